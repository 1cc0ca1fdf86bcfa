#include "Book.h"

#include "BookContext.h"
#include "BookPassword.h"
#include "BookSchema.h"
#include "BookSnapshot.h"
#include "BookUpgrade.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "DBAccess.h"
#include "DurableFile.h"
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
#include <unistd.h>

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
  if (m_remover.joinable())
    m_remover.join();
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
  const auto refuseDamaged = [&] { return refuse(Damaged, DamagedBookText(fileName), "E_01319"); };
  try {
    connect.SetBookPath(fileName);
    connect.Open();
  } catch (const std::exception &e) {
    if (IsDamagedDatabaseMessage(QString::fromUtf8(e.what())))
      return refuseDamaged();
    return refuse(FileMissing, QStringLiteral("不能打开账簿：%1").arg(QString::fromUtf8(e.what())), "E_01314");
  }
  {
    // A damaged page in the tables read here fails the reading: that is damage, not
    // a wrong format or version.
    const auto damaged = [&connect] { return IsDamagedDatabaseMessage(connect.LastError()); };
    QStringList tables;
    if (!connect.TableExists(QStringLiteral("TbSystem"), &tables) ||
        !connect.TableExists(QStringLiteral("TBStdTransObject"), &tables))
      return damaged() ? refuseDamaged() : refuse(NotABook, QStringLiteral("不能打开账簿：文件格式不对！"), "E_01315");
    const QString version = ReadBookVersion(connect);
    if (version.isEmpty())
      return damaged() ? refuseDamaged() : refuse(BadVersion, QStringLiteral("无法识别的版本！"), "E_01316");
    if (version.at(0) < u'4')
      return refuse(BadVersion, QStringLiteral("您打开的账薄的版本是%1，请用相应版本的软件打开！").arg(version), "E_01317");
    TBaseQuery q(&connect);
    stored = q.GetValue(QStringLiteral("select * from TBsystem where ID=?"), QStringLiteral("SysValue"), {2});
    if (stored.isEmpty() && damaged())
      return refuseDamaged();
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
  if (QFileInfo::exists(TempFileName) && !(m_snapshotOwned && DeleteTempBook()))
    return false;
  TBookSnapshot snapshot;
  if (!snapshot.Start(FileName, TempFileName, {}) || snapshot.Wait() != TBookSnapshot::State::Done)
    return false;
  m_snapshotOwned = true;
  return true;
}

bool TBook::DeleteTempBook()
{
  if (!m_snapshotOwned)
    return true;
  m_snapshotOwned = false;
  if (!QFileInfo::exists(TempFileName))
    return true;
  // Removing a large file takes a while: it is renamed aside at once (so that the
  // next opening does not take it for a crash snapshot) and removed in the background.
  const QString aside = DurableFile::TempNameBeside(TempFileName);
  if (std::rename(QFile::encodeName(TempFileName).constData(), QFile::encodeName(aside).constData()) != 0)
    return QFile::remove(TempFileName);
  if (m_remover.joinable())
    m_remover.join();
  m_remover = std::thread([file = QFile::encodeName(aside)] { ::unlink(file.constData()); });
  return true;
}

QString TBook::DamagedBookText(const QString &fileName) const
{
  QString oldest, newest;
  int count = 0;
  QDateTime newestDate;
  GetBackupFiles(fileName, oldest, newest, count, newestDate);
  QString text = QStringLiteral("不能打开账簿：账簿 %1 已经损坏！").arg(FileNameOnly(fileName)) + QChar(13);
  if (count > 0)
    text += QStringLiteral("请使用菜单[账簿文件]下的[账薄恢复]功能，用目录 %1 中的备份文件将其恢复（最新的备份文件是 %2）。")
                .arg(QFileInfo(newest).absolutePath(), QFileInfo(newest).fileName());
  else
    text += QStringLiteral("目录 %1 中没有该账簿的备份文件。").arg(BackupPath());
  return text;
}

bool TBook::KeepCrashSnapshot()
{
  if (!QFileInfo::exists(TempFileName))
    return true;
  // The book was not closed last time: keep the state it had before that opening.
  QString backup = DatedBackupName(TempFileName);
  for (int n = 2; QFileInfo::exists(backup); ++n)  // never replace a backup of the same day
    backup = BackupBaseName(TempFileName) + u'_' + Clock::Today().toString(QStringLiteral("yyyy-MM-dd")) +
             u'_' + QString::number(n) + QStringLiteral(".kv4k");
  const QString folder = QFileInfo(backup).absolutePath();
  QString error = QStringLiteral("创建目录 %1 失败").arg(folder);
  if (Paths::EnsureDir(folder) && DurableFile::CopyFile(TempFileName, backup, &error)) {
    ShowErrorMsg(QStringLiteral("该账薄上次打开后未正常关闭，系统已经自动将其上次打开前的备份文件复制到目录 ") + folder +
                     QStringLiteral(" ，") + QStringLiteral("并更名为 ") + QFileInfo(backup).fileName() +
                     QStringLiteral(" 。") + QChar(13) +
                     QStringLiteral("如果您发现该账薄损坏，可以使用菜单[账簿文件]下的[账薄恢复]功能将其恢复！"),
                 QStringLiteral("E_01301"));
    QFile::remove(TempFileName);
    return true;
  }
  // Not kept: it stays where it is, and this opening makes no snapshot over it.
  ShowErrorMsg(QStringLiteral("该账薄上次打开后未正常关闭，但系统无法将其上次打开前的备份文件复制到目录 ") + folder +
                   QStringLiteral(" （%1）。").arg(error) + QChar(13) +
                   QStringLiteral("该备份文件仍保留为 %1 ，本次打开将不再创建新的临时备份。").arg(TempFileName),
               QStringLiteral("E_01320"));
  return false;
}

void TBook::StartBackgroundWork(bool withSnapshot)
{
  m_snapshot = std::make_unique<TBookSnapshot>();
  QString error;
  const auto finished = [this](TBookSnapshot::State state) { BackgroundFinished(int(state)); };
  if (!m_snapshot->Start(FileName, withSnapshot ? TempFileName : QString(), finished, &error)) {
    if (m_snapshot->CurrentState() == TBookSnapshot::State::Damaged)
      throw EDatabaseError(error);
    throw EKvError(QStringLiteral("无法创建账簿的临时备份 %1：%2").arg(TempFileName, error));
  }
  m_snapshotOwned = withSnapshot;
  m_snapshot->GuardWrites(m_connect->Handle(), m_connect->BusyTimeout());
}

// On the application's event loop, once the background work of the open book ended.
void TBook::BackgroundFinished(int state)
{
  if (!IsOpen())
    return;
  if (state == int(TBookSnapshot::State::Damaged)) {
    const QString text = DamagedBookText(FileName);
    CloseBook();
    ShowErrorMsg(text, QStringLiteral("E_01319"));
  } else if (state == int(TBookSnapshot::State::Failed)) {
    ShowErrorMsg(QStringLiteral("无法创建账簿的临时备份 %1：%2").arg(TempFileName, m_snapshot->Error()),
                 QStringLiteral("E_01321"));
  }
}

bool TBook::WaitForSnapshot() const
{
  return !m_snapshot || m_snapshot->Wait() == TBookSnapshot::State::Done;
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
  // From here on the book is ours: whatever fails is undone by CloseBook.
  try {
    const int result = OpenLocked(passwordHash);
    if (result != 0)
      CloseBook();
    return result;
  } catch (const std::exception &e) {
    const bool damaged = IsDamagedDatabaseMessage(QString::fromUtf8(e.what())) ||
                         (m_snapshot && m_snapshot->Wait() == TBookSnapshot::State::Damaged);
    CloseBook();
    if (!damaged)
      throw;
  }
  ShowErrorMsg(DamagedBookText(FileName), QStringLiteral("E_01319"));
  return -1;
}

int TBook::OpenLocked(const QString &passwordHash)
{
  const bool ownSnapshot = KeepCrashSnapshot();
  m_connect->SetBookPath(FileName);
  m_connect->Open();  // rolls back what a write cut short left in a journal
  StartBackgroundWork(ownSnapshot);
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
  OpenSteps(FileName, passwordHash);
  if (m_snapshot->Finished() && m_snapshot->CurrentState() == TBookSnapshot::State::Damaged)
    throw EDatabaseError(m_snapshot->Error());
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
  if (m_snapshot)
    m_snapshot->Cancel();  // a copy under way ends first; a check is stopped
  CloseConnection();
  m_snapshot.reset();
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
  // The book file may be replaced once the connection is closed (compaction): the
  // snapshot must have been copied from the file it was taken of.
  if (m_snapshot)
    m_snapshot->Wait();
  if (m_connect && m_connect->Connected())
    m_connect->Close();
}

void TBook::Reconnect()
{
  if (m_connect->Connected() || !QFileInfo(FileName).isFile())
    return;
  m_connect->SetBookPath(FileName);
  m_connect->Open();
  if (m_snapshot)
    m_snapshot->GuardWrites(m_connect->Handle(), m_connect->BusyTimeout());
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
  newestDate = files.isEmpty() ? QDateTime() : QFileInfo(files.last()).lastModified();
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
