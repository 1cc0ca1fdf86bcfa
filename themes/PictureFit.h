#pragma once
// Fitting a picture into a picture box (the theme manager's preview): a small
// picture is centred as it is; a larger one is scaled down by its larger ratio to the
// box, keeping its proportions, and centred across the other direction.

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

// Where the picture is drawn in a box of that size; unscaled when the rectangle has the
// picture's size.
QRect FittedPictureRect(QSize picture, QSize box);
// The box's bitmap: the background colour, the fitted picture, and a black frame round
// it when frame is set. A null picture gives the empty bitmap (nothing shown).
QPixmap DrawPictureFitted(const QPixmap &picture, QSize box, bool frame, const QColor &background);
// The same with a picture file on white; a missing or unreadable file gives the empty
// bitmap.
QPixmap DrawPictureFitted(const QString &file, QSize box, bool frame);
