#pragma once
// The currency dialog ("货币信息"): adds currencies one after another or changes one.
// The built-in currencies 1 to 3 keep their name, abbreviation and kind; currency 1 is
// the measure of every rate and keeps its rate of 1. A cash (现钞) and a bill (现汇)
// currency may share a name and an abbreviation, two of one kind may not.

#include "DialogForm.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class TKVCalcuEdit;

class TCurrDlg : public TDialogForm {
  Q_OBJECT
public:
  // The currencies the book comes with (ids 1 to 3): their names stay, and they are never deleted.
  static constexpr int BuiltInCurrencies = 3;

  explicit TCurrDlg(QWidget *parent = nullptr);

  // Shows the currency (0: a new one, empty, rate 0, 现钞).
  void ShowCurrency(int id);
  // Checks and saves what the fields hold; false when refused or the save failed (the
  // user has been told).
  bool SaveCurrency();

  QLineEdit *edName;
  QLineEdit *edAbbr;
  TKVCalcuEdit *edRate;
  QRadioButton *rbCash;
  QRadioButton *rbBill;
  QPushButton *btnSaveNew;
  QPushButton *btnSaveExit;
  QPushButton *btnCancel;

  int CurrencyID = 0;  // the currency shown, 0 for a new one
  int LastSaved = -1;  // the id of the last currency saved, -1 for none
};

// The dialog on new currencies: the id of the last one saved, -1 when none was.
int ShowNewCurrencyDlg();
// The dialog on one currency: the id saved when it ended with OK, else -1.
int ExecuteEditCurrencyDlg(int currencyID);
