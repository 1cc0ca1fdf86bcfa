#pragma once
// What each account is worth at a report's end date, and the connection's work tables
// that let one statement join those values to other rows: TbTmpAcctQuant (per account,
// in the account's currency) and TbTmpPersonQuant (per loan account and person, in the
// base currency). The tables are TEMP tables of the connection, never tables of the
// book; each report fills them right before its query, in one transaction and with
// bound values, and a failed step stops the report with its error.

#include "CompositionChart.h"
#include "Money.h"
#include "SqlCatalog.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TReportSet;

// A balance row valued: the account's holding in one object (and, on a loan account,
// of one person) in the account's currency and in the base currency.
struct TValuedBalance {
  int AcctId = 0;
  QString AcctName;
  int AcctType = 0;
  int LocalCurr = 0;  // the account's currency
  int PersonID = 0;   // the transaction's person on loan accounts, else 0
  int TransObjectID = 0;
  Money Bala;         // the holding in the object's own unit
  Money AcctQuant;    // in the account's currency
  Money PersonQuant;  // in the base currency
  bool Known = true;  // false: the object or the account's currency has no known rate
};

class TBalanceQuant {
public:
  SQL_STATEMENT(SQL_CreateAcctQuant,
                "create temp table if not exists TbTmpAcctQuant(AcctId integer,AcctQuant integer)");
  SQL_STATEMENT(SQL_IndexAcctQuant, "create index if not exists temp.idx_AcctQuant on TbTmpAcctQuant(AcctId)");
  SQL_STATEMENT(SQL_CreatePersonQuant,
                "create temp table if not exists TbTmpPersonQuant(AcctId integer,PersonId integer,"
                "PersonAcctQuant integer)");
  SQL_STATEMENT(SQL_IndexPersonQuant,
                "create index if not exists temp.idx_PersonQuant on TbTmpPersonQuant(PersonId,AcctId)");
  SQL_STATEMENT(SQL_ClearAcctQuant, "delete from temp.TbTmpAcctQuant");
  SQL_STATEMENT(SQL_ClearPersonQuant, "delete from temp.TbTmpPersonQuant");
  SQL_STATEMENT(SQL_InsertAcctQuant, "insert into temp.TbTmpAcctQuant(AcctId,AcctQuant) values(?,?)");
  SQL_STATEMENT(SQL_InsertPersonQuant,
                "insert into temp.TbTmpPersonQuant(AcctId,PersonId,PersonAcctQuant) values(?,?,?)");
  SQL_STATEMENT(SQL_ObjectName, "select ObjName from TBStdTransObject where TransObjID=?");
  // The claims (loan accounts above 0, AcctKind 1) and debts (any account below 0,
  // AcctKind 2) of the filled work tables; with persons (? = 1) one row per person's part.
  SQL_STATEMENT(SQL_DebtSheet,
                "select case when q.AcctQuant<0 then 2 else 1 end as AcctKind,coalesce(r.PersonId,0) as PersonID,"
                "coalesce(p.Name,'') as PersonName,q.AcctId,n.Name as AcctName,n.CurrType as LocalCurr,"
                "coalesce(u.ObjName,'') as CurrName,q.AcctQuant,coalesce(r.PersonAcctQuant,0) as PersonAcctQuant "
                "from temp.TbTmpAcctQuant q join TBStdAcct n on n.ID=q.AcctId "
                "left join temp.TbTmpPersonQuant r on ?=1 and r.AcctId=q.AcctId "
                "left join TBPerson p on p.ID=r.PersonId left join TBStdTransObject u on u.TransObjID=n.CurrType "
                "where q.AcctQuant<0 or (q.AcctQuant>0 and n.AcctType=6) order by 1,2,4");

  // Reads the balance rows of options at its end date (AcctBalancesSQL) and values them
  // with the known rates; false with the reason when the query failed. Without
  // byTransactionPerson the chosen persons do not narrow the rows (the caller chooses
  // the accounts by their owners).
  bool Read(const TReportSet &options, QString *error, bool byTransactionPerson = true);
  const QList<TValuedBalance> &Rows() const { return m_rows; }
  // The names of the objects and currencies that have no known rate (their holdings add
  // to no total), each once.
  const QStringList &Missing() const { return m_missing; }

  // Per account, the sum of its AcctQuant rounded once, half away from zero, to the cent.
  QList<QPair<int, Money>> AccountSums() const;
  // Per person and account (persons ascending), the sum of PersonQuant to the cent.
  struct TPersonSum {
    int PersonID = 0;
    int AcctId = 0;
    Money Quant;
  };
  QList<TPersonSum> PersonSums() const;

  // Makes the work tables when missing, on the open book's connection.
  static bool EnsureTables(QString *error);
  // Replaces the rows of TbTmpAcctQuant (and of TbTmpPersonQuant with persons) by the
  // sums above, in one transaction; false with the reason when a step failed, and then
  // nothing is changed.
  bool FillTables(bool persons, QString *error) const;

private:
  void NoteMissing(int object);

  QList<TValuedBalance> m_rows;
  QList<int> m_missingIds;
  QStringList m_missing;
};

// An account of the assets and liabilities sheet at the end date.
struct TSheetAccount {
  int ExtraKind = 1;  // 1 assets, 2 claims, 3 debts
  int AcctKind = 0;   // the account's kind among the assets, else 0
  int AcctId = 0;
  QString AcctName;
  int AType = 0;
  int PersonId = 0;  // the owner
  QString PersonName;
  int LocalCurr = 0;
  QString CurrName;   // the account currency's name
  Money AcctQuant;    // in the account's currency, to the cent
  Money BaseQuant;    // in the base currency
  Money SumQuant;     // a foreign-exchange account in the exchange currency, else BaseQuant
  bool Known = true;  // false: no known rate from its currency to the base currency
};

// The accounts of options at its end date with a value other than 0.00 within the
// balance limits, in the order ExtraKind, AcctKind, owner, account: values the accounts (TBalanceQuant), fills the
// work table and reads AssetSheetSQL. Chosen persons choose the accounts they own.
// missing names what has no known rate. False with
// the reason when a step failed.
bool ReadAssetSheet(const TReportSet &options, QList<TSheetAccount> &accounts, QStringList &missing, QString *error);

// A statement row of a claim or debt account up to the end date.
struct TDebtDetail {
  QDate TransDate;
  QString TransName;  // the transaction type's name
  Money Quant;        // the row's amount on the account
  Money Fee;          // the transaction's interest
  QString Description;
};

// A claim or debt at the end date: an account, or with persons a person's part of it.
struct TDebtLine {
  int AcctKind = 1;  // 1 claims, 2 debts
  int PersonId = 0;
  QString PersonName;
  int AcctId = 0;
  QString AcctName;
  int LocalCurr = 0;
  QString CurrName;
  Money AcctQuant;    // the account's value in its currency
  Money BaseQuant;    // the same in the base currency
  Money PersonQuant;  // with persons: the person's part in the base currency
  // With ListDetail, the account's rows by date (with persons, those of the person).
  QList<TDebtDetail> Details;
};

// The claims and debts of options at its end date within the balance limits, in the
// order kind, person, account:
// values the accounts, fills the work tables (the person table with byPerson) and reads
// them; with the options' ListDetail also each line's rows. missing names what has no
// known rate. False with the reason when a step failed.
bool ReadDebtSheet(const TReportSet &options, bool byPerson, QList<TDebtLine> &lines, QStringList &missing,
                   QString *error);

// Whether an account's value (in its currency) passes the balance limits of options: with
// EnabledAcctSum, above AcctMinSum and below AcctMaxSum, each when set.
bool WithinBalanceLimits(const TReportSet &options, Money value);

// The pie rows of accounts valued in the base currency: one row per account (the first
// of its lines), in the base currency.
QList<TBalanceRow> BasePieRows(const QList<TSheetAccount> &accounts);

// An object's stored name without the code kept after a \x04.
QString ShownObjectName(const QString &stored);

// The names of currencies, securities, funds, bonds or household items; an id for one
// without a name.
QStringList TransObjectNames(const QList<int> &objects);
// The line under a total that names what has no known rate or price (and so adds to
// no total); empty when nothing is missing.
QString MissingRatesLine(const QStringList &names);

// The value to the cent, rounded half away from zero.
Money ToCent(Money value);
