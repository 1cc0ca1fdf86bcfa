// The stock-account dialogs: the dialog of each type, the amounts and fees a trade
// shows and saves for the account's fee schedule, what "保存并新添" keeps, the
// security lists that follow the account, the refusals of bad input, the save of
// amounts left dirty, the question before selling more than is held, and the dividend
// that lowers a holding's cost.
#include "BondCalc.h"
#include "BookServices.h"
#include "Calculator.h"
#include "DicTableUT.h"
#include "InvestDlgFixture.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "StockBuyDlgFm.h"
#include "StockInDlgFm.h"
#include "StockInterestDlgFm.h"
#include "StockTrans.h"
#include "TransDlgRegistry.h"
#include "sdObject.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;
using namespace InvestDlgTest;
using TDlg = TransDlg::TTransDlgFm;

namespace {
// The dividend test writes the stock account and the share into its expected text as 8 and 501, so
// a change to either number here has to be made in that string too.
constexpr int Stock = 8, UsdStock = 9;
// A share (fee row of A shares), an exchange bond quoted per 100, a security without a
// fee row, and a share the account does not hold.
constexpr int Share = 501, Bond = 502, NoFee = 503, Unheld = 504;

// A security is two rows under one id, the general object and its security details. Both are
// needed before a holding or a dialog can refer to it. The currency is fixed at 1, the yuan the
// stock account uses.
void AddSecurity(int id, int type, const QString &code, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, ?)"), {id, name});
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (?, ?, ?, ?, 1)"),
       {id, name, code, type});
}

// A holding as a transfer in left it.
void AddHolding(int acct, int obj, double units, double cost) { InvestDlgTest::AddHolding(acct, obj, units, cost, 11); }

// Fee schedule of every row: commission 0.3 % with a minimum of 5, stamp duty 0.1 %
// and 2 per trade.
struct Fixture {
  // The member book is constructed before this body runs, so the inserts below have a book to
  // write to. A test has to create the fixture before it opens a dialog and keep it alive until
  // its last query.
  Fixture()
  {
    AddAcct(Stock, 8, Rmb, QStringLiteral("股票账户"));
    AddAcct(UsdStock, 8, Usd, QStringLiteral("美股账户"));
    // The two accounts get different security account types. The tests of the security lists rely
    // on this: the first account is offered the four securities below, while a sale from the
    // second offers none.
    Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, 1)"), {Stock});
    Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, 5)"), {UsdStock});
    AddSecurity(Share, 1, QStringLiteral("600001"), QStringLiteral("甲股"));
    AddSecurity(Bond, 4, QStringLiteral("010107"), QStringLiteral("国债七"));
    AddSecurity(NoFee, 6, QStringLiteral("1A0001"), QStringLiteral("上证指数"));
    AddSecurity(Unheld, 1, QStringLiteral("600002"), QStringLiteral("乙股"));
    // These three holdings count as the three trades already in the book. Tests that use Trades()
    // therefore expect 3 when nothing was saved and 4 after one save, and a fourth holding here
    // would shift those numbers. The 2000 shares are also the limit in the overselling test, and
    // their cost of 20000 is the base of the dividend test.
    AddHolding(Stock, Share, 2000, 20000);
    AddHolding(Stock, Bond, 5000, 4900);
    AddHolding(Stock, NoFee, 1000, 1000);
    // There is no where clause, so the securities that have a fee row share one schedule and the
    // expected fees can be worked out by hand. NoFee has no such row and stays without fees.
    Exec(QStringLiteral("update link.TbTransFee set YJFL=0.003,YHSL=0.001,JSFL=0,JYGF=0,ZDYJ=5,GHF=0,FJF=2,JSFSX=0"));
    // The reset follows the update so that the calculator works from the new rates and not from
    // any it read earlier.
    FeeCalc().Reset();
    // The lists and the balances are derived from the tables, so they are rebuilt last, after the
    // accounts, securities and holdings are in.
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  Book book;
};

}  // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
// row. Each test scripts a dialog with WhenModal, opens it through NewTransaction, and then
// compares what the script captured and what the book stored.
class TestStockDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    // The book's objects are freed while the settings still exist; the settings go last.
    BookContext::FreeAll();
    m_settings.reset();
  }
  // Runs before each data row, not just once per test function, so the services and dialogs are
  // registered before the fixture of that row is built.
  void init()
  {
    RegisterBookServices();
    RegisterTransDialogs();
  }
  void factory_data();
  void factory();
  void tradeAmounts_data();
  void tradeAmounts();
  void saveNewKeepsAccountsAndSecurity();
  void securityListsFollowTheAccount_data();
  void securityListsFollowTheAccount();
  void badInput_data();
  void badInput();
  void dirtyAmountsRecomputedAtSave();
  void sellingMoreThanHeldAsks_data();
  void sellingMoreThanHeldAsks();
  void dividendLowersCost();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestStockDlgs::factory_data()
{
  // The columns come from the shared helper, so each row has to keep its order: transaction type,
  // class name with its namespace, then the Chinese title. The class name is compared as text, and
  // renaming a dialog class means changing its row.
  InvestDlgTest::AddFactoryColumns();
  QTest::newRow("buy") << int(TTT_StockBuy) << "TransDlg::TStockBuyDlgFm" << "买入证券";
  QTest::newRow("sell") << int(TTT_StockSell) << "TransDlg::TStockSellDlgFm" << "卖出证券";
  QTest::newRow("new issue") << int(TTT_StockBuyNew) << "TransDlg::TStockBuyNewDlgFm" << "买新股";
  QTest::newRow("rights issue") << int(TTT_StockQuota) << "TransDlg::TStockQuotaDlgFm" << "配股";
  QTest::newRow("maturity") << int(TTT_StockBondMature) << "TransDlg::TStockBondMatureDlgFm" << "证券到期";
  QTest::newRow("transfer in") << int(TTT_StockIn) << "TransDlg::TStockInDlgFm" << "划入证券";
  QTest::newRow("transfer out") << int(TTT_StockOut) << "TransDlg::TStockOutDlgFm" << "划出证券";
  QTest::newRow("bonus shares") << int(TTT_StockDivid) << "TransDlg::TStockDividDlgFm" << "送股";
  QTest::newRow("dividend") << int(TTT_StockInterest) << "TransDlg::TStockInterestDlgFm" << "证券利息红利";
}

void TestStockDlgs::factory()
{
  // The checking is done in the shared helper, which takes the row's values by itself; only the
  // account and the security are passed here.
  Fixture f;
  CheckOpensItsDialog(Stock, Share);
}

// Fees by hand: commission max(0.3 %, 5), fee = commission + 0.1 % + 2, rounded to cents.
void TestStockDlgs::tradeAmounts_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("security");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("commTyped");  // typed into the commission after the price
  QTest::addColumn<QString>("comm");       // empty: the dialog has no such field
  QTest::addColumn<QString>("fee");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<double>("savedPrice");
  // Worked through: 10.5 x 1000 = 10500, commission 31.50, duty 10.50 and 2 per trade give a fee
  // of 44.00. A buy adds it to the price, 10544.00; the sale of the same size further down
  // subtracts it, 10456.00.
  QTest::newRow("buy, commission at its rate")
      << int(TTT_StockBuy) << Share << "10.5" << "1000" << "" << "31.50" << "44.00" << "10544.00" << 10.5;
  // 0.3 % of 1050 is 3.15, below the minimum, so the commission is 5.00. With 1.05 duty and 2 the
  // fee is 8.05.
  QTest::newRow("buy, the minimum commission")
      << int(TTT_StockBuy) << Share << "10.5" << "100" << "" << "5.00" << "8.05" << "1058.05" << 10.5;
  QTest::newRow("sale pays the fee from the proceeds")
      << int(TTT_StockSell) << Share << "10.5" << "1000" << "" << "31.50" << "44.00" << "10456.00" << 10.5;
  QTest::newRow("sale, the minimum commission")
      << int(TTT_StockSell) << Share << "10.5" << "100" << "" << "5.00" << "8.05" << "1041.95" << 10.5;
  QTest::newRow("no fee row: price x quantity")
      << int(TTT_StockBuy) << NoFee << "10.5" << "1000" << "" << "0.00" << "0.00" << "10500.00" << 10.5;
  // The value is 98.5 x 2000 / 100 = 1970, and the fees are taken from that: 5.91 + 1.97 + 2 =
  // 9.88. The saved price stays the quoted 98.5, not the price per unit.
  QTest::newRow("bond quoted per 100 of face value")
      << int(TTT_StockBuy) << Bond << "98.5" << "2000" << "" << "5.91" << "9.88" << "1979.88" << 98.5;
  // The price becomes 12.346 before it is multiplied, giving 12346. The parts of the fee are
  // rounded one by one: 37.04 + 12.35 + 2 = 51.39. Rounding only the sum of 37.038, 12.346 and 2
  // would give 51.38, so this row tells the two ways apart.
  QTest::newRow("a price of four decimals keeps three")
      << int(TTT_StockBuy) << Share << "12.3456" << "1000" << "" << "37.04" << "51.39" << "12397.39" << 12.346;
  // A typed commission replaces the computed 31.50, and the fee and the amount move by the same 5:
  // 44.00 to 49.00 and 10544.00 to 10549.00. On the sale below, a commission lower by 10 raises
  // the proceeds from 10456.00 to 10466.00.
  QTest::newRow("commission raised by 5 on a buy")
      << int(TTT_StockBuy) << Share << "10.5" << "1000" << "36.5" << "36.50" << "49.00" << "10549.00" << 10.5;
  QTest::newRow("commission lowered by 10 on a sale")
      << int(TTT_StockSell) << Share << "10.5" << "1000" << "21.5" << "21.50" << "34.00" << "10466.00" << 10.5;
  // The empty commission and fee columns make the test skip those comparisons, as these dialogs
  // add nothing to price x quantity.
  QTest::newRow("new issue: price x quantity")
      << int(TTT_StockBuyNew) << Unheld << "8.5" << "1000" << "" << "" << "" << "8500.00" << 8.5;
  QTest::newRow("rights issue: price x quantity")
      << int(TTT_StockQuota) << Share << "5" << "300" << "" << "" << "" << "1500.00" << 5.0;
  QTest::newRow("maturity: per 100 of face value")
      << int(TTT_StockBondMature) << Bond << "100.5" << "2000" << "" << "" << "" << "2010.00" << 100.5;
}

void TestStockDlgs::tradeAmounts()
{
  QFETCH(int, type);
  QFETCH(int, security);
  QFETCH(QString, price);
  QFETCH(QString, quantity);
  QFETCH(QString, commTyped);
  QFETCH(QString, comm);
  QFETCH(QString, fee);
  QFETCH(QString, amount);
  QFETCH(double, savedPrice);
  Fixture f;
  ScriptedPrompter prompter;
  QString shownComm, shownFee, shownAmount, shownPrice;
  // The script has to be in place before NewTransaction, which does not return until the dialog is
  // closed. It fills the locals above by reference, and they are compared once the dialog is gone.
  WhenModal<TStockTradeDlgBase>(
      [&](TStockTradeDlgBase &dlg) {
        TypeAndLeave(dlg.edPrice, price);
        TypeAndLeave(dlg.edQuantity, quantity);
        // The sale rows expect a commission too, so this cast has to succeed for the sale dialog
        // as well as for the purchase. Where it gives null the commission and fee texts stay
        // empty, and such rows leave those columns blank.
        auto *buy = qobject_cast<TStockBuyDlgFm *>(&dlg);
        if (buy && !commTyped.isEmpty()) {
          // The enter handler is called directly before the typing, so the dialog handles the edit
          // as one that starts from the commission computed for price and quantity. Both of those
          // have to be left first, or there is no computed commission to change.
          buy->edCommEnter();
          TypeAndLeave(buy->edComm, commTyped);
        }
        // Leaving the field shows the price in its format; that changes no amount.
        dlg.edPrice->SetValue(dlg.PriceOf());
        shownPrice = dlg.edPrice->text();
        if (buy) {
          shownComm = Shown(buy->edComm);
          shownFee = Shown(buy->edFee);
        }
        shownAmount = Shown(dlg.edCashSum);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  // The result is 1 when the dialog closed by saving and 2 when it was cancelled, so this line
  // already proves that the save was accepted.
  QCOMPARE(TTransDlgFm::NewTransaction(type, Stock, security, 0), 1);
  QCOMPARE(shownPrice, QString::number(savedPrice, 'f', 3));
  if (!comm.isEmpty()) {
    QCOMPARE(shownComm, Cents(comm));
    QCOMPARE(shownFee, Cents(fee));
  }
  QCOMPARE(shownAmount, Cents(amount));
  // The trade is loaded again from the book by its id, so the comparisons below test what was
  // stored and not what the dialog still held in memory.
  std::unique_ptr<TStdTransaction> saved = TStdTransaction::LoadTransaction(LastTransID(), StoreBook);
  QVERIFY(saved);
  auto &trade = dynamic_cast<TStockTrans &>(*saved);
  QCOMPARE(trade.TransType(), type);
  QCOMPARE(trade.SecurityID, security);
  // QCOMPARE on doubles allows a tiny relative error, which is enough for prices such as 12.346
  // that have no exact binary form.
  QCOMPARE(trade.Price, savedPrice);
  QCOMPARE(trade.GetMoney().Format(2), Cents(amount));
  if (!comm.isEmpty())
    QCOMPARE(trade.TotalFee.Format(2), Cents(fee));
  // Good input must raise no message or question, the sales within the 2000 held included.
  QVERIFY(prompter.requests.isEmpty());
}

void TestStockDlgs::saveNewKeepsAccountsAndSecurity()
{
  Fixture f;
  ScriptedPrompter prompter;
  QStringList after;
  int acct = 0, cash = 0, security = 0, person = -1;
  WhenModal<TStockBuyDlgFm>(
      [&](TStockBuyDlgFm &dlg) {
        dlg.selFundAcct->SetKey(Bank);
        // The last person in the list is picked so that the return to key 0 after the save can be
        // seen.
        dlg.selPerson->SetKey(dlg.selPerson->Items().KeyAt(dlg.selPerson->Items().Count() - 1));
        TypeAndLeave(dlg.edPrice, QStringLiteral("10.5"));
        TypeAndLeave(dlg.edQuantity, QStringLiteral("1000"));
        // Saving this way leaves the dialog open for the next trade, so the fields can be read
        // right after the click. The accounts and the security must still be set, while the person
        // and the five amounts start afresh.
        QTest::mouseClick(dlg.btnSaveNew, Qt::LeftButton);
        acct = dlg.selInvestAcct->Key();
        cash = dlg.selFundAcct->Key();
        security = dlg.selCode->Key();
        person = dlg.selPerson->Key();
        for (QLineEdit *e : {dlg.edPrice, dlg.edQuantity, dlg.edComm, dlg.edFee, dlg.edCashSum})
          after << Shown(e);
      },
      CancelDialog<TDlg>);
  // The result is 2 although a trade was saved, because the dialog was closed by cancelling the
  // empty second entry. The count of 4 on the next line is what proves the save.
  QCOMPARE(TTransDlgFm::NewTransaction(TTT_StockBuy, Stock, Share, 0), 2);
  QCOMPARE(Trades(), 4);
  QCOMPARE(acct, Stock);
  QCOMPARE(cash, Bank);
  QCOMPARE(security, Share);
  QCOMPARE(person, 0);
  QCOMPARE(after, QStringList(5, Cents(QStringLiteral("0"))));
  // The money went from the chosen cash account.
  QCOMPARE(Rows(LastTransID()).section(QStringLiteral(" | "), 1), QStringLiteral("2,20,1,-10544.00"));
}

// Which securities each list offers for the chosen account (0: none chosen).
void TestStockDlgs::securityListsFollowTheAccount_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("account");
  QTest::addColumn<QList<int>>("offered");
  // The order counts as well, since whole lists are compared: the securities come by rising id,
  // 501 to 504. Unheld appears only here, because the sale and the dividend offer just the three
  // holdings.
  QTest::newRow("buy: the account's market") << int(TTT_StockBuy) << Stock << QList<int>{Share, Bond, NoFee, Unheld};
  QTest::newRow("sale: only what is held") << int(TTT_StockSell) << Stock << QList<int>{Share, Bond, NoFee};
  QTest::newRow("dividend: only what is held") << int(TTT_StockInterest) << Stock << QList<int>{Share, Bond, NoFee};
  QTest::newRow("transfer in without an account") << int(TTT_StockIn) << 0 << QList<int>{};
  QTest::newRow("sale on another market") << int(TTT_StockSell) << UsdStock << QList<int>{};
}

void TestStockDlgs::securityListsFollowTheAccount()
{
  QFETCH(int, type);
  QFETCH(int, account);
  QFETCH(QList<int>, offered);
  Fixture f;
  QList<int> listed;
  // The list is found by its object name because the rows open different dialog classes. It is
  // read as the dialog opens, with no security passed in.
  WhenModal<TDlg>([&](TDlg &dlg) { listed = DropDownKeys(Field<TKVDropDownList>(dlg, "selCode")); }, CancelDialog<TDlg>);
  QCOMPARE(TTransDlgFm::NewTransaction(type, account, 0, 0), 2);
  QCOMPARE(listed, offered);
}

void TestStockDlgs::badInput_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("security");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("comm");  // typed after the amounts are computed
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::newRow("no security") << int(TTT_StockBuy) << 0 << "10" << "100" << "" << "请选择证券代码" << "selCode";
  QTest::newRow("price 0") << int(TTT_StockBuy) << Share << "0" << "100" << "" << "单价不能为零和负数" << "edPrice";
  QTest::newRow("negative price") << int(TTT_StockSell) << Share << "-3" << "100" << "" << "单价不能为零和负数"
                                  << "edPrice";
  QTest::newRow("quantity 0") << int(TTT_StockBuy) << Share << "10" << "0" << "" << "数量不能为零和负数"
                              << "edQuantity";
  // The typed 0.4 is not zero, but the quantity is rounded to a whole number before it is tested,
  // so it gets the same refusal as 0.
  QTest::newRow("quantity rounds to 0") << int(TTT_StockQuota) << Share << "10" << "0.4" << ""
                                        << "数量不能为零和负数" << "edQuantity";
  QTest::newRow("negative commission") << int(TTT_StockBuy) << Share << "10" << "100" << "-1" << "佣金不能为负数"
                                       << "edComm";
}

void TestStockDlgs::badInput()
{
  QFETCH(int, type);
  QFETCH(int, security);
  QFETCH(QString, price);
  QFETCH(QString, quantity);
  QFETCH(QString, comm);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  Fixture f;
  ScriptedPrompter prompter;
  QString focused;
  bool open = false;
  WhenModal<TStockTradeDlgBase>(
      [&](TStockTradeDlgBase &dlg) {
        TypeAndLeave(dlg.edPrice, price);
        TypeAndLeave(dlg.edQuantity, quantity);
        // The commission goes in last, since leaving the price or the quantity computes it anew
        // and would replace the -1. Only the purchase row fills this column, so the cast has a
        // dialog with that field.
        if (!comm.isEmpty())
          TypeAndLeave(qobject_cast<TStockBuyDlgFm *>(&dlg)->edComm, comm);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        // Both values are taken inside the script, while the dialog is still there. A refusal
        // keeps it open and puts the cursor in the field at fault.
        open = dlg.isVisible();
        focused = dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TTransDlgFm::NewTransaction(type, Stock, security, 0), 2);
  QVERIFY(open);
  QCOMPARE(prompter.requests.size(), 1);
  QCOMPARE(prompter.requests.first().text, message);
  QCOMPARE(focused, focus);
  // Only the fixture's three holdings are left, so the refused trade wrote nothing.
  QCOMPARE(Trades(), 3);
}

// A price typed but never left: the save computes the amounts from it, not from the
// price before.
void TestStockDlgs::dirtyAmountsRecomputedAtSave()
{
  Fixture f;
  ScriptedPrompter prompter;
  WhenModal<TStockBuyDlgFm>(
      [&](TStockBuyDlgFm &dlg) {
        TypeAndLeave(dlg.edPrice, QStringLiteral("10.5"));
        TypeAndLeave(dlg.edQuantity, QStringLiteral("1000"));
        // TypeAmount, unlike TypeAndLeave, does not leave the field, so the amounts on show still
        // belong to 10.5. A save that trusted them would store 10544.00 and a fee of 44.00.
        TypeAmount(dlg.edPrice, QStringLiteral("11"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TTransDlgFm::NewTransaction(TTT_StockBuy, Stock, Share, 0), 1);
  std::unique_ptr<TStdTransaction> saved = TStdTransaction::LoadTransaction(LastTransID(), StoreBook);
  auto &trade = dynamic_cast<TStockTrans &>(*saved);
  // 11000 + 33 + 11 + 2
  QCOMPARE(trade.GetMoney().Format(2), Cents(QStringLiteral("11046")));
  QCOMPARE(trade.TotalFee.Format(2), Cents(QStringLiteral("46")));
}

void TestStockDlgs::sellingMoreThanHeldAsks_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("questions");
  QTest::addColumn<int>("saved");
  // Selling exactly the 2000 held is allowed without a question; one share more asks. The answer
  // NO in this row is never used, and would block the save if a question did come up.
  QTest::newRow("sale within the holding") << int(TTT_StockSell) << "2000" << int(ID::NO) << 0 << 1;
  QTest::newRow("sale beyond it, declined") << int(TTT_StockSell) << "2001" << int(ID::NO) << 1 << 0;
  QTest::newRow("sale beyond it, confirmed") << int(TTT_StockSell) << "2001" << int(ID::YES) << 1 << 1;
  QTest::newRow("transfer out beyond it") << int(TTT_StockOut) << "2500" << int(ID::NO) << 1 << 0;
}

void TestStockDlgs::sellingMoreThanHeldAsks()
{
  QFETCH(int, type);
  QFETCH(QString, quantity);
  QFETCH(int, answer);
  QFETCH(int, questions);
  QFETCH(int, saved);
  Fixture f;
  ScriptedPrompter prompter;
  // The answer is queued before the dialog opens, because the question appears during the click on
  // save and has to be answered there.
  prompter.Queue(answer);
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        // The transfer out has no price to fill in and names its quantity field differently, so
        // the price is typed only where the cast succeeds and the quantity field is looked up by
        // name.
        if (auto *trade = qobject_cast<TStockTradeDlgBase *>(&dlg))
          TypeAndLeave(trade->edPrice, QStringLiteral("10"));
        TypeAndLeave(Field<QLineEdit>(dlg, type == TTT_StockOut ? "edAmount" : "edQuantity"), quantity);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  // The result is not compared, since it depends on the row: a declined sale leaves the dialog
  // open to be cancelled. The trade count below tells whether it was saved.
  TTransDlgFm::NewTransaction(type, Stock, Share, 0);
  QCOMPARE(prompter.requests.size(), questions);
  // The question has to name the quantity held, 2000, which none of the typed quantities contains.
  if (questions)
    QVERIFY2(prompter.requests.first().text.contains(QStringLiteral("2000")), qPrintable(prompter.requests.first().text));
  QCOMPARE(Trades(), 3 + saved);
}

void TestStockDlgs::dividendLowersCost()
{
  Fixture f;
  ScriptedPrompter prompter;
  bool costKept = false;
  WhenModal<TStockInterestDlgFm>(
      [&](TStockInterestDlgFm &dlg) {
        // The choice is made before the sum is typed and saved. It is read again after the save,
        // because the dialog stays open and has to keep it for the next dividend.
        dlg.RdCost->setChecked(true);
        TypeAndLeave(dlg.edInterSum, QStringLiteral("500"));
        QTest::mouseClick(dlg.btnSaveNew, Qt::LeftButton);
        costKept = dlg.RdCost->isChecked();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TTransDlgFm::NewTransaction(TTT_StockInterest, Stock, Share, 0), 2);
  QVERIFY(costKept);
  // The holding's cost falls by 500; no income is booked.
  QCOMPARE(Rows(LastTransID()), QStringLiteral("8,24,501,0.00,-500.00 | 8,0,1,500.00"));
  // The 2000 shares are unchanged and only the cost moves, 20000 - 500 = 19500. This reads the
  // cached balance, so the save has to update the cache as well as the rows.
  QCOMPARE(CacheSums().value(PairKey(Stock, Share)), SumText(M(2000), M(2000), M(19500)));
}

// QTEST_MAIN supplies main with the application object that widgets need. The moc include has to
// stay below it, as the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestStockDlgs)
#include "tst_stockdlgs.moc"
