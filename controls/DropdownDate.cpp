/*
 * Runs the pop-up calendar as a modal dialog and reports whether a day was picked. A click on a
 * day or on today stores FChosen and accepts, which ends the exec call in DropDown; the caller
 * then reads ChosenDate. A file-level pointer marks the calendar that is running, so that a caller
 * can refuse to open a second one.
 */
#include "DropdownDate.h"

#include "Clock.h"
#include "Glyphs.h"
#include "KvShapeButton.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QScreen>

namespace {
TDropdowndate *ActiveDropdown = nullptr;

TKvShapeButton *DropdownMonthButton(QWidget *parent, bool previous)
{
  auto *button = new TKvShapeButton(parent);
  button->SetPicture(Glyphs::Arrow(18, previous, Qt::white));
  button->SetHotPicture(Glyphs::Arrow(18, previous, QColor(255, 230, 140)));
  button->setFixedSize(20, 20);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}
}

TDropdowndate::TDropdowndate(QWidget *parent)
    : TCalendarPopup({24, 24, QColor(129, 176, 129), 1899, 3000}, parent)
{
  FPrevious = DropdownMonthButton(this, true);
  FNext = DropdownMonthButton(this, false);
  AddMonthButtons(FPrevious, FNext);
  // Press and release drive the base class's repeat timer, and the click is passed on separately
  // with the same direction.
  connect(FPrevious, &TKvShapeButton::pressed, this, [this] { MonthButtonPressed(Backward); });
  connect(FNext, &TKvShapeButton::pressed, this, [this] { MonthButtonPressed(Forward); });
  for (TKvShapeButton *button : {FPrevious, FNext})
    connect(button, &TKvShapeButton::released, this, &TDropdowndate::MonthButtonReleased);
  connect(FPrevious, &TKvShapeButton::clicked, this, [this] { MonthButtonClicked(Backward); });
  connect(FNext, &TKvShapeButton::clicked, this, [this] { MonthButtonClicked(Forward); });
  connect(Calendar(), &QCalendarWidget::activated, this,
          [this](QDate date) { DayClicked(date); });
  SetColors(QColor(129, 176, 129), Qt::white, Qt::white, Qt::black);
  // The year is stepped here, not typed.
  if (auto *edit = YearEdit()->findChild<QLineEdit *>())
    edit->setReadOnly(true);
}

TDropdowndate::~TDropdowndate()
{
  // Destroying a calendar that is not the running one must leave the mark alone.
  if (ActiveDropdown == this)
    ActiveDropdown = nullptr;
}

TDropdowndate *TDropdowndate::Active()
{
  return ActiveDropdown;
}

void TDropdowndate::TodayClicked()
{
  FChosen = Clock::Today();
  accept();
}

void TDropdowndate::DayClicked(const QDate &date)
{
  FChosen = date;
  accept();
}

void TDropdowndate::keyReleaseEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  TCalendarPopup::keyReleaseEvent(event);
}

bool TDropdowndate::DropDown(const QRect &screenRect, const QDate &chosen)
{
  // Until a day is picked, FChosen holds the starting date, even when the calendar opens on today
  // instead.
  FChosen = chosen;
  if (!SetDate(chosen))
    SetDate(Clock::Today());
  adjustSize();
  // screenAt gives null when the field's centre lies on no screen.
  QScreen *screen = QGuiApplication::screenAt(screenRect.center());
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  move(PlaceAgainst(screenRect, size(), screen->availableGeometry()));
  ActiveDropdown = this;
  int result = Rejected;
  try {
    result = exec();
  } catch (...) {
    // An exception counts as a closed calendar, so the mark below is still cleared.
    result = Rejected;
  }
  // The calendar may have been destroyed during exec, so from here on the code uses a local and
  // the file's variable and no member.
  ActiveDropdown = nullptr;
  return result == Accepted;
}
