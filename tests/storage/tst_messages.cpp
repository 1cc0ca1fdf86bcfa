/*
 * Qt Test cases for message boxes, the error log and the small text, date, path, colour and
 * encoding helpers. Dialog tests queue button replies in a ScriptedPrompter, call the routine,
 * then inspect the requests it recorded. Log tests write through TErrProcess and read the file
 * back through KvTest, so they depend on the log being cleared before each run. Where the log
 * cannot be written, standard error is captured through a pipe instead. The helper tests are plain
 * input and output pairs, many supplied as rows by a matching _data slot.
 */
#include "Clock.h"
#include "ErrProcess.h"
#include "KvTest.h"
#include "sdObject.h"
#include "sdUtils.h"

#include <QDir>
#include <cstdio>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

namespace {
// What action writes to standard error (through a pipe, which a full disk does not stop).
QString StandardErrorOf(const std::function<void()> &action)
{
  int fds[2];
  if (::pipe(fds) != 0)
    return QString();
  // Text buffered before this point must reach the real standard error, or it would be flushed
  // into the pipe and counted as output of action.
  std::fflush(stderr);
  const int saved = ::dup(2);
  ::dup2(fds[1], 2);
  // Nothing reads the pipe until action has returned, so what it writes must fit in the pipe's
  // buffer. It must also not throw, since descriptor 2 is put back only afterwards.
  action();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(fds[1]);
  QByteArray out;
  char buf[4096];
  // read returns 0 only once every write end is closed. That is why descriptor 2 is restored and
  // fds[1] closed first; with either still open this loop would wait forever.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
    out.append(buf, n);
  ::close(fds[0]);
  return QString::fromUtf8(out);
}
}

// Qt Test runs the private slots in order of declaration and calls a slot once per row when a slot
// of the same name plus _data exists.
class TestMessages : public QObject {
  Q_OBJECT
private slots:
  // Runs before every test function and every data row, so entry counts and whole-log comparisons
  // start from nothing.
  void init() { KvTest::ClearLog(); }
  void errorBox_data();
  void errorBox();
  void askRoutinesAnswerTrueOnlyOnTheFirstButton();
  void logEntriesHaveTheirFormat();
  void logExceptionWithoutOneWritesNothing();
  void logThatCannotBeWrittenGoesToStandardError_data();
  void logThatCannotBeWrittenGoesToStandardError();
  void textUtilities();
  void dates_data();
  void dates();
  void fileNames_data();
  void fileNames();
  void shortenPath_data();
  void shortenPath();
  void colours_data();
  void colours();
  void base64();
  void transTypesAndHouseholds();
};

void TestMessages::errorBox_data()
{
  QTest::addColumn<QString>("number");
  QTest::addColumn<QString>("expected");
  const QString msg = QStringLiteral("不能打开账簿：文件格式不对！");
  // The two-character prefix is dropped and the digits keep their leading zero: E_01315 is shown
  // as 01315, on a line above the message. An empty number adds no such line.
  QTest::newRow("E_01315") << "E_01315" << QStringLiteral("错误编号：01315\r\r") + msg;
  QTest::newRow("lower-case e") << "e_00101" << QStringLiteral("错误编号：00101\r\r") + msg;
  QTest::newRow("no number") << "" << msg;
}

void TestMessages::errorBox()
{
  QFETCH(QString, number);
  QFETCH(QString, expected);
  ScriptedPrompter p;
  ShowErrorMsg(QStringLiteral("不能打开账簿：文件格式不对！"), number);
  QCOMPARE(p.requests.size(), 1);
  QCOMPARE(p.requests[0].text, expected);
  QCOMPARE(p.requests[0].caption, QStringLiteral("澜衡dare"));
  QCOMPARE(p.requests[0].flags, int(MB::ICONERROR));
}

void TestMessages::askRoutinesAnswerTrueOnlyOnTheFirstButton()
{
  ScriptedPrompter p;
  // Replies are used up in the order queued, one per question, so these four must match the four
  // calls below.
  p.Queue(ID::YES);
  p.Queue(ID::NO);
  p.Queue(ID::OK);
  p.Queue(ID::CANCEL);
  QVERIFY(AskYesNo(QStringLiteral("q")));
  QVERIFY(!AskYesNo(QStringLiteral("q"), QStringLiteral("标题")));
  QVERIFY(AskOkCancel(QStringLiteral("q")));
  QVERIFY(!AskOkCancel(QStringLiteral("q")));
  QCOMPARE(p.requests[0].flags, int(MB::YESNO | MB::ICONQUESTION));
  QCOMPARE(p.requests[1].caption, QStringLiteral("标题"));
  QCOMPARE(p.requests[2].flags, int(MB::OKCANCEL | MB::ICONQUESTION));
}

void TestMessages::logEntriesHaveTheirFormat()
{
  Clock::SetFixed(QDateTime(QDate(2006, 6, 5), QTime(14, 3, 22)));
  TErrProcess::LogText(QStringLiteral("收支项目、账户、币种信息不足"));
  TErrProcess::LogException(EDatabaseError(QStringLiteral("no such table: TBX")), QStringLiteral("select * from TBX"));
  // Done before the comparison because a failing QCOMPARE returns from the function and would skip
  // anything after it.
  Clock::SetFixed(QDateTime());
  const QString dash(45, u'-');
  // Both entries open with an empty line and 45 dashes. The one for an exception goes on with the
  // class name and, after a blank line, the debug text.
  const QString expected =
      QStringLiteral("\r\n") + dash + QStringLiteral("\r\n时间：2006-06-05 14:03:22\r\n错误信息：收支项目、账户、币种信息不足\r\n") +
      QStringLiteral("\r\n") + dash + QStringLiteral("\r\n时间：2006-06-05 14:03:22\r\n错误信息：no such table: TBX\r\n") +
      QStringLiteral("错误对象：EDatabaseError\r\n\r\n调试信息：select * from TBX\r\n");
  QCOMPARE(KvTest::ReadLog(), expected);
}

void TestMessages::logExceptionWithoutOneWritesNothing()
{
  // No exception is being handled here, so there is nothing to report and even the debug text is
  // not logged.
  TErrProcess::LogException(QStringLiteral("debug"));
  QCOMPARE(KvTest::LogEntryCount(), 0);
  try {
    throw std::out_of_range("index 7");
  } catch (...) {
    // The handler passes no exception object, yet the message and the type name must both be found
    // from the one in flight.
    TErrProcess::LogException(QStringLiteral("while walking"));
  }
  const QString log = KvTest::ReadLog();
  QVERIFY(log.contains(QStringLiteral("错误信息：index 7")));
  QVERIFY(log.contains(QStringLiteral("错误对象：std::out_of_range")));
}

void TestMessages::logThatCannotBeWrittenGoesToStandardError_data()
{
  QTest::addColumn<QString>("failure");
  QTest::newRow("full disk") << "full";
  QTest::newRow("a folder in the log's place") << "folder";
}

void TestMessages::logThatCannotBeWrittenGoesToStandardError()
{
  QFETCH(QString, failure);
  // A directory at the log's own path stops it being opened as a file. The other row first writes
  // a normal entry, so that there is content to compare after the failure.
  if (failure == u"folder")
    QVERIFY(QDir().mkpath(TErrProcess::LogFilePath()));
  else
    TErrProcess::LogText(QStringLiteral("before"));
  const QString before = failure == u"folder" ? QString() : KvTest::ReadLog();
  const QString err = StandardErrorOf([&] {
    // The optional creates the full-disk condition only for that row, and the object is gone when
    // the lambda returns, before the log is read again.
    std::optional<KvTest::FullDisk> full;
    if (failure == u"full")
      full.emplace();
    // As a save logs from its catch block: nothing may leave it.
    try {
      throw EDatabaseError(QStringLiteral("disk I/O error"));
    } catch (...) {
      TErrProcess::LogException(QStringLiteral("TStdTransaction.Save"));
      TErrProcess::LogText(QStringLiteral("收支项目、账户、币种信息不足"));
    }
  });
  QVERIFY2(err.contains(QStringLiteral("错误信息：disk I/O error")), qPrintable(err));
  QVERIFY(err.contains(QStringLiteral("调试信息：TStdTransaction.Save")));
  QVERIFY(err.contains(QStringLiteral("错误信息：收支项目、账户、币种信息不足")));
  // The folder has to go, or later tests would find a directory where their log file belongs.
  if (failure == u"folder")
    QVERIFY(QDir(TErrProcess::LogFilePath()).removeRecursively());
  else
    QCOMPARE(KvTest::ReadLog(), before);  // no half entry either
}

void TestMessages::textUtilities()
{
  QCOMPARE(QuoteSQLText(QStringLiteral("他说\"好\"")), QStringLiteral("他说\"\"好\"\""));
  QCOMPARE(RemoveCommas(QStringLiteral("1,234,567.00")), QStringLiteral("1234567.00"));
  QStringList parts;
  // Blanks and tabs separate as well as the given characters, and empty pieces are dropped: the
  // double tab and the trailing ";;" add nothing, leaving four parts.
  QCOMPARE(SplitText(QStringLiteral(";,"), QStringLiteral("a;b, c\t\td;;"), parts), 4);
  QCOMPARE(parts, QStringList({"a", "b", "c", "d"}));
  // Positions count from 1 and occurrences from the right. The slashes stand at 2, 4 and 6, so the
  // first is 6 and the third 2; a fourth does not exist and gives 0.
  QCOMPARE(RPosNthChar(QStringLiteral("a/b/c/d"), u'/', 1), 6);
  QCOMPARE(RPosNthChar(QStringLiteral("a/b/c/d"), u'/', 3), 2);
  QCOMPARE(RPosNthChar(QStringLiteral("a/b/c/d"), u'/', 4), 0);
  QVERIFY(TextEquals(QStringLiteral("TBSystem"), QStringLiteral("tbsystem")));
  QVERIFY(IsIntText(QStringLiteral(" 42 ")));
  QVERIFY(!IsIntText(QStringLiteral("4.2")));
  QVERIFY(IsFloatText(QStringLiteral("4.2")));
  QVERIFY(!IsNumberText(QStringLiteral("4.2")));
  QVERIFY(!IsFloatText(QStringLiteral("abc")));
  const ObjectItems items = {{QStringLiteral("现金"), 1}, {QStringLiteral("银行"), 2}};
  QCOMPARE(ItemOfObject(items, 2), QStringLiteral("银行"));
  QCOMPARE(ItemOfObject(items, 9), QString());
  QCOMPARE(ObjectOfItem(items, QStringLiteral("现金")).toInt(), 1);
  QVERIFY(!ObjectOfItem(items, QStringLiteral("无")).isValid());
  // Raw counts ten-thousandths: 1.23456 rounds to 1.2346, which is 12346.
  QCOMPARE(RoundCurrency4(1.23456).Raw(), qint64(12346));
}

void TestMessages::dates_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("chinese");
  // Month and day lose their leading zeros: 06-05 becomes 6月5日.
  QTest::newRow("plain") << "2006-06-05" << QStringLiteral("2006年6月5日");
  QTest::newRow("with time") << "2006-12-25 10:00:00" << QStringLiteral("2006年12月25日");
  QTest::newRow("not a date") << "hello" << QString();
  QTest::newRow("bad day") << "2006-02-30" << QString();
}

void TestMessages::dates()
{
  QFETCH(QString, text);
  QFETCH(QString, chinese);
  QCOMPARE(DateStrToCnStr(text), chinese);
  // The two-step route must agree with the direct one, including an empty result for text that is
  // no real date, such as 30 February.
  QCOMPARE(DateTimeToCnStr(DatePartOfText(text)), chinese);
}

void TestMessages::fileNames_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("valid");
  QTest::newRow("book") << QStringLiteral("我的家.kv4") << true;
  QTest::newRow("question mark") << "a?.kv4" << false;
  QTest::newRow("slash") << "a/b" << false;
  QTest::newRow("empty") << "" << false;
  // The file system's limit is 255 bytes of the name, not characters.
  QTest::newRow("255 bytes") << QString(255, u'a') << true;
  QTest::newRow("256 bytes") << QString(256, u'a') << false;
  // This character takes three bytes in UTF-8, so the limit falls between 85 and 86 of them.
  QTest::newRow("85 Chinese characters, 255 bytes") << QString(85, u'家') << true;
  QTest::newRow("86 Chinese characters, 258 bytes") << QString(86, u'家') << false;
  QTest::newRow("line break") << QStringLiteral("我的\n家") << false;
  QTest::newRow("tab") << QStringLiteral("我的\t家") << false;
  QTest::newRow("delete") << QStringLiteral("我的\x7f家") << false;
  QTest::newRow("line separator") << QStringLiteral("我的\u2028家") << false;
}

void TestMessages::fileNames()
{
  QFETCH(QString, name);
  QFETCH(bool, valid);
  QCOMPARE(IsValidFileName(name), valid);
  // These checks do not use the row and repeat with each one. 29 February falls back to the 28th
  // when the target year is not a leap year.
  QCOMPARE(SameDayInYear(2007, QDate(2004, 2, 29)), QDate(2007, 2, 28));
  QCOMPARE(SameDayInYear(2008, QDate(2004, 2, 29)), QDate(2008, 2, 29));
  QVERIFY(!IsValidDate(QDate(1899, 12, 30)));
  QVERIFY(IsValidDate(QDate(1899, 12, 31)));
  QVERIFY(!IsValidDate(QDate(3000, 1, 1)));
  QCOMPARE(DateTimeToCnStr(QDate()), QString());
  QCOMPARE(AddBackslash(QStringLiteral("/a")), QStringLiteral("/a/"));
  QCOMPARE(AddBackslash(QStringLiteral("/a/")), QStringLiteral("/a/"));
  // An empty path stays empty; adding a separator would turn it into the root folder.
  QCOMPARE(AddBackslash(QString()), QString());
  QCOMPARE(DelBackslash(QStringLiteral("/a/")), QStringLiteral("/a"));
  QCOMPARE(FileBaseName(QStringLiteral("/x/我的家.kv4")), QStringLiteral("我的家"));
}

void TestMessages::shortenPath_data()
{
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("width");
  QTest::addColumn<QString>("expected");
  QTest::newRow("fits") << "/home/a/b.kv4" << 20 << "/home/a/b.kv4";
  QTest::newRow("width too small") << "/home/user/books/b.kv4" << 6 << "/home/user/books/b.kv4";
  // The last two levels ("/books/b.kv4", 12 characters) are shorter than 22 - 8.
  QTest::newRow("keeps last two levels") << "/home/someone/longfolder/books/b.kv4" << 22 << "/home/s.../books/b.kv4";
  // No '/' among the last width - 8 characters: the last width - 6 characters.
  QTest::newRow("long file name") << "/home/u/averyveryverylongfilename.kv4" << 16 << "/ho...lename.kv4";
}

void TestMessages::shortenPath()
{
  QFETCH(QString, path);
  QFETCH(int, width);
  QFETCH(QString, expected);
  const QString got = ShortenPath(path, width);
  // A path that already fits, or a width of 6 or less, comes back unchanged, so the exact length
  // holds only outside those cases.
  if (path.size() > width && width > 6)
    QCOMPARE(got.size(), width);
  QCOMPARE(got, expected);
}

void TestMessages::colours_data()
{
  QTest::addColumn<QString>("html");
  QTest::addColumn<uint>("color");
  // Red sits in the lowest byte of the colour value, so the HTML byte order is reversed: #123456
  // becomes 0x563412. A plain decimal number is taken as the value itself, and unrecognised text
  // gives 0.
  QTest::newRow("red") << "#FF0000" << 0x0000FFu;
  QTest::newRow("blue") << "#0000ff" << 0xFF0000u;
  QTest::newRow("mixed") << "#123456" << 0x563412u;
  QTest::newRow("decimal") << "255" << 255u;
  QTest::newRow("short") << "#FFF" << 0u;
  QTest::newRow("word") << "Red" << 0u;
}

void TestMessages::colours()
{
  QFETCH(QString, html);
  QFETCH(uint, color);
  QCOMPARE(HtmlToColor(html), TColor(color));
  // Only the seven-character #rrggbb form can make the round trip, and it comes back in lower
  // case.
  if (html.size() == 7)
    QCOMPARE(ColorToHtml(color), html.toLower());
}

void TestMessages::base64()
{
  // 100 bytes encode to 136 characters, enough to need a break after the first 76.
  const QByteArray data(100, 'x');
  const QString wrapped = Base64Encode(data, true);
  QVERIFY(wrapped.contains(QStringLiteral("\r\n")));
  QCOMPARE(wrapped.indexOf(QStringLiteral("\r\n")), 76);
  QCOMPARE(Base64Decode(wrapped), data);
  QCOMPARE(Base64Encode("ab", false), QStringLiteral("YWI="));
  // Blanks and line breaks inside the text are skipped when decoding, which wrapped output relies
  // on.
  QCOMPARE(Base64Decode(QStringLiteral("YW J=\n")), QByteArray("ab"));
}

void TestMessages::transTypesAndHouseholds()
{
  QCOMPARE(TransTypeName(TTT_CashAdjust), QStringLiteral("TTT_CashAdjust"));
  QCOMPARE(TransTypeName(TTT_Exp), QStringLiteral("TTT_Exp"));
  QCOMPARE(int(TTT_InvestFee), 52);
  // 52 is the last number with a name; 53 gives an empty string. The reverse lookup ignores case
  // and returns -1 for an unknown name.
  QCOMPARE(TransTypeName(52), QStringLiteral("TTT_InvestFee"));
  QCOMPARE(TransTypeName(53), QString());
  QCOMPARE(TransTypeOfName(QStringLiteral("ttt_fundbuy")), int(TTT_FundBuy));
  QCOMPARE(TransTypeOfName(QStringLiteral("nope")), -1);
  QCOMPARE(ThemeNameOfHousehold(0), QStringLiteral("温馨的家"));
  QCOMPARE(ThemeNameOfHousehold(3), QStringLiteral("白领丽人"));
  QCOMPARE(ThemeNameOfHousehold(4), QString());
}

// The moc output is included at the end because the Q_OBJECT class is defined in this source file
// and not in a header.
KV_TEST_MAIN(TestMessages)
#include "tst_messages.moc"
