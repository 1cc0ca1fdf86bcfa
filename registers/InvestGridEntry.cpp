// Grid entry of trades in the registers of the investment accounts (TInvestRegisterFm):
// the cells a trade row is typed into, the cell-action menu of its type, the object and
// cash-account lists, the checks every register makes, and the save through the trade
// classes of the model, with the amount the cash of the account moved by for the
// running balance.
#include "InvestRegisterFm.h"

#include "AcctObjBalance.h"
#include "Calculator.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "KeyDropDown.h"
#include "StockTrans.h"
#include "TradeValues.h"
#include "sdUtils.h"

#include <QAction>
#include <QMenu>
#include <cmath>

namespace {
// The accounts that pay for or receive the money of a trade: cash, current, credit card,
// cheque, stock, bond, fund and foreign-exchange accounts.
constexpr quint16 InvestCashKinds =
    (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 12);
constexpr int InvestNoLinkedCash = 1;
// The longest number a price cell takes.
constexpr int InvestPriceMaxLen = 12;

double InvestRounded(double value, int decimals)
{
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// The name the account's list gives a type (the book's), else the grid's own.
QString InvestTypeName(int type, const QString &fallback)
{
  TKeyStrings types;
  LoadCashTransTypes(types);
  for (const TKeyItem &item : types)
    if (item.Key == type)
      return item.Text;
  return fallback;
}
}  // namespace

void TInvestRegisterFm::SetGridKind(const TInvestGridKind &kind)
{
  m_gridKind = kind;
  SetCellActions(kind.Trades);
  // Recalculation after a change of the row in edit.
  connect(GridDBQuery, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            if (topLeft == bottomRight)
              GridCellChanged(topLeft);
          });
  // Entering the cash-account cell of a new row does not drop its list down by itself
  // (most trades leave it empty); its button and the keyboard do.
  DBGrid->OnPopupCellSelBoxEvent = [this](int column, bool &canPopup) {
    if (GridDBQuery->IdOf(column) == TRegCol::CAcct)
      canPopup = false;
  };
  // A row the grid cannot take opens its dialog on a double click.
  connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
    if (!GridDBQuery->Editable() || !index.isValid() || GridDBQuery->IsNewRow(index.row())
        || GridDBQuery->KeyOf(index.row()).isNull())
      return;
    if (!CanEditRow(GridDBQuery->ValueAt(index.row(), GridDBQuery->TypeColumn).toInt()) && CheckPendingEdits())
      EditCurrentTransaction();
  });
}

bool TInvestRegisterFm::CanEditRow(int transType) const
{
  for (const auto &trade : m_gridKind.Trades)
    if (trade.first == transType)
      return true;
  return false;
}

bool TInvestRegisterFm::TakesValue(TRegCol column, const QVariant &value) const
{
  if (column != TRegCol::Price)
    return true;
  const QString text = value.toString().trimmed();
  return text.size() <= InvestPriceMaxLen && IsFloatText(text);
}

bool TInvestRegisterFm::ShowsCell(int transType, TRegCol column) const
{
  if (transType >= TTT_StockIn && transType <= TTT_FundReInvest)
    return true;
  return column != TRegCol::TransObjectID && column != TRegCol::Price && column != TRegCol::Quantity
         && column != TRegCol::Commission && column != TRegCol::TotalFee;
}

QVector<TRegCol> TInvestRegisterFm::InitGridColumnInfo() const
{
  return {TRegCol::Quantity, TRegCol::AMT, TRegCol::TransObjectID, TRegCol::CAcct, TRegCol::XX};
}

TInvestRow TInvestRegisterFm::RowValues(const TGridRowEdit &edit) const
{
  TInvestRow r;
  r.Type = ValueOf(edit, TRegCol::TransType).toInt();
  r.Object = ValueOf(edit, TRegCol::TransObjectID).toInt();
  r.CashAcct = ValueOf(edit, TRegCol::CAcct).toInt();
  r.Price = InvestRounded(ValueOf(edit, TRegCol::Price).toString().toDouble(), m_gridKind.PriceDecimals);
  r.Quantity = AmountOf(edit, TRegCol::Quantity).Rounded(m_gridKind.QuantityDecimals);
  r.Commission = AmountOf(edit, TRegCol::Commission);
  r.Fee = AmountOf(edit, TRegCol::TotalFee);
  r.Amount = AmountOf(edit, TRegCol::AMT);
  return r;
}

TInvestRow TInvestRegisterFm::RowValuesAt(int row) const
{
  TInvestRow r;
  r.Type = GetColumnValue(row, TRegCol::TransType).toInt();
  r.Object = GetColumnValue(row, TRegCol::TransObjectID).toInt();
  r.CashAcct = GetColumnValue(row, TRegCol::CAcct).toInt();
  r.Price = InvestRounded(GetColumnValue(row, TRegCol::Price).toString().toDouble(), m_gridKind.PriceDecimals);
  r.Quantity = MoneyIn(GetColumnValue(row, TRegCol::Quantity)).Rounded(m_gridKind.QuantityDecimals);
  r.Commission = MoneyIn(GetColumnValue(row, TRegCol::Commission));
  r.Fee = MoneyIn(GetColumnValue(row, TRegCol::TotalFee));
  r.Amount = MoneyIn(GetColumnValue(row, TRegCol::AMT));
  return r;
}

void TInvestRegisterFm::ProposeAmount(int row, TRegCol column, Money value)
{
  const int at = GridDBQuery->Col(column);
  if (at < 0 || row != GridDBQuery->EditRow())
    return;
  m_proposing = true;
  GridDBQuery->setData(GridDBQuery->index(row, at), QVariant::fromValue(value));
  m_proposing = false;
}

void TInvestRegisterFm::GridCellChanged(const QModelIndex &cell)
{
  if (m_proposing || cell.row() != GridDBQuery->EditRow())
    return;
  const TRegCol column = GridDBQuery->IdOf(cell.column());
  static const QList<TRegCol> always{TRegCol::TransType, TRegCol::TransObjectID, TRegCol::Price, TRegCol::Quantity};
  if (!always.contains(column) && !RecalcColumns().contains(column))
    return;
  m_proposing = true;
  try {
    RecalcRow(cell.row(), column);
  } catch (const std::exception &) {
    // Figures beyond what an amount holds: nothing is proposed; the check refuses them.
  }
  m_proposing = false;
  DBGrid->viewport()->update();
}

void TInvestRegisterFm::CellActionClick(QAction *item)
{
  const int row = DBGrid->currentIndex().row();
  const int type = item ? item->data().toInt() : 0;
  if (row < 0 || !CanEditRow(type) || GetColumnValue(row, TRegCol::TransType).toInt() == type)
    return;
  QString name;
  for (const auto &[t, n] : m_gridKind.Trades)
    if (t == type)
      name = n;
  // The type first: the recalculation it runs reads the row's other cells.
  const int nameColumn = GridDBQuery->Col(TRegCol::CategoryName);
  if (!GridDBQuery->setData(GridDBQuery->index(row, GridDBQuery->TypeColumn), type))
    return;
  if (nameColumn >= 0)
    GridDBQuery->setData(GridDBQuery->index(row, nameColumn), name);
  DBGrid->viewport()->update();
}

bool TInvestRegisterFm::CellButtonClick(const QModelIndex &cell, QChar search)
{
  if (!cell.isValid() || GridDBQuery->IdOf(cell.column()) != TRegCol::TransObjectID)
    return TDealFm::CellButtonClick(cell, search);
  if (!(GridDBQuery->flags(cell) & Qt::ItemIsEditable))
    return true;
  TKVTreeCloumDropDownList list;
  const int current = GetColumnValue(cell.row(), TRegCol::TransObjectID).toInt();
  LoadObjectList(GetColumnValue(cell.row(), TRegCol::TransType).toInt(), current, list.Items());
  PickIntoCell(cell, list, search);
  return true;
}

void TInvestRegisterFm::PrepareCAcctList(int currentAcct, TKeyListModel &list)
{
  // The accounts of the account's currency without a linked cash account of their own.
  const QList<int> currencies = Account() ? QList<int>{Account()->CurrType} : QList<int>();
  LoadAcctDropDown(InvestCashKinds, list, InvestNoLinkedCash, currencies, currentAcct > 0 ? currentAcct : 0);
}

bool TInvestRegisterFm::ValidateGridRow(const TGridRowEdit &edit, QString &reason)
{
  const TInvestRow r = RowValues(edit);
  if (r.Type <= 0)
    reason = QStringLiteral("请选择交易活动！");
  else if (r.Object <= 0)
    reason = m_gridKind.NoObject;
  else if (reason = TooLargeAmountReason({r.Quantity, r.Amount, r.Commission, r.Fee}); reason.isEmpty())
    reason = RefusalOfRow(r);
  return reason.isEmpty();
}

void TInvestRegisterFm::FillTrade(const TInvestRow &row, TStockTrans &trade) const
{
  trade.Price = row.Price;
  trade.SetQuantity(row.Quantity);
  trade.Commission = row.Commission;
  trade.TotalFee = row.Fee;
  trade.SetMoney(row.Amount);
  trade.CashAcct = row.CashAcct;
}

bool TInvestRegisterFm::ConfirmWithinHolding(const TInvestRow &row, Money storedOut)
{
  Money held = storedOut;
  QString objName;
  if (TAcctObjBalance *cache = AcctObjBalance())
    if (TAcctObjBalanceItem *item = cache->FindItem(AcctID(), row.Object)) {
      held += item->LastSum;
      objName = item->GetObjName().replace(QChar(4), u' ');  // "code\x04name" as the lists show it
    }
  if (row.Quantity <= held)
    return true;
  return AskYesNo(TradeValues::BeyondHoldingQuestion(Account() ? Account()->Name : QString(), objName, held,
                                                     row.Quantity));
}

qint64 TInvestRegisterFm::SaveGridRow(TGridRowEdit &edit, Money &amount, QString &reason)
{
  TInvestRow r = RowValues(edit);
  ClearUnused(r);
  std::unique_ptr<TStdTransaction> trans;
  Money storedOut;  // what the stored row takes out of the same holding
  if (!edit.IsNew) {
    trans = TStdTransaction::LoadTransaction(edit.Key.toInt(), StoreBook);
    if (!trans) {
      reason = RowGoneReason();
      return -1;
    }
    if (const auto *stored = dynamic_cast<const TStockTrans *>(trans.get());
        stored && stored->SecurityID == r.Object && TradeValues::TakesUnitsOut(stored->TransType()))
      storedOut = stored->GetQuantity();
    // A row given another type becomes a trade of that type under the same id.
    if (trans->TransType() != r.Type) {
      const int id = trans->ID;
      trans = TStdTransaction::CreateByType(r.Type, StoreBook);
      if (trans)
        trans->ID = id;
    }
  } else {
    trans = TStdTransaction::CreateByType(r.Type, StoreBook);
  }
  auto *trade = dynamic_cast<TStockTrans *>(trans.get());
  if (!trade || !CanEditRow(r.Type)) {
    reason = QStringLiteral("这种活动只能在它的对话框中修改。");
    return -1;
  }
  FillRowCommon(edit, *trade);
  trade->SetAccount(AcctID());
  trade->SecurityID = r.Object;
  FillTrade(r, *trade);
  if (TradeValues::TakesUnitsOut(r.Type) && !ConfirmWithinHolding(r, storedOut)) {
    reason = QStringLiteral("数量超过持有数量，没有保存。");
    return -1;
  }
  if (!SaveRowTransaction(*trade, reason, QStringLiteral("这笔交易没有记入账本（写入失败），输入的内容仍保留在这一行。")))
    return -1;
  // The running balance moves by what the trade put on the account's own cash.
  amount = Money();
  const int currency = trade->CashCurrency;
  for (int i = 0; i < trade->Statements.Count(); ++i) {
    const TStatement row = trade->Statements.Get(i);
    if (row.AcctID == AcctID() && row.TransObjectID == currency)
      amount += row.Amount;
  }
  // The row shows what the account's list shows of the saved trade.
  const int cash = trade->AcctNo2 == AcctID() ? 0 : trade->AcctNo2;
  QString name;
  for (const auto &[t, n] : m_gridKind.Trades)
    if (t == r.Type)
      name = InvestTypeName(t, n);
  TDicTableList *dics = DicTableList();
  const QString cashName = dics && cash > 0 ? dics->AcctTable().NameOf(cash) : QString();
  edit.SetValue(RegColumns::Field(TRegCol::TransType), r.Type);
  edit.SetValue(RegColumns::Field(TRegCol::CategoryName), cashName.isEmpty() ? name : cashName + u'|' + name);
  edit.SetValue(RegColumns::Field(TRegCol::XX), cash);
  edit.SetValue(RegColumns::Field(TRegCol::CAcct), cash);
  edit.SetValue(RegColumns::Field(TRegCol::Price), QString::number(trade->Price, 'g', 15));
  edit.SetValue(RegColumns::Field(TRegCol::Quantity), QVariant::fromValue(trade->GetQuantity()));
  edit.SetValue(RegColumns::Field(TRegCol::Commission), QVariant::fromValue(trade->Commission));
  edit.SetValue(RegColumns::Field(TRegCol::TotalFee), QVariant::fromValue(trade->TotalFee));
  edit.SetValue(RegColumns::Field(TRegCol::AMT), QVariant::fromValue(trade->GetMoney()));
  return trade->ID;
}
