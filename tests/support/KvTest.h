#pragma once
// Test support: every test program runs with KORVANE_HOME set to a fresh temporary
// folder, and can make small books with the rows a case needs.

#include "DBAccess.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace KvTest {
// The per-user root of this test run.
QString Home();
// Entries of the error log so far, and a fresh start of it.
QString ReadLog();
void ClearLog();
int LogEntryCount();

// While it lives, no file of this process grows beyond a few bytes (RLIMIT_FSIZE, with
// SIGXFSZ ignored): writes fail as on a full disk, also for root.
class FullDisk {
public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk &) = delete;
  FullDisk &operator=(const FullDisk &) = delete;

private:
  unsigned long long m_soft = 0;
  void (*m_handler)(int) = nullptr;
};

// While it lives, path (a file or a folder) cannot be written, nor anything made in,
// renamed in or removed from it: for a user through its permissions (read and, for a
// folder, enter only), for the superuser, whom permissions do not bind, also through the
// file system's immutable flag. Ok() tells whether that could be done; the test fails
// when it could not, rather than skip. The path's permissions are given back at the end.
class ReadOnlyPath {
public:
  explicit ReadOnlyPath(const QString &path);
  ~ReadOnlyPath();
  ReadOnlyPath(const ReadOnlyPath &) = delete;
  ReadOnlyPath &operator=(const ReadOnlyPath &) = delete;
  bool Ok() const { return m_ok; }

private:
  QString m_path;
  bool m_ok = false;
  bool m_immutable = false;
  int m_mode = 0;
};

// Runs one fixture statement on the current connection; a failure ends the test program.
void Exec(const QString &sql, const QVariantList &params = {});
// The first column of the first row as an integer, -1 when there is no row or the query
// fails.
int Count(const QString &sql, const QVariantList &params = {});
// How SQLite reads each table of sql with params on the current connection: the details
// of its plan's searches and scans ("SEARCH a USING ...", "SCAN a").
QStringList PlanSearches(const QString &sql, const QVariantList &params);
// The whole content of the current book, table by table and row by row (sorted), for
// comparing before and after.
QString BookContent();

// Reads a list of tables and their columns, one "Table: Col1 Col2 ..." a line.
QList<QPair<QString, QStringList>> ReadTableColumns(const QString &file);

// Runs trusted script on connect in one transaction (one sync, not one per statement);
// a failure ends the test program.
void RunScript(TDBConnect &connect, const QString &script);

// Prepares on connect each statement of the catalogue whose name begins with one of
// prefixes (every one when prefixes is empty), without running it. Answers how many it
// prepared; each that does not prepare is added to failures as "name: error".
int PrepareCatalogued(TDBConnect &connect, QStringList *failures, const QStringList &prefixes = {});

// A book file in its own temporary folder with a connection that is opened and made
// the current one. script is run first (the program's own SQL).
class ScratchBook {
public:
  explicit ScratchBook(const QString &script = QString(), const QString &fileName = QStringLiteral("test.kv4"));
  ~ScratchBook();
  QString Path() const { return m_path; }
  QString Folder() const { return m_dir.path(); }
  TDBConnect &Connection() { return *m_connect; }

private:
protected:
  struct FromFile {};
  ScratchBook(FromFile, const QString &source, const QString &fileName);
  QTemporaryDir m_dir;
  QString m_path;
  std::unique_ptr<TDBConnect> m_connect;
};

// A copy of the template book with the shared database attached, made the current
// connection: a new, empty book as the program creates it.
class TemplateBook : public ScratchBook {
public:
  explicit TemplateBook(const QString &fileName = QStringLiteral("book.kv4"));
  static QString TemplatePath();  // built once per test run in the test's home
  static QString SharedPath();
};
}

namespace KvTest {
// Runs the tests of Test under an application object of type App, with the test
// environment prepared first.
template <class App, class Test> int RunTests(int argc, char **argv)
{
  QTemporaryDir home;
  qputenv("KORVANE_HOME", home.path().toUtf8());
  App app(argc, argv);
  Test tc;
  return QTest::qExec(&tc, argc, argv);
}
}

// QTEST_MAIN with the test environment prepared first.
#define KV_TEST_MAIN(TestClass)                                              \
  int main(int argc, char **argv)                                            \
  {                                                                          \
    QTEST_SET_MAIN_SOURCE_PATH                                               \
    return KvTest::RunTests<QCoreApplication, TestClass>(argc, argv);        \
  }
