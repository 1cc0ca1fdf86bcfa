#pragma once
// The exchange document base: what the exporter, the importer and the plug-in host
// share. It holds the exchange document, the choice of its fourteen sections (kept in
// a section of "Korvane.ini"), the root parameters, the lists that map the names used
// in a file to the IDs of the open book, the finders of sections and records in the
// document, and the progress messages sent to a progress window.
//
// Records refer to each other by name. Account and account-group names are matched
// without regard to the case of Latin letters, every other name exactly (a fund by its
// exact short name).
//
// One object serves one export or import: created, used once and freed. Main thread
// only.

#include "BusinessUT.h"
#include "XmlDocument.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QFile;

class TInOut : public TsdObject {
public:
  SQL_STATEMENT(SQL_AccountNames, "select Name, ID from TBStdAcct order by ID");
  SQL_STATEMENT(SQL_GroupNames, "select Name, ID from TBAcctGroup order by ID");
  SQL_STATEMENT(SQL_PersonNames, "select Name, ID from TBPerson order by ID");
  SQL_STATEMENT(SQL_CurrencyNames,
                "select ChineseName||'|'||trim(cast(CashOrBill as text)) as Name, TransObjID as ID from TBCurrency "
                "order by TransObjID");
  SQL_STATEMENT(SQL_SecurityNames, "select SecuCode as Name, TransObjID as ID from TBSecurities order by TransObjID");
  SQL_STATEMENT(SQL_FundNames, "select ShortName as Name, TransObjID as ID from TBOpenFund order by TransObjID");
  SQL_STATEMENT(SQL_DebtObjectNames, "select DebtName as Name, TransObjID as ID from TBDebtObject order by TransObjID");
  SQL_STATEMENT(SQL_PracObjNames, "select PracName as Name, TransObjID as ID from TBPracObj order by TransObjID");
  SQL_STATEMENT(SQL_PracTypeNames, "select TypeName as Name, ID from TBPracType order by ID");
  SQL_STATEMENT(SQL_CategoryNames, "select CName as Name, ID from TBCategory order by ID");
  SQL_STATEMENT(SQL_BudgetNames, "select Name, ID from TBBudget order by ID");

  // The section choices (bits of Sections).
  enum TSection {
    AcctInfo = 0, TransInfo, Person, Currency, ExchangePrice, Category, Budget, PlanDiary, Prac, Security, Fund,
    Debt, TransFee, RemindSet, SectionCount
  };
  static constexpr quint16 AllSections = (1u << SectionCount) - 1;
  // The ini key of a section choice.
  static QString SectionKey(int section);

  // The name lists.
  enum TNameList {
    AccountList = 0, AcctGroupList, PersonList, CurrencyList, SecurityList, FundList, DebtObjectList, PracObjList,
    PracTypeList, CategoryList, BudgetList, NameListCount
  };
  using TNames = QList<QPair<QString, int>>;

  static constexpr char RootName[] = "INOUTDATA";

  TInOut();
  ~TInOut() override;
  TInOut(const TInOut &) = delete;
  TInOut &operator=(const TInOut &) = delete;

  // The choices from section OptionSection of "Korvane.ini" ("1"/"0", each true when
  // missing); SaveOptions writes them back.
  virtual void LoadOptions();
  virtual bool SaveOptions();
  void SelectAllSections() { Sections = AllSections; }
  bool HasSection(int section) const { return (Sections >> section) & 1u; }
  void SetSection(int section, bool on);

  void SetAddTransType(int value) { AddTransType = value; }
  void SetKeepAcctOnlineBala(bool value) { KeepAcctOnlineBala = value; }

  // Fills the eleven name lists from the open book; a list whose query fails stays as
  // far as it was filled and the others are still loaded. False when any failed.
  bool LoadNameLists();
  const TNames &Names(TNameList list) const { return m_names[list]; }
  // A row just written: later look-ups of the name find it.
  void AppendName(TNameList list, const QString &name, int id);

  // Name -> ID of the open book, 0 when the name is not in its list.
  int AccountIDOf(const QString &name) const { return IDOfName(AccountList, name); }
  int AcctGroupIDOf(const QString &name) const { return IDOfName(AcctGroupList, name); }
  int PersonIDOf(const QString &name) const { return IDOfName(PersonList, name); }
  int SecurityIDOf(const QString &code) const { return IDOfName(SecurityList, code); }
  int DebtObjectIDOf(const QString &name) const { return IDOfName(DebtObjectList, name); }
  int PracObjIDOf(const QString &name) const { return IDOfName(PracObjList, name); }
  int PracTypeIDOf(const QString &name) const { return IDOfName(PracTypeList, name); }
  int CategoryIDOf(const QString &name) const { return IDOfName(CategoryList, name); }
  int BudgetIDOf(const QString &name) const { return IDOfName(BudgetList, name); }
  int CurrencyIDOf(const QString &name, int cashOrBill) const;
  // The fund whose short name is exactly the text (not one that merely contains it).
  int FundIDOf(const QString &shortName) const;
  // The first entry whose name equals the text without regard to letter case.
  int IDOfName(TNameList list, const QString &name) const;

  // The section of the root by exact name. On an empty document: none when create is
  // off (the document stays empty); with create on, the root INOUTDATA is made first.
  // A missing section is appended when create is on.
  TXmlElement *FindSection(const QString &name, bool create);
  // Record finders: (key, create) -> the first matching record of the section; with
  // create on a missing one is appended with its key attribute.
  TXmlElement *FindAccountNode(const QString &name, bool create);
  TXmlElement *FindAcctGroupNode(const QString &name, bool create);
  TXmlElement *FindPersonNode(const QString &name, bool create);
  TXmlElement *FindCategoryNode(const QString &name, bool create);
  TXmlElement *FindPracNode(const QString &name, bool create);
  TXmlElement *FindSecurityNode(const QString &code, bool create);
  TXmlElement *FindOpenFundNode(const QString &shortName, bool create);
  TXmlElement *FindDebtObjectNode(const QString &name, bool create);
  TXmlElement *FindCurrencyNode(const QString &name, int cashOrBill, bool create);
  static TXmlElement *FindChildNode(const TXmlElement *element, const QString &name);

  static QString FilterText(const QString &text);

  // The root attributes: VERSION (the money value 1.1), KEEPACCTONLINEBALA and
  // ADDTRANSTYPE on a new root.
  void WriteRootParameters();
  // Reads the root's parameters: a document without VERSION is version 0.9, without
  // KEEPACCTONLINEBALA keeps online balances, without ADDTRANSTYPE adds transactions,
  // without DELTRANSDATETYPE bounds by both dates. False when the document has no root.
  bool ReadRootParameters();
  // The description of a record: DESCRIPITON on a CATEGORY (as written), DESCRIPTION on
  // every other element.
  static QString DescriptionOf(const TXmlElement &record);

  // Progress messages to ProgressWnd (nothing when it is none): one step, a new total
  // (sent only when above 0); then pending events are processed.
  void StepProgress();
  void SetProgressMax(int total);

  // Set for the whole of an export or import (RunningScope); while set, account saves
  // send no navigation refresh and the plug-in host runs no plug-in.
  static bool InOutRunning();
  class RunningScope {
  public:
    RunningScope() { SetExchangeRunning(true); }
    ~RunningScope() { SetExchangeRunning(false); }
    RunningScope(const RunningScope &) = delete;
    RunningScope &operator=(const RunningScope &) = delete;
  };

  // Writes the document into path: a temporary file beside it, synced and renamed
  // over it, so that a failure never leaves a partial file under that name (nor
  // touches a file that was there). Online-banking passwords are dropped first
  // (DropPasswords). False with error set when it failed.
  bool SaveToFile(const QString &path, QString *error = nullptr);
  // Opens a file the user chose for reading, a link followed to its target, only when
  // that is a regular file: a named pipe would keep the program waiting for ever. False,
  // with error set in words for the user, when refused or unreadable.
  static bool OpenChosenFile(QFile &file, const QString &path, QString *error = nullptr);
  // Reads the exchange document in path through the safe reader (root INOUTDATA),
  // with the records of streamSection handed to onRecord one at a time when given,
  // then the root parameters; a password a file carries is dropped (DropPasswords).
  // ProgressWnd hears the reader's steps (its total first). The reader's result; error
  // set when it is not Ok.
  int LoadFromFile(const QString &path, QString *error = nullptr, const QString &streamSection = QString(),
                   const std::function<bool(const TXmlElement &)> &onRecord = {});

  // Online-banking passwords never travel in an exchange file: removes the PASSWORD
  // attribute of every ACCTDETAIL of the accounts and groups; answers how many.
  int DropPasswords();

  TXmlDocument &Document() { return m_document; }
  const TXmlDocument &Document() const { return m_document; }
  TKvQuery &Query() { return *m_query; }

  quint16 Sections = 0;
  QPointer<QObject> ProgressWnd;
  bool KeepAcctOnlineBala = true;
  int AddTransType = 1;
  int DelTransDateType = 1;
  Money Version;  // the format version of a document read
  QString OptionSection;

private:
  enum class TMatch { Exact, IgnoreCase };
  TXmlElement *FindRecord(const QString &section, const QString &element, const QString &keyAttr,
                          const QString &key, TMatch match, bool create);
  bool LoadNames(TNameList list, const char *sql);

  std::unique_ptr<TKvQuery> m_query;
  TXmlDocument m_document;
  TNames m_names[NameListCount];
  // The first entry of each name of a list (letter case folded; the funds' also as
  // written), so that a look-up costs the same in a list of any length.
  QHash<QString, int> m_firstOf[NameListCount];
  QHash<QString, int> m_fundExact;
  // The records of a section by key, made on the first look-up (see FindRecord).
  struct TRecordIndex {
    quint64 document = 0;
    const TXmlElement *section = nullptr;
    int indexed = 0;
    QHash<QString, TXmlElement *> first;
  };
  QHash<QString, TRecordIndex> m_records;
};
