#pragma once
// The debt budget wizard: puts the loan repayments of the current year into a budget.
// The user ticks loan and debt accounts; the wizard shows, month by month, the
// budget's present lines of interest income, interest expense and principal, what the
// ticked accounts' repayment schedules put into this year, and their sums, which "确定"
// writes as the three lines together. When the budget already holds the ticked
// accounts' repayments, it asks before adding them again. A loan in another currency
// counts at the book's exchange rate into the budget's currency; one without a known
// rate is left out and named.

#include "DialogForm.h"

#include <array>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace Planning {

class TDebtBudgetGuidfm : public TDialogForm {
  Q_OBJECT
public:
  // The fixed categories of the three lines.
  static constexpr int InterestIncome = 52, InterestExpense = 53, Principal = 50;
  using Months = std::array<qint64, 12>;
  // The groups of the amount tree, each with its present, accounts' and summed rows.
  enum Group { IncomeGroup = 0, ExpenseGroup = 1, PrincipalGroup = 2 };

  explicit TDebtBudgetGuidfm(int budgetID, QWidget *parent = nullptr);

  // Ticks the account of the list (by id) and recomputes.
  void SetTicked(int accountID, bool ticked);
  // Row 0 present, 1 the ticked accounts, 2 their sum, of a group.
  Months Row(Group group, int row) const;
  // The three lines written in one transaction; false (told) when the book refused.
  bool SaveLines();

  // Runs the wizard for a budget: 1 when the lines were written.
  static int Execute(int budgetID);

  QListWidget *RZckAcct;
  QTreeWidget *dxTreeBudget;
  QPushButton *RzBitBtn1;
  QPushButton *RzBitBtn2;
  // Under the amounts: the ticked loans left out for want of an exchange rate.
  QLabel *lblMissing;

private:
  void ReadPresent();
  void Recompute();
  void ShowRows();
  int m_budgetID;
  int m_currency = 0;  // the budget's
  std::array<std::array<Months, 3>, 3> m_rows{};
};

}  // namespace Planning
