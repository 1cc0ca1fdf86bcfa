#pragma once
// The book password. Row 2 of TBsystem keeps a salted, slow hash of it
// (crypto_pwhash_str); books written by earlier versions keep the MD5 digest of the
// password's GBK bytes as 32 upper-case hexadecimal digits, which is still accepted
// and should be replaced by the new form after the next correct entry (NeedsRehash).
// An empty stored value means the book has no password.

#include <QByteArray>
#include <QString>
#include <cstddef>

// ---- MD5 (RFC 1321) ----------------------------------------------------------------
QByteArray Md5Buffer(const char *bytes, qsizetype count);  // 16 bytes
QByteArray Md5Digest(const QString &text);                 // of the text's GBK bytes
QString Md5Hex(const QByteArray &digest);                  // upper-case hexadecimal digits

// ---- the stored form -------------------------------------------------------------
// The most characters a book password has: the prompt takes no more, and a longer
// password is refused when it is set (it could never be typed again).
constexpr int MaxBookPasswordLength = 12;
inline bool BookPasswordFits(const QString &password) { return password.size() <= MaxBookPasswordLength; }

// Empty for an empty text, else a crypto_pwhash_str string of the text's UTF-8 bytes
// (raises EKvError when the hash cannot be made, for example for lack of memory).
QString HashPassword(const QString &text);
// Whether typed is the password of stored: an empty stored value (no password) is
// matched by the empty text only; a stored MD5 value (upper-case digits only, as the
// earlier versions wrote it) is compared in constant time with the typed text's
// digest; any other value is verified as a crypto_pwhash_str string. A non-empty
// stored value is never matched by the empty text.
bool PasswordMatches(const QString &typed, const QString &stored);
// Whether stored should be replaced by HashPassword of the password: an MD5 value, or
// a hash made with other limits than the current ones.
bool NeedsRehash(const QString &stored);
// The cost of new hashes; the interactive limits unless changed (tests lower them).
void SetPasswordHashLimits(unsigned long long opslimit, std::size_t memlimit);

// ---- asking for it -----------------------------------------------------------------
// Shows the password prompt with bookName: 1 and the typed text on OK, 2 on Cancel
// (password is then left as it was).
int AskBookPassword(QString &password, const QString &bookName);
// Asks for the password of a book whose row 2 holds stored, at most three times
// (the prompt shows fileName without its folder):
//   0  no password, or the typed password matches; typedOut (when given) receives the
//      typed text so that the caller can replace an old stored form (NeedsRehash)
//   3  the prompt was cancelled
//   4  the third typed password was wrong too (after a warning box naming fileName)
int CheckBookPassword(const QString &stored, const QString &fileName, QString *typedOut = nullptr);
