// Pictures of the income and expense journal on a book with a few months of data,
// narrowed to one category with its totals, then whole, then grouped by category with
// the groups' sums (not a test): journal_look <folder> writes journal.png,
// journal_all.png and journal_grouped.png there. Run it under a display with a window
// manager.
#include "BookServices.h"
#include "CashTrans.h"
#include "JournalGroups.h"
#include "DicTableUT.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "SettingUT.h"
#include "WasteBookFm.h"
#include "LookStart.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>

using namespace ModelTest;

// Books four months of salary, meals and cash withdrawals, then takes one journal window through
// three states and grabs the screen after each. The categories go in by plain SQL first, and the
// lists, balances and prices are set up before the window exists. The window is not rebuilt
// between pictures, so each step starts from the state the previous one left.
int main(int argc, char **argv)
{
  KvLook::TStart<Book> look(argc, argv, {.BookServices = true});
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                      "values (201, 0, '餐饮', 2, 0, 0, '', 0), (202, 0, '工资', 1, 0, 0, '', 0)"));
  RecreateDicTableList();
  BuildAcctObjBalance();
  BookContext::Ensure<TPriceMemory>().Load();
  const char *meals[] = {"午饭", "晚饭", "超市", "早点"};
  for (int month = 3; month <= 6; ++month) {
    TIncExp salary;
    salary.SetTransDate(QDate(2024, month, 1));
    salary.Description = QStringLiteral("%1月工资").arg(month);
    salary.SetAccount(Bank);
    salary.SetCategory(202);
    salary.SetAmount(Money::FromInt(8500));
    salary.Save();
    for (int i = 0; i < 4; ++i) {
      TIncExp meal;
      meal.SetTransDate(QDate(2024, month, 3 + 5 * i));
      meal.Description = QString::fromUtf8(meals[i]);
      meal.SetAccount(Cash);
      meal.SetCategory(201);
      // The amount varies by row and month: the March meals cost 26.50, 37.50, 48.50 and 59.50,
      // together 172, and the sixteen meals of the four months come to 712.
      meal.SetAmount(Money::FromDouble(23.5 + 11 * i + month));
      meal.Save();
    }
    TCashXfer x;
    x.SetTransDate(QDate(2024, month, 20));
    x.Description = QStringLiteral("取现");
    x.SetFromAcct(Bank);
    x.SetToAcct(Cash);
    x.SetCurrency(Rmb);
    x.SetAmount(Money::FromInt(1000));
    x.Save();
  }
  TWasteBookFm fm;
  fm.resize(1000, 560);
  fm.show();
  fm.SetDateRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
  fm.RefreshData();
  fm.chkFilter->setChecked(true);
  fm.SelCategory->SetKey(201);
  QTest::mouseClick(fm.btnSearch, Qt::LeftButton);
  // grabWindow(0) copies whatever is on the screen, so about half a second of event handling (20
  // rounds of 25 ms) gives the search and the painting time to show first.
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QTest::qWait(25);
  }
  QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/journal.png"));
  fm.chkFilter->setChecked(false);
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QTest::qWait(25);
  }
  QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/journal_all.png"));
  fm.chkGroup->setChecked(true);
  fm.SetGrouping({QStringLiteral("CategoryName")});
  // The rows to open come from the Groups model, so the grouping is set first. These are the
  // second and third top-level rows; expand does nothing for an invalid index, so a missing group
  // is just not opened.
  fm.GroupTree->expand(fm.Groups->index(1, 0));
  fm.GroupTree->expand(fm.Groups->index(2, 0));
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QTest::qWait(25);
  }
  QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/journal_grouped.png"));
  return 0;
}
