/*
 * Supplies the fund list, number fields and cost choice to the fund dialogs, and to the trade
 * dialogs also the recalculation of one derived figure. A changed input sets AmountsDirty and
 * m_inputsChanged; leaving the field runs the subclass's RecalcAmounts, and success clears both.
 * DerivedCurrent repeats the computation if inputs are still pending and refuses when it fails.
 * Subclasses declare their fields and then name the inputs through DeriveFrom.
 */
#include "FundDlgBase.h"

#include "Calculator.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "StockTrans.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace TransDlg {

using namespace DialogFields;

namespace {
// The decimals a number field keeps: those of its display format.
int FundFieldDecimals(const TKVCalcuEdit &edit)
{
  // "0.0000" has 6 characters with the dot at index 1, so 6 - 1 - 1 gives 4 decimals; a format
  // without a dot gives 0.
  const QString format = edit.DisplayFormat();
  const qsizetype dot = format.indexOf(u'.');
  return dot < 0 ? 0 : int(format.size() - dot - 1);
}
}  // namespace

// ---- the fund account, the cash account and the fund -----------------------------------------

TFundDlgBase::TFundDlgBase(int transType, TCodeList codeList, bool withFundAcct, bool codeAddNew, QWidget *parent)
  : TStockDlgBase(transType, codeList, withFundAcct, codeAddNew, parent)
  , m_list(codeList)
  , m_addNew(codeAddNew)
{
}

void TFundDlgBase::ReloadCodeList()
{
  const int acct = selInvestAcct->Key();
  // Without an account the currency is 0, which empties a market list and switches off adding a
  // fund. A held list is loaded either way, with KeptSecurity passed along.
  const int currency = acct > 0 ? AcctCurrency(acct, true) : 0;
  if (m_list == TCodeList::Held)
    LoadHeldFundDropDown(currency, KeptSecurity(), selCode->Items(), acct);
  else if (currency > 0)
    LoadFundDropDown(currency, selCode->Items());
  else
    ClearDropDown(selCode->Items());
  if (m_addNew && currency > 0)
    selCode->OnAddNew = [this](QObject *, int &newId, bool &) {
      newId = AddDictionaryItem(QStringLiteral("OpenFund"), 0, selCode->Items());
    };
  else
    selCode->OnAddNew = nullptr;
  // The items were just refilled, so the selection is set again from the transaction's security.
  selCode->SetKey(ModelSecurity());
}

TKVCalcuEdit *TFundDlgBase::NumberEdit(const char *name, const char *format)
{
  TKVCalcuEdit *edit = AmountEdit(RzPanel1, name, QLatin1String(format));
  edit->setMaxLength(12);
  return edit;
}

void TFundDlgBase::AddCostChoice(QRadioButton *&rdCost, const char *costText, QRadioButton *&rdProfit,
                                 const char *profitText, bool costFirst)
{
  auto *box = new QWidget(RzPanel1);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  rdCost = new QRadioButton(QString::fromUtf8(costText), box);
  rdProfit = new QRadioButton(QString::fromUtf8(profitText), box);
  rdCost->setObjectName(QStringLiteral("RdCost"));
  rdProfit->setObjectName(QStringLiteral("RdProfit"));
  // Both buttons share one parent, so Qt treats them as exclusive: checking one unchecks the
  // other.
  rdProfit->setChecked(true);
  column->addWidget(costFirst ? rdCost : rdProfit);
  column->addWidget(costFirst ? rdProfit : rdCost);
  // rowCount() is the row after the last one, so the choice lands below whatever rows were added
  // before this call.
  InputLayout()->addWidget(box, InputLayout()->rowCount(), 1);
}

// ---- subscription, redemption and reinvestment ---------------------------------------------

TFundTradeDlgBase::TFundTradeDlgBase(int transType, TCodeList codeList, bool codeAddNew, bool withRate,
                                     QWidget *parent)
  : TFundDlgBase(transType, codeList, true, codeAddNew, parent)
{
  edPrice = NumberEdit("edPrice", NavFormat);
  // Without a rate edFee stays null, and RateOf, AccountChanged and FillAmounts test for that.
  if (withRate) {
    edFee = NumberEdit("edFee", NavFormat);
    selCode->OnCloseUp = [this] { SelBondCodeCloseUp(); };
  }
  edQuantity = NumberEdit("edQuantity", UnitsFormat);
  edAmount = NumberEdit("edAmount", UnitsFormat);
}

QWidget *TFundTradeDlgBase::UnitsField() const { return edQuantity; }

void TFundTradeDlgBase::DeriveFrom(std::initializer_list<TKVCalcuEdit *> fields)
{
  for (TKVCalcuEdit *field : fields) {
    // Typing only sets the flags; the computation waits for editingFinished, so half-typed numbers
    // are not used.
    OnValueChange(field, FundFieldDecimals(*field), [this] {
      m_inputsChanged = true;
      AmountsDirty = true;
    });
    connect(field, &QLineEdit::editingFinished, this, [this] { edPriceExit(); });
  }
}

void TFundTradeDlgBase::edPriceExit()
{
  if (!AmountsDirty)
    return;
  // On failure both flags stay set, so leaving a field tries again and DerivedCurrent can tell
  // that the figure is outdated.
  if (RecalcAmounts()) {
    AmountsDirty = false;
    m_inputsChanged = false;
  }
}

void TFundTradeDlgBase::AccountChanged()
{
  ReloadAccountLists();
  if (!edFee)
    return;
  // The fee calculation takes the account as an input, so another account can change the derived
  // figure even though no field was edited.
  AmountsDirty = true;
  edPriceExit();
}

void TFundTradeDlgBase::SelBondCodeCloseUp()
{
  const int fund = selCode->Key();
  if (fund <= 0)
    return;
  // FundFeeRate gives a fraction and the field shows percent: 0.015 becomes 1.5.
  edFee->SetValue(FundFeeRate(fund, TransType() == TTT_FundBuy) * 100);
  // Set here as well as by the field's own handler, because two funds can share a rate and the
  // field's value then does not change.
  m_inputsChanged = true;
  AmountsDirty = true;
}

bool TFundTradeDlgBase::DerivedCurrent()
{
  if (!m_inputsChanged)
    return true;
  AmountsDirty = true;
  edPriceExit();
  // Only a successful edPriceExit clears m_inputsChanged, so finding it still set means the
  // computation failed.
  if (m_inputsChanged)
    return Refuse(QString::fromUtf8(RecalcFailedText), edPrice);
  return true;
}

void TFundTradeDlgBase::DeclareNav()
{
  // The four decimals match those NavOf reads, so the checked value and the computed one agree.
  DeclareField({.Edit = edPrice, .Caption = "单位净值", .Kind = TFieldKind::Price, .Decimals = 4,
                .Empty = "请输入单位净值", .Refused = "单位净值不能为零和负数",
                .Get = ValueOf(&TStockTrans::Price), .Set = ValueInto(&TStockTrans::Price)});
}

void TFundTradeDlgBase::DeclareRate(const char *caption)
{
  // A rate left at 0 is computed with the fund's own rate; that rate is stored.
  DeclareField({.Edit = edFee, .Caption = caption, .Kind = TFieldKind::Rate, .Decimals = 4, .Empty = "请输入费率",
                .Refused = "费率不能为负数", .Rule = TFieldRule::NotNegative, .Max = 100,
                .OutOfRange = "费率必须在0到100%之间",
                .KeptForNew = TransType() == TTT_FundBuy, .Percent = true,
                .Get = [](TStdTransaction &t) { return t.Commission.ToDouble(); },
                .Set = [this](TStdTransaction &t, const TFieldValue &v) {
                  // A typed 1.5 is stored as 1.5; a field at 0 after a computation that used 1.2
                  // stores 1.2.
                  t.Commission = Money::FromDouble(v.Value > 0 ? v.Value : m_usedRate);
                }});
}

void TFundTradeDlgBase::DeclareUnits(const char *caption, const char *empty, const char *refused, bool derived)
{
  DeclareField({.Edit = edQuantity, .Caption = caption, .Kind = TFieldKind::Quantity, .Empty = empty,
                .Refused = refused, .Derived = derived, .Get = MoneyOf(&TStockTrans::GetQuantity),
                .Set = MoneyInto(&TStockTrans::SetQuantity)});
}

void TFundTradeDlgBase::DeclareAmount(const char *caption, const char *empty, const char *refused, bool derived)
{
  DeclareField({.Edit = edAmount, .Caption = caption, .Empty = empty, .Refused = refused, .Derived = derived,
                .Get = MoneyOf(&TStockTrans::GetMoney), .Set = MoneyInto(&TStockTrans::SetMoney)});
}

void TFundTradeDlgBase::ShowAmounts(TStdTransaction &trans)
{
  ShowFields(trans);
  m_usedRate = trans.Commission.ToDouble();
  // Reset after ShowFields, since filling the fields can trigger their change handlers; otherwise
  // a stored figure could be recomputed just by opening the transaction.
  AmountsDirty = false;
  m_inputsChanged = false;
}

void TFundTradeDlgBase::ClearAmounts()
{
  ClearFields();
  m_usedRate = 0;
  AmountsDirty = false;
  m_inputsChanged = false;
}

void TFundTradeDlgBase::FillAmounts(TStdTransaction &trans)
{
  FillFields(trans);
  if (!edFee)
    return;
  const Money gross = Money::FromDouble(UnitsOf().ToDouble() * NavOf());
  const Money amount = AmountOfField();
  // The fee comes out positive both ways. Paying 1000 for 985.22 units at 1.0000 gives 1000 -
  // 985.22 = 14.78; redeeming 1000 units at 1.2000 for 1194 gives 1200 - 1194 = 6.
  trans.TotalFee = TransType() == TTT_FundBuy ? amount - gross : gross - amount;
}

}  // namespace TransDlg
