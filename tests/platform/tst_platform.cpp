/*
 * Checks money arithmetic, GBK text handling, user paths, the clock, message prompts and the
 * protection of stored secrets. Amounts are whole numbers of ten-thousandths, so the money tests
 * compare raw integers and need no tolerance; rounding modes pass through the tables as int and
 * are cast back in the test. Several tests change state that the whole process shares: the fixed
 * clock, the installed prompter, KORVANE_HOME and the key file. Later tests run in the same
 * process and depend on that state being usable again.
 */
#include "Clock.h"
#include "Gbk.h"
#include "KvTest.h"
#include "Money.h"
#include "Paths.h"
#include "Prompt.h"
#include "Secrets.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

// There is no init or cleanup slot, so a test that changes shared state has to put it back in its
// own body.
class TestPlatform : public QObject {
  Q_OBJECT
private slots:
  void moneyParse_data();
  void moneyParse();
  void moneyRounding_data();
  void moneyRounding();
  void moneyArithmetic();
  void moneyFormat_data();
  void moneyFormat();
  void moneyAtItsLimits_data();
  void moneyAtItsLimits();
  void moneyFromDouble_data();
  void moneyFromDouble();
  void mbCopy_data();
  void mbCopy();
  void gbkRoundTrip();
  void userRootFollowsEnvironment();
  void clockCanBeFixed();
  void fileTimesBecomeWallClockValues();
  void promptDefaultsToTheSafeButton_data();
  void promptDefaultsToTheSafeButton();
  void scriptedPrompterAnswersAndRecords();
  void secretRoundTrip();
  void secretPlainValueIsTakenAsItIs();
  void secretUnderAnotherKeyDoesNotOpen();
  void secretKeyIsNotCutOnAFullDisk();
};

void TestPlatform::moneyParse_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<qint64>("raw");
  QTest::addColumn<QString>("two");
  QTest::addColumn<QString>("four");
  QTest::newRow("integer") << "12" << true << qint64(120000) << "12.00" << "12.0000";
  QTest::newRow("cents") << "0.05" << true << qint64(500) << "0.05" << "0.0500";
  // Commas are accepted in the input, but the plain text forms leave them out.
  QTest::newRow("negative") << "-1,234.5678" << true << qint64(-12345678) << "-1234.57" << "-1234.5678";
  QTest::newRow("plus sign") << "+3.1" << true << qint64(31000) << "3.10" << "3.1000";
  // 0.00005 lies halfway between raw 0 and raw 1 and goes to the even 0; 0.00015 lies between 1
  // and 2 and goes to 2.
  QTest::newRow("fifth decimal tie to even") << "0.00005" << true << qint64(0) << "0.00" << "0.0000";
  QTest::newRow("fifth decimal tie to even up") << "0.00015" << true << qint64(2) << "0.00" << "0.0002";
  // The 1 nine places after the 5 breaks the tie, so digits beyond the fifth decimal may not be
  // dropped before rounding.
  QTest::newRow("just above a tie, far out") << "0.00005000000001" << true << qint64(1) << "0.00" << "0.0001";
  // Rounded to two decimals the amount is zero and loses its sign; with four decimals the sign
  // stays.
  QTest::newRow("small negative shows no minus") << "-0.001" << true << qint64(-10) << "0.00" << "-0.0010";
  QTest::newRow("leading dot") << ".5" << true << qint64(5000) << "0.50" << "0.5000";
  QTest::newRow("empty") << "" << false << qint64(0) << "0.00" << "0.0000";
  QTest::newRow("letters") << "12a" << false << qint64(0) << "0.00" << "0.0000";
  QTest::newRow("two dots") << "1.2.3" << false << qint64(0) << "0.00" << "0.0000";
  QTest::newRow("sign alone") << "-" << false << qint64(0) << "0.00" << "0.0000";
  QTest::newRow("overflow") << "99999999999999999999" << false << qint64(0) << "0.00" << "0.0000";
  QTest::newRow("largest") << "922337203685477.5807" << true << qint64(Money::MaxRaw) << "922337203685477.58"
                           << "922337203685477.5807";
  QTest::newRow("largest negative") << "-922337203685477.5807" << true << qint64(-Money::MaxRaw) << "-922337203685477.58"
                                    << "-922337203685477.5807";
  QTest::newRow("one above the largest") << "922337203685477.5808" << false << qint64(0) << "0.00" << "0.0000";
  // The range is the same on both sides. Raw -MaxRaw - 1 would still fit in 64 bits, but it is
  // refused, so changing the sign of an amount cannot overflow.
  QTest::newRow("one below the smallest") << "-922337203685477.5808" << false << qint64(0) << "0.00" << "0.0000";
  // The last 5 is a tie, and 5807 is odd, so it rounds up to 5808, one above the limit. The range
  // must therefore be checked after rounding.
  QTest::newRow("rounded over the largest") << "922337203685477.58075" << false << qint64(0) << "0.00" << "0.0000";
}

void TestPlatform::moneyParse()
{
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(qint64, raw);
  QFETCH(QString, two);
  QFETCH(QString, four);
  // Starts with the wrong answer, so a Parse that does not set the flag fails the row.
  bool good = !ok;
  const Money m = Money::Parse(text, &good);
  QCOMPARE(good, ok);
  QCOMPARE(m.Raw(), raw);
  QCOMPARE(m.ToString(), two);
  QCOMPARE(m.ToString4(), four);
}

// At two decimals one step is 100 raw units. Raw 1250 lies halfway between 12 and 13 cents and
// goes to the even 12; 1350 goes to the even 14.
void TestPlatform::moneyRounding_data()
{
  QTest::addColumn<qint64>("raw");
  QTest::addColumn<int>("mode");
  QTest::addColumn<qint64>("cents");  // the result, in ten-thousandths, at two decimals
  const int even = int(RoundMode::HalfEven), up = int(RoundMode::HalfUp), trunc = int(RoundMode::Truncate),
            cent = int(RoundMode::UpToCent);
  QTest::newRow("even: 0.125 -> 0.12") << qint64(1250) << even << qint64(1200);
  QTest::newRow("even: 0.135 -> 0.14") << qint64(1350) << even << qint64(1400);
  QTest::newRow("even: -0.125 -> -0.12") << qint64(-1250) << even << qint64(-1200);
  QTest::newRow("half up: 0.125 -> 0.13") << qint64(1250) << up << qint64(1300);
  // Half up works on the size of the amount: a negative tie moves away from zero, to -0.13.
  QTest::newRow("half up: -0.125 -> -0.13") << qint64(-1250) << up << qint64(-1300);
  QTest::newRow("half up: 0.1249 -> 0.12") << qint64(1249) << up << qint64(1200);
  QTest::newRow("truncate: 0.1299 -> 0.12") << qint64(1299) << trunc << qint64(1200);
  QTest::newRow("truncate: -0.1299 -> -0.12") << qint64(-1299) << trunc << qint64(-1200);
  // Any remainder moves the amount to the next cent away from zero, however small; an exact cent
  // stays.
  QTest::newRow("up to cent: 0.1201 -> 0.13") << qint64(1201) << cent << qint64(1300);
  QTest::newRow("up to cent: exact stays") << qint64(1200) << cent << qint64(1200);
  QTest::newRow("up to cent: -0.1201 -> -0.13") << qint64(-1201) << cent << qint64(-1300);
}

void TestPlatform::moneyRounding()
{
  QFETCH(qint64, raw);
  QFETCH(int, mode);
  QFETCH(qint64, cents);
  QCOMPARE(Money::FromRaw(raw).Rounded(2, RoundMode(mode)).Raw(), cents);
}

void TestPlatform::moneyArithmetic()
{
  // Binary floating point must not tip a tie or leave a residue.
  QCOMPARE(Money::FromDouble(0.1 + 0.2).Raw(), qint64(3000));
  QCOMPARE(Money::FromDouble(1.00005).Raw(), qint64(10000));   // tie, to even
  QCOMPARE(Money::FromDouble(1.00015).Raw(), qint64(10002));
  QCOMPARE(Money::FromDouble(-2.5, RoundMode::HalfUp).Raw(), qint64(-25000));
  // This mode rounds to cents even though the type holds four decimals: 0.121 becomes 0.13, raw
  // 1300.
  QCOMPARE(Money::FromDouble(0.121, RoundMode::UpToCent).Raw(), qint64(1300));
  // Ten cents added a thousand times is exactly one hundred.
  Money sum;
  for (int i = 0; i < 1000; ++i) sum += Money::Parse(QStringLiteral("0.1"));
  QCOMPARE(sum, Money::FromInt(100));
  QVERIFY((sum - Money::FromInt(100)).IsZero());
  // Quantity times price, exact then rounded to four decimals.
  QCOMPARE(Money::Parse(QStringLiteral("1000.5")).Mul(Money::Parse(QStringLiteral("12.3456"))).ToString4(),
           QStringLiteral("12351.7728"));
  // The exact product is 1.23462345, cut back to four decimals by rounding.
  QCOMPARE(Money::Parse(QStringLiteral("1.2345")).Mul(Money::Parse(QStringLiteral("1.0001"))).ToString4(),
           QStringLiteral("1.2346"));
  QCOMPARE(Money::FromInt(10).Div(Money::FromInt(3)).ToString4(), QStringLiteral("3.3333"));
  // Dividing by zero gives zero here and raises nothing, unlike a quotient that is too large.
  QCOMPARE(Money::FromInt(10).Div(Money()).Raw(), qint64(0));
  QCOMPARE(Money::Parse(QStringLiteral("1234567.891")).Format(2, true), QStringLiteral("1,234,567.89"));
  QCOMPARE(Money::FromRaw(-5000).Format(0), QStringLiteral("0"));  // -0.5 to even is 0, never "-0"
}

void TestPlatform::moneyFormat_data()
{
  QTest::addColumn<qint64>("raw");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<bool>("thousands");
  QTest::addColumn<QString>("text");
  QTest::newRow("three digits, no separator") << qint64(9995000) << 2 << true << QStringLiteral("999.50");
  QTest::newRow("four digits") << qint64(10000000) << 2 << true << QStringLiteral("1,000.00");
  QTest::newRow("negative, seven digits") << qint64(-12345678912) << 2 << true << QStringLiteral("-1,234,567.89");
  QTest::newRow("without separators") << qint64(-12345678912) << 2 << false << QStringLiteral("-1234567.89");
  QTest::newRow("rounded to even") << qint64(125) << 2 << false << QStringLiteral("0.01");
  QTest::newRow("four decimals kept") << qint64(10001) << 4 << true << QStringLiteral("1.0001");
  // Asking for more than four decimals gives four; no zeros are added for places the type does not
  // hold.
  QTest::newRow("more than four decimals") << qint64(10001) << 6 << true << QStringLiteral("1.0001");
  QTest::newRow("no decimals") << qint64(1234567890) << 0 << true << QStringLiteral("123,457");
  // A negative count acts as 0. The amount is -0.0009, which rounds to zero and so shows no minus.
  QTest::newRow("below no decimals") << qint64(-9) << -1 << true << QStringLiteral("0");
  QTest::newRow("a small loss") << qint64(-100) << 2 << true << QStringLiteral("-0.01");
  QTest::newRow("the largest") << std::numeric_limits<qint64>::max() << 4 << true
                               << QStringLiteral("922,337,203,685,477.5807");
  // The smallest amount is the negated maximum, not the smallest 64-bit number, which is outside
  // the range.
  QTest::newRow("the smallest") << -std::numeric_limits<qint64>::max() << 4 << true
                                << QStringLiteral("-922,337,203,685,477.5807");
}

// The text of an amount as grids and reports show it.
void TestPlatform::moneyFormat()
{
  QFETCH(qint64, raw);
  QFETCH(int, decimals);
  QFETCH(bool, thousands);
  QFETCH(QString, text);
  QCOMPARE(Money::FromRaw(raw).Format(decimals, thousands), text);
}

// What b means depends on op: a raw amount for +, -, Mul and Div, a plain integer for *, and the
// number of decimals for round. FromInt does not use it.
void TestPlatform::moneyAtItsLimits_data()
{
  QTest::addColumn<QString>("op");
  QTest::addColumn<qint64>("a");
  QTest::addColumn<qint64>("b");
  QTest::addColumn<bool>("raises");
  QTest::addColumn<qint64>("result");
  const qint64 max = Money::MaxRaw;
  // One such amount is raw 5,000,000,000,000,000,000 and fits. Two make 10^19, above the limit of
  // about 9.22 * 10^18.
  const qint64 half = 500000000000000LL * Money::Scale;  // 500 trillion
  QTest::newRow("two incomes of 500 trillion") << "+" << half << half << true << qint64(0);
  QTest::newRow("sum at the largest") << "+" << max - 1 << qint64(1) << false << max;
  QTest::newRow("sum below the smallest") << "+" << -max << qint64(-1) << true << qint64(0);
  QTest::newRow("difference at the smallest") << "-" << -max + 1 << qint64(1) << false << -max;
  // The result would fit in 64 bits, so a check for integer overflow alone would miss it; the
  // bound is -MaxRaw.
  QTest::newRow("difference below the smallest") << "-" << -max << qint64(1) << true << qint64(0);
  QTest::newRow("difference above the largest") << "-" << max << qint64(-1) << true << qint64(0);
  // MaxRaw is odd, so max / 2 drops a half and doubling it gives max - 1. Starting one higher
  // gives max + 1, which must raise.
  QTest::newRow("times an integer") << "*" << max / 2 << qint64(2) << false << max - 1;
  QTest::newRow("times an integer overflows") << "*" << max / 2 + 1 << qint64(2) << true << qint64(0);
  QTest::newRow("times minus one") << "*" << max << qint64(-1) << false << -max;
  // The result fits, but the product of the two raw values is about 9.2 * 10^22 before it is
  // scaled back. The calculation needs more than 64 bits on the way.
  QTest::newRow("Mul in range") << "Mul" << 10000LL * Money::Scale << 92233720368LL * Money::Scale << false
                                << 922337203680000LL * Money::Scale;
  QTest::newRow("Mul overflows") << "Mul" << 100000LL * Money::Scale << 92233720368LL * Money::Scale << true
                                 << qint64(0);
  QTest::newRow("Div overflows") << "Div" << max << qint64(1) << true << qint64(0);  // by 0.0001
  // Half of the odd maximum ends in .5: 4611686018427387903.5. The tie goes to the even ...904,
  // which is max / 2 + 1.
  QTest::newRow("Div in range") << "Div" << max << qint64(2 * Money::Scale) << false << max / 2 + 1;
  // 922337203685477.5807 would go up to ...477.59, which is past the largest amount.
  QTest::newRow("rounding up past the largest") << "round" << max << qint64(2) << true << qint64(0);
  QTest::newRow("FromInt overflows") << "int" << max / Money::Scale + 1 << qint64(0) << true << qint64(0);
}

void TestPlatform::moneyAtItsLimits()
{
  QFETCH(QString, op);
  QFETCH(qint64, a);
  QFETCH(qint64, b);
  QFETCH(bool, raises);
  QFETCH(qint64, result);
  const Money x = Money::FromRaw(a), y = Money::FromRaw(b);
  const auto run = [&]() -> Money {
    if (op == u"+") return x + y;
    if (op == u"-") return x - y;
    if (op == u"*") return x * b;
    if (op == u"Mul") return x.Mul(y);
    if (op == u"Div") return x.Div(y);
    if (op == u"round") return x.Rounded(int(b), RoundMode::UpToCent);
    return Money::FromInt(a);
  };
  if (raises) {
    QVERIFY_THROWS_EXCEPTION(EMoneyOverflow, run());
    if (op == u"+") {
      // += is tried on its own because it changes its left side: the check must come before the
      // store.
      Money acc = x;
      QVERIFY_THROWS_EXCEPTION(EMoneyOverflow, acc += y);
      QCOMPARE(acc, x);  // a failed += leaves the value as it was
      // CanAdd lets a caller ask first, so its answer must agree with whether + raises.
      QVERIFY(!Money::CanAdd(x, y));
    }
  } else {
    QCOMPARE(run().Raw(), result);
    if (op == u"+") QVERIFY(Money::CanAdd(x, y));
  }
}

void TestPlatform::moneyFromDouble_data()
{
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("raises");
  QTest::addColumn<qint64>("raw");
  const int even = int(RoundMode::HalfEven), up = int(RoundMode::HalfUp), trunc = int(RoundMode::Truncate),
            cent = int(RoundMode::UpToCent);
  QTest::newRow("binary noise is no tie-breaker") << 0.1 + 0.2 << even << false << qint64(3000);
  // 1.00005 has no exact binary form. It must be taken as the decimal number it was written as, a
  // true tie, and not settled by the tiny error in the double.
  QTest::newRow("tie to even, down") << 1.00005 << even << false << qint64(10000);
  QTest::newRow("tie to even, up") << 1.00015 << even << false << qint64(10002);
  QTest::newRow("tie half up") << 1.00005 << up << false << qint64(10001);
  QTest::newRow("tie half up, negative") << -1.00005 << up << false << qint64(-10001);
  QTest::newRow("large value keeps its fourth decimal") << 12345678901.2345 << even << false
                                                         << qint64(123456789012345LL);
  // Scaled, this is 12345678901234.5, a tie that goes to the even 4 even with this many digits
  // before it.
  QTest::newRow("large tie to even") << 1234567890.12345 << even << false << qint64(12345678901234LL);
  QTest::newRow("truncate") << 2.99999 << trunc << false << qint64(29999);
  // Rounding to four decimals first would give 0.1200 and lose the remainder. The step up to the
  // cent must be taken from the full value.
  QTest::newRow("up to cent from the fifth decimal") << 0.12001 << cent << false << qint64(1300);
  // The double nearest to 0.12 is not exactly 0.12, and that error must not push it up to 0.13.
  QTest::newRow("up to cent, exact cent stays") << 0.12 << cent << false << qint64(1200);
  QTest::newRow("up to cent, negative") << -0.121 << cent << false << qint64(-1300);
  QTest::newRow("too small to count") << 1e-9 << even << false << qint64(0);
  // The largest amount is about 9.22 * 10^14, so this value and the next lie just outside the
  // range on either side.
  QTest::newRow("beyond the range") << 1e15 << even << true << qint64(0);
  QTest::newRow("beyond the range, negative") << -9.3e14 << even << true << qint64(0);
  // Not a number fails every ordinary comparison, so a plain range test could let it through; it
  // must raise like infinity.
  QTest::newRow("not a number") << std::nan("") << even << true << qint64(0);
  QTest::newRow("infinity") << HUGE_VAL << even << true << qint64(0);
}

void TestPlatform::moneyFromDouble()
{
  QFETCH(double, value);
  QFETCH(int, mode);
  QFETCH(bool, raises);
  QFETCH(qint64, raw);
  if (raises)
    QVERIFY_THROWS_EXCEPTION(EMoneyOverflow, Money::FromDouble(value, RoundMode(mode)));
  else
    QCOMPARE(Money::FromDouble(value, RoundMode(mode)).Raw(), raw);
}

// Positions and counts are in GBK bytes, and the first byte is number 1. A Chinese character takes
// two bytes here, and one that would be split at either end is left out whole.
void TestPlatform::mbCopy_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("count");
  QTest::addColumn<QString>("expected");
  // 19 ASCII bytes, then a Chinese character on bytes 20-21.
  QTest::newRow("20th byte starts a character") << QStringLiteral("abcdefghijklmnopqrs中文") << 1 << 20
                                                 << QStringLiteral("abcdefghijklmnopqrs");
  QTest::newRow("whole characters fit") << QStringLiteral("中文字") << 1 << 4 << QStringLiteral("中文");
  QTest::newRow("odd count cuts before") << QStringLiteral("中文字") << 1 << 5 << QStringLiteral("中文");
  // Bytes 1 to 5 are "ab" and three blanks, and the blanks at the end of the cut are dropped.
  QTest::newRow("trailing blanks removed") << QStringLiteral("ab   cd") << 1 << 5 << QStringLiteral("ab");
  QTest::newRow("from the middle") << QStringLiteral("ab中文") << 3 << 2 << QStringLiteral("中");
  // Byte 2 is the second half of the first character, so that half is skipped; bytes 3 and 4 hold
  // the second character whole.
  QTest::newRow("start inside a character") << QStringLiteral("中文") << 2 << 3 << QStringLiteral("文");
  QTest::newRow("empty") << QString() << 1 << 10 << QString();
  QTest::newRow("shorter than count") << QStringLiteral("现金") << 1 << 50 << QStringLiteral("现金");
}

void TestPlatform::mbCopy()
{
  QFETCH(QString, text);
  QFETCH(int, from);
  QFETCH(int, count);
  QFETCH(QString, expected);
  const QString got = MBCopy(text, from, count);
  QCOMPARE(got, expected);
  // Whatever was left out, the result must still fit a field of count bytes.
  QVERIFY(Gbk::ByteLength(got) <= count);
}

void TestPlatform::gbkRoundTrip()
{
  const QString text = QStringLiteral("现金账户 Cash 100元");
  const QByteArray bytes = Gbk::Encode(text);
  // ByteLength must agree with what Encode really produces: here 5 Chinese characters of 2 bytes
  // and 9 ASCII bytes, 19 in all.
  QCOMPARE(bytes.size(), qsizetype(Gbk::ByteLength(text)));
  QCOMPARE(Gbk::ByteLength(QStringLiteral("现金")), 4);
  QCOMPARE(Gbk::Decode(bytes), text);
  QVERIFY(!Gbk::IsUtf8(bytes));
  // DecodeFile is not told the encoding. It has to find it from the bytes, so the same text must
  // come back from both forms.
  QCOMPARE(Gbk::DecodeFile(bytes), text);
  QCOMPARE(Gbk::DecodeFile(text.toUtf8()), text);
}

void TestPlatform::userRootFollowsEnvironment()
{
  // The root comes back in canonical form, with links resolved, so the variable's folder has to be
  // put in the same form before comparing.
  QCOMPARE(Paths::UserRoot(), QDir(qEnvironmentVariable("KORVANE_HOME")).canonicalPath());
  QVERIFY(Paths::UserPath(QStringLiteral("x")).startsWith(Paths::UserRoot() + u'/'));
}

void TestPlatform::clockCanBeFixed()
{
  Clock::SetFixed(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
  QCOMPARE(Clock::Today(), QDate(2024, 2, 29));
  QCOMPARE(Clock::Now().time(), QTime(23, 59, 58));
  // An invalid time lets the real clock run again; without this, later tests would stay in 2024.
  Clock::SetFixed(QDateTime());
  QVERIFY(Clock::Today().year() >= 2024);
}

void TestPlatform::fileTimesBecomeWallClockValues()
{
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("a.kv4")));
  QVERIFY(f.open(QIODevice::WriteOnly));
  // The clock on the user's wall when the file was written, in whatever zone the test runs.
  const QDateTime local(QDate(2024, 6, 15), QTime(10, 30, 15, 250), Qt::LocalTime);
  // Qt sets file times only on an open file, so this has to come before close().
  QVERIFY(f.setFileTime(local, QFileDevice::FileModificationTime));
  f.close();
  const QDateTime wall = Clock::FromSystemTime(QFileInfo(f.fileName()).lastModified());
  // The hour and minute stay as the user's clock showed them, in any zone, and the 250
  // milliseconds are dropped.
  QCOMPARE(wall, Clock::Wall(QDate(2024, 6, 15), QTime(10, 30, 15)));
  QCOMPARE(wall.timeSpec(), Qt::UTC);
  // No time in gives no time out, not some valid default.
  QVERIFY(!Clock::FromSystemTime(QDateTime()).isValid());
}

// The answer given without a user is the one that commits to least: Cancel where there is one,
// otherwise No, and OK when it is the only button. Icon flags share the same number and must not
// change the choice.
void TestPlatform::promptDefaultsToTheSafeButton_data()
{
  QTest::addColumn<int>("flags");
  QTest::addColumn<int>("answer");
  QTest::newRow("ok") << int(MB::OK | MB::ICONERROR) << int(ID::OK);
  QTest::newRow("ok/cancel") << int(MB::OKCANCEL) << int(ID::CANCEL);
  QTest::newRow("yes/no") << int(MB::YESNO | MB::ICONQUESTION) << int(ID::NO);
  QTest::newRow("yes/no/cancel") << int(MB::YESNOCANCEL) << int(ID::CANCEL);
}

void TestPlatform::promptDefaultsToTheSafeButton()
{
  QFETCH(int, flags);
  QFETCH(int, answer);
  QCOMPARE(Prompt::Ask({QStringLiteral("?"), QStringLiteral("t"), flags}), answer);
}

void TestPlatform::scriptedPrompterAnswersAndRecords()
{
  IPrompter *before = Prompt::Installed();
  {
    // The prompter is in force for this block alone; the check after it shows that the one before
    // is back.
    ScriptedPrompter p;
    p.Queue(ID::YES);
    QCOMPARE(Prompt::Ask({QStringLiteral("a"), QStringLiteral("c"), MB::YESNO}), int(ID::YES));
    // One answer was queued and the first question used it up, so this one falls back to the safe
    // No.
    QCOMPARE(Prompt::Ask({QStringLiteral("b"), QStringLiteral("c"), MB::YESNO}), int(ID::NO));
    // Questions are recorded whether or not an answer had been queued for them.
    QCOMPARE(p.requests.size(), 2);
    QCOMPARE(p.requests[1].text, QStringLiteral("b"));
  }
  QCOMPARE(Prompt::Installed(), before);
}

void TestPlatform::secretRoundTrip()
{
  const QString stored = Secrets::Protect(QStringLiteral("网银密码123"));
  QVERIFY(Secrets::IsProtected(stored));
  // The digits of the password must not be readable in the stored text.
  QVERIFY(!stored.contains(QStringLiteral("123")));
  QVERIFY(Secrets::Protect(QStringLiteral("网银密码123")) != stored);  // a fresh nonce each time
  bool ok = false;
  QCOMPARE(Secrets::Unprotect(stored, &ok), QStringLiteral("网银密码123"));
  QVERIFY(ok);
  // The key file is the user's alone.
  const auto perms = QFile::permissions(Secrets::KeyFilePath());
  QVERIFY(perms & QFileDevice::ReadOwner);
  // Comparing with an empty set makes any read or write right for the group or for others fail.
  QCOMPARE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
           QFileDevice::Permissions());
  QCOMPARE(Secrets::Protect(QString()), QString());
}

// A value that is not in protected form is returned unchanged and counts as a success, so callers
// need not check IsProtected first.
void TestPlatform::secretPlainValueIsTakenAsItIs()
{
  bool ok = false;
  QCOMPARE(Secrets::Unprotect(QStringLiteral("oldplain"), &ok), QStringLiteral("oldplain"));
  QVERIFY(ok);
}

void TestPlatform::secretUnderAnotherKeyDoesNotOpen()
{
  const QString stored = Secrets::Protect(QStringLiteral("s3cret"));
  QTemporaryDir other;
  const QByteArray home = qgetenv("KORVANE_HOME");
  // The key belongs to the user's folder, so moving that folder makes the next call work with a
  // different key. The stored text must then fail to open, with an empty result and a false flag,
  // and not return garbage.
  qputenv("KORVANE_HOME", other.path().toUtf8());
  bool ok = true;
  QCOMPARE(Secrets::Unprotect(stored, &ok), QString());
  QVERIFY(!ok);
  // The right key has to be back before the next check, so that the added characters are the one
  // reason left for it to fail.
  qputenv("KORVANE_HOME", home);
  QCOMPARE(Secrets::Unprotect(stored + QStringLiteral("AA"), &ok), QString());
  QVERIFY(!ok);
}

KV_TEST_MAIN(TestPlatform)
void TestPlatform::secretKeyIsNotCutOnAFullDisk()
{
  // Forces Protect to make a new key, which is the step the full disk has to interrupt. Texts
  // protected under the removed key cannot be opened afterwards, so no test may keep one for
  // later.
  QFile::remove(Secrets::KeyFilePath());
  bool ok = true;
  {
    KvTest::FullDisk full;
    // When no key can be stored the result is empty and the flag is false; the plain text must not
    // come back as if it were protected.
    QCOMPARE(Secrets::Protect(QStringLiteral("s3cret"), &ok), QString());
  }
  QVERIFY(!ok);
  QVERIFY(!QFileInfo::exists(Secrets::KeyFilePath()));  // no cut key that would lock out later values
  // With room on the disk again the same call makes a whole key, and the value opens with it.
  const QString stored = Secrets::Protect(QStringLiteral("s3cret"), &ok);
  QVERIFY(ok);
  QCOMPARE(Secrets::Unprotect(stored), QStringLiteral("s3cret"));
}

#include "tst_platform.moc"
