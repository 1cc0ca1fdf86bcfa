/*
 * Exercises the view bar list, the HTML browser view, the hidden-element filter and a scroll box
 * through Qt Test. The list checks first build their content by replaying a small text script
 * through Run, then compare the flattened text from Lines or query single rows. Pointer checks
 * show the widget and wait until it is exposed, because they click at positions taken from its
 * layout. Link checks divert the system browser through a hook and compare what reached the
 * program with what reached the hook.
 */
#include "KvTest.h"
#include "Browser.h"
#include "NavBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Runs a script of view bar operations, one per entry:
//   "add group number after caption inner class", "sel class inner", "rm number inner any",
//   "text number inner caption".
void Run(TViewBarList &bar, const QStringList &script)
{
  // Fields are split at single spaces, so no caption or class name in a script may contain one. An
  // entry with an unknown first word is skipped silently, while an entry with too few fields would
  // index past the end of the list.
  for (const QString &step : script) {
    const QStringList a = step.split(u' ');
    if (a[0] == QLatin1String("add"))
      bar.AddBar(a[1].toInt(), a[2].toInt(), a[3].toInt(), a[4], a[5].toInt(), a[6]);
    else if (a[0] == QLatin1String("sel"))
      bar.SelectBar(a[1], a[2].toInt());
    else if (a[0] == QLatin1String("rm"))
      bar.RemoveBars(a[1].toInt(), a[2].toInt(), a[3] == QLatin1String("1"));
    else if (a[0] == QLatin1String("text"))
      bar.SetBarText(a[1].toInt(), a[2].toInt(), a[3]);
  }
}

// The lines as "caption" with a '*' on the selected one, joined by '|'.
QString Lines(const TViewBarList &bar)
{
  QStringList out;
  // The star needs both the current row and the selected state, so a line that is current but not
  // highlighted shows up as a difference.
  for (int i = 0; i < bar.count(); ++i)
    out << bar.item(i)->text() + (bar.currentRow() == i && bar.item(i)->isSelected() ? QStringLiteral("*") : QString());
  return out.join(u'|');
}

// The centers of the main window: 财务首页 (1), 理财筹划 (5), 统计分析 (6).
const QStringList Centers = {QStringLiteral("add -1 1 0 财务首页 0 TFinanceCenterFm"),
                             QStringLiteral("add -1 5 0 理财筹划 0 TPlanningCenterFm"),
                             QStringLiteral("add -1 6 0 统计分析 0 TReportsCenterFm")};

// Delivers a button-less move straight to the viewport, where item views get their mouse events.
// sendEvent returns after the handler has run, so callers can check hover results at once, and the
// real pointer stays where it is.
void Move(QWidget *viewport, const QPoint &pos)
{
  QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
}

// A real click on the line's centre, with the pointer resting on it first.
void Click(TViewBarList &bar, const QPoint &pos)
{
  Move(bar.viewport(), pos);
  QTest::mouseClick(bar.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}
} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// As the class is declared in a source file, the generated moc file has to be included at the end.
class TestNavBar : public QObject {
  Q_OBJECT
private slots:
  void lines_data();
  void lines();
  void findBar_data();
  void findBar();
  void click_data();
  void click();
  void ignoresKeys();
  void shortening_data();
  void shortening();

  void rawLinks_data();
  void rawLinks();
  void stripHidden_data();
  void stripHidden();
  void missingPage();
  void scrollBoxKeepsPlace();
};

void TestNavBar::lines_data()
{
  QTest::addColumn<QStringList>("script");
  QTest::addColumn<QString>("lines");
  // Group -1 adds a header, another value adds a window under the header with that number. 现金
  // comes third in the script yet lands on row 1, because it belongs to group 1.
  QTest::newRow("a window goes after the last line of its group, indented and selected")
    << (Centers + QStringList{"add 5 5011 0 预算 0 TBudgetFm", "add 5 5012 0 日记 0 TDiaryFm",
                              "add 1 1011 0 现金 7 TCashRegisterFm", "add 5 5013 0 目标 0 TGoalFm"})
    << "财务首页|  现金|理财筹划|  预算|  日记|  目标*|统计分析";
  // Number 3 has no header among the centers, so the add is dropped and the selection made just
  // before it survives.
  QTest::newRow("a group without header changes nothing")
    << (Centers + QStringList{"sel TPlanningCenterFm 0", "add 3 3011 0 股票 4 TStockRegisterFm"})
    << "财务首页|理财筹划*|统计分析";
  // The third field places a header: 1 puts 投资中心 behind group 1 and its two windows, ahead of
  // group 5.
  QTest::newRow("a header after a group goes after that group's windows")
    << (Centers + QStringList{"add 1 1011 0 现金 7 TCashRegisterFm", "add 1 1012 0 活期 8 TBankRegisterFm",
                              "add -1 3 1 投资中心 0 TInvestingCenterFm"})
    << "财务首页|  现金|  活期|投资中心*|理财筹划|统计分析";
  // The second select names object 99, which no line has, so 现金 stays selected from the first.
  QTest::newRow("selecting ignores letter case and needs the object")
    << (Centers + QStringList{"add 1 1011 0 现金 7 TCashRegisterFm", "add 1 1011 0 钱包 9 TCashRegisterFm",
                              "sel tcashregisterfm 7", "sel TCashRegisterFm 99"})
    << "财务首页|  现金*|  钱包|理财筹划|统计分析";
  QTest::newRow("removing one object keeps the other windows of the class")
    << (Centers + QStringList{"add 1 1011 0 现金 7 TCashRegisterFm", "add 1 1011 0 钱包 9 TCashRegisterFm",
                              "rm 1011 7 0"})
    << "财务首页|  钱包*|理财筹划|统计分析";
  // 钱包, the last added line, is selected when both cash windows go. The selection passes to 理财筹划,
  // the line that followed it.
  QTest::newRow("removing any object removes every window of the class")
    << (Centers + QStringList{"add 1 1011 0 现金 7 TCashRegisterFm", "add 5 5011 0 预算 0 TBudgetFm",
                              "add 1 1011 0 钱包 9 TCashRegisterFm", "rm 1011 0 1"})
    << "财务首页|理财筹划*|  预算|统计分析";
  // SetBarText stores the caption as given: the two-space indent that AddBar puts before a
  // window's caption is not added here.
  QTest::newRow("a renamed window keeps its place")
    << (Centers + QStringList{"add 1 1011 0 现金 7 TCashRegisterFm", "text 1011 7 __零钱", "sel TFinanceCenterFm 0"})
    << "财务首页*|__零钱|理财筹划|统计分析";
}

void TestNavBar::lines()
{
  QFETCH(QStringList, script);
  QFETCH(QString, lines);
  TViewBarList bar;
  Run(bar, script);
  QCOMPARE(Lines(bar), lines);
  // The confirmed selection follows every add and select.
  QCOMPARE(bar.LastIndex(), bar.currentRow());
}

void TestNavBar::findBar_data()
{
  QTest::addColumn<int>("number");
  QTest::addColumn<int>("object");
  QTest::addColumn<bool>("anyObject");
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("classType");
  // The rows in the list are 0 财务首页, 1 现金 (object 7), 2 钱包 (object 9), 3 理财筹划 and 4 统计分析. Class
  // names come back in upper case.
  QTest::newRow("header by its group number") << 5 << 0 << false << 3 << "TPLANNINGCENTERFM";
  QTest::newRow("window by number and object") << 1011 << 9 << false << 2 << "TCASHREGISTERFM";
  QTest::newRow("first window of the number for any object") << 1011 << 0 << true << 1 << "TCASHREGISTERFM";
  QTest::newRow("other object: none") << 1011 << 5 << false << -1 << "";
  QTest::newRow("unknown number: none") << 4 << 0 << true << -1 << "";
}

void TestNavBar::findBar()
{
  QFETCH(int, number);
  QFETCH(int, object);
  QFETCH(bool, anyObject);
  QFETCH(int, index);
  QFETCH(QString, classType);
  TViewBarList bar;
  Run(bar, Centers + QStringList{"add 1 1011 0 现金 7 TCashRegisterFm", "add 1 1011 0 钱包 9 TCashRegisterFm"});
  QCOMPARE(bar.FindBar(number, object, anyObject), index);
  // GetBarNode is also called with -1 when nothing was found and has to give a node with an empty
  // class then. Its number is left unchecked in that case.
  const TBarNode node = bar.GetBarNode(index);
  QCOMPARE(node.ClassType, classType);
  if (index >= 0)
    QCOMPARE(node.Number, number);
}

void TestNavBar::click_data()
{
  QTest::addColumn<int>("row");  // -1: below the last line
  QTest::addColumn<bool>("cancel");
  QTest::addColumn<QString>("asked");
  QTest::addColumn<int>("selected");
  QTest::newRow("accepted click asks for the line's window") << 2 << false << "TPLANNINGCENTERFM/0" << 2;
  QTest::newRow("refused click keeps the previous line") << 2 << true << "TPLANNINGCENTERFM/0" << 1;
  QTest::newRow("window line carries its object id") << 1 << false << "" << 1;
  QTest::newRow("click below the last line keeps the selection") << -1 << false << "" << 1;
}

void TestNavBar::click()
{
  QFETCH(int, row);
  QFETCH(bool, cancel);
  QFETCH(QString, asked);
  QFETCH(int, selected);
  TViewBarList bar;
  bar.resize(180, 300);
  // The added window ends up selected on row 1. Data rows expecting 1 therefore expect an
  // unchanged selection, and an empty asked column means OnChange was not called.
  Run(bar, Centers + QStringList{"add 1 1011 0 现金 7 TCashRegisterFm"});
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  QStringList calls;
  // Set after the script has run, so calls records just what the click causes. Writing true to
  // refuse vetoes the change.
  bar.OnChange = [&](const QString &classType, int inner, bool &refuse) {
    calls << classType + u'/' + QString::number(inner);
    refuse = cancel;
  };
  const QPoint pos = row >= 0 ? bar.visualItemRect(bar.item(row)).center() : QPoint(20, 290);
  Click(bar, pos);
  QCOMPARE(calls.join(u','), asked);
  QCOMPARE(bar.currentRow(), selected);
  QVERIFY(bar.item(selected)->isSelected());
}

void TestNavBar::ignoresKeys()
{
  TViewBarList bar;
  Run(bar, Centers);
  bar.show();
  bar.setFocus();
  // A plain list widget would go from row 2 to row 1 on Up and to row 0 on Home.
  QTest::keyClick(&bar, Qt::Key_Up);
  QTest::keyClick(&bar, Qt::Key_Home);
  QCOMPARE(bar.currentRow(), 2);
}

void TestNavBar::shortening_data()
{
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("points");
  QTest::addColumn<bool>("shortened");
  QTest::newRow("wide list shortens a long caption") << 180 << 9 << true;
  QTest::newRow("narrow list uses small fonts and never shortens") << 50 << 7 << false;
}

void TestNavBar::shortening()
{
  QFETCH(int, width);
  QFETCH(int, points);
  QFETCH(bool, shortened);
  // Free of spaces, since it travels through a Run script as one field.
  const QString caption = QStringLiteral("招商银行一卡通活期储蓄账户人民币结算专用");
  TViewBarList bar;
  bar.resize(width, 300);
  Run(bar, Centers + QStringList{"add 1 1011 0 " + caption + " 7 TCashRegisterFm"});
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  QCOMPARE(bar.SmallClsBarFont.pointSize(), points);
  QCOMPARE(bar.BigClsBarFont.pointSize(), points);
  QCOMPARE(bar.IsShortened(1), shortened);
  QVERIFY(!bar.IsShortened(0));
  bool cut = false;
  // FitCaption is called directly, with the indent a window line gets, and has to agree with the
  // list's own flag for row 1. At width 50 it must leave the text whole although twenty characters
  // do not fit.
  const QString shown = TViewBarList::FitCaption(QStringLiteral("  ") + caption, bar.viewport()->width() - 6,
                                                 QFontMetrics(bar.SmallClsBarFont), &cut);
  QCOMPARE(cut, shortened);
  QCOMPARE(shown.endsWith(QLatin1String("...")), shortened);
  if (shortened)
    QVERIFY(QFontMetrics(bar.SmallClsBarFont).horizontalAdvance(shown) < bar.viewport()->width() - 6);
  // Resting the pointer on the line offers the full caption only when it was cut.
  QToolTip::hideText();
  Move(bar.viewport(), bar.visualItemRect(bar.item(1)).center());
  QCOMPARE(bar.MoveIndex(), 1);
  QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), shortened ? caption : QString());
  QCOMPARE(bar.viewport()->cursor().shape(), Qt::PointingHandCursor);
}

// ---- the browser ----

void TestNavBar::rawLinks_data()
{
  // In each row either program or external is filled, never both: the link reaches the program
  // through LinkClicked or goes to the system browser.
  QTest::addColumn<QString>("href");
  QTest::addColumn<QString>("program");
  QTest::addColumn<QString>("external");
  QTest::newRow("a command that is no valid URL arrives whole") << "$Acct|3" << "$Acct|3" << "";
  QTest::newRow("a command with a comma") << "$TStockRegisterFm,12" << "$TStockRegisterFm,12" << "";
  QTest::newRow("a group anchor") << "#Group4" << "#Group4" << "";
  QTest::newRow("a web address goes to the system browser") << "https://example.org/a?b=1" << ""
                                                            << "https://example.org/a?b=1";
  // The dollar sign decides here, even though the text starts like a web address.
  QTest::newRow("a web address inside a command stays a command") << "http://x/$_Help" << "http://x/$_Help" << "";
}

void TestNavBar::rawLinks()
{
  QFETCH(QString, href);
  QFETCH(QString, program);
  QFETCH(QString, external);
  QStringList opened;
  // Returning true reports the address as opened, and no real browser is started by the test.
  SetSystemBrowserHook([&](const QUrl &url) {
    opened << url.toString();
    return true;
  });
  TWebBrowserEx web;
  web.resize(300, 200);
  web.ShowHtml(QStringLiteral("<p><a href=\"%1\">打开链接打开链接</a></p>").arg(href.toHtmlEscaped()), QString());
  web.show();
  QVERIFY(QTest::qWaitForWindowExposed(&web));
  QSignalSpy spy(&web, &TWebBrowserEx::LinkClicked);
  // The cursor returned by find sits at the end of the first match, after four of the eight link
  // characters. That puts the click in the middle of the link.
  const QPoint at = web.cursorRect(web.document()->find(QStringLiteral("链接"))).center();
  QCOMPARE(web.anchorAt(at), href);
  QTest::mouseClick(web.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  // The hook's lambda refers to the local list opened, which dies with this function.
  SetSystemBrowserHook(nullptr);
  QCOMPARE(spy.size(), program.isEmpty() ? 0 : 1);
  if (!program.isEmpty())
    QCOMPARE(spy.at(0).at(0).toString(), program);
  QCOMPARE(opened.join(u','), external);
}

void TestNavBar::stripHidden_data()
{
  QTest::addColumn<QString>("html");
  QTest::addColumn<QString>("shown");
  QTest::newRow("hidden row goes, others stay")
    << R"(<table><tr valign="top" style="display:none"  id="Group2" ><td>A</td></tr><tr><td>B</td></tr></table>)"
    << "<table><tr><td>B</td></tr></table>";
  // The first inner end tag must not close the hidden element, so nesting has to be counted.
  QTest::newRow("nested elements of the same name go with it")
    << R"(<div style="display:none"><div>x</div><div>y</div></div><p>z</p>)" << "<p>z</p>";
  QTest::newRow("any letter case and spacing")
    << R"(<P STYLE="Display: None;">x</P><p>z</p>)" << "<p>z</p>";
  QTest::newRow("shown element untouched") << R"(<div style="color:red">x</div>)" << R"(<div style="color:red">x</div>)";
  // With no end tag to look for, just the tag itself is cut and the following z stays.
  QTest::newRow("element without end tag goes alone") << R"(<img style="display:none" src="a.gif">z)" << "z";
}

void TestNavBar::stripHidden()
{
  QFETCH(QString, html);
  QFETCH(QString, shown);
  QCOMPARE(KvHtml::StripHidden(html), shown);
}

void TestNavBar::missingPage()
{
  TWebBrowserEx web;
  // Loads a page first, so the checks below prove that a failed navigation clears the old content
  // instead of leaving it on view.
  web.ShowHtml(QStringLiteral("<p>旧页</p>"), QString());
  QVERIFY(!web.NavigateTo(QStringLiteral("/nonexistent/NavPanel/Plan.htm")));
  QVERIFY(web.toPlainText().trimmed().isEmpty());
  QVERIFY(web.CurrentPage().isEmpty());
}

void TestNavBar::scrollBoxKeepsPlace()
{
  TsdScrollBox box;
  box.resize(200, 100);
  auto *inner = new QWidget;
  auto *layout = new QVBoxLayout(inner);
  auto *top = new QLineEdit(inner);
  layout->addWidget(top);
  // The gap of 600 pixels in a box 100 high puts the second edit field well outside the visible
  // part.
  layout->addSpacing(600);
  auto *bottom = new QLineEdit(inner);
  layout->addWidget(bottom);
  box.setWidget(inner);
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  top->setFocus();
  QCOMPARE(box.verticalScrollBar()->value(), 0);
  // An ordinary QScrollArea scrolls the newly focused child into view on Tab. Here the focus must
  // move while the scroll position stays at 0.
  QTest::keyClick(top, Qt::Key_Tab);  // the focus moves to the control far below
  QVERIFY(bottom->hasFocus());
  QCOMPARE(box.verticalScrollBar()->value(), 0);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestNavBar>(argc, argv);
}

#include "tst_navbar.moc"
