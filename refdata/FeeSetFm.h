#pragma once
// The system trading fee rates ("系统交易费率"): the ten default fee rows that every
// stock account without rows of its own trades at, in the shared database.

#include "FeeRatesForm.h"

class QTabWidget;

class TFeeSetFm : public TFeeRatesForm {
  Q_OBJECT
public:
  explicit TFeeSetFm(QWidget *parent = nullptr);
  void btnOKClick();
  // Every field in the order the check runs.
  QList<TFeeField> CheckOrder();

  QTabWidget *Pages;

  static void ShowFeeRatesDialog(QWidget *owner);
};
