#include "NavPane.h"

#include "Browser.h"
#include "BusinessUT.h"
#include "Gbk.h"
#include "KvMessages.h"
#include "NavPanePages.h"
#include "Paths.h"
#include "SettingUT.h"
#include "ChildForm.h"
#include "WinCache.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char *const PageFiles[TNavPane::TabCount] = {"Account.htm", "Plan.htm", "Report.htm", "Info.htm", "Tools.htm"};
const char *const TabCaptions[TNavPane::TabCount] = {"账户", "计划", "报表", "资讯", "工具"};
const QString AcctTemplate = QStringLiteral("Account.htm");
const QString ListTemplate = QStringLiteral("AccountList.htm");
const QString AcctPage = QStringLiteral("AccountMain.htm");
const QString ListPage = QStringLiteral("Account1.htm");
constexpr quint16 InvestKinds = (1u << 8) | (1u << 9) | (1u << 10) | (1u << 12);

QString ReadPage(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? Gbk::DecodeFile(file.readAll()) : QString();
}

bool WritePage(const QString &path, const QString &text)
{
  // A page is replaced whole or not at all (a full disk leaves the last good one).
  if (!Paths::EnsureDir(QFileInfo(path).absolutePath()))
    return false;
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

TNavPane::TNavPane(QWidget *parent)
  : QWidget(parent), m_viewBar(new TViewBarList), m_port(*m_viewBar), m_web(new TWebBrowserEx),
    m_stack(new QStackedWidget), m_htmlPage(new QWidget), m_tabs(new QButtonGroup(this))
{
  setObjectName(QStringLiteral("RzNavPanel"));
  m_viewBar->setObjectName(QStringLiteral("ViewBarList"));
  m_web->setObjectName(QStringLiteral("Web"));
  m_web->ResourceDirs = {PageDir()};
  m_web->setFrameShape(QFrame::NoFrame);

  auto *tabs = new QWidget(m_htmlPage);
  tabs->setObjectName(QStringLiteral("PnlNavLeft"));
  auto *tabLayout = new QVBoxLayout(tabs);
  tabLayout->setContentsMargins(0, 4, 0, 0);
  tabLayout->setSpacing(0);
  for (int n = 0; n < TabCount; ++n) {
    auto *b = new QToolButton(tabs);
    b->setText(QString::fromUtf8(TabCaptions[n]));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("账户")) + 10);
    m_tabs->addButton(b, n);
    tabLayout->addWidget(b);
  }
  tabLayout->addStretch(1);
  m_tabs->setExclusive(true);
  connect(m_tabs, &QButtonGroup::idClicked, this, &TNavPane::ShowNavPage);

  auto *page = new QHBoxLayout(m_htmlPage);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(tabs);
  page->addWidget(m_web, 1);

  m_stack->addWidget(m_viewBar);
  m_stack->addWidget(m_htmlPage);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_stack);
  setMaximumWidth(195);

  connect(m_web, &TWebBrowserEx::LinkClicked, this, &TNavPane::Follow);
  BuildViewBarMenu();
  m_viewBar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_viewBar, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    UpdateViewBarMenu(m_viewBar->indexAt(pos).row());
    PopupMenu(m_viewBar->mapToGlobal(pos));
  });
  m_web->OnShowContextMenu = [this](const QPoint &globalPos) {
    UpdateViewBarMenu();
    PopupMenu(globalPos);
  };
  m_viewBar->OnChange = [this](const QString &classType, int innerNum, bool &cancel) {
    if (Ctrl)
      Ctrl->ViewBarChange(classType, innerNum, cancel);
  };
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

QToolButton *TNavPane::TabButton(int n) const
{
  return qobject_cast<QToolButton *>(m_tabs->button(n));
}

void TNavPane::BuildViewBarMenu()
{
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("ViewBarMenu"));
  auto add = [this](QMenu *menu, const char *name, const QString &caption) {
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  connect(add(m_menu, "miCloseWindow", QString()), &QAction::triggered, this, &TNavPane::CloseEntryWindow);
  connect(add(m_menu, "miCloseAll", QStringLiteral("关闭所有子窗口")), &QAction::triggered, this, [this] {
    if (!Ctrl || !Ctrl->Cache())
      return;
    m_viewBar->Lock = true;
    Ctrl->Cache()->CloseUnpinnedWindows(true);
    m_viewBar->Lock = false;
    m_viewBar->viewport()->update();
  });
  QAction *classic = add(m_menu, "miClassic", QStringLiteral("经典风格"));
  classic->setCheckable(true);
  connect(classic, &QAction::triggered, this, [this] {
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
}

QAction *TNavPane::MenuItem(const QString &name) const
{
  const QList<QAction *> all = m_menu->findChildren<QAction *>(name);
  return all.isEmpty() ? nullptr : all.first();
}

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
  MenuItem(QStringLiteral("miCloseAll"))->setEnabled(!Ctrl || !Ctrl->Busy);
  MenuItem(QStringLiteral("miClassic"))->setChecked(!m_htmlStyle);
  MenuItem(QStringLiteral("miFashion"))->setChecked(m_htmlStyle);
  MenuItem(QStringLiteral("N20"))->setChecked(m_htmlStyle && orderWay == 1);
  MenuItem(QStringLiteral("N21"))->setChecked(m_htmlStyle && orderWay == 2);
}

void TNavPane::PopupMenu(const QPoint &globalPos)
{
  m_menu->popup(globalPos);
}

void TNavPane::CloseEntryWindow()
{
  const TBarNode node = m_viewBar->GetBarNode(m_menuEntry);
  if (m_menuEntry < 0 || !Ctrl || !Ctrl->Current || !Ctrl->Cache())
    return;
  TChildForm *current = Ctrl->Current;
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
  Ctrl->CloseChild(window->ClassIndex, window->ObjectID, false);
  Ctrl->FreeWindow(window);
}

void TNavPane::UsePageStyle(int orderWay)
{
  if (!Settings() || (m_htmlStyle && Settings()->AcctOrderWay == orderWay))
    return;
  Settings()->SetNavBarStyle(1);
  Settings()->SetAcctOrderWay(orderWay);
  ApplyNavigationStyle();
}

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
}

void TNavPane::SelectNavTab(int n)
{
  m_tab = n;
  if (QAbstractButton *b = m_tabs->button(n))
    b->setChecked(true);
}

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
  if (!WritePage(dir + u'/' + ListPage, list) || !WritePage(dir + u'/' + AcctPage, main))
    return false;
  m_web->NavigateTo(dir + u'/' + AcctPage);
  return true;
}

void TNavPane::AcctNavChanged()
{
  if (m_htmlStyle && m_tab == AcctTab)
    BuildAccountNavPage();
}

void TNavPane::ToggleGroup(int groupID)
{
  if (!m_toggled.remove(groupID))
    m_toggled.insert(groupID);
  BuildAccountNavPage();
}

void TNavPane::Follow(const QString &href)
{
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
