// A look at the loan wizard (not a test): a book with a few months of household data;
// the wizard's pages filled with a mortgage, its repayment page, the payments made and
// the summary are saved as pictures into a folder.
//
//   debtwizard_look <folder>
#include "AcctWizards.h"
#include "Calculator.h"
#include "CashTrans.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "KeyDropDown.h"
#include "LookShot.h"
#include "ModelFixture.h"
#include "NewDebtAcct.h"
#include "PriceMemory.h"
#include "SettingUT.h"
#include "WizardBar.h"
#include "LookStart.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

int main(int argc, char **argv)
{
  KvLook::TStart<ModelTest::Book> look(argc, argv);
  // Without an argument the pictures go to the current folder.
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  RecreateDicTableList();
  BookContext::Ensure<TPriceMemory>().Load();
  // Five months of 9200 in and 1350.50 out: 46000 of wages on the bank account and 6752.50 of food
  // from cash. Each entry is a new object, so nothing carries over from one save to the next.
  for (int month = 1; month <= 5; ++month) {
    TIncExp pay;
    pay.SetTransDate(QDate(2024, month, 5));
    pay.SetAccount(ModelTest::Bank);
    pay.SetCategory(3);
    pay.SetAmount(ModelTest::M(9200));
    pay.Description = QStringLiteral("工资");
    pay.Save();
    TIncExp food;
    food.SetTransDate(QDate(2024, month, 12));
    food.SetAccount(ModelTest::Cash);
    food.SetCategory(101);
    food.SetAmount(ModelTest::M(1350.5));
    food.Description = QStringLiteral("伙食");
    food.Save();
  }
  BuildAcctObjBalance();
  InstallAcctWizards();

  // &= does not short-circuit, so the remaining pictures are still taken after one fails; any
  // failure makes the exit code 1.
  bool ok = true;
  TNewDebtAcct wizard;
  wizard.PrepareGuide(0);
  wizard.show();
  wizard.edtAcctName0->setText(QStringLiteral("住房按揭"));
  wizard.edtDescription0->setText(QStringLiteral("建行二十年按揭"));
  ok &= KvLook::Save(&wizard, folder, QStringLiteral("debt-basic.png"));
  // Pages are reached by clicking Next, as a user would, so each page's fields must be filled
  // before the click that leaves it. The file names follow this page order, and a page added to
  // the wizard would shift the pictures after it.
  wizard.WizardCtrl->NextButton()->click();
  wizard.edtCorpusSum0->setText(QStringLiteral("350000"));
  wizard.edtPeriod0->setValue(20);
  wizard.edtAnnualRate0->setText(QStringLiteral("4.9"));
  wizard.cbPayMode0->setCurrentIndex(TNewDebtAcct::ModeEqualInstalment);
  // The loan begins on a 31st, a day that many of the following months do not have.
  wizard.edtBeginDate0->setDate(QDate(2023, 1, 31));
  ok &= KvLook::Save(&wizard, folder, QStringLiteral("debt-loan.png"));
  wizard.WizardCtrl->NextButton()->click();
  wizard.edtPlanAcct0->SetKey(ModelTest::Bank);
  ok &= KvLook::Save(&wizard, folder, QStringLiteral("debt-repayment.png"));
  wizard.WizardCtrl->NextButton()->click();
  // Counted monthly from February 2023, the sixteenth payment falls in May 2024, the last month
  // with entries in the book.
  wizard.edtPaidTimes0->setValue(16);
  ok &= KvLook::Save(&wizard, folder, QStringLiteral("debt-paid.png"));
  wizard.WizardCtrl->NextButton()->click();
  ok &= KvLook::Save(&wizard, folder, QStringLiteral("debt-summary.png"));
  // The summary is not the last picture: one more click leads to the page saved as debt-asset.png.
  wizard.WizardCtrl->NextButton()->click();
  ok &= KvLook::Save(&wizard, folder, QStringLiteral("debt-asset.png"));
  FreeDicTableList();
  return ok ? 0 : 1;
}
