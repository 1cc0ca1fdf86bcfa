/*
 * Checks how a band report is laid out in pages, exported as an HTML table and how its numbers are
 * written. Most layout tests build a TBandReport, often through Household, run it through
 * TBandLayout and turn the cells of a page back into short text lines with Lines, so that a whole
 * page compares with a readable list. The page break test reduces these lines further to their
 * tags. The export tests write into a temporary folder and read the bytes back, and the number
 * tests call the formatting functions of TReportFormFm directly.
 */
#include "BandReport.h"
#include "Gbk.h"
#include "KvTest.h"
#include "ReportForm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Goes through Money, so that the rows carry amounts in the same form as AmountValue gives them,
// and not bare doubles.
QVariant Amount(double value) { return TBandReport::AmountValue(Money::FromDouble(value)); }

// A household report: date, category and amount, grouped by category.
std::shared_ptr<TBandReport> Household(const QVector<TBandRow> &rows, bool total = true)
{
  auto r = std::make_shared<TBandReport>();
  r->Title = QStringLiteral("日常收支表");
  r->PageHead = QStringLiteral("统计日期：2006-06-01 至 2006-06-30");
  r->Columns = {{QStringLiteral("收支项目"), 120}, {QStringLiteral("日期"), 90}, {QStringLiteral("金额"), 100, true}};
  // A default group takes column 0 as its key, prints the key as its head and 小计 at its foot; the
  // expected lines below rely on these defaults.
  r->Groups = {TBandGroup{}};
  r->Rows = rows;
  r->GrandTotal = total;
  return r;
}

// The lines of a page as "tag:text|text|..." from top to bottom (the page foot as "foot:").
QStringList Lines(const TBandPage &page)
{
  // Cells belong to one line when their top is exactly the same double. The map sorts by that top,
  // which gives the order down the page, while the texts within a line keep the order of
  // page.Cells.
  QMap<double, QStringList> byY;
  QMap<double, QString> tags;
  for (const TBandCell &cell : page.Cells) {
    // The sign is not part of the printed text, so the mark is what tells -12.50 from 12.50 in the
    // expected lines.
    byY[cell.Rect.top()] << cell.Text + (cell.Negative ? QStringLiteral("(红)") : QString());
    tags[cell.Rect.top()] = cell.Tag.isEmpty() ? QStringLiteral("foot") : cell.Tag;
  }
  QStringList lines;
  for (auto it = byY.cbegin(); it != byY.cend(); ++it)
    lines << tags[it.key()] + u':' + it.value().join(u'|');
  return lines;
}

QStringList TagsOf(const QStringList &lines)
{
  // Cuts at the first ASCII colon, the one Lines puts after the tag; colons later in the text do
  // no harm.
  QStringList tags;
  for (const QString &line : lines)
    tags << line.section(u':', 0, 0);
  return tags;
}
}

// A slot whose name ends in _data fills the table of rows for the slot of the same name, which Qt
// Test then runs once per row.
class TestBandReport : public QObject {
  Q_OBJECT
private slots:
  void groupHeadsFeetAndSums();
  void groupConditions();
  void pageBreaks_data();
  void pageBreaks();
  void exportReadBack();
  void failedExportKeepsTheOldFile();
  void numberTexts_data();
  void numberTexts();
  void spanningTextCoversEmptyColumns_data();
  void spanningTextCoversEmptyColumns();
};

void TestBandReport::groupHeadsFeetAndSums()
{
  // Two expenses of one category and a salary: each group has its head, its rows and its
  // sum; the grand total nets them. Negative amounts print without sign, marked red.
  const auto r = Household({{QStringLiteral("餐饮"), QDate(2006, 6, 5), Amount(-12.5)},
                            {QStringLiteral("餐饮"), QDate(2006, 6, 6), Amount(-1234.5)},
                            {QStringLiteral("工资"), QDate(2006, 6, 10), Amount(8000)}});
  // The sums to expect: -12.5 - 1234.5 = -1247 for 餐饮, 8000 for 工资, and 8000 - 1247 = 6753 for the
  // grand total.
  TBandLayout layout(r);
  layout.LayoutAll();
  QCOMPARE(layout.PageCount(), 1);
  const QStringList expected = {
      QStringLiteral("1:日常收支表"),
      QStringLiteral("2:统计日期：2006-06-01 至 2006-06-30"),
      QStringLiteral("3:收支项目|日期|金额"),
      QStringLiteral("5:餐饮"),
      QStringLiteral("4:餐饮|2006-06-05|12.50(红)"),
      QStringLiteral("4:餐饮|2006-06-06|1,234.50(红)"),
      QStringLiteral("5:小计||1,247.00(红)"),
      QStringLiteral("5:工资"),
      QStringLiteral("4:工资|2006-06-10|8,000.00"),
      QStringLiteral("5:小计||8,000.00"),
      QStringLiteral("6:总计||6,753.00"),
      QStringLiteral("foot:第 1 页"),
  };
  QCOMPARE(Lines(layout.Page(0)), expected);
}

void TestBandReport::groupConditions()
{
  // Nested groups (account inside category) with conditions: a foot only for a group of
  // more than one row, a head only for the outer group; amounts of zero print as "0".
  auto r = std::make_shared<TBandReport>();
  r->Columns = {{QStringLiteral("项目"), 100}, {QStringLiteral("账户"), 100}, {QStringLiteral("金额"), 100, true}};
  TBandGroup outer;
  outer.HeadText = [](const TBandGroupState &s) { return QStringLiteral("项目：") + s.Key; };
  TBandGroup inner;
  inner.KeyColumn = 1;
  inner.ShowHead = [](const TBandGroupState &) { return false; };
  // 现金 has two rows and gets its foot, -10 + 10 = 0, while 信用卡 with one row gets none. The outer
  // foot still counts the rows of both: -10 + 10 - 3 = -3.
  inner.ShowFoot = [](const TBandGroupState &s) { return s.Rows > 1; };
  inner.FootCaption = QStringLiteral("合计");
  r->Groups = {outer, inner};
  r->GrandTotal = false;
  r->Rows = {{QStringLiteral("餐饮"), QStringLiteral("现金"), Amount(-10)},
             {QStringLiteral("餐饮"), QStringLiteral("现金"), Amount(10)},
             {QStringLiteral("餐饮"), QStringLiteral("信用卡"), Amount(-3)}};
  TBandLayout layout(r);
  layout.LayoutAll();
  const QStringList expected = {
      QStringLiteral("3:项目|账户|金额"),
      QStringLiteral("5:项目：餐饮"),
      QStringLiteral("4:餐饮|现金|10.00(红)"),
      QStringLiteral("4:餐饮|现金|10.00"),
      QStringLiteral("5:合计||0"),
      QStringLiteral("4:餐饮|信用卡|3.00(红)"),
      QStringLiteral("5:小计||3.00(红)"),
      QStringLiteral("foot:第 1 页"),
  };
  QCOMPARE(Lines(layout.Page(0)), expected);
}

void TestBandReport::pageBreaks_data()
{
  // A page of 250 points holds, under the title, page head and column heads, five rows
  // on the first page and seven (under repeated column heads) on the next ones.
  QTest::addColumn<int>("rows");
  QTest::addColumn<bool>("total");
  QTest::addColumn<QString>("pages");  // per page: its line tags without the foot
  QTest::newRow("one page") << 5 << false << "1 2 3 4 4 4 4 4";
  QTest::newRow("exactly two pages") << 12 << false << "1 2 3 4 4 4 4 4/3 4 4 4 4 4 4 4";
  // The twelve rows fill 5 + 7 places exactly, so the total finds no room and opens a page of its
  // own, again under column heads.
  QTest::newRow("total alone on a third page") << 12 << true << "1 2 3 4 4 4 4 4/3 4 4 4 4 4 4 4/3 6";
  // A total is asked for here, yet without rows no total line is printed.
  QTest::newRow("empty report: one page of heads") << 0 << true << "1 2 3";
}

void TestBandReport::pageBreaks()
{
  QFETCH(int, rows);
  QFETCH(bool, total);
  QFETCH(QString, pages);
  // The default group is removed, so that heads and feet of groups take no room and the page
  // capacity can be counted in rows.
  auto r = Household({}, total);
  r->Groups.clear();
  r->PageSize = QSizeF(400, 250);
  for (int i = 0; i < rows; ++i)
    r->Rows << TBandRow{QStringLiteral("餐饮"), QDate(2006, 6, 1).addDays(i), Amount(-i)};
  TBandLayout layout(r);
  // Holds for the report without rows too: its first page exists and carries the heads.
  QVERIFY(layout.LayoutNextPage());  // page 1 is there before the rest is laid out
  QCOMPARE(layout.PageCount(), 1);
  layout.LayoutAll();
  QStringList actual;
  for (int i = 0; i < layout.PageCount(); ++i) {
    QStringList tags = TagsOf(Lines(layout.Page(i)));
    // Checks that the page ends with its foot and takes it off, as the expected tags leave it out.
    QCOMPARE(tags.takeLast(), QStringLiteral("foot"));
    actual << tags.join(u' ');
  }
  QCOMPARE(actual.join(u'/'), pages);
}

void TestBandReport::exportReadBack()
{
  // The export is the HTML table spreadsheet programs open: the fixed head, one row per
  // band, texts escaped, GBK bytes.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("日常收支_2006-06-05.xls"));
  // The text holds the characters that HTML needs escaped: angle brackets, an ampersand and
  // quotes.
  auto r = Household({{QStringLiteral("<b>餐饮&\"饮料\"</b>"), QDate(2006, 6, 5), Amount(-1234.5)}});
  r->Title = QStringLiteral("[家庭]<收支>");
  QVERIFY(ExportBandReportHtml(*r, path));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  const QString html = Gbk::Decode(bytes);
  // Encoding the decoded text must give the same bytes again, which shows that the file is GBK
  // throughout and that decoding lost nothing.
  QCOMPARE(Gbk::Encode(html), bytes);
  QVERIFY(html.startsWith(QStringLiteral(
      "<HTML>\r\n<head><meta http-equiv=Content-Type content=\"text/html; charset=GB2312\"><meta name=ProgId "
      "content=Excel.Sheet><meta name=Generator content=\"Microsoft Excel 9\"></head><Body bgColor=\"#FFFFFF\">\r\n"
      "<Table>\r\n")));
  QVERIFY(html.endsWith(QStringLiteral("</Table>\r\n</Body>\r\n</HTML>\r\n")));
  QVERIFY(html.contains(QStringLiteral("<tr><td colspan=3 align=center>[家庭]&lt;收支&gt;</td></tr>\r\n")));
  QVERIFY(html.contains(QStringLiteral("<td>&lt;b&gt;餐饮&amp;&quot;饮料&quot;&lt;/b&gt;</td>")));
  QVERIFY(html.contains(QStringLiteral("<td align=right style=\"color:#FF0000\">1,234.50</td>")));
  // Counts the bare tag, so a row element that gained an attribute would drop out of the count.
  QCOMPARE(html.count(QStringLiteral("<tr>")), 7);  // title, head, columns, group, row, sum, total
  QVERIFY(!html.contains(QStringLiteral("<b>")));
}

void TestBandReport::failedExportKeepsTheOldFile()
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("收支.xls"));
  QFile old(path);
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write("old export");
  old.close();
  const auto r = Household({{QStringLiteral("餐饮"), QDate(2006, 6, 5), Amount(-1)}});
  {
    // The full disk lasts as long as this object, so the block ends before the old file is opened
    // again.
    KvTest::FullDisk full;
    QString error;
    QVERIFY(!ExportBandReportHtml(*r, path, &error));
    QVERIFY(!error.isEmpty());
  }
  QVERIFY(old.open(QIODevice::ReadOnly));
  QCOMPARE(old.readAll(), QByteArray("old export"));
  // A leftover from the failed write would show up as a second entry in the folder.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary file left
}

void TestBandReport::numberTexts_data()
{
  QTest::addColumn<int>("places");  // -2: FormatAmount
  QTest::addColumn<bool>("thousands");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("text");
  QTest::newRow("zero") << 2 << true << 0.0 << "0";
  QTest::newRow("negative with separators") << 2 << true << -1234.5 << "-1,234.50";
  QTest::newRow("without separators") << 2 << false << 1234567.891 << "1234567.89";
  QTest::newRow("no decimals") << -1 << true << 1234.4 << "1,234";
  QTest::newRow("at most five places") << 7 << false << 1.123456789 << "1.12346";
  QTest::newRow("amount: to the cent") << -2 << false << 12.345 << "12.35";
  QTest::newRow("amount: no trailing zeros") << -2 << false << 3.10 << "3.1";
  QTest::newRow("amount: zero") << -2 << false << 0.0 << "0";
  QTest::newRow("amount: no separators") << -2 << false << -1234567.5 << "-1234567.5";
}

void TestBandReport::numberTexts()
{
  QFETCH(int, places);
  QFETCH(bool, thousands);
  QFETCH(double, value);
  QFETCH(QString, text);
  // FormatAmount takes no separator setting, so the thousands column means nothing in the rows
  // with -2.
  QCOMPARE(places == -2 ? TReportFormFm::FormatAmount(value) : TReportFormFm::FormatNumber(places, thousands, value),
           text);
}

void TestBandReport::spanningTextCoversEmptyColumns_data()
{
  QTest::addColumn<TBandRow>("row");
  QTest::addColumn<QList<double>>("widths");
  const QString sums = QStringLiteral("投入资金：108,400.00　回笼资金：0.00　净投入：108,400.00");
  // The columns are 80, 100 and 120 wide; with nothing after the text it takes 80 + 100 + 120 =
  // 300.
  QTest::newRow("a line of sums over the amount columns") << TBandRow{sums} << QList<double>{300};
  // The second value is empty and the third is not, so the text stops after 80 + 100 = 180 and the
  // amount keeps its 120.
  QTest::newRow("up to the first value") << TBandRow{sums, QVariant(), Amount(5)} << QList<double>{180, 120};
  // The filled second column stops the text at once; the empty third column still gets a cell of
  // its own.
  QTest::newRow("a group's name") << TBandRow{QStringLiteral("深A股"), QStringLiteral("x")}
                                  << QList<double>{80, 100, 120};
}

void TestBandReport::spanningTextCoversEmptyColumns()
{
  QFETCH(TBandRow, row);
  QFETCH(QList<double>, widths);
  auto r = std::make_shared<TBandReport>();
  r->Columns = {{QStringLiteral("名称"), 80}, {QStringLiteral("成本"), 100, true}, {QStringLiteral("市值"), 120, true}};
  r->GrandTotal = false;
  r->Rows = {row};
  // Tag 5 keeps this row apart from the column heads, so that the loop below measures the cells of
  // the row alone.
  r->Looks = {TBandRowLook{QStringLiteral("5"), 0, true}};
  TBandLayout layout(r);
  layout.LayoutAll();
  QList<double> cells;
  for (const TBandCell &cell : layout.Page(0).Cells)
    if (cell.Tag == u"5")
      cells << cell.Rect.width();
  QCOMPARE(cells, widths);
}

// The class with Q_OBJECT stands in a .cpp file, so the moc output has to be included after it.
KV_TEST_MAIN(TestBandReport)
#include "tst_bandreport.moc"
