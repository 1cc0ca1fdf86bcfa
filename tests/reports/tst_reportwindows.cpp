/*
 * Drives the report period frame, the report options dialog and the report window itself, by
 * calling their methods and clicking their controls. Before a test, init sets up fresh settings, a
 * household book and a prompter that records messages instead of showing them; cleanup takes them
 * down again in reverse. The window tests mostly make a TTestReportFm over that book, refresh it
 * and then look at the preview, the settings files or the recorded prompts. Tests that depend on
 * the date fix the clock with SetToday before they create what reads it.
 */
#include "CenterFixture.h"
#include "DatetimePicker.h"
#include "Gbk.h"
#include "KVIniFile.h"
#include "Prompt.h"
#include "ReportOptionDlg.h"
#include "ReportPeriodFrame.h"
#include "ScopeTree.h"
#include "QuickOptionPanel.h"
#include "ReportForms.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "WindowClasses.h"
#include "TestReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>

using namespace CenterTest;

namespace {
// The section of the book's settings file under which the test window keeps its settings, and also
// its key under ReportZoom.
const QString Section = QStringLiteral("TTestReportFm");

// Stays in force until cleanup clears it, so a test needs no reset of its own.
void SetToday(const QDate &day) { Clock::SetFixed(Clock::Wall(day, QTime(9, 0))); }

// Sorts as numbers, so 2 comes before 10, and spares the account tests from depending on the order
// in which the tree lists its nodes. An empty list stays empty.
QString SortedIds(const QString &list)
{
  QList<int> ids;
  for (const QString &part : list.split(u',', Qt::SkipEmptyParts))
    ids << part.toInt();
  std::sort(ids.begin(), ids.end());
  QStringList out;
  for (int id : ids)
    out << QString::number(id);
  return out.join(u',');
}

// Kinds and accounts are numbered separately: 1 can be a kind or an account, so the caller has to
// say which it wants. Accounts are looked for among the direct children of the kinds; nullptr
// means not found.
QTreeWidgetItem *FindNode(TScopeTree *tree, int id, bool kind)
{
  for (QTreeWidgetItem *k : tree->KindNodes()) {
    if (kind && TScopeTree::IdOf(k) == id)
      return k;
    for (int i = 0; !kind && i < k->childCount(); ++i)
      if (TScopeTree::IdOf(k->child(i)) == id)
        return k->child(i);
  }
  return nullptr;
}
}

// The fixture objects live for one test function or data row; what a test leaves in static or
// registered state has to be undone by hand.
class TestReportWindows : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  // The period frame.
  void monthRange_data();
  void monthRange();
  void handChangeSelectsCustom();
  // The options dialog.
  void accountTree_data();
  void accountTree();
  void tickedKindIsAppended();
  void yearSelector();
  void cancelAfterDefaultStyles();
  // The report window.
  void registeredClassOpens();
  void reportTable();
  void controllerOpensAReport();
  void noSettingsFile();
  void unreadableValueKeepsWhatWasRead();
  void zoom_data();
  void zoom();
  void zoomButtonsAndKeys();
  void pagingAndFitting();
  void exportNameAndFile();
  void emptyResult();
  void failedQueryIsNoEmptyResult();
  void noPrinter();
  void chartTabs();
  void negativeCellsAreRed_data();
  void negativeCellsAreRed();
  void pdfOutput_data();
  void pdfOutput();

private:
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<HouseholdBook> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  // Derived from the path of the book, so it can be called only between init and cleanup.
  QString SettingsFile() const { return TReportSet::SettingsFileName(m_book->Path()); }
  // The recorded message texts in the order they were asked, so a test can check their number as
  // well as their wording.
  QStringList Prompts() const
  {
    QStringList texts;
    for (const PromptRequest &r : m_prompter->requests)
      texts << r.text;
    return texts;
  }
};

void TestReportWindows::init()
{
  // Deleted before TSettings is made, so that the new object cannot start from what an earlier
  // test stored, such as a zoom.
  QFile::remove(QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(QStringLiteral("Program/Korvane.ini")));
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<HouseholdBook>();
  m_prompter = std::make_unique<ScriptedPrompter>();
  // A failed check leaves its test function at once, so chartTabs could leave this static flag
  // false for the tests after it.
  TTestReportFm::WithChart = true;
}

void TestReportWindows::cleanup()
{
  // The reverse of the order in init: the book goes while the settings still exist.
  m_prompter.reset();
  m_book.reset();
  m_settings.reset();
  Clock::SetFixed(QDateTime());
}

// ---- period frame -------------------------------------------------------------------------

void TestReportWindows::monthRange_data()
{
  QTest::addColumn<int>("preset");
  QTest::addColumn<QDate>("today");
  QTest::addColumn<int>("selected");
  QTest::addColumn<QString>("shown");  // begin year, month, end year, month
  QTest::addColumn<QDate>("start");
  QTest::addColumn<QDate>("end");
  QTest::newRow("本月") << 1 << QDate(2006, 6, 5) << 1 << "2006  6月 2006  6月" << QDate(2006, 6, 1) << QDate(2006, 6, 30);
  // The whole calendar year counts, so the end is December although today is in June.
  QTest::newRow("本年: December") << 3 << QDate(2006, 6, 5) << 3 << "2006  1月 2006 12月" << QDate(2006, 1, 1)
                                 << QDate(2006, 12, 31);
  // The quarter before January lies in the previous year, so both the months and the year have to
  // move back.
  QTest::newRow("上季度 in January") << 8 << QDate(2007, 1, 15) << 8 << "2006 10月 2006 12月" << QDate(2006, 10, 1)
                                    << QDate(2006, 12, 31);
  // In this mode the list has twelve entries, 0 to 11, so preset 12 selects nothing and the frame
  // keeps its initial January 2000.
  QTest::newRow("本日 not offered: nothing changes") << 12 << QDate(2006, 6, 5) << -1 << "2000  1月 2000  1月"
                                                   << QDate(2000, 1, 1) << QDate(2000, 1, 31);
}

void TestReportWindows::monthRange()
{
  QFETCH(int, preset);
  QFETCH(QDate, today);
  QFETCH(int, selected);
  QFETCH(QString, shown);
  QFETCH(QDate, start);
  QFETCH(QDate, end);
  // Comes before the frame and its preset, as the expected range is counted from this day.
  SetToday(today);
  TReportPeriodFrame frame;
  frame.SetMode(TReportPeriodFrame::MonthRangeMode);
  QCOMPARE(frame.cbDateSectType->count(), 12);
  frame.ApplyPreset(preset);
  QCOMPARE(frame.PresetIndex(), selected);
  // Year and month text of both ends in one string; the month texts pad single digits, hence two
  // blanks before 6月 and one before 12月.
  QCOMPARE(QStringLiteral("%1 %2 %3 %4")
               .arg(frame.edtMonthTypeBeginYear->value())
               .arg(frame.cbMonthTypeBeginMonth->currentText())
               .arg(frame.edtMonthTypeEndYear->value())
               .arg(frame.cbMonthTypeEndMonth->currentText()),
           shown);
  QCOMPARE(frame.PeriodStart(), start);
  QCOMPARE(frame.PeriodEnd(), end);
}

void TestReportWindows::handChangeSelectsCustom()
{
  SetToday(QDate(2006, 6, 5));
  TReportPeriodFrame frame;
  frame.SetMode(TReportPeriodFrame::MonthRangeMode);
  frame.ApplyPreset(3);
  QCOMPARE(frame.PresetIndex(), 3);
  // Setting the value emits the same change signal as typing. The month of the preset stays, so
  // January 2006 becomes January 2005.
  frame.edtMonthTypeBeginYear->setValue(2005);  // typed by the user
  QCOMPARE(frame.PresetIndex(), DateSectCustom);
  QCOMPARE(frame.PeriodStart(), QDate(2005, 1, 1));
  // In the date-range mode a typed date does the same, and 本日 is offered.
  frame.SetMode(TReportPeriodFrame::DateRangeMode);
  QCOMPARE(frame.cbDateSectType->count(), 13);
  // The same preset that monthRange finds refused is accepted once the frame is in date-range
  // mode.
  frame.ApplyPreset(12);
  QCOMPARE(frame.PeriodStart(), QDate(2006, 6, 5));
  frame.edtDateTypeEnd->setText(QStringLiteral("2006-07-01"));
  QCOMPARE(frame.PresetIndex(), DateSectCustom);
  QCOMPARE(frame.PeriodEnd(), QDate(2006, 7, 1));
}

// ---- options dialog -----------------------------------------------------------------------

void TestReportWindows::accountTree_data()
{
  // The fixture's accounts with statements: cash 1, bank 2, forex 3, loan 5, lent 6, card 7.
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("expected");
  // An empty stored list stands for the full tree. Unticking one account turns it into an explicit
  // list of the others.
  QTest::newRow("untick one of a full tree") << "" << "untick 2" << "1,3,5,6,7";
  QTest::newRow("tick all again") << "1,3" << "all" << "";
  // With nothing ticked the list cannot be left empty, as that would mean every account again, so
  // 0 is stored.
  QTest::newRow("untick everything") << "" << "none" << "0";
  QTest::newRow("stored list kept") << "3,7" << "" << "3,7";
  // Accounts 5 and 6 both hang under kind 6, so unticking the kind removes the two of them.
  QTest::newRow("kind node hands down") << "" << "untick kind 6" << "1,2,3,7";
}

void TestReportWindows::accountTree()
{
  QFETCH(QString, stored);
  QFETCH(QString, action);
  QFETCH(QString, expected);
  // The set needs its section and file name before the dialog stores it, since the same two values
  // are used at the end to load it again.
  TReportSet set;
  set.SectionName = Section;
  set.IniFile().FileName = SettingsFile();
  set.AcctSetString = stored;
  TReportOptionDlgFm dialog(set);
  dialog.ShowOptions();
  // The tree is ticked after its tab has been brought up; the check on Filled keeps the test from
  // working on a tree without nodes.
  dialog.PageControl->setCurrentWidget(dialog.TabAcct);
  TScopeTree *tree = dialog.AcctTree;
  QVERIFY(tree->Filled);
  if (action == u"all")
    tree->TickAll(true);
  else if (action == u"none")
    tree->TickAll(false);
  else if (action.startsWith(u"untick kind ")) {
    // Takes the third word, the 6 in "untick kind 6". This branch has to stand before the plain
    // untick, whose prefix matches the same text.
    QTreeWidgetItem *kind = FindNode(tree, action.section(u' ', 2).toInt(), true);
    QVERIFY(kind);
    kind->setCheckState(0, Qt::Unchecked);
    // setCheckState does not emit itemClicked, which a mouse click would. The signal is sent by
    // hand so that the tree passes the tick of the kind on to its accounts.
    emit tree->itemClicked(kind, 0);
  } else if (action.startsWith(u"untick ")) {
    QTreeWidgetItem *item = FindNode(tree, action.section(u' ', 1).toInt(), false);
    QVERIFY(item);
    item->setCheckState(0, Qt::Unchecked);
  }
  // Reads the ticks back into set and writes the file that is loaded into a second set below.
  dialog.StoreOptions();
  QCOMPARE(SortedIds(set.AcctSetString), expected);
  if (expected == u"0")
    QVERIFY(!TIdFilter::FromText(set.AcctSetString).Matches(Cash));  // "0" matches no account
  // What OK stored is what the window reads back.
  TReportSet again;
  again.SectionName = set.SectionName;
  again.IniFile().FileName = set.IniFile().FileName;
  QVERIFY(again.Load());
  QCOMPARE(again.AcctSetString, set.AcctSetString);
}

void TestReportWindows::tickedKindIsAppended()
{
  TReportSet set;
  // Kind 10 comes first and the newly ticked kind 1 has to end up last, so the result is compared
  // as it stands, without sorting.
  set.AcctTypeSetStr = QStringLiteral("10,12");
  TReportOptionDlgFm dialog(set);
  dialog.ShowOptions();
  dialog.PageControl->setCurrentWidget(dialog.TabAcct);
  QTreeWidgetItem *cash = FindNode(dialog.AcctTree, 1, true);
  QVERIFY(cash);
  QCOMPARE(cash->checkState(0), Qt::Unchecked);
  cash->setCheckState(0, Qt::Checked);
  // As with a real click, the check state is changed first and the signal follows.
  emit dialog.AcctTree->itemClicked(cash, 0);
  dialog.StoreOptions();
  QCOMPARE(set.AcctTypeSetStr, QStringLiteral("10,12,1"));
}

void TestReportWindows::yearSelector()
{
  TReportSet set;
  set.ShowYearSelector = true;
  set.DateSectIndex = 3;
  TReportOptionDlgFm dialog(set);
  dialog.ShowOptions();
  QCOMPARE(dialog.SpinEdit1->maximum(), 2024);
  // The chosen year replaces preset 3: storing it yields the custom preset with 1 January and 31
  // December of 2005.
  dialog.SpinEdit1->setValue(2005);
  dialog.StoreOptions();
  QCOMPARE(set.DateSectIndex, DateSectCustom);
  QCOMPARE(set.BeginDate(), QDate(2005, 1, 1));
  QCOMPARE(set.EndDate(), QDate(2005, 12, 31));
}

void TestReportWindows::cancelAfterDefaultStyles()
{
  TReportTypeSet mine;
  mine.SetDefaults();
  // Two settings that differ from the defaults, a colour and a bold flag, so that a reset to the
  // defaults can be noticed.
  mine.Detail.FontColor = 0x00FF00;
  mine.TitleStyle.Bolded = false;
  QVERIFY(mine.Save());
  TReportSet set;
  TReportOptionDlgFm dialog(set);
  dialog.ShowOptions();
  QCOMPARE(dialog.Styles.Detail.FontColor, TColor(0x00FF00));
  // The button changes the copy held by the dialog and the controls showing it; the saved styles
  // must not change before the dialog is accepted.
  dialog.btnDefaultStyles->click();
  QCOMPARE(dialog.Styles.Detail.FontColor, TColor(0));
  QVERIFY(dialog.StyleRows.at(0).Bold->isChecked());
  dialog.btnCancel->click();
  // Loaded into a new object, so the check sees what is stored and not what the dialog or mine
  // still holds.
  TReportTypeSet stored;
  QVERIFY(stored.Load());
  QCOMPARE(stored.Detail.FontColor, TColor(0x00FF00));
  QVERIFY(!stored.TitleStyle.Bolded);
}

// ---- report window ------------------------------------------------------------------------

void TestReportWindows::registeredClassOpens()
{
  // A report class opens once its window registers; until then the controller has no
  // window for it.
  const QString name = QString::fromLatin1(WindowClass::RptIncExp);
  // Holds only while no other test leaves this class registered, which is why both tests that
  // register it also unregister it.
  QVERIFY(!WindowClasses::CanOpen(name));
  RegisterReport<TTestReportFm>(WindowClass::RptIncExp);
  QVERIFY(WindowClasses::CanOpen(name));
  // Find returns the function that makes the window. Once the window is made the registration is
  // no longer needed, and it is removed before the checks, any of which may end the test early.
  std::unique_ptr<TChildForm> form(ChildForms::Find(name)());
  ChildForms::Unregister(name);
  auto *report = qobject_cast<TReportFormFm *>(form.get());
  QVERIFY(report);
  QVERIFY(report->DeferredRefresh);
  QCOMPARE(report->ReportSet().SectionName, name);
  // The settings are looked for in the file after the window is gone, and its class name has to be
  // the one section there.
  form.reset();
  QCOMPARE(TKVIniFile(SettingsFile()).ReadSections(), QStringList{name});
}

void TestReportWindows::reportTable()
{
  // Every row of the report table names its own class of the class table, makes a window
  // of that row with the pages it declares, and finds each of its quick options by name.
  QVERIFY(!ReportTable().isEmpty());
  QStringList classes;
  for (const TReportDescriptor &row : ReportTable()) {
    const QString name = QString::fromLatin1(row.ClassName);
    QVERIFY2(!classes.contains(name), qPrintable(name));
    classes << name;
    QVERIFY2(WindowClasses::Find(name), qPrintable(name));
    // Compares addresses: ReportRow has to hand out the row of the table itself and not a copy.
    // The Descriptor check below relies on the same identity.
    QCOMPARE(&ReportRow(row.ClassName), &row);
    std::unique_ptr<TReportFormFm> form(row.Make());
    QCOMPARE(form->Descriptor(), &row);
    form->ClassName = name;
    form->FormCreate();
    QCOMPARE(form->HasChart, row.Pages != TReportPages::ReportOnly);
    QStringList names;
    for (const TQuickOption &option : row.QuickOptions) {
      QVERIFY2(!names.contains(option.Name), qPrintable(option.Name));
      names << option.Name;
      QVERIFY2(form->QuickOptions()->findChild<QWidget *>(option.Name), qPrintable(option.Name));
      // EnabledBy names a check box on the same panel that governs this option; an empty name
      // means the option depends on none.
      if (!option.EnabledBy.isEmpty())
        QVERIFY2(form->QuickOptions()->CheckBox(option.EnabledBy), qPrintable(option.EnabledBy));
    }
  }
  // An unknown class name is a programming error and throws, so callers get no null row to test
  // for.
  QVERIFY_THROWS_EXCEPTION(std::logic_error, ReportRow("TNoSuchReportFm"));
}

void TestReportWindows::controllerOpensAReport()
{
  // The main menu's report commands and the reports center's links open a report by its
  // class name through the controller; a report without a window is not opened.
  SetDataVersion(1);
  TFakeMainWindow main;
  TFakeViewBar bar;
  {
    // The controller is declared after the main window and in an inner block, so it is destroyed
    // first, while the window and bar it was given still exist.
    TMainCtrl ctrl(&main, &bar, main.Panel, &main);
    main.Ctrl = &ctrl;
    SetReportController(&ctrl);
    RegisterReport<TTestReportFm>(WindowClass::RptIncExp);
    // No window is registered for this class, so the call has to report failure before the working
    // case is tried.
    QVERIFY(!ctrl.ShowChild(QString::fromLatin1(WindowClass::RptFundUse), 0, true));
    QVERIFY(ctrl.ShowChild(QString::fromLatin1(WindowClass::RptIncExp), 0));
    auto *report = qobject_cast<TReportFormFm *>(ctrl.Current.data());
    QVERIFY(report);
    // ShowChild has just returned and nothing here runs the event loop, so the query must have
    // been run within that call.
    QVERIFY(report->HasData());
    QVERIFY(main.CanPrint);  // the main print button follows the report
    // Changes the state of the report directly; the main window has to hear of it without another
    // refresh.
    report->SetHasData(false);
    QVERIFY(!main.CanPrint);
    // The global pointer is cleared before ctrl goes out of scope, as it would dangle otherwise.
    SetReportController(nullptr);
    ChildForms::Unregister(QString::fromLatin1(WindowClass::RptIncExp));
  }
  // Objects released with deleteLater are deleted here, while the book is still open; without a
  // running event loop they would outlive the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestReportWindows::noSettingsFile()
{
  QVERIFY(!QFile::exists(SettingsFile()));
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  QCOMPARE(form->GetTitle(), QStringLiteral("日常收支"));
  QCOMPARE(form->ReportSet().GetReportTitle(), QStringLiteral("日常收支表"));
  QCOMPARE(form->ReportSet().BeginDate(), QDate(2024, 6, 1));  // this month by default
  // Square brackets delimit section names in an ini file; the title is expected back with
  // full-width brackets in their place.
  form->ReportSet().SetReportTitle(QStringLiteral("[家庭]收支"));
  form.reset();
  TKVIniFile file(SettingsFile());
  QCOMPARE(file.ReadSections(), QStringList{Section});
  QCOMPARE(file.ReadValue(Section, QStringLiteral("ReportTitle")), QStringLiteral("【家庭】收支"));
}

void TestReportWindows::unreadableValueKeepsWhatWasRead()
{
  {
    // The block ends the life of this object before the window reads the same file.
    TKVIniFile file(SettingsFile());
    QVERIFY(file.WriteString(Section, QStringLiteral("ReportTitle"), QStringLiteral("我的收支")));
    QVERIFY(file.WriteString(Section, QStringLiteral("DateSectIndex"), QStringLiteral("11")));
    QVERIFY(file.WriteString(Section, QStringLiteral("BeginDate"), QStringLiteral("2024-05-01")));
    // The x makes the date unreadable. The keys written before it must still take effect, while
    // ListDetail after it must not.
    QVERIFY(file.WriteString(Section, QStringLiteral("EndDate"), QStringLiteral("2024-05-3x")));
    QVERIFY(file.WriteString(Section, QStringLiteral("ListDetail"), QStringLiteral("-1")));
  }
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  const TReportSet &s = form->ReportSet();
  QCOMPARE(s.ReportTitle, QStringLiteral("我的收支"));
  QCOMPARE(s.DateSectIndex, DateSectCustom);
  QCOMPARE(s.BeginDate(), QDate(2024, 5, 1));
  QVERIFY(!s.ListDetail);  // after the unreadable key: the default
  form->show();
  form->RefreshData();
  QVERIFY(form->HasData());  // the May expense of the fixture
  QCOMPARE(KvTest::LogEntryCount(), 0);  // no statement failed
}

void TestReportWindows::zoom_data()
{
  QTest::addColumn<int>("stored");  // -1: no key
  QTest::addColumn<int>("asked");
  QTest::addColumn<int>("expected");
  QTest::addColumn<int>("written");
  // Opening a report without a stored zoom uses 98 but does not write it, so the key stays absent.
  QTest::newRow("no key: 98") << -1 << 0 << 98 << -1;
  QTest::newRow("stored 150") << 150 << 0 << 150 << 150;
  QTest::newRow("250 accepted") << -1 << 250 << 250 << 250;
  // Out of range, so both the zoom shown and the stored 120 stay as they were.
  QTest::newRow("600 ignored") << 120 << 600 << 120 << 120;
  QTest::newRow("9 ignored") << -1 << 9 << 98 << -1;
  QTest::newRow("10 accepted") << -1 << 10 << 10 << 10;
}

void TestReportWindows::zoom()
{
  QFETCH(int, stored);
  QFETCH(int, asked);
  QFETCH(int, expected);
  QFETCH(int, written);
  TKVIniFile &ini = Settings()->IniFile();
  // A negative value leaves the key out. The key is written before the window is made, so that the
  // window finds it.
  if (stored >= 0)
    ini.WriteInteger(QStringLiteral("ReportZoom"), Section, stored);
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  form->RefreshData();
  if (asked)
    form->SetZoomSize(asked);
  QCOMPARE(form->ZoomSize(), expected);
  // The default of -1 tells a missing key from a stored zoom.
  QCOMPARE(ini.ReadInteger(QStringLiteral("ReportZoom"), Section, -1), written);
}

void TestReportWindows::zoomButtonsAndKeys()
{
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  form->show();
  form->RefreshData();
  form->SetZoomSize(16);
  // Despite its name SpZoomIn makes the page smaller. Five clicks from 16 are more than needed to
  // reach the lower limit.
  for (int i = 0; i < 5; ++i)
    form->SpZoomIn->click();
  QCOMPARE(form->ZoomSize(), 10);  // 缩小 stops at 10
  // Starts just above 50, so that three presses would go well past the point where the key has to
  // stop. The button above has no such stop and goes down to 10.
  form->SetZoomSize(52);
  for (int i = 0; i < 3; ++i)
    QTest::keyClick(form.get(), Qt::Key_Minus, Qt::KeypadModifier);
  QCOMPARE(form->ZoomSize(), 48);  // the minus key stops once the zoom is below 50
  form->SetZoomSize(498);
  // SpZoomout is the enlarging button. From 498 the zoom has to land on 500 itself and stay there
  // on further clicks.
  for (int i = 0; i < 3; ++i)
    form->SpZoomout->click();
  QCOMPARE(form->ZoomSize(), 500);
  QCOMPARE(Settings()->IniFile().ReadInteger(QStringLiteral("ReportZoom"), Section, -1), 500);
}

void TestReportWindows::pagingAndFitting()
{
  // A report of three pages: paging stops at both ends; a fitting zoom keeps its percent.
  auto report = std::make_shared<TBandReport>();
  report->Columns = {{QStringLiteral("摘要"), 200}, {QStringLiteral("金额"), 100, true}};
  // A hundred rows fill three pages; the fixture's own data would not show paging.
  for (int i = 0; i < 100; ++i)
    report->Rows << TBandRow{QStringLiteral("第%1笔").arg(i), TBandReport::AmountValue(Money::FromInt(i))};
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  form->resize(900, 700);
  form->show();
  form->RefreshData();
  // Replaces the layout made by RefreshData with one of which nothing has been laid out yet.
  form->ReportView->ShowLayout(std::make_shared<TBandLayout>(report));
  QCOMPARE(form->ReportView->PageCount(), 1);  // page 1 first, the rest when idle
  form->SpPre->click();
  QCOMPARE(form->ReportView->PageIndex(), 0);
  // Two clicks reach the last page and the other three must change nothing. As no event loop runs
  // in between, paging itself has to lay out the pages still to come.
  for (int i = 0; i < 5; ++i)
    form->Spnext->click();
  QCOMPARE(form->ReportView->PageCount(), 3);
  QCOMPARE(form->ReportView->PageIndex(), 2);
  // Fitting must not jump back to the first page.
  form->ZoomMenuChosen(2);  // one page
  QCOMPARE(form->ReportView->PageIndex(), 2);
  const int fitted = form->ZoomSize();
  // At 900 by 700 a whole page needs less than the default 98, which shows that the zoom was
  // computed. It is stored like a chosen percent, yet the mode stays OnePage.
  QVERIFY(fitted >= 10 && fitted < 98);
  QCOMPARE(Settings()->IniFile().ReadInteger(QStringLiteral("ReportZoom"), Section, -1), fitted);
  QCOMPARE(form->ReportView->ZoomMode(), TReportPreview::TZoomMode::OnePage);
}

void TestReportWindows::exportNameAndFile()
{
  // A day far from the reported period of 2024, so the check on the file name shows that it uses
  // today and not the period.
  SetToday(QDate(2006, 6, 5));
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  form->ReportSet().DateSectIndex = DateSectCustom;
  form->ReportSet().SetBeginDate(QDate(2024, 4, 1));
  form->ReportSet().SetEndDate(QDate(2024, 6, 30));
  form->RefreshData();
  QCOMPARE(form->ProposedExportName(), QStringLiteral("日常收支_2006-06-05.xls"));
  const QString path = QDir(m_book->Folder()).filePath(form->ProposedExportName());
  QVERIFY(form->ExportTo(path));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QString html = Gbk::Decode(f.readAll());
  QVERIFY(html.contains(QStringLiteral("<td>居家</td>")));
  // The amount is negative: it is written without its sign and marked by the red colour instead.
  QVERIFY(html.contains(QStringLiteral("<td align=right style=\"color:#FF0000\">1,200.00</td>")));
}

void TestReportWindows::emptyResult()
{
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  form->ReportSet().DateSectIndex = DateSectCustom;
  // A period before the data of the fixture, so the query succeeds and returns no rows.
  form->ReportSet().SetBeginDate(QDate(2001, 1, 1));
  form->ReportSet().SetEndDate(QDate(2001, 1, 31));
  form->RefreshData();
  QVERIFY(!form->HasData());
  QVERIFY(!form->CanPrint());
  QCOMPARE(form->ReportView->PageCount(), 1);  // the empty page
  form->show();
  // Delivers what the window posted to itself, so a message put off until the window is shown has
  // arrived by the next line.
  QCoreApplication::sendPostedEvents(form.get());
  QCOMPARE(Prompts(), QStringList{QStringLiteral("本次查询没有记录！")});
  // Asking again by hand must bring the message again, not just the first time.
  form->RefreshClicked();
  QCOMPARE(Prompts().size(), 2);
}

void TestReportWindows::failedQueryIsNoEmptyResult()
{
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  // Makes the query fail. Unlike a result without rows, this leaves the preview with no page at
  // all, and the one message is about the failure.
  form->BreakQuery = true;
  form->RefreshClicked();
  form->show();
  QCoreApplication::sendPostedEvents(form.get());
  QCOMPARE(Prompts().size(), 1);
  QVERIFY(Prompts().constFirst().contains(QStringLiteral("报表数据读取失败")));
  QVERIFY(!form->CanPrint());
  QCOMPARE(form->ReportView->PageCount(), 0);
}

void TestReportWindows::noPrinter()
{
  // The message depends on there being no printer, so the test cannot run on a machine that has
  // one.
  if (!QPrinterInfo::availablePrinterNames().isEmpty())
    QSKIP("this machine has a printer");
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  form->RefreshData();
  form->PrintView();
  QCOMPARE(Prompts(), QStringList{QStringLiteral("打印机没有正确安装，系统将无法打印！")});
}

void TestReportWindows::chartTabs()
{
  // The flag is static and shared by both windows, so it is set before each one is made.
  TTestReportFm::WithChart = false;
  std::unique_ptr<TTestReportFm> plain(MakeTestReport());
  plain->show();
  plain->RefreshData();
  QVERIFY(plain->RzTabControl->isHidden());
  QCOMPARE(plain->GetPage(), 0);
  // A window without a chart has no page 1 to go to and has to stay on the report.
  plain->SetPage(1);
  QCOMPARE(plain->PageControl->currentWidget(), plain->TabSheet1);

  TTestReportFm::WithChart = true;
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  form->show();
  form->RefreshData();
  QVERIFY(form->RzTabControl->isVisible());
  QVERIFY(form->CanPrint());
  form->SetPage(1);
  QCOMPARE(form->PageControl->currentWidget(), form->TabSheet2);
  // Printing applies to the report page. While the chart is up it is off, although the data is
  // still there.
  QVERIFY(!form->CanPrint());
  QVERIFY(form->Pie && form->Pie->count() > 0);
  // isHidden asks about the button itself, whatever its parents are doing, so it fails if a button
  // is merely out of sight with its page.
  for (QToolButton *b : {form->SPZoom, form->SpZoomIn, form->SpZoomout, form->Spnext, form->SpPre,
                         form->sbtnExportToExcel, form->sbtnPrint})
    QVERIFY(b->isHidden());
  QVERIFY(form->sbOption->isVisible());
  form->SetPage(0);
  QVERIFY(form->sbtnPrint->isVisible());
  QVERIFY(form->CanPrint());
}

void TestReportWindows::negativeCellsAreRed_data()
{
  QTest::addColumn<QString>("tag");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("red");
  for (const char *tag : {"1", "2", "3", "4", "5", "6"}) {
    QTest::addRow("tag %s negative", tag) << QString::fromLatin1(tag) << "-1,234.50" << true;
    QTest::addRow("tag %s positive", tag) << QString::fromLatin1(tag) << "1,234.50" << false;
  }
  // The dashes inside a date do not make it negative.
  QTest::newRow("text with a dash") << "4" << "2006-06-05" << false;
  // A leading dash is not enough either: what follows it has to be a number.
  QTest::newRow("words") << "3" << "-收入" << false;
}

void TestReportWindows::negativeCellsAreRed()
{
  QFETCH(QString, tag);
  QFETCH(QString, text);
  QFETCH(bool, red);
  TReportTypeSet styles;
  styles.SetDefaults();
  // Saved before the window loads its styles, so the local copy can serve as the expected value
  // below.
  QVERIFY(styles.Save());
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  form->RefreshData();  // loads the styles
  TBandCell cell;
  cell.Tag = tag;
  cell.Text = text;
  TCellLook look;
  // A colour that is not expected in any row, so a styler that left the font alone would be
  // noticed.
  look.Font = Qt::green;
  // Calls the preview's styling function directly with a made-up cell, so nothing has to be
  // painted.
  form->ReportView->Styler()(cell, look);
  const QColor own = ReportColor(styles.StyleOfTag(tag)->FontColor);
  QCOMPARE(look.Font, red ? QColor(Qt::red) : own);
  // The sign changes the colour alone; bold comes from the style of the tag in either case.
  QCOMPARE(look.Bold, styles.StyleOfTag(tag)->Bolded);
}

void TestReportWindows::pdfOutput_data()
{
  QTest::addColumn<int>("dpi");
  QTest::newRow("printer of 1200 dpi") << 1200;
  QTest::newRow("printer of 300 dpi") << 300;
}

// Printed to a PDF file, the first page holds every text of the preview's first page
// inside its cell, at the preview's size, whatever the printer's resolution; the page
// head names the day the report was made.
void TestReportWindows::pdfOutput()
{
  QFETCH(int, dpi);
  // Fixes the day that the last check looks for in the page head.
  SetToday(QDate(2024, 7, 3));
  std::unique_ptr<TTestReportFm> form(MakeTestReport());
  form->ReportSet().DateSectIndex = DateSectCustom;
  form->ReportSet().SetBeginDate(QDate(2024, 4, 1));
  form->ReportSet().SetEndDate(QDate(2024, 6, 30));
  form->RefreshData();
  const QString path = QDir(m_book->Folder()).filePath(QStringLiteral("report.pdf"));
  QVERIFY(form->PrintToPdf(path, dpi));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QVERIFY(f.read(5) == "%PDF-");

  // The words of page 1 with their boxes, in points from the page's top-left corner.
  QProcess text;
  // Reads page 1 only; -bbox gives the words with their boxes, and the final dash sends the result
  // to standard output.
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("1"), QStringLiteral("-bbox"), path, QStringLiteral("-")});
  QVERIFY2(text.waitForFinished(30000) && text.exitCode() == 0,
           "pdftotext (poppler-utils, installed by tools/dev.sh) could not read the PDF");
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  // Captures the four edges of the box in groups 1 to 4 and the word, still with HTML entities, in
  // group 5.
  static const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  struct TWord {
    QRectF Box;
    QString Text;
  };
  QList<TWord> words;
  for (auto it = word.globalMatch(out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Turns entities such as &amp; back into characters, so the word can be compared with the text
    // of the cell.
    QTextDocument unescape;
    unescape.setHtml(m.captured(5));
    words << TWord{QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                   unescape.toPlainText()};
  }
  QVERIFY(!words.isEmpty());

  // The cells of the preview are measured in points as well, so their rectangles compare with the
  // word boxes without scaling at either resolution.
  const TBandPage &page = form->ReportView->Layout()->Page(0);
  QStringList texts;
  for (const TBandCell &cell : page.Cells) {
    if (cell.Text.trimmed().isEmpty())
      continue;
    texts << cell.Text;
    // The cell's words, left to right, are its text; each lies inside the cell and is
    // no taller than the cell's font (14 points for the title, 9 for the rest).
    const QRectF room = cell.Rect.adjusted(-1, -1, 1, 1);
    const double points = cell.Tag == u"1" ? 14 : 9;
    QList<TWord> inside;
    // A word belongs to the cell that holds its centre. One that sticks out is therefore still
    // picked up here and then fails the check on its whole box.
    for (const TWord &w : std::as_const(words))
      if (room.contains(w.Box.center()))
        inside << w;
    // The order in which the words are listed need not be the order on the line.
    std::sort(inside.begin(), inside.end(), [](const TWord &a, const TWord &b) { return a.Box.x() < b.Box.x(); });
    QString joined;
    for (const TWord &w : std::as_const(inside)) {
      joined += w.Text;
      QVERIFY2(room.contains(w.Box), qPrintable(cell.Text));
      // For 9 points this allows 6.3 to 12.6, for the title 9.8 to 19.6, so text scaled by the
      // wrong resolution falls outside on either side.
      QVERIFY2(w.Box.height() <= points * 1.4 && w.Box.height() >= points * 0.7, qPrintable(cell.Text));
    }
    // The words come split at blanks, so the blanks are taken out of the expected text too.
    QCOMPARE(joined, QString(cell.Text).remove(u' '));
  }
  QVERIFY(texts.contains(QStringLiteral("制表日期：2024-07-03")));
}

// The windows are widgets, so the tests run under a QApplication.
int main(int argc, char **argv)
{
  return KvTest::RunTests<QApplication, TestReportWindows>(argc, argv);
}
#include "tst_reportwindows.moc"
