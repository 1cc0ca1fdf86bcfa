/*
 * Runs the pop-up calendar as a modal dialog and hands back the picked date. Both entry points
 * give ShowAt a function for the position, because the place can depend on the form's size, which
 * is settled only after adjustSize. ShowAt then fits the point to the screen, sets the starting
 * date and runs the dialog. Only an accepted dialog, by key, day or today's date, changes the
 * caller's date.
 */
#include "MonthDay.h"

#include "Clock.h"
#include "Glyphs.h"
#include "KVBmpButton.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <functional>
#include <memory>

namespace {
TMonthDayFm *ActiveMonthDay = nullptr;

TKVBmpButton *CalendarMonthButton(QWidget *parent, bool previous)
{
  auto *button = new TKVBmpButton(parent);
  button->SetPicture(Glyphs::Arrow(18, previous, QColor(60, 60, 60)));
  button->SetHotPicture(Glyphs::Arrow(18, previous, QColor(0, 90, 200)));
  button->SetDownPicture(Glyphs::Arrow(18, previous, QColor(0, 50, 130)));
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedSize(18, 18);
  return button;
}

QScreen *ScreenAt(const QPoint &point)
{
  QScreen *screen = QGuiApplication::screenAt(point);
  return screen ? screen : QGuiApplication::primaryScreen();
}

// Shows the form at the point that place gives for its size.
int ShowAt(const std::function<QPoint(const QSize &)> &place, QDate &date)
{
  auto form = std::make_unique<TMonthDayFm>();
  form->adjustSize();
  const QPoint point = place(form->size());
  QScreen *screen = ScreenAt(point);
  // pointSize() is -1 for a font sized in pixels; that counts as no extra gap.
  const int points = qMax(0, form->font().pointSize());
  form->move(TMonthDayFm::FitToScreen(point, form->size(), screen->geometry().size(), points));
  if (!form->SetDate(date))
    form->SetDate(Clock::Today());
  int result = QDialog::Rejected;
  try {
    result = form->exec();
  } catch (...) {
    // An exception out of the dialog counts as a cancel, so date keeps its value.
    result = QDialog::Rejected;
  }
  if (result != QDialog::Accepted)
    return pkCancel;
  date = form->Date();
  return pkOk;
}
}

TMonthDayFm::TMonthDayFm(QWidget *parent)
    : TCalendarPopup({25, 22, QColor(234, 234, 234), 1, 9999}, parent)
{
  setWindowTitle(QStringLiteral("日历"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  FPrevious = CalendarMonthButton(this, true);
  FNext = CalendarMonthButton(this, false);
  AddMonthButtons(FPrevious, FNext);
  connect(FPrevious, &TKVBmpButton::pressed, this, [this] { MonthButtonPressed(Backward); });
  connect(FNext, &TKVBmpButton::pressed, this, [this] { MonthButtonPressed(Forward); });
  for (TKVBmpButton *button : {FPrevious, FNext})
    connect(button, &TKVBmpButton::released, this, &TMonthDayFm::MonthButtonReleased);
  connect(FPrevious, &TKVBmpButton::clicked, this, [this] { MonthButtonClicked(Backward); });
  connect(FNext, &TKVBmpButton::clicked, this, [this] { MonthButtonClicked(Forward); });
  connect(Calendar(), &QCalendarWidget::activated, this,
          [this](QDate date) { DayClicked(date); });
  SetColors(QColor(234, 234, 234), Qt::black, Qt::white, Qt::black);
  ActiveMonthDay = this;
}

TMonthDayFm::~TMonthDayFm()
{
  // A newer form may have taken the place since. If A opens and then B, destroying A leaves B
  // active, and destroying B leaves none.
  if (ActiveMonthDay == this)
    ActiveMonthDay = nullptr;
}

TMonthDayFm *TMonthDayFm::Active()
{
  return ActiveMonthDay;
}

void TMonthDayFm::TodayClicked()
{
  // The date has to move before accept, since ShowAt reads it from the form once the dialog ends.
  GoToToday();
  accept();
}

void TMonthDayFm::DayClicked(const QDate &)
{
  accept();
}

void TMonthDayFm::keyPressEvent(QKeyEvent *event)
{
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space:
    accept();
    return;
  default:
    TCalendarPopup::keyPressEvent(event);
  }
}

QPoint TMonthDayFm::PointInRect(const QRect &r, const QSize &form, const QRect &workArea)
{
  return PlaceAgainst(r, form, workArea);
}

QPoint TMonthDayFm::FitToScreen(const QPoint &p, const QSize &form, const QSize &screen,
                                int fontPoints)
{
  QPoint fitted = p;
  // Moves the form above the point, fontPoints clear of it: at y = 900 on a 1080-pixel screen, a
  // 300-pixel form with 9 points goes to 900 - 309 = 591.
  if (fitted.y() + form.height() > screen.height())
    fitted.ry() -= form.height() + fontPoints;
  if (fitted.x() + form.width() > screen.width()) {
    fitted.rx() = screen.width() - form.width() - 20;
    if (fitted.x() < 0)
      fitted.rx() = 5;
  }
  return fitted;
}

int PickDateAt(const QPoint &point, QDate &date)
{
  return ShowAt([point](const QSize &) { return point; }, date);
}

int PickDateInRect(const QRect &rect, QDate &date)
{
  const QRect workArea = ScreenAt(rect.center())->availableGeometry();
  // Capturing by reference holds because ShowAt calls the function before it returns.
  return ShowAt(
      [&](const QSize &form) { return TMonthDayFm::PointInRect(rect, form, workArea); }, date);
}
