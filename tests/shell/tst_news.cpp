/*
 * Tests the main window's news strip and the journal menu against a real TMainForm. News comes
 * from a fake list behind BookExchange(), and links meant for the system browser are caught by a
 * hook. A NewsArrived message starts the strip; after that its timer or a clicked link moves it to
 * the next item. The menu cases change the account kinds in TSettings and apply the navigation
 * style to make the menus follow.
 */
#include "Book.h"
#include "BookExchange.h"
#include "BookFixture.h"
#include "Help.h"
#include "KvMessages.h"
#include "KvTest.h"
#include "MainForm.h"
#include "NavPane.h"
#include "News.h"
#include "Paths.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTextBlock>
#include <QSignalSpy>
#include <QtTest>

using namespace KvTest;

// The main window's news strip and the journal menu's account kinds.
class TestNews : public QObject, public BookFixture {
  Q_OBJECT
private slots:
  // Qt Test calls this before each data row and cleanup() after it, so the item position, the
  // opened links and the settings start afresh.
  void init();
  void cleanup();

  void dormantAtStart();
  void newsShownWhenTheyArrive_data();
  void newsShownWhenTheyArrive();
  void linksLeaveForTheBrowser_data();
  void linksLeaveForTheBrowser();
  void journalMenuFollowsKinds_data();
  void journalMenuFollowsKinds();

private:
  std::unique_ptr<TMainForm> NewForm();
  // The fake news list: items shown in turn, then from the start again.
  QList<TNewsItem> m_items;
  // Grows without being wrapped; the remainder is taken at the point of use.
  int m_next = 0;
  QStringList m_opened;  // what went to the system browser
  std::unique_ptr<TSettings> m_settings;
};

void TestNews::init()
{
  StartBook();
  m_book.reset();
  // Both files may be left from an earlier row. The settings file has to go before TSettings is
  // created, and the picture would spoil the row that expects none.
  QFile::remove(Paths::UserPath(QStringLiteral("Program/Korvane.ini")));
  QFile::remove(Paths::UserPath(QStringLiteral("picture/DownAd.gif")));
  m_settings = std::make_unique<TSettings>();
  // The fixture's book was dropped above so that this one is created with the new settings in
  // place.
  m_book = std::make_unique<TBook>(m_connect.get());
  // The first item links to "#", which stands for the item's own address in the third field; the
  // second carries links of its own.
  m_items = {{7, QStringLiteral("<a href=\"#\">理财讲座本周六开讲</a>"), QStringLiteral("https://news.example.org/7")},
             {8, QStringLiteral("<a href=\"https://news.example.org/other\">基金新规</a> <a href=\"file:///etc/passwd\">附件</a>"),
              QStringLiteral("https://news.example.org/8")}};
  m_next = 0;
  m_opened.clear();
  // With two items the calls give 7, 8, 7 and so on. The empty check must come before the
  // remainder, which would otherwise divide by zero.
  BookExchange().NextNewsItem = [this]() -> std::optional<TNewsItem> {
    if (m_items.isEmpty())
      return std::nullopt;
    return m_items.at(m_next++ % m_items.size());
  };
  // Returning true reports the address as opened, so no real browser starts.
  SetSystemBrowserHook([this](const QUrl &url) {
    m_opened << url.toString();
    return true;
  });
}

void TestNews::cleanup()
{
  // The hook and the news source capture this object, so both are removed before the state behind
  // them is torn down.
  SetSystemBrowserHook(nullptr);
  ResetBookExchange();
  m_book.reset();
  m_settings.reset();
  FinishBook();
}

// The hooks stand in for the dialogs of a normal start, which would block the test. The form
// refers to m_book, so the caller must let it go before cleanup() resets the book; a local
// variable does that.
std::unique_ptr<TMainForm> TestNews::NewForm()
{
  TMainFormHooks hooks;
  hooks.OpenBookDialog = [] {};
  hooks.FirstSetup = [] { return 1; };
  auto form = std::make_unique<TMainForm>(*m_book, hooks);
  form->EnableBookUI();
  form->show();
  return form;
}

void TestNews::dormantAtStart()
{
  // Declared before the form, so the counter outlives whatever might still call the fetch lambda.
  int fetches = 0;
  BookExchange().StartNewsFetch = [&](QObject *) { ++fetches; };
  auto form = NewForm();
  TNewsStrip &news = *form->News();
  QVERIFY(!news.Panel()->isVisible());
  QVERIFY(!form->NavPane()->NewsPanel()->isVisible());
  QVERIFY(!news.TmrNews().isActive());
  QVERIFY(!news.TmrGetNews().isActive());
  // The intervals are already set while the timers stand still: 20 seconds per item and 1 second
  // for the fetch timer until a message brings another value.
  QCOMPARE(news.TmrNews().interval(), 20000);
  QCOMPARE(news.TmrGetNews().interval(), 1000);
  QTest::qWait(50);
  QCOMPARE(fetches, 0);  // nothing fetches by itself
}

void TestNews::newsShownWhenTheyArrive_data()
{
  QTest::addColumn<int>("minutes");
  QTest::addColumn<bool>("picture");  // a downloaded news picture exists
  QTest::newRow("refresh every 5 minutes, with a picture") << 5 << true;
  QTest::newRow("no refresh, no picture") << 0 << false;
}

void TestNews::newsShownWhenTheyArrive()
{
  QFETCH(int, minutes);
  QFETCH(bool, picture);
  if (picture) {
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(QDir().mkpath(Paths::UserPath(QStringLiteral("picture"))));
    // Qt reads GIF but cannot write it, so PNG data is stored under the .gif name; the image
    // reader can recognise a format by content.
    QVERIFY(image.save(Paths::UserPath(QStringLiteral("picture/DownAd.gif")), "PNG"));
  }
  auto form = NewForm();
  TNewsStrip &news = *form->News();
  // The last argument is the refresh period in minutes. The message is posted, not sent, so the
  // strip appears only after the event loop has run.
  PostKvMessage(form.get(), KvMsg::NewsArrived, 0, minutes);
  QTRY_VERIFY(news.Panel()->isVisible());
  QCOMPARE(news.CurrentID(), 7);
  QVERIFY(news.View()->toPlainText().contains(QStringLiteral("理财讲座")));
  QCOMPARE(form->NavPane()->NewsPanel()->isVisible(), picture);
  QVERIFY(news.TmrNews().isActive());
  QCOMPARE(news.TmrGetNews().isActive(), minutes > 0);
  // Minutes become milliseconds: 5 gives 300000.
  if (minutes > 0)
    QCOMPARE(news.TmrGetNews().interval(), minutes * 60000);
  // The news timer moves on to the next item.
  QSignalSpy tick(&news.TmrNews(), &QTimer::timeout);
  // A new interval restarts a running timer, so the tick comes after 10 ms instead of the usual
  // wait.
  news.TmrNews().setInterval(10);
  QVERIFY(tick.wait());
  news.TmrNews().stop();  // one tick, so the check does not race the next item
  QCOMPARE(news.CurrentID(), 8);
  QVERIFY(news.View()->toPlainText().contains(QStringLiteral("基金新规")));
  // A later message without refresh stops the fetch timer.
  SendKvMessage(form.get(), KvMsg::NewsArrived, 0, 0);
  QVERIFY(!news.TmrGetNews().isActive());
}

void TestNews::linksLeaveForTheBrowser_data()
{
  QTest::addColumn<QString>("link");
  QTest::addColumn<QString>("opened");  // what the system browser got; empty: nothing
  QTest::addColumn<bool>("moves");      // the strip moved on to the next item
  QTest::newRow("the item's own link") << "#" << "https://news.example.org/7" << true;
  QTest::newRow("a web address") << "https://news.example.org/other" << "https://news.example.org/other" << true;
  QTest::newRow("a local file is not opened") << "file:///etc/passwd" << "" << true;
  QTest::newRow("a desktop file naming a web address") << "file:///usr/share/applications/x.desktop#http://"
                                                       << "" << true;
  QTest::newRow("a file share naming a web address") << "smb://host/share/http://x"
                                                     << "" << true;
  QTest::newRow("a blank page is let through") << "about:blank" << "" << false;
}

void TestNews::linksLeaveForTheBrowser()
{
  QFETCH(QString, link);
  QFETCH(QString, opened);
  QFETCH(bool, moves);
  auto form = NewForm();
  TNewsStrip &news = *form->News();
  SendKvMessage(form.get(), KvMsg::NewsArrived, 0, 0);
  QCOMPARE(news.CurrentID(), 7);
  // Emitting the view's signal takes the place of a mouse click and allows links that the current
  // item does not contain.
  emit news.View()->anchorClicked(QUrl(link));
  QCOMPARE(m_opened.join(u' '), opened);
  QCOMPARE(news.CurrentID(), moves ? 8 : 7);
  QVERIFY(news.Panel()->isVisible());
  // With the list gone, a click hides the strip.
  m_items.clear();
  emit news.View()->anchorClicked(QUrl(QStringLiteral("https://news.example.org/x")));
  QVERIFY(!news.Panel()->isVisible());
}

// Titles are expected in menu order, not in the order of the kinds: {13, 12} gives "投资,保险". Kind
// 12 belongs to investing, which is why that row also shows the investing center.
void TestNews::journalMenuFollowsKinds_data()
{
  QTest::addColumn<QList<int>>("kinds");
  QTest::addColumn<bool>("investing");
  QTest::addColumn<QString>("menus");  // the journal menu's account menus shown
  QTest::newRow("cash and bank") << QList<int>{1, 2} << false << "现金,银行存款";
  QTest::newRow("stock only") << QList<int>{8} << true << "投资";
  QTest::newRow("insurance and a premium plan") << QList<int>{13, 12} << true << "投资,保险";
}

void TestNews::journalMenuFollowsKinds()
{
  QFETCH(QList<int>, kinds);
  QFETCH(bool, investing);
  QFETCH(QString, menus);
  quint16 bits = 0;
  // Sets bit k for kind k: {1, 2} gives 0x0006 and {13, 12} gives 0x3000.
  for (int k : kinds)
    bits |= quint16(1u << k);
  m_settings->SetUseAcctType(bits);
  m_settings->SetNavBarStyle(1);
  auto form = NewForm();
  // Changing the settings does not update the menus by itself; this call does.
  form->NavPane()->ApplyNavigationStyle();
  QCOMPARE(form->Action(QStringLiteral("mmiInvestingCenter"))->isVisible(), investing);
  QStringList shown;
  for (int which = 0; which < 7; ++which)
    if (form->AccountMenu(which)->menuAction()->isVisible())
      shown << form->AccountMenu(which)->title();
  QCOMPARE(shown.join(u','), menus);
  // The kinds change: the menu follows at the next style application.
  m_settings->SetUseAcctType(bits | quint16(1u << 1));
  form->NavPane()->ApplyNavigationStyle();
  // Menu 0 is the cash menu, so adding kind 1 must show it even in the rows that began without it.
  QVERIFY(form->AccountMenu(0)->menuAction()->isVisible());
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestNews>(argc, argv);
}

#include "tst_news.moc"
