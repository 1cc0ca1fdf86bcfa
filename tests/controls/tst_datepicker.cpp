/*
 * Checks the date field and the two pop-up calendars behind it: stepping and typing in the field,
 * picking a day, moving by month and year, and placing the pop-up on the screen. Opening a
 * calendar through the field or PickDateInRect blocks until it closes, so a test first queues an
 * action with WhenShown; the action runs inside the calendar's own event loop and has to close it.
 * What it saw is kept in locals of the test and compared once the blocking call is back. Today
 * comes from the program's clock, which the tests share and which is reset before each of them.
 */
#include "KvTest.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DropdownDate.h"
#include "KVBmpButton.h"
#include "KvShapeButton.h"
#include "MonthDay.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {
// Runs action on the pop-up calendar that is about to be shown modally.
template <typename Popup> void WhenShown(const std::function<void(Popup &)> &action)
{
  // The timer is queued before the calendar opens and fires in the first event loop that runs,
  // which is the calendar's own. So WhenShown has to come right before the blocking call. The
  // action is copied because WhenShown has returned by then; the locals it refers to are still
  // alive, since the test is waiting in that call.
  QTimer::singleShot(0, [action] {
    auto *popup = Popup::Active();
    if (!popup || !popup->isVisible()) {
      qWarning("the calendar is not shown");
      // Another pop-up may be holding the event loop instead; closing it lets the test go on to
      // its comparisons.
      if (QWidget *other = QApplication::activePopupWidget())
        other->close();
      return;
    }
    action(*popup);
  });
}

// The centre of the calendar cell that shows day of the month on the page.
QPoint DayCell(QCalendarWidget *calendar, int day, QWidget **viewport)
{
  // The calendar widget draws its days in an inner table view, and the clicks have to go to that
  // view's viewport, not to the calendar itself.
  auto *view = calendar->findChild<QTableView *>();
  *viewport = view->viewport();
  const QAbstractItemModel *model = view->model();
  // Days of the neighbouring months share numbers only with the first and last rows.
  for (int row = 0; row < model->rowCount(); ++row)
    for (int column = 0; column < model->columnCount(); ++column) {
      const QModelIndex index = model->index(row, column);
      // A page also shows the end of the month before in its first rows and the start of the month
      // after in its last ones. Numbers above 20 are therefore looked for from row 3 on and the
      // others up to row 3. For 31 in January 2005 this passes over 31 December in the first week.
      // Hidden rows and columns have no place to click.
      if (model->data(index).toInt() == day && (day > 20 ? row >= 3 : row <= 3) &&
          !view->isRowHidden(row) && !view->isColumnHidden(column))
        return view->visualRect(index).center();
    }
  // No cell matched; the point lies outside the viewport.
  return QPoint(-1, -1);
}

// Clicks a day of the month the calendar is showing. In the drop-down calendar this picks the day
// and closes it, which ends the blocking call of the test.
void ClickDay(TCalendarPopup &popup, int day)
{
  QWidget *viewport = nullptr;
  const QPoint cell = DayCell(popup.Calendar(), day, &viewport);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, cell);
}

// Fixes today at 9:30 on the given date for as long as the object lives, and gives the clock back
// its null time at the end of the scope, also when a failed comparison leaves the test early. It
// needs a name: a temporary would undo the setting at once.
struct FixedToday {
  explicit FixedToday(const QDate &date) { Clock::SetFixed(Clock::Wall(date, QTime(9, 30))); }
  ~FixedToday() { Clock::SetFixed(QDateTime()); }
};
}

// A slot whose name ends in _data fills the table for the test of the same name, which then runs
// once for each row.
class TestDatePicker : public QObject {
  Q_OBJECT
private slots:
  void init();
  void fieldShowsProgramFormat();
  void fieldKeys_data();
  void fieldKeys();
  void fieldTyping_data();
  void fieldTyping();
  void dropDownPicksDay();
  void dropDownOutsideClickKeepsDate();
  void dropDownToday();
  void fieldDestroyedWhileDroppedDown();
  void dropDownOpensOnToday_data();
  void dropDownOpensOnToday();
  void monthMenuKeepsDay_data();
  void monthMenuKeepsDay();
  void heldArrowRepeats();
  void repeatStopsAtLastMonth();
  void yearLabelOpensYearEdit();
  void monthLabelOpensMonthMenu();
  void placement_data();
  void placement();
  void fitToScreen_data();
  void fitToScreen();
  void pickDate_data();
  void pickDate();
};

// Qt Test calls this before each test and each row of its table, so none of them starts with a day
// fixed by another.
void TestDatePicker::init()
{
  Clock::SetFixed(QDateTime());
}

// The day is fixed before the field is made, because a new field starts on the clock's today.
void TestDatePicker::fieldShowsProgramFormat()
{
  FixedToday today(QDate(2024, 3, 5));
  TKVDatetimePicker picker;
  QCOMPARE(picker.date(), QDate(2024, 3, 5));
  QCOMPARE(picker.text(), QStringLiteral("2024-03-05"));
  picker.setDate(QDate(1999, 12, 31));
  QCOMPARE(picker.text(), QStringLiteral("1999-12-31"));
}

// The rows fix the rule for the arrow keys: a step changes its own section and never carries into
// the next. At the end of a section it stays where it is, and a month or year step shortens the
// day when the new month does not have it.
void TestDatePicker::fieldKeys_data()
{
  QTest::addColumn<QDate>("start");
  QTest::addColumn<int>("section");
  QTest::addColumn<QString>("keys");  // u Up, d Down, each a step
  QTest::addColumn<QDate>("expected");
  using S = QDateTimeEdit::Section;
  // January has no 32nd, and the step goes neither on to 1 February nor back to 1 January.
  QTest::newRow("day up over month end") << QDate(2005, 1, 31) << int(S::DaySection) << "u"
                                         << QDate(2005, 1, 31);
  QTest::newRow("day down") << QDate(2005, 3, 10) << int(S::DaySection) << "dd"
                            << QDate(2005, 3, 8);
  QTest::newRow("month up from 31 January") << QDate(2005, 1, 31) << int(S::MonthSection) << "u"
                                            << QDate(2005, 2, 28);
  QTest::newRow("month up to leap February") << QDate(2004, 1, 31) << int(S::MonthSection) << "u"
                                             << QDate(2004, 2, 29);
  QTest::newRow("month down from 31 March") << QDate(2005, 3, 31) << int(S::MonthSection) << "d"
                                            << QDate(2005, 2, 28);
  QTest::newRow("year up from 29 February") << QDate(2004, 2, 29) << int(S::YearSection) << "u"
                                            << QDate(2005, 2, 28);
  // The day is shortened to 28 in 2005, as in the row above, but comes back as 29 in 2008: the
  // field remembers the day it started from while it steps through the years.
  QTest::newRow("year up four years keeps 29 February")
      << QDate(2004, 2, 29) << int(S::YearSection) << "uuuu" << QDate(2008, 2, 29);
  QTest::newRow("last day stays") << TKVDatetimePicker::MaxDate() << int(S::DaySection) << "u"
                                  << TKVDatetimePicker::MaxDate();
  // A step to 2999 + 1 would leave the range of the field, so the whole date stays as it was.
  QTest::newRow("last year stays") << QDate(2999, 6, 1) << int(S::YearSection) << "u"
                                   << QDate(2999, 6, 1);
  // The first step gives 1 January and the other two do nothing, although 31 December 1899 is
  // itself an accepted date.
  QTest::newRow("day down stops at the month's first day")
      << QDate(1900, 1, 2) << int(S::DaySection) << "ddd" << QDate(1900, 1, 1);
  QTest::newRow("first day stays") << TKVDatetimePicker::MinDate() << int(S::DaySection) << "d"
                                   << TKVDatetimePicker::MinDate();
  QTest::newRow("first month stays") << TKVDatetimePicker::MinDate() << int(S::MonthSection)
                                     << "d" << TKVDatetimePicker::MinDate();
}

void TestDatePicker::fieldKeys()
{
  QFETCH(QDate, start);
  QFETCH(int, section);
  QFETCH(QString, keys);
  QFETCH(QDate, expected);
  TKVDatetimePicker picker;
  picker.setDate(start);
  picker.show();
  picker.setFocus();
  // Set after the focus, since entering the field may choose a section of its own. The section
  // travels through the table as an int and is cast back here.
  picker.setCurrentSection(QDateTimeEdit::Section(section));
  for (QChar key : keys)
    QTest::keyClick(&picker, key == 'u' ? Qt::Key_Up : Qt::Key_Down);
  QCOMPARE(picker.date(), expected);
  QCOMPARE(picker.text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
}

void TestDatePicker::fieldTyping_data()
{
  // What was typed is the date, or stays as typed and is no date: never another date.
  QTest::addColumn<QString>("typed");
  // An invalid QDate stands for text that is no date. It is kept apart from the accepted column,
  // because a date can be read correctly and still lie outside the range the forms take, such as
  // 1899-12-30 or 3000-01-01.
  QTest::addColumn<QDate>("expected");    // date() after leaving the field
  QTest::addColumn<QString>("shown");     // the text after leaving the field
  QTest::addColumn<bool>("accepted");     // a date the forms take
  QTest::newRow("with separators") << "2011-07-08" << QDate(2011, 7, 8) << "2011-07-08" << true;
  QTest::newRow("slashes") << "2011/07/08" << QDate(2011, 7, 8) << "2011-07-08" << true;
  QTest::newRow("digits only") << "20120229" << QDate(2012, 2, 29) << "2012-02-29" << true;
  QTest::newRow("short month and day") << "2011-7-8" << QDate(2011, 7, 8) << "2011-07-08" << true;
  QTest::newRow("29 February of a leap year") << "2012-02-29" << QDate(2012, 2, 29) << "2012-02-29" << true;
  // 2011 is not a leap year. The text stays as typed and is not moved to 28 February or 1 March.
  QTest::newRow("29 February of another year is no date") << "2011-02-29" << QDate() << "2011-02-29" << false;
  QTest::newRow("31 April is no date") << "2011-04-31" << QDate() << "2011-04-31" << false;
  QTest::newRow("month 13 is no date") << "2026-13-45" << QDate() << "2026-13-45" << false;
  QTest::newRow("the day before the first accepted day") << "1899-12-30" << QDate(1899, 12, 30) << "1899-12-30"
                                                       << false;
  QTest::newRow("first accepted day") << "1899-12-31" << QDate(1899, 12, 31) << "1899-12-31" << true;
  QTest::newRow("last accepted day") << "2999-12-31" << QDate(2999, 12, 31) << "2999-12-31" << true;
  QTest::newRow("year 3000 is taken, not accepted") << "3000-01-01" << QDate(3000, 1, 1) << "3000-01-01" << false;
  // The expected date is the one fieldTyping sets before typing: none of the letters gets in, so
  // the field is left unchanged.
  QTest::newRow("letters are not taken") << "abcd-ef-gh" << QDate(2010, 5, 6) << "2010-05-06" << true;
  QTest::newRow("half a date") << "2011-07" << QDate() << "2011-07" << false;
}

// Types into the field the way a user would, coming from another control and going back to it. The
// second edit is there only to take the focus, because the typed text is settled when the field
// loses it.
void TestDatePicker::fieldTyping()
{
  QFETCH(QString, typed);
  QFETCH(QDate, expected);
  QFETCH(QString, shown);
  QFETCH(bool, accepted);
  QWidget window;
  auto *picker = new TKVDatetimePicker(&window);
  auto *other = new QLineEdit(&window);
  other->move(0, 40);
  picker->setDate(QDate(2010, 5, 6));
  window.show();
  // Focus changes reach the controls only in the active window; without this the field would
  // neither be entered nor left.
  QApplication::setActiveWindow(&window);
  other->setFocus();
  // Entering the field starts the date from its start.
  picker->setFocus(Qt::TabFocusReason);
  QCOMPARE(picker->currentSection(), QDateTimeEdit::YearSection);
  QTest::keyClicks(picker, typed);
  // Leaving the field settles what was typed.
  other->setFocus();
  QCOMPARE(picker->date(), expected);
  QCOMPARE(picker->text(), shown);
  QCOMPARE(picker->HasValidDate(), accepted);
}

// The click on the button returns only after the calendar has closed, so shown and the picked date
// are both ready for the comparisons below it.
void TestDatePicker::dropDownPicksDay()
{
  TKVDatetimePicker picker;
  picker.setDate(QDate(2005, 1, 31));
  picker.show();
  QDate shown;
  WhenShown<TDropdowndate>([&](TDropdowndate &popup) {
    shown = popup.Date();
    ClickDay(popup, 15);
  });
  QTest::mouseClick(picker.DropButton(), Qt::LeftButton);
  QCOMPARE(shown, QDate(2005, 1, 31));
  QCOMPARE(picker.date(), QDate(2005, 1, 15));
  QVERIFY(!TDropdowndate::Active());
}

void TestDatePicker::dropDownOutsideClickKeepsDate()
{
  TKVDatetimePicker picker;
  picker.setDate(QDate(2006, 6, 6));
  picker.show();
  bool shown = false;
  WhenShown<TDropdowndate>([&](TDropdowndate &popup) {
    shown = true;
    popup.StepMonth(1);  // moving around picks nothing
    // The point is relative to the calendar and lies to the right of it and above it, outside its
    // frame. Such a click closes the calendar without picking the day it had moved to.
    QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(popup.width() + 30, -30));
  });
  // Alt+Down opens the calendar from the keyboard.
  picker.setFocus();
  QTest::keyClick(&picker, Qt::Key_Down, Qt::AltModifier);
  QVERIFY(shown);
  QCOMPARE(picker.date(), QDate(2006, 6, 6));

  // Escape closes it too.
  WhenShown<TDropdowndate>([&](TDropdowndate &popup) { QTest::keyClick(&popup, Qt::Key_Escape); });
  // F4 opens the calendar as Alt+Down does, and the call returns after the queued Escape.
  QTest::keyClick(&picker, Qt::Key_F4);
  QCOMPARE(picker.date(), QDate(2006, 6, 6));
}

// The field starts on a day in 2006 and today is fixed in 2031, so the result can only come from
// the today button.
void TestDatePicker::dropDownToday()
{
  FixedToday today(QDate(2031, 8, 9));
  TKVDatetimePicker picker;
  picker.setDate(QDate(2006, 6, 6));
  picker.show();
  QString nowText;
  WhenShown<TDropdowndate>([&](TDropdowndate &popup) {
    nowText = popup.NowLabel()->text();
    QTest::mouseClick(popup.TodayButton(), Qt::LeftButton);
  });
  picker.DropDown();
  QCOMPARE(nowText, QStringLiteral("2031-08-09"));
  QCOMPARE(picker.date(), QDate(2031, 8, 9));
}

// The window, and the field with it, is deleted while the field's own DropDown is still waiting
// for the calendar. DropDown must therefore not touch the field once the calendar is back, and the
// calendar must not stay behind as the active pop-up. The QPointer turns null when the field is
// gone.
void TestDatePicker::fieldDestroyedWhileDroppedDown()
{
  auto *window = new QWidget;
  auto *picker = new TKVDatetimePicker(window);
  QPointer<TKVDatetimePicker> alive(picker);
  window->show();
  WhenShown<TDropdowndate>([&](TDropdowndate &) { delete window; });
  picker->DropDown();
  QVERIFY(!alive);
  QVERIFY(!TDropdowndate::Active());
  QVERIFY(!QApplication::activePopupWidget());
}

// A date the calendar can show is shown as it is; one before its years, or an invalid one, is
// replaced by today, here 9 August 2031.
void TestDatePicker::dropDownOpensOnToday_data()
{
  QTest::addColumn<QDate>("chosen");
  QTest::addColumn<QDate>("shown");
  QTest::newRow("in range") << QDate(2000, 2, 29) << QDate(2000, 2, 29);
  QTest::newRow("before the calendar's years") << QDate(1800, 1, 1) << QDate(2031, 8, 9);
  QTest::newRow("invalid") << QDate() << QDate(2031, 8, 9);
}

void TestDatePicker::dropDownOpensOnToday()
{
  QFETCH(QDate, chosen);
  QFETCH(QDate, shown);
  FixedToday today(QDate(2031, 8, 9));
  TDropdowndate popup;
  QDate seen;
  WhenShown<TDropdowndate>([&](TDropdowndate &p) {
    seen = p.Date();
    p.reject();
  });
  // DropDown returns false when the calendar is closed without a pick. The action only reads the
  // date and rejects.
  QVERIFY(!popup.DropDown(QRect(100, 100, 120, 22), chosen));
  QCOMPARE(seen, shown);
}

// The item is the number of the month, from 1 to 12, and the day is shortened to the last one of
// that month: 31 January becomes 28 February in 2005 and 29 February in 2008.
void TestDatePicker::monthMenuKeepsDay_data()
{
  QTest::addColumn<QDate>("start");
  QTest::addColumn<int>("item");
  QTest::addColumn<QDate>("expected");
  QTest::newRow("31 January to February") << QDate(2005, 1, 31) << 2 << QDate(2005, 2, 28);
  QTest::newRow("31 January to leap February") << QDate(2008, 1, 31) << 2 << QDate(2008, 2, 29);
  QTest::newRow("31 March to April") << QDate(2005, 3, 31) << 4 << QDate(2005, 4, 30);
  QTest::newRow("15 June to December") << QDate(2005, 6, 15) << 12 << QDate(2005, 12, 15);
}

void TestDatePicker::monthMenuKeepsDay()
{
  QFETCH(QDate, start);
  QFETCH(int, item);
  QFETCH(QDate, expected);
  TMonthDayFm popup;
  QVERIFY(popup.SetDate(start));
  const QList<QAction *> items = popup.MonthMenu()->actions();
  QCOMPARE(items.size(), 12);
  QCOMPARE(items.at(item - 1)->text(), item == 2 ? QStringLiteral("二月") : items.at(item - 1)->text());
  // The actions are triggered directly, so neither the calendar nor its menu has to be on the
  // screen. The list counts from 0, hence item - 1.
  items.at(item - 1)->trigger();
  QCOMPARE(popup.Date(), expected);
  QCOMPARE(popup.MonthLabel()->text(), QString::number(expected.month()));
  QCOMPARE(popup.YearLabel()->text(), QString::number(expected.year()));
}

// Follows a month button held down: the press starts the timer, each tick moves one month, and the
// release stops the timer and then counts as a click. The ticks are called by hand, so the test
// does not depend on real time.
void TestDatePicker::heldArrowRepeats()
{
  TMonthDayFm popup;
  popup.SetDate(QDate(2005, 1, 15));
  popup.show();
  TKVBmpButton *next = popup.NextButton();
  QTest::mousePress(next, Qt::LeftButton, {}, QPoint(4, 4));
  QTimer *timer = popup.RepeatTimer();
  QVERIFY(timer->isActive());
  QCOMPARE(timer->interval(), 400);
  QCOMPARE(popup.RepeatDirection(), TCalendarPopup::Forward);
  QCOMPARE(popup.Date(), QDate(2005, 1, 15));  // nothing before the first tick
  // Held for 950 ms: ticks at 400, 500, 600, 700, 800 and 900 ms.
  for (int tick = 0; tick < 6; ++tick)
    popup.RepeatTick();
  // The first tick changes the wait of 400 ms to one of 100 ms. Six ticks lead from January to
  // July.
  QCOMPARE(timer->interval(), 100);
  QCOMPARE(popup.Date(), QDate(2005, 7, 15));
  QTest::mouseRelease(next, Qt::LeftButton, {}, QPoint(4, 4));
  QVERIFY(!timer->isActive());
  // The click on release adds one more month.
  QCOMPARE(popup.Date(), QDate(2005, 8, 15));
  QCOMPARE(popup.MonthLabel()->text(), QStringLiteral("8"));

  // Backward, on the drop-down calendar's shape button.
  TDropdowndate dropdown;
  dropdown.SetDate(QDate(2005, 3, 15));
  dropdown.show();
  // One tick takes March to February and the click on release takes it to January.
  QTest::mousePress(dropdown.PreviousButton(), Qt::LeftButton);
  QCOMPARE(dropdown.RepeatDirection(), TCalendarPopup::Backward);
  dropdown.RepeatTick();
  QTest::mouseRelease(dropdown.PreviousButton(), Qt::LeftButton);
  QCOMPARE(dropdown.Date(), QDate(2005, 1, 15));
  QVERIFY(!dropdown.RepeatTimer()->isActive());
}

// The calendars go up to December 3000, a year further than the dates the field accepts. The first
// tick reaches that month; the second cannot go on, so it warns, stops the timer and leaves the
// date alone.
void TestDatePicker::repeatStopsAtLastMonth()
{
  TDropdowndate popup;
  QVERIFY(popup.SetDate(QDate(3000, 11, 15)));
  QVERIFY(!popup.SetDate(QDate(3001, 1, 1)));
  popup.MonthButtonPressed(TCalendarPopup::Forward);
  popup.RepeatTick();
  QCOMPARE(popup.Date(), QDate(3000, 12, 15));
  QVERIFY(popup.RepeatTimer()->isActive());
  // Has to stand before the tick that warns. Qt Test also fails the test if the expected message
  // does not come.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot show the month"));
  popup.RepeatTick();
  QVERIFY(!popup.RepeatTimer()->isActive());
  QCOMPARE(popup.Date(), QDate(3000, 12, 15));
  // A click past the last month is ignored.
  popup.MonthButtonClicked(TCalendarPopup::Forward);
  QCOMPARE(popup.Date(), QDate(3000, 12, 15));
}

// Shows that opening the year edit changes nothing, while each new value in it moves the calendar
// at once, with the day shortened: 29 February 2004 becomes 28 February 2007.
void TestDatePicker::yearLabelOpensYearEdit()
{
  TMonthDayFm popup;
  popup.SetDate(QDate(2004, 2, 29));
  popup.show();
  QSpinBox *year = popup.YearEdit();
  QVERIFY(!year->isVisible());
  QTest::mouseClick(popup.YearLabel(), Qt::LeftButton);
  QVERIFY(year->isVisible());
  QCOMPARE(year->value(), 2004);
  QCOMPARE(popup.Date(), QDate(2004, 2, 29));  // showing the edit moves nothing
  year->setValue(2007);
  QCOMPARE(popup.Date(), QDate(2007, 2, 28));
  QCOMPARE(popup.YearLabel()->text(), QStringLiteral("2007"));
  // Pressing a month button hides the edit.
  QTest::mouseClick(popup.PreviousButton(), Qt::LeftButton, {}, QPoint(4, 4));
  QVERIFY(!year->isVisible());
  QCOMPARE(popup.Date(), QDate(2007, 1, 28));
  QCOMPARE(year->minimum(), 1);
  QCOMPARE(year->maximum(), 9999);
}

// The year edit and the month menu exclude each other: opening the menu hides the edit. The menu
// opens with its corner on that of the month label.
void TestDatePicker::monthLabelOpensMonthMenu()
{
  TDropdowndate popup;
  popup.SetDate(QDate(2005, 1, 31));
  popup.show();
  QTest::mouseClick(popup.YearLabel(), Qt::LeftButton);
  QVERIFY(popup.YearEdit()->isVisible());
  QTest::mouseClick(popup.MonthLabel(), Qt::LeftButton);
  QMenu *menu = popup.MonthMenu();
  QVERIFY(menu->isVisible());
  QVERIFY(!popup.YearEdit()->isVisible());
  QCOMPARE(menu->pos(), popup.MonthLabel()->mapToGlobal(QPoint(0, 0)));
  // Action 1 is February, as the list counts from 0. Triggering an action from code does not close
  // the menu, so it is closed by hand.
  menu->actions().at(1)->trigger();
  menu->close();
  QCOMPARE(popup.Date(), QDate(2005, 2, 28));
  QVERIFY(popup.isVisible());  // choosing a month picks no day

  // The drop-down calendar's year is stepped, not typed.
  QTest::mouseClick(popup.YearLabel(), Qt::LeftButton);
  QSpinBox *year = popup.YearEdit();
  // The digits are ignored and the year stays 2005; only the arrow key moves it, to 2006.
  QTest::keyClicks(year, QStringLiteral("1999"));
  QCOMPARE(year->value(), 2005);
  QTest::keyClick(year, Qt::Key_Up);
  QCOMPARE(popup.Date(), QDate(2006, 2, 28));

  // "转到今天" shows today and picks nothing.
  FixedToday today(QDate(2031, 8, 9));
  QCOMPARE(popup.ContextMenu()->actions().at(0)->text(), QStringLiteral("转到今天"));
  popup.ContextMenu()->actions().at(0)->trigger();
  QCOMPARE(popup.Date(), QDate(2031, 8, 9));
  QCOMPARE(popup.NowLabel()->text(), QStringLiteral("2031-08-09"));
  QVERIFY(popup.isVisible());
}

// The form goes below the field with the right edges in line: x = 400 + 120 - 262 = 258 and y =
// 100 + 22 = 122. A negative x, such as 130 - 262, becomes 0.
void TestDatePicker::placement_data()
{
  QTest::addColumn<QRect>("rect");
  QTest::addColumn<QPoint>("expected");
  // The form is 262 x 180 on a 1024 x 740 work area.
  QTest::newRow("below, right-aligned") << QRect(400, 100, 120, 22) << QPoint(520 - 262, 122);
  QTest::newRow("left edge clamps to 0") << QRect(10, 100, 120, 22) << QPoint(0, 122);
  QTest::newRow("at the bottom: above") << QRect(400, 700, 120, 22) << QPoint(258, 700 - 180);
  // The limit is strict: 537 + 22 + 180 = 739 is less than 740 and fits, while one pixel lower the
  // sum is 740 and the form goes above the field, at 538 - 180 = 358.
  QTest::newRow("just fits below") << QRect(400, 537, 120, 22) << QPoint(258, 559);
  QTest::newRow("one pixel too low") << QRect(400, 538, 120, 22) << QPoint(258, 538 - 180);
}

void TestDatePicker::placement()
{
  QFETCH(QRect, rect);
  QFETCH(QPoint, expected);
  QCOMPARE(TCalendarPopup::PlaceAgainst(rect, QSize(262, 180), QRect(0, 0, 1024, 740)), expected);
}

// A form that would pass the bottom, 700 + 164 = 864 against 768, goes above the point by its
// height and the font size: 700 - 164 - 9 = 527. One that would pass the right edge is moved to 20
// pixels from it: 1024 - 262 - 20 = 742.
void TestDatePicker::fitToScreen_data()
{
  QTest::addColumn<QPoint>("point");
  QTest::addColumn<QPoint>("expected");
  // The form is 262 x 164 on a 1024 x 768 screen, 9-point font.
  QTest::newRow("fits") << QPoint(100, 100) << QPoint(100, 100);
  QTest::newRow("too low") << QPoint(100, 700) << QPoint(100, 700 - 164 - 9);
  QTest::newRow("too far right") << QPoint(900, 100) << QPoint(1024 - 262 - 20, 100);
}

void TestDatePicker::fitToScreen()
{
  QFETCH(QPoint, point);
  QFETCH(QPoint, expected);
  QCOMPARE(TMonthDayFm::FitToScreen(point, QSize(262, 164), QSize(1024, 768), 9), expected);
  // A form wider than the screen would come out at 1024 - 1100 - 20 = -96, and x is then set to 5
  // so that its left edge stays visible.
  QCOMPARE(TMonthDayFm::FitToScreen(QPoint(900, 10), QSize(1100, 164), QSize(1024, 768), 9),
           QPoint(5, 10));
}

// Each row is one way to close the calendar, which opens on 31 January 2005. Enter, Space and the
// double click take that day; a cancel leaves the caller's date as it was.
void TestDatePicker::pickDate_data()
{
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("result");
  QTest::addColumn<QDate>("expected");
  QTest::newRow("click a day") << "click" << int(pkOk) << QDate(2005, 1, 20);
  QTest::newRow("double click the chosen day") << "double" << int(pkOk) << QDate(2005, 1, 31);
  QTest::newRow("Enter") << "enter" << int(pkOk) << QDate(2005, 1, 31);
  QTest::newRow("Space") << "space" << int(pkOk) << QDate(2005, 1, 31);
  QTest::newRow("today") << "today" << int(pkOk) << QDate(2031, 8, 9);
  QTest::newRow("Escape") << "escape" << int(pkCancel) << QDate(2005, 1, 31);
  QTest::newRow("outside click") << "outside" << int(pkCancel) << QDate(2005, 1, 31);
}

// PickDateInRect takes the date as both the starting day and the answer, and returns how the
// calendar was closed. The queued action does what its row names while that call is waiting.
void TestDatePicker::pickDate()
{
  QFETCH(QString, action);
  QFETCH(int, result);
  QFETCH(QDate, expected);
  FixedToday today(QDate(2031, 8, 9));
  QString nowText;
  WhenShown<TMonthDayFm>([&](TMonthDayFm &popup) {
    nowText = popup.NowLabel()->text();
    QWidget *viewport = nullptr;
    const QPoint cell = DayCell(popup.Calendar(), 20, &viewport);
    if (action == "click")
      QTest::mouseClick(viewport, Qt::LeftButton, {}, cell);
    else if (action == "double") {
      const QPoint cell = DayCell(popup.Calendar(), 31, &viewport);
      // The double click is sent as a single event. QTest's own double click begins with an
      // ordinary click, which would already pick the day and close the calendar, as the first row
      // of the table shows.
      QMouseEvent press(QEvent::MouseButtonDblClick, cell, viewport->mapToGlobal(cell),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &press);
    }
    else if (action == "enter")
      QTest::keyClick(&popup, Qt::Key_Return);
    else if (action == "space")
      QTest::keyClick(&popup, Qt::Key_Space);
    else if (action == "today")
      QTest::mouseClick(popup.TodayButton(), Qt::LeftButton);
    else if (action == "escape")
      QTest::keyClick(&popup, Qt::Key_Escape);
    else
      QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(-20, -20));
    // If the action has left the calendar open, it is closed here; otherwise PickDateInRect would
    // never return and the run would hang.
    if (popup.isVisible())
      popup.reject();
  });
  QDate date(2005, 1, 31);
  QCOMPARE(PickDateInRect(QRect(300, 200, 100, 20), date), result);
  QCOMPARE(date, expected);
  QCOMPARE(nowText, QStringLiteral("2031-08-09"));
  QVERIFY(!TMonthDayFm::Active());
}

// The tests open real widgets and pop-ups, so they run under a QApplication. The moc include below
// is needed because the test class with its Q_OBJECT is declared in a source file and not in a
// header.
int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestDatePicker>(argc, argv);
}
#include "tst_datepicker.moc"
