#pragma once
// The income tax calculator "个人所得税计算器": the personal income tax of one income of
// eleven kinds, by TTaxCalc::CalcTax, from the income and the threshold.

#include "CalcDialog.h"

class QComboBox;

class TTaxCalcFm : public TCalcDialog {
  Q_OBJECT
public:
  explicit TTaxCalcFm(QWidget *parent = nullptr);
  static void ShowTaxCalculator(QWidget *owner);

  bool Calculate() override;

  QComboBox *RzCbType;
  QLineEdit *edIncome;
  QLineEdit *edPoint;
  QLineEdit *edTax;
};
