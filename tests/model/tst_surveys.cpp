// Investment surveys: in and out, realized income, holdings and their value per account
// and holding for securities, funds and treasury bonds, the foreign-exchange result, the
// investing center's month and its investment pie. The fixture portfolio's figures were
// worked out by hand (see the comments at each trade).

#include "BondCalc.h"
#include "ErrProcess.h"
#include "InvestChart.h"
#include "TradeFixture.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "Survey.h"

using namespace ModelTest;
using namespace TradeTest;

namespace {
// Accounts: 8 and 11 securities of type 1 (深A股), 12 of type 7, 15 type 1 but hidden;
// 9 treasury bonds, 10 funds; 16 and 17 foreign exchange (besides 3 of the fixture).
constexpr int Stock = 8, Bonds = 9, Funds = 10, Stock2 = 11, StockB = 12, Hidden = 15, Forex2 = 16, Forex3 = 17;
// Objects: S, T, U shares, B an exchange bond, F a fund, G a treasury bond.
constexpr int S = 501, T = 502, B = 503, U = 504, F = 505, G = 506;

// The portfolio; the period is June 2024, today 15 June.
struct Portfolio : Book {
  Portfolio()
  {
    TDbTransaction transaction(&Connection());
    AddSecuAcct(Stock, QStringLiteral("股票账户"), 1);
    AddSecuAcct(Stock2, QStringLiteral("沪市账户"), 1);
    AddSecuAcct(StockB, QStringLiteral("B股账户"), 7);
    AddSecuAcct(Hidden, QStringLiteral("隐藏账户"), 1, 1);
    AddAcct(Bonds, 9, Rmb, QStringLiteral("国债账户"));
    AddAcct(Funds, 10, Rmb, QStringLiteral("基金账户"));
    AddAcct(Forex2, 12, Rmb, QStringLiteral("人民币外汇"));
    AddAcct(Forex3, 12, Usd, QStringLiteral("美元转入"));
    AddSecurity(S, QStringLiteral("600001"), QStringLiteral("甲股"), 1);
    AddSecurity(T, QStringLiteral("600002"), QStringLiteral("乙股"), 1);
    AddSecurity(B, QStringLiteral("100001"), QStringLiteral("企债"), 3);
    AddSecurity(U, QStringLiteral("600003"), QStringLiteral("丙股"), 1);
    AddFund(F, QStringLiteral("110001"), QStringLiteral("稳健基金"));
    AddBond(G, QStringLiteral("国债0601"));

    // S in account 8: 1000 for 10000 before the period; 500 for 6000 (fee 5); 300 sold
    // for 4000 at the average cost 16000 / 1500 (3200, fee 3); a dividend of 100.
    AddTrans(13, D(5, 10), {{Stock, S, 1000, 10000, -10000}, {Bank, Rmb, -10000}});
    AddTrans(13, D(6, 3), {{Stock, S, 500, 6000, -6000}, {Bank, Rmb, -6000}}, 5);
    AddTrans(14, D(6, 5), {{Stock, S, -300, -3200, 4000}, {Bank, Rmb, 4000}}, 3);
    AddTrans(18, D(6, 10), {{Stock, S, 0, 0, 100}, {Bank, Rmb, 100}}, 0, 100);
    // S also in account 11, in the type-7 account and in the hidden one.
    AddTrans(13, D(6, 6), {{Stock2, S, 100, 1100, -1100}, {Bank, Rmb, -1100}});
    AddTrans(13, D(6, 6), {{StockB, S, 100, 1000, -1000}});
    AddTrans(13, D(6, 6), {{Hidden, S, 100, 900, -900}});
    AddTrans(14, D(6, 6), {{Hidden, S, -50, -450, 800}});
    // T: 200 bought in May, all sold in June for 2500 (cost 2000).
    AddTrans(13, D(5, 20), {{Stock, T, 200, 2000, -2000}});
    AddTrans(14, D(6, 7), {{Stock, T, -200, -2000, 2500}});
    // B: an exchange bond, 1000 of face value for 990, no quote.
    AddTrans(13, D(6, 4), {{Stock, B, 1000, 990, -990}});
    // U: bought and sold out before the period.
    AddTrans(13, D(4, 1), {{Stock, U, 100, 1000, -1000}});
    AddTrans(14, D(4, 10), {{Stock, U, -100, -1000, 1100}});
    // F: 1000 units for 1000, 20 units of reinvested dividend, no quote.
    AddTrans(29, D(6, 2), {{Funds, F, 1000, 1000, -1000}});
    AddTrans(32, D(6, 8), {{Funds, F, 20, 20, 0}});
    // G: 5000 of face value for 5000, interest 150.
    AddTrans(22, D(6, 2), {{Bonds, G, 5000, 5000, -5000}});
    AddTrans(26, D(6, 12), {{Bonds, G, 0, 0, 150}}, 0, 150);

    // Money of account 8: 300 in before the period, 20000 in and 500 out by transfers,
    // 700 paid by a trade (not a money transaction), 999 after the period.
    AddTrans(4, D(5, 1), {{Stock, Rmb, 300}});
    AddTrans(4, D(6, 1), {{Stock, Rmb, 20000}, {Bank, Rmb, -20000}});
    AddTrans(4, D(6, 20), {{Stock, Rmb, -500}});
    AddTrans(13, D(6, 9), {{Stock, Rmb, -700}});
    AddTrans(4, D(7, 2), {{Stock, Rmb, 999}});

    // Foreign exchange, account 3 (USD): 500 before the period; 1000 bought, 200 moved
    // in, 300 sold, 100 moved out; a zero row of RMB; 9999 after the period.
    AddTrans(4, D(5, 1), {{Forex, Usd, 500}, {Bank, Rmb, -3500}});
    AddTrans(5, D(6, 3), {{Forex, Usd, 1000}, {Bank, Rmb, -7000}});
    AddTrans(4, D(6, 5), {{Forex, Usd, 200}});
    AddTrans(5, D(6, 8), {{Forex, Usd, -300}, {Bank, Rmb, 2100}, {Forex, Rmb, 0}});
    AddTrans(4, D(6, 9), {{Forex, Usd, -100}});
    AddTrans(4, D(7, 3), {{Forex, Usd, 9999}});
    // Account 16: 7000 RMB before the period, all exchanged for 1000 USD in it.
    AddTrans(4, D(5, 2), {{Forex2, Rmb, 7000}});
    AddTrans(5, D(6, 4), {{Forex2, Rmb, -7000}, {Forex2, Usd, 1000}});
    // Account 17: only a transfer in.
    AddTrans(4, D(6, 10), {{Forex3, Usd, 50}, {Bank, Rmb, -350}});

    // Quotes of S: 12 in the period, 99 after it.
    AddQuote(QStringLiteral("600001"), 3, D(6, 12), 12);
    AddQuote(QStringLiteral("600001"), 3, D(7, 5), 99);
    if (!transaction.Commit())
      qFatal("cannot write the portfolio");
    BuildAcctObjBalance();
    TPriceMemory &prices = BookContext::Ensure<TPriceMemory>();
    prices.Put(Usd, Rmb, false, M(7), M(1), Today());
    prices.Put(G, Rmb, false, M(101), M(100), Today());
    prices.Put(S, Rmb, false, M(12), M(1), Today());
    prices.Put(B, Rmb, false, M(101), M(100), Today());
    prices.Put(F, Rmb, false, M(1.05), M(1), Today());
  }
};

// Options of June 2024 for a survey kind and a securities type (or currency).
struct June : TReportSet {
  explicit June(int investKind, const QString &secuType = QStringLiteral("1"), bool byAcct = true)
  {
    SetBeginDate(D(6, 1));
    SetEndDate(D(6, 30));
    InvestKind = investKind;
    SecuTypeStr = secuType;
    GroupByAcct = byAcct;
  }
};

QString N(double v) { return QString::number(v, 'f', 2); }

// "in/out/invest/withdraw/realized/hold/cost/avg/price/value/unrealized/fee/interest"
QString Figures(const BondInvestRecord &r)
{
  return QStringList{N(r.InQuant),   N(r.OutQuant),    N(r.InvestSum), N(r.WithdrawSum), N(r.RealizedIncome),
                     N(r.HoldQuant), N(r.HoldCost),    N(r.AvgCost),   N(r.Price),       N(r.MarketValue),
                     N(r.Unrealized), N(r.Fee), N(r.Interest)}
      .join(u'/');
}

// "acct:object" -> figures
QMap<QString, QString> ByHolding(const QList<BondInvestRecord> &list)
{
  QMap<QString, QString> out;
  for (const BondInvestRecord &r : list)
    out.insert(PairKey(r.AcctID, r.ObjID), Figures(r));
  return out;
}
} // namespace

class TestSurveys : public QObject {
  Q_OBJECT

private slots:
  void cleanup() { BookContext::FreeAll(); }
  void holdings_data();
  void holdings();
  void holdingsOfOtherTypesAndAccounts();
  void securitiesTypeThatIsNoNumber_data();
  void securitiesTypeThatIsNoNumber();
  void periodWithoutDates_data();
  void periodWithoutDates();
  void failingStatements();
  void monthFigureBeyondAnyAmount();
  void mergedPerSecurity();
  void reportLines();
  void nextCouponDate_data();
  void nextCouponDate();
  void cashFlows();
  void foreignExchange();
  void monthSummary();
  void investmentPie_data();
  void investmentPie();
  void investmentPieOfTheBook();
};

void TestSurveys::holdings_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("holding");
  QTest::addColumn<QString>("figures");
  // Realized: 4000 - 3200 + the dividend 100; value 1200 x 12 (the quote after the
  // end date does not count).
  QTest::newRow("share bought, sold and paid") << 3 << PairKey(Stock, S)
      << "500.00/-300.00/-6000.00/4100.00/900.00/1200.00/12800.00/10.67/12.00/14400.00/1600.00/8.00/100.00";
  QTest::newRow("same share, other account") << 3 << PairKey(Stock2, S)
      << "100.00/0.00/-1100.00/0.00/0.00/100.00/1100.00/11.00/12.00/1200.00/100.00/0.00/0.00";
  QTest::newRow("sold out keeps its record")
      << 3 << PairKey(Stock, T) << "0.00/-200.00/0.00/2500.00/500.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00";
  // Per 100 of face value: cost 99; without a quote no price, no value and no gain
  // (never valued at 100 or 1).
  QTest::newRow("exchange bond without quote")
      << 3 << PairKey(Stock, B) << "1000.00/0.00/-990.00/0.00/0.00/1000.00/990.00/99.00/0.00/0.00/0.00/0.00/0.00";
  QTest::newRow("fund without quote, reinvested")
      << 4 << PairKey(Funds, F) << "1020.00/0.00/-1000.00/0.00/20.00/1020.00/1020.00/1.00/0.00/0.00/0.00/0.00/0.00";
  // Price 101 per 100 from the price cache; value 5000 x 1.01.
  QTest::newRow("treasury bond") << 5 << PairKey(Bonds, G)
      << "5000.00/0.00/-5000.00/150.00/150.00/5000.00/5000.00/100.00/101.00/5050.00/50.00/0.00/150.00";
}

void TestSurveys::holdings()
{
  QFETCH(int, kind);
  QFETCH(QString, holding);
  QFETCH(QString, figures);
  Portfolio book;
  TBondInvestSurvey survey;
  QList<BondInvestRecord> list;
  QVERIFY(survey.GetSurvey(June(kind), list));
  QCOMPARE(ByHolding(list).value(holding), figures);
}

void TestSurveys::holdingsOfOtherTypesAndAccounts()
{
  Portfolio book;
  TBondInvestSurvey survey;
  QList<BondInvestRecord> list;
  // Type 1 only, the hidden account and the position closed before the period left out.
  QVERIFY(survey.GetSurvey(June(3), list));
  QStringList expected{PairKey(Stock, S), PairKey(Stock, T), PairKey(Stock, B), PairKey(Stock2, S)};
  expected.sort();
  QCOMPARE(ByHolding(list).keys(), expected);
  QVERIFY(survey.GetSurvey(June(3, QStringLiteral("7")), list));
  QCOMPARE(ByHolding(list).keys(), QStringList{PairKey(StockB, S)});
  // Funds and bonds of another account currency.
  QVERIFY(survey.GetSurvey(June(4, QStringLiteral("2")), list));
  QVERIFY(list.isEmpty());
  // The object and account filters.
  June options(3);
  options.ObjSetStr = QStringLiteral("%1,%2").arg(T).arg(B);
  options.AcctSetString = QString::number(Stock);
  QVERIFY(survey.GetSurvey(options, list));
  QCOMPARE(ByHolding(list).keys(), (QStringList{PairKey(Stock, T), PairKey(Stock, B)}));
  // A record of a share carries its caption and the break-even price covers the fees.
  QVERIFY(survey.GetSurvey(June(3), list));
  const BondInvestRecord held = list.first();
  QCOMPARE(held.SecuTypeName, QStringLiteral("深A股"));
  QCOMPARE(held.Name, QStringLiteral("600001甲股"));
  QVERIFY(held.BreakEvenPrice > held.AvgCost);
  QCOMPARE(held.BreakEvenPrice, FeeCalc().BreakEvenPrice(S, Stock, 1200, held.AvgCost));
  const BondInvestRecord bond = list.at(2);
  QCOMPARE(bond.ObjID, B);
  QVERIFY(bond.BreakEvenPrice > 99);
  QCOMPARE(bond.BreakEvenPrice, FeeCalc().BreakEvenPrice(B, Stock, 1000, 99));
}

void TestSurveys::securitiesTypeThatIsNoNumber_data()
{
  QTest::addColumn<QString>("type");
  QTest::newRow("empty") << "";
  QTest::newRow("text") << "abc";
  QTest::newRow("two types") << "1,7";
  QTest::newRow("statement text") << "1 or 1=1";
}

void TestSurveys::securitiesTypeThatIsNoNumber()
{
  QFETCH(QString, type);
  Portfolio book;
  KvTest::ClearLog();
  for (int kind : {3, 4, 5}) {
    TBondInvestSurvey survey;
    QList<BondInvestRecord> list{BondInvestRecord()};
    QVERIFY(survey.GetSurvey(June(kind, type), list));
    QVERIFY(list.isEmpty());
  }
  QCOMPARE(KvTest::LogEntryCount(), 0);
}

void TestSurveys::periodWithoutDates_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::newRow("no dates") << QDate() << QDate();
  QTest::newRow("the first and the last day a date can have") << QDate(1, 1, 1) << QDate(9999, 12, 31);
}

void TestSurveys::periodWithoutDates()
{
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  Portfolio book;
  TBondInvestSurvey survey;
  QList<BondInvestRecord> list;
  // No begin date: everything since the book began; no end date: no end.
  June options(3);
  options.SetBeginDate(begin);
  options.SetEndDate(end);
  QVERIFY(survey.GetSurvey(options, list));
  const QMap<QString, QString> all = ByHolding(list);
  QCOMPARE(all.value(PairKey(Stock, S)),
           QStringLiteral("1500.00/-300.00/-16000.00/4100.00/900.00/1200.00/12800.00/10.67/99.00/118800.00/"
                          "106000.00/8.00/100.00"));
  QCOMPARE(all.value(PairKey(Stock, U)),
           QStringLiteral("100.00/-100.00/-1000.00/1100.00/100.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00"));
}

void TestSurveys::failingStatements()
{
  Portfolio book;
  Exec(QStringLiteral("alter table TBTransaction rename to TBTransactionGone"));
  KvTest::ClearLog();
  TBondInvestSurvey survey;
  QList<BondInvestRecord> list{BondInvestRecord()};
  QVERIFY(!survey.GetSurvey(June(3), list));
  QVERIFY(list.isEmpty());
  QVERIFY(!survey.GetSecuHoldings(June(3), list));
  QStringList lines{QStringLiteral("old")};
  survey.SurveyLines(June(5), lines);
  QVERIFY(lines.isEmpty());
  QCOMPARE(survey.GetCashFlows(June(3), Stock).Balance, Money());
  TCurrencyInvest forex;
  QList<CurrencyRecord> records{CurrencyRecord()};
  QVERIFY(!forex.GetSurvey(June(0), records));
  QVERIFY(records.isEmpty());
  lines = QStringList{QStringLiteral("old")};
  TStatistic statistic;
  statistic.InvestMonthSummary(lines);
  QVERIFY(lines.isEmpty());
  QVERIFY(KvTest::LogEntryCount() > 0);
}

void TestSurveys::monthFigureBeyondAnyAmount()
{
  Portfolio book;
  // A holding whose value at 12 a unit is more than an amount can hold.
  AddTrans(13, D(6, 20), {{Stock2, S, 0, 0, 0}});
  Exec(QStringLiteral("update TBStatement set Amount=? where AcctID=? and TransDate=?"),
       {qlonglong(Money::Max().Raw() / 2), Stock2, QStringLiteral("2024-06-20")});
  KvTest::ClearLog();
  TStatistic statistic;
  QStringList lines{QStringLiteral("old")};
  statistic.InvestMonthSummary(lines);
  QVERIFY(lines.isEmpty());
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("InvestMonthSummary")));
}

void TestSurveys::mergedPerSecurity()
{
  Portfolio book;
  TBondInvestSurvey survey;
  QList<BondInvestRecord> list;
  QVERIFY(survey.GetSecuHoldings(June(5, QStringLiteral("1"), false), list));
  QCOMPARE(list.size(), 3);
  const BondInvestRecord merged = list.first();
  QCOMPARE(merged.ObjID, S);
  QCOMPARE(merged.AcctID, 0);
  QCOMPARE(Figures(merged),
           QStringLiteral("600.00/-300.00/-7100.00/4100.00/900.00/1300.00/13900.00/10.69/12.00/15600.00/1700.00/"
                          "8.00/100.00"));
  // Grouped by account, the two accounts keep their own records.
  QVERIFY(survey.GetSecuHoldings(June(5), list));
  QCOMPARE(list.size(), 4);
}

void TestSurveys::reportLines()
{
  Portfolio book;
  TBondInvestSurvey survey;
  QStringList lines;
  survey.SurveyLines(June(3, QStringLiteral("1"), false), lines);
  // S merged over accounts 8 and 11: gain (12 - 13900/1300) / (13900/1300) = 12.23 %.
  QCOMPARE(lines,
           (QStringList{
               QStringLiteral("0000001,深A股,00000,,0000000501,600001,    600001甲股,600,300,900,1300,10.6923076923077,"
                              "15600,1700,12,13900,12.23,3000,4100,7100,1"),
               QStringLiteral("0000001,深A股,00008,股票账户,0000000502,600002,    600002乙股,0,200,500,0,0,0,0,0,0,,"
                              "-2500,2500,0,1"),
               QStringLiteral("0000003,深债券,00008,股票账户,0000000503,100001,    100001企债,1000,0,0,1000,99,0,0,0,"
                              "990,,990,0,990,1")}));
  survey.SurveyLines(June(5), lines);
  QCOMPARE(lines, QStringList{QStringLiteral("00009,国债账户,0000000,,0000000506,,    国债0601,5000,0,150,5000,0,"
                                             "5050,50,2024-11-01,150,2027-11-01,4850,150,5000,1")});
  // A comma in a name does not split its field.
  Exec(QStringLiteral("update TBDebtObject set DebtName='国债,0601'"));
  Exec(QStringLiteral("update TBStdAcct set Name='国债,账户' where ID=?"), {Bonds});
  survey.SurveyLines(June(5), lines);
  QCOMPARE(lines.value(0).section(u',', 0, 6), QStringLiteral("00009,国债，账户,0000000,,0000000506,,    国债，0601"));
  QCOMPARE(lines.value(0).count(u','), 20);
}

void TestSurveys::nextCouponDate_data()
{
  QTest::addColumn<QDate>("today");
  QTest::addColumn<QDate>("maturity");
  QTest::addColumn<QDate>("pay1");
  QTest::addColumn<QDate>("pay2");
  QTest::addColumn<QDate>("next");
  const QDate end(2030, 1, 1), may(2020, 5, 1), nov(2020, 11, 1);
  QTest::newRow("between the coupons") << QDate(2024, 6, 1) << end << may << nov << QDate(2024, 11, 1);
  QTest::newRow("after both") << QDate(2024, 11, 15) << end << may << nov << QDate(2025, 5, 1);
  QTest::newRow("before both, given in reverse") << QDate(2024, 2, 1) << end << nov << may << QDate(2024, 5, 1);
  QTest::newRow("on a coupon day") << QDate(2024, 11, 1) << end << may << nov << QDate(2024, 11, 1);
  QTest::newRow("one coupon, passed") << QDate(2024, 6, 1) << end << may << QDate() << QDate(2025, 5, 1);
  QTest::newRow("29 February, common year") << QDate(2025, 1, 10) << end << QDate(2020, 2, 29) << QDate()
                                            << QDate(2025, 2, 28);
  QTest::newRow("29 February, next year common") << QDate(2024, 3, 1) << end << QDate(2020, 2, 29) << QDate()
                                                 << QDate(2025, 2, 28);
  QTest::newRow("no first coupon") << QDate(2024, 6, 1) << end << QDate() << nov << QDate();
  QTest::newRow("on maturity") << QDate(2030, 1, 1) << end << may << nov << QDate();
  QTest::newRow("no maturity") << QDate(2024, 6, 1) << QDate() << may << nov << QDate();
}

void TestSurveys::nextCouponDate()
{
  QFETCH(QDate, today);
  QFETCH(QDate, maturity);
  QFETCH(QDate, pay1);
  QFETCH(QDate, pay2);
  QFETCH(QDate, next);
  QCOMPARE(TBondInvestSurvey::NextCouponDate(today, maturity, pay1, pay2), next);
}

void TestSurveys::cashFlows()
{
  Portfolio book;
  TBondInvestSurvey survey;
  // In 20000 and out 500 by transfers; held 300 + 20000 - 500 - 700.
  const TCashFlows flows = survey.GetCashFlows(June(3), Stock);
  QCOMPARE(flows.Inflows, M(20000));
  QCOMPARE(flows.Outflows, M(-500));
  QCOMPARE(flows.Balance, M(19100));
  // A row stored with a time of day still counts on its day.
  AddTrans(4, D(6, 30), {{Stock, Rmb, 1}});
  Exec(QStringLiteral("update TBStatement set TransDate='2024-06-30 18:00:00' where TransDate='2024-06-30'"));
  QCOMPARE(survey.GetCashFlows(June(3), Stock).Inflows, M(20001));
  const TCashFlows none = survey.GetCashFlows(June(3), Hidden);
  QCOMPARE(none.Balance, Money());
  QCOMPARE(none.Inflows, Money());
}

void TestSurveys::foreignExchange()
{
  Portfolio book;
  TCurrencyInvest forex;
  QList<CurrencyRecord> list;
  QCOMPARE(forex.GetTotal(June(0), list), M(700));
  QMap<QString, QString> got;
  for (const CurrencyRecord &r : list)
    got.insert(PairKey(r.AcctID, r.CurrID),
               QStringList{N(r.BeginSum), N(r.BuySum), N(r.SellSum), N(r.InSum), N(r.OutSum), N(r.HoldSum),
                           N(r.BeginValue), N(r.InValue), N(r.OutValue), N(r.HoldValue), N(r.Result)}
                   .join(u'/'));
  // Values in USD (object 2); 7 RMB are 1 USD. The zero RMB row of account 3 is left out.
  const QMap<QString, QString> expected{
      {PairKey(Forex, Usd),
       "500.00/1000.00/-300.00/200.00/-100.00/1300.00/500.00/200.00/-100.00/1300.00/700.00"},
      {PairKey(Forex2, Rmb), "7000.00/0.00/-7000.00/0.00/0.00/0.00/1000.00/0.00/0.00/0.00/-1000.00"},
      {PairKey(Forex2, Usd), "0.00/1000.00/0.00/0.00/0.00/1000.00/0.00/0.00/0.00/1000.00/1000.00"},
      // Only a transfer in: result 0.
      {PairKey(Forex3, Usd), "0.00/0.00/0.00/50.00/0.00/50.00/0.00/50.00/0.00/50.00/0.00"}};
  QCOMPARE(got, expected);

  June options(0);
  options.AcctSetString = QString::number(Forex3);
  QStringList lines;
  forex.SurveyLines(options, lines);
  QCOMPARE(lines, QStringList{QStringLiteral("00017,美元转入,0000000002,美元,0,0,50,0,0,50,0,50,0,50,0")});
}

void TestSurveys::monthSummary()
{
  Portfolio book;
  TStatistic statistic;
  QStringList lines;
  statistic.InvestMonthSummary(lines);
  QCOMPARE(lines, (QStringList{
      // Securities: sales 800 + 500 (the hidden account's left out); the dividend 100;
      // held S 1400 x 12 - 14900 and B 1000 x 1.01 - 990.
      QStringLiteral("1300.0000"), QStringLiteral("100.0000"), QStringLiteral("1920.0000"),
      // Funds: no sale; the reinvested 20; 1020 x 1.05 - 1020.
      QStringLiteral("0.0000"), QStringLiteral("20.0000"), QStringLiteral("51.0000"),
      // Treasury bond interest; the exchange result 700 USD x 7.
      QStringLiteral("150.0000"), QStringLiteral("4900.0000")}));
  QCOMPARE(statistic.Options().BeginDate(), D(6, 1));
  QCOMPARE(statistic.Options().EndDate(), D(6, 30));
}

void TestSurveys::investmentPie_data()
{
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QList<qint64>>("values");
  QTest::addColumn<QString>("slices");
  QTest::addColumn<bool>("marks");
  const QStringList eight{"其它投资", "上市基金", "股票", "上市股票", "开放式基金", "国债", "外汇投资", "证券资金"};
  QTest::newRow("positive entries only") << eight << QList<qint64>{0, 5, -3, 1200, 0, 7, 0, 1} << "上市基金=5|上市股票=1200|国债=7|证券资金=1" << true;
  QTest::newRow("nothing above 0") << eight << QList<qint64>{0, 0, -1, 0, 0, 0, 0, 0} << "" << true;
  // 10 bytes is still short; 11 hides the marks, also when its slice is the only long one.
  QTest::newRow("ten bytes") << QStringList{"上市基金ab", "股票"} << QList<qint64>{1, 2} << "上市基金ab=1|股票=2" << true;
  QTest::newRow("eleven bytes") << QStringList{"上市基金abc", "股票"} << QList<qint64>{1, 2} << "上市基金abc=1|股票=2" << false;
  QTest::newRow("long name without value") << QStringList{"上市基金abc", "股票"} << QList<qint64>{0, 2} << "股票=2" << true;
}

void TestSurveys::investmentPie()
{
  QFETCH(QStringList, names);
  QFETCH(QList<qint64>, values);
  QFETCH(QString, slices);
  QFETCH(bool, marks);
  TNamedValues entries;
  for (int i = 0; i < names.size(); ++i)
    entries.append({names[i], values[i]});
  const TChartData chart = InvestmentPie(entries);
  QVERIFY(chart.Title.isEmpty());
  QCOMPARE(chart.Series.size(), 1);
  QStringList got;
  for (const TChartPoint &p : chart.Series.first().Points)
    got << QStringLiteral("%1=%2").arg(p.Label).arg(p.Value);
  QCOMPARE(got.join(u'|'), slices);
  QCOMPARE(chart.ShowMarks, marks);
}

void TestSurveys::investmentPieOfTheBook()
{
  {
    Portfolio book;
    TNamedValues values;
    AcctObjBalance()->ValueByInvestKind(values, BookBaseCurrency());
    const TChartData chart = FillInvestmentPie();
    QVERIFY(!chart.Series.first().Points.isEmpty());
    for (const TChartPoint &p : chart.Series.first().Points)
      QVERIFY(values.contains(TNamedValue{p.Label, qint64(p.Value)}));
  }
  BookContext::FreeAll();
  QVERIFY(FillInvestmentPie().Series.first().Points.isEmpty());
}

KV_TEST_MAIN(TestSurveys)
#include "tst_surveys.moc"
