// The online data center on a household book with accounts linked to online banking:
// the public data rows and their update dates, the login and account rows, what its
// links open, and that every update goes through the online services registry, which
// tells the user when a service is missing and changes nothing.

#include "CenterTestState.h"
#include "AcctServices.h"
#include "Browser.h"
#include "CenterFixture.h"
#include "Commands.h"
#include "HeaderPanel.h"
#include "OnLineCenterFm.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "ShellFakes.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace CenterTest;

namespace {
constexpr int Salary2 = 8, Closed = 9;
const QString Updates = QStringLiteral("OnlineUpdate");

void Online(int acct, int bank, const QString &clientNo, const QString &acctNo, const QString &lastDownload = QString())
{
  Exec(QStringLiteral("insert into TBAcctDetail (AcctID, BankID, ClientNo, AcctNo, IsOnline) values (?, ?, ?, ?, 1)"),
       {acct, bank, clientNo, acctNo});
  if (!lastDownload.isEmpty())
    Exec(QStringLiteral("insert into TBAcctState (AcctID, LastDownloadDate) values (?, ?)"), {acct, lastDownload});
}

// The household book; the bank account and the credit card share login C-100 of bank 3,
// a salary card has login C-200 of the same bank, a closed account of bank 5 is written
// off and the foreign exchange account has online banking off.
class OnlineBook : public HouseholdBook {
public:
  OnlineBook()
  {
    TDbTransaction transaction(&Connection());
    AddAcct(Salary2, 2, Rmb, QStringLiteral("工资卡"));
    AddAcct(Closed, 2, Rmb, QStringLiteral("旧卡"));
    Exec(QStringLiteral("update TBStdAcct set WriteOff=1 where ID=?"), {Closed});
    Online(Bank, 3, QStringLiteral("C-100"), QStringLiteral("6225-01"), QStringLiteral("2024-06-01"));
    Online(Card, 3, QStringLiteral("C-100"), QStringLiteral("4367-02"));
    Online(Salary2, 3, QStringLiteral("C-200"), QStringLiteral("6225-03"), QStringLiteral("2024-05-20 08:30:00"));
    Online(Closed, 5, QStringLiteral("C-900"), QStringLiteral("6225-09"));
    Exec(QStringLiteral("insert into TBAcctDetail (AcctID, BankID, ClientNo, IsOnline) values (?, 3, 'C-100', 0)"),
         {Forex});
    if (!transaction.Commit())
      qFatal("cannot write the online accounts");
    RecreateDicTableList();
  }
};

TPlugin Plugin(const QString &name, int id)
{
  TPlugin plugin;
  plugin.Name = name;
  plugin.ID = id;
  return plugin;
}

// A main window whose controller makes fake windows of the given classes, set as the
// centers' command context.
struct FakeShell {
  explicit FakeShell(std::initializer_list<const char *> names) : ctrl(&main, &bar, main.Panel, &main)
  {
    for (const char *name : names)
      classes.Add(QString::fromLatin1(name));
    main.Ctrl = &ctrl;
    context.Ctrl = &ctrl;
    TCenterFm::SetCommandContext(&context);
  }
  TFakeClasses classes;
  TFakeMainWindow main;
  TFakeViewBar bar;
  TMainCtrl ctrl;
  TCommandContext context;
};

QString RowText(QTableWidget *grid, int row)
{
  QStringList cells;
  for (int c = 0; c + 1 < grid->columnCount(); ++c)
    cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
  QPushButton *link = TOnLineCenterFm::RowLink(grid, row);
  cells << (link ? link->text() : QString());
  return cells.join(u'|');
}

QStringList Rows(QTableWidget *grid)
{
  QStringList rows;
  for (int r = 0; r < grid->rowCount(); ++r)
    rows << RowText(grid, r);
  return rows;
}

QAction *MenuItem(QMenu *menu, const QString &caption)
{
  for (QAction *a : menu->actions())
    if (a->text() == caption)
      return a;
  return nullptr;
}
}

class TestOnlineCenter : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void publicRows_data();
  void publicRows();
  void onlineRows_data();
  void onlineRows();
  void pluginNames();
  void emptyBook();
  void missingService_data();
  void missingService();
  void updatesThroughRegistry_data();
  void updatesThroughRegistry();
  void loginUpdate();
  void views_data();
  void views();
  void panelSettings_data();
  void panelSettings();
  void descriptionPage_data();
  void descriptionPage();

private:
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  int m_hints = 0;
};

void TestOnlineCenter::init()
{
  StartCenterTest(m_settings, m_hints);
  m_prompter = std::make_unique<ScriptedPrompter>();
  ResetBookExchange();
  AcctServices() = TAcctServiceTable();
}

void TestOnlineCenter::cleanup()
{
  EndCenterTest(m_settings);
  TCenterFm::SetCommandContext(nullptr);
  ResetBookExchange();
  AcctServices() = TAcctServiceTable();
  m_prompter.reset();
}

// The six kinds in order; a kind never updated shows an empty date, the others the ini
// text as the update wrote it.
void TestOnlineCenter::publicRows_data()
{
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("expected");
  QTest::newRow("stock prices") << 0 << "股票收盘价|2024-06-14|查看";
  QTest::newRow("fund values") << 1 << "开放式基金净值||查看";
  QTest::newRow("exchange rates") << 2 << "外汇汇率|2024-06-10 18:05:00|查看";
  QTest::newRow("deposit rates") << 3 << "人民币、外汇存款利率||查看";
  QTest::newRow("trading fees") << 4 << "股票交易费率||查看";
  QTest::newRow("weekly") << 5 << "理财周刊|2024-06-01|查看";
}

void TestOnlineCenter::publicRows()
{
  QFETCH(int, row);
  QFETCH(QString, expected);
  OnlineBook book;
  TKVIniFile &ini = Settings()->IniFile();
  ini.WriteString(Updates, QStringLiteral("SecuPrice"), QStringLiteral("2024-06-14"));
  ini.WriteString(Updates, QStringLiteral("ExchangeRate"), QStringLiteral("2024-06-10 18:05:00"));
  ini.WriteString(Updates, QStringLiteral("InfoMagazine"), QStringLiteral("2024-06-01"));
  TOnLineCenterFm fm;
  fm.RefreshData();
  QCOMPARE(fm.GridPublic->rowCount(), 6);
  QCOMPARE(RowText(fm.GridPublic, row), expected);
  QCOMPARE(fm.GetTitle(), QStringLiteral("联网数据"));
}

// A login row per change of bank or login number, the accounts below it sorted by kind
// and name; written-off accounts and accounts without online banking are left out.
void TestOnlineCenter::onlineRows_data()
{
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("expected");
  QTest::newRow("first login") << 0 << "招商银行 C-100|||更新";
  QTest::newRow("current account") << 1 << " 活期|活期账户|2024年6月1日|查看";
  QTest::newRow("credit card, never downloaded") << 2 << " 信用卡|信用卡账户||查看";
  QTest::newRow("same bank, other login") << 3 << "招商银行 C-200|||更新";
  QTest::newRow("salary card") << 4 << " 工资卡|活期账户|2024年5月20日|查看";
}

void TestOnlineCenter::onlineRows()
{
  QFETCH(int, row);
  QFETCH(QString, expected);
  OnlineBook book;
  BookExchange().ScanPlugins = [] { return QList<TPlugin>{Plugin(QStringLiteral("招商银行"), 3)}; };
  TOnLineCenterFm fm;
  fm.RefreshData();
  QCOMPARE(fm.GridOnline->rowCount(), 5);
  QCOMPARE(RowText(fm.GridOnline, row), expected);
  QVERIFY(fm.LblOnlineHint->isHidden());
  QVERIFY(!fm.GridOnline->isHidden());
}

// Without a plug-in service no library is looked at: every bank reads "未知"; the list
// is scanned again at each refresh.
void TestOnlineCenter::pluginNames()
{
  OnlineBook book;
  int scans = 0;
  QList<TPlugin> installed;
  BookExchange().ScanPlugins = [&] {
    ++scans;
    return installed;
  };
  TOnLineCenterFm fm;
  fm.RefreshData();
  QCOMPARE(fm.OnlineRows().first().Text, QStringLiteral("未知 C-100"));
  installed = {Plugin(QStringLiteral("建设银行"), 5), Plugin(QStringLiteral("招商银行"), 3)};
  fm.RefreshData();
  QCOMPARE(fm.OnlineRows().first().Text, QStringLiteral("招商银行 C-100"));
  QCOMPARE(scans, 3);  // made, then each refresh
  ResetBookExchange();
  TPluginList none;
  QCOMPARE(none.Count(), 0);
  QCOMPARE(none.NameOfID(3), QStringLiteral("未知"));
  // The silent check at start-up says nothing about the missing service.
  QVERIFY(!BookExchange().ShowPluginUpdateDlg(true, 0));
  QVERIFY(m_prompter->requests.isEmpty());
}

void TestOnlineCenter::emptyBook()
{
  KvTest::TemplateBook book;
  BuildAcctObjBalance();
  TOnLineCenterFm fm;
  fm.RefreshData();
  QCOMPARE(fm.GridOnline->rowCount(), 0);
  QVERIFY(fm.GridOnline->isHidden());
  QVERIFY(!fm.LblOnlineHint->isHidden());
  QCOMPARE(fm.LblOnlineHint->text(), QStringLiteral("请选择“操作|自动创建网银关联账户”菜单创建联网账户。"));
  QVERIFY(!fm.mpOnline->isHidden());
  QCOMPARE(Rows(fm.GridPublic).size(), 6);
  QCOMPARE(RowText(fm.GridPublic, 0), QStringLiteral("股票收盘价||查看"));
  BookContext::FreeAll();
}

// Each update action with no service installed: the user is told which service is
// missing, and neither the dates, the rows nor the book change.
void TestOnlineCenter::missingService_data()
{
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("service");
  const int update = int(TOnlineService::Update), plugins = int(TOnlineService::Plugins),
            pluginUpdate = int(TOnlineService::PluginUpdate);
  QTest::newRow("one-step button") << "btnOneStep" << update;
  QTest::newRow("stock prices menu") << "更新股票收盘价" << update;
  QTest::newRow("fund values menu") << "更新开放式基金净值" << update;
  QTest::newRow("other data menu") << "更新其它理财信息" << update;
  QTest::newRow("login update link") << "login" << plugins;
  QTest::newRow("new online account button") << "btnNewOnline" << plugins;
  QTest::newRow("new online account menu") << "自动创建网银关联账户" << plugins;
  QTest::newRow("plug-in update menu") << "联网更新插件" << pluginUpdate;
}

void TestOnlineCenter::missingService()
{
  QFETCH(QString, action);
  QFETCH(int, service);
  OnlineBook book;
  Settings()->IniFile().WriteString(Updates, QStringLiteral("FundPrice"), QStringLiteral("2024-06-03"));
  TOnLineCenterFm fm;
  fm.RefreshData();
  const QStringList publicBefore = Rows(fm.GridPublic), onlineBefore = Rows(fm.GridOnline);
  const int accts = Count(QStringLiteral("TBStdAcct")), states = Count(QStringLiteral("TBAcctState"));
  if (action == QLatin1String("btnOneStep"))
    fm.btnOneStep->click();
  else if (action == QLatin1String("btnNewOnline"))
    fm.btnNewOnline->click();
  else if (action == QLatin1String("login"))
    TOnLineCenterFm::RowLink(fm.GridOnline, 0)->click();
  else if (QAction *item = MenuItem(fm.pmPublic, action))
    item->trigger();
  else if (QAction *other = MenuItem(fm.pmOnline, action))
    other->trigger();
  else
    QFAIL("no such action");
  QCoreApplication::processEvents();
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests[0].text, OnlineServiceMissingText(TOnlineService(service)));
  QVERIFY(!m_prompter->requests[0].text.isEmpty());
  fm.RefreshData();
  QCOMPARE(Rows(fm.GridPublic), publicBefore);
  QCOMPARE(Rows(fm.GridOnline), onlineBefore);
  QCOMPARE(Settings()->IniFile().ReadString(Updates, QStringLiteral("SecuPrice"), QStringLiteral("<none>")),
           QStringLiteral("<none>"));
  QCOMPARE(Count(QStringLiteral("TBStdAcct")), accts);
  QCOMPARE(Count(QStringLiteral("TBAcctState")), states);
}

// The update window opens on the page of the action; the dates are read again only
// when it reports updated records.
void TestOnlineCenter::updatesThroughRegistry_data()
{
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("updated");
  QTest::addColumn<QString>("shownDate");
  QTest::newRow("one step, records updated") << "一步更新" << 0 << 12 << "2024-06-15";
  QTest::newRow("stock prices") << "更新股票收盘价" << 1 << 3 << "2024-06-15";
  QTest::newRow("fund values") << "更新开放式基金净值" << 2 << 3 << "2024-06-15";
  QTest::newRow("other data") << "更新其它理财信息" << 3 << 1 << "2024-06-15";
  QTest::newRow("nothing updated") << "一步更新" << 0 << 0 << "2024-06-01";
  QTest::newRow("update failed") << "更新股票收盘价" << 1 << -1 << "2024-06-01";
}

void TestOnlineCenter::updatesThroughRegistry()
{
  QFETCH(QString, action);
  QFETCH(int, page);
  QFETCH(int, updated);
  QFETCH(QString, shownDate);
  OnlineBook book;
  TKVIniFile &ini = Settings()->IniFile();
  ini.WriteString(Updates, QStringLiteral("SecuPrice"), QStringLiteral("2024-06-01"));
  QList<QPair<int, bool>> calls;
  BookExchange().ShowOnlineUpdate = [&](int p, bool hide) {
    calls << qMakePair(p, hide);
    ini.WriteString(Updates, QStringLiteral("SecuPrice"), QStringLiteral("2024-06-15"));
    return updated;
  };
  TOnLineCenterFm fm;
  fm.RefreshData();
  MenuItem(fm.pmPublic, action)->trigger();
  QCOMPARE(calls, (QList<QPair<int, bool>>{{page, false}}));
  QCOMPARE(fm.GridPublic->item(0, 1)->text(), shownDate);
  QVERIFY(m_prompter->requests.isEmpty());
}

// "更新" runs the bank's plug-in for the whole login (mode 4); a run that imported data
// refreshes the current window.
void TestOnlineCenter::loginUpdate()
{
  OnlineBook book;
  QStringList runs;
  bool imports = false;
  BookExchange().ExecutePlugin = [&](int id, const QString &login, int mode, const QString &name, const QString &) {
    runs << QStringLiteral("%1/%2/%3/%4").arg(id).arg(login).arg(mode).arg(name);
    return imports;
  };
  TOnLineCenterFm fm;
  fm.RefreshData();
  TOnLineCenterFm::RowLink(fm.GridOnline, 3)->click();
  QCOMPARE(runs, QStringList{QStringLiteral("3/C-200/4/")});
  // The import added an account of the login: the page shows it after the refresh.
  imports = true;
  BookExchange().ExecutePlugin = [&](int, const QString &, int, const QString &, const QString &) {
    AddAcct(20, 3, Rmb, QStringLiteral("新信用卡"));
    Online(20, 3, QStringLiteral("C-200"), QStringLiteral("4367-20"));
    return true;
  };
  TOnLineCenterFm::RowLink(fm.GridOnline, 3)->click();
  QCOMPARE(fm.GridOnline->rowCount(), 5);
  QCoreApplication::processEvents();
  QCOMPARE(fm.GridOnline->rowCount(), 6);
  QCOMPARE(RowText(fm.GridOnline, 5), QStringLiteral(" 新信用卡|信用卡账户||查看"));
  QVERIFY(m_prompter->requests.isEmpty());
}

// What "查看" opens: the kind's window on its page, the dialogs of the rates and fees,
// an account's register at that account.
void TestOnlineCenter::views_data()
{
  QTest::addColumn<QString>("grid");
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("opened");
  QTest::newRow("stock prices") << "public" << 0 << "TSecurityPriceFm/0 page 0";
  QTest::newRow("fund values") << "public" << 1 << "TSecurityPriceFm/0 page 1";
  QTest::newRow("exchange rates") << "public" << 2 << "TCurrListFm/0 page 1";
  QTest::newRow("deposit rates") << "public" << 3 << "dialog 存款利率表";
  QTest::newRow("trading fees") << "public" << 4 << "dialog 系统交易费率";
  QTest::newRow("weekly") << "public" << 5 << "TNavigateFm/0 page 2";
  QTest::newRow("double-click") << "double" << 2 << "TCurrListFm/0 page 1";
  QTest::newRow("account register") << "online" << 2 << "TCashRegisterFm/7 page 0";
}

void TestOnlineCenter::views()
{
  QFETCH(QString, grid);
  QFETCH(int, row);
  QFETCH(QString, opened);
  OnlineBook book;
  FakeShell shell({"TSecurityPriceFm", "TCurrListFm", "TNavigateFm", "TCashRegisterFm"});
  TMainCtrl &ctrl = shell.ctrl;
  QString dialog;
  AcctServices().ShowSavingRates = [&dialog] { dialog = QStringLiteral("存款利率表"); };
  AcctServices().ShowFeeRatesDialog = [&dialog](QWidget *) { dialog = QStringLiteral("系统交易费率"); };
  {
    TOnLineCenterFm fm;
    fm.RefreshData();
    if (grid == QLatin1String("double"))
      emit fm.GridPublic->cellDoubleClicked(row, 0);
    else
      TOnLineCenterFm::RowLink(grid == QLatin1String("online") ? fm.GridOnline : fm.GridPublic, row)->click();
  }
  auto *current = static_cast<TFakeForm *>(ctrl.Current.data());
  const QString shown = !dialog.isEmpty() ? QStringLiteral("dialog ") + dialog
                        : current ? QStringLiteral("%1/%2 page %3").arg(current->ClassName).arg(current->ObjectID).arg(current->PageNo)
                                  : QStringLiteral("<nothing>");
  QCOMPARE(shown, opened);
  FlushDeletes();
}

// The description page: hidden when the page loads, shown from the right-click menu; a
// click on one of its links goes to the link interpreter, its close button goes back to
// the window shown before.
void TestOnlineCenter::descriptionPage_data()
{
  QTest::addColumn<QString>("link");  // the text of the link clicked; empty: the close button
  QTest::addColumn<QString>("current");
  QTest::newRow("security prices") << "查看证券行情" << "TSecurityPriceFm/0 page 0";
  QTest::newRow("exchange rates") << "查看外汇汇率" << "TCurrListFm/0 page 1";
  QTest::newRow("close goes back") << "" << "TNavigateFm/0 page 0";
}

void TestOnlineCenter::descriptionPage()
{
  // Without the windows and the online-bank wizard the page offers no links to them.
  QVERIFY(!TOnLineCenterFm::DescriptionPage().contains(QStringLiteral("TSecurityPriceFm")));
  QVERIFY(!TOnLineCenterFm::DescriptionPage().contains(QStringLiteral("_NewOnlineBankAcct")));
  QVERIFY(TOnLineCenterFm::DescriptionPage().contains(QStringLiteral("$_UpdateSecuPrice")));
  QFETCH(QString, link);
  QFETCH(QString, current);
  OnlineBook book;
  FakeShell shell({"TSecurityPriceFm", "TCurrListFm", "TNavigateFm", "TAccountManagerFm"});
  TMainCtrl &ctrl = shell.ctrl;
  AcctServices().ShowNewOnlineBankAcct = [](int) { return false; };
  // The user came here from another window.
  ctrl.ShowChild(QStringLiteral("TNavigateFm"), 0, false, 0);
  ctrl.ShowChild(QStringLiteral("TAccountManagerFm"), 0, false, 0);
  {
    TOnLineCenterFm fm;
    fm.resize(900, 700);
    fm.show();
    fm.RefreshData();
    QVERIFY(fm.mpDesc->isHidden());
    fm.miDesc_->trigger();
    QVERIFY(!fm.mpDesc->isHidden());
    QVERIFY(fm.DescViewer->toPlainText().contains(QStringLiteral("更新股票收盘价")));
    QVERIFY(fm.DescViewer->toPlainText().contains(QStringLiteral("创建网银账户")));
    QVERIFY(!fm.PmDesc->actions().isEmpty());
    for (QAction *item : fm.PmDesc->actions())  // no shortcut buttons to customise here
      QVERIFY(item->text() != QStringLiteral("定制快捷功能") || !item->isVisible());
    if (link.isEmpty()) {
      QVERIFY(!fm.mpDesc->CloseButton()->isHidden());
      fm.mpDesc->ClickClose();
      QVERIFY(fm.mpDesc->isHidden());
    } else {
      TWebBrowserEx &web = *fm.DescViewer;
      const QTextCursor found = web.document()->find(link);
      QVERIFY(!found.isNull());
      const QPoint at = web.cursorRect(found).center() - QPoint(2, 0);
      QVERIFY(web.anchorAt(at).startsWith(u'$'));
      QTest::mouseClick(web.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
  }
  auto *shown = static_cast<TFakeForm *>(ctrl.Current.data());
  QVERIFY(shown);
  QCOMPARE(QStringLiteral("%1/%2 page %3").arg(shown->ClassName).arg(shown->ObjectID).arg(shown->PageNo), current);
  QVERIFY(m_prompter->requests.isEmpty());
  FlushDeletes();
}

// The panels' visibility is kept per page: description (always hidden here), public
// data, online banking.
void TestOnlineCenter::panelSettings_data()
{
  QTest::addColumn<QString>("closed");
  QTest::addColumn<int>("mask");
  QTest::newRow("both shown") << "" << 6;
  QTest::newRow("public data closed") << "mpPublic" << 4;
  QTest::newRow("online banking closed") << "mpOnline" << 2;
}

void TestOnlineCenter::panelSettings()
{
  QFETCH(QString, closed);
  QFETCH(int, mask);
  OnlineBook book;
  {
    TOnLineCenterFm fm;
    fm.RefreshData();
    QVERIFY(fm.mpDesc->isHidden());
    if (!closed.isEmpty()) {
      fm.findChild<THeaderPanel *>(closed)->CloseButton()->click();
      QCOMPARE(m_hints, 1);
    }
  }
  QCOMPARE(Settings()->IniFile().ReadInteger(QStringLiteral("CenterSettings"), QStringLiteral("TOnLineCenterFm"), -1),
           mask);
  TOnLineCenterFm again;
  again.RefreshData();
  QCOMPARE(again.mpPublic->isHidden(), !(mask & 2));
  QCOMPARE(again.mpOnline->isHidden(), !(mask & 4));
  // The page's menu shows a closed panel again, with its rows.
  if (!closed.isEmpty()) {
    QAction *item = closed == QLatin1String("mpPublic") ? again.miPublic_ : again.miOnline_;
    item->trigger();
    QVERIFY(!again.findChild<THeaderPanel *>(closed)->isHidden());
    QCOMPARE(again.GridOnline->rowCount(), 5);
  }
}

int main(int argc, char *argv[])
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestOnlineCenter>(argc, argv);
}
#include "tst_onlinecenter.moc"
