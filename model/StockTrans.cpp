/*
 * Turns buys, sales, bonus shares, income, reinvested dividends and plain unit movements of a
 * holding into stored transactions made of statement rows. The setters give quantity and money
 * their sign from the transaction type; SaveTrade then checks the values, lets BuildRows of the
 * concrete class add the rows and fills the summary from them. A save or delete reads where the
 * stored transaction was before the base class changes it, and afterwards has the costs of the
 * touched holdings recomputed. Loading goes the other way and takes the cash side back from the
 * rows or from the summary. CalcTradeMoney needs no trade object's fields and works out amounts
 * from price and quantity.
 */
#include "StockTrans.h"

#include "BalanceList.h"
#include "BondCalc.h"
#include "ErrProcess.h"
#include "Refusal.h"
#include "TradeValues.h"

#include <cmath>
#include <functional>

namespace {
const char kNoSecurity[] = "账户、证券信息不足";
constexpr int TradeCategory = 20;
constexpr int IncomeCategory = 24;

// Relies on the numeric order of the TTT_ constants: a type outside these two ends falls through
// the default branches of SetQuantity and SetMoney, which then leave their field unchanged.
bool IsTradeType(int t) { return t >= TTT_StockIn && t <= TTT_FundReInvest; }

const char kNegativeQuantity[] = "数量不能为负数";
const char kBadFee[] = "佣金和手续费不能为负数";

// How a type moves units: +1 in, -1 out, 0 none.
int UnitsDirection(int t)
{
  switch (t) {
  case TTT_StockBuy: case TTT_StockDivid: case TTT_StockQuota: case TTT_StockBuyNew: case TTT_NMarketBondBuy:
  case TTT_FundBuy: case TTT_FundReInvest:
    return 1;
  case TTT_StockSell: case TTT_StockBondMature: case TTT_NMarketBondSell: case TTT_NMarketBondMature:
  case TTT_NMarketBondCashAhead: case TTT_FundSell:
    return -1;
  // Plain movements such as TTT_StockIn and TTT_FundOut also end here, although SetQuantity does
  // sign them, so RefusalOfValues does not check the sign of their quantity. TStockIn::Save has
  // its own check.
  default:
    return 0;
  }
}

// Where a stored transaction's holding was: account, object and date (all 0 for a
// transaction not stored yet).
struct THoldingPoint {
  int Acct = 0;
  int Object = 0;
  QDate Date;
};

bool ReadStoredPoint(TStdTransaction &trans, THoldingPoint &point)
{
  // Emptied first, so that the point says "no holding" (Acct 0) whenever the callback does not
  // run.
  point = {};
  return trans.ReadStoredHeader(TStockTrans::SQL_StoredPoint, [&point](const TBaseQuery &q) {
    point = {q.FieldByName(QStringLiteral("AcctNo1")).AsInteger(), q.FieldByName(QStringLiteral("AssetID1")).AsInteger(),
             q.FieldByName(QStringLiteral("TDate")).AsDate()};
  });
}

// Recomputes the holdings a save touched: the one it names now from its point on, and
// the one it named before from where it was, so that a trade moved to another date or
// holding leaves no cost behind that counted it. Only the book's rows have costs.
bool RecalcTouched(TStdTransaction &trans, const THoldingPoint &before, const THoldingPoint &now)
{
  if (!trans.IsBookStore())
    return true;
  // Within one holding a single pass from the earlier of the two dates is enough. A trade moved
  // from 10 March to 3 March, or from 3 March to 10 March, is recomputed from 3 March both times.
  const bool sameHolding = before.Acct == now.Acct && before.Object == now.Object;
  QDate from = now.Date;
  if (sameHolding && before.Date.isValid() && before.Date < from)
    from = before.Date;
  if (now.Acct != 0 && !TBalanceList::RecalcCosts(now.Acct, trans.ID, now.Object, from))
    return false;
  // The second pass is needed only when the trade left another holding. It starts at the old date
  // there, and a transaction that was not stored before (Acct 0) has nothing to repair.
  return sameHolding || before.Acct == 0 || TBalanceList::RecalcCosts(before.Acct, trans.ID, before.Object, before.Date);
}

// Deletes a stored holding transaction and recomputes the holding it was in.
bool DeleteAndRecalc(TStdTransaction &trans, const char *where, const std::function<bool()> &baseDelete)
{
  if (trans.ID == 0)
    return false;
  return InOneWork(trans, where, [&] {
    THoldingPoint stored;
    // The point has to be read before baseDelete runs, because afterwards there is no stored
    // header left to tell which holding to recompute.
    if (!ReadStoredPoint(trans, stored) || !baseDelete())
      return false;
    return !trans.IsBookStore() || stored.Acct == 0
           || TBalanceList::RecalcCosts(stored.Acct, trans.ID, stored.Object, stored.Date);
  });
}
} // namespace

// ---- TStockTrans ------------------------------------------------------------------------

TStockTrans::TStockTrans(int store, int type) : TStdTransaction(store), m_type(type)
{
  // A derived override of Clear cannot be reached from a base constructor, so classes with fields
  // of their own call their own Clear again. m_type is already set at this point, which Clear
  // needs.
  TStockTrans::Clear();
}

void TStockTrans::Clear()
{
  TStdTransaction::Clear();
  // Inside this class the field Money hides the type of the same name, so the type has to be
  // written ::Money.
  Cost = Quantity = Money = ::Money();
  CashCurrency = SecurityID = SecuAcct = CashAcct = 0;
  Category.TransType = quint8(m_type);
}

void TStockTrans::SetAccount(int acct)
{
  SecuAcct = acct;
  int currency = 0;
  // When the currency cannot be read, CashCurrency keeps its earlier value while SecuAcct has
  // already changed.
  if (ReadAcctCurrency(acct, currency))
    CashCurrency = currency;
}

// Expects the unsigned number of units and depends on Category.TransType being set already. 100
// units become 100 for TTT_StockBuy, -100 for TTT_StockSell and 0 for TTT_StockInterest, whatever
// was passed.
void TStockTrans::SetQuantity(::Money a)
{
  switch (Category.TransType) {
  case TTT_StockIn: case TTT_StockBuy: case TTT_StockDivid: case TTT_StockQuota: case TTT_StockBuyNew:
  case TTT_NMarketBondIn: case TTT_NMarketBondBuy: case TTT_FundIn: case TTT_FundBuy: case TTT_FundReInvest:
    Quantity = a;
    break;
  case TTT_StockInterest: case TTT_NMarketInterest: case TTT_FundInterest: Quantity = ::Money(); break;
  default:
    if (IsTradeType(Category.TransType))
      Quantity = -a;
  }
}

// Takes the unsigned amount, seen from the cash side: 1500 is kept as -1500 for a buy and as 1500
// for a sale or interest. Movements and bonus shares have no money and get 0.
void TStockTrans::SetMoney(::Money a)
{
  switch (Category.TransType) {
  case TTT_StockBuy: case TTT_StockQuota: case TTT_StockBuyNew: case TTT_NMarketBondBuy: case TTT_FundBuy:
  case TTT_FundReInvest:
    Money = -a;
    break;
  case TTT_StockIn: case TTT_StockOut: case TTT_StockDivid: case TTT_NMarketBondIn: case TTT_NMarketBondOut:
  case TTT_FundIn: case TTT_FundOut:
    Money = ::Money();
    break;
  default:
    if (IsTradeType(Category.TransType))
      Money = a;
  }
}

// False means that the query failed. An account without a row in the result gives true with
// cashAcct 0, so callers have to test both.
bool TStockTrans::LinkedCash(int &cashAcct) const
{
  cashAcct = 0;
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_LinkedCash), {SecuAcct}))
    return false;
  if (!q.Eof())
    cashAcct = q.FieldByName(QStringLiteral("CAcct")).AsInteger();
  return true;
}

// An account chosen explicitly wins over the linked one. Without either, and also when the lookup
// fails, the money is booked on the securities account itself.
int TStockTrans::MoneyAcct() const
{
  if (CashAcct > 0)
    return CashAcct;
  int linked = 0;
  return LinkedCash(linked) && linked > 0 ? linked : SecuAcct;
}

void TStockTrans::CashFromSummary()
{
  CashAcct = AcctNo2;
  CashCurrency = AssetID2;
  Money = Sum2;
}

void TStockTrans::CashFromRows()
{
  CashAcct = AcctNo2;
  Money = Sum2;
  // The currency comes from the second row, and only if that row is on the cash account; otherwise
  // CashCurrency stays as it was. The BuildRows methods with a cash side therefore have to add the
  // cash row second.
  if (Statements.Count() >= 2 && Statements.Get(1).AcctID == CashAcct)
    CashCurrency = Statements.Get(1).TransObjectID;
}

bool TStockTrans::Load(int id)
{
  if (!TStdTransaction::Load(id))
    return false;
  SecuAcct = AcctNo1;
  SecurityID = AssetID1;
  Quantity = Sum1;
  const TStatement first = Statements.Count() > 0 ? Statements.Get(0) : TStatement();
  // The cost is taken only from a first row that belongs to the holding itself; with no rows or
  // another first row it is 0.
  Cost = first.AcctID == AcctNo1 && first.TransObjectID == AssetID1 ? first.Cost : ::Money();
  return true;
}

// Loads the transaction as seen from acctID, which takes the place of the second account with its
// own sum as Sum2. If it is also the first account, the asset is copied over and Sum1 becomes 0,
// so Quantity is 0 too. With acctID 0 the stored summary is left alone.
bool TStockTrans::LoadConverted(int id, int acctID)
{
  if (!TStdTransaction::Load(id))
    return false;
  const ::Money s = SumOfAcct(acctID);
  if (acctID != 0 && acctID != AcctNo2) {
    AcctNo2 = acctID;
    if (acctID == AcctNo1) {
      AssetID2 = AssetID1;
      Sum1 = ::Money();
    }
  }
  if (acctID != 0)
    Sum2 = s;
  SecuAcct = AcctNo1;
  SecurityID = AssetID1;
  Quantity = Sum1;
  const TStatement first = Statements.Count() > 0 ? Statements.Get(0) : TStatement();
  Cost = first.AcctID == AcctNo1 && first.TransObjectID == AssetID1 ? first.Cost : ::Money();
  return true;
}

QString TStockTrans::RefusalOfValues() const
{
  const int type = Category.TransType;
  const int direction = UnitsDirection(type);
  // Works on signed values: a sale of 100 units must arrive as -100. Types with direction 0 pass
  // with any quantity.
  if ((direction > 0 && Quantity <= ::Money()) || (direction < 0 && Quantity >= ::Money()))
    return QString::fromUtf8(TradeValues::BadQuantity);
  // Money paid is stored below 0, money received above 0 (SetMoney).
  if ((direction > 0 && Money > ::Money()) || (direction <= 0 && Money < ::Money()))
    return QString::fromUtf8(TradeValues::BadMoney);
  if (!TradeValues::PriceInRange(Price))
    return QString::fromUtf8(TradeValues::BadPrice);
  if (Commission < ::Money() || TotalFee < ::Money())
    return QString::fromUtf8(kBadFee);
  return {};
}

bool TStockTrans::SaveTrade()
{
  if (SecuAcct == 0 || SecurityID == 0)
    return Refuse(kNoSecurity);
  if (const QString why = RefusalOfValues(); !why.isEmpty())
    return Refusal::Refuse(why);
  return InOneWork(*this, "TStockTrans.Save", [this] {
    // Read before anything is written, since the save replaces the header that names the old
    // account, security and date.
    THoldingPoint before;
    if (!ReadStoredPoint(*this, before))
      return false;
    const int cash = MoneyAcct();
    // BuildRows only appends, so without this a loaded trade would be saved with its old rows as
    // well as the new ones.
    Statements.Clear();
    BuildRows(cash);
    // The second row decides the summary's second asset: the cash currency for a buy, the security
    // itself for bonus shares.
    const int asset2 = Statements.Count() >= 2 ? Statements.Get(1).TransObjectID : 0;
    SetSummary(SecuAcct, cash, SecurityID, asset2, Quantity, Money);
    return TStdTransaction::Save() && RecalcTouched(*this, before, {SecuAcct, SecurityID, TDate});
  });
}

bool TStockTrans::Delete()
{
  // An object of which only the ID is known is loaded before it is deleted. With ID 0 the call
  // goes on and DeleteAndRecalc returns false.
  if (ID != 0 && !Loaded && !Load(ID))
    return false;
  return DeleteAndRecalc(*this, "TStockTrans.Delete", [this] { return TStdTransaction::Delete(); });
}

void TStockTrans::CalcTradeMoney(int transType, ::Money &quantity, double price, int securityID, TBondCalc &calc,
                                 int account, ::Money &money, double &ratePercent, ::Money &fee,
                                 ::Money &commission)
{
  // With no security or no quantity the outputs keep their values. Only a fund purchase may come
  // in with quantity 0.
  if (securityID == 0 || (transType != TTT_FundBuy && quantity.IsZero()))
    return;
  // Quantity is unsigned here, unlike the field of that name. Bad values are reported by an
  // exception, not by a return value, so callers must be ready to catch it.
  if (quantity < ::Money())
    throw ERefusedValue(QString::fromUtf8(TradeValues::BadQuantity));
  Refusal::InRange(price, 0, TBondCalc::MaxPrice, QStringLiteral("单价"));
  switch (transType) {
  case TTT_StockBuy:
  case TTT_StockSell: {
    ::Money f, c;
    // The returned unit is the quantity the price refers to. With unit 100, 200 units at 101.5 are
    // 203 gross; a fee of 3 makes that 206 to pay on a buy and 200 to receive on a sale. The
    // commission is handed out but not added to money here.
    const int unit = calc.CalcFee(securityID, f, quantity, price, c, account);
    money = Refusal::Amounts([&] {
      const ::Money gross = ::Money::FromDouble(quantity.ToDouble() * price / unit);
      return transType == TTT_StockBuy ? gross + f : gross - f;
    });
    fee = f;
    commission = c;
    break;
  }
  case TTT_StockDivid: money = ::Money(); break;
  // No fee is worked out for these types, and the caller's fee and commission stay as they were.
  case TTT_StockQuota:
  case TTT_StockBuyNew:
    money = Refusal::Amounts([&] { return ::Money::FromDouble(price * quantity.ToDouble()); });
    break;
  case TTT_StockBondMature:
    // A bond is redeemed at its price per 100 of face value.
    money = Refusal::Amounts([&] { return ::Money::FromDouble(price * quantity.ToDouble() / 100); });
    break;
  case TTT_FundBuy:
  case TTT_FundSell:
  case TTT_FundReInvest: calc.CalcFundTrade(securityID, transType, price, money, quantity, ratePercent, fee); break;
  default: break;
  }
}

// ---- buys and sales ---------------------------------------------------------------------

bool TCashTrade::Load(int id)
{
  if (!TStockTrans::Load(id))
    return false;
  CashFromRows();
  return true;
}

bool TCashTrade::LoadConverted(int id, int acctID)
{
  if (!TStockTrans::LoadConverted(id, acctID))
    return false;
  // The summary is used here because the base method has put the chosen account and its sum there,
  // while CashFromRows would take the currency from the second row as loaded.
  CashFromSummary();
  return true;
}

TBuy::TBuy(int store, int type) : TCashTrade(store, type) {}

// Money is negative here. Buying 100 units for 1500 gives a holding row of 100 with cost 1500 and
// a cash row of -1500.
void TBuy::BuildRows(int cash)
{
  AddStatement(SecuAcct, TradeCategory, SecurityID, Quantity, -Money, Money);
  AddStatement(cash, TradeCategory, CashCurrency, Money);
}

TSell::TSell(int store, int type) : TCashTrade(store, type) {}

void TSell::BuildRows(int cash)
{
  // The cost is written as 0 because the recomputation after the save determines what the sold
  // units cost.
  AddStatement(SecuAcct, TradeCategory, SecurityID, Quantity, ::Money(), Money);
  AddStatement(cash, TradeCategory, CashCurrency, Money.Abs());
  // The two closing rows carry 0 and change no balance. They come after the cash row, which has to
  // stay second for loading.
  AddStatement(cash, 0, CashCurrency, ::Money());
  AddStatement(-1, 0, CashCurrency, ::Money());
}

// ---- bonus shares, dividends and interest ------------------------------------------------

TStockDivid::TStockDivid(int store) : TStockTrans(store, TTT_StockDivid) {}

// The new units cost nothing and are balanced by the same number on account -1. The holding's
// total cost therefore stays the same and is spread over more units.
void TStockDivid::BuildRows(int)
{
  AddStatement(SecuAcct, 0, SecurityID, Quantity, ::Money(), Money);
  AddStatement(-1, 0, SecurityID, -Quantity);
}

TStockInterest::TStockInterest(int store, int type) : TCashTrade(store, type) { TStockInterest::Clear(); }

void TStockInterest::Clear()
{
  TStockTrans::Clear();
  ReduceCost = false;
}

bool TStockInterest::Load(int id)
{
  if (!TCashTrade::Load(id))
    return false;
  const TStatement first = Statements.Count() > 0 ? Statements.Get(0) : TStatement();
  // ReduceCost is recognised by the cost on the holding row, so income of 0 saved with the option
  // on loads with it off.
  if (first.TransObjectID == SecurityID)
    ReduceCost = !first.Cost.IsZero();
  return true;
}

void TStockInterest::BuildRows(int cash)
{
  // Income of 50 lowers the holding's cost by 50 and is plain cash without the income category.
  // Without the option the cost row is 0, the 50 counts as income, and account -1 takes the
  // opposite -50.
  if (ReduceCost) {
    AddStatement(SecuAcct, IncomeCategory, SecurityID, ::Money(), -Money, Money);
    AddStatement(cash, 0, CashCurrency, Money);
    return;
  }
  AddStatement(SecuAcct, IncomeCategory, SecurityID, ::Money(), ::Money(), Money);
  AddStatement(cash, IncomeCategory, CashCurrency, Money);
  AddStatement(-1, IncomeCategory, CashCurrency, -Money);
}

// ---- reinvested fund dividends ---------------------------------------------------------------

TFundReInvest::TFundReInvest(int store) : TStockTrans(store, TTT_FundReInvest) { TFundReInvest::Clear(); }

void TFundReInvest::Clear()
{
  TStockTrans::Clear();
  NoCost = false;
}

bool TFundReInvest::Load(int id)
{
  if (!TStockTrans::Load(id))
    return false;
  const TStatement first = Statements.Count() > 0 ? Statements.Get(0) : TStatement();
  NoCost = first.Cost.IsZero();
  // A reinvestment without cost has no cash row, so its cash side can come only from the summary.
  if (NoCost) {
    CashFromSummary();
  } else {
    CashFromRows();
  }
  return true;
}

bool TFundReInvest::LoadConverted(int id, int acctID)
{
  if (!TStockTrans::LoadConverted(id, acctID))
    return false;
  CashFromSummary();
  return true;
}

void TFundReInvest::BuildRows(int cash)
{
  if (NoCost) {
    AddStatement(SecuAcct, 0, SecurityID, Quantity);
    AddStatement(-1, 0, SecurityID, -Quantity);
    return;
  }
  // With 50 reinvested, the units enter at a cost of 50, and the cash account shows -50 for the
  // purchase and 50 for the income. Its balance does not change, yet both sides of the event are
  // recorded.
  const ::Money m = Money.Abs();
  AddStatement(SecuAcct, TradeCategory, SecurityID, Quantity, m, Money);
  AddStatement(cash, TradeCategory, CashCurrency, -m);
  AddStatement(cash, IncomeCategory, CashCurrency, m);
  AddStatement(-1, IncomeCategory, CashCurrency, -m);
}

// ---- units moved in and out --------------------------------------------------------------------

TStockIn::TStockIn(int store, int type) : TAcctBalaAdjust(store), m_type(type) { TStockIn::Clear(); }

void TStockIn::Clear()
{
  TAcctBalaAdjust::Clear();
  Category.TransType = quint8(m_type);
  // Lets Save check incoming and outgoing movements with one test: Amount times Direction is
  // negative exactly when the amount has the wrong sign for the type.
  Direction = m_type == TTT_StockOut || m_type == TTT_NMarketBondOut || m_type == TTT_FundOut ? -1 : 1;
}

bool TStockIn::Save()
{
  if (AcctID == 0 || TransObjectID == 0)
    return TAcctBalaAdjust::Save();  // refused with the adjustment's message
  // 0 is a movement settlement writes to carry a holding's cost.
  if (Amount * Direction < ::Money())
    return Refusal::Refuse(QString::fromUtf8(kNegativeQuantity));
  if (Direction > 0 && Cost < ::Money())
    return Refusal::Refuse(QString::fromUtf8(TradeValues::BadMoney));
  return InOneWork(*this, "TStockIn.Save", [this] {
    THoldingPoint before;
    // The order matters: the old point is read before the save overwrites it, and costs are
    // recomputed only once the new rows are written. A failing step stops the ones after it.
    return ReadStoredPoint(*this, before) && TAcctBalaAdjust::Save()
           && RecalcTouched(*this, before, {AcctID, TransObjectID, TDate});
  });
}

bool TStockIn::Delete()
{
  if (ID != 0 && !Loaded && !Load(ID))
    return false;
  return DeleteAndRecalc(*this, "TStockIn.Delete", [this] { return TAcctBalaAdjust::Delete(); });
}

TStockOut::TStockOut(int store, int type) : TStockIn(store, type) {}

bool TStockOut::Save()
{
  Cost = ::Money();  // the average cost walk gives it the cost of the units taken out
  return TStockIn::Save();
}
