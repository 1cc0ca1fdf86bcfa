#include "Gbk.h"

#include <QList>
#include <mutex>
#include <vector>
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

namespace {

// A character's GBK bytes left-aligned in 32 bits: comparing two weights compares the
// characters' encodings byte by byte (no encoding of one character begins another's).
quint32 WeightOfBytes(const QByteArray &b, int at, int n)
{
  quint32 w = 0;
  for (int i = 0; i < 4; ++i)
    w = (w << 8) | (i < n ? quint8(b[at + i]) : 0u);
  return w;
}

// Bytes of the GB18030 character that starts at b[at].
int SequenceLength(const QByteArray &b, int at)
{
  if (quint8(b[at]) < 0x80) return 1;
  if (at + 1 < b.size() && quint8(b[at + 1]) >= 0x30 && quint8(b[at + 1]) <= 0x39) return 4;
  return 2;
}

// Weights of every character of the basic plane, made once with one encoder pass.
const std::vector<quint32> &BasicWeights()
{
  static std::vector<quint32> table;
  static std::once_flag once;
  std::call_once(once, [] {
    table.assign(0x10000, 0);
    QString all;
    all.reserve(0x10000);
    std::vector<char16_t> chars;
    for (int u = 0; u < 0x10000; ++u)
      if (u < 0xD800 || u > 0xDFFF) {
        all.append(QChar(char16_t(u)));
        chars.push_back(char16_t(u));
      }
    const QByteArray bytes = Encode(all);
    int at = 0;
    for (char16_t u : chars) {
      if (at >= bytes.size()) break;
      const int n = SequenceLength(bytes, at);
      table[u] = WeightOfBytes(bytes, at, n);
      at += n;
    }
    for (int u = 0xD800; u <= 0xDFFF; ++u)  // lone surrogates: after everything else
      table[u] = 0xFFFFFF00u;
  });
  return table;
}

quint32 WeightOf(char32_t c)
{
  if (c >= 'A' && c <= 'Z')
    c += 'a' - 'A';
  if (c < 0x10000)
    return BasicWeights()[c];
  const QByteArray b = Encode(QString::fromUcs4(&c, 1));
  return b.size() == 4 ? WeightOfBytes(b, 0, 4) : 0xFFFFFFFFu;
}

// Next code point of s at i (a lone surrogate stands for itself).
char32_t NextChar(QStringView s, qsizetype &i)
{
  const char16_t c = s[i++].unicode();
  if (QChar::isHighSurrogate(c) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
    return QChar::surrogateToUcs4(c, s[i++].unicode());
  return c;
}

} // namespace

int Compare(QStringView a, QStringView b)
{
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const quint32 wa = WeightOf(NextChar(a, i));
    const quint32 wb = WeightOf(NextChar(b, j));
    if (wa != wb)
      return wa < wb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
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
