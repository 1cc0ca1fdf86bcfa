// The repayment table of a loan: projected instalments against rows worked by hand
// (each payment but the last rounded up to the cent, the last clearing exactly what is
// owed), and a stored loan's table with its recorded instalments, a rate change and
// the numbering of the instalments.
#include "LoanAcct.h"
#include "LoanSchedule.h"
#include "LoanTrans.h"
#include "ModelFixture.h"

using namespace ModelTest;

namespace {
QDate D(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd")); }

// "date principal interest remaining" per row, joined by " | ".
QString Texts(const QList<TPayScheduleData> &rows)
{
  QStringList out;
  for (const TPayScheduleData &r : rows)
    out << QStringLiteral("%1 %2 %3 %4")
               .arg(r.PayDate.toString(Qt::ISODate), r.Corpus.Format(2), QString::number(r.Interest, 'f', 2),
                    r.RemainSum.Format(4));
  return out.join(QStringLiteral(" | "));
}

// A loan of amount borrowed on 2024-01-10 at a yearly rate, repaid in 12 equal monthly
// instalments; the id, 0 when it could not be made.
int BorrowedLoan(double amount, double rate)
{
  TDebtAcct loan;
  loan.Name = QStringLiteral("房贷");
  loan.CurrType = Rmb;
  loan.CAcct = Cash;
  loan.BeginDate = D("2024-01-10");
  loan.SetPayMode(1);
  loan.SetCorpusSum(M(-amount));
  loan.SetRemainSum(M(0));
  loan.SetAnnualRate(rate);
  loan.SetTimesRemain(12, 12);
  if (!loan.Save())
    return 0;
  TDebtBorrow borrow;
  borrow.SetTransDate(D("2024-01-10"));
  borrow.LoanAcct = loan.ID;
  borrow.CashAcct = Cash;
  borrow.SetAmount(M(amount));
  return borrow.Save() ? loan.ID : 0;
}
}  // namespace

class TestLoanSchedule : public QObject {
  Q_OBJECT
private slots:
  void projected_data();
  void projected();
  void storedLoanTable();
  void proposedInstalmentsKeepTheTable();
};

void TestLoanSchedule::projected_data()
{
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("payments");  // still due
  QTest::addColumn<double>("rate");
  QTest::addColumn<QString>("principal");
  QTest::addColumn<int>("payFreq");
  QTest::addColumn<QString>("rows");
  QTest::addColumn<QString>("interestLeft");
  // 1,000 at 1 % a month in two equal instalments of 507.5124: the first rounded up to
  // 507.52 (interest 10.01), the last 502.49 principal with 5.03 interest (5.0249 up).
  QTest::newRow("equal instalments")
      << 1 << 2 << 0.12 << "1000" << 1
      << "2024-03-10 497.51 10.01 502.4900 | 2024-04-10 502.49 5.03 0.0000" << "15.04";
  // Equal principal 333.3333: the parts are rounded, the last takes what is left.
  QTest::newRow("equal principal")
      << 2 << 3 << 0.12 << "1000" << 1
      << "2024-03-10 333.33 10.01 666.6700 | 2024-04-10 333.33 6.67 333.3400 | 2024-05-10 333.34 3.34 0.0000"
      << "20.02";
  // Without interest the payment is the principal; quarterly on the 10th.
  QTest::newRow("no interest, every 3 months")
      << 1 << 3 << 0.0 << "1000" << 3
      << "2024-03-10 333.33 0.00 666.6700 | 2024-06-10 333.33 0.00 333.3400 | 2024-09-10 333.34 0.00 0.0000"
      << "0.00";
  // A remaining principal with ten-thousandths is cleared to the last of them.
  QTest::newRow("odd remainder")
      << 1 << 2 << 0.0 << "100.0050" << 1 << "2024-03-10 50.00 0.00 50.0050 | 2024-04-10 50.00 0.00 0.0000"
      << "0.00";
}

void TestLoanSchedule::projected()
{
  QFETCH(int, mode);
  QFETCH(int, payments);
  QFETCH(double, rate);
  QFETCH(QString, principal);
  QFETCH(int, payFreq);
  QFETCH(QString, rows);
  QFETCH(QString, interestLeft);
  TScheduleList schedule;
  const Money p = Money::Parse(principal);
  TDebtAcct::BuildSchedule(mode, payments, payFreq, rate, p.ToDouble(), &schedule);
  Money interest;
  const QList<TPayScheduleData> out =
      LoanSchedule::ProjectedRows(schedule, -p, D("2024-03-10"), payFreq, 10, interest);
  QCOMPARE(Texts(out), rows);
  QCOMPARE(interest.Format(2), interestLeft);
}

void TestLoanSchedule::storedLoanTable()
{
  // Borrowed 1,200.00 on 2024-01-10 without interest, 12 monthly instalments; two paid
  // (one before the range shown), a rate change on the day of the next instalment.
  Book book;
  TDebtAcct loan;
  loan.ID = BorrowedLoan(1200, 0);
  QVERIFY(loan.ID > 0);
  for (const char *date : {"2024-02-10", "2024-03-10"}) {
    TDebtStagePay pay;
    pay.SetTransDate(D(date));
    pay.LoanAcct = loan.ID;
    pay.CashAcct = Cash;
    pay.SetPrincipal(M(100));
    QVERIFY(pay.Save());
  }
  QVERIFY(loan.Load(loan.ID));
  QVERIFY(loan.SetRateAt(0.0, D("2024-04-10")));
  QVERIFY(loan.RefreshPaySum(true));
  QCOMPARE(loan.GetRemainSum(), M(-1000));
  QCOMPARE(loan.RemainTimes, 10);

  const TPaySchedule table = LoanSchedule::Build(loan, D("2024-03-01"), D("2024-12-31"));
  QStringList shown;
  int period = table.FirstPeriod;
  for (const TPayScheduleData &row : table.Rows)
    shown << LoanSchedule::RowTexts(row, LoanSchedule::IsInstalment(row) ? period++ : 0).join(u',');
  // The instalment before the range counts: the first shown is number 2. The opening
  // rate (2024-01-10) and the change stand by their dates; the change on 2024-04-10
  // before that day's instalment.
  QCOMPARE(shown.mid(0, 4), QStringList({QStringLiteral(",2024-01-10,,利率调整,0.0000%,"),
                                         QStringLiteral("2,2024-03-10,100.00,100.00,,1,000.00"),
                                         QStringLiteral(",2024-04-10,,利率调整,0.0000%,"),
                                         QStringLiteral("3,2024-04-10,100.00,100.00,,900.00")}));
  QCOMPARE(shown.size(), 1 + 2 + 10);
  QCOMPARE(shown.last(), QStringLiteral("12,2025-01-10,100.00,100.00,,0.00"));
}

void TestLoanSchedule::proposedInstalmentsKeepTheTable()
{
  // 12,000.00 borrowed at 6 % a year in 12 equal monthly instalments. Paying the first
  // three exactly as the table proposes them leaves the other nine rows as they were:
  // row 4's principal is 987.46505 and rounds up to 987.47, the same before and after.
  Book book;
  TDebtAcct loan;
  QVERIFY(loan.Load(BorrowedLoan(12000, 0.06)));
  QVERIFY(loan.RefreshPaySum(true));

  auto projected = [&loan] {
    QList<TPayScheduleData> rows;
    for (const TPayScheduleData &row : LoanSchedule::Build(loan, D("2024-01-01"), D("2025-12-31")).Rows)
      if (row.TransType == TPayScheduleData::ProjectedType)
        rows << row;
    return rows;
  };
  const QList<TPayScheduleData> before = projected();
  QCOMPARE(before.size(), 12);
  QCOMPARE(LoanSchedule::RowTexts(before[3], 4).mid(3, 2),
           QStringList({QStringLiteral("987.47"), QStringLiteral("45.33")}));
  QCOMPARE(LoanSchedule::RowTexts(before[11], 12).at(2), QStringLiteral("1,032.78"));
  for (int i = 0; i < 3; ++i) {
    TDebtStagePay pay;
    pay.SetTransDate(before[i].PayDate);
    pay.LoanAcct = loan.ID;
    pay.CashAcct = Cash;
    pay.SetPrincipal(before[i].Corpus);
    pay.SetInterest(Money::FromDouble(before[i].Interest));
    QVERIFY(pay.Save());
  }
  QVERIFY(loan.Load(loan.ID));
  const QList<TPayScheduleData> after = projected();
  QCOMPARE(Texts(after), Texts(before.mid(3)));
}

QTEST_MAIN(TestLoanSchedule)
#include "tst_loanschedule.moc"
