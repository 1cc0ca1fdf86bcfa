/*
 * Drives a wizard bar with simulated clicks and direct index changes, then compares its page,
 * captions, button states and callback counts with what is expected. The table-driven tests
 * describe user actions as short scripts that the fixture replays on a fresh bar and book for each
 * row. The other tests set up the bar step by step, because the order of calls is what they check:
 * losing a book, forcing the finished state, changing captions.
 */
#include "KvTest.h"
#include "WizardBar.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

namespace {
// A bar driving a book of n pages named P1, P2, ... that counts what it reports.
struct TBarFixture {
  explicit TBarFixture(int pages)
  {
    book = std::make_unique<QStackedWidget>();
    for (int i = 0; i < pages; ++i) {
      auto *page = new QWidget;
      page->setObjectName(QStringLiteral("P%1").arg(i + 1));
      book->addWidget(page);
    }
    // The callbacks are in place before the book is attached, so a page change reported by
    // attaching would be counted; the row "first page" expects 0. They capture this, so the
    // fixture must stay where it was built.
    bar.OnPageChange = [this] { ++pageChanges; };
    bar.OnFinishClick = [this] { ++finishes; };
    bar.OnNextClick = [this](bool &allow) { allow = !vetoNext; };
    bar.OnBackClick = [this](bool &allow) { allow = !vetoBack; };
    bar.SetNoteBook(book.get());
  }
  // N clicks Next, B clicks Back, a digit sets the page index (9 stands for -1).
  void Run(const QString &script)
  {
    // Steps run in order on the same bar: "1N" jumps to index 1, then clicks Next to reach index
    // 2. Other characters are skipped.
    for (QChar c : script) {
      if (c == u'N')
        QTest::mouseClick(bar.NextButton(), Qt::LeftButton);
      else if (c == u'B')
        QTest::mouseClick(bar.BackButton(), Qt::LeftButton);
      else if (c.isDigit())
        bar.SetPageIndex(c == u'9' ? -1 : c.digitValue());
    }
  }
  // Declared before bar and so destroyed after it: the bar never outlives its book here.
  std::unique_ptr<QStackedWidget> book;
  TWizardCtrl bar;
  bool vetoNext = false;
  bool vetoBack = false;
  int pageChanges = 0;
  int finishes = 0;
};
}

class TestWizardBar : public QObject {
  Q_OBJECT
private slots:
  // Qt Test pairs slots by name: the one ending in _data fills the table, and its partner runs
  // once per row.
  void pageFlow_data();
  void pageFlow();
  void vetoKeepsEverything_data();
  void vetoKeepsEverything();
  void plainBarWithoutBook();
  void finishedOnlySwitchesOn();
  void captionsFollowTheState();
};

void TestWizardBar::pageFlow_data()
{
  QTest::addColumn<int>("pages");
  QTest::addColumn<QString>("script");
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("pageName");
  QTest::addColumn<bool>("backEnabled");
  QTest::addColumn<QString>("nextText");
  QTest::addColumn<bool>("finished");
  QTest::addColumn<int>("pageChanges");
  QTest::addColumn<int>("finishes");

  const QString next = QStringLiteral("下一步 >"), finish = QStringLiteral("完成");
  QTest::newRow("first page") << 3 << "" << 0 << "P1" << false << next << false << 0 << 0;
  QTest::newRow("middle page") << 3 << "N" << 1 << "P2" << true << next << false << 1 << 0;
  QTest::newRow("last page") << 3 << "NN" << 2 << "P3" << true << finish << true << 2 << 0;
  // The third click finds the bar already on index 2, so it raises finishes to 1 and leaves
  // pageChanges at 2.
  QTest::newRow("next on the last page only finishes") << 3 << "NNN" << 2 << "P3" << true << finish << true << 2 << 1;
  // Leaving the last page by Back clears the finished state and brings the Next caption back; the
  // three moves count as three changes.
  QTest::newRow("back from the last page") << 3 << "NNB" << 1 << "P2" << true << next << false << 3 << 0;
  QTest::newRow("back on page 0 does nothing") << 3 << "B" << 0 << "P1" << false << next << false << 0 << 0;
  // Index 0 is both first and last here, so Back is disabled while Next already shows the finish
  // caption.
  QTest::newRow("one page finishes at once") << 1 << "N" << 0 << "P1" << false << finish << true << 0 << 1;
  QTest::newRow("index to the last page") << 3 << "2" << 2 << "P3" << true << finish << true << 1 << 0;
  QTest::newRow("index to the current page") << 3 << "0" << 0 << "P1" << false << next << false << 0 << 0;
  QTest::newRow("index -1 ignored") << 3 << "9" << 0 << "P1" << false << next << false << 0 << 0;
  // Three pages allow indexes 0 to 2, so 3 is the first value out of range.
  QTest::newRow("index past the end ignored") << 3 << "3" << 0 << "P1" << false << next << false << 0 << 0;
  QTest::newRow("next page by index") << 3 << "1N" << 2 << "P3" << true << finish << true << 2 << 0;
}

void TestWizardBar::pageFlow()
{
  QFETCH(int, pages);
  QFETCH(QString, script);
  TBarFixture f(pages);
  f.Run(script);
  // QTEST takes the expected value from the named column of the current row, so only the inputs
  // are fetched above.
  QTEST(f.bar.PageIndex(), "page");
  QTEST(f.book->currentIndex(), "page");
  QTEST(f.bar.PageName(), "pageName");
  QTEST(f.bar.BackButton()->isEnabled(), "backEnabled");
  QVERIFY(f.bar.NextButton()->isEnabled());
  QTEST(f.bar.NextButton()->text(), "nextText");
  QTEST(f.bar.Finished(), "finished");
  QTEST(f.pageChanges, "pageChanges");
  QTEST(f.finishes, "finishes");
}

void TestWizardBar::vetoKeepsEverything_data()
{
  QTest::addColumn<QString>("script");
  QTest::addColumn<bool>("vetoNext");
  QTest::addColumn<int>("page");
  QTest::newRow("next vetoed on page 0") << "N" << true << 0;
  QTest::newRow("back vetoed on page 1") << "B" << false << 1;
}

void TestWizardBar::vetoKeepsEverything()
{
  QFETCH(QString, script);
  QFETCH(bool, vetoNext);
  TBarFixture f(3);
  // The Back row has to stand on page 1 first, and this click must come before a veto is set.
  if (!vetoNext)
    f.Run(QStringLiteral("N"));
  // Taken after the setup click, so the Back row starts from 1 change and the Next row from 0.
  const int changesBefore = f.pageChanges;
  const QString nameBefore = f.bar.PageName();
  const bool backBefore = f.bar.BackButton()->isEnabled();
  f.vetoNext = vetoNext;
  f.vetoBack = !vetoNext;
  f.Run(script);
  QTEST(f.bar.PageIndex(), "page");
  QCOMPARE(f.bar.PageName(), nameBefore);
  QCOMPARE(f.bar.BackButton()->isEnabled(), backBefore);
  QCOMPARE(f.bar.NextButton()->text(), QStringLiteral("下一步 >"));
  QCOMPARE(f.pageChanges, changesBefore);
}

void TestWizardBar::plainBarWithoutBook()
{
  // Without a book, and again once the book it drove is gone.
  TWizardCtrl bar;
  int finishes = 0, backs = 0;
  bar.OnFinishClick = [&] { ++finishes; };
  bar.OnBackClick = [&](bool &) { ++backs; };
  // Both rounds expect the same bookless state; the counters carry over, hence round + 1.
  for (int round = 0; round < 2; ++round) {
    QCOMPARE(bar.PageIndex(), -1);
    QVERIFY(bar.PageName().isEmpty());
    // Without a book Back stays enabled and reports its click, unlike on page 0 of a book.
    QVERIFY(bar.BackButton()->isEnabled());
    QVERIFY(bar.NextButton()->isEnabled());
    QVERIFY(bar.CancelButton()->isEnabled());
    QCOMPARE(bar.NextButton()->text(), QStringLiteral("完成"));
    QVERIFY(bar.Finished());
    QTest::mouseClick(bar.NextButton(), Qt::LeftButton);
    QTest::mouseClick(bar.BackButton(), Qt::LeftButton);
    QCOMPARE(finishes, round + 1);
    QCOMPARE(backs, round + 1);
    if (round == 0) {
      auto *book = new QStackedWidget;
      book->addWidget(new QWidget);
      book->addWidget(new QWidget);
      bar.SetNoteBook(book);
      // Two pages with the first one current give the Next caption, which shows that the book was
      // really taken up before it is deleted.
      QCOMPARE(bar.NextButton()->text(), QStringLiteral("下一步 >"));
      // The book goes while still attached; round 1 then expects index -1, so the bar must not
      // keep using the old pointer.
      delete book;
    }
  }
}

void TestWizardBar::finishedOnlySwitchesOn()
{
  TBarFixture f(3);
  f.bar.SetFinished(false);
  QVERIFY(!f.bar.Finished());
  f.bar.SetFinished(true);
  QVERIFY(f.bar.Finished());
  QCOMPARE(f.bar.NextButton()->text(), QStringLiteral("完成"));
  // Once on, the state ignores false; in the scripts above it is a page change that clears it.
  f.bar.SetFinished(false);
  QVERIFY(f.bar.Finished());
  // Next now finishes instead of moving on.
  f.Run(QStringLiteral("N"));
  QCOMPARE(f.finishes, 1);
  QCOMPARE(f.bar.PageIndex(), 0);
}

void TestWizardBar::captionsFollowTheState()
{
  TBarFixture f(2);
  f.bar.SetCaptionOfFinish(QStringLiteral("结束"));
  QCOMPARE(f.bar.NextButton()->text(), QStringLiteral("下一步 >"));
  f.bar.SetCaptionOfNext(QStringLiteral("继续"));
  QCOMPARE(f.bar.NextButton()->text(), QStringLiteral("继续"));
  f.Run(QStringLiteral("N"));
  QCOMPARE(f.bar.NextButton()->text(), QStringLiteral("结束"));
  // A new Next caption must not replace the finish caption on display at the last page.
  f.bar.SetCaptionOfNext(QStringLiteral("往后"));
  QCOMPARE(f.bar.NextButton()->text(), QStringLiteral("结束"));
  int helps = 0, cancels = 0;
  f.bar.OnHelpClick = [&] { ++helps; };
  f.bar.OnCancelClick = [&] { ++cancels; };
  f.bar.SetHelpVisible(true);
  QTest::mouseClick(f.bar.HelpButton(), Qt::LeftButton);
  QTest::mouseClick(f.bar.CancelButton(), Qt::LeftButton);
  QCOMPARE(helps, 1);
  QCOMPARE(cancels, 1);
  f.bar.SetHelpVisible(false);
  // The test never shows the bar itself, so isVisible would be false either way; isHidden tells
  // whether the button was hidden explicitly.
  QVERIFY(f.bar.HelpButton()->isHidden());
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestWizardBar>(argc, argv);
}
#include "tst_wizardbar.moc"
