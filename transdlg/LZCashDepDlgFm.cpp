#include "LZCashDepDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "KeyDropDown.h"

namespace TransDlg {

using namespace DialogFields;

TLZCashDepDlgFm::TLZCashDepDlgFm(QWidget *parent) : TFixDepDlgBase(parent)
{
  setWindowTitle(QStringLiteral("存款"));
  AddAccountRows("selAcct", QStringLiteral("定期账户"), "SelCAcct", QStringLiteral("资金来源"));
  selAcct = m_depositList;
  SelCAcct = m_otherList;
  edAmount = AmountEdit(RzPanel1, "edAmount");
  edAmount->setMaxLength(12);
  AddInputRow(QStringLiteral("金额"), edAmount);
  AddPersonRow();
  AddDescriptionRow();
}

void TLZCashDepDlgFm::LoadLists(const TStdTransaction *trans)
{
  const auto *xfer = dynamic_cast<const TXfer *>(trans);
  LoadAccountLists(CashAcctKinds, 3, xfer ? xfer->GetToAcct() : 0, xfer ? xfer->GetFromAcct() : 0);
}

bool TLZCashDepDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *xfer = dynamic_cast<TFixedLZDeposit *>(&trans);
  if (!xfer)
    return false;
  AcctID = xfer->GetToAcct();
  selAcct->SetKey(AcctID);
  SelCAcct->SetKey(xfer->GetFromAcct());
  selPerson->SetKey(xfer->PersonID);
  edAmount->SetValue(xfer->GetAmount().ToDouble());
  return true;
}

std::unique_ptr<TStdTransaction> TLZCashDepDlgFm::MakeTransaction() { return std::make_unique<TFixedLZDeposit>(Mode); }

void TLZCashDepDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  selAcct->SetKey(AcctID);
  SelCAcct->SetKey(0);
  edAmount->SetValue(0);
  selPerson->SetKey(0);
}

bool TLZCashDepDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput() || !CheckAccounts())
    return false;
  if (edAmount->text().trimmed().isEmpty())
    return Refuse(QString::fromUtf8(NoAmountText), edAmount);
  Money amount;
  if (!CheckAmount(edAmount, amount))
    return false;
  if (amount <= Money())
    return Refuse(QStringLiteral("金额不能为零和负数"), edAmount);
  return true;
}

bool TLZCashDepDlgFm::FillTransaction()
{
  auto &xfer = dynamic_cast<TXfer &>(*Transaction);
  xfer.SetToAcct(selAcct->Key());
  xfer.SetFromAcct(qMax(0, SelCAcct->Key()));
  xfer.SetAmount(AmountOf(*edAmount));
  xfer.SetCurrency(DepositCurrency());
  xfer.PersonID = qMax(0, selPerson->Key());
  return true;
}

}  // namespace TransDlg
