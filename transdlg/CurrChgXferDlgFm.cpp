/*
 * Supplies the account choices of a currency exchange, while TExchangeDlgBase provides the amount
 * and rate rows. The two accounts determine the currencies: UpdateRateLine looks them up and
 * passes them to the rate line and the captions. ValidateChoices refuses pairs that are no
 * exchange, and FillChoices then stores the accounts alone, without setting a currency itself.
 */
#include "CurrChgXferDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "RateLine.h"

#include <QLabel>

namespace TransDlg {

using namespace DialogFields;

namespace {
// Cash, current deposit, credit card, cheque and foreign exchange.
constexpr quint16 ChgAcctKinds = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 12);
}  // namespace

TCurrChgXferDlgFm::TCurrChgXferDlgFm(QWidget *parent)
  : TExchangeDlgBase(TTT_CurrChgXfer,
                     {.outCaptionName = "LbOutCurr",
                      .outCaption = QStringLiteral("转出金额"),
                      .inCaption = QStringLiteral("转入金额"),
                      .between = QStringLiteral("兑换为"),
                      .rateEmpty = "请输入兑换牌价",
                      .rateRefused = ChgRateRefusedText},
                     parent)
{
  setWindowTitle(QStringLiteral("货币兑换"));
  selAcctOut = KeyDropDown(RzPanel1, "selAcctOut");
  selAcctIn = KeyDropDown(RzPanel1, "selAcctIn");
  // Both sides need an account here, unlike in a plain transfer, where one may stay empty.
  selAcctOut->AllowNone = selAcctIn->AllowNone = false;
  AddInputRow(QStringLiteral("换出账户"), selAcctOut);
  AddInputRow(QStringLiteral("换入账户"), selAcctIn);
  Label3 = AddExchangeRows();
  for (TKVDropDownList *acct : {selAcctOut, selAcctIn}) {
    acct->OnAddNew = NewAccountInto(acct->Items(), 0);
    acct->OnCloseUp = [this] { UpdateRateLine(); };
  }
}

void TCurrChgXferDlgFm::LoadLists(const TStdTransaction *trans)
{
  LoadPersonDropDown(0, selPerson->Items());
  const auto *xfer = dynamic_cast<const TXfer *>(trans);
  LoadAcctDropDown(ChgAcctKinds, selAcctOut->Items(), LinkFilter::Any, {}, xfer ? xfer->GetFromAcct() : 0);
  LoadAcctDropDown(ChgAcctKinds, selAcctIn->Items(), LinkFilter::Any, {}, xfer ? xfer->GetToAcct() : 0);
}

void TCurrChgXferDlgFm::UpdateRateLine()
{
  // Passes true to AcctCurrency, as ValidateChoices does, so the currencies shown and the
  // currencies compared come from the same lookup. No account gives 0 and an empty name.
  auto currency = [](TKVDropDownList *acct) { return acct->Key() > 0 ? AcctCurrency(acct->Key(), true) : 0; };
  const int out = currency(selAcctOut), in = currency(selAcctIn);
  const QString outName = out > 0 ? CurrencyName(out) : QString();
  const QString inName = in > 0 ? CurrencyName(in) : QString();
  RateLine->SetCurrencies(out, outName, in, inName);
  LbOutCurr->setText(QStringLiteral("转出%1").arg(outName));
  LbInCurr->setText(QStringLiteral("转入%1").arg(inName));
}

// Judged by the label text rather than by the account keys, so UpdateRateLine has to run after an
// account changes.
bool TCurrChgXferDlgFm::CanFillAmount() const { return !RateLine->LbCurr2->text().isEmpty(); }

void TCurrChgXferDlgFm::ShowChoices(const TXfer &xfer)
{
  selAcctOut->SetKey(xfer.GetFromAcct());
  selAcctIn->SetKey(xfer.GetToAcct());
}

std::unique_ptr<TStdTransaction> TCurrChgXferDlgFm::MakeTransaction() { return std::make_unique<TCurrChgXfer>(Mode); }

void TCurrChgXferDlgFm::ResetChoices()
{
  // With no account preset, the first in the list is the paying one.
  if (AcctID <= 0 && selAcctOut->Items().Count() > 0)
    AcctID = selAcctOut->Items().KeyAt(0);
  selAcctOut->SetKey(AcctID);
  // Left empty on purpose of the check below: the receiving account has to differ from the paying
  // one, so the user picks it.
  selAcctIn->SetKey(0);
}

bool TCurrChgXferDlgFm::ValidateChoices()
{
  const int out = selAcctOut->Key(), in = selAcctIn->Key();
  if (out <= 0)
    return Refuse(QStringLiteral("请选择换出账户"), selAcctOut);
  if (in <= 0)
    return Refuse(QStringLiteral("请选择换入账户"), selAcctIn);
  if (out == in)
    return Refuse(QStringLiteral("转入转出账户不能相同"), selAcctIn);
  // Reached only with two different accounts chosen, so both lookups have a real key. Two accounts
  // in currency 1 are sent to the transfer dialog.
  if (AcctCurrency(out, true) == AcctCurrency(in, true))
    return Refuse(QStringLiteral("转入转出货币不能相同，请使用转账功能"), selAcctOut);
  return true;
}

void TCurrChgXferDlgFm::FillChoices(TXfer &xfer)
{
  // The reference cast throws std::bad_cast for any other kind of transaction; MakeTransaction
  // creates the matching one. The keys are stored unclamped because ValidateChoices has required
  // both to be above 0.
  auto &chg = dynamic_cast<TCurrChgXfer &>(xfer);
  chg.SetFromAcct(selAcctOut->Key());
  chg.SetToAcct(selAcctIn->Key());
}

}  // namespace TransDlg
