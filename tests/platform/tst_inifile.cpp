/*
 * Pins down how TKVIniFile parses, writes and caches INI files, mostly by comparing the exact
 * bytes on disk. Qt Test calls init() before every test and every data row, so each starts with an
 * empty folder of its own and m_path names a file that is not there until something writes it. The
 * slots ending in _data fill the rows for the test of the same name. WriteBytes and ReadBytes go
 * around the class under test, so its cache cannot hide what the file really holds.
 */
#include "Clock.h"
#include "Gbk.h"
#include "KVIniFile.h"
#include "KvTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <unistd.h>
#include <QTemporaryDir>

namespace {
// The section and key most tests use. FileWith spells the same two names out in its text, so
// change them together.
const QString S = QStringLiteral("S");
const QString K = QStringLiteral("k");

// Rewrites the file in place. A QVERIFY that fails here marks the test as failed but returns from
// this helper only, so the caller still runs on.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A missing file and an empty one both give an empty array, so tests that care about existence ask
// QFile::exists or QFileInfo::exists instead.
QByteArray ReadBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

class TestIniFile : public QObject {
  Q_OBJECT
private slots:
  void init();
  void readString_data();
  void readString();
  void readInteger_data();
  void readInteger();
  void readBool_data();
  void readBool();
  void readDate_data();
  void readDate();
  void readColor_data();
  void readColor();
  void writersUseTheValueEncodings();
  void writesKeepNamesCommentsAndSections();
  void lineBreaksCannotAddKeys();
  void writeToMissingFolderFails();
  void keysThatWouldNotReadBackAreRefused_data();
  void keysThatWouldNotReadBackAreRefused();
  void failedWriteLeavesWhatTheFileHolds_data();
  void failedWriteLeavesWhatTheFileHolds();
  void writeThroughIsSeenByAnotherObject();
  void batchWritesEachFileOnceAtItsEnd();
  void gbkFileIsRead();
  void deleteKeyAndEraseSection();
  void readSectionAndValueExists();
  void longValuesAreCut_data();
  void longValuesAreCut();
  void longSectionIsCut();
  void reformat_data();
  void reformat();
  void reformatLeavesMissingFileAlone();
  void largeFileReadInTime();

private:
  QString m_path;
  // Owns the folder: destroying it deletes the folder and its files, so it has to live as long as
  // m_path is in use.
  std::unique_ptr<QTemporaryDir> m_dir;
  // A file holding "[S]" and "k=" + value, or only "[S]" when value is null.
  TKVIniFile FileWith(const QString &value);
};

void TestIniFile::init()
{
  // Replacing the pointer also removes the folder of the test or row before.
  m_dir = std::make_unique<QTemporaryDir>();
  m_path = m_dir->filePath(QStringLiteral("test.ini"));
}

TKVIniFile TestIniFile::FileWith(const QString &value)
{
  QByteArray text = "[S]\n";
  // Null and empty differ here: "" writes the line "k=", while QString() leaves the key out.
  if (!value.isNull())
    text += "k=" + value.toUtf8() + "\n";
  WriteBytes(m_path, text);
  return TKVIniFile(m_path);
}

void TestIniFile::readString_data()
{
  QTest::addColumn<QString>("content");  // null: no file
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("expected");  // the default is "def"
  QTest::newRow("plain") << "[S]\nk=v\n" << "S" << "k" << "v";
  // Reads like a missing key; ValueExists is the call that tells the two apart.
  QTest::newRow("empty value gives the default") << "[S]\nk=\n" << "S" << "k" << "def";
  QTest::newRow("missing key") << "[S]\nx=v\n" << "S" << "k" << "def";
  QTest::newRow("missing section") << "[T]\nk=v\n" << "S" << "k" << "def";
  QTest::newRow("missing file") << QString() << "S" << "k" << "def";
  QTest::newRow("names ignore letter case") << "[Korvane]\nThemeName=x\n" << "KORVANE" << "themename" << "x";
  // Blanks are trimmed in the file and in the names passed in, but the one inside "v w" stays.
  QTest::newRow("blanks around names and value") << "  [ S ]  \n   k   =   v w  \n" << " S" << "k " << "v w";
  QTest::newRow("double quotes dropped") << "[S]\nk=\"a b\"\n" << "S" << "k" << "a b";
  QTest::newRow("single quotes dropped") << "[S]\nk='a'\n" << "S" << "k" << "a";
  // Quotes go only as a pair, so a lone one is part of the value.
  QTest::newRow("unmatched quote kept") << "[S]\nk=\"a\n" << "S" << "k" << "\"a";
  QTest::newRow("value holding =") << "[S]\nk=a=b\n" << "S" << "k" << "a=b";
  // A line above the first header belongs to no section, not to the one that follows.
  QTest::newRow("key before any section ignored") << "k=v\n[S]\n" << "S" << "k" << "def";
  QTest::newRow("comment is no key") << "[S]\n;k=v\n" << "S" << ";k" << "def";
  // "k" and "K" are one key, and the first line wins.
  QTest::newRow("first of two keys") << "[S]\nk=1\nK=2\n" << "S" << "k" << "1";
  // [S] and [s] count as one section, so the search goes on past [T] and finds 3, not the 2 in
  // between.
  QTest::newRow("key in a repeated section") << "[S]\nx=1\n[T]\nk=2\n[s]\nk=3\n" << "S" << "k" << "3";
  QTest::newRow("CR LF line ends") << "[S]\r\nk=v\r\n" << "S" << "k" << "v";
  // If the BOM were not skipped, the first line would not begin with "[" and the section would be
  // lost.
  QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF[S]\nk=账\n" << "S" << "k" << "账";
}

void TestIniFile::readString()
{
  QFETCH(QString, content);
  QFETCH(QString, section);
  QFETCH(QString, key);
  QFETCH(QString, expected);
  if (!content.isNull())
    WriteBytes(m_path, content.toUtf8());
  TKVIniFile ini(m_path);
  QCOMPARE(ini.ReadString(section, key, QStringLiteral("def")), expected);
  QCOMPARE(TKVIniFile::ReadFileString(m_path, section, key, QStringLiteral("def")), expected);
  // ReadValue takes no default and gives an empty text instead. "def" marks those rows, so no row
  // may store "def" as a real value.
  QCOMPARE(ini.ReadValue(section, key), expected == QLatin1String("def") ? QString() : expected);
}

void TestIniFile::readInteger_data()
{
  QTest::addColumn<QString>("stored");
  QTest::addColumn<int>("expected");  // default 42
  QTest::newRow("number") << "12" << 12;
  QTest::newRow("negative") << "-3" << -3;
  QTest::newRow("blanks around") << "  7 " << 7;
  QTest::newRow("letters") << "abc" << 42;
  // The whole text must be a number; the leading 12 is not taken.
  QTest::newRow("number and letters") << "12a" << 42;
  // Above the 32-bit limit of 2147483647, so the default is given rather than a wrapped value.
  QTest::newRow("too large") << "99999999999" << 42;
  QTest::newRow("empty") << "" << 42;
  QTest::newRow("missing") << QString() << 42;
}

void TestIniFile::readInteger()
{
  QFETCH(QString, stored);
  QFETCH(int, expected);
  QCOMPARE(FileWith(stored).ReadInteger(S, K, 42), expected);
}

// Only "1" and "0" count as stored values. Each default is the opposite of what a wrong reading
// would give: "true" is read with a false default, so accepting the word would fail the row.
void TestIniFile::readBool_data()
{
  QTest::addColumn<QString>("stored");
  QTest::addColumn<bool>("def");
  QTest::addColumn<bool>("expected");
  QTest::newRow("1") << "1" << false << true;
  QTest::newRow("0 against a true default") << "0" << true << false;
  QTest::newRow("true gives the default") << "true" << false << false;
  QTest::newRow("2 gives the default") << "2" << false << false;
  QTest::newRow("empty") << "" << true << true;
  QTest::newRow("missing") << QString() << true << true;
}

void TestIniFile::readBool()
{
  QFETCH(QString, stored);
  QFETCH(bool, def);
  QFETCH(bool, expected);
  QCOMPARE(FileWith(stored).ReadBool(S, K, def), expected);
}

void TestIniFile::readDate_data()
{
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QDateTime>("expected");  // invalid: the default
  QTest::newRow("date") << "2006-06-05" << Clock::Wall(QDate(2006, 6, 5));
  QTest::newRow("date and time") << "2006-06-05 14:03:22" << Clock::Wall(QDate(2006, 6, 5), QTime(14, 3, 22));
  QTest::newRow("short month and day") << "2006-6-5" << Clock::Wall(QDate(2006, 6, 5));
  // A day that does not exist gives the default; it must not roll over into March.
  QTest::newRow("no such day") << "2006-02-30" << QDateTime();
  QTest::newRow("no such hour") << "2006-06-05 25:00:00" << QDateTime();
  QTest::newRow("other order") << "05/06/2006" << QDateTime();
  QTest::newRow("words") << "yesterday" << QDateTime();
  QTest::newRow("missing") << QString() << QDateTime();
}

void TestIniFile::readDate()
{
  QFETCH(QString, stored);
  QFETCH(QDateTime, expected);
  const QDateTime def = Clock::Wall(QDate(1999, 1, 1));
  const QDateTime got = FileWith(stored).ReadDate(S, K, def);
  QCOMPARE(got, expected.isValid() ? expected : def);
  // Wall-clock times are carried as UTC, for the default as well as for a parsed value, so no zone
  // or daylight-saving shift can touch them.
  QCOMPARE(got.timeSpec(), Qt::UTC);
}

// A TColor holds blue, green, red from the high byte down, while the HTML form is red first.
// "#00ff80" has red 00, green ff and blue 80, which gives 0x80FF00. The column is unsigned so that
// values with the top byte set can be written in hexadecimal.
void TestIniFile::readColor_data()
{
  QTest::addColumn<QString>("stored");
  QTest::addColumn<uint>("expected");  // default 0x123456
  QTest::newRow("html red") << "#FF0000" << 0x0000FFu;
  QTest::newRow("html lower case") << "#00ff80" << 0x80FF00u;
  QTest::newRow("integer") << "255" << 255u;
  // -16777201 is 0xFF00000F when its 32 bits are read as unsigned, the same value clBtnFace gives
  // below.
  QTest::newRow("negative integer") << "-16777201" << 0xFF00000Fu;
  QTest::newRow("name") << "Red" << 0x0000FFu;
  QTest::newRow("cl name") << "clRed" << 0x0000FFu;
  QTest::newRow("letter case ignored") << "CLmoneygreen" << 0xC0DCC0u;
  QTest::newRow("system colour") << "clBtnFace" << 0xFF00000Fu;
  // An integer like the two above, yet it counts as no colour and gives the default.
  QTest::newRow("none number") << "-999" << 0x123456u;
  QTest::newRow("unknown word") << "Banana" << 0x123456u;
  QTest::newRow("empty") << "" << 0x123456u;
}

void TestIniFile::readColor()
{
  QFETCH(QString, stored);
  QFETCH(uint, expected);
  QCOMPARE(FileWith(stored).ReadColor(S, K, 0x123456), TColor(expected));
}

void TestIniFile::writersUseTheValueEncodings()
{
  TKVIniFile ini(m_path);
  // The file does not exist yet; the first write creates it together with the section header.
  QVERIFY(ini.WriteBool(S, QStringLiteral("yes"), true));
  QVERIFY(ini.WriteBool(S, QStringLiteral("no"), false));
  QVERIFY(ini.WriteInteger(S, QStringLiteral("n"), -5));
  // At midnight the date is written alone; the next line has a time of day and gets both parts.
  QVERIFY(ini.WriteDateTime(S, QStringLiteral("day"), Clock::Wall(QDate(2006, 6, 5))));
  QVERIFY(ini.WriteDateTime(S, QStringLiteral("at"), Clock::Wall(QDate(2006, 6, 5), QTime(14, 3, 22))));
  // Red is the low byte of the TColor but comes first in the text, hence "#ff0000" below.
  QVERIFY(ini.WriteColor(S, QStringLiteral("red"), 0x0000FF));
  QCOMPARE(ReadBytes(m_path),
           QByteArray("[S]\nyes=1\nno=0\nn=-5\nday=2006-06-05\nat=2006-06-05 14:03:22\nred=#ff0000\n"));
  QCOMPARE(ini.ReadDate(S, QStringLiteral("at"), QDateTime()), Clock::Wall(QDate(2006, 6, 5), QTime(14, 3, 22)));
  QCOMPARE(ini.ReadColor(S, QStringLiteral("red"), 0), TColor(0x0000FF));
}

void TestIniFile::writesKeepNamesCommentsAndSections()
{
  WriteBytes(m_path, "; program settings\n[Korvane]\nThemeName=dida4\n; style\nNavBarStyle=1\n\n[Other]\na=1\n");
  TKVIniFile ini(m_path);
  // The names match in any letter case, but the file keeps its own spelling; only the value
  // changes.
  QVERIFY(ini.WriteString(QStringLiteral("KORVANE"), QStringLiteral("themename"), QStringLiteral("blue")));
  // A new key goes right after the section's last key, ahead of the blank line that separates it
  // from [Other].
  QVERIFY(ini.WriteString(QStringLiteral("korvane"), QStringLiteral("ExitKind"), QStringLiteral("2")));
  QVERIFY(ini.WriteString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v")));
  // Finds the section and key written just before, so "w" replaces "v" under the first spelling
  // and no second section appears.
  QVERIFY(ini.WriteString(QStringLiteral("NEW"), QStringLiteral("key"), QStringLiteral("w")));
  QCOMPARE(ReadBytes(m_path), QByteArray("; program settings\n[Korvane]\nThemeName=blue\n; style\nNavBarStyle=1\n"
                                         "ExitKind=2\n\n[Other]\na=1\n[New]\nKey=w\n"));
}

void TestIniFile::lineBreaksCannotAddKeys()
{
  TKVIniFile ini(m_path);
  // Each CR and each LF becomes one blank, which is why two blanks stand before "y=1". Written as
  // they are, the breaks would open a section [T] in the file.
  QVERIFY(ini.WriteString(S, K, QStringLiteral("x\n[T]\r\ny=1")));
  QVERIFY(!ini.SectionExists(QStringLiteral("T")));
  QCOMPARE(ini.ReadValue(S, K), QStringLiteral("x [T]  y=1"));
}

void TestIniFile::writeToMissingFolderFails()
{
  TKVIniFile ini(m_dir->filePath(QStringLiteral("no/such/folder.ini")));
  QVERIFY(!ini.WriteString(S, K, QStringLiteral("v")));
  // After the failed write the object must not answer with the value it could not store.
  QCOMPARE(ini.ReadString(S, K, QStringLiteral("def")), QStringLiteral("def"));
}

// A key is refused when its line would be parsed as something else. With "a=b" the line would be
// "a=b=v", which reads back as key "a" with value "b=v". A ';' matters only as the first character
// after blanks.
void TestIniFile::keysThatWouldNotReadBackAreRefused_data()
{
  QTest::addColumn<QString>("key");
  QTest::addColumn<bool>("written");
  QTest::newRow("plain") << "a b" << true;
  QTest::newRow("';' inside") << "a;b" << true;
  QTest::newRow("'=' inside") << "a=b" << false;
  QTest::newRow("'=' first") << "=b" << false;
  QTest::newRow("comment") << ";b" << false;
  QTest::newRow("comment after blanks") << "  ;b" << false;
  QTest::newRow("section header") << "[T]" << false;
  QTest::newRow("empty") << "" << false;
}

void TestIniFile::keysThatWouldNotReadBackAreRefused()
{
  QFETCH(QString, key);
  QFETCH(bool, written);
  TKVIniFile ini = FileWith(QStringLiteral("1"));
  const QByteArray before = ReadBytes(m_path);
  QCOMPARE(ini.WriteString(S, key, QStringLiteral("v")), written);
  if (written) {
    // A new object is used so that the answer comes from the file, not from the writer's memory.
    QCOMPARE(TKVIniFile(m_path).ReadValue(S, key), QStringLiteral("v"));
  } else {
    QCOMPARE(ReadBytes(m_path), before);
    // A header let through as a key would show up here as a second section.
    QCOMPARE(TKVIniFile(m_path).ReadSections(), QStringList{S});
  }
}

void TestIniFile::failedWriteLeavesWhatTheFileHolds_data()
{
  QTest::addColumn<QString>("failure");
  QTest::newRow("full disk") << "full";
  QTest::newRow("read-only file") << "readonly";
}

void TestIniFile::failedWriteLeavesWhatTheFileHolds()
{
  QFETCH(QString, failure);
  TKVIniFile ini = FileWith(QStringLiteral("old"));
  // Loads the file into the object first, so that the check after the failure also covers what it
  // remembers.
  QCOMPARE(ini.ReadValue(S, K), QStringLiteral("old"));
  const QByteArray before = ReadBytes(m_path);
  // Starts as true so that the test fails unless the write itself reports the failure.
  bool ok = true;
  if (failure == u"full") {
    // The guard lives for this one write, so the checks that follow run under normal conditions.
    KvTest::FullDisk full;
    ok = ini.WriteString(S, K, QStringLiteral("new value"));
  } else {
    KvTest::ReadOnlyPath readOnly(m_path);
    QVERIFY(readOnly.Ok());
    ok = ini.WriteString(S, K, QStringLiteral("new value"));
  }
  QVERIFY(!ok);
  QCOMPARE(ReadBytes(m_path), before);
  QCOMPARE(ini.ReadValue(S, K), QStringLiteral("old"));  // the object, too, holds what the file holds
  // The failed write must leave no temporary file behind, not even a hidden one.
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("test.ini")});
}

void TestIniFile::writeThroughIsSeenByAnotherObject()
{
  // Two objects on one path, neither told of the other's writes; each has to notice them when it
  // reads.
  TKVIniFile a(m_path), b(m_path);
  QCOMPARE(a.ReadValue(S, K), QString());  // a caches the missing file
  // Values of one length, written in quick succession: neither size nor (coarse) file
  // times tell the versions apart.
  for (int i = 0; i < 20; ++i) {
    // The roles swap on every pass: b writes and a reads at 0, a writes and b reads at 1. So each
    // object has to drop a text it held itself.
    TKVIniFile &writer = (i % 2) ? a : b;
    TKVIniFile &reader = (i % 2) ? b : a;
    const QString v = QString::number(i % 10);
    QVERIFY(writer.WriteString(S, K, v));
    QCOMPARE(reader.ReadValue(S, K), v);
  }
  // A change made in place by someone else (same file, same size).
  QCOMPARE(a.ReadValue(S, K), QStringLiteral("9"));
  WriteBytes(m_path, "[S]\nk=7\n");
  QCOMPARE(a.ReadValue(S, K), QStringLiteral("7"));
  // A write merges into what the other object wrote meanwhile.
  QVERIFY(b.WriteString(S, QStringLiteral("fromB"), QStringLiteral("1")));
  // a last read the file before fromB was added. Writing from that older text would lose the line.
  QVERIFY(a.WriteString(S, QStringLiteral("fromA"), QStringLiteral("2")));
  QCOMPARE(ReadBytes(m_path), QByteArray("[S]\nk=7\nfromB=1\nfromA=2\n"));
  // A new file name is read afresh.
  const QString other = m_dir->filePath(QStringLiteral("other.ini"));
  WriteBytes(other, "[S]\nk=other\n");
  // FileName is a plain public member; setting it must be enough to leave the old file's text
  // behind.
  a.FileName = other;
  QCOMPARE(a.ReadValue(S, K), QStringLiteral("other"));
}

void TestIniFile::batchWritesEachFileOnceAtItsEnd()
{
  WriteBytes(m_path, "[S]\nk=old\n");
  const QString other = m_dir->filePath(QStringLiteral("other.ini"));
  // a and b share a file and c has its own, so the batch must hold back the writes of each path
  // separately.
  TKVIniFile a(m_path), b(m_path), c(other);
  QCOMPARE(a.ReadValue(S, K), QStringLiteral("old"));  // a holds the file before the batch
  {
    TKVIniFile::TBatch batch;
    // Succeeds although nothing is stored yet: inside a batch, true means the change was accepted.
    QVERIFY(a.WriteString(S, K, QStringLiteral("A")));
    QVERIFY(b.WriteString(S, QStringLiteral("fromB"), QStringLiteral("B")));
    QVERIFY(a.WriteString(S, QStringLiteral("fromA"), QStringLiteral("A2")));
    QVERIFY(c.WriteInteger(S, K, 3));
    {
      TKVIniFile::TBatch inner;  // an inner batch writes nothing at its end
    }
    // Nothing reached the disk; every object reads what the others wrote.
    QCOMPARE(ReadBytes(m_path), QByteArray("[S]\nk=old\n"));
    QVERIFY(!QFileInfo::exists(other));
    // Even an object made in the middle of the batch sees the pending text, so that text belongs
    // to the path and not to one object.
    QCOMPARE(TKVIniFile(m_path).ReadValue(S, QStringLiteral("fromA")), QStringLiteral("A2"));
    QCOMPARE(b.ReadValue(S, K), QStringLiteral("A"));
  }
  // Both objects' changes arrive in one text, and the new keys stand in the order they were
  // written: fromB, then fromA.
  QCOMPARE(ReadBytes(m_path), QByteArray("[S]\nk=A\nfromB=B\nfromA=A2\n"));
  QCOMPARE(ReadBytes(other), QByteArray("[S]\nk=3\n"));
  // Writes after the batch reach the disk at once again, on top of the batch's.
  QVERIFY(b.WriteString(S, K, QStringLiteral("after")));
  // The batch must leave no old pending text that this write would start from or that a would
  // still read.
  QCOMPARE(ReadBytes(m_path), QByteArray("[S]\nk=after\nfromB=B\nfromA=A2\n"));
  QCOMPARE(a.ReadValue(S, K), QStringLiteral("after"));
}

void TestIniFile::gbkFileIsRead()
{
  WriteBytes(m_path, Gbk::Encode(QStringLiteral("[账户]\n名称=工商银行\n")));
  // Makes sure the test text is a real case: bytes that were also valid UTF-8 would not show that
  // GBK is recognised.
  QVERIFY(!Gbk::IsUtf8(ReadBytes(m_path)));
  TKVIniFile ini(m_path);
  QCOMPARE(ini.ReadValue(QStringLiteral("账户"), QStringLiteral("名称")), QStringLiteral("工商银行"));
  QVERIFY(ini.WriteString(QStringLiteral("账户"), QStringLiteral("备注"), QStringLiteral("储蓄")));
  // The first write turns the whole file into UTF-8, the old lines included. A mix of two
  // encodings could not be decoded again.
  QCOMPARE(ReadBytes(m_path), QStringLiteral("[账户]\n名称=工商银行\n备注=储蓄\n").toUtf8());
}

void TestIniFile::deleteKeyAndEraseSection()
{
  const QByteArray content = "[A]\nk=1\nj=2\n[B]\n; about B\nk=3\n[C]\nk=4\n";
  WriteBytes(m_path, content);
  TKVIniFile ini(m_path);
  QVERIFY(ini.DeleteKey(QStringLiteral("a"), QStringLiteral("K")));
  // Takes the header, the keys and the comment inside the section, up to the next header.
  QVERIFY(ini.EraseSection(QStringLiteral("b")));
  QCOMPARE(ReadBytes(m_path), QByteArray("[A]\nj=2\n[C]\nk=4\n"));
  QCOMPARE(ini.ReadSections(), QStringList({QStringLiteral("A"), QStringLiteral("C")}));

  // Removing what is not there leaves the file alone, and makes no file.
  QVERIFY(ini.DeleteKey(QStringLiteral("A"), QStringLiteral("none")));
  QVERIFY(ini.EraseSection(QStringLiteral("none")));
  QCOMPARE(ReadBytes(m_path), QByteArray("[A]\nj=2\n[C]\nk=4\n"));
  TKVIniFile missing(m_dir->filePath(QStringLiteral("missing.ini")));
  QVERIFY(missing.EraseSection(QStringLiteral("A")));
  QVERIFY(!QFile::exists(missing.FileName));
}

void TestIniFile::readSectionAndValueExists()
{
  WriteBytes(m_path, "[S]\n Name = 张三 \n; note=x\nEmpty=\nnot a key\n[T]\nz=1\n");
  TKVIniFile ini(m_path);
  // Counts lines with a key. The comment and "not a key", which has no '=', are left out; "Empty="
  // counts.
  QCOMPARE(ini.ReadSection(QStringLiteral("s")), 2);
  QCOMPARE(ini.Lines, QStringList({QStringLiteral("Name=张三"), QStringLiteral("Empty=")}));
  QVERIFY(ini.ValueExists(S, QStringLiteral("NAME")));
  // True for an empty value, where ReadString would give the default.
  QVERIFY(ini.ValueExists(S, QStringLiteral("empty")));
  QVERIFY(!ini.ValueExists(S, QStringLiteral("z")));
  QVERIFY(ini.SectionExists(QStringLiteral("t")));
  QCOMPARE(ini.ReadSection(QStringLiteral("none")), 0);
  // A search that finds nothing must clear Lines, or the caller would see the section read before.
  QVERIFY(ini.Lines.isEmpty());
  TKVIniFile missing(m_dir->filePath(QStringLiteral("missing.ini")));
  QCOMPARE(missing.ReadSection(S), 0);
}

// The limit is 1023 bytes in the file's own encoding, while the expected lengths are in
// characters. In UTF-8 341 characters of 3 bytes make exactly 1023. In GBK 511 characters of 2
// bytes make 1022, and one more would pass the limit.
void TestIniFile::longValuesAreCut_data()
{
  QTest::addColumn<QString>("value");
  QTest::addColumn<bool>("gbkFile");
  QTest::addColumn<int>("expectedLength");  // in characters
  QTest::newRow("ascii at the limit") << QString(1023, u'a') << false << 1023;
  QTest::newRow("ascii over the limit") << QString(1100, u'a') << false << 1023;
  QTest::newRow("Chinese in UTF-8: 3 bytes each") << QString(400, u'账') << false << 341;
  QTest::newRow("Chinese in a GBK file: 2 bytes each") << QString(600, u'账') << true << 511;
  // The "a" takes 1 byte and 340 Chinese characters take 1020. The next one would end at byte
  // 1024, so the result is 1 + 340 = 341 characters.
  QTest::newRow("no character cut in two") << (QStringLiteral("a") + QString(400, u'账')) << false << 341;
}

void TestIniFile::longValuesAreCut()
{
  QFETCH(QString, value);
  QFETCH(bool, gbkFile);
  QFETCH(int, expectedLength);
  const QString text = QStringLiteral("[S]\nk=") + value + u'\n';
  WriteBytes(m_path, gbkFile ? Gbk::Encode(text) : text.toUtf8());
  const QString got = TKVIniFile(m_path).ReadValue(S, K);
  QCOMPARE(got.size(), expectedLength);
  QVERIFY(value.startsWith(got));
}

// ReadSection fills a list of limited size. Each line here is 67 bytes plus a terminator, so 300
// of them need 20401 bytes with the final one. Should SectionBufferSize reach that, all lines
// would fit and more must be written to keep this test meaningful.
void TestIniFile::longSectionIsCut()
{
  QByteArray text = "[S]\n";
  QStringList written;
  for (int i = 0; i < 300; ++i) {
    written.append(QStringLiteral("key%1=").arg(i, 3, 10, QLatin1Char('0')) + QString(60, u'v'));
    text += written.back().toUtf8() + '\n';
  }
  WriteBytes(m_path, text);
  TKVIniFile ini(m_path);
  const int n = ini.ReadSection(S);
  QVERIFY(n > 200 && n < 300);
  int bytes = 1;  // the list's final terminator
  for (int i = 0; i < n; ++i) {
    bytes += int(ini.Lines[i].toUtf8().size()) + 1;
    // All lines but the last must be whole; the last is checked below as a true beginning of its
    // original.
    if (i < n - 1)
      QCOMPARE(ini.Lines[i], written[i]);
  }
  QVERIFY(bytes <= TKVIniFile::SectionBufferSize);
  QVERIFY(written[n - 1].startsWith(ini.Lines[n - 1]));
  QVERIFY(ini.Lines[n - 1] != written[n - 1]);  // the last line that fits in part is cut
}

void TestIniFile::reformat_data()
{
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QByteArray>("after");
  QTest::newRow("sections run together") << QByteArray("[A]\na=1\n[B]\nb=2\n[C]\n")
                                         << QByteArray("[A]\na=1\n\n[B]\nb=2\n\n[C]\n");
  QTest::newRow("already formatted") << QByteArray("[A]\na=1\n\n[B]\nb=2\n") << QByteArray("[A]\na=1\n\n[B]\nb=2\n");
  // The blank line goes directly above the header, so it separates the comment from the section
  // after it.
  QTest::newRow("after a comment") << QByteArray("; top\n[A]\n;x\n[B]\n") << QByteArray("; top\n\n[A]\n;x\n\n[B]\n");
  // The added line break must match the file's own, or the line ends would be mixed.
  QTest::newRow("CR LF kept") << QByteArray("[A]\r\na=1\r\n[B]\r\n") << QByteArray("[A]\r\na=1\r\n\r\n[B]\r\n");
  // An indented header is left alone here, though reading accepts it as a section.
  QTest::newRow("only lines that begin with [") << QByteArray("[A]\na=[x]\n  [B]\n") << QByteArray("[A]\na=[x]\n  [B]\n");
}

void TestIniFile::reformat()
{
  QFETCH(QByteArray, before);
  QFETCH(QByteArray, after);
  WriteBytes(m_path, before);
  TKVIniFile ini(m_path);
  QVERIFY(ini.Reformat());
  QCOMPARE(ReadBytes(m_path), after);
  // A second run must change nothing, or blank lines would pile up with each call.
  QVERIFY(ini.Reformat());
  QCOMPARE(ReadBytes(m_path), after);
}

void TestIniFile::reformatLeavesMissingFileAlone()
{
  TKVIniFile ini(m_path);
  QVERIFY(ini.Reformat());
  QVERIFY(!QFile::exists(m_path));
}

// A file of 40,000 sections (one named twice, in another letter case) is read in a
// time that grows with it: each section and key is found the same way however many
// come before it. (A file fresh from the disk is compared with the disk at every read,
// so the text read from a reply is read from memory.)
void TestIniFile::largeFileReadInTime()
{
  const int sections = 40000;
  QByteArray text;
  for (int i = 0; i < sections; ++i)
    text += "[Sec" + QByteArray::number(i) + "]\nk=" + QByteArray::number(i) + "\n";
  // Repeats section 7 at the very end. Its k must lose to the earlier k=7, while "other" can be
  // found only if both parts count as one section.
  text += "[SEC7]\nk=late\nother=x\n";
  WriteBytes(m_path, text);
  QElapsedTimer clock;
  clock.start();
  TKVIniFile file(m_path);
  const QStringList names = file.ReadSections();
  // The repeated section adds no name, and entry 7 keeps the spelling met first.
  QCOMPARE(names.size(), qsizetype(sections));
  QCOMPARE(names[7], QStringLiteral("Sec7"));
  const TKVIniFile reply = TKVIniFile::FromText(text);
  QCOMPARE(reply.ReadSections(), names);
  // The default -1 cannot equal any i, so a key that is not found fails the comparison.
  for (int i = 0; i < sections; ++i)
    QCOMPARE(reply.ReadInteger(names[i], K, -1), i);
  QCOMPARE(reply.ReadString(QStringLiteral("sec7"), QStringLiteral("OTHER"), QString()), QStringLiteral("x"));
  QCOMPARE(file.ReadString(QStringLiteral("sec7"), QStringLiteral("OTHER"), QString()), QStringLiteral("x"));
  QCOMPARE(file.ReadSection(QStringLiteral("SEC39999")), 1);
  QVERIFY(!reply.SectionExists(QStringLiteral("Sec40000")));
  QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
}

KV_TEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
