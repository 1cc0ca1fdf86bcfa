#pragma once
// Labels that give way when their row is short of room, so that a window can be made
// narrower than the row's comfortable width without anything being cut off unseen.

#include <QLabel>
#include <QPainter>

#include <algorithm>

// A figure that asks for a comfortable width but makes do with its text's own width.
class TRoomyLabel : public QLabel {
public:
  TRoomyLabel(const QString &text, int comfortableWidth, QWidget *parent)
      : QLabel(text, parent), m_width(comfortableWidth)
  {
  }
  QSize sizeHint() const override
  {
    QSize size = QLabel::sizeHint();
    size.setWidth(std::max(size.width(), m_width));
    return size;
  }

private:
  int m_width;
};

// A one-line text that shows what fits and ends in "…" where it is cut.
class TElidedLabel : public QLabel {
public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
  }
};
