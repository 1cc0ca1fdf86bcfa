// Pictures of the finance center on a household book with a few months of data (not a
// test): center_look <folder> writes finance-trees.png and finance-page.png.

#include "CenterFixture.h"
#include "FinanceCenterFm.h"
#include "SettingUT.h"
#include "LookStart.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace CenterTest;

int main(int argc, char *argv[])
{
  KvLook::TStart<HouseholdBook> look(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  {
    // The block ends the database transaction before the balances are built again below.
    TDbTransaction transaction(&look.Book.Connection());
    AddAcct(8, 5, Rmb, QStringLiteral("一年定期"));
    AddAcct(9, 11, Rmb, QStringLiteral("家用电器"));
    Move(20, QStringLiteral("2024-03-01"), 4, Bank, 8, 5000);
    Move(21, QStringLiteral("2024-03-02"), 0, -1, 9, 3200);
    const char *months[] = {"2024-03", "2024-04", "2024-05"};
    // Five rows for each of three months take ids 30 to 44, and the June expense takes 45. That
    // keeps clear of 1 to 10 in the fixture and of 20 and 21 above.
    int id = 30;
    for (const char *m : months) {
      const QString month = QString::fromLatin1(m);
      // May already has a salary of 7000 from the fixture, so its salaries come to 14500.
      IncExp(id++, month + QStringLiteral("-05"), 1, Bank, Salary, 7500);
      IncExp(id++, month + QStringLiteral("-06"), 1, Cash, Bonus, 2000);
      IncExp(id++, month + QStringLiteral("-09"), 2, Cash, Food, -1100);
      IncExp(id++, month + QStringLiteral("-15"), 2, Card, Travel, -260);
      IncExp(id++, month + QStringLiteral("-21"), 2, Cash, Home, -640);
    }
    IncExp(id++, QStringLiteral("2024-06-13"), 2, Cash, Home, -420);
    transaction.Commit();
  }
  // The fixture built the balances before the rows above were added, so they are built again
  // before a window reads them.
  BuildAcctObjBalance();
  Settings()->IniFile().WriteInteger(QStringLiteral("TFinanceCenterFm"), QStringLiteral("AcctDispStyle"), 0);
  for (int style : {0, 1}) {
    TFinanceCenterFm fm;
    fm.SetAcctStyle(style);
    fm.resize(1000, 800);
    fm.show();
    fm.RefreshData();
    fm.ApplyTheme(1);
    // expandAll works on the items a tree holds at that moment, so it has to follow RefreshData.
    fm.AssetTree->expandAll();
    fm.DebtTree->expandAll();
    look.App.processEvents();
    // The whole column, not only the part the scroll box shows.
    QWidget *content = fm.ScrollContent;
    content->resize(980, content->sizeHint().height());
    // Lets the layouts react to the new size before the picture is taken.
    look.App.processEvents();
    content->grab().save(QDir(out).filePath(style == 0 ? QStringLiteral("finance-trees.png")
                                                         : QStringLiteral("finance-page.png")));
  }
  return 0;
}
