#pragma once
// The editor of one dated rate of a loan: the date and the yearly rate in percent.

#include "DialogForm.h"

#include <QDate>

class QPushButton;
class TKVCalcuEdit;
class TKVDatetimePicker;

class TDebtRateSetDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TDebtRateSetDlg(QWidget *parent = nullptr);

  // Offers date and rate (ten-thousandths of a percent: 5.58 % is 55800); what was
  // entered is written back whatever the answer. True when closed with "确定".
  static bool EditRate(QDate &date, int &rate);

  TKVDatetimePicker *edRateDate;
  TKVCalcuEdit *edRate;
  QPushButton *btnOK;
  QPushButton *btnCancel;
};
