/*
 * Adapts the shared balance-adjustment form to plain account adjustments and carries values
 * between its controls and a TAcctBalaAdjust. When a stored entry is shown, the account is set
 * first, FollowAccount derives the currency from it, and the stored currency is put back last.
 * Filling goes the other way and sets the direction ahead of the amount.
 */
#include "CashAdjustDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "KeyDropDown.h"

#include <QRadioButton>

namespace TransDlg {

TCashAdjustDlgFm::TCashAdjustDlgFm(QWidget *parent)
  : TBalaAdjustDlgFm({QStringLiteral("资金开户/余额调整"), QStringLiteral("货币"), "金额", "edAmount", QStringLiteral("增加"),
                      QStringLiteral("减少"), "RdAdd", "RdDec", AdjustAcctKinds, MoneyOf(&TAcctBalaAdjust::GetAmount),
                      MoneyInto(&TAcctBalaAdjust::SetAmount)},
                     parent)
  , RdAdd(RdFirst)
  , RdDec(RdSecond)
{
}

void TCashAdjustDlgFm::FollowAccount()
{
  const int acct = selAcct->Key();
  const int currency = AcctCurrencyOf(acct);
  if (currency <= 0)
    ShowCurrency(BookBaseCurrency(), true);
  else  // a foreign-exchange account holds every currency
    ShowCurrency(currency, AcctCurrency(acct, false) == 0);
}

bool TCashAdjustDlgFm::ShowTransaction(TStdTransaction &trans)
{
  // A stored adjustment is read back as the plain adjustment class.
  auto *adjust = dynamic_cast<TAcctBalaAdjust *>(&trans);
  // A TDebtAdjust also passes as a TAcctBalaAdjust, so it is turned away explicitly.
  if (!adjust || dynamic_cast<TDebtAdjust *>(&trans))
    return false;
  selAcct->SetKey(adjust->AcctID);
  selPerson->SetKey(adjust->PersonID);
  (adjust->Direction == 1 ? RdAdd : RdDec)->setChecked(true);
  ShowFields(trans);
  AcctID = adjust->AcctID;
  FollowAccount();
  // Must follow FollowAccount, which shows a currency derived from the account; the stored one has
  // to stand.
  selCurr->SetKey(adjust->TransObjectID);
  return true;
}

std::unique_ptr<TStdTransaction> TCashAdjustDlgFm::MakeTransaction() { return std::make_unique<TCashAdjust>(Mode); }

bool TCashAdjustDlgFm::ValidateInput()
{
  return CheckCommon(QStringLiteral("请输入调整账户"));
}

bool TCashAdjustDlgFm::FillTransaction()
{
  auto &adjust = dynamic_cast<TAcctBalaAdjust &>(*Transaction);
  adjust.SetAccount(selAcct->Key());
  adjust.TransObjectID = selCurr->Key();
  adjust.PersonID = qMax(0, selPerson->Key());
  // The stored amount takes the sign of the direction.
  adjust.Direction = RdAdd->isChecked() ? 1 : -1;
  // Runs after Direction is set: 50 typed as a decrease is stored as -50.
  FillFields(adjust);
  return true;
}

}  // namespace TransDlg
