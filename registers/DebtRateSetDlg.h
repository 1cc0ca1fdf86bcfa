#pragma once
// The editor of one dated rate of a loan: the date and the yearly rate in percent. It
// refuses a rate or date the loan cannot keep while still open.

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
  // "确定" closes only on a date and rate the loan can keep; otherwise the book's
  // message, the field focused, what was typed kept.
  bool CheckRate();

  TKVDatetimePicker *edRateDate;
  TKVCalcuEdit *edRate;
  QPushButton *btnOK;
  QPushButton *btnCancel;
};
