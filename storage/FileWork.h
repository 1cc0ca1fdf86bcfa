#pragma once
// Long work on book files (a backup, a compaction, a settlement) runs on a thread of
// its own, on connections it opens there, while the calling thread waits for it
// through the waiter that the program installs: the program keeps its windows
// painted and shows the progress window meanwhile. Without a waiter (tests of the
// model, benchmarks) the caller simply blocks until the work ended.
//
// The work tells how far it got through its progress object (any unit: bytes,
// rows...), which the waiter reads from the calling thread. An exception of the work
// is raised again on the calling thread (as EKvError with its message) once the
// thread has ended. Nothing is cancelled: a work that writes a book ends whole or
// leaves the book as it was, and the caller waits for it.

#include <QString>
#include <atomic>
#include <functional>

class TFileWorkProgress {
public:
  void Set(qint64 done, qint64 total)
  {
    m_total.store(total);
    m_done.store(done);
  }
  void SetDone(qint64 done) { m_done.store(done); }
  qint64 Done() const { return m_done.load(); }
  qint64 Total() const { return m_total.load(); }
  // done of total as a share from 0 to 1 (0 while the total is unknown).
  double Share() const;

private:
  std::atomic<qint64> m_done{0};
  std::atomic<qint64> m_total{0};
};

namespace FileWork {

using Work = std::function<bool(TFileWorkProgress &progress)>;
// waitFor(ms) waits at most ms for the work and answers whether it has ended; the
// waiter returns once it answered true. text says what runs ("正在备份账簿...").
using Waiter =
    std::function<void(const QString &text, const std::function<bool(int ms)> &waitFor, const TFileWorkProgress &)>;

// The program-wide waiter (none: block).
void SetWaiter(Waiter waiter);

// While it lives, work run on this thread is waited for by waiter instead of the
// program-wide one (a dialog that shows the progress in a bar of its own).
class TWaiterScope {
public:
  explicit TWaiterScope(Waiter waiter);
  ~TWaiterScope();
  TWaiterScope(const TWaiterScope &) = delete;
  TWaiterScope &operator=(const TWaiterScope &) = delete;

private:
  Waiter m_previous;
};

// Runs work on a thread of its own and answers its result once it ended.
bool Run(const QString &text, const Work &work);
// Whether a work started by Run has not ended yet.
bool Running();
// On the work's thread, the progress of that work; elsewhere none. A compact copy
// (VACUUM INTO) made there reports the bytes it wrote of those it needs through it.
TFileWorkProgress *CurrentProgress();

// Runs on the work's thread before the work (tests hold the work there to see the
// calling thread go on).
void SetPauseForTests(std::function<void()> pause);

} // namespace FileWork
