/*
 * Reads and writes category rows and caption texts, and carries most category changes on into the
 * category dictionary. A method writes the table first and registers an AfterCommit callback for
 * the dictionary, so a write that fails leaves the dictionary alone. Save and ToggleHidden need
 * several statements and run them through Transact, while Delete and SetFreq need only one.
 * Captions have no dictionary and go straight to their table.
 */
#include "Category.h"

#include "DicTableUT.h"
#include "ErrProcess.h"
#include "Gbk.h"
#include "SettingUT.h"

namespace {
// Null when there is no dictionary list; each caller tests for it, so table writes work without
// dictionaries.
TCategoryDicTable *CategoryDictionary()
{
  TDicTableList *list = DicTableList();
  return list ? &list->CategoryTable() : nullptr;
}

// Runs work inside one transaction; the object's ID and Loaded flag come back as they
// were when it fails.
template <class Work> bool Transact(TBaseObject &obj, Work work)
{
  // Save's work sets ID and Loaded before the commit. Without putting them back, a failed insert
  // would leave an ID with no row behind it, and the next Save would update nothing instead of
  // inserting.
  const int oldID = obj.ID;
  const bool oldLoaded = obj.Loaded;
  try {
    TDbTransaction t(obj.Query().Connection());
    if (t.Begun() && work() && t.Commit())
      return true;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TBaseObject.Save"));
  }
  obj.ID = oldID;
  obj.Loaded = oldLoaded;
  return false;
}
} // namespace

// ---- TCategory ----------------------------------------------------------------------------

TCategory::TCategory() { Clear(); }

void TCategory::Clear()
{
  ID = 0;
  Name.clear();
  ParentID = 0;
  CType = 1;
  Freq = 0;
  Mandatory = false;
  Description.clear();
  Hidden = false;
}

// The fields are assigned only once a row is found, so an unknown ID leaves the object's earlier
// values in place.
bool TCategory::Load(int id)
{
  try {
    TKvQuery &q = Query();
    if (!q.OpenSQL(QString::fromLatin1(SQL_Select), {id}) || q.Eof())
      return false;
    ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
    Name = q.FieldByName(QStringLiteral("CName")).AsString();
    ParentID = q.FieldByName(QStringLiteral("ID1")).AsInteger();
    CType = q.FieldByName(QStringLiteral("CType")).AsInteger();
    Freq = q.FieldByName(QStringLiteral("Freq")).AsInteger();
    Mandatory = q.FieldByName(QStringLiteral("Mandatory")).AsBoolean();
    Description = q.FieldByName(QStringLiteral("Description")).AsString();
    Hidden = q.FieldByName(QStringLiteral("HideFlag")).AsInteger() == 1;
    Loaded = true;
    return true;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TCategory.Load"));
    return false;
  }
}

bool TCategory::Save()
{
  // Trimming comes first so that blanks do not use up the limit. Limits count GBK bytes: 20 bytes
  // hold ten Chinese characters.
  Name = MBCopy(Name.trimmed(), 1, NameLimit);
  Description = MBCopy(Description, 1, DescriptionLimit);
  int childrenRetyped = 0;
  int parentFreq = Freq;
  const bool saved = Transact(*this, [&] {
    TKvQuery &q = Query();
    if (ID > 0) {
      if (!q.ExecSQL(QString::fromLatin1(SQL_Update),
                     {ParentID, Name, CType, Freq, Mandatory, Description, Hidden ? 1 : 0, ID}))
        return false;
    } else {
      // A Freq below 1 means no position was chosen, and the category goes behind its siblings:
      // with 7 as their highest it gets 8, and a first child gets 1.
      if (Freq < 1) {
        if (!q.OpenSQL(QString::fromLatin1(SQL_MaxFreq), {ParentID}))
          return false;
        Freq = q.FieldByName(QStringLiteral("MFreq")).AsInteger() + 1;
      }
      if (!q.ExecSQL(QString::fromLatin1(SQL_Insert),
                     {ParentID, Name, CType, Freq, Mandatory, Description, Hidden ? 1 : 0}))
        return false;
      // Needed before the type is looked up below, where a new top category is its own root.
      ID = int(q.LastInsertId());
      Loaded = true;
    }
    // A child carries its top category's type; a top category passes its type on.
    const int root = ParentID != 0 ? ParentID : ID;
    // A top category reads back the type just written; a child takes its parent's instead of its
    // own. A child written with type 1 under a parent of type 2 gets CType 2 here, and the update
    // below then corrects its row too, since that row has ID1 = root and a differing type.
    if (!q.OpenSQL(QString::fromLatin1(SQL_CTypeOf), {root}))
      return false;
    if (!q.Eof()) {
      CType = q.FieldByName(QStringLiteral("CType")).AsInteger();
      if (ParentID != 0)
        parentFreq = q.FieldByName(QStringLiteral("Freq")).AsInteger();
    }
    if (!q.ExecSQL(QString::fromLatin1(SQL_SetChildrenCType), {CType, root, CType}))
      return false;
    // The update skips rows that already have the type, so this is 0 unless some row really
    // changed.
    childrenRetyped = q.RowsAffected();
    return true;
  });
  if (!saved)
    return false;
  // Read after the transaction because the insert may have just assigned Freq.
  if (ParentID == 0)
    parentFreq = Freq;
  const QString text = CategoryDicText(Name, ParentID != 0, CType);
  // Copies for the callback, which must not depend on the object still existing or being unchanged
  // when the commit comes.
  const int id = ID, parent = ParentID, freq = Freq, ctype = CType;
  const QString hide = Hidden ? QStringLiteral("1") : QStringLiteral("0");
  TDbTransaction::AfterCommit(Query().Connection(), [=] {
    if (TCategoryDicTable *dic = CategoryDictionary()) {
      // Only types 1 and 2 are entered here; a category saved with another type is taken out of
      // the dictionary.
      if (childrenRetyped > 0)
        dic->Load();  // the children's entries change kind with their parent
      else if (ctype == 1 || ctype == 2)
        dic->AddCategory(text, id, hide, parent, parentFreq, freq);
      else
        dic->RemoveByID(id);
    }
    IncDataVersion();
  });
  return true;
}

bool TCategory::Delete()
{
  if (!Loaded || ID == 0)
    return false;
  // The built-in test compares numbers and comes first; the other two each run a query.
  if (IsSystem() || HasChildren() || IsUsed()) {
    TErrProcess::LogText(QStringLiteral("类别") + Name + QStringLiteral("仍在使用，不能删除"));
    return false;
  }
  const int id = ID;
  if (!Query().ExecSQL(QString::fromLatin1(SQL_Delete), {id}))
    return false;
  TDbTransaction::AfterCommit(Query().Connection(), [id] {
    if (TCategoryDicTable *dic = CategoryDictionary())
      dic->RemoveByID(id);
    IncDataVersion();
  });
  return true;
}

bool TCategory::HasChildren(int id) { return Query().HasRows(QString::fromLatin1(SQL_HasChildren), {OwnOr(id)}); }

bool TCategory::NameExists(const QString &name)
{
  return Query().HasRows(QString::fromLatin1(SQL_NameExists), {name, ID});
}

bool TCategory::IsUsed(int id) { return Query().HasRows(QString::fromLatin1(SQL_IsUsed), {OwnOr(id)}); }

// Changes the table and the dictionary but not the object's own Freq, and does not raise the data
// version.
bool TCategory::SetFreq(int id, int freq)
{
  if (!Query().ExecSQL(QString::fromLatin1(SQL_SetFreq), {freq, id}))
    return false;
  TDbTransaction::AfterCommit(Query().Connection(), [id, freq] {
    if (TCategoryDicTable *dic = CategoryDictionary())
      dic->SetFreq(id, freq);
  });
  return true;
}

// Load overwrites this object with the category id, and with its parent when withParent is set, so
// do not call it on an object holding unsaved edits. The inner call passes false and so climbs one
// level only; its result does not affect the answer.
bool TCategory::IncFreq(int id, bool withParent)
{
  const TSettings *settings = Settings();
  if (settings && settings->CateSortMode == 1)
    return false;
  if (!Load(id) || !SetFreq(id, Freq + 1))
    return false;
  if (withParent && ParentID > 0)
    IncFreq(ParentID, false);
  return true;
}

bool TCategory::ToggleHidden(int id)
{
  if (!Load(id))
    return false;
  const bool hidden = !Hidden;
  const int flag = hidden ? 1 : 0;
  const bool done = Transact(*this, [&] {
    TKvQuery &q = Query();
    if (!q.ExecSQL(QString::fromLatin1(SQL_SetHidden), {flag, id}))
      return false;
    // Children take the same flag whatever they had, so showing a top category also shows children
    // that were hidden one by one.
    if (ParentID == 0)
      return q.ExecSQL(QString::fromLatin1(SQL_SetChildrenHidden), {flag, id});
    // A visible child needs a visible parent; hiding a child leaves the parent as it is.
    if (!hidden)
      return q.ExecSQL(QString::fromLatin1(SQL_SetHidden), {0, ParentID});
    return true;
  });
  if (!done)
    return false;
  Hidden = hidden;
  TDbTransaction::AfterCommit(Query().Connection(), [id] {
    if (TCategoryDicTable *dic = CategoryDictionary())
      dic->ToggleHidden(id);
    IncDataVersion();
  });
  return true;
}

// ---- TIncExpCaption -------------------------------------------------------------------------

TIncExpCaption::TIncExpCaption() { Clear(); }

void TIncExpCaption::Clear()
{
  // Save inserts for any ID below 1, so -1 marks a caption without a row.
  ID = -1;
  Name.clear();
  IsSys = false;
  IsHiden = false;
}

bool TIncExpCaption::Load(int id)
{
  // Clearing first means a failed load leaves a blank caption, not the previous one.
  Clear();
  if (id < 0)
    return true;
  try {
    TKvQuery &q = Query();
    if (!q.OpenSQL(QString::fromLatin1(SQL_Select), {id}))
      return false;
    if (!q.Eof()) {
      ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
      Name = q.FieldByName(QStringLiteral("Name")).AsString();
      IsSys = q.FieldByName(QStringLiteral("IsSys")).AsBoolean();
      IsHiden = q.FieldByName(QStringLiteral("IsHiden")).AsBoolean();
    }
    // With no such row the ID stays -1, so a later Save inserts a new caption.
    Loaded = true;
    return true;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TIncExpCaption.Load"));
    return false;
  }
}

bool TIncExpCaption::Save()
{
  if (Name.trimmed().isEmpty())
    return false;
  TKvQuery &q = Query();
  if (ID < 1) {
    if (!q.ExecSQL(QString::fromLatin1(SQL_Insert), {Name, IsSys, IsHiden}))
      return false;
    ID = int(q.LastInsertId());
    return true;
  }
  return q.ExecSQL(QString::fromLatin1(SQL_Update), {Name, IsSys, IsHiden, ID});
}

bool TIncExpCaption::Delete()
{
  if (!Loaded || ID == 0)
    return false;
  return Query().ExecSQL(QString::fromLatin1(SQL_Delete), {ID});
}

bool TIncExpCaption::NameExists(const QString &name)
{
  return Query().HasRows(QString::fromLatin1(SQL_NameExists), {name, ID});
}

// The stored rows keep their IDs, so the old user categories must be deleted before the insert or
// the IDs could collide. Neither the dictionary nor the data version is touched here.
bool TCategory::WriteHouseholdSet(TDBConnect &connect, int household, QString *error)
{
  TDbTransaction t(&connect);
  TBaseQuery q(&connect);
  if (q.ExecSQL(QString::fromLatin1(SQL_DeleteUserCategories))
      && q.ExecSQL(QString::fromLatin1(SQL_InsertStoredCategories), {household}) && t.Commit())
    return true;
  if (error)
    *error = connect.LastError();
  return false;
}
