// The pieces every statistic shares: option filters, named values, pie slices.

#include "ChartData.h"
#include "KvTest.h"
#include "ReportSet.h"
#include "Statistic.h"

class TstStatBase : public QObject {
  Q_OBJECT

private slots:
  void idFilter_data();
  void idFilter();
  void kindFilter_data();
  void kindFilter();
  void bindOrdersNamedValues_data();
  void bindOrdersNamedValues();
  void filtersSelectRows_data();
  void filtersSelectRows();
  void topSlices_data();
  void topSlices();
};

// The list alone cannot tell "all" from "nothing", as both are written []. The flag decides: empty
// text gives 1, unusable text gives 0.
void TstStatBase::idFilter_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("all");
  QTest::addColumn<QString>("json");
  QTest::newRow("empty selects all") << "" << 1 << "[]";
  QTest::newRow("blank selects all") << "  " << 1 << "[]";
  QTest::newRow("list") << "3,1,22" << 0 << "[3,1,22]";
  QTest::newRow("zero selects nothing") << "0" << 0 << "[0]";
  // Parts are split at commas, so the whole text is one part that is not a number, and even its
  // leading 1 is dropped.
  QTest::newRow("garbage selects nothing") << "1;drop table TBStatement" << 0 << "[]";
  QTest::newRow("words select nothing") << "abc" << 0 << "[]";
  QTest::newRow("mixed keeps the numbers") << "4,x,5" << 0 << "[4,5]";
}

void TstStatBase::idFilter()
{
  QFETCH(QString, text);
  QFETCH(int, all);
  const TIdFilter f = TIdFilter::FromText(text);
  QCOMPARE(f.AllFlag(), all);
  QTEST(f.Json(), "json");
}

// Bit n of the set stands for kind n, so bits 2, 8 and 12 come out as [2,8,12] whatever order they
// were set in.
void TstStatBase::kindFilter_data()
{
  QTest::addColumn<QString>("typeText");
  QTest::addColumn<int>("kindSet");
  QTest::addColumn<QString>("json");
  QTest::newRow("nothing: every kind") << "" << 0 << "[]";
  QTest::newRow("kind set, ascending") << "" << int((1 << 12) | (1 << 2) | (1 << 8)) << "[2,8,12]";
  QTest::newRow("text wins over set") << "4,5" << int(1 << 2) << "[4,5]";
  // Bits 0 and 14 fall outside the range and only bit 13 is left.
  QTest::newRow("bits outside 1..13 ignored") << "" << int(1 | (1 << 13) | (1 << 14)) << "[13]";
}

void TstStatBase::kindFilter()
{
  QFETCH(QString, typeText);
  QFETCH(int, kindSet);
  QFETCH(QString, json);
  TReportSet options;
  options.AcctTypeSetStr = typeText;
  options.AcctKindSet = quint16(kindSet);
  const TIdFilter f = options.AcctKindFilter();
  // No row here has unusable text, so [] can stand for "every kind" in this check.
  QCOMPARE(f.All, json == QLatin1String("[]"));
  QCOMPARE(f.Json(), json);
}

void TstStatBase::bindOrdersNamedValues_data()
{
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QStringList>("order");
  // With a = 1 and b = 2 the parameters are 2, 1. The second :b reuses the first one's place and
  // adds no parameter.
  QTest::newRow("first appearance") << "select :b, :a, :b" << QStringList{"2", "1"};
  // Names inside single quotes, double quotes or square brackets are not parameters; the bare :b
  // is the one left.
  QTest::newRow("quoted text skipped") << "select ':a', :b, \":a\", [x:a]" << QStringList{"2"};
  QTest::newRow("time in a literal") << "select '00:00:00', :a" << QStringList{"1"};
}

void TstStatBase::bindOrdersNamedValues()
{
  QFETCH(QString, sql);
  // The bytes stay in a variable so that the pointer given to Bind remains valid for the rest of
  // the test.
  const QByteArray text = sql.toUtf8();
  const TSqlCall call = TStatistic::Bind(text.constData(), {{"a", 1}, {"b", 2}});
  QStringList got;
  for (const QVariant &v : call.Params)
    got.append(v.toString());
  QTEST(got, "order");
}

// The filter macro against real rows: everything, a list, "0", garbage.
void TstStatBase::filtersSelectRows_data()
{
  QTest::addColumn<QString>("accts");
  QTest::addColumn<int>("rows");
  QTest::newRow("empty: every account") << "" << 3;
  QTest::newRow("two of them") << "1,3" << 2;
  QTest::newRow("nothing chosen") << "0" << 0;
  // Pasted into the statement, this text would close the bracket and select all three rows. As a
  // filter value it holds no id and selects none.
  QTest::newRow("garbage") << "1) or (1=1" << 0;
}

void TstStatBase::filtersSelectRows()
{
  QFETCH(QString, accts);
  KvTest::ScratchBook book(QStringLiteral("create table T(ID integer); insert into T values (1),(2),(3);"));
  TReportSet options;
  options.AcctSetString = accts;
  TStatistic stat;
  // Must come before FilterValues, which takes no options and hands out what was prepared here.
  stat.PrepareFilters(options);
  // The filter is part of a constant text; the chosen ids reach the statement as bound values.
  static constexpr char sql[] = "select ID from T where " KV_FILTER("ID", "acct");
  QVERIFY(stat.Open(TStatistic::Bind(sql, stat.FilterValues())));
  QTEST(stat.Query().RecordCount(), "rows");
}

// A rest of -1 means that there is no joined slice to check.
void TstStatBase::topSlices_data()
{
  QTest::addColumn<QList<double>>("values");
  QTest::addColumn<QStringList>("labels");
  QTest::addColumn<double>("rest");
  QTest::newRow("few: all kept, largest first") << QList<double>{1, 3, 2} << QStringList{"b", "c", "a"} << -1.0;
  QTest::newRow("seven: all kept") << QList<double>{1, 2, 3, 4, 5, 6, 7}
                                   << QStringList{"g", "f", "e", "d", "c", "b", "a"} << -1.0;
  // Up to seven slices keep their names. From the eighth on the smaller ones go into 其它, even if
  // that is a single slice, here a with 1.
  QTest::newRow("eight: the smallest is the rest") << QList<double>{1, 2, 3, 4, 5, 6, 7, 8}
                                                   << QStringList{"h", "g", "f", "e", "d", "c", "b", "其它"} << 1.0;
  // The seven largest, 9 down to 3, stay; 2 + 1 make the rest of 3.
  QTest::newRow("nine: two joined") << QList<double>{9, 8, 7, 6, 5, 4, 3, 2, 1}
                                    << QStringList{"a", "b", "c", "d", "e", "f", "g", "其它"} << 3.0;
}

void TstStatBase::topSlices()
{
  QFETCH(QList<double>, values);
  QFETCH(QStringList, labels);
  QFETCH(double, rest);
  QList<TChartPoint> slices;
  // Labels follow the input order, so {1, 3, 2} becomes a = 1, b = 3, c = 2 and is expected back
  // as b, c, a.
  for (int i = 0; i < values.size(); ++i)
    slices.append({QString(QChar(u'a' + i)), values[i]});
  const QList<TChartPoint> top = TopSlices(slices);
  QStringList got;
  for (const TChartPoint &p : top)
    got.append(p.Label);
  // Stops the test on a difference, so last() below is not reached with an empty list.
  QCOMPARE(got, labels);
  if (rest >= 0)
    QCOMPARE(top.last().Value, rest);
}

KV_TEST_MAIN(TstStatBase)
#include "tst_statbase.moc"
