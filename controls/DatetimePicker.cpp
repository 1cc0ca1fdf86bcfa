/*
 * Edits a date as plain text and derives the date from that text each time it is asked for, so
 * there is no second copy to fall out of step. Typing passes a loose validator, ParseDateText
 * decides whether the text is a real date, and leaving the field rewrites a real date in the fixed
 * format. Stepping and section selection rest on the fixed offsets of that format. FStepDay
 * carries the wanted day across a run of month and year steps; typing and setDate clear it, so
 * code that must keep it saves it around setDate.
 */
#include "DatetimePicker.h"

#include "ScreenPoint.h"
#include "CalendarPopup.h"
#include "Clock.h"
#include "DropdownDate.h"
#include "EditMenu.h"
#include "Glyphs.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {
// Where the parts stand in "yyyy-MM-dd".
constexpr int MonthStart = 5, DayStart = 8;
}

QDate TKVDatetimePicker::ParseDateText(const QString &text)
{
  static const QRegularExpression separated(QStringLiteral("^(\\d{4})[-/. ](\\d{1,2})[-/. ](\\d{1,2})$"));
  static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
  const QString trimmed = text.trimmed();
  QRegularExpressionMatch match = separated.match(trimmed);
  if (!match.hasMatch())
    match = digits.match(trimmed);
  if (!match.hasMatch())
    return QDate();
  // The patterns check the shape alone; QDate itself turns month 13 or 31 April into an invalid
  // date.
  return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

TKVDatetimePicker::TKVDatetimePicker(QWidget *parent)
    : QLineEdit(parent), FBackColor(Qt::white), FTitleColor(129, 176, 129),
      FBkFontColor(Qt::black), FTlFontColor(Qt::white)
{
  // Digits and the separators, in the shape of a date: anything else typed is not taken.
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("\\d{0,8}|\\d{1,4}[-/. ]\\d{0,2}([-/. ]\\d{0,2})?")), this));
  setMaxLength(10);
  setDate(Clock::Today());
  FDropButton = new QToolButton(this);
  FDropButton->setIcon(QIcon(Glyphs::Operate(16, Qt::black)));
  FDropButton->setCursor(Qt::ArrowCursor);
  FDropButton->setFocusPolicy(Qt::NoFocus);
  FDropButton->setAutoRaise(true);
  connect(FDropButton, &QToolButton::clicked, this, &TKVDatetimePicker::DropDown);
  // textEdited comes from the user's editing and not from setText, so typing ends a run of steps
  // while the field's own rewriting does not pass here.
  connect(this, &QLineEdit::textEdited, this, [this] { FStepDay = 0; });
  UseChineseEditMenu(this);
  PlaceDropButton();
}

void TKVDatetimePicker::setDate(const QDate &date)
{
  FStepDay = 0;
  setText(date.isValid() ? date.toString(QLatin1String(KvDateFormat)) : QString());
}

bool TKVDatetimePicker::HasValidDate() const
{
  const QDate d = date();
  return d.isValid() && d >= MinDate() && d <= MaxDate();
}

QSize TKVDatetimePicker::sizeHint() const
{
  QSize hint = QLineEdit::sizeHint();
  hint.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16 + hint.height());
  return hint;
}

void TKVDatetimePicker::PlaceDropButton()
{
  const int side = qMax(0, height() - 4);
  FDropButton->setGeometry(width() - side - 2, 2, side, side);
  setTextMargins(0, 0, side + 2, 0);
}

void TKVDatetimePicker::resizeEvent(QResizeEvent *event)
{
  QLineEdit::resizeEvent(event);
  PlaceDropButton();
}

QDateTimeEdit::Section TKVDatetimePicker::currentSection() const
{
  // With the whole text selected the cursor stands at 10, which would mean the day; the start of
  // the selection, 0, gives the year.
  const int pos = hasSelectedText() ? selectionStart() : cursorPosition();
  if (pos >= DayStart)
    return QDateTimeEdit::DaySection;
  if (pos >= MonthStart)
    return QDateTimeEdit::MonthSection;
  return QDateTimeEdit::YearSection;
}

void TKVDatetimePicker::setCurrentSection(QDateTimeEdit::Section section)
{
  if (!date().isValid())
    return;
  // The text is rewritten first because the selection offsets hold only for two-digit months and
  // days: "2011/7/8" becomes "2011-07-08".
  setText(date().toString(QLatin1String(KvDateFormat)));
  switch (section) {
  case QDateTimeEdit::DaySection: setSelection(DayStart, 2); break;
  case QDateTimeEdit::MonthSection: setSelection(MonthStart, 2); break;
  default: setSelection(0, 4); break;
  }
}

void TKVDatetimePicker::Step(int delta)
{
  const QDate d = date();
  if (!d.isValid())
    return;
  const QDateTimeEdit::Section section = currentSection();
  if (FStepDay <= 0)
    FStepDay = d.day();
  QDate next;
  if (section == QDateTimeEdit::DaySection) {
    next = d.addDays(delta);
    if (next.month() != d.month())
      next = QDate();  // the day stays within its month
    else
      FStepDay = next.day();
  } else {
    // Months and years are stepped from the first of the month, so a short month cannot shorten
    // the day for good. From 31 January, one step gives 28 February (29 in a leap year) and the
    // next 31 March, as FStepDay is still 31.
    QDate first(d.year(), d.month(), 1);
    first = section == QDateTimeEdit::MonthSection ? first.addMonths(delta) : first.addYears(delta);
    if (first.isValid())
      next = QDate(first.year(), first.month(), qMin(FStepDay, first.daysInMonth()));
  }
  if (!next.isValid() || next < MinDate() || next > MaxDate())
    return;
  // setDate clears FStepDay, so it is saved here and put back for the next step of the run.
  const int keep = FStepDay;
  setDate(next);
  FStepDay = keep;
  setCurrentSection(section);
}

void TKVDatetimePicker::keyPressEvent(QKeyEvent *event)
{
  const bool alt = event->modifiers() & Qt::AltModifier;
  if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && alt)) {
    DropDown();
    return;
  }
  if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !alt) {
    Step(event->key() == Qt::Key_Up ? 1 : -1);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TKVDatetimePicker::focusInEvent(QFocusEvent *event)
{
  QLineEdit::focusInEvent(event);
  // A mouse click is left out, so the cursor stays where the user clicked.
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
      || event->reason() == Qt::OtherFocusReason || event->reason() == Qt::ShortcutFocusReason)
    selectAll();
}

void TKVDatetimePicker::focusOutEvent(QFocusEvent *event)
{
  QLineEdit::focusOutEvent(event);
  // Focus lost to a pop-up or to another window does not count as leaving the field, so the text
  // is not rewritten yet.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
    return;
  // A date is shown in the program's format; a text that is no date stays as typed.
  const QDate d = date();
  if (d.isValid() && text() != d.toString(QLatin1String(KvDateFormat))) {
    const int keep = FStepDay;
    setDate(d);
    FStepDay = keep;
  }
}

void TKVDatetimePicker::DropDown()
{
  if (TDropdowndate::Active())
    return;
  // The field (and with it the calendar) may be destroyed while the calendar runs.
  const QPointer<TKVDatetimePicker> self(this);
  const QPointer<TDropdowndate> calendar(new TDropdowndate(this));
  calendar->SetColors(FTitleColor, FTlFontColor, FBackColor, FBkFontColor);
  const QRect screenRect = ScreenRect(this);
  // A text that is no date opens the calendar on today.
  const QDate start = HasValidDate() ? date() : Clock::Today();
  const bool picked = calendar->DropDown(screenRect, start);
  // Either pointer is null when its object was destroyed while the calendar ran; no member may be
  // touched then.
  if (!self || !calendar)
    return;
  const QDate chosen = calendar->ChosenDate();
  calendar->deleteLater();
  if (picked)
    setDate(chosen);
  setFocus();
}
