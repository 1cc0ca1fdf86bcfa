#include "Signature.h"

#include <sodium.h>

namespace Signature {

QByteArray ProgramKey()
{
  return QByteArray::fromHex("d2c8e4db2d5a1a14585f6efa0e84de5c08dad1144501a2c08293f6d9750f703e");
}

bool Verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
  if (sodium_init() < 0 || publicKey.size() != PublicKeyBytes)
    return false;
  QByteArray raw = signature;
  if (raw.size() != SignatureBytes) {
    const auto decoded = QByteArray::fromBase64Encoding(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
      return false;
    raw = *decoded;
  }
  if (raw.size() != SignatureBytes)
    return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(raw.constData()),
                                     reinterpret_cast<const unsigned char *>(data.constData()),
                                     static_cast<unsigned long long>(data.size()),
                                     reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

}
