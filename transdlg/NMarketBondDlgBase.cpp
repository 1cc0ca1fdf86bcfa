#include "NMarketBondDlgBase.h"

#include "BondHoldings.h"
#include "Calculator.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "StockTrans.h"

#include <QEvent>
#include <cmath>

namespace TransDlg {

using namespace DialogFields;

void ReloadBondList(TKVDropDownList &list, int acct, bool held, int kept, bool addNew)
{
  const int chosen = list.Key();
  // Without an account there is no currency, so no bond to offer.
  if (acct <= 0) {
    ClearDropDown(list.Items());
  } else {
    const int currency = TTransDlgFm::AcctCurrency(acct, true);
    if (held)
      LoadHeldBondDropDown(currency, kept, list.Items(), acct);
    else
      LoadBondDropDown(currency, list.Items());
  }
  list.OnAddNew = addNew && acct > 0 ? AddNewOfKind(QStringLiteral("NMarketBond"), list.Items()) : TAddNewNotifyEvent();
  list.SetKey(chosen);
}

void TNMarketBondDlgBase::ReloadCodeList()
{
  ReloadBondList(*selCode, selInvestAcct->Key(), TransType() != TTT_NMarketBondIn, KeptSecurity(),
                 TransType() == TTT_NMarketBondIn);
  selCode->SetKey(ModelSecurity());
}

void TNMarketBondTradeDlgBase::ReloadCodeList()
{
  const bool buy = TransType() == TTT_NMarketBondBuy;
  ReloadBondList(*selCode, selInvestAcct->Key(), !buy, KeptSecurity(), buy);
  selCode->SetKey(ModelSecurity());
}

TNMarketBondTradeDlgBase::TNMarketBondTradeDlgBase(int transType, TCodeList codeList, int fields, QWidget *parent)
  : TStockTradeDlgBase(transType, codeList, codeList == TCodeList::Market, parent, 2)
{
  const auto changed = [this] {
    m_priceDirty = true;
    edPriceChange();
  };
  if (fields & Interest) {
    edInterest = AmountEdit(RzPanel1, "edInterest");
    edInterest->setMaxLength(12);
    OnValueChange(edInterest, 2, changed);
    connect(edInterest, &QLineEdit::editingFinished, this, [this] { edPriceExit(); });
  }
  if (fields & Fee) {
    edFee = AmountEdit(RzPanel1, "edFee");
    edFee->setMaxLength(12);
    edFee->installEventFilter(this);
    OnValueChange(edFee, 2, [this] { edPriceChange(); });
    connect(edFee, &QLineEdit::editingFinished, this, [this] { edFeeExit(); });
  }
}

bool TNMarketBondTradeDlgBase::IsSale() const { return TransType() == TTT_NMarketBondSell; }

void TNMarketBondTradeDlgBase::AddBondRows(const QString &priceCaption)
{
  AddAccountRows();
  AddInputRow(priceCaption, edPrice);
  if (edInterest)
    AddInputRow(QStringLiteral("应计利息"), edInterest);
  AddInputRow(QStringLiteral("总面值"), edQuantity);
  if (edFee)
    AddInputRow(QStringLiteral("总费用"), edFee);
  AddAmountRow(QStringLiteral("金额"));
  AddPersonRow();
  AddDescriptionRow();
}

bool TNMarketBondTradeDlgBase::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == edFee && event->type() == QEvent::FocusIn)
    edFeeEnter();
  return TStockTradeDlgBase::eventFilter(watched, event);
}

void TNMarketBondTradeDlgBase::edFeeEnter() { FeeOnEnter = qint64(std::llround(edFee->Value() * 10000)); }

void TNMarketBondTradeDlgBase::edFeeExit()
{
  if (MoveAmountByFee(*edFee, FeeOnEnter, IsSale()))
    edFeeEnter();
}

bool TNMarketBondTradeDlgBase::RecalcAmounts()
{
  const double interest = edInterest ? AmountOf(*edInterest).ToDouble() : 0;
  const double fee = edFee ? AmountOf(*edFee).ToDouble() : 0;
  double amount = 0;
  if (!BondTradeAmount(TransType(), QuantityOf().ToDouble(), PriceOf(), interest, fee, amount))
    return false;
  // A sale shows what is left after the fee whatever its sign; the check refuses it.
  if (amount >= 0 || IsSale())
    edCashSum->SetValue(Money::FromDouble(amount).Rounded(2).ToDouble());
  return true;
}

void TNMarketBondTradeDlgBase::ShowAmounts(TStdTransaction &trans)
{
  if (edInterest)
    edInterest->SetValue(trans.Commission.ToDouble());
  if (edFee)
    edFee->SetValue(trans.TotalFee.ToDouble());
  TStockTradeDlgBase::ShowAmounts(trans);
}

void TNMarketBondTradeDlgBase::ClearAmounts()
{
  for (TKVCalcuEdit *e : {edInterest, edFee})
    if (e)
      e->SetValue(0);
  TStockTradeDlgBase::ClearAmounts();
}

bool TNMarketBondTradeDlgBase::CheckPositive(TKVCalcuEdit *edit, const char *empty, const char *refused, bool zeroAllowed)
{
  if (edit->text().trimmed().isEmpty())
    return Refuse(QString::fromUtf8(empty), edit);
  Money value;
  if (!CheckAmount(edit, value))
    return false;
  if (value < Money() || (!zeroAllowed && value.IsZero()))
    return Refuse(QString::fromUtf8(refused), edit);
  return true;
}

bool TNMarketBondTradeDlgBase::ValidateAmounts()
{
  // The messages say "全价" while the trades label the field "净价"; they stand as the
  // users know them.
  if (edPrice->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("请输入全价"), edPrice);
  if (PriceOf() <= 0)
    return Refuse(QStringLiteral("全价不能为零和负数"), edPrice);
  if (edInterest && !CheckPositive(edInterest, "请输入应计利息", "应计利息不能为负数", true))
    return false;
  if (edQuantity->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("请输入总面值"), edQuantity);
  if (QuantityOf() <= Money())
    return Refuse(QStringLiteral("总面值不能为零和负数"), edQuantity);
  if (!AmountsCurrent())
    return false;
  const bool trade = TransType() == TTT_NMarketBondBuy || IsSale();
  if (!CheckPositive(edCashSum, "请输入金额", trade ? "金额不能为零和负数" : "金额不能为负数", !trade))
    return false;
  if (edFee) {
    if (edFee->text().trimmed().isEmpty())
      return Refuse(QStringLiteral("请输入总费用"), edFee);
    // A sale may carry a negative fee (a rebate).
    if (!IsSale() && !CheckPositive(edFee, "请输入总费用", "总费用不能为负数", true))
      return false;
  }
  return true;
}

void TNMarketBondTradeDlgBase::FillAmounts(TStdTransaction &trans)
{
  TStockTradeDlgBase::FillAmounts(trans);
  trans.Commission = edInterest ? AmountOf(*edInterest) : Money();
  trans.TotalFee = edFee ? AmountOf(*edFee) : Money();
}

}  // namespace TransDlg
