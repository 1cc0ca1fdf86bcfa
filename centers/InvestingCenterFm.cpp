/*
 * Builds a page of three refreshable parts: a tree of investment accounts grouped by kind, a table
 * of eight month figures with three totals, and a pie of holdings. RefreshData fills them in that
 * order and arranges the panels last, because the pie panel's height depends on whether the pie
 * got values. Sums run through TCheckedSum, so a total that no longer fits is shown as blank
 * instead of as a number. A part whose panel is hidden is skipped on refresh and filled when its
 * menu item shows it again.
 */
#include "InvestingCenterFm.h"

#include "AcctObjBalance.h"
#include "BusinessUT.h"
#include "CenterChart.h"
#include "DicList.h"
#include "Clock.h"
#include "Commands.h"
#include "FinanceSummary.h"
#include "HeaderPanel.h"
#include "InvestChart.h"
#include "MainCtrl.h"
#include "SettingUT.h"
#include "Statistic.h"
#include "Themes.h"
#include "sdUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "WindowClasses.h"

using FinanceSummary::FormatMoney;

namespace {
constexpr int MinProfitWidth = 528;
constexpr int PortfolioHeight = 220;
constexpr int NoDataHeight = 32;


// The colour for zero and positive amounts is taken from the parent's palette, not from the
// label's own, which may still hold the red of an earlier negative amount.
void SetSignedAmountLabel(QLabel *label, Money amount)
{
  label->setText(FormatMoney(amount));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, amount < Money() ? QColor(Qt::red) : label->parentWidget()->palette().color(QPalette::WindowText));
  label->setPalette(p);
}

// An empty brush removes the item's own colour, so a cell that was red falls back to the view's
// text colour.
void SetAmountCell(QTreeWidgetItem *item, Money amount)
{
  item->setText(3, FormatMoney(amount));
  item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  item->setForeground(3, amount < Money() ? QBrush(Qt::red) : QBrush());
}

// Adds a caption and its value label to the row and returns the value label, which reads "0.00"
// until a refresh sets or clears it.
QLabel *FooterLabel(const QString &text, QWidget *parent, QHBoxLayout *row)
{
  row->addWidget(new QLabel(text, parent));
  auto *value = new QLabel(QStringLiteral("0.00"), parent);
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  value->setMinimumWidth(90);
  row->addWidget(value);
  row->addSpacing(16);
  return value;
}

// Figure i of the month table: rows of three, in caption and value column pairs.
int FigureRow(int i) { return i % 3; }
// Integer division picks the column pair: figure 7 gives 7 / 3 = 2, so its value is in column 5
// and its caption in column 4, on row 7 % 3 = 1. The pair at row 2, columns 4 and 5, stays without
// items.
int FigureColumn(int i) { return (i / 3) * 2 + 1; }
}

QStringList TInvestingCenterFm::FigureCaptions()
{
  return {QStringLiteral("上市证券买卖盈亏:"),   QStringLiteral("上市证券利息收入:"),   QStringLiteral("上市证券浮动盈亏:"),
          QStringLiteral("开放式基金买卖盈亏:"), QStringLiteral("开放式基金利息收入:"), QStringLiteral("开放式基金浮动盈亏:"),
          QStringLiteral("非上市债券利息收入:"), QStringLiteral("外汇交易账面收益:")};
}

// Once an amount does not fit, Valid stays false and Value keeps the last sum that did fit, so
// callers must test Valid before they use Value.
void TInvestingCenterFm::TCheckedSum::Add(Money amount)
{
  Valid = Valid && Money::CanAdd(Value, amount);
  if (Valid)
    Value += amount;
}

// A list of the wrong length gives three invalid totals, since the positions below would then have
// no meaning. For the figures 10, 2, -3, 5, 1, 4, 2, -6 realized is 10+2+5+1+2 = 20, unrealized is
// -3+4 = 1 and the result is -6+20+1 = 15.
TInvestingCenterFm::TProfitTotals TInvestingCenterFm::ProfitTotals(const QList<Money> &f)
{
  TProfitTotals t;
  if (f.size() != FigureCount) {
    t.Realized.Valid = t.Unrealized.Valid = t.Result.Valid = false;
    return t;
  }
  for (int i : {0, 1, 3, 4, 6})
    t.Realized.Add(f[i]);
  for (int i : {2, 5})
    t.Unrealized.Add(f[i]);
  t.Result.Add(f[7]);
  t.Result.Add(t.Realized.Value);
  t.Result.Add(t.Unrealized.Value);
  // A partial sum that stopped early can still be added without overflow, so the result must also
  // take over the invalid state of both parts.
  t.Result.Valid = t.Result.Valid && t.Realized.Valid && t.Unrealized.Valid;
  return t;
}

TInvestingCenterFm::TInvestingCenterFm(QWidget *parent) : TCenterFm(parent)
{
  ClassName = QString::fromLatin1(ClassNameText);
  BuildPanels();
  // Runs here and not in the base constructor because virtual calls reach the overrides of this
  // class only once the base part is complete. The panels are built before it for the same reason:
  // overrides such as ArrangePanels use them. The destructor calls FormDestroy while the overrides
  // are still in force.
  FormCreate();
}

TInvestingCenterFm::~TInvestingCenterFm() { FormDestroy(); }

void TInvestingCenterFm::BuildPanels()
{
  // The account panel: the investment accounts only; no deposit slips here.
  MenuItem(TCenterItem::SavingList)->setVisible(false);
  BuildProfitPanel();
  PanelColumn()->addWidget(MpSY);
  BuildPortfolioPanel();
  PanelColumn()->addWidget(mpProperty);
  PanelColumn()->addStretch(1);
  BuildMenus();
}

void TInvestingCenterFm::BuildProfitPanel()
{
  // "投资损益": the month figures in rows of three, the totals in the footer.
  MpSY = MakePanel(QStringLiteral("MpSY"), QStringLiteral("投资损益"), NoCloseButton,
                   [this] { SetPanelShown(EProfit, false); });
  QVBoxLayout *syLayout = PanelBody(MpSY);
  syLayout->setSpacing(0);
  dxTreeListSY = new QTableWidget(3, 6, MpSY);
  dxTreeListSY->horizontalHeader()->hide();
  dxTreeListSY->verticalHeader()->hide();
  dxTreeListSY->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dxTreeListSY->setSelectionMode(QAbstractItemView::NoSelection);
  dxTreeListSY->setFocusPolicy(Qt::NoFocus);
  dxTreeListSY->setShowGrid(false);
  dxTreeListSY->setStyleSheet(QStringLiteral("QTableWidget::item { border-bottom: 1px solid rgb(198,195,198); }"));
  dxTreeListSY->verticalHeader()->setDefaultSectionSize(23);
  // Three rows of 23 pixels plus 2, which is 71. Both scroll bars are off, so another row or a
  // taller one would be cut off unless this height changes with it.
  dxTreeListSY->setFixedHeight(23 * 3 + 2);
  dxTreeListSY->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  dxTreeListSY->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  dxTreeListSY->setFrameShape(QFrame::NoFrame);
  const QStringList captions = FigureCaptions();
  // Every figure gets its value cell here. RefreshProfitPanel writes into these cells without
  // testing for null, so none may be left out.
  for (int i = 0; i < FigureCount; ++i) {
    dxTreeListSY->setItem(FigureRow(i), FigureColumn(i) - 1, new QTableWidgetItem(captions[i]));
    auto *value = new QTableWidgetItem(QStringLiteral("0.00"));
    value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dxTreeListSY->setItem(FigureRow(i), FigureColumn(i), value);
  }
  for (int c = 0; c < 6; ++c)
    dxTreeListSY->horizontalHeader()->setSectionResizeMode(c, c % 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  syLayout->addWidget(dxTreeListSY);
  PnlSYlFooter = MakeStrip(MpSY, 28, QMargins(6, 0, 6, 0));
  // The cast relies on MakeStrip giving the strip a QHBoxLayout.
  auto *footer = static_cast<QHBoxLayout *>(PnlSYlFooter->layout());
  LbActu = FooterLabel(QStringLiteral("合计证券实现盈亏:"), PnlSYlFooter, footer);
  LbPAL = FooterLabel(QStringLiteral("合计证券浮动盈亏:"), PnlSYlFooter, footer);
  LbProfit = FooterLabel(QStringLiteral("合计损益:"), PnlSYlFooter, footer);
  footer->addStretch();
  syLayout->addWidget(PnlSYlFooter);
}

void TInvestingCenterFm::BuildPortfolioPanel()
{
  // "投资组合图": today's holdings by category, or "无数据".
  mpProperty = MakePanel(QStringLiteral("mpProperty"), QStringLiteral("投资组合图"), PanelMenu | NoCloseButton,
                         [this] { SetPanelShown(EPortfolio, false); });
  QVBoxLayout *propLayout = PanelBody(mpProperty);
  ChartProperty = new TCenterChart(mpProperty);
  ChartProperty->setMinimumHeight(0);
  propLayout->addWidget(ChartProperty);
  LblNoData = new QLabel(QStringLiteral("无数据"), mpProperty);
  LblNoData->setAlignment(Qt::AlignCenter);
  LblNoData->setFixedHeight(NoDataHeight);
  LblNoData->hide();
  propLayout->addWidget(LblNoData);
  pmChart = mpProperty->OperateMenu();
  pmChart->addAction(QStringLiteral("查看详情"), this, [] { OpenWindow(WindowClass::RptInvestChart); });
}

void TInvestingCenterFm::BuildMenus()
{
  // The panels, and their items in the right-click menu of the scroll box. The two panels
  // of the book's figures keep the user's choice while the book has no account.
  DeclarePanels(EntryCount, false,
                {{EDesc, mpDesc, QStringLiteral("开始使用")},
                 {EAccounts, mpAccounts, QStringLiteral("账户"), {},
                  // the rows stay collapsed until the next refresh
                  [this](bool) { Guarded([this] { RefreshAccountTree(); }); }},
                 {EProfit, MpSY, QStringLiteral("投资损益"), {},
                  [this](bool) { Guarded([this] { RefreshProfitPanel(); }); }, true},
                 {EPortfolio, mpProperty, QStringLiteral("投资组合图"), {}, [this](bool) { RefreshPortfolioPanel(); },
                  true}});
  miDesc = PanelItem(EDesc);
  // LoadPanelSettings keeps the description panel hidden, so its menu item is not offered either.
  miDesc->setVisible(false);
  miAcct = PanelItem(EAccounts);
  miSY = PanelItem(EProfit);
  miProperty = PanelItem(EPortfolio);

  // How-to topics.
  const QList<QPair<const char *, const char *>> topics = {
      {"如何定制首页和各中心界面？", "web\\z30.htm"},
      {"证券市场有A股、B股、H股等等，如何建立证券账户呢？", "web\\z16.htm"},
      {"如何设置沪深市证券交易费率？", "WEB\\Z17.htm"},
      {"如何添加股票或开放式基金的名称、代码资料？", "web\\z18.htm"},
      {"如何删除不需要的证券收盘价或基金净值？", "web\\z19.htm"},
      {"如何将外汇账户的资金划转到其他账户中？", "web\\z20.htm"},
      {"账户余额与实际不符时，如何调整？", "web\\z21.htm"},
      {"如何建立国债的买卖记录？", "web\\z48.htm"},
      {"如何建立外币之间的直接汇率,到时候外汇交易以哪个汇率为准？", "web\\z49.htm"}};
  AddHelpTopics(topics);
}

void TInvestingCenterFm::LoadPanelSettings()
{
  TCenterFm::LoadPanelSettings();
  // Runs after the base has loaded the settings, so the description stays hidden whatever they
  // say.
  mpDesc->hide();
}

void TInvestingCenterFm::FillMoreMenu()
{
  TCenterFm::FillMoreMenu();
  // last() must not be called on an empty list, hence the test. The last help entry is pointed at
  // this center's own page.
  if (QAction *more = PopupHelp->actions().isEmpty() ? nullptr : PopupHelp->actions().last())
    more->setData(QStringLiteral("web\\k05.htm"));
}

void TInvestingCenterFm::RefreshCenterData()
{
  // Any account of the book that is not written off, hidden ones included.
  TDicList list;
  const bool any = list.OpenAccts({.Finished = true, .Hidden = true}) && !list.Query().Eof();
  ShowDataPanels(any, {EProfit, EPortfolio});
}

void TInvestingCenterFm::RefreshData()
{
  TCenterFm::RefreshData();
  // Without the balance cache there are no figures to read, so just the base part of the refresh
  // is done.
  if (!AcctObjBalance())
    return;
  Guarded([this] { RefreshAccountTree(); });
  Guarded([this] { RefreshProfitPanel(); });
  RefreshPortfolioPanel();
  // The refill makes new items, and new items start collapsed, so expanding has to come after it.
  TreeAcct->expandAll();
  ArrangePanels();
}

void TInvestingCenterFm::RefreshAccountTree()
{
  // isHidden() tells whether the panel itself was hidden, so the tree is still filled while the
  // window around it is not on screen yet.
  if (mpAccounts->isHidden())
    return;
  TreeAcct->setUpdatesEnabled(false);
  // Turns repainting back on however the method is left, also when a read below throws.
  const auto unlock = qScopeGuard([this] { TreeAcct->setUpdatesEnabled(true); });
  TreeAcct->clear();
  // Without settings all bits are set, so the mask alone decides and the four investment kinds are
  // listed. A UseAcctType of 0x300 would leave kinds 8 and 9.
  const int inUse = Settings() ? Settings()->UseAcctType : 0xFFFF;
  AddKindNodes(TreeAcct, inUse & InvestKindMask);
  // A figure is cleared first: a balance that cannot be read or summed leaves no
  // figure rather than an old or a wrong one.
  RzLabelAllSum->clear();
  const QList<TCenterAcct> accts = FinanceSummary::ReadAccounts(false);
  TCheckedSum total;
  for (int i = 0; i < TreeAcct->topLevelItemCount(); ++i) {
    QTreeWidgetItem *row = TreeAcct->topLevelItem(i);
    const int kind = row->data(4, Qt::DisplayRole).toInt();
    TCheckedSum sum;
    for (const TCenterAcct &a : accts) {
      // An account whose kind has no row is in neither sum, so the grand total covers exactly the
      // accounts listed in the tree.
      if (a.Kind != kind)
        continue;
      auto *child = new QTreeWidgetItem(row);
      child->setData(0, Qt::DisplayRole, a.ID);
      child->setText(1, QStringLiteral("  ") + a.Name);
      child->setText(2, a.CurrName);
      SetAmountCell(child, a.Bala);  // in the account's own currency
      child->setData(4, Qt::DisplayRole, a.Kind);
      // The sums use the converted amount while the row shows the account's own currency, so the
      // visible figures of a kind need not add up to its subtotal. An account of 100 that converts
      // to 700 shows 100 and adds 700.
      sum.Add(a.Converted);
      total.Add(a.Converted);
    }
    // A subtotal that did not fit leaves the amount cell of the kind row blank.
    if (sum.Valid)
      SetAmountCell(row, sum.Value);
    QFont bold = row->font(1);
    bold.setBold(true);
    for (int c = 1; c <= 3; ++c)
      row->setFont(c, bold);
  }
  RzLabelAll->setText(QStringLiteral("按%1合计：").arg(BookBaseCurrencyName()));
  if (total.Valid)
    SetSignedAmountLabel(RzLabelAllSum, total.Value);
}

QString TInvestingCenterFm::FigureText(int i) const
{
  const QTableWidgetItem *item = i >= 0 && i < FigureCount ? dxTreeListSY->item(FigureRow(i), FigureColumn(i)) : nullptr;
  return item ? item->text() : QString();
}

void TInvestingCenterFm::RefreshProfitPanel()
{
  if (MpSY->isHidden() || !AcctObjBalance())
    return;
  MpSY->SetTitle(QStringLiteral("本月投资损益(%1)").arg(BookBaseCurrencyName()));
  QStringList lines;
  TStatistic statistic;
  statistic.InvestMonthSummary(lines);
  if (lines.size() != FigureCount)
    return;  // the table and the totals keep what they show
  QList<Money> figures;
  for (const QString &line : lines) {
    Money value;
    // A line that is not a number counts as zero. The figures are rounded to four places before
    // ProfitTotals runs, so the totals are sums of the rounded figures.
    if (!Money::TryParse(line.trimmed(), value))
      value = Money();
    figures << value.Rounded(4);
  }
  const TProfitTotals totals = ProfitTotals(figures);
  for (int i = 0; i < FigureCount; ++i) {
    QTableWidgetItem *cell = dxTreeListSY->item(FigureRow(i), FigureColumn(i));
    cell->setText(FormatMoney(figures[i]));
    // The colour follows the text as displayed: a cell is red only if its formatted amount starts
    // with a minus sign.
    cell->setForeground(cell->text().startsWith(u'-') ? QBrush(Qt::red) : QBrush());
  }
  // A total no amount can hold is left empty rather than wrong.
  const std::pair<QLabel *, TCheckedSum> labels[] = {
      {LbActu, totals.Realized}, {LbPAL, totals.Unrealized}, {LbProfit, totals.Result}};
  for (const auto &[label, sum] : labels) {
    if (sum.Valid)
      SetSignedAmountLabel(label, sum.Value);
    else
      label->clear();
  }
}

void TInvestingCenterFm::RefreshPortfolioPanel()
{
  if (mpProperty->isHidden())
    return;
  mpProperty->SetTitle(QStringLiteral("投资组合图 - %1").arg(DateTimeToCnStr(Clock::Today())));
  TChartData data = FillInvestmentPie();
  // The first test guards first(), which must not be called on an empty list of series.
  m_pieHasValues = !data.Series.isEmpty() && !data.Series.first().Points.isEmpty();
  if (!m_pieHasValues)
    data.Title = QStringList{QString(), QStringLiteral("无数据")};
  ChartProperty->Show(data, TCenterChart::Pie);
  ChartProperty->setVisible(m_pieHasValues);
  LblNoData->setVisible(!m_pieHasValues);
  // The panel's height follows m_pieHasValues, and this method also runs alone when the menu shows
  // the panel, so it arranges the panels itself.
  ArrangePanels();
}

void TInvestingCenterFm::ArrangePanels()
{
  TCenterFm::ArrangePanels();
  MpSY->setMinimumWidth(MinProfitWidth + 2);
  mpProperty->setMinimumWidth(MpSY->minimumWidth());
  // Without a pie the panel shrinks to the header, the 32-pixel label and 12 more: a header of 24
  // would give 68 instead of 220.
  if (!mpProperty->isHidden())
    mpProperty->setFixedHeight(m_pieHasValues ? PortfolioHeight : mpProperty->HeaderHeight() + NoDataHeight + 12);
}
