// A look at the fixed-deposit windows (not a test): a book with a few months of
// household data and three deposits; the wizard's data pages, the register's two pages,
// the deposit-slip list and both rate tables are saved as pictures into a folder.
//
//   fixeddeposit_look <folder>
#include "AcctServices.h"
#include "AcctWizards.h"
#include "Calculator.h"
#include "CashTrans.h"
#include "DepositAcct.h"
#include "DepositTrans.h"
#include "DicTableUT.h"
#include "FixedAcctRegisterFm.h"
#include "FixedDepositPage.h"
#include "AcctGroupPanel.h"
#include "LookShot.h"
#include "ModelFixture.h"
#include "NewFixedDepositAcct.h"
#include "PriceMemory.h"
#include "SavingAccountListFm.h"
#include "SavingRateFm.h"
#include "SettingUT.h"
#include "WizardBar.h"
#include "LookStart.h"

#include <QApplication>
#include <QMenu>
#include <QTableWidget>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

namespace {
// Saves a deposit account and then the transfer from the bank account that opens it, and gives
// back the new account's id for later steps.
int AddDeposit(const QString &name, int kind, double amount, int term, const QDate &begin, double rate)
{
  TFixedDepositAcct d;
  d.Name = name;
  d.CurrType = ModelTest::Rmb;
  d.DepositKind = quint8(kind);
  d.InitSum = ModelTest::M(amount);
  d.Term = term;
  d.BeginDate = begin;
  d.SetYearRate(rate);
  // Worked out from the same kind, amount, term and rate as the fields above, and set before the
  // save so that it is stored with them.
  d.EndAmount = TFixedDepositAcct::CalcEndAmount(kind, true, begin, amount, term, rate);
  // Has to come before the transfer, which needs the account's ID as its target.
  d.Save();
  TFixedLZDeposit in;
  in.SetFromAcct(ModelTest::Bank);
  in.SetToAcct(d.ID);
  in.SetCurrency(ModelTest::Rmb);
  // A dkInstalmentIn deposit gets three instalments in one transfer: 1000 a month opens with 3000.
  // Other kinds, dkEducation among them, open with the plain amount.
  in.SetAmount(ModelTest::M(kind == dkInstalmentIn ? amount * 3 : amount));
  in.SetTransDate(begin);
  in.Description = QStringLiteral("开户存入");
  in.Save();
  return d.ID;
}
}  // namespace

int main(int argc, char **argv)
{
  KvLook::TStart<ModelTest::Book> look(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  RecreateDicTableList();
  BookContext::Ensure<TPriceMemory>().Load();
  for (int month = 1; month <= 5; ++month) {
    TIncExp pay;
    pay.SetTransDate(QDate(2024, month, 5));
    pay.SetAccount(ModelTest::Bank);
    pay.SetCategory(3);
    pay.SetAmount(ModelTest::M(9200));
    pay.Description = QStringLiteral("工资");
    pay.Save();
  }
  // This id is kept because the withdrawal and the register window below both use this deposit.
  const int main = AddDeposit(QStringLiteral("工行一年定期"), dkLumpSum, 20000, 12, QDate(2024, 1, 10), 1.5);
  AddDeposit(QStringLiteral("孩子教育储蓄"), dkEducation, 500, 36, QDate(2024, 2, 1), 2.75);
  AddDeposit(QStringLiteral("零存整取"), dkInstalmentIn, 1000, 12, QDate(2024, 3, 1), 1.35);
  // A partial withdrawal dated after the opening: 5000 of the 20000 principal, with the 12.60
  // interest given separately. It gives the register a second kind of entry to show.
  TCashwithdraw out;
  out.FromAcct = main;
  out.ToAcct = ModelTest::Bank;
  out.CurrencyID = ModelTest::Rmb;
  out.Principal = ModelTest::M(5000);
  out.Interest = ModelTest::M(12.6);
  out.SetTransDate(QDate(2024, 4, 20));
  out.Save();
  // Gives the book an account group before the deposit list's group submenu is pictured.
  ModelTest::Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (7, '家庭理财')"));
  BuildAcctObjBalance();
  InstallAcctWizards();

  bool ok = true;
  {
    TNewFixedDepositAcct wizard;
    wizard.PrepareGuide();
    wizard.show();
    ok &= KvLook::Save(&wizard, folder, QStringLiteral("wizard-sel.png"));
    wizard.WizardCtrl->NextButton()->click();
    wizard.zczq->edtInitSum->setText(QStringLiteral("50000"));
    wizard.zczq->edtTerm->setValue(2);
    wizard.zczq->pgcAcctInfo->setCurrentIndex(1);
    ok &= KvLook::Save(&wizard, folder, QStringLiteral("wizard-zczq.png"));
    // "详细资料": the account details dialog over the wizard.
    QTimer::singleShot(300, [&] {
      if (QWidget *dlg = QApplication::activeModalWidget()) {
        ok &= KvLook::SaveScreen(folder, QStringLiteral("wizard-details.png"));
        dlg->close();
      }
    });
    wizard.zczq->edtAcctName->setText(QStringLiteral("工行两年定期"));
    wizard.zczq->btnAcctDetail->click();
    // Back to the page with the deposit kinds: the choice made there decides which data page the
    // next click opens.
    wizard.WizardCtrl->BackButton()->click();
    wizard.rbLCZQ->setChecked(true);
    wizard.WizardCtrl->NextButton()->click();
    wizard.lczq->edtInitSum->setText(QStringLiteral("1000"));
    wizard.lczq->pgcAcctInfo->setCurrentIndex(1);
    ok &= KvLook::Save(&wizard, folder, QStringLiteral("wizard-lczq.png"));
  }
  {
    TFixedAcctRegisterFm form;
    // Set before RefreshData, so that the register loads the first deposit.
    form.ObjectID = main;
    form.resize(960, 560);
    form.show();
    form.RefreshData();
    ok &= KvLook::Save(&form, folder, QStringLiteral("register-entries.png"));
    form.SetPage(1);
    ok &= KvLook::Save(&form, folder, QStringLiteral("register-overview.png"));
  }
  {
    TSavingAccountListFm list;
    list.resize(960, 480);
    list.show();
    list.RefreshData();
    ok &= KvLook::Save(&list, folder, QStringLiteral("deposit-list.png"));
    // The row menu with its "属于账户组" submenu open.
    list.KVBGAccount->selectRow(0);
    // Any cell of row 0 would do; its centre gives a point inside the row that was just selected.
    const QRect row = list.KVBGAccount->visualRect(list.KVBGAccount->model()->index(0, 4));
    // The signal is emitted directly in place of a right click. This relies on its handler showing
    // the menu without waiting for it to close, since the lines below work on the open menu.
    emit list.KVBGAccount->customContextMenuRequested(row.center());
    KvLook::RunLoop(200);
    // The group submenu is found by position, so it must stay the last action of the menu.
    list.AccountMenu->setActiveAction(list.AccountMenu->actions().last());
    KvLook::RunLoop(400);
    // The whole screen is saved because menus are windows of their own and would not appear in a
    // picture of the list alone.
    ok &= KvLook::SaveScreen(folder, QStringLiteral("deposit-list-menu.png"));
    list.AccountMenu->close();
  }
  {
    TSavingRateFm rates;
    rates.LoadRates();
    // Taken on the page the window opens with; the file name expects the foreign rates there, and
    // page 0 is chosen only afterwards.
    ok &= KvLook::Save(&rates, folder, QStringLiteral("rates-foreign.png"));
    rates.PageControl->setCurrentIndex(0);
    ok &= KvLook::Save(&rates, folder, QStringLiteral("rates-rmb.png"));
  }
  // The windows above have all left their blocks by now, so none is still open when the tables are
  // freed.
  FreeDicTableList();
  return ok ? 0 : 1;
}
