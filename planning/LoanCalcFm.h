#pragma once
// The loan calculator "贷款计算器": solves the loan amount, the payment per period or
// the yearly rate from the other two, the term in months and the payment frequency,
// with the formulas of TLoanCalc; "还款表" shows the repayment schedule of the loan.
// A term above 600 months is taken as 600; a term of 0 months is refused.

#include "CalcDialog.h"

class QComboBox;

class TLoanCalcFm : public TCalcDialog {
  Q_OBJECT
public:
  explicit TLoanCalcFm(QWidget *parent = nullptr);
  static void ShowLoanCalculator(QWidget *owner);

  enum { coAmount = 0, coPayment = 1, coRate = 2 };
  // The loan as the fields give it: periods, months per period, yearly rate (a fraction).
  struct TLoanTerms {
    int Count = 0;
    int MonthsPerPeriod = 1;
    double Rate = 0;
    double Amount = 0;
    double Payment = 0;
  };

  bool Calculate() override;
  // "还款表": the schedule of the loan when its rate, term and amount are numbers.
  void PaySchedule();
  // The months per period of the frequency list's item.
  static int MonthsOfFrequency(int index);
  // Periods of a term of months (taken as 600 above 600) paid every monthsPerPeriod.
  static int PeriodCount(int termMonths, int monthsPerPeriod);

  QLineEdit *edLoanSum;
  QLineEdit *edRate;
  QLineEdit *EdTerm;
  QComboBox *RzCbPayRate;
  QLineEdit *edPaySum;
  QPushButton *btnPayschedule;

protected:
  void OptionChanged() override;

private:
  // The solved field shows "计算得出"; an input field that still shows it gets its
  // default again.
  void KeepConsistent();
  // Checks 1 to count (rate, term, amount, payment) with their messages.
  bool CheckInput(int count, TLoanTerms &terms);
};
