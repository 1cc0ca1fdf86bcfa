/*
 * Copies and checks an open book in a background thread while a read transaction keeps the file
 * unchanged. Start launches Run and waits until the lock is held or refused; Run then copies,
 * checks, releases the lock, publishes the end state and posts the finished call to the
 * application's thread. Both sides meet in Shared, whose mutex guards the state and whose
 * condition variable wakes the waiters, among them the busy handler of the guarded connection.
 * Cancel sets a flag, interrupts the check and joins the thread.
 */
#include "BookSnapshot.h"

#include "DurableFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QTimer>

#include <chrono>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

TBookSnapshot::Pause &PauseForTests()
{
  static TBookSnapshot::Pause pause;
  return pause;
}

bool IsDamageCode(int rc)
{
  // Extended result codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) masked
  // with 0xff is 11, SQLITE_CORRUPT.
  return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

} // namespace

bool IsDamagedDatabaseMessage(const QString &message)
{
  return message.contains(QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT))) ||
         message.contains(QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)));
}

// Owned jointly by the object and its thread. Once the thread runs, the fields down to finished
// are touched only under the mutex, apart from the two meant for the busy handler.
struct TBookSnapshot::Shared {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  State state = State::Starting;
  bool started = false;  // the read lock was taken: the opening may go on
  QString error;
  sqlite3 *db = nullptr;  // the thread's connection while it checks (for Cancel)
  bool cancel = false;
  std::function<void(State)> finished;
  // Used only by the busy handler, on the thread of the guarded connection.
  int timeoutMs = 5000;
  QElapsedTimer busySince;

  void Set(State s, const QString &why = QString())
  {
    {
      std::lock_guard<std::mutex> lock(mutex);
      state = s;
      // Stays true once set, so Start can tell a lock that was taken from one refused even if the
      // work has already ended.
      started = started || s == State::Running;
      if (!why.isEmpty())
        error = why;
    }
    changed.notify_all();
  }
  // The caller must hold the mutex. A new object counts as busy too, so the waiting methods return
  // only after a Start.
  bool Busy() const { return state == State::Starting || state == State::Running; }
};

TBookSnapshot::TBookSnapshot() : m_shared(std::make_shared<Shared>()) {}

TBookSnapshot::~TBookSnapshot()
{
  Cancel();
}

void TBookSnapshot::SetPauseForTests(std::function<void()> pause)
{
  if (pause)
    PauseForTests() = [pause = std::move(pause)](const std::function<bool()> &) { pause(); };
  else
    PauseForTests() = nullptr;
}

void TBookSnapshot::SetCancellablePauseForTests(Pause pause)
{
  PauseForTests() = std::move(pause);
}

namespace {

using State = TBookSnapshot::State;

// quick_check of the connection's database: Done, Damaged (error: SQLite's first
// finding), Cancelled when interrupted, Failed when it could not run.
State CheckPages(sqlite3 *db, QString *error)
{
  sqlite3_stmt *st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_step(st);
  State result = State::Done;
  if (rc == SQLITE_ROW) {
    // quick_check answers a single row "ok" for a sound database and otherwise one row per
    // problem, of which only the first is read.
    const QString first = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    if (first != QLatin1String("ok")) {
      result = State::Damaged;
      *error = first;
    }
  } else if (rc != SQLITE_DONE) {
    *error = QString::fromUtf8(sqlite3_errmsg(db));
    result = IsDamageCode(rc) ? State::Damaged : (rc & 0xff) == SQLITE_INTERRUPT ? State::Cancelled : State::Failed;
  }
  sqlite3_finalize(st);
  return result;
}

} // namespace

void TBookSnapshot::Run(std::shared_ptr<Shared> shared, QString book, QString snapshot, Pause pause)
{
  // The user's work comes first: this thread takes what the processor has left.
  setpriority(PRIO_PROCESS, id_t(gettid()), 10);
  sqlite3 *db = nullptr;
  int rc = sqlite3_open_v2(book.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 10000);
    // Reading the schema inside the transaction takes the read lock.
    rc = sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  }
  // A failed open usually still yields a handle carrying the message; it is null only when memory
  // ran out. Closing a null handle does nothing.
  if (rc != SQLITE_OK) {
    const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close_v2(db);
    shared->Set(IsDamageCode(rc) ? State::Damaged : State::Failed, why);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->db = db;
  }
  shared->Set(State::Running);
  const std::function<bool()> cancelled = [&shared] {
    std::lock_guard<std::mutex> lock(shared->mutex);
    return shared->cancel;
  };
  if (pause)
    pause(cancelled);

  QString error;
  State result = State::Done;
  if (snapshot.isEmpty()) {
    // An interrupt sent while no statement runs has no effect, so the flag is tested to catch a
    // cancel that came before the check.
    result = cancelled() ? State::Cancelled : CheckPages(db, &error);
  } else {
    // A snapshot of a read-only book is still writable by its owner.
    const int perms = int(QFile::permissions(book) | QFileDevice::WriteOwner);
    // The check reads the book, not the copy; the read lock keeps the two alike. A false answer
    // from this writer keeps the copy from taking the snapshot's place.
    const bool ok = DurableFile::Replace(
        snapshot,
        [&](const QString &tmp, QString *err) {
          if (!DurableFile::CopyContents(book, tmp, err, cancelled)) {
            // A copy stopped by a cancel also lands here; the cancel flag turns the result into
            // Cancelled further down.
            result = State::Failed;
            return false;
          }
          result = cancelled() ? State::Cancelled : CheckPages(db, err);
          return result == State::Done;
        },
        &error, perms);
    if (!ok && result == State::Done)
      result = State::Failed;  // the copy could not be synced or renamed into place
  }
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    // Cleared under the mutex before the connection is closed, so Cancel cannot interrupt a closed
    // handle.
    shared->db = nullptr;
    if (shared->cancel)
      result = State::Cancelled;
  }
  // The read lock must be gone before Set wakes the waiters, or the guarded connection would retry
  // its write and meet the lock again.
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  std::function<void(State)> finished;
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (result != State::Cancelled)
      finished = shared->finished;
  }
  shared->Set(result, error);
  if (finished)
    PostFinished(shared, result);
}

void TBookSnapshot::PostFinished(const std::shared_ptr<Shared> &shared, State result, int afterMs)
{
  QCoreApplication *app = QCoreApplication::instance();
  if (!app)
    return;
  // A queued call does not keep Shared alive: after the object is destroyed, lock() gives null and
  // nothing is called.
  std::weak_ptr<Shared> weak = shared;
  const auto deliver = [weak, result] {
    if (std::shared_ptr<Shared> alive = weak.lock()) {
      // finished is read at delivery, so a Cancel after posting still silences it. The call is
      // made on a copy and without the mutex, so it may use this object's methods, even Cancel.
      std::function<void(State)> call;
      {
        std::lock_guard<std::mutex> lock(alive->mutex);
        call = alive->finished;
      }
      if (call)
        call(result);
    }
  };
  // From the thread of the work at once; a later call comes from the application's thread.
  if (afterMs > 0)
    QTimer::singleShot(afterMs, app, deliver);
  else
    QMetaObject::invokeMethod(app, deliver, Qt::QueuedConnection);
}

void TBookSnapshot::NotifyAgain(int afterMs)
{
  State state;
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (m_shared->Busy() || !m_shared->finished)
      return;
    state = m_shared->state;
  }
  PostFinished(m_shared, state, afterMs);
}

bool TBookSnapshot::WaitFor(int ms) const
{
  std::unique_lock<std::mutex> lock(m_shared->mutex);
  return m_shared->changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_shared->Busy(); });
}

bool TBookSnapshot::Start(const QString &book, const QString &snapshot, std::function<void(State)> finished,
                          QString *error)
{
  // No lock is needed, as the thread does not exist yet. Nothing resets state, started or cancel,
  // so an object serves one Start.
  m_shared->finished = std::move(finished);
  m_thread = std::thread(&TBookSnapshot::Run, m_shared, book, snapshot, PauseForTests());
  std::unique_lock<std::mutex> lock(m_shared->mutex);
  m_shared->changed.wait(lock, [this] { return m_shared->state != State::Starting; });
  // A small book may be copied and checked before this thread wakes: what became of it
  // after the start is reported when the work ends, not here.
  if (m_shared->started)
    return true;
  if (error)
    *error = m_shared->error;
  lock.unlock();
  m_thread.join();
  return false;
}

// SQLite calls this when a lock is in the way: 1 means try again, 0 makes the statement fail as
// busy. count is the number of earlier calls for the same lock.
int TBookSnapshot::BusyHandler(void *arg, int count)
{
  Shared *shared = static_cast<Shared *>(arg);
  {
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (shared->Busy()) {
      // Our own read lock: it is released when the copy and the check are done.
      shared->changed.wait(lock, [shared] { return !shared->Busy(); });
      // The time spent on our own work does not count against timeoutMs: the next call, even with
      // count above 0, starts the clock anew.
      shared->busySince.invalidate();
      return shared->state == State::Damaged ? 0 : 1;
    }
    if (shared->state == State::Damaged)
      return 0;
  }
  // Another process holds the book: wait a bounded time, as sqlite3_busy_timeout does.
  if (count == 0 || !shared->busySince.isValid())
    shared->busySince.start();
  if (shared->busySince.elapsed() >= shared->timeoutMs)
    return 0;
  // The sleeps grow from 1 ms at count 0 to 10 ms at count 9 and stay there.
  sqlite3_sleep(count < 10 ? count + 1 : 10);
  return 1;
}

void TBookSnapshot::GuardWrites(sqlite3 *db, int timeoutMs)
{
  m_shared->timeoutMs = timeoutMs;
  // A connection has one busy handler, so a later sqlite3_busy_timeout on db would remove this
  // guard.
  sqlite3_busy_handler(db, &TBookSnapshot::BusyHandler, m_shared.get());
}

TBookSnapshot::State TBookSnapshot::Wait() const
{
  std::unique_lock<std::mutex> lock(m_shared->mutex);
  m_shared->changed.wait(lock, [this] { return !m_shared->Busy(); });
  return m_shared->state;
}

TBookSnapshot::State TBookSnapshot::CurrentState() const
{
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->state;
}

bool TBookSnapshot::Finished() const
{
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return !m_shared->Busy();
}

QString TBookSnapshot::Error() const
{
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->error;
}

void TBookSnapshot::Cancel()
{
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    // Cleared even when the work has ended, so that a call already queued is dropped.
    m_shared->finished = nullptr;
    if (m_shared->Busy()) {
      m_shared->cancel = true;
      if (m_shared->db)
        sqlite3_interrupt(m_shared->db);
    }
  }
  // Joined outside the mutex, since Run still needs it to finish.
  if (m_thread.joinable())
    m_thread.join();
}
