/*
 * Drives the online update window on a template book, with a fixed clock, scripted prompts and a
 * local HTTPS server in place of the real service. Each test gets fresh settings, book and
 * prompter from init; those that press the update button first call Serve, which writes the
 * server's address into the settings the run depends on. Results are read back from the window's
 * log and stage, the recorded prompts, the server's requests and the book's tables. Since cleanup
 * also runs after a failed check, global hooks are put back there and not at the end of a test.
 */
#include "BookExchange.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "FakeHttpsServer.h"
#include "KVIniFile.h"
#include "KvTest.h"
#include "OnlineUpdateFm.h"
#include "Prompt.h"
#include "SettingUT.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {
const QDate kToday(2024, 6, 14);

// Content-Length counts bytes, so the body must already be encoded; Chinese text takes more bytes
// than characters.
QByteArray Reply(const QByteArray &body)
{
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

const QByteArray kNotFound = "HTTP/1.1 404 X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nno";

// The price records travel as text inside the string element, so their angle brackets are escaped
// and the client has to parse twice: the envelope, then its text. The record's date is the day
// before kToday.
QByteArray NewSecurityReply()
{
  const QString records =
      QStringLiteral("<PRICE><TBDATE><DATE>2024-06-13</DATE></TBDATE><SPJ><DM>000009</DM><JC>中国宝安</JC>"
                     "<CS>1</CS><LB1>3</LB1><LB2>1</LB2><JG>7.5</JG></SPJ></PRICE>");
  QString escaped = records;
  escaped.replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
  // The padding follows the closing tag, where XML allows white space, so the reply grows by 9000
  // bytes and stays well formed.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><string>" + escaped.toUtf8() + "</string>" + QByteArray(9000, ' ');
}

QList<int> VisibleTabs(const TOnlineUpdateFm &fm)
{
  QList<int> tabs;
  for (int i = 0; i < fm.PageControl->count(); ++i)
    if (fm.PageControl->isTabVisible(i))
      tabs << i;
  return tabs;
}
}

class TestOnlineUpdateFm : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { KvTest::FakeHttpsServer::Trust(); }
  void init();
  void cleanup();
  void pages_data();
  void pages();
  void feeOptionIsOffAtEveryOpening();
  void badDatesStopWithTheirMessage_data();
  void badDatesStopWithTheirMessage();
  void oneStepThroughTheRegistry();
  void abortInTheFundStageRunsNoRateStage();

private:
  void Serve(KvTest::FakeHttpsServer::Responder responder);
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<KvTest::TemplateBook> m_book;
  std::unique_ptr<KvTest::FakeHttpsServer> m_server;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

void TestOnlineUpdateFm::init()
{
  Clock::SetFixed(QDateTime(kToday, QTime(12, 0)));
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<KvTest::TemplateBook>();
  m_prompter = std::make_unique<ScriptedPrompter>();
  // Replies kept by an earlier test or data row must not answer for this one's server.
  QDir(TOnlineSettings::CacheFolder()).removeRecursively();
}

void TestOnlineUpdateFm::cleanup()
{
  ResetBookExchange();
  // A test may have left a runner that captures its own local variables by reference; this one
  // replaces it before anything can call it again.
  OnlineUpdateRunner() = [](TOnlineUpdateFm &fm) { fm.exec(); };
  m_prompter.reset();
  m_server.reset();
  m_book.reset();
  m_settings.reset();
  Clock::SetFixed(QDateTime());
}

// Needs m_settings from init. The 20 second timeout is far longer than the 300 ms after which the
// abort test clicks, so there the click ends the run and not the timeout.
void TestOnlineUpdateFm::Serve(KvTest::FakeHttpsServer::Responder responder)
{
  m_server = std::make_unique<KvTest::FakeHttpsServer>(std::move(responder));
  m_settings->IniFile().WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"), m_server->Root());
  m_settings->IniFile().WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("TimeoutMs"),
                                    QStringLiteral("20000"));
}

void TestOnlineUpdateFm::pages_data()
{
  QTest::addColumn<int>("page");
  QTest::addColumn<bool>("single");
  QTest::addColumn<int>("current");
  QTest::addColumn<QList<int>>("tabs");
  // There are only four tabs, 0 to 3; asking for 7 lands on index 0 with all of them visible.
  QTest::newRow("page 7 is the one-step page") << 7 << false << 0 << QList<int>{0, 1, 2, 3};
  QTest::newRow("fund page alone") << 2 << true << 2 << QList<int>{2};
  QTest::newRow("rates page alone") << 3 << true << 3 << QList<int>{3};
}

void TestOnlineUpdateFm::pages()
{
  QFETCH(int, page);
  QFETCH(bool, single);
  QFETCH(int, current);
  QFETCH(QList<int>, tabs);
  TOnlineUpdateFm fm;
  fm.ShowPage(page, single);
  QCOMPARE(fm.PageControl->currentIndex(), current);
  QCOMPARE(VisibleTabs(fm), tabs);
  QVERIFY(!fm.btnAbort->isEnabled());
}

void TestOnlineUpdateFm::feeOptionIsOffAtEveryOpening()
{
  m_settings->IniFile().WriteInteger(QStringLiteral("TUpdateRateFm"), QStringLiteral("Option"), 15);
  TOnlineUpdateFm fm;
  // 15 is 1+2+4+8 and 11 is 1+2+8: opening drops the stored fee choice, worth 4, and keeps the
  // other three.
  QCOMPARE(fm.RatePage->Options(), 11);
  fm.RatePage->SetOptions(0);
  fm.ShowPage(3, true);
  QVERIFY(!fm.btnUpdate->isEnabled());  // nothing to fetch
  // Ticking one box must enable the button at once, without another ShowPage.
  fm.RatePage->Items[2]->setChecked(true);
  QVERIFY(fm.btnUpdate->isEnabled());
}

void TestOnlineUpdateFm::badDatesStopWithTheirMessage_data()
{
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("day");
  QTest::addColumn<QString>("begin");
  QTest::addColumn<QString>("message");
  QTest::newRow("no day") << 1 << ""
                          << "2024-06-01"
                          << "请输入日期！";
  QTest::newRow("no begin") << 2 << "2024-06-01"
                            << ""
                            << "请输入开始日期！";
  // The end date is kToday, 2024-06-14, set in the test itself, so a begin of 2024-06-20 lies
  // after it; the day column plays no part in this message.
  QTest::newRow("begin after end") << 2 << "2024-06-01"
                                   << "2024-06-20"
                                   << "开始日期不能大于结束日期，请重新输入！";
}

void TestOnlineUpdateFm::badDatesStopWithTheirMessage()
{
  QFETCH(int, mode);
  QFETCH(QString, day);
  QFETCH(QString, begin);
  QFETCH(QString, message);
  Serve([](const QByteArray &) { return kNotFound; });
  TOnlineUpdateFm fm;
  fm.ShowPage(1, true);
  // The mode is the button's id in the group, so a new row must use an id that exists there.
  fm.SecuPage->RGOption->button(mode)->click();
  fm.SecuPage->RzDTESomeDay->setText(day);
  fm.SecuPage->RzDTEBeginDay->setText(begin);
  fm.SecuPage->RzDTEEndDay->setDate(kToday);
  QTest::mouseClick(fm.btnUpdate, Qt::LeftButton);
  QCOMPARE(m_prompter->Texts(), QStringList{message});
  QCOMPARE(m_server->Requests(), 0);
  QCOMPARE(fm.SecuPage->RzDTEBeginDay->text(), begin);  // what was typed stays
}

// The shell's entry opens the window; a one-step run fills the one-step log and the
// count answers the security it added.
void TestOnlineUpdateFm::oneStepThroughTheRegistry()
{
  Serve([](const QByteArray &path) {
    return path.contains("LatestSecuritiesPrices") ? Reply(NewSecurityReply()) : kNotFound;
  });
  m_settings->IniFile().WriteInteger(QStringLiteral("TUpdateSecuPriceFm"), QStringLiteral("Option"), 0);
  // Must come before ShowOnlineUpdate is called below, because it puts that entry into
  // BookExchange.
  InstallOnlineUpdate();
  QString log;
  // Takes the place of the modal exec, which would wait for a user. The click returns only when
  // the run is over, so the log is complete when copied. A failed check leaves just this lambda;
  // the log may then be empty and the checks after it fail too.
  OnlineUpdateRunner() = [&log](TOnlineUpdateFm &fm) {
    QCOMPARE(fm.PageControl->currentIndex(), 0);
    QTest::mouseClick(fm.btnUpdate, Qt::LeftButton);
    log = fm.memoOneStep->toPlainText();
    QCOMPARE(fm.Stage(), 6);
  };
  QCOMPARE(BookExchange().ShowOnlineUpdate(0, false), 1);
  QVERIFY2(log.contains(QStringLiteral("添加新证券：000009 中国宝安")), qPrintable(log));
  // Fund and rate requests get a 404 here, yet both stages are logged: one stage's failure does
  // not stop the next.
  QVERIFY(log.contains(QStringLiteral("开始下载最新基金净值")));
  QVERIFY(log.contains(QStringLiteral("开始下载存款利率")));
  QVERIFY(!log.contains(QStringLiteral("开始下载证券交易费率")));
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBSecurities where SecuCode='000009'")), 1);
}

void TestOnlineUpdateFm::abortInTheFundStageRunsNoRateStage()
{
  Serve([](const QByteArray &path) { return path.contains("OpenFundNetValue") ? QByteArray() : kNotFound; });
  m_settings->IniFile().WriteInteger(QStringLiteral("TUpdateRateFm"), QStringLiteral("Option"), 3);
  TOnlineUpdateFm fm;
  fm.ShowPage(0, false);
  // Has to be set before the click, which does not return until the run ends; the timer fires from
  // the event loop inside it. The test relies on the fund stage, left without an HTTP reply, being
  // still busy after 300 ms.
  QTimer::singleShot(300, &fm, [&fm] {
    QCOMPARE(fm.Stage(), 2);
    QVERIFY(!fm.btnClose->isEnabled());
    fm.PageControl->setCurrentIndex(3);  // refused while busy
    QTest::mouseClick(fm.btnAbort, Qt::LeftButton);
  });
  QTest::mouseClick(fm.btnUpdate, Qt::LeftButton);
  QCOMPARE(fm.PageControl->currentIndex(), 0);
  // The stage stays where the abort met it instead of moving on to the rates.
  QCOMPARE(fm.Stage(), 2);
  for (const QString &path : m_server->Paths())
    QVERIFY2(!path.contains(QLatin1String("SaveRate")) && !path.contains(QLatin1String("ExchangeRate")),
             qPrintable(path));
  QCOMPARE(fm.RatePage->Options(), 3);
  // The stored choice, 3 = 1+2, survives the aborted run; the default of -1 would show a lost key.
  QCOMPARE(m_settings->IniFile().ReadInteger(QStringLiteral("TUpdateRateFm"), QStringLiteral("Option"), -1), 3);
  QVERIFY(fm.memoOneStep->toPlainText().contains(QStringLiteral("操作终止：用户取消")));
  QVERIFY(fm.btnClose->isEnabled());
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestOnlineUpdateFm>(argc, argv);
}
#include "tst_onlineupdatefm.moc"
