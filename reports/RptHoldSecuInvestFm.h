#pragma once
// 股票持仓及盈亏: the securities held at the period end in the securities accounts of
// one account type, grouped by security type or by account: quantity, average cost,
// cost, end price, market value, the period's realised gain, the floating gain and the
// price change; a subtotal per group in the group's currency and a total with every
// group converted into the book's base currency. A holding without a price is valued at
// nothing and named under the total, and so is a currency without a rate.

#include "ReportForm.h"

class QComboBox;
class QLabel;
struct BondInvestRecord;

class TRptHoldSecuInvestFM : public TReportFormFm {
  Q_OBJECT
public:
  TRptHoldSecuInvestFM();
  ~TRptHoldSecuInvestFM() override;
  static void Defaults(TReportSet &s);
  static QVector<TColumnDecl> Columns();
  // The account types of the book's securities accounts again; the chosen one stays.
  void FillTypes();
  const TBandReport *LastReport() const { return m_last.get(); }
  void RefreshData() override;

  QComboBox *AcctTypeCM;
  QLabel *Label3;

protected:
  void BuildReport() override;

private:
  void WritePage(TBandReport &report, const QList<BondInvestRecord> &list) const;
  std::shared_ptr<TBandReport> m_last;
};
