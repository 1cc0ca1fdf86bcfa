/*
 * Gives a line edit for numbers a pop-up calculator, from the key arithmetic to the text left in
 * the edit. The display text is the engine's operand: digits extend it, and an operator copies its
 * value to the accumulator until the next operator or "=" combines the two. The window passes its
 * keys to the engine and ends its modal loop on an error or a result. DropDown runs that window
 * and writes an accepted result through SetValue; the edit keeps its number as text alone.
 */
#include "Calculator.h"

#include "ScreenPoint.h"
#include "CalendarPopup.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// ---- TCalcEngine -----------------------------------------------------------------------------

QString TCalcEngine::Format(double value)
{
  if (value == 0 || !std::isfinite(value))
    return QStringLiteral("0");
  // Fifteen significant digits hide the binary noise of sums such as 0.1 + 0.2.
  const int magnitude = int(std::floor(std::log10(std::fabs(value))));
  // For 123.45 the magnitude is 2, so 12 decimals are printed and cutting the zeros leaves
  // "123.45". For 0.05 it is -2, which would ask for 16 decimals and is held at 15.
  const int decimals = std::clamp(MaxDigits - 1 - magnitude, 0, 15);
  QString text = QString::number(value, 'f', decimals);
  if (text.contains(u'.')) {
    while (text.endsWith(u'0'))
      text.chop(1);
    if (text.endsWith(u'.'))
      text.chop(1);
  }
  // A tiny negative value such as -1e-20 prints as "-0.000000000000000" and is down to "-0" here.
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void TCalcEngine::Start(double value)
{
  FAccumulator = 0;
  FPending = QChar();
  FError = false;
  FResultTaken = false;
  SetValue(value);
  FNewEntry = true;
}

// The operand is read back from the display, so a calculation goes on with the digits shown, not
// with the full binary value of the last result.
double TCalcEngine::Value() const { return FError ? 0 : FDisplay.toDouble(); }

void TCalcEngine::SetValue(double value)
{
  // Catches NaN and infinity too. The error stays until Start clears it; SetValue itself does not.
  if (!std::isfinite(value) || std::fabs(value) > MaxMagnitude) {
    FError = true;
    FDisplay = QStringLiteral("0");
    return;
  }
  FDisplay = Format(value);
}

void TCalcEngine::Compute()
{
  // The number shown is the right operand even when nothing was typed after the operator: 5 + =
  // gives 10.
  const double right = Value();
  double result = right;
  switch (FPending.unicode()) {
  case u'+': result = FAccumulator + right; break;
  case u'-': result = FAccumulator - right; break;
  case u'*': result = FAccumulator * right; break;
  case u'/':
    if (right == 0) {
      FError = true;
      return;
    }
    result = FAccumulator / right;
    break;
  default: break;
  }
  FPending = QChar();
  SetValue(result);
}

bool TCalcEngine::Press(QChar key)
{
  const char16_t c = key.toUpper().unicode();
  if (c == u'C') {
    Start(0);
    return true;
  }
  if (FError)
    return QStringLiteral("0123456789.+-*/%=NB").contains(QChar(c));
  FResultTaken = false;
  if (c >= u'0' && c <= u'9') {
    if (FNewEntry)
      FDisplay = QStringLiteral("0");
    FNewEntry = false;
    // Sign and point do not count towards the limit. A sixteenth digit is dropped, yet true is
    // returned because the key is known.
    int digits = 0;
    for (QChar d : FDisplay)
      digits += d.isDigit();
    // A lone zero gives way to the digit. "-0" arises when the point of "-0." is deleted; its sign
    // is kept, so 5 then gives "-5".
    if (FDisplay == QLatin1String("0") || FDisplay == QLatin1String("-0"))
      FDisplay.chop(1);
    else if (digits >= MaxDigits)
      return true;
    FDisplay += QChar(c);
    return true;
  }
  switch (c) {
  case u'.':
    if (FNewEntry)
      FDisplay = QStringLiteral("0");
    FNewEntry = false;
    if (!FDisplay.contains(u'.'))
      FDisplay += u'.';
    return true;
  case u'N':
    if (FDisplay.startsWith(u'-'))
      FDisplay.remove(0, 1);
    else if (FDisplay != QLatin1String("0"))
      FDisplay.prepend(u'-');
    return true;
  case u'B':
    if (FNewEntry)
      return true;
    FDisplay.chop(1);
    if (FDisplay.isEmpty() || FDisplay == QLatin1String("-"))
      FDisplay = QStringLiteral("0");
    return true;
  case u'%':
    // The percentage replaces the operand while the operator stays pending: 200 + 10 % shows 20,
    // and "=" then gives 220.
    SetValue(FAccumulator * Value() / 100);
    FNewEntry = true;
    return true;
  case u'+':
  case u'-':
  case u'*':
  case u'/':
    // A pending operation is worked out first, so 2 + 3 * 4 = gives 20. When no operand followed,
    // as in 5 + *, the new operator just replaces the old one.
    if (!FPending.isNull() && !FNewEntry)
      Compute();
    if (!FError) {
      FAccumulator = Value();
      FPending = QChar(c);
    }
    FNewEntry = true;
    return true;
  case u'=':
    // With nothing pending the entry is still rewritten, which turns "5." into "5".
    if (!FPending.isNull())
      Compute();
    else
      SetValue(Value());
    FNewEntry = true;
    FResultTaken = true;
    return true;
  default: return false;
  }
}

// ---- TCalcuFm --------------------------------------------------------------------------------

namespace {
// Set by the newest window; a destructor clears it only while it still points to its own window.
TCalcuFm *ActiveCalc = nullptr;

struct TCalcKey {
  QChar Key;
  const char16_t *Caption;
  int Row;
  int Column;
};

constexpr TCalcKey CalcKeys[] = {
    {u'C', u"C", 0, 0}, {u'B', u"←", 0, 1}, {u'%', u"%", 0, 2}, {u'/', u"÷", 0, 3},
    {u'7', u"7", 1, 0}, {u'8', u"8", 1, 1}, {u'9', u"9", 1, 2}, {u'*', u"×", 1, 3},
    {u'4', u"4", 2, 0}, {u'5', u"5", 2, 1}, {u'6', u"6", 2, 2}, {u'-', u"-", 2, 3},
    {u'1', u"1", 3, 0}, {u'2', u"2", 3, 1}, {u'3', u"3", 3, 2}, {u'+', u"+", 3, 3},
    {u'N', u"±", 4, 0}, {u'0', u"0", 4, 1}, {u'.', u".", 4, 2}, {u'=', u"=", 4, 3},
};
}

TCalcuFm::TCalcuFm(double start, QWidget *parent) : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
  ActiveCalc = this;
  FEngine.Start(start);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(2);
  FDisplay = new QLabel(this);
  FDisplay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FDisplay->setFrameShape(QFrame::StyledPanel);
  FDisplay->setMinimumWidth(150);
  layout->addWidget(FDisplay);
  auto *grid = new QGridLayout;
  grid->setSpacing(2);
  for (const TCalcKey &key : CalcKeys) {
    auto *button = new QToolButton(this);
    button->setText(QString::fromUtf16(key.Caption));
    // Buttons take no focus, so typed keys keep going to the window's keyPressEvent.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(34, 24);
    const QChar pressed = key.Key;
    connect(button, &QToolButton::clicked, this, [this, pressed] { Press(pressed); });
    grid->addWidget(button, key.Row, key.Column);
    FButtons.append({key.Key, button});
  }
  layout->addLayout(grid);
  FDisplay->setText(FEngine.Display());
  adjustSize();
}

TCalcuFm::~TCalcuFm()
{
  if (ActiveCalc == this)
    ActiveCalc = nullptr;
}

TCalcuFm *TCalcuFm::Active() { return ActiveCalc; }

QString TCalcuFm::DisplayText() const { return FDisplay->text(); }

QToolButton *TCalcuFm::Button(QChar key) const
{
  for (const auto &[k, button] : FButtons)
    if (k == key)
      return button;
  return nullptr;
}

// Error is tested before ResultTaken because "=" after a division by zero sets both, and accepting
// would hand back 0 as a result.
void TCalcuFm::Press(QChar key)
{
  FEngine.Press(key);
  FDisplay->setText(FEngine.Display());
  // An error closes the window as well: the owner resets its text and opens it again.
  if (FEngine.Error())
    reject();
  else if (FEngine.ResultTaken())
    accept();
}

void TCalcuFm::keyPressEvent(QKeyEvent *event)
{
  switch (event->key()) {
  case Qt::Key_Escape:
  case Qt::Key_Up: reject(); return;
  case Qt::Key_Return:
  case Qt::Key_Enter: Press(u'='); return;
  case Qt::Key_Backspace: Press(u'B'); return;
  case Qt::Key_Delete: Press(u'C'); return;
  default: break;
  }
  const QString text = event->text();
  if (text.size() == 1 && QStringLiteral("0123456789.+-*/%=").contains(text.at(0)))
    Press(text.at(0));
}

// ---- display formats -------------------------------------------------------------------------

QString FormatFloat(const QString &format, double value)
{
  const QStringList sections = format.split(u';');
  const bool negativeSection = value < 0 && sections.size() > 1;
  const QString section = negativeSection ? sections[1] : sections[0];
  const qsizetype point = section.indexOf(u'.');
  const QString decimalsPart = point < 0 ? QString() : section.mid(point + 1);
  const int fixed = int(decimalsPart.count(u'0'));
  const int optional = int(decimalsPart.count(u'#'));
  const bool grouped = section.left(point < 0 ? section.size() : point).contains(u',');
  // A negative section brings its own sign, so the digits come from the absolute value:
  // "#,##0.00;-#,##0.00" turns -1234.5 into "1,234.50" and then puts the "-" that stands before
  // the section's first 0 in front.
  const double shown = negativeSection ? -value : value;
  QLocale locale(QLocale::C);
  locale.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
  QString text = locale.toString(shown, 'f', fixed + optional);
  // At most the optional places are cut, so fixed zeros stay. With "0.######", 1.5 is printed as
  // "1.500000" and becomes "1.5"; 2 becomes "2." and then loses its point.
  for (int i = 0; i < optional && text.endsWith(u'0'); ++i)
    text.chop(1);
  if (text.endsWith(u'.'))
    text.chop(1);
  if (negativeSection)
    text = section.left(section.indexOf(u'0') < 0 ? 0 : section.indexOf(u'0')).remove(u'#').remove(u',') + text;
  return text;
}

// ---- TKVCalcuEdit ----------------------------------------------------------------------------

namespace {
// A small calculator: a body, its display and three rows of keys.
QPixmap CalcPicture()
{
  QPixmap picture(14, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QColor(60, 60, 60));
  painter.setBrush(QColor(235, 235, 235));
  painter.drawRect(0, 0, 13, 15);
  painter.fillRect(2, 2, 10, 3, QColor(120, 160, 120));
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      painter.fillRect(2 + column * 4, 7 + row * 3, 2, 2, QColor(60, 60, 60));
  return picture;
}

// Empty text counts as a valid 0, so a caller that treats it differently must test for it. A lone
// "-" sets *ok to false.
double ParseNumber(QString text, bool *ok)
{
  text.remove(u',');
  text = text.trimmed();
  if (text.isEmpty()) {
    *ok = true;
    return 0;
  }
  return text.toDouble(ok);
}
}

TKVCalcuEdit::TKVCalcuEdit(QWidget *parent) : QLineEdit(parent)
{
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FDropButton = new QToolButton(this);
  FDropButton->setIcon(QIcon(CalcPicture()));
  FDropButton->setCursor(Qt::ArrowCursor);
  FDropButton->setFocusPolicy(Qt::NoFocus);
  FDropButton->setAutoRaise(true);
  connect(FDropButton, &QToolButton::clicked, this, &TKVCalcuEdit::DropDown);
  UpdateValidator();
  setText(QStringLiteral("0"));
  PlaceDropButton();
}

QSize TKVCalcuEdit::sizeHint() const
{
  QSize hint = QLineEdit::sizeHint();
  hint.rwidth() += hint.height();
  return hint;
}

void TKVCalcuEdit::PlaceDropButton()
{
  // An edit 24 high gets a button 20 by 20 and a right text margin of 22, which keeps the digits
  // from running under it.
  const int side = qMax(0, height() - 4);
  FDropButton->setGeometry(width() - side - 2, 2, side, side);
  setTextMargins(0, 0, side + 2, 0);
}

void TKVCalcuEdit::resizeEvent(QResizeEvent *event)
{
  QLineEdit::resizeEvent(event);
  PlaceDropButton();
}

void TKVCalcuEdit::UpdateValidator()
{
  const QString pattern = FIntegersOnly ? QStringLiteral("-?[0-9,]*") : QStringLiteral("-?[0-9,]*\\.?[0-9]*");
  setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

void TKVCalcuEdit::SetDisplayFormat(const QString &format)
{
  FDisplayFormat = format;
  // The number shown takes the field's form at once (a new field's "0" reads "0.00"); the
  // value is the same, so no change is signalled.
  bool ok = false;
  const double value = ParseNumber(text(), &ok);
  // ParseNumber passes empty text as 0, so emptiness is tested separately to keep an empty field
  // empty.
  if (ok && !text().trimmed().isEmpty() && !format.isEmpty() && qAbs(value) < TCalcEngine::MaxMagnitude) {
    const QSignalBlocker block(this);
    SetValue(value);
  }
}

void TKVCalcuEdit::SetIntegersOnly(bool on)
{
  FIntegersOnly = on;
  UpdateValidator();
}

double TKVCalcuEdit::Value() const
{
  bool ok = false;
  const double value = ParseNumber(text(), &ok);
  return ok ? value : 0;
}

void TKVCalcuEdit::SetValue(double value)
{
  // The text keeps only what the format shows: with "0.00", 1.236 becomes "1.24", and Value
  // returns 1.24 from then on.
  setText(FDisplayFormat.isEmpty() ? TCalcEngine::Format(value) : FormatFloat(FDisplayFormat, value));
}

void TKVCalcuEdit::DropDown()
{
  QPointer<TKVCalcuEdit> alive(this);
  {
    const QSignalBlocker block(this);
    setText(text().remove(u','));
    do {
      if (text().trimmed().isEmpty())
        setText(QStringLiteral("0"));
      QPointer<TCalcuFm> calc = new TCalcuFm(Value(), this);
      const QRect screenRect = ScreenRect(this);
      QScreen *screen = QGuiApplication::screenAt(screenRect.center());
      if (!screen)
        screen = QGuiApplication::primaryScreen();
      calc->move(TCalendarPopup::PlaceAgainst(screenRect, calc->size(), screen->availableGeometry()));
      int result = QDialog::Rejected;
      try {
        result = calc->exec();
      } catch (...) {
        result = QDialog::Rejected;
      }
      if (!alive)
        return;
      if (!calc)
        break;
      // An error sets the text to 0 and runs the loop again, so the next calculator starts there.
      // Dismissing the window leaves the number alone.
      FLastError = calc->ErrorFlag();
      if (FLastError)
        setText(QStringLiteral("0"));
      else if (result == QDialog::Accepted)
        SetValue(calc->Result());
      delete calc;
    } while (FLastError);
  }
  // Sent after the inner block has ended, since the blocker in it would suppress the signal. It
  // goes out even when the number is unchanged.
  emit textChanged(text());
}

void TKVCalcuEdit::keyPressEvent(QKeyEvent *event)
{
  if ((event->key() == Qt::Key_Down && !(event->modifiers() & Qt::ControlModifier)) || event->key() == Qt::Key_F4) {
    DropDown();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TKVCalcuEdit::focusInEvent(QFocusEvent *event)
{
  QLineEdit::focusInEvent(event);
  // Rearms the select-all of mousePressEvent. A click that brings the focus causes this event
  // first, so that same click already selects everything.
  FSelectedByClick = false;
}

void TKVCalcuEdit::focusOutEvent(QFocusEvent *event)
{
  QLineEdit::focusOutEvent(event);
  // The calculator's own pop-up takes the focus for a while: that is no leaving.
  // Nor is a switch to another window.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
    return;
  bool ok = false;
  // Empty text parses as 0, so leaving an empty field with the format "0.00" fills in "0.00". A
  // lone "-" does not parse and stays.
  const double value = ParseNumber(text(), &ok);
  // A number beyond what a double shows exactly stays as typed (the form refuses it).
  if (ok && !FDisplayFormat.isEmpty() && qAbs(value) < TCalcEngine::MaxMagnitude)
    SetValue(value);
}

void TKVCalcuEdit::mousePressEvent(QMouseEvent *event)
{
  // The base class goes first, since placing the cursor would undo the selection. Later presses
  // find the flag set and just place the cursor.
  QLineEdit::mousePressEvent(event);
  if (!FSelectedByClick) {
    FSelectedByClick = true;
    selectAll();
  }
}
