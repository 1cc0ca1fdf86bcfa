#include "KvTest.h"
#include "SqlCatalog.h"

#include <sqlite3.h>

class TestSqlCatalog : public QObject {
  Q_OBJECT
private slots:
  void everyStatementPrepares();
};

void TestSqlCatalog::everyStatementPrepares()
{
  KvTest::TemplateBook book;
  const auto &all = SqlCatalog::All();
  // Statements of the database layer, the book object and the model are all listed.
  const auto listed = [&](const char *file) {
    return std::any_of(all.begin(), all.end(), [&](const TSqlEntry &e) { return e.name.startsWith(QLatin1String(file)); });
  };
  QVERIFY(listed("BusinessUT.h"));
  QVERIFY(listed("AcctObjBalance.h"));
  QVERIFY(listed("StdAcct.h"));
  QStringList failures;
  for (const TSqlEntry &e : all) {
    sqlite3_stmt *st = nullptr;
    const QByteArray text = e.text.toUtf8();
    if (sqlite3_prepare_v2(book.Connection().Handle(), text.constData(), -1, &st, nullptr) != SQLITE_OK)
      failures << e.name + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(book.Connection().Handle()));
    sqlite3_finalize(st);
  }
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
  qInfo("%d statements prepared", int(all.size()));
}

KV_TEST_MAIN(TestSqlCatalog)
#include "tst_sqlcatalog.moc"
