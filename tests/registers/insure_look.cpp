// A look at the insurance windows (not a test): a book with half a year of premiums,
// a benefit and a social pension; the insurance register's transactions and overview
// pages, the premium plan dialog and the insurance wizard's premium and summary pages
// are saved as pictures into the folder given.
//
//   insure_look <folder>
#include "AcctBasicPage.h"
#include "Calculator.h"
#include "DicTableUT.h"
#include "GoodsTrans.h"
#include "InsureAcctPlanDlg.h"
#include "InsureRegisterFm.h"
#include "InvestAccts.h"
#include "KeyDropDown.h"
#include "LookShot.h"
#include "ModelFixture.h"
#include "NewInsureAcct.h"
#include "PremiumPlanPanel.h"
#include "SettingUT.h"
#include "WizardBar.h"
#include "LookStart.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

namespace {
// Saves two policies with their payments and a premium plan, then pictures the register, the plan
// dialog and a new-policy wizard in turn. The ids returned for the policies tie the payments and
// the plan to them, and the plan is stored before the register opens. The wizard is driven page by
// page through its Next button, with each page filled before the click that leaves it. A failed
// picture turns the exit code to 1.
int Policy(const QString &name, int type, bool asSave, int years)
{
  TInsureAcct p;
  p.Name = name;
  p.CurrType = ModelTest::Rmb;
  p.InsureType = type;
  p.AsSave = asSave;
  // Types from 10 up run for life and carry no insured amount: the pension, type 10, gets 0, the
  // life policy, type 1, gets 200,000. The end date is set for both.
  p.IsForLife = type >= 10;
  p.BeginDate = QDate(2023, 12, 1);
  p.EndDate = QDate(2043, 12, 1);
  p.Years = years;
  p.Amount = ModelTest::M(type >= 10 ? 0 : 200000);
  p.Save();
  return p.ID;
}

// The class of the transaction, not the sign of the amount, tells a premium from a benefit. 46
// makes a TInsurePayFee and any other number a TInsureGetFee, which fits the same pointer because
// it derives from the former.
void Pay(int policy, const QDate &date, double amount, int type = 46)
{
  std::unique_ptr<TInsurePayFee> t = type == 46 ? std::make_unique<TInsurePayFee>() : std::make_unique<TInsureGetFee>();
  t->InsureAcct = policy;
  t->CashAcct = ModelTest::Bank;
  t->SetTransDate(date);
  t->SetAmount(ModelTest::M(amount));
  t->Description = type == 46 ? QStringLiteral("月缴保费") : QStringLiteral("生存金");
  t->Save();
}
}  // namespace

int main(int argc, char **argv)
{
  KvLook::TStart<ModelTest::Book> look(argc, argv, {.GridEdit = true});
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  const int life = Policy(QStringLiteral("平安鑫利两全保险"), 1, true, 20);
  const int pension = Policy(QStringLiteral("社保-养老"), 10, true, 0);
  for (int month = 1; month <= 6; ++month) {
    Pay(life, QDate(2024, month, 5), 1250.5);
    Pay(pension, QDate(2024, month, 15), 436.8);
  }
  // Saved after the loop but dated before the June premium, so the order of saving is not the
  // order of dates.
  Pay(life, QDate(2024, 6, 1), 3000, 48);
  RecreateDicTableList();
  BuildAcctObjBalance();
  {
    // Loads the saved policy into an object of its own, as Policy() returns only the id. The plan
    // repeats the 1,250.50 a month paid above.
    TInsureAcct p;
    p.Load(life);
    p.SavePremiumPlan({ppPlanned, pfMonthly, ModelTest::Bank, ModelTest::M(1250.5)});
  }

  TInsureRegisterFm form;
  form.ObjectID = life;
  form.resize(980, 560);
  form.show();
  form.RefreshData();
  KvLook::RunLoop(300);
  bool ok = KvLook::Save(&form, folder, QStringLiteral("insure-register.png"));
  form.SetPage(1);
  KvLook::RunLoop(300);
  ok = KvLook::Save(&form, folder, QStringLiteral("insure-overview.png")) && ok;
  // Has to be set before ShowPlanDlg(), which holds control while the dialog is open; the timer
  // runs in that dialog's event loop and closes it with reject().
  QTimer::singleShot(300, [&] {
    if (auto *dlg = qobject_cast<TInsureAcctPlanDlg *>(QApplication::activeModalWidget())) {
      KvLook::RunLoop(200);
      ok = dlg->grab().save(folder.filePath(QStringLiteral("insure-plan.png"))) && ok;
      dlg->reject();
    }
  });
  form.ShowPlanDlg();

  TNewInsureAcct wizard;
  wizard.PrepareGuide();
  wizard.show();
  // The class is chosen before the first Next, ahead of the pages that are filled further down.
  wizard.rbLife->setChecked(true);
  KvLook::RunLoop(200);
  ok = KvLook::Save(&wizard, folder, QStringLiteral("insure-wizard-class.png")) && ok;
  wizard.WizardCtrl->NextButton()->click();
  wizard.BasicPage->edtAcctName->setText(QStringLiteral("少儿教育金"));
  wizard.WizardCtrl->NextButton()->click();
  wizard.edtInsureType0->SetKey(3);
  wizard.edtAmount0->SetValue(100000);
  wizard.edtYears0->setValue(15);
  // Leaves a page that is filled but not pictured; its figures are entered on the way to the plan
  // and the summary.
  wizard.WizardCtrl->NextButton()->click();
  wizard.edtOpenBala0->SetValue(6000);
  wizard.WizardCtrl->NextButton()->click();
  wizard.PlanPanel->edtPlanAmount->SetValue(6000);
  wizard.PlanPanel->edtPlanAcct->SetKey(ModelTest::Bank);
  wizard.PlanPanel->SetKind(ppPlanned);
  KvLook::RunLoop(200);
  ok = KvLook::Save(&wizard, folder, QStringLiteral("insure-wizard-plan.png")) && ok;
  wizard.WizardCtrl->NextButton()->click();
  KvLook::RunLoop(200);
  ok = KvLook::Save(&wizard, folder, QStringLiteral("insure-wizard-summary.png")) && ok;
  // The second argument is the time handed to RunLoop(); text that is not a number counts as 0.
  if (argc > 2)  // keep the wizard up for a look at the whole screen
    KvLook::RunLoop(QString::fromLocal8Bit(argv[2]).toInt());
  return ok ? 0 : 1;
}
