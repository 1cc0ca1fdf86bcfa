#pragma once
// The month calendar of the financial calendar window: a weekday header and the day
// cells of one month (with the neighbouring months' days greyed), each showing the day
// number, its lunar day, lunar month or solar term, the schedule lines the window puts
// there and the first line of the day's diary note beside a note glyph. The financial
// calendar window (planning/FinancialCalendarFm) shows it.

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

// One schedule line of a day cell; a struck-out line is drawn crossed through (a plan
// that is done).
struct TScheduleLine {
  QString Text;
  QColor Color;
  bool StruckOut = false;
};

// What a day cell shows besides its dates. When NoteID > 0 the first line is the note's
// text, drawn beside the glyph instead of in the line list.
class TScheduleItem {
public:
  QList<TScheduleLine> Lines;
  int NoteID = -1;
  void Clear();
  bool HasNote() const { return NoteID > 0 && !Lines.isEmpty(); }
};

class TsdCalendar : public QWidget {
  Q_OBJECT
public:
  static constexpr int CellCount = 42;

  struct TColors {
    QColor Header{156, 146, 123};
    QColor Cell{255, 251, 247};
    QColor Cell2{247, 235, 214};  // the neighbouring months' days
    QColor Highlight{255, 255, 255};
    QColor Today{222, 235, 239};
    QColor Line{173, 150, 99};
  };

  // The schedule lines of the days from first to last (the whole grid), by date. The
  // calendar asks it whenever it shows another month.
  using TScheduleSource =
    std::function<QHash<QDate, QList<TScheduleLine>>(const QDate &first, const QDate &last)>;

  explicit TsdCalendar(QWidget *parent = nullptr);

  virtual int DaysInMonth(int year, int month) const;
  virtual int DaysThisMonth() const;
  // Lays the shown month out and selects the shown day.
  virtual void UpdateCalendar();

  // The picked date; the shown month follows it.
  QDate CalendarDate() const { return m_calendarDate; }
  void SetCalendarDate(const QDate &date);
  // Parts of the shown date. A value below 1, an unchanged value, a month above 12 and a
  // day above the month's days are ignored. A new year or month whose month is shorter
  // than the shown day takes the month's last day.
  int Year() const { return m_shown.year(); }
  int Month() const { return m_shown.month(); }
  int Day() const { return m_shown.day(); }
  void SetYear(int year);
  void SetMonth(int month);
  void SetDay(int day);

  bool ReadOnly() const { return m_readOnly; }
  void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
  // The weekday of the first column, 0 = Sunday ... 6 = Saturday.
  int StartOfWeek() const { return m_startOfWeek; }
  void SetStartOfWeek(int weekday);
  bool UseCurrentDate() const { return m_useCurrentDate; }
  void SetUseCurrentDate(bool on);
  const QPixmap &NoteGlyph() const { return m_noteGlyph; }
  void SetNoteGlyph(const QPixmap &glyph);
  const TColors &Colors() const { return m_colors; }
  void SetColors(const TColors &colors);
  void SetScheduleSource(TScheduleSource source);

  // Rows of the grid, the header row included (6 or 7).
  int RowCount() const { return m_rows; }
  // Day cells of the grid.
  int Count() const { return (m_rows - 1) * 7; }
  bool ShowIconHint() const { return m_showIconHint; }
  // The selected cell as an index 0-41.
  int SelectedIndex() const { return m_selected; }

  // Header row: the short weekday name; a day cell: the day number, "+n" for a day of
  // the next month, "-n" for one of the previous month.
  QString CellText(int column, int row) const;
  // The date of a day cell; an invalid date for the header or a cell outside the grid.
  QDate CellDate(int column, int row) const;
  QDate IndexDate(int index) const;
  // The cell under a point of the widget; false outside every cell.
  bool CellAtPoint(const QPoint &point, int &column, int &row) const;
  QRect CellRect(int column, int row) const;
  // Whether index names a day cell of the current layout.
  bool IsValidIndex(int index) const;

  // The cell's item; the first item for anything that is not a day cell.
  TScheduleItem &GetScheduleItem(int column, int row);
  const TScheduleItem &GetScheduleItem(int column, int row) const;
  void ClearSchedules();
  void AddCellLine(int index, const QString &text, const QColor &color, bool struckOut = false);
  void SetCellNoteID(int index, int id);
  // Replaces the cell's lines, keeping its note line first.
  void SetCellLines(int index, const QList<TScheduleLine> &lines);
  QString GetCellNote(int column, int row) const;
  // The cell's lines without the note line.
  QList<TScheduleLine> GetCellLines(int column, int row) const;

  void PrevMonth() { ChangeMonth(-1); }
  void NextMonth() { ChangeMonth(1); }
  // Moves the shown month by step days from its first (step <= 0) or last day, keeping
  // the picked day where the new month has it.
  void ChangeMonth(int step);

  QSize sizeHint() const override { return QSize(560, 420); }
  QSize minimumSizeHint() const override { return QSize(280, 210); }

signals:
  void OnChange();
  void OnMonthChange();
  void OnShowNote(int noteID);
  void Clicked();
  void DoubleClicked();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

private:
  // Sets the picked and the shown date; a new month clears and refills the schedules.
  void SetDates(const QDate &picked, const QDate &shown);
  void SetShownPart(int year, int month, int day);
  void FillSchedules();
  void LayOut();
  int DayNumber(int column, int row) const;
  bool GlyphFits() const;
  QRect GlyphRect(const QRect &cell) const;
  bool Select(int column, int row);
  void ClickCell(int column, int row, const QPoint &point);
  void DrawHeader(QPainter &p, int column, const QRect &r) const;
  void DrawDay(QPainter &p, int column, int row, const QRect &r) const;
  void DrawLunar(QPainter &p, const QDate &date, const QRect &r) const;
  void DrawLines(QPainter &p, const TScheduleItem &item, const QRect &r) const;
  void DrawNote(QPainter &p, const TScheduleItem &item, const QRect &r) const;

  QDate m_calendarDate;
  QDate m_shown;
  int m_offset = 1;
  int m_rows = 7;
  int m_selected = 0;
  int m_startOfWeek = 0;
  bool m_readOnly = false;
  bool m_useCurrentDate = true;
  bool m_showIconHint = false;
  bool m_buttonDown = false;
  int m_pressedColumn = -1;
  int m_pressedRow = -1;
  QPixmap m_noteGlyph;
  TColors m_colors;
  TScheduleSource m_source;
  std::array<TScheduleItem, CellCount> m_items;
};
