// The loan and debt entry dialogs: reached through the factory for every loan type, a
// borrow's repayment reminder written and removed with the entry, the refusals that
// keep the dialog open and write nothing, the instalment proposal of a loan.
#include "BookServices.h"
#include "Calculator.h"
#include "DatetimePicker.h"
#include "DebtBorrowDlgFm.h"
#include "DebtLendDlgFM.h"
#include "DebtStagePayDLGFM.h"
#include "DebtWithDrawalDlgFm.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "InvestDlgFixture.h"
#include "KeyDropDown.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "Schedule.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"
#include "sdObject.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;
using TDlg = TransDlg::TTransDlgFm;

namespace {
constexpr int UsdBank = 4;  // a current deposit in another currency
constexpr int Friend = 301;

// A book with a loan borrowed in currency 1 (paid from the cash account), monthly equal
// instalments of 12,000.00 over 12 payments at 6 %, begun 2024-01-10, 2 paid.
struct Fixture {
  // Builds the book in dependency order. The member book is constructed before this body runs, so
  // the account, person and loan can be written straight into it. Each test makes its own Fixture,
  // so no entries carry over from one test or data row to the next.
  Fixture()
  {
    AddAcct(UsdBank, 2, Usd, QStringLiteral("美元活期"));
    Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Sex, Icon) values (?, ?, 1, 0, 0)"),
         {Friend, QStringLiteral("老王")});
    auto loan = std::make_unique<TDebtAcct>();
    loan->Name = QStringLiteral("房贷");
    loan->CurrType = Rmb;
    loan->CAcct = Cash;
    loan->BeginDate = QDate(2024, 1, 10);
    loan->SetPayMode(1);
    // Borrowed sums are stored as negatives. Two payments made from 12,000.00 leave 10,000.00
    // here, and the interest worked out in instalmentProposal starts from that figure.
    loan->SetCorpusSum(M(-12000));
    loan->SetRemainSum(M(-10000));
    loan->SetAnnualRate(0.06);
    // Total payments first, then those still due: 12 less the 2 paid leaves 10, which
    // planExecutesInstalment expects to fall to 9.
    loan->SetTimesRemain(12, 10);
    // Saving is what gives the loan its ID. A failure aborts the whole run, because a QVERIFY here
    // would only leave the constructor and let the test go on with Loan at 0.
    if (!loan->Save())
      qFatal("cannot save the loan");
    Loan = loan->ID;
    // Both rebuilds come after the last insert; moved further up they would run before the loan is
    // in the book.
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  Book book;
  int Loan = 0;
};

QString ScheduleRow(int id)
{
  TSchedule s;
  if (!s.Load(id))
    return QStringLiteral("<none>");
  return QStringLiteral("%1|%2|cyc %3|every %4|x%5|ahead %6|%7")
      .arg(s.Describe, s.BeginDate.toString(Qt::ISODate))
      .arg(s.Cyc)
      .arg(s.Frequency)
      .arg(s.RepeatTimes)
      .arg(s.AheadDays)
      .arg(s.AcctID);
}

// The reminder linked to an entry. A null ItemID turns into 0, so 0 means that no reminder is
// attached.
int ItemOf(int transID)
{
  TKvQuery q;
  return q.GetValue(QStringLiteral("select ItemID as n from TBTransaction where ID=?"), QStringLiteral("n"), {transID})
      .toInt();
}

}  // namespace

// The dialogs are modal: NewTransaction, EditTransaction and ExecutePlannedTransaction return only
// once the dialog has closed. Each test therefore hands its actions to WhenModal first and makes
// the call afterwards, keeping what it read from the dialog in local variables. A result of 1
// means the entry was saved, 2 that the dialog was cancelled, which CancelDialog does to one still
// open after the actions.
class TestDebtDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    // The book contexts are freed while the settings object still exists; keep this order.
    BookContext::FreeAll();
    m_settings.reset();
  }
  // Qt Test runs this before each test function and again for each data row, so both registrations
  // are repeated many times in one run.
  void init()
  {
    RegisterBookServices();
    RegisterTransDialogs();
  }
  void factory_data();
  void factory();
  void borrowReminder();
  void reminderGoesWithTheEntry();
  void badInput_data();
  void badInput();
  void instalmentProposal();
  void planExecutesInstalment();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestDebtDlgs::factory_data()
{
  InvestDlgTest::AddFactoryColumns();
  QTest::newRow("lend") << 33 << "TransDlg::TDebtLendDlgFM" << "借出款项";
  QTest::newRow("borrow") << 34 << "TransDlg::TDebtBorrowDlgFm" << "借入款项";
  QTest::newRow("pay") << 35 << "TransDlg::TDebtPayDlgFm" << "付款";
  QTest::newRow("collect") << 36 << "TransDlg::TDebtWithDrawalDlgFm" << "收款";
  QTest::newRow("instalment paid") << 37 << "TransDlg::TDebtStagePayDLGFM" << "分期还款";
  QTest::newRow("instalment collected") << 38 << "TransDlg::TDebtStageWithDrawalDLGFm" << "分期收款";
}

void TestDebtDlgs::factory()
{
  QFETCH(int, type);
  Fixture f;
  // Checked first, so that a type without a registered dialog fails here and not while opening
  // one.
  QVERIFY(TransDlgs::Has(type));
  InvestDlgTest::CheckOpensDialog(f.Loan, 0, {{"SelDebtAcct", f.Loan}});
}

void TestDebtDlgs::borrowReminder()
{
  Fixture f;
  ScriptedPrompter prompter;
  WhenModal<TDebtBorrowDlgFm>(
      [&](TDebtBorrowDlgFm &dlg) {
        dlg.SelAcct->SetKey(Cash);
        dlg.selPerson->SetKey(Friend);
        TypeAmount(dlg.edAmount, QStringLiteral("5000"));
        // The button toggles the reminder panel: this click shows it, and the same click on the
        // reopened entry below hides it.
        QTest::mouseClick(dlg.btnSchedule, Qt::LeftButton);
        dlg.dpkDate->setDate(QDate(2024, 7, 1));
        TypeAmount(dlg.edFreq, QStringLiteral("2"));  // entering the frequency chooses "每"
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_DebtBorrow, f.Loan), 1);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  const int trans = LastTransID();
  const int item = ItemOf(trans);
  QVERIFY(item > 0);
  // Only the start date and the 2 were entered. The loan date in the text is the transaction date
  // the dialog opened with, not dpkDate, and the 9999 repeats and 3 days ahead are likewise values
  // the test never typed.
  QCOMPARE(ScheduleRow(item),
           QStringLiteral("应还[房贷]老王借款，借款日期2024年6月15日 本金5000.00元|2024-07-01|cyc 1|every 2|x9999|ahead 3|0"));

  // Opened again, the panel shows the reminder; hidden and saved, the reminder goes.
  bool chosenByEntering = false;
  // This is a new entry, not the saved one. It shows that moving the focus into the frequency
  // field is enough to choose Rd2, with nothing typed, and it is then cancelled.
  WhenModal<TDebtBorrowDlgFm>(
      [&](TDebtBorrowDlgFm &dlg) {
        QTest::mouseClick(dlg.btnSchedule, Qt::LeftButton);
        // Focus events reach a widget only in the active window, so without this setFocus might
        // not trigger the choice.
        QApplication::setActiveWindow(&dlg);
        dlg.edFreq->setFocus(Qt::TabFocusReason);
        chosenByEntering = dlg.Rd2->isChecked();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_DebtBorrow, f.Loan), 2);
  QVERIFY(chosenByEntering);

  bool panelShown = false;
  QString freqShown;
  WhenModal<TDebtBorrowDlgFm>(
      [&](TDebtBorrowDlgFm &dlg) {
        // Must be read before the click on btnSchedule, which hides the panel.
        panelShown = dlg.ScheduleShown() && dlg.Rd2->isChecked();
        freqShown = dlg.edFreq->text();
        QTest::mouseClick(dlg.btnSchedule, Qt::LeftButton);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::EditTransaction(trans), 1);
  QVERIFY(panelShown);
  QCOMPARE(freqShown, QStringLiteral("2"));
  QCOMPARE(ItemOf(trans), 0);
  // Looked up by the ID kept from the first save, since the entry no longer names its reminder.
  // Together with the check above, this shows that both the link and the row are gone.
  QCOMPARE(ScheduleRow(item), QStringLiteral("<none>"));
  // Still 1: the edit changed the entry in place and the cancelled one wrote nothing.
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
}

void TestDebtDlgs::reminderGoesWithTheEntry()
{
  // A lend the book refuses leaves no reminder behind.
  Fixture f;
  const int schedules = Count(QStringLiteral("TBSchedule"));
  ScriptedPrompter prompter;
  // Makes the book refuse writes to TBTransaction. It is set after the fixture is built, so only
  // the dialog's save meets it.
  Trigger(QStringLiteral("TBTransaction"));
  bool stayedOpen = false;
  WhenModal<TDebtLendDlgFM>(
      [&](TDebtLendDlgFM &dlg) {
        dlg.SelAcct->SetKey(Cash);
        TypeAmount(dlg.edAmount, QStringLiteral("300"));
        QTest::mouseClick(dlg.btnSchedule, Qt::LeftButton);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_DebtLend, f.Loan), 2);
  DropTrigger();
  QVERIFY(stayedOpen);
  // Exactly one prompt: the refusal was reported to the user once.
  QCOMPARE(prompter.requests.size(), 1);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QCOMPARE(Count(QStringLiteral("TBSchedule")), schedules);
}

void TestDebtDlgs::badInput_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("loan");  // 1: the fixture's loan
  QTest::addColumn<int>("money");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("interest");  // null: the dialog has none
  QTest::addColumn<QString>("freq");      // null: no reminder panel
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  // A null string, as opposed to text to be typed. badInput tests freq with isNull() to decide
  // whether to open the reminder panel; for lend and borrow rows the interest is not used at all.
  const QString none;
  QTest::newRow("no loan") << 33 << 0 << Cash << "10" << none << none << "请选择一个借贷款账户" << "SelDebtAcct";
  // The loan is in Rmb and the account in Usd. Principal and interest are both acceptable, so the
  // currency is the one thing left to refuse.
  QTest::newRow("money of another currency")
      << 35 << 1 << UsdBank << "10" << "1" << none << "账户的币种不一样，不能保存" << "SelAcct";
  QTest::newRow("lend nothing") << 33 << 1 << Cash << "" << none << none << "请输入借出金额" << "edAmount";
  QTest::newRow("lend zero") << 33 << 1 << Cash << "0" << none << none << "借出金额不能为零和负数" << "edAmount";
  QTest::newRow("borrow negative") << 34 << 1 << Cash << "-5" << none << none << "借入金额不能为零和负数" << "edAmount";
  QTest::newRow("pay negative principal") << 35 << 1 << Cash << "-1" << "0" << none << "归还本金不能为负数" << "edAmount";
  QTest::newRow("pay no interest") << 35 << 1 << Cash << "10" << "" << none << "请输入归还利息" << "edInterest";
  QTest::newRow("pay negative interest") << 35 << 1 << Cash << "10" << "-2" << none << "归还利息不能为负数" << "edInterest";
  QTest::newRow("collect no principal") << 36 << 1 << Cash << "" << "1" << none << "请输入本金" << "edAmount";
  QTest::newRow("instalment negative interest") << 37 << 1 << Cash << "10" << "-1" << none << "利息不能为负数" << "edInterest";
  QTest::newRow("reminder every 0 months") << 34 << 1 << Cash << "10" << none << "0" << "请输入正确的频率" << "edFreq";
}

void TestDebtDlgs::badInput()
{
  QFETCH(int, type);
  QFETCH(int, loan);
  QFETCH(int, money);
  QFETCH(QString, amount);
  QFETCH(QString, interest);
  QFETCH(QString, freq);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  Fixture f;
  const int schedules = Count(QStringLiteral("TBSchedule"));
  ScriptedPrompter prompter;
  bool stayedOpen = false;
  QString focused;
  WhenModal<TDebtDlgFm>(
      [&](TDebtDlgFm &dlg) {
        dlg.activateWindow();
        // Key 0 clears the loan that NewTransaction was given, which produces the "no loan" case.
        dlg.SelDebtAcct->SetKey(loan ? f.Loan : 0);
        dlg.SelAcct->SetKey(money);
        // The casts go by base class: borrow rows rely on their dialog being a TDebtLendDlgFM,
        // collect and instalment rows on theirs being a TDebtPayDlgFm. A dialog matching neither
        // would have nothing typed into it.
        if (auto *d = qobject_cast<TDebtLendDlgFM *>(&dlg)) {
          TypeAmount(d->edAmount, amount);
          if (!freq.isNull()) {
            QTest::mouseClick(d->btnSchedule, Qt::LeftButton);
            TypeAmount(d->edFreq, freq);
          }
        } else if (auto *d = qobject_cast<TDebtPayDlgFm *>(&dlg)) {
          TypeAmount(d->edAmount, amount);
          TypeAmount(d->edInterest, interest);
        }
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
        focused = dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(type, f.Loan), 2);
  // Compares the whole list, so a second message after the first refusal would fail the row as
  // well.
  QCOMPARE(prompter.Texts(), QStringList{message});
  QVERIFY(stayedOpen);
  QCOMPARE(focused, focus);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QCOMPARE(Count(QStringLiteral("TBSchedule")), schedules);
}

void TestDebtDlgs::instalmentProposal()
{
  // The loan owes 10,000.00 at 6 % a year after 2 of its 12 monthly payments of
  // 1,032.80 (12,000 over 12 months): the next falls on 2024-03-10 with 50.00 interest
  // (10,000 x 0.5 %) and 982.80 principal, from the loan's cash account.
  Fixture f;
  TDebtAcct loan;
  QVERIFY(loan.Load(f.Loan));
  // The fixture leaves the payment sum unset. The principal proposed is this sum less the
  // interest: 1,032.80 - 50.00 = 982.80.
  QVERIFY(loan.SetPaySum(M(1032.80)));
  QString proposed;
  WhenModal<TDebtStagePayDLGFM>(
      [&](TDebtStagePayDLGFM &dlg) {
        proposed = QStringList{dlg.edTransDate->date().toString(Qt::ISODate), dlg.edAmount->text(),
                               dlg.edInterest->text(), QString::number(dlg.SelAcct->Key())}
                       .join(u'|');
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_DebtStagePay, f.Loan), 2);
  // The date is taken from the model's NextPayDate, so this checks that dialog and model agree on
  // it, while the two amounts are fixed figures.
  QCOMPARE(proposed, QStringLiteral("%1|982.80|50.00|%2").arg(loan.NextPayDate().toString(Qt::ISODate)).arg(Cash));
}

void TestDebtDlgs::planExecutesInstalment()
{
  // The loan's repayment plan, when due, opens the instalment dialog with the loan's next
  // instalment; entering it counts the loan's payments due down by one.
  Fixture f;
  TDebtAcct loan;
  QVERIFY(loan.Load(f.Loan));
  QVERIFY(loan.SetPaySum(M(1032.80)));
  QVERIFY(loan.UpdatePayPlan());
  const int plan = loan.GetScheduleID();
  QVERIFY(plan > 0);
  ScriptedPrompter prompter;
  QString shown;
  WhenModal<TDebtStagePayDLGFM>(
      [&](TDebtStagePayDLGFM &dlg) {
        // When a plan is carried out, btnSaveNew reads "立即入账"; clicking it enters the instalment
        // and closes the dialog with result 1.
        shown = QStringList{dlg.windowTitle(), dlg.btnSaveNew->text(), QString::number(dlg.SelDebtAcct->Key()),
                            QString::number(dlg.SelAcct->Key()), dlg.edAmount->text(), dlg.edInterest->text()}
                    .join(u'|');
        QTest::mouseClick(dlg.btnSaveNew, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  const int result = TDlg::ExecutePlannedTransaction(plan);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  QCOMPARE(result, 1);
  QCOMPARE(shown, QStringLiteral("执行收支计划-分期还款|立即入账|%1|%2|982.80|50.00").arg(f.Loan).arg(Cash));
  TKvQuery q;
  // Needs no condition on the ID, as the instalment is the only entry in this fixture's book.
  QCOMPARE(q.GetValue(QStringLiteral("select TransType as n from TBTransaction"), QStringLiteral("n")).toInt(),
           int(TTT_DebtStagePay));
  // Loaded again because this object still holds the state from before the dialog saved: 10
  // payments due become 9.
  QVERIFY(loan.Load(f.Loan));
  QCOMPARE(loan.RemainTimes, 9);
}

// Supplies main() with the QApplication that the widgets need. The .moc include must follow, since
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestDebtDlgs)
#include "tst_debtdlgs.moc"
