// Every entry dialog that takes something out of an account against what the account
// holds there: taking out more asks first, naming the holding (shares, fund units, bond
// face value, household items, foreign currency, an insurance policy's cash value), and
// is refused where it cannot be meant (more principal than a fixed deposit holds, a bad
// debt above what is owed). A declined question or a refusal keeps the dialog open with
// what was typed and saves nothing.
#include "BondCalc.h"
#include "BookServices.h"
#include "Calculator.h"
#include "DepositAcct.h"
#include "DicTableUT.h"
#include "TransObject.h"
#include "InvestDlgFixture.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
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
// The deposit is the book's next account; the others take their own numbers.
constexpr int Deposit = 4, Stock = 8, Bonds = 9, Funds = 10, Goods = 11, Loan = 12, Policy = 13;
// Object numbers, separate from the account numbers above. The sofa has no constant, because its
// ID is given when it is saved.
constexpr int Share = 501, Fund = 601, Bond = 602;

// Writes only the row common to all objects. The caller adds the row with the details in the table
// for that kind, under the same ID.
void AddObject(int id, int kind, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, ?, ?)"),
       {id, kind, name});
}

// What each account holds: 2,000 shares, 10,000 fund units, 20,000 of bond face value,
// 3 sofas, 920 dollars in the foreign-exchange account, 10,000 in the deposit,
// 10,049.54 lent, and a policy whose cash value is 3,000.
struct Fixture {
  // Saves the deposit first, because its number must come out as 4, then adds accounts and
  // objects, then the holdings that refer to them. The tests rely on the exact quantities: several
  // rows take out precisely what is held.
  Fixture()
  {
    TFixedDepositAcct d;
    d.Name = QStringLiteral("一年定期");
    d.CurrType = Rmb;
    d.DepositKind = dkLumpSum;
    d.InitSum = M(10000);
    d.Term = 12;
    d.BeginDate = QDate(2023, 6, 15);
    d.SetYearRate(1.5);
    d.EndAmount = M(10150);
    d.SetRemind(false);
    if (!d.Save() || d.ID != Deposit)
      qFatal("cannot write the fixture deposit");
    AddAcct(Stock, 8, Rmb, QStringLiteral("股票账户"));
    Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, 1)"), {Stock});
    AddObject(Share, 3, QStringLiteral("甲股"));
    Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                        "values (?, '甲股', '600001', 1, 1)"),
         {Share});
    AddAcct(Funds, 10, Rmb, QStringLiteral("基金账户"));
    AddObject(Fund, 4, QStringLiteral("债券基金"));
    Exec(QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType, SGRate, SHRate) "
                        "values (?, '债券基金', '债券基金', '000001', 1, 0.015, 0.005)"),
         {Fund});
    AddAcct(Bonds, 9, Rmb, QStringLiteral("国债账户"));
    AddObject(Bond, 5, QStringLiteral("23国债01"));
    Exec(QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, PubDate, EndDate, Rate, PayType, ParValue, "
                        "TaxFlag, CurrType) values (?, '23国债01', '2023-03-01', '2028-03-01', 0.03, 0, 1000000, 0, 1)"),
         {Bond});
    AddAcct(Goods, 11, Rmb, QStringLiteral("家居"));
    TPracObject sofa;
    sofa.PracName = QStringLiteral("沙发");
    sofa.SetPracType(3);  // preset kind "家具"
    sofa.Value = sofa.InitValue = M(2000);
    if (!sofa.Save())
      qFatal("cannot save the fixture item");
    // Kept for the tests, since the data rows are built before any Fixture exists and can only
    // name the item as "SOFA".
    Sofa = sofa.ID;
    AddAcct(Loan, 6, Rmb, QStringLiteral("借给朋友"));
    AddAcct(Policy, 13, Rmb, QStringLiteral("养老保险"));
    Exec(QStringLiteral("insert into TBInsure (AcctID, InsureType, AsSave, IsForLife, BeginDate, EndDate, Years) "
                        "values (?, 0, 1, 0, '2024-01-01', '2034-01-01', 10)"),
         {Policy});
    // The third argument is the quantity held, the last the type of entry that brings it in. For
    // securities, funds and goods the second is an object; for the accounts holding money it is
    // the currency.
    AddHolding(Stock, Share, 2000, 20000, TTT_StockIn);
    AddHolding(Funds, Fund, 10000, 10000, TTT_FundIn);
    AddHolding(Bonds, Bond, 20000, 20000, TTT_NMarketBondIn);
    AddHolding(Goods, Sofa, 3, 0, TTT_PracAssetBuy);
    AddHolding(Forex, Usd, 920, 0, TTT_CashAdjust);
    AddHolding(Deposit, Rmb, 10000, 0, TTT_LZCashDeposit);
    AddHolding(Loan, Rmb, 10049.54, 0, TTT_DebtLend);
    AddHolding(Policy, Rmb, 3000, 0, TTT_InsurePayFee);
    // Refreshed after the last insert, so that the dialogs look up and compare with the holdings
    // just written.
    FeeCalc().Reset();
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  Book book;
  int Sofa = 0;
};

// "name=text" pairs, ";" between them: a drop-down takes the text as its key ("SOFA"
// the fixture's item), a field is typed and left.
void Enter(TDlg &dlg, const QString &input, int sofa = 0)
{
  // Works on a copy, because replace() changes the string it is called on. An input without SOFA
  // does not need the last argument. The pairs are entered from left to right, which matters where
  // leaving a field makes the dialog work out another.
  for (const QString &pair : QString(input).replace(QStringLiteral("SOFA"), QString::number(sofa)).split(u';', Qt::SkipEmptyParts)) {
    // The first section is the name; the second call takes everything after the first "=".
    const QString name = pair.section(u'=', 0, 0), text = pair.section(u'=', 1);
    if (auto *list = dlg.findChild<TKVDropDownList *>(name)) {
      list->SetKey(text.toInt());
      // Setting the key alone does not run the handler a user's pick would, so it is called here
      // if there is one.
      if (list->OnCloseUp)
        list->OnCloseUp();
    } else if (auto *edit = dlg.findChild<QLineEdit *>(name)) {
      TypeAndLeave(edit, text);
    } else {
      // QFAIL records the failure but returns only from this function; the calling test goes on
      // with the fields entered so far.
      QFAIL(qPrintable(QStringLiteral("no field ") + name));
    }
  }
}
}  // namespace

// The tests use Fixture afresh for each row, so an entry saved in one row does not reduce the
// holding in the next. The settings object lives for the whole run.
class TestHoldingDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  // The contexts are released before the settings object.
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
  void takingOutMoreThanHeld_data();
  void takingOutMoreThanHeld();
  void editedEntryCountsItsOwnUnits();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestHoldingDlgs::takingOutMoreThanHeld_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("acct");
  QTest::addColumn<int>("obj");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("field");     // the field that keeps what was typed
  QTest::addColumn<int>("answer");        // to a question
  QTest::addColumn<QString>("message");   // a piece of the question or refusal; empty: none
  QTest::addColumn<bool>("question");     // a question (else a refusal)
  QTest::addColumn<bool>("saved");
  // The answers are picked to expose a wrong path. Rows within the holding queue No, so a question
  // asked by mistake would stop the save; rows with a refusal queue Yes, which must not get past
  // it.
  const int Yes = ID::YES, No = ID::NO;
  // Shares are counted whole, so the message shows 2000 and 2500; fund units and money appear with
  // two decimals.
  QTest::newRow("stock sale beyond the holding")
      << int(TTT_StockSell) << Stock << Share << "edPrice=10;edQuantity=2500" << "edQuantity" << No
      << "账户[股票账户]只持有甲股 2000，少于本次的数量 2500" << true << false;
  // In this dialog edAmount holds the number of shares, so 2,500 is set against the 2,000 held.
  QTest::newRow("stock transfer out beyond it")
      << int(TTT_StockOut) << Stock << Share << "edAmount=2500" << "edAmount" << No << " 2000，" << true << false;
  // Taking out exactly what is held, 10,000 of 10,000, is not more than held and asks nothing.
  QTest::newRow("fund redemption within the holding")
      << int(TTT_FundSell) << Funds << Fund << "edPrice=1;edQuantity=10000" << "edQuantity" << No << "" << true << true;
  QTest::newRow("fund redemption beyond it, declined")
      << int(TTT_FundSell) << Funds << Fund << "edPrice=1;edQuantity=15000" << "edQuantity" << No
      << "账户[基金账户]只持有债券基金 10000.00，少于本次的数量 15000.00" << true << false;
  // The holding is a warning, not a limit: with Yes the same 15,000 units are saved.
  QTest::newRow("fund redemption beyond it, confirmed")
      << int(TTT_FundSell) << Funds << Fund << "edPrice=1;edQuantity=15000" << "edQuantity" << Yes << "10000.00" << true
      << true;
  QTest::newRow("fund transfer out beyond it")
      << int(TTT_FundOut) << Funds << Fund << "edQuantity=15000" << "edQuantity" << No << "债券基金 10000.00" << true
      << false;
  // Face value is what is compared, 30,000 against 20,000; the price of 100 plays no part in it.
  QTest::newRow("bond sale beyond the face value held")
      << int(TTT_NMarketBondSell) << Bonds << Bond << "edPrice=100;edInterest=0;edQuantity=30000;edFee=0" << "edQuantity"
      << No << "账户[国债账户]只持有23国债01 20000.00，少于本次的数量 30000.00" << true << false;
  QTest::newRow("bond transfer out beyond it")
      << int(TTT_NMarketBondOut) << Bonds << Bond << "edQuantity=30000" << "edQuantity" << No << "20000.00" << true
      << false;
  QTest::newRow("bond transfer out within it")
      << int(TTT_NMarketBondOut) << Bonds << Bond << "edQuantity=20000" << "edQuantity" << No << "" << true << true;
  // No object is passed to the dialog; the item is chosen in the SelObject list through the input.
  QTest::newRow("goods sale beyond the items held")
      << int(TTT_PracAssetSell) << Goods << 0 << "SelObject=SOFA;EdPrice=100;edQuantity=5"
      << "edQuantity" << No << "账户[家居]只持有沙发 3，少于本次的数量 5" << true << false;
  QTest::newRow("goods sale within them")
      << int(TTT_PracAssetSell) << Goods << 0 << "SelObject=SOFA;EdPrice=100;edQuantity=3"
      << "edQuantity" << No << "" << true << true;
  // The rate is for 100 units of the currency sold: 2,000 x 710 / 100 = 14,200. What is compared
  // with the 920 held is the amount given out, not the one received.
  QTest::newRow("foreign currency sold beyond what is held")
      << int(TTT_CurrExchange) << int(Forex) << 0
      << QStringLiteral("selCurrOut=%1;selCurrIn=%2;edRate=710;edAmountOut=2000;edAmountIn=14200").arg(Usd).arg(Rmb)
      << "edAmountOut" << No << "账户[外汇]只持有美元 920.00，少于本次的数量 2000.00" << true << false;
  QTest::newRow("foreign currency sold, confirmed")
      << int(TTT_CurrExchange) << int(Forex) << 0
      << QStringLiteral("selCurrOut=%1;selCurrIn=%2;edRate=710;edAmountOut=2000;edAmountIn=14200").arg(Usd).arg(Rmb)
      << "edAmountOut" << Yes << "920.00" << true << true;
  // More principal than the deposit holds cannot be confirmed, so the message is no question and
  // the queued Yes changes nothing. The interest is set to 0 to leave the principal as the only
  // figure at issue.
  QTest::newRow("withdrawal above the deposit is refused")
      << int(TTT_Cashwithdraw) << Deposit << 0 << "edAmount=15000;EdInterest=0" << "edAmount" << Yes
      << "本金不能超过定期账户现有的余额 10,000.00" << false << false;
  QTest::newRow("withdrawal of the whole deposit")
      << int(TTT_Cashwithdraw) << Deposit << 0 << "edAmount=10000;EdInterest=0" << "edAmount" << Yes << "" << false
      << true;
  QTest::newRow("bad debt above what is owed is refused")
      << int(TTT_DebtAdjust) << Loan << 0 << "edAmount=20000" << "edAmount" << Yes
      << "本金不能超过尚欠的本金 10,049.54" << false << false;
  // Writing off the full 10,049.54 is allowed; only a larger sum is refused.
  QTest::newRow("bad debt of what is owed")
      << int(TTT_DebtAdjust) << Loan << 0 << "edAmount=10049.54" << "edAmount" << Yes << "" << false << true;
  // The policy's cash value is its balance, 3,000.00, built up by the fixture's entry; 5,000
  // exceeds it.
  QTest::newRow("insurance refund above the cash value")
      << int(TTT_InsureGetFee) << Policy << 0 << "edAmount=5000" << "edAmount" << No
      << "账户[养老保险]只持有现金价值 3000.00，少于本次的数量 5000.00" << true << false;
  QTest::newRow("insurance refund within it")
      << int(TTT_InsureGetFee) << Policy << 0 << "edAmount=3000" << "edAmount" << No << "" << true << true;
}

// Enters the row's input, tries to save once and then compares three things that must agree: what
// was asked, whether an entry was added and whether the dialog stayed open. A dialog still open at
// the end is cancelled.
void TestHoldingDlgs::takingOutMoreThanHeld()
{
  QFETCH(int, type);
  QFETCH(int, acct);
  QFETCH(int, obj);
  QFETCH(QString, input);
  QFETCH(QString, field);
  QFETCH(int, answer);
  QFETCH(QString, message);
  QFETCH(bool, question);
  QFETCH(bool, saved);
  Fixture f;
  const int before = Trades();
  ScriptedPrompter prompter;
  // Queued before the dialog opens, since a question comes up in the middle of the click on save.
  prompter.Queue(answer);
  bool open = false;
  QString typed, kept;
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        Enter(dlg, input, f.Sofa);
        // Read from the field and not taken from the input, because leaving the field may have
        // changed how the number is written.
        typed = Field<QLineEdit>(dlg, qPrintable(field))->text();
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        open = dlg.isVisible();
        kept = Field<QLineEdit>(dlg, qPrintable(field))->text();
      },
      CancelDialog<TDlg>);
  TDlg::NewTransaction(type, acct, obj, 0);
  const QStringList shown = prompter.Texts();
  // With no message expected, neither a question nor a refusal may appear.
  if (message.isEmpty()) {
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'|')));
  } else {
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(message), qPrintable(shown.first()));
    // The buttons tell the two apart: a question offers Yes and No, a refusal does not.
    QCOMPARE(bool(prompter.requests.first().flags & MB::YESNO), question);
  }
  // Counts the stored entries, so a declined question that still wrote something would be found.
  QCOMPARE(Trades(), before + (saved ? 1 : 0));
  QCOMPARE(open, !saved);
  // Once saved the dialog has closed, and there is no typed text left to protect.
  if (!saved)
    QCOMPARE(kept, typed);
}

// A stored redemption of 4,000 left 6,000 units; raised to 10,000 it takes out no more
// than was there before it, so nothing is asked.
void TestHoldingDlgs::editedEntryCountsItsOwnUnits()
{
  Fixture f;
  ScriptedPrompter prompter;
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        // 10,000 less 4,000 leaves 6,000 units, so the entry edited below is already part of the
        // balance.
        Enter(dlg, QStringLiteral("edPrice=1;edQuantity=4000"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_FundSell, Funds, Fund, 0), 1);
  const int id = LastTransID();
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        // Only the units change; the price comes from the stored entry. Set against the 6,000
        // left, 10,000 would be too many, but the 4,000 of the entry itself count as available
        // again: 6,000 + 4,000 = 10,000.
        Enter(dlg, QStringLiteral("edQuantity=10000"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::EditTransaction(id, 0), 1);
  // The same prompter serves both dialogs, so this covers the first save as well as the edit.
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  // The edit must replace the old 4,000 and not add to it, which leaves exactly nothing.
  // FindItem's result is used directly, so the item has to remain in the balances even at zero.
  QCOMPARE(AcctObjBalance()->FindItem(Funds, Fund)->LastSum.Format(2), QStringLiteral("0.00"));
}

QTEST_MAIN(TestHoldingDlgs)
#include "tst_holdingdlgs.moc"
