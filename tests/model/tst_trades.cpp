// Trades of securities, bonds and funds: the statement rows and summary each kind
// writes, the average cost of sales and units moved out (recomputed when an earlier
// trade changes or goes), and saves that fail leaving nothing behind. Expected figures
// worked out by hand: a unit taken out costs the holding's cost / quantity.

#include "BondCalc.h"
#include "ErrProcess.h"
#include "ModelFixture.h"
#include "StockTrans.h"
#include "TransObject.h"

using namespace ModelTest;

namespace {
// 8: stock account whose linked cash account is the bank (2); 9: one without.
constexpr int Stock = 8, Unlinked = 9;
// Shows up as object 500 in the expected rows of the holding account, while the money rows carry
// currency 1 in the same position.
constexpr int Share = 500;

// Both accounts hold securities, but Stock alone gets a linked cash account. Money of a trade on
// Stock is therefore expected on account 2, and money of a trade on Unlinked on account 9 itself.
// The update has to follow the AddAcct calls because it changes the row of Stock.
void AddStockAccounts()
{
  AddAcct(Stock, 8, Rmb, QStringLiteral("股票"));
  AddAcct(Unlinked, 8, Rmb, QStringLiteral("基金"));
  Exec(QStringLiteral("update TBStdAcct set CAcct=? where ID=?"), {Bank, Stock});
}

Money P(const char *text) { return Money::Parse(QString::fromLatin1(text)); }

// A trade as its dialog fills it: type, holding account, quantity, money.
std::unique_ptr<TStdTransaction> Trade(int type, int acct, const char *quantity, const char *money,
                                       const QDate &date = Today())
{
  // If the factory returns null, both casts give null as well and the caller receives null. A
  // balance adjustment takes the money argument as its cost, since it has no cash side to fill.
  std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(type);
  if (auto *s = dynamic_cast<TStockTrans *>(t.get())) {
    s->SetAccount(acct);
    s->SecurityID = Share;
    s->SetQuantity(P(quantity));
    s->SetMoney(P(money));
  } else if (auto *m = dynamic_cast<TAcctBalaAdjust *>(t.get())) {
    m->SetAccount(acct);
    m->TransObjectID = Share;
    m->SetAmount(P(quantity));
    m->SetCost(P(money));
  }
  if (t)
    t->SetTransDate(date);
  return t;
}

// Saves a trade that a test merely builds on. QVERIFY cannot be used in a function returning int,
// because on failure it returns without a value, so a failed save ends the whole program through
// qFatal. Passing *Trade(...) is fine: the temporary lives until the call has returned the id.
int SaveOrFail(TStdTransaction &t)
{
  if (!t.Save())
    qFatal("fixture trade not saved");
  return t.ID;
}

// The default date lies ten days back so that the buy comes before trades dated today and its cost
// is there when they take units out.
void SaveBuy(const char *quantity, const char *money, const QDate &date = Today().addDays(-10))
{
  SaveOrFail(*Trade(TTT_StockBuy, Stock, quantity, money, date));
}

// The base constructor sets up the book first. The balance cache is then built again, after the
// stock accounts and their cash link have been written to the database.
struct TradeBook : Book {
  TradeBook()
  {
    AddStockAccounts();
    BuildAcctObjBalance();
  }
};
} // namespace

// Each test that touches the database opens its own TradeBook, so ids and row counts start afresh
// and tests do not depend on their order. The recurring check is that CacheSums equals
// DatabaseSums, which shows that the balances kept in memory followed the stored rows.
class TestTrades : public QObject {
  Q_OBJECT
private slots:
  // Qt Test runs this before each test function and each data row, so a message found in the log
  // comes from the current case.
  void init() { KvTest::ClearLog(); }
  void rowsByType_data();
  void rowsByType();
  void averageCostFollowsChanges();
  void failedCostWalkWritesNothing();
  void refusedWithoutSecurity();
  void movedToAnotherHolding();
  void plannedFundBuy();
  void loadedForTheCashAccount();
  void tradeMoneyWithoutFees();
  void tradeMoneyWithFees_data();
  void tradeMoneyWithFees();
  void statementsCatalogued();
};

void TestTrades::rowsByType_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("acct");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("money");
  QTest::addColumn<QString>("option");  // "buy": 100 units bought for 1005 first; "reduce", "nocost", "cash"
  // Statement rows joined by " | ", each as account, category, object, amount and, where it is not
  // zero, cost. Account -1 holds the mirror row that balances an income, an expense or a gain.
  QTest::addColumn<QString>("rows");
  // Type and category, then the two accounts, the two objects and the two amounts, each pair split
  // by a slash. A buy of 100 units for 1005 gives 100.00/-1005.00: units come in, money goes out.
  QTest::addColumn<QString>("header");

  const QString buy = QStringLiteral("buy");
  QTest::newRow("stock buy, linked cash")
      << int(TTT_StockBuy) << Stock << "100" << "1005" << QString()
      << "8,20,500,100.00,1005.00 | 2,20,1,-1005.00" << "13/0 8/2 500/1 100.00/-1005.00";
  QTest::newRow("buy, no linked cash: money on the holding account")
      << int(TTT_StockBuy) << Unlinked << "100" << "1005" << QString()
      << "9,20,500,100.00,1005.00 | 9,20,1,-1005.00" << "13/0 9/9 500/1 100.00/-1005.00";
  QTest::newRow("buy paid from a chosen cash account")
      << int(TTT_StockBuy) << Stock << "100" << "1005" << QStringLiteral("cash")
      << "8,20,500,100.00,1005.00 | 1,20,1,-1005.00" << "13/0 8/1 500/1 100.00/-1005.00";
  for (int type : {TTT_StockQuota, TTT_StockBuyNew, TTT_NMarketBondBuy, TTT_FundBuy})
    QTest::addRow("buy type %d", type) << type << Stock << "10" << "99.5" << QString()
                                       << "8,20,500,10.00,99.50 | 2,20,1,-99.50"
                                       << QStringLiteral("%1/0 8/2 500/1 10.00/-99.50").arg(type);
  // 100 units for 1005 cost 10.05 each, so 50 units cost 502.50. The bank gets that cost back as
  // one row and the gain, 600 - 502.50 = 97.50, as another under category 22.
  QTest::newRow("sale at a gain")
      << int(TTT_StockSell) << Stock << "50" << "600" << buy
      << "8,20,500,-50.00,-502.50 | 2,20,1,502.50 | 2,22,1,97.50 | -1,22,1,-97.50" << "14/0 8/2 500/1 -50.00/600.00";
  // The same cost of 502.50 against 400 received leaves -102.50, which goes under category 23
  // instead of 22.
  QTest::newRow("sale at a loss")
      << int(TTT_FundSell) << Stock << "50" << "400" << buy
      << "8,20,500,-50.00,-502.50 | 2,20,1,502.50 | 2,23,1,-102.50 | -1,23,1,102.50" << "30/0 8/2 500/1 -50.00/400.00";
  // 20 x 10.05 = 201 equals the money received. The gain row and its mirror are still written,
  // with amount 0 and category 0.
  QTest::newRow("sale at cost")
      << int(TTT_NMarketBondSell) << Stock << "20" << "201" << buy
      << "8,20,500,-20.00,-201.00 | 2,20,1,201.00 | 2,0,1,0.00 | -1,0,1,0.00" << "23/0 8/2 500/1 -20.00/201.00";
  // Taking out the whole holding also takes its whole cost of 1005, leaving a gain of 1100 - 1005
  // = 95.
  for (int type : {TTT_StockBondMature, TTT_NMarketBondMature, TTT_NMarketBondCashAhead})
    QTest::addRow("sale type %d: all units", type)
        << type << Stock << "100" << "1100" << buy
        << "8,20,500,-100.00,-1005.00 | 2,20,1,1005.00 | 2,22,1,95.00 | -1,22,1,-95.00"
        << QStringLiteral("%1/0 8/2 500/1 -100.00/1100.00").arg(type);
  // The new units carry no cost, so the holding becomes 120 units for the same 1005 and the
  // average falls from 10.05 to 8.375.
  QTest::newRow("bonus shares")
      << int(TTT_StockDivid) << Stock << "20" << "0" << buy
      << "8,0,500,20.00 | -1,0,500,-20.00" << "15/0 8/2 500/500 20.00/0.00";
  // The quantity of 10 is passed on purpose: an income drops it, hence 0.00 units in both the rows
  // and the header.
  for (int type : {TTT_StockInterest, TTT_NMarketInterest, TTT_FundInterest})
    QTest::addRow("income type %d", type) << type << Stock << "10" << "30" << buy
                                          << "8,24,500,0.00 | 2,24,1,30.00 | -1,24,1,-30.00"
                                          << QStringLiteral("%1/0 8/2 500/1 0.00/30.00").arg(type);
  // The 30 received is not booked as income. It lowers the holding's cost through a row with no
  // units and cost -30, and there is no mirror row on account -1.
  QTest::newRow("dividend that lowers the cost")
      << int(TTT_StockInterest) << Stock << "0" << "30" << QStringLiteral("reduce")
      << "8,24,500,0.00,-30.00 | 2,0,1,30.00" << "18/0 8/2 500/1 0.00/30.00";
  // The bank pays 200 for the units and receives 200 of income, so its balance stays the same
  // while the holding gains 180 units that cost 200.
  QTest::newRow("dividend reinvested")
      << int(TTT_FundReInvest) << Stock << "180" << "200" << QString()
      << "8,20,500,180.00,200.00 | 2,20,1,-200.00 | 2,24,1,200.00 | -1,24,1,-200.00" << "32/0 8/2 500/1 180.00/-200.00";
  QTest::newRow("units reinvested without money")
      << int(TTT_FundReInvest) << Stock << "180" << "0" << QStringLiteral("nocost")
      << "8,0,500,180.00 | -1,0,500,-180.00" << "32/0 8/2 500/500 180.00/0.00";
  for (int type : {TTT_StockIn, TTT_NMarketBondIn, TTT_FundIn})
    QTest::addRow("units in, type %d", type) << type << Stock << "100" << "900" << QString() << "8,0,500,100.00,900.00"
                                             << QStringLiteral("%1/0 8/0 500/0 100.00/0.00").arg(type);
  // The money passed is 0, yet the row must carry a cost: 40 x 10.05 = 402, worked out from the
  // holding when the trade is saved.
  for (int type : {TTT_StockOut, TTT_NMarketBondOut, TTT_FundOut})
    QTest::addRow("units out at the average cost, type %d", type)
        << type << Stock << "40" << "0" << buy << "8,0,500,-40.00,-402.00"
        << QStringLiteral("%1/0 8/0 500/0 -40.00/0.00").arg(type);
}

void TestTrades::rowsByType()
{
  QFETCH(int, type);
  QFETCH(int, acct);
  QFETCH(QString, quantity);
  QFETCH(QString, money);
  QFETCH(QString, option);
  QFETCH(QString, rows);
  QFETCH(QString, header);
  TradeBook book;
  if (option == u"buy")
    SaveBuy("100", "1005");
  // Taken after the preparatory buy, so that the delete at the end has to lead back to the book
  // with that buy still in it.
  const Sums before = DatabaseSums();
  std::unique_ptr<TStdTransaction> t =
      Trade(type, acct, quantity.toLatin1().constData(), money.toLatin1().constData());
  QVERIFY(t);
  // These choices are made after Trade has set the account, so the chosen cash account replaces
  // the linked one. Units in and out that are not TStockTrans skip the block.
  if (auto *s = dynamic_cast<TStockTrans *>(t.get())) {
    if (option == u"cash")
      s->CashAcct = Cash;
    if (auto *i = dynamic_cast<TStockInterest *>(s))
      i->ReduceCost = option == u"reduce";
    if (auto *r = dynamic_cast<TFundReInvest *>(s))
      r->NoCost = option == u"nocost";
  }
  QVERIFY(t->Save());
  QCOMPARE(Rows(t->ID), rows);
  QCOMPARE(Header(t->ID), header);
  QCOMPARE(CacheSums(), DatabaseSums());

  // Loaded back, it saves the same rows again.
  std::unique_ptr<TStdTransaction> loaded = TStdTransaction::LoadTransaction(t->ID, StoreBook);
  QVERIFY(loaded);
  QCOMPARE(loaded->TransType(), type);
  if (auto *s = dynamic_cast<TStockTrans *>(loaded.get())) {
    QCOMPARE(s->SecuAcct, acct);
    QCOMPARE(s->SecurityID, Share);
    QCOMPARE(s->Money, dynamic_cast<TStockTrans *>(t.get())->Money);
  }
  // The second save must replace the stored rows. Rows added twice, or a cost taken from a holding
  // that already counts this trade, would change the text compared next.
  QVERIFY(loaded->Save());
  QCOMPARE(Rows(t->ID), rows);
  QCOMPARE(CacheSums(), DatabaseSums());

  QVERIFY(loaded->Delete());
  QCOMPARE(Rows(t->ID), QString());
  QCOMPARE(DatabaseSums(), before);
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestTrades::averageCostFollowsChanges()
{
  TradeBook book;
  const QDate jan(2024, 1, 1), feb(2024, 2, 1), mar(2024, 3, 1), apr(2024, 4, 1);
  SaveBuy("100", "1005", jan);
  // Kept in a variable because the same object is later moved to another date and then deleted.
  std::unique_ptr<TStdTransaction> second = Trade(TTT_StockBuy, Stock, "100", "1200", feb);
  SaveOrFail(*second);
  const int sale = SaveOrFail(*Trade(TTT_StockSell, Stock, "150", "2000", mar));
  // 2205 for 200 units: 150 of them cost 1653.75.
  QCOMPARE(Rows(sale), QStringLiteral("8,20,500,-150.00,-1653.75 | 2,20,1,1653.75 | 2,22,1,346.25 | -1,22,1,-346.25"));
  QCOMPARE(CacheSums(), DatabaseSums());

  // The second buy moved after the sale: the sale takes 150 of the first 100 units'
  // average (10.05 each).
  second->SetTransDate(apr);
  // Saving the buy also has to rewrite the rows of the sale, a different transaction. The sale's
  // money stays 2000, so its gain becomes 2000 - 1507.50 = 492.50.
  QVERIFY(second->Save());
  QCOMPARE(Rows(sale), QStringLiteral("8,20,500,-150.00,-1507.50 | 2,20,1,1507.50 | 2,22,1,492.50 | -1,22,1,-492.50"));

  // The second buy gone: nothing changes for the sale before it.
  QVERIFY(second->Delete());
  QCOMPARE(Rows(sale), QStringLiteral("8,20,500,-150.00,-1507.50 | 2,20,1,1507.50 | 2,22,1,492.50 | -1,22,1,-492.50"));
  QCOMPARE(CacheSums(), DatabaseSums());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 2);
}

void TestTrades::failedCostWalkWritesNothing()
{
  TradeBook book;
  // One ten-thousandth of a unit that cost 10^14: taking out one unit would cost more
  // than an amount can hold, so the cost walk fails.
  SaveBuy("0.0001", "100000000000000");
  const Sums cache = CacheSums();
  const int headers = Count(QStringLiteral("TBTransaction")), rows = Count(QStringLiteral("TBStatement"));
  std::unique_ptr<TStdTransaction> sale = Trade(TTT_StockSell, Stock, "1", "1");
  // Holding 0.0001 units for 10^14 makes one unit cost 10^18. The failure must take back whatever
  // the save had begun: no id, no header, no rows and an unchanged cache.
  QVERIFY(!sale->Save());
  QCOMPARE(sale->ID, 0);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), headers);
  QCOMPARE(Count(QStringLiteral("TBStatement")), rows);
  QCOMPARE(CacheSums(), cache);
  QCOMPARE(CacheSums(), DatabaseSums());

  // With one more unit bought the sale fits; deleting that buy would make the sale
  // overflow again, so the delete is refused and everything stays.
  std::unique_ptr<TStdTransaction> more = Trade(TTT_StockBuy, Stock, "1", "1", Today().addDays(-5));
  // Dated between the first buy and the sale. The holding is then 1.0001 units for 10^14 + 1, so
  // one unit costs a little less than 10^14, which an amount can hold.
  SaveOrFail(*more);
  const int kept = SaveOrFail(*Trade(TTT_StockSell, Stock, "1", "1"));
  const QString saleRows = Rows(kept);
  const Sums withSale = CacheSums();
  QVERIFY(!more->Delete());
  QCOMPARE(Rows(kept), saleRows);
  QVERIFY(Rows(more->ID) != QString());
  QCOMPARE(CacheSums(), withSale);
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestTrades::refusedWithoutSecurity()
{
  TradeBook book;
  std::unique_ptr<TStdTransaction> t = Trade(TTT_StockBuy, Stock, "100", "1005");
  dynamic_cast<TStockTrans &>(*t).SecurityID = 0;
  // The account is still set, so the missing security alone is enough for the refusal, and no
  // header may be left behind.
  QVERIFY(!t->Save());
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("账户、证券信息不足")));
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);

  // An income keeps no quantity.
  TStockInterest income;
  income.SetQuantity(P("10"));
  QCOMPARE(income.Quantity, Money());
}

void TestTrades::movedToAnotherHolding()
{
  TradeBook book;
  std::unique_ptr<TStdTransaction> buy = Trade(TTT_StockBuy, Stock, "100", "1005", Today().addDays(-10));
  SaveOrFail(*buy);
  const int sale = SaveOrFail(*Trade(TTT_StockSell, Stock, "50", "600"));
  // The buy now belongs to the other account: the sale's units had no cost.
  dynamic_cast<TStockTrans &>(*buy).SetAccount(Unlinked);
  // Changing the account touches two holdings: the one the buy joins and the one it leaves. The
  // sale stays on account 8, where its cost drops to 0 and the full 600 becomes gain.
  QVERIFY(buy->Save());
  QCOMPARE(Rows(buy->ID), QStringLiteral("9,20,500,100.00,1005.00 | 9,20,1,-1005.00"));
  QCOMPARE(Rows(sale), QStringLiteral("8,20,500,-50.00 | 2,20,1,0.00 | 2,22,1,600.00 | -1,22,1,-600.00"));
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestTrades::plannedFundBuy()
{
  TradeBook book;
  SaveBuy("100", "1005");
  // The first transaction saved in a fresh book has id 1, so this is the buy made just above.
  const QString holding = Rows(1);
  std::unique_ptr<TStdTransaction> plan = TStdTransaction::CreateByType(TTT_FundBuy, StorePlan);
  auto &buy = dynamic_cast<TStockTrans &>(*plan);
  buy.SetAccount(Stock);
  buy.SecurityID = Share;
  buy.SetQuantity(P("10"));
  buy.SetMoney(P("99.5"));
  buy.SetTransDate(Today());
  QVERIFY(buy.Save());
  QCOMPARE(Rows(buy.ID, QStringLiteral("TBPlanStatement")), QStringLiteral("8,20,500,10.00,99.50 | 2,20,1,-99.50"));
  QCOMPARE(Rows(1), holding);
  QCOMPARE(CacheSums(), DatabaseSums());
  // Carried out: the book holds it, and a later sale counts it.
  QVERIFY(buy.SaveAsBookTransaction());
  // Dated tomorrow so that it follows the buy carried out today. Both buys together are 110 units
  // for 1005 + 99.50 = 1104.50, which leaves a gain of 95.50.
  const int sale = SaveOrFail(*Trade(TTT_StockSell, Stock, "110", "1200", Today().addDays(1)));
  QCOMPARE(Rows(sale), QStringLiteral("8,20,500,-110.00,-1104.50 | 2,20,1,1104.50 | 2,22,1,95.50 | -1,22,1,-95.50"));
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestTrades::loadedForTheCashAccount()
{
  TradeBook book;
  std::unique_ptr<TStdTransaction> saved = Trade(TTT_StockBuy, Stock, "100", "1005");
  const int id = SaveOrFail(*saved);
  // Opened from the bank's side, the trade must still find its holding side. Money keeps its sign,
  // -1005 for a buy, while Cost is positive.
  std::unique_ptr<TStdTransaction> t = TStdTransaction::LoadTransactionForAcct(id, StoreBook, TTT_StockBuy, Bank);
  QVERIFY(t);
  auto &buy = dynamic_cast<TStockTrans &>(*t);
  QCOMPARE(buy.CashAcct, Bank);
  QCOMPARE(buy.CashCurrency, Rmb);
  QCOMPARE(buy.Money, P("-1005"));
  QCOMPARE(buy.SecuAcct, Stock);
  QCOMPARE(buy.Quantity, P("100"));
  QCOMPARE(buy.Cost, P("1005"));
}

void TestTrades::tradeMoneyWithoutFees()
{
  TradeBook book;
  struct {
    int type, security;
    const char *quantity;
    double price;
    const char *money;
  } cases[] = {
      {TTT_StockQuota, Share, "100", 5.5, "550"},   // a rights issue: price x quantity
      {TTT_StockDivid, Share, "100", 5.5, "0"},     // bonus shares cost nothing
      {TTT_StockQuota, 0, "100", 5.5, "7"},         // no security: untouched
      {TTT_StockQuota, Share, "0", 5.5, "7"},       // no quantity: untouched
      {TTT_StockInterest, Share, "100", 5.5, "7"},  // not a priced trade: untouched
  };
  // Money starts at 7 in each round, so an expected "7" means the call left it alone, while "0"
  // means it was written.
  for (const auto &c : cases) {
    Money quantity = P(c.quantity), money = P("7"), fee, commission;
    double rate = 0;
    TStockTrans::CalcTradeMoney(c.type, quantity, c.price, c.security, FeeCalc(), Stock, money, rate, fee, commission);
    QCOMPARE(money, P(c.money));
  }
}

void TestTrades::tradeMoneyWithFees_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("money");
  // A bond quoted per 100 of face value: 10 x 98.5 / 100 = 9.85, commission
  // 9.85 x 0.001 = 0.00985, 0.01 in cents.
  QTest::newRow("buy pays the fee") << int(TTT_StockBuy) << "9.86";
  QTest::newRow("sale pays the fee") << int(TTT_StockSell) << "9.84";
}

void TestTrades::tradeMoneyWithFees()
{
  QFETCH(int, type);
  QFETCH(QString, money);
  TradeBook book;
  // Sets one rate to 0.001 and the other listed ones to 0, so that a single known charge is left.
  // Type=4 matches the SecuType given to the bond below.
  Exec(QStringLiteral("update link.TbTransFee set YJFL=0.001,YHSL=0,JSFL=0,JYGF=0,ZDYJ=0,GHF=0,FJF=0,JSFSX=0 "
                      "where Type=4"));
  TSecuritiesObj bond;
  bond.SecuCode = QStringLiteral("010107");
  bond.SecuName = QStringLiteral("国债");
  bond.SecuType = 4;
  // The bond has to be saved first, because the calculation is handed its ID and looks up the rest
  // from there.
  QVERIFY(bond.Save());
  TBondCalc calc;
  Money quantity = P("10"), m, fee, commission;
  double rate = 0;
  TStockTrans::CalcTradeMoney(type, quantity, 98.5, bond.ID, calc, Stock, m, rate, fee, commission);
  // Four decimals would show a fee added before rounding to cents: 9.85 + 0.0099 gives 9.8599 and
  // not 9.86.
  QCOMPARE(m.Format(4), Money::Parse(money).Format(4));
  QCOMPARE(fee.Format(2), QStringLiteral("0.01"));
}

void TestTrades::statementsCatalogued()
{
  TradeBook book;
  QStringList failures;
  // The count guards against a prefix that matches nothing, which would leave the failure list
  // empty and let the test pass without a check.
  QVERIFY(KvTest::PrepareCatalogued(book.Connection(), &failures, {"StockTrans.h:"}) >= 2);
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

// The Q_OBJECT class is defined in a .cpp file, so the generated .moc must be included after it or
// the program does not link.
KV_TEST_MAIN(TestTrades)
#include "tst_trades.moc"
