#pragma once
// A data page of the fixed-deposit wizard: the account group and the details button
// above two tabs, " 基本信息 " (name, description, owner, currency) and the deposit's
// own tab. The page comes in three layouts: a lump sum with a term, rate and maturity
// (整存整取, 存本取息), monthly instalments with the current balance and the start of
// the monthly plan (零存整取, 整存零取, 教育储蓄), and a deposit without term
// (定活两便). Fields are named with the page's suffix (edtAcctName0, edtAcctName1 ...);
// a field the layout does not have is nullptr.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;

enum class TDepositPageLayout { LumpSum = 0, Instalment = 1, NoTerm = 2 };

class TFixedDepositPage : public QWidget {
  Q_OBJECT
public:
  TFixedDepositPage(TDepositPageLayout layout, const char *pageName, QWidget *parent = nullptr);

  TDepositPageLayout Layout() const { return m_layout; }
  // The term in months: the value times 12 for "年", as is for "月", 0 with no unit.
  int TermMonths() const;

  TKVDropDownList *edtAcctGroup;
  QPushButton *btnAcctDetail;
  QTabWidget *pgcAcctInfo;
  QWidget *TypeTab;
  QLineEdit *edtAcctName;
  QLineEdit *edtDescription;
  TKVDropDownList *edtOwner;
  TKVDropDownList *edtCurrType;
  QLabel *lbYcje;  // the amount's caption
  TKVCalcuEdit *edtInitSum;
  TKVCalcuEdit *edtBala = nullptr;  // 当前余额
  QSpinBox *edtTerm = nullptr;
  QComboBox *cbTermType = nullptr;
  TKVDatetimePicker *edtBeginDate;
  // The yearly rate in percent; empty while no rate is known.
  QLineEdit *edtRate = nullptr;
  TKVDatetimePicker *edtEndDate = nullptr;
  QLabel *lbMatureSum = nullptr;
  TKVCalcuEdit *edtEndSum = nullptr;
  QLabel *lbMonthSaveRemindBegin = nullptr;
  TKVDatetimePicker *edtMonthSaveRemindBegin = nullptr;
  TKVDropDownList *edtOpenCapitalAcct;
  QCheckBox *ckbTaxDeduct;
  QCheckBox *ckbIsRemind = nullptr;
  QCheckBox *ckbAutoMature = nullptr;

private:
  TDepositPageLayout m_layout;
};
