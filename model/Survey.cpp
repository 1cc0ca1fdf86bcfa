/*
 * Reads the investment figures of a reporting period and turns them into records and
 * comma-separated report lines. For securities, funds and treasury bonds, SurveySQL picks the
 * statement by kind, FillRecords copies its rows, and Derive works out average cost, market value
 * and unrealized result. MergeByObject adds up the accounts of one security and derives again.
 * TCurrencyInvest values foreign currency holdings at a single rate, and InvestMonthSummary
 * combines both areas for the current month. The survey fillers work on the currently open query,
 * so its rows must be consumed before another statement is opened.
 */
#include "Survey.h"

#include "BondCalc.h"
#include "Clock.h"
#include "ErrProcess.h"
#include "ExchangeSetting.h"
#include "PriceMemory.h"
#include "sdUtils.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {
double Amount(TBaseQuery &q, const char *field)
{
  return q.FieldByName(QString::fromLatin1(field)).AsCurrency().ToDouble();
}

// A trade's price as the transaction stores it (a plain number per unit, per 100 for
// bonds), to four decimals from its decimal text, a half away from zero as the price
// formats round; a value no price can have reads as 0.
Money TradePrice(const TField &field)
{
  const double price = field.AsFloat();
  // The finite check keeps out NaN and infinity, and the limit keeps the conversion in range: 1e12
  // in ten-thousandths is 1e16, which fits 64 bits.
  return std::isfinite(price) && std::fabs(price) < 1e12 ? Money::FromDouble(price, RoundMode::HalfUp) : Money();
}

// A whole-number option value as a bound integer; null (matching nothing) otherwise.
QVariant OptionInteger(const QString &text)
{
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // " 3 " gives 3; an empty text or "abc" gives null.
  return ok ? QVariant(value) : QVariant();
}

// The statements take the rows dated from the period's begin day up to and including its
// last day (KV_UP_TO_DAY). A period without a begin date starts with the book; one without
// an end date has no end.
QVariant DayText(const QDate &date) { return DateBoundText(date); }
QVariant LastDayText(const QDate &date) { return DateBoundText(date, true); }

// Numbers of the report lines in the shortest general form.
QString Num(double value)
{
  // Negative zero also compares equal to 0, so it prints as "0" and not "-0".
  if (value == 0)
    return QStringLiteral("0");
  // Fifteen digits hide binary noise: 0.1 + 0.2 prints as 0.3.
  return QString::number(value, 'g', 15);
}

// A name as one field of a comma-separated line: a comma in it would split it in two,
// so it becomes a full-width comma.
QString Field(QString text)
{
  return text.replace(u',', u'，');
}

QString DateOrEmpty(const QDate &date)
{
  // An invalid date or one before 1980 leaves its field empty, so the columns after it keep their
  // places.
  return date.isValid() && date >= QDate(1980, 1, 1) ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The date's day and month in year; 29 February is 28 February in a common year.
QDate InYear(const QDate &date, int year)
{
  const QDate d(year, date.month(), date.day());
  return d.isValid() ? d : QDate(year, date.month(), 28);
}

// Prices and average costs of exchange bonds and treasury bonds are per 100 of face
// value.
bool PerHundred(const BondInvestRecord &r)
{
  return r.InvestKind == 5 || (r.InvestKind == 3 && TBondInvestSurvey::IsExchangeBond(r.SecuType));
}

// The figures that follow from the quantities, costs and price.
void Derive(BondInvestRecord &r)
{
  // A bond quantity of 10,000 with a cost of 10,200 and a price of 103 has an average cost of 102,
  // a market value of 10,300 and an unrealized gain of 100. The results depend only on the
  // record's other fields, so Derive can be run again after those have changed.
  const double unit = PerHundred(r) ? 100.0 : 1.0;
  const bool held = r.HoldQuant != 0;
  r.AvgCost = held ? r.HoldCost / r.HoldQuant * unit : 0.0;
  r.MarketValue = held && r.HasPrice ? r.HoldQuant * r.Price / unit : 0.0;
  // Without a price the result is 0, not a loss of the whole cost.
  r.Unrealized = r.HasPrice ? r.MarketValue - r.HoldCost : 0.0;
  r.BreakEvenPrice = 0;
  if (r.InvestKind == 3 && held)
    r.BreakEvenPrice = FeeCalc().BreakEvenPrice(r.Code, r.SecuType, r.AcctID, r.HoldQuant, r.AvgCost);
}

// A kind other than 4 or 5 is treated as 3, securities, in the same way when the statement is
// chosen and when its rows are read.
int KindOf(int investKind)
{
  return investKind == 4 || investKind == 5 ? investKind : 3;
}
} // namespace

// The gain or loss in percent of cost, worked out in integers from the raw amounts. It tests
// AvgCost, so Derive must have run on the record. On false, percent is left untouched.
bool BondInvestRecord::Change(Money &percent) const
{
  if (AvgCost == 0 || !HasPrice || HoldQuant == 0)
    return false;
  // (price - cost / quantity * unit) / (cost / quantity * unit) in hundredths of a percent
  // is (price * quantity - cost * unit) * 10,000 / (cost * unit), all in ten-thousandths.
  const __int128 price = Money::FromDouble(Price).Raw(), quantity = Money::FromDouble(HoldQuant).Raw();
  // The 128-bit type is needed because the product of two raw amounts can exceed 64 bits: 100
  // million units at 1,000 give 1e12 * 1e7 = 1e19.
  const __int128 cost = __int128(Money::FromDouble(HoldCost).Raw()) * (PerHundred(*this) ? 100 : 1);
  // AvgCost is a double and can be nonzero while the cost, converted to ten-thousandths, is 0;
  // this check prevents a division by zero.
  if (cost == 0)
    return false;
  // For 100 units at 11 with a cost of 1,000 the raw values are 110,000, 1,000,000 and 10,000,000.
  // The difference is 1.1e11 - 1e11 = 1e10, and dividing by the cost gives 1,000 hundredths, which
  // is 10 %. Truncation shows 12.349 % as 12.34.
  const __int128 hundredths = RoundedDivide(price * quantity - cost * Money::Scale, cost, RoundMode::Truncate);
  // One hundredth is 100 ten-thousandths, so 1,000 becomes a raw 100,000, or 10.0000.
  percent = Money::FromRaw(int64_t(hundredths * 100));
  return true;
}

QString TBondInvestSurvey::SecuTypeCaption(int secuType)
{
  // The position in this table is the type number, so the order must not change: 3 and 4 are the
  // bond captions. A number outside 0 to 11 gives an empty text.
  static const char *const captions[] = {"证券指数", "深A股", "沪A股", "深债券", "沪债券", "深基金",
                                         "沪基金", "深B股", "沪B股", "港股", "纳斯达克", "其它"};
  if (secuType < 0 || secuType >= int(std::size(captions)))
    return QString();
  return QString::fromUtf8(captions[secuType]);
}

// Only the day and month of the two pay dates matter. With coupons on 15 March and 15 September,
// 10 August 2024 gives 15 September 2024, and 1 October 2024 gives 15 March 2025. A coupon due
// today is returned as the next one.
QDate TBondInvestSurvey::NextCouponDate(const QDate &today, const QDate &maturity, const QDate &pay1,
                                        const QDate &pay2)
{
  // A bond that matures today or has matured has no next coupon, nor has one without a first pay
  // date.
  if (!maturity.isValid() || !(today < maturity) || !pay1.isValid())
    return QDate();
  QDate first = pay1, second = pay2;  // the coupon days, earlier first in this year
  // Put in calendar order, because the fallback to next year must use the earlier of the two days.
  if (second.isValid() && InYear(second, today.year()) < InYear(first, today.year()))
    std::swap(first, second);
  if (InYear(first, today.year()) >= today)
    return InYear(first, today.year());
  if (second.isValid() && InYear(second, today.year()) >= today)
    return InYear(second, today.year());
  return InYear(first, today.year() + 1);
}

TSqlCall TBondInvestSurvey::SurveySQL(const TReportSet &options, int investKind)
{
  // FilterValues takes no options itself, so PrepareFilters has to be given them first.
  PrepareFilters(options);
  QVariantMap values = FilterValues();
  values.insert(QStringLiteral("begin"), DayText(options.BeginDate()));
  values.insert(QStringLiteral("last"), LastDayText(options.EndDate()));
  values.insert(QStringLiteral("secuType"), OptionInteger(SecuType()));
  values.insert(QStringLiteral("byAcct"), options.GroupByAcct ? 1 : 0);
  // The three statements share one set of values, so a new parameter in one of them has to be
  // supplied above.
  switch (KindOf(investKind)) {
  case 4: return Bind(SQL_FundSurvey, values);
  case 5: return Bind(SQL_BondSurvey, values);
  default: return Bind(SQL_SecuSurvey, values);
  }
}

bool TBondInvestSurvey::OpenSurvey(const TReportSet &options, int investKind)
{
  return Open(SurveySQL(options, investKind));
}

bool TBondInvestSurvey::GetSurvey(const TReportSet &options, QList<BondInvestRecord> &list)
{
  // Emptied before the query is opened, so that false always comes with an empty list.
  list.clear();
  if (!OpenSurvey(options, options.InvestKind))
    return false;
  FillRecords(options.InvestKind, list);
  return true;
}

bool TBondInvestSurvey::GetSecuHoldings(const TReportSet &options, QList<BondInvestRecord> &list)
{
  list.clear();
  // Asks for securities whatever InvestKind the options hold.
  if (!OpenSurvey(options, 3))
    return false;
  FillSecuRecords(options, list);
  return true;
}

// Expects the query opened by OpenSurvey for the same kind: the maturity and pay day columns are
// read only for kind 5, and Price only for the others.
void TBondInvestSurvey::FillRecords(int investKind, QList<BondInvestRecord> &list)
{
  investKind = KindOf(investKind);
  const QDate today = Clock::Today();
  TBaseQuery &q = Query();
  for (q.First(); !q.Eof(); q.Next()) {
    BondInvestRecord r;
    r.InvestKind = investKind;
    r.InQuant = Amount(q, "InQuant");
    r.OutQuant = Amount(q, "OutQuant");
    r.HoldQuant = Amount(q, "HoldQuant");
    // A row with no holding and no movement is skipped. A position sold out within the period
    // stays, because its OutQuant is not 0.
    if (r.HoldQuant == 0 && r.InQuant == 0 && r.OutQuant == 0)
      continue;
    r.ObjID = q.FieldByName(QStringLiteral("TransObjectID")).AsInteger();
    r.Code = q.FieldByName(QStringLiteral("BondCode")).AsString();
    r.Name = q.FieldByName(QStringLiteral("BondName")).AsString();
    r.AcctID = q.FieldByName(QStringLiteral("AcctID")).AsInteger();
    r.AcctName = q.FieldByName(QStringLiteral("AcctName")).AsString();
    r.SecuType = q.FieldByName(QStringLiteral("SecuType")).AsInteger();
    if (investKind == 3)
      r.SecuTypeName = SecuTypeCaption(r.SecuType);
    r.AcctCurrency = q.FieldByName(QStringLiteral("CurrType")).AsInteger();
    r.InvestSum = Amount(q, "InvestSum");
    r.WithdrawSum = Amount(q, "WithdrawSum");
    r.HoldCost = Amount(q, "HoldCost");
    r.RealizedIncome = Amount(q, "RealizedIncome");
    if (investKind == 5) {
      double rate = 0;
      // A treasury bond is priced by a rate from the bond to the account's currency. The rate is
      // per unit of face value, so 1.025 becomes 102.5, matching the per-100 basis that Derive
      // expects.
      r.HasPrice = KnownRate(r.ObjID, r.AcctCurrency, rate);
      r.Price = r.HasPrice ? rate * 100.0 : 0.0;
      r.MatureDate = q.FieldByName(QStringLiteral("MatureDay")).AsDate();
      // Counted from today, not from the end of the report period.
      r.NextPayDate = NextCouponDate(today, r.MatureDate, q.FieldByName(QStringLiteral("PayDay1")).AsDate(),
                                     q.FieldByName(QStringLiteral("PayDay2")).AsDate());
    } else if (q.FieldByName(QStringLiteral("Price")).IsNull()) {
      r.HasPrice = false;
      r.Price = 0;
    } else {
      // HasPrice is not set on this path and keeps the record's initial value.
      r.Price = Amount(q, "Price");
    }
    // Fee and interest are taken only for rows that moved in the period; a plain holding keeps the
    // initial values.
    if (r.InQuant != 0 || r.OutQuant != 0) {
      r.Fee = Amount(q, "TFee");
      r.Interest = Amount(q, "Interest");
    }
    // Has to follow the quantities, cost and price read above, as it computes from them.
    Derive(r);
    list.append(r);
  }
}

void TBondInvestSurvey::FillSecuRecords(const TReportSet &options, QList<BondInvestRecord> &list)
{
  FillRecords(3, list);
  if (!options.GroupByAcct)
    list = MergeByObject(list);
}

// Keeps one record per security, in the order of first appearance. Name, type, price, dates and
// currency stay those of the first record, while quantities and sums are added up.
QList<BondInvestRecord> TBondInvestSurvey::MergeByObject(const QList<BondInvestRecord> &list)
{
  QList<BondInvestRecord> merged;
  // Holds positions, not pointers, because appending to the list may move its records.
  QHash<int, qsizetype> indexOf;
  for (const BondInvestRecord &r : list) {
    const auto found = indexOf.constFind(r.ObjID);
    if (found == indexOf.constEnd()) {
      indexOf.insert(r.ObjID, merged.size());
      merged.append(r);
      continue;
    }
    BondInvestRecord &m = merged[*found];
    // A record that covers several accounts belongs to none of them, so its account is cleared.
    if (m.AcctID != r.AcctID) {
      m.AcctID = 0;
      m.AcctName.clear();
    }
    m.InQuant += r.InQuant;
    m.OutQuant += r.OutQuant;
    m.InvestSum += r.InvestSum;
    m.WithdrawSum += r.WithdrawSum;
    m.HoldQuant += r.HoldQuant;
    m.HoldCost += r.HoldCost;
    m.RealizedIncome += r.RealizedIncome;
    m.Fee += r.Fee;
    m.Interest += r.Interest;
  }
  // Averages cannot be added. 100 units costing 1,000 and 300 costing 3,600 average 4,600 / 400 =
  // 11.5, not the 11 midway between 10 and 12.
  for (BondInvestRecord &m : merged)
    Derive(m);
  return merged;
}

// Writes 21 fields per record for every kind and grouping. The grouping decides whether account or
// type comes first, and the kind decides what some later columns hold. A survey that cannot be
// read leaves lines empty.
void TBondInvestSurvey::SurveyLines(const TReportSet &options, QStringList &lines)
{
  lines.clear();
  QList<BondInvestRecord> list;
  GetSurvey(options, list);
  if (!options.GroupByAcct)
    list = MergeByObject(list);
  for (const BondInvestRecord &r : list) {
    QStringList f;
    // Padded with zeros so that sorting the lines as text follows the numbers: 00009 comes before
    // 00010.
    const QString acctID = PadLeft(u'0', QString::number(r.AcctID), 5);
    const QString type = PadLeft(u'0', QString::number(r.SecuType), 7);
    if (options.GroupByAcct)
      f << acctID << Field(r.AcctName) << type << r.SecuTypeName;
    else
      f << type << r.SecuTypeName << acctID << Field(r.AcctName);
    f << PadLeft(u'0', QString::number(r.ObjID), 10) << Field(r.Code) << QStringLiteral("    ") + Field(r.Name);
    f << Num(r.InQuant) << Num(std::abs(r.OutQuant)) << Num(r.RealizedIncome) << Num(r.HoldQuant);
    // The twelfth field is the fee for treasury bonds and the average cost for other kinds.
    f << Num(r.InvestKind == 5 ? r.Fee : r.AvgCost) << Num(r.MarketValue) << Num(r.Unrealized);
    if (r.InvestKind == 5) {
      f << DateOrEmpty(r.NextPayDate) << Num(r.Interest) << DateOrEmpty(r.MatureDate);
    } else {
      f << Num(r.Price) << Num(r.HoldCost);
      Money change;
      // An empty field when there is no price, holding or cost to compare, so that it does not
      // read as a change of 0.
      f << (r.Change(change) ? change.ShortText() : QString());
    }
    // The money still invested, the total put in and the total withdrawn: 5,000 in and 2,000
    // withdrawn leave 3,000.
    f << Num(std::abs(r.InvestSum) - r.WithdrawSum) << Num(r.WithdrawSum) << Num(std::abs(r.InvestSum))
      << QString::number(r.AcctCurrency);
    lines << f.join(u',');
  }
  SortStrings(lines);
}

TCashFlows TBondInvestSurvey::GetCashFlows(const TReportSet &options, int acctID)
{
  TCashFlows flows;
  const TSqlCall call = Bind(SQL_CashFlows, {{QStringLiteral("begin"), DayText(options.BeginDate())},
                                             {QStringLiteral("last"), LastDayText(options.EndDate())},
                                             {QStringLiteral("acctID"), acctID}});
  // A failed read and an empty result both return the flows as initialized; the caller cannot tell
  // them apart.
  if (!Open(call) || Query().Eof())
    return flows;
  flows.Inflows = Query().FieldByName(QStringLiteral("Inflow")).AsCurrency();
  flows.Outflows = Query().FieldByName(QStringLiteral("Outflow")).AsCurrency();
  flows.Balance = Query().FieldByName(QStringLiteral("Bala")).AsCurrency();
  return flows;
}

// The profit of one transaction. Signs are dropped first, so only the sizes count: 1,200 received
// for a cost of 1,000 gives 200, and 900 received gives -100. For type 32, a dividend reinvested
// in units, the cost of those units is itself the income. Types not listed, such as buys, give 0.
Money InvestTransRecord::Realized() const
{
  switch (TransType) {
  case 14:
  case 18:
  case 19:
  case 23:
  case 24:
  case 25:
  case 26:
  case 30:
  case 31: return Amount.Abs() - Cost.Abs();
  case 32: return Cost.Abs();
  default: return Money();
  }
}

bool TBondInvestSurvey::GetTransactions(const TReportSet &options, QList<InvestTransRecord> &list)
{
  list.clear();
  if (!Open(InvestTransSQL(options)))
    return false;
  for (TBaseQuery &q = Query(); !q.Eof(); q.Next()) {
    InvestTransRecord r;
    r.AcctID = q.FieldByName(QStringLiteral("AcctID")).AsInteger();
    r.ObjID = q.FieldByName(QStringLiteral("TransObjectID")).AsInteger();
    r.TransID = q.FieldByName(QStringLiteral("TransID")).AsInteger();
    r.TransType = q.FieldByName(QStringLiteral("TransType")).AsInteger();
    r.Currency = q.FieldByName(QStringLiteral("MessureID")).AsInteger();
    r.Date = q.FieldByName(QStringLiteral("TransDate")).AsDate();
    r.TransName = q.FieldByName(QStringLiteral("TransName")).AsString();
    r.Quantity = q.FieldByName(QStringLiteral("Quantity")).AsCurrency();
    r.Amount = q.FieldByName(QStringLiteral("AMT")).AsCurrency();
    r.Cost = q.FieldByName(QStringLiteral("DCost")).AsCurrency();
    r.Price = TradePrice(q.FieldByName(QStringLiteral("Price")));
    r.Commission = q.FieldByName(QStringLiteral("Commission")).AsCurrency();
    r.TotalFee = q.FieldByName(QStringLiteral("TotalFee")).AsCurrency();
    list << r;
  }
  const bool byAcct = options.GroupByAcct;
  // Groups the rows by account or by security and orders each group by date. The sort is stable,
  // so rows of the same group and day keep the order in which the statement delivered them.
  std::stable_sort(list.begin(), list.end(), [byAcct](const InvestTransRecord &a, const InvestTransRecord &b) {
    const int ka = byAcct ? a.AcctID : a.ObjID, kb = byAcct ? b.AcctID : b.ObjID;
    return ka != kb ? ka < kb : a.Date < b.Date;
  });
  return true;
}

bool TBondInvestSurvey::SecuAcctTypes(QList<int> &types)
{
  types.clear();
  if (!Open(Bind(SQL_SecuAcctTypes, {})))
    return false;
  for (TBaseQuery &q = Query(); !q.Eof(); q.Next())
    types << q.FieldByName(QStringLiteral("SecuAcctType")).AsInteger();
  return true;
}

// ---- foreign exchange ---------------------------------------------------------------------

int TCurrencyInvest::ValuationCurrency() { return ExchangeCurrencySetting(); }

bool TCurrencyInvest::GetTransactions(const TReportSet &options, QList<ExchangeTransRecord> &list)
{
  list.clear();
  if (!Open(ExchangeTransSQL(options)))
    return false;
  for (TBaseQuery &q = Query(); !q.Eof(); q.Next()) {
    ExchangeTransRecord r;
    r.AcctID = q.FieldByName(QStringLiteral("AcctID")).AsInteger();
    r.TransID = q.FieldByName(QStringLiteral("ID")).AsInteger();
    r.InCurr = q.FieldByName(QStringLiteral("InCurrId")).AsInteger();
    r.OutCurr = q.FieldByName(QStringLiteral("OutCurrID")).AsInteger();
    r.TransName = q.FieldByName(QStringLiteral("TransName")).AsString();
    r.Date = q.FieldByName(QStringLiteral("TDate")).AsDate();
    r.InSum = q.FieldByName(QStringLiteral("InSum")).AsCurrency();
    r.OutSum = q.FieldByName(QStringLiteral("OutSum")).AsCurrency();
    // The sign is dropped, so a price stored as negative is reported as positive.
    r.Price = TradePrice(q.FieldByName(QStringLiteral("Price"))).Abs();
    list << r;
  }
  // Only the account is compared; within an account the stable sort keeps the statement's order.
  std::stable_sort(list.begin(), list.end(),
                   [](const ExchangeTransRecord &a, const ExchangeTransRecord &b) { return a.AcctID < b.AcctID; });
  return true;
}

bool TCurrencyInvest::GetSurvey(const TReportSet &options, QList<CurrencyRecord> &list)
{
  list.clear();
  PrepareFilters(options);
  QVariantMap values = FilterValues();
  values.insert(QStringLiteral("begin"), DayText(options.BeginDate()));
  values.insert(QStringLiteral("last"), LastDayText(options.EndDate()));
  if (!Open(Bind(SQL_Survey, values)))
    return false;
  TBaseQuery &q = Query();
  for (q.First(); !q.Eof(); q.Next()) {
    CurrencyRecord r;
    r.BeginSum = Amount(q, "BeginSum");
    r.BuySum = Amount(q, "BuySum");
    r.SellSum = Amount(q, "SellSum");
    r.InSum = Amount(q, "InSum");
    r.OutSum = Amount(q, "OutSum");
    // A currency with no opening sum and no movement in the period is left out.
    if (r.BeginSum == 0 && r.BuySum == 0 && r.SellSum == 0 && r.InSum == 0 && r.OutSum == 0)
      continue;
    r.HoldSum = Amount(q, "HoldSum");
    r.AcctID = q.FieldByName(QStringLiteral("AcctID")).AsInteger();
    r.AcctName = q.FieldByName(QStringLiteral("AcctName")).AsString();
    r.CurrID = q.FieldByName(QStringLiteral("CurrID")).AsInteger();
    r.CurrName = q.FieldByName(QStringLiteral("CurrName")).AsString().trimmed();
    double rate = 0;
    // Without a known rate the record is still listed with its sums, but its values and result are
    // 0 and Valued is false.
    r.Valued = KnownRate(r.CurrID, ValuationCurrency(), rate);
    if (!r.Valued)
      rate = 0;
    r.BeginValue = r.BeginSum * rate;
    r.HoldValue = r.HoldSum * rate;
    r.InValue = r.InSum * rate;
    r.OutValue = r.OutSum * rate;
    // One rate values the opening and the closing sum, so the result reflects exchanges, not rate
    // changes. OutValue is subtracted like InValue and counts on a negative sign: begin 100, in
    // 50, out -30 and hold 320 at a rate of 7 give 2,240 - 700 - 350 + 210 = 1,400.
    r.Result = r.HoldValue - r.BeginValue - r.InValue - r.OutValue;
    list.append(r);
  }
  return true;
}

// Fills the list as well as returning its total; a survey that fails gives an empty list and 0.
Money TCurrencyInvest::GetTotal(const TReportSet &options, QList<CurrencyRecord> &list)
{
  GetSurvey(options, list);
  return Total(list);
}

Money TCurrencyInvest::Total(const QList<CurrencyRecord> &list)
{
  // Added up as doubles and converted once at the end, so rounding does not build up from record
  // to record.
  double total = 0;
  for (const CurrencyRecord &r : list)
    total += r.Result;
  return Money::FromDouble(total);
}

void TCurrencyInvest::SurveyLines(const TReportSet &options, QStringList &lines)
{
  lines.clear();
  QList<CurrencyRecord> list;
  GetSurvey(options, list);
  // Bought, sold and moved sums are printed without sign, while the converted values and the
  // result keep theirs.
  for (const CurrencyRecord &r : list) {
    QStringList f;
    f << PadLeft(u'0', QString::number(r.AcctID), 5) << Field(r.AcctName)
      << PadLeft(u'0', QString::number(r.CurrID), 10) << Field(r.CurrName) << Num(r.BeginSum) << Num(std::abs(r.BuySum)) << Num(std::abs(r.InSum))
      << Num(std::abs(r.SellSum)) << Num(std::abs(r.OutSum)) << Num(r.HoldSum) << Num(r.BeginValue)
      << Num(r.InValue) << Num(r.OutValue) << Num(r.HoldValue) << Num(r.Result);
    lines << f.join(u',');
  }
  SortStrings(lines);
}

// ---- the investing center's month -----------------------------------------------------------

void TStatistic::InvestMonthSummary(QStringList &lines)
{
  // On success there are eight lines in a fixed order: income, interest and unrealized result for
  // account kind 8, the same three for kind 10, the interest of kind 9, and the foreign exchange
  // result. Callers have to read them by position.
  lines.clear();
  const QDate today = Clock::Today();
  TReportSet &options = Options();
  // Options() is changed in place, so the month set here remains after the call. The period runs
  // to the last day of the month, not just to today.
  options.SetBeginDate(QDate(today.year(), today.month(), 1));
  options.SetEndDate(QDate(today.year(), today.month(), today.daysInMonth()));
  // Category filter and date grouping are reset, so a choice left over from another report does
  // not carry into the currency survey below.
  options.CategorySetStr.clear();
  options.GroupDateSect = 0;
  // Taken only after the new dates are set, since the bounds come from them.
  const QVariant begin = DayText(options.BeginDate()), last = LastDayText(options.EndDate());
  const QString currType = QStringLiteral("CurrType");

  // A figure whose statement fails leaves no lines at all rather than a 0 that reads
  // as a result.
  bool ok = true;
  // Income and interest of the accounts of a kind in the month, in the base currency.
  const auto monthIncome = [&](int acctKind, double &income, double &interest) {
    income = interest = 0;
    // Once a statement has failed, ok stays false and the later ones are not run.
    ok = ok && Open(Bind(TBondInvestSurvey::SQL_MonthIncome, {{QStringLiteral("kind"), acctKind},
                                                               {QStringLiteral("begin"), begin},
                                                               {QStringLiteral("last"), last}}));
    if (ok)
      SumInBaseCurrency(Query(), QStringLiteral("Income"), QStringLiteral("Interest"), currType, currType, income,
                        interest);
  };
  // Value of what is held less its cost, in the base currency.
  const auto unrealized = [&](int objKind) {
    // The quantity is converted as if the security were a currency: TransObjectID stands where
    // monthIncome passes the currency, so its rate acts as the price. The statement takes no dates
    // and is not limited to the month.
    double value = 0, cost = 0;
    ok = ok && Open(Bind(TBondInvestSurvey::SQL_HeldValues, {{QStringLiteral("objKind"), objKind}}));
    if (ok)
      SumInBaseCurrency(Query(), QStringLiteral("TQuant"), QStringLiteral("TCost"),
                        QStringLiteral("TransObjectID"), currType, value, cost);
    return value - cost;
  };
  try {
    QList<double> figures;
    double income = 0, interest = 0;
    for (const auto &[acctKind, objKind] : {std::pair{8, 3}, std::pair{10, 4}}) {
      monthIncome(acctKind, income, interest);
      figures << income << interest << unrealized(objKind);
    }
    monthIncome(9, income, interest);
    // Only the interest is used for this kind; its income figure is dropped.
    figures << interest;

    // Works on this object's own query, so the sums above must be finished before it opens its
    // statement.
    TCurrencyInvest forex(&Query());
    QList<CurrencyRecord> records;
    ok = ok && forex.GetSurvey(options, records);
    // No line has been written yet at this point, so returning leaves the list empty.
    if (!ok)
      return;
    // The records are valued in the exchange setting's currency, while the other figures are in
    // the book's base currency.
    figures << TCurrencyInvest::Total(records).ToDouble() *
                   GetRate(TCurrencyInvest::ValuationCurrency(), BookBaseCurrency());
    // Lines are written only after the last figure is known.
    for (double figure : figures)
      lines << Money::FromDouble(figure).Format(4);
  } catch (const EMoneyOverflow &e) {
    // A figure no amount can hold: no figures rather than a wrong one.
    TErrProcess::LogException(e, QStringLiteral("InvestMonthSummary"));
    // Lines already formatted before the overflow are removed too, so the list holds eight figures
    // or none.
    lines.clear();
  }
}
