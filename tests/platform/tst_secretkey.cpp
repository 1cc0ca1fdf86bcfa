// The per-user key of the protected secrets between processes: two processes that
// protect their first secret at the same moment end up with one key, so both values
// open; decrypting never makes a key.
#include "KvTest.h"
#include "Secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr int Rounds = 20;

// A second process of this program that protects text once it is told to go.
class Protector {
public:
  explicit Protector(const QString &text)
  {
    m_p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--protect"), text});
  }
  ~Protector()
  {
    if (m_p.state() != QProcess::NotRunning) {
      m_p.kill();
      m_p.waitForFinished(10000);
    }
  }
  bool Ready() { return m_p.waitForReadyRead(20000) && m_p.readLine().trimmed() == "ready"; }
  void Go() { m_p.write("go\n"); }
  // The protected value the process printed; empty when it failed.
  QString Stored()
  {
    if (!m_p.waitForFinished(20000) || m_p.exitCode() != 0)
      return QString();
    return QString::fromLatin1(m_p.readAllStandardOutput().trimmed());
  }

private:
  QProcess m_p;
};

int ProtectWhenTold(const char *text)
{
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  if (!std::getline(std::cin, line) || line != "go")
    return 2;
  bool ok = false;
  const QString stored = Secrets::Protect(QString::fromUtf8(text), &ok);
  if (!ok)
    return 1;
  std::printf("%s\n", stored.toLatin1().constData());
  return 0;
}

} // namespace

class TestSecretKey : public QObject {
  Q_OBJECT
private slots:
  void twoProcessesSavingTheirFirstSecretShareOneKey();
  void decryptingMakesNoKey();
};

void TestSecretKey::twoProcessesSavingTheirFirstSecretShareOneKey()
{
  for (int round = 0; round < Rounds; ++round) {
    QFile::remove(Secrets::KeyFilePath());
    const QString first = QStringLiteral("甲%1").arg(round), second = QStringLiteral("乙%1").arg(round);
    Protector a(first), b(second);
    QVERIFY(a.Ready());
    QVERIFY(b.Ready());
    a.Go();
    b.Go();
    const QString storedA = a.Stored(), storedB = b.Stored();
    QVERIFY(Secrets::IsProtected(storedA));
    QVERIFY(Secrets::IsProtected(storedB));
    bool ok = false;
    QCOMPARE(Secrets::Unprotect(storedA, &ok), first);
    QVERIFY2(ok, qPrintable(QStringLiteral("round %1").arg(round)));
    QCOMPARE(Secrets::Unprotect(storedB, &ok), second);
    QVERIFY2(ok, qPrintable(QStringLiteral("round %1").arg(round)));
  }
  // No temporary key file is left beside the key.
  const QFileInfo key(Secrets::KeyFilePath());
  QCOMPARE(key.dir().entryList({QStringLiteral(".secret.key*")}, QDir::Files | QDir::Hidden), QStringList());
}

void TestSecretKey::decryptingMakesNoKey()
{
  const QString stored = Secrets::Protect(QStringLiteral("s3cret"));
  QVERIFY(QFile::remove(Secrets::KeyFilePath()));
  bool ok = true;
  QCOMPARE(Secrets::Unprotect(stored, &ok), QString());
  QVERIFY(!ok);
  QVERIFY(!QFileInfo::exists(Secrets::KeyFilePath()));
  // A plain older value still reads without a key.
  QCOMPARE(Secrets::Unprotect(QStringLiteral("plain"), &ok), QStringLiteral("plain"));
  QVERIFY(ok);
  QVERIFY(!QFileInfo::exists(Secrets::KeyFilePath()));
}

int main(int argc, char **argv)
{
  if (argc == 3 && qstrcmp(argv[1], "--protect") == 0)
    return ProtectWhenTold(argv[2]);
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QCoreApplication, TestSecretKey>(argc, argv);
}

#include "tst_secretkey.moc"
