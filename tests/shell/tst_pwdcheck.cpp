/*
 * Tests the password prompt both as a bare TpwdCheckFm and through ShowPasswordDialog, which
 * blocks until it is answered. For the blocking tests WhenShown queues an action beforehand; it
 * runs inside the dialog's event loop, fills the field and presses a key or button, and the test
 * then compares the answer and the password. The answer is 1 when confirmed and 2 when cancelled.
 */
#include "KvTest.h"
#include "PwdCheckUFM.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
// Drives the modal prompt that ShowPasswordDialog is about to show.
void WhenShown(const std::function<void(TpwdCheckFm &)> &action)
{
  // The timer cannot fire before an event loop runs, so WhenShown has to be called ahead of the
  // blocking call. The action is captured by value because WhenShown has returned by then.
  QTimer::singleShot(0, [action] {
    auto *form = qobject_cast<TpwdCheckFm *>(QApplication::activeModalWidget());
    if (!form) {
      qWarning("the password prompt is not shown");
      // Closing some other modal window lets the blocked call return instead of hanging the test.
      if (QWidget *other = QApplication::activeModalWidget())
        other->close();
      return;
    }
    action(*form);
  });
}
}

class TestPwdCheck : public QObject {
  Q_OBJECT
private slots:
  void texts();
  void fieldKeepsTwelveCharacters();
  void keys_data();
  void keys();
  void buttons_data();
  void buttons();
};

void TestPwdCheck::texts()
{
  TpwdCheckFm form;
  form.SetBookName(QStringLiteral("家庭账簿.kv4"));
  QCOMPARE(form.windowTitle(), QStringLiteral("密码输入"));
  QStringList labels;
  for (const QLabel *l : form.findChildren<QLabel *>())
    labels << l->text();
  // Both lists are sorted so that the order in which the labels were created does not matter.
  labels.sort();
  QStringList want{"账薄", "密码", "该账薄设有密码，请输入正确的密码。", "输入时请注意大小写和空格。"};
  want.sort();
  QCOMPARE(labels, want);
  QCOMPARE(form.RzButton1->text(), QStringLiteral("确定"));
  QCOMPARE(form.RzButton2->text(), QStringLiteral("取消"));
  QCOMPARE(form.edBookName->text(), QStringLiteral("家庭账簿.kv4"));
  QVERIFY(form.edBookName->isReadOnly());
  QCOMPARE(form.edBookName->focusPolicy(), Qt::NoFocus);
  QCOMPARE(form.edPwd->echoMode(), QLineEdit::Password);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Asks the form rather than QApplication, so the result does not depend on the window being
  // active.
  QCOMPARE(form.focusWidget(), form.edPwd);
}

void TestPwdCheck::fieldKeepsTwelveCharacters()
{
  TpwdCheckFm form;
  form.show();
  // Thirteen letters are typed and the last one, m, is dropped.
  QTest::keyClicks(form.edPwd, QStringLiteral("abcdefghijklm"));
  QCOMPARE(form.Password(), QStringLiteral("abcdefghijkl"));
}

void TestPwdCheck::keys_data()
{
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("password");
  QTest::newRow("Enter confirms") << int(Qt::Key_Return) << 1 << "Ab c1";
  QTest::newRow("keypad Enter confirms") << int(Qt::Key_Enter) << 1 << "Ab c1";
  // "before" is what the caller's string held at the start: cancelling must leave it alone
  // although "Ab c1" was typed.
  QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << 2 << "before";
}

void TestPwdCheck::keys()
{
  QFETCH(int, key);
  QFETCH(int, answer);
  QFETCH(QString, password);
  QString bookName;
  WhenShown([&](TpwdCheckFm &form) {
    // Kept for a comparison after the dialog has closed, since a QCOMPARE in here would return
    // from the lambda and not from the test.
    bookName = form.edBookName->text();
    QTest::keyClicks(form.edPwd, QStringLiteral("Ab c1"));
    QTest::keyClick(form.edPwd, Qt::Key(key));
  });
  QString typed = QStringLiteral("before");
  QCOMPARE(ShowPasswordDialog(QStringLiteral("family.kv4"), typed), answer);
  QCOMPARE(typed, password);
  QCOMPARE(bookName, QStringLiteral("family.kv4"));
}

void TestPwdCheck::buttons_data()
{
  QTest::addColumn<bool>("ok");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("password");
  QTest::newRow("确定") << true << 1 << "密码";
  QTest::newRow("取消") << false << 2 << "before";
}

void TestPwdCheck::buttons()
{
  QFETCH(bool, ok);
  QFETCH(int, answer);
  QFETCH(QString, password);
  WhenShown([ok](TpwdCheckFm &form) {
    // Text beyond ASCII is set directly rather than typed key by key.
    form.edPwd->setText(QStringLiteral("密码"));
    QTest::mouseClick(ok ? form.RzButton1 : form.RzButton2, Qt::LeftButton);
  });
  QString typed = QStringLiteral("before");
  QCOMPARE(ShowPasswordDialog(QStringLiteral("family.kv4"), typed), answer);
  QCOMPARE(typed, password);
}

// The dialog needs a QApplication; the environment is prepared as for every test.
int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestPwdCheck>(argc, argv);
}

#include "tst_pwdcheck.moc"
