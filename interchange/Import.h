#pragma once
// The importer: reads one exchange document and writes its records into the open book
// through the model classes, matching every record by its name (never by the IDs of
// the book that wrote the file). Sections run in a fixed order: persons, currencies,
// securities, funds, bonds, fee rates, household items, categories, budgets, accounts,
// reminder settings, transactions (with the statement ranges they replace and the
// balances they set), diary entries and plans. A record a later record names is
// brought in from its own section on demand, even when that section is not chosen.
//
// The whole import is one database transaction: a failure anywhere, and a document
// that is refused, leave the book exactly as it was. The balance cache and the name
// lists are rebuilt only after the commit.
//
// One object serves one import: created, configured, run once and freed. Main thread
// only.

#include "InOut.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TStdTransaction;
class TStdAcct;
class TReminder;
class TInsureAcct;
class TAcctState;
struct TTransRecord;

class TImport : public TInOut {
public:
  SQL_STATEMENT(SQL_ClearPersons, "delete from TbPerson");
  SQL_STATEMENT(SQL_ClearAccounts, "delete from TbStdAcct");
  SQL_STATEMENT(SQL_ClearCategories, "delete from TbCategory where ID>=100");
  SQL_STATEMENT(SQL_FiidExists, "select ID from TBTransaction where FIID=? and (AcctNo1=? or AcctNo2=?) limit 1");
  SQL_STATEMENT(SQL_InRangeTransactions,
                "select ID, TransType, TDate, AcctNo1, AcctNo2 from TBTransaction where (AcctNo1=? or AcctNo2=?) "
                "and TDate>=? and TDate<=?");
  SQL_STATEMENT(SQL_OnlineAdjustments,
                "select ID from TBTransaction where (AcctNo1=? or AcctNo2=?) and FIID='OnlineBalaAdjust'");
  // The holdings whose cost a deleted transaction touched: securities, bonds and funds
  // (household items keep no average cost; their sales have no result rows).
  SQL_STATEMENT(SQL_HoldingsOf,
                "select distinct s.AcctID, s.TransObjectID from TBStatement s join TBStdAcct a on a.ID=s.AcctID "
                "where s.TransID=? and a.AcctType in (8, 9, 10)");
  SQL_STATEMENT(SQL_DeleteStatementsOf, "delete from TBStatement where TransID=?");
  SQL_STATEMENT(SQL_DeleteTransactionOf, "delete from TBTransaction where ID=?");
  SQL_STATEMENT(SQL_BalanceAt,
                "select TransObjectID as Obj, sum(Amount) as Bal from TBStatement where AcctID=? and TransDate<=? "
                "group by TransObjectID");
  SQL_STATEMENT(SQL_LaterTransaction, "select ID from TBStatement where AcctID=? and TransDate>? limit 1");
  SQL_STATEMENT(SQL_LastTransDate, "select max(TDate) as D from TBTransaction where AcctNo1=? or AcctNo2=?");

  // The outcome of an import.
  enum TResult { Imported = 0, Failed = -1, Declined = -2 };

  TImport();
  ~TImport() override;

  // Reads the file through the safe reader and imports it. A missing file: the
  // warning "导入文件不存在！" and -1.
  int ImportFromFile(const QString &fileName, QObject *progressWnd);
  // Imports a document given as text (a plug-in's reply).
  int ImportXmlText(const QString &text, QObject *progressWnd);
  // Empties the persons, the accounts and the user categories of the open book (a new
  // book about to take an old one's export).
  static bool ClearBookBaseLists();

  // The question asked before the import (empty when there is nothing to ask): what
  // the import will change, and how many transfers of the replaced periods stay
  // because their other side is an account the file does not replace.
  QString ConfirmationText();
  // Why the last import failed (for the log); empty after a good one.
  QString ErrorText() const { return m_error; }
  // Why an import did not start: another program was writing into the shared database
  // (the one an import writes rates, fees and quotes into) for longer than a write waits.
  static QString SharedBusyText()
  {
    return QStringLiteral("另一个程序正在写入共享数据库（汇率、手续费和行情），请等它完成后再导入。");
  }

  // Attribute readers: absent or unreadable values give the defaults.
  static QString AttrText(const TXmlElement &e, const char *name);
  static int AttrInt(const TXmlElement &e, const char *name);
  static Money AttrMoney(const TXmlElement &e, const char *name);
  static double AttrFloat(const TXmlElement &e, const char *name, double def = 0);
  static QDate AttrDate(const TXmlElement &e, const char *name);
  static bool AttrBool(const TXmlElement &e, const char *name);
  static bool Present(const TXmlElement &e, const char *name);

  // Name -> ID of the book, importing the record from the document when the book
  // lacks it; 0 when neither is possible.
  int AccountByName(const QString &name);
  int GroupByName(const QString &name);
  int PersonByName(const QString &name);
  int CurrencyByName(const QString &name, int cashOrBill);
  int SecurityByCode(const QString &code);
  int FundByName(const QString &shortName);
  int BondByName(const QString &name);
  int ItemByName(const QString &name);
  int CategoryByName(const QString &name);

  // The accounts of the book an import may change (a bank plug-in's reply, for the
  // accounts it ran for), and whether it may add accounts the book lacks. A document
  // that names any other account of the book, a group of the book, an account the book
  // lacks when none may be added, or none of these accounts at all, is refused as a
  // whole before anything is asked or written; the reason is logged.
  struct TAccountScope {
    QSet<int> Accounts;
    bool NewAccounts = false;
  };
  std::optional<TAccountScope> Scope;

  bool AskConfirm = false;
  bool UpdateAccounts = false;
  bool MarketObjectsAdded = false;
  // How many records were left out because they could not be read or stored (each
  // logged with its reason); the caller tells the user the count.
  int SkippedRecords = 0;
  // Called right before the question is asked (the caller takes its progress window
  // off the screen, so that the question is not under it).
  std::function<void()> BeforeQuestion;

private:
  int Run();
  bool CheckDocument();
  // Whether the import may change the account of that name (see Scope).
  bool InScope(const QString &name) const;
  // Why the document reaches beyond Scope; empty when it stays within it.
  QString ScopeRefusal();
  // Whether the ACCOUNT element gives the book's account of that name another kind.
  bool KindChangeOf(const QString &name, const TXmlElement &account) const;
  void RunSections();

  // Reference data (ImportRefs.cpp).
  void ImportPersons();
  void ImportCurrencies();
  void ImportSecurities();
  void ImportFunds();
  void ImportBonds();
  void ImportItems();
  void ImportCategories();
  void ImportBudgets();
  int ImportPerson(const TXmlElement &e);
  int ImportCurrency(const TXmlElement &e);
  int ImportSecurity(const TXmlElement &e);
  int ImportFund(const TXmlElement &e);
  int ImportBond(const TXmlElement &e);
  int ImportItem(const TXmlElement &e);
  int ImportCategory(const TXmlElement &e);
  int AddItemKind(const QString &name);
  void ImportBudget(const TXmlElement &e);

  // Accounts (ImportAccounts.cpp).
  void ImportAccounts();
  int ImportAccountGroup(const TXmlElement &e, int existingID);
  int ImportAccount(const TXmlElement &e, int id);
  void ApplyDetail(const TXmlElement &owner, class TAcctDetail &detail);
  void ApplyKindBefore(const TXmlElement &e, TStdAcct &acct, bool isNew);
  void ApplyKindAfter(const TXmlElement &e, TStdAcct &acct);
  void ApplyState(const TXmlElement &account, TAcctState &state);
  void ApplyInsurance(const TXmlElement &e, TInsureAcct &acct);
  // Links the saved account to the account that attr of e names (link is the field) and
  // saves it again; a refused save is logged and leaves the link as it was.
  void LinkAccount(const TXmlElement &e, const char *attr, TStdAcct &acct, int &link);
  int LinkedCash(const TXmlElement &e);
  void ImportReminders();
  void ImportReminderRange(const TXmlElement &item, TReminder &reminders);
  void ImportFees();

  // Transactions and balances (ImportTrans.cpp).
  void ClearStatementRanges();
  void ImportTransactions();
  void ImportTransactionRecord(const TXmlElement &trans);
  bool FillTransaction(TStdTransaction &t, const TTransRecord &rec);
  void AdjustClosingBalances();
  void RestoreLoanCounters();
  struct TRange {
    QDate begin, end;
  };
  bool RangeOf(const TXmlElement &acct, TRange &range) const;
  // The ACCOUNT records whose name the book has, with its ID; the progress total
  // becomes their count.
  QList<QPair<const TXmlElement *, int>> BookAccounts();
  // The transactions of account in range that the import replaces; the transfers it
  // keeps (their other side is an account the file leaves alone) go to keptTransfers
  // by their key and, when asked, their other sides to otherSides.
  QList<int> TransactionsIn(int account, const TRange &range, QList<qint64> *keptTransfers,
                            QList<int> *otherSides = nullptr);
  // Deletes the transactions straight from the tables; the holdings they touched are
  // remembered from the earliest date, for their costs to be computed again.
  void DeleteTransactions(const QList<int> &ids, const QDate &from);
  void RecalcTouchedCosts();
  QHash<int, Money> BookBalances(int account, const QDate &date);
  void AdjustBalancesTo(int account, const QHash<int, Money> &book, const QString &fiid,
                        const QHash<int, Money> &target, const QDate &date);
  void PostBalanceAdjustment(int account, int object, const QString &fiid, Money amount, const QDate &date);
  bool HasLaterTransactions(int account, const QDate &date);
  // The accounts whose statement range the document replaces (modes 2 and 3).
  QSet<int> ReplacedAccounts();

  // Diary entries and plans (ImportPlans.cpp).
  void ImportDiaries();
  void ImportPlans();
  int ImportReminderPlan(const TXmlElement &e);
  int ImportPlannedTransaction(const TXmlElement &e);

  // Runs work in a scope of its own: what the model refuses (one record) is left out
  // and the import goes on; the rest of the import stays one transaction.
  bool Contained(const std::function<bool()> &work);
  bool Saved(TBaseObject &object)
  {
    return Contained([&object] { return object.Save(); });
  }
  // Saved, and a record the model refuses is counted as left out, with its reason.
  bool Saved(TBaseObject &object, const TXmlElement &e);
  // A record that could not be read: logged and counted, never stored.
  void Skip(const TXmlElement &e, const QString &why);
  // Whether the text of attr fits the bytes its column keeps; a longer one would be
  // cut, and the cut name no longer matches the file's: the record is skipped.
  bool NameFits(const TXmlElement &e, const char *attr, int bytes);
  // A record whose form the file must keep (a PERSON without TYPE, a CURRENCY without
  // CASHORBILL, an ACCOUNT without TYPE, a TRANSTYPE that is not a number) fails the
  // whole import.
  void FailRecord(const TXmlElement &e, const QString &why);

  QString m_error;
  QHash<int, QHash<int, Money>> m_endBalances;  // account -> object -> balance at the statement's end
  QSet<QString> m_resolving;                    // records being imported on demand (cycle guard)
  QHash<QPair<int, int>, QDate> m_touched;      // holdings (account, object) whose rows were deleted
  QHash<qint64, int> m_kept;                    // transfers kept in a replaced range, by their key
  bool m_cycle = false;
};
