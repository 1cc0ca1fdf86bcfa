/*
 * Books money leaving deposits, and on a maturity also moves the deposit itself. A withdrawal
 * turns principal and interest into four statements and a header summary, from which loading works
 * the two amounts back out. A maturity joins that with the deposit's own save in one database
 * transaction: it closes the deposit or shifts it to the next term, and deleting it takes the step
 * back. In the plan store only the entry is written or removed and the deposit is left alone.
 */
#include "DepositTrans.h"

#include "DepositAcct.h"
#include "ErrProcess.h"

namespace {
constexpr int kInterestCategory = 3;
const char kNoAcctOrCurrency[] = "账户、币种信息不足";
const QString kDateForm = QStringLiteral("yyyy-MM-dd");

// The fixed deposit of id, loaded; nullptr when there is none.
std::unique_ptr<TFixedDepositAcct> LoadDeposit(int id)
{
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(id);
  auto *deposit = dynamic_cast<TFixedDepositAcct *>(acct.get());
  if (!deposit || !deposit->Loaded)
    return nullptr;
  acct.release();
  return std::unique_ptr<TFixedDepositAcct>(deposit);
}

void RecomputeEndAmount(TFixedDepositAcct &d)
{
  d.EndAmount = TFixedDepositAcct::CalcEndAmount(d.DepositKind, d.TaxDeduct, d.BeginDate, d.InitSum.ToDouble(),
                                                 d.Term, d.GetYearRate());
}
}

// ---- withdrawals --------------------------------------------------------------------------

TCashwithdraw::TCashwithdraw(int store) : TStdTransaction(store) { TCashwithdraw::Clear(); }

void TCashwithdraw::Clear()
{
  TStdTransaction::Clear();
  Category.TransType = TTT_Cashwithdraw;
  Category.CategoryID = 0;
  FromAcct = ToAcct = CurrencyID = 0;
  Principal = Interest = Money();
}

bool TCashwithdraw::Load(int id)
{
  if (!TStdTransaction::Load(id))
    return false;
  FromAcct = AcctNo1;
  // Inverts the summary of WriteWithdrawal: 1,000 with 50 interest is stored as Sum1 = -1000 and
  // Sum2 = 1050, so Sum2 + Sum1 gives back the 50.
  Principal = -Sum1;
  Interest = Sum2 + Sum1;
  ToAcct = AcctNo2;
  CurrencyID = AssetID1;
  return true;
}

bool TCashwithdraw::LoadConverted(int id, int acctID)
{
  if (!TCashwithdraw::Load(id))
    return false;
  if (acctID == 0)
    return true;
  const Money s = SumOfAcct(acctID);
  if (s < Money()) {
    FromAcct = acctID;
    Principal = -s;
  } else if (s > Money()) {
    ToAcct = acctID;
    Principal = s;
  }
  CurrencyID = acctID == AcctNo1 ? AssetID1 : AssetID2;
  return true;
}

bool TCashwithdraw::WriteWithdrawal()
{
  if ((FromAcct == 0 && ToAcct == 0) || CurrencyID == 0)
    return Refuse(kNoAcctOrCurrency);
  // Emptied first so that a second save does not add the rows twice. With the same amounts the
  // four rows cancel out: -1,000, +1,000, +50 and -50.
  Statements.Clear();
  AddStatement(FromAcct, 0, CurrencyID, -Principal);
  AddStatement(ToAcct, 0, CurrencyID, Principal);
  AddStatement(ToAcct, kInterestCategory, CurrencyID, Interest);
  AddStatement(-1, kInterestCategory, CurrencyID, -Interest);
  SetSummary(FromAcct, ToAcct, CurrencyID, CurrencyID, -Principal, Principal + Interest);
  return TStdTransaction::Save();
}

bool TCashwithdraw::Save()
{
  try {
    return WriteWithdrawal();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TCashwithdraw.Save"));
    return false;
  }
}

// ---- maturities ---------------------------------------------------------------------------

TFixedDepositMature::TFixedDepositMature(int store) : TCashwithdraw(store) { TFixedDepositMature::Clear(); }

void TFixedDepositMature::Clear()
{
  TCashwithdraw::Clear();
  Category.TransType = TTT_FixedDepositMature;
  Renew = false;
}

bool TFixedDepositMature::Load(int id)
{
  if (!TCashwithdraw::Load(id))
    return false;
  Renew = FromAcct == ToAcct;
  return true;
}

bool TFixedDepositMature::LoadConverted(int id, int acctID)
{
  if (!TCashwithdraw::LoadConverted(id, acctID))
    return false;
  Renew = FromAcct == ToAcct;
  return true;
}

bool TFixedDepositMature::Save()
{
  if (IsPlanStore())
    return TCashwithdraw::Save();
  try {
    return SaveWithDeposit();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TFixedDepositMature.Save"));
    return false;
  }
}

bool TFixedDepositMature::SaveWithDeposit()
{
  std::unique_ptr<TFixedDepositAcct> deposit = LoadDeposit(FromAcct);
  if (!deposit)
    return false;
  TDbTransaction work(Query().Connection());
  if (!work.Begun())
    return false;
  const QString oldFIID = FIID;
  const int oldID = ID;
  if (Renew) {
    ToAcct = deposit->ID;
    // Only a new renewal moves the term; saving a stored one again must not push it on once more.
    // A term from 2024-01-15 to 2024-07-15 becomes 2024-07-15 to 2025-01-15, with 2024-01-15 put
    // into FIID before BeginDate is overwritten.
    if (ID == 0) {
      // The term moves on; the begin date it had is kept for a delete.
      FIID = deposit->BeginDate.toString(kDateForm);
      deposit->BeginDate = deposit->EndDate;
      deposit->EndDate = deposit->BeginDate.addMonths(deposit->Term);
      if (deposit->DepositKind == dkLumpSum)
        deposit->InitSum = Principal + Interest;
      if (deposit->DepositKind != dkInstalmentOut)
        RecomputeEndAmount(*deposit);
    }
  } else if (ToAcct == deposit->ID) {
    // Left equal, the accounts would make the next Load take this closing for a renewal.
    ToAcct = 0;
  }
  // The deposit is marked before its own save, because SaveOwnRow ends the schedules of a finished
  // account. A step that answers false skips the rest, Commit included, and the object gets its
  // former ID and FIID back.
  const bool done = deposit->SetFinished(!Renew) && TCashwithdraw::Save() && deposit->Save() && work.Commit();
  if (!done) {
    FIID = oldFIID;
    ID = oldID;
  }
  return done;
}

bool TFixedDepositMature::Delete()
{
  if (ID == 0)
    return false;
  // An object with only its ID set is loaded first, since FromAcct, Renew and FIID decide what is
  // undone.
  if (!Loaded && !Load(ID))
    return false;
  if (IsPlanStore())
    return TCashwithdraw::Delete();
  try {
    return DeleteWithDeposit();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TFixedDepositMature.Delete"));
    return false;
  }
}

bool TFixedDepositMature::DeleteWithDeposit()
{
  TDbTransaction work(Query().Connection());
  if (!work.Begun())
    return false;
  // A deposit that can no longer be loaded does not stop the entry from being removed.
  if (std::unique_ptr<TFixedDepositAcct> deposit = LoadDeposit(FromAcct)) {
    if (!deposit->SetFinished(false))
      return false;
    if (Renew) {
      // The previous term exactly as it was: its end is this term's begin, its begin
      // the date kept by the renewal (one term back for a renewal that kept none).
      const QDate kept = QDate::fromString(FIID, kDateForm);
      // EndDate takes BeginDate before that is replaced. Counting months back is not exact, hence
      // the kept date: 2024-01-31 plus one month is 2024-02-29, but one month back from there is
      // 2024-01-29.
      deposit->EndDate = deposit->BeginDate;
      deposit->BeginDate = kept.isValid() ? kept : deposit->BeginDate.addMonths(-deposit->Term);
      // Only a lump sum took its interest into the principal; the instalment kinds
      // keep their monthly amount.
      if (deposit->DepositKind == dkLumpSum)
        deposit->InitSum = Principal;
      RecomputeEndAmount(*deposit);
    }
    if (!deposit->Save())
      return false;
  }
  // The update finds its accounts through the statement rows, so it has to run before
  // TCashwithdraw::Delete removes them.
  const QString reopen = QString::fromUtf8(SQL_ReopenAccts)
                             .arg(IsBookStore() ? QStringLiteral("TBStatement") : QStringLiteral("TBOldStatement"));
  return Query().ExecSQL(reopen, {ID}) && TCashwithdraw::Delete() && work.Commit();
}
