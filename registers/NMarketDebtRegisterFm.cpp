/*
 * Sets up the register of a treasury-bond account on top of the general investment register. The
 * constructor wires the commands, the holdings panel and the bond types that may be typed into the
 * grid. For a typed row, RefusalOfRow checks the figures, ClearUnused empties the fields its type
 * does not use, and RecalcRow proposes the amount. The footer and the overview page both value the
 * holdings again through LoadBondHoldings, which fills the shared m_bonds, and write their figures
 * only when that succeeds.
 */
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
// Kept as UTF-8 bytes and turned into a QString by fromUtf8 where the refusal is returned.
constexpr char BondRowRefused[] = "请输入正确的债券交易记录！";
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
  // The button has no action of its own; the menu attached next carries the remaining types, each
  // with its type number.
  QToolButton *other = AddCommand(TRegCmd::OtherActs, pages, {}, 2);
  pmOther = AddTypeMenu(other,
                        {{QStringLiteral("国债划入"), 20},
                         {QStringLiteral("国债划出"), 21},
                         {QStringLiteral("国债到期"), 24},
                         {QStringLiteral("国债提前兑取"), 25},
                         {QStringLiteral("国债利息"), 26},
                         {QString(), -1},
                         {QStringLiteral("资金转账"), 4},
                         {QStringLiteral("资金余额调整"), 0}});
  // FillDetailTree passes its texts by position, so these five captions and its rows must keep the
  // same order.
  BuildDetailPanel(QStringLiteral("余额明细"),
                   {QStringLiteral("证券、货币"), QStringLiteral("余额"), QStringLiteral("占比(%)"),
                    QStringLiteral("下一次付息日"), QStringLiteral("到期日")},
                   ReportItems());
  // The tree only shows; nothing in it can be chosen.
  dxTreeList->setSelectionMode(QAbstractItemView::NoSelection);
  dxTreeList->setFocusPolicy(Qt::NoFocus);
  // The five types listed here are those that RefusalOfRow, ClearUnused and RecalcRow treat
  // specially. A type added here needs its case there too, since their default branches let it
  // pass unchecked. The 3 and 2 at the end also stand in ColumnTable.
  SetGridKind({{{TTT_NMarketBondBuy, QStringLiteral("买入债券")},
                {TTT_NMarketBondSell, QStringLiteral("卖出债券")},
                {TTT_NMarketBondMature, QStringLiteral("债券到期")},
                {TTT_NMarketBondCashAhead, QStringLiteral("债券提前兑取")},
                {TTT_NMarketInterest, QStringLiteral("债券利息")}},
               QStringLiteral("请选择债券代码！"),
               3,
               2});
}

// ---- grid entry ------------------------------------------------------------------------------

QString TNMarketDebtRegisterFm::RefusalOfRow(const TInvestRow &r) const
{
  const Money zero;
  // An empty result means the row is accepted. A buy or sale needs a price, a quantity and an
  // amount above zero, while accrued interest and fee may be zero. With price 101.25 and quantity
  // 10000, an amount of 0 is refused for a sale but accepted for a maturity.
  const bool priced = r.Price > 0 && r.Quantity > zero;
  bool right = true;
  switch (r.Type) {
  case TTT_NMarketBondBuy:
  case TTT_NMarketBondSell: right = priced && r.Amount > zero && r.Commission >= zero && r.Fee >= zero; break;
  // Commission and fee are not looked at because ClearUnused sets both to zero for a maturity.
  case TTT_NMarketBondMature: right = priced && r.Amount >= zero; break;
  case TTT_NMarketBondCashAhead: right = priced && r.Amount >= zero && r.Commission >= zero; break;
  // Interest has neither price nor quantity, so only its amount counts and it has its own message.
  case TTT_NMarketInterest:
    return r.Amount > zero ? QString() : QStringLiteral("请输入正确的金额！");
  default: break;
  }
  return right ? QString() : QString::fromUtf8(BondRowRefused);
}

void TNMarketDebtRegisterFm::ClearUnused(TInvestRow &r) const
{
  // Mirrors the checks of RefusalOfRow: what is cleared for a type is what that type's check does
  // not ask for. A buy or sale uses all the fields and loses nothing.
  switch (r.Type) {
  case TTT_NMarketBondMature: r.Commission = r.Fee = Money(); break;
  case TTT_NMarketBondCashAhead: r.Fee = Money(); break;
  case TTT_NMarketInterest:
    r.Commission = r.Fee = r.Quantity = Money();
    r.Price = 0;
    break;
  default: break;
  }
}

// A row without a type yet (0 or less) gets the full list, like a buy. For held bonds, current is
// passed along with the account. Without an account the currency is 0.
void TNMarketDebtRegisterFm::LoadObjectList(int type, int current, TKeyListModel &list) const
{
  const int currency = Account() ? Account()->CurrType : 0;
  // Everything but a buy offers the bonds the account holds.
  if (type == TTT_NMarketBondBuy || type <= 0)
    LoadBondDropDown(currency, list);
  else
    LoadHeldBondDropDown(currency, current, list, AcctID());
}

void TNMarketDebtRegisterFm::RecalcRow(int row, TRegCol)
{
  // Per 100 of face value: clean price plus accrued interest, and the fee.
  TInvestRow r = RowValuesAt(row);
  // Works on a copy of the row, so the typed cells stay. Clearing first keeps a fee left from an
  // earlier type out of the amount.
  ClearUnused(r);
  double amount = 0;
  // Interest is typed by hand, and an incomplete row has nothing to work out. In these cases, or
  // when the calculation reports failure, the amount cell is left as it is.
  if (r.Type == TTT_NMarketInterest || r.Object <= 0 || r.Price <= 0 || r.Quantity <= Money()
      || !BondTradeAmount(r.Type, r.Quantity.ToDouble(), r.Price, r.Commission.ToDouble(), r.Fee.ToDouble(), amount))
    return;
  // A negative result, as when the costs exceed the value, is not proposed.
  if (amount >= 0)
    ProposeAmount(row, TRegCol::AMT, Money::FromDouble(amount).Rounded(2));
}

// ---- transactions page -----------------------------------------------------------------------

QVector<TRegCol> TNMarketDebtRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate, C::CategoryID,  C::TransObjectID, C::Price,       C::Commission, C::Quantity,
          C::TotalFee,  C::AMT,         C::CAcct,         C::Bala,        C::Description, C::PersonID,
          C::ID,        C::TransType,   C::XX,            C::FIID,        C::CategoryName};
}

// The table appended after the common one carries this register's own captions. The commission
// column is labelled "应计利息" because a bond row keeps its accrued interest in Commission;
// RefusalOfRow and RecalcRow read it there.
TRegColumnTable TNMarketDebtRegisterFm::ColumnTable() const
{
  using C = TRegCol;
  // Prices per 100 of face value at three decimals; face values to the cent.
  return InvestColumnTable(TObjDicKind::Bond, 3, 2)
         + TRegColumnTable{{.Id = C::TransObjectID, .Caption = QStringLiteral("债券代码名称")},
                           {.Id = C::Price, .Caption = QStringLiteral("净 价")},
                           {.Id = C::Commission, .Caption = QStringLiteral("应计利息")},
                           {.Id = C::PersonID, .Show = TRegColShow::ListOnly}};
}

void TNMarketDebtRegisterFm::UpdateFooterTotals()
{
  // The general footer is written first; the bond figures then go over it.
  TDealFm::UpdateFooterTotals();
  if (!Account())
    return;
  LbAcctType->setText(QStringLiteral("账户类型：(") + CurrencyName(Account()->CurrType) + u')' + KindName());
  if (!LoadBondHoldings())
    return;
  // The bonds alone: with a total of 120,000 and cash of 20,000 this shows 100,000. The tooltip
  // below carries the note on bonds without a price.
  EditEXp->setText(InvestN2(m_bonds.Total - m_bonds.Cash));
  editsum->setText(InvestN2(m_bonds.Cash));
  editBaba->setText(InvestN2(m_bonds.Total));
  EditEXp->setToolTip(m_bonds.UnpricedNote());
}

bool TNMarketDebtRegisterFm::LoadBondHoldings()
{
  // The account is tested first, as its currency is read for the call.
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
  }
}

void TNMarketDebtRegisterFm::FillDetailTree()
{
  const TBondHoldings &h = m_bonds;
  mpAccountDetail->SetTitle(QStringLiteral("余额明细(") + CurrencyName(h.Currency) + u')');
  dxTreeList->clear();
  // The share stays blank when ShowShares is off, here and in the bond rows.
  AddDetailRow({QStringLiteral("账户资金"), InvestN2(h.Cash), h.ShowShares ? Percent(h.CashShare()) : QString()}, {1});
  Pie->ClearPie();
  // The cash is a slice of its own, never folded into the others.
  if (h.Cash > Money())
    Pie->AddPieItem(QStringLiteral("账户资金"), true, h.Cash.ToDouble());
  // A bond without a price is still listed, marked as such, but gets no share and no slice. Its
  // next coupon day and maturity date are shown all the same.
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
  // The note takes up room only when at least one bond could not be valued.
  lblDetailNote->setVisible(h.Unpriced > 0);
  // Comes last, once all the slices have been added.
  FinishPie();
}
