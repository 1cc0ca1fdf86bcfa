/*
 * Builds the frame that the center pages share and carries it from construction to closing. The
 * constructor makes the scroll box and the two base panels; FormCreate then sizes the visibility
 * lists, loads them from the ini, makes the shortcut buttons and arranges the page. From there on
 * the user's choices change PanelVisible and FuncVisible in memory, and FormDestroy writes them
 * back as bit masks. Clicks on buttons, menu items and tree rows go out through CommandServices or
 * the one command context that all centers share, and do nothing while the handler they need is
 * not set.
 */
#include "CenterFm.h"

#include "ScreenPoint.h"
#include "AcctObjBalance.h"
#include "Browser.h"
#include "Commands.h"
#include "CustomFuncDlg.h"
#include "ErrProcess.h"
#include "CompositionChart.h"
#include "HeaderPanel.h"
#include "MainCtrl.h"
#include "PnlCloseQueryDlgFm.h"
#include "SettingUT.h"
#include "Themes.h"

#include <QToolButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include "WindowClasses.h"

namespace {
// In both sections the key is the page's ClassName and the value a bit mask, one bit per list
// entry.
const QString IniPanels = QStringLiteral("CenterSettings");
const QString IniFuncs = QStringLiteral("CenterFuncCustom");
// Shared by all centers and not owned here. It stays null until SetCommandContext is called, so
// each use tests it first.
TCommandContext *g_context = nullptr;


// The windows the shortcut functions open; empty for the dialogs.
const char *const FuncWindows[TCenterFm::FuncCount] = {
    WindowClass::CategoryList,  WindowClass::Budget,      WindowClass::PlanList,
    WindowClass::SecurityCode,  WindowClass::SecurityPrice, WindowClass::CurrList,
    WindowClass::PracList,      WindowClass::PersonList,  "", "", ""};
}

// Callers must test the result: without settings they fall back to defaults and skip writing.
TKVIniFile *TCenterFm::Ini() { return Settings() ? &Settings()->IniFile() : nullptr; }

// Only EMoneyOverflow is caught; other exceptions pass to the caller. Nothing is rolled back, so a
// fill should set its figures in an order that makes sense when it stops halfway.
void TCenterFm::Guarded(const std::function<void()> &fill) const
{
  try {
    fill();
  } catch (const EMoneyOverflow &e) {
    TErrProcess::LogException(e, ClassName);
  }
}

// Entries from 31 on come out false, which keeps the shift inside an int and leaves the sign bit
// out. Mask 5 with n = 4 gives true, false, true, false; mask -1 gives true for the first 31
// entries.
QList<bool> CenterMask::ToList(int mask, int n)
{
  QList<bool> list;
  for (int i = 0; i < n; ++i)
    list << (i < 31 && ((mask >> i) & 1) != 0);
  return list;
}

// The inverse of ToList for up to 31 entries; later ones are dropped, so the result is never
// negative. True, false, true gives 1 + 4 = 5.
int CenterMask::FromList(const QList<bool> &list)
{
  int mask = 0;
  for (int i = 0; i < list.size() && i < 31; ++i)
    if (list[i])
      mask |= 1 << i;
  return mask;
}

// The order is fixed by three other places: FuncWindows, the tags tested in RunShortcut and the
// bits of the stored masks. Moving a caption would give users a different shortcut than the one
// they chose.
QStringList TCenterFm::FuncCaptions()
{
  return {QStringLiteral("收支项目维护"), QStringLiteral("制订收支预算"), QStringLiteral("制订财务计划"),
          QStringLiteral("证券代码维护"), QStringLiteral("证券收盘价维护"), QStringLiteral("货币与汇率维护"),
          QStringLiteral("家居物品估价"), QStringLiteral("人员机构维护"), QStringLiteral("交易费率维护"),
          QStringLiteral("联网更新"), QStringLiteral("系统设置")};
}

void TCenterFm::SetCommandContext(TCommandContext *context) { g_context = context; }
TCommandContext *TCenterFm::CommandContext() { return g_context; }

// Returns a reference to the one stored function, so assigning to the result replaces the hint for
// all centers.
std::function<void()> &TCenterFm::PanelCloseHint()
{
  static std::function<void()> hint = [] { ShowPanelCloseHint(); };
  return hint;
}

// Qt's C locale leaves out group separators by default; setting DefaultNumberOptions turns them
// on. 1234567.5 becomes "1,234,567.50" whatever the system locale is.
QString TCenterFm::FormatAmount(double value)
{
  QLocale c(QLocale::C);
  c.setNumberOptions(QLocale::DefaultNumberOptions);
  return c.toString(value, 'f', 2);
}

// Columns 0 and 4 are hidden because they carry data, not text for the user: TreeClicked reads the
// account id from column 0 and the kind from column 4. Column 1 takes the width that columns 2 and
// 3 leave.
void TCenterFm::SetupTree(QTreeWidget *tree)
{
  tree->setColumnCount(5);
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(false);
  tree->setIndentation(0);
  tree->setSelectionMode(QAbstractItemView::NoSelection);
  tree->setFocusPolicy(Qt::NoFocus);
  tree->setMouseTracking(true);
  tree->setColumnHidden(0, true);
  tree->setColumnHidden(4, true);
  tree->header()->setStretchLastSection(false);
  tree->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  tree->setColumnWidth(2, 60);
  tree->setColumnWidth(3, 120);
  // The tree never scrolls by itself: ArrangePanels makes the account tree as high as its rows,
  // and the page's ScrollBox does the scrolling.
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->setFrameShape(QFrame::NoFrame);
  // This height must equal rowHeight in TreeRowsHeight, or the last rows are cut off or a gap
  // opens below them.
  tree->setStyleSheet(QStringLiteral("QTreeWidget::item { height: 25px; }"));
  // Every row is 25 px high: the view need not measure each of a long list's rows (a
  // book of 2,000 accounts) to lay them out.
  tree->setUniformRowHeights(true);
}

// Counts two levels only, the depth these trees use. Three top rows, one of them expanded with
// four children, make 7 rows: 7 * 25 + 2 = 177. An empty tree gets 27.
int TCenterFm::TreeRowsHeight(QTreeWidget *tree)
{
  constexpr int rowHeight = 25;
  int rows = 0;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem *top = tree->topLevelItem(i);
    ++rows;
    if (top->isExpanded())
      rows += top->childCount();
  }
  return rowHeight * qMax(rows, 1) + 2;
}

// Column 0 is left unset, so such a row has id 0 and, while it has no children, a click on it
// offers a new account of its kind. Mask 6 adds rows for kinds 1 and 2.
void TCenterFm::AddKindNodes(QTreeWidget *tree, int mask)
{
  for (int i = 0; i <= 13; ++i)
    if ((mask >> i) & 1) {
      auto *item = new QTreeWidgetItem(tree);
      item->setText(1, u' ' + CompositionKindName(i));
      item->setData(4, Qt::DisplayRole, i);
    }
}

// FormCreate is not called here because virtual calls made in a base constructor do not reach the
// subclass's overrides. ScrollContent has to exist before the panels are built, since MakePanel
// uses it as their parent.
TCenterFm::TCenterFm(QWidget *parent) : TChildForm(parent)
{
  Pinned = true;
  sbCloseChild->hide();
  lblName = new QLabel(this);
  lblName->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  CaptionRow()->insertWidget(0, lblName);

  ScrollBox = new TsdScrollBox(pnlChildClientArea);
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setWidgetResizable(true);
  ClientLayout()->addWidget(ScrollBox);
  ScrollContent = new QWidget;
  ScrollContent->setObjectName(QStringLiteral("ScrollContent"));
  m_column = new QVBoxLayout(ScrollContent);
  m_column->setContentsMargins(8, 10, 8, 8);
  m_column->setSpacing(8);
  m_topRow = new QHBoxLayout;
  m_topRow->setSpacing(8);
  m_column->addLayout(m_topRow);
  ScrollBox->setWidget(ScrollContent);

  CustomMenu = new QMenu(this);
  ScrollBox->setContextMenuPolicy(Qt::CustomContextMenu);
  // The signal gives a position relative to ScrollBox, while popup needs one on the screen.
  connect(ScrollBox, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { CustomMenu->popup(ScreenPoint(ScrollBox, pos)); });
  PopupHelp = new QMenu(this);

  BuildDescPanel();
  m_topRow->addWidget(mpDesc);
  BuildAccountPanel();
  m_topRow->addWidget(mpAccounts, 1);
}

// Runs once per panel, as each call adds another close item and connects the handlers again.
void TCenterFm::SetupPanel(THeaderPanel *panel, const QString &name, const QString &title, int options,
                           std::function<void()> closed)
{
  panel->setObjectName(name);
  panel->SetTitle(title);
  // A panel type that brings its own layout keeps it; PanelBody then expects that layout to be a
  // QVBoxLayout.
  if (!panel->layout())
    new QVBoxLayout(panel);
  if (options & NoCloseButton)
    panel->SetHideCloseBtn(true);
  if (options & PanelMenu) {
    QMenu *menu = panel->OperateMenu() ? panel->OperateMenu() : new QMenu(this);
    auto *close = new QAction(QStringLiteral("关闭本区域显示"), menu);
    connect(close, &QAction::triggered, this, [this, panel] { ClosePanel(panel); });
    // In an empty menu value(0) is null and insertAction appends; otherwise the close item goes
    // before the first one.
    menu->insertAction(menu->actions().value(0), close);
    panel->SetOperateMenu(menu);
  } else {
    panel->SetHideOperateBtn(true);
  }
  connect(panel, &THeaderPanel::BeforeClose, this, &TCenterFm::PanelBeforeClose);
  if (!closed)
    closed = [this, panel] {
      panel->hide();
      ArrangePanels();
    };
  connect(panel, &THeaderPanel::CloseClick, this, std::move(closed));
}

// The cast is unchecked: the panel must have a QVBoxLayout, as SetupPanel gives it when it has no
// layout yet.
QVBoxLayout *TCenterFm::PanelBody(THeaderPanel *panel) { return static_cast<QVBoxLayout *>(panel->layout()); }

// The strip is remembered in m_strips for ApplyTheme, which follows these pointers later, so a
// strip must live as long as the page uses themes. Without autoFillBackground the palette colour
// would not be painted.
QWidget *TCenterFm::MakeStrip(QWidget *parent, int height, const QMargins &margins)
{
  auto *strip = new QWidget(parent);
  strip->setAutoFillBackground(true);
  strip->setFixedHeight(height);
  auto *row = new QHBoxLayout(strip);
  row->setContentsMargins(margins);
  m_strips << strip;
  return strip;
}

void TCenterFm::BuildDescPanel()
{
  // "开始使用": the new-account button, the shortcut buttons, the customise link.
  mpDesc = MakePanel(QStringLiteral("mpDesc"), QStringLiteral("开始使用"), PanelMenu | NoCloseButton);
  QVBoxLayout *descLayout = PanelBody(mpDesc);
  auto *btnNewAcct = new QPushButton(QStringLiteral("创建新账户"), mpDesc);
  btnNewAcct->setCursor(Qt::PointingHandCursor);
  // The service is looked up at the click, so it may be installed after the page is built.
  connect(btnNewAcct, &QPushButton::clicked, this, [] {
    if (CommandServices().NewAccountOfKind)
      CommandServices().NewAccountOfKind(0, true);
  });
  descLayout->addWidget(btnNewAcct);
  // PnlDesc may hold no direct child button except the shortcuts, because DeleteFuncButtons
  // deletes each one it finds there. The customise button therefore sits on PnlDescBottom.
  PnlDesc = new QWidget(mpDesc);
  auto *funcLayout = new QVBoxLayout(PnlDesc);
  funcLayout->setContentsMargins(20, 10, 4, 4);
  funcLayout->setSpacing(10);
  descLayout->addWidget(PnlDesc, 1);
  PnlDescBottom = new QWidget(mpDesc);
  auto *bottom = new QHBoxLayout(PnlDescBottom);
  bottom->addStretch();
  auto *custom = new QPushButton(QStringLiteral("定制快捷功能..."), PnlDescBottom);
  custom->setFlat(true);
  custom->setCursor(Qt::PointingHandCursor);
  connect(custom, &QPushButton::clicked, this, &TCenterFm::CustomizeFuncs);
  bottom->addWidget(custom);
  descLayout->addWidget(PnlDescBottom);
  // This relies on the PanelMenu option above, which gives the panel its menu.
  PmDesc = mpDesc->OperateMenu();
  m_items[int(TCenterItem::CustomizeFuncs)] =
      PmDesc->addAction(QStringLiteral("定制快捷功能"), this, &TCenterFm::CustomizeFuncs);
}

void TCenterFm::BuildAccountPanel()
{
  // "账户": the account tree over the total strip.
  mpAccounts = MakePanel(QStringLiteral("mpAccounts"), QStringLiteral("账户"));
  QVBoxLayout *acctLayout = PanelBody(mpAccounts);
  acctLayout->setSpacing(0);
  TreeAcct = new QTreeWidget(mpAccounts);
  SetupTree(TreeAcct);
  connect(TreeAcct, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { TreeClicked(item); });
  // The tree has a fixed height, so opening or closing a node must recompute it.
  connect(TreeAcct, &QTreeWidget::itemExpanded, this, [this] { ArrangePanels(); });
  connect(TreeAcct, &QTreeWidget::itemCollapsed, this, [this] { ArrangePanels(); });
  acctLayout->addWidget(TreeAcct);
  RzPanelFooter = MakeStrip(mpAccounts, 28, QMargins(4, 0, 2, 0));
  auto *footer = static_cast<QHBoxLayout *>(RzPanelFooter->layout());
  footer->addStretch();
  RzLabelAll = new QLabel(QStringLiteral("按%s总计："), RzPanelFooter);
  RzLabelAllSum = new QLabel(QStringLiteral("0.00"), RzPanelFooter);
  RzLabelAllSum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  RzLabelAllSum->setObjectName(QStringLiteral("RzLabelAllSum"));
  footer->addWidget(RzLabelAll);
  footer->addWidget(RzLabelAllSum);
  acctLayout->addWidget(RzPanelFooter);
  BuildAccountMenu();
}

void TCenterFm::BuildAccountMenu()
{
  PopupMenu = mpAccounts->OperateMenu();
  m_items[int(TCenterItem::ExpandAll)] = PopupMenu->addAction(QStringLiteral("全部展开"), this, [this] {
    TreeAcct->expandAll();
    // expandAll does not emit itemExpanded, so the height must be updated here; the same holds for
    // collapseAll and itemCollapsed below.
    ArrangePanels();
  });
  m_items[int(TCenterItem::CollapseAll)] = PopupMenu->addAction(QStringLiteral("全部收拢"), this, [this] {
    TreeAcct->collapseAll();
    ArrangePanels();
  });
  m_items[int(TCenterItem::NewAccount)] = PopupMenu->addAction(QStringLiteral("创建新账户"), this, [] {
    if (CommandServices().NewAccountOfKind)
      CommandServices().NewAccountOfKind(0, true);
  });
  m_items[int(TCenterItem::SavingList)] = PopupMenu->addAction(
      QStringLiteral("查看定期存单列表"), this, [] { OpenWindow(WindowClass::SavingAccountList); });
  m_items[int(TCenterItem::AccountList)] = PopupMenu->addAction(
      QStringLiteral("查看账户列表"), this, [] { OpenWindow(WindowClass::AccountManager); });
}

TCenterFm::~TCenterFm() = default;

// The order matters: InitPanelLists sets the list sizes that LoadPanelSettings decodes by, and
// CreateFuncButtons reads the loaded FuncVisible. Help topics added before this call stand above
// the "更多..." item.
void TCenterFm::FormCreate()
{
  InitPanelLists();
  LoadPanelSettings();
  // Wraps the captions of the items present now, so panels must be declared earlier, and a second
  // run would wrap them twice.
  for (QAction *item : CustomMenu->actions())
    item->setText(QStringLiteral("显示\"%1\"").arg(item->text()));
  CreateFuncButtons();
  AddMoreMenuItem();
  ArrangePanels();
}

// Must run while the subclass and its widgets still exist, because saving calls a virtual method
// and reads the panels' state. The flag makes a repeated call harmless to the stored masks.
void TCenterFm::FormDestroy()
{
  if (m_destroyed)
    return;
  m_destroyed = true;
  SavePanelSettings();
}

QAction *TCenterFm::AddCustomItem(const QString &caption, std::function<void()> toggle)
{
  QAction *item = CustomMenu->addAction(caption);
  item->setCheckable(true);
  connect(item, &QAction::triggered, this, [toggle] { toggle(); });
  return item;
}

void TCenterFm::InitPanelLists()
{
  // Without declared panels the list still gets one entry, switched off.
  PanelVisible = m_panelCount > 0 ? QList<bool>(m_panelCount, m_shownByDefault) : QList<bool>(1, false);
  FuncVisible = QList<bool>(FuncCount, false);
}

// Call it once: a second call would add the menu items again. Each Entry must be below count,
// since it is used as an index into PanelVisible.
void TCenterFm::DeclarePanels(int count, bool shownByDefault, const QVector<TCenterPanel> &panels)
{
  m_panelCount = count;
  m_shownByDefault = shownByDefault;
  m_panels = panels;
  for (const TCenterPanel &panel : m_panels) {
    if (panel.MenuCaption.isEmpty())
      continue;
    QAction *item = AddCustomItem(panel.MenuCaption, [this, entry = panel.Entry] { TogglePanel(entry); });
    item->setVisible(CanShow(panel));
    m_panelItems[panel.Entry] = item;
  }
  // The check marks are read from the widgets each time the menu opens, so changes made elsewhere
  // show too. isHidden is used because isVisible is also false while the page itself is not on
  // screen.
  connect(CustomMenu, &QMenu::aboutToShow, this, [this] {
    for (const TCenterPanel &panel : m_panels)
      if (QAction *item = m_panelItems.value(panel.Entry))
        item->setChecked(!panel.Widget->isHidden());
  });
}

// The pointer leads into m_panels and holds only until the table is replaced.
const TCenterFm::TCenterPanel *TCenterFm::PanelOf(int entry) const
{
  for (const TCenterPanel &panel : m_panels)
    if (panel.Entry == entry)
      return &panel;
  return nullptr;
}

QAction *TCenterFm::PanelItem(int entry) const
{
  return m_panelItems.value(entry);
}

void TCenterFm::SetPanelShown(int entry, bool shown)
{
  const TCenterPanel *panel = PanelOf(entry);
  if (!panel)
    return;
  // The wish is stored before CanShow narrows it. If the user switches on a panel that has no
  // data, its flag becomes true while the widget stays hidden, and Changed receives false, the
  // real state.
  PanelVisible[entry] = shown;
  shown = shown && CanShow(*panel);
  panel->Widget->setVisible(shown);
  if (panel->Changed)
    panel->Changed(shown);
  ArrangePanels();
}

void TCenterFm::TogglePanel(int entry)
{
  // Goes by what is on screen, not by the stored flag, which may be true for a panel that cannot
  // show now.
  if (const TCenterPanel *panel = PanelOf(entry))
    SetPanelShown(entry, panel->Widget->isHidden());
}

void TCenterFm::ShowDataPanels(bool any, const QList<int> &entries)
{
  TKVIniFile *ini = Ini();
  // A missing key counts as 1, so the switch-on happens once per option file. Without an ini the
  // flags stay as they are.
  if (any && ini && ini->ReadInteger(IniMain, QStringLiteral("FirstNewAcct"), 1) == 1) {
    // The first refresh with an account in the book switches the panels on.
    ini->WriteInteger(IniMain, QStringLiteral("FirstNewAcct"), 0);
    for (int e : entries)
      PanelVisible[e] = true;
  }
  for (int e : entries) {
    // Each entry must be in the table, as the result is used without a test.
    const TCenterPanel *panel = PanelOf(e);
    const bool can = any && CanShow(*panel);
    panel->Widget->setVisible(can && PanelVisible[e]);
    // The menu item depends on the data alone, so a panel the user switched off can still be
    // switched on again.
    if (QAction *item = m_panelItems.value(e))
      item->setVisible(can);
  }
}

void TCenterFm::LoadPanelSettings()
{
  TKVIniFile *ini = Ini();
  const int n = int(PanelVisible.size());
  if (n > 0) {
    // Builds a mask with all n bits set: n = 4 gives 15. From 31 entries on it is -1, because 1 <<
    // 31 does not fit an int.
    const int all = n >= 31 ? -1 : (1 << n) - 1;
    PanelVisible = CenterMask::ToList(ini ? ini->ReadInteger(IniPanels, ClassName, all) : all, n);
  }
  const int m = int(FuncVisible.size());
  if (m > 0) {
    const int mask = ini ? ini->ReadInteger(IniFuncs, ClassName, DefaultFuncMask()) : DefaultFuncMask();
    // A mask of 0 leaves the list as InitPanelLists made it, with no shortcut chosen.
    if (mask > 0)
      FuncVisible = CenterMask::ToList(mask, m);
  }
  // Only the widgets are set here; unlike SetPanelShown, loading does not run a panel's Changed.
  for (const TCenterPanel &panel : m_panels)
    panel.Widget->setVisible(PanelVisible.value(panel.Entry) && CanShow(panel));
}

void TCenterFm::SavePanelSettings()
{
  TKVIniFile *ini = Ini();
  // A Remembered panel keeps the flag set by SetPanelShown. One that cannot show now is skipped
  // too, since its being hidden says nothing about the user's choice.
  for (const TCenterPanel &panel : m_panels)
    if (!panel.Remembered && CanShow(panel))
      PanelVisible[panel.Entry] = !panel.Widget->isHidden();
  // ClassName is the key of both masks, so a page without one stores nothing.
  if (!ini || ClassName.isEmpty())
    return;
  if (!PanelVisible.isEmpty())
    ini->WriteInteger(IniPanels, ClassName, CenterMask::FromList(PanelVisible));
  if (!FuncVisible.isEmpty())
    ini->WriteInteger(IniFuncs, ClassName, CenterMask::FromList(FuncVisible));
}

void TCenterFm::ArrangePanels()
{
  // The layouts place the panels; the account panel is as high as its rows.
  if (!mpAccounts->isHidden())
    TreeAcct->setFixedHeight(TreeRowsHeight(TreeAcct));
  // setFixedWidth sets both minimum and maximum. With the account panel hidden, the huge value
  // lifts the maximum and the next step resets the minimum to 0, leaving the width free.
  mpDesc->setFixedWidth(mpAccounts->isHidden() ? QWIDGETSIZE_MAX : 216);
  if (mpAccounts->isHidden())
    mpDesc->setMinimumWidth(0);
}

QList<QPushButton *> TCenterFm::FuncButtons() const
{
  return PnlDesc->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
}

// Adds buttons without removing old ones. The tag is the function's index, not the button's
// position: with entries 1 and 9 chosen, the two buttons run functions 1 and 9.
void TCenterFm::CreateFuncButtons()
{
  const QStringList captions = FuncCaptions();
  for (int i = 0; i < FuncVisible.size() && i < captions.size(); ++i) {
    if (!FuncVisible[i])
      continue;
    auto *button = new QPushButton(captions[i], PnlDesc);
    button->setProperty("tag", i);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("text-align: left; color: #1a4f9c;"));
    connect(button, &QPushButton::clicked, this, [this, i] { RunShortcut(i); });
    PnlDesc->layout()->addWidget(button);
  }
}

// Deletes at once instead of using deleteLater, so FuncButtons and the layout are empty of old
// buttons before new ones are made. Don't call it from a shortcut's own click, which would delete
// the sender.
void TCenterFm::DeleteFuncButtons()
{
  const QList<QPushButton *> buttons = FuncButtons();
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
    delete *it;
}

// False without a context or controller, otherwise what ShowChild reports.
bool TCenterFm::OpenWindow(const QString &className, int objectID, int page)
{
  return g_context && g_context->Ctrl && g_context->Ctrl->ShowChild(className, objectID, false, page);
}

void TCenterFm::RunShortcut(int tag)
{
  if (tag < 0 || tag >= FuncCount)
    return;
  // An empty class name marks a function that is not a window (tags 8 to 10). Tag 4 opens
  // SecurityPrice and returns here.
  if (*FuncWindows[tag]) {
    OpenWindow(QString::fromLatin1(FuncWindows[tag]));
    return;
  }
  if (!g_context)
    return;
  if (tag == 10) {  // the options dialog on its exit page
    if (CommandServices().ShowSettings)
      CommandServices().ShowSettings(1);
    return;
  }
  // The fee rates and the online update are commands of the command table.
  if (const TCommand *cmd = Commands::Find(QString::fromLatin1(tag == 8 ? "_FeeSet" : "_UpdateData")))
    Commands::Run(*cmd, *g_context);
}

void TCenterFm::CustomizeFuncs()
{
  if (ExecuteCustomFuncDlg(FuncVisible, FuncCaptions()) != QDialog::Accepted)
    return;
  // The old buttons must go first or they would appear twice. The new choice reaches the ini only
  // through SavePanelSettings.
  DeleteFuncButtons();
  CreateFuncButtons();
  ArrangePanels();
}

// The base sets an empty help page, which makes AddMoreMenuItem hide the item. An override sets
// the page as the item's data.
void TCenterFm::FillMoreMenu()
{
  if (m_moreItem)
    m_moreItem->setData(QString());
}

void TCenterFm::AddMoreMenuItem()
{
  m_moreItem = PopupHelp->addAction(QStringLiteral("更多..."));
  FillMoreMenu();
  // Visibility is decided once, here, while the page to show is read at each click.
  m_moreItem->setVisible(!m_moreItem->data().toString().isEmpty());
  connect(m_moreItem, &QAction::triggered, this, [this] {
    if (g_context && g_context->Ctrl)
      g_context->Ctrl->ShowHelp(m_moreItem->data().toString());
  });
}

void TCenterFm::AddHelpTopics(const QList<QPair<const char *, const char *>> &topics)
{
  for (const auto &[caption, topic] : topics) {
    QAction *item = PopupHelp->addAction(QString::fromUtf8(caption));
    item->setData(QString::fromLatin1(topic));
    connect(item, &QAction::triggered, this, [item] {
      if (g_context && g_context->Ctrl)
        g_context->Ctrl->ShowHelp(item->data().toString());
    });
  }
}

void TCenterFm::PanelBeforeClose(bool *closed)
{
  Q_UNUSED(closed);  // the hint never keeps the panel
  TKVIniFile *ini = Ini();
  // The hint is shown unless the option says no, so also when the key or the whole ini is missing.
  if (!ini || ini->ReadBool(IniMain, QStringLiteral("PnlCloseQuery"), true))
    PanelCloseHint()();
}

void TCenterFm::ClosePanel(THeaderPanel *panel) { panel->ClickClose(); }

// A row with children only opens or closes. A child row opens the register of its account if it
// has an id and a kind. A top row without children offers a new account: kind 5 calls
// NewAccountOfType(5, 1, true), kind 0 the general choice.
void TCenterFm::TreeClicked(QTreeWidgetItem *item)
{
  if (!item)
    return;
  if (item->childCount() > 0) {
    item->setExpanded(!item->isExpanded());
    return;
  }
  const int id = item->data(0, Qt::DisplayRole).toInt();
  const int kind = item->data(4, Qt::DisplayRole).toInt();
  if (item->parent()) {
    if (id > 0 && kind > 0 && g_context)
      Commands::OpenAccountRegister(*g_context, id);
    return;
  }
  if (kind > 0 && CommandServices().NewAccountOfType)
    CommandServices().NewAccountOfType(kind, 1, true);
  else if (kind <= 0 && CommandServices().NewAccountOfKind)
    CommandServices().NewAccountOfKind(0, true);
}

// Only the first refresh scrolls to the top; later ones keep the user's position. Without balances
// the center's data is not refreshed, but the title and the base window are.
void TCenterFm::RefreshData()
{
  if (m_scrollToTop) {
    ScrollBox->verticalScrollBar()->setValue(0);
    m_scrollToTop = false;
  }
  lblName->setText(GetTitle());
  if (AcctObjBalance())
    RefreshCenterData();
  TChildForm::RefreshData();
}

void TCenterFm::ApplyTheme(int kind)
{
  TChildForm::ApplyTheme(kind);
  const TChildFormTheme &t = Themes::Scheme().ChildForm;
  for (QWidget *strip : m_strips) {
    QPalette p = strip->palette();
    p.setColor(QPalette::Window, Themes::ToQColor(t.PanelColor));
    strip->setPalette(p);
  }
  // Only direct children of ScrollContent are found, which is where MakePanel puts panels; one
  // moved into another container would keep its old colours.
  for (THeaderPanel *panel : ScrollContent->findChildren<THeaderPanel *>(QString(), Qt::FindDirectChildrenOnly)) {
    panel->SetHeaderColor(Themes::ToQColor(t.PanelHeaderColor));
    panel->SetHeaderFontColor(Themes::ToQColor(t.PanelHeaderFontColor));
    panel->SetOuterBorderColor(Qt::gray);
    panel->SetHeaderLineColor(Qt::gray);
  }
}

// Moves 8 units per event however large the wheel's delta is: from 100 a downward turn goes to
// 108. setValue keeps the result within the bar's range.
void TCenterFm::wheelEvent(QWheelEvent *event)
{
  QScrollBar *bar = ScrollBox->verticalScrollBar();
  bar->setValue(bar->value() + (event->angleDelta().y() < 0 ? 8 : -8));
  event->accept();
}
