#pragma once
// The running balance of a register: every row's balance after it, starting from the
// account's balance before the register's first date, kept right while the user adds,
// edits and deletes rows without reading the list again.
//
// The steps are kept in the order of their keys, (date, transaction id), which is the
// order of the register lists (TTranslList), so a step's position is its row's
// position in the register. The register loads the steps with the balance before its
// first date as the opening balance, sets Balance to the account's balance over all
// dates, calls Remove before a row is deleted, and after a row is posted calls Add for
// a new key or Replace (old key, new key) when the row's date or id changed.

#include "DBAccess.h"
#include "Money.h"
#include "sdObject.h"

#include <QDate>
#include <QString>
#include <compare>
#include <deque>

// A step's key: the date as the number yyyymmdd, then the transaction id.
struct TIterBalanceKey {
  qint32 Day = 0;
  qint64 ID = 0;
  auto operator<=>(const TIterBalanceKey &) const = default;
  // Eight date digits and the id right-aligned in twelve characters; as text these
  // sort like the keys.
  QString ToString() const;
};
TIterBalanceKey IterBalanceKey(qint64 id, const QDate &date);
// The date of a key's Day (invalid for 0).
inline QDate DateOfDay(qint32 day) { return QDate(day / 10000, day / 100 % 100, day % 100); }
// The in and out totals and the balance with amount counted (sign 1) or taken out (sign
// -1); all three are computed before any is changed (a sum beyond Money's range raises
// and changes none).
void TallyAmount(Money amount, int sign, Money &in, Money &out, Money &balance);
// The Day of a stored date ("yyyy-MM-dd", maybe followed by a time) given as UTF-8 text;
// 0 for text of another form.
qint32 DayOfStoredDate(QByteArrayView text);

// One row's amount and the balance after it.
class TSumIter : public TsdObject {
public:
  TSumIter(Money previous, Money amount) : Amount(amount), Balance(previous + amount) {}
  Money Recalc(Money previous)
  {
    Balance = previous + Amount;
    return Balance;
  }

  Money Amount;
  Money Balance;
};

// A sum beyond Money's range raises EMoneyOverflow (from Money).
class TIterBalance : public TsdObject {
public:
  TIterBalance() = default;
  ~TIterBalance() override;

  // Frees every step and resets the totals.
  void Clear();
  void ResetTotals();
  void SetIDField(const QString &name);

  // Reads the steps from every row of query (nothing without one): key from IDField
  // and DateField, amount from AmountField (null counts 0), balances from opening on.
  // Rows of one key (a transaction listed twice) make one step of their summed
  // amount. Balance is not touched. A field the result lacks raises EDatabaseError
  // and leaves the steps as they were.
  void LoadFromQuery(TBaseQuery *query, Money opening);
  // The same from a forward-only reading of the list (a long register that fetches
  // its rows as they are shown), read to its end; false when the reading failed
  // (logged), the steps then as they were. With a TotalField, that column of every row
  // is summed into ColumnTotal in the same reading. Rows of one transaction that
  // follow each other (a reading that brings a transaction's statement rows with it)
  // are one row of their summed amount, counted once in the totals.
  bool LoadFromCursor(TRowCursor &cursor, Money opening);
  // The same from a reading of the list's transactions alone (IDField, DateField and,
  // with a TypeField, the type: no amounts) and readings of their amounts by
  // transaction, each of rows of an IDField and the AmountField (amounts) or the
  // TotalField (totals) summed into the step of that transaction; rows of a
  // transaction the list lacks are not counted. For a list whose amounts come from
  // rows that are one range of an index apiece, where reading them through each
  // transaction would search them once a transaction. false when a reading failed
  // (logged), the steps then as they were.
  bool LoadFromCursors(TRowCursor &transactions, TRowCursor &amounts, TRowCursor *totals, Money opening);

  // The step of key, or nullptr. Steps are held in place: a step pointer (also from
  // Step and Add) is valid until the next change of the steps.
  TSumIter *Find(const TIterBalanceKey &key) const;
  // The position of key's step, -1 when there is none.
  int IndexOf(const TIterBalanceKey &key) const;
  int Count() const { return int(m_steps.size()); }
  TSumIter *Step(int index) const { return const_cast<TSumIter *>(&m_steps.at(size_t(index)).step); }
  TIterBalanceKey KeyAt(int index) const { return m_steps.at(size_t(index)).key; }

  // The balance after the step before index; OpeningBalance for index 0 (and below).
  Money BalanceBefore(int index) const;
  // Recomputes the balances from index (a negative index counts as 0) to the end.
  void RecalcFrom(int index);

  // Moves the step of oldKey to newKey with amount (nothing when oldKey has no step);
  // a step that newKey already had is replaced. Totals and Balance follow.
  void Replace(const TIterBalanceKey &oldKey, const TIterBalanceKey &newKey, Money amount);
  // A step for key with amount; an existing one has its amount replaced.
  TSumIter *Add(const TIterBalanceKey &key, Money amount);
  // Removes the step of key, when there is one.
  void Remove(const TIterBalanceKey &key);

  bool Enabled = true;
  Money OutTotal;        // sum of the absolute negative amounts
  Money InTotal;         // sum of the amounts >= 0
  Money Balance;         // the account balance shown with the register
  Money OpeningBalance;  // balance before the first step
  QString DateField = QStringLiteral("TransDate");
  QString IDField = QStringLiteral("ID");
  QString AmountField = QStringLiteral("IterBala");
  // A further column that LoadFromCursor sums over the rows (null counts 0), for a
  // total the register shows beside its balance; empty: none. ColumnTotal is 0 until
  // a reading sums it.
  QString TotalField;
  Money ColumnTotal;
  // A column of the transaction's type that LoadFromCursor keeps with each step, with
  // the step's own sum of TotalField, for a page made from the register's rows without
  // reading them again; empty: none. They are the steps' while StepDetailsRead().
  QString TypeField;
  // Whether the steps are as a reading with TypeField left them: false after any
  // change (Add, Replace, Remove), which brings no type.
  bool StepDetailsRead() const { return m_detailsRead; }
  int TypeAt(int index) const { return m_steps.at(size_t(index)).type; }
  Money ColumnAt(int index) const { return m_steps.at(size_t(index)).column; }

private:
  struct Entry {
    TIterBalanceKey key;
    TSumIter step;
    int type;      // TypeField of the step's first row
    Money column;  // TotalField summed over the step's rows
  };
  // The steps are kept in blocks: a list grown one row at a time as it is read never
  // copies the rows read so far into fresh memory (a first reading in a process pays
  // for every page it touches), and the rows are read straight into their steps.
  using Steps = std::deque<Entry>;
  // Reads cursor's rows into steps, one a row or a transaction (rows of one transaction
  // that follow each other are summed), with their amounts and totals unless keysOnly;
  // answers the total. false when the reading failed.
  bool ReadRows(TRowCursor &cursor, Steps &steps, bool keysOnly, Money &total) const;
  // Takes steps read by a reading as the steps: in key order, with the total of the
  // column and the types kept.
  void Take(Steps &steps, Money opening, Money total);
  // Puts the steps as read (amounts only) in key order, sums the rows of one key into
  // one step and computes the totals and balances from opening; they become the steps.
  void Build(Steps &steps, Money opening);
  Steps::const_iterator LowerBound(const TIterBalanceKey &key) const;
  // In/Out totals and Balance with amount counted (sign 1) or taken out (sign -1);
  // all three are computed before any is changed.
  void Tally(Money amount, int sign);
  // Removes the step at index from the totals and the list.
  void Drop(int index);
  // Inserts a step (key must be new) and answers its position.
  int Insert(const TIterBalanceKey &key, Money amount);

  Steps m_steps;
  bool m_detailsRead = false;
};
