#pragma once
// The account list, "账户列表": every account of the book with its balance over all
// dates (future-dated postings included), filtered by account kind or by account
// group, and the total converted into the book's base currency. From here accounts are
// created, opened, deleted, written off and reactivated, hidden and shown, and moved
// into one group or out of all; groups are added, renamed and deleted.
//
// Every change goes through the account and group objects, each in one transaction;
// a change the book refuses is told to the user and the list shows the book as it is.
// The display options live in "Korvane.ini", section "TAccountManagerFm".

#include "ChildForm.h"
#include "DicList.h"
#include "Money.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

class QAction;
class TAcctGroupPanel;
class QLabel;
class QListWidget;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class TMainCtrl;

// One listed account.
struct TAcctListRow : TAcctRow {
  Money Balance;  // in its own currency, all dates
  bool ValueMissing = false;  // a holding without a price is not in Balance
};

// The rows of the account grid: columns 隐藏, 注销, ID (hidden), 账户名称, 账户类型, 币种,
// 余额, 是否到期.
class TAcctListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { ColHidden, ColWriteOff, ColID, ColName, ColType, ColCurrency, ColBalance, ColFinished, ColCount };
  using QAbstractTableModel::QAbstractTableModel;
  void SetRows(QList<TAcctListRow> rows);
  const QList<TAcctListRow> &Rows() const { return m_rows; }
  int RowOfID(int id) const;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // The data columns sort; the icon columns and the balance do not.
  void sort(int column, Qt::SortOrder order) override;

private:
  QList<TAcctListRow> m_rows;
};

class TAccountManagerFm : public TChildForm {
  Q_OBJECT
public:
  explicit TAccountManagerFm(QWidget *parent = nullptr);
  ~TAccountManagerFm() override;

  // The main controller of the run (none in tests): opens and closes registers.
  static TMainCtrl *&Controller();

  // TChildForm
  bool GetCanPrint() override;
  void RefreshData() override;
  QString GetTitle() override { return QStringLiteral("账户列表"); }
  void PrintView() override;

  // Reloads the account grid: select is the account to select afterwards, 0 keeps the
  // current one, -1 selects none.
  void LoadAccountList(int select);
  void LoadGroupList();
  // The tab ("账户类型" 0, "账户组" 1) and its row by id (-1 <所有账户>, 0 <无账户组>).
  void ShowKind(int kind);
  void ShowGroup(int group);
  bool SelectAccount(int id);
  int CurrentAcctID() const;
  int CurrentGroupID() const;
  Money Total() const { return m_total; }
  void SetOption(int which, bool on);  // 0 finished, 1 hidden, 2 written off

  // The actions on the selected account or group; false when nothing was changed.
  int NewAccount();
  bool EditAccount(int page = 1);
  bool DeleteAccount();
  bool WriteOffAccount();  // "注销账户" or, on a written-off account, "取消注销"
  bool HideAccount();      // "隐藏账户" or "取消隐藏"
  bool MoveToGroup(int groupID);  // -1 or 0: out of every group
  int AddGroup();
  int EditGroup();
  bool DeleteGroup();
  // The items of "属于账户组" (<无账户组> first when there is a group) and the ticked one.
  QMenu *GroupSubMenu() const { return m_groupMenu; }
  void TickGroupsOfAccount();

  QTabWidget *PageControl;
  QListWidget *KVBGAccountType;
  QListWidget *KVBGAccountGroup;
  QTableView *KVBGAccount;
  TAcctListModel *AccountModel;
  QLabel *RzlblSumDesc;
  QLabel *lblMissing;  // names the accounts whose value the total lacks
  QLabel *RzlblSum;
  QAction *actNew, *actDelete, *actWriteOff, *actEdit, *actHide;
  QAction *actAddGroup, *actEditGroup, *actDeleteGroup;
  QAction *optFinished, *optHidden, *optWriteOff;

private:
  void UpdateActions();
  void ReadOptions();
  void WriteOptions();
  void AccountMenuAt(const QPoint &pos);
  TAcctGroupPanel *m_groups;
  QMenu *m_accountMenu;
  QMenu *m_groupMenu;
  QAction *m_groupMenuAction = nullptr;
  Money m_total;
};
