#pragma once
// What the three fixed-deposit dialogs share: the deposit account, the account the
// money comes from or goes to (which may stay empty), the person, and the check that
// the two accounts carry one currency. Account lists offer no "<无>"; the person list
// does.

#include "TransDlgFm.h"

class TKVDropDownList;

namespace TransDlg {

inline constexpr char NoDepositText[] = "请选择一个定期账户";
inline constexpr char OtherCurrencyText[] = "账户的币种不一样，不能保存";
// Fixed deposits, and the money accounts a deposit is paid from.
inline constexpr quint16 DepositAcctKinds = 1 << 5;
inline constexpr quint16 CashAcctKinds = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4);
// Those and the stock, treasury-bond and open-fund accounts money can go to.
inline constexpr quint16 PayoutAcctKinds = CashAcctKinds | (1 << 8) | (1 << 9) | (1 << 10);

class TFixDepDlgBase : public TTransDlgFm {
  Q_OBJECT
public:
  explicit TFixDepDlgBase(QWidget *parent = nullptr);

  TKVDropDownList *selPerson;

protected:
  // The deposit and other account rows, captioned, named as the dialog names them.
  void AddAccountRows(const char *depositName, const QString &depositCaption, const char *otherName,
                      const QString &otherCaption);
  void AddPersonRow();
  // Fills the lists; an edited transaction keeps its own accounts selectable.
  void LoadAccountLists(quint16 otherKinds, int otherLinkFilter, int keptDeposit, int keptOther);
  // The deposit chosen, and the other account (when chosen) in its currency.
  bool CheckAccounts();
  // The currency of the chosen deposit (0 when it cannot be read).
  int DepositCurrency() const;

  TKVDropDownList *m_depositList = nullptr;
  TKVDropDownList *m_otherList = nullptr;
};

}  // namespace TransDlg
