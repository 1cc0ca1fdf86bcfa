#pragma once
// "财务日历": a month calendar whose day cells carry the day's diary note, the
// occurrences of the household's plans that fall on it and the accounts that mature on
// it, and beside it the list of the picked day's plans and maturities, from which plans
// are added, edited, deleted and executed. An occurrence of a plan with a planned
// transaction is red from the plan's next due date on and grey, struck out, before it
// (entered or skipped) or when the plan is finished; a plan that only reminds is black.

#include "ChildForm.h"
#include "MonthCalendar.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TKVDatetimePicker;

// One household plan with its occurrences in the days a calendar shows, as the model
// lists them.
struct TPlanOccurrences {
  QList<QDate> Dates;
  int ID = 0;
  int Type = 0;
  QDate NextDate;
  bool Finished = false;
  QString Name;
  // The line of this plan in the cell of date, coloured by what is due.
  TScheduleLine LineOn(const QDate &date) const;
};
// The plans with occurrences from..to (account plans left out).
QList<TPlanOccurrences> ReadPlanOccurrences(const QDate &from, const QDate &to);

class TFinancialCalendarFm : public TChildForm {
  Q_OBJECT
public:
  explicit TFinancialCalendarFm(QWidget *parent = nullptr);
  ~TFinancialCalendarFm() override;

  // TChildForm
  void RefreshData() override;
  QString GetTitle() override { return QStringLiteral("财务日历"); }
  // The base, then the month grid in the scheme's calendar colours.
  void ApplyTheme(int kind) override;

  // Reloads the notes, plan lines and maturities of every cell of the shown month.
  void RefreshCalendarMonth();
  // The picked date moved (from the calendar or the picker): captions and day list.
  void DateChanged();
  // Rebuilds the list of the picked day.
  void FillDayList();
  // The hint of a day cell: date, weekday, lunar date, the cell's lines and note.
  QString CellHint(int column, int row) const;

  // The day list's actions; each reloads the month when it changed something.
  void AddPlan();
  void EditPlan();
  void DeletePlan();
  void ExecutePlan();
  void EditDiary();

  TsdCalendar *sdCalendar;
  QLabel *RzPanelYearMonth;
  TKVDatetimePicker *RzDTPicker;
  QLabel *RzLabel;
  QTreeWidget *dxTreeList;
  QPushButton *RzbtnAdd, *RzbtnEdit, *RzbtnDelete, *RzbtnExecutePlan;
  QToolButton *spFinance, *sbPrevMonth, *sbNote, *sbNextMonth, *sbHowTo;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *BuildDayPanel();
  void PickerChanged();
  void UpdateButtons();
  // The id and type of the focused row of the day list (-1 for none).
  int RowID() const;
  int RowType() const;
  // Redraws after an action that changed plans or notes.
  void AfterChange();

  QList<TPlanOccurrences> m_plans;
  QStringList m_maturities;
};
