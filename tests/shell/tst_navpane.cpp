/*
 * Drives one navigation pane against a fixture book and checks its generated account page, its
 * fixed pages, its context menu, and docking. Each test follows the same path: change settings or
 * database rows, let the pane apply them by ApplyNavigationStyle, a message, a click or a menu
 * action, then read back the shown text or widget state. The text functions behind the account
 * page are also checked on their own, without a pane. Settings, book and pane are made anew for
 * every data row, but the theme is global and themeMenu puts it back itself. Database changes made
 * here do not reach the pane until something makes it rebuild.
 */
#include "KvTest.h"
#include "Browser.h"
#include "BusinessUT.h"
#include "KvMessages.h"
#include "NavPane.h"
#include "NavPanePages.h"
#include "Paths.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "WinCache.h"

#include "Themes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

using namespace KvTest;

namespace {
// The attribute put in a tag to hide its block. Row tests also look for its absence, which means
// that no group in the output is closed.
const QString Hide = QStringLiteral("style=\"display:none\"");

// Accounts of the fixture book: two outside any group, two in group "家庭账户", one in
// "投资理财", one hidden.
enum { Wallet = 1, Salary, Card, Stock, Hidden, Lent };

// Writes straight to the tables and sends no message, so a pane already showing the account page
// stays as it was until it is told to rebuild.
void AddAcct(int id, int kind, const QString &name, int group = 0, int hide = 0)
{
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType, HideFlag) values (?, ?, ?, 0, 1, ?)"),
       {id, name, kind, hide});
  // Group 0 gets no relation row, which is what makes an account one outside any group.
  if (group)
    Exec(QStringLiteral("insert into TBAcctRelation (AcctID, GroupID) values (?, ?)"), {id, group});
}

// The tests rely on this text leaving out the rows of closed groups, so a missing name means a
// hidden or an absent row.
QString Shown(const TNavPane &pane)
{
  return pane.Web()->toPlainText();
}

// Clicks the first link whose text contains text, as a person would.
bool ClickLink(TWebBrowserEx &web, const QString &text)
{
  // Only the first match is tried: if the text occurs earlier outside a link, the anchor test
  // below fails and the result is false.
  const QTextCursor found = web.document()->find(text);
  if (found.isNull())
    return false;
  // Moving the cursor to the start scrolls the page to its top. This has to come before
  // cursorRect, whose coordinates are relative to the viewport and change with scrolling.
  web.setTextCursor(QTextCursor(web.document()));
  web.ensureCursorVisible();
  // The found cursor stands at the end of the match, on the edge of the link. Two pixels to the
  // left is inside its last character, where anchorAt sees the link.
  const QPoint at = web.cursorRect(found).center() - QPoint(2, 0);
  if (web.anchorAt(at).isEmpty())
    return false;
  // The click goes to the viewport, the child widget that receives the mouse in a scroll area and
  // whose coordinates cursorRect uses.
  QTest::mouseClick(web.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  return true;
}
// A window holding a docked pane; it counts the account-page rebuilds posted to it.
class TDockHost : public QWidget {
public:
  TDockHost()
  {
    auto *body = new QHBoxLayout(this);
    // Without margins the splitter can use the full 800 pixels, the sum that dragWidth divides
    // between pane and client.
    body->setContentsMargins(0, 0, 0, 0);
    pane = new TNavPane(this);
    client = new QWidget(this);
    pane->Dock(body, client);
    resize(800, 500);
    show();
  }
  // The index is looked up each time because the pane moves from 0 to 1 when it is aligned right.
  // A hidden pane counts as 0 wide.
  int PaneWidth() const { return pane->Splitter()->sizes().value(pane->Splitter()->indexOf(pane)); }
  TNavPane *pane;
  QWidget *client;
  int rebuilds = 0;

protected:
  bool event(QEvent *e) override
  {
    // The message is counted and taken here, so nothing is rebuilt in answer to it. Other events
    // go on to QWidget, without which the window would not show or lay itself out.
    if (TKvMessage *m = AsKvMessage(e); m && m->Msg() == KvMsg::RebuildAcctNav) {
      ++rebuilds;
      return true;
    }
    return QWidget::event(e);
  }
};
} // namespace

// Qt Test calls init and cleanup around every data row, not just around every test, so rows cannot
// pass accounts or opened groups to one another.
class TestNavPane : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void fillPlaceholders_data();
  void fillPlaceholders();
  void accountRows_data();
  void accountRows();

  void accountPage_data();
  void accountPage();
  void groupToggles();
  void rebuiltWhenAccountsChange();
  void accountLinkGoesOut();
  void unwritableFolderKeepsPage();
  void otherTabs_data();
  void otherTabs();
  void classicStyle();
  void styleMenu_data();
  void styleMenu();
  void closeWindowItem_data();
  void closeWindowItem();

  void dragWidth_data();
  void dragWidth();
  void minimiseAndRestore_data();
  void minimiseAndRestore();
  void themeMenu_data();
  void themeMenu();
  void kindMenus_data();
  void kindMenus();

private:
  // Declared in the order they are made. The pane comes last, so it is also the first to go if the
  // members are destroyed without cleanup.
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<TemplateBook> m_book;
  std::unique_ptr<TNavPane> m_pane;
};

void TestNavPane::init()
{
  // Goes before TSettings is made, so an ini file left by an earlier row is not there to be read.
  // With no such file remove just returns false.
  QFile::remove(Paths::UserPath(QStringLiteral("Program/Korvane.ini")));
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<TemplateBook>();
  // The ids 2 and 5 are the ones given to AddAcct below, and they also end up in the relation
  // rows.
  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (2, '家庭账户'), (5, '投资理财')"));
  AddAcct(Wallet, 1, QStringLiteral("钱包"));
  AddAcct(Salary, 2, QStringLiteral("工资卡"), 2);
  AddAcct(Card, 3, QStringLiteral("信用卡"), 2);
  AddAcct(Stock, 8, QStringLiteral("股票账户"), 5);
  AddAcct(Hidden, 1, QStringLiteral("隐藏的零钱"), 0, 1);
  AddAcct(Lent, 6, QStringLiteral("借给朋友"));
  // Made after the book is filled, but a test still calls ApplyNavigationStyle itself, once it has
  // set the style, order and kinds it needs.
  m_pane = std::make_unique<TNavPane>();
  m_pane->resize(195, 600);
  m_pane->show();
}

void TestNavPane::cleanup()
{
  // The reverse of init: the pane goes while the book and settings it works with still exist.
  m_pane.reset();
  m_book.reset();
  m_settings.reset();
}

void TestNavPane::fillPlaceholders_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("values");  // name, value, name, value...
  QTest::addColumn<QString>("filled");
  QTest::newRow("every place, any letter case")
    << "<div $InvestVisible>a</div><p $investvisible>" << QStringList{"$InvestVisible", Hide}
    << "<div style=\"display:none\">a</div><p style=\"display:none\">";
  // The values are listed in the opposite order to the text, so the order of the pairs must not
  // matter. An empty value removes the name and leaves the space before it, giving "<div >".
  QTest::newRow("two names in one pass")
    << "<table>$FinanceAcctList</table><div $InvestVisible>"
    << QStringList{"$InvestVisible", "", "$FinanceAcctList", "<tr><td>x</td></tr>"}
    << "<table><tr><td>x</td></tr></table><div >";
  // The value holds both names, its own included. Replacing name after name would turn
  // $InvestVisible into X, so the source text has to be walked once and the inserted text skipped.
  QTest::newRow("text put in is not searched again")
    << "[$FinanceAcctList]" << QStringList{"$FinanceAcctList", "$InvestVisible$FinanceAcctList", "$InvestVisible", "X"}
    << "[$InvestVisible$FinanceAcctList]";
  // A dollar sign alone does not make a placeholder: account links such as $Acct|3 must come
  // through, as only the names in the list are replaced.
  QTest::newRow("no placeholder leaves the text") << "<p>$Acct|3</p>" << QStringList{"$InvestVisible", "X"}
                                                  << "<p>$Acct|3</p>";
}

void TestNavPane::fillPlaceholders()
{
  QFETCH(QString, text);
  QFETCH(QStringList, values);
  QFETCH(QString, filled);
  QList<QPair<QString, QString>> pairs;
  // Takes the flat list two at a time; a last name without a value would be left out rather than
  // read past the end.
  for (int i = 0; i + 1 < values.size(); i += 2)
    pairs.append({values[i], values[i + 1]});
  QCOMPARE(NavPages::FillPlaceholders(text, pairs), filled);
}

void TestNavPane::accountRows_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("group");
  QTest::addColumn<int>("orderWay");
  QTest::addColumn<bool>("toggled");
  QTest::addColumn<QStringList>("present");
  QTest::addColumn<QStringList>("absent");
  // The journal line has id 0 and belongs to no account in the input, so AccountRows has to add it
  // by itself.
  const QStringList journal{R"(<a href="$Acct|0" ><font color="#996600">收支流水账</font></a>)"};
  // The name is short enough to be shown whole, so there must be no title attribute besides the
  // escaping.
  QTest::newRow("markup in a name is escaped")
    << R"(A<b>&"c)" << 0 << 1 << false
    << (journal + QStringList{R"(<a href="$Acct|7" >A&lt;b&gt;&amp;&quot;c</a>)"}) << QStringList{"<b>", "title="};
  // Twenty characters are cut to the first seven and three dots; the full name moves to the title.
  QTest::newRow("a long name is cut with its full text as title")
    << "二十个汉字的账户名称二十个汉字的账户名称" << 0 << 1 << false
    << QStringList{R"(title="二十个汉字的账户名称二十个汉字的账户名称">二十个汉字的账...</a>)"} << QStringList{};
  // Here eight characters remain, six Chinese and two quotes. That agrees with the seven above if
  // a Chinese character counts as two and a quote as one: 14 both times. The escaped quote counts
  // as one character, so the cut comes before the escaping.
  QTest::newRow("a quote in a long name stays inside the title")
    << R"(很长的"引号"账户名称)" << 0 << 1 << false
    << QStringList{R"(title="很长的&quot;引号&quot;账户名称">很长的&quot;引号&quot;账...</a>)"} << QStringList{};
  // Order 1 starts with groups closed and order 2 with groups open. An id in the toggled set
  // reverses that start, so the same set means open in one order and closed in the other. The next
  // three rows cover the other combinations.
  QTest::newRow("by group: collapsed with the plus picture")
    << "工资卡" << 2 << 1 << false
    << QStringList{"Images/menu_corner_plus.gif", R"(href="#Group2")", R"(<tr valign="top" style="display:none"  id="Group2" >)",
                   "&nbsp;&nbsp;工资卡"}
    << QStringList{"menu_corner_minus.gif"};
  QTest::newRow("by group, toggled: open with the minus picture")
    << "工资卡" << 2 << 1 << true << QStringList{"Images/menu_corner_minus.gif", R"(<tr valign="top"  id="Group2" >)"}
    << QStringList{Hide, "menu_corner_plus.gif"};
  QTest::newRow("by kind: open with the minus picture")
    << "工资卡" << 2 << 2 << false << QStringList{"Images/menu_corner_minus.gif", R"(<tr valign="top"  id="Group2" >)"}
    << QStringList{Hide};
  QTest::newRow("by kind, toggled: closed") << "工资卡" << 2 << 2 << true
                                            << QStringList{"menu_corner_plus.gif", Hide} << QStringList{};
}

void TestNavPane::accountRows()
{
  QFETCH(QString, name);
  QFETCH(int, group);
  QFETCH(int, orderWay);
  QFETCH(bool, toggled);
  QFETCH(QStringList, present);
  QFETCH(QStringList, absent);
  // The single account has id 7, hence the $Acct|7 link expected above. The set holds the row's
  // own group or nothing.
  const QString rows = NavPages::AccountRows({{7, name, group, QStringLiteral("家庭账户")}}, orderWay,
                                             toggled ? QSet<int>{group} : QSet<int>{});
  for (const QString &text : present)
    QVERIFY2(rows.contains(text), qPrintable(text + "\n in \n" + rows));
  for (const QString &text : absent)
    QVERIFY2(!rows.contains(text), qPrintable(text + "\n in \n" + rows));
}

void TestNavPane::accountPage_data()
{
  QTest::addColumn<int>("orderWay");
  QTest::addColumn<int>("useKinds");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QStringList>("hidden");
  // Holds in both orders: the hidden account is left out, and no placeholder name survives in the
  // finished page.
  const QStringList never{"隐藏的零钱", "$InvestVisible", "$FinanceAcctList", "$AccountList"};
  // The kinds are bits, 1 shifted by the kind number, so 0x0002 is kind 1. The stock account
  // exists, yet "买入股票" stays hidden: the investment block follows this setting and not the
  // accounts in the book.
  QTest::newRow("by group: groups closed, others plain")
    << 1 << 0x0002 << QStringList{"收支流水账", "钱包", "借给朋友", "家庭账户", "投资理财"}
    << (never + QStringList{"工资卡", "股票账户", "买入股票"});
  QTest::newRow("by kind: kind groups open")
    << 2 << 0x0002 << QStringList{"现金", "钱包", "银行存款", "工资卡", "信用卡", "投资", "股票账户", "借款与贷款"}
    << (never + QStringList{"家庭账户", "买入股票"});
  // 0x0100 is 1 shifted by 8, the kind of the stock account, and adding that bit is enough to
  // bring the block in.
  QTest::newRow("investment kinds in use show the investment block")
    << 1 << (0x0002 | 0x0100) << QStringList{"买入股票", "投资中心"} << never;
}

void TestNavPane::accountPage()
{
  QFETCH(int, orderWay);
  QFETCH(int, useKinds);
  QFETCH(QStringList, shown);
  QFETCH(QStringList, hidden);
  // Both settings come before ApplyNavigationStyle, which writes the page from them.
  m_settings->SetAcctOrderWay(orderWay);
  m_settings->SetUseAcctType(quint16(useKinds));
  m_pane->ApplyNavigationStyle();
  QVERIFY(m_pane->HtmlStyle());
  QCOMPARE(m_pane->SelectedTab(), 0);
  QVERIFY(m_pane->TabButton(0)->isChecked());
  const QString text = Shown(*m_pane);
  for (const QString &s : shown)
    QVERIFY2(text.contains(s), qPrintable(s + " in\n" + text));
  for (const QString &s : hidden)
    QVERIFY2(!text.contains(s), qPrintable(s + " in\n" + text));
  // Both pages are written where the program writes, and the main page is what is shown.
  QCOMPARE(m_pane->Web()->CurrentPage(), TNavPane::GeneratedDir() + QStringLiteral("/AccountMain.htm"));
  QVERIFY(QFile::exists(TNavPane::GeneratedDir() + QStringLiteral("/Account1.htm")));
}

void TestNavPane::groupToggles()
{
  m_settings->SetAcctOrderWay(1);
  m_pane->ApplyNavigationStyle();
  // ClickLink needs real positions on the page, so the window has to be on the screen first.
  QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
  QVERIFY(!Shown(*m_pane).contains(QStringLiteral("工资卡")));
  QVERIFY(ClickLink(*m_pane->Web(), QStringLiteral("家庭账户")));
  QVERIFY(Shown(*m_pane).contains(QStringLiteral("工资卡")));
  QVERIFY(Shown(*m_pane).contains(QStringLiteral("信用卡")));
  QVERIFY(!Shown(*m_pane).contains(QStringLiteral("股票账户")));  // the other group stays closed
  // A change of accounts keeps the opened group open.
  SendKvMessage(m_pane.get(), KvMsg::RebuildAcctNav);
  QVERIFY(Shown(*m_pane).contains(QStringLiteral("工资卡")));
  QVERIFY(ClickLink(*m_pane->Web(), QStringLiteral("家庭账户")));
  QVERIFY(!Shown(*m_pane).contains(QStringLiteral("工资卡")));
  // The other order starts from its own state.
  QVERIFY(ClickLink(*m_pane->Web(), QStringLiteral("家庭账户")));
  // Group 2 was just opened again, so its id is in the toggled set of order 1. In order 2 a
  // toggled id closes a group, so a set shared by both orders could hide a group that should start
  // open.
  m_settings->SetAcctOrderWay(2);
  m_pane->ApplyNavigationStyle();
  QVERIFY(Shown(*m_pane).contains(QStringLiteral("工资卡")));
}

void TestNavPane::rebuiltWhenAccountsChange()
{
  m_pane->ApplyNavigationStyle();
  AddAcct(20, 1, QStringLiteral("新开的零钱包"));
  QVERIFY(!Shown(*m_pane).contains(QStringLiteral("新开的零钱包")));
  // A posted message is handled only when the event loop runs, so the check below has to wait.
  // Where SendKvMessage is used the result is checked at once.
  PostKvMessage(m_pane.get(), KvMsg::RebuildAcctNav);
  QTRY_VERIFY(Shown(*m_pane).contains(QStringLiteral("新开的零钱包")));
  // Another tab shown: the message leaves it, and the accounts tab shows the change.
  Exec(QStringLiteral("update TBStdAcct set Name='改名的钱包' where ID=?"), {Wallet});
  m_pane->ShowNavPage(TNavPane::PlanTab);
  SendKvMessage(m_pane.get(), KvMsg::RebuildAcctNav);
  QVERIFY(!Shown(*m_pane).contains(QStringLiteral("改名的钱包")));
  // Only the result is checked: whether the page was written at the message or at this click makes
  // no difference.
  QTest::mouseClick(m_pane->TabButton(TNavPane::AcctTab), Qt::LeftButton);
  QVERIFY(Shown(*m_pane).contains(QStringLiteral("改名的钱包")));
}

void TestNavPane::accountLinkGoesOut()
{
  m_pane->ApplyNavigationStyle();
  QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
  // A click on a group is handled inside the pane, while an account link is passed on as its raw
  // target for the owner to act on.
  QSignalSpy links(m_pane.get(), &TNavPane::LinkClicked);
  QVERIFY(ClickLink(*m_pane->Web(), QStringLiteral("借给朋友")));
  QVERIFY(ClickLink(*m_pane->Web(), QStringLiteral("收支流水账")));
  QCOMPARE(links.size(), 2);
  // Lent is the sixth value of the enum, so the first link is $Acct|6. The journal link carries 0,
  // which is no account's id.
  QCOMPARE(links.at(0).at(0).toString(), QStringLiteral("$Acct|%1").arg(Lent));
  QCOMPARE(links.at(1).at(0).toString(), QStringLiteral("$Acct|0"));
}

void TestNavPane::unwritableFolderKeepsPage()
{
  m_pane->ApplyNavigationStyle();
  QVERIFY(Shown(*m_pane).contains(QStringLiteral("钱包")));
  // A file where the generated pages' folder belongs: nothing can be written there.
  const QString dir = TNavPane::GeneratedDir();
  QVERIFY(QDir(dir).removeRecursively());
  QFile blocker(dir);
  // Opening for writing creates the file, and closing leaves it on the disk under the folder's
  // name.
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  AddAcct(21, 1, QStringLiteral("写不下的账户"));
  // Both ways to a rebuild are tried, the direct call that reports false and the message that has
  // no result; neither may clear the page.
  QVERIFY(!m_pane->BuildAccountNavPage());
  SendKvMessage(m_pane.get(), KvMsg::RebuildAcctNav);
  QVERIFY(Shown(*m_pane).contains(QStringLiteral("钱包")));  // the pane keeps what it shows
  QVERIFY(!Shown(*m_pane).contains(QStringLiteral("写不下的账户")));
  QVERIFY(QFile::remove(dir));
  // The folder was deleted above, so this call also has to create it again before it can write.
  QVERIFY(m_pane->BuildAccountNavPage());
  QVERIFY(Shown(*m_pane).contains(QStringLiteral("写不下的账户")));
}

void TestNavPane::otherTabs_data()
{
  QTest::addColumn<int>("tab");
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("text");
  QTest::newRow("plan") << 1 << "Plan.htm" << "理财目标";
  QTest::newRow("report") << 2 << "Report.htm" << "统计分析";
  QTest::newRow("info") << 3 << "Info.htm" << "更新基金净值";
  QTest::newRow("tools") << 4 << "Tools.htm" << "贷款计算器";
}

void TestNavPane::otherTabs()
{
  QFETCH(int, tab);
  QFETCH(QString, page);
  QFETCH(QString, text);
  m_pane->ApplyNavigationStyle();
  QTest::mouseClick(m_pane->TabButton(tab), Qt::LeftButton);
  QCOMPARE(m_pane->SelectedTab(), tab);
  // These pages are read from PageDir as they are, unlike the account page, which is written to
  // GeneratedDir.
  QCOMPARE(m_pane->Web()->CurrentPage(), TNavPane::PageDir() + u'/' + page);
  QVERIFY(Shown(*m_pane).contains(text));
  // Going over all the buttons also shows that the accounts tab, selected before, has been
  // released.
  for (int n = 0; n < TNavPane::TabCount; ++n)
    QCOMPARE(m_pane->TabButton(n)->isChecked(), n == tab);
}

void TestNavPane::classicStyle()
{
  m_settings->SetNavBarStyle(0);
  // Taken before the style is applied, as only the difference counts; the number itself depends on
  // what ran earlier.
  const int version = DataVersion();
  m_pane->ApplyNavigationStyle();
  QVERIFY(!m_pane->HtmlStyle());
  QVERIFY(m_pane->ViewBarList()->isVisible());
  QVERIFY(!m_pane->Web()->isVisible());
  QVERIFY(DataVersion() > version);  // every window refreshes when shown again
  // The account page is not written while the view bar is shown.
  SendKvMessage(m_pane.get(), KvMsg::RebuildAcctNav);
  QVERIFY(!QFile::exists(TNavPane::GeneratedDir() + QStringLiteral("/AccountMain.htm")));
}

void TestNavPane::styleMenu_data()
{
  QTest::addColumn<int>("style");
  QTest::addColumn<int>("orderWay");
  QTest::addColumn<QString>("item");
  QTest::addColumn<int>("newStyle");
  QTest::addColumn<int>("newOrderWay");
  QTest::addColumn<QString>("ticked");  // the ticked items afterwards
  // One click on N21 sets both the page style and order 2, and so ticks both miFashion and N21.
  QTest::newRow("classic to pages by kind") << 0 << 1 << "N21" << 1 << 2 << "miFashion N21";
  QTest::newRow("pages by name to by kind") << 1 << 1 << "N21" << 1 << 2 << "miFashion N21";
  // The order stays 2 in the settings, but N21 loses its tick while the classic style is shown.
  QTest::newRow("pages to classic keeps the order") << 1 << 2 << "miClassic" << 0 << 2 << "miClassic";
  QTest::newRow("classic again changes nothing") << 0 << 2 << "miClassic" << 0 << 2 << "miClassic";
}

void TestNavPane::styleMenu()
{
  QFETCH(int, style);
  QFETCH(int, orderWay);
  QFETCH(QString, item);
  QFETCH(int, newStyle);
  QFETCH(int, newOrderWay);
  QFETCH(QString, ticked);
  m_settings->SetNavBarStyle(style);
  m_settings->SetAcctOrderWay(orderWay);
  m_pane->ApplyNavigationStyle();
  const int version = DataVersion();
  m_pane->UpdateViewBarMenu();
  QCOMPARE(m_pane->MenuItem(QStringLiteral("miCloseAll"))->isVisible(), style == 0);
  m_pane->MenuItem(item)->trigger();
  QCOMPARE(m_settings->NavBarStyle, newStyle);
  QCOMPARE(m_settings->AcctOrderWay, newOrderWay);
  QCOMPARE(m_pane->HtmlStyle(), newStyle == 1);
  // The version must rise exactly when the style or the order changed. In the last row neither
  // does, so the other windows are not made to refresh.
  QCOMPARE(DataVersion() > version, newStyle != style || newOrderWay != orderWay);
  // The ticks are set when the menu is updated, so it is updated again before they are read.
  m_pane->UpdateViewBarMenu();
  QStringList on;
  for (const char *name : {"miClassic", "miFashion", "N20", "N21"})
    if (m_pane->MenuItem(QString::fromLatin1(name))->isChecked())
      on << QString::fromLatin1(name);
  QCOMPARE(on.join(u' '), ticked);
  // "银行存款" is the heading of a kind, so it appears only when the accounts are ordered by kind.
  if (newStyle == 1)  // the account page in the new order
    QCOMPARE(Shown(*m_pane).contains(QStringLiteral("银行存款")), newOrderWay == 2);
}

void TestNavPane::closeWindowItem_data()
{
  // Window lines begin with two spaces and center lines with none. The exact search below needs
  // the spaces.
  QTest::addColumn<QString>("entry");     // the line the menu opens on
  QTest::addColumn<QString>("caption");   // the close item's caption, empty when hidden
  QTest::addColumn<QString>("lines");     // the window lines afterwards
  QTest::addColumn<int>("current");       // the current window's object id afterwards
  // Window 7 is opened first and 9 after it, so 9 is the current one when the menu opens.
  QTest::newRow("a background window closes, the current stays")
    << "  现金账户7" << "关闭“现金账户7”" << "现金账户9" << 9;
  QTest::newRow("the current window closes and an earlier one shows")
    << "  现金账户9" << "关闭“现金账户9”" << "现金账户7" << 7;
  QTest::newRow("a center's line offers no close") << "财务首页" << "" << "现金账户7,现金账户9" << 9;
}

void TestNavPane::closeWindowItem()
{
  QFETCH(QString, entry);
  QFETCH(QString, caption);
  QFETCH(QString, lines);
  QFETCH(int, current);
  TFakeClasses classes;
  classes.Add(QStringLiteral("TFinanceCenterFm")).pinned = true;
  // The %1 takes the object id, so windows 7 and 9 get different titles and can be told apart in
  // the list.
  classes.Add(QStringLiteral("TCashRegisterFm")).title = QStringLiteral("现金账户%1");
  TFakeMainWindow main;
  {
    // The controller lives in an inner block so that it ends before the queued deletions are
    // carried out below.
    TMainCtrl ctrl(&main, m_pane->ViewBar(), main.Panel, &main);
    m_pane->Ctrl = &ctrl;
    main.Ctrl = &ctrl;
    m_settings->SetNavBarStyle(0);
    m_pane->ApplyNavigationStyle();
    ctrl.AddCenterEntries();
    QVERIFY(ctrl.ShowChild(QStringLiteral("TCashRegisterFm"), 7));
    QVERIFY(ctrl.ShowChild(QStringLiteral("TCashRegisterFm"), 9));
    TViewBarList &bar = *m_pane->ViewBarList();
    const QList<QListWidgetItem *> found = bar.findItems(entry, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // The row passed in is the line the menu opens on; the close item takes its caption and its
    // target from it, not from the current window.
    m_pane->UpdateViewBarMenu(bar.row(found.first()));
    QAction *close = m_pane->MenuItem(QStringLiteral("miCloseWindow"));
    // A hidden item counts as an empty caption, whatever text it still holds.
    QCOMPARE(close->isVisible() ? close->text() : QString(), caption);
    if (close->isVisible())
      close->trigger();
    QStringList windows;
    for (int i = 0; i < bar.count(); ++i)
      if (bar.GetBarNode(i).Group != -1)
        windows << bar.item(i)->text().trimmed();
    QCOMPARE(windows.join(u','), lines);
    QVERIFY(ctrl.Current);
    QCOMPARE(ctrl.Current->ObjectID, current);
    // Looks for the cash window that is not current. With 9 current it looks for 7: closed in the
    // first row, so not found, but still there in the last row, where no close was offered.
    QCOMPARE(ctrl.Cache()->FindWindow(QStringLiteral("TCashRegisterFm"), current == 9 ? 7 : 9, false, false) >= 0,
             caption.isEmpty());
    // The pane outlives the controller, so its pointer is cleared before the controller ends.
    m_pane->Ctrl = nullptr;
  }
  // Carries out deletions still queued by deleteLater while the fake main window and classes
  // exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestNavPane::dragWidth_data()
{
  QTest::addColumn<int>("dragged");
  QTest::addColumn<int>("width");   // the width afterwards; 0: hidden
  // The width is held at 195 at the top, and anything under 16 becomes 0, which means hidden and
  // not just narrow.
  QTest::newRow("wider than the widest stays at the widest") << 260 << 195;
  QTest::newRow("the widest") << 195 << 195;
  QTest::newRow("narrower is kept") << 120 << 120;
  QTest::newRow("the narrowest still shown") << 16 << 16;
  QTest::newRow("one pixel less hides") << 15 << 0;
  QTest::newRow("collapsed") << 0 << 0;
}

void TestNavPane::dragWidth()
{
  QFETCH(int, dragged);
  QFETCH(int, width);
  // The rule is checked alone first, then again through a real splitter with its buttons.
  QCOMPARE(TNavPane::DraggedWidth(dragged), width);
  TDockHost host;
  QVERIFY(QTest::qWaitForWindowExposed(&host));
  QSplitter &split = *host.pane->Splitter();
  split.setSizes({dragged, 800 - dragged});
  // Setting the sizes from code does not send the splitter's moved signal, so the drag is reported
  // by hand, with the width the splitter really gave.
  host.pane->PaneDragged(host.PaneWidth());
  QCOMPARE(host.pane->PaneVisible(), width > 0);
  QCOMPARE(host.pane->isVisible(), width > 0);
  QCOMPARE(host.pane->EdgeButton(false)->isVisible(), width == 0);
  if (width > 0)
    QCOMPARE(host.PaneWidth(), width);
  if (width == 0) {  // brought back by the edge button at full width
    QTest::mouseClick(host.pane->EdgeButton(false), Qt::LeftButton);
    QVERIFY(host.pane->isVisible());
    // The pane returns at its full width, not at the width it was dragged to before it was hidden.
    QCOMPARE(host.PaneWidth(), TNavPane::PaneWidth);
  }
}

void TestNavPane::minimiseAndRestore_data()
{
  QTest::addColumn<bool>("right");
  QTest::newRow("pane on the left") << false;
  QTest::newRow("pane on the right") << true;
}

void TestNavPane::minimiseAndRestore()
{
  QFETCH(bool, right);
  TDockHost host;
  QVERIFY(QTest::qWaitForWindowExposed(&host));
  TNavPane &pane = *host.pane;
  // The caption names what a click will do, so a pane on the left offers the right side, and the
  // reverse after the move.
  if (right) {
    pane.UpdateViewBarMenu();
    QCOMPARE(pane.MenuItem(QStringLiteral("miAlign"))->text(), QStringLiteral("区域靠右显示"));
    pane.MenuItem(QStringLiteral("miAlign"))->trigger();
  }
  QCOMPARE(pane.Splitter()->indexOf(&pane), right ? 1 : 0);
  // The index changes at once, but the widgets get their new positions with the next layout, so
  // this has to wait.
  QTRY_COMPARE(pane.pos().x() > host.client->pos().x(), right);
  pane.UpdateViewBarMenu();
  QCOMPARE(pane.MenuItem(QStringLiteral("miAlign"))->text(), right ? QStringLiteral("区域靠左显示") : QStringLiteral("区域靠右显示"));
  QCOMPARE(pane.MenuItem(QStringLiteral("miMinimize"))->text(), QStringLiteral("区域最小化"));
  QVERIFY(!pane.EdgeButton(false)->isVisible() && !pane.EdgeButton(true)->isVisible());

  pane.MenuItem(QStringLiteral("miMinimize"))->trigger();
  QVERIFY(!pane.isVisible());
  // The button stands on the side where the pane was; the other one has to stay hidden.
  QCOMPARE(pane.EdgeButton(right)->isVisible(), true);
  QCOMPARE(pane.EdgeButton(!right)->isVisible(), false);
  pane.UpdateViewBarMenu();
  QCOMPARE(pane.MenuItem(QStringLiteral("miMinimize"))->text(), QStringLiteral("区域恢复"));
  QCOMPARE(host.rebuilds, 0);

  QTest::mouseClick(pane.EdgeButton(right), Qt::LeftButton);
  QVERIFY(pane.isVisible());
  QCOMPARE(host.PaneWidth(), TNavPane::PaneWidth);
  QVERIFY(!pane.EdgeButton(false)->isVisible() && !pane.EdgeButton(true)->isVisible());
  // The rebuild is posted to the window holding the pane, so it arrives later. A total of 1 also
  // shows that minimising did not post one of its own.
  QTRY_COMPARE(host.rebuilds, 1);  // the account page is written again
}

void TestNavPane::themeMenu_data()
{
  QTest::addColumn<QString>("theme");
  QTest::newRow("a household theme") << QStringLiteral("温馨的家");
  QTest::newRow("another") << QStringLiteral("白领丽人");
}

void TestNavPane::themeMenu()
{
  QFETCH(QString, theme);
  // The theme is global and outlives the fixture. The guard also runs when a failed check leaves
  // the test early, so the next row starts from the default.
  const auto back = qScopeGuard([] { Themes::SwitchTheme(QString()); });
  auto ticked = [this] {
    QStringList on;
    // The menu also holds ticked items for style and order, so only the default item and those
    // tagged as themes are counted.
    for (QAction *a : m_pane->ViewBarMenu()->actions())
      if (a->isChecked() && (a->objectName() == QStringLiteral("miDefaultScheme") || a->data().toInt() == TNavPane::ThemeItemTag))
        on << a->text();
    return on.join(u',');
  };
  m_pane->UpdateViewBarMenu();
  QCOMPARE(ticked(), QStringLiteral("默认主题"));
  QAction *item = nullptr;
  for (QAction *a : m_pane->ViewBarMenu()->actions())
    if (a->text() == theme)
      item = a;
  QVERIFY(item);
  QVERIFY(m_pane->MenuItem(QStringLiteral("miThemeSeparator"))->isVisible());
  item->trigger();
  QCOMPARE(Themes::CurrentTheme(), theme);
  QCOMPARE(m_settings->ThemeName, theme);
  // The menu is not updated before this check, so triggering the item has to move the tick by
  // itself.
  QCOMPARE(ticked(), theme);
  // The pane takes the theme's colour.
  QCOMPARE(m_pane->palette().color(QPalette::Window), Themes::ToQColor(Themes::Scheme().MainForm.MainColor));
  m_pane->MenuItem(QStringLiteral("miDefaultScheme"))->trigger();
  QVERIFY(Themes::CurrentTheme().isEmpty());
  QCOMPARE(ticked(), QStringLiteral("默认主题"));
}

void TestNavPane::kindMenus_data()
{
  QTest::addColumn<QList<int>>("kinds");
  // Several kinds can share one menu: 3 gives menu 1, while 9 and 12 both give menu 2.
  QTest::addColumn<QString>("shown");  // the account menus shown, by number
  QTest::newRow("none") << QList<int>{} << "";
  QTest::newRow("cash only") << QList<int>{1} << "0";
  QTest::newRow("a fixed deposit is a bank kind") << QList<int>{3} << "1";
  QTest::newRow("each investment kind") << QList<int>{12} << "2";
  QTest::newRow("funds and goods") << QList<int>{9, 11} << "2,4";
  QTest::newRow("asset, loan, insurance") << QList<int>{7, 6, 13} << "3,5,6";
  QTest::newRow("every kind") << QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13} << "0,1,2,3,4,5,6";
}

void TestNavPane::kindMenus()
{
  QFETCH(QList<int>, kinds);
  QFETCH(QString, shown);
  quint16 bits = 0;
  // Kinds 9 and 11, for example, give 0x0200 and 0x0800, together 0x0A00. The highest kind used is
  // 13, which fits in 16 bits.
  for (int k : kinds)
    bits |= quint16(1u << k);
  QStringList on;
  // Starts one below and ends one above the menus 0 to 6. No row expects -1 or 7, so both must be
  // refused even with every kind in use.
  for (int which = -1; which <= 7; ++which)
    if (TNavPane::KindMenuShown(which, bits))
      on << QString::number(which);
  QCOMPARE(on.join(u','), shown);
  // Menu 2 and the investment block must agree, or the page and the menus would differ on whether
  // investments are in use.
  QCOMPARE(TNavPane::InvestInUse(bits), shown.contains(u'2'));
  m_settings->SetUseAcctType(bits);
  QSignalSpy applied(m_pane.get(), &TNavPane::StyleApplied);
  m_pane->ApplyNavigationStyle();
  // One call sends one signal, and the signal carries the kind bits, so a receiver can set its
  // menus from it alone.
  QCOMPARE(applied.size(), 1);
  QCOMPARE(applied.first().first().value<quint16>(), bits);
}

int main(int argc, char **argv)
{
  // Records where this source file is, which Qt Test uses when it looks for test data files.
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestNavPane>(argc, argv);
}

#include "tst_navpane.moc"
