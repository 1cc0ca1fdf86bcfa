/*
 * Checks the statement catalogue against a book opened from the template: PrepareCatalogued must
 * return as many statements as the catalogue holds and leave the failure list empty. Before that,
 * three named headers must each have an entry, because the count alone cannot show that a header's
 * statements are absent from the list.
 */
#include "KvTest.h"
#include "SqlCatalog.h"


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
  QCOMPARE(KvTest::PrepareCatalogued(book.Connection(), &failures), int(all.size()));
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
  qInfo("%d statements prepared", int(all.size()));
}

KV_TEST_MAIN(TestSqlCatalog)
#include "tst_sqlcatalog.moc"
