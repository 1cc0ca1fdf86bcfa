// Pictures of the investment reports on a book of four months of trades (not a test):
// rptinvest_look <folder> [hold ms] writes the securities summary with its pie, the
// holdings and profit report and the market value trend. With a hold time each page
// stays on the screen that long.

#include "DicTableUT.h"
#include "LookShot.h"
#include "LookStart.h"
#include "QuickOptionPanel.h"
#include "ReportPeriodFrame.h"
#include "RptBondInvestFm.h"
#include "RptHoldSecuInvestFm.h"
#include "RptStockTrendFm.h"
#include "TradeFixture.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QDir>

using namespace TradeTest;

namespace {
constexpr int Stock = 8;

// Four shares bought in March and April, some sold in May and June; quoted every week:
// two gain, one loses, one has no quote.
void AddTrades()
{
  // Accounts, trades and quotes go into one transaction, and the function ends in qFatal if the
  // commit fails, so no picture is made of a half-written book.
  TDbTransaction t(CurrentConnection());
  AddSecuAcct(Stock, QStringLiteral("华泰证券账户"), 1);
  // Pays for the purchases below: they cost 34000 + 45000 + 42000 + 19000 = 140000, so 60000 of
  // the 200000 is left before the sales.
  AddTrans(4, QDate(2024, 3, 1), {{Stock, Rmb, 200000}, {Bank, Rmb, -200000}});
  const struct {
    int id;
    const char *code, *name;
    // The quote of a week is start + step * week, so 600519 runs from 1700 to 1925 over sixteen
    // weeks. A start of 0 marks the share without quotes.
    double quantity, price, start, step;
  } shares[] = {{601, "600519", "贵州茅台", 20, 1700, 1700, 15},
                {602, "000858", "五粮液", 300, 150, 150, -2.5},
                {603, "601318", "中国平安", 1000, 42, 42, 0.6},
                {604, "300750", "宁德时代", 100, 190, 0, 0}};
  for (const auto &s : shares) {
    AddSecurity(s.id, QString::fromLatin1(s.code), QString::fromUtf8(s.name), 1);
    const double cost = s.quantity * s.price;
    // The security leg and the Rmb leg carry the same cost with opposite signs, so a change to
    // quantity or price has to reach both.
    SetTrade(AddTrans(13, QDate(2024, 3, 11), {{Stock, s.id, s.quantity, cost, -cost}, {Stock, Rmb, -cost}}), Stock,
             s.id, s.quantity, s.price);
    // Sixteen weekly quotes from 15 March end on 28 June, inside the reported period that ends on
    // 30 June.
    for (int week = 0; week < 16 && s.start > 0; ++week)
      AddQuote(QString::fromLatin1(s.code), 3, QDate(2024, 3, 15).addDays(7 * week), s.start + s.step * week);
  }
  // Sells 400 of the 1000 shares: they leave at their cost of 42, 16800, and bring 400 * 49 =
  // 19600, a gain of 2800.
  SetTrade(AddTrans(14, QDate(2024, 5, 20), {{Stock, 603, -400, -16800, 19600}, {Stock, Rmb, 19600}}), Stock, 603, 400,
           49);
  // The losing sale: 100 shares that cost 15000 bring 12000.
  SetTrade(AddTrans(14, QDate(2024, 6, 3), {{Stock, 602, -100, -15000, 12000}, {Stock, Rmb, 12000}}), Stock, 602, 100,
           120);
  for (int week = 0; week < 16; ++week) {
    AddQuote(QStringLiteral("1A0001"), 3, QDate(2024, 3, 15).addDays(7 * week), 3000 + 20 * week);
    AddQuote(QStringLiteral("399001"), 3, QDate(2024, 3, 15).addDays(7 * week), 9500 - 30 * week);
  }
  if (!t.Commit())
    qFatal("cannot write the trades");
}

// The event loop runs before the picture is taken, so that the window can finish its pending
// layout and painting; the hold time comes after saving.
void Show(QWidget &form, const QDir &out, const QString &name, int hold)
{
  KvLook::RunLoop(300);
  KvLook::Save(&form, out, name);
  if (hold > 0)
    KvLook::RunLoop(hold);
}
}  // namespace

int main(int argc, char *argv[])
{
  KvLook::TStart<Book> look(argc, argv);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  const int hold = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
  AddTrades();
  BuildAcctObjBalance();
  RecreateDicTableList();
  TReportTypeSet styles;
  styles.SetDefaults();
  styles.Save();

  // Changes the settings alone, so ShowSettings has to follow to bring the quick options panel in
  // line with them.
  const auto period = [](TReportSet &s) {
    s.DateSectIndex = DateSectCustom;
    s.SetBeginDate(QDate(2024, 3, 1));
    s.SetEndDate(QDate(2024, 6, 30));
  };
  TRptBondInvestFM summary;
  summary.ClassName = QString::fromLatin1(WindowClass::RptBondInvest);
  summary.FormCreate();
  period(summary.ReportSet());
  summary.QuickOptions()->ShowSettings(summary.ReportSet());
  summary.resize(1200, 760);
  summary.ApplyTheme(6);
  summary.show();
  summary.RefreshData();
  Show(summary, out, QStringLiteral("summary-report.png"), hold);
  // Same window and data as the first picture; switching the page needs no second RefreshData.
  summary.SetPage(1);
  Show(summary, out, QStringLiteral("summary-chart.png"), hold);
  summary.hide();

  TRptHoldSecuInvestFM holdings;
  holdings.ClassName = QString::fromLatin1(WindowClass::RptHoldSecuInvest);
  holdings.FormCreate();
  period(holdings.ReportSet());
  holdings.QuickOptions()->ShowSettings(holdings.ReportSet());
  holdings.resize(1100, 700);
  holdings.ApplyTheme(6);
  holdings.show();
  holdings.RefreshData();
  Show(holdings, out, QStringLiteral("holdings-report.png"), hold);
  holdings.hide();

  TRptStockTrendFM trend;
  // The custom preset is chosen before the dates, so that the dates set next are the ones that
  // stay.
  trend.Period->ApplyPreset(DateSectCustom);
  trend.Period->SetStartDate(QDate(2024, 3, 1));
  trend.Period->SetEndDate(QDate(2024, 6, 30));
  trend.resize(1100, 700);
  trend.ApplyTheme(6);
  trend.show();
  trend.RefreshData();
  Show(trend, out, QStringLiteral("trend.png"), hold);
  return 0;
}
