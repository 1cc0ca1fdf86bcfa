// Pictures of the account list (by kind and by group), a credit-card wizard page and the
// group editor on a book with a few months of household data (not a test):
// acctlist_look <folder> writes acctlist-kind.png, acctlist-group.png, card-limit.png and
// group-editor.png there.

#include "AccountManagerFm.h"
#include "AcctWizards.h"
#include "Calculator.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "EditAccountGroupFm.h"
#include "ModelFixture.h"
#include "NewCreditCardAcct.h"
#include "SettingUT.h"
#include "WizardBar.h"
#include "LookStart.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace {
// The sign of amount only chooses the category, 3 for positive and 4 otherwise; the amount itself
// is saved without it. So -356.40 becomes 356.40 in category 4.
void Spend(int acct, const QDate &date, double amount)
{
  TIncExp t;
  t.SetTransDate(date);
  t.SetAccount(acct);
  t.SetCategory(amount > 0 ? 3 : 4);
  t.SetAmount(ModelTest::M(qAbs(amount)));
  t.Save();
}
}

int main(int argc, char **argv)
{
  // Declared first, so it is destroyed last, after the windows below.
  KvLook::TStart<ModelTest::Book> look(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  RecreateDicTableList();
  InstallAcctWizards();
  using ModelTest::Exec;
  // The id 4 is repeated in the credit-card row, the group relations and the Spend calls; change
  // them together.
  ModelTest::AddAcct(4, 3, 1, QStringLiteral("招商银行信用卡"));
  Exec(QStringLiteral("insert into TBCreditCardAcct (AcctID, Limited) values (4, 200000000)"));
  ModelTest::AddAcct(5, 2, 1, QStringLiteral("工资卡"));
  // No ids are given here, yet the relations below, ShowGroup(2) and Prepare(1) count on these two
  // groups getting 1 and 2 in this order.
  Exec(QStringLiteral("insert into TBAcctGroup (Name) values ('家庭储蓄'), ('日常开销')"));
  Exec(QStringLiteral("insert into TBAcctRelation (AcctID, GroupID) values (5, 1), (2, 1), (1, 2), (4, 2)"));
  BuildAcctObjBalance();
  // Four rounds of five entries. Net, they bring account 5 to 51400.00 and account 1 to 6574.40 of
  // movement, while account 4 spends 17284.72.
  for (int month = 3; month <= 6; ++month) {
    Spend(5, QDate(2024, month, 5), 12850.00);
    Spend(1, QDate(2024, month, 8), 2000.00);
    Spend(1, QDate(2024, month, 12), -356.40);
    Spend(4, QDate(2024, month, 15), -4321.18);
    Spend(2, QDate(2024, month, 20), 75.32);
  }
  {
    // Each window has its own block, so it is gone before the next one opens and before the
    // dictionary tables are freed.
    TAccountManagerFm list;
    list.resize(1000, 560);
    list.RefreshData();
    list.show();
    // Runs the event loop so that the window is laid out and painted before it is grabbed.
    QTest::qWait(300);
    list.grab().save(folder + QStringLiteral("/acctlist-kind.png"));
    list.ShowGroup(2);
    QTest::qWait(300);
    list.grab().save(folder + QStringLiteral("/acctlist-group.png"));
  }
  {
    TNewCreditCardAcct wizard;
    wizard.PrepareGuide();
    wizard.show();
    // Goes straight to the page instead of clicking Next, so nothing has to be filled in on the
    // pages before it.
    wizard.WizardCtrl->SetPageIndex(2);
    wizard.edtLimitation->setText(QStringLiteral("20000"));
    wizard.edtLimitation->SetValue(20000);
    wizard.ckbLimitRemind->setChecked(true);
    // The reminder is set below the 20000 limit entered above.
    wizard.edtLimitRemind->SetValue(18000);
    QTest::qWait(300);
    wizard.grab().save(folder + QStringLiteral("/card-limit.png"));
  }
  {
    TEditAccountGroupFm editor;
    editor.Prepare(1);
    editor.show();
    QTest::qWait(300);
    editor.grab().save(folder + QStringLiteral("/group-editor.png"));
  }
  FreeDicTableList();
  return 0;
}
