// The investment summaries: per holding what was bought, sold and realised and what is
// held and worth; groups by security type or by account with their cash; subtotals in
// the group's currency only when there are several groups; the total converted into
// the base currency; a holding without a price named and left out of the values; the
// pie of the seven largest holdings; an empty type list; the windows open from their
// commands. The figures were worked out by hand (see the fixture).

#include "DicTableUT.h"
#include "TradeFixture.h"
#include "PriceMemory.h"
#include "ReportForms.h"
#include "ReportPageLines.h"
#include "RptBondInvestDetailFm.h"
#include "RptBondInvestFm.h"
#include "RptExchangeDetailFm.h"
#include "RptExchangeFm.h"
#include "RptHoldSecuInvestFm.h"
#include "RptSecuritContrastFm.h"
#include "RptStockTrendFm.h"
#include "ReportPeriodFrame.h"
#include <QChart>
#include <QChartView>
#include <QGraphicsLineItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QToolButton>
#include <QValueAxis>
#include "WindowClasses.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPieSeries>
#include <QTabBar>
#include <QtTest>

using namespace TradeTest;
using ReportTest::PageLines;

namespace {
// Accounts: 8 a securities account of type 1 in yuan, 11 one of type 1 in dollars.
constexpr int Stock = 8, StockUsd = 11;
// Shares of 深A股.
constexpr int S = 501, T = 502, U = 503, V = 504;

// S: 1000 bought for 10,000 in June, 500 sold for 5,600 at a cost of 5,000 (realised
// 600); 500 held at 10 cost, quoted 12: value 6,000, gain 1,000, change 20 %.
// T: 200 bought for 2,000 in May, 100 sold in June for 1,500 at a cost of 1,000
// (realised 500; no buy in the period: "--"); 100 held at 10, never quoted.
// The yuan account had 20,000 paid in and settles its trades: balance 17,100.
// With dollars: U in the dollar account, 100 bought for 1,000 dollars, quoted 11: value
// 1,100, gain 100; at 7 yuan a dollar cost 7,000, value 7,700, gain 700.
// With the bonus: V, 100 given for nothing, quoted 5: cost 0, value and gain 500.
struct InvestBook : Book {
  explicit InvestBook(bool dollars, bool bonus = false)
  {
    TDbTransaction t(&Connection());
    AddSecuAcct(Stock, QStringLiteral("股票账户"), 1);
    AddSecurity(S, QStringLiteral("600001"), QStringLiteral("甲股"), 1);
    AddSecurity(T, QStringLiteral("600002"), QStringLiteral("乙股"), 1);
    AddTrans(4, D(6, 1), {{Stock, Rmb, 20000}, {Bank, Rmb, -20000}});
    AddTrans(13, D(5, 10), {{Stock, T, 200, 2000, -2000}, {Bank, Rmb, -2000}});
    SetTrade(AddTrans(13, D(6, 3), {{Stock, S, 1000, 10000, -10000}, {Stock, Rmb, -10000}}), Stock, S, 1000, 10);
    SetTrade(AddTrans(14, D(6, 10), {{Stock, S, -500, -5000, 5600}, {Stock, Rmb, 5600}}), Stock, S, 500, 11.2);
    SetTrade(AddTrans(14, D(6, 12), {{Stock, T, -100, -1000, 1500}, {Stock, Rmb, 1500}}), Stock, T, 100, 15);
    AddQuote(QStringLiteral("600001"), 3, D(6, 14), 12);
    if (dollars) {
      AddSecuAcct(StockUsd, QStringLiteral("美元账户"), 1);
      Exec(QStringLiteral("update TBStdAcct set CurrType=? where ID=?"), {Usd, StockUsd});
      AddSecurity(U, QStringLiteral("600003"), QStringLiteral("丙股"), 1);
      AddTrans(13, D(6, 4), {{StockUsd, U, 100, 1000, -1000}});
      AddQuote(QStringLiteral("600003"), 3, D(6, 14), 11);
    }
    if (bonus) {
      AddSecurity(V, QStringLiteral("600004"), QStringLiteral("丁股"), 1);
      AddTrans(13, D(6, 8), {{Stock, V, 100, 0, 0}});
      AddQuote(QStringLiteral("600004"), 3, D(6, 14), 5);
    }
    if (!t.Commit())
      qFatal("cannot write the fixture portfolio");
    BuildAcctObjBalance();
    RecreateDicTableList();
    BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(7), M(1), Today());
  }
};

// The foreign-exchange account 外汇 (3) got 1,000 yuan and 500 dollars in May and
// bought 100 dollars for 450 yuan in June. At 5 yuan a dollar, in dollars: yuan 200 at
// the start, 110 at the end (-90); dollars 500 and 600 (+100); the account 10.
struct ExchangeBook : Book {
  ExchangeBook()
  {
    TDbTransaction t(&Connection());
    AddTrans(4, D(5, 1), {{Forex, Rmb, 1000}, {Bank, Rmb, -1000}});
    AddTrans(4, D(5, 1), {{Forex, Usd, 500}, {Bank, Rmb, -2500}});
    const int id = AddTrans(5, D(6, 5), {{Forex, Usd, 100}, {Forex, Rmb, -450}});
    Exec(QStringLiteral("update TBTransaction set AcctNo1=?, AcctNo2=?, AssetID1=?, Sum1=?, AssetID2=?, Sum2=?, "
                        "Price=? where ID=?"),
         {Forex, Forex, Rmb, M(450), Usd, M(100), 4.5, id});
    if (!t.Commit())
      qFatal("cannot write the fixture exchanges");
    BuildAcctObjBalance();
    RecreateDicTableList();
    BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(5), M(1), Today());
  }
};

// The fund account 基金账户 (10) and the treasury bond account 国债账户 (9), in yuan.
constexpr int Bonds = 9, Funds = 10;
constexpr int F = 505, G = 506;

// F, a fund quoted 1.05 on 14 June: 1,000 units bought for 1,000, 20 units of dividend
// reinvested at 1, 400 units redeemed for 480 at a cost of 400 (realised 80). Held 620
// at a cost of 620 (1.0000 each): value 651, gain 31, change 5 %. Bought 1,020 units
// for 1,000 (0.9804 each), sold 400 for 480 (1.2000). Cash 2,000 in, 1,000 out, 480 back.
// G, a treasury bond worth 101 per 100: 5,000 bought at 100, 2,000 sold for 2,040 at a
// cost of 2,000 (realised 40), interest 150 received; 3,000 held. Cash 10,000 in.
struct FundBondBook : Book {
  FundBondBook()
  {
    TDbTransaction t(&Connection());
    AddAcct(Bonds, 9, Rmb, QStringLiteral("国债账户"));
    AddAcct(Funds, 10, Rmb, QStringLiteral("基金账户"));
    AddFund(F, QStringLiteral("110001"), QStringLiteral("稳健基金"));
    AddBond(G, QStringLiteral("国债0601"));
    AddTrans(4, D(6, 1), {{Funds, Rmb, 2000}, {Bank, Rmb, -2000}});
    SetTrade(AddTrans(29, D(6, 2), {{Funds, F, 1000, 1000, -1000}, {Funds, Rmb, -1000}}), Funds, F, 1000, 1);
    SetTrade(AddTrans(32, D(6, 8), {{Funds, F, 20, 20, 0}}), Funds, F, 20, 1);
    SetTrade(AddTrans(30, D(6, 10), {{Funds, F, -400, -400, 480}, {Funds, Rmb, 480}}), Funds, F, 400, 1.2);
    AddQuote(QStringLiteral("110001"), 4, D(6, 14), 1.05);
    AddTrans(4, D(6, 1), {{Bonds, Rmb, 10000}, {Bank, Rmb, -10000}});
    SetTrade(AddTrans(22, D(6, 2), {{Bonds, G, 5000, 5000, -5000}, {Bonds, Rmb, -5000}}), Bonds, G, 5000, 100);
    SetTrade(AddTrans(26, D(6, 12), {{Bonds, G, 0, 0, 150}, {Bonds, Rmb, 150}}, 0, 150), Bonds, G, 0, 0);
    SetTrade(AddTrans(23, D(6, 13), {{Bonds, G, -2000, -2000, 2040}, {Bonds, Rmb, 2040}}), Bonds, G, 2000, 102);
    if (!t.Commit())
      qFatal("cannot write the fixture funds and bonds");
    BuildAcctObjBalance();
    RecreateDicTableList();
    BookContext::Ensure<TPriceMemory>().Put(G, Rmb, false, M(101), M(100), Today());
  }
};

template <class T> std::unique_ptr<T> MakeReport(const char *className, bool byAcct)
{
  return ReportTest::MakeReport<T>(className, byAcct, D(6, 1), D(6, 30));
}
}  // namespace

class TestRptInvest : public QObject {
  Q_OBJECT
private slots:
  void init() { m_test.Start(); }
  void cleanup() { m_test.Stop(); }
  void page_data();
  void page();
  void details();
  void holdings_data();
  void holdings();
  void pieOfTheSevenLargest();
  void costAndValue();
  void trendOfOneQuoteDate();
  void trendWithoutAccount();
  void trendMarkerAndScroll();
  void exchangeSummary();
  void exchangeDetail();
  void noAccountGivesNoFigures();
  void failedReadingBuildsNoPage();
  void emptyTypeListHidesTheBoxes();
  void reportsOpenFromTheirCommands();
  void fundAndBondPages_data();
  void fundAndBondPages();

private:
  ReportTest::TPromptedTest m_test;
};

void TestRptInvest::page_data()
{
  QTest::addColumn<bool>("dollars");
  QTest::addColumn<bool>("byAcct");
  QTest::addColumn<QStringList>("lines");
  const QString s = QStringLiteral("4 600001甲股|1,000|10.0000|500|11.2000|600.00|500|10.0000|12.0000|20.00|5,000.00|"
                                   "6,000.00|1,000.00");
  const QString t = QStringLiteral("4 600002乙股|0|--|100|15.0000|500.00|100|10.0000|无价格|1,000.00");
  const QString unpriced = QStringLiteral("4 注：600002乙股没有价格，未计入市值");
  // One group: no subtotal, only the total and its investment.
  QTest::newRow("one type") << false << false
                            << QStringList{"5 深A股",
                                           s,
                                           t,
                                           "6 总计|1,100.00|6,000.00|6,000.00|1,000.00",
                                           "6 投入资金：10,000.00　回笼资金：7,100.00　净投入：2,900.00",
                                           unpriced};
  // Two accounts: the dollar account's subtotal in dollars, the total in yuan.
  QTest::newRow("two accounts, one in dollars")
      << true << true
      << QStringList{"5 股票账户　本期划入：20,000.00　本期划出：0.00　资金余额：17,100.00",
                     s,
                     t,
                     "5 合计|1,100.00|6,000.00|6,000.00|1,000.00",
                     "5 投入资金：10,000.00　回笼资金：7,100.00　净投入：2,900.00",
                     "5 美元账户　本期划入：0.00　本期划出：0.00　资金余额：0.00",
                     "4 600003丙股|100|10.0000|0|--|0|100|10.0000|11.0000|10.00|1,000.00|1,100.00|100.00",
                     "5 合计|0|1,000.00|1,100.00|100.00",
                     "5 投入资金：1,000.00　回笼资金：0.00　净投入：1,000.00",
                     "6 总计|1,100.00|13,000.00|13,700.00|1,700.00",
                     "6 投入资金：17,000.00　回笼资金：7,100.00　净投入：9,900.00",
                     unpriced};
}

void TestRptInvest::page()
{
  QFETCH(bool, dollars);
  QFETCH(bool, byAcct);
  QFETCH(QStringList, lines);
  InvestBook book(dollars);
  auto form = MakeReport<TRptBondInvestFM>(WindowClass::RptBondInvest, byAcct);
  QCOMPARE(form->AcctTypeCM->currentText(), QStringLiteral("A股"));
  form->Rebuild();
  QCOMPARE(PageLines(*form), lines);
  QVERIFY(form->HasData());
}

// By account: the transfer in adds to "划入资金", not to the turnover; the sales realise
// proceeds less cost, the buy nothing.
void TestRptInvest::details()
{
  InvestBook book(false);
  auto form = MakeReport<TRptBondInvestDetailFm>(WindowClass::RptBondInvestDetail, true);
  form->Rebuild();
  QCOMPARE(PageLines(*form),
           (QStringList{"5 股票账户", "4 2024-06-01|资金转账|人民币|20,000.00|0|0|0",
                        "4 2024-06-03|买入证券|600001甲股|1,000|10.0000|-10,000.00|0|0|0",
                        "4 2024-06-10|卖出证券|600001甲股|500|11.2000|5,600.00|0|0|600.00",
                        "4 2024-06-12|卖出证券|600002乙股|100|15.0000|1,500.00|0|0|500.00", "5 小计|1,100.00",
                        "5 划入资金：20,000　划出资金：0　分红、派息收入：0　成交额：17,100　佣金：0　费用：0",
                        "6 总计|1,100.00",
                        "6 划入资金：20,000　划出资金：0　分红、派息收入：0　成交额：17,100　佣金：0　费用：0"}));
}

void TestRptInvest::holdings_data()
{
  QTest::addColumn<bool>("dollars");
  QTest::addColumn<bool>("byAcct");
  QTest::addColumn<bool>("bonus");
  QTest::addColumn<QStringList>("lines");
  const QString s = QStringLiteral("4 600001甲股|500|10.0000|5,000.00|12.0000|6,000.00|600.00|1,000.00|20.00");
  const QString t = QStringLiteral("4 600002乙股|100|10.0000|1,000.00|无价格|500.00");
  const QString unpriced = QStringLiteral("4 注：600002乙股没有价格，未计入市值");
  // One group: its header, the holdings, one subtotal and the total; a holding that
  // cost nothing has no price change.
  QTest::newRow("one type, a bonus holding") << false << false << true
                                             << QStringList{"5 深A股",
                                                            s,
                                                            t,
                                                            "4 600004丁股|100|0|0|5.0000|500.00|0|500.00",
                                                            "5 深A股小计(人民币)|6,000.00|6,500.00|1,100.00|1,500.00",
                                                            "6 按人民币合计|6,000.00|6,500.00|1,100.00|1,500.00",
                                                            unpriced};
  // The dollar account's subtotal in dollars; the total converts it at 7.
  QTest::newRow("two accounts, one in dollars")
      << true << true << false
      << QStringList{"5 股票账户",
                     s,
                     t,
                     "5 股票账户小计(人民币)|6,000.00|6,000.00|1,100.00|1,000.00",
                     "5 美元账户",
                     "4 600003丙股|100|10.0000|1,000.00|11.0000|1,100.00|0|100.00|10.00",
                     "5 美元账户小计(美元)|1,000.00|1,100.00|0|100.00",
                     "6 按人民币合计|13,000.00|13,700.00|1,100.00|1,700.00",
                     unpriced};
}

void TestRptInvest::holdings()
{
  QFETCH(bool, dollars);
  QFETCH(bool, byAcct);
  QFETCH(bool, bonus);
  QFETCH(QStringList, lines);
  InvestBook book(dollars, bonus);
  auto form = MakeReport<TRptHoldSecuInvestFM>(WindowClass::RptHoldSecuInvest, byAcct);
  QCOMPARE(form->AcctTypeCM->count(), 1);
  form->Rebuild();
  QCOMPARE(PageLines(*form), lines);
}

// A holding that cost nothing gets no bars but a slice; one without a price no slice,
// and it is named. The valuation date is the end of last month: the window shows no
// other date, so no period of this month stands in its way.
void TestRptInvest::costAndValue()
{
  InvestBook book(false, true);
  Clock::SetFixed(Clock::Wall(D(7, 15), QTime(9, 0)));
  TRptSecuritcontrastfm form;
  form.ClassName = QString::fromLatin1(WindowClass::RptSecuritContrast);
  form.FormCreate();
  form.FillCurrencies();
  // The currencies by their names, without the code stored after them.
  QCOMPARE(form.AcctTypeCM->itemText(form.AcctTypeCM->findData(Usd)), QStringLiteral("美元"));
  form.AcctTypeCM->setCurrentIndex(form.AcctTypeCM->findData(Rmb));
  form.edBeginDate->setDate(D(6, 30));
  form.Rebuild();
  QCOMPARE(form.BarNames(), (QStringList{"甲股", "乙股"}));
  QPieSeries *pie = form.GetPieSeries();
  QCOMPARE(pie->count(), 2);
  QCOMPARE(pie->slices()[0]->label(), QStringLiteral("甲股"));
  QCOMPARE(pie->slices()[0]->value(), 6000.0);
  QCOMPARE(pie->slices()[1]->value(), 500.0);
  QCOMPARE(form.lblNote->text(), QStringLiteral("乙股没有价格，未计入市值"));
  QVERIFY(form.HasData());
  QVERIFY(m_test.Prompts().isEmpty());
  // Dollars: nothing held, empty charts.
  form.AcctTypeCM->setCurrentIndex(form.AcctTypeCM->findData(Usd));
  form.Rebuild();
  QVERIFY(!form.HasData());
  QCOMPARE(form.GetPieSeries()->count(), 0);
}

// One quote date in the period: one point with the full date, no index lines; the
// account's own cash counts as its cash (it has no linked cash account).
void TestRptInvest::trendOfOneQuoteDate()
{
  InvestBook book(false);
  TRptStockTrendFM form;
  form.Period->ApplyPreset(DateSectCustom);
  form.Period->SetStartDate(D(6, 1));
  form.Period->SetEndDate(D(6, 30));
  form.Rebuild();
  QCOMPARE(form.Points().size(), 1);
  const TStockTrendPoint &p = form.Points().first();
  // S 500 at 12; T has no quote and counts nothing; cash 20,000 - 10,000 + 5,600 + 1,500.
  QCOMPARE(p.MarketValue, 6000.0);
  QCOMPARE(p.Cash, 17100.0);
  QCOMPARE(p.Total, 23100.0);
  QCOMPARE(form.Labels(), QStringList{QStringLiteral("2024-06-14")});
  QCOMPARE(form.Line(0)->count(), 1);
  QCOMPARE(form.Line(3)->count(), 0);
  QCOMPARE(form.Line(4)->count(), 0);
  QVERIFY(!form.UpBtn->isEnabled());
  // The axis spans the values drawn, 6,000 to 23,100, widened by a tenth of that range.
  QCOMPARE(form.LeftAxis()->min(), 4290.0);
  QCOMPARE(form.LeftAxis()->max(), 24810.0);
}

// Two quote dates: the mouse over the left half of the plot shows the first point's
// values and date, over the right half the second's; outside the plot the marker goes.
// The arrows shift the value axis by a tenth of its range.
void TestRptInvest::trendMarkerAndScroll()
{
  InvestBook book(false);
  AddQuote(QStringLiteral("600001"), 3, D(6, 20), 13);
  TRptStockTrendFM form;
  form.resize(900, 600);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.Period->ApplyPreset(DateSectCustom);
  form.Period->SetStartDate(D(6, 1));
  form.Period->SetEndDate(D(6, 30));
  form.Rebuild();
  QCOMPARE(form.Points().size(), 2);
  QChart *chart = form.Chart1->chart();
  QTRY_VERIFY(chart->plotArea().width() > 100);
  const QRectF area = chart->plotArea();
  auto move = [&](const QPointF &at) {
    const QPoint pos = form.Chart1->mapFromScene(chart->mapToScene(at));
    QMouseEvent event(QEvent::MouseMove, pos, form.Chart1->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form.Chart1->viewport(), &event);
  };
  move(QPointF(area.left() + area.width() * 0.3, area.center().y()));
  QVERIFY(form.IdxLine()->isVisible());
  QCOMPARE(form.LbDate->text(), QStringLiteral("2024-06-14"));
  QCOMPARE(form.ValueLabel(0)->text(), QStringLiteral("23100.00"));
  QCOMPARE(form.ValueLabel(1)->text(), QStringLiteral("6000.00"));
  move(QPointF(area.left() + area.width() * 0.7, area.center().y()));
  QCOMPARE(form.LbDate->text(), QStringLiteral("2024-06-20"));
  QCOMPARE(form.ValueLabel(0)->text(), QStringLiteral("23600.00"));
  QCOMPARE(form.ValueLabel(1)->text(), QStringLiteral("6500.00"));
  QCOMPARE(form.ValueLabel(2)->text(), QStringLiteral("17100.00"));
  move(QPointF(area.left() - 5, area.top() - 5));
  QVERIFY(!form.IdxLine()->isVisible());
  // From 0 (the indexes, never quoted here) to 23,600 widened by a tenth on each side:
  // -2,360 to 25,960; a tenth of that range is 2,832.
  QCOMPARE(form.LeftAxis()->min(), -2360.0);
  QCOMPARE(form.LeftAxis()->max(), 25960.0);
  QVERIFY(form.UpBtn->isEnabled());
  form.UpBtn->click();
  QCOMPARE(form.LeftAxis()->min(), 472.0);
  QCOMPARE(form.LeftAxis()->max(), 28792.0);
  form.DownBtn->click();
  form.DownBtn->click();
  QCOMPARE(form.LeftAxis()->min(), -5192.0);
  QCOMPARE(form.LeftAxis()->max(), 23128.0);
}

void TestRptInvest::trendWithoutAccount()
{
  Book book;
  TRptStockTrendFM form;
  form.Rebuild();
  QVERIFY(form.Points().isEmpty());
  QCOMPARE(form.Line(0)->count(), 0);
  // An empty chart's axis still counts in distinct whole numbers.
  QVERIFY(form.LeftAxis()->max() - form.LeftAxis()->min() >= form.LeftAxis()->tickCount() - 1);
}

// One account of two currencies: one header, two rows, one subtotal of both profits;
// per currency the quantities; the totals converted into yuan and into dollars.
void TestRptInvest::exchangeSummary()
{
  ExchangeBook book;
  auto form = MakeReport<TRptExchangeFm>(WindowClass::RptExchange, true);
  form->Rebuild();
  const QString yuan = QStringLiteral("1,000.00|0|0|450.00|0|550.00"),
                dollars = QStringLiteral("500.00|100.00|0|0|0|600.00");
  QCOMPARE(PageLines(*form), (QStringList{"5 外汇", "4 人民币|" + yuan, "4 美元|" + dollars, "5 合计【美元】|10.00",
                                          "6 总  计", "6 人民币|" + yuan, "6 美元|" + dollars, "6 总计折算",
                                          "6 人民币|3,500.00|500.00|0|450.00|0|3,550.00|50.00",
                                          "6 美元|700.00|100.00|0|90.00|0|710.00|10.00"}));
  form->RzTabControl->setCurrentIndex(1);
  form->Rebuild();
  QCOMPARE(form->GetPieSeries()->count(), 2);
}

void TestRptInvest::exchangeDetail()
{
  ExchangeBook book;
  auto form = MakeReport<TRptExchangeDetailFm>(WindowClass::RptExchangeDetail, true);
  form->Rebuild();
  QCOMPARE(PageLines(*form), (QStringList{"5 外汇", "4 2024-06-05|外汇交易|美元|100|人民币|450|4.5000"}));
}

// Eight quoted holdings: the seven largest by themselves, the smallest as 其它.
void TestRptInvest::pieOfTheSevenLargest()
{
  InvestBook book(false);
  {
    TDbTransaction t(&book.Connection());
    for (int i = 0; i < 7; ++i) {
      const QString code = QStringLiteral("60010%1").arg(i);
      AddSecurity(600 + i, code, QStringLiteral("股%1").arg(i), 1);
      AddTrans(13, D(6, 5), {{Stock, 600 + i, 100, 1000, -1000}});
      AddQuote(code, 3, D(6, 14), 20 + i);
    }
    QVERIFY(t.Commit());
  }
  auto form = MakeReport<TRptBondInvestFM>(WindowClass::RptBondInvest, false);
  form->RzTabControl->setCurrentIndex(1);
  form->Rebuild();
  QPieSeries *pie = form->GetPieSeries();
  QVERIFY(pie);
  QCOMPARE(pie->count(), 8);
  // S (6,000) is the largest; 其它 holds the smallest, 股0 at 2,000 (T has no price).
  QCOMPARE(pie->slices().first()->label(), QStringLiteral("600001甲股"));
  QCOMPARE(pie->slices().last()->label(), QStringLiteral("其它"));
  QCOMPARE(pie->slices().last()->value(), 2000.0);
}

// A book without securities accounts: no rows, no figures of 0 shown as data, on
// both pages.
void TestRptInvest::noAccountGivesNoFigures()
{
  Book book;
  auto form = MakeReport<TRptBondInvestFM>(WindowClass::RptBondInvest, false);
  form->Rebuild();
  QVERIFY(!form->HasData());
  QVERIFY(form->LastReport());
  QCOMPARE(form->LastReport()->Rows.size(), 0);
  form->RzTabControl->setCurrentIndex(1);
  form->Rebuild();
  QVERIFY(!form->HasData());
  QCOMPARE(form->GetPieSeries()->count(), 0);
}

// A survey that cannot be read is told as a failure; no page of zeros is built from it.
void TestRptInvest::failedReadingBuildsNoPage()
{
  InvestBook book(false);
  Exec(QStringLiteral("alter table TBTransaction rename to TBTransactionGone"));
  auto summary = MakeReport<TRptBondInvestFM>(WindowClass::RptBondInvest, false);
  summary->Rebuild();
  QVERIFY(summary->BuildFailedFlag());
  QVERIFY(!summary->LastReport());
  auto details = MakeReport<TRptBondInvestDetailFm>(WindowClass::RptBondInvestDetail, true);
  details->Rebuild();
  QVERIFY(details->BuildFailedFlag());
  QVERIFY(!details->LastReport());
  QVERIFY(!m_test.Prompts().isEmpty());
}

// Funds without any fund in the book: no currency to choose; the boxes are hidden and
// the survey asks for none.
void TestRptInvest::emptyTypeListHidesTheBoxes()
{
  Book book;
  auto form = MakeReport<TRptOpenFundFM>(WindowClass::RptOpenFund, false);
  form->show();
  QCOMPARE(form->AcctTypeCM->count(), 0);
  QVERIFY(!form->AcctTypeCM->isVisible());
  QVERIFY(!form->Label3->isVisible());
  form->Rebuild();
  QCOMPARE(form->ReportSet().SecuTypeStr, QStringLiteral("0"));
  QVERIFY(!form->HasData());
}

void TestRptInvest::reportsOpenFromTheirCommands()
{
  Book book;
  RegisterReportForms();
  const QList<QPair<const char *, QString>> reports{
      {WindowClass::RptBondInvest, QStringLiteral("股票投资一览表")},
      {WindowClass::RptOpenFund, QStringLiteral("开放式基金一览表")},
      {WindowClass::RptNMarketBond, QStringLiteral("国债投资一览")},
      {WindowClass::RptHoldSecuInvest, QStringLiteral("股票持仓及盈亏")},
      {WindowClass::RptBondInvestDetail, QStringLiteral("股票交易明细表")},
      {WindowClass::RptOpenFundDetail, QStringLiteral("开放式基金交易明细")},
      {WindowClass::RptNMarketBondDetail, QStringLiteral("国债交易明细")},
      {WindowClass::RptExchange, QStringLiteral("外汇交易一览表")},
      {WindowClass::RptSecuritContrast, QStringLiteral("证券成本与市值比较图")},
      {WindowClass::RptStockTrend, QStringLiteral("市值大势分析图")},
      {WindowClass::RptExchangeDetail, QStringLiteral("外汇交易明细表")}};
  for (const auto &[className, title] : reports) {
    const QString name = QString::fromLatin1(className);
    QVERIFY2(WindowClasses::CanOpen(name), className);
    std::unique_ptr<TChildForm> form(ChildForms::Find(name)());
    QCOMPARE(form->GetTitle(), title);
  }
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestRptInvest>(argc, argv);
}
#include "tst_rptinvest.moc"

// The fund and treasury bond variants of the summary and the details on the fixture's
// one fund and one bond (figures at the fixture).
void TestRptInvest::fundAndBondPages_data()
{
  QTest::addColumn<int>("which");
  QTest::addColumn<bool>("byAcct");
  QTest::addColumn<QStringList>("lines");
  // The reinvested dividend counts as bought and as realised (80 + 20); prices and
  // averages with four decimals; one group: no subtotal, no group header.
  const QStringList fund{"4 110001稳健基金|1,020|0.9804|400|1.2000|100.00|620|1.0000|1.0500|5.00|620.00|651.00|31.00",
                         "6 总计|100.00|620.00|651.00|31.00", "6 投入资金：1,000.00　回笼资金：480.00　净投入：520.00"};
  QTest::newRow("fund summary") << 0 << false << fund;
  QTest::newRow("fund summary by account")
      << 0 << true << QStringList{"5 基金账户　本期划入：2,000.00　本期划出：0.00　资金余额：1,480.00"} + fund;
  // A bond shows quantities, fees, interest and its dates: the next coupon after 15
  // June is 1 November; the interest comes back with the sale.
  const QStringList bond{"4 国债0601|5,000|2,000|3,000|0|150.00|2024-11-01|2027-11-01", "6 总计|150.00",
                         "6 投入资金：5,000.00　回笼资金：2,190.00　净投入：2,810.00"};
  QTest::newRow("bond summary") << 1 << false << bond;
  QTest::newRow("bond summary by account")
      << 1 << true << QStringList{"5 国债账户　本期划入：10,000.00　本期划出：0.00　资金余额：7,190.00"} + bond;
  // Funds: no commission column; the reinvestment is income and realises its amount;
  // the turnover is the money of purchase and redemption.
  QTest::newRow("fund details") << 2 << true
                                << QStringList{"5 基金账户",
                                               "4 2024-06-01|资金转账|人民币|2,000.00|0|0",
                                               "4 2024-06-02|基金申购|稳健基金|1,000|1.0000|-1,000.00|0|0",
                                               "4 2024-06-08|基金再投资|稳健基金|20|1.0000|0|0|20.00",
                                               "4 2024-06-10|基金赎回|稳健基金|400|1.2000|480.00|0|80.00",
                                               "5 小计|100.00",
                                               "5 划入资金：2,000　分红、派息收入：20　成交量：1,480　费用：0",
                                               "6 总计|100.00",
                                               "6 划入资金：2,000　分红、派息收入：20　成交量：1,480　费用：0"};
  // Bonds: the full price beside the clean one; interest is income, realised, and no
  // turnover.
  QTest::newRow("bond details") << 3 << true
                                << QStringList{
                                       "5 国债账户",
                                       "4 2024-06-01|资金转账|人民币|10,000.00|0|0|0",
                                       "4 2024-06-02|国债买入|国债0601|5,000|100.0000|100.0000|-5,000.00|0|0|0",
                                       "4 2024-06-12|国债利息|国债0601|0|0|0|150.00|0|0|150.00",
                                       "4 2024-06-13|国债卖出|国债0601|2,000|102.0000|102.0000|2,040.00|0|0|40.00",
                                       "5 小计|190.00",
                                       "5 划入资金：10,000　利息收入：150　成交量：7,040　费用：0",
                                       "6 总计|190.00",
                                       "6 划入资金：10,000　利息收入：150　成交量：7,040　费用：0"};
}

void TestRptInvest::fundAndBondPages()
{
  QFETCH(int, which);
  QFETCH(bool, byAcct);
  QFETCH(QStringList, lines);
  FundBondBook book;
  std::unique_ptr<TReportFormFm> form;
  switch (which) {
  case 0: form = MakeReport<TRptOpenFundFM>(WindowClass::RptOpenFund, byAcct); break;
  case 1: form = MakeReport<TRPTNMarketBondFM>(WindowClass::RptNMarketBond, byAcct); break;
  case 2: form = MakeReport<TRptOpenFundDetailFm>(WindowClass::RptOpenFundDetail, byAcct); break;
  default: form = MakeReport<TRPTNMarketBondDetailFm>(WindowClass::RptNMarketBondDetail, byAcct); break;
  }
  form->Rebuild();
  QCOMPARE(PageLines(*form), lines);
}
