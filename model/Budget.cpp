/*
 * Stores budgets with twelve monthly sums per category and compares them with the money actually
 * booked. TBudget and TBudgetItem write inside transactions and put their ids back when a save
 * fails; SaveBudgetLines wraps several item saves in one more transaction. For a comparison,
 * TBudgetQuery prepares the filters, reads budget and booked money into a Side, arranges its
 * categories and lets MergeRecords produce the records. Parents carry their children's amounts in
 * these records, and PeriodRows takes them off again for listed children. Both sides are in the
 * budget's currency, and currencies without a rate are collected in Unrated.
 */
#include "Budget.h"

#include "BookContext.h"
#include "Clock.h"
#include "DicTableUT.h"
#include "ErrProcess.h"
#include "Gbk.h"
#include "PriceMemory.h"
#include "Refusal.h"
#include "sdUtils.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {
QString Text(const char *sql) { return QString::fromUtf8(sql); }

// The mark that follows a child category's name in a comparison line.
constexpr QChar ChildMark = QChar(4);

// Months 1 to 3 give 1 and month 12 gives 14 / 3 = 4; integer division does the rounding.
int QuarterOf(int month) { return (month + 2) / 3; }
// A running month number, so that subtraction counts across years: December 2023 is 24287 and
// January 2024 is 24288, one month apart.
int MonthIndex(const QDate &d) { return d.year() * 12 + d.month() - 1; }

// Clears TBsystem row 3 when it names id: a deleted budget is no one's current budget.
bool ForgetCurrentBudget(int id)
{
  TBusiSetting setting;
  // Counts as success when another budget is current, so Delete stops here only if the setting had
  // to be cleared and could not be.
  return setting.GetCurBudgetID() != id || setting.SetCurBudgetID(0);
}
} // namespace

// ---- TBudget --------------------------------------------------------------------------

TBudget::TBudget() { Clear(); }

void TBudget::Clear()
{
  // ID 0 marks a budget that is not stored yet: Save inserts it and Delete refuses it.
  ID = 0;
  Name.clear();
  Description.clear();
  BudgetWay = 1;
  BeginDate = Clock::Today();
  EndDate = BeginDate.addYears(1);
  CurrTypeID = 0;
  ItemIDs.clear();
}

bool TBudget::Load(int id)
{
  // The item ids belong to the budget held before, so they go even if the load fails; GetItemIDs
  // fills them again. When no row is found, the other fields keep their former values and only
  // Loaded drops to false.
  ItemIDs.clear();
  try {
    TKvQuery &q = Query();
    if (q.OpenSQL(Text(SQL_Load), {id}) && !q.Eof()) {
      ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
      Name = q.FieldByName(QStringLiteral("Name")).AsString();
      BudgetWay = quint8(q.FieldByName(QStringLiteral("BudgetWay")).AsInteger());
      BeginDate = q.FieldByName(QStringLiteral("BeginDate")).AsDate();
      EndDate = q.FieldByName(QStringLiteral("EndDate")).AsDate();
      Description = q.FieldByName(QStringLiteral("Description")).AsString();
      CurrTypeID = q.FieldByName(QStringLiteral("CurrTypeID")).AsInteger();
      Loaded = true;
      return true;
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TBudget.Load"));
  }
  Loaded = false;
  return false;
}

QString TBudget::RefusalOfValues() const
{
  if (!IsValidDate(BeginDate) || !IsValidDate(EndDate))
    return QStringLiteral("预算的开始日期或结束日期无效");
  if (EndDate < BeginDate)
    return QStringLiteral("预算的结束日期不能早于开始日期");
  if (BudgetWay != 1 && BudgetWay != 3 && BudgetWay != 12)
    return QStringLiteral("预算的查看方式无效");
  return {};
}

bool TBudget::Save()
{
  // A missing currency fails without a message, whereas the values checked next are refused with a
  // reason.
  if (CurrTypeID <= 0)
    return false;
  if (const QString why = RefusalOfValues(); !why.isEmpty())
    return Refusal::Refuse(why);
  Name = MBCopy(Name.trimmed(), 1, NameLimit);
  Description = MBCopy(Description, 1, DescriptionLimit);
  // The insert sets ID before the commit. If the commit then fails, ID must return to 0, or the
  // next Save would try to update a row that was never stored.
  const int oldID = ID;
  try {
    TKvQuery &q = Query();
    TDbTransaction tx(q.Connection());
    if (!tx.Begun())
      return false;
    const QVariantList values = {Name, Description, CurrTypeID, BeginDate, EndDate, int(BudgetWay)};
    bool written = false;
    if (ID != 0) {
      // A budget that is gone is not brought back by an update of nothing.
      written = q.ExecSQL(Text(SQL_Update), values + QVariantList{ID}) && q.RowsAffected() == 1;
    } else if (q.ExecSQL(Text(SQL_Insert), values)) {
      ID = int(q.LastInsertId());
      written = true;
    }
    if (written) {
      // The version change is handed over as a callback before Commit, and only for a successful
      // write, so a failed insert or update never announces new data.
      TDbTransaction::AfterCommit(q.Connection(), [] { IncDataVersion(); });
      if (tx.Commit()) {
        // Reads the stored row back, so the object shows what the book holds; this also empties
        // ItemIDs.
        Load(ID);
        return true;
      }
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TBudget.Save"));
  }
  ID = oldID;
  return false;
}

bool TBudget::Delete()
{
  if (ID == 0)
    return false;
  try {
    TKvQuery &q = Query();
    TDbTransaction tx(q.Connection());
    // The chain stops at the first failure and commits last: the items go before their budget, and
    // the current-budget setting is cleared in the same transaction. The fields in memory are
    // reset only after the commit, so a failed delete can be tried again with the same ID.
    if (!tx.Begun() || !q.ExecSQL(Text(SQL_DeleteItems), {ID}) || !q.ExecSQL(Text(SQL_Delete), {ID})
        || !ForgetCurrentBudget(ID) || !tx.Commit())
      return false;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TBudget.Delete"));
    return false;
  }
  ID = 0;
  ItemIDs.clear();
  return true;
}

bool TBudget::NameTaken(const QString &name, int exceptID)
{
  TKvQuery q;
  // Compared as it would be stored: names that differ only beyond the limit are one.
  return q.OpenSQL(Text(SQL_NameTaken), {MBCopy(name.trimmed(), 1, NameLimit), exceptID}) && !q.Eof() &&
         q.FieldByName(QStringLiteral("A")).AsInteger() > 0;
}

QList<int> TBudget::GetItemIDs()
{
  QList<int> ids;
  Query().ForEachRow(Text(SQL_ItemIDs), {ID}, [&ids](const TRowCursor &row) { ids.append(row.Field(0).AsInteger()); });
  ItemIDs = ids;
  return ids;
}

int TBudget::BudgetCount()
{
  TKvQuery q;
  // A failed query reads as 0 here. DefaultBudgetFix therefore runs SQL_Count itself, to tell an
  // unreadable book from one without budgets.
  if (!q.OpenSQL(Text(SQL_Count)) || q.Eof())
    return 0;
  return q.FieldByName(QStringLiteral("A")).AsInteger();
}

bool TBudget::Exists(int id)
{
  TKvQuery q;
  return q.HasRows(Text(SQL_Exists), {id});
}

QString TBudget::NameOf(int id, TDBConnect *connect)
{
  TBaseQuery q(connect);
  return q.GetValue(Text(SQL_NameOf), QStringLiteral("Name"), {id});
}

std::optional<int> TBudget::IdOfName(const QString &name, TDBConnect *connect)
{
  TBaseQuery q(connect);
  bool isNumber = false;
  // Text that is not a number, such as the empty text, fails the conversion, so an unknown name
  // comes back as no value instead of id 0.
  const int id = q.GetValue(Text(SQL_ByName), QStringLiteral("ID"), {name}).toInt(&isNumber);
  return isNumber ? std::optional<int>(id) : std::nullopt;
}

// ---- TBudgetItem ------------------------------------------------------------------------

TBudgetItem::TBudgetItem() { Clear(); }

void TBudgetItem::Clear()
{
  categoryID = 0;
  CName.clear();
  ID = 0;
  CType = 2;
  BudgetID = 0;
  Sums.fill(Money());
}

bool TBudgetItem::Load(int id)
{
  try {
    TKvQuery &q = Query();
    if (q.OpenSQL(Text(SQL_Load), {id}) && !q.Eof()) {
      ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
      BudgetID = q.FieldByName(QStringLiteral("BudgetID")).AsInteger();
      categoryID = q.FieldByName(QStringLiteral("CategoryID")).AsInteger();
      CType = q.FieldByName(QStringLiteral("CType")).AsInteger();
      CName = q.FieldByName(QStringLiteral("CName")).AsString();
      // The columns run from Sum1 to Sum12 and Sum(m) counts months from 1, while the Sums array
      // counts from 0.
      for (int m = 1; m <= 12; ++m)
        Sum(m) = q.FieldByName(QStringLiteral("Sum%1").arg(m)).AsCurrency();
      Loaded = true;
      return true;
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TBudgetItem.Load"));
  }
  Loaded = false;
  return false;
}

bool TBudgetItem::Save()
{
  if (categoryID <= 0)
    return false;
  // All twelve months are checked before anything is rounded or written, and one sum beyond MaxSum
  // in either direction refuses the whole item.
  for (const Money &sum : Sums)
    if (sum.Abs().ToDouble() > MaxSum)
      return Refusal::Refuse(QStringLiteral("预算金额超出可以记录的范围"));
  const int oldID = ID;
  // The sums are rounded to two decimals in place, so a failed save has to give the caller back
  // the unrounded ones.
  const auto oldSums = Sums;
  try {
    for (Money &sum : Sums)
      sum = sum.Rounded(2, RoundMode::HalfUp);
    TKvQuery &q = Query();
    TDbTransaction tx(q.Connection());
    if (!tx.Begun())
      return false;
    bool written = false;
    // One budget keeps one line per category: a line found for the pair lends its ID and is
    // overwritten. A new item for budget 3 and category 15 thus updates row 40 if that row already
    // holds the pair, and inserts only if none does and its own ID is 0.
    if (q.OpenSQL(Text(SQL_Find), {BudgetID, categoryID})) {
      if (!q.Eof())
        ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
      QVariantList values = {BudgetID, categoryID};
      for (const Money &sum : Sums)
        values.append(sum);
      if (ID != 0) {
        written = q.ExecSQL(Text(SQL_Update), values + QVariantList{ID}) && q.RowsAffected() == 1;
      } else if (q.ExecSQL(Text(SQL_Insert), values)) {
        ID = int(q.LastInsertId());
        written = true;
      }
    }
    if (written) {
      TDbTransaction::AfterCommit(q.Connection(), [] { IncDataVersion(); });
      if (tx.Commit())
        return true;
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TBudgetItem.Save"));
  }
  ID = oldID;
  Sums = oldSums;
  return false;
}

bool SaveBudgetLines(int budgetID, const QList<TBudgetLine> &lines, QList<int> *ids)
{
  // Lines are saved all or none: each item.Save begins its own TDbTransaction within the outer
  // one, and a single failing line returns before the outer Commit. The ids are gathered locally,
  // so the caller's list stays as it was on failure.
  QList<int> saved;
  try {
    TKvQuery q;
    TDbTransaction tx(q.Connection());
    if (!tx.Begun())
      return false;
    // A budget deleted meanwhile (in another window) takes no lines.
    if (!TBudget::Exists(budgetID))
      return Refusal::Refuse(QStringLiteral("这个预算表已经不在账本中（可能已被删除）"));
    TBudgetItem item;
    for (const TBudgetLine &line : lines) {
      // Resets ID to 0 for each line. Without it the ID of the line saved before would remain, and
      // a category not yet in the budget would overwrite that line instead of being inserted.
      item.Clear();
      item.BudgetID = budgetID;
      item.categoryID = line.CategoryID;
      item.Sums = line.Sums;
      if (!item.Save())
        return false;
      saved.append(item.ID);
    }
    if (!tx.Commit())
      return false;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("SaveBudgetLines"));
    return false;
  }
  if (ids)
    *ids = saved;
  return true;
}

namespace BudgetCells {
std::array<qint64, 12> SpreadYear(qint64 amount)
{
  std::array<qint64, 12> months;
  months.fill(amount / 12);
  // December takes the remainder, so the months add up exactly: 100 gives eleven times 8 and then
  // 12, and -100 gives eleven times -8 and then -12.
  months[11] = amount - 11 * (amount / 12);
  return months;
}

std::array<qint64, 3> SpreadQuarter(qint64 amount)
{
  // The last month takes the remainder: 100 becomes 33, 33 and 34.
  return {amount / 3, amount / 3, amount - 2 * (amount / 3)};
}

bool ReadWhole(const QString &text, qint64 &value)
{
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    value = 0;
    return true;
  }
  bool ok = false;
  const double d = t.toDouble(&ok);
  // Text such as "inf" converts without an error, hence the finite test. Below 1e15 a double still
  // holds every whole number exactly and the cast to qint64 cannot overflow. Fractions are cut
  // toward zero: "12.9" gives 12 and "-12.9" gives -12.
  if (!ok || !std::isfinite(d) || std::fabs(d) >= 1e15)
    return false;
  value = qint64(std::trunc(d));
  return true;
}
}  // namespace BudgetCells

bool TBudgetItem::Delete()
{
  // An item that was never stored has nothing to remove and counts as deleted. For a stored one,
  // ID is cleared only after the commit, so a failure leaves it usable for another attempt.
  if (ID != 0) {
    try {
      TKvQuery &q = Query();
      TDbTransaction tx(q.Connection());
      if (!tx.Begun() || !q.ExecSQL(Text(SQL_Delete), {ID}) || !tx.Commit())
        return false;
    } catch (const std::exception &e) {
      TErrProcess::LogException(e, QStringLiteral("TBudgetItem.Delete"));
      return false;
    }
  }
  ID = 0;
  return true;
}

// ---- the default budget -------------------------------------------------------------------

namespace {

// What the book's default budget needs; read before anything is written, so that an
// opening writes nothing into a book that has its budget.
enum class BudgetFix { None, Create, ClearCurrent, Unreadable };

BudgetFix DefaultBudgetFix(TBusiSetting &setting)
{
  // The count comes first, since a book without budgets needs one created whatever its setting
  // says. The setting matters only when budgets exist: 0 is acceptable, but an id that no longer
  // exists has to be cleared.
  TKvQuery q;
  if (!q.OpenSQL(Text(TBudget::SQL_Count)) || q.Eof())
    return BudgetFix::Unreadable;
  if (q.FieldByName(QStringLiteral("A")).AsInteger() == 0)
    return BudgetFix::Create;
  const int current = setting.GetCurBudgetID();
  return current != 0 && !TBudget::Exists(current) ? BudgetFix::ClearCurrent : BudgetFix::None;
}

} // namespace

bool CreateDefaultBudget()
{
  try {
    TBusiSetting setting;
    const BudgetFix fix = DefaultBudgetFix(setting);
    // Both cases end before a transaction is begun: nothing to do is success, an unreadable count
    // is failure. Treating the latter as an empty book could add a second default budget.
    if (fix == BudgetFix::None || fix == BudgetFix::Unreadable)
      return fix == BudgetFix::None;
    TDbTransaction tx(CurrentConnection());
    if (!tx.Begun())
      return false;
    if (fix == BudgetFix::Create) {
      TBudget budget;
      budget.Name = QStringLiteral("我的预算");
      budget.Description = QStringLiteral("收支预算");
      budget.CurrTypeID = BookBaseCurrency();
      budget.SetBudgetWay(1);
      // Save must run first because it supplies the ID. Both writes share the outer transaction,
      // so a failure of the second returns before the new budget is committed.
      if (!budget.Save() || !setting.SetCurBudgetID(budget.ID))
        return false;
    } else if (!setting.SetCurBudgetID(0)) {
      return false;
    }
    return tx.Commit();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("CreateDefaultBudget"));
  }
  return false;
}

void RegisterBudgetService()
{
  TBookService service;
  service.name = QStringLiteral("budget");
  service.order = BookServiceOrder::Budget;
  service.openStep = BookOpenStep::Defaults;
  // A book that cannot take the budget now still opens; the next opening tries again.
  service.open = [](TBook &) {
    if (!CreateDefaultBudget())
      TErrProcess::LogText(QStringLiteral("the default budget could not be made"));
  };
  // Only records the service; the lambda with CreateDefaultBudget runs when a book is opened.
  BookServices::Register(service);
}

// ---- TBudgetQuery ---------------------------------------------------------------------------

struct TBudgetQuery::Category {
  int ID = 0;
  // The parent category's id, 0 when there is none.
  int ID1 = 0;
  QString CName;
  int CType = 0;
  // When false, MergeRecords counts the category's budget as zero, but the category still serves
  // as a parent for its children.
  bool InFilter = false;
  std::array<Money, 12> Sums{};
};

// Both sides of a comparison: the categories with their budgets, and per category
// the money booked in each month (year * 100 + month), in the budget currency.
struct TBudgetQuery::Side {
  QHash<int, Category> Cats;
  QList<int> Tops;                  // top-level categories
  QHash<int, QList<int>> Children;  // per top-level category, by id
  // Category id, then month key, then money; entries booked without a category are kept under id
  // 0.
  QHash<int, QHash<int, Money>> Actual;

  // Orders the top-level categories: by type (ascending or descending), then id.
  void Arrange(bool typeDescending)
  {
    Tops.clear();
    Children.clear();
    // A QHash has no fixed order, so the ids are sorted first. Children then come out by id, and
    // the stable sort below keeps that order among top-level categories of one type.
    QList<int> ids = Cats.keys();
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
      const Category &c = Cats[id];
      // A category whose parent is missing or is itself a child stands on its own.
      const bool child = c.ID1 != 0 && Cats.contains(c.ID1) && Cats[c.ID1].ID1 == 0;
      if (child)
        Children[c.ID1].append(id);
      else
        Tops.append(id);
    }
    std::stable_sort(Tops.begin(), Tops.end(), [this, typeDescending](int a, int b) {
      const int ta = Cats[a].CType, tb = Cats[b].CType;
      return typeDescending ? ta > tb : ta < tb;
    });
  }

  // Booked on category in the months from firstMonthKey to lastMonthKey (both
  // year * 100 + month).
  Money ActualIn(int category, int firstMonthKey, int lastMonthKey) const
  {
    // Month keys compare as plain numbers even across a year end: 202311 to 202402 takes in 202312
    // and 202401. A category with nothing booked gives 0.
    Money sum;
    const auto it = Actual.constFind(category);
    if (it != Actual.constEnd())
      for (auto m = it->constBegin(); m != it->constEnd(); ++m)
        if (m.key() >= firstMonthKey && m.key() <= lastMonthKey)
          sum += m.value();
    return sum;
  }
};

namespace {
// Walks the top-level categories of side in order: a record per category with a
// budget or an actual amount, a parent carrying its children's amounts as well and
// preceding their records (listed when listChild).
template <class Side, class BudgetOf, class ActualOf>
void MergeRecords(const Side &side, bool listChild, const QString &childPrefix, const BudgetActualRecord &proto,
                  BudgetOf budgetOf, ActualOf actualOf, TBudgetActualList &list)
{
  const auto record = [&](const auto &c, Money budget, Money actual) {
    BudgetActualRecord r = proto;
    r.CategoryID = c.ID;
    r.CName = c.CName;
    r.CType = c.CType;
    r.Budget = budget;
    r.Actual = actual;
    return r;
  };
  for (int top : side.Tops) {
    const auto &p = side.Cats[top];
    // Starts with the parent's own amounts, and the loop adds those of its children whether or not
    // they are listed. An own budget of 100 with children of 30 and 20 gives a parent record of
    // 150.
    BudgetActualRecord parent = record(p, p.InFilter ? budgetOf(p) : Money(), actualOf(p.ID));
    TBudgetActualList children;
    for (int id : side.Children.value(top)) {
      const auto &c = side.Cats[id];
      const Money budget = c.InFilter ? budgetOf(c) : Money();
      const Money actual = actualOf(c.ID);
      parent.Budget += budget;
      parent.Actual += actual;
      if (listChild && (!budget.IsZero() || !actual.IsZero())) {
        BudgetActualRecord r = record(c, budget, actual);
        // The trailing mark is what TBudgetPeriodLine::IsChild looks for later, and ParentID lets
        // PeriodRows find the children behind their parent.
        r.CName = childPrefix + c.CName + ChildMark;
        r.ParentID = top;
        children.append(r);
      }
    }
    if (!parent.Budget.IsZero() || !parent.Actual.IsZero())
      list.append(parent);
    list.append(children);
  }
}

// Amounts as the shortest decimal text: "1234.5", "-20", "0".
QString AmountText(Money m) { return m.ShortText(); }
} // namespace

TBudgetQuery::TBudgetQuery(TBaseQuery *query) : TStatistic(query) {}

QString TBudgetQuery::CurrencyName(int object)
{
  TDicTableList *dic = DicTableList();
  const QString name = dic ? dic->TransObjectTable().Currencies().NameOf(object) : QString();
  return name.isEmpty() ? QString::number(object) : name;
}

int TBudgetQuery::BudgetCurrency(int budgetID)
{
  int currency = 0;
  Query().ForEachRow(Text(SQL_Currency), {budgetID},
                     [&currency](const TRowCursor &row) { currency = row.Field(0).AsInteger(); });
  // A budget that is not found, or has no currency set, is reckoned in the book's base currency.
  return currency > 0 ? currency : BookBaseCurrency();
}

bool TBudgetQuery::ReadBudgetSide(int budgetID, Side &side)
{
  // The filter values come from PrepareFilters, which the callers run before either side is read.
  QVariantMap values = FilterValues();
  values.insert(QStringLiteral("budget"), budgetID);
  const TSqlCall call = Bind(SQL_BudgetSide, values);
  if (!call.Valid())
    return false;
  // Columns 0 to 4 describe the category and columns 5 to 16 are its sums from January to
  // December. Indexing Cats creates the category at its first row.
  return Query().ForEachRow(call.Sql, call.Params, [&side](const TRowCursor &row) {
    const int id = row.Field(0).AsInteger();
    Category &c = side.Cats[id];
    c.ID = id;
    c.ID1 = row.Field(1).AsInteger();
    c.CName = row.Field(2).AsString();
    c.CType = row.Field(3).AsInteger();
    c.InFilter = row.Field(4).AsInteger() != 0;
    for (int m = 0; m < 12; ++m)  // a second item of the same category adds to the first
      c.Sums[size_t(m)] += row.AmountOf(5 + m);
  });
}

namespace {
// The money of one category and currency in one month (year * 100 + month).
struct TMonthSum {
  int Category = 0;
  int Object = 0;
  int Month = 0;
  bool operator==(const TMonthSum &) const = default;
  bool operator<(const TMonthSum &o) const
  {
    return std::tie(Category, Object, Month) < std::tie(o.Category, o.Object, o.Month);
  }
};

size_t qHash(const TMonthSum &k, size_t seed = 0) { return qHashMulti(seed, k.Category, k.Object, k.Month); }

// An id of the row, none when it is null.
std::optional<int> RowId(const TRowCursor &row, int col)
{
  bool null = false;
  const qint64 v = row.IntegerOf(col, &null);
  return null ? std::nullopt : std::optional<int>(int(v));
}

// The ids of a one-column result; false when it failed.
bool ReadIds(TBaseQuery &query, const TSqlCall &call, QSet<int> &ids)
{
  return call.Valid() && query.ForEachRow(call.Sql, call.Params, [&ids](const TRowCursor &row) {
    if (const std::optional<int> id = RowId(row, 0))
      ids.insert(*id);
  });
}
}  // namespace

bool TBudgetQuery::ReadActualSide(int currency, const QDate &begin, const QDate &end, Side &side)
{
  QVariantMap values = FilterValues();
  values.insert(QStringLiteral("begin"), DateText(begin));
  values.insert(QStringLiteral("last"), DateText(end));
  const TSqlCall call = Bind(SQL_ActualSide, values);
  if (!call.Valid())
    return false;
  // The accepted accounts and currencies are read into sets beforehand, so each booked row can be
  // tested in memory.
  QSet<int> accounts, currencies;
  if (!ReadIds(Query(), Bind(SQL_ActualAccounts, values), accounts) ||
      !ReadIds(Query(), {QString::fromUtf8(SQL_Currencies), {}}, currencies))
    return false;
  // The rows come by date: a month's key is worked out when the month changes.
  QHash<TMonthSum, Money> sums;
  std::optional<QByteArray> lastMonth;
  int lastKey = 0;
  const bool read = Query().ForEachRow(call.Sql, call.Params, [&](const TRowCursor &row) {
    const std::optional<int> account = RowId(row, 0), category = RowId(row, 1), object = RowId(row, 2);
    // A row must name an accepted account and a currency, otherwise it is dropped. A missing
    // category does not drop it: its money goes to category 0.
    if (!account || !object || !accounts.contains(*account) || !currencies.contains(*object))
      return;
    QByteArray other;
    const QByteArrayView utf8 = row.Utf8Of(3, other);
    // Comparing the raw bytes avoids parsing the month for every row. A text such as 2024-03 gives
    // the key 202403. The bytes are copied because the next row has to be compared with them after
    // this row's view is gone.
    if (!lastMonth || utf8 != QByteArrayView(*lastMonth)) {
      lastMonth = utf8.toByteArray();
      const QString ym = QString::fromUtf8(*lastMonth);
      lastKey = ym.left(4).toInt() * 100 + ym.mid(5, 2).toInt();
    }
    sums[{category.value_or(0), *object, lastKey}] += row.AmountOf(4);
  });
  if (!read)
    return false;
  // The sums in the order of category, currency and month, as the currencies without a
  // known rate are named: an amount of such a currency adds to no sum.
  QList<TMonthSum> keys = sums.keys();
  std::sort(keys.begin(), keys.end());
  // Unknown rates are remembered too, so each currency is looked up once and named in Unrated at
  // most once per call.
  QHash<int, std::optional<double>> rates;
  for (const TMonthSum &k : keys) {
    auto rate = rates.constFind(k.Object);
    if (rate == rates.constEnd()) {
      double r = 1;
      const bool known = KnownRate(k.Object, currency, r);
      rate = rates.insert(k.Object, known ? std::optional<double>(r) : std::nullopt);
      if (!known)
        Unrated << CurrencyName(k.Object);
    }
    // Each month is summed in its own currency first and converted once, so rounding happens per
    // category, currency and month and not per booked row.
    if (rate->has_value())
      side.Actual[k.Category][k.Month] += sums.value(k).MulDouble(**rate, RoundMode::HalfUp);
  }
  return true;
}

void TBudgetQuery::RangeRecords(const Side &side, const QDate &first, const QDate &last, bool listChild,
                                TBudgetActualList &list)
{
  // How often each calendar month falls within the whole months from first to last.
  const int months = MonthIndex(last) - MonthIndex(first) + 1;
  std::array<int, 12> counts{};
  for (int m = 0; m < 12; ++m) {
    // Distance of month m from the first month, going round the year; adding 12 is needed because
    // % keeps a negative sign. For January 2023 to February 2024, 14 months, each month counts
    // once and the remainder of 2 gives January and February a second turn. From November, January
    // has offset (0 - 10) % 12 + 12 = 2.
    const int offset = ((m - (first.month() - 1)) % 12 + 12) % 12;
    counts[size_t(m)] = months / 12 + (offset < months % 12 ? 1 : 0);
  }
  const int firstKey = first.year() * 100 + first.month(), lastKey = last.year() * 100 + last.month();
  MergeRecords(
      side, listChild, QString(), BudgetActualRecord(),
      [&counts](const Category &c) {
        Money sum;
        for (size_t m = 0; m < 12; ++m)
          sum += c.Sums[m] * counts[m];
        return sum;
      },
      [&side, firstKey, lastKey](int id) { return side.ActualIn(id, firstKey, lastKey); }, list);
}

void TBudgetQuery::PeriodRecords(const Side &side, const QList<TSectPeriod> &periods, bool listChild,
                                 TBudgetActualList &list)
{
  for (const TSectPeriod &p : periods) {
    // The months of the period: one, a quarter's three or the year's twelve.
    const int first = p.Month != 0 ? p.Month : p.Quarter != 0 ? 3 * p.Quarter - 2 : 1;
    // Month is tested before Quarter because a monthly period carries its quarter as well. Quarter
    // 3 starts at 3 * 3 - 2 = 7 and covers July to September.
    const int count = p.Month != 0 ? 1 : p.Quarter != 0 ? 3 : 12;
    BudgetActualRecord proto;
    proto.Year = p.Year;
    proto.Quarter = p.Quarter;
    proto.Month = p.Month;
    MergeRecords(
        side, listChild, QStringLiteral("  "), proto,
        [first, count](const Category &c) {
          Money sum;
          for (int m = first; m < first + count; ++m)
            sum += c.Sums[size_t(m - 1)];
          return sum;
        },
        [&side, &p, first, count](int id) {
          // A period never leaves its year, so adding to the key is enough: the third quarter of
          // 2024 runs from 202407 to 202409.
          return side.ActualIn(id, p.Year * 100 + first, p.Year * 100 + first + count - 1);
        }, list);
  }
}

int TBudgetQuery::QueryRange(int budgetID, const TReportSet &options, TBudgetActualList &list)
{
  // The currency is found first and returned on every path, so an invalid range or a failed read
  // shows only as nothing added to list.
  const int currency = BudgetCurrency(budgetID);
  Unrated.clear();
  try {
    const QDate begin = options.BeginDate(), end = options.EndDate();
    if (!begin.isValid() || !end.isValid() || end < begin)
      return currency;
    // Budgets are kept per month, so the range is widened to whole months on both sides: 10
    // January to 5 March is compared as 1 January to 31 March.
    const QDate first = MonthStart(begin), last = MonthEnd(end);
    PrepareFilters(options);
    Side side;
    if (!ReadBudgetSide(budgetID, side) || !ReadActualSide(currency, first, last, side))
      return currency;
    side.Arrange(true);
    RangeRecords(side, first, last, options.ListChild, list);
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TBudgetQuery.QueryRange"));
  }
  return currency;
}

int TBudgetQuery::QueryMonth(int budgetID, int year, int month, TBudgetActualList &list)
{
  // Writes into the shared Options() of this object, so the month set here stays there after the
  // call. The category filter is cleared to keep an earlier selection from narrowing the result.
  TReportSet &options = Options();
  const QDate first(year, month, 1);
  options.SetBeginDate(first);
  // An invalid year or month passes invalid dates on, and QueryRange then adds no records.
  options.SetEndDate(first.isValid() ? MonthEnd(first) : QDate());
  options.CategorySetStr.clear();
  options.GroupDateSect = 0;
  return QueryRange(budgetID, options, list);
}

int TBudgetQuery::QueryByPeriods(int budgetID, const TReportSet &options, TBudgetActualList &list)
{
  const int currency = BudgetCurrency(budgetID);
  Unrated.clear();
  try {
    QDate begin, end;
    QList<TSectPeriod> periods;
    // Also widens begin and end to whole periods; the booked money must be read for these dates,
    // not for those in options, or the outer periods would be incomplete.
    BuildSectIndex(options, begin, end, periods);
    if (periods.isEmpty())
      return currency;
    PrepareFilters(options);
    Side side;
    if (!ReadBudgetSide(budgetID, side) || !ReadActualSide(currency, begin, end, side))
      return currency;
    side.Arrange(false);
    PeriodRecords(side, periods, options.ListChild, list);
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TBudgetQuery.QueryByPeriods"));
  }
  return currency;
}

bool TBudgetQuery::BuildSectIndex(const TReportSet &options, QDate &begin, QDate &end, QList<TSectPeriod> &periods)
{
  periods.clear();
  begin = options.BeginDate();
  end = options.EndDate();
  const int sect = options.GroupDateSect;
  // Months per period and the first month of the period holding a month.
  const int step = sect == 1 ? 3 : sect == 2 ? 12 : 1;
  const auto periodStart = [step](const QDate &d) {
    return QDate(d.year(), step == 1 ? d.month() : step == 3 ? 3 * QuarterOf(d.month()) - 2 : 1, 1);
  };
  if (begin.isValid() && end.isValid() && !(end < begin)) {
    begin = periodStart(begin);
    // With quarters, 15 February to 10 May 2024 becomes 1 January to 30 June and yields quarters 1
    // and 2. Parts that do not apply are stored as 0, which is how PeriodRecords tells a year from
    // a quarter and a quarter from a month.
    end = MonthEnd(periodStart(end).addMonths(step - 1));
    for (QDate d = begin; d.isValid() && d <= end; d = d.addMonths(step))
      periods.append({d.year(), step == 12 ? 0 : QuarterOf(d.month()), step == 1 ? d.month() : 0});
  }
  return !periods.isEmpty();
}

QString TBudgetQuery::PeriodCaption(int groupDateSect, int year, int quarter, int month)
{
  switch (groupDateSect) {
  case 1: return QStringLiteral("%1年第%2季度").arg(year).arg(quarter);
  case 2: return QStringLiteral("%1年").arg(year);
  default: return QStringLiteral("%1年%2月").arg(year).arg(month, 2, 10, QChar(u'0'));
  }
}

bool TBudgetPeriodLine::IsChild() const { return CName.endsWith(ChildMark); }

QString TBudgetPeriodLine::ShownName() const
{
  return CName.contains(ChildMark) ? QString(CName).remove(ChildMark) : CName;
}

int TBudgetQuery::PeriodRows(int budgetID, const TReportSet &options, QList<TBudgetPeriodLine> &rows)
{
  TBudgetActualList list;
  const int currency = QueryByPeriods(budgetID, options, list);
  rows.reserve(rows.size() + list.size());
  QString caption;
  // No real period equals this one, so the first record makes its caption.
  TSectPeriod captioned{-1, -1, -1};
  for (int i = 0; i < list.size(); ++i) {
    const BudgetActualRecord &r = list[i];
    // Relies on MergeRecords placing children directly behind their parent. A parent of 150
    // followed by children of 30 and 20 is shown with its own 100; when children are not listed,
    // nothing follows to subtract and it keeps 150.
    Money actual = r.Actual, budget = r.Budget;
    // A parent followed by its children shows only what is its own.
    if (r.ParentID == 0)
      for (int j = i + 1; j < list.size() && list[j].ParentID == r.CategoryID; ++j) {
        actual -= list[j].Actual;
        budget -= list[j].Budget;
      }
    // The records of a period come together: its caption is made once.
    if (const TSectPeriod period{r.Year, r.Quarter, r.Month}; period != captioned) {
      captioned = period;
      caption = PeriodCaption(options.GroupDateSect, r.Year, r.Quarter, r.Month);
    }
    rows.append({caption, r.CType, r.CName, r.CategoryID, actual, budget});
  }
  return currency;
}

int TBudgetQuery::PeriodLines(int budgetID, const TReportSet &options, QStringList *lines,
                              const TBudgetProgress &progress)
{
  // Without a list to fill no query is run, and 0 is returned in place of a currency id.
  if (!lines)
    return 0;
  QList<TBudgetPeriodLine> rows;
  const int currency = PeriodRows(budgetID, options, rows);
  try {
    for (int i = 0; i < rows.size(); ++i) {
      const TBudgetPeriodLine &r = rows[i];
      // Type and category id are padded with zeros to 4 and 10 places, so category 15 reads
      // 0000000015. The name is passed on with its child mark.
      lines->append(QStringList{r.Period, PadLeft(u'0', QString::number(r.CType), 4), r.CName,
                                PadLeft(u'0', QString::number(r.CategoryID), 10), AmountText(r.Actual),
                                AmountText(r.Budget)}
                        .join(u','));
      // Called after the line is appended and counted from 1, so the last call reports the full
      // number of rows.
      if (progress)
        progress(i + 1, int(rows.size()));
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TBudgetQuery.PeriodLines"));
  }
  return currency;
}

int TBudgetQuery::RangeLines(int budgetID, const TReportSet &options, QStringList *lines,
                             const TBudgetProgress &progress)
{
  if (!lines)
    return 0;
  TBudgetActualList list;
  // These records are used as they are: a parent's amounts here still include its children, unlike
  // in PeriodLines.
  const int currency = QueryRange(budgetID, options, list);
  try {
    for (int i = 0; i < list.size(); ++i) {
      const BudgetActualRecord &r = list[i];
      const Money budget = r.CType == 2 ? -r.Budget : r.Budget;  // expense budgets shown positive
      // The third field joins the name and the padded id, as in Food0000000015. Only the budget
      // changes sign for type 2: -200 is written as 200, while the actual amount keeps its sign.
      lines->append(QStringList{PeriodCaption(options.GroupDateSect, r.Year, r.Quarter, r.Month),
                                PadLeft(u'0', QString::number(r.CType), 4),
                                r.CName + PadLeft(u'0', QString::number(r.CategoryID), 10), r.CName,
                                AmountText(r.Actual), AmountText(budget)}
                        .join(u','));
      if (progress)
        progress(i + 1, int(list.size()));
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TBudgetQuery.RangeLines"));
  }
  return currency;
}
