/*
 * Turns dictionary entries into the lists a window offers for a choice. A loader picks a
 * dictionary from the common table list, builds a TIndex filter, puts it into that dictionary and
 * collects the accepted entries into a TKeyListModel or a plain TKeyStrings. The filter stays in
 * the dictionary after the fill, so a loader sets its own before reading. In a drop-down, a filter
 * already saved in the model takes precedence over the one just set. The held-object loaders run
 * the normal load first and then drop what the account does not hold; memo texts and transaction
 * types come straight from a query.
 */
#include "DicFill.h"

#include "AcctObjBalance.h"

#include <QSet>
#include <algorithm>
#include <climits>

// ---- TKeyListModel -----------------------------------------------------------------------

int TKeyListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Count(); }

QVariant TKeyListModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= Count())
    return {};
  const TKeyItem &item = m_items[index.row()];
  switch (role) {
  case Qt::DisplayRole: return DicDisplayText(item.Text);
  case MarkupRole: return item.Text;
  case KeyRole: return item.Key;
  default: return {};
  }
}

// Rebuilds the key-to-row map from scratch, since a removal shifts the rows behind it. With
// duplicate keys the first row wins, so IndexOfKey finds the topmost one.
void TKeyListModel::Reindex()
{
  m_rows.clear();
  for (int i = 0; i < Count(); ++i)
    if (!m_rows.contains(m_items[i].Key))
      m_rows.insert(m_items[i].Key, i);
}

// Only the items go; SavedFilter and Tag stay, so a later FillDropDown still uses them.
// ClearDropDown drops those too.
void TKeyListModel::Clear() { SetItems({}); }

void TKeyListModel::SetItems(const QList<TKeyItem> &items)
{
  beginResetModel();
  m_items = items;
  // Must run before endResetModel, because views may ask for rows and keys as soon as the reset
  // ends.
  Reindex();
  endResetModel();
}

void TKeyListModel::AddOrReplace(const QString &text, int key)
{
  const int row = IndexOfKey(key);
  if (row >= 0) {
    m_items[row].Text = text;
    emit dataChanged(index(row), index(row));
    return;
  }
  beginInsertRows(QModelIndex(), Count(), Count());
  // Count() is still the old size here and so equals the row the new item gets: with 3 items the
  // key maps to row 3. After the append it would be one too high.
  m_rows.insert(key, Count());
  m_items.append({text, key});
  endInsertRows();
}

void TKeyListModel::Delete(int row)
{
  if (row < 0 || row >= Count())
    return;
  beginRemoveRows(QModelIndex(), row, row);
  m_items.removeAt(row);
  // Deleting row 1 of 4 moves rows 2 and 3 to 1 and 2, so their map entries have to be renewed.
  Reindex();
  endRemoveRows();
}

// ---- filling ---------------------------------------------------------------------------------

namespace {
TDicTableList *Dics() { return DicTableList(); }

// ",v," of one value; ",v1,v2," of several.
QString FilterList(const QList<int> &values)
{
  if (values.isEmpty())
    return QString();
  // {3, 12} gives ",3,12,". The commas at both ends let a value be searched as a whole: ",1," does
  // not occur in ",12,".
  QString text = QStringLiteral(",");
  for (int v : values)
    text += QString::number(v) + u',';
  return text;
}

void SetFilter(TDicTable &dic, const TIndex &filter, bool enabled)
{
  dic.Filter = filter;
  dic.FilterEnabled = enabled;
}

// Tag carries the enabled flag beside the filter; FillDropDown reads the two back as a pair.
void SaveFilter(const TDicTable &dic, TKeyListModel &dropDown)
{
  dropDown.SavedFilter = dic.Filter;
  dropDown.Tag = dic.FilterEnabled ? 1 : 0;
}

// Accepted entries, one item per ID (the first entry of the ID), with or without
// their markup.
QList<TKeyItem> AcceptedItems(const TDicTable &dic, bool markup, int aboveID = INT_MIN)
{
  QList<TKeyItem> items;
  QSet<int> seen;
  for (int i = 0; i < dic.Count(); ++i) {
    const ADicRec &rec = dic.Items(i);
    // An ID counts as seen only once an entry of it is accepted, so a rejected entry does not
    // block a later one with the same ID. The bound is exclusive: with aboveID 100, ID 100 is
    // skipped and 101 can pass.
    if (rec.ID <= aboveID || seen.contains(rec.ID) || !dic.Accept(i))
      continue;
    seen.insert(rec.ID);
    items.append({markup ? rec.Text : DicDisplayText(rec.Text), rec.ID});
  }
  return items;
}

// Fills the drop-down under the filter, saving it first when asked.
void FillWith(TDicTable &dic, TKeyListModel &dropDown, const TIndex &filter, bool enabled, bool save)
{
  SetFilter(dic, filter, enabled);
  // Has to come before FillDropDown, which puts any saved filter back over the one just set.
  // Without save, a filter kept from an earlier load therefore decides the selection, not the one
  // passed in.
  if (save)
    SaveFilter(dic, dropDown);
  FillDropDown(dic, dropDown);
}

void FillStringsWith(TDicTable &dic, TKeyStrings &strings, const TIndex &filter, bool enabled)
{
  SetFilter(dic, filter, enabled);
  FillStrings(dic, strings);
}

TIndex TextFilter(const QString &text1, const QString &text2 = QString())
{
  TIndex f;
  f.Text1 = text1;
  f.Text2 = text2;
  return f;
}

QString One(int value) { return FilterList({value}); }
} // namespace

void FillDropDown(TDicTable &dic, TKeyListModel &dropDown)
{
  if (dropDown.SavedFilter)
    SetFilter(dic, *dropDown.SavedFilter, dropDown.Tag != 0);
  dropDown.SetItems(AcceptedItems(dic, true));
}

void FillStrings(TDicTable &dic, TKeyStrings &strings) { strings = AcceptedItems(dic, false); }

// Appends without clearing, so a caller that refills the same list must empty it first. A failed
// query adds nothing.
void LoadMemoTemplates(TKeyStrings &strings)
{
  TKvQuery q;
  if (q.OpenSQL(QString::fromUtf8(TTransTypeLists::SQL_MemoTemplates)))
    for (; !q.Eof(); q.Next())
      strings.append({q.FieldByName(QStringLiteral("Name")).AsString(), q.FieldByName(QStringLiteral("ID")).AsInteger()});
}

void ClearDropDown(TKeyListModel &dropDown)
{
  dropDown.Clear();
  dropDown.SavedFilter.reset();
  dropDown.Tag = 0;
}

// ---- accounts

namespace {
TIndex AcctFilter(quint16 kinds, int linkFilter, const QList<int> &currencies)
{
  TIndex f;
  f.KindSet = kinds;
  // With no kinds given, linkFilter and currencies are ignored and their fields keep the defaults
  // of TIndex.
  if (kinds != 0) {
    f.Int1 = linkFilter;
    f.Text1 = FilterList(currencies);
  }
  f.Int2 = 0;  // unfinished accounts only
  return f;
}
} // namespace

void LoadAcctDropDown(quint16 kinds, TKeyListModel &dropDown, int linkFilter, const QList<int> &currencies,
                      int extraAcct)
{
  TDicTableList *dics = Dics();
  if (!dics)
    return ClearDropDown(dropDown);
  TAcctDicTable &accts = dics->AcctTable();
  FillWith(accts, dropDown, AcctFilter(kinds, linkFilter, currencies), true, true);
  // Runs after the fill because SetItems replaces everything. The saved filter does not know this
  // account, so a plain FillDropDown later loses it unless the filter accepts it.
  if (extraAcct > 0 && accts.FindID(extraAcct))
    dropDown.AddOrReplace(accts.NameOf(extraAcct), extraAcct);
}

void LoadAcctStrings(quint16 kinds, TKeyStrings &strings, int linkFilter, const QList<int> &currencies, int extraAcct)
{
  TDicTableList *dics = Dics();
  if (!dics)
    return strings.clear();
  TAcctDicTable &accts = dics->AcctTable();
  FillStringsWith(accts, strings, AcctFilter(kinds, linkFilter, currencies), true);
  // A plain list has no key map, so it is searched to avoid listing the extra account twice.
  const bool listed = std::any_of(strings.cbegin(), strings.cend(), [extraAcct](const TKeyItem &i) { return i.Key == extraAcct; });
  if (extraAcct > 0 && !listed && accts.FindID(extraAcct))
    strings.append({accts.NameOf(extraAcct), extraAcct});
}

// ---- categories

void LoadCategoryDropDown(TKeyListModel &dropDown, bool includeHidden)
{
  // A visible category has "0" in Index.Text1, which ",0," selects; an empty text sets no such
  // condition. Without dictionaries the drop-down keeps its items.
  if (TDicTableList *dics = Dics())
    FillWith(dics->CategoryTable(), dropDown, TextFilter(includeHidden ? QString() : QStringLiteral(",0,")), true, false);
}

void LoadUserCategoryDropDown(TKeyListModel &dropDown)
{
  TDicTableList *dics = Dics();
  if (!dics)
    return;
  TCategoryDicTable &categories = dics->CategoryTable();
  SetFilter(categories, TextFilter(QStringLiteral(",0,")), true);
  // Takes the items directly instead of through FillDropDown, so a filter saved in the model plays
  // no part here.
  dropDown.SetItems(AcceptedItems(categories, true, 100));
}

void RemoveHiddenCategories(TKeyListModel &dropDown, int selectedCategory)
{
  TDicTableList *dics = Dics();
  if (!dics)
    return;
  TCategoryDicTable &categories = dics->CategoryTable();
  const ADicRec *selected = categories.FindID(selectedCategory);
  // Only the direct parent is rescued, not further ancestors. If hidden category 120 is selected
  // and its FatherID is 105, both 120 and 105 stay. Without a parent this is 0 and the test below
  // cannot match.
  const int parent = selected && selected->Extra ? selected->Extra->FatherID : 0;
  QList<TKeyItem> kept;
  for (const TKeyItem &item : dropDown.Items()) {
    const ADicRec *rec = categories.FindID(item.Key);
    // A key the dictionary does not know counts as not hidden, so its item stays.
    const bool hidden = rec && rec->Index.Text1 != QLatin1String("0");
    if (!hidden || item.Key == selectedCategory || (parent > 0 && item.Key == parent))
      kept.append(item);
  }
  dropDown.SetItems(kept);
}

// ---- persons

namespace {
// Bits 1, 2, 4 stand for the person types 0, 1, 2.
QString PersonTypeList(int typeBits)
{
  // Type bits 5 (binary 101) give types 0 and 2, hence ",0,2,". Higher bits are ignored, so 8
  // gives an empty text.
  QList<int> types;
  for (int type = 0; type <= 2; ++type)
    if (typeBits & (1 << type))
      types.append(type);
  return FilterList(types);
}

void FillPersons(int typeBits, TKeyListModel &dropDown, bool save)
{
  TDicTableList *dics = Dics();
  if (!dics)
    return;
  TPersonDicTable &persons = dics->PersonTable();
  if (PersonTypeList(typeBits).isEmpty()) {
    persons.FilterEnabled = false;  // a filter saved earlier in the drop-down applies
    FillDropDown(persons, dropDown);
    return;
  }
  FillWith(persons, dropDown, TextFilter(QString(), PersonTypeList(typeBits)), true, save);
}
} // namespace

void LoadPersonDropDown(int typeBits, TKeyListModel &dropDown) { FillPersons(typeBits, dropDown, true); }
// Unlike LoadPersonDropDown this does not save its filter, so one already stored in the model
// remains in force.
void LoadPersonColDropDown(int typeBits, TKeyListModel &dropDown) { FillPersons(typeBits, dropDown, false); }

void LoadPersonStrings(int typeBits, TKeyStrings &strings)
{
  TDicTableList *dics = Dics();
  if (!dics)
    return strings.clear();
  const QString types = PersonTypeList(typeBits);
  // With no type chosen the filter is switched off instead of being applied with an empty type
  // list.
  FillStringsWith(dics->PersonTable(), strings, TextFilter(QString(), types), !types.isEmpty());
}

// ---- transaction objects

namespace {
TDicTable *ObjTable(TObjDicKind kind)
{
  TDicTableList *dics = Dics();
  return dics ? &dics->TransObjectTable().Table(kind) : nullptr;
}

void FillObjects(TObjDicKind kind, TKeyListModel &dropDown, const TIndex &filter, bool enabled, bool save)
{
  if (TDicTable *dic = ObjTable(kind))
    FillWith(*dic, dropDown, filter, enabled, save);
  else
    ClearDropDown(dropDown);
}

void FillObjectStrings(TObjDicKind kind, TKeyStrings &strings, const TIndex &filter, bool enabled)
{
  if (TDicTable *dic = ObjTable(kind))
    FillStringsWith(*dic, strings, filter, enabled);
  else
    strings.clear();
}

TIndex SecuFilter(int marketGroup, int currency)
{
  // Group 6 is selected by currency in Text1, the other groups by group number in Text2: (6, 3)
  // gives Text1 ",3,", while (2, 3) gives Text2 ",2," and ignores the currency.
  return marketGroup == 6 ? TextFilter(One(currency)) : TextFilter(QString(), One(marketGroup));
}

TIndex PracFilter(int kind) { return kind < 2 ? TIndex{} : TextFilter(One(kind)); }
} // namespace

// Saves a disabled filter, which replaces any narrower one kept from an earlier load and so makes
// a refill unfiltered as well.
void LoadCurrencyDropDown(TKeyListModel &dropDown) { FillObjects(TObjDicKind::Currency, dropDown, {}, false, true); }
void LoadCurrencyStrings(TKeyStrings &strings) { FillObjectStrings(TObjDicKind::Currency, strings, {}, false); }

QString CurrencyName(int currency)
{
  const TDicTable *dic = ObjTable(TObjDicKind::Currency);
  return dic ? dic->NameOf(currency) : QString();
}

QString AcctCurrencyText(int acct)
{
  TDicTableList *dics = Dics();
  const ADicRec *rec = dics ? dics->AcctTable().FindID(acct) : nullptr;
  return rec ? rec->Index.Text1 : QString();
}

void LoadSecuDropDown(int marketGroup, TKeyListModel &dropDown, int currency)
{
  // A group below 1 means no market is chosen: the list is emptied and the saved filter forgotten,
  // so a refill does not revive the previous market.
  if (marketGroup < 1)
    return ClearDropDown(dropDown);
  FillObjects(TObjDicKind::Security, dropDown, SecuFilter(marketGroup, currency), true, true);
}

void LoadSecuStrings(int marketGroup, TKeyStrings &strings, int currency)
{
  FillObjectStrings(TObjDicKind::Security, strings, SecuFilter(marketGroup, currency), true);
}

void LoadAllSecuDropDown(TKeyListModel &dropDown)
{
  // Nothing is saved here, so an older saved filter may still be in the model. Tag 0 makes
  // FillDropDown put it back disabled.
  dropDown.Tag = 0;
  FillObjects(TObjDicKind::Security, dropDown, {}, false, false);
}

void LoadFundDropDown(int currency, TKeyListModel &dropDown)
{
  FillObjects(TObjDicKind::Fund, dropDown, TextFilter(One(currency)), true, true);
}
void LoadFundStrings(int currency, TKeyStrings &strings)
{
  FillObjectStrings(TObjDicKind::Fund, strings, TextFilter(One(currency)), true);
}
void LoadAllFundsDropDown(TKeyListModel &dropDown) { FillObjects(TObjDicKind::Fund, dropDown, {}, false, true); }

void LoadBondDropDown(int currency, TKeyListModel &dropDown)
{
  FillObjects(TObjDicKind::Bond, dropDown, TextFilter(One(currency)), true, true);
}
void LoadBondStrings(int currency, TKeyStrings &strings)
{
  FillObjectStrings(TObjDicKind::Bond, strings, TextFilter(One(currency)), true);
}
void LoadAllBondsDropDown(TKeyListModel &dropDown) { FillObjects(TObjDicKind::Bond, dropDown, {}, false, true); }

void LoadPracObjDropDown(TKeyListModel &dropDown, int kind)
{
  // Set before the fill because FillDropDown uses Tag as the enabled flag whenever the model holds
  // a saved filter.
  dropDown.Tag = kind < 2 ? 0 : 1;
  FillObjects(TObjDicKind::PracObj, dropDown, PracFilter(kind), kind >= 2, false);
}
void LoadPracObjStrings(TKeyStrings &strings, int kind)
{
  FillObjectStrings(TObjDicKind::PracObj, strings, PracFilter(kind), kind >= 2);
}
void LoadPracTypeDropDown(TKeyListModel &dropDown) { FillObjects(TObjDicKind::PracType, dropDown, {}, false, false); }
void LoadPracTypeStrings(TKeyStrings &strings) { FillObjectStrings(TObjDicKind::PracType, strings, {}, false); }

// ---- held objects

namespace {
bool KeepsObject(int obj, int keptObject, int account)
{
  if (obj == keptObject)
    return true;
  const TAcctObjBalance *cache = AcctObjBalance();
  // Without a balance cache or an entry for the account, only the kept object passes. A negative
  // balance counts as held, since the test is for non-zero.
  const TAcctObjBalanceItem *item = cache ? cache->FindItem(account, obj) : nullptr;
  return item && !item->LastSum.IsZero();
}

QList<TKeyItem> HeldOnly(const QList<TKeyItem> &items, int keptObject, int account)
{
  QList<TKeyItem> kept;
  for (const TKeyItem &item : items)
    if (KeepsObject(item.Key, keptObject, account))
      kept.append(item);
  return kept;
}
} // namespace

void KeepHeldObjects(TKeyListModel &dropDown, int keptObject, int account)
{
  // Leaves the saved filter alone, so a later FillDropDown brings the removed objects back until
  // this is called again.
  dropDown.SetItems(HeldOnly(dropDown.Items(), keptObject, account));
}

void KeepHeldObjects(TKeyStrings &strings, int keptObject, int account)
{
  strings = HeldOnly(strings, keptObject, account);
}

void LoadHeldSecuDropDown(int marketGroup, TKeyListModel &dropDown, int keptObject, int account, int currency)
{
  // The load must come first: it replaces the whole list and would undo the narrowing.
  LoadSecuDropDown(marketGroup, dropDown, currency);
  KeepHeldObjects(dropDown, keptObject, account);
}

void LoadHeldSecuStrings(int marketGroup, TKeyStrings &strings, int keptObject, int account, int currency)
{
  LoadSecuStrings(marketGroup, strings, currency);
  KeepHeldObjects(strings, keptObject, account);
}

void LoadHeldFundDropDown(int currency, int keptObject, TKeyListModel &dropDown, int account)
{
  LoadFundDropDown(currency, dropDown);
  KeepHeldObjects(dropDown, keptObject, account);
}

void LoadHeldFundStrings(int currency, int keptObject, TKeyStrings &strings, int account)
{
  LoadFundStrings(currency, strings);
  KeepHeldObjects(strings, keptObject, account);
}

void LoadHeldBondDropDown(int currency, int keptObject, TKeyListModel &dropDown, int account)
{
  LoadBondDropDown(currency, dropDown);
  KeepHeldObjects(dropDown, keptObject, account);
}

void LoadHeldBondStrings(int currency, int keptObject, TKeyStrings &strings, int account)
{
  LoadBondStrings(currency, strings);
  KeepHeldObjects(strings, keptObject, account);
}

// ---- transaction types

namespace {
// Appends the types whose ID is not in left, the IDs to leave out, in the query's order.
void AddTransTypes(TKeyStrings &strings, std::initializer_list<int> left)
{
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(TTransTypeLists::SQL_TransTypes)))
    return;
  for (; !q.Eof(); q.Next()) {
    const int id = q.FieldByName(QStringLiteral("ID")).AsInteger();
    if (std::find(left.begin(), left.end(), id) == left.end())
      strings.append({q.FieldByName(QStringLiteral("Name")).AsString(), id});
  }
}
} // namespace

void LoadCashTransTypes(TKeyStrings &strings)
{
  // Starts from an empty list, whereas LoadOtherTransTypes adds to what the caller already has.
  strings.clear();
  AddTransTypes(strings, {11, 12, 15, 20, 21, 27, 28, 41, 44, 45, 49, 50, 51});
}

void LoadOtherTransTypes(TKeyStrings &strings) { AddTransTypes(strings, {1, 2}); }
