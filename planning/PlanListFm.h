#pragma once
// "财务计划与日记": the financial plans of the book and, when asked, its diary notes in
// one list, the plans due soonest and the coming notes first. From here plans are added,
// edited, deleted, executed now, skipped, stopped and resumed, notes added, edited and
// deleted, plans and notes searched by a keyword, and the financial calendar opened.
// A plan owned by an account (a loan's instalments) is executed, skipped, stopped and
// resumed here but edited and deleted only through its account. The two check boxes are
// kept in "Korvane.ini", section TPlanListFm, key Options (bit 0 notes, bit 1 finished
// and stopped plans).

#include "ChildForm.h"

#include <QDate>
#include <QString>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class TSchedule;

// One row of the list as the list shows and sorts it.
struct TPlanListRow {
  int ID = 0;
  int AcctID = 0;
  int Type = 0;         // 1 diary note, 2 plan without, 3 plan with a planned transaction
  QString Description;
  QString Freq;         // "一次性", "每月", "每2周" ...; empty for a note
  QDate BeginDate;
  QString EndDate;      // the last occurrence, "-" for none in sight; empty for a note
  QString NextDate;     // the next due date, "已终止" or " 已结束！"; the note's date
  int PlanStatus = 0;   // 0 note, 1 running, 2 stopped, 3 finished
  int DateMargin = 0;   // the sort key: days between the next date and today
};

// The row of a plan, and of a note of date with text, as of today.
TPlanListRow PlanRow(const TSchedule &plan, const QDate &today);
TPlanListRow NoteRow(int id, const QString &text, const QDate &date, const QDate &today);

class TPlanListFm : public TChildForm {
  Q_OBJECT
public:
  explicit TPlanListFm(QWidget *parent = nullptr);
  ~TPlanListFm() override;

  // TChildForm
  bool GetCanPrint() override;
  void RefreshData() override;
  // Prints the list under its title with today's date.
  void PrintView() override;
  QString GetTitle() override { return QStringLiteral("财务计划与日记"); }

  // Reloads the rows, keeping the current one when it is still there; false when the
  // list could not be read.
  bool Reload();
  const std::vector<TPlanListRow> &Rows() const { return m_rows; }
  // The row of the current line, nullptr for none.
  const TPlanListRow *CurrentRow() const;
  void SelectID(int id, int type);

  // The actions.
  void AddPlan();
  void AddDiary();
  void EditCurrent();
  void DeleteCurrent();
  void ExecuteCurrent();
  void SkipCurrent();
  void SetCurrentEnded(bool ended);
  void OpenCalendar();
  // Opens or closes the search panel; Find searches for the keyword typed.
  void ShowSearch(bool on);
  void Find();

  QCheckBox *chkShowDiary;
  QCheckBox *chkShowFinished;
  QTableWidget *DBGrid;
  QWidget *pnlSearch;
  QLineEdit *edtKeyword;
  QLabel *lblInfo;
  QToolButton *btnAddPlan, *btnAddDiary, *btnEdit, *btnDel, *btnExecute, *btnCancel, *btnEnd, *btnResume;
  QToolButton *btnCalendar, *btnSearch, *btnHowTo;

private:
  QWidget *BuildSearchPanel();
  void FillGrid();
  void UpdateActions();
  void StoreOptions();
  QString m_keyword;
  bool m_opened = false;
  std::vector<TPlanListRow> m_rows;
};
