#pragma once
// The base of the major-asset dialogs: money put into an asset and the value it adds
// (investment), value taken out and the money received (encashment), and a rise or a
// fall of the asset's value. One table says, per dialog, its caption, its amount
// fields and the words of their checks; the fill, the checks and the save are loops
// here. The model books the difference of money and value as a gain or a loss.
//
// An empty amount field is refused with its own message in every dialog; nothing is
// saved from it. Investment and encashment take money and value of 0.

#include "TransDlgFm.h"

class TKVCalcuEdit;
class TKVDropDownList;

namespace TransDlg {

// Major-asset accounts.
inline constexpr quint16 AssetAcctKinds = 1 << 7;

class TAssetDlgBase : public TTransDlgFm {
  Q_OBJECT
public:
  enum class TKind { Invest, Encash, Increment, Devaluate };
  explicit TAssetDlgBase(TKind kind, QWidget *parent = nullptr);

  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;

  TKVDropDownList *SelAcct;            // the asset account
  TKVDropDownList *SelCAcct = nullptr; // the money account (investment, encashment)
  TKVDropDownList *selPerson;
  TKVCalcuEdit *edAmount;              // money, or the change of value
  TKVCalcuEdit *edValue = nullptr;     // the value (investment, encashment)

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;

private:
  bool HasMoney() const { return m_kind == TKind::Invest || m_kind == TKind::Encash; }
  TKind m_kind;
};

}  // namespace TransDlg
