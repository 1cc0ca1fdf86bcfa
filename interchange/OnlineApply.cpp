/*
 * Writes comma-separated reply lines into the open book as deposit rates, exchange rates, trading
 * fees or quotes. Each writer splits a line, checks its field count and figures, maps its names or
 * codes to book records with the helpers of the unnamed namespace, and passes over lines it cannot
 * use. DepositRates, ExchangeRates and Quotes work inside a TDbTransaction that Finish commits;
 * TradingFees collects its changes in a TBondCalc and saves them once at the end. An abort only
 * ends the loop, so the commit or save still follows.
 */
#include "OnlineApply.h"

#include "BondCalc.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "Decimal.h"
#include "DBAccess.h"
#include "DicList.h"
#include "Price.h"
#include "PriceMemory.h"
#include "TransObject.h"

#include <QHash>
#include <QVector>

namespace {
struct TOnlineCurrency {
  int id = 0;
  QString name;
  QString abbr;
};

struct TOnlineStatements {
  // The order matters: DepositRates takes the first currency that fits a name, hence the one with
  // the lowest id.
  SQL_STATEMENT(SQL_Currencies, "select TransObjID, ChineseName, EnglishAbbr from TBCurrency order by TransObjID");
  SQL_STATEMENT(SQL_AllSecurities, "select TransObjID, SecuCode, SecuName, SecuType from TBSecurities");
  // The aliases give funds the column names of TBSecurities, so that ReadKnown can read either
  // result.
  SQL_STATEMENT(SQL_AllFunds,
                "select TransObjID, Code as SecuCode, ShortName as SecuName, 0 as SecuType from TBOpenFund");
  SQL_STATEMENT(SQL_QuotesOn, "select SecuCode, Price from TBSecuPrice where PriceDate=? and ObjType=?");
  SQL_STATEMENT(
      SQL_IndexSecurities,
      "select TransObjID, SecuCode, SecuName, SecuType from TBSecurities where SecuCode in ('399001','1A0001')");
};

QVector<TOnlineCurrency> LoadCurrencies()
{
  QVector<TOnlineCurrency> out;
  TKvQuery q;
  if (!q.OpenSQL(Sql(TOnlineStatements::SQL_Currencies)))
    return out;
  for (; !q.Eof(); q.Next())
    out.append({q.FieldByName(QStringLiteral("TransObjID")).AsInteger(),
                q.FieldByName(QStringLiteral("ChineseName")).AsString(),
                q.FieldByName(QStringLiteral("EnglishAbbr")).AsString()});
  return out;
}

// The deposit type of a reply's deposit kind and term; 0 skips the line. Term becomes
// 0 for the notice deposits.
int DepositTypeOf(int kind, int &term)
{
  // Indexed by kind: kind 3 gives 20. Entry 0 only fills the place that the range test never
  // reaches.
  static const int types[] = {0, 2, 40, 20, 50, 30, 25, 10};
  if (kind >= 1 && kind <= 7)
    return types[kind];
  // For kind 8 the term selects the type, 60 for term 1 and 61 for term 7, and is then cleared
  // because the type already expresses it. Other terms fall through to 0.
  if (kind == 8 && (term == 1 || term == 7)) {
    const int type = term == 1 ? 60 : 61;
    term = 0;
    return type;
  }
  return 0;
}

int FeeRowOfBondType(int bondType)
{
  // Indexed by bond type: type 1 gives row 5, type 6 gives row 1. Text that is no number arrives
  // as 0 and gives row 0, which TradingFees skips.
  static const int rows[] = {0, 5, 6, 7, 8, 10, 1, 2, 3, 4, 9};
  return bondType >= 1 && bondType <= 10 ? rows[bondType] : 0;
}

// The largest price, and the largest fee in money, a reply may carry.
const Money MaxPrice = Money::FromInt(qint64(TBondCalc::MaxPrice));
const Money Hundred = Money::FromInt(100);

// A figure of a reply, read as the exact decimal it writes and rounded to four decimals
// with mode; false for what is no such number ("NaN", "inf", "1e3", empty) or lies
// above high.
bool Figure(const QString &text, RoundMode mode, Money high, Money &value)
{
  // Only the upper bound is tested here; callers test for negative or zero figures themselves. The
  // value may already be set when the answer is false, so use it only after true.
  return Decimal::Parse(text, value, mode) && value <= high;
}

// A line left out for a figure that is no number of its range.
void LogBadLine(TOnlineContext &ctx, const QString &line)
{
  ctx.Log(QStringLiteral("数值无效，已跳过：%1").arg(line.left(120)));
}

// One fee value, rounded to four decimals: stored when it is 0 or more, for rates at
// most 100 %, for money at most MaxPrice; a negative one leaves the value as it was.
// False for a value that is no number of its range (the value stays too).
bool TakeFee(const QString &text, bool rate, double &target)
{
  Money v;
  // An empty field counts as good and keeps the present fee.
  if (text.trimmed().isEmpty())
    return true;
  if (!Figure(text, RoundMode::HalfUp, rate ? Hundred : MaxPrice, v))
    return false;
  // Rates arrive in percent and are stored as fractions. The rounding comes before the division:
  // "0.00487" becomes 0.0049 and is stored as 0.000049.
  if (v >= Money())
    target = rate ? v.ToDouble() / 100.0 : v.ToDouble();
  return true;
}

struct TKnownObject {
  int id = 0;
  QString code;
  QString name;
  int type = 0;
};

// Reads q to its end, keyed by upper-case code. A code that occurs again replaces the earlier
// entry, so the index rows may repeat held securities without harm.
void ReadKnown(TBaseQuery &q, QHash<QString, TKnownObject> &known)
{
  for (; !q.Eof(); q.Next()) {
    TKnownObject k{
        q.FieldByName(QStringLiteral("TransObjID")).AsInteger(), q.FieldByName(QStringLiteral("SecuCode")).AsString(),
        q.FieldByName(QStringLiteral("SecuName")).AsString(), q.FieldByName(QStringLiteral("SecuType")).AsInteger()};
    known.insert(k.code.toUpper(), k);
  }
}

// The book's objects that Quotes may match, keyed by code without the market digit. For funds
// onlyHeld has no effect; for securities it narrows the map to the held ones and the two index
// codes.
QHash<QString, TKnownObject> KnownObjects(bool funds, bool onlyHeld)
{
  QHash<QString, TKnownObject> known;
  TKvQuery q;
  if (funds || !onlyHeld) {
    if (q.OpenSQL(Sql(funds ? TOnlineStatements::SQL_AllFunds : TOnlineStatements::SQL_AllSecurities)))
      ReadKnown(q, known);
    return known;
  }
  TDicList held;
  if (held.OpenHeldSecurities())
    ReadKnown(held.Query(), known);
  if (q.OpenSQL(Sql(TOnlineStatements::SQL_IndexSecurities)))
    ReadKnown(q, known);
  return known;
}

// The security type of a seven-character code without a type field.
int SecuTypeOfCode(const QString &code)
{
  // The first character marks the market, so prefixes are tested on the rest: "8184688" gives 5
  // through "184", while "7600000" matches no prefix and gives 2.
  const QStringView rest = QStringView(code).mid(1);
  const auto starts = [&](std::initializer_list<const char *> heads) {
    for (const char *h : heads)
      if (rest.startsWith(QLatin1String(h)))
        return true;
    return false;
  };
  if (code.startsWith(u'8')) {
    if (code == QLatin1String("8399001"))
      return 0;
    if (starts({"184", "174"}))
      return 5;
    if (starts({"10", "11", "12", "13"}))
      return 3;
    if (starts({"200", "280"}))
      return 7;
    return 1;
  }
  if (code == QLatin1String("7000001"))
    return 0;
  if (starts({"500", "5505"}))
    return 6;
  if (starts({"900"}))
    return 8;
  if (starts({"01", "00", "100", "11", "12"}))
    return 4;
  return 2;
}

// Adds a security or fund; its id, or 0 when the save failed.
int AddObject(bool funds, const QString &code, const QString &name, int type)
{
  if (funds) {
    TOpenFundObj fund;
    fund.Code = code;
    fund.ShortName = name;
    fund.FullName = name;
    return fund.Save() ? fund.ID : 0;
  }
  TSecuritiesObj secu;
  secu.SecuCode = code;
  secu.SecuName = name;
  secu.SecuType = type;
  return secu.Save() ? secu.ID : 0;
}

// Loads the whole object before changing its name, so that Save writes the other fields back as
// they were. False when the load or the save fails.
bool Rename(bool funds, int id, const QString &name)
{
  if (funds) {
    TOpenFundObj fund;
    if (!fund.Load(id))
      return false;
    fund.ShortName = name;
    return fund.Save();
  }
  TSecuritiesObj secu;
  if (!secu.Load(id))
    return false;
  secu.SecuName = name;
  return secu.Save();
}

bool StoreQuote(bool funds, const TKnownObject &object, const QDate &date, Money price, bool firstOfDay)
{
  std::unique_ptr<TPrice> p;
  if (funds) {
    p = std::make_unique<TPrice>();
  } else {
    TSecuritiesObj secu;
    // The price object depends on the security's type and currency, so its record is loaded first;
    // currency 1 stands in when that fails.
    p = MakeSecurityPrice(object.type, secu.Load(object.id) ? secu.CurrType : 1);
  }
  p->PriceDate = date;
  p->ObjectID = object.id;
  p->MessureQuant = price;
  // The object types 4 and 3 must stay the ones Quotes passes to SQL_QuotesOn, or stored prices
  // would not be found again.
  return p->SaveQuote(funds ? 4 : 3, object.code, firstOfDay);
}

// Ends the transaction: commits what was written; false (logged) when the commit failed.
bool Finish(TDbTransaction &work, TOnlineContext &ctx)
{
  if (work.Commit())
    return true;
  ctx.Log(QStringLiteral("操作失败：数据没有写入账本"));
  return false;
}
}

namespace OnlineApply {

// Dividing by count - 1 lets the last element reach 100: with 5 elements, index 1 gives 25 and
// index 4 gives 100. The test on count avoids a division by zero.
int StepPercent(int index, int count) { return count > 1 ? index * 100 / (count - 1) : 0; }

int DepositRates(const QStringList &lines, TOnlineContext &ctx)
{
  if (lines.isEmpty() || ctx.Aborted())
    return 0;
  ctx.Log(QStringLiteral("开始更新存款利率(共%1条记录)").arg(lines.size()));
  TDbTransaction work(CurrentConnection());
  if (!work.Begun())
    return 0;
  const QVector<TOnlineCurrency> currencies = LoadCurrencies();
  int taken = 0;
  for (int i = 0; i < lines.size() && !ctx.Aborted(); ++i) {
    ctx.Progress(StepPercent(i, int(lines.size())));
    const QStringList f = lines[i].split(u',');
    // An empty name must stop here: startsWith is true for an empty text, so it would match the
    // first currency.
    if (f.size() != 4 || f[0].trimmed().isEmpty())
      continue;
    const QString name = f[0].trimmed();
    // The reply may carry just the beginning of the book's name, hence the prefix test.
    const auto currency = std::find_if(currencies.begin(), currencies.end(), [&](const TOnlineCurrency &c) {
      return c.name == name || c.name.startsWith(name);
    });
    if (currency == currencies.end())
      continue;
    bool ok = false;
    int kind = f[1].trimmed().toInt(&ok);
    if (!ok)
      kind = -1;
    // A failed toInt answers 0, which is an accepted term, so a bad term is marked with -1 and
    // refused below.
    int term = f[2].trimmed().toInt(&ok);
    if (!ok)
      term = -1;
    // The rate in ten-thousandths of a percent, the decimal's further digits cut off.
    Money percent;
    if (!Figure(f[3], RoundMode::Truncate, Hundred, percent)) {
      LogBadLine(ctx, lines[i]);
      continue;
    }
    // Raw counts ten-thousandths: 2.75 percent gives 27500, and the limit of 100 gives 1000000,
    // which fits an int. A rate cut down to 0 is skipped below.
    const int rate = int(percent.Raw());
    if (term < 0 || rate < 1)
      continue;
    const int type = DepositTypeOf(kind, term);
    if (type == 0)
      continue;
    // Leaves without Finish, so this call commits none of the reply's rates.
    if (!WriteDepositRate(currency->id, type, term, rate))
      return 0;
    ++taken;
  }
  return Finish(work, ctx) ? taken : 0;
}

int ExchangeRates(const QStringList &lines, TOnlineContext &ctx)
{
  if (lines.isEmpty() || ctx.Aborted())
    return 0;
  ctx.Log(QStringLiteral("开始更新外汇汇率(共%1条记录)").arg(lines.size()));
  TDbTransaction work(CurrentConnection());
  if (!work.Begun())
    return 0;
  const int base = BookBaseCurrency();
  const QVector<TOnlineCurrency> currencies = LoadCurrencies();
  int taken = 0;
  for (int i = 0; i < lines.size() && !ctx.Aborted(); ++i) {
    ctx.Progress(StepPercent(i, int(lines.size())));
    const QStringList f = lines[i].split(u',');
    if (f.size() != 3)
      continue;
    const QString name = f[0].trimmed();
    const QString symbol = f[1].trimmed();
    Money price;
    if (!Figure(f[2], RoundMode::HalfUp, MaxPrice, price)) {
      LogBadLine(ctx, lines[i]);
      continue;
    }
    // Empty names are refused for the same reason as in DepositRates; here one would match the
    // whole currency list.
    if (price <= Money() || name.isEmpty() || symbol.isEmpty() ||
        symbol.compare(QLatin1String("RMB"), Qt::CaseInsensitive) == 0)
      continue;
    // a line counts once, however many currencies (cash and bill) it prices
    bool matched = false, took = false;
    for (const TOnlineCurrency &c : currencies) {
      if (!(c.name.startsWith(name) || c.abbr.compare(symbol, Qt::CaseInsensitive) == 0))
        continue;
      // Set before the base currency is passed over; otherwise a line for that currency would
      // count as unknown and be added below.
      matched = true;
      if (c.id == base || c.id == 1)
        continue;  // the base currency is never repriced
      TCurrencyObj currency;
      if (!currency.Load(c.id))
        continue;
      currency.RMBPrice = price;
      if (!currency.Save())
        return 0;
      took = true;
    }
    // Runs only for a currency the book lacks, and adds one record for each CashOrBill value. A
    // failed save ends just this line, whereas a failed save in the loop above gives up the whole
    // reply.
    for (int cashOrBill = 0; !matched && cashOrBill < 2; ++cashOrBill) {
      TCurrencyObj currency;
      currency.ChineseName = TCurrencyObj::StoredName(name, cashOrBill);
      currency.EnglishAbbr = symbol.left(TCurrencyObj::EnglishAbbrMaxLen);
      currency.RMBPrice = price;
      currency.CashOrBill = cashOrBill;
      if (!currency.Save())
        break;
      took = true;
    }
    taken += took ? 1 : 0;
  }
  return Finish(work, ctx) ? taken : 0;
}

int TradingFees(const QStringList &lines, TOnlineContext &ctx)
{
  if (lines.isEmpty() || ctx.Aborted())
    return 0;
  // The fees are loaded first, so that rows the reply doesn't mention are saved back with their
  // present values.
  TBondCalc calc;
  if (!calc.LoadFees(0))
    return 0;
  ctx.Log(QStringLiteral("开始更新证券交易费率(共%1条记录)").arg(lines.size()));
  int taken = 0;
  for (int i = 0; i < lines.size() && !ctx.Aborted(); ++i) {
    ctx.Progress(StepPercent(i, int(lines.size())));
    const QStringList f = lines[i].split(u',');
    if (f.size() != 8)
      continue;
    const int rowNo = FeeRowOfBondType(f[0].trimmed().toInt());
    if (rowNo == 0)
      continue;
    // Starts from the present row, because TakeFee leaves a value alone when its field is empty,
    // negative or unreadable.
    TFeeRow row = calc.GetFeeRow(rowNo, 0);
    bool good = TakeFee(f[1], true, row.YJFL);
    // TakeFee stands left of && so that it runs even after a bad field; the other way round, the
    // first bad field would keep the later ones from being read.
    good = TakeFee(f[2], true, row.YHSL) && good;
    good = TakeFee(f[3], false, row.ZDYJ) && good;
    good = TakeFee(f[4], false, row.GHF) && good;
    good = TakeFee(f[5], false, row.FJF) && good;
    good = TakeFee(f[6], true, row.JSFL) && good;
    good = TakeFee(f[7], true, row.JYGF) && good;
    if (!good)
      LogBadLine(ctx, lines[i]);
    calc.SetFeeRow(row);
    ++taken;
  }
  if (taken > 0 && !calc.SaveFees(0)) {
    ctx.Log(QStringLiteral("操作失败：数据没有写入账本"));
    return 0;
  }
  return taken;
}

TQuoteResult Quotes(bool funds, const QStringList &lines, const QDate &given, bool onlyHeld, TOnlineContext &ctx)
{
  TQuoteResult result;
  if (lines.isEmpty() || ctx.Aborted())
    return result;
  // From here on onlyHeld can be true for securities only.
  onlyHeld = onlyHeld && !funds;
  const int count = int(lines.size()) - 1;
  ctx.Log((funds ? QStringLiteral("开始更新基金净值(共%1条记录)") : QStringLiteral("开始更新证券价格(共%1条记录)"))
              .arg(count));
  QDate date = given;
  // The header reads like "date,2024-03-05,0", so its second field is the date. It is used when
  // the caller gives none, and today when neither is valid.
  if (!date.isValid())
    date = QDate::fromString(lines.first().section(u',', 1, 1).trimmed().left(10), Qt::ISODate);
  if (!date.isValid())
    date = Clock::Today();
  if (date > Clock::Today()) {
    ctx.Log(QStringLiteral("操作终止：价格日期%1晚于今天").arg(date.toString(Qt::ISODate)));
    return result;
  }
  TDbTransaction work(CurrentConnection());
  if (!work.Begun())
    return result;
  // Entries are taken out as their lines come up, so the map holds what is still to be priced.
  QHash<QString, TKnownObject> known = KnownObjects(funds, onlyHeld);
  // The day's stored prices as raw ten-thousandths by code. They show which prices are unchanged
  // and which codes have no price yet on that day.
  QHash<QString, qint64> existing;
  {
    TKvQuery q;
    if (q.OpenSQL(Sql(TOnlineStatements::SQL_QuotesOn), {date, funds ? 4 : 3}))
      for (; !q.Eof(); q.Next())
        existing.insert(q.FieldByName(QStringLiteral("SecuCode")).AsString().toUpper(),
                        q.FieldByName(QStringLiteral("Price")).AsCurrency().Raw());
  }
  // A code listed twice gives its last price: only the last line of each code counts.
  QHash<QString, int> lastLine;
  // insert replaces the earlier index, leaving the highest one per code. The key is trimmed and
  // upper-cased exactly as in the lookup below; if the two differed, lines would be dropped.
  for (int i = 1; i < lines.size(); ++i)
    lastLine.insert(lines[i].section(u',', 0, 0).trimmed().toUpper(), i);
  for (int i = 1; i < lines.size() && !ctx.Aborted(); ++i) {
    // Once each held security and index has had its line, the rest of the reply can't change
    // anything.
    if (onlyHeld && known.isEmpty())
      break;
    ctx.Progress(StepPercent(i - 1, count));
    const QStringList f = lines[i].split(u',');
    if (funds ? f.size() != 3 : (f.size() != 3 && f.size() != 4))
      continue;
    const QString fullCode = f[0].trimmed();
    const QString name = f[1].trimmed();
    if (lastLine.value(fullCode.toUpper()) != i || name.isEmpty())
      continue;
    QString code = fullCode;
    if (!funds) {
      // Codes 7000001 to 7000013 are passed over. A code with a letter, such as "71A0001",
      // converts to 0 and so passes the range test.
      const int number = fullCode.toInt();
      if ((number > 7000000 && number < 7000014) || fullCode.size() != 7)
        continue;
      // Drops the market digit: "8399001" becomes "399001", the form in which the book stores
      // codes.
      code = fullCode.mid(1);
    }
    TKnownObject object;
    if (auto it = known.find(code.toUpper()); it != known.end()) {
      // Copied before erase, which invalidates the iterator.
      object = it.value();
      known.erase(it);
      // The book follows the reply's name, differences of letter case aside. If the rename fails,
      // the price is not written either.
      if (object.name.compare(name, Qt::CaseInsensitive) != 0 && !Rename(funds, object.id, name))
        continue;
    } else {
      if (onlyHeld)
        continue;
      int type = 0;
      if (!funds) {
        bool ok = true;
        // A fourth field carries the type; without it the type comes from the code. An unreadable
        // field becomes 1, while a negative type, as SecuTypeOf gives, leaves the security out.
        type = f.size() == 4 ? f[3].trimmed().toInt(&ok) : SecuTypeOfCode(fullCode);
        if (!ok)
          type = 1;
        if (type < 0)
          continue;
      }
      ctx.Log((funds ? QStringLiteral("添加新基金：%1 %2") : QStringLiteral("添加新证券：%1 %2")).arg(code, name));
      object = {AddObject(funds, code, name, type), code, name, type};
      if (object.id == 0)
        continue;
      ++result.Added;
    }
    Money price;
    if (!Figure(f[2], RoundMode::HalfUp, MaxPrice, price)) {
      LogBadLine(ctx, lines[i]);
      continue;
    }
    if (price <= Money())
      continue;
    const auto stored = existing.constFind(code.toUpper());
    // An unchanged price is neither written nor counted in Updated.
    if (stored != existing.constEnd() && stored.value() == price.Raw())
      continue;
    // The last argument is true when the day has no stored price for this code.
    if (StoreQuote(funds, object, date, price, stored == existing.constEnd()))
      ++result.Updated;
  }
  // Nothing was stored, so the counts gathered so far are dropped.
  if (!Finish(work, ctx))
    return TQuoteResult();
  return result;
}
}
