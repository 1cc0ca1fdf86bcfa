/*
 * Implements two layers shared by the stock entry forms: the choice of account, cash account,
 * security and person, and above it the price, quantity and amount of a trade. The chosen account
 * drives the rest, since its market and currency decide which securities and cash accounts are
 * listed, so it must be set before the lists are reloaded. An entry is either a TStockTrans or a
 * TAcctBalaAdjust. In a trade form AmountsDirty and m_priceDirty carry a change from typing to the
 * recalculation on leaving the field.
 */
#include "StockDlgBase.h"

#include "AcctObjBalance.h"
#include "Calculator.h"
#include "CashTrans.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "InvestAccts.h"
#include "KeyDropDown.h"
#include "NewItems.h"
#include "TradeValues.h"
#include "StockTrans.h"
#include "sdUtils.h"

#include <QLabel>
#include <cmath>
#include <memory>

namespace TransDlg {

using namespace DialogFields;

namespace {
// The accounts that pay for or receive the money of a trade.
constexpr quint16 TradeCashKinds = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 12);

// A failed cast gives null, also for a null entry, which lets AccountOf and SecurityOf answer 0
// when no entry is loaded.
const TStockTrans *AsTrade(const TStdTransaction *t) { return dynamic_cast<const TStockTrans *>(t); }
const TAcctBalaAdjust *AsMove(const TStdTransaction *t) { return dynamic_cast<const TAcctBalaAdjust *>(t); }

int AccountOf(const TStdTransaction *t)
{
  if (const TStockTrans *trade = AsTrade(t))
    return trade->SecuAcct;
  if (const TAcctBalaAdjust *move = AsMove(t))
    return move->AcctID;
  return 0;
}

int SecurityOf(const TStdTransaction *t)
{
  if (const TStockTrans *trade = AsTrade(t))
    return trade->SecurityID;
  if (const TAcctBalaAdjust *move = AsMove(t))
    return move->TransObjectID;
  return 0;
}

// A stock account's market (1 to 6), 0 when none is chosen or it cannot be read.
int MarketOf(int acct, int &currency)
{
  TSecurityAcct a;
  currency = 0;
  if (acct <= 0 || !a.Load(acct))
    return 0;
  currency = a.CurrType;
  return a.SecuAcctType;
}

// The value of a field's text at the field's precision.
double Rounded(const TKVCalcuEdit &edit, int decimals)
{
  // At 3 decimals 12.3456 is scaled to 12345.6, rounded to 12346 and returned as 12.346.
  const double scale = std::pow(10.0, decimals);
  return std::round(edit.Value() * scale) / scale;
}
}  // namespace

// ---- the account, cash-account, security and person lists ----------------------------------

TStockDlgBase::TStockDlgBase(int transType, TCodeList codeList, bool withFundAcct, bool codeAddNew, QWidget *parent)
  : TTransDlgFm(parent)
  , m_type(transType)
  , m_codeList(codeList)
  , m_codeAddNew(codeAddNew)
{
  selInvestAcct = KeyDropDown(RzPanel1, "selInvestAcct");
  // Forms without a cash account have no selFundAcct, so the code below tests the pointer before
  // using it.
  if (withFundAcct) {
    selFundAcct = KeyDropDown(RzPanel1, "selFundAcct");
    selFundAcct->AllowNone = true;
    selFundAcct->OnAddNew = NewAccountInto(selFundAcct->Items(), CashAndBankGroup);
  }
  selCode = KeyDropDown(RzPanel1, "selCode");
  selPerson = KeyDropDown(RzPanel1, "selPerson");
  selPerson->AllowNone = true;
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  selInvestAcct->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfTypeIntoList(selInvestAcct->Items(), Kind().AcctKind, 0, false);
  };
  selInvestAcct->OnCloseUp = [this] { AccountChanged(); };
  setMinimumWidth(480);
}

TStockDlgBase::~TStockDlgBase() = default;

void TStockDlgBase::AddAccountRows()
{
  AddInputRow(QString::fromUtf8(Kind().AcctCaption), selInvestAcct);
  if (selFundAcct)
    AddInputRow(QStringLiteral("资金账户"), selFundAcct);
  AddInputRow(QString::fromUtf8(Kind().CodeCaption), selCode);
}

void TStockDlgBase::AddPersonRow() { AddInputRow(QStringLiteral("人员"), selPerson); }

void TStockDlgBase::AddNewSecurity(int &newId, bool &show)
{
  Q_UNUSED(show);
  int currency = 0;
  // The security editor offers the security types of the account's market.
  newId = AddDictionaryItem(QStringLiteral("Security"), MarketOf(selInvestAcct->Key(), currency), selCode->Items());
}

void TStockDlgBase::ReloadCodeList()
{
  const int acct = selInvestAcct->Key();
  int currency = 0;
  const int market = MarketOf(acct, currency);
  // Just the market smOther narrows the list by the account's currency; for the others 0 is
  // passed.
  const int listCurrency = market == smOther ? currency : 0;
  if (m_codeList == TCodeList::Held) {
    LoadAcctHeldSecuDropDown(market, KeptSecurity(), acct, selCode->Items(), listCurrency);
  } else if (market > 0) {
    LoadSecuDropDownByKind(market, selCode->Items(), listCurrency);
  } else if (m_type == TTT_StockIn) {
    // Without an account nothing can be brought in.
    ClearDropDown(selCode->Items());
  }
  // The handler is set anew at each reload, because a market list without a readable account has
  // no market to add a security to.
  if (m_codeAddNew && (m_codeList == TCodeList::Held || market > 0))
    selCode->OnAddNew = [this](QObject *, int &newId, bool &show) { AddNewSecurity(newId, show); };
  else
    selCode->OnAddNew = nullptr;
  // This selects the entry's security, so a caller that wants another one sets its key after the
  // reload, as ResetForNew does.
  selCode->SetKey(ModelSecurity());
}

int TStockDlgBase::KeptSecurity() const
{
  // A security sold out by the stored entry may be gone from the holdings, so its key is passed
  // along while the account is still the stored one. A new entry or another account gives 0.
  return m_editing && selInvestAcct->Key() == m_storedAcct ? m_storedSecurity : 0;
}

void TStockDlgBase::ReloadFundAccts()
{
  if (!selFundAcct)
    return;
  const int currency = AcctCurrency(selInvestAcct->Key(), true);
  QList<int> currencies;
  if (currency > 0)
    currencies << currency;
  // A stored entry keeps its own cash account when the currency matches.
  const TStockTrans *trade = AsTrade(Transaction);
  int extra = 0;
  if (TransID > 0 && trade && trade->CashAcct > 0 && (currency <= 0 || AcctCurrency(trade->CashAcct, true) == currency))
    extra = trade->CashAcct;
  // Read before the reload and set again after it, so that the chosen cash account survives a
  // change of account if it is still listed.
  const int chosen = selFundAcct->Key();
  LoadAcctDropDown(TradeCashKinds, selFundAcct->Items(), LinkFilter::WithoutLinkedCash, currencies, extra);
  selFundAcct->InsertNoneEntry();
  selFundAcct->SetKey(chosen);
}

void TStockDlgBase::ReloadAccountLists()
{
  ReloadCodeList();
  ReloadFundAccts();
}

void TStockDlgBase::LoadLists(const TStdTransaction *trans)
{
  LoadPersonDropDown(0, selPerson->Items());
  selPerson->InsertNoneEntry();
  // The mask has the single bit of this form's account kind: kind 6, for example, gives 64. The
  // entry's own account is passed along as well.
  LoadAcctDropDown(quint16(1 << Kind().AcctKind), selInvestAcct->Items(), 3, {}, AccountOf(trans));
}

int TStockDlgBase::ModelAccount() const { return AccountOf(Transaction); }
int TStockDlgBase::ModelSecurity() const { return SecurityOf(Transaction); }

std::unique_ptr<TStdTransaction> TStockDlgBase::MakeTransaction()
{
  return TStdTransaction::CreateByType(m_type, Mode);
}

bool TStockDlgBase::ShowTransaction(TStdTransaction &trans)
{
  if (trans.TransType() != m_type || (!AsTrade(&trans) && !AsMove(&trans)))
    return false;
  // The stored account and security are set before the reload, because KeptSecurity reads them to
  // build the list of holdings.
  m_editing = true;
  m_storedAcct = AccountOf(&trans);
  m_storedSecurity = SecurityOf(&trans);
  AcctID = m_storedAcct;
  selInvestAcct->SetKey(AcctID);
  ReloadAccountLists();
  selCode->SetKey(m_storedSecurity);
  selPerson->SetKey(trans.PersonID);
  if (selFundAcct)
    selFundAcct->SetKey(AsTrade(&trans) ? AsTrade(&trans)->CashAcct : 0);
  ShowAmounts(trans);
  return true;
}

void TStockDlgBase::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  // The old entry is cleared and editing switched off before the reload, which otherwise would
  // pick up the previous security.
  if (Transaction)
    Transaction->Clear();
  m_editing = false;
  selInvestAcct->SetKey(AcctID);
  ReloadAccountLists();
  if (selFundAcct)
    selFundAcct->SetKey(LastFundAcct);
  // FillTransaction sets Extra and LastFundAcct, so the next entry starts with the last security
  // and cash account.
  selCode->SetKey(Extra);
  ClearAmounts();
  selPerson->SetKey(0);
}

bool TStockDlgBase::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (selInvestAcct->Key() <= 0)
    return Refuse(QString::fromUtf8(Kind().NoAcct), selInvestAcct);
  if (selFundAcct && selFundAcct->Key() > 0) {
    const int a = AcctCurrency(selInvestAcct->Key(), false), b = AcctCurrency(selFundAcct->Key(), false);
    // A currency of 0 on either side skips the test; two known currencies must match.
    if (a != 0 && b != 0 && a != b)
      return Refuse(QStringLiteral("账户的币种不一样，不能保存"), selFundAcct);
  }
  if (selCode->Key() <= 0)
    return Refuse(QString::fromUtf8(Kind().NoCode), selCode);
  if (!ValidateAmounts())
    return false;
  const int acct = selInvestAcct->Key(), obj = selCode->Key();
  // The holding is checked last, once the fields are valid, and just for types that take units
  // out; the result of the question decides whether the save goes on.
  return !TradeValues::TakesUnitsOut(m_type)
         || ConfirmWithinHolding(HeldBeforeEntry(acct, obj), UnitsOut(), selInvestAcct->text(), selCode->text(),
                                 Kind().UnitDecimals, UnitsField());
}

bool TStockDlgBase::FillTransaction()
{
  const int security = selCode->Key();
  if (auto *trade = dynamic_cast<TStockTrans *>(Transaction)) {
    trade->SetAccount(selInvestAcct->Key());
    trade->SecurityID = security;
    trade->CashAcct = selFundAcct ? qMax(0, selFundAcct->Key()) : 0;
  } else if (auto *move = dynamic_cast<TAcctBalaAdjust *>(Transaction)) {
    move->SetAccount(selInvestAcct->Key());
    move->TransObjectID = security;
  } else {
    return false;
  }
  Transaction->PersonID = qMax(0, selPerson->Key());
  FillAmounts(*Transaction);
  if (selFundAcct)
    LastFundAcct = qMax(0, selFundAcct->Key());
  Extra = security;
  return true;
}

void TStockDlgBase::OnValueChange(TKVCalcuEdit *edit, int decimals, std::function<void()> changed)
{
  // The last value lives on between calls of the handler. Rounded values are compared, so retyping
  // 1.5 as 1.50 is no change.
  auto last = std::make_shared<double>(Rounded(*edit, decimals));
  connect(edit, &QLineEdit::textChanged, this, [edit, decimals, changed, last] {
    const double now = Rounded(*edit, decimals);
    if (now == *last)
      return;
    *last = now;
    // The new value is already stored, so a callback that writes the same value back does not
    // start another round.
    changed();
  });
}

double TStockDlgBase::ValueAt(const TKVCalcuEdit &edit, int decimals) { return Rounded(edit, decimals); }

void TStockDlgBase::DeclareUnitsMoved(TKVCalcuEdit *edit, const char *caption)
{
  // One field serves both classes. The reference cast throws std::bad_cast for another type, but
  // ShowTransaction and FillTransaction turn such an entry away first.
  DeclareField({.Edit = edit, .Caption = caption, .Kind = TFieldKind::Quantity, .Decimals = 0, .Empty = "请输入数量",
                .Refused = "数量不能为零和负数",
                .Get = [](TStdTransaction &t) {
                  const TAcctBalaAdjust *move = AsMove(&t);
                  return (move ? move->GetAmount() : dynamic_cast<const TStockTrans &>(t).GetQuantity()).ToDouble();
                },
                .Set = [](TStdTransaction &t, const TFieldValue &v) {
                  if (auto *move = dynamic_cast<TAcctBalaAdjust *>(&t))
                    move->SetAmount(v.Amount);
                  else
                    dynamic_cast<TStockTrans &>(t).SetQuantity(v.Amount);
                }});
}

// ---- trades with price, quantity and amount -------------------------------------------------

TStockTradeDlgBase::TStockTradeDlgBase(int transType, TCodeList codeList, bool codeAddNew, QWidget *parent,
                                       int quantityDecimals)
  : TStockDlgBase(transType, codeList, true, codeAddNew, parent)
  , m_quantityDecimals(quantityDecimals)
{
  edPrice = AmountEdit(RzPanel1, "edPrice", QLatin1String(StockPriceFormat));
  edQuantity = quantityDecimals > 0 ? AmountEdit(RzPanel1, "edQuantity")
                                    : AmountEdit(RzPanel1, "edQuantity", QLatin1String(StockQuantityFormat));
  edCashSum = AmountEdit(RzPanel1, "edCashSum");
  edPrice->setMaxLength(12);
  edQuantity->setMaxLength(quantityDecimals > 0 ? 12 : 8);
  edCashSum->setMaxLength(12);
  // A change of price or quantity marks the amount itself as outdated. Typing in edCashSum sets
  // neither flag here, so a corrected amount stays.
  const auto changed = [this] {
    m_priceDirty = true;
    edPriceChange();
  };
  OnValueChange(edPrice, 3, changed);
  OnValueChange(edQuantity, quantityDecimals, changed);
  for (TKVCalcuEdit *e : {edPrice, edQuantity})
    connect(e, &QLineEdit::editingFinished, this, [this] { edPriceExit(); });
}

void TStockTradeDlgBase::DeclarePrice(const char *caption, const char *empty, const char *refused)
{
  DeclareField({.Edit = edPrice, .Caption = caption, .Kind = TFieldKind::Price, .Decimals = 3, .Empty = empty,
                .Refused = refused, .Get = ValueOf(&TStockTrans::Price), .Set = ValueInto(&TStockTrans::Price)});
}

void TStockTradeDlgBase::DeclareQuantity(const char *caption, const char *empty, const char *refused)
{
  DeclareField({.Edit = edQuantity, .Caption = caption, .Kind = TFieldKind::Quantity, .Decimals = m_quantityDecimals,
                .Empty = empty, .Refused = refused, .Get = MoneyOf(&TStockTrans::GetQuantity),
                .Set = MoneyInto(&TStockTrans::SetQuantity)});
}

void TStockTradeDlgBase::DeclareCashSum(const char *empty, const char *refused, TFieldRule rule)
{
  DeclareField({.Edit = edCashSum, .Caption = "金额", .Empty = empty, .Refused = refused, .Rule = rule,
                .AsTyped = true, .Derived = true, .Get = MoneyOf(&TStockTrans::GetMoney),
                .Set = MoneyInto(&TStockTrans::SetMoney)});
}

void TStockTradeDlgBase::DeclareStockTrade(const char *priceCaption, const char *amountEmpty,
                                           const char *amountRefused, TFieldRule rule)
{
  DeclarePrice(priceCaption, "请输入单价", "单价不能为零和负数");
  DeclareQuantity("数量/总面值", "请输入数量", "数量不能为零和负数");
  DeclareCashSum(amountEmpty, amountRefused, rule);
}

// Uses the 3 decimals that OnValueChange compares, so a change too small to be noticed does not
// enter the calculation either.
double TStockTradeDlgBase::PriceOf() const { return Rounded(*edPrice, 3); }
Money TStockTradeDlgBase::QuantityOf() const
{
  return Money::FromDouble(Rounded(*edQuantity, m_quantityDecimals));
}

QWidget *TStockTradeDlgBase::UnitsField() const { return edQuantity; }

void TStockTradeDlgBase::edPriceChange() { AmountsDirty = true; }

void TStockTradeDlgBase::edPriceExit()
{
  // Without a change nothing is recalculated, which keeps a stored or hand-corrected amount when
  // the user merely tabs through.
  if (!AmountsDirty)
    return;
  if (RecalcAmounts()) {
    // Cleared after the recalculation, since filling the fields can set AmountsDirty through their
    // handlers. On failure both flags stay set and the next exit tries again.
    AmountsDirty = false;
    m_priceDirty = false;
  }
}

bool TStockTradeDlgBase::RecalcAmounts()
{
  // With a PriceUnit of 100, a price of 101.5 and a quantity of 2000 give 101.5 x 2000 / 100 =
  // 2030.
  const double amount = PriceOf() * QuantityOf().ToDouble() / PriceUnit();
  // Raw counts ten-thousandths, hence the division. An infinite or too large product returns false
  // and leaves the old amount in place.
  if (!std::isfinite(amount) || std::fabs(amount) >= double(MaxEntryAmount.Raw()) / 10000)
    return false;
  if (amount >= 0)
    edCashSum->SetValue(Money::FromDouble(amount).Rounded(2).ToDouble());
  return true;
}

bool TStockTradeDlgBase::DerivedCurrent()
{
  if (!m_priceDirty)
    return true;
  // Leaving the commission or fee field may have cleared AmountsDirty alone, and edPriceExit would
  // then return at once.
  AmountsDirty = true;
  edPriceExit();
  // A flag still set means that the recalculation failed, so the outdated amount is refused.
  if (m_priceDirty)
    return Refuse(QString::fromUtf8(RecalcFailedText), edPrice);
  return true;
}

void TStockTradeDlgBase::ShowAmounts(TStdTransaction &trans)
{
  ShowFields(trans);
  // Filling price and quantity counts as a change, so the flags are reset afterwards; otherwise
  // the stored amount could be recalculated.
  AmountsDirty = false;
  m_priceDirty = false;
}

void TStockTradeDlgBase::ClearAmounts()
{
  ClearFields();
  AmountsDirty = false;
  m_priceDirty = false;
}

bool TStockTradeDlgBase::ValidateInput() { return TStockDlgBase::ValidateInput(); }

// Moves edCashSum by the change of a fee since its field got the focus: from 5.00 to 8.00, an
// amount of 1000.00 becomes 1003.00, or 997.00 for a sale. The caller keeps feeOnEnter and must
// renew it after a true result, or the next edit would count the old change again.
bool TStockTradeDlgBase::MoveAmountByFee(const TKVCalcuEdit &fee, qint64 feeOnEnter, bool sale)
{
  if (!AmountsDirty || fee.Value() < 0)
    return false;
  const qint64 delta = qint64(std::llround(fee.Value() * 10000)) - feeOnEnter;
  const qint64 amount = qint64(std::llround(edCashSum->Value() * 10000)) + (sale ? -delta : delta);
  if (amount <= 0)
    return false;
  edCashSum->SetValue(double(amount) / 10000);
  AmountsDirty = false;
  return true;
}

}  // namespace TransDlg
