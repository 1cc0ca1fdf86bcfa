#pragma once
// The month calendar opened by code at a point or next to a rectangle; it returns
// the picked day.

#include "CalendarPopup.h"

class TKVBmpButton;

class TMonthDayFm : public TCalendarPopup {
  Q_OBJECT
public:
  explicit TMonthDayFm(QWidget *parent = nullptr);
  ~TMonthDayFm() override;

  static TMonthDayFm *Active();

  TKVBmpButton *PreviousButton() const { return FPrevious; }
  TKVBmpButton *NextButton() const { return FNext; }

  // The point where a form of this size goes next to the screen rectangle r.
  static QPoint PointInRect(const QRect &r, const QSize &form, const QRect &workArea);
  // Moves the point so that the form stays on a screen of that size.
  static QPoint FitToScreen(const QPoint &p, const QSize &form, const QSize &screen,
                            int fontPoints);

protected:
  void TodayClicked() override;
  void DayClicked(const QDate &date) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  TKVBmpButton *FPrevious;
  TKVBmpButton *FNext;
};

enum TPickResult { pkOk = 1, pkCancel = 2 };
// Show the month calendar at the screen point on the date; on pkOk the date holds
// the picked day.
int PickDateAt(const QPoint &point, QDate &date);
// The same, placed against the screen rectangle.
int PickDateInRect(const QRect &rect, QDate &date);
