/*
 * Turns a report's columns, rows and groups into lines, and the lines into pages or an HTML sheet.
 * The walker hands out one line per call and refills its queue when that is empty, going once
 * through title, page head, column heads, rows with their groups, and closing totals. Pages and
 * export both draw on it, so they show the same lines in the same order. Sums, open groups and the
 * position in the rows live in the walker; a second pass needs a new one. The layout builds pages
 * on demand and carries a line that did not fit over to the next page.
 */
#include "BandReport.h"

#include "DurableFile.h"
#include "Gbk.h"

#include <QDate>
#include <QFile>
#include <climits>

namespace {
constexpr Qt::Alignment LeftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment RightMiddle = Qt::AlignRight | Qt::AlignVCenter;

// Reads the raw integer of an amount. An unset cell, or a text that is no number, gives zero, so
// blanks and captions in an amount column leave the sums unchanged.
Money MoneyOf(const QVariant &value)
{
  return value.isValid() && !value.isNull() ? Money::FromRaw(value.toLongLong()) : Money();
}
}

// An unset amount prints blank, a zero "0", and a string stays as it is. The minus sign is
// dropped: -50 and 50 give the same text, and only the cell's Negative flag tells them apart.
QString TBandReport::CellText(const QVariant &value, bool amount)
{
  if (amount) {
    if (!value.isValid())
      return QString();
    if (value.metaType().id() == QMetaType::QString)
      return value.toString();
    const Money m = MoneyOf(value);
    if (m.IsZero())
      return QStringLiteral("0");
    return (m.Raw() < 0 ? -m : m).Format(2, true);
  }
  if (value.metaType().id() == QMetaType::QDate)
    return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  return value.toString();
}

// Must run after the rows are filled, as they are filled by the full column order, and before a
// walker is made, since the walker copies the heads and sizes its sums from the columns. Rows
// shorter than the columns are allowed.
void TBandReport::RemoveHiddenColumns()
{
  QList<int> hidden;  // last first
  for (int i = int(Columns.size()) - 1; i >= 0; --i)
    if (Columns[i].Width <= 0)
      hidden << i;
  if (hidden.isEmpty())
    return;
  // Going from the last to the first keeps the remaining indexes right. With widths 120, 0, 0, 70
  // the list is 2, 1; removing 1 first would move the other hidden column to 1, and index 2 would
  // then hit the column of 70.
  for (const int i : std::as_const(hidden))
    Columns.removeAt(i);
  // Each row once: a long report does not pass over its rows once per column.
  for (TBandRow &row : Rows)
    for (const int i : std::as_const(hidden))
      if (i < row.size())
        row.removeAt(i);
}

bool TBandReport::IsNegative(const QVariant &value, bool amount)
{
  return amount && value.metaType().id() != QMetaType::QString && MoneyOf(value).Raw() < 0;
}

// ---- bands ------------------------------------------------------------------------------

TBandWalker::TBandWalker(const TBandReport &report) : m_r(report), m_total(report.Columns.size())
{
  // The heads are laid out once, from x = 0; the page margin is added when a line is placed.
  // m_total has an entry for every column, so sums share the columns' indexes.
  double x = 0;
  for (const TBandColumn &c : m_r.Columns) {
    TBandCell cell;
    cell.Rect = QRectF(x, 0, c.Width, m_r.RowHeight);
    cell.Text = c.Caption;
    cell.Tag = QStringLiteral("3");
    cell.Align = Qt::AlignCenter;
    m_heads.Cells << cell;
    x += c.Width;
  }
  m_heads.Height = m_r.RowHeight;
  m_heads.RepeatHead = true;
}

TBandLine TBandWalker::TextLine(const QString &text, const QString &tag, double height, Qt::Alignment align)
{
  double width = 0;
  for (const TBandColumn &c : m_r.Columns)
    width += c.Width;
  TBandCell cell;
  cell.Rect = QRectF(0, 0, width, height);
  cell.Text = text;
  cell.Tag = tag;
  cell.Align = align;
  // Tags "1" and "2", the title and the page head, are drawn without a frame.
  cell.Framed = tag != u"1" && tag != u"2";
  cell.Span = int(m_r.Columns.size());
  TBandLine line;
  line.Cells << cell;
  line.Height = height;
  return line;
}

TBandLine TBandWalker::ValueLine(const QString &first, const QVector<Money> &sums, const QString &tag, bool)
{
  TBandLine line;
  line.Height = m_r.RowHeight;
  double x = 0;
  for (int i = 0; i < m_r.Columns.size(); ++i) {
    const TBandColumn &c = m_r.Columns[i];
    TBandCell cell;
    cell.Rect = QRectF(x, 0, c.Width, m_r.RowHeight);
    cell.Tag = tag;
    // The amount test comes first, so the caption shows only when the first column holds no
    // amounts.
    if (c.Amount) {
      const QVariant v = TBandReport::AmountValue(sums.value(i));
      cell.Text = TBandReport::CellText(v, true);
      cell.Negative = TBandReport::IsNegative(v, true);
      cell.Align = RightMiddle;
    } else if (i == 0) {
      cell.Text = first;
    }
    line.Cells << cell;
    x += c.Width;
  }
  return line;
}

TBandLine TBandWalker::DetailLine(const TBandRow &row)
{
  // Next has already moved m_row past this row, hence the step back; the method is right only when
  // called from there. A row without a look gets the default one.
  const int index = m_row - 1;
  const TBandRowLook look = index >= 0 && index < m_r.Looks.size() ? m_r.Looks[index] : TBandRowLook();
  TBandLine line;
  line.Height = m_r.RowHeight;
  double x = 0;
  for (int i = 0; i < m_r.Columns.size(); ++i) {
    const TBandColumn &c = m_r.Columns[i];
    TBandCell cell;
    cell.Rect = QRectF(x, 0, c.Width, m_r.RowHeight);
    cell.Tag = look.Tag;
    cell.Indent = i == 0 ? look.Indent : 0;
    const QVariant v = row.value(i);
    cell.Text = TBandReport::CellText(v, c.Amount);
    cell.Negative = TBandReport::IsNegative(v, c.Amount);
    cell.Align = c.Amount || c.Right ? RightMiddle : LeftMiddle;
    x += c.Width;
    // A spanning text covers every empty column after it, amounts' too: a line of sums
    // written out is not cut at the first amount column.
    if (i == 0 && look.Span)
      for (int j = 1; j < m_r.Columns.size() && !row.value(j).isValid(); ++j, ++i) {
        // i advances together with j, so the outer loop goes on behind the covered columns. For
        // widths 120, 70 and 113 with only the first cell set, the result is one cell 303 wide
        // with Span 3.
        cell.Rect.setWidth(cell.Rect.width() + m_r.Columns[j].Width);
        x += m_r.Columns[j].Width;
        ++cell.Span;
      }
    line.Cells << cell;
  }
  return line;
}

QString TBandWalker::KeyOf(const TBandRow &row, int group) const
{
  // Keys are the printed texts, so rows belong together when their cells read the same.
  const int column = m_r.Groups[group].KeyColumn;
  return TBandReport::CellText(row.value(column), column < m_r.Columns.size() && m_r.Columns[column].Amount);
}

void TBandWalker::AddToSums(QVector<Money> &sums, const TBandRow &row) const
{
  for (int i = 0; i < m_r.Columns.size(); ++i)
    if (m_r.Columns[i].Amount)
      sums[i] += MoneyOf(row.value(i));
}

void TBandWalker::CloseGroups(int from)
{
  // Closes from the innermost group outwards, so an inner total stands above the outer one. m_open
  // and Groups share their indexes; from is the outermost group to close, and 0 closes all.
  while (m_open.size() > from) {
    const int g = int(m_open.size()) - 1;
    const TBandGroup &group = m_r.Groups[g];
    const TBandGroupState &state = m_open.last();
    if (!group.ShowFoot || group.ShowFoot(state))
      m_pending << ValueLine(group.FootCaption.isEmpty() ? QStringLiteral("小计") : group.FootCaption, state.Sums,
                             QStringLiteral("5"), true);
    m_open.removeLast();
  }
}

void TBandWalker::OpenGroups(int from, const TBandRow &row)
{
  for (int g = from; g < m_r.Groups.size(); ++g) {
    const TBandGroup &group = m_r.Groups[g];
    // Heads are made before the first row is counted, so ShowHead and HeadText can use the key but
    // find the sums still at zero.
    TBandGroupState state;
    state.Key = KeyOf(row, g);
    state.Sums.resize(m_r.Columns.size());
    if (!group.ShowHead || group.ShowHead(state))
      m_pending << TextLine(group.HeadText ? group.HeadText(state) : state.Key, QStringLiteral("5"), m_r.RowHeight,
                            LeftMiddle);
    m_open << state;
  }
}

bool TBandWalker::Next(TBandLine &line)
{
  // A stage may queue nothing, for example when there is no title, so the loop runs on until a
  // line is waiting or the stages are used up.
  while (m_pending.isEmpty()) {
    switch (m_stage) {
    case 0:
      m_stage = 1;
      if (!m_r.Title.isEmpty())
        m_pending << TextLine(m_r.Title, QStringLiteral("1"), m_r.TitleHeight, Qt::AlignCenter);
      break;
    case 1:
      m_stage = 2;
      if (m_r.MadeOn.isValid())
        m_pending << TextLine(QStringLiteral("制表日期：") + m_r.MadeOn.toString(QStringLiteral("yyyy-MM-dd")),
                              QStringLiteral("2"), m_r.RowHeight, LeftMiddle);
      if (!m_r.PageHead.isEmpty())
        m_pending << TextLine(m_r.PageHead, QStringLiteral("2"), m_r.RowHeight, LeftMiddle);
      break;
    case 2:
      m_stage = 3;
      m_pending << m_heads;
      break;
    case 3: {
      if (m_row >= m_r.Rows.size()) {
        m_stage = 4;
        break;
      }
      const TBandRow &row = m_r.Rows[m_row++];
      // Finds the outermost group whose key changed; it and all groups inside it are renewed. From
      // A/x to A/y only the inner one is, from A/y to B/y both are, although y is the same. For
      // the first row nothing is open, so changed is 0 and all groups open.
      int changed = int(m_open.size());
      for (int g = 0; g < m_open.size(); ++g)
        if (KeyOf(row, g) != m_open[g].Key) {
          changed = g;
          break;
        }
      // The order matters: the old totals are queued before the new heads and the row, and the row
      // is added to the sums only after the old groups are closed, so it counts in its own group.
      CloseGroups(changed);
      OpenGroups(changed, row);
      m_pending << DetailLine(row);
      for (TBandGroupState &state : m_open) {
        ++state.Rows;
        AddToSums(state.Sums, row);
      }
      AddToSums(m_total, row);
      break;
    }
    case 4:
      m_stage = 5;
      // The last groups have no following row to close them, so it is done here, ahead of the
      // grand total.
      CloseGroups(0);
      if (m_r.GrandTotal && !m_r.Rows.isEmpty())
        m_pending << ValueLine(m_r.GrandTotalCaption, m_total, QStringLiteral("6"), true);
      break;
    default:
      return false;
    }
  }
  line = m_pending.takeFirst();
  return true;
}

// ---- pages ------------------------------------------------------------------------------

TBandLayout::TBandLayout(std::shared_ptr<const TBandReport> report) : m_report(std::move(report)), m_walker(*m_report)
{
}

bool TBandLayout::LayoutNextPage()
{
  if (m_done)
    return false;
  // The walker reads the report by reference; m_report keeps it alive as long as the layout
  // exists.
  const TBandReport &r = *m_report;
  const bool first = m_pages.isEmpty();
  const double left = r.Margin;
  // One row stays free above the bottom margin, and the page number stands inside the margin. With
  // height 1000, margin 50 and rows of 20, lines end by 930 and the number takes 950 to 970.
  const double bottom = r.PageSize.height() - r.Margin - r.RowHeight;
  double y = r.Margin;
  TBandPage page;
  const auto place = [&](const TBandLine &line) {
    // The cell is copied on purpose: the column heads are placed again on later pages, and moving
    // the originals would shift them further each time.
    for (TBandCell cell : line.Cells) {
      cell.Rect.translate(left, y);
      page.Cells << cell;
    }
    y += line.Height;
  };
  // On the first page the heads come from the walker, below the title.
  if (!first)
    place(m_walker.ColumnHeads());
  bool placed = false;
  for (;;) {
    TBandLine line;
    if (m_hasCarry) {
      line = m_carry;
      m_hasCarry = false;
    } else if (!m_walker.Next(line)) {
      m_done = true;
      break;
    }
    // The first line drawn from the walker is placed even if it is too tall. Otherwise it would be
    // carried from page to page and the layout would never end.
    if (placed && y + line.Height > bottom) {
      m_carry = line;
      m_hasCarry = true;
      break;
    }
    place(line);
    placed = true;
  }
  if (!placed && !first)
    return false;
  TBandCell foot;
  foot.Rect = QRectF(left, r.PageSize.height() - r.Margin, r.PageSize.width() - 2 * r.Margin, r.RowHeight);
  foot.Text = QStringLiteral("第 %1 页").arg(m_pages.size() + 1);
  foot.Align = Qt::AlignCenter;
  foot.Framed = false;
  page.Cells << foot;
  m_pages << page;
  return true;
}

// Stops early when the report has fewer pages than count; pages already made are kept.
void TBandLayout::LayoutUntil(int count)
{
  while (m_pages.size() < count && LayoutNextPage()) {
  }
}

// ---- export -----------------------------------------------------------------------------

QString BandReportHtml(const TBandReport &report)
{
  // The charset named here has to fit the bytes ExportBandReportHtml writes with Gbk::Encode;
  // change both together.
  QString html = QStringLiteral(
      "<HTML>\r\n<head><meta http-equiv=Content-Type content=\"text/html; charset=GB2312\"><meta name=ProgId "
      "content=Excel.Sheet><meta name=Generator content=\"Microsoft Excel 9\"></head><Body bgColor=\"#FFFFFF\">\r\n"
      "<Table>\r\n");
  TBandWalker walker(report);
  TBandLine line;
  while (walker.Next(line)) {
    html += QStringLiteral("<tr>");
    for (const TBandCell &cell : line.Cells) {
      html += QStringLiteral("<td");
      if (cell.Span > 1)
        html += QStringLiteral(" colspan=%1").arg(cell.Span);
      if (cell.Align & Qt::AlignRight)
        html += QStringLiteral(" align=right");
      else if (cell.Align & Qt::AlignHCenter)
        html += QStringLiteral(" align=center");
      if (cell.Negative)
        html += QStringLiteral(" style=\"color:#FF0000\"");
      // An indented text keeps its indent in the sheet: a blank per 5 points.
      const QString indent = QStringLiteral("&nbsp;").repeated(int(cell.Indent / 5));
      // The blanks are added outside the escaping, which would turn their & into visible text. An
      // indent of 12 gives 2 blanks, one of 24 gives 4.
      html += u'>' + indent + cell.Text.toHtmlEscaped() + QStringLiteral("</td>");
    }
    html += QStringLiteral("</tr>\r\n");
  }
  html += QStringLiteral("</Table>\r\n</Body>\r\n</HTML>\r\n");
  return html;
}

bool ExportBandReportHtml(const TBandReport &report, const QString &fileName, QString *error)
{
  const QByteArray bytes = Gbk::Encode(BandReportHtml(report));
  return DurableFile::Replace(
      fileName,
      [&bytes](const QString &temp, QString *err) {
        QFile f(temp);
        // A short write counts as a failure, and the flush brings out errors of buffered data,
        // such as a full disk, before success is reported.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
          if (err)
            *err = f.errorString();
          return false;
        }
        return true;
      },
      error);
}
