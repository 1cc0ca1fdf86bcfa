#pragma once
// Budgets: for each income or expense category an amount for each of the twelve
// calendar months (income positive, expense negative, like the statement amounts
// they are compared with). A book holds several budgets; one is the current budget
// (TBsystem row 3). TBudgetQuery sets a budget against what was booked, by month,
// quarter or year, or over a date range.
//
// A parent category's budget includes the budgets of its children, as the budget
// reminders and the planning center show it: a parent's line always carries its own
// amounts plus its children's, on the budget side as on the actual side.

#include "Statistic.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class TBudget : public TBaseObject {
public:
  SQL_STATEMENT(SQL_Load, "select * from TBBudget where ID=?");
  SQL_STATEMENT(SQL_Update,
                "update TBBudget set Name=?, Description=?, CurrTypeID=?, BeginDate=?, EndDate=?, BudgetWay=? "
                "where ID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBBudget (Name, Description, CurrTypeID, BeginDate, EndDate, BudgetWay) "
                "values (?, ?, ?, ?, ?, ?)");
  SQL_STATEMENT(SQL_DeleteItems, "delete from TBBudgetItem where BudgetID=?");
  SQL_STATEMENT(SQL_Delete, "delete from TBBudget where ID=?");
  SQL_STATEMENT(SQL_ItemIDs, "select ID from TBBudgetItem where BudgetID=? order by ID");
  SQL_STATEMENT(SQL_Count, "select count(*) as A from TBBudget");
  SQL_STATEMENT(SQL_Exists, "select ID from TBBudget where ID=?");
  SQL_STATEMENT(SQL_NameOf, "select Name from TBBudget where ID=?");
  SQL_STATEMENT(SQL_ByName, "select ID from TBBudget where Name=?");
  SQL_STATEMENT(SQL_NameTaken, "select count(*) as A from TBBudget where Name=? and ID<>?");

  static constexpr int NameLimit = 50;         // bytes of GBK text
  static constexpr int DescriptionLimit = 50;  // bytes of GBK text

  TBudget();
  bool Load(int id) override;
  // False without a currency, and when RefusalOfValues refuses (nothing written, the
  // reason in Refusal::Last). Name trimmed, texts cut to their limits; loaded again
  // after the write; raises the data version.
  bool Save() override;
  // Why the budget cannot be saved, empty when it can: a begin or end date the book
  // cannot record, an end before the begin, a view (BudgetWay) other than 1, 3 or 12.
  QString RefusalOfValues() const;
  // Removes the budget and its items; when it was the current budget, the book has
  // no current budget afterwards.
  bool Delete() override;
  void Clear() override;

  QList<int> GetItemIDs();
  // Number of budgets of the open book; 0 when the count cannot be read.
  static int BudgetCount();
  static bool Exists(int id);
  // The name of a budget (empty when there is none) and the budget of a name (none
  // when there is no such budget), in the book of connect.
  static QString NameOf(int id, TDBConnect *connect);
  static std::optional<int> IdOfName(const QString &name, TDBConnect *connect);
  // Whether a budget other than exceptID is named name (trimmed and cut to NameLimit
  // as a save stores it); the name is bound, quotes and all.
  static bool NameTaken(const QString &name, int exceptID);

  quint8 GetBudgetWay() const { return BudgetWay; }
  void SetBudgetWay(quint8 way) { BudgetWay = way & 0x7F; }

  QString Name;
  QString Description;
  int CurrTypeID = 0;
  QDate BeginDate;
  QDate EndDate;
  quint8 BudgetWay = 1;  // the budget window's view: 1 by month, 3 by quarter, 12 by year
  QList<int> ItemIDs;
};

class TBudgetItem : public TBaseObject {
public:
  SQL_STATEMENT(SQL_Load,
                "select a.*, b.CType, b.CName from TBBudgetItem as a, TBCategory as b "
                "where a.ID=? and a.CategoryID=b.ID");
  SQL_STATEMENT(SQL_Find, "select ID from TBBudgetItem where BudgetID=? and CategoryID=?");
  SQL_STATEMENT(SQL_Update,
                "update TBBudgetItem set BudgetID=?, CategoryID=?, Sum1=?, Sum2=?, Sum3=?, Sum4=?, Sum5=?, "
                "Sum6=?, Sum7=?, Sum8=?, Sum9=?, Sum10=?, Sum11=?, Sum12=? where ID=?");
  SQL_STATEMENT(SQL_Insert,
                "insert into TBBudgetItem (BudgetID, CategoryID, Sum1, Sum2, Sum3, Sum4, Sum5, Sum6, Sum7, "
                "Sum8, Sum9, Sum10, Sum11, Sum12) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  SQL_STATEMENT(SQL_Delete, "delete from TBBudgetItem where ID=?");

  TBudgetItem();
  bool Load(int id) override;
  // False without a category, and (nothing written, the reason in Refusal::Last) for
  // a month's amount beyond MaxSum either way. The row of the same budget and category
  // is updated when there is one. Every amount is kept in whole cents (half away from
  // zero).
  bool Save() override;
  // A million million a month: the budget of a range counts a month once for every
  // year of the range, and stays far within what an amount holds.
  static constexpr double MaxSum = 1e12;
  bool Delete() override;
  void Clear() override;

  // The amount of month (1..12); Sums[0] is January.
  Money &Sum(int month) { return Sums[size_t(month - 1)]; }
  Money Sum(int month) const { return Sums[size_t(month - 1)]; }

  int BudgetID = 0;
  int categoryID = 0;
  QString CName;
  int CType = 2;  // 1 income, 2 expense
  std::array<Money, 12> Sums{};
};

// One line of a budget to save: a category and its twelve months.
struct TBudgetLine {
  int CategoryID = 0;
  std::array<Money, 12> Sums{};
};
// Saves the lines into budgetID together in one transaction (each updating the row of
// its category, else inserted): all of them are written or none. ids, when given,
// receives the row id of each line. Refused (Refusal) for a budget no longer in the book.
bool SaveBudgetLines(int budgetID, const QList<TBudgetLine> &lines, QList<int> *ids = nullptr);

// The whole-unit arithmetic of the budget editor's cells.
namespace BudgetCells {
// A year's amount over the months: January to November amount / 12 (toward zero),
// December the rest.
std::array<qint64, 12> SpreadYear(qint64 amount);
// A quarter's amount over its three months: the first two amount / 3, the third the rest.
std::array<qint64, 3> SpreadQuarter(qint64 amount);
// A cell's text as a whole amount, cut toward zero ("12.9" is 12); false when the
// text is no number, a lone "-" too (an empty text is 0).
bool ReadWhole(const QString &text, qint64 &value);
}  // namespace BudgetCells

// Makes the budget "我的预算" in the book's base currency and makes it the current
// budget, when the book has no budget at all. A current budget that names no budget
// is cleared. False when a write failed (nothing is then left half-made).
bool CreateDefaultBudget();
// Registers the book service "budget": the default budget is made when a book opens.
void RegisterBudgetService();

// One line of a comparison of budget and actual amounts, in the budget's currency.
struct BudgetActualRecord {
  int Year = 0;     // 0 where not used (ranges)
  int Quarter = 0;  // 0 where not used
  int Month = 0;    // 0 where not used
  int CategoryID = 0;
  int ParentID = 0;  // the parent category of a child line, 0 for a top-level line
  QString CName;     // a child's name is marked (see TBudgetQuery)
  int CType = 0;
  QString Text;      // left empty here
  Money Actual;
  Money Budget;
  bool operator==(const BudgetActualRecord &) const = default;
};
using TBudgetActualList = QList<BudgetActualRecord>;

// One period of a period comparison: year, quarter (0 for years), month (0 for
// quarters and years).
struct TSectPeriod {
  int Year = 0;
  int Quarter = 0;
  int Month = 0;
  bool operator==(const TSectPeriod &) const = default;
};

// One line of the period comparison as the budget report shows it: the caption of its
// period, the category's type, its name (a child's indented and marked, see
// TBudgetQuery) and id, the money booked and the budget. A parent followed by its
// children carries only what is its own.
struct TBudgetPeriodLine {
  QString Period;
  int CType = 0;
  QString CName;
  int CategoryID = 0;
  Money Actual;
  Money Budget;
  bool operator==(const TBudgetPeriodLine &) const = default;
  bool IsChild() const;
  // The name as shown: without the mark of a child.
  QString ShownName() const;
};

// Called once per report line built: lines done so far and their total.
using TBudgetProgress = std::function<void(int done, int total)>;

class TBudgetQuery : public TStatistic {
public:
  SQL_STATEMENT(SQL_Currency, "select CurrTypeID from TBBudget where ID=?");
  // Every named category with its items of the budget (all twelve months). InFilter
  // tells whether the category passes the category filter; the other rows are there
  // so that a chosen child finds its parent.
  SQL_STATEMENT(SQL_BudgetSide,
                "select c.ID, c.ID1, c.CName, c.CType, " KV_FILTER("c.ID", "cate") " as InFilter, "
                "b.Sum1, b.Sum2, b.Sum3, b.Sum4, b.Sum5, b.Sum6, b.Sum7, b.Sum8, b.Sum9, b.Sum10, b.Sum11, "
                "b.Sum12 from TBCategory as c left join TBBudgetItem as b on b.CategoryID=c.ID and "
                "b.BudgetID=:budget where c.CName<>'' order by c.ID");
  // The accounts whose money counts: visible, without a linked cash account, within
  // the filters.
  SQL_STATEMENT(SQL_ActualAccounts,
                "select c.ID from TBStdAcct as c where c.HideFlag=0 and coalesce(c.CAcct, 0)=0 and " KV_FILTER(
                    "c.ID", "acct") " and " KV_FILTER("c.AcctType", "kind"));
  SQL_STATEMENT(SQL_Currencies, "select TransObjID from TBStdTransObject where ObjectTypeID=1");
  // The statement rows of categories within the filter dated from :begin to :last,
  // both days included, by the date index; the reader keeps those of the accounts and
  // currencies above and sums them per category, currency and month.
  SQL_STATEMENT(SQL_ActualSide,
                "select a.AcctID, a.CategoryID, a.TransObjectID, substr(a.TransDate, 1, 7) as YM, a.Amount "
                "from TBStatement as a where a.CategoryID<>0 and " KV_FILTER(
                    "a.CategoryID", "cate") " and a.TransDate>=:begin and a.TransDate" KV_UP_TO_DAY(":last"));

  explicit TBudgetQuery(TBaseQuery *query = nullptr);

  // Each answers the budget's currency (the book's base currency when the budget has
  // none). A failure ends the list where it was.
  // By the periods of options.GroupDateSect (0 months, 1 quarters, 2 years) over the
  // options' dates widened to whole periods.
  int QueryByPeriods(int budgetID, const TReportSet &options, TBudgetActualList &list);
  // Over the options' dates widened to whole months.
  int QueryRange(int budgetID, const TReportSet &options, TBudgetActualList &list);
  // One calendar month, every category, by the statistic's own options.
  int QueryMonth(int budgetID, int year, int month, TBudgetActualList &list);

  // The lines of the period comparison, in the budget's currency (which it answers).
  int PeriodRows(int budgetID, const TReportSet &options, QList<TBudgetPeriodLine> &rows);
  // Report lines of the two comparisons (see the .cpp); 0 without lines.
  int PeriodLines(int budgetID, const TReportSet &options, QStringList *lines,
                  const TBudgetProgress &progress = {});
  int RangeLines(int budgetID, const TReportSet &options, QStringList *lines,
                 const TBudgetProgress &progress = {});

  // The periods of options from the one holding the begin date to the one holding the
  // end date, in memory only (a report writes nothing into the book); begin and end
  // become the first and last day of those periods. False when there is none.
  bool BuildSectIndex(const TReportSet &options, QDate &begin, QDate &end, QList<TSectPeriod> &periods);

  // The caption of a period: "2024年03月", "2024年第1季度", "2024年".
  static QString PeriodCaption(int groupDateSect, int year, int quarter, int month);

  // The currencies of the last query whose amounts had no known rate to the budget's
  // currency and were left out of every sum, in the order met.
  QStringList Unrated;

private:
  struct Category;
  struct Side;
  int BudgetCurrency(int budgetID);
  static QString CurrencyName(int object);
  bool ReadBudgetSide(int budgetID, Side &side);
  bool ReadActualSide(int currency, const QDate &begin, const QDate &end, Side &side);
  void RangeRecords(const Side &side, const QDate &first, const QDate &last, bool listChild, TBudgetActualList &list);
  void PeriodRecords(const Side &side, const QList<TSectPeriod> &periods, bool listChild, TBudgetActualList &list);
};
