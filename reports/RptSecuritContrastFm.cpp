/*
 * Market value is set against cost for the holdings in one currency on one day. BuildChart takes
 * the currency key and the date straight from the two controls, while SetValuationDate mirrors the
 * date into the settings as a one-day period. One pass over the holdings fills the bars, the pie
 * and the note on unpriced securities.
 */
#include "RptSecuritContrastFm.h"

#include "AcctObjBalance.h"
#include "BalanceQuant.h"
#include "ChartPager.h"
#include "Clock.h"
#include "DicFill.h"
#include "DicList.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>

TRptSecuritcontrastfm::TRptSecuritcontrastfm() : TReportFormFm(ReportRow(WindowClass::RptSecuritContrast))
{
  auto *currencyLabel = new QLabel(QStringLiteral("股票币种"), this);
  AcctTypeCM = new QComboBox(this);
  AcctTypeCM->setObjectName(QStringLiteral("AcctTypeCM"));
  AcctTypeCM->setMinimumWidth(80);
  auto *dateLabel = new QLabel(QStringLiteral("期末日期"), this);
  edBeginDate = new QDateEdit(Clock::Today(), this);
  edBeginDate->setObjectName(QStringLiteral("edBeginDate"));
  edBeginDate->setCalendarPopup(true);
  edBeginDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  AddQuickOption(currencyLabel);
  AddQuickOption(AcctTypeCM);
  AddQuickOption(dateLabel);
  AddQuickOption(edBeginDate);
  // A new date is only stored and saved here; BuildChart reads it from the control itself.
  connect(edBeginDate, &QDateEdit::dateChanged, this, [this](const QDate &date) {
    SetValuationDate(date);
    SaveSettings();
  });
  auto *top = new QHBoxLayout;
  top->setContentsMargins(6, 4, 8, 2);
  lblNote = new QLabel(TabSheet2);
  lblNote->setStyleSheet(QStringLiteral("color: red"));
  Pager = new TChartPager(BarsPerPage, TabSheet2);
  top->addWidget(lblNote);
  top->addStretch();
  top->addWidget(Pager);
  ChartLayout()->addLayout(top);
  QChartView *bar = nullptr, *pie = nullptr;
  AddBarAndPieViews(bar, pie);
  Bar = bar;
  Pie = pie;
  FillCurrencies();
}

TRptSecuritcontrastfm::~TRptSecuritcontrastfm() = default;

void TRptSecuritcontrastfm::Defaults(TReportSet &) {}

// Each item carries the currency's key as its data, which BuildChart passes to the query.
// Refilling selects the first currency again; an empty list leaves index -1, which BuildChart
// takes as nothing to read.
void TRptSecuritcontrastfm::FillCurrencies()
{
  AcctTypeCM->clear();
  TKeyStrings currencies;
  LoadCurrencyStrings(currencies);
  for (const TKeyItem &item : currencies)
    AcctTypeCM->addItem(ShownObjectName(item.Text), item.Key);  // the name without its code
  AcctTypeCM->setCurrentIndex(AcctTypeCM->count() > 0 ? 0 : -1);
}

void TRptSecuritcontrastfm::RefreshData()
{
  FillCurrencies();
  // The date shown is written to the settings before the base class refreshes, so a period stored
  // earlier does not stand against the control.
  SetValuationDate(edBeginDate->date());
  TReportFormFm::RefreshData();
}

void TRptSecuritcontrastfm::SetValuationDate(const QDate &date)
{
  // The window shows one date: its period is that day, whatever preset was stored.
  TReportSet &s = ReportSet();
  s.DateSectIndex = DateSectCustom;
  s.SetBeginDate(date);
  s.SetEndDate(date);
}

void TRptSecuritcontrastfm::ClearCharts()
{
  TReportFormFm::ClearCharts();
  m_barNames.clear();
  lblNote->clear();
}

QChart *TRptSecuritcontrastfm::GetBarChart() { return Bar ? Bar->chart() : nullptr; }

void TRptSecuritcontrastfm::BuildChart()
{
  QList<TCostPriceRec> holdings;
  // Starts as true so that a book without currencies ends as "no data" rather than as a failed
  // read. A missing balance object does count as a failure.
  bool read = true;
  if (AcctTypeCM->currentIndex() >= 0) {
    TAcctObjBalance *balance = AcctObjBalance();
    read = balance && balance->SecurityCostAndValue(holdings, AcctTypeCM->currentData().toInt(), edBeginDate->date());
  }
  m_barNames.clear();
  QVector<Money> values, costs;
  QList<QPair<QString, Money>> slices;
  QStringList unpriced;
  for (const TCostPriceRec &h : holdings) {
    if (!h.HasPrice)
      unpriced << h.Name;
    // The three lists grow together, which keeps name, value and cost at the same index. A holding
    // with cost 0 and value 500 gets no bars but still enters the pie with 500.
    if (h.Cost > 0) {
      m_barNames << h.Name;
      values << Money::FromDouble(h.Value);
      costs << Money::FromDouble(h.Cost);
    }
    slices << qMakePair(h.Name, Money::FromDouble(h.Value));
  }
  QChart *bars = NewBarChart(m_barNames,
                             {{QStringLiteral("市值"), QColor(0x3a, 0x7b, 0xd5), values},
                              {QStringLiteral("成本"), QColor(0xe0, 0x8a, 0x2c), costs}},
                             QStringLiteral("市值、成本比较图"));
  ReplaceChart(Bar, bars);
  HintChart(Bar);
  Pager->SetChart(bars);
  auto *pieChart = new QChart;
  pieChart->setTitle(QStringLiteral("市值构成图"));
  // The pie chart owns this series; m_pie has to be renewed with each chart.
  m_pie = new QPieSeries(pieChart);
  pieChart->addSeries(m_pie);
  pieChart->legend()->setAlignment(Qt::AlignRight);
  // Beyond the PieSlices largest values, the rest share one slice, so a long list of holdings
  // stays readable.
  FillTopSlices(m_pie, slices, PieSlices);
  ApplyChartFonts(pieChart);
  ReplaceChart(Pie, pieChart);
  HintChart(Pie);
  lblNote->setText(unpriced.isEmpty() ? QString() : QStringLiteral("%1没有价格，未计入市值").arg(unpriced.join(u'、')));
  // The outcome is reported last, after both charts and the note have been replaced. Data counts
  // as present when either chart has something: holdings that all cost nothing leave the bars
  // empty but can still fill the pie.
  if (!read)
    BuildFailed(QStringLiteral("持仓数据读取失败。"));
  else
    SetHasData(!m_barNames.isEmpty() || m_pie->count() > 0);
}
