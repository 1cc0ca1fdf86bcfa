#pragma once
// The major-asset dialog "资产投资": money paid into an asset (type 42) and the value it adds.

#include "AssetDlgBase.h"

namespace TransDlg {

class TAssetInvestDlgFM : public TAssetDlgBase {
  Q_OBJECT
public:
  explicit TAssetInvestDlgFM(QWidget *parent = nullptr) : TAssetDlgBase(TKind::Invest, parent) {}
};

}  // namespace TransDlg
