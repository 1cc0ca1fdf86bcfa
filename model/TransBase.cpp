#include "TransBase.h"

#include "AcctObjBalance.h"
#include "Clock.h"
#include "ErrProcess.h"
#include "Gbk.h"
#include "Refusal.h"
#include "sdUtils.h"

#include <QHash>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace {
// One amount to count in the balance cache once the work is committed.
using Posting = TBalancePosting;

const char kDateRefused[] = "交易日期超出可以记录的范围（0001-01-01至9999-12-31），不能保存！";
const char kAmountRefused[] = "金额或账户余额超出可以记录的范围，不能保存！";
const char kUnreadable[] = "交易记录无法读取";

void TablesOf(int store, QString &header, QString &statement)
{
  switch (store) {
  case StoreBook: header = QStringLiteral("TBTransaction"); statement = QStringLiteral("TBStatement"); break;
  case StoreArchive: header = QStringLiteral("TBOldTransaction"); statement = QStringLiteral("TBOldStatement"); break;
  case StorePlan: header = QStringLiteral("TBPlanTransaction"); statement = QStringLiteral("TBPlanStatement"); break;
  default: break;
  }
}

// The rows the query stands on, negated: what leaves the cache when they are removed.
void AppendRemovals(TBaseQuery &q, QVector<Posting> &out)
{
  const TField acct = q.FieldByName(QStringLiteral("AcctID"));
  const TField obj = q.FieldByName(QStringLiteral("TransObjectID"));
  const TField amount = q.FieldByName(QStringLiteral("Amount"));
  const TField cost = q.FieldByName(QStringLiteral("Cost"));
  const TField date = q.FieldByName(QStringLiteral("TransDate"));
  for (q.First(); !q.Eof(); q.Next())
    out.append({acct.AsInteger(), obj.AsInteger(), -amount.AsCurrency(), -cost.AsCurrency(), date.AsDate()});
}

// Counts the postings in the balance cache and raises the data version, once the
// outermost transaction has committed.
void PostAfterCommit(TDBConnect *connect, QVector<Posting> postings)
{
  TDbTransaction::AfterCommit(connect, [postings = std::move(postings)] {
    if (TAcctObjBalance *cache = AcctObjBalance())
      for (const Posting &p : postings) {
        // The save checked the sums against the cache (CanPost); work of several saves
        // in one enclosing transaction is checked one save at a time, so a sum can
        // still overflow here. The rows are committed: the item stays as it was and
        // the log says so, rather than a committed save answering false.
        try {
          cache->Post(p.AcctID, p.TransObjID, p.Amount, p.Date, p.Cost);
        } catch (const EMoneyOverflow &) {
          TErrProcess::LogText(QStringLiteral("账户 %1 的余额超出可以记录的范围，余额没有更新").arg(p.AcctID));
        }
      }
    IncDataVersion();
  });
}

// Postings of saves committed inside an enclosing transaction that has not committed
// yet, per connection. Started afresh by every save that is not nested; a rolled-back
// enclosing transaction leaves some behind, which only makes the next nested checks
// stricter until then.
QVector<Posting> &PendingPostings(TDBConnect *connect)
{
  static thread_local QHash<TDBConnect *, QVector<Posting>> pending;  // a connection serves one thread
  return pending[connect];
}

// Adds postings to the pending ones, summed per pair and per side of today, so that
// the list stays as short as the pairs touched (a sum that would overflow is kept apart).
void AddPending(QVector<Posting> &pending, const QVector<Posting> &postings)
{
  const QDate today = Clock::Today();
  for (const Posting &p : postings) {
    const bool upToToday = !(p.Date > today);
    const auto same = std::find_if(pending.begin(), pending.end(), [&](const Posting &o) {
      return o.AcctID == p.AcctID && o.TransObjID == p.TransObjID && !(o.Date > today) == upToToday;
    });
    if (same != pending.end() && Money::CanAdd(same->Amount, p.Amount) && Money::CanAdd(same->Cost, p.Cost)) {
      same->Amount += p.Amount;
      same->Cost += p.Cost;
    } else {
      pending.append(p);
    }
  }
}

// A price is kept to six decimals: an exchange's rate is typed per 100 units with four
// decimals and stored divided by 100, so four decimals here would cut the rate shown on
// reopening to two (a rate of 12.0919 would come back as 12.09). Prices written with
// four decimals read as they were written.
double RoundedPrice(double price) { return std::round(price * 1e6) / 1e6; }

// The object when load answers true; otherwise nullptr and an entry in the error log
// (a stored row that cannot be read, for example a date that is no date).
template <class F> std::unique_ptr<TStdTransaction> LoadedOrNull(std::unique_ptr<TStdTransaction> trans, F &&load)
{
  try {
    if (load(*trans))
      return trans;
    TErrProcess::LogText(QString::fromUtf8(kUnreadable));
  } catch (...) {
    TErrProcess::LogException(QString::fromUtf8(kUnreadable));
  }
  return nullptr;
}
} // namespace

TStdTransaction::TStdTransaction(int store)
{
  Loaded = false;
  SetStore(store);
  TStdTransaction::Clear();
}

TStdTransaction::~TStdTransaction() = default;

void TStdTransaction::SetStore(int store)
{
  TablesOf(store, HeaderTable, StatementTable);
}

bool TStdTransaction::IsBookStore() const
{
  return StatementTable.toUpper() == QLatin1String("TBSTATEMENT");
}

bool TStdTransaction::IsPlanStore() const
{
  return HeaderTable.toUpper() == QLatin1String("TBPLANTRANSACTION");
}

void TStdTransaction::Clear()
{
  DescriptionMax = 100;
  ID = 0;
  PersonID = 0;
  Description.clear();
  FIID.clear();
  SetTransDate(Clock::Today());
  Commission = TotalFee = Money();
  Price = 0.0;
  UpdateTime = QDateTime();
  AcctNo1 = AcctNo2 = AssetID1 = AssetID2 = 0;
  Sum1 = Sum2 = Money();
}

void TStdTransaction::SetTransDate(const QDate &date)
{
  if (ID > 0 && date == TDate)
    return;
  TDate = date;
}

void TStdTransaction::SetSummary(int acct1, int acct2, int asset1, int asset2, Money sum1, Money sum2)
{
  AcctNo1 = acct1;
  AcctNo2 = acct2;
  AssetID1 = asset1;
  AssetID2 = asset2;
  Sum1 = sum1;
  Sum2 = sum2;
}

void TStdTransaction::AddStatement(int acct, int category, int object, Money amount, Money cost, Money eSum,
                                   const QString &description)
{
  TStatement row;
  row.AcctID = acct;
  row.CategoryID = category;
  row.TransObjectID = object;
  row.Amount = amount;
  row.Cost = cost;
  row.ESum = eSum;
  row.Description = description;
  Statements.Add(row);
}

Money TStdTransaction::SumOfAcct(int acct, int *lastObject) const
{
  Money sum;
  for (int i = 0; i < Statements.Count(); ++i) {
    const TStatement row = Statements.Get(i);
    if (row.AcctID != acct)
      continue;
    sum += row.Amount;
    if (lastObject)
      *lastObject = row.TransObjectID;
  }
  return sum;
}

bool TStdTransaction::Refuse(const char *message)
{
  return Refusal::Refuse(QString::fromUtf8(message));
}

bool TStdTransaction::LoadStatements(int id, TTransStatementList &list)
{
  if (id == 0)
    return false;
  list.Clear();
  TKvQuery &q = *m_query;
  if (!q.OpenSQL(Sql(SQL_SelectStatements, StatementTable), {id}))
    return false;
  const TField acct = q.FieldByName(QStringLiteral("AcctID"));
  const TField category = q.FieldByName(QStringLiteral("CategoryID"));
  const TField obj = q.FieldByName(QStringLiteral("TransObjectID"));
  const TField amount = q.FieldByName(QStringLiteral("Amount"));
  const TField cost = q.FieldByName(QStringLiteral("Cost"));
  const TField description = q.FieldByName(QStringLiteral("Description"));
  for (q.First(); !q.Eof(); q.Next()) {
    TStatement row;
    row.AcctID = acct.AsInteger();
    row.CategoryID = category.AsInteger();
    row.TransObjectID = obj.AsInteger();
    row.Amount = amount.AsCurrency();
    row.Cost = cost.AsCurrency();
    row.Description = description.AsString();
    list.Add(row);
  }
  return true;
}

bool TStdTransaction::Load(int id)
{
  if (id == 0)
    return false;
  TKvQuery &q = *m_query;
  if (!q.OpenSQL(Sql(SQL_SelectHeader, HeaderTable), {id}) || q.RecordCount() == 0)
    return false;
  ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
  const int category = q.FieldByName(QStringLiteral("CategoryID")).AsInteger();
  if (category > 0)
    Category.CategoryID = category;
  Price = RoundedPrice(q.FieldByName(QStringLiteral("Price")).AsFloat());
  PersonID = q.FieldByName(QStringLiteral("PersonID")).AsInteger();
  Description = q.FieldByName(QStringLiteral("Description")).AsString();
  FIID = q.FieldByName(QStringLiteral("FIID")).AsString();
  TotalFee = q.FieldByName(QStringLiteral("TotalFee")).AsCurrency();
  Commission = q.FieldByName(QStringLiteral("Commission")).AsCurrency();
  // A date that cannot be read fails the load: the transaction would otherwise show
  // (and be saved back with) a date it never had.
  QDate date;
  try {
    date = q.FieldByName(QStringLiteral("TDate")).AsDate();
  } catch (const EConvertError &) {
  }
  if (!IsStorableDate(date))
    return false;
  TDate = date;
  ItemID = q.FieldByName(QStringLiteral("ItemID")).AsInteger();
  if (!IsPlanStore())
    UpdateTime = q.FieldByName(QStringLiteral("UpdateTime")).AsDateTime();
  AcctNo1 = q.FieldByName(QStringLiteral("AcctNo1")).AsInteger();
  AcctNo2 = q.FieldByName(QStringLiteral("AcctNo2")).AsInteger();
  AssetID1 = q.FieldByName(QStringLiteral("AssetID1")).AsInteger();
  AssetID2 = q.FieldByName(QStringLiteral("AssetID2")).AsInteger();
  Sum1 = q.FieldByName(QStringLiteral("Sum1")).AsCurrency();
  Sum2 = q.FieldByName(QStringLiteral("Sum2")).AsCurrency();
  // A transaction without its statement rows is no transaction.
  if (!LoadStatements(ID, Statements))
    return false;
  Loaded = true;
  return true;
}

namespace {
// Types whose entries one class loads as they are stored: the same type, or income and
// expense (the category decides which).
bool SameEntryKind(int stored, int type)
{
  const auto incExp = [](int t) { return t == TTT_Inc || t == TTT_Exp; };
  return stored == type || (incExp(stored) && incExp(type));
}
} // namespace

bool TStdTransaction::LoadForAcct(int id, int acctID)
{
  if (id == 0)
    return false;
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_StoredType, HeaderTable), {id}) || q.RecordCount() == 0)
    return false;
  const int stored = q.FieldByName(QStringLiteral("TransType")).AsInteger();
  return SameEntryKind(stored, TransType()) ? Load(id) : LoadConverted(id, acctID);
}

bool TStdTransaction::LoadConverted(int id, int /*acctID*/)
{
  return Load(id);
}

bool TStdTransaction::Save()
{
  try {
    return WriteRows();
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TStdTransaction.Save"));
    return false;
  }
}

bool TStdTransaction::WriteRows()
{
  if (!IsStorableDate(TDate))
    return Refuse(kDateRefused);
  Description = MBCopy(Description, 1, DescriptionMax);
  UpdateTime = Clock::Now();
  TotalFee = TotalFee.Rounded(2, RoundMode::HalfEven);

  TKvQuery &q = *m_query;
  TDBConnect *connect = q.Connection();
  const bool nested = connect && connect->TransactionDepth() > 0;
  TDbTransaction tx(connect);
  if (!tx.Begun())
    return false;
  const int oldID = ID;
  auto fail = [&] {
    ID = oldID;
    return false;
  };
  const bool book = IsBookStore();
  QVector<Posting> postings;

  bool exists = false;
  if (ID > 0) {
    if (!q.OpenSQL(Sql(SQL_HeaderExists, HeaderTable), {ID}))
      return fail();
    exists = q.RecordCount() > 0;
  }
  if (exists && book) {
    if (!q.OpenSQL(Sql(SQL_SelectStatements, StatementTable), {ID}))
      return fail();
    AppendRemovals(q, postings);
  }
  q.Close();
  const QVariantList header = {int(Category.TransType), RoundedPrice(Price), PersonID, Description, FIID,
                               Commission, TotalFee, TDate, UpdateTime, Category.CategoryID,
                               AcctNo1, AcctNo2, Sum1, Sum2, AssetID1, AssetID2};
  if (exists) {
    if (!q.ExecSQL(Sql(SQL_UpdateHeader, HeaderTable), header + QVariantList{ID}))
      return fail();
  } else {
    if (!q.ExecSQL(Sql(SQL_InsertHeader, HeaderTable), header))
      return fail();
    ID = int(q.LastInsertId());
  }
  if (book)
    for (int i = 0; i < Statements.Count(); ++i) {
      const TStatement row = Statements.Get(i);
      postings.append({row.AcctID, row.TransObjectID, row.Amount, row.Cost, TDate});
    }
  // The cache must be able to count what is committed: a balance it cannot hold is
  // refused here, before the statement rows are written (the book's own sums would refuse them
  // with a less telling answer). Saves inside an enclosing transaction are counted
  // only when it commits: their amounts are checked together with those of the
  // earlier saves of that work.
  if (!nested)
    PendingPostings(connect).clear();
  if (const TAcctObjBalance *cache = book ? AcctObjBalance() : nullptr;
      cache && !cache->CanPost(nested ? PendingPostings(connect) + postings : postings)) {
    Refuse(kAmountRefused);
    return fail();
  }
  if (!q.ExecSQL(Sql(SQL_DeleteStatements, StatementTable), {ID}))
    return fail();
  const QString insert = Sql(SQL_InsertStatement, StatementTable);
  for (int i = 0; i < Statements.Count(); ++i) {
    const TStatement row = Statements.Get(i);
    const QString text = row.Description.isEmpty() ? Description : row.Description;
    if (!q.ExecSQL(insert, {ID, row.AcctID, row.CategoryID, row.TransObjectID, row.Amount, row.Cost, row.ESum,
                            TDate, text}))
      return fail();
  }
  const QVector<Posting> mine = nested ? postings : QVector<Posting>();
  PostAfterCommit(connect, std::move(postings));
  if (!tx.Commit())
    return fail();
  if (nested)
    AddPending(PendingPostings(connect), mine);
  return true;
}

bool TStdTransaction::Delete()
{
  if (ID == 0)
    return false;
  TKvQuery &q = *m_query;
  TDBConnect *connect = q.Connection();
  TDbTransaction tx(connect);
  if (!tx.Begun())
    return false;
  QVector<Posting> postings;
  if (!LoadStatements(ID, Statements))
    return false;
  if (IsBookStore())
    AppendRemovals(q, postings);
  q.Close();
  // Removing rows can take a balance out of range too (the rows left may sum beyond
  // what the whole did).
  if (const TAcctObjBalance *cache = AcctObjBalance(); cache && !postings.isEmpty() && !cache->CanPost(postings))
    return Refuse(kAmountRefused);
  if (!q.ExecSQL(Sql(SQL_DeleteStatements, StatementTable), {ID}) || !q.ExecSQL(Sql(SQL_DeleteHeader, HeaderTable), {ID}))
    return false;
  PostAfterCommit(connect, std::move(postings));
  return tx.Commit();
}

bool TStdTransaction::SaveAsBookTransaction()
{
  if (ID <= 0)
    return false;
  try {
    ID = 0;
    SetStore(StoreBook);
    return Save();
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TStdTransaction.SaveAsBookTransaction"));
    return false;
  }
}

std::unique_ptr<TStdTransaction> TStdTransaction::LoadTransaction(int id, int store)
{
  QString header, statement;
  TablesOf(store, header, statement);
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_SelectHeader).arg(header), {id}) || q.RecordCount() == 0) {
    TErrProcess::LogText(QStringLiteral("该交易ID不存在"));
    return nullptr;
  }
  std::unique_ptr<TStdTransaction> trans = CreateByType(q.FieldByName(QStringLiteral("TransType")).AsInteger(), store);
  if (!trans)
    return nullptr;
  trans->SetStore(store);
  return LoadedOrNull(std::move(trans), [&](TStdTransaction &t) { return t.Load(id); });
}

std::unique_ptr<TStdTransaction> TStdTransaction::LoadTransactionForAcct(int id, int store, int transType, int acctID)
{
  std::unique_ptr<TStdTransaction> trans = CreateByType(transType, store);
  if (!trans)
    return nullptr;
  trans->SetStore(store);
  return LoadedOrNull(std::move(trans), [&](TStdTransaction &t) { return t.LoadForAcct(id, acctID); });
}

bool TStdTransaction::ReadStoredHeader(const char *sql, const std::function<void(const TBaseQuery &row)> &read) const
{
  if (ID <= 0)
    return true;
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(sql).arg(HeaderTable), {ID}))
    return false;
  if (!q.Eof())
    read(q);
  return true;
}
