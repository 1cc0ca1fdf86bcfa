/*
 * Adds the current year's repayments of chosen loan accounts to three lines of a budget: interest
 * income, interest expense and principal. The amounts live in m_rows, indexed by group, then row,
 * then month, where row 0 is what the budget holds, row 1 the sum of the ticked accounts and row 2
 * both together. ReadPresent fills row 0 once, and each change of a tick makes Recompute rebuild
 * rows 1 and 2 and show them. SaveLines then writes row 2 to the budget, and the dialog closes as
 * accepted only if that succeeds.
 */
#include "DebtBudgetGuidFm.h"

#include "Budget.h"
#include "Clock.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "DicList.h"
#include "CashTrans.h"
#include "LoanAcct.h"
#include "PriceMemory.h"
#include "Refusal.h"
#include "sdUtils.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace Planning {

namespace {
// The order is shared: the same index picks the category here, the captions below, the tree's
// group and the first index of m_rows, so it must agree with the values of Group.
constexpr int Categories[3] = {TDebtBudgetGuidfm::InterestIncome, TDebtBudgetGuidfm::InterestExpense,
                               TDebtBudgetGuidfm::Principal};
const char *const DebtLineCaptions[3] = {"利息收入", "利息支出", "本金"};
const char *const RowCaptions[3][3] = {{"当前利息收入预算值", "所选账户利息收入总计值", "利息收入合计值"},
                                       {"当前利息支出预算值", "所选账户利息支出总计值", "利息支出合计值"},
                                       {"当前本金预算值", "所选账户本金总计值", "本金合计值"}};
// An amount in whole units, to the nearest.
qint64 Units(Money m) { return qint64(std::llround(m.ToDouble())); }
}  // namespace

TDebtBudgetGuidfm::TDebtBudgetGuidfm(int budgetID, QWidget *parent) : TDialogForm(parent), m_budgetID(budgetID)
{
  setWindowTitle(QStringLiteral("债务预算向导"));
  auto *accounts = new QGroupBox(QStringLiteral(" 借贷款账户 "), pnlDlgClient);
  RZckAcct = new QListWidget(accounts);
  RZckAcct->setObjectName(QStringLiteral("RZckAcct"));
  RZckAcct->setFlow(QListView::TopToBottom);
  RZckAcct->setWrapping(true);
  RZckAcct->setResizeMode(QListView::Adjust);
  RZckAcct->setFixedHeight(110);
  (new QVBoxLayout(accounts))->addWidget(RZckAcct);
  TKeyStrings loans;
  LoadAcctStrings(quint16(1u << 6), loans);
  for (const TKeyItem &loan : loans) {
    auto *item = new QListWidgetItem(loan.Text, RZckAcct);
    // The account's key travels with the item, so that Recompute and SetTicked can find the
    // account without relying on its caption or position.
    item->setData(Qt::UserRole, loan.Key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }

  auto *amounts = new QGroupBox(QStringLiteral(" 本金利息一览 "), pnlDlgClient);
  dxTreeBudget = new QTreeWidget(amounts);
  dxTreeBudget->setObjectName(QStringLiteral("dxTreeBudget"));
  QStringList heads{QStringLiteral("项目")};
  for (const char *m : {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"})
    heads << QString::fromUtf8(m);
  dxTreeBudget->setHeaderLabels(heads);
  dxTreeBudget->setSelectionBehavior(QAbstractItemView::SelectRows);
  dxTreeBudget->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dxTreeBudget->setAlternatingRowColors(true);
  dxTreeBudget->header()->setStretchLastSection(false);
  dxTreeBudget->setColumnWidth(0, 215);
  for (int c = 1; c <= 12; ++c) {
    dxTreeBudget->setColumnWidth(c, 56);
    dxTreeBudget->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  }
  // ShowRows finds the cells by these positions, group first and row second, so the order of
  // creation must stay that of m_rows.
  for (int g = 0; g < 3; ++g) {
    auto *group = new QTreeWidgetItem(dxTreeBudget, {QString::fromUtf8(DebtLineCaptions[g])});
    for (int r = 0; r < 3; ++r) {
      auto *row = new QTreeWidgetItem(group, {QString::fromUtf8(RowCaptions[g][r])});
      for (int c = 1; c <= 12; ++c) {
        row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        row->setForeground(c, QColor(Qt::blue));
      }
    }
  }
  dxTreeBudget->expandAll();
  lblMissing = new QLabel(amounts);
  lblMissing->setObjectName(QStringLiteral("lblMissing"));
  lblMissing->setWordWrap(true);
  lblMissing->setStyleSheet(QStringLiteral("color: red"));
  lblMissing->hide();
  auto *amountsLayout = new QVBoxLayout(amounts);
  amountsLayout->addWidget(dxTreeBudget);
  amountsLayout->addWidget(lblMissing);

  RzBitBtn1 = DialogFields::Button(QStringLiteral("确定"), "RzBitBtn1", pnlDlgClient);
  RzBitBtn2 = DialogFields::Button(QStringLiteral("取消"), "RzBitBtn2", pnlDlgClient);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(RzBitBtn1);
  buttons->addWidget(RzBitBtn2);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(12, 10, 12, 10);
  layout->addWidget(accounts);
  layout->addWidget(amounts, 1);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  resize(980, 520);

  // Connected only after the list is filled, since setting the check state of each new item would
  // otherwise already run Recompute.
  connect(RZckAcct, &QListWidget::itemChanged, this, [this] { Recompute(); });
  connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
    if (SaveLines())
      accept();
  });
  connect(RzBitBtn2, &QPushButton::clicked, this, [this] { reject(); });
  // Has to come before Recompute, which needs the budget's currency for the rates and row 0 for
  // the totals.
  ReadPresent();
  Recompute();
}

void TDebtBudgetGuidfm::ReadPresent()
{
  TBudget budget;
  if (budget.Load(m_budgetID))
    m_currency = budget.CurrTypeID;
  for (const TBudgetItemRow &line : TDicList::BudgetItems(m_budgetID))
    for (int g = 0; g < 3; ++g)
      if (line.ID == Categories[g])
        for (size_t m = 0; m < 12; ++m)
          m_rows[size_t(g)][0][m] = line.Sums[m].Raw() / Money::Scale;
}

void TDebtBudgetGuidfm::SetTicked(int accountID, bool ticked)
{
  // A changed check state emits itemChanged, which runs Recompute, so the caller need not refresh
  // the amounts. An account that is not in the list is ignored.
  for (int i = 0; i < RZckAcct->count(); ++i)
    if (RZckAcct->item(i)->data(Qt::UserRole).toInt() == accountID)
      RZckAcct->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TDebtBudgetGuidfm::Recompute()
{
  const int year = Clock::Today().year();
  // Only the accounts' row restarts from zero, because the loop below adds to it. Row 0 must keep
  // the budget's amounts, and row 2 is overwritten at the end.
  for (auto &group : m_rows)
    group[1].fill(0);
  QStringList missing;
  for (int i = 0; i < RZckAcct->count(); ++i) {
    if (RZckAcct->item(i)->checkState() != Qt::Checked)
      continue;
    const int account = RZckAcct->item(i)->data(Qt::UserRole).toInt();
    // A loan in another currency than the budget's counts at the rate the book knows;
    // without one it is left out and named under the amounts.
    int currency = m_currency;
    double rate = 1;
    // The conditions run in order: the account's currency is read first, and a rate is looked up
    // only if it differs from the budget's. In the other cases rate stays 1. At a rate of 7, a
    // repayment of 100 counts as 700.
    if (m_currency > 0 && ReadAcctCurrency(account, currency) && currency != m_currency &&
        !KnownRate(currency, m_currency, rate)) {
      missing << RZckAcct->item(i)->text();
      continue;
    }
    QList<Money> principals, interests;
    // Both lists go in with twelve zero amounts, one per month; the loop that adds them up still
    // checks the sizes that come back.
    for (int m = 0; m < 12; ++m) {
      principals << Money();
      interests << Money();
    }
    TDebtAcct::RepaymentsOfYear(account, year, principals, interests);
    bool borrowed = false;
    // One month with negative interest marks the account as borrowed, and its interest for the
    // whole year then goes to the expense group. Without such a month it all goes to income.
    for (const Money &interest : interests)
      borrowed = borrowed || interest.Raw() < 0;
    const size_t interestGroup = borrowed ? ExpenseGroup : IncomeGroup;
    for (int m = 0; m < 12 && m < principals.size() && m < interests.size(); ++m) {
      // Each month of each account is converted and rounded before it is added, halves away from
      // zero. Two loans of 10.50 in the same month therefore add 11 + 11 = 22, not 21.
      m_rows[PrincipalGroup][1][size_t(m)] += Units(principals[m].MulDouble(rate));
      m_rows[interestGroup][1][size_t(m)] += Units(interests[m].MulDouble(rate));
    }
  }
  lblMissing->setText(
      missing.isEmpty() ? QString() : QStringLiteral("缺少汇率，未计入：%1").arg(missing.join(QStringLiteral("、"))));
  lblMissing->setVisible(!missing.isEmpty());
  for (auto &group : m_rows)
    for (size_t m = 0; m < 12; ++m)
      group[2][m] = group[0][m] + group[1][m];
  ShowRows();
}

void TDebtBudgetGuidfm::ShowRows()
{
  // Month index 0 goes to column 1, as column 0 holds the caption.
  for (int g = 0; g < 3; ++g)
    for (int r = 0; r < 3; ++r)
      for (int m = 0; m < 12; ++m)
        dxTreeBudget->topLevelItem(g)->child(r)->setText(m + 1, QString::number(m_rows[size_t(g)][size_t(r)][size_t(m)]));
}

TDebtBudgetGuidfm::Months TDebtBudgetGuidfm::Row(Group group, int row) const
{
  // Gives a copy, so the caller cannot change the dialog's amounts; row must be 0 to 2, as it is
  // not checked.
  return m_rows[size_t(group)][size_t(row)];
}

bool TDebtBudgetGuidfm::SaveLines()
{
  // The budget already holding at least the ticked accounts' repayments in every month
  // they fall in: a second run would count them twice.
  bool any = false, held = true;
  for (const auto &group : m_rows)
    for (size_t m = 0; m < 12; ++m) {
      const qint64 present = group[0][m], added = group[1][m];
      if (added == 0)
        continue;
      any = true;
      // Compares by sign, so outflows work too: present -500 covers added -300, as does 500 for
      // 300. One month that falls short, such as 200 against 300, clears held for good and no
      // question is asked. The test sees amounts only, so an unrelated entry that is large enough
      // also counts as covering.
      held = held && (added > 0 ? present >= added : present <= added);
    }
  // held starts as true, so any is needed to keep the question away when the ticked accounts add
  // nothing.
  if (any && held
      && !AskYesNo(QStringLiteral("预算表中已经包含所选账户的还款，是否再次加入？"), QStringLiteral("询问")))
    return false;
  QList<TBudgetLine> lines;
  for (int g = 0; g < 3; ++g) {
    TBudgetLine line;
    line.CategoryID = Categories[g];
    // The line carries the total row, not just the added part. All three lines are handed over,
    // even those to which no account added anything.
    for (size_t m = 0; m < 12; ++m)
      line.Sums[m] = Money::FromInt(m_rows[size_t(g)][2][m]);
    lines << line;
  }
  // Drops the reason of an earlier refusal, so that Why below cannot report it for this save.
  Refusal::Clear();
  if (!SaveBudgetLines(m_budgetID, lines)) {
    const QString why = Refusal::Why();
    return Refuse(why.isEmpty() ? QStringLiteral("预算没有保存：账本拒绝了这次修改（原因已记入错误日志）。")
                                : QStringLiteral("预算没有保存：%1。").arg(why));
  }
  // Set only after a successful save; the refused and the declined paths return before it.
  SavedID = m_budgetID;
  return true;
}

int TDebtBudgetGuidfm::Execute(int budgetID)
{
  TDebtBudgetGuidfm dlg(budgetID);
  // The lines are already written when exec returns accepted, so 1 tells the caller that the
  // budget was saved, and 0 that the dialog was left without saving.
  return dlg.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace Planning
