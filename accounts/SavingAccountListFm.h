#pragma once
// "存单列表": the fixed deposits of the book with their terms, balances and maturity
// sums, filtered by account group, with the total of their balances converted into the
// base currency. Matured, hidden and written-off deposits are listed only when their
// box is ticked (kept in "Korvane.ini", section TSavingAccountListFm). From here a
// deposit is created (the fixed-deposit wizard), opened in its register, hidden,
// written off, deleted and moved into a group (the row menu's "属于账户组"); groups
// are added, renamed and deleted beside the list. The total is summed in fixed point.

#include "ChildForm.h"
#include "Money.h"

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QTableWidget;
class QToolButton;
class TAcctGroupPanel;
class TMainCtrl;

class TSavingAccountListFm : public TChildForm {
  Q_OBJECT
public:
  explicit TSavingAccountListFm(QWidget *parent = nullptr);
  ~TSavingAccountListFm() override;

  // The main controller of the run (none in tests): opens the registers and closes
  // the window of a deposit that is deleted or written off.
  static TMainCtrl *&Controller();

  // TChildForm
  bool GetCanPrint() override;
  void RefreshData() override;
  void PrintView() override;
  QString GetTitle() override { return QStringLiteral("存单列表"); }

  // Reloads the deposits: selects the id given (0 keeps the current one, -1 none).
  void LoadDeposits(int selectID = 0);
  void LoadGroups();
  // The deposit of the current row (0 for none).
  int CurrentDeposit() const;
  Money Total() const { return m_total; }

  // The actions.
  void NewDeposit();
  void EditDeposit();
  void DeleteDeposit();
  void WriteOffDeposit();
  void HideDeposit();
  // Moves the current deposit into the group (-1 or 0: out of every group).
  bool MoveToGroup(int groupID);

  TAcctGroupPanel *Groups;
  QListWidget *KVBGAccountGroup;
  QTableWidget *KVBGAccount;
  QLabel *RzlblSumDesc;
  QLabel *RzlblSum;
  QCheckBox *cbShowComplete, *cbShowHide, *cbShowWriteOff;
  QToolButton *btnNew, *btnHelp, *btnHide, *btnEdit, *btnWriteOff, *btnDelete;
  QAction *actNew, *actHide, *actEdit, *actWriteOff, *actDelete;
  // The row menu: the deposit actions and "属于账户组".
  QMenu *AccountMenu;

private:
  void UpdateActions();
  void OptionClicked();
  void AccountMenuAt(const QPoint &pos);
  QAction *m_groupMenuAction = nullptr;
  Money m_total;
};
