// The planning center on a household book with a budget, two savings goals and the
// recent-reminders list: the figures of each panel, the panel settings kept in the
// program ini, the layout of the column and an empty book.

#include "CenterTestState.h"
#include "CenterChart.h"
#include "CenterFixture.h"
#include "CenterForms.h"
#include "FinanceCenterFm.h"
#include "HeaderPanel.h"
#include "PlanLinkPictures.h"
#include "PlanningCenterFm.h"
#include "PlanningServices.h"
#include "SettingUT.h"
#include "Themes.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace CenterTest;

namespace {
const QString PanelSection = QStringLiteral("CenterSettings");
const QString ClassKey = QStringLiteral("TPlanningCenterFm");

// Stands in for the recent-reminders list: counts its refreshes and can ask to close.
class FakeRemindList : public TChildForm {
  Q_OBJECT
public:
  static inline int Refreshes = 0;
  FakeRemindList() { setFixedHeight(120); }
  QString GetTitle() override { return QStringLiteral("近期事务列表"); }
  void RefreshData() override
  {
    ++Refreshes;
    TChildForm::RefreshData();
  }
signals:
  void CloseRequested();
};

// June's budget of the household: salary 10000, food -1000, travel -500, home -200;
// the month booked salary 8000 and bonus 900, food -1200 and travel -300. A savings
// goal over cash and bank for the year, and an asset goal over every account that
// ended on 1 June.
class PlanningBook : public HouseholdBook {
public:
  PlanningBook()
  {
    Exec(QStringLiteral("insert into TBBudget (ID, Name, CurrTypeID, BeginDate, EndDate, BudgetWay) "
                        "values (7, '家庭预算', 1, '2024-01-01', '2024-12-31', 1)"));
    const QString item = QStringLiteral("insert into TBBudgetItem (BudgetID, CategoryID, Sum6) values (7, ?, ?)");
    Exec(item, {Salary, M(10000)});
    Exec(item, {Food, M(-1000)});
    Exec(item, {Travel, M(-500)});
    Exec(item, {Home, M(-200)});
    if (!TBusiSetting().SetCurBudgetID(7))
      qFatal("no current budget");
    Goal(QStringLiteral("买房首付"), 0, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), 30000, {Cash, Bank});
    Goal(QStringLiteral("家庭资产"), 1, QStringLiteral("2024-04-01"), QStringLiteral("2024-06-01"), 10000, {0});
  }
  static void Goal(const QString &name, int type, const QString &begin, const QString &end, double value,
                   const QList<int> &accts)
  {
    Exec(QStringLiteral("insert into TBGoalSetting (Name, BeginDate, EndDate, GoalValue, GoalType) values (?, ?, ?, ?, ?)"),
         {name, begin, end, M(value), type});
    for (int acct : accts)
      Exec(QStringLiteral("insert into TBGoalAcctRelation (GoalID, AcctID) "
                           "values ((select max(ID) from TBGoalSetting), ?)"),
           {acct});
  }
};

QString Figure(TPlanningCenterFm &fm, const QString &panel)
{
  if (panel.startsWith(QStringLiteral("budget:"))) {
    const int row = panel.section(u':', 1, 1).toInt(), col = panel.section(u':', 2, 2).toInt();
    return fm.BudgetTreeList->topLevelItem(row)->text(col);
  }
  if (panel.startsWith(QStringLiteral("goal:"))) {
    const int i = panel.section(u':', 1).toInt();
    if (i >= fm.Goals().size())
      return QStringLiteral("<no goal>");
    const TGoalResultItem &g = fm.Goals()[i];
    return QStringLiteral("%1 %2 %3% %4%").arg(g.Name, g.CurrentValue.Format(2, true)).arg(g.ValueProgress).arg(g.TimeProgress);
  }
  if (panel == QLatin1String("title"))
    return fm.pnlBudget->Title();
  if (panel == QLatin1String("chart"))
    return fm.Chart1->Points().join(u',');
  if (panel == QLatin1String("goalHeight"))
    return QString::number(fm.PnlGoalChart->height());
  if (panel == QLatin1String("noBudgetNote"))
    return fm.Label1->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown");
  return QStringLiteral("<unknown panel>");
}
}

class TestPlanningCenter : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void figures_data();
  void figures();
  void amountCells();
  void emptyBook_data();
  void emptyBook();
  void amountsAtLimit();
  void layouts_data();
  void layouts();
  void columnMovesUp();
  void remindSettings_data();
  void remindSettings();
  void remindListClose();
  void linkPictures();
  void registered();

private:
  std::unique_ptr<TSettings> m_settings;
  int m_hints = 0;
};

void TestPlanningCenter::init()
{
  StartCenterTest(m_settings, m_hints);
  FakeRemindList::Refreshes = 0;
  TFinanceCenterFm::RemindListFactory() = [] { return new FakeRemindList; };
}

void TestPlanningCenter::cleanup()
{
  EndCenterTest(m_settings);
  TFinanceCenterFm::RemindListFactory() = nullptr;
  PlanningServices::Clear();
}

void TestPlanningCenter::figures_data()
{
  QTest::addColumn<QString>("panel");
  QTest::addColumn<QString>("expected");
  QTest::newRow("title names the budget currency") << "title" << "本月收支预算(人民币)";
  QTest::newRow("income budget") << "budget:0:1" << "10,000.00";
  QTest::newRow("income actual, bonus without budget") << "budget:0:2" << "8,900.00";
  QTest::newRow("income short of budget") << "budget:0:3" << "-1,100.00";
  QTest::newRow("expense budget") << "budget:1:1" << "-1,700.00";
  QTest::newRow("expense actual") << "budget:1:2" << "-1,500.00";
  QTest::newRow("expense saved") << "budget:1:3" << "200.00";
  QTest::newRow("chart bars, budget then actual")
      << "chart" << "收入=10000.00,支出=-1700.00,收入=8900.00,支出=-1500.00";
  QTest::newRow("budget note hidden") << "noBudgetNote" << "hidden";
  // Cash 2300 and bank 15000 of 30000; 166 of 365 days.
  QTest::newRow("goal over own accounts first") << "goal:0" << "买房首付 17,300.00 58% 45%";
  // Every account: 16200 against a start of 2000; ended, and past its value.
  QTest::newRow("ended goal over all accounts") << "goal:1" << "家庭资产 16,200.00 100% 100%";
  QTest::newRow("goal chart 70 a goal") << "goalHeight" << "140";
}

void TestPlanningCenter::figures()
{
  QFETCH(QString, panel);
  QFETCH(QString, expected);
  PlanningBook book;
  TPlanningCenterFm fm;
  fm.RefreshData();
  QCOMPARE(Figure(fm, panel), expected);
}

void TestPlanningCenter::amountCells()
{
  PlanningBook book;
  TPlanningCenterFm fm;
  fm.RefreshData();
  QTreeWidgetItem *income = fm.BudgetTreeList->topLevelItem(0);
  QTreeWidgetItem *expense = fm.BudgetTreeList->topLevelItem(1);
  for (int c = 1; c <= 3; ++c)
    QVERIFY(income->textAlignment(c) & Qt::AlignRight);
  QCOMPARE(income->foreground(3).color(), QColor(Qt::red));   // -1,100.00
  QCOMPARE(expense->foreground(1).color(), QColor(Qt::red));  // -1,700.00
  QVERIFY(expense->foreground(3).color() != QColor(Qt::red));
  // The strip over the rows names every column as the table does.
  QStringList strip;
  for (QLabel *l : fm.pnlBudgetTitle->findChildren<QLabel *>())
    strip << l->text();
  QCOMPARE(strip, QStringList({"项目", "预算金额", "实际发生金额", "相差数"}));
  // The goal chart paints every goal without failing.
  fm.resize(1000, 800);
  QVERIFY(!fm.PnlGoalChart->grab().isNull());
}

// An empty book shows zero rows and no goals; a book without a current budget, or
// with one that has no lines, keeps the everyday title.
void TestPlanningCenter::emptyBook_data()
{
  QTest::addColumn<bool>("withBudget");
  QTest::addColumn<QString>("title");
  QTest::newRow("no current budget") << false << "本月日常收支预算";
  // A budget without lines for the month is no budget to name a currency for.
  QTest::newRow("empty current budget") << true << "本月日常收支预算";
}

void TestPlanningCenter::emptyBook()
{
  QFETCH(bool, withBudget);
  QFETCH(QString, title);
  KvTest::TemplateBook book;
  Clock::SetFixed(Clock::Wall(Today(), QTime(10, 0)));
  TBusiSetting().SetCurBudgetID(0);
  if (withBudget)
    QVERIFY(CreateDefaultBudget());
  BuildAcctObjBalance();
  {
    TPlanningCenterFm fm;
    fm.RefreshData();
    QCOMPARE(fm.pnlBudget->Title(), title);
    for (const char *cell : {"budget:0:1", "budget:0:2", "budget:0:3", "budget:1:1", "budget:1:2", "budget:1:3"})
      QCOMPARE(Figure(fm, QString::fromLatin1(cell)), QStringLiteral("0.00"));
    QCOMPARE(Figure(fm, QStringLiteral("noBudgetNote")), QStringLiteral("shown"));
    QVERIFY(fm.Goals().isEmpty());
    QCOMPARE(fm.PnlGoalChart->height(), 50);
    QCOMPARE(fm.Chart1->Points(), (QStringList{"收入=0.00", "支出=0.00", "收入=0.00", "支出=0.00"}));
  }
  BookContext::FreeAll();
}

// Two income budgets near the largest amount: their sum does not fit. The page stays
// usable and the goals still show.
void TestPlanningCenter::amountsAtLimit()
{
  PlanningBook book;
  Exec(QStringLiteral("update TBBudgetItem set Sum6=? where CategoryID=?"), {M(900000000000000.0), Salary});
  Exec(QStringLiteral("insert into TBBudgetItem (BudgetID, CategoryID, Sum6) values (7, ?, ?)"),
       {Bonus, M(900000000000000.0)});
  TPlanningCenterFm fm;
  fm.RefreshData();
  QCOMPARE(fm.Goals().size(), 2);
  QCOMPARE(fm.PnlGoalChart->height(), 140);
}

// What the user shows and hides is written at close and read at the next opening.
void TestPlanningCenter::layouts_data()
{
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("mask");
  QTest::newRow("defaults") << "" << 63;
  QTest::newRow("goal panel closed") << "goal" << 63 - 4;
  QTest::newRow("reminder list closed") << "reminds" << 63 - 2;
  QTest::newRow("budget table hidden") << "grid" << 63 - 16;
  QTest::newRow("budget chart hidden") << "chart" << 63 - 32;
  // Both parts hidden: the panel goes, and shows both parts when it comes back.
  QTest::newRow("budget table and chart hidden") << "grid,chart" << 63 - 8;
  QTest::newRow("getting started closed") << "desc" << 63 - 1;
}

void TestPlanningCenter::layouts()
{
  QFETCH(QString, action);
  QFETCH(int, mask);
  PlanningBook book;
  QList<bool> shown;
  {
    TPlanningCenterFm fm;
    fm.RefreshData();
    for (const QString &a : action.split(u',', Qt::SkipEmptyParts)) {
      if (a == QLatin1String("goal"))
        fm.ClosePanel(fm.PnlGoal);
      else if (a == QLatin1String("reminds"))
        fm.TogglePanel(TPlanningCenterFm::EReminds);
      else if (a == QLatin1String("grid"))
        fm.miShowGrid->trigger();
      else if (a == QLatin1String("chart"))
        fm.mishowchart->trigger();
      else if (a == QLatin1String("desc"))
        fm.PmDesc->actions().first()->trigger();
    }
    for (QWidget *w : QList<QWidget *>{fm.mpDesc, fm.pnlReminds, fm.PnlGoal, fm.pnlBudget, fm.pnlBudgetGrid, fm.Chart1})
      shown << !w->isHidden();
  }
  QCOMPARE(Settings()->IniFile().ReadInteger(PanelSection, ClassKey, -1), mask);
  TPlanningCenterFm again;
  again.RefreshData();
  // The getting-started panel always shows at load.
  shown[0] = true;
  const QList<bool> now = {!again.mpDesc->isHidden(),        !again.pnlReminds->isHidden(),
                           !again.PnlGoal->isHidden(),       !again.pnlBudget->isHidden(),
                           !again.pnlBudgetGrid->isHidden(), !again.Chart1->isHidden()};
  QCOMPARE(now, shown);
  // A closed budget panel opened from the right-click menu shows both its parts.
  if (again.pnlBudget->isHidden()) {
    again.miBudget->trigger();
    QVERIFY(!again.pnlBudget->isHidden());
    QVERIFY(!again.pnlBudgetGrid->isHidden());
    QVERIFY(!again.Chart1->isHidden());
  }
}

// The column right of "计划制订": reminders, budget and goals, 8 pixels apart; a hidden
// panel leaves no gap.
void TestPlanningCenter::columnMovesUp()
{
  PlanningBook book;
  TPlanningCenterFm fm;
  fm.resize(1100, 900);
  fm.show();
  fm.RefreshData();
  fm.ScrollContent->layout()->activate();
  QCOMPARE(fm.mpDesc->width(), 240);
  QCOMPARE(fm.pnlReminds->y(), fm.mpDesc->y());
  QCOMPARE(fm.pnlBudget->y(), fm.pnlReminds->geometry().bottom() + 1 + 8);
  QCOMPARE(fm.PnlGoal->y(), fm.pnlBudget->geometry().bottom() + 1 + 8);
  QVERIFY(fm.pnlReminds->x() >= fm.mpDesc->geometry().right() + 8);
  fm.TogglePanel(TPlanningCenterFm::EReminds);
  fm.ScrollContent->layout()->activate();
  QCOMPARE(fm.pnlBudget->y(), fm.mpDesc->y());
  // Three goals: the chart is 210 high.
  PlanningBook::Goal(QStringLiteral("第三个"), 0, QStringLiteral("2024-01-01"), QStringLiteral("2025-01-01"), 1000,
                     {Cash});
  fm.RefreshData();
  QCOMPARE(fm.PnlGoalChart->height(), 210);
}

// The reminder settings dialog from "设置理财提醒" (no particular kind) and from the
// budget menu (the budget kind); the list refreshes only when it closes with OK.
void TestPlanningCenter::remindSettings_data()
{
  QTest::addColumn<bool>("fromBudgetMenu");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("refreshes");
  QTest::newRow("link, OK") << false << true << 5 << 1;
  QTest::newRow("link, cancelled") << false << false << 5 << 0;
  QTest::newRow("budget menu, OK") << true << true << 4 << 1;
}

void TestPlanningCenter::remindSettings()
{
  QFETCH(bool, fromBudgetMenu);
  QFETCH(bool, ok);
  QFETCH(int, kind);
  QFETCH(int, refreshes);
  PlanningBook book;
  // The services are there before the window, as at start-up.
  int asked = -1;
  TPlanningServices services;
  services.ShowRemindSetDialog = [&asked, ok](int k) {
    asked = k;
    return ok;
  };
  PlanningServices::Register(services);
  TPlanningCenterFm fm;
  fm.RefreshData();
  const int before = FakeRemindList::Refreshes;
  if (fromBudgetMenu) {
    QAction *item = nullptr;
    for (QAction *a : fm.pmBudget->actions())
      if (a->text() == QStringLiteral("设置预算提醒"))
        item = a;
    QVERIFY(item);
    item->trigger();
  } else {
    QTest::mouseClick(fm.RzURLLabel5, Qt::LeftButton);
  }
  QCOMPARE(asked, kind);
  QCOMPARE(FakeRemindList::Refreshes - before, refreshes);
}

// The list's own close: the hint, the panel hidden and remembered; hidden, it is not
// refreshed.
void TestPlanningCenter::remindListClose()
{
  PlanningBook book;
  TPlanningCenterFm fm;
  fm.RefreshData();
  QCOMPARE(FakeRemindList::Refreshes, 1);
  auto *list = fm.pnlReminds->findChild<FakeRemindList *>();
  QVERIFY(list);
  emit list->CloseRequested();
  QCOMPARE(m_hints, 1);
  QVERIFY(fm.pnlReminds->isHidden());
  fm.RefreshData();
  QCOMPARE(FakeRemindList::Refreshes, 1);
}

// Each of the four links has its own picture on its left, in the theme's header colour.
void TestPlanningCenter::linkPictures()
{
  PlanningBook book;
  TPlanningCenterFm fm;
  fm.resize(1000, 700);
  fm.show();
  const QList<QLabel *> pictures{fm.img1, fm.img2, fm.img3, fm.img4};
  const QList<QPushButton *> links{fm.RzURLLabel2, fm.RzURLLabel3, fm.RzURLLabel4, fm.RzURLLabel5};
  QSet<QByteArray> distinct;
  for (int i = 0; i < 4; ++i) {
    const QPixmap picture = pictures[i]->pixmap();
    QVERIFY(!picture.isNull());
    const QImage image = picture.toImage();
    distinct.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    const QRect pic(pictures[i]->mapTo(&fm, QPoint(0, 0)), pictures[i]->size());
    const QRect link(links[i]->mapTo(&fm, QPoint(0, 0)), links[i]->size());
    QVERIFY(pic.right() < link.left());                         // on its left
    QVERIFY(pic.top() <= link.bottom() && link.top() <= pic.bottom());  // on its row
  }
  QCOMPARE(distinct.size(), 4);
  const QColor header = Themes::ToQColor(Themes::Scheme().ChildForm.PanelHeaderColor);
  QCOMPARE(PlanLinkPictures::Draw(PlanLinkPictures::Calendar, header).toImage(), fm.img1->pixmap().toImage());
  QVERIFY(PlanLinkPictures::Draw(0, header).isNull());
}

void TestPlanningCenter::registered()
{
  RegisterCenters();
  TChildFormFactory factory = ChildForms::Find(QStringLiteral("tplanningcenterfm"));
  QVERIFY(factory);
  std::unique_ptr<TChildForm> form(factory());
  QCOMPARE(form->GetTitle(), QStringLiteral("理财筹划"));
  QVERIFY(form->Pinned);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestPlanningCenter>(argc, argv);
}
#include "tst_planningcenter.moc"
