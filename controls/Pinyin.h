#pragma once
// First letters of the Chinese readings of a text, for the incremental search of the
// pick lists: typing "gz" finds 工资. The letters come from the GB2312 codes of the
// common (level-one) characters, which are ordered by reading.
#include <QString>

namespace Pinyin {
// The initial letter of the double-byte GB2312 code (high byte x 256 + low byte); a
// space for any code outside the level-one table.
char InitialOfCode(int code);
// The first length characters of text as initials: ASCII passes unchanged, every
// double-byte character gives its initial; ASCII letters upper-cased.
QString Initials(const QString &text, int length);
}
