#pragma once
// The major-asset dialog "资产增值": a rise of an asset's value (type 44).

#include "AssetDlgBase.h"

namespace TransDlg {

class TAssetIncrementDlgFM : public TAssetDlgBase {
  Q_OBJECT
public:
  explicit TAssetIncrementDlgFM(QWidget *parent = nullptr) : TAssetDlgBase(TKind::Increment, parent) {}
};

}  // namespace TransDlg
