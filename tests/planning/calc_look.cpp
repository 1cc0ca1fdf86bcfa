// Pictures of the calculators, the loan schedule and the planning pages window on a
// book with a few months of household data (not a test): calc_look <folder> writes
// loan.png, schedule.png, saving.png, tax.png, secuprice.png, handbook.png and
// adviser.png there and keeps each window up for a moment so that a screen shot can be
// taken too.
#include "CashTrans.h"
#include "DicTableUT.h"
#include "LoanCalcFm.h"
#include "LoanScheduleFm.h"
#include "LookMeals.h"
#include "LookStart.h"
#include "ModelFixture.h"
#include "NavigateFm.h"
#include "PlanningForms.h"
#include "SavingCalcFm.h"
#include "SecuPriceCalcFm.h"
#include "TaxCalcFm.h"
#include "TransObject.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace ModelTest;

namespace {
constexpr int Food = 201, Stock = 30;

// Builds the book the windows read and returns the saved share's ID, which main passes on to the
// price calculator together with the Stock account.
int Fill()
{
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                      "values (?, 0, '餐饮', 2, 0, 0, '', 0)"),
       {Food});
  AddAcct(Stock, 8, Rmb, QStringLiteral("股票账户"));
  // The category above goes in by plain SQL, so the dictionary tables are recreated only once it
  // and the stock account are in the book.
  RecreateDicTableList();
  BuildAcctObjBalance();
  // Saves 40 cash meals, from -35.5 on 2024-02-15 to -152.5 on 2024-06-11, 3760 spent in all.
  AddLookMeals(Food);
  TSecuritiesObj share;
  share.SecuCode = QStringLiteral("600036");
  share.SecuName = QStringLiteral("招商银行");
  share.SecuType = 1;
  share.Save();
  return share.ID;
}

}  // namespace

int main(int argc, char **argv)
{
  KvLook::TStart<Book> look(argc, argv, {.BookServices = true});
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  const int share = Fill();
  RegisterPlanningForms();

  TLoanCalcFm loan;
  loan.edLoanSum->setText(QStringLiteral("300000.00"));
  loan.edRate->setText(QStringLiteral("5.94"));
  // Setting a line edit's text from code does not emit editingFinished, so the result is asked for
  // explicitly before the picture.
  loan.Calculate();
  KvLook::ShowAndSave(loan, loan.sizeHint(), folder + QStringLiteral("/loan.png"));
  // Same loan as in the form above, but the rate is passed as a fraction: 5.94 in the field is
  // 0.0594 here.
  TLoanScheduleFm schedule(120, 1, 0.0594, Money::FromDouble(300000));
  KvLook::ShowAndSave(schedule, {640, 520}, folder + QStringLiteral("/schedule.png"));
  TSavingCalcFm saving;
  saving.edRate->setText(QStringLiteral("2.25"));
  saving.edOpen->setText(QStringLiteral("10000.00"));
  saving.Calculate();
  KvLook::ShowAndSave(saving, saving.sizeHint(), folder + QStringLiteral("/saving.png"));
  TTaxCalcFm tax;
  tax.edIncome->setText(QStringLiteral("8500"));
  tax.Calculate();
  KvLook::ShowAndSave(tax, tax.sizeHint(), folder + QStringLiteral("/tax.png"));
  TSecuPriceCalcFm price(Stock, share, 1000, 10000);
  KvLook::ShowAndSave(price, price.sizeHint(), folder + QStringLiteral("/secuprice.png"));

  TNavigateFm &pages = *TNavigateFm::Instance();
  pages.FinishCreate();
  pages.ApplyTheme(5);
  pages.ObjectID = 0;
  pages.RefreshData();
  KvLook::ShowAndSave(pages, {1000, 640}, folder + QStringLiteral("/handbook.png"));
  // The same window is reused: a new ObjectID followed by RefreshData switches the page.
  pages.ObjectID = 4;
  pages.RefreshData();
  KvLook::ShowAndSave(pages, {1000, 640}, folder + QStringLiteral("/adviserform.png"));
  // The cast gives null when the page's submit button is missing or not a QPushButton; the click
  // is then skipped and the last picture repeats the form.
  if (auto *submit = qobject_cast<QPushButton *>(pages.SubmitButton()))
    submit->click();
  KvLook::ShowAndSave(pages, {1000, 640}, folder + QStringLiteral("/adviser.png"));
  // Deleted by hand, as no local object owns it, and before look, which was declared first and so
  // is destroyed last.
  delete &pages;
  return 0;
}
