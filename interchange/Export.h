#pragma once
// The exporter: writes the open book, or the part of it the caller chose, as one
// exchange document into a file. The sections run in a fixed order (persons,
// currencies, household items, categories, securities, funds, fee rates, bonds,
// accounts, budgets, reminder settings, plans and diary, transactions); every record
// an exported record names is written too, once.
//
// The whole export reads the book inside one read transaction, so that it is one
// state of the book. The transactions are read forward one row at a time and
// streamed into the document, so memory does not grow with the book. The file is
// written beside its target and renamed over it only when complete: a failed export
// leaves an earlier file as it was. A transaction that cannot be read makes the
// export fail, naming it, rather than leave it out of the file.
//
// One object serves one export: created, configured, run once and freed.

#include "InOut.h"

#include <QDate>
#include <QString>

class TExportRefs;
class TStdTransaction;
class QObject;

class TExport : public TInOut {
public:
  SQL_STATEMENT(SQL_Persons, "select ID, Type from TBPerson where Type in (0, 1, 2) order by Type, ID");
  SQL_STATEMENT(SQL_Currencies, "select TransObjID as ID from TBCurrency order by TransObjID");
  SQL_STATEMENT(SQL_Pracs, "select p.TransObjID as ID from TBPracObj p left join TBPracType t on t.ID=p.Type "
                           "order by t.TypeName, p.PracName, p.TransObjID");
  SQL_STATEMENT(SQL_Securities, "select TransObjID as ID from TBSecurities order by TransObjID");
  SQL_STATEMENT(SQL_Funds, "select TransObjID as ID from TBOpenFund order by TransObjID");
  SQL_STATEMENT(SQL_Bonds, "select TransObjID as ID from TBDebtObject order by TransObjID");
  SQL_STATEMENT(SQL_Groups, "select ID from TBAcctGroup where ID>0 order by ID");
  SQL_STATEMENT(SQL_Accounts, "select ID from TBStdAcct order by AcctType, CurrType, Name, ID");
  SQL_STATEMENT(SQL_Budgets, "select ID from TBBudget order by ID");
  SQL_STATEMENT(SQL_FeeRates,
                "select 0 as AcctID, '' as Name, Type, FJF, JSFL, JSFSX, JYGF, YJFL, YHSL, ZDYJ, GHF from TbTransFee "
                "where Type<=10 "
                "union all select f.AcctID, a.Name, f.Type, f.FJF, f.JSFL, f.JSFSX, f.JYGF, f.YJFL, f.YHSL, f.ZDYJ, "
                "f.GHF from TBAcctTransFee f join TBStdAcct a on a.ID=f.AcctID "
                "order by 1, 3");
  SQL_STATEMENT(SQL_RemindTypes, "select ID, IsRemind from TBRemindTypeSet order by ID");
  SQL_STATEMENT(SQL_RemindSettings,
                "select RemindType, ObjectID, MinValue, MaxValue from TBRemindSetting order by ID");
  SQL_STATEMENT(SQL_Diaries, "select ID from TBDiary order by TheDate, ID");
  SQL_STATEMENT(SQL_Plans,
                "select ID from TBSchedule where Type>1 and RepeatTimes>ExcutedTimes and EndFlag=0 "
                "and coalesce(AcctID, 0)<=0 order by ID");

  // The system information handed to an online-banking plug-in.
  SQL_STATEMENT(SQL_SysCurrencies,
                "select ChineseName, EnglishAbbr, CashOrBill, RMBPrice from TBCurrency order by TransObjID");
  SQL_STATEMENT(SQL_SysAccounts,
                "select a.Name, a.AcctType, d.AcctNo, d.CardNo, d.ClientNo, d.BankID, d.IsOnline, c.ChineseName, "
                "c.CashOrBill, s.LastDownloadDate, d.Rate, d.Tele, d.Contact, a.Description, p.Type as DepType, "
                "p.Term, p.InitSum, p.TaxDeduct, p.BeginDate from TBStdAcct a "
                "left join TBCurrency c on c.TransObjID=a.CurrType "
                "left join TBAcctDetail d on d.rowid=(select min(rowid) from TBAcctDetail where AcctID=a.ID) "
                "left join TBAcctState s on s.ID=(select min(ID) from TBAcctState where AcctID=a.ID) "
                "left join TBDepositAcct p on p.rowid=(select min(rowid) from TBDepositAcct where AcctID=a.ID) "
                "order by a.ID");
  SQL_STATEMENT(SQL_SysGroups,
                "select g.Name, d.AcctNo, d.CardNo, d.ClientNo, d.BankID, d.IsOnline from TBAcctGroup g "
                "left join TBAcctDetail d on d.rowid=(select min(rowid) from TBAcctDetail where GroupID=g.ID) "
                "where g.ID>0 order by g.ID");

  TExport();
  ~TExport() override;

  // The system information of the open book for an online-banking plug-in: its
  // currencies, categories, accounts with their bank and deposit details, and account
  // groups (each list only when it has a record): the document's bytes (GBK, GB18030
  // when a text needs it) with CR LF line ends. No password is in it. Throws when the
  // book cannot be read; it sends no progress and leaves the exchange flag alone.
  QByteArray GetSysInfoXml();

  // Writes the document into fileName, with progress messages to progressWnd (none:
  // no progress). 0 when written; -2 when not (ErrorText says why), an earlier file of
  // that name then left as it was. The exchange flag is set while it runs.
  int ExportToFile(const QString &fileName, QObject *progressWnd);
  QString ErrorText() const { return m_error; }

  void SetSourceBookVersion(const QString &version) { SourceBookVersion = version; }
  void SetUpgradeMode(bool on) { UpgradeMode = on; }
  // The book's version read as a number (4.5 for "4.50"); 0 when it is none.
  double SourceVersionNumber() const;

  int AccountFilter = 0;
  QDate BeginDate = QDate(1899, 12, 30);
  QDate EndDate = QDate(1899, 12, 30);
  QString SourceBookVersion = QStringLiteral("4.50");
  bool UpgradeMode = false;

private:
  bool WriteDocument();
  void WriteSysCurrencies();
  void WriteSysCategories();
  void WriteSysAccounts();
  void WriteSysGroups();
  // The IDs of sql's first column; the progress total becomes their count.
  QList<int> IDs(const char *sql);
  void WritePersons();
  void WriteAll(const char *sql, TXmlElement *(TExportRefs::*writer)(int));
  void WritePracs();
  void WriteCategories();
  void WriteFeeRates();
  void WriteAccounts();
  void WriteBudgets();
  void WriteRemindSet();
  void WriteDiaries();
  void WritePlans();
  // The attributes of a planned income, expense, transfer or fund purchase.
  void WritePlannedTransaction(TStdTransaction &trans, bool autoExecute, TXmlElement &plan);
  bool WriteTransactions();
  // The failure of the export: false, with the reason kept.
  bool Fail(const QString &why);

  std::unique_ptr<TExportRefs> m_refs;
  QString m_error;
};
