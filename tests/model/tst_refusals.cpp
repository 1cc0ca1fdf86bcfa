// Values that cannot be, handed to the model's calculations and saves: each family
// (trades and fees, loans, deposits and savings, schedules, date arithmetic, income,
// expense and transfers, prices, funds and bonds, household goods, assets and
// insurance, budgets) is one table of hostile rows with the answer the caller gets,
// beside a few sound rows that show the same path still works, and what a user may
// mean is kept. A refused save writes nothing; a refused
// calculation raises ERefusedValue with a text the caller can show.

#include "BondCalc.h"
#include "Budget.h"
#include "CashTrans.h"
#include "DepositAcct.h"
#include "FinCalc.h"
#include "GoodsTrans.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "ModelFixture.h"
#include "Price.h"
#include "Refusal.h"
#include "Schedule.h"
#include "Statistic.h"
#include "StdAcct.h"
#include "StockTrans.h"
#include "TransObject.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace ModelTest;

namespace {
// NaN compares false with everything, so a check of the form "below 0 or above the limit" lets it
// through. The rows with NaN make sure that each path asks for it.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr int Stock = 8;
// Set anew by every row of tradesAndFees once the share is saved. Trade and Held read it, so
// neither may be called before that.
int Share = 0;  // the share of the trade book

// Text that is no date gives an invalid QDate, so a typing error in a row turns it into a row
// without a date.
QDate D(const char *text) { return QDate::fromString(QString::fromLatin1(text), Qt::ISODate); }
Money P(const char *text) { return Money::Parse(QString::fromLatin1(text)); }

// The answer of a save: "saved", or "refused: " and the reason the caller can show.
QString SaveAnswer(const std::function<bool()> &save)
{
  // The last reason is kept between calls. Without clearing it, a save that fails silently would
  // be reported with the reason of an earlier one; now it gives "refused: " with nothing after it,
  // which no row expects.
  Refusal::Clear();
  return save() ? QStringLiteral("saved") : QStringLiteral("refused: ") + Refusal::Last();
}

// The answer of a calculation: its result, or "refused: " and the text it raised.
QString CalcAnswer(const std::function<QString()> &calc)
{
  // Only a refusal becomes an answer. Any other exception goes on to Qt Test and fails the row.
  try {
    return calc();
  } catch (const ERefusedValue &e) {
    return QStringLiteral("refused: ") + e.Text();
  }
}

// A trade as its dialog fills it, on the stock account (linked to the bank).
std::unique_ptr<TStdTransaction> Trade(int type, const char *quantity, const char *money)
{
  std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(type);
  // The type number decides the class. Buys, sales and dividends name the share as SecurityID and
  // carry money; units moved in or out name it as TransObjectID and carry a cost. The price is
  // left for the caller to set.
  if (auto *s = dynamic_cast<TStockTrans *>(t.get())) {
    s->SetAccount(Stock);
    s->SecurityID = Share;
    s->SetQuantity(P(quantity));
    s->SetMoney(P(money));
  } else if (auto *m = dynamic_cast<TAcctBalaAdjust *>(t.get())) {
    m->SetAccount(Stock);
    m->TransObjectID = Share;
    m->SetAmount(P(quantity));
    m->SetCost(P(money));
  }
  t->SetTransDate(Today());
  return t;
}

// The shares held in the stock account.
QString Held()
{
  TKvQuery q;
  if (!q.OpenSQL(QStringLiteral("select sum(Amount) as n from TBStatement where AcctID=? and TransObjectID=?"),
                 {Stock, Share}) || q.Eof())
    return QStringLiteral("<none>");
  return q.FieldByName(QStringLiteral("n")).AsCurrency().Format(0);
}

// A loan as the loan wizard leaves it before its first save.
std::unique_ptr<TDebtAcct> NewLoan()
{
  auto loan = std::make_unique<TDebtAcct>();
  loan->Name = QStringLiteral("房贷");
  loan->CurrType = Rmb;
  loan->CAcct = Cash;
  // The day of this date is the pay day, the 31st, which shorter months have to adjust.
  loan->BeginDate = D("2024-01-31");
  // A loan owed is kept as a negative sum, and at the start all of it remains.
  loan->SetCorpusSum(P("-120000"));
  loan->SetRemainSum(P("-120000"));
  loan->SetAnnualRate(0.0558);
  // All 240 payments are still to come. The loan is returned unsaved and has no id until the
  // caller saves it.
  loan->SetTimesRemain(240, 240);
  return loan;
}

// A fixed number of decimals, so that calculated values can be compared as text: 1000 becomes
// "1000.0000".
QString Num(double x) { return QString::number(x, 'f', 4); }
} // namespace

// Each slot reads an "op" or "kind" from its row and takes the matching path, so one table covers
// several calls of the model. Answers are compared as whole texts: rewording a message in the
// model breaks the rows that quote it.
class TestRefusals : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls init before every data row, not once per slot.
  void init() { KvTest::ClearLog(); }
  void tradesAndFees_data();
  void tradesAndFees();
  void loans_data();
  void loans();
  void depositsAndSavings_data();
  void depositsAndSavings();
  void schedules_data();
  void schedules();
  void dateArithmetic_data();
  void dateArithmetic();
  void incomeExpenseAndTransfers_data();
  void incomeExpenseAndTransfers();
  void prices_data();
  void prices();
  void fundsAndBonds_data();
  void fundsAndBonds();
  void goodsAssetsAndInsurance_data();
  void goodsAssetsAndInsurance();
  void budgets_data();
  void budgets();
};

// ---------------------------------------------------------------- trades and fees

void TestRefusals::tradesAndFees_data()
{
  // The values streamed into a row must match these columns in number, order and type, which Qt
  // checks only at run time. That is why the transaction types are cast to int; a plain literal is
  // taken as a QString.
  QTest::addColumn<QString>("op");
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<double>("price");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("held");  // shares held afterwards (100 before)
  const QString badQuantity = QStringLiteral("refused: 数量不能为零和负数");
  // The calculations have one text for a price out of range and another for a value that is no
  // number. A save uses a single text of its own for both.
  const QString badPrice = QStringLiteral("refused: 单价必须在0到1000000000之间");
  const QString noPrice = QStringLiteral("refused: 单价不是有效的数值");
  // Saves: quantity and money as the dialog gives them (the money is 600).
  QTest::newRow("sale of -50 units") << "save" << int(TTT_StockSell) << "-50" << 12.0 << badQuantity << "100";
  QTest::newRow("buy of -10 units") << "save" << int(TTT_StockBuy) << "-10" << 12.0 << badQuantity << "100";
  QTest::newRow("buy of 0 units") << "save" << int(TTT_StockBuy) << "0" << 12.0 << badQuantity << "100";
  QTest::newRow("bonus of -5 shares") << "save" << int(TTT_StockDivid) << "-5" << 0.0 << badQuantity << "100";
  // The message differs from that of the trades: it speaks of negative numbers only, not of zero.
  QTest::newRow("units moved out: -5") << "save" << int(TTT_StockOut) << "-5" << 0.0 << "refused: 数量不能为负数"
                                       << "100";
  QTest::newRow("buy paying -600") << "save-negative-money" << int(TTT_StockBuy) << "10" << 12.0
                                   << "refused: 金额不能为负数" << "100";
  // A quantity of 0 is in order for a cash dividend, so the refusal has to come from the money.
  QTest::newRow("dividend of -600") << "save-negative-money" << int(TTT_StockInterest) << "0" << 0.0
                                    << "refused: 金额不能为负数" << "100";
  QTest::newRow("sale at price NaN") << "save" << int(TTT_StockSell) << "50" << NaN
                                     << "refused: 单价必须是0到1,000,000,000之间的数值" << "100";
  QTest::newRow("sale at price -12") << "save" << int(TTT_StockSell) << "50" << -12.0
                                     << "refused: 单价必须是0到1,000,000,000之间的数值" << "100";
  // Price, quantity and money are sound here; only the fee is wrong.
  QTest::newRow("sale with fee -1") << "save-negative-fee" << int(TTT_StockSell) << "50" << 12.0
                                    << "refused: 佣金和手续费不能为负数" << "100";
  QTest::newRow("bond sale with fee -1") << "save-negative-fee" << int(TTT_NMarketBondSell) << "50" << 101.0
                                         << "refused: 佣金和手续费不能为负数" << "100";
  QTest::newRow("sale of 50") << "save" << int(TTT_StockSell) << "50" << 12.0 << "saved" << "50";
  // Kept as the account's kind allows it: a sale beyond the holding (trades are often
  // entered out of order; the later buy is taken into the average cost).
  QTest::newRow("sale of 500 of 100 held") << "save" << int(TTT_StockSell) << "500" << 12.0 << "saved" << "-400";

  // Fees: 1 000 Shanghai shares with commission 0.003, minimum 5, stamp duty 0.001,
  // transfer 1 per 1 000 units.
  QTest::newRow("fee at price 10") << "fee" << 0 << "1000" << 10.0 << "41.00" << "100";
  QTest::newRow("fee at price -10") << "fee" << 0 << "1000" << -10.0 << badPrice << "100";
  QTest::newRow("fee at price NaN") << "fee" << 0 << "1000" << NaN << noPrice << "100";
  QTest::newRow("fee at price 1e300") << "fee" << 0 << "1000" << 1e300 << badPrice << "100";

  // Trade money.
  QTest::newRow("rights issue 100 at 5.5") << "money" << int(TTT_StockQuota) << "100" << 5.5 << "550.00" << "100";
  QTest::newRow("buy at price NaN") << "money" << int(TTT_StockBuy) << "100" << NaN << noPrice << "100";
  QTest::newRow("buy at price 1e300") << "money" << int(TTT_StockBuy) << "100" << 1e300 << badPrice << "100";
  QTest::newRow("rights issue at price inf") << "money" << int(TTT_StockQuota) << "100" << Inf << noPrice << "100";
  QTest::newRow("rights issue of -100") << "money" << int(TTT_StockQuota) << "-100" << 5.5 << badQuantity << "100";
  // Quantity and price are each acceptable, but 900000000000 x 1000000000 = 9e20, far beyond the
  // largest Money of about 9.2e14. The product needs its own check.
  QTest::newRow("rights issue beyond any amount")
      << "money" << int(TTT_StockQuota) << "900000000000" << 1e9 << "refused: 金额超出可以记录的范围" << "100";
  // Reinvesting works out units from money: 100 / 1e-300 is 1e302 units, which no Money can hold
  // although the price itself lies above 0.
  QTest::newRow("reinvested at price 1e-300")
      << "money" << int(TTT_FundReInvest) << "1" << 1e-300 << "refused: 金额超出可以记录的范围" << "100";
  // 100 of money at price 2 buys 50 units and costs no fee. The 1 passed as quantity is
  // overwritten.
  QTest::newRow("reinvested at price 2") << "money" << int(TTT_FundReInvest) << "1" << 2.0 << "0.00 50.0000" << "100";
  QTest::newRow("fund buy at rate NaN") << "fund-rate-nan" << int(TTT_FundBuy) << "0" << 1.2345
                                        << "refused: 费率必须在0到100%之间" << "100";
}

void TestRefusals::tradesAndFees()
{
  QFETCH(QString, op);
  QFETCH(int, type);
  QFETCH(QString, quantity);
  QFETCH(double, price);
  QFETCH(QString, answer);
  QFETCH(QString, held);
  Book book;
  // The 8 passed second is the kind of the account; Stock happens to be the same number as its id.
  AddAcct(Stock, 8, Rmb, QStringLiteral("股票"));
  // The link to the bank account gives the money side of a trade an account to be booked on.
  Exec(QStringLiteral("update TBStdAcct set CAcct=? where ID=?"), {Bank, Stock});
  // The fee columns are written outright, since the answer of the sound fee row depends on each of
  // them.
  Exec(QStringLiteral("update link.TbTransFee set YJFL=0.003,YHSL=0.001,JSFL=0,JYGF=0,ZDYJ=5,GHF=1,FJF=0,JSFSX=0 "
                      "where Type=1"));
  TSecuritiesObj share;
  share.SecuCode = QStringLiteral("600000");
  share.SecuName = QStringLiteral("浦发银行");
  share.SecuType = 2;  // Shanghai stock: fee row 1
  QVERIFY(share.Save());
  Share = share.ID;
  BuildAcctObjBalance();
  // This purchase makes the 100 shares that every row starts from. It is saved before the
  // transactions are counted, so it is part of "before".
  QVERIFY(Trade(TTT_StockBuy, "100", "1000")->Save());
  const int before = Count(QStringLiteral("TBTransaction"));

  // Held in a variable because Trade gets a bare pointer into it; the bytes must live until the
  // call is over.
  const QByteArray q = quantity.toLatin1();
  QString got;
  if (op.startsWith(QLatin1String("save"))) {
    const bool negativeMoney = op == QLatin1String("save-negative-money");
    std::unique_ptr<TStdTransaction> t = Trade(type, q.constData(), negativeMoney ? "-600" : "600");
    // Price and TotalFee are plain fields and take any value, so it is Save that has to find the
    // bad one.
    t->Price = price;
    if (op == QLatin1String("save-negative-fee"))
      t->TotalFee = P("-1");
    got = SaveAnswer([&] { return t->Save(); });
    // A refused save must leave no transaction behind, a good one exactly one more.
    QCOMPARE(Count(QStringLiteral("TBTransaction")), before + (got == QLatin1String("saved") ? 1 : 0));
  } else if (op == QLatin1String("fee")) {
    got = CalcAnswer([&] {
      // Both start at 7 so that a fee added to the old value instead of replacing it would show
      // up, as 48.00 and not 41.00.
      Money fee = P("7"), commission = P("7");
      // For 1000 shares at 10 the turnover is 10000: commission 30, which is above the minimum of
      // 5, stamp duty 10 and transfer fee 1 make 41.
      FeeCalc().CalcFee(Share, fee, Money::Parse(quantity), price, commission, Stock);
      return fee.Format(2);
    });
  } else {
    got = CalcAnswer([&] {
      Money units = Money::Parse(quantity), money = P("100"), fee, commission;
      // The rate is passed by name because the call may change it, like units, money, fee and
      // commission.
      double rate = op == QLatin1String("fund-rate-nan") ? NaN : 0;
      TStockTrans::CalcTradeMoney(type, units, price, Share, FeeCalc(), Stock, money, rate, fee, commission);
      // A reinvestment is judged by the units it works out, the other types by the money.
      return type == TTT_FundReInvest ? fee.Format(2) + u' ' + units.Format(4) : money.Format(2);
    });
  }
  QCOMPARE(got, answer);
  // Checked for the calculations as well: working out a fee or an amount must not touch the
  // holding.
  QCOMPARE(Held(), held);
}

// ---------------------------------------------------------------- loans

void TestRefusals::loans_data()
{
  // What a to d mean depends on op. The setters and new loans use a alone; "trans" takes type,
  // amount and interest; "calc-times" takes mode, principal, rate and payment; the calculator rows
  // take count, principal or payment, rate and months per period.
  QTest::addColumn<QString>("op");
  QTest::addColumn<double>("a");
  QTest::addColumn<double>("b");
  QTest::addColumn<double>("c");
  QTest::addColumn<double>("d");
  QTest::addColumn<QString>("answer");
  // The limit of 1000 % is the fraction 10, kept as 10,000,000. A rate of 2200 would need
  // 2,200,000,000, more than the 2,147,483,647 an int can hold, so it has to be refused before it
  // is converted.
  const QString badRate = QStringLiteral("refused: 借贷款的年利率必须在0到1000%之间");
  // The rate is kept as an int of the fraction x 1,000,000: never converted beyond it.
  QTest::newRow("rate 2200 on a stored loan") << "rate" << 2200.0 << 0.0 << 0.0 << 0.0 << badRate;
  QTest::newRow("rate 1e6 on a stored loan") << "rate" << 1e6 << 0.0 << 0.0 << 0.0 << badRate;
  QTest::newRow("rate NaN") << "rate" << NaN << 0.0 << 0.0 << 0.0 << badRate;
  QTest::newRow("rate -1 %") << "rate" << -0.01 << 0.0 << 0.0 << 0.0 << badRate;
  // 120000 x 0.005 / (1 - 1.005^-240), up to the cent.
  QTest::newRow("rate 6 %") << "rate" << 0.06 << 0.0 << 0.0 << 0.0 << "saved 0.0600 859.72";
  QTest::newRow("new loan at rate 1e6") << "save-rate" << 1e6 << 0.0 << 0.0 << 0.0 << badRate;
  // Here the bad interval is already in the object when a new loan is saved; the "freq" rows hand
  // it to the setter of a stored loan.
  QTest::newRow("new loan paid every -1 months")
      << "save-freq" << -1.0 << 0.0 << 0.0 << 0.0 << "refused: 还款间隔必须在1到120个月之间";
  QTest::newRow("pay every -1 months") << "freq" << -1.0 << 0.0 << 0.0 << 0.0
                                       << "refused: 还款间隔必须在1到120个月之间";
  QTest::newRow("pay every 0 months with a schedule")
      << "freq" << 0.0 << 0.0 << 0.0 << 0.0 << "refused: 还款间隔必须在1到120个月之间";
  QTest::newRow("pay every 3 months") << "freq" << 3.0 << 0.0 << 0.0 << 0.0 << "saved";
  QTest::newRow("-5 payments") << "times" << -5.0 << 0.0 << 0.0 << 0.0 << "refused: 还款期数必须在0到1200期之间";
  // Both ends of the range have a row, since a check for negative counts alone would let 5000
  // through.
  QTest::newRow("5000 payments") << "times" << 5000.0 << 0.0 << 0.0 << 0.0
                                 << "refused: 还款期数必须在0到1200期之间";
  QTest::newRow("pay mode 7") << "mode" << 7.0 << 0.0 << 0.0 << 0.0 << "refused: 还款方式无效";
  QTest::newRow("begin on an invalid date") << "begin" << 0.0 << 0.0 << 0.0 << 0.0
                                            << "refused: 借贷款的起始日期无效";
  QTest::newRow("notice -1 days") << "ahead" << -1.0 << 0.0 << 0.0 << 0.0
                                  << "refused: 提前提醒的天数必须在0到3650之间";
  // CalcTimes (pay mode, principal, yearly rate, payment): 0 when no count can be had.
  QTest::newRow("times of 1e300 at 0.01") << "calc-times" << 2.0 << 1e300 << 0.0 << 0.01 << "0";
  // 3e9 payments of 1 would be needed, more than an int can count, so the answer is 0 and not a
  // wrapped number.
  QTest::newRow("times of 3e9 at 1") << "calc-times" << 2.0 << 3e9 << 0.0 << 1.0 << "0";
  QTest::newRow("times at rate NaN") << "calc-times" << 1.0 << 10000.0 << NaN << 1000.0 << "0";
  QTest::newRow("times of an infinite principal") << "calc-times" << 1.0 << Inf << 0.05 << 1000.0 << "0";
  // Without interest it is a plain division: 10000 / 1000 = 10 payments.
  QTest::newRow("times of 10000 by 1000") << "calc-times" << 1.0 << 10000.0 << 0.0 << 1000.0 << "10";
  // The count reaches the calculator as the largest int. It must be refused before the list is
  // built, or the list would grow to two thousand million entries.
  QTest::newRow("schedule of 3e9 payments") << "schedule" << 3e9 << 10000.0 << 0.05 << 0.0
                                            << "refused: 还款期数不能超过1200期";
  QTest::newRow("schedule of principal NaN") << "schedule" << 12.0 << NaN << 0.05 << 0.0
                                             << "refused: 本金不是有效的数值";
  // Loan transactions (type, amount or principal, interest).
  QTest::newRow("lending of -1000") << "trans" << double(TTT_DebtLend) << -1000.0 << 0.0 << 0.0
                                    << "refused: 借贷金额必须大于0";
  QTest::newRow("borrowing of 0") << "trans" << double(TTT_DebtBorrow) << 0.0 << 0.0 << 0.0
                                  << "refused: 借贷金额必须大于0";
  QTest::newRow("repayment of -200") << "trans" << double(TTT_DebtPay) << -200.0 << 10.0 << 0.0
                                     << "refused: 本金和利息不能为负数";
  QTest::newRow("collection with interest -10") << "trans" << double(TTT_Debtwithdrawal) << 200.0 << -10.0 << 0.0
                                                << "refused: 本金和利息不能为负数";
  QTest::newRow("repayment of 200 with 10") << "trans" << double(TTT_DebtPay) << 200.0 << 10.0 << 0.0 << "saved";
  // 12000 in 12 payments without interest is 1000 each; the answer gives the length of the list
  // and the first principal. Interest of 0 must not lead to a division by zero.
  QTest::newRow("schedule of 12 payments") << "schedule" << 12.0 << 12000.0 << 0.0 << 0.0 << "12 1000.0000";
  // The loan calculator (count, principal or payment, yearly rate, months per period).
  QTest::newRow("instalment of principal NaN") << "instalment" << 12.0 << NaN << 0.05 << 1.0
                                               << "refused: 本金不是有效的数值";
  QTest::newRow("instalment at rate NaN") << "instalment" << 12.0 << 12000.0 << NaN << 1.0
                                          << "refused: 年利率不是有效的数值";
  QTest::newRow("instalment of 3e9 payments") << "instalment" << 3e9 << 12000.0 << 0.05 << 1.0
                                              << "refused: 还款期数不能超过1200期";
  QTest::newRow("instalment every -1 months") << "instalment" << 12.0 << 12000.0 << 0.05 << -1.0
                                              << "refused: 还款间隔必须在0到1200个月之间";
  QTest::newRow("instalment of 12000 in 12") << "instalment" << 12.0 << 12000.0 << 0.0 << 1.0 << "1000.0000";
  QTest::newRow("present value of payment inf") << "present-value" << 12.0 << Inf << 0.05 << 1.0
                                                << "refused: 还款额不是有效的数值";
  QTest::newRow("present value at rate NaN") << "present-value" << 12.0 << 1000.0 << NaN << 1.0
                                             << "refused: 年利率不是有效的数值";
  // A count below 0 is not refused here: nothing is paid, so the value is 0.
  QTest::newRow("present value of -12 payments") << "present-value" << -12.0 << 1000.0 << 0.05 << 1.0 << "0.0000";
  QTest::newRow("present value of 12 by 1000") << "present-value" << 12.0 << 1000.0 << 0.0 << 1.0 << "12000.0000";
  QTest::newRow("first instalment of principal NaN") << "first-instalment" << 12.0 << NaN << 0.05 << 1.0
                                                     << "refused: 本金不是有效的数值";
  QTest::newRow("first instalment at rate -inf") << "first-instalment" << 12.0 << 12000.0 << -Inf << 1.0
                                                 << "refused: 年利率不是有效的数值";
  // 12 % a year is 1 % a month. The first interest is 12000 x 0.01 = 120, the payment 120 / (1 -
  // 1.01^-12) = 1066.1855, and the principal is the difference, 946.1855.
  QTest::newRow("first instalment at 12 %") << "first-instalment" << 12.0 << 12000.0 << 0.12 << 1.0
                                            << "946.1855 120.0000";
}

void TestRefusals::loans()
{
  QFETCH(QString, op);
  QFETCH(double, a);
  QFETCH(double, b);
  QFETCH(double, c);
  QFETCH(double, d);
  QFETCH(QString, answer);
  Book book;
  std::unique_ptr<TDebtAcct> loan = NewLoan();
  QString got;
  if (op.startsWith(QLatin1String("save-"))) {
    // The bad value is put straight into the field, past the setter, so Save has to refuse it. 1e6
    // x 1,000,000 would not fit an int, and such a conversion is undefined in C++; capped at 2000
    // it gives 2,000,000,000, which fits and is still far too high.
    if (op == QLatin1String("save-rate"))
      loan->AnnualRate = int(std::min(a, 2000.0) * TDebtAcct::RateScale);  // as a stored row could carry it
    else
      loan->PayFreq = int(a);
    got = SaveAnswer([&] { return loan->Save(); });
    // The loan and its payment schedule are written by the same save, so a refusal must leave both
    // tables empty.
    QCOMPARE(Count(QStringLiteral("TBDebtAcct")), 0);
    QCOMPARE(Count(QStringLiteral("TBSchedule")), 0);
  } else if (op == QLatin1String("trans")) {
    // The transaction refers to the loan by id, and the id exists only after this save.
    QVERIFY(loan->Save());
    std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(int(a));
    // Loan transactions come in two shapes: one with a single amount, and one with principal and
    // interest kept apart. The casts find out which one the type number has produced.
    if (auto *lend = dynamic_cast<TDebtLend *>(t.get())) {
      lend->LoanAcct = loan->ID;
      lend->CashAcct = Cash;
      lend->SetAmount(M(b));
    } else if (auto *pay = dynamic_cast<TDebtwithdrawal *>(t.get())) {
      pay->LoanAcct = loan->ID;
      pay->CashAcct = Cash;
      pay->SetPrincipal(M(b));
      pay->SetInterest(M(c));
    }
    t->SetTransDate(Today());
    got = SaveAnswer([&] { return t->Save(); });
    // Saving the loan itself books no transaction, so the table holds just the one tried here, or
    // none.
    QCOMPARE(Count(QStringLiteral("TBTransaction")), got == QLatin1String("saved") ? 1 : 0);
  } else if (op == QLatin1String("calc-times")) {
    // Called without CalcAnswer because CalcTimes reports trouble by returning 0 and not by
    // raising.
    got = QString::number(TDebtAcct::CalcTimes(int(a), b, c, d));
  } else if (op == QLatin1String("instalment") || op == QLatin1String("present-value")
             || op == QLatin1String("first-instalment")) {
    got = CalcAnswer([&] {
      // 3e9 does not fit an int, so the largest int stands in for it; converting the double
      // directly would be undefined.
      const int count = a > 1e9 ? std::numeric_limits<int>::max() : int(a);
      if (op == QLatin1String("instalment"))
        return Num(TLoanCalc::Instalment(count, int(d), b, c));
      if (op == QLatin1String("present-value"))
        return Num(TLoanCalc::PresentValue(count, int(d), b, c));
      const TSchedulePayment first = TLoanCalc::FirstInstalment(count, int(d), b, c);
      return Num(first.Principal) + u' ' + Num(first.Interest);
    });
  } else if (op == QLatin1String("schedule")) {
    got = CalcAnswer([&] {
      TScheduleList list;
      const int count = a > 1e9 ? std::numeric_limits<int>::max() : int(a);
      TLoanCalc::EqualInstalmentSchedule(count, 1, b, c, &list);
      return QString::number(list.size()) + u' ' + Num(list.front().Principal);
    });
  } else {
    QVERIFY(loan->Save());
    // The fields are joined into one text, so a single comparison shows that a refused change left
    // all of them alone.
    const QString before = Num(loan->GetAnnualRate()) + u' ' + loan->GetPaySum().Format(2) + u' '
                           + QString::number(loan->PayFreq) + u' ' + QString::number(loan->Times) + u' '
                           + QString::number(loan->PayMode) + u' ' + loan->BeginDate.toString(Qt::ISODate);
    // The setters of a stored loan report success like a save, and what they accept is expected in
    // the table at once, without another Save.
    got = SaveAnswer([&] {
      if (op == QLatin1String("rate"))
        return loan->SetAnnualRate(a);
      if (op == QLatin1String("freq"))
        return loan->SetPayFreq(int(a));
      if (op == QLatin1String("times"))
        return loan->SetTimes(int(a));
      if (op == QLatin1String("mode"))
        return loan->SetPayMode(int(a));
      if (op == QLatin1String("ahead"))
        return loan->SetAheadDays(int(a));
      // February 30 makes an invalid QDate. This is the path of "begin", the one op left over, and
      // it uses none of the numbers.
      return loan->SetBeginDate(QDate(2024, 2, 30));
    });
    // Read into a new object, since the one in memory might hold a value that never reached the
    // table, or the other way round.
    TDebtAcct stored;
    QVERIFY(stored.Load(loan->ID));
    const QString after = Num(stored.GetAnnualRate()) + u' ' + stored.GetPaySum().Format(2) + u' '
                          + QString::number(stored.PayFreq) + u' ' + QString::number(stored.Times) + u' '
                          + QString::number(stored.PayMode) + u' ' + stored.BeginDate.toString(Qt::ISODate);
    if (got.startsWith(QLatin1String("refused")))
      QCOMPARE(after, before);  // nothing written
    else if (op == QLatin1String("rate"))
      got += u' ' + Num(stored.GetAnnualRate()) + u' ' + stored.GetPaySum().Format(2);
  }
  QCOMPARE(got, answer);
}

// ---------------------------------------------------------------- deposits and savings

void TestRefusals::depositsAndSavings_data()
{
  // For the lump sum, instalment and deposit rows the rate is in percent, 2.25; the days interest
  // takes a fraction, 0.0225.
  QTest::addColumn<QString>("op");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<double>("amount");
  QTest::addColumn<double>("months");
  QTest::addColumn<double>("rate");
  QTest::addColumn<QString>("answer");
  const QDate d2000 = D("2000-01-01");
  // A year at 2.25 % on 10000 gives 225, of which four fifths, 180, are added. The principal row
  // goes the other way and finds 10000 from 10180.
  QTest::newRow("end amount of 10000") << "end" << d2000 << 10000.0 << 12.0 << 2.25 << "10180.00";
  QTest::newRow("end amount of 1e300") << "end" << d2000 << 1e300 << 12.0 << 2.25
                                       << "refused: 金额必须在0到1000000000000之间";
  // The message names the argument that was refused, so each of these rows also shows that the
  // right one was found.
  QTest::newRow("end amount at rate NaN") << "end" << d2000 << 10000.0 << 12.0 << NaN
                                          << "refused: 年利率（%）不是有效的数值";
  QTest::newRow("end amount of infinite months") << "end" << d2000 << 10000.0 << Inf << 2.25
                                                 << "refused: 存期（月）不是有效的数值";
  QTest::newRow("end amount begun on no date") << "end" << QDate() << 10000.0 << 12.0 << 2.25
                                               << "refused: 起存日期不是有效的日期";
  QTest::newRow("end amount of -10000") << "end" << d2000 << -10000.0 << 12.0 << 2.25
                                        << "refused: 金额必须在0到1000000000000之间";
  // At -100 % the growth factor could reach 0 and the principal would be divided by it, so
  // negative rates are stopped beforehand.
  QTest::newRow("principal at -100 %") << "principal" << d2000 << 10000.0 << 12.0 << -100.0
                                       << "refused: 年利率（%）必须在0到100之间";
  QTest::newRow("principal at 2.25 %") << "principal" << d2000 << 10180.0 << 12.0 << 2.25 << "10000.00";
  QTest::newRow("monthly deposit of 1e300 months") << "instalment" << d2000 << 10000.0 << 1e300 << 2.25
                                                   << "refused: 存期（月）必须在0到1200之间";
  QTest::newRow("days interest to no date") << "days" << d2000 << 10000.0 << 0.0 << 0.0225
                                            << "refused: 日期无效，不能计算天数";
  // FillByRate (amount A, amount B, rate): false, amounts unchanged.
  QTest::newRow("exchange at rate NaN") << "fill" << QDate() << 100.0 << 0.0 << NaN << "false 0.00 100.00";
  QTest::newRow("exchange at rate -7.1") << "fill" << QDate() << 100.0 << 0.0 << -7.1 << "false 0.00 100.00";
  // 1e300 is only a mark in the table: the test uses the largest Money for it. Eight times that
  // cannot be held, so the call gives up and leaves both amounts as they were.
  QTest::newRow("exchange of Money max at 8") << "fill" << QDate() << 1e300 << 0.0 << 8.0
                                              << "false 0.00 922337203685477.58";
  // Amount A is worked out from amount B: 100 x 7.1 = 710.
  QTest::newRow("exchange of 100 at 7.1") << "fill" << QDate() << 100.0 << 0.0 << 7.1 << "true 710.00 100.00";
  // A deposit account refuses what cannot be before anything is written.
  QTest::newRow("deposit at 200 %") << "deposit" << d2000 << 10000.0 << 12.0 << 200.0
                                    << "refused: 定期存款的年利率必须在0到100%之间";
  // The rows below spoil one field each and leave the others sound, so the reason given must be
  // that of the spoilt field.
  QTest::newRow("deposit for -1 months") << "deposit" << d2000 << 10000.0 << -1.0 << 2.25
                                         << "refused: 定期存款的存期必须在0到1200个月之间";
  QTest::newRow("deposit of -5") << "deposit" << d2000 << -5.0 << 12.0 << 2.25
                                 << "refused: 定期存款的金额不能为负数或过大";
  QTest::newRow("deposit begun on no date") << "deposit" << QDate() << 10000.0 << 12.0 << 2.25
                                            << "refused: 定期存款的起存日期或到期日期无效";
  QTest::newRow("deposit of 10000") << "deposit" << d2000 << 10000.0 << 12.0 << 2.25 << "saved";
}

void TestRefusals::depositsAndSavings()
{
  QFETCH(QString, op);
  QFETCH(QDate, begin);
  QFETCH(double, amount);
  QFETCH(double, months);
  QFETCH(double, rate);
  QFETCH(QString, answer);
  QString got;
  if (op == QLatin1String("fill")) {
    // a starts at 0 and is the amount to be filled. A double of 1e300 cannot become Money, hence
    // the replacement by the maximum.
    Money a, b = amount > 1e200 ? Money::Max() : M(amount);
    const bool done = FillByRate(a, b, rate);
    got = (done ? QStringLiteral("true ") : QStringLiteral("false ")) + a.Format(2) + u' ' + b.Format(2);
  } else if (op == QLatin1String("deposit")) {
    // Only a deposit account is written to a book; the calculations need none.
    Book book;
    TFixedDepositAcct d;
    d.Name = QStringLiteral("定期");
    d.CurrType = Rmb;
    d.BeginDate = begin;
    d.Term = int(months);
    d.InitSum = amount > 0 ? M(amount) : P("-5");
    d.SetYearRate(rate);
    got = SaveAnswer([&] { return d.Save(); });
    QCOMPARE(Count(QStringLiteral("TBDepositAcct")), got == QLatin1String("saved") ? 1 : 0);
    // A deposit has a second row in the general account table, under AcctType 5. Checking both
    // makes sure that a refusal leaves no half of an account.
    QCOMPARE(Count(QStringLiteral("TBStdAcct where AcctType=5")), got == QLatin1String("saved") ? 1 : 0);
  } else {
    got = CalcAnswer([&] {
      if (op == QLatin1String("end"))
        return TSavingCalc::LumpSumEndAmount(true, begin, amount, months, rate).Format(2);
      if (op == QLatin1String("principal"))
        return TSavingCalc::LumpSumPrincipal(true, begin, amount, months, rate).Format(2);
      if (op == QLatin1String("instalment"))
        return TSavingCalc::InstalmentDeposit(true, begin, amount, months, rate).Format(2);
      // The start date is sound and the end date empty, so the refusal comes from the end of the
      // period.
      return Num(TSavingCalc::DaysInterest(false, amount, rate, begin, QDate()));
    });
  }
  QCOMPARE(got, answer);
}

// ---------------------------------------------------------------- schedules

void TestRefusals::schedules_data()
{
  QTest::addColumn<bool>("plan");  // a planned transaction (type 3) rather than a reminder
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<int>("cyc");
  QTest::addColumn<int>("frequency");
  QTest::addColumn<int>("aheadDays");
  QTest::addColumn<QString>("answer");
  const QDate d = D("2024-06-10");
  QTest::newRow("invalid begin date") << false << QDate(2024, 2, 30) << 1 << 1 << 3
                                      << "refused: 计划的开始日期无效";
  // A real date this time, but too far ahead: being valid for QDate is not enough.
  QTest::newRow("begin in year 3000") << false << D("3000-01-01") << 1 << 1 << 3 << "refused: 计划的开始日期无效";
  QTest::newRow("frequency -1") << false << d << 1 << -1 << 3 << "refused: 计划的间隔必须在0到9999之间";
  QTest::newRow("frequency 100000") << false << d << 2 << 100000 << 3 << "refused: 计划的间隔必须在0到9999之间";
  // 9 is no known cycle, though it fits the small integer that stores it.
  QTest::newRow("cycle 9") << false << d << 9 << 1 << 3 << "refused: 计划的周期无效";
  QTest::newRow("notice -1 days") << false << d << 1 << 1 << -1 << "refused: 提前提醒的天数必须在0到3650之间";
  // The same faults again on a planned transaction, which has its own class and must not skip the
  // checks of a plain schedule.
  QTest::newRow("plan with frequency -1") << true << d << 1 << -1 << 3 << "refused: 计划的间隔必须在0到9999之间";
  QTest::newRow("plan on an invalid date") << true << QDate() << 1 << 1 << 3 << "refused: 计划的开始日期无效";
  QTest::newRow("monthly reminder") << false << d << 1 << 1 << 3 << "saved";
  QTest::newRow("monthly plan") << true << d << 1 << 1 << 3 << "saved";
}

void TestRefusals::schedules()
{
  QFETCH(bool, plan);
  QFETCH(QDate, begin);
  QFETCH(int, cyc);
  QFETCH(int, frequency);
  QFETCH(int, aheadDays);
  QFETCH(QString, answer);
  Book book;
  // Both kinds are held as TSchedule, so the save below takes the path of the real class.
  std::unique_ptr<TSchedule> s = plan ? std::make_unique<TPlanTrans>() : std::make_unique<TSchedule>();
  // The planned expense is complete and sound; a refusal can then only be about the schedule's own
  // fields.
  if (auto *p = dynamic_cast<TPlanTrans *>(s.get())) {
    auto *expense = dynamic_cast<TIncExp *>(p->CreateTransaction(TTT_Exp));
    QVERIFY(expense);
    expense->SetCategory(4);
    expense->SetAccount(Cash);
    expense->SetAmount(P("300"));
  }
  s->Describe = QStringLiteral("房租");
  s->BeginDate = begin;
  s->Cyc = quint8(cyc);
  s->Frequency = frequency;
  s->AheadDays = aheadDays;
  // Twelve repeats, a sound value in every row.
  s->RepeatTimes = 12;
  const QString got = SaveAnswer([&] { return s->Save(); });
  QCOMPARE(got, answer);
  const bool saved = got == QLatin1String("saved");
  QCOMPARE(Count(QStringLiteral("TBSchedule")), saved ? 1 : 0);
  // A plan writes a second row for its transaction, a reminder does not. After a refusal neither
  // table may have one.
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), saved && plan ? 1 : 0);
}

// ---------------------------------------------------------------- date arithmetic

void TestRefusals::dateArithmetic_data()
{
  QTest::addColumn<QString>("op");
  QTest::addColumn<QDate>("from");
  QTest::addColumn<QDate>("to");
  QTest::addColumn<QString>("answer");
  QTest::newRow("30/360 from an invalid date") << "days360" << QDate(2024, 2, 30) << D("2024-03-01")
                                               << "refused: 日期无效，不能计算天数";
  QTest::newRow("30/360 to no date") << "days360" << D("2024-03-01") << QDate() << "refused: 日期无效，不能计算天数";
  // Two months of 30 days and then from day 31 to day 1: 2 x 30 + (1 - 31) = 30.
  QTest::newRow("30/360 of a month") << "days360" << D("2024-01-31") << D("2024-03-01") << "30";
  // Months are only counted, so a period that runs backwards or has no start gives 0 and raises
  // nothing.
  QTest::newRow("months of a reversed period") << "months" << D("2024-03-15") << D("2024-02-14") << "0";
  QTest::newRow("months from no date") << "months" << QDate() << D("2024-02-14") << "0";
  // Calendar months touched are counted, not full months passed: January and February make 2,
  // though the period is just 30 days long.
  QTest::newRow("months of Jan 15 to Feb 14") << "months" << D("2024-01-15") << D("2024-02-14") << "2";
  // Days of a month, and the loan's pay day aligned by them (paid on the 31st).
  QTest::newRow("days of 2024-02") << "days-of-month" << D("2024-02-01") << D("2024-01-31") << "29 2024-02-29";
  // 2000 can be divided by 400 and is a leap year; 2100 can be divided by 100 but not by 400 and
  // is none. A test for division by 4 alone would get 2100 wrong.
  QTest::newRow("days of 2000-02") << "days-of-month" << D("2000-02-01") << D("2000-01-31") << "29 2000-02-29";
  QTest::newRow("days of 2100-02") << "days-of-month" << D("2100-02-01") << D("2100-01-31") << "28 2100-02-28";
  QTest::newRow("days of 2023-02") << "days-of-month" << D("2023-02-01") << D("2023-01-31") << "28 2023-02-28";
  QTest::newRow("days of 2024-04") << "days-of-month" << D("2024-04-01") << D("2024-01-31") << "30 2024-04-30";
  // Month numbers outside 1 to 12 give 0 days. The row tries 0 and 13 and expects 0 for both.
  QTest::newRow("days of month 0") << "month-number" << D("2024-01-01") << QDate() << "0 0";
}

void TestRefusals::dateArithmetic()
{
  QFETCH(QString, op);
  QFETCH(QDate, from);
  QFETCH(QDate, to);
  QFETCH(QString, answer);
  QString got;
  if (op == QLatin1String("days360")) {
    got = CalcAnswer([&] { return QString::number(Days360(from, to)); });
  } else if (op == QLatin1String("months")) {
    // No CalcAnswer here, as the function answers 0 for a period it cannot count.
    got = QString::number(TStatistic::MonthsOfPeriod(from, to));
  } else if (op == QLatin1String("days-of-month")) {
    // from: the month; to: the loan's begin date, whose day is the pay day.
    TDebtAcct loan;
    // The loan is never saved; its begin date alone is needed to know the pay day. Paid on the
    // 31st, it falls on February 29 in 2024 and on February 28 in 2100.
    loan.BeginDate = to;
    got = QString::number(DaysOfMonth(from.year(), from.month())) + u' '
          + loan.AlignPayDay(from).toString(Qt::ISODate);
  } else {
    got = QString::number(DaysOfMonth(from.year(), 0)) + u' ' + QString::number(DaysOfMonth(from.year(), 13));
  }
  QCOMPARE(got, answer);
}

// ---------------------------------------------------------------- income, expense and transfers

void TestRefusals::incomeExpenseAndTransfers_data()
{
  QTest::addColumn<QString>("op");
  QTest::addColumn<double>("amount");
  QTest::addColumn<double>("rate");
  QTest::addColumn<QString>("answer");
  const QString badRate = QStringLiteral("refused: 汇率必须是大于0的数值");
  // Kept as a user may mean them: an expense below 0 is a refund, a transfer below 0
  // one the other way. The answer is the cash account's balance afterwards.
  QTest::newRow("expense of -50") << "expense" << -50.0 << 0.0 << "saved 50.00";
  // The cash account starts without entries, so the sum afterwards is the effect of this one
  // transaction, here an income of -20 that lowers it.
  QTest::newRow("income of -20") << "income" << -20.0 << 0.0 << "saved -20.00";
  QTest::newRow("transfer of -100 to the bank") << "transfer" << -100.0 << 0.0 << "saved 100.00";
  // The currency helpers (amount in, rate).
  QTest::newRow("100 at 7.1") << "mul" << 100.0 << 7.1 << "710.00";
  QTest::newRow("100 at rate NaN") << "mul" << 100.0 << NaN << badRate;
  QTest::newRow("100 at rate inf") << "mul" << 100.0 << Inf << badRate;
  QTest::newRow("100 at rate -7.1") << "mul" << 100.0 << -7.1 << badRate;
  // A rate of 0 is let through when multiplying and gives 0.00, although negative rates and values
  // that are no number are refused.
  QTest::newRow("100 at rate 0") << "mul" << 100.0 << 0.0 << "0.00";
  // 1e14 x 100 = 1e16 and the largest Money is about 9.2e14. Amount and rate are both fine; only
  // the result does not fit.
  QTest::newRow("1e14 at 100") << "mul" << 1e14 << 100.0 << "refused: 金额超出可以记录的范围";
  QTest::newRow("710 by 7.1") << "div" << 710.0 << 7.1 << "100.00";
  QTest::newRow("710 by rate NaN") << "div" << 710.0 << NaN << badRate;
  // Dividing by a very small rate overflows as well: 1e14 / 1e-6 = 1e20.
  QTest::newRow("1e14 by 1e-6") << "div" << 1e14 << 1e-6 << "refused: 金额超出可以记录的范围";
}

void TestRefusals::incomeExpenseAndTransfers()
{
  QFETCH(QString, op);
  QFETCH(double, amount);
  QFETCH(double, rate);
  QFETCH(QString, answer);
  Book book;
  QString got;
  if (op == QLatin1String("mul") || op == QLatin1String("div")) {
    got = CalcAnswer([&] {
      return (op == QLatin1String("mul") ? AmountMulRate(M(amount), rate) : AmountDivRate(M(amount), rate)).Format(2);
    });
  } else {
    std::unique_ptr<TStdTransaction> t;
    if (op == QLatin1String("transfer")) {
      // Cash is the side the money leaves. With an amount of -100 it goes the other way, and cash
      // ends at 100.00.
      auto x = std::make_unique<TCashXfer>();
      x->SetFromAcct(Cash);
      x->SetToAcct(Bank);
      x->SetCurrency(Rmb);
      x->SetAmount(M(amount));
      t = std::move(x);
    } else {
      auto i = std::make_unique<TIncExp>();
      // Category 3 is for income and 4 for expense; the sign of the booking follows from it, so an
      // expense of -50 adds 50 to cash.
      i->SetCategory(op == QLatin1String("income") ? 3 : 4);
      i->SetAccount(Cash);
      i->SetAmount(M(amount));
      t = std::move(i);
    }
    t->SetTransDate(Today());
    got = SaveAnswer([&] { return t->Save(); });
    TKvQuery q;
    // Read from the statement table and not from a cached balance, to see what was really written.
    QVERIFY(q.OpenSQL(QStringLiteral("select sum(Amount) as v from TBStatement where AcctID=?"), {Cash}));
    got += u' ' + q.FieldByName(QStringLiteral("v")).AsCurrency().Format(2);
  }
  QCOMPARE(got, answer);
}

// ---------------------------------------------------------------- prices and exchange rates

void TestRefusals::prices_data()
{
  QTest::addColumn<QString>("op");  // "rate" (dollar in yuan), "price" or "quote" (of the share)
  QTest::addColumn<QDate>("date");
  QTest::addColumn<double>("units");
  QTest::addColumn<double>("price");
  QTest::addColumn<QString>("answer");  // with the price stored afterwards
  const QDate d = D("2024-06-10");
  const QString badUnits = QStringLiteral("refused: 价格对应的数量必须大于0");
  const QString badPrice = QStringLiteral("refused: 价格必须是0到1,000,000,000之间的数值");
  const QString badDate = QStringLiteral("refused: 价格的日期无效");
  // The answer shows the two stored quantities, measure first: 7.1 yuan for 1 dollar.
  QTest::newRow("rate 7.1") << "rate" << d << 1.0 << 7.1 << "saved 7.1000/1.0000";
  QTest::newRow("rate for 0 dollars") << "rate" << d << 0.0 << 7.1 << badUnits;
  QTest::newRow("rate for -1 dollars") << "rate" << d << -1.0 << 7.1 << badUnits;
  QTest::newRow("rate 2e9") << "rate" << d << 1.0 << 2e9 << badPrice;
  // Stored as given, 710 for 100, and not brought down to 7.1 for 1.
  QTest::newRow("rate of 100 dollars at 710") << "rate" << d << 100.0 << 710.0 << "saved 710.0000/100.0000";
  QTest::newRow("price 12.5") << "price" << d << 1.0 << 12.5 << "saved 12.5000/1.0000";
  // The share's price is raised to 0 and saved, while a price above the limit is refused: only the
  // lower end is forgiven.
  QTest::newRow("price -3 kept as 0") << "price" << d << 1.0 << -3.0 << "saved 0.0000/1.0000";
  QTest::newRow("price on no date") << "price" << QDate() << 1.0 << 12.5 << badDate;
  QTest::newRow("price in year 3000") << "price" << D("3000-01-01") << 1.0 << 12.5 << badDate;
  QTest::newRow("price 2e9") << "price" << d << 1.0 << 2e9 << badPrice;
  QTest::newRow("downloaded quote on no date") << "quote" << QDate() << 1.0 << 12.5 << badDate;
  // A download saves through SaveQuote, not Save, so the checks for date and units need rows on
  // this path too.
  QTest::newRow("downloaded quote for 0 units") << "quote" << d << 0.0 << 12.5 << badUnits;
  QTest::newRow("downloaded quote 12.5") << "quote" << d << 1.0 << 12.5 << "saved 12.5000/1.0000";
}

void TestRefusals::prices()
{
  QFETCH(QString, op);
  QFETCH(QDate, date);
  QFETCH(double, units);
  QFETCH(double, price);
  QFETCH(QString, answer);
  Book book;
  TSecuritiesObj share;
  share.SecuCode = QStringLiteral("600000");
  share.SecuName = QStringLiteral("浦发银行");
  share.SecuType = 2;
  QVERIFY(share.Save());
  // An exchange rate needs the class with the rules for currencies. Both are used through TPrice
  // afterwards, and the save follows the real class.
  std::unique_ptr<TPrice> p = op == QLatin1String("rate") ? std::make_unique<TCurrencyPrice>()
                                                          : std::make_unique<TPrice>();
  p->ObjectID = op == QLatin1String("rate") ? Usd : share.ID;
  p->MessureObjectID = Rmb;
  p->ObjectQuant = M(units);
  p->MessureQuant = M(price);
  p->PriceDate = date;
  // The book price of the object, and the quotes of the share (a table of the shared
  // database, emptied first).
  Exec(QStringLiteral("delete from link.TBSecuPrice where SecuCode='600000'"));
  // Gives the newest book price of the object and, after a space, the number of quotes. As one
  // text, both can be compared before and after in a single step.
  const auto stored = [&] {
    TKvQuery q;
    q.OpenSQL(QStringLiteral("select MessureQuant,ObjectQuant from TBStdPrice where ObjectID=? and "
                             "MessureObjectID=? order by ID desc"),
              {p->ObjectID, Rmb});
    const QString price = q.Eof() ? QStringLiteral("<none>")
                                  : q.FieldByName(QStringLiteral("MessureQuant")).AsCurrency().Format(4) + u'/'
                                        + q.FieldByName(QStringLiteral("ObjectQuant")).AsCurrency().Format(4);
    return price + u' ' + QString::number(Count(QStringLiteral("link.TBSecuPrice where SecuCode='600000'")));
  };
  const QString before = stored();
  QString got = SaveAnswer([&] {
    return op == QLatin1String("quote") ? p->SaveQuote(3, share.SecuCode) : p->Save();
  });
  const QString after = stored();
  // Only the price part goes into the answer; the number of quotes differs between the ops and is
  // compared for refusals alone.
  if (got == QLatin1String("saved"))
    got += u' ' + after.section(u' ', 0, 0);
  else
    QCOMPARE(after, before);  // nothing written
  QCOMPARE(got, answer);
  // The quote table outlives this book, so the row's quotes are taken out again for whoever uses
  // the code next.
  Exec(QStringLiteral("delete from link.TBSecuPrice where SecuCode='600000'"));
}

// ---------------------------------------------------------------- funds and bonds

void TestRefusals::fundsAndBonds_data()
{
  QTest::addColumn<bool>("fund");
  QTest::addColumn<double>("rate");  // a fund's subscription fee, a bond's yearly rate
  QTest::addColumn<double>("parValue");
  QTest::addColumn<QDate>("issued");
  QTest::addColumn<QString>("answer");
  const QDate d = D("2024-01-01");
  const QString badFee = QStringLiteral("refused: 基金的申购费率和赎回费率必须在0到100%之间");
  const QString badRate = QStringLiteral("refused: 债券的利率必须在0到1000%之间");
  // Both kinds of rate are fractions: 0.015 is 1.5 %, and 20.0 further down is 2000 %.
  QTest::newRow("fund fee 1.5 %") << true << 0.015 << 0.0 << d << "saved";
  QTest::newRow("fund fee NaN") << true << NaN << 0.0 << d << badFee;
  // The limit differs by kind: 1.5 is too much for a fund's fee but would be in range for a bond,
  // whose limit is 10.
  QTest::newRow("fund fee 150 %") << true << 1.5 << 0.0 << d << badFee;
  QTest::newRow("fund fee -1 %") << true << -0.01 << 0.0 << d << badFee;
  QTest::newRow("bond at 2.38 %") << false << 0.0238 << 100.0 << d << "saved";
  QTest::newRow("bond at rate inf") << false << Inf << 100.0 << d << badRate;
  QTest::newRow("bond at 2000 %") << false << 20.0 << 100.0 << d << badRate;
  QTest::newRow("bond of face value -100") << false << 0.0238 << -100.0 << d << "refused: 债券的面值不能为负数";
  QTest::newRow("bond issued on no date") << false << 0.0238 << 100.0 << QDate()
                                          << "refused: 债券的发行日期或到期日期无效";
}

void TestRefusals::fundsAndBonds()
{
  QFETCH(bool, fund);
  QFETCH(double, rate);
  QFETCH(double, parValue);
  QFETCH(QDate, issued);
  QFETCH(QString, answer);
  Book book;
  const QString table = fund ? QStringLiteral("TBOpenFund") : QStringLiteral("TBDebtObject");
  // Counted before the save and compared as a difference, so rows that come with the template book
  // do no harm.
  const int objects = Count(QStringLiteral("TBStdTransObject")), rows = Count(table);
  QString got;
  if (fund) {
    TOpenFundObj f;
    f.ShortName = f.FullName = QStringLiteral("华夏成长");
    f.Code = QStringLiteral("000001");
    f.SGRate = rate;
    // The other fee is sound, so a refusal is due to the fee of the row.
    f.SHRate = 0.005;
    got = SaveAnswer([&] { return f.Save(); });
  } else {
    TNMarketBondObject b;
    b.DebtName = QStringLiteral("2024年国债");
    b.PubDate = issued;
    // A sound end date, later than the issue date; the row without an issue date is then refused
    // for that alone.
    b.EndDate = D("2027-01-01");
    b.Rate = rate;
    b.ParValue = M(parValue);
    got = SaveAnswer([&] { return b.Save(); });
  }
  QCOMPARE(got, answer);
  const int added = got == QLatin1String("saved") ? 1 : 0;
  // The object has a general row and one of its own kind. Both must appear together or not at all.
  QCOMPARE(Count(QStringLiteral("TBStdTransObject")), objects + added);
  QCOMPARE(Count(table), rows + added);
}

// ---------------------------------------------------------------- household goods, assets and insurance

void TestRefusals::goodsAssetsAndInsurance_data()
{
  QTest::addColumn<QString>("kind");
  // The columns are shared by all kinds, and a kind ignores what it has no use for: a premium
  // takes the money only, a count the quantity only.
  QTest::addColumn<double>("quantity");  // goods: the count; assets: the value
  QTest::addColumn<double>("money");
  QTest::addColumn<double>("price");
  QTest::addColumn<QString>("answer");
  const QString badQuantity = QStringLiteral("refused: 数量不能为零和负数");
  const QString badMoney = QStringLiteral("refused: 金额不能为负数");
  QTest::newRow("buy of 2 for 300") << "buy" << 2.0 << 300.0 << 150.0 << "saved";
  QTest::newRow("buy of -2") << "buy" << -2.0 << 300.0 << 150.0 << badQuantity;
  QTest::newRow("buy of 0") << "buy" << 0.0 << 300.0 << 150.0 << badQuantity;
  QTest::newRow("buy paying -300") << "buy" << 2.0 << -300.0 << 150.0 << badMoney;
  QTest::newRow("buy at price NaN") << "buy" << 2.0 << 300.0 << NaN << "refused: 单价必须是0到1,000,000,000之间的数值";
  QTest::newRow("buy at price -150") << "buy" << 2.0 << 300.0 << -150.0
                                     << "refused: 单价必须是0到1,000,000,000之间的数值";
  QTest::newRow("sale of -1") << "sell" << -1.0 << 120.0 << 120.0 << badQuantity;
  QTest::newRow("sale for -120") << "sell" << 1.0 << -120.0 << 120.0 << badMoney;
  // Kept: a sale is not held against the count in the account.
  QTest::newRow("sale of 5 of none held") << "sell" << 5.0 << 600.0 << 120.0 << "saved";
  // Value and money are independent: an asset worth 120000 may be bought for 100000. Each is
  // checked for being negative in a row of its own.
  QTest::newRow("asset bought for 100000") << "invest" << 120000.0 << 100000.0 << 0.0 << "saved";
  QTest::newRow("asset bought for -1") << "invest" << 120000.0 << -1.0 << 0.0 << badMoney;
  QTest::newRow("asset valued -120000") << "invest" << -120000.0 << 100000.0 << 0.0 << badMoney;
  QTest::newRow("asset cashed for -70000") << "encash" << 80000.0 << -70000.0 << 0.0 << badMoney;
  QTest::newRow("asset cashed at value -80000") << "encash" << -80000.0 << 70000.0 << 0.0 << badMoney;
  QTest::newRow("premium of 500") << "premium" << 0.0 << 500.0 << 0.0 << "saved";
  QTest::newRow("premium of -500") << "premium" << 0.0 << -500.0 << 0.0 << badMoney;
  QTest::newRow("benefit of -800") << "benefit" << 0.0 << -800.0 << 0.0 << badMoney;
  QTest::newRow("final benefit of -800") << "policyEnds" << 0.0 << -800.0 << 0.0 << badMoney;
  // Stock-taking: the count found, or (as an import writes it) the change itself.
  const QString badCount = QStringLiteral("refused: 清点后的数量不能为负数");
  QTest::newRow("counted 3 of none held") << "count" << 3.0 << 0.0 << 0.0 << "saved";
  // Finding nothing where nothing is held is no change, but it is still saved as a transaction.
  QTest::newRow("counted 0 of none held") << "count" << 0.0 << 0.0 << 0.0 << "saved";
  QTest::newRow("counted -1") << "count" << -1.0 << 0.0 << 0.0 << badCount;
  // A change itself (an import, the settlement) may leave a count below 0 where more was
  // sold than held.
  QTest::newRow("a change of -5 of none held") << "countChange" << -5.0 << 0.0 << 0.0 << "saved";
  // Value changes keep a change against their direction: the asset wizard books a
  // negative opening value as a negative increment.
  QTest::newRow("asset up by -5000") << "assetUp" << -5000.0 << 0.0 << 0.0 << "saved";
  // A positive 300 on a kind that lowers the value is accepted as it stands.
  QTest::newRow("policy value out by 300") << "policyOut" << 300.0 << 0.0 << 0.0 << "saved";
}

void TestRefusals::goodsAssetsAndInsurance()
{
  QFETCH(QString, kind);
  QFETCH(double, quantity);
  QFETCH(double, money);
  QFETCH(double, price);
  QFETCH(QString, answer);
  // Account ids for this slot alone, next to Cash and Bank of the fixture.
  constexpr int Goods = 4, House = 5, Policy = 6;
  Book book;
  AddAcct(Goods, akPrac, Rmb, QStringLiteral("家庭物品"));
  AddAcct(House, akAsset, Rmb, QStringLiteral("住房"));
  AddAcct(Policy, akInsure, Rmb, QStringLiteral("寿险"));
  TPracObject item;
  item.PracName = QStringLiteral("冰箱");
  item.SetMeasureCurrency(Rmb);
  // Saved for every row, though only goods and counts use it: they need its id.
  QVERIFY(item.Save());

  std::unique_ptr<TStdTransaction> t;
  if (kind == QLatin1String("buy") || kind == QLatin1String("sell")) {
    // The conditional compiles because one of the two classes derives from the other, so a
    // purchase and a sale are filled in through the same fields; which one it is decides itself at
    // the save.
    auto g = kind == QLatin1String("buy") ? std::make_unique<TPracAssetBuy>() : std::make_unique<TPracAssetSell>();
    g->GoodsAcct = Goods;
    g->ItemObjectID = item.ID;
    g->CashAcct = Cash;
    g->SetQuantity(M(quantity));
    g->SetMoney(M(money));
    g->Price = price;
    t = std::move(g);
  } else if (kind == QLatin1String("invest")) {
    auto a = std::make_unique<TAssetInvest>();
    a->AssetAcct = House;
    a->CashAcct = Bank;
    a->SetValue(M(quantity));
    a->SetMoney(M(money));
    t = std::move(a);
  } else if (kind == QLatin1String("encash")) {
    auto a = std::make_unique<TAssetEncash>();
    a->AssetAcct = House;
    a->CashAcct = Bank;
    a->SetValue(M(quantity));
    a->SetMoney(M(money));
    t = std::move(a);
  } else if (kind.startsWith(QLatin1String("count"))) {
    auto c = std::make_unique<TPracInOut>();
    // Item, account and date are set before the amount: SetAmount takes the count found, which
    // only means something against what this account holds of this item. SetRawAmount takes the
    // change itself.
    c->TransObjectID = item.ID;
    c->SetAccount(Goods);
    c->SetTransDate(Today());
    if (kind == QLatin1String("count"))
      c->SetAmount(M(quantity));
    else
      c->SetRawAmount(M(quantity));
    t = std::move(c);
  } else if (kind == QLatin1String("assetUp") || kind == QLatin1String("policyOut")) {
    // A decrease of a policy's value is handled through the class for increments, from which it
    // derives. The sign is not turned here; the amount goes in as the row has it.
    std::unique_ptr<TAssetIncrement> v;
    if (kind == QLatin1String("assetUp"))
      v = std::make_unique<TAssetIncrement>();
    else
      v = std::make_unique<TInsureBalaOut>();
    v->SetAccount(kind == QLatin1String("assetUp") ? House : Policy);
    v->SetAmount(M(quantity));
    t = std::move(v);
  } else {
    // Benefit and final benefit are passed on as TInsurePayFee, and their own classes decide what
    // the save does.
    std::unique_ptr<TInsurePayFee> i;
    if (kind == QLatin1String("premium"))
      i = std::make_unique<TInsurePayFee>();
    else if (kind == QLatin1String("benefit"))
      i = std::make_unique<TInsureGetFee>();
    else
      i = std::make_unique<TInsureOver>();
    i->InsureAcct = Policy;
    i->CashAcct = Cash;
    i->SetAmount(M(money));
    t = std::move(i);
  }
  // Set for all kinds in one place; the count got the same date earlier because it needs it before
  // its amount.
  t->SetTransDate(Today());
  const QString got = SaveAnswer([&] { return t->Save(); });
  QCOMPARE(got, answer);
  const bool saved = got == QLatin1String("saved");
  QCOMPARE(Count(QStringLiteral("TBTransaction")), saved ? 1 : 0);
  // Only refusals are checked for entries, since the number of entries of a saved transaction
  // depends on its kind.
  if (!saved)
    QCOMPARE(Count(QStringLiteral("TBStatement")), 0);
  // Holds after a saved and after a refused transaction: the cached balances must equal the sums
  // in the database, so a refusal may not leave a change behind in memory.
  QCOMPARE(CacheSums(), DatabaseSums());
  TStdAcct policy;
  QVERIFY(policy.Load(Policy));
  // The final benefit closes the policy. Its one row is refused, so a policy marked as finished
  // would mean that the closing was written although the benefit was not.
  QCOMPARE(policy.IsFinished(), saved && kind == QLatin1String("policyEnds"));
}

// ---------------------------------------------------------------- budgets

void TestRefusals::budgets_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<int>("way");
  QTest::addColumn<double>("march");  // the line's amount of March
  QTest::addColumn<QString>("answer");
  const QDate b = D("2024-01-01"), e = D("2024-12-31");
  // The answer has two parts, one for the budget and one for its line. A "-" says that the line
  // was not tried because there was no budget to put it in.
  QTest::newRow("a year by month") << b << e << 1 << -300.0 << "saved saved";
  QTest::newRow("begun on no date") << QDate() << e << 1 << -300.0
                                    << "refused: 预算的开始日期或结束日期无效 -";
  QTest::newRow("ending in year 3000") << b << D("3000-01-01") << 1 << -300.0
                                       << "refused: 预算的开始日期或结束日期无效 -";
  QTest::newRow("ending before it begins") << e << b << 1 << -300.0 << "refused: 预算的结束日期不能早于开始日期 -";
  // The way is a number of months: 1, 3 and 12 are accepted in this table, 5 is not.
  QTest::newRow("viewed every 5 months") << b << e << 5 << -300.0 << "refused: 预算的查看方式无效 -";
  // The budget itself is good, so it is saved and stays; only the line is turned down, for an
  // amount of 2e12 below zero.
  QTest::newRow("a month of -2e12") << b << e << 3 << -2e12 << "saved refused: 预算金额超出可以记录的范围";
  QTest::newRow("a month of 1e12") << b << e << 12 << 1e12 << "saved saved";
}

void TestRefusals::budgets()
{
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  QFETCH(int, way);
  QFETCH(double, march);
  QFETCH(QString, answer);
  Book book;
  // Starting counts of both tables, taken before anything is saved.
  const int budgets = Count(QStringLiteral("TBBudget")), lines = Count(QStringLiteral("TBBudgetItem"));
  TBudget budget;
  budget.Name = QStringLiteral("家庭预算");
  budget.CurrTypeID = Rmb;
  budget.BeginDate = begin;
  budget.EndDate = end;
  budget.BudgetWay = quint8(way);
  QString got = SaveAnswer([&] { return budget.Save(); });
  // Checked now, while the answer still holds the budget's part alone.
  QCOMPARE(Count(QStringLiteral("TBBudget")), budgets + (got == QLatin1String("saved") ? 1 : 0));
  if (got == QLatin1String("saved")) {
    TBudgetItem line;
    // The line refers to the budget by its id, which the save above has just given.
    line.BudgetID = budget.ID;
    line.categoryID = 4;
    // Sum returns a reference to the amount of the month given, counted from 1, so 3 is March.
    line.Sum(3) = M(march);
    got += u' ' + SaveAnswer([&] { return line.Save(); });
    // The answer now ends with the line's part: "saved saved" has added a row, "saved refused:
    // ..." has not.
    QCOMPARE(Count(QStringLiteral("TBBudgetItem")), lines + (got.endsWith(QLatin1String("saved")) ? 1 : 0));
  } else {
    got += QStringLiteral(" -");
  }
  QCOMPARE(got, answer);
}

// Runs on a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestRefusals)
#include "tst_refusals.moc"
