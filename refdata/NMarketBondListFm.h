#pragma once
// The list of treasury bonds ("国债列表"): name, currency, issue and maturity, the two
// coupon days as month and day, the yearly rate in percent and the face value; add,
// edit and delete (a bond in use is kept).

#include "RefListFm.h"

class TNMarketBondListFm : public TRefListFm {
  Q_OBJECT
public:
  TNMarketBondListFm();
  QString GetTitle() override { return QStringLiteral("国债列表"); }
  void RefreshData() override;
  void AddClick() override;
  void EditClick() override;
  void DeleteClick() override;

  // A stored coupon day as "2月28日"; empty for none.
  static QString CouponDayText(const QVariant &stored);
};
