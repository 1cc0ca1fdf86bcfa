// The planning advisers: the advice each one gives for a page's answers, worked out by
// hand, and the result pages they write from the shipped templates, with what the user
// typed kept harmless and a broken or missing template reported instead of a page.
#include "Gbk.h"
#include "PlanAdvisers.h"
#include "Paths.h"
#include "Refusal.h"

#include <QDir>
#include <QFile>
#include <QAbstractTextDocumentLayout>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

namespace {
// Packs a page the way an adviser's ReadPage takes it: typed texts keyed by control name, and the
// names of the ticked buttons. Checked is a set, so the order of the names in the list does not
// matter and a name given twice counts once. A button that is not ticked is simply absent.
TPageValues Page(const QHash<QString, QString> &text, const QStringList &checked = {})
{
  TPageValues page;
  page.Text = text;
  page.Checked = QSet<QString>(checked.begin(), checked.end());
  return page;
}

// A car page with no new devices and 2000 for glass; price, years and ticks are what the rows
// vary. The vehicle is a parameter so that typedTextStaysText can put markup into a field that
// reaches the page.
TPageValues CarPage(int price, int years, const QStringList &checked, const QString &vehicle = QStringLiteral("轿车"))
{
  return Page({{"Vehicle_lstVehicle", vehicle},
               {"Vehicle_txtYears", QString::number(years)},
               {"Vehicle_txtPrice", QString::number(price)},
               {"Vehicle_txtNewDevice", "0"},
               {"Vehicle_txtGlass", "2000"}},
              checked);
}

// A house page whose own money is allPay less borrow: 300000 - 120000 leaves the 180000 that the
// payback sums in house_data start from. The rate stays a string because the page hands it over as
// typed.
TPageValues HousePage(int borrow, const QString &rate, int years, int rent, int allPay = 300000)
{
  return Page({{"txtIncome", "100000"},
               {"txtPrice", "280000"},
               {"txtAllPay", QString::number(allPay)},
               {"txtRent", QString::number(rent)},
               {"txtBrrow", QString::number(borrow)},
               {"txtYears", QString::number(years)},
               {"txtRate", rate},
               {"txtArea", "89.5"}});
}

// A complete set of life answers with simple numbers. Incomes of 60000 and 20000 give the 3 : 1
// split that life_data counts on, so changing either one changes the expected needs.
QHash<QString, QString> LifeTexts(const QString &inflation)
{
  QHash<QString, QString> t;
  // These fields start at zero so that debts, children, parents and existing cover add nothing to
  // the needs. The keys must match the page's control names letter for letter, odd spellings
  // included.
  for (const char *name : {"LifeInsur1_clientAge",      "LifeInsur1_mateAge",
                           "LifeInsur1_clientCash",     "LifeInsur1_mateCash",
                           "LifeInsur1_flowAsset",      "LifeInsur1_mateFlowAsset",
                           "LifeInsur1_convertPersent", "LifeInsur1_mateConvertPersent",
                           "LifeInsur1_houseDebt",      "LifeInsur1_carDebt",
                           "LifeInsur1_criditDebt",     "LifeInsur1_otherDbet",
                           "LifeInsur1_haveInsure",     "LifeInsur1_mateHaveInsure",
                           "LifeInsur1_bakMoney",       "LifeInsur1_childrenNum",
                           "LifeInsur1_educationYear",  "LifeInsur1_educationFee",
                           "LifeInsur1_oldMan",         "LifeInsur1_oldManYear",
                           "LifeInsur1_oldManFee",      "LifeInsur1_legacy"})
    t.insert(QLatin1String(name), QStringLiteral("0"));
  t["LifeInsur1_clientname"] = QStringLiteral("张三");
  t["LifeInsur1_matename"] = QStringLiteral("李小红");
  // Replaces the zero the loop has just put in, so this has to come after it; the mate's age stays
  // 0.
  t["LifeInsur1_clientAge"] = QStringLiteral("33");
  t["LifeInsur1_inComePerYear"] = QStringLiteral("60000");
  t["LifeInsur1_MateinComePerYear"] = QStringLiteral("20000");
  t["LifeInsur1_liveFee"] = QStringLiteral("1000");
  t["LifeInsur1_livePersent"] = QStringLiteral("50");
  t["LifeInsur1_liveYear"] = QStringLiteral("2");
  t["LifeInsur1_Inflate"] = inflation;
  return t;
}

// Gives an empty string when the file cannot be opened. A page that was never written then fails
// the caller's contains or count check instead of needing a check of its own.
QString Read(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

class TestAdvisers : public QObject {
  Q_OBJECT
private slots:
  void car_data();
  void car();
  void riskBars_data();
  void riskBars();
  void life_data();
  void life();
  void exchange();
  void house_data();
  void house();
  void pagesFromTheTemplates_data();
  void pagesFromTheTemplates();
  void typedTextStaysText();
  void brokenTemplates();
  void templatesInEitherEncoding_data();
  void templatesInEitherEncoding();
  void notANumberKeepsTheLastAnswers();
};

// Each row changes as little as it can and looks at one entry of the value list. The price pair
// sits on both sides of a limit: 150000 is already 中, one yuan less is still 低.
void TestAdvisers::car_data()
{
  QTest::addColumn<int>("price");
  QTest::addColumn<int>("years");
  QTest::addColumn<QStringList>("checked");
  QTest::addColumn<int>("index");  // of the value
  QTest::addColumn<QString>("value");
  // One tick per question, the set that brings the overall risk down to 低. An empty list, with no
  // question ticked, stands for the worst answers.
  const QStringList best = {"Vehicle_rdoDriver1", "Vehicle_rdoParking1", "Vehicle_rdoPrevent3",
                            "Vehicle_rdoABS1",    "Vehicle_rdoCapsule1", "Vehicle_rdoAge3"};
  QTest::newRow("glass row: 150000 is 中") << 150000 << 0 << QStringList() << 13 << "中";
  QTest::newRow("glass row: 149999 is 低") << 149999 << 0 << QStringList() << 13 << "低";
  // 81000 is 100000 x 0.9 x 0.9, so a tenth of the remaining value goes for each of the two years.
  QTest::newRow("value after two years") << 100000 << 2 << QStringList() << 15 << "81000";
  // This row and the next differ in one tick, Vehicle_rdoPrevent2, and that alone turns theft
  // cover from √ to ×.
  QTest::newRow("garaged with anti-theft 2: no theft cover")
      << 100000 << 0 << QStringList{"Vehicle_rdoParking1", "Vehicle_rdoPrevent2"} << 6 << "×";
  QTest::newRow("garaged without anti-theft: theft cover")
      << 100000 << 0 << QStringList{"Vehicle_rdoParking1"} << 6 << "√";
  QTest::newRow("best answers: low risk") << 100000 << 0 << best << 1 << "低";
  QTest::newRow("worst answers: high risk") << 100000 << 0 << QStringList() << 1 << "高";
}

void TestAdvisers::car()
{
  QFETCH(int, price);
  QFETCH(int, years);
  QFETCH(QStringList, checked);
  QFETCH(int, index);
  QFETCH(QString, value);
  TCarInsurance model;
  model.ReadPage(CarPage(price, years, checked));
  const QStringList values = model.Values();
  // Checked before the list is indexed: QCOMPARE leaves the function on failure, so a shorter list
  // is reported instead of being read past its end.
  QCOMPARE(values.size(), 23);
  // Compares the start, because an entry may go on after the word; entry 1, for one, continues
  // with the markup of the risk bar that riskBars measures.
  QVERIFY2(values[index].startsWith(value), qPrintable(values[index]));
}

// Uses the same two sets of answers as car_data, now with the part of the bar that has to be
// filled: 1 of 3 for 低, 3 of 3 for 高.
void TestAdvisers::riskBars_data()
{
  QTest::addColumn<QStringList>("checked");
  QTest::addColumn<QString>("level");
  QTest::addColumn<int>("filled");  // thirds of the bar
  QTest::newRow("低") << QStringList{"Vehicle_rdoDriver1", "Vehicle_rdoParking1", "Vehicle_rdoPrevent3",
                                     "Vehicle_rdoABS1",    "Vehicle_rdoCapsule1", "Vehicle_rdoAge3"}
                      << "低" << 1;
  QTest::newRow("高") << QStringList() << "高" << 3;
}

// The overall risk's bar, as the result page draws it: a third, two thirds or all of it
// filled.
void TestAdvisers::riskBars()
{
  QFETCH(QStringList, checked);
  QFETCH(QString, level);
  QFETCH(int, filled);
  TCarInsurance model;
  model.ReadPage(CarPage(100000, 0, checked));
  const QString value = model.Values()[1];
  QVERIFY(value.startsWith(level));
  QTextDocument doc;
  // The value is set into an open cell of a nested table, as it would stand on the page, because
  // it brings markup of its own. The outer tags are left open; setHtml accepts that.
  doc.setHtml(QStringLiteral("<table><tr><td width=120>总体风险等级：</td><td><table><tr><td width=30>") + value +
              QStringLiteral("</tr></table>"));
  // Gives the document a definite width to lay out in, so that the bar and its filled part are
  // measured in one and the same layout.
  doc.setTextWidth(800);
  qreal bar = 0, fill = 0;
  // Visits the document block by block and asks for the innermost table around each. The bar is
  // recognised by its width of 180 and the filled part by its orange cell background, so a change
  // of either in the value's markup has to be followed here.
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    QTextCursor at(block);
    QTextTable *table = at.currentTable();
    if (!table || table->format().width().rawValue() != 180)
      continue;
    bar = doc.documentLayout()->frameBoundingRect(table).width();
    if (table->cellAt(at).format().background().color() == QColor(0xff, 0x99, 0x00))
      fill = doc.documentLayout()->blockBoundingRect(block).width();
  }
  // Shows that the bar's table was found at all, and keeps the division below from dividing by
  // zero.
  QVERIFY(bar > 0);
  // The tolerance leaves room for cell padding and spacing but is well below the step of 0.33
  // between levels: 60 of 180 passes as one third and could not pass as two. Without an orange
  // cell the fill stays 0 and fails both rows.
  QVERIFY2(qAbs(fill / bar - filled / 3.0) < 0.1, qPrintable(QStringLiteral("%1 of %2").arg(fill).arg(bar)));
}

void TestAdvisers::life_data()
{
  QTest::addColumn<QString>("inflation");
  QTest::addColumn<QString>("clientNeed");
  QTest::addColumn<QString>("mateNeed");
  // Living cost kept: 1000 x 12 x 50 % = 6000 a year for two years. Without inflation
  // both need all of it; with 3 % it grows to 6000 x 2.03 and is split 3 : 1 by income.
  QTest::newRow("no inflation") << "0"
                                << "12000"
                                << "12000";
  // 6000 in the first year and 6180 in the second make 12180; three quarters of it is 9135 and one
  // quarter 3045.
  QTest::newRow("3 %") << "3"
                       << "9135"
                       << "3045";
}

void TestAdvisers::life()
{
  QFETCH(QString, inflation);
  QFETCH(QString, clientNeed);
  QFETCH(QString, mateNeed);
  TPersonInsurance model;
  // Ticking the client's sex as 0 makes the client 男, and the mate comes out as 女 without a tick
  // of its own, which the joined comparison below checks in one go.
  model.ReadPage(Page(LifeTexts(inflation), {"LifeInsur1_clientSex_0"}));
  const QStringList values = model.Values();
  // Guards the fixed positions used below, which run up to 44. A value added to or taken from the
  // list shifts them and the template's markers alike.
  QCOMPARE(values.size(), 51);
  // The two-character name is padded to the width of the three-character one.
  QCOMPARE(values[0], QStringLiteral("张三&nbsp;&nbsp;"));
  QCOMPARE(values[3], QStringLiteral("李小红"));
  QCOMPARE(values[1] + values[4], QStringLiteral("男女"));
  QCOMPARE(values[37], clientNeed);
  QCOMPARE(values[41], mateNeed);
  QVERIFY(values[44].contains(QStringLiteral("事业刚起步，积极累积资产")));
}

// Two ticks and no typed text are enough for a code, and the advice is looked up by that code. The
// code is checked first, so a wrong advice text can be told apart from a wrong reading of the
// ticks.
void TestAdvisers::exchange()
{
  TExchange model;
  model.ReadPage(Page({}, {"que1_2", "que3_1"}));
  QCOMPARE(model.Code(), 231);
  const QStringList values = model.Values();
  QCOMPARE(values.size(), 4);
  QCOMPARE(values[1], QStringLiteral("您目前拥有的外汇资产数量为100万美元以上"));
  QVERIFY(values[3].startsWith(QStringLiteral("根据我们的测试，您倾向于中等风险、长期的外汇投资，投资金额较大。")));
  QVERIFY(values[3].contains(QStringLiteral("利率挂钩结构性存款")));
  QVERIFY(TExchange::Advice(111).endsWith(QStringLiteral("如利率偏低，不宜做长期存款。")));
  // A code without advice gives an empty text, not a neighbour's advice; 111 just above does have
  // one.
  QVERIFY(TExchange::Advice(113).isEmpty());
}

// The loan row at 0 % matters because the usual instalment formula becomes 0 / 0 there; the
// payment has to be the plain division by the number of months. Its ten years of instalments give
// ten outflow bars, while a purchase without a loan gives one.
void TestAdvisers::house_data()
{
  QTest::addColumn<int>("borrow");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<int>("years");
  QTest::addColumn<int>("rent");
  QTest::addColumn<double>("monthly");
  QTest::addColumn<QString>("payback");
  QTest::addColumn<int>("outflowYears");  // years with an outflow bar
  // Payback at 8 %: own money 180000 + 12000 x 6.7101 (ten years of payments) is
  // reached by 30000 x 8.8514 (sixteen years of rent), not by fifteen (8.5595).
  QTest::newRow("loan at 0 %: 120000 / 120") << 120000 << "0" << 10 << 30000 << 1000.0 << "16" << 10;
  // 300000 of own money: 30000 x 10.0168 after 21 years, 9.8181 after 20.
  QTest::newRow("no loan") << 0 << "5" << 10 << 30000 << 0.0 << "21" << 1;
  // At 8 % a rent of 1000 a year is worth at most 1000 / 0.08 = 12500 however long it runs, far
  // below 300000, so the search has to stop at its limit of 50 years.
  QTest::newRow("rent never recovers") << 0 << "5" << 0 << 1000 << 0.0 << "超过50" << 1;
}

void TestAdvisers::house()
{
  QFETCH(int, borrow);
  QFETCH(QString, rate);
  QFETCH(int, years);
  QFETCH(int, rent);
  QFETCH(double, monthly);
  QFETCH(QString, payback);
  QFETCH(int, outflowYears);
  THouseInvest model;
  model.ReadPage(HousePage(borrow, rate, years, rent));
  // QCOMPARE allows doubles a small relative difference, which is nothing at zero: the rows
  // without a loan pass for an exact 0.0 alone.
  QCOMPARE(model.MonthlyPayment(), monthly);
  const QStringList values = model.Values();
  QCOMPARE(values.size(), 9);
  QCOMPARE(values[8], payback);
  // Checked in both directions: the sentence about using one's own money appears without a loan
  // and is absent with one.
  QCOMPARE(values[4].contains(QStringLiteral("全部使用自有资金")), borrow == 0);
  int bars = 0;
  // A negative outflow marks a year without a bar, so an outflow of zero still counts as one.
  for (const auto &[in, out] : model.CashFlows())
    bars += out >= 0 ? 1 : 0;
  QCOMPARE(bars, outflowYears);
}

// kind is the adviser's place, counted from 1, in the models array of the test below; the two have
// to stay in the same order.
void TestAdvisers::pagesFromTheTemplates_data()
{
  QTest::addColumn<QString>("folder");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("shown");  // a value the page must show
  QTest::newRow("car") << "car" << 1 << "81000";
  QTest::newRow("life") << "man" << 2 << "李小红";
  QTest::newRow("exchange") << "exchange" << 3 << "利率挂钩结构性存款";
  QTest::newRow("house") << "house" << 4 << "RealtyChart.bmp";
}

void TestAdvisers::pagesFromTheTemplates()
{
  QFETCH(QString, folder);
  QFETCH(int, kind);
  QFETCH(QString, shown);
  TCarInsurance car;
  car.ReadPage(CarPage(100000, 2, {}));
  TPersonInsurance life;
  life.ReadPage(Page(LifeTexts("3")));
  TExchange exchange;
  exchange.ReadPage(Page({}, {"que1_2", "que3_1"}));
  THouseInvest house;
  house.ReadPage(HousePage(120000, "0", 10, 30000));
  // All four advisers are filled for each row and one is picked, so the checks below run through
  // the common base class and are the same for each kind.
  TPlanModel *models[] = {&car, &life, &exchange, &house};
  TPlanModel &model = *models[kind - 1];

  QTemporaryDir out;
  const QString dir = Paths::DataPath(QStringLiteral("html/Plan/") + folder);
  const QString templateText = Read(QDir(dir).filePath(model.TemplateName()));
  // Each $ in a template takes one value, so the shipped template and the adviser's list must
  // agree in number. A template that could not be read counts 0 and fails here too.
  QCOMPARE(templateText.count(u'$'), model.Values().size());
  QString error;
  const QString path = model.MakeReport(dir, out.path(), &error);
  // Compared before the path, so that a failure prints the adviser's own message.
  QCOMPARE(error, QString());
  QCOMPARE(path, QDir(out.path()).filePath(model.ReportName()));
  const QString page = Read(path);
  QVERIFY(page.contains(shown));
  // The template's own links became link commands; nothing of the shipped folder changed.
  QCOMPARE(page.count(QStringLiteral("$TNavigateFm|")), templateText.count(QStringLiteral("^TNavigateFm|")));
  QVERIFY(!QFile::exists(QDir(dir).filePath(model.ReportName())));
}

// In a template ^ starts a link and $ marks a value, so both are dangerous in typed text. They
// have to reach the page as &#94; and &#36;, next to the usual escapes for angle brackets and
// quotes.
void TestAdvisers::typedTextStaysText()
{
  TCarInsurance car;
  car.ReadPage(CarPage(100000, 2, {}, QStringLiteral("<a href=\"^_LoanCalc\">车</a>$Acct|1")));
  QTemporaryDir out;
  const QString page = Read(car.MakeReport(Paths::DataPath(QStringLiteral("html/Plan/car")), out.path()));
  QVERIFY(page.contains(QStringLiteral("&lt;a href=&quot;&#94;_LoanCalc&quot;&gt;车&lt;/a&gt;&#36;Acct|1")));
  // If the typed ^ were turned into a link command like the template's own, it would show up as
  // $_LoanCalc.
  QVERIFY(!page.contains(QStringLiteral("$_LoanCalc")));
  QVERIFY(!page.contains(QStringLiteral("$Acct")));
}

// Two failures in turn with the same folders: first no template at all, which gives the general
// message, then one with five markers for the four values, which is named. Each returns an empty
// path and leaves the output folder empty.
void TestAdvisers::brokenTemplates()
{
  TExchange model;
  QTemporaryDir templates, out;
  QString error;
  QCOMPARE(model.MakeReport(templates.path(), out.path(), &error), QString());
  QCOMPARE(error, QStringLiteral("澜衡系统文件丢失，该功能不能用！"));
  QVERIFY(Paths::WriteWholeFile(QDir(templates.path()).filePath("Exchange.dat"), "$ $ $ $ $"));
  QCOMPARE(model.MakeReport(templates.path(), out.path(), &error), QString());
  QVERIFY(error.contains(QStringLiteral("Exchange.dat")));
  QVERIFY(QDir(out.path()).isEmpty());
}

// A template saved by an editor in GBK reads as the same text as in UTF-8; a file far
// larger than a template is refused with a message, not read while the window waits.
void TestAdvisers::templatesInEitherEncoding_data()
{
  // Has no $ in it, so the finished page must equal the template exactly, whichever encoding it
  // was stored in.
  const QString text = QStringLiteral("<p>个人外汇理财建议：稳健</p>");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("error");  // empty: the page shows text
  QTest::newRow("UTF-8") << text.toUtf8() << "";
  QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << "";
  QTest::newRow("GBK") << Gbk::Encode(text) << "";
  // 50 << 20 is 52428800 bytes, far over the 4 MB limit. The valid text at the end makes size the
  // one reason to refuse it.
  QTest::newRow("50 MB") << QByteArray(50 << 20, ' ') + text.toUtf8()
                         << "模板文件“Exchange.dat”超过 4 MB，不是本程序的模板，该功能不能用！";
}

void TestAdvisers::templatesInEitherEncoding()
{
  QFETCH(QByteArray, bytes);
  QFETCH(QString, error);
  TExchange model;
  QTemporaryDir templates, out;
  QFile file(QDir(templates.path()).filePath("Exchange.dat"));
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  // Closed before MakeReport opens the same path, since written bytes may still sit in the QFile's
  // buffer until then.
  file.close();
  QString why;
  const QString page = model.MakeReport(templates.path(), out.path(), &why);
  QCOMPARE(why, error);
  if (!error.isEmpty()) {
    QCOMPARE(page, QString());
    QVERIFY(QDir(out.path()).isEmpty());
    return;
  }
  QCOMPARE(Read(page), QStringLiteral("<p>个人外汇理财建议：稳健</p>"));
}

void TestAdvisers::notANumberKeepsTheLastAnswers()
{
  THouseInvest model;
  model.ReadPage(HousePage(120000, "0", 10, 30000));
  // The total is set to 0 here besides the bad rent. Had ReadPage stored fields one by one until
  // it met the bad one, AllPay could have changed; both old values must survive the refusal.
  TPageValues bad = HousePage(120000, "0", 10, 30000, 0);
  bad.Text["txtRent"] = QStringLiteral("三万");
  QVERIFY_THROWS_EXCEPTION(ERefusedValue, model.ReadPage(bad));
  QCOMPARE(model.Rent, 30000);
  QCOMPARE(model.AllPay, 300000);
}

// The application object it creates is needed by riskBars, whose text layout uses fonts.
QTEST_MAIN(TestAdvisers)
#include "tst_advisers.moc"
