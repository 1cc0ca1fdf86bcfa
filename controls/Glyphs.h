#pragma once
// The plain default pictures of the controls, drawn in code; themes replace them.

#include <QColor>
#include <QPixmap>

namespace Glyphs {
QPixmap Close(int size, const QColor &color);    // a cross
QPixmap Operate(int size, const QColor &color);  // a small downward triangle
QPixmap Arrow(int size, bool left, const QColor &color);
}
