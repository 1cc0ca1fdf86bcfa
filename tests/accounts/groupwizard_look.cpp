// A look at the account-group wizards (not a test): a book with a few months of household
// data; the one-card wizard's card page, a filled fixed-deposit sub-account page and the
// summary are saved as pictures into a folder; then a currency added through the card's
// currency list, with the base sub-account following it (pictures of the whole screen).
//
//   groupwizard_look <folder>
#include "AcctGroupGuide.h"
#include "AcctWizards.h"
#include "Calculator.h"
#include "CashTrans.h"
#include "DatetimePicker.h"
#include "DepositAcct.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "GroupCardPage.h"
#include "GroupDepositPage.h"
#include "GroupSubPage.h"
#include "KeyDropDown.h"
#include "LookShot.h"
#include "ModelFixture.h"
#include "NewOneCardAcct.h"
#include "PriceMemory.h"
#include "SettingUT.h"
#include "TransObject.h"
#include "WizardBar.h"
#include "LookStart.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

int main(int argc, char **argv)
{
  KvLook::TStart<ModelTest::Book> look(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  KvTest::Exec(QStringLiteral("insert into TBPerson (Name, Type, Icon) values ('中国工商银行', 2, 1), ('招商银行', 2, 5)"));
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
    TIncExp rent;
    rent.SetTransDate(QDate(2024, month, 12));
    rent.SetAccount(ModelTest::Cash);
    rent.SetCategory(101);
    rent.SetAmount(ModelTest::M(-1860.5));
    rent.Description = QStringLiteral("房租水电");
    rent.Save();
  }
  BuildAcctObjBalance();
  InstallAcctWizards();

  bool ok = true;
  TNewOneCardAcct wizard;
  wizard.PrepareGuide();
  wizard.show();
  TKVDropDownList *bank = wizard.CardPage->edtBank;
  for (int i = 0; i < bank->Items().Count(); ++i)
    if (bank->Items().KeyAt(i) > 0) {
      bank->SetKey(bank->Items().KeyAt(i));
      bank->OnCloseUp();
      break;
    }
  ok &= KvLook::Save(&wizard, folder, QStringLiteral("card-page.png"));
  wizard.WizardCtrl->NextButton()->click();
  wizard.SubPages[0]->edtOpenBala->SetValue(12580.5);
  wizard.SubPages[0]->edtCapital->SetKey(ModelTest::Cash);
  wizard.WizardCtrl->NextButton()->click();
  wizard.SubPages[1]->edtName->setText(QStringLiteral("美元活期"));
  wizard.SubPages[1]->edtCurrType->SetKey(ModelTest::Usd);
  wizard.SubPages[1]->CurrencyChanged();
  wizard.SubPages[1]->edtOpenBala->SetValue(800);
  wizard.WizardCtrl->NextButton()->click();
  wizard.WizardCtrl->NextButton()->click();
  auto *deposit = qobject_cast<TGroupDepositPage *>(wizard.SubPages[3]);
  deposit->edtName->setText(QStringLiteral("零存整取一年"));
  deposit->edtType->SetKey(dkInstalmentIn);
  deposit->edtType->OnCloseUp();
  deposit->edtOpenBala->SetValue(300);
  deposit->LCZQ.edtInitSum->SetValue(1000);
  deposit->LCZQ.edtTerm->setValue(12);
  deposit->LCZQ.ckbIsRemind->setChecked(true);
  ok &= KvLook::Save(&wizard, folder, QStringLiteral("deposit-basic.png"));
  deposit->pgcDeposit->setCurrentIndex(2);
  ok &= KvLook::Save(&wizard, folder, QStringLiteral("deposit-instalment.png"));
  wizard.WizardCtrl->NextButton()->click();
  wizard.WizardCtrl->NextButton()->click();
  ok &= KvLook::Save(&wizard, folder, QStringLiteral("summary.png"));
  wizard.hide();

  // A currency added through the card's list (the entry dialog answered here).
  SetAddDictionaryItemHook([](const QString &, int, TKeyListModel &dropDown) {
    TCurrencyObj baht;
    baht.ChineseName = QStringLiteral("泰铢");
    baht.EnglishAbbr = QStringLiteral("THB");
    if (!baht.Save())
      return 0;
    RecreateDicTableList();  // the fixture book has no dictionary service
    LoadCurrencyDropDown(dropDown);
    return baht.ID;
  });
  TNewOneCardAcct added;
  added.PrepareGuide();
  added.move(120, 60);
  added.show();
  added.activateWindow();
  added.CardPage->edtName->setText(QStringLiteral("泰国旅行卡"));
  added.SubPages[1]->edtCurrType->SetKey(ModelTest::Usd);
  QTimer::singleShot(300, [] {
    if (TDropFM *drop = TDropFM::Active())
      drop->AddNewButton()->click();
  });
  added.CardPage->edtCurrType->DropDown();
  ok &= KvLook::SaveScreen(folder, QStringLiteral("added-currency-card.png"));
  added.WizardCtrl->NextButton()->click();
  ok &= KvLook::SaveScreen(folder, QStringLiteral("added-currency-base.png"));
  added.WizardCtrl->NextButton()->click();
  ok &= KvLook::SaveScreen(folder, QStringLiteral("added-currency-current1.png"));
  SetAddDictionaryItemHook({});
  if (argc > 2)  // keep the window up for a look at the whole screen
    KvLook::RunLoop(QString::fromLocal8Bit(argv[2]).toInt());
  FreeDicTableList();
  return ok ? 0 : 1;
}
