#include "NMarketDebtRegisterFm.h"

#include "AmountPanel.h"
#include "Clock.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "OverviewPage.h"
#include "PieFrame.h"
#include "RegisterColumns.h"
#include "WindowClasses.h"
#include "sdUtils.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

namespace {
constexpr int BondKind = 9;
QString Percent(double d) { return QString::number(d, 'f', 2); }
}  // namespace

const QList<QPair<QString, const char *>> &TNMarketDebtRegisterFm::ReportItems()
{
  static const QList<QPair<QString, const char *>> items{
      {QStringLiteral("查看国债一览表"), WindowClass::RptNMarketBond},
      {QStringLiteral("查看国债交易明细表"), WindowClass::RptNMarketBondDetail}};
  return items;
}

TNMarketDebtRegisterFm::TNMarketDebtRegisterFm(QWidget *parent) : TInvestRegisterFm(BondKind, parent)
{
  setWindowTitle(QStringLiteral("国债交易明细"));
  const TRegPages pages = TRegPage::Entries | TRegPage::Overview;
  AddCommand(TRegCmd::Buy, pages, [this] { NewTransactionOfType(22); }, 0);
  AddCommand(TRegCmd::Sell, pages, [this] { NewTransactionOfType(23); }, 1);
  QToolButton *other = AddCommand(TRegCmd::OtherActs, pages, {}, 2);
  pmOther = AddTypeMenu(other,
                        {{QStringLiteral("国债划入"), 20},
                         {QStringLiteral("国债划出"), 21},
                         {QStringLiteral("国债到期"), 24},
                         {QStringLiteral("国债提前兑取"), 25},
                         {QStringLiteral("国债利息"), 26},
                         {QString(), -1},
                         {QStringLiteral("资金转账"), 4},
                         {QStringLiteral("资金余额调整"), 0}},
                        [this](int type) { NewTransactionOfType(type); });
  BuildDetailPanel(QStringLiteral("余额明细"),
                   {QStringLiteral("证券、货币"), QStringLiteral("余额"), QStringLiteral("占比(%)"),
                    QStringLiteral("下一次付息日"), QStringLiteral("到期日")},
                   ReportItems());
  // The tree only shows; nothing in it can be chosen.
  dxTreeList->setSelectionMode(QAbstractItemView::NoSelection);
  dxTreeList->setFocusPolicy(Qt::NoFocus);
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
  case TRegCol::TransObjectID: return QStringLiteral("债券代码名称");
  case TRegCol::Price: return QStringLiteral("净 价");
  case TRegCol::Commission: return QStringLiteral("应计利息");
  default: return TInvestRegisterFm::ColumnCaption(column);
  }
}

void TNMarketDebtRegisterFm::SetupColumns()
{
  const auto bondName = [](int id) {
    TDicTableList *dics = DicTableList();
    return dics ? dics->TransObjectTable().Bonds().NameOf(id, true) : QString();
  };
  // Prices per 100 of face value at three decimals; face values to the cent.
  QVector<TGridColumn> columns = InvestColumns(bondName, 3, 2);
  for (TGridColumn &column : columns)
    if (column.FieldName.compare(QLatin1String("PersonID"), Qt::CaseInsensitive) == 0)
      column.Visible = false;
  GridDBQuery->SetColumns(columns);
}

void TNMarketDebtRegisterFm::UpdateFooterTotals()
{
  TDealFm::UpdateFooterTotals();
  if (!Account())
    return;
  LbAcctType->setText(QStringLiteral("账户类型：(") + CurrencyName(Account()->CurrType) + u')' + KindName());
  if (!LoadBondHoldings())
    return;
  EditEXp->setText(InvestN2(m_bonds.Total - m_bonds.Cash));
  editsum->setText(InvestN2(m_bonds.Cash));
  editBaba->setText(InvestN2(m_bonds.Total));
  EditEXp->setToolTip(m_bonds.UnpricedNote());
}

bool TNMarketDebtRegisterFm::LoadBondHoldings()
{
  return Account() && m_bonds.Load(AcctID(), Account()->CurrType, Clock::Today());
}

// ---- overview page ---------------------------------------------------------------------------

void TNMarketDebtRegisterFm::LoadAttributesPage()
{
  TDealFm::LoadAttributesPage();
  if (!Account())
    return;
  Overview->FillAttrs(*Account());
  if (LoadBondHoldings()) {
    FillDetailTree();
    ShowAccountTotal(m_bonds.Total);
  }
}

void TNMarketDebtRegisterFm::FillDetailTree()
{
  const TBondHoldings &h = m_bonds;
  mpAccountDetail->SetTitle(QStringLiteral("余额明细(") + CurrencyName(h.Currency) + u')');
  dxTreeList->clear();
  AddDetailRow({QStringLiteral("账户资金"), InvestN2(h.Cash), h.ShowShares ? Percent(h.CashShare()) : QString()}, {1});
  Pie->ClearPie();
  // The cash is a slice of its own, never folded into the others.
  if (h.Cash > Money())
    Pie->AddPieItem(QStringLiteral("账户资金"), true, h.Cash.ToDouble());
  for (const TBondHolding &r : h.Rows) {
    AddDetailRow({r.Name, r.HasPrice ? InvestN2(r.Value) : QStringLiteral("无价格"),
                  r.HasPrice && h.ShowShares ? Percent(r.Share) : QString(), r.NextPay,
                  r.EndDate.isValid() ? r.EndDate.toString(QStringLiteral("yyyy-MM-dd")) : QString()},
                 {1});
    if (r.HasPrice)
      Pie->AddPieItem(r.Name, false, r.Value.ToDouble());
  }
  AddDetailRow({QStringLiteral("总计"), InvestN2(h.Total), QStringLiteral("100.00")});
  lblDetailNote->setText(h.UnpricedNote());
  lblDetailNote->setVisible(h.Unpriced > 0);
  FinishPie();
}
