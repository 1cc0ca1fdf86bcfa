#include "Gbk.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace Gbk {

QByteArray Encode(const QString &text)
{
  QStringEncoder enc("GB18030");
  return enc.encode(text);
}

QString Decode(const QByteArray &bytes)
{
  QStringDecoder dec("GB18030");
  return dec.decode(bytes);
}

static int CharBytes(char32_t c)
{
  if (c < 0x80) return 1;
  if (c > 0xFFFF) return 4;
  // Characters of the two-byte range of GB18030 (all of GBK); others take four.
  const char16_t u = char16_t(c);
  const QString s(QChar{u});
  static thread_local QStringEncoder enc("GB18030");
  const QByteArray b = enc.encode(s);
  return int(b.size());
}

int ByteLength(const QString &text)
{
  int n = 0;
  for (uint c : text.toUcs4())
    n += CharBytes(c);
  return n;
}

bool IsUtf8(const QByteArray &bytes)
{
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)QString(dec.decode(bytes));
  return !dec.hasError();
}

QString DecodeFile(const QByteArray &bytes)
{
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(bytes.mid(3));
  if (IsUtf8(bytes))
    return QString::fromUtf8(bytes);
  return Decode(bytes);
}

} // namespace Gbk

QString MBCopy(const QString &text, int from, int count)
{
  if (text.isEmpty() || count <= 0) return QString();
  if (from < 1) from = 1;
  const int first = from - 1;        // first byte offset taken
  const int last = first + count;    // one past the last byte offset taken
  QString out;
  int pos = 0;
  for (uint c : text.toUcs4()) {
    const int n = Gbk::CharBytes(c);
    if (pos >= first && pos + n <= last)
      { const char32_t cc = c; out += QString::fromUcs4(&cc, 1); }
    pos += n;
    if (pos >= last) break;
  }
  while (!out.isEmpty() && out.back().isSpace())
    out.chop(1);
  return out;
}
