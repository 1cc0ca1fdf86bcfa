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
#include "RegularFile.h"
#include "ErrProcess.h"
#include "FileWork.h"
#include "HeldWrites.h"
#include "Paths.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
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

QString OpenElsewhereText(const QString &book)
{
  return QStringLiteral("账簿 %1 已经被其它的已运行的%2所打开！").arg(FileNameOnly(book), DefaultCaption());
}

// A lock older than this whose process still runs is checked again: the lock file's
// own file lock, held as long as its instance lives, decides.
constexpr int kStaleLockMs = 30000;

// Takes the lock file of a book. The lock's own stale rules apply: a lock left by an
// instance that died is removed, and so is a lock file that is empty, unreadable or
// names another host, once no process holds it. False with lock.error() set when
// the book stays locked (LockFailedError) or no lock can be made here.
bool TryLockBook(QLockFile &lock)
{
  lock.setStaleLockTime(kStaleLockMs);
  if (lock.tryLock(0))
    return true;
  if (lock.error() != QLockFile::LockFailedError)
    return false;
  qint64 pid = 0;
  QString host, app;
  const bool readable = lock.getLockInfo(&pid, &host, &app);
  if ((!readable || (!host.isEmpty() && host != QSysInfo::machineHostName())) && lock.removeStaleLockFile())
    return lock.tryLock(0);
  return false;
}

// A book about to be replaced may have a journal beside it. SQLite plays a hot journal
// (its writer died) back at the next opening, which would then be onto the new file.
// Taking the book's write lock lets SQLite roll such a journal back onto the file it
// belongs to, and shows that no live writer still uses it: false while one does.
// When SQLite cannot use the old file at all, the replacement removes its journal.
// While it lives, the pages db reads (page cache misses) are told to the progress of
// the file work this runs in, against the pages of its main database; nothing outside
// a file work.
class TPagesReadWatch {
public:
  explicit TPagesReadWatch(sqlite3 *db) : m_db(db), m_progress(FileWork::CurrentProgress())
  {
    if (!m_progress || !db)
      return;
    sqlite3_stmt *st = nullptr;
    qint64 pages = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      pages = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    int now = 0, high = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &now, &high, 0);
    m_start = now;
    m_progress->Set(0, pages);
    sqlite3_progress_handler(db, 10000, &TPagesReadWatch::Tick, this);
  }
  ~TPagesReadWatch()
  {
    if (m_progress && m_db)
      sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
  }
  TPagesReadWatch(const TPagesReadWatch &) = delete;
  TPagesReadWatch &operator=(const TPagesReadWatch &) = delete;

private:
  static int Tick(void *arg)
  {
    auto *w = static_cast<TPagesReadWatch *>(arg);
    int now = 0, high = 0;
    sqlite3_db_status(w->m_db, SQLITE_DBSTATUS_CACHE_MISS, &now, &high, 0);
    // Pages read a second time keep the share short of the whole until the end.
    w->m_progress->SetDone(qMin<qint64>(now - w->m_start, w->m_progress->Total() - 1));
    return 0;
  }
  sqlite3 *m_db;
  TFileWorkProgress *m_progress;
  qint64 m_start = 0;
};

bool JournalSettled(const QString &book)
{
  if (!QFileInfo::exists(book + QStringLiteral("-journal")))
    return true;
  sqlite3 *db = nullptr;
  int rc = sqlite3_open_v2(QFileInfo(book).absoluteFilePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 1000);
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE; SELECT count(*) FROM sqlite_schema; ROLLBACK;", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(db);
  return (rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED;
}

} // namespace

bool TBook::IsBackupName(const QString &fileName, const QString &bookName)
{
  static const QRegularExpression dated(QStringLiteral("^_[0-9]{4}-[0-9]{2}-[0-9]{2}(_[0-9]+)?\\.kv4k$"));
  return !bookName.isEmpty() && fileName.startsWith(bookName) && dated.match(fileName.mid(bookName.size())).hasMatch() &&
         !fileName.contains(QStringLiteral("结算"));
}

namespace {
const QString kSettlementSuffix = QStringLiteral(" 结算备份");
const QString kBackupExt = QStringLiteral(".kv4k");
} // namespace

QString TBook::SettlementCopyName(const QString &fileName) const
{
  QString name = DatedBackupName(fileName);
  name.chop(kBackupExt.size());
  return name + kSettlementSuffix + kBackupExt;
}

bool TBook::IsSettlementCopyName(const QString &fileName, const QString &bookName)
{
  if (!fileName.endsWith(kSettlementSuffix + kBackupExt))
    return false;
  return IsBackupName(fileName.chopped(kSettlementSuffix.size() + kBackupExt.size()) + kBackupExt, bookName);
}

QString TBook::SettlementMarkName(const QString &book)
{
  const QFileInfo fi(book);
  return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".结算中");
}

TBook::TSettlementMark::TSettlementMark(const QString &book) : m_path(SettlementMarkName(book))
{
  // The name is replaced by an empty file of ours: whatever was there is not followed.
  RegularFile::Write(m_path, QByteArray());
}

TBook::TSettlementMark::~TSettlementMark()
{
  QFile::remove(m_path);
}

void TBook::TellCutSettlement(const QString &book)
{
  const QString mark = SettlementMarkName(book);
  if (!QFileInfo::exists(mark))
    return;
  // The settlement is one transaction: cut short, it is rolled back when the book opens.
  ShowErrorMsg(QStringLiteral("账簿 %1 上次的结算没有完成（程序在结算时被中断），账簿没有结算，仍是结算前的样子。")
                   .arg(FileNameOnly(book)),
               QStringLiteral("E_01323"));
  QFile::remove(mark);
}

// ---- construction ----------------------------------------------------------------------

// The book's connection is the current one for the life of the book object.
TBook::TBook(TDBConnect *connection) : m_connect(connection) { BindConnection(m_connect); }

TBook::~TBook()
{
  if (IsOpen())
    CloseBook();
  RemoveLeftAtEnd();
  if (m_remover.joinable())
    m_remover.join();
  BookServices::RunFree();
  BookContext::Free<TBusiSetting>();
  ReleaseConnection(m_connect);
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

TBook::TKeepLock::TKeepLock(TBook &book) : m_book(book)
{
  ++m_book.m_keepLock;
}

TBook::TKeepLock::~TKeepLock()
{
  if (--m_book.m_keepLock == 0 && m_book.m_keptLock) {
    m_book.m_keptLock->unlock();
    m_book.m_keptLock.reset();
    m_book.m_keptLockBook.clear();
  }
}

void TBook::CheckFileExists(const QString &path)
{
  if (!QFileInfo(path).isFile())
    throw EKvError(QStringLiteral("指定的文件 ") + path + QStringLiteral(" 不存在！"));
}

bool TBook::IsBookOpenElsewhere(const QString &path)
{
  // Without a lock file nobody holds the book; taking a lock only to drop it again would
  // cost a sync of the lock file. A race with another instance is decided by the
  // opening's own lock.
  if (!QFileInfo::exists(LockPath(path)))
    return false;
  QLockFile probe(LockPath(path));
  if (TryLockBook(probe)) {
    probe.unlock();
    return false;
  }
  if (probe.error() != QLockFile::LockFailedError)
    return false;  // no lock can be made in the book's folder: no other instance holds one there
  qint64 pid = 0;
  QString host, app;
  if (probe.getLockInfo(&pid, &host, &app) && pid == QCoreApplication::applicationPid() &&
      (host.isEmpty() || host == QSysInfo::machineHostName()))
    return false;  // held by this program itself
  return true;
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

TBook::TContentRefusal TBook::ContentRefusal(TDBConnect &connect)
{
  const auto isDamaged = [&connect] { return IsDamagedDatabaseMessage(connect.LastError()); };
  QStringList tables;
  if (!connect.TableExists(QStringLiteral("TbSystem"), &tables) ||
      !connect.TableExists(QStringLiteral("TBStdTransObject"), &tables))
    return {NotABook, QStringLiteral("不能打开账簿：文件格式不对！"), "E_01315", isDamaged()};
  const QString version = ReadBookVersion(connect);
  if (version.isEmpty())
    return {BadVersion, QStringLiteral("无法识别的版本！"), "E_01316", isDamaged()};
  if (version.at(0) < u'4')
    return {BadVersion, QStringLiteral("您打开的账薄的版本是%1，请用相应版本的软件打开！").arg(version), "E_01317", false};
  return {CanOpen, QString(), "", false};
}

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
  if (IsReadOnlyFile(fileName) || !QFileInfo(fi.absolutePath()).isWritable())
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
    return refuse(OpenElsewhere, OpenElsewhereText(fileName), "E_00003");
  }
  // A restore cut short gets its book back before anything of the file is read.
  PutBackCutRestore(fileName);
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
    const TContentRefusal refusal = ContentRefusal(connect);
    if (refusal.code != CanOpen)
      return refusal.damaged ? refuseDamaged() : refuse(refusal.code, refusal.text, refusal.number);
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

namespace {

// Removes file in a process of its own that outlives this one: neither the rest of
// the exit nor the program's end waits for the removal of a large file. The remover is
// the system's rm, started without copying this process (nothing shares the program's
// memory, so the rest of the exit frees it without copying a page), with nothing of
// the program's open (the book's lock, its connections, the output that whoever
// started the program reads to its end), in a session of its own. Nothing waits for it:
// only the book object's end starts it, and the program ends right after.
bool RemoveInOwnProcess(const QByteArray &file)
{
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0)
    return false;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  bool ready = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID) == 0 &&
               posix_spawn_file_actions_addclosefrom_np(&actions, 0) == 0;
  for (int fd = 0; ready && fd <= 2; ++fd)
    ready = posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0) == 0;
  QByteArray path = file;
  char rm[] = "rm", force[] = "-f", end[] = "--";
  char *const argv[] = {rm, force, end, path.data(), nullptr};
  char *const env[] = {nullptr};
  pid_t child = 0;
  const bool started = ready && posix_spawn(&child, "/bin/rm", &actions, &attributes, argv, env) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

}  // namespace

void TBook::RemoveLeftAtEnd()
{
  if (m_leftAtEnd.isEmpty())
    return;
  const QByteArray file = QFile::encodeName(std::exchange(m_leftAtEnd, QString()));
  if (!RemoveInOwnProcess(file))
    ::unlink(file.constData());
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
  if (m_ending) {
    // The program ends: the settings are written first, then the book object goes
    // and hands the removal to a process of its own.
    RemoveLeftAtEnd();
    m_leftAtEnd = aside;
    return true;
  }
  RemoveInBackground(aside);
  return true;
}

void TBook::RemoveInBackground(const QString &file)
{
  if (m_remover.joinable())
    m_remover.join();
  m_remover = std::thread([name = QFile::encodeName(file)] { ::unlink(name.constData()); });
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
  switch (RegularFile::KindOf(TempFileName)) {
  case RegularFile::Kind::Missing: return true;
  case RegularFile::Kind::Other:
    // Not a snapshot of ours (a link, a FIFO): never copied as one. The name goes,
    // nothing behind it is touched; this opening makes its own snapshot.
    QFile::remove(TempFileName);
    return true;
  case RegularFile::Kind::Regular: break;
  }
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
    // Kept snapshots count towards the backups kept; the one just kept stays.
    DeleteTooMuchBackupFiles(std::max(1, Settings() ? Settings()->ReserveBakFileNum : TSettings::DefaultReserveBakFileNum), FileName);
    return true;
  }
  // Not kept: it stays where it is, and this opening makes no snapshot over it.
  ShowErrorMsg(QStringLiteral("该账薄上次打开后未正常关闭，但系统无法将其上次打开前的备份文件复制到目录 ") + folder +
                   QStringLiteral(" （%1）。").arg(error) + QChar(13) +
                   QStringLiteral("该备份文件仍保留为 %1 ，本次打开将不再创建新的临时备份。").arg(TempFileName),
               QStringLiteral("E_01320"));
  return false;
}

namespace {
TBook::CheckWait &CheckWaitHook()
{
  static TBook::CheckWait wait;
  return wait;
}
} // namespace

void TBook::SetCheckWait(CheckWait wait)
{
  CheckWaitHook() = std::move(wait);
}

bool TBook::WriteAllowed(QString *why)
{
  if (!m_fileWork.isEmpty()) {
    *why = QStringLiteral("%1，账簿现在不能修改，请稍后再试。").arg(m_fileWork);
    return false;
  }
  if (!m_snapshot)
    return true;
  if (!m_snapshot->Finished() && m_connect->WritesHeld())
    return true;  // held until the check answers
  if (!m_snapshot->Finished()) {
    const TBookSnapshot *waitedFor = m_snapshot.get();
    ++m_writesWaiting;
    if (CheckWaitHook())
      CheckWaitHook()([this, waitedFor](int ms) { return m_snapshot.get() != waitedFor || waitedFor->WaitFor(ms); });
    else
      m_snapshot->Wait();
    --m_writesWaiting;
    if (m_snapshot.get() != waitedFor || !IsOpen()) {
      *why = QString::fromUtf8(kNoBookOpen);  // the book was closed meanwhile
      return false;
    }
  }
  SettleHeldWrites(false);
  if (m_snapshot->CurrentState() == TBookSnapshot::State::Damaged) {
    *why = DamagedBookText(FileName);
    return false;
  }
  if (m_connect->WritesHeld()) {
    *why = QStringLiteral("账簿暂时不能写入（%1），请稍后再试。").arg(m_connect->LastError());
    return false;  // what is held could not be written yet: nothing goes before it
  }
  return true;
}

void TBook::SettleHeldWrites(bool wait)
{
  if (!m_snapshot || !m_connect->WritesHeld() || m_connect->TransactionDepth() > 0)
    return;
  if (!wait && !m_snapshot->Finished())
    return;
  const TBookSnapshot::State state = m_snapshot->Wait();
  const bool held = m_connect->HoldsChanges();
  if (state == TBookSnapshot::State::Damaged) {
    m_connect->EndHold(false);
    m_held->Discard();
    m_heldLost = m_heldLost || held;
  } else if (state == TBookSnapshot::State::Cancelled && held) {
    m_connect->EndHold(false);  // unchecked: the next opening enters them after its check
  } else if (m_connect->EndHold(true)) {
    m_held->Discard();
  }
}

QString TBook::HeldLostText() const
{
  return m_heldLost ? QString(QChar(13)) + QStringLiteral("打开账簿以后所做的修改没有写入已损坏的账簿。") : QString();
}

void TBook::EnterLeftHeldWrites()
{
  const QList<TDBConnect::THeldWrite> left = THeldWrites::LeftBy(FileName);
  if (left.isEmpty())
    return;
  // One write: the side file is replaced by one holding all of them, or stays as it was.
  TDBConnect::THeldWrite all;
  for (const TDBConnect::THeldWrite &write : left)
    all += write;
  if (!THeldWrites::Enter(*m_connect, {all}))
    ShowErrorMsg(QStringLiteral("该账簿上次打开后未正常关闭，当时保存的修改未能重新写入账簿，请检查最近的修改。"),
                 QStringLiteral("E_01322"));
  else if (!m_connect->HoldsChanges())
    QFile::remove(THeldWrites::FileOf(FileName));  // the check had answered: they went straight into the book
}

TBook::TFileWorkGuard::TFileWorkGuard(TBook &b, const QString &file, const QString &what)
    : book(b), set(b.m_lock && b.m_fileWork.isEmpty() && SamePath(file, b.FileName))
{
  if (!set)
    return;
  book.SettleHeldWrites(true);  // the work reads the book file: what is held goes there first
  book.m_fileWork = what;
}

TBook::TFileWorkGuard::~TFileWorkGuard()
{
  if (set)
    book.m_fileWork.clear();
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
  m_connect->SetWriteGate([this](QString *why) { return WriteAllowed(why); });
  m_held = std::make_unique<THeldWrites>();
  m_held->Start(FileName);
  m_heldLost = false;
  m_connect->HoldWrites([connect = m_connect, held = m_held.get()](const TDBConnect::THeldWrite &write, QString *why) {
    if (!connect->WritesRedone())
      return held->Keep(write, why);
    held->KeepRedone(write);
    return true;
  });
}

// On the application's event loop, once the background work of the open book ended.
void TBook::BackgroundFinished(int state)
{
  if (!IsOpen())
    return;
  if (m_connect->TransactionDepth() > 0) {
    // A write is under way further down the stack: the held writes are settled, and a
    // damaged book closed, once it is over.
    m_snapshot->NotifyAgain(20);
    return;
  }
  SettleHeldWrites(false);
  if (state == int(TBookSnapshot::State::Damaged)) {
    if (m_writesWaiting > 0) {
      // A write waits for this result further down the stack: it is refused first,
      // and the book closed once that write is over.
      m_snapshot->NotifyAgain();
      return;
    }
    const QString text = DamagedBookText(FileName) + HeldLostText();
    CloseBook();
    ShowErrorMsg(text, QStringLiteral("E_01319"));
  } else if (state == int(TBookSnapshot::State::Failed)) {
    ShowErrorMsg(QStringLiteral("无法创建账簿的临时备份 %1：%2").arg(TempFileName, m_snapshot->Error()),
                 QStringLiteral("E_01321"));
  }
}

bool TBook::WaitForSnapshot()
{
  if (!m_snapshot)
    return true;
  const bool done = m_snapshot->Wait() == TBookSnapshot::State::Done;
  SettleHeldWrites(false);
  return done;
}

void TBook::StopBackgroundWork()
{
  m_ending = true;
  // Held writes keep the check: they reach the book only once it found the book sound.
  if (m_snapshot && !m_connect->HoldsChanges()) {
    m_snapshot->Cancel();
    SettleHeldWrites(false);  // nothing held: later writes go straight to the book
  }
}

int TBook::OpenBook(const QString &fileName, const QString &passwordHash)
{
  m_ending = false;
  // The program goes on after all: what its end set aside is removed here, by a
  // thread of its own, not by a process left for the end to take back.
  if (!m_leftAtEnd.isEmpty())
    RemoveInBackground(std::exchange(m_leftAtEnd, QString()));
  if (IsOpen())
    CloseBook();
  SetDataVersion(1);
  SetFileName(fileName);
  if (m_keptLock && SamePath(FileName, m_keptLockBook)) {
    m_lock = std::move(m_keptLock);  // closed for work on its file: the lock stayed held
  } else {
    m_lock = std::make_unique<QLockFile>(LockPath(FileName));
  }
  if (!m_lock->isLocked() && !TryLockBook(*m_lock)) {
    const bool elsewhere = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    throw EKvError(elsewhere ? OpenElsewhereText(FileName) : QStringLiteral("不能打开具有只读属性的账薄！"));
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
    m_heldLost = m_heldLost || damaged;  // what the opening held goes unsaid: the opening tells of the damage
    CloseBook();
    if (!damaged)
      throw;
  }
  ShowErrorMsg(DamagedBookText(FileName), QStringLiteral("E_01319"));
  return -1;
}

int TBook::OpenLocked(const QString &passwordHash)
{
  // Whatever the opening writes (upgrades, shared quotes, the default budget, and the
  // writes a dead program left beside the book, whose side file stays until they reached
  // it) the next opening writes again when it never reached the book.
  const TDBConnect::TRedoneWrites redone(m_connect);
  // A restore cut short gets its book back first; then the temporary files go,
  // before this opening starts writing its own.
  PutBackCutRestore(FileName);
  TellCutSettlement(FileName);
  RemoveLeftoverTempFiles(FileName);
  const bool ownSnapshot = KeepCrashSnapshot();
  m_connect->SetBookPath(FileName);
  m_connect->Open();  // rolls back what a write cut short left in a journal
  StartBackgroundWork(ownSnapshot);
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
  {
    TBaseQuery q(m_connect);
    // Reading the shared database first rolls back a journal a crash left there.
    const QString shared = q.GetValue(QString::fromLatin1(SQL_SharedFile), QStringLiteral("file"));
    q.HasRows(QString::fromLatin1(SQL_ReadShared));
    RemoveLeftoverSuperJournals(shared);
  }
  EnterLeftHeldWrites();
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
  const bool wasLost = m_heldLost;
  if (m_snapshot && m_connect->HoldsChanges())
    SettleHeldWrites(true);  // the held writes wait for the check's answer
  const bool lostNow = m_heldLost && !wasLost;
  if (m_snapshot)
    m_snapshot->Cancel();  // a copy under way ends first; a check is stopped
  if (m_connect->WritesHeld())
    m_connect->EndHold(false);  // not written (a busy book): the side file keeps them for the next opening
  const QString lostText = lostNow ? DamagedBookText(FileName) + HeldLostText() : QString();
  m_held.reset();
  m_heldLost = false;
  CloseConnection();
  m_connect->SetWriteGate(nullptr);
  m_snapshot.reset();
  PasswordHash.clear();
  BookServices::RunClose(BookCloseStep::Dictionaries);
  DeleteTempBook();
  BookServices::RunClose(BookCloseStep::Caches);
  ClipboardRecord.Clear();
  if (m_lock && m_keepLock > 0) {
    m_keptLock = std::move(m_lock);
    m_keptLockBook = FileName;
  } else if (m_lock) {
    m_lock->unlock();
    m_lock.reset();
  }
  if (!lostText.isEmpty())
    ShowErrorMsg(lostText, QStringLiteral("E_01319"));
}

void TBook::CloseConnection()
{
  // The book file may be replaced once the connection is closed (compaction): the
  // snapshot must have been copied from the file it was taken of.
  if (m_snapshot) {
    m_snapshot->Wait();
    SettleHeldWrites(false);
  }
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
  if (q.OpenSQL(QString::fromLatin1(SQL_LoadHistory)))
    for (; !q.Eof(); q.Next())
      list.append({q.FieldByName(QStringLiteral("ClassName")).AsString(), q.FieldByName(QStringLiteral("InnerNumber")).AsInteger()});
  return int(list.size());
}

bool TBook::SaveHistory(const THistoryList &list)
{
  CheckOpen();
  // Read first: a write would wait for the check of the pages.
  THistoryList saved;
  LoadHistory(saved);
  if (saved == list)
    return true;
  TDbTransaction t(m_connect);
  TBaseQuery q(m_connect);
  if (!t.Begun() || !q.ExecSQL(QString::fromLatin1(SQL_ClearHistory)))
    return false;
  for (const auto &entry : list)
    if (!q.ExecSQL(QString::fromLatin1(SQL_InsertHistory), {entry.first, entry.second}))
      return false;  // nothing of it is written
  return t.Commit();
}

// ---- book files --------------------------------------------------------------------------

QString TBook::TemplateFileName() const
{
  return BookSchema::EnsureTemplate(DataDir());
}

bool TBook::LockForFileWork(const QString &book, std::unique_ptr<QLockFile> &lock)
{
  lock.reset();
  if ((m_lock && SamePath(book, FileName)) || (m_keptLock && SamePath(book, m_keptLockBook)))
    return true;  // the book is open here, or was closed here keeping its lock
  lock = std::make_unique<QLockFile>(LockPath(book));
  if (TryLockBook(*lock))
    return true;
  const bool elsewhere = lock->error() == QLockFile::LockFailedError;
  lock.reset();
  if (!elsewhere)
    return true;  // no lock file can be made in the folder: the work fails there on its own where it writes
  ShowErrorMsg(OpenElsewhereText(book), QStringLiteral("E_00003"));
  return false;
}

bool TBook::CreateBook(QString fileName)
{
  const auto refuse = [](const QString &text, const char *number) {
    TErrProcess::LogText(text);
    ShowErrorMsg(text, QString::fromLatin1(number));
    return false;
  };
  QString error;
  const QString tpl = BookSchema::EnsureTemplate(DataDir(), &error);
  if (tpl.isEmpty() || !QFileInfo(tpl).isFile()) {
    if (!WritableFolder(DataDir()))
      return refuse(QStringLiteral("新建账簿失败：%1！").arg(WriteFailureText(DataDir(), error)), "E_01305");
    return refuse(QStringLiteral("无法找到账簿模板文件，请重新安装软件！%1").arg(error), "E_01305");
  }
  if (!fileName.contains(u'/'))
    fileName = DataDir() + fileName + QStringLiteral(".kv4");
  const QString folder = QFileInfo(fileName).absolutePath();
  if (!Paths::EnsureDir(folder))
    return refuse(QStringLiteral("新建账簿失败：%1！").arg(WriteFailureText(folder, QStringLiteral("创建目录 %1 失败").arg(folder))),
                  "E_01307");
  std::unique_ptr<QLockFile> hold;
  if (!LockForFileWork(fileName, hold))
    return false;
  if (QFileInfo::exists(fileName)) {
    if (IsOpen() && SamePath(fileName, FileName)) {
      ShowErrorMsg(QStringLiteral("创建账簿失败：账簿 ") + FileNameOnly(fileName) + QStringLiteral(" 正在使用中！"),
                   QStringLiteral("E_01306"));
      return false;
    }
    if (!AskYesNo(QStringLiteral("账簿 ") + FileNameOnly(fileName) + QStringLiteral(" 已经存在，是否覆盖？")))
      return false;
  }
  if (!JournalSettled(fileName)) {
    ShowErrorMsg(OpenElsewhereText(fileName), QStringLiteral("E_00003"));
    return false;
  }
  if (DurableFile::CopyFile(tpl, fileName, &error))
    return true;
  return refuse(QStringLiteral("新建账簿 %1 失败：%2！").arg(FileNameOnly(fileName), WriteFailureText(folder, error)), "E_01307");
}

bool TBook::IsValidBookName(const QString &name) const
{
  // The longest name written for a book: the journal of its settlement copy's
  // temporary file.
  const QString copy = SettlementCopyName(DataDir() + name + QStringLiteral(".kv4"));
  const QString longest = QFileInfo(DurableFile::TempNameBeside(copy)).fileName() + QStringLiteral("-journal");
  return IsValidFileName(name, int(QFile::encodeName(longest).size() - QFile::encodeName(name).size()));
}

bool TBook::WritableFolder(const QString &folder)
{
  return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

QString TBook::WriteFailureText(const QString &folder, const QString &detail)
{
  if (!WritableFolder(folder))
    return QStringLiteral("不能写入目录 %1").arg(QDir::toNativeSeparators(folder));
  static const struct {
    int code;
    const char *text;
  } known[] = {{ENOSPC, "磁盘空间不足"}, {EDQUOT, "超出了磁盘配额"}, {EFBIG, "文件超出了允许的大小"},
               {EROFS, "磁盘是只读的"}, {EACCES, "没有写入的权限"}, {EPERM, "没有写入的权限"}};
  for (const auto &k : known)
    if (detail.contains(QString::fromLocal8Bit(std::strerror(k.code))))
      return QStringLiteral("%1（%2）").arg(QString::fromUtf8(k.text), detail);
  if (detail.contains(QString::fromUtf8(sqlite3_errstr(SQLITE_FULL))))
    return QStringLiteral("磁盘空间不足（%1）").arg(detail);
  return detail;
}

bool TBook::CompactBook(const QString &fileNameIn, const QString &copyTo, QString *why)
{
  const QString fileName = fileNameIn.trimmed();
  if (QFileInfo(fileName).fileName().contains(QLatin1String("~$"))) {
    ShowErrorMsg(QStringLiteral("错误：不能压缩临时文件！"), QStringLiteral("E_01304"));
    return false;
  }
  std::unique_ptr<QLockFile> hold;
  if (!LockForFileWork(fileName, hold))
    return false;
  QString error;
  const bool ok = CompactFile(fileName, copyTo.trimmed(), error);
  if (!ok && why)
    *why = WriteFailureText(QFileInfo(copyTo.trimmed().isEmpty() ? fileName : copyTo.trimmed()).absolutePath(), error);
  return ok;
}

bool TBook::CompactingPays(const QString &fileName)
{
  try {
    TDBConnect c;
    c.SetBookPath(fileName);
    c.Open();
    TBaseQuery q(&c);
    if (!q.OpenSQL(QString::fromLatin1(SQL_FreePages)) || q.Eof())
      return false;
    const qint64 pages = q.FieldByName(QStringLiteral("page_count")).AsLargeInt();
    const qint64 free = q.FieldByName(QStringLiteral("freelist_count")).AsLargeInt();
    const qint64 pageSize = q.FieldByName(QStringLiteral("page_size")).AsLargeInt();
    return pages > 0 && double(free) >= CompactFreeShare * double(pages) && free * pageSize >= CompactMinFreeBytes;
  } catch (const std::exception &) {
    return false;
  }
}

bool TBook::CompactFile(const QString &fileName, const QString &copyTo, QString &error)
{
  const bool reconnect = IsOpen() && SamePath(fileName, FileName);
  if (reconnect)
    CloseConnection();
  bool ok = false;
  {
    // On a thread of its own, with a connection of its own; the open book (its
    // connection closed meanwhile) takes no write until it ended.
    const TFileWorkGuard guard(*this, fileName, QStringLiteral("正在整理账簿"));
    try {
      ok = FileWork::Run(QStringLiteral("正在整理账簿，请稍候..."), [&fileName, &error](TFileWorkProgress &) {
        TDBConnect c;
        c.SetBookPath(fileName);
        return c.CompactBook(0, &error);
      });
    } catch (const std::exception &e) {
      error = QString::fromUtf8(e.what());
      TErrProcess::LogText(QStringLiteral("账簿 %1 没有整理：%2").arg(fileName, error));
      ok = false;
    }
  }
  if (ok && !copyTo.isEmpty())
    ok = DurableFile::CopyFile(fileName, copyTo, &error);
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

bool TBook::BackupBook(QString fileName, QString backupName, bool overwrite, QString *why)
{
  if (fileName.isEmpty())
    fileName = FileName;
  if (backupName.isEmpty())
    backupName = DatedBackupName(fileName);
  const QString folder = QFileInfo(backupName).absolutePath();
  if (!Paths::EnsureDir(folder))
    throw EKvError(QStringLiteral("创建目录 %1 失败！").arg(folder));
  std::unique_ptr<QLockFile> hold;
  if (!LockForFileWork(fileName, hold))
    return false;
  if (QFileInfo::exists(backupName) && !overwrite &&
      !AskYesNo(QStringLiteral("备份账簿 ") + FileNameOnly(backupName) + QStringLiteral(" 已经存在，是否覆盖？")))
    return false;
  // A compact copy made straight into the backup folder: nothing is written beside
  // the book (which may lie in a folder the user cannot write), and the old backup is
  // replaced only once the new one is complete.
  //
  // The copy runs on a thread of its own, reading through a read-only connection of
  // its own; the open book takes no write until it ended.
  QString error;
  bool ok = false;
  {
    const TFileWorkGuard guard(*this, fileName, QStringLiteral("正在备份账簿"));
    try {
      ok = FileWork::Run(QStringLiteral("正在备份账簿，请稍候..."), [&](TFileWorkProgress &) {
        try {
          TDBConnect source;
          source.SetBookPath(fileName);  // not opened: the copy opens the file read-only
          return source.CopyBookTo(backupName, &error);
        } catch (const std::exception &e) {
          error = QString::fromUtf8(e.what());
          return false;
        }
      });
    } catch (const std::exception &e) {
      error = QString::fromUtf8(e.what());
    }
  }
  if (!ok) {
    TErrProcess::LogText(QStringLiteral("账簿 %1 没有备份到 %2：%3").arg(fileName, backupName, error));
    if (why)
      *why = WriteFailureText(folder, error);
  }
  return ok;
}

bool TBook::IntegrityOk(TDBConnect &connect)
{
  TBaseQuery q(&connect);
  return q.GetValue(QString::fromLatin1(SQL_IntegrityCheck), QStringLiteral("integrity_check")) == u"ok";
}

QString TBook::BackupDamage(const QString &backupFile)
{
  QString damage;
  try {
    TDBConnect source;
    source.SetBookPath(backupFile);
    source.Open();
    const TContentRefusal refusal = ContentRefusal(source);
    if (refusal.code != CanOpen) {
      damage = refusal.damaged ? source.LastError() : refusal.text;
    } else {
      // The check reads every page once and the rows' pages again: the pages read of
      // those the file has tell how far it got.
      const TPagesReadWatch watch(source.Handle());
      TBaseQuery q(&source);
      const QString answer = q.GetValue(QString::fromLatin1(SQL_QuickCheck), QStringLiteral("quick_check"));
      if (answer != u"ok")
        damage = answer.isEmpty() ? source.LastError() : answer;
    }
  } catch (const std::exception &e) {
    damage = QString::fromUtf8(e.what());
  }
  return damage;
}

QString TBook::RestoreAsideName(const QString &book)
{
  const QFileInfo fi(book);
  return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".恢复前");
}

QString TBook::RestoredCopyMarkName(const QString &book)
{
  const QFileInfo fi(book);
  return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".恢复后");
}

namespace {

// Which file a name stands for: its device and inode ("" when it is no regular file).
QByteArray FileIdentity(const QString &path)
{
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
    return {};
  return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

// Whether book is still the restored copy whose file the restore marked.
bool IsMarkedRestoredCopy(const QString &book)
{
  QByteArray marked;
  const QByteArray now = FileIdentity(book);
  return RegularFile::Read(TBook::RestoredCopyMarkName(book), marked, 64) && !now.isEmpty() && marked == now;
}

// Keeps the book's file under aside as well: a second name of the same file where
// the file system has them, else a copy. The book itself stays where it is.
bool KeepBookAside(const QString &book, const QString &aside, QString *error)
{
  QFile::remove(aside);
  if (::link(QFile::encodeName(book).constData(), QFile::encodeName(aside).constData()) != 0 &&
      !DurableFile::CopyFile(book, aside, error))
    return false;
  if (!DurableFile::SyncDir(QFileInfo(book).absolutePath())) {
    QFile::remove(aside);
    if (error) *error = QStringLiteral("cannot sync the folder of %1").arg(book);
    return false;
  }
  return true;
}

} // namespace

bool TBook::PutBookBack(const QString &aside, const QString &book)
{
  // Still a second name of the book itself: the restore never replaced it, and a rename
  // of one name onto the other would do nothing. The second name goes, so that it can
  // never be put back over the book once the book has a new file (a compaction).
  if (DurableFile::SameFile(aside, book)) {
    if (!QFile::remove(aside))
      return false;
    DurableFile::SyncDir(QFileInfo(book).absolutePath());
    return true;
  }
  // A journal beside the book belongs to the restored copy: it must never be played
  // back onto the book put back, so it goes first.
  QFile::remove(book + QStringLiteral("-journal"));
  if (std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(book).constData()) != 0)
    return false;
  QFile::remove(RestoredCopyMarkName(book));
  DurableFile::SyncDir(QFileInfo(book).absolutePath());
  return true;
}

bool TBook::PutBackCutRestore(const QString &book)
{
  const QString aside = RestoreAsideName(book);
  if (!QFileInfo::exists(aside) || SamePath(aside, m_restoreAside))
    return true;
  // Only while no other instance holds the book: it may be restoring it right now.
  std::unique_ptr<QLockFile> hold;
  if (!LockForFileWork(book, hold))
    return false;
  // The snapshot there was taken of the restored copy while it opened.
  QFile::remove(TempBookName(book));
  if (!DurableFile::SameFile(aside, book) && !IsMarkedRestoredCopy(book)) {
    // The book has a file the restore did not make (a compaction since, a copy): the
    // book as it was before the restore is older than it and never goes back over it.
    // It is kept among the backups.
    QString backup = DatedBackupName(book);
    for (int n = 2; QFileInfo::exists(backup); ++n)
      backup = BackupBaseName(book) + u'_' + Clock::Today().toString(QStringLiteral("yyyy-MM-dd")) + u'_' +
               QString::number(n) + QStringLiteral(".kv4k");
    Paths::EnsureDir(QFileInfo(backup).absolutePath());
    if (std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(backup).constData()) != 0 &&
        !(DurableFile::CopyFile(aside, backup) && QFile::remove(aside))) {
      TErrProcess::LogText(QStringLiteral("恢复前的账簿 %1 没有能移入备份目录").arg(aside));
      return false;
    }
    QFile::remove(RestoredCopyMarkName(book));
    const QString text = QStringLiteral("账簿 %1 上次的恢复没有完成，但账簿此后已有改动，没有放回恢复前的账簿；"
                                        "恢复前的账簿已保存为备份 %2 。")
                             .arg(FileNameOnly(book), QFileInfo(backup).fileName());
    ShowErrorMsg(text, QStringLiteral("E_01322"));
    return true;
  }
  if (!PutBookBack(aside, book)) {
    ShowErrorMsg(QStringLiteral("账簿 %1 上次的恢复没有完成，但恢复前的账簿 %2 不能放回原处，请将它改名为 %1。")
                     .arg(FileNameOnly(book), aside),
                 QStringLiteral("E_01322"));
    return false;
  }
  ShowErrorMsg(QStringLiteral("账簿 %1 上次的恢复没有完成（程序在恢复时被中断），账簿没有恢复，仍是恢复前的样子。")
                   .arg(FileNameOnly(book)),
               QStringLiteral("E_01322"));
  return true;
}

bool TBook::RestoreBook(const QString &backupFile, const QString &bookFile, bool askOverwrite,
                        const std::function<bool()> &openRestored)
{
  CheckFileExists(backupFile);
  std::unique_ptr<QLockFile> hold;
  if (!LockForFileWork(bookFile, hold))
    return false;
  const TKeepLock keep(*this);
  if (hold && !m_keptLock) {
    // A book not open here: its lock is kept for the opening of the restored copy.
    m_keptLock = std::move(hold);
    m_keptLockBook = QFileInfo(bookFile).absoluteFilePath();
  }
  // The check reads every page of the backup: on a thread of its own, like the copy.
  QString damage;
  try {
    FileWork::Run(QStringLiteral("正在检查备份账簿，请稍候..."), [&](TFileWorkProgress &) {
      damage = BackupDamage(backupFile);
      return damage.isEmpty();
    });
  } catch (const std::exception &e) {
    damage = QString::fromUtf8(e.what());
  }
  const QString backupName = FileNameOnly(backupFile);
  if (!damage.isEmpty()) {
    ShowErrorMsg(QStringLiteral("不能恢复账簿：备份文件 %1 已经损坏或者不是账簿（%2），当前账簿没有被改动。").arg(backupName, damage),
                 QStringLiteral("E_00702"));
    return false;
  }
  const bool replacing = QFileInfo::exists(bookFile);
  if (replacing) {
    if (askOverwrite && !AskYesNo(QStringLiteral("是否覆盖已存在的账薄 %1 ？").arg(FileNameOnly(bookFile))))
      return false;
    if (IsOpen() && SamePath(bookFile, FileName))
      CloseBook();  // its lock stays held (keep) until the copy ended
  }
  Paths::EnsureDir(QFileInfo(bookFile).absolutePath());
  if (!JournalSettled(bookFile)) {
    ShowErrorMsg(OpenElsewhereText(bookFile), QStringLiteral("E_00003"));
    return false;
  }
  const auto failed = [&backupName](const QString &why) {
    TErrProcess::LogText(QStringLiteral("备份账薄 %1 没有恢复：%2").arg(backupName, why));
    ShowErrorMsg(QStringLiteral("备份账薄 %1 恢复失败！当前账簿没有被改动。%2").arg(backupName, why), QStringLiteral("E_00702"));
    return false;
  };
  // The book as it was is kept aside until the restored copy has opened: an opening
  // that fails (or a program killed meanwhile) gets it back.
  const QString aside = RestoreAsideName(bookFile);
  QString error;
  if (replacing && !KeepBookAside(bookFile, aside, &error))
    return failed(WriteFailureText(QFileInfo(bookFile).absolutePath(), error));
  struct TAside {
    TBook &book;
    QString path;
    QString bookFile;
    ~TAside()
    {
      if (!path.isEmpty()) {
        QFile::remove(path);
        QFile::remove(RestoredCopyMarkName(bookFile));
      }
      book.m_restoreAside.clear();
    }
  } keptAside{*this, replacing ? aside : QString(), bookFile};
  m_restoreAside = keptAside.path;
  // Written beside the book and renamed over it: the current book stays whole until
  // the restored copy is complete. The checked backup is read through a read-only
  // connection of the work's own.
  bool ok = false;
  try {
    ok = FileWork::Run(QStringLiteral("正在恢复账簿，请稍候..."), [&](TFileWorkProgress &) {
      TDBConnect source;
      source.SetBookPath(backupFile);
      return source.CopyBookTo(bookFile, &error);
    });
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
  }
  if (!ok) {
    // Also when the copy was renamed into place but could not be made durable.
    if (replacing)
      PutBookBack(aside, bookFile);
    return failed(WriteFailureText(QFileInfo(bookFile).absolutePath(), error));
  }
  // Until the restored copy has opened, a next opening puts the book back over this
  // file only (a book with a file of its own since keeps it).
  if (replacing)
    RegularFile::Write(RestoredCopyMarkName(bookFile), FileIdentity(bookFile));
  if (!openRestored || openRestored())
    return true;
  // The restored copy did not open (the opening told why): the book goes back.
  if (IsOpen() && SamePath(bookFile, FileName))
    CloseBook();
  if (!replacing) {
    ShowErrorMsg(QStringLiteral("备份账薄 %1 恢复失败！恢复后的账簿不能打开。").arg(backupName), QStringLiteral("E_00702"));
    return false;
  }
  if (!PutBookBack(aside, bookFile)) {
    keptAside.path.clear();  // the only copy of the book as it was
    ShowErrorMsg(QStringLiteral("备份账薄 %1 恢复失败！恢复后的账簿不能打开，恢复前的账簿保存在 %2 ，请将它改名为 %3。")
                     .arg(backupName, aside, FileNameOnly(bookFile)),
                 QStringLiteral("E_00702"));
    return false;
  }
  keptAside.path.clear();
  const QString text = QStringLiteral("备份账薄 %1 恢复失败！恢复后的账簿不能打开，原来的账簿已经放回，没有被改动。").arg(backupName);
  TErrProcess::LogText(text);
  ShowErrorMsg(text, QStringLiteral("E_00702"));
  return false;
}

QStringList TBook::BackupsOf(const QString &fileName) const
{
  const QFileInfo bi(BackupBaseName(fileName));
  QFileInfoList files = QDir(bi.absolutePath()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
  std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
    return a.lastModified() < b.lastModified();
  });
  QStringList out;
  for (const QFileInfo &fi : files)
    if (IsBackupName(fi.fileName(), bi.fileName()))
      out.append(fi.absoluteFilePath());
  return out;  // oldest first
}

void TBook::RemoveLeftoverTempFiles(const QString &book) const
{
  const QFileInfo bi(book);
  const QString bookName = bi.fileName();
  const QString snapshotName = QFileInfo(TempBookName(book)).fileName();
  const QString plain = PlainBookName(book);
  // The book's lock is held: no replacement of its files is under way.
  const auto sweep = [](const QString &folder, const std::function<bool(const QString &)> &ofThisBook) {
    DurableFile::RemoveLeftoverTemps(folder, ofThisBook);
  };
  const QString asideName = QFileInfo(RestoreAsideName(book)).fileName();
  sweep(bi.absolutePath(), [&](const QString &target) {
    return target == bookName || target == snapshotName || target == asideName ||
           target == QFileInfo(THeldWrites::FileOf(book)).fileName() || target == bookName + QStringLiteral(".RPTSet");
  });
  const auto isBackup = [&](const QString &target) {
    return IsBackupName(target, plain) || IsSettlementCopyName(target, plain);
  };
  sweep(QFileInfo(BackupBaseName(book)).absolutePath(), isBackup);
  sweep(QFileInfo(BackupBaseName(book, true)).absolutePath(), isBackup);
}

int TBook::RemoveLeftoverSuperJournals(const QString &shared) const
{
  const auto journal = [](const QString &db) { return QFileInfo::exists(db + QStringLiteral("-journal")); };
  if (journal(FileName) || (!shared.isEmpty() && journal(shared)))
    return 0;  // a journal may still name a super-journal: it decides whether its commit happened
  const QFileInfo bi(FileName);
  const QString prefix = bi.fileName() + QStringLiteral("-mj");
  int removed = 0;
  const QDir folder(bi.absolutePath());
  for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
    if (name.startsWith(prefix) && QFile::remove(folder.filePath(name)))
      ++removed;
  return removed;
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
