/*
 * Supplies the choices of a trade inside one account: the account, the currency sold and the
 * currency bought. The currencies are picked directly, so their two lists drive the rate line and
 * captions, while the account matters for the holding that is checked. ValidateInput lets the base
 * finish its checks before it compares the sold amount with that holding. FillChoices then stores
 * one account and both currencies.
 */
#include "CurrExchangeDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "NewItems.h"
#include "RateLine.h"

#include <QLabel>

namespace TransDlg {

using namespace DialogFields;

namespace {
// Used both as a kind number, when a new account is created, and as a bit position, where 1 << 12
// gives the list mask 4096.
constexpr int ForexKind = 12;
}  // namespace

TCurrExchangeDlgFm::TCurrExchangeDlgFm(QWidget *parent)
  : TExchangeDlgBase(TTT_CurrExchange,
                     {.outCaptionName = "LboutCurr",
                      .outCaption = QStringLiteral("卖出金额"),
                      .inCaption = QStringLiteral("买入金额"),
                      .between = QString(),
                      .rateEmpty = "请输入外汇牌价",
                      .rateRefused = ForexRateRefusedText},
                     parent)
{
  setWindowTitle(QStringLiteral("外汇交易"));
  selAcct = KeyDropDown(RzPanel1, "selAcct");
  selCurrOut = KeyDropDown(RzPanel1, "selCurrOut");
  selCurrIn = KeyDropDown(RzPanel1, "selCurrIn");
  selAcct->AllowNone = selCurrOut->AllowNone = selCurrIn->AllowNone = false;
  AddInputRow(QStringLiteral("交易账户"), selAcct);
  AddInputRow(QStringLiteral("卖出货币"), selCurrOut);
  AddInputRow(QStringLiteral("买入货币"), selCurrIn);
  AddExchangeRows();
  for (TKVDropDownList *currency : {selCurrOut, selCurrIn}) {
    currency->OnAddNew = AddNewOfKind(QStringLiteral("CURRENCY"), currency->Items());
    currency->OnCloseUp = [this] { UpdateRateLine(); };
  }
  // A new account is created with the foreign-exchange kind, the only kind this list loads, and
  // its id goes back through newId.
  selAcct->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfTypeIntoList(selAcct->Items(), ForexKind, 0, false);
  };
}

void TCurrExchangeDlgFm::LoadLists(const TStdTransaction *trans)
{
  LoadPersonDropDown(0, selPerson->Items());
  LoadCurrencyDropDown(selCurrOut->Items());
  LoadCurrencyDropDown(selCurrIn->Items());
  const auto *xfer = dynamic_cast<const TXfer *>(trans);
  // One stored account is enough, since both sides of the trade lie in it.
  LoadAcctDropDown(1 << ForexKind, selAcct->Items(), LinkFilter::Any, {}, xfer ? xfer->GetFromAcct() : 0);
}

void TCurrExchangeDlgFm::UpdateRateLine()
{
  const int out = selCurrOut->Key(), in = selCurrIn->Key();
  // Trimming makes a name of nothing but blanks count as empty, so the caption gets its padding
  // below.
  const QString outName = out > 0 ? CurrencyName(out).trimmed() : QString();
  const QString inName = in > 0 ? CurrencyName(in) : QString();
  RateLine->SetCurrencies(out, outName, in, inName);
  // No currency chosen: the caption keeps its width with blanks.
  LbOutCurr->setText(QStringLiteral("卖出") + (outName.isEmpty() ? QString(5, u' ') : outName));
  LbInCurr->setText(QStringLiteral("买入") + (inName.isEmpty() ? QString(4, u' ') : inName));
}

bool TCurrExchangeDlgFm::CanFillAmount() const
{
  // Needs a quoted rate as well as both currencies; any one missing makes this false.
  return RateLine->Quoted() && selCurrOut->Key() > 0 && selCurrIn->Key() > 0;
}

void TCurrExchangeDlgFm::ShowChoices(const TXfer &xfer)
{
  // Takes the account from AcctID, not from xfer, so AcctID has to be set before this is called.
  selAcct->SetKey(AcctID);
  selCurrOut->SetKey(xfer.FromCurrencyID);
  selCurrIn->SetKey(xfer.ToCurrencyID);
}

std::unique_ptr<TStdTransaction> TCurrExchangeDlgFm::MakeTransaction() { return std::make_unique<TCurrExchange>(Mode); }

void TCurrExchangeDlgFm::ResetChoices()
{
  // There is no fallback to the first account: without a preset one, ValidateChoices asks for it.
  selAcct->SetKey(AcctID);
  selCurrOut->SetKey(0);
  selCurrIn->SetKey(0);
}

bool TCurrExchangeDlgFm::ValidateInput()
{
  // Runs first so that the user is not asked about the holding for input that is refused anyway.
  if (!TExchangeDlgBase::ValidateInput())
    return false;
  const int acct = selAcct->Key(), sold = selCurrOut->Key();
  // Selling 150 out of a holding of 100 leads to a question instead of a refusal, and the answer
  // decides the result.
  return ConfirmWithinHolding(HeldBeforeEntry(acct, sold), AmountOf(*edAmountOut), selAcct->text(),
                              CurrencyName(sold).trimmed(), 2, edAmountOut);
}

// The two currencies are deliberately not compared, because a trade within the same currency is
// accepted.
bool TCurrExchangeDlgFm::ValidateChoices()
{
  if (selAcct->Key() <= 0)
    return Refuse(QStringLiteral("请输入交易账户"), selAcct);
  if (selCurrOut->Key() <= 0)
    return Refuse(QStringLiteral("请输入卖出货币"), selCurrOut);
  if (selCurrIn->Key() <= 0)
    return Refuse(QStringLiteral("请输入买入货币"), selCurrIn);
  return true;
}

void TCurrExchangeDlgFm::FillChoices(TXfer &xfer)
{
  auto &trade = dynamic_cast<TCurrExchange &>(xfer);
  trade.SetAccount(selAcct->Key());
  trade.FromCurrencyID = selCurrOut->Key();
  trade.ToCurrencyID = selCurrIn->Key();
}

}  // namespace TransDlg
