/*
 * Runs a work function on a new thread while the caller waits, and hands its result or its
 * exception message back. Run shares the progress object and a TWorkEnd, both in its own stack
 * frame, with that thread; the mutex of TWorkEnd guards the outcome and its condition variable
 * ends the wait. A waiter, the scoped one before the program-wide one, may fill the wait, but Run
 * returns only after the thread is joined.
 */
#include "FileWork.h"

#include "sdObject.h"

#include <condition_variable>
#include <mutex>
#include <thread>

double TFileWorkProgress::Share() const
{
  const qint64 total = Total();
  return total > 0 ? qBound(0.0, double(Done()) / double(total), 1.0) : 0.0;
}

namespace {

FileWork::Waiter &ProgramWaiter()
{
  static FileWork::Waiter waiter;
  return waiter;
}

FileWork::Waiter &ScopedWaiter()
{
  static FileWork::Waiter waiter;
  return waiter;
}

std::function<void()> &WorkPause()
{
  static std::function<void()> pause;
  return pause;
}

std::atomic<int> g_running{0};
thread_local TFileWorkProgress *t_progress = nullptr;

// What the work's thread hands back to the caller.
struct TWorkEnd {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool result = false;
  QString error;  // the message of an exception of the work
};

} // namespace

namespace FileWork {

void SetWaiter(Waiter waiter)
{
  ProgramWaiter() = std::move(waiter);
}

TWaiterScope::TWaiterScope(Waiter waiter) : m_previous(std::move(ScopedWaiter()))
{
  ScopedWaiter() = std::move(waiter);
}

TWaiterScope::~TWaiterScope()
{
  ScopedWaiter() = std::move(m_previous);
}

void SetPauseForTests(std::function<void()> pause)
{
  WorkPause() = std::move(pause);
}

TFileWorkProgress *CurrentProgress()
{
  return t_progress;
}

bool Running()
{
  return g_running.load() > 0;
}

bool Run(const QString &text, const Work &work)
{
  TFileWorkProgress progress;
  TWorkEnd end;
  // Copied before the thread starts, so the thread does not read the shared function itself.
  const std::function<void()> pause = WorkPause();
  struct TCount {
    TCount() { ++g_running; }
    ~TCount() { --g_running; }
  } running;
  std::thread thread([&] {
    bool result = false;
    QString error;
    try {
      t_progress = &progress;
      if (pause)
        pause();
      result = work(progress);
    } catch (const std::exception &e) {
      error = QString::fromUtf8(e.what());
    } catch (...) {
      error = QStringLiteral("unknown error");
    }
    const std::lock_guard<std::mutex> lock(end.mutex);
    end.result = result;
    end.error = error;
    end.done = true;
    end.ended.notify_all();
  });
  const auto waitFor = [&end](int ms) {
    std::unique_lock<std::mutex> lock(end.mutex);
    // The predicate covers a work that ended before this wait began as well as spurious wakeups; a
    // negative ms counts as 0.
    return end.ended.wait_for(lock, std::chrono::milliseconds(qMax(ms, 0)), [&end] { return end.done; });
  };
  const Waiter waiter = ScopedWaiter() ? ScopedWaiter() : ProgramWaiter();
  try {
    if (waiter)
      waiter(text, waitFor, progress);
  } catch (...) {
    // The waiter's own failure does not end the wait: the work uses this frame.
  }
  // With no waiter, or one that returned early, this loop does the waiting.
  while (!waitFor(1000)) {
  }
  thread.join();
  if (!end.error.isEmpty())
    throw EKvError(end.error);
  return end.result;
}

} // namespace FileWork
