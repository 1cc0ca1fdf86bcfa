// The program's message boxes: a message keeps the lines it is written in while they fit
// on the screen.
#include "KvTest.h"
#include "MessageBoxPrompter.h"
#include "Prompt.h"
#include "StartUp.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

class TestMessageBox : public QObject {
  Q_OBJECT
private slots:
  void keepsItsLines_data();
  void keepsItsLines();
};

void TestMessageBox::keepsItsLines_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("lines");  // 0: wrapped into several
  QTest::newRow("wrong language") << WrongLocaleMessage() << 3;
  QTest::newRow("one short line") << QStringLiteral("账户已不存在。") << 1;
  // A line wider than any box on the screen still wraps, and no text is cut.
  QTest::newRow("too long for the screen") << QString(120, QChar(0x8d26)) << 0;
}

void TestMessageBox::keepsItsLines()
{
  QFETCH(QString, text);
  QFETCH(int, lines);
  int shown = 0;
  QTimer::singleShot(0, [&shown] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
      return;
    const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    shown = label ? label->height() / label->fontMetrics().lineSpacing() : 0;
    // Wrapped lines, however many, fit in the box.
    if (label && label->geometry().right() > box->contentsRect().right())
      shown = -1;
    box->accept();
  });
  MessageBoxPrompter prompter;
  prompter.Ask({text, QStringLiteral("澜衡dare"), MB::OK | MB::ICONERROR});
  if (lines > 0)
    QCOMPARE(shown, lines);
  else
    QVERIFY2(shown > 1, qPrintable(QString::number(shown)));
}

int main(int argc, char **argv)
{
  return KvTest::RunTests<QApplication, TestMessageBox>(argc, argv);
}

#include "tst_messagebox.moc"
