/*
 * Adds commission and fee to the trade form for buying and selling. Leaving price or quantity, or
 * choosing another account, has RecalcAmounts refill amount, fee and commission together. A hand
 * edit takes another path: focus-in stores the old value, typing sets AmountsDirty, and leaving
 * the field moves the amount by the difference.
 */
#include "StockBuyDlgFm.h"

#include "BondCalc.h"
#include "Calculator.h"
#include "DialogFields.h"
#include "KeyDropDown.h"
#include "StockTrans.h"

#include <QEvent>
#include <cmath>

namespace TransDlg {

using namespace DialogFields;

namespace {
// Whole ten-thousandths keep the differences free of binary fractions: 5.25 becomes 52500.
qint64 TenThousandths(const TKVCalcuEdit &edit) { return qint64(std::llround(edit.Value() * 10000)); }
}  // namespace

TStockBuyDlgFm::TStockBuyDlgFm(int transType, TCodeList codeList, bool codeAddNew, QWidget *parent)
  : TStockTradeDlgBase(transType, codeList, codeAddNew, parent)
{
  setWindowTitle(transType == TTT_StockSell ? QStringLiteral("卖出证券") : QStringLiteral("买入证券"));
  edComm = AmountEdit(RzPanel1, "edComm");
  edFee = AmountEdit(RzPanel1, "edFee");
  edComm->setMaxLength(12);
  edFee->setMaxLength(12);
  DeclareStockTrade("价格/债券全价", "请输入成本金额", "成本金额不能为零和负数", TFieldRule::Positive);
  DeclareField({.Edit = edComm, .Caption = "佣金", .Empty = "请输入佣金", .Refused = "佣金不能为负数",
                .Rule = TFieldRule::NotNegative, .AsTyped = true, .Get = MoneyOf(&TStockTrans::Commission),
                .Set = MoneyInto(&TStockTrans::Commission)});
  DeclareField({.Edit = edFee, .Caption = "费用", .Empty = "请输入费用", .Refused = "费用不能为负数",
                .Rule = TFieldRule::NotNegative, .AsTyped = true, .Get = MoneyOf(&TStockTrans::TotalFee),
                .Set = MoneyInto(&TStockTrans::TotalFee)});
  AddAccountRows();
  AddFieldRows({edPrice, edQuantity, edComm, edFee, edCashSum});
  AddPersonRow();
  AddDescriptionRow();
  for (TKVCalcuEdit *e : {edComm, edFee}) {
    e->installEventFilter(this);
    // Typing a commission or fee sets AmountsDirty but not m_priceDirty, so by itself it does not
    // make DerivedCurrent recalculate over it.
    OnValueChange(e, 2, [this] { edPriceChange(); });
  }
  connect(edComm, &QLineEdit::editingFinished, this, [this] { edCommExit(); });
  connect(edFee, &QLineEdit::editingFinished, this, [this] { edFeeExit(); });
}

bool TStockBuyDlgFm::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::FocusIn) {
    if (watched == edComm)
      edCommEnter();
    else if (watched == edFee)
      edFeeEnter();
  }
  return TStockTradeDlgBase::eventFilter(watched, event);
}

void TStockBuyDlgFm::AccountChanged()
{
  ReloadAccountLists();
  // The fees depend on the account, so both flags are set to force a recalculation even with price
  // and quantity unchanged.
  AmountsDirty = true;
  m_priceDirty = true;
  edPriceExit();
}

bool TStockBuyDlgFm::RecalcAmounts()
{
  Money quantity = QuantityOf();
  const double price = PriceOf();
  const int acct = selInvestAcct->Key(), security = selCode->Key();
  // Incomplete input is no failure: the amounts stay as they are and edPriceExit clears its flags.
  if (acct <= 0 || security <= 0 || quantity <= Money() || price <= 0)
    return true;
  Money money, fee, commission;
  double rate = 0;
  try {
    TStockTrans::CalcTradeMoney(TransType(), quantity, price, security, FeeCalc(), acct, money, rate, fee, commission);
  } catch (...) {
    // The fields are filled after the calculation, so a failure leaves them untouched and the
    // flags set for another try.
    return false;
  }
  edCashSum->SetValue(money.ToDouble());
  edFee->SetValue(fee.ToDouble());
  edComm->SetValue(commission.ToDouble());
  return true;
}

void TStockBuyDlgFm::edCommEnter() { CommissionOnEnter = TenThousandths(*edComm); }
void TStockBuyDlgFm::edFeeEnter() { FeeOnEnter = TenThousandths(*edFee); }

qint64 TStockBuyDlgFm::AmountAfter(qint64 delta) const
{
  const qint64 amount = TenThousandths(*edCashSum);
  // A fee up by 3.00 turns 1000.00 into 1003.00 when buying and 997.00 when selling.
  return IsSale() ? amount - delta : amount + delta;
}

void TStockBuyDlgFm::edCommExit()
{
  if (!AmountsDirty || edComm->Value() < 0)
    return;
  // The commission is part of the whole fee, so raising it from 5.00 to 8.00 lifts a fee of 6.00
  // to 9.00.
  const qint64 delta = TenThousandths(*edComm) - CommissionOnEnter;
  const qint64 fee = TenThousandths(*edFee) + delta;
  const qint64 amount = AmountAfter(delta);
  if (fee < 0 || amount <= 0)
    return;
  edFee->SetValue(double(fee) / 10000);
  edCashSum->SetValue(double(amount) / 10000);
  // The new value becomes the base, because after Enter the user can type on without a new
  // focus-in.
  CommissionOnEnter = TenThousandths(*edComm);
  AmountsDirty = false;
}

void TStockBuyDlgFm::edFeeExit()
{
  if (!AmountsDirty || edFee->Value() < 0)
    return;
  const qint64 delta = TenThousandths(*edFee) - FeeOnEnter;
  const qint64 amount = AmountAfter(delta);
  if (amount <= 0)
    return;
  edCashSum->SetValue(double(amount) / 10000);
  FeeOnEnter = TenThousandths(*edFee);
  AmountsDirty = false;
}

}  // namespace TransDlg
