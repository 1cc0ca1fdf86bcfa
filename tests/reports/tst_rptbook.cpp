// A household's book made only through the program's own saves, with a trade of every
// kind (shares, an open-end fund, a treasury bond, foreign exchange) and a household
// item, read through every investment report's page and the exchange file: prices in
// the unit the trade was made in, securities by their names, names with commas whole,
// the price change in exact decimals, month-end values from the quote history.
//
// The book (figures worked out by hand):
//   股票,A股 (securities, own cash): 20,000 in from 活期,工资 on 1 May; 1,000 浦发测试
//     (600001) bought at 11 for 11,000 on 2 May; 500 sold at 12.1 for 6,050 on 10 June
//     (cost 5,500, realised 550). Quotes 11.5 on 31 May and 12.1 on 14 June: 500 held at
//     11.0000, worth 6,050, gain 550, 涨幅 10.00 %.
//   基金账户: 1,000 稳健基金 (000011) bought at 1.2345 for 1,234.50 on 3 June; quoted 1.3
//   国债账户: 5,000 of 国债,0601 bought at 100 (per 100) for 5,000 on 4 June
//   外汇,美元 (dollars): 1,000 dollars in for 7,000 yuan from the bank on 1 June; 500
//     dollars sold for 3,780 yuan (7.56) on 5 June
//   家居: the item 沙发 of initial value 3,500

#include "AcctKinds.h"
#include "AcctObjBalance.h"
#include "AssetTrend.h"
#include "BookContext.h"
#include "CashTrans.h"
#include "Clock.h"
#include "DicTableUT.h"
#include "InOut.h"
#include "InvestChart.h"
#include "InvestAccts.h"
#include "KVIniFile.h"
#include "KvTest.h"
#include "Prompt.h"
#include "Price.h"
#include "PriceMemory.h"
#include "RefWriter.h"
#include "ReportPageLines.h"
#include "ReportSet.h"
#include "RptBondInvestDetailFm.h"
#include "RptBondInvestFm.h"
#include "RptExchangeDetailFm.h"
#include "RptExchangeFm.h"
#include "SettingUT.h"
#include "Statistic.h"
#include "StockTrans.h"
#include "Survey.h"
#include "TransObject.h"
#include "TransRecordWriter.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QtTest>

using ReportTest::PageLines;

namespace {
constexpr int Rmb = 1, Usd = 2;
QDate D(int month, int day) { return QDate(2024, month, day); }
Money M(const char *text) { return Money::Parse(QString::fromLatin1(text)); }

template <class T> int Saved(T &object)
{
  if (!object.Save())
    qFatal("the book's fixture could not be saved");
  return object.ID;
}

struct TTradeBook : KvTest::TemplateBook {
  int Bank = 0, Stock = 0, Funds = 0, Bonds = 0, Forex = 0, Goods = 0;
  int Share = 0, Fund = 0, Bond = 0, Sofa = 0;

  TTradeBook()
  {
    Clock::SetFixed(Clock::Wall(D(6, 15), QTime(10, 0)));
    // The book's services as its opening makes them: the saves keep them current.
    BuildAcctObjBalance();
    RecreateDicTableList();
    BookContext::Ensure<TPriceMemory>().Load();
    Bank = Account<TCurrentAcct>(QStringLiteral("活期,工资"), Rmb);
    TSecurityAcct stock;
    stock.Name = QStringLiteral("股票,A股");
    stock.SetSecuAcctType(1);
    Stock = Saved(stock);
    Funds = Account<TOpenFundAcct>(QStringLiteral("基金账户"), Rmb);
    Bonds = Account<TNMarketDebtAcct>(QStringLiteral("国债账户"), Rmb);
    Forex = Account<TExchangeAcct>(QStringLiteral("外汇,美元"), Usd);
    Goods = Account<TPracAcct>(QStringLiteral("家居"), Rmb);

    TSecuritiesObj share;
    share.SecuCode = QStringLiteral("600001");
    share.SecuName = QStringLiteral("浦发测试");
    share.SecuType = 1;
    Share = Saved(share);
    TOpenFundObj fund;
    fund.Code = QStringLiteral("000011");
    fund.ShortName = fund.FullName = QStringLiteral("稳健基金");
    Fund = Saved(fund);
    TNMarketBondObject bond;
    bond.DebtName = QStringLiteral("国债,0601");
    bond.PubDate = D(1, 1);
    bond.EndDate = QDate(2027, 11, 1);
    bond.PayDate1 = D(5, 1);
    bond.PayDate2 = D(11, 1);
    bond.Rate = 0.03;
    bond.ParValue = M("100");
    Bond = Saved(bond);
    TPracObject sofa;
    sofa.PracName = QStringLiteral("沙发");
    sofa.MessureObjID = Rmb;
    sofa.Value = sofa.InitValue = M("3500");
    Sofa = Saved(sofa);

    Transfer(TTT_CashXfer, Bank, Rmb, "20000", Stock, Rmb, "20000", 1, D(5, 1));
    Trade(TTT_StockBuy, Stock, Share, "1000", 11, "11000", D(5, 2));
    Trade(TTT_StockSell, Stock, Share, "500", 12.1, "6050", D(6, 10));
    Quote(share, "11.5", D(5, 31));
    Quote(share, "12.1", D(6, 14));
    Trade(TTT_FundBuy, Funds, Fund, "1000", 1.2345, "1234.5", D(6, 3));
    Quote(fund, "1.3", D(6, 14));
    Trade(TTT_NMarketBondBuy, Bonds, Bond, "5000", 100, "5000", D(6, 4));
    Quote(bond, "101", D(6, 14));
    Transfer(TTT_CurrChgXfer, Bank, Rmb, "7000", Forex, Usd, "1000", 1000.0 / 7000.0, D(6, 1));
    Transfer(TTT_CurrExchange, Forex, Usd, "500", Forex, Rmb, "3780", 7.56, D(6, 5));
    TPrice dollar;
    dollar.ObjectID = Usd;
    dollar.MessureObjectID = Rmb;
    dollar.ObjectQuant = M("1");
    dollar.MessureQuant = M("7");
    dollar.PriceDate = D(1, 1);
    if (!dollar.Save())
      qFatal("the dollar's rate could not be saved");
  }
  ~TTradeBook() { BookContext::FreeAll(); }

  template <class A> int Account(const QString &name, int currency)
  {
    A acct;
    acct.Name = name;
    acct.CurrType = currency;
    return Saved(acct);
  }
  void Trade(int type, int acct, int security, const char *quantity, double price, const char *money, const QDate &date)
  {
    std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(type);
    auto &s = dynamic_cast<TStockTrans &>(*t);
    s.SetAccount(acct);
    s.SecurityID = security;
    s.SetQuantity(M(quantity));
    s.SetMoney(M(money));
    s.Price = price;
    s.SetTransDate(date);
    Saved(s);
  }
  void Transfer(int type, int from, int fromCurrency, const char *fromAmount, int to, int toCurrency,
                const char *toAmount, double price, const QDate &date)
  {
    std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(type);
    auto &x = dynamic_cast<TXfer &>(*t);
    x.FromAcct = from;
    x.FromCurrencyID = fromCurrency;
    x.SetFromAmount(M(fromAmount));
    x.ToAcct = to;
    x.ToCurrencyID = toCurrency;
    x.ToAmount = M(toAmount);
    x.Price = price;
    x.SetTransDate(date);
    Saved(x);
  }
  static void Quote(TQuotedObject &object, const char *price, const QDate &date)
  {
    if (!object.AddPrice(M(price), date))
      qFatal("the quote could not be saved");
  }
};

// 外汇交易一览表 of the book, in dollars: 500 dollars sold at 7.56 where the rate is 7
// gain 40 dollars (280 yuan).
const QStringList ExchangeSummary{"5 外汇,美元",
                                  "4 人民币|0|3,780.00|0|0|0|3,780.00",
                                  "4 美元|0|0|1,000.00|500.00|0|500.00",
                                  "5 合计【美元】|40.00",
                                  "6 总  计",
                                  "6 人民币|0|3,780.00|0|0|0|3,780.00",
                                  "6 美元|0|0|1,000.00|500.00|0|500.00",
                                  "6 总计折算",
                                  "6 人民币|0|3,780.00|7,000.00|3,500.00|0|7,280.00|280.00",
                                  "6 美元|0|540.00|1,000.00|500.00|0|1,040.00|40.00"};

template <class T> std::unique_ptr<T> MakeReport(const char *className, bool byAcct)
{
  return ReportTest::MakeReport<T>(className, byAcct, D(5, 1), D(6, 30));
}

// The page of a report window, built.
template <class T> QStringList Page(const char *className, bool byAcct = true)
{
  auto form = MakeReport<T>(className, byAcct);
  form->Rebuild();
  return PageLines(*form);
}
}  // namespace

class TestRptBook : public QObject {
  Q_OBJECT
private slots:
  void init() { m_test.Start(); }
  void cleanup() { m_test.Stop(); }
  void detailPages_data();
  void detailPages();
  void summaryPages_data();
  void summaryPages();
  void exchangePages();
  void storedUnitsReadBack();
  void changeInExactDecimals_data();
  void changeInExactDecimals();
  void monthEndsFromTheQuoteHistory();
  void unknownExchangeCurrency_data();
  void unknownExchangeCurrency();
  void portfolioNoteNamesTheMissingRate();

private:
  ReportTest::TPromptedTest m_test;
};

void TestRptBook::detailPages_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("shares")
      << 3
      << QStringList{"5 股票,A股",
                     "4 2024-05-01|资金转账|人民币|20,000.00|0|0|0",
                     "4 2024-05-02|买入证券|浦发测试|1,000|11.0000|-11,000.00|0|0|0",
                     "4 2024-06-10|卖出证券|浦发测试|500|12.1000|6,050.00|0|0|550.00",
                     "5 小计|550.00",
                     "5 划入资金：20,000　划出资金：0　分红、派息收入：0　成交额：17,050　佣金：0　费用：0",
                     "6 总计|550.00",
                     "6 划入资金：20,000　划出资金：0　分红、派息收入：0　成交额：17,050　佣金：0　费用：0"};
  QTest::newRow("fund") << 4 << QStringList{"5 基金账户", "4 2024-06-03|基金申购|稳健基金|1,000|1.2345|-1,234.50|0|0",
                                            "5 小计|0",   "5 划入资金：0　分红、派息收入：0　成交量：1,234.5　费用：0",
                                            "6 总计|0",   "6 划入资金：0　分红、派息收入：0　成交量：1,234.5　费用：0"};
  QTest::newRow("bond") << 5
                        << QStringList{
                               "5 国债账户", "4 2024-06-04|国债买入|国债,0601|5,000|100.0000|100.0000|-5,000.00|0|0|0",
                               "5 小计|0",   "5 划入资金：0　利息收入：0　成交量：5,000　费用：0",
                               "6 总计|0",   "6 划入资金：0　利息收入：0　成交量：5,000　费用：0"};
}

// The detail reports: the trade prices as they were typed, the securities by name, the
// accounts and the bond with the commas of their names.
void TestRptBook::detailPages()
{
  QFETCH(int, kind);
  QFETCH(QStringList, lines);
  TTradeBook book;
  const QStringList page = kind == 3   ? Page<TRptBondInvestDetailFm>(WindowClass::RptBondInvestDetail)
                           : kind == 4 ? Page<TRptOpenFundDetailFm>(WindowClass::RptOpenFundDetail)
                                       : Page<TRPTNMarketBondDetailFm>(WindowClass::RptNMarketBondDetail);
  QCOMPARE(page, lines);
}

void TestRptBook::summaryPages_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("shares") << 3
                          << QStringList{"5 股票,A股　本期划入：20,000.00　本期划出：0.00　资金余额：15,050.00",
                                         "4 600001浦发测试|1,000|11.0000|500|12.1000|550.00|500|11.0000|12.1000|10.00|"
                                         "5,500.00|6,050.00|550.00",
                                         "6 总计|550.00|5,500.00|6,050.00|550.00",
                                         "6 投入资金：11,000.00　回笼资金：6,050.00　净投入：4,950.00"};
  // (1.3 - 1.2345) / 1.2345 = 5.3058 %.
  QTest::newRow("fund") << 4
                        << QStringList{"5 基金账户　本期划入：0.00　本期划出：0.00　资金余额：-1,234.50",
                                       "4 000011稳健基金|1,000|1.2345|0|--|0|1,000|1.2345|1.3000|5.30|1,234.50|"
                                       "1,300.00|65.50",
                                       "6 总计|0|1,234.50|1,300.00|65.50",
                                       "6 投入资金：1,234.50　回笼资金：0.00　净投入：1,234.50"};
  // The bond quoted 101 per 100; its interest due on 1 November.
  QTest::newRow("bond") << 5
                        << QStringList{"5 国债账户　本期划入：0.00　本期划出：0.00　资金余额：-5,000.00",
                                       "4 国债,0601|5,000|0|5,000|0|0|2024-11-01|2027-11-01", "6 总计|0",
                                       "6 投入资金：5,000.00　回笼资金：0.00　净投入：5,000.00"};
}

// The summaries: what each holding cost and is worth, its 涨幅, and the pie labelled by
// the securities' names.
void TestRptBook::summaryPages()
{
  QFETCH(int, kind);
  QFETCH(QStringList, lines);
  TTradeBook book;
  const QStringList page = kind == 3   ? Page<TRptBondInvestFM>(WindowClass::RptBondInvest)
                           : kind == 4 ? Page<TRptOpenFundFM>(WindowClass::RptOpenFund)
                                       : Page<TRPTNMarketBondFM>(WindowClass::RptNMarketBond);
  QCOMPARE(page, lines);
}

// The exchange summary and detail: the rate of the exchange as it was typed, the
// account's name whole.
void TestRptBook::exchangePages()
{
  TTradeBook book;
  QCOMPARE(Page<TRptExchangeDetailFm>(WindowClass::RptExchangeDetail),
           (QStringList{"5 外汇,美元", "4 2024-06-01|货币兑换|美元|1,000|人民币|7,000|0.1429",
                        "4 2024-06-05|外汇交易|人民币|3,780|美元|500|7.5600"}));
  QCOMPARE(Page<TRptExchangeFm>(WindowClass::RptExchange), ExchangeSummary);
}

// Every column of a price or an amount the saves wrote reads back in the unit it was
// written in: through the model, the surveys the reports read, and the exchange file.
void TestRptBook::storedUnitsReadBack()
{
  TTradeBook book;
  TReportSet s;
  s.SetBeginDate(D(5, 1));
  s.SetEndDate(D(6, 30));
  QStringList prices;
  for (int kind : {3, 4, 5}) {
    s.InvestKind = kind;
    QList<InvestTransRecord> list;
    TBondInvestSurvey survey;
    QVERIFY(survey.GetTransactions(s, list));
    for (const InvestTransRecord &r : std::as_const(list))
      if (r.TransType >= 11)
        prices << r.Price.Format(4);
  }
  QCOMPARE(prices, (QStringList{"11.0000", "12.1000", "1.2345", "100.0000"}));
  QList<ExchangeTransRecord> exchanges;
  TCurrencyInvest currencies;
  QVERIFY(currencies.GetTransactions(s, exchanges));
  QStringList rates;
  for (const ExchangeTransRecord &r : std::as_const(exchanges))
    rates << r.Price.Format(4);
  QVERIFY2(rates.contains(QStringLiteral("7.5600")), qPrintable(rates.join(u' ')));

  TPracObject sofa;
  QVERIFY(sofa.Load(book.Sofa));
  QCOMPARE(sofa.InitValue, M("3500"));
  TInOut io;
  TRefWriter refs(io);
  QVERIFY(refs.LoadNames());
  QCOMPARE(refs.PracRef(book.Sofa), QStringLiteral("沙发"));
  QCOMPARE(io.FindPracNode(QStringLiteral("沙发"), false)->Get(QStringLiteral("INITPRICE")), QStringLiteral("3500"));
  QCOMPARE(io.FindPracNode(QStringLiteral("沙发"), false)->Get(QStringLiteral("PRICE")), QStringLiteral("3500"));
  TTransRecordWriter writer(io, refs);
  QVERIFY(writer.WriteTransList(D(5, 1), D(6, 30)));
  const QByteArray file = io.Document().ToBytes();
  for (const char *price : {"PRICE=\"11\"", "PRICE=\"12.1\"", "PRICE=\"1.2345\"", "PRICE=\"100\"", "PRICE=\"7.56\""})
    QVERIFY2(file.contains(price), price);
}

void TestRptBook::changeInExactDecimals_data()
{
  QTest::addColumn<QString>("cost");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<double>("price");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("change");
  QTest::newRow("11 to 12.1") << "11"
                              << "1" << 12.1 << 3 << "10.00";
  QTest::newRow("500 at 11 to 12.1") << "5500"
                                     << "500" << 12.1 << 3 << "10.00";
  QTest::newRow("100 to 102.28") << "100"
                                 << "1" << 102.28 << 3 << "2.28";
  QTest::newRow("a loss is cut toward zero") << "3"
                                             << "1" << 2.99999 << 3 << "-0.00";
  QTest::newRow("12.34565 to 12.34565") << "1234.565"
                                        << "100" << 12.34565 << 3 << "0";
  QTest::newRow("bond per 100") << "4950"
                                << "5000" << 100.0 << 5 << "1.01";
}

// 涨幅 from the price, the quantity and the cost in exact decimals, cut toward zero.
void TestRptBook::changeInExactDecimals()
{
  QFETCH(QString, cost);
  QFETCH(QString, quantity);
  QFETCH(double, price);
  QFETCH(int, kind);
  QFETCH(QString, change);
  BondInvestRecord r;
  r.InvestKind = kind;
  r.HoldCost = Money::Parse(cost).ToDouble();
  r.HoldQuant = Money::Parse(quantity).ToDouble();
  r.AvgCost = r.HoldCost / r.HoldQuant * (kind == 5 ? 100 : 1);
  r.Price = price;
  QCOMPARE(InvestCells::Change(r), change == u"-0.00" ? QStringLiteral("0") : change);
}

// The asset trend values each month's end at the newest quote on or before it: May at
// 11.5, though the book's current price is June's.
void TestRptBook::monthEndsFromTheQuoteHistory()
{
  TTradeBook book;
  TReportSet s;
  s.SetBeginDate(D(5, 1));
  s.SetEndDate(D(5, 31));
  TStatistic stat;
  QVector<TAssetMonthPoint> points;
  QVERIFY(ReadAssetTrend(stat, s, points));
  QVERIFY(!points.isEmpty());
  const TAssetMonthPoint &may = points.constLast();
  QCOMPARE(may.Month, 202405);
  QVERIFY(may.Priced);
  // The bank is 20,000 down; the securities account holds 9,000 yuan and 1,000 shares at 11.5.
  QCOMPARE(may.Assets, M("20500"));
  QCOMPARE(may.Liabilities, M("20000"));
}

void TestRptBook::unknownExchangeCurrency_data()
{
  QTest::addColumn<int>("stored");
  QTest::newRow("none") << 0;
  QTest::newRow("an id no currency has") << 999;
}

// A setting that names no currency falls back to the default currency (dollars).
void TestRptBook::unknownExchangeCurrency()
{
  QFETCH(int, stored);
  // The program's settings as a start reads them from the file.
  m_test.Stop();
  TKVIniFile(QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(QStringLiteral("Program/Korvane.ini")))
      .WriteInteger(QStringLiteral("Korvane"), QStringLiteral("ExchangeCurrency"), stored);
  TSettings settings;
  ScriptedPrompter prompter;
  TTradeBook book;
  QCOMPARE(Settings()->ExchangeCurrency, stored);
  QCOMPARE(TCurrencyInvest::ValuationCurrency(), Usd);
  QCOMPARE(Page<TRptExchangeFm>(WindowClass::RptExchange), ExchangeSummary);
}

// 投资组合图 names the currency without a rate, never the base currency in which it
// values: an exchange account kept in a new currency without a rate holds yuan.
void TestRptBook::portfolioNoteNamesTheMissingRate()
{
  TTradeBook book;
  TCurrencyObj unrated;
  unrated.ChineseName = QStringLiteral("测试币");
  unrated.EnglishAbbr = QStringLiteral("TST");
  QVERIFY(unrated.Save());
  double rate = 0;
  QVERIFY(!KnownRate(unrated.ID, Rmb, rate));
  const int acct = book.Account<TExchangeAcct>(QStringLiteral("测试外汇"), unrated.ID);
  book.Transfer(TTT_CashXfer, book.Bank, Rmb, "100", acct, Rmb, "100", 1, D(6, 6));
  QCOMPARE(FillInvestmentPie().Title, QStringList{QStringLiteral("未计入（无汇率或价格）：测试币")});
}

int main(int argc, char **argv) { return KvTest::RunTests<QApplication, TestRptBook>(argc, argv); }
#include "tst_rptbook.moc"
