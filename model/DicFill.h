#pragma once
// The fillers: they apply the dictionaries to the lists the windows show. A key
// drop-down shows a TKeyListModel (items of display text with markup and an integer
// key); a plain list is a TKeyStrings of display texts (markup removed) and keys.
// Each filler sets the dictionary filter that its kind of field needs; a drop-down
// keeps a copy of the filter ("saved") so that filling it again, after the user added
// an entry on the spot, gives the same selection.

#include "DicList.h"
#include "DicTableUT.h"

#include <QAbstractListModel>
#include <QHash>
#include <optional>

class TKeyListModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum Role { KeyRole = Qt::UserRole + 1, MarkupRole };
  using QAbstractListModel::QAbstractListModel;

  // Qt::DisplayRole: the text without markup (DicDisplayText); MarkupRole the text as
  // the dictionary holds it; KeyRole the key.
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

  int Count() const { return int(m_items.size()); }
  const TKeyItem &Item(int row) const { return m_items[row]; }
  const QList<TKeyItem> &Items() const { return m_items; }
  int IndexOfKey(int key) const { return m_rows.value(key, -1); }
  // The key of a row; 0 (none) for a row that does not exist.
  int KeyAt(int row) const { return row >= 0 && row < Count() ? m_items[row].Key : 0; }
  void Clear();
  // Replaces the text of the item with this key, or appends a new item.
  void AddOrReplace(const QString &text, int key);
  // Replaces every item at once.
  void SetItems(const QList<TKeyItem> &items);
  void Delete(int row);

  // The filter saved by the last filler that saves, and the saved filter-enabled flag.
  std::optional<TIndex> SavedFilter;
  int Tag = 0;

private:
  void Reindex();
  QList<TKeyItem> m_items;
  QHash<int, int> m_rows;
};

// Fills a drop-down with every accepted entry (full text and ID); a filter saved in the
// drop-down is put into the dictionary first, with its Tag as the enabled flag.
void FillDropDown(TDicTable &dic, TKeyListModel &dropDown);
// The drop-down column of a tree grid shows the same model.
inline void FillColumnDropDown(TDicTable &dic, TKeyListModel &dropDown) { FillDropDown(dic, dropDown); }
// Clears the list and adds every accepted entry as (display text, ID).
void FillStrings(TDicTable &dic, TKeyStrings &strings);
// The stored description texts (Name, ID).
void LoadMemoTemplates(TKeyStrings &strings);
// Empties the drop-down and forgets its saved filter.
void ClearDropDown(TKeyListModel &dropDown);

// ---- accounts
// kinds: bit n for kind n; linkFilter one of LinkFilter; currencies: the account
// currencies wanted (empty: any). Unfinished accounts only; the extra account (a
// finished one already chosen) is kept selectable.
namespace LinkFilter {
inline constexpr int WithoutLinkedCash = 1;  // only accounts without a linked cash account
inline constexpr int Any = 3;
}  // namespace LinkFilter
void LoadAcctDropDown(quint16 kinds, TKeyListModel &dropDown, int linkFilter = 3, const QList<int> &currencies = {},
                      int extraAcct = 0);
void LoadAcctStrings(quint16 kinds, TKeyStrings &strings, int linkFilter = 3, const QList<int> &currencies = {},
                     int extraAcct = 0);
// ---- categories
void LoadCategoryDropDown(TKeyListModel &dropDown, bool includeHidden);
inline void LoadCategoryColDropDown(TKeyListModel &dropDown, bool includeHidden)
{
  LoadCategoryDropDown(dropDown, includeHidden);
}
// Visible categories of the user (IDs above 100).
void LoadUserCategoryDropDown(TKeyListModel &dropDown);
// Deletes every hidden category but the selected one and its parent.
void RemoveHiddenCategories(TKeyListModel &dropDown, int selectedCategory);
// ---- persons: type bits 1 family members, 2 other contacts, 4 institutions (PersonTypes.h)
void LoadPersonDropDown(int typeBits, TKeyListModel &dropDown);
void LoadPersonColDropDown(int typeBits, TKeyListModel &dropDown);
void LoadPersonStrings(int typeBits, TKeyStrings &strings);
// ---- currencies
void LoadCurrencyDropDown(TKeyListModel &dropDown);
void LoadCurrencyStrings(TKeyStrings &strings);
QString CurrencyName(int currency);
// The account's currency ID as text; empty for an unknown account.
QString AcctCurrencyText(int acct);
// ---- securities (market groups of OpenSecuritiesByMarket; group 6 by currency)
void LoadSecuDropDown(int marketGroup, TKeyListModel &dropDown, int currency = 0);
inline void LoadSecuDropDownByKind(int marketGroup, TKeyListModel &dropDown, int currency = 0)
{
  LoadSecuDropDown(marketGroup, dropDown, currency);
}
void LoadSecuStrings(int marketGroup, TKeyStrings &strings, int currency = 0);
void LoadAllSecuDropDown(TKeyListModel &dropDown);
// ---- funds and bonds of a currency
void LoadFundDropDown(int currency, TKeyListModel &dropDown);
void LoadFundStrings(int currency, TKeyStrings &strings);
void LoadAllFundsDropDown(TKeyListModel &dropDown);
void LoadBondDropDown(int currency, TKeyListModel &dropDown);
void LoadBondStrings(int currency, TKeyStrings &strings);
void LoadAllBondsDropDown(TKeyListModel &dropDown);
// ---- household items of a kind (below 2: all) and the kinds
inline constexpr int AllPracKinds = 0;
void LoadPracObjDropDown(TKeyListModel &dropDown, int kind);
void LoadPracObjStrings(TKeyStrings &strings, int kind);
void LoadPracTypeDropDown(TKeyListModel &dropDown);
void LoadPracTypeStrings(TKeyStrings &strings);
// ---- what an account holds: the plain filler, then KeepHeldObjects
void LoadHeldSecuDropDown(int marketGroup, TKeyListModel &dropDown, int keptObject, int account, int currency = 0);
void LoadHeldSecuStrings(int marketGroup, TKeyStrings &strings, int keptObject, int account, int currency = 0);
inline void LoadAcctHeldSecuDropDown(int marketGroup, int keptObject, int account, TKeyListModel &dropDown,
                                     int currency = 0)
{
  LoadHeldSecuDropDown(marketGroup, dropDown, keptObject, account, currency);
}
void LoadHeldFundDropDown(int currency, int keptObject, TKeyListModel &dropDown, int account);
void LoadHeldFundStrings(int currency, int keptObject, TKeyStrings &strings, int account);
void LoadHeldBondDropDown(int currency, int keptObject, TKeyListModel &dropDown, int account);
void LoadHeldBondStrings(int currency, int keptObject, TKeyStrings &strings, int account);
// Keeps the kept object and the objects of which the account holds a non-zero amount
// (balance cache, all dates); deletes every other item.
void KeepHeldObjects(TKeyListModel &dropDown, int keptObject, int account);
void KeepHeldObjects(TKeyStrings &strings, int keptObject, int account);
// ---- transaction types
struct TTransTypeLists {
  SQL_STATEMENT(SQL_TransTypes, "select * from TBTransType order by ID");
  SQL_STATEMENT(SQL_MemoTemplates, "select * from TBMemoTemp");
};
// Every type but those that only move holdings or adjust a balance.
void LoadCashTransTypes(TKeyStrings &strings);
// Appends every type but income and expense.
void LoadOtherTransTypes(TKeyStrings &strings);
