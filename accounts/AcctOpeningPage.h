#pragma once
// The opening page of the new-account wizards, " 开户信息 ": the day the account starts
// and what it holds then. A wizard adds its hint rows after making it.

#include "AcctGuideForm.h"
#include "GroupedPage.h"

class TKVCalcuEdit;
class TKVDatetimePicker;

class TAcctOpeningPage : public TGroupedPage {
  Q_OBJECT
public:
  explicit TAcctOpeningPage(QWidget *parent = nullptr);

  // Today and an amount of 0.
  void Prepare();
  // The opening balance as the fields show it (the amount's text is first written in
  // its display format, so what is booked is what is shown), credited to personID.
  TOpeningBalance Opening(int personID);

  TKVDatetimePicker *edtOpenDate;
  TKVCalcuEdit *edtOpenBalance;
};
