// The finance center on household books: the figures of every panel, the summary page,
// the panel and shortcut settings kept in the program ini, and an empty book.

#include "CenterTestState.h"
#include "Commands.h"
#include "AcctObjBalance.h"
#include "CenterChart.h"
#include "CenterFixture.h"
#include "CustomFuncDlg.h"
#include "FinanceCenterFm.h"
#include "FinanceSummary.h"
#include "HeaderPanel.h"
#include "Help.h"
#include "InvestingCenterFm.h"
#include "OnLineCenterFm.h"
#include "PnlCloseQueryDlgFm.h"
#include "PlanningCenterFm.h"
#include "ReportsCenterFm.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "WindowClasses.h"

#include "Browser.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace CenterTest;
// Lets a list of TCenterAcct travel in a QVariant, which the accts column of homeList_data and its
// QFETCH need.
Q_DECLARE_METATYPE(TCenterAcct)

namespace {
// Makes an account without a book. Converted gets the same value as Bala, as for an account kept
// in the home currency, so totals in homeList can be added up straight from the numbers passed in.
TCenterAcct Acct(int id, int kind, const QString &name, double bala, bool hidden = false)
{
  TCenterAcct a;
  a.ID = id;
  a.Kind = kind;
  a.Name = name;
  a.Bala = a.Converted = M(bala);
  a.Hidden = hidden;
  return a;
}

// Looks through the top-level rows only, comparing the trimmed name in column 1 and returning the
// amount in column 3. A missing row gives a marker text, so the comparison in figures fails with a
// readable reason instead of reading a null item.
QString TreeFigure(QTreeWidget *tree, const QString &row)
{
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->text(1).trimmed() == row)
      return tree->topLevelItem(i)->text(3);
  return QStringLiteral("<no row>");
}

// Turns the panel column of figures_data into the text on screen. What follows the first colon is
// a row number for property and month, but a row name for asset and debt: property:2 reads row 2,
// column 2 of dxTreeList. A row number must exist in its table, as the item is used unchecked.
QString Figure(TFinanceCenterFm &fm, const QString &panel)
{
  if (panel.startsWith(QStringLiteral("property:")))
    return fm.dxTreeList->item(panel.section(u':', 1).toInt(), 2)->text();
  if (panel.startsWith(QStringLiteral("month:")))
    return fm.dxTreeList2->item(panel.section(u':', 1).toInt(), 2)->text();
  if (panel.startsWith(QStringLiteral("asset:")))
    return TreeFigure(fm.AssetTree, panel.section(u':', 1));
  if (panel.startsWith(QStringLiteral("debt:")))
    return TreeFigure(fm.DebtTree, panel.section(u':', 1));
  if (panel == QLatin1String("assets"))
    return fm.LblAssetTotal->text();
  if (panel == QLatin1String("debts"))
    return fm.LblDebtTotal->text();
  if (panel == QLatin1String("net"))
    return fm.RzLabelAllSum->text();
  return QStringLiteral("<unknown panel>");
}

}

// QtTest runs init and cleanup around each data row, so a row does not build on the settings of
// the one before. Most tests then make a book, a center on it, and compare the widgets' texts
// after RefreshData. Locals are destroyed in reverse order, so a center declared after its book
// goes first.
class TestFinanceCenter : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void figures_data();
  void figures();
  void amountsRightAligned();
  void accountsRead_data();
  void accountsRead();
  void accountGroups_data();
  void accountGroups();
  void homeList_data();
  void homeList();
  void homePageOfBook();
  void holdingWithoutPrice();
  void emptyBook();
  void amountsAtLimit();
  void firstAccountShowsPanels();
  void layouts_data();
  void layouts();
  void shortcuts_data();
  void shortcuts();
  void closeHint_data();
  void closeHint();
  void reportPages();
  void chartDetailsOpenTheYearChart();
  void helpTopics();

private:
  std::unique_ptr<TSettings> m_settings;
  // Handed to StartCenterTest by reference; closeHint reads it as the number of hints shown when
  // panels are closed.
  int m_hints = 0;
};

void TestFinanceCenter::init()
{
  StartCenterTest(m_settings, m_hints);
  // The function dialog answers as cancelled, so no test waits for a user. shortcuts puts in a
  // runner that refers to its own local list; setting this one again before each row replaces it.
  CustomFuncDlgRunner() = [](TCustomFuncDlg &) { return int(QDialog::Rejected); };
}

void TestFinanceCenter::cleanup()
{
  EndCenterTest(m_settings);
}

// Cash 2300, bank 15000, 100 USD at 7 = 700, a loan given 500; a credit card -300 and a
// loan taken -2000; June's income 8900 and expense 1500.
void TestFinanceCenter::figures_data()
{
  QTest::addColumn<QString>("panel");
  QTest::addColumn<QString>("expected");
  // The loan given is not in this row but in the claims below: 2,300 + 15,000 + 700 = 18,000.
  QTest::newRow("property assets") << "property:0" << "18,000.00";
  QTest::newRow("property claims") << "property:1" << "500.00";
  QTest::newRow("property debts") << "property:2" << "-2,300.00";
  // 18,000 + 500 - 2,300 = 16,200.
  QTest::newRow("property net") << "property:3" << "16,200.00";
  QTest::newRow("month income") << "month:0" << "8,900.00";
  QTest::newRow("month expense") << "month:1" << "1,500.00";
  QTest::newRow("month balance") << "month:2" << "7,400.00";
  QTest::newRow("asset view cash") << "asset:现金" << "2,300.00";
  QTest::newRow("asset view bank") << "asset:银行存款" << "15,000.00";
  QTest::newRow("asset view investments") << "asset:投资" << "700.00";
  QTest::newRow("asset view receivables") << "asset:应收账款" << "500.00";
  QTest::newRow("asset view personal debts") << "debt:个人债务" << "-2,000.00";
  QTest::newRow("asset view other debts") << "debt:其它欠款" << "-300.00";
  // The tree total counts the receivables as assets, 18,000 + 500, so it is larger than the
  // property table's asset row, while both views agree on the net worth.
  QTest::newRow("asset total") << "assets" << "18,500.00";
  QTest::newRow("debt total") << "debts" << "-2,300.00";
  QTest::newRow("net worth") << "net" << "16,200.00";
}

void TestFinanceCenter::figures()
{
  QFETCH(QString, panel);
  QFETCH(QString, expected);
  HouseholdBook book;
  TFinanceCenterFm fm;
  // Style 0 shows the account trees that Figure reads; a new center starts with the summary page,
  // style 1.
  fm.SetAcctStyle(0);
  fm.RefreshData();
  QCOMPARE(Figure(fm, panel), expected);
}

void TestFinanceCenter::amountsRightAligned()
{
  HouseholdBook book;
  TFinanceCenterFm fm;
  fm.SetAcctStyle(0);
  fm.RefreshData();
  for (QTableWidget *t : {fm.dxTreeList, fm.dxTreeList2})
    for (int r = 0; r < t->rowCount(); ++r)
      QVERIFY(t->item(r, 2)->textAlignment() & Qt::AlignRight);
  QVERIFY(fm.AssetTree->topLevelItem(0)->textAlignment(3) & Qt::AlignRight);
  // The charts drawn: the bars of this month and the asset pie by kind.
  QCOMPARE(fm.Chart1->Points(), (QStringList{"收入=8900.00", "支出=1500.00"}));
  QCOMPARE(fm.ChartProperty->ShownKind(), TCenterChart::Pie);
  QVERIFY(!fm.ChartProperty->Points().isEmpty());
  // Mode 2 replaces the income and expense bars by Chart2, whose first point is 餐饮 with 1,200 of
  // the 1,500 spent in the month.
  fm.SetMonthMode(2);
  QVERIFY(fm.Chart1->isHidden());
  QCOMPARE(fm.Chart2->Points().first(), QStringLiteral("餐饮=1200.00"));
}

// The page's accounts: not written off, hidden ones when asked for, by kind, currency
// and name.
void TestFinanceCenter::accountsRead_data()
{
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("includeHidden");
  QTest::addColumn<QString>("expected");
  // The names are compared as one joined string, so the rows check the order as well as the choice
  // of accounts. A name containing a blank would blur where one account ends.
  const QString all = QStringLiteral("现金 活期 信用卡 房贷 借给小王 外汇");
  QTest::newRow("every account") << "" << false << all;
  QTest::newRow("hidden left out") << "update TBStdAcct set HideFlag=1 where ID=2" << false
                                   << "现金 信用卡 房贷 借给小王 外汇";
  QTest::newRow("hidden asked for") << "update TBStdAcct set HideFlag=1 where ID=2" << true << all;
  // Hidden accounts are asked for here, and the written-off credit card still stays away: the flag
  // affects hidden accounts and nothing else.
  QTest::newRow("written off never") << "update TBStdAcct set WriteOff=1 where ID=7" << true
                                     << "现金 活期 房贷 借给小王 外汇";
  QTest::newRow("finished kept") << "update TBStdAcct set Finished=1 where ID=5" << false << all;
}

void TestFinanceCenter::accountsRead()
{
  QFETCH(QString, change);
  QFETCH(bool, includeHidden);
  QFETCH(QString, expected);
  HouseholdBook book;
  if (!change.isEmpty())
    Exec(change);
  QStringList names;
  for (const TCenterAcct &a : FinanceSummary::ReadAccounts(includeHidden)) {
    names << a.Name;
    // The foreign account is in the list in every row, so its figures are checked each time. Bala
    // stays in the account's own currency and Converted is in the home currency: 100 dollars at 7
    // give 700.
    if (a.ID == Forex) {
      QCOMPARE(a.CurrName, QStringLiteral("美元"));
      QCOMPARE(a.Bala, M(100));
      QCOMPARE(a.Converted, M(700));
    }
  }
  QCOMPARE(names.join(u' '), expected);
}

// The groups of the active, visible accounts only; an account in two groups counts in
// the last.
void TestFinanceCenter::accountGroups_data()
{
  QTest::addColumn<QString>("change");
  QTest::addColumn<QString>("expected");
  // Each entry reads account:group:group name. Groups 1 and 2 carry the same name, so the group
  // number is what shows that accounts 1 and 2 were told apart.
  QTest::newRow("grouped accounts") << "" << "1:2:工资卡 2:1:工资卡 7:3:信用卡组";
  QTest::newRow("hidden account") << "update TBStdAcct set HideFlag=1 where ID=2" << "1:2:工资卡 7:3:信用卡组";
  // A finished account drops out here, although ReadAccounts keeps it in accountsRead.
  QTest::newRow("finished account") << "update TBStdAcct set Finished=1 where ID=7" << "1:2:工资卡 2:1:工资卡";
  QTest::newRow("written-off account") << "update TBStdAcct set WriteOff=1 where ID=1" << "2:1:工资卡 7:3:信用卡组";
  QTest::newRow("in two groups") << "insert into TBAcctRelation (AcctID, GroupID) values (2, 3)"
                                 << "1:2:工资卡 2:3:信用卡组 7:3:信用卡组";
  // A relation to a deleted group still yields an entry, with the group number kept and the name
  // empty.
  QTest::newRow("group row missing") << "delete from TBAcctGroup where ID=3" << "1:2:工资卡 2:1:工资卡 7:3:";
}

void TestFinanceCenter::accountGroups()
{
  QFETCH(QString, change);
  QFETCH(QString, expected);
  HouseholdBook book;
  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (1, '工资卡'), (2, '工资卡'), (3, '信用卡组')"));
  Exec(QStringLiteral("insert into TBAcctRelation (AcctID, GroupID) values (2, 1), (1, 2), (7, 3)"));
  if (!change.isEmpty())
    Exec(change);
  QStringList shown;
  // A QMap is walked in ascending key order, so the expected texts list accounts 1, 2, 7 although
  // the relations are inserted as 2, 1, 7.
  const QMap<int, FinanceSummary::TAcctGroupOf> groups = FinanceSummary::AccountGroups();
  for (auto it = groups.begin(); it != groups.end(); ++it)
    shown << QStringLiteral("%1:%2:%3").arg(it.key()).arg(it.value().GroupID).arg(it.value().GroupName);
  QCOMPARE(shown.join(u' '), expected);
}

void TestFinanceCenter::homeList_data()
{
  QTest::addColumn<QList<TCenterAcct>>("accts");
  QTest::addColumn<QString>("templ");
  QTest::addColumn<QString>("expected");
  // The brackets show that text around a placeholder is kept. A row without accounts becomes a
  // hint to create one, not an empty cell.
  QTest::newRow("empty category hint") << QList<TCenterAcct>{} << "[$Acct2]"
                                       << "[<table width=100%><tr><td width=85%>点击左方图标按钮建账。</td><td></td></tr></table>]";
  // Kinds 2, 3 and 5 all land in page row 2. Four of the accounts get a link and the fifth is
  // replaced by the "more" link, but the total still counts all five: 1 + 2 + 3 + 4 + 5 = 15. The
  // template writes $acct2 in lower case, so the placeholder's letter case does not matter.
  const QList<TCenterAcct> five = {Acct(1, 2, "a", 1), Acct(2, 2, "b", 2), Acct(3, 3, "c", 3), Acct(4, 5, "d", 4),
                                   Acct(5, 2, "e", 5)};
  // "更多账户..." only when a row cannot show all its accounts.
  QTest::newRow("four links and more") << five << "$acct2|$AcctTotal2"
                                       << "<table width=100%><tr><td width=85%>"
                                          "<a href=\"$Acct|1\"  style=\"color:blue;TEXT-DECORATION:underline\">a</a>"
                                          "&nbsp;&nbsp;&nbsp;<a href=\"$Acct|2\"  style=\"color:blue;TEXT-DECORATION:underline\">b</a>"
                                          "&nbsp;&nbsp;&nbsp;<a href=\"$Acct|3\"  style=\"color:blue;TEXT-DECORATION:underline\">c</a>"
                                          "&nbsp;&nbsp;&nbsp;<a href=\"$Acct|4\"  style=\"color:blue;TEXT-DECORATION:underline\">d</a>"
                                          "</td><td><a href=\"$TAccountManagerFm|0\" style=\"color:blue\">更多账户...</a></td>"
                                          "</tr></table>|15.00";
  // A Chinese character counts as two bytes here, so five of them make exactly ten and the name
  // stays whole. The two blanks before style are part of the expected text; they stand where a cut
  // name has its title.
  QTest::newRow("ten bytes whole") << QList<TCenterAcct>{Acct(7, 1, "工商银行卡", 1)} << "$Acct1"
                                   << "<table width=100%><tr><td width=85%><a href=\"$Acct|7\"  style=\"color:blue;"
                                      "TEXT-DECORATION:underline\">工商银行卡</a></td><td>" "</td></tr></table>";
  // One letter more makes eleven: the link shows the first ten bytes and dots, and the title keeps
  // the full name.
  QTest::newRow("eleven bytes cut with title")
      << QList<TCenterAcct>{Acct(7, 1, "工商银行卡A", 1)} << "$Acct1"
      << "<table width=100%><tr><td width=85%><a href=\"$Acct|7\" title=\"工商银行卡A\" style=\"color:blue;"
         "TEXT-DECORATION:underline\">工商银行卡...</a></td><td>" "</td></tr></table>";
  // Cash of -5 moves from asset row 1 to debt row 2. Row 1 then explains the move instead of
  // giving the usual hint for an empty row, and the debt total is printed in red. The bank account
  // with 10 belongs to none of the three placeholders.
  QTest::newRow("cash deficit note")
      << QList<TCenterAcct>{Acct(1, 1, "钱包", -5), Acct(2, 2, "活期", 10)} << "$Acct1|$Debt2|$DebtTotal2"
      << "<table width=100%><tr><td width=85%>由于现金出现赤字，账户已被转移到“其它欠款”。</td><td></td></tr></table>|"
         "<table width=100%><tr><td width=85%><a href=\"$Acct|1\"  style=\"color:blue;TEXT-DECORATION:underline\">钱包</a>"
         "</td><td></td></tr></table>|"
         "<font color=red>-5.00</font>";
  // The cheque account's 99 and the hidden account's 7 enter none of the sums: assets 1,000, debts
  // -250.50, and 1,000 - 250.50 = 749.50.
  QTest::newRow("totals, hidden and cheques left out")
      << QList<TCenterAcct>{Acct(1, 1, "a", 1000), Acct(2, 6, "b", -250.5), Acct(3, 4, "c", 99), Acct(4, 2, "d", 7, true)}
      << "$TotalAsset;$TotalDebt;$Profit;$AcctTotal6"
      << "按人民币合计:&nbsp;&nbsp;1,000.00;按人民币合计:&nbsp;&nbsp;<font color=red>-250.50</font>;"
         "按人民币合计:&nbsp;&nbsp;749.50;0.00";
  // The name put in for $Acct7 is not searched for placeholders again, so $Profit stays as text,
  // and its angle brackets are escaped. The number in a placeholder is a page row, not an account
  // kind: kind 13 appears in row 7.
  QTest::newRow("names are not read as placeholders")
      << QList<TCenterAcct>{Acct(1, 13, "$Profit<b>", 3)} << "$Acct7"
      << "<table width=100%><tr><td width=85%><a href=\"$Acct|1\"  style=\"color:blue;TEXT-DECORATION:underline\">"
         "$Profit&lt;b&gt;</a></td><td></td>"
         "</tr></table>";
}

void TestFinanceCenter::homeList()
{
  QFETCH(QList<TCenterAcct>, accts);
  QFETCH(QString, templ);
  QFETCH(QString, expected);
  // BuildHomeList works on what it is given, so no book is opened here. The currency name ends up
  // in the caption of the totals.
  QCOMPARE(FinanceSummary::BuildHomeList(templ, accts, QStringLiteral("人民币")), expected);
}

void TestFinanceCenter::homePageOfBook()
{
  HouseholdBook book;
  // Held by pointer so that the center can be destroyed in the middle of the test and the removal
  // of its page checked afterwards.
  auto owned = std::make_unique<TFinanceCenterFm>();
  TFinanceCenterFm &fm = *owned;  // the summary page is the default style
  fm.RefreshData();
  // The page is written among the generated navigation pages while the home page lives.
  {
    // The inner block closes the file before the center goes; on Windows an open file could keep
    // the page from being deleted.
    QFile written(TFinanceCenterFm::HomeListPage());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), fm.HomeListHtml());
  }
  QCOMPARE(fm.AcctStyle(), 1);
  QVERIFY(fm.mpAccounts->isHidden());
  const QString page = fm.HomeListHtml();
  QVERIFY2(page.contains(QStringLiteral("按人民币合计:&nbsp;&nbsp;18,500.00")), qPrintable(page));
  QVERIFY(page.contains(QStringLiteral("<font color=red>-2,300.00</font>")));
  QVERIFY(page.contains(QStringLiteral("href=\"$Acct|2\"")));
  // No numbered placeholder may be left over. The pattern asks for a digit right after the word,
  // so the account links, which have a bar there, do not match.
  QVERIFY(!page.contains(QRegularExpression(QStringLiteral("\\$(Acct|Debt)[0-9]"))));
  QVERIFY(fm.Web->toPlainText().contains(QStringLiteral("银行存款")));
  // Destroying the center is what removes the page from disk.
  owned.reset();
  QVERIFY(!QFile::exists(TFinanceCenterFm::HomeListPage()));
}

// 100 shares without a price in a stock account holding 1,050.00 of cash: the shares
// are left out of the balance and every total, and the page and the trees say so.
void TestFinanceCenter::holdingWithoutPrice()
{
  HouseholdBook book(false);
  // Being constexpr, Stocks can be used in the lambda below without a capture.
  constexpr int Stocks = 20, Share = 501;
  AddAcct(Stocks, 8, Rmb, QStringLiteral("股票账户"));
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, '600001')"), {Share});
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (?, '甲股', '600001', 1, 1)"),
       {Share});
  Move(30, QStringLiteral("2024-05-01"), 0, -1, Stocks, 1050);
  AddHolding(Stocks, Share, 100, 1050, 13);
  BookContext::Ensure<TPriceMemory>().Load();
  // Only the dollar rate is supplied, so the foreign account can be converted while the shares
  // stay without a value. This comes before the balances are built.
  BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(7), M(1), Today());
  BuildAcctObjBalance();
  int unpriced = 0;
  // The balance is the cash alone, and the last argument receives the number of holdings left out,
  // here 1.
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Stocks, true, &unpriced), M(1050));
  QCOMPARE(unpriced, 1);
  const QList<TCenterAcct> accts = FinanceSummary::ReadAccounts(false);
  const auto stocks = std::find_if(accts.cbegin(), accts.cend(), [](const TCenterAcct &a) { return a.ID == Stocks; });
  QVERIFY(stocks != accts.cend());
  QVERIFY(stocks->ValueMissing);
  QCOMPARE(stocks->Converted, M(1050));
  TFinanceCenterFm fm;
  fm.RefreshData();
  // The note names the account concerned. The same text is expected on the summary page and, in
  // tree style, in LblAssetDebt.
  const QString note = QStringLiteral("注：股票账户 有持仓没有价格或汇率（标 *），其价值未计入合计");
  QVERIFY2(fm.HomeListHtml().contains(note), qPrintable(fm.HomeListHtml()));
  fm.SetAcctStyle(0);
  fm.RefreshData();
  QCOMPARE(fm.LblAssetDebt->text(), note);
  // The account stands below the row of its kind, so the search has to be recursive; exactly one
  // match rules out a second row for it.
  QList<QTreeWidgetItem *> rows = fm.AssetTree->findItems(QStringLiteral("股票账户"), Qt::MatchContains | Qt::MatchRecursive, 1);
  QCOMPARE(rows.size(), 1);
  QCOMPARE(rows[0]->text(3), QStringLiteral("1,050.00 *"));
}

void TestFinanceCenter::emptyBook()
{
  KvTest::TemplateBook book;
  // The balances are built even for a book without accounts, before the center reads them.
  BuildAcctObjBalance();
  TFinanceCenterFm fm;
  fm.SetAcctStyle(0);
  fm.RefreshData();
  QCOMPARE(fm.LblAssetTotal->text(), QStringLiteral("0.00"));
  QCOMPARE(fm.LblDebtTotal->text(), QStringLiteral("0.00"));
  QCOMPARE(fm.RzLabelAllSum->text(), QStringLiteral("0.00"));
  // A kind without accounts gets no row at all, not a row of zeros.
  QCOMPARE(fm.AssetTree->topLevelItemCount(), 0);
  QVERIFY(fm.mpProperty->isHidden());
  QVERIFY(fm.PnlChart->isHidden());
  // The menu entry of the property panel goes together with the panel.
  QVERIFY(!fm.miProperty_->isVisible());
  // The page is expected to be filled after the change of style, without another RefreshData.
  fm.SetAcctStyle(1);
  QVERIFY(fm.HomeListHtml().contains(QStringLiteral("按人民币合计:&nbsp;&nbsp;0.00")));
  BookContext::FreeAll();
}

// Two balances near the largest amount (cash 3500 more): their sum does not fit, the
// page still shows.
void TestFinanceCenter::amountsAtLimit()
{
  HouseholdBook book(false);
  Row(1, Cash, 0, Rmb, 900000000000000.0, QStringLiteral("2024-04-05"));
  Row(1, Bank, 0, Rmb, 900000000000000.0, QStringLiteral("2024-04-05"));
  BuildAcctObjBalance();
  TFinanceCenterFm fm;
  fm.SetAcctStyle(0);
  fm.RefreshData();
  // Each balance on its own is still printed to the last digit: 900,000,000,000,000 + 3,500.
  QCOMPARE(fm.AssetTree->topLevelItem(0)->child(0)->text(3), QStringLiteral("900,000,000,003,500.00"));
  // No comparison follows: the summary page and the other pie only have to get through with
  // balances whose sum does not fit.
  fm.SetAcctStyle(1);
  fm.SetPropertyPie(1);
}

void TestFinanceCenter::firstAccountShowsPanels()
{
  // An earlier run closed the property panel, but no account existed yet.
  Settings()->IniFile().WriteInteger(QStringLiteral("CenterSettings"), QStringLiteral("TFinanceCenterFm"), 1023 - 8);
  KvTest::TemplateBook book;
  BuildAcctObjBalance();
  TFinanceCenterFm fm;
  fm.RefreshData();
  // Hidden here both by the stored mask, which lacks the panel's bit 8, and by the lack of
  // accounts, as in emptyBook.
  QVERIFY(fm.mpProperty->isHidden());
  AddAcct(1, 1, 1, QStringLiteral("现金"));
  // The balances are rebuilt after the account is added, so that the refresh below works on data
  // that includes it.
  BuildAcctObjBalance();
  fm.RefreshData();
  // The refresh that meets the first account opens the panels against the stored mask, and sets
  // FirstNewAcct to 0 so that this happens once.
  QVERIFY(!fm.mpProperty->isHidden());
  QVERIFY(!fm.PnlChart->isHidden());
  QCOMPARE(Settings()->IniFile().ReadInteger(QStringLiteral("Korvane"), QStringLiteral("FirstNewAcct"), 1), 0);
  // From then on the saved choice rules again.
  fm.TogglePanel(3);
  fm.RefreshData();
  QVERIFY(fm.mpProperty->isHidden());
  BookContext::FreeAll();
}

void TestFinanceCenter::layouts_data()
{
  QTest::addColumn<int>("monthMode");
  QTest::addColumn<int>("style");
  QTest::addColumn<bool>("groupView");
  QTest::addColumn<int>("hidePanel");  // 2 reminders, 3 assets and debts, 4 month, 0 none
  // The start panel is never shown here; the account panel is hidden with the summary page.
  QTest::addColumn<int>("mask");
  // Bit n of the mask stands for panel n, and 1023 has the ten bits 0 to 9 set. Taking off 1 for
  // the start panel and 8 for panel 3 leaves 1014.
  QTest::newRow("trees, group view, no property panel") << 1 << 0 << true << 3 << 1023 - 1 - 8;
  // The summary page also costs the account panel its bit 2, and panel 4 its bit 16: 1023 - 1 - 2
  // - 16 = 1004.
  QTest::newRow("summary page, month panel closed") << 2 << 1 << false << 4 << 1023 - 1 - 2 - 16;
  QTest::newRow("defaults") << 0 << 1 << false << 0 << 1023 - 1 - 2;
}

void TestFinanceCenter::layouts()
{
  QFETCH(int, monthMode);
  QFETCH(int, style);
  QFETCH(bool, groupView);
  QFETCH(int, hidePanel);
  QFETCH(int, mask);
  HouseholdBook book;
  // Marks the first account as already seen. Otherwise RefreshData would open the panels, as
  // firstAccountShowsPanels checks, and override the choices made here.
  Settings()->IniFile().WriteInteger(QStringLiteral("Korvane"), QStringLiteral("FirstNewAcct"), 0);
  {
    // The first center is gone before the ini is read and the second one made, so what the second
    // shows has to come from the stored settings.
    TFinanceCenterFm fm;
    fm.RefreshData();
    fm.SetMonthMode(monthMode);
    fm.SetAcctStyle(style);
    if (groupView)
      fm.SwitchViewMode();
    // 0 means that no panel is toggled, so this column cannot be used for panel 0.
    if (hidePanel)
      fm.TogglePanel(hidePanel);
  }
  TKVIniFile &ini = Settings()->IniFile();
  QCOMPARE(ini.ReadInteger(QStringLiteral("CenterSettings"), QStringLiteral("TFinanceCenterFm"), -1), mask);
  TFinanceCenterFm again;
  again.RefreshData();
  QCOMPARE(again.MonthMode(), monthMode);
  QCOMPARE(again.AcctStyle(), style);
  // The account view starts as 2 and SwitchViewMode turns it into 3, the group view.
  QCOMPARE(again.AcctView(), groupView ? 3 : 2);
  QCOMPARE(again.TabChart->currentIndex(), monthMode);
  QCOMPARE(again.mpProperty->isHidden(), hidePanel == 3);
  QCOMPARE(again.TabProperty->isHidden(), hidePanel == 3);
  QCOMPARE(again.PnlChart->isHidden(), hidePanel == 4);
  QCOMPARE(again.PanelVisible[2], hidePanel != 2);
}

// Chosen shortcut functions become buttons in index order and their mask is written
// when the center goes; a stored mask of 0 leaves none.
void TestFinanceCenter::shortcuts_data()
{
  QTest::addColumn<QList<int>>("chosen");
  QTest::addColumn<int>("mask");
  // Function i sets bit i: 1024 + 1 + 8 = 1033. The choice is given out of order, while the
  // buttons must come out as 0, 3, 10.
  QTest::newRow("three functions") << QList<int>{10, 0, 3} << 1033;
  QTest::newRow("none") << QList<int>{} << 0;
  // Eleven functions fill bits 0 to 10, which is 2048 - 1.
  QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 2047;
}

void TestFinanceCenter::shortcuts()
{
  QFETCH(QList<int>, chosen);
  QFETCH(int, mask);
  HouseholdBook book;
  QList<int> tags;
  {
    // The block destroys the center, which writes the mask; reading the ini inside it would be too
    // early.
    TFinanceCenterFm fm;
    QVERIFY(fm.FuncButtons().isEmpty());  // no stored mask and no default
    CustomFuncDlgRunner() = [&chosen](TCustomFuncDlg &dlg) {
      dlg.BitBtn3->click();  // all ticked, then cleared
      dlg.BitBtn4->click();
      for (int i : chosen)
        dlg.ChkList->item(i)->setCheckState(Qt::Checked);
      // Accepted makes CustomizeFuncs take over the ticks, unlike the runner set by init.
      return int(QDialog::Accepted);
    };
    fm.CustomizeFuncs();
    // The tags are copied out now because the buttons do not outlive the center.
    for (QPushButton *b : fm.FuncButtons())
      tags << b->property("tag").toInt();
  }
  QList<int> sorted = chosen;
  std::sort(sorted.begin(), sorted.end());
  QCOMPARE(tags, sorted);
  // The default of -1 tells a stored mask of 0 from one that was never written.
  QCOMPARE(Settings()->IniFile().ReadInteger(QStringLiteral("CenterFuncCustom"), QStringLiteral("TFinanceCenterFm"), -1),
           mask);
  TFinanceCenterFm again;
  QCOMPARE(again.FuncButtons().size(), chosen.size());
}

void TestFinanceCenter::closeHint_data()
{
  QTest::addColumn<bool>("hintOn");
  QTest::addColumn<int>("hints");
  QTest::newRow("hint on") << true << 1;
  QTest::newRow("hint switched off") << false << 0;
}

void TestFinanceCenter::closeHint()
{
  QFETCH(bool, hintOn);
  QFETCH(int, hints);
  HouseholdBook book;
  Settings()->IniFile().WriteBool(QStringLiteral("Korvane"), QStringLiteral("PnlCloseQuery"), hintOn);
  TFinanceCenterFm fm;
  fm.RefreshData();
  // Closing the property panel must also hide its tab and clear its PanelVisible entry, whether or
  // not a hint is shown; the hint setting affects the counter alone.
  fm.ClosePanel(fm.mpProperty);
  QCOMPARE(m_hints, hints);
  QVERIFY(fm.mpProperty->isHidden());
  QVERIFY(fm.TabProperty->isHidden());
  QVERIFY(!fm.PanelVisible[3]);
  // Hiding both parts of the month panel closes it without a hint.
  fm.dxTreeList2->hide();
  fm.PopupChart->actions()[2]->trigger();  // "显示图形"
  QVERIFY(fm.PnlChart->isHidden());
  QCOMPARE(m_hints, hints);
  // The hint dialog's box writes the setting at once.
  TPnlCloseQueryDlgFm dlg;
  dlg.RzCheckBox1->click();
  // False is expected in both rows, also when the hint was already switched off. The default of
  // true would expose a setting that was not written.
  QCOMPARE(Settings()->IniFile().ReadBool(QStringLiteral("Korvane"), QStringLiteral("PnlCloseQuery"), true), false);
}

// "查看图表详情" of the month panel opens the yearly statistics on their chart page, as the
// cash register's overview does.
void TestFinanceCenter::chartDetailsOpenTheYearChart()
{
  HouseholdBook book;
  TFakeClasses classes;
  classes.Add(QString::fromLatin1(WindowClass::RptYearIncExp));
  TFakeMainWindow main;
  TFakeViewBar bar;
  TMainCtrl ctrl(&main, &bar, main.Panel, &main);
  // The controller gets the window in its constructor, while the window learns of the controller
  // here; both links are in place before the menu item runs.
  main.Ctrl = &ctrl;
  TCommandContext context;
  context.Ctrl = &ctrl;
  // The context is static and points to a local of this test, so it is set back to null below,
  // once the center is gone and before the local ends.
  TCenterFm::SetCommandContext(&context);
  {
    TFinanceCenterFm fm;
    // The action is looked up by its caption and stays null if no item carries it, which the check
    // after the loop reports.
    QAction *details = nullptr;
    for (QAction *a : fm.PopupChart->actions())
      if (a->text() == QStringLiteral("查看图表详情"))
        details = a;
    QVERIFY(details);
    details->trigger();
  }
  TCenterFm::SetCommandContext(nullptr);
  // The cast gives null for no window as well as for one of another type, so the next check covers
  // both.
  auto *opened = dynamic_cast<TFakeForm *>(ctrl.Current.data());
  QVERIFY(opened);
  QCOMPARE(opened->ClassName, QString::fromLatin1(WindowClass::RptYearIncExp));
  // Page 1 is the chart page of the statistics.
  QCOMPARE(opened->PageNo, 1);
}

// The reports center shows the five shipped link pages, each with report links.
void TestFinanceCenter::reportPages()
{
  TReportsCenterFm fm;
  QVERIFY(fm.mpAccounts->isHidden());
  QVERIFY(fm.mpDesc->isHidden());
  // Entry i belongs to viewer i, so the list must keep the order of the pages and have at least
  // PageCount entries.
  const QStringList firstLinks = {"年度收支统计表", "资产与负债表", "股票投资一览表", "外汇交易一览表", "家居物品清单表"};
  for (int i = 0; i < TReportsCenterFm::PageCount; ++i) {
    QVERIFY2(fm.Viewers[i]->toPlainText().contains(firstLinks[i]), qPrintable(fm.Viewers[i]->toPlainText()));
    // This is the text that tells of a lost system file; a page that loaded must not contain it.
    QVERIFY(!fm.Viewers[i]->toPlainText().contains(QStringLiteral("系统文件丢失")));
  }
  // A link to a page that does not exist leaves the panel's page as it was.
  fm.FollowLink(0, QStringLiteral("nowhere.htm"));
  QVERIFY(fm.Viewers[0]->toPlainText().contains(QStringLiteral("年度收支统计表")));
}

// Every help page a center names (its own topic, the how-to items and "更多..." of its
// help menu) is shipped, whatever letter case the name is written in.
void TestFinanceCenter::helpTopics()
{
  const THelpCtr help(THelpCtr::DefaultHelpDir());
  // The centers differ in type and are deleted through TCenterFm, whose destructor is virtual.
  std::vector<std::unique_ptr<TCenterFm>> centers;
  centers.emplace_back(new TFinanceCenterFm);
  centers.emplace_back(new TInvestingCenterFm);
  centers.emplace_back(new TPlanningCenterFm);
  centers.emplace_back(new TReportsCenterFm);
  centers.emplace_back(new TOnLineCenterFm);
  int topics = 0;
  for (const auto &center : centers) {
    // metaObject is virtual, so this is the name of the actual center class, which PageOf turns
    // into its help topic.
    const QString name = QString::fromLatin1(center->metaObject()->className());
    QVERIFY2(!help.PageFile(help.PageOf(name)).isEmpty(), qPrintable(name));
    for (const QAction *item : center->PopupHelp->actions()) {
      const QString page = item->data().toString();
      // Menu entries that carry no page name are skipped and not counted.
      if (page.isEmpty())
        continue;
      ++topics;
      QVERIFY2(!help.PageFile(page).isEmpty(), qPrintable(name + u' ' + page));
    }
  }
  // Guards against a loop that checked next to nothing, for instance because the menu items lost
  // their data. It is a lower limit, so added topics do not break the test.
  QVERIFY2(topics >= 27, qPrintable(QString::number(topics)));
}

// The centers are widgets, so the tests run under a QApplication and not a plain core application.
int main(int argc, char *argv[])
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestFinanceCenter>(argc, argv);
}
#include "tst_financecenter.moc"
