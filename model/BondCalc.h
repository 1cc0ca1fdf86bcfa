#pragma once
// Trading fees of the Shanghai and Shenzhen exchanges: commission with a minimum,
// stamp duty, exchange fee, transfer fee per thousand units, settlement fee with a cap
// and a fixed additional fee, from ten fee rows (one per market and security class).
// The default rows live in TbTransFee of the shared database (schema "link", the
// per-user copy that every book attaches); an account may have rows of its own in
// TBAcctTransFee. Also the money and units of open-end fund trades and the
// break-even selling price of a holding.
//
// The open book has one calculator, FeeCalc(), reset at every opening; other callers
// may make their own. Amounts of money are rounded to the cent with RoundCents, so
// that floating noise never moves a cent.

#include "BusinessUT.h"
#include "FinCalc.h"
#include "Money.h"

#include <QString>
#include <array>

// One fee row; rates are fractions of the traded amount, the others money.
struct TFeeRow {
  int Type = 0;       // row number 1 to 10
  double YJFL = 0;    // commission rate
  double YHSL = 0;    // stamp duty rate
  double JSFL = 0;    // settlement fee rate
  double JYGF = 0;    // exchange fee rate (handling and regulatory fees)
  double ZDYJ = 0;    // minimum commission
  double GHF = 0;     // transfer fee per 1 000 units
  double FJF = 0;     // additional fee per trade
  double JSFSX = 0;   // settlement fee cap, 0 none
  bool operator==(const TFeeRow &) const = default;
};

class TBondCalc : public TsdObject {
public:
  static constexpr int RowCount = 10;

  // The defaults of the shared database first, then the account's own rows over
  // them (an account without rows of its own trades at the defaults).
  SQL_STATEMENT(SQL_LoadRows,
                "select 0 as Own,Type,YJFL,YHSL,JSFL,JYGF,ZDYJ,GHF,FJF,JSFSX from link.TbTransFee "
                "where Type between 1 and 10 "
                "union all select 1,Type,YJFL,YHSL,JSFL,JYGF,ZDYJ,GHF,FJF,JSFSX from TBAcctTransFee "
                "where AcctID=? and Type between 1 and 10 order by Own");
  SQL_STATEMENT(SQL_HasAcctFees, "select 1 from TBAcctTransFee where AcctID=? limit 1");
  SQL_STATEMENT(SQL_DeleteAcctFees, "delete from TBAcctTransFee where AcctID=?");
  SQL_STATEMENT(SQL_InsertAcctFee,
                "insert into TBAcctTransFee (AcctID,Type,YJFL,YHSL,JSFL,JYGF,ZDYJ,GHF,FJF,JSFSX) "
                "values (?,?,?,?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_UpdateDefaultFee,
                "update link.TbTransFee set YJFL=?,YHSL=?,JSFL=?,JYGF=?,ZDYJ=?,GHF=?,FJF=?,JSFSX=? where Type=?");
  SQL_STATEMENT(SQL_InsertDefaultFee,
                "insert into link.TbTransFee (YJFL,YHSL,JSFL,JYGF,ZDYJ,GHF,FJF,JSFSX,Type) values (?,?,?,?,?,?,?,?,?)");

  TBondCalc() { Reset(); }

  void Reset();
  // Reads the rows that apply to account (0: the defaults). False when they cannot
  // be read (nothing is then cached).
  bool LoadFees(int account);
  // A copy of row 1 to 10 for account, loaded first when another account is cached;
  // an empty row for another row number.
  TFeeRow GetFeeRow(int row, int account);
  // Stores a row at its Type (1 to 10) in the rows held; false for another Type.
  bool SetFeeRow(const TFeeRow &row);
  // Writes the rows held: as the account's own rows (all ten replace the old ones) for
  // an account above 0, as the shared defaults for 0 or less. All or nothing; the rows
  // are read back afterwards. False when the write failed.
  bool SaveFees(int account);
  bool HasAcctFees(int account);
  // Removes the account's own rows, so that it trades at the defaults from now on.
  bool DeleteAcctFees(int account);

  // The fee row of a security type and code (0 none).
  static int FeeRowOf(int secuType, const QString &code);

  // The highest unit price a trade can have: a thousand million.
  static constexpr double MaxPrice = 1e9;

  // The fee of trading quantity (its magnitude) at price, with the commission that is
  // part of it; answers the price unit (100 for bonds quoted per 100 of face value,
  // else 1). Code and type are read from the security objectID when code is empty or
  // secuType is 0 or less. No row, no quantity or no price: fee 0, answer 1. Raises
  // ERefusedValue (fee and commission 0) for a price that is not a number from 0 to
  // MaxPrice and for a fee beyond what Money holds.
  int CalcFee(int objectID, Money &fee, Money quantity, double price, Money &commission, int account,
              const QString &code = QString(), int secuType = 0);
  // Fund trades: transType 29 (buy: money in, units and fee out), 30 (sell: units in,
  // money and fee out), 32 (dividend reinvested: units of money). ratePercent above 0
  // is the fee rate in percent, else the fund's own rate applies. Raises ERefusedValue
  // (nothing is changed) for a price that is not a number from 0 to MaxPrice, a fee
  // rate above 100 % or not a number, negative money (29, 32) or units (30), and a
  // result beyond what Money holds (units of money at a price near 0).
  void CalcFundTrade(int fundID, int transType, double price, Money &money, Money &units, double &ratePercent,
                     Money &fee);
  // The selling price at which a holding of quantity bought at price covers its fees;
  // price itself when no fee row applies.
  double BreakEvenPrice(int objectID, int account, double quantity, double price);
  // The same for a security of that code and type (nothing read from the book).
  double BreakEvenPrice(const QString &code, int secuType, int account, double quantity, double price);

  int CachedAcct = -1;
  bool Loaded = false;

private:
  bool ReadSecurity(int objectID, QString &code, int &secuType);
  std::array<TFeeRow, RowCount> m_rows{};
};

// The open book's fee calculator (made when missing).
TBondCalc &FeeCalc();
// The fee of a trade by the open book's fee calculator, for TCalcSecuPrice.
TCalcSecuPrice::TFeeFunc BookFeeFunc();
// Registers the book service "fees": the calculator is reset at every opening and
// closing, and freed with the book object.
void RegisterFeeService();
