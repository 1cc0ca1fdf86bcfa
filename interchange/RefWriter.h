#pragma once
// The references of exchange records: the names under which records of the open book
// are written (account, person, category, household-item names, security codes, fund
// short names, bond names, currencies as name and cash-or-exchange flag), and the
// records written on demand so that every name in a file has its defining element.
//
// A referenced record is written when its own section choice is off (the full section
// then holds it otherwise): accounts and groups with AcctInfo, persons with Person,
// currencies with Currency, categories with Category, household items with Prac,
// securities with Security, funds with Fund, bonds with Debt. Each is written once.
// An account ID 0 referred to with a placeholder kind names the placeholder account of
// that kind ("已注销" + kind + "类型"), written into ACCTLIST when it is missing.
//
// Names come from the name lists of the document base, loaded once (LoadNames); the
// records written on demand are read one row each, once.

#include "InOut.h"

#include <QHash>
#include <QSet>

class TRefWriter {
public:
  SQL_STATEMENT(SQL_Account,
                "select Name, AcctType, Owner, CurrType, Description, HideFlag, WriteOff, CAcct from TBStdAcct where ID=?");
  SQL_STATEMENT(SQL_Person, "select Name, Type, Address, Connect, Birth, Sex, Icon from TBPerson where ID=?");
  SQL_STATEMENT(SQL_Currency,
                "select ChineseName, CashOrBill, EnglishAbbr, RMBPrice from TBCurrency where TransObjID=?");
  SQL_STATEMENT(SQL_Category,
                "select CName, CType, Mandatory, Description, Freq, HideFlag, ID1 from TBCategory where ID=?");
  SQL_STATEMENT(SQL_Security, "select SecuType, SecuName, SecuCode from TBSecurities where TransObjID=?");
  SQL_STATEMENT(SQL_Fund, "select FullName, SGRate, SHRate, ShortName, Code, CurrType from TBOpenFund where TransObjID=?");
  SQL_STATEMENT(SQL_Bond,
                "select PubDate, EndDate, ParValue, TaxFlag, DebtName, PayDate2, PayCost2, PayType, Rate, PayCost1, "
                "PayDate1, CurrType from TBDebtObject where TransObjID=?");
  SQL_STATEMENT(SQL_Prac,
                "select p.PracName, t.TypeName, p.Description, p.MessureObjID, p.Value, p.InitValue from TBPracObj p "
                "left join TBPracType t on t.ID=p.Type where p.TransObjID=?");

  explicit TRefWriter(TInOut &io);
  virtual ~TRefWriter();
  TRefWriter(const TRefWriter &) = delete;
  TRefWriter &operator=(const TRefWriter &) = delete;

  // Loads the name lists of the document base and the names by ID; false when a list
  // could not be read.
  bool LoadNames();

  // The account's name (empty for ID 0 without a placeholder kind and for an unknown
  // ID), written on demand when onDemand is set.
  QString AccountRef(int id, int placeholderKind, bool onDemand = true);
  QString PersonRef(int id);
  QString CategoryRef(int id);
  QString SecurityRef(int id);
  QString FundRef(int id);
  QString BondRef(int id);
  QString PracRef(int id);
  void CurrencyRef(int id, bool onDemand, QString &name, int &cashOrBill);

  static QString PlaceholderName(int kind);
  TXmlElement *WritePlaceholder(int kind);

protected:
  // Writes an account (once); the exporter adds its kind children, groups and details
  // through AccountDetails. nullptr when the account does not exist.
  TXmlElement *WriteAccount(int id);
  virtual void AccountDetails(int /*id*/, int /*kind*/, TXmlElement & /*account*/) {}
  // Whether the account is written whatever the section choices (the other side of a
  // transaction of an export limited to one account).
  virtual bool AlwaysWritten(int /*id*/) const { return false; }
  // The period of the transactions a placeholder account carries (its TRANS child),
  // added before its kind child.
  virtual void PlaceholderPeriod(TXmlElement & /*account*/) {}
  TXmlElement *WritePerson(int id);
  TXmlElement *WriteCurrency(int id);
  // The category, then its parent right after it.
  TXmlElement *WriteCategory(int id);
  TXmlElement *WriteSecurity(int id);
  TXmlElement *WriteFund(int id);
  TXmlElement *WriteBond(int id);
  TXmlElement *WritePrac(int id);

  TInOut &m_io;

private:
  bool OnDemand(int section) const { return !m_io.HasSection(section); }
  // Whether the record of (kind, id) is written now, marking it written.
  bool FirstTime(int kind, int id);
  // The row of a record not yet written (FirstTime) in q; false when there is none.
  bool OpenRecord(int kind, int id, const char *sql, TKvQuery &q);
  // CURRNAME and CURRTYPE of currency on e, the currency written on demand when asked.
  void SetCurrency(TXmlElement &e, int currency, bool onDemand);

  QHash<int, QString> m_names[TInOut::NameListCount];
  QHash<int, int> m_currencyType;
  QSet<qint64> m_written;
};
