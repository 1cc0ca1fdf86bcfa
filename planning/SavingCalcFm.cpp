/*
 * Runs the two savings calculators from one form, whose captions, terms, rate type and formulas
 * come from a TSavingKind record. The constructor builds the fields, connects their signals and
 * then sets the first state. After that a new term reloads the rate, and typed figures, the tax
 * tick or a new term clear the old result through MarkStale. Calculate checks the input and calls
 * the record's EndAmount or Deposit, depending on the option. The two subclasses add just their
 * record and a modal entry point.
 */
#include "SavingCalcFm.h"

#include "Clock.h"
#include "DatetimePicker.h"
#include "FinCalc.h"
#include "Price.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace {
constexpr int SavingCurrency = 1;  // the home currency's rates
// A stored rate is a whole number of 1/10000 percent: 22500 appears as 2.25 in the percent field.
constexpr double StoredRateScale = 10000;

// The first term in the list becomes the combo box's initial choice, so this calculator opens at
// three months. Moving the one-month entry to the front would change that.
TSavingKind LumpSumKind()
{
  TSavingKind k;
  k.Caption = QStringLiteral("整存整取计算器");
  k.OpenLabel = QStringLiteral("初期存入金额");
  k.OpenLength = 14;
  k.OpenOption = QStringLiteral("计算初期存入金额");
  k.Terms = {{QStringLiteral("三个月"), 3}, {QStringLiteral("半年"), 6},  {QStringLiteral("一年"), 12},
             {QStringLiteral("两年"), 24},  {QStringLiteral("三年"), 36}, {QStringLiteral("五年"), 60},
             {QStringLiteral("一个月"), 1}};
  k.DepositType = 40;
  k.OpenMessage = QStringLiteral("请在初期存入金额输入一个正数。");
  // Both formulas take the tax flag, start date, amount, months and rate in this order. The last
  // three are all doubles, so a swapped pair would still compile.
  k.EndAmount = &TSavingCalc::LumpSumEndAmount;
  k.Deposit = &TSavingCalc::LumpSumPrincipal;
  return k;
}

TSavingKind InstalmentKind()
{
  TSavingKind k;
  k.Caption = QStringLiteral("零存整取计算器");
  k.OpenLabel = QStringLiteral("每月零存金额");
  k.OpenLength = 13;
  k.OpenOption = QStringLiteral("计算每月零存金额");
  k.Terms = {{QStringLiteral("一年"), 12}, {QStringLiteral("三年"), 36}, {QStringLiteral("五年"), 60}};
  k.DepositType = 20;
  k.OpenMessage = QStringLiteral("请在每月零存金额输入一个正数。");
  k.EndAmount = &TSavingCalc::InstalmentEndAmount;
  k.Deposit = &TSavingCalc::InstalmentDeposit;
  return k;
}
}  // namespace

TSavingCalcBase::TSavingCalcBase(const TSavingKind &kind, QWidget *parent)
  : TCalcDialog(kind.Caption, parent), m_kind(kind)
{
  auto *fields = new QGroupBox(pnlDlgClient);
  auto *form = new QFormLayout(fields);
  etDate = new TKVDatetimePicker(fields);
  etDate->setObjectName(QStringLiteral("etDate"));
  form->addRow(QStringLiteral("初始存入日期"), etDate);
  Cterm = new QComboBox(fields);
  Cterm->setObjectName(QStringLiteral("Cterm"));
  for (const auto &[caption, months] : m_kind.Terms)
    Cterm->addItem(caption, months);
  form->addRow(QStringLiteral("期限"), Cterm);
  edRate = AddEdit(form, QStringLiteral("年利率(%)"), "edRate", 13, QStringLiteral("-."));
  edOpen = AddEdit(form, m_kind.OpenLabel, "edOpen", m_kind.OpenLength, QStringLiteral("-."));
  edEnd = AddEdit(form, QStringLiteral("到期本息总额"), "edEnd", 14, QStringLiteral("-."));
  CBtax = new QCheckBox(QStringLiteral("到期本息总额为扣除利息税后值"), fields);
  CBtax->setObjectName(QStringLiteral("CBtax"));
  CBtax->setChecked(true);
  form->addRow(CBtax);
  AddOptions(QStringLiteral(" 计算选项 "), {QStringLiteral("计算到期本息总额"), m_kind.OpenOption}, "RdoCalcOption");
  FinishLayout(fields, RdoCalcOption);

  for (QLineEdit *edit : {edRate, edOpen, edEnd})
    OnTyped(edit, [this] { MarkStale(); });
  connect(CBtax, &QCheckBox::clicked, this, [this] { MarkStale(); });
  // Connected after the terms are added: the first item added changes the current index, and
  // TermChanged would then run before edRate exists.
  connect(Cterm, &QComboBox::currentIndexChanged, this, [this] { TermChanged(); });

  SetComputed(edOpen, false, QStringLiteral("0.00"));
  SetComputed(edEnd, true, QString());
  etDate->setDate(Clock::Today());
  // The initial term was chosen before the signal was connected, so its rate is loaded by hand.
  // This must follow AddOptions, because MarkStale asks Option() which field to clear.
  TermChanged();
}

int TSavingCalcBase::TermMonths() const { return Cterm->currentData().toInt(); }

void TSavingCalcBase::TermChanged()
{
  const int stored = ReadDepositRate(SavingCurrency, m_kind.DepositType, TermMonths());
  const double rate = stored / StoredRateScale;
  edRate->setText(rate > 0 ? QString::number(rate) : QStringLiteral("0.00"));
  MarkStale();
}

void TSavingCalcBase::MarkStale() { SetComputed(ComputedField(), true, QString()); }

// Exactly one of the two amounts is marked as the result, the other one is input. The constructor
// sets the same state for coEndAmount.
void TSavingCalcBase::OptionChanged()
{
  const bool deposit = Option() == coDeposit;
  SetComputed(edOpen, deposit, QStringLiteral("0.00"));
  SetComputed(edEnd, !deposit, QStringLiteral("0.00"));
}

bool TSavingCalcBase::Calculate()
{
  double rate = 0, open = 0, end = 0;
  if (!NumberOf(edRate, rate) || rate < 0 || rate > 100)
    return Refuse(QStringLiteral("请在年利率输入0-100的数。"), edRate);
  // A field showing the Computed() text is skipped and its variable stays 0, which does no harm
  // because the formula of the current option does not use it. After a calculation the result
  // field holds a number and is checked like the other.
  if (edOpen->text() != Computed() && (!NumberOf(edOpen, open) || open < 0))
    return Refuse(m_kind.OpenMessage, edOpen);
  if (edEnd->text() != Computed() && (!NumberOf(edEnd, end) || end < 0))
    return Refuse(QStringLiteral("请在到期本息总额输入一个正数。"), edEnd);
  const bool tax = CBtax->isChecked();
  const QDate begin = etDate->date();
  const double months = TermMonths();
  return Compute([&] {
    if (Option() == coEndAmount)
      edEnd->setText(UpToFourDecimals(m_kind.EndAmount(tax, begin, open, months, rate).ToDouble()));
    else
      edOpen->setText(UpToFourDecimals(m_kind.Deposit(tax, begin, end, months, rate).ToDouble()));
  });
}

TSavingCalcFm::TSavingCalcFm(QWidget *parent) : TSavingCalcBase(LumpSumKind(), parent) {}

void TSavingCalcFm::ShowSavingCalculator(QWidget *owner)
{
  TSavingCalcFm dlg(owner);
  dlg.exec();
}

TMonthSavingFm::TMonthSavingFm(QWidget *parent) : TSavingCalcBase(InstalmentKind(), parent) {}

void TMonthSavingFm::ShowMonthlySavingCalculator(QWidget *owner)
{
  TMonthSavingFm dlg(owner);
  dlg.exec();
}
