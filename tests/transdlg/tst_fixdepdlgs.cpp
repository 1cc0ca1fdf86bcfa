// The fixed-deposit dialogs: what a withdrawal proposes, the refusals of the three
// dialogs, a withdrawal that changes the deposit only together with its rows, and a
// renewal that keeps the money in the deposit for another term.

#include "AcctObjBalance.h"
#include "BookServices.h"
#include "Calculator.h"
#include "CashTrans.h"
#include "CashWithDrawDlgFm.h"
#include "DatetimePicker.h"
#include "DepositAcct.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "FixDepMatureDlgFm.h"
#include "KeyDropDown.h"
#include "LZCashDepDlgFm.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;

namespace {
constexpr int Deposit = 4, UsdCash = 11;  // the deposit is the book's next account
const QDate Begin(2023, 6, 15);  // one year before the fixture's today

// A one-year lump-sum deposit of 10,000.00 at 1.5 %, due 10,120.00 on 2024-06-15,
// paid in from the bank account; and a cash account in US dollars.
struct Fixture {
  // The deposit is saved before any other account is added, because the tests address it by the
  // fixed number 4. The lists and balances are rebuilt last, once all rows are written.
  Fixture()
  {
    TFixedDepositAcct d;
    d.Name = QStringLiteral("一年定期");
    d.CurrType = Rmb;
    d.DepositKind = dkLumpSum;
    d.InitSum = M(10000);
    d.Term = 12;
    d.BeginDate = Begin;
    d.SetYearRate(1.5);
    // 1.5 % on 10,000.00 for a year is 150.00; less 20 % of that it is 120.00, which gives
    // 10,120.00 at maturity.
    d.EndAmount = M(10120);
    d.SetRemind(false);
    // qFatal ends the program. A QVERIFY here would only return from the constructor, and the test
    // would go on with half a book.
    if (!d.Save() || d.ID != Deposit)
      qFatal("cannot write the fixture deposit");
    AddAcct(UsdCash, 1, Usd, QStringLiteral("美元现金"));
    // This entry gives the deposit its balance of 10,000.00 and takes the bank account to
    // -10,000.00, the figure renewalKeepsMoney expects to find unchanged.
    TFixedLZDeposit in;
    in.SetFromAcct(Bank);
    in.SetToAcct(Deposit);
    in.SetCurrency(Rmb);
    in.SetAmount(M(10000));
    in.SetTransDate(Begin);
    if (!in.Save())
      qFatal("cannot pay the fixture deposit in");
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  // As a member it is constructed before the constructor's body runs, so the book exists when the
  // first row is written.
  Book book;
};

// Reads the deposit back into a new object, so that a test compares what was stored and not what a
// dialog holds in memory.
std::unique_ptr<TFixedDepositAcct> LoadDeposit()
{
  auto d = std::make_unique<TFixedDepositAcct>();
  d->Load(Deposit);
  return d;
}

}  // namespace

class TestFixDepDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  // The book contexts are freed first, while the settings object still exists.
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  // Qt Test calls this before each data row as well as before each plain test, so the
  // registrations are repeated for every Fixture.
  void init()
  {
    RegisterBookServices();
    RegisterTransDialogs();
  }
  void dialogOfType_data();
  void dialogOfType();
  void withdrawalProposal_data();
  void withdrawalProposal();
  void newWithdrawalShowsProposal();
  void refusals_data();
  void refusals();
  void depositWithoutSource();
  void withdrawalStoresMaturityAmount();
  void failedWithdrawalKeepsDeposit();
  void renewalKeepsMoney();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestFixDepDlgs::dialogOfType_data()
{
  // The class name includes the namespace, because className() returns the qualified name of a
  // Q_OBJECT class.
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("dialogClass");
  QTest::addColumn<QString>("caption");
  QTest::newRow("deposit") << 8 << "TransDlg::TLZCashDepDlgFm" << "存款";
  QTest::newRow("withdrawal") << 9 << "TransDlg::TCashWithDrawDlgFm" << "取款";
  QTest::newRow("maturity") << 10 << "TransDlg::TFixDepMatureDlgFm" << "定期到期|续存";
}

void TestFixDepDlgs::dialogOfType()
{
  QFETCH(int, type);
  QFETCH(QString, dialogClass);
  QFETCH(QString, caption);
  Fixture f;
  // Created directly first, without being shown, to check class and caption; the second half opens
  // the same type through the registry.
  std::unique_ptr<TTransDlgFm> dlg = CreateTransDialog(type);
  QVERIFY(dlg);
  QCOMPARE(QString::fromLatin1(dlg->metaObject()->className()), dialogClass);
  QCOMPARE(dlg->windowTitle(), caption);
  // The shell's commands (the register's buttons, the links) reach it.
  QVERIFY(TransDlgs::Has(type));
  bool shown = false;
  // The handlers are set up before the dialog is opened, since the call that opens it does not
  // return until the dialog is closed. The result 2 below stands for a cancelled dialog; a saved
  // one gives 1.
  WhenModal<TTransDlgFm>([&](TTransDlgFm &d) { shown = d.windowTitle() == caption; }, CancelDialog<TTransDlgFm>);
  QCOMPARE(TransDlgs::NewTransaction(type, Deposit, 0, 0), 2);
  QVERIFY(shown);
}

void TestFixDepDlgs::withdrawalProposal_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<QString>("endAmount");
  QTest::addColumn<QString>("balance");
  QTest::addColumn<int>("currency");
  QTest::addColumn<QDate>("date");
  QTest::addColumn<QString>("interest");
  const QDate b(2023, 6, 15), e(2024, 6, 15);
  QTest::newRow("on the end date: maturity less balance") << b << e << "10120" << "10000" << Rmb << e << "120.00";
  // The 78 days after the end date add nothing: the interest is still 10,120.00 less 10,000.00.
  QTest::newRow("after the end date") << b << e << "10120" << "10000" << Rmb << QDate(2024, 9, 1) << "120.00";
  // The proposal subtracts the balance from the amount at maturity as it stands: 10,120.00 less
  // 6,000.00. That amount is not scaled down here for the part taken out; a withdrawal stores a
  // new one, as withdrawalStoresMaturityAmount shows.
  QTest::newRow("part already taken out") << b << e << "10120" << "6000" << Rmb << e << "4120.00";
  // The difference would be -1,000.00; it is cut off at zero.
  QTest::newRow("maturity below the balance shows 0") << b << e << "9000" << "10000" << Rmb << e << "0.00";
  // 10,000 for 90 days (30/360) at the current-deposit rate 0.35 %, less 20 % tax.
  QTest::newRow("early: taxed current-deposit interest")
      << QDate(2024, 1, 15) << QDate(2025, 1, 15) << "10150" << "10000" << Rmb << QDate(2024, 4, 15) << "7.00";
  // A currency without a rate gives zero interest, not an error.
  QTest::newRow("early, no rate for the currency") << QDate(2024, 1, 15) << QDate(2025, 1, 15) << "10150" << "10000"
                                                   << 99 << QDate(2024, 4, 15) << "0.00";
  QTest::newRow("early, the day it began") << QDate(2024, 1, 15) << QDate(2025, 1, 15) << "10150" << "10000" << Rmb
                                           << QDate(2024, 1, 15) << "0.00";
}

// The deposit is built in memory and never saved, and the balance is passed in separately, so a
// row can combine dates and amounts freely. Principal and amount at maturity must come back
// unchanged, in the early cases too; only the interest is worked out.
void TestFixDepDlgs::withdrawalProposal()
{
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  QFETCH(QString, endAmount);
  QFETCH(QString, balance);
  QFETCH(int, currency);
  QFETCH(QDate, date);
  QFETCH(QString, interest);
  Fixture f;
  TFixedDepositAcct d;
  d.CurrType = currency;
  d.InitSum = M(10000);
  d.BeginDate = begin;
  d.EndDate = end;
  d.EndAmount = Money::Parse(endAmount);
  const TWithdrawalProposal p = ProposeWithdrawal(d, Money::Parse(balance), date);
  QCOMPARE(p.Interest.Format(2), interest);
  QCOMPARE(p.Principal, Money::Parse(balance));
  QCOMPARE(p.EndAmount, Money::Parse(endAmount));
}

// No date is entered, so the proposal rests on the fixture's today, 2024-06-15, the day the
// deposit falls due. The texts are copied out while the dialog is open and compared after it has
// closed.
void TestFixDepDlgs::newWithdrawalShowsProposal()
{
  Fixture f;
  QString principal, interest, sum;
  WhenModal<TCashWithDrawDlgFm>(
      [&](TCashWithDrawDlgFm &dlg) {
        principal = dlg.edAmount->text();
        interest = dlg.EdInterest->text();
        sum = dlg.edSum->text();
      },
      CancelDialog<TTransDlgFm>);
  QCOMPARE(TTransDlgFm::NewTransaction(9, Deposit), 2);
  QCOMPARE(principal, QStringLiteral("10000.00"));
  QCOMPARE(interest, QStringLiteral("120.00"));
  // Principal and interest add up to this too, but the field is the amount at maturity, which
  // withdrawalStoresMaturityAmount tells apart from the sum.
  QCOMPARE(sum, QStringLiteral("10120.00"));
}

// A key of 0 means that no account is chosen. A row has one fault, so that exactly one message is
// expected. The focus column holds object names, whose case must match the dialogs: edAmount, but
// EdInterest and SelCAcct.
void TestFixDepDlgs::refusals_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("deposit");
  QTest::addColumn<int>("other");
  QTest::addColumn<QString>("amount");    // principal of a withdrawal
  QTest::addColumn<QString>("interest");  // empty: as proposed
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  const QString currency = QStringLiteral("账户的币种不一样，不能保存");
  QTest::newRow("deposit: no deposit account") << 8 << 0 << 0 << "100" << "" << "请选择一个定期账户" << "selAcct";
  QTest::newRow("deposit: from US dollars") << 8 << Deposit << UsdCash << "100" << "" << currency << "SelCAcct";
  QTest::newRow("deposit: nothing") << 8 << Deposit << 0 << "0" << "" << "金额不能为零和负数" << "edAmount";
  QTest::newRow("deposit: negative") << 8 << Deposit << Bank << "-5" << "" << "金额不能为零和负数" << "edAmount";
  QTest::newRow("withdrawal: into US dollars") << 9 << Deposit << UsdCash << "100" << "0" << currency << "selCashInAcct";
  // Principal and interest are both zero here; the message refuses only the two together.
  QTest::newRow("withdrawal: nothing taken") << 9 << Deposit << Bank << "0" << "0" << "本金和利息不能同时为零"
                                             << "edAmount";
  QTest::newRow("withdrawal: negative principal") << 9 << Deposit << 0 << "-1" << "0" << "本金不能为负数" << "edAmount";
  QTest::newRow("withdrawal: negative interest") << 9 << Deposit << 0 << "1" << "-1" << "利息不能为负数" << "EdInterest";
  QTest::newRow("maturity: no principal") << 10 << Deposit << Bank << "0" << "" << "到期本金不能为零和负数" << "edAmount";
  QTest::newRow("maturity: into US dollars") << 10 << Deposit << UsdCash << "100" << "" << currency << "selCashInAcct";
}

void TestFixDepDlgs::refusals()
{
  QFETCH(int, type);
  QFETCH(int, deposit);
  QFETCH(int, other);
  QFETCH(QString, amount);
  QFETCH(QString, interest);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  Fixture f;
  const int before = Count(QStringLiteral("TBTransaction"));
  // Taken before the dialog opens, to show afterwards that a refusal left the stored deposit
  // alone.
  const Money endAmount = LoadDeposit()->EndAmount;
  ScriptedPrompter prompter;
  QString focused;
  bool stayedOpen = false;
  WhenModal<TTransDlgFm>(
      [&](TTransDlgFm &dlg) {
        dlg.activateWindow();
        // findChild matches the object name exactly and gives null otherwise, and the result is
        // used unchecked. A widget renamed in a dialog must be renamed here as well.
        auto *depositList = dlg.findChild<TKVDropDownList *>(type == 8 ? QStringLiteral("selAcct")
                                                                       : QStringLiteral("selFixedAcct"));
        auto *otherList = dlg.findChild<TKVDropDownList *>(
            type == 8 ? QStringLiteral("SelCAcct") : QStringLiteral("selCashInAcct"));
        depositList->SetKey(deposit);
        otherList->SetKey(other);
        // Typed after the accounts are set, so that the row's figures are the last ones entered.
        TypeAmount(dlg.findChild<TKVCalcuEdit *>(QStringLiteral("edAmount")), amount);
        // Only the withdrawal rows give an interest. The others leave it empty, which also keeps
        // the deposit dialog from being searched for an interest field.
        if (!interest.isEmpty())
          TypeAmount(dlg.findChild<TKVCalcuEdit *>(type == 9 ? QStringLiteral("EdInterest") : QStringLiteral("edInterest")),
                     interest);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
        focused = dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
      },
      CancelDialog<TTransDlgFm>);
  TTransDlgFm::NewTransaction(type, 0);
  QVERIFY(stayedOpen);
  // Comparing the whole list also shows that checking stopped at the first refusal.
  QCOMPARE(prompter.Texts(), QStringList{message});
  QCOMPARE(focused, focus);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), before);
  QCOMPARE(LoadDeposit()->EndAmount, endAmount);
}

// The source account is optional: with none chosen the 500.00 is saved without a question, and the
// deposit grows from 10,000.00 to 10,500.00.
void TestFixDepDlgs::depositWithoutSource()
{
  Fixture f;
  ScriptedPrompter prompter;
  WhenModal<TLZCashDepDlgFm>(
      [&](TLZCashDepDlgFm &dlg) {
        TypeAmount(dlg.edAmount, QStringLiteral("500"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TTransDlgFm>);
  QCOMPARE(TTransDlgFm::NewTransaction(8, Deposit), 1);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Deposit, true), M(10500));
}

void TestFixDepDlgs::withdrawalStoresMaturityAmount()
{
  Fixture f;
  ScriptedPrompter prompter;
  WhenModal<TCashWithDrawDlgFm>(
      [&](TCashWithDrawDlgFm &dlg) {
        dlg.selCashInAcct->SetKey(Bank);
        TypeAmount(dlg.edAmount, QStringLiteral("4000"));
        TypeAmount(dlg.EdInterest, QStringLiteral("0"));
        // edSum is not 4,000 plus 0. It is what the deposit will pay at maturity after the
        // withdrawal: 60 % of the money stays, and 60 % of 10,120.00 is 6,072.00.
        TypeAmount(dlg.edSum, QStringLiteral("6072"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TTransDlgFm>);
  QCOMPARE(TTransDlgFm::NewTransaction(9, Deposit), 1);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  QCOMPARE(LoadDeposit()->EndAmount, M(6072));
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Deposit, true), M(6000));
}

void TestFixDepDlgs::failedWithdrawalKeepsDeposit()
{
  Fixture f;
  ScriptedPrompter prompter;
  const int before = Count(QStringLiteral("TBTransaction"));
  // Set only after the fixture is complete, because the fixture saves an entry itself. The failure
  // comes at TBStatement while the rows counted are those of TBTransaction, so the check covers a
  // save that fails part of the way.
  Trigger(QStringLiteral("TBStatement"));
  bool stayedOpen = false;
  WhenModal<TCashWithDrawDlgFm>(
      [&](TCashWithDrawDlgFm &dlg) {
        // Far from the stored 10,120.00, so that an amount written in spite of the failure would
        // show.
        TypeAmount(dlg.edSum, QStringLiteral("1"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
      },
      CancelDialog<TTransDlgFm>);
  TTransDlgFm::NewTransaction(9, Deposit);
  // Dropped before the checks, because a failing QVERIFY returns at once and would skip it.
  DropTrigger();
  QVERIFY(stayedOpen);
  QCOMPARE(prompter.requests.size(), 1);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), before);
  // The amount at maturity was not written without the withdrawal.
  QCOMPARE(LoadDeposit()->EndAmount, M(10120));
}

void TestFixDepDlgs::renewalKeepsMoney()
{
  Fixture f;
  ScriptedPrompter prompter;
  WhenModal<TFixDepMatureDlgFm>(
      [&](TFixDepMatureDlgFm &dlg) {
        dlg.selCashInAcct->SetKey(Bank);
        // With this box ticked the bank account chosen above receives nothing.
        dlg.RzCbContinue->setChecked(true);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TTransDlgFm>);
  QCOMPARE(TTransDlgFm::NewTransaction(10, Deposit), 1);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  const std::unique_ptr<TFixedDepositAcct> d = LoadDeposit();
  // The new term begins on the day the old one ended and again lasts twelve months.
  QCOMPARE(d->BeginDate, QDate(2024, 6, 15));
  QCOMPARE(d->EndDate, QDate(2025, 6, 15));
  QVERIFY(!d->Finished);
  // Principal and interest stay in the deposit; the bank account got nothing.
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Deposit, true), M(10120));
  // Still the -10,000.00 left by the fixture's payment into the deposit.
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Bank, true), M(-10000));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestFixDepDlgs>(argc, argv);
}
#include "tst_fixdepdlgs.moc"
