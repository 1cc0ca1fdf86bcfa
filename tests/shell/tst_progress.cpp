/*
 * Checks the progress window by calling its free functions and posting ImportStep and ImportTotal
 * messages, then reading the single instance back. Each row of steps_data is a small script that
 * Run plays step by step, after which the state of the window is compared with the row. Further
 * tests cover its look, its immediate release, cancelling, and the main window passing messages
 * on. The window belongs to the whole process, so cleanup closes it between tests and one test
 * does not hand it to the next.
 */
#include "Book.h"
#include "BookFixture.h"
#include "KvMessages.h"
#include "KvTest.h"
#include "MainForm.h"
#include "ProgressForm.h"
#include "SettingUT.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QtTest>

namespace {
// Runs one scripted step against the progress routines:
//   "show T D text" ShowProgress(T, D, text); "show T D" with no text;
//   "step" message one more part; "total N" message new total N; "close" CloseProgress.
void Run(const QString &step)
{
  // The split is at single blanks, so a text in a script must not contain one: just its first word
  // would be used.
  const QStringList w = step.split(QLatin1Char(' '));
  // w.value(3) gives a null string when the text is left out, where w[3] would be out of range.
  if (w[0] == QLatin1String("show"))
    ShowProgress(w[1].toInt(), w[2].toInt(), w.value(3));
  else if (w[0] == QLatin1String("step"))
    PostKvMessage(TProgressForm::Instance(), KvMsg::ImportStep);
  else if (w[0] == QLatin1String("total"))
    PostKvMessage(TProgressForm::Instance(), KvMsg::ImportTotal, w[1].toInt());
  else if (w[0] == QLatin1String("close"))
    CloseProgress();
  // No event loop runs between the steps, so posted messages are delivered here; the next step or
  // comparison then sees their effect.
  QCoreApplication::sendPostedEvents();
}
}

using namespace KvTest;

class TestProgress : public QObject, public BookFixture {
  Q_OBJECT
private slots:
  // Also runs after a comparison that failed and returned early, and between the rows of a table.
  void cleanup() { CloseProgress(); }
  void steps_data();
  void steps();
  void windowLook();
  void closingFreesTheWindow();
  void cancellable_data();
  void cancellable();
  void mainWindowForwardsTheMessages();
};

// The columns after the script give the state at its end. Where shown is false, steps() returns
// before it reads the window, so 0, 0 and the empty text are just fillers.
void TestProgress::steps_data()
{
  QTest::addColumn<QStringList>("script");
  QTest::addColumn<bool>("shown");
  QTest::addColumn<int>("total");
  QTest::addColumn<int>("done");
  QTest::addColumn<QString>("text");
  QTest::newRow("done first shows nothing") << QStringList{"show 10 10 导入"} << false << 0 << 0 << "";
  QTest::newRow("nothing to do shows nothing") << QStringList{"show 0 0"} << false << 0 << 0 << "";
  QTest::newRow("first call")
    << QStringList{"show 10 3"} << true << 10 << 3 << "  正在处理数据...";
  QTest::newRow("step text") << QStringList{"show 10 3 导入账户"} << true << 10 << 3 << "  导入账户";
  // An empty text on a later call leaves the old text in place while the count still moves from 3
  // to 4.
  QTest::newRow("empty text keeps the step")
    << QStringList{"show 10 3 导入账户", "show 10 4"} << true << 10 << 4 << "  导入账户";
  QTest::newRow("messages step on")
    << QStringList{"show 10 3", "step", "step"} << true << 10 << 5 << "  正在处理数据...";
  // 2 and three steps would make 5, but the count is held at 3. The window also stays open:
  // reaching the total by messages does not close it, unlike a ShowProgress call whose count
  // equals the total.
  QTest::newRow("steps stop at the total")
    << QStringList{"show 3 2", "step", "step", "step"} << true << 3 << 3 << "  正在处理数据...";
  // The new total leaves the count at 3, so the step makes it 4 of 40.
  QTest::newRow("new total")
    << QStringList{"show 10 3", "total 40", "step"} << true << 40 << 4 << "  正在处理数据...";
  QTest::newRow("total 0 keeps the total")
    << QStringList{"show 10 3", "total 0", "total -5"} << true << 10 << 3 << "  正在处理数据...";
  QTest::newRow("done closes") << QStringList{"show 10 3 a", "show 10 10"} << false << 0 << 0 << "";
  QTest::newRow("close") << QStringList{"show 10 3 a", "close"} << false << 0 << 0 << "";
  // The second window starts afresh: the text "a" is gone and the default text is back.
  QTest::newRow("reopened after close")
    << QStringList{"show 10 3 a", "close", "show 5 1"} << true << 5 << 1 << "  正在处理数据...";
  QTest::newRow("messages without a window")
    << QStringList{"step", "total 9"} << false << 0 << 0 << "";
}

void TestProgress::steps()
{
  QFETCH(QStringList, script);
  QFETCH(bool, shown);
  QFETCH(int, total);
  QFETCH(int, done);
  QFETCH(QString, text);
  for (const QString &step : script)
    Run(step);
  TProgressForm *form = TProgressForm::Instance();
  QCOMPARE(form != nullptr, shown);
  // Reached without a window only in rows that expect none, since a mismatch has already returned
  // from the QCOMPARE above.
  if (!form)
    return;
  QVERIFY(form->isVisible());
  QCOMPARE(form->Total(), total);
  QCOMPARE(form->Done(), done);
  QCOMPARE(form->StepText(), text);
}

void TestProgress::windowLook()
{
  ShowProgress(100, 1, QStringLiteral("生成报表"));
  TProgressForm *form = TProgressForm::Instance();
  QVERIFY(form);
  QCOMPARE(form->windowTitle(), QStringLiteral("ProGressFM"));
  QCOMPARE(form->size(), QSize(359, 53));
  QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
  QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  QVERIFY(form->isWindow());
  // The tolerance of 2 allows for rounding when odd sizes such as 359 by 53 are halved.
  const QPoint screenCentre = QApplication::primaryScreen()->availableGeometry().center();
  QVERIFY2((form->frameGeometry().center() - screenCentre).manhattanLength() <= 2,
           "the window is centred on the screen");
  // One window for the whole program: a second call reuses it.
  ShowProgress(100, 2);
  QCOMPARE(TProgressForm::Instance(), form);
  int windows = 0;
  // Counts the windows themselves, so a second one that Instance() does not return would be
  // noticed.
  for (QWidget *w : QApplication::topLevelWidgets())
    windows += qobject_cast<TProgressForm *>(w) ? 1 : 0;
  QCOMPARE(windows, 1);
}

void TestProgress::closingFreesTheWindow()
{
  ShowProgress(5, 1);
  // QPointer turns null when the object is destroyed, which a plain pointer could not show.
  QPointer<TProgressForm> form = TProgressForm::Instance();
  QVERIFY(form);
  ShowProgress(5, 5);
  QVERIFY(form.isNull());  // freed at once, not at some later turn of the event loop
  CloseProgress();         // nothing left to close
  QVERIFY(!TProgressForm::Instance());
}

void TestProgress::cancellable_data()
{
  QTest::addColumn<bool>("offered");  // shown through ShowCancellableProgress
  QTest::addColumn<bool>("byKey");     // Escape rather than a click
  QTest::newRow("plain window: Escape does nothing") << false << true;
  QTest::newRow("click on 取消") << true << false;
  QTest::newRow("Escape") << true << true;
}

// Only an operation that asked for it can be stopped; the stop holds until the window
// closes and keeps the other windows from input meanwhile.
void TestProgress::cancellable()
{
  QFETCH(bool, offered);
  QFETCH(bool, byKey);
  if (offered)
    ShowCancellableProgress(10, 1, QStringLiteral("导出交易记录..."));
  else
    ShowProgress(10, 1, QStringLiteral("导出交易记录..."));
  TProgressForm *form = TProgressForm::Instance();
  QVERIFY(form);
  QCOMPARE(form->CancelButton() != nullptr, offered);
  QCOMPARE(QApplication::activeModalWidget() == form, offered);
  QVERIFY(!ProgressCancelled());
  // A row that clicks must also offer cancelling: CancelButton() is null in the plain window.
  if (byKey)
    QTest::keyClick(form, Qt::Key_Escape);
  else
    QTest::mouseClick(form->CancelButton(), Qt::LeftButton);
  QCOMPARE(ProgressCancelled(), offered);
  // A later progress call must not undo the request: the flag stays set and the new text is not
  // shown. In the plain window the same call shows its own text.
  ShowProgress(10, 2, QStringLiteral("导出交易记录..."));
  QCOMPARE(ProgressCancelled(), offered);
  QCOMPARE(form->StepText(), offered ? QStringLiteral("  正在取消...") : QStringLiteral("  导出交易记录..."));
  CloseProgress();
  QVERIFY(!ProgressCancelled());
}

void TestProgress::mainWindowForwardsTheMessages()
{
  StartBook();
  m_book.reset();  // the book reads the settings made after it
  TSettings settings;
  m_book = std::make_unique<TBook>(m_connect.get());
  auto mainForm = std::make_unique<TMainForm>(*m_book);
  // Runs on an early return too. The form goes before the book it was built on, and the guard,
  // being declared last, acts while settings still exists.
  const auto done = qScopeGuard([&] {
    mainForm.reset();
    m_book.reset();
    FinishBook();
  });
  ShowProgress(10, 2, QStringLiteral("导入"));
  PostKvMessage(mainForm.get(), KvMsg::ImportTotal, 20);
  PostKvMessage(mainForm.get(), KvMsg::ImportStep);
  // Waits while the posted messages are handled; 2 becoming 3 shows that the main window passed
  // the step on. The total was posted first, so it can be compared directly afterwards.
  QTRY_COMPARE(TProgressForm::Instance()->Done(), 3);
  QCOMPARE(TProgressForm::Instance()->Total(), 20);
  CloseProgress();
  // Without a progress window the main window takes the messages and drops them.
  QCOMPARE(SendKvMessage(mainForm.get(), KvMsg::ImportStep), qintptr(0));
  QVERIFY(!TProgressForm::Instance());
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestProgress>(argc, argv);
}

#include "tst_progress.moc"
