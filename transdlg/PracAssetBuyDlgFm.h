#pragma once
// The household-goods purchase (type 39): a count of one item bought at a price, paid
// from a money account or only entered in the goods account. The item and its kind
// are picked or typed; the price becomes the item's current value.

#include "PracDlgBase.h"

class QComboBox;

namespace TransDlg {

class TPracAssetBuyDlgFm : public TPracDlgBase {
  Q_OBJECT
public:
  explicit TPracAssetBuyDlgFm(QWidget *parent = nullptr);
  bool FillTransaction() override;

  QComboBox *SelObjectClass;
  QComboBox *SelObject;

protected:
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
  int GoodsAcctOf(const TStdTransaction &trans) const override;
  int MoneyAcctOf(const TStdTransaction &trans) const override;
  void PutItem(TStdTransaction &trans, int itemID) override;
};

}  // namespace TransDlg
