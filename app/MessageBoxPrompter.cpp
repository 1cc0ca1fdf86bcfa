#include "MessageBoxPrompter.h"

#include "DialogPlace.h"
#include "PwdCheckUFM.h"
#include "SplashForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
// Room a window manager takes in a caption row: the icon and three buttons, with margins.
constexpr int CaptionButtonsWidth = 110;

// A message box fixes its size only as it is shown (it wraps long texts then); it is
// centred over its window by that size. Placed earlier, by the size it had before, a box
// over a wizard opened far above and left of it, and a long text left of the middle.
class TPlacedMessageBox : public QMessageBox {
public:
  explicit TPlacedMessageBox(QWidget *owner) : QMessageBox(owner), m_owner(owner) {}

protected:
  void showEvent(QShowEvent *event) override
  {
    QMessageBox::showEvent(event);
    setAttribute(Qt::WA_Moved, false);
    DialogPlace::CenterOver(this, m_owner);
  }

private:
  QWidget *m_owner;
};

// The box wraps a line only when it would not fit in the widest box Qt makes on the
// screen: a message written in three lines is shown in three lines (the box by itself
// wraps beyond half a screen or 500 pixels).
void KeepLinesWhole(QMessageBox &box, const QString &text)
{
  auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
  const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  if (!label || !screen)
    return;
  int widest = 0;
  for (const QString &line : text.split(u'\n'))
    widest = qMax(widest, label->fontMetrics().horizontalAdvance(line));
  // The box is never wider than Qt lets it grow on this screen; the text has that less
  // the icon and the box's margins.
  const int screenWidth = screen->availableGeometry().width();
  const int boxLimit = screenWidth <= 1024 ? screenWidth : qMin(screenWidth - 480, 1000);
  constexpr int IconAndMargins = 160;
  label->setMinimumWidth(qMax(0, qMin(widest + 2, boxLimit - IconAndMargins)));
}
}

int MessageBoxPrompter::Ask(const PromptRequest &request)
{
  // A question at start-up is not left behind the splash picture.
  Themes::CloseSplash();
  // Over the window in front (a modal dialog the window manager has not activated yet
  // included), not where the window manager puts windows without an owner.
  QWidget *owner = DialogPlace::Owner();
  TPlacedMessageBox box(owner);
  box.setWindowTitle(request.caption);
  QString text = request.text;
  box.setText(text.replace(u'\r', u'\n'));
  KeepLinesWhole(box, text);
  switch (request.flags & 0xF0) {
  case MB::ICONERROR: box.setIcon(QMessageBox::Critical); break;
  case MB::ICONQUESTION: box.setIcon(QMessageBox::Question); break;
  case MB::ICONWARNING: box.setIcon(QMessageBox::Warning); break;
  case MB::ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
  default: break;
  }
  const bool secondDefault = request.flags & MB::DEFBUTTON2;
  switch (request.flags & 0xF) {
  case MB::OKCANCEL:
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(secondDefault ? QMessageBox::Cancel : QMessageBox::Ok);
    break;
  case MB::YESNO:
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(secondDefault ? QMessageBox::No : QMessageBox::Yes);
    break;
  case MB::YESNOCANCEL:
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    break;
  default:
    box.setStandardButtons(QMessageBox::Ok);
  }
  // Wide enough for its caption beside the window manager's buttons: a one-line box was
  // narrower than "澜衡dare" and its caption was cut.
  if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
    const int width = box.fontMetrics().horizontalAdvance(request.caption) + CaptionButtonsWidth;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  switch (box.exec()) {
  case QMessageBox::Ok: return ID::OK;
  case QMessageBox::Yes: return ID::YES;
  case QMessageBox::No: return ID::NO;
  default: return ID::CANCEL;
  }
}

int MessageBoxPrompter::AskPassword(const QString &bookName, QString &password)
{
  return ShowPasswordDialog(bookName, password);
}
