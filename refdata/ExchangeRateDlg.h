#pragma once
// The exchange-rate dialog ("外汇汇率"): the rate of a currency pair, the price of one
// unit of the first currency in the second, kept to four decimals. The quote caption
// names the pair and the currency the rate is counted in.

#include "DialogForm.h"

class QLabel;
class QPushButton;
class TKVCalcuEdit;
class TKVDropDownList;

class TExchangeRateDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TExchangeRateDlg(QWidget *parent = nullptr);

  // Shows a stored pair (false when it cannot be read) or, with 0 and 0, a new one.
  bool ShowPair(int object, int measure);
  // After either currency changed: the quote caption.
  void UpdateQuote();
  // Checks and saves; false when refused or the save failed (the user has been told).
  bool SaveRate();

  TKVDropDownList *selCurr1;
  TKVDropDownList *selCurr2;
  QLabel *lbQuote;
  TKVCalcuEdit *edRate;
  QPushButton *btnSaveNew;
  QPushButton *btnSaveExit;
  QPushButton *btnCancel;

  int Object = 0, Measure = 0;  // the pair shown, 0 and 0 for a new one
  int LastSaved = 0;            // the id of the last rate saved
};

// The dialog on new rates: the id of the last rate saved, or 0.
int ExecuteNewExchangeRateDlg();
// The dialog on one pair: the saved rate's id or 0; object and measure become the pair
// as finally saved.
int ExecuteEditExchangeRateDlg(int &object, int &measure);
