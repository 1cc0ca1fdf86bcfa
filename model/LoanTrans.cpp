#include "LoanTrans.h"

#include "ErrProcess.h"
#include "LoanAcct.h"
#include "Refusal.h"
#include "Schedule.h"

namespace {
const char kNoLoan[] = "账户信息不足。";
constexpr int kPrincipalCategory = 50;
constexpr int kInterestReceived = 52;
constexpr int kInterestPaid = 53;

// Repayment plans build their instalments from the loan.
[[maybe_unused]] const bool kInstalmentBuilderSet = (SetLoanInstalmentBuilder(BuildLoanInstalment), true);

// The loan account acctID, or nullptr when it is no stored loan account.
std::unique_ptr<TDebtAcct> OpenLoan(int acctID)
{
  if (acctID <= 0)
    return nullptr;
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(acctID);
  auto *loan = dynamic_cast<TDebtAcct *>(acct.get());
  if (!loan || !loan->Loaded)
    return nullptr;
  acct.release();
  return std::unique_ptr<TDebtAcct>(loan);
}

// The loan's balance in the book without the rows of transaction transID (0: all
// rows; a transaction kept elsewhere has no rows in the book).
bool LoanBalanceWithout(TDebtAcct &loan, int transID, Money &balance)
{
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(TDebtLend::SQL_LoanBalance), {loan.ID, loan.CurrType, transID}))
    return false;
  balance = q.Eof() ? Money() : q.FieldByName(QStringLiteral("Bala")).AsCurrency();
  return true;
}

// What a stored transaction did to its loan: its loan account and principal (Sum1).
struct TStoredLoanPart {
  int LoanAcct = 0;
  Money Principal;
  int TransType = 0;
};

bool ReadStoredPart(TStdTransaction &trans, TStoredLoanPart &part)
{
  part = {};
  return trans.ReadStoredHeader(TDebtLend::SQL_StoredSummary, [&part](const TBaseQuery &q) {
    part = {q.FieldByName(QStringLiteral("AcctNo1")).AsInteger(), q.FieldByName(QStringLiteral("Sum1")).AsCurrency(),
            q.FieldByName(QStringLiteral("TransType")).AsInteger()};
  });
}

bool IsInstalmentType(int type)
{
  return type == TTT_DebtStagePay || type == TTT_DebtStageWithdrawal;
}

// Takes what a stored transaction did back from a loan other than the one it now
// names (the transaction moved to another loan, or is deleted).
bool TakeBackFrom(const TStoredLoanPart &part, bool countTimes)
{
  std::unique_ptr<TDebtAcct> loan = OpenLoan(part.LoanAcct);
  if (!loan)
    return true;  // the loan is gone: nothing to keep in step
  if (countTimes && IsInstalmentType(part.TransType) && !loan->SetRemainTimes(loan->RemainTimes + 1))
    return false;
  return loan->SetRemainSum(loan->RemainSum - part.Principal);
}

bool RefuseNoLoan()
{
  TErrProcess::LogText(QString::fromUtf8(kNoLoan));
  return false;
}

// Saves a loan transaction: refuses one without both accounts (without its loan only,
// when the cash account may be missing) or whose loan is not stored, reads what the
// stored version did, then runs work(loan, before) in one database transaction.
template <class F>
bool SaveWithLoan(TStdTransaction &trans, int loanAcct, int cashAcct, const char *where, F &&work,
                  bool cashOptional = false)
{
  if (loanAcct == 0 || (cashAcct == 0 && !cashOptional))
    return RefuseNoLoan();
  return InOneWork(trans, where, [&] {
    std::unique_ptr<TDebtAcct> loan = OpenLoan(loanAcct);
    if (!loan)
      return RefuseNoLoan();
    TStoredLoanPart before;
    if (!ReadStoredPart(trans, before))
      return false;
    return work(*loan, before);
  });
}

// Deletes a loan transaction and takes what it did back from its loan, in one
// database transaction (deleteRows is the base class's delete).
template <class F> bool DeleteWithLoan(TStdTransaction &trans, const char *where, bool countTimes, F &&deleteRows)
{
  if (trans.ID == 0)
    return false;
  return InOneWork(trans, where, [&] {
    TStoredLoanPart stored;
    if (!ReadStoredPart(trans, stored) || !deleteRows())
      return false;
    return trans.IsPlanStore() || TakeBackFrom(stored, countTimes);
  });
}
} // namespace

// ---- lending and borrowing ------------------------------------------------------------

TDebtLend::TDebtLend(int store) : TStdTransaction(store)
{
  TDebtLend::Clear();
}

void TDebtLend::Clear()
{
  TStdTransaction::Clear();
  Category.TransType = TTT_DebtLend;
  LoanAcct = CashAcct = 0;
  Amount = Money();
}

bool TDebtLend::Load(int id)
{
  return TDebtLend::LoadConverted(id, 0);  // from no account: as stored
}

bool TDebtLend::LoadConverted(int id, int acctID)
{
  try {
    if (!TStdTransaction::Load(id))
      return false;
    if (acctID != 0) {
      const Money s = SumOfAcct(acctID);
      if (AcctNo2 != acctID)
        AcctNo2 = acctID;
      Sum1 = -s;
    }
    LoanAcct = AcctNo1;
    Amount = Sum1;
    CashAcct = AcctNo2;
    return true;
  } catch (...) {
    return false;
  }
}

bool TDebtLend::Save()
{
  // An amount lent or borrowed is above 0 (borrowing stores it negative).
  if (TransType() == TTT_DebtBorrow ? Amount >= Money() : Amount <= Money())
    return Refusal::Refuse(QStringLiteral("借贷金额必须大于0"));
  return SaveWithLoan(*this, LoanAcct, CashAcct, "TDebtLend.Save", [this](TDebtAcct &loan, const TStoredLoanPart &before) {
    const int c = loan.CurrType;
    Statements.Clear();
    AddStatement(LoanAcct, kPrincipalCategory, c, Amount);
    AddStatement(CashAcct, kPrincipalCategory, c, -Amount);
    SetSummary(LoanAcct, CashAcct, c, c, Amount, -Amount);
    if (!TStdTransaction::Save() || !Query().ExecSQL(QString::fromUtf8(SQL_SetItemID).arg(HeaderTable), {ItemID, ID}))
      return false;
    if (IsPlanStore())
      return true;  // planned, not lent yet
    if (before.LoanAcct != 0 && before.LoanAcct != LoanAcct && !TakeBackFrom(before, false))
      return false;
    Money balance;
    return LoanBalanceWithout(loan, IsBookStore() ? ID : 0, balance) && loan.SetRemainSum(balance + Amount);
  });
}

bool TDebtLend::Delete()
{
  return DeleteWithLoan(*this, "TDebtLend.Delete", false, [this] { return TStdTransaction::Delete(); });
}

TDebtBorrow::TDebtBorrow(int store) : TDebtLend(store)
{
  TDebtBorrow::Clear();
}

void TDebtBorrow::Clear()
{
  TDebtLend::Clear();
  Category.TransType = TTT_DebtBorrow;
}

// ---- repayments and collections --------------------------------------------------------

TDebtwithdrawal::TDebtwithdrawal(int store) : TStdTransaction(store)
{
  TDebtwithdrawal::Clear();
}

void TDebtwithdrawal::Clear()
{
  TStdTransaction::Clear();
  Category.TransType = TTT_Debtwithdrawal;
  LoanAcct = CashAcct = 0;
  Principal = Interest = Money();
}

bool TDebtwithdrawal::IsInstalment() const
{
  return IsInstalmentType(Category.TransType);
}

int TDebtwithdrawal::InterestCategory() const
{
  const int type = Category.TransType;
  return type == TTT_Debtwithdrawal || type == TTT_DebtStageWithdrawal ? kInterestReceived : kInterestPaid;
}

bool TDebtwithdrawal::Load(int id)
{
  return TDebtwithdrawal::LoadConverted(id, 0);  // from no account: as stored
}

bool TDebtwithdrawal::LoadConverted(int id, int acctID)
{
  try {
    if (!TStdTransaction::Load(id))
      return false;
    if (acctID != 0) {
      const Money s = SumOfAcct(acctID);
      if (acctID != AcctNo2) {
        AcctNo2 = acctID;
        if (acctID == AcctNo1)
          AcctNo1 = 0;
      }
      Sum2 = s;
      Sum1 = -s;
    }
    Principal = Sum1;
    Interest = Sum1 + Sum2;
    LoanAcct = AcctNo1;
    CashAcct = AcctNo2;
    return true;
  } catch (...) {
    return false;
  }
}

bool TDebtwithdrawal::Save()
{
  // Principal and interest are paid, never taken back: neither is below 0.
  if (GetPrincipal() < Money() || GetInterest() < Money())
    return Refusal::Refuse(QStringLiteral("本金和利息不能为负数"));
  return SaveWithLoan(*this, LoanAcct, CashAcct, "TDebtwithdrawal.Save",
                      [this](TDebtAcct &loan, const TStoredLoanPart &before) {
    const bool isNew = before.LoanAcct == 0 && before.TransType == 0;
    const int c = loan.CurrType;
    const int k = InterestCategory();
    Statements.Clear();
    AddStatement(LoanAcct, kPrincipalCategory, c, Principal);
    if (CashAcct != 0) {
      AddStatement(CashAcct, kPrincipalCategory, c, -Principal);
      AddStatement(CashAcct, k, c, Interest);
    }
    AddStatement(-1, k, c, -Interest);
    SetSummary(LoanAcct, CashAcct, c, c, Principal, -Principal + Interest);
    if (!TStdTransaction::Save())
      return false;
    if (!IsBookStore())
      return true;  // planned or archived: the loan is not repaid by it
    if (!isNew && before.LoanAcct != LoanAcct && !TakeBackFrom(before, true))
      return false;
    const bool countDown = IsInstalment() && (isNew || before.LoanAcct != LoanAcct);
    if (countDown && !loan.DecRemainTimes())
      return false;
    Money balance;
    return LoanBalanceWithout(loan, ID, balance) && loan.SetRemainSum(balance + Principal);
  }, IsInstalment());
}

bool TDebtwithdrawal::Delete()
{
  return DeleteWithLoan(*this, "TDebtwithdrawal.Delete", true, [this] { return TStdTransaction::Delete(); });
}

TDebtStageWithdrawal::TDebtStageWithdrawal(int store) : TDebtwithdrawal(store)
{
  TDebtStageWithdrawal::Clear();
}

void TDebtStageWithdrawal::Clear()
{
  TDebtwithdrawal::Clear();
  Category.TransType = TTT_DebtStageWithdrawal;
}

TDebtPay::TDebtPay(int store) : TDebtwithdrawal(store)
{
  TDebtPay::Clear();
}

void TDebtPay::Clear()
{
  TDebtwithdrawal::Clear();
  Category.TransType = TTT_DebtPay;
}

TDebtStagePay::TDebtStagePay(int store) : TDebtPay(store)
{
  TDebtStagePay::Clear();
}

void TDebtStagePay::Clear()
{
  TDebtPay::Clear();
  Category.TransType = TTT_DebtStagePay;
}
