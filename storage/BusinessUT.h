#pragma once
// What every stored object of the model stands on: the query bound to the open
// book's connection, the stored-object and list bases, the data version, the
// exchange flag, the statement lines of a transaction, the book settings row set
// (TBsystem) and the account detail objects.

#include "DBAccess.h"
#include "Money.h"
#include "SqlCatalog.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

// ---- the current connection, data version and exchange flag --------------------------
// The current connection is the open book's: every TKvQuery (and every stored object)
// binds to it when it is made. It is named only by what holds the book's connection for
// a span of time, and given back when that span ends, so that nothing re-aims it behind
// a caller's back: the settings object (the program's one long-lived connection) for
// its life, the book object (TBook) for its life, a test's book. A part that
// works on another database (a book being checked or imported, a backup, the template)
// never binds it: it names its own TDBConnect in TBaseQuery.
TDBConnect *CurrentConnection();
// connect is current until ReleaseConnection(connect); the one bound before it (and not
// yet released) is current again then. Each binding is released on its own (the book
// object binds the connection that the settings object bound before it).
void BindConnection(TDBConnect *connect);
void ReleaseConnection(TDBConnect *connect);
// Tests and tools: forgets every binding and binds connect (none for nullptr).
void SetCurrentConnection(TDBConnect *connect);

int DataVersion();
void SetDataVersion(int version);
void IncDataVersion();
// Runs work (the writes of one change) in one database transaction on q's connection;
// after the commit the data version is raised when raiseVersion is set. False, with
// nothing written, when the transaction cannot begin, work fails or the commit fails.
bool WriteInTransaction(TBaseQuery &q, bool raiseVersion, const std::function<bool()> &work);

// Set while an XML export or import runs.
bool ExchangeRunning();
void SetExchangeRunning(bool on);

class TKvQuery : public TBaseQuery {
public:
  TKvQuery() : TBaseQuery(CurrentConnection()) {}
};

// ---- stored objects ------------------------------------------------------------------
class TBaseObject : public TsdObject {
public:
  TBaseObject();
  ~TBaseObject() override;
  virtual bool Load(int id) = 0;
  virtual bool Save() { return true; }
  virtual void Clear() { ID = 0; }
  virtual bool Delete() { return false; }

  int ID = 0;
  bool Loaded = false;
  bool OwnsQuery() const { return true; }
  TKvQuery &Query() { return *m_query; }

protected:
  std::unique_ptr<TKvQuery> m_query;
};

class TBaseListQ : public TsdObject {
public:
  // Borrows query when given, else makes and owns a TKvQuery; both are bound to the
  // current connection.
  explicit TBaseListQ(TBaseQuery *query = nullptr);
  ~TBaseListQ() override;
  bool OwnsQuery() const { return m_owned != nullptr; }
  TBaseQuery &Query() { return *m_query; }

protected:
  std::unique_ptr<TBaseQuery> m_owned;
  TBaseQuery *m_query;
};

// ---- statement lines of a transaction -----------------------------------------------
struct TStatement {
  int AcctID = 0;          // -1 is the income and expense mirror
  int CategoryID = 0;
  int TransObjectID = 0;
  Money Amount;
  Money Cost;
  Money ESum;
  QString Description;
  bool operator==(const TStatement &) const = default;
};

class TTransStatementList : public TsdObject {
public:
  static constexpr int MaxCapacity = 67108863;
  ~TTransStatementList() override { Clear(); }
  int Add(const TStatement &record);
  TStatement Get(int i) const;           // a default record for a bad index (logged)
  void Put(int i, const TStatement &record);
  void Delete(int i);
  virtual void Clear();
  virtual void Grow();
  void SetCapacity(int n);
  int Count() const { return int(m_items.size()); }
  int Capacity() const { return m_capacity; }

private:
  bool CheckIndex(int i) const;
  QVector<TStatement> m_items;
  int m_capacity = 0;
};

// ---- book settings (table TBsystem) -------------------------------------------------
class TBusiSetting : public TBaseObject {
public:
  SQL_STATEMENT(SQL_SelectRow, "select * from TBsystem where ID=?");
  SQL_STATEMENT(SQL_UpdateRow, "Update TBsystem Set Namevalue=?,SysValue=? where Id=?");
  SQL_STATEMENT(SQL_InsertRow, "Insert into TBsystem (ID,Namevalue,SysValue) values(?,?,?)");
  SQL_STATEMENT(SQL_CurrencyName, "Select ChineseName from TBCurrency where TransObjID=?");

  TBusiSetting();
  // Reads the base currency (row 1) and its name.
  bool Load(int id = 0) override;
  bool CacheUpdates = true;

  int BaseCurrency() const { return m_baseCurrency; }
  QString BaseCurrencyName() const { return m_baseCurrencyName; }
  bool SetBaseCurrency(int id);
  QString GetVersion();
  QString GetSysValueVersion();
  bool SetVersion(const QString &version);
  QString GetPasswordHash();
  bool SetPasswordHash(const QString &hash);
  // 0 when row 3 is missing or holds no number.
  int GetCurBudgetID();
  bool SetCurBudgetID(int id);
  bool GetHomePage(QString &className, int &number, bool &isAccount);
  bool SetHomePage(const QString &className, int number, bool isAccount);

private:
  bool ReadRow(int id, QString &nameValue, QString &sysValue, bool *found = nullptr);
  bool UpdateRow(int id, const QString &nameValue, const QString &sysValue);
  bool InsertRow(int id, const QString &nameValue, const QString &sysValue);
  int m_baseCurrency = 1;
  QString m_baseCurrencyName;
};

// The open book's settings: its service's, else local, loaded from the book.
TBusiSetting &BookSetting(TBusiSetting &local);
// The open book's base currency and its name: its settings service's, else read from
// the book.
int BookBaseCurrency();
QString BookBaseCurrencyName();

// ---- account details ------------------------------------------------------------------
class TAcctState : public TBaseObject {
public:
  bool Load(int) override { return false; }
  QDateTime LastDownloadDate;
  Money OnlineBalance;
};

class TAcctDetail : public TBaseObject {
public:
  bool Load(int) override { return false; }
  void Clear() override;

  int InstitutionID = 0;
  int BankID = 0;
  double Rate = 0.0;
  bool IsOnline = false;

  QString AcctNo() const { return m_acctNo; }
  QString CardNo() const { return m_cardNo; }
  QString ClientNo() const { return m_clientNo; }
  QString Contact() const { return m_contact; }
  QString Tele() const { return m_tele; }
  QString Password() const { return m_password; }
  QString Note() const { return m_note; }
  // Each cuts the value to its limit in GBK bytes.
  void SetAcctNo(const QString &v);     // 50
  void SetCardNo(const QString &v);     // 50
  void SetClientNo(const QString &v);   // 50
  void SetContact(const QString &v);    // 50
  void SetTele(const QString &v);       // 20
  void SetPassword(const QString &v);   // 20
  void SetNote(const QString &v);       // 200

  // The password as the book keeps it (encrypted), and back. An older plain stored
  // value is taken as the password itself.
  // ok (when given) is false when the password cannot be protected (the per-user key
  // cannot be read or made); the answer is then empty and must not be stored.
  QString StoredPassword(bool *ok = nullptr) const;
  void SetStoredPassword(const QString &stored);

private:
  QString m_acctNo, m_cardNo, m_clientNo, m_contact, m_tele, m_password, m_note;
  bool m_unreadable = false;
  QString m_storedOriginal;
};
