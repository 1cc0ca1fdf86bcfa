/*
 * Shows the account groups in a list and runs the add, edit, delete and move operations on them.
 * The three actions are shared by the buttons and the pop-up menu, so UpdateActions controls both
 * at once. Load rebuilds the list and the submenu from the dictionary; adding, editing and
 * deleting call it before they emit GroupsChanged, so that listeners find the new list. Ids above
 * 0 are real groups, and the other rows are choices that cannot be edited or deleted. Delete and
 * move clear the last refusal before they write, and TellBookRefused reads it afterwards.
 */
#include "AcctGroupPanel.h"

#include "DicList.h"
#include "EditAccountGroupFm.h"
#include "ErrProcess.h"
#include "ListItemId.h"
#include "Refusal.h"
#include "StdAcct.h"
#include "sdUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <exception>

bool TellBookRefused(const QString &what)
{
  const QString why = Refusal::Last();
  ShowMsg(why.isEmpty() ? what : what + u'\n' + why, QString(), MB::ICONWARNING);
  return false;
}

TAcctGroupPanel::TAcctGroupPanel(QWidget *parent) : QWidget(parent)
{
  auto action = [this](const QString &caption, auto slot) {
    auto *a = new QAction(caption, this);
    a->setObjectName(caption);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  actAddGroup = action(QStringLiteral("添加账户组"), [this] { AddGroup(); });
  actEditGroup = action(QStringLiteral("修改账户组"), [this] { EditGroup(); });
  actDeleteGroup = action(QStringLiteral("删除账户组"), [this] { DeleteGroup(); });

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  KVBGAccountGroup = new QListWidget(this);
  KVBGAccountGroup->setObjectName(QStringLiteral("KVBGAccountGroup"));
  KVBGAccountGroup->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(KVBGAccountGroup);
  auto *buttons = new QHBoxLayout;
  for (auto [caption, a] : {std::pair{"添加", actAddGroup}, std::pair{"修改", actEditGroup},
                            std::pair{"删除", actDeleteGroup}}) {
    auto *b = new QPushButton(QString::fromUtf8(caption), this);
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    // A push button does not follow the action's enabled state by itself, so it is copied at each
    // change. The init capture is there because a structured binding cannot be captured directly
    // before C++20.
    connect(a, &QAction::changed, b, [b, a = a] { b->setEnabled(a->isEnabled()); });
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);

  m_popup = new QMenu(this);
  m_popup->addActions({actAddGroup, actEditGroup, actDeleteGroup});
  m_subMenu = new QMenu(QStringLiteral("属于账户组"), this);
  m_choices = new QActionGroup(this);
  m_choices->setExclusive(true);

  connect(KVBGAccountGroup, &QListWidget::currentRowChanged, this, [this] {
    UpdateActions();
    emit CurrentGroupChanged();
  });
  connect(KVBGAccountGroup, &QListWidget::itemDoubleClicked, this, [this] { EditGroup(); });
  connect(KVBGAccountGroup, &QWidget::customContextMenuRequested, this, &TAcctGroupPanel::MenuAt);
  // Called after the connections above, so that the buttons pick up the first state too.
  UpdateActions();
}

void TAcctGroupPanel::Load()
{
  const int current = CurrentGroupID();
  {
    // Clearing and reselecting would emit currentRowChanged for passing states; while blocked, a
    // reload sends no CurrentGroupChanged, even when the current group is gone and row 0 takes its
    // place.
    const QSignalBlocker block(KVBGAccountGroup);
    KVBGAccountGroup->clear();
    QList<int> seen;
    for (const auto &[id, name] : TDicList::AcctGroups()) {
      // An id that appears twice gets one row, with the name met first.
      if (seen.contains(id))
        continue;
      seen << id;
      auto *item = new QListWidgetItem(name, KVBGAccountGroup);
      item->setData(Qt::UserRole, id);
    }
    int row = 0;
    for (int i = 0; i < KVBGAccountGroup->count(); ++i)
      if (IdOfItem(KVBGAccountGroup->item(i)) == current)
        row = i;
    KVBGAccountGroup->setCurrentRow(row);
  }
  m_subMenu->clear();
  for (QAction *a : m_choices->actions())
    m_choices->removeAction(a);
  QList<QPair<QString, int>> real;
  for (int i = 0; i < KVBGAccountGroup->count(); ++i)
    if (IdOfItem(KVBGAccountGroup->item(i)) > 0)
      real.append({KVBGAccountGroup->item(i)->text(), IdOfItem(KVBGAccountGroup->item(i))});
  if (!real.isEmpty())
    real.prepend({QStringLiteral("<无账户组>"), -1});
  for (const auto &[name, id] : real) {
    QAction *a = m_subMenu->addAction(name);
    a->setCheckable(true);
    a->setData(id);
    m_choices->addAction(a);
    const int group = id;
    connect(a, &QAction::triggered, this, [this, group] { emit MoveChosen(group); });
  }
  UpdateActions();
}

int TAcctGroupPanel::CurrentGroupID() const { return IdOfItem(KVBGAccountGroup->currentItem()); }

bool TAcctGroupPanel::SelectGroup(int id)
{
  for (int i = 0; i < KVBGAccountGroup->count(); ++i)
    if (IdOfItem(KVBGAccountGroup->item(i)) == id) {
      KVBGAccountGroup->setCurrentRow(i);
      return true;
    }
  return false;
}

void TAcctGroupPanel::UpdateActions(bool active)
{
  const bool realGroup = active && CurrentGroupID() > 0;
  actEditGroup->setEnabled(realGroup);
  actDeleteGroup->setEnabled(realGroup);
}

void TAcctGroupPanel::MenuAt(const QPoint &pos)
{
  QListWidgetItem *item = KVBGAccountGroup->itemAt(pos);
  if (item)
    KVBGAccountGroup->setCurrentItem(item);
  // Needed although selecting a row updates the actions as well: after a click on empty space has
  // disabled them, a click on the row that is still current sends no change signal.
  UpdateActions();
  if (!item) {
    actEditGroup->setEnabled(false);
    actDeleteGroup->setEnabled(false);
  }
  m_popup->popup(KVBGAccountGroup->viewport()->mapToGlobal(pos));
}

void TAcctGroupPanel::TickGroupsOf(int acctID)
{
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(acctID);
  QAction *none = nullptr;
  bool any = false;
  // setChecked does not emit triggered, so ticking here does not send MoveChosen and moves
  // nothing.
  for (QAction *a : m_choices->actions()) {
    if (a->data().toInt() <= 0) {
      none = a;
      continue;
    }
    const bool member = acct && acct->GroupIDs.contains(QString::number(a->data().toInt()));
    a->setChecked(member);
    any = any || member;
  }
  // Also reached when the account could not be loaded, as member is then false for the groups.
  if (none && !any)
    none->setChecked(true);
}

int TAcctGroupPanel::AddGroup()
{
  const int id = ExecuteAccountGroupDlg(-1);
  if (id > 0) {
    Load();
    emit GroupsChanged();
  }
  return id;
}

int TAcctGroupPanel::EditGroup()
{
  const int group = CurrentGroupID();
  if (group <= 0)
    return 0;
  const int id = ExecuteAccountGroupDlg(group);
  if (id > 0) {
    Load();
    emit GroupsChanged();
  }
  return id;
}

bool TAcctGroupPanel::DeleteGroup()
{
  const int group = CurrentGroupID();
  if (group <= 0)
    return false;
  const QString name = KVBGAccountGroup->currentItem()->text();
  if (!AskYesNo(QStringLiteral("账户组\"%1\"将被删除，该账户组包含账户并不会被删除，您是否真的要删除此账户组？").arg(name)))
    return false;
  TStdGroup g;
  g.ID = group;
  Refusal::Clear();
  bool done = false;
  try {
    done = g.Delete();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TAcctGroupPanel.DeleteGroup"));
  }
  // Read again whether or not the deletion worked, so that the list shows what the book holds.
  Load();
  emit GroupsChanged();
  // TellBookRefused returns false, so the result is done itself, and the message appears on
  // failure.
  return done || TellBookRefused(QStringLiteral("账户组未能删除，账本没有改变。"));
}

bool TAcctGroupPanel::MoveAccount(int acctID, int groupID)
{
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(acctID);
  if (!acct)
    return false;
  // A move replaces the memberships: an account in groups 3 and 7 moved to 9 ends with just 9, and
  // with 0 or -1 it ends in none.
  acct->GroupIDs.clear();
  if (groupID > 0)
    acct->GroupIDs.append(QString::number(groupID));
  Refusal::Clear();
  bool done = false;
  try {
    done = acct->Save();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TAcctGroupPanel.MoveAccount"));
  }
  return done || TellBookRefused(QStringLiteral("账户未能移入账户组，账本没有改变。"));
}
