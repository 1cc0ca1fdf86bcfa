#pragma once
// Chinese legacy encoding helpers. Inside the program every text is a QString;
// GBK (as its superset GB18030, so that no character is lost) is used where a file
// or a peer needs it, and to count the byte limits of stored texts.

#include <QByteArray>
#include <QString>

namespace Gbk {
QByteArray Encode(const QString &text);
QString Decode(const QByteArray &bytes);
// Bytes the text takes in GBK: 1 for ASCII, 2 for a Chinese character
// (4 for the rare characters only GB18030 holds).
int ByteLength(const QString &text);
// Whether bytes are valid UTF-8 (used to tell a UTF-8 file from a GBK one).
bool IsUtf8(const QByteArray &bytes);
// Decodes a file's bytes: UTF-8 when they are valid UTF-8 (a BOM is dropped), else GBK.
QString DecodeFile(const QByteArray &bytes);

// The order Chinese users expect of names: by the texts' GBK codes (which is pinyin
// order for the common characters), ASCII letters without regard to case, a text
// before every longer text that begins with it. ASCII comes before Chinese. Answers
// a negative number, 0 or a positive number. The SQL collation "GBK" compares the
// same way.
int Compare(QStringView a, QStringView b);
inline bool Less(QStringView a, QStringView b) { return Compare(a, b) < 0; }
// Name of the collation every connection of the program knows.
inline constexpr char CollationName[] = "GBK";
}

// count bytes of text from the 1-based byte position from, counted in GBK; a
// character that would be cut in two is left out; trailing blanks are removed.
QString MBCopy(const QString &text, int from, int count);
