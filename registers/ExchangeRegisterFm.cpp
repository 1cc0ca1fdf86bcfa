/*
 * Runs the register of a foreign exchange account and values the currencies it holds in one chosen
 * currency. An exchange's rate sits in two cells: the visible Rate is positive, while the hidden
 * Price adds a sign for the quote direction, positive for units bought per unit sold, negative for
 * units sold per unit bought. CellChanged answers the user's edits by looking up a rate or filling
 * the missing amount, and SetPrice writes both rate cells under the m_filling flag so that its own
 * writes are not taken for edits. Saving stores the signed price. The overview's currency list and
 * pie are drawn from one loaded set of holdings.
 */
#include "ExchangeRegisterFm.h"

#include "AcctKinds.h"
#include "AcctObjBalance.h"
#include "AmountPanel.h"
#include "Calculator.h"
#include "CashTrans.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "ExchangeSetting.h"
#include "FinCalc.h"
#include "KeyDropDown.h"
#include "MainCtrl.h"
#include "MoneyAttrs.h"
#include "NewItems.h"
#include "OverviewPage.h"
#include "PieFrame.h"
#include "PriceMemory.h"
#include "RegisterColumns.h"
#include "TranslList.h"
#include "sdObject.h"
#include "sdUtils.h"

#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QTreeWidget>
#include <cmath>

namespace {
// One bit per account kind, the form in which the attribute rows and the account list take a set
// of kinds.
constexpr quint16 ExchangeKindMask = 1 << akExchange;
const QString ExchangeRowRefused = QStringLiteral("请输入正确的外汇交易记录！");
const QString ExchangeTypeName = QStringLiteral("外汇交易");

// A currency as the grid's cells show it: its name without blanks and separators.
QString CurrencyCellName(int currency)
{
  TDicTableList *dics = DicTableList();
  // A cell with no currency chosen yet holds 0 and shows nothing, as does every cell while there
  // is no dictionary.
  return dics && currency > 0 ? dics->TransObjectTable().Currencies().NameOf(currency, true) : QString();
}

QString ValueCaption(int currency) { return QStringLiteral("折合") + CurrencyName(currency); }

const TAcctAttrTable &ExchangeAttrs()
{
  using MoneyAttrs::Detail;
  const quint16 fx = ExchangeKindMask;
  static const TAcctAttrTable table{
      AcctNameAttr(QStringLiteral("账户名称"), {QStringLiteral("账户名称不能为空！"), QStringLiteral("账户名称已经存在！")}),
      {.Name = QStringLiteral("账户说明"),
       .Tag = 1,
       .Text = [](TStdAcct &acct) { return acct.Description; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Description = value.Text; }},
      Detail(QStringLiteral("银行账号"), &TAcctDetail::AcctNo, &TAcctDetail::SetAcctNo, 0, fx),
      {.Name = QStringLiteral("开户银行"),
       .Kind = TAttrKind::Pick,
       .Items = [] { return PersonChoices(4); },
       .Key = [](TStdAcct &acct) { return acct.Detail.InstitutionID; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.InstitutionID = value.Key; }},
      {.Name = QStringLiteral("账户币种"), .Text = [](TStdAcct &acct) { return CurrencyName(acct.CurrType); }},
      {.Name = QStringLiteral("账户所有人"),
       .Kind = TAttrKind::Pick,
       .Items = [] { return PersonChoices(1); },
       .Key = [](TStdAcct &acct) { return acct.Owner; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Owner = value.Key; }},
      Detail(QStringLiteral("卡号"), &TAcctDetail::CardNo, &TAcctDetail::SetCardNo, 0, fx),
      Detail(QStringLiteral("客户号"), &TAcctDetail::ClientNo, &TAcctDetail::SetClientNo, 0, fx),
      Detail(QStringLiteral("联系方式"), &TAcctDetail::Contact, &TAcctDetail::SetContact, 1, fx),
      Detail(QStringLiteral("联系电话"), &TAcctDetail::Tele, &TAcctDetail::SetTele, 0, fx),
      {.Name = QStringLiteral("利率"),
       .Kind = TAttrKind::Currency,
       .Text = [](TStdAcct &acct) { return QString::number(acct.Detail.Rate); },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       { acct.Detail.Rate = QString(value.Text).remove(u',').trimmed().toDouble(); },
       .Check = [](TStdAcct &, const TAttrValue &value) {
         // Empty text is accepted, and the setter then stores 0. The flag stays false in that
         // case, so emptiness is tested before it. Commas are dropped here as in the setter: 1,000
         // passes and is stored as 1000.
         bool ok = false;
         const QString text = QString(value.Text).remove(u',').trimmed();
         if (!text.isEmpty())
           text.toDouble(&ok);
         return text.isEmpty() || ok ? QString() : QStringLiteral("利率必须是一个数字！");
       }},
      Detail(QStringLiteral("备注"), &TAcctDetail::Note, &TAcctDetail::SetNote, 1, fx),
      {.Name = QStringLiteral("密码"),
       .Kind = TAttrKind::Masked,
       .Text = [](TStdAcct &acct) { return acct.Detail.Password(); },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.SetPassword(value.Text.trimmed()); }},
  };
  return table;
}

// The balance row loads the holdings each time its text is asked for. Figure and caption both read
// the currency setting, so they change together when it does.
const TAcctAttrTable &ExchangeState()
{
  static const TAcctAttrTable table{
      {.Name = QStringLiteral("最后交易日期"), .Text = [](TStdAcct &acct) { return DateTimeToCnStr(acct.LastTransDate()); }},
      {.Name = QStringLiteral("余额"),
       .Kind = TAttrKind::Currency,
       .Text = [](TStdAcct &acct)
       { return TCurrencyHoldings::Load(acct.ID, ExchangeCurrencySetting()).Total.Format(2, true); },
       .Caption = [](const TStdAcct &)
       { return QStringLiteral("资金余额(") + CurrencyName(ExchangeCurrencySetting()) + u')'; }},
  };
  return table;
}
}  // namespace

// ---- currencies held ---------------------------------------------------------------------------

QString TCurrencyHoldings::ShareText(const TCurrencyHolding &row) const
{
  // With a negative value among the rows the shares would mean nothing: 80 and -30 total 50, and
  // the first would read 160%. The test for a positive total also keeps the division from zero.
  if (Total.Raw() <= 0 || AnyNegative)
    return QString();
  // A value of 25 in a total of 200 gives 12.50. Each share is rounded by itself, so the column
  // may miss 100.00 by a little.
  return Money::FromDouble(row.Value.ToDouble() / Total.ToDouble() * 100).Format(2, true);
}

// Takes the balances from the balance cache and values each at the current rate. Without the cache
// the result has no rows but still names the value currency, so the captions can be drawn.
TCurrencyHoldings TCurrencyHoldings::Load(int acctID, int valueCurrency)
{
  TCurrencyHoldings holdings;
  holdings.ValueCurrency = valueCurrency;
  TAcctObjBalance *cache = AcctObjBalance();
  if (!cache)
    return holdings;
  for (TAcctObjBalanceItem *item : cache->ItemsOfAcct(acctID)) {
    // The object of these items is the currency; items without one and currencies with nothing
    // left are not listed.
    if (item->TransObjID <= 0 || item->LastSum.IsZero())
      continue;
    TCurrencyHolding row;
    row.Currency = item->TransObjID;
    row.Name = CurrencyName(item->TransObjID);
    row.Balance = item->LastSum;
    // An overflow in one currency must not lose the whole list: the row is still added below, with
    // its value left at the default.
    try {
      row.Value = item->LastSum.MulDouble(GetRate(item->TransObjID, valueCurrency)).Rounded(4);
      // A value that would overflow the total is listed but not added. Values are rounded before
      // they are added, so the total matches the four-decimal values of the rows it counts.
      if (Money::CanAdd(holdings.Total, row.Value))
        holdings.Total += row.Value;
    } catch (const EMoneyOverflow &) {
    }
    holdings.AnyNegative = holdings.AnyNegative || row.Value.Raw() < 0;
    holdings.Rows.append(row);
  }
  return holdings;
}

// ---- the register -----------------------------------------------------------------------------

TExchangeRegisterFm::TExchangeRegisterFm(QWidget *parent) : TDealFm(parent)
{
  setWindowTitle(QStringLiteral("外汇交易明细"));
  const TRegPages pages = TRegPage::Entries | TRegPage::Overview;
  AddCommand(TRegCmd::FxTrade, pages, [this] { NewTransactionOfType(TTT_CurrExchange); }, 0);
  AddCommand(TRegCmd::CurrChange, pages, [this] { NewTransactionOfType(TTT_CurrChgXfer); }, 1);
  AddCommand(TRegCmd::Transfer, pages, [this] { NewTransactionOfType(TTT_CashXfer); }, 2);
  AddCommand(TRegCmd::Adjust, pages, [this] { NewTransactionOfType(TTT_CashAdjust); }, 3);
  // The general add command is put on no page; the four commands above take its place, each
  // opening its own type of transaction.
  SetCommandPages(TRegCmd::Add, {});

  Overview->SetAttrTables(ExchangeAttrs(), ExchangeState());
  Overview->pnlDetail->hide();
  Overview->AttrMenu->clear();
  Overview->AttrMenu->addAction(QStringLiteral("创建新账户"), this, [] {
    if (Controller())
      TNewItems(Controller()).NewAccountOfType(akExchange, 1, true);
  });
  // Must run before the overview page is first loaded, since filling it uses the list and the pie
  // made here.
  BuildCurrencyPanel();
  // The quote column is not stored. Its text is made from the row's two currencies and the sign of
  // its price whenever the cell is drawn, so a repaint is enough to update it.
  GridDBQuery->ComputedText = [this](int row, int column) {
    if (column != GridDBQuery->Col(TRegCol::QuoteName))
      return QString();
    const int type = GridDBQuery->ValueAt(row, GridDBQuery->TypeColumn).toInt();
    // A new row is an exchange from the start.
    if (!GridDBQuery->IsNewRow(row) && type != TTT_CurrExchange && type != TTT_CurrChgXfer)
      return QString();
    // Passes 1 or -1 instead of the price: a reversed row with no known rate has the price -0,
    // which does not compare as less than 0 and would lose its direction.
    return QuoteCaption(GridDBQuery->ValueAt(row, GridDBQuery->Col(TRegCol::OutCurr)).toInt(),
                        GridDBQuery->ValueAt(row, GridDBQuery->Col(TRegCol::InCurr)).toInt(),
                        RowReversed(row) ? -1 : 1);
  };
  // A change spanning several cells is passed over, because CellChanged needs a single column to
  // know what was edited.
  connect(GridDBQuery, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            if (topLeft == bottomRight)
              CellChanged(topLeft);
          });
  // A click on the quote turns it round. FlipQuote itself refuses rows that cannot be edited, so
  // the click needs no test for that.
  connect(DBGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex &cell) {
    if (cell.isValid() && cell.column() == GridDBQuery->Col(TRegCol::QuoteName))
      FlipQuote(cell.row());
  });
}

// Only the sign of the price counts here: the currency sold is named first for a positive price or
// 0, the one bought for a negative price.
QString TExchangeRegisterFm::QuoteCaption(int outCurr, int inCurr, double price)
{
  const QString sold = CurrencyCellName(outCurr), bought = CurrencyCellName(inCurr);
  return price < 0 ? TCurrExchangeCalc::JoinCaption(bought, sold) : TCurrExchangeCalc::JoinCaption(sold, bought);
}

// Looks the rate up in the row's own direction. If one unit sold buys 7.2, a straight row gets
// 7.2; a reversed row asks for the opposite pair and gets about -0.139.
double TExchangeRegisterFm::RateForCurrencies(int outCurr, int inCurr, bool reversed)
{
  double rate = 0;
  // An unknown rate is not guessed: the row waits for the user's.
  if (outCurr <= 0 || inCurr <= 0
      || !(reversed ? KnownRate(inCurr, outCurr, rate) : KnownRate(outCurr, inCurr, rate)))
    rate = 0;
  // An unknown rate comes out as 0 either way, which tells a caller nothing about the direction;
  // SetPrice therefore takes the direction as a separate argument.
  return reversed ? -rate : rate;
}

// ---- transactions page -----------------------------------------------------------------------

QVector<TRegCol> TExchangeRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate, C::CategoryName, C::OutCurr, C::InCurr,   C::QuoteName, C::Rate, C::OutSum,
          C::InSum,     C::Description,  C::PersonID, C::ID,      C::TransType, C::XX,   C::Price};
}

TRegColumnTable TExchangeRegisterFm::ColumnTable() const
{
  using C = TRegCol;
  // The cells keep the currency's number and only display its name; the rate lookup, the checks
  // and the saving all read the number.
  const auto currency = [](const QVariant &key) { return CurrencyCellName(key.toInt()); };
  return {{.Id = C::CategoryName, .Show = TRegColShow::Activity, .Width = 150, .ReadOnly = true},
          {.Id = C::OutCurr, .DisplayText = currency},
          {.Id = C::InCurr, .DisplayText = currency},
          // The signed rate: read and written by the register only.
          {.Id = C::Price, .Show = TRegColShow::Internal},
          {.Id = C::Description, .Show = TRegColShow::ListOnly}};
}

void TExchangeRegisterFm::OpenGridQuery()
{
  // The rows are placed by the days' counts; the grid reads only the rows it shows. (The
  // balances mix currencies: they are never shown.)
  OpenListByDays(TRegisterList::Exchange, 0, TTranslList::SQL_ExchangeRows);
}

int TExchangeRegisterFm::FillSameKindAccounts(QList<QPair<QString, int>> &list)
{
  return FillAccountsOfKinds(ExchangeKindMask, list);
}

// Only exchanges are typed into the grid. The other types are entered through their dialogs, and
// their rows stay read-only here.
bool TExchangeRegisterFm::CanEditRow(int transType) const { return transType == TTT_CurrExchange; }

// Transfers and adjustments have no rate, so that cell is left blank for them; a currency change
// shows its rate though it cannot be edited here.
bool TExchangeRegisterFm::ShowsCell(int transType, TRegCol column) const
{
  return column != TRegCol::Rate || transType == TTT_CurrExchange || transType == TTT_CurrChgXfer;
}

void TExchangeRegisterFm::AddByDialog() { NewTransactionOfType(TTT_CurrExchange); }

QVector<TRegCol> TExchangeRegisterFm::InitGridColumnInfo() const { return {TRegCol::InSum, TRegCol::OutSum}; }

bool TExchangeRegisterFm::CellButtonClick(const QModelIndex &cell, QChar search)
{
  // An invalid cell becomes Count, which is neither currency column, and so goes to the base class
  // with the rest.
  const TRegCol column = cell.isValid() ? GridDBQuery->IdOf(cell.column()) : TRegCol::Count;
  if (column != TRegCol::OutCurr && column != TRegCol::InCurr)
    return TDealFm::CellButtonClick(cell, search);
  // Answers true though nothing opens: the click on a read-only currency cell is dealt with and
  // must not reach the base class.
  if (!(GridDBQuery->flags(cell) & Qt::ItemIsEditable))
    return true;
  TKVTreeCloumDropDownList list;
  TKeyStrings currencies;
  LoadCurrencyStrings(currencies);
  for (const TKeyItem &item : currencies)
    list.PutItem(item.Text, item.Key);
  PickIntoCell(cell, list, search);
  return true;
}

double TExchangeRegisterFm::RowPrice(int row) const
{
  // An empty cell reads as 0, which the callers treat as no rate known.
  return GridDBQuery->ValueAt(row, GridDBQuery->Col(TRegCol::Price)).toString().toDouble();
}

bool TExchangeRegisterFm::RowReversed(int row) const
{
  // Looks for the minus in the text, not at the number, because -0 marks a reversed row without a
  // rate and as a number it equals 0.
  return GridDBQuery->ValueAt(row, GridDBQuery->Col(TRegCol::Price)).toString().trimmed().startsWith(u'-');
}

Money TExchangeRegisterFm::AmountAt(int row, TRegCol column) const
{
  return MoneyIn(GridDBQuery->ValueAt(row, GridDBQuery->Col(column)));
}

// The one place where the two rate cells are written, so they cannot drift apart. The direction is
// given separately because a price of 0 cannot carry it.
void TExchangeRegisterFm::SetPrice(int row, double price, bool reversed)
{
  // While this is set CellChanged ignores the writes below; otherwise the write to Rate would be
  // handled as a rate typed by the user and lead back here.
  m_filling = true;
  // A reversed row keeps its direction while its rate is 0 (not known yet).
  const QString text = price != 0 ? QString::number(price, 'g', 17) : reversed ? QStringLiteral("-0") : QStringLiteral("0");
  // The text has 17 significant digits, enough to read back exactly the same double.
  GridDBQuery->setData(GridDBQuery->index(row, GridDBQuery->Col(TRegCol::Price)), text);
  // The visible rate drops the sign, and an unknown rate leaves the cell empty rather than showing
  // 0.
  const double rate = std::fabs(price);
  GridDBQuery->setData(GridDBQuery->index(row, GridDBQuery->Col(TRegCol::Rate)),
                       rate > 0 ? QVariant::fromValue(Money::FromDouble(rate)) : QVariant());
  m_filling = false;
  // The quote text depends on the price but is no cell written here, so the grid is told to
  // repaint.
  DBGrid->viewport()->update();
}

bool TExchangeRegisterFm::FlipQuote(int row)
{
  // Whether the row may change is read from its Rate cell, since the cell clicked is the computed
  // quote.
  const QModelIndex rate = GridDBQuery->index(row, GridDBQuery->Col(TRegCol::Rate));
  if (row < 0 || !rate.isValid() || !(GridDBQuery->flags(rate) & Qt::ItemIsEditable))
    return false;
  // The same figure now quotes the other currency first.
  SetPrice(row, -RowPrice(row), !RowReversed(row));
  return true;
}

void TExchangeRegisterFm::CellChanged(const QModelIndex &cell)
{
  // Reacts only to the row being edited, and not to the cells SetPrice is filling.
  if (m_filling || cell.row() != GridDBQuery->EditRow())
    return;
  const int row = cell.row();
  const TRegCol column = GridDBQuery->IdOf(cell.column());
  // Read before anything is written: after an edit of Rate, the Price cell still holds the rate
  // from before it.
  const double price = RowPrice(row);
  const bool reversed = RowReversed(row);
  switch (column) {
  case TRegCol::OutCurr:
  case TRegCol::InCurr:
    // A new pair of currencies makes the old rate meaningless, so it is replaced even if the user
    // typed it. With a currency still missing or no rate known, the rate is cleared and the
    // direction kept.
    SetPrice(row,
             RateForCurrencies(GridDBQuery->ValueAt(row, GridDBQuery->Col(TRegCol::OutCurr)).toInt(),
                               GridDBQuery->ValueAt(row, GridDBQuery->Col(TRegCol::InCurr)).toInt(), reversed),
             reversed);
    break;
  case TRegCol::Rate: {
    // The rate is typed as a positive figure; the row keeps its quote direction.
    const double typed = AmountAt(row, TRegCol::Rate).ToDouble();
    // In a reversed row a typed 7.2 is stored as -7.2. A negative entry is refused by putting the
    // previous price back into both cells; an emptied cell gives 0.
    SetPrice(row, typed < 0 ? price : reversed ? -typed : typed, reversed);
    break;
  }
  case TRegCol::OutSum:
  case TRegCol::InSum: {
    const bool selling = column == TRegCol::OutSum;
    const Money typed = AmountAt(row, column), other = AmountAt(row, selling ? TRegCol::InSum : TRegCol::OutSum);
    // A figure already there is the user's: it is never overwritten.
    if (typed.Raw() <= 0 || other.Raw() > 0 || price == 0)
      break;
    Money filled;
    try {
      // Units bought per unit sold: price, or 1 / -price for a reversed quote.
      const bool multiply = selling != (price < 0);
      // At price 7.2, 100 sold fills in 720 bought. At -7.2, 100 sold is divided to about 13.89
      // bought, while 100 bought is multiplied to 720 sold.
      filled = multiply ? AmountMulRate(typed, std::fabs(price)) : AmountDivRate(typed, std::fabs(price));
    } catch (const std::exception &) {
      break;  // beyond what an amount holds: left for the user
    }
    // This write is not covered by m_filling. Should it come back as a change, the amount typed
    // first is already above 0, so that call stops at the test above.
    GridDBQuery->setData(GridDBQuery->index(row, GridDBQuery->Col(selling ? TRegCol::InSum : TRegCol::OutSum)),
                         QVariant::fromValue(filled));
    break;
  }
  default: break;
  }
}

bool TExchangeRegisterFm::ValidateGridRow(const TGridRowEdit &edit, QString &reason)
{
  // A row needs two currencies, two positive amounts and a rate; the -0 of a reversed row without
  // a rate counts as none. The amounts are not compared with the rate, so figures the user typed
  // himself stand.
  const Money out = AmountOf(edit, TRegCol::OutSum), in = AmountOf(edit, TRegCol::InSum);
  if (ValueOf(edit, TRegCol::OutCurr).toInt() <= 0 || ValueOf(edit, TRegCol::InCurr).toInt() <= 0 || out.Raw() <= 0
      || in.Raw() <= 0 || ValueOf(edit, TRegCol::Price).toString().toDouble() == 0) {
    reason = ExchangeRowRefused;
    return false;
  }
  reason = TooLargeAmountReason({out, in});
  return reason.isEmpty();
}

// Returns the stored transaction's number, or -1 with the reason when the row could not be saved.
qint64 TExchangeRegisterFm::SaveGridRow(TGridRowEdit &edit, Money &amount, QString &reason)
{
  TCurrExchange trans(StoreBook);
  if (!BeginRowSave(edit, trans, reason))
    return -1;
  trans.FromCurrencyID = ValueOf(edit, TRegCol::OutCurr).toInt();
  trans.ToCurrencyID = ValueOf(edit, TRegCol::InCurr).toInt();
  trans.SetFromAmount(ValueOf(edit, TRegCol::OutSum).value<Money>());
  trans.ToAmount = ValueOf(edit, TRegCol::InSum).value<Money>();
  // Stored with its sign, which is the only record of the quote direction.
  trans.Price = ValueOf(edit, TRegCol::Price).toString().toDouble();
  if (!SaveRowTransaction(trans, reason, QStringLiteral("这笔外汇交易没有记入账本（写入失败），输入的内容仍保留在这一行。")))
    return -1;
  amount = Money();  // no running balance
  // Set only once the transaction is stored. A new row has no type of its own until then, and
  // CanEditRow and ShowsCell go by the type.
  edit.SetValue(RegColumns::Field(TRegCol::TransType), int(TTT_CurrExchange));
  edit.SetValue(RegColumns::Field(TRegCol::CategoryName), ExchangeTypeName);
  return trans.ID;
}

// ---- overview page -------------------------------------------------------------------------

void TExchangeRegisterFm::BuildCurrencyPanel()
{
  pnlCurrencies = new TAmountPanel;
  pnlCurrencies->setObjectName(QStringLiteral("pnlCurrencies"));
  pnlCurrencies->SetTitle(QStringLiteral("余额明细"));
  auto *box = new QVBoxLayout(pnlCurrencies);
  // The top margin keeps the panel's painted title free; the other sides leave one pixel for the
  // border.
  box->setContentsMargins(1, pnlCurrencies->HeaderHeight(), 1, 1);
  dxTreeList = new QTreeWidget(pnlCurrencies);
  dxTreeList->setObjectName(QStringLiteral("dxTreeList"));
  dxTreeList->setRootIsDecorated(false);
  dxTreeList->setSelectionMode(QAbstractItemView::NoSelection);
  dxTreeList->setFocusPolicy(Qt::NoFocus);
  // The value caption is only a start: FillCurrencyPanel sets it to the currency in use on each
  // load.
  dxTreeList->setHeaderLabels({QStringLiteral("货币"), QStringLiteral("余额"), ValueCaption(2), QStringLiteral("占比(%)")});
  dxTreeList->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
  for (int c = 1; c < 4; ++c)
    dxTreeList->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  dxTreeList->setColumnWidth(0, 110);
  dxTreeList->setColumnWidth(1, 120);
  dxTreeList->setColumnWidth(2, 120);
  Pie = new TPieFrame(pnlCurrencies);
  Pie->setMinimumHeight(180);
  // Spare height goes to the list, which has the stretch; the pie keeps to its own height.
  box->addWidget(dxTreeList, 1);
  box->addWidget(Pie);
  Overview->AddPanel(pnlCurrencies, 460);
}

void TExchangeRegisterFm::LoadAttributesPage()
{
  // The base class loads its part first. If there is no account afterwards, the rows and the
  // currency panel are left as they were.
  TDealFm::LoadAttributesPage();
  if (!Account())
    return;
  Overview->FillAttrs(*Account());
  FillCurrencyPanel();
}

void TExchangeRegisterFm::FillCurrencyPanel()
{
  // Loaded once and kept, so the caption, the rows, the total and the pie all come from the same
  // figures even if the setting changes later.
  m_holdings = TCurrencyHoldings::Load(AcctID(), ExchangeCurrencySetting());
  dxTreeList->headerItem()->setText(2, ValueCaption(m_holdings.ValueCurrency));
  dxTreeList->clear();
  // Each item is created with the list as its parent, which owns it; clearing the list above
  // deleted those of the previous fill. Negative rows have balance and value in red.
  const auto addRow = [this](const QStringList &texts, bool negative) {
    auto *item = new QTreeWidgetItem(dxTreeList, texts);
    for (int c = 1; c < texts.size(); ++c)
      item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    if (negative) {
      item->setForeground(1, Qt::red);
      item->setForeground(2, Qt::red);
    }
  };
  Pie->ClearPie();
  for (const TCurrencyHolding &row : m_holdings.Rows) {
    addRow({row.Name, row.Balance.Format(2, true), row.Value.Format(2, true), m_holdings.ShareText(row)},
           row.Value.Raw() < 0);
    Pie->AddPieItem(row.Name, false, row.Value.ToDouble());
  }
  addRow({QStringLiteral("总计"), QString(), m_holdings.Total.Format(2, true), QStringLiteral("100.00")},
         m_holdings.Total.Raw() < 0);
  Pie->PieTitle.clear();
  Pie->DrawPieItems();
  // Decided after the items are added, so an account holding no currency shows no empty pie, and
  // the pie returns once there is something to draw.
  Pie->setVisible(Pie->ItemCount() > 0);
}

bool TExchangeRegisterFm::ValidateAttrRow(int) { return Account() && Overview->ValidateAttrs(*Account()); }

// The account is looked up again here, as it may be gone from the book by the time the row is
// saved; the user then gets a reason.
bool TExchangeRegisterFm::SaveAttrRow(int, QString &reason)
{
  if (!Account()) {
    reason = QStringLiteral("这个账户已不在账本中。");
    return false;
  }
  return Overview->SaveAttrs(*Account(), reason);
}
