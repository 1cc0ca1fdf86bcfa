/*
 * Parses public keys, holds the one in effect and checks Ed25519 signatures with libsodium.
 * ProgramKey prefers the key in RunTimeKey and falls back to the built-in text, which goes through
 * ParseKey.
 */
#include "Signature.h"

#include "BuildOptions.h"

#include <QRegularExpression>
#include <sodium.h>

namespace Signature {
namespace {
QByteArray &RunTimeKey()
{
  static QByteArray key;
  return key;
}
}  // namespace

QByteArray ParseKey(const QString &text)
{
  const QString trimmed = text.trimmed();
  // Hexadecimal is tried first because 64 such digits are valid Base64 too and would decode to 48
  // bytes, not 32.
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
  if (hex.match(trimmed).hasMatch())
    return QByteArray::fromHex(trimmed.toLatin1());
  const auto decoded = QByteArray::fromBase64Encoding(trimmed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  return decoded && decoded.decoded.size() == PublicKeyBytes ? decoded.decoded : QByteArray();
}

QByteArray ProgramKey()
{
  if (!RunTimeKey().isEmpty())
    return RunTimeKey();
  // Parsed once, at the first call that finds no run-time key.
  static const QByteArray built = ParseKey(QStringLiteral(KORVANE_BUILD_SIGNING_KEY));
  return built;
}

bool HasProgramKey() { return ProgramKey().size() == PublicKeyBytes; }

void SetRunTimeKey(const QByteArray &key) { RunTimeKey() = key; }

bool Verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
  if (sodium_init() < 0 || publicKey.size() != PublicKeyBytes)
    return false;
  QByteArray raw = signature;
  // The length tells the two forms apart: 64 bytes are raw, while their Base64 text takes 86
  // characters, or 88 with padding.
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

}  // namespace Signature
