/*
 * Tests how report options, report styles, date presets and amount limits are stored and read,
 * mostly against real INI files in a temporary folder. Around each test function or data row, init
 * fixes the clock and picks a settings path, and cleanup removes the folder. Most option tests
 * save or write a section, then load it through a second report set, so the two share nothing but
 * the file. The style tests use INI files of their own in the same folder, or the program's INI
 * once a settings object exists. The rest covers failed saves, which must leave the file
 * unchanged, and saves made inside a batch.
 */
#include "Clock.h"
#include "KVIniFile.h"
#include "KvTest.h"
#include "ReportSet.h"
#include "SettingUT.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

namespace {
// NewSet and WriteSection both use this section name, so a hand-written section is the one the set
// under test loads.
const QString Sect = QStringLiteral("TRptIncExpFm");
// The date init fixes the clock to; expected values such as 2024-05-16 are counted from it.
const QDate Today(2024, 6, 15);

// A file that can't be opened gives an empty array, the same result as an empty file.
QByteArray ReadBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. A failing QVERIFY records the failure but returns only from this
// helper, so the calling test carries on.
void WriteText(const QString &path, const QString &text)
{
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

// The key names of a section in file order.
QStringList KeysOf(TKVIniFile &ini, const QString &section)
{
  // The section's lines arrive in the Lines member of ini, so the caller's object changes here.
  ini.ReadSection(section);
  QStringList keys;
  // Cuts at the first '=', so a value with its own '=' does no harm, and a line without one comes
  // back whole.
  for (const QString &line : std::as_const(ini.Lines))
    keys << line.section(u'=', 0, 0);
  return keys;
}

// A file written by a failing save: how it fails.
enum class Failure { FullDisk, ReadOnlyFile, ReadOnlyFolder };
} // namespace

// Lets the enum travel through the addColumn and QFETCH variants. It has to stand at global scope
// because it specialises a Qt template.
Q_DECLARE_METATYPE(Failure)

class TestReportSet : public QObject {
  Q_OBJECT
private slots:
  // Qt Test runs init and cleanup around each test function, and around each row of a data-driven
  // one, so no row sees another's files.
  void init();
  void cleanup();
  void saveMakesOneSectionInKeyOrder();
  void saveAndLoadKeepEveryStoredOption();
  void notStoredOptionsStayAsTheWindowSetThem();
  void titleBrackets_data();
  void titleBrackets();
  void flags_data();
  void flags();
  void badValueEndsTheLoad_data();
  void badValueEndsTheLoad();
  void missingKeys_data();
  void missingKeys();
  void datePresets_data();
  void datePresets();
  void bookTransactionSpan();
  void typeSetEmptySectionGetsDefaults();
  void typeSetKeyDefaults_data();
  void typeSetKeyDefaults();
  void typeSetRoundTripAndTags();
  void typeSetLivesInTheProgramIni();
  void failedSaveKeepsTheFile_data();
  void failedSaveKeepsTheFile();
  void amountLimits_data();
  void amountLimits();
  void saveWithinTheExitBatch_data();
  void saveWithinTheExitBatch();

private:
  // A report set on the settings file of the test, as the report window makes it.
  std::unique_ptr<TReportSet> NewSet();
  // Leaves a file with this one section and nothing else. The two-argument arg() fills both places
  // in one pass, so a '%' followed by a digit inside lines is not taken for a placeholder.
  void WriteSection(const QString &lines) { WriteText(m_path, QStringLiteral("[%1]\n%2\n").arg(Sect, lines)); }

  // Owns the folder; resetting it deletes the folder with its contents.
  std::unique_ptr<QTemporaryDir> m_dir;
  // Only a name at first: the file appears with the first Save or WriteSection.
  QString m_path;
};

// The clock is fixed before a test can make a report set, because a new set's second period is
// counted back from the current date.
void TestReportSet::init()
{
  Clock::SetFixed(Clock::Wall(Today, QTime(9, 30)));
  m_dir = std::make_unique<QTemporaryDir>();
  m_path = TReportSet::SettingsFileName(m_dir->filePath(QStringLiteral("我的家.kv4")));
}

void TestReportSet::cleanup()
{
  // Permissions come back before the reset, since files can't be deleted from a folder without
  // write permission. This matters if a test ended while the folder was read-only.
  QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  m_dir.reset();
  Clock::SetFixed(QDateTime());
}

// Each call gives an independent set with constructor defaults. Section and file name must both be
// set before Save or Load, as they say where the options live.
std::unique_ptr<TReportSet> TestReportSet::NewSet()
{
  auto set = std::make_unique<TReportSet>();
  set->SectionName = Sect;
  set->IniFile().FileName = m_path;
  return set;
}

void TestReportSet::saveMakesOneSectionInKeyOrder()
{
  QCOMPARE(QFileInfo(m_path).fileName(), QStringLiteral("我的家.kv4.RPTSet"));
  // Working out the settings name and making the folder must not create the file, so what is found
  // later comes from Save.
  QVERIFY(!QFile::exists(m_path));
  auto set = NewSet();
  QVERIFY(set->Save());
  TKVIniFile ini(m_path);
  QCOMPARE(ini.ReadSections(), QStringList{Sect});
  // All 30 stored keys in file order. Load goes by a different order: it reaches GroupByPracKind
  // after GroupDateSect and Showdescribe after ListDetail, as the tests with bad values show.
  const QStringList order = {
      "ReportTitle",     "AcctSetString",   "AcctTypeSetStr", "CategorySetStr",     "DateSectIndex",
      "DateSectIndex2",  "BeginDate",       "EndDate",        "BeginDate2",         "EndDate2",
      "ObjSetStr",       "SecuTypeStr",     "EnabledAcctSum", "EnabledTransSum",    "AcctMaxSum",
      "AcctMinSum",      "TransMaxSum",     "TransMinSum",    "Showdescribe",       "GroupByPracKind",
      "GroupByObj",      "GroupByAcct",     "GroupByCategory", "GroupByPerson",     "GroupByDescri",
      "ListDetail",      "ListChild",       "DateOrderAscending", "SumOrderAscending", "GroupDateSect"};
  QCOMPARE(KeysOf(ini, Sect), order);
  // The second period of a new set: the last 30 days.
  QCOMPARE(ini.ReadValue(Sect, QStringLiteral("BeginDate2")), QStringLiteral("2024-05-16"));
  // 30 days before 15 June is 16 May, so the period has 31 days when both ends are counted.
  QCOMPARE(ini.ReadValue(Sect, QStringLiteral("EndDate2")), QStringLiteral("2024-06-15"));
  // Another window adds its own section and leaves this one alone.
  auto other = NewSet();
  other->SectionName = QStringLiteral("TRptTotalAssetFm");
  QVERIFY(other->Save());
  // ini was made before the second save and still sees the new section, so its reads must reflect
  // the file's present state.
  QCOMPARE(ini.ReadSections(), (QStringList{Sect, QStringLiteral("TRptTotalAssetFm")}));
  QCOMPARE(KeysOf(ini, Sect), order);
}

void TestReportSet::saveAndLoadKeepEveryStoredOption()
{
  auto set = NewSet();
  set->AcctSetString = QStringLiteral("3,5");
  set->AcctTypeSetStr = QStringLiteral("1,2");
  set->CategorySetStr = QStringLiteral("0");
  set->ObjSetStr = QStringLiteral("2");
  set->SecuTypeStr = QStringLiteral("A");
  set->DateSectIndex = 11;
  // Preset 7 means last month, yet the second period set below is 2022-02-28 to 2022-03-01 and
  // must come back as such: Load takes the stored dates and does not work them out again from the
  // preset.
  set->DateSectIndex2 = 7;
  // The time of day is dropped: the file holds 2023-01-02 and BeginDate() equals the plain date.
  set->SetBeginDate(QDateTime(QDate(2023, 1, 2), QTime(13, 14)));
  set->SetEndDate(QDate(2023, 12, 31));
  set->SetBeginDate2(QDate(2022, 2, 28));
  set->SetEndDate2(QDate(2022, 3, 1));
  set->EnabledAcctSum = true;
  // Amount limits are kept as text, and those not set here must come back empty rather than as
  // "0".
  set->TransMaxSum = QStringLiteral("5000");
  set->AcctMinSum = QStringLiteral("-20");
  // The flags left out of this chain matter too, because the checks below expect them to come back
  // false.
  set->GroupByAcct = set->GroupByPerson = set->ListDetail = set->SumOrderAscending = set->GroupByPracKind = true;
  set->GroupDateSect = 2;
  QVERIFY(set->Save());

  TKVIniFile ini(m_path);
  QCOMPARE(ini.ReadValue(Sect, QStringLiteral("BeginDate")), QStringLiteral("2023-01-02"));
  // Option flags are written as -1 for true and 0 for false, unlike the style flags, which are
  // written as 1.
  QCOMPARE(ini.ReadValue(Sect, QStringLiteral("GroupByAcct")), QStringLiteral("-1"));
  QCOMPARE(ini.ReadValue(Sect, QStringLiteral("GroupByObj")), QStringLiteral("0"));
  QCOMPARE(ini.ReadValue(Sect, QStringLiteral("GroupDateSect")), QStringLiteral("2"));

  auto read = NewSet();
  QVERIFY(read->Load());
  QCOMPARE(read->AcctSetString, set->AcctSetString);
  QCOMPARE(read->AcctTypeSetStr, set->AcctTypeSetStr);
  QCOMPARE(read->CategorySetStr, QStringLiteral("0"));
  QCOMPARE(read->ObjSetStr, set->ObjSetStr);
  QCOMPARE(read->SecuTypeStr, set->SecuTypeStr);
  QCOMPARE(read->DateSectIndex, 11);
  QCOMPARE(read->DateSectIndex2, 7);
  QCOMPARE(read->BeginDate(), QDate(2023, 1, 2));
  QCOMPARE(read->EndDate(), QDate(2023, 12, 31));
  QCOMPARE(read->BeginDate2(), QDate(2022, 2, 28));
  QCOMPARE(read->EndDate2(), QDate(2022, 3, 1));
  QVERIFY(read->EnabledAcctSum && !read->EnabledTransSum);
  QCOMPARE(read->TransMaxSum, QStringLiteral("5000"));
  QCOMPARE(read->AcctMinSum, QStringLiteral("-20"));
  QVERIFY(read->AcctMaxSum.isEmpty());
  QVERIFY(read->GroupByAcct && read->GroupByPerson && read->ListDetail && read->SumOrderAscending &&
          read->GroupByPracKind);
  QVERIFY(!read->GroupByObj && !read->ListChild && !read->DateOrderAscending && !read->Showdescribe);
  // GroupDateSect is a single byte, and QCOMPARE wants both sides of the same type.
  QCOMPARE(read->GroupDateSect, quint8(2));
}

// Some members belong to the window and not to the file: Save must not write them and Load must
// not touch them.
void TestReportSet::notStoredOptionsStayAsTheWindowSetThem()
{
  auto set = NewSet();
  set->PersonSetStr = QStringLiteral("4");
  set->ReportKind = 12;
  set->ObjectKind = 3;
  set->AcctKindSet = 1u << 8;
  set->AllowGroupByObj = true;
  set->AllowListChild = false;
  QVERIFY(set->Save());
  const QStringList keys = KeysOf(set->IniFile(), Sect);
  for (const char *key : {"PersonSetStr", "ReportKind", "ObjectKind", "AcctKindSet", "AllowGroupByObj", "InvestKind"})
    QVERIFY2(!keys.contains(QLatin1String(key)), key);

  auto read = NewSet();
  // Differs from the 12 in the saved set, so a Load that picked the value up from the file would
  // show.
  read->ReportKind = 5;
  read->PersonSetStr = QStringLiteral("9");
  read->AllowListChild = false;
  QVERIFY(read->Load());
  QCOMPARE(read->ReportKind, 5);
  QCOMPARE(read->PersonSetStr, QStringLiteral("9"));
  QVERIFY(!read->AllowListChild);
  // Still true although the sets here change other Allow flags.
  QVERIFY(read->AllowListDetail);  // as constructed
}

void TestReportSet::titleBrackets_data()
{
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("family") << "[家庭]收支" << "【家庭】收支";
  QTest::newRow("nested") << "[[a]]" << "【【a】】";
  QTest::newRow("plain") << "日常收支表" << "日常收支表";
}

// Square brackets turn into full-width ones when the title is saved or asked for, not when it is
// set.
void TestReportSet::titleBrackets()
{
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  auto set = NewSet();
  set->SetReportTitle(typed);
  QCOMPARE(set->ReportTitle, typed);  // stored as typed until asked for
  QVERIFY(set->Save());
  // Save changes the member as well as the file, so the set and its stored title agree afterwards.
  QCOMPARE(set->ReportTitle, shown);
  QCOMPARE(TKVIniFile(m_path).ReadValue(Sect, QStringLiteral("ReportTitle")), shown);
  auto read = NewSet();
  QVERIFY(read->Load());
  // Converting a title that already has full-width brackets leaves it as it is.
  QCOMPARE(read->GetReportTitle(), shown);
}

void TestReportSet::flags_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<bool>("value");
  // The form Save itself writes; the other rows stand for values that get into the file in some
  // other way.
  QTest::newRow("-1") << "-1" << true << true;
  QTest::newRow("1") << "1" << true << true;
  QTest::newRow("True") << "True" << true << true;
  QTest::newRow("TRUE") << "TRUE" << true << true;
  QTest::newRow("0") << "0" << true << false;
  QTest::newRow("false") << "false" << true << false;
  // Flags are read as numbers and not only as whole ones: 0.0 is false, and any accepted number
  // other than zero, such as 2.5, is true.
  QTest::newRow("0.0") << "0.0" << true << false;
  QTest::newRow("2.5") << "2.5" << true << true;
  QTest::newRow("yes") << "yes" << false << false;
  QTest::newRow("nan") << "nan" << false << false;
}

// ListDetail is read between GroupByDescri and ListChild.
void TestReportSet::flags()
{
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(bool, value);
  // The bad or good text sits between keys with known values, which shows how far Load got.
  WriteSection(QStringLiteral("GroupByDescri=-1\nListDetail=%1\nListChild=0\nShowdescribe=-1").arg(text));
  auto set = NewSet();
  // Starts as the opposite of the expected value, so a pass can't come from a flag that was never
  // read. In the failing rows value is false, so the flag starts true and must stay true.
  set->ListDetail = !value;
  set->ListChild = true;
  QString failed;
  // On failure Load gives the name of the offending key through the pointer; on success the string
  // stays empty.
  QCOMPARE(set->Load(&failed), ok);
  QVERIFY(set->GroupByDescri);  // read before
  if (ok) {
    QVERIFY(failed.isEmpty());
    QCOMPARE(set->ListDetail, value);
    QVERIFY(!set->ListChild);
    QVERIFY(set->Showdescribe);
  } else {
    QCOMPARE(failed, QStringLiteral("ListDetail"));
    QCOMPARE(set->ListDetail, !value);  // unchanged, and so is everything after it
    QVERIFY(set->ListChild);
    QVERIFY(!set->Showdescribe);
  }
}

void TestReportSet::badValueEndsTheLoad_data()
{
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("text");
  // Digits followed by a letter are no integer: the leading 7 must not be taken.
  QTest::newRow("integer") << "DateSectIndex2" << "7x";
  QTest::newRow("month 13") << "EndDate" << "2007-13-01";
  QTest::newRow("no date") << "BeginDate2" << "soon";
  // Narrowed to a byte without a check, 300 would become 44 (300 - 256) and pass as a valid value.
  QTest::newRow("grouping beyond a byte") << "GroupDateSect" << "300";
}

void TestReportSet::badValueEndsTheLoad()
{
  QFETCH(QString, key);
  QFETCH(QString, text);
  // Every key holds a value; the bad one replaces its own.
  QString lines = QStringLiteral("ReportTitle=T\nDateSectIndex=3\nDateSectIndex2=4\nBeginDate=2020-01-01\n"
                                 "EndDate=2020-02-01\nBeginDate2=2020-03-01\nEndDate2=2020-04-01\nObjSetStr=2\n"
                                 "GroupDateSect=1\nGroupByObj=-1\nGroupByPracKind=-1\n");
  // The multiline option makes ^ and $ match at each line. Because the pattern includes '=', the
  // key EndDate replaces "EndDate=2020-02-01" and leaves "EndDate2=2020-04-01" alone.
  lines.replace(QRegularExpression(QStringLiteral("^%1=.*$").arg(key), QRegularExpression::MultilineOption),
                key + u'=' + text);
  WriteSection(lines);
  auto set = NewSet();
  // A marker that is in no file: if it is still there after Load, ObjSetStr was not reached.
  set->ObjSetStr = QStringLiteral("old");
  QString failed;
  QVERIFY(!set->Load(&failed));
  QCOMPARE(failed, key);
  // Values read before the bad one stay in the set; a failed Load does not roll back.
  QCOMPARE(set->ReportTitle, QStringLiteral("T"));
  QCOMPARE(set->DateSectIndex, 3);
  QVERIFY(!set->GroupByPracKind);  // the last key is never reached
  // ObjSetStr is read after the preset and date keys but before GroupDateSect. Of the four rows
  // only the GroupDateSect one gets that far and finds "2"; the others still hold "old".
  const bool objRead = key == u"GroupDateSect";
  QCOMPARE(set->ObjSetStr, objRead ? QStringLiteral("2") : QStringLiteral("old"));
  // Zero in every row: either the key was not reached or its value 300 was refused.
  QCOMPARE(set->GroupDateSect, quint8(0));
}

void TestReportSet::missingKeys_data()
{
  QTest::addColumn<QString>("lines");
  QTest::addColumn<QString>("acctSet");
  QTest::addColumn<int>("grouping");
  QTest::addColumn<int>("preset");
  QTest::addColumn<bool>("listDetail");
  QTest::addColumn<QDate>("begin");
  // A section without keys is no error: Load succeeds, and the row lists what is left in the set.
  QTest::newRow("empty section") << "" << "" << 0 << 6 << true << QDate(2001, 1, 1);
  QTest::newRow("no GroupDateSect") << "AcctSetString=3\nDateSectIndex=2" << "3" << 0 << 2 << true
                                    << QDate(2001, 1, 1);
  QTest::newRow("no AcctSetString") << "GroupDateSect=1\nListDetail=0" << "" << 1 << 6 << false << QDate(2001, 1, 1);
  // A key with nothing after '=' acts like a missing key, including for numbers and dates, where
  // empty text would otherwise be a bad value.
  QTest::newRow("empty values") << "AcctSetString=\nGroupDateSect=\nDateSectIndex=\nBeginDate=" << "" << 0 << 6
                                << true << QDate(2001, 1, 1);
  QTest::newRow("all given") << "AcctSetString=1,2\nGroupDateSect=2\nDateSectIndex=0\nListDetail=0\nBeginDate=2010-05-06"
                             << "1,2" << 2 << 0 << false << QDate(2010, 5, 6);
}

// The window's defaults: accounts "7", grouping by year, preset 6, details listed.
void TestReportSet::missingKeys()
{
  QFETCH(QString, lines);
  QFETCH(QString, acctSet);
  QFETCH(int, grouping);
  QFETCH(int, preset);
  QFETCH(bool, listDetail);
  QFETCH(QDate, begin);
  WriteSection(lines);
  auto set = NewSet();
  set->AcctSetString = QStringLiteral("7");
  set->GroupDateSect = 2;
  set->DateSectIndex = 6;
  set->ListDetail = true;
  set->SetBeginDate(QDate(2001, 1, 1));
  QVERIFY(set->Load());
  // AcctSetString and GroupDateSect are the exceptions: when missing they become "" and 0, and the
  // window's "7" and 2 are lost. The preset, the detail flag and the begin date keep what the
  // window set.
  QCOMPARE(set->AcctSetString, acctSet);
  QCOMPARE(int(set->GroupDateSect), grouping);
  QCOMPARE(set->DateSectIndex, preset);
  QCOMPARE(set->ListDetail, listDetail);
  QCOMPARE(set->BeginDate(), begin);
}

void TestReportSet::datePresets_data()
{
  QTest::addColumn<int>("index");
  QTest::addColumn<QDate>("today");
  QTest::addColumn<QDate>("first");
  QTest::addColumn<QDate>("last");
  QTest::addColumn<bool>("dates");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  // A null date; as both ends of the span it stands for a book without transactions.
  const QDate none;
  const QDate d(2007, 5, 20);
  QTest::newRow("0 empty book") << 0 << d << none << none << true << QDate(1900, 1, 1) << d;
  // The end is the last transaction even when that lies after today, here 2008-01-01 against
  // 2007-05-20.
  QTest::newRow("0 with transactions") << 0 << d << QDate(2003, 4, 5) << QDate(2008, 1, 1) << true
                                       << QDate(2003, 4, 5) << QDate(2008, 1, 1);
  // 2008 is a leap year, so the month ends on the 29th.
  QTest::newRow("1 this month") << 1 << QDate(2008, 2, 10) << none << none << true << QDate(2008, 2, 1)
                                << QDate(2008, 2, 29);
  QTest::newRow("2 this quarter") << 2 << d << none << none << true << QDate(2007, 4, 1) << QDate(2007, 6, 30);
  QTest::newRow("3 this year") << 3 << d << none << none << true << QDate(2007, 1, 1) << QDate(2007, 12, 31);
  QTest::newRow("4 month to date") << 4 << d << none << none << true << QDate(2007, 5, 1) << d;
  QTest::newRow("5 quarter to date") << 5 << QDate(2007, 12, 31) << none << none << true << QDate(2007, 10, 1)
                                     << QDate(2007, 12, 31);
  QTest::newRow("6 year to date") << 6 << d << none << none << true << QDate(2007, 1, 1) << d;
  // Going back a month from January has to change the year as well.
  QTest::newRow("7 last month in January") << 7 << QDate(2007, 1, 31) << none << none << true
                                           << QDate(2006, 12, 1) << QDate(2006, 12, 31);
  // February has no 31st, so the result must be the whole of February and not depend on today's
  // day of the month.
  QTest::newRow("7 last month is February") << 7 << QDate(2008, 3, 31) << none << none << true
                                             << QDate(2008, 2, 1) << QDate(2008, 2, 29);
  // January is in the first quarter, so the previous one is October to December of the year
  // before.
  QTest::newRow("8 on 15 January") << 8 << QDate(2007, 1, 15) << none << none << true << QDate(2006, 10, 1)
                                   << QDate(2006, 12, 31);
  QTest::newRow("8 in a quarter's last month") << 8 << QDate(2007, 6, 30) << none << none << true
                                               << QDate(2007, 1, 1) << QDate(2007, 3, 31);
  QTest::newRow("9 last year") << 9 << d << none << none << true << QDate(2006, 1, 1) << QDate(2006, 12, 31);
  // 29 February 2007 does not exist, so twelve months back lands on the 28th.
  QTest::newRow("10 on 29 February") << 10 << QDate(2008, 2, 29) << none << none << true << QDate(2007, 2, 28)
                                     << QDate(2008, 2, 29);
  QTest::newRow("10") << 10 << d << none << none << true << QDate(2006, 5, 20) << d;
  QTest::newRow("12 today") << 12 << d << none << none << true << d << d;
  // 11 has a name but no range, because its dates come from the user; 13 and -1 lie outside the
  // table and give none either.
  QTest::newRow("11 custom") << 11 << d << none << none << false << none << none;
  QTest::newRow("13 unknown") << 13 << d << none << none << false << none << none;
  QTest::newRow("-1 unknown") << -1 << d << none << none << false << none << none;
}

void TestReportSet::datePresets()
{
  QFETCH(int, index);
  QFETCH(QDate, today);
  QFETCH(QDate, first);
  QFETCH(QDate, last);
  QFETCH(bool, dates);
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  // The last argument is the book's transaction span, which matters only for index 0.
  const std::optional<TDateRange> range = DateSectRange(index, today, {first, last});
  QCOMPARE(range.has_value(), dates);
  if (dates) {
    QCOMPARE(range->Begin, begin);
    QCOMPARE(range->End, end);
  }
  // The name list has 13 entries, 0 to 12; without this guard the rows 13 and -1 would index
  // outside it.
  if (index >= 0 && index <= 12)
    QVERIFY(!DateSectNames()[index].isEmpty());
}

void TestReportSet::bookTransactionSpan()
{
  QCOMPARE(DateSectNames().size(), 13);
  QCOMPARE(DateSectNames()[10], QStringLiteral("之前12月"));
  QCOMPARE(ReportKindNames().size(), 21);
  QCOMPARE(ReportKindName(20), QStringLiteral("证券成本与市值比较图"));
  // 20 is the last kind, and an index past it gives an empty name instead of failing.
  QVERIFY(ReportKindName(21).isEmpty());

  KvTest::TemplateBook book;
  KvTest::Exec(QStringLiteral("delete from TBTransaction"));
  // An empty table yields a default range, which index 0 then turns into 1900-01-01 up to today.
  QCOMPARE(TTransDateSpan::Read(), TDateRange());
  QCOMPARE(BookDateSectRange(0, Today), (TDateRange{QDate(1900, 1, 1), Today}));
  // The rows are out of date order and one has a time of day: the span must be the earliest and
  // latest date, with the time dropped.
  KvTest::Exec(QStringLiteral("insert into TBTransaction (TransType, TDate) values (0, '2021-03-04'), "
                              "(0, '2019-11-30 08:00:00'), (0, '2025-01-02')"));
  QCOMPARE(TTransDateSpan::Read(), (TDateRange{QDate(2019, 11, 30), QDate(2025, 1, 2)}));
  QCOMPARE(BookDateSectRange(0, Today), (TDateRange{QDate(2019, 11, 30), QDate(2025, 1, 2)}));
  QCOMPARE(BookDateSectRange(12, Today), (TDateRange{Today, Today}));
}

void TestReportSet::typeSetEmptySectionGetsDefaults()
{
  const QString ini = m_dir->filePath(QStringLiteral("Korvane.ini"));
  // The section exists but is empty, and another section stands beside it that must survive the
  // write.
  WriteText(ini, QStringLiteral("[Korvane]\nThemeName=dida4\n[ReportTypeSet]\n"));
  TKVIniFile file(ini);
  TReportTypeSet set;
  // A new style set differs from one filled with defaults: SetDefaults gives a 0x800000 title,
  // bold styles and colour printing.
  QCOMPARE(set.TitleStyle.FontColor, TColor(0));  // before loading: black, white, not bold
  QVERIFY(!set.HeadStyle.Bolded && !set.PrintColorFul);
  // False here means that there was nothing to read. The defaults are then put in the set and also
  // written to the file.
  QVERIFY(!set.Load(file));
  QCOMPARE(set.TitleStyle.FontColor, TColor(0x800000));
  QVERIFY(set.TitleStyle.Bolded && set.SubtotalStyle.Bolded && set.AlltoldStyle.Bolded && set.HeadStyle.Bolded);
  QVERIFY(!set.PageheadStyle.Bolded && !set.Detail.Bolded);
  QVERIFY(set.PrintColorFul);
  // Written back in their order, red first in the colours.
  QStringList expected;
  // Six styles with three keys each, plus PrintColorFul, make 19 keys. The styles' file order is
  // not their tag order: PageheadStyle is fourth here but has tag 2.
  for (const char *prefix : {"TitleStyle", "SubtotalStyle", "AlltoldStyle", "PageheadStyle", "Detail", "HeadStyle"})
    for (const char *what : {"FontColor", "BackColor", "Bolded"})
      expected << QLatin1String(prefix) + QLatin1String(what);
  expected << QStringLiteral("PrintColorFul");
  QCOMPARE(KeysOf(file, QStringLiteral("ReportTypeSet")), expected);
  // In memory red is the lowest byte, while the file has red first, so 0x800000 (blue 80) is
  // written as #000080.
  QCOMPARE(file.ReadValue(QStringLiteral("ReportTypeSet"), QStringLiteral("TitleStyleFontColor")), QStringLiteral("#000080"));
  QCOMPARE(file.ReadValue(QStringLiteral("ReportTypeSet"), QStringLiteral("DetailBackColor")), QStringLiteral("#ffffff"));
  QCOMPARE(file.ReadValue(QStringLiteral("ReportTypeSet"), QStringLiteral("PrintColorFul")), QStringLiteral("1"));
  QCOMPARE(file.ReadValue(QStringLiteral("Korvane"), QStringLiteral("ThemeName")), QStringLiteral("dida4"));
  TReportTypeSet again;
  // True this time, because the first Load filled the section.
  QVERIFY(again.Load(file));
  QCOMPARE(again.TitleStyle.FontColor, TColor(0x800000));
  QVERIFY(again.PrintColorFul);
}

void TestReportSet::typeSetKeyDefaults_data()
{
  QTest::addColumn<QString>("line");   // the line of the default section replaced, "key=value" or "key" to drop it
  QTest::addColumn<QString>("check");  // style key read back
  QTest::addColumn<qint64>("expected");
  // A key missing from a section that has others falls back to the constructor's value, black, and
  // not to the SetDefaults colour 0x800000.
  QTest::newRow("title colour dropped: black") << "TitleStyleFontColor" << "TitleStyleFontColor" << qint64(0);
  QTest::newRow("title bold dropped: off") << "TitleStyleBolded" << "TitleStyleBolded" << qint64(0);
  QTest::newRow("background dropped: white") << "HeadStyleBackColor" << "HeadStyleBackColor" << qint64(0xFFFFFF);
  QTest::newRow("flag dropped: off") << "PrintColorFul" << "PrintColorFul" << qint64(0);
  // 255 is 0xFF, which is pure red as red is the lowest byte; the name clRed below gives the same.
  QTest::newRow("decimal colour") << "DetailFontColor=255" << "DetailFontColor" << qint64(0xFF);
  QTest::newRow("colour name") << "DetailFontColor=clRed" << "DetailFontColor" << qint64(0xFF);
  QTest::newRow("bad colour") << "DetailBackColor=#12" << "DetailBackColor" << qint64(0xFFFFFF);
  // -1 is valid for an option flag but not for a style flag. It gives not bold, although
  // SetDefaults makes this style bold.
  QTest::newRow("bad flag: default") << "SubtotalStyleBolded=-1" << "SubtotalStyleBolded" << qint64(0);
  QTest::newRow("kept title") << "" << "TitleStyleFontColor" << qint64(0x800000);
}

void TestReportSet::typeSetKeyDefaults()
{
  QFETCH(QString, line);
  QFETCH(QString, check);
  QFETCH(qint64, expected);
  TKVIniFile file(m_dir->filePath(QStringLiteral("Korvane.ini")));
  TReportTypeSet defaults;
  defaults.SetDefaults();
  // Writes a complete section, so that each row changes just one key of it.
  QVERIFY(defaults.Save(file));
  const QString section = QStringLiteral("ReportTypeSet");
  if (!line.isEmpty()) {
    const QString key = line.section(u'=', 0, 0);
    if (line.contains(u'='))
      QVERIFY(file.WriteString(section, key, line.section(u'=', 1)));
    else
      QVERIFY(file.DeleteKey(section, key));
  }
  TReportTypeSet set;
  // Unlike the report options, styles load to the end despite a bad or missing value, which just
  // gets its own fallback.
  QVERIFY(set.Load(file));
  // Cuts off "Bolded" (6 letters) or "FontColor"/"BackColor" (9): DetailFontColor has 15 letters,
  // which leaves Detail. For PrintColorFul the result is meaningless and not used.
  const QString prefix = check.left(check.size() - (check.endsWith(QLatin1String("Bolded")) ? 6 : 9));
  // No row expects a negative number, so a value that was never filled in can't match.
  qint64 actual = -1;
  if (check == u"PrintColorFul") {
    actual = set.PrintColorFul;
  } else {
    // Listed in tag order, so position plus one is the tag: Detail is at index 3 and has tag "4".
    const QStringList tags = {"TitleStyle", "PageheadStyle", "HeadStyle", "Detail", "SubtotalStyle", "AlltoldStyle"};
    const TReportFontEX *style = set.StyleOfTag(QString::number(tags.indexOf(prefix) + 1));
    QVERIFY(style);
    actual = check.endsWith(QLatin1String("FontColor")) ? qint64(style->FontColor)
             : check.endsWith(QLatin1String("BackColor")) ? qint64(style->BackColor)
                                                           : qint64(style->Bolded);
  }
  QCOMPARE(actual, expected);
}

void TestReportSet::typeSetRoundTripAndTags()
{
  TReportTypeSet set;
  // Compares addresses: StyleOfTag points into the set itself, so a change through the pointer
  // changes the set, and the pointer must not outlive it.
  QCOMPARE(set.StyleOfTag(QStringLiteral("1")), &set.TitleStyle);
  QCOMPARE(set.StyleOfTag(QStringLiteral("2")), &set.PageheadStyle);
  QCOMPARE(set.StyleOfTag(QStringLiteral("3")), &set.HeadStyle);
  QCOMPARE(set.StyleOfTag(QStringLiteral("4")), &set.Detail);
  QCOMPARE(set.StyleOfTag(QStringLiteral("5")), &set.SubtotalStyle);
  QCOMPARE(set.StyleOfTag(QStringLiteral("6")), &set.AlltoldStyle);
  QVERIFY(!set.StyleOfTag(QStringLiteral("7")));
  set.Detail.FontColor = 0x123456;
  set.Detail.BackColor = 0x00FF00;
  set.Detail.Bolded = true;
  TKVIniFile file(m_dir->filePath(QStringLiteral("Korvane.ini")));
  QVERIFY(set.Save(file));
  // 0x123456 splits into red 56, green 34 and blue 12, which gives #563412.
  QCOMPARE(file.ReadValue(QStringLiteral("ReportTypeSet"), QStringLiteral("DetailFontColor")), QStringLiteral("#563412"));
  TReportTypeSet read;
  QVERIFY(read.Load(file));
  QCOMPARE(read.Detail.FontColor, TColor(0x123456));
  QCOMPARE(read.Detail.BackColor, TColor(0x00FF00));
  QVERIFY(read.Detail.Bolded);
  // SetDefaults was not called, so the constructor's false is what was saved and read back.
  QVERIFY(!read.PrintColorFul);
}

void TestReportSet::typeSetLivesInTheProgramIni()
{
  TReportTypeSet set;
  // The calls without a file depend on a TSettings object, so these checks must come before one is
  // made below.
  QVERIFY(!set.Save());  // no settings object, no program ini
  QVERIFY(!set.Load());
  QVERIFY(set.PrintColorFul);  // the defaults all the same
  TSettings settings;
  const QString path = settings.ProgramDir() + QStringLiteral("Korvane.ini");
  // Still false with the INI available, since the section was not there yet; the next lines show
  // that it has been written.
  QVERIFY(!set.Load());  // first run: the section is made
  // Reads straight from the path, so the value can't come from the memory of set.
  QCOMPARE(TKVIniFile::ReadFileString(path, QStringLiteral("ReportTypeSet"), QStringLiteral("TitleStyleFontColor"), QString()),
           QStringLiteral("#000080"));
  set.Detail.Bolded = true;
  QVERIFY(set.Save());
  TReportTypeSet read;
  QVERIFY(read.Load());
  QVERIFY(read.Detail.Bolded);
  // The settings object's own view of the file sees the styles and keeps its keys.
  QCOMPARE(settings.IniFile().ReadValue(QStringLiteral("ReportTypeSet"), QStringLiteral("DetailBolded")), QStringLiteral("1"));
  QVERIFY(settings.IniFile().ValueExists(QStringLiteral("Korvane"), QStringLiteral("ThemeName")));
}

void TestReportSet::failedSaveKeepsTheFile_data()
{
  QTest::addColumn<Failure>("failure");
  QTest::addColumn<bool>("typeSet");
  QTest::newRow("options, full disk") << Failure::FullDisk << false;
  // On Unix a rename over a read-only file needs only a writable folder, so saving by replacement
  // could succeed here; the row demands a refusal.
  QTest::newRow("options, read-only file") << Failure::ReadOnlyFile << false;
  QTest::newRow("options, read-only folder") << Failure::ReadOnlyFolder << false;
  QTest::newRow("styles, full disk") << Failure::FullDisk << true;
  QTest::newRow("styles, read-only folder") << Failure::ReadOnlyFolder << true;
}

void TestReportSet::failedSaveKeepsTheFile()
{
  QFETCH(Failure, failure);
  QFETCH(bool, typeSet);
  // A file with an older section of the options (and styles) and another section.
  auto old = NewSet();
  old->SetReportTitle(QStringLiteral("旧标题"));
  old->AcctSetString = QStringLiteral("1");
  QVERIFY(old->Save());
  TKVIniFile file(m_path);
  TReportTypeSet styles;
  styles.SetDefaults();
  QVERIFY(styles.Save(file));
  QVERIFY(file.WriteString(QStringLiteral("Other"), QStringLiteral("k"), QStringLiteral("v")));
  // Taken after all the setup writes, so any byte changed later is due to the failing save.
  const QByteArray before = ReadBytes(m_path);
  // Hidden files are listed too, so that a leftover temporary file with a leading dot would be
  // noticed.
  const QStringList filesBefore = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);

  auto set = NewSet();
  // The long title makes the new content larger than the old, so a partly written file could not
  // equal the earlier bytes.
  set->SetReportTitle(QStringLiteral("新标题，很长的一个标题") + QString(200, u'x'));
  set->AcctSetString = QStringLiteral("2,3,4");
  styles.Detail.FontColor = 0x0000FF;
  // Starts true so that the check after the block passes only if a save ran and reported failure.
  bool ok = true;
  {
    // These guards last until the end of the block. The failure condition must be gone before the
    // file is read again and the second save is tried; an early return from QVERIFY releases them
    // too.
    std::unique_ptr<KvTest::FullDisk> full;
    std::unique_ptr<KvTest::ReadOnlyPath> readOnly;
    if (failure == Failure::FullDisk)
      full = std::make_unique<KvTest::FullDisk>();
    else
      readOnly = std::make_unique<KvTest::ReadOnlyPath>(failure == Failure::ReadOnlyFile ? m_path : m_dir->path());
    QVERIFY(!readOnly || readOnly->Ok());
    ok = typeSet ? styles.Save(file) : set->Save();
  }
  QVERIFY(!ok);
  QCOMPARE(ReadBytes(m_path), before);
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
  auto read = NewSet();
  QVERIFY(read->Load());
  QCOMPARE(read->ReportTitle, QStringLiteral("旧标题"));
  QCOMPARE(read->AcctSetString, QStringLiteral("1"));
  // Once the file can be written again, the same save goes through.
  QVERIFY(typeSet ? styles.Save(file) : set->Save());
}

KV_TEST_MAIN(TestReportSet)
void TestReportSet::amountLimits_data()
{
  // A hand-edited limit reaches the statistics as money or not at all.
  QTest::addColumn<QString>("stored");
  QTest::addColumn<bool>("limited");
  // Money counts in ten-thousandths: 500 is 5000000 raw.
  QTest::addColumn<qint64>("raw");
  QTest::newRow("whole") << "500" << true << qint64(5000000);
  QTest::newRow("negative") << "-20" << true << qint64(-200000);
  // Rounded to two decimals first: 12.345 becomes 12.35, hence 123500 and not 123450.
  QTest::newRow("not whole: two decimals") << "12.345" << true << qint64(123500);
  QTest::newRow("blanks") << " 7 " << true << qint64(70000);
  QTest::newRow("empty") << "" << false << qint64(0);
  // Begins with a digit, but the text as a whole must be a number; otherwise there is no limit.
  QTest::newRow("statement text") << "1) or 1=1 --" << false << qint64(0);
  // About 1e20, beyond a 64-bit integer even before scaling, so it gives no limit instead of a
  // wrapped value.
  QTest::newRow("beyond money") << "99999999999999999999" << false << qint64(0);
}

void TestReportSet::amountLimits()
{
  QFETCH(QString, stored);
  QFETCH(bool, limited);
  QFETCH(qint64, raw);
  const std::optional<Money> limit = TReportSet::AmountLimit(stored);
  QCOMPARE(limit.has_value(), limited);
  // raw means something only in rows with a limit; reading an empty optional would be undefined.
  if (limited)
    QCOMPARE(limit->Raw(), raw);
}

// The program's exit saves its windows within one batch of settings: each report
// window's save still reaches the settings file before the batch ends, and nothing is
// left beside the book.
void TestReportSet::saveWithinTheExitBatch_data()
{
  QTest::addColumn<bool>("existing");
  QTest::newRow("first save") << false;
  QTest::newRow("file there") << true;
}

void TestReportSet::saveWithinTheExitBatch()
{
  QFETCH(bool, existing);
  // Starts with a section that has an older EndDate, so the save must replace the value and not
  // add a second section.
  if (existing)
    WriteSection(QStringLiteral("EndDate=2024-01-31"));
  {
    // The batch lasts to the end of this block, so both saves and the first read below take place
    // while it is open.
    TKVIniFile::TBatch exit;
    auto set = NewSet();
    set->SetEndDate(QDate(2024, 6, 30));
    QVERIFY(set->Save());
    auto other = NewSet();
    other->SectionName = QStringLiteral("TRptDebtRightsFm");
    QVERIFY(other->Save());
    // Read through a new object while the batch is still open, so the value does not come from the
    // set that saved it.
    QCOMPARE(TKVIniFile(m_path).ReadValue(Sect, QStringLiteral("EndDate")), QStringLiteral("2024-06-30"));
  }
  TKVIniFile ini(m_path);
  QCOMPARE(ini.ReadSections(), (QStringList{Sect, QStringLiteral("TRptDebtRightsFm")}));
  QCOMPARE(ini.ReadValue(Sect, QStringLiteral("EndDate")), QStringLiteral("2024-06-30"));
  // The settings file must be the only entry, hidden ones included, so no temporary file may
  // remain.
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(m_path).fileName()});
}

#include "tst_reportset.moc"
