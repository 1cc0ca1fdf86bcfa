/*
 * Proposes the figures of a fixed-deposit withdrawal, lets the user correct them, and saves them
 * together with the deposit account. The loaded deposit in m_deposit is the state the steps share.
 * FillTransaction reloads it and puts the typed maturity amount into it, and SaveModel then writes
 * it, so filling has to come before saving. Picking a deposit or editing the date renews the
 * proposal only while TransID is 0, which leaves the figures of a stored withdrawal alone.
 */
#include "CashWithDrawDlgFm.h"

#include "AcctObjBalance.h"
#include "BusinessUT.h"
#include "DatetimePicker.h"
#include "DepositAcct.h"
#include "DepositTrans.h"
#include "DialogFields.h"
#include "FinCalc.h"
#include "KeyDropDown.h"

#include <exception>

namespace TransDlg {

using namespace DialogFields;

namespace {
// Whole months from begin to date (a month counts once its day is reached).
int WholeMonths(const QDate &begin, const QDate &date)
{
  // From 10 Nov 2023 to 9 Feb 2024 this gives 12 + 2 - 11 = 3, and since day 9 is before day 10
  // the result is 2.
  int months = (date.year() - begin.year()) * 12 + date.month() - begin.month();
  if (date.day() < begin.day())
    --months;
  // A date before begin counts as 0 months.
  return qMax(0, months);
}

// A kind outside 0-5: the rate of the current-deposit table.
constexpr int CurrentDepositRateKind = -1;
}  // namespace

TWithdrawalProposal ProposeWithdrawal(const TFixedDepositAcct &deposit, Money balance, const QDate &date)
{
  TWithdrawalProposal p;
  p.Principal = balance;
  p.EndAmount = deposit.EndAmount;
  // The end date itself already counts as matured. A balance of 10,000 with 10,300 due at maturity
  // proposes 300 interest.
  if (date >= deposit.EndDate) {
    p.Interest = deposit.EndAmount - balance;
  } else {
    // The whole months only select the rate; the interest itself is computed from the two dates
    // and on InitSum, not on the balance passed in.
    const double rate = TFixedDepositAcct::GetDepositRate(WholeMonths(deposit.BeginDate, date), CurrentDepositRateKind,
                                                          deposit.CurrType);
    try {
      p.Interest = RoundCents(
          TSavingCalc::DaysInterest(true, deposit.InitSum.ToDouble(), rate, deposit.BeginDate, date), RoundMode::HalfUp);
    } catch (const std::exception &) {
      p.Interest = Money();  // a deposit the calculation cannot take proposes no interest
    }
  }
  // Covers both branches: a balance of 5,000 against a maturity amount of 0 would otherwise
  // propose -5,000.
  if (p.Interest < Money())
    p.Interest = Money();
  return p;
}

TCashWithDrawDlgFm::TCashWithDrawDlgFm(QWidget *parent)
  : TFixDepDlgBase(parent)
  , m_deposit(std::make_unique<TFixedDepositAcct>())
{
  setWindowTitle(QStringLiteral("取款"));
  AddAccountRows("selFixedAcct", QStringLiteral("定期账户"), "selCashInAcct", QStringLiteral("资金去向"));
  // These are second names for the lists held by the base, not further controls.
  selFixedAcct = m_depositList;
  selCashInAcct = m_otherList;
  edAmount = AmountEdit(RzPanel1, "edAmount");
  EdInterest = AmountEdit(RzPanel1, "EdInterest");
  edSum = AmountEdit(RzPanel1, "edSum");
  for (TKVCalcuEdit *e : {edAmount, EdInterest, edSum})
    e->setMaxLength(12);
  AddInputRow(QStringLiteral("本金"), edAmount);
  AddInputRow(QStringLiteral("利息"), EdInterest);
  AddInputRow(QStringLiteral("到期金额"), edSum);
  AddPersonRow();
  AddDescriptionRow();
  selFixedAcct->OnCloseUp = [this] {
    if (TransID == 0)
      ProposeDefaults();
  };
  // Qt emits this on Enter or when the field loses focus, so the proposal is not recomputed at
  // each keystroke.
  connect(edTransDate, &QLineEdit::editingFinished, this, [this] {
    if (TransID == 0)
      ProposeDefaults();
  });
}

// Defined here because the header only forward-declares TFixedDepositAcct, and unique_ptr needs
// the complete type to delete it.
TCashWithDrawDlgFm::~TCashWithDrawDlgFm() = default;

void TCashWithDrawDlgFm::LoadLists(const TStdTransaction *trans)
{
  const auto *w = dynamic_cast<const TCashwithdraw *>(trans);
  LoadAccountLists(PayoutAcctKinds, 3, w ? w->FromAcct : 0, w ? w->ToAcct : 0);
}

bool TCashWithDrawDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *w = dynamic_cast<TCashwithdraw *>(&trans);
  // The second cast rejects a TFixedDepositMature even where the first one accepts it.
  if (!w || dynamic_cast<TFixedDepositMature *>(&trans))
    return false;
  AcctID = w->FromAcct;
  selFixedAcct->SetKey(AcctID);
  selCashInAcct->SetKey(w->ToAcct);
  selPerson->SetKey(w->PersonID);
  edAmount->SetValue(w->Principal.ToDouble());
  EdInterest->SetValue(w->Interest.ToDouble());
  // The maturity amount comes from the deposit account, not from the withdrawal; it shows 0 if the
  // deposit cannot be loaded.
  edSum->SetValue(m_deposit->Load(AcctID) ? m_deposit->EndAmount.ToDouble() : 0.0);
  return true;
}

std::unique_ptr<TStdTransaction> TCashWithDrawDlgFm::MakeTransaction() { return std::make_unique<TCashwithdraw>(Mode); }

void TCashWithDrawDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  selFixedAcct->SetKey(AcctID);
  selCashInAcct->SetKey(0);
  for (TKVCalcuEdit *e : {edAmount, EdInterest, edSum})
    e->SetValue(0);
  selPerson->SetKey(0);
  // Comes last because it reads the deposit chosen above. If no deposit can be loaded it returns
  // early and the zeros just set remain.
  ProposeDefaults();
}

void TCashWithDrawDlgFm::ProposeDefaults()
{
  const int acct = selFixedAcct->Key();
  if (acct <= 0 || !m_deposit->Load(acct))
    return;
  // Without a balance object the proposed principal is 0.
  const Money balance = AcctObjBalance() ? AcctObjBalance()->GetAcctBalance(acct, true) : Money();
  const TWithdrawalProposal p = ProposeWithdrawal(*m_deposit, balance, edTransDate->date());
  edAmount->SetValue(p.Principal.ToDouble());
  EdInterest->SetValue(p.Interest.ToDouble());
  edSum->SetValue(p.EndAmount.ToDouble());
}

bool TCashWithDrawDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput() || !CheckAccounts())
    return false;
  Money principal, interest, sum;
  if (!CheckAmount(edAmount, principal) || !CheckAmount(EdInterest, interest) || !CheckAmount(edSum, sum))
    return false;
  if (principal < Money())
    return Refuse(QStringLiteral("本金不能为负数"), edAmount);
  if (interest < Money())
    return Refuse(QStringLiteral("利息不能为负数"), EdInterest);
  // One of the two may be zero, so taking out interest alone (0 and 120) passes.
  if (principal.IsZero() && interest.IsZero())
    return Refuse(QStringLiteral("本金和利息不能同时为零"), edAmount);
  if (sum < Money())
    return Refuse(QStringLiteral("到期金额不能为负数"), edSum);
  // No more principal comes out than the deposit holds.
  const Money held = HeldBeforeEntry(selFixedAcct->Key(), DepositCurrency());
  // Equality passes, so a deposit can be emptied: with 5,000 held, 5,000 is accepted and 5,000.01
  // refused.
  if (principal > held)
    return Refuse(QStringLiteral("本金不能超过定期账户现有的余额 %1").arg(held.Format(2, true)), edAmount);
  return true;
}

bool TCashWithDrawDlgFm::FillTransaction()
{
  auto &w = dynamic_cast<TCashwithdraw &>(*Transaction);
  // Loads before EndAmount is replaced below; loading afterwards would overwrite the typed value.
  if (!m_deposit->Load(selFixedAcct->Key()))
    return Refuse(QString::fromUtf8(NoDepositText), selFixedAcct);
  w.FromAcct = selFixedAcct->Key();
  w.ToAcct = qMax(0, selCashInAcct->Key());
  w.CurrencyID = m_deposit->CurrType;
  w.Principal = AmountOf(*edAmount);
  w.Interest = AmountOf(*EdInterest);
  w.PersonID = qMax(0, selPerson->Key());
  // Changes only the object in memory until SaveModel stores it.
  m_deposit->EndAmount = AmountOf(*edSum);
  return true;
}

bool TCashWithDrawDlgFm::SaveModel(TStdTransaction &trans)
{
  // The deposit's amount at maturity changes only together with the withdrawal.
  TKvQuery q;
  // The withdrawal is saved only if the deposit was, and a failure of either makes the lambda
  // return false to WriteInTransaction.
  return WriteInTransaction(q, false, [&] { return m_deposit->Save() && trans.Save(); });
}

}  // namespace TransDlg
