#pragma once
// The page of the reports that list the categories of a period with one or more amounts
// each (the comparison of two periods, the monthly averages): the lines by person (on
// demand) and kind, a parent category's children after it with the parent's "合计",
// each kind's "小计", each person's "合计" and the "总计" of all lines. A parent with
// children but nothing booked on itself gets a line of zeros.

#include "BandReport.h"
#include "Statistic.h"

#include <QStringList>

struct TCategoryPageLine {
  TCategoryKey Id;
  QString Name;  // four blanks before a child category's
  QVector<Money> Values;
};

struct TCategoryPageLayout {
  bool ByPerson = false;    // a person column and the persons' headings and totals
  bool Difference = false;  // a last column: the first value minus the second
  QStringList ValueHeads;   // the heads of the amount columns
};

// The parent lines added, in page order: by person, kind and parent, the parent's own
// line before its children.
QVector<TCategoryPageLine> WithParentLines(QVector<TCategoryPageLine> lines);
// Writes the columns and rows of the lines into report; unrated names the currencies
// counted in no amount, in a note under the total.
void WriteCategoryPage(TBandReport &report, const QVector<TCategoryPageLine> &lines,
                       const TCategoryPageLayout &layout, const QStringList &unrated);
// "无" for no person, else the person's name.
QString PersonNameOrNone(int personID);
