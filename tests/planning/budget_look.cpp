// Pictures of the budget windows on a household book of a few months (not a test):
// budget_look <folder> [hold ms] writes budget-editor.png (the month view with a parent
// category's remainder line and the totals), budget-new.png (the new budget dialog),
// budget-copied.png (the editor after a new budget copied from it), budget-wizard.png
// (the debt budget wizard) and budget-report.png (the budget report).
// With a hold time each window stays on the screen that long.

#include "AddBudgetFm.h"
#include "Budget.h"
#include "BudgetFm.h"
#include "DebtBudgetGuidFm.h"
#include "IncExpFixture.h"
#include "KvMessages.h"
#include "LookShot.h"
#include "LookStart.h"
#include "ReportLook.h"
#include "ReportPeriodFrame.h"
#include "RptBudgetFm.h"
#include "SettingUT.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

using namespace IncExpTest;

int main(int argc, char *argv[])
{
  KvLook::TStart<IncExpBook> look(argc, argv);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  const int hold = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
  {
    TDbTransaction transaction(&look.Book.Connection());
    HouseholdMonths(300);
    transaction.Commit();
  }
  TBudget budget;
  budget.Name = QStringLiteral("家庭预算");
  budget.CurrTypeID = Rmb;
  budget.Save();
  const auto line = [](int category, int perMonth) {
    TBudgetLine l;
    l.CategoryID = category;
    l.Sums.fill(Money::FromInt(perMonth));
    return l;
  };
  SaveBudgetLines(budget.ID, {line(Salary, 8000), line(Meals, -300), line(Lunch, -1000), line(Breakfast, -200),
                              line(Transport, -300)});
  TBusiSetting setting;
  setting.SetCurBudgetID(budget.ID);
  TReportTypeSet styles;
  styles.SetDefaults();
  styles.Save();

  auto editor = std::make_unique<Planning::TBudgetFM>();
  editor->resize(1100, 700);
  editor->ApplyTheme(5);
  editor->show();
  editor->RefreshData();
  editor->ShowMonthsFrom(3);
  editor->BudgetTreeList->scrollToItem(editor->ItemOf(Meals, true), QAbstractItemView::PositionAtCenter);
  KvLook::RunLoop(300);
  KvLook::Save(editor.get(), out, QStringLiteral("budget-editor.png"));
  if (hold > 0)
    KvLook::RunLoop(hold);

  // "新建" with "从当前预算表中复制", through the dialog; then the window refreshes, as
  // it does when the book's data changed.
  QTimer::singleShot(300, [] {
    if (auto *dlg = qobject_cast<Planning::TAddBudgetFm *>(QApplication::activeModalWidget())) {
      dlg->edtName->setText(QStringLiteral("明年预算"));
      dlg->RzRadioButton2->setChecked(true);
      dlg->btnSaveExit->click();
    }
  });
  editor->sbAppend->click();
  SendKvMessage(editor.get(), KvMsg::RefreshData);
  KvLook::RunLoop(300);
  KvLook::Save(editor.get(), out, QStringLiteral("budget-copied.png"));
  if (hold > 0)
    KvLook::RunLoop(hold);

  {
    TBudget fresh;
    fresh.Load(budget.ID);
    Planning::TAddBudgetFm dlg(fresh, true);
    dlg.show();
    KvLook::RunLoop(200);
    KvLook::Save(&dlg, out, QStringLiteral("budget-new.png"));
    if (hold > 0)
      KvLook::RunLoop(hold);
  }
  {
    Planning::TDebtBudgetGuidfm wizard(budget.ID);
    wizard.show();
    KvLook::RunLoop(200);
    KvLook::Save(&wizard, out, QStringLiteral("budget-wizard.png"));
    if (hold > 0)
      KvLook::RunLoop(hold);
  }
  editor->hide();

  KvLook::StoreReportSettings(WindowClass::RptBudget, look.Book.Path(), QStringLiteral("预算收支对比表"),
                              QDate(2024, 3, 1), QDate(2024, 5, 31),
                              [](TReportSet &s) { s.GroupByCategory = s.ListChild = s.ListDetail = true; });
  KvLook::PictureReport<TRptBudgetFm>(WindowClass::RptBudget, out, QStringLiteral("budget-report.png"),
                                      QStringLiteral("budget-chart.png"), hold);
  return 0;
}
