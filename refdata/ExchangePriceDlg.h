#pragma once
// The dated price of one currency in the book's first currency (the quotation window's
// entry): a date after 1980 and a rate above 0, kept to four decimals.

#include "DialogForm.h"

#include <QDate>

class QPushButton;
class TKVCalcuEdit;
class TKVDatetimePicker;

class TExchangePriceDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TExchangePriceDlg(int currency, QWidget *parent = nullptr);

  // Shows the currency's price of the date (its date then locked); false when there is
  // none.
  bool ShowPrice(const QDate &date);
  // Checks and stores; false when refused or not stored (the user has been told).
  bool StorePrice();

  TKVDatetimePicker *edDate;
  TKVCalcuEdit *edRate;
  QPushButton *btnOk;
  QPushButton *btnCancel;

private:
  int m_currency;
  bool m_existing = false;
};

// Stores a price of the currency: a new one (priceID -1) or the one of the date.
bool ExecuteExchangePriceDlg(int currency, int priceID, const QDate &date);
