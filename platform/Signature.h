#pragma once
// Checks that a file the program downloaded (the weekly magazine, a program upgrade, a
// patch, a bank plug-in) comes from the maker: a detached Ed25519 signature (libsodium
// crypto_sign) over the whole file, checked against the maker's public key built into
// the program. Nothing downloaded is used before its signature checks out.

#include <QByteArray>

namespace Signature {
constexpr int PublicKeyBytes = 32;
constexpr int SignatureBytes = 64;

// The maker's public key, built into the program.
QByteArray ProgramKey();
// True when signature is the Ed25519 signature of data by the holder of publicKey: 64
// raw bytes, or their Base64 text (the form of a ".sig" file next to a download, blanks
// around it ignored). Any other length, a key that is not 32 bytes, and a library that
// cannot start answer false.
bool Verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey = ProgramKey());
}
