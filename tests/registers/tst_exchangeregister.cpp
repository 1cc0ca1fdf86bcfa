// The foreign-exchange register on a fixture book: the rate proposed when a row's
// currencies change, the amount proposed from the other with the quote in either
// direction, the direction kept when a rate is typed and saved with the row, the rows
// that may be typed into, and the shares of the currencies held.

#include "AcctObjBalance.h"
#include "BookContext.h"
#include "CashTrans.h"
#include "ExchangeRegisterFm.h"
#include "PriceMemory.h"
#include "RegisterColumns.h"
#include "RegisterFixture.h"

#include <QApplication>
#include <QTreeWidget>
#include <QtTest>

using namespace ModelTest;
using namespace RegisterTest;

namespace {
// Drives the register form through its grid model the way a user would: cells are set, the quote
// is flipped, the row is committed, and the shown text and the stored transaction are compared.
// Each test starts on a new book whose price memory knows a single rate, dollar to yuan, so any
// pair with Hkd has no rate until one is typed. The direction of a quote travels as the sign of
// the price: negative means the currency bought is named first. Rows that must exist beforehand
// are saved before the form is opened.
constexpr int Hkd = 3;

// Saves one movement of the given type and returns its ID, by which a test finds the row in the
// grid. The sign of price carries the quote direction, as in a stored row. Failure ends in qFatal
// because QVERIFY returns without a value and so cannot be used in a function returning int.
int Exchange(int type, int from, int fromCurr, Money out, int to, int toCurr, Money in, double price)
{
  std::unique_ptr<TXfer> t;
  if (type == TTT_CurrExchange)
    t = std::make_unique<TCurrExchange>();
  else if (type == TTT_CurrChgXfer)
    t = std::make_unique<TCurrChgXfer>();
  else
    t = std::make_unique<TCashXfer>();
  t->SetTransDate(D(2, 1));
  t->FromAcct = from;
  t->ToAcct = to;
  t->FromCurrencyID = fromCurr;
  t->ToCurrencyID = toCurr;
  t->SetFromAmount(out);
  t->ToAmount = in;
  t->Price = price;
  if (!t->Save())
    qFatal("fixture exchange not saved");
  return t->ID;
}

// Gives the forex account a balance in one currency. The direction is fixed at 1, so a debt is
// made by passing a negative amount.
void Adjust(int currency, double amount)
{
  TCashAdjust adjust;
  adjust.SetAccount(Forex);
  adjust.SetDirection(1);
  adjust.SetAmount(M(amount));
  adjust.TransObjectID = currency;
  adjust.SetTransDate(D(1, 3));
  if (!adjust.Save())
    qFatal("fixture adjustment not saved");
}
}

// Settings and prompter come from RegisterCase; every test opens its own form, which is destroyed
// at the end of the test function, before cleanup() drops the book.
class TestExchangeRegister : public RegisterCase {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void rateFollowsCurrencies_data();
  void rateFollowsCurrencies();
  void amountProposed_data();
  void amountProposed();
  void typedRateKeepsReversal();
  void incompleteRowRefused();
  void onlyExchangesEdited_data();
  void onlyExchangesEdited();
  void currencyShares_data();
  void currencyShares();

private:
  std::unique_ptr<TExchangeRegisterFm> Open(bool gridEdit);
  QVariant Cell(TExchangeRegisterFm &form, int row, TRegCol column)
  {
    return form.GridDBQuery->ValueAt(row, form.GridDBQuery->Col(column));
  }
  // Returns whether the model accepted the edit, which does not mean the value changed: a negative
  // rate is accepted and then ignored.
  bool Set(TExchangeRegisterFm &form, int row, TRegCol column, const QVariant &value)
  {
    return form.GridDBQuery->setData(form.GridDBQuery->index(row, form.GridDBQuery->Col(column)), value);
  }
  QString Shown(TExchangeRegisterFm &form, int row, TRegCol column)
  {
    // Reads the display text, so expected values carry the grid's formatting, such as "8.0000" for
    // a rate or "8,000.00" for an amount.
    return form.GridDBQuery->data(form.GridDBQuery->index(row, form.GridDBQuery->Col(column))).toString();
  }
};

void TestExchangeRegister::init()
{
  InitBook();
  TPriceMemory &prices = BookContext::Ensure<TPriceMemory>();
  // Cleared first so that the rate put next is the only one known; the cases without a rate depend
  // on this.
  prices.Clear();
  prices.Put(Usd, Rmb, false, M(8), M(1), D(1, 1));  // one dollar is worth 8 yuan
}

void TestExchangeRegister::cleanup() { DropBook(); }

std::unique_ptr<TExchangeRegisterFm> TestExchangeRegister::Open(bool gridEdit)
{
  // Set before the form is built and loaded, so the whole life of the form sees the same setting.
  m_settings->SetAllowGridEdit(gridEdit);
  auto form = std::make_unique<TExchangeRegisterFm>();
  form->ObjectID = Forex;
  form->resize(1000, 500);
  form->show();
  form->RefreshData();
  // A window that is not exposed only gives a warning, since the tests read the model and the
  // widgets rather than the screen.
  if (!QTest::qWaitForWindowExposed(form.get()))
    qWarning("the register is not shown");
  return form;
}

void TestExchangeRegister::rateFollowsCurrencies_data()
{
  QTest::addColumn<int>("sold");
  QTest::addColumn<int>("bought");
  QTest::addColumn<bool>("reversed");
  QTest::addColumn<QString>("rate");   // as shown
  QTest::addColumn<QString>("quote");  // the currencies' names without blanks
  QTest::newRow("dollars sold for yuan") << Usd << Rmb << false << "8.0000" << "美元USD/人民币CNY";
  QTest::newRow("yuan sold, quoted the dollar first") << Rmb << Usd << true << "8.0000" << "美元USD/人民币CNY";
  // The one known rate read the other way: 1 / 8 = 0.1250 dollars for a yuan.
  QTest::newRow("yuan sold, quoted as sold") << Rmb << Usd << false << "0.1250" << "人民币CNY/美元USD";
  QTest::newRow("the same currency") << Hkd << Hkd << false << "1.0000" << "港元HKD/港元HKD";
  // No rate between the two: shown as missing, left for the user (not 1).
  QTest::newRow("no known rate") << Hkd << Usd << false << "" << "港元HKD/美元USD";
  QTest::newRow("no currency bought yet") << Usd << 0 << false << "" << "美元USD/";
}

void TestExchangeRegister::rateFollowsCurrencies()
{
  QFETCH(int, sold);
  QFETCH(int, bought);
  QFETCH(bool, reversed);
  QFETCH(QString, rate);
  QFETCH(QString, quote);
  auto form = Open(true);
  const int row = form->GridDBQuery->EditRow();
  QVERIFY(row >= 0);
  // Flipped while the row has no currencies yet, so the test also shows that choosing them
  // afterwards leaves the direction alone.
  if (reversed)
    QVERIFY(form->FlipQuote(row));
  QVERIFY(Set(*form, row, TRegCol::OutCurr, sold));
  // A bought currency of 0 stands for a cell left untouched.
  if (bought > 0)
    QVERIFY(Set(*form, row, TRegCol::InCurr, bought));
  QCOMPARE(Shown(*form, row, TRegCol::Rate), rate);
  QCOMPARE(Shown(*form, row, TRegCol::QuoteName), quote);
  QCOMPARE(form->RowReversed(row), reversed);
}

void TestExchangeRegister::amountProposed_data()
{
  QTest::addColumn<bool>("reversed");
  QTest::addColumn<int>("typedColumn");  // TRegCol
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("before");   // the other amount before (empty: none)
  QTest::addColumn<QString>("other");    // the other amount after
  QTest::addColumn<double>("price");     // stored
  const int out = int(TRegCol::OutSum), in = int(TRegCol::InSum);
  QTest::newRow("1,000.00 sold at 8: 8,000.00 bought") << false << out << "1000" << "" << "8,000.00" << 8.0;
  // Reversed, the price counts sold units for one bought unit, so the amount is divided: 1000 / 8
  // = 125.00, and the price is stored as -8.
  QTest::newRow("reversed: 125.00 bought") << true << out << "1000" << "" << "125.00" << -8.0;
  QTest::newRow("8,000.00 bought at 8: 1,000.00 sold") << false << in << "8000" << "" << "1,000.00" << 8.0;
  QTest::newRow("reversed: 125.00 bought, 1,000.00 sold") << true << in << "125" << "" << "1,000.00" << -8.0;
  // Without the 7 already entered the proposal would be 8,000.00; a proposal fills only an empty
  // amount.
  QTest::newRow("a figure already there stays") << false << out << "1000" << "7" << "7.00" << 8.0;
}

void TestExchangeRegister::amountProposed()
{
  QFETCH(bool, reversed);
  QFETCH(int, typedColumn);
  QFETCH(QString, typed);
  QFETCH(QString, before);
  QFETCH(QString, other);
  QFETCH(double, price);
  const TRegCol column = TRegCol(typedColumn);
  const TRegCol otherColumn = column == TRegCol::OutSum ? TRegCol::InSum : TRegCol::OutSum;
  auto form = Open(true);
  const int row = form->GridDBQuery->EditRow();
  QVERIFY(Set(*form, row, TRegCol::OutCurr, Hkd));
  QVERIFY(Set(*form, row, TRegCol::InCurr, Usd));
  if (reversed)
    QVERIFY(form->FlipQuote(row));
  // The rate goes in before the amounts, because the proposal is worked out from it when an amount
  // is typed.
  QVERIFY(Set(*form, row, TRegCol::Rate, QStringLiteral("8")));
  if (!before.isEmpty())
    QVERIFY(Set(*form, row, otherColumn, before));
  QVERIFY(Set(*form, row, column, typed));
  QCOMPARE(Shown(*form, row, otherColumn), other);
  // Saved with the row: the amounts and the rate with its direction.
  QVERIFY(form->GridDBQuery->CommitRow());
  QCOMPARE(m_prompter->requests.size(), 0);
  TCurrExchange saved;
  // Loaded again by key, so the checks see what was stored and not what the grid still holds.
  QVERIFY(saved.Load(form->GridDBQuery->KeyOf(row).toInt()));
  QCOMPARE(saved.Price, price);
  QCOMPARE(saved.FromCurrencyID, Hkd);
  QCOMPARE(saved.ToCurrencyID, Usd);
  // Both %1 are replaced by the same account: an exchange leaves and enters Forex.
  QCOMPARE(Header(saved.ID).section(u' ', 1, 1), QStringLiteral("%1/%1").arg(Forex));
  QCOMPARE(Shown(*form, row, TRegCol::CategoryName), QStringLiteral("外汇交易"));
}

void TestExchangeRegister::typedRateKeepsReversal()
{
  auto form = Open(true);
  const int row = form->GridDBQuery->EditRow();
  QVERIFY(Set(*form, row, TRegCol::OutCurr, Rmb));
  QVERIFY(Set(*form, row, TRegCol::InCurr, Usd));
  QVERIFY(form->FlipQuote(row));
  QCOMPARE(Shown(*form, row, TRegCol::QuoteName), QStringLiteral("美元USD/人民币CNY"));
  // The user types a plain positive figure; the row adds the sign of its direction, giving -7.5.
  QVERIFY(Set(*form, row, TRegCol::Rate, QStringLiteral("7.5")));
  QCOMPARE(form->RowPrice(row), -7.5);
  QCOMPARE(Shown(*form, row, TRegCol::QuoteName), QStringLiteral("美元USD/人民币CNY"));
  // A negative figure is not a rate: the one before stays.
  QVERIFY(Set(*form, row, TRegCol::Rate, QStringLiteral("-3")));
  QCOMPARE(form->RowPrice(row), -7.5);
  QCOMPARE(Shown(*form, row, TRegCol::Rate), QStringLiteral("7.5000"));
}

void TestExchangeRegister::incompleteRowRefused()
{
  auto form = Open(true);
  const int row = form->GridDBQuery->EditRow();
  // No rate known between the two and none typed: the row cannot be saved.
  QVERIFY(Set(*form, row, TRegCol::OutCurr, Hkd));
  QVERIFY(Set(*form, row, TRegCol::InCurr, Usd));
  QVERIFY(Set(*form, row, TRegCol::OutSum, QStringLiteral("100")));
  // Both amounts are present, so the rate is the only thing lacking; it is not worked out from 100
  // and 13.
  QVERIFY(Set(*form, row, TRegCol::InSum, QStringLiteral("13")));
  const int before = Count(QStringLiteral("TBTransaction"));
  QVERIFY(!form->GridDBQuery->CommitRow());
  QCOMPARE(form->GridDBQuery->CommitError(), QStringLiteral("请输入正确的外汇交易记录！"));
  QCOMPARE(Count(QStringLiteral("TBTransaction")), before);
  // A refused row keeps what was typed, so the user can complete it.
  QCOMPARE(Shown(*form, row, TRegCol::OutSum), QStringLiteral("100.00"));
}

void TestExchangeRegister::onlyExchangesEdited_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<bool>("editable");
  QTest::addColumn<QString>("rate");  // as the row shows it
  QTest::newRow("exchange (5)") << int(TTT_CurrExchange) << true << "8.0000";
  QTest::newRow("transfer (4)") << int(TTT_CashXfer) << false << "";
  QTest::newRow("exchange transfer (6)") << int(TTT_CurrChgXfer) << false << "8.0000";
}

void TestExchangeRegister::onlyExchangesEdited()
{
  QFETCH(int, type);
  QFETCH(bool, editable);
  // Each type gets a movement that fits it: 10 dollars for 80 yuan inside the account, 50 yuan
  // from the bank without a price, and 80 yuan from the bank arriving as 10 dollars, quoted
  // reversed (80 / 8 = 10).
  const int id = type == TTT_CurrExchange ? Exchange(type, Forex, Usd, M(10), Forex, Rmb, M(80), 8)
                 : type == TTT_CashXfer   ? Exchange(type, Bank, Rmb, M(50), Forex, Rmb, M(50), 0)
                                          : Exchange(type, Bank, Rmb, M(80), Forex, Usd, M(10), -8);
  auto form = Open(true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->LocateKey(id);
  QVERIFY(row >= 0);
  for (const TRegCol column : {TRegCol::Rate, TRegCol::OutSum, TRegCol::InCurr})
    QCOMPARE(bool(m->flags(m->index(row, m->Col(column))) & Qt::ItemIsEditable), editable);
  // The flip must be refused on the same rows that refuse typing. On the exchange it takes effect,
  // and the rate compared next must still read 8.0000.
  QCOMPARE(form->FlipQuote(row), editable);
  QTEST(Shown(*form, row, TRegCol::Rate), "rate");
  // A row of the account's currency leaving or entering it shows that side only.
  if (type == TTT_CashXfer) {
    QCOMPARE(Shown(*form, row, TRegCol::InSum), QStringLiteral("50.00"));
    QCOMPARE(Shown(*form, row, TRegCol::OutSum), QString());
  }
}

void TestExchangeRegister::currencyShares_data()
{
  QTest::addColumn<double>("dollars");
  QTest::addColumn<double>("yuan");
  QTest::addColumn<QStringList>("rows");  // currency|balance|value|share
  // 800 yuan at 8 are 100 dollars, so the total is 400 and the shares are 300 / 400 = 75 and 100 /
  // 400 = 25. The total has no balance, as its parts are in different currencies.
  QTest::newRow("both held")
      << 300.0 << 800.0
      << QStringList{"美元|300.00|300.00|75.00", "人民币|800.00|100.00|25.00", "总计||400.00|100.00"};
  // With -800 yuan the total is 300 - 100 = 200; the currencies' shares are left blank while the
  // total still shows 100.00.
  QTest::newRow("a debt in one currency hides every share")
      << 300.0 << -800.0 << QStringList{"美元|300.00|300.00|", "人民币|-800.00|-100.00|", "总计||200.00|100.00"};
}

void TestExchangeRegister::currencyShares()
{
  QFETCH(double, dollars);
  QFETCH(double, yuan);
  QFETCH(QStringList, rows);
  // Saved before the form opens, so its first load already includes both balances.
  Adjust(Usd, dollars);
  Adjust(Rmb, yuan);
  auto form = Open(false);
  form->SetPage(1);
  QStringList shown;
  for (int i = 0; i < form->dxTreeList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = form->dxTreeList->topLevelItem(i);
    shown << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(u'|');
  }
  // The currencies come in the balance cache's order, the total last.
  QCOMPARE(shown.last(), rows.last());
  // The total is taken off both lists before sorting, otherwise it would be mixed in with the
  // currencies and its place at the end would go unchecked.
  shown.removeLast();
  rows.removeLast();
  shown.sort();
  rows.sort();
  QCOMPARE(shown, rows);
  QCOMPARE(form->dxTreeList->headerItem()->text(2), QStringLiteral("折合美元"));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestExchangeRegister>(argc, argv);
}
#include "tst_exchangeregister.moc"
