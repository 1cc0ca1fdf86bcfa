// The transfer, exchange-transfer and foreign-exchange trade dialogs: the per-100 rate
// in both directions with the amounts it fills and the Price it stores, the accounts
// and currencies each dialog accepts, and the refusals of bad input.
#include "BookServices.h"
#include "CashTrans.h"
#include "CashXferDlgFm.h"
#include "CurrChgXferDlgFm.h"
#include "CurrExchangeDlgFm.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "InvestDlgFixture.h"
#include "KeyDropDown.h"
#include "Calculator.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "RateLine.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"
#include "TransObject.h"
#include "sdObject.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <algorithm>

using namespace TransDlg;
using namespace ModelTest;
using TDlg = TransDlg::TTransDlgFm;

namespace {
// Besides the fixture's accounts: a second foreign-exchange account, a cash account in
// dollars and a household-goods account.
constexpr int Forex2 = 10, UsdCash = 11, Goods = 12;

// The factor is yuan to one dollar, and a test may pass its own to get other rates. The dialogs
// show it per 100, so the default 8.27 appears as 827.0000.
struct Fixture {
  explicit Fixture(double usdInRmb = 8.27)
  {
    AddAcct(Forex2, 12, Usd, QStringLiteral("外汇二"));
    AddAcct(UsdCash, 1, Usd, QStringLiteral("美元现金"));
    AddAcct(Goods, 11, Rmb, QStringLiteral("家居"));
    RecreateDicTableList();
    BuildAcctObjBalance();
    // The price memory is loaded first and the rate stored into it afterwards, dated today, so the
    // test's rate is the one the dialogs find. The tests thus do not depend on any rate that comes
    // with the book.
    BookContext::Ensure<TPriceMemory>().Load();
    PriceMemory()->Store(Usd, Rmb, false, Money::FromDouble(usdInRmb), Money::FromInt(1), Today());
  }
  Book book;
};

// What a field holds, as its display format shows it once left.
QString Shown(const QLineEdit *edit, int decimals)
{
  // The commas that group thousands are removed before parsing. The text is then formatted to a
  // fixed number of decimals, so a typed 100 and a displayed 100.00 compare as equal.
  return Money::Parse(edit->text().remove(u',')).Format(decimals);
}

// Dollars the foreign-exchange account holds to sell.
void HoldDollars(int acct)
{
  // The holding is written as a transaction, so the balances have to be built again before a
  // dialog can see the 10000 dollars.
  AddHolding(acct, Usd, 10000, 0, TTT_CashAdjust);
  BuildAcctObjBalance();
}

// Reads the column itself, past the transaction classes, so the sign that marks a flipped rate is
// seen just as it is stored.
double StoredPrice(int id)
{
  TKvQuery q;
  return q.GetValue(QStringLiteral("select Price from TBTransaction where ID=?"), QStringLiteral("Price"), {id}).toDouble();
}

}  // namespace

// Each test sets the accounts by key, calls the dialog's own update method, types the amounts and
// clicks save. The script runs inside the modal dialog, and the comparisons follow once the dialog
// has closed.
class TestXferDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    // The book's objects are freed first and the settings last, so the settings are still there
    // during the clean-up.
    BookContext::FreeAll();
    m_settings.reset();
  }
  // Runs before each data row, so the registrations are in place when the row's fixture is
  // created.
  void init()
  {
    RegisterBookServices();
    RegisterTransDialogs();
  }
  void factory_data();
  void factory();
  void exchangeRate_data();
  void exchangeRate();
  void storedDirectionReopens();
  void rateReopens_data();
  void rateReopens();
  void transferSides_data();
  void transferSides();
  void transferCurrencyFollowsAccounts_data();
  void transferCurrencyFollowsAccounts();
  void forexTrade();
  void badInput_data();
  void badInput();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestXferDlgs::factory_data()
{
  InvestDlgTest::AddFactoryColumns();
  // The type is given as a plain number here, in the order the shared helper's columns expect:
  // type, class name with its namespace, title.
  QTest::newRow("transfer") << 4 << "TransDlg::TCashXferDlgFm" << "资金转账";
  QTest::newRow("foreign-exchange trade") << 5 << "TransDlg::TCurrExchangeDlgFm" << "外汇交易";
  QTest::newRow("exchange transfer") << 6 << "TransDlg::TCurrChgXferDlgFm" << "货币兑换";
}

void TestXferDlgs::factory()
{
  Fixture f;
  InvestDlgTest::CheckOpensDialog(Cash, 0);
}

// Dollars paid from the foreign-exchange account into the cash account in yuan, with
// the cache's 8.27 yuan to the dollar.
void TestXferDlgs::exchangeRate_data()
{
  QTest::addColumn<bool>("flip");        // click the first currency before typing
  QTest::addColumn<QString>("rateTyped"); // empty: keep the one shown
  QTest::addColumn<QString>("paidTyped"); // typed first, then left (empty: not typed)
  QTest::addColumn<QString>("receivedTyped");
  QTest::addColumn<QString>("rateShown");
  QTest::addColumn<QString>("paid");
  QTest::addColumn<QString>("received");
  QTest::addColumn<double>("price");  // the book keeps a price to six decimals
  // The rate is per 100 dollars, so 100 paid gives 100 x 827 / 100 = 827.00. The stored price is
  // per single unit, 8.27.
  QTest::newRow("direction 1 fills the received amount")
      << false << "" << "100" << "" << "827.0000" << "100.00" << "827.00" << 8.27;
  // Flipped, the rate says how many dollars 100 yuan cost: 100 / 8.27 = 12.0919 after rounding.
  // The price is stored per unit with a minus sign for the direction, -0.120919. The amount is now
  // a division, 100 / 0.120919, which still rounds to 827.00.
  QTest::newRow("flipped: rate per 100 received, Price negative")
      << true << "" << "100" << "" << "12.0919" << "100.00" << "827.00" << -0.120919;
  QTest::newRow("received typed fills the paid amount")
      << false << "" << "" << "827" << "827.0000" << "100.00" << "827.00" << 8.27;
  // Typed the other way round, the paid amount is a product: 413.5 x 0.120919 = 50.00 after
  // rounding.
  QTest::newRow("flipped, received typed") << true << "" << "" << "413.5" << "12.0919" << "50.00" << "413.50" << -0.120919;
  // At 8.27 the received 827 would call for 100 paid, but the typed 50 stays. The two amounts are
  // then saved although they do not match the rate.
  QTest::newRow("a typed paid amount is never overwritten")
      << false << "" << "50" << "827" << "827.0000" << "50.00" << "827.00" << 8.27;
  QTest::newRow("the user's own rate") << false << "800" << "100" << "" << "800.0000" << "100.00" << "800.00" << 8.0;
  QTest::newRow("the user's own rate, flipped")
      << true << "12.5" << "100" << "" << "12.5000" << "100.00" << "800.00" << -0.125;
}

void TestXferDlgs::exchangeRate()
{
  QFETCH(bool, flip);
  QFETCH(QString, rateTyped);
  QFETCH(QString, paidTyped);
  QFETCH(QString, receivedTyped);
  QFETCH(QString, rateShown);
  QFETCH(QString, paid);
  QFETCH(QString, received);
  QFETCH(double, price);
  Fixture f;
  ScriptedPrompter prompter;
  QString shownRate, shownPaid, shownReceived, first, second;
  WhenModal<TCurrChgXferDlgFm>(
      [&](TCurrChgXferDlgFm &dlg) {
        // The dollars are paid out and yuan received, so direction 1 quotes the dollar first. The
        // rate line is updated only after both accounts are set, since it needs both currencies.
        dlg.selAcctOut->SetKey(Forex);
        dlg.selAcctIn->SetKey(Cash);
        dlg.UpdateRateLine();
        // Clicking the first currency swaps the two and turns the rate round. It has to come
        // before a rate is typed, as the typed number is meant for the direction then on show.
        if (flip)
          QTest::mouseClick(dlg.RateLine->LbCurr1, Qt::LeftButton);
        first = dlg.RateLine->LbCurr1->text();
        second = dlg.RateLine->LbCurr2->text();
        // The rate goes in before the amounts, because leaving an amount field fills the other one
        // from the rate shown at that moment.
        if (!rateTyped.isEmpty())
          TypeAmount(dlg.RateLine->edRate, rateTyped);
        // Leaving the field is what triggers the filling; typing alone does not. An empty column
        // skips the field altogether, so it stays open to be filled from the other side.
        if (!paidTyped.isEmpty()) {
          TypeAmount(dlg.edAmountOut, paidTyped);
          Leave(dlg.edAmountOut);
        }
        if (!receivedTyped.isEmpty()) {
          TypeAmount(dlg.edAmountIn, receivedTyped);
          Leave(dlg.edAmountIn);
        }
        shownRate = Shown(dlg.RateLine->edRate, 4);
        shownPaid = Shown(dlg.edAmountOut, 2);
        shownReceived = Shown(dlg.edAmountIn, 2);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_CurrChgXfer, Forex), 1);
  // The collected messages are printed on failure, so the log shows which refusal stopped the
  // save.
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  const QString usd = CurrencyChineseName(Usd), rmb = CurrencyChineseName(Rmb);
  // The label names the currency that the 100 refers to: the dollar at first, the yuan after the
  // flip.
  QCOMPARE(first, QStringLiteral("每100%1兑换").arg(flip ? rmb : usd));
  QCOMPARE(second, flip ? usd : rmb);
  QCOMPARE(shownRate, rateShown);
  QCOMPARE(shownPaid, paid);
  QCOMPARE(shownReceived, received);
  const int id = LastTransID();
  // The sign is part of this comparison, so a right rate stored in the wrong direction fails here.
  QCOMPARE(StoredPrice(id), price);
  // The amounts are stored as shown: paid out of the dollars, received in yuan.
  QCOMPARE(Rows(id), QStringLiteral("%1,0,%2,-%3 | %4,0,%5,%6").arg(Forex).arg(Usd).arg(paid).arg(Cash).arg(Rmb).arg(received));
}

void TestXferDlgs::storedDirectionReopens()
{
  Fixture f;
  // The transaction is built and saved without a dialog, so the test covers reopening alone. The
  // figures agree with each other: 100 dollars at 12.5 dollars per 100 yuan are 100 / 0.125 = 800
  // yuan.
  TCurrChgXfer stored;
  stored.SetTransDate(QDate(2024, 5, 2));
  stored.SetFromAcct(Forex);
  stored.SetToAcct(Cash);
  stored.SetFromAmount(Money::FromInt(100));
  stored.ToAmount = Money::FromInt(800);
  stored.Price = -0.125;
  QVERIFY(stored.Save());
  QString rate, first;
  int direction = 0;
  WhenModal<TCurrChgXferDlgFm>(
      [&](TCurrChgXferDlgFm &dlg) {
        // The stored rate and direction are read before anything is changed, because the update
        // below replaces both.
        rate = dlg.RateLine->edRate->text();
        first = dlg.RateLine->LbCurr1->text();
        direction = dlg.RateLine->Direction();
        // Another account brings the quote back to direction 1 with the cache's rate.
        dlg.selAcctIn->SetKey(Bank);
        dlg.UpdateRateLine();
        // Both directions are packed into one number, the stored one as tens and the new one as
        // units. The expected 21 therefore means 2 on opening and 1 after the account was changed.
        direction = direction * 10 + dlg.RateLine->Direction();
        rate += u' ' + dlg.RateLine->edRate->text();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::EditTransaction(stored.ID), 2);
  QCOMPARE(rate, QStringLiteral("12.5000 827.0000"));
  QCOMPARE(direction, 21);
  QCOMPARE(first, QStringLiteral("每100%1兑换").arg(CurrencyChineseName(Rmb)));
}

// A rate saved by either currency dialog shows again, digit for digit and in the
// direction it was typed, when the transaction is opened again.
void TestXferDlgs::rateReopens_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<double>("factor");      // yuan to the dollar in the price cache
  QTest::addColumn<bool>("flip");
  QTest::addColumn<QString>("rateTyped");  // empty: the cache's rate
  QTest::addColumn<QString>("paidTyped");
  QTest::addColumn<QString>("rateShown");  // on reopening
  QTest::addColumn<int>("direction");
  const int X = TTT_CurrChgXfer, T = TTT_CurrExchange;
  // Reopening has to rebuild the shown rate from the price alone. Six decimals per unit are just
  // enough for four decimals per 100: 12.0919 is stored as -0.120919 and comes back unchanged,
  // where a price with fewer decimals would lose digits.
  QTest::newRow("transfer, flipped: 100 / 8.27") << X << 8.27 << true << "" << "100" << "12.0919" << 2;
  QTest::newRow("transfer, four decimals typed") << X << 8.27 << false << "827.1234" << "100" << "827.1234" << 1;
  // With a factor below 1 the flipped rate grows large instead of small: 100 / 0.1234 = 810.3728.
  QTest::newRow("transfer, flipped, small factor") << X << 0.1234 << true << "" << "5000" << "810.3728" << 2;
  QTest::newRow("transfer, flipped, own rate") << X << 8.27 << true << "12.3457" << "1" << "12.3457" << 2;
  QTest::newRow("trade, as the cache gives it") << T << 8.27 << false << "" << "100" << "827.0000" << 1;
  QTest::newRow("trade, flipped: 100 / 8.27") << T << 8.27 << true << "" << "250" << "12.0919" << 2;
  // The typed rate differs from the cache's 710.0000 only in the last decimal, so the row fails if
  // reopening takes the rate from the cache or drops a digit.
  QTest::newRow("trade, four decimals typed") << T << 7.1 << false << "710.0001" << "10" << "710.0001" << 1;
}

void TestXferDlgs::rateReopens()
{
  QFETCH(int, type);
  QFETCH(double, factor);
  QFETCH(bool, flip);
  QFETCH(QString, rateTyped);
  QFETCH(QString, paidTyped);
  QFETCH(QString, rateShown);
  QFETCH(int, direction);
  Fixture f(factor);
  // Dollars are put into the account before the dialog opens, so there is something to sell and no
  // message is expected.
  HoldDollars(Forex);
  ScriptedPrompter prompter;
  // Types the rate line and the amount paid, then saves.
  auto enter = [&](TRateLine *line, TKVCalcuEdit *paid, QPushButton *save) {
    if (flip)
      QTest::mouseClick(line->LbCurr1, Qt::LeftButton);
    if (!rateTyped.isEmpty())
      TypeAmount(line->edRate, rateTyped);
    TypeAmount(paid, paidTyped);
    Leave(paid);
    QTest::mouseClick(save, Qt::LeftButton);
  };
  if (type == TTT_CurrChgXfer) {
    WhenModal<TCurrChgXferDlgFm>(
        [&](TCurrChgXferDlgFm &dlg) {
          dlg.selAcctOut->SetKey(Forex);
          dlg.selAcctIn->SetKey(Cash);
          dlg.UpdateRateLine();
          enter(dlg.RateLine, dlg.edAmountOut, dlg.btnSaveExit);
        },
        CancelDialog<TDlg>);
  } else {
    // A trade stays within one account, so the two currencies are chosen directly instead of
    // following from two accounts.
    WhenModal<TCurrExchangeDlgFm>(
        [&](TCurrExchangeDlgFm &dlg) {
          dlg.selAcct->SetKey(Forex);
          dlg.selCurrOut->SetKey(Usd);
          dlg.selCurrIn->SetKey(Rmb);
          dlg.UpdateRateLine();
          enter(dlg.RateLine, dlg.edAmountOut, dlg.btnSaveExit);
        },
        CancelDialog<TDlg>);
  }
  QCOMPARE(TDlg::NewTransaction(type, Forex), 1);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  const int id = LastTransID();
  QString rate;
  int shownDirection = 0;
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        // The rate line is found by its type, so the same script can read whichever dialog the
        // stored transaction opens. QVERIFY leaves only the lambda; if no line is found, the
        // comparisons after the dialog run with an empty rate and direction 0.
        auto *line = dlg.findChild<TRateLine *>();
        QVERIFY(line);
        rate = line->edRate->text();
        shownDirection = line->Direction();
      },
      CancelDialog<TDlg>);
  // The dialog is only read and then cancelled, hence 2; the saved transaction is left as it was.
  QCOMPARE(TDlg::EditTransaction(id), 2);
  QCOMPARE(rate, rateShown);
  QCOMPARE(shownDirection, direction);
}

void TestXferDlgs::transferSides_data()
{
  QTest::addColumn<int>("out");
  QTest::addColumn<int>("in");
  QTest::addColumn<QString>("rows");
  QTest::newRow("between two accounts") << Cash << Bank << "1,0,1,-30.00 | 2,0,1,30.00";
  // The side outside the book is account 0.
  QTest::newRow("money from outside") << 0 << Bank << "0,0,1,-30.00 | 2,0,1,30.00";
  QTest::newRow("money to outside") << Cash << 0 << "1,0,1,-30.00 | 0,0,1,30.00";
}

void TestXferDlgs::transferSides()
{
  QFETCH(int, out);
  QFETCH(int, in);
  QFETCH(QString, rows);
  Fixture f;
  ScriptedPrompter prompter;
  WhenModal<TCashXferDlgFm>(
      [&](TCashXferDlgFm &dlg) {
        dlg.selAcctOut->SetKey(out);
        dlg.selAcctIn->SetKey(in);
        // The currency depends on both accounts, so it is settled after they are set and before
        // the save. With an outside account on one side, the account in the book decides it.
        dlg.UpdateCurrencyState();
        // The amount is typed but the field is not left, and the save still has to take the 30.
        TypeAmount(dlg.edAmount, QStringLiteral("30"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_CashXfer, Cash), 1);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  QCOMPARE(Rows(LastTransID()), rows);
}

void TestXferDlgs::transferCurrencyFollowsAccounts_data()
{
  QTest::addColumn<int>("out");
  QTest::addColumn<int>("in");
  QTest::addColumn<int>("currency");  // shown after the accounts are chosen
  QTest::addColumn<bool>("pick");     // the user picks the currency
  QTest::newRow("foreign exchange to cash takes the cash currency") << Forex << Cash << Rmb << false;
  QTest::newRow("dollar cash to foreign exchange") << UsdCash << Forex << Usd << false;
  // Neither account fixes a currency here, so the field stays at 0 and is open to the user. Where
  // one side is a cash account, its currency is shown and the field is locked.
  QTest::newRow("two foreign-exchange accounts: the user picks") << Forex << Forex2 << 0 << true;
  QTest::newRow("no account: the user picks") << 0 << 0 << 0 << true;
}

void TestXferDlgs::transferCurrencyFollowsAccounts()
{
  QFETCH(int, out);
  QFETCH(int, in);
  QFETCH(int, currency);
  QFETCH(bool, pick);
  Fixture f;
  int shown = -1;
  bool enabled = false;
  QList<int> offered;
  WhenModal<TCashXferDlgFm>(
      [&](TCashXferDlgFm &dlg) {
        offered = DropDownKeys(dlg.selAcctOut);
        // The currency is cleared first, so the one read below comes from the update for the two
        // accounts and not from the dialog's opening state.
        dlg.SelCurrType->SetKey(0);
        dlg.selAcctOut->SetKey(out);
        dlg.selAcctIn->SetKey(in);
        dlg.UpdateCurrencyState();
        shown = dlg.SelCurrType->Key();
        enabled = dlg.SelCurrType->isEnabled();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_CashXfer, Cash), 2);
  QCOMPARE(shown, currency);
  QCOMPARE(enabled, pick);
  // Household goods are no place money is moved to.
  QVERIFY(!offered.contains(Goods));
  QVERIFY(offered.contains(Forex2));
}

void TestXferDlgs::forexTrade()
{
  Fixture f;
  // The dollars go into the second foreign-exchange account, the one the trade sells from.
  HoldDollars(Forex2);
  ScriptedPrompter prompter;
  QList<int> offered;
  QString rate, outCaption;
  WhenModal<TCurrExchangeDlgFm>(
      [&](TCurrExchangeDlgFm &dlg) {
        offered = DropDownKeys(dlg.selAcct);
        // The caption is read before the test chooses a currency, so it holds the word alone,
        // followed by the spaces expected below.
        outCaption = dlg.LbOutCurr->text();
        dlg.selAcct->SetKey(Forex2);
        dlg.selCurrOut->SetKey(Usd);
        // The same currency is chosen on both sides. The trade dialog accepts this, quotes 100 for
        // 100 and stores a price of 1, so 20 sold gives 20 bought.
        dlg.selCurrIn->SetKey(Usd);
        dlg.UpdateRateLine();
        rate = dlg.RateLine->edRate->text();
        TypeAmount(dlg.edAmountOut, QStringLiteral("20"));
        Leave(dlg.edAmountOut);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_CurrExchange, 0), 1);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  // The list is sorted first, as the test is about which accounts are offered and not about their
  // order.
  std::sort(offered.begin(), offered.end());
  QCOMPARE(offered, QList<int>({Forex, Forex2}));
  QCOMPARE(outCaption, QStringLiteral("卖出     "));
  QCOMPARE(rate, QStringLiteral("100.0000"));
  const int id = LastTransID();
  QCOMPARE(StoredPrice(id), 1.0);
  // Both rows are on the one account, since a trade moves money between currencies and not between
  // accounts.
  QCOMPARE(Rows(id), QStringLiteral("%1,0,%2,-20.00 | %1,0,%2,20.00").arg(Forex2).arg(Usd));
}

void TestXferDlgs::badInput_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("out");  // the paying account, or the trade's account
  QTest::addColumn<int>("in");   // the receiving account
  QTest::addColumn<int>("currOut");  // transfer: its currency; trade: the currency sold
  QTest::addColumn<int>("currIn");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<QString>("amountOut");
  QTest::addColumn<QString>("amountIn");
  QTest::addColumn<QString>("date");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  const int X = TTT_CashXfer, C = TTT_CurrChgXfer, T = TTT_CurrExchange;
  // With no account chosen the currency field is open, so the yuan from the row is set and the
  // missing accounts are what is left to refuse.
  QTest::newRow("transfer: neither account") << X << 0 << 0 << Rmb << 0 << "" << "10" << "" << "" << "请选择转入转出账户" << "selAcctOut";
  QTest::newRow("transfer: one account twice") << X << Cash << Cash << 0 << 0 << "" << "10" << "" << "" << "转出转入账户不能相同" << "selAcctIn";
  QTest::newRow("transfer: two currencies") << X << Cash << UsdCash << 0 << 0 << "" << "10" << "" << "" << "转出转入账户货币不相同，不能转账" << "selAcctIn";
  // The currency 0 is kept on purpose: two foreign-exchange accounts leave the choice to the user,
  // and the save has to insist on it.
  QTest::newRow("transfer: no currency between foreign-exchange accounts") << X << Forex << Forex2 << 0 << 0 << "" << "10" << "" << "" << "请选择转账货币" << "SelCurrType";
  QTest::newRow("transfer: no amount") << X << Cash << Bank << 0 << 0 << "" << "" << "" << "" << "请输入转账金额" << "edAmount";
  QTest::newRow("transfer: zero") << X << Cash << Bank << 0 << 0 << "" << "0" << "" << "" << "转账金额不能为零和负数" << "edAmount";
  QTest::newRow("transfer: negative") << X << Cash << Bank << 0 << 0 << "" << "-5" << "" << "" << "转账金额不能为零和负数" << "edAmount";
  QTest::newRow("transfer: bad date") << X << Cash << Bank << 0 << 0 << "" << "10" << "" << "2026-02-30" << "请输入正确的日期格式" << "edTransDate";
  QTest::newRow("exchange: one currency") << C << Cash << Bank << 0 << 0 << "100" << "10" << "10" << "" << "转入转出货币不能相同，请使用转账功能" << "selAcctOut";
  QTest::newRow("exchange: no receiving account") << C << Cash << 0 << 0 << 0 << "100" << "10" << "10" << "" << "请选择换入账户" << "selAcctIn";
  // A rate of zero and a missing rate get different messages, and the row after this one covers
  // the missing one.
  QTest::newRow("exchange: zero rate") << C << Forex << Cash << 0 << 0 << "0" << "10" << "10" << "" << "兑换牌价不能为零和负数" << "edRate";
  QTest::newRow("exchange: no rate") << C << Forex << Cash << 0 << 0 << "" << "10" << "10" << "" << "请输入兑换牌价" << "edRate";
  QTest::newRow("exchange: nothing received") << C << Forex << Cash << 0 << 0 << "827" << "10" << "0" << "" << "买入金额不能为零和负数" << "edAmountIn";
  QTest::newRow("exchange: bad date") << C << Forex << Cash << 0 << 0 << "827" << "10" << "10" << "2025-13-01" << "请输入正确的日期格式" << "edTransDate";
  QTest::newRow("trade: no currency sold") << T << Forex << 0 << 0 << Usd << "100" << "10" << "10" << "" << "请输入卖出货币" << "selCurrOut";
  QTest::newRow("trade: zero rate") << T << Forex << 0 << Usd << Rmb << "0" << "10" << "10" << "" << "外汇牌价不能为零和负数" << "edRate";
  QTest::newRow("trade: nothing sold") << T << Forex << 0 << Usd << Rmb << "827" << "0" << "10" << "" << "卖出金额不能为零和负数" << "edAmountOut";
}

void TestXferDlgs::badInput()
{
  QFETCH(int, type);
  QFETCH(int, out);
  QFETCH(int, in);
  QFETCH(int, currOut);
  QFETCH(int, currIn);
  QFETCH(QString, rate);
  QFETCH(QString, amountOut);
  QFETCH(QString, amountIn);
  QFETCH(QString, date);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  Fixture f;
  ScriptedPrompter prompter;
  bool stayedOpen = false;
  QString focused;
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        // Keyboard focus needs an active window; without it the typed date and the name of the
        // focused field could not be relied on.
        dlg.activateWindow();
        // The date is sent as keystrokes because dates such as 2026-02-30 do not exist and could
        // not be set as a date value.
        if (!date.isEmpty()) {
          dlg.edTransDate->setFocus(Qt::TabFocusReason);
          QTest::keyClicks(dlg.edTransDate, date);
        }
        if (auto *d = qobject_cast<TCashXferDlgFm *>(&dlg)) {
          d->selAcctOut->SetKey(out);
          d->selAcctIn->SetKey(in);
          // The currency is reset before the update, and the row's currency is set only if the
          // field is left open. That way the test never forces a choice a user could not make.
          d->SelCurrType->SetKey(0);
          d->UpdateCurrencyState();
          if (d->SelCurrType->isEnabled())
            d->SelCurrType->SetKey(currOut);
          TypeAmount(d->edAmount, amountOut);
        } else if (auto *d = qobject_cast<TCurrChgXferDlgFm *>(&dlg)) {
          d->selAcctOut->SetKey(out);
          d->selAcctIn->SetKey(in);
          d->UpdateRateLine();
          // The rate filled in from the cache is cleared first, so a row with an empty rate really
          // tests a missing one.
          d->RateLine->edRate->clear();
          TypeAmount(d->RateLine->edRate, rate);
          TypeAmount(d->edAmountOut, amountOut);
          // Neither amount field is left after typing, so neither fills the other and the zero in
          // a row reaches the save as it was typed.
          TypeAmount(d->edAmountIn, amountIn);
        } else if (auto *d = qobject_cast<TCurrExchangeDlgFm *>(&dlg)) {
          d->selAcct->SetKey(out);
          d->selCurrOut->SetKey(currOut);
          d->selCurrIn->SetKey(currIn);
          d->UpdateRateLine();
          d->RateLine->edRate->clear();
          TypeAmount(d->RateLine->edRate, rate);
          TypeAmount(d->edAmountOut, amountOut);
          TypeAmount(d->edAmountIn, amountIn);
        }
        // Both ways of saving are tried in turn, and each has to refuse. That is why the same
        // message is expected twice below.
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        QTest::mouseClick(dlg.btnSaveNew, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
        focused = dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(type, Cash), 2);
  QCOMPARE(prompter.Texts(), QStringList({message, message}));
  QVERIFY(stayedOpen);
  QCOMPARE(focused, focus);
  // This fixture books no holdings, so an untouched book has no transactions and no statement rows
  // at all.
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QCOMPARE(Count(QStringLiteral("TBStatement")), 0);
}

// QTEST_MAIN supplies main and the application object the dialogs need. The moc include stays
// below it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestXferDlgs)
#include "tst_xferdlgs.moc"
