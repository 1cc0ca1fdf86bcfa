/*
 * Drives the price editor, the price cleanup and the fetch button against a small reference book,
 * then reads the stored quotes back to see what really changed. Tests that write or clean prices
 * create the book first, add their objects, act through a dialog or a cleanup run, and finish with
 * Quote, where "-" stands for no price. A scripted prompter takes the messages, so a refusal can
 * be checked by its text, by the dialog staying open and by where the focus lands. Settings live
 * for the whole run, while the book services are registered again before each data row.
 */
#include "AccountsFixture.h"
#include "BookExchange.h"
#include "Calculator.h"
#include "CleanPriceFm.h"
#include "DatetimePicker.h"
#include "EditSecurityPriceFm.h"
#include "KeyDropDown.h"
#include "SecurityPriceFm.h"
#include "SettingUT.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace AccountsTest;

class TestPriceWindow : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void init() { RegisterBookServices(); }
  void cleanupTestCase()
  {
    // The book contexts are freed while the settings object still exists; keep this order.
    BookContext::FreeAll();
    m_settings.reset();
  }
  void priceEditor_data();
  void priceEditor();
  void storedPriceOnlyPriceChanges();
  void priceCleanup_data();
  void priceCleanup();
  void cleanupRefusals_data();
  void cleanupRefusals();
  void fetchOpensTheOnlineUpdate();

private:
  std::unique_ptr<TSettings> m_settings;
};

// A refused row expects its message and "-" as the stored quote. An accepted row expects an empty
// message and the price with four decimals.
void TestPriceWindow::priceEditor_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("chosen");   // an object picked in the drop-down
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");  // empty: saved
  QTest::addColumn<QString>("stored");   // the quote of the day afterwards
  QTest::newRow("zero is a price") << 1 << true << "0" << "" << "0.0000";
  // Five decimals are typed and four are stored: the fifth digit, 7, rounds 12.34567 up to
  // 12.3457.
  QTest::newRow("four decimals kept") << 1 << true << "12.34567" << "" << "12.3457";
  QTest::newRow("thousands separators") << 1 << true << "1,234.5" << "" << "1234.5000";
  QTest::newRow("negative") << 1 << true << "-1" << "请输入有效价格！" << "-";
  // Brackets are how a negative amount is displayed, so the text must be read as -1 and refused,
  // not taken as 1.
  QTest::newRow("negative as shown") << 1 << true << "(1.0000)" << "请输入有效价格！" << "-";
  QTest::newRow("unreadable") << 1 << true << "1.2.3" << "请输入有效价格！" << "-";
  QTest::newRow("fund value negative") << 2 << true << "-0.5" << "请输入有效净值！" << "-";
  QTest::newRow("fund value") << 2 << true << "1.0234" << "" << "1.0234";
  // The typed price is valid here, so the message can only come from the missing object.
  QTest::newRow("no object") << 1 << false << "5" << "请选择代码！" << "-";
}

void TestPriceWindow::priceEditor()
{
  QFETCH(int, kind);
  QFETCH(bool, chosen);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QFETCH(QString, stored);
  RefBook book;
  // Both objects exist whatever the kind, so the drop-down must offer the one that belongs to the
  // kind under test.
  const int security = AddSecurity(QStringLiteral("600001"), QStringLiteral("邯郸钢铁"));
  const int fund = AddFund(QStringLiteral("110001"), QStringLiteral("易方达平稳"));
  const QDate day(2024, 3, 8);
  ScriptedPrompter prompter;
  // The id -1 opens the editor for a new price, which is why the title starts with "添加" and the
  // object can be picked.
  TEditSecurityPriceFm dlg(-1, 0, QString(), day, PriceWord(kind), kind);
  QCOMPARE(dlg.windowTitle(), kind == 1 ? QStringLiteral("添加证券价格") : QStringLiteral("添加基金净值"));
  dlg.show();
  // A child widget counts as visible only once its window is shown, so this check has to follow
  // show().
  QVERIFY(dlg.cbObject->isVisible());
  if (chosen)
    dlg.cbObject->SetKey(kind == 1 ? security : fund);
  dlg.edPrice->setText(typed);
  dlg.btnOKClick();
  QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
  // The dialog stays open exactly when something was refused, so the user can correct the entry.
  QCOMPARE(dlg.isVisible(), !message.isEmpty());
  // The focus must return to the field at fault: the price if an object was chosen, otherwise the
  // drop-down. The casts give both branches one pointer type, which the comparison template needs.
  if (!message.isEmpty())
    QCOMPARE(dlg.focusWidget(), chosen ? static_cast<QWidget *>(dlg.edPrice) : static_cast<QWidget *>(dlg.cbObject));
  else
    QVERIFY(dlg.SavedID > 0);
  // The editor's kinds 1 and 2 correspond to the object kinds 3 (security) and 4 (fund) that Quote
  // takes.
  QCOMPARE(Quote(kind == 1 ? QStringLiteral("600001") : QStringLiteral("110001"), day, kind == 1 ? 3 : 4), stored);
}

void TestPriceWindow::storedPriceOnlyPriceChanges()
{
  RefBook book;
  const int security = AddSecurity(QStringLiteral("000002"), QStringLiteral("万科"));
  TSecuritiesObj s;
  QVERIFY(s.Load(security));
  const QDate day(2024, 3, 8);
  // The price to be edited has to be in the book before the dialog opens, because the dialog shows
  // it as its starting value.
  QVERIFY(s.AddPrice(Money::Parse(QStringLiteral("9.5")), day) > 0);
  ScriptedPrompter prompter;
  TEditSecurityPriceFm dlg(security, 1, QStringLiteral("万科"), day, PriceWord(1), 1);
  dlg.show();
  QCOMPARE(dlg.windowTitle(), QStringLiteral("修改 万科 的价格"));
  // Object and date are labels; only the price is a field.
  QVERIFY(!dlg.cbObject->isVisible());
  QVERIFY(!dlg.dtDate->isVisible());
  QVERIFY(dlg.lbObjectName->isVisible());
  QCOMPARE(dlg.lbDateText->text(), QStringLiteral("2024-03-08"));
  QCOMPARE(dlg.edPrice->Value(), 9.5);
  dlg.dtDate->setDate(day.addDays(1));  // hidden: a stray change must not move the price
  dlg.edPrice->setText(QStringLiteral("10.25"));
  dlg.btnOKClick();
  QVERIFY(prompter.requests.isEmpty());
  QCOMPARE(Quote(QStringLiteral("000002"), day), QStringLiteral("10.2500"));
  // No quote on the following day proves that the save used the day given to the constructor, not
  // the changed hidden picker.
  QCOMPARE(Quote(QStringLiteral("000002"), day.addDays(1)), QStringLiteral("-"));
}

// A price goes only if its object is untraded, its kind is ticked and its day is in range. By date
// the cut-off day itself is kept: with a cut-off age of 30 (2024-05-16), age 40 (2024-05-06) goes
// and age 30 stays. A period includes both its ends: ages 90 to 30 cover 2024-03-17 to 2024-05-16,
// so age 91 stays.
void TestPriceWindow::priceCleanup_data()
{
  QTest::addColumn<int>("ageDays");   // the price's age before 2024-06-15
  QTest::addColumn<bool>("traded");
  QTest::addColumn<bool>("fund");
  QTest::addColumn<bool>("byPeriod");
  QTest::addColumn<int>("firstAge");  // by date: the cut-off's age; by period: its first day's
  QTest::addColumn<int>("lastAge");   // by period: its last day's
  QTest::addColumn<bool>("stocks");
  QTest::addColumn<bool>("funds");
  QTest::addColumn<bool>("kept");
  QTest::newRow("untraded, before the day") << 40 << false << false << false << 30 << 0 << true << true << false;
  QTest::newRow("untraded, on the day") << 30 << false << false << false << 30 << 0 << true << true << true;
  // A trade protects the price at any age, even with the cut-off only 30 days back.
  QTest::newRow("traded, ten years old") << 3650 << true << false << false << 30 << 0 << true << true << true;
  QTest::newRow("traded fund, old") << 400 << true << true << false << 30 << 0 << true << true << true;
  QTest::newRow("untraded fund, old") << 400 << false << true << false << 30 << 0 << true << true << false;
  QTest::newRow("funds left out") << 400 << false << true << false << 30 << 0 << true << false << true;
  QTest::newRow("stocks left out") << 400 << false << false << false << 30 << 0 << false << true << true;
  QTest::newRow("one-day period, that day") << 50 << false << false << true << 50 << 50 << true << true << false;
  QTest::newRow("one-day period, the day after") << 49 << false << false << true << 50 << 50 << true << true << true;
  QTest::newRow("period, first day included") << 90 << false << false << true << 90 << 30 << true << true << false;
  QTest::newRow("period, last day included") << 30 << false << false << true << 90 << 30 << true << true << false;
  QTest::newRow("period, before it") << 91 << false << false << true << 90 << 30 << true << true << true;
  QTest::newRow("traded, inside the period") << 60 << true << false << true << 90 << 30 << true << true << true;
}

void TestPriceWindow::priceCleanup()
{
  QFETCH(int, ageDays);
  QFETCH(bool, traded);
  QFETCH(bool, fund);
  QFETCH(bool, byPeriod);
  QFETCH(int, firstAge);
  QFETCH(int, lastAge);
  QFETCH(bool, stocks);
  QFETCH(bool, funds);
  QFETCH(bool, kept);
  RefBook book;
  const QDate today = Today();
  const int object = fund ? AddFund(QStringLiteral("161005"), QStringLiteral("富国天惠"))
                          : AddSecurity(QStringLiteral("600036"), QStringLiteral("招商银行"));
  // The trade comes before the cleanup because it alone decides whether an old price may go.
  if (traded)
    Trade(object);
  std::unique_ptr<TStdTransObject> o = TStdTransObject::CreateByID(object);
  const QDate day = today.addDays(-ageDays);
  // AddPrice belongs to quoted objects. The cast to a reference throws if the created object is
  // not one, so a wrong fixture cannot pass unnoticed.
  QVERIFY(dynamic_cast<TQuotedObject &>(*o).AddPrice(Money::FromInt(7), day) > 0);
  TPriceCleanup run;
  run.ByPeriod = byPeriod;
  // Before and First get the same age because ByPeriod decides which of them counts; a row needs
  // only one column for both.
  run.Before = today.addDays(-firstAge);
  run.First = today.addDays(-firstAge);
  run.Last = today.addDays(-lastAge);
  run.Stocks = stocks;
  run.Funds = funds;
  // Run also answers true in the rows where nothing is removed, so success is no sign of a
  // deletion; the quote below decides that.
  QVERIFY(run.Run());
  const QString code = fund ? QStringLiteral("161005") : QStringLiteral("600036");
  QCOMPARE(Quote(code, day, fund ? 4 : 3) != QStringLiteral("-"), kept);
}

// An empty focus column marks the row that runs and closes the dialog. It still expects a message,
// the one reporting completion.
void TestPriceWindow::cleanupRefusals_data()
{
  QTest::addColumn<bool>("stocks");
  QTest::addColumn<bool>("funds");
  QTest::addColumn<int>("firstAge");
  QTest::addColumn<int>("lastAge");
  QTest::addColumn<QString>("firstText");  // typed over the first day, when not empty
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<bool>("kept");
  QTest::newRow("no range") << false << false << 90 << 30 << "" << "请选择整理范围！" << "QCheckBox" << true;
  // The first day is 10 days back and the last 30, so the period runs backwards. It is refused
  // although the by-date choice is the one checked.
  QTest::newRow("period backwards, even by date") << true << true << 10 << 30 << "" << "起始日期不能大于终止日期！"
                                                  << "dtFirst" << true;
  QTest::newRow("no date") << true << true << 90 << 30 << "2024-13-01" << "请输入有效日期！" << "dtFirst" << true;
  QTest::newRow("runs") << true << false << 90 << 30 << "" << "价格整理完毕！" << "" << false;
}

void TestPriceWindow::cleanupRefusals()
{
  QFETCH(bool, stocks);
  QFETCH(bool, funds);
  QFETCH(int, firstAge);
  QFETCH(int, lastAge);
  QFETCH(QString, firstText);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  QFETCH(bool, kept);
  RefBook book;
  const int object = AddSecurity(QStringLiteral("600036"), QStringLiteral("招商银行"));
  TSecuritiesObj s;
  QVERIFY(s.Load(object));
  // A price 100 days old lies before the default cut-off of one month, so it survives only if the
  // cleanup was refused.
  const QDate old = Today().addDays(-100);
  QVERIFY(s.AddPrice(Money::FromInt(7), old) > 0);
  ScriptedPrompter prompter;
  TCleanPriceFm dlg;
  dlg.show();
  QCOMPARE(dlg.windowTitle(), QStringLiteral("价格整理"));
  QVERIFY(dlg.rbBefore->isChecked());
  QCOMPARE(dlg.dtBefore->date(), Today().addMonths(-1));
  dlg.cbStocks->setChecked(stocks);
  dlg.cbFunds->setChecked(funds);
  dlg.dtFirst->setDate(Today().addDays(-firstAge));
  dlg.dtLast->setDate(Today().addDays(-lastAge));
  // The text goes in after setDate, otherwise the valid date would replace the invalid typing.
  if (!firstText.isEmpty())
    dlg.dtFirst->setText(firstText);
  dlg.btnOKClick();
  QCOMPARE(prompter.Texts(), QStringList{message});
  QCOMPARE(dlg.isVisible(), !focus.isEmpty());
  if (!focus.isEmpty()) {
    QWidget *f = dlg.focusWidget();
    QVERIFY(f);
    // Focus is matched by object name or by class name. The row without a range names the class
    // QCheckBox, so either check box satisfies it.
    QVERIFY2(f->objectName() == focus || QLatin1String(f->metaObject()->className()) == focus,
             qPrintable(f->objectName()));
  }
  QCOMPARE(Quote(QStringLiteral("600036"), old) != QStringLiteral("-"), kept);
}

// "获取价格" and "获取净值" open the online update window on the page of the tab shown,
// alone; the list is read again when records were updated.
void TestPriceWindow::fetchOpensTheOnlineUpdate()
{
  RefBook book;
  TSecurityPriceFm window;
  window.show();
  window.RefreshData();
  QList<QPair<int, bool>> opened;
  // The hook records the call instead of opening a window. Its result 1 reports updated records,
  // so the path that reads the list again is taken too.
  BookExchange().ShowOnlineUpdate = [&opened](int page, bool hide) {
    opened.append({page, hide});
    return 1;
  };
  QVERIFY(window.btnFetch->isEnabled());
  QTest::mouseClick(window.btnFetch, Qt::LeftButton);
  window.Tabs->setCurrentIndex(1);
  QCOMPARE(window.btnFetch->text(), QStringLiteral("获取净值"));
  QTest::mouseClick(window.btnFetch, Qt::LeftButton);
  // The hook holds a reference to the local list, so it must be removed before the test returns.
  ResetBookExchange();
  // Tab 0 asks for page 1 and tab 1 for page 2, both with the flag that leaves the page alone in
  // the window.
  QCOMPARE(opened, (QList<QPair<int, bool>>{{1, true}, {2, true}}));
}

int main(int argc, char **argv)
{
  // The tests create real widgets, so the runner needs a QApplication and not just a core
  // application.
  return KvTest::RunTests<QApplication, TestPriceWindow>(argc, argv);
}

#include "tst_pricewindow.moc"
