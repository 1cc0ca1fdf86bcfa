// Loan accounts and loan transactions: instalment amounts through the account, rate
// changes, the rows each transaction writes, the remaining principal and payment count
// kept right in both directions, refused and planned transactions, the delete cascade.
// Expected figures are worked by hand from the annuity formula P r / (1 - (1 + r)^-n).
#include "CashTrans.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "ModelFixture.h"
#include "Schedule.h"

using namespace ModelTest;

namespace {
// QDate::fromString gives an invalid date, not an error, for a text that does not fit the pattern,
// so a mistyped date shows up first in a failed comparison or save.
QDate D(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd")); }

// A stored loan in currency 1 paid from the cash account: principal (negative for
// money borrowed), yearly rate, payments, payments still due.
std::unique_ptr<TDebtAcct> NewLoan(const QString &name, Money principal, double rate, int times, int remain,
                                   int payMode = 1, const QDate &begin = D("2024-01-10"))
{
  // Principal and remaining sum start equal, so the loan is stored as wholly outstanding before
  // any transaction exists. Callers that need a repaid part build the account themselves, as
  // corpusSum does.
  auto loan = std::make_unique<TDebtAcct>();
  loan->Name = name;
  loan->CurrType = Rmb;
  loan->CAcct = Cash;
  loan->BeginDate = begin;
  loan->SetPayMode(payMode);
  loan->SetCorpusSum(principal);
  loan->SetRemainSum(principal);
  loan->SetAnnualRate(rate);
  loan->SetTimesRemain(times, remain);
  // QVERIFY returns without a value and so cannot be used in a function that hands back the loan;
  // qFatal ends the run instead.
  if (!loan->Save())
    qFatal("cannot save the loan %s", qPrintable(name));
  return loan;
}

// The stored state of a loan: "remaining principal/payments due".
QString LoanState(int id)
{
  // A fresh object is loaded by id, so the text shows what was stored and not what the caller's
  // own object still holds from before a transaction.
  TDebtAcct loan;
  if (!loan.Load(id))
    return QStringLiteral("<none>");
  return loan.RemainSum.Format(2) + u'/' + QString::number(loan.RemainTimes);
}

// A table name cannot be bound as a query parameter, so it goes into the text of the statement,
// while the id is bound. The table must have an AcctID column.
int CountWhere(const QString &table, int acctID)
{
  TKvQuery q;
  return q.GetValue(QStringLiteral("select count(*) as n from %1 where AcctID=?").arg(table), QStringLiteral("n"),
                    {acctID})
      .toInt();
}

// Opens a loan with its principal: lending for a positive amount, borrowing for a
// negative one.
void Open(int loanID, Money principal)
{
  // The sign picks the type and the amount is then entered without it: -10000 becomes a borrowing
  // of 10000. The cast to TDebtLend serves both cases, so the borrowing type has to derive from
  // it.
  std::unique_ptr<TStdTransaction> t =
      TStdTransaction::CreateByType(principal < Money() ? TTT_DebtBorrow : TTT_DebtLend);
  auto *lend = dynamic_cast<TDebtLend *>(t.get());
  lend->LoanAcct = loanID;
  lend->CashAcct = Cash;
  lend->SetAmount(principal.Abs());
  if (!lend->Save())
    qFatal("cannot open the loan");
}
} // namespace

// Qt Test runs the private slots as tests, feeds a slot from the one of the same name ending in
// _data, and calls init before each test and each data row. The tests each open their own Book and
// share no loans.
class TestLoans : public QObject {
  Q_OBJECT
private slots:
  // refusedLeavesLoanAlone looks for a message in the log. Without the clearing, one left by an
  // earlier test could satisfy it.
  void init() { KvTest::ClearLog(); }
  void instalmentThroughTheAccount_data();
  void instalmentThroughTheAccount();
  void rateChangeMidway();
  void setters();
  void corpusSum_data();
  void corpusSum();
  void transactions_data();
  void transactions();
  void refusedLeavesLoanAlone();
  void loanWriteFailsTheTransaction();
  void plannedTransactionsLeaveLoanAlone_data();
  void plannedTransactionsLeaveLoanAlone();
  void planBuildsTheNextInstalment();
  void deleteCascade();
  void statementsCatalogued();
};

// The money columns are texts so that the comparison is of exact cents and not of doubles.
void TestLoans::instalmentThroughTheAccount_data()
{
  QTest::addColumn<int>("payMode");
  QTest::addColumn<double>("principal");
  QTest::addColumn<double>("rate");
  QTest::addColumn<int>("remain");
  QTest::addColumn<QString>("paySum");
  QTest::addColumn<QString>("nextInterest");  // rounded up to the cent

  // 100000 x 0.005 / (1 - 1.005^-12) = 8606.6430 -> 8606.65; interest 500.00
  QTest::newRow("lent, 6 % over 12") << 1 << 100000.0 << 0.06 << 12 << "8606.65" << "500.00";
  // The same loan with the sign turned: the instalment and its interest stay positive, as the
  // direction is carried by the principal alone.
  QTest::newRow("borrowed, 6 % over 12") << 1 << -100000.0 << 0.06 << 12 << "8606.65" << "500.00";
  // 120000 x 0.00465 / (1 - 1.00465^-240) = 830.8962 -> 830.90; interest exactly 558.00
  QTest::newRow("5.58 % over 240") << 1 << 120000.0 << 0.0558 << 240 << "830.90" << "558.00";
  // equal principal: 120000 / 12; interest 120000 x 0.005
  QTest::newRow("equal principal") << 2 << 120000.0 << 0.06 << 12 << "10000.00" << "600.00";
  // With r = 0 the annuity formula is 0 / 0, so this case needs its own path: 1200 / 12 = 100.00.
  QTest::newRow("no interest") << 1 << 1200.0 << 0.0 << 12 << "100.00" << "0.00";
}

// The instalment is checked twice, in the object that worked it out and in a second one loaded by
// id, so a result that was never stored fails.
void TestLoans::instalmentThroughTheAccount()
{
  QFETCH(int, payMode);
  QFETCH(double, principal);
  QFETCH(double, rate);
  QFETCH(int, remain);
  QFETCH(QString, paySum);
  QFETCH(QString, nextInterest);
  Book book;
  auto loan = NewLoan(QStringLiteral("贷款"), M(principal), rate, remain, remain, payMode);
  QVERIFY(loan->RefreshPaySum(true));
  QCOMPARE(loan->PaySum.Format(2), paySum);
  TDebtAcct stored;
  QVERIFY(stored.Load(loan->ID));
  QCOMPARE(stored.PaySum.Format(2), paySum);
  // The interest comes as an unrounded double. For 120000 x 0.00465 = 558 the rounding up must not
  // take noise in the last bits for a fraction of a cent and give 558.01.
  QCOMPARE(RoundCents(stored.NextInstalment().Interest, RoundMode::UpToCent).Format(2), nextInterest);
}

// Changes the rate at three places relative to the next pay day. The first two changes are deleted
// again, so that the next case starts from 6 % alone.
void TestLoans::rateChangeMidway()
{
  Book book;
  auto loan = NewLoan(QStringLiteral("房贷"), M(100000), 0.06, 12, 12);
  QVERIFY(loan->RefreshPaySum(true));
  QCOMPARE(loan->NextPayDate(), D("2024-02-10"));
  QCOMPARE(loan->PaySum.Format(2), QStringLiteral("8606.65"));

  // A rate dated on the next pay day does not yet apply to that payment.
  QVERIFY(loan->SetRateAt(0.12, D("2024-02-10")));
  // SetRateAt has already returned here, so this checks the instalment it leaves behind; the call
  // below checks that an explicit refresh agrees.
  QCOMPARE(loan->PaySum.Format(2), QStringLiteral("8606.65"));
  QVERIFY(loan->RefreshPaySum(false));
  QCOMPARE(loan->PaySum.Format(2), QStringLiteral("8606.65"));
  QVERIFY(loan->DeleteRateAt(D("2024-02-10")));

  // One dated between the last and the next payment does: 100000 at 1 % a month over
  // 12 = 8884.8789 -> 8884.88.
  QVERIFY(loan->SetRateAt(0.12, D("2024-01-20")));
  // No RefreshPaySum in between: SetRateAt itself has to work out the new instalment and store it,
  // as the loaded copy below confirms. DeleteRateAt has to do the same on the way back to 8606.65.
  QCOMPARE(loan->PaySum.Format(2), QStringLiteral("8884.88"));
  TDebtAcct stored;
  QVERIFY(stored.Load(loan->ID));
  QCOMPARE(stored.PaySum.Format(2), QStringLiteral("8884.88"));
  QVERIFY(loan->DeleteRateAt(D("2024-01-20")));
  QCOMPARE(loan->PaySum.Format(2), QStringLiteral("8606.65"));

  // From July the rate doubles: five payments of 8606.65 at 0.5 % leave 59059.3858;
  // the remaining seven are amortised anew at 1 % (interest of the sixth 590.5939,
  // instalment 8777.8951).
  QVERIFY(loan->SetRateAt(0.12, D("2024-07-01")));
  QCOMPARE(loan->PaySum.Format(2), QStringLiteral("8606.65"));
  // A change counts for dates after its own. Asked on 2024-07-01 itself the answer is still the
  // old 6 %; on the pay day of 2024-07-10 it is 12 %.
  QCOMPARE(loan->RateAt(D("2024-07-01")), 0.06);
  QCOMPARE(loan->RateAt(D("2024-07-10")), 0.12);
  TScheduleList list;
  loan->BuildRemainingSchedule(&list);
  QCOMPARE(list.size(), 12);
  QCOMPARE(list[0].Interest, 500.0);
  // Index 5 is the sixth payment, 2024-07-10, as index 0 falls on 2024-02-10. It is the first at
  // the new rate: 59059.3858 x 0.01 = 590.5939. The schedule holds doubles, hence the tolerance.
  QVERIFY(qAbs(list[5].Interest - 590.5938577) < 1e-6);
  QVERIFY(qAbs(list[5].Interest + list[5].Principal - 8777.8950963) < 1e-6);
  // However the instalment changes midway, the principal parts must add up to the whole loan, or
  // the last payment would leave a rest.
  double principal = 0;
  for (const TSchedulePayment &p : list)
    principal += p.Principal;
  QVERIFY(qAbs(principal - 100000) < 1e-6);

  // The same loan borrowed: the monthly repayments of the year are negative; none
  // fall in the year before the next payment.
  auto borrowed = NewLoan(QStringLiteral("借款"), M(-100000), 0.06, 12, 12);
  QVERIFY(borrowed->RefreshPaySum(true));
  // One place for each month, January at 0, so index 1 is February, the month of the first
  // payment.
  QList<Money> principals(12), interests(12);
  TDebtAcct::RepaymentsOfYear(borrowed->ID, 2024, principals, interests);
  QCOMPARE(interests[0], Money());
  QCOMPARE(interests[1].Format(2), QStringLiteral("-500.00"));
  // The principal is what the rounded instalment leaves after interest: 8606.65 - 500.00 =
  // 8106.65.
  QCOMPARE(principals[1].Format(4), QStringLiteral("-8106.6500"));
  // The lists still hold the figures of 2024, so a zero for February also shows that the call
  // overwrites what it is given.
  TDebtAcct::RepaymentsOfYear(borrowed->ID, 2023, principals, interests);
  QCOMPARE(interests[1], Money());
}

void TestLoans::setters()
{
  Book book;
  // Pay days keep the begin date's day where the month has it.
  auto loan = NewLoan(QStringLiteral("月末"), M(24000), 0.0, 24, 24, 1, D("2005-01-31"));
  QCOMPARE(loan->NextPayDate(), D("2005-02-28"));
  // The day comes from the begin date and not from the previous payment: after 28 February the pay
  // day goes back to the 31st.
  QCOMPARE(loan->AlignPayDay(D("2005-03-01")), D("2005-03-31"));
  QCOMPARE(loan->AlignPayDay(D("2005-04-01")), D("2005-04-30"));

  // Lowering the count from 24 to 20 with 10 still due leaves 6 due.
  QVERIFY(loan->SetTimesRemain(24, 10));
  // The payments already made stay fixed: 24 - 10 = 14 are done, and 20 - 14 = 6 remain. There is
  // no Save after this, so the setter must write the loan and its plan itself, which the next
  // checks read back.
  QVERIFY(loan->SetTimes(20));
  QCOMPARE(LoanState(loan->ID), QStringLiteral("24000.00/6"));
  TSchedule plan;
  QVERIFY(plan.Load(loan->GetScheduleID()));
  QCOMPARE(plan.RepeatTimes, 6);
  QCOMPARE(plan.Describe, QStringLiteral("借款[月末]还款计划"));

  QCOMPARE(TDebtAcct::CalcTimes(1, 10000, 0, 1000), 10);
  // In mode 2 the amount is the principal part alone, so the rate makes no difference: 10000 /
  // 1000 = 10.
  QCOMPARE(TDebtAcct::CalcTimes(2, 10000, 0.05, 1000), 10);
  // The annuity formula solved for n. The unrounded instalment from the table above must give back
  // exactly 12.
  QCOMPARE(TDebtAcct::CalcTimes(1, 100000, 0.06, 8606.643), 12);
  // A month's interest is 100000 x 0.005 = 500, so 400 would never reduce the principal; 0 stands
  // for "no such count".
  QCOMPARE(TDebtAcct::CalcTimes(1, 100000, 0.06, 400), 0);  // less than a month's interest

  // No schedule: the plan goes.
  QVERIFY(loan->SetPayMode(0));
  QCOMPARE(loan->GetScheduleID(), -1);
  QCOMPARE(loan->PaySum, Money());

  // A single payment of the largest amount plus its interest is beyond what an amount
  // holds: refused, not wrapped or thrown.
  auto huge = NewLoan(QStringLiteral("巨额"), Money::Max(), 0.12, 1, 1);
  // The one payment would be the largest amount plus 1 % of it. The refresh has to report failure
  // and leave PaySum at zero.
  QVERIFY(!huge->RefreshPaySum(true));
  QCOMPARE(huge->PaySum, Money());
}

void TestLoans::corpusSum_data()
{
  QTest::addColumn<double>("corpus");
  QTest::addColumn<double>("remain");
  QTest::addColumn<double>("newCorpus");
  QTest::addColumn<bool>("allowed");
  QTest::addColumn<QString>("newRemain");
  QTest::addColumn<QString>("adjustment");

  // The repaid part is kept and the rest follows: 10000 - 6000 = 4000 repaid, 12000 - 4000 = 8000
  // remaining. The difference of 2000 is booked as an adjustment on the loan.
  QTest::newRow("lent, raised") << 10000.0 << 6000.0 << 12000.0 << true << "8000.00" << "L,0,1,2000.00";
  QTest::newRow("borrowed, raised") << -10000.0 << -6000.0 << -12000.0 << true << "-8000.00" << "L,0,1,-2000.00";
  // The limit that is still allowed: 4000 is exactly what was repaid, so nothing remains and the
  // adjustment cancels the whole -6000.
  QTest::newRow("borrowed, lowered to the repaid part")
      << -10000.0 << -6000.0 << -4000.0 << true << "0.00" << "L,0,1,6000.00";
  // 4000 is repaid, so a principal of 3000 would leave -1000 and turn the lender into a borrower.
  // It is refused without an adjustment.
  QTest::newRow("lent, below the repaid part") << 10000.0 << 6000.0 << 3000.0 << false << "6000.00" << "";
  QTest::newRow("borrowed, below the repaid part") << -10000.0 << -6000.0 << -3000.0 << false << "-6000.00" << "";
  QTest::newRow("borrowed turned lent") << -10000.0 << -6000.0 << 12000.0 << false << "-6000.00" << "";
}

// Checks that a principal change moves the stored remaining sum and writes its adjustment, and
// that a refused one changes neither.
void TestLoans::corpusSum()
{
  QFETCH(double, corpus);
  QFETCH(double, remain);
  QFETCH(double, newCorpus);
  QFETCH(bool, allowed);
  QFETCH(QString, newRemain);
  QFETCH(QString, adjustment);
  Book book;
  auto loan = std::make_unique<TDebtAcct>();
  loan->Name = QStringLiteral("本金");
  loan->CurrType = Rmb;
  // Set before the first Save, these amounts must not produce an adjustment: the refused rows
  // expect no transaction of type 0 at all.
  loan->SetCorpusSum(M(corpus));
  loan->SetRemainSum(M(remain));
  loan->SetTimesRemain(10, 6);
  QVERIFY(loan->Save());
  QCOMPARE(loan->SetCorpusSum(M(newCorpus)), allowed);
  TDebtAcct stored;
  QVERIFY(stored.Load(loan->ID));
  QCOMPARE(stored.RemainSum.Format(2), newRemain);
  QCOMPARE(stored.CorpusSum, M(allowed ? newCorpus : corpus));
  TKvQuery q;
  // The value is empty when there is no adjustment, and Rows is then not called, since there is no
  // id to ask for.
  const QString id = q.GetValue(QStringLiteral("select ID from TBTransaction where TransType=0"), QStringLiteral("ID"));
  const QString rows = id.isEmpty() ? QString() : Rows(id.toInt(), QStringLiteral("TBStatement"), true);
  // L is replaced in the template before the remark is added. The remark is there because Rows is
  // called with true as its last argument.
  QCOMPARE(rows, adjustment.isEmpty() ? QString()
                                     : QString(adjustment).replace(u'L', QString::number(loan->ID))
                                           + QStringLiteral(",借贷款账户初始本金调整"));
}

// In the expected rows the amounts of a transaction add up to zero. Principal passes between the
// loan and the cash account; interest is a second pair between cash and account -1 and never
// touches the loan, so -10000 with 200 principal and 10 interest gives -9800.
void TestLoans::transactions_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<double>("opening");  // the loan's principal, negative when borrowed
  QTest::addColumn<double>("principal");
  QTest::addColumn<double>("interest");
  QTest::addColumn<QString>("rows");     // L stands for the loan account
  QTest::addColumn<QString>("afterSave");
  QTest::addColumn<QString>("afterEdit");  // principal raised by 100, saved again

  QTest::newRow("33 lend") << int(TTT_DebtLend) << 10000.0 << 1000.0 << 0.0
                           << "L,50,1,1000.00 | 1,50,1,-1000.00" << "11000.00/10" << "11100.00/10";
  QTest::newRow("34 borrow") << int(TTT_DebtBorrow) << -10000.0 << 1000.0 << 0.0
                             << "L,50,1,-1000.00 | 1,50,1,1000.00" << "-11000.00/10" << "-11100.00/10";
  QTest::newRow("35 repay") << int(TTT_DebtPay) << -10000.0 << 200.0 << 10.0
                            << "L,50,1,200.00 | 1,50,1,-200.00 | 1,53,1,-10.00 | -1,53,1,10.00" << "-9800.00/10"
                            << "-9700.00/10";
  QTest::newRow("36 collect") << int(TTT_Debtwithdrawal) << 10000.0 << 200.0 << 10.0
                              << "L,50,1,-200.00 | 1,50,1,200.00 | 1,52,1,10.00 | -1,52,1,-10.00" << "9800.00/10"
                              << "9700.00/10";
  // Unlike a plain repayment, an instalment also takes one off the payments due: 10 becomes 9. It
  // stays 9 after the edit, which changes the amount of the same payment.
  QTest::newRow("37 instalment paid") << int(TTT_DebtStagePay) << -10000.0 << 200.0 << 10.0
                                      << "L,50,1,200.00 | 1,50,1,-200.00 | 1,53,1,-10.00 | -1,53,1,10.00"
                                      << "-9800.00/9" << "-9700.00/9";
  QTest::newRow("38 instalment collected") << int(TTT_DebtStageWithdrawal) << 10000.0 << 200.0 << 10.0
                                           << "L,50,1,-200.00 | 1,50,1,200.00 | 1,52,1,10.00 | -1,52,1,-10.00"
                                           << "9800.00/9" << "9700.00/9";
}

// Takes one transaction through save, load, edit and delete, and compares the stored loan after
// each change. The cached sums are compared with the database after the first save and after the
// delete.
void TestLoans::transactions()
{
  QFETCH(int, type);
  QFETCH(double, opening);
  QFETCH(double, principal);
  QFETCH(double, interest);
  QFETCH(QString, rows);
  QFETCH(QString, afterSave);
  QFETCH(QString, afterEdit);
  Book book;
  auto loan = NewLoan(QStringLiteral("借贷"), M(opening), 0.0, 10, 10);
  Open(loan->ID, M(opening));
  const QString openState = M(opening).Format(2) + QStringLiteral("/10");
  // NewLoan has already stored the principal as remaining, and the opening transaction must not
  // add it again: 10000 stays 10000, not 20000.
  QCOMPARE(LoanState(loan->ID), openState);

  std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(type);
  QVERIFY(t);
  QCOMPARE(t->TransType(), type);
  // Fills either family of transaction. It captures t by reference, so it also works on the loaded
  // object moved into t further down. A QVERIFY in here leaves the lambda but not the test.
  auto setPrincipal = [&](Money p) {
    if (auto *lend = dynamic_cast<TDebtLend *>(t.get())) {
      lend->LoanAcct = loan->ID;
      lend->CashAcct = Cash;
      lend->SetAmount(p);
    } else {
      auto *pay = dynamic_cast<TDebtwithdrawal *>(t.get());
      QVERIFY(pay);
      pay->LoanAcct = loan->ID;
      pay->CashAcct = Cash;
      pay->SetPrincipal(p);
      pay->SetInterest(M(interest));
    }
  };
  setPrincipal(M(principal));
  QVERIFY(t->Save());
  QCOMPARE(Rows(t->ID), QString(rows).replace(u'L', QString::number(loan->ID)));
  QCOMPARE(LoanState(loan->ID), afterSave);
  QCOMPARE(CacheSums(), DatabaseSums());

  // Loaded back, the fields are what was entered; saved again, an instalment does not
  // count down a second time.
  std::unique_ptr<TStdTransaction> loaded = TStdTransaction::LoadTransaction(t->ID, StoreBook);
  QVERIFY(loaded);
  if (auto *lend = dynamic_cast<TDebtLend *>(loaded.get())) {
    QCOMPARE(lend->GetAmount(), M(principal));
  } else {
    auto *pay = dynamic_cast<TDebtwithdrawal *>(loaded.get());
    QCOMPARE(pay->GetPrincipal(), M(principal));
    QCOMPARE(pay->GetInterest(), M(interest));
  }
  // The edit goes on with the loaded object, so saving it depends on what loading restored and not
  // on values left in the original.
  t = std::move(loaded);
  // The save must take back the old amount before applying the new one: lending 1000 and then 1100
  // on 10000 gives 11100, not 12100.
  setPrincipal(M(principal + 100));
  QVERIFY(t->Save());
  QCOMPARE(LoanState(loan->ID), afterEdit);

  QVERIFY(t->Delete());
  // Deleting the edited transaction gives back the edited principal and, for an instalment, the
  // payment counted down.
  QCOMPARE(LoanState(loan->ID), openState);
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestLoans::refusedLeavesLoanAlone()
{
  Book book;
  auto loan = NewLoan(QStringLiteral("借出"), M(5000), 0.0, 5, 5);
  Open(loan->ID, M(5000));

  TDebtLend noLoan;
  noLoan.SetAmount(M(100));
  QVERIFY(!noLoan.Save());
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("账户信息不足。")));
  TDebtStagePay notALoan;  // the cash account is no loan
  // An existing account id is not enough; it has to belong to a loan.
  notALoan.LoanAcct = Cash;
  notALoan.CashAcct = Bank;
  notALoan.SetPrincipal(M(100));
  QVERIFY(!notALoan.Save());
  TDebtPay noCash;
  noCash.LoanAcct = loan->ID;
  noCash.SetPrincipal(M(100));
  QVERIFY(!noCash.Save());

  // A date the book cannot hold refuses the save: the loan keeps its principal and count.
  TDebtLend lend;
  lend.LoanAcct = loan->ID;
  lend.CashAcct = Cash;
  lend.SetAmount(M(1000));
  lend.TDate = QDate(10000, 1, 1);
  QVERIFY(!lend.Save());
  // The id stays 0, so the object still counts as not saved.
  QCOMPARE(lend.ID, 0);
  TDebtStageWithdrawal stage;
  stage.LoanAcct = loan->ID;
  stage.CashAcct = Cash;
  stage.SetPrincipal(M(1000));
  stage.TDate = QDate(10000, 1, 1);
  QVERIFY(!stage.Save());
  QCOMPARE(LoanState(loan->ID), QStringLiteral("5000.00/5"));
  // The one transaction is the opening, which shows that none of the five refused saves left a row
  // behind.
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
}

void TestLoans::loanWriteFailsTheTransaction()
{
  Book book;
  auto loan = NewLoan(QStringLiteral("借出"), M(5000), 0.0, 5, 5);
  Open(loan->ID, M(5000));
  // The trigger makes updates of the loan table fail. It comes after NewLoan and Open so that it
  // cannot stop the setup. In SQLite, raise(abort) undoes just the failing statement, so rows
  // written earlier in the same save are left for the save itself to roll back.
  Exec(QStringLiteral("create trigger NoLoanWrite before update on TBDebtAcct begin select raise(abort, 'full'); end"));

  // The loan cannot take the new principal: the transaction is not saved either.
  TDebtLend lend;
  lend.LoanAcct = loan->ID;
  lend.CashAcct = Cash;
  lend.SetAmount(M(1000));
  QVERIFY(!lend.Save());
  QCOMPARE(lend.ID, 0);
  TDebtStageWithdrawal stage;
  stage.LoanAcct = loan->ID;
  stage.CashAcct = Cash;
  stage.SetPrincipal(M(1000));
  QVERIFY(!stage.Save());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
  // Two rows from the opening, one on the loan and one on cash. The cached sums below must be
  // rolled back along with the rows.
  QCOMPARE(Count(QStringLiteral("TBStatement")), 2);
  QCOMPARE(CacheSums(), DatabaseSums());

  // Nor is a delete that cannot give the principal back.
  TKvQuery q;
  // Needs no condition, as the opening is the sole transaction left at this point.
  const int opening = q.GetValue(QStringLiteral("select ID from TBTransaction"), QStringLiteral("ID")).toInt();
  TDebtLend stored;
  QVERIFY(stored.Load(opening));
  QVERIFY(!stored.Delete());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
  Exec(QStringLiteral("drop trigger NoLoanWrite"));
  QCOMPARE(LoanState(loan->ID), QStringLiteral("5000.00/5"));
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestLoans::plannedTransactionsLeaveLoanAlone_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("executed");  // the loan once the plan's copy is in the book
  // The figures start from 5000.00/5 with 1000 moved: lending adds it, collecting takes it off,
  // and the instalment also counts 5 down to 4.
  QTest::newRow("lending") << int(TTT_DebtLend) << "6000.00/5";
  QTest::newRow("collection") << int(TTT_Debtwithdrawal) << "4000.00/5";
  QTest::newRow("instalment") << int(TTT_DebtStageWithdrawal) << "4000.00/4";
}

void TestLoans::plannedTransactionsLeaveLoanAlone()
{
  QFETCH(int, type);
  QFETCH(QString, executed);
  Book book;
  auto loan = NewLoan(QStringLiteral("借出"), M(5000), 0.0, 5, 5);
  Open(loan->ID, M(5000));

  std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(type, StorePlan);
  if (auto *lend = dynamic_cast<TDebtLend *>(t.get())) {
    lend->LoanAcct = loan->ID;
    lend->CashAcct = Cash;
    lend->SetAmount(M(1000));
  } else {
    auto *pay = dynamic_cast<TDebtwithdrawal *>(t.get());
    pay->LoanAcct = loan->ID;
    pay->CashAcct = Cash;
    pay->SetPrincipal(M(1000));
  }
  QVERIFY(t->Save());
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 1);
  QCOMPARE(LoanState(loan->ID), QStringLiteral("5000.00/5"));
  // The second save takes the path of an edit, which must not take back an effect the plan never
  // had on the loan.
  QVERIFY(t->Save());  // saved again
  QCOMPARE(LoanState(loan->ID), QStringLiteral("5000.00/5"));

  // The plan is deleted through a second object, so that t keeps its fields and can still be
  // entered into the book below.
  std::unique_ptr<TStdTransaction> planned = TStdTransaction::LoadTransaction(t->ID, StorePlan);
  QVERIFY(planned);
  // Deleting a plan must not give anything back either, since the loan was never changed by it.
  QVERIFY(planned->Delete());
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 0);
  QCOMPARE(LoanState(loan->ID), QStringLiteral("5000.00/5"));

  // Entered into the book, the same transaction does change the loan.
  QVERIFY(t->SaveAsBookTransaction());
  QCOMPARE(LoanState(loan->ID), executed);
}

void TestLoans::planBuildsTheNextInstalment()
{
  Book book;
  // Borrowed 120000 at 5.58 %, 240 payments due.
  auto loan = NewLoan(QStringLiteral("房贷"), M(-120000), 0.0558, 240, 240);
  Open(loan->ID, M(-120000));
  QVERIFY(loan->RefreshPaySum(true));
  QCOMPARE(loan->PaySum.Format(2), QStringLiteral("830.90"));

  TPlanTrans plan;
  QVERIFY(plan.Load(loan->GetScheduleID()));
  QCOMPARE(plan.BeginDate, D("2024-02-10"));
  QCOMPARE(plan.RepeatTimes, 240);
  // The plan hands out a pointer that is not freed here and is not used again once plan is loaded
  // anew below.
  auto *stage = dynamic_cast<TDebtStagePay *>(plan.Transaction());
  QVERIFY(stage);
  QCOMPARE(stage->ID, 0);
  QCOMPARE(stage->TransDate(), D("2024-02-10"));
  QCOMPARE(stage->GetInterest().Format(2), QStringLiteral("558.00"));
  // What the instalment leaves after interest: 830.90 - 558.00 = 272.90.
  QCOMPARE(stage->GetPrincipal().Format(2), QStringLiteral("272.90"));
  QCOMPARE(stage->CashAcct, Cash);

  // Entered, it counts one payment down and moves the plan to the next month.
  QVERIFY(stage->Save());
  // 120000.00 - 272.90 = 119727.10, still negative because the money is borrowed.
  QCOMPARE(LoanState(loan->ID), QStringLiteral("-119727.10/239"));
  // Loaded again because the save moves the stored plan on.
  QVERIFY(plan.Load(loan->GetScheduleID()));
  QCOMPARE(plan.BeginDate, D("2024-03-10"));
  QCOMPARE(plan.RepeatTimes, 239);
  TDebtAcct stored;
  QVERIFY(stored.Load(loan->ID));
  QCOMPARE(stored.StagePaymentCount(), 1);
  QCOMPARE(stored.InterestTotal().Format(2), QStringLiteral("558.00"));

  // A lent loan collects.
  auto lent = NewLoan(QStringLiteral("借给朋友"), M(1200), 0.0, 12, 12);
  Open(lent->ID, M(1200));
  QVERIFY(lent->RefreshPaySum(true));
  QVERIFY(plan.Load(lent->GetScheduleID()));
  // The sign of the principal decides the type the plan builds: here positive, so the instalment
  // is collected, 1200 / 12 = 100.00.
  auto *collect = dynamic_cast<TDebtStageWithdrawal *>(plan.Transaction());
  QVERIFY(collect);
  QCOMPARE(collect->GetPrincipal().Format(2), QStringLiteral("100.00"));
}

void TestLoans::deleteCascade()
{
  Book book;
  auto loan = NewLoan(QStringLiteral("删除"), M(5000), 0.05, 5, 5);
  auto kept = NewLoan(QStringLiteral("保留"), M(5000), 0.05, 5, 5);
  Open(loan->ID, M(5000));
  QVERIFY(loan->SetRateAt(0.06, D("2024-05-01")));
  // The loan's opening rate and the change just added. The loan kept beside it has just the first.
  QCOMPARE(CountWhere(QStringLiteral("TBDebtRate"), loan->ID), 2);
  QCOMPARE(CountWhere(QStringLiteral("TBSchedule"), loan->ID), 1);

  QVERIFY(loan->Delete());
  for (const char *table : {"TBDebtAcct", "TBDebtRate", "TBSchedule", "TBStatement"})
    QCOMPARE(CountWhere(QString::fromLatin1(table), loan->ID), 0);
  // TBStatement is left out here: the second loan was never opened with a transaction and has no
  // rows there to survive.
  for (const char *table : {"TBDebtAcct", "TBDebtRate", "TBSchedule"})
    QCOMPARE(CountWhere(QString::fromLatin1(table), kept->ID), 1);
  QCOMPARE(CacheSums(), DatabaseSums());
}

void TestLoans::statementsCatalogued()
{
  Book book;
  QStringList failures;
  // The lower bound keeps the test from passing on nothing: if the two prefixes matched no
  // statements, the list of failures would be empty too.
  QVERIFY(KvTest::PrepareCatalogued(book.Connection(), &failures, {"LoanAcct.h:", "LoanTrans.h:"}) > 20);
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

KV_TEST_MAIN(TestLoans)
#include "tst_loans.moc"
