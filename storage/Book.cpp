#include "Book.h"

#include "BookContext.h"
#include "BookPassword.h"
#include "BookSchema.h"
#include "BookUpgrade.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "DBAccess.h"
#include "Paths.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace {

const char kNoBookOpen[] = "你必须首先打开一个账薄！";

bool SamePath(const QString &a, const QString &b)
{
  return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// The read-only attribute of a file: its owner may not write it.
bool IsReadOnlyFile(const QString &path)
{
  return !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

QString LockPath(const QString &book)
{
  return QFileInfo(book).absoluteFilePath() + QStringLiteral(".lock");
}

QString FileNameOnly(const QString &path) { return QFileInfo(path).fileName(); }

// Name without folder, without a leading "~$" and without extension.
QString PlainBookName(const QString &path)
{
  QString name = QFileInfo(path).fileName();
  if (name.startsWith(QLatin1String("~$")))
    name = name.mid(2);
  const int dot = name.lastIndexOf(u'.');
  return dot > 0 ? name.left(dot) : name;
}

bool IsBackupOf(const QFileInfo &fi, const QString &baseName)
{
  return fi.isFile() && !fi.isHidden() && fi.fileName().endsWith(QLatin1String(".kv4k")) &&
         !fi.fileName().contains(QStringLiteral("结算")) && fi.fileName().startsWith(baseName + u'_');
}

} // namespace

bool CopyFileAtomic(const QString &source, const QString &target)
{
  const QFileInfo ti(target);
  const QString tmp = ti.absolutePath() + QStringLiteral("/.") + ti.fileName() + u'.' +
                      QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
  if (!QFile::copy(source, tmp))
    return false;
  QFile::setPermissions(tmp, QFile::permissions(source) | QFileDevice::WriteOwner);
  if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
    QFile::remove(tmp);
    return false;
  }
  return true;
}

// ---- construction ----------------------------------------------------------------------

TBook::TBook(TDBConnect *connection) : m_connect(connection) {}

TBook::~TBook()
{
  if (IsOpen())
    CloseBook();
  BookServices::RunFree();
  BookContext::Free<TBusiSetting>();
}

QString TBook::DataDir()
{
  if (TSettings *s = Settings())
    return s->DataDir();
  return Paths::UserPath(QStringLiteral("Data/"));
}

QString TBook::BackupPath()
{
  if (TSettings *s = Settings())
    return s->BackupPath;
  return Paths::UserPath(QStringLiteral("Backup"));
}

bool TBook::IsOpen() const
{
  return m_connect && m_connect->Connected();
}

void TBook::CheckOpen() const
{
  if (!IsOpen())
    throw EKvError(QString::fromUtf8(kNoBookOpen));
}

void TBook::CheckFileExists(const QString &path)
{
  if (!QFileInfo(path).isFile())
    throw EKvError(QStringLiteral("指定的文件 ") + path + QStringLiteral(" 不存在！"));
}

bool TBook::IsBookOpenElsewhere(const QString &path)
{
  QLockFile probe(LockPath(path));
  probe.setStaleLockTime(0);
  if (probe.tryLock(0)) {
    probe.unlock();
    return false;
  }
  qint64 pid = 0;
  QString host, app;
  if (probe.getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid())
    return false;  // held by this program itself
  return probe.error() == QLockFile::LockFailedError;
}

QString TBook::ReadBookVersion(TDBConnect &connect)
{
  TBaseQuery q(&connect);
  return q.GetValue(QStringLiteral("select * from TBSystem where ID=?"), QStringLiteral("SysValue"), {0}).trimmed();
}

QString TBook::HashPassword(const QString &text)
{
  return ::HashPassword(text);
}

// ---- checking a book ---------------------------------------------------------------------

int TBook::CanOpenBook(const QString &fileName, QString &passwordHash)
{
  passwordHash.clear();
  m_typedPassword.clear();
  const auto refuse = [](int code, const QString &text, const char *number) {
    ShowErrorMsg(text, QString::fromLatin1(number));
    return code;
  };
  const QFileInfo fi(fileName);
  if (!fi.isFile())
    return refuse(FileMissing, QStringLiteral("不能打开账簿：文件 %1 不存在！").arg(fileName), "E_01308");
  if (IsReadOnlyFile(fileName))
    return refuse(ReadOnly, QStringLiteral("不能打开具有只读属性的账薄！"), "E_01309");
  if (fi.suffix().compare(QLatin1String("kv4k"), Qt::CaseInsensitive) == 0)
    return refuse(BackupFile, QStringLiteral("不能直接打开备份账簿，请先使用[账簿恢复]功能恢复此账簿！"), "E_01310");
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    return refuse(Unreadable, QStringLiteral("不能打开账簿：%1").arg(f.errorString()), "E_01318");
  const QByteArray header = f.size() > 1024 ? f.read(16) : QByteArray(16, '\0');
  f.close();
  if (header != QByteArray("SQLite format 3\0", 16))
    return refuse(NotADatabase, QStringLiteral("不能打开账簿：文件损坏或者格式不对！"), "E_01311");
  if (IsBookOpenElsewhere(fileName)) {
    return refuse(OpenElsewhere,
                  QStringLiteral("账簿 %1 已经被其它的已运行的%2所打开！").arg(FileNameOnly(fileName), DefaultCaption()),
                  "E_00003");
  }
  TDBConnect connect;
  QString stored;
  try {
    connect.SetBookPath(fileName);
    connect.Open();
  } catch (const std::exception &e) {
    return refuse(FileMissing, QStringLiteral("不能打开账簿：%1").arg(QString::fromUtf8(e.what())), "E_01314");
  }
  {
    QStringList tables;
    if (!connect.TableExists(QStringLiteral("TbSystem"), &tables) ||
        !connect.TableExists(QStringLiteral("TBStdTransObject"), &tables))
      return refuse(NotABook, QStringLiteral("不能打开账簿：文件格式不对！"), "E_01315");
    const QString version = ReadBookVersion(connect);
    if (version.isEmpty())
      return refuse(BadVersion, QStringLiteral("无法识别的版本！"), "E_01316");
    if (version.at(0) < u'4')
      return refuse(BadVersion, QStringLiteral("您打开的账薄的版本是%1，请用相应版本的软件打开！").arg(version), "E_01317");
    TBaseQuery q(&connect);
    stored = q.GetValue(QStringLiteral("select * from TBsystem where ID=?"), QStringLiteral("SysValue"), {2});
  }
  connect.Close();
  if (stored.isEmpty())
    return CanOpen;
  QString typed;
  const int answer = CheckBookPassword(stored, fileName, &typed);
  if (answer == 0) {
    passwordHash = stored;
    m_typedPassword = typed;
  }
  return answer;
}

// ---- opening and closing ----------------------------------------------------------------

void TBook::SetFileName(const QString &path)
{
  if (!path.isEmpty())
    FileName = QFileInfo(path).absoluteFilePath();
  TempFileName = TempBookName();
}

QString TBook::TempBookName(const QString &path) const
{
  const QFileInfo fi(path.isEmpty() ? FileName : path);
  return fi.absolutePath() + QStringLiteral("/~$") + fi.completeBaseName();
}

bool TBook::CreateTempBook()
{
  if (QFileInfo::exists(TempFileName) && !QFile::remove(TempFileName))
    return false;
  // A copy through the database (never a raw file copy), so that the snapshot is
  // consistent even when the book has a journal left by a crash.
  TDBConnect c;
  try {
    c.SetBookPath(FileName);
    c.Open();
  } catch (...) {
    return false;
  }
  return c.CopyBookTo(TempFileName);
}

bool TBook::DeleteTempBook()
{
  return !QFileInfo::exists(TempFileName) || QFile::remove(TempFileName);
}

void TBook::TakeSnapshot()
{
  if (QFileInfo::exists(TempFileName)) {
    // The book was not closed last time: keep the state it had before that opening.
    QString backup = DatedBackupName(TempFileName);
    for (int n = 2; QFileInfo::exists(backup); ++n)  // never replace a backup of the same day
      backup = BackupBaseName(TempFileName) + u'_' + Clock::Today().toString(QStringLiteral("yyyy-MM-dd")) +
               u'_' + QString::number(n) + QStringLiteral(".kv4k");
    Paths::EnsureDir(QFileInfo(backup).absolutePath());
    if (CopyFileAtomic(TempFileName, backup)) {
      ShowErrorMsg(QStringLiteral("该账薄上次打开后未正常关闭，系统已经自动将其上次打开前的备份文件复制到目录 ") +
                       QFileInfo(backup).absolutePath() + QStringLiteral(" ，") + QStringLiteral("并更名为 ") +
                       QFileInfo(backup).fileName() + QStringLiteral(" 。") + QChar(13) +
                       QStringLiteral("如果您发现该账薄损坏，可以使用菜单[账簿文件]下的[账薄恢复]功能将其恢复！"),
                   QStringLiteral("E_01301"));
      QFile::remove(TempFileName);
    }
  }
  if (!CreateTempBook())
    throw EKvError(QStringLiteral("无法创建账簿的临时备份 %1").arg(TempFileName));
}

int TBook::OpenBook(const QString &fileName, const QString &passwordHash)
{
  if (IsOpen())
    CloseBook();
  SetDataVersion(1);
  SetFileName(fileName);
  m_lock = std::make_unique<QLockFile>(LockPath(FileName));
  m_lock->setStaleLockTime(0);
  if (!m_lock->tryLock(0)) {
    m_lock.reset();
    throw EKvError(QStringLiteral("账簿 %1 已经被其它的已运行的%2所打开！").arg(FileNameOnly(FileName), DefaultCaption()));
  }
  TakeSnapshot();
  m_connect->SetBookPath(FileName);
  m_connect->Open();
  SetCurrentConnection(m_connect);
  TBusiSetting &setting = BookContext::Ensure<TBusiSetting>();
  setting.Query().SetConnection(m_connect);
  setting.Load();
  BookServices::RunOpen(BookOpenStep::SettingsLoaded, *this);
  Version = ReadBookVersion(*m_connect);
  const int link = SetLinkDB();
  if (link != 0) {
    if (link == -2)
      ShowErrorMsg(QStringLiteral("无法打开公共数据库：kvlink.mdb 具有只读属性！"), QStringLiteral("E_01302"));
    else
      ShowErrorMsg(QStringLiteral("连接公共数据库失败！"), QStringLiteral("E_01303"));
    return -1;
  }
  OpenSteps(fileName, passwordHash);
  return 0;
}

void TBook::OpenSteps(const QString &, const QString &passwordHash)
{
  if (TBookUpgrade::VersionNumber(Version) < 45000)
    CompactBook(FileName);
  TBookUpgrade upgrade(*m_connect, Version);
  upgrade.RunAll();
  if (TSettings *s = Settings())
    s->SetDefaultDB(FileName);
  BookServices::RunOpen(BookOpenStep::Upgraded, *this);
  BookServices::RunOpen(BookOpenStep::Caches, *this);
  BookServices::RunOpen(BookOpenStep::Defaults, *this);
  if (!passwordHash.isEmpty()) {
    PasswordHash = passwordHash;
    // A digest of an older version is renewed with the password just typed.
    if (!m_typedPassword.isEmpty() && NeedsRehash(passwordHash))
      SetPassword(m_typedPassword);
  }
  m_typedPassword.clear();
}

void TBook::CloseBook()
{
  CloseConnection();
  PasswordHash.clear();
  BookServices::RunClose(BookCloseStep::Dictionaries);
  DeleteTempBook();
  BookServices::RunClose(BookCloseStep::Caches);
  ClipboardRecord.Clear();
  if (m_lock) {
    m_lock->unlock();
    m_lock.reset();
  }
}

void TBook::CloseConnection()
{
  if (m_connect && m_connect->Connected())
    m_connect->Close();
}

void TBook::Reconnect()
{
  if (m_connect->Connected() || !QFileInfo(FileName).isFile())
    return;
  m_connect->SetBookPath(FileName);
  m_connect->Open();
  SetLinkDB();
  IncDataVersion();
}

int TBook::SetLinkDB()
{
  const bool wasOpen = m_connect->Connected();
  QString error;
  const QString shared = BookSchema::EnsureSharedDatabase(DataDir(), &error);
  CheckFileExists(FileName);
  CheckFileExists(shared.isEmpty() ? DataDir() + QString::fromLatin1(BookSchema::SharedFileName) : shared);
  if (IsReadOnlyFile(shared)) {
    CloseConnection();
    return -2;
  }
  if (!wasOpen) {
    m_connect->SetBookPath(FileName);
    m_connect->Open();
  }
  TBaseQuery q(m_connect);
  if (q.HasRows(QStringLiteral("select 1 from pragma_database_list where name=?"), {QString::fromLatin1(BookSchema::SharedSchema)}))
    m_connect->Detach(QString::fromLatin1(BookSchema::SharedSchema));
  const bool ok = BookSchema::AttachShared(*m_connect, shared, &error);
  if (!wasOpen)
    CloseConnection();
  return ok ? 0 : -1;
}

// ---- password and history ---------------------------------------------------------------

void TBook::SetPassword(const QString &password)
{
  CheckOpen();
  if (!BookPasswordFits(password))
    throw EKvError(QStringLiteral("密码不能超过%1个字符！").arg(MaxBookPasswordLength));
  const QString hash = HashPassword(password);
  TBusiSetting *setting = BookContext::Find<TBusiSetting>();
  TBusiSetting local;
  if (!(setting ? setting : &local)->SetPasswordHash(hash))
    throw EKvError(QStringLiteral("密码修改失败！"));
  PasswordHash = hash;
}

int TBook::LoadHistory(THistoryList &list)
{
  CheckOpen();
  list.clear();
  TBaseQuery q(m_connect);
  if (q.OpenSQL(QStringLiteral("select * from TbHistory order by rowid")))
    for (; !q.Eof(); q.Next())
      list.append({q.FieldByName(QStringLiteral("ClassName")).AsString(), q.FieldByName(QStringLiteral("InnerNumber")).AsInteger()});
  return int(list.size());
}

void TBook::SaveHistory(const THistoryList &list)
{
  CheckOpen();
  TDbTransaction t(m_connect);
  TBaseQuery q(m_connect);
  q.ExecSQL(QStringLiteral("delete from TbHistory"));
  for (const auto &entry : list)
    q.ExecSQL(QStringLiteral("insert into TbHistory (ClassName, InnerNumber) values (?, ?)"), {entry.first, entry.second});
  t.Commit();
}

// ---- book files --------------------------------------------------------------------------

QString TBook::TemplateFileName() const
{
  return BookSchema::EnsureTemplate(DataDir());
}

bool TBook::CreateBook(QString fileName)
{
  const QString tpl = TemplateFileName();
  if (tpl.isEmpty() || !QFileInfo(tpl).isFile()) {
    ShowErrorMsg(QStringLiteral("无法找到账簿模板文件，请重新安装软件！"), QStringLiteral("E_01305"));
    return false;
  }
  if (!fileName.contains(u'/'))
    fileName = DataDir() + fileName + QStringLiteral(".kv4");
  if (QFileInfo::exists(fileName)) {
    if (IsOpen() && SamePath(fileName, FileName)) {
      ShowErrorMsg(QStringLiteral("创建账簿失败：账簿 ") + FileNameOnly(fileName) + QStringLiteral(" 正在使用中！"),
                   QStringLiteral("E_01306"));
      return false;
    }
    if (!AskYesNo(QStringLiteral("账簿 ") + FileNameOnly(fileName) + QStringLiteral(" 已经存在，是否覆盖？")))
      return false;
  }
  Paths::EnsureDir(QFileInfo(fileName).absolutePath());
  return CopyFileAtomic(tpl, fileName);
}

bool TBook::CompactBook(const QString &fileNameIn, const QString &copyToIn)
{
  const QString fileName = fileNameIn.trimmed();
  const QString copyTo = copyToIn.trimmed();
  if (QFileInfo(fileName).fileName().contains(QLatin1String("~$"))) {
    ShowErrorMsg(QStringLiteral("错误：不能压缩临时文件！"), QStringLiteral("E_01304"));
    return false;
  }
  const bool reconnect = IsOpen() && SamePath(fileName, FileName);
  if (reconnect)
    CloseConnection();
  bool ok = false;
  {
    TDBConnect c;
    try {
      c.SetBookPath(fileName);
      ok = c.CompactBook();
    } catch (...) {
      ok = false;
    }
  }
  if (ok && !copyTo.isEmpty())
    ok = CopyFileAtomic(fileName, copyTo);
  if (reconnect)
    Reconnect();
  return ok;
}

QString TBook::BackupBaseName(const QString &fileName, bool inUpgradeFolder) const
{
  QString folder = AddBackslash(BackupPath());
  if (inUpgradeFolder)
    folder += QStringLiteral("Upgrade/");
  return folder + PlainBookName(fileName);
}

QString TBook::DatedBackupName(const QString &fileName, bool inUpgradeFolder) const
{
  if (inUpgradeFolder) {
    const QString folder = AddBackslash(BackupPath()) + QStringLiteral("Upgrade");
    if (!Paths::EnsureDir(folder))
      throw EKvError(QStringLiteral("创建目录 %1 失败！").arg(folder));
  }
  return BackupBaseName(fileName, inUpgradeFolder) + u'_' + Clock::Today().toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(".kv4k");
}

bool TBook::BackupBook(QString fileName, QString backupName, bool overwrite)
{
  if (fileName.isEmpty())
    fileName = FileName;
  if (backupName.isEmpty())
    backupName = DatedBackupName(fileName);
  const QString folder = QFileInfo(backupName).absolutePath();
  if (!Paths::EnsureDir(folder))
    throw EKvError(QStringLiteral("创建目录 %1 失败！").arg(folder));
  if (QFileInfo::exists(backupName) && !overwrite &&
      !AskYesNo(QStringLiteral("备份账簿 ") + FileNameOnly(backupName) + QStringLiteral(" 已经存在，是否覆盖？")))
    return false;
  // The old backup is replaced only once the new one is complete.
  return CompactBook(fileName, backupName);
}

bool TBook::RestoreBook(const QString &backupFile, const QString &bookFile)
{
  CheckFileExists(backupFile);
  if (QFileInfo::exists(bookFile)) {
    if (!AskYesNo(QStringLiteral("是否覆盖已存在的账薄 %1 ？").arg(FileNameOnly(bookFile))))
      return false;
    if (IsOpen() && SamePath(bookFile, FileName))
      CloseBook();
  }
  Paths::EnsureDir(QFileInfo(bookFile).absolutePath());
  // Written beside the book and renamed over it: the current book stays whole until
  // the restored copy is complete.
  return CopyFileAtomic(backupFile, bookFile);
}

QStringList TBook::BackupsOf(const QString &fileName) const
{
  const QString base = BackupBaseName(fileName);
  const QFileInfo bi(base);
  QFileInfoList files = QDir(bi.absolutePath()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
  std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
    return a.lastModified() < b.lastModified();
  });
  QStringList out;
  for (const QFileInfo &fi : files)
    if (IsBackupOf(fi, bi.fileName()))
      out.append(fi.absoluteFilePath());
  return out;  // oldest first
}

void TBook::GetBackupFiles(const QString &fileName, QString &oldestFile, QString &newestFile, int &count,
                           QDateTime &newestDate) const
{
  const QStringList files = BackupsOf(fileName);
  count = int(files.size());
  oldestFile = files.isEmpty() ? QString() : files.first();
  newestFile = files.isEmpty() ? QString() : files.last();
  newestDate = files.isEmpty() ? QDateTime() : Clock::FromSystemTime(QFileInfo(files.last()).lastModified());
}

QDateTime TBook::LatestBackupDate() const
{
  QString oldest, newest;
  int count = 0;
  QDateTime date;
  GetBackupFiles(FileName, oldest, newest, count, date);
  return date;
}

void TBook::DeleteTooMuchBackupFiles(int keep, const QString &fileName)
{
  if (keep < 0)
    return;
  const QStringList files = BackupsOf(fileName.isEmpty() ? FileName : fileName);
  for (int i = 0; i < files.size() - keep; ++i)
    QFile::remove(files[i]);
}
