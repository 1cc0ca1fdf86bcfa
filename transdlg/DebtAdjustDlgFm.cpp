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
  : TBalaAdjustDlgFm({QStringLiteral("坏账"), QStringLiteral("币种"), QStringLiteral("本金"), "edAmount",
                      QStringLiteral("不能收回的债权本金"), QStringLiteral("不必支付的债务本金"), "RdDec", "RdAdd",
                      LoanKinds},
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
  FollowAccount();
  selPerson->SetKey(adjust->PersonID);
  (adjust->Direction == 1 ? RdAdd : RdDec)->setChecked(true);
  edAmount->SetValue(adjust->GetAmount().ToDouble());
  return true;
}

std::unique_ptr<TStdTransaction> TDebtAdjustDlgFm::MakeTransaction() { return std::make_unique<TDebtAdjust>(Mode); }

bool TDebtAdjustDlgFm::ValidateInput()
{
  return CheckPositiveAmount(QStringLiteral("请选择账户"));
}

bool TDebtAdjustDlgFm::FillTransaction()
{
  auto &adjust = dynamic_cast<TDebtAdjust &>(*Transaction);
  adjust.SetAccount(selAcct->Key());
  adjust.TransObjectID = selCurr->Key();
  adjust.PersonID = qMax(0, selPerson->Key());
  adjust.SetDirection(1);
  adjust.SetAmount(DialogFields::AmountOf(*edAmount));
  adjust.SetDirection(RdAdd->isChecked() ? 1 : -1);
  return true;
}

}  // namespace TransDlg
