/*
 * Supplies the shared parts of a calculator dialog: filtered numeric edits, one option group, the
 * main buttons and a guarded way to run a computation. A derived dialog creates its edits and
 * options first and then calls FinishLayout, which sets them above the buttons made in the
 * constructor. A click on BtnCalc reaches the derived Calculate, which can read its input with
 * NumberOf and run the model through Compute.
 */
#include "CalcDialog.h"

#include "DialogFields.h"
#include "Refusal.h"
#include "sdUtils.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
const char AllowedKeysProperty[] = "kvAllowedKeys";
}

TCalcDialog::TCalcDialog(const QString &caption, QWidget *parent) : TDialogForm(parent)
{
  setWindowTitle(caption);
  BtnCalc = AddButton(QStringLiteral("计算"), "BtnCalc");
  BtnClose = DialogFields::Button(QStringLiteral("关闭"), "BtnClose", pnlDlgClient);
  BtnCalc->setDefault(true);
  connect(BtnCalc, &QPushButton::clicked, this, [this] { Calculate(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { reject(); });
}

int TCalcDialog::Option() const { return m_options ? m_options->checkedId() : 0; }

void TCalcDialog::SetOption(int option)
{
  // Clicks the button instead of checking it, because idClicked is emitted for clicks only and
  // OptionChanged depends on it. An index without a button changes nothing.
  if (QAbstractButton *b = m_options ? m_options->button(option) : nullptr)
    b->click();
}

QString TCalcDialog::UpToFourDecimals(double value)
{
  QString text = QString::number(value, 'f', 4);
  // The decimal point ends the stripping, so zeros of the whole part survive: 100 goes from
  // "100.0000" to "100." and then "100". A tiny negative such as -0.00001 ends as "-0", which is
  // returned as "0".
  while (text.endsWith(u'0'))
    text.chop(1);
  if (text.endsWith(u'.'))
    text.chop(1);
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QLineEdit *TCalcDialog::AddEdit(QFormLayout *form, const QString &label, const char *name, int maxLength,
                                const QString &extra)
{
  QLineEdit *edit = DialogFields::TextEdit(form->parentWidget(), name, maxLength);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->setProperty(AllowedKeysProperty, extra);
  edit->installEventFilter(this);
  form->addRow(label, edit);
  return edit;
}

bool TCalcDialog::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyPress) {
    const QVariant allowed = watched->property(AllowedKeysProperty);
    const QString typed = static_cast<QKeyEvent *>(event)->text();
    // Backspace and Enter carry no printable text and pass. Pasted text does not come through this
    // test, so NumberOf has to check the whole field again.
    if (allowed.isValid() && typed.size() == 1 && typed[0].isPrint() && !typed[0].isDigit() &&
        !allowed.toString().contains(typed[0]))
      return true;
  }
  return TDialogForm::eventFilter(watched, event);
}

QGroupBox *TCalcDialog::AddOptions(const QString &title, const QStringList &items, const char *name)
{
  auto *group = new QGroupBox(title, pnlDlgClient);
  group->setObjectName(QLatin1String(name));
  m_options = new QButtonGroup(group);
  auto *layout = new QHBoxLayout(group);
  for (int i = 0; i < items.size(); ++i) {
    auto *button = new QRadioButton(items[i], group);
    button->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
    m_options->addButton(button, i);
    layout->addWidget(button);
  }
  // items must hold at least one entry, as button 0 is used without a null check.
  m_options->button(0)->setChecked(true);
  connect(m_options, &QButtonGroup::idClicked, this, [this](int) { OptionChanged(); });
  RdoCalcOption = group;
  return group;
}

QPushButton *TCalcDialog::AddButton(const QString &caption, const char *name)
{
  QPushButton *button = DialogFields::Button(caption, name, pnlDlgClient);
  SetButtonKind(button, TDlgButton::None);
  return button;
}

void TCalcDialog::FinishLayout(QWidget *fields, QWidget *options, const QList<QPushButton *> &extra)
{
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton *b : extra)
    buttons->addWidget(b);
  buttons->addWidget(BtnCalc);
  buttons->addWidget(BtnClose);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 12, 15, 12);
  layout->addWidget(fields);
  if (options)
    layout->addWidget(options);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
}

void TCalcDialog::OnTyped(QLineEdit *edit, const std::function<void()> &fn)
{
  // setText does not emit textEdited, so a field filled by the program, as in SetComputed, does
  // not run fn.
  connect(edit, &QLineEdit::textEdited, edit, [fn] { fn(); });
}

void TCalcDialog::SetComputed(QLineEdit *edit, bool computed, const QString &text)
{
  edit->setReadOnly(computed);
  edit->setText(computed ? Computed() : text);
}

bool TCalcDialog::NumberOf(const QLineEdit *edit, double &value)
{
  const QString text = edit->text().trimmed();
  if (!IsFloatText(text))
    return false;
  value = text.toDouble();
  // A number too large for a double becomes infinity and is refused here, with value already
  // overwritten.
  return std::isfinite(value);
}

bool TCalcDialog::Compute(const std::function<void()> &fn)
{
  try {
    // A refusal thrown inside fn skips the rest of it, so fn should fill its fields only after the
    // model has answered.
    Refusal::Amounts([&] { fn(); });
    return true;
  } catch (const ERefusedValue &e) {
    return Refuse(e.Text());
  }
}
