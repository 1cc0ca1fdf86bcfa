/*
 * Loads the program's settings when TSettings is built, keeps them in m_v and passes changes
 * through to disk. Most values live in Korvane.ini, while the install folder, backup folder and
 * default book live in registry.ini, reached through TKVRegistry, which treats a section of that
 * file as an open key. Load prepares the folders first, then reads the registry values, then the
 * ini values, with the defaults already in m_v standing in for missing ini keys. A setter writes
 * first and changes its field only when the write succeeded, so memory and file stay in step.
 * Settings() answers the object once its constructor has finished.
 */
#include "SettingUT.h"

#include "BusinessUT.h"
#include "Clock.h"
#include "DBAccess.h"
#include "Paths.h"
#include "sdUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Set at the end of the TSettings constructor and cleared by the destructor of that same object;
// it does not own the object.
TSettings *g_settings = nullptr;

const QString AppKey = QStringLiteral("SOFTWARE\\Strandel\\Korvane4");

// The keys of section "UseAcctType": account kinds 2 to 13 (kind 1, cash, is always
// in use and has no key).
constexpr const char *AcctTypeKeys[] = {"Current", "CreditCard", "Check",       "FixedDeposit",
                                        "Debt",    "Asset",      "Security",    "NMarketDebt",
                                        "OpenFund", "Prac",      "Exchange",    "Insure"};
// The position in AcctTypeKeys gives the account kind: index 0, "Current", is kind 2 and index 11,
// "Insure", is kind 13. Reordering the array would attach stored flags to other kinds.
constexpr int FirstKeyedAcctType = 2;
constexpr quint16 CashBit = 1 << 1;

// A blank in the IME name is stored in the ini file as StoredBlank; SetIMEName encodes it and
// LoadIni decodes it, so the two must change together.
const QString Blank = QStringLiteral(" ");
const QString StoredBlank = QStringLiteral("&nbsp;");

QString Key(const char *key) { return QString::fromLatin1(key); }

} // namespace

TSettings *Settings() { return g_settings; }

// ---- the registry stand-in ------------------------------------------------------------

TKVRegistry::TKVRegistry() : m_file(FilePath()) {}

QString TKVRegistry::FilePath() { return Paths::UserPath(QStringLiteral("registry.ini")); }

QString TKVRegistry::KeyName(TRootKey root)
{
  return (root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE\\") : QStringLiteral("HKEY_CURRENT_USER\\")) +
         AppKey;
}

// Touches no file: it only selects the section that the following value calls use, and therefore
// always answers true.
bool TKVRegistry::OpenAppKey(TRootKey root)
{
  CloseKey();
  m_root = root;
  m_open = true;
  return true;
}

// m_root keeps its value; only m_open makes the value methods refuse, so RootKey() still tells the
// last root.
void TKVRegistry::CloseKey() { m_open = false; }

bool TKVRegistry::ValueExists(const QString &name)
{
  return m_open && m_file.ValueExists(KeyName(m_root), name);
}

QString TKVRegistry::ReadString(const QString &name) const
{
  return m_open ? m_file.ReadValue(KeyName(m_root), name) : QString();
}

bool TKVRegistry::WriteString(const QString &name, const QString &value)
{
  // With no key open this answers false without touching the file, the same result as a failed
  // write.
  return m_open && m_file.WriteString(KeyName(m_root), name, value);
}

bool TKVRegistry::DeleteValue(const QString &name)
{
  return m_open && m_file.DeleteKey(KeyName(m_root), name);
}

// ---- creation and loading -----------------------------------------------------------

TSettings::TSettings()
    : m_userRoot(Paths::UserRoot()),
      m_dataRoot(Paths::DataRoot()),
      m_connection(std::make_unique<TDBConnect>()),
      m_registry(std::make_unique<TKVRegistry>()),
      m_iniFile(std::make_unique<TKVIniFile>())
{
  // The connection is bound before anything is loaded, and the destructor releases it before
  // freeing it.
  BindConnection(m_connection.get());
  Load();
  m_registry->OpenAppKey(TKVRegistry::HKEY_CURRENT_USER);
  m_registry->WriteString(QStringLiteral("KVProjectVersion"), Key(ProjectVersion));
  m_registry->WriteString(QStringLiteral("KVBuildDate"), BuildDateText(__DATE__));
  // Set last, so Settings() does not answer this object while it is still loading.
  g_settings = this;
}

TSettings::~TSettings()
{
  // If a later TSettings has taken over the pointer, destroying this one must not clear it.
  if (g_settings == this)
    g_settings = nullptr;
  // Has to come before m_connection.reset(), because it is given the raw pointer and the object
  // must still exist.
  ReleaseConnection(m_connection.get());
  m_registry.reset();
  m_connection.reset();
  m_iniFile->Reformat();
}

QString TSettings::BuildDateText(const char *compilerDate)
{
  static const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The compiler pads a one-digit day with a second space; simplified() reduces the run to one, so
  // "Jun  5 2006" splits into exactly three parts.
  const QStringList parts = QString::fromLatin1(compilerDate).simplified().split(u' ');
  if (parts.size() != 3)
    return QString();
  // An unknown month name gives index -1 and so month 0, which makes the date invalid and the
  // result empty. "Jun" has index 5 and becomes month 6.
  const QDate date(parts[2].toInt(), int(months.indexOf(parts[0])) + 1, parts[1].toInt());
  return date.isValid() ? QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day()) : QString();
}

void TSettings::Load()
{
  // Comes first because the ini file lies in ProgramDir and may be written a few lines below.
  for (const QString &dir : {DataDir(), ProgramDir(), PluginDir(), ThemeDir()})
    Paths::EnsureDir(dir);
  LoadInstallDir();
  m_iniFile->FileName = ProgramDir() + QStringLiteral("Korvane.ini");
  // An ini file of an older version has no ThemeName: it gets the old look.
  if (QFileInfo::exists(m_iniFile->FileName) && !m_iniFile->ValueExists(Key(IniSection), QStringLiteral("ThemeName"))) {
    // These values go into the file before LoadIni reads it. Without the stored 0, NavBarStyle
    // would come out as its default of 1.
    m_iniFile->WriteInteger(QStringLiteral("TFinanceCenterFm"), QStringLiteral("AcctDispStyle"), 0);
    m_iniFile->WriteInteger(Key(IniSection), QStringLiteral("NavBarStyle"), 0);
    m_iniFile->WriteString(Key(IniSection), QStringLiteral("ThemeName"), QStringLiteral("dida4"));
  } else if (!QFileInfo::exists(m_iniFile->FileName)) {
    // A new ini file of this version carries the key from the start, so that the next
    // start does not take it for an older version's file.
    m_iniFile->WriteString(Key(IniSection), QStringLiteral("ThemeName"), QString());
  }
  LoadRegistryValues();
  // Has to follow the ThemeName check above: it writes UsedTimes, which would create a new ini
  // file before the check could tell new from old.
  LoadIni();
}

// The install folder is where the executable lies; the message tells only of a
// missing shipped data folder.
void TSettings::LoadInstallDir()
{
  try {
    m_registry->OpenAppKey(TKVRegistry::HKEY_LOCAL_MACHINE);
    m_v.InstallDir = DelBackslash(m_registry->ReadString(QStringLiteral("InstallDir")));
    // applicationDirPath() needs an application object; without one, the stored InstallDir stays
    // in use.
    if (QCoreApplication::instance()) {
      const QString programDir = ExpandFileMask(QCoreApplication::applicationDirPath());
      // cleanPath resolves the "..": "/opt/app/bin/.." becomes "/opt/app".
      const QString derived = DelBackslash(QDir::cleanPath(programDir + QStringLiteral("/..")));
      // InstallDir already holds the stored value here, so a start from the same folder writes
      // nothing.
      SetInstallDir(derived);
      m_v.InstallDir = derived;  // this run's folder, also when it could not be written
    }
    if (!QFileInfo(m_dataRoot).isDir())
      ShowErrorMsg(QStringLiteral("您没有正确安装本软件，程序某些功能可能无法正常使用！"), QStringLiteral("E_01202"));
  } catch (...) {
  }
}

void TSettings::LoadRegistryValues()
{
  m_registry->OpenAppKey(TKVRegistry::HKEY_CURRENT_USER);
  m_v.DefaultDB = m_registry->ReadString(QStringLiteral("DefaultDB"));
  const QString fallback = m_userRoot + QStringLiteral("/Backup");
  const QString stored = m_registry->ReadString(QStringLiteral("BackupPath"));
  if (stored.isEmpty()) {
    // BackupPath is still empty at this point, so the setter sees a change and does write the
    // fallback.
    SetBackupPath(fallback);
    m_v.BackupPath = fallback;  // this run's folder, also when it could not be written
  } else
    m_v.BackupPath = QFileInfo(stored).isDir() ? stored : fallback;  // a lost folder: this run only
  // Creates the fallback folder when it is missing; a stored path is taken only if it is already a
  // folder.
  Paths::EnsureDir(m_v.BackupPath);
}

void TSettings::LoadIni()
{
  // Defaults worked out at run time must be in their fields before the ReadKey calls, which use
  // the current field value when the key is missing.
  m_v.LastGetAdDate = Clock::Wall(Clock::Today().addDays(-365));
  m_v.UpgradeURL = Key(KorvaneServiceHost) + Key(UpgradePath);

  ReadKey("NavBarStyle", m_v.NavBarStyle);
  ReadKey("ExitKind", m_v.ExitKind);
  ReadKey("DelConf", m_v.DelConf);
  ReadKey("ExchangeCurrency", m_v.ExchangeCurrency);
  ReadKey("KeepOpenWindows", m_v.KeepOpenWindows);
  ReadKey("IMEName", m_v.IMEName);
  m_v.IMEName.replace(StoredBlank, Blank);
  ReadKey("UsedTimes", m_v.UsedTimes);
  // A negative stored count is raised to 0, so the increment below starts from a sensible number.
  m_v.UsedTimes = qMax(m_v.UsedTimes, 0);
  ReadKey("ReserveBakFileNum", m_v.ReserveBakFileNum);
  ReadKey("LastGetAdDate", m_v.LastGetAdDate);
  ReadKey("AcctOrderWay", m_v.AcctOrderWay);
  ReadKey("ThemeName", m_v.ThemeName);
  ReadKey("PasswordProtect", m_v.PasswordProtect);
  ReadKey("AllowGridEdit", m_v.AllowGridEdit);
  ReadKey("CateSortMode", m_v.CateSortMode);
  ReadKey("AutoUpgrade", m_v.AutoUpgrade);
  ReadKey("ShowNews", m_v.ShowNews);
  ReadKey("UpgradeURL", m_v.UpgradeURL);
  ReadKey("OnlyOneInstance", m_v.OnlyOneInstance);
  // Counts this start. On the first one the missing key gives 0 and 1 is stored, so IsFirstUse()
  // is true; the second start stores 2 and it is false.
  SetUsedTimes(m_v.UsedTimes + 1);
  ReadKey("AutoCheckPluginUpdateInfo", m_v.AutoCheckPluginUpdateInfo);
  ReadKey("UserCharacter", m_v.UserCharacter);

  ReadUseAcctType();
}

void TSettings::ReadUseAcctType()
{
  // The mask is built anew from the file, which lets SetUseAcctType call this again after a failed
  // write. A missing key counts as in use, so an empty section gives bits 1 to 13, that is 0x3FFE.
  m_v.UseAcctType = CashBit;
  for (int i = 0; i < int(std::size(AcctTypeKeys)); ++i)
    if (m_iniFile->ReadBool(Key(AcctTypeSection), Key(AcctTypeKeys[i]), true))
      m_v.UseAcctType |= quint16(1u << (FirstKeyedAcctType + i));
}

// Each reads a key of section "Korvane", the field's current value being the default.
void TSettings::ReadKey(const char *key, int &field) { field = m_iniFile->ReadInteger(Key(IniSection), Key(key), field); }
void TSettings::ReadKey(const char *key, bool &field) { field = m_iniFile->ReadBool(Key(IniSection), Key(key), field); }
void TSettings::ReadKey(const char *key, QString &field) { field = m_iniFile->ReadString(Key(IniSection), Key(key), field); }
void TSettings::ReadKey(const char *key, QDateTime &field) { field = m_iniFile->ReadDate(Key(IniSection), Key(key), field); }

// ---- folders ----------------------------------------------------------------------------

QString TSettings::DataDir() const { return m_userRoot + QStringLiteral("/Data/"); }
QString TSettings::ProgramDir() const { return m_userRoot + QStringLiteral("/Program/"); }
QString TSettings::PluginDir() const { return m_userRoot + QStringLiteral("/Plugin/"); }
QString TSettings::ThemeDir() const { return m_userRoot + QStringLiteral("/Theme/"); }
QString TSettings::PictureDir() const { return m_dataRoot + QStringLiteral("/picture/"); }
QString TSettings::CenterDir() const { return m_dataRoot + QStringLiteral("/Center/"); }
QString TSettings::HelpDir() const { return m_dataRoot + QStringLiteral("/help/"); }
QString TSettings::SoundDir() const { return m_dataRoot + QStringLiteral("/sounds/"); }
QString TSettings::HtmlDir() const { return m_dataRoot + QStringLiteral("/html/"); }

// ---- setters ----------------------------------------------------------------------------

bool TSettings::WriteKey(const char *key, int value) { return Written(m_iniFile->WriteInteger(Key(IniSection), Key(key), value), m_iniFile->FileName); }
// A string literal given as the value would convert to bool and land here rather than in the
// QString overload, so pass texts as QString.
bool TSettings::WriteKey(const char *key, bool value) { return Written(m_iniFile->WriteBool(Key(IniSection), Key(key), value), m_iniFile->FileName); }
bool TSettings::WriteKey(const char *key, const QString &value) { return Written(m_iniFile->WriteString(Key(IniSection), Key(key), value), m_iniFile->FileName); }
bool TSettings::WriteKey(const char *key, const QDateTime &value) { return Written(m_iniFile->WriteDateTime(Key(IniSection), Key(key), value), m_iniFile->FileName); }

// A write that failed (a full disk, a read-only file) is told to the user; the
// setting then keeps the value the file holds.
bool TSettings::Written(bool ok, const QString &file)
{
  if (!ok)
    ShowErrorMsg(QStringLiteral("设置无法保存：文件 %1 不能写入（磁盘已满或文件只读）！").arg(file), QString());
  // Handed back unchanged so that a caller can report a failure and decide on the field in one
  // condition.
  return ok;
}

// The type of the field picks the WriteKey overload. An equal value returns before any file
// access, so a default that is set again does not get into the ini file.
template <typename T>
void TSettings::Change(T &field, const T &value, const char *key)
{
  if (field == value)
    return;
  if (WriteKey(key, value))
    field = value;
}

// The registry is left open on the user's key between calls.
bool TSettings::WriteRegistry(TKVRegistry::TRootKey root, const QString &name, const QString &value)
{
  m_registry->OpenAppKey(root);
  // The result is kept until the user's key is open again, so that the switch back happens after a
  // failed write too.
  const bool ok = m_registry->WriteString(name, value);
  m_registry->OpenAppKey(TKVRegistry::HKEY_CURRENT_USER);
  return Written(ok, TKVRegistry::FilePath());
}

void TSettings::SetExitKind(int value) { Change(m_v.ExitKind, value, "ExitKind"); }
void TSettings::SetDelConf(bool value) { Change(m_v.DelConf, value, "DelConf"); }
void TSettings::SetKeepOpenWindows(bool value) { Change(m_v.KeepOpenWindows, value, "KeepOpenWindows"); }
void TSettings::SetUsedTimes(int value) { Change(m_v.UsedTimes, value, "UsedTimes"); }
void TSettings::SetReserveBakFileNum(int value) { Change(m_v.ReserveBakFileNum, value, "ReserveBakFileNum"); }
void TSettings::SetLastGetAdDate(const QDateTime &value) { Change(m_v.LastGetAdDate, value, "LastGetAdDate"); }
void TSettings::SetPasswordProtect(bool value) { Change(m_v.PasswordProtect, value, "PasswordProtect"); }
void TSettings::SetAllowGridEdit(bool value) { Change(m_v.AllowGridEdit, value, "AllowGridEdit"); }
void TSettings::SetCateSortMode(int value) { Change(m_v.CateSortMode, value, "CateSortMode"); }
void TSettings::SetAutoUpgrade(bool value) { Change(m_v.AutoUpgrade, value, "AutoUpgrade"); }
void TSettings::SetShowNews(bool value) { Change(m_v.ShowNews, value, "ShowNews"); }
void TSettings::SetOnlyOneInstance(bool value) { Change(m_v.OnlyOneInstance, value, "OnlyOneInstance"); }
void TSettings::SetNavBarStyle(int value) { Change(m_v.NavBarStyle, value, "NavBarStyle"); }
void TSettings::StoreNavBarStyle(int value)
{
  // Skips the comparison that Change makes: with NavBarStyle at its default of 1,
  // SetNavBarStyle(1) would leave the file without the key.
  if (WriteKey("NavBarStyle", value))
    m_v.NavBarStyle = value;
}
void TSettings::SetUserCharacter(int value) { Change(m_v.UserCharacter, value, "UserCharacter"); }
void TSettings::SetAcctOrderWay(int value) { Change(m_v.AcctOrderWay, value, "AcctOrderWay"); }
void TSettings::SetAutoCheckPluginUpdateInfo(bool value)
{
  Change(m_v.AutoCheckPluginUpdateInfo, value, "AutoCheckPluginUpdateInfo");
}

void TSettings::SetIMEName(const QString &value)
{
  if (m_v.IMEName == value)
    return;
  // replace() works in place, so it is applied to a copy; the file gets "My&nbsp;Input" while the
  // field keeps "My Input".
  if (WriteKey("IMEName", QString(value).replace(Blank, StoredBlank)))
    m_v.IMEName = value;
}

void TSettings::SetThemeName(const QString &value)
{
  if (m_v.ThemeName.compare(value, Qt::CaseInsensitive) == 0)
    return;
  if (WriteKey("ThemeName", value))
    m_v.ThemeName = value;
}

void TSettings::SetUseAcctType(quint16 value)
{
  if (m_v.UseAcctType == value)
    return;
  bool ok = true;
  // Stops at the first key that fails. A value of 6 (bits 1 and 2) writes true for "Current" and
  // false for the other eleven keys; bit 1, cash, has no key to write.
  for (int i = 0; ok && i < int(std::size(AcctTypeKeys)); ++i)
    ok = m_iniFile->WriteBool(Key(AcctTypeSection), Key(AcctTypeKeys[i]), value & (1u << (FirstKeyedAcctType + i)));
  // Called once after the loop, so a failure brings one message and not one for each key.
  if (Written(ok, m_iniFile->FileName))
    m_v.UseAcctType = value;
  else
    ReadUseAcctType();  // some keys may have been written before the failure
}

void TSettings::SetInstallDir(const QString &value)
{
  if (m_v.InstallDir == value)
    return;
  if (WriteRegistry(TKVRegistry::HKEY_LOCAL_MACHINE, QStringLiteral("InstallDir"), value))
    m_v.InstallDir = value;
}

void TSettings::SetBackupPath(const QString &value)
{
  if (m_v.BackupPath == value)
    return;
  if (WriteRegistry(TKVRegistry::HKEY_CURRENT_USER, QStringLiteral("BackupPath"), value))
    m_v.BackupPath = value;
}

void TSettings::SetDefaultDB(const QString &value)
{
  if (m_v.DefaultDB == value)
    return;
  // Lower case is used for the test only, so "BOOK.KV4" counts as a book while the path is stored
  // as given. The text may stand anywhere in the path, not just at its end.
  const QString lower = value.toLower();
  if (lower.contains(QLatin1String(".kv4")) || lower.contains(QLatin1String(".qd1")))
    if (!WriteRegistry(TKVRegistry::HKEY_CURRENT_USER, QStringLiteral("DefaultDB"), value))
      return;
  // Reached after a successful write, and also for a path that is no book; the latter holds for
  // this run only, and the next start reads the earlier registry value.
  m_v.DefaultDB = value;
}
