#pragma once
// The report engine: a report is described as bands (a title, a page head, column
// heads, group heads and group feet with their sums, detail rows, a grand total and a
// page foot) over rows of values, and laid out into pages of cells. Layout runs a page
// at a time, so that a preview shows page 1 while the rest is still being laid out.
//
// Amount columns hold Money (as its raw ten-thousandths in a qint64); their cells show
// the absolute value with two decimals and thousands separators, and a negative value
// is marked red, not by a sign. Every cell carries the style tag the report text
// styles are chosen by: "1" title, "2" page head, "3" column heads, "4" detail,
// "5" group heads and sums, "6" grand total.

#include "Money.h"

#include <QDate>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVector>
#include <climits>
#include <functional>
#include <memory>

struct TBandColumn {
  QString Caption;
  double Width = 80;  // points
  bool Amount = false;  // Money values: right-aligned, summed by the group feet; a text shows as it is
  bool Right = false;   // a text column of numbers (quantities, prices): right-aligned
};

using TBandRow = QVector<QVariant>;

// What a group foot or head knows when its condition is asked.
struct TBandGroupState {
  QString Key;         // the group's value of its key column
  int Rows = 0;        // detail rows in the group
  QVector<Money> Sums;  // per column; zero for the columns that are no amounts
};

struct TBandGroup {
  int KeyColumn = 0;  // rows belong to one group while the text of this column stays the same
  // The head's text; the key itself when none is given.
  std::function<QString(const TBandGroupState &)> HeadText;
  // The foot's caption in the first column; "小计" when empty.
  QString FootCaption;
  // Whether the head (asked with Rows 0) and the foot are printed; always when none.
  std::function<bool(const TBandGroupState &)> ShowHead;
  std::function<bool(const TBandGroupState &)> ShowFoot;
};

struct TBandCell {
  QRectF Rect;      // points on the page
  QString Text;
  QString Tag;      // "1" to "6"; empty for an unstyled cell (the page foot)
  Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
  bool Negative = false;  // an amount below zero: shown red
  bool Framed = true;
  int Span = 1;  // columns the cell covers (a title or a group head covers them all)
  double Indent = 0;  // points before a left-aligned text
};

struct TBandPage {
  QVector<TBandCell> Cells;
};

// How a row is printed in a report that writes its own heads and sums row by row
// (no Groups, no GrandTotal): its style tag and the indent of its first cell's text.
struct TBandRowLook {
  QString Tag = QStringLiteral("4");  // "4" detail, "5" heads and sums, "6" grand total
  double Indent = 0;
  // The first cell covers the empty columns after it up to the first with a value (a
  // group's name over the columns its detail rows fill, a line of sums in words).
  bool Span = false;
};

// The description of one report. Rows must come in group order.
struct TBandReport {
  QString Title;
  QString PageHead;  // one line under the title, on the first page
  // The day the report was made: the line "制表日期：<day>" under the title; none when invalid.
  QDate MadeOn;
  QVector<TBandColumn> Columns;
  QVector<TBandGroup> Groups;  // outermost first
  QVector<TBandRow> Rows;
  // The look of each row, when the report writes its rows itself; a row without one
  // prints as a detail row.
  QVector<TBandRowLook> Looks;
  bool GrandTotal = true;
  QString GrandTotalCaption = QStringLiteral("总计");
  QSizeF PageSize{595.3, 841.9};  // A4 in points
  double Margin = 36;
  double RowHeight = 18;
  double TitleHeight = 34;

  // Drops the columns of width 0 with their values (a report without Groups).
  void RemoveHiddenColumns();

  // Cell text of a value: amounts as "1,234.50" without sign ("0" for zero, nothing for
  // no value), dates "yyyy-MM-dd".
  static QString CellText(const QVariant &value, bool amount);
  static bool IsNegative(const QVariant &value, bool amount);
  static QVariant AmountValue(Money m) { return QVariant::fromValue<qint64>(m.Raw()); }
};

// One band as it is printed: a line of cells and its height.
struct TBandLine {
  QVector<TBandCell> Cells;  // x and width set, y relative to the line
  double Height = 0;
  bool RepeatHead = false;   // the column heads, printed again at the top of every page
};

// Walks the report band by band: title, page head, column heads, then the rows with
// their group heads and feet, the grand total. Used by the layout and by the export.
class TBandWalker {
public:
  explicit TBandWalker(const TBandReport &report);
  // The next band; false at the end.
  bool Next(TBandLine &line);
  const TBandLine &ColumnHeads() const { return m_heads; }

private:
  TBandLine TextLine(const QString &text, const QString &tag, double height, Qt::Alignment align);
  TBandLine ValueLine(const QString &first, const QVector<Money> &sums, const QString &tag, bool onlyAmounts);
  TBandLine DetailLine(const TBandRow &row);
  void CloseGroups(int from);
  void OpenGroups(int from, const TBandRow &row);
  QString KeyOf(const TBandRow &row, int group) const;
  void AddToSums(QVector<Money> &sums, const TBandRow &row) const;
  const TBandReport &m_r;
  QVector<TBandLine> m_pending;
  TBandLine m_heads;
  int m_stage = 0;
  int m_row = 0;
  QVector<TBandGroupState> m_open;  // the open groups, outermost first
  QVector<Money> m_total;
};

// Lays the bands out into pages, one page per call.
class TBandLayout {
public:
  explicit TBandLayout(std::shared_ptr<const TBandReport> report);
  // Lays out the next page; false when every page is done.
  bool LayoutNextPage();
  // Lays out pages until count exist or the report ends.
  void LayoutUntil(int count);
  void LayoutAll() { LayoutUntil(INT_MAX); }
  bool Done() const { return m_done; }
  int PageCount() const { return int(m_pages.size()); }
  const TBandPage &Page(int index) const { return m_pages.at(index); }
  const TBandReport &Report() const { return *m_report; }

private:
  std::shared_ptr<const TBandReport> m_report;
  TBandWalker m_walker;
  QVector<TBandPage> m_pages;
  TBandLine m_carry;  // a band that did not fit the last page
  bool m_hasCarry = false;
  bool m_done = false;
};

// Writes the report as the HTML table that spreadsheet programs open as a sheet (GBK,
// declared GB2312), every text escaped; the file is replaced only when the new one is
// complete. Answers false with error set when it could not be written.
bool ExportBandReportHtml(const TBandReport &report, const QString &fileName, QString *error = nullptr);
// The HTML text of the export (before encoding).
QString BandReportHtml(const TBandReport &report);
