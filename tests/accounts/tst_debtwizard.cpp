// The loan wizard: the figures it shows while the user types (payments, instalment,
// remaining principal), the way its pages follow the repayment mode and the direction,
// the checks at Finish, and what Finish writes (the loan, its plan, its opening balance
// and the instalments paid before, all or nothing, on the plan's pay days), and the
// roads that start it and the asset wizard it starts.

#include "AcctServices.h"
#include "AcctWizards.h"
#include "Calculator.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "KeyDropDown.h"
#include "KvTest.h"
#include "LoanAcct.h"
#include "ModelFixture.h"
#include "NewAcctTypeDlg.h"
#include "NewDebtAcct.h"
#include "NewItems.h"
#include "Prompt.h"
#include "WizardBar.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QtTest>

using namespace ModelTest;

namespace {
// Positions in the unit lists of the term and of the payment frequency. FillToSummary passes them
// to setCurrentIndex, so they must follow the order of the items.
constexpr int Year = 0, Quarter = 1, Month = 2;
// Positions in the list of repayment modes. pageFlow also compares them with the stored PayMode,
// so index and stored value must stay the same.
constexpr int NoneMode = 0, Annuity = 1, EqualPrincipal = 2;

// What a save may have written.
QString Written()
{
  // Joins the row counts into one string, so a single comparison covers these tables and a failure
  // prints the counts side by side.
  return QStringLiteral("%1/%2/%3/%4/%5")
      .arg(Count(QStringLiteral("TBStdAcct")))
      .arg(Count(QStringLiteral("TBDebtAcct")))
      .arg(Count(QStringLiteral("TBDebtRate")))
      .arg(Count(QStringLiteral("TBSchedule")))
      .arg(Count(QStringLiteral("TBTransaction")));
}

QString Focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// A stand-in for the major-asset wizard: it records the loan handed in and answers the
// asset account the test made (0: cancelled).
class TFakeAssetWizard : public TAcctGuideForm {
public:
  // Static because the wizard under test creates the object through the registered factory, and
  // the test never holds the instance.
  static inline int Answer = 0;
  // Stays at -1 if the asset wizard never ran; 0 would mean that it ran without being given a
  // loan.
  static inline int SeenLoan = -1;
  // The account is read here, so the caller must hand it in before it prepares the guide.
  void PrepareGuide(int) override { SeenLoan = HandedInAcct(); }
  // Closes at once, as if the user had made the account Answer.
  int exec() override
  {
    SetNewID(Answer);
    return Answer ? Accepted : Rejected;
  }
};

// A wizard filled with a loan, standing on the page the Next clicks led to.
struct TLoanInput {
  // The order of the fields matters: schedule() assigns the whole struct from a braced list by
  // position.
  bool lend = false;
  // The defaults give a loan that is easy to check: 12,000 over 12 monthly payments is 1,000 of
  // principal each, and 12 % a year is 1 % a month.
  QString principal = QStringLiteral("12000");
  int mode = EqualPrincipal;
  QString rate = QStringLiteral("12");
  int term = 1, termUnit = Year;
  int freq = 1, freqUnit = Month;
  // The 31st is chosen because shorter months have no such day, which shows how pay days are
  // moved.
  QDate begin = QDate(2005, 1, 31);
  int paid = 0;
};
}  // namespace

// Drives one wizard, held in m_wizard, as a user would. Open() shows it, FillToSummary() types a
// TLoanInput page by page, and Next(), Back() and Finish() click the buttons. The tests then
// compare the figures shown with the rows written, and check the messages collected by m_prompter.
// Helpers other than Open() need the wizard to exist.
class TestDebtWizard : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void schedule_data();
  void schedule();
  void paidTimesTooLarge();
  void pageFlow_data();
  void pageFlow();
  void refusals_data();
  void refusals();
  void failedSaveKeepsNothing_data();
  void failedSaveKeepsNothing();
  void startModes_data();
  void startModes();
  void pickerRunsLoanWizard();
  void assetLink_data();
  void assetLink();

private:
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  std::unique_ptr<TNewDebtAcct> m_wizard;

  TNewDebtAcct &Open(int startMode = 0, int handedInAsset = 0);
  // Fills pages 0 to 3 as far as the mode leads and stands on the summary.
  void FillToSummary(const TLoanInput &in);
  void Next() { QTest::mouseClick(m_wizard->WizardCtrl->NextButton(), Qt::LeftButton); }
  void Back() { QTest::mouseClick(m_wizard->WizardCtrl->BackButton(), Qt::LeftButton); }
  int Page() const { return m_wizard->WizardCtrl->PageIndex(); }
  // Finish from wherever Next leads to it.
  void Finish();
};

// Runs before each data row. No wizard is made here, because some tests start it through TNewItems
// and others need accounts or factories in place first.
void TestDebtWizard::init()
{
  m_book = std::make_unique<Book>();
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  InstallAcctWizards();
}

void TestDebtWizard::cleanup()
{
  // The wizard is a member and would otherwise outlive the prompter and the book, so it is
  // destroyed before them.
  m_wizard.reset();
  m_prompter.reset();
  AcctWizards::Register(7, nullptr);
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
  m_book.reset();
}

// Replaces an earlier wizard, if there is one. A handedInAsset of 0 means that no asset is waiting
// for the loan.
TNewDebtAcct &TestDebtWizard::Open(int startMode, int handedInAsset)
{
  m_wizard = std::make_unique<TNewDebtAcct>();
  // Must come before PrepareGuide, so that the asset is known when the pages are set up.
  m_wizard->SetHandedInAcct(handedInAsset);
  m_wizard->PrepareGuide(startMode);
  m_wizard->show();
  if (!QTest::qWaitForWindowExposed(m_wizard.get()))
    qWarning("the wizard did not show");
  return *m_wizard;
}

// Expects a freshly opened wizard on its first page. Each Next moves on only if the page accepts
// its input, so callers that depend on the position check Page() afterwards.
void TestDebtWizard::FillToSummary(const TLoanInput &in)
{
  TNewDebtAcct &w = *m_wizard;
  w.edtAcctName0->setText(QStringLiteral("房贷"));
  (in.lend ? w.rbLend0 : w.rbBorrow0)->setChecked(true);
  Next();
  w.edtCorpusSum0->setText(in.principal);
  w.cbPeriodMod0->setCurrentIndex(in.termUnit);
  w.edtPeriod0->setValue(in.term);
  w.edtAnnualRate0->setText(in.rate);
  w.cbPayMode0->setCurrentIndex(in.mode);
  w.edtBeginDate0->setDate(in.begin);
  Next();
  // Without a fixed repayment the last Next already led to the summary; the pages for the plan and
  // the paid instalments are left out.
  if (in.mode == NoneMode)
    return;
  w.cbPayFreqType0->setCurrentIndex(in.freqUnit);
  w.edtPayFreq0->setValue(in.freq);
  w.edtPlanAcct0->SetKey(Bank);
  Next();
  // Comes after term and frequency, because a count above the number of payments they give is
  // rejected at once.
  w.edtPaidTimes0->setValue(in.paid);
  Next();
}

// Clicks Next until the button has become Finish, then clicks once more. From the summary of a
// borrowed loan that is one click to the asset page and one to finish. The limit of three keeps a
// page that refuses to move on from looping forever.
void TestDebtWizard::Finish()
{
  for (int i = 0; i < 3 && !m_wizard->WizardCtrl->Finished(); ++i)
    Next();
  Next();
}

// ---- the figures and what Finish books ------------------------------------------------------

void TestDebtWizard::schedule_data()
{
  QTest::addColumn<bool>("lend");
  QTest::addColumn<QString>("principal");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<int>("term");
  QTest::addColumn<int>("termUnit");
  QTest::addColumn<int>("freq");
  QTest::addColumn<int>("freqUnit");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<int>("paid");
  QTest::addColumn<int>("payments");      // shown by the wizard
  QTest::addColumn<QString>("instalment");  // shown, rounded up to the cent
  // Not derived from the rounded instalment: three times 8,333.34 would leave 74,999.98, but the
  // annuity row expects 75,000.00.
  QTest::addColumn<QString>("remaining");   // shown
  // Type 37 is an instalment of a borrowed loan, 38 one of a lent loan.
  QTest::addColumn<QStringList>("booked");  // "type date principal/interest" of each past instalment
  // Signed: negative when the money is owed, positive when it was lent.
  QTest::addColumn<QString>("loanAfter");   // the loan's remaining principal and payments due
  QTest::addColumn<QDate>("planNext");      // the repayment plan's next date

  // Equal principal parts of 12,000 at 12 % a year: each payment repays 12,000 / n and
  // the interest on what is still owed for the months since the last payment.
  QTest::newRow("monthly from the 31st: pay days of the plan")
      << false << "12000" << EqualPrincipal << "12" << 1 << int(Year) << 1 << int(Month) << QDate(2005, 1, 31) << 3
      << 12 << "1000.00" << "9000.00"
      << QStringList{"37 2005-02-28 1000.00/120.00", "37 2005-03-31 1000.00/110.00", "37 2005-04-30 1000.00/100.00"}
      << "-9000.00 9" << QDate(2005, 5, 31);
  // A year paid every 2 months gives 6 payments of 2,000. The first carries two months of
  // interest, 2 % of 12,000 = 240, and the next falls four months after the start.
  QTest::newRow("lent, a year paid every 2 months")
      << true << "12000" << EqualPrincipal << "12" << 1 << int(Year) << 2 << int(Month) << QDate(2005, 1, 31) << 1 << 6
      << "2000.00" << "10000.00" << QStringList{"38 2005-03-31 2000.00/240.00"} << "10000.00 5" << QDate(2005, 5, 31);
  // Three months of interest each: 3 % of 12,000 is 360, then 3 % of 9,000 is 270. From 30
  // November the first pay day moves to 28 February, the second is the 30th again.
  QTest::newRow("quarterly from the 30th")
      << false << "12000" << EqualPrincipal << "12" << 1 << int(Year) << 1 << int(Quarter) << QDate(2005, 11, 30) << 2
      << 4 << "3000.00" << "6000.00"
      << QStringList{"37 2006-02-28 3000.00/360.00", "37 2006-05-30 3000.00/270.00"} << "-6000.00 2"
      << QDate(2006, 8, 30);
  // 100,000 at no interest in 12 equal instalments of 8,333.3333: shown rounded up.
  QTest::newRow("annuity of 100000, three paid")
      << false << "100000" << Annuity << "0" << 1 << int(Year) << 1 << int(Month) << QDate(2005, 1, 31) << 3 << 12
      << "8333.34" << "75000.00"
      << QStringList{"37 2005-02-28 8333.33/0.00", "37 2005-03-31 8333.33/0.00", "37 2005-04-30 8333.33/0.00"}
      << "-75000.00 9" << QDate(2005, 5, 31);
  // 12,345.61 / 10 is 1,234.561. Rounding to the nearest cent would show 1234.56, so the row tells
  // rounding up from ordinary rounding.
  QTest::newRow("instalment of 1234.561 shows 1234.57")
      << false << "12345.61" << EqualPrincipal << "0" << 10 << int(Month) << 1 << int(Month) << QDate(2024, 6, 15) << 0
      << 10 << "1234.57" << "12345.61" << QStringList() << "-12345.61 10" << QDate(2024, 7, 15);
  // One month does not hold a single period of three, so there are 0 payments and the instalment
  // must be 0.00 instead of a division by zero. The invalid date stands for a plan without a next
  // payment.
  QTest::newRow("a month's term paid every 3 months: no payment")
      << false << "5000" << EqualPrincipal << "6" << 1 << int(Month) << 3 << int(Month) << QDate(2024, 6, 15) << 0 << 0
      << "0.00" << "5000.00" << QStringList() << "-5000.00 0" << QDate();
}

// Checks one loan at three stages: the figures on the summary, the transactions for past
// instalments, and the state of the loan and its plan after saving.
void TestDebtWizard::schedule()
{
  TLoanInput in;
  QFETCH(bool, lend);
  QFETCH(QString, principal);
  QFETCH(int, mode);
  QFETCH(QString, rate);
  QFETCH(int, term);
  QFETCH(int, termUnit);
  QFETCH(int, freq);
  QFETCH(int, freqUnit);
  QFETCH(QDate, begin);
  QFETCH(int, paid);
  in = {lend, principal, mode, rate, term, termUnit, freq, freqUnit, begin, paid};
  QFETCH(QDate, planNext);
  TNewDebtAcct &w = Open();
  FillToSummary(in);
  QCOMPARE(Page(), int(TNewDebtAcct::PageSummary));
  QTEST(w.PaymentCount(), "payments");
  QTEST(w.edtPaySum0->text(), "instalment");
  QTEST(w.edtRemainSum0->text(), "remaining");
  Finish();
  QVERIFY2(m_prompter->Texts().isEmpty(), qPrintable(m_prompter->Texts().join(u'|')));
  QVERIFY(w.NewID() > 0);

  TKvQuery q;
  QStringList booked;
  // Ordered by date, because the list is compared with the expected instalments position by
  // position.
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBTransaction where AcctNo1=? and TransType in (37,38) order by TDate"),
                    {w.NewID()}));
  // Sum1 is the principal on the loan. Sum2 has the opposite sign and includes the interest, so
  // their total is the interest: 1,000 against 1,120 leaves 120. Abs() lets borrowed and lent
  // loans share the format.
  for (; !q.Eof(); q.Next())
    booked << QStringLiteral("%1 %2 %3/%4")
                  .arg(q.FieldByName(QStringLiteral("TransType")).AsInteger())
                  .arg(q.FieldByName(QStringLiteral("TDate")).AsDate().toString(Qt::ISODate))
                  .arg(q.FieldByName(QStringLiteral("Sum1")).AsCurrency().Abs().Format(2))
                  .arg((q.FieldByName(QStringLiteral("Sum1")).AsCurrency() + q.FieldByName(QStringLiteral("Sum2")).AsCurrency())
                           .Abs()
                           .Format(2));
  QTEST(booked, "booked");
  // Paid before the loan came into the book: no account's money moves.
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBStatement where AcctID not in (?, -1) and TransID in "
                                     "(select ID from TBTransaction where AcctNo1=? and TransType in (37,38))"),
                      QStringLiteral("n"), {w.NewID(), w.NewID()})
               .toInt(),
           0);
  TDebtAcct loan;
  QVERIFY(loan.Load(w.NewID()));
  QTEST(QStringLiteral("%1 %2").arg(loan.RemainSum.Format(2)).arg(loan.RemainTimes), "loanAfter");
  // The opening balance: the principal, on the begin date, owed or owing.
  QVERIFY(q.OpenSQL(QStringLiteral("select TDate, Sum1 from TBTransaction where AcctNo1=? and TransType=0"), {w.NewID()}));
  QCOMPARE(q.FieldByName(QStringLiteral("TDate")).AsDate(), begin);
  QCOMPARE(q.FieldByName(QStringLiteral("Sum1")).AsCurrency(), lend ? Money::Parse(principal) : -Money::Parse(principal));
  QVERIFY(q.OpenSQL(QStringLiteral("select BeginDate, EndFlag from TBSchedule where AcctID=?"), {w.NewID()}));
  // When no payment is due, either no plan row exists or the row is marked as ended; both are
  // accepted.
  if (planNext.isValid())
    QCOMPARE(q.FieldByName(QStringLiteral("BeginDate")).AsDate(), planNext);
  else
    QVERIFY(q.Eof() || q.FieldByName(QStringLiteral("EndFlag")).AsBoolean());
  // The save books several transactions in a row, so the balances held in memory are compared with
  // those of the database at the end.
  QCOMPARE(CacheSums(), DatabaseSums());
}

// The count is checked as soon as the field changes, without a click on Next. A value that is too
// large brings a message and the previous value returns.
void TestDebtWizard::paidTimesTooLarge()
{
  TNewDebtAcct &w = Open();
  TLoanInput in;  // 12 monthly payments
  in.paid = 5;
  FillToSummary(in);
  Back();
  QCOMPARE(Page(), int(TNewDebtAcct::PagePaid));
  const QString remaining = w.edtRemainSum0->text();
  // Five of twelve instalments paid: 12,000 - 5 * 1,000.
  QCOMPARE(remaining, QStringLiteral("7000.00"));
  w.edtPaidTimes0->setValue(13);
  QCOMPARE(m_prompter->Texts(), QStringList{QStringLiteral("已还期数太大！")});
  QCOMPARE(w.edtPaidTimes0->value(), 5);
  QCOMPARE(w.edtRemainSum0->text(), remaining);
  // The full number of payments is still allowed and leaves nothing owed.
  w.edtPaidTimes0->setValue(12);
  QCOMPARE(w.edtRemainSum0->text(), QStringLiteral("0.00"));
}

// ---- pages ---------------------------------------------------------------------------------

void TestDebtWizard::pageFlow_data()
{
  QTest::addColumn<bool>("lend");
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("handedInAsset");
  // True where no asset page is needed: the money was lent, or the asset is already known because
  // its account was handed in.
  QTest::addColumn<bool>("finishOnSummary");
  QTest::addColumn<QString>("payingLabel");
  QTest::newRow("borrowed, no fixed repayment: the asset page follows") << false << int(NoneMode) << 0 << false << "";
  QTest::newRow("lent, no fixed repayment: finish on the summary") << true << int(NoneMode) << 0 << true << "";
  QTest::newRow("borrowed annuity") << false << int(Annuity) << 0 << false << "还款资金账户";
  QTest::newRow("lent annuity") << true << int(Annuity) << 0 << true << "收款资金账户";
  QTest::newRow("borrowed for the asset being made") << false << int(EqualPrincipal) << 1 << true << "还款资金账户";
}

void TestDebtWizard::pageFlow()
{
  QFETCH(bool, lend);
  QFETCH(int, mode);
  QFETCH(int, handedInAsset);
  QFETCH(bool, finishOnSummary);
  QFETCH(QString, payingLabel);
  // The column is only a flag; the account itself gets the id 10 and must exist before the wizard
  // opens.
  if (handedInAsset)
    AddAcct(10, 7, Rmb, QStringLiteral("住房"));
  TNewDebtAcct &w = Open(0, handedInAsset ? 10 : 0);
  TLoanInput in;
  in.lend = lend;
  in.mode = mode;
  FillToSummary(in);
  QCOMPARE(Page(), int(TNewDebtAcct::PageSummary));
  QCOMPARE(w.WizardCtrl->Finished(), finishOnSummary);
  const QString summary = w.edtResult->toPlainText();
  QVERIFY(summary.contains(lend ? QStringLiteral("借    给：") : QStringLiteral("借    自：")));
  // Without a fixed repayment there are no instalments to count, so the summary leaves the line
  // out.
  QCOMPARE(summary.contains(QStringLiteral("已还期数：")), mode != NoneMode);
  if (mode != NoneMode)
    QCOMPARE(w.lbPlanAcct0->text(), payingLabel);
  // Back from the summary leads to the last page filled.
  Back();
  QCOMPARE(Page(), int(mode == NoneMode ? TNewDebtAcct::PageLoan : TNewDebtAcct::PagePaid));
  Next();
  QCOMPARE(Page(), int(TNewDebtAcct::PageSummary));
  if (!finishOnSummary) {
    Next();
    QCOMPARE(Page(), int(TNewDebtAcct::PageAsset));
  }
  // Reached on the last page in both cases: the summary if it finishes there, otherwise the asset
  // page.
  Next();  // Finish
  QVERIFY2(w.NewID() > 0, qPrintable(m_prompter->Texts().join(u'|')));
  TDebtAcct loan;
  QVERIFY(loan.Load(w.NewID()));
  QCOMPARE(loan.PayMode, mode);
  QCOMPARE(loan.AssetAcctID, handedInAsset ? 10 : 0);
  QCOMPARE(loan.GetScheduleID() > 0, mode != NoneMode);
  // No instalment was entered as paid, so the whole principal remains, and its sign gives the
  // direction.
  QCOMPARE(loan.RemainSum, lend ? M(12000) : M(-12000));
}

// ---- checks ----------------------------------------------------------------------------------

void TestDebtWizard::refusals_data()
{
  // A small command that refusals() interprets: "name=" is followed by the text to type, the other
  // words select one fixed change.
  QTest::addColumn<QString>("change");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("focus");
  QTest::newRow("blank name") << "name=  " << "账户名称不能为空！" << int(TNewDebtAcct::PageBasic) << "edtAcctName0";
  QTest::newRow("name of another account") << "name=活期" << "已有相同名称账户！" << int(TNewDebtAcct::PageBasic)
                                           << "edtAcctName0";
  QTest::newRow("no currency") << "currency" << "请选择本币币种！" << int(TNewDebtAcct::PageBasic) << "edtCurrType0";
  QTest::newRow("negative principal") << "principal" << "初始本金不能为负数！" << int(TNewDebtAcct::PageLoan)
                                      << "edtCorpusSum0";
  QTest::newRow("no principal to repay") << "principal=0" << "分期还款的借贷款初始本金不能为零！"
                                        << int(TNewDebtAcct::PageLoan) << "edtCorpusSum0";
  // The test sets 1 June 2999, which puts the last of the 12 monthly payments in June 3000.
  QTest::newRow("last payment beyond the calendar") << "begin" << "请重新设置借贷发生日！" << int(TNewDebtAcct::PageLoan)
                                                    << "edtBeginDate0";
  // The test sets the term to 0, which leaves fewer payments than the 4 entered as paid.
  QTest::newRow("term shortened below the payments made") << "term" << "已还期数太大！" << int(TNewDebtAcct::PagePaid)
                                                          << "edtPaidTimes0";
  QTest::newRow("existing asset not chosen") << "asset" << "请选择对应重大资产账户！" << int(TNewDebtAcct::PageAsset)
                                             << "edtAssetAcct";
}

// Fills a valid loan first and then spoils one field of an earlier page while the wizard stands on
// the summary. The checks made on leaving that page are over by then, so only those at Finish can
// catch the change.
void TestDebtWizard::refusals()
{
  QFETCH(QString, change);
  QFETCH(QString, message);
  TNewDebtAcct &w = Open();
  TLoanInput in;
  // Needed by the shortened term; with nothing paid the count could not be too large.
  in.paid = 4;
  FillToSummary(in);
  const QString before = Written();
  if (change.startsWith(QStringLiteral("name=")))
    w.edtAcctName0->setText(change.mid(5));
  else if (change == u"currency")
    w.edtCurrType0->SetKey(0);
  else if (change == u"principal")
    w.edtCorpusSum0->setText(QStringLiteral("-12000"));
  else if (change == u"principal=0")
    w.edtCorpusSum0->setText(QStringLiteral("0"));
  else if (change == u"begin")
    w.edtBeginDate0->setDate(QDate(2999, 6, 1));
  else if (change == u"term")
    w.edtPeriod0->setValue(0);
  Next();
  // Proves that the change was not refused on the way, so the message below belongs to Finish.
  QCOMPARE(Page(), int(TNewDebtAcct::PageAsset));
  if (change == u"asset")
    w.rbHasAsset->setChecked(true);
  Next();  // Finish
  QCOMPARE(m_prompter->Texts(), QStringList{message});
  // The wizard must turn back from the asset page to the page that holds the faulty field.
  QTEST(Page(), "page");
  QTEST(Focused(), "focus");
  QVERIFY(w.isVisible());
  QCOMPARE(w.NewID(), 0);
  QCOMPARE(Written(), before);
}

void TestDebtWizard::failedSaveKeepsNothing_data()
{
  QTest::addColumn<QString>("table");
  // A condition on the row being inserted, placed in the trigger; when empty, any insert into the
  // table fails.
  QTest::addColumn<QString>("when");
  // 30 April is the third pay day, so two instalments have been written by the time the save fails
  // and must be undone with the rest.
  QTest::newRow("the third past instalment") << "TBTransaction" << "new.TransType = 37 and new.TDate like '2005-04-30%'";
  QTest::newRow("the opening balance") << "TBTransaction" << "new.TransType = 0";
  QTest::newRow("the repayment plan") << "TBSchedule" << "";
  QTest::newRow("the first rate") << "TBDebtRate" << "";
}

void TestDebtWizard::failedSaveKeepsNothing()
{
  QFETCH(QString, table);
  QFETCH(QString, when);
  TNewDebtAcct &w = Open();
  TLoanInput in;
  in.paid = 3;
  FillToSummary(in);
  const QString before = Written();
  // Balances in memory are not covered by a database rollback, so they are compared separately
  // from the row counts.
  const Sums balances = CacheSums();
  Trigger(table, when);
  Finish();
  DropTrigger();
  QCOMPARE(m_prompter->Texts().size(), 1);
  QVERIFY(m_prompter->Texts().first().startsWith(TAcctGuideForm::SaveRefusedText()));
  QVERIFY(w.isVisible());
  QCOMPARE(w.NewID(), 0);
  QCOMPARE(Written(), before);
  QCOMPARE(CacheSums(), balances);
  // The input is kept: Finish once more saves it all.
  Next();
  QVERIFY(w.NewID() > 0);
  TDebtAcct loan;
  QVERIFY(loan.Load(w.NewID()));
  // The second save must book the three paid instalments once: 12,000 - 3,000 = 9,000 owed, with 9
  // of 12 payments left.
  QCOMPARE(loan.RemainSum, M(-9000));
  QCOMPARE(loan.RemainTimes, 9);
}

// ---- roads in and out --------------------------------------------------------------------------

void TestDebtWizard::startModes_data()
{
  // A negative option fixes the direction, -1 for borrowed and -2 for lent, and disables the other
  // button. 0 and 1 leave both open, with borrowed chosen.
  QTest::addColumn<int>("option");
  QTest::addColumn<bool>("lend");
  QTest::addColumn<bool>("borrowEnabled");
  QTest::addColumn<bool>("lendEnabled");
  QTest::addColumn<QString>("creditorLabel");
  QTest::newRow("new account") << 0 << false << true << true << "借自";
  QTest::newRow("from the main menu") << 1 << false << true << true << "借自";
  QTest::newRow("money borrowed") << -1 << false << true << false << "借自";
  QTest::newRow("money lent") << -2 << true << false << true << "借给";
}

void TestDebtWizard::startModes()
{
  QFETCH(int, option);
  // NewAccountOfType would also return 0 if no wizard had opened. This flag shows that the checks
  // in the callback ran.
  bool seen = false;
  WhenModal<TNewDebtAcct>(
      [&](TNewDebtAcct &w) {
        seen = true;
        QCOMPARE(w.windowTitle(), QStringLiteral("新建借贷款账户"));
        QTEST(w.rbLend0->isChecked(), "lend");
        QTEST(w.rbBorrow0->isEnabled(), "borrowEnabled");
        QTEST(w.rbLend0->isEnabled(), "lendEnabled");
        QTEST(w.lbCreditor0->text(), "creditorLabel");
      },
      [](TNewDebtAcct &w) { w.reject(); });
  // The shell's road, as the commands of the menus and the links take it.
  QCOMPARE(TNewItems(nullptr).NewAccountOfType(6, option, false), 0);
  QVERIFY(seen);
}

// Two modal windows follow one another in a single call: the picker, then the wizard for the
// chosen kind. The callback answers the picker, and a timer it leaves behind waits for the wizard.
void TestDebtWizard::pickerRunsLoanWizard()
{
  bool picked = false, wizardShown = false;
  WhenModal<TNewAcctTypeDlg>(
      [&](TNewAcctTypeDlg &picker) {
        for (int row = 0; row < picker.lvAcctType->count(); ++row)
          if (picker.lvAcctType->item(row)->text() == QStringLiteral("借款与贷款"))
            picker.lvAcctType->setCurrentRow(row);
        picked = picker.ChosenKind() == 6;
        // The wizard opens once the picker closed.
        auto *poll = new QTimer(qApp);
        // NewAccountOfMask does not return while the wizard is open, so the wizard has to be
        // closed from within its own event loop. The zero timer keeps firing there until the
        // active modal window is the loan wizard, then rejects it and deletes itself.
        connect(poll, &QTimer::timeout, poll, [&wizardShown, poll] {
          if (auto *w = qobject_cast<TNewDebtAcct *>(QApplication::activeModalWidget())) {
            wizardShown = true;
            w->reject();
            poll->deleteLater();
          }
        });
        // Must be running before accept(), after which the picker closes and the wizard may open.
        poll->start(0);
        picker.accept();
      },
      [](TNewAcctTypeDlg &picker) { picker.reject(); });
  // The mask has one bit for each kind on offer: bits 1 and 6 give 2 + 64 = 66. The result is 0
  // because the wizard is rejected.
  QCOMPARE(TNewItems(nullptr).NewAccountOfMask((1 << 1) | (1 << 6), false), 0);
  QVERIFY(picked);
  QVERIFY(wizardShown);
}

void TestDebtWizard::assetLink_data()
{
  QTest::addColumn<bool>("assetWizard");  // installed
  QTest::addColumn<QString>("choice");
  QTest::addColumn<int>("answer");   // of the asset wizard
  QTest::addColumn<int>("linked");   // the loan's asset account
  QTest::newRow("new asset made after the loan") << true << "new" << 10 << 10;
  QTest::newRow("asset wizard cancelled") << true << "new" << 0 << 0;
  // The answer of 0 plays no part here: the asset wizard does not run, and the link comes from the
  // account chosen on the page.
  QTest::newRow("existing asset") << true << "has" << 0 << 10;
  QTest::newRow("no asset wizard installed") << false << "new" << 0 << 0;
}

void TestDebtWizard::assetLink()
{
  QFETCH(bool, assetWizard);
  QFETCH(QString, choice);
  QFETCH(int, answer);
  AddAcct(10, 7, Rmb, QStringLiteral("住房"));
  // The lists were built in init(), before account 10 existed. They are rebuilt so that the wizard
  // can offer it.
  RecreateDicTableList();
  if (assetWizard)
    AcctWizards::Register(7, [] { return std::make_unique<TFakeAssetWizard>(); });
  else
    AcctWizards::Register(7, nullptr);
  // Static values survive from row to row, so both are set again before the wizard opens.
  TFakeAssetWizard::Answer = answer;
  TFakeAssetWizard::SeenLoan = -1;
  TNewDebtAcct &w = Open();
  // Without the asset wizard the choice to make an asset is there but cannot be taken.
  QCOMPARE(w.rbNewAsset->isEnabled(), assetWizard);
  // The tool tip appears only while the choice is disabled.
  QCOMPARE(w.rbNewAsset->toolTip().isEmpty(), assetWizard);
  TLoanInput in;
  FillToSummary(in);
  Next();
  if (choice == u"has") {
    w.edtAssetAcct->SetKey(10);
    w.rbHasAsset->setChecked(true);
  } else {
    // setChecked also works on a disabled button, so the row without an asset wizard still selects
    // this choice; the loan must then be saved without a link.
    w.rbNewAsset->setChecked(true);
  }
  Next();  // Finish
  QVERIFY(w.NewID() > 0);
  // The wizard was opened with show(), so the test itself calls the step that follows closing. The
  // asset wizard runs here, after the loan is saved, because it has to be given the new loan's id.
  w.AfterClose();
  QCOMPARE(TFakeAssetWizard::SeenLoan, assetWizard && choice == u"new" ? w.NewID() : -1);
  TDebtAcct loan;
  // Loaded only after AfterClose(), since the link to a newly made asset is written there.
  QVERIFY(loan.Load(w.NewID()));
  QTEST(loan.AssetAcctID, "linked");
}

QTEST_MAIN(TestDebtWizard)
#include "tst_debtwizard.moc"
