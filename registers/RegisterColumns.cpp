/*
 * Holds one constant table that describes the register columns and turns a register's list of ids
 * into grid columns. In Build, Column makes a column from its catalogue entry and flags, then
 * ApplyRow lays the register's own rows for that id over it. Def uses the id as an index into the
 * table, which is right only because the order is checked at compile time. IdOfField goes the
 * other way, from a field name back to the id.
 */
#include "RegisterColumns.h"

#include "DicTableUT.h"

#include <array>
#include <string_view>

namespace {
// Each flag is one bit, so an entry can combine them: Computed | Thousands is 16 + 8 = 24. An
// entry with 0 is a plain column, shown at first and not fixed.
enum Flag : unsigned {
  Fixed = 1,       // listed in the column chooser, always shown
  Internal = 2,    // read by the register only: never shown nor listed
  Off = 4,         // listed in the column chooser, not shown at first
  Thousands = 8,   // amounts with thousands separators
  Computed = 16,   // not a field of the list: calculated, read-only, never sorted
  TextList = 32,   // a text whose cell also opens a list of stored texts
  PersonName = 64  // a person's key shown by the person's name
};

struct TColumnDef {
  TRegCol Id;
  const char *Field;
  const char *Caption;  // UTF-8; internal columns are captioned by their field
  TGridColumnKind Kind;
  int Width;
  unsigned Flags;
};

// Shared by the TransName entry and ActivityCaption, so both give the same text.
constexpr const char *Activity = "活 动";

using K = TGridColumnKind;
// The size follows TRegCol::Count, so an id added to the enum without an entry here stops the
// build. A new entry must stand at the place its id has in the enum.
constexpr std::array<TColumnDef, size_t(TRegCol::Count)> ColumnCatalogue{{
    {TRegCol::TransDate, "TransDate", "交易日期", K::Date, 90, Fixed},
    {TRegCol::CategoryID, "CategoryID", "收支项目", K::Lookup, 170, Fixed},
    // Wide enough for the largest amount an entry may carry.
    {TRegCol::Inc, "Inc", "收 入", K::Amount, 130, Thousands},
    {TRegCol::Exp, "Exp", "支 出", K::Amount, 130, Thousands},
    {TRegCol::ID, "ID", "", K::Integer, 60, Internal},
    {TRegCol::Description, "Description", "说 明", K::Text, 220, TextList},
    {TRegCol::PersonID, "PersonID", "人 员", K::Lookup, 80, Off | PersonName},
    {TRegCol::Bala, "Bala", "余 额", K::Amount, 110, Computed | Thousands},
    {TRegCol::TransType, "TransType", "", K::Integer, 60, Internal},
    {TRegCol::XX, "XX", "", K::Integer, 60, Internal},
    {TRegCol::FIID, "FIID", "", K::Text, 60, Internal},
    {TRegCol::CategoryName, "CategoryName", "", K::Text, 60, Internal},
    {TRegCol::CAcct, "CAcct", "资金账户", K::Lookup, 90, 0},
    {TRegCol::Interest, "Interest", "利 息", K::Amount, 110, Thousands},
    {TRegCol::TransObjectID, "TransObjectID", "证券代码名称", K::Lookup, 140, 0},
    {TRegCol::Price, "Price", "价 格", K::Text, 80, 0},
    {TRegCol::Quantity, "Quantity", "数 量", K::Integer, 80, 0},
    {TRegCol::Commission, "Commission", "佣 金", K::Amount, 80, Thousands},
    {TRegCol::TotalFee, "TotalFee", "费 用", K::Amount, 80, Thousands},
    {TRegCol::AMT, "AMT", "金 额", K::Amount, 110, Thousands},
    {TRegCol::PriceQuant, "PriceQuant", "价 格", K::Amount, 110, Thousands},
    {TRegCol::TransName, "TransName", Activity, K::Text, 100, Fixed},
    {TRegCol::Decr, "Decr", "领取金额", K::Amount, 110, Thousands},
    {TRegCol::Corpus, "Corpus", "本 金", K::Amount, 110, Thousands},
    {TRegCol::Charge, "Charge", "金 额", K::Amount, 110, Thousands},
    {TRegCol::BalaIn, "BalaIn", "待收本金", K::Amount, 110, Computed | Thousands},
    {TRegCol::BalaOut, "BalaOut", "应偿本金", K::Amount, 110, Computed | Thousands},
    {TRegCol::OutCurr, "OutCurr", "卖出货币", K::Lookup, 80, Fixed},
    {TRegCol::InCurr, "InCurr", "买入货币", K::Lookup, 80, Fixed},
    {TRegCol::QuoteName, "quoteName", "报价方式", K::Text, 140, Computed},
    {TRegCol::Rate, "Rate", "汇 率", K::Price, 90, Thousands},
    {TRegCol::OutSum, "OutSum", "卖出金额", K::Amount, 120, Thousands},
    {TRegCol::InSum, "InSum", "买入金额", K::Amount, 120, Thousands},
}};

// Setting bit 0x20 folds the case of ASCII letters: 'Q' (0x51) becomes 'q' (0x71). Some other
// characters would fold together too, but the catalogue's field names consist of letters only.
// Being constexpr, it can serve the compile-time check.
constexpr bool CaseEqual(std::string_view a, std::string_view b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20))
      return false;
  return true;
}

// Every id has its own entry at its own place, and no two fields share a name.
constexpr bool ColumnCatalogueInOrder()
{
  for (size_t i = 0; i < ColumnCatalogue.size(); ++i) {
    if (size_t(ColumnCatalogue[i].Id) != i)
      return false;
    // IdOfField ignores case and returns the first match, so of two names differing only in case
    // the later could never be found.
    for (size_t j = i + 1; j < ColumnCatalogue.size(); ++j)
      if (CaseEqual(ColumnCatalogue[i].Field, ColumnCatalogue[j].Field))
        return false;
  }
  return true;
}
static_assert(ColumnCatalogueInOrder(), "the register column catalogue lists each TRegCol once, in the enum's order");

// The bounds check of at() matters for TRegCol::Count, which IdOfField returns for an unknown
// field: it throws instead of reading past the table.
const TColumnDef &Def(TRegCol id) { return ColumnCatalogue.at(size_t(id)); }
}  // namespace

namespace RegColumns {

QString Field(TRegCol id) { return QString::fromLatin1(Def(id).Field); }

QString Caption(TRegCol id)
{
  const TColumnDef &def = Def(id);
  // Internal entries have an empty caption, so the field name stands in: the ID column is
  // captioned "ID".
  return def.Flags & Internal ? Field(id) : QString::fromUtf8(def.Caption);
}

TGridColumn Column(TRegCol id)
{
  const TColumnDef &def = Def(id);
  TGridColumn column = MakeColumn(Field(id), Caption(id), def.Kind, def.Width);
  // The column's Tag tells how the chooser treats it: 100 for a fixed column, -1 for an internal
  // one that is not listed.
  if (def.Flags & Fixed)
    column.Tag = 100;
  if (def.Flags & Internal) {
    column.Visible = false;
    column.Tag = -1;
  }
  // Only the visibility changes. The Tag stays as it was, so the column can still be listed and
  // switched on.
  if (def.Flags & Off)
    column.Visible = false;
  column.Thousands = def.Flags & Thousands;
  if (def.Flags & Computed) {
    column.Calculated = true;
    column.ReadOnly = true;
  }
  column.Button = def.Flags & TextList;
  if (def.Flags & PersonName)
    column.DisplayText = [](const QVariant &key) {
      // The tables are asked for at each display, not captured. Without them, or with a key of 0
      // or less, the cell shows blank.
      TDicTableList *dics = DicTableList();
      return dics && key.toInt() > 0 ? dics->PersonTable().NameOf(key.toInt()) : QString();
    };
  return column;
}

QString ActivityCaption() { return QString::fromUtf8(Activity); }

namespace {
// Lays one register row over a column already built from the catalogue. An empty caption, a width
// of 0 and an unset optional or function leave the column's value alone.
void ApplyRow(TGridColumn &column, const TRegColumnRow &row)
{
  if (!row.Caption.isEmpty())
    column.Caption = row.Caption;
  // Comes after the row's caption on purpose: the activity column replaces it with the shared
  // caption. It also sets Visible, so a column the catalogue hides is shown.
  switch (row.Show) {
  case TRegColShow::Catalogue: break;
  case TRegColShow::ListOnly: column.Visible = false; break;
  case TRegColShow::Internal:
    column.Visible = false;
    column.Tag = -1;
    break;
  case TRegColShow::Activity:
    column.Caption = ActivityCaption();
    column.Visible = true;
    column.Tag = 100;
    break;
  }
  if (row.Width > 0)
    column.Width = row.Width;
  if (row.Kind)
    column.Kind = *row.Kind;
  // A row can make a column read-only but not undo it, so a computed column stays closed to
  // typing. CellButton is optional instead, so a row can also take away the button of a TextList
  // column.
  column.ReadOnly = column.ReadOnly || row.ReadOnly;
  if (row.CellButton)
    column.Button = *row.CellButton;
  column.RightAlign = column.RightAlign || row.RightAlign;
  if (row.DisplayText)
    column.DisplayText = row.DisplayText;
}
}  // namespace

QVector<TGridColumn> Build(const QVector<TRegCol> &ids, const TRegColumnTable &table)
{
  QVector<TGridColumn> columns;
  columns.reserve(ids.size());
  for (const TRegCol id : ids) {
    columns.append(Column(id));
    // Each row naming the id is applied, not just the first, so a later one wins: widths of 90 and
    // then 120 give 120. A row whose id the register does not list has no effect.
    for (const TRegColumnRow &row : table)
      if (row.Id == id)
        ApplyRow(columns.last(), row);
  }
  return columns;
}

TRegCol TypeChoiceColumn(const TRegColumnTable &table, TRegCol fallback)
{
  // The first row marked ChoosesType decides; later ones are not looked at.
  for (const TRegColumnRow &row : table)
    if (row.ChoosesType)
      return row.Id;
  return fallback;
}

TRegCol IdOfField(const QString &field)
{
  for (const TColumnDef &def : ColumnCatalogue)
    if (field.compare(QLatin1String(def.Field), Qt::CaseInsensitive) == 0)
      return def.Id;
  // Count is not a column. Test for it before passing the result to Field, Caption or Column,
  // whose lookup would throw.
  return TRegCol::Count;
}

}  // namespace RegColumns
