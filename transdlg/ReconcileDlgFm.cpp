/*
 * Sets a stated real balance against the book balance and fills a TReconcile from the input.
 * FollowAccount and changes of the date or currency lead to ShowBookBalance, which puts account,
 * currency and date into the open transaction and asks it for the balance. ValidateInput repeats
 * that reading before it compares, and FillTransaction then copies the remaining choices.
 */
#include "ReconcileDlgFm.h"

#include "CashTrans.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "KeyDropDown.h"

#include <QLabel>
#include <QRadioButton>

namespace TransDlg {

TReconcileDlgFm::TReconcileDlgFm(QWidget *parent)
  : TBalaAdjustDlgFm({QStringLiteral("对账"), QStringLiteral("货币"), "真实余额", "edNewBalance",
                      QStringLiteral("差额记为余额调整"), QStringLiteral("差额记为收支"), "RdBala", "RdIncExp",
                      AdjustAcctKinds, MoneyOf(&TReconcile::GetNewBalance), MoneyInto(&TReconcile::SetNewBalance),
                      true, "请输入真实余额", TFieldRule::Any},
                     parent)
  , RdBala(RdFirst)
  , RdIncExp(RdSecond)
{
  connect(edTransDate, &QLineEdit::textChanged, this, [this] { ShowBookBalance(); });
  selCurr->OnCloseUp = [this] { ShowBookBalance(); };
}

// An account without a currency of its own starts with the book's base currency.
void TReconcileDlgFm::FollowAccount()
{
  const int currency = AcctCurrencyOf(selAcct->Key());
  if (currency > 0)
    ShowCurrency(currency, false);
  else
    ShowCurrency(BookBaseCurrency(), true);
  ShowBookBalance();
}

void TReconcileDlgFm::ShowBookBalance()
{
  // Cleared first, so that an incomplete choice or an invalid date shows zero and not the balance
  // of the previous choice.
  m_bookBalance = Money();
  auto *reconcile = dynamic_cast<TReconcile *>(Transaction);
  const QDate date = edTransDate->date();
  if (reconcile && selAcct->Key() > 0 && selCurr->Key() > 0 && date.isValid()) {
    // BalanceBefore takes no arguments: it works from the transaction's own fields, so these are
    // set first.
    reconcile->AcctID = selAcct->Key();
    reconcile->TransObjectID = selCurr->Key();
    reconcile->SetTransDate(date);
    m_bookBalance = reconcile->BalanceBefore();
  }
  LbOrigin->setText(m_bookBalance.Format(2));
}

bool TReconcileDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *reconcile = dynamic_cast<TReconcile *>(&trans);
  if (!reconcile)
    return false;
  selAcct->SetKey(reconcile->AcctID);
  selPerson->SetKey(reconcile->PersonID);
  AcctID = reconcile->AcctID;
  (reconcile->PostAsIncExp ? RdIncExp : RdBala)->setChecked(true);
  FollowAccount();
  // Comes after FollowAccount, which would replace the stored currency with the account's default
  // one.
  selCurr->SetKey(reconcile->TransObjectID);
  ShowBookBalance();
  ShowFields(trans);
  return true;
}

std::unique_ptr<TStdTransaction> TReconcileDlgFm::MakeTransaction() { return std::make_unique<TReconcile>(Mode); }

void TReconcileDlgFm::ResetForNew()
{
  TBalaAdjustDlgFm::ResetForNew();
  RdBala->setChecked(true);
  ShowBookBalance();
}

bool TReconcileDlgFm::ValidateInput()
{
  if (!CheckCommon(QStringLiteral("请输入调整账户")))
    return false;
  const Money balance = DialogFields::AmountOf(*edAmount);
  // Read again so that the comparison uses the current input: a book balance of 100.00 refuses a
  // typed 100.00, while 100.01 passes.
  ShowBookBalance();
  if (balance == m_bookBalance)
    return Refuse(QStringLiteral("账面余额与真实余额相同，不能添加对账记录!"), edAmount);
  return true;
}

bool TReconcileDlgFm::FillTransaction()
{
  auto &reconcile = dynamic_cast<TReconcile &>(*Transaction);
  reconcile.AcctID = selAcct->Key();
  reconcile.TransObjectID = selCurr->Key();
  // A negative key, with no person chosen, is stored as 0.
  reconcile.PersonID = qMax(0, selPerson->Key());
  reconcile.PostAsIncExp = RdIncExp->isChecked();
  FillFields(reconcile);
  return true;
}

}  // namespace TransDlg
