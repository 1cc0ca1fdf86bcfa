/*
 * Drives the first-setup wizard through the main form's start, on its own and from the settings,
 * and checks what it leaves in the settings, the theme, the book template and the newly opened
 * book. The wizard runs modally, so a test queues its clicks with WhenWizardShows before it makes
 * the call that opens it. The categories of the chosen household are written into the template,
 * and new books take them from there. Settings, theme and template finisher outlive a single call,
 * so init and cleanup reset them around each test.
 */
#include "Book.h"
#include "BookFixture.h"
#include "BookSchema.h"
#include "FirstSetupDlg.h"
#include "KvTest.h"
#include "MainForm.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "Themes.h"
#include "WizardBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace KvTest;

namespace {

// The names of the user categories of a book file, in id order.
QString UserCategories(const QString &book)
{
  // User categories have ids from 100 up. The inner select sets the order in which names are
  // joined; group_concat over no rows gives null, which coalesce turns into an empty string.
  return ValueOnBook(book, QStringLiteral("select coalesce(group_concat(cname, ','), '') as v from "
                                          "(select cname from TBCategory where id>=100 order by id)"));
}

// The set kept for one household type, joined the same way as in UserCategories so that the two
// strings can be compared directly.
QString StoredCategories(const QString &book, int household)
{
  return ValueOnBook(book, QStringLiteral("select coalesce(group_concat(cname, ','), '') as v from "
                                          "(select cname from TBCategoryStored where persontype=%1 order by id)")
                               .arg(household));
}

QString BuiltInCategories(const QString &book)
{
  // Ids below 100 belong to the built-in categories; the wizard has to leave them as they are.
  return ValueOnBook(book, QStringLiteral("select group_concat(id, ',') as v from "
                                          "(select id from TBCategory where id<100 order by id)"));
}

// More than a path lookup: the call also brings the template up to date, and
// rebuiltTemplateKeepsCategories uses it to trigger a rebuild.
QString TemplatePath() { return BookSchema::EnsureTemplate(DataDir()); }

// 0x10. Taken out of 0x3FFE it leaves 0x3FEE, the account kinds expected after a finished wizard.
constexpr quint16 ChequeBit = 1u << 4;

// Runs what once the wizard is up, from the event loop of its modal run.
void WhenWizardShows(std::function<void(TFirstSetupDlg &)> what)
{
  // The cast gives null both when no modal window is up and when it is another kind of window. In
  // either case the callback queues itself again, so the main form may need several turns of the
  // event loop before its wizard opens.
  QTimer::singleShot(0, [what] {
    auto *dlg = qobject_cast<TFirstSetupDlg *>(QApplication::activeModalWidget());
    if (!dlg) {
      WhenWizardShows(what);  // not up yet
      return;
    }
    what(*dlg);
  });
}

// A radio button takes clicks on its circle and words only: it is clicked at its circle.
void Click(QAbstractButton *button)
{
  // mouseClick without a position hits the middle of the widget, which on a wide radio button can
  // lie beyond its words.
  if (qobject_cast<QRadioButton *>(button))
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  else
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestFirstSetup : public QObject, public BookFixture {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void firstRunOutcomes_data();
  void firstRunOutcomes();
  void secondStartDoesNotShowWizard();
  void stepsAtFirstRun();
  void runFromSettings_data();
  void runFromSettings();
  void failedRewriteKeepsTemplate_data();
  void failedRewriteKeepsTemplate();
  void rebuiltTemplateKeepsCategories_data();
  void rebuiltTemplateKeepsCategories();

private:
  std::unique_ptr<TMainForm> NewForm();
  void StartForm(TMainForm &form);
  void NewSettings();

  // Replaced by NewSettings to play another start of the program.
  std::unique_ptr<TSettings> m_settings;
  // How often the main form asked for the open-book dialog; the hook counts and opens nothing.
  int m_dialogs = 0;
  // How often the main form called its first-setup hook, added up over all starts within one test.
  int m_wizards = 0;
};

// Sets up a first start: the fixture's book is dropped, the ini file removed, and only then are
// settings and book created, so no stored value from an earlier test is read.
void TestFirstSetup::init()
{
  StartBook();
  m_book.reset();
  QFile::remove(QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(QStringLiteral("Program/Korvane.ini")));
  NewSettings();
  m_book = std::make_unique<TBook>(m_connect.get());
  m_dialogs = 0;
  m_wizards = 0;
  Themes::Free();
}

void TestFirstSetup::cleanup()
{
  // A finisher set during a test would otherwise still act on templates built for later tests.
  BookSchema::SetTemplateFinisher({});
  m_book.reset();
  m_settings.reset();
  Themes::Free();
  FinishBook();
}

// A start of the program: the settings object counts the start.
void TestFirstSetup::NewSettings()
{
  // Reset first, because make_unique alone would construct the new object while the old one still
  // exists.
  m_settings.reset();
  m_settings = std::make_unique<TSettings>();
}

std::unique_ptr<TMainForm> TestFirstSetup::NewForm()
{
  TMainFormHooks hooks;
  hooks.OpenBookDialog = [this] { ++m_dialogs; };
  auto form = std::make_unique<TMainForm>(*m_book, hooks);
  // Set after construction because the hook needs the form's address. The raw pointer stays valid
  // when the unique_ptr is returned, since the form itself does not move.
  form->Hooks().FirstSetup = [this, f = form.get()] {
    ++m_wizards;
    return FirstSetup::FirstRunAtStartUp(f);
  };
  return form;
}

void TestFirstSetup::StartForm(TMainForm &form)
{
  form.show();
  // Keeps processing events until the start timer has stopped; the wizard's modal run and its
  // queued clicks take place in here.
  QTRY_VERIFY(!form.StartTimer().isActive());
}

// household, nav and start are the buttons to click, one for each step; the later columns hold
// what should be found afterwards.
void TestFirstSetup::firstRunOutcomes_data()
{
  QTest::addColumn<int>("household");
  QTest::addColumn<int>("nav");
  QTest::addColumn<int>("start");
  QTest::addColumn<bool>("finish");
  QTest::addColumn<int>("character");  // UserCharacter afterwards
  QTest::addColumn<int>("navStyle");   // NavBarStyle afterwards
  QTest::addColumn<QString>("theme");
  QTest::addColumn<QString>("opened");  // the book's file name; empty: the open-book dialog

  QTest::newRow("family, centers, start now: journal of the new book")
      << 0 << 0 << 0 << true << 0 << 0 << "温馨的家" << "我的家.kv4";
  QTest::newRow("couple, groups, tour") << 1 << 1 << 2 << true << 1 << 1 << "二人世界" << "我的家.kv4";
  // Start choice 1 opens no book: the path stays empty and the dialog is asked for once.
  QTest::newRow("single man, open an old book") << 2 << 0 << 1 << true << 2 << 0 << "潇洒男士" << "";
  // Household 3 and style 0 are clicked, yet UserCharacter stays 0 and NavBarStyle 1, because
  // cancelling discards both. Start choice 2 still counts, so the new book opens.
  QTest::newRow("office lady cancelled: nothing written, still starts as chosen")
      << 3 << 0 << 2 << false << 0 << 1 << "温馨的家" << "我的家.kv4";
}

void TestFirstSetup::firstRunOutcomes()
{
  QFETCH(int, household);
  QFETCH(int, nav);
  QFETCH(int, start);
  QFETCH(bool, finish);
  QFETCH(int, character);
  QFETCH(int, navStyle);
  QFETCH(QString, theme);
  QFETCH(QString, opened);
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  const quint16 kindsBefore = m_settings->UseAcctType;
  // Read before the wizard runs, to show later that rewriting the categories left the built-in
  // ones alone.
  const QString builtIns = BuiltInCategories(TemplatePath());
  auto form = NewForm();
  // Captures by value, as it runs later from the event loop. Clicking a household or a style moves
  // the wizard on, so each click finds its buttons on the current step.
  WhenWizardShows([=](TFirstSetupDlg &dlg) {
    Click(dlg.HouseholdButton(household));
    Click(dlg.NavButton(nav));
    Click(dlg.StartButton(start));
    Click(finish ? dlg.WizardCtrl->NextButton() : dlg.WizardCtrl->CancelButton());
  });
  StartForm(*form);
  QCOMPARE(m_wizards, 1);
  QCOMPARE(m_settings->UserCharacter, character);
  QCOMPARE(m_settings->NavBarStyle, navStyle);
  // The style the user took is in Korvane.ini, the default one too.
  QCOMPARE(m_settings->IniFile().ReadString(QStringLiteral("Korvane"), QStringLiteral("NavBarStyle"), QString()),
           finish ? QString::number(navStyle) : QString());
  QCOMPARE(Themes::CurrentTheme(), theme);
  QCOMPARE(m_settings->ThemeName, theme);
  if (finish) {
    // Together the two checks allow just one value: the cheque bit is clear, and setting it gives
    // 0x3FFE, so the kinds are 0x3FEE whatever the household.
    QVERIFY(!(m_settings->UseAcctType & ChequeBit));
    QCOMPARE(quint16(m_settings->UseAcctType | ChequeBit), quint16(0x3FFE));
  } else {
    QCOMPARE(m_settings->UseAcctType, kindsBefore);
  }
  QCOMPARE(QFileInfo(form->OpenBookPath()).fileName(), opened);
  QCOMPARE(m_dialogs, opened.isEmpty() ? 1 : 0);
  // New books start with the household's stored categories and the built-in ones.
  const QString book = opened.isEmpty() ? TemplatePath() : form->OpenBookPath();
  // Goes by the stored character, not the button clicked: the cancelled row clicks household 3 but
  // expects the set of household 0.
  const QString expected = StoredCategories(TemplatePath(), character);
  QVERIFY(!expected.isEmpty());
  QCOMPARE(UserCategories(book), expected);
  QCOMPARE(BuiltInCategories(book), builtIns);
}

void TestFirstSetup::secondStartDoesNotShowWizard()
{
  ScriptedPrompter p;
  m_settings->SetExitKind(1);
  {
    auto form = NewForm();
    WhenWizardShows([](TFirstSetupDlg &dlg) {
      Click(dlg.HouseholdButton(1));
      Click(dlg.NavButton(0));
      Click(dlg.WizardCtrl->NextButton());  // the start choice as preselected: start now
    });
    StartForm(*form);
    QCOMPARE(m_wizards, 1);
    QCOMPARE(QFileInfo(form->OpenBookPath()).fileName(), QStringLiteral("我的家.kv4"));
    QVERIFY(form->close());
  }
  // The first form kept a reference to the old book, so it had to be gone, at the end of the block
  // above, before the book is replaced.
  m_book = std::make_unique<TBook>(m_connect.get());
  NewSettings();  // the second start
  auto form = NewForm();
  StartForm(*form);
  // Still the one from the first start, as the counter is not reset in between.
  QCOMPARE(m_wizards, 1);
  QCOMPARE(QFileInfo(form->OpenBookPath()).fileName(), QStringLiteral("我的家.kv4"));
  QCOMPARE(m_settings->UserCharacter, 1);
  QCOMPARE(m_settings->NavBarStyle, 0);
}

void TestFirstSetup::stepsAtFirstRun()
{
  m_settings->SetUserCharacter(7);  // unknown: the first household type
  m_settings->SetNavBarStyle(0);
  // The first-run form of the wizard, with three steps. It is shown without a modal run, so the
  // test clicks it directly.
  TFirstSetupDlg dlg(true);
  dlg.show();
  QCOMPARE(dlg.windowTitle(), QStringLiteral("澜衡dare个性化设置向导"));
  QVERIFY(dlg.HouseholdButton(0)->isChecked());
  QVERIFY(dlg.NavButton(0)->isChecked());
  QVERIFY(dlg.StartButton(TFirstSetupDlg::StartNow)->isChecked());
  QCOMPARE(dlg.StepCaption(), QStringLiteral("第一步：您的画像"));

  // Pointing shows the large picture, leaving hides it; the wizard keeps its size.
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  // Lets the layout settle before the size is taken; the later call gives a resize caused by the
  // picture the chance to happen before the comparison.
  QApplication::processEvents();
  const QSize size = dlg.size();
  // The events are sent by hand, so the result does not depend on where the real pointer is.
  QApplication::sendEvent(dlg.HouseholdButton(2), &enter);
  QVERIFY(dlg.LargePicture()->isVisible());
  QApplication::processEvents();
  QCOMPARE(dlg.size(), size);
  QApplication::sendEvent(dlg.HouseholdButton(2), &leave);
  QVERIFY(!dlg.LargePicture()->isVisible());

  Click(dlg.HouseholdButton(3));
  QCOMPARE(dlg.Household(), 3);
  QVERIFY(!dlg.HouseholdButton(0)->isChecked());
  QCOMPARE(dlg.StepCaption(), QStringLiteral("第二步：您喜欢的操作风格"));
  Click(dlg.NavButton(1));
  QVERIFY(!dlg.NavButton(0)->isChecked());
  QCOMPARE(dlg.StepCaption(), QStringLiteral("第三步：让我们开始吧"));
  // The button carries the finishing text on the last step only and changes back when the user
  // returns to step two.
  QCOMPARE(dlg.WizardCtrl->NextButton()->text(), QStringLiteral("完成"));
  Click(dlg.WizardCtrl->BackButton());
  QCOMPARE(dlg.StepCaption(), QStringLiteral("第二步：您喜欢的操作风格"));
  QCOMPARE(dlg.WizardCtrl->NextButton()->text(), QStringLiteral("下一步 >"));
  // Nothing is written before "完成".
  QCOMPARE(m_settings->UserCharacter, 7);
  QCOMPARE(m_settings->NavBarStyle, 0);
}

// The stored household is 2 and the wizard clicks 3, so the character column tells whether the
// choice was taken over.
void TestFirstSetup::runFromSettings_data()
{
  QTest::addColumn<bool>("finish");
  QTest::addColumn<int>("result");
  QTest::addColumn<int>("character");  // the template's categories follow it either way
  QTest::newRow("finished") << true << int(TFirstSetupDlg::ClosedOk) << 3;
  QTest::newRow("cancelled: settings kept, template still rewritten") << false << int(TFirstSetupDlg::Cancelled) << 2;
}

void TestFirstSetup::runFromSettings()
{
  QFETCH(bool, finish);
  QFETCH(int, result);
  QFETCH(int, character);
  m_settings->SetUserCharacter(2);
  m_settings->SetNavBarStyle(1);
  const quint16 kindsBefore = m_settings->UseAcctType;
  const QString tpl = TemplatePath();
  // Set 0 is neither of the expected results, 2 or 3, so the final comparison holds only if the
  // wizard's run rewrote the template.
  QVERIFY(FirstSetup::ReloadTemplateCategories(DataDir(), 0));  // another household's set
  WhenWizardShows([finish](TFirstSetupDlg &dlg) {
    QVERIFY(!dlg.FirstRun());
    // No buttons exist for the start choice here, as this run has only the first two steps.
    QVERIFY(!dlg.StartButton(0));
    QVERIFY(dlg.HouseholdButton(2)->isChecked());
    // "下一步 >" on the first step reaches the last one, where it finishes.
    Click(dlg.WizardCtrl->NextButton());
    QCOMPARE(dlg.StepCaption(), QStringLiteral("第二步：您喜欢的操作风格"));
    QCOMPARE(dlg.WizardCtrl->NextButton()->text(), QStringLiteral("完成"));
    Click(dlg.WizardCtrl->BackButton());
    Click(dlg.HouseholdButton(3));  // moves on by itself
    Click(dlg.NavButton(0));        // stays: no third step
    QCOMPARE(dlg.StepCaption(), QStringLiteral("第二步：您喜欢的操作风格"));
    Click(finish ? dlg.WizardCtrl->NextButton() : dlg.WizardCtrl->CancelButton());
  });
  // Blocks until the queued callback has finished or cancelled the wizard.
  QCOMPARE(FirstSetup::RunFirstSetup(false), result);
  QCOMPARE(m_settings->UserCharacter, character);
  QCOMPARE(m_settings->NavBarStyle, finish ? 0 : 1);
  QCOMPARE(m_settings->UseAcctType, finish ? quint16(0x3FFE & ~ChequeBit) : kindsBefore);
  QCOMPARE(UserCategories(tpl), StoredCategories(tpl, character));
}

void TestFirstSetup::failedRewriteKeepsTemplate_data()
{
  QTest::addColumn<QString>("breakIt");  // a statement that makes the rewrite fail on the template
  // The trigger stops the rewrite at id 130, when the old rows may be gone and some new ones in.
  // SQLite's abort undoes just the failing statement, so the old names survive only if the rewrite
  // is rolled back as a whole.
  QTest::newRow("insert refused halfway")
      << "create trigger Refuse before insert on TBCategory when new.id = 130 "
         "begin select raise(abort, 'refused'); end";
  QTest::newRow("stored sets gone") << "drop table TBCategoryStored";
}

void TestFirstSetup::failedRewriteKeepsTemplate()
{
  QFETCH(QString, breakIt);
  const QString tpl = TemplatePath();
  QVERIFY(FirstSetup::ReloadTemplateCategories(DataDir(), 1));
  const QString before = UserCategories(tpl);
  // Compared before the template is broken, since one row drops the very table StoredCategories
  // reads.
  QCOMPARE(before, StoredCategories(tpl, 1));
  ExecOnBook(tpl, breakIt);
  QString error;
  // Asks for set 0 while set 1 is in place, so even a partial rewrite would change the names.
  QVERIFY(!FirstSetup::ReloadTemplateCategories(DataDir(), 0, &error));
  QVERIFY(!error.isEmpty());
  QCOMPARE(UserCategories(tpl), before);
  // The wizard passes over the failure: the settings chosen stay written.
  m_settings->SetUserCharacter(0);
  WhenWizardShows([](TFirstSetupDlg &dlg) {
    Click(dlg.HouseholdButton(2));
    Click(dlg.WizardCtrl->NextButton());
  });
  // The run still reports success: UserCharacter becomes 2 while the template keeps the set of
  // household 1.
  QCOMPARE(FirstSetup::RunFirstSetup(false), int(TFirstSetupDlg::ClosedOk));
  QCOMPARE(m_settings->UserCharacter, 2);
  QCOMPARE(UserCategories(tpl), before);
}

void TestFirstSetup::rebuiltTemplateKeepsCategories_data()
{
  QTest::addColumn<int>("character");
  QTest::newRow("household 1") << 1;
  QTest::newRow("household 3") << 3;
}

// The program's book scripts changed since the template was built: it is built again,
// and still holds the household's categories, not only the built-in ones.
void TestFirstSetup::rebuiltTemplateKeepsCategories()
{
  QFETCH(int, character);
  // Has to come before the rebuild, which would otherwise leave the template with the built-in
  // categories only.
  FirstSetup::KeepCategoriesInTemplate();
  m_settings->SetUserCharacter(character);
  const QString tpl = TemplatePath();
  QVERIFY(FirstSetup::ReloadTemplateCategories(DataDir(), character));
  const QString chosen = UserCategories(tpl);
  QVERIFY(!chosen.isEmpty());
  // The stamp no longer matches that of the current scripts, so the next TemplatePath call builds
  // the template anew.
  ExecOnBook(tpl, QStringLiteral("PRAGMA user_version=1"));  // built from older scripts
  // With the user rows gone, the names found at the end must come from the household in the
  // settings and not from leftovers in the old file.
  ExecOnBook(tpl, QStringLiteral("delete from TBCategory where id>=100"));
  // The rebuild happens inside this call and has to keep the same path.
  QCOMPARE(TemplatePath(), tpl);
  QCOMPARE(ValueOnBook(tpl, QStringLiteral("select user_version as v from pragma_user_version")).toInt(),
           BookSchema::ScriptStamp(BookSchema::BookScript()));
  QCOMPARE(UserCategories(tpl), chosen);
}

int main(int argc, char **argv)
{
  return KvTest::RunTests<QApplication, TestFirstSetup>(argc, argv);
}

#include "tst_firstsetup.moc"
