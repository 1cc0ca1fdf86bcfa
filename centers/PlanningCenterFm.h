#pragma once
// The planning center "理财筹划": beside its getting-started panel "计划制订" (four links
// to the planning windows and dialogs, none of which is built yet) it stacks the
// recent-reminders list, this month's budget against what was booked (a small table
// and a bar chart) and the progress of every savings goal. The figures come from the
// reminder object's budget check and the goal measuring of the model; nothing is
// written to the book.

#include "CenterFm.h"
#include "GoalChartPanel.h"
#include "Remind.h"
#include "TableChartPanel.h"

class QTreeWidget;
class TCenterChart;

class TPlanningCenterFm : public TCenterFm {
  Q_OBJECT
public:
  static constexpr const char *ClassNameText = WindowClass::PlanningCenter;
  // The panel flags, in the order of the program ini's mask. TogglePanel shows or hides a
  // panel as its right-click menu item does (EReminds, EGoal, EBudget), refreshing it when
  // it is shown. The budget panel's "显示表格" / "显示图表" hide its parts; when both are
  // hidden the panel closes, and opens again with both.
  enum Entry { EDesc = 0, EReminds, EGoal, EBudget, EBudgetGrid, EChart, EntryCount };

  explicit TPlanningCenterFm(QWidget *parent = nullptr);
  ~TPlanningCenterFm() override;

  QString GetTitle() override { return QStringLiteral("理财筹划"); }
  void RefreshData() override;
  void ApplyTheme(int kind) override;

public slots:
  // What the embedded reminder list's close does: the hint, then the panel hidden.
  void RemindListClosed();

public:
  // The budget lines behind the table and the chart, and the measured goals.
  const TRemindList &BudgetRecords() const { return m_budget; }
  const QList<TGoalResultItem> &Goals() const { return m_goals; }

  // "计划制订"
  QPushButton *RzURLLabel2, *RzURLLabel3, *RzURLLabel4, *RzURLLabel5;
  QLabel *lbl1, *lbl2, *lbl3, *lbl4;
  QLabel *img1, *img2, *img3, *img4;  // the links' pictures
  // The reminder list's host.
  QWidget *pnlReminds;
  // The budget panel.
  TTableChartPanel *pnlBudget;
  QLabel *Label1;
  QWidget *pnlBudgetGrid;
  QWidget *pnlBudgetTitle;
  QLabel *lbBSum, *lbASum, *lbDif;
  QTreeWidget *BudgetTreeList;
  TCenterChart *Chart1;
  // The goal panel.
  THeaderPanel *PnlGoal;
  TGoalChartPanel *PnlGoalChart;
  QWidget *PnlGoalBottom;
  // Menus.
  QMenu *pmBudget, *pmGoal;
  QAction *miReminds, *miBudget, *miGoal, *miShowGrid, *mishowchart;

protected:
  void LoadPanelSettings() override;
  void ArrangePanels() override;
  void CreateFuncButtons() override {}
  int DefaultFuncMask() override { return 6; }
  void FillMoreMenu() override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void BuildDesc();
  static QPushButton *AddDescLink(QWidget *links, QVBoxLayout *layout, const QString &caption,
                                  const QString &explanation, QLabel *&picture, QLabel *&label);
  void BuildRemindHost();
  void BuildBudgetPanel();
  QTreeWidget *MakeBudgetTree(QWidget *parent);
  void BuildBudgetMenu();
  void BuildGoalPanel();
  void BuildMenus();
  void RefreshReminds();
  void RefreshBudget();
  void RefreshGoals();
  void ShowRemindSettings(int kind);

  TChildForm *m_remindList = nullptr;
  TRemindList m_budget;
  QList<TGoalResultItem> m_goals;
};
