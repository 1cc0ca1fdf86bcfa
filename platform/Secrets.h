#pragma once
// Secrets kept in a book (the online-banking password) are stored encrypted with a
// key that belongs to the user: a random key in the per-user root, readable by the
// user alone (mode 0600). It is made once, by the first value protected: when two
// processes make one at the same moment, the first complete key file to get the
// name wins and both use it. Decrypting never makes a key.
//
// Protected form: "KVS1:" + Base64(nonce | ciphertext) of XSalsa20-Poly1305.

#include <QString>

namespace Secrets {
bool IsProtected(const QString &stored);
// An empty text stays empty. When the key cannot be read or made (a damaged key file,
// a folder that cannot be written) the answer is empty and ok (when given) false: the
// caller must not store that empty text in place of the secret.
QString Protect(const QString &plain, bool *ok = nullptr);
// A value in the protected form is decrypted; any other value is an older plain
// value and is answered as it is. ok is false when a protected value does not open
// (another user's key, damaged text): the answer is then empty.
QString Unprotect(const QString &stored, bool *ok = nullptr);
QString KeyFilePath();
}
