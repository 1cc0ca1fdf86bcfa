#pragma once
// "理财目标": the book's financial goals, an amount to reach between two dates over
// chosen accounts. Goals are listed by kind (储蓄目标, 资产值目标, 证券市值目标); a goal
// row and its ticked accounts are written together as soon as the user adds another
// goal, saves, moves to another goal or changes the kind, and a refused goal stays in
// edit with its message.

#include "DialogForm.h"
#include "Goal.h"

#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

class TGoalSetDlgFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TGoalSetDlgFm(QWidget *parent = nullptr);
  ~TGoalSetDlgFm() override;

  static void ShowGoalSetDialog();

  // Shows the goals of a kind after leaving the goal in edit (asking first); false
  // when the goal in edit was refused.
  bool SelectKind(int goalType);
  int CurrentKind() const { return m_kind; }
  // "添加", "保存", "删除".
  bool AddGoal();
  bool SaveGoal();
  bool DeleteGoal();
  // Moves to another goal, writing the goal in edit first; false when it was refused.
  bool SelectGoal(int row);
  // Ticks of the account list (for the dialog and its tests).
  void TickAccount(int acctID, bool on);
  void SetAllAccounts(bool on);
  void TickAll(bool on);
  bool InEdit() const;
  const std::vector<TGoalRow> &Goals() const { return m_goals; }

  enum Column { colName, colValue, colBegin, colEnd, colCount };
  QRadioButton *RzRBSaving;
  QRadioButton *RzRBAsset;
  QRadioButton *RzRBSecurity;
  QTableWidget *GoalSetGrid;
  QWidget *RzPanelRight;
  QCheckBox *RzCBAll;
  QListWidget *GoalAcctList;
  QPushButton *btnAdd;
  QPushButton *btndel;
  QPushButton *btnSaveGoal;
  QPushButton *btnClose;
  QPushButton *btnHelp;

protected:
  void done(int result) override;

private:
  void LoadKind(int goalType);
  void LoadAccountChoices();
  void FillGrid();
  void SetGridRow(int row, const TGoalRow &goal);
  void ShowAccounts();
  QList<int> TickedAccounts() const;
  void MarkEdited();
  // Writes the goal in edit; false (kept in edit, the message shown) when refused.
  bool Post();
  // The goal in edit: asks whether to keep it; false when it should stay.
  bool LeaveEdit();
  void Discard();
  QRadioButton *KindButton(int goalType) const;
  int m_kind = gtSaving;
  int m_current = -1;  // the row shown, -1 for none
  bool m_edited = false;
  bool m_filling = false;
  std::vector<TGoalRow> m_goals;
};
