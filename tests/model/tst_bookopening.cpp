// A book opened as the program opens it (every book service, then the automatic
// plans): the opening writes nothing into a book that needs nothing, so it never waits
// for the check of the book's pages; and what the opening enters into a damaged book
// is refused, whenever the check's result arrives.
#include "Book.h"
#include "BookFixture.h"
#include "BookServices.h"
#include "BookSnapshot.h"
#include "Budget.h"
#include "Clock.h"
#include "KvTest.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "Schedule.h"

#include <QFile>
#include <QtTest>


using namespace KvTest;

namespace {

const QString Rent = QStringLiteral("房租");

QByteArray Bytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites the first page of the table's b-tree: damage that only a reading of
// that table, or the check of the pages, meets.
void DamageTable(const QString &book, const QString &table)
{
  const int root = ValueOnBook(book, QStringLiteral("select rootpage as v from sqlite_schema where name='%1'").arg(table)).toInt();
  const int pageSize = ValueOnBook(book, QStringLiteral("select page_size as v from pragma_page_size")).toInt();
  QFile f(book);
  if (root < 2 || !f.open(QIODevice::ReadWrite) || !f.seek(qint64(root - 1) * pageSize) ||
      f.write(QByteArray(pageSize, char(0x5A))) != pageSize)
    qFatal("cannot damage %s", qPrintable(book));
}

} // namespace

class TestBookOpening : public QObject, BookFixture {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void anOpeningWritesNothingIntoABookThatNeedsNothing();
  void theOpeningsPlansStayOutOfADamagedBook();

private:
  // A new book with the fixture's accounts and a monthly rent plan entered
  // automatically, due twice by the fixed today; opened once and closed.
  QString BookWithDuePlan();
};

void TestBookOpening::init()
{
  StartBook();
  Clock::SetFixed(Clock::Wall(ModelTest::Today(), QTime(10, 0)));
  RegisterBookServices();
}

void TestBookOpening::cleanup()
{
  FinishBook();
}

QString TestBookOpening::BookWithDuePlan()
{
  const QString path = NewBook(QStringLiteral("计划.kv4"));
  [&] {
    QCOMPARE(m_book->OpenBook(path, QString()), 0);
    ModelTest::AddAcct(ModelTest::Cash, 1, ModelTest::Rmb, QStringLiteral("现金"));
    QVERIFY(ModelTest::SaveDueRentPlan(ModelTest::Cash));
    QVERIFY(m_book->WaitForSnapshot());
    m_book->CloseBook();
  }();
  return path;
}

void TestBookOpening::anOpeningWritesNothingIntoABookThatNeedsNothing()
{
  const QString path = NewBook(QStringLiteral("家.kv4"));
  // The first opening makes the default budget: a change the book needs.
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  QCOMPARE(ExecuteAutoPlans(), QStringList());
  QVERIFY(m_book->WaitForSnapshot());
  m_book->CloseBook();
  const QByteArray before = Bytes(path);

  HeldCheck held;
  QString hash;
  QCOMPARE(m_book->CanOpenBook(path, hash), 0);
  QCOMPARE(m_book->OpenBook(path, hash), 0);
  QCOMPARE(ExecuteAutoPlans(), QStringList());
  // Nothing waited for the check, which is still held.
  QVERIFY(!held.TimedOut());
  held.Release();
  QVERIFY(m_book->WaitForSnapshot());
  QVERIFY(!held.TimedOut());
  m_book->CloseBook();
  QVERIFY(Bytes(path) == before);
  QCOMPARE(LogEntryCount(), 0);
}

void TestBookOpening::theOpeningsPlansStayOutOfADamagedBook()
{
  const QString path = BookWithDuePlan();
  ExecOnBook(path, QStringLiteral("insert into TbHistory (ClassName, InnerNumber) select 'TJournalFm', ID from TBCategory"));
  DamageTable(path, QStringLiteral("TbHistory"));  // a table the opening does not read
  const QByteArray before = Bytes(path);
  ScriptedPrompter p;
  QString hash;
  QCOMPARE(m_book->CanOpenBook(path, hash), 0);
  {
    HeldCheck held;  // the check ends after the opening
    QCOMPARE(m_book->OpenBook(path, hash), 0);
  }
  // The check has ended, and the event loop has not yet heard of it: the plans the
  // opening enters now are refused all the same.
  QVERIFY(!m_book->WaitForSnapshot());
  QCOMPARE(ExecuteAutoPlans(), QStringList{Rent});
  QVERIFY(p.requests.isEmpty());
  QTRY_VERIFY(!m_book->IsOpen());  // closed from the event loop
  QCOMPARE(p.requests.size(), 1);
  QVERIFY2(p.requests[0].text.contains(QStringLiteral("计划.kv4 已经损坏")), qPrintable(p.requests[0].text));
  QVERIFY(Bytes(path) == before);
  QVERIFY(ReadLog().contains(QStringLiteral("已经损坏")));
}

KV_TEST_MAIN(TestBookOpening)

#include "tst_bookopening.moc"
