/*
 * Implements the cash transactions: balance adjustments, income and expense, investment fees,
 * splits, transfers and reconciliations. Each kind keeps a few plain fields on top of
 * TStdTransaction; Load fills them from the statement rows or the summary, and Save rebuilds rows
 * and summary from them before the base class writes. LoadConverted fills the same fields from a
 * transaction that may be of another kind, seen from one account. Amounts are signed from the
 * account's side, positive for money coming in. Where a setter signs the amount by type or
 * category, that type or category has to be set first.
 */
#include "CashTrans.h"

#include "AcctObjBalance.h"
#include "Clock.h"
#include "ErrProcess.h"
#include "FinCalc.h"
#include "Refusal.h"

#include <cmath>

namespace {
const char kAdjustRefused[] = "账户、交易对象信息不足，或调整额为0均不可保存成功！";
const char kIncExpRefused[] = "收支项目、账户、币种信息不足";
const char kSplitRefused[] = "账户信息不足";
const char kXferRefused[] = "账户、币种信息不足";
const char kReconcileRefused[] = "账户、交易对象信息不足,或调整额为0均不可保存成功。";
} // namespace

// On false, currency is left untouched, so a caller's earlier value survives a failed lookup.
bool ReadAcctCurrency(int acctID, int &currency)
{
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(TAcctObjBalance::SQL_AcctCurrency), {acctID}) || q.RecordCount() == 0)
    return false;
  currency = q.FieldByName(QStringLiteral("CurrType")).AsInteger();
  return true;
}

// ---- TAcctBalaAdjust ----------------------------------------------------------------------

TAcctBalaAdjust::TAcctBalaAdjust(int store) : TStdTransaction(store) { TAcctBalaAdjust::Clear(); }

void TAcctBalaAdjust::Clear()
{
  TStdTransaction::Clear();
  AcctID = TransObjectID = 0;
  Amount = Cost = Money();
}

bool TAcctBalaAdjust::Load(int id)
{
  if (!TStdTransaction::Load(id))
    return false;
  if (Statements.Count() > 0) {
    const TStatement row = Statements.Get(0);
    // The direction is not read from a field of its own but from the sign of the first row; an
    // amount of zero counts as -1.
    Direction = row.Amount > Money() ? 1 : -1;
    AcctID = row.AcctID;
    TransObjectID = row.TransObjectID;
    Amount = row.Amount;
    Cost = row.Cost;
  }
  return true;
}

// With acctID 0 this is a plain Load. Otherwise the amount and object come from SumOfAcct for that
// account, while cost and category are reset because the source may have been another kind. An
// exception on the way is answered with false.
bool TAcctBalaAdjust::LoadConverted(int id, int acctID)
{
  try {
    if (acctID == 0)
      return Load(id);
    if (!TStdTransaction::Load(id))
      return false;
    Amount = SumOfAcct(acctID, &TransObjectID);
    AcctID = acctID;
    Cost = Money();
    Category.CategoryID = 0;
    Direction = Amount > Money() ? 1 : -1;
    return true;
  } catch (...) {
    return false;
  }
}

bool TAcctBalaAdjust::Save()
{
  return Guarded("TAcctBalaAdjust.Save", [this] {
    if (AcctID == 0 || TransObjectID == 0)
      return Refuse(kAdjustRefused);
    // The rows are rebuilt from the fields at each save; without the clear, saving a loaded
    // adjustment would add a second row to the one it came with.
    Statements.Clear();
    AddStatement(AcctID, 0, TransObjectID, Amount, Cost);
    SetSummary(AcctID, 0, TransObjectID, 0, Amount, Money());
    Category.CategoryID = 0;
    return TStdTransaction::Save();
  });
}

// The base constructor has already run its own Clear; this one runs again at its own level so that
// the transaction ends up with this class's type.
TCashAdjust::TCashAdjust(int store) : TAcctBalaAdjust(store) { TCashAdjust::Clear(); }

void TCashAdjust::Clear()
{
  TAcctBalaAdjust::Clear();
  Category.TransType = TTT_CashAdjust;
  SetDirection(1);
}

// Re-signs the amount already held, so set Amount first: with 50, direction -1 gives -50, and
// direction 1 turns that back into 50. A value other than 1 makes the amount negative.
void TCashAdjust::SetDirection(int d)
{
  Direction = qint8(d);
  Amount = d == 1 ? Amount.Abs() : -Amount.Abs();
}

TDebtAdjust::TDebtAdjust(int store) : TCashAdjust(store) { TDebtAdjust::Clear(); }

void TDebtAdjust::Clear()
{
  TCashAdjust::Clear();
  // Must follow the parent's Clear, which puts TTT_CashAdjust here.
  Category.TransType = TTT_DebtAdjust;
}

// ---- TIncExp --------------------------------------------------------------------------------

TIncExp::TIncExp(int store) : TStdTransaction(store) { TIncExp::Clear(); }

void TIncExp::Clear()
{
  TStdTransaction::Clear();
  Category.CategoryID = 0;
  Category.TransType = TTT_Inc;
  SetAmount(Money());
  AcctID = CurrencyID = 0;
}

// An id that is not found changes nothing. Amount is not re-signed when the type changes, so
// choose the category before calling SetAmount.
void TIncExp::SetCategory(int id)
{
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_CategoryType), {id}) || q.RecordCount() == 0)
    return;
  Category.CategoryID = id;
  // Only an income or expense category decides the type; the built-in categories of
  // other kinds would otherwise turn the row into a split or a transfer.
  const int type = q.FieldByName(QStringLiteral("CType")).AsInteger();
  if (type == TTT_Inc || type == TTT_Exp)
    Category.TransType = quint8(type);
}

// Takes the figure as entered and stores it signed for the account: an expense of 30 is held as
// -30, and GetAmount gives 30 again. A negative expense, such as a refund of -30, is held as +30.
void TIncExp::SetAmount(Money a)
{
  Amount = Category.TransType == TTT_Inc ? a : -a;
}

Money TIncExp::GetAmount() const
{
  return Category.TransType == TTT_Inc ? Amount : -Amount;
}

// Account and currency change together or not at all, so a failed lookup cannot pair the new
// account with the old currency.
void TIncExp::SetAccount(int acct)
{
  int currency = 0;
  if (!ReadAcctCurrency(acct, currency))
    return;
  AcctID = acct;
  CurrencyID = currency;
}

bool TIncExp::Load(int id)
{
  if (!TStdTransaction::Load(id))
    return false;
  if (Statements.Count() > 0) {
    const TStatement row = Statements.Get(0);
    // Assigned before SetCategory, which returns early for a category it cannot find; the row's id
    // is then still kept.
    Category.CategoryID = row.CategoryID;
    SetCategory(row.CategoryID);
    Amount = row.Amount;
    AcctID = row.AcctID;
    CurrencyID = row.TransObjectID;
  }
  return true;
}

bool TIncExp::LoadConverted(int id, int acctID)
{
  if (!TStdTransaction::Load(id))
    return false;
  // A given account contributes its own sum and its own currency; without one, the first side of
  // the summary is used.
  if (acctID != 0) {
    Amount = SumOfAcct(acctID);
    SetAccount(acctID);
  } else {
    Amount = Sum1;
    AcctID = AcctNo1;
    CurrencyID = AssetID1;
  }
  // The source may have had neither type, so the sign decides: above zero is income, zero or below
  // is expense.
  Category.TransType = Amount > Money() ? TTT_Inc : TTT_Exp;
  return true;
}

bool TIncExp::Save()
{
  return Guarded("TIncExp.Save", [this] {
    const int category = GetCategory();
    if (category == 0 || AcctID == 0 || CurrencyID == 0)
      return Refuse(kIncExpRefused);
    Statements.Clear();
    // The account's row goes first because Load reads row 0. The second row mirrors it under
    // account -1, so the two cancel out: an expense of 30 gives -30 on the account and +30 on -1.
    AddStatement(AcctID, category, CurrencyID, Amount);
    AddStatement(-1, category, CurrencyID, -Amount);
    SetSummary(AcctID, 0, CurrencyID, 0, Amount, Money());
    Category.CategoryID = category;
    return TStdTransaction::Save();
  });
}

// ---- TInvestFee ------------------------------------------------------------------------------

TInvestFee::TInvestFee(int store) : TIncExp(store) { TInvestFee::Clear(); }

void TInvestFee::Clear()
{
  TIncExp::Clear();
  Category.TransType = TTT_InvestFee;
  SetFeeKind(true);
}

// Like a category change, this does not re-sign Amount; pick the kind before SetAmount.
void TInvestFee::SetFeeKind(bool fee)
{
  Category.CategoryID = fee ? 25 : 3;
  IsFee = fee;
}

void TInvestFee::SetAmount(Money a)
{
  // The sign hangs on the category because TransType is the same for both kinds: a fee of 12 is
  // stored as -12, the other kind as 12.
  Amount = Category.CategoryID == 25 ? -a : a;
}

Money TInvestFee::GetAmount() const
{
  return Category.CategoryID == 25 ? -Amount : Amount;
}

bool TInvestFee::Load(int id)
{
  if (!TIncExp::Load(id))
    return false;
  IsFee = Category.CategoryID == 25;
  return true;
}

bool TInvestFee::LoadConverted(int id, int acctID)
{
  if (!TIncExp::LoadConverted(id, acctID))
    return false;
  // A fee or interest keeps its own type whatever the sign of the amount.
  Category.TransType = TTT_InvestFee;
  IsFee = Category.CategoryID == 25;
  return true;
}

// ---- TSplit -------------------------------------------------------------------------------------

TSplit::TSplit(int store) : TStdTransaction(store) { TSplit::Clear(); }

void TSplit::Clear()
{
  TStdTransaction::Clear();
  AcctID = CurrencyID = 0;
  ClearItems();
  Category.TransType = TTT_Split;
}

void TSplit::SetAccount(int acct)
{
  int currency = 0;
  if (!ReadAcctCurrency(acct, currency))
    return;
  AcctID = acct;
  CurrencyID = currency;
}

bool TSplit::Load(int id)
{
  if (!TStdTransaction::Load(id))
    return false;
  ClearItems();
  if (Statements.Count() > 0) {
    AcctID = Statements.Get(0).AcctID;
    CurrencyID = Statements.Get(0).TransObjectID;
  }
  for (int i = 0; i < Statements.Count(); ++i) {
    const TStatement row = Statements.Get(i);
    // Skips the mirror rows under account -1, so that a split saved with two items, and thus four
    // rows, loads as two items again.
    if (row.AcctID > 0)
      Items.append({row.CategoryID, row.Amount, row.Description});
  }
  return true;
}

bool TSplit::LoadConverted(int id, int acctID)
{
  if (!TStdTransaction::Load(id))
    return false;
  AcctID = AcctNo1;
  CurrencyID = AssetID1;
  ClearItems();
  for (int i = 0; i < Statements.Count(); ++i) {
    const TStatement row = Statements.Get(i);
    // With an account given, only its rows become items; without one, the rows of real accounts
    // do, which again leaves out -1. Descriptions are not carried over.
    if (acctID != 0 ? row.AcctID == acctID : row.AcctID >= 1)
      Items.append({row.CategoryID, row.Amount, QString()});
  }
  return true;
}

bool TSplit::Save()
{
  return Guarded("TSplit.Save", [this] {
    if (AcctID == 0 || CurrencyID == 0)
      return Refuse(kSplitRefused);
    // A split has no single category of its own; the rows carry those of the items.
    Category.CategoryID = -1;
    Statements.Clear();
    Money total;
    for (const TIncExpItem &item : std::as_const(Items)) {
      AddStatement(AcctID, item.CategoryID, CurrencyID, item.Amount, Money(), Money(), item.Description);
      AddStatement(-1, item.CategoryID, CurrencyID, -item.Amount, Money(), Money(), item.Description);
      // Items keep their signs, so the summary holds the net: 50 and -30 give 20.
      total += item.Amount;
    }
    SetSummary(AcctID, 0, CurrencyID, 0, total, Money());
    return TStdTransaction::Save();
  });
}

// ---- TXfer family ---------------------------------------------------------------------------------

TXfer::TXfer(int store) : TStdTransaction(store) { TXfer::Clear(); }

void TXfer::Clear()
{
  TStdTransaction::Clear();
  FromAcct = ToAcct = FromCurrencyID = ToCurrencyID = 0;
  FromAmount = ToAmount = Money();
}

// Makes both sides equal and opposite: 100 becomes -100 on the from side and 100 on the to side.
// Where the sides differ, as between two currencies, FromAmount and ToAmount are set directly.
void TXfer::SetAmount(Money a)
{
  FromAmount = -a;
  ToAmount = a;
}

// When the to side holds nothing positive, the from side answers instead: -80 and 0 give 80.
Money TXfer::GetAmount() const
{
  return ToAmount > Money() ? ToAmount : -FromAmount;
}

// Relies on the order in which Save adds the rows, from first and to second. A side whose row is
// absent keeps its values.
void TXfer::SidesFromRows()
{
  if (Statements.Count() > 0) {
    const TStatement from = Statements.Get(0);
    FromAcct = from.AcctID;
    FromCurrencyID = from.TransObjectID;
    FromAmount = from.Amount;
  }
  if (Statements.Count() > 1) {
    const TStatement to = Statements.Get(1);
    ToAcct = to.AcctID;
    ToCurrencyID = to.TransObjectID;
    ToAmount = to.Amount;
  }
}

bool TXfer::Load(int id)
{
  if (!TStdTransaction::Load(id))
    return false;
  // The plan store takes the sides from the rows, other stores from the summary; Save fills both
  // from the same fields.
  if (IsPlanStore()) {
    SidesFromRows();
  } else {
    FromAcct = AcctNo1;
    ToAcct = AcctNo2;
    FromCurrencyID = AssetID1;
    ToCurrencyID = AssetID2;
    FromAmount = Sum1;
    ToAmount = Sum2;
  }
  return true;
}

bool TXfer::LoadConverted(int id, int acctID)
{
  if (!TStdTransaction::Load(id))
    return false;
  const Money s = SumOfAcct(acctID);
  auto sides = [this](int fromAcct, int fromCurrency, Money fromAmount, int toAcct, int toCurrency, Money toAmount) {
    FromAcct = fromAcct;
    FromCurrencyID = fromCurrency;
    FromAmount = fromAmount;
    ToAcct = toAcct;
    ToCurrencyID = toCurrency;
    ToAmount = toAmount;
  };
  // Decides which account paid. If acctID is the first account and received money, the summary is
  // turned round: with s = 100 the second account becomes the from side and acctID the to side. If
  // the first account paid, or another account received, the stored order already fits. Otherwise
  // another account paid, so it becomes the from side and the first account the to side.
  if (acctID == AcctNo1 && s > Money())
    sides(AcctNo2, AssetID2, Sum2, AcctNo1, AssetID1, s);
  else if (acctID == AcctNo1 || s >= Money())
    sides(AcctNo1, AssetID1, Sum1, AcctNo2, AssetID2, Sum2);
  else
    sides(acctID, AssetID2, s, AcctNo1, AssetID1, Sum1);
  // In the plan store the rows have the last word and replace the sides chosen above.
  if (IsPlanStore())
    SidesFromRows();
  return true;
}

bool TXfer::Save()
{
  return Guarded("TXfer.Save", [this] {
    if (FromAcct == 0 && ToAcct == 0)
      return Refuse(kXferRefused);
    Statements.Clear();
    AddStatement(FromAcct, 0, FromCurrencyID, FromAmount);
    AddStatement(ToAcct, 0, ToCurrencyID, ToAmount);
    SetSummary(FromAcct, ToAcct, FromCurrencyID, ToCurrencyID, FromAmount, ToAmount);
    Category.CategoryID = 0;
    return TStdTransaction::Save();
  });
}

TCashXfer::TCashXfer(int store) : TXfer(store) { TCashXfer::Clear(); }

void TCashXfer::Clear()
{
  TXfer::Clear();
  Category.TransType = TTT_CashXfer;
}

TFixedLZDeposit::TFixedLZDeposit(int store) : TCashXfer(store) { TFixedLZDeposit::Clear(); }

void TFixedLZDeposit::Clear()
{
  TCashXfer::Clear();
  Category.TransType = TTT_LZCashDeposit;
}

TCurrExchange::TCurrExchange(int store) : TXfer(store) { TCurrExchange::Clear(); }

void TCurrExchange::Clear()
{
  TXfer::Clear();
  Category.TransType = TTT_CurrExchange;
}

TCurrChgXfer::TCurrChgXfer(int store) : TXfer(store) { TCurrChgXfer::Clear(); }

void TCurrChgXfer::Clear()
{
  TXfer::Clear();
  Category.TransType = TTT_CurrChgXfer;
}

void TCurrChgXfer::SetToAcct(int acct)
{
  ToAcct = acct;
  ReadAcctCurrency(acct, ToCurrencyID);
}

void TCurrChgXfer::SetFromAcct(int acct)
{
  FromAcct = acct;
  ReadAcctCurrency(acct, FromCurrencyID);
}

namespace {
// amount x rate into a (b = amount) or amount / rate into b (a = amount), through
// FillByRate; raises what it cannot fill.
Money FilledByRate(Money a, Money b, double rate, bool wantA)
{
  // isfinite is needed beside the comparison, because NaN < 0 is false and would slip through.
  if (!std::isfinite(rate) || rate < 0)
    throw ERefusedValue(QStringLiteral("汇率必须是大于0的数值"));
  // a and b are copies, so filling the empty one leaves the caller's amounts alone. A false answer
  // is raised as an amount too large.
  if (!FillByRate(a, b, rate))
    throw ERefusedValue(Refusal::AmountTooLarge());
  return wantA ? a : b;
}
} // namespace

// Passes the amount as a and gets b back: 700 at a rate of 7 gives 100. Raises ERefusedValue, so
// callers must be ready to catch it.
Money AmountDivRate(Money amount, double rate)
{
  return FilledByRate(amount, Money(), rate, false);
}

// The reverse of AmountDivRate: 100 at a rate of 7 gives 700, with the same exceptions.
Money AmountMulRate(Money amount, double rate)
{
  return FilledByRate(Money(), amount, rate, true);
}

// ---- TReconcile ---------------------------------------------------------------------------------

TReconcile::TReconcile(int store) : TStdTransaction(store) { TReconcile::Clear(); }

void TReconcile::Clear()
{
  TStdTransaction::Clear();
  TransObjectID = AcctID = 0;
  Amount = Money();
  PostAsIncExp = false;
  Category.TransType = TTT_Reconcile;
}

bool TReconcile::Load(int id)
{
  if (!TStdTransaction::Load(id))
    return false;
  if (Statements.Count() > 0) {
    const TStatement row = Statements.Get(0);
    AcctID = row.AcctID;
    TransObjectID = row.TransObjectID;
    Amount = row.Amount;
  }
  // A reconciliation posted as income or expense was saved under that type, so the choice is not
  // read back and starts switched off.
  PostAsIncExp = false;
  return true;
}

// Has a side effect: an invalid TDate is set to today and stays so. A failed query and an empty
// result both answer zero, so the caller cannot tell them apart.
Money TReconcile::BalanceBefore()
{
  if (!TDate.isValid())
    TDate = Clock::Today();
  TKvQuery q;
  // A new transaction has no ID yet and takes the balance up to its date; a saved one also binds
  // its ID, so that its own amount stays out of the balance before it.
  const bool ok = ID <= 0
                      ? q.OpenSQL(QString::fromUtf8(SQL_BalanceUpTo), {AcctID, TransObjectID, TDate})
                      : q.OpenSQL(QString::fromUtf8(SQL_BalanceBefore), {AcctID, TransObjectID, TDate, TDate, ID});
  return ok && q.RecordCount() > 0 ? q.FieldByName(QStringLiteral("Bala")).AsCurrency() : Money();
}

bool TReconcile::Save()
{
  return Guarded("TReconcile.Save", [this] {
    if (Amount.IsZero() || AcctID == 0 || TransObjectID == 0)
      return Refuse(kReconcileRefused);
    Statements.Clear();
    // Posted as income or expense, a difference of +20 goes to category 6 and -20 to category 7,
    // with the same mirror row under -1 that TIncExp writes. Otherwise a single row without
    // category corrects the account and nothing balances it.
    if (PostAsIncExp) {
      const bool income = Amount > Money();
      Category.CategoryID = income ? 6 : 7;
      Category.TransType = income ? TTT_Inc : TTT_Exp;
      AddStatement(AcctID, Category.CategoryID, TransObjectID, Amount);
      AddStatement(-1, Category.CategoryID, TransObjectID, -Amount);
    } else {
      Category.CategoryID = 0;
      AddStatement(AcctID, 0, TransObjectID, Amount);
    }
    SetSummary(AcctID, 0, TransObjectID, 0, Amount, Money());
    return TStdTransaction::Save();
  });
}
