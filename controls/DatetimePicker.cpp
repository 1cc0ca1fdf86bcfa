#include "DatetimePicker.h"

#include "Clock.h"
#include "DropdownDate.h"
#include "Glyphs.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

TKVDatetimePicker::TKVDatetimePicker(QWidget *parent)
    : QDateEdit(parent), FBackColor(Qt::white), FTitleColor(129, 176, 129),
      FBkFontColor(Qt::black), FTlFontColor(Qt::white)
{
  setDisplayFormat(QLatin1String(KvDateFormat));
  setDateRange(MinDate(), MaxDate());
  setCalendarPopup(false);
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setDate(Clock::Today());
  FDropButton = new QToolButton(this);
  FDropButton->setIcon(QIcon(Glyphs::Operate(16, Qt::black)));
  FDropButton->setCursor(Qt::ArrowCursor);
  FDropButton->setFocusPolicy(Qt::NoFocus);
  FDropButton->setAutoRaise(true);
  connect(FDropButton, &QToolButton::clicked, this, &TKVDatetimePicker::DropDown);
  PlaceDropButton();
}

QSize TKVDatetimePicker::sizeHint() const
{
  QSize hint = QDateEdit::sizeHint();
  hint.rwidth() += hint.height();
  return hint;
}

void TKVDatetimePicker::PlaceDropButton()
{
  const int side = qMax(0, height() - 4);
  FDropButton->setGeometry(width() - side - 2, 2, side, side);
  lineEdit()->setTextMargins(0, 0, side + 2, 0);
}

void TKVDatetimePicker::resizeEvent(QResizeEvent *event)
{
  QDateEdit::resizeEvent(event);
  PlaceDropButton();
}

void TKVDatetimePicker::keyPressEvent(QKeyEvent *event)
{
  const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
  if (event->key() == Qt::Key_F4 || altDown) {
    DropDown();
    return;
  }
  const QString text = event->text();
  const QChar typed = text.size() == 1 ? text.at(0) : QChar();
  const bool separator = typed == u'-' || typed == u'/' || typed == u'.' || typed == u' ';
  if (separator && FJustAdvanced) {
    FJustAdvanced = false;
    event->accept();
    return;
  }
  const int sectionBefore = currentSectionIndex();
  QDateEdit::keyPressEvent(event);
  FJustAdvanced = typed.isDigit() && currentSectionIndex() != sectionBefore;
}

void TKVDatetimePicker::focusInEvent(QFocusEvent *event)
{
  QDateEdit::focusInEvent(event);
  FJustAdvanced = false;
  if (event->reason() != Qt::PopupFocusReason)
    setSelectedSection(QDateTimeEdit::YearSection);
}

void TKVDatetimePicker::DropDown()
{
  if (TDropdowndate::Active())
    return;
  // The field (and with it the calendar) may be destroyed while the calendar runs.
  const QPointer<TKVDatetimePicker> self(this);
  const QPointer<TDropdowndate> calendar(new TDropdowndate(this));
  calendar->SetColors(FTitleColor, FTlFontColor, FBackColor, FBkFontColor);
  const QRect screenRect(mapToGlobal(QPoint(0, 0)), size());
  const bool picked = calendar->DropDown(screenRect, date());
  if (!self || !calendar)
    return;
  const QDate chosen = calendar->ChosenDate();
  calendar->deleteLater();
  if (picked)
    setDate(chosen);
  setFocus();
}
