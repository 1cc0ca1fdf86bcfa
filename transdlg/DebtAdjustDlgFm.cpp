/*
 * Records loan principal that is written off, using the shared adjustment form with the buttons in
 * swapped roles: the first is RdDec, the second RdAdd. A write-off moves the balance towards 0
 * from either side, so ValidateInput limits the amount by the balance on the chosen side.
 * FillTransaction gives it the sign.
 */
#include "DebtAdjustDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "KeyDropDown.h"

#include <QRadioButton>

namespace TransDlg {

namespace {
constexpr quint16 LoanKinds = 1 << 6;
}

TDebtAdjustDlgFm::TDebtAdjustDlgFm(QWidget *parent)
  : TBalaAdjustDlgFm({QStringLiteral("坏账"), QStringLiteral("币种"), "本金", "edAmount",
                      QStringLiteral("不能收回的债权本金"), QStringLiteral("不必支付的债务本金"), "RdDec", "RdAdd",
                      LoanKinds, MoneyOf(&TAcctBalaAdjust::GetAmount), MoneyInto(&TAcctBalaAdjust::SetAmount)},
                     parent)
  , RdDec(RdFirst)
  , RdAdd(RdSecond)
{
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("PERSON"), selPerson->Items());
}

bool TDebtAdjustDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *adjust = dynamic_cast<TDebtAdjust *>(&trans);
  if (!adjust)
    return false;
  selAcct->SetKey(adjust->AcctID);
  AcctID = adjust->AcctID;
  // Needs the account key set above. No stored currency is put back afterwards, as the currency is
  // the loan's.
  FollowAccount();
  selPerson->SetKey(adjust->PersonID);
  (adjust->Direction == 1 ? RdAdd : RdDec)->setChecked(true);
  ShowFields(trans);
  return true;
}

std::unique_ptr<TStdTransaction> TDebtAdjustDlgFm::MakeTransaction() { return std::make_unique<TDebtAdjust>(Mode); }

bool TDebtAdjustDlgFm::ValidateInput()
{
  if (!CheckCommon(QStringLiteral("请选择账户")))
    return false;
  const Money amount = DialogFields::AmountOf(*edAmount);
  // Only what is still owed can be written off: a claim's balance is above 0, a debt's
  // below.
  const Money balance = HeldBeforeEntry(selAcct->Key(), selCurr->Key());
  // A debt of -800 with RdAdd checked gives 800 owed, so 800 passes and 800.01 is refused. A claim
  // of 500 with RdAdd gives -500, raised to 0 below, so no positive amount passes.
  Money owed = RdAdd->isChecked() ? -balance : balance;
  if (owed < Money())
    owed = Money();
  if (amount > owed)
    return Refuse(QStringLiteral("本金不能超过尚欠的本金 %1").arg(owed.Format(2, true)), edAmount);
  return true;
}

bool TDebtAdjustDlgFm::FillTransaction()
{
  auto &adjust = dynamic_cast<TDebtAdjust &>(*Transaction);
  adjust.SetAccount(selAcct->Key());
  adjust.TransObjectID = selCurr->Key();
  adjust.PersonID = qMax(0, selPerson->Key());
  // The typed amount goes in while the direction is 1; the final SetDirection gives it its sign,
  // so 300 uncollectable ends as -300.
  adjust.SetDirection(1);
  FillFields(adjust);
  adjust.SetDirection(RdAdd->isChecked() ? 1 : -1);
  return true;
}

}  // namespace TransDlg
