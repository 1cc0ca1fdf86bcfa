#pragma once
// The repayment schedule "还款计划" of a loan that is not kept in the book: one row per
// period with its principal, interest, payment and the balance left, by equal payments
// or equal principal, totals below, and printing. The last row carries what is left of
// the loan as its principal, so the balance ends at 0.00.

#include "DialogForm.h"
#include "Money.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TLoanScheduleFm : public TDialogForm {
  Q_OBJECT
public:
  // count periods of monthsPerPeriod months at yearlyRate (a fraction) on amount.
  TLoanScheduleFm(int count, int monthsPerPeriod, double yearlyRate, Money amount, QWidget *parent = nullptr);
  static int ShowLoanSchedule(int count, int monthsPerPeriod, double yearlyRate, Money amount,
                              QWidget *parent = nullptr);

  enum { roEqualPayments = 0, roEqualPrincipal = 1 };
  // Rebuilds the table from the loan's values for the chosen way of repaying.
  void FillSchedule();
  int Option() const;
  void SetOption(int option);

  QGroupBox *RdoOption;
  QTableWidget *StringGrid1;
  QLabel *lblPrincipal;
  QLabel *lblInterest;
  QLabel *lblTotal;
  QPushButton *BtnPrint;
  QPushButton *BtnClose;

private:
  void PrintSchedule();
  QButtonGroup *m_options;
  int m_count;
  int m_monthsPerPeriod;
  double m_rate;
  Money m_amount;
};
