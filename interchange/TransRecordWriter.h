#pragma once
// Writes the transactions of the open book as TRANS records: each transaction is read
// through the model's class of its type (one object per type, reused for every
// record), turned into a TTransRecord and written through the type's layout, with the
// records it names written on demand (TRefWriter).
//
// Records are streamed into the document's TRANSLIST (TXmlDocument::StartStream):
// memory does not grow with the number of transactions.

#include "RefWriter.h"
#include "TransRecord.h"

#include <array>
#include <memory>

class TStdTransaction;

class TTransRecordWriter {
public:
  SQL_STATEMENT(SQL_TransInRange,
                "select ID, TransType, AcctNo1, AcctNo2 from TBTransaction where TDate between ? and ? order by ID");
  SQL_STATEMENT(SQL_CountInRange, "select count(*) as N from TBTransaction where TDate between ? and ?");

  TTransRecordWriter(TInOut &io, TRefWriter &refs);
  ~TTransRecordWriter();
  TTransRecordWriter(const TTransRecordWriter &) = delete;
  TTransRecordWriter &operator=(const TTransRecordWriter &) = delete;

  // Reads transaction id of transType into rec (IDs); false when the type has no
  // record or the transaction does not load.
  bool Load(int id, int transType, TTransRecord &rec);
  // The values of a loaded transaction; false for a type without a record.
  static bool Fill(TStdTransaction &trans, TTransRecord &rec);
  // Writes rec into trans (its attributes and its type's child), resolving IDs to
  // names (which are set in rec) and writing the named records on demand. A record
  // that is Empty leaves trans empty.
  void Write(TTransRecord &rec, TXmlElement &trans);

  // The TRANSLIST section: every transaction dated from begin to end (both included),
  // by ID, that touches accountFilter (0: all), streamed one record at a time; the
  // progress steps once per transaction read. A transaction that does not load and a
  // type without a record leave an empty TRANS (the latter with a log line). False
  // when the transactions could not be read or the records not be kept.
  bool WriteTransList(const QDate &begin, const QDate &end, int accountFilter = 0);
  // The IDs of the transactions WriteTransList left empty, in the order met.
  const QList<int> &Unreadable() const { return m_unreadable; }

  // Books before version 4.06 are read through the load for account 0.
  bool LoadForAccountZero = false;

private:
  TRefWriter &m_refs;
  TInOut &m_io;
  std::array<std::unique_ptr<TStdTransaction>, 53> m_objects;
  QList<int> m_unreadable;
};
