// A look at the major-asset windows (not a test): a book with a few months of household
// data, a house bought with a mortgage and revalued, and a car; the asset register's
// two pages, the investment dialog and the asset wizard's pages are saved as pictures
// into the folder given.
//
//   asset_look <folder>
#include "AssetDlgBase.h"
#include "AssetRegisterFm.h"
#include "Calculator.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "GoodsTrans.h"
#include "InvestAccts.h"
#include "KeyDropDown.h"
#include "LookShot.h"
#include "ModelFixture.h"
#include "NewAssetAcct.h"
#include "RegisterFixture.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"
#include "WizardBar.h"
#include "LookStart.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {
// Fills the book first and opens windows afterwards: the accounts, the mortgage debt, the house
// and its entries are saved, then the lookup lists and balances are rebuilt, and only then are the
// register and the wizard shown. The entries and the register find the house through house.ID, so
// the house is saved before them. Picture results are folded into ok, which decides the exit code.
constexpr int Mortgage = 30;

// Completes a transaction whose own fields are already set: Save() comes last so that the date and
// text are stored along with them.
void Entry(TStdTransaction &t, const QDate &date, const QString &text)
{
  t.SetTransDate(date);
  t.Description = text;
  t.Save();
}
}  // namespace

int main(int argc, char **argv)
{
  using namespace ModelTest;
  KvLook::TStart<Book> look(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  AddAcct(Mortgage, 6, Rmb, QStringLiteral("住房按揭"));
  for (int month = 1; month <= 5; ++month) {
    RegisterTest::AddIncExp(Bank, QDate(2024, month, 5), 12500);
    RegisterTest::AddIncExp(Cash, QDate(2024, month, 12), -1830.4);
    RegisterTest::AddIncExp(Bank, QDate(2024, month, 20), -4266);
  }
  // The debt is entered as a positive amount with direction -1, not as a negative amount.
  TCashAdjust loan;
  loan.SetAccount(Mortgage);
  loan.SetDirection(-1);
  loan.SetAmount(M(680000));
  loan.TransObjectID = Rmb;
  Entry(loan, QDate(2024, 1, 8), QStringLiteral("新开户[住房按揭]"));
  TAssetAcct house;
  house.Name = QStringLiteral("城东住房");
  house.CurrType = Rmb;
  house.AssetName = QStringLiteral("三居室");
  house.AssetValue = M(1200000);
  house.DebtAcctID = Mortgage;
  house.Save();
  TAssetInvest down;
  down.AssetAcct = house.ID;
  down.CashAcct = Bank;
  // The 520,000 from the bank and the 680,000 mortgage together make the value of 1,200,000.
  down.SetMoney(M(520000));
  down.SetValue(M(1200000));
  Entry(down, QDate(2024, 1, 8), QStringLiteral("首付及贷款购房"));
  TAssetInvest decoration;
  decoration.AssetAcct = house.ID;
  decoration.CashAcct = Bank;
  // Money and value are separate figures: 86,000 is paid, but the value entered is 60,000.
  decoration.SetMoney(M(86000));
  decoration.SetValue(M(60000));
  Entry(decoration, QDate(2024, 3, 2), QStringLiteral("装修"));
  TAssetIncrement rise;
  rise.SetAccount(house.ID);
  rise.SetAmount(M(45000));
  Entry(rise, QDate(2024, 5, 31), QStringLiteral("市价评估"));
  TAssetEncash rent;
  rent.AssetAcct = house.ID;
  rent.CashAcct = Cash;
  rent.SetMoney(M(3200.5));
  rent.SetValue(M(0));
  Entry(rent, QDate(2024, 6, 1), QStringLiteral("车位转让"));
  TAssetDevaluate wear;
  wear.SetAccount(house.ID);
  wear.SetAmount(M(1250));
  Entry(wear, QDate(2024, 6, 10), QStringLiteral("折旧"));
  // Lists and balances are rebuilt after the last entry, so that the windows opened below find all
  // of them.
  RecreateDicTableList();
  BuildAcctObjBalance();
  TransDlg::RegisterTransDialogs();

  TAssetRegisterFm form;
  form.ObjectID = house.ID;
  form.resize(1000, 560);
  form.show();
  form.RefreshData();
  KvLook::RunLoop(300);
  bool ok = KvLook::Save(&form, folder, QStringLiteral("asset-register.png"));
  form.SetPage(1);
  KvLook::RunLoop(300);
  // Save() stands to the left of && so that this picture is still taken when an earlier one
  // failed.
  ok = KvLook::Save(&form, folder, QStringLiteral("asset-overview.png")) && ok;
  // Set before NewTransactionOfType(), which does not return while the modal dialog is up: the
  // timer fires in the dialog's event loop, fills and pictures it, and reject() lets the call
  // return.
  QTimer::singleShot(300, [&] {
    if (auto *dlg = qobject_cast<TransDlg::TAssetDlgBase *>(QApplication::activeModalWidget())) {
      dlg->SelCAcct->SetKey(Bank);
      dlg->edAmount->SetValue(12000);
      dlg->edValue->SetValue(15000);
      dlg->edDescription->setText(QStringLiteral("阳台改造"));
      KvLook::RunLoop(200);
      ok = dlg->grab().save(folder.filePath(QStringLiteral("asset-invest.png"))) && ok;
      dlg->reject();
    }
  });
  form.NewTransactionOfType(TTT_AssetInvest);

  TNewAssetAcct wizard;
  wizard.PrepareGuide();
  wizard.edtAcctName0->setText(QStringLiteral("家用轿车"));
  wizard.edtAssetName0->setText(QStringLiteral("两厢轿车"));
  wizard.edtAssetValue0->SetValue(158000);
  wizard.show();
  // Each page is pictured before Next is clicked, so page 0 becomes asset-wizard-0.png; the click
  // on the last page comes after its picture.
  for (int page = 0; page < wizard.Notebook1->count(); ++page) {
    KvLook::RunLoop(200);
    ok = KvLook::Save(&wizard, folder, QStringLiteral("asset-wizard-%1.png").arg(page)) && ok;
    wizard.WizardCtrl->NextButton()->click();
  }
  return ok ? 0 : 1;
}
