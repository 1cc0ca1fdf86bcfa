#pragma once
// TStdAcct: the base class of every account of a book. One object stands for one
// row of TBStdAcct with the account's bank details (TBAcctDetail), its online state
// (TBAcctState) and its group memberships (TBAcctRelation).
//
// Every save, delete, write-off and reactivation is one database transaction: all
// of its rows are written or none. The dictionary, the balance cache, the data
// version and the navigation page hear of a change only after it is committed.
//
// Account kinds with a table of their own plug in by overriding the hooks
// LoadOwnRow, SaveOwnRow and DeleteOwnRow (which run inside the account's
// transaction) and by their entry in the kind table of StdAcct.cpp, through which
// CreateByKind and CreateByID make them.

#include "AcctNotify.h"
#include "BusinessUT.h"
#include "Money.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

// The stored account kinds.
enum TAcctKind : int {
  akCash = 1,
  akCurrent = 2,
  akCreditCard = 3,
  akCheck = 4,
  akFixedDeposit = 5,
  akDebt = 6,
  akAsset = 7,
  akSecurity = 8,
  akNMarketDebt = 9,
  akOpenFund = 10,
  akPrac = 11,
  akExchange = 12,
  akInsure = 13
};
inline constexpr int AcctKindFirst = akCash;
inline constexpr int AcctKindLast = akInsure;

// Sets of kinds travel as 16-bit masks, bit n for kind n.
constexpr quint16 AcctKindBit(int kind) { return quint16(1u << kind); }
constexpr bool KindInMask(quint16 mask, int kind) { return kind >= 0 && kind < 16 && (mask & AcctKindBit(kind)) != 0; }

class TStdAcct : public TBaseObject {
public:
  static constexpr int NameMaxLen = 100;  // GBK bytes
  static constexpr int DescMaxLen = 100;

  // An account of the given kind (0: not yet known) with the defaults of Clear.
  explicit TStdAcct(int kind = 0);
  ~TStdAcct() override;

  // ---- the kind factory and class functions ------------------------------------------
  // A new, unsaved account of a kind 1-13 with the kind's defaults; nullptr for any
  // other kind.
  static std::unique_ptr<TStdAcct> CreateByKind(int kind);
  // The stored account of this id, made as its kind and loaded; nullptr when there is
  // no such account or its stored kind is unknown.
  static std::unique_ptr<TStdAcct> CreateByID(int id);
  // On the current connection, or on connect when given.
  static bool AcctExists(int id, TDBConnect *connect = nullptr);
  static QString AcctTypeName(int kind);     // "现金账户"...; empty for other values
  static QString DefaultAcctName(int kind);  // "我的现金"...; empty for other values
  static QString GetAcctName(int id);        // empty when there is no such account
  static int GetAcctCurrency(int id);        // 0 when there is no such account
  // The online accounts that bank (a plug-in id) serves, of the login clientNo and
  // called name where these are not empty.
  static QSet<int> OnlineAccounts(int bank, const QString &clientNo, const QString &name);

  // ---- the stored object -------------------------------------------------------------
  // Reads the row, the group list, the details and the state. False when there is no
  // row (the fields are then left as they were).
  bool Load(int id) override;
  // Writes the account in one transaction. Refuses a name another account has
  // (letter case of Latin letters ignored; logged "账户<name>已存在！"), a kind
  // outside 1-13 and values of the kind that cannot be (RefusalOfOwnFields, remembered
  // for the caller in Refusal::Last). The new key is set only when the work is committed.
  bool Save() override;
  // Why the kind's own fields cannot be saved; empty when they can.
  virtual QString RefusalOfOwnFields() const { return {}; }
  void Clear() override;
  // Removes the account with every transaction that names it as one of its two
  // main accounts, its schedules, planned and archived transactions, fee rates,
  // reminder settings and memberships. False when not loaded or nothing committed.
  bool Delete() override;
  // Does nothing here; an account kind that keeps its own balance-cache entry fills it.
  virtual void RefreshBalanceEntry() {}

  // Closes the account: transactions stay, its schedules end, its archived
  // transactions and fee rates go. False when not loaded or nothing committed.
  bool WriteOff();
  // Reopens a written-off account by saving it (the kind's save). Schedules ended by
  // the write-off stay ended.
  bool Reactivate();

  // ---- small queries -----------------------------------------------------------------
  bool NameExists(const QString &name);  // another account has this name
  int GetAcctType();                     // read from the row into AcctType
  bool IsFinished();                     // read from the row first when stored
  bool SetFinished(bool finished);       // written at once when stored
  void SetWriteOff(bool on) { m_writeOff = on ? 1 : 0; }
  bool IsWrittenOff() const { return m_writeOff == 1; }
  int WriteOffFlag() const { return m_writeOff; }
  // The balance in the account's currency over all dates, from the balance cache
  // (0 without one).
  Money Balance();
  // The latest statement date of the account; invalid when it has none.
  QDate LastTransDate();
  // Sum of the statement amounts in the account currency before the day, on the
  // linked cash account when there is one, else on the account itself.
  Money CashBalanceBefore(const QDate &date);
  // Opens on query, per transaction of the account between the two days, the net
  // amount of one object (columns TransDate, TransID, IterBala, inc, Exp), with the
  // linked cash account's rows included when there is one (not for loans and
  // insurance policies).
  bool OpenDailyBalances(TBaseQuery &query, int objectID, const QDate &fromDate, const QDate &toDate);

  // ---- fields ------------------------------------------------------------------------
  QString Name;
  QString Description;
  int AcctType = 0;
  bool Finished = false;
  int CAcct = 0;
  int CurrType = 0;
  bool HideFlag = false;
  int Owner = 0;
  TAcctState State;
  TAcctDetail Detail;
  QStringList GroupIDs;  // group ids as texts

  // ---- statements --------------------------------------------------------------------
  SQL_STATEMENT(SQL_AcctExists, "select name from TBStdAcct where ID=?");
  SQL_STATEMENT(SQL_AcctName, "select name from TBStdAcct where ID=?");
  SQL_STATEMENT(SQL_AcctCurrency, "select CurrType from TBStdAcct where ID=?");
  SQL_STATEMENT(SQL_OnlineAcctsOfBank,
                "select b.ID from TBAcctDetail as a join TBStdAcct as b on b.ID=a.AcctID where a.IsOnline<>0 "
                "and a.BankID=?1 and (coalesce(?2,'')='' or a.ClientNo=?2) and (coalesce(?3,'')='' or b.Name=?3)");
  SQL_STATEMENT(SQL_AcctType, "select AcctType from TBStdAcct where ID=?");
  SQL_STATEMENT(SQL_SelectAcct, "select * from TBStdAcct where ID=?");
  SQL_STATEMENT(SQL_SelectGroups, "select GroupID from TBAcctRelation where AcctID=? order by rowid");
  SQL_STATEMENT(SQL_SelectDetail, "select * from TBAcctDetail where AcctID=?");
  SQL_STATEMENT(SQL_SelectState, "select * from TBAcctState where AcctID=?");
  SQL_STATEMENT(SQL_NameExists, "select ID from TBStdAcct where Name=? and ID<>?");
  SQL_STATEMENT(SQL_UpdateAcct,
                "update TBStdAcct set Name=?,AcctType=?,CAcct=?,CurrType=?,Description=?,Owner=?,HideFlag=?,"
                "WriteOff=? where ID=?");
  SQL_STATEMENT(SQL_InsertAcct,
                "insert into TBStdAcct(Name,AcctType,CAcct,CurrType,Description,Owner,HideFlag,Finished,WriteOff) "
                "values(?,?,?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_DeleteGroups, "delete from TBAcctRelation where AcctID=?");
  SQL_STATEMENT(SQL_InsertGroup, "insert into TBAcctRelation (AcctID,GroupID) values (?,?)");
  SQL_STATEMENT(SQL_UpdateDetail,
                "update TBAcctDetail set InstitutionID=?,AcctNo=?,CardNo=?,ClientNo=?,Rate=?,Contact=?,Tele=?,"
                "BankID=?,IsOnline=?,Password=?,Note=? where AcctID=?");
  SQL_STATEMENT(SQL_InsertDetail,
                "insert into TBAcctDetail (AcctID,InstitutionID,AcctNo,CardNo,ClientNo,Rate,Contact,Tele,BankID,"
                "IsOnline,Password,Note) values(?,?,?,?,?,?,?,?,?,?,?,?)");
  SQL_STATEMENT(SQL_UpdateState, "update TBAcctState set LastDownloadDate=?,OnlineBalance=? where AcctID=?");
  SQL_STATEMENT(SQL_InsertState, "insert into TBAcctState (AcctID,LastDownloadDate,OnlineBalance) values(?,?,?)");
  SQL_STATEMENT(SQL_IsFinished, "select Finished from TBStdAcct where ID=?");
  SQL_STATEMENT(SQL_SetFinished, "update TBStdAcct set Finished=? where ID=?");
  SQL_STATEMENT(SQL_LastTransDate, "select max(TransDate) as lastdate from TBStatement where AcctID=?");
  SQL_STATEMENT(SQL_CashBalanceBefore,
                "select sum(Amount) as Bala from TBStatement where TransDate<? and AcctID=? and TransObjectID=?");
  SQL_STATEMENT(SQL_DailyBalances,
                "select TransDate,TransID,IterBala,case when IterBala>0 then IterBala else 0 end as inc,"
                "case when IterBala<0 then -IterBala else 0 end as Exp from "
                "(select TransDate,TransID,sum(case when TransObjectID=? then Amount else 0 end) as IterBala "
                "from TBStatement where AcctID in (?,?) and TransDate>=? and TransDate<=? group by TransDate,TransID) "
                "order by TransDate,TransID");

  // Delete and write-off. Each statement takes the account id for every "?".
  // The amounts of the other accounts' rows in the transactions that go with the
  // account, which the balance cache gives back.
  SQL_STATEMENT(SQL_OtherSidesOfTrans,
                "select AcctID,TransObjectID,TransDate,sum(Amount) as Amount,sum(Cost) as Cost from TBStatement "
                "where TransID in (select ID from TBTransaction where AcctNo1=? or AcctNo2=?) and AcctID<>? "
                "group by AcctID,TransObjectID,TransDate");
  SQL_STATEMENT(SQL_DeleteStatements,
                "delete from TBStatement where TransID in (select ID from TBTransaction where AcctNo1=? or AcctNo2=?)");
  SQL_STATEMENT(SQL_DeleteTransactions, "delete from TBTransaction where AcctNo1=? or AcctNo2=?");
  SQL_STATEMENT(SQL_DeleteAcct, "delete from TBStdAcct where ID=?");
  SQL_STATEMENT_FOR(SQL_DeleteAcctRows, "delete from %1 where AcctID=?",
                    "TBAcctState,TBAcctDetail,TBCreditCardAcct,TBDepositAcct,TBDebtAcct,TBSecurityAcct,TBInsure,"
                    "TBAcctRelation,TBAcctTransFee");
  SQL_STATEMENT(SQL_DeleteSchedules, "delete from TBSchedule where AcctID=?");
  SQL_STATEMENT(SQL_DeletePlanSchedules,
                "delete from TBSchedule where PlanTransId in (select ID from TBPlanTransaction where ID in "
                "(select TransID from TBPlanStatement where AcctID=?))");
  SQL_STATEMENT(SQL_DeletePlanTransactions,
                "delete from TBPlanTransaction where ID in (select TransID from TBPlanStatement where AcctID=?)");
  // Every row of the planned or archived transactions that go, not only the
  // account's own: no statement is left without its transaction. (Two plain
  // statements rather than one joined with OR, whose subquery reads the table it
  // deletes from.)
  SQL_STATEMENT(SQL_DeletePlanTransRows,
                "delete from TBPlanStatement where TransID in (select TransID from TBPlanStatement where AcctID=?)");
  SQL_STATEMENT(SQL_DeletePlanStatements, "delete from TBPlanStatement where AcctID=?");
  SQL_STATEMENT(SQL_DeleteOldTransactions,
                "delete from TBOldTransaction where ID in (select TransID from TBOldStatement where AcctID=?)");
  SQL_STATEMENT(SQL_DeleteOldTransRows,
                "delete from TBOldStatement where TransID in (select TransID from TBOldStatement where AcctID=?)");
  SQL_STATEMENT(SQL_DeleteOldStatements, "delete from TBOldStatement where AcctID=?");
  // Reminder kinds 1 and 2 name an account; the others name securities or funds.
  SQL_STATEMENT(SQL_DeleteRemindSettings, "delete from TBRemindSetting where ObjectID=? and RemindType in (1,2)");
  SQL_STATEMENT(SQL_WriteOffAcct, "update TBStdAcct set WriteOff=1 where ID=?");
  SQL_STATEMENT(SQL_EndSchedules, "update TBSchedule set EndFlag=1 where AcctID=?");
  SQL_STATEMENT(SQL_EndPlanSchedules,
                "update TBSchedule set EndFlag=1 where PlanTransId in (select ID from TBPlanTransaction where ID in "
                "(select TransID from TBPlanStatement where AcctID=?))");

protected:
  // Hooks of the kinds with a table of their own, run inside the account's work:
  // after the base row is read, after the base rows are written (ID is then the
  // account's key) and before the base rows are removed. False stops the work.
  virtual bool LoadOwnRow() { return true; }
  virtual bool SaveOwnRow() { return true; }
  virtual bool DeleteOwnRow() { return true; }

  bool LoadDetail();
  bool SaveDetail(const QString &password);  // password in its stored (protected) form
  bool LoadState();
  bool SaveState();

  // The kind's table that the base delete also clears (empty for kinds without one).
  static QString KindTable(int kind);
  TAcctDicEntry DictionaryEntry() const;

private:
  bool ParseGroupIDs(QList<int> &ids) const;
  bool WriteAcctRow();
  bool WriteGroups(const QList<int> &ids);
  // Runs sql with the account id bound to each of its parameters.
  bool ExecForAcct(const QString &sql);
  bool DeleteArchivedTransactions();
  bool DeleteRows();

  int m_writeOff = 0;
};
