/*
 * Builds the input widgets, buttons and hint rows that dialogs share, and converts typed text into
 * amounts. The widget factories set the object name and the behaviour and hand back a widget that
 * belongs to the given parent. ReadAmount parses an edit's text, and AmountOf falls back to zero
 * when it refuses; GbkTextEdit adds to TextEdit a validator that cuts text by its GBK size.
 */
#include "DialogFields.h"

#include "Calculator.h"
#include "Gbk.h"
#include "KeyDropDown.h"
#include "NewItems.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QValidator>

namespace DialogFields {

TKVDropDownList *KeyDropDown(QWidget *parent, const char *name)
{
  auto *list = new TKVDropDownList(parent);
  list->setObjectName(QLatin1String(name));
  list->AllowNone = true;
  return list;
}

TKVCalcuEdit *AmountEdit(QWidget *parent, const char *name, const QString &format)
{
  auto *edit = new TKVCalcuEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->SetDisplayFormat(format);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return edit;
}

// An empty or barely begun number reads as zero and succeeds. Rounding comes before the range
// check, so the limit applies to the amount as stored: "1,234.565" loses its comma and becomes
// 1234.57. After a failed range check amount still holds the rounded value, so callers must go by
// the return value.
bool ReadAmount(const TKVCalcuEdit &edit, Money &amount)
{
  // The text is the value in the field's display format: what is shown is what is kept.
  QString text = edit.text().trimmed();
  text.remove(u',');
  amount = Money();
  if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String(".") || text == QLatin1String("-."))
    return true;
  Money parsed;
  if (!Money::TryParse(text, parsed))
    return false;  // more than an amount holds
  amount = parsed.Rounded(2, RoundMode::HalfUp);
  return AmountInRange(amount);
}

Money AmountOf(const TKVCalcuEdit &edit)
{
  Money m;
  return ReadAmount(edit, m) ? m : Money();
}

TAddNewNotifyEvent NewAccountInto(TKeyListModel &list, int kindGroup)
{
  // The handler keeps a reference to list, so the list must outlive it.
  return [&list, kindGroup](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfKindIntoList(list, kindGroup, false);
  };
}

QLineEdit *TextEdit(QWidget *parent, const char *name, int maxLength)
{
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setMaxLength(maxLength);
  return edit;
}

namespace {
// Keeps the text to what the book keeps, counted in GBK bytes: what goes beyond is cut
// at the end in whole characters, in sight, as it is typed or pasted.
class TGbkLengthValidator : public QValidator {
public:
  TGbkLengthValidator(int maxBytes, QObject *parent) : QValidator(parent), m_maxBytes(maxBytes) {}
  State validate(QString &input, int &pos) const override
  {
    // Cuts one character per pass; a surrogate pair goes as a whole, since half of it is no valid
    // character.
    while (!input.isEmpty() && Gbk::ByteLength(input) > m_maxBytes)
      input.chop(input.size() > 1 && input.back().isLowSurrogate() ? 2 : 1);
    // The cursor may have stood in the part just cut.
    pos = qMin(pos, int(input.size()));
    return Acceptable;
  }

private:
  int m_maxBytes;
};
}  // namespace

QLineEdit *GbkTextEdit(QWidget *parent, const char *name, int maxBytes)
{
  // The byte limit can serve as the character limit too, since no character takes less than one
  // byte.
  QLineEdit *edit = TextEdit(parent, name, maxBytes);
  edit->setValidator(new TGbkLengthValidator(maxBytes, edit));
  return edit;
}

QPushButton *Button(const QString &caption, const char *name, QWidget *parent)
{
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

QPixmap LightPicture()
{
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient glow(QPointF(12, 9), 9);
  glow.setColorAt(0, QColor(255, 250, 200));
  glow.setColorAt(1, QColor(250, 200, 40));
  p.setPen(QPen(QColor(170, 120, 0), 1));
  p.setBrush(glow);
  p.drawEllipse(QRectF(5, 2, 14, 14));
  p.setBrush(QColor(150, 150, 160));
  p.drawRect(QRectF(8.5, 16, 7, 5));
  p.drawLine(QPointF(9, 18.5), QPointF(15, 18.5));
  return pm;
}

QLabel *AddHint(QBoxLayout *layout, const QString &text, int index)
{
  auto *row = new QHBoxLayout;
  auto *picture = new QLabel;
  picture->setAlignment(Qt::AlignTop);
  picture->setFixedWidth(28);
  picture->setPixmap(LightPicture());
  auto *label = new QLabel(text);
  label->setWordWrap(true);
  row->addWidget(picture);
  row->addWidget(label, 1);
  layout->insertLayout(index, row);
  return picture;
}

}  // namespace DialogFields
