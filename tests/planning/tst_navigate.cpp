// The planning pages window: which pages each kind follows, the adviser forms built
// from the shipped pages and submitted to their models, the result pages it shows and
// leaves, and what happens to link commands and web addresses.
#include "Browser.h"
#include "Commands.h"
#include "MainCtrl.h"
#include "NavigateFm.h"
#include "Paths.h"
#include "PlanningForms.h"
#include "PlanningServices.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "ShellFakes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Makes addresses comparable by their endings: separators become forward slashes and case is
// dropped, so a folder spelt "html/Plan" on disk still matches "/html/plan" in the tables.
QString Lower(const QString &path) { return QDir::fromNativeSeparators(path).toLower(); }

// Follows one fixed order: the kind is set first, the window is refreshed for it, and then the
// page is chosen. Calling it again with the same kind repeats the whole sequence, which
// showingTheKindAgainLeavesTheResult relies on.
void ShowKind(TNavigateFm &window, int kind, int page = 0)
{
  window.ObjectID = kind;
  window.RefreshData();
  window.SetPage(page);
}

// A file that cannot be opened gives an empty string, so a search for a text in it fails as an
// ordinary check.
QString FileText(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

class TestNavigate : public QObject {
  Q_OBJECT
private slots:
  void initTestCase()
  {
    // Set before TSettings is constructed, so that the temporary directory is already in place
    // when the settings come into being.
    qputenv("KORVANE_HOME", m_home.path().toUtf8());
    m_settings = std::make_unique<TSettings>();
    // Addresses meant for the system browser are recorded instead of opened, and true reports them
    // as handled. The hook captures this object, so cleanupTestCase takes it out again.
    SetSystemBrowserHook([this](const QUrl &url) {
      m_opened << url.toString();
      return true;
    });
  }
  void cleanupTestCase()
  {
    SetSystemBrowserHook(nullptr);
    m_settings.reset();
  }
  // The recorded addresses are emptied before each test and each data row, so a list compared in a
  // test holds only its own.
  void init() { m_opened.clear(); }

  void startPages_data();
  void startPages();
  void pagesOfOtherKindsAreNotFollowed_data();
  void pagesOfOtherKindsAreNotFollowed();
  void handbookHome();
  void adviserResults_data();
  void adviserResults();
  void showingTheKindAgainLeavesTheResult();
  void vehicleIsChosenFromAList();
  void tourFromItsCommand();
  void notANumberWritesNoResult();
  void missingTemplate();
  void missingPage();
  void webAddresses();
  void linkCommandsOfOwnPages();

private:
  // Declared before the settings: members are destroyed in reverse order, so the directory is
  // removed last.
  QTemporaryDir m_home;
  std::unique_ptr<TSettings> m_settings;
  QStringList m_opened;
};

void TestNavigate::startPages_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("title");
  // For the handbook the page number picks the file: 2 is info1.htm and 0 is czdh.htm, while 1 is
  // scdir.htm, as handbookHome shows. The other kinds are opened at page 0.
  QTest::newRow("handbook page 2") << 0 << 2 << "/html/info1.htm"
                                   << "理财宝典";
  QTest::newRow("handbook page 0") << 0 << 0 << "/html/czdh.htm"
                                   << "理财宝典";
  QTest::newRow("car") << 1 << 0 << "/html/plan/car/car.htm"
                       << "车辆保险规划";
  QTest::newRow("life") << 2 << 0 << "/html/plan/man/man.htm"
                        << "人寿保险规划";
  QTest::newRow("exchange") << 3 << 0 << "/html/plan/exchange/exchange.htm"
                            << "外汇投资规划";
  QTest::newRow("house") << 4 << 0 << "/html/plan/house/house.htm"
                         << "房地产投资规划";
  QTest::newRow("tour") << 5 << 0 << "/html/guide/guide.htm"
                        << "快乐理财游";
}

void TestNavigate::startPages()
{
  QFETCH(int, kind);
  QFETCH(int, page);
  QFETCH(QString, shown);
  QFETCH(QString, title);
  TNavigateFm window;
  ShowKind(window, kind, page);
  QVERIFY2(Lower(window.CurrentAddress()).endsWith(shown), qPrintable(window.CurrentAddress()));
  QCOMPARE(window.GetTitle(), title);
  QCOMPARE(window.lblName->text(), title);
  // Only the tour (kind 5) hides the tool bar. isHidden reads the bar's own state, which works
  // although the window is never shown.
  QCOMPARE(window.pnlChildToolBar->isHidden(), kind == 5);
  // An adviser's page carries its form; the others none.
  QCOMPARE(window.SubmitButton() != nullptr, kind >= 1 && kind <= 4);
}

void TestNavigate::pagesOfOtherKindsAreNotFollowed_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("link");
  QTest::addColumn<bool>("followed");
  // Resolved from /html/plan/car/car.htm this link gives /html/plan/house/house.htm, which is a
  // shipped page but belongs to kind 4. Being among the program's pages is thus not enough; the
  // page must be of the kind shown.
  QTest::newRow("car: into the house pages") << 1 << "../house/house.htm" << false;
  QTest::newRow("handbook: the tour") << 0 << "guide/guide.htm" << false;
  QTest::newRow("handbook: its own page") << 0 << "scdir.htm" << true;
  QTest::newRow("life: the handbook") << 2 << "../../czdh.htm" << false;
  QTest::newRow("house: its own page") << 4 << "house.htm" << true;
  // A relative path that climbs out of the page folders and an absolute one are both turned down,
  // like a page of another kind.
  QTest::newRow("car: out of the program's pages") << 1 << "../../../../../../../../../../etc/passwd" << false;
  QTest::newRow("car: a file elsewhere") << 1 << "/etc/passwd" << false;
}

void TestNavigate::pagesOfOtherKindsAreNotFollowed()
{
  QFETCH(int, kind);
  QFETCH(QString, link);
  QFETCH(bool, followed);
  TNavigateFm window;
  ShowKind(window, kind, 2);
  const QString before = window.CurrentAddress();
  // True means that the link is to be followed. False covers refused links, but also those the
  // window deals with in another way, such as commands, so for a refusal the address is compared
  // as well.
  QCOMPARE(window.BeforeNavigate(link), followed);
  if (!followed)
    QCOMPARE(window.CurrentAddress(), before);
}

void TestNavigate::handbookHome()
{
  TNavigateFm window;
  ShowKind(window, 0, 2);
  QVERIFY(Lower(window.CurrentAddress()).endsWith("/html/info1.htm"));
  QCOMPARE(window.GetPage(), 2);
  // Home leads to page 1 of the handbook, not to page 0. It counts as a step in the history, so
  // Back becomes available and returns to the page that was open before.
  QTest::mouseClick(window.tbHome, Qt::LeftButton);
  QVERIFY(Lower(window.CurrentAddress()).endsWith("/html/scdir.htm"));
  QCOMPARE(window.GetPage(), 1);
  QVERIFY(window.tbBack->isEnabled());
  QTest::mouseClick(window.tbBack, Qt::LeftButton);
  QVERIFY(Lower(window.CurrentAddress()).endsWith("/html/info1.htm"));
}

void TestNavigate::adviserResults_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("shown");  // a text of the page the shipped form's answers give
  // 150000 x 0.9^2.
  QTest::newRow("car") << 1 << "CarReport.htm"
                       << "121500";
  QTest::newRow("life") << 2 << "ManReport.htm"
                        << "张先生";
  QTest::newRow("exchange") << 3 << "ExchangeReport.htm"
                            << "低风险、长期的外汇投资";
  QTest::newRow("house") << 4 << "HouseReport.htm"
                         << "申请200000元年利率为5.50%的银行贷款";
}

// Submits each form exactly as its page fills it in, so the expected texts follow from the answers
// written in the shipped pages; changing a default there means changing the table too.
void TestNavigate::adviserResults()
{
  QFETCH(int, kind);
  QFETCH(QString, result);
  QFETCH(QString, shown);
  TNavigateFm window;
  RegisterPlanningForms();
  ShowKind(window, kind);
  ScriptedPrompter prompter;
  QTest::mouseClick(window.SubmitButton(), Qt::LeftButton);
  // Comparing with an empty list, not just a count, prints the unexpected message when a model
  // complains.
  QCOMPARE(prompter.Texts(), QStringList());
  const QString page = QDir(TNavigateFm::ResultDir()).filePath(result);
  // The window shows the written result file itself. The text is then looked for twice: in the
  // file, for what was written, and in the browser, for what the reader sees.
  QCOMPARE(window.CurrentAddress(), page);
  QVERIFY(FileText(page).contains(shown));
  QVERIFY(window.WebBrowserEx->toPlainText().contains(shown));
  // The house report comes with a chart beside it. An image that cannot be loaded is null and has
  // size 0 x 0, so the size check also covers a missing file.
  if (kind == 4)
    QVERIFY(QImage(QDir(TNavigateFm::ResultDir()).filePath("RealtyChart.bmp")).size() == QSize(640, 240));
  PlanningServices::Clear();
}

// The car adviser's vehicle: a list to choose from under the page, not a line of the
// options' texts in the page; the one chosen reaches the result.
void TestNavigate::vehicleIsChosenFromAList()
{
  TNavigateFm window;
  RegisterPlanningForms();
  ShowKind(window, 1);
  // If the list's options were rendered as plain text, their names would turn up in the page.
  QVERIFY(!window.WebBrowserEx->toPlainText().contains(QStringLiteral("家庭轿车")));
  // The list is found by its object name; the search gives null if no such combo box was built,
  // hence the check before it is used.
  auto *list = window.findChild<QComboBox *>(QStringLiteral("Vehicle_lstVehicle"));
  QVERIFY(list);
  QCOMPARE(list->count(), 4);
  // Index 1 is the second of the four vehicles. The report has to name that one, which shows that
  // the choice itself is passed on.
  list->setCurrentIndex(1);
  ScriptedPrompter prompter;
  QTest::mouseClick(window.SubmitButton(), Qt::LeftButton);
  QVERIFY(window.WebBrowserEx->toPlainText().contains(QStringLiteral("您的车辆：越野车")));
  PlanningServices::Clear();
}

// "快乐理财游" of the menu and the tool bar: the planning pages window with the tour.
void TestNavigate::tourFromItsCommand()
{
  RegisterPlanningForms();
  TFakeMainWindow main;
  TFakeViewBar bar;
  {
    // The controller lives in an inner scope, so it is gone before the fake window and bar that it
    // was given pointers to.
    TMainCtrl ctrl(&main, &bar, main.Panel, &main);
    TCommandContext context;
    context.Ctrl = &ctrl;
    const TCommand *tour = Commands::Find(QStringLiteral("FinanceTour"));
    // The null check comes first, so an unknown command name fails here instead of being
    // dereferenced.
    QVERIFY(tour && Commands::Available(*tour));
    tour->Run(context);  // the menu's item and the tool bar's button
    QVERIFY(ctrl.Current);
    // The class name is compared before the cast below, so the cast pointer can be used without a
    // check of its own.
    QCOMPARE(ctrl.Current->metaObject()->className(), "TNavigateFm");
    QCOMPARE(ctrl.Current->ObjectID, 5);
    auto *window = qobject_cast<TNavigateFm *>(ctrl.Current);
    QVERIFY(Lower(window->CurrentAddress()).endsWith("/html/guide/guide.htm"));
    QVERIFY(window->WebBrowserEx->toPlainText().contains(QStringLiteral("快乐理财游")));
    QVERIFY(window->pnlChildToolBar->isHidden());
  }
  // No event loop runs in this test, so objects handed to deleteLater would linger; this delivers
  // their pending deletions now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestNavigate::showingTheKindAgainLeavesTheResult()
{
  TNavigateFm window;
  ShowKind(window, 2);
  QTest::mouseClick(window.SubmitButton(), Qt::LeftButton);
  QVERIFY(window.CurrentAddress().endsWith("ManReport.htm"));
  // Same kind as before: the refresh must go back to the form's page and not keep the report
  // because the kind has not changed.
  ShowKind(window, 2);
  QVERIFY(Lower(window.CurrentAddress()).endsWith("/html/plan/man/man.htm"));
}

void TestNavigate::notANumberWritesNoResult()
{
  TNavigateFm window;
  ShowKind(window, 4);
  // An earlier test may have left a report in the same directory, and then the check that no file
  // exists would say nothing about this submit.
  QFile::remove(QDir(TNavigateFm::ResultDir()).filePath("HouseReport.htm"));
  auto *rent = window.FormArea->findChild<QLineEdit *>("txtRent");
  QVERIFY(rent);
  // An amount written in words instead of digits. The message must quote it, so the user can tell
  // which answer was not understood, and the form must stay open.
  rent->setText(QStringLiteral("两万"));
  ScriptedPrompter prompter;
  QTest::mouseClick(window.SubmitButton(), Qt::LeftButton);
  QCOMPARE(prompter.Texts().size(), 1);
  QVERIFY(prompter.Texts()[0].contains(QStringLiteral("两万")));
  QVERIFY(!QFile::exists(QDir(TNavigateFm::ResultDir()).filePath("HouseReport.htm")));
  QVERIFY(Lower(window.CurrentAddress()).endsWith("/html/plan/house/house.htm"));
}

void TestNavigate::missingTemplate()
{
  // A copy of the shipped pages without the car template.
  QTemporaryDir data;
  // Taken before the variable below redirects the data directory, so it still points at the
  // shipped pages.
  const QString from = Paths::DataPath(QStringLiteral("html/Plan/car"));
  QVERIFY(QDir().mkpath(data.filePath("html/Plan/car")));
  QVERIFY(QFile::copy(from + "/car.htm", data.filePath("html/Plan/car/car.htm")));
  // The copy holds the form's page and nothing else, so the page opens normally and the lack shows
  // only on submitting. The variable is removed again before the checks, because a failing check
  // returns at once and later tests would otherwise look for their pages in the copy.
  qputenv("KORVANE_DATA", data.path().toUtf8());
  TNavigateFm window;
  ShowKind(window, 1);
  ScriptedPrompter prompter;
  QTest::mouseClick(window.SubmitButton(), Qt::LeftButton);
  qunsetenv("KORVANE_DATA");
  QCOMPARE(prompter.Texts(), QStringList{QStringLiteral("澜衡系统文件丢失，该功能不能用！")});
  QVERIFY(window.CurrentAddress().endsWith("car.htm"));
}

// A page that is not there gives the page that says so, not an empty window.
void TestNavigate::missingPage()
{
  RegisterPlanningForms();
  TNavigateFm window;
  ShowKind(window, 0, 1);
  // The result is false although the window does change: it puts up the error page itself. A
  // refused link, by contrast, leaves the old page in place.
  QVERIFY(!window.BeforeNavigate("nosuch.htm"));
  QCOMPARE(window.WebBrowserEx->toPlainText().trimmed(), QStringLiteral("系统文件丢失，您可能需要重新安装软件。"));
  QCOMPARE(window.WebBrowserEx->documentTitle(), QStringLiteral("错误"));
  PlanningServices::Clear();
}

void TestNavigate::webAddresses()
{
  TNavigateFm window;
  ShowKind(window, 0, 1);
  const QString before = window.CurrentAddress();
  QVERIFY(!window.BeforeNavigate("https://www.example.com/a"));
  QVERIFY(!window.BeforeNavigate("http://www.example.com/b"));
  QVERIFY(!window.BeforeNavigate("HTTP://www.example.com/c"));
  // Of the three addresses only the https one reaches the browser. The http ones are neither
  // opened nor followed, however the scheme is spelt, and none of the three moves the window off
  // its page.
  QCOMPARE(m_opened, QStringList{"https://www.example.com/a"});
  QCOMPARE(window.CurrentAddress(), before);
}

void TestNavigate::linkCommandsOfOwnPages()
{
  TPlanningServices services;
  int loans = 0;
  // The callback counts in a local variable, so the services are cleared before this function
  // ends; one left registered would write to a variable that no longer exists.
  services.ShowLoanCalculator = [&loans](QWidget *) { ++loans; };
  PlanningServices::Register(services);
  TCommandContext context;
  // The window class keeps a pointer to this local context, which is why it is set back to null at
  // the end.
  TNavigateFm::SetCommandContext(&context);
  TNavigateFm window;
  ShowKind(window, 0, 1);
  // False here means that the link was used up as a command: it ran once and there is no page to
  // go to.
  QVERIFY(!window.BeforeNavigate("$_LoanCalc"));
  QCOMPARE(loans, 1);
  // A page from elsewhere is not shown, so its commands never run here.
  const QString own = window.CurrentAddress();
  QTemporaryDir elsewhere;
  // The file carries the name of a handbook page, so only its location can be the ground for
  // refusing it. The link in it would raise the count to 2 if it ran.
  QVERIFY(Paths::WriteWholeFile(elsewhere.filePath("scdir.htm"), "<a href=\"$_LoanCalc\">x</a>"));
  QVERIFY(!window.BeforeNavigate(elsewhere.filePath("scdir.htm")));
  QCOMPARE(window.CurrentAddress(), own);
  QCOMPARE(loans, 1);
  TNavigateFm::SetCommandContext(nullptr);
  PlanningServices::Clear();
}

QTEST_MAIN(TestNavigate)
#include "tst_navigate.moc"
