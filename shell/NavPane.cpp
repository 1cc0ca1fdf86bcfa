#include "NavPane.h"

#include "Browser.h"
#include "BusinessUT.h"
#include "Gbk.h"
#include "KvMessages.h"
#include "NavPanePages.h"
#include "Paths.h"
#include "SettingUT.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QHBoxLayout>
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
