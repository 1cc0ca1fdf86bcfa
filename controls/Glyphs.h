#pragma once
// The plain default pictures of the controls, drawn in code. The controls take other
// pictures through their setters, but no theme gives them any yet.

#include <QColor>
#include <QPixmap>

namespace Glyphs {
QPixmap Close(int size, const QColor &color);    // a cross
QPixmap Operate(int size, const QColor &color);  // a small downward triangle
QPixmap Arrow(int size, bool left, const QColor &color);
}
