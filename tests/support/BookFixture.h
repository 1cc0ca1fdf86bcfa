#pragma once
// Test support for the tests of whole book files: books in the data folder made from
// the template, statements on a book file through a connection of its own, files with
// given bytes and dates, and other processes of the test program (a second instance).

#include "Book.h"
#include "DBAccess.h"

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QVariantList>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace KvTest {
QString DataDir();    // the books' folder
QString BackupDir();  // the backups' folder

// A new book called name in the data folder, copied from the template book (a file of
// that name is replaced).
QString NewBook(const QString &name);
// One statement on the book file, through a connection of its own; fatal when it fails.
void ExecOnBook(const QString &book, const QString &sql, const QVariantList &params = {});
// Column "v" of the first row of sql on the book file.
QString ValueOnBook(const QString &book, const QString &sql);

// Fatal when the file cannot be written or dated.
void WriteFile(const QString &path, const QByteArray &bytes);
void SetModified(const QString &path, const QDateTime &when);
// A file of those bytes last modified at when.
void WriteDatedFile(const QString &path, const QByteArray &bytes, const QDateTime &when);

// A fresh connection and book object for each case, and nothing of a case left after it.
class BookFixture {
protected:
  void StartBook();   // a new connection and book, the log cleared
  void FinishBook();  // the book, its services and contexts gone; the data and backup folders removed

  std::unique_ptr<TDBConnect> m_connect;
  std::unique_ptr<TBook> m_book;
};

// Holds the background check of a book being opened, right after it took its read
// lock, until Release (at most 10 s); TimedOut tells whether the hold ran out, that is
// whether something waited for the check meanwhile.
class HeldCheck {
public:
  HeldCheck();
  ~HeldCheck();
  HeldCheck(const HeldCheck &) = delete;
  HeldCheck &operator=(const HeldCheck &) = delete;
  void Release();
  bool TimedOut();

private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool timedOut = false;
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();  // the check may outlive the hold
};

// Another process of this test program, started with a role its main() answers and a
// path; killed if it still runs when this goes.
class Child {
public:
  Child(const QString &role, const QString &path);
  ~Child();
  Child(const Child &) = delete;
  Child &operator=(const Child &) = delete;

  // True when the child's first line is greeting.
  bool Says(const QByteArray &greeting);
  bool Ready() { return Says("ready"); }
  bool Kill();    // SIGKILL: the process dies where it stands
  bool Finish();  // its input closed, it ends of itself
  void CloseInput();  // its input closed, without waiting for its end
  int ExitCode() const { return m_p.exitCode(); }

private:
  QProcess m_p;
};

// The child roles main() answers with these:
//   "--hold-lock <file>": holds that lock file, says "ready", and keeps it until its input
//   closes (another instance holding a book). Returns the process's exit code.
int HoldLockUntilInputCloses(int argc, char **argv);
// Reads standard input until it closes.
void WaitForInputToClose();
}
