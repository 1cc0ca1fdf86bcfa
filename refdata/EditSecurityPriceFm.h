#pragma once
// The price editor: adds the price of a security (or the net value of a fund) for a
// day, or changes the price of a day already stored. For a stored price only the
// price can change: object and date are shown as labels. A price must be a number of
// 0 or more; a refused or failed save keeps the dialog open with the input as typed.

#include "DialogForm.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QPushButton;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;

// Kinds of priced objects, as the price editor and the history know them.
enum TPriceKind : int { pkSecurity = 1, pkFund = 2 };
// The word of a kind: "价格" for securities, "净值" for funds.
QString PriceWord(int kind);

class TEditSecurityPriceFm : public TDialogForm {
  Q_OBJECT
public:
  // mode 0 adds, 1 changes the price of date; object below 1 lets the user pick it.
  TEditSecurityPriceFm(int object, int mode, const QString &objectName, const QDate &date, const QString &word,
                       int kind, QWidget *parent = nullptr);

  void btnOKClick();
  // The object the price is for: the given one or the chosen one.
  int ObjectID() const;
  // The date of the price saved.
  QDate StoredDate() const { return m_stored; }

  QLabel *lbObject;
  TKVDropDownList *cbObject;
  QLabel *lbObjectName;  // stands in for the drop-down when the object is given
  QLabel *lbDate;
  TKVDatetimePicker *dtDate;
  QLabel *lbDateText;    // stands in for the picker when a stored price is changed
  QLabel *lbPrice;
  TKVCalcuEdit *edPrice;
  QPushButton *btnOK;
  QPushButton *btnCancel;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void ShowStoredPrice();
  int m_object;
  int m_mode;
  int m_kind;
  QString m_word;
  QDate m_stored;
};

// Runs the editor: the stored price's id, 0 when cancelled or not stored.
// storedDate, when given, receives the date of the stored price.
int ExecutePriceDlg(int object, int mode, const QString &objectName, const QDate &date, const QString &word,
                    int kind, QDate *storedDate = nullptr);
