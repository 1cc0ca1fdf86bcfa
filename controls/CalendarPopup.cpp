/*
 * Shows a month calendar as a pop-up window, with a strip for year and month above it and one for
 * today below. The calendar widget holds the selected date; steps by month, by year or to today go
 * through SetDate, which refuses dates outside the year range. A change of page comes back by
 * signal to ShowPage, which rewrites the labels. The month buttons are handed in from outside, and
 * a timer repeats the step while one is held. The event filter turns presses on the labels into
 * the year editor or the month menu.
 */
#include "CalendarPopup.h"

#include "ScreenPoint.h"
#include "Clock.h"

#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char *const MonthNames[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                    "七月", "八月", "九月", "十月", "十一月", "十二月"};
// Sunday comes first to match setFirstDayOfWeek in the constructor; nothing else ties these
// headings to the day columns.
const char *const WeekDays[7] = {"日", "一", "二", "三", "四", "五", "六"};

QFrame *Strip(QWidget *parent, int height)
{
  auto *strip = new QFrame(parent);
  strip->setFixedHeight(height);
  // Without this the background colour that Colour sets would not be painted.
  strip->setAutoFillBackground(true);
  return strip;
}

void Colour(QWidget *widget, const QColor &back, const QColor &text)
{
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Button, back);
  widget->setPalette(palette);
}
}

TCalendarPopup::TCalendarPopup(const TLook &look, QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), FLook(look)
{
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);

  FTop = Strip(this, look.TitleHeight);
  auto *top = new QHBoxLayout(FTop);
  top->setContentsMargins(4, 0, 4, 0);
  top->setSpacing(2);
  FLabelYear = new QLabel(FTop);
  FLabelYearUnit = new QLabel(QStringLiteral("年"), FTop);
  FLabelMonth = new QLabel(FTop);
  FLabelMonthUnit = new QLabel(QStringLiteral("月"), FTop);
  FYearEdit = new QSpinBox(FTop);
  FYearEdit->setRange(look.MinYear, look.MaxYear);
  FYearEdit->setFixedHeight(qMin(look.TitleHeight, 20));
  FYearEdit->hide();
  for (QLabel *label : {FLabelYear, FLabelYearUnit, FLabelMonth, FLabelMonthUnit}) {
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
  }
  top->addStretch(1);
  top->addWidget(FYearEdit);
  top->addWidget(FLabelYear);
  top->addWidget(FLabelYearUnit);
  top->addSpacing(8);
  top->addWidget(FLabelMonth);
  top->addWidget(FLabelMonthUnit);
  top->addStretch(1);
  FTop->installEventFilter(this);
  layout->addWidget(FTop);

  FWeek = Strip(this, 24);
  auto *week = new QHBoxLayout(FWeek);
  week->setContentsMargins(0, 0, 0, 0);
  week->setSpacing(0);
  for (const char *day : WeekDays) {
    auto *label = new QLabel(QString::fromUtf8(day), FWeek);
    label->setAlignment(Qt::AlignCenter);
    week->addWidget(label, 1);
    FWeekLabels.append(label);
  }
  layout->addWidget(FWeek);

  FCalendar = new QCalendarWidget(this);
  FCalendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
  FCalendar->setFirstDayOfWeek(Qt::Sunday);
  FCalendar->setNavigationBarVisible(false);
  FCalendar->setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
  FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  FCalendar->setDateRange(QDate(look.MinYear, 1, 1), QDate(look.MaxYear, 12, 31));
  FCalendar->setMinimumSize(254, 110);
  // Presses on days arrive at the inner table's viewport, not at the calendar widget, so the
  // filter sits there to close the year editor.
  if (auto *view = FCalendar->findChild<QTableView *>())
    view->viewport()->installEventFilter(this);
  layout->addWidget(FCalendar, 1);

  FBottom = Strip(this, look.BottomHeight);
  auto *bottom = new QHBoxLayout(FBottom);
  bottom->setContentsMargins(6, 0, 6, 0);
  FTodayBtn = new QToolButton(FBottom);
  FTodayBtn->setText(QStringLiteral("今天"));
  FTodayBtn->setAutoRaise(true);
  FTodayBtn->setCursor(Qt::PointingHandCursor);
  FLabelNow = new QLabel(FBottom);
  bottom->addWidget(FTodayBtn);
  bottom->addWidget(FLabelNow);
  bottom->addStretch(1);
  FBottom->installEventFilter(this);
  layout->addWidget(FBottom);

  FMonthMenu = new QMenu(this);
  for (int m = 1; m <= 12; ++m) {
    QAction *action = FMonthMenu->addAction(QString::fromUtf8(MonthNames[m - 1]));
    action->setData(m);
    connect(action, &QAction::triggered, this, [this, m] { ChooseMonth(m); });
  }
  FContextMenu = new QMenu(this);
  connect(FContextMenu->addAction(QStringLiteral("转到今天")), &QAction::triggered, this,
          &TCalendarPopup::GoToToday);

  FTimer = new QTimer(this);
  FTimer->setInterval(400);
  connect(FTimer, &QTimer::timeout, this, &TCalendarPopup::RepeatTick);

  connect(FCalendar, &QCalendarWidget::currentPageChanged, this, &TCalendarPopup::ShowPage);
  connect(FCalendar, &QCalendarWidget::clicked, this, [this](QDate date) { DayClicked(date); });
  connect(FTodayBtn, &QToolButton::clicked, this, [this] { TodayClicked(); });
  connect(FYearEdit, &QSpinBox::valueChanged, this, [this](int year) {
    const QDate date = FCalendar->selectedDate();
    // addYears falls back to the last day of the month: 29 February 2024 with 2023 entered becomes
    // 28 February 2023.
    SetDate(date.addYears(year - date.year()));
  });
  if (auto *edit = FYearEdit->findChild<QLineEdit *>())
    edit->installEventFilter(this);

  SetColors(look.TitleColor, Qt::black, Qt::white, Qt::black);
  SetDate(Clock::Today());
  RefreshToday();
  // SetDate causes no page signal when the calendar already shows today's month, and the labels
  // would then stay empty.
  ShowPage(FCalendar->yearShown(), FCalendar->monthShown());
  setFixedWidth(262);
}

void TCalendarPopup::AddMonthButtons(QWidget *previous, QWidget *next)
{
  // Position 0 lies before the leading stretch and the append after the trailing one, which puts
  // the buttons at the outer edges.
  auto *top = static_cast<QHBoxLayout *>(FTop->layout());
  top->insertWidget(0, previous);
  top->addWidget(next);
}

void TCalendarPopup::SetColors(const QColor &titleBack, const QColor &titleText,
                               const QColor &back, const QColor &text)
{
  Colour(FTop, titleBack, titleText);
  Colour(FWeek, back, text);
  Colour(FBottom, back, text);
  Colour(FCalendar, back, text);
  // Days of the neighbouring months are drawn in the disabled text colour.
  QPalette calendar = FCalendar->palette();
  // Must follow Colour, which sets the text colour for every palette group, the disabled one
  // included.
  calendar.setColor(QPalette::Disabled, QPalette::Text, QColor(160, 160, 160));
  FCalendar->setPalette(calendar);
  QPalette palette = FYearEdit->palette();
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  FYearEdit->setPalette(palette);
  QPalette own = this->palette();
  own.setColor(QPalette::Window, back);
  setPalette(own);
}

bool TCalendarPopup::SetDate(const QDate &date)
{
  // A refused date changes neither selection nor page; StepMonth passes the false on, and
  // RepeatTick stops by it.
  if (!date.isValid() || date < FCalendar->minimumDate() || date > FCalendar->maximumDate())
    return false;
  FCalendar->setSelectedDate(date);
  // Brings the month into view even when the date was already selected and another page was
  // showing.
  FCalendar->setCurrentPage(date.year(), date.month());
  return true;
}

QDate TCalendarPopup::Date() const
{
  return FCalendar->selectedDate();
}

bool TCalendarPopup::StepMonth(int delta)
{
  // addMonths shortens the day where needed, and the longer day is not remembered: 31 January 2023
  // goes to 28 February, then to 28 March.
  return SetDate(Date().addMonths(delta));
}

void TCalendarPopup::ChooseMonth(int month)
{
  const QDate date = Date();
  const QDate first(date.year(), month, 1);
  // From 31 March to April the day becomes 30; 31 April is no valid date and SetDate would refuse
  // it.
  SetDate(QDate(date.year(), month, qMin(date.day(), first.daysInMonth())));
}

void TCalendarPopup::GoToToday()
{
  RefreshToday();
  SetDate(Clock::Today());
}

void TCalendarPopup::ShowPage(int year, int month)
{
  FLabelYear->setText(QString::number(year));
  FLabelMonth->setText(QString::number(month));
}

void TCalendarPopup::MonthButtonPressed(TDirection direction)
{
  HideYearEdit();
  FDirection = direction;
  // RepeatTick leaves the interval at 100, so the longer first wait is set again. A press released
  // within 400 ms stops the timer before its first tick, and the step then comes from
  // MonthButtonClicked alone.
  FTimer->setInterval(400);
  FTimer->start();
}

void TCalendarPopup::MonthButtonReleased()
{
  FTimer->stop();
}

void TCalendarPopup::MonthButtonClicked(TDirection direction)
{
  StepMonth(direction == Forward ? 1 : -1);
}

void TCalendarPopup::RepeatTick()
{
  // The first tick comes after 400 ms and later ones every 100 ms, so a button held for 850 ms
  // makes five steps by timer.
  FTimer->setInterval(100);
  if (!StepMonth(FDirection == Forward ? 1 : -1)) {
    FTimer->stop();
    qWarning("the calendar cannot show the month after %s",
             qPrintable(Date().toString(QLatin1String(KvDateFormat))));
  }
}

void TCalendarPopup::ShowYearEdit()
{
  // Unblocked, setting the value could run the year handler and move the selected date by merely
  // opening the editor.
  const QSignalBlocker blocker(FYearEdit);
  FYearEdit->setValue(FCalendar->yearShown());
  FYearEdit->show();
  FLabelYear->hide();
  FYearEdit->setFocus();
  FYearEdit->selectAll();
}

void TCalendarPopup::HideYearEdit()
{
  if (!FYearEdit->isVisible())
    return;
  FYearEdit->hide();
  FLabelYear->show();
}

void TCalendarPopup::PopMonthMenu()
{
  HideYearEdit();
  FMonthMenu->popup(ScreenPoint(FLabelMonth, QPoint(0, 0)));
}

void TCalendarPopup::RefreshToday()
{
  const QDate today = Clock::Today();
  FLabelNow->setText(today.toString(QLatin1String(KvDateFormat)));
  // The old mark goes first: when the day has not changed, clearing it afterwards would remove the
  // new mark.
  if (FTodayMarked.isValid())
    FCalendar->setDateTextFormat(FTodayMarked, QTextCharFormat());
  QTextCharFormat mark;
  mark.setForeground(QColor(128, 0, 0));
  mark.setFontWeight(QFont::Bold);
  mark.setFontUnderline(true);
  FCalendar->setDateTextFormat(today, mark);
  FTodayMarked = today;
}

void TCalendarPopup::showEvent(QShowEvent *event)
{
  RefreshToday();
  QDialog::showEvent(event);
}

void TCalendarPopup::contextMenuEvent(QContextMenuEvent *event)
{
  FContextMenu->popup(event->globalPos());
}

bool TCalendarPopup::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == FLabelYear || watched == FLabelYearUnit) {
      ShowYearEdit();
      // Consumed, or the press would go on to the title strip, where this filter would close the
      // editor again.
      return true;
    }
    if (watched == FLabelMonth || watched == FLabelMonthUnit) {
      PopMonthMenu();
      return true;
    }
    if (FYearEdit->findChild<QLineEdit *>() == watched) {
      // The line edit still has to handle this press and place its cursor, so the selection waits
      // until the event is done.
      QTimer::singleShot(0, FYearEdit, &QSpinBox::selectAll);
      return false;
    }
    HideYearEdit();
  }
  return QDialog::eventFilter(watched, event);
}

// Aligns the right edges and puts the form below r, or above it when there is too little room.
// With a work area of 1920 by 1080 from (0, 0), a form of 150 by 180 for a rectangle of 120 by 22
// at (500, 300) goes to (470, 322); with the rectangle at y 1000 it goes to y 820.
QPoint TCalendarPopup::PlaceAgainst(const QRect &r, const QSize &form, const QRect &workArea)
{
  const int right = r.x() + r.width();
  const int bottom = r.y() + r.height();
  const int x = qMax(0, right - form.width());
  const int y = bottom + form.height() < workArea.y() + workArea.height() ? bottom
                                                                           : r.y() - form.height();
  return QPoint(x, y);
}
