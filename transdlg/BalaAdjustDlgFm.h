#pragma once
// The base of the dialogs that change the balance of one account in one currency
// without a counter-account: the balance adjustment, the reconciliation and the bad
// debt. Each has an account, a currency that follows the account, an amount, a person
// and a pair of radio buttons; the subclasses say which accounts, how the currency
// follows and what the amount means.

#include "TransDlgFm.h"

class QLabel;
class QRadioButton;
class TKVCalcuEdit;
class TKVDropDownList;

namespace TransDlg {

// The accounts an adjustment and a reconciliation are made on: cash and bank, loans,
// stocks, treasury bonds, open funds and foreign exchange.
inline constexpr quint16 AdjustAcctKinds = IncExpAcctKinds | (1 << 6) | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 12);

class TBalaAdjustDlgFm : public TTransDlgFm {
  Q_OBJECT
public:
  struct TLayout {
    QString Caption;
    QString CurrencyCaption;
    const char *AmountCaption;
    const char *AmountName;
    QString First;   // the radio button selected in a new dialog
    QString Second;
    const char *FirstName;
    const char *SecondName;
    quint16 AcctKinds;
    // How the amount is read from and written to the entry.
    std::function<double(TStdTransaction &)> GetAmount;
    std::function<void(TStdTransaction &, const TFieldValue &)> SetAmount;
    bool BookBalanceRow = false;  // "账面余额" above the amount
    const char *NoAmount = "请输入金额";
    TFieldRule AmountRule = TFieldRule::Positive;  // refused with "金额不能为零和负数"
  };
  TBalaAdjustDlgFm(const TLayout &layout, QWidget *parent = nullptr);

  // The currency follows the chosen account (with none, the book's base currency).
  virtual void FollowAccount();

  TKVDropDownList *selAcct;
  TKVDropDownList *selCurr;
  TKVDropDownList *selPerson;
  TKVCalcuEdit *edAmount;
  QRadioButton *RdFirst;
  QRadioButton *RdSecond;
  QLabel *LbOrigin = nullptr;  // the book balance, when the layout asks for it

protected:
  void LoadLists(const TStdTransaction *trans) override;
  void ResetForNew() override;
  // Date, account, currency and the amount as the layout rules it: the checks the
  // three share.
  bool CheckCommon(const QString &noAcctText);
  // Sets the currency and whether the user may choose another one.
  void ShowCurrency(int currency, bool choosable);
  int AcctCurrencyOf(int acct) const;

private:
  quint16 m_kinds;
};

}  // namespace TransDlg
