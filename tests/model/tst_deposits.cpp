// Fixed deposits: end amounts of the six kinds with the interest tax, the plan and
// maturity schedules kept by the account's save, withdrawals, maturities and
// renewals with their deletes, and the account's delete.
#include "DepositAcct.h"
#include "DepositTrans.h"
#include "ModelFixture.h"
#include "Refusal.h"
#include "Schedule.h"

using namespace ModelTest;

namespace {
// The inputs of one deposit. Kind and begin date have no default in the constructor, so each case
// must state them; the flags and the plan start are not constructor arguments and are set on the
// object afterwards.
struct DepositSpec {
  DepositSpec(int k, const QDate &b, int t = 12, double s = 10000, double r = 2.25)
      : kind(k), begin(b), term(t), initSum(s), ratePercent(r)
  {
  }
  int kind = dkLumpSum;
  QDate begin;
  int term = 12;
  double initSum = 10000;
  double ratePercent = 2.25;
  bool remind = true;
  bool autoMature = false;
  QDate planStart;  // the begin date when invalid
};

// Builds a deposit in memory only: its ID stays 0 until the caller saves it. EndDate is not filled
// in here, so a test that needs it reads it from a reloaded deposit.
std::unique_ptr<TFixedDepositAcct> NewDeposit(const DepositSpec &spec, const QString &name = QStringLiteral("定期A"))
{
  auto d = std::make_unique<TFixedDepositAcct>();
  d->Name = name;
  d->CurrType = Rmb;
  d->DepositKind = quint8(spec.kind);
  d->BeginDate = spec.begin;
  d->PlanStart = spec.planStart.isValid() ? spec.planStart : spec.begin;
  d->Term = spec.term;
  d->InitSum = M(spec.initSum);
  d->SetYearRate(spec.ratePercent);
  d->SetRemind(spec.remind);
  d->SetAutoMature(spec.autoMature);
  // The tax setting is the one a new account starts with. The cases rely on it being on: 10,000
  // for 12 months at 2.25 % is expected back as 10,180.00, not 10,225.00.
  d->EndAmount = TFixedDepositAcct::CalcEndAmount(spec.kind, d->TaxDeduct, spec.begin, spec.initSum, spec.term,
                                                  spec.ratePercent);
  return d;
}

// Reads the deposit into a new object, so that a check sees what the database holds and not the
// fields left in the object that was saved. Null when the load fails.
std::unique_ptr<TFixedDepositAcct> Reload(int id)
{
  auto d = std::make_unique<TFixedDepositAcct>();
  if (!d->Load(id))
    return nullptr;
  return d;
}

// The account's schedules: "describe begin cyc/frequency type repeat/executed end" a row.
QStringList Schedules(int acctID)
{
  TKvQuery q;
  // The order by ID is the order of insertion. The expected lists depend on it: a save writes the
  // plan first and the reminder after it.
  q.OpenSQL(QStringLiteral("select * from TBSchedule where AcctID=? order by ID"), {acctID});
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) {
    // Holds the query by reference, so each call reads the row the loop stands on. The names must
    // match the columns letter for letter, ExcutedTimes included.
    auto i = [&q](const char *n) { return QString::number(q.FieldByName(QString::fromLatin1(n)).AsInteger()); };
    out << q.FieldByName(QStringLiteral("Describe")).AsString() + u' '
               + q.FieldByName(QStringLiteral("BeginDate")).AsDate().toString(Qt::ISODate) + u' ' + i("Cyc") + u'/'
               + i("Frequency") + u' ' + i("Type") + u' ' + i("RepeatTimes") + u'/' + i("ExcutedTimes") + u' '
               + i("EndFlag");
  }
  return out;
}

// Returns the first column of the first row, so it also serves to read one stored number, such as
// an account's Finished flag. A query that fails or finds no row gives -1, which cannot be
// mistaken for a count of 0.
int CountWhere(const QString &sql, const QVariantList &params = {})
{
  TKvQuery q;
  if (!q.OpenSQL(sql, params) || q.Eof())
    return -1;
  return q.Field(0).AsInteger();
}

// One line for a deposit's current term, such as "2023-01-01~2024-01-01 10000.00/10180.00". The
// two dates with the mark between them take 10 + 1 + 10 = 21 characters; tests that check dates
// alone cut there.
QString Term(const TFixedDepositAcct &d)
{
  return d.BeginDate.toString(Qt::ISODate) + u'~' + d.EndDate.toString(Qt::ISODate) + u' ' + d.InitSum.Format(2)
         + u'/' + d.EndAmount.Format(2);
}

// Prepares a maturity without saving it. Equal deposit and target accounts make it a renewal, any
// other target a payout that closes the deposit. The date stays at the object's default unless the
// caller sets one.
std::unique_ptr<TFixedDepositMature> Maturity(int deposit, int toAcct, double principal, double interest)
{
  auto t = std::make_unique<TFixedDepositMature>();
  t->FromAcct = deposit;
  t->ToAcct = toAcct;
  t->Renew = deposit == toAcct;
  t->Principal = M(principal);
  t->Interest = M(interest);
  t->CurrencyID = Rmb;
  return t;
}

} // namespace

class TestDeposits : public QObject {
  Q_OBJECT
private slots:
  // Qt Test runs this before every test function and every data row, so a check of the log finds
  // only messages of its own case.
  void init() { KvTest::ClearLog(); }
  void endAmounts_data();
  void endAmounts();
  void maturityParts_data();
  void maturityParts();
  void depositRates();
  void schedulesOfASave_data();
  void schedulesOfASave();
  void laterSavesRebuildTheSchedules();
  void automaticMaturityPlansARenewal();
  void automaticRenewalsCatchUp();
  void automaticRenewalOfNoMonths();
  void withdrawal();
  void withdrawalRefusedWithoutAccountOrCurrency();
  void maturityClosesAndItsDeleteReopens();
  void renewalAndItsDelete();
  void renewalDeleteRestoresMonthEnds_data();
  void renewalDeleteRestoresMonthEnds();
  void maturityOfAMissingDeposit();
  void failingWritesLeaveNothing_data();
  void failingWritesLeaveNothing();
  void accountDeleteTakesItsRowsAndSchedules();
  void failingDeleteKeepsTheRenewal();
  void termsBeyondTheCalendarAreRefused_data();
  void termsBeyondTheCalendarAreRefused();
};

// Figures worked by hand from the savings formulas: r the rate, n the months,
// S = A x n x (n + 1) / 2; taxed interest keeps 80 %.
void TestDeposits::endAmounts_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("tax");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<double>("principal");
  QTest::addColumn<int>("term");
  QTest::addColumn<double>("rate");
  QTest::addColumn<QString>("expected");
  // Both dates lie after 1999-11-01, so the whole term is taxed where tax is on. For the deposit
  // begun 1999-01-01 a year's interest of 225.00 is taxed on 60 of 360 days: 225 x 60 / 360 x 0.2
  // = 7.50, which leaves 217.50.
  const QDate d2000(2000, 1, 1), d2024(2024, 1, 1);
  // P + P x n x r / 12 x 0.8
  QTest::newRow("lump sum taxed") << 0 << true << d2000 << 10000.0 << 12 << 2.25 << "10180.00";
  // The full interest is 10,000 x 0.0225 = 225.00; the taxed row above keeps 80 % of it, 180.00.
  QTest::newRow("lump sum untaxed") << 0 << false << d2000 << 10000.0 << 12 << 2.25 << "10225.00";
  // Begun 1999-01-01: only the 60 days (30/360) from 1999-11-01 to maturity are taxed.
  QTest::newRow("lump sum taxed from 1999-11-01") << 0 << true << QDate(1999, 1, 1) << 10000.0 << 12 << 2.25
                                                  << "10217.50";
  // Three years at 3 % on 50,000 give 4,500, of which 3,600 remain after tax. The end amount still
  // includes the principal, although this kind pays its interest out.
  QTest::newRow("interest paid out") << 3 << true << QDate(2024, 1, 31) << 50000.0 << 36 << 3.0 << "53600.00";
  // Principal + 60 % of the lump sum's interest, rounded to the cent.
  QTest::newRow("no fixed term") << 2 << false << d2024 << 10000.0 << 12 << 2.25 << "10135.00";
  // The interest is 1,234.56 x 0.0225 = 27.7776 and 60 % of it 16.66656. The sum 1,251.22656 is
  // rounded once at the end, to 1,251.23.
  QTest::newRow("no fixed term to the cent") << 2 << false << d2024 << 1234.56 << 12 << 2.25 << "1251.23";
  // Lump sum paid out monthly: 1,000.00 a month from the declining balance,
  // S = 78,000, interest S x r / 12.
  QTest::newRow("paid out monthly") << 4 << false << d2024 << 12000.0 << 12 << 2.25 << "146.25";
  // For this kind the end amount is interest alone, because the principal has been paid out by the
  // end: 78,000 x 0.0225 / 12 = 146.25, and 80 % of that is 117.00.
  QTest::newRow("paid out monthly taxed") << 4 << true << d2024 << 12000.0 << 12 << 2.25 << "117.00";
  // The monthly share is the sum divided by the term, so a term of 0 has to be caught before the
  // division; the result is 0.
  QTest::newRow("paid out monthly, no term") << 4 << false << d2024 << 12000.0 << 0 << 2.25 << "0.00";
  // n x A + r x S / 12
  QTest::newRow("instalments in") << 1 << false << d2024 << 1000.0 << 12 << 1.71 << "12111.15";
  // The instalments add up to 12 x 1,000 = 12,000. The interest is 78,000 x 0.0171 / 12 = 111.15
  // and only this part is taxed, leaving 88.92.
  QTest::newRow("instalments in taxed") << 1 << true << d2024 << 1000.0 << 12 << 1.71 << "12088.92";
  // Worked like instalments: 36 x 500 = 18,000 paid in, S = 500 x 36 x 37 / 2 = 333,000, interest
  // 333,000 x 0.0252 / 12 = 699.30.
  QTest::newRow("education") << 5 << false << d2024 << 500.0 << 36 << 2.52 << "18699.30";
  // A kind outside 0 to 5 has no formula: the principal comes back unchanged, whatever the rate
  // and the tax setting.
  QTest::newRow("unknown kind") << 6 << true << d2024 << 1000.0 << 12 << 2.25 << "1000.00";
  // A result too large for an amount gives 0 instead of a wrapped or cut figure.
  QTest::newRow("beyond any amount") << 0 << false << d2024 << 1e300 << 12 << 2.25 << "0.00";
}

void TestDeposits::endAmounts()
{
  QFETCH(int, kind);
  QFETCH(bool, tax);
  QFETCH(QDate, begin);
  QFETCH(double, principal);
  QFETCH(int, term);
  QFETCH(double, rate);
  QFETCH(QString, expected);
  // Compared as text with two decimals, so the rounding to the cent is part of what is checked.
  QCOMPARE(TFixedDepositAcct::CalcEndAmount(kind, tax, begin, principal, term, rate).Format(2), expected);
}

// The split between principal and interest matters because a maturity books them separately.
// Instalments return 12 x 1,000 with 78,000 x 0.0225 / 12 x 0.8 = 117.00 of interest; the kind
// paid out monthly has no principal left to return.
void TestDeposits::maturityParts_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<double>("initSum");
  QTest::addColumn<QString>("parts");
  QTest::newRow("lump sum") << 0 << 10000.0 << "10000.00+180.00";
  QTest::newRow("instalments in") << 1 << 1000.0 << "12000.00+117.00";
  QTest::newRow("paid out monthly") << 4 << 12000.0 << "0.00+117.00";
}

void TestDeposits::maturityParts()
{
  QFETCH(int, kind);
  QFETCH(double, initSum);
  QFETCH(QString, parts);
  Book book;
  auto d = NewDeposit({kind, QDate(2024, 1, 1), 12, initSum, 2.25});
  // The deposit is never saved here: CalcMaturity works from the fields that NewDeposit filled in.
  const auto [principal, interest] = d->CalcMaturity();
  QCOMPARE(principal.Format(2) + u'+' + interest.Format(2), parts);
}

void TestDeposits::depositRates()
{
  Book book;
  // ARate is the rate in percent times 10,000.
  for (auto [type, time, rate] : {std::tuple{40, 3, 17100}, {40, 6, 19800}, {40, 12, 22500}, {20, 6, 99000}})
    Exec(QStringLiteral("insert into HBRate (CurrType,DepoType,DepoTime,ARate) values (9,?,?,?)"), {type, time, rate});
  // No rate is stored for 7 months, so the longest stored term that does not exceed it counts,
  // here 6 months: 19,800 / 10,000 = 1.98 %, returned as the fraction 0.0198.
  QCOMPARE(TFixedDepositAcct::GetDepositRate(7, dkLumpSum, 9), 0.0198);
  QCOMPARE(TFixedDepositAcct::GetDepositRate(12, dkLumpSum, 9), 0.0225);
  // Below the shortest stored term of 3 months there is nothing to fall back on, and the rate is
  // 0.
  QCOMPARE(TFixedDepositAcct::GetDepositRate(2, dkLumpSum, 9), 0.0);
  // Rates of another type are not borrowed. The 99,000 stored under type 20 would show as 0.099 if
  // a lookup mixed the types.
  QCOMPARE(TFixedDepositAcct::GetDepositRate(7, dkNoTerm, 9), 0.0);
  // The rates were inserted directly under currency 9, so they are removed by the same key.
  Exec(QStringLiteral("delete from HBRate where CurrType=9"));
}

void TestDeposits::schedulesOfASave_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("planStart");
  QTest::addColumn<bool>("remind");
  QTest::addColumn<QStringList>("schedules");
  // Both texts contain the name 定期A that NewDeposit gives by default; changing that default breaks
  // the rows below.
  const QString plan = QStringLiteral("定期[定期A]存取款计划 ");
  const QString reminder = QStringLiteral("定期[定期A]到期提醒 ");
  QTest::newRow("lump sum, month end") << 0 << QDate(2005, 3, 31) << QDate() << true
                                       << QStringList{reminder + "2006-03-31 1/12 2 1/0 0"};
  // Without a fixed term there is no maturity to announce, so no reminder is written even though
  // reminding is on.
  QTest::newRow("no fixed term") << 2 << QDate(2005, 3, 31) << QDate() << true << QStringList{};
  QTest::newRow("reminder off") << 0 << QDate(2005, 3, 31) << QDate() << false << QStringList{};
  // Three of the twelve months pass before the plan starts, so 12 - 3 = 9 payments remain. The
  // reminder is not affected: its date is begin plus term and its step is the term of 12 months.
  QTest::newRow("plan started later") << 1 << QDate(2005, 1, 15) << QDate(2005, 4, 15) << true
                                      << QStringList{plan + "2005-04-15 1/1 2 9/0 0",
                                                     reminder + "2006-01-15 1/12 2 1/0 0"};
  // A plan cannot start before the deposit. The save moves it to the begin date, and all 12
  // payments are planned.
  QTest::newRow("plan before the begin") << 5 << QDate(2005, 1, 15) << QDate(2004, 11, 15) << true
                                         << QStringList{plan + "2005-01-15 1/1 2 12/0 0",
                                                        reminder + "2006-01-15 1/12 2 1/0 0"};
  // A new instalment deposit without reminder starts its plan ended.
  QTest::newRow("paid out monthly, reminder off") << 4 << QDate(2005, 1, 15) << QDate() << false
                                                  << QStringList{plan + "2005-01-15 1/1 2 12/0 1"};
}

void TestDeposits::schedulesOfASave()
{
  QFETCH(int, kind);
  QFETCH(QDate, begin);
  QFETCH(QDate, planStart);
  QFETCH(bool, remind);
  QFETCH(QStringList, schedules);
  Book book;
  DepositSpec spec{kind, begin};
  spec.remind = remind;
  spec.planStart = planStart;
  auto d = NewDeposit(spec);
  QVERIFY(d->Save());
  QCOMPARE(Schedules(d->ID), schedules);
  auto loaded = Reload(d->ID);
  QVERIFY(loaded);
  // NewDeposit never sets the end date, so this shows that it is derived from begin date and term.
  QCOMPARE(loaded->EndDate, begin.addMonths(12));
  QCOMPARE(loaded->DepositKind, quint8(kind));
  QCOMPARE(loaded->IsRemindOn(), remind);
  QCOMPARE(loaded->GetYearRate(), 2.25);
  // The stored plan start is the later of the two dates, and the begin date when none was given.
  QCOMPARE(loaded->PlanStart, planStart.isValid() && planStart > begin ? planStart : begin);
}

// The reminder keeps its executed count across saves; a kind without a plan loses it.
void TestDeposits::laterSavesRebuildTheSchedules()
{
  Book book;
  auto d = NewDeposit({dkInstalmentIn, QDate(2024, 1, 15), 12, 1000});
  QVERIFY(d->Save());
  // The pair holds the reminder's schedule ID and whether the maturity runs automatically. The ID
  // is valid only until the next save, which replaces the row.
  const auto [reminderID, automatic] = d->GetMaturityReminder();
  QVERIFY(reminderID > 0 && !automatic);
  // Written past the model to stand for a reminder that has come up once; the next save has to
  // carry this count over into the new row.
  Exec(QStringLiteral("update TBSchedule set ExcutedTimes=1 where ID=?"), {reminderID});
  // With a start two months after the begin and a term of 24 months, 24 - 2 = 22 payments remain.
  d->PlanStart = QDate(2024, 3, 15);
  d->Term = 24;
  QVERIFY(d->Save());
  QCOMPARE(Schedules(d->ID), (QStringList{QStringLiteral("定期[定期A]存取款计划 2024-03-15 1/1 2 22/0 0"),
                                          QStringLiteral("定期[定期A]到期提醒 2026-01-15 1/24 2 1/1 0")}));
  // The schedules are deleted and inserted again, not updated. Code that keeps a schedule ID
  // across a save would point at a row that is gone.
  QVERIFY(d->GetMaturityReminder().first != reminderID);
  // The lump sum has no payment plan, so the save must remove the existing one and still keep the
  // reminder with its count.
  d->DepositKind = dkLumpSum;
  QVERIFY(d->Save());
  QCOMPARE(d->GetPlanScheduleID(), -1);
  QCOMPARE(Schedules(d->ID), QStringList{QStringLiteral("定期[定期A]到期提醒 2026-01-15 1/24 2 1/1 0")});

  // A name that holds the marks of both schedules does not confuse them.
  auto marked = NewDeposit({dkInstalmentIn, QDate(2024, 1, 15), 12, 1000}, QStringLiteral("到期提醒]存取款计划"));
  // The second save has to tell the two schedules of the first apart in order to replace them. If
  // the name misled it, rows would be lost or left over and the total would not be 2.
  QVERIFY(marked->Save());
  QVERIFY(marked->Save());
  QCOMPARE(Schedules(marked->ID).size(), 2);
  QVERIFY(marked->GetPlanScheduleID() != marked->GetMaturityReminder().first);
}

void TestDeposits::automaticMaturityPlansARenewal()
{
  Book book;
  DepositSpec spec{dkLumpSum, QDate(2024, 1, 1), 12, 10000};
  spec.autoMature = true;
  auto d = NewDeposit(spec);
  QVERIFY(d->Save());
  // Compared with a plain reminder the schedule has type 3 instead of 2 and repeats 9999 times
  // instead of once, because every renewal leads to another maturity.
  QCOMPARE(Schedules(d->ID), QStringList{QStringLiteral("定期[定期A]到期提醒 2025-01-01 1/12 3 9999/0 0")});
  const auto [id, automatic] = d->GetMaturityReminder();
  QVERIFY(automatic);
  TPlanTrans plan;
  QVERIFY(plan.Load(id));
  QVERIFY(plan.AutoExecute);
  // The principal leaves the deposit and enters it again, and the interest is added against a
  // counter row on account -1. The four amounts add up to 0.
  const QString rows = QStringLiteral("%1,0,1,-10000.00 | %1,0,1,10000.00 | %1,3,1,180.00 | -1,3,1,-180.00").arg(d->ID);
  QCOMPARE(Rows(plan.PlanTransId, QStringLiteral("TBPlanStatement")), rows);
  // The plan must come back as a maturity and not as a general transaction, since only that type
  // knows how to renew the deposit.
  auto *mature = dynamic_cast<TFixedDepositMature *>(plan.Transaction());
  QVERIFY(mature);
  QVERIFY(mature->Renew);
  QCOMPARE(mature->Principal, M(10000));
  QCOMPARE(mature->Interest, M(180));
  // Saved again, the plan is replaced, not added to.
  QVERIFY(d->Save());
  // The planned transaction belongs to the schedule it was written for. If a save dropped only the
  // schedule, this count would grow with each save.
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBPlanTransaction")), 1);
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBSchedule where AcctID=?"), {d->ID}), 1);
  QVERIFY(Reload(d->ID)->AutoMature);
  // A maturity plan whose planned transaction was lost is replaced all the same.
  Exec(QStringLiteral("delete from TBPlanStatement"));
  Exec(QStringLiteral("delete from TBPlanTransaction"));
  QVERIFY(d->Save());
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBPlanTransaction")), 1);
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBSchedule where AcctID=?"), {d->ID}), 1);
}

// Two terms ended before today: each renewal is entered on its maturity date and the
// reminder moves on to the next one; a second catching up enters nothing.
void TestDeposits::automaticRenewalsCatchUp()
{
  Book book;
  // The terms end on 2023-01-01 and 2024-01-01. The expected two renewals hold as long as the date
  // the plans are run against lies between 2024-01-01 and 2025-01-01.
  DepositSpec spec{dkLumpSum, QDate(2022, 1, 1), 12, 10000};
  spec.autoMature = true;
  auto d = NewDeposit(spec);
  QVERIFY(d->Save());
  // The returned list names the plans that could not be carried out; an empty one means that every
  // due renewal was entered.
  QCOMPARE(ExecuteAutoPlans(), QStringList());
  QCOMPARE(Term(*Reload(d->ID)).left(21), QStringLiteral("2024-01-01~2025-01-01"));
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBTransaction where TransType=10")), 2);
  // The renewal carries the date on which the term ended, not the day on which it was caught up.
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBTransaction where TDate='2023-01-01'")), 1);
  QCOMPARE(Schedules(d->ID), QStringList{QStringLiteral("定期[定期A]到期提醒 2025-01-01 1/12 3 9999/0 0")});
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 1);
  QCOMPARE(ExecuteAutoPlans(), QStringList());
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBTransaction where TransType=10")), 2);
  // The balances held in memory must agree with those computed from the stored rows. This catches
  // a transaction that reached one of the two only.
  QCOMPARE(CacheSums(), DatabaseSums());
}

// A term of 0 months matures on its begin date and a renewal would start the next
// term on that day again: every opening of the book entered one more renewal. Such a
// deposit keeps its reminder (a step of 0 months) but cannot renew automatically, also
// when an older book holds the plan already.
void TestDeposits::automaticRenewalOfNoMonths()
{
  Book book;
  DepositSpec spec{dkLumpSum, QDate(2024, 1, 1), 0, 10000};
  spec.autoMature = true;
  auto d = NewDeposit(spec);
  // Clears an earlier refusal, so that the text read below can only come from this save.
  Refusal::Clear();
  QVERIFY(!d->Save());
  QCOMPARE(Refusal::Last(), QStringLiteral("存期为0个月的定期存款不能自动转存"));
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBStdAcct where AcctType=5")), 0);
  QCOMPARE(Count(QStringLiteral("TBSchedule")), 0);
  // The same object can be saved after the refusal once the automatic renewal is off; the refused
  // attempt leaves nothing in the object that gets in the way.
  d->SetAutoMature(false);
  QVERIFY(d->Save());
  QCOMPARE(Schedules(d->ID), QStringList{QStringLiteral("定期[定期A]到期提醒 2024-01-01 1/0 2 1/0 0")});

  // A renewing plan of 12 months turned into one of 0 months, as an older book holds it.
  auto old = NewDeposit({dkLumpSum, QDate(2023, 1, 1), 12, 10000}, QStringLiteral("定期B"));
  old->SetAutoMature(true);
  QVERIFY(old->Save());
  // The two updates go directly to the tables because the save refuses this combination. End date
  // and begin date are equal, as a term of 0 months gives.
  Exec(QStringLiteral("update TBDepositAcct set Term=0, EndDate=BeginDate where AcctID=?"), {old->ID});
  Exec(QStringLiteral("update TBSchedule set Frequency=0, BeginDate='2023-01-01' where AcctID=?"), {old->ID});
  // Each opening reports the plan by its description and enters nothing. The plan is not used up
  // by a refusal, so the later rounds give the same list.
  for (int opening = 0; opening < 3; ++opening)
    QCOMPARE(ExecuteAutoPlans(), QStringList{QStringLiteral("定期[定期B]到期提醒")});
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBTransaction where TransType=10")), 0);
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestDeposits::withdrawal()
{
  Book book;
  auto d = NewDeposit({dkNoTerm, QDate(2024, 1, 1)});
  QVERIFY(d->Save());
  TCashwithdraw w;
  w.FromAcct = d->ID;
  w.ToAcct = Cash;
  w.Principal = M(1000);
  w.Interest = M(25);
  w.CurrencyID = Rmb;
  QVERIFY(w.Save());
  // The interest goes directly to the cash account and never passes through the deposit, whose
  // balance falls by the principal only. The rows add up to 0: -1000 + 1000 + 25 - 25.
  QCOMPARE(Rows(w.ID), QStringLiteral("%1,0,1,-1000.00 | 1,0,1,1000.00 | 1,3,1,25.00 | -1,3,1,-25.00").arg(d->ID));
  // The two sides of the header differ by the interest: 1,000.00 leaves the deposit and 1,025.00
  // arrives in cash.
  QCOMPARE(Header(w.ID), QStringLiteral("9/0 %1/1 1/1 -1000.00/1025.00").arg(d->ID));
  auto loaded = TStdTransaction::LoadTransaction(w.ID, StoreBook);
  // Loading by ID alone has to pick the right transaction type, and principal and interest must be
  // recovered from the stored rows.
  auto *back = dynamic_cast<TCashwithdraw *>(loaded.get());
  QVERIFY(back);
  QCOMPARE(back->Principal, M(1000));
  QCOMPARE(back->Interest, M(25));
  // From either account's register the withdrawal is what was entered.
  for (const int acct : {Cash, d->ID}) {
    TCashwithdraw seen;
    QVERIFY(seen.LoadForAcct(w.ID, acct));
    QCOMPARE(seen.FromAcct, d->ID);
    QCOMPARE(seen.ToAcct, Cash);
    QCOMPARE(seen.Principal, M(1000));
    QCOMPARE(seen.Interest, M(25));
  }
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestDeposits::withdrawalRefusedWithoutAccountOrCurrency()
{
  Book book;
  TCashwithdraw w;
  // Here the account is given and the currency missing; the second attempt turns this round.
  // Either gap alone is enough for a refusal, and neither attempt may leave a row.
  w.FromAcct = Bank;
  w.Principal = M(10);
  QVERIFY(!w.Save());
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("账户、币种信息不足")));
  w.FromAcct = 0;
  w.CurrencyID = Rmb;
  QVERIFY(!w.Save());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
}

void TestDeposits::maturityClosesAndItsDeleteReopens()
{
  Book book;
  auto d = NewDeposit({dkLumpSum, QDate(2023, 1, 1)});
  QVERIFY(d->Save());
  auto m = Maturity(d->ID, Bank, 10000, 180);
  QVERIFY(m->Save());
  QVERIFY(Reload(d->ID)->IsFinished());
  // Closing the deposit ends the reminder but keeps its row: the last figure, the end flag, turns
  // to 1.
  QCOMPARE(Schedules(d->ID), QStringList{QStringLiteral("定期[定期A]到期提醒 2024-01-01 1/12 2 1/0 1")});
  QCOMPARE(Rows(m->ID), QStringLiteral("%1,0,1,-10000.00 | 2,0,1,10000.00 | 2,3,1,180.00 | -1,3,1,-180.00").arg(d->ID));
  // The target account is closed after the payout. Deleting the maturity changes its balance, so
  // the delete must reopen it as well as the deposit.
  Exec(QStringLiteral("update TBStdAcct set Finished=1 where ID=?"), {Bank});
  // The delete runs on a transaction read back from the book, so the undo has to work from stored
  // data and not from what the saving object remembers.
  auto stored = TStdTransaction::LoadTransaction(m->ID, StoreBook);
  QVERIFY(stored && stored->Delete());
  auto back = Reload(d->ID);
  QVERIFY(!back->IsFinished());
  QCOMPARE(Term(*back), QStringLiteral("2023-01-01~2024-01-01 10000.00/10180.00"));
  QCOMPARE(CountWhere(QStringLiteral("select Finished from TBStdAcct where ID=?"), {Bank}), 0);
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestDeposits::renewalAndItsDelete()
{
  Book book;
  auto d = NewDeposit({dkLumpSum, QDate(2023, 3, 1), 12, 10000, 2.25});
  QVERIFY(d->Save());
  // The interest entered is 300, not the calculated 180. The new principal of 10,300 shows that a
  // renewal takes over the entered figure.
  auto m = Maturity(d->ID, d->ID, 10000, 300);
  m->SetTransDate(QDate(2024, 3, 1));
  QVERIFY(m->Save());
  // Interest added to the principal: 10,300 x (1 + 0.0225 x 0.8) = 10,485.40.
  QCOMPARE(Term(*Reload(d->ID)), QStringLiteral("2024-03-01~2025-03-01 10300.00/10485.40"));
  QVERIFY(!Reload(d->ID)->IsFinished());
  const QString id = QString::number(d->ID);
  QCOMPARE(Rows(m->ID), id + ",0,1,-10000.00 | " + id + ",0,1,10000.00 | " + id + ",3,1,300.00 | -1,3,1,-300.00");
  QCOMPARE(Schedules(d->ID), QStringList{QStringLiteral("定期[定期A]到期提醒 2025-03-01 1/12 2 1/0 0")});
  // Saved again, the term stays where it is.
  auto again = TStdTransaction::LoadTransaction(m->ID, StoreBook);
  QVERIFY(again);
  // Only the description changes. A save that treated this as a fresh renewal would move the
  // deposit on to 2025-03-01 and add the interest twice.
  again->Description = QStringLiteral("续存");
  QVERIFY(again->Save());
  QCOMPARE(Term(*Reload(d->ID)), QStringLiteral("2024-03-01~2025-03-01 10300.00/10485.40"));
  QVERIFY(again->Delete());
  // The delete brings back the dates, the principal without the 300 of interest, and the end
  // amount that follows from them, 10,180.00.
  QCOMPARE(Term(*Reload(d->ID)), QStringLiteral("2023-03-01~2024-03-01 10000.00/10180.00"));
  QCOMPARE(Schedules(d->ID), QStringList{QStringLiteral("定期[定期A]到期提醒 2024-03-01 1/12 2 1/0 0")});
  QCOMPARE(Count(QStringLiteral("TBStatement")), 0);
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestDeposits::renewalDeleteRestoresMonthEnds_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<int>("term");
  QTest::addColumn<QString>("renewed");
  // One month after 31 January 2024 is 29 February, and one month back from there is 29 January.
  // Subtracting the term cannot undo such a renewal, so the delete needs the former begin date
  // itself.
  QTest::newRow("31st for a month") << QDate(2024, 1, 31) << 1 << "2024-02-29~2024-03-29";
  // The same loss over a year: 2024-02-29 becomes 2025-02-28, from which twelve months back is
  // 2024-02-28.
  QTest::newRow("leap day for a year") << QDate(2024, 2, 29) << 12 << "2025-02-28~2026-02-28";
  QTest::newRow("instalments, 31st") << QDate(2024, 1, 31) << 1 << "2024-02-29~2024-03-29";
}

void TestDeposits::renewalDeleteRestoresMonthEnds()
{
  QFETCH(QDate, begin);
  QFETCH(int, term);
  QFETCH(QString, renewed);
  Book book;
  // The instalment deposit matures with principal 12 x 500 and keeps its 500 a month.
  const bool instalments = QByteArray(QTest::currentDataTag()).startsWith("instalments");
  auto d = instalments ? NewDeposit({dkInstalmentIn, begin, term, 500, 1.5})
                       : NewDeposit({dkInterestOut, begin, term, 5000, 1.5});
  QVERIFY(d->Save());
  // Keeps the dates and both sums as text, so the final comparison covers the amounts as well as
  // the begin date.
  const QString before = Term(*Reload(d->ID));
  auto m = Maturity(d->ID, d->ID, instalments ? 6000 : 5000, 0);
  QVERIFY(m->Save());
  QCOMPARE(Term(*Reload(d->ID)).left(21), renewed);
  auto stored = TStdTransaction::LoadTransaction(m->ID, StoreBook);
  QVERIFY(stored && stored->Delete());
  QCOMPARE(Term(*Reload(d->ID)), before);
  QCOMPARE(Reload(d->ID)->BeginDate, begin);
}

void TestDeposits::maturityOfAMissingDeposit()
{
  Book book;
  auto m = Maturity(Bank, Cash, 100, 1);  // not a fixed deposit
  QVERIFY(!m->Save());
  // No account has this ID. Both attempts must fail before a transaction row is written, because
  // there is no deposit whose term could be moved or closed.
  auto gone = Maturity(999, Cash, 100, 1);
  QVERIFY(!gone->Save());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
}

// A write that fails part-way (here: the schedules) leaves the book as it was.
void TestDeposits::failingWritesLeaveNothing_data()
{
  QTest::addColumn<QString>("failing");
  QTest::newRow("schedule") << "TBSchedule";
  QTest::newRow("deposit row") << "TBDepositAcct";
  QTest::newRow("statement") << "TBStatement";
}

void TestDeposits::failingWritesLeaveNothing()
{
  QFETCH(QString, failing);
  Book book;
  auto d = NewDeposit({dkInstalmentIn, QDate(2023, 1, 31), 12, 1000});
  QVERIFY(d->Save());
  const QString term = Term(*Reload(d->ID));
  const QStringList schedules = Schedules(d->ID);
  // From here until DropTrigger, inserts into the chosen table fail. Both saves run in between,
  // and their results are checked after the table works again.
  Trigger(failing);
  // A renewal: the deposit's new term, its schedules and the rows go together.
  auto m = Maturity(d->ID, d->ID, 12000, 100);
  const bool renewed = m->Save();
  // A new deposit: its rows and schedules go together.
  auto fresh = NewDeposit({dkInstalmentIn, QDate(2023, 1, 31), 12, 1000}, QStringLiteral("定期B"));
  const bool saved = fresh->Save();
  DropTrigger();
  if (failing != QLatin1String("TBDepositAcct")) {  // an existing row is updated, not inserted
    QVERIFY(!renewed);
    QCOMPARE(Term(*Reload(d->ID)), term);
    QCOMPARE(Schedules(d->ID), schedules);
    QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
    // The object must not keep an ID for a row that was rolled back, or a later save would take it
    // for a stored transaction.
    QCOMPARE(m->ID, 0);
  }
  // Saving a new deposit writes no statement rows, so in that case it succeeds and there is
  // nothing to check here.
  if (failing != QLatin1String("TBStatement")) {
    QVERIFY(!saved);
    QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBStdAcct where Name='定期B'")), 0);
    QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBDepositAcct")), 1);
  }
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestDeposits::accountDeleteTakesItsRowsAndSchedules()
{
  Book book;
  DepositSpec spec{dkInstalmentIn, QDate(2024, 1, 15), 12, 1000};
  spec.autoMature = true;
  auto d = NewDeposit(spec);
  QVERIFY(d->Save());
  auto other = NewDeposit({dkLumpSum, QDate(2024, 1, 15)}, QStringLiteral("定期B"));
  QVERIFY(other->Save());
  // The maturity pays into cash, so the deposit has a transaction that also touches another
  // account. Deleting the deposit must remove it whole and correct the cash balance.
  auto m = Maturity(d->ID, Cash, 12000, 100);
  QVERIFY(m->Save());
  QVERIFY(d->Delete());
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBDepositAcct where AcctID=?"), {d->ID}), 0);
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBSchedule where AcctID=?"), {d->ID}), 0);
  // These rows come from the automatic renewal. They are not tied to the account by the schedule
  // table alone and have to be removed along with its schedule.
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 0);
  QCOMPARE(Count(QStringLiteral("TBPlanStatement")), 0);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  // The other deposit keeps its own.
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBDepositAcct where AcctID=?"), {other->ID}), 1);
  QCOMPARE(Schedules(other->ID).size(), 1);
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestDeposits::failingDeleteKeepsTheRenewal()
{
  Book book;
  auto d = NewDeposit({dkLumpSum, QDate(2023, 3, 1)});
  QVERIFY(d->Save());
  auto m = Maturity(d->ID, d->ID, 10000, 180);
  QVERIFY(m->Save());
  const QString renewed = Term(*Reload(d->ID));
  const QString rows = Rows(m->ID);
  Trigger(QStringLiteral("TBSchedule"));
  // Undoing a renewal writes the schedules of the former term again, so a failing schedule table
  // stops it after other changes were made; all of them must be rolled back.
  QVERIFY(!m->Delete());
  DropTrigger();
  QCOMPARE(Term(*Reload(d->ID)), renewed);
  QCOMPARE(Rows(m->ID), rows);
  QCOMPARE(CacheSums(), DatabaseSums());
  // The failed attempt leaves the object usable: the same delete succeeds once the table accepts
  // rows again.
  QVERIFY(m->Delete());
  QCOMPARE(Term(*Reload(d->ID)).left(21), QStringLiteral("2023-03-01~2024-03-01"));
}

void TestDeposits::termsBeyondTheCalendarAreRefused_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<int>("term");
  QTest::newRow("negative term") << QDate(2024, 1, 1) << -1;
  // Twelve months later would be June of the year 10000, which no longer fits a date with a
  // four-digit year.
  QTest::newRow("past 9999") << QDate(9999, 6, 1) << 12;
  QTest::newRow("no begin date") << QDate() << 12;
}

void TestDeposits::termsBeyondTheCalendarAreRefused()
{
  QFETCH(QDate, begin);
  QFETCH(int, term);
  Book book;
  auto d = NewDeposit({dkLumpSum, begin, term});
  QVERIFY(!d->Save());
  // A refused save leaves the deposit unsaved in memory too, so it is not taken for an existing
  // account.
  QCOMPARE(d->ID, 0);
  QCOMPARE(CountWhere(QStringLiteral("select count(*) from TBStdAcct where AcctType=5")), 0);
  QCOMPARE(Count(QStringLiteral("TBSchedule")), 0);
}

KV_TEST_MAIN(TestDeposits)
#include "tst_deposits.moc"
