#include "CashAdjustDlgFm.h"
#include "CashTrans.h"
#include "Calculator.h"
#include "DatetimePicker.h"
#include "DebtAdjustDlgFm.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "ReconcileDlgFm.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"
#include "sdObject.h"

#include <QLabel>
#include <QRadioButton>
#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;

namespace {
constexpr int Loan = 10;  // a loan in dollars

// The cash account holds 100.00 from an income on 2024-06-10.
struct Fixture {
  Fixture()
  {
    AddAcct(Loan, 6, Usd, QStringLiteral("借给朋友"));
    TIncExp income;
    income.SetTransDate(QDate(2024, 6, 10));
    income.SetAccount(Cash);
    income.SetCategory(3);
    income.SetAmount(Money::FromDouble(100));
    if (!income.Save())
      qFatal("cannot write the fixture income");
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  Book book;
};


Money CashBalance() { return AcctObjBalance()->GetAcctBalance(Cash, true); }
}  // namespace

class TestAdjustDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  void init() { RegisterTransDialogs(); }
  void entries_data();
  void entries();
  void reconcileFollowsDate();
  void editStoredAdjustment();
  void badDebtOffersLoansOnly();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestAdjustDlgs::entries_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("acct");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<bool>("second");      // the second radio button ("减少", "差额记为收支")
  QTest::addColumn<QString>("message");  // empty: saved
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("balance");  // of the cash account afterwards
  QTest::addColumn<QString>("statement");
  const int adjust = TTT_CashAdjust, reconcile = TTT_Reconcile;
  QTest::newRow("increase") << adjust << Cash << "25" << false << "" << "" << "125.00" << "1,0,1,25.00";
  QTest::newRow("decrease stored negative") << adjust << Cash << "30" << true << "" << "" << "70.00" << "1,0,1,-30.00";
  QTest::newRow("adjustment of 0") << adjust << Cash << "0" << false << "金额不能为零和负数" << "edAmount" << "100.00" << "";
  QTest::newRow("negative adjustment") << adjust << Cash << "-5" << false << "金额不能为零和负数" << "edAmount" << "100.00"
                                       << "";
  QTest::newRow("no amount") << adjust << Cash << "" << false << "请输入金额" << "edAmount" << "100.00" << "";
  QTest::newRow("no account") << adjust << 0 << "5" << false << "请输入调整账户" << "selAcct" << "100.00" << "";
  QTest::newRow("reconcile up") << reconcile << Cash << "150" << false << "" << "" << "150.00" << "1,0,1,50.00";
  QTest::newRow("reconcile as expense")
      << reconcile << Cash << "80" << true << "" << "" << "80.00" << "1,7,1,-20.00 | -1,7,1,20.00";
  QTest::newRow("reconcile to the book balance")
      << reconcile << Cash << "100" << false << "账面余额与真实余额相同，不能添加对账记录!" << "edNewBalance" << "100.00" << "";
  QTest::newRow("reconcile without balance")
      << reconcile << Cash << "" << false << "请输入真实余额" << "edNewBalance" << "100.00" << "";
}

void TestAdjustDlgs::entries()
{
  QFETCH(int, type);
  QFETCH(int, acct);
  QFETCH(QString, amount);
  QFETCH(bool, second);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  QFETCH(QString, balance);
  QFETCH(QString, statement);
  Fixture f;
  const int transactions = Count(QStringLiteral("TBTransaction"));
  ScriptedPrompter prompter;
  bool stayedOpen = false;
  QString focused;
  WhenModal<TBalaAdjustDlgFm>(
      [&](TBalaAdjustDlgFm &dlg) {
        dlg.activateWindow();
        dlg.selAcct->SetKey(acct);
        dlg.FollowAccount();
        dlg.edAmount->clear();
        if (!amount.isEmpty())
          TypeAmount(dlg.edAmount, amount);
        (second ? dlg.RdSecond : dlg.RdFirst)->setChecked(true);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
        focused = dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
      },
      [](TBalaAdjustDlgFm &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  const int result = TransDlgs::NewTransaction(type, Cash, 0, 0);
  QCOMPARE(prompter.Texts().join(u'|'), message);
  QCOMPARE(CashBalance().Format(2), balance);
  if (message.isEmpty()) {
    QCOMPARE(result, 1);
    TKvQuery q;
    const int id = q.GetValue(QStringLiteral("select max(ID) as v from TBTransaction"), QStringLiteral("v")).toInt();
    QCOMPARE(Rows(id), statement);
    // The balance cache agrees with the rows.
    QCOMPARE(q.GetValue(QStringLiteral("select sum(Amount) as v from TBStatement where AcctID=?"), QStringLiteral("v"),
                        {Cash})
                 .toLongLong(),
             CashBalance().Raw());
  } else {
    QCOMPARE(result, 2);
    QVERIFY(stayedOpen);
    QCOMPARE(focused, focus);
    QCOMPARE(Count(QStringLiteral("TBTransaction")), transactions);
  }
}

void TestAdjustDlgs::reconcileFollowsDate()
{
  Fixture f;
  QStringList shown;
  WhenModal<TReconcileDlgFm>(
      [&](TReconcileDlgFm &dlg) {
        QVERIFY(!dlg.selCurr->isEnabled());  // the account's currency
        shown << dlg.LbOrigin->text();
        dlg.edTransDate->setDate(QDate(2024, 6, 9));
        shown << dlg.LbOrigin->text();
        TypeAmount(dlg.edAmount, QStringLiteral("40"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      [](TReconcileDlgFm &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  QCOMPARE(TransDlgs::NewTransaction(TTT_Reconcile, Cash, 0, 0), 1);
  QCOMPARE(shown, (QStringList{QStringLiteral("100.00"), QStringLiteral("0.00")}));
  // Before the income the book held nothing: the adjustment is the whole 40.
  QCOMPARE(CashBalance().Format(2), QStringLiteral("140.00"));
}

void TestAdjustDlgs::editStoredAdjustment()
{
  Fixture f;
  TCashAdjust stored;
  stored.SetTransDate(Today());
  stored.SetAccount(Cash);
  stored.TransObjectID = Rmb;
  stored.SetAmount(Money::FromDouble(25));
  QVERIFY(stored.Save());
  QString shown;
  bool increase = false;
  WhenModal<TCashAdjustDlgFm>(
      [&](TCashAdjustDlgFm &dlg) {
        shown = dlg.edAmount->text();
        increase = dlg.RdAdd->isChecked();
        TypeAmount(dlg.edAmount, QStringLiteral("40"));
        dlg.RdDec->setChecked(true);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      [](TCashAdjustDlgFm &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  QCOMPARE(TTransDlgFm::EditTransaction(stored.ID), 1);
  QCOMPARE(shown, QStringLiteral("25.00"));
  QVERIFY(increase);
  QCOMPARE(Rows(stored.ID), QStringLiteral("1,0,1,-40.00"));
  QCOMPARE(CashBalance().Format(2), QStringLiteral("60.00"));
}

void TestAdjustDlgs::badDebtOffersLoansOnly()
{
  Fixture f;
  AddHolding(Loan, Usd, 1000, 0, TTT_DebtLend);  // 1,000 lent
  BuildAcctObjBalance();
  QList<int> offered;
  int currency = 0;
  bool currencyFree = true;
  WhenModal<TDebtAdjustDlgFm>(
      [&](TDebtAdjustDlgFm &dlg) {
        for (int i = 0; i < dlg.selAcct->Items().Count(); ++i)
          if (dlg.selAcct->Items().KeyAt(i) != 0)  // the none entry
            offered << dlg.selAcct->Items().KeyAt(i);
        dlg.selAcct->SetKey(Loan);
        dlg.FollowAccount();
        currency = dlg.selCurr->Key();
        currencyFree = dlg.selCurr->isEnabled();
        TypeAmount(dlg.edAmount, QStringLiteral("200"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      [](TDebtAdjustDlgFm &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  QCOMPARE(TransDlgs::NewTransaction(TTT_DebtAdjust, Cash, 0, 0), 1);
  QCOMPARE(offered, QList<int>{Loan});
  QCOMPARE(currency, Usd);
  QVERIFY(!currencyFree);
  TKvQuery q;
  const int id = q.GetValue(QStringLiteral("select max(ID) as v from TBTransaction"), QStringLiteral("v")).toInt();
  // Lent money that cannot be collected lowers the loan.
  QCOMPARE(Rows(id), QStringLiteral("10,0,2,-200.00"));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestAdjustDlgs>(argc, argv);
}
#include "tst_adjustdlgs.moc"
