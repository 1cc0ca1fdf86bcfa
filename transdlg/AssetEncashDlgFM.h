#pragma once
// The major-asset dialog "资产变现": value taken out of an asset (type 43) and the money received.

#include "AssetDlgBase.h"

namespace TransDlg {

class TAssetEncashDlgFM : public TAssetDlgBase {
  Q_OBJECT
public:
  explicit TAssetEncashDlgFM(QWidget *parent = nullptr) : TAssetDlgBase(TKind::Encash, parent) {}
};

}  // namespace TransDlg
