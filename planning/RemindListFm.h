#pragma once
// The reminder panel of the finance and planning centers: the findings, the budget
// lines, the plans that fall due and those executed today under the header
// "近期事务列表", whose operate menu runs the actions on the focused row. With nothing
// to show the panel folds to its header.

#include "ChildForm.h"
#include "RemindRows.h"

class QMenu;
class THeaderPanel;
class TRemindListView;

class TRemindListFm : public TChildForm {
  Q_OBJECT
public:
  explicit TRemindListFm(QWidget *parent = nullptr);
  ~TRemindListFm() override;

  void RefreshData() override;
  QString GetTitle() override { return QStringLiteral("近期提醒"); }
  void ApplyTheme(int kind) override;

  // The height the center gives the panel.
  int PanelHeight() const;
  void RunAction(TRemindAction action);
  void RemindSetting();
  // Enables the menu's actions by the focused row.
  void UpdateActions();

  THeaderPanel *pnlHeader;
  TRemindListView *RemindTreeList;
  QMenu *pmRemind;

signals:
  // "关闭本区域显示" or the header's close button.
  void CloseRequested();

private:
  void AfterChange();
  QAction *m_noRemind, *m_execute, *m_jump, *m_detail;
};

// The panel for the centers.
TChildForm *NewRemindListPanel();
