// The investing center on an investment book: the account tree, this month's results
// and their totals, the holdings pie, the panel settings kept in the program ini, an
// empty book, and the class the controller opens by name.

#include "CenterTestState.h"
#include "CenterChart.h"
#include "CenterForms.h"
#include "HeaderPanel.h"
#include "InvestingCenterFm.h"
#include "FinanceCenterFm.h"
#include "InvestFixture.h"
#include "SettingUT.h"

#include <QApplication>
#include <QPieSeries>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace InvestTest;

using namespace CenterTest;

namespace {
QTreeWidgetItem *KindRow(QTreeWidget *tree, const QString &name)
{
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->text(1).trimmed() == name)
      return tree->topLevelItem(i);
  return nullptr;
}

// "panel:part" -> the text the page shows there.
QString Shown(TInvestingCenterFm &fm, const QString &what)
{
  const QString panel = what.section(u':', 0, 0), part = what.section(u':', 1);
  if (panel == QLatin1String("figure"))
    return fm.FigureText(part.toInt());
  if (panel == QLatin1String("kind")) {
    QTreeWidgetItem *row = KindRow(fm.TreeAcct, part);
    return row ? row->text(3) : QStringLiteral("<no row>");
  }
  if (panel == QLatin1String("account")) {
    for (QTreeWidgetItemIterator it(fm.TreeAcct); *it; ++it)
      if ((*it)->parent() && (*it)->text(1).trimmed() == part)
        return (*it)->text(2) + u' ' + (*it)->text(3);
    return QStringLiteral("<no row>");
  }
  if (what == QLatin1String("total"))
    return fm.RzLabelAll->text() + fm.RzLabelAllSum->text();
  if (what == QLatin1String("realized"))
    return fm.LbActu->text();
  if (what == QLatin1String("unrealized"))
    return fm.LbPAL->text();
  if (what == QLatin1String("result"))
    return fm.LbProfit->text();
  if (what == QLatin1String("pie"))
    return fm.ChartProperty->Points().join(u'|');
  if (what == QLatin1String("titles"))
    return fm.MpSY->Title() + u'|' + fm.mpProperty->Title();
  return QStringLiteral("<unknown>");
}

bool IsRed(const QLabel *label) { return label->palette().color(QPalette::WindowText) == QColor(Qt::red); }

TKVIniFile &Ini() { return Settings()->IniFile(); }
int StoredMask() { return Ini().ReadInteger(QStringLiteral("CenterSettings"), QStringLiteral("TInvestingCenterFm"), -1); }
}

class TestInvestCenter : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void figures_data();
  void figures();
  void smallSlicesNamedByLegend();
  void totals_data();
  void totals();
  void lossShownRed();
  void kindsInUse();
  void sumsBeyondAnyAmount();
  void emptyBook();
  void layouts_data();
  void layouts();
  void openedByName();

private:
  std::unique_ptr<TSettings> m_settings;
  int m_hints = 0;
};

void TestInvestCenter::init()
{
  StartCenterTest(m_settings, m_hints);
}

void TestInvestCenter::cleanup()
{
  EndCenterTest(m_settings);
}

void TestInvestCenter::figures_data()
{
  QTest::addColumn<QString>("what");
  QTest::addColumn<QString>("expected");
  // Securities: sold 300 for 4000 at cost 3000; dividend 100; 700 held at 12 against
  // 7000 (the hidden account's 100 left out).
  QTest::newRow("securities sales") << "figure:0" << "1,000.00";
  QTest::newRow("securities interest") << "figure:1" << "100.00";
  QTest::newRow("securities unrealized") << "figure:2" << "1,400.00";
  // Funds: 200 sold for 230; dividend 15; 800 held at 1.05 against 800.
  QTest::newRow("fund sales") << "figure:3" << "30.00";
  QTest::newRow("fund interest") << "figure:4" << "15.00";
  QTest::newRow("fund unrealized") << "figure:5" << "40.00";
  QTest::newRow("treasury bond interest") << "figure:6" << "0.00";
  QTest::newRow("exchange result") << "figure:7" << "700.00";
  QTest::newRow("realized total") << "realized" << "1,145.00";
  QTest::newRow("unrealized total") << "unrealized" << "1,440.00";
  QTest::newRow("result") << "result" << "3,285.00";
  // Stocks: money 20000 - 10000 + 4000 + 100 and 700 S at 12; funds: money 245 and
  // 800 F at 1.05; the exchange account in its dollars, its kind row in yuan.
  QTest::newRow("stock kind row") << "kind:股票" << "22,500.00";
  QTest::newRow("stock account") << "account:股票账户" << "人民币 22,500.00";
  QTest::newRow("kind in use without accounts") << "kind:国债" << "0.00";
  QTest::newRow("fund kind row") << "kind:开放式基金" << "1,085.00";
  QTest::newRow("dollar account in dollars") << "account:外汇" << "美元 100.00";
  QTest::newRow("exchange kind row in yuan") << "kind:外汇交易" << "700.00";
  QTest::newRow("hidden account left out") << "account:隐藏账户" << "<no row>";
  QTest::newRow("deposit left out") << "account:活期" << "<no row>";
  QTest::newRow("grand total") << "total" << "按人民币合计：24,285.00";
  QTest::newRow("titles") << "titles" << "本月投资损益(人民币)|投资组合图 - 2024年6月15日";
  // Today's holdings by category: S 8400, F 840, the dollars 700, the money of the
  // stock and fund accounts 14345.
  QTest::newRow("pie") << "pie" << "上市股票=8400.00|开放式基金=840.00|外汇投资=700.00|证券资金=14345.00";
}

void TestInvestCenter::figures()
{
  QFETCH(QString, what);
  QFETCH(QString, expected);
  InvestBook book;
  TInvestingCenterFm fm;
  fm.RefreshData();
  QCOMPARE(Shown(fm, what), expected);
}

// The fund and exchange slices (3.5 % and 2.9 %) would print their names on top of each
// other: only the legend names them.
void TestInvestCenter::smallSlicesNamedByLegend()
{
  InvestBook book;
  TInvestingCenterFm fm;
  fm.RefreshData();
  auto *pie = qobject_cast<QPieSeries *>(fm.ChartProperty->chart()->series().value(0));
  QVERIFY(pie);
  QStringList named;
  for (QPieSlice *slice : pie->slices())
    if (slice->isLabelVisible())
      named << slice->label();
  QCOMPARE(pie->count(), 4);
  QCOMPARE(named, (QStringList{QStringLiteral("上市股票 34.6%"), QStringLiteral("证券资金 59.1%")}));
}

// The realized total holds the treasury-bond interest; the exchange result only enters
// the result.
void TestInvestCenter::totals_data()
{
  QTest::addColumn<QList<double>>("figures");
  QTest::addColumn<QString>("expected");
  QTest::newRow("each figure once") << QList<double>{1, 2, 4, 8, 16, 32, 64, 128} << "91.00/36.00/255.00";
  QTest::newRow("bond interest is realized") << QList<double>{0, 0, 0, 0, 0, 0, 5.5, 0} << "5.50/0.00/5.50";
  QTest::newRow("exchange result only in the result") << QList<double>{0, 0, 0, 0, 0, 0, 0, -7} << "0.00/0.00/-7.00";
  QTest::newRow("losses") << QList<double>{-100, 10, -20, 0, 0, 5, 0, 0} << "-90.00/-15.00/-105.00";
  // Each figure fits an amount, their sums do not: no total rather than a wrong one.
  const double big = 500000000000000.0;
  QTest::newRow("realized beyond any amount") << QList<double>{big, big, 0, 0, 0, 0, 0, 0} << "none/0.00/none";
  QTest::newRow("result beyond any amount") << QList<double>{big, 0, big, 0, 0, 0, 0, 0} << (QString::number(big, 'f', 2) + "/" + QString::number(big, 'f', 2) + "/none");
}

void TestInvestCenter::totals()
{
  QFETCH(QList<double>, figures);
  QFETCH(QString, expected);
  QList<Money> f;
  for (double v : figures)
    f << M(v);
  const TInvestingCenterFm::TProfitTotals t = TInvestingCenterFm::ProfitTotals(f);
  QStringList shown;
  for (const TInvestingCenterFm::TCheckedSum &sum : {t.Realized, t.Unrealized, t.Result})
    shown << (sum.Valid ? sum.Value.Format(2) : QStringLiteral("none"));
  QCOMPARE(shown.join(u'/'), expected);
}

void TestInvestCenter::lossShownRed()
{
  InvestBook book(2000);  // 300 sold for 2000 at cost 3000
  TInvestingCenterFm fm;
  fm.RefreshData();
  QCOMPARE(fm.FigureText(0), QStringLiteral("-1,000.00"));
  QCOMPARE(fm.dxTreeListSY->item(0, 1)->foreground().color(), QColor(Qt::red));
  QCOMPARE(fm.dxTreeListSY->item(1, 1)->foreground().color() == QColor(Qt::red), false);
  QCOMPARE(fm.LbActu->text(), QStringLiteral("-855.00"));
  QVERIFY(IsRed(fm.LbActu));
  QVERIFY(!IsRed(fm.LbPAL));
  QVERIFY(!IsRed(fm.RzLabelAllSum));
}

void TestInvestCenter::kindsInUse()
{
  InvestBook book;
  Settings()->SetUseAcctType(quint16((1 << 1) | (1 << 2) | (1 << 8) | (1 << 12)));
  TInvestingCenterFm fm;
  fm.RefreshData();
  QStringList rows;
  for (int i = 0; i < fm.TreeAcct->topLevelItemCount(); ++i)
    rows << fm.TreeAcct->topLevelItem(i)->text(1).trimmed() + u'=' + fm.TreeAcct->topLevelItem(i)->text(3);
  QCOMPARE(rows, (QStringList{"股票=22,500.00", "外汇交易=700.00"}));
  QVERIFY(fm.TreeAcct->topLevelItem(0)->isExpanded());
  // The total follows the rows shown.
  QCOMPARE(fm.RzLabelAllSum->text(), QStringLiteral("23,200.00"));
  // Amounts are right-aligned.
  QVERIFY(fm.TreeAcct->topLevelItem(0)->child(0)->textAlignment(3) & Qt::AlignRight);
  QVERIFY(fm.dxTreeListSY->item(0, 1)->textAlignment() & Qt::AlignRight);
}

// Two stock accounts near the largest amount: each row shows its balance, the kind row
// and the total, which no amount can hold, show nothing rather than a wrong figure.
void TestInvestCenter::sumsBeyondAnyAmount()
{
  InvestBook book;
  const double big = 900000000000000.0;
  AddAcct(16, 8, Rmb, QStringLiteral("大额账户"));
  AddTrans(4, QStringLiteral("2024-04-01"), {{Stock, Rmb, big}, {16, Rmb, big}});
  BuildAcctObjBalance();
  TInvestingCenterFm fm;
  fm.RzLabelAllSum->setText(QStringLiteral("1.00"));
  fm.RefreshData();
  QCOMPARE(Shown(fm, "account:大额账户"), QStringLiteral("人民币 900,000,000,000,000.00"));
  QCOMPARE(Shown(fm, "kind:股票"), QString());
  QCOMPARE(Shown(fm, "kind:开放式基金"), QStringLiteral("1,085.00"));
  QCOMPARE(fm.RzLabelAllSum->text(), QString());
  // The other panels still show.
  QCOMPARE(fm.FigureText(3), QStringLiteral("30.00"));
  QVERIFY(!fm.ChartProperty->Points().isEmpty());
}

void TestInvestCenter::emptyBook()
{
  KvTest::TemplateBook book;
  BuildAcctObjBalance();
  TInvestingCenterFm fm;
  fm.RefreshData();
  QCOMPARE(fm.RzLabelAllSum->text(), QStringLiteral("0.00"));
  for (int i = 0; i < fm.TreeAcct->topLevelItemCount(); ++i) {
    QCOMPARE(fm.TreeAcct->topLevelItem(i)->text(3), QStringLiteral("0.00"));
    QCOMPARE(fm.TreeAcct->topLevelItem(i)->childCount(), 0);
  }
  for (int i = 0; i < TInvestingCenterFm::FigureCount; ++i)
    QCOMPARE(fm.FigureText(i), QStringLiteral("0.00"));
  // Only the account panel remains.
  QVERIFY(fm.MpSY->isHidden());
  QVERIFY(fm.mpProperty->isHidden());
  QVERIFY(!fm.miSY->isVisible());
  QVERIFY(!fm.mpAccounts->isHidden());
  // Shown anyway, the pie panel says there is nothing to draw.
  fm.TogglePortfolioPanel();
  QVERIFY(fm.ChartProperty->Points().isEmpty());
  QVERIFY(!fm.LblNoData->isHidden());
  QVERIFY(fm.mpProperty->height() < 100);
  BookContext::FreeAll();
}

// The panels shown are kept under [CenterSettings] (0 start, 1 results, 2 accounts,
// 3 pie, 4 kept as read); the start panel is never shown here.
void TestInvestCenter::layouts_data()
{
  QTest::addColumn<int>("stored");  // -1: none yet
  QTest::addColumn<int>("firstNewAcct");
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("mask");
  QTest::newRow("defaults") << -1 << 0 << "" << 30;
  QTest::newRow("results hidden") << -1 << 0 << "results" << 28;
  QTest::newRow("pie closed") << -1 << 0 << "close pie" << 22;
  QTest::newRow("accounts hidden") << -1 << 0 << "accounts" << 26;
  QTest::newRow("entry without a panel kept") << 15 << 0 << "" << 14;
  QTest::newRow("both panels off stay off") << 21 << 0 << "" << 20;
  QTest::newRow("first account switches them on") << 21 << 1 << "" << 30;
}

void TestInvestCenter::layouts()
{
  QFETCH(int, stored);
  QFETCH(int, firstNewAcct);
  QFETCH(QString, action);
  QFETCH(int, mask);
  InvestBook book;
  if (stored >= 0)
    Ini().WriteInteger(QStringLiteral("CenterSettings"), QStringLiteral("TInvestingCenterFm"), stored);
  Ini().WriteInteger(QStringLiteral("Korvane"), QStringLiteral("FirstNewAcct"), firstNewAcct);
  {
    TInvestingCenterFm fm;
    fm.RefreshData();
    if (action == QLatin1String("results"))
      fm.ToggleProfitPanel();
    else if (action == QLatin1String("close pie"))
      fm.pmChart->actions().first()->trigger();
    else if (action == QLatin1String("accounts"))
      fm.ToggleAccountPanel();
    QCOMPARE(m_hints, action == QLatin1String("close pie") ? 1 : 0);
  }
  QCOMPARE(StoredMask(), mask);
  QCOMPARE(Ini().ReadInteger(QStringLiteral("CenterFuncCustom"), QStringLiteral("TInvestingCenterFm"), -1), 312);
  TInvestingCenterFm again;
  again.RefreshData();
  QVERIFY(again.mpDesc->isHidden());
  QCOMPARE(!again.MpSY->isHidden(), bool(mask & 2));
  QCOMPARE(!again.mpAccounts->isHidden(), bool(mask & 4));
  QCOMPARE(!again.mpProperty->isHidden(), bool(mask & 8));
  QCOMPARE(again.TreeAcct->topLevelItemCount() > 0, bool(mask & 4));
  // The shortcut buttons of the default functions exist for the hidden start panel.
  QList<int> tags;
  for (QPushButton *b : again.FuncButtons())
    tags << b->property("tag").toInt();
  QCOMPARE(tags, (QList<int>{3, 4, 5, 8}));
}

void TestInvestCenter::openedByName()
{
  RegisterCenters();
  TChildFormFactory make = ChildForms::Find(QStringLiteral("tinvestingcenterfm"));
  QVERIFY(make);
  std::unique_ptr<TChildForm> form(make());
  QCOMPARE(form->ClassName, QStringLiteral("TInvestingCenterFm"));
  QCOMPARE(form->GetTitle(), QStringLiteral("投资中心"));
  QVERIFY(form->Pinned);
  ChildForms::Clear();
}

int main(int argc, char *argv[])
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestInvestCenter>(argc, argv);
}
#include "tst_investcenter.moc"
