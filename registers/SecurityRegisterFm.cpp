/*
 * Runs the register of a stock account on three pages: entries, overview and holdings. The
 * constructor sets up commands, menus and the types the grid takes; the overridden methods then
 * supply columns, row checks, security lists and calculated amounts. Overview and holdings page
 * both draw from m_holdings, so LoadHoldings must succeed before FillDetailTree or
 * FillHoldingsTable runs. Buttons, type menu, context menu and double click all start a trade
 * through NewTransactionOfType, with the security selected on the holdings page when there is one.
 */
#include "SecurityRegisterFm.h"

#include "AcctServices.h"
#include "AmountPanel.h"
#include "BondCalc.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "InvestAccts.h"
#include "MainCtrl.h"
#include "NewItems.h"
#include "OverviewPage.h"
#include "PieFrame.h"
#include "PlanningServices.h"
#include "RegisterColumns.h"
#include "StockTrans.h"
#include "TranslList.h"
#include "WindowClasses.h"
#include "sdUtils.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace {
constexpr int StockKind = 8;

QString N2(Money m) { return InvestN2(m); }
// Goes through Money so that a rate held as a double is formatted by the same InvestN2 as an
// amount.
QString N2(double d) { return InvestN2(Money::FromDouble(d)); }
QString N4(double d) { return InvestN4(d); }

// The holdings table's columns: caption and whether the cell shows a number.
const QList<QPair<QString, bool>> &HoldColumns()
{
  // The order must match the cells FillHoldingsTable appends; a column moved in one place alone
  // would put values under the wrong caption.
  static const QList<QPair<QString, bool>> columns{
      {QStringLiteral("证券代码名称"), false}, {QStringLiteral("持仓数量"), true}, {QStringLiteral("持仓成本"), true},
      {QStringLiteral("市值"), true},          {QStringLiteral("浮动盈亏"), true}, {QStringLiteral("交易盈亏"), true},
      {QStringLiteral("均价"), true},          {QStringLiteral("收盘价"), true},   {QStringLiteral("保本价"), true},
      {QStringLiteral("浮动收益率%"), true}};
  return columns;
}

// Makes one read-only cell. The text is not parsed, so the caller says whether the value behind it
// is negative and should be red.
QStandardItem *Cell(const QString &text, bool number, bool negative = false)
{
  auto *item = new QStandardItem(text);
  item->setEditable(false);
  if (number)
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (negative)
    item->setForeground(Qt::red);
  return item;
}

// Both texts are UTF-8 bytes and have to be turned into strings with QString::fromUtf8; read as
// Latin-1 they would come out garbled.
constexpr char NoPrice[] = "无价格";
constexpr char SecuRowRefused[] = "请输入正确的证券交易记录！";
}  // namespace

const QList<QPair<QString, const char *>> &TSecurityRegisterFm::ReportItems()
{
  // Built once, on the first call. Each pair holds a caption and a window class, the form
  // MakeReportMenu takes.
  static const QList<QPair<QString, const char *>> items{
      {QStringLiteral("查看证券投资一览表"), WindowClass::RptBondInvest},
      {QStringLiteral("查看证券交易明细表"), WindowClass::RptBondInvestDetail},
      {QStringLiteral("查看证券持仓及盈亏表"), WindowClass::RptHoldSecuInvest},
      {QStringLiteral("查看市值大势分析图"), WindowClass::RptStockTrend}};
  return items;
}

TSecurityRegisterFm::TSecurityRegisterFm(QWidget *parent) : TInvestRegisterFm(StockKind, parent)
{
  setWindowTitle(QStringLiteral("股票交易明细"));
  const TRegPages all = TRegPage::Entries | TRegPage::Overview | TRegPage::Holdings;
  // The selection is read when the command runs, not when it is added. On the holdings page the
  // trade starts with the selected security, on the other pages with 0.
  AddCommand(TRegCmd::Buy, all, [this] { NewTransactionOfType(13, SelectedHoldingOnPage()); }, 0);
  AddCommand(TRegCmd::Sell, all, [this] { NewTransactionOfType(14, SelectedHoldingOnPage()); }, 1);
  // The button has no action of its own; the type menu is attached to it below.
  QToolButton *other = AddCommand(TRegCmd::OtherActs, all, {}, 2);
  AddCommand(TRegCmd::FeeSet, TRegPage::Entries | TRegPage::Holdings,
             [this] { AcctServices().ExecuteAccountFeeSetDlg && AcctServices().ExecuteAccountFeeSetDlg(AcctID()); }, 3);
  // The number beside a caption is the transaction type the menu hands to NewTransactionOfType.
  const QList<QPair<QString, int>> others{
      {QStringLiteral("划入证券"), 11}, {QStringLiteral("划出证券"), 12}, {QStringLiteral("送股"), 15},
      {QStringLiteral("配股"), 16},     {QStringLiteral("买新股"), 17},   {QStringLiteral("红利"), 18},
      {QStringLiteral("证券到期"), 19}, {QString(), -1},                  {QStringLiteral("其它费用或利息"), 52},
      {QString(), -1},                  {QStringLiteral("资金转账"), 4},  {QStringLiteral("资金余额调整"), 0}};
  pmNewTrans = AddTypeMenu(other, others, [this](int type) { NewTransactionOfType(type, SelectedHoldingOnPage()); });

  Overview->AttrMenu->addSeparator();
  miAccountFeeSet = Overview->AttrMenu->addAction(QStringLiteral("账户费率设置"), this, [this] {
    if (AcctServices().ExecuteAccountFeeSetDlg)
      AcctServices().ExecuteAccountFeeSetDlg(AcctID());
  });
  miResetFeeSet = Overview->AttrMenu->addAction(QStringLiteral("使用系统费率"), this, [this] {
    // The order of the two tests matters: the fees are deleted only after a yes, and the message
    // appears only when that deletion fails. Answering no ends silently.
    if (AskYesNo(QStringLiteral("您是否真的要使用系统交易费率作为此账户的交易费率？")) && !FeeCalc().DeleteAcctFees(AcctID()))
      ShowMsg(QStringLiteral("没能恢复系统费率，账户的费率未改变。"), QString(), MB::OK | MB::ICONWARNING);
  });
  // Asked again at each opening, because the account's own fees can be set or deleted while the
  // register stays open.
  connect(Overview->AttrMenu, &QMenu::aboutToShow, this,
          [this] { miResetFeeSet->setEnabled(FeeCalc().HasAcctFees(AcctID())); });
  BuildDetailPanel(QStringLiteral("持仓证券组合"),
                   {QStringLiteral("名称"), QStringLiteral("市值/余额"), QStringLiteral("市值占比(%)"),
                    QStringLiteral("持仓数量"), QStringLiteral("总成本"), QStringLiteral("浮动盈亏"),
                    QStringLiteral("收盘价"), QStringLiteral("保本价")},
                   ReportItems());
  BuildHoldingsPage();
  TabBar->setTabVisible(2, true);
  // These are the trades that may be typed into the grid. Securities moved in or out, other fees
  // and cash movements are in the menu above but not in this list.
  SetGridKind({{{TTT_StockBuy, QStringLiteral("买入证券")},
                {TTT_StockSell, QStringLiteral("卖出证券")},
                {TTT_StockInterest, QStringLiteral("红利")},
                {TTT_StockDivid, QStringLiteral("送股")},
                {TTT_StockQuota, QStringLiteral("配股")},
                {TTT_StockBuyNew, QStringLiteral("买新股")},
                {TTT_StockBondMature, QStringLiteral("证券到期")}},
               QStringLiteral("请选择证券代码！"),
               3,
               0});
}

int TSecurityRegisterFm::SelectedHoldingOnPage() const
{
  // Index 2 is the holdings page. Its table keeps its selection while another page is in front, so
  // without this test a hidden selection would slip into a new trade.
  return TabBar->currentIndex() == 2 ? SelectedHolding() : 0;
}

int TSecurityRegisterFm::SelectedHolding() const
{
  const QModelIndex index = BrowseGrid->currentIndex();
  // The security's ID is stored on the item in column 0, so that item is read whichever column is
  // current.
  return index.isValid() ? HoldModel->item(index.row(), 0)->data().toInt() : 0;
}

int TSecurityRegisterFm::Market() const
{
  const auto *acct = dynamic_cast<const TSecurityAcct *>(Account());
  // The cast gives null both for no account and for an account of another class, and 0 then falls
  // outside the markets that have fee commands.
  return acct ? acct->SecuAcctType : 0;
}

void TSecurityRegisterFm::ShowFeeCommands()
{
  // Only the Shanghai and Shenzhen markets have fee schedules.
  const bool fees = Market() >= 1 && Market() <= 3 && AcctServices().ExecuteAccountFeeSetDlg;
  // Button and menu item follow the same test. With market 0, or with no fee dialog hooked in, the
  // button gets an empty set of pages and the menu item is hidden.
  SetCommandPages(TRegCmd::FeeSet, fees ? (TRegPage::Entries | TRegPage::Holdings) : TRegPages());
  miAccountFeeSet->setVisible(fees);
}

// ---- transactions page -----------------------------------------------------------------------

QVector<TRegCol> TSecurityRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate, C::CategoryID, C::TransObjectID, C::Price,    C::Quantity, C::Commission,
          C::TotalFee,  C::AMT,        C::CAcct,         C::Description, C::PersonID, C::Bala,
          C::ID,        C::TransType,  C::XX,            C::FIID,        C::CategoryName};
}

TRegColumnTable TSecurityRegisterFm::ColumnTable() const
{
  return InvestColumnTable(TObjDicKind::Security, 3, 0);
}

void TSecurityRegisterFm::OpenGridQuery()
{
  // The account's market decides about the fee commands, so they are brought up to date before the
  // rows are opened; LoadThirdPage does the same for the holdings page.
  ShowFeeCommands();
  TInvestRegisterFm::OpenGridQuery();
}

// ---- grid entry ------------------------------------------------------------------------------

QString TSecurityRegisterFm::RefusalOfRow(const TInvestRow &r) const
{
  // An empty string accepts the row, any other text is the reason for refusing it. Types without a
  // case below are accepted here.
  const Money zero;
  // Both must be above zero: a price of 10 with a quantity of 0 is not priced.
  const bool priced = r.Price > 0 && r.Quantity > zero;
  switch (r.Type) {
  case TTT_StockDivid:
    return r.Quantity > zero ? QString() : QStringLiteral("送股数量不能为零或负数！");
  case TTT_StockBuyNew:
    // For new shares price and quantity decide; the amount is not tested.
    return priced ? QString() : QString::fromUtf8(SecuRowRefused);
  case TTT_StockInterest:
    return r.Amount > zero ? QString() : QStringLiteral("金额不能为零或负数！");
  case TTT_StockBuy:
  case TTT_StockSell:
    // A commission or fee below 0 is no trade either.
    return priced && r.Amount > zero && r.Commission >= zero && r.Fee >= zero ? QString()
                                                                              : QString::fromUtf8(SecuRowRefused);
  case TTT_StockQuota:
  case TTT_StockBondMature:
    return priced && r.Amount > zero ? QString() : QString::fromUtf8(SecuRowRefused);
  default:
    return QString();
  }
}

// Zeroes the values that have no meaning for the row's type, so that nothing left over from
// another type stays in it. A row with commission 5 and quantity 100 that is now a dividend loses
// both and its price, but keeps its amount. Buys and sales keep everything.
void TSecurityRegisterFm::ClearUnused(TInvestRow &r) const
{
  switch (r.Type) {
  case TTT_StockDivid:
    // Bonus shares come without money.
    r.Commission = r.Fee = r.Amount = Money();
    r.Price = 0;
    r.CashAcct = 0;
    break;
  case TTT_StockQuota:
  case TTT_StockBuyNew:
  case TTT_StockBondMature: r.Commission = r.Fee = Money(); break;
  case TTT_StockInterest:
    r.Commission = r.Fee = r.Quantity = Money();
    r.Price = 0;
    break;
  default: break;
  }
}

void TSecurityRegisterFm::LoadObjectList(int type, int current, TKeyListModel &list) const
{
  // Sales, rights issues and maturities offer what the account holds.
  const int market = Market();
  // The account's currency is passed on only for the smOther market; for the others the loaders
  // get 0.
  const int currency = market == smOther && Account() ? Account()->CurrType : 0;
  if (type == TTT_StockSell || type == TTT_StockQuota || type == TTT_StockBondMature)
    LoadAcctHeldSecuDropDown(market, current, AcctID(), list, currency);
  else
    LoadSecuDropDownByKind(market, list, currency);
}

// Works out the money of a trade from its security, quantity and price, whichever column changed.
// Until all three are filled in, the row stays as typed. Dividends and bonus shares fall to the
// default case and get no proposal.
void TSecurityRegisterFm::RecalcRow(int row, TRegCol)
{
  TInvestRow r = RowValuesAt(row);
  if (r.Object <= 0 || r.Quantity <= Money() || r.Price <= 0)
    return;
  switch (r.Type) {
  case TTT_StockBuy:
  case TTT_StockSell:
  case TTT_StockQuota:
  case TTT_StockBuyNew:
  case TTT_StockBondMature: {
    Money money, fee, commission;
    double rate = 0;
    TStockTrans::CalcTradeMoney(r.Type, r.Quantity, r.Price, r.Object, FeeCalc(), AcctID(), money, rate, fee,
                                commission);
    // A result below zero is not proposed, and the cells keep what they hold.
    if (money < Money())
      return;
    ProposeAmount(row, TRegCol::AMT, money.Rounded(2));
    // Fee and commission are proposed for buys and sales alone, in step with ClearUnused, which
    // zeroes them for the other types handled here.
    if (r.Type == TTT_StockBuy || r.Type == TTT_StockSell) {
      ProposeAmount(row, TRegCol::TotalFee, fee);
      ProposeAmount(row, TRegCol::Commission, commission);
    }
    break;
  }
  default: break;
  }
}

// ---- overview page ---------------------------------------------------------------------------

void TSecurityRegisterFm::LoadAttributesPage()
{
  TDealFm::LoadAttributesPage();
  if (!Account())
    return;
  Overview->FillAttrs(*Account());
  // When the holdings cannot be read, the tree and the pie are left as they were.
  if (LoadHoldings()) {
    FillDetailTree();
  }
}

void TSecurityRegisterFm::FillDetailTree()
{
  const TSecuHoldings &h = m_holdings;
  mpAccountDetail->SetTitle(QStringLiteral("持仓证券组合(") + CurrencyName(h.Currency) + u')');
  dxTreeList->clear();
  // The indexes 1 and 5 are the value and floating gain columns, counted from 0 in the captions
  // given to BuildDetailPanel; they have to move with those captions.
  const auto addRow = [this](const QStringList &texts) { return AddDetailRow(texts, {1, 5}); };
  addRow({QStringLiteral("账户资金"), N2(h.Cash)});
  // The pie is rebuilt alongside the rows: emptied here, given one slice for each priced holding,
  // and completed by FinishPie after the loop. Cash gets a row but no slice.
  Pie->ClearPie();
  for (const TSecuHolding &r : h.Rows) {
    // A holding without a price still shows quantity, cost and break-even price, while its share,
    // gain and closing price stay blank. The share is also blank when the total value is not above
    // zero.
    addRow({r.ObjName, r.HasPrice ? N2(r.TheValue) : QString::fromUtf8(NoPrice),
            r.HasPrice && h.ValueTotal > Money() ? QString::number(r.Share, 'f', 2) : QString(), r.Amount.Format(0, true),
            N2(r.Cost), r.HasPrice ? N2(r.PAL) : QString(), r.HasPrice ? N4(r.MarketPrice) : QString(), N4(r.LowPrice)});
    if (r.HasPrice)
      Pie->AddPieItem(r.ObjName, false, r.TheValue.ToDouble());
  }
  addRow({QStringLiteral("证券合计"), N2(h.ValueTotal), QStringLiteral("100.00"), QString(), N2(h.CostTotal),
          N2(h.GainTotal)});
  // Securities of 8000 and cash of 2000 give an account total of 10000.
  addRow({QStringLiteral("账户总计"), N2(h.ValueTotal + h.Cash)});
  lblDetailNote->setText(h.UnpricedNote());
  lblDetailNote->setVisible(h.Unpriced > 0);
  FinishPie();
}

// ---- holdings page ---------------------------------------------------------------------------

void TSecurityRegisterFm::BuildHoldingsPage()
{
  auto *page = new QVBoxLayout(TabSheet3);
  page->setContentsMargins(0, 0, 0, 0);
  BrowseGrid = new QTableView(TabSheet3);
  BrowseGrid->setObjectName(QStringLiteral("BrowseGrid"));
  HoldModel = new QStandardItemModel(this);
  QStringList captions;
  for (const auto &c : HoldColumns())
    captions << c.first;
  HoldModel->setHorizontalHeaderLabels(captions);
  BrowseGrid->setModel(HoldModel);
  BrowseGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  BrowseGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  BrowseGrid->verticalHeader()->hide();
  BrowseGrid->setColumnWidth(0, 160);
  page->addWidget(BrowseGrid, 1);
  lblHoldNote = new QLabel(TabSheet3);
  lblHoldNote->setObjectName(QStringLiteral("lblHoldNote"));
  page->addWidget(lblHoldNote);
  auto *footer = new QWidget(TabSheet3);
  footer->setObjectName(QStringLiteral("pnlHoldFooter"));
  auto *row = new QHBoxLayout(footer);
  lblInfo = new QLabel(footer);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  row->addWidget(lblInfo);
  row->addStretch(1);
  // FillHoldingsTable fills these labels by position, so this order must match its list of
  // figures.
  for (const char *caption : {"市值", "资金", "总计", "总浮盈", "总实际盈亏", "总盈亏"}) {
    row->addWidget(new QLabel(QString::fromUtf8(caption), footer));
    auto *figure = new QLabel(QStringLiteral("0.00"), footer);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figure->setMinimumWidth(90);
    row->addWidget(figure);
    Figures << figure;
  }
  page->addWidget(footer);

  pmHoldSecurity = new QMenu(BrowseGrid);
  miSell = pmHoldSecurity->addAction(QStringLiteral("卖出证券"), this, [this] {
    if (SelectedHolding() > 0)
      NewTransactionOfType(14, SelectedHolding());
  });
  miCalcPrice = pmHoldSecurity->addAction(QStringLiteral("计算收益与价格"), this, [this] {
    // The table is sorted by name and m_holdings.Rows is not, so a table row number cannot be used
    // as an index there. The holding is found by its ID, and its quantity is cut to whole units
    // for the calculator.
    const int security = SelectedHolding();
    for (const TSecuHolding &r : m_holdings.Rows)
      if (r.ObjID == security)
        PlanningServices::ShowSecuPriceCalc(AcctID(), security, qint64(r.Amount.ToDouble()), r.Cost.ToDouble());
  });
  // Without this policy the table would not send the signal the next connection relies on.
  BrowseGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(BrowseGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    const bool onRow = BrowseGrid->indexAt(pos).isValid();
    miSell->setVisible(onRow);
    miCalcPrice->setVisible(onRow);
    // The calculator belongs to the planning tools; until they are installed it is off.
    miCalcPrice->setEnabled(bool(PlanningServices::Installed().ShowSecuPriceCalcFor));
    // For a scrolling view Qt gives the position in viewport coordinates, so it is mapped from the
    // viewport; mapped from the table itself, the menu would be off by the header's height.
    if (onRow)
      pmHoldSecurity->exec(BrowseGrid->viewport()->mapToGlobal(pos));
  });
  // A double click starts a sale of the security in that row, which the click has already made
  // current.
  connect(BrowseGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
    if (index.isValid())
      NewTransactionOfType(14, SelectedHolding());
  });
}

void TSecurityRegisterFm::LoadThirdPage()
{
  // Comes before the account test so that the fee commands also go away when there is no account.
  ShowFeeCommands();
  if (!Account())
    return;
  // After a failed read the user is told and the table keeps its earlier rows.
  if (!LoadHoldings()) {
    ShowMsg(QStringLiteral("没能读取持仓，请稍后再试。"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  FillHoldingsTable();
}

void TSecurityRegisterFm::FillHoldingsTable()
{
  // Has to be read before the rows are removed, since removing them also drops the current index.
  const int kept = SelectedHolding();
  HoldModel->removeRows(0, HoldModel->rowCount());
  // Sorting works on a copy, so the order of m_holdings.Rows, which the overview follows, does not
  // change.
  QList<TSecuHolding> rows = m_holdings.Rows;
  // Names are compared by character code, not by the rules of a language.
  std::sort(rows.begin(), rows.end(), [](const TSecuHolding &a, const TSecuHolding &b) { return a.ObjName < b.ObjName; });
  for (const TSecuHolding &r : rows) {
    QStandardItem *name = Cell(r.ObjName, false);
    // SelectedHolding reads this ID back from the same default data role.
    name->setData(r.ObjID);
    const QString none = QString::fromUtf8(NoPrice);
    // Cells follow the order of HoldColumns. Without a price, value and closing price show the
    // no-price text and the gains and yield are blank; the other columns do not depend on it.
    HoldModel->appendRow({name, Cell(r.Amount.Format(0, true), true), Cell(N2(r.Cost), true),
                          Cell(r.HasPrice ? N2(r.TheValue) : none, true),
                          Cell(r.HasPrice ? N2(r.PAL) : QString(), true, r.PAL < Money()),
                          Cell(r.HasPrice ? N2(r.PALWithFee) : QString(), true, r.PALWithFee < Money()),
                          Cell(N4(r.Price), true), Cell(r.HasPrice ? N4(r.MarketPrice) : none, true),
                          Cell(N4(r.LowPrice), true),
                          Cell(r.HasPrice ? N2(r.ProfitRate) : QString(), true, r.ProfitRate < 0)});
    // The row has just been appended, so it is the last one. If the security selected before is no
    // longer held, nothing is selected again.
    if (r.ObjID == kept)
      BrowseGrid->setCurrentIndex(HoldModel->index(HoldModel->rowCount() - 1, 0));
  }
  const auto *acct = Account();
  TDicTableList *dics = DicTableList();
  // The name needs an account, a cash account ID above 0 and the table list; if one is lacking,
  // only the currency is shown.
  const QString cashName = acct && acct->CAcct > 0 && dics ? dics->AcctTable().NameOf(acct->CAcct) : QString();
  lblInfo->setText(QStringLiteral("资金账户：(%1)%2").arg(CurrencyName(m_holdings.Currency), cashName));
  // Income already realized is known only to a security account; for anything else it counts as
  // zero.
  const Money realized = [this] {
    auto *stock = dynamic_cast<TSecurityAcct *>(Account());
    return stock ? stock->RealizedIncome() : Money();
  }();
  // In the order of the captions in BuildHoldingsPage. The last figure adds floating and realized
  // gains: 300 and -100 give 200.
  const QList<Money> figures{m_holdings.ValueTotal, m_holdings.Cash, m_holdings.ValueTotal + m_holdings.Cash,
                             m_holdings.GainTotal, realized, m_holdings.GainTotal + realized};
  for (int i = 0; i < Figures.size(); ++i)
    Figures[i]->setText(N2(figures[i]));
  lblHoldNote->setText(m_holdings.UnpricedNote());
  lblHoldNote->setVisible(m_holdings.Unpriced > 0);
  // On this page "查找" searches the holdings.
  CommandButton(TRegCmd::Find)->setEnabled(HoldModel->rowCount() > 0);
}
