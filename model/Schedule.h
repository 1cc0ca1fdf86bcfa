#pragma once
// Schedules of the household's plan (bills, salaries, premiums, deposit maturities,
// loan instalments), one row of TBSchedule each. A schedule of Type 2 only reminds;
// a schedule of Type 3 (TPlanTrans) owns a planned transaction in the plan store
// that is copied into the book when an occurrence is executed, automatically when
// the plan says so (ExecuteDue, ExecuteAutoPlans).
//
// Occurrence n (counting from 0) lies n x Frequency cycle units after the begin
// date. Month and year steps keep the begin date's day where the month has it, else
// take the month's last day (a plan begun 2024-01-31 falls on 02-29, 03-31, 04-30).
//
// Every write is one database transaction. Once it is committed the data version is
// raised and the reminder object is told it is up to date (RemindNotify.h).

#include "BusinessUT.h"
#include "TransBase.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TStdAcct;

// Cycle units of a schedule.
enum TScheduleCyc : int { CycOnce = 0, CycMonth = 1, CycDay = 2, CycYear = 3, CycWeek = 4 };
// Kinds of schedule rows (lists of plans show diary entries as kind 1).
enum TScheduleType : int { ScheduleDiary = 1, ScheduleRemind = 2, SchedulePlan = 3 };

class TSchedule : public TBaseObject {
public:
  static constexpr int DescribeMax = 255;       // GBK bytes
  static constexpr int NoEndRepeat = 9999999;   // RepeatTimes of a plan without end
  static constexpr int MaxFrequency = 9999;     // cycle units between two occurrences
  static constexpr int MaxAheadDays = 3650;

  SQL_STATEMENT(SQL_SelectSchedule, "select * from TBSchedule where ID=?");
  SQL_STATEMENT(SQL_ScheduleExists, "select ID from TBSchedule where ID=?");
  SQL_STATEMENT(SQL_UpdateSchedule,
                "update TBSchedule set AcctID=?,Describe=?,BeginDate=?,Cyc=?,Frequency=?,Type=?,RepeatTimes=?,"
                "AheadDays=?,PlanTransId=?,AutoExecute=?,ExcutedTimes=?,EndFlag=? where ID=?");
  SQL_STATEMENT(SQL_InsertSchedule,
                "insert into TBSchedule (AcctID,Describe,BeginDate,Cyc,Frequency,Type,RepeatTimes,AheadDays,"
                "PlanTransId,AutoExecute,ExcutedTimes,EndFlag) values (?,?,?,?,?,?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_DeleteSchedule, "delete from TBSchedule where ID=?");
  SQL_STATEMENT(SQL_MarkExecuted, "update TBSchedule set ExcutedTimes=?,LastDate=? where ID=?");
  SQL_STATEMENT(SQL_DescribeExists, "select ID from TBSchedule where Describe=? and ID<>?");

  TSchedule();
  ~TSchedule() override;

  // Reads the row; false when there is none.
  bool Load(int id) override;
  // Takes the fields of the current row of a "select * from TBSchedule" result (for
  // lists that read many schedules with one query); the object is then loaded.
  void ReadRow(const TBaseQuery &q);
  // Inserts or updates the row (LastDate is never written here): Describe cut to
  // 255 bytes, a repeating schedule without a repeat count runs without end, a
  // one-off schedule has one occurrence. False when nothing was written, also when
  // RefusalOfValues refuses (nothing is written, the reason in Refusal::Last).
  bool Save() override;
  // Why the schedule cannot be saved, empty when it can: a begin date the book cannot
  // record, a cycle other than 0-4, a frequency not from 0 to MaxFrequency, days of
  // notice not from 0 to MaxAheadDays, or a negative count of executed occurrences.
  QString RefusalOfValues() const;
  // True without a write for an unsaved schedule.
  bool Delete() override;
  // ID, AcctID, Cyc, Describe, Frequency, RepeatTimes, flags, counts and dates reset;
  // BeginDate today. Type and AheadDays keep their values.
  void Clear() override;

  int GetCyc() const { return Cyc; }
  // A one-off schedule (0) also gets RepeatTimes 1.
  void SetCyc(int cyc);

  // Date of occurrence n of a schedule (n x frequency units after begin; begin itself
  // for a one-off or unknown cycle); invalid when it lies outside 0001..9999.
  static QDate OccurrenceDate(qint64 n, int cyc, int frequency, const QDate &begin);
  // The next occurrence: number ExcutedTimes.
  QDate GetNextDate() const;
  // The last occurrence: of ExcutedTimes when ended by the user, else of RepeatTimes;
  // 3000-12-31 when it lies after 2999-12-31 or cannot be represented.
  QDate GetEndDate() const;
  // GetEndDate as "yyyy-MM-dd", or "-" from 2999-12-01 on.
  QString GetEndDateText() const;
  // All occurrences executed (or skipped), or ended by the user.
  bool IsFinished() const { return ExcutedTimes >= RepeatTimes || EndFlag; }
  // Counts one more occurrence as executed or skipped, dated today, when the schedule
  // has one left; writes the count and LastDate at once. False when nothing was left
  // or the write failed (the fields then keep their values).
  bool MarkExecuted();
  // The same for count occurrences at once, when the schedule has that many left.
  bool MarkExecuted(int count);
  // ExcutedTimes := 0 in the object only.
  void ResetExecuted() { ExcutedTimes = 0; }
  // Another schedule than id has this name.
  static bool DescribeExists(const QString &text, int id);

  int AcctID = 0;           // owning account; 0 or less for a plan of the household
  QString Describe;
  QDate BeginDate;
  quint8 Cyc = CycOnce;
  int Frequency = 0;
  int Type = ScheduleRemind;
  int RepeatTimes = 0;
  int AheadDays = 0;
  int PlanTransId = 0;
  bool AutoExecute = false;
  int ExcutedTimes = 0;
  bool EndFlag = false;
  QDate LastDate;           // invalid until an occurrence was executed or skipped

protected:
  // The schedule row's part of a save and of a delete, inside the caller's database
  // transaction.
  bool WriteRow();
  bool DeleteRow();
  // Raises the data version and stamps the reminder object once the work commits.
  void StampAfterCommit();
};

// The next instalment of a loan account as a transaction on the book store that is
// never stored (ID 0), or nullptr when nothing remains to be paid. The loan account
// connects it; until then a loan's plan has no transaction.
using TLoanInstalmentBuilder = std::function<std::unique_ptr<TStdTransaction>(TStdAcct &loan)>;
void SetLoanInstalmentBuilder(TLoanInstalmentBuilder builder);

class TPlanTrans : public TSchedule {
public:
  // The automatic plans with occurrences left, in the order of their ids.
  SQL_STATEMENT(SQL_AutoPlanCandidates,
                "select ID,Describe from TBSchedule where Type=3 and AutoExecute<>0 and ExcutedTimes<RepeatTimes "
                "order by ID");

  TPlanTrans();
  ~TPlanTrans() override;

  // A new planned transaction in the plan store for the types 1 and 2 (income and
  // expense), 4 (transfer), 10 (deposit maturity), 29 (fund purchase) and 46
  // (insurance premium), replacing the one held; for any other type (or a type
  // whose class the program does not have) the one held stays. Answers the held one.
  TStdTransaction *CreateTransaction(int transType);
  TStdTransaction *Transaction() const { return m_trans.get(); }

  // Reads the schedule and its planned transaction.
  bool Load(int id) override;
  // The planned transaction for this schedule (held by the object), or nullptr: the
  // stored one of PlanTransId, or for a loan account its next instalment, dated on
  // the next occurrence and described as Describe + "计划自动入账".
  TStdTransaction *LoadTransaction();
  // Saves the planned transaction into the plan store and then the schedule, in one
  // database transaction: when either is refused, nothing is written. A planned
  // transaction that replaced an earlier one removes that one.
  bool Save() override;
  // Saves the schedule as a reminder only (no planned transaction): the planned
  // transaction it had leaves the plan store in the same database transaction.
  bool SaveAsReminder();
  // Removes the schedule with its planned transaction (all or nothing). A plan whose
  // planned transaction cannot be loaded still loses its row, and the answer is false.
  bool Delete() override;
  void Clear() override;

  // Enters every due occurrence (up to and including today, never more than those
  // left) into the book, each dated on its own occurrence date, in one database
  // transaction. An occurrence that does not fall after the one before it (a step of
  // 0) is never entered: such a plan enters its first occurrence only. False when the plan has no transaction, does not execute
  // automatically, or a copy could not be saved (logged; then nothing is entered).
  // A plan whose transaction is built afresh (a loan's) enters nothing and answers
  // true. progress (when given) hears the number entered so far after each entry.
  bool ExecuteDue(const std::function<void(int entered)> &progress = {});

private:
  bool SaveTransaction(int replacedPlanID);
  bool EnterDueOccurrences(const std::function<void(int entered)> &progress);
  void ReleaseTransaction();

  std::unique_ptr<TStdTransaction> m_trans;
  bool m_built = false;  // the transaction was built afresh, not loaded from the plan store
};

// Runs the due occurrences of every automatic plan, as the last step of opening a
// book. Answers the names of the plans whose copies could not be saved (each also
// logged); the others are entered.
QStringList ExecuteAutoPlans();

// A list of schedules that its reader owns, each with the label the reminder lists show ("2").
struct TPlanEntry {
  QString Label;
  std::unique_ptr<TSchedule> Schedule;
};
using TPlanList = std::vector<TPlanEntry>;

// Reads the rows of sql (a "select * from TBSchedule ..." with its bound values) into
// list, keeping the schedules keep accepts; a damaged row is logged and left out. False
// when the rows could not be read (list then empty).
bool ReadScheduleRows(TPlanList &list, const QString &sql, const QVariantList &params,
                      const std::function<bool(const TSchedule &)> &keep);
