#pragma once
// The colour chooser: a button that shows its colour as a swatch beside the colour's
// "#rrggbb" text and opens the system colour dialog when pressed. Colours are the
// program's TColor values (red in the low byte).

#include "Colors.h"

#include <QPushButton>

class TKVColorEdit : public QPushButton {
  Q_OBJECT
public:
  explicit TKVColorEdit(QWidget *parent = nullptr);

  TColor Color() const { return m_color; }
  // Shows color; colorChanged when it differs from the one shown.
  void SetColor(TColor color);
  // The same as a Qt colour.
  QColor QtColor() const;
  static QColor ToQColor(TColor color);
  static TColor FromQColor(const QColor &color);

signals:
  void colorChanged(TColor color);

private:
  void Paint();
  TColor m_color = 0xFFFFFF;
};
