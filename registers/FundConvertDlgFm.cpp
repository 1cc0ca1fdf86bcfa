/*
 * Lets the user turn units of one fund into units of another within one fund account. Init fills
 * the lists and zeroes the fields; from then on, picking an account refills the lists that depend
 * on it, picking the held fund puts its units into edQuantity, and leaving a number field
 * recomputes the units in or the fee. Two flags remember edits, so that merely passing through a
 * field changes nothing. Values gathers the fields into one TFundSwitch, from which the proposal,
 * the fee and the save all work. OK settles pending edits, then validates, then saves.
 */
#include "FundConvertDlgFm.h"

#include "AcctObjBalance.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "FundSwitch.h"
#include "Refusal.h"
#include "StdAcct.h"
#include "sdUtils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// An account kind is a bit position in the masks LoadAcctDropDown takes: kind 10 becomes 1 << 10 =
// 1024.
constexpr int SwitchAcctKind = 10;
// The accounts that pay for or receive the money of a fund trade.
constexpr quint16 SwitchCashKinds = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 12);
constexpr int SwitchNoLinkedCash = 1;

// The currency of an account from the dictionary; -1 when it cannot be read.
int SwitchCurrencyOf(int acct)
{
  if (acct <= 0)
    return -1;
  const std::unique_ptr<TStdAcct> a = TStdAcct::CreateByID(acct);
  return a ? a->CurrType : -1;
}

// Rounds a field's figure to the decimals it is kept with, so that the checks and the save see the
// same number: 10.126 units with 2 decimals count as 10.13.
double SwitchValueOf(const TKVCalcuEdit *edit, int decimals) { return Money::FromDouble(edit->Value()).Rounded(decimals).ToDouble(); }
}  // namespace

// Builds, lays out and connects the fields. The lists stay empty until Init has run.
TFundConvertDlgFm::TFundConvertDlgFm(QWidget *parent) : TDialogForm(parent)
{
  using namespace DialogFields;
  setWindowTitle(QStringLiteral("基金转换"));
  QWidget *panel = pnlDlgClient;
  edTransDate = new TKVDatetimePicker(panel);
  edTransDate->setObjectName(QStringLiteral("edTransDate"));
  selAcct = KeyDropDown(panel, "selAcct");
  selFundAcct = KeyDropDown(panel, "selFundAcct");
  selFundAcct->AllowNone = true;
  SelBondCode = KeyDropDown(panel, "SelBondCode");
  edPrice = AmountEdit(panel, "edPrice", QStringLiteral("0.0000"));
  edQuantity = AmountEdit(panel, "edQuantity");
  SelNewBondCode = KeyDropDown(panel, "SelNewBondCode");
  LbFee = new QLabel(QStringLiteral("0.00"), panel);
  LbFee->setObjectName(QStringLiteral("LbFee"));
  LbFee->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edNewPrice = AmountEdit(panel, "edNewPrice", QStringLiteral("0.0000"));
  edNewQuantity = AmountEdit(panel, "edNewQuantity");
  selPerson = KeyDropDown(panel, "selPerson");
  selPerson->AllowNone = true;
  edDescription = TextEdit(panel, "edDescription", 50);
  for (TKVCalcuEdit *e : {edPrice, edQuantity, edNewPrice, edNewQuantity})
    e->setMaxLength(12);

  auto *grid = new QGridLayout;
  grid->setContentsMargins(15, 15, 15, 5);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  // Puts a caption at col and its field at col + 1, so the two pairs of a row start at columns 0
  // and 2. A span of 3 carries a field over columns 1 to 3.
  const auto put = [&](int row, int col, const char *caption, QWidget *field, int span = 1) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, col);
    grid->addWidget(field, row, col + 1, 1, span);
  };
  put(0, 0, "日期", edTransDate);
  put(1, 0, "基金账户", selAcct);
  put(1, 2, "资金账户", selFundAcct);
  put(2, 0, "原有基金", SelBondCode, 3);
  put(3, 0, "单位净值", edPrice);
  put(3, 2, "转出份数", edQuantity);
  put(4, 0, "转为基金", SelNewBondCode, 3);
  put(5, 0, "手续费", LbFee);
  put(6, 0, "单位净值", edNewPrice);
  put(6, 2, "转入份数", edNewQuantity);
  put(7, 0, "人员", selPerson);
  put(8, 0, "说明", edDescription, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  ClientLayout()->addLayout(grid);

  btnOK = Button(QStringLiteral("确定"), "btnOK", panel);
  btnCancel = Button(QStringLiteral("取消"), "btnCancel", panel);
  SetButtonKind(btnOK, TDlgButton::Ok);
  SetButtonKind(btnCancel, TDlgButton::Cancel);
  auto *buttons = new QHBoxLayout;
  buttons->setContentsMargins(15, 5, 15, 15);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  ClientLayout()->addLayout(buttons);
  setMinimumWidth(560);

  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (btnOKClick())
      done(QDialog::Accepted);
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  selAcct->OnCloseUp = [this] { selAcctCloseUp(); };
  SelBondCode->OnCloseUp = [this] { SelBondCodeCloseUp(); };
  // Qt sends textEdited for the user's typing but not for setText, so code that fills one of these
  // fields sets the flag itself, as SelBondCodeCloseUp does.
  for (TKVCalcuEdit *e : {edPrice, edQuantity, edNewPrice})
    connect(e, &QLineEdit::textEdited, this, [this] { m_numbersChanged = true; });
  connect(edNewQuantity, &QLineEdit::textEdited, this, [this] { m_unitsInChanged = true; });
  // editingFinished also comes when a field is left unchanged; the handlers look at their flag
  // first and then do nothing.
  for (TKVCalcuEdit *e : {edPrice, edQuantity, edNewPrice})
    connect(e, &QLineEdit::editingFinished, this, [this] { edPriceExit(); });
  connect(edNewQuantity, &QLineEdit::editingFinished, this, [this] { edNewQuantityExit(); });
}

bool TFundConvertDlgFm::ShowFundConvertDlg(int fundAcct)
{
  TFundConvertDlgFm dialog;
  dialog.Init(fundAcct);
  return dialog.exec() == QDialog::Accepted;
}

void TFundConvertDlgFm::Init(int fundAcct)
{
  LoadPersonDropDown(0, selPerson->Items());
  selPerson->InsertNoneEntry();
  LoadAcctDropDown(quint16(1 << SwitchAcctKind), selAcct->Items(), 3);
  edTransDate->setDate(Clock::Today());
  edDescription->clear();
  selAcct->SetKey(fundAcct);
  selPerson->SetKey(0);
  for (TKVCalcuEdit *e : {edPrice, edQuantity, edNewPrice, edNewQuantity})
    e->SetValue(0);
  LbFee->setText(QStringLiteral("0.00"));
  // Reads the key set above to fill the fund and cash lists, so it must come after SetKey.
  selAcctCloseUp();
  m_numbersChanged = m_unitsInChanged = false;
}

// Refills what depends on the fund account: the funds it holds, the funds in its currency and the
// cash accounts in that currency. Both fund choices are cleared; the number fields are not
// touched.
void TFundConvertDlgFm::selAcctCloseUp()
{
  const int acct = selAcct->Key();
  const int currency = SwitchCurrencyOf(acct);
  LoadHeldFundDropDown(currency, 0, SelBondCode->Items(), acct);
  LoadFundDropDown(currency, SelNewBondCode->Items());
  // Read before the list is refilled and set again afterwards, so a change of fund account does
  // not by itself drop the chosen cash account.
  const int cash = selFundAcct->Key();
  LoadAcctDropDown(SwitchCashKinds, selFundAcct->Items(), SwitchNoLinkedCash, {currency});
  selFundAcct->InsertNoneEntry();
  selFundAcct->SetKey(cash);
  SelBondCode->SetKey(0);
  SelNewBondCode->SetKey(0);
}

void TFundConvertDlgFm::SelBondCodeCloseUp()
{
  // Stays zero when there is no balance cache or the account has no item for this fund.
  Money held;
  if (TAcctObjBalance *cache = AcctObjBalance())
    if (const TAcctObjBalanceItem *item = cache->FindItem(selAcct->Key(), SelBondCode->Key()))
      held = item->LastSum;
  edQuantity->SetValue(selAcct->Key() > 0 && SelBondCode->Key() > 0 ? held.ToDouble() : 0);
  // The units out were filled by code, so the flag is raised here; without it edPriceExit would
  // return at once and leave the units in as they were for the former fund.
  m_numbersChanged = true;
  edPriceExit();
}

// Net values are taken with 4 decimals and units with 2. A missing person or cash account becomes
// 0; the other keys pass unchanged, and Validate refuses those of 0 or below.
TFundSwitch TFundConvertDlgFm::Values() const
{
  TFundSwitch s;
  s.Date = edTransDate->date();
  s.Description = edDescription->text();
  s.PersonID = qMax(0, selPerson->Key());
  s.FundAcct = selAcct->Key();
  s.CashAcct = qMax(0, selFundAcct->Key());
  s.FromFund = SelBondCode->Key();
  s.FromNav = SwitchValueOf(edPrice, 4);
  s.UnitsOut = Money::FromDouble(SwitchValueOf(edQuantity, 2));
  s.ToFund = SelNewBondCode->Key();
  s.ToNav = SwitchValueOf(edNewPrice, 4);
  s.UnitsIn = Money::FromDouble(SwitchValueOf(edNewQuantity, 2));
  return s;
}

void TFundConvertDlgFm::edPriceExit()
{
  if (!m_numbersChanged)
    return;
  // Cleared at once, so that leaving the field again does not overwrite units in typed by hand
  // meanwhile.
  m_numbersChanged = false;
  const Money units = Values().ProposedUnitsIn();
  // A negative result is no proposal and leaves the units in alone. The fee goes back to 0.00
  // either way.
  if (units >= Money())
    edNewQuantity->SetValue(units.ToDouble());
  LbFee->setText(QStringLiteral("0.00"));
}

void TFundConvertDlgFm::edNewQuantityExit()
{
  if (!m_unitsInChanged)
    return;
  m_unitsInChanged = false;
  LbFee->setText(QString::number(Values().Fee().ToDouble(), 'f', 2));
}

// Checks the fields from top to bottom and stops at the first refusal.
bool TFundConvertDlgFm::Validate()
{
  const QDate date = edTransDate->date();
  if (!date.isValid() || !IsValidDate(date))
    return Refuse(QStringLiteral("请输入正确的日期格式"), edTransDate);
  if (selAcct->Key() <= 0)
    return Refuse(QStringLiteral("请选择一个基金账户"), selAcct);
  // The cash account is optional. Currencies are compared only when both can be read, as
  // SwitchCurrencyOf answers -1 otherwise.
  if (selFundAcct->Key() > 0) {
    const int a = SwitchCurrencyOf(selAcct->Key()), b = SwitchCurrencyOf(selFundAcct->Key());
    if (a > 0 && b > 0 && a != b)
      return Refuse(QStringLiteral("账户的币种不一样，不能保存"), selFundAcct);
  }
  const auto number = [this](TKVCalcuEdit *edit, int decimals, const char *empty, const char *refused) {
    Money amount;
    if (edit->text().trimmed().isEmpty())
      return Refuse(QString::fromUtf8(empty), edit);
    if (!DialogFields::ReadAmount(*edit, amount))
      return Refuse(Refusal::AmountTooLarge(), edit);
    // Tested after rounding: 0.004 units become 0.00 and are refused, although the typed figure is
    // above zero.
    if (SwitchValueOf(edit, decimals) <= 0)
      return Refuse(QString::fromUtf8(refused), edit);
    return true;
  };
  if (SelBondCode->Key() <= 0)
    return Refuse(QStringLiteral("请选择一种基金"), SelBondCode);
  if (!number(edPrice, 4, "请输入单位净值", "单位净值不能为零和负数")
      || !number(edQuantity, 2, "请输入持有数量", "持有数量不能为零和负数"))
    return false;
  if (SelNewBondCode->Key() <= 0)
    return Refuse(QStringLiteral("请选择一种基金"), SelNewBondCode);
  if (SelNewBondCode->Key() == SelBondCode->Key())
    return Refuse(QStringLiteral("原有基金和转为基金不能相同"), SelNewBondCode);
  if (!number(edNewPrice, 4, "请输入单位净值", "单位净值不能为零和负数")
      || !number(edNewQuantity, 2, "请输入转入份数", "转入份数不能为零和负数"))
    return false;
  // Comes last because the fee is worked out from all the figures checked above.
  if (Values().Fee() < Money())
    return Refuse(QStringLiteral("输入的转入份额过大，原基金转出份额不足，不能成交。请检查输入"), edNewQuantity);
  return true;
}

bool TFundConvertDlgFm::btnOKClick()
{
  // Figures typed but not yet left are taken as if left.
  edPriceExit();
  // Runs second, since the fee must follow the units in that edPriceExit may just have replaced.
  edNewQuantityExit();
  if (!Validate())
    return false;
  // Emptied before the save, so that a reason read below belongs to this attempt.
  Refusal::Clear();
  if (!SaveFundSwitch(Values(), SaleID, BuyID)) {
    const QString why = Refusal::Last();
    return Refuse(QStringLiteral("基金转换没有保存，账本未作任何改动") + (why.isEmpty() ? QStringLiteral("。") : u'：' + why));
  }
  return true;
}
