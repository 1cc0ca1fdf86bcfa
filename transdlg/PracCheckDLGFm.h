#pragma once
// The household-goods stock-taking (type 41): the count of one item found in a goods
// account; the entry holds the change from the count before it. A count of 0 is
// allowed. The item and its kind are picked or typed; the unit price becomes the
// item's current value.

#include "PracDlgBase.h"

class QComboBox;

namespace TransDlg {

class TPracCheckDLGFm : public TPracDlgBase {
  Q_OBJECT
public:
  explicit TPracCheckDLGFm(QWidget *parent = nullptr);
  bool FillTransaction() override;

  QComboBox *SelObjectClass;
  QComboBox *SelObject;

protected:
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
  int GoodsAcctOf(const TStdTransaction &trans) const override;
  void PutItem(TStdTransaction &trans, int itemID) override;
};

}  // namespace TransDlg
