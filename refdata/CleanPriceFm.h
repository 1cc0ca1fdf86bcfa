#pragma once
// The price clean-up: deletes the prices, dated before a day or within a period, of
// the securities and funds that no statement names (never traded). A price of a traded
// object stays however old it is. A clean-up the book refuses is reported as such.

#include "DialogForm.h"

#include <QDate>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TKVDatetimePicker;

// What one clean-up deletes: prices before `before` (byPeriod false) or from first to
// last, both days included; of stocks, of funds or both. True when every step was
// written.
struct TPriceCleanup {
  bool ByPeriod = false;
  QDate Before, First, Last;
  bool Stocks = true, Funds = true;
  bool Run() const;
};

class TCleanPriceFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TCleanPriceFm(QWidget *parent = nullptr);
  void btnOKClick();

  QRadioButton *rbBefore;
  TKVDatetimePicker *dtBefore;
  QRadioButton *rbPeriod;
  TKVDatetimePicker *dtFirst;
  TKVDatetimePicker *dtLast;
  QCheckBox *cbStocks;
  QCheckBox *cbFunds;
  QPushButton *btnOK;
  QPushButton *btnCancel;
};

// Runs the dialog: 1 when the clean-up ran, else 0.
int ExecuteCleanPriceDlg();
