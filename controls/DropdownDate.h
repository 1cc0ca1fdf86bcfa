#pragma once
// The date field's drop-down calendar: a click on a day or on "今天" picks it.

#include "CalendarPopup.h"

class TKvShapeButton;

class TDropdowndate : public TCalendarPopup {
  Q_OBJECT
public:
  explicit TDropdowndate(QWidget *parent = nullptr);
  ~TDropdowndate() override;

  // The calendar shown now, or none.
  static TDropdowndate *Active();

  QDate ChosenDate() const { return FChosen; }
  // Shows the calendar against the screen rectangle on the chosen date (today
  // when the calendar cannot show that date) until a day is picked (true) or the
  // calendar is closed (false).
  bool DropDown(const QRect &screenRect, const QDate &chosen);

  TKvShapeButton *PreviousButton() const { return FPrevious; }
  TKvShapeButton *NextButton() const { return FNext; }

protected:
  void TodayClicked() override;
  void DayClicked(const QDate &date) override;
  void keyReleaseEvent(QKeyEvent *event) override;

private:
  QDate FChosen;
  TKvShapeButton *FPrevious;
  TKvShapeButton *FNext;
};
