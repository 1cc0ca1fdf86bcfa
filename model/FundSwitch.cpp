/*
 * Works out the value, the proposed units and the fee of a fund switch and books it as a sale and
 * a purchase. SwitchTrade builds both trades from the same TFundSwitch with the same money amount;
 * SaveFundSwitch then puts the fee on the purchase and saves the two in one transaction.
 */
#include "FundSwitch.h"

#include "DBAccess.h"
#include "StockTrans.h"

#include <memory>

Money TFundSwitch::Value() const { return Money::FromDouble(UnitsOut.ToDouble() * FromNav).Rounded(2); }

Money TFundSwitch::ProposedUnitsIn() const
{
  // Also keeps the division below from dividing by 0.
  if (ToNav <= 0)
    return Money();
  return Money::FromDouble(Value().ToDouble() / ToNav).Rounded(2);
}

// With a value of 1000.00 and 495 units in at 2.00, the units are worth 990.00 and the fee is
// 10.00, which FeePercent gives as 1.
Money TFundSwitch::Fee() const { return Value() - Money::FromDouble(UnitsIn.ToDouble() * ToNav).Rounded(2); }

double TFundSwitch::FeePercent() const
{
  const Money value = Value();
  if (value <= Money())
    return 0;
  return Money::FromDouble(Fee().ToDouble() / value.ToDouble() * 100).ToDouble();
}

namespace {
// One of the two trades of a switch, filled with what both share.
std::unique_ptr<TStdTransaction> SwitchTrade(const TFundSwitch &change, int type, int fund, double nav, Money units)
{
  auto trans = TStdTransaction::CreateByType(type);
  // trade only points into the object that trans owns, so trans is what must be returned.
  auto *trade = dynamic_cast<TStockTrans *>(trans.get());
  if (!trade)
    return nullptr;
  trade->ID = 0;
  trade->SetTransDate(change.Date);
  trade->Description = change.Description;
  trade->PersonID = change.PersonID;
  trade->SetAccount(change.FundAcct);
  trade->CashAcct = change.CashAcct;
  trade->SecurityID = fund;
  trade->Price = nav;
  trade->SetQuantity(units);
  trade->SetMoney(change.Value());
  return trans;
}
}  // namespace

bool SaveFundSwitch(const TFundSwitch &change, int &saleID, int &buyID)
{
  saleID = buyID = 0;
  auto sale = SwitchTrade(change, TTT_FundSell, change.FromFund, change.FromNav, change.UnitsOut);
  auto buy = SwitchTrade(change, TTT_FundBuy, change.ToFund, change.ToNav, change.UnitsIn);
  if (!sale || !buy)
    return false;
  buy->TotalFee = change.Fee();
  buy->Commission = Money::FromDouble(change.FeePercent());
  const bool saved = Guarded("SaveFundSwitch", [&] {
    TDbTransaction tx(sale->Query().Connection());
    return tx.Begun() && sale->Save() && buy->Save() && tx.Commit();
  });
  if (!saved)
    return false;
  // The ids are handed out after the commit; on failure both stay 0.
  saleID = sale->ID;
  buyID = buy->ID;
  return true;
}
