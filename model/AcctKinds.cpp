/*
 * Reads and writes the limit of a credit card and the records of an account group. A group is put
 * together from four queries on one shared query object: its name row, bank details, state and
 * members. Save writes back the name and details but not the state or members, while Delete
 * removes the rows of all four tables. After a successful save or delete, the data version is
 * raised and the navigation page refreshed once the transaction has committed.
 */
#include "AcctKinds.h"

#include "ErrProcess.h"
#include "Gbk.h"
#include "NameRow.h"

#include <array>

// ---- credit cards ----------------------------------------------------------------------

bool TCreditCardAcct::LoadOwnRow()
{
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_Select), {ID}))
    return false;
  // A card without a row loads with a zero limit and still succeeds; false is kept for a query
  // that fails.
  Limited = q.Eof() ? Money() : q.FieldByName(QStringLiteral("Limited")).AsCurrency();
  return true;
}

bool TCreditCardAcct::SaveOwnRow()
{
  TKvQuery q;
  // The two statements take their values in opposite order: the update ends with ID for its where
  // clause, the insert begins with it.
  if (q.HasRows(Sql(SQL_Select), {ID}))
    return q.ExecSQL(Sql(SQL_Update), {Limited, ID});
  return q.ExecSQL(Sql(SQL_Insert), {ID, Limited});
}

// ---- groups ----------------------------------------------------------------------------

void TStdGroup::Clear()
{
  TBaseObject::Clear();
  Name.clear();
  Detail.Clear();
  State.Clear();
  State.LastDownloadDate = QDateTime();
  State.OnlineBalance = Money();
  MemberIDs.clear();
  Loaded = false;
}

bool TStdGroup::Load(int id)
{
  if (id <= 0)
    return false;
  try {
    TKvQuery &q = Query();
    if (!q.OpenSQL(Sql(SQL_Select), {id}) || q.Eof())
      return false;
    // Cleared only after the row is found, so an unknown id leaves the earlier contents in place.
    // From here on, a failed query returns false with the group partly filled and Loaded false.
    Clear();
    Name = q.FieldByName(QStringLiteral("Name")).AsString();
    if (!q.OpenSQL(Sql(SQL_SelectDetail), {id}))
      return false;
    if (!q.Eof()) {
      Detail.InstitutionID = q.FieldByName(QStringLiteral("InstitutionID")).AsInteger();
      Detail.SetAcctNo(q.FieldByName(QStringLiteral("AcctNo")).AsString());
      Detail.SetCardNo(q.FieldByName(QStringLiteral("CardNo")).AsString());
      Detail.SetClientNo(q.FieldByName(QStringLiteral("ClientNo")).AsString());
      // Kept to four decimals, as a currency value.
      Detail.Rate = Money::FromDouble(q.FieldByName(QStringLiteral("Rate")).AsFloat()).ToDouble();
      Detail.SetContact(q.FieldByName(QStringLiteral("Contact")).AsString());
      Detail.SetTele(q.FieldByName(QStringLiteral("Tele")).AsString());
      Detail.IsOnline = q.FieldByName(QStringLiteral("IsOnline")).AsBoolean();
      Detail.SetStoredPassword(q.FieldByName(QStringLiteral("Password")).AsString());
      Detail.SetNote(q.FieldByName(QStringLiteral("Note")).AsString());
      Detail.BankID = q.FieldByName(QStringLiteral("BankID")).AsInteger();
      Detail.Loaded = true;
    }
    if (!q.OpenSQL(Sql(SQL_SelectState), {id}))
      return false;
    if (!q.Eof()) {
      State.LastDownloadDate = q.FieldByName(QStringLiteral("LastDownloadDate")).AsDateTime();
      State.OnlineBalance = q.FieldByName(QStringLiteral("OnlineBalance")).AsCurrency();
      State.ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
    }
    if (!q.OpenSQL(Sql(SQL_SelectMembers), {id}))
      return false;
    for (; !q.Eof(); q.Next())
      MemberIDs.append(q.FieldByName(QStringLiteral("AcctID")).AsInteger());
    // ID and Loaded are set last, after the four queries have succeeded.
    ID = id;
    Loaded = true;
    return true;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TStdGroup.Load"));
    Loaded = false;
    return false;
  }
}

// The bank number is a 1-based index into the icon table: bank 3 looks up icon 5. Where several
// persons share the icon, the lowest ID wins.
int TStdGroup::InstitutionForBank(int bankID)
{
  static constexpr std::array<int, 6> icons{1, 2, 5, 4, 9, 8};
  if (bankID < 1 || bankID > int(icons.size()))
    return 0;
  TKvQuery q;
  if (!q.OpenSQL(Sql(SQL_InstitutionByIcon), {icons[bankID - 1]}) || q.Eof())
    return 0;
  return q.FieldByName(QStringLiteral("ID")).AsInteger();
}

bool TStdGroup::NameExists(const QString &name)
{
  TKvQuery q;
  // Compares the name in the form Save stores it, so two long names that differ only past the cut
  // count as the same. The group's own row is left out by its ID.
  return q.HasRows(Sql(SQL_NameExists), {MBCopy(name.trimmed(), 1, NameMaxLen), ID});
}

bool TStdGroup::SaveDetail()
{
  TKvQuery q;
  // One list serves both statements, since GroupID comes last in each: as the where value of the
  // update and as the final column of the insert. A change to the column order must be made in
  // both statements and here.
  const QVariantList values{Detail.InstitutionID, Detail.BankID, Detail.AcctNo(), Detail.CardNo(),
                            Detail.ClientNo(),    Detail.Rate,   Detail.Contact(), Detail.Tele(),
                            Detail.IsOnline,      Detail.StoredPassword(), Detail.Note(), ID};
  const bool present = q.HasRows(Sql(SQL_SelectDetail), {ID});
  return q.ExecSQL(Sql(present ? SQL_UpdateDetail : SQL_InsertDetail), values);
}

bool TStdGroup::Save()
{
  Name = MBCopy(Name.trimmed(), 1, NameMaxLen);
  // For an online group the bank number decides the institution, overwriting what was set before;
  // a bank number outside 1-6 stores 0.
  if (Detail.IsOnline)
    Detail.InstitutionID = InstitutionForBank(Detail.BankID);
  if (!SaveNameRow(*this, Name, SQL_Select, SQL_Update, SQL_Insert, "TStdGroup.Save", [this] { return SaveDetail(); }))
    return false;
  Loaded = true;
  // The callback captures nothing, so it does not depend on this group still existing when the
  // commit happens.
  TDbTransaction::AfterCommit(Query().Connection(), [] {
    IncDataVersion();
    NotifyAcctNavRefresh();
  });
  return true;
}

bool TStdGroup::Delete()
{
  if (ID <= 0)
    return true;
  try {
    TDbTransaction work(Query().Connection());
    TKvQuery &q = Query();
    // The chain stops at the first failure, before Commit is reached. The group row goes last,
    // after the rows that refer to it.
    const bool done = work.Begun() && q.ExecSQL(Sql(SQL_DeleteMembers), {ID})
                      && q.ExecSQL(Sql(SQL_DeleteState), {ID}) && q.ExecSQL(Sql(SQL_DeleteDetail), {ID})
                      && q.ExecSQL(Sql(SQL_Delete), {ID}) && work.Commit();
    if (!done)
      return false;
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TStdGroup.Delete"));
    return false;
  }
  // Reset only after the commit, so a failed delete keeps the ID and can be tried again. Name and
  // Detail keep their values.
  ID = -1;
  Loaded = false;
  MemberIDs.clear();
  TDbTransaction::AfterCommit(Query().Connection(), [] {
    IncDataVersion();
    NotifyAcctNavRefresh();
  });
  return true;
}
