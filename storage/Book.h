#pragma once
// The open account book: checks a book file before it is opened, opens it (crash
// snapshot, connection, book settings, shared database, compaction and schema
// upgrade of old books, the per-book objects), closes it, keeps the windows saved in
// the book, and does the file operations on books: creating from the template,
// compacting, dated backups, pruning and restoring.
//
// A book open here is held by a lock file beside it ("<book>.lock"), so that no other
// instance of the program opens it for writing at the same time.
//
// While it is open, its crash snapshot "~$<name>" lies beside it: the file as it was
// when it was opened, made in the background (TBookSnapshot) together with a check
// of the book's pages. A snapshot found at an opening is that of an opening that did
// not end through CloseBook, and is kept as a dated backup. The writes made before the
// check answered are held off the file ("<book>-held" keeps them, THeldWrites) and
// written once the book was found sound.

#include "SqlCatalog.h"
#include "sdObject.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

class TDBConnect;
class TBookSnapshot;
class THeldWrites;
class QLockFile;

using THistoryList = QList<QPair<QString, int>>;  // window class name, object number

// The transaction copied in a register for pasting. The book owns it and empties it
// when the book closes: a copied transaction never reaches another book.
class TClipBoardRecord {
public:
  bool IsEmpty() const { return !m_record; }
  void Set(std::unique_ptr<TsdObject> record) { m_record = std::move(record); }
  TsdObject *Record() const { return m_record.get(); }
  void Clear() { m_record.reset(); }

private:
  std::unique_ptr<TsdObject> m_record;
};

class TBook : public TsdObject {
public:
  // Result codes of CanOpenBook.
  enum : int {
    CanOpen = 0, FileMissing = -1, ReadOnly = -2, NotADatabase = -3, BackupFile = -5, Unreadable = -6,
    OpenElsewhere = -7, Damaged = -8, NotABook = 1, BadVersion = 2, PasswordCancelled = 3, WrongPassword = 4
  };

  explicit TBook(TDBConnect *connection);
  ~TBook() override;

  int CanOpenBook(const QString &fileName, QString &passwordHash);
  // 0 when opened; -1 when the shared database could not be attached or the book is
  // damaged (both reported here); every other failure raises EKvError with the
  // reason. A failed opening leaves nothing behind: no connection, lock or snapshot.
  // Damage found by the background check after the opening refuses every write, and
  // then reports it and closes the book on the application's event loop.
  int OpenBook(const QString &fileName, const QString &passwordHash);
  // Closes the book; the snapshot of this opening is removed without waiting for it.
  void CloseBook();
  // Waits for the background work of the open book, then writes what was held for it
  // (between writes): true when its snapshot is in place (or none was to be made) and
  // its pages are sound.
  bool WaitForSnapshot();
  // The program ends: the snapshot's copy and the check of the pages are stopped
  // instead of waited for, so that the last writes (the open windows) go at once. The
  // book is checked again at its next opening; a book already found damaged still takes
  // no write. The snapshot, when the book then closes, is renamed aside and removed
  // when the book object goes (or opens a book again), by a process of its own that the
  // program's end does not wait for.
  void StopBackgroundWork();
  // Every write into the open book asks the check of its pages first (the book's
  // connection's write gate). While the check runs, the write is held (THeldWrites): the
  // program reads it as made, the side file keeps it against a crash (the opening's own
  // writes, which the next opening makes again, only with a later write), and it reaches
  // the book file once the check found the book sound. Once the book is known to be
  // damaged, the held writes are given up and every write is refused with the
  // damaged-book text, and the book is closed and the message (saying that the
  // changes since the opening were not written) shown from the event loop, whichever of
  // the check's end and the write comes first. Closing the book waits for the check's
  // answer when writes are held.
  //
  // How a write waits: wait(waitFor) returns once waitFor(ms), which waits at most ms,
  // answered true. Without one (tests, benchmarks) the write blocks until the check
  // ended; the program keeps its window painted and shows its progress window.
  using CheckWait = std::function<void(const std::function<bool(int ms)> &waitFor)>;
  static void SetCheckWait(CheckWait wait);
  // The damaged-book message, pointing to the book's backups.
  QString DamagedBookText(const QString &fileName) const;
  bool IsOpen() const;
  void CheckOpen() const;  // raises "你必须首先打开一个账薄！"
  static void CheckFileExists(const QString &path);
  // Whether another running instance holds the book.
  static bool IsBookOpenElsewhere(const QString &path);
  // While one lives, closing the book keeps its lock file held, and opening the same
  // book again here takes that lock back: a book closed for work on its file (a
  // settlement, a restore) cannot be opened by another instance before it is open here
  // again. A lock still kept when the last one ends is let go then.
  class TKeepLock {
  public:
    explicit TKeepLock(TBook &book);
    ~TKeepLock();
    TKeepLock(const TKeepLock &) = delete;
    TKeepLock &operator=(const TKeepLock &) = delete;

  private:
    TBook &m_book;
  };

  QString GetVersion() const { return Version; }
  static QString ReadBookVersion(TDBConnect &connect);
  QString GetPasswordHash() const { return PasswordHash; }
  // Stores the hash of password (empty: no password). Raises EKvError when no book is
  // open, the password is longer than the prompt takes (MaxBookPasswordLength) or the
  // row cannot be written; the stored password is then unchanged.
  void SetPassword(const QString &password);
  static QString HashPassword(const QString &text);
  int SetLinkDB();
  int LoadHistory(THistoryList &list);
  // Replaces the saved windows whole; false (nothing written) when a statement fails.
  // A list equal to the saved one is not written again.
  bool SaveHistory(const THistoryList &list);
  void CloseConnection();
  void Reconnect();
  void SetFileName(const QString &path);
  QString TempBookName(const QString &path = QString()) const;
  // Makes this opening's snapshot now (false when another snapshot lies there).
  bool CreateTempBook();
  // Removes this opening's snapshot; a snapshot it did not make is never touched.
  bool DeleteTempBook();
  TDBConnect &Connection() { return *m_connect; }

  // ---- book files ----
  QString TemplateFileName() const;
  // Every failure is shown with its cause (and logged).
  bool CreateBook(QString fileName);
  // Whether name (without folder and extension) can be a new book's: IsValidFileName,
  // with room for every file name the program writes for the book.
  bool IsValidBookName(const QString &name) const;
  // Compaction and backups: why, when the work failed writing (empty when the user
  // declined or the refusal was shown).
  bool CompactBook(const QString &fileName, const QString &copyTo = QString(), QString *why = nullptr);
  // Whether compacting the (closed) book gives back enough to be worth its time: at
  // least CompactFreeShare of its pages are free and they come to CompactMinFreeBytes
  // or more. A book SQLite cannot read answers false.
  static constexpr double CompactFreeShare = 0.2;
  static constexpr qint64 CompactMinFreeBytes = 4 * 1024 * 1024;
  static bool CompactingPays(const QString &fileName);
  bool BackupBook(QString fileName = QString(), QString backupName = QString(), bool overwrite = false,
                  QString *why = nullptr);
  // Why a file could not be written in folder, for the user: the folder that cannot be
  // written, a full disk..., with the system's detail.
  static QString WriteFailureText(const QString &folder, const QString &detail);
  static bool WritableFolder(const QString &folder);
  // Replaces bookFile by a copy of backupFile, written beside it and renamed over it
  // once complete; askOverwrite asks before an existing bookFile is replaced. The
  // backup is checked first (a damaged one, or one of a version or form the opening
  // refuses, is refused before the question) and then copied, both on a thread of
  // their own (FileWork); when either fails, bookFile stays as it was and no temporary
  // file is left. The open book, when it is bookFile, is closed for the copy; its lock
  // is held until the copy ended.
  //
  // openRestored, when given, opens the restored book (with every test of an opening:
  // password, upgrade...). Until it answers true, the book as it was is kept aside
  // (RestoreAsideName); when it answers false the book is put back as it was, and the
  // answer is false. Killed meanwhile, the next opening of bookFile puts it back and
  // says so, but only over the restored copy (RestoredCopyMarkName names its file): a
  // book that has a file of its own since is left as it is, and the book as it was goes
  // into the backups.
  bool RestoreBook(const QString &backupFile, const QString &bookFile, bool askOverwrite = true,
                   const std::function<bool()> &openRestored = {});
  // Where a book replaced by a restore waits until the restored copy has opened, and
  // the mark naming the file of the restored copy (device and inode) meanwhile.
  static QString RestoreAsideName(const QString &book);
  static QString RestoredCopyMarkName(const QString &book);
  QString BackupBaseName(const QString &fileName, bool inUpgradeFolder = false) const;
  QString DatedBackupName(const QString &fileName, bool inUpgradeFolder = false) const;
  void GetBackupFiles(const QString &fileName, QString &oldestFile, QString &newestFile, int &count,
                      QDateTime &newestDate) const;
  QDateTime LatestBackupDate() const;
  // Keeps the newest keep backups of the book (the open one when fileName is empty);
  // other books' backups and settlement backups are never touched.
  void DeleteTooMuchBackupFiles(int keep, const QString &fileName = QString());
  // Whether fileName (without folder) is a dated backup of the book bookName (file name
  // without extension): "<bookName>_<yyyy-mm-dd>[_n].kv4k", no settlement backup.
  static bool IsBackupName(const QString &fileName, const QString &bookName);
  // The settlement copy's name for the book at fileName: its dated backup name with
  // " 结算备份" before the extension; and whether fileName (without folder) is one of
  // the book bookName (file name without extension).
  QString SettlementCopyName(const QString &fileName) const;
  static bool IsSettlementCopyName(const QString &fileName, const QString &bookName);
  // While one lives, a mark beside the book says that it is being settled. An opening
  // that finds the mark (the program was killed during the settlement, whose one
  // transaction is then rolled back) tells the user that the book was not settled.
  class TSettlementMark {
  public:
    explicit TSettlementMark(const QString &book);
    ~TSettlementMark();
    TSettlementMark(const TSettlementMark &) = delete;
    TSettlementMark &operator=(const TSettlementMark &) = delete;

  private:
    QString m_path;
  };
  static QString SettlementMarkName(const QString &book);
  // Removes the temporary files that a killed compaction, snapshot, create, backup,
  // settlement copy or restore of book left beside it and in the backup folder.
  void RemoveLeftoverTempFiles(const QString &book) const;
  // Removes the super-journals ("<book>-mj...") that saves of earlier versions, killed
  // while they committed into the book and the shared database together, left beside
  // the open book; only when neither the book nor the shared database has a journal
  // that could still name one. Answers how many went.
  int RemoveLeftoverSuperJournals(const QString &shared) const;

  // Folders, from the settings object when there is one.
  static QString DataDir();
  static QString BackupPath();
  // Whether the whole database of connect passes SQLite's integrity check.
  static bool IntegrityOk(TDBConnect &connect);

  TClipBoardRecord ClipboardRecord;
  QString FileName;
  QString TempFileName;
  QString PasswordHash;
  QString Version;

private:
  bool KeepCrashSnapshot();
  // A book kept aside by a restore that never ended is put back (and the user told).
  bool PutBackCutRestore(const QString &book);
  static bool PutBookBack(const QString &aside, const QString &book);
  static void TellCutSettlement(const QString &book);
  int OpenLocked(const QString &passwordHash);
  void StartBackgroundWork(bool withSnapshot);
  void BackgroundFinished(int state);
  bool WriteAllowed(QString *why);
  // Once the check answered (or, with wait, once it will have), between writes: the held
  // writes are written into a sound book and given up for a damaged one.
  void SettleHeldWrites(bool wait);
  // The writes an opening that did not end kept beside the book, entered again.
  void EnterLeftHeldWrites();
  QString HeldLostText() const;
  void OpenSteps(const QString &fileName, const QString &passwordHash);
  QStringList BackupsOf(const QString &fileName) const;
  bool LockForFileWork(const QString &book, std::unique_ptr<QLockFile> &lock);
  bool CompactFile(const QString &fileName, const QString &copyTo, QString &error);
  // Why a book file that SQLite opens is no book this program opens: its tables or its
  // version (code CanOpen when it is one). damaged: a damaged page failed the reading.
  struct TContentRefusal {
    int code;
    QString text;
    const char *number;
    bool damaged;
  };
  static TContentRefusal ContentRefusal(TDBConnect &connect);
  // What is wrong with backupFile as a book to restore; empty when it is a sound book
  // of a version that opens.
  // Its pages and rows are checked (quick_check): the copy made of it builds every
  // index again from the rows, so the indexes of the backup are not compared with them.
  static QString BackupDamage(const QString &backupFile);

  SQL_STATEMENT(SQL_QuickCheck, "PRAGMA quick_check");
  SQL_STATEMENT(SQL_IntegrityCheck, "PRAGMA integrity_check");
  SQL_STATEMENT(SQL_FreePages,
                "select page_count, freelist_count, page_size from pragma_page_count, pragma_freelist_count, pragma_page_size");
  SQL_STATEMENT(SQL_SharedFile, "select file from pragma_database_list where name='link'");
  SQL_STATEMENT(SQL_ReadShared, "select count(*) as n from link.sqlite_schema");
  SQL_STATEMENT(SQL_LoadHistory, "select ClassName, InnerNumber from TbHistory order by rowid");
  SQL_STATEMENT(SQL_ClearHistory, "delete from TbHistory");
  SQL_STATEMENT(SQL_InsertHistory, "insert into TbHistory (ClassName, InnerNumber) values (?, ?)");

  // While a backup or compaction of the open book runs, what runs ("正在备份账簿"):
  // every write of the book is refused with it meanwhile.
  struct TFileWorkGuard {
    TBook &book;
    bool set;
    TFileWorkGuard(TBook &b, const QString &file, const QString &what);
    ~TFileWorkGuard();
  };
  QString m_fileWork;
  TDBConnect *m_connect;
  std::unique_ptr<QLockFile> m_lock;
  int m_keepLock = 0;                     // TKeepLock objects alive
  std::unique_ptr<QLockFile> m_keptLock;  // the lock of a book closed while one lived
  QString m_keptLockBook;                 // and that book
  std::unique_ptr<TBookSnapshot> m_snapshot;
  bool m_snapshotOwned = false;  // TempFileName, when it exists, was made by this opening
  int m_writesWaiting = 0;       // writes waiting for the check (the book is not closed under them)
  std::unique_ptr<THeldWrites> m_held;  // the writes held until the check answers
  bool m_heldLost = false;              // held writes were given up: the book is damaged
  std::thread m_remover;         // removes the last closed book's snapshot
  bool m_ending = false;         // the program ends (StopBackgroundWork)
  QString m_leftAtEnd;           // the snapshot set aside at the end, still to remove
  void RemoveLeftAtEnd();
  void RemoveInBackground(const QString &file);
  QString m_restoreAside;   // the book kept aside by the restore under way here
  QString m_typedPassword;  // kept between the check and the opening to renew an old digest
};

