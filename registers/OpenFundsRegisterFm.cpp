/*
 * Sets up the register of an open-end fund account on top of the general investment register. The
 * constructor wires the commands, the holdings panel and the four types that may be typed into the
 * grid. A typed row has no fee of its own: RefusalOfRow and FillTrade both derive it from the
 * amount and the units at the price, so the check and the stored trade agree. RecalcRow proposes
 * an amount for redemptions only. The overview reads the holdings and then rebuilds list, pie and
 * note together from m_holdings.
 */
#include "OpenFundsRegisterFm.h"

#include "AmountPanel.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "FundConvertDlgFm.h"
#include "PieFrame.h"
#include "BondCalc.h"
#include "RegisterColumns.h"
#include "StockTrans.h"
#include "WindowClasses.h"
#include "sdUtils.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

namespace {
constexpr int OpenFundKind = 10;
// The tag of the menu item that opens the switch dialog.
constexpr int OpenFundSwitchItem = -2;
constexpr char FundRowRefused[] = "请输入正确的基金交易记录！";
// The units of a fund row at its price: what its amount and fee add up to.
Money FundUnitsValue(const TInvestRow &r) { return Money::FromDouble(r.Quantity.ToDouble() * r.Price); }
}  // namespace

const QList<QPair<QString, const char *>> &TOpenFundsRegisterFm::ReportItems()
{
  static const QList<QPair<QString, const char *>> items{
      {QStringLiteral("查看开放式基金一览表"), WindowClass::RptOpenFund},
      {QStringLiteral("查看开放式基金交易明细表"), WindowClass::RptOpenFundDetail}};
  return items;
}

// Returns a reference to the one stored function, so a caller can replace the dialog for the whole
// run by assigning to it.
std::function<bool(int)> &TOpenFundsRegisterFm::SwitchDialog()
{
  static std::function<bool(int)> dialog = [](int acct) { return TFundConvertDlgFm::ShowFundConvertDlg(acct); };
  return dialog;
}

TOpenFundsRegisterFm::TOpenFundsRegisterFm(QWidget *parent) : TInvestRegisterFm(OpenFundKind, parent)
{
  setWindowTitle(QStringLiteral("开放式基金交易明细"));
  const TRegPages pages = TRegPage::Entries | TRegPage::Overview;
  AddCommand(TRegCmd::Subscribe, pages, [this] { NewTransactionOfType(29); }, 0);
  AddCommand(TRegCmd::Redeem, pages, [this] { NewTransactionOfType(30); }, 1);
  QToolButton *other = AddCommand(TRegCmd::OtherActs, pages, {}, 2);
  // All numbers are transaction types except the negative ones. The switch item has its own value,
  // -2, which keeps it apart from the -1 of the entries without a caption.
  const QList<QPair<QString, int>> others{
      {QStringLiteral("基金划入"), 27},       {QStringLiteral("基金划出"), 28},   {QStringLiteral("基金分红"), 31},
      {QStringLiteral("基金再投资"), 32},     {QString(), -1},                    {QStringLiteral("基金转换"), OpenFundSwitchItem},
      {QString(), -1},                        {QStringLiteral("资金转账"), 4},    {QStringLiteral("资金余额调整"), 0},
      {QString(), -1},                        {QStringLiteral("其它费用或利息"), 52}};
  pmOther = AddTypeMenu(other, others, [this](int type) {
    // The switch must be caught here, because its tag is no transaction type and must not reach
    // NewTransactionOfType.
    if (type == OpenFundSwitchItem)
      ConvertFund();
    else
      NewTransactionOfType(type);
  });
  // The captions follow the order in which FillDetailTree passes its texts.
  BuildDetailPanel(QStringLiteral("持仓基金组合"),
                   {QStringLiteral("名称"), QStringLiteral("市值/余额"), QStringLiteral("市值占比(%)"),
                    QStringLiteral("持仓数量"), QStringLiteral("总成本")},
                   ReportItems());
  // These four types are the ones RefusalOfRow has cases for; another type would be accepted there
  // without a check. The 4 and 2 also stand in ColumnTable.
  SetGridKind({{{TTT_FundBuy, QStringLiteral("基金申购")},
                {TTT_FundSell, QStringLiteral("基金赎回")},
                {TTT_FundInterest, QStringLiteral("基金分红")},
                {TTT_FundReInvest, QStringLiteral("基金再投资")}},
               QStringLiteral("请选择基金代码！"),
               4,
               2});
}

// ---- grid entry ------------------------------------------------------------------------------

QString TOpenFundsRegisterFm::RefusalOfRow(const TInvestRow &r) const
{
  const Money zero;
  const bool traded = r.Price > 0 && r.Quantity > zero && r.Amount > zero;
  // A buy pays the fee on top of the units, a sale gets it taken off. 1000 units at 1.25 are worth
  // 1250: a buy for 1256.25 and a sale for 1243.75 both carry a fee of 6.25. A buy for 1240 would
  // mean a fee of -10 and is refused.
  switch (r.Type) {
  case TTT_FundBuy:
  case TTT_FundSell: {
    // The fee is the difference of amount and value: it cannot be below 0.
    const Money fee = r.Type == TTT_FundBuy ? r.Amount - FundUnitsValue(r) : FundUnitsValue(r) - r.Amount;
    return traded && r.Commission >= zero && fee >= zero ? QString() : QString::fromUtf8(FundRowRefused);
  }
  // A dividend is cash only, so price and units are not asked for.
  case TTT_FundInterest:
    return r.Amount > zero ? QString() : QStringLiteral("金额不能为零或负数！");
  // Needs price, units and amount but no check of rate or fee, since ClearUnused sets both to
  // zero.
  case TTT_FundReInvest:
    return traded ? QString() : QString::fromUtf8(FundRowRefused);
  default:
    return QString();
  }
}

void TOpenFundsRegisterFm::ClearUnused(TInvestRow &r) const
{
  // The fund grid has no fee column: the fee follows from the amount (FillTrade).
  r.Fee = Money();
  // A dividend keeps its amount and a reinvestment also its price and units. For a buy or sale the
  // rate in Commission stays.
  if (r.Type == TTT_FundInterest) {
    r.Commission = r.Quantity = Money();
    r.Price = 0;
  } else if (r.Type == TTT_FundReInvest) {
    r.Commission = Money();
  }
}

void TOpenFundsRegisterFm::FillTrade(const TInvestRow &r, TStockTrans &trade) const
{
  // The base fills the trade first, so that the fee worked out below is the one that remains.
  // Types other than buy and sale keep the fee the base gave them.
  TInvestRegisterFm::FillTrade(r, trade);
  // The fee is what the amount and the units at the price differ by.
  const Money value = FundUnitsValue(r);
  if (r.Type == TTT_FundBuy)
    trade.TotalFee = r.Amount - value;
  else if (r.Type == TTT_FundSell)
    trade.TotalFee = value - r.Amount;
}

// A buy, and a row whose type is not chosen yet, gets the full list of funds in the account's
// currency, or currency 0 without an account.
void TOpenFundsRegisterFm::LoadObjectList(int type, int current, TKeyListModel &list) const
{
  const int currency = Account() ? Account()->CurrType : 0;
  // Redemptions, dividends and reinvestments offer the funds the account holds.
  if (type == TTT_FundSell || type == TTT_FundInterest || type == TTT_FundReInvest)
    LoadHeldFundDropDown(currency, current, list, AcctID());
  else
    LoadFundDropDown(currency, list);
}

void TOpenFundsRegisterFm::RecalcRow(int row, TRegCol)
{
  // Only a redemption follows from its units, its value and the fee rate (the fund's own
  // redemption rate when none is typed).
  TInvestRow r = RowValuesAt(row);
  // Buys, dividends and reinvestments keep the amount that was typed, and so does a redemption
  // still lacking its fund, units or price.
  if (r.Type != TTT_FundSell || r.Object <= 0 || r.Quantity <= Money() || r.Price <= 0)
    return;
  Money money, fee, commission;
  // The rate in percent comes from the commission column; an empty cell gives 0. Of the figures
  // the calculation fills, only the money is used, because the fee is derived again from the
  // amount when the trade is filled.
  double rate = r.Commission.ToDouble();
  TStockTrans::CalcTradeMoney(TTT_FundSell, r.Quantity, r.Price, r.Object, FeeCalc(), AcctID(), money, rate, fee,
                              commission);
  // A negative result is not proposed, and the amount cell then keeps its content.
  if (money >= Money())
    ProposeAmount(row, TRegCol::AMT, money);
}

bool TOpenFundsRegisterFm::ConvertFund()
{
  // False both when no dialog is set and when the dialog reports no save; the register is left
  // unread in either case.
  if (!SwitchDialog() || !SwitchDialog()(AcctID()))
    return false;
  RefreshData();
  return true;
}

QVector<TRegCol> TOpenFundsRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate, C::CategoryID,  C::TransObjectID, C::Price, C::Quantity,  C::Commission,
          C::AMT,       C::CAcct,       C::Description,   C::PersonID, C::Bala,    C::ID,
          C::TransType, C::XX,          C::FIID,          C::CategoryName};
}

TRegColumnTable TOpenFundsRegisterFm::ColumnTable() const
{
  using C = TRegCol;
  // The commission column is shown as a price and not as an amount because it holds a percentage
  // in this register.
  return InvestColumnTable(TObjDicKind::Fund, 4, 2)
         + TRegColumnTable{{.Id = C::TransObjectID, .Caption = QStringLiteral("基金代码名称")},
                           // The fee rate in percent, stored in the commission.
                           {.Id = C::Commission, .Caption = QStringLiteral("费 率%"), .Kind = TGridColumnKind::Price},
                           {.Id = C::PersonID, .Show = TRegColShow::ListOnly}};
}

void TOpenFundsRegisterFm::LoadAttributesPage()
{
  // The general page is loaded first. The attributes are filled even when the holdings cannot be
  // read; the list and pie then keep what they had.
  TDealFm::LoadAttributesPage();
  if (!Account())
    return;
  Overview->FillAttrs(*Account());
  if (LoadHoldings()) {
    FillDetailTree();
  }
}

QString TOpenFundsRegisterFm::UnpricedNote() const
{
  // An empty text means that every fund has a value; FillDetailTree uses this to decide whether
  // the note is visible. With two funds lacking a value the text starts "2 只基金".
  return m_holdings.Unpriced > 0 ? QStringLiteral("%1 只基金没有净值，未计入市值").arg(m_holdings.Unpriced) : QString();
}

void TOpenFundsRegisterFm::FillDetailTree()
{
  const TSecuHoldings &h = m_holdings;
  mpAccountDetail->SetTitle(QStringLiteral("持仓基金组合(") + CurrencyName(h.Currency) + u')');
  dxTreeList->clear();
  // The cash is a row in the list but no slice of the pie, which here compares the funds with each
  // other.
  AddDetailRow({QStringLiteral("账户资金"), InvestN2(h.Cash)}, {1});
  Pie->ClearPie();
  for (const TSecuHolding &r : h.Rows) {
    // A fund without any known value is marked, never valued at 1.
    AddDetailRow({r.ObjName, r.HasPrice ? InvestN2(r.TheValue) : QStringLiteral("无净值"),
                  r.HasPrice && h.ValueTotal > Money() ? QString::number(r.Share, 'f', 2) : QString(),
                  r.Amount.Format(2, true), InvestN2(r.Cost)},
                 {1});
    // A fund without a value gets no slice, though its units and cost are still listed.
    if (r.HasPrice)
      Pie->AddPieItem(r.ObjName, false, r.TheValue.ToDouble());
  }
  // Two totals follow: the funds alone and the funds with the cash. Funds worth 80,000 and cash of
  // 5,000 give 80,000 and 85,000. The share column therefore refers to the funds only.
  AddDetailRow({QStringLiteral("基金合计"), InvestN2(h.ValueTotal), QStringLiteral("100.00"), QString(),
                InvestN2(h.CostTotal)});
  AddDetailRow({QStringLiteral("账户总计"), InvestN2(h.ValueTotal + h.Cash)});
  // The rows are figures to read, not to pick.
  dxTreeList->setSelectionMode(QAbstractItemView::NoSelection);
  dxTreeList->setFocusPolicy(Qt::NoFocus);
  const QString note = UnpricedNote();
  lblDetailNote->setText(note);
  lblDetailNote->setVisible(!note.isEmpty());
  FinishPie();
}
