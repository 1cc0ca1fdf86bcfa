// Stock, major-asset and insurance accounts: their own rows through save and load,
// what their delete takes with it, the insurance premium plan of each frequency and
// the realised income of a stock account.
#include "BondCalc.h"
#include "GoodsTrans.h"
#include "InvestAccts.h"
#include "ModelFixture.h"
#include "Schedule.h"

using namespace ModelTest;

namespace {
// Gives the first column of the first row, or -1 when the query fails or returns no row. No
// expected count is negative, so broken SQL shows up as a mismatch instead of passing as zero.
int CountOf(const QString &sql, const QVariantList &params = {})
{
  TKvQuery q;
  if (!q.OpenSQL(sql, params) || q.Eof())
    return -1;
  return q.Field(0).AsInteger();
}

// The account's schedules: "describe begin cyc/frequency type repeat/executed end" a row.
QStringList Schedules(int acctID)
{
  // For example, "1/3 2 80/0 0" after the date reads Cyc 1, Frequency 3, Type 2, 80 repeats, none
  // executed, EndFlag 0. An account without schedules gives an empty list, and the order by ID
  // keeps list comparisons stable.
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select * from TBSchedule where AcctID=? order by ID"), {acctID});
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) {
    auto i = [&q](const char *n) { return QString::number(q.FieldByName(QString::fromLatin1(n)).AsInteger()); };
    out << q.FieldByName(QStringLiteral("Describe")).AsString() + u' '
               + q.FieldByName(QStringLiteral("BeginDate")).AsDate().toString(Qt::ISODate) + u' ' + i("Cyc") + u'/'
               + i("Frequency") + u' ' + i("Type") + u' ' + i("RepeatTimes") + u'/' + i("ExcutedTimes") + u' '
               + i("EndFlag");
  }
  return out;
}

// The policy comes back unsaved, so a test has to call Save before it can write a plan for it.
// EndDate stays at 2044 whatever years is passed; the expected payment counts follow Years, not
// the span between the two dates.
std::unique_ptr<TInsureAcct> NewPolicy(int years = 20, bool asSave = false)
{
  auto p = std::make_unique<TInsureAcct>();
  p->Name = QStringLiteral("寿险");
  p->CurrType = Rmb;
  p->BeginDate = QDate(2024, 1, 31);
  p->EndDate = QDate(2044, 1, 31);
  p->Years = years;
  p->AsSave = asSave;
  p->Amount = M(100000);
  return p;
}

} // namespace

// Qt Test runs every function on this one object, so all of them work in the same m_book. Some
// checks count whole tables, which is why the tests delete the accounts and raw rows they add.
class TestInvestAccts : public QObject {
  Q_OBJECT
private slots:
  void init() { KvTest::ClearLog(); }
  // Runs after every function and data row, also when a failed check has returned early, so an
  // injected fault cannot spill over into the next test.
  void cleanup() { DropTrigger(); }
  void factoryMakesTheKinds_data();
  void factoryMakesTheKinds();
  void stockAccountRoundTrip();
  void marketSetsCurrency_data();
  void marketSetsCurrency();
  void assetAccountRoundTrip();
  void insuranceRoundTrip();
  void deleteTakesOwnRowsFeesAndPlans_data();
  void deleteTakesOwnRowsFeesAndPlans();
  void failedSaveLeavesNothing_data();
  void failedSaveLeavesNothing();
  void premiumPlanPerFrequency_data();
  void premiumPlanPerFrequency();
  void oneTimePlanSwitchedFromQuarterly();
  void planFollowsPolicyDatesAndEnds();
  void planNoneRemovesThePlan();
  void plannedPremiumWithoutPaymentClassWritesNothing();
  void plannedPremiumIsAPremiumPayment();
  void realisedIncome();
  void balanceCountsOnlyWithSavingsPart();

private:
  Book m_book;
};

void TestInvestAccts::factoryMakesTheKinds_data()
{
  QTest::addColumn<int>("kind");
  QTest::newRow("asset") << int(akAsset);
  QTest::newRow("stock") << int(akSecurity);
  QTest::newRow("insurance") << int(akInsure);
}

void TestInvestAccts::factoryMakesTheKinds()
{
  QFETCH(int, kind);
  std::unique_ptr<TStdAcct> a = TStdAcct::CreateByKind(kind);
  QVERIFY(a);
  // The class of the object is checked apart from its AcctType, since a wrong class could still
  // carry the right number.
  const bool right = kind == akAsset      ? dynamic_cast<TAssetAcct *>(a.get()) != nullptr
                     : kind == akSecurity ? dynamic_cast<TSecurityAcct *>(a.get()) != nullptr
                                          : dynamic_cast<TInsureAcct *>(a.get()) != nullptr;
  QVERIFY(right);
  QCOMPARE(a->AcctType, kind);
  QCOMPARE(a->Name, TStdAcct::DefaultAcctName(kind));
  a->Name = QStringLiteral("工厂%1").arg(kind);
  QVERIFY(a->Save());
  // Only the ID is passed here, so the kind has to come from what was saved.
  std::unique_ptr<TStdAcct> b = TStdAcct::CreateByID(a->ID);
  QVERIFY(b);
  QCOMPARE(b->AcctType, kind);
  QVERIFY(b->Delete());
}

void TestInvestAccts::stockAccountRoundTrip()
{
  TSecurityAcct a;
  QCOMPARE(a.Name, QStringLiteral("我的股票"));
  QCOMPARE(int(a.SecuAcctType), 1);
  a.Name = QStringLiteral("证券A");
  a.CurrType = Rmb;
  // Trimmed and cut at 20 bytes without splitting a character.
  a.Code1 = QStringLiteral("  A123456789  ");
  a.Code2 = QStringLiteral("深圳深圳深圳深圳深圳深圳");  // 24 bytes
  // Has to follow the assignment of CurrType: the market replaces Rmb with currency 3, which the
  // loaded copy is checked for below.
  a.SetSecuAcctType(smShenzhenB);
  QVERIFY(a.Save());
  TSecurityAcct b;
  QVERIFY(b.Load(a.ID));
  QCOMPARE(b.Code1, QStringLiteral("A123456789"));
  // Each of these characters counts as two bytes, so ten of the twelve fit into the 20.
  QCOMPARE(b.Code2, QStringLiteral("深圳深圳深圳深圳深圳"));
  QCOMPARE(int(b.SecuAcctType), 3);
  QCOMPARE(b.CurrType, 3);
  b.Code1 = QStringLiteral("B9");
  QVERIFY(b.Save());
  // The second save came from another object with the same ID; it must update the existing row,
  // not add a second one.
  QCOMPARE(CountOf(QStringLiteral("select count(*) from TBSecurityAcct where AcctID=?"), {a.ID}), 1);
  // Reloading into an object that already holds values must replace them, so the code written
  // through b appears here.
  QVERIFY(a.Load(a.ID));
  QCOMPARE(a.Code1, QStringLiteral("B9"));
  QVERIFY(a.Delete());
}

void TestInvestAccts::marketSetsCurrency_data()
{
  QTest::addColumn<int>("market");
  QTest::addColumn<int>("currency");
  QTest::newRow("A shares") << 1 << 1;
  QTest::newRow("Shanghai B") << 2 << 2;
  QTest::newRow("Shenzhen B") << 3 << 3;
  QTest::newRow("H shares") << 4 << 3;
  QTest::newRow("NASDAQ") << 5 << 2;
  // Market 6 has no currency of its own, so the 7 set beforehand stays.
  QTest::newRow("other keeps") << 6 << 7;
}

void TestInvestAccts::marketSetsCurrency()
{
  QFETCH(int, market);
  QFETCH(int, currency);
  TSecurityAcct a;
  // Starts from a currency that none of the mapped markets uses, so a setter that left it alone
  // would fail every row but the last.
  a.CurrType = 7;
  a.SetSecuAcctType(market);
  QCOMPARE(a.CurrType, currency);
  QCOMPARE(int(a.SecuAcctType), market);
}

void TestInvestAccts::assetAccountRoundTrip()
{
  TAssetAcct a;
  QCOMPARE(a.Name, QStringLiteral("我的资产"));
  a.Name = QStringLiteral("房子");
  a.CurrType = Rmb;
  a.AssetName = QStringLiteral(" 住房一二三四五六七八九十 ");  // 26 bytes
  a.AssetValue = M(1234567.89);
  a.AssetType = 4;
  a.DebtAcctID = 9;
  QVERIFY(a.Save());
  TAssetAcct b;
  QVERIFY(b.Load(a.ID));
  // The trim has to come before the cut. Without the outer spaces the name is 24 bytes and ten
  // characters fill the 20; cutting first would spend a byte on the leading space and leave room
  // for nine characters only.
  QCOMPARE(b.AssetName, QStringLiteral("住房一二三四五六七八"));
  QCOMPARE(b.AssetValue, M(1234567.89));
  QCOMPARE(b.AssetType, 4);
  QCOMPARE(b.DebtAcctID, 9);
  // The test sets no currency for the value itself; the column takes the account's. The column
  // name is spelled this way in the table, and a corrected spelling here would make the query fail
  // and CountOf return -1.
  QCOMPARE(CountOf(QStringLiteral("select AssetCalueCurrency from TBAssetAcct where AcctID=?"), {a.ID}), Rmb);
  b.AssetValue = M(1);
  QVERIFY(b.Save());
  QCOMPARE(CountOf(QStringLiteral("select count(*) from TBAssetAcct where AcctID=?"), {a.ID}), 1);
  QVERIFY(b.Delete());
}

void TestInvestAccts::insuranceRoundTrip()
{
  TInsureAcct a;
  QCOMPARE(a.Name, QStringLiteral("我的保险"));
  QCOMPARE(a.BeginDate, Today());
  // 15 years against dates that span 20 shows that Years is stored as given and not worked out
  // from BeginDate and EndDate.
  auto p = NewPolicy(15, true);
  p->InsuredOwner = 3;
  p->Beneficiary = 4;
  p->Insurer = 5;
  p->Institution = 6;
  p->IsForLife = true;
  p->InsureType = 2;
  QVERIFY(p->Save());
  TInsureAcct b;
  QVERIFY(b.Load(p->ID));
  QCOMPARE(b.InsuredOwner, 3);
  QCOMPARE(b.Beneficiary, 4);
  QCOMPARE(b.Insurer, 5);
  QCOMPARE(b.Institution, 6);
  QCOMPARE(b.Amount, M(100000));
  QCOMPARE(b.BeginDate, QDate(2024, 1, 31));
  QCOMPARE(b.EndDate, QDate(2044, 1, 31));
  QCOMPARE(b.Years, 15);
  QVERIFY(b.IsForLife);
  QCOMPARE(b.InsureType, 2);
  QVERIFY(b.AsSave);
  QVERIFY(b.Save());
  QCOMPARE(CountOf(QStringLiteral("select count(*) from TBInsure where AcctID=?"), {p->ID}), 1);
  QVERIFY(b.Delete());
}

void TestInvestAccts::deleteTakesOwnRowsFeesAndPlans_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("table");
  QTest::newRow("asset") << int(akAsset) << "TBAssetAcct";
  QTest::newRow("stock") << int(akSecurity) << "TBSecurityAcct";
  QTest::newRow("insurance") << int(akInsure) << "TBInsure";
}

void TestInvestAccts::deleteTakesOwnRowsFeesAndPlans()
{
  QFETCH(int, kind);
  QFETCH(QString, table);
  std::unique_ptr<TStdAcct> a = TStdAcct::CreateByKind(kind);
  a->Name = QStringLiteral("删除") + table;
  QVERIFY(a->Save());
  const int id = a->ID;
  // A policy writes its schedule through its own plan method; the other kinds get a plain row, so
  // that each kind has a schedule for the delete to remove. Both need the ID that Save has just
  // given.
  if (auto *policy = dynamic_cast<TInsureAcct *>(a.get()))
    QVERIFY(policy->SavePremiumPlan({ppRemind, pfYearly, 0, Money()}));
  else
    Exec(QStringLiteral("insert into TBSchedule (AcctID,Describe,Cyc,Frequency,Type,RepeatTimes,ExcutedTimes) "
                        "values (?,'plan',1,1,2,5,0)"),
         {id});
  TBondCalc fees;
  QVERIFY(fees.LoadFees(id));
  QVERIFY(fees.SaveFees(id));
  // Confirms that the fees are there first; otherwise the check after the delete would pass
  // without proving anything.
  QVERIFY(fees.HasAcctFees(id));
  // A neighbour keeps its rows.
  std::unique_ptr<TStdAcct> other = TStdAcct::CreateByKind(kind);
  other->Name = QStringLiteral("留下") + table;
  QVERIFY(other->Save());

  QVERIFY(a->Delete());
  // A table name cannot be bound as a parameter, so it is put into the text, while the account ID
  // stays a bound value.
  const QString own = QStringLiteral("select count(*) from %1 where AcctID=?").arg(table);
  QCOMPARE(CountOf(own, {id}), 0);
  QCOMPARE(CountOf(QStringLiteral("select count(*) from TBSchedule where AcctID=?"), {id}), 0);
  QVERIFY(!fees.HasAcctFees(id));
  // A delete that forgot to filter by account would empty the table and bring this count to 0.
  QCOMPARE(CountOf(own, {other->ID}), 1);
  QVERIFY(other->Delete());
}

void TestInvestAccts::failedSaveLeavesNothing_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("table");
  QTest::newRow("asset") << int(akAsset) << "TBAssetAcct";
  QTest::newRow("stock") << int(akSecurity) << "TBSecurityAcct";
  QTest::newRow("insurance") << int(akInsure) << "TBInsure";
}

void TestInvestAccts::failedSaveLeavesNothing()
{
  QFETCH(int, kind);
  QFETCH(QString, table);
  // Counted beforehand because the shared book may already hold accounts; the test compares with
  // this number, not with zero.
  const int accounts = CountOf(QStringLiteral("select count(*) from TBStdAcct"));
  std::unique_ptr<TStdAcct> a = TStdAcct::CreateByKind(kind);
  a->Name = QStringLiteral("失败") + table;
  Trigger(table);
  QVERIFY(!a->Save());
  DropTrigger();
  // The failed save must not leave an ID behind, or the object would look saved although its
  // account row is not there.
  QCOMPARE(a->ID, 0);
  QCOMPARE(CountOf(QStringLiteral("select count(*) from TBStdAcct")), accounts);
  // Looks for detail rows whose account does not exist, which the count of accounts alone would
  // not reveal.
  QCOMPARE(CountOf(QStringLiteral("select count(*) from TBAcctDetail where AcctID not in (select ID from TBStdAcct)")),
           0);
  // The same object saves once the fault is gone.
  QVERIFY(a->Save());
  QVERIFY(a->Delete());
}

void TestInvestAccts::premiumPlanPerFrequency_data()
{
  QTest::addColumn<int>("frequency");
  QTest::addColumn<int>("years");
  QTest::addColumn<QString>("schedule");
  // The repeat count is years times payments a year: 20 x 12 = 240 monthly, 20 x 4 = 80 quarterly,
  // 20 x 1 = 20 yearly. A one-time plan has a count of 1 and a cycle of 0/0 whatever the years.
  QTest::newRow("monthly") << int(pfMonthly) << 20 << "1/1 2 240/0 0";
  QTest::newRow("quarterly") << int(pfQuarterly) << 20 << "1/3 2 80/0 0";
  QTest::newRow("yearly") << int(pfYearly) << 20 << "1/12 2 20/0 0";
  QTest::newRow("once") << int(pfOnce) << 20 << "0/0 2 1/0 0";
  QTest::newRow("no years: no end") << int(pfYearly) << 0 << "1/12 2 9999999/0 0";
  // 2,000,000,000 x 12 is 24,000,000,000, beyond a 32-bit int. The plan then gets the same 9999999
  // as one without years, not a wrapped number.
  QTest::newRow("years beyond a count") << int(pfMonthly) << 2000000000 << "1/1 2 9999999/0 0";
}

void TestInvestAccts::premiumPlanPerFrequency()
{
  QFETCH(int, frequency);
  QFETCH(int, years);
  QFETCH(QString, schedule);
  auto p = NewPolicy(years);
  QVERIFY(p->Save());
  QVERIFY(p->SavePremiumPlan({ppRemind, frequency, 0, Money()}));
  QCOMPARE(Schedules(p->ID), QStringList{QStringLiteral("保险账户[寿险]缴费计划 2024-01-31 ") + schedule});
  TPremiumPlan back;
  QVERIFY(p->GetPremiumPlan(back));
  // The inner parentheses are needed: the preprocessor would otherwise split the braced list at
  // its commas into extra macro arguments.
  QCOMPARE(back, (TPremiumPlan{ppRemind, frequency, 0, Money()}));
  // A new plan has its occurrence still to come.
  TSchedule s;
  TKvQuery q;
  QVERIFY(q.OpenSQL(QStringLiteral("select ID from TBSchedule where AcctID=?"), {p->ID}) && !q.Eof());
  QVERIFY(s.Load(q.Field(0).AsInteger()));
  QVERIFY(!s.IsFinished());
  QVERIFY(p->Delete());
}

void TestInvestAccts::oneTimePlanSwitchedFromQuarterly()
{
  auto p = NewPolicy(20);
  QVERIFY(p->Save());
  QVERIFY(p->SavePremiumPlan({ppRemind, pfQuarterly, 0, Money()}));
  // A switch that cannot be written leaves the quarterly plan as it was.
  Exec(QStringLiteral("create temp trigger kv_fail before update on main.TBSchedule "
                      "begin select raise(abort, 'injected'); end"));
  // The trigger refuses updates only, so this failure also shows that a switch of frequency
  // rewrites the existing schedule row.
  QVERIFY(!p->SavePremiumPlan({ppRemind, pfOnce, 0, Money()}));
  DropTrigger();
  QCOMPARE(Schedules(p->ID), QStringList{QStringLiteral("保险账户[寿险]缴费计划 2024-01-31 1/3 2 80/0 0")});
  QVERIFY(p->SavePremiumPlan({ppRemind, pfOnce, 0, Money()}));
  QCOMPARE(Schedules(p->ID), QStringList{QStringLiteral("保险账户[寿险]缴费计划 2024-01-31 0/0 2 1/0 0")});
  // A later change of the policy's years leaves the one-time plan at one.
  p->Years = 30;
  QVERIFY(p->Save());
  // With true as the second argument the empty plan is not taken as a request to remove the plan;
  // the stored one is kept and brought into line with the policy. Thirty years would make 120
  // quarterly payments, but a one-time plan keeps its count of 1.
  QVERIFY(p->SavePremiumPlan({}, true));
  QCOMPARE(Schedules(p->ID), QStringList{QStringLiteral("保险账户[寿险]缴费计划 2024-01-31 0/0 2 1/0 0")});
  QVERIFY(p->Delete());
}

void TestInvestAccts::planFollowsPolicyDatesAndEnds()
{
  auto p = NewPolicy(20);
  QVERIFY(p->Save());
  QVERIFY(p->SavePremiumPlan({ppRemind, pfQuarterly, 0, Money()}));
  p->BeginDate = QDate(2024, 2, 29);
  p->Years = 10;
  QVERIFY(p->Save());
  QVERIFY(p->SavePremiumPlan({}, true));
  // Both changes arrive: the new begin date, and 10 years x 4 = 40 payments in place of 80. The
  // frequency is still the stored one, as the call passed none.
  QCOMPARE(Schedules(p->ID), QStringList{QStringLiteral("保险账户[寿险]缴费计划 2024-02-29 1/3 2 40/0 0")});
  // Finishing the policy and saving it ends its plan.
  QVERIFY(p->SetFinished(true));
  QVERIFY(p->Save());
  QCOMPARE(Schedules(p->ID), QStringList{QStringLiteral("保险账户[寿险]缴费计划 2024-02-29 1/3 2 40/0 1")});
  // Taking the finish back does not reopen the plan by a save; setting the plan does.
  QVERIFY(p->SetFinished(false));
  QVERIFY(p->Save());
  QCOMPARE(Schedules(p->ID), QStringList{QStringLiteral("保险账户[寿险]缴费计划 2024-02-29 1/3 2 40/0 1")});
  // An explicit plan clears the end flag even though its values equal those already stored, so
  // equal values must not be skipped as no change.
  QVERIFY(p->SavePremiumPlan({ppRemind, pfQuarterly, 0, Money()}));
  QCOMPARE(Schedules(p->ID), QStringList{QStringLiteral("保险账户[寿险]缴费计划 2024-02-29 1/3 2 40/0 0")});
  // A plan ended by the write-off stays ended when the policy is reactivated.
  QVERIFY(p->WriteOff());
  QVERIFY(p->Reactivate());
  QCOMPARE(Schedules(p->ID), QStringList{QStringLiteral("保险账户[寿险]缴费计划 2024-02-29 1/3 2 40/0 1")});
  QVERIFY(p->Delete());

  // Dates only on a policy without a plan writes none.
  auto bare = NewPolicy(5);
  QVERIFY(bare->Save());
  QVERIFY(bare->SavePremiumPlan({}, true));
  QVERIFY(Schedules(bare->ID).isEmpty());
  QVERIFY(bare->Delete());
}

void TestInvestAccts::planNoneRemovesThePlan()
{
  auto p = NewPolicy(20);
  QVERIFY(p->Save());
  QVERIFY(p->SavePremiumPlan({ppRemind, pfYearly, 0, Money()}));
  // The kind alone decides: ppNone deletes the schedule although a frequency is still given.
  QVERIFY(p->SavePremiumPlan({ppNone, pfYearly, 0, Money()}));
  QVERIFY(Schedules(p->ID).isEmpty());
  TPremiumPlan back;
  // Having no plan is not an error: the call succeeds and hands back a default plan, so a true
  // result does not mean that a plan exists.
  QVERIFY(p->GetPremiumPlan(back));
  QCOMPARE(back, TPremiumPlan());
  // An unsaved policy has no plan to write.
  TInsureAcct unsaved;
  QVERIFY(!unsaved.SavePremiumPlan({ppRemind, pfYearly, 0, Money()}));
  QVERIFY(p->Delete());
}

void TestInvestAccts::plannedPremiumWithoutPaymentClassWritesNothing()
{
  // Without the premium payment's access a planned premium is refused, and the
  // reminder it was to replace stays as it was.
  SetPremiumTransAccess({});
  auto p = NewPolicy(20);
  QVERIFY(p->Save());
  QVERIFY(p->SavePremiumPlan({ppRemind, pfYearly, 0, Money()}));
  // Taken as a snapshot, so the check covers every listed field of the reminder, its count and end
  // flag included.
  const QStringList before = Schedules(p->ID);
  QVERIFY(!p->SavePremiumPlan({ppPlanned, pfMonthly, Cash, M(500)}));
  QCOMPARE(Schedules(p->ID), before);
  // The refusal must not leave a planned transaction behind without a schedule that uses it.
  QCOMPARE(CountOf(QStringLiteral("select count(*) from TBPlanTransaction")), 0);
  QVERIFY(p->Delete());
}

void TestInvestAccts::plannedPremiumIsAPremiumPayment()
{
  // The access is shared by all policies and the test before this one leaves it empty; without
  // this call the planned premium would be refused.
  ConnectPremiumPayments();
  auto p = NewPolicy(20);
  QVERIFY(p->Save());
  const TPremiumPlan plan{ppPlanned, pfMonthly, Cash, M(500)};
  QVERIFY(p->SavePremiumPlan(plan));
  QCOMPARE(CountOf(QStringLiteral("select count(*) from TBPlanTransaction where TransType=46")), 1);
  TPremiumPlan back;
  QVERIFY(p->GetPremiumPlan(back));
  // Unlike a reminder, a planned premium also has to bring back its paying account and its amount.
  QCOMPARE(back, plan);
  QVERIFY(p->Delete());
  // Counts the whole table, so it relies on the other tests leaving no planned transactions
  // behind.
  QCOMPARE(CountOf(QStringLiteral("select count(*) from TBPlanTransaction")), 0);
}

void TestInvestAccts::realisedIncome()
{
  TSecurityAcct a;
  a.Name = QStringLiteral("收益");
  a.CAcct = Cash;
  QVERIFY(a.Save());
  QCOMPARE(a.RealizedIncome(), Money());
  // A sale of proceeds 1 200 at an average cost of 1 000, a cash dividend of 50, and a
  // buy (no money in) that does not count.
  Exec(QStringLiteral("insert into TBTransaction (ID,TransType,TDate) values (9001,13,'2024-03-01'),"
                      "(9002,18,'2024-04-01'),(9003,12,'2024-02-01')"));
  // The nine values fill the placeholders row by row: three for the sale, two for the dividend,
  // three for the buy and Cash for the last row. That row is the money side of the sale and
  // belongs to another account, so the 1200 must not be counted again.
  Exec(QStringLiteral("insert into TBStatement (TransID,AcctID,TransObjectID,Amount,Cost,ESum,TransDate) values "
                      "(9001,?,500,-100,?,?,'2024-03-01'),(9002,?,500,0,0,?,'2024-04-01'),"
                      "(9003,?,500,200,?,?,'2024-02-01'),(9001,?,1,1200,0,0,'2024-03-01')"),
       {a.ID, M(-1000), M(1200), a.ID, M(50), a.ID, M(2000), M(-2000), Cash});
  // The sale brings 1200 - 1000 = 200 and the dividend 50. The cost of a sale is stored as a
  // negative, so it is added to the proceeds.
  QCOMPARE(a.RealizedIncome(), M(250));
  // These rows were written by hand under fixed IDs and are removed the same way; the one on Cash
  // belongs to an account that outlives this test.
  Exec(QStringLiteral("delete from TBStatement where TransID in (9001,9002,9003)"));
  Exec(QStringLiteral("delete from TBTransaction where ID in (9001,9002,9003)"));
  QVERIFY(a.Delete());
}

void TestInvestAccts::balanceCountsOnlyWithSavingsPart()
{
  auto p = NewPolicy(20, false);
  QVERIFY(p->Save());
  Exec(QStringLiteral("insert into TBStatement (TransID,AcctID,TransObjectID,Amount,Cost,TransDate) values "
                      "(9100,?,1,?,0,'2024-03-01')"),
       {p->ID, M(800)});
  // The row went straight into the table, past the code that keeps balances, so the entry has to
  // be refreshed before the balance is read.
  p->RefreshBalanceEntry();
  QCOMPARE(p->Balance(), Money());
  p->AsSave = true;
  QVERIFY(p->Save());
  // The 800 was there all along and only AsSave hid it. Saving the changed flag must be enough to
  // update the balance, as no refresh is called here.
  QCOMPARE(p->Balance(), M(800));
  p->AsSave = false;
  QVERIFY(p->Save());
  QCOMPARE(p->Balance(), Money());
  Exec(QStringLiteral("delete from TBStatement where TransID=9100"));
  QVERIFY(p->Delete());
}

KV_TEST_MAIN(TestInvestAccts)
#include "tst_investaccts.moc"
