// The treasury-bond dialogs: the dialog of each type, the amounts a trade proposes and
// saves from face value, clean price, accrued interest and fee (per 100 of face
// value), the bond lists that follow the account, the refusals of bad input, and the
// save of amounts left dirty.
#include "BookServices.h"
#include "Calculator.h"
#include "DicTableUT.h"
#include "InvestDlgFixture.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "NMarketBondDlgBase.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "StockTrans.h"
#include "TransDlgRegistry.h"
#include "sdObject.h"

#include <QLineEdit>
#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;
using namespace InvestDlgTest;
using TDlg = TransDlg::TTransDlgFm;

namespace {
constexpr int BondAcct = 9, UsdBondAcct = 10;
// A bond the account holds, one it does not, and a dollar bond.
constexpr int Held = 601, Unheld = 602, Dollar = 603;

void AddBond(int id, int currency, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 5, ?)"), {id, name});
  Exec(QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, PubDate, EndDate, Rate, PayType, ParValue, "
                      "TaxFlag, CurrType) values (?, ?, '2023-03-01', '2028-03-01', 0.03, 0, 1000000, 0, ?)"),
       {id, name, currency});
}

// Face value 20000 of Held in the bond account.
struct Fixture {
  Fixture()
  {
    AddAcct(BondAcct, 9, Rmb, QStringLiteral("国债账户"));
    AddAcct(UsdBondAcct, 9, Usd, QStringLiteral("美元债券"));
    AddBond(Held, Rmb, QStringLiteral("23国债01"));
    AddBond(Unheld, Rmb, QStringLiteral("23国债02"));
    AddBond(Dollar, Usd, QStringLiteral("美元债"));
    AddHolding(BondAcct, Held, 20000, 20000, 20);
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  Book book;
};

QLineEdit *Edit(TDlg &dlg, const QString &name) { return dlg.findChild<QLineEdit *>(name); }
}  // namespace

class TestBondDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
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
  void tradeAmounts_data();
  void tradeAmounts();
  void bondListsFollowTheAccount_data();
  void bondListsFollowTheAccount();
  void badInput_data();
  void badInput();
  void checkOrder_data();
  void checkOrder();
  void dirtyAmountsRecomputedAtSave();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestBondDlgs::factory_data()
{
  InvestDlgTest::AddFactoryColumns();
  QTest::newRow("buy") << int(TTT_NMarketBondBuy) << "TransDlg::TNMarketBondBuyDlgFm" << "国债买入";
  QTest::newRow("sell") << int(TTT_NMarketBondSell) << "TransDlg::TNMarketBondSellDlgFm" << "国债卖出";
  QTest::newRow("maturity") << int(TTT_NMarketBondMature) << "TransDlg::TNMarketBondMatureDlgFm" << "国债到期";
  QTest::newRow("early cash-in") << int(TTT_NMarketBondCashAhead) << "TransDlg::TNMarketBondCashAheadDlgFm"
                                 << "国债提前兑取";
  QTest::newRow("transfer in") << int(TTT_NMarketBondIn) << "TransDlg::TNMarketBondInDlgFm" << "国债划入";
  QTest::newRow("transfer out") << int(TTT_NMarketBondOut) << "TransDlg::TNMarketBondOutDlgFm" << "国债划出";
  QTest::newRow("interest") << int(TTT_NMarketInterest) << "TransDlg::TNMarketBondInterestDlgFm" << "国债利息";
}

void TestBondDlgs::factory()
{
  Fixture f;
  CheckOpensItsDialog(BondAcct, Held);
}

// Amounts by hand: value = face x (price + interest) / 100; buy value + fee, sale value
// - fee, early cash-in the value, maturity price x face / 100.
void TestBondDlgs::tradeAmounts_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("interest");  // empty: the dialog has no such field
  QTest::addColumn<QString>("face");
  QTest::addColumn<QString>("fee");       // empty: no fee field
  QTest::addColumn<QString>("feeLater");  // typed into the fee once the amount is shown
  QTest::addColumn<QString>("amount");
  QTest::newRow("buy") << int(TTT_NMarketBondBuy) << "101.25" << "1.5" << "10000" << "5" << "" << "10280.00";
  QTest::newRow("buy, fee raised to 8 afterwards")
      << int(TTT_NMarketBondBuy) << "101.25" << "1.5" << "10000" << "5" << "8" << "10283.00";
  QTest::newRow("buy below par") << int(TTT_NMarketBondBuy) << "98.5" << "1.2" << "10000" << "5" << "" << "9975.00";
  QTest::newRow("sale pays the fee from the proceeds")
      << int(TTT_NMarketBondSell) << "101.25" << "1.5" << "10000" << "5" << "" << "10270.00";
  QTest::newRow("sale, fee lowered to 2 afterwards")
      << int(TTT_NMarketBondSell) << "101.25" << "1.5" << "10000" << "5" << "2" << "10273.00";
  QTest::newRow("early cash-in") << int(TTT_NMarketBondCashAhead) << "99.5" << "2.1" << "5000" << "" << ""
                                 << "5080.00";
  QTest::newRow("maturity at par") << int(TTT_NMarketBondMature) << "100" << "" << "10000" << "" << "" << "10000.00";
  QTest::newRow("face value of cents") << int(TTT_NMarketBondBuy) << "100" << "0" << "150.50" << "0" << ""
                                       << "150.50";
}

void TestBondDlgs::tradeAmounts()
{
  QFETCH(int, type);
  QFETCH(QString, price);
  QFETCH(QString, interest);
  QFETCH(QString, face);
  QFETCH(QString, fee);
  QFETCH(QString, feeLater);
  QFETCH(QString, amount);
  Fixture f;
  ScriptedPrompter prompter;
  QString shownAmount;
  WhenModal<TNMarketBondTradeDlgBase>(
      [&](TNMarketBondTradeDlgBase &dlg) {
        TypeAndLeave(dlg.edPrice, price);
        if (dlg.edInterest)
          TypeAndLeave(dlg.edInterest, interest);
        TypeAndLeave(dlg.edQuantity, face);
        if (dlg.edFee) {
          dlg.edFeeEnter();
          TypeAndLeave(dlg.edFee, fee);
        }
        if (!feeLater.isEmpty()) {
          dlg.edFeeEnter();
          TypeAndLeave(dlg.edFee, feeLater);
        }
        shownAmount = Shown(dlg.edCashSum);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TNMarketBondTradeDlgBase>);
  QCOMPARE(TTransDlgFm::NewTransaction(type, BondAcct, Held, 0), 1);
  QCOMPARE(shownAmount, Cents(amount));
  QVERIFY(prompter.requests.isEmpty());
  std::unique_ptr<TStdTransaction> saved = TStdTransaction::LoadTransaction(LastTransID(), StoreBook);
  QVERIFY(saved);
  auto &trade = dynamic_cast<TStockTrans &>(*saved);
  QCOMPARE(trade.TransType(), type);
  QCOMPARE(trade.SecurityID, Held);
  QCOMPARE(trade.Price, price.toDouble());
  QCOMPARE(trade.GetQuantity().Format(2), Cents(face));
  QCOMPARE(trade.GetMoney().Format(2), Cents(amount));
  // The accrued interest is kept in the commission; the fee as typed last.
  QCOMPARE(trade.Commission.Format(2), Cents(interest.isEmpty() ? QStringLiteral("0") : interest));
  const QString lastFee = feeLater.isEmpty() ? fee : feeLater;
  QCOMPARE(trade.TotalFee.Format(2), Cents(lastFee.isEmpty() ? QStringLiteral("0") : lastFee));
}

// Which bonds each list offers for the chosen account (0: none chosen).
void TestBondDlgs::bondListsFollowTheAccount_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("account");
  QTest::addColumn<QList<int>>("offered");
  QTest::addColumn<bool>("addNew");
  QTest::newRow("buy: the bonds of the currency") << int(TTT_NMarketBondBuy) << BondAcct << QList<int>{Held, Unheld}
                                                  << true;
  QTest::newRow("buy without an account") << int(TTT_NMarketBondBuy) << 0 << QList<int>{} << false;
  QTest::newRow("buy on a dollar account") << int(TTT_NMarketBondBuy) << UsdBondAcct << QList<int>{Dollar} << true;
  QTest::newRow("sale: only what is held") << int(TTT_NMarketBondSell) << BondAcct << QList<int>{Held} << false;
  QTest::newRow("interest: only what is held") << int(TTT_NMarketInterest) << BondAcct << QList<int>{Held} << false;
  QTest::newRow("transfer in: the bonds of the currency")
      << int(TTT_NMarketBondIn) << BondAcct << QList<int>{Held, Unheld} << true;
}

void TestBondDlgs::bondListsFollowTheAccount()
{
  QFETCH(int, type);
  QFETCH(int, account);
  QFETCH(QList<int>, offered);
  QFETCH(bool, addNew);
  Fixture f;
  QList<int> listed;
  bool offersNew = false;
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        auto *codes = Field<TKVDropDownList>(dlg, "selCode");
        listed = DropDownKeys(codes);
        offersNew = bool(codes->OnAddNew);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TransDlgs::NewTransaction(type, account, 0, 0), 2);
  QCOMPARE(listed, offered);
  QCOMPARE(offersNew, addNew);
}

void TestBondDlgs::badInput_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("account");
  QTest::addColumn<QStringList>("typed");  // field name, text, ...
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  const QStringList trade{"edPrice", "101", "edInterest", "1", "edQuantity", "10000", "edFee", "5"};
  QTest::newRow("no bond account") << int(TTT_NMarketBondBuy) << 0 << trade << "请选择一个债券账户"
                                   << "selInvestAcct";
  QTest::newRow("face value 0") << int(TTT_NMarketBondBuy) << BondAcct
                                << QStringList{"edPrice", "101", "edInterest", "1", "edQuantity", "0"}
                                << "总面值不能为零和负数" << "edQuantity";
  QTest::newRow("negative face value") << int(TTT_NMarketBondCashAhead) << BondAcct
                                       << QStringList{"edPrice", "99", "edInterest", "1", "edQuantity", "-5000"}
                                       << "总面值不能为零和负数" << "edQuantity";
  QTest::newRow("price 0") << int(TTT_NMarketBondSell) << BondAcct
                           << QStringList{"edPrice", "0", "edInterest", "1", "edQuantity", "10000"}
                           << "全价不能为零和负数" << "edPrice";
  QTest::newRow("negative accrued interest") << int(TTT_NMarketBondBuy) << BondAcct
                                             << QStringList{"edPrice", "101", "edInterest", "-1", "edQuantity", "10000"}
                                             << "应计利息不能为负数" << "edInterest";
  QTest::newRow("a fee above the proceeds") << int(TTT_NMarketBondSell) << BondAcct
                                            << QStringList{"edFee", "5", "edPrice", "1", "edInterest", "0",
                                                           "edQuantity", "100"}
                                            << "金额不能为零和负数" << "edCashSum";
  QTest::newRow("negative fee on a buy") << int(TTT_NMarketBondBuy) << BondAcct
                                         << QStringList{"edPrice", "101", "edInterest", "0", "edQuantity", "10000",
                                                        "edFee", "-1"}
                                         << "总费用不能为负数" << "edFee";
  QTest::newRow("interest of 0") << int(TTT_NMarketInterest) << BondAcct << QStringList{"edInterSum", "0"}
                                 << "金额不能为零和负数" << "edInterSum";
  QTest::newRow("transfer in of face value 0") << int(TTT_NMarketBondIn) << BondAcct
                                               << QStringList{"edQuantity", "0", "edCost", "100"}
                                               << "面值不能为零或负数" << "edQuantity";
  QTest::newRow("transfer out of a negative face value")
      << int(TTT_NMarketBondOut) << BondAcct << QStringList{"edQuantity", "-100"} << "总面值不能为零和负数"
      << "edQuantity";
}

void TestBondDlgs::badInput()
{
  QFETCH(int, type);
  QFETCH(int, account);
  QFETCH(QStringList, typed);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  Fixture f;
  ScriptedPrompter prompter;
  QString focused;
  bool open = false;
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        for (int i = 0; i + 1 < typed.size(); i += 2)
          TypeAndLeave(Edit(dlg, typed[i]), typed[i + 1]);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        open = dlg.isVisible();
        focused = dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TransDlgs::NewTransaction(type, account, account > 0 ? Held : 0, 0), 2);
  QVERIFY(open);
  QCOMPARE(prompter.Texts(), QStringList{message});
  QCOMPARE(focused, focus);
  QCOMPARE(Trades(), 1);
}

void TestBondDlgs::checkOrder_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QStringList>("refusals");
  // The fee is shown above the amount and checked after it.
  QTest::newRow("purchase") << int(TTT_NMarketBondBuy)
                            << QStringList{"edPrice 请输入全价", "edInterest 请输入应计利息", "edQuantity 请输入总面值",
                                           "edFee 请输入总费用"};
  QTest::newRow("early encashment") << int(TTT_NMarketBondCashAhead)
                                    << QStringList{"edPrice 请输入全价", "edInterest 请输入应计利息",
                                                   "edQuantity 请输入总面值"};
  QTest::newRow("transfer in") << int(TTT_NMarketBondIn)
                               << QStringList{"edQuantity 请输入面值", "edCost 请输入成本金额"};
}

// Every figure left empty: each save refuses the first empty field in the dialog's order
// of checks, with the focus on it; a good value typed there, the next save goes on.
void TestBondDlgs::checkOrder()
{
  QFETCH(int, type);
  QFETCH(QStringList, refusals);
  Fixture f;
  const QStringList seen = RefusalOrderOfNew(
      type, BondAcct, Held, {"edPrice", "edInterest", "edQuantity", "edFee", "edCashSum", "edCost"},
      [](const QString &name) {
        return name == QLatin1String("edPrice") ? QStringLiteral("99") : QStringLiteral("1000");
      });
  QCOMPARE(seen, refusals);
}

// Price, interest and face value typed but never left: the save computes the amount
// from them, not from the empty fields before.
void TestBondDlgs::dirtyAmountsRecomputedAtSave()
{
  Fixture f;
  ScriptedPrompter prompter;
  WhenModal<TNMarketBondTradeDlgBase>(
      [&](TNMarketBondTradeDlgBase &dlg) {
        TypeAndLeave(dlg.edPrice, QStringLiteral("100"));
        TypeAndLeave(dlg.edQuantity, QStringLiteral("10000"));
        TypeAmount(dlg.edPrice, QStringLiteral("101.25"));
        TypeAmount(dlg.edInterest, QStringLiteral("1.5"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TNMarketBondTradeDlgBase>);
  QCOMPARE(TTransDlgFm::NewTransaction(TTT_NMarketBondBuy, BondAcct, Held, 0), 1);
  std::unique_ptr<TStdTransaction> saved = TStdTransaction::LoadTransaction(LastTransID(), StoreBook);
  QCOMPARE(dynamic_cast<TStockTrans &>(*saved).GetMoney().Format(2), Cents(QStringLiteral("10275")));
}

QTEST_MAIN(TestBondDlgs)
#include "tst_bonddlgs.moc"
