#pragma once
// The running balance of a register kept by day (one whose list TTranslList::DaySumsSqlOf
// sums by day): how many rows each day of the register's range holds and what they move,
// read with one summing statement, so that a register of a million rows opens without
// reading its rows. The rows of a day, with their amounts, are read from the book when a
// balance of that day is asked for (the rows on the screen), so a day's rows cost memory
// only once they are shown.
//
// The balances are those of TIterBalance over the same list: a row's balance is the
// opening balance and the amounts of every row before it in key order (day, then id),
// and its own. The register keeps them right while the user adds, edits and deletes
// rows: it calls Prepare for the day of a row before the book changes it, then Add for a
// new row, Replace (old key, new key) for a changed one and Remove for a deleted one.
//
// The places of the rows (Count, RunOf, PlaceOfID) are those of the list as it was read:
// the register's grid keeps its rows in their places while the book changes.

#include "DayPlaces.h"
#include "IterBalance.h"
#include "Money.h"

#include <QDate>
#include <QHash>
#include <map>
#include <vector>

enum class TRegisterList;

class TDayBalance {
public:
  // Reads the days of the list of kind of acct in currency over begin..end (both days
  // included), with the balances starting from opening; false when the reading failed
  // (logged) or the list is not read by day, the days then empty. Balance is not
  // touched.
  bool Load(TRegisterList kind, int acct, int currency, const QDate &begin, const QDate &end, Money opening);
  void Clear();

  // The rows of the list as it was read.
  int Count() const { return m_days.Count(); }
  // The run of whole days for the rows at the places first..last (TDayPlaces::RunOf).
  using TRun = TDayPlaces::TRun;
  TRun RunOf(int first, int last) const { return m_days.RunOf(first, last); }
  // The place of the first row of the day of a transaction, as the list was read; -1
  // when the transaction is not in the list's days.
  int PlaceOfID(qint64 id) const;

  // The balance after the row of key; false when the list has no such row.
  bool BalanceAfter(const TIterBalanceKey &key, Money &balance);

  // Reads the rows of day from the book unless they are read already: call it before the
  // book changes a row of the day.
  void Prepare(qint32 day);
  // The same for the days of the rows at the places first..last, with one reading (for
  // what goes through the rows in order).
  void PrepareRows(int first, int last);
  // A row for key with amount; an existing one has its amount replaced. A row of a day
  // not read counts in its day's sum; reading the day later finds it in the book.
  void Add(const TIterBalanceKey &key, Money amount);
  // Removes the row of key (its day read before the book lost it).
  void Remove(const TIterBalanceKey &key);
  // Moves the row of oldKey to newKey with amount.
  void Replace(const TIterBalanceKey &oldKey, const TIterBalanceKey &newKey, Money amount);

  Money OutTotal;        // sum of the absolute negative amounts
  Money InTotal;         // sum of the amounts >= 0
  Money Balance;         // the account balance shown with the register
  Money OpeningBalance;  // balance before the first day

private:
  struct TStep {
    qint64 ID;
    Money Amount;
  };
  using TSteps = std::vector<TStep>;  // a day's rows in id order
  // The steps of day, read when they are not yet.
  TSteps &StepsOf(qint32 day);
  // The rows of the days firstDay..lastDay from the book, by day, as they come.
  void ReadSteps(qint32 firstDay, qint32 lastDay, QHash<qint32, TSteps> &into) const;
  // The balance at the end of the days before day.
  Money BalanceBefore(qint32 day);
  void Tally(Money amount, int sign);
  void Move(qint32 day, Money amount);

  TRegisterList m_kind{};
  int m_acct = 0, m_currency = 0;
  TDayPlaces m_days;                               // the days as read, in order
  std::map<qint32, Money> m_net;                   // what each day moves
  std::vector<std::pair<qint32, Money>> m_before;  // each day's opening balance; empty: to be made
  QHash<qint32, TSteps> m_steps;                   // the days whose rows are read
};
