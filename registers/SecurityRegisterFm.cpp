#include "SecurityRegisterFm.h"

#include "AcctServices.h"
#include "AmountPanel.h"
#include "BondCalc.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "InvestAccts.h"
#include "MainCtrl.h"
#include "MoneyAttrs.h"
#include "NewItems.h"
#include "OverviewPage.h"
#include "PieFrame.h"
#include "PlanningServices.h"
#include "RegisterColumns.h"
#include "ReportMenu.h"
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
// The accounts that may pay for a trade.
constexpr quint16 TradeCashKinds = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 12);

QString N2(Money m) { return m.Format(2, true); }
QString N2(double d) { return Money::FromDouble(d).Format(2, true); }
QString N4(double d) { return Money::FromDouble(d).Format(4, true); }

// The holdings table's columns: caption and whether the cell shows a number.
const QList<QPair<QString, bool>> &HoldColumns()
{
  static const QList<QPair<QString, bool>> columns{
      {QStringLiteral("证券代码名称"), false}, {QStringLiteral("持仓数量"), true}, {QStringLiteral("持仓成本"), true},
      {QStringLiteral("市值"), true},          {QStringLiteral("浮动盈亏"), true}, {QStringLiteral("交易盈亏"), true},
      {QStringLiteral("均价"), true},          {QStringLiteral("收盘价"), true},   {QStringLiteral("保本价"), true},
      {QStringLiteral("浮动收益率%"), true}};
  return columns;
}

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

constexpr char NoPrice[] = "无价格";
}  // namespace

const QList<QPair<QString, const char *>> &TSecurityRegisterFm::ReportItems()
{
  static const QList<QPair<QString, const char *>> items{
      {QStringLiteral("查看证券投资一览表"), WindowClass::RptBondInvest},
      {QStringLiteral("查看证券交易明细表"), WindowClass::RptBondInvestDetail},
      {QStringLiteral("查看证券持仓及盈亏表"), WindowClass::RptHoldSecuInvest},
      {QStringLiteral("查看市值大势分析图"), WindowClass::RptStockTrend}};
  return items;
}

TSecurityRegisterFm::TSecurityRegisterFm(QWidget *parent) : TDealFm(parent)
{
  setWindowTitle(QStringLiteral("股票交易明细"));
  const TRegPages all = TRegPage::Entries | TRegPage::Overview | TRegPage::Holdings;
  AddCommand(TRegCmd::Buy, all, [this] { NewTransactionOfType(13, SelectedHoldingOnPage()); }, 0);
  AddCommand(TRegCmd::Sell, all, [this] { NewTransactionOfType(14, SelectedHoldingOnPage()); }, 1);
  QToolButton *other = AddCommand(TRegCmd::OtherActs, all, {}, 2);
  AddCommand(TRegCmd::FeeSet, TRegPage::Entries | TRegPage::Holdings,
             [this] { AcctServices().ExecuteAccountFeeSetDlg && AcctServices().ExecuteAccountFeeSetDlg(AcctID()); }, 3);
  SetCommandPages(TRegCmd::Add, {});
  SetCommandPages(TRegCmd::Cancel, {});
  pmNewTrans = new QMenu(other);
  const QList<QPair<QString, int>> others{
      {QStringLiteral("划入证券"), 11}, {QStringLiteral("划出证券"), 12}, {QStringLiteral("送股"), 15},
      {QStringLiteral("配股"), 16},     {QStringLiteral("买新股"), 17},   {QStringLiteral("红利"), 18},
      {QStringLiteral("证券到期"), 19}, {QString(), -1},                  {QStringLiteral("其它费用或利息"), 52},
      {QString(), -1},                  {QStringLiteral("资金转账"), 4},  {QStringLiteral("资金余额调整"), 0}};
  for (const auto &[caption, type] : others) {
    if (type < 0)
      pmNewTrans->addSeparator();
    else
      pmNewTrans->addAction(caption, this, [this, type] { NewTransactionOfType(type, SelectedHoldingOnPage()); });
  }
  other->setMenu(pmNewTrans);
  other->setPopupMode(QToolButton::InstantPopup);

  // Footer of the transactions page: value of the holdings, cash, total.
  EditInc->hide();
  LbAcctType = new QLabel(pnlFooter);
  LbAcctType->setObjectName(QStringLiteral("LbAcctType"));
  pnlFooter->show();
  pnlFooter->layout()->addWidget(LbAcctType);

  Overview->SetAttrTables(MoneyAttrs::Attrs(), MoneyAttrs::State());
  Overview->pnlDetail->hide();
  Overview->AttrMenu->clear();
  Overview->AttrMenu->addAction(QStringLiteral("创建新账户"), this, [] {
    if (Controller())
      TNewItems(Controller()).NewAccountOfType(StockKind, 1, true);
  });
  Overview->AttrMenu->addSeparator();
  miAccountFeeSet = Overview->AttrMenu->addAction(QStringLiteral("账户费率设置"), this, [this] {
    if (AcctServices().ExecuteAccountFeeSetDlg)
      AcctServices().ExecuteAccountFeeSetDlg(AcctID());
  });
  miResetFeeSet = Overview->AttrMenu->addAction(QStringLiteral("使用系统费率"), this, [this] {
    if (AskYesNo(QStringLiteral("您是否真的要使用系统交易费率作为此账户的交易费率？")) && !FeeCalc().DeleteAcctFees(AcctID()))
      ShowMsg(QStringLiteral("没能恢复系统费率，账户的费率未改变。"), QString(), MB::OK | MB::ICONWARNING);
  });
  connect(Overview->AttrMenu, &QMenu::aboutToShow, this,
          [this] { miResetFeeSet->setEnabled(FeeCalc().HasAcctFees(AcctID())); });
  BuildDetailPanel();
  BuildHoldingsPage();
  TabBar->setTabVisible(2, true);
}

int TSecurityRegisterFm::SelectedHoldingOnPage() const
{
  return TabBar->currentIndex() == 2 ? SelectedHolding() : 0;
}

int TSecurityRegisterFm::SelectedHolding() const
{
  const QModelIndex index = BrowseGrid->currentIndex();
  return index.isValid() ? HoldModel->item(index.row(), 0)->data().toInt() : 0;
}

int TSecurityRegisterFm::Market() const
{
  const auto *acct = dynamic_cast<const TSecurityAcct *>(Account());
  return acct ? acct->SecuAcctType : 0;
}

void TSecurityRegisterFm::ShowFeeCommands()
{
  // Only the Shanghai and Shenzhen markets have fee schedules.
  const bool fees = Market() >= 1 && Market() <= 3 && AcctServices().ExecuteAccountFeeSetDlg;
  SetCommandPages(TRegCmd::FeeSet, fees ? (TRegPage::Entries | TRegPage::Holdings) : TRegPages());
  miAccountFeeSet->setVisible(fees);
}

// ---- transactions page -----------------------------------------------------------------------

QVector<TRegCol> TSecurityRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate,  C::CategoryName, C::TransObjectID, C::Price, C::Quantity, C::Commission, C::TotalFee,
          C::AMT,        C::CAcct,        C::Description,   C::PersonID, C::Bala,  C::ID,         C::TransType,
          C::XX,         C::FIID};
}

void TSecurityRegisterFm::SetupColumns()
{
  QVector<TGridColumn> columns;
  for (const TRegCol id : GridColumns()) {
    TGridColumn column = RegColumns::Column(id);
    column.Caption = ColumnCaption(id);
    column.ReadOnly = true;
    switch (id) {
    case TRegCol::CategoryName:
      column.Caption = QStringLiteral("活 动");
      column.Visible = true;
      column.Tag = 100;
      column.Width = 150;
      break;
    case TRegCol::TransObjectID:
      column.DisplayText = [](const QVariant &key) {
        TDicTableList *dics = DicTableList();
        return dics && key.toInt() > 0 ? dics->TransObjectTable().Securities().NameOf(key.toInt(), true) : QString();
      };
      break;
    case TRegCol::CAcct:
      column.DisplayText = [](const QVariant &key) {
        TDicTableList *dics = DicTableList();
        return dics && key.toInt() > 0 ? dics->AcctTable().NameOf(key.toInt()) : QString();
      };
      break;
    case TRegCol::Price:
      column.RightAlign = true;
      column.DisplayText = [](const QVariant &v) {
        return v.isNull() ? QString() : QLocale::c().toString(v.toDouble(), 'f', 3);
      };
      break;
    case TRegCol::Quantity:
      column.DisplayText = [](const QVariant &v) {
        return v.isNull() ? QString() : Money::FromRaw(v.toLongLong()).Format(0, true);
      };
      break;
    case TRegCol::Description: column.Visible = false; break;
    default: break;
    }
    columns.append(column);
  }
  GridDBQuery->SetColumns(columns);
}

QString TSecurityRegisterFm::TotalCaption(TRegTotal total) const
{
  switch (total) {
  case TRegTotal::In: return QString();
  case TRegTotal::Out: return QStringLiteral("持仓市值");
  case TRegTotal::Difference: return QStringLiteral("账户资金");
  case TRegTotal::Balance: return QStringLiteral("总计");
  }
  return QString();
}

void TSecurityRegisterFm::OpenGridQuery()
{
  ShowFeeCommands();
  const QVariantList params{AcctID(), DateFilter().Begin, DateFilter().End};
  const int currency = Account() ? Account()->CurrType : 0;
  if (LoadRunningBalance(TRegisterList::Invest, currency))
    GridDBQuery->OpenSteps(CurrentConnection(), TTranslList::SQL_InvestList, params, RunningBalance());
  else
    OpenList(TTranslList::SQL_InvestList, params);
}

void TSecurityRegisterFm::UpdateFooterTotals()
{
  TDealFm::UpdateFooterTotals();
  if (!Account())
    return;
  LbAcctType->setText(QStringLiteral("账户类型：(") + CurrencyName(Account()->CurrType) + QStringLiteral(")股票"));
  if (!LoadHoldings())
    return;
  EditEXp->setText(N2(m_holdings.ValueTotal));
  editsum->setText(N2(m_holdings.Cash));
  editBaba->setText(N2(m_holdings.ValueTotal + m_holdings.Cash));
  EditEXp->setToolTip(m_holdings.UnpricedNote());
}

int TSecurityRegisterFm::FillSameKindAccounts(QList<QPair<QString, int>> &list)
{
  TKeyStrings accounts;
  LoadAcctStrings(1 << StockKind, accounts, 3, {}, AcctID());
  for (const TKeyItem &item : accounts)
    list.append({item.Text, item.Key});
  return int(list.size());
}

bool TSecurityRegisterFm::LoadHoldings()
{
  if (!Account())
    return false;
  return m_holdings.Load(AcctID(), Account()->CurrType, FeeCalc());
}

// ---- overview page ---------------------------------------------------------------------------

void TSecurityRegisterFm::BuildDetailPanel()
{
  mpAccountDetail = new TAmountPanel;
  mpAccountDetail->setObjectName(QStringLiteral("mpAccountDetail"));
  mpAccountDetail->SetTitle(QStringLiteral("持仓证券组合"));
  auto *box = new QVBoxLayout(mpAccountDetail);
  box->setContentsMargins(1, mpAccountDetail->HeaderHeight(), 1, 1);
  dxTreeList = new QTreeWidget(mpAccountDetail);
  dxTreeList->setObjectName(QStringLiteral("dxTreeList"));
  dxTreeList->setRootIsDecorated(false);
  dxTreeList->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("市值/余额"), QStringLiteral("市值占比(%)"),
                               QStringLiteral("持仓数量"), QStringLiteral("总成本"), QStringLiteral("浮动盈亏"),
                               QStringLiteral("收盘价"), QStringLiteral("保本价")});
  dxTreeList->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  dxTreeList->setColumnWidth(0, 160);
  Pie = new TPieFrame(mpAccountDetail);
  Pie->setMinimumHeight(180);
  lblDetailNote = new QLabel(mpAccountDetail);
  lblDetailNote->setObjectName(QStringLiteral("lblDetailNote"));
  box->addWidget(dxTreeList, 1);
  box->addWidget(lblDetailNote);
  box->addWidget(Pie);
  pmAccountDetail = MakeReportMenu(mpAccountDetail, ReportItems());
  mpAccountDetail->SetHeadPopupMenu(pmAccountDetail);
  Overview->AddPanel(mpAccountDetail, 460);
}

void TSecurityRegisterFm::LoadAttributesPage()
{
  TDealFm::LoadAttributesPage();
  if (!Account())
    return;
  Overview->FillAttrs(*Account());
  if (LoadHoldings())
    FillDetailTree();
}

void TSecurityRegisterFm::FillDetailTree()
{
  const TSecuHoldings &h = m_holdings;
  mpAccountDetail->SetTitle(QStringLiteral("持仓证券组合(") + CurrencyName(h.Currency) + u')');
  dxTreeList->clear();
  const auto addRow = [this](const QStringList &texts) {
    auto *item = new QTreeWidgetItem(dxTreeList, texts);
    for (int c = 1; c < texts.size(); ++c) {
      item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
      if (texts[c].startsWith(u'-') && (c == 1 || c == 5))
        item->setForeground(c, Qt::red);
    }
    return item;
  };
  addRow({QStringLiteral("账户资金"), N2(h.Cash)});
  Pie->ClearPie();
  for (const TSecuHolding &r : h.Rows) {
    addRow({r.ObjName, r.HasPrice ? N2(r.TheValue) : QString::fromUtf8(NoPrice),
            r.HasPrice && h.ValueTotal > Money() ? QString::number(r.Share, 'f', 2) : QString(), r.Amount.Format(0, true),
            N2(r.Cost), r.HasPrice ? N2(r.PAL) : QString(), r.HasPrice ? N4(r.MarketPrice) : QString(), N4(r.LowPrice)});
    if (r.HasPrice)
      Pie->AddPieItem(r.ObjName, false, r.TheValue.ToDouble());
  }
  addRow({QStringLiteral("证券合计"), N2(h.ValueTotal), QStringLiteral("100.00"), QString(), N2(h.CostTotal),
          N2(h.GainTotal)});
  addRow({QStringLiteral("账户总计"), N2(h.ValueTotal + h.Cash)});
  lblDetailNote->setText(h.UnpricedNote());
  lblDetailNote->setVisible(h.Unpriced > 0);
  Pie->PieTitle.clear();
  Pie->DrawPieItems();
  Pie->setVisible(Pie->ItemCount() > 0);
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
    const int security = SelectedHolding();
    for (const TSecuHolding &r : m_holdings.Rows)
      if (r.ObjID == security)
        PlanningServices::ShowSecuPriceCalc(AcctID(), security, qint64(r.Amount.ToDouble()), r.Cost.ToDouble());
  });
  BrowseGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(BrowseGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    const bool onRow = BrowseGrid->indexAt(pos).isValid();
    miSell->setVisible(onRow);
    miCalcPrice->setVisible(onRow);
    // The calculator belongs to the planning tools; until they are installed it is off.
    miCalcPrice->setEnabled(bool(PlanningServices::Installed().ShowSecuPriceCalcFor));
    if (onRow)
      pmHoldSecurity->exec(BrowseGrid->viewport()->mapToGlobal(pos));
  });
  connect(BrowseGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
    if (index.isValid())
      NewTransactionOfType(14, SelectedHolding());
  });
}

void TSecurityRegisterFm::LoadThirdPage()
{
  ShowFeeCommands();
  if (!Account())
    return;
  if (!LoadHoldings()) {
    ShowMsg(QStringLiteral("没能读取持仓，请稍后再试。"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  FillHoldingsTable();
}

void TSecurityRegisterFm::FillHoldingsTable()
{
  const int kept = SelectedHolding();
  HoldModel->removeRows(0, HoldModel->rowCount());
  QList<TSecuHolding> rows = m_holdings.Rows;
  std::sort(rows.begin(), rows.end(), [](const TSecuHolding &a, const TSecuHolding &b) { return a.ObjName < b.ObjName; });
  for (const TSecuHolding &r : rows) {
    QStandardItem *name = Cell(r.ObjName, false);
    name->setData(r.ObjID);
    const QString none = QString::fromUtf8(NoPrice);
    HoldModel->appendRow({name, Cell(r.Amount.Format(0, true), true), Cell(N2(r.Cost), true),
                          Cell(r.HasPrice ? N2(r.TheValue) : none, true),
                          Cell(r.HasPrice ? N2(r.PAL) : QString(), true, r.PAL < Money()),
                          Cell(r.HasPrice ? N2(r.PALWithFee) : QString(), true, r.PALWithFee < Money()),
                          Cell(N4(r.Price), true), Cell(r.HasPrice ? N4(r.MarketPrice) : none, true),
                          Cell(N4(r.LowPrice), true),
                          Cell(r.HasPrice ? N2(r.ProfitRate) : QString(), true, r.ProfitRate < 0)});
    if (r.ObjID == kept)
      BrowseGrid->setCurrentIndex(HoldModel->index(HoldModel->rowCount() - 1, 0));
  }
  const auto *acct = Account();
  TDicTableList *dics = DicTableList();
  const QString cashName = acct && acct->CAcct > 0 && dics ? dics->AcctTable().NameOf(acct->CAcct) : QString();
  lblInfo->setText(QStringLiteral("资金账户：(%1)%2").arg(CurrencyName(m_holdings.Currency), cashName));
  const Money realized = [this] {
    auto *stock = dynamic_cast<TSecurityAcct *>(Account());
    return stock ? stock->RealizedIncome() : Money();
  }();
  const QList<Money> figures{m_holdings.ValueTotal, m_holdings.Cash, m_holdings.ValueTotal + m_holdings.Cash,
                             m_holdings.GainTotal, realized, m_holdings.GainTotal + realized};
  for (int i = 0; i < Figures.size(); ++i)
    Figures[i]->setText(N2(figures[i]));
  lblHoldNote->setText(m_holdings.UnpricedNote());
  lblHoldNote->setVisible(m_holdings.Unpriced > 0);
}
