/*
 * Supplies the bond lists and the amount arithmetic of the treasury-bond forms. Both base classes
 * refill their list through ReloadBondList, which takes market or held bonds according to the
 * transaction type, and then select the entry's bond. In the trade class, RecalcAmounts derives
 * the amount from price, interest, face value and fee, while leaving the fee field adjusts the
 * amount through MoveAmountByFee. A derived constructor calls AddBondRows once the base
 * constructor has created the optional fields.
 */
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
  // Read before the list is refilled, so that the choice can be restored at the end.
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
  // Without an account, or when addNew is false, an empty callback replaces the one an earlier
  // reload may have set.
  list.OnAddNew = addNew && acct > 0 ? AddNewOfKind(QStringLiteral("NMarketBond"), list.Items()) : TAddNewNotifyEvent();
  list.SetKey(chosen);
}

void TNMarketBondDlgBase::ReloadCodeList()
{
  ReloadBondList(*selCode, selInvestAcct->Key(), TransType() != TTT_NMarketBondIn, KeptSecurity(),
                 TransType() == TTT_NMarketBondIn);
  // The entry's bond takes precedence over the choice that ReloadBondList has just restored.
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
  // Interest is a figure per 100 like the price, so editing it follows the same path as a price
  // change.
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
    // QLineEdit has no signal for gaining focus, so eventFilter catches it to record the fee
    // before editing.
    edFee->installEventFilter(this);
    OnValueChange(edFee, 2, [this] { edPriceChange(); });
    connect(edFee, &QLineEdit::editingFinished, this, [this] { edFeeExit(); });
  }
}

bool TNMarketBondTradeDlgBase::IsSale() const { return TransType() == TTT_NMarketBondSell; }

void TNMarketBondTradeDlgBase::AddBondRows(const char *priceCaption)
{
  DeclarePrice(priceCaption, "请输入全价", "全价不能为零和负数");
  // The accrued interest is kept in the entry's Commission member.
  if (edInterest)
    DeclareField({.Edit = edInterest, .Caption = "应计利息", .Empty = "请输入应计利息", .Refused = "应计利息不能为负数",
                  .Rule = TFieldRule::NotNegative, .AsTyped = true, .Get = MoneyOf(&TStockTrans::Commission),
                  .Set = MoneyInto(&TStockTrans::Commission)});
  DeclareQuantity("总面值", "请输入总面值", "总面值不能为零和负数");
  const bool trade = TransType() == TTT_NMarketBondBuy || IsSale();
  DeclareCashSum("请输入金额", trade ? "金额不能为零和负数" : "金额不能为负数",
                 trade ? TFieldRule::Positive : TFieldRule::NotNegative);
  // A sale may carry a negative fee (a rebate).
  if (edFee)
    DeclareField({.Edit = edFee, .Caption = "总费用", .Empty = "请输入总费用", .Refused = "总费用不能为负数",
                  .Rule = IsSale() ? TFieldRule::Any : TFieldRule::NotNegative, .AsTyped = true,
                  .Get = MoneyOf(&TStockTrans::TotalFee), .Set = MoneyInto(&TStockTrans::TotalFee)});
  AddAccountRows();
  AddFieldRows({edPrice, edInterest, edQuantity, edFee, edCashSum});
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
  // After a successful move the current fee becomes the new starting point. Otherwise a second
  // editingFinished would apply the same difference again.
  if (MoveAmountByFee(*edFee, FeeOnEnter, IsSale()))
    edFeeEnter();
}

bool TNMarketBondTradeDlgBase::RecalcAmounts()
{
  // A form without the interest or fee field calculates with 0 for it.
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

void TNMarketBondTradeDlgBase::FillAmounts(TStdTransaction &trans)
{
  FillFields(trans);
  // A dialog without the interest or fee field stores none.
  if (!edInterest)
    trans.Commission = Money();
  if (!edFee)
    trans.TotalFee = Money();
}

}  // namespace TransDlg
