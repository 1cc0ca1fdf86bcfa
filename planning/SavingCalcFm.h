#pragma once
// The savings calculators, one design in two kinds: "整存整取计算器" (a lump-sum time
// deposit, TSavingCalcFm) and "零存整取计算器" (a monthly instalment deposit,
// TMonthSavingFm). Each computes the maturity total from the deposit or the deposit
// needed for a total, at the stored deposit rate of the chosen term (a term the rate
// table lacks shows "0.00"), with or without the 20 % interest tax, through TSavingCalc.

#include "CalcDialog.h"
#include "Money.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class TKVDatetimePicker;

// What tells the two kinds apart.
struct TSavingKind {
  QString Caption;
  QString OpenLabel;
  int OpenLength = 14;
  QString OpenOption;
  QList<std::pair<QString, int>> Terms;  // caption, months
  int DepositType = 0;                   // of the deposit-rate table
  QString OpenMessage;
  // The maturity total of a deposit, and the deposit of a maturity total.
  Money (*EndAmount)(bool, const QDate &, double, double, double) = nullptr;
  Money (*Deposit)(bool, const QDate &, double, double, double) = nullptr;
};

class TSavingCalcBase : public TCalcDialog {
  Q_OBJECT
public:
  enum { coEndAmount = 0, coDeposit = 1 };
  bool Calculate() override;
  // The months of the chosen term.
  int TermMonths() const;

  TKVDatetimePicker *etDate;
  QComboBox *Cterm;
  QLineEdit *edRate;
  QLineEdit *edOpen;
  QLineEdit *edEnd;
  QCheckBox *CBtax;

protected:
  TSavingCalcBase(const TSavingKind &kind, QWidget *parent);
  void OptionChanged() override;

private:
  // The chosen term's stored rate into the rate field.
  void TermChanged();
  // The computed field shows "计算得出" again.
  void MarkStale();
  QLineEdit *ComputedField() const { return Option() == coEndAmount ? edEnd : edOpen; }
  TSavingKind m_kind;
};

class TSavingCalcFm : public TSavingCalcBase {
  Q_OBJECT
public:
  explicit TSavingCalcFm(QWidget *parent = nullptr);
  static void ShowSavingCalculator(QWidget *owner);
};

class TMonthSavingFm : public TSavingCalcBase {
  Q_OBJECT
public:
  explicit TMonthSavingFm(QWidget *parent = nullptr);
  static void ShowMonthlySavingCalculator(QWidget *owner);
};
