// The currency window and its dialogs: the checks of a currency and of a rate pair, the
// built-in currencies, the local currency (never deleted; moving it converts nothing),
// and the quotation window that never leaves a currency without its rate.
#include "CurrencyForms.h"
#include "AcctServices.h"
#include "BookServices.h"
#include "Calculator.h"
#include "CurrDlg.h"
#include "CurrListFm.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "ExchangePriceListFm.h"
#include "ExchangeRateDlg.h"
#include "GridModel.h"
#include "GridView.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "WindowClasses.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace ModelTest;

namespace {
constexpr int Euro = 4;  // a currency nothing uses

// The book member exists before the constructor body runs, so the lists and balances are built
// from the new book. No currencies are added: the tests use those a new book brings along.
struct Fixture {
  Fixture()
  {
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  Book book;
};

// The query must name its result column v. Where no row matches, the result compares equal to an
// empty QString, which ratePair uses to see that nothing was stored.
QString Value(const QString &sql, const QVariantList &params = {})
{
  TKvQuery q;
  return q.GetValue(sql, QStringLiteral("v"), params);
}

// Every stored amount and rate, to see that nothing was converted.
QString StoredAmounts()
{
  // The sum over an empty TBStatement is null in SQL, and a null would turn the whole
  // concatenation into null; coalesce makes it 0 instead.
  return Value(QStringLiteral("select (select group_concat(RMBPrice) from TBCurrency) || '|' || "
                              "(select coalesce(sum(Amount), 0) from TBStatement) || '|' || "
                              "(select group_concat(MessureQuant) from TBStdPrice) as v"));
}

// A negative result means that the currency is not listed; deleteCurrency tests for that.
int RowOf(TKVGridModel *model, int key) { return model->LocateKey(key); }

// Sets the current row of the grid, which the window's buttons and handlers then act on. The
// currency has to be listed.
void Select(TCurrListFm &fm, int currency)
{
  fm.CurrGrid->setCurrentIndex(fm.CurrModel->index(RowOf(fm.CurrModel, currency), 0));
}

// Collects the keys of all marked rows instead of stopping at the first, so a second mark left
// behind would show up as "1,4" and a lost mark as an empty text.
QString LocalMarks(TCurrListFm &fm)
{
  QStringList marked;
  for (int row = 0; row < fm.CurrModel->rowCount(); ++row)
    if (fm.CurrModel->index(row, 0).data().toString() == QStringLiteral("√"))
      marked << fm.CurrModel->KeyOf(row).toString();
  return marked.join(u',');
}
}  // namespace

class TestCurrencies : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  // Runs before each test function and each data row, so the services are registered again every
  // time.
  void init() { RegisterBookServices(); }
  void windowRegistered();
  void currencyChecks_data();
  void currencyChecks();
  void abbreviationUpperCase();
  void builtInFields_data();
  void builtInFields();
  void localCurrency();
  void deleteCurrency_data();
  void deleteCurrency();
  void ratePair_data();
  void ratePair();
  void onlyRateIsKept();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestCurrencies::windowRegistered()
{
  // Has to come before the lookups below, which find the window by its class name.
  RegisterCurrencyForms();
  // The main menu's command opens the window by its class; the transaction dialogs'
  // "new currency" reaches the currency dialog.
  QVERIFY(WindowClasses::CanOpen(QString::fromLatin1(WindowClass::CurrList)));
  const TWindowClass *c = WindowClasses::Find(QString::fromLatin1(WindowClass::CurrList));
  QVERIFY(c);
  QCOMPARE(QString::fromUtf8(c->Caption), QStringLiteral("货币与汇率(&U)"));
  Fixture f;
  // Becomes true only if the dialog really opened with the expected title.
  bool shown = false;
  WhenModal<TCurrDlg>([&](TCurrDlg &dlg) { shown = dlg.windowTitle() == QStringLiteral("货币信息"); },
                      [](TCurrDlg &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  // The second callback presses Cancel, and a cancelled dialog gives -1 in place of a currency id.
  QCOMPARE(AcctService::ShowNewCurrencyDlg(), -1);
  QVERIFY(shown);
}

void TestCurrencies::currencyChecks_data()
{
  QTest::addColumn<int>("id");  // 0: a new currency
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("abbr");
  QTest::addColumn<bool>("bill");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<QString>("message");  // empty: saved
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("stored");  // name, abbreviation, kind and rate as stored
  QTest::newRow("no name") << 0 << " " << "THB" << false << "0.2" << "请输入货币名称！" << "edName" << "";
  QTest::newRow("no abbreviation") << 0 << "泰铢" << "" << false << "0.2" << "请输入英文简称！" << "edAbbr" << "";
  // The name is checked against the cash currencies, and the focus goes back to the field that has
  // to change. The next row does the same for the abbreviation.
  QTest::newRow("a cash name taken") << 0 << "美元" << "USX" << false << "7" << "货币名称美元已经存在" << "edName" << "";
  QTest::newRow("a cash abbreviation taken") << 0 << "美金" << "USD" << false << "7" << "英文简称USD已经存在" << "edAbbr" << "";
  QTest::newRow("no rate") << 0 << "泰铢" << "THB" << false << "0" << "请输入汇率！" << "edRate" << "";
  QTest::newRow("negative rate") << 0 << "泰铢" << "THB" << false << "-1" << "请输入汇率！" << "edRate" << "";
  // The same name and abbreviation pass for a bill currency, because it is stored with kind 1 and
  // with (汇) added to its name.
  QTest::newRow("a bill currency may share the cash name")
      << 0 << "美元" << "USD" << true << "7.1" << "" << "" << "美元(汇)/USD/1/7.1000";
  QTest::newRow("a rate keeps four decimals") << 0 << "泰铢" << "THB" << false << "0.2037" << "" << "" << "泰铢/THB/0/0.2037";
  // The currency being edited is left out of the duplicate check, so its rate can change under the
  // same name.
  QTest::newRow("an edit keeps its own name") << Euro << "欧元" << "EUR" << false << "7.8512" << "" << "" << "欧元/EUR/0/7.8512";
}

void TestCurrencies::currencyChecks()
{
  QFETCH(int, id);
  QFETCH(QString, name);
  QFETCH(QString, abbr);
  QFETCH(bool, bill);
  QFETCH(QString, rate);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  QFETCH(QString, stored);
  Fixture f;
  ScriptedPrompter prompter;
  const int before = Value(QStringLiteral("select count(*) as v from TBCurrency")).toInt();
  TCurrDlg dlg;
  dlg.ShowCurrency(id);
  dlg.show();
  dlg.activateWindow();
  dlg.edName->setText(name);
  dlg.edAbbr->setText(abbr);
  (bill ? dlg.rbBill : dlg.rbCash)->setChecked(true);
  dlg.edRate->setText(rate);
  // Called directly, so no modal loop is needed, and a refused save leaves the dialog open for the
  // focus check.
  const bool saved = dlg.SaveCurrency();
  QCOMPARE(saved, message.isEmpty());
  QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
  if (!saved) {
    QCOMPARE(dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString(), focus);
    // A refused save must not leave a new row behind.
    QCOMPARE(Value(QStringLiteral("select count(*) as v from TBCurrency")).toInt(), before);
    return;
  }
  // LastSaved holds the id of the stored currency, for a new one as well as for an edited one.
  const QString row = Value(QStringLiteral("select ChineseName||'/'||EnglishAbbr||'/'||CashOrBill||'/'||RMBPrice as v "
                                           "from TBCurrency where TransObjID=?"),
                            {dlg.LastSaved});
  const QStringList parts = row.split(u'/');
  // The rate is stored as a whole number with four implied decimals. 欧元/EUR/0/78512 is split, and
  // its last part formatted again, to give 欧元/EUR/0/7.8512.
  QCOMPARE(parts.mid(0, 3).join(u'/') + u'/' + Money::FromRaw(parts.value(3).toLongLong()).Format(4), stored);
}

void TestCurrencies::abbreviationUpperCase()
{
  Fixture f;
  TCurrDlg dlg;
  dlg.show();
  // Real key events are sent, so this covers the conversion while typing.
  QTest::keyClicks(dlg.edAbbr, QStringLiteral("thb"));
  QCOMPARE(dlg.edAbbr->text(), QStringLiteral("THB"));
}

void TestCurrencies::builtInFields_data()
{
  QTest::addColumn<int>("id");
  QTest::addColumn<bool>("fixed");     // name, abbreviation and kind
  QTest::addColumn<bool>("rateFixed");
  // Rates are kept as prices in yuan, so the rate of the yuan itself is not open to change. The
  // dollar and the Hong Kong dollar lock only their name, abbreviation and kind.
  QTest::newRow("the yuan") << 1 << true << true;
  QTest::newRow("the dollar keeps an editable rate") << 2 << true << false;
  QTest::newRow("the Hong Kong dollar") << 3 << true << false;
  QTest::newRow("a currency of the user") << Euro << false << false;
}

void TestCurrencies::builtInFields()
{
  QFETCH(int, id);
  QFETCH(bool, fixed);
  QFETCH(bool, rateFixed);
  Fixture f;
  TCurrDlg dlg;
  dlg.ShowCurrency(id);
  // The dialog is not shown here; isEnabled also answers for hidden widgets.
  QCOMPARE(!dlg.edName->isEnabled(), fixed);
  QCOMPARE(!dlg.edAbbr->isEnabled(), fixed);
  QCOMPARE(!dlg.rbBill->isEnabled(), fixed);
  QCOMPARE(!dlg.edRate->isEnabled(), rateFixed);
  // The window offers no delete for them either.
  TCurrListFm fm;
  fm.RefreshData();
  Select(fm, id);
  // The flag that locks the name also decides on deletion: a currency with fixed fields has its
  // delete button disabled.
  QCOMPARE(fm.btnDelete->isEnabled(), !fixed);
}

void TestCurrencies::localCurrency()
{
  Fixture f;
  ScriptedPrompter prompter;
  TCurrListFm fm;
  fm.RefreshData();
  QCOMPARE(LocalMarks(fm), QStringLiteral("1"));
  // Taken before any change, to be compared once the local currency has moved.
  const QString amounts = StoredAmounts();

  // The local currency itself: nothing to do, and it cannot be deleted.
  Select(fm, 1);
  QVERIFY(!fm.btnSetLocal->isEnabled());
  int version = DataVersion();
  // The button is disabled, but the handler is called directly: it must itself see that the
  // currency is already the local one and leave the data version alone.
  fm.SetLocalClick();
  QCOMPARE(DataVersion(), version);
  // The refusal is the only message; no confirmation is asked first.
  fm.DeleteClick();
  QCOMPARE(prompter.Texts(), QStringList{QStringLiteral("你不能删除本币！")});

  // Another currency becomes the local one: the mark moves, the data version rises,
  // no stored amount changes.
  Select(fm, Euro);
  QVERIFY(fm.btnSetLocal->isEnabled());
  fm.SetLocalClick();
  // The version is compared with the value read before the move, so a change that did not raise it
  // would fail here.
  QVERIFY(DataVersion() > version);
  QCOMPARE(LocalMarks(fm), QString::number(Euro));
  QCOMPARE(BookBaseCurrency(), Euro);
  // The choice is kept in the book itself, in the TBsystem row with id 1, as the id of the
  // currency.
  QCOMPARE(Value(QStringLiteral("select NameValue as v from TBsystem where ID=1")).trimmed(), QString::number(Euro));
  QCOMPARE(StoredAmounts(), amounts);
  // Now it is the one never deleted, though no built-in currency.
  prompter.requests.clear();
  Select(fm, Euro);
  fm.DeleteClick();
  QCOMPARE(prompter.Texts(), QStringList{QStringLiteral("你不能删除本币！")});
  // Euro passes the built-in check, so its being the local currency is all that protects it here.
  QCOMPARE(Value(QStringLiteral("select count(*) as v from TBCurrency where TransObjID=?"), {Euro}), QStringLiteral("1"));
}

void TestCurrencies::deleteCurrency_data()
{
  QTest::addColumn<bool>("used");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<bool>("gone");
  // A YES is queued here too, but the refusal comes in place of the question.
  QTest::newRow("in use") << true << int(ID::YES) << QStringList{"该货币已经使用，不能删除！"} << false;
  QTest::newRow("declined") << false << int(ID::NO) << QStringList{"你是否确定要删除该货币？"} << false;
  QTest::newRow("deleted") << false << int(ID::YES) << QStringList{"你是否确定要删除该货币？"} << true;
}

void TestCurrencies::deleteCurrency()
{
  QFETCH(bool, used);
  QFETCH(int, answer);
  QFETCH(QStringList, messages);
  QFETCH(bool, gone);
  Fixture f;
  // An account held in euros is enough to make the currency used.
  if (used)
    AddAcct(20, 1, Euro, QStringLiteral("欧元现金"));
  ScriptedPrompter prompter;
  prompter.Queue(answer);
  TCurrListFm fm;
  fm.RefreshData();
  const int rows = fm.CurrModel->rowCount();
  Select(fm, Euro);
  fm.DeleteClick();
  QCOMPARE(prompter.Texts(), messages);
  // Both the missing key and the row count are checked, so a delete that took another row along
  // would be noticed.
  QCOMPARE(RowOf(fm.CurrModel, Euro) < 0, gone);
  QCOMPARE(fm.CurrModel->rowCount(), rows - (gone ? 1 : 0));
}

void TestCurrencies::ratePair_data()
{
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("second");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("quote");
  // Key 0 stands for no choice, and no pair text is expected then.
  QTest::newRow("no first currency") << 0 << 1 << "7" << "请输入货币！" << "";
  QTest::newRow("no second currency") << Euro << 0 << "7" << "请输入货币！" << "";
  // The pair text still appears as EUR/EUR; the refusal comes only with the save.
  QTest::newRow("a currency with itself") << Euro << Euro << "1" << "请输入两种不同的货币！" << "EUR/EUR";
  QTest::newRow("no rate") << Euro << 2 << "" << "请输入汇率！" << "EUR/USD";
  QTest::newRow("four decimals kept") << Euro << 2 << "1.0876" << "" << "EUR/USD";
}

void TestCurrencies::ratePair()
{
  QFETCH(int, first);
  QFETCH(int, second);
  QFETCH(QString, rate);
  QFETCH(QString, message);
  QFETCH(QString, quote);
  Fixture f;
  ScriptedPrompter prompter;
  TExchangeRateDlg dlg;
  dlg.selCurr1->SetKey(first);
  dlg.selCurr2->SetKey(second);
  dlg.UpdateQuote();
  dlg.edRate->setText(rate);
  // Only as many characters as expected are compared, since the label may go on after the pair.
  // Where the expected text is empty, this checks nothing.
  QCOMPARE(dlg.lbQuote->text().left(quote.size()), quote);
  QCOMPARE(dlg.SaveRate(), message.isEmpty());
  QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
  const QString stored = Value(QStringLiteral("select MessureQuant as v from TBStdPrice where ObjectID=? and MessureObjectID=?"),
                               {first, second});
  // 1.0876 is stored as 10876, with four implied decimals. The number is written out here for the
  // one data row that saves, so another saving row would need its own expected value.
  QCOMPARE(stored, message.isEmpty() ? QStringLiteral("10876") : QString());
  if (message.isEmpty()) {
    // The window lists the pair with its four decimals.
    TCurrListFm fm;
    fm.RefreshData();
    fm.SetPage(1);
    // The rate list is searched by the id of the saved pair, not by position, so other rates in
    // the book do not matter.
    const int row = fm.RateModel->LocateKey(dlg.LastSaved);
    QVERIFY(row >= 0);
    QCOMPARE(fm.RateModel->index(row, 4).data().toString(), QStringLiteral("1.0876"));
  }
}

void TestCurrencies::onlyRateIsKept()
{
  Fixture f;
  // A currency with its one stored rate.
  Exec(QStringLiteral("delete from TBStdPrice where ObjectID=?"), {Euro});
  // With four implied decimals this reads as 1.0000 euro for 7.8000 yuan, where 1 is the id of the
  // yuan.
  Exec(QStringLiteral("insert into TBStdPrice (PriceDate,ObjectID,MessureObjectID,ObjectQuant,MessureQuant) "
                      "values ('2003-01-01',?,1,10000,78000)"),
       {Euro});
  ScriptedPrompter prompter;
  // A YES is ready in case the window asks. The rate must stay even then, so the test does not
  // pass merely because a question was declined.
  prompter.Queue(ID::YES);
  TExchangePriceListFm list(Euro);
  QCOMPARE(list.windowTitle(), QStringLiteral("欧元的外汇行情"));
  QCOMPARE(list.PriceModel->rowCount(), 1);
  list.DeleteClick();
  // Exactly one message is expected, and its text must say that this is the only rate.
  QCOMPARE(prompter.requests.size(), 1);
  QVERIFY(prompter.requests[0].text.contains(QStringLiteral("唯一")));
  // The book is asked directly, so a row that stayed only in the window's list would not be
  // enough.
  QCOMPARE(Value(QStringLiteral("select count(*) as v from TBStdPrice where ObjectID=?"), {Euro}), QStringLiteral("1"));
}

QTEST_MAIN(TestCurrencies)
#include "tst_currencies.moc"
