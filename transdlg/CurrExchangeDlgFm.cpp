#include "CurrExchangeDlgFm.h"

#include "CashTrans.h"
#include "CurrChgXferDlgFm.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "NewItems.h"
#include "RateLine.h"
#include "sdObject.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace TransDlg {

using namespace DialogFields;

namespace {
constexpr int ForexKind = 12;
}  // namespace

TCurrExchangeDlgFm::TCurrExchangeDlgFm(QWidget *parent)
  : TTransDlgFm(parent)
{
  setWindowTitle(QStringLiteral("外汇交易"));
  selAcct = KeyDropDown(RzPanel1, "selAcct");
  selCurrOut = KeyDropDown(RzPanel1, "selCurrOut");
  selCurrIn = KeyDropDown(RzPanel1, "selCurrIn");
  selAcct->AllowNone = selCurrOut->AllowNone = selCurrIn->AllowNone = false;
  AddInputRow(QStringLiteral("交易账户"), selAcct);
  AddInputRow(QStringLiteral("卖出货币"), selCurrOut);
  AddInputRow(QStringLiteral("买入货币"), selCurrIn);

  auto *amounts = new QWidget(RzPanel1);
  auto *row = new QHBoxLayout(amounts);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  LboutCurr = new QLabel(QStringLiteral("卖出金额"), amounts);
  LbInCurr = new QLabel(QStringLiteral("买入金额"), amounts);
  LboutCurr->setObjectName(QStringLiteral("LboutCurr"));
  LbInCurr->setObjectName(QStringLiteral("LbInCurr"));
  edAmountOut = AmountEdit(amounts, "edAmountOut");
  edAmountIn = AmountEdit(amounts, "edAmountIn");
  row->addWidget(LboutCurr);
  row->addWidget(edAmountOut, 1);
  row->addSpacing(10);
  row->addWidget(LbInCurr);
  row->addWidget(edAmountIn, 1);
  AddInputRow(QStringLiteral("金额"), amounts);

  RateLine = new TRateLine(QStringLiteral("兑换比率为"), RzPanel1);
  AddInputRow(QString(), RateLine);
  selPerson = KeyDropDown(RzPanel1, "selPerson");
  AddInputRow(QStringLiteral("人员"), selPerson);
  AddDescriptionRow();

  for (TKVCalcuEdit *edit : {edAmountOut, edAmountIn}) {
    edit->setMaxLength(12);
    connect(edit, &QLineEdit::textEdited, this, [this] { m_typed = true; });
  }
  connect(edAmountOut, &QLineEdit::editingFinished, this, [this] { AmountOutLeft(); });
  connect(edAmountIn, &QLineEdit::editingFinished, this, [this] { AmountInLeft(); });
  for (TKVDropDownList *currency : {selCurrOut, selCurrIn}) {
    currency->OnAddNew = AddNewOfKind(QStringLiteral("CURRENCY"), currency->Items());
    currency->OnCloseUp = [this] { UpdateRateLine(); };
  }
  selAcct->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfTypeIntoList(selAcct->Items(), ForexKind, 0, false);
  };
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  setTabOrder(edAmountOut, edAmountIn);
  setTabOrder(edAmountIn, RateLine->edRate);
  setMinimumWidth(560);
}

void TCurrExchangeDlgFm::LoadLists(const TStdTransaction *trans)
{
  LoadPersonDropDown(0, selPerson->Items());
  LoadCurrencyDropDown(selCurrOut->Items());
  LoadCurrencyDropDown(selCurrIn->Items());
  const auto *xfer = dynamic_cast<const TXfer *>(trans);
  LoadAcctDropDown(1 << ForexKind, selAcct->Items(), 3, {}, xfer ? xfer->GetFromAcct() : 0);
}

bool TCurrExchangeDlgFm::BothChosen() const { return selCurrOut->Key() > 0 && selCurrIn->Key() > 0; }

void TCurrExchangeDlgFm::UpdateRateLine()
{
  const int out = selCurrOut->Key(), in = selCurrIn->Key();
  const QString outName = out > 0 ? CurrencyName(out).trimmed() : QString();
  const QString inName = in > 0 ? CurrencyName(in) : QString();
  RateLine->SetCurrencies(out, outName, in, inName);
  // No currency chosen: the caption keeps its width with blanks.
  LboutCurr->setText(QStringLiteral("卖出") + (outName.isEmpty() ? QString(5, u' ') : outName));
  LbInCurr->setText(QStringLiteral("买入") + (inName.isEmpty() ? QString(4, u' ') : inName));
}

void TCurrExchangeDlgFm::AmountOutLeft()
{
  if (m_typed && RateLine->Quoted() && BothChosen())
    CompleteAmount(edAmountOut, edAmountIn, RateLine->Factor(), true);
  m_typed = false;
}

void TCurrExchangeDlgFm::AmountInLeft()
{
  if (m_typed && RateLine->Quoted() && BothChosen())
    CompleteAmount(edAmountIn, edAmountOut, RateLine->Factor(), false);
  m_typed = false;
}

bool TCurrExchangeDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *xfer = dynamic_cast<TXfer *>(&trans);
  if (!xfer || trans.TransType() != TTT_CurrExchange)
    return false;
  AcctID = xfer->GetFromAcct();
  selAcct->SetKey(AcctID);
  selCurrOut->SetKey(xfer->FromCurrencyID);
  selCurrIn->SetKey(xfer->ToCurrencyID);
  selPerson->SetKey(xfer->PersonID);
  edAmountOut->SetValue(xfer->GetFromAmount().ToDouble());
  edAmountIn->SetValue(xfer->ToAmount.ToDouble());
  UpdateRateLine();
  RateLine->ShowStored(xfer->Price);
  m_typed = false;
  return true;
}

std::unique_ptr<TStdTransaction> TCurrExchangeDlgFm::MakeTransaction() { return std::make_unique<TCurrExchange>(Mode); }

void TCurrExchangeDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  selAcct->SetKey(AcctID);
  selCurrOut->SetKey(0);
  selCurrIn->SetKey(0);
  UpdateRateLine();
  RateLine->edRate->SetValue(0);
  edAmountOut->SetValue(0);
  edAmountIn->SetValue(0);
  selPerson->SetKey(0);
  m_typed = false;
}

bool TCurrExchangeDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (selAcct->Key() <= 0)
    return Refuse(QStringLiteral("请输入交易账户"), selAcct);
  if (selCurrOut->Key() <= 0)
    return Refuse(QStringLiteral("请输入卖出货币"), selCurrOut);
  if (selCurrIn->Key() <= 0)
    return Refuse(QStringLiteral("请输入买入货币"), selCurrIn);
  return CheckExchangeFields(*this, *RateLine, "请输入外汇牌价", ForexRateRefusedText, edAmountOut, edAmountIn);
}

bool TCurrExchangeDlgFm::FillTransaction()
{
  auto &xfer = dynamic_cast<TCurrExchange &>(*Transaction);
  xfer.SetAccount(selAcct->Key());
  xfer.FromCurrencyID = selCurrOut->Key();
  xfer.ToCurrencyID = selCurrIn->Key();
  xfer.Price = RateLine->StoredPrice();
  xfer.SetFromAmount(AmountOf(*edAmountOut));
  xfer.ToAmount = AmountOf(*edAmountIn);
  xfer.PersonID = qMax(0, selPerson->Key());
  return true;
}

}  // namespace TransDlg
