// A picture of the planning center on a household book with a budget and two savings
// goals (not a test): planning_look <folder> writes planning.png.

#include "CenterFixture.h"
#include "PlanningCenterFm.h"
#include "SettingUT.h"
#include "LookStart.h"

#include <QApplication>
#include <QDir>

using namespace CenterTest;

int main(int argc, char *argv[])
{
  KvLook::TStart<HouseholdBook> look(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  {
    // The block ends the transaction before the center is made, so the form reads rows that are
    // already committed.
    TDbTransaction transaction(&look.Book.Connection());
    Exec(QStringLiteral("insert into TBBudget (ID, Name, CurrTypeID, BeginDate, EndDate, BudgetWay) "
                        "values (7, '家庭预算', 1, '2024-01-01', '2024-12-31', 1)"));
    const QString item = QStringLiteral("insert into TBBudgetItem (BudgetID, CategoryID, Sum6) values (7, ?, ?)");
    // Income goes in positive and spending negative: 10,000 against 1,000 + 500 + 200.
    Exec(item, {Salary, M(10000)});
    Exec(item, {Food, M(-1000)});
    Exec(item, {Travel, M(-500)});
    Exec(item, {Home, M(-200)});
    const QString goal =
        QStringLiteral("insert into TBGoalSetting (ID, Name, BeginDate, EndDate, GoalValue, GoalType) values (?, ?, ?, ?, ?, ?)");
    const QString rel = QStringLiteral("insert into TBGoalAcctRelation (GoalID, AcctID) values (?, ?)");
    Exec(goal, {1, QStringLiteral("买房首付"), QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), M(30000), 0});
    Exec(rel, {1, Cash});
    Exec(rel, {1, Bank});
    Exec(goal, {2, QStringLiteral("家庭资产"), QStringLiteral("2024-04-01"), QStringLiteral("2024-06-01"), M(10000), 1});
    // Goal 2 is tied to account id 0 instead of a real account, unlike goal 1, which names cash
    // and bank.
    Exec(rel, {2, 0});
    transaction.Commit();
  }
  // Has to match the ID of the budget inserted above.
  TBusiSetting().SetCurBudgetID(7);
  TPlanningCenterFm fm;
  fm.resize(1000, 800);
  fm.show();
  fm.RefreshData();
  fm.ApplyTheme(5);
  // Lets pending layout work finish, so that the size hint below is measured on the filled
  // content.
  look.App.processEvents();
  QWidget *content = fm.ScrollContent;
  // The content widget is stretched to its full height and grabbed itself, so the picture also
  // holds what lies below the 800-pixel window. The second round of events lays it out at the new
  // size first.
  content->resize(980, content->sizeHint().height());
  look.App.processEvents();
  content->grab().save(QDir(out).filePath(QStringLiteral("planning.png")));
  return 0;
}
