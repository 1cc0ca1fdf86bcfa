/*
 * Checks how an exception becomes the lines of an error report, how the report window shows and
 * copies them, and what the about box displays. Time and system are fixed values here, so whole
 * reports can be compared literally. The window tests take two routes: one builds the form
 * directly and drives it, the other goes through ShowExternalException, which runs the window
 * modally. For that second route a WhenReportShown callback has to be queued first, since it
 * inspects the window and closes it so that the call can return.
 */
#include "AboutForm.h"
#include "Clock.h"
#include "ErrProcess.h"
#include "ExternalExceptionFm.h"
#include "KvTest.h"
#include "Money.h"
#include "sdObject.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

// Lets QTest store these functions in a data column and QFETCH read them back; the declaration has
// to stand at global scope, before the column is used.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {
// Appears in the report as "2024-05-15 14:30:05"; reportLines spells that text out, so the two
// change together.
const QDateTime kNow(QDate(2024, 5, 15), QTime(14, 30, 5));

// Only the exception and the window title vary, so two calls with the same arguments give equal
// reports; windowCopiesTheReport relies on that.
TErrorReport ReportOf(const std::exception &e, const QString &activeWindow)
{
  TErrorReport r;
  r.ClassName = TErrProcess::ExceptionClassName(e);
  r.Message = QString::fromUtf8(e.what());
  r.ActiveWindow = activeWindow;
  r.When = kNow;
  r.System = QStringLiteral("Debian GNU/Linux 12 [Version 6.01.0]");
  return r;
}

// Closes the modal window that is about to open after check has looked at it.
void WhenReportShown(const std::function<void(TExternalExceptionFm &)> &check)
{
  // A zero timer fires on the next turn of an event loop, here the one the modal window runs. It
  // tries once: without a report window it warns and check is not called, which the callers notice
  // by their counters.
  QTimer::singleShot(0, [check] {
    auto *form = qobject_cast<TExternalExceptionFm *>(QApplication::activeModalWidget());
    if (!form) {
      qWarning("no error report is shown");
      return;
    }
    check(*form);
    // Ends the modal run, so the ShowExternalException call that opened the window can return.
    form->CloseButton()->click();
  });
}
}

class TestErrorReport : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { Clock::SetFixed(kNow); }
  void reportLines_data();
  void reportLines();
  void faultsAndErrors_data();
  void faultsAndErrors();
  void windowCopiesTheReport();
  void oneReportAtATime();
  void aboutBox();
};

void TestErrorReport::reportLines_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("activeWindow");
  QTest::addColumn<QString>("activeLine");
  QTest::newRow("out of range")
    << "std::out_of_range" << "vector::_M_range_check: __n (which is 5) >= this->size() (which is 2)"
    << "TCashRegisterFm - 现金" << "  激活窗口: TCashRegisterFm - 现金";
  // With no active window the label line stays, ending in its blank.
  QTest::newRow("no window") << "std::bad_alloc" << "std::bad_alloc" << "" << "  激活窗口: ";
}

// The report holds the program, its version, the time, the exception's class and
// message, the window and the system: exactly these lines, nothing of the memory.
void TestErrorReport::reportLines()
{
  QFETCH(QString, className);
  QFETCH(QString, message);
  QFETCH(QString, activeWindow);
  QFETCH(QString, activeLine);
  TErrorReport r;
  r.ClassName = className;
  r.Message = message;
  r.ActiveWindow = activeWindow;
  r.When = kNow;
  r.System = QStringLiteral("Debian GNU/Linux 12 [Version 6.01.0]");
  // The order matters elsewhere too: counted from 0, the class is entry 7 and the message entry 8,
  // which faultsAndErrors reads by index.
  const QStringList expected = {
    "应用程序...",
    "  软件名称: 澜衡dare",
    "  软件版本: 5.15",
    "  发行日期: 2006年6月5日",
    "",
    "异常错误...",
    "  发生日期: 2024-05-15 14:30:05",
    "  错误类型: " + className,
    "  错误信息: " + message,
    "",
    "其它信息...",
    activeLine,
    "  操作系统: Debian GNU/Linux 12 [Version 6.01.0]",
  };
  QCOMPARE(ErrorReportLines(r), expected);
}

// Each row raises one exception. Misused library objects and exhausted memory count as program
// faults; the program's own EKvError and EMoneyOverflow, and a plain runtime_error, do not.
void TestErrorReport::faultsAndErrors_data()
{
  QTest::addColumn<std::function<void()>>("raise");
  QTest::addColumn<bool>("fault");
  QTest::addColumn<QString>("className");
  // Index 5 in a vector of 2 elements: at() checks the range and throws.
  QTest::newRow("checked access") << std::function<void()>([] { (void)std::vector<int>(2).at(5); })
                                  << true << "std::out_of_range";
  QTest::newRow("empty optional")
    << std::function<void()>([] { (void)std::optional<int>().value(); }) << true
    << "std::bad_optional_access";
  QTest::newRow("out of memory") << std::function<void()>([] { throw std::bad_alloc(); }) << true
                                 << "std::bad_alloc";
  QTest::newRow("empty function")
    << std::function<void()>([] { std::function<void()>()(); }) << true << "std::bad_function_call";
  QTest::newRow("program error") << std::function<void()>([] { throw EKvError(QStringLiteral("账户不存在")); })
                                 << false << "EKvError";
  QTest::newRow("amount overflow") << std::function<void()>([] { throw EMoneyOverflow(); }) << false
                                   << "EMoneyOverflow";
  QTest::newRow("runtime error")
    << std::function<void()>([] { throw std::runtime_error("disk full"); }) << false
    << "std::runtime_error";
}

void TestErrorReport::faultsAndErrors()
{
  QFETCH(std::function<void()>, raise);
  QFETCH(bool, fault);
  QFETCH(QString, className);
  // Catching by reference keeps the exception's real type, so its class name can still be told
  // from a std::exception.
  try {
    raise();
    QFAIL("nothing was raised");
  } catch (const std::exception &e) {
    QCOMPARE(IsProgramFault(e), fault);
    const QStringList lines = ErrorReportLines(ReportOf(e, QString()));
    // value() gives an empty string when the list is too short, so a missing line shows up as a
    // failed comparison instead of an assertion.
    QCOMPARE(lines.value(7), "  错误类型: " + className);
    QCOMPARE(lines.value(8), "  错误信息: " + QString::fromUtf8(e.what()));
  }
}

void TestErrorReport::windowCopiesTheReport()
{
  const std::out_of_range e("index 7 of 3");
  // Built directly and not run modally, so the test can click and type without a queued callback.
  TExternalExceptionFm form(ReportOf(e, QStringLiteral("TBudgetFm - 预算")));
  QCOMPARE(form.windowTitle(), QStringLiteral("未知错误"));
  QVERIFY(form.MailLabel()->text().contains(QStringLiteral("mailto:")));
  const QString text = form.Memo()->toPlainText();
  QCOMPARE(text.split(QLatin1Char('\n')), ErrorReportLines(ReportOf(e, QStringLiteral("TBudgetFm - 预算"))));
  // No address and no bytes of the process: no hexadecimal dump, no fault address.
  QVERIFY(!text.contains(QStringLiteral("发生地址")));
  QVERIFY(!text.contains(QStringLiteral("信息参考")));
  // Matches 0x followed by at least four hex digits, or eight upper-case pairs each followed by a
  // blank, such as "00 1A 2B 3C 4D 5E 6F 70 ".
  QVERIFY(!text.contains(QRegularExpression(QStringLiteral("0x[0-9a-fA-F]{4,}|([0-9A-F]{2} ){8}"))));

  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Emptied first, so text left from earlier cannot satisfy the comparison after the click.
  QApplication::clipboard()->clear();
  form.CopyButton()->click();
  QCOMPARE(QApplication::clipboard()->text(), text);
  // Copying leaves the whole text selected. Sizes are compared because selectedText() separates
  // lines with U+2029 where toPlainText() has a newline.
  QCOMPARE(form.Memo()->textCursor().selectedText().size(), text.size());
  // Drops the selection made by the copy button, so the next check depends on Ctrl+A alone.
  form.Memo()->moveCursor(QTextCursor::Start);
  form.Memo()->setFocus();
  QTest::keyClick(form.Memo(), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(form.Memo()->textCursor().selectedText().size(), text.size());
  form.CloseButton()->click();
  QVERIFY(!form.isVisible());
}

// A fault raised again while its report is open (a window that fails in every paint)
// does not stack a second report.
void TestErrorReport::oneReportAtATime()
{
  const std::logic_error e("state that should not occur");
  // shown counts windows that opened, nested the inner calls that came back.
  int shown = 0;
  int nested = 0;
  WhenReportShown([&](TExternalExceptionFm &form) {
    ++shown;
    QVERIFY(form.Memo()->toPlainText().contains(QStringLiteral("  错误类型: std::logic_error")));
    QVERIFY(form.Memo()->toPlainText().contains(QStringLiteral("  激活窗口: TDiaryFm - 日记")));
    ShowExternalException(nullptr, &e, QString());  // returns at once
    ++nested;
  });
  ShowExternalException(nullptr, &e, QStringLiteral("TDiaryFm - 日记"));
  QCOMPARE(shown, 1);
  QCOMPARE(nested, 1);
  // Once it is closed the next fault is reported again.
  WhenReportShown([&](TExternalExceptionFm &) { ++shown; });
  // shown goes from 1 to 2 only if a window really opens again; otherwise the callback just warns.
  ShowExternalException(nullptr, &e, QString());
  QCOMPARE(shown, 2);
}

void TestErrorReport::aboutBox()
{
  TAboutForm about;
  QVERIFY(about.VersionLabel()->text().contains(QStringLiteral("5.15")));
  QVERIFY(about.VersionLabel()->text().contains(QStringLiteral("2006年6月5日")));
  QVERIFY(about.windowTitle().contains(QStringLiteral("澜衡dare")));
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  // The key goes to the dialog itself, which has to close as accepted.
  QTest::keyClick(&about, Qt::Key_Return);
  QCOMPARE(about.result(), int(QDialog::Accepted));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestErrorReport>(argc, argv);
}

#include "tst_errorreport.moc"
