#pragma once
// The major-asset dialog "资产贬值": a fall of an asset's value (type 45).

#include "AssetDlgBase.h"

namespace TransDlg {

class TAssetDevaluateDlgFM : public TAssetDlgBase {
  Q_OBJECT
public:
  explicit TAssetDevaluateDlgFM(QWidget *parent = nullptr) : TAssetDlgBase(TKind::Devaluate, parent) {}
};

}  // namespace TransDlg
