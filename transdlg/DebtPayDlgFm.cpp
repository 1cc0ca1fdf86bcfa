/*
 * Runs the repayment dialog and serves the collection and instalment dialogs, which pass another
 * transaction type to the protected constructor. That type selects the texts (PayTextsOf), the
 * class of a new entry (MakeTransaction) and the entries ShowTransaction accepts. The accounts and
 * the person are copied one by one in ShowTransaction and FillTransaction, while principal and
 * interest travel through the two declared fields, whose getters and setters belong to
 * TDebtwithdrawal.
 */
#include "DebtPayDlgFm.h"

#include "DialogFields.h"
#include "KeyDropDown.h"
#include "LoanTrans.h"

namespace TransDlg {

using namespace DialogFields;

namespace {
struct TPayTexts {
  const char *Caption, *Principal, *Interest, *NoPrincipal, *BadPrincipal, *NoInterest, *BadInterest;
};
// A type without a case falls to the repayment texts, as MakeTransaction falls to TDebtPay; a new
// type needs a case in both.
const TPayTexts &PayTextsOf(int transType)
{
  static const TPayTexts pay{"付款",           "归还本金",          "归还利息",          "请输入归还本金",
                             "归还本金不能为负数", "请输入归还利息", "归还利息不能为负数"};
  static const TPayTexts collect{"收款",   "收回本金",       "应收利息",  "请输入本金",
                                 "本金不能为负数", "请输入利息", "利息不能为负数"};
  static const TPayTexts stagePay{"分期还款", "本金", "利息", "请输入本金", "本金不能为负数", "请输入利息",
                                  "利息不能为负数"};
  static const TPayTexts stageCollect{"分期收款", "本金", "利息", "请输入本金", "本金不能为负数", "请输入利息",
                                      "利息不能为负数"};
  switch (transType) {
  case TTT_Debtwithdrawal: return collect;
  case TTT_DebtStagePay: return stagePay;
  case TTT_DebtStageWithdrawal: return stageCollect;
  default: return pay;
  }
}

bool IsInstalment(int transType) { return transType == TTT_DebtStagePay || transType == TTT_DebtStageWithdrawal; }
}  // namespace

TDebtPayDlgFm::TDebtPayDlgFm(QWidget *parent)
  : TDebtPayDlgFm(TTT_DebtPay, parent)
{
}

TDebtPayDlgFm::TDebtPayDlgFm(int transType, QWidget *parent)
  : TDebtDlgFm(parent)
  , m_type(transType)
{
  const TPayTexts &texts = PayTextsOf(transType);
  setWindowTitle(QString::fromUtf8(texts.Caption));
  const bool instalment = IsInstalment(transType);
  // The object names differ by kind: an instalment dialog has SelCashAcct and edCorpus, the others
  // keep the base's name for the list and use edAmount.
  if (instalment)
    SelAcct->setObjectName(QStringLiteral("SelCashAcct"));
  edAmount = AmountEdit(RzPanel1, instalment ? "edCorpus" : "edAmount");
  edInterest = AmountEdit(RzPanel1, "edInterest");
  edAmount->setMaxLength(12);
  edInterest->setMaxLength(12);
  // NotNegative lets either part be 0, for example in a payment of interest alone; an empty field
  // has its own message.
  DeclareField({.Edit = edAmount, .Caption = texts.Principal, .Empty = texts.NoPrincipal,
                .Refused = texts.BadPrincipal, .Rule = TFieldRule::NotNegative, .AsTyped = true,
                .Get = MoneyOf(&TDebtwithdrawal::GetPrincipal), .Set = MoneyInto(&TDebtwithdrawal::SetPrincipal)});
  DeclareField({.Edit = edInterest, .Caption = texts.Interest, .Empty = texts.NoInterest, .Refused = texts.BadInterest,
                .Rule = TFieldRule::NotNegative, .AsTyped = true, .Get = MoneyOf(&TDebtwithdrawal::GetInterest),
                .Set = MoneyInto(&TDebtwithdrawal::SetInterest)});
  AddAccountRows();
  AddFieldRows({edAmount, edInterest});
  AddDescriptionRow();
}

void TDebtPayDlgFm::LoadLists(const TStdTransaction *trans)
{
  const auto *pay = dynamic_cast<const TDebtwithdrawal *>(trans);
  LoadAccountLists(pay ? pay->LoanAcct : 0, pay ? pay->CashAcct : 0);
}

bool TDebtPayDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *pay = dynamic_cast<TDebtwithdrawal *>(&trans);
  // Entries of all four kinds pass the cast, so the type comparison tells them apart.
  if (!pay || trans.TransType() != m_type)
    return false;
  AcctID = pay->LoanAcct;
  SelDebtAcct->SetKey(pay->LoanAcct);
  SelAcct->SetKey(pay->CashAcct);
  selPerson->SetKey(pay->PersonID);
  ShowFields(trans);
  return true;
}

std::unique_ptr<TStdTransaction> TDebtPayDlgFm::MakeTransaction()
{
  switch (m_type) {
  case TTT_Debtwithdrawal: return std::make_unique<TDebtwithdrawal>(Mode);
  case TTT_DebtStagePay: return std::make_unique<TDebtStagePay>(Mode);
  case TTT_DebtStageWithdrawal: return std::make_unique<TDebtStageWithdrawal>(Mode);
  default: return std::make_unique<TDebtPay>(Mode);
  }
}

bool TDebtPayDlgFm::FillTransaction()
{
  // The reference cast throws std::bad_cast for another class, so Transaction must exist and be a
  // TDebtwithdrawal or derived from it.
  auto &pay = dynamic_cast<TDebtwithdrawal &>(*Transaction);
  pay.LoanAcct = SelDebtAcct->Key();
  pay.CashAcct = qMax(0, SelAcct->Key());
  FillFields(pay);
  pay.PersonID = qMax(0, selPerson->Key());
  AcctID = pay.LoanAcct;
  return true;
}

}  // namespace TransDlg
