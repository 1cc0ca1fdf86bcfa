/*
 * Drives an account's overview rows from one table: the same list adds the grid rows, fills them
 * from the account, checks them and carries edits back. Table and grid are tied by the row's name,
 * so AddRows must have run on a grid before the other methods look rows up in it. Edits go into
 * the account object first and reach the book through the account's own Save, or through a row's
 * Write.
 */
#include "AcctAttrTable.h"

#include "DicFill.h"
#include "Refusal.h"
#include "sdUtils.h"

namespace {
bool HasRow(const TAcctAttr &attr, const TStdAcct &acct) { return KindInMask(attr.Kinds, acct.AcctType); }

// Whether a pick row shows one of its choices. One that shows none (the account's key
// is not among them: the online institution while no plug-in is installed, a bank no
// longer listed) is not saved, so that the key the account holds is kept.
bool ShowsChoice(const TAttrGrid &grid, const TAcctAttr &attr)
{
  const TAttrRow &row = grid.At(grid.Row(attr.Name));
  for (const TKeyItem &item : row.Items)
    if (item.Text == row.Text)
      return true;
  return false;
}

TAttrValue ValueOf(const TAttrGrid &grid, const TAcctAttr &attr)
{
  const int row = grid.Row(attr.Name);
  return {grid.Text(row), attr.Kind == TAttrKind::Pick ? grid.PickKey(row) : 0};
}
}  // namespace

Money TAttrValue::Amount() const
{
  // Commas go first, so "1,234.50" is parsed as "1234.50". Text that does not parse gives zero,
  // which a caller cannot tell from a typed 0.
  Money value;
  return Money::TryParse(QString(Text).remove(u',').trimmed(), value) ? value : Money();
}

void TAcctAttrTable::AddRows(TAttrGrid &grid) const
{
  for (const TAcctAttr &attr : m_rows)
    grid.AddRow(attr.Name, attr.Kind, attr.Tag, attr.ReadOnly());
}

void TAcctAttrTable::Fill(TAttrGrid &grid, TStdAcct &acct) const
{
  for (const TAcctAttr &attr : m_rows) {
    const int row = grid.Row(attr.Name);
    const bool has = HasRow(attr, acct);
    // A row of the account's kind that Shown hides is still filled below, because Validate and
    // Save test the kind alone and read its cell too.
    grid.SetVisible(row, has && (!attr.Shown || attr.Shown(acct)));
    if (!has)
      continue;
    if (attr.Caption)
      grid.SetCaption(row, attr.Caption(acct));
    if (attr.ReadOnlyFor)
      grid.Model()->Rows[row].ReadOnly = attr.ReadOnlyFor(acct);
    // AcctItems wins over Items when a row has both. A row without Key asks for key 0.
    if (attr.Kind == TAttrKind::Pick)
      grid.FillPickRow(row, attr.AcctItems ? attr.AcctItems(acct) : attr.Items ? attr.Items() : TKeyStrings(),
                       attr.Key ? attr.Key(acct) : 0);
    else if (attr.Text)
      grid.SetText(row, attr.Text(acct));
  }
}

bool TAcctAttrTable::Validate(const TAttrGrid &grid, TStdAcct &acct) const
{
  for (const TAcctAttr &attr : m_rows) {
    if (!attr.Check || !HasRow(attr, acct))
      continue;
    if (const QString why = attr.Check(acct, ValueOf(grid, attr)); !why.isEmpty()) {
      ShowMsg(why, QString(), MB::ICONWARNING);
      return false;
    }
  }
  return true;
}

bool TAcctAttrTable::Save(const TAttrGrid &grid, TStdAcct &acct, QString &reason) const
{
  // The values are set on the account before it is saved once, so a failed save leaves them in the
  // account object.
  for (const TAcctAttr &attr : m_rows)
    if (attr.Set && HasRow(attr, acct) && (attr.Kind != TAttrKind::Pick || ShowsChoice(grid, attr)))
      attr.Set(acct, ValueOf(grid, attr));
  if (!acct.Save()) {
    reason = QStringLiteral("账户属性没有保存到账本（写入失败），修改的内容仍保留，离开时会再次询问。");
    return false;
  }
  return true;
}

bool TAcctAttrTable::SaveRow(const TAttrGrid &grid, int row, TStdAcct &acct, QString &reason,
                             const QString &notWritten) const
{
  const TAcctAttr *attr = RowOf(grid, row);
  const bool alone = attr && attr->Write;
  // A row with Write skips Save unless WriteAfterSave is set. A row without Write, or a grid row
  // the table does not know, is handled by Save alone.
  if ((!alone || attr->WriteAfterSave) && !Save(grid, acct, reason))
    return false;
  if (!alone)
    return true;
  // Cleared first, so that a refusal left from an earlier call is not given as the reason for this
  // one.
  Refusal::Clear();
  if (attr->Write(acct, ValueOf(grid, *attr)))
    return true;
  reason = Refusal::Last().isEmpty() ? notWritten : Refusal::Last();
  return false;
}

const TAcctAttr *TAcctAttrTable::RowOf(const TAttrGrid &grid, int row) const
{
  if (row < 0 || row >= grid.Count())
    return nullptr;
  for (const TAcctAttr &attr : m_rows)
    if (attr.Name == grid.At(row).Name)
      return &attr;
  return nullptr;
}

// Id 0 is the default of rows without an id, so only a nonzero id finds one particular row.
int TAcctAttrTable::GridRowOfId(const TAttrGrid &grid, int id) const
{
  for (const TAcctAttr &attr : m_rows)
    if (attr.Id == id)
      return grid.Row(attr.Name);
  return -1;
}

TAcctAttr AcctNameAttr(const QString &name, const TAcctNameTexts &texts)
{
  return {.Name = name,
          .Tag = 1,
          .Text = [](TStdAcct &acct) { return acct.Name; },
          .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Name = value.Text.trimmed(); },
          .Check = [texts](TStdAcct &acct, const TAttrValue &value) { return AcctNameRefusal(acct, value.Text, texts); }};
}

TKeyStrings PersonChoices(int typeBits, const QString &none)
{
  TKeyStrings items;
  LoadPersonStrings(typeBits, items);
  if (!none.isEmpty())
    items.prepend({none, 0});
  return items;
}
