#pragma once
// The budget editor: the book's current budget as a tree of lines (the four groups,
// their categories and sub-categories) against the twelve months, the four quarters
// or the whole year. Amounts are typed straight into the cells in whole units, outflows
// as positive numbers; a quarter's or the year's amount is spread over its months. A
// parent category's stored line is what its sub-categories do not take, as the budget
// comparisons and reminders count it: the remainder line under it ("_其它") shows and
// edits it, the collapsed parent shows its whole budget. Under the tree the totals of
// income, expense and their difference. A cell that is no number, or a line the book
// refuses, is told and nothing of it is kept; several lines are written together.

#include "Budget.h"
#include "ChildForm.h"

#include <QList>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Planning {

class TBudgetFM : public TChildForm {
  Q_OBJECT
public:
  // The kinds of the tree's rows (item data).
  enum RowKind { GroupRow = -100, LineRow = 100, ParentRow = -200, RemainderRow = 50 };
  // Columns: the caption, the twelve months, the four quarters, the year.
  static constexpr int CategoryColumn = 0, FirstMonthColumn = 1, FirstQuarterColumn = 13, YearColumn = 17,
                       ColumnCount = 18;

  explicit TBudgetFM(QWidget *parent = nullptr);
  ~TBudgetFM() override;

  void RefreshData() override;
  QString GetTitle() override { return QStringLiteral("收支预算"); }

  // Shows the budget and makes it the book's current budget.
  void LoadBudget(int budgetID);
  // The view: 1 by month, 3 by quarter, 12 the whole year; stored with the budget.
  void SetView(int way);
  // Month view: months from m (at most 7) fill the width, the focus on it.
  void ShowMonthsFrom(int month);
  // What "确定" of a cell does: text typed into column of item, spread and saved.
  // False (told, nothing stored) for a text that is no number or a refused save.
  bool CellEdited(QTreeWidgetItem *item, int column, const QString &text);
  // The text a cell's editor starts with: a non-income line's amount negated.
  QString EditText(QTreeWidgetItem *item, int column) const;
  void NewBudget();
  void EditProperties();
  void DeleteBudget();
  void DebtWizard();

  // The row of a category (a remainder line: its parent's id with remainder true).
  QTreeWidgetItem *ItemOf(int categoryID, bool remainder = false) const;
  // The shown first month of the month view.
  int FirstShownMonth() const { return m_firstMonth; }
  int ShownBudgetID() const { return m_budget.ID; }

  QLabel *lblName;
  QToolButton *imgAccount;
  QMenu *PopupBuegetlist;
  QToolButton *sbAppend;
  QToolButton *sbDelete;
  QToolButton *sbGuid;
  QToolButton *SBModify;
  QToolButton *SBrefurbish;
  QToolButton *SpPre;
  QToolButton *SpNext;
  QToolButton *sbOption;
  QToolButton *sbHowTo;
  QAction *N1;  // 按月份
  QAction *N2;  // 按季度
  QAction *N3;  // 全年
  QTreeWidget *BudgetTreeList;
  QTreeWidget *TolTreeList;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void BuildTree();
  void FillRemainder(QTreeWidgetItem *parent);
  void ShowParentRow(QTreeWidgetItem *parent);
  void Recompute(QTreeWidgetItem *item);
  void ComputeTotals();
  void ArrangeColumns();
  // The first amount column the view shows.
  int ApplyViewFirstColumn() const;
  void ApplyView();
  // Home, End and the arrows at the edges of the months shown, in the tree or in a
  // cell's editor: true when the key is taken.
  bool MonthKey(int key);
  void RebuildBudgetMenu();
  void CopyLinesTo(int budgetID);
  using Months = std::array<qint64, 12>;
  // The months of a parent's sub-category lines, summed.
  Months SubCategoryMonths(QTreeWidgetItem *parent) const;

  TBudget m_budget;
  int m_firstMonth = 1;
};

}  // namespace Planning
