#pragma once
// "近期提醒": the reminders of the open book in a window of its own: the findings
// (limits, prices, budget lines, bonds, birthdays, maturing accounts, goals ending
// today) and the plans that fall due, sortable by a column. The focused row is
// executed, skipped, shown in detail or silenced from the tool bar or the pop-up menu;
// "今日不再提醒" keeps the main window quiet for the rest of the day.

#include "ChildForm.h"
#include "RemindRows.h"

class QCheckBox;
class QLabel;
class QMenu;
class QToolButton;
class TRemindListView;

class TRecentRemindsFm : public TChildForm {
  Q_OBJECT
public:
  explicit TRecentRemindsFm(QWidget *parent = nullptr);
  ~TRecentRemindsFm() override;

  bool GetCanPrint() override;
  void RefreshData() override;
  void PrintView() override;
  QString GetTitle() override { return QStringLiteral("近期提醒"); }
  void ApplyTheme(int kind) override;

  // The actions on the focused row, and "提醒设置".
  void RunAction(TRemindAction action);
  void RemindSetting();
  void UpdateActions();

  TRemindListView *RemindTreeList;
  QLabel *pnlNoRemind;
  QCheckBox *ckbNoRemindToday;
  QToolButton *btnSetting;
  QToolButton *btnDelRemind;
  QToolButton *btnExecute;
  QToolButton *btnDetail;
  QToolButton *btnJump;
  QToolButton *btnCustom;
  QToolButton *sbHowTo;

private:
  void Fill();
  QMenu *m_popup;
};
