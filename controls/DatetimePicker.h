#pragma once
// The program's date field: a date edit in the program's date format with a drop
// button that opens the drop-down calendar. Up and Down step the section under the
// cursor; F4 and Alt+Down open the calendar. Entering the field selects the year, so
// that a date is typed from its start, with or without separators ("2011-07-08",
// "20110708", "2011-7-8"); a day past the month's end becomes its last day, a digit
// that makes no date (month 13, a year outside the range) is refused.

#include <QColor>
#include <QDateEdit>

class QToolButton;

class TKVDatetimePicker : public QDateEdit {
  Q_OBJECT
public:
  explicit TKVDatetimePicker(QWidget *parent = nullptr);

  // The dates the field accepts (after 1899-12-30 and before 3000-01-01).
  static QDate MinDate() { return QDate(1899, 12, 31); }
  static QDate MaxDate() { return QDate(2999, 12, 31); }

  QColor CalendarBackColor() const { return FBackColor; }
  void SetCalendarBackColor(const QColor &color) { FBackColor = color; }
  QColor CalendarTitleColor() const { return FTitleColor; }
  void SetCalendarTitleColor(const QColor &color) { FTitleColor = color; }
  QColor CalendarBkFontColor() const { return FBkFontColor; }
  void SetCalendarBkFontColor(const QColor &color) { FBkFontColor = color; }
  QColor CalendarTlFontColor() const { return FTlFontColor; }
  void SetCalendarTlFontColor(const QColor &color) { FTlFontColor = color; }

  QToolButton *DropButton() const { return FDropButton; }
  // Opens the calendar under the field; a picked day becomes the field's date.
  void DropDown();

  QSize sizeHint() const override;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void PlaceDropButton();
  QToolButton *FDropButton;
  // The last digit filled a section and the cursor moved on by itself: a separator
  // typed now belongs to that section and is dropped.
  bool FJustAdvanced = false;
  QColor FBackColor;
  QColor FTitleColor;
  QColor FBkFontColor;
  QColor FTlFontColor;
};
