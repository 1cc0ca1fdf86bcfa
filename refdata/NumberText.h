#pragma once
// Reading the numbers typed into the reference editors' number fields. A field shows
// its value in its display format, negative values in parentheses ("(1.50)"), with or
// without thousands separators; an empty field stands for 0.

#include <QString>

namespace NumberText {
// The value the text writes; false when it writes no number.
bool Read(const QString &text, double &value);
// The value, or fallback when the text writes no number.
double ValueOr(const QString &text, double fallback);
// The text cut to at most decimals digits behind its decimal point.
QString CutDecimals(const QString &text, int decimals);
// The shortest plain text of a floating-point value (up to 15 significant digits).
QString Plain(double value);
}
