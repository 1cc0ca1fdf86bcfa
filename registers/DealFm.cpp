/*
 * Implements the register window of one account: its entries grid, overview page and tool bar.
 * RefreshData rereads the account, sets up the columns once and loads the page shown. The entries
 * page opens the derived register's query with balances kept either per transaction (m_iter) or
 * per day (m_days); m_byDays tells the footer, commits and deletions which one to use. Typed rows
 * and deletions adjust these balances in place, while dialogs lead to a reload if the data
 * changed. Leaving by the tab strip, or a request to leave or close the window, first passes
 * CheckPendingEdits.
 */
#include "DealFm.h"

#include "ScreenPoint.h"
#include "AcctObjBalance.h"
#include "BusinessUT.h"
#include "Calculator.h"
#include "Clock.h"
#include "DBAccess.h"
#include "DicFill.h"
#include "FitLabel.h"
#include "FindDlgFM.h"
#include "KeyDropDown.h"
#include "KVIniFile.h"
#include "MainCtrl.h"
#include "DateFilterMenu.h"
#include "MonthDay.h"
#include "NewItems.h"
#include "PrintGrid.h"
#include "Refusal.h"
#include "Themes.h"
#include "SettingUT.h"
#include "TransBase.h"
#include "TransClipboard.h"
#include "TransDlgRegistry.h"
#include "TranslList.h"
#include "sdUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include "WindowClasses.h"

namespace {
// A function-local static is built on first use, so SetEditTransactionDlg works however early it
// is called. Until then the function is empty, and EditTransactionAs tests for that.
TEditTransactionDlg &EditDlg()
{
  static TEditTransactionDlg dialog;
  return dialog;
}

const QString AskSaveRow = QStringLiteral("此记录已经改变，保存吗？");
}  // namespace

void TDealFm::SetEditTransactionDlg(TEditTransactionDlg dialog) { EditDlg() = std::move(dialog); }

// Empty until someone assigns it; RebuildAccountMenu tests it before calling.
std::function<void(const QString &, int)> &TDealFm::OpenRegisterHook()
{
  static std::function<void(const QString &, int)> hook;
  return hook;
}

// Returned by reference so that it can be set from outside. It starts as null, so each use here
// tests it first.
TMainCtrl *&TDealFm::Controller()
{
  static TMainCtrl *ctrl = nullptr;
  return ctrl;
}

// One file object is shared by all registers. It is replaced when the program directory no longer
// matches its name, so a changed directory takes effect at the next call.
TKVIniFile &TDealFm::OptionFile()
{
  static TKVIniFile file;
  const QString name = Settings()->ProgramDir() + QStringLiteral("DealOption.ini");
  if (file.FileName != name)
    file = TKVIniFile(name);
  return file;
}

TDealFm::TDealFm(QWidget *parent) : TChildForm(parent)
{
  // The order of the calls below matters: the pages need the header's layout place, AddCommand
  // asks PageControl for its page, and the grid menu reads the command buttons. ConnectTabs comes
  // late because the first addTab already changes the current tab, before PageControl exists.
  // Columns wait for RefreshData, since a virtual call from this constructor cannot reach the
  // derived register.
  RememberPage = true;
  EntryDate = Clock::Today();
  BuildHeader();
  BuildPages();
  // Transactions page: online panel, grid, footer.
  auto *page = new QVBoxLayout(TabSheet1);
  page->setContentsMargins(0, 0, 0, 0);
  BuildOnlinePanel(*page);
  BuildGrid(*page);
  BuildFooter(*page);
  BuildOverviewPage();
  BuildToolBar();
  BuildGridMenu();
  ConnectTabs();
  ShowButtonsOfTab(0);
}

// The header: the account's name, the menu of the accounts of its kind and the tab strip.
void TDealFm::BuildHeader()
{
  auto *header = new QWidget(pnlChildClientArea);
  auto *headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(6, 2, 6, 2);
  // Lets eventFilter see the header's own resize, after which the account name is cut again.
  header->installEventFilter(this);
  lblAcctName = new QLabel(header);
  QFont big = lblAcctName->font();
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  lblAcctName->setFont(big);
  auto *acctButton = new QToolButton(header);
  acctButton->setText(QStringLiteral("▼"));
  acctButton->setAutoRaise(true);
  acctButton->setPopupMode(QToolButton::InstantPopup);
  m_acctMenu = new QMenu(acctButton);
  acctButton->setMenu(m_acctMenu);
  // The accounts are listed as the book has them when the menu opens, not on every
  // opening of the register.
  connect(m_acctMenu, &QMenu::aboutToShow, this, &TDealFm::RebuildAccountMenu);
  TabBar = new QTabBar(header);
  TabBar->addTab(QStringLiteral("记  账"));
  TabBar->addTab(QStringLiteral("账户概况"));
  TabBar->addTab(QStringLiteral("持 仓"));
  // Hidden, not left out: tab numbers are used directly as page numbers, so index 2 has to stay in
  // place.
  TabBar->setTabVisible(2, false);
  headerRow->addWidget(lblAcctName);
  headerRow->addWidget(acctButton);
  headerRow->addStretch(1);
  headerRow->addWidget(TabBar);
  ClientLayout()->addWidget(header);
}

// The three pages under the header.
void TDealFm::BuildPages()
{
  PageControl = new QStackedWidget(pnlChildClientArea);
  TabSheet1 = new QWidget(PageControl);
  TabSheet2 = new QWidget(PageControl);
  TabSheet3 = new QWidget(PageControl);
  // Added in the order of the tabs, because SelectTab passes the tab's index straight to
  // PageControl.
  PageControl->addWidget(TabSheet1);
  PageControl->addWidget(TabSheet2);
  PageControl->addWidget(TabSheet3);
  ClientLayout()->addWidget(PageControl, 1);
}

// The online panel of an online bank account (hidden until it has one).
void TDealFm::BuildOnlinePanel(QVBoxLayout &page)
{
  pnlOnline = new QWidget(TabSheet1);
  pnlOnline->setObjectName(QStringLiteral("pnlOnline"));
  auto *onlineRow = new QHBoxLayout(pnlOnline);
  onlineRow->setContentsMargins(6, 2, 6, 2);
  onlineRow->addWidget(new QLabel(QStringLiteral("联网银行"), pnlOnline));
  lblOnlineBank = new QLabel(pnlOnline);
  lblOnlineBank->setObjectName(QStringLiteral("lblOnlineBank"));
  onlineRow->addWidget(lblOnlineBank);
  onlineRow->addSpacing(16);
  onlineRow->addWidget(new QLabel(QStringLiteral("上次下载时间"), pnlOnline));
  lblLastDownload = new QLabel(pnlOnline);
  lblLastDownload->setObjectName(QStringLiteral("lblLastDownload"));
  onlineRow->addWidget(lblLastDownload);
  onlineRow->addStretch(1);
  btnDownload = new QToolButton(pnlOnline);
  btnDownload->setText(QStringLiteral("下载交易信息"));
  btnDownload->setObjectName(QStringLiteral("btnDownload"));
  connect(btnDownload, &QToolButton::clicked, this, [this] { DownloadTransactions(); });
  onlineRow->addWidget(btnDownload);
  pnlOnline->hide();
  page.addWidget(pnlOnline);
}

// The grid over the account's list, with its model committing rows through the register.
void TDealFm::BuildGrid(QVBoxLayout &page)
{
  GridDBQuery = new TRegisterGridModel(this);
  // The model gets a pointer to the window's own steps, so the changes made by CommitGridRow and
  // DeleteCurrentTransaction need no copying back.
  GridDBQuery->Iter = &m_iter;
  GridDBQuery->EntryDate = EntryDate;
  GridDBQuery->Rows = this;
  GridDBQuery->SetCommitHandler([this](TGridRowEdit &edit, QString &reason) { return CommitGridRow(edit, reason); });
  connect(GridDBQuery, &TKVGridModel::RowCommitFailed, this, &TDealFm::RowCommitFailed);
  // The whole viewport is repainted, because one changed amount shifts the running balance shown
  // in other rows too.
  connect(GridDBQuery, &TKVGridModel::RowCommitted, this, [this] {
    UpdateFooterTotals();
    DBGrid->viewport()->update();
    EnableRowButtons();
  });
  DBGrid = new TKVEditGrid(TabSheet1);
  DBGrid->setObjectName(QStringLiteral("DBGrid"));
  DBGrid->setShowGrid(false);
  DBGrid->horizontalHeader()->setStretchLastSection(true);  // the last shown column fills the width
  DBGrid->DateRefusedText = QStringLiteral("请输入正确的交易日期!");
  DBGrid->OnCellButton = [this](const QModelIndex &cell, QChar search) { return CellButtonClick(cell, search); };
  DBGrid->OnTabColumn = [this](const QModelIndex &cell) { return TabColumn(cell); };
  GridDBQuery->SetBeforeUserSort([this](QString &order, int &sortType) { SortText(order, sortType); });
  CellActionMenu = new QMenu(this);
  // The row commands follow the row the cursor is on.
  connect(DBGrid, &TKVBrowseGrid::AfterScroll, this, [this] { EnableRowButtons(); });
  // Typing alters Modified() without moving the cursor, so the buttons have to follow data changes
  // as well as scrolling.
  connect(GridDBQuery, &QAbstractItemModel::dataChanged, this, [this] { EnableRowButtons(); });
  connect(GridDBQuery, &QAbstractItemModel::rowsRemoved, this, [this] { EnableRowButtons(); });
  page.addWidget(DBGrid, 1);
}

// The footer totals (hidden until a register shows them).
void TDealFm::BuildFooter(QVBoxLayout &page)
{
  pnlFooter = new QWidget(TabSheet1);
  auto *footer = new QHBoxLayout(pnlFooter);
  // The numeric value of TRegTotal is the slot in m_totalCaptions, which ShowCaptions and
  // SetTotalCaption rely on. The base captions are provisional: ShowCaptions asks the complete
  // object for its own on the first refresh.
  auto addFooter = [this, footer](TRegTotal total) {
    m_totalCaptions[size_t(total)] = new QLabel(TDealFm::TotalCaption(total), pnlFooter);
    footer->addWidget(m_totalCaptions[size_t(total)]);
    // 100 pixels keep the figures in line; a narrow window gets them at their own width.
    auto *value = new TRoomyLabel(QStringLiteral("0.00"), 100, pnlFooter);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer->addWidget(value);
    footer->addSpacing(12);
    return value;
  };
  EditInc = addFooter(TRegTotal::In);
  EditEXp = addFooter(TRegTotal::Out);
  editsum = addFooter(TRegTotal::Difference);
  editBaba = addFooter(TRegTotal::Balance);
  footer->addStretch(1);
  pnlFooter->hide();
  page.addWidget(pnlFooter);
}

// The overview page: the account's attributes, state and balance detail.
void TDealFm::BuildOverviewPage()
{
  auto *overview = new QVBoxLayout(TabSheet2);
  overview->setContentsMargins(0, 0, 0, 0);
  Overview = new TOverviewPage(TabSheet2);
  overview->addWidget(Overview);
  Overview->AttrMenu->addAction(QStringLiteral("创建新账户"), this, [] {
    if (Controller())
      TNewItems(Controller()).NewAccountForNeeds(0, true);
  });
  Overview->StateMenu->addAction(QStringLiteral("查看账户列表"), this, [] {
    if (Controller())
      Controller()->ShowChild(QString::fromLatin1(WindowClass::AccountManager), 0, false, 0);
  });
  Overview->ValidateRow = [this](int row) { return ValidateAttrRow(row); };
  Overview->SaveRow = [this](int row, QString &reason) { return SaveAttrRow(row, reason); };
  // The window is renamed first, because RefreshData replaces m_acct with a freshly read account.
  Overview->Saved = [this] {
    if (Controller() && m_acct)
      Controller()->RenameAccountWindow(ObjectID, m_acct->AcctType, m_acct->Name);
    RefreshData();
  };
  Overview->Reload = [this] {
    LoadAttributesPage();
    LayoutDetailPanel();
  };
}

// The tool bar's commands of every register.
void TDealFm::BuildToolBar()
{
  const TRegPages entries = TRegPage::Entries;
  AddCommand(TRegCmd::Add, entries, [this] { AddRecord(); });
  AddCommand(TRegCmd::Cancel, entries, [this] { CancelRecord(); });
  AddCommand(TRegCmd::Delete, entries, [this] { DeleteCurrentTransaction(); });
  AddCommand(TRegCmd::Modify, entries, [this] { EditCurrentTransaction(); });
  AddCommand(TRegCmd::Export, TRegPage::Entries | TRegPage::Holdings, [this] { ExportPage(); });
  AddCommand(TRegCmd::Find, TRegPage::Entries | TRegPage::Holdings, [this] { FindOnPage(); });
  // No action is passed: this button only opens its menu, which ShowOptionsMenu fills each time it
  // is about to show.
  QToolButton *options = AddCommand(TRegCmd::Options, entries);
  OptionsMenu = new QMenu(options);
  options->setMenu(OptionsMenu);
  options->setPopupMode(QToolButton::InstantPopup);
  connect(OptionsMenu, &QMenu::aboutToShow, this, &TDealFm::ShowOptionsMenu);
  AddCommand(TRegCmd::Help, TRegPage::Entries | TRegPage::Overview | TRegPage::Holdings, [this] { ShowWindowHelp(); });
}

// The grid's row menu, also opened by the grid's double click.
void TDealFm::BuildGridMenu()
{
  GridMenu = new QMenu(this);
  GridMenu->addAction(QStringLiteral("添加"), this, &TDealFm::AddRecord);
  QAction *modifyItem = GridMenu->addAction(QStringLiteral("修改"), this, &TDealFm::EditCurrentTransaction);
  QAction *deleteItem = GridMenu->addAction(QStringLiteral("删除"), this, &TDealFm::DeleteCurrentTransaction);
  QAction *cancelItem = GridMenu->addAction(QStringLiteral("取消"), this, &TDealFm::CancelRecord);
  // The items copy the state of the tool buttons when the menu opens, so EnableRowButtons remains
  // the one place that decides what a row allows. Cancel also needs a grid that takes entries.
  connect(GridMenu, &QMenu::aboutToShow, this, [=, this] {
    modifyItem->setEnabled(CommandButton(TRegCmd::Modify)->isEnabled());
    deleteItem->setEnabled(CommandButton(TRegCmd::Delete)->isEnabled());
    cancelItem->setEnabled(GridDBQuery->Editable() && CommandButton(TRegCmd::Cancel)->isEnabled());
  });
  GridMenu->addSeparator();
  AddRecordMenuItems();
  GridMenu->addSeparator();
  GridMenu->addAction(QStringLiteral("查看账户概况"), this, [this] { SelectTab(1, true); });
  DBGrid->PopupMenu = GridMenu;
  // In a grid that takes entries a double click belongs to the cell, so the dialog opens only when
  // the grid is read-only.
  connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
    if (QToolButton *edit = CommandButton(TRegCmd::Modify); edit && edit->isEnabled() && !GridDBQuery->Editable())
      EditCurrentTransaction();
  });
}

// "新添": the grid's new row when rows are typed in, else the register's dialog.
void TDealFm::AddRecord()
{
  if (GridDBQuery->Editable())
    GoToLastRow();
  else
    AddByDialog();
}

void TDealFm::CancelRecord()
{
  // Dropping the row need not move the cursor, so the buttons are set again by hand.
  GridDBQuery->CancelRow();
  EnableRowButtons();
}

// The tab strip has already moved when it reports a click: a veto moves it back.
void TDealFm::ConnectTabs()
{
  connect(TabBar, &QTabBar::currentChanged, this, [this](int tab) {
    if (tab == PageControl->currentIndex())
      return;
    // PageControl still shows the old page here, and that is the page CheckPendingEdits examines.
    if (CheckPendingEdits()) {
      SelectTab(tab, true);
    } else {
      const QSignalBlocker quiet(TabBar);
      TabBar->setCurrentIndex(PageControl->currentIndex());
    }
  });
}

TDealFm::~TDealFm()
{
  // The pages that call back into this window go first, while it is whole: the grid
  // with its cell editor, its model and the overview page.
  delete DBGrid;
  // Cut off before the model stops and goes: its signals lead to EnableRowButtons, which would use
  // the grid deleted above.
  GridDBQuery->disconnect(this);
  GridDBQuery->StopReading();
  delete GridDBQuery;
  delete Overview;
}

// Creates the button, records it under its id together with the pages it belongs to, and returns
// it so that the caller can attach a menu. A negative position appends; 0 makes it the first
// button, at layout index 1 behind the stretch, and a position past the end is cut to the end.
QToolButton *TDealFm::AddCommand(TRegCmd id, TRegPages pages, std::function<void()> action, int position)
{
  const QString caption = RegCommands::Caption(id);
  auto *button = new QToolButton(pnlChildToolBar);
  button->setText(caption);
  button->setObjectName(caption);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(true);
  // The row starts with its stretch: the buttons count from the item after it.
  if (position >= 0)
    ToolBarRow()->insertWidget(qMin(position + 1, ToolBarRow()->count()), button);
  else
    ToolBarRow()->addWidget(button);
  if (action)
    connect(button, &QToolButton::clicked, this, std::move(action));
  // Every command is at hand from the keyboard.
  RegCommands::GiveKey(button, id);
  m_commands[size_t(id)] = {button, pages};
  button->setVisible(pages & RegCommands::PageOfTab(PageControl->currentIndex()));
  return button;
}

void TDealFm::SetCommandPages(TRegCmd id, TRegPages pages)
{
  // An id this register never added has no button, and the call then does nothing.
  if (m_commands[size_t(id)].Button) {
    m_commands[size_t(id)].Pages = pages;
    // The tab chosen: a page being loaded is not yet the one the page control shows.
    ShowButtonsOfTab(TabBar->currentIndex());
  }
}

// Each item carries its type as data, which is how TypeItem finds it later. A negative type with
// an empty caption makes a separator. Without a pick function an item opens the dialog for a new
// transaction of its type.
QMenu *TDealFm::AddTypeMenu(QToolButton *button, const QList<QPair<QString, int>> &items, std::function<void(int)> pick)
{
  if (!pick)
    pick = [this](int type) { NewTransactionOfType(type); };
  auto *menu = new QMenu(button);
  for (const auto &[caption, type] : items) {
    if (type < 0 && caption.isEmpty())
      menu->addSeparator();
    else
      menu->addAction(caption, this, [pick, type = type] { pick(type); })->setData(type);
  }
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
  return menu;
}

QAction *TDealFm::TypeItem(const QMenu *menu, int type)
{
  // The isValid test keeps an item without data from matching type 0, since an empty QVariant
  // converts to 0. The answer is null when no item has the type.
  for (QAction *item : menu->actions())
    if (!item->isSeparator() && item->data().isValid() && item->data().toInt() == type)
      return item;
  return nullptr;
}

// Items are numbered from 0 by the menu's size before each is added, so three actions show 0, 1
// and 2. CellButtonClick uses the same number as an index when a digit is typed, so the numbering
// must start at 0 and have no gaps.
void TDealFm::SetCellActions(const QList<QPair<int, QString>> &actions)
{
  CellActionMenu->clear();
  for (const auto &[type, name] : actions)
    CellActionMenu->addAction(QStringLiteral("&%1 %2").arg(CellActionMenu->actions().size()).arg(name))->setData(type);
}

// The cell editor open in the grid, if any.
static QLineEdit *ActiveCellEditor(QWidget *grid)
{
  auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  // The focus may be in a line edit elsewhere in the window; only one inside the grid counts.
  return editor && grid->isAncestorOf(editor) ? editor : nullptr;
}

void TDealFm::AddRecordMenuItems()
{
  QAction *copyText = GridMenu->addAction(QStringLiteral("复制"), this, [this] {
    if (QLineEdit *editor = ActiveCellEditor(DBGrid))
      editor->copy();
  });
  QAction *pasteText = GridMenu->addAction(QStringLiteral("粘贴"), this, [this] {
    if (QLineEdit *editor = ActiveCellEditor(DBGrid))
      editor->paste();
  });
  QAction *copyRecord = GridMenu->addAction(QStringLiteral("复制记录"), this, &TDealFm::CopyCurrentTransaction);
  QAction *pasteRecord = GridMenu->addAction(QStringLiteral("粘贴记录"), this, &TDealFm::PasteCopiedTransaction);
  connect(GridMenu, &QMenu::aboutToShow, this, [=, this] {
    const bool inPlace = GridDBQuery->Editable();
    // Text copy and paste act on the open cell editor, so both stay disabled in a read-only grid.
    QLineEdit *editor = inPlace ? ActiveCellEditor(DBGrid) : nullptr;
    copyText->setEnabled(editor && editor->hasSelectedText());
    pasteText->setEnabled(editor && !editor->isReadOnly() && !QApplication::clipboard()->text().isEmpty());
    // A saved row can be copied also while the grid takes entries, unless it holds
    // changes not saved yet.
    const int row = DBGrid->currentIndex().row();
    // A row not yet saved has no positive key, so there is no stored record to copy.
    const bool saved = row >= 0 && GridDBQuery->KeyOf(row).toLongLong() > 0;
    copyRecord->setEnabled(saved && !(row == GridDBQuery->EditRow() && GridDBQuery->Modified()));
    pasteRecord->setEnabled(CanPasteRecord());
  });
}

bool TDealFm::CanPasteRecord() const
{
  TTransClipboard *clip = TTransClipboard::Current();
  return clip && m_acct && clip->CanPaste(m_acct->AcctType, m_acct->CurrType);
}

bool TDealFm::CopyCurrentTransaction()
{
  const int row = DBGrid->currentIndex().row();
  TTransClipboard *clip = TTransClipboard::Current();
  // No current row gives id 0, which the test below refuses just like a row never saved.
  const qint64 id = row >= 0 ? GridDBQuery->KeyOf(row).toLongLong() : 0;
  const int type = row >= 0 && GridDBQuery->TypeColumn >= 0 ? GridDBQuery->ValueAt(row, GridDBQuery->TypeColumn).toInt() : 0;
  if (!clip || !m_acct || id <= 0 || !clip->CopyTransaction(m_acct->AcctType, ObjectID, int(id), m_acct->CurrType, type)) {
    ShowErrorMsg(QStringLiteral("复制数据出错！"), QStringLiteral("E_00201"));
    return false;
  }
  return true;
}

bool TDealFm::PasteCopiedTransaction()
{
  // A row typed into the grid is settled first: the reload after the paste drops it.
  if (!CheckPendingEdits())
    return false;
  TTransClipboard *clip = TTransClipboard::Current();
  // The clipboard may explain its refusal; that text then goes on a second line under the general
  // message.
  QString reason;
  if (!clip || !m_acct || !clip->PasteTransaction(m_acct->AcctType, ObjectID, m_acct->CurrType, &reason)) {
    ShowErrorMsg(reason.isEmpty() ? QStringLiteral("粘贴数据出错！") : QStringLiteral("粘贴数据出错！\n") + reason,
                 QStringLiteral("E_00202"));
    return false;
  }
  RefreshData();  // the transactions page ends on its last row
  return true;
}

void TDealFm::ShowButtonsOfTab(int tab)
{
  // Page sets are bit flags, so one command can belong to several tabs. Ids without a button in
  // this register are skipped.
  const TRegPages page = RegCommands::PageOfTab(tab);
  for (const TCommand &command : m_commands)
    if (command.Button)
      command.Button->setVisible(command.Pages & page);
}

// Moves the strip, then the buttons, then loads the page, and only at the end switches
// PageControl. During the load the strip therefore already names the new page while PageControl
// names the old one. With load false the page is shown with the content it has.
void TDealFm::SelectTab(int tab, bool load)
{
  if (tab < 0 || tab > 2)
    return;
  CloseFindDialog();
  {
    // Without the blocker the strip's signal would reach the handler in ConnectTabs, which would
    // ask about pending edits and select the tab a second time.
    const QSignalBlocker quiet(TabBar);
    TabBar->setCurrentIndex(tab);
  }
  ShowButtonsOfTab(tab);
  if (load) {
    if (tab == 0)
      LoadTransactionsPage();
    else if (tab == 1) {
      LoadAttributesPage();
      Overview->LayoutAttrPanels();
      LayoutDetailPanel();
    } else
      LoadThirdPage();
  }
  PageControl->setCurrentIndex(tab);
}

void TDealFm::FindOnPage() { ShowFindDialog(GridDBQuery, DBGrid, 0); }

void TDealFm::ExportPage() { ExportGridToExcel(DBGrid); }

bool TDealFm::GetCanPrint() { return PageControl->currentIndex() == 0 && GridDBQuery->rowCount() > 0; }

void TDealFm::PrintView()
{
  if (PageControl->currentIndex() != 0 || GridDBQuery->rowCount() == 0)
    return;
  // The grid reads its rows as needed; a printout needs them all.
  GridDBQuery->FetchAll();
  PrintTreeList(DBGrid, GetTitle(), {PrintDateNote()}, {});
}

void TDealFm::ApplyTheme(int kind)
{
  TChildForm::ApplyTheme(kind);
  const QColor panel = Themes::ToQColor(Themes::Scheme().ChildForm.PanelColor);
  for (QWidget *widget : {pnlOnline, pnlFooter}) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, panel);
    widget->setPalette(palette);
    // A child widget does not paint its palette's window colour by itself, so the fill has to be
    // switched on.
    widget->setAutoFillBackground(true);
  }
}

int TDealFm::GetPage() { return PageControl->currentIndex(); }

void TDealFm::SetPage(int page)
{
  // Asking for the page already shown does nothing, so it causes no reload.
  if (page >= 0 && page <= 2 && page != PageControl->currentIndex())
    SelectTab(page, true);
}

QString TDealFm::GetTitle()
{
  // The title can be asked for before the first refresh, so the account is read here if need be.
  // It is empty when there is no such account.
  if (!m_acct)
    m_acct = TStdAcct::CreateByID(ObjectID);
  return m_acct ? m_acct->Name : QString();
}

void TDealFm::RefreshData()
{
  TChildForm::RefreshData();
  // Read again on every refresh, so a changed name or attribute shows; m_acct is null if the
  // account is gone.
  m_acct = TStdAcct::CreateByID(ObjectID);
  if (!m_gridLoaded) {
    // The columns, the captions and the stored date filter, once the window knows its
    // class and its account.
    SetupColumns();
    GridDBQuery->MapColumns();
    ShowCaptions();
    DBGrid->IniFileName = OptionFile().FileName;
    DBGrid->IniSectionName = OptionSection() + QStringLiteral("GridOptions");
    DBGrid->SetGridModel(GridDBQuery);
    m_filter.Load(OptionFile(), OptionSection(), Clock::Today());
    m_gridLoaded = true;
  }
  if (m_firstRefresh) {
    Overview->verticalScrollBar()->setValue(0);
    m_firstRefresh = false;
  }
  ShowAcctName();
  switch (PageControl->currentIndex()) {
  case 0:
    LoadTransactionsPage();
    FillOnlinePanel();
    break;
  case 1:
    LoadAttributesPage();
    Overview->LayoutAttrPanels();
    LayoutDetailPanel();
    break;
  default:
    LoadThirdPage();
    break;
  }
}

void TDealFm::SetupColumns()
{
  const TRegColumnTable table = ColumnTable();
  GridDBQuery->SetColumns(RegColumns::Build(GridColumns(), table));
  m_actionColumn = RegColumns::TypeChoiceColumn(table, TRegCol::TransType);
}

QString TDealFm::TotalCaption(TRegTotal total) const
{
  switch (total) {
  case TRegTotal::In: return QStringLiteral("收入合计");
  case TRegTotal::Out: return QStringLiteral("支出合计");
  case TRegTotal::Difference: return QStringLiteral("收支差额");
  case TRegTotal::Balance: return QStringLiteral("账户余额");
  }
  return QString();
}

void TDealFm::ShowCaptions()
{
  // Runs once the object is complete, so a derived register's TotalCaption takes effect.
  for (size_t total = 0; total < m_totalCaptions.size(); ++total)
    m_totalCaptions[total]->setText(TotalCaption(TRegTotal(total)));
}

void TDealFm::SetTotalCaption(TRegTotal total, const QString &caption)
{
  m_totalCaptions[size_t(total)]->setText(caption);
}

// Measures in half-width units: an ASCII character counts 1, any other 2. With 200 pixels of space
// and a 16-pixel wide character, n is 12 and limit is 2 * (12 - 3) = 18, so nine Chinese
// characters or 18 Latin letters fit uncut. The three characters held back leave room for the
// dots. When only three or fewer would fit, a name is reduced to the dots alone.
QString TDealFm::CutTextToWidth(const QString &name, int space, const QFontMetrics &metrics)
{
  const int wide = qMax(1, metrics.horizontalAdvance(QStringLiteral("人")));
  const int n = space / wide;
  const int limit = 2 * (n - 3);
  int bytes = 0;
  for (const QChar c : name)
    bytes += c.unicode() < 128 ? 1 : 2;
  if (bytes <= limit)
    return name;
  QString kept;
  bytes = 0;
  for (const QChar c : name) {
    const int size = c.unicode() < 128 ? 1 : 2;
    // A wide character is never split: at 17 of 18 units it is left out whole.
    if (bytes + size > limit)
      break;
    kept.append(c);
    bytes += size;
  }
  return kept + QStringLiteral("...");
}

void TDealFm::ShowAcctName()
{
  const QString name = m_acct ? m_acct->Name.trimmed() : QString();
  QWidget *header = lblAcctName->parentWidget();
  const int button = m_acctMenu->parentWidget() ? m_acctMenu->parentWidget()->width() : 0;
  // What remains of the header after the tab strip, the account button and 27 pixels for margins
  // and gaps.
  const int space = header->width() - TabBar->sizeHint().width() - button - 15 - 12;
  const QString shown = CutTextToWidth(name, space, lblAcctName->fontMetrics());
  lblAcctName->setText(shown);
  // The full name appears as a tooltip only when the label shows a cut one.
  lblAcctName->setToolTip(shown == name ? QString() : name);
}

// The name is cut again whenever the header's width changes: the window's own resize
// comes before its layout has given the header its new width.
bool TDealFm::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::Resize && lblAcctName && watched == lblAcctName->parentWidget())
    ShowAcctName();
  return TChildForm::eventFilter(watched, event);
}

void TDealFm::FillOnlinePanel()
{
  const bool online = m_acct && (m_acct->AcctType == 2 || m_acct->AcctType == 3) && m_acct->Detail.IsOnline;
  pnlOnline->setVisible(online);
  if (!online)
    return;
  // The plug-in list is read again before the name is looked up, so a plug-in installed meanwhile
  // is found.
  Plugins.Reload();
  lblOnlineBank->setText(Plugins.NameOfID(m_acct->Detail.BankID));
  const QDateTime last = m_acct->State.LastDownloadDate;
  lblLastDownload->setText(last.isValid() ? DateTimeToCnStr(last) : QStringLiteral("无下载记录"));
}

// Checks what the download needs in turn: a chosen institution, its plug-in, then an account
// number. The first one lacking gets its own message and ends the call. True is returned only
// after the plug-in has run successfully and the window has been reloaded.
bool TDealFm::DownloadTransactions()
{
  if (!m_acct)
    return false;
  const int institution = m_acct->Detail.BankID;  // the online institution: a plug-in id
  if (institution <= 0) {
    ShowMsg(QStringLiteral("请在账户属性中为该账户选择一个联网机构!"), QString(), MB::ICONWARNING);
    return false;
  }
  Plugins.Reload();
  if (Plugins.IndexOfID(institution) < 0) {
    ShowMsg(QStringLiteral("无法找到您选择的联网机构插件，请进行插件更新！"), QString(), MB::ICONWARNING);
    return false;
  }
  if (m_acct->Detail.AcctNo().trimmed().isEmpty()) {
    ShowMsg(QStringLiteral("请在账户属性中输入账号！"), QString(), MB::ICONWARNING);
    return false;
  }
  // Without the online service the plug-in list tells the user why nothing was fetched.
  if (!Plugins.Execute(institution, m_acct->Detail.ClientNo(), m_acct->Detail.AcctNo(), m_acct->Name, 4))
    return false;
  RefreshData();
  return true;
}

void TDealFm::RebuildAccountMenu()
{
  m_acctMenu->clear();
  QList<QPair<QString, int>> accounts;
  FillSameKindAccounts(accounts);
  for (const auto &[name, id] : accounts) {
    QAction *item = m_acctMenu->addAction(name);
    item->setCheckable(true);
    item->setChecked(id == ObjectID);
    // The class name and id are copied into the handler, so it does not depend on this loop's
    // variables when the item is chosen.
    const QString cls = OptionSection();
    connect(item, &QAction::triggered, this, [cls, id = id] {
      if (OpenRegisterHook())
        OpenRegisterHook()(cls, id);
    });
  }
}

void TDealFm::LoadTransactionsPage()
{
  // A row still in entry is dropped first, as its row number would mean nothing in the newly
  // opened list.
  if (GridDBQuery->EditRow() >= 0)
    GridDBQuery->CancelRow();
  // Both the user's setting and the register must allow entry. This is settled before the query
  // opens, because GoToLastRow below decides by it whether to append an empty row.
  const bool editable = Settings()->AllowGridEdit && AllowsGridEntry();
  GridDBQuery->SetEditable(editable);
  DBGrid->SetIsEditGrid(editable);
  // The snapshots belong to rows saved since the last load; the new query reads those amounts from
  // the book.
  m_snapshots.clear();
  OpenGridQuery();
  // Has to follow OpenGridQuery, which loads the totals shown here.
  UpdateFooterTotals();
  GoToLastRow();
  EnableRowButtons();
}

// In a grid that takes entries the last row is a new, empty one appended here. Otherwise all rows
// are fetched first, because rowCount would stop at the last row read so far.
void TDealFm::GoToLastRow()
{
  int row = -1;
  if (GridDBQuery->Editable()) {
    row = GridDBQuery->AppendRow();
  } else {
    GridDBQuery->FetchAll();
    row = GridDBQuery->rowCount() - 1;
  }
  if (row >= 0) {
    // DateColumn is negative when the grid has no date column; the cursor then goes to the first
    // one.
    const int column = GridDBQuery->DateColumn >= 0 ? GridDBQuery->DateColumn : 0;
    DBGrid->setCurrentIndex(GridDBQuery->index(row, column));
    DBGrid->scrollTo(GridDBQuery->index(row, column));
  }
}

void TDealFm::OpenList(const char *sql, const QVariantList &params)
{
  m_byDays = false;
  // Detaches the model from day balances that an earlier list may have left.
  GridDBQuery->Days = nullptr;
  GridDBQuery->SetQuery(CurrentConnection(), QString::fromUtf8(sql), params);
}

bool TDealFm::OpenListWithBalance(TRegisterList kind, int currency, const char *sql, const QVariantList &more)
{
  // The statement must take its parameters in this order: account, begin day, end day, then those
  // in more.
  const QVariantList params = QVariantList{AcctID(), DateFilter().Begin, DateFilter().End} + more;
  m_byDays = false;
  // If the steps cannot be loaded, the rows still open as a plain list, and false tells the caller
  // that they have no running balance.
  if (!LoadRunningBalance(kind, currency)) {
    OpenList(sql, params);
    return false;
  }
  GridDBQuery->OpenSteps(CurrentConnection(), sql, params, RunningBalance());
  return true;
}

// Keeps the balance per day instead of per transaction. If the day sums cannot be loaded, it falls
// back to OpenListWithBalance, which may in turn fall back to a plain list, so the rows are opened
// either way.
void TDealFm::OpenListByDays(TRegisterList kind, int currency, const char *sql, const QVariantList &more)
{
  // Emptied so that no steps from an earlier list remain while the day sums are in use.
  m_iter.Clear();
  m_byDays =
      m_acct && m_days.Load(kind, ObjectID, currency, m_filter.Begin, m_filter.End, OpeningBalance(m_filter.Begin));
  if (!m_byDays) {
    OpenListWithBalance(kind, currency, sql, more);
    return;
  }
  TAcctObjBalance *cache = AcctObjBalance();
  // The account balance comes from the balance cache and not from the listed days, so it does not
  // depend on the date filter. Without a cache it is zero.
  m_days.Balance = cache ? cache->GetAcctBalance(ObjectID, true) : Money();
  GridDBQuery->OpenDays(CurrentConnection(), sql, QVariantList{AcctID(), DateFilter().Begin, DateFilter().End} + more,
                        TTranslList::DaysSqlOf(kind), m_days);
}

bool TDealFm::LoadRunningBalance(TRegisterList kind, int currency)
{
  // Cleared before the account test, so a missing account leaves zero totals and not those of the
  // previous list.
  m_iter.Clear();
  if (!m_acct)
    return false;
  // The opening balance is what the account held before the filter's first day. With 500 before
  // it, a first income of 100 is meant to show 600, whatever range is chosen.
  const bool loaded = TTranslList::LoadSteps(kind, ObjectID, currency, m_filter.Begin, m_filter.End, m_iter,
                                             OpeningBalance(m_filter.Begin));
  TAcctObjBalance *cache = AcctObjBalance();
  // Set even when the steps failed to load, so the footer can still show the account's balance.
  m_iter.Balance = cache ? cache->GetAcctBalance(ObjectID, true) : Money();
  return loaded;
}

Money TDealFm::OpeningBalance(const QDate &begin) { return m_acct ? m_acct->CashBalanceBefore(begin) : Money(); }

void TDealFm::UpdateFooterTotals()
{
  // Only one of the two stores is current, and m_byDays names it. Incomes of 300 and expenses of
  // 120 show a difference of 180, beside the balance taken from the cache.
  const Money in = m_byDays ? m_days.InTotal : m_iter.InTotal, out = m_byDays ? m_days.OutTotal : m_iter.OutTotal;
  ShowAmount(EditInc, in);
  ShowAmount(EditEXp, out);
  ShowAmount(editsum, in - out);
  ShowAmount(editBaba, m_byDays ? m_days.Balance : m_iter.Balance);
}

void TDealFm::EnableRowButtons()
{
  const bool rows = GridDBQuery->rowCount() > 0;
  // A new row nothing was typed into is no edit: it goes when the cursor leaves it.
  const bool editing = GridDBQuery->EditRow() >= 0
                       && (GridDBQuery->Modified() || DBGrid->currentIndex().row() == GridDBQuery->EditRow());
  CommandButton(TRegCmd::Find)->setEnabled(rows);
  CommandButton(TRegCmd::Modify)->setEnabled(rows && !editing);
  // A new row is not deleted but dropped ("取消").
  CommandButton(TRegCmd::Delete)->setEnabled(rows && !(editing && GridDBQuery->IsNewRow(GridDBQuery->EditRow())));
  CommandButton(TRegCmd::Cancel)->setEnabled(rows && editing);
}

void TDealFm::ShowAmount(QLabel *label, Money value)
{
  label->setText(value.Format(2, true));
  // An empty style sheet takes the red off again when the value is no longer negative.
  label->setStyleSheet(value.Raw() < 0 ? QStringLiteral("color: red") : QString());
}

// ---- in-grid entry ---------------------------------------------------------------------

bool TDealFm::CommitGridRow(TGridRowEdit &edit, QString &reason)
{
  // Asks about a changed row, checks it, saves it through SaveGridRow and then corrects the
  // balances in memory, so no reload is needed. False means nothing was taken over. m_declined
  // tells a user's "no" apart from a failure, since both return false and RowCommitFailed must
  // treat them differently.
  m_declined = false;
  // A new row is not asked about here; CheckPendingEdits puts that question when the user leaves
  // the page.
  if (!edit.IsNew && !AskYesNo(AskSaveRow)) {
    m_declined = true;
    return false;
  }
  if (!ValidateGridRow(edit, reason))
    return false;
  // The day of a row kept by day is read while the book still holds the row as it was.
  TIterBalanceKey before;
  if (m_byDays && !edit.IsNew) {
    // The key uses the stored date, because the typed one may already be another day. Replace
    // needs the day the row is leaving as well as the one it joins.
    before = IterBalanceKey(edit.Key.toLongLong(), GridDBQuery->StoredAt(edit.Row, GridDBQuery->DateColumn).toDate());
    m_days.Prepare(before.Day);
  }
  Money amount;
  // An id of 0 or less means the save failed. A general reason is filled in if the register gave
  // none, so the user is not shown an empty message.
  const qint64 id = SaveGridRow(edit, amount, reason);
  if (id <= 0) {
    if (reason.isEmpty())
      reason = QStringLiteral("这条记录没有保存成功，请检查后再试。");
    return false;
  }
  const QDate date = RowDate(edit);
  const TIterBalanceKey key = IterBalanceKey(id, date);
  // A row moved from the 3rd to the 5th has to leave the sums of the 3rd and join those of the
  // 5th, which is why Replace takes both keys.
  if (m_byDays) {
    if (edit.IsNew)
      m_days.Add(key, amount);
    else
      m_days.Replace(before, key, amount);
  } else {
    // The step of the row before the edit, found by its id (its date may have changed).
    int old = -1;
    if (!edit.IsNew)
      for (int i = 0; i < m_iter.Count() && old < 0; ++i)
        if (m_iter.KeyAt(i).ID == edit.Key.toLongLong())
          old = i;
    if (old >= 0 && m_iter.KeyAt(old).ID == id)
      m_iter.Replace(m_iter.KeyAt(old), key, amount);
    else
      m_iter.Add(key, amount);
  }
  // Hands the stored id back to the grid, so a new row is known by its record from now on.
  edit.Key = id;
  // The next new row starts with the date just used, and RowDate falls back on it.
  EntryDate = date;
  GridDBQuery->EntryDate = date;
  // The amounts as saved, for the register's later readings of this row.
  QVector<QVariant> snapshot;
  // The values are stored in the order of InitGridColumnInfo, and GetColumnValue uses that same
  // order to find them again.
  for (const TRegCol column : InitGridColumnInfo())
    snapshot.append(ValueOf(edit, column));
  if (!snapshot.isEmpty())
    m_snapshots.insert(id, snapshot);
  return true;
}

// Returns the reason as soon as one amount is out of range; an empty string means that all of them
// fit.
QString TDealFm::TooLargeAmountReason(std::initializer_list<Money> amounts)
{
  for (const Money amount : amounts)
    if (!AmountInRange(amount))
      return QString::fromUtf8(AmountTooLargeText);
  return QString();
}

QString TDealFm::RowGoneReason() { return QStringLiteral("这条记录已不在账本中，无法保存。"); }

bool TDealFm::LoadEditedRow(const TGridRowEdit &edit, TStdTransaction &trans, QString &reason) const
{
  // A new row has no record yet, so trans stays as the caller made it and the answer is still
  // true.
  if (edit.IsNew || trans.Load(edit.Key.toInt()))
    return true;
  reason = RowGoneReason();
  return false;
}

QDate TDealFm::RowDate(const TGridRowEdit &edit) const
{
  // An empty or invalid date cell takes the date of the last saved entry.
  const QDate date = ValueOf(edit, TRegCol::TransDate).toDate();
  return date.isValid() ? date : EntryDate;
}

// Fills only the fields the registers share. Amounts and whatever else a register keeps are left
// to its own SaveGridRow.
void TDealFm::FillRowCommon(const TGridRowEdit &edit, TStdTransaction &trans) const
{
  trans.SetTransDate(RowDate(edit));
  trans.PersonID = ValueOf(edit, TRegCol::PersonID).toInt();
  trans.Description = ValueOf(edit, TRegCol::Description).toString();
}

bool TDealFm::SaveRowTransaction(TStdTransaction &trans, QString &reason, const QString &notWritten)
{
  // Cleared first, so a refusal left from an earlier save cannot be reported as the reason for
  // this one.
  Refusal::Clear();
  if (trans.Save())
    return true;
  reason = Refusal::Last().isEmpty() ? notWritten : Refusal::Last();
  return false;
}

// Gives the amounts as last saved for a cell not edited since, and otherwise what the grid holds.
// Without a row or such a column the answer is an invalid QVariant.
QVariant TDealFm::GetColumnValue(int row, TRegCol id) const
{
  const int column = GridDBQuery->Col(id);
  if (column < 0 || row < 0)
    return QVariant();
  // The position within the snapshot: with columns {Inc, Exp}, Exp is at 1. A column that is not
  // kept there gives -1 and is read from the grid.
  const int at = int(InitGridColumnInfo().indexOf(id));
  const bool edited = row == GridDBQuery->EditRow() && GridDBQuery->ColumnEdited(column);
  const auto snapshot = m_snapshots.constFind(GridDBQuery->KeyOf(row).toLongLong());
  if (at >= 0 && !edited && snapshot != m_snapshots.cend() && at < snapshot->size())
    return snapshot->at(at);
  return GridDBQuery->ValueAt(row, column);
}

// True only if a different key was written. Cancelling or picking the same entry leaves the cell
// alone, so the row does not count as changed and no question about saving follows.
bool TDealFm::PickIntoCell(const QModelIndex &cell, TKVTreeCloumDropDownList &list, QChar search)
{
  const int old = GridDBQuery->ValueAt(cell.row(), cell.column()).toInt();
  int key = old;
  QString text;
  if (!list.DropDownAt(DBGrid->viewport(), DBGrid->visualRect(cell), key, text, search) || key == old)
    return false;
  return GridDBQuery->setData(cell, key);
}

// The answer says whether the cell has a list of its own, not whether anything was picked: a
// cancelled list still returns true. search is the character typed to open it, if there was one.
bool TDealFm::CellButtonClick(const QModelIndex &cell, QChar search)
{
  if (!cell.isValid() || cell.column() >= GridDBQuery->columnCount())
    return false;
  const TRegCol column = GridDBQuery->IdOf(cell.column());
  if (column == TRegCol::PersonID) {
    TKVTreeCloumDropDownList list;
    list.AllowNone = true;
    LoadPersonColDropDown(GridPersonTypes, list.Items());
    PickIntoCell(cell, list, search);
    return true;
  }
  if (column == ActionColumn()) {
    QList<QAction *> items;
    for (QAction *action : CellActionMenu->actions())
      if (!action->isSeparator())
        items.append(action);
    if (items.isEmpty())
      return false;
    // A digit chooses the item of that index, as the menu lists them.
    if (search.isDigit()) {
      // "0" takes the first item and "2" the third. A digit beyond the list, or one of a disabled
      // item, does nothing but still counts as handled.
      const int index = search.digitValue();
      if (index < items.size() && items[index]->isEnabled())
        CellActionClick(items[index]);
      return true;
    }
    const QRect rect = DBGrid->visualRect(cell);
    if (QAction *chosen = CellActionMenu->exec(ScreenPoint(DBGrid->viewport(), rect.bottomLeft())))
      CellActionClick(chosen);
    return true;
  }
  if (column == TRegCol::CAcct) {
    TKVTreeCloumDropDownList list;
    list.AllowNone = true;
    const int current = GetColumnValue(cell.row(), TRegCol::CAcct).toInt();
    PrepareCAcctList(GridDBQuery->IsNewRow(cell.row()) ? 0 : current, list.Items());
    int key = current;
    QString text;
    if (!list.DropDownAt(DBGrid->viewport(), DBGrid->visualRect(cell), key, text, search) || key == current)
      return true;
    const int xx = GridDBQuery->Col(TRegCol::XX);
    if (xx >= 0)
      GridDBQuery->setData(GridDBQuery->index(cell.row(), xx), key);
    GridDBQuery->setData(cell, key);
    return true;
  }
  return false;
}

// Rewrites the order text of a header click before the grid uses it. A descending order by
// category becomes category name descending, then date.
void TDealFm::SortText(QString &order, int &sortType)
{
  using namespace RegColumns;
  // The category column sorts by the category's name, among the rows already read.
  if (order.contains(Field(TRegCol::CategoryID), Qt::CaseInsensitive)) {
    order.replace(Field(TRegCol::CategoryID), Field(TRegCol::CategoryName), Qt::CaseInsensitive);
    sortType = 2;
  } else if (order.contains(Field(TRegCol::TransType), Qt::CaseInsensitive)) {
    order += u',' + Field(TRegCol::XX);
  }
  // The date breaks ties, unless the order already contains it.
  if (!order.contains(Field(TRegCol::TransDate), Qt::CaseInsensitive))
    order += u',' + Field(TRegCol::TransDate);
}

void TDealFm::RowCommitFailed(int, const QString &reason)
{
  // The user said no to saving, so the old values return without a message. The signal comes while
  // the model is still committing, so CancelRow is queued and runs after that has ended.
  if (m_declined) {
    m_declined = false;
    QMetaObject::invokeMethod(GridDBQuery, [this] { GridDBQuery->CancelRow(); }, Qt::QueuedConnection);
    return;
  }
  ShowMsg(reason, QString(), MB::ICONWARNING);
}

// ---- commands --------------------------------------------------------------------------

void TDealFm::RefreshAfterDialog()
{
  // An unchanged data version means the dialog saved nothing. Skipping the reload keeps the cursor
  // and the scroll position where they were.
  if (DataVersion() == DataStamp)
    return;
  RefreshData();
  CanPrintChanged();
}

int TDealFm::NewTransactionOfType(int transType, int extra)
{
  // A new transaction has no row to return to; this also cancels the return of an edit dialog
  // still open underneath.
  m_editRelocate = false;
  int acct = ObjectID;
  // This type is entered for the linked account: in the register of account 7 with CAcct 3 the
  // dialog opens for account 3. Without a linked account it stays with 7.
  if (transType == 52 && m_acct && m_acct->CAcct > 0)
    acct = m_acct->CAcct;
  const int result = TransDlgs::NewTransaction(transType, acct, extra, 0);
  RefreshAfterDialog();
  return result;
}

void TDealFm::EditCurrentTransaction()
{
  const int row = DBGrid->currentIndex().row();
  if (row < 0)
    return;
  const qint64 id = GridDBQuery->KeyOf(row).toLongLong();
  const int type = GridDBQuery->TypeColumn >= 0 ? GridDBQuery->ValueAt(row, GridDBQuery->TypeColumn).toInt() : 0;
  // A row never saved has no positive id, and there is no record for a dialog to open.
  if (id > 0)
    EditTransactionAs(int(id), type);
}

int TDealFm::EditTransactionAs(int id, int type)
{
  // -1 tells the caller that no dialog was opened; any other path returns the dialog's own answer.
  if (id <= 0 || !EditDlg())
    return -1;
  m_editID = id;
  m_editRelocate = true;
  const int result = EditDlg()(m_editID, type, ObjectID);
  RefreshAfterDialog();
  // The reload puts the cursor on the last row, so the edited record is looked up by its id and
  // selected again. If its new date lies outside the filter it is not found, and the cursor stays
  // where the reload left it.
  if (m_editRelocate && PageControl->currentIndex() == 0) {
    const int found = GridDBQuery->LocateKey(m_editID);
    if (found >= 0)
      DBGrid->setCurrentIndex(GridDBQuery->index(found, qMax(0, GridDBQuery->DateColumn)));
  }
  m_editRelocate = false;
  return result;
}

void TDealFm::DeleteCurrentTransaction()
{
  const int rows = GridDBQuery->rowCount();
  const int row = DBGrid->currentIndex().row();
  if (rows == 0 || row < 0)
    return;
  if (Settings()->DelConf && !AskYesNo(QStringLiteral("您确定删除此记录吗？")))
    return;
  const QVariant key = GridDBQuery->KeyOf(row);
  if (key.isNull() || key.toLongLong() <= 0) {
    GridDBQuery->CancelRow();  // a row never saved is only dropped
    EnableRowButtons();
    return;
  }
  // The row's step is found by its date and id as shown, before the book loses them.
  const TIterBalanceKey stepKey = GridDBQuery->KeyOfRow(row);
  if (m_byDays)
    m_days.Prepare(stepKey.Day);
  std::unique_ptr<TStdTransaction> trans = TStdTransaction::LoadTransaction(int(key.toLongLong()), StoreBook);
  // If the record cannot be loaded, the grid and the balances are left untouched.
  if (!trans)
    return;
  if (!trans->Delete()) {
    // The book kept the record: so do the grid, the balances and the totals.
    ShowErrorMsg(QStringLiteral("删除记录失败，记录仍然保留在账本中。"), QStringLiteral("E_00203"));
    return;
  }
  if (m_byDays)
    m_days.Remove(stepKey);
  else
    m_iter.Remove(stepKey);
  // Only this row leaves the grid; the others stay loaded, so a deletion in a long list needs no
  // new query.
  GridDBQuery->RemoveLoadedRow(row);
  TAcctObjBalance *cache = AcctObjBalance();
  // The account balance is read anew from the cache and put into whichever store the footer reads.
  if (cache)
    (m_byDays ? m_days.Balance : m_iter.Balance) = cache->GetAcctBalance(ObjectID, true);
  UpdateFooterTotals();
  DBGrid->viewport()->update();
  // The cursor keeps its place, where the following row now stands. Deleting index 9 of ten rows
  // leaves nine, so it moves to index 8. An entry grid that has become empty gets a new row
  // instead.
  const int left = GridDBQuery->rowCount();
  if (left == 0 && GridDBQuery->Editable())
    GoToLastRow();
  else if (left > 0)
    DBGrid->setCurrentIndex(GridDBQuery->index(qMin(row, left - 1), qMax(0, GridDBQuery->DateColumn)));
  EnableRowButtons();
}

void TDealFm::LoadAttributesPage()
{
  // The account is read again, so the page shows what the book now holds; a missing account passes
  // currency 0.
  m_acct = TStdAcct::CreateByID(ObjectID);
  Overview->LoadBalanceDetail(ObjectID, m_acct ? m_acct->CurrType : 0);
}

void TDealFm::LayoutDetailPanel() { Overview->LayoutDetailPanel(); }

// ---- pieces of the single-kind registers ---------------------------------------------------

QLabel *TDealFm::AcctTypeLabel()
{
  // The label is made on first use, and that also brings up the footer, which BuildFooter had
  // hidden. Later calls return the same label.
  if (!m_acctTypeLabel) {
    pnlFooter->show();
    m_acctTypeLabel = new TElidedLabel(pnlFooter);
    m_acctTypeLabel->setObjectName(QStringLiteral("lblAcctType"));
    pnlFooter->layout()->addWidget(m_acctTypeLabel);
  }
  return m_acctTypeLabel;
}

void TDealFm::ShowAcctType(const QString &kindName)
{
  if (m_acct)
    AcctTypeLabel()->setText(QStringLiteral("账户类型：(") + CurrencyName(m_acct->CurrType) + u')' + kindName);
}

int TDealFm::FillAccountsOfKinds(quint16 kinds, QList<QPair<QString, int>> &list)
{
  TKeyStrings accounts;
  LoadAcctStrings(kinds, accounts, 3, {}, ObjectID);
  for (const TKeyItem &item : accounts)
    list.append({item.Text, item.Key});
  // The count covers the whole list, including entries the caller had put in before.
  return int(list.size());
}

void TDealFm::OfferNewAccountOfKind(int kind)
{
  // Replaces the general entry made in BuildOverviewPage with one that creates an account of this
  // kind.
  Overview->AttrMenu->clear();
  Overview->AttrMenu->addAction(QStringLiteral("创建新账户"), this, [kind] {
    if (Controller())
      TNewItems(Controller()).NewAccountOfType(kind, 1, true);
  });
}

bool TDealFm::ValidateAttrTable() { return m_acct && Overview->ValidateAttrs(*m_acct); }

bool TDealFm::SaveAttrTable(QString &reason)
{
  if (!m_acct) {
    reason = QStringLiteral("这个账户已不在账本中。");
    return false;
  }
  return Overview->SaveAttrs(*m_acct, reason);
}

// True lets the caller go on, false keeps the user where they are. The overview page answers for
// its own attributes, and the third page has nothing to ask.
bool TDealFm::CheckPendingEdits()
{
  if (PageControl->currentIndex() == 1)
    return Overview->CheckPendingAttrs(lblAcctName->text());
  if (PageControl->currentIndex() != 0 || !m_gridLoaded)
    return true;
  // Moves the text of an open cell editor into the model first; otherwise Modified() would miss
  // what was typed last.
  if (!DBGrid->PostEditor())
    return false;  // a cell holds what is no value of its column: the grid says so
  if (!GridDBQuery->Modified())
    return true;
  const int row = GridDBQuery->EditRow();
  // A new row gets its question here and a changed one inside CommitGridRow, so neither is asked
  // about twice. A "no" drops the new row and lets the user go on.
  if (GridDBQuery->IsNewRow(row) && !AskYesNo(AskSaveRow)) {
    GridDBQuery->CancelRow();
    return true;
  }
  if (GridDBQuery->CommitRow())
    return true;
  if (m_declined || !GridDBQuery->Modified()) {
    GridDBQuery->CancelRow();
    return true;
  }
  return false;  // a row that failed its check or its save stays, and so does the window
}

void TDealFm::hideEvent(QHideEvent *event)
{
  // The find dialog works on this window's grid, so it does not stay open once the window is
  // hidden.
  CloseFindDialog();
  TChildForm::hideEvent(event);
}

void TDealFm::KvMessage(TKvMessage &msg)
{
  switch (msg.Msg()) {
  case KvMsg::CanLeave:
    CloseFindDialog();
    // The two messages answer differently: CanLeave gives 1 to go and -1 to stay, while CanClose
    // below gives 0 to close and 1 to stay open.
    msg.Result = CheckPendingEdits() ? 1 : -1;
    return;
  case KvMsg::CanClose:
    msg.Result = CheckPendingEdits() ? 0 : 1;
    return;
  default:
    TChildForm::KvMessage(msg);
  }
}

// ---- date filter -----------------------------------------------------------------------

void TDealFm::ChooseDateSect(TDateFilter::Sect sect)
{
  // Written here because ApplyPreset only sets the range in memory. The stored word lets the next
  // window of this class start with the same choice.
  OptionFile().WriteString(OptionSection(), QStringLiteral("DateSect"), TDateFilter::SectText(sect));
  m_filter.ApplyPreset(sect, Clock::Today());
  LoadTransactionsPage();
}

void TDealFm::ChooseCustomBegin(const QDate &date)
{
  // SetCustomBegin also writes the file, so only the reload is left to do.
  m_filter.SetCustomBegin(date, OptionFile(), OptionSection());
  LoadTransactionsPage();
}

void TDealFm::ChooseCustomEnd(const QDate &date)
{
  m_filter.SetCustomEnd(date, OptionFile(), OptionSection());
  LoadTransactionsPage();
}

void TDealFm::PickCustomDate(bool begin)
{
  QDate date;
  // A cancelled picker changes neither the filter nor the file.
  if (!PickCustomFilterDate(CommandButton(TRegCmd::Options), m_filter, begin, date))
    return;
  if (begin)
    ChooseCustomBegin(date);
  else
    ChooseCustomEnd(date);
}

void TDealFm::ShowOptionsMenu()
{
  // Filled at every opening, so the check mark and the custom dates match the filter as it is now.
  FillDateFilterMenu(
      OptionsMenu, m_filter, [this](TDateFilter::Sect sect) { ChooseDateSect(sect); },
      [this](bool begin) { PickCustomDate(begin); });
}
