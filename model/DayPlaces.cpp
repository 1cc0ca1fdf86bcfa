/*
 * Maps row places to days and back by binary search over the first place of each day. Append
 * builds the list in order, DayAt finds the day of a place, and RunOf and DaysOf build on it.
 */
#include "DayPlaces.h"

#include "IterBalance.h"

#include <algorithm>

void TDayPlaces::Clear()
{
  m_count = 0;
  m_places.clear();
}

void TDayPlaces::Append(qint32 day, int rows)
{
  // Skipping empty days keeps the first places strictly increasing. Day 10 with 3 rows and day 12
  // with 2 are stored as {10, 0} and {12, 3}, with a count of 5.
  if (rows <= 0)
    return;
  m_places.push_back({day, m_count});
  m_count += rows;
}

std::vector<TDayPlaces::TPlace>::const_iterator TDayPlaces::DayAt(int place) const
{
  if (place < 0 || place >= m_count)
    return m_places.cend();
  // The last day whose first row is at or before place.
  auto it = std::upper_bound(m_places.cbegin(), m_places.cend(), place,
                             [](int p, const TPlace &day) { return p < day.First; });
  return it == m_places.cbegin() ? m_places.cend() : std::prev(it);
}

TDayPlaces::TRun TDayPlaces::RunOf(int first, int last) const
{
  TRun run;
  if (first < 0 || last >= m_count || first > last)
    return run;
  auto from = DayAt(first), to = DayAt(last);
  if (from == m_places.cend() || to == m_places.cend())
    return run;
  const auto endOf = [this](auto day) {
    return std::next(day) == m_places.cend() ? m_count - 1 : std::next(day)->First - 1;
  };
  // Days cut by the run's ends are left out, unless nothing else is left.
  if (from->First < first && from != to)
    ++from;
  if (endOf(to) > last && to != from)
    --to;
  run.From = from->First;
  run.To = endOf(to);
  run.FirstDay = DateOfDay(from->Day);
  run.LastDay = DateOfDay(to->Day);
  return run;
}

std::vector<qint32> TDayPlaces::DaysOf(int first, int last) const
{
  std::vector<qint32> days;
  const auto from = DayAt(first), to = DayAt(last);
  if (from == m_places.cend() || to == m_places.cend() || to < from)
    return days;
  // Days cut by the ends are included here, unlike in RunOf.
  for (auto day = from; day <= to; ++day)
    days.push_back(day->Day);
  return days;
}

int TDayPlaces::PlaceOfDay(qint32 day) const
{
  const auto it = std::lower_bound(m_places.cbegin(), m_places.cend(), day,
                                   [](const TPlace &place, qint32 d) { return place.Day < d; });
  return it != m_places.cend() && it->Day == day ? it->First : -1;
}
