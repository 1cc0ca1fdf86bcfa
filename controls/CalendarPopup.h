#pragma once
// The shared design of the pop-up month calendars: a title strip with the year and
// the month (each clickable), month arrows that repeat while held, a weekday header,
// the month grid and a bottom strip with "今天" and today's date. The window is a
// Qt pop-up, so a click outside it closes it (as Cancel).

#include <QColor>
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QMenu;
class QSpinBox;
class QTimer;
class QToolButton;
class QFrame;

class TCalendarPopup : public QDialog {
  Q_OBJECT
public:
  struct TLook {
    int TitleHeight;
    int BottomHeight;
    QColor TitleColor;
    int MinYear;
    int MaxYear;
  };
  enum TDirection { Forward = 0, Backward = 1 };

  TCalendarPopup(const TLook &look, QWidget *parent);

  // The calendar's date; false (nothing changed) when it cannot show that date.
  bool SetDate(const QDate &date);
  QDate Date() const;
  // One month on or back, keeping the day where the month allows it.
  bool StepMonth(int delta);
  void ChooseMonth(int month);
  void GoToToday();
  void SetColors(const QColor &titleBack, const QColor &titleText, const QColor &back,
                 const QColor &text);

  // The month buttons: a press starts the repeat timer, a release stops it.
  void MonthButtonPressed(TDirection direction);
  void MonthButtonReleased();
  void MonthButtonClicked(TDirection direction);
  // One tick of the repeat timer.
  void RepeatTick();
  QTimer *RepeatTimer() const { return FTimer; }
  TDirection RepeatDirection() const { return FDirection; }

  void ShowYearEdit();
  void HideYearEdit();

  QCalendarWidget *Calendar() const { return FCalendar; }
  QLabel *YearLabel() const { return FLabelYear; }
  QLabel *MonthLabel() const { return FLabelMonth; }
  QLabel *NowLabel() const { return FLabelNow; }
  QSpinBox *YearEdit() const { return FYearEdit; }
  QToolButton *TodayButton() const { return FTodayBtn; }
  QMenu *MonthMenu() const { return FMonthMenu; }
  QMenu *ContextMenu() const { return FContextMenu; }

  // Where a pop-up of this size goes against the screen rectangle r: right-aligned
  // with r, below it when it fits above the bottom of the work area, else above it.
  static QPoint PlaceAgainst(const QRect &r, const QSize &form, const QRect &workArea);

protected:
  // The subclass puts its month buttons into the title strip through these.
  void AddMonthButtons(QWidget *previous, QWidget *next);
  virtual void TodayClicked() = 0;
  virtual void DayClicked(const QDate &date) = 0;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void ShowPage(int year, int month);

private:
  void RefreshToday();
  void PopMonthMenu();
  TLook FLook;
  QFrame *FTop;
  QFrame *FWeek;
  QFrame *FBottom;
  QCalendarWidget *FCalendar;
  QLabel *FLabelYear;
  QLabel *FLabelYearUnit;
  QLabel *FLabelMonth;
  QLabel *FLabelMonthUnit;
  QLabel *FLabelNow;
  QSpinBox *FYearEdit;
  QToolButton *FTodayBtn;
  QMenu *FMonthMenu;
  QMenu *FContextMenu;
  QTimer *FTimer;
  TDirection FDirection = Forward;
  QDate FTodayMarked;
  QList<QLabel *> FWeekLabels;
};

// The program's date format.
inline constexpr const char *KvDateFormat = "yyyy-MM-dd";
