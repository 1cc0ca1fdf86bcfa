#include "Pinyin.h"

#include "Gbk.h"

#include <iterator>

namespace {
struct TInitialRange {
  int First;
  int Last;
  char Letter;
};

// Level-one characters by reading; the codes between the ranges are letters without
// characters of their own (I, U, V) or the gap at the end of X.
constexpr TInitialRange Ranges[] = {
    {45217, 45252, 'A'}, {45253, 45760, 'B'}, {45761, 46317, 'C'}, {46318, 46825, 'D'},
    {46826, 47009, 'E'}, {47010, 47296, 'F'}, {47297, 47613, 'G'}, {47614, 48118, 'H'},
    {48119, 49061, 'J'}, {49062, 49323, 'K'}, {49324, 49895, 'L'}, {49896, 50370, 'M'},
    {50371, 50613, 'N'}, {50614, 50621, 'O'}, {50622, 50905, 'P'}, {50906, 51386, 'Q'},
    {51387, 51445, 'R'}, {51446, 52217, 'S'}, {52218, 52697, 'T'}, {52698, 52979, 'W'},
    {52980, 53640, 'X'}, {53689, 54480, 'Y'}, {54481, 55289, 'Z'},
};
}

char Pinyin::InitialOfCode(int code)
{
  for (const TInitialRange &range : Ranges)
    if (code >= range.First && code <= range.Last)
      return range.Letter;
  return ' ';
}

QString Pinyin::Initials(const QString &text, int length)
{
  const QByteArray bytes = Gbk::Encode(text);
  QString out;
  for (qsizetype i = 0; i < bytes.size() && out.size() < length;) {
    const auto high = static_cast<unsigned char>(bytes[i]);
    if (high < 128) {
      out += QChar(high).toUpper();
      ++i;
      continue;
    }
    // A lead byte at the very end has no second byte: it gives no letter.
    const int low = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    out += QLatin1Char(InitialOfCode(high * 256 + low));
    i += 2;
  }
  return out;
}
