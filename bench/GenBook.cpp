/*
 * Builds a book by copying the template and filling it inside one SQLite transaction, so a failed
 * insert or commit keeps none of the rows. Accounts 1 to 50 go in first, then each transaction as
 * a header with its statement rows, and last the reference data that no transaction uses. A second
 * entry point adds more transactions of one account to a book that already exists. Both draw from
 * a seeded generator and count ten years back from today, so the same seed gives the same rows on
 * the same day. The amounts of a transaction's statement rows add up to zero.
 */
#include "GenBook.h"

#include "BookSchema.h"
#include "Clock.h"
#include "Paths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QVector>
#include <sqlite3.h>

namespace {
// A prepared statement that is finalized with its scope.
class Stmt {
public:
  // A failed prepare leaves m_st null. Ok() tells so at once; without that check the first Run()
  // returns false, since SQLite refuses to step a null statement.
  Stmt(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr); }
  ~Stmt() { sqlite3_finalize(m_st); }
  bool Ok() const { return m_st != nullptr; }
  sqlite3_stmt *operator*() const { return m_st; }
  // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so callers may pass a
  // temporary that is gone before Run().
  void Text(int i, const QByteArray &v) { sqlite3_bind_text(m_st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT); }
  void Int(int i, qint64 v) { sqlite3_bind_int64(m_st, i, v); }
  // Runs an insert once and resets it at once, so that the next values can be bound. Only
  // SQLITE_DONE counts as success: a statement that returns a row would be reported as failed.
  bool Run()
  {
    const int rc = sqlite3_step(m_st);
    sqlite3_reset(m_st);
    return rc == SQLITE_DONE;
  }

private:
  sqlite3_stmt *m_st = nullptr;
};

// IDs of the categories of one type from ID 100 up; empty when there are none or the query cannot
// be prepared.
QVector<int> CategoriesOf(sqlite3 *db, int type)
{
  QVector<int> ids;
  Stmt q(db, "select ID from TBCategory where CType=? and ID>=100");
  q.Int(1, type);
  while (sqlite3_step(*q) == SQLITE_ROW)
    ids.append(sqlite3_column_int(*q, 0));
  return ids;
}

// The accounts beyond the first AccountCount, categories, persons and securities.
bool AddReferenceData(sqlite3 *db)
{
  using namespace BenchBook;
  // Numbering goes on at 51, after the accounts the transactions use. The type runs through 1 to
  // 13: account 51 gets 1 + 51 % 13 = 13, account 52 gets 1.
  Stmt acct(db, "insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (?, ?, ?, 0, 1)");
  for (int id = AccountCount + 1; id <= AllAccounts; ++id) {
    acct.Int(1, id);
    acct.Text(2, QStringLiteral("参考账户%1").arg(id).toUtf8());
    acct.Int(3, 1 + id % 13);
    if (!acct.Run())
      return false;
  }
  Stmt category(db, "insert into TBCategory (ID1, CName, CType, Freq) values (?, ?, ?, ?)");
  for (int i = 0; i < Categories; ++i) {
    // Each fifth category has ID1 0, the other four have 3: 100 and 400 of the 500.
    category.Int(1, i % 5 == 0 ? 0 : 3);
    category.Text(2, QStringLiteral("类别%1").arg(i).toUtf8());
    category.Int(3, 1 + i % 2);
    category.Int(4, i % 17);
    if (!category.Run())
      return false;
  }
  Stmt person(db, "insert into TBPerson (Name, Type) values (?, ?)");
  for (int i = 0; i < Persons; ++i) {
    person.Text(1, QStringLiteral("人员%1").arg(i).toUtf8());
    person.Int(2, i % 3);
    if (!person.Run())
      return false;
  }
  Stmt object(db, "insert into TBStdTransObject (ObjectTypeID, ObjName) values (3, ?)");
  Stmt security(db, "insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) values (?, ?, ?, ?, 1)");
  for (int i = 0; i < Securities; ++i) {
    const QString code = QString::number(600000 + i), name = QStringLiteral("证券%1").arg(i);
    // The object's name is the code, the control character 4 and the security's name in one
    // string.
    object.Text(1, (code + QChar(4) + name).toUtf8());
    if (!object.Run())
      return false;
    // Links the security to the object just inserted. The row ID must be read before
    // security.Run(), whose own insert replaces it.
    security.Int(1, sqlite3_last_insert_rowid(db));
    security.Text(2, name.toUtf8());
    security.Text(3, code.toUtf8());
    security.Int(4, i % 12);
    if (!security.Run())
      return false;
  }
  return true;
}

// Reads the message first, because the ROLLBACK would replace it with its own result. Returns
// false so that callers can leave with one statement.
bool Fail(sqlite3 *db, QString *error)
{
  if (error)
    *error = QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return false;
}
// The book at path opened with a large cache and a transaction begun; nullptr (with
// error set) when it cannot be.
sqlite3 *OpenForWriting(const QString &path, QString *error)
{
  sqlite3 *db = nullptr;
  // SQLite normally hands back a handle even when opening fails; it holds the message, so it goes
  // through Fail as well.
  if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
    Fail(db, error);
    return nullptr;
  }
  sqlite3_exec(db, "PRAGMA cache_size=-200000", nullptr, nullptr, nullptr);
  // One transaction spans all inserts; committing each row by itself would make a large book very
  // slow to write. The caller has to COMMIT.
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail(db, error);
    return nullptr;
  }
  return db;
}
} // namespace

namespace BenchBook {

// A failure before the copy leaves no book at path, or the old one when the template is what
// failed. A later failure leaves the copied file there without the generated rows.
bool Generate(const QString &path, int transactions, QString *error, unsigned seed, TShape shape)
{
  const QString templ = BookSchema::EnsureTemplate(QFileInfo(path).absolutePath() + QStringLiteral("/Data"), error);
  if (templ.isEmpty())
    return false;
  // QFile::copy does not overwrite, so an existing book has to go first.
  QFile::remove(path);
  if (!QFile::copy(templ, path)) {
    if (error) *error = QStringLiteral("cannot copy the template");
    return false;
  }
  // The copy takes over the template's permissions; without this a read-only template would give a
  // book that cannot be written.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  sqlite3 *db = OpenForWriting(path, error);
  if (!db)
    return false;

  const bool household = shape == TShape::Household;
  // Accounts 41-45 of a household book keep dollars (object 2).
  const auto currencyOf = [household](int acctID) { return household && acctID > 40 && acctID <= 45 ? 2 : 1; };
  Stmt acct(db, "insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (?, ?, ?, 0, ?)");
  for (int id = 1; id <= AccountCount; ++id) {
    // 10 cash accounts, 30 current deposits, 10 credit cards (or 5 in dollars, 5 cards).
    const int kind = currencyOf(id) == 2 ? 12 : id <= 10 ? 1 : id <= 40 ? 2 : 3;
    acct.Int(1, id);
    acct.Text(2, QStringLiteral("账户%1").arg(id).toUtf8());
    acct.Int(3, kind);
    acct.Int(4, currencyOf(id));
    if (!acct.Run())
      return Fail(db, error);
  }
  // The rate is a ratio of two quantities: 71000 of object 1 for 10000 of object 2, so one dollar
  // is worth 7.1.
  if (household
      && sqlite3_exec(db, "insert into TBStdPrice (PriceDate,ObjectID,MessureQuant,MessureObjectID,ObjectQuant) "
                          "values ('2020-01-01',2,71000,1,10000)", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail(db, error);
  // The template's categories only: the transactions are spread over those.
  const QVector<int> incomes = CategoriesOf(db, 1), expenses = CategoriesOf(db, 2);
  // The loop below picks a random index from both lists, which needs at least one entry in each.
  if (incomes.isEmpty() || expenses.isEmpty()) {
    if (error) *error = QStringLiteral("the template has no categories");
    sqlite3_close(db);
    return false;
  }

  // The ten parameters in order: type, description, date, update time, category, the two accounts,
  // the two sums and AssetID2.
  Stmt header(db, "insert into TBTransaction (TransType,Price,PersonID,Description,FIID,Commission,TotalFee,TDate,"
                  "UpdateTime,ItemID,CategoryID,AcctNo1,AcctNo2,Sum1,Sum2,AssetID1,AssetID2) "
                  "values (?,0,0,?,'',0,0,?,?,0,?,?,?,?,?,1,?)");
  Stmt row(db, "insert into TBStatement (TransID,AcctID,CategoryID,TransObjectID,Amount,Cost,ESum,TransDate,Description) "
               "values (?,?,?,?,?,0,0,?,?)");
  if (!header.Ok() || !row.Ok())
    return Fail(db, error);
  QRandomGenerator rng(seed);
  const QDate last = Clock::Today();
  const QDate first = last.addYears(-10);
  const qint64 days = first.daysTo(last);
  const QByteArray text = QByteArrayLiteral("日常");
  for (int i = 0; i < transactions; ++i) {
    // Spreads the dates evenly and in ascending order, the last one before today. With 3652 days
    // and 1000 transactions, number 500 falls on day 1826. The product is 64-bit because days is.
    const QDate date = first.addDays(days * i / qMax(1, transactions));
    const QByteArray dateText = date.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    const int pick = int(rng.bounded(100));
    // expense, income, transfer; a household also gives back income (3 %) and pays (2 %)
    // or receives (1 %) loan instalments of principal and interest.
    int type = pick < 60 ? 2 : pick < 75 ? 1 : 4;
    // The last six picks come out of the transfers: a household keeps 75 to 93 for them (19 %), 94
    // to 96 give income back, 97 and 98 become type 37, and 99 becomes type 38.
    const bool refund = household && pick >= 94 && pick < 97;
    if (refund)
      type = 1;
    else if (household && pick >= 97)
      type = pick == 99 ? 38 : 37;
    const int a1 = 1 + int(rng.bounded(AccountCount));
    // Draws from 49 numbers and steps over a1, so the accounts differ and each other account is
    // equally likely. With a1 = 10, draws 1 to 9 stay and 10 to 49 become 11 to 50.
    int a2 = 1 + int(rng.bounded(AccountCount - 1));
    if (a2 >= a1) ++a2;
    // The replacement also differs from a1: dollar account 43 pays to 44 and 45 wraps round to 41,
    // while the others pay to account 1, or to 2 when a1 is 1.
    if (type == 4 && currencyOf(a1) != currencyOf(a2))  // a transfer stays within one currency
      a2 = currencyOf(a1) == 2 ? 41 + (a1 - 40) % 5 : (a1 == 1 ? 2 : 1);
    // Amounts are integers in ten-thousandths of a unit; the factor 100 keeps them to whole
    // hundredths.
    const qint64 amount = (1 + rng.bounded(500000)) * 100;  // 0.01 .. 5000.00
    const bool instalment = type == 37 || type == 38;
    const int category = type == 1 ? incomes[rng.bounded(int(incomes.size()))]
                       : type == 2 ? expenses[rng.bounded(int(expenses.size()))] : instalment ? 50 : 0;
    // Income is positive, and expenses and transfers are negative for a1. A refund keeps type 1
    // but turns the sign.
    const qint64 sum1 = (type == 1) != refund ? amount : -amount;
    header.Int(1, type);
    header.Text(2, text);
    header.Text(3, dateText);
    header.Text(4, dateText + " 12:00:00");
    header.Int(5, category);
    header.Int(6, a1);
    header.Int(7, type == 4 ? a2 : 0);
    header.Int(8, sum1);
    header.Int(9, type == 4 ? amount : 0);
    header.Int(10, type == 4 ? 1 : 0);
    if (!header.Run())
      return Fail(db, error);
    // Read before the statement rows are inserted, since each of those inserts changes the last
    // row ID.
    const qint64 transID = sqlite3_last_insert_rowid(db);
    // Account -1 takes the opposite row when no second account is involved.
    const int other = type == 4 ? a2 : -1;
    // An instalment pays (37) or receives (38) its principal and a tenth of it as interest.
    const qint64 sign = type == 38 ? 1 : -1;
    // Each pair cancels out. A type 37 instalment of 100000 (10.00) writes -100000 to a1 and
    // 100000 to -1 under category 50, then -10000 and 10000 under 53. The tenth is exact because
    // amounts are multiples of 100.
    QVector<std::tuple<int, int, qint64>> rows{{a1, category, instalment ? sign * amount : sum1},
                                               {other, category, instalment ? -sign * amount : -sum1}};
    if (instalment)
      rows << std::tuple<int, int, qint64>{a1, type == 38 ? 52 : 53, sign * (amount / 10)}
           << std::tuple<int, int, qint64>{-1, type == 38 ? 52 : 53, -sign * (amount / 10)};
    for (const auto &[acctID, cate, value] : rows) {
      row.Int(1, transID);
      row.Int(2, acctID);
      row.Int(3, cate);
      // Account -1 has no currency of its own, so its row takes that of a1 and the pair cancels
      // within one currency.
      row.Int(4, acctID > 0 ? currencyOf(acctID) : currencyOf(a1));
      row.Int(5, value);
      row.Text(6, dateText);
      row.Text(7, text);
      if (!row.Run())
        return Fail(db, error);
    }
  }
  // Comes after the loop, so the categories added here cannot be among those picked for
  // transactions.
  if (!AddReferenceData(db) || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail(db, error);
  sqlite3_close(db);
  return true;
}

// Appends to what the book holds; a second call with the same seed on the same day adds the same
// rows again. The account must be between 1 and 50, or the step that keeps it apart from the other
// account does not work.
bool AddAccountRows(const QString &path, int acct, int n, QString *error, unsigned seed)
{
  sqlite3 *db = OpenForWriting(path, error);
  if (!db)
    return false;
  Stmt header(db, "insert into TBTransaction (TransType,Price,PersonID,Description,FIID,Commission,TotalFee,TDate,"
                  "UpdateTime,ItemID,CategoryID,AcctNo1,AcctNo2,Sum1,Sum2,AssetID1,AssetID2) "
                  "values (?,0,0,'','',0,0,?,?,0,?,?,?,?,?,1,?)");
  Stmt row(db,
           "insert into TBStatement (TransID,AcctID,CategoryID,TransObjectID,Amount,Cost,ESum,TransDate,Description) "
           "values (?,?,?,1,?,0,0,?,'')");
  // sqlite3_open accepts a path where no file exists, so a missing book shows up here, when the
  // tables are not found.
  if (!header.Ok() || !row.Ok())
    return Fail(db, error);
  QRandomGenerator rng(seed);
  const QDate last = Clock::Today(), first = last.addYears(-10);
  const qint64 days = first.daysTo(last);
  for (int i = 0; i < n; ++i) {
    const QDate date = first.addDays(days * i / qMax(1, n));
    QByteArray dateText = date.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    const int pick = int(rng.bounded(100));
    // expense, income, transfer out, transfer in; one row in twenty at a time of day
    const int type = pick < 55 ? 2 : pick < 70 ? 1 : 4;
    // Transfers are picks 70 to 99: 18 % go out and 12 % come in.
    const bool inward = pick >= 88;
    // Matches picks 3, 23, 43, 63 and 83, so expenses, incomes and outgoing transfers get a time
    // such as "2020-05-06 07:30:00", but no incoming ones.
    if (pick % 20 == 3)
      dateText += QByteArray(" 0") + QByteArray::number(int(rng.bounded(10))) + ":30:00";
    int other = 1 + int(rng.bounded(AccountCount - 1));
    if (other >= acct)
      ++other;
    const qint64 amount = (1 + rng.bounded(500000)) * 100;
    // The first account is the one that pays. For account 7 receiving from 12, a1 is 12 with the
    // negative sum and a2 is 7 with the positive one.
    const int a1 = type == 4 && inward ? other : acct, a2 = type == 4 ? (inward ? acct : other) : 0;
    const qint64 sum1 = type == 1 ? amount : -amount;
    header.Int(1, type);
    header.Text(2, dateText);
    // Cuts off a time of day that may have been added above, so the update time holds just one.
    header.Text(3, dateText.left(10) + " 12:00:00");
    header.Int(4, type == 4 ? 0 : (type == 1 ? 3 : 4));
    header.Int(5, a1);
    header.Int(6, a2);
    header.Int(7, sum1);
    header.Int(8, type == 4 ? amount : 0);
    header.Int(9, type == 4 ? 1 : 0);
    if (!header.Run())
      return Fail(db, error);
    const qint64 id = sqlite3_last_insert_rowid(db);
    // Without a second account the header stores 0, but the opposite statement row goes to -1.
    for (const auto &[acctID, value] : {std::pair<int, qint64>{a1, sum1}, {type == 4 ? a2 : -1, -sum1}}) {
      row.Int(1, id);
      row.Int(2, acctID);
      row.Int(3, type == 4 ? 0 : (type == 1 ? 3 : 4));
      row.Int(4, value);
      row.Text(5, dateText);
      if (!row.Run())
        return Fail(db, error);
    }
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail(db, error);
  sqlite3_close(db);
  return true;
}

} // namespace BenchBook
