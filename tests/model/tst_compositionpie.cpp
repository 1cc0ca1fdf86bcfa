/*
 * Checks the titles and slices of the composition pies, both from a whole book through
 * FillCompositionPie and from rows handed straight to FillBalancePie. Statement rows do not reach
 * the pie by themselves: BuildAcctObjBalance has to turn them into balances first, and again after
 * later additions. Values then depend on the prices in TPriceMemory and the base currency in
 * TBusiSetting, both shared through BookContext. Side 0 draws assets, 1 claims and 2 debts.
 * Results are compared as joined text, where two bars in a row in a title stand for an empty line.
 */
#include "CompositionChart.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "ReportSet.h"

using namespace ModelTest;

namespace {
// Accounts besides the fixture's cash (1), current deposit (2) and forex (3).
constexpr int Wallet = 4, LentOut = 5, Borrowed = 6, Card = 7, PlainInsure = 8, SavingInsure = 9, Hidden = 10,
              Furniture = 11;
constexpr int Chair = 99;  // a household item

// Adds one statement row for an account and an object, which may be a currency or a household
// item. The amount is stored as the raw integer of Money; a negative one is money owed.
void Balance(int acct, int obj, double amount, const QDate &date = Today())
{
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                      "values (0, ?, 0, ?, ?, 0, ?)"),
       {acct, obj, qlonglong(M(amount).Raw()), date.toString(QStringLiteral("yyyy-MM-dd"))});
}

// "label=value" of the slices, joined by " | ".
QString Slices(const TChartData &chart)
{
  // A chart without a series gives the same empty text as one without points. Four decimals make
  // the values comparable as text without rounding noise from double.
  QStringList out;
  if (!chart.Series.isEmpty())
    for (const TChartPoint &p : chart.Series.first().Points)
      out << p.Label + u'=' + QString::number(p.Value, 'f', 4);
  return out.join(QStringLiteral(" | "));
}

// A book with known balances: money in yuan and dollars (1 dollar = 7 yuan), a
// household item (350 yuan each), loans both ways, an overdrawn card, insurance with
// and without a saving part and a hidden account.
class PieBook : public Book {
public:
  PieBook()
  {
    // The rows are written in one transaction, which must be committed before the balances are
    // built from them.
    TDbTransaction transaction(&Connection());
    // The second argument is the account type that a pie by kind groups on. The wallet has type 1
    // like the cash account, so their 300 and 1000 become one slice of 1300.
    AddAcct(Wallet, 1, Rmb, QStringLiteral("钱包"));
    AddAcct(LentOut, 6, Rmb, QStringLiteral("借给小王"));
    AddAcct(Borrowed, 6, Rmb, QStringLiteral("欠银行"));
    AddAcct(Card, 3, Rmb, QStringLiteral("信用卡甲"));
    AddAcct(PlainInsure, 13, Rmb, QStringLiteral("意外险"));
    AddAcct(SavingInsure, 13, Rmb, QStringLiteral("储蓄型保险账户"));
    AddAcct(Hidden, 2, Rmb, QStringLiteral("隐藏存款"));
    AddAcct(Furniture, 11, Rmb, QStringLiteral("家具"));
    // No expected result contains this account's 999: hidden accounts stay out of the pie.
    Exec(QStringLiteral("update TBStdAcct set HideFlag=1 where ID=?"), {Hidden});
    // Insurance counts as an asset only with AsSave set, so the 400 shows up and the 1000 does
    // not.
    Exec(QStringLiteral("insert into TBInsure (AcctID, AsSave) values (?, 0), (?, 1)"), {PlainInsure, SavingInsure});
    Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 2, '椅子')"), {Chair});
    Balance(Cash, Rmb, 1000);
    Balance(Cash, Rmb, 5000, Today().addDays(10));  // not yet: the pie shows today
    Balance(Wallet, Rmb, 300);
    Balance(Bank, Rmb, 2500);
    Balance(Forex, Usd, 100);
    Balance(Forex, Rmb, 50);  // 50 / 7 = 7.1429 dollars, 50.0003 yuan again
    // Two pieces, not two yuan: at 350 each they are worth 700.
    Balance(Furniture, Chair, 2);
    Balance(LentOut, Rmb, 2000);
    Balance(Borrowed, Rmb, -5000);
    Balance(Card, Rmb, -120.5);
    Balance(PlainInsure, Rmb, 1000);
    Balance(SavingInsure, Rmb, 400);
    Balance(Hidden, Rmb, 999);
    if (!transaction.Commit())
      qFatal("cannot write the fixture balances");
    BuildAcctObjBalance();
    TPriceMemory &prices = BookContext::Ensure<TPriceMemory>();
    // Prices are given toward yuan alone. With dollars as base currency the same rate has to be
    // used the other way round.
    prices.Put(Usd, Rmb, false, M(7), M(1), Today());
    prices.Put(Chair, Rmb, false, M(350), M(1), Today());
  }
};
} // namespace

class TestCompositionPie : public QObject {
  Q_OBJECT
private slots:
  // QtTest runs this after each test and each data row, so a fixed clock does not carry over to
  // the next one.
  void cleanup() { Clock::SetFixed(QDateTime()); }
  void composition_data();
  void composition();
  void emptyBookHasNoData_data();
  void emptyBookHasNoData();
  void largestSlicesAndTheRest_data();
  void largestSlicesAndTheRest();
  void amountsAtTheLimitStillDraw();
  void unpricedHoldingsAreNamedNotCounted();
};

void TestCompositionPie::composition_data()
{
  QTest::addColumn<int>("side");
  QTest::addColumn<bool>("byKind");
  QTest::addColumn<QString>("accounts");  // AcctSetString of the options; "-" for no options
  QTest::addColumn<QString>("objects");   // ObjSetStr of the options
  QTest::addColumn<int>("base");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("slices");
  QTest::addColumn<bool>("marks");
  // The forex account is summed in dollars before it is converted: 100 + 7.1429 = 107.1429, times
  // 7 gives 750.0003 and not 750. Slices run from the largest down.
  QTest::newRow("assets by kind")
      << 0 << true << "-" << "" << Rmb << "资产构成图 (人民币)"
      << "活期=2500.0000 | 现金=1300.0000 | 外汇交易=750.0003 | 家居物品=700.0000 | 保险=400.0000" << true;
  // Cash and wallet are now separate, which makes six slices. This is the one row with more than
  // five, and the one where marks are off.
  QTest::newRow("assets by account")
      << 0 << false << "-" << "" << Rmb << "资产构成图 (人民币)"
      << "活期=2500.0000 | 现金=1000.0000 | 外汇=750.0003 | 家具=700.0000 | 储蓄型保险账户=400.0000 | 钱包=300.0000"
      << false;
  QTest::newRow("claims: loans lent out, by account even when asked by kind")
      << 1 << true << "-" << "" << Rmb << "债权构成图 (人民币)" << "借给小王=2000.0000" << true;
  // Debts are stored as negative balances and drawn as positive values; a loan and an overdrawn
  // card both count.
  QTest::newRow("debts of any kind") << 2 << false << "-" << "" << Rmb << "债务构成图 (人民币)"
                                     << "欠银行=5000.0000 | 信用卡甲=120.5000" << true;
  // 5000 / 7 = 714.2857 and 120.5 / 7 = 17.2143.
  QTest::newRow("debts in dollars") << 2 << false << "-" << "" << Usd << "债务构成图 (美元)"
                                    << "欠银行=714.2857 | 信用卡甲=17.2143" << true;
  // Account 6 is chosen but holds -5000, so it gives no asset slice; 1000 + 300 remain.
  QTest::newRow("chosen accounts") << 0 << true << "1,4,6" << "" << Rmb << "资产构成图 (人民币)"
                                   << "现金=1300.0000" << true;
  // An empty account list does not restrict the accounts. Object 2 keeps the 100 dollars, 700
  // yuan, and leaves out the 50 yuan in the same account.
  QTest::newRow("chosen currency") << 0 << false << "" << "2" << Rmb << "资产构成图 (人民币)" << "外汇=700.0000"
                                   << true;
  // "0" matches no account, which differs from the empty text that allows them all.
  QTest::newRow("nothing chosen") << 0 << true << "0" << "" << Rmb << "资产构成图 (人民币)||无数据" << "" << true;
}

void TestCompositionPie::composition()
{
  QFETCH(int, side);
  QFETCH(bool, byKind);
  QFETCH(QString, accounts);
  QFETCH(QString, objects);
  QFETCH(int, base);
  QFETCH(QString, title);
  QFETCH(QString, slices);
  QFETCH(bool, marks);
  PieBook book;
  TBusiSetting &setting = BookContext::Ensure<TBusiSetting>();
  QVERIFY(setting.Load());
  // The base currency must be set before the chart is filled, since both the title and the values
  // follow it.
  QVERIFY(setting.SetBaseCurrency(base));
  TReportSet options;
  options.AcctSetString = accounts;
  options.ObjSetStr = objects;
  TChartData chart;
  // An old title and slice are put in on purpose: filling must replace them, not add to them, so
  // one series is left at the end.
  chart.Title << QStringLiteral("旧标题");
  chart.Series.append({QStringLiteral("pie"), {{QStringLiteral("旧"), 1}}});
  FillCompositionPie(chart, side, byKind, accounts == u"-" ? nullptr : &options);
  QCOMPARE(chart.Title.join(u'|'), title);
  QCOMPARE(Slices(chart), slices);
  QCOMPARE(chart.ShowMarks, marks);
  QCOMPARE(chart.Series.size(), 1);
}

void TestCompositionPie::emptyBookHasNoData_data()
{
  QTest::addColumn<int>("side");
  QTest::addColumn<QString>("title");
  QTest::newRow("assets") << 0 << "资产构成图 (人民币)||无数据";
  QTest::newRow("claims") << 1 << "债权构成图 (人民币)||无数据";
  QTest::newRow("debts") << 2 << "债务构成图 (人民币)||无数据";
}

void TestCompositionPie::emptyBookHasNoData()
{
  QFETCH(int, side);
  QFETCH(QString, title);
  Book book;
  TChartData chart;
  FillCompositionPie(chart, side, side == 0);
  QCOMPARE(chart.Title.join(u'|'), title);
  QCOMPARE(Slices(chart), QString());
  // Balances that are all on the other side give no data either.
  Balance(Cash, Rmb, side == 2 ? 10 : -10);
  // The added row is -10 for assets and claims, and 10 for debts, so it falls outside the side
  // asked for. Without this call the pie would not see it and the second check would prove
  // nothing.
  BuildAcctObjBalance();
  FillCompositionPie(chart, side, side == 0);
  QCOMPARE(chart.Title.join(u'|'), title);
  QCOMPARE(Slices(chart), QString());
}

void TestCompositionPie::largestSlicesAndTheRest_data()
{
  QTest::addColumn<int>("accounts");  // accounts 1..n holding n yuan each
  QTest::addColumn<QString>("slices");
  // A bare number n is short for "n=n.0000". Eight slices still fit without joining.
  QTest::newRow("eight") << 8 << "8 | 7 | 6 | 5 | 4 | 3 | 2 | 1";
  QTest::newRow("nine: one joined") << 9 << "9 | 8 | 7 | 6 | 5 | 4 | 3 | 2 | 其它=1.0000";
  // The eight largest stay and the remaining 3, 2 and 1 are joined into 6.
  QTest::newRow("eleven") << 11 << "11 | 10 | 9 | 8 | 7 | 6 | 5 | 4 | 其它=6.0000";
}

void TestCompositionPie::largestSlicesAndTheRest()
{
  QFETCH(int, accounts);
  QFETCH(QString, slices);
  Book book;
  QList<TBalanceRow> rows;
  for (int acct = 1; acct <= accounts; ++acct) {
    // Two rows per account that add up to the account's number.
    rows.append({acct, QString::number(acct), 1, Rmb, Rmb, M(acct + 0.5)});
    // Rows must be added up before negative amounts are left out. For account 3, 3.5 - 0.5 = 3;
    // dropping the negative row first would show 3.5.
    rows.append({acct, QString::number(acct), 1, Rmb, Rmb, M(-0.5)});
  }
  TChartData chart;
  FillBalancePie(rows, chart, 0, false);
  QStringList expected;
  for (const QString &s : slices.split(QStringLiteral(" | ")))
    expected << (s.contains(u'=') ? s : s + QStringLiteral("=") + s + QStringLiteral(".0000"));
  QCOMPARE(Slices(chart), expected.join(QStringLiteral(" | ")));
  // FillBalancePie sets no title; that is left to its caller.
  QVERIFY(chart.Title.isEmpty());
}

void TestCompositionPie::amountsAtTheLimitStillDraw()
{
  Book book;
  BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(7), M(1), Today());
  // Both forex rows hold the largest Money there is, so neither their sum nor its value in yuan
  // fits into Money again. The third row is the smallest positive amount.
  const QList<TBalanceRow> rows = {{Forex, QStringLiteral("外汇"), 12, Usd, Usd, Money::Max()},
                                   {Forex, QStringLiteral("外汇"), 12, Usd, Usd, Money::Max()},
                                   {Cash, QStringLiteral("现金"), 1, Rmb, Rmb, Money::FromRaw(1)}};
  TChartData chart;
  FillBalancePie(rows, chart, 0, true);
  // The tiny cash amount keeps its own slice beside the huge one.
  QCOMPARE(chart.Series.first().Points.size(), 2);
  const TChartPoint big = chart.Series.first().Points.first();
  QCOMPARE(big.Label, QStringLiteral("外汇交易"));
  QVERIFY(std::isfinite(big.Value));
  // Two amounts at 7 yuan a dollar. The values are doubles of great size, so they are compared
  // with a relative tolerance.
  QVERIFY(qFuzzyCompare(big.Value, 2.0 * 7.0 * Money::Max().ToDouble()));
}

// A household item without a price, and a currency without a rate, add to no slice (not
// one yuan a unit): they are named under the title.
void TestCompositionPie::unpricedHoldingsAreNamedNotCounted()
{
  // Neither object gets an entry in the price memory, which is what makes them unpriced.
  constexpr int Sofa = 98, Euro = 97;
  PieBook book;
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 2, '沙发'), "
                      "(?, 1, '欧元')"),
       {Sofa, Euro});
  Balance(Furniture, Sofa, 3);
  Balance(Wallet, Euro, 40);
  // PieBook built its balances before these rows existed, so they have to be built again.
  BuildAcctObjBalance();
  TChartData chart;
  FillCompositionPie(chart, 0, true);
  QCOMPARE(chart.Title.join(u'|'), QStringLiteral("资产构成图 (人民币)|未计入（无汇率或价格）：沙发、欧元"));
  // The same slices as without the new rows: three sofas add nothing to the 700 of household
  // items, and 40 euros nothing to the 1300 of cash.
  QCOMPARE(Slices(chart),
           QStringLiteral("活期=2500.0000 | 现金=1300.0000 | 外汇交易=750.0003 | 家居物品=700.0000 | 保险=400.0000"));
}

KV_TEST_MAIN(TestCompositionPie)
#include "tst_compositionpie.moc"
