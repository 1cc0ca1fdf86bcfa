#pragma once
// The household-goods sale (type 40): a count of one existing item sold at a price,
// the money received into a money account or not entered. The item is not changed.
// Selling more than the account holds of the item asks first.

#include "PracDlgBase.h"

namespace TransDlg {

class TPracAssetSellDlgFm : public TPracDlgBase {
  Q_OBJECT
public:
  explicit TPracAssetSellDlgFm(QWidget *parent = nullptr);
  void ResetForNew() override;
  // The checks of the base, then selling more than the account holds of the item asks.
  bool ValidateInput() override;
  bool FillTransaction() override;

  TKVDropDownList *SelObject;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
  int GoodsAcctOf(const TStdTransaction &trans) const override;
  int MoneyAcctOf(const TStdTransaction &trans) const override;
  bool CheckItem() override;
};

}  // namespace TransDlg
