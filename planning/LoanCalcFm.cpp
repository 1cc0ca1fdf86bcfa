/*
 * Turns the text of the loan fields into a TLoanTerms, hands it to TLoanCalc and writes the answer
 * into the field of the chosen option. Calculate and PaySchedule both read the fields through
 * CheckInput, which differs only in how many checks it runs. KeepConsistent is hooked to the
 * edits, the frequency list and the option change, so the solved field goes back to its marker
 * when the inputs behind it change.
 */
#include "LoanCalcFm.h"

#include "FinCalc.h"
#include "LoanScheduleFm.h"
#include "sdUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {
const QString AmountDefault = QStringLiteral("0.00");
const QString RateDefault = QStringLiteral("8.00");
constexpr int MaxTermMonths = 600;
// Indexed by the position in RzCbPayRate, so this order must match the items added in the
// constructor: item 1, quarterly, gives 3 months.
constexpr int FrequencyMonths[] = {1, 3, 6, 12};
}  // namespace

TLoanCalcFm::TLoanCalcFm(QWidget *parent) : TCalcDialog(QStringLiteral("贷款计算器"), parent)
{
  auto *fields = new QGroupBox(pnlDlgClient);
  auto *form = new QFormLayout(fields);
  edLoanSum = AddEdit(form, QStringLiteral("贷款总额"), "edLoanSum", 14, QStringLiteral("-."));
  edRate = AddEdit(form, QStringLiteral("年利率(%)"), "edRate", 13, QStringLiteral("."));
  EdTerm = AddEdit(form, QStringLiteral("贷款期限(月)"), "EdTerm", 10, QString());
  RzCbPayRate = new QComboBox(fields);
  RzCbPayRate->setObjectName(QStringLiteral("RzCbPayRate"));
  RzCbPayRate->addItems(
      {QStringLiteral("每月"), QStringLiteral("每季度"), QStringLiteral("每半年"), QStringLiteral("每年")});
  form->addRow(QStringLiteral("偿还频率"), RzCbPayRate);
  edPaySum = AddEdit(form, QStringLiteral("每期还款额"), "edPaySum", 13, QStringLiteral("-."));
  AddOptions(QStringLiteral(" 计算选项 "),
             {QStringLiteral("求贷款总额"), QStringLiteral("求每期还款额"), QStringLiteral("求年利率")},
             "RdoCalcOption");
  btnPayschedule = AddButton(QStringLiteral("还款表"), "btnPayschedule");
  FinishLayout(fields, RdoCalcOption, {btnPayschedule});

  for (QLineEdit *edit : {edLoanSum, edRate, EdTerm, edPaySum})
    OnTyped(edit, [this] { KeepConsistent(); });
  connect(RzCbPayRate, &QComboBox::activated, this, [this] { KeepConsistent(); });
  connect(btnPayschedule, &QPushButton::clicked, this, [this] { PaySchedule(); });

  // The payment is the figure solved at the start, so edPaySum is the one edit that gets no
  // starting number here.
  SetOption(coPayment);
  EdTerm->setText(QStringLiteral("120"));
  edLoanSum->setText(AmountDefault);
  edRate->setText(RateDefault);
  edLoanSum->setFocus();
}

void TLoanCalcFm::ShowLoanCalculator(QWidget *owner)
{
  TLoanCalcFm dlg(owner);
  dlg.exec();
}

// An index outside the list, such as the -1 of an empty selection, counts as monthly; the result
// is at least 1, so PeriodCount can divide by it.
int TLoanCalcFm::MonthsOfFrequency(int index)
{
  return index >= 0 && index < int(std::size(FrequencyMonths)) ? FrequencyMonths[index] : 1;
}

// Rounds up, so a begun period counts as a whole one: 13 months paid quarterly give (13 + 2) / 3 =
// 5 periods. A negative term is taken as 600 months too.
int TLoanCalcFm::PeriodCount(int termMonths, int monthsPerPeriod)
{
  const int months = termMonths >= 0 && termMonths <= MaxTermMonths ? termMonths : MaxTermMonths;
  return (months + monthsPerPeriod - 1) / monthsPerPeriod;
}

void TLoanCalcFm::OptionChanged() { KeepConsistent(); }

void TLoanCalcFm::KeepConsistent()
{
  const int option = Option();
  // A text other than the marker is left alone and only unlocked, so a number that Calculate wrote
  // can serve as input for the next option. Going from payment to rate with the marker still in
  // edPaySum, that field gets 0.00 and edRate takes the marker.
  const auto keep = [](QLineEdit *edit, bool solved, const QString &defaultText) {
    if (solved)
      SetComputed(edit, true, QString());
    else if (edit->text() == Computed())
      SetComputed(edit, false, defaultText);
    else
      edit->setReadOnly(false);
  };
  keep(edLoanSum, option == coAmount, AmountDefault);
  keep(edPaySum, option == coPayment, AmountDefault);
  keep(edRate, option == coRate, RateDefault);
}

// Stops at the first refused field. The field being solved is not checked, and its member of terms
// stays 0. Calculate asks for 4 checks; PaySchedule asks for 3, as a schedule needs no payment.
bool TLoanCalcFm::CheckInput(int count, TLoanTerms &terms)
{
  const int option = Option();
  double rate = 0;
  if (option != coRate && (!NumberOf(edRate, rate) || rate < 0 || rate > 100))
    return Refuse(QStringLiteral("请在年利率输入0-100的数。"), edRate);
  // A loan of no months has no payments to show.
  const QString term = EdTerm->text().trimmed();
  // toInt gives 0 for digits too large for an int, so such a term is refused here and not capped
  // at 600.
  if (!IsIntText(term) || term.toInt() <= 0)
    return Refuse(QStringLiteral("请在贷款期限输入一个正整数。"), EdTerm);
  if (option != coAmount && (!NumberOf(edLoanSum, terms.Amount) || terms.Amount < 0))
    return Refuse(QStringLiteral("请在贷款总额输入一个正数。"), edLoanSum);
  if (count > 3 && option != coPayment && (!NumberOf(edPaySum, terms.Payment) || terms.Payment < 0))
    return Refuse(QStringLiteral("请在每期还款额输入一个正数。"), edPaySum);
  terms.Rate = rate / 100;
  terms.MonthsPerPeriod = MonthsOfFrequency(RzCbPayRate->currentIndex());
  terms.Count = PeriodCount(term.toInt(), terms.MonthsPerPeriod);
  return true;
}

bool TLoanCalcFm::Calculate()
{
  TLoanTerms t;
  if (!CheckInput(4, t))
    return false;
  return Compute([&] {
    switch (Option()) {
    case coAmount:
      edLoanSum->setText(
          QString::asprintf("%0.2f", TLoanCalc::PresentValue(t.Count, t.MonthsPerPeriod, t.Payment, t.Rate)));
      break;
    case coPayment: {
      const TSchedulePayment first = TLoanCalc::FirstInstalment(t.Count, t.MonthsPerPeriod, t.Amount, t.Rate);
      // Principal and interest are added before rounding, so the payment is rounded once.
      const Money payment = RoundCents(first.Principal + first.Interest, RoundMode::UpToCent);
      edPaySum->setText(QString::asprintf("%0.2f", payment.ToDouble()));
      break;
    }
    default: {
      const double perPeriod = TLoanCalc::CalcRate(t.Count, t.Amount, t.Payment);
      // Scales the rate of one period to a year without compounding: 0.02 per quarter gives 0.02 *
      // 100 * 12 / 3 = 8.0000 percent.
      edRate->setText(QString::asprintf("%0.4f", perPeriod * 100 * 12 / t.MonthsPerPeriod));
      break;
    }
    }
  });
}

void TLoanCalcFm::PaySchedule()
{
  TLoanTerms t;
  if (!CheckInput(3, t))
    return;
  // A rate or an amount that is still to be computed has no schedule.
  double rate = 0;
  // CheckInput skips the field being solved, so both are read again here. Once Calculate has put a
  // number there, the schedule opens with it; before that the click does nothing.
  if (!NumberOf(edRate, rate) || !NumberOf(edLoanSum, t.Amount))
    return;
  TLoanScheduleFm::ShowLoanSchedule(t.Count, t.MonthsPerPeriod, rate / 100, Money::FromDouble(t.Amount), this);
}
