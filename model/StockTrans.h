#pragma once
// Trades of securities, treasury bonds and open-end funds: buys (13, 16, 17, 22, 29),
// sales, maturities and redemptions (14, 19, 23, 24, 25, 30), bonus shares (15),
// dividends and interest (18, 26, 31), reinvested fund dividends (32), and units
// moved in (11, 20, 27) or out (12, 21, 28) without money.
//
// A holding row's object is the security and its amount a quantity; the money rows
// are on the trade's cash account, else the holding account's linked cash account,
// else the holding account itself, under the cash currency. Category 20 is the money
// of a trade, 24 dividend or interest income; the average cost walk turns the result
// rows of a sale into 22 (gain) or 23 (loss).
//
// Every save and delete recomputes the holding's average cost from the earliest point
// it touched, in the same database transaction as its own rows: when the rows or the
// costs cannot be written, nothing is.

#include "CashTrans.h"

class TBondCalc;

class TStockTrans : public TStdTransaction {
public:
  SQL_STATEMENT(SQL_LinkedCash, "select CAcct,CurrType from TBStdAcct Where ID=?");
  SQL_STATEMENT_FOR(SQL_StoredPoint, "select AcctNo1,AssetID1,TDate from %1 where ID=?", KV_HEADER_TABLES);

  explicit TStockTrans(int store, int type);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  void Clear() override;
  bool Delete() override;

  // The holding account, with its currency as the cash currency.
  void SetAccount(int acct);
  // Quantity and money signed by the type (a buy pays, a sale receives).
  void SetQuantity(::Money a);
  void SetMoney(::Money a);
  ::Money GetQuantity() const { return Quantity.Abs(); }
  ::Money GetMoney() const { return Money.Abs(); }
  // The account of the money rows: CashAcct, else the linked cash account of the
  // holding account, else the holding account.
  int MoneyAcct() const;

  // The money of a trade from its quantity and price, with its fee and commission
  // (types 13 to 17, 19, 29, 30, 32; others are left alone;
  // a maturity (19) is priced per 100 of face value). Fund trades (29, 30,
  // 32) also answer their units in quantity; ratePercent above 0 is the fund's fee
  // rate in percent.
  // Raises ERefusedValue (nothing is changed) for a negative quantity, a price that is
  // not a number from 0 to TBondCalc::MaxPrice, a fee rate above 100 % and for money,
  // units or fees beyond what an amount holds.
  static void CalcTradeMoney(int transType, ::Money &quantity, double price, int securityID, TBondCalc &calc,
                             int account, ::Money &money, double &ratePercent, ::Money &fee, ::Money &commission);

  // Why the values cannot be saved, empty when they can: the quantity a type moves
  // must be above 0 (bought, received) or below 0 (sold, taken out), the money of a buy
  // is paid (not above 0) and that of a sale or dividend received (not below 0); the
  // price is a number from 0 to TBondCalc::MaxPrice; commission and fee are not
  // negative. A sale may exceed the units held (trades are often entered out of order;
  // the average cost walk takes the later buy into account).
  QString RefusalOfValues() const;

  ::Money Cost;
  int CashCurrency = 0;
  ::Money Quantity;
  int SecurityID = 0;
  ::Money Money;
  int SecuAcct = 0;
  int CashAcct = 0;

protected:
  // The rows of the trade, built by each kind into Statements.
  virtual void BuildRows(int cash) = 0;
  // Builds the rows, writes them with the summary and recomputes the holding, all in
  // one database transaction; false (nothing written) when any step fails.
  bool SaveTrade();
  // Takes the money account and currency from the second row (buys, sales, income).
  void CashFromRows();
  // Takes the money account, currency and money from the header summary.
  void CashFromSummary();
  bool LinkedCash(int &cashAcct) const;
  int m_type;
};

// A trade with a money side read back from its rows (buys, sales, income).
class TCashTrade : public TStockTrans {
public:
  using TStockTrans::TStockTrans;
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
};

class TBuy : public TCashTrade {
public:
  explicit TBuy(int store, int type);
  bool Save() override { return SaveTrade(); }

protected:
  void BuildRows(int cash) override;
};

class TSell : public TCashTrade {
public:
  explicit TSell(int store, int type);
  bool Save() override { return SaveTrade(); }

protected:
  void BuildRows(int cash) override;
};

// Bonus shares: units received without money (type 15).
class TStockDivid : public TStockTrans {
public:
  explicit TStockDivid(int store = StoreBook);
  bool Save() override { return SaveTrade(); }

protected:
  void BuildRows(int cash) override;
};

// A cash dividend or interest (18, 26, 31): income, or a reduction of the holding's
// cost when ReduceCost.
class TStockInterest : public TCashTrade {
public:
  explicit TStockInterest(int store = StoreBook, int type = TTT_StockInterest);
  bool Load(int id) override;
  void Clear() override;
  bool Save() override { return SaveTrade(); }

  bool ReduceCost = false;

protected:
  void BuildRows(int cash) override;
};

// A fund dividend reinvested in units (32); NoCost: units received without money.
class TFundReInvest : public TStockTrans {
public:
  explicit TFundReInvest(int store = StoreBook);
  bool Load(int id) override;
  bool LoadConverted(int id, int acctID) override;
  void Clear() override;
  bool Save() override { return SaveTrade(); }

  bool NoCost = false;

protected:
  void BuildRows(int cash) override;
};

// Units moved into (11, 20, 27) or out of (12, 21, 28) a holding without money.
// Refused: a quantity below 0 in the direction of the type (0 is allowed: settlement
// carries a holding's cost with it), or a negative cost of units moved in.
class TStockIn : public TAcctBalaAdjust {
public:
  explicit TStockIn(int store = StoreBook, int type = TTT_StockIn);
  void Clear() override;
  bool Save() override;
  bool Delete() override;

private:
  int m_type;
};

class TStockOut : public TStockIn {
public:
  explicit TStockOut(int store = StoreBook, int type = TTT_StockOut);
  bool Save() override;
};
