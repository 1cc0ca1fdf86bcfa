/*
 * Shows kinds of household items beside the items of the current kind, and runs the commands that
 * change either. The current kind row drives everything: moving it reads the items again with that
 * kind's key as the query parameter, then sets the buttons by the two current rows. The context
 * menus and double clicks follow the same buttons, so the enabling rule lives in one place. After
 * a change the lists are read again from the book, and the row that was current is sought by its
 * key.
 */
#include "PracListFm.h"

#include "ChildToolButton.h"
#include "Clock.h"
#include "DicList.h"
#include "GridModel.h"
#include "GridView.h"
#include "PracDlg.h"
#include "PracTypeDlg.h"
#include "Prompt.h"
#include "PrintGrid.h"
#include "RefListGrid.h"
#include "TransObject.h"
#include "sdUtils.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Kind 1 and "<所有物品>" (0) stay as the book made them.
constexpr int FirstEditableKind = 2;

// Gives 0 when no row is current. For kinds that equals the key of the "<所有物品>" row, so an empty
// kind grid and that row are treated alike.
int KeyOfCurrent(const TKVBrowseGrid *grid, const TKVGridModel *model)
{
  const QModelIndex i = grid->currentIndex();
  return i.isValid() ? model->KeyOf(i.row()).toInt() : 0;
}

// Fills a grid from its statement and stands on the row of key (else the first).
void Fill(TKVGridModel *model, TKVBrowseGrid *grid, const char *sql, const QVariantList &params, int key)
{
  // The caller's key was worked out before this call, while the old rows were still there; once
  // the query is set the current row can no longer supply it.
  model->SetQuery(CurrentConnection(), QString::fromUtf8(sql), params);
  // All rows are read before the search, so that a key far down the list is found too.
  model->FetchAll();
  int row = model->LocateKey(key);
  // The key is gone, for instance because its row was just deleted: the first row becomes current.
  // With no rows at all, row stays -1 and no row is made current.
  if (row < 0 && model->rowCount() > 0)
    row = 0;
  if (row >= 0)
    grid->setCurrentIndex(model->index(row, 0));
}

void Warn(const QString &text) { ShowMsg(text, QString(), MB::OK | MB::ICONWARNING); }
}  // namespace

TPracListFm::TPracListFm(QWidget *parent)
  : TChildForm(parent)
{
  setWindowTitle(QStringLiteral("家居物品现价表"));
  btnAddItem = AddChildToolButton(this, "btnAddItem", QStringLiteral("新添物品"));
  btnEditItem = AddChildToolButton(this, "btnEditItem", QStringLiteral("修改物品"));
  btnDeleteItem = AddChildToolButton(this, "btnDeleteItem", QStringLiteral("删除物品"));
  btnHowTo = AddChildToolButton(this, "btnHowTo", QStringLiteral("如何做"));
  ToolBarRow()->addStretch(1);

  KindModel = new TKVGridModel(this);
  KindModel->SetKeyField(QStringLiteral("ID"));
  KindModel->SetColumns({ListColumn("TypeName", "分类名", TGridColumnKind::Text, 160)});
  ItemModel = new TKVGridModel(this);
  ItemModel->SetKeyField(QStringLiteral("ID"));
  ItemModel->SetColumns({ListColumn("Name", "名称", TGridColumnKind::Text, 200),
                         ListColumn("CurrName", "币种", TGridColumnKind::Text, 80),
                         ListColumn("InitValue", "原价", TGridColumnKind::Amount, 110),
                         ListColumn("Value", "现价", TGridColumnKind::Amount, 110),
                         ListColumn("Description", "说明", TGridColumnKind::Text, 200)});

  auto *split = new QSplitter(Qt::Horizontal, pnlChildClientArea);
  KindPages = new QTabWidget(split);
  KindPages->setObjectName(QStringLiteral("KindPages"));
  auto *kindPage = new QWidget(KindPages);
  auto *kindLayout = new QVBoxLayout(kindPage);
  kindLayout->setContentsMargins(2, 2, 2, 2);
  auto *kindButtons = new QHBoxLayout;
  auto kindButton = [&](const char *name, const char *caption) {
    auto *b = new QToolButton(kindPage);
    b->setObjectName(QLatin1String(name));
    b->setText(QString::fromUtf8(caption));
    b->setAutoRaise(true);
    kindButtons->addWidget(b);
    return b;
  };
  btnAddKind = kindButton("btnAddKind", "新建分类");
  btnEditKind = kindButton("btnEditKind", "修改分类");
  btnDeleteKind = kindButton("btnDeleteKind", "删除分类");
  kindButtons->addStretch(1);
  KindGrid = MakeListGrid(kindPage, KindModel, "KindGrid");
  kindLayout->addLayout(kindButtons);
  kindLayout->addWidget(KindGrid, 1);
  KindPages->addTab(kindPage, QStringLiteral("物品分类"));
  ItemGrid = MakeListGrid(split, ItemModel, "ItemGrid");
  split->addWidget(KindPages);
  split->addWidget(ItemGrid);
  split->setStretchFactor(1, 1);
  split->setSizes({240, 700});
  ClientLayout()->addWidget(split);

  // The menu is built anew at each right click from the buttons' captions and enabled states, so
  // it needs no rules of its own. The button list is captured by value because the handler
  // outlives this call.
  auto menuOn = [this](TKVBrowseGrid *grid, QList<QToolButton *> buttons) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, buttons](const QPoint &pos) {
      QMenu menu(this);
      for (QToolButton *b : buttons)
        menu.addAction(b->text(), b, &QToolButton::click)->setEnabled(b->isEnabled());
      menu.exec(grid->viewport()->mapToGlobal(pos));
    });
  };
  menuOn(KindGrid, {btnAddKind, btnEditKind, btnDeleteKind});
  menuOn(ItemGrid, {btnAddItem, btnEditItem, btnDeleteItem, btnHowTo});
  connect(btnAddKind, &QToolButton::clicked, this, [this] { AddKindClick(); });
  connect(btnEditKind, &QToolButton::clicked, this, [this] { EditKindClick(); });
  connect(btnDeleteKind, &QToolButton::clicked, this, [this] { DeleteKindClick(); });
  connect(btnAddItem, &QToolButton::clicked, this, [this] { AddItemClick(); });
  connect(btnEditItem, &QToolButton::clicked, this, [this] { EditItemClick(); });
  connect(btnDeleteItem, &QToolButton::clicked, this, [this] { DeleteItemClick(); });
  connect(btnHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  // A double click does not pass through the button, so its enabled state is asked here; on kind 1
  // or "<所有物品>" nothing opens.
  connect(KindGrid, &QAbstractItemView::doubleClicked, this, [this] {
    if (btnEditKind->isEnabled())
      EditKindClick();
  });
  connect(ItemGrid, &QAbstractItemView::doubleClicked, this, [this] {
    if (btnEditItem->isEnabled())
      EditItemClick();
  });
  // Connected only after MakeListGrid has set the model, because a Qt view gets a new selection
  // model whenever its model is set.
  connect(KindGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    // Filling the kind grid moves its current row; without this check each such move would read
    // the items for a row that is only passed through.
    if (m_loadingKinds)
      return;
    LoadItems();
    UpdateActions();
  });
  connect(ItemGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActions(); });
  UpdateActions();
}

TPracListFm::~TPracListFm()
{
  // The models are children of the window and are destroyed only after this body, so their reading
  // is ended first.
  KindModel->StopReading();
  ItemModel->StopReading();
}

// Printing concerns the items alone: with kinds listed but no item in the current kind there is
// nothing to print.
bool TPracListFm::GetCanPrint() { return ItemModel->rowCount() > 0; }

void TPracListFm::PrintView()
{
  PrintTreeList(ItemGrid, windowTitle(), {DateTimeToCnStr(Clock::Today())}, {});
}

// Kinds come before items, because the item query takes the kind that is current once the kind
// grid is filled.
void TPracListFm::RefreshData()
{
  LoadKinds();
  LoadItems();
  UpdateActions();
  TChildForm::RefreshData();
}

void TPracListFm::LoadKinds()
{
  // The flag holds back the handler of the kind grid, so whoever calls this must load the items
  // and update the buttons afterwards, as RefreshData does.
  m_loadingKinds = true;
  Fill(KindModel, KindGrid, TDicList::SQL_PracKinds, {}, CurrentKind());
  m_loadingKinds = false;
}

// Both keys are read before Fill replaces the rows, so the current item stays current if the new
// kind lists it too; otherwise the first item is taken.
void TPracListFm::LoadItems() { Fill(ItemModel, ItemGrid, TDicList::SQL_PracItems, {CurrentKind()}, CurrentItem()); }

int TPracListFm::CurrentKind() const { return KeyOfCurrent(KindGrid, KindModel); }
int TPracListFm::CurrentItem() const { return KeyOfCurrent(ItemGrid, ItemModel); }

void TPracListFm::UpdateActions()
{
  // Keys 0 and 1 leave both kind buttons disabled, key 2 is the first to enable them.
  const bool ownKind = CurrentKind() >= FirstEditableKind;
  btnEditKind->setEnabled(ownKind);
  btnDeleteKind->setEnabled(ownKind);
  const bool item = CurrentItem() > 0;
  btnEditItem->setEnabled(item);
  btnDeleteItem->setEnabled(item);
}

void TPracListFm::AddKindClick()
{
  // The dialog gives -1 when nothing was saved. Any other result means the kinds have changed, so
  // the whole window is read again, not just the items.
  if (ShowNewPracTypeDlg() >= 0)
    RefreshData();
}

void TPracListFm::EditKindClick()
{
  // The buttons are disabled for these; the rule holds whatever calls.
  if (CurrentKind() < FirstEditableKind)
    return;
  // The result is -1 also when "保存并新添" was used and the dialog then cancelled; that button has
  // already asked the current child window to refresh.
  if (ExecuteEditPracTypeDlg(CurrentKind()) >= 0)
    RefreshData();
}

void TPracListFm::DeleteKindClick()
{
  if (CurrentKind() < FirstEditableKind)
    return;
  TPracType kind;
  if (!kind.Load(CurrentKind()))
    return Warn(QStringLiteral("删除失败！"));
  // Checked before the question, so that the user is not asked to confirm a deletion that would be
  // refused anyway.
  if (kind.IsInUse())
    return Warn(QStringLiteral("此物品分类已经被使用，不能删除！"));
  if (!AskYesNo(QStringLiteral("你是否真的要删除该分类？")))
    return;
  if (!kind.Delete())
    Warn(QStringLiteral("删除失败！"));
  // Read again even after a failed deletion, so that the lists show what the book holds. When the
  // kind is gone, its key is not found and the first kind becomes current.
  RefreshData();
}

void TPracListFm::AddItemClick()
{
  // Items do not affect the list of kinds, so only the item grid is read again.
  if (TPracDlg::ShowNewPracDlg() >= 0) {
    LoadItems();
    UpdateActions();
  }
}

void TPracListFm::EditItemClick()
{
  if (CurrentItem() > 0 && TPracDlg::ShowEditPracDlg(CurrentItem()) >= 0) {
    LoadItems();
    UpdateActions();
  }
}

void TPracListFm::DeleteItemClick()
{
  // The item is loaded by its key rather than taken from the grid, so one that can no longer be
  // loaded ends in the warning.
  if (CurrentItem() <= 0)
    return;
  TPracObject item;
  if (!item.Load(CurrentItem()))
    return Warn(QStringLiteral("删除失败！"));
  if (item.IsInUse())
    return Warn(QStringLiteral("此实物已经被使用，不能删除！"));
  if (!AskYesNo(QStringLiteral("你是否真的要删除该物品？")))
    return;
  if (!item.Delete())
    Warn(QStringLiteral("删除失败！"));
  LoadItems();
  UpdateActions();
}
