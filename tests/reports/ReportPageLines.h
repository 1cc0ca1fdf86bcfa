#pragma once
// The rows of a report window's page as the tests compare them.

#include "ReportForm.h"

#include <QStringList>

namespace ReportTest {
// The page's rows: the style tag, then the trimmed texts of the cells that have one,
// joined by "|"; an amount printed red has "-" before it. "<no page>" without a page.
inline QStringList PageLines(const TReportFormFm &form)
{
  const std::shared_ptr<TBandLayout> layout = form.ReportView->Layout();
  if (!layout)
    return {QStringLiteral("<no page>")};
  const TBandReport &r = layout->Report();
  QStringList lines;
  for (int i = 0; i < r.Rows.size(); ++i) {
    QStringList cells;
    for (int c = 0; c < r.Columns.size(); ++c) {
      const QVariant v = r.Rows[i].value(c);
      QString text = TBandReport::CellText(v, r.Columns[c].Amount).trimmed();
      if (text.isEmpty())
        continue;
      if (TBandReport::IsNegative(v, r.Columns[c].Amount))
        text.prepend(u'-');
      cells << text;
    }
    lines << r.Looks.value(i).Tag + u' ' + cells.join(u'|');
  }
  return lines;
}

// The lines of a text, empty ones left out.
inline QStringList Lines(const char *text) { return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts); }
}  // namespace ReportTest
