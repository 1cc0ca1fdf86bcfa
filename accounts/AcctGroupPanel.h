#pragma once
// The account-group side of the account lists (the account list and the deposit-slip
// list): the group list ("<所有账户>", "<无账户组>" and every group) with its buttons
// "添加", "修改", "删除" and its pop-up menu, and the submenu "属于账户组" of the
// account menu, which moves the selected account into one group or out of all.
// Every change goes through the group and account objects; a change the book refuses
// is told to the user.

#include <QWidget>

class QAction;
class QActionGroup;
class QListWidget;
class QMenu;

// Tells the user that the book refused a change, with the book's reason when it gave
// one. Always false.
bool TellBookRefused(const QString &what);

class TAcctGroupPanel : public QWidget {
  Q_OBJECT
public:
  explicit TAcctGroupPanel(QWidget *parent = nullptr);

  QListWidget *KVBGAccountGroup;
  QAction *actAddGroup;
  QAction *actEditGroup;
  QAction *actDeleteGroup;

  // "属于账户组": <无账户组> first, then every real group; empty while there is none.
  QMenu *GroupSubMenu() const { return m_subMenu; }
  // Reads the groups again, keeping the current one (the first row when it is gone),
  // and rebuilds the submenu.
  void Load();
  // The current row's group: -1 <所有账户>, 0 <无账户组>, else the group's id.
  int CurrentGroupID() const;
  bool SelectGroup(int id);
  // Edit and delete need a real group, and the list in use (active).
  void UpdateActions(bool active = true);
  // Ticks the account's groups in the submenu; <无账户组> when it is in none.
  void TickGroupsOf(int acctID);

  int AddGroup();
  int EditGroup();
  bool DeleteGroup();
  // Moves the account into the group (-1 or 0: out of every group).
  static bool MoveAccount(int acctID, int groupID);

signals:
  void CurrentGroupChanged();
  // A group was added, renamed or deleted; the list is read again.
  void GroupsChanged();
  // An item of "属于账户组" was chosen.
  void MoveChosen(int groupID);

private:
  void MenuAt(const QPoint &pos);
  QMenu *m_popup;
  QMenu *m_subMenu;
  QActionGroup *m_choices;
};
