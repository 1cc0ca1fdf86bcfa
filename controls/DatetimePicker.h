#pragma once
// The program's date field: a text field in the program's date format with a drop
// button that opens the drop-down calendar. What is typed stays as typed: a date
// written "2011-07-08", "2011/7/8", "2011.7.8" or "20110708" is taken (and shown in the
// program's format when the field is left); a text that is no date (month 13, 31 April)
// stays in the field and date() answers an invalid date, so the form's check refuses it
// with its own message. The field never puts another date in place of the one typed.
// Up and Down step the part under the cursor (year, month or day) within the dates the
// field accepts; F4 and Alt+Down open the calendar. Entering the field by the keyboard
// selects the whole date, so that a date is typed from its start.

#include <QColor>
#include <QDate>
#include <QDateTimeEdit>
#include <QLineEdit>

class QToolButton;

class TKVDatetimePicker : public QLineEdit {
  Q_OBJECT
public:
  explicit TKVDatetimePicker(QWidget *parent = nullptr);

  // The dates a form accepts (after 1899-12-30 and before 3000-01-01).
  static QDate MinDate() { return QDate(1899, 12, 31); }
  static QDate MaxDate() { return QDate(2999, 12, 31); }
  // The date a text writes (year of four digits, month and day of one or two, with "-",
  // "/", "." or a blank between them, or eight digits); invalid when it writes none.
  static QDate ParseDateText(const QString &text);

  // The date of the text (invalid when the text is no date; it may lie outside the
  // accepted dates, which the form's check refuses).
  QDate date() const { return ParseDateText(text()); }
  void setDate(const QDate &date);
  // Whether the text is a date the forms accept.
  bool HasValidDate() const;

  // The part of the date the cursor stands in, and selecting a part.
  QDateTimeEdit::Section currentSection() const;
  void setCurrentSection(QDateTimeEdit::Section section);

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
  void focusOutEvent(QFocusEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void PlaceDropButton();
  // Steps the part under the cursor by one; nothing when the text is no date or the
  // step would leave the accepted dates.
  void Step(int delta);
  QToolButton *FDropButton;
  // The day a run of month and year steps keeps (29 February four years on).
  int FStepDay = 0;
  QColor FBackColor;
  QColor FTitleColor;
  QColor FBkFontColor;
  QColor FTlFontColor;
};
