/*
 * Computes trading fees from ten fee rows and converts between money and units for fund trades. A
 * TBondCalc holds the rows of one account at a time: GetFeeRow loads them on demand, CalcFee and
 * BreakEvenPrice pick a row through FeeRowOf, and SetFeeRow and SaveFees edit and store the rows
 * held. Since the cache is shared by these calls, asking for another account replaces rows that
 * were edited but not saved. The book service resets the cache when a book opens or closes, so
 * rows of one book are not used for the next.
 */
#include "BondCalc.h"

#include "BookContext.h"
#include "ErrProcess.h"
#include "Refusal.h"
#include "TransObject.h"

#include <cmath>

namespace {
// Whether a row charges the transfer fee (the Shanghai rows).
bool ChargesTransfer(int row) { return (row >= 1 && row <= 4) || row == 9; }
// Whether a row's prices are quoted per 100 of face value (the bond rows).
bool QuotedPerHundred(int row) { return row == 4 || row == 8; }

// The order must match the column order in the insert and update statements. Callers add the keys
// themselves: account and Type in front for account rows, Type at the end for defaults.
QVariantList RateValues(const TFeeRow &r)
{
  return {r.YJFL, r.YHSL, r.JSFL, r.JYGF, r.ZDYJ, r.GHF, r.FJF, r.JSFSX};
}
}

// The row values stay in m_rows, but with Loaded false the next GetFeeRow reads them again.
void TBondCalc::Reset()
{
  CachedAcct = -1;
  Loaded = false;
}

bool TBondCalc::LoadFees(int account)
{
  // Rows are collected in a local array and copied to m_rows after a successful read. A type found
  // in neither table keeps its number with zero rates.
  std::array<TFeeRow, RowCount> rows{};
  for (int i = 0; i < RowCount; ++i)
    rows[i].Type = i + 1;
  TKvQuery q;
  // Defaults arrive before the account's own rows, so a later row overwrites an earlier one of the
  // same type. A default commission rate of 0.003 followed by an own rate of 0.001 leaves 0.001.
  const bool ok = q.ForEachRow(QString::fromLatin1(SQL_LoadRows), {account}, [&rows, account](const TRowCursor &c) {
    if (c.FieldByName(QStringLiteral("Own")).AsInteger() != 0 && account == 0)
      return;
    const int type = c.FieldByName(QStringLiteral("Type")).AsInteger();
    TFeeRow &r = rows[type - 1];  // the statement reads Types 1 to 10 only
    auto f = [&c](const char *name) { return c.FieldByName(QString::fromLatin1(name)).AsFloat(); };
    r = {type, f("YJFL"), f("YHSL"), f("JSFL"), f("JYGF"), f("ZDYJ"), f("GHF"), f("FJF"), f("JSFSX")};
  });
  if (!ok) {
    // Without the reset, rows of the previously cached account would still count as loaded.
    Reset();
    return false;
  }
  m_rows = rows;
  Loaded = true;
  CachedAcct = account;
  return true;
}

TFeeRow TBondCalc::GetFeeRow(int row, int account)
{
  // The result of LoadFees is not needed here, because a failed load leaves Loaded false, which
  // the next test turns into a row of zero rates.
  if (!Loaded || CachedAcct != account)
    LoadFees(account);
  if (row < 1 || row > RowCount || !Loaded)
    return TFeeRow{row};
  return m_rows[row - 1];
}

bool TBondCalc::SetFeeRow(const TFeeRow &row)
{
  if (row.Type < 1 || row.Type > RowCount)
    return false;
  // Changes memory only. To keep an edit, load the account, set the rows and call SaveFees before
  // a lookup for another account reloads them.
  m_rows[row.Type - 1] = row;
  return true;
}

// Writes whatever rows are held, without comparing account to CachedAcct, so the caller must have
// loaded or set the intended rows first.
bool TBondCalc::SaveFees(int account)
{
  TDBConnect *connect = CurrentConnection();
  TKvQuery q;
  TDbTransaction transaction(connect);
  bool ok = transaction.Begun();
  if (account > 0) {
    // The old rows are deleted because all ten are inserted anew; ok then stops the loop at the
    // first failing insert.
    ok = ok && q.ExecSQL(QString::fromLatin1(SQL_DeleteAcctFees), {account});
    for (int i = 0; ok && i < RowCount; ++i) {
      TFeeRow r = m_rows[i];
      r.Type = i + 1;
      ok = q.ExecSQL(QString::fromLatin1(SQL_InsertAcctFee), QVariantList{account, r.Type} + RateValues(r));
    }
  } else {
    // The shared defaults: a row that is missing is added rather than left out.
    for (int i = 0; ok && i < RowCount; ++i) {
      TFeeRow r = m_rows[i];
      r.Type = i + 1;
      const QVariantList values = RateValues(r) + QVariantList{r.Type};
      // Update and insert take their parameters in the same order, with Type last, so one list
      // serves both. Zero affected rows means that the default row does not exist yet.
      ok = q.ExecSQL(QString::fromLatin1(SQL_UpdateDefaultFee), values);
      if (ok && q.RowsAffected() == 0)
        ok = q.ExecSQL(QString::fromLatin1(SQL_InsertDefaultFee), values);
    }
  }
  if (!ok || !transaction.Commit())
    return false;
  // An account of 0 or less stands for the defaults, which are cached under 0.
  LoadFees(account > 0 ? account : 0);
  return true;
}

bool TBondCalc::HasAcctFees(int account)
{
  TKvQuery q;
  return account > 0 && q.HasRows(QString::fromLatin1(SQL_HasAcctFees), {account});
}

bool TBondCalc::DeleteAcctFees(int account)
{
  // Only accounts above 0 have rows of their own to remove; the shared defaults are not deleted
  // here.
  if (account <= 0)
    return false;
  TKvQuery q;
  if (!q.ExecSQL(QString::fromLatin1(SQL_DeleteAcctFees), {account}))
    return false;
  // The account's own rows held here no longer apply.
  if (CachedAcct == account)
    Reset();
  return true;
}

// Types 5 and 6 are split further by code prefix: type 5 with a code starting 184 gives row 7,
// type 6 with one starting 500 gives row 3. A result of 0 makes CalcFee charge nothing and
// BreakEvenPrice return the price it was given.
int TBondCalc::FeeRowOf(int secuType, const QString &code)
{
  switch (secuType) {
  case 1: return 5;
  case 2: return 1;
  case 3: return 8;
  case 4: return 4;
  case 5:
    if (code == QLatin1String("399001"))
      return 0;
    if (code.startsWith(QLatin1String("184")))
      return 7;
    if (code.startsWith(QLatin1String("174")))
      return 6;
    return 0;
  case 6:
    if (code == QLatin1String("1A0001"))
      return 0;
    if (code.startsWith(QLatin1String("500")))
      return 3;
    if (code.startsWith(QLatin1String("5505")))
      return 2;
    return 0;
  case 7: return 10;
  case 8: return 9;
  default: return 0;
  }
}

bool TBondCalc::ReadSecurity(int objectID, QString &code, int &secuType)
{
  const auto object = TStdTransObject::CreateByID(objectID);
  // The cast gives null both for an object that was not found and for one that is no security;
  // code and secuType are then left as they were.
  const auto *security = dynamic_cast<const TSecuritiesObj *>(object.get());
  if (!security)
    return false;
  code = security->SecuCode;
  secuType = security->SecuType;
  return true;
}

int TBondCalc::CalcFee(int objectID, Money &fee, Money quantity, double price, Money &commission, int account,
                       const QString &code, int secuType)
{
  // Cleared before the price check, so a refusal that throws still leaves zeros with the caller.
  fee = Money();
  commission = Money();
  quantity = quantity.Abs();
  Refusal::InRange(price, 0, MaxPrice, QStringLiteral("单价"));
  if (quantity.IsZero() || price == 0)
    return 1;
  QString secuCode = code;
  // If either the code or the type is missing, both are read from the object, so they describe the
  // same security.
  if (secuCode.isEmpty() || secuType <= 0) {
    secuType = 0;
    if (!ReadSecurity(objectID, secuCode, secuType))
      return 1;
  }
  const int row = FeeRowOf(secuType, secuCode);
  if (secuType < 1 || row == 0)
    return 1;
  const TFeeRow r = GetFeeRow(row, account);
  const double units = quantity.ToDouble();
  double amount = price * units;
  int unit = 1;
  // A bond price of 102 for 1000 units gives 102000 / 100 = 1020 as the traded amount.
  if (QuotedPerHundred(row)) {
    amount /= 100;
    unit = 100;
  }
  Refusal::Amounts([&] {
    // An amount of 1000 at a rate of 0.003 gives 3.00; with a minimum of 5 the commission becomes
    // 5.00.
    Money commissionDue = RoundCents(amount * r.YJFL, RoundMode::HalfUp);
    if (r.ZDYJ > commissionDue.ToDouble())
      commissionDue = Money::FromDouble(r.ZDYJ);
    // 500 units at 1 per thousand give 0.5, which is raised to the minimum of 1. A transfer fee of
    // zero stays zero.
    double transfer = ChargesTransfer(row) ? units * r.GHF / 1000 : 0;
    if (transfer > 0 && transfer < 1)
      transfer = 1;
    const Money transferDue = RoundCents(transfer, RoundMode::HalfUp);
    double settlement = amount * r.JSFL;
    if (r.JSFSX > 0 && r.JSFSX < settlement)
      settlement = r.JSFSX;
    // Commission and transfer fee enter already rounded, the other parts are rounded with the sum.
    // The fee includes the commission, so callers must not add the two.
    fee = RoundCents(amount * (r.YHSL + r.JYGF) + commissionDue.ToDouble() + transferDue.ToDouble() + settlement + r.FJF,
                     RoundMode::HalfUp);
    commission = commissionDue;
    return 0;
  });
  return unit;
}

void TBondCalc::CalcFundTrade(int fundID, int transType, double price, Money &money, Money &units,
                              double &ratePercent, Money &fee)
{
  // A fee rate is a part of the money: from 0 to 100 %; 0 or less means none given.
  if (std::isnan(ratePercent) || ratePercent > 100)
    throw ERefusedValue(QStringLiteral("费率必须在0到100%之间"));
  Refusal::InRange(price, 0, MaxPrice, QStringLiteral("单价"));
  if ((transType == 29 || transType == 32) && money < Money())
    throw ERefusedValue(QStringLiteral("金额不能为负数"));
  if (transType == 30 && units < Money())
    throw ERefusedValue(QStringLiteral("数量不能为零和负数"));
  // From here on the rate is a fraction, the form in which the fund's own SGRate and SHRate are
  // used as well.
  double rate = ratePercent > 0 ? ratePercent / 100 : 0;
  fee = Money();
  if (price == 0)
    return;
  const auto object = TStdTransObject::CreateByID(fundID);
  const auto *fund = dynamic_cast<const TOpenFundObj *>(object.get());
  // Computed into locals first, so that a refusal leaves the caller's values alone.
  Money newMoney = money, newUnits = units, newFee;
  Refusal::Amounts([&] {
    switch (transType) {
    // The fee is taken out of the money first: 1000 at 1.5 % and price 2 gives a fee of 15, money
    // of 985 and 492.50 units. money goes in gross and comes out net, so passing the result in
    // again would deduct a second fee.
    case 29:
      if (rate == 0 && fund)
        rate = fund->SGRate;
      newFee = RoundCents(money.ToDouble() * rate, RoundMode::HalfEven);
      newMoney = money - newFee;
      newUnits = RoundCents(newMoney.ToDouble() / price, RoundMode::HalfEven);
      break;
    // Selling 100 units at price 2 with 0.5 % gives 200 gross, a fee of 1 and money of 199.
    case 30: {
      if (rate == 0 && fund)
        rate = fund->SHRate;
      const double gross = price * units.ToDouble();
      newFee = RoundCents(gross * rate, RoundMode::HalfEven);
      newMoney = Money::FromDouble(gross) - newFee;
      break;
    }
    // Reinvesting charges no fee: 100 at price 1.25 buys 80 units.
    case 32:
      newUnits = Money::FromDouble(money.ToDouble() / price);
      break;
    default:
      break;
    }
    return 0;
  });
  money = newMoney;
  units = newUnits;
  fee = newFee;
  // A purchase reports the rate really used, so the caller also sees one that came from the fund.
  if (transType == 29)
    ratePercent = rate * 100;
  else if (transType == 32)
    ratePercent = 0;
}

double TBondCalc::BreakEvenPrice(int objectID, int account, double quantity, double price)
{
  if (quantity == 0 || price == 0)
    return price;
  QString code;
  int secuType = 0;
  if (!ReadSecurity(objectID, code, secuType))
    return price;
  return BreakEvenPrice(code, secuType, account, quantity, price);
}

double TBondCalc::BreakEvenPrice(const QString &code, int secuType, int account, double quantity, double price)
{
  if (quantity == 0 || price == 0 || secuType <= 0)
    return price;
  const int row = FeeRowOf(secuType, code);
  if (row == 0)
    return price;
  const TFeeRow r = GetFeeRow(row, account);
  // The part of the holding's value left after the proportional charges: 1000 units with rates
  // adding up to 0.01 keep 990.
  const double kept = quantity * (1 - (r.YHSL + r.JYGF + r.YJFL));
  if (kept == 0 || !std::isfinite(kept))  // rates that take the whole amount: no such price
    return price;
  return (price * quantity + r.JSFSX + 1 + r.FJF) / kept;
}

TBondCalc &FeeCalc()
{
  return BookContext::Ensure<TBondCalc>();
}

TCalcSecuPrice::TFeeFunc BookFeeFunc()
{
  return [](int securityID, int quantity, double price, int acctID, const QString &code, int secuType) {
    Money fee, commission;
    // The calculator is looked up at each call, so the function holds no reference to one that was
    // freed with its book. The commission and the price unit are not passed on.
    FeeCalc().CalcFee(securityID, fee, Money::FromInt(quantity), price, commission, acctID, code, secuType);
    return fee.ToDouble();
  };
}

void RegisterFeeService()
{
  TBookService service;
  service.name = QStringLiteral("fees");
  service.order = BookServiceOrder::Fees;
  service.openStep = BookOpenStep::Upgraded;
  service.open = [](TBook &) { FeeCalc().Reset(); };
  service.closeStep = BookCloseStep::Caches;
  // Closing uses Find, which avoids making a calculator just to reset it, while opening goes
  // through FeeCalc and makes one when missing.
  service.close = [] {
    if (TBondCalc *calc = BookContext::Find<TBondCalc>())
      calc->Reset();
  };
  service.free = [] { BookContext::Free<TBondCalc>(); };
  BookServices::Register(service);
}
