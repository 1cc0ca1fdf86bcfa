// The statistics reports on the small June book: the yearly statistics' columns, rows,
// subtotals and totals for a table of (fixture, grouping), its pie; the comparison of two
// periods and "去年同期"; the monthly averages and their divisors; empty, failed and
// refused builds; the hand-overs that open the yearly statistics.

#include "IncExpFixture.h"
#include "ReportPageLines.h"
#include "Prompt.h"
#include "QuickOptionPanel.h"
#include "ReportForms.h"
#include "ReportPeriodFrame.h"
#include "RptCompareIncExpFm.h"
#include "RptMonthIncExpFm.h"
#include "RptYearIncExpFm.h"
#include "RptAssetTideFm.h"
#include "KvMessages.h"
#include "SettingUT.h"
#include "KVIniFile.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QAbstractBarSeries>
#include <QComboBox>
#include <QPieSeries>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>
#include "DatetimePicker.h"

using namespace IncExpTest;
using namespace ReportTest;

namespace {
constexpr int Books = 930;  // a category of the average cases
constexpr int Commuting = 931;  // a category with a comma in its name

// A window of class T made as the controller's factory makes it, on the period from to,
// counting the accounts of cash, deposits and foreign exchange.
template <class T> std::unique_ptr<T> Make(const char *className, const QDate &from, const QDate &to)
{
  auto form = std::make_unique<T>();
  form->ClassName = QString::fromLatin1(className);
  form->FormCreate();
  TReportSet &s = form->ReportSet();
  s.DateSectIndex = DateSectCustom;
  s.SetBeginDate(from);
  s.SetEndDate(to);
  s.AcctTypeSetStr = QStringLiteral("1,2,12");
  return form;
}


QStringList ColumnHeads(const TReportFormFm &form)
{
  QStringList heads;
  for (const TBandColumn &c : form.ReportView->Layout()->Report().Columns)
    heads << c.Caption;
  return heads;
}

void AddRows(Book &book, const QString &extra)
{
  TDbTransaction transaction(&book.Connection());
  if (extra.contains(u"cancel"))  // the 300 given back in June is earned again in July
    IncExp(30, QStringLiteral("2024-07-02"), 1, Cash, Refund, 300);
  if (extra.contains(u"books")) {
    Category(Books, 0, QStringLiteral("书报"), 2);
    IncExp(31, QStringLiteral("2024-02-01"), 2, Cash, Books, -100);
  }
  if (extra.contains(u"comma")) {
    Category(Commuting, 0, QStringLiteral("通勤,出行"), 2);
    IncExp(32, QStringLiteral("2024-06-03"), 2, Cash, Commuting, -30);
    IncExp(33, QStringLiteral("2024-05-03"), 2, Cash, Commuting, -45);
  }
  // The program never deletes a category that has sub-categories; a book from elsewhere
  // may come without the parent.
  if (extra.contains(u"orphans"))
    Exec(QStringLiteral("delete from TBCategory where ID=?"), {Meals});
  if (!transaction.Commit())
    qFatal("cannot add the rows");
  RecreateDicTableList();
}
}  // namespace

class TestRptStats : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void yearPage_data();
  void yearPage();
  void yearPie();
  void yearKeepsPreset();
  void comparePage();
  void lastYear_data();
  void lastYear();
  void averages_data();
  void averages();
  void averagesByPerson();
  void nothingSelected_data();
  void nothingSelected();
  void failedQuery_data();
  void failedQuery();
  void periodEndBeforeBegin_data();
  void periodEndBeforeBegin();
  void negativePresetIsAll();
  void chartPanelFillsOnClick_data();
  void chartPanelFillsOnClick();
  void unratedCurrencyIsNamed();
  void commaInANameShiftsNothing();
  void assetPoints_data();
  void assetPoints();
  void assetTrendBuildsAgain();

private:
  QStringList Prompts() const { return m_prompted.Prompts(); }
  TPromptedTest m_prompted;
};

void TestRptStats::init()
{
  m_prompted.Start();
}

void TestRptStats::cleanup()
{
  m_prompted.Stop();
}

// ---- the yearly statistics ----------------------------------------------------------------

void TestRptStats::yearPage_data()
{
  QTest::addColumn<QString>("extra");
  QTest::addColumn<QString>("flags");
  QTest::addColumn<QStringList>("heads");
  QTest::addColumn<QStringList>("lines");
  // 2024: income 8,000 salary and 300 given back in June, 520 of a loan given back in
  // instalments; expense 50 breakfast and 150 lunch under 餐饮 (nothing on 餐饮 itself),
  // transport 999 in May and 200 in June, 10 dollars of travel (70), 1,100 of a loan's
  // instalments.
  const QStringList quarters{"收支项目", "第1季度", "第2季度", "第3季度", "第4季度", "全年"};
  QTest::newRow("quarters, sub-categories") << "" << "quarter child" << quarters << Lines(R"(5 收入
4 分期收款|0|520.00|0|0|520.00
4 工资|0|8,000.00|0|0|8,000.00
4 其他收入|0|-300.00|0|0|-300.00
5 收入小计：|0|8,220.00|0|0|8,220.00
5 支出
4 分期还款|0|-1,100.00|0|0|-1,100.00
4 餐饮|0|0|0|0|0
4 早餐|0|-50.00|0|0|-50.00
4 午餐|0|-150.00|0|0|-150.00
5 餐饮合计|0|-200.00|0|0|-200.00
4 交通|0|-1,199.00|0|0|-1,199.00
4 旅游|0|-70.00|0|0|-70.00
5 支出小计：|0|-2,569.00|0|0|-2,569.00
6 合计：|0|5,651.00|0|0|5,651.00)");
  QTest::newRow("the year, parents only, a category that cancels out")
      << "cancel" << "year" << QStringList{"收支项目", "全年"} << Lines(R"(5 收入
4 分期收款|520.00
4 工资|8,000.00
5 收入小计：|8,520.00
5 支出
4 分期还款|-1,100.00
4 餐饮|-200.00
4 交通|-1,199.00
4 旅游|-70.00
5 支出小计：|-2,569.00
6 合计：|5,951.00)");
  QTest::newRow("the year, sub-categories whose parent is gone")
      << "orphans"
      << "year child" << QStringList{"收支项目", "全年"} << Lines(R"(5 收入
4 分期收款|520.00
4 工资|8,000.00
4 其他收入|-300.00
5 收入小计：|8,220.00
5 支出
4 分期还款|-1,100.00
4 早餐|-50.00
4 午餐|-150.00
4 交通|-1,199.00
4 旅游|-70.00
5 支出小计：|-2,569.00
6 合计：|5,651.00)");
  QTest::newRow("months by person, no categories") << "" << "person nocat" << QStringList() << Lines(R"(5 收入
4 无
5 无小计：|0|0|0|0|0|8,220.00|0|0|0|0|0|0|8,220.00
5 收入小计：|0|0|0|0|0|8,220.00|0|0|0|0|0|0|8,220.00
5 支出
4 无
5 无小计：|0|0|0|0|-999.00|-1,570.00|0|0|0|0|0|0|-2,569.00
5 支出小计：|0|0|0|0|-999.00|-1,570.00|0|0|0|0|0|0|-2,569.00
6 合计：|0|0|0|0|-999.00|6,650.00|0|0|0|0|0|0|5,651.00)");
}

void TestRptStats::yearPage()
{
  QFETCH(QString, extra);
  QFETCH(QString, flags);
  QFETCH(QStringList, heads);
  QFETCH(QStringList, lines);
  IncExpBook book;
  AddRows(book, extra);
  auto form = Make<TRptYearIncExpFm>(WindowClass::RptYearIncExp, QDate(2024, 1, 1), QDate(2024, 12, 31));
  TReportSet &s = form->ReportSet();
  s.GroupDateSect = flags.contains(u"quarter") ? 1 : flags.contains(u"year") ? 2 : 0;
  s.ListChild = flags.contains(u"child");
  s.GroupByPerson = flags.contains(u"person");
  s.GroupByCategory = !flags.contains(u"nocat");
  form->RefreshData();
  QCOMPARE(PageLines(*form), lines);
  if (!heads.isEmpty())
    QCOMPARE(ColumnHeads(*form), heads);
  // Months on landscape paper, quarters and the year on portrait.
  const QSizeF paper = form->ReportView->Layout()->Report().PageSize;
  QCOMPARE(paper.width() > paper.height(), s.GroupDateSect == 0);
}

void TestRptStats::yearPie()
{
  // Fifteen parents below zero (the 300 of income given back among them): eight slices,
  // the largest first, and "其它" for 项目1-7; the income pie has the two above zero.
  IncExpBook book(IncExpBook::TenExpenses);
  auto form = Make<TRptYearIncExpFm>(WindowClass::RptYearIncExp, QDate(2024, 1, 1), QDate(2024, 12, 31));
  form->RzTabControl->setCurrentIndex(1);
  QCOMPARE(form->GetPieSeries()->count(), 2);
  QCOMPARE(form->MonthIncome().value(5).ToString(), QStringLiteral("8520.00"));
  QCOMPARE(form->MonthExpense().value(4).ToString(), QStringLiteral("999.00"));
  form->btnChangePieType->click();
  QPieSeries *pie = form->GetPieSeries();
  QCOMPARE(pie->count(), 9);
  QCOMPARE(pie->slices().first()->label(), QStringLiteral("交通"));
  QCOMPARE(pie->slices().last()->label(), QStringLiteral("其它"));
  QCOMPARE(pie->slices().last()->value(), 10.0 + 20 + 30 + 40 + 50 + 60 + 70);
  QCOMPARE(form->btnChangePieType->text(), QStringLiteral("点击显示收入"));
}

void TestRptStats::yearKeepsPreset()
{
  // Changing the year stores its dates and keeps the preset: a window opened later shows
  // this year again.
  IncExpBook book;
  const QString name = QString::fromLatin1(WindowClass::RptYearIncExp);
  {
    auto form = std::make_unique<TRptYearIncExpFm>();
    form->ClassName = name;
    form->FormCreate();
    QCOMPARE(form->ReportSet().DateSectIndex, 3);
    form->edtStatYear->edtYearTypeValue->setValue(2021);
    QCOMPARE(form->ReportSet().BeginDate(), QDate(2021, 1, 1));
    QCOMPARE(form->ReportSet().EndDate(), QDate(2021, 12, 31));
    QCOMPARE(form->ReportSet().DateSectIndex, 3);
  }
  auto again = std::make_unique<TRptYearIncExpFm>();
  again->ClassName = name;
  again->FormCreate();
  QCOMPARE(again->ReportSet().BeginDate(), QDate(Clock::Today().year(), 1, 1));
  QCOMPARE(again->edtStatYear->edtYearTypeValue->value(), Clock::Today().year());
}

// ---- the comparison --------------------------------------------------------------------------

void TestRptStats::comparePage()
{
  // June against May: transport, only 999 in May, shows a positive (black) difference
  // for the lower spending of June; the categories of June alone show 0.00 for May.
  IncExpBook book;
  auto form = Make<TRptCompareIncExpFm>(WindowClass::RptCompareIncExp, QDate(2024, 6, 1), QDate(2024, 6, 30));
  TReportSet &s = form->ReportSet();
  s.DateSectIndex2 = DateSectCustom;
  s.SetBeginDate2(QDate(2024, 5, 1));
  s.SetEndDate2(QDate(2024, 5, 31));
  form->RefreshData();
  QCOMPARE(ColumnHeads(*form), (QStringList{"收支项目", "2024年06月01日到2024年06月30日",
                                            "2024年05月01日到2024年05月31日", "差额"}));
  QCOMPARE(PageLines(*form), Lines(R"(5 收入
4 分期收款|520.00|0.00|520.00
4 工资|8,000.00|0.00|8,000.00
4 其他收入|-300.00|0.00|-300.00
5 小计|8,220.00|0.00|8,220.00
5 支出
4 分期还款|-1,100.00|0.00|-1,100.00
4 餐饮|0.00|0.00|0.00
4 早餐|-50.00|0.00|-50.00
4 午餐|-150.00|0.00|-150.00
5 餐饮合计|-200.00|0.00|-200.00
4 交通|-200.00|-999.00|799.00
4 旅游|-70.00|0.00|-70.00
5 小计|-1,570.00|-999.00|-571.00
6 总计|6,650.00|-999.00|7,649.00)"));
}

void TestRptStats::lastYear_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<QDate>("begin2");
  QTest::addColumn<QDate>("end2");
  QTest::newRow("from 29 February") << QDate(2008, 2, 29) << QDate(2008, 3, 31) << QDate(2007, 2, 28) << QDate(2007, 3, 31);
  QTest::newRow("to 29 February") << QDate(2024, 1, 1) << QDate(2024, 2, 29) << QDate(2023, 1, 1) << QDate(2023, 2, 28);
  QTest::newRow("a month") << QDate(2024, 6, 1) << QDate(2024, 6, 30) << QDate(2023, 6, 1) << QDate(2023, 6, 30);
}

void TestRptStats::lastYear()
{
  // With "去年同期" chosen, the second period follows the dates typed into the first.
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  QFETCH(QDate, begin2);
  QFETCH(QDate, end2);
  IncExpBook book;
  auto form = Make<TRptCompareIncExpFm>(WindowClass::RptCompareIncExp, QDate(2024, 6, 1), QDate(2024, 6, 30));
  TReportPeriodFrame *first = form->QuickOptions()->Period(QStringLiteral("CbDateSect"));
  TReportPeriodFrame *second = form->QuickOptions()->Period(QStringLiteral("CbDateSect2"));
  QCOMPARE(second->cbDateSectType->itemText(DateSectLastYear), QStringLiteral("去年同期"));
  second->cbDateSectType->setCurrentIndex(DateSectLastYear);
  emit second->cbDateSectType->activated(DateSectLastYear);
  first->edtDateTypeEnd->setDate(end);
  first->edtDateTypeBegin->setDate(begin);
  const TReportSet &s = form->ReportSet();
  QCOMPARE(s.DateSectIndex2, DateSectLastYear);
  QCOMPARE(s.BeginDate2(), begin2);
  QCOMPARE(s.EndDate2(), end2);
  QCOMPARE(second->PeriodStart(), begin2);
  QCOMPARE(second->PeriodEnd(), end2);
}

// ---- the monthly averages ---------------------------------------------------------------------

void TestRptStats::averages_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<QString>("line");
  // 100.00 of books on 1 February 2024.
  QTest::newRow("one day: 1 month") << QDate(2024, 2, 1) << QDate(2024, 2, 1) << "4 书报|-100.00";
  QTest::newRow("31 January to 1 February: 2 months") << QDate(2024, 1, 31) << QDate(2024, 2, 1) << "4 书报|-50.00";
  QTest::newRow("three months: cut at hundredths") << QDate(2023, 12, 31) << QDate(2024, 2, 1) << "4 书报|-33.33";
  QTest::newRow("a year") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << "4 书报|-8.33";
}

void TestRptStats::averages()
{
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  QFETCH(QString, line);
  IncExpBook book;
  AddRows(book, QStringLiteral("books"));
  auto form = Make<TRptMonthIncExpFm>(WindowClass::RptMonthIncExp, begin, end);
  form->ReportSet().CategorySetStr = QString::number(Books);
  form->RefreshData();
  QCOMPARE(PageLines(*form), (QStringList{"5 支出", line, "5 小计|" + line.section(u'|', 1), "6 总计|" + line.section(u'|', 1)}));
}

void TestRptStats::averagesByPerson()
{
  // June alone: the rows without a person are listed under "无", with its "合计".
  IncExpBook book;
  auto form = Make<TRptMonthIncExpFm>(WindowClass::RptMonthIncExp, QDate(2024, 6, 1), QDate(2024, 6, 30));
  form->ReportSet().GroupByPerson = true;
  form->ReportSet().CategorySetStr = QStringLiteral("901,913");
  form->RefreshData();
  QCOMPARE(PageLines(*form), Lines(R"(5 无
5 收入
4 工资|8,000.00
5 小计|8,000.00
5 支出
4 交通|-200.00
5 小计|-200.00
5 合计|7,800.00
6 总计|7,800.00)"));
  form->RzTabControl->setCurrentIndex(1);
  form->RzRBexp->click();
  QCOMPARE(form->BarsShown(), (QList<QPair<QString, double>>{{"无", 200.0}, {"支出月平均总值", 200.0}}));
}

// ---- empty, failed and refused builds ----------------------------------------------------------

template <class T> std::unique_ptr<TReportFormFm> MakeOf(int which, const QDate &from, const QDate &to)
{
  return Make<T>(which == 0 ? WindowClass::RptYearIncExp : which == 1 ? WindowClass::RptCompareIncExp : WindowClass::RptMonthIncExp,
                 from, to);
}

std::unique_ptr<TReportFormFm> MakeWindow(int which, const QDate &from = QDate(2024, 1, 1),
                                          const QDate &to = QDate(2024, 12, 31))
{
  switch (which) {
  case 0: return MakeOf<TRptYearIncExpFm>(0, from, to);
  case 1: {
    std::unique_ptr<TReportFormFm> form = MakeOf<TRptCompareIncExpFm>(1, from, to);
    form->ReportSet().DateSectIndex2 = DateSectCustom;
    form->ReportSet().SetBeginDate2(from);
    form->ReportSet().SetEndDate2(to);
    return form;
  }
  default: return MakeOf<TRptMonthIncExpFm>(2, from, to);
  }
}

void TestRptStats::nothingSelected_data()
{
  QTest::addColumn<int>("which");
  QTest::addColumn<bool>("warned");
  QTest::addColumn<bool>("emptyYear");  // else no category
  QTest::newRow("yearly: nothing found") << 0 << true << false;
  QTest::newRow("yearly, a year without income or expense: nothing found") << 0 << true << true;
  QTest::newRow("comparison: the title alone") << 1 << false << false;
  QTest::newRow("averages: the title alone") << 2 << false << false;
}

void TestRptStats::nothingSelected()
{
  // Options that select no category never leave the rows of the build before.
  QFETCH(int, which);
  QFETCH(bool, warned);
  QFETCH(bool, emptyYear);
  IncExpBook book;
  std::unique_ptr<TReportFormFm> form = MakeWindow(which);
  form->RefreshData();
  QVERIFY(!PageLines(*form).isEmpty());
  if (emptyYear) {
    form->ReportSet().SetBeginDate(QDate(2023, 1, 1));
    form->ReportSet().SetEndDate(QDate(2023, 12, 31));
  } else {
    form->ReportSet().CategorySetStr = QStringLiteral("999");
  }
  form->RefreshClicked();
  QCOMPARE(PageLines(*form), QStringList());
  QCOMPARE(Prompts(), warned ? QStringList{QStringLiteral("本次查询没有记录！")} : QStringList());
}

void TestRptStats::failedQuery_data()
{
  QTest::addColumn<int>("which");
  QTest::newRow("yearly") << 0;
  QTest::newRow("comparison") << 1;
  QTest::newRow("averages") << 2;
}

void TestRptStats::failedQuery()
{
  QFETCH(int, which);
  IncExpBook book;
  std::unique_ptr<TReportFormFm> form = MakeWindow(which);
  form->RefreshData();
  KvTest::Exec(QStringLiteral("alter table TBCategory rename to TBCategoryGone"));
  IncDataVersion();  // a change of the book: what the reports keep of it is read again
  form->RefreshClicked();
  QCOMPARE(Prompts().size(), 1);
  QVERIFY(Prompts().constFirst().contains(QStringLiteral("报表数据读取失败")));
  QCOMPARE(PageLines(*form), QStringList{QStringLiteral("<no page>")});
}

void TestRptStats::periodEndBeforeBegin_data()
{
  QTest::addColumn<int>("which");
  QTest::addColumn<bool>("second");
  QTest::addColumn<int>("tab");
  QTest::newRow("averages") << 2 << false << 0;
  QTest::newRow("averages, chart") << 2 << false << 1;
  QTest::newRow("comparison, first period") << 1 << false << 0;
  QTest::newRow("comparison, second period") << 1 << true << 0;
  QTest::newRow("comparison, chart") << 1 << false << 1;
}

void TestRptStats::periodEndBeforeBegin()
{
  // Refused with a message before any query, the earlier rows gone.
  QFETCH(int, which);
  QFETCH(bool, second);
  QFETCH(int, tab);
  IncExpBook book;
  std::unique_ptr<TReportFormFm> form = MakeWindow(which);
  form->RefreshData();
  QVERIFY(!PageLines(*form).isEmpty());
  form->RzTabControl->setCurrentIndex(tab);
  QChart *bars = form->GetBarChart();
  const auto barSets = [bars] {
    int sets = 0;
    for (QAbstractSeries *series : bars->series())
      if (auto *b = qobject_cast<QAbstractBarSeries *>(series))
        sets += int(b->count());
    return sets;
  };
  if (tab == 1)
    QVERIFY(barSets() > 0);
  KvTest::Exec(QStringLiteral("alter table TBCategory rename to TBCategoryGone"));  // any query would fail
  if (second)
    form->ReportSet().SetEndDate2(QDate(2023, 12, 31));
  else
    form->ReportSet().SetEndDate(QDate(2023, 12, 31));
  form->RefreshClicked();
  QCOMPARE(Prompts(), QStringList{QStringLiteral("结束日期不能早于开始日期，请重新选择统计期间。")});
  QCOMPARE(PageLines(*form), QStringList{QStringLiteral("<no page>")});
  QVERIFY(!form->CanPrint());
  if (tab == 1) {
    // Nor do the charts keep the earlier build's bars and slices.
    QCOMPARE(barSets(), 0);
    if (QPieSeries *pie = form->GetPieSeries())
      QCOMPARE(pie->count(), 0);
  }
}

// A negative stored preset counts as the first, "所有": both periods of the comparison
// run from the book's first transaction to its last.
void TestRptStats::negativePresetIsAll()
{
  IncExpBook book;
  const QString section = QString::fromLatin1(WindowClass::RptCompareIncExp);
  {
    TKVIniFile file(TReportSet::SettingsFileName(book.Path()));
    QVERIFY(file.WriteString(section, QStringLiteral("DateSectIndex"), QStringLiteral("-3")));
    QVERIFY(file.WriteString(section, QStringLiteral("DateSectIndex2"), QStringLiteral("-5")));
  }
  TRptCompareIncExpFm form;
  form.ClassName = section;
  form.FormCreate();
  const TReportSet &s = form.ReportSet();
  QCOMPARE(s.DateSectIndex, DateSectAll);
  QCOMPARE(s.DateSectIndex2, DateSectAll);
  const TDateRange all{QDate(2024, 5, 20), QDate(2024, 6, 21)};
  QCOMPARE((TDateRange{s.BeginDate(), s.EndDate()}), all);
  QCOMPARE((TDateRange{s.BeginDate2(), s.EndDate2()}), all);
}

void TestRptStats::chartPanelFillsOnClick_data()
{
  QTest::addColumn<int>("which");
  QTest::newRow("yearly statistics") << 0;
  QTest::newRow("monthly averages") << 2;
}

// A click on the bar chart or the pie lets it fill the chart page alone; the next click
// shows both again.
void TestRptStats::chartPanelFillsOnClick()
{
  QFETCH(int, which);
  IncExpBook book;
  std::unique_ptr<TReportFormFm> form = MakeWindow(which);
  QChartView *bar = nullptr, *pie = nullptr;
  if (auto *year = dynamic_cast<TRptYearIncExpFm *>(form.get())) {
    bar = year->BarView;
    pie = year->PieView;
  } else if (auto *month = dynamic_cast<TRptMonthIncExpFm *>(form.get())) {
    bar = month->BarView;
    pie = month->PieView;
  }
  QVERIFY(bar && pie);
  form->show();
  form->RzTabControl->setCurrentIndex(1);
  QTest::mouseClick(bar->viewport(), Qt::LeftButton);
  QVERIFY(!bar->isHidden() && pie->isHidden());
  QTest::mouseClick(bar->viewport(), Qt::LeftButton);
  QVERIFY(!bar->isHidden() && !pie->isHidden());
  QTest::mouseClick(pie->viewport(), Qt::LeftButton);
  QVERIFY(bar->isHidden() && !pie->isHidden());
  QTest::mouseClick(pie->viewport(), Qt::LeftButton);
  QVERIFY(!bar->isHidden() && !pie->isHidden());
}

void TestRptStats::unratedCurrencyIsNamed()
{
  // Five Hong Kong dollars without a rate add to no average; the note names the currency.
  IncExpBook book(IncExpBook::UnratedHkd);
  auto form = Make<TRptMonthIncExpFm>(WindowClass::RptMonthIncExp, QDate(2024, 6, 1), QDate(2024, 6, 30));
  form->ReportSet().CategorySetStr = QString::number(Transport);
  form->RefreshData();
  const QStringList lines = PageLines(*form);
  QCOMPARE(lines.mid(0, 4), (QStringList{"5 支出", "4 交通|-200.00", "5 小计|-200.00", "6 总计|-200.00"}));
  QCOMPARE(lines.size(), 5);
  QVERIFY2(lines.last().startsWith(QStringLiteral("4 注：")) && lines.last().contains(QStringLiteral("没有汇率")),
           qPrintable(lines.last()));
}

void TestRptStats::commaInANameShiftsNothing()
{
  // Lines are kept by ids: a comma in a category's name shifts no amount, and the name
  // shows whole.
  IncExpBook book;
  AddRows(book, QStringLiteral("comma"));
  auto form = Make<TRptCompareIncExpFm>(WindowClass::RptCompareIncExp, QDate(2024, 6, 1), QDate(2024, 6, 30));
  form->ReportSet().DateSectIndex2 = DateSectCustom;
  form->ReportSet().SetBeginDate2(QDate(2024, 5, 1));
  form->ReportSet().SetEndDate2(QDate(2024, 5, 31));
  form->ReportSet().CategorySetStr = QString::number(Commuting);
  form->RefreshData();
  QCOMPARE(PageLines(*form), (QStringList{"5 支出", "4 通勤,出行|-30.00|-45.00|15.00", "5 小计|-30.00|-45.00|15.00",
                                          "6 总计|-30.00|-45.00|15.00"}));
}

// ---- the monthly asset trend -------------------------------------------------------------------

namespace {
void DollarPrice(const QString &day, double yuan)
{
  Exec(QStringLiteral("insert into TBStdPrice (PriceDate, ObjectID, MessureQuant, MessureObjectID, ObjectQuant) "
                      "values (?, ?, ?, ?, ?)"),
       {day, Usd, M(yuan), Rmb, M(1)});
}

QStringList PointTexts(const TRptAssetTideFm &form)
{
  QStringList out;
  for (const TAssetMonthPoint &p : form.Points())
    out << QStringLiteral("%1 %2 %3 %4%5")
               .arg(p.Month)
               .arg(p.Assets.ToString(), p.Liabilities.ToString(), p.Net.ToString(), p.Priced ? QString() : QStringLiteral(" 缺价"));
  return out;
}

std::unique_ptr<TRptAssetTideFm> MakeAssetTrend(const QDate &from, const QDate &to)
{
  auto form = std::make_unique<TRptAssetTideFm>();
  form->ClassName = QString::fromLatin1(WindowClass::RptAssetTide);
  form->FormCreate();
  form->ReportDateSelOption->SetStartDate(from);
  form->ReportDateSelOption->SetEndDate(to);
  form->ReportDateSelOption->cbDateSectType->setCurrentIndex(DateSectCustom);
  return form;
}
}  // namespace

void TestRptStats::assetPoints_data()
{
  QTest::addColumn<QDate>("from");
  QTest::addColumn<QDate>("to");
  QTest::addColumn<QStringList>("prices");  // dollar prices "yyyy-MM-dd=yuan"
  QTest::addColumn<QStringList>("points");
  // Cash spends 999 in May and 1,800 in June (a liability), the bank receives 8,520 in
  // June, the dollar account spends 10 dollars in June.
  QTest::newRow("months without movements have no point")
      << QDate(2024, 3, 1) << QDate(2024, 6, 30) << QStringList{"2024-01-01=7"}
      << QStringList{"202405 0.00 999.00 -999.00", "202406 8520.00 2869.00 5651.00"};
  QTest::newRow("after the last movement: one closing point at the month-end price")
      << QDate(2024, 8, 1) << QDate(2024, 9, 30) << QStringList{"2024-01-01=7", "2024-09-15=7.5", "2024-10-01=9"}
      << QStringList{"202409 8520.00 2874.00 5646.00"};
  QTest::newRow("no price on or before the month end: missing")
      << QDate(2024, 5, 1) << QDate(2024, 6, 30) << QStringList{"2024-07-01=7"}
      << QStringList{"202405 0.00 999.00 -999.00", "202406 8520.00 2799.00 5721.00 缺价"};
}

void TestRptStats::assetPoints()
{
  QFETCH(QDate, from);
  QFETCH(QDate, to);
  QFETCH(QStringList, prices);
  QFETCH(QStringList, points);
  IncExpBook book;
  Exec(QStringLiteral("delete from TBStdPrice where ObjectID=? or MessureObjectID=?"), {Usd, Usd});
  for (const QString &p : prices)
    DollarPrice(p.section(u'=', 0, 0), p.section(u'=', 1).toDouble());
  auto form = MakeAssetTrend(from, to);
  QVERIFY(!form->ReportSet().AcctTypeSetStr.split(u',').contains(QStringLiteral("11")));  // no household goods
  form->RefreshClicked();
  QCOMPARE(PointTexts(*form), points);
  QCOMPARE(form->lblNote->text().isEmpty(), !points.last().endsWith(QStringLiteral("缺价")));
}

void TestRptStats::assetTrendBuildsAgain()
{
  // Shown again after the book changed, the trend builds again.
  IncExpBook book;
  DollarPrice(QStringLiteral("2024-01-01"), 7);
  auto form = MakeAssetTrend(QDate(2024, 6, 1), QDate(2024, 6, 30));
  form->RefreshClicked();
  QCOMPARE(PointTexts(*form), QStringList{"202406 8520.00 2869.00 5651.00"});
  IncExp(200, QStringLiteral("2024-06-14"), 2, Cash, Transport, -80);
  PostKvMessage(form.get(), KvMsg::DeferredRefresh);
  QCoreApplication::sendPostedEvents();
  QCOMPARE(PointTexts(*form), QStringList{"202406 8520.00 2949.00 5571.00"});
}

int main(int argc, char **argv)
{
  return KvTest::RunTests<QApplication, TestRptStats>(argc, argv);
}
#include "tst_rptstats.moc"
