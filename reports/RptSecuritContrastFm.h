#pragma once
// 证券成本与市值比较图: for the securities held in the accounts of one currency on one
// date, a paged bar chart of each security's market value against its cost (a security
// that cost nothing gets no bars) and a pie of the market values, the seven largest by
// themselves and the rest as "其它". A security without a price has no value and is
// named under the charts. It has no report page.

#include "ReportForm.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class TChartPager;

class TRptSecuritcontrastfm : public TReportFormFm {
  Q_OBJECT
public:
  static constexpr int BarsPerPage = 8;
  static constexpr int PieSlices = 7;

  TRptSecuritcontrastfm();
  ~TRptSecuritcontrastfm() override;
  static void Defaults(TReportSet &s);
  // Fills the currency box with the book's currencies again, the first chosen.
  void FillCurrencies();
  void RefreshData() override;
  QPieSeries *GetPieSeries() override { return m_pie; }
  QChart *GetBarChart() override;
  // The names on the bars, in order.
  QStringList BarNames() const { return m_barNames; }

  QComboBox *AcctTypeCM;
  QDateEdit *edBeginDate;
  QChartView *Bar, *Pie;
  TChartPager *Pager;
  QLabel *lblNote;

protected:
  void BuildChart() override;
  void ClearCharts() override;

private:
  // The valuation date, stored as the settings' period of that one day.
  void SetValuationDate(const QDate &date);
  QPieSeries *m_pie = nullptr;
  QStringList m_barNames;
};
