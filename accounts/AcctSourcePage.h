#pragma once
// The opening page of the investment-account wizards (stocks, treasury bonds, open-end
// funds), " 开户信息 ": the bank, where the money of the account's trades comes from
// ("自身": the account itself, with an open date and an opening amount; "其它账户": a
// funding account, kept as the account's linked cash account), and "详细资料...". The
// bond and fund wizards also take the account number; the stock wizard adds its
// shareholder codes.

#include "AcctGuideForm.h"
#include "GroupedPage.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TAcctDetail;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;

class TAcctSourcePage : public TGroupedPage {
  Q_OBJECT
public:
  struct Options {
    QString BankCaption;  // "开户银行", "开户机构"
    bool AcctNo = true;   // the 账号 row
  };
  TAcctSourcePage(const Options &options, QWidget *parent = nullptr);

  // Fills the lists for a fresh account whose trades are in currency, 自身 ticked.
  void Prepare(const TAcctDetail &detail, int currency);
  // The funding accounts of a currency; the chosen one stays when still listed.
  void LoadFunding(int currency);
  int FundingCurrency() const { return m_currency; }
  // Shows the currency's name behind the opening amount.
  void ShowCurrencyName(const QString &name);
  // 自身 (true) or 其它账户.
  bool SelfFunded() const;
  // The linked cash account: the funding account when 其它账户 is ticked, else none.
  int LinkedAcct() const;
  // Copies the bank (and the account number where the page has it) into the detail.
  void StoreDetail(TAcctDetail &detail) const;
  // Runs the details dialog on detail with the name typed, then shows what it holds.
  void EditDetail(TAcctDetail &detail, const QString &name);
  // The opening adjustment: the amount shown when 自身 is ticked, else nothing.
  TOpeningBalance Opening(int personID);
  // The summary lines of the money source ("资金来源：" and what goes with it), and of
  // the bank and number.
  QStringList SourceLines() const;
  QStringList BankLines() const;

  TKVDropDownList *edtBank;
  QLineEdit *edtAcctNo = nullptr;
  QRadioButton *rbSelf;
  QRadioButton *rbOther;
  TKVDropDownList *edtCapitalAcct;
  TKVDatetimePicker *edtOpenDate;
  TKVCalcuEdit *edtOpenBalance;
  QLabel *lbCurr;
  QPushButton *btnDetail;

  // A row of a wizard's own, before the details button.
  void AddOwnRow(const QString &caption, QWidget *field);

private:
  void ShowSource(bool self);
  Options m_options;
  QWidget *m_amountRow;
  int m_currency = 0;
};
