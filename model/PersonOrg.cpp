/*
 * Moves persons and institutions between TBPerson and memory, and keeps the shared person
 * dictionary in step with the table. Save and Delete write the row first and hand the dictionary
 * update to TDbTransaction::AfterCommit, so it follows the commit. Two counters shared by all
 * objects merge the reloads of many saves into one.
 */
#include "PersonOrg.h"

#include "DicTableUT.h"
#include "ErrProcess.h"
#include "Gbk.h"

namespace {
// Every save asks for a reload after its commit; the first one that runs reloads every
// save committed so far, so that a work of many saves (an import) reloads once.
quint64 g_reloadsAsked = 0;
quint64 g_reloadedUpTo = 0;

void ReloadPersonDictionary(quint64 asked)
{
  if (asked <= g_reloadedUpTo)
    return;
  // Covers every request numbered so far: with saves 1, 2 and 3 waiting, the callback of 1 sets
  // this to 3, and those of 2 and 3 then return at the check above.
  g_reloadedUpTo = g_reloadsAsked;
  if (TDicTableList *list = DicTableList())
    list->PersonTable().Reload();
}

// A birthday the book cannot know: none, or the zero date older books wrote for it.
QDate KnownBirth(const TField &field)
{
  if (field.IsNull())
    return {};
  const QDate d = field.AsDate();
  // 1899-12-30 itself counts as unknown; 1899-12-31 is the first day accepted.
  return d.isValid() && d > QDate(1899, 12, 30) ? d : QDate();
}
} // namespace

// Leaves Type alone; the subclasses set theirs after calling this.
void TPersonOrg::Clear()
{
  ID = 0;
  Name.clear();
  Connect.clear();
  Address.clear();
  Birth = QDate();
  Icon = 0;
}

bool TPersonOrg::Load(int id)
{
  try {
    TKvQuery &q = Query();
    if (q.OpenSQL(QString::fromLatin1(SQL_Select), {id}) && !q.Eof()) {
      ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
      Name = q.FieldByName(QStringLiteral("Name")).AsString();
      Type = q.FieldByName(QStringLiteral("Type")).AsInteger();
      Connect = q.FieldByName(QStringLiteral("Connect")).AsString();
      Address = q.FieldByName(QStringLiteral("Address")).AsString();
      Birth = KnownBirth(q.FieldByName(QStringLiteral("Birth")));
      IsMale = q.FieldByName(QStringLiteral("Sex")).AsInteger() == 0;
      Icon = q.FieldByName(QStringLiteral("Icon")).AsInteger();
      Loaded = true;
      return true;
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TPersonOrg.Load"));
  }
  // Reached by a missing row and by an exception; the other fields are not reset.
  ID = 0;
  Loaded = false;
  return false;
}

bool TPersonOrg::Save()
{
  // The cuts change the object itself, so it ends up holding the texts that are written.
  Name = MBCopy(Name.trimmed(), 1, NameLimit);
  Address = MBCopy(Address, 1, AddressLimit);
  Connect = MBCopy(Connect, 1, ConnectLimit);
  const QVariant birth = Birth.isValid() ? QVariant(Birth) : QVariant();
  const int sex = IsMale ? 0 : 1;
  TKvQuery &q = Query();
  try {
    if (ID != 0) {
      if (!q.ExecSQL(QString::fromLatin1(SQL_Update), {Name, Type, Address, Connect, birth, sex, Icon, ID}))
        return false;
    } else {
      if (!q.ExecSQL(QString::fromLatin1(SQL_Insert), {Name, Type, Address, Connect, birth, sex, Icon}))
        return false;
      ID = int(q.LastInsertId());
    }
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TPersonOrg.Save"));
    return false;
  }
  Loaded = true;
  // The number is drawn now, not when the callback runs, which lets a later callback see that an
  // earlier one covered it.
  TDbTransaction::AfterCommit(q.Connection(), [asked = ++g_reloadsAsked] {
    ReloadPersonDictionary(asked);
    IncDataVersion();
  });
  return true;
}

bool TPersonOrg::IsReferenced()
{
  TKvQuery &q = Query();
  // A failed check counts as referred to: nothing is deleted on a doubt.
  if (!q.OpenSQL(QString::fromLatin1(SQL_IsReferenced), {ID}) || q.Eof())
    return true;
  return q.FieldByName(QStringLiteral("Used")).AsInteger() != 0;
}

bool TPersonOrg::Delete()
{
  if (ID == 0 || IsReferenced())
    return false;
  // Clear() zeroes ID before the callback needs it.
  const int id = ID;
  if (!Query().ExecSQL(QString::fromLatin1(SQL_Delete), {id}))
    return false;
  Clear();
  TDbTransaction::AfterCommit(Query().Connection(), [id] {
    if (TDicTableList *list = DicTableList())
      list->PersonTable().RemoveByID(id);
    IncDataVersion();
  });
  return true;
}

bool TPersonOrg::NameExists(const QString &name)
{
  // The own ID is left out, so a person does not clash with itself.
  return Query().HasRows(QString::fromLatin1(SQL_NameExists), {ID, name});
}
