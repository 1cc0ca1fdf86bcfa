/*
 * Checks signatures from three sides: with key pairs made in memory, with the key the program
 * itself holds, and with key and signature files made by tools/sign.sh. The table-driven tests
 * take each row from their _data method; verify() starts from a matching file, signature and key
 * and alters at most one of them, so a failing row points at one cause. The program's key is
 * shared by the whole process, so the test that replaces it also puts the build's key back.
 * libsodium must be initialised before a key is made, which the setup step does.
 */
#include "BuildOptions.h"
#include "KvTest.h"
#include "Signature.h"
#include "SigningKey.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sodium.h>

namespace {
using TKeys = KvTest::SigningKey;
}

class TestSignature : public QObject {
  Q_OBJECT
private slots:
  // sodium_init() returns 0 the first time, 1 when the library is already initialised and -1 on
  // failure, so both 0 and 1 pass.
  void initTestCase() { QVERIFY(sodium_init() >= 0); }
  void verify_data();
  void verify();
  void parseKey_data();
  void parseKey();
  void programKey();
  void signTool();
};

void TestSignature::verify_data()
{
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("valid");
  QTest::newRow("signed file") << "" << true;
  QTest::newRow("signature as Base64 text") << "base64" << true;
  QTest::newRow("one byte of the file changed") << "data" << false;
  QTest::newRow("one byte of the signature changed") << "signature" << false;
  QTest::newRow("signature cut short") << "short" << false;
  QTest::newRow("signed by another key") << "key" << false;
  // Holds with or without a key in the build: an empty key and the key of another pair must both
  // be refused.
  QTest::newRow("checked against the program's key") << "program" << false;
  QTest::newRow("key of the wrong length") << "keylength" << false;
}

void TestSignature::verify()
{
  QFETCH(QString, change);
  QFETCH(bool, valid);
  const TKeys keys;
  QByteArray data = "PK\x03\x04 magazine archive bytes";
  QByteArray sig = keys.Sign(data);
  QByteArray key = keys.pk;
  // An empty change matches no branch and leaves all three as signed. For "data", byte 5 is the
  // 'm' of "magazine": 0x6D becomes 0x6C, so the length stays and only the content differs.
  if (change == u"base64")
    sig = sig.toBase64() + "\n";
  else if (change == u"data")
    data[5] = char(data[5] ^ 1);
  else if (change == u"signature")
    sig[10] = char(sig[10] ^ 1);
  else if (change == u"short")
    sig.chop(1);
  else if (change == u"key")
    key = TKeys().pk;
  else if (change == u"program")
    key = Signature::ProgramKey();
  else if (change == u"keylength")
    key.chop(1);
  QCOMPARE(Signature::Verify(data, sig, key), valid);
}

void TestSignature::parseKey_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("valid");
  const QByteArray pk = TKeys().pk;
  QTest::newRow("hexadecimal") << QString::fromLatin1(pk.toHex()) << true;
  QTest::newRow("upper-case hexadecimal with blanks") << " " + QString::fromLatin1(pk.toHex().toUpper()) + "\n" << true;
  QTest::newRow("Base64") << QString::fromLatin1(pk.toBase64()) << true;
  QTest::newRow("none") << "" << false;
  // These digits are also Base64 characters and would decode to 47 bytes, so neither reading gives
  // a key of 32.
  QTest::newRow("63 hexadecimal digits") << QString::fromLatin1(pk.toHex()).chopped(1) << false;
  // 31 and 32 bytes both take 44 Base64 characters, so only the decoded length tells this row from
  // the valid one.
  QTest::newRow("Base64 of 31 bytes") << QString::fromLatin1(pk.left(31).toBase64()) << false;
  // The public key twice over stands in for a secret key: just its 64 bytes matter here.
  QTest::newRow("Base64 of a secret key") << QString::fromLatin1((pk + pk).toBase64()) << false;
  QTest::newRow("not a key") << "korvane" << false;
}

void TestSignature::parseKey()
{
  QFETCH(QString, text);
  QFETCH(bool, valid);
  const QByteArray key = Signature::ParseKey(text);
  QCOMPARE(key.size(), valid ? Signature::PublicKeyBytes : 0);
}

// The program's key is the build's (none unless the build sets one); a key given at
// run time takes its place until it is taken back.
void TestSignature::programKey()
{
  const QByteArray built = Signature::ParseKey(QStringLiteral(KORVANE_BUILD_SIGNING_KEY));
  QCOMPARE(Signature::ProgramKey(), built);
  QCOMPARE(Signature::HasProgramKey(), !built.isEmpty());
  const TKeys keys;
  const QByteArray data = "package";
  const QByteArray sig = keys.Sign(data).toBase64();
  QCOMPARE(Signature::Verify(data, sig), false);
  Signature::SetRunTimeKey(keys.pk);
  QVERIFY(Signature::HasProgramKey());
  QVERIFY(Signature::Verify(data, sig));
  // An empty key takes the run-time key back.
  Signature::SetRunTimeKey(QByteArray());
  QCOMPARE(Signature::ProgramKey(), built);
  QCOMPARE(Signature::Verify(data, sig), false);
}

// tools/sign.sh makes a key pair whose public key the program takes, and signs files
// as the program checks them.
void TestSignature::signTool()
{
  if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
    QSKIP("no openssl");
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString script = QStringLiteral(QT_TESTCASE_SOURCEDIR "/tools/sign.sh");
  // Runs the script in the temporary directory, so relative names land there. True only for a
  // normal exit with code 0 within 30 seconds; the output is handed over even on failure.
  const auto run = [&](const QStringList &args, QByteArray *out = nullptr) {
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral("bash"), QStringList{script} + args);
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out)
      *out = p.readAllStandardOutput();
    return ok;
  };
  QByteArray printed;
  QVERIFY(run({QStringLiteral("key"), QStringLiteral("secret.pem")}, &printed));
  QCOMPARE(QFile(dir.filePath(QStringLiteral("secret.pem"))).permissions() &
               (QFileDevice::ReadGroup | QFileDevice::ReadOther),
           QFileDevice::Permissions());
  QVERIFY(!run({QStringLiteral("key"), QStringLiteral("secret.pem")}));  // never overwritten
  const QByteArray key = Signature::ParseKey(QString::fromLatin1(printed));
  QCOMPARE(key.size(), Signature::PublicKeyBytes);
  QByteArray again;
  QVERIFY(run({QStringLiteral("public"), QStringLiteral("secret.pem")}, &again));
  QCOMPARE(again, printed);

  QByteArray package(100000, '\0');
  // The values wrap at 256, and as 7 is odd each run of 256 bytes holds every byte value, zero
  // included.
  for (int i = 0; i < package.size(); ++i)
    package[i] = char(i * 7);
  QFile file(dir.filePath(QStringLiteral("korvane-9.0.pkg")));
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(package) == package.size());
  // Closing flushes the data, so the script reads the whole package.
  file.close();
  QVERIFY(run({QStringLiteral("sign"), QStringLiteral("secret.pem"), QStringLiteral("korvane-9.0.pkg")}));
  QFile sig(file.fileName() + QStringLiteral(".sig"));
  QVERIFY(sig.open(QIODevice::ReadOnly));
  const QByteArray signature = sig.readAll();
  QVERIFY(Signature::Verify(package, signature, key));
  package[5] = char(package[5] ^ 1);
  QVERIFY(!Signature::Verify(package, signature, key));
}

KV_TEST_MAIN(TestSignature)
#include "tst_signature.moc"
