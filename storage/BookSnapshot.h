#pragma once
// The work done beside an opened book while the user already works with it: the
// crash snapshot ("~$<name>", the book file as it was when it was opened) and the
// check that the book's pages are sound (SQLite's quick_check).
//
// Both run in a thread of their own, on a connection of their own that holds a read
// transaction from before the book's first write until the snapshot is in place: the
// copy is a plain kernel copy of the file, consistent because no writer can change
// the file while the read lock is held. The book asks the state before every write
// (TBook's write gate: a write is held off the file while the work runs and refused
// once the book is known to be damaged); a write of the book's connection that meets
// the read lock all the same (a held transaction too large for the page cache) waits
// for that work (GuardWrites) instead of timing out.
//
// The connection of the thread is used only by that thread.

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

class TBookSnapshot {
public:
  enum class State {
    Starting,  // taking the read lock
    Running,   // read lock held: copying and checking
    Done,      // snapshot in place (when one was asked for) and the book sound
    Damaged,   // the check found the book damaged; no snapshot was made
    Failed,    // the read lock, the copy or the check could not be done (Error())
    Cancelled
  };

  TBookSnapshot();
  ~TBookSnapshot();  // cancels and waits for the thread
  TBookSnapshot(const TBookSnapshot &) = delete;
  TBookSnapshot &operator=(const TBookSnapshot &) = delete;

  // Starts the work on book; snapshot empty means check only. Answers once the read
  // lock is held (true) or could not be taken (false, with the reason in error).
  // finished runs on the thread of the application object when the work ended
  // (not when it was cancelled), provided this object still exists.
  bool Start(const QString &book, const QString &snapshot, std::function<void(State)> finished,
             QString *error = nullptr);
  // Makes db wait for the work when it meets the read lock, and refuse to write once
  // the book is known to be damaged; beyond that a busy database is waited for at most
  // timeoutMs. db must be closed before this object is destroyed.
  void GuardWrites(sqlite3 *db, int timeoutMs);

  State Wait() const;  // blocks until the work ended
  // Waits at most ms for the work to end; true when it has.
  bool WaitFor(int ms) const;
  // Posts the finished call once more, after afterMs (for a receiver that had to put it
  // off); nothing while the work runs or when it was cancelled.
  void NotifyAgain(int afterMs = 0);
  State CurrentState() const;
  bool Finished() const;
  QString Error() const;
  // Stops the copy and the check (the check's statement is interrupted on the thread's
  // own connection), then waits for the thread, a fraction of a second; a snapshot not
  // yet in place is not made.
  void Cancel();

  // Runs in the thread right after the read lock is taken (tests hold the copy up);
  // each start takes the one set at that moment. The pause is given a test that turns
  // true once the work is cancelled.
  using Pause = std::function<void(const std::function<bool()> &cancelled)>;
  static void SetPauseForTests(std::function<void()> pause);
  static void SetCancellablePauseForTests(Pause pause);

private:
  struct Shared;
  static int BusyHandler(void *arg, int count);
  static void Run(std::shared_ptr<Shared> shared, QString book, QString snapshot, Pause pause);
  static void PostFinished(const std::shared_ptr<Shared> &shared, State result, int afterMs = 0);

  std::shared_ptr<Shared> m_shared;
  std::thread m_thread;
};

// Whether an SQLite error message is that of a damaged or truncated database file.
bool IsDamagedDatabaseMessage(const QString &message);
