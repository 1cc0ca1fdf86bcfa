/*
 * Makes and checks the stored form of a book password and asks the user for it. CheckBookPassword
 * prompts and hands the typed text to PasswordMatches, which picks the comparison by the shape of
 * the stored value: empty, 32 upper-case hexadecimal digits, or a libsodium string. NeedsRehash
 * makes the same distinction, so a caller holding the typed text can store a fresh HashPassword
 * result.
 */
#include "BookPassword.h"

#include <algorithm>

#include "Gbk.h"
#include "Prompt.h"
#include "sdObject.h"
#include "sdUtils.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <sodium.h>

namespace {

unsigned long long g_opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
std::size_t g_memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void EnsureSodium()
{
  // Initialization runs once and its result is kept: after a failure, each later call raises again
  // without another try.
  static const bool ready = sodium_init() >= 0;
  if (!ready)
    throw EKvError(QStringLiteral("无法初始化密码库！"));
}

// 32 upper-case hexadecimal digits: the form earlier versions stored.
bool IsMd5Form(const QString &stored)
{
  if (stored.size() != 32)
    return false;
  for (const QChar c : stored)
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
      return false;
  return true;
}

bool Md5Matches(const QString &typed, const QString &stored)
{
  const QByteArray mine = Md5Hex(Md5Digest(typed)).toLatin1();
  const QByteArray theirs = stored.toLatin1();
  // Compares as many bytes as the fresh digest has, 32, so stored must have passed IsMd5Form
  // first; a shorter value would be read past its end.
  return sodium_memcmp(mine.constData(), theirs.constData(), std::size_t(mine.size())) == 0;
}

} // namespace

// ---- MD5 --------------------------------------------------------------------------------

QByteArray Md5Buffer(const char *bytes, qsizetype count)
{
  return QCryptographicHash::hash(QByteArrayView(bytes, count), QCryptographicHash::Md5);
}

QByteArray Md5Digest(const QString &text)
{
  const QByteArray bytes = Gbk::Encode(text);
  return Md5Buffer(bytes.constData(), bytes.size());
}

QString Md5Hex(const QByteArray &digest)
{
  return QString::fromLatin1(digest.toHex()).toUpper();
}

// ---- the stored form --------------------------------------------------------------------

void SetPasswordHashLimits(unsigned long long opslimit, std::size_t memlimit)
{
  // Never below what the hash function accepts.
  g_opsLimit = std::max<unsigned long long>(opslimit, crypto_pwhash_OPSLIMIT_MIN);
  g_memLimit = std::max<std::size_t>(memlimit, crypto_pwhash_MEMLIMIT_MIN);
}

QString HashPassword(const QString &text)
{
  if (text.isEmpty())
    return QString();
  EnsureSodium();
  const QByteArray bytes = text.toUtf8();
  // The buffer has room for the closing zero byte, at which fromLatin1 stops. The string carries
  // its own salt and limits, so verifying needs no other stored value, and hashing the same
  // password twice gives different strings.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, bytes.constData(), std::size_t(bytes.size()), g_opsLimit, g_memLimit) != 0)
    throw EKvError(QStringLiteral("无法生成密码的摘要！"));
  return QString::fromLatin1(out);
}

bool PasswordMatches(const QString &typed, const QString &stored)
{
  if (stored.isEmpty())
    return typed.isEmpty();
  if (typed.isEmpty())
    return false;
  if (IsMd5Form(stored))
    return Md5Matches(typed, stored);
  EnsureSodium();
  const QByteArray hash = stored.toLatin1();
  const QByteArray bytes = typed.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), std::size_t(bytes.size())) == 0;
}

bool NeedsRehash(const QString &stored)
{
  if (stored.isEmpty())
    return false;
  if (IsMd5Form(stored))
    return true;
  EnsureSodium();
  const QByteArray hash = stored.toLatin1();
  // The library answers -1 for a string it cannot parse, so such a value also counts as needing a
  // new hash.
  return crypto_pwhash_str_needs_rehash(hash.constData(), g_opsLimit, g_memLimit) != 0;
}

// ---- asking for it ----------------------------------------------------------------------

int AskBookPassword(QString &password, const QString &bookName)
{
  return Prompt::AskPassword(bookName, password);
}

int CheckBookPassword(const QString &stored, const QString &fileName, QString *typedOut)
{
  if (stored.isEmpty()) {
    if (typedOut) typedOut->clear();
    return 0;
  }
  const QString shownName = QFileInfo(fileName).fileName();
  for (int attempt = 0; attempt < 3; ++attempt) {
    QString typed;
    if (AskBookPassword(typed, shownName) != 1)
      return 3;
    // Cut to the longest password that can be set: of 15 typed characters the first 12 are
    // compared, and typedOut receives those 12, so a rehash stores what was matched.
    typed.truncate(MaxBookPasswordLength);
    if (PasswordMatches(typed, stored)) {
      if (typedOut) *typedOut = typed;
      return 0;
    }
  }
  // Reached only after three wrong entries, since a cancel at any attempt returns at once. As with
  // a cancel, typedOut keeps what it held before.
  ShowMsg(QStringLiteral("对不起，您的密码不正确，不能打开账簿 ") + fileName + QStringLiteral("！"), QString(),
          MB::ICONWARNING);
  return 4;
}
