#pragma once
// The program's settings: TSettings, the one settings object, and TKVRegistry, the
// per-user settings store that takes the place of the registry key
// "SOFTWARE\Strandel\Korvane4".
//
// The program never writes into the folders it is installed in. Folders (getters end
// with '/'):
//   InstallDir    the parent of the executable's folder (no trailing '/'); kept in the
//                 machine key for whoever needs it
//   DataDir       UserRoot/Data/     books, the template "blank4", the shared database
//   ProgramDir    UserRoot/Program/  "Korvane.ini" and the other option files
//   BackupPath    the user key's value; default UserRoot/Backup (no trailing '/')
//   PluginDir     UserRoot/Plugin/   downloaded plug-ins
//   ThemeDir      UserRoot/Theme/    installed themes
//   PictureDir, CenterDir, HelpDir, SoundDir, HtmlDir
//                 DataRoot/picture/, /center/, /help/, /sounds/, /html/: shipped, read-only
// The folders the program writes to are created when missing.
//
// SQLite and VACUUM INTO are always there, so HasADO and HasJRO are true; HasExcel is
// true because the program writes its workbooks itself (libxlsxwriter), without an
// office program. There is no workgroup file or account.

#include "KVIniFile.h"
#include "sdObject.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TDBConnect;

// The web services' host; the upgrade check's default address is built on it.
inline constexpr char KorvaneServiceHost[] = "https://service.korvane.org";

// The per-user file "registry.ini" in the user root, one section per key:
// "HKEY_LOCAL_MACHINE\SOFTWARE\Strandel\Korvane4" and
// "HKEY_CURRENT_USER\SOFTWARE\Strandel\Korvane4".
class TKVRegistry : public TsdObject {
public:
  enum TRootKey { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER };

  TKVRegistry();
  static QString FilePath();
  static QString KeyName(TRootKey root);  // the section of the program's key under root

  // Closes the current key and opens the program's key under root.
  bool OpenAppKey(TRootKey root);
  void CloseKey();
  bool KeyOpen() const { return m_open; }
  TRootKey RootKey() const { return m_root; }

  // Values of the open key; nothing (false, empty) when no key is open.
  bool ValueExists(const QString &name);
  QString ReadString(const QString &name) const;
  bool WriteString(const QString &name, const QString &value);
  bool DeleteValue(const QString &name);

private:
  TKVIniFile m_file;
  TRootKey m_root = HKEY_CURRENT_USER;
  bool m_open = false;
};

class TSettings : public TsdObject {
public:
  static constexpr char IniSection[] = "Korvane";
  static constexpr char AcctTypeSection[] = "UseAcctType";
  static constexpr char ProjectVersion[] = "5.15";
  static constexpr char UpgradePath[] = "/webservice/caculator/SDSoftwareUpgrade.aspx";
  static constexpr bool HasADO = true;
  static constexpr bool HasJRO = true;
  static constexpr bool HasExcel = true;

  // Reads the settings and makes the connection the current one; becomes the
  // instance that Settings() answers.
  TSettings();
  // Frees the registry object and the connection, reformats the ini file.
  ~TSettings() override;
  TSettings(const TSettings &) = delete;
  TSettings &operator=(const TSettings &) = delete;

  // "Jun  5 2006" (the compiler's date) as "2006-06-05"; empty when it is no such date.
  static QString BuildDateText(const char *compilerDate);

  TDBConnect &Connection() { return *m_connection; }
  TKVRegistry &Registry() { return *m_registry; }
  TKVIniFile &IniFile() { return *m_iniFile; }

  QString DataDir() const;
  QString ProgramDir() const;
  QString PictureDir() const;
  QString PluginDir() const;
  QString CenterDir() const;
  QString HelpDir() const;
  QString SoundDir() const;
  QString HtmlDir() const;
  QString ThemeDir() const;
  QString GetDefaultDB() const { return m_v.DefaultDB.trimmed(); }
  bool IsFirstUse() const { return m_v.UsedTimes < 2; }

public:
  static constexpr int DefaultReserveBakFileNum = 10;

private:
  struct Values {
    QString InstallDir, DefaultDB, BackupPath;
    int NavBarStyle = 1, ExitKind = 2, ExchangeCurrency = 2, UsedTimes = 0, ReserveBakFileNum = DefaultReserveBakFileNum;
    int AcctOrderWay = 1, CateSortMode = 0, UserCharacter = 0;
    bool DelConf = true, KeepOpenWindows = true, PasswordProtect = false, AllowGridEdit = false;
    bool AutoUpgrade = true, OnlyOneInstance = true, AutoCheckPluginUpdateInfo = true;
    bool ShowNews = false;  // the maker's news are fetched only when the user turns them on
    QString IMEName, ThemeName, UpgradeURL;
    QDateTime LastGetAdDate;
    quint16 UseAcctType = 0;  // bit n for account kind n
  };

  Values m_v;

public:
  // The values, read-only: every change goes through its setter, which writes it at once.
  const QString &InstallDir = m_v.InstallDir;
  const QString &DefaultDB = m_v.DefaultDB;
  const QString &BackupPath = m_v.BackupPath;
  const int &NavBarStyle = m_v.NavBarStyle;
  const int &ExitKind = m_v.ExitKind;
  const bool &DelConf = m_v.DelConf;
  const int &ExchangeCurrency = m_v.ExchangeCurrency;
  const bool &KeepOpenWindows = m_v.KeepOpenWindows;
  const QString &IMEName = m_v.IMEName;
  const int &UsedTimes = m_v.UsedTimes;
  const int &ReserveBakFileNum = m_v.ReserveBakFileNum;
  const QDateTime &LastGetAdDate = m_v.LastGetAdDate;
  const int &AcctOrderWay = m_v.AcctOrderWay;
  const QString &ThemeName = m_v.ThemeName;
  const bool &PasswordProtect = m_v.PasswordProtect;
  const bool &AllowGridEdit = m_v.AllowGridEdit;
  const int &CateSortMode = m_v.CateSortMode;
  const bool &AutoUpgrade = m_v.AutoUpgrade;
  const bool &ShowNews = m_v.ShowNews;
  const QString &UpgradeURL = m_v.UpgradeURL;
  const bool &OnlyOneInstance = m_v.OnlyOneInstance;
  const bool &AutoCheckPluginUpdateInfo = m_v.AutoCheckPluginUpdateInfo;
  const int &UserCharacter = m_v.UserCharacter;
  const quint16 &UseAcctType = m_v.UseAcctType;

  // Each does nothing when the value equals the current one, else writes it at once
  // and sets it. A write that fails (a full disk, a read-only file) is reported through
  // the message routines, and the value stays what the file holds.
  void SetExitKind(int value);
  void SetBackupPath(const QString &value);
  void SetDelConf(bool value);
  void SetKeepOpenWindows(bool value);
  void SetIMEName(const QString &value);
  void SetUsedTimes(int value);
  void SetReserveBakFileNum(int value);
  void SetLastGetAdDate(const QDateTime &value);
  void SetPasswordProtect(bool value);
  void SetAllowGridEdit(bool value);
  void SetCateSortMode(int value);
  void SetAutoUpgrade(bool value);
  void SetShowNews(bool value);
  void SetOnlyOneInstance(bool value);
  void SetNavBarStyle(int value);
  // The style chosen at the first setup is written to the ini file even when it is the
  // default, so that the file says which style the user took.
  void StoreNavBarStyle(int value);
  void SetUseAcctType(quint16 value);  // writes the twelve keys of section "UseAcctType"
  void SetUserCharacter(int value);
  void SetThemeName(const QString &value);  // letter case ignored in the comparison
  void SetAcctOrderWay(int value);
  void SetAutoCheckPluginUpdateInfo(bool value);
  void SetInstallDir(const QString &value);
  // The registry value is written only for a book path (".kv4" or ".qd1" in it).
  void SetDefaultDB(const QString &value);

private:
  void Load();
  void LoadInstallDir();
  void LoadRegistryValues();
  void LoadIni();
  void ReadKey(const char *key, int &field);
  void ReadKey(const char *key, bool &field);
  void ReadKey(const char *key, QString &field);
  void ReadKey(const char *key, QDateTime &field);
  void ReadUseAcctType();
  // Each answers whether the value reached its file; a failure is reported (Written).
  bool WriteRegistry(TKVRegistry::TRootKey root, const QString &name, const QString &value);
  bool WriteKey(const char *key, int value);
  bool WriteKey(const char *key, bool value);
  bool WriteKey(const char *key, const QString &value);
  bool WriteKey(const char *key, const QDateTime &value);
  static bool Written(bool ok, const QString &file);
  template <typename T>
  void Change(T &field, const T &value, const char *key);

  QString m_userRoot;
  QString m_dataRoot;
  std::unique_ptr<TDBConnect> m_connection;
  std::unique_ptr<TKVRegistry> m_registry;
  std::unique_ptr<TKVIniFile> m_iniFile;
};

// The settings object of the run; nullptr when there is none.
TSettings *Settings();
