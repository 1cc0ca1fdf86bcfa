#pragma once
// The places of a list's rows kept by day: how many rows each day of the list holds, the
// days in order, so that a list of a million rows is placed without reading its rows. A
// run of places is read as the whole days that hold it, whose rows come in the places'
// order.

#include <QDate>
#include <vector>

class TDayPlaces {
public:
  void Clear();
  // Adds the rows of day after those of the days added before; days come in increasing
  // order, a day without rows adds nothing.
  void Append(qint32 day, int rows);

  // The rows of the list.
  int Count() const { return m_count; }
  // The run of whole days for the rows at the places first..last: the days within them,
  // or the day that holds them; its first and last place and its first and last day
  // (invalid dates for places outside the list).
  struct TRun {
    int From = -1, To = -1;
    QDate FirstDay, LastDay;
  };
  TRun RunOf(int first, int last) const;
  // The days that hold the places first..last, in order; empty for places outside the list.
  std::vector<qint32> DaysOf(int first, int last) const;
  // The place of the first row of day; -1 when the list has no such day.
  int PlaceOfDay(qint32 day) const;

private:
  struct TPlace {
    qint32 Day;
    int First;  // the place of the day's first row
  };
  // The day that holds the row at place (m_places.cend() for a place outside the list).
  std::vector<TPlace>::const_iterator DayAt(int place) const;

  int m_count = 0;
  std::vector<TPlace> m_places;
};
