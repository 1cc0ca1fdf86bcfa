// Names sort by their GBK codes, the same in C++ and in SQL ("collate GBK").

#include "BusinessUT.h"
#include "Gbk.h"
#include "KvTest.h"

class TestCollation : public QObject {
  Q_OBJECT
private slots:
  // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each row
  // that one adds.
  void order_data();
  void order();
  void sqlOrderMatchesCpp();
};

void TestCollation::order_data()
{
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<int>("sign");
  QTest::newRow("pinyin a < b") << QStringLiteral("阿") << QStringLiteral("白") << -1;
  QTest::newRow("pinyin b < z") << QStringLiteral("白") << QStringLiteral("张") << -1;
  // By code point 张 (U+5F20) comes before 王 (U+738B); in GBK 王 is CDF5 and 张 is D5C5, which turns
  // the order round.
  QTest::newRow("pinyin w < z, not by code point") << QStringLiteral("王") << QStringLiteral("张") << -1;
  QTest::newRow("ascii before chinese") << QStringLiteral("Zoe") << QStringLiteral("阿") << -1;
  QTest::newRow("digits before letters") << QStringLiteral("1号") << QStringLiteral("a号") << -1;
  QTest::newRow("ascii case ignored") << QStringLiteral("abc") << QStringLiteral("ABC") << 0;
  QTest::newRow("prefix first") << QStringLiteral("张") << QStringLiteral("张三") << -1;
  QTest::newRow("empty first") << QString() << QStringLiteral("a") << -1;
  QTest::newRow("equal") << QStringLiteral("工资") << QStringLiteral("工资") << 0;
  QTest::newRow("second character decides") << QStringLiteral("张三") << QStringLiteral("张伟") << -1;
  // This character lies beyond U+FFFF, so a QString holds it as two surrogate units that must be
  // compared as one character.
  QTest::newRow("four-byte character after ascii") << QStringLiteral("𠀀") << QStringLiteral("z") << 1;
}

void TestCollation::order()
{
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(int, sign);
  // Only the sign of Compare's result counts, so any positive or negative size passes.
  auto sgn = [](int v) { return (v > 0) - (v < 0); };
  QCOMPARE(sgn(Gbk::Compare(a, b)), sign);
  // Swapping the arguments must flip the sign, or a sort could depend on its input order; a row
  // with 0 must give 0 both ways.
  QCOMPARE(sgn(Gbk::Compare(b, a)), -sign);
}

void TestCollation::sqlOrderMatchesCpp()
{
  // The column itself is nocase, so the query's own "collate GBK" has to win. Nocase would order
  // the UTF-8 bytes and put 张 (E5...) before 李 (E6...).
  KvTest::ScratchBook book(QStringLiteral("create table T (Name text collate nocase);"));
  const QStringList names{QStringLiteral("张三"), QStringLiteral("王五"), QStringLiteral("阿姨"), QStringLiteral("白云"),
                          QStringLiteral("bank"), QStringLiteral("Apple"), QStringLiteral("李四"), QStringLiteral("张")};
  TKvQuery q;
  for (const QString &name : names)
    QVERIFY(q.ExecSQL(QStringLiteral("insert into T (Name) values (?)"), {name}));
  QVERIFY(q.OpenSQL(QStringLiteral("select Name from T order by Name collate GBK")));
  QStringList fromSql;
  for (; !q.Eof(); q.Next())
    fromSql << q.FieldByName(QStringLiteral("Name")).AsString();
  QStringList sorted = names;
  std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return Gbk::Less(a, b); });
  QCOMPARE(fromSql, sorted);
  // Comparing the two sorts alone would also pass if both sides shared one mistake; the written
  // list fixes the order itself.
  QCOMPARE(sorted, (QStringList{QStringLiteral("Apple"), QStringLiteral("bank"), QStringLiteral("阿姨"),
                                QStringLiteral("白云"), QStringLiteral("李四"), QStringLiteral("王五"),
                                QStringLiteral("张"), QStringLiteral("张三")}));
}

KV_TEST_MAIN(TestCollation)
#include "tst_collation.moc"
