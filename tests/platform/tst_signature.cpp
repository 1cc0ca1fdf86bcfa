#include "KvTest.h"
#include "Signature.h"
#include "SigningKey.h"

#include <sodium.h>

namespace {
using TKeys = KvTest::SigningKey;
}

class TestSignature : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QVERIFY(sodium_init() >= 0); }
  void verify_data();
  void verify();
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

KV_TEST_MAIN(TestSignature)
#include "tst_signature.moc"
