#pragma once
// The treasury-bond editor: name, currency, issue and maturity dates, yearly rate in
// percent, up to two coupon days (month and day, kept in the year 2003, so 29 February
// becomes 28 February), interest type and tax freedom; the face value is always 100.
// A bond in use keeps its currency; a maturity not after the issue date and a coupon
// day that is no day of the year are refused. "保存并新添" saves and clears the fields
// for another new bond; "保存并退出" saves and closes; "取消并退出" closes, answering the
// last bond saved, if any.

#include "SaveNewEditorFm.h"

#include <QDate>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;
class TNMarketBondObject;

class TEditNMarketBondFm : public TSaveNewEditorFm {
  Q_OBJECT
public:
  explicit TEditNMarketBondFm(int id, QWidget *parent = nullptr);
  ~TEditNMarketBondFm() override;
  // Shows the bond (0 or below: a new one).
  void ShowBond(int id);

  // The coupon day of a month and a day field: in 2003, 29 February as 28 February;
  // an invalid date when both are empty; false when they write no day of the year.
  static bool CouponDay(const QString &month, const QString &day, QDate &date);

  QLineEdit *edName;
  TKVDropDownList *cbCurrency;
  TKVDatetimePicker *dtPubDate;
  TKVDatetimePicker *dtEndDate;
  TKVCalcuEdit *edRate;
  QLineEdit *edMonth1;
  QLineEdit *edDay1;
  QLineEdit *edMonth2;
  QLineEdit *edDay2;
  QComboBox *cbPayType;
  QLineEdit *edParValue;
  QCheckBox *cbTaxFree;

protected:
  bool SaveItem() override;
  void ShowItem(int id) override { ShowBond(id); }
  QWidget *FirstField() const override;

private:
  std::unique_ptr<TNMarketBondObject> m_bond;
};

int ExecuteNMarketBondDlg(int id);
