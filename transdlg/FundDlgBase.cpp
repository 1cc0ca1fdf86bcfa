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
  selCode->SetKey(ModelSecurity());
}

TKVCalcuEdit *TFundDlgBase::NumberEdit(const char *name, const char *format)
{
  TKVCalcuEdit *edit = AmountEdit(RzPanel1, name, QLatin1String(format));
  edit->setMaxLength(12);
  return edit;
}

void TFundDlgBase::AddPercentRow(const QString &caption, TKVCalcuEdit *edit)
{
  auto *box = new QWidget(RzPanel1);
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edit, 1);
  row->addWidget(new QLabel(QStringLiteral("%"), box));
  AddInputRow(caption, box);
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
  rdProfit->setChecked(true);
  column->addWidget(costFirst ? rdCost : rdProfit);
  column->addWidget(costFirst ? rdProfit : rdCost);
  InputLayout()->addWidget(box, InputLayout()->rowCount(), 1);
}

bool TFundDlgBase::CheckNumber(TKVCalcuEdit *edit, int decimals, const char *empty, const char *refused,
                               bool zeroAllowed, double &value)
{
  if (edit->text().trimmed().isEmpty())
    return Refuse(QString::fromUtf8(empty), edit);
  if (decimals <= 2) {
    Money amount;
    if (!CheckAmount(edit, amount))
      return false;
  }
  value = ValueAt(*edit, decimals);
  if (value < 0 || (!zeroAllowed && value == 0))
    return Refuse(QString::fromUtf8(refused), edit);
  return true;
}

// ---- subscription, redemption and reinvestment ---------------------------------------------

TFundTradeDlgBase::TFundTradeDlgBase(int transType, TCodeList codeList, bool codeAddNew, bool withRate,
                                     QWidget *parent)
  : TFundDlgBase(transType, codeList, true, codeAddNew, parent)
{
  edPrice = NumberEdit("edPrice", NavFormat);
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
  AmountsDirty = true;
  edPriceExit();
}

void TFundTradeDlgBase::SelBondCodeCloseUp()
{
  const int fund = selCode->Key();
  if (fund <= 0)
    return;
  edFee->SetValue(FundFeeRate(fund, TransType() == TTT_FundBuy) * 100);
  m_inputsChanged = true;
  AmountsDirty = true;
}

bool TFundTradeDlgBase::AmountsCurrent()
{
  if (!m_inputsChanged)
    return true;
  AmountsDirty = true;
  edPriceExit();
  if (m_inputsChanged)
    return Refuse(QString::fromUtf8(RecalcFailedText), edPrice);
  return true;
}

bool TFundTradeDlgBase::CheckNav()
{
  double nav = 0;
  return CheckNumber(edPrice, 4, "请输入单位净值", "单位净值不能为零和负数", false, nav);
}

bool TFundTradeDlgBase::CheckRate()
{
  double rate = 0;
  if (!CheckNumber(edFee, 4, "请输入费率", "费率不能为负数", true, rate))
    return false;
  if (rate > 100)
    return Refuse(QStringLiteral("费率必须在0到100%之间"), edFee);
  return true;
}

void TFundTradeDlgBase::ShowAmounts(TStdTransaction &trans)
{
  const auto &trade = dynamic_cast<const TStockTrans &>(trans);
  edPrice->SetValue(trade.Price);
  if (edFee)
    edFee->SetValue(trade.Commission.ToDouble());
  edQuantity->SetValue(trade.GetQuantity().ToDouble());
  edAmount->SetValue(trade.GetMoney().ToDouble());
  m_usedRate = trade.Commission.ToDouble();
  AmountsDirty = false;
  m_inputsChanged = false;
}

void TFundTradeDlgBase::ClearAmounts()
{
  edPrice->SetValue(0);
  // A subscription keeps its rate for the next entry.
  if (edFee && TransType() != TTT_FundBuy)
    edFee->SetValue(0);
  edQuantity->SetValue(0);
  edAmount->SetValue(0);
  m_usedRate = 0;
  AmountsDirty = false;
  m_inputsChanged = false;
}

void TFundTradeDlgBase::FillAmounts(TStdTransaction &trans)
{
  auto &trade = dynamic_cast<TStockTrans &>(trans);
  const double nav = NavOf();
  const Money units = UnitsOf(), amount = AmountOfField();
  trade.Price = nav;
  trade.SetQuantity(units);
  trade.SetMoney(amount);
  if (!edFee)
    return;
  // A rate left at 0 is computed with the fund's own rate; that rate is stored.
  const double rate = RateOf() > 0 ? RateOf() : m_usedRate;
  trade.Commission = Money::FromDouble(rate);
  const Money gross = Money::FromDouble(units.ToDouble() * nav);
  trade.TotalFee = TransType() == TTT_FundBuy ? amount - gross : gross - amount;
}

}  // namespace TransDlg
