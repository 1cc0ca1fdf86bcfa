/*
 * Checks how a book's password is stored, compared, upgraded and asked for. The data tables name a
 * storage form and a plain password, StoredForm() turns them into the value a book would hold, and
 * the tests pass that value to PasswordMatches(), NeedsRehash() or CheckBookPassword(). The hash
 * limits are state shared by the whole process: initTestCase() lowers them, and rehash() raises
 * them for a moment and must lower them again before it ends.
 */
#include "BookPassword.h"
#include "KvTest.h"
#include "Prompt.h"
#include "sdUtils.h"

#include <sodium.h>

namespace {
// Digests of the GBK bytes, as earlier versions stored them.
const QString kMd5Abc = QStringLiteral("900150983CD24FB0D6963F7D28E17F72");
// As GBK the two Chinese characters take two bytes each, seven bytes with the digits. UTF-8 would
// give nine bytes and another digest, so old books would no longer open.
const QString kMd5Chinese = QStringLiteral("023B1F07F0A78FC82F15FC1CEBE93524");  // 密码123 (C3DC C2EB 313233)

// Argon2 is slow on purpose, and the libsodium minimum keeps the hashed rows quick. The limits
// stay in force after the call, until the next one.
void UseCheapHashes() { SetPasswordHashLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN); }

// How a case's stored value is made from its password.
enum Form { Raw, Md5Upper, Md5Lower, Hashed };

// Raw hands the password back unchanged: empty it stands for a book without a password, otherwise
// for a damaged value. The Hashed form is salted and differs from call to call, so it can be
// checked through PasswordMatches() but not by comparing strings.
QString StoredForm(Form form, const QString &password)
{
  switch (form) {
  case Md5Upper: return Md5Hex(Md5Digest(password));
  case Md5Lower: return Md5Hex(Md5Digest(password)).toLower();
  case Hashed: return HashPassword(password);
  // Leaves the switch for the common return. Without a default label the compiler can still warn
  // when a new Form is not handled.
  case Raw: break;
  }
  return password;
}
}

// Qt Test pairs each slot with the _data slot of the same name and runs it once for each row.
class TestPassword : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { UseCheapHashes(); }
  void md5_data();
  void md5();
  void hashedForm();
  void matches_data();
  void matches();
  void rehash_data();
  void rehash();
  void threeAttempts_data();
  void threeAttempts();
};

void TestPassword::md5_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("hex");
  // The empty text has a digest of its own. It is not stored as an empty value, which matters for
  // the "md5 of the empty text" row further down.
  QTest::newRow("empty") << "" << "D41D8CD98F00B204E9800998ECF8427E";
  QTest::newRow("abc") << "abc" << kMd5Abc;
  QTest::newRow("Chinese as GBK bytes") << "密码123" << kMd5Chinese;
  QTest::newRow("four Chinese") << "账簿密码" << "F74C1669F496F5258F6F6B6471DAC4A6";
}

void TestPassword::md5()
{
  QFETCH(QString, text);
  QFETCH(QString, hex);
  const QByteArray digest = Md5Digest(text);
  // The digest is 16 raw bytes; Md5Hex() makes 32 upper-case digits of them.
  QCOMPARE(digest.size(), 16);
  QCOMPARE(Md5Hex(digest), hex);
  const QByteArray gbk = Gbk::Encode(text);
  // Md5Digest() encodes the text itself, while Md5Buffer() takes bytes as they come. Fed with the
  // GBK bytes, both must agree.
  QCOMPARE(Md5Buffer(gbk.constData(), gbk.size()), digest);
}

void TestPassword::hashedForm()
{
  // No password stays an empty value rather than the hash of an empty text, so an unprotected book
  // can be told by its empty field.
  QCOMPARE(HashPassword(QString()), QString());
  const QString a = HashPassword(QStringLiteral("abc"));
  const QString b = HashPassword(QStringLiteral("abc"));
  QVERIFY2(a.startsWith(QLatin1String("$argon2id$")), qPrintable(a));
  QVERIFY(a != b);  // salted
  QVERIFY(!a.contains(QLatin1String("abc")));
  // The hash must not carry the old unsalted digest along, in either letter case.
  QVERIFY(!a.contains(kMd5Abc, Qt::CaseInsensitive));
}

void TestPassword::matches_data()
{
  QTest::addColumn<int>("form");
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("match");
  QTest::newRow("no password, empty text") << int(Raw) << "" << "" << true;
  QTest::newRow("no password, some text") << int(Raw) << "" << "abc" << false;
  QTest::newRow("md5 right") << int(Md5Upper) << "abc" << "abc" << true;
  QTest::newRow("md5 wrong case") << int(Md5Upper) << "abc" << "ABC" << false;
  QTest::newRow("md5 trailing blank") << int(Md5Upper) << "abc" << "abc " << false;
  QTest::newRow("md5 empty typed") << int(Md5Upper) << "abc" << "" << false;
  // The typed text has just the stored digest and is still turned down. Typing nothing is right
  // only when nothing is stored, as in the first row.
  QTest::newRow("md5 of the empty text") << int(Md5Upper) << "" << "" << false;
  QTest::newRow("md5 Chinese") << int(Md5Upper) << "密码123" << "密码123" << true;
  // These are the right digits in the wrong letter case: a stored digest counts only in upper
  // case.
  QTest::newRow("md5 lower-case never") << int(Md5Lower) << "abc" << "abc" << false;
  QTest::newRow("hashed right") << int(Hashed) << "abc" << "abc" << true;
  QTest::newRow("hashed wrong case") << int(Hashed) << "abc" << "aBc" << false;
  QTest::newRow("hashed wrong") << int(Hashed) << "abc" << "abd" << false;
  QTest::newRow("hashed empty typed") << int(Hashed) << "abc" << "" << false;
  QTest::newRow("hashed Chinese") << int(Hashed) << "密码123" << "密码123" << true;
  // A stored value that is neither a digest nor a hash matches nothing, not even the same text
  // typed.
  QTest::newRow("plain text stored") << int(Raw) << "abc" << "abc" << false;
  // One digit short of the 32 an MD5 value has, so it must not pass as a digest.
  QTest::newRow("31 digits") << int(Raw) << kMd5Abc.left(31) << "abc" << false;
}

void TestPassword::matches()
{
  QFETCH(int, form);
  QFETCH(QString, password);
  QFETCH(QString, typed);
  QFETCH(bool, match);
  // The typed text goes first and the stored value second. Both are QString, so the compiler would
  // not notice a swap.
  QCOMPARE(PasswordMatches(typed, StoredForm(Form(form), password)), match);
}

void TestPassword::rehash_data()
{
  QTest::addColumn<int>("form");
  QTest::addColumn<bool>("strongerLimits");
  QTest::addColumn<bool>("needed");
  QTest::newRow("no password") << int(Raw) << false << false;
  // An MD5 value is due for rehashing whatever the limits are.
  QTest::newRow("md5") << int(Md5Upper) << false << true;
  QTest::newRow("hashed at the current limits") << int(Hashed) << false << false;
  QTest::newRow("hashed below the current limits") << int(Hashed) << true << true;
}

void TestPassword::rehash()
{
  QFETCH(int, form);
  QFETCH(bool, strongerLimits);
  QFETCH(bool, needed);
  // Made before the limits are raised. Afterwards the hash would be made with the stronger limits,
  // and the last row would have nothing to upgrade.
  const QString stored = StoredForm(Form(form), form == Raw ? QString() : QStringLiteral("abc"));
  if (strongerLimits)
    SetPasswordHashLimits(crypto_pwhash_OPSLIMIT_MIN + 1, crypto_pwhash_MEMLIMIT_MIN * 2);
  const bool result = NeedsRehash(stored);
  // Lowered again before the comparison, because a failing QCOMPARE leaves the function and later
  // rows would then run with the raised limits.
  UseCheapHashes();
  QCOMPARE(result, needed);
}

void TestPassword::threeAttempts_data()
{
  QTest::addColumn<int>("form");
  QTest::addColumn<QString>("password");
  QTest::addColumn<QStringList>("typed");  // a null entry is Cancel
  // 0 lets the user in, 3 is Cancel and 4 means three wrong attempts.
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("prompts");
  QTest::addColumn<QString>("typedOut");
  const QString null;
  QTest::newRow("no password: no prompt") << int(Raw) << "" << QStringList{} << 0 << 0 << "";
  QTest::newRow("right at once") << int(Md5Upper) << "abc" << QStringList{"abc"} << 0 << 1 << "abc";
  QTest::newRow("right at the third") << int(Hashed) << "abc" << QStringList{"x", "y", "abc"} << 0 << 3 << "abc";
  // The right password waits behind the Cancel. One prompt shows that it was not asked for.
  QTest::newRow("cancel at once") << int(Md5Upper) << "abc" << QStringList{null, "abc"} << 3 << 1 << "";
  QTest::newRow("cancel at the second") << int(Hashed) << "abc" << QStringList{"x", null} << 3 << 2 << "";
  // The fourth entry would be right, but the answer is given after the third, so three prompts are
  // expected.
  QTest::newRow("wrong letter case thrice") << int(Md5Upper) << "abc" << QStringList{"ABC", "Abc", "aBC", "abc"}
                                            << 4 << 3 << "";
  // The text is cut before it is compared: the 13 typed letters lose their "m", match the stored
  // 12, and the cut text is what the caller gets.
  QTest::newRow("13 characters are cut to 12") << int(Hashed) << "abcdefghijkl" << QStringList{"abcdefghijklm"} << 0
                                               << 1 << "abcdefghijkl";
  QTest::newRow("Chinese md5") << int(Md5Upper) << "密码123" << QStringList{"密码123"} << 0 << 1 << "密码123";
}

void TestPassword::threeAttempts()
{
  QFETCH(int, form);
  QFETCH(QString, password);
  QFETCH(QStringList, typed);
  QFETCH(int, answer);
  QFETCH(int, prompts);
  QFETCH(QString, typedOut);
  const QString stored = StoredForm(Form(form), password);
  const QString file = QStringLiteral("/home/someone/账簿/family.kv4");
  // CheckBookPassword() is not handed a prompter, so this one has to exist before the call.
  ScriptedPrompter prompter;
  for (const QString &t : typed)
    prompter.QueuePassword(t);
  // A marker that shows whether the call wrote to it. With answer 0 it must be replaced even when
  // there is no password, by an empty text; for 3 and 4 it is not looked at.
  QString out = QStringLiteral("unchanged");
  QCOMPARE(CheckBookPassword(stored, file, &out), answer);
  QCOMPARE(prompter.passwordPrompts.size(), prompts);
  // The prompt names the file without its folder, whereas the warning after three failures gives
  // the full path.
  for (const QString &shown : prompter.passwordPrompts)
    QCOMPARE(shown, QStringLiteral("family.kv4"));
  if (answer == 0)
    QCOMPARE(out, typedOut);
  if (answer == 4) {
    QCOMPARE(prompter.requests.size(), 1);
    QCOMPARE(prompter.requests[0].text, QStringLiteral("对不起，您的密码不正确，不能打开账簿 ") + file + QStringLiteral("！"));
    QCOMPARE(prompter.requests[0].flags, int(MB::ICONWARNING));
    QCOMPARE(prompter.requests[0].caption, DefaultCaption());
  } else {
    // Cancel and success pass without a message box.
    QCOMPARE(prompter.requests.size(), 0);
  }
}

// The class sits in a .cpp file, so its moc output has to be included here, after the class
// definition.
KV_TEST_MAIN(TestPassword)
#include "tst_password.moc"
