/*
 * Reads the categorised statement rows of a period and shows them either as a banded page or as a
 * pie. BuildReport and BuildChart each run the query afresh through ReadRows, so neither needs the
 * other to have run first. When the query fails, both report it through BuildFailed and leave
 * before showing anything new.
 */
#pragma once
// A small report on the report base window, for the tests and the pictures: the
// income and expense rows of the period, grouped by category with their sums, and a
// pie of the categories.

#include "BusinessUT.h"
#include "ReportForm.h"
#include "SqlCatalog.h"

#include <QChart>
#include <QChartView>
#include <QMap>
#include <QPieSeries>
#include <QVBoxLayout>
#include <cmath>

class TTestReportFm : public TReportFormFm {
public:
  // The condition on AcctID drops the mirror rows booked on account -1, and the one on CategoryID
  // drops transfers. Cutting TransDate to ten characters keeps a row of 2024-06-30 23:59:00 in a
  // period ending 2024-06-30.
  SQL_STATEMENT(SQL_Rows, "select c.CName as CName, s.TransDate as TDate, a.Name as AcctName, s.Amount as Amount "
                          "from TBStatement as s join TBCategory as c on s.CategoryID=c.ID "
                          "join TBStdAcct as a on s.AcctID=a.ID where s.AcctID>0 and s.CategoryID>0 "
                          "and substr(s.TransDate,1,10) between ?1 and ?2 order by c.CName, s.TransDate");
  // Shared by all windows of this class and copied to HasChart in SetDefaultOptions, so a later
  // change does not reach a window already set up.
  static inline bool WithChart = true;
  bool BreakQuery = false;
  QPieSeries *Pie = nullptr;

protected:
  void SetDefaultOptions() override
  {
    ReportSet().ReportKind = 1;
    ReportSet().AllowGroupByCategory = true;
    ReportSet().ShowCategoryPage = true;
    ReportSet().ShowSumPage = true;
    ReportSet().AllowOrderByDate = true;
    HasChart = WithChart;
  }

  // The rows of the period; false when the query failed.
  bool ReadRows(QVector<TBandRow> &rows)
  {
    TKvQuery q;
    const QString from = ReportSet().BeginDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = ReportSet().EndDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The failing statement still uses both parameters, so the same two dates bind and only the
    // unknown column breaks it.
    const QString sql = BreakQuery ? QStringLiteral("select NoSuchColumn from TBStatement where ?1<>?2")
                                   : QString::fromUtf8(SQL_Rows);
    if (!q.OpenSQL(sql, {from, to}))
      return false;
    for (; !q.Eof(); q.Next())
      rows << TBandRow{q.FieldByName(QStringLiteral("CName")).AsString(),
                       QDate::fromString(q.FieldByName(QStringLiteral("TDate")).AsString().left(10), Qt::ISODate),
                       q.FieldByName(QStringLiteral("AcctName")).AsString(),
                       TBandReport::AmountValue(q.FieldByName(QStringLiteral("Amount")).AsCurrency())};
    return true;
  }

  void BuildReport() override
  {
    TReportFormFm::BuildReport();
    std::shared_ptr<TBandReport> report = NewReport();
    // The columns follow the cell order of ReadRows; BuildChart also relies on it, taking cell 0
    // as category and cell 3 as raw amount.
    report->Columns = {{QStringLiteral("收支项目"), 110}, {QStringLiteral("日期"), 90}, {QStringLiteral("账户"), 130},
                       {QStringLiteral("金额"), 110, true}};
    report->Groups = {TBandGroup{}};
    if (!ReadRows(report->Rows)) {
      BuildFailed(QStringLiteral("收支明细"));
      return;
    }
    ShowReport(report);
  }

  void BuildChart() override
  {
    QVector<TBandRow> rows;
    if (!ReadRows(rows)) {
      BuildFailed(QStringLiteral("收支明细"));
      return;
    }
    QMap<QString, double> sums;
    // Expenses are negative, so magnitudes are summed: -120 and -30 give a slice of 150.
    for (const TBandRow &row : rows)
      sums[row[0].toString()] += std::abs(Money::FromRaw(row[3].toLongLong()).ToDouble());
    if (!m_view) {
      m_view = new QChartView(TabSheet2);
      ChartLayout()->addWidget(m_view);
    }
    auto *chart = new QChart;
    Pie = new QPieSeries(chart);
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
      Pie->append(it.key(), it.value())->setLabelVisible(true);
    chart->addSeries(Pie);
    chart->setTitle(ReportSet().GetReportTitle());
    ApplyChartFonts(chart);
    m_view->setChart(chart);
    SetHasData(!rows.isEmpty());
  }

  QPieSeries *GetPieSeries() override { return Pie; }

private:
  QChartView *m_view = nullptr;
};

// Makes a test report the way the controller's factory does.
inline TTestReportFm *MakeTestReport()
{
  // The caller owns the returned window.
  auto *form = new TTestReportFm;
  form->ClassName = QStringLiteral("TTestReportFm");
  form->FormCreate();
  return form;
}
