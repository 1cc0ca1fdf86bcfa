// Early repayment of a loan (part or whole, each way of rescheduling) against the loan's
// figures after the save, its refusals, and the rate history's add, change and delete.
#include "BookServices.h"
#include "Calculator.h"
#include "DatetimePicker.h"
#include "DebtPayAheadDlgFm.h"
#include "DebtRateSetDlg.h"
#include "DicTableUT.h"
#include "KeyDropDown.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "RateChangeDlg.h"
#include "SettingUT.h"
#include "sdObject.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace ModelTest;

namespace {
// Arms a script for the next modal dialog of type D. Call it before the blocking call that opens
// the dialog: the zero timer fires once that dialog's own event loop runs. If the active modal
// widget is not a D, the action is skipped silently, so a test must also check something the
// action sets or causes.
template <class D> void WhenModal(std::function<void(D &)> action)
{
  // The action is copied into the timer's lambda because WhenModal returns before it runs.
  // Variables the action itself captures by reference must live until the modal call returns.
  QTimer::singleShot(0, [action] {
    auto *dlg = qobject_cast<D *>(QApplication::activeModalWidget());
    if (!dlg)
      return;
    action(*dlg);
    // A dialog that closed itself is left alone. One still open is rejected, or its modal loop
    // would keep the test waiting.
    if (dlg->isVisible())
      dlg->reject();
  });
}

// Sends real key events, so the edit reacts as it does to a user. Selecting everything first makes
// the keys replace the figure already shown.
void TypeAmount(QLineEdit *edit, const QString &text)
{
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// 10,000.00 borrowed on 2024-01-10 at 6 % a year, 10 monthly equal instalments due.
struct Fixture {
  // The order matters: the account is saved first to get the ID that the borrowing refers to, and
  // the dictionary tables and balances are built last, from the finished data.
  Fixture()
  {
    TDebtAcct acct;
    acct.Name = QStringLiteral("房贷");
    acct.CurrType = Rmb;
    acct.CAcct = Cash;
    acct.BeginDate = QDate(2024, 1, 10);
    acct.SetPayMode(1);
    // The sign carries the direction: negative for money owed, positive for money lent, as in
    // lentMoneyIsCollected.
    acct.SetCorpusSum(M(-10000));
    acct.SetAnnualRate(0.06);
    acct.SetTimesRemain(10, 10);
    // qFatal ends the run. A QVERIFY would only return from the constructor and let the test go on
    // with a half-built loan.
    if (!acct.Save())
      qFatal("cannot save the loan");
    Loan = acct.ID;
    TDebtBorrow borrow;
    borrow.SetTransDate(QDate(2024, 1, 10));
    borrow.LoanAcct = Loan;
    borrow.CashAcct = Cash;
    borrow.SetAmount(M(10000));
    if (!borrow.Save())
      qFatal("cannot borrow");
    TDebtAcct loan;
    loan.Load(Loan);
    loan.RefreshPaySum(true);
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  // Loads the account anew on each call, so the text shows what was saved and not what a dialog or
  // an older object holds.
  QString State() const
  {
    TDebtAcct loan;
    loan.Load(Loan);
    return QStringLiteral("%1/%2/%3").arg(loan.GetRemainSum().Format(2)).arg(loan.RemainTimes).arg(loan.GetPaySum().Format(2));
  }
  // Members are built before the constructor body runs, so the book already exists when the body
  // saves into it.
  Book book;
  int Loan = 0;
};

// The qualified name is needed: a plain Count here would find this function first, and it takes no
// QString.
int Count(const char *table) { return ModelTest::Count(QString::fromLatin1(table)); }
}  // namespace

class TestLoanDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    // The book's services go first, while the settings still exist.
    BookContext::FreeAll();
    m_settings.reset();
  }
  // Qt Test calls this before every test function and every data row, so the services are
  // registered before each Fixture is built.
  void init() { RegisterBookServices(); }
  void payAhead_data();
  void payAhead();
  void payAllUndoesHandEdit();
  void lentMoneyIsCollected();
  void payAheadRefused_data();
  void payAheadRefused();
  void rateHistory();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestLoanDlgs::payAhead_data()
{
  // The index chosen in cbAheadType: 0 lowers the instalment, 1 shortens the term, 2 repays
  // everything.
  QTest::addColumn<int>("way");
  QTest::addColumn<QString>("principal");
  QTest::addColumn<QString>("state");  // remaining principal/payments due/instalment
  // 6,000 over the same 10 payments at 0.5 % a month: 616.6234, shown to the cent.
  QTest::newRow("fewer per payment") << 0 << "4000" << "-6000.00/10/616.62";
  // The instalment of 10,000 (1,027.7057, kept as 1,027.71) repays 6,000 in 5.94,
  // that is 6, payments.
  QTest::newRow("fewer payments") << 1 << "4000" << "-6000.00/6/1027.71";
  QTest::newRow("all at once") << 2 << "" << "0.00/0/0.00";
}

void TestLoanDlgs::payAhead()
{
  QFETCH(int, way);
  QFETCH(QString, principal);
  QFETCH(QString, state);
  Fixture f;
  QCOMPARE(f.State(), QStringLiteral("-10000.00/10/1027.71"));
  ScriptedPrompter prompter;
  WhenModal<TDebtPayAheadDlgFm>([&](TDebtPayAheadDlgFm &dlg) {
    dlg.SelAcct->SetKey(Cash);
    dlg.cbAheadType->setCurrentIndex(way);
    // An empty principal leaves the edit untouched; way 2 fills in the whole debt by itself.
    if (!principal.isEmpty())
      TypeAmount(dlg.edCorpus, principal);
    // The interest must not reduce the debt: 10,000 less 4,000 leaves 6,000 in the expected
    // states, whatever is typed here.
    TypeAmount(dlg.edInterest, QStringLiteral("12.5"));
    // This text must not survive: the saved transaction is expected to carry the fixed description
    // checked below.
    dlg.edDescription->setText(QStringLiteral("随便写的"));
    QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
  });
  const int id = TDebtPayAheadDlgFm::ShowPayAhead(f.Loan);
  // Checked before the id, so that an unexpected refusal shows its own text as the failure
  // message.
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  QVERIFY(id > 0);
  QCOMPARE(f.State(), state);
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select TransType, Description from TBTransaction where ID=?"), {id});
  QCOMPARE(q.FieldByName(QStringLiteral("TransType")).AsInteger(), int(TTT_DebtPay));
  QCOMPARE(q.FieldByName(QStringLiteral("Description")).AsString(), QStringLiteral("按揭账户提前还贷"));
}

void TestLoanDlgs::payAllUndoesHandEdit()
{
  Fixture f;
  QString after;
  WhenModal<TDebtPayAheadDlgFm>([&](TDebtPayAheadDlgFm &dlg) {
    dlg.cbAheadType->setCurrentIndex(2);
    TypeAmount(dlg.edCorpus, QStringLiteral("100"));
    // With way 2 the typed 100 is replaced by the full 10000.00, leaving 0.00 and 0 payments.
    // Nothing is saved, so WhenModal rejects the dialog and ShowPayAhead returns 0.
    after = dlg.edCorpus->text() + u'/' + dlg.edRemainSum->text() + u'/' + dlg.edRemainTimes->text();
  });
  QCOMPARE(TDebtPayAheadDlgFm::ShowPayAhead(f.Loan), 0);
  QCOMPARE(after, QStringLiteral("10000.00/0.00/0"));
}

void TestLoanDlgs::lentMoneyIsCollected()
{
  // Money lent out and settled early is collected (type 36), and the loan keeps its
  // direction: nothing remains to be collected.
  Fixture f;
  TDebtAcct lent;
  lent.Name = QStringLiteral("借给老王");
  lent.CurrType = Rmb;
  lent.CAcct = Cash;
  lent.BeginDate = QDate(2024, 1, 10);
  lent.SetPayMode(2);
  lent.SetCorpusSum(M(3000));
  lent.SetAnnualRate(0.06);
  lent.SetTimesRemain(3, 3);
  QVERIFY(lent.Save());
  TDebtLend lend;
  lend.SetTransDate(QDate(2024, 1, 10));
  lend.LoanAcct = lent.ID;
  lend.CashAcct = Cash;
  lend.SetAmount(M(3000));
  QVERIFY(lend.Save());
  ScriptedPrompter prompter;
  WhenModal<TDebtPayAheadDlgFm>([&](TDebtPayAheadDlgFm &dlg) {
    dlg.SelAcct->SetKey(Cash);
    dlg.cbAheadType->setCurrentIndex(2);
    QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
  });
  const int id = TDebtPayAheadDlgFm::ShowPayAhead(lent.ID);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  QVERIFY(id > 0);
  TKvQuery q;
  QCOMPARE(q.GetValue(QStringLiteral("select TransType as n from TBTransaction where ID=?"), QStringLiteral("n"), {id})
               .toInt(),
           int(TTT_Debtwithdrawal));
  // Loaded again because this object still holds the figures from before the repayment.
  QVERIFY(lent.Load(lent.ID));
  QCOMPARE(lent.GetRemainSum(), Money());
  QCOMPARE(lent.RemainTimes, 0);
}

void TestLoanDlgs::payAheadRefused_data()
{
  QTest::addColumn<int>("acct");
  QTest::addColumn<QString>("principal");
  QTest::addColumn<QString>("message");
  QTest::newRow("no paying account") << 0 << "100" << "请选择一个资金账户";
  QTest::newRow("nothing repaid") << Cash << "0" << "请输入归还本金";
  // One cent above the 10,000.00 owed, the smallest excess.
  QTest::newRow("more than owed") << Cash << "10000.01" << "归还本金不能大于剩余本金";
}

void TestLoanDlgs::payAheadRefused()
{
  QFETCH(int, acct);
  QFETCH(QString, principal);
  QFETCH(QString, message);
  Fixture f;
  // Counted after the fixture has saved its borrowing, so a difference could only come from the
  // dialog.
  const int before = Count("TBTransaction");
  ScriptedPrompter prompter;
  bool stayedOpen = false;
  WhenModal<TDebtPayAheadDlgFm>([&](TDebtPayAheadDlgFm &dlg) {
    dlg.SelAcct->SetKey(acct);
    TypeAmount(dlg.edCorpus, principal);
    QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
    // Read inside the action, because WhenModal rejects the dialog right afterwards.
    stayedOpen = dlg.isVisible();
  });
  QCOMPARE(TDebtPayAheadDlgFm::ShowPayAhead(f.Loan), 0);
  QVERIFY(stayedOpen);
  QCOMPARE(prompter.Texts(), QStringList{message});
  QCOMPARE(Count("TBTransaction"), before);
  QCOMPARE(f.State(), QStringLiteral("-10000.00/10/1027.71"));
}

void TestLoanDlgs::rateHistory()
{
  Fixture f;
  ScriptedPrompter prompter;
  QStringList rows;
  auto listRows = [&rows](TRateChangeDlg &dlg) {
    rows.clear();
    for (int i = 0; i < dlg.tlRateChange->topLevelItemCount(); ++i)
      rows << dlg.tlRateChange->topLevelItem(i)->text(0) + u' ' + dlg.tlRateChange->topLevelItem(i)->text(1);
  };
  WhenModal<TRateChangeDlg>([&](TRateChangeDlg &dlg) {
    listRows(dlg);
    // The only rate cannot go.
    dlg.tlRateChange->setCurrentItem(dlg.tlRateChange->topLevelItem(0));
    // Refused with the first message, which is why the editor's refusal below is looked up at
    // index 1.
    QTest::mouseClick(dlg.btnDelete, Qt::LeftButton);
    // Changed to another date and rate: a second rate.
    WhenModal<TDebtRateSetDlg>([](TDebtRateSetDlg &set) {
      set.edRateDate->setDate(QDate(2024, 7, 1));
      TypeAmount(set.edRate, QStringLiteral("4.9"));
      QTest::mouseClick(set.btnOK, Qt::LeftButton);
    });
    // The click blocks inside the rate editor, so its script has to be armed beforehand.
    QTest::mouseClick(dlg.btnModify, Qt::LeftButton);
    // A rate of -1 % is refused in the editor, which stays open with what was typed.
    WhenModal<TDebtRateSetDlg>([&prompter](TDebtRateSetDlg &set) {
      set.edRateDate->setDate(QDate(2024, 9, 1));
      TypeAmount(set.edRate, QStringLiteral("-1"));
      QTest::mouseClick(set.btnOK, Qt::LeftButton);
      QVERIFY(set.isVisible());
      // value(1) gives an empty string if the message is absent, so the comparison fails instead
      // of reading past the list's end.
      QCOMPARE(prompter.Texts().value(1), QStringLiteral("借贷款的年利率必须在0到1000%之间"));
      QCOMPARE(set.edRateDate->date(), QDate(2024, 9, 1));
      QCOMPARE(set.edRate->Value(), -1.0);
      QCOMPARE(set.focusWidget(), static_cast<QWidget *>(set.edRate));
    });
    QTest::mouseClick(dlg.btnAdd, Qt::LeftButton);
    // Listed after the refused addition, so a stored rate for 2024-09-01 would appear as a third
    // row.
    listRows(dlg);
    QTest::mouseClick(dlg.btnClose, Qt::LeftButton);
  });
  TRateChangeDlg::ShowRateHistory(f.Loan);
  QCOMPARE(prompter.Texts(), QStringList({QStringLiteral("借贷款账户必须设置至少一个利率！"),
                                          QStringLiteral("借贷款的年利率必须在0到1000%之间")}));
  QCOMPARE(rows, QStringList({QStringLiteral("2024-01-10 6.0000"), QStringLiteral("2024-07-01 4.9000")}));
  TDebtAcct loan;
  QVERIFY(loan.Load(f.Loan));
  QCOMPARE(loan.LoadRates(f.Loan).size(), 2);
  // 1 August falls after the change of 1 July, so the 4.9 typed as a percentage applies, returned
  // as the fraction 0.049.
  QCOMPARE(loan.RateAt(QDate(2024, 8, 1)), 0.049);

  // A loan that is no loan is told.
  prompter.requests.clear();
  // No script is armed: the call is expected to give its message and return without opening a
  // dialog.
  TRateChangeDlg::ShowRateHistory(Cash);
  QCOMPARE(prompter.Texts(), QStringList{QStringLiteral("该账户不是借贷款账户！")});
}

QTEST_MAIN(TestLoanDlgs)
#include "tst_loandlgs.moc"
