#pragma once
// What a report window's page shows, for the report tests.

#include "BandReport.h"
#include "ReportForm.h"
#include "ReportPreview.h"

#include <QStringList>

// The page's rows: the style tag, then the texts of the cells that have one, joined by
// "|"; an amount printed red has "-" before it.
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
      QString text = TBandReport::CellText(v, r.Columns[c].Amount);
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

