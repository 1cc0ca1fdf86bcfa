#pragma once
// The register of major-asset accounts, "重大资产账户明细": a house, a car or a
// business whose estimated value is tracked with the money put into it and taken out
// of it. Each row shows the value added or taken out, the money that moved and the
// value left; every entry goes through the four asset dialogs. The overview shows the
// asset and the loan that financed it with that loan's remaining principal (negative
// for money borrowed); its state rows show the value up to today ("当前余额", kept
// hidden) and over all dates, future revaluations included ("账面现值").
//
// The footer sums the rows shown: the money put in or taken out and the value added or
// lost, each captioned by its sign.
#include "ValueRegisterFm.h"

class TAssetRegisterFm : public TValueRegisterFm {
  Q_OBJECT
public:
  explicit TAssetRegisterFm(QWidget *parent = nullptr);

  // The footer's totals as last shown: the value change and the money flow.
  Money ValueTotal() const { return m_valueTotal; }
  Money MoneyTotal() const { return m_moneyTotal; }

protected:
  QVector<TRegCol> GridColumns() const override;
  TRegColumnTable ColumnTable() const override;
  QString TotalCaption(TRegTotal total) const override;
  // The person and the description are kept in the list, not shown.
  void OpenGridQuery() override;
  void UpdateFooterTotals() override;
  void AddByDialog() override;
  void LayoutDetailPanel() override;

private:
  Money m_valueTotal, m_moneyTotal;
};
