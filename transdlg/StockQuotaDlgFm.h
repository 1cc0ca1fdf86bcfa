#pragma once
// Taking up a rights issue of a held security (type 16): the amount is price times
// quantity, no fee.

#include "StockDlgBase.h"

namespace TransDlg {

class TStockQuotaDlgFm : public TStockTradeDlgBase {
  Q_OBJECT
public:
  explicit TStockQuotaDlgFm(QWidget *parent = nullptr);
};

}  // namespace TransDlg
