/*
 * Handles the two amounts, the rate and the person of an entry that pays one currency and receives
 * another. A derived dialog calls AddExchangeRows before the other methods are used, since the
 * widgets are null until then. ResetForNew, ShowTransaction, ValidateInput and FillTransaction do
 * the shared work and call the dialog's *Choices functions for its accounts or currencies.
 * m_typed, set by the user's typing and cleared on leaving a field, on loading and on reset,
 * limits automatic filling to an amount just typed.
 */
#include "ExchangeDlgBase.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "KeyDropDown.h"
#include "RateLine.h"
#include "Refusal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace TransDlg {

using namespace DialogFields;

namespace {
Money AmountAtFactor(Money amount, double factor, bool multiply)
{
  // Only ERefusedValue is turned into 0; another exception passes through.
  try {
    return multiply ? AmountMulRate(amount, factor) : AmountDivRate(amount, factor);
  } catch (const ERefusedValue &) {
    return Money();
  }
}
}  // namespace

Money ReceivedAt(Money paid, double factor) { return AmountAtFactor(paid, factor, true); }
Money PaidAt(Money received, double factor)
{
  // Multiplying by 0 already gives 0, but the division needs this guard.
  return factor == 0.0 ? Money() : AmountAtFactor(received, factor, false);
}

TExchangeDlgBase::TExchangeDlgBase(int transType, TExchangeTexts texts, QWidget *parent)
  : TTransDlgFm(parent)
  , m_transType(transType)
  , m_texts(std::move(texts))
{
  setMinimumWidth(560);
}

QLabel *TExchangeDlgBase::AddExchangeRows()
{
  auto *amounts = new QWidget(RzPanel1);
  auto *row = new QHBoxLayout(amounts);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  LbOutCurr = new QLabel(m_texts.outCaption, amounts);
  LbInCurr = new QLabel(m_texts.inCaption, amounts);
  QLabel *between = m_texts.between.isEmpty() ? nullptr : new QLabel(m_texts.between, amounts);
  LbOutCurr->setObjectName(QString::fromLatin1(m_texts.outCaptionName));
  LbInCurr->setObjectName(QStringLiteral("LbInCurr"));
  edAmountOut = AmountEdit(amounts, "edAmountOut");
  edAmountIn = AmountEdit(amounts, "edAmountIn");
  row->addWidget(LbOutCurr);
  row->addWidget(edAmountOut, 1);
  if (between)
    row->addWidget(between);
  else
    row->addSpacing(10);
  row->addWidget(LbInCurr);
  row->addWidget(edAmountIn, 1);
  AddInputRow(QStringLiteral("金额"), amounts);
  // The two amounts share the row "金额".
  DeclareField({.Edit = edAmountOut, .Empty = "请输入卖出金额", .Refused = "卖出金额不能为零和负数", .AsTyped = true,
                .Get = MoneyOf(&TXfer::GetFromAmount), .Set = MoneyInto(&TXfer::SetFromAmount)});
  DeclareField({.Edit = edAmountIn, .Empty = "请输入买入金额", .Refused = "买入金额不能为零和负数", .AsTyped = true,
                .Get = MoneyOf(&TXfer::ToAmount), .Set = MoneyInto(&TXfer::ToAmount)});

  RateLine = new TRateLine(QStringLiteral("兑换比率为"), RzPanel1);
  AddInputRow(QString(), RateLine);
  selPerson = KeyDropDown(RzPanel1, "selPerson");
  AddInputRow(QStringLiteral("人员"), selPerson);
  AddDescriptionRow();

  for (TKVCalcuEdit *edit : {edAmountOut, edAmountIn}) {
    edit->setMaxLength(12);
    // textEdited fires for the user's typing and not for setText, so m_typed stands for typing
    // alone.
    connect(edit, &QLineEdit::textEdited, this, [this] { m_typed = true; });
  }
  connect(edAmountOut, &QLineEdit::editingFinished, this, [this] { AmountOutLeft(); });
  connect(edAmountIn, &QLineEdit::editingFinished, this, [this] { AmountInLeft(); });
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  return between;
}

void TExchangeDlgBase::AmountOutLeft() { AmountLeft(edAmountOut, edAmountIn, true); }
void TExchangeDlgBase::AmountInLeft() { AmountLeft(edAmountIn, edAmountOut, false); }

void TExchangeDlgBase::AmountLeft(TKVCalcuEdit *left, TKVCalcuEdit *other, bool multiply)
{
  Money typed, there;
  // Both texts must read as amounts and the other one must be 0 or less, so a figure already there
  // is not overwritten. At factor 7.1, leaving a paid 100 fills 710.00, and leaving a received 710
  // fills 100.00.
  if (m_typed && CanFillAmount() && ReadAmount(*left, typed) && ReadAmount(*other, there) && there <= Money()) {
    const double factor = RateLine->Factor();
    const Money filled = multiply ? ReceivedAt(typed, factor) : PaidAt(typed, factor);
    other->SetValue(filled.Rounded(2, RoundMode::HalfUp).ToDouble());
  }
  // Cleared even when nothing was filled, so leaving the field again without new typing does
  // nothing.
  m_typed = false;
}

bool TExchangeDlgBase::ShowTransaction(TStdTransaction &trans)
{
  auto *xfer = dynamic_cast<TXfer *>(&trans);
  if (!xfer || trans.TransType() != m_transType)
    return false;
  AcctID = xfer->GetFromAcct();
  // The choices come before UpdateRateLine, which sets the currencies of the rate line, and the
  // stored price is shown after that, once the line has its currencies.
  ShowChoices(*xfer);
  selPerson->SetKey(xfer->PersonID);
  ShowFields(trans);
  UpdateRateLine();
  RateLine->ShowStored(xfer->Price);
  m_typed = false;
  return true;
}

void TExchangeDlgBase::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  ResetChoices();
  UpdateRateLine();
  RateLine->edRate->SetValue(0);
  ClearFields();
  selPerson->SetKey(0);
  m_typed = false;
}

bool TExchangeDlgBase::ValidateInput()
{
  // Each check runs only if the one before it passed, so the first refusal ends the validation.
  return TTransDlgFm::ValidateInput() && ValidateChoices() && CheckExchangeFields();
}

// The rate, then each amount (CheckFields).
bool TExchangeDlgBase::CheckExchangeFields()
{
  if (RateLine->edRate->text().trimmed().isEmpty())
    return Refuse(QString::fromUtf8(m_texts.rateEmpty), RateLine->edRate);
  if (RateLine->Rate() <= 0)
    return Refuse(QString::fromUtf8(m_texts.rateRefused), RateLine->edRate);
  return CheckFields();
}

bool TExchangeDlgBase::FillTransaction()
{
  // Throws std::bad_cast unless Transaction is a TXfer. The rate is stored beside the amounts,
  // which are not recalculated from it.
  auto &xfer = dynamic_cast<TXfer &>(*Transaction);
  FillChoices(xfer);
  xfer.Price = RateLine->StoredPrice();
  FillFields(xfer);
  xfer.PersonID = qMax(0, selPerson->Key());
  return true;
}

}  // namespace TransDlg
