#pragma once
// The wizard of a new loan and debt account, "新建借贷款账户": money borrowed or lent,
// with its creditor (or debtor), guarantor, principal, term, yearly rate and repayment
// mode; for a loan repaid in instalments also the frequency, the instalment, the paying
// account, the reminder lead time and the instalments already paid before the account
// comes into the book. A borrowed loan may be linked to a major asset: an existing
// account, or a new one made at once by the major-asset wizard after this one closed.
//
// Pages: 0 the parties, 1 the loan, 2 the repayment, 3 the payments made, 4 the summary,
// 5 the linked asset (borrowed loans not started by the asset wizard). Mode "不定" skips
// pages 2 and 3. The remaining principal and the instalment follow every change of the
// figures. Finish writes the loan, its first rate, its repayment plan, the opening
// balance and the past instalments in one database transaction: all or nothing. Past
// instalments fall on the schedule's pay days (the begin date's day of the month, or the
// month's last day), so that they line up with the plan's future dates.

#include "AcctGuideForm.h"
#include "Money.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TDebtAcct;
class TGroupedPage;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;

class TNewDebtAcct : public TAcctGuideForm {
  Q_OBJECT
public:
  enum { PageBasic = 0, PageLoan = 1, PageRepay = 2, PagePaid = 3, PageSummary = 4, PageAsset = 5 };
  enum { ModeNone = 0, ModeEqualInstalment = 1, ModeEqualPrincipal = 2 };

  explicit TNewDebtAcct(QWidget *parent = nullptr);
  ~TNewDebtAcct() override;

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  // The defaults of a fresh run (startMode -1 borrows only, -2 lends only); the run
  // calls it before it shows the wizard.
  void PrepareGuide(int startMode = 0) override;
  // What the wizard does once it closed: runs the asset wizard for a new borrowed loan
  // when asked to, and links the asset it made to the loan.
  void AfterClose() override;

  // Months of a number of "年", "季度" or "月" (unit index 0, 1, 2).
  static int MonthsOf(int number, int unitIndex);
  // Payments in a term: term div months per payment; 0 when either is not above 0 or
  // the term is shorter than one interval.
  static int PaymentCount(int termMonths, int monthsPerPayment);
  // An instalment as shown: rounded up to the cent.
  static Money InstalmentShown(double instalment);
  // The day of the n-th payment (1 the first) of a loan begun on begin, paid every
  // monthsPerPayment months: the begin date's day, or the month's last day.
  static QDate PayDate(const QDate &begin, int n, int monthsPerPayment);

  int TermMonths() const;
  int MonthsPerPayment() const;
  int PaymentCount() const { return PaymentCount(TermMonths(), MonthsPerPayment()); }
  bool Lending() const;
  int PayMode() const;
  // The summary's lines, from the fields.
  QStringList SummaryLines() const;

  QStackedWidget *Notebook1;
  TGroupedPage *pgBasic, *pgLoan, *pgRepay, *pgPaid, *pgSummary, *pgAsset;
  // Page 0.
  QLineEdit *edtAcctName0;
  QLineEdit *edtDescription0;
  TKVDropDownList *edtOwner0;
  QLabel *lbCreditor0;
  TKVDropDownList *edtCreditor0;
  TKVDropDownList *edtCautionern0;
  TKVDropDownList *edtCurrType0;
  QRadioButton *rbBorrow0;
  QRadioButton *rbLend0;
  // Page 1.
  TKVCalcuEdit *edtCorpusSum0;
  QSpinBox *edtPeriod0;
  QComboBox *cbPeriodMod0;
  QLineEdit *edtAnnualRate0;
  QComboBox *cbPayMode0;
  TKVDatetimePicker *edtBeginDate0;
  // Page 2.
  QSpinBox *edtPayFreq0;
  QComboBox *cbPayFreqType0;
  QLabel *lbPaySum0;
  TKVCalcuEdit *edtPaySum0;
  QLabel *lbPlanAcct0;
  TKVDropDownList *edtPlanAcct0;
  QSpinBox *edAheadDays;
  // Page 3.
  QSpinBox *edtPaidTimes0;
  TKVCalcuEdit *edtRemainSum0;
  // Page 4.
  QPlainTextEdit *edtResult;
  // Page 5.
  QRadioButton *rbNoAsset;
  QRadioButton *rbNewAsset;
  QRadioButton *rbHasAsset;
  TKVDropDownList *edtAssetAcct;

private:
  void BuildBasicPage();
  void BuildLoanPage();
  void BuildRepayPage();
  void BuildPaidPage();
  void BuildSummaryPage();
  void BuildAssetPage();
  void ConnectFigures();
  void DirectionChanged();
  void Recalc();
  void PaidTimesChanged();
  void NextClick(bool &allowChange);
  void BackClick(bool &allowChange);
  // Finish on the summary when no asset page follows it.
  bool SummaryIsLast() const;
  // The yearly rate in percent the rate field holds; 0 when it is empty.
  double RatePercent() const;
  Money Principal() const;
  // The opening balance and the past instalments of the saved loan.
  bool BookOpeningAndPaid(TDebtAcct &loan);

  std::unique_ptr<TDebtAcct> m_loan;
  int m_paidAccepted = 0;
  bool m_recalcing = false;
};
