#pragma once
// The base of the insurance dialogs: an insurance account, for premiums, benefits and
// a surrender the money account the money moves through (may stay empty), and the
// amount. A premium or benefit may leave the policy's own value alone
// ("不影响保险账户的现金价值"). The subclasses say which of these they have.

#include "TransDlgFm.h"

class QCheckBox;
class TKVCalcuEdit;
class TKVDropDownList;

namespace TransDlg {

// Insurance accounts.
inline constexpr quint16 InsureAcctKinds = 1 << 13;

class TInsureDlgBase : public TTransDlgFm {
  Q_OBJECT
public:
  struct TLayout {
    QString Caption;
    int TransType;
    QString MoneyCaption;    // empty: no money account (the value changes)
    bool ValueCheck = false;  // the check box "不影响保险账户的现金价值"
    bool ZeroAllowed = false; // the surrender takes an amount of 0
    bool PlainMessages = false;  // refusals in the plain message box
  };
  explicit TInsureDlgBase(const TLayout &layout, QWidget *parent = nullptr);

  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;

  TKVDropDownList *SelAcct;
  TKVDropDownList *SelFundAcct = nullptr;
  TKVCalcuEdit *edAmount;
  QCheckBox *chkAffectBala = nullptr;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;

  // Refusals in the plain message box when the layout asks for it.
  bool RefuseField(const QString &message, QWidget *field) override;

private:
  TLayout m_layout;
};

}  // namespace TransDlg
