/*
 * Maps a month onto a grid through one number, m_offset, from which the cell texts, the dates and
 * the selected index follow. Setters, arrow keys and clicks on the shown month's days end in
 * SetDates, which lays the grid out and, for a new month, clears the schedule items and refills
 * them from the source before it sends its signals. A click on a greyed day bypasses it and leaves
 * the month as it is. Items are stored by cell index, so they belong to the layout they were
 * filled for. Painting only reads this state.
 */
#include "MonthCalendar.h"

#include "Clock.h"
#include "Gbk.h"
#include "LunarCalendar.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kGridLine = 1;
constexpr int kMinLineHeight = 14;
constexpr int kNoteBytes = 80;
const QColor kWeekendText(191, 0, 0);
const QColor kTermText(0, 128, 0);

// Qt counts Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
int FirstWeekday(const QDate &date)  // 1 = Sunday ... 7 = Saturday
{
  return date.dayOfWeek() % 7 + 1;
}
}

void TScheduleItem::Clear()
{
  Lines.clear();
  NoteID = -1;
}

TsdCalendar::TsdCalendar(QWidget *parent) : QWidget(parent)
{
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_calendarDate = m_shown = Clock::Today();
  // Called from a constructor, this runs TsdCalendar's own version even when a derived class
  // overrides it.
  UpdateCalendar();
}

int TsdCalendar::DaysInMonth(int year, int month) const
{
  return QDate(year, month, 1).daysInMonth();
}

int TsdCalendar::DaysThisMonth() const
{
  return DaysInMonth(m_shown.year(), m_shown.month());
}

void TsdCalendar::UpdateCalendar()
{
  const QDate first(m_shown.year(), m_shown.month(), 1);
  // m_offset becomes the day number of the top left cell. With Sunday first, a month starting on a
  // Tuesday gives a = 3 and m_offset = -1, so column 2 holds day 1. When a is 0 the month starts
  // in the last column, where -5 + 6 = 1.
  const int a = (FirstWeekday(first) + 7 - m_startOfWeek) % 7;
  m_offset = a == 0 ? -5 : 2 - a;
  // The leading cells count as well as the days: 31 days with m_offset -5 need 31 + 5 + 1 = 37
  // cells, more than five weeks hold, so a sixth week joins the header row.
  m_rows = DaysThisMonth() - m_offset + 1 > 35 ? 7 : 6;
  const int d = m_shown.day() - m_offset;
  m_selected = d;
  update();
}

void TsdCalendar::SetDates(const QDate &picked, const QDate &shown)
{
  const bool monthChanged = shown.year() != m_shown.year() || shown.month() != m_shown.month();
  m_calendarDate = picked;
  m_shown = shown;
  // The layout must be current before FillSchedules, which takes its dates from m_offset and
  // m_rows. Within one month the items can stay, since each date keeps its cell.
  UpdateCalendar();
  if (monthChanged) {
    ClearSchedules();
    FillSchedules();
    emit OnMonthChange();
  }
  emit OnChange();
}

void TsdCalendar::SetCalendarDate(const QDate &date)
{
  if (date.isValid())
    SetDates(date, date);
}

void TsdCalendar::SetShownPart(int year, int month, int day)
{
  // A day the new month lacks (31 in a 30-day month, 29 February in a common year)
  // becomes the month's last day rather than no date at all.
  day = qMin(day, DaysInMonth(year, month));
  SetCalendarDate(QDate(year, month, day));
}

void TsdCalendar::SetYear(int year)
{
  if (year < 1 || year > 9999 || year == Year())
    return;
  SetShownPart(year, Month(), Day());
}

void TsdCalendar::SetMonth(int month)
{
  if (month < 1 || month > 12 || month == Month())
    return;
  SetShownPart(Year(), month, Day());
}

void TsdCalendar::SetDay(int day)
{
  if (day < 1 || day == Day() || day > DaysThisMonth())
    return;
  SetCalendarDate(QDate(Year(), Month(), day));
}

void TsdCalendar::SetStartOfWeek(int weekday)
{
  if (weekday < 0 || weekday > 6 || weekday == m_startOfWeek)
    return;
  m_startOfWeek = weekday;
  UpdateCalendar();
}

void TsdCalendar::SetUseCurrentDate(bool on)
{
  m_useCurrentDate = on;
  if (on)
    SetCalendarDate(Clock::Today());
}

void TsdCalendar::SetNoteGlyph(const QPixmap &glyph)
{
  m_noteGlyph = glyph;
  update();
}

void TsdCalendar::SetColors(const TColors &colors)
{
  m_colors = colors;
  update();
}

void TsdCalendar::SetScheduleSource(TScheduleSource source)
{
  m_source = std::move(source);
  // FillSchedules appends, so the former source's lines have to go first.
  ClearSchedules();
  FillSchedules();
}

void TsdCalendar::FillSchedules()
{
  if (!m_source)
    return;
  const QHash<QDate, QList<TScheduleLine>> lines = m_source(IndexDate(0), IndexDate(Count() - 1));
  for (int index = 0; index < Count(); ++index) {
    const auto found = lines.constFind(IndexDate(index));
    if (found != lines.constEnd())
      m_items[index].Lines += *found;
  }
  update();
}

int TsdCalendar::DayNumber(int column, int row) const
{
  return column + m_offset + (row - 1) * 7;
}

QString TsdCalendar::CellText(int column, int row) const
{
  if (column < 0 || column > 6 || row < 0 || row >= m_rows)
    return QString();
  if (row == 0) {
    const int weekday = (column + m_startOfWeek) % 7;  // 0 = Sunday
    // The program runs under a Chinese locale only; its names hold in tests too.
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    return chinese.dayName(weekday == 0 ? 7 : weekday, QLocale::ShortFormat);
  }
  const int n = DayNumber(column, row);
  const int days = DaysThisMonth();
  if (n > days)
    return QLatin1Char('+') + QString::number(n - days);
  // Zero is the last day of the previous month: after a 31-day month, n = 0 reads "-31" and n = -5
  // reads "-26".
  if (n <= 0)
    return QLatin1Char('-') + QString::number(n + m_shown.addMonths(-1).daysInMonth());
  return QString::number(n);
}

QDate TsdCalendar::CellDate(int column, int row) const
{
  if (column < 0 || column > 6 || row < 1 || row >= m_rows)
    return QDate();
  const QDate first(m_shown.year(), m_shown.month(), 1);
  return first.addDays(DayNumber(column, row) - 1);
}

QDate TsdCalendar::IndexDate(int index) const
{
  if (index < 0 || index >= CellCount)
    return QDate();
  // Row 0 is the header, so index 8 is column 1 of row 2. In a six-row grid CellDate refuses index
  // 35 and above.
  return CellDate(index % 7, index / 7 + 1);
}

bool TsdCalendar::IsValidIndex(int index) const
{
  return index >= 0 && index < CellCount && index / 7 + 1 < m_rows;
}

QRect TsdCalendar::CellRect(int column, int row) const
{
  const int headerHeight = qMax(fontMetrics().height() + 8, 20);
  // The division can leave a few pixels at the edge that belong to no cell: a width of 560 gives
  // (560 - 6) / 7 = 79 per column, and 7 * 79 + 6 = 559.
  const int columnWidth = (width() - 6 * kGridLine) / 7;
  const int dayRows = m_rows - 1;
  const int rowHeight = (height() - headerHeight - dayRows * kGridLine) / dayRows;
  const int x = column * (columnWidth + kGridLine);
  if (row == 0)
    return QRect(x, 0, columnWidth, headerHeight);
  return QRect(x, headerHeight + kGridLine + (row - 1) * (rowHeight + kGridLine), columnWidth,
               rowHeight);
}

bool TsdCalendar::CellAtPoint(const QPoint &point, int &column, int &row) const
{
  // Each cell is widened by the grid line to its right and below, so a point on a line counts for
  // the cell left of it or above it.
  for (int r = 0; r < m_rows; ++r)
    for (int c = 0; c < 7; ++c)
      if (CellRect(c, r).adjusted(0, 0, kGridLine, kGridLine).contains(point)) {
        column = c;
        row = r;
        return true;
      }
  return false;
}

TScheduleItem &TsdCalendar::GetScheduleItem(int column, int row)
{
  // A header cell gives a negative index and so falls back to the first item. Check the cell
  // before writing through the reference, or the first day is changed instead.
  const int index = (row - 1) * 7 + column;
  return column >= 0 && column < 7 && IsValidIndex(index) ? m_items[index] : m_items[0];
}

const TScheduleItem &TsdCalendar::GetScheduleItem(int column, int row) const
{
  return const_cast<TsdCalendar *>(this)->GetScheduleItem(column, row);
}

void TsdCalendar::ClearSchedules()
{
  // Goes through all 42 items, not just the shown ones, so that a later seven-row month finds
  // nothing left over in its last week.
  for (TScheduleItem &item : m_items)
    item.Clear();
  update();
}

void TsdCalendar::AddCellLine(int index, const QString &text, const QColor &color, bool struckOut)
{
  if (!IsValidIndex(index))
    return;
  m_items[index].Lines.append({text, color, struckOut});
  update();
}

void TsdCalendar::SetCellNoteID(int index, int id)
{
  if (!IsValidIndex(index))
    return;
  // Sets the number only. With a number above 0 the cell's first line counts as the note's text,
  // so that text has to stand at the front of the lines.
  m_items[index].NoteID = id;
  update();
}

void TsdCalendar::SetCellLines(int index, const QList<TScheduleLine> &lines)
{
  if (!IsValidIndex(index))
    return;
  TScheduleItem &item = m_items[index];
  QList<TScheduleLine> kept;
  if (item.HasNote())
    kept.append(item.Lines.first());
  item.Lines = kept + lines;
  update();
}

QString TsdCalendar::GetCellNote(int column, int row) const
{
  const TScheduleItem &item = GetScheduleItem(column, row);
  return item.HasNote() ? item.Lines.first().Text : QString();
}

QList<TScheduleLine> TsdCalendar::GetCellLines(int column, int row) const
{
  const TScheduleItem &item = GetScheduleItem(column, row);
  return item.HasNote() ? item.Lines.mid(1) : item.Lines;
}

void TsdCalendar::ChangeMonth(int step)
{
  // From the month's edge a single day is enough to cross it: step 1 goes from 31 January to 1
  // February, and a picked 31 then becomes 28, or 29 in a leap year.
  const QDate from = step <= 0 ? QDate(Year(), Month(), 1)
                               : QDate(Year(), Month(), DaysThisMonth());
  const QDate target = from.addDays(step);
  if (target.year() < 1 || target.year() > 9999)
    return;
  const int day = qMin(m_calendarDate.day(), DaysInMonth(target.year(), target.month()));
  SetCalendarDate(QDate(target.year(), target.month(), day));
}

bool TsdCalendar::GlyphFits() const
{
  // All day cells have the same size, so the first one answers for the rest.
  const QRect cell = CellRect(0, 1);
  return m_noteGlyph.width() + 4 < cell.width() && m_noteGlyph.height() + 4 < cell.height();
}

QRect TsdCalendar::GlyphRect(const QRect &cell) const
{
  const QSize size = m_noteGlyph.size();
  return QRect(cell.left() + 5, cell.bottom() + 1 - size.height() - 4, size.width(), size.height());
}

bool TsdCalendar::Select(int column, int row)
{
  if (row < 1 || row >= m_rows || column < 0 || column > 6)
    return false;
  // This also ends ClickCell early, so a click on a read-only calendar sends none of its signals.
  if (m_readOnly)
    return false;
  m_selected = (row - 1) * 7 + column;
  update();
  return true;
}

void TsdCalendar::ClickCell(int column, int row, const QPoint &point)
{
  if (!Select(column, row))
    return;
  const QDate date = CellDate(column, row);
  if (date.month() == Month() && date.year() == Year()) {
    // SetDates sends OnChange, so in both branches the pick is reported first; OnShowNote and
    // Clicked follow.
    SetDates(date, date);
  } else {
    // A greyed day of a neighbouring month is picked without leaving the shown month.
    m_calendarDate = date;
    m_selected = (row - 1) * 7 + column;
    update();
    emit OnChange();
  }
  const TScheduleItem &item = GetScheduleItem(column, row);
  const QRect glyph = GlyphRect(CellRect(column, row));
  if (GlyphFits() && item.NoteID > 0 && point.x() > glyph.left() && point.x() < glyph.right() + 1 &&
      point.y() > glyph.top() && point.y() < glyph.bottom() + 1)
    emit OnShowNote(item.NoteID);
  emit Clicked();
}

void TsdCalendar::mousePressEvent(QMouseEvent *event)
{
  setFocus(Qt::MouseFocusReason);
  if (m_buttonDown)
    return;  // while a button is held no other cell is picked
  int column = -1, row = -1;
  if (!CellAtPoint(event->position().toPoint(), column, row) || row == 0)
    return;
  // The right button picks on the press. The left one only marks the cell here and picks on
  // release, so moving off the cell first cancels the click.
  if (event->button() == Qt::RightButton) {
    ClickCell(column, row, event->position().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  m_buttonDown = true;
  m_pressedColumn = column;
  m_pressedRow = row;
}

void TsdCalendar::mouseReleaseEvent(QMouseEvent *event)
{
  if (event->button() != Qt::LeftButton || !m_buttonDown)
    return;
  m_buttonDown = false;
  int column = -1, row = -1;
  if (CellAtPoint(event->position().toPoint(), column, row) && column == m_pressedColumn &&
      row == m_pressedRow)
    ClickCell(column, row, event->position().toPoint());
}

// Qt delivers the second press of a double click here and not to mousePressEvent. m_buttonDown
// therefore stays false, and the release that follows does not pick the cell a second time.
void TsdCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
  int column = -1, row = -1;
  if (event->button() == Qt::LeftButton && CellAtPoint(event->position().toPoint(), column, row) &&
      row > 0)
    emit DoubleClicked();
}

void TsdCalendar::mouseMoveEvent(QMouseEvent *event)
{
  int column = -1, row = -1;
  bool onGlyph = false;
  const QPoint point = event->position().toPoint();
  if (GlyphFits() && CellAtPoint(point, column, row) && row > 0) {
    const QRect cell = CellRect(column, row);
    onGlyph = rect().contains(cell) && GetScheduleItem(column, row).NoteID > 0 &&
              GlyphRect(cell).contains(point);
  }
  m_showIconHint = onGlyph;
}

void TsdCalendar::keyPressEvent(QKeyEvent *event)
{
  if (m_readOnly) {
    QWidget::keyPressEvent(event);
    return;
  }
  int days = 0;
  switch (event->key()) {
  case Qt::Key_Left: days = -1; break;
  case Qt::Key_Right: days = 1; break;
  case Qt::Key_Up: days = -7; break;
  case Qt::Key_Down: days = 7; break;
  case Qt::Key_PageUp: PrevMonth(); return;
  case Qt::Key_PageDown: NextMonth(); return;
  default: QWidget::keyPressEvent(event); return;
  }
  // Counts from the picked date, which may be a greyed day, and brings the new date's month into
  // view.
  SetCalendarDate(m_calendarDate.addDays(days));
}

void TsdCalendar::focusInEvent(QFocusEvent *event)
{
  QWidget::focusInEvent(event);
  // The frame around the picked day depends on the focus, as DrawDay shows.
  update();
}

void TsdCalendar::focusOutEvent(QFocusEvent *event)
{
  QWidget::focusOutEvent(event);
  update();
}

void TsdCalendar::resizeEvent(QResizeEvent *event)
{
  QWidget::resizeEvent(event);
  update();
}

void TsdCalendar::paintEvent(QPaintEvent *)
{
  QPainter p(this);
  // The constructor told Qt not to clear the background, so this has to cover the whole widget.
  // Between the cells it stays visible as the grid lines.
  p.fillRect(rect(), m_colors.Line);
  for (int column = 0; column < 7; ++column)
    DrawHeader(p, column, CellRect(column, 0));
  for (int row = 1; row < m_rows; ++row)
    for (int column = 0; column < 7; ++column)
      DrawDay(p, column, row, CellRect(column, row));
}

void TsdCalendar::DrawHeader(QPainter &p, int column, const QRect &r) const
{
  p.fillRect(r, m_colors.Header);
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(Qt::black);
  p.drawText(r, Qt::AlignCenter, CellText(column, 0));
}

void TsdCalendar::DrawDay(QPainter &p, int column, int row, const QRect &r) const
{
  const QDate date = CellDate(column, row);
  const bool inMonth = date.month() == Month() && date.year() == Year();
  const bool isToday = inMonth && date == Clock::Today();
  const int index = (row - 1) * 7 + column;
  p.fillRect(r, isToday ? m_colors.Today : inMonth ? m_colors.Cell : m_colors.Cell2);
  if (index == m_selected)
    p.fillRect(r.adjusted(2, 2, -4, -4), m_colors.Highlight);

  const int weekday = (column + m_startOfWeek) % 7;  // 0 = Sunday
  const QColor text = weekday == 0 || weekday == 6 ? kWeekendText : QColor(Qt::black);
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(text);
  p.drawText(r.adjusted(0, 2, -4, 0), Qt::AlignRight | Qt::AlignTop, CellText(column, row));

  p.setFont(font());
  DrawLunar(p, date, r);
  const TScheduleItem &item = m_items[index];
  DrawLines(p, item, r);
  if (GlyphFits() && item.HasNote())
    DrawNote(p, item, r);

  if (isToday) {
    p.setPen(Qt::red);
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  // Drawn last so that it covers the red border of today. While the calendar lacks the focus, the
  // picked day is framed as well as the selected cell.
  const bool framed = index == m_selected ||
                      (!hasFocus() && date == m_calendarDate && inMonth);
  if (framed) {
    p.setPen(Qt::black);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.fillRect(QRect(r.right() - 3, r.top(), 4, r.height()), Qt::black);
    p.fillRect(QRect(r.left(), r.bottom() - 3, r.width(), 4), Qt::black);
  }
}

void TsdCalendar::DrawLunar(QPainter &p, const QDate &date, const QRect &r) const
{
  CnCalendar::TLunarDate lunar;
  const int term = CnCalendar::SolarToLunar(date.year(), date.month(), date.day(), lunar);
  // The year still being 0 shows that nothing was converted. The returned term cannot tell,
  // because 0 also stands for an ordinary day without a solar term.
  if (lunar.Year == 0)
    return;  // outside the years of the lunar tables
  QString caption;
  // A solar term takes the place of the lunar caption, even on the first day of a lunar month.
  if (term > 0) {
    p.setPen(kTermText);
    caption = CnCalendar::SolarTermNameOf(term);
  } else {
    p.setPen(Qt::black);
    caption = lunar.Day == 1 ? CnCalendar::LunarMonthName(lunar.Month, true)
                             : CnCalendar::LunarDayName(lunar.Day);
  }
  p.drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, caption);
}

void TsdCalendar::DrawLines(QPainter &p, const TScheduleItem &item, const QRect &r) const
{
  const int lineHeight = qMax(kMinLineHeight, fontMetrics().height());
  const int glyphHeight = qMax(m_noteGlyph.height(), lineHeight);
  // The strip at the bottom stays free for the note and its glyph, even in a cell that has no
  // note.
  const int limit = r.bottom() + 1 - glyphHeight - 4;
  const bool hasNote = item.HasNote();
  for (int i = hasNote ? 1 : 0; i < item.Lines.size(); ++i) {
    const int y = r.top() + lineHeight * i + (hasNote ? 0 : lineHeight) + 2;
    if (y + fontMetrics().height() >= limit)
      break;
    const TScheduleLine &line = item.Lines[i];
    QFont f = font();
    f.setStrikeOut(line.StruckOut);
    p.setFont(f);
    p.setPen(line.Color.isValid() ? line.Color : QColor(Qt::black));
    const QRect box(r.left() + 4, y, r.width() - 8, lineHeight);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop,
               QFontMetrics(f).elidedText(line.Text, Qt::ElideRight, box.width()));
  }
  p.setFont(font());
}

void TsdCalendar::DrawNote(QPainter &p, const TScheduleItem &item, const QRect &r) const
{
  const QRect glyph = GlyphRect(r);
  if (!m_noteGlyph.isNull())
    p.drawPixmap(glyph.topLeft(), m_noteGlyph);
  const int lineHeight = qMax(kMinLineHeight, fontMetrics().height());
  const int rowHeight = qMax(glyph.height(), lineHeight);
  // GlyphRect sets the glyph 5 pixels in, which leaves a gap of 2 before the text. Without a glyph
  // picture the text is still drawn, 7 pixels in.
  const QRect box(r.left() + glyph.width() + 7, r.bottom() + 1 - rowHeight - 4,
                  r.right() - (r.left() + glyph.width() + 7), rowHeight);
  const QString note = MBCopy(item.Lines.first().Text.trimmed(), 1, kNoteBytes);
  p.setPen(Qt::black);
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
             fontMetrics().elidedText(note, Qt::ElideRight, box.width()));
}
