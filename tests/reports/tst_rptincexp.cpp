// The income and expense report: its page rows, group sums and totals for a table of
// option sets on a small book worked out by hand, its pie, the options that wait for
// 刷新, empty and failed builds; the monthly trend's points; the hand-over from the
// controller and the trend's rebuild after the book changed.

#include "Category.h"
#include "Commands.h"
#include "IncExpFixture.h"
#include "ReportPageLines.h"
#include "LinkCmd.h"
#include "Prompt.h"
#include "ReportForms.h"
#include "RptIncExpFm.h"
#include "RptIncExpTideFm.h"
#include "ReportPeriodFrame.h"
#include "SettingUT.h"
#include "StdAcct.h"
#include "ShellFakes.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QChartView>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QCheckBox>
#include <QPieSeries>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QValueAxis>

using namespace IncExpTest;
using namespace ReportTest;

namespace {
// A report window made the way the controller's factory makes it, with the options of
// flags on the period from to: "acct", "person", "cat", "child", "descr" group; "detail"
// lists the rows, "text" their descriptions, "bysum" by amount (largest first) within
// their day; "range:min:max" the amount range; "cats:" the categories. Every account
// kind that holds money counts.
std::unique_ptr<TRptIncExpFm> MakeReport(const QString &flags, const QDate &from = QDate(2024, 6, 1),
                                         const QDate &to = QDate(2024, 6, 30))
{
  auto form = std::make_unique<TRptIncExpFm>();
  form->ClassName = QString::fromLatin1(WindowClass::RptIncExp);
  // The class name is set before this call; it is also the section under which the window's
  // settings are stored, as quickOptionsWaitForRefresh reads them back. The test's options follow
  // the call, so they replace whatever the window started with.
  form->FormCreate();
  TReportSet &s = form->ReportSet();
  s.DateSectIndex = DateSectCustom;
  s.SetBeginDate(from);
  s.SetEndDate(to);
  s.AcctTypeSetStr = QStringLiteral("1,2,12");
  // The flags are compared as whole words, so "cats:911" does not switch on "cat".
  const QStringList f = flags.split(u' ', Qt::SkipEmptyParts);
  s.GroupByAcct = f.contains(u"acct");
  s.GroupByPerson = f.contains(u"person");
  s.GroupByCategory = f.contains(u"cat");
  s.ListChild = f.contains(u"child");
  s.GroupByDescri = f.contains(u"descr");
  s.ListDetail = f.contains(u"detail");
  s.Showdescribe = f.contains(u"text");
  if (f.contains(u"bysum")) {
    s.AllowOrderBySum = true;
    s.SumOrderAscending = false;
  }
  for (const QString &flag : f) {
    if (flag.startsWith(u"range:")) {
      s.EnabledTransSum = true;
      // The limits stay texts: "range:100:1000" gives "100" and "1000".
      s.TransMinSum = flag.section(u':', 1, 1);
      s.TransMaxSum = flag.section(u':', 2, 2);
    } else if (flag.startsWith(u"cats:")) {
      // Drops the five characters of "cats:" and keeps the list of IDs.
      s.CategorySetStr = flag.mid(5);
    }
  }
  return form;
}

}

// Every test makes its own book and its own windows, so none relies on what another left behind.
// The messages a window shows are collected in m_prompted, where a test can check that one
// appeared or that none did.
class TestRptIncExp : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void pageRows_data();
  void pageRows();
  void pie_data();
  void pie();
  void quickOptionsWaitForRefresh();
  void emptyPeriod();
  void failedQuery();
  void refreshShowsEdits_data();
  void refreshShowsEdits();
  void trendPoints_data();
  void trendPoints();
  void trendTakesTheFramePeriod();
  void controllerOpensThem_data();
  void controllerOpensThem();
  void staleTrendBuildsAgain();

private:
  QStringList Prompts() const { return m_prompted.Prompts(); }
  TPromptedTest m_prompted;
};

void TestRptIncExp::init()
{
  m_prompted.Start();
}

void TestRptIncExp::cleanup()
{
  m_prompted.Stop();
}

// Each expected line is the row's style figure and its cells: 5 for headings and subtotals, 6 for
// the total, 4 for the rest. A column that has become a group heading is missing from the single
// rows beneath it. An empty list means that the page must have no data.
void TestRptIncExp::pageRows_data()
{
  QTest::addColumn<int>("extra");
  QTest::addColumn<QString>("flags");
  QTest::addColumn<QStringList>("lines");
  // An int and not the enumerator, because QTest checks a value's type against the column's; the
  // other rows cast for the same reason.
  const int none = IncExpBook::None;
  // June: income 8,000 salary, 300 given back (red, lowering the income), 520 of a loan
  // given back in instalments (principal and interest); expense 50 breakfast, 120 and 30
  // lunch under 餐饮 (nothing on 餐饮 itself), 200 transport, 10 dollars of travel (70),
  // 1,100 of a loan's instalment (principal and interest).
  QTest::newRow("categories with their children") << none << "cat child" << Lines(R"(5 收入
4 分期收款|520.00|人民币
4 工资|8,000.00|人民币
4 其他收入|-300.00|人民币
5 收入小计：|8,220.00|人民币
5 支出
4 分期还款|-1,100.00|人民币
4 餐饮|0|人民币
4 早餐|-50.00|人民币
4 午餐|-150.00|人民币
5 餐饮合计|-200.00|人民币
4 交通|-200.00|人民币
4 旅游|-70.00|人民币
5 支出小计：|-1,570.00|人民币
6 合计：|6,650.00|人民币)");
  // With no income category in the filter the whole 收入 part goes, heading and subtotal included.
  // The parent 餐饮 keeps its line at 0, as nothing is booked on it directly, and its children are
  // summed in 餐饮合计. The transport row's text is ten characters four times over, exactly the 40
  // that are kept.
  QTest::newRow("categories and the single rows, descriptions cut to 40")
      << none << "cat child detail text cats:911,912,913"
      << Lines(R"(5 支出
4 餐饮|0|人民币
4 早餐|-50.00|人民币
4 现金|无|2024-06-03|t3|-50.00|人民币
4 午餐|-150.00|人民币
4 现金|无|2024-06-04|t4|-120.00|人民币
4 现金|无|2024-06-10|t5|-30.00|人民币
5 餐饮合计|-200.00|人民币
4 交通|-200.00|人民币
4 现金|无|2024-06-12|一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十|-200.00|人民币
5 支出小计：|-400.00|人民币
6 合计：|-400.00|人民币)");
  // 现金 carries 50 + 120 + 30 + 200 + 1,100 = 1,500 of expense. The 10 dollars on 外汇 enter as 70,
  // so the rate is 7.
  QTest::newRow("accounts, the dollars converted") << none << "acct" << Lines(R"(5 收入
4 现金|-300.00|人民币
4 活期|8,520.00|人民币
5 收入小计：|8,220.00|人民币
5 支出
4 现金|-1,500.00|人民币
4 外汇|-70.00|人民币
5 支出小计：|-1,570.00|人民币
6 合计：|6,650.00|人民币)");
  // The limits go by size, not sign, and are themselves left out. Income keeps 500 of the loan and
  // the -300 given back, which makes 200; the 20 of interest and the 8,000 salary drop out.
  // Expense keeps 120 + 200 = 320, while the instalment's 1,000 and 100 both sit on a limit and
  // are gone.
  QTest::newRow("amounts above 100 and below 1,000 (in their own currency)") << none << "range:100:1000"
                                                                             << Lines(R"(5 收入
5 收入小计：|200.00|人民币
5 支出
5 支出小计：|-320.00|人民币
6 合计：|-120.00|人民币)");
  // A limit of 0 does not mean "no limit": no amount lies between 0 and 0, so the page is empty.
  QTest::newRow("amount range ticked with both limits 0") << none << "detail range:0:0" << QStringList();
  // The sums equal those of the first case, so the Hong Kong dollars changed nothing but the note
  // below the total. Without "child", breakfast and lunch go into 餐饮 as -200.
  QTest::newRow("a currency without a rate is left out of the sums and named")
      << int(IncExpBook::UnratedHkd) << "cat" << Lines(R"(5 收入
4 分期收款|520.00|人民币
4 工资|8,000.00|人民币
4 其他收入|-300.00|人民币
5 收入小计：|8,220.00|人民币
5 支出
4 分期还款|-1,100.00|人民币
4 餐饮|-200.00|人民币
4 交通|-200.00|人民币
4 旅游|-70.00|人民币
5 支出小计：|-1,570.00|人民币
6 合计：|6,650.00|人民币
4 注：港元没有汇率，其金额未计入以上合计)");
  // The groups nest as account, person, category, child category, and each level sums what is
  // below it: 现金 is 1,100 + 70 + 165 + 269 = 1,604. Lunch is 120 + 30 + 40 less the 25 given back.
  // Rows in yen and Hong Kong dollars show their own amounts, yet their groups count them as 0. A
  // row without a description has one cell fewer, as on 25 June.
  QTest::newRow("everything grouped, rows at times of day, split and given back")
      << int(IncExpBook::Varied) << "acct person cat child detail text" << Lines(R"(5 收入
4 现金|-300.00|人民币
4 无|-300.00|人民币
4 其他收入|-300.00|人民币
4 2024-06-07|t2|-300.00|人民币
4 活期|9,120.00|人民币
4 无|8,520.00|人民币
4 分期收款|520.00|人民币
4 2024-06-21|收回借款|500.00|人民币
4 2024-06-21|收回借款|20.00|人民币
4 工资|8,000.00|人民币
4 2024-06-05|t1|8,000.00|人民币
4 小王|600.00|人民币
4 工资|600.00|人民币
4 2024-06-01|奖金|600.00|人民币
5 收入小计：|8,820.00|人民币
5 支出
4 现金|-1,604.00|人民币
4 无|-1,604.00|人民币
4 分期还款|-1,100.00|人民币
4 2024-06-20|还房贷|-1,000.00|人民币
4 2024-06-20|还房贷|-100.00|人民币
4 餐饮|0|人民币
4 早餐|-70.00|人民币
4 2024-06-03|t3|-50.00|人民币
4 2024-06-15|超市小票|-20.00|人民币
4 午餐|-165.00|人民币
4 2024-06-04|t4|-120.00|人民币
4 2024-06-10|t5|-30.00|人民币
4 2024-06-15|超市小票|-40.00|人民币
4 2024-06-16|退菜|25.00|人民币
5 餐饮合计|-235.00|人民币
4 交通|-269.00|人民币
4 2024-06-12|一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十|-200.00|人民币
4 2024-06-15|超市小票|-60.00|人民币
4 2024-06-25|-9.00|人民币
4 活期|-2,000.00|人民币
4 无|-2,000.00|人民币
4 餐饮|-2,000.00|人民币
4 2024-06-24|洗衣机换新|-2,000.00|人民币
4 外汇|-70.00|人民币
4 无|-70.00|人民币
4 旅游|-70.00|人民币
4 2024-06-08|t7|-10.00|美元
4 2024-06-23|日元|-100.00|日元
4 港元户|0|人民币
4 无|0|人民币
4 旅游|0|人民币
4 2024-06-22|港元|-8.00|港元
4 美元卡|-35.00|人民币
4 无|-35.00|人民币
4 旅游|-35.00|人民币
4 2024-06-30|夜宵|-5.00|美元
5 支出小计：|-3,709.00|人民币
6 合计：|5,111.00|人民币
4 注：日元、港元没有汇率，其金额未计入以上合计)");
  // The groups run in code point order of the description, with the empty one sorted as 无, between
  // 夜宵 and 日元. The three parts of the split receipt come together again under one description: 20
  // + 40 + 60 = 120. A group's sum is in yuan while its rows keep their currency, so t7 shows -70
  // above -10 dollars.
  QTest::newRow("by description, dollars and yen beside yuan")
      << int(IncExpBook::Varied) << "descr detail" << Lines(R"(5 收入
4 t1|8,000.00|人民币
4 活期|工资|无|2024-06-05|8,000.00|人民币
4 t2|-300.00|人民币
4 现金|其他收入|无|2024-06-07|-300.00|人民币
4 奖金|600.00|人民币
4 活期|工资|小王|2024-06-01|600.00|人民币
4 收回借款|520.00|人民币
4 活期|分期收款|无|2024-06-21|500.00|人民币
4 活期|分期收款|无|2024-06-21|20.00|人民币
5 收入小计：|8,820.00|人民币
5 支出
4 t3|-50.00|人民币
4 现金|早餐|无|2024-06-03|-50.00|人民币
4 t4|-120.00|人民币
4 现金|午餐|无|2024-06-04|-120.00|人民币
4 t5|-30.00|人民币
4 现金|午餐|无|2024-06-10|-30.00|人民币
4 t7|-70.00|人民币
4 外汇|旅游|无|2024-06-08|-10.00|美元
4 一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十|-200.00|人民币
4 现金|交通|无|2024-06-12|-200.00|人民币
4 夜宵|-35.00|人民币
4 美元卡|旅游|无|2024-06-30|-5.00|美元
4 无|-9.00|人民币
4 现金|交通|无|2024-06-25|-9.00|人民币
4 日元|0|人民币
4 外汇|旅游|无|2024-06-23|-100.00|日元
4 洗衣机换新|-2,000.00|人民币
4 活期|餐饮|无|2024-06-24|-2,000.00|人民币
4 港元|0|人民币
4 港元户|旅游|无|2024-06-22|-8.00|港元
4 超市小票|-120.00|人民币
4 现金|早餐|无|2024-06-15|-20.00|人民币
4 现金|午餐|无|2024-06-15|-40.00|人民币
4 现金|交通|无|2024-06-15|-60.00|人民币
4 还房贷|-1,100.00|人民币
4 现金|分期还款|无|2024-06-20|-1,000.00|人民币
4 现金|分期还款|无|2024-06-20|-100.00|人民币
4 退菜|25.00|人民币
4 现金|午餐|无|2024-06-16|25.00|人民币
5 支出小计：|-3,709.00|人民币
6 合计：|5,111.00|人民币
4 注：日元、港元没有汇率，其金额未计入以上合计)");
  // The day still comes first: the 600 of 1 June stands before the 8,000 of 5 June. Within a day
  // the signed amount decides, so on 20 June -100 comes before -1,000. Without "child", the rows
  // of breakfast and lunch stand directly under 餐饮, which sums 70 + 165 + 2,000 = 2,235.
  QTest::newRow("rows by amount, categories without children")
      << int(IncExpBook::Varied) << "cat detail text bysum" << Lines(R"(5 收入
4 分期收款|520.00|人民币
4 活期|无|2024-06-21|收回借款|500.00|人民币
4 活期|无|2024-06-21|收回借款|20.00|人民币
4 工资|8,600.00|人民币
4 活期|小王|2024-06-01|奖金|600.00|人民币
4 活期|无|2024-06-05|t1|8,000.00|人民币
4 其他收入|-300.00|人民币
4 现金|无|2024-06-07|t2|-300.00|人民币
5 收入小计：|8,820.00|人民币
5 支出
4 分期还款|-1,100.00|人民币
4 现金|无|2024-06-20|还房贷|-100.00|人民币
4 现金|无|2024-06-20|还房贷|-1,000.00|人民币
4 餐饮|-2,235.00|人民币
4 现金|无|2024-06-03|t3|-50.00|人民币
4 现金|无|2024-06-04|t4|-120.00|人民币
4 现金|无|2024-06-10|t5|-30.00|人民币
4 现金|无|2024-06-15|超市小票|-20.00|人民币
4 现金|无|2024-06-15|超市小票|-40.00|人民币
4 现金|无|2024-06-16|退菜|25.00|人民币
4 活期|无|2024-06-24|洗衣机换新|-2,000.00|人民币
4 交通|-269.00|人民币
4 现金|无|2024-06-12|一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十|-200.00|人民币
4 现金|无|2024-06-15|超市小票|-60.00|人民币
4 现金|无|2024-06-25|-9.00|人民币
4 旅游|-105.00|人民币
4 外汇|无|2024-06-08|t7|-10.00|美元
4 港元户|无|2024-06-22|港元|-8.00|港元
4 外汇|无|2024-06-23|日元|-100.00|日元
4 美元卡|无|2024-06-30|夜宵|-5.00|美元
5 支出小计：|-3,709.00|人民币
6 合计：|5,111.00|人民币
4 注：日元、港元没有汇率，其金额未计入以上合计)");
}

void TestRptIncExp::pageRows()
{
  QFETCH(int, extra);
  QFETCH(QString, flags);
  QFETCH(QStringList, lines);
  // Declared before the window, so that the book is there when the window is made and is destroyed
  // after it.
  IncExpBook book{IncExpBook::TExtra(extra)};
  std::unique_ptr<TRptIncExpFm> form = MakeReport(flags);
  // Builds the page without the message that RefreshClicked shows for an empty result, so the
  // empty case needs no prompt here.
  form->RefreshData();
  QCOMPARE(PageLines(*form), lines);
  QCOMPARE(form->HasData(), !lines.isEmpty());
}

void TestRptIncExp::pie_data()
{
  QTest::addColumn<int>("extra");
  QTest::addColumn<bool>("income");
  QTest::addColumn<QDate>("month");
  QTest::addColumn<QStringList>("slices");
  QTest::addColumn<QString>("totals");
  // The amounts run from 10 to 100 in tens, 550 in all. The eight largest end at 30, and 其它 takes
  // the remaining 20 + 10.
  QTest::newRow("ten expense categories: the eight largest and 其它")
      << int(IncExpBook::TenExpenses) << false << QDate(2024, 7, 1)
      << QStringList{"项目10:100", "项目9:90", "项目8:80", "项目7:70", "项目6:60", "项目5:50", "项目4:40", "项目3:30",
                     "其它:30"}
      << QStringLiteral("总收入：0.00    总支出：550.00    总差额：-550.00");
  // The 300 given back moves to the other side: income is 8,000 + 520 = 8,520 and expense 1,570 +
  // 300 = 1,870. The difference, 6,650, is the same as the page's total.
  QTest::newRow("income: money given back is no slice and counts as expense")
      << int(IncExpBook::None) << true << QDate(2024, 6, 1) << QStringList{"工资:8000", "分期收款:520"}
      << QStringLiteral("总收入：8,520.00    总支出：1,870.00    总差额：6,650.00");
}

void TestRptIncExp::pie()
{
  QFETCH(int, extra);
  QFETCH(bool, income);
  QFETCH(QDate, month);
  QFETCH(QStringList, slices);
  QFETCH(QString, totals);
  IncExpBook book{IncExpBook::TExtra(extra)};
  // The last day is found from the first: one month on and one day back, so 1 July gives 31 July.
  std::unique_ptr<TRptIncExpFm> form = MakeReport(QString(), month, month.addMonths(1).addDays(-1));
  form->RefreshData();
  (income ? form->RzRBIn : form->RzRBout)->setChecked(true);
  form->RzTabControl->setCurrentIndex(1);  // the chart tab builds the charts
  QStringList shown;
  for (const auto &[label, value] : form->PieSlicesShown())
    shown << label + u':' + QString::number(value);
  // The order counts too: the slices run from the largest down, with 其它 last.
  QCOMPARE(shown, slices);
  QCOMPARE(form->TotalsText(), totals);
  QCOMPARE(form->GetPieSeries()->chart()->title(), income ? QStringLiteral("收入对比饼图") : QStringLiteral("支出对比饼图"));
  QVERIFY(!form->CanPrint());
  // A right click on the pie starts and stops its turning; a click on one chart shows it
  // alone, the next shows both.
  form->show();
  // The click goes to the viewport, because that is the widget in which a graphics view receives
  // its mouse events.
  QTest::mouseClick(form->PieView->viewport(), Qt::RightButton);
  QVERIFY(form->Timer2.isActive());
  QTest::mouseClick(form->PieView->viewport(), Qt::RightButton);
  QVERIFY(!form->Timer2.isActive());
  QTest::mouseClick(form->BarView->viewport(), Qt::LeftButton);
  // A child of a hidden window is never visible to Qt, so this check means something only because
  // the form was shown first.
  QVERIFY(form->BarView->isVisible() && !form->PieView->isVisible());
  QTest::mouseClick(form->BarView->viewport(), Qt::LeftButton);
  QVERIFY(form->PieView->isVisible());
}

void TestRptIncExp::quickOptionsWaitForRefresh()
{
  // Unticking 列明细 is stored at once, but the page keeps its rows until 刷新.
  IncExpBook book;
  std::unique_ptr<TRptIncExpFm> form = MakeReport(QStringLiteral("cat detail"));
  form->RefreshData();
  // MakeReport set the option without going through the tick box. Ticking it first makes the
  // unticking below a real change, as Qt signals a box only when its state changes.
  form->ckbDetail->setChecked(true);
  const QStringList before = PageLines(*form);
  form->ckbDetail->setChecked(false);
  QVERIFY(!form->ReportSet().ListDetail);
  QVERIFY(!form->ckbDate->isEnabled());
  QCOMPARE(PageLines(*form), before);
  // Reads the settings back through a second, independent set. ListDetail starts as true, so a
  // Load that found nothing stored would leave it true and fail the check.
  TReportSet stored;
  stored.SectionName = QString::fromLatin1(WindowClass::RptIncExp);
  stored.IniFile().FileName = TReportSet::SettingsFileName(book.Path());
  stored.ListDetail = true;
  stored.Load();
  QVERIFY(!stored.ListDetail);
  form->RefreshClicked();
  QVERIFY(PageLines(*form).size() < before.size());
  QVERIFY(Prompts().isEmpty());
}

// The same empty month is built in both ways. RefreshData stays silent and RefreshClicked shows
// the message, so exactly one prompt must be there at the end.
void TestRptIncExp::emptyPeriod()
{
  IncExpBook book;
  std::unique_ptr<TRptIncExpFm> form = MakeReport(QStringLiteral("cat detail"), QDate(2023, 1, 1), QDate(2023, 1, 31));
  form->RefreshData();
  QVERIFY(!form->HasData());
  QVERIFY(PageLines(*form).isEmpty());
  QCOMPARE(form->ReportView->PageCount(), 1);  // the empty page
  form->RefreshClicked();
  QCOMPARE(Prompts(), QStringList{QStringLiteral("本次查询没有记录！")});
}

void TestRptIncExp::failedQuery()
{
  IncExpBook book;
  // Takes away a table the report reads, so that its query fails. The book belongs to this test
  // alone, and nothing has to be renamed back.
  KvTest::Exec(QStringLiteral("alter table TBCategory rename to TBCategoryGone"));
  std::unique_ptr<TRptIncExpFm> form = MakeReport(QStringLiteral("cat detail"));
  form->RefreshClicked();
  QCOMPARE(Prompts().size(), 1);
  QVERIFY(Prompts().constFirst().contains(QStringLiteral("报表数据读取失败")));
  QVERIFY(!form->CanPrint());
}

void TestRptIncExp::refreshShowsEdits_data()
{
  // What the user edits between two refreshes of one window, and a line that shows it
  // on the page (or, with "!", that is gone from it); a style shows in the detail
  // cells' colour.
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("shown");
  QTest::newRow("category renamed") << "category"
                                    << "4 工作餐|-150.00|人民币";
  // The line must be on the page before the account is hidden, or its absence afterwards would
  // prove nothing.
  QTest::newRow("account hidden") << "account"
                                  << "!4 活期|无|2024-06-05|t1|8,000.00|人民币";
  QTest::newRow("style changed") << "style" << QString();
}

// One window stays open while the category, the account or the styles are changed and saved
// elsewhere. The page read just before the refresh must still be the old one, and the page after
// it must show the edit.
void TestRptIncExp::refreshShowsEdits()
{
  QFETCH(QString, edit);
  QFETCH(QString, shown);
  IncExpBook book;
  std::unique_ptr<TRptIncExpFm> form = MakeReport(QStringLiteral("cat child detail text"));
  // Asks the view's own styler how it would draw a made-up cell of style 4, the detail style, and
  // takes the font colour; nothing has to be painted.
  const auto detailColour = [&form] {
    TCellLook look;
    form->ReportView->Styler()(TBandCell{QRectF(), QStringLiteral("早餐"), QStringLiteral("4")}, look);
    return look.Font;
  };
  form->RefreshData();
  const QColor before = detailColour();
  if (edit == u"category") {
    TCategory lunch;
    QVERIFY(lunch.Load(Lunch));
    lunch.Name = QStringLiteral("工作餐");
    QVERIFY(lunch.Save());
  } else if (edit == u"account") {
    TStdAcct bank;
    QVERIFY(bank.Load(Bank));
    bank.HideFlag = true;
    QVERIFY(bank.Save());
  }
  TReportTypeSet styles;
  styles.Load();
  // Puts the loaded styles back however the test ends, since a failing QVERIFY returns early. The
  // lambda is mutable because Save is called on its own copy.
  const auto restore = qScopeGuard([styles]() mutable { styles.Save(); });
  if (edit == u"style") {
    TReportTypeSet red = styles;
    // The red part is in the lowest byte, so this value is red and not blue, as the comparison
    // with Qt::red below shows.
    red.Detail.FontColor = 0x0000FF;
    QVERIFY(red.Save());
  }
  // Read after the edit but before the refresh, so it also shows that saving alone does not change
  // the page.
  const QStringList lines = PageLines(*form);
  form->RefreshClicked();
  if (edit == u"style") {
    QCOMPARE(detailColour(), QColor(Qt::red));
    QVERIFY(before != QColor(Qt::red));
  } else if (shown.startsWith(u'!')) {
    QVERIFY(lines.contains(shown.mid(1)));
    QVERIFY(!PageLines(*form).contains(shown.mid(1)));
  } else {
    QVERIFY(!lines.contains(shown));
    QVERIFY(PageLines(*form).contains(shown));
  }
}

// ---- the monthly trend ---------------------------------------------------------------------

namespace {
// Gives the period to the date frame only; the report set takes it over at the refresh, as
// trendTakesTheFramePeriod checks. The account kinds go straight into the report set.
std::unique_ptr<TRptIncExpTideFm> MakeTrend(const QDate &from, const QDate &to)
{
  auto form = std::make_unique<TRptIncExpTideFm>();
  form->ClassName = QString::fromLatin1(WindowClass::RptIncExpTide);
  form->FormCreate();
  form->ReportDateSelOption->SetStartDate(from);
  form->ReportDateSelOption->SetEndDate(to);
  form->ReportDateSelOption->cbDateSectType->setCurrentIndex(DateSectCustom);
  form->ReportSet().AcctTypeSetStr = QStringLiteral("1,2,12");
  return form;
}

// Writes a point as month, income, expense and balance, such as "2006-03 0.00 300.50 -300.50".
// trendPoints splits these texts again at the spaces, so no part may contain one.
QStringList PointTexts(const TRptIncExpTideFm &form)
{
  QStringList out;
  for (const TIncExpTidePoint &p : form.Points())
    out << QStringLiteral("%1 %2 %3 %4").arg(p.Month, p.Income.Format(2), p.Expense.Format(2), p.Balance.Format(2));
  return out;
}
}

void TestRptIncExp::trendPoints_data()
{
  // rows: "date kind amount", kind i income or e expense, on the cash account; none: the
  // household book of June 2024.
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QDate>("from");
  QTest::addColumn<QDate>("to");
  QTest::addColumn<QStringList>("points");
  // Only months with rows get a point: five of the six stay out, and March has 250 + 50.5 =
  // 300.50.
  QTest::newRow("January to June with rows only in March: one point")
      << QStringList{"2006-03-10 e -250", "2006-03-20 e -50.5"} << QDate(2006, 1, 1) << QDate(2006, 6, 30)
      << QStringList{"2006-03 0.00 300.50 -300.50"};
  // The negative income is counted as expense, 250 + 100 = 350, and does not make the income
  // negative. The row of 1 July lies after the period and must not appear.
  QTest::newRow("money given back lowers its month's balance")
      << QStringList{"2006-03-10 e -250", "2006-03-12 i -100", "2006-04-01 i 1000", "2006-07-01 i 5"}
      << QDate(2006, 1, 1) << QDate(2006, 6, 30)
      << QStringList{"2006-03 0.00 350.00 -350.00", "2006-04 1000.00 0.00 1000.00"};
  // June gives the same 8,520 and 1,870 as the totals beside the pie, so both windows treat money
  // given back alike.
  QTest::newRow("instalments and dollars count, months in order")
      << QStringList() << QDate(2024, 5, 1) << QDate(2024, 6, 30)
      << QStringList{"2024-05 0.00 999.00 -999.00", "2024-06 8520.00 1870.00 6650.00"};
  // A plain conversion of the number with six significant digits would give 6.13111e+06 here.
  QTest::newRow("a million in a month, written as money")
      << QStringList{"2006-03-05 i 6131110", "2006-03-06 e -0.5"} << QDate(2006, 3, 1) << QDate(2006, 3, 31)
      << QStringList{"2006-03 6131110.00 0.50 6131109.50"};
  QTest::newRow("a period without rows: no point") << QStringList() << QDate(2023, 1, 1) << QDate(2023, 3, 31)
                                                   << QStringList();
  // The month has a row, but none whose amount can be converted, so it gets no point at all; the
  // chart's title names the currency instead.
  QTest::newRow("a currency without a rate adds nothing")
      << QStringList{"hkd 2006-05-10 e -999"} << QDate(2006, 5, 1) << QDate(2006, 5, 31) << QStringList();
}

void TestRptIncExp::trendPoints()
{
  QFETCH(QStringList, rows);
  QFETCH(QDate, from);
  QFETCH(QDate, to);
  QFETCH(QStringList, points);
  IncExpBook book;
  {
    TDbTransaction transaction(&book.Connection());
    // Counted up before use, so the added rows are numbered from 101.
    int id = 100;
    for (const QString &row : rows) {
      QStringList p = row.split(u' ');
      const bool hkd = p[0] == u"hkd";  // on an account in Hong Kong dollars
      if (hkd) {
        // Adds the account on meeting the row, which works because no data set here has more than
        // one "hkd" row.
        AddAcct(HkdAcct, 12, Hkd, QStringLiteral("港元户"));
        p.removeFirst();
      }
      // Kind 1 is income, booked on the salary category, and kind 2 is expense, booked on lunch.
      // The amount keeps the sign written in the row.
      IncExp(++id, p[0], p[1] == u"i" ? 1 : 2, hkd ? HkdAcct : Cash, p[1] == u"i" ? Salary : Lunch, p[2].toDouble(),
             QString(), hkd ? Hkd : Rmb);
    }
    // Must be committed before the window is made and reads the book.
    QVERIFY(transaction.Commit());
  }
  std::unique_ptr<TRptIncExpTideFm> form = MakeTrend(from, to);
  form->RefreshClicked();
  QCOMPARE(PointTexts(*form), points);
  // The title names the currency exactly when such a row was booked, so a wrong warning fails as
  // well as a missing one.
  QCOMPARE(form->lblTitle->text().contains(QStringLiteral("港元没有汇率")), rows.join(u' ').contains(u"hkd"));
  QVERIFY(form->HasData());  // an empty chart, no "nothing found"
  QVERIFY(Prompts().isEmpty());
  // Income, expense and balance; all three are there even when the period has no points.
  QCOMPARE(form->GetBarChart()->series().size(), 3);
  // Each point is labelled with its amount as the point's row shows it.
  QStringList expected, labels;
  // Leaves out the month and adds the three amounts one by one, so two points expect six labels.
  for (const QString &point : points)
    expected << point.split(u' ').mid(1);
  for (QGraphicsItem *item : form->GetBarChart()->childItems())
    if (auto *label = dynamic_cast<QGraphicsSimpleTextItem *>(item))
      labels << label->text();
  // The order of the chart's child items says nothing about the points, so both lists are sorted
  // and compared as plain collections. Equal amounts must still appear as often as expected.
  expected.sort();
  labels.sort();
  QCOMPARE(labels, expected);
  // Every point stands clear of the plot's edges, where its marker would be cut.
  const auto *axis = qobject_cast<QValueAxis *>(form->GetBarChart()->axes(Qt::Vertical).value(0));
  QVERIFY(axis);
  // A fiftieth of the axis: on one from 0 to 1,000 every value must lie between 20 and 980.
  const double room = (axis->max() - axis->min()) / 50;
  for (const TIncExpTidePoint &p : form->Points())
    for (const Money &value : {p.Income, p.Expense, p.Balance}) {
      QVERIFY2(value.ToDouble() >= axis->min() + room, qPrintable(value.Format(2)));
      QVERIFY2(value.ToDouble() <= axis->max() - room, qPrintable(value.Format(2)));
    }
}

void TestRptIncExp::trendTakesTheFramePeriod()
{
  IncExpBook book;
  // The end is given as 1 June; the refresh must stretch it to the 30th, because the trend counts
  // whole months.
  std::unique_ptr<TRptIncExpTideFm> form = MakeTrend(QDate(2024, 5, 1), QDate(2024, 6, 1));
  QCOMPARE(form->ReportSet().BeginDate(), QDate(2024, 6, 1));  // this month until 刷新
  form->RefreshClicked();
  QCOMPARE(form->ReportSet().DateSectIndex, DateSectCustom);
  QCOMPARE(form->ReportSet().BeginDate(), QDate(2024, 5, 1));
  QCOMPARE(form->ReportSet().EndDate(), QDate(2024, 6, 30));
  QCOMPARE(form->Points().size(), 2);
  // The first window is gone before the second is made, so the second can know the period only
  // from the stored settings.
  form.reset();
  // January goes into the frame only. Without a refresh the report set must still hold the stored
  // end of June.
  std::unique_ptr<TRptIncExpTideFm> again = MakeTrend(QDate(2024, 1, 1), QDate(2024, 1, 1));
  QCOMPARE(again->ReportSet().EndDate(), QDate(2024, 6, 30));  // stored with the window's settings
}

void TestRptIncExp::controllerOpensThem_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("title");
  QTest::addColumn<int>("page");  // the page asked for; -1 none
  QTest::newRow("income and expense report") << QString::fromLatin1(WindowClass::RptIncExp) << "日常收支" << -1;
  QTest::newRow("monthly trend") << QString::fromLatin1(WindowClass::RptIncExpTide) << "月收支走势图" << -1;
  QTest::newRow("budget report") << QString::fromLatin1(WindowClass::RptBudget) << "预算收支对比" << -1;
  QTest::newRow("yearly statistics") << QString::fromLatin1(WindowClass::RptYearIncExp) << "年度收支统计" << -1;
  // The cash register overview's "查看图表详情" asks for the chart page.
  QTest::newRow("yearly statistics' chart") << QString::fromLatin1(WindowClass::RptYearIncExp) << "年度收支统计" << 1;
  QTest::newRow("comparison") << QString::fromLatin1(WindowClass::RptCompareIncExp) << "两段时间收支对比" << -1;
  QTest::newRow("monthly averages") << QString::fromLatin1(WindowClass::RptMonthIncExp) << "月平均收支" << -1;
  QTest::newRow("asset trend") << QString::fromLatin1(WindowClass::RptAssetTide) << "月资产变化走势图" << -1;
}

// Walks the whole way for one class name: the command is unavailable before registration,
// available after it, and the controller then opens the window with the right title and page.
void TestRptIncExp::controllerOpensThem()
{
  // The main menu's report items and the reports center's links open the reports by
  // their class names through the controller.
  QFETCH(QString, name);
  QFETCH(QString, title);
  QFETCH(int, page);
  IncExpBook book;
  SetDataVersion(1);
  TFakeMainWindow main;
  TFakeViewBar bar;
  {
    // The controller lives in an inner block, so it is destroyed before the main window and the
    // view bar it points to.
    TMainCtrl ctrl(&main, &bar, main.Panel, &main);
    main.Ctrl = &ctrl;
    TCommand command;  // the main menu's item
    command.OpensClass = name;
    // Holds only while no form is registered, which is why every data row removes them all again
    // at its end.
    QVERIFY(!Commands::Available(command));
    RegisterReportForms();
    QVERIFY(WindowClasses::CanOpen(name));
    QVERIFY(Commands::Available(command));
    QVERIFY(LinkCmd::LinkAvailable(QStringLiteral("page$") + name));  // the reports center's link
    QVERIFY(ctrl.ShowChild(name, 0, false, page));
    auto *opened = qobject_cast<TReportFormFm *>(ctrl.Current.data());
    QVERIFY(opened);
    // Page 1 is the second tab, as pages count from 0.
    if (page == 1)
      QVERIFY(opened->PageControl->currentWidget() == opened->TabSheet2);
    QCOMPARE(ctrl.Current->ClassName, name);
    QCOMPARE(ctrl.Current->GetTitle(), title);
    // The trend opens on its chart, not on an empty report page.
    if (auto *trend = qobject_cast<TRptIncExpTideFm *>(ctrl.Current.data()))
      QVERIFY(trend->PageControl->currentWidget() == trend->TabSheet2);
    for (const TReportDescriptor &row : ReportTable())
      ChildForms::Unregister(QString::fromLatin1(row.ClassName));
  }
  // An object released with deleteLater goes only when this event is handled. Doing it here
  // destroys such windows while the main window and the book still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestRptIncExp::staleTrendBuildsAgain()
{
  // Shown again after a new transaction, the trend builds again; the report keeps its
  // page until 刷新.
  IncExpBook book;
  SetDataVersion(1);
  TFakeMainWindow main;
  TFakeViewBar bar;
  {
    TMainCtrl ctrl(&main, &bar, main.Panel, &main);
    main.Ctrl = &ctrl;
    RegisterReportForms();
    const QString trend = QString::fromLatin1(WindowClass::RptIncExpTide);
    const QString report = QString::fromLatin1(WindowClass::RptIncExp);
    QVERIFY(ctrl.ShowChild(trend, 0));
    auto *tide = qobject_cast<TRptIncExpTideFm *>(ctrl.Current.data());
    QVERIFY(tide);
    // The default accounts leave out the foreign-exchange account (the dollars).
    QCOMPARE(PointTexts(*tide), QStringList{"2024-06 8520.00 1800.00 6720.00"});
    QVERIFY(ctrl.ShowChild(report, 0));
    auto *incExp = qobject_cast<TRptIncExpFm *>(ctrl.Current.data());
    // The report is open from here on and counts its rows before the new transaction.
    const int rowsBefore = incExp->Items().Items.size();
    {
      TDbTransaction transaction(&book.Connection());
      IncExp(200, QStringLiteral("2024-06-14"), 2, Cash, Transport, -80);
      QVERIFY(transaction.Commit());
    }
    // Raised by hand after the commit, so a window that notices the new version also finds the new
    // row.
    IncDataVersion();
    // Brings back the window opened above and not a new one: tide, taken before, is read again
    // below.
    QVERIFY(ctrl.ShowChild(trend, 0));
    // Delivers what showing the window has posted, so that a rebuild waiting in the event queue is
    // done before the points are compared.
    QCoreApplication::sendPostedEvents();
    // The new 80 raises the expense from 1,800 to 1,880 and lowers the balance from 6,720 to
    // 6,640.
    QCOMPARE(PointTexts(*tide), QStringList{"2024-06 8520.00 1880.00 6640.00"});
    QVERIFY(ctrl.ShowChild(report, 0));
    QCoreApplication::sendPostedEvents();
    // The new row falls into the report's month, so a rebuild would have changed the count.
    QCOMPARE(incExp->Items().Items.size(), rowsBefore);
    ChildForms::Unregister(report);
    ChildForms::Unregister(trend);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int main(int argc, char **argv)
{
  return KvTest::RunTests<QApplication, TestRptIncExp>(argc, argv);
}
#include "tst_rptincexp.moc"
