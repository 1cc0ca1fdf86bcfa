/*
 * Shows the income and expense categories as a tree of at most two levels and lets the user add,
 * edit, delete, hide and reorder them. The rows carry the id and Freq in data roles, and the
 * handlers read them back from there. Changes go through m_category or the edit dialog, after
 * which LoadData rebuilds the tree and refreshes the buttons. Freq holds the order, a higher
 * number standing earlier among rows of one type: MoveClick swaps two of these numbers,
 * SetManualOrder renumbers the first level from what is on screen.
 */
#include "CategoryListFm.h"

#include "Category.h"
#include "DicList.h"
#include "EditCategoryFm.h"
#include "FindDlgFM.h"
#include "Glyphs.h"
#include "PrintGrid.h"
#include "RefDataForms.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace RefData {

namespace {
constexpr int IncomeType = 1;

// Any type other than 1 reads as an expense.
QString TypeText(int cType) { return cType == IncomeType ? QStringLiteral("收入") : QStringLiteral("支出"); }
}  // namespace

TCategoryListFm::TCategoryListFm(QWidget *parent)
  : TChildForm(parent)
  , m_category(std::make_unique<TCategory>())
{
  setWindowTitle(GetTitle());
  btnNew = AddToolButton("btnNew", QStringLiteral("新建"));
  btnDelete = AddToolButton("btnDelete", QStringLiteral("删除"));
  btnEdit = AddToolButton("btnEdit", QStringLiteral("修改"));
  btnHide = AddToolButton("btnHide", QStringLiteral("隐藏项目"));
  btnHowTo = AddToolButton("btnHowTo", QStringLiteral("如何做"));
  btnMoveDown = AddToolButton("btnMoveDown", QStringLiteral("位置移后"));
  btnMoveUp = AddToolButton("btnMoveUp", QStringLiteral("位置移前"));
  btnFind = AddToolButton("btnFind", QStringLiteral("查找"));
  btnOption = AddToolButton("btnOption", QStringLiteral("选项"));
  auto *options = new QMenu(btnOption);
  auto *order = new QActionGroup(options);
  actFreqOrder = options->addAction(QStringLiteral("按使用频率排序"));
  actManualOrder = options->addAction(QStringLiteral("手动调整排序"));
  for (QAction *a : {actFreqOrder, actManualOrder}) {
    a->setCheckable(true);
    order->addAction(a);
  }
  btnOption->setMenu(options);
  btnOption->setPopupMode(QToolButton::InstantPopup);
  ToolBarRow()->addStretch(1);

  KVBGCategory = new QTreeWidget(pnlChildClientArea);
  KVBGCategory->setObjectName(QStringLiteral("KVBGCategory"));
  KVBGCategory->setHeaderLabels({QStringLiteral("隐藏"), QStringLiteral("项目名称"), QStringLiteral("类型"),
                                 QStringLiteral("固定收支"), QStringLiteral("说明")});
  KVBGCategory->setRootIsDecorated(true);
  KVBGCategory->setUniformRowHeights(true);
  KVBGCategory->setAlternatingRowColors(true);
  KVBGCategory->setSelectionBehavior(QAbstractItemView::SelectRows);
  KVBGCategory->setEditTriggers(QAbstractItemView::NoEditTriggers);
  KVBGCategory->header()->setStretchLastSection(true);
  KVBGCategory->setColumnWidth(ColHidden, 60);
  KVBGCategory->setColumnWidth(ColName, 200);
  KVBGCategory->setColumnWidth(ColType, 70);
  KVBGCategory->setColumnWidth(ColFixed, 100);
  KVBGCategory->setContextMenuPolicy(Qt::CustomContextMenu);
  ClientLayout()->addWidget(KVBGCategory);

  PopupMenu = new QMenu(this);
  PopupMenu->addAction(QStringLiteral("新建"), this, [this] { NewClick(); });
  PopupMenu->addAction(QStringLiteral("修改"), this, [this] { EditClick(); });
  PopupMenu->addAction(QStringLiteral("删除"), this, [this] { DeleteClick(); });
  PopupMenu->addSeparator();
  QAction *hide = PopupMenu->addAction(QStringLiteral("隐藏项目"), this, [this] { HideClick(); });
  // The menu copies its state from the tool buttons each time it opens, so the rules for what is
  // allowed stay in UpdateButtons.
  connect(KVBGCategory, &QWidget::customContextMenuRequested, this, [this, hide](const QPoint &pos) {
    // The indexes follow the order of the addAction calls above: 0 is new, 1 edit, 2 delete. An
    // action inserted before them shifts these numbers.
    const QList<QAction *> actions = PopupMenu->actions();
    actions[1]->setEnabled(btnEdit->isEnabled());
    actions[2]->setEnabled(btnDelete->isEnabled());
    hide->setText(btnHide->text());
    hide->setEnabled(btnHide->isEnabled());
    PopupMenu->popup(KVBGCategory->viewport()->mapToGlobal(pos));
  });

  connect(btnNew, &QToolButton::clicked, this, [this] { NewClick(); });
  connect(btnEdit, &QToolButton::clicked, this, [this] { EditClick(); });
  connect(btnDelete, &QToolButton::clicked, this, [this] { DeleteClick(); });
  connect(btnHide, &QToolButton::clicked, this, [this] { HideClick(); });
  connect(btnHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  connect(btnFind, &QToolButton::clicked, this, [this] { ShowFindDialog(KVBGCategory, 0); });
  connect(btnMoveUp, &QToolButton::clicked, this, [this] { MoveClick(true); });
  connect(btnMoveDown, &QToolButton::clicked, this, [this] { MoveClick(false); });
  connect(actFreqOrder, &QAction::triggered, this, [this] { SetManualOrder(false); });
  connect(actManualOrder, &QAction::triggered, this, [this] { SetManualOrder(true); });
  connect(KVBGCategory, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(KVBGCategory, &QTreeWidget::itemDoubleClicked, this, [this] { EditClick(); });

  // Without settings the order by frequency is assumed. setChecked does not emit triggered, so
  // ticking the entry here does not run SetManualOrder and renumber the book.
  const bool manual = Settings() && Settings()->CateSortMode == 1;
  (manual ? actManualOrder : actFreqOrder)->setChecked(true);
  btnMoveUp->setVisible(manual);
  btnMoveDown->setVisible(manual);
  LoadData(-1);
}

// Defined here, where Category.h is included, because unique_ptr needs the complete TCategory to
// delete it.
TCategoryListFm::~TCategoryListFm() = default;

// Answers the question whether the window may be left with yes, after closing the find dialog,
// which works on this window's tree. Other messages go to the base class.
void TCategoryListFm::KvMessage(TKvMessage &msg)
{
  if (msg.Msg() == KvMsg::CanLeave) {
    CloseFindDialog();
    msg.Result = 1;
    return;
  }
  TChildForm::KvMessage(msg);
}

bool TCategoryListFm::GetCanPrint() { return KVBGCategory->topLevelItemCount() > 0; }

void TCategoryListFm::RefreshData()
{
  LoadData(0);
  TChildForm::RefreshData();
}

void TCategoryListFm::PrintView() { PrintTreeList(KVBGCategory, GetTitle(), {PrintDateNote()}, {}); }

void TCategoryListFm::ApplyTheme(int kind)
{
  TChildForm::ApplyTheme(kind);
  // Set after the base class has applied its theme, so the tree ends up without a frame whatever
  // was chosen there.
  KVBGCategory->setFrameShape(QFrame::NoFrame);
}

// The id of the current row, or 0 when there is none.
int TCategoryListFm::CurrentID() const
{
  const QTreeWidgetItem *item = KVBGCategory->currentItem();
  return item ? item->data(ColName, IdRole).toInt() : 0;
}

// Makes the row with this id current, searching both levels; false when the tree does not hold it,
// with the current row left alone.
bool TCategoryListFm::SelectID(int id)
{
  for (QTreeWidgetItemIterator it(KVBGCategory); *it; ++it)
    if ((*it)->data(ColName, IdRole).toInt() == id) {
      KVBGCategory->setCurrentItem(*it);
      return true;
    }
  return false;
}

// Rebuilds the tree from TDicList. A positive selectID selects that category, 0 keeps the current
// one and -1 selects none. Scroll position and collapsed branches are carried over by value and by
// id, since clear() destroys the items.
void TCategoryListFm::LoadData(int selectID)
{
  const int keep = selectID == 0 ? CurrentID() : selectID;
  const int top = KVBGCategory->verticalScrollBar()->value();
  QSet<int> collapsed;
  for (int i = 0; i < KVBGCategory->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = KVBGCategory->topLevelItem(i);
    // Only rows with children are noted, so a category that gets its first child in this reload
    // shows up expanded.
    if (item->childCount() > 0 && !item->isExpanded())
      collapsed.insert(item->data(ColName, IdRole).toInt());
  }
  KVBGCategory->setUpdatesEnabled(false);
  // Keeps currentItemChanged from reaching UpdateButtons while the tree is half built;
  // UpdateButtons is therefore called by hand at the end.
  const QSignalBlocker blocker(KVBGCategory);
  KVBGCategory->clear();

  const QPixmap hiddenMark = Glyphs::Close(10, palette().color(QPalette::Mid));
  QHash<int, QTreeWidgetItem *> parents;
  for (const TCategoryRow &category : TDicList::Categories(0x06, 0)) {
    const QString typeName = TypeText(category.CType);
    // Relies on a parent coming before its children in the list. A child whose parent has not been
    // seen yet lands on the first level.
    QTreeWidgetItem *parentItem = category.ParentID > 0 ? parents.value(category.ParentID) : nullptr;
    auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(KVBGCategory);
    if (category.ParentID == 0)
      parents.insert(category.ID, item);
    item->setData(ColName, IdRole, category.ID);
    item->setData(ColName, FreqRole, category.Freq);
    // The icon is more than decoration: UpdateButtons reads it back to tell a hidden category from
    // a visible one.
    if (category.Hidden) {
      item->setIcon(ColHidden, hiddenMark);
      item->setToolTip(ColHidden, QStringLiteral("已隐藏"));
    }
    item->setText(ColName, category.CNameStr);
    item->setText(ColType, typeName);
    // A mandatory category of type 1 reads "固定收入", one that is not mandatory "额外收入".
    item->setText(ColFixed, (category.Mandatory ? QStringLiteral("固定") : QStringLiteral("额外")) + typeName);
    item->setText(ColDesc, category.Description);
  }
  btnFind->setEnabled(KVBGCategory->topLevelItemCount() > 0);
  // Everything is expanded first, then the branches noted above are closed again.
  KVBGCategory->expandAll();
  for (auto it = parents.cbegin(); it != parents.cend(); ++it)
    if (collapsed.contains(it.key()))
      it.value()->setExpanded(false);
  KVBGCategory->verticalScrollBar()->setValue(top);
  if (keep > 0)
    SelectID(keep);
  KVBGCategory->setUpdatesEnabled(true);
  UpdateButtons();
  // GetCanPrint depends on the number of rows, which may just have changed.
  RefData::UpdateCanPrint();
}

// The row the current one would change places with, or null when it cannot move. Siblings are
// counted under the same parent: the first row has index 0, so moving up gives -1 and no target.
QTreeWidgetItem *TCategoryListFm::MoveTarget(bool up) const
{
  QTreeWidgetItem *item = KVBGCategory->currentItem();
  if (!item)
    return nullptr;
  QTreeWidgetItem *parent = item->parent();
  const int index = parent ? parent->indexOfChild(item) : KVBGCategory->indexOfTopLevelItem(item);
  const int other = index + (up ? -1 : 1);
  const int count = parent ? parent->childCount() : KVBGCategory->topLevelItemCount();
  if (other < 0 || other >= count)
    return nullptr;
  QTreeWidgetItem *sibling = parent ? parent->child(other) : KVBGCategory->topLevelItem(other);
  // Expenses are listed before incomes whatever their order: a first-level category
  // moves only among those of its own type.
  if (!parent && sibling->text(ColType) != item->text(ColType))
    return nullptr;
  return sibling;
}

void TCategoryListFm::UpdateButtons()
{
  const int id = CurrentID();
  QTreeWidgetItem *item = KVBGCategory->currentItem();
  // Categories below SystemLimit can be neither edited nor deleted, but those with a positive id
  // can still be hidden and moved.
  const bool editable = id >= TCategory::SystemLimit;
  btnEdit->setEnabled(editable);
  // A category with children cannot be deleted until they are gone.
  btnDelete->setEnabled(editable && item && item->childCount() == 0);
  btnHide->setEnabled(id > 0);
  // The same button hides and shows again, so its text names what the next click does.
  btnHide->setText(item && !item->icon(ColHidden).isNull() ? QStringLiteral("取消隐藏") : QStringLiteral("隐藏项目"));
  btnMoveUp->setEnabled(MoveTarget(true) != nullptr);
  btnMoveDown->setEnabled(MoveTarget(false) != nullptr);
}

// what is the first half of the sentence, the part that was not done; the fixed rest is added
// here.
void TCategoryListFm::TellRefused(const QString &what)
{
  ShowMsg(what + QStringLiteral("：账本拒绝了这次修改（原因已记入错误日志）。"), QString(), MB::OK | MB::ICONWARNING);
}

void TCategoryListFm::NewClick()
{
  // An answer of 0 or less means there is nothing to show, and the tree is left as it is.
  const int id = ExecuteCategoryDlg(-1);
  if (id > 0)
    LoadData(id);
}

void TCategoryListFm::EditClick()
{
  const int current = CurrentID();
  // Checked again here because a double click on a row arrives whatever the state of the edit
  // button.
  if (current < TCategory::SystemLimit)
    return;
  const int id = ExecuteCategoryDlg(current);
  if (id > 0)
    LoadData(id);
}

void TCategoryListFm::DeleteClick()
{
  const int id = CurrentID();
  if (id < TCategory::SystemLimit)
    return;
  // Asked before the confirmation, so the user does not agree to a deletion that is then turned
  // down.
  if (m_category->IsUsed(id)) {
    ShowMsg(QStringLiteral("您不能删除已经被使用的收支项目！"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  if (!AskYesNo(QStringLiteral("您是否真的要删除此收支项目？")))
    return;
  // Load comes first because Delete takes no id and works on the category the object holds.
  const bool deleted = m_category->Load(id) && m_category->Delete();
  if (!deleted)
    TellRefused(QStringLiteral("收支项目没有删除"));
  // After a deletion nothing is selected; after a refusal the category stays selected.
  LoadData(deleted ? -1 : id);
}

void TCategoryListFm::HideClick()
{
  const int id = CurrentID();
  if (id <= 0)
    return;
  if (!m_category->ToggleHidden(id))
    TellRefused(QStringLiteral("收支项目的隐藏状态没有改变"));
  // Reloads after a refusal too, so the mark and the button text show the stored state.
  LoadData(id);
}

void TCategoryListFm::MoveClick(bool up)
{
  QTreeWidgetItem *item = KVBGCategory->currentItem();
  QTreeWidgetItem *sibling = MoveTarget(up);
  if (!item || !sibling)
    return;
  // The ids are taken now, as LoadData destroys both items.
  const int id = item->data(ColName, IdRole).toInt();
  const int otherID = sibling->data(ColName, IdRole).toInt();
  // Moving a row with 3 up past one with 5 stores 5 for it and 3 for the other. If both have 4,
  // moving up leaves 4 for the moved row and 3 for the other; moving down gives the reverse.
  int freq = item->data(ColName, FreqRole).toInt();
  int otherFreq = sibling->data(ColName, FreqRole).toInt();
  // Two equal keys would swap to nothing: the one moved up takes the higher key.
  if (freq == otherFreq)
    (up ? freq : otherFreq) -= 1;
  // Both keys change together or neither does.
  const bool moved = WriteInTransaction(m_category->Query(), true, [&] {
    return m_category->SetFreq(id, otherFreq) && m_category->SetFreq(otherID, freq);
  });
  if (!moved)
    TellRefused(QStringLiteral("收支项目的位置没有改变"));
  LoadData(id);
}

// Runs for both menu entries and renumbers in either case; the mode decides which setting is
// stored and whether the move buttons show.
void TCategoryListFm::SetManualOrder(bool manual)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  btnMoveUp->setVisible(manual);
  btnMoveDown->setVisible(manual);
  // The order on screen becomes the stored order: the last first-level row gets 1.
  QList<int> tops;
  // Collected from the bottom up: rows A, B, C give C, B, A, so C gets 1, B gets 2 and A gets 3.
  // Second-level rows keep their numbers.
  for (int i = KVBGCategory->topLevelItemCount() - 1; i >= 0; --i)
    tops << KVBGCategory->topLevelItem(i)->data(ColName, IdRole).toInt();
  // The first refused number ends the loop, and the false answer makes the whole write count as
  // failed.
  const bool stored = WriteInTransaction(m_category->Query(), true, [&] {
    for (int i = 0; i < tops.size(); ++i)
      if (!m_category->SetFreq(tops[i], i + 1))
        return false;
    return true;
  });
  if (Settings())
    Settings()->SetCateSortMode(manual ? 1 : 0);
  // The wait cursor goes before a message can appear, so the user does not face it while
  // answering.
  QApplication::restoreOverrideCursor();
  if (!stored)
    TellRefused(QStringLiteral("收支项目的顺序没有保存"));
  // The rows still carry the old Freq values; the reload brings in the new ones, which MoveClick
  // needs for its swap.
  LoadData(0);
}

}  // namespace RefData
