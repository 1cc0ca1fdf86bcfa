#pragma once
// Checks that a file the program downloaded (the weekly magazine, a program upgrade, a
// patch, a bank plug-in) comes from the maker: a detached Ed25519 signature (libsodium
// crypto_sign) over the whole file, checked against the maker's public key. Nothing
// downloaded is used before its signature checks out.
//
// The key is the one the build was given (the CMake option KORVANE_SIGNING_KEY; tools/
// sign.sh makes a pair and signs files). A build without one has no key: every
// signature is then refused, and the refusals say why (NoKeyText).

#include <QByteArray>
#include <QString>

namespace Signature {
constexpr int PublicKeyBytes = 32;
constexpr int SignatureBytes = 64;

// Why a download is refused when the program has no key.
constexpr char NoKeyText[] = "本程序构建时没有设定签名公钥，不能接受下载的升级文件、插件或周刊";

// The maker's public key: the one set by SetRunTimeKey, else the build's; empty when
// there is none.
QByteArray ProgramKey();
bool HasProgramKey();
// The 32 bytes of a public key written as 64 hexadecimal digits or in Base64 (blanks
// around it ignored); empty for any other text.
QByteArray ParseKey(const QString &text);
// Replaces the build's key for the rest of the run (tests, and trials with a key made
// for them); an empty key brings the build's back.
void SetRunTimeKey(const QByteArray &key);
// True when signature is the Ed25519 signature of data by the holder of publicKey: 64
// raw bytes, or their Base64 text (the form of a ".sig" file next to a download, blanks
// around it ignored). Any other length, a key that is not 32 bytes, and a library that
// cannot start answer false.
bool Verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey = ProgramKey());
}
