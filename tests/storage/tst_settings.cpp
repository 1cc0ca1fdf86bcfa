/*
 * Checks how TSettings loads, migrates and saves its values in an ini file and in a registry that
 * is itself kept as a file. A test first prepares these files with WriteIni() and WriteReg(), then
 * constructs TSettings, which reads them and counts the start, and at last compares its members
 * with what IniValue() and RegValue() find on disk. The files must be ready before the
 * construction. init() gives each row an empty home folder and a fixed clock, so no row depends on
 * another.
 */
#include "BusinessUT.h"
#include "Clock.h"
#include "KvTest.h"
#include "Paths.h"
#include "Prompt.h"
#include "SettingUT.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {
using Root = TKVRegistry::TRootKey;
constexpr Root Machine = TKVRegistry::HKEY_LOCAL_MACHINE;
constexpr Root User = TKVRegistry::HKEY_CURRENT_USER;
const QString Korvane = QStringLiteral("Korvane");
const QString AcctTypes = QStringLiteral("UseAcctType");
// Kind n is bit n, and bit 0 is not used: the bits 1 to 13 add up to 0x3FFE.
constexpr quint16 AllAcctTypes = 0x3FFE;  // kinds 1 to 13

QString IniPath() { return KvTest::Home() + QStringLiteral("/Program/Korvane.ini"); }

// Replaces the whole file, so the content must hold all the sections a test needs. A failing
// QVERIFY returns from this helper only; the test is marked as failed but its next lines still
// run.
void WriteIni(const QByteArray &content)
{
  QVERIFY(Paths::EnsureDir(KvTest::Home() + QStringLiteral("/Program")));
  QFile f(IniPath());
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

// A missing file and an empty one both give an empty array.
QByteArray ReadIni()
{
  QFile f(IniPath());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the file anew for each call, so the answer comes from the disk and not from what a
// TSettings holds in memory.
QString IniValue(const QString &section, const QString &key) { return TKVIniFile(IniPath()).ReadValue(section, key); }

// A root key is a section of the registry file, and the value name is a key in it.
QString RegValue(Root root, const QString &name)
{
  return TKVIniFile(TKVRegistry::FilePath()).ReadValue(TKVRegistry::KeyName(root), name);
}

void WriteReg(Root root, const QString &name, const QString &value)
{
  QVERIFY(TKVIniFile(TKVRegistry::FilePath()).WriteString(TKVRegistry::KeyName(root), name, value));
}

// The settings values by key name, for the tables below.
#define FIELD(name) {QStringLiteral(#name), [](const TSettings &s) { return QVariant::fromValue(s.name); }}
// The macro uses the member's name as the key, so both are always spelled alike. UseAcctType is
// written out by hand because the tables compare it as an int, while the member is a quint16.
const QHash<QString, std::function<QVariant(const TSettings &)>> Fields = {
    FIELD(NavBarStyle), FIELD(ExitKind), FIELD(DelConf), FIELD(ExchangeCurrency), FIELD(KeepOpenWindows),
    FIELD(IMEName), FIELD(UsedTimes), FIELD(ReserveBakFileNum), FIELD(LastGetAdDate), FIELD(AcctOrderWay),
    FIELD(ThemeName), FIELD(PasswordProtect), FIELD(AllowGridEdit), FIELD(CateSortMode), FIELD(AutoUpgrade),
    FIELD(UpgradeURL), FIELD(OnlyOneInstance), FIELD(AutoCheckPluginUpdateInfo), FIELD(UserCharacter),
    {QStringLiteral("UseAcctType"), [](const TSettings &s) { return QVariant(int(s.UseAcctType)); }},
};
#undef FIELD

// Each setter with a value that differs from the default, and where it lands.
enum Where { IniKorvane, IniAcctTypes, RegMachine, RegUser };
// The key is an ini key or a registry value name, depending on where, and stored is the exact text
// expected on disk.
struct SetterCase {
  const char *name;
  std::function<void(TSettings &)> set;
  Where where;
  const char *key;
  QString stored;
};
// Booleans are stored as 0 and 1, and a blank in IMEName as an entity. UseAcctType has a key for
// each kind: 0x0002 keeps bit 1 alone, so Insure, which is on by default, must turn to 0. Because
// the values differ from the defaults, a setter that did nothing, or one that changed memory in
// spite of a failed write, is noticed.
const QList<SetterCase> SetterCases = {
    {"ExitKind", [](TSettings &s) { s.SetExitKind(0); }, IniKorvane, "ExitKind", "0"},
    {"DelConf", [](TSettings &s) { s.SetDelConf(false); }, IniKorvane, "DelConf", "0"},
    {"KeepOpenWindows", [](TSettings &s) { s.SetKeepOpenWindows(false); }, IniKorvane, "KeepOpenWindows", "0"},
    {"IMEName", [](TSettings &s) { s.SetIMEName(QStringLiteral("a b")); }, IniKorvane, "IMEName", "a&nbsp;b"},
    {"UsedTimes", [](TSettings &s) { s.SetUsedTimes(9); }, IniKorvane, "UsedTimes", "9"},
    {"ReserveBakFileNum", [](TSettings &s) { s.SetReserveBakFileNum(3); }, IniKorvane, "ReserveBakFileNum", "3"},
    {"LastGetAdDate",
     [](TSettings &s) { s.SetLastGetAdDate(Clock::Wall(QDate(2024, 1, 2), QTime(8, 9, 10))); }, IniKorvane,
     "LastGetAdDate", "2024-01-02 08:09:10"},
    {"PasswordProtect", [](TSettings &s) { s.SetPasswordProtect(true); }, IniKorvane, "PasswordProtect", "1"},
    {"AllowGridEdit", [](TSettings &s) { s.SetAllowGridEdit(true); }, IniKorvane, "AllowGridEdit", "1"},
    {"CateSortMode", [](TSettings &s) { s.SetCateSortMode(1); }, IniKorvane, "CateSortMode", "1"},
    {"AutoUpgrade", [](TSettings &s) { s.SetAutoUpgrade(false); }, IniKorvane, "AutoUpgrade", "0"},
    {"OnlyOneInstance", [](TSettings &s) { s.SetOnlyOneInstance(false); }, IniKorvane, "OnlyOneInstance", "0"},
    {"NavBarStyle", [](TSettings &s) { s.SetNavBarStyle(0); }, IniKorvane, "NavBarStyle", "0"},
    {"UseAcctType", [](TSettings &s) { s.SetUseAcctType(0x0002); }, IniAcctTypes, "Insure", "0"},
    {"UserCharacter", [](TSettings &s) { s.SetUserCharacter(3); }, IniKorvane, "UserCharacter", "3"},
    {"ThemeName", [](TSettings &s) { s.SetThemeName(QStringLiteral("Blue")); }, IniKorvane, "ThemeName", "Blue"},
    {"AcctOrderWay", [](TSettings &s) { s.SetAcctOrderWay(2); }, IniKorvane, "AcctOrderWay", "2"},
    {"AutoCheckPluginUpdateInfo", [](TSettings &s) { s.SetAutoCheckPluginUpdateInfo(false); }, IniKorvane,
     "AutoCheckPluginUpdateInfo", "0"},
    {"InstallDir", [](TSettings &s) { s.SetInstallDir(QStringLiteral("/opt/kv")); }, RegMachine, "InstallDir", "/opt/kv"},
    {"BackupPath", [](TSettings &s) { s.SetBackupPath(QStringLiteral("/srv/bak")); }, RegUser, "BackupPath", "/srv/bak"},
    {"DefaultDB", [](TSettings &s) { s.SetDefaultDB(QStringLiteral("/d/家.kv4")); }, RegUser, "DefaultDB", "/d/家.kv4"},
};
}

class TestSettings : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void values_data();
  void values();
  void freshProfile();
  void backupFolder_data();
  void backupFolder();
  void installMessageOnlyWithoutDataFolder_data();
  void installMessageOnlyWithoutDataFolder();
  void olderIniIsMigrated_data();
  void olderIniIsMigrated();
  void aSecondStartIsNotTakenForAnOlderVersion();
  void settersWriteThrough_data();
  void settersWriteThrough();
  void failedWritesAreReportedAndChangeNothing_data();
  void failedWritesAreReportedAndChangeNothing();
  void setDefaultDB_data();
  void setDefaultDB();
  void imeNameBlanks();
  void usedTimes_data();
  void usedTimes();
  void useAcctTypeRoundTrip();
  void themeNameInOtherCaseWritesNothing();
  void connectionAndInstance();
  void destructionReformatsTheIni();
  void buildDateText_data();
  void buildDateText();

private:
  // Lives from init() to cleanup() and collects the message boxes, so that a test can count them
  // or show that there were none.
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

void TestSettings::init()
{
  // Qt Test calls init() before each row, not just before each function. Ini and registry files of
  // the row before would otherwise be read as the user's own.
  QDir(KvTest::Home()).removeRecursively();
  QVERIFY(Paths::EnsureDir(KvTest::Home()));
  // Values that depend on today become predictable: the default of LastGetAdDate, 2023-03-11, lies
  // 365 days before this date.
  Clock::SetFixed(Clock::Wall(QDate(2024, 3, 10), QTime(10, 0)));
  m_prompter = std::make_unique<ScriptedPrompter>();
}

// Also runs after a failed row, so the prompter and the fixed time do not reach the next one.
void TestSettings::cleanup()
{
  m_prompter.reset();
  Clock::SetFixed(QDateTime());
}

void TestSettings::values_data()
{
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("stored");  // null: no ini file at all
  QTest::addColumn<QVariant>("expected");
  QTest::newRow("NavBarStyle default") << "NavBarStyle" << QString() << QVariant(1);
  QTest::newRow("ExitKind default") << "ExitKind" << QString() << QVariant(2);
  QTest::newRow("DelConf default") << "DelConf" << QString() << QVariant(true);
  QTest::newRow("ExchangeCurrency default") << "ExchangeCurrency" << QString() << QVariant(2);
  QTest::newRow("KeepOpenWindows default") << "KeepOpenWindows" << QString() << QVariant(true);
  QTest::newRow("IMEName default") << "IMEName" << QString() << QVariant(QString());
  // The start itself is counted while the settings load: 0 becomes 1.
  QTest::newRow("UsedTimes default, raised") << "UsedTimes" << QString() << QVariant(1);
  QTest::newRow("ReserveBakFileNum default") << "ReserveBakFileNum" << QString() << QVariant(10);
  QTest::newRow("LastGetAdDate default") << "LastGetAdDate" << QString()
                                         << QVariant(Clock::Wall(QDate(2023, 3, 11)));
  QTest::newRow("AcctOrderWay default") << "AcctOrderWay" << QString() << QVariant(1);
  QTest::newRow("ThemeName default") << "ThemeName" << QString() << QVariant(QString());
  QTest::newRow("PasswordProtect default") << "PasswordProtect" << QString() << QVariant(false);
  QTest::newRow("AllowGridEdit default") << "AllowGridEdit" << QString() << QVariant(false);
  QTest::newRow("CateSortMode default") << "CateSortMode" << QString() << QVariant(0);
  QTest::newRow("AutoUpgrade default") << "AutoUpgrade" << QString() << QVariant(true);
  QTest::newRow("UpgradeURL default")
      << "UpgradeURL" << QString()
      << QVariant(QStringLiteral("https://service.korvane.org/webservice/caculator/SDSoftwareUpgrade.aspx"));
  QTest::newRow("OnlyOneInstance default") << "OnlyOneInstance" << QString() << QVariant(true);
  QTest::newRow("AutoCheckPluginUpdateInfo default") << "AutoCheckPluginUpdateInfo" << QString() << QVariant(true);
  QTest::newRow("UserCharacter default") << "UserCharacter" << QString() << QVariant(0);
  QTest::newRow("UseAcctType default") << "UseAcctType" << QString() << QVariant(int(AllAcctTypes));

  QTest::newRow("stored integer") << "ExitKind" << "0" << QVariant(0);
  // Text that is no number gives the default 2, not the 0 a plain conversion would return.
  QTest::newRow("integer that is no number") << "ExitKind" << "x" << QVariant(2);
  // Empty but not null: the key is written to the file without a value, and the default 10
  // applies.
  QTest::newRow("empty integer") << "ReserveBakFileNum" << "" << QVariant(10);
  QTest::newRow("stored false") << "DelConf" << "0" << QVariant(false);
  QTest::newRow("boolean written true") << "AutoUpgrade" << "true" << QVariant(true);
  // A date without a time is read as midnight.
  QTest::newRow("stored date") << "LastGetAdDate" << "2020-05-06" << QVariant(Clock::Wall(QDate(2020, 5, 6)));
  QTest::newRow("date that is no date") << "LastGetAdDate" << "soon" << QVariant(Clock::Wall(QDate(2023, 3, 11)));
  QTest::newRow("stored address") << "UpgradeURL" << "http://127.0.0.1/up" << QVariant(QStringLiteral("http://127.0.0.1/up"));
  QTest::newRow("stored theme") << "ThemeName" << "ocean" << QVariant(QStringLiteral("ocean"));
}

void TestSettings::values()
{
  QFETCH(QString, key);
  QFETCH(QString, stored);
  QFETCH(QVariant, expected);
  // Asks for null and not for empty, as an empty value is a case of its own.
  if (!stored.isNull()) {
    // ThemeName is present, so that the file is not taken for an older one.
    const QByteArray theme = key == QLatin1String("ThemeName") ? QByteArray() : QByteArray("ThemeName=\n");
    // For ExitKind and "0" the file has the lines [Korvane], ThemeName= and ExitKind=0. In the
    // ThemeName rows the extra line is left out, so that the key does not appear twice.
    WriteIni("[Korvane]\n" + theme + key.toUtf8() + '=' + stored.toUtf8() + '\n');
  }
  TSettings s;
  // Looking up a missing key would give an empty std::function, and calling that throws. A
  // misspelled row fails here instead.
  QVERIFY(Fields.contains(key));
  QCOMPARE(Fields[key](s), expected);
  QVERIFY(s.HasADO && s.HasJRO && s.HasExcel);
  // Unreadable values are replaced silently, without a message box.
  QVERIFY(m_prompter->requests.isEmpty());
}

// Starts without any file and checks what the first construction creates: the user's folders in
// the home folder, the registry values and the ini file. Pictures and pages come from the data
// root instead.
void TestSettings::freshProfile()
{
  const QString home = KvTest::Home();
  QVERIFY(!QFile::exists(TKVRegistry::FilePath()));
  {
    TSettings s;
    QCOMPARE(s.GetDefaultDB(), QString());
    QCOMPARE(s.BackupPath, home + QStringLiteral("/Backup"));
    QVERIFY(QFileInfo(s.BackupPath).isDir());
    QCOMPARE(s.DataDir(), home + QStringLiteral("/Data/"));
    QCOMPARE(s.ProgramDir(), home + QStringLiteral("/Program/"));
    QCOMPARE(s.PluginDir(), home + QStringLiteral("/Plugin/"));
    QCOMPARE(s.ThemeDir(), home + QStringLiteral("/Theme/"));
    for (const QString &dir : {s.DataDir(), s.ProgramDir(), s.PluginDir(), s.ThemeDir()})
      QVERIFY2(QFileInfo(dir).isDir(), qPrintable(dir));
    QCOMPARE(s.PictureDir(), Paths::DataRoot() + QStringLiteral("/picture/"));
    QCOMPARE(s.HtmlDir(), Paths::DataRoot() + QStringLiteral("/html/"));
    // The shipped pages and help are found where the settings say they are.
    QVERIFY(QFileInfo(s.HtmlDir() + QStringLiteral("NavPanel")).isDir());
    QVERIFY(QFileInfo(s.HelpDir() + QStringLiteral("HelpID.dll")).isFile());
    QVERIFY(QFileInfo(s.CenterDir() + QStringLiteral("Rpt_other.htm")).isFile());
    // The install folder is the parent of the program's folder; cleanPath() folds the "..", so
    // /x/bin/.. becomes /x.
    const QString install = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    QCOMPARE(s.InstallDir, install);
    QVERIFY(s.IsFirstUse());

    QVERIFY(TKVIniFile(TKVRegistry::FilePath()).SectionExists(TKVRegistry::KeyName(User)));
    QCOMPARE(RegValue(User, QStringLiteral("BackupPath")), home + QStringLiteral("/Backup"));
    QCOMPARE(RegValue(User, QStringLiteral("KVProjectVersion")), QStringLiteral("5.15"));
    // The build date changes from build to build, so only its form is checked.
    QVERIFY(QDate::fromString(RegValue(User, QStringLiteral("KVBuildDate")), QStringLiteral("yyyy-MM-dd")).isValid());
    QCOMPARE(RegValue(Machine, QStringLiteral("InstallDir")), install);
    // A new ini file is no older one: it gets no old look.
    QCOMPARE(IniValue(Korvane, QStringLiteral("ThemeName")), QString());
    // The raised count is on disk while the settings are still alive, so it does not wait for the
    // destructor.
    QCOMPARE(IniValue(Korvane, QStringLiteral("UsedTimes")), QStringLiteral("1"));
  }
  QVERIFY(m_prompter->requests.isEmpty());
}

void TestSettings::backupFolder_data()
{
  QTest::addColumn<bool>("folderExists");
  QTest::newRow("existing folder is used") << true;
  QTest::newRow("lost folder: default for this run") << false;
}

// The stored path is written in both rows, but the folder is made in one of them only. When it is
// missing, this run uses the default folder while the registry keeps the user's path and the lost
// folder is not created again. Once the folder is back, a later start uses it.
void TestSettings::backupFolder()
{
  QFETCH(bool, folderExists);
  QTemporaryDir dir;
  const QString stored = dir.filePath(QStringLiteral("MyBackups"));
  if (folderExists)
    QVERIFY(Paths::EnsureDir(stored));
  WriteReg(User, QStringLiteral("BackupPath"), stored);
  TSettings s;
  QCOMPARE(s.BackupPath, folderExists ? stored : KvTest::Home() + QStringLiteral("/Backup"));
  QVERIFY(QFileInfo(s.BackupPath).isDir());
  QCOMPARE(RegValue(User, QStringLiteral("BackupPath")), stored);
  QCOMPARE(QFileInfo::exists(stored), folderExists);
}

void TestSettings::installMessageOnlyWithoutDataFolder_data()
{
  QTest::addColumn<bool>("dataFolder");
  QTest::addColumn<bool>("installValue");
  QTest::newRow("no install value, data folder there") << true << false;
  QTest::newRow("stale install value, data folder there") << true << true;
  QTest::newRow("data folder missing") << false << true;
}

// The message depends on the data folder alone. A missing or stale InstallDir is corrected without
// a word.
void TestSettings::installMessageOnlyWithoutDataFolder()
{
  QFETCH(bool, dataFolder);
  QFETCH(bool, installValue);
  if (installValue)
    WriteReg(Machine, QStringLiteral("InstallDir"), QStringLiteral("/old/place/"));
  // The environment belongs to the whole process, so the value is kept here to be put back below.
  const QByteArray savedData = qgetenv("KORVANE_DATA");
  QTemporaryDir dir;
  // A path in a new temporary folder under which nothing was created.
  if (!dataFolder)
    qputenv("KORVANE_DATA", dir.filePath(QStringLiteral("missing")).toUtf8());
  {
    TSettings s;
    QCOMPARE(s.InstallDir, QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/..")));
    // The stale /old/place/ must be replaced on disk too, not just in memory.
    QCOMPARE(RegValue(Machine, QStringLiteral("InstallDir")), s.InstallDir);
  }
  // Put back before the message checks, as a failing one leaves the function. qgetenv() gives an
  // empty array for an unset variable, which is why empty leads to unsetting it.
  if (savedData.isEmpty())
    qunsetenv("KORVANE_DATA");
  else
    qputenv("KORVANE_DATA", savedData);
  if (dataFolder) {
    QVERIFY(m_prompter->requests.isEmpty());
  } else {
    QCOMPARE(m_prompter->requests.size(), 1);
    QVERIFY(m_prompter->requests[0].text.contains(QStringLiteral("01202")));
    QVERIFY(m_prompter->requests[0].text.contains(QStringLiteral("您没有正确安装本软件，程序某些功能可能无法正常使用！")));
    // Masked, because the flags can hold other bits beside the icon.
    QCOMPARE(m_prompter->requests[0].flags & MB::ICONERROR, int(MB::ICONERROR));
  }
}

// The two files differ in the ThemeName line only. Its presence decides, even with an empty value.
void TestSettings::olderIniIsMigrated_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("migrated");
  QTest::newRow("no ThemeName: older file") << QByteArray("[Korvane]\nNavBarStyle=1\nExitKind=0\n") << true;
  QTest::newRow("empty ThemeName: current file") << QByteArray("[Korvane]\nNavBarStyle=1\nExitKind=0\nThemeName=\n")
                                                 << false;
}

void TestSettings::olderIniIsMigrated()
{
  QFETCH(QByteArray, content);
  QFETCH(bool, migrated);
  WriteIni(content);
  TSettings s;
  // Migration overrides the stored NavBarStyle of 1 with 0 and sets the old theme, but leaves
  // ExitKind as the user had it.
  QCOMPARE(s.NavBarStyle, migrated ? 0 : 1);
  QCOMPARE(s.ThemeName, migrated ? QStringLiteral("dida4") : QString());
  QCOMPARE(s.ExitKind, 0);
  QCOMPARE(IniValue(QStringLiteral("TFinanceCenterFm"), QStringLiteral("AcctDispStyle")),
           migrated ? QStringLiteral("0") : QString());
}

// The first start creates an ini file, which the second one then reads. If the first left
// ThemeName out, the second would take the file for an older one and change NavBarStyle to 0.
void TestSettings::aSecondStartIsNotTakenForAnOlderVersion()
{
  { TSettings first; }
  TSettings second;
  QCOMPARE(second.NavBarStyle, 1);
  QCOMPARE(second.ThemeName, QString());
  QCOMPARE(IniValue(QStringLiteral("TFinanceCenterFm"), QStringLiteral("AcctDispStyle")), QString());
}

void TestSettings::settersWriteThrough_data()
{
  // The row carries an index into SetterCases, as the case itself holds a function.
  QTest::addColumn<int>("index");
  for (int i = 0; i < SetterCases.size(); ++i)
    QTest::newRow(SetterCases[i].name) << i;
}

void TestSettings::settersWriteThrough()
{
  QFETCH(int, index);
  const SetterCase &c = SetterCases[index];
  TSettings s;
  c.set(s);
  const QString key = QString::fromLatin1(c.key);
  // Read while the TSettings is still alive: a setter has to write at once and must not leave it
  // to the destructor.
  switch (c.where) {
  case IniKorvane: QCOMPARE(IniValue(Korvane, key), c.stored); break;
  case IniAcctTypes: QCOMPARE(IniValue(AcctTypes, key), c.stored); break;
  case RegMachine: QCOMPARE(RegValue(Machine, key), c.stored); break;
  case RegUser: QCOMPARE(RegValue(User, key), c.stored); break;
  }
}

void TestSettings::failedWritesAreReportedAndChangeNothing_data()
{
  // Uses the same rows, so a new entry in SetterCases is tested for a failing write as well.
  settersWriteThrough_data();
}

void TestSettings::failedWritesAreReportedAndChangeNothing()
{
  QFETCH(int, index);
  TSettings s;
  // Gathers the three registry-backed members and the values in Fields as text. QHash has no fixed
  // order, so the list is sorted to make it independent of that.
  auto snapshot = [&s] {
    QStringList values{s.InstallDir, s.BackupPath, s.DefaultDB};
    for (auto it = Fields.cbegin(); it != Fields.cend(); ++it)
      values << it.key() + u'=' + it.value()(s).toString();
    values.sort();
    return values;
  };
  auto bytes = [](const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QStringList before = snapshot();
  const QByteArray ini = bytes(IniPath()), registry = bytes(TKVRegistry::FilePath());
  const qsizetype shown = m_prompter->requests.size();
  {
    // Begins after the construction, because TSettings writes the raised start count itself and
    // that write must succeed. It ends before the files are read again.
    KvTest::FullDisk full;
    SetterCases[index].set(s);
  }
  // One failed setter gives exactly one message.
  QCOMPARE(m_prompter->requests.size(), shown + 1);
  QVERIFY(m_prompter->requests.last().text.contains(QStringLiteral("设置无法保存")));
  QCOMPARE(snapshot(), before);  // memory keeps what the files hold
  // Compared byte for byte, so a truncated or half-written file is noticed as well.
  QCOMPARE(bytes(IniPath()), ini);
  QCOMPARE(bytes(TKVRegistry::FilePath()), registry);
}

void TestSettings::setDefaultDB_data()
{
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("written");
  QTest::newRow("book in capitals") << "/home/u/我的家.KV4" << true;
  QTest::newRow("older book") << "/home/u/old.qd1" << true;
  QTest::newRow("other database") << "/home/u/data.mdb" << false;
}

void TestSettings::setDefaultDB()
{
  QFETCH(QString, path);
  QFETCH(bool, written);
  // A known earlier value, so that a path that was not written can be told from one that was.
  WriteReg(User, QStringLiteral("DefaultDB"), QStringLiteral("/home/u/before.kv4"));
  TSettings s;
  QCOMPARE(s.GetDefaultDB(), QStringLiteral("/home/u/before.kv4"));
  s.SetDefaultDB(path);
  // Memory takes the path in each case, but the registry does so for .kv4 and .qd1 books only:
  // after data.mdb it still holds before.kv4.
  QCOMPARE(s.DefaultDB, path);
  // Letter case is ignored, so this does not settle how a path with capitals is stored.
  QCOMPARE(RegValue(User, QStringLiteral("DefaultDB")).compare(written ? path : QStringLiteral("/home/u/before.kv4"),
                                                               Qt::CaseInsensitive),
           0);
}

// The three blanks are stored as entities and must turn into blanks again when a second TSettings
// reads them.
void TestSettings::imeNameBlanks()
{
  const QString name = QStringLiteral("中文 (简体) - 拼音");
  {
    TSettings s;
    s.SetIMEName(name);
    QCOMPARE(IniValue(Korvane, QStringLiteral("IMEName")), QStringLiteral("中文&nbsp;(简体)&nbsp;-&nbsp;拼音"));
  }
  TSettings again;
  QCOMPARE(again.IMEName, name);
}

// A negative or unreadable count is taken as 0 and raised to 1. The first use is the start that
// makes it 1: a stored 1 becomes 2 and is no first use any more.
void TestSettings::usedTimes_data()
{
  QTest::addColumn<QString>("stored");
  QTest::addColumn<int>("after");
  QTest::addColumn<bool>("firstUse");
  QTest::newRow("negative") << "-5" << 1 << true;
  QTest::newRow("no number") << "abc" << 1 << true;
  QTest::newRow("zero") << "0" << 1 << true;
  QTest::newRow("one") << "1" << 2 << false;
  QTest::newRow("seven") << "7" << 8 << false;
}

void TestSettings::usedTimes()
{
  QFETCH(QString, stored);
  QFETCH(int, after);
  QFETCH(bool, firstUse);
  WriteIni("[Korvane]\nThemeName=\nUsedTimes=" + stored.toUtf8() + '\n');
  TSettings s;
  QCOMPARE(s.UsedTimes, after);
  QCOMPARE(s.IsFirstUse(), firstUse);
  QCOMPARE(IniValue(Korvane, QStringLiteral("UsedTimes")), QString::number(after));
}

void TestSettings::useAcctTypeRoundTrip()
{
  // Check is kind 4. Without its bit 0x3FFE becomes 0x3FEE.
  constexpr quint16 CheckBit = 1 << 4;
  {
    TSettings s;
    QCOMPARE(s.UseAcctType, AllAcctTypes);
    s.SetUseAcctType(s.UseAcctType & ~CheckBit);
    QCOMPARE(IniValue(AcctTypes, QStringLiteral("Check")), QStringLiteral("0"));
    QCOMPARE(IniValue(AcctTypes, QStringLiteral("Current")), QStringLiteral("1"));
    QCOMPARE(IniValue(AcctTypes, QStringLiteral("Insure")), QStringLiteral("1"));
  }
  {
    // A new object has only the files to go by, so this shows that the cleared bit was read back.
    TSettings s;
    QCOMPARE(s.UseAcctType, quint16(AllAcctTypes & ~CheckBit));
  }
  // Cash is always in use, whatever the section says.
  WriteIni("[Korvane]\nThemeName=\n[UseAcctType]\nCurrent=0\nCreditCard=0\nCheck=0\nFixedDeposit=0\nDebt=0\n"
           "Asset=0\nSecurity=0\nNMarketDebt=0\nOpenFund=0\nPrac=0\nExchange=0\nInsure=0\n");
  // The section turns off the twelve kinds it lists and has no key for cash. Bit 1 remains, which
  // gives the value 2.
  TSettings s;
  QCOMPARE(s.UseAcctType, quint16(1 << 1));
}

void TestSettings::themeNameInOtherCaseWritesNothing()
{
  WriteIni("[Korvane]\nThemeName=Dida4\n");
  TSettings s;
  // Read after the construction, which has already written the raised start count; the bytes from
  // before it would not match.
  const QByteArray before = ReadIni();
  s.SetThemeName(QStringLiteral("DIDA4"));
  // The names are equal apart from case, so the member keeps its old spelling too.
  QCOMPARE(s.ThemeName, QStringLiteral("Dida4"));
  QCOMPARE(ReadIni(), before);
  s.SetThemeName(QStringLiteral("ocean"));
  QCOMPARE(IniValue(Korvane, QStringLiteral("ThemeName")), QStringLiteral("ocean"));
}

// TSettings makes itself and its connection the current ones when constructed and withdraws them
// when destroyed.
void TestSettings::connectionAndInstance()
{
  QVERIFY(!Settings());
  {
    TSettings s;
    QCOMPARE(Settings(), &s);
    QCOMPARE(CurrentConnection(), &s.Connection());
  }
  QVERIFY(!Settings());
  QVERIFY(!CurrentConnection());

  // A connection made current meanwhile stays current.
  TDBConnect other;
  {
    TSettings s;
    SetCurrentConnection(&other);
  }
  // The destructor may clear the current connection only if it is still its own. Otherwise a book
  // opened in the meantime would lose its connection.
  QCOMPARE(CurrentConnection(), &other);
  // other is about to go out of scope, and the global pointer must not outlive it.
  SetCurrentConnection(nullptr);
}

// While the object lives, a new section follows directly after the last key. The destructor adds
// the blank line between sections, so the second look at the file has to come after the block.
void TestSettings::destructionReformatsTheIni()
{
  {
    TSettings s;
    s.SetUseAcctType(0x0002);
    QVERIFY(ReadIni().contains("UsedTimes=1\n[UseAcctType]\n"));
  }
  QVERIFY(ReadIni().startsWith("[Korvane]\n"));
  QVERIFY(ReadIni().contains("UsedTimes=1\n\n[UseAcctType]\n"));
}

// The input has the form of the compiler's __DATE__, which pads a one-digit day with a blank: "Jun
// 5 2006" has two blanks and becomes 2006-06-05.
void TestSettings::buildDateText_data()
{
  QTest::addColumn<QByteArray>("compilerDate");
  QTest::addColumn<QString>("expected");
  QTest::newRow("one-digit day") << QByteArray("Jun  5 2006") << "2006-06-05";
  QTest::newRow("two-digit day") << QByteArray("Dec 31 2024") << "2024-12-31";
  QTest::newRow("no month") << QByteArray("Foo 12 2024") << "";
  // 2024 is a leap year, but its February ends on the 29th. An impossible date gives an empty text
  // and is not moved into March.
  QTest::newRow("no such day") << QByteArray("Feb 30 2024") << "";
}

void TestSettings::buildDateText()
{
  QFETCH(QByteArray, compilerDate);
  QFETCH(QString, expected);
  QCOMPARE(TSettings::BuildDateText(compilerDate.constData()), expected);
}

KV_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
