/*
 * Creates, loads, saves, deletes and writes off accounts of every kind. A table indexed by the
 * stored kind supplies the names, the default currency, the kind's own table and the function that
 * builds its class. Load reads the account row first, then groups, details, state and the kind's
 * own row; Save checks its input before it writes the same parts in one transaction. The kind
 * classes join in through LoadOwnRow, RefusalOfOwnFields, SaveOwnRow and DeleteOwnRow. Detail and
 * state loading, Delete and WriteOff refuse unless Loaded is set and ID is not 0. The account
 * dictionary, the data version and the navigation are updated from AfterCommit callbacks, so they
 * follow what was really stored.
 */
#include "StdAcct.h"

#include "AcctKinds.h"
#include "AcctName.h"
#include "AcctObjBalance.h"
#include "DepositAcct.h"
#include "ErrProcess.h"
#include "Gbk.h"
#include "InvestAccts.h"
#include "LoanAcct.h"
#include "Refusal.h"
#include "Secrets.h"
#include "sdUtils.h"

#include <QVector>
#include <array>

namespace {
using MakeAcct = std::unique_ptr<TStdAcct> (*)();
// Each instantiation is a plain function whose address fits MakeAcct, so the table can hold one
// per class. Kind must derive from TStdAcct and have a default constructor, which has to set its
// own kind.
template <class Kind> std::unique_ptr<TStdAcct> Make()
{
  return std::make_unique<Kind>();
}

// One row per stored kind. make is the kind's own class; while a kind has none, the
// base class stands in for it with the kind set.
struct KindInfo {
  const char *defaultName;
  const char *typeName;
  // An empty text means the kind has no table to clear in DeleteRows. The name is pasted into the
  // SQL text there, so it must stay a literal from this table.
  const char *ownTable;   // cleared by the base delete as well
  // Clear gives this currency to a new account: 1 for the treasury bond and open fund rows, 0 for
  // the others.
  int defaultCurrency;
  MakeAcct make;
};

// The position in the array is the stored kind number, so rows must not be reordered or removed:
// kind 3, for instance, is the credit card row. Row 0 is a filler that lets the kind serve as the
// index without an offset.
const std::array<KindInfo, AcctKindLast + 1> &Kinds()
{
  // A local static is built at the first call, so the table is ready even when another file's
  // static initialisation asks for it.
  static const std::array<KindInfo, AcctKindLast + 1> kinds{{
      {"", "", "", 0, nullptr},
      {"我的现金", "现金账户", "", 0, Make<TCashAcct>},
      {"我的活期", "活期账户", "", 0, Make<TCurrentAcct>},
      {"我的信用卡", "信用卡账户", "TBCreditCardAcct", 0, Make<TCreditCardAcct>},
      {"我的个人支票", "个人支票账户", "", 0, Make<TCheckAcct>},
      {"我的定期存款", "定期账户", "TBDepositAcct", 0, Make<TFixedDepositAcct>},
      {"我的借贷款账户", "借贷款账户", "TBDebtAcct", 0, Make<TDebtAcct>},
      // The asset account removes its own row.
      {"我的资产", "重大资产账户", "", 0, Make<TAssetAcct>},
      {"我的股票", "股票账户", "TBSecurityAcct", 0, Make<TSecurityAcct>},
      {"我的国债", "国债账户", "", 1, Make<TNMarketDebtAcct>},
      {"我的开放式基金", "开放式基金账户", "", 1, Make<TOpenFundAcct>},
      {"我的物品", "家居物品账户", "", 0, Make<TPracAcct>},
      {"我的外汇", "外汇交易账户", "", 0, Make<TExchangeAcct>},
      {"我的保险", "保险账户", "TBInsure", 0, Make<TInsureAcct>},
  }};
  return kinds;
}

// The range check keeps a bad kind from the database from reading outside the array. Callers get
// null for such a kind and must test for it.
const KindInfo *KindOf(int kind)
{
  return kind >= AcctKindFirst && kind <= AcctKindLast ? &Kinds()[kind] : nullptr;
}

// Counts each '?' character, even one inside a quoted text or a comment, so statements meant for
// ExecForAcct may use it as a placeholder only.
int CountParams(const QString &sql)
{
  return int(sql.count(u'?'));
}

// One row that another account loses when this account's transactions are deleted. Delete collects
// these before the rows are gone and posts them with the sign turned once the commit is through.
struct OtherSide {
  int acctID;
  int objectID;
  QDate date;
  Money amount;
  Money cost;
};
}

// ---- construction and class functions --------------------------------------------------

TStdAcct::TStdAcct(int kind) : AcctType(kind)
{
  // AcctType is already set by the initialiser, which Clear needs to find the default name and
  // currency of the kind. A call from a constructor reaches this class's version, not an override
  // in a kind class.
  Clear();
}

TStdAcct::~TStdAcct() = default;

// Gives null for a kind outside the table; a valid kind gives a cleared object that is not loaded
// yet.
std::unique_ptr<TStdAcct> TStdAcct::CreateByKind(int kind)
{
  const KindInfo *info = KindOf(kind);
  if (!info)
    return nullptr;
  return info->make ? info->make() : std::make_unique<TStdAcct>(kind);
}

// The kind has to be read first because it decides which class is built; that object then loads
// itself. Null means the account or its kind was not found. The result of Load is not passed on,
// so a caller that needs the data should look at Loaded.
std::unique_ptr<TStdAcct> TStdAcct::CreateByID(int id)
{
  TKvQuery q;
  if (!q.OpenSQL(QString::fromLatin1(SQL_AcctType), {id}) || q.Eof())
    return nullptr;
  auto acct = CreateByKind(q.FieldByName(QStringLiteral("AcctType")).AsInteger());
  if (acct)
    acct->Load(id);
  return acct;
}

// Without a connection the current one is used; pass one to look into another database.
bool TStdAcct::AcctExists(int id, TDBConnect *connect)
{
  TBaseQuery q(connect ? connect : CurrentConnection());
  return q.HasRows(QString::fromLatin1(SQL_AcctExists), {id});
}

QString TStdAcct::AcctTypeName(int kind)
{
  const KindInfo *info = KindOf(kind);
  return info ? QString::fromUtf8(info->typeName) : QString();
}

QString TStdAcct::DefaultAcctName(int kind)
{
  const KindInfo *info = KindOf(kind);
  return info ? QString::fromUtf8(info->defaultName) : QString();
}

// Gives an empty text both for an unknown kind and for a kind without an own table; DeleteRows
// skips the step in either case.
QString TStdAcct::KindTable(int kind)
{
  const KindInfo *info = KindOf(kind);
  return info ? QString::fromLatin1(info->ownTable) : QString();
}

QString TStdAcct::GetAcctName(int id)
{
  TKvQuery q;
  return q.GetValue(QString::fromLatin1(SQL_AcctName), QStringLiteral("name"), {id});
}

// The id is taken by position, so it must stay the first column of the statement. A failed query
// and one without matches both give an empty set.
QSet<int> TStdAcct::OnlineAccounts(int bank, const QString &clientNo, const QString &name)
{
  QSet<int> ids;
  TKvQuery q;
  q.ForEachRow(QString::fromLatin1(SQL_OnlineAcctsOfBank), {bank, clientNo, name},
               [&ids](const TRowCursor &row) { ids.insert(row.Field(0).AsInteger()); });
  return ids;
}

// Gives 0 for a missing account or a failed query. As 0 is also the default currency of most
// kinds, use AcctExists where the difference matters.
int TStdAcct::GetAcctCurrency(int id)
{
  TKvQuery q;
  if (!q.OpenSQL(QString::fromLatin1(SQL_AcctCurrency), {id}) || q.Eof())
    return 0;
  return q.FieldByName(QStringLiteral("CurrType")).AsInteger();
}

// ---- loading ---------------------------------------------------------------------------

void TStdAcct::Clear()
{
  TBaseObject::Clear();
  const KindInfo *info = KindOf(AcctType);
  // AcctType is not reset here, so a cleared object remains an account of its kind and gets that
  // kind's defaults again.
  Name = info ? QString::fromUtf8(info->defaultName) : QString();
  CurrType = info ? info->defaultCurrency : 0;
  Description.clear();
  CAcct = 0;
  Owner = 0;
  HideFlag = false;
  m_writeOff = 0;
  Finished = false;
  // All of the details, so that an object cleared for the next account carries no
  // password or note of the last one.
  Detail.Clear();
  State.Clear();
  State.LastDownloadDate = QDateTime();
  State.OnlineBalance = Money();
  GroupIDs.clear();
  Loaded = false;
}

// Details and state may be missing without failing the load, as their results are not looked at. A
// failing LoadOwnRow does fail it, and the fields read up to then keep their new values while
// Loaded goes back to false.
bool TStdAcct::Load(int id)
{
  try {
    TKvQuery &q = Query();
    if (!q.OpenSQL(QString::fromLatin1(SQL_SelectAcct), {id}) || q.Eof())
      return false;
    Name = q.FieldByName(QStringLiteral("Name")).AsString();
    CurrType = q.FieldByName(QStringLiteral("CurrType")).AsInteger();
    Description = q.FieldByName(QStringLiteral("Description")).AsString();
    CAcct = q.FieldByName(QStringLiteral("CAcct")).AsInteger();
    ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
    Owner = q.FieldByName(QStringLiteral("Owner")).AsInteger();
    HideFlag = q.FieldByName(QStringLiteral("HideFlag")).AsInteger() > 0;
    m_writeOff = q.FieldByName(QStringLiteral("WriteOff")).AsInteger();
    // Read here too, so that the dictionary entry of a later save is right.
    Finished = q.FieldByName(QStringLiteral("Finished")).AsBoolean();
    // The kind classes set their kind themselves; the base class takes the stored one.
    if (AcctType == 0)
      AcctType = q.FieldByName(QStringLiteral("AcctType")).AsInteger();

    // The query object is used again for the groups, which replaces the account row, so every
    // field of that row must be read above this point.
    GroupIDs.clear();
    if (q.OpenSQL(QString::fromLatin1(SQL_SelectGroups), {ID}))
      for (; !q.Eof(); q.Next())
        GroupIDs.append(q.FieldByName(QStringLiteral("GroupID")).AsString());

    // Set before the parts are read because LoadDetail and LoadState return at once while it is
    // false.
    Loaded = true;
    LoadDetail();
    LoadState();
    if (!LoadOwnRow()) {
      Loaded = false;
      return false;
    }
    return true;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TStdAcct.Load"));
    Loaded = false;
    return false;
  }
}

// Uses a query of its own, apart from the one Load works with. Without a detail row it gives false
// and leaves Detail as it was.
bool TStdAcct::LoadDetail()
{
  if (!Loaded || ID == 0)
    return false;
  try {
    TKvQuery q;
    if (!q.OpenSQL(QString::fromLatin1(SQL_SelectDetail), {ID}) || q.Eof())
      return false;
    Detail.InstitutionID = q.FieldByName(QStringLiteral("InstitutionID")).AsInteger();
    Detail.SetAcctNo(q.FieldByName(QStringLiteral("AcctNo")).AsString());
    Detail.SetCardNo(q.FieldByName(QStringLiteral("CardNo")).AsString());
    Detail.SetClientNo(q.FieldByName(QStringLiteral("ClientNo")).AsString());
    Detail.Rate = q.FieldByName(QStringLiteral("Rate")).AsFloat();
    Detail.SetContact(q.FieldByName(QStringLiteral("Contact")).AsString());
    Detail.SetTele(q.FieldByName(QStringLiteral("Tele")).AsString());
    Detail.BankID = q.FieldByName(QStringLiteral("BankID")).AsInteger();
    Detail.IsOnline = q.FieldByName(QStringLiteral("IsOnline")).AsBoolean();
    // Takes the column's text in its stored form; Save asks StoredPassword for that form again
    // before writing.
    Detail.SetStoredPassword(q.FieldByName(QStringLiteral("Password")).AsString());
    Detail.SetNote(q.FieldByName(QStringLiteral("Note")).AsString());
    return true;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TStdAcct.LoadDetail"));
    return false;
  }
}

bool TStdAcct::LoadState()
{
  if (!Loaded || ID == 0)
    return false;
  TKvQuery q;
  if (!q.OpenSQL(QString::fromLatin1(SQL_SelectState), {ID}) || q.Eof())
    return false;
  State.LastDownloadDate = q.FieldByName(QStringLiteral("LastDownloadDate")).AsDateTime();
  State.OnlineBalance = q.FieldByName(QStringLiteral("OnlineBalance")).AsCurrency();
  return true;
}

// ---- saving ----------------------------------------------------------------------------

bool TStdAcct::NameExists(const QString &name)
{
  TKvQuery q;
  return q.HasRows(QString::fromLatin1(SQL_NameExists), {name, ID});
}

// Turns the group texts into numbers, stopping at the first bad one: " 12 " gives 12, while "12a"
// or an empty text is logged and gives false. ids may then hold the earlier groups, so use it only
// after true. Duplicates are kept.
bool TStdAcct::ParseGroupIDs(QList<int> &ids) const
{
  ids.clear();
  for (const QString &text : GroupIDs) {
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    if (!ok) {
      TErrProcess::LogText(QStringLiteral("账户组编号无效：") + text);
      return false;
    }
    ids.append(id);
  }
  return true;
}

bool TStdAcct::WriteAcctRow()
{
  TKvQuery &q = Query();
  const int hide = HideFlag ? 1 : 0;
  // The ID decides between update and insert. An update also deletes the stored groups, since
  // WriteGroups only inserts. Finished is not among the updated values; for a stored account it is
  // changed through SetFinished.
  if (ID != 0)
    return q.ExecSQL(QString::fromLatin1(SQL_UpdateAcct),
                     {Name, AcctType, CAcct, CurrType, Description, Owner, hide, m_writeOff, ID})
        && q.ExecSQL(QString::fromLatin1(SQL_DeleteGroups), {ID});
  if (!q.ExecSQL(QString::fromLatin1(SQL_InsertAcct),
                 {Name, AcctType, CAcct, CurrType, Description, Owner, hide, Finished, m_writeOff}))
    return false;
  // The new ID is needed at once, because the detail, state and group rows written next are keyed
  // by it.
  ID = int(q.LastInsertId());
  return ID > 0;
}

// The password comes in ready for storing, because Save has to know that it could be produced
// before the transaction starts.
bool TStdAcct::SaveDetail(const QString &password)
{
  TKvQuery q;
  const QVariantList values{Detail.InstitutionID, Detail.AcctNo(), Detail.CardNo(), Detail.ClientNo(),
                            Detail.Rate, Detail.Contact(), Detail.Tele(), Detail.BankID, Detail.IsOnline,
                            password, Detail.Note()};
  // The update takes the ID as its last value and the insert as its first; the values between
  // share one order, which both statements must follow.
  if (q.HasRows(QString::fromLatin1(SQL_SelectDetail), {ID}))
    return q.ExecSQL(QString::fromLatin1(SQL_UpdateDetail), QVariantList(values) << ID);
  return q.ExecSQL(QString::fromLatin1(SQL_InsertDetail), QVariantList{ID} + values);
}

bool TStdAcct::SaveState()
{
  TKvQuery q;
  if (q.HasRows(QString::fromLatin1(SQL_SelectState), {ID}))
    return q.ExecSQL(QString::fromLatin1(SQL_UpdateState), {State.LastDownloadDate, State.OnlineBalance, ID});
  return q.ExecSQL(QString::fromLatin1(SQL_InsertState), {ID, State.LastDownloadDate, State.OnlineBalance});
}

// Relies on WriteAcctRow having removed the old groups in the same transaction; run alone on a
// stored account, it would add to them.
bool TStdAcct::WriteGroups(const QList<int> &ids)
{
  for (int group : ids)
    if (!Query().ExecSQL(QString::fromLatin1(SQL_InsertGroup), {ID, group}))
      return false;
  return true;
}

TAcctDicEntry TStdAcct::DictionaryEntry() const
{
  TAcctDicEntry e;
  e.Name = Name;
  e.ID = ID;
  e.NoLinkedCash = CAcct == 0;
  e.Finished = Finished;
  e.CurrencyText = QString::number(CurrType);
  e.KindText = QString::number(AcctType);
  // A written-off account counts as hidden whatever its own flag says.
  e.Hidden = HideFlag || m_writeOff == 1;
  e.GroupID = 0;
  return e;
}

bool TStdAcct::Save()
{
  // An account linked to itself is stored as having no linked account, which is what 0 means in
  // DictionaryEntry and CashBalanceBefore.
  if (CAcct == ID)
    CAcct = 0;
  // Name is brought into its stored form first, so the empty and duplicate tests below see exactly
  // what would be written.
  Name = SavedAcctName(Name);
  Description = MBCopy(Description, 1, DescMaxLen);
  if (!KindOf(AcctType)) {
    TErrProcess::LogText(QStringLiteral("账户类型无效：") + QString::number(AcctType));
    return false;
  }
  // Parsed before anything is written, so a bad group refuses the save instead of breaking it off
  // halfway.
  QList<int> groups;
  if (!ParseGroupIDs(groups))
    return false;

  // Refused before the work begins, so that a save inside a caller's transaction
  // does not doom it.
  if (const QString why = RefusalOfOwnFields(); !why.isEmpty())
    return Refusal::Refuse(why);
  if (Name.isEmpty()) {  // blanks only, trimmed away above
    TErrProcess::LogText(QStringLiteral("账户名称不能为空！"));
    return false;
  }
  if (NameExists(Name)) {
    TErrProcess::LogText(QStringLiteral("账户") + Name + QStringLiteral("已存在！"));
    return false;
  }
  // Never an empty bank password in place of the one the user typed.
  bool protectedOk = true;
  const QString password = Detail.StoredPassword(&protectedOk);
  if (!protectedOk) {
    const QString text = QStringLiteral("无法读取或生成本机的密钥文件 %1，网上银行密码不能保存！").arg(Secrets::KeyFilePath());
    TErrProcess::LogText(text);
    ShowErrorMsg(text, QString());
    return false;
  }

  // WriteAcctRow sets ID inside the transaction. Say a new account with ID 0 gets 57 and
  // SaveDetail then fails: without putting back 0, the next Save would try to update row 57, which
  // was not kept, instead of inserting.
  const int oldID = ID;
  const bool oldLoaded = Loaded;
  try {
    TDbTransaction work(Query().Connection());
    if (!work.Begun())
      return false;
    // The chain stops at the first failure. WriteAcctRow must stay in front, as it supplies the ID
    // and clears the old groups.
    const bool written = WriteAcctRow() && SaveDetail(password) && SaveState() && WriteGroups(groups) && SaveOwnRow();
    if (!written || !work.Commit()) {
      ID = oldID;
      Loaded = oldLoaded;
      return false;
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TStdAcct.Save"));
    ID = oldID;
    Loaded = oldLoaded;
    return false;
  }
  Loaded = true;
  // Copied here and captured by value, so the callback does not depend on this object still
  // existing or being unchanged when it runs.
  const TAcctDicEntry entry = DictionaryEntry();
  TDbTransaction::AfterCommit(Query().Connection(), [entry] {
    PutAcctInDictionary(entry);
    IncDataVersion();
    NotifyAcctNavRefresh();
  });
  return true;
}

// ---- deleting, writing off -----------------------------------------------------------

bool TStdAcct::ExecForAcct(const QString &sql)
{
  QVariantList params;
  // The account's ID is bound once per placeholder: a statement with three '?' gets ID, ID, ID. A
  // statement that needs any other value cannot go through here.
  for (int i = CountParams(sql); i > 0; --i)
    params.append(ID);
  return Query().ExecSQL(sql, params);
}

// Used by both DeleteRows and WriteOff. It opens no transaction itself, so the caller must hold
// one to keep the three steps together.
bool TStdAcct::DeleteArchivedTransactions()
{
  return ExecForAcct(QString::fromLatin1(SQL_DeleteOldTransactions))
      && ExecForAcct(QString::fromLatin1(SQL_DeleteOldTransRows))
      && ExecForAcct(QString::fromLatin1(SQL_DeleteOldStatements));
}

// Runs inside the transaction of Delete and gives up at the first failing statement, whereupon
// Delete leaves without committing.
bool TStdAcct::DeleteRows()
{
  const QString perAcct = QString::fromLatin1(SQL_DeleteAcctRows);
  if (!(ExecForAcct(QString::fromLatin1(SQL_DeleteStatements))
        && ExecForAcct(QString::fromLatin1(SQL_DeleteTransactions))
        && ExecForAcct(QString::fromLatin1(SQL_DeleteAcct))
        && ExecForAcct(perAcct.arg(QLatin1String("TBAcctState")))
        && ExecForAcct(perAcct.arg(QLatin1String("TBAcctDetail")))))
    return false;
  // AcctType picks the table, so it must be the account's real kind; a wrong one would clear
  // another table and leave this row behind.
  const QString kindTable = KindTable(AcctType);
  if (!kindTable.isEmpty() && !ExecForAcct(perAcct.arg(kindTable)))
    return false;
  return ExecForAcct(perAcct.arg(QLatin1String("TBAcctRelation")))
      && ExecForAcct(QString::fromLatin1(SQL_DeleteSchedules))
      && ExecForAcct(QString::fromLatin1(SQL_DeletePlanSchedules))
      && ExecForAcct(QString::fromLatin1(SQL_DeletePlanTransactions))
      && ExecForAcct(QString::fromLatin1(SQL_DeletePlanTransRows))
      && ExecForAcct(QString::fromLatin1(SQL_DeletePlanStatements))
      && DeleteArchivedTransactions()
      && ExecForAcct(perAcct.arg(QLatin1String("TBAcctTransFee")))
      && ExecForAcct(QString::fromLatin1(SQL_DeleteRemindSettings));
}

bool TStdAcct::Delete()
{
  if (!Loaded || ID == 0)
    return false;
  QVector<OtherSide> others;
  try {
    TDbTransaction work(Query().Connection());
    if (!work.Begun())
      return false;
    // What the other accounts lose with the transactions that go, for the balance cache.
    TKvQuery q;
    // Must run before the deletes, since the rows it reads disappear with them.
    if (!q.OpenSQL(QString::fromLatin1(SQL_OtherSidesOfTrans), {ID, ID, ID}))
      return false;
    for (; !q.Eof(); q.Next())
      others.append({q.FieldByName(QStringLiteral("AcctID")).AsInteger(),
                     q.FieldByName(QStringLiteral("TransObjectID")).AsInteger(),
                     q.FieldByName(QStringLiteral("TransDate")).AsDate(),
                     q.FieldByName(QStringLiteral("Amount")).AsCurrency(),
                     q.FieldByName(QStringLiteral("Cost")).AsCurrency()});
    if (!(DeleteOwnRow() && DeleteRows()) || !work.Commit())
      return false;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TStdAcct.Delete"));
    return false;
  }
  Loaded = false;
  // Only the number is captured, so the object may be gone when the callback runs. ID itself stays
  // set, but with Loaded false a second Delete does nothing.
  const int id = ID;
  TDbTransaction::AfterCommit(Query().Connection(), [id, others] {
    IncDataVersion();
    if (auto *b = AcctObjBalance()) {
      b->RemoveAcct(id);
      // The amounts go back with the opposite sign. If a transfer had put 500 on another account,
      // o.amount is 500 and -500 is posted there on the same date, so its cached balance matches
      // the remaining rows.
      for (const OtherSide &o : others)
        b->Post(o.acctID, o.objectID, -o.amount, o.date, -o.cost);
    }
    RemoveAcctFromDictionary(id);
    NotifyAcctNavRefresh();
  });
  return true;
}

bool TStdAcct::WriteOff()
{
  if (!Loaded || ID == 0)
    return false;
  try {
    TDbTransaction work(Query().Connection());
    if (!work.Begun())
      return false;
    // Unlike Delete, this does not run DeleteRows: the account is marked and its schedules ended,
    // while the archived transactions and the fee rows are removed.
    const bool written = ExecForAcct(QString::fromLatin1(SQL_WriteOffAcct))
        && ExecForAcct(QString::fromLatin1(SQL_EndSchedules))
        && ExecForAcct(QString::fromLatin1(SQL_EndPlanSchedules))
        && DeleteArchivedTransactions()
        && ExecForAcct(QString::fromLatin1(SQL_DeleteAcctRows).arg(QLatin1String("TBAcctTransFee")));
    if (!written || !work.Commit())
      return false;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TStdAcct.WriteOff"));
    return false;
  }
  // Changed only after the commit, so a failed write-off leaves the object as it was;
  // DictionaryEntry below reads it.
  m_writeOff = 1;
  TAcctDicEntry entry = DictionaryEntry();
  entry.Hidden = true;
  TDbTransaction::AfterCommit(Query().Connection(), [entry] {
    IncDataVersion();
    // No list of single changes was collected here as in Delete, so the balance cache is read anew
    // as a whole.
    if (auto *b = AcctObjBalance())
      b->Reload();
    PutAcctInDictionary(entry);
    NotifyAcctNavRefresh();
  });
  return true;
}

bool TStdAcct::Reactivate()
{
  // Goes through a full Save, whose checks may refuse, for example when another account has taken
  // the name meanwhile. The flag is then put back so that the object still shows as written off.
  const int before = m_writeOff;
  SetWriteOff(false);
  if (Save())
    return true;
  m_writeOff = before;
  return false;
}

// ---- small queries ---------------------------------------------------------------------

int TStdAcct::GetAcctType()
{
  // Refreshes the AcctType field as well as returning it. When the account is not found, the value
  // already held is kept and returned.
  TKvQuery q;
  if (q.OpenSQL(QString::fromLatin1(SQL_AcctType), {ID}) && !q.Eof())
    AcctType = q.FieldByName(QStringLiteral("AcctType")).AsInteger();
  return AcctType;
}

bool TStdAcct::IsFinished()
{
  // A stored account is read again, because the flag may have been changed through another object;
  // an unsaved one answers from its field.
  if (ID > 0) {
    TKvQuery q;
    if (q.OpenSQL(QString::fromLatin1(SQL_IsFinished), {ID}) && !q.Eof())
      Finished = q.FieldByName(QStringLiteral("Finished")).AsBoolean();
  }
  return Finished;
}

bool TStdAcct::SetFinished(bool finished)
{
  Finished = finished;
  // An account without a row keeps the flag in memory, and the insert in WriteAcctRow stores it
  // later.
  if (ID <= 0)
    return true;
  TKvQuery q;
  return q.ExecSQL(QString::fromLatin1(SQL_SetFinished), {finished, ID});
}

Money TStdAcct::Balance()
{
  // Without a balance cache the answer is zero, which looks the same as an empty account.
  auto *b = AcctObjBalance();
  return b ? b->GetAcctBalance(ID, true) : Money();
}

// Gives an invalid date when the query fails or returns no row, so test isValid before calculating
// with it.
QDate TStdAcct::LastTransDate()
{
  TKvQuery q;
  if (!q.OpenSQL(QString::fromLatin1(SQL_LastTransDate), {ID}) || q.Eof())
    return QDate();
  return q.FieldByName(QStringLiteral("lastdate")).AsDate();
}

Money TStdAcct::CashBalanceBefore(const QDate &date)
{
  TKvQuery q;
  // The money may sit on a linked cash account: with ID 12 and CAcct 7 the balance of 7 is read,
  // with CAcct 0 that of 12. Only the part in this account's own currency, CurrType, is asked for.
  const int acct = CAcct != 0 ? CAcct : ID;
  if (!q.OpenSQL(QString::fromLatin1(SQL_CashBalanceBefore), {date, acct, CurrType}) || q.Eof())
    return Money();
  return q.FieldByName(QStringLiteral("Bala")).AsCurrency();
}

// The rows are left open in the caller's query, which must outlive the reading.
bool TStdAcct::OpenDailyBalances(TBaseQuery &query, int objectID, const QDate &fromDate, const QDate &toDate)
{
  // Loan and insurance accounts leave their linked account out. With ID 12 and CAcct 7 a stock
  // account binds 12 and 7, a loan account 12 and 12; repeating the ID lets one statement serve
  // both cases.
  const bool withCash = CAcct != 0 && AcctType != akDebt && AcctType != akInsure;
  return query.OpenSQL(QString::fromLatin1(SQL_DailyBalances),
                       {objectID, ID, withCash ? CAcct : ID, fromDate, toDate});
}
