/*
 * Keeps the state that stored objects share and builds the list base, the statement lines, the
 * settings rows and the account details on it. A query object takes the connection at the end of
 * its thread's binding list when it is made, so the connection has to be bound first. Settings are
 * rows of TBsystem picked by a fixed ID and read through ReadRow at each request, except the base
 * currency and its name, which Load and SetBaseCurrency keep in members. WriteInTransaction groups
 * the writes of a change and ties the raising of the data version to the commit.
 */
#include "BusinessUT.h"

#include "BookContext.h"

#include "ErrProcess.h"
#include "Gbk.h"
#include "Secrets.h"

// ---- program-wide state ---------------------------------------------------------------

// Each thread has its own current connection (a connection serves the thread that
// opened it, DBAccess.h): work on a thread of its own binds the connection it opened.
static thread_local QList<TDBConnect *> g_bindings;  // the last is current
// Shared by all threads of the process, unlike the bindings above.
static int g_dataVersion = 0;
static bool g_exchangeRunning = false;

TDBConnect *CurrentConnection() { return g_bindings.isEmpty() ? nullptr : g_bindings.last(); }

void BindConnection(TDBConnect *connect)
{
  // Null is ignored, so the list holds no null entry and CurrentConnection() gives nullptr only
  // when nothing is bound.
  if (connect)
    g_bindings.append(connect);
}

void ReleaseConnection(TDBConnect *connect)
{
  // Searches from the end and removes one binding, wherever it stands: with A, B, A bound,
  // releasing A leaves A, B and makes B current. A connection that is not bound changes nothing.
  const qsizetype i = g_bindings.lastIndexOf(connect);
  if (i >= 0)
    g_bindings.removeAt(i);
}

void SetCurrentConnection(TDBConnect *connect)
{
  g_bindings.clear();
  BindConnection(connect);
}
int DataVersion() { return g_dataVersion; }
void SetDataVersion(int version) { g_dataVersion = version; }
void IncDataVersion() { ++g_dataVersion; }
bool ExchangeRunning() { return g_exchangeRunning; }
void SetExchangeRunning(bool on) { g_exchangeRunning = on; }

// ---- bases ------------------------------------------------------------------------------

TBaseObject::TBaseObject() : m_query(std::make_unique<TKvQuery>()) {}
TBaseObject::~TBaseObject() = default;

TBaseListQ::TBaseListQ(TBaseQuery *query)
{
  if (!query) {
    m_owned = std::make_unique<TKvQuery>();
    query = m_owned.get();
  }
  m_query = query;
  // A borrowed query that named another connection loses it here.
  m_query->SetConnection(CurrentConnection());
}

TBaseListQ::~TBaseListQ()
{
  // Only a query made here is closed; a borrowed one stays as its lender left it.
  if (m_owned)
    m_owned->Close();
}

// ---- TTransStatementList --------------------------------------------------------------

static void LogRange(int n)
{
  TErrProcess::LogText(QString::number(n) + QStringLiteral("超出余额列表范围"));
}

bool TTransStatementList::CheckIndex(int i) const
{
  // Valid indexes run from 0 to Count() - 1. On false Get gives a default record, while Put and
  // Delete leave the list as it was.
  if (i < 0 || i >= Count()) {
    LogRange(i);
    return false;
  }
  return true;
}

void TTransStatementList::Grow()
{
  // From an empty list the capacity goes 0, 4, 8, 12, 28, 44, 60, 76, 95: steps of 4 up to 8, of
  // 16 up to 64, then a quarter of the present size.
  int delta;
  if (m_capacity > 64) delta = m_capacity / 4;
  else if (m_capacity > 8) delta = 16;
  else delta = 4;
  SetCapacity(m_capacity + delta);
}

void TTransStatementList::SetCapacity(int n)
{
  // A capacity below the count would cut off records, so it is logged and refused like one above
  // MaxCapacity, and the old capacity stays.
  if (n < Count() || n > MaxCapacity) {
    LogRange(n);
    return;
  }
  m_capacity = n;
  m_items.reserve(n);
}

int TTransStatementList::Add(const TStatement &record)
{
  if (Count() == m_capacity)
    Grow();
  m_items.append(record);
  return Count() - 1;
}

TStatement TTransStatementList::Get(int i) const
{
  return CheckIndex(i) ? m_items[i] : TStatement();
}

void TTransStatementList::Put(int i, const TStatement &record)
{
  if (CheckIndex(i))
    m_items[i] = record;
}

void TTransStatementList::Delete(int i)
{
  if (CheckIndex(i))
    m_items.removeAt(i);
}

void TTransStatementList::Clear()
{
  m_items.clear();
  // The next Add finds Count() equal to the capacity, 0, and grows from the start again.
  m_capacity = 0;
}

// ---- TBusiSetting -----------------------------------------------------------------------

TBusiSetting::TBusiSetting()
{
  CacheUpdates = true;
}

// The result tells whether the query ran, not whether the row exists: a missing row gives true
// with found false, and leaves both strings as the caller passed them.
bool TBusiSetting::ReadRow(int id, QString &nameValue, QString &sysValue, bool *found)
{
  if (found) *found = false;
  if (!m_query->OpenSQL(QString::fromUtf8(SQL_SelectRow), {id}))
    return false;
  if (m_query->RecordCount() > 0) {
    nameValue = m_query->FieldByName(QStringLiteral("NameValue")).AsString();
    sysValue = m_query->FieldByName(QStringLiteral("SysValue")).AsString();
    if (found) *found = true;
  }
  // The same query object runs the UpdateRow or InsertRow that often follows.
  m_query->Close();
  return true;
}

bool TBusiSetting::UpdateRow(int id, const QString &nameValue, const QString &sysValue)
{
  return m_query->ExecSQL(QString::fromUtf8(SQL_UpdateRow), {nameValue, sysValue, id});
}

bool TBusiSetting::InsertRow(int id, const QString &nameValue, const QString &sysValue)
{
  return m_query->ExecSQL(QString::fromUtf8(SQL_InsertRow), {id, nameValue, sysValue});
}

bool TBusiSetting::Load(int)
{
  QString name, sys;
  bool found = false;
  const bool ok = ReadRow(1, name, sys, &found);
  bool isNumber = false;
  // Row 1 keeps the currency's ID as text in NameValue: " 3 " gives 3, while a missing row or a
  // text that is no number gives 1. Loaded tells only whether the row could be read, not whether
  // the name was found.
  const int id = name.trimmed().toInt(&isNumber);
  m_baseCurrency = isNumber ? id : 1;
  m_baseCurrencyName = m_query->GetValue(QString::fromUtf8(SQL_CurrencyName), QStringLiteral("ChineseName"), {m_baseCurrency});
  Loaded = ok;
  return ok;
}

bool TBusiSetting::SetBaseCurrency(int id)
{
  // An unchanged currency costs no write and does not raise the data version.
  if (id == m_baseCurrency)
    return true;
  QString name, sys;
  bool found = false;
  ReadRow(1, name, sys, &found);
  const bool ok = found ? UpdateRow(1, QString::number(id), QString())
                        : InsertRow(1, QString::number(id), QStringLiteral(" "));
  if (!ok)
    return false;
  // The version and the members change only after the row is written, so a failed write leaves the
  // old currency in use.
  IncDataVersion();
  m_baseCurrency = id;
  m_baseCurrencyName = m_query->GetValue(QString::fromUtf8(SQL_CurrencyName), QStringLiteral("ChineseName"), {id});
  return true;
}

QString TBusiSetting::GetVersion()
{
  QString name, sys;
  ReadRow(0, name, sys);
  // NameValue wins when it contains "4.", else SysValue is the version: "4.2" with "5.0" gives
  // "4.2", an empty NameValue with "5.0" gives "5.0".
  return name.contains(QLatin1String("4.")) ? name : sys;
}

QString TBusiSetting::GetSysValueVersion()
{
  QString name, sys;
  ReadRow(0, name, sys);
  return sys;
}

bool TBusiSetting::SetVersion(const QString &version)
{
  // The version in force is written to NameValue and the new one to SysValue. With "4.2" in
  // NameValue, setting "5.0" leaves GetVersion() at "4.2" and makes GetSysValueVersion() give
  // "5.0".
  return UpdateRow(0, GetVersion(), version);
}

QString TBusiSetting::GetPasswordHash()
{
  QString name, sys;
  ReadRow(2, name, sys);
  return sys;
}

bool TBusiSetting::SetPasswordHash(const QString &hash)
{
  QString name, sys;
  bool found = false;
  // A failed read is not taken for a missing row, which would lead to an insert beside an existing
  // row 2.
  if (!ReadRow(2, name, sys, &found))
    return false;
  return found ? UpdateRow(2, QString(), hash) : InsertRow(2, QStringLiteral(" "), hash);
}

int TBusiSetting::GetCurBudgetID()
{
  QString name, sys;
  ReadRow(3, name, sys);
  bool ok = false;
  const int id = sys.trimmed().toInt(&ok);
  return ok ? id : 0;
}

bool TBusiSetting::SetCurBudgetID(int id)
{
  QString name, sys;
  bool found = false;
  ReadRow(3, name, sys, &found);
  if (found && !sys.isEmpty())
    return UpdateRow(3, QString(), QString::number(id));
  if (found)  // the row is there but empty: fill it rather than add a second row 3
    return UpdateRow(3, QStringLiteral(" "), QString::number(id));
  return InsertRow(3, QStringLiteral(" "), QString::number(id));
}

bool TBusiSetting::GetHomePage(QString &className, int &number, bool &isAccount)
{
  QString name, sys;
  bool found = false;
  if (!ReadRow(4, name, sys, &found))
    return false;
  className = name;
  bool ok = false;
  int n = sys.trimmed().toInt(&ok);
  if (!ok) n = 0;
  // The sign carries the kind: "-12" is number 12 with isAccount true, "12" the same number with
  // false. Zero and a text that is no number give 0 and false.
  isAccount = n < 0;
  number = n < 0 ? -n : n;
  return true;
}

bool TBusiSetting::SetHomePage(const QString &className, int number, bool isAccount)
{
  // qAbs makes 12 and -12 both go in as -12, so a number already negative does not lose the mark.
  if (isAccount)
    number = -qAbs(number);
  QString name, sys;
  bool found = false;
  const bool ok = ReadRow(4, name, sys, &found);
  if (!ok || !found)
    return InsertRow(4, className, QString::number(number));
  return UpdateRow(4, className, QString::number(number));
}

// ---- TAcctDetail --------------------------------------------------------------------------

void TAcctDetail::Clear()
{
  // The base resets only ID; Loaded keeps its value.
  TBaseObject::Clear();
  InstitutionID = BankID = 0;
  Rate = 0.0;
  IsOnline = false;
  m_acctNo.clear(); m_cardNo.clear(); m_clientNo.clear(); m_contact.clear();
  m_tele.clear(); m_password.clear(); m_note.clear();
  // The flag and the kept text are reset together, or StoredPassword() would hand the previous
  // account's password to the next one.
  m_unreadable = false;
  m_storedOriginal.clear();
}

void TAcctDetail::SetAcctNo(const QString &v) { m_acctNo = MBCopy(v, 1, 50); }
void TAcctDetail::SetCardNo(const QString &v) { m_cardNo = MBCopy(v, 1, 50); }
void TAcctDetail::SetClientNo(const QString &v) { m_clientNo = MBCopy(v, 1, 50); }
void TAcctDetail::SetContact(const QString &v) { m_contact = MBCopy(v, 1, 50); }
void TAcctDetail::SetTele(const QString &v) { m_tele = MBCopy(v, 1, 20); }
void TAcctDetail::SetPassword(const QString &v)
{
  m_password = MBCopy(v, 1, 20);
  m_unreadable = false;
  m_storedOriginal.clear();
}
void TAcctDetail::SetNote(const QString &v) { m_note = MBCopy(v, 1, 200); }

QString TAcctDetail::StoredPassword(bool *ok) const
{
  // A value that could not be opened (another user's key) is written back as it was,
  // unless a new password was set since.
  if (m_unreadable) {
    if (ok) *ok = true;
    return m_storedOriginal;
  }
  return Secrets::Protect(m_password, ok);
}

void TAcctDetail::SetStoredPassword(const QString &stored)
{
  bool ok = true;
  // When the value cannot be opened, the stored text is kept whole beside the result, uncut, for
  // StoredPassword() to give back.
  m_password = MBCopy(Secrets::Unprotect(stored, &ok), 1, 20);
  m_unreadable = !ok;
  m_storedOriginal = ok ? QString() : stored;
}

TBusiSetting &BookSetting(TBusiSetting &local)
{
  // The reference returned may be to local, so the caller's object must outlive its use. It is
  // loaded only when no settings service is found.
  if (TBusiSetting *setting = BookContext::Find<TBusiSetting>())
    return *setting;
  local.Load();
  return local;
}

int BookBaseCurrency()
{
  TBusiSetting local;
  return BookSetting(local).BaseCurrency();
}

QString BookBaseCurrencyName()
{
  TBusiSetting local;
  return BookSetting(local).BaseCurrencyName();
}

bool WriteInTransaction(TBaseQuery &q, bool raiseVersion, const std::function<bool()> &work)
{
  // Leaving early lets the destructor of tx roll back. The action is registered before Commit(),
  // which runs it on success, while a failed commit drops it. Inside an outer transaction it waits
  // for the outermost commit.
  TDbTransaction tx(q.Connection());
  if (!tx.Begun() || !work())
    return false;
  if (raiseVersion)
    TDbTransaction::AfterCommit(q.Connection(), [] { IncDataVersion(); });
  return tx.Commit();
}
