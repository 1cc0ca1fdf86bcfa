#pragma once
// The splash window of the start-up: borderless, centred on the screen, the size of the
// current theme's splash picture. It stays until the main window has opened the first
// book (or gives up and asks for one).

#include <QWidget>

class TSplashForm : public QWidget {
  Q_OBJECT
public:
  // Takes the current theme's splash picture.
  explicit TSplashForm(QWidget *parent = nullptr);
  const QPixmap &Picture() const { return m_picture; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QPixmap m_picture;
};

namespace Themes {
// Shows the splash (made on first call), painted at once; shown again when it exists
// and has a picture. False when it could not be made.
bool ShowSplash();
// Closes and frees the splash; nothing when there is none.
void CloseSplash();
// The splash while it exists.
TSplashForm *SplashForm();
}
