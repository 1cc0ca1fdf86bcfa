#pragma once
// The wizard of a new major-asset account, "新建重大资产账户": a house, a car or a
// business investment. Page 0 takes the account's name, description, currency and
// owner, page 1 the asset's estimated value and name, page 2 the loan that financed
// it: none, a new one made at once with the loan wizard, or a loan account of the book.
//
// The account and its opening value (an asset increment "资产账户开户", booked only
// when the value is not 0, negative when the value is) are written in one database
// transaction: both or neither; a refused save is told and the wizard stays open.
//
// Run for a loan made by the loan wizard (LinkedLoan), the wizard links the asset to
// that loan, has no loan page and finishes on page 1. Otherwise, when the user asked
// for a new loan, the loan wizard runs after this wizard closed with a saved account;
// the loan it makes becomes the asset's loan, and cancelling it leaves the asset
// without one.

#include "AcctGuideForm.h"

#include <memory>

class QLineEdit;
class QRadioButton;
class QStackedWidget;
class TAcctBasicPage;
class TAssetAcct;
class TGroupedPage;
class TKVCalcuEdit;
class TKVDropDownList;

class TNewAssetAcct : public TAcctGuideForm {
  Q_OBJECT
public:
  // linkedLoan: the loan account the loan wizard just made (0: run on its own).
  explicit TNewAssetAcct(int linkedLoan = 0, QWidget *parent = nullptr);
  ~TNewAssetAcct() override;

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  // The defaults of a fresh run; the run calls it before it shows the wizard.
  void PrepareGuide(int startMode = 0) override;
  // After the wizard closed: runs the loan wizard for the new asset when the user asked
  // for a new loan, and links the loan it makes.
  void AfterClose() override;

  int LinkedLoan() const { return m_linkedLoan; }

  TAcctBasicPage *BasicPage;
  TGroupedPage *AssetPage;
  TGroupedPage *LoanPage = nullptr;  // none when run for a loan
  QStackedWidget *Notebook1;
  QLineEdit *edtAcctName0;
  QLineEdit *edtDescription0;
  TKVDropDownList *edtCurrType0;
  TKVDropDownList *edtOwner0;
  TKVCalcuEdit *edtAssetValue0;
  QLineEdit *edtAssetName0;
  QRadioButton *rbNoLoan = nullptr;       // "没有贷款，或者贷款已经付清。"
  QRadioButton *rbNewLoan = nullptr;      // "有贷款，请立即生成一个关联的按揭贷款账户。"
  QRadioButton *rbExistingLoan = nullptr; // "有贷款，且账簿中已经有对应的按揭贷款账户。"
  TKVDropDownList *edtDebtAcct = nullptr;

private:
  void BuildLoanPage();
  std::unique_ptr<TAssetAcct> m_acct;
  int m_linkedLoan;
};
