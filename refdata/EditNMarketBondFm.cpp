/*
 * Edits one treasury bond held in m_bond. The constructor builds the fields and lets ShowBond fill
 * them; ShowBond also serves as the ShowItem hook of the base editor, so the same window can go on
 * to another bond. SaveItem runs its checks before it changes the object, then copies the fields,
 * saves, and restores the old values if the save fails. Rates are percentages on screen and
 * fractions in the object, so ShowBond and SaveItem must convert in opposite directions.
 */
#include "EditNMarketBondFm.h"

#include "BusinessUT.h"
#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "NumberText.h"
#include "Refusal.h"
#include "TransObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

// Clears the date first, so no value from the caller survives a failure. A true result does not
// prove that there is a date: two empty fields also give true, with the date left invalid.
bool TEditNMarketBondFm::CouponDay(const QString &month, const QString &day, QDate &date)
{
  const QString m = month.trimmed(), d = day.trimmed();
  date = QDate();
  if (m.isEmpty() && d.isEmpty())
    return true;
  bool okM = false, okD = false;
  int mm = m.toInt(&okM), dd = d.toInt(&okD);
  // A half-filled pair ends here, because an empty string does not convert to a number: month 6
  // with no day is refused.
  if (!okM || !okD)
    return false;
  // 2003 is not a leap year, so 29 February would make an invalid date; the day has to be moved
  // before the date is built.
  if (mm == 2 && dd == 29)
    dd = 28;
  date = QDate(2003, mm, dd);
  // Day and month are checked against the calendar here: 4 and 31 give an invalid date and false.
  return date.isValid();
}

TEditNMarketBondFm::TEditNMarketBondFm(int id, QWidget *parent)
  : TSaveNewEditorFm(parent)
{
  edName = DialogFields::TextEdit(pnlDlgClient, "edName", 50);
  cbCurrency = DialogFields::KeyDropDown(pnlDlgClient, "cbCurrency");
  cbCurrency->setReadOnly(true);
  LoadCurrencyDropDown(cbCurrency->Items());
  auto picker = [this](const char *name) {
    auto *p = new TKVDatetimePicker(pnlDlgClient);
    p->setObjectName(QLatin1String(name));
    return p;
  };
  dtPubDate = picker("dtPubDate");
  dtEndDate = picker("dtEndDate");
  edRate = DialogFields::AmountEdit(pnlDlgClient, "edRate", QStringLiteral("0.00;(0.00)"));
  edRate->setMaxLength(8);
  edMonth1 = DialogFields::TextEdit(pnlDlgClient, "edMonth1", 2);
  edDay1 = DialogFields::TextEdit(pnlDlgClient, "edDay1", 2);
  edMonth2 = DialogFields::TextEdit(pnlDlgClient, "edMonth2", 2);
  edDay2 = DialogFields::TextEdit(pnlDlgClient, "edDay2", 2);
  cbPayType = new QComboBox(pnlDlgClient);
  cbPayType->setObjectName(QStringLiteral("cbPayType"));
  // The position in this list is stored as PayType, 0 for the first entry and 1 for the second, so
  // reordering the entries would change the meaning of saved bonds.
  cbPayType->addItems({QStringLiteral("付息式"), QStringLiteral("折扣式")});
  edParValue = DialogFields::TextEdit(pnlDlgClient, "edParValue", 20);
  edParValue->setReadOnly(true);
  edParValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edParValue->setToolTip(QStringLiteral("目前只提供面值100的债券。"));
  cbTaxFree = new QCheckBox(QStringLiteral("免税"), pnlDlgClient);

  auto dayRow = [this](QLineEdit *month, QLineEdit *day) {
    month->setFixedWidth(36);
    day->setFixedWidth(36);
    auto *row = new QHBoxLayout;
    row->addWidget(month);
    row->addWidget(new QLabel(QStringLiteral("月"), pnlDlgClient));
    row->addWidget(day);
    row->addWidget(new QLabel(QStringLiteral("日"), pnlDlgClient));
    row->addStretch(1);
    return row;
  };
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("名称"), edName);
  form->addRow(QStringLiteral("币种"), cbCurrency);
  auto *info = new QGroupBox(QStringLiteral(" 信息 "), pnlDlgClient);
  auto *infoForm = new QFormLayout(info);
  infoForm->addRow(QStringLiteral("发行日期"), dtPubDate);
  infoForm->addRow(QStringLiteral("到期日期"), dtEndDate);
  infoForm->addRow(QStringLiteral("年利率(%)"), edRate);
  infoForm->addRow(QStringLiteral("付息日期1"), dayRow(edMonth1, edDay1));
  infoForm->addRow(QStringLiteral("付息日期2"), dayRow(edMonth2, edDay2));
  infoForm->addRow(QStringLiteral("付息类型"), cbPayType);
  infoForm->addRow(QStringLiteral("面值"), edParValue);
  infoForm->addRow(QString(), cbTaxFree);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 15, 15, 15);
  layout->addLayout(form);
  layout->addWidget(info);
  layout->addLayout(EditorButtons());
  ClientLayout()->addLayout(layout);
  setMinimumWidth(380);

  // Comes last because ShowBond writes into the fields created above.
  ShowBond(id);
}

TEditNMarketBondFm::~TEditNMarketBondFm() = default;

void TEditNMarketBondFm::ShowBond(int id)
{
  // A new object on each call keeps the ID and values of the bond shown before out of the next
  // one.
  m_bond = std::make_unique<TNMarketBondObject>();
  // A positive id that cannot be loaded falls through to adding a new bond.
  const bool editing = id > 0 && m_bond->Load(id);
  setWindowTitle((editing ? QStringLiteral("修改") : QStringLiteral("添加")) + QStringLiteral("国债"));
  auto showDay = [](const QDate &date, QLineEdit *month, QLineEdit *day) {
    // An invalid date stands for no coupon day, and nothing is written to the fields then.
    if (date.isValid()) {
      month->setText(QString::number(date.month()));
      day->setText(QString::number(date.day()));
    }
  };
  if (editing) {
    TNMarketBondObject &b = *m_bond;
    edName->setText(b.DebtName);
    cbCurrency->SetKey(b.CurrType);
    cbCurrency->setEnabled(!b.IsInUse());
    dtPubDate->setDate(b.PubDate);
    dtEndDate->setDate(b.EndDate);
    // The stored fraction is shown as a percentage: 0.0325 appears as 3.25.
    edRate->setText(QString::number(b.Rate * 100, 'f', 2));
    showDay(b.PayDate1, edMonth1, edDay1);
    showDay(b.PayDate2, edMonth2, edDay2);
    // Any stored value other than 1 is shown as the first entry.
    cbPayType->setCurrentIndex(b.PayType == 1 ? 1 : 0);
    edParValue->setText(b.ParValue.Format(2));
    cbTaxFree->setChecked(b.TaxFlag);
  } else {
    m_bond->Clear();
    edName->clear();
    for (QLineEdit *e : {edMonth1, edDay1, edMonth2, edDay2})
      e->clear();
    cbPayType->setCurrentIndex(0);
    cbTaxFree->setChecked(false);
    cbCurrency->SetKey(BookBaseCurrency());
    // An earlier call may have locked the field for a bond in use, so a new bond has to unlock it.
    cbCurrency->setEnabled(true);
    dtPubDate->setDate(Clock::Today());
    dtEndDate->setDate(Clock::Today());
    edRate->SetValue(0);
    edParValue->setText(QStringLiteral("100.00"));
  }
}

QWidget *TEditNMarketBondFm::FirstField() const { return edName; }

bool TEditNMarketBondFm::SaveItem()
{
  TNMarketBondObject &b = *m_bond;
  const QString name = edName->text().trimmed();
  if (name.isEmpty())
    return Refuse(QStringLiteral("请输入债券名称！"), edName);
  if (b.NameExists(name))
    return Refuse(QStringLiteral("已有相同名称的债券存在，请重新输入债券名称！"), edName);
  if (cbCurrency->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种！"), cbCurrency);
  // Both dates must be valid before they are compared below.
  for (TKVDatetimePicker *field : {dtPubDate, dtEndDate})
    if (!field->HasValidDate())
      return Refuse(QStringLiteral("请输入有效日期！"), field);
  // Equal dates are refused too. A new bond starts with today in both fields, so it cannot be
  // saved until at least one of them is changed.
  if (dtEndDate->date() <= dtPubDate->date())
    return Refuse(QStringLiteral("到期日期必须晚于发行日期！"), dtEndDate);
  // Each stays invalid when its two fields are empty, and is stored that way.
  QDate pay1, pay2;
  if (!CouponDay(edMonth1->text(), edDay1->text(), pay1))
    return Refuse(QStringLiteral("请输入有效的付息日期（月和日）！"), edMonth1);
  if (!CouponDay(edMonth2->text(), edDay2->text(), pay2))
    return Refuse(QStringLiteral("请输入有效的付息日期（月和日）！"), edMonth2);
  // Copies for undoing the assignments below if Save fails. The std::tie there restores by
  // position, so a field added to one list must be added to the other at the same place.
  const auto before = std::make_tuple(b.DebtName, b.CurrType, b.PubDate, b.EndDate, b.Rate, b.PayType, b.PayDate1,
                                      b.PayDate2, b.ParValue, b.TaxFlag, b.ID);
  b.DebtName = name;
  b.CurrType = cbCurrency->Key();
  b.PubDate = dtPubDate->date();
  b.EndDate = dtEndDate->date();
  // Turns the percentage back into a fraction, 3.25 into 0.0325; text that yields no number counts
  // as 0.
  b.Rate = NumberText::ValueOr(edRate->text(), 0) / 100;
  b.PayType = cbPayType->currentIndex();
  b.PayDate1 = pay1;
  b.PayDate2 = pay2;
  Money par;
  // Commas are removed before parsing, and text that still does not parse gives a face value of
  // 100.
  b.ParValue = Money::TryParse(edParValue->text().remove(u','), par) ? par : Money::FromInt(100);
  b.TaxFlag = cbTaxFree->isChecked();
  // Emptied just before the save, so that a reason found afterwards belongs to this save and not
  // to an earlier one.
  Refusal::Clear();
  if (!b.Save()) {
    std::tie(b.DebtName, b.CurrType, b.PubDate, b.EndDate, b.Rate, b.PayType, b.PayDate1, b.PayDate2, b.ParValue,
             b.TaxFlag, b.ID) = before;
    const QString why = Refusal::Last();
    // With a reason the message is attached to the rate field; without one, the general text goes
    // to the name field.
    return Refuse(why.isEmpty() ? QStringLiteral("国债没有保存：账本拒绝了这次修改。") : why,
                  why.isEmpty() ? static_cast<QWidget *>(edName) : static_cast<QWidget *>(edRate));
  }
  SavedID = b.ID;
  return true;
}

int ExecuteNMarketBondDlg(int id)
{
  TEditNMarketBondFm dlg(id);
  return dlg.ExecuteForId();
}
