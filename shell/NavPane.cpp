/*
 * Shows the pane beside the client area in one of two styles: a classic list of open windows, or
 * tabbed HTML pages of which the account page is generated from templates. NavBarStyle chooses the
 * style in ApplyNavigationStyle; AcctOrderWay and the toggled groups shape the account page, which
 * is written to disk and then loaded. A clicked link goes through Follow, which handles group
 * links here and passes the others on by signal. Closing and switching windows goes through Ctrl,
 * which may be unset. Dock must run once the pane has a parent, because the splitter and edge
 * buttons are created beside it.
 */
#include "NavPane.h"

#include "ScreenPoint.h"
#include "Browser.h"
#include "BusinessUT.h"
#include "Gbk.h"
#include "KvMessages.h"
#include "NavPanePages.h"
#include "Paths.h"
#include "SettingUT.h"
#include "ChildForm.h"
#include "WinCache.h"
#include "Themes.h"
#include "Commands.h"

#include <QButtonGroup>
#include <QLabel>
#include <QSplitter>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Indexed by tab number, as are TabCaptions and the button ids in m_tabs, so all of them must keep
// the same order. ShowNavPage loads these files directly, except for the account tab, whose page
// is generated.
const char *const PageFiles[TNavPane::TabCount] = {"Account.htm", "Plan.htm", "Report.htm", "Info.htm", "Tools.htm"};
const char *const TabCaptions[TNavPane::TabCount] = {"账户", "计划", "报表", "资讯", "工具"};
const QString AcctTemplate = QStringLiteral("Account.htm");
const QString ListTemplate = QStringLiteral("AccountList.htm");
// The two files written to GeneratedDir from the templates above. The destructor removes them
// under the same names.
const QString AcctPage = QStringLiteral("AccountMain.htm");
const QString ListPage = QStringLiteral("Account1.htm");
// Turns account kind numbers into a mask with one bit for each kind: {2, 3, 5} gives 4 + 8 + 32 =
// 44. The result has 16 bits, so a kind number must lie between 0 and 15.
constexpr quint16 Bits(std::initializer_list<int> kinds)
{
  quint16 bits = 0;
  for (int k : kinds)
    bits |= quint16(1u << k);
  return bits;
}
// The account kinds behind each account menu of the journal menu.
constexpr quint16 KindMenuKinds[] = {Bits({1}), Bits({2, 3, 5}), Bits({8, 9, 10, 12}), Bits({7}),
                                     Bits({11}), Bits({6}), Bits({13})};
// Kinds 8, 9, 10 and 12, that is 256 + 512 + 1024 + 4096 = 5888. It is taken by position from the
// table above, so reordering the menus there would change what counts as investment here.
constexpr quint16 InvestKinds = KindMenuKinds[2];

// Reads a whole page and decodes it to text. A file that cannot be opened gives an empty string.
QString ReadPage(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? Gbk::DecodeFile(file.readAll()) : QString();
}


} // namespace

TNavPane::TNavPane(QWidget *parent)
  : QWidget(parent), m_viewBar(new TViewBarList), m_port(*m_viewBar), m_web(new TWebBrowserEx),
    m_stack(new QStackedWidget), m_htmlPage(new QWidget), m_tabs(new QButtonGroup(this))
{
  setObjectName(QStringLiteral("RzNavPanel"));
  m_viewBar->setObjectName(QStringLiteral("ViewBarList"));
  m_web->setObjectName(QStringLiteral("Web"));
  // The account page is loaded from GeneratedDir while the templates and the other pages stay in
  // PageDir, so the browser is told of PageDir separately.
  m_web->ResourceDirs = {PageDir()};
  m_web->setFrameShape(QFrame::NoFrame);

  // The tabs overlap one another (the theme's overlap), so they are placed by hand.
  m_tabPanel = new QWidget(m_htmlPage);
  m_tabPanel->setObjectName(QStringLiteral("PnlNavLeft"));
  m_tabPanel->setAutoFillBackground(true);
  for (int n = 0; n < TabCount; ++n) {
    auto *b = new QToolButton(m_tabPanel);
    b->setText(QString::fromUtf8(TabCaptions[n]));
    b->setToolTip(b->text());
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    m_tabs->addButton(b, n);
  }
  m_tabs->setExclusive(true);
  // idClicked comes from a user's click and not from setChecked, so SelectNavTab can tick a button
  // without loading the page a second time.
  connect(m_tabs, &QButtonGroup::idClicked, this, &TNavPane::ShowNavPage);
  m_tabPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_tabPanel, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    UpdateViewBarMenu();
    PopupMenu(ScreenPoint(m_tabPanel, pos));
  });
  auto *tabs = m_tabPanel;

  auto *page = new QHBoxLayout(m_htmlPage);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(tabs);
  page->addWidget(m_web, 1);

  m_stack->addWidget(m_viewBar);
  m_stack->addWidget(m_htmlPage);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_stack, 1);
  // The news picture at the foot, hidden until news arrive.
  m_pnlWeb = new QWidget(this);
  m_pnlWeb->setObjectName(QStringLiteral("PnlWeb"));
  m_pnlWeb->setAutoFillBackground(true);
  auto *newsLayout = new QVBoxLayout(m_pnlWeb);
  newsLayout->setContentsMargins(1, 1, 1, 1);
  auto *imgAd = new QLabel(m_pnlWeb);
  imgAd->setObjectName(QStringLiteral("ImgAD"));
  imgAd->setAlignment(Qt::AlignCenter);
  imgAd->setCursor(Qt::PointingHandCursor);
  newsLayout->addWidget(imgAd);
  m_pnlWeb->hide();
  layout->addWidget(m_pnlWeb);
  // Caps the pane at its full width; Dock later lowers the minimum so that it can be dragged
  // narrower.
  setMaximumWidth(PaneWidth);
  setAutoFillBackground(true);

  connect(m_web, &TWebBrowserEx::LinkClicked, this, &TNavPane::Follow);
  BuildViewBarMenu();
  m_viewBar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_viewBar, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    UpdateViewBarMenu(m_viewBar->indexAt(pos).row());
    PopupMenu(ScreenPoint(m_viewBar, pos));
  });
  m_web->OnShowContextMenu = [this](const QPoint &globalPos) {
    UpdateViewBarMenu();
    PopupMenu(globalPos);
  };
  // cancel is handed on by reference, so the controller can refuse the change. Without a
  // controller it stays as the bar set it.
  m_viewBar->OnChange = [this](const QString &classType, int innerNum, bool &cancel) {
    if (Ctrl)
      Ctrl->ViewBarChange(classType, innerNum, cancel);
  };
  // The callback touches the menu, the tabs, the news panel and the window list, so it is
  // registered after all of them have been built.
  Themes::FollowTheme(this, [this] {
    ApplyThemeColors();
    BuildThemeMenu();
  });
}

TNavPane::~TNavPane()
{
  // The generated pages live as long as the window.
  QFile::remove(GeneratedDir() + u'/' + AcctPage);
  QFile::remove(GeneratedDir() + u'/' + ListPage);
}

QString TNavPane::PageDir()
{
  return Paths::DataPath(QStringLiteral("html/NavPanel"));
}

QString TNavPane::GeneratedDir()
{
  return Paths::UserPath(QStringLiteral("html/NavPanel"));
}

// Gives null for a number outside the tabs; LayoutNavTabs relies on ids 0 to TabCount - 1 all
// having a button.
QToolButton *TNavPane::TabButton(int n) const
{
  return qobject_cast<QToolButton *>(m_tabs->button(n));
}

// Builds the one context menu shared by the window list, the tabs and the browser. The object
// names are the keys by which MenuItem finds the items again, so a renamed item must be renamed
// there too. Items created with an empty caption get their text from UpdateViewBarMenu each time
// before the menu opens.
void TNavPane::BuildViewBarMenu()
{
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("ViewBarMenu"));
  auto add = [](QMenu *menu, const char *name, const QString &caption) {
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  connect(add(m_menu, "miCloseWindow", QString()), &QAction::triggered, this, &TNavPane::CloseEntryWindow);
  connect(add(m_menu, "miCloseAll", QStringLiteral("关闭所有子窗口")), &QAction::triggered, this, [this] {
    if (!Ctrl || !Ctrl->Cache())
      return;
    // The bar is locked for the whole run of closings and repainted once after the lock is
    // released.
    m_viewBar->Lock = true;
    Ctrl->Cache()->CloseUnpinnedWindows(true);
    m_viewBar->Lock = false;
    m_viewBar->viewport()->update();
  });
  connect(add(m_menu, "miMinimize", QStringLiteral("区域最小化")), &QAction::triggered, this, &TNavPane::TogglePane);
  connect(add(m_menu, "miAlign", QString()), &QAction::triggered, this, [this] { SetAlignedRight(!m_alignRight); });
  QAction *classic = add(m_menu, "miClassic", QStringLiteral("经典风格"));
  classic->setCheckable(true);
  connect(classic, &QAction::triggered, this, [this] {
    // Acts only when leaving the page style. Without settings nothing happens, since
    // ApplyNavigationStyle would fall back to the page style anyway. A click also flips the item's
    // own tick, which UpdateViewBarMenu sets right before the menu next opens.
    if (m_htmlStyle && Settings()) {
      Settings()->SetNavBarStyle(0);
      ApplyNavigationStyle();
    }
  });
  QMenu *fashion = m_menu->addMenu(QStringLiteral("时尚风格"));
  fashion->menuAction()->setObjectName(QStringLiteral("miFashion"));
  fashion->menuAction()->setCheckable(true);
  QAction *byName = add(fashion, "N20", QStringLiteral("按账户名称排序"));
  QAction *byKind = add(fashion, "N21", QStringLiteral("按账户类型排序"));
  byName->setCheckable(true);
  byKind->setCheckable(true);
  connect(byName, &QAction::triggered, this, [this] { UsePageStyle(1); });
  connect(byKind, &QAction::triggered, this, [this] { UsePageStyle(2); });
  connect(add(m_menu, "miThemesManager", QStringLiteral("主题管理器")), &QAction::triggered, this, [] {
    if (CommandServices().ShowThemeManager)
      CommandServices().ShowThemeManager();
  });
  QAction *byDefault = add(m_menu, "miDefaultScheme", QStringLiteral("默认主题"));
  byDefault->setCheckable(true);
  connect(byDefault, &QAction::triggered, this, [this] { SelectTheme(QString()); });
  m_themeSeparator = m_menu->addSeparator();
  m_themeSeparator->setObjectName(QStringLiteral("miThemeSeparator"));
  BuildThemeMenu();
}

// Replaces the theme items at the end of the menu, recognised by ThemeItemTag in their data. The
// fixed items carry no data, which reads as 0, so the tag must not be 0. Exactly one choice ends
// up ticked as long as theme names are unique: the listed theme in force, or the default item when
// no listed name matches.
void TNavPane::BuildThemeMenu()
{
  m_themeSeparator->setVisible(false);
  // The items go later: this may run inside the click on one of them.
  for (QAction *a : m_menu->actions())
    if (a->data().toInt() == ThemeItemTag) {
      m_menu->removeAction(a);
      a->deleteLater();
    }
  const QStringList names = TColorScheme::ListThemes();
  // The theme in force (a theme that failed to load leaves the default one).
  const QString current = Themes::CurrentTheme();
  bool ticked = false;
  m_themeSeparator->setVisible(!names.isEmpty());
  for (const QString &name : names) {
    QAction *item = m_menu->addAction(name);
    item->setData(ThemeItemTag);
    item->setCheckable(true);
    item->setChecked(name.compare(current, Qt::CaseInsensitive) == 0);
    ticked = ticked || item->isChecked();
    connect(item, &QAction::triggered, this, [this, name] { SelectTheme(name); });
  }
  MenuItem(QStringLiteral("miDefaultScheme"))->setChecked(!ticked);
}

void TNavPane::SelectTheme(const QString &name)
{
  // The ticks follow the theme in force: one that cannot be loaded leaves the default.
  Themes::SwitchTheme(name);
  BuildThemeMenu();
}

// The search is recursive, so it also finds N20 and N21, which belong to the submenu. An unknown
// name gives null, and the callers use the result unchecked, so each name they pass must exist in
// BuildViewBarMenu.
QAction *TNavPane::MenuItem(const QString &name) const
{
  const QList<QAction *> all = m_menu->findChildren<QAction *>(name);
  return all.isEmpty() ? nullptr : all.first();
}

// Brings captions, ticks and visibility up to date; it must run before each PopupMenu. It also
// stores the clicked row in m_menuEntry, which CloseEntryWindow reads when the item is chosen. A
// click below the last row arrives as row -1, and m_menuEntry is then -1, which hides the close
// item.
void TNavPane::UpdateViewBarMenu(int entry)
{
  const int orderWay = Settings() ? Settings()->AcctOrderWay : 1;
  // Closing is offered for a window's line, not for a center's.
  m_menuEntry = !m_htmlStyle && m_viewBar->GetBarNode(entry).Group != -1 ? entry : -1;
  QAction *closeWindow = MenuItem(QStringLiteral("miCloseWindow"));
  closeWindow->setVisible(m_menuEntry >= 0);
  if (m_menuEntry >= 0)
    closeWindow->setText(QStringLiteral("关闭“%1”").arg(m_viewBar->item(m_menuEntry)->text().trimmed()));
  MenuItem(QStringLiteral("miCloseAll"))->setVisible(!m_htmlStyle);
  // Closing everything is barred while the controller is busy. Without a controller the item stays
  // enabled, but its handler returns at once.
  MenuItem(QStringLiteral("miCloseAll"))->setEnabled(!Ctrl || !Ctrl->Busy);
  MenuItem(QStringLiteral("miMinimize"))->setText(m_paneVisible ? QStringLiteral("区域最小化") : QStringLiteral("区域恢复"));
  MenuItem(QStringLiteral("miAlign"))->setText(QStringLiteral("区域靠%1显示").arg(m_alignRight ? QStringLiteral("左") : QStringLiteral("右")));
  BuildThemeMenu();
  MenuItem(QStringLiteral("miClassic"))->setChecked(!m_htmlStyle);
  MenuItem(QStringLiteral("miFashion"))->setChecked(m_htmlStyle);
  MenuItem(QStringLiteral("N20"))->setChecked(m_htmlStyle && orderWay == 1);
  MenuItem(QStringLiteral("N21"))->setChecked(m_htmlStyle && orderWay == 2);
}

void TNavPane::PopupMenu(const QPoint &globalPos)
{
  m_menu->popup(globalPos);
}

// Closes the window of the row remembered in m_menuEntry. The current window and one in the
// background take different paths, because closing the current one has to bring another to the
// front.
void TNavPane::CloseEntryWindow()
{
  const TBarNode node = m_viewBar->GetBarNode(m_menuEntry);
  if (m_menuEntry < 0 || !Ctrl || !Ctrl->Current || !Ctrl->Cache())
    return;
  TChildForm *current = Ctrl->Current;
  // The node holds its class name in upper case, hence the conversion before comparing. Class and
  // object number must both match, since one class may have windows for several objects.
  if (current->ClassName.toUpper() == node.ClassType && current->ObjectID == node.InnerNum) {
    if (current->Pinned)
      Ctrl->GoBack();
    else
      current->close();  // its closing shows the previous window
    return;
  }
  // A window in the background goes without touching the current one.
  const int position = Ctrl->Cache()->FindWindow(node.ClassType, node.InnerNum, false, false);
  TChildForm *window = Ctrl->Cache()->WindowAt(position);
  if (!window)
    return;
  // The window's class index and object number are needed for closing, so it is freed only
  // afterwards.
  Ctrl->CloseChild(window->ClassIndex, window->ObjectID, false);
  Ctrl->FreeWindow(window);
}

// orderWay is 1 for sorting by account name and 2 for sorting by kind. Choosing the order already
// in use does nothing, but choosing it from the classic style still switches. Both settings are
// stored before ApplyNavigationStyle, which reads them back.
void TNavPane::UsePageStyle(int orderWay)
{
  if (!Settings() || (m_htmlStyle && Settings()->AcctOrderWay == orderWay))
    return;
  Settings()->SetNavBarStyle(1);
  Settings()->SetAcctOrderWay(orderWay);
  ApplyNavigationStyle();
}

// Puts the stored style into force; without settings it is the page style. The classic list gains
// or loses its investing center according to the kinds in use, a choice the page style makes
// inside BuildAccountNavPage. The signal carries the mask of kinds in use, in the form
// KindMenuShown expects.
void TNavPane::ApplyNavigationStyle()
{
  m_htmlStyle = !Settings() || Settings()->NavBarStyle != 0;
  m_stack->setCurrentWidget(m_htmlStyle ? m_htmlPage : static_cast<QWidget *>(m_viewBar));
  if (m_htmlStyle) {
    ShowNavPage(AcctTab);
  } else if (Ctrl) {
    const bool investInUse = Settings() && (Settings()->UseAcctType & InvestKinds) != 0;
    if (investInUse)
      Ctrl->AddInvestingCenter();
    else
      Ctrl->RemoveInvestingCenter();
  }
  IncDataVersion();
  emit StyleApplied(Settings() ? Settings()->UseAcctType : 0);
}

// Records the tab and restacks the buttons without loading a page. With n = 2 the order from the
// top becomes 2, 0, 1, 3, 4.
void TNavPane::SelectNavTab(int n)
{
  m_tab = n;
  // The tabs overlap: the lower-numbered one lies on top, the selected one above all.
  for (int t = TabCount - 1; t >= 0; --t)
    m_tabs->button(t)->raise();
  if (QAbstractButton *b = m_tabs->button(n)) {
    b->setChecked(true);
    b->raise();
  }
}

// Ignores a number outside the tabs. The tab is selected even when the account page could not be
// built, for example while the pane is hidden; ShowPane asks for a rebuild later.
void TNavPane::ShowNavPage(int n)
{
  if (n < 0 || n >= TabCount)
    return;
  if (n == AcctTab)
    BuildAccountNavPage();
  else
    m_web->NavigateTo(PageDir() + u'/' + QString::fromLatin1(PageFiles[n]));
  SelectNavTab(n);
}

// Generates the account page from two templates and loads it. It returns false, leaving the
// browser on its present page, when a template is missing, no book connection exists, the pane is
// hidden or a file cannot be written. isHidden() looks at the pane's own state, so a pane inside a
// window not yet visible can still be built.
bool TNavPane::BuildAccountNavPage()
{
  const QString acctTemplate = PageDir() + u'/' + AcctTemplate;
  const QString listTemplate = PageDir() + u'/' + ListTemplate;
  if (!QFileInfo::exists(acctTemplate) || !QFileInfo::exists(listTemplate) || !CurrentConnection() ||
      isHidden())
    return false;
  const int orderWay = Settings() ? Settings()->AcctOrderWay : 1;
  if (orderWay != m_orderWay) {
    m_toggled.clear();  // the other order has other groups
    m_orderWay = orderWay;
  }
  // Without any investment kind in use the page style hides the investment part of the page;
  // otherwise the placeholder is replaced by nothing and the part shows.
  const bool investInUse = Settings() && (Settings()->UseAcctType & InvestKinds) != 0;
  const QString rows = NavPages::AccountRows(NavPages::LoadAccountRows(orderWay), orderWay, m_toggled);
  const QString list = NavPages::FillPlaceholders(ReadPage(listTemplate), {{QStringLiteral("$FinanceAcctList"), rows}});
  // The list is part of the page itself: the text view has no frames.
  const QString main = NavPages::FillPlaceholders(
    ReadPage(acctTemplate),
    {{QStringLiteral("$InvestVisible"),
      m_htmlStyle && !investInUse ? QStringLiteral("style=\"display:none\"") : QString()},
     {QStringLiteral("$AccountList"), list}});
  const QString dir = GeneratedDir();
  if (!Paths::WriteWholeFile(dir + u'/' + ListPage, list) || !Paths::WriteWholeFile(dir + u'/' + AcctPage, main))
    return false;
  m_web->NavigateTo(dir + u'/' + AcctPage);
  return true;
}

// Skipping the rebuild while another tab or the classic style is shown loses nothing, as
// ShowNavPage generates the page afresh when the account tab is selected.
void TNavPane::AcctNavChanged()
{
  if (m_htmlStyle && m_tab == AcctTab)
    BuildAccountNavPage();
}

// The set holds the groups whose state differs from their initial one. remove() tells whether the
// group was in it, so a second click restores the first state. The page is static text, so it is
// generated again to show the change.
void TNavPane::ToggleGroup(int groupID)
{
  if (!m_toggled.remove(groupID))
    m_toggled.insert(groupID);
  BuildAccountNavPage();
}

void TNavPane::Follow(const QString &href)
{
  // Zero means that the link is not a group link, so 0 cannot serve as a group number.
  if (const int group = NavPages::GroupOfLink(href)) {
    ToggleGroup(group);
    return;
  }
  emit LinkClicked(href);
}

bool TNavPane::event(QEvent *event)
{
  if (TKvMessage *m = AsKvMessage(event); m && m->Msg() == KvMsg::RebuildAcctNav) {
    AcctNavChanged();
    return true;
  }
  return QWidget::event(event);
}

// Tells whether an account menu has a kind in use. For which = 1 the mask is 44: kinds in use of 8
// (kind 3) give 8 & 44 = 8 and the menu shows, while 2 (kind 1) gives 0 and it does not. A number
// outside the table gives false.
bool TNavPane::KindMenuShown(int which, quint16 kindsInUse)
{
  return which >= 0 && which < int(std::size(KindMenuKinds)) && (kindsInUse & KindMenuKinds[which]) != 0;
}

// ---- docking, sizing and hiding ----

void TNavPane::Dock(QHBoxLayout *body, QWidget *client)
{
  // The edge buttons are children of the pane's parent, not of the pane, so they remain on screen
  // while the pane is hidden.
  auto edge = [this](const char *name, const QString &arrow) {
    auto *b = new QToolButton(parentWidget());
    b->setObjectName(QString::fromLatin1(name));
    b->setText(arrow);
    b->setToolTip(QStringLiteral("区域恢复"));
    b->setAutoRaise(true);
    b->setFixedWidth(12);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(b, &QToolButton::clicked, this, &TNavPane::TogglePane);
    return b;
  };
  m_shapeL = edge("RzShapeL", QStringLiteral("»"));
  m_shapeR = edge("RzShapeR", QStringLiteral("«"));
  m_splitter = new QSplitter(Qt::Horizontal, parentWidget());
  m_splitter->setObjectName(QStringLiteral("NavSplitter"));
  m_splitter->setHandleWidth(3);
  // Any width can be dragged; below HideBelow the pane hides.
  setMinimumWidth(1);
  m_splitter->addWidget(this);
  m_splitter->addWidget(client);
  m_splitter->setStretchFactor(1, 1);
  m_splitter->setCollapsible(1, false);
  // The splitter fits these sizes to its real width; 10000 merely gives the client by far the
  // larger share.
  m_splitter->setSizes({PaneWidth, 10000});
  // The pane's index is looked up at each move, because SetAlignedRight changes it from 0 to 1.
  connect(m_splitter, &QSplitter::splitterMoved, this, [this] { PaneDragged(m_splitter->sizes().value(m_splitter->indexOf(this))); });
  body->addWidget(m_shapeL);
  body->addWidget(m_splitter, 1);
  body->addWidget(m_shapeR);
  UpdateEdgeButtons();
}

// Maps a dragged width to the one to use, with 0 meaning hide. A width of exactly HideBelow is
// kept, and anything above PaneWidth is cut to it.
int TNavPane::DraggedWidth(int width)
{
  if (width < HideBelow)
    return 0;
  return qMin(width, PaneWidth);
}

void TNavPane::PaneDragged(int width)
{
  const int result = DraggedWidth(width);
  if (result == 0) {
    // Hidden, and back at full width when shown again.
    m_paneVisible = false;
    hide();
    resize(PaneWidth, height());
    UpdateEdgeButtons();
  } else if (result != width && m_splitter) {
    // Reached when the pane was dragged too wide. At PaneWidth + 30 the extra 30 go to the client,
    // so the total stays the same. 1 - at is the other widget's index, which holds only while the
    // splitter has exactly two.
    QList<int> sizes = m_splitter->sizes();
    const int at = m_splitter->indexOf(this);
    sizes[1 - at] += sizes[at] - result;
    sizes[at] = result;
    m_splitter->setSizes(sizes);
  }
}

// Works on its own flag rather than isVisible(), which is also false whenever the main window
// itself is not shown.
void TNavPane::TogglePane()
{
  m_paneVisible = !m_paneVisible;
  if (m_paneVisible)
    ShowPane();
  else
    hide();
  UpdateEdgeButtons();
}

// Shows the pane at full width, taking the room from the client: sizes of 0 and 900 become
// PaneWidth and 900 - PaneWidth. qMax keeps the client from going negative in a narrow window. The
// caller sets m_paneVisible.
void TNavPane::ShowPane()
{
  show();
  if (m_splitter) {
    QList<int> sizes = m_splitter->sizes();
    const int at = m_splitter->indexOf(this);
    sizes[1 - at] = qMax(0, sizes[1 - at] + sizes[at] - PaneWidth);
    sizes[at] = PaneWidth;
    m_splitter->setSizes(sizes);
  }
  // The account page was not kept up to date while hidden.
  if (QWidget *w = window())
    PostKvMessage(w, KvMsg::RebuildAcctNav);
}

// Moves the pane to the other side, keeping both widths: {200, 800} becomes {800, 200}. The sizes
// are read before insertWidget changes the order. The reversal expects a real change of side,
// which the menu ensures by passing !m_alignRight. Stretch and collapsibility belong to positions,
// so they are set again to keep the client stretching and never collapsing.
void TNavPane::SetAlignedRight(bool right)
{
  m_alignRight = right;
  if (m_splitter) {
    const QList<int> sizes = m_splitter->sizes();
    m_splitter->insertWidget(right ? 1 : 0, this);
    QList<int> swapped(sizes.rbegin(), sizes.rend());
    m_splitter->setSizes(swapped);
    m_splitter->setStretchFactor(right ? 0 : 1, 1);
    m_splitter->setStretchFactor(right ? 1 : 0, 0);
    m_splitter->setCollapsible(right ? 0 : 1, false);
    m_splitter->setCollapsible(right ? 1 : 0, true);
  }
  UpdateEdgeButtons();
}

// Shows a button only while the pane is hidden, on the side where it will return. The buttons are
// null until Dock has run.
void TNavPane::UpdateEdgeButtons()
{
  if (m_shapeL)
    m_shapeL->setVisible(!m_paneVisible && !m_alignRight);
  if (m_shapeR)
    m_shapeR->setVisible(!m_paneVisible && m_alignRight);
}

// ---- theme ----

void TNavPane::LayoutNavTabs()
{
  // Stacks the tabs from the top, each moved up by the overlap: with heights of 80 and an overlap
  // of 10 they start at 0, 70, 140. The panel is as wide as the widest normal picture, and
  // narrower tabs are set flush right against the page, so a 24 wide tab in a 28 wide panel starts
  // at 4. A tab without a normal picture uses its selected one.
  const TMainFormTheme &theme = Themes::Scheme().MainForm;
  QPixmap normal[TabCount], selected[TabCount];
  int width = 0;
  for (int n = 0; n < TabCount; ++n) {
    normal[n] = Themes::UI().Picture(ViewBarTabPicture(n, false));
    selected[n] = Themes::UI().Picture(ViewBarTabPicture(n, true));
    if (normal[n].isNull())
      normal[n] = selected[n];
    width = qMax(width, normal[n].width());
  }
  m_tabPanel->setFixedWidth(width);
  int top = 0;
  for (int n = 0; n < TabCount; ++n) {
    QToolButton *b = TabButton(n);
    QIcon icon;
    icon.addPixmap(normal[n], QIcon::Normal, QIcon::Off);
    icon.addPixmap(selected[n], QIcon::Active, QIcon::Off);
    icon.addPixmap(selected[n], QIcon::Normal, QIcon::On);
    icon.addPixmap(selected[n], QIcon::Active, QIcon::On);
    b->setIcon(icon);
    b->setIconSize(normal[n].size());
    b->setGeometry(width - normal[n].width(), top, normal[n].width(), normal[n].height());
    top += normal[n].height() - theme.ViewBarTabOverlap;
  }
  // Restores the stacking and the tick of the current tab after the buttons were placed.
  SelectNavTab(m_tab);
}

void TNavPane::ApplyThemeColors()
{
  const TMainFormTheme &theme = Themes::Scheme().MainForm;
  const QColor main = Themes::ToQColor(theme.MainColor);
  // Only the window colour of each palette is replaced. It becomes visible through the automatic
  // background filling set in the constructor.
  for (QWidget *w : {static_cast<QWidget *>(this), m_tabPanel, m_pnlWeb, static_cast<QWidget *>(m_viewBar)}) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, main);
    w->setPalette(palette);
  }
  m_viewBar->SetColor(main);
  m_viewBar->SelectedBarColor = Themes::ToQColor(theme.ViewBarSelectedBarColor);
  m_viewBar->SelectedBarBorderColor = Themes::ToQColor(theme.ViewBarSelectedBarBorderColor);
  m_viewBar->SelBarFontColor = Themes::ToQColor(theme.ViewBarSelectedBarFontColor);
  m_viewBar->MoveBarColor = Themes::ToQColor(theme.ViewBarHoverBarColor);
  m_viewBar->MoveBarBorderColor = Themes::ToQColor(theme.ViewBarHoverBarBorderColor);
  m_viewBar->MoveBarFontColor = Themes::ToQColor(theme.ViewBarHoverBarFontColor);
  // The page style frames the tabs and the pages in the theme's tab border.
  const QString border = QStringLiteral("%1px solid %2").arg(theme.ViewBarTabBorderWidth).arg(Themes::CssColor(theme.ViewBarTabBorderColor));
  // The left side gets no border because the tabs adjoin it. The class selector keeps the border
  // off the browser's child widgets, such as its scroll bars.
  m_web->setStyleSheet(QStringLiteral("TWebBrowserEx { border-top: %1; border-right: %1; border-bottom: %1; }").arg(border));
  m_viewBar->viewport()->update();
  // A theme brings its own tab pictures and overlap, so the tabs are measured and placed again.
  LayoutNavTabs();
}
