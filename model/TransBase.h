#pragma once
// The base of every transaction of a book: one header row (what the user entered and
// a summary of the two main sides) plus its statement rows (one per effect on one
// account and one transaction object), kept in one of three stores. Subclasses turn
// their fields into statement rows and the summary; this base writes, loads and
// deletes them.
//
// A save or delete writes all of its rows or none (one database transaction) and
// answers false when any statement fails. Only the book store is counted in the
// balance cache, and only after the commit; then the data version is raised.

#include "BusinessUT.h"
#include "ErrProcess.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

// Store kinds: where a transaction lives.
enum TTransStore : int {
  StoreBook = 0,     // TBTransaction, TBStatement: counted in the balance cache
  StoreArchive = 1,  // TBOldTransaction, TBOldStatement
  StorePlan = 2      // TBPlanTransaction, TBPlanStatement: planned transactions of schedules
};

struct TTransCategory {
  int CategoryID = 0;  // 0 none, -1 a split
  quint8 TransType = 0;
};

#define KV_HEADER_TABLES "TBTransaction,TBOldTransaction,TBPlanTransaction"
#define KV_STATEMENT_TABLES "TBStatement,TBOldStatement,TBPlanStatement"

class TStdTransaction : public TBaseObject {
public:
  SQL_STATEMENT_FOR(SQL_SelectHeader, "select * from %1 where ID=?", KV_HEADER_TABLES);
  SQL_STATEMENT_FOR(SQL_HeaderExists, "select ID from %1 where ID=?", KV_HEADER_TABLES);
  SQL_STATEMENT_FOR(SQL_InsertHeader,
                    "insert into %1 (TransType,Price,PersonID,Description,FIID,Commission,TotalFee,TDate,UpdateTime,"
                    "CategoryID,AcctNo1,AcctNo2,Sum1,Sum2,AssetID1,AssetID2) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    KV_HEADER_TABLES);
  SQL_STATEMENT_FOR(SQL_UpdateHeader,
                    "update %1 set TransType=?,Price=?,PersonID=?,Description=?,FIID=?,Commission=?,TotalFee=?,TDate=?,"
                    "UpdateTime=?,CategoryID=?,AcctNo1=?,AcctNo2=?,Sum1=?,Sum2=?,AssetID1=?,AssetID2=? where ID=?",
                    KV_HEADER_TABLES);
  SQL_STATEMENT_FOR(SQL_DeleteHeader, "delete from %1 where ID=?", KV_HEADER_TABLES);
  SQL_STATEMENT_FOR(SQL_SelectStatements, "select * from %1 where TransID=? order by ID", KV_STATEMENT_TABLES);
  SQL_STATEMENT_FOR(SQL_InsertStatement,
                    "insert into %1 (TransID,AcctID,CategoryID,TransObjectID,Amount,Cost,ESum,TransDate,Description) "
                    "values (?,?,?,?,?,?,?,?,?)",
                    KV_STATEMENT_TABLES);
  SQL_STATEMENT_FOR(SQL_DeleteStatements, "delete from %1 where TransID=?", KV_STATEMENT_TABLES);
  SQL_STATEMENT_FOR(SQL_StoredType, "select TransType from %1 where ID=?", KV_HEADER_TABLES);
  SQL_STATEMENT(SQL_StoredBookRows,
                "select AcctID,TransObjectID,Amount,Cost,TransDate from TBStatement where TransID=? order by ID");

  explicit TStdTransaction(int store = StoreBook);
  ~TStdTransaction() override;

  // Reads the header and statement rows; false for ID 0, a missing header row or a
  // stored date that cannot be read (missing, no date, outside what the columns hold).
  bool Load(int id) override;
  // Writes the header and the statement rows (the subclass has built them). Refused
  // (false, one log entry, nothing written) for a date outside 0001-01-01 to
  // 9999-12-31 and for amounts that would take a balance of the cache out of range.
  bool Save() override;
  void Clear() override;
  bool Delete() override;
  // Loads the transaction for editing from the register of acctID (0: the journal).
  // An entry stored as this class's own type (an income or an expense for either) is
  // loaded as it is stored, from its own rows, whichever account's register opens it:
  // saved unchanged, it writes back exactly what it was. Only an entry stored as another
  // type (a register changing the type of a row) is rebuilt for this type by
  // LoadConverted. False when the header row is missing or cannot be read.
  bool LoadForAcct(int id, int acctID);

  // The subclass of a stored transaction, loaded; nullptr (and one log entry) when
  // the header row does not exist or cannot be read.
  static std::unique_ptr<TStdTransaction> LoadTransaction(int id, int store);
  // The subclass of transType loaded for editing from the register of acctID
  // (LoadForAcct); nullptr for an unknown type or a load that fails (one log entry).
  static std::unique_ptr<TStdTransaction> LoadTransactionForAcct(int id, int store, int transType, int acctID);
  // The factory keyed by the stored type code; nullptr for a code without a class.
  static std::unique_ptr<TStdTransaction> CreateByType(int transType, int store = StoreBook);

  void SetStore(int store);
  bool IsBookStore() const;  // the statement table is the book's
  bool IsPlanStore() const;
  // Sets the date unless the transaction is stored and the date does not change.
  void SetTransDate(const QDate &date);
  QDate TransDate() const { return TDate; }
  int TransType() const { return Category.TransType; }
  int CategoryID() const { return Category.CategoryID; }
  // Reads the statement rows of id into list (ESum is not read back); false for ID 0
  // and when the rows cannot be read.
  bool LoadStatements(int id, TTransStatementList &list);
  // Reads this transaction's row as it is stored, with sql ("... from %1 where ID=?", %1
  // the header table of its store); read runs on the row when there is one. True for an
  // unsaved transaction and a missing row; false when the query fails.
  bool ReadStoredHeader(const char *sql, const std::function<void(const TBaseQuery &row)> &read) const;
  // Turns a loaded archived or planned transaction into a new book transaction.
  bool SaveAsBookTransaction();

  QString HeaderTable;
  QString StatementTable;
  int DescriptionMax = 100;
  QDate TDate;
  double Price = 0.0;
  Money Commission;
  Money TotalFee;
  TTransCategory Category;
  QDateTime UpdateTime;
  TTransStatementList Statements;
  int ItemID = 0;
  int PersonID = 0;
  QString Description;
  QString FIID;
  int AcctNo1 = 0;
  int AcctNo2 = 0;
  int AssetID1 = 0;
  int AssetID2 = 0;
  Money Sum1;
  Money Sum2;

protected:
  // An entry of another type opened as this one from the register of acctID (0: none):
  // the money the entry moves on that account (its rows there; a register that changes
  // a row's type shows accounts of one currency) becomes this type's money. The base
  // loads it plainly.
  virtual bool LoadConverted(int id, int acctID);
  // Summary of the two main sides, set by the subclass before the base Save.
  void SetSummary(int acct1, int acct2, int asset1, int asset2, Money sum1, Money sum2);
  // A statement row (account, category, object, amount, cost, extra sum, description).
  void AddStatement(int acct, int category, int object, Money amount, Money cost = Money(), Money eSum = Money(),
                    const QString &description = QString());
  // The sum of the amounts of the rows of acct, with the object of the last such row.
  Money SumOfAcct(int acct, int *lastObject = nullptr) const;
  // Logs why a save was refused, remembers it for the caller (Refusal::Last) and
  // answers false.
  static bool Refuse(const char *message);

private:
  bool WriteRows();
  QString Sql(const char *text, const QString &table) const { return QString::fromUtf8(text).arg(table); }
};

// Runs work and answers its result; an exception is logged under where (when given)
// and answers false.
template <class F> bool Guarded(const char *where, F &&work)
{
  try {
    return work();
  } catch (...) {
    if (where)
      TErrProcess::LogException(QString::fromLatin1(where));
    return false;
  }
}

// Runs work in one database transaction; the transaction's key is restored when the
// work does not commit.
template <class F> bool InOneWork(TStdTransaction &trans, const char *where, F &&work)
{
  const int oldID = trans.ID;
  const bool done = Guarded(where, [&] {
    TDbTransaction tx(trans.Query().Connection());
    return tx.Begun() && work() && tx.Commit();
  });
  if (!done)
    trans.ID = oldID;
  return done;
}
