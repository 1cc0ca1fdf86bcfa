#pragma once
// 外汇交易明细表: every currency exchange of the period per foreign-exchange account:
// date, type, the currency and quantity bought, the currency and quantity sold and the
// rate. The report writes nothing.

#include "ReportForm.h"

class TRptExchangeDetailFm : public TReportFormFm {
  Q_OBJECT
public:
  TRptExchangeDetailFm();
  ~TRptExchangeDetailFm() override;
  static void Defaults(TReportSet &s);
  static QVector<TColumnDecl> Columns();
  const TBandReport *LastReport() const { return m_last.get(); }

protected:
  void BuildReport() override;

private:
  std::shared_ptr<TBandReport> m_last;
};
