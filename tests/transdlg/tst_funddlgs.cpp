// The open-fund dialogs: the dialog of each type, the figures a subscription, a
// redemption and a reinvestment derive and save, the fund's own rate filled in and
// stored, the refusals of bad input, and a derived figure never saved from inputs
// changed after it was computed.
#include "BondCalc.h"
#include "BookServices.h"
#include "Calculator.h"
#include "DicTableUT.h"
#include "FundBuyDlgFm.h"
#include "FundSellDlgFm.h"
#include "InvestDlgFixture.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "StockTrans.h"
#include "TransDlgRegistry.h"
#include "sdObject.h"

#include <QLineEdit>
#include <QMap>
#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;
using namespace InvestDlgTest;
using TDlg = TransDlg::TTransDlgFm;

namespace {
constexpr int Funds = 10;
// A bond fund held (subscription 1.5 %, redemption 0.5 %), an equity fund not held
// (subscription 1.2 %).
constexpr int BondFund = 601, EquityFund = 602;

// Writes the two rows that make up a fund, both under the same ID. The rates are fractions here,
// 0.015 for 1.5 %, while the dialogs show and take percentages.
void AddFund(int id, const QString &code, const QString &name, double sg, double sh)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 4, ?)"), {id, name});
  Exec(QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType, SGRate, SHRate) "
                      "values (?, ?, ?, ?, 1, ?, ?)"),
       {id, name, name, code, sg, sh});
}

struct Fixture {
  // The holding of 20,000 units is larger than any redemption in these tests, so no question about
  // missing units gets in the way. The fund rows are inserted by SQL, so fees, lists and balances
  // are refreshed only after the last insert.
  Fixture()
  {
    AddAcct(Funds, 10, Rmb, QStringLiteral("基金账户"));
    AddFund(BondFund, QStringLiteral("000001"), QStringLiteral("债券基金"), 0.015, 0.005);
    AddFund(EquityFund, QStringLiteral("000002"), QStringLiteral("股票基金"), 0.012, 0.005);
    AddHolding(Funds, BondFund, 20000, 20000, 27);
    FeeCalc().Reset();
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  Book book;
};

// A fund chosen from the list, as a pick does.
void Choose(TKVDropDownList *list, int key)
{
  list->SetKey(key);
  // SetKey is followed by a call to the close-up handler, which is what a user's pick would set
  // off; a list without a handler just keeps the key.
  if (list->OnCloseUp)
    list->OnCloseUp();
}
}  // namespace

// A test builds its own Fixture, so entries saved by one row are not seen by the next. Only the
// settings object is shared, for the whole run.
class TestFundDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  // Runs once after the last test; the contexts are freed while the settings still exist.
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  void init()
  {
    RegisterBookServices();
    RegisterTransDialogs();
  }
  void factory_data();
  void factory();
  void figures_data();
  void figures();
  void choosingFundFillsItsRate();
  void badInput_data();
  void badInput();
  void checkOrder_data();
  void checkOrder();
  void inputChangedAfterComputingIsComputedAgain();

private:
  std::unique_ptr<TSettings> m_settings;
};

// The columns come from the shared helper, and CheckOpensItsDialog reads the row itself. The order
// of values must therefore stay type, class, caption.
void TestFundDlgs::factory_data()
{
  InvestDlgTest::AddFactoryColumns();
  QTest::newRow("subscription") << int(TTT_FundBuy) << "TransDlg::TFundBuyDlgFm" << "基金申购";
  QTest::newRow("redemption") << int(TTT_FundSell) << "TransDlg::TFundSellDlgFm" << "基金赎回";
  QTest::newRow("transfer in") << int(TTT_FundIn) << "TransDlg::TFundInDlgFm" << "基金划入";
  QTest::newRow("transfer out") << int(TTT_FundOut) << "TransDlg::TFundOutDlgFm" << "基金划出";
  QTest::newRow("cash dividend") << int(TTT_FundInterest) << "TransDlg::TFundInterestDlgFm" << "基金现金分红";
  QTest::newRow("reinvestment") << int(TTT_FundReInvest) << "TransDlg::TFundReinvestDLGFm" << "基金再投资";
}

void TestFundDlgs::factory()
{
  Fixture f;
  CheckOpensItsDialog(Funds, BondFund);
}

// By hand. Subscription: fee = amount x rate, units = (amount - fee) / NAV to 0.01,
// total fee = amount - units x NAV to 0.01. Redemption: amount = units x NAV - fee.
// Reinvestment: units = dividend / NAV. A rate left at 0 is the fund's own.
void TestFundDlgs::figures_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("nav");
  QTest::addColumn<QString>("rate");   // empty: the dialog has none
  QTest::addColumn<QString>("typed");  // amount (subscription, reinvestment) or units (redemption)
  QTest::addColumn<QString>("derived");
  QTest::addColumn<QString>("units");
  QTest::addColumn<QString>("money");
  QTest::addColumn<QString>("totalFee");
  QTest::addColumn<QString>("commission");
  // 1.5 % of 10,000 is 150, and 9,850 / 1.2345 = 7,978.938, rounded to 7,978.94 units. Those cost
  // 9,850.00 to the cent, which leaves the fee of 150.00.
  QTest::newRow("subscription") << int(TTT_FundBuy) << "1.2345" << "1.5" << "10000" << "7978.94" << "7978.94"
                                << "10000.00" << "150.00" << "1.5000";
  // The rate typed is 0, yet 1.5000 is expected in the stored entry: a subscription saves the rate
  // it really used.
  QTest::newRow("subscription at the fund's own rate stores that rate")
      << int(TTT_FundBuy) << "1.2345" << "0" << "10000" << "7978.94" << "7978.94" << "10000.00" << "150.00"
      << "1.5000";
  // 1.5 % of 1,234.56 is 18.5184, which leaves 1,216.0416 and so 1,216.04 units. The fee is then
  // taken as the remainder, 1,234.56 less 1,216.04 = 18.52.
  QTest::newRow("fee rounded to the cent")
      << int(TTT_FundBuy) << "1" << "1.5" << "1234.56" << "1216.04" << "1216.04" << "1234.56" << "18.52" << "1.5000";
  // 5,000 x 1.1 = 5,500.00; 0.5 % of it is 27.50, and 5,472.50 is paid out.
  QTest::newRow("redemption") << int(TTT_FundSell) << "1.1" << "0.5" << "5000" << "5472.50" << "5000.00" << "5472.50"
                              << "27.50" << "0.5000";
  // The fee is worked out at the fund's 0.5 % as above, but unlike a subscription the entry keeps
  // the rate as typed, 0.0000.
  QTest::newRow("redemption at the fund's own rate")
      << int(TTT_FundSell) << "1.1" << "0" << "5000" << "5472.50" << "5000.00" << "5472.50" << "27.50" << "0.0000";
  // 100 / 1.2345 = 81.0045, rounded to 81.00 units. These are worth 99.99 at that NAV, but the
  // cent lost in rounding is not booked as a fee.
  QTest::newRow("reinvestment") << int(TTT_FundReInvest) << "1.2345" << "" << "100" << "81.00" << "81.00" << "100.00"
                                << "0.00" << "0.0000";
}

// Types the inputs, leaving each field so that the dialog derives its figure, notes the derived
// figure, saves, and reads the entry back from the store. The figure on screen and the stored one
// are thus checked separately.
void TestFundDlgs::figures()
{
  QFETCH(int, type);
  QFETCH(QString, nav);
  QFETCH(QString, rate);
  QFETCH(QString, typed);
  QFETCH(QString, derived);
  QFETCH(QString, units);
  QFETCH(QString, money);
  QFETCH(QString, totalFee);
  QFETCH(QString, commission);
  Fixture f;
  ScriptedPrompter prompter;
  QString shown;
  WhenModal<TFundTradeDlgBase>(
      [&](TFundTradeDlgBase &dlg) {
        // A redemption works the other way round: units are typed and the amount is derived.
        const bool redemption = type == TTT_FundSell;
        TypeAmount(dlg.edPrice, nav);
        Leave(dlg.edPrice);
        // The reinvestment dialog has no rate field; its pointer is null.
        if (dlg.edFee) {
          TypeAmount(dlg.edFee, rate);
          Leave(dlg.edFee);
        }
        TypeAmount(redemption ? dlg.edQuantity : dlg.edAmount, typed);
        Leave(redemption ? dlg.edQuantity : dlg.edAmount);
        shown = Shown(redemption ? dlg.edAmount : dlg.edQuantity);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(type, Funds, BondFund, 0), 1);
  QCOMPARE(shown, derived);
  QVERIFY(prompter.requests.isEmpty());
  // Loaded anew from the book's store, so the checks below do not depend on objects the dialog
  // used.
  const std::unique_ptr<TStdTransaction> saved = TStdTransaction::LoadTransaction(LastTransID(), StoreBook);
  QVERIFY(saved);
  // A cast to a reference throws if the stored entry is of another class, which ends the test
  // instead of reading wrong fields.
  const auto &trade = dynamic_cast<const TStockTrans &>(*saved);
  QCOMPARE(trade.TransType(), type);
  QCOMPARE(trade.SecurityID, BondFund);
  QCOMPARE(trade.GetQuantity().Format(2), units);
  QCOMPARE(trade.GetMoney().Format(2), money);
  QCOMPARE(trade.TotalFee.Format(2), totalFee);
  // Commission holds the rate in percent, to four places; the fee in money is TotalFee.
  QCOMPARE(trade.Commission.Format(4), commission);
}

// Choosing a fund puts its own subscription rate into the rate field, replacing a rate
// typed before; the units follow once a field is left.
void TestFundDlgs::choosingFundFillsItsRate()
{
  Fixture f;
  ScriptedPrompter prompter;
  QString rate, units;
  WhenModal<TFundBuyDlgFm>(
      [&](TFundBuyDlgFm &dlg) {
        TypeAmount(dlg.edFee, QStringLiteral("3"));
        Leave(dlg.edFee);
        Choose(dlg.selCode, EquityFund);
        rate = dlg.edFee->text();
        // The rate is not typed again, so the units show that the filled-in rate counts: 1,000
        // less 1.2 % is 988.00, where the 3 % typed first would give 970.00.
        TypeAmount(dlg.edPrice, QStringLiteral("1"));
        Leave(dlg.edPrice);
        TypeAmount(dlg.edAmount, QStringLiteral("1000"));
        Leave(dlg.edAmount);
        units = dlg.edQuantity->text();
      },
      CancelDialog<TDlg>);
  // Opened without a fund, so that the choice made inside the dialog is the one that brings the
  // rate.
  TDlg::NewTransaction(TTT_FundBuy, Funds, 0, 0);
  QCOMPARE(rate, QStringLiteral("1.2000"));
  QCOMPARE(units, QStringLiteral("988.00"));
  QVERIFY(prompter.requests.isEmpty());
}

void TestFundDlgs::badInput_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  QTest::newRow("subscription: NAV 0") << int(TTT_FundBuy) << "edPrice" << "0" << "单位净值不能为零和负数";
  QTest::newRow("subscription: negative NAV") << int(TTT_FundBuy) << "edPrice" << "-1.2" << "单位净值不能为零和负数";
  QTest::newRow("subscription: negative rate") << int(TTT_FundBuy) << "edFee" << "-1" << "费率不能为负数";
  QTest::newRow("subscription: rate above 100 %") << int(TTT_FundBuy) << "edFee" << "150" << "费率必须在0到100%之间";
  QTest::newRow("subscription: amount 0") << int(TTT_FundBuy) << "edAmount" << "0" << "交易金额不能为零和负数";
  QTest::newRow("redemption: units 0") << int(TTT_FundSell) << "edQuantity" << "0" << "交易数量不能为零和负数";
  // The text is above zero, but units are kept to 0.01; the check must look at the rounded figure.
  QTest::newRow("redemption: units 0.004 round to 0") << int(TTT_FundSell) << "edQuantity" << "0.004"
                                                      << "交易数量不能为零和负数";
  // An empty field has a message of its own, different from the one for zero or a negative number.
  QTest::newRow("transfer in: no units") << int(TTT_FundIn) << "edQuantity" << "" << "请输入划入数量";
  QTest::newRow("transfer in: negative cost") << int(TTT_FundIn) << "edAmount" << "-5" << "成本金额不能为负数";
  QTest::newRow("transfer out: negative units") << int(TTT_FundOut) << "edQuantity" << "-10" << "划出数量不能为零和负数";
  QTest::newRow("cash dividend: amount 0") << int(TTT_FundInterest) << "edAmount" << "0" << "金额不能为零和负数";
  QTest::newRow("reinvestment: negative dividend") << int(TTT_FundReInvest) << "edAmount" << "-100"
                                                   << "交易金额不能为零和负数";
  QTest::newRow("reinvestment: NAV 0") << int(TTT_FundReInvest) << "edPrice" << "0" << "单位净值不能为零和负数";
}

// Every other field holds a good value; the one named gets the text.
void TestFundDlgs::badInput()
{
  QFETCH(int, type);
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, message);
  Fixture f;
  ScriptedPrompter prompter;
  QString focused;
  bool open = false;
  // QMap goes through its keys in sorted order, so the fields are typed as edAmount, edFee,
  // edPrice, edQuantity, whatever the order written here. The 500 units stay well within the
  // 20,000 held.
  const QMap<QString, QString> good{{QStringLiteral("edPrice"), QStringLiteral("1.2")},
                                    {QStringLiteral("edFee"), QStringLiteral("1")},
                                    {QStringLiteral("edAmount"), QStringLiteral("1000")},
                                    {QStringLiteral("edQuantity"), QStringLiteral("500")}};
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        for (auto it = good.begin(); it != good.end(); ++it)
          if (auto *edit = Field<QLineEdit>(dlg, it.key().toLatin1().constData())) {
            TypeAmount(edit, it.key() == field ? text : it.value());
            Leave(edit);
          }
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        open = dlg.isVisible();
        focused = dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
      },
      CancelDialog<TDlg>);
  // Counted before the dialog opens; the handlers above only run inside the next call.
  const int before = Trades();
  // The refused save leaves the dialog open, and it is then cancelled, hence 2.
  QCOMPARE(TDlg::NewTransaction(type, Funds, BondFund, 0), 2);
  QVERIFY(open);
  // Must come before first() below, which needs a list that is not empty.
  QCOMPARE(prompter.requests.size(), 1);
  QCOMPARE(prompter.requests.first().text, message);
  QCOMPARE(focused, field);
  QCOMPARE(Trades(), before);
}

void TestFundDlgs::checkOrder_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QStringList>("refusals");
  // An entry is the field's name, a space and the message. The units are missing here because the
  // dialog derives them from the three figures asked for.
  QTest::newRow("subscription") << int(TTT_FundBuy)
                                << QStringList{"edPrice 请输入单位净值", "edFee 请输入费率", "edAmount 请输入交易金额"};
  QTest::newRow("redemption") << int(TTT_FundSell)
                              << QStringList{"edPrice 请输入单位净值", "edFee 请输入费率", "edQuantity 请输入交易数量"};
  // Checked in another order than shown: the dividend, the units, the NAV.
  QTest::newRow("reinvestment") << int(TTT_FundReInvest)
                                << QStringList{"edAmount 请输入分红金额", "edQuantity 请输入再投资数量",
                                               "edPrice 请输入单位净值"};
  QTest::newRow("transfer in") << int(TTT_FundIn) << QStringList{"edQuantity 请输入划入数量", "edAmount 请输入成本金额"};
}

// Every figure left empty: each save refuses the first empty field in the dialog's order
// of checks, with the focus on it; a good value typed there, the next save goes on.
void TestFundDlgs::checkOrder()
{
  QFETCH(int, type);
  QFETCH(QStringList, refusals);
  Fixture f;
  const QStringList seen =
      RefusalOrderOfNew(type, Funds, BondFund, {"edPrice", "edFee", "edAmount", "edQuantity"}, [](const QString &name) {
        // The rate needs a value of its own, since 500 would be refused as above 100 %.
        return name == QLatin1String("edFee") ? QStringLiteral("1") : QStringLiteral("500");
      });
  QCOMPARE(seen, refusals);
}

// A NAV typed after the units were computed and never left: the save computes the units
// from it, not from the NAV before.
void TestFundDlgs::inputChangedAfterComputingIsComputedAgain()
{
  Fixture f;
  ScriptedPrompter prompter;
  WhenModal<TFundBuyDlgFm>(
      [&](TFundBuyDlgFm &dlg) {
        // At a NAV of 1 the units first come to 9,850.00, the figure a save without a new
        // computation would store.
        TypeAmount(dlg.edPrice, QStringLiteral("1"));
        Leave(dlg.edPrice);
        TypeAmount(dlg.edFee, QStringLiteral("1.5"));
        Leave(dlg.edFee);
        TypeAmount(dlg.edAmount, QStringLiteral("10000"));
        Leave(dlg.edAmount);
        dlg.edPrice->setFocus();
        // The text changes without a Leave, so the units on screen are still those of the old NAV
        // when the button is clicked.
        dlg.edPrice->setText(QStringLiteral("1.2345"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_FundBuy, Funds, BondFund, 0), 1);
  const std::unique_ptr<TStdTransaction> saved = TStdTransaction::LoadTransaction(LastTransID(), StoreBook);
  QVERIFY(saved);
  // 9,850 / 1.2345 to two places, as in the first row of figures_data.
  QCOMPARE(dynamic_cast<const TStockTrans &>(*saved).GetQuantity().Format(2), QStringLiteral("7978.94"));
  QVERIFY(prompter.requests.isEmpty());
}

QTEST_MAIN(TestFundDlgs)
#include "tst_funddlgs.moc"
