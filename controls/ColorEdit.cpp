/*
 * Keeps one colour value and rebuilds the button's icon and text whenever that value changes. The
 * dialog's answer and callers' values both go through SetColor, so the signal, the swatch and the
 * text stay in step.
 */
#include "ColorEdit.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

TKVColorEdit::TKVColorEdit(QWidget *parent) : QPushButton(parent)
{
  Paint();
  connect(this, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(QtColor(), this);
    if (chosen.isValid())
      SetColor(FromQColor(chosen));
  });
}

QColor TKVColorEdit::ToQColor(TColor color)
{
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor TKVColorEdit::FromQColor(const QColor &color)
{
  // Red goes in the low byte: red 255, green 128, blue 0 gives 0x0080FF.
  return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

QColor TKVColorEdit::QtColor() const { return ToQColor(m_color); }

void TKVColorEdit::SetColor(TColor color)
{
  // Bits above the three colour bytes are dropped before the comparison, so two values that differ
  // just there count as the same colour.
  color &= 0xFFFFFF;
  if (color == m_color)
    return;
  m_color = color;
  Paint();
  emit colorChanged(m_color);
}

void TKVColorEdit::Paint()
{
  QPixmap swatch(16, 16);
  swatch.fill(QtColor());
  QPainter p(&swatch);
  p.setPen(Qt::gray);
  p.drawRect(0, 0, 15, 15);
  p.end();
  setIcon(QIcon(swatch));
  setText(ColorToHtml(m_color));
}
