#pragma once
// 外汇交易一览表: per foreign-exchange account and currency the holding at the period
// start, what was bought, transferred in, sold and transferred out, the holding at the
// end, and per account the book profit in the valuation currency (the setting
// ExchangeCurrency); then per currency the quantities over all accounts and the totals
// converted into the base currency and into the valuation currency. A currency without
// a rate to the valuation currency is named and left out of the values. The chart page
// shows the holdings' values per currency as a pie.

#include "ReportForm.h"

class QChartView;
struct CurrencyRecord;

class TRptExchangeFm : public TReportFormFm {
  Q_OBJECT
public:
  static constexpr int PieSlices = 7;

  TRptExchangeFm();
  ~TRptExchangeFm() override;
  static void Defaults(TReportSet &s);
  static QVector<TColumnDecl> Columns();
  const TBandReport *LastReport() const { return m_last.get(); }
  QPieSeries *GetPieSeries() override { return m_pie; }

  QChartView *ChartView;

protected:
  void BuildReport() override;
  void BuildChart() override;

private:
  void WritePage(TBandReport &report, const QList<CurrencyRecord> &list) const;
  std::shared_ptr<TBandReport> m_last;
  QPieSeries *m_pie = nullptr;
};
