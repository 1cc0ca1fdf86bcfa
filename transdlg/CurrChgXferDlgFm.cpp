#include "CurrChgXferDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "RateLine.h"
#include "Refusal.h"
#include "sdObject.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace TransDlg {

using namespace DialogFields;

namespace {
// Cash, current deposit, credit card, cheque and foreign exchange.
constexpr quint16 ChgAcctKinds = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 12);

Money Filled(Money amount, double factor, bool multiply)
{
  try {
    return multiply ? AmountMulRate(amount, factor) : AmountDivRate(amount, factor);
  } catch (const ERefusedValue &) {
    return Money();
  }
}
}  // namespace

Money ReceivedAt(Money paid, double factor) { return Filled(paid, factor, true); }
Money PaidAt(Money received, double factor) { return factor == 0.0 ? Money() : Filled(received, factor, false); }

void CompleteAmount(TKVCalcuEdit *left, TKVCalcuEdit *other, double factor, bool multiply)
{
  Money typed, there;
  if (!ReadAmount(*left, typed) || !ReadAmount(*other, there) || there > Money())
    return;
  const Money filled = multiply ? ReceivedAt(typed, factor) : PaidAt(typed, factor);
  other->SetValue(filled.Rounded(2, RoundMode::HalfUp).ToDouble());
}

bool CheckExchangeFields(TTransDlgFm &dlg, TRateLine &rate, const char *rateEmpty, const char *rateRefused,
                         TKVCalcuEdit *out, TKVCalcuEdit *in)
{
  if (rate.edRate->text().trimmed().isEmpty())
    return dlg.Refuse(QString::fromUtf8(rateEmpty), rate.edRate);
  if (rate.Rate() <= 0)
    return dlg.Refuse(QString::fromUtf8(rateRefused), rate.edRate);
  const struct {
    TKVCalcuEdit *edit;
    const char *empty, *refused;
  } amounts[] = {{out, "请输入卖出金额", "卖出金额不能为零和负数"}, {in, "请输入买入金额", "买入金额不能为零和负数"}};
  for (const auto &a : amounts) {
    if (a.edit->text().trimmed().isEmpty())
      return dlg.Refuse(QString::fromUtf8(a.empty), a.edit);
    Money amount;
    if (!dlg.CheckAmount(a.edit, amount))
      return false;
    if (amount <= Money())
      return dlg.Refuse(QString::fromUtf8(a.refused), a.edit);
  }
  return true;
}

TCurrChgXferDlgFm::TCurrChgXferDlgFm(QWidget *parent)
  : TTransDlgFm(parent)
{
  setWindowTitle(QStringLiteral("货币兑换"));
  selAcctOut = KeyDropDown(RzPanel1, "selAcctOut");
  selAcctIn = KeyDropDown(RzPanel1, "selAcctIn");
  selAcctOut->AllowNone = selAcctIn->AllowNone = false;
  AddInputRow(QStringLiteral("换出账户"), selAcctOut);
  AddInputRow(QStringLiteral("换入账户"), selAcctIn);

  auto *amounts = new QWidget(RzPanel1);
  auto *row = new QHBoxLayout(amounts);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  LbOutCurr = new QLabel(QStringLiteral("转出金额"), amounts);
  LbInCurr = new QLabel(QStringLiteral("转入金额"), amounts);
  Label3 = new QLabel(QStringLiteral("兑换为"), amounts);
  LbOutCurr->setObjectName(QStringLiteral("LbOutCurr"));
  LbInCurr->setObjectName(QStringLiteral("LbInCurr"));
  edAmountOut = AmountEdit(amounts, "edAmountOut");
  edAmountIn = AmountEdit(amounts, "edAmountIn");
  row->addWidget(LbOutCurr);
  row->addWidget(edAmountOut, 1);
  row->addWidget(Label3);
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
  for (TKVDropDownList *acct : {selAcctOut, selAcctIn}) {
    acct->OnAddNew = NewAccountInto(acct->Items(), 0);
    acct->OnCloseUp = [this] { UpdateRateLine(); };
  }
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  setTabOrder(edAmountOut, edAmountIn);
  setTabOrder(edAmountIn, RateLine->edRate);
  setMinimumWidth(560);
}

void TCurrChgXferDlgFm::LoadLists(const TStdTransaction *trans)
{
  LoadPersonDropDown(0, selPerson->Items());
  const auto *xfer = dynamic_cast<const TXfer *>(trans);
  LoadAcctDropDown(ChgAcctKinds, selAcctOut->Items(), 3, {}, xfer ? xfer->GetFromAcct() : 0);
  LoadAcctDropDown(ChgAcctKinds, selAcctIn->Items(), 3, {}, xfer ? xfer->GetToAcct() : 0);
}

void TCurrChgXferDlgFm::UpdateRateLine()
{
  auto currency = [](TKVDropDownList *acct) { return acct->Key() > 0 ? AcctCurrency(acct->Key(), true) : 0; };
  const int out = currency(selAcctOut), in = currency(selAcctIn);
  const QString outName = out > 0 ? CurrencyName(out) : QString();
  const QString inName = in > 0 ? CurrencyName(in) : QString();
  RateLine->SetCurrencies(out, outName, in, inName);
  LbOutCurr->setText(QStringLiteral("转出%1").arg(outName));
  LbInCurr->setText(QStringLiteral("转入%1").arg(inName));
}

void TCurrChgXferDlgFm::AmountOutLeft()
{
  if (m_typed && !RateLine->LbCurr2->text().isEmpty())
    CompleteAmount(edAmountOut, edAmountIn, RateLine->Factor(), true);
  m_typed = false;
}

void TCurrChgXferDlgFm::AmountInLeft()
{
  if (m_typed && !RateLine->LbCurr2->text().isEmpty())
    CompleteAmount(edAmountIn, edAmountOut, RateLine->Factor(), false);
  m_typed = false;
}

bool TCurrChgXferDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *xfer = dynamic_cast<TXfer *>(&trans);
  if (!xfer || trans.TransType() != TTT_CurrChgXfer)
    return false;
  AcctID = xfer->GetFromAcct();
  selAcctOut->SetKey(xfer->GetFromAcct());
  selAcctIn->SetKey(xfer->GetToAcct());
  selPerson->SetKey(xfer->PersonID);
  edAmountOut->SetValue(xfer->GetFromAmount().ToDouble());
  edAmountIn->SetValue(xfer->ToAmount.ToDouble());
  UpdateRateLine();
  RateLine->ShowStored(xfer->Price);
  m_typed = false;
  return true;
}

std::unique_ptr<TStdTransaction> TCurrChgXferDlgFm::MakeTransaction() { return std::make_unique<TCurrChgXfer>(Mode); }

void TCurrChgXferDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  if (AcctID <= 0 && selAcctOut->Items().Count() > 0)
    AcctID = selAcctOut->Items().KeyAt(0);
  selAcctOut->SetKey(AcctID);
  selAcctIn->SetKey(0);
  UpdateRateLine();
  RateLine->edRate->SetValue(0);
  edAmountOut->SetValue(0);
  edAmountIn->SetValue(0);
  selPerson->SetKey(0);
  m_typed = false;
}

bool TCurrChgXferDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  const int out = selAcctOut->Key(), in = selAcctIn->Key();
  if (out <= 0)
    return Refuse(QStringLiteral("请选择换出账户"), selAcctOut);
  if (in <= 0)
    return Refuse(QStringLiteral("请选择换入账户"), selAcctIn);
  if (out == in)
    return Refuse(QStringLiteral("转入转出账户不能相同"), selAcctIn);
  if (AcctCurrency(out, true) == AcctCurrency(in, true))
    return Refuse(QStringLiteral("转入转出货币不能相同，请使用转账功能"), selAcctOut);
  return CheckExchangeFields(*this, *RateLine, "请输入兑换牌价", ChgRateRefusedText, edAmountOut, edAmountIn);
}

bool TCurrChgXferDlgFm::FillTransaction()
{
  auto &xfer = dynamic_cast<TCurrChgXfer &>(*Transaction);
  xfer.SetFromAcct(selAcctOut->Key());
  xfer.SetToAcct(selAcctIn->Key());
  xfer.SetFromAmount(AmountOf(*edAmountOut));
  xfer.ToAmount = AmountOf(*edAmountIn);
  xfer.Price = RateLine->StoredPrice();
  xfer.PersonID = qMax(0, selPerson->Key());
  return true;
}

}  // namespace TransDlg
