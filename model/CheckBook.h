#pragma once
// Book settlement: condenses a book at a date. Every statement row dated up to the
// date is summed per account and object, those rows and the transactions dated up to
// the date are deleted, and each sum is written back as an opening balance adjustment
// dated the day before (so that a later settlement at the same date takes it in
// again). All of it is one database transaction: a failure anywhere leaves the book
// exactly as it was.

#include "BusinessUT.h"
#include "SqlCatalog.h"

#include <QDate>
#include <QDateTime>
#include <QVector>
#include <functional>

// One settled sum: an account (ID above 0) and object, their kinds (0 when the
// account or object row is missing), the last statement date and the summed amount
// and cost.
struct TSettlementTotal {
  int AcctID = 0;
  int AcctType = 0;
  int TransObjectID = 0;
  int ObjType = 0;
  QDateTime MaxTransDate;
  Money tAmount;
  Money tCost;
};

class TCheckBook : public TsdObject {
public:
  // The mirror rows (account -1) are not summed. Every date test takes the whole
  // settlement day, rows stored with a time of day included ('~' sorts after every time).
  SQL_STATEMENT(SQL_Totals,
                "select a.*, (select AcctType from TBStdAcct where ID = a.AcctID) as AcctType, "
                "(select ObjectTypeID from TBStdTransObject where TransObjID = a.TransObjectID) as ObjType "
                "from (select sum(Amount) as tAmount, sum(Cost) as tCost, AcctID, TransObjectID, "
                "max(TransDate) as MaxTransDate from TBStatement where TransDate < ? || '~' and AcctID > 0 "
                "group by AcctID, TransObjectID) as a order by a.AcctID, a.TransObjectID");
  // The deletes go in pieces of at most ? rows, so that the progress moves between
  // them; all in the one transaction.
  SQL_STATEMENT(SQL_CountStatements, "select count(*) as n from TBStatement where TransDate < ? || '~'");
  SQL_STATEMENT(SQL_CountTransactions, "select count(*) as n from TBTransaction where TDate < ? || '~'");
  SQL_STATEMENT(SQL_DeleteStatements,
                "delete from TBStatement where rowid in "
                "(select rowid from TBStatement where TransDate < ? || '~' limit ?)");
  SQL_STATEMENT(SQL_DeleteTransactions,
                "delete from TBTransaction where rowid in (select rowid from TBTransaction where TDate < ? || '~' limit ?)");
  SQL_STATEMENT(SQL_AcctName, "select Name from TBStdAcct where ID = ?");

  TCheckBook();
  ~TCheckBook() override;

  void SetCheckDate(const QDate &date) { CheckDate = date; }

  // Settles the book at CheckDate: sums, deletes and writes the adjustments (see
  // above) in one database transaction. True when it was committed; the sums are then
  // the records. False, with no record and the book untouched, when any step fails; a
  // sum whose adjustment the model refuses by design (no object) is logged and left
  // out. A sum whose object is missing from the object table (no kind 1 to 5) stops
  // the settlement before anything is deleted. After the commit the balance cache, when
  // one is loaded, is built again. Error then says why it failed (empty when it
  // succeeded or a statement failed, which the log tells).
  bool Execute();

  // Settles the closed book file book as Execute does, on a thread of its own with a
  // connection of its own (FileWork: the caller's windows keep painting and the
  // waiter shows how far the adjustments got); the shared database of the data
  // folder is attached there as for an open book. The book must not be open in this
  // program meanwhile. A connection that cannot be opened fails it, with Error set.
  bool ExecuteOnFile(const QString &book);

  int Count() const { return int(Totals.size()); }
  // Copies the record of index; nothing for an index out of range.
  void GetItem(int index, TSettlementTotal &record) const;

  // The adjustment type of a sum: by object kind and, for money, by account kind;
  // the second type of a pair for a sum that is not positive.
  static int AdjustmentType(const TSettlementTotal &total);
  // "<date>结算记录" with the date as "yyyy年M月d日".
  static QString AdjustmentDescription(const QDate &checkDate);

  QDate CheckDate;
  QVector<TSettlementTotal> Totals;
  QString Error;
  // Told inside the transaction after each piece of the deletes and each adjustment
  // (done of count: the rows deleted and the adjustments written of all of them).
  std::function<void(int done, int count)> Progress;

private:
  // Off for a settlement of a closed book on a thread of its own: there is no cache.
  bool m_rebuildCache = true;
  bool Collect(TBaseQuery &q);
  bool ObjectsKnown(TBaseQuery &q);
  // Deletes the rows of sql dated up to the check date in pieces; done counts on.
  bool DeleteInPieces(TBaseQuery &q, const char *sql, int &done, int count);
  bool WriteAdjustment(const TSettlementTotal &total);
};
