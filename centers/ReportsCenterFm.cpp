/*
 * Shows five HTML pages of report links in a grid of titled panels and acts on the links clicked
 * in them. One index ties together a panel, its viewer, its title and its page name. LoadPage
 * fills a viewer and greys links that cannot be used, FollowLink either runs a command or loads
 * another page into the same panel, and ArrangePanels then fits each viewer to the height of its
 * page.
 */
#include "ReportsCenterFm.h"

#include "Browser.h"
#include "Commands.h"
#include "HeaderPanel.h"
#include "LinkCmd.h"
#include "MainCtrl.h"
#include "Paths.h"
#include "SettingUT.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

// The order has to match the titles and the grid positions in the constructor.
QStringList TReportsCenterFm::PageNames()
{
  return {QStringLiteral("Rpt_INCOMEANDPUT.htm"), QStringLiteral("Rpt_debt.htm"), QStringLiteral("Rpt_securities.htm"),
          QStringLiteral("Rpt_exchange.htm"), QStringLiteral("Rpt_other.htm")};
}

QString TReportsCenterFm::MissingPageText()
{
  return QStringLiteral("<html><body bgcolor=\"#FFFFFF\"><table width=\"100%\" cellpadding=\"3\" cellspacing=\"5\"><tr>"
                        "<td align=\"left\" valign=\"middle\" width=\"100%\"><font face=\"宋体\" size=\"2\">"
                        "系统文件丢失，您可能需要重新安装软件。</font></td></tr></table></body></html>");
}

TReportsCenterFm::TReportsCenterFm(QWidget *parent) : TCenterFm(parent)
{
  ClassName = QString::fromLatin1(ClassNameText);
  ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QStringList titles = {QStringLiteral("收入支出"), QStringLiteral("资产与债务"), QStringLiteral("证券投资"),
                              QStringLiteral("外汇交易"), QStringLiteral("其它")};
  auto *grid = new QGridLayout;
  grid->setSpacing(8);
  for (int i = 0; i < PageCount; ++i) {
    Panels[i] = MakePanel(QString(), titles[i], NoCloseButton);
    QVBoxLayout *layout = PanelBody(Panels[i]);
    Viewers[i] = new TsdHTMLViewer(Panels[i]);
    Viewers[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Viewers[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(Viewers[i]);
    layout->addStretch(1);  // the links stay at the top of a panel taller than its page
    // Each connection captures its own index, so a followed page opens in the panel that was
    // clicked.
    connect(Viewers[i], &TWebBrowserEx::LinkClicked, this, [this, i](const QString &href) { FollowLink(i, href); });
  }
  grid->setAlignment(Qt::AlignTop);
  grid->addWidget(Panels[0], 0, 0);
  grid->addWidget(Panels[1], 0, 1);
  grid->addWidget(Panels[2], 1, 0);
  grid->addWidget(Panels[3], 1, 1);
  // The fifth panel spans both columns of the last row.
  grid->addWidget(Panels[4], 2, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  PanelColumn()->addLayout(grid);
  PanelColumn()->addStretch(1);
  const QString dir = Paths::DataPath(QStringLiteral("Center")) + u'/';
  // The load order differs from the panel order, but page i still goes to panel i.
  for (int i : {1, 0, 2, 3, 4})
    LoadPage(i, dir + PageNames()[i]);
  const QList<QPair<const char *, const char *>> topics = {{"如何按自己的需求显示和打印报表？", "web\\z27.htm"},
                                                           {"预算与实际收支报表中的节余额是指什么？", "web\\z28.htm"}};
  AddHelpTopics(topics);
  FormCreate();
  // Hidden after FormCreate, so both stay out of sight whatever it did to their visibility.
  mpDesc->hide();
  mpAccounts->hide();
}

TReportsCenterFm::~TReportsCenterFm() { FormDestroy(); }

void TReportsCenterFm::LoadPage(int panel, const QString &file)
{
  // A file that is absent or cannot be loaded is replaced by the built-in message page, so the
  // panel is not left blank.
  if (!QFileInfo(file).isFile() || !Viewers[panel]->NavigateTo(file)) {
    Viewers[panel]->ShowHtml(MissingPageText(), QString());
    return;
  }
  // A report whose window class is not registered is offered as grey text, not as a link.
  const QString html = Viewers[panel]->toHtml();
  const QString shown = LinkCmd::GreyUnavailableLinks(html);
  // The page is set again only when a link was actually greyed.
  if (shown != html)
    Viewers[panel]->setHtml(shown);
}

void TReportsCenterFm::FollowLink(int panel, const QString &href)
{
  // A dollar sign marks a command link; without a command context the click does nothing.
  if (href.contains(u'$')) {
    if (TCommandContext *context = CommandContext())
      LinkCmd::FollowOnPage(*context, Viewers[panel], href);
    return;
  }
  // Another page of the folder, in the same panel (an anchor stays on the page).
  if (href.startsWith(u'#'))
    return;
  const QString page = Viewers[panel]->CurrentPage();
  if (page.isEmpty() || href.contains(QStringLiteral("://")))
    return;
  // The link is resolved against the folder of the current page, without its anchor: "b.htm#top"
  // becomes "b.htm" beside that page. A target that fails the checks below leaves the panel as it
  // is.
  const QString target = QFileInfo(page).dir().filePath(href.section(u'#', 0, 0));
  const QString lower = target.toLower();
  if ((lower.endsWith(QStringLiteral(".htm")) || lower.endsWith(QStringLiteral(".html")))
      && QFileInfo(target).isFile() && LinkCmd::IsOwnPage(QUrl::fromLocalFile(target)))
    LoadPage(panel, target);
  // The new page may have another height, so the viewers are fitted again.
  ArrangePanels();
}

void TReportsCenterFm::FillMoreMenu()
{
  TCenterFm::FillMoreMenu();
  if (!PopupHelp->actions().isEmpty())
    PopupHelp->actions().last()->setData(QStringLiteral("web\\k07.htm"));
}

void TReportsCenterFm::ArrangePanels()
{
  // Each viewer is as high as its page at its width.
  for (TsdHTMLViewer *v : Viewers) {
    if (!v)
      continue;
    // The width has to be set before the size is read, because it decides how the text wraps. The
    // minimum of 100 avoids a very tall page while the viewport is still narrow.
    v->document()->setTextWidth(qMax(v->viewport()->width(), 100));
    // Adds 20 pixels of room: a document 380.4 high gives 400.
    v->setFixedHeight(int(v->document()->size().height()) + 20);
  }
}

void TReportsCenterFm::resizeEvent(QResizeEvent *event)
{
  TCenterFm::resizeEvent(event);
  // A new width wraps the text differently, so the heights are worked out again.
  ArrangePanels();
}
