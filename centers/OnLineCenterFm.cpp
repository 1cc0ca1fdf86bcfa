/*
 * Builds a page with two grids whose rows end in a link button: the public data kinds with their
 * last update, and the online-bank logins with their accounts. The first is filled from the fixed
 * table PublicKinds and the ini file, the second from the book's online accounts and the plug-in
 * list. A link carries just its row number, which ViewPublic and FollowOnlineRow look up again in
 * the list the grid was filled from. After rows change, ArrangePanels must run, since it sizes the
 * grids, which have no scroll bars.
 */
#include "OnLineCenterFm.h"

#include "AcctObjBalance.h"
#include "AcctServices.h"
#include "ChildForm.h"
#include "Commands.h"
#include "DicList.h"
#include "Browser.h"
#include "HeaderPanel.h"
#include "LinkCmd.h"
#include "KvMessages.h"
#include "MainCtrl.h"
#include "SettingUT.h"
#include "StdAcct.h"
#include "Themes.h"
#include "sdUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QVBoxLayout>
#include "WindowClasses.h"

namespace {
const QString IniUpdates = QStringLiteral("OnlineUpdate");
constexpr int LinkColumnWidth = 60;

// With ItemIsEnabled as the sole flag a cell can be neither selected nor edited.
QTableWidgetItem *TextItem(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
  auto *item = new QTableWidgetItem(text);
  item->setTextAlignment(align);
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}
}

// The order here is the order of the grid's rows, and a row number is used directly as an index.
// An entry with an empty window name is opened by its Kind in ViewPublic, so a new one without a
// window needs a branch there.
const QList<TOnLineCenterFm::TPublicKind> &TOnLineCenterFm::PublicKinds()
{
  static const QList<TPublicKind> kinds = {
      {1, QStringLiteral("股票收盘价"), QStringLiteral("SecuPrice"), QString::fromLatin1(WindowClass::SecurityPrice), 0},
      {2, QStringLiteral("开放式基金净值"), QStringLiteral("FundPrice"), QString::fromLatin1(WindowClass::SecurityPrice), 1},
      {3, QStringLiteral("外汇汇率"), QStringLiteral("ExchangeRate"), QString::fromLatin1(WindowClass::CurrList), 1},
      {4, QStringLiteral("人民币、外汇存款利率"), QStringLiteral("SavingRate"), QString(), 0},
      {5, QStringLiteral("股票交易费率"), QStringLiteral("TransFee"), QString(), 0},
      {6, QStringLiteral("理财周刊"), QStringLiteral("InfoMagazine"), QString::fromLatin1(WindowClass::Navigate), 2}};
  return kinds;
}

// Turns the flat account list into login rows, each followed by its accounts. This relies on
// accounts of one login standing next to each other. Accounts of logins A, A, B give five rows:
// login A, two accounts, login B, one account. If A came back after B, it would get a second login
// row.
QList<TOnLineCenterFm::TOnlineRow> TOnLineCenterFm::ReadOnlineRows(const TPluginList &plugins)
{
  QList<TOnlineRow> rows;
  for (const TOnlineAcctRow &online : TDicList::OnlineAccts()) {
    TOnlineRow acct;
    acct.NodeType = 1;
    acct.AcctID = online.ID;
    acct.BankID = online.BankID;
    acct.ClientNo = online.ClientNo;
    acct.AcctNo = online.AcctNo;
    acct.Kind = online.Kind;
    acct.KindName = TStdAcct::AcctTypeName(acct.Kind);
    acct.Text = u' ' + online.Name;
    // An account that was never downloaded has no valid date and keeps an empty text.
    if (online.LastDownload.isValid())
      acct.LastDate = DateTimeToCnStr(online.LastDownload);
    // A login row each time the bank or the login number changes.
    if (rows.isEmpty() || rows.last().BankID != acct.BankID || rows.last().ClientNo != acct.ClientNo) {
      TOnlineRow login;
      login.NodeType = 0;
      login.BankID = acct.BankID;
      login.ClientNo = acct.ClientNo;
      login.Text = plugins.NameOfID(acct.BankID) + u' ' + acct.ClientNo;
      rows << login;
    }
    rows << acct;
  }
  return rows;
}

// Gives null when the row does not exist or its last cell holds no button.
QPushButton *TOnLineCenterFm::RowLink(QTableWidget *grid, int row)
{
  return qobject_cast<QPushButton *>(grid->cellWidget(row, grid->columnCount() - 1));
}

TOnLineCenterFm::TOnLineCenterFm(QWidget *parent) : TCenterFm(parent)
{
  ClassName = QString::fromLatin1(ClassNameText);
  BuildDescription();
  BuildPublicPanel();
  PanelColumn()->addWidget(mpPublic);
  BuildOnlinePanel();
  PanelColumn()->addWidget(mpOnline);
  PanelColumn()->addStretch(1);
  BuildCustomMenu();
  // FormCreate comes after the panels and the menu because the overrides of this class use them,
  // and virtual calls reach those overrides only from here on.
  FormCreate();
  mpAccounts->hide();
  // The public rows need no book, so they are filled at once. The online rows wait for
  // RefreshData.
  RefreshPublicRows();
  ArrangePanels();
}

TOnLineCenterFm::~TOnLineCenterFm() { FormDestroy(); }

QWidget *TOnLineCenterFm::MakeFooter(THeaderPanel *panel)
{
  QWidget *footer = MakeStrip(panel, 32, QMargins(4, 2, 8, 2));
  // The stretch comes first, so buttons added later sit at the right edge.
  static_cast<QHBoxLayout *>(footer->layout())->addStretch();
  return footer;
}

void TOnLineCenterFm::BuildPublicPanel()
{
  // "公共数据更新": the public data kinds with their last update.
  mpPublic = MakePanel(QStringLiteral("mpPublic"), QStringLiteral("公共数据更新"), PanelMenu,
                       [this] { SetPanelShown(EPublic, false); });
  QVBoxLayout *layout = PanelBody(mpPublic);
  layout->setSpacing(0);
  GridPublic = MakeGrid(mpPublic, {QStringLiteral("更新项目"), QStringLiteral("最后更新时间"), QString()});
  // A double click anywhere in a row does the same as its link.
  connect(GridPublic, &QTableWidget::cellDoubleClicked, this, [this](int row) { ViewPublic(row); });
  layout->addWidget(GridPublic);
  PublicFooter = MakeFooter(mpPublic);
  btnOneStep = new QPushButton(QStringLiteral("一步更新"), PublicFooter);
  btnOneStep->setCursor(Qt::PointingHandCursor);
  connect(btnOneStep, &QPushButton::clicked, this, [this] { OnlineUpdate(0); });
  PublicFooter->layout()->addWidget(btnOneStep);
  layout->addWidget(PublicFooter);
  pmPublic = mpPublic->OperateMenu();
  pmPublic->addSeparator();
  const QList<QPair<const char *, int>> updates = {
      {"一步更新", 0}, {"更新股票收盘价", 1}, {"更新开放式基金净值", 2}, {"更新其它理财信息", 3}};
  // The page is copied into the lambda, since the loop variable is gone when the action runs. The
  // form page = page is used because not every compiler accepts a structured binding captured by
  // its plain name.
  for (const auto &[caption, page] : updates)
    pmPublic->addAction(QString::fromUtf8(caption), this, [this, page = page] { OnlineUpdate(page); });
}

void TOnLineCenterFm::BuildOnlinePanel()
{
  // "网银账户数据更新": the online-bank logins and their accounts.
  mpOnline = MakePanel(QStringLiteral("mpOnline"), QStringLiteral("网银账户数据更新"), PanelMenu,
                       [this] { SetPanelShown(EOnline, false); });
  QVBoxLayout *layout = PanelBody(mpOnline);
  layout->setSpacing(0);
  GridOnline = MakeGrid(mpOnline, {QStringLiteral("网银登录号/账户"), QStringLiteral("账户类型"),
                                   QStringLiteral("最后更新时间"), QString()});
  // The header alignment of these two columns matches that of the cells RefreshOnlineRows puts
  // there.
  GridOnline->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
  GridOnline->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  GridOnline->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
  GridOnline->setColumnWidth(1, 110);
  layout->addWidget(GridOnline);
  // Takes the grid's place while there are no online rows; ArrangePanels switches between the two.
  LblOnlineHint = new QLabel(QStringLiteral("请选择“操作|自动创建网银关联账户”菜单创建联网账户。"), mpOnline);
  LblOnlineHint->setFixedHeight(40);
  LblOnlineHint->setIndent(8);
  layout->addWidget(LblOnlineHint);
  OnlineFooter = MakeFooter(mpOnline);
  btnNewOnline = new QPushButton(QStringLiteral("创建网银账户"), OnlineFooter);
  btnNewOnline->setCursor(Qt::PointingHandCursor);
  connect(btnNewOnline, &QPushButton::clicked, this, &TOnLineCenterFm::NewOnlineAcct);
  OnlineFooter->layout()->addWidget(btnNewOnline);
  layout->addWidget(OnlineFooter);
  pmOnline = mpOnline->OperateMenu();
  pmOnline->addSeparator();
  pmOnline->addAction(QStringLiteral("自动创建网银关联账户"), this, &TOnLineCenterFm::NewOnlineAcct);
  pmOnline->addAction(QStringLiteral("联网更新插件"), this, &TOnLineCenterFm::UpdatePlugins);
}

void TOnLineCenterFm::BuildCustomMenu()
{
  // Showing a data panel again rereads its rows, while hiding it does no extra work.
  DeclarePanels(3, true,
                {{EDesc, mpDesc, QStringLiteral("开始使用")},
                 {EPublic, mpPublic, QStringLiteral("公共数据更新"), {},
                  [this](bool shown) {
                    if (shown)
                      RefreshPublicRows();
                  }},
                 {EOnline, mpOnline, QStringLiteral("网银账户数据更新"), {}, [this](bool shown) {
                    if (shown)
                      RefreshOnlineRows();
                  }}});
  miDesc_ = PanelItem(EDesc);
  miPublic_ = PanelItem(EPublic);
  miOnline_ = PanelItem(EOnline);
}

// Needs at least two headers, as the last column is reserved for the link and the one before it
// for the date. With three headers column 0 stretches, column 1 is 150 wide and column 2 is 60.
// The online grid has four and sets the width of its column 1 itself.
QTableWidget *TOnLineCenterFm::MakeGrid(QWidget *parent, const QStringList &headers)
{
  auto *grid = new QTableWidget(0, int(headers.size()), parent);
  grid->setHorizontalHeaderLabels(headers);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(RowHeight);
  grid->horizontalHeader()->setFixedHeight(RowHeight);
  grid->horizontalHeader()->setSectionsClickable(false);
  grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Must follow the call above, which sets the mode of all columns and would undo the stretch.
  grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grid->setColumnWidth(int(headers.size()) - 2, 150);
  grid->setColumnWidth(int(headers.size()) - 1, LinkColumnWidth);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setFocusPolicy(Qt::NoFocus);
  grid->setShowGrid(false);
  grid->setStyleSheet(QStringLiteral("QTableWidget::item { border-bottom: 1px solid rgb(198,195,198); }"));
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With no scroll bars, rows beyond the grid's height could not be reached, so FitGrid has to
  // size the grid to its rows.
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setFrameShape(QFrame::NoFrame);
  return grid;
}

void TOnLineCenterFm::SetRowLink(QTableWidget *grid, int row, const QString &caption, std::function<void()> run)
{
  auto *link = new QPushButton(caption, grid);
  link->setFlat(true);
  link->setCursor(Qt::PointingHandCursor);
  link->setFocusPolicy(Qt::NoFocus);
  link->setStyleSheet(QStringLiteral("QPushButton { color: navy; text-decoration: underline; border: none; "
                                     "font-family: \"宋体\", \"WenQuanYi Micro Hei\"; padding: 0; }"));
  // The function is moved into the connection, so it lives as long as the button does.
  connect(link, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
  // The grid takes ownership of the button and disposes of the one that was in the cell before, so
  // a refill needs no cleanup.
  grid->setCellWidget(row, grid->columnCount() - 1, link);
}

void TOnLineCenterFm::LoadPanelSettings()
{
  TCenterFm::LoadPanelSettings();
  // Comes after the base has loaded the settings, so the description starts hidden whatever they
  // say.
  mpDesc->hide();
}

void TOnLineCenterFm::FillMoreMenu()
{
  TCenterFm::FillMoreMenu();
  // last() must not be called on an empty list. The last help entry is pointed at this center's
  // own page.
  if (!PopupHelp->actions().isEmpty())
    PopupHelp->actions().last()->setData(QStringLiteral("web\\k08.htm"));
}

void TOnLineCenterFm::RefreshData()
{
  TCenterFm::RefreshData();
  RefreshPublicRows();
  RefreshOnlineRows();
  // Last, because the grid heights and the hint depend on the row counts just set.
  ArrangePanels();
}

void TOnLineCenterFm::RefreshPublicRows()
{
  const QList<TPublicKind> &kinds = PublicKinds();
  TKVIniFile *ini = Ini();
  GridPublic->setRowCount(int(kinds.size()));
  for (int row = 0; row < kinds.size(); ++row) {
    GridPublic->setItem(row, 0, TextItem(kinds[row].Text));
    // Without an ini file, or without an entry for the kind, the date column stays empty.
    GridPublic->setItem(row, 1, TextItem(ini ? ini->ReadString(IniUpdates, kinds[row].Key, QString()) : QString()));
    SetRowLink(GridPublic, row, QStringLiteral("查看"), [this, row] { ViewPublic(row); });
  }
}

void TOnLineCenterFm::RefreshOnlineRows()
{
  // Comes first because ReadOnlineRows takes the bank names of the login rows from this list.
  m_plugins.Reload();
  // Without the balance cache the list is emptied too, so no rows of an earlier state remain and
  // the hint appears.
  m_onlineRows = AcctObjBalance() ? ReadOnlineRows(m_plugins) : QList<TOnlineRow>();
  GridOnline->setRowCount(int(m_onlineRows.size()));
  for (int row = 0; row < m_onlineRows.size(); ++row) {
    const TOnlineRow &r = m_onlineRows[row];
    auto *text = TextItem(r.Text);
    // Login rows are bold, which sets them apart from the account rows below them.
    if (r.NodeType == 0) {
      QFont bold = text->font();
      bold.setBold(true);
      text->setFont(bold);
    }
    GridOnline->setItem(row, 0, text);
    GridOnline->setItem(row, 1, TextItem(r.KindName, Qt::AlignCenter));
    GridOnline->setItem(row, 2, TextItem(r.LastDate, Qt::AlignRight | Qt::AlignVCenter));
    // The link holds an index into m_onlineRows. List and grid are refilled together here, so the
    // two stay in step; changing one alone would send links to the wrong row.
    SetRowLink(GridOnline, row, r.NodeType == 0 ? QStringLiteral("更新") : QStringLiteral("查看"),
               [this, row] { FollowOnlineRow(row); });
  }
}

void TOnLineCenterFm::FitGrid(QTableWidget *grid)
{
  // A grid without rows is hidden with its title strip.
  grid->setVisible(grid->rowCount() > 0);
  // MakeGrid fixes the header at RowHeight as well, so the six public rows need seven times
  // RowHeight plus 8.
  grid->setFixedHeight(grid->horizontalHeader()->height() + RowHeight * grid->rowCount() + 8);
}

void TOnLineCenterFm::ArrangePanels()
{
  TCenterFm::ArrangePanels();
  FitGrid(GridPublic);
  FitGrid(GridOnline);
  // Hint and grid exclude each other: FitGrid hides the grid in the same case in which the hint is
  // shown.
  LblOnlineHint->setVisible(GridOnline->rowCount() == 0);
}

void TOnLineCenterFm::ApplyTheme(int kind)
{
  TCenterFm::ApplyTheme(kind);
  const QColor panel = Themes::ToQColor(Themes::Scheme().ChildForm.PanelColor);
  const QColor high = Themes::ToQColor(Themes::Scheme().Grid.HighLight);
  const QString header = QStringLiteral("QHeaderView::section { background: %1; border: none; padding-left: 4px; }")
                             .arg(panel.name());
  for (QTableWidget *grid : {GridPublic, GridOnline}) {
    grid->horizontalHeader()->setStyleSheet(header);
    QPalette p = grid->palette();
    p.setColor(QPalette::Highlight, high);
    grid->setPalette(p);
  }
}

void TOnLineCenterFm::OnlineUpdate(int page)
{
  // A result of zero or less leaves the rows as they are. Just the public rows are reread, because
  // their dates are what this page shows of such an update.
  if (BookExchange().ShowOnlineUpdate(page, false) > 0) {
    RefreshPublicRows();
    ArrangePanels();
  }
}

void TOnLineCenterFm::ViewPublic(int row)
{
  const QList<TPublicKind> &kinds = PublicKinds();
  // The row comes from a link or a double click and is checked before it is used as an index.
  if (row < 0 || row >= kinds.size())
    return;
  const TPublicKind &kind = kinds[row];
  if (!kind.Window.isEmpty()) {
    // Rows 0 and 1 open the same price window and differ only in the page passed along, 0 for
    // shares and 1 for funds.
    if (TCommandContext *context = CommandContext(); context && context->Ctrl)
      context->Ctrl->ShowChild(kind.Window, 0, false, kind.Page);
  } else if (kind.Kind == 4) {
    // Kind 4 has no window of its own and goes to the savings rates; the remaining kind without a
    // window, 5, falls through to the fee rates.
    AcctService::ShowSavingRates();
  } else {
    AcctService::ShowFeeRatesDialog(window());
  }
}

void TOnLineCenterFm::FollowOnlineRow(int row)
{
  if (row < 0 || row >= m_onlineRows.size())
    return;
  // A copy, not a reference, so it stays valid if the calls below cause m_onlineRows to be
  // refilled.
  const TOnlineRow r = m_onlineRows[row];
  // An account row opens its register and is done. What follows is for login rows, which run the
  // bank's plug-in.
  if (r.NodeType == 1) {
    if (TCommandContext *context = CommandContext())
      Commands::OpenAccountRegister(*context, r.AcctID);
    return;
  }
  if (m_plugins.Execute(r.BankID, r.ClientNo, QString(), QString(), 4)) {
    TCommandContext *context = CommandContext();
    // The refresh message goes to the window that is current once the plug-in has returned, and to
    // this page if there is none.
    QObject *current = context && context->Ctrl && context->Ctrl->Current ? context->Ctrl->Current : this;
    PostKvMessage(current, KvMsg::RefreshData);
  }
}

// The window in front need not be this page, so the controller is asked first; without one the
// page refreshes itself.
void TOnLineCenterFm::RefreshCurrentWindow()
{
  if (TCommandContext *context = CommandContext(); context && context->Ctrl)
    context->Ctrl->RefreshCurrent();
  else
    RefreshData();
}

void TOnLineCenterFm::NewOnlineAcct()
{
  // The wizard creates the accounts through a bank's plug-in: without it, say so.
  if (!AcctServices().ShowNewOnlineBankAcct) {
    OnlineServiceMissing(TOnlineService::Plugins);
    return;
  }
  // Nothing is reread unless the call reports success.
  if (AcctService::ShowNewOnlineBankAcct(0))
    RefreshCurrentWindow();
}

void TOnLineCenterFm::UpdatePlugins()
{
  if (BookExchange().ShowPluginUpdateDlg(false, 0))
    RefreshCurrentWindow();
}

// The page is built once, in the constructor, so windows or services that are registered later do
// not appear in it. With no such window and no wizard the list has two entries, the updates and a
// plain sentence on downloading; with a price or currency window it has three.
QString TOnLineCenterFm::DescriptionPage()
{
  // Only links that lead somewhere: the windows and services this program has. The
  // updates tell the user themselves when their service is missing.
  auto link = [](const QString &target, const char *caption) {
    // The "$" before the target marks the link as a program command, which FollowDescLink passes
    // on to LinkCmd.
    return QStringLiteral("<a href=\"$%1\">%2</a>").arg(target, QString::fromUtf8(caption));
  };
  QStringList items{link(QStringLiteral("_UpdateSecuPrice"), "更新股票收盘价") + u'，' + link(QStringLiteral("_UpdateFundPrice"), "更新开放式基金净值") +
                    u'，' + link(QStringLiteral("_UpdateData"), "获取相关利率/汇率/费率")};
  QStringList views;
  if (ChildForms::Find(QString::fromLatin1(WindowClass::SecurityPrice)))
    views << link(QString::fromLatin1(WindowClass::SecurityPrice), "查看证券行情");
  if (ChildForms::Find(QString::fromLatin1(WindowClass::CurrList)))
    views << link(QString::fromLatin1(WindowClass::CurrList) + QStringLiteral(",-1"), "查看外汇汇率");
  if (!views.isEmpty())
    items << views.join(u'，');
  if (AcctServices().ShowNewOnlineBankAcct)
    items << link(QStringLiteral("_NewOnlineBankAcct"), "创建网银账户") + QStringLiteral("，再从“网银账户数据更新”下载交易信息");
  else
    items << QStringLiteral("网银账户的交易信息在“网银账户数据更新”中下载");
  return QStringLiteral("<html><body bgcolor=\"#FFFFFF\"><p>在这里更新理财所需的公共数据，并下载网银账户的交易信息。</p>"
                        "<ul><li>%1</li></ul></body></html>")
      .arg(items.join(QStringLiteral("</li><li>")));
}

void TOnLineCenterFm::BuildDescription()
{
  // The description page takes the place of the shortcut buttons.
  for (QPushButton *b : mpDesc->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
    b->hide();
  PnlDesc->hide();
  PnlDescBottom->hide();
  DescViewer = new TsdHTMLViewer(mpDesc);
  DescViewer->setObjectName(QStringLiteral("DescViewer"));
  DescViewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  DescViewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // As high as its text at the panel's width.
  connect(DescViewer->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this](const QSizeF &size) { DescViewer->setFixedHeight(int(size.height()) + 4); });
  // Loaded after the size handler is connected, so the size change this load causes already sets
  // the viewer's height.
  DescViewer->ShowHtml(DescriptionPage(), QString());
  // The cast relies on the base giving this panel a QVBoxLayout.
  static_cast<QVBoxLayout *>(mpDesc->layout())->addWidget(DescViewer, 1);
  connect(DescViewer, &TWebBrowserEx::LinkClicked, this, &TOnLineCenterFm::FollowDescLink);
  // No shortcut buttons here, so nothing to customise.
  MenuItem(TCenterItem::CustomizeFuncs)->setVisible(false);
  // Its close button leaves the page for the window shown before (after the base hid it).
  mpDesc->SetHideCloseBtn(false);
  connect(mpDesc, &THeaderPanel::CloseClick, this, [] {
    // The context is looked up at the click, not when the handler is connected, so a controller
    // that is set later is found.
    if (TCommandContext *c = CommandContext(); c && c->Ctrl)
      c->Ctrl->GoBack();
  });
}

// The viewer is passed along as the page on which the link was clicked. Without a command context
// the click does nothing.
void TOnLineCenterFm::FollowDescLink(const QString &href)
{
  if (TCommandContext *context = CommandContext())
    LinkCmd::FollowOnPage(*context, DescViewer, href);
}
