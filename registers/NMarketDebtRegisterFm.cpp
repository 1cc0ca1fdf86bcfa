#include "NMarketDebtRegisterFm.h"

#include "AmountPanel.h"
#include "Clock.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "MainCtrl.h"
#include "MoneyAttrs.h"
#include "NewItems.h"
#include "OverviewPage.h"
#include "PieFrame.h"
#include "RegisterColumns.h"
#include "ReportMenu.h"
#include "TranslList.h"
#include "WindowClasses.h"
#include "sdUtils.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

namespace {
constexpr int BondKind = 9;

QString Figure(Money m) { return m.Format(2, true); }
QString Percent(double d) { return QString::number(d, 'f', 2); }
}  // namespace

const QList<QPair<QString, const char *>> &TNMarketDebtRegisterFm::ReportItems()
{
  static const QList<QPair<QString, const char *>> items{
      {QStringLiteral("查看国债一览表"), WindowClass::RptNMarketBond},
      {QStringLiteral("查看国债交易明细表"), WindowClass::RptNMarketBondDetail}};
  return items;
}

TNMarketDebtRegisterFm::TNMarketDebtRegisterFm(QWidget *parent) : TDealFm(parent)
{
  setWindowTitle(QStringLiteral("国债交易明细"));
  const TRegPages pages = TRegPage::Entries | TRegPage::Overview;
  AddCommand(TRegCmd::Buy, pages, [this] { NewTransactionOfType(22); }, 0);
  AddCommand(TRegCmd::Sell, pages, [this] { NewTransactionOfType(23); }, 1);
  QToolButton *other = AddCommand(TRegCmd::OtherActs, pages, {}, 2);
  SetCommandPages(TRegCmd::Add, {});
  SetCommandPages(TRegCmd::Cancel, {});
  pmOther = new QMenu(other);
  const QList<QPair<QString, int>> others{
      {QStringLiteral("国债划入"), 20},     {QStringLiteral("国债划出"), 21}, {QStringLiteral("国债到期"), 24},
      {QStringLiteral("国债提前兑取"), 25}, {QStringLiteral("国债利息"), 26}, {QString(), -1},
      {QStringLiteral("资金转账"), 4},      {QStringLiteral("资金余额调整"), 0}};
  for (const auto &[caption, type] : others) {
    if (type < 0)
      pmOther->addSeparator();
    else
      pmOther->addAction(caption, this, [this, type] { NewTransactionOfType(type); });
  }
  other->setMenu(pmOther);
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
      TNewItems(Controller()).NewAccountOfType(BondKind, 1, true);
  });
  BuildDetailPanel();
}

// ---- transactions page -----------------------------------------------------------------------

QVector<TRegCol> TNMarketDebtRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate, C::CategoryName, C::TransObjectID, C::Price,       C::Commission, C::Quantity, C::TotalFee,
          C::AMT,       C::CAcct,        C::Bala,          C::Description, C::PersonID,   C::ID,       C::TransType,
          C::XX,        C::FIID};
}

QString TNMarketDebtRegisterFm::ColumnCaption(TRegCol column) const
{
  switch (column) {
  case TRegCol::CategoryName: return QStringLiteral("活 动");
  case TRegCol::TransObjectID: return QStringLiteral("债券代码名称");
  case TRegCol::Price: return QStringLiteral("净 价");
  case TRegCol::Commission: return QStringLiteral("应计利息");
  case TRegCol::Quantity: return QStringLiteral("数 量");
  default: return TDealFm::ColumnCaption(column);
  }
}

void TNMarketDebtRegisterFm::SetupColumns()
{
  QVector<TGridColumn> columns;
  for (const TRegCol id : GridColumns()) {
    TGridColumn column = RegColumns::Column(id);
    column.Caption = ColumnCaption(id);
    column.ReadOnly = true;
    switch (id) {
    case TRegCol::CategoryName:
      column.Visible = true;
      column.Tag = 100;
      column.Width = 120;
      break;
    case TRegCol::TransObjectID:
      column.Width = 150;
      column.DisplayText = [](const QVariant &key) {
        TDicTableList *dics = DicTableList();
        return dics && key.toInt() > 0 ? dics->TransObjectTable().Bonds().NameOf(key.toInt(), true) : QString();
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
        return v.isNull() ? QString() : Money::FromDouble(v.toDouble()).Format(3, true);
      };
      break;
    case TRegCol::Quantity:
      column.RightAlign = true;
      column.DisplayText = [](const QVariant &v) {
        return v.isNull() ? QString() : Money::FromRaw(v.toLongLong()).Format(2, true);
      };
      break;
    case TRegCol::Description:
    case TRegCol::PersonID: column.Visible = false; break;
    default: break;
    }
    columns.append(column);
  }
  GridDBQuery->SetColumns(columns);
}

QString TNMarketDebtRegisterFm::TotalCaption(TRegTotal total) const
{
  switch (total) {
  case TRegTotal::In: return QString();
  case TRegTotal::Out: return QStringLiteral("持仓市值");
  case TRegTotal::Difference: return QStringLiteral("账户资金");
  case TRegTotal::Balance: return QStringLiteral("总计");
  }
  return QString();
}

void TNMarketDebtRegisterFm::OpenGridQuery()
{
  const QVariantList params{AcctID(), DateFilter().Begin, DateFilter().End};
  const int currency = Account() ? Account()->CurrType : 0;
  if (LoadRunningBalance(TRegisterList::Invest, currency))
    GridDBQuery->OpenSteps(CurrentConnection(), TTranslList::SQL_InvestList, params, RunningBalance());
  else
    OpenList(TTranslList::SQL_InvestList, params);
}

void TNMarketDebtRegisterFm::UpdateFooterTotals()
{
  TDealFm::UpdateFooterTotals();
  if (!Account())
    return;
  LbAcctType->setText(QStringLiteral("账户类型：(") + CurrencyName(Account()->CurrType) + QStringLiteral(")国债"));
  if (!LoadHoldings())
    return;
  EditEXp->setText(Figure(m_holdings.Total - m_holdings.Cash));
  editsum->setText(Figure(m_holdings.Cash));
  editBaba->setText(Figure(m_holdings.Total));
  EditEXp->setToolTip(m_holdings.UnpricedNote());
}

int TNMarketDebtRegisterFm::FillSameKindAccounts(QList<QPair<QString, int>> &list)
{
  TKeyStrings accounts;
  LoadAcctStrings(1 << BondKind, accounts, 3, {}, AcctID());
  for (const TKeyItem &item : accounts)
    list.append({item.Text, item.Key});
  return int(list.size());
}

bool TNMarketDebtRegisterFm::LoadHoldings()
{
  return Account() && m_holdings.Load(AcctID(), Account()->CurrType, Clock::Today());
}

// ---- overview page ---------------------------------------------------------------------------

void TNMarketDebtRegisterFm::BuildDetailPanel()
{
  mpAccountDetail = new TAmountPanel;
  mpAccountDetail->setObjectName(QStringLiteral("mpAccountDetail"));
  mpAccountDetail->SetTitle(QStringLiteral("余额明细"));
  auto *box = new QVBoxLayout(mpAccountDetail);
  box->setContentsMargins(1, mpAccountDetail->HeaderHeight(), 1, 1);
  dxTreeList = new QTreeWidget(mpAccountDetail);
  dxTreeList->setObjectName(QStringLiteral("dxTreeList"));
  dxTreeList->setRootIsDecorated(false);
  dxTreeList->setHeaderLabels({QStringLiteral("证券、货币"), QStringLiteral("余额"), QStringLiteral("占比(%)"),
                               QStringLiteral("下一次付息日"), QStringLiteral("到期日")});
  dxTreeList->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  dxTreeList->setColumnWidth(0, 160);
  // The tree only shows; nothing in it can be chosen.
  dxTreeList->setSelectionMode(QAbstractItemView::NoSelection);
  dxTreeList->setFocusPolicy(Qt::NoFocus);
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

void TNMarketDebtRegisterFm::LoadAttributesPage()
{
  TDealFm::LoadAttributesPage();
  if (!Account())
    return;
  Overview->FillAttrs(*Account());
  if (LoadHoldings())
    FillDetailTree();
}

void TNMarketDebtRegisterFm::FillDetailTree()
{
  const TBondHoldings &h = m_holdings;
  mpAccountDetail->SetTitle(QStringLiteral("余额明细(") + CurrencyName(h.Currency) + u')');
  dxTreeList->clear();
  const auto addRow = [this](const QStringList &texts) {
    auto *item = new QTreeWidgetItem(dxTreeList, texts);
    for (int c = 1; c < texts.size(); ++c) {
      item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
      if (c == 1 && texts[c].startsWith(u'-'))
        item->setForeground(c, Qt::red);
    }
  };
  addRow({QStringLiteral("账户资金"), Figure(h.Cash), h.ShowShares ? Percent(h.CashShare()) : QString()});
  Pie->ClearPie();
  if (h.Cash > Money())
    Pie->AddPieItem(QStringLiteral("账户资金"), true, h.Cash.ToDouble());
  for (const TBondHolding &r : h.Rows) {
    addRow({r.Name, r.HasPrice ? Figure(r.Value) : QStringLiteral("无价格"),
            r.HasPrice && h.ShowShares ? Percent(r.Share) : QString(), r.NextPay,
            r.EndDate.isValid() ? r.EndDate.toString(QStringLiteral("yyyy-MM-dd")) : QString()});
    if (r.HasPrice)
      Pie->AddPieItem(r.Name, false, r.Value.ToDouble());
  }
  addRow({QStringLiteral("总计"), Figure(h.Total), QStringLiteral("100.00")});
  lblDetailNote->setText(h.UnpricedNote());
  lblDetailNote->setVisible(h.Unpriced > 0);
  Pie->PieTitle.clear();
  Pie->DrawPieItems();
  Pie->setVisible(Pie->ItemCount() > 0);
}
