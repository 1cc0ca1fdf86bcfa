#pragma once
// The page of a fixed-deposit sub-account of an account-group wizard: three tabs,
// "基本信息" (name, currency, deposit type, open date, opening balance, funding account,
// the interest-tax box), the lump-sum tab "整存整取存单" (also 存本取息) and the
// instalment tab "零存整取存单" (also 整存零取 and 教育储蓄); the type shows the tab it
// needs (定活两便 none). Each tab computes its end date, looks the rate up in the book's
// rate table and computes the maturity sum while the user types; the rate is looked up
// again whenever the term, its unit, the type, the currency or the open date changes,
// and a rate the user typed stays until then.

#include "GroupSubPage.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTabWidget;

// One of the two deposit tabs.
struct TDepositTermTab {
  QWidget *Tab = nullptr;
  QLabel *lbYcje = nullptr;  // the monthly amount's caption (instalment tab)
  TKVCalcuEdit *edtInitSum = nullptr;  // the monthly amount (instalment tab)
  QSpinBox *edtTerm = nullptr;
  QComboBox *edtTermType = nullptr;
  QLineEdit *edtRate = nullptr;  // percent; empty while no rate is known
  TKVDatetimePicker *edtEndDate = nullptr;
  QLabel *lbMatureSum = nullptr;
  TKVCalcuEdit *edtEndSum = nullptr;
  QCheckBox *ckbIsRemind = nullptr;
  QCheckBox *ckbAutoMature = nullptr;
  // The term in months: times 12 for "年", as is for "月".
  int Months() const;
};

class TGroupDepositPage : public TGroupSubPage {
  Q_OBJECT
public:
  TGroupDepositPage(const char *pageName, const QString &title, const char *fieldPrefix, const TSubAcctTexts &texts,
                    QWidget *parent = nullptr);

  void Prepare(int currency) override;
  void CurrencyChanged() override;
  bool CheckFields(TAcctGuideForm &guide) override;
  std::unique_ptr<TStdAcct> NewAcct() override;
  QStringList Section() const override;

  // The deposit type 0-5 chosen.
  int DepositType() const;
  // The tab of the type (none for 定活两便).
  const TDepositTermTab *TabOfType() const;
  TDepositTermTab *TabOfType();
  // Tabs shown and titled for the type, then the figures.
  void ShowType();
  // End date and rate of both tabs from what the page shows, then the sums.
  void RefreshTerms();
  // The maturity sums of both tabs.
  void RefreshSums();

  TKVDropDownList *edtType;
  QCheckBox *ckbTaxDeduct;
  QTabWidget *pgcDeposit;
  TDepositTermTab ZCZQ;
  TDepositTermTab LCZQ;

private:
  void BuildTab(TDepositTermTab &tab, const char *prefix, bool instalment);
  void RefreshTerm(TDepositTermTab &tab);
  void RefreshSum(TDepositTermTab &tab);
  std::optional<double> RateOf(const TDepositTermTab &tab) const;
  QString RateKey(const TDepositTermTab &tab) const;
};
