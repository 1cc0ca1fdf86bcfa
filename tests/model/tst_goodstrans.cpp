/*
 * Checks the header and statement rows that goods, asset and insurance transactions write, and
 * that a refused or failed save changes nothing. GoodsBook supplies the accounts and one item,
 * Build() fills a transaction chosen by a short kind name, and the tests save it and compare the
 * stored rows with expected texts. After saves and deletes the cached balances are compared with
 * sums from the database, as the two must stay equal. The last tests follow the finished mark of a
 * policy account, which the end of a policy sets and its deletion clears.
 */
#include "AcctNotify.h"
#include "GoodsTrans.h"
#include "ModelFixture.h"
#include "StdAcct.h"
#include "TransObject.h"

#include <QScopeGuard>

using namespace ModelTest;

namespace {
// Accounts added to the fixture book: a goods account, a house and an insurance policy.
constexpr int Goods = 4, House = 5, Policy = 6;

// The base Book is constructed first, so the book is ready when accounts and the item are added.
// The item's id is assigned on saving and kept in Item, which is why expected texts use a
// placeholder for it.
class GoodsBook : public Book {
public:
  GoodsBook()
  {
    AddAcct(Goods, akPrac, Rmb, QStringLiteral("家庭物品"));
    AddAcct(House, akAsset, Rmb, QStringLiteral("住房"));
    AddAcct(Policy, akInsure, Rmb, QStringLiteral("寿险"));
    TPracObject item;
    item.PracName = QStringLiteral("冰箱");
    item.SetMeasureCurrency(Rmb);
    if (!item.Save())
      qFatal("cannot write the fixture item");
    Item = item.ID;
  }
  int Item = 0;
};

// Row and header texts name the household item "I".
QString WithItem(QString text, int item)
{
  return text.replace(u'I', QString::number(item));
}

// A transaction of each kind as its dialog fills it.
std::unique_ptr<TStdTransaction> Build(const QString &kind, int item)
{
  // The prefix also takes in buyNoCash. The kinds refused in later tests are built here as well,
  // complete, and damaged afterwards.
  if (kind.startsWith(u"buy") || kind == u"sell") {
    std::unique_ptr<TPracAssetBuy> t;
    if (kind == u"sell")
      t = std::make_unique<TPracAssetSell>();
    else
      t = std::make_unique<TPracAssetBuy>();
    t->GoodsAcct = Goods;
    t->ItemObjectID = item;
    t->CashAcct = kind == u"buyNoCash" ? 0 : Cash;
    // Quantity and money are given as positive numbers for a sale too. The transaction class sets
    // the signs, so a sale of 1 is stored as -1.00.
    t->SetQuantity(kind == u"sell" ? M(1) : M(2));
    t->SetMoney(kind == u"sell" ? M(120) : M(300));
    return t;
  }
  if (kind == u"count") {
    auto t = std::make_unique<TPracInOut>();
    t->SetAccount(Goods);
    t->TransObjectID = item;
    // This is the number counted, not the change: the transaction works out the difference from
    // what the book holds.
    t->SetAmount(M(7));
    return t;
  }
  if (kind.startsWith(u"invest")) {
    auto t = std::make_unique<TAssetInvest>();
    t->AssetAcct = House;
    t->CashAcct = Bank;
    // Value is what the asset is worth and money is what was paid. When they differ, the save adds
    // rows for the gain; investAtValue makes them equal so that none are expected.
    t->SetValue(kind == u"investAtValue" ? M(100000) : M(120000));
    t->SetMoney(M(100000));
    return t;
  }
  if (kind == u"encash") {
    auto t = std::make_unique<TAssetEncash>();
    t->AssetAcct = House;
    t->CashAcct = Bank;
    t->SetValue(M(80000));
    t->SetMoney(M(70000));
    return t;
  }
  if (kind == u"valueUp" || kind == u"valueDown" || kind == u"policyIn" || kind == u"policyOut") {
    std::unique_ptr<TAssetIncrement> t;
    if (kind == u"valueUp")
      t = std::make_unique<TAssetIncrement>();
    else if (kind == u"valueDown")
      t = std::make_unique<TAssetDevaluate>();
    else if (kind == u"policyIn")
      t = std::make_unique<TInsureBalaIn>();
    else
      t = std::make_unique<TInsureBalaOut>();
    // All four kinds get +5000, and the class alone decides whether the value rises or falls.
    t->SetAccount(kind.startsWith(u"value") ? House : Policy);
    t->SetAmount(M(5000));
    return t;
  }
  std::unique_ptr<TInsurePayFee> t;
  if (kind.startsWith(u"premium"))
    t = std::make_unique<TInsurePayFee>();
  else if (kind == u"benefit")
    t = std::make_unique<TInsureGetFee>();
  else if (kind == u"policyEnds")
    t = std::make_unique<TInsureOver>();
  else
    return nullptr;
  t->InsureAcct = Policy;
  t->CashAcct = Cash;
  t->NoSaving = kind == u"premiumNoSaving";
  // The transaction's own type picks the amount, so a premium is 500 while a benefit and a policy
  // end are 800.
  t->SetAmount(t->TransType() == TTT_InsurePayFee ? M(500) : M(800));
  return t;
}

bool PolicyFinished()
{
  // A new object with only its id set is asked, so the answer cannot come from state kept in an
  // account object the test already used.
  TStdAcct acct;
  acct.ID = Policy;
  return acct.IsFinished();
}
} // namespace

class TestGoodsTrans : public QObject {
  Q_OBJECT
private slots:
  // Runs before each data row too, so the log counts below include nothing from an earlier row.
  void init() { KvTest::ClearLog(); }
  void rowsOfEveryType_data();
  void rowsOfEveryType();
  void refusedSaves_data();
  void refusedSaves();
  void stockTakingStoresTheChange();
  void endingAPolicyMarksItFinished();
  void policyThatCannotBeFinishedWritesNothing();
  void plannedPolicyEndLeavesTheAccountOpen();
};

void TestGoodsTrans::rowsOfEveryType_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("rows");    // "acct,category,object,amount" per row, I the item
  QTest::addColumn<QString>("header");  // "type/category acct1/acct2 asset1/asset2 sum1/sum2"
  QTest::newRow("2 items bought for 300") << "buy" << "4,30,I,2.00 | 1,30,1,-300.00 | -1,30,1,300.00"
                                          << "39/30 4/1 I/1 2.00/-300.00";
  // Without a cash account the payment is still written, under account 0, so the rows keep the
  // same shape.
  QTest::newRow("bought without a cash account") << "buyNoCash" << "4,30,I,2.00 | 0,30,1,-300.00 | -1,30,1,300.00"
                                                 << "39/30 4/0 I/0 2.00/-300.00";
  QTest::newRow("1 item sold for 120") << "sell" << "4,31,I,-1.00 | 1,31,1,120.00 | -1,31,1,-120.00"
                                       << "40/31 4/1 I/1 -1.00/120.00";
  QTest::newRow("count of 7, none held") << "count" << "4,0,I,7.00" << "41/0 4/0 I/0 7.00/0.00";
  // Bank pays 100000 for an asset worth 120000. The difference of 20000 is a gain, added to the
  // asset in a row of its own and balanced on account -1.
  QTest::newRow("100000 into an asset worth 120000")
      << "invest" << "5,40,1,100000.00 | 2,40,1,-100000.00 | 5,42,1,20000.00 | -1,42,1,-20000.00"
      << "42/0 5/2 1/1 120000.00/-100000.00";
  QTest::newRow("invested at its value") << "investAtValue" << "5,40,1,100000.00 | 2,40,1,-100000.00"
                                         << "42/0 5/2 1/1 100000.00/-100000.00";
  // The asset leaves at its full 80000, and the loss of 10000 is a separate row on Bank, which
  // ends up with the 70000 received.
  QTest::newRow("asset worth 80000 cashed for 70000")
      << "encash" << "5,40,1,-80000.00 | 2,40,1,80000.00 | 2,43,1,-10000.00 | -1,43,1,10000.00"
      << "43/0 5/2 1/1 -80000.00/70000.00";
  QTest::newRow("asset value up") << "valueUp" << "5,0,1,5000.00" << "44/0 5/0 1/0 5000.00/0.00";
  QTest::newRow("asset value down") << "valueDown" << "5,0,1,-5000.00" << "45/0 5/0 1/0 -5000.00/0.00";
  QTest::newRow("premium 500") << "premium" << "6,60,1,500.00 | 1,60,1,-500.00 | -1,60,1,500.00"
                               << "46/0 6/1 1/1 500.00/-500.00";
  // The policy row is written with 0.00, so the policy gains no value, while the header still
  // shows the full 500.
  QTest::newRow("premium without saving") << "premiumNoSaving" << "6,60,1,0.00 | 1,60,1,-500.00 | -1,60,1,500.00"
                                          << "46/0 6/1 1/1 500.00/-500.00";
  QTest::newRow("benefit 800") << "benefit" << "6,61,1,-800.00 | 1,61,1,800.00 | -1,61,1,-800.00"
                               << "48/0 6/1 1/1 -800.00/800.00";
  QTest::newRow("policy ends with 800") << "policyEnds" << "6,61,1,-800.00 | 1,61,1,800.00 | -1,61,1,-800.00"
                                        << "47/0 6/1 1/1 -800.00/800.00";
  QTest::newRow("policy value in") << "policyIn" << "6,0,1,5000.00" << "49/0 6/0 1/0 5000.00/0.00";
  QTest::newRow("policy value out") << "policyOut" << "6,0,1,-5000.00" << "50/0 6/0 1/0 -5000.00/0.00";
}

void TestGoodsTrans::rowsOfEveryType()
{
  QFETCH(QString, kind);
  QFETCH(QString, rows);
  QFETCH(QString, header);
  GoodsBook book;
  rows = WithItem(rows, book.Item);
  header = WithItem(header, book.Item);
  auto t = Build(kind, book.Item);
  QVERIFY(t->Save());
  QCOMPARE(Rows(t->ID), rows);
  QCOMPARE(Header(t->ID), header);
  QCOMPARE(CacheSums(), DatabaseSums());

  // Loaded through the factory and saved again, it writes the same rows.
  auto loaded = TStdTransaction::LoadTransaction(t->ID, StoreBook);
  QVERIFY(loaded);
  QCOMPARE(loaded->TransType(), t->TransType());
  // Saving again must replace the rows under the same id, not add to them. For the count, its own
  // row must also be left out of the quantity held: otherwise 7 counted against 7 held would store
  // a change of 0.
  QVERIFY(loaded->Save());
  QCOMPARE(loaded->ID, t->ID);
  QCOMPARE(Rows(t->ID), rows);
  QCOMPARE(Header(t->ID), header);
  QCOMPARE(CacheSums(), DatabaseSums());

  QVERIFY(loaded->Delete());
  // This was the only transaction in the book, so both tables must be empty after the delete.
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QCOMPARE(Count(QStringLiteral("TBStatement")), 0);
  QCOMPARE(CacheSums(), DatabaseSums());
  QCOMPARE(KvTest::LogEntryCount(), 0);
}

void TestGoodsTrans::refusedSaves_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("message");
  QTest::newRow("goods without item") << "buy" << "账户,物品信息不足。";
  QTest::newRow("sale without goods account") << "sell" << "账户,物品信息不足。";
  QTest::newRow("investment without asset account") << "invest" << "账户信息不足。";
  QTest::newRow("encashment of a missing asset account") << "encash" << "账户信息不足。";
  QTest::newRow("premium without accounts") << "premium" << "账户信息不足";
  QTest::newRow("policy end without accounts") << "policyEnds" << "账户信息不足";
  QTest::newRow("gain beyond the largest amount") << "investAtValue" << "";
}

void TestGoodsTrans::refusedSaves()
{
  QFETCH(QString, kind);
  QFETCH(QString, message);
  GoodsBook book;
  // A purchase saved beforehand gives the book something to lose. Its one header and three rows
  // are the counts expected after the refusal.
  auto earlier = Build(QStringLiteral("buy"), book.Item);
  QVERIFY(earlier->Save());
  const Sums before = CacheSums();
  const int version = DataVersion();

  auto t = Build(kind, book.Item);
  if (kind == u"buy")
    static_cast<TPracAssetBuy &>(*t).ItemObjectID = 0;
  else if (kind == u"sell")
    static_cast<TPracAssetBuy &>(*t).GoodsAcct = 0;
  else if (kind == u"invest")
    static_cast<TAssetInvest &>(*t).AssetAcct = 0;
  else if (kind == u"encash")
    static_cast<TAssetInvest &>(*t).AssetAcct = 99;
  else if (kind == u"investAtValue") {
    // The gain (value minus money paid) passes the largest amount.
    static_cast<TAssetInvest &>(*t).SetValue(Money::FromRaw(Money::MaxRaw));
    // The gain is value minus money, here the largest amount plus 1.
    static_cast<TAssetInvest &>(*t).SetMoney(M(-1));
  }
  else
    static_cast<TInsurePayFee &>(*t).InsureAcct = static_cast<TInsurePayFee &>(*t).CashAcct = 0;
  // Clearing the log right before the save ties the single entry expected below to the refusal
  // itself.
  KvTest::ClearLog();
  QVERIFY(!t->Save());
  QCOMPARE(t->ID, 0);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
  QCOMPARE(Count(QStringLiteral("TBStatement")), 3);
  QCOMPARE(CacheSums(), before);
  QCOMPARE(CacheSums(), DatabaseSums());
  QCOMPARE(DataVersion(), version);
  QCOMPARE(KvTest::LogEntryCount(), 1);
  // An empty message in the data means the wording is not checked, only that one entry was logged.
  if (!message.isEmpty())
    QVERIFY(KvTest::ReadLog().contains(message));
  QVERIFY(!PolicyFinished());
}

void TestGoodsTrans::stockTakingStoresTheChange()
{
  GoodsBook book;
  TPracAssetBuy bought;
  bought.GoodsAcct = Goods;
  bought.ItemObjectID = book.Item;
  bought.CashAcct = Cash;
  bought.SetQuantity(M(5));
  bought.SetMoney(M(1000));
  // The purchase is dated before the count, so its 5 items are the stock the count is compared
  // with.
  bought.SetTransDate(Today().addDays(-10));
  QVERIFY(bought.Save());

  TPracInOut count;
  count.SetAccount(Goods);
  count.TransObjectID = book.Item;
  count.SetTransDate(Today().addDays(-1));
  count.SetAmount(M(7));
  QVERIFY(count.Save());
  // 7 counted less 5 held stores a change of +2.
  QCOMPARE(Rows(count.ID), WithItem(QStringLiteral("4,0,I,2.00"), book.Item));
  QCOMPARE(CacheSums(), DatabaseSums());

  auto loaded = TStdTransaction::LoadTransaction(count.ID, StoreBook);
  auto *opened = dynamic_cast<TPracInOut *>(loaded.get());
  QVERIFY(opened);
  // The row holds 2, but the loaded transaction shows the counted 7 again, rebuilt from the stock
  // held before it.
  QCOMPARE(opened->GetAmount(), M(7));
  // The import writes the change itself.
  opened->SetRawAmount(M(-1));
  QVERIFY(opened->Save());
  // The raw amount is taken as the change, so 5 held and a change of -1 make a count of 4.
  QCOMPARE(opened->GetAmount(), M(4));
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestGoodsTrans::endingAPolicyMarksItFinished()
{
  GoodsBook book;
  QList<TAcctDicEntry> listed;
  SetAcctDictionaryHooks([&listed](const TAcctDicEntry &e) { listed << e; }, [](int) {});
  // The hook writes to a local list, and a failing QVERIFY leaves the function early. The guard is
  // declared after the list and so runs before the list is destroyed, leaving no hook that points
  // to it.
  const auto unhook = qScopeGuard([] { SetAcctDictionaryHooks(nullptr, nullptr); });
  auto t = Build(QStringLiteral("policyEnds"), book.Item);
  QVERIFY(t->Save());
  QVERIFY(PolicyFinished());
  // The account list shows the policy as finished.
  QVERIFY(!listed.isEmpty());
  QCOMPARE(listed.last().ID, Policy);
  QVERIFY(listed.last().Finished);

  // Deleted from a fresh load (not loaded first), the policy opens again.
  TInsureOver again;
  // Only the id is set, so Delete() has to read the transaction itself to learn which policy to
  // open again.
  again.ID = t->ID;
  QVERIFY(again.Delete());
  QVERIFY(!PolicyFinished());
  QVERIFY(!listed.last().Finished);
  QCOMPARE(Count(QStringLiteral("TBStatement")), 0);
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestGoodsTrans::policyThatCannotBeFinishedWritesNothing()
{
  GoodsBook book;
  // The trigger aborts any update of an account, so the finished mark cannot be written. It is
  // created after the book is set up, and the header and rows of the policy end must be undone
  // with the failed mark.
  Exec(QStringLiteral(
      "create temp trigger NoFinish before update on TBStdAcct begin select raise(abort, 'locked'); end"));
  const Sums before = CacheSums();
  const int version = DataVersion();
  auto t = Build(QStringLiteral("policyEnds"), book.Item);
  QVERIFY(!t->Save());
  QCOMPARE(t->ID, 0);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QCOMPARE(Count(QStringLiteral("TBStatement")), 0);
  QCOMPARE(CacheSums(), before);
  // The data version stays as it was, since nothing in the book has changed.
  QCOMPARE(DataVersion(), version);
  QVERIFY(!PolicyFinished());
  Exec(QStringLiteral("drop trigger NoFinish"));
}

void TestGoodsTrans::plannedPolicyEndLeavesTheAccountOpen()
{
  GoodsBook book;
  TInsureOver planned(StorePlan);
  planned.InsureAcct = Policy;
  planned.CashAcct = Cash;
  planned.SetAmount(M(800));
  QVERIFY(planned.Save());
  // A plan writes the same three rows as a real policy end, but to the plan's own table.
  QCOMPARE(Rows(planned.ID, QStringLiteral("TBPlanStatement")),
           QStringLiteral("6,61,1,-800.00 | 1,61,1,800.00 | -1,61,1,-800.00"));
  QVERIFY(!PolicyFinished());
  // A planned end deleted leaves a policy ended in the book as it is.
  auto ended = Build(QStringLiteral("policyEnds"), book.Item);
  QVERIFY(ended->Save());
  // The policy was ended by the transaction in the book, so deleting the plan must not clear the
  // finished mark as deleting that transaction would.
  QVERIFY(planned.Delete());
  QVERIFY(PolicyFinished());
  QCOMPARE(Count(QStringLiteral("TBPlanStatement")), 0);
}

KV_TEST_MAIN(TestGoodsTrans)
#include "tst_goodstrans.moc"
