#pragma once
// Colours are 32-bit values with red in the low byte (0x00BBGGRR), as the program's
// themes and display texts store them.

#include <QString>
#include <QtGlobal>

using TColor = quint32;
QString ColorToHtml(TColor color);  // "#rrggbb"
// "#rrggbb" to a colour; a decimal text gives its number; 0 when invalid.
TColor HtmlToColor(const QString &text);
