#pragma once
// The dictionaries: in-memory lookup tables of the open book for everything the user
// picks from a list (categories, accounts, persons and institutions, currencies,
// securities, treasury bonds, open funds, household items and their kinds). Each
// entry holds its ID, the text a drop-down shows (with markup, below) and a few
// attributes by which a drop-down is filtered. They are rebuilt when a book opens
// and kept current by the model's saves and deletes, so that no window queries the
// book to fill a list or show a name.
//
// Display-text markup of an entry:
//   a colour suffix: a grave accent, "$00" and the blue, green and red bytes in
//   hexadecimal; everything from the first grave accent on is the suffix;
//   a second column: the first "," separates the name from a second text;
//   a code separator: character 4 between two parts of a name (code and name).
//
// Lookups by ID are constant time: a hash of the first entry of every ID sits beside
// the ordered list. A change in the middle of the list only marks the hashes stale from
// that position; the next lookup brings them up to date in one walk, so that a run of
// saves (an import commits thousands of accounts) costs one walk, not one per save.

#include "AcctNotify.h"
#include "BusinessUT.h"
#include "TransObjNotify.h"

#include <QHash>
#include <QString>
#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

// Colours of the markup (each written after a grave accent).
inline constexpr char DicColourIncome[] = "$003E7749";    // income categories, other contacts
inline constexpr char DicColourExpense[] = "$00426CC4";   // expense categories, institutions
inline constexpr char DicColourTransfer[] = "$00CA3C6A";  // account-transfer rows
inline constexpr QChar DicCodeSeparator = QChar(4);

// The attributes of an entry, and the shape of a dictionary's filter.
struct TIndex {
  int Int1 = 3;          // entry: 0 or 1; filter: 0 or 1 to match, 2 and above any
  int Int2 = 3;
  QString Text1;         // entry: a decimal value; filter: ",v1,v2," or empty for any
  QString Text2;
  quint16 KindSet = 0;   // filter only: bit n for account kind n (replaces Text2)
  quint8 Hidden = 0;     // account entries: hidden or written off
  int GroupID = 0;       // account entries: the account's group
  bool operator==(const TIndex &) const = default;
};

// What a category entry carries besides its attributes.
struct TCategoryExtra {
  int PFreq = 0;     // frequency of its top category (its own when it is one)
  int Freq = 0;
  int FatherID = 0;  // 0 for a top category
  int ID = 0;
};

struct ADicRec {
  QString Text;
  int ID = 0;
  TIndex Index;
  std::optional<TCategoryExtra> Extra;
};

// The text without its colour suffix, its first "," replaced by " | ".
QString DicDisplayText(const QString &text);
// Trimmed, cut at the first grave accent and, for the entries of a table with a second
// column (categories), at the last ","; then with squeeze every blank and character 4
// removed, else cut at the first character 4 (the code of a code and name).
QString CleanDicName(const QString &text, bool squeeze = false, bool secondColumn = false);
// The name a report shows: as CleanDicName, but of a code and name the name (the part
// after character 4, the second display column).
QString ShownDicName(const QString &text, bool secondColumn = false);
QString ZeroPadInt(int n, int width);
// A category's entry text: name (after two blanks for a child), "," and "收  入" with
// the income colour for type 1, else "支  出" with the expense colour.
QString CategoryDicText(const QString &name, bool child, int ctype);

class TDicTable : public TsdObject {
public:
  TDicTable() = default;
  ~TDicTable() override;
  TDicTable(const TDicTable &) = delete;
  TDicTable &operator=(const TDicTable &) = delete;

  int Count() const { return int(m_items.size()); }
  const ADicRec &Items(int index) const { return *m_items[size_t(index)]; }
  // Position of the first entry with this ID, -1 when none.
  int IndexOfID(int id) const;
  const ADicRec *FindID(int id) const;
  // The clean name of an ID (CleanDicName); empty when the ID is unknown.
  QString NameOf(int id, bool squeeze = false) const;
  // The name of an ID as reports show it (ShownDicName); empty when the ID is unknown.
  QString ShownNameOf(int id) const;
  // Position and ID of the first entry whose clean name (CleanDicName without squeeze)
  // is name; -1 and 0 when none.
  int IndexOfName(const QString &name) const;
  int IDOfName(const QString &name) const;

  // Replace the entries of this ID (unless loading) by a new last entry with Int1 1,
  // Int2 0 and the texts given.
  void Add(const QString &text, int id, const QString &text1);
  void AddEx(const QString &text, int id, const QString &text1, const QString &text2);
  void Delete(int index);
  // Removes every entry of the ID; nothing while loading.
  void RemoveByID(int id);
  void Clear();

  // Whether entry index passes the filter (always when the filter is off).
  virtual bool Accept(int index) const;

  TIndex Filter;
  bool FilterEnabled = false;
  bool Loading = false;

protected:
  // Whether the entries' texts end with a second column after a comma.
  bool m_secondColumn = false;
  void Append(std::unique_ptr<ADicRec> rec);
  void RemoveAllOf(int id);
  // Whether the table holds rec already, as the only entry of its ID.
  bool HoldsOnly(const ADicRec &rec) const;
  // Marks the hashes stale from position from on.
  void Reindex(int from);
  // Position of the first entry of the ID, found without bringing the hashes up to
  // date; -1 when none.
  int FirstOfID(int id) const;

private:
  // Brings the hashes up to date when they are stale.
  void Refresh() const;

protected:
  std::vector<std::unique_ptr<ADicRec>> m_items;

private:
  static constexpr int Fresh = INT_MAX;
  // The hashes hold the first position of every ID and clean name whose first entry is
  // before m_staleFrom; what they hold from there on is out of date.
  mutable QHash<int, int> m_first;
  mutable QHash<QString, int> m_firstByName;
  mutable int m_staleFrom = Fresh;
};

class TCategoryDicTable : public TDicTable {
public:
  TCategoryDicTable() { m_secondColumn = true; }
  // (Re)fills from the book: every income and expense category with a name; sorted.
  bool Load();
  bool Loaded() const { return m_loaded; }
  void AddCategory(const QString &text, int id, const QString &hideText, int fatherID, int pFreq, int freq);
  void ToggleHidden(int id);
  void SetFreq(int id, int value);
  void SetSorted(bool on);
  // Expense categories before income ones; within each, top categories by frequency
  // (highest first), each followed by its sub-categories by frequency.
  void Sort();

private:
  bool m_keepSorted = false;
  bool m_loaded = false;
};

class TAcctDicTable : public TDicTable {
public:
  bool Load();
  bool Loaded() const { return m_loaded; }
  // Replaces the account's entries by one made of entry.
  void AddAcct(const TAcctDicEntry &entry);
  // As the base, and never an account that is hidden or written off.
  bool Accept(int index) const override;

private:
  bool m_loaded = false;
};

class TPersonDicTable : public TDicTable {
public:
  bool Load();
  bool Reload() { return Load(); }
  bool Loaded() const { return m_loaded; }
  // text is the plain name; type 1 gets the income colour, type 2 the expense colour.
  void AddPerson(const QString &name, int id, int type);
  static QString PersonText(const QString &name, int type);

private:
  bool m_loaded = false;
};

class TTransObjectDicTable : public TsdObject {
public:
  bool Load();
  bool Loaded() const { return m_loaded; }
  TDicTable &Table(TObjDicKind kind) { return m_tables[size_t(kind)]; }
  TDicTable &Currencies() { return Table(TObjDicKind::Currency); }
  TDicTable &Securities() { return Table(TObjDicKind::Security); }
  TDicTable &Bonds() { return Table(TObjDicKind::Bond); }
  TDicTable &Funds() { return Table(TObjDicKind::Fund); }
  TDicTable &PracObjs() { return Table(TObjDicKind::PracObj); }
  TDicTable &PracTypes() { return Table(TObjDicKind::PracType); }
  // Adds the entry to its table; an object (not an item kind) also renames its items
  // in the balance cache.
  void Put(const TObjDicEntry &entry);
  void Remove(TObjDicKind kind, int id) { Table(kind).RemoveByID(id); }

private:
  std::array<TDicTable, 6> m_tables;
  bool m_loaded = false;
};

class TDicTableList : public TsdObject {
public:
  // Loads the category dictionary at once; the others on first use.
  TDicTableList();
  TCategoryDicTable &CategoryTable();
  TAcctDicTable &AcctTable();
  TPersonDicTable &PersonTable();
  TTransObjectDicTable &TransObjectTable();

  // Statements of the loaders. Names sort by their GBK codes.
  SQL_STATEMENT(SQL_LoadAccts,
                "select coalesce(b.GroupID,0) as GroupId, a.ID, a.Name as AName, a.CAcct, a.AcctType, a.CurrType, "
                "a.Finished, case when a.WriteOff=0 then a.HideFlag else 1 end as HideFlag "
                "from TBStdAcct as a left join TBAcctRelation as b on a.ID=b.AcctID "
                "order by a.AcctType, a.CurrType, a.Name collate GBK");
  SQL_STATEMENT(SQL_LoadPersons, "select ID, Name, Type from TBPerson order by Type, Name collate GBK");
  SQL_STATEMENT(SQL_LoadPracTypes,
                "select ID as TransObjID, TypeName as ObjName, ID as CurrType from TBPracType "
                "union select 0, '<所有物品>', 0 from TBPracType");
  SQL_STATEMENT(SQL_LoadSecurities,
                "select a.TransObjID, a.ObjName, b.SecuType, b.CurrType from TBStdTransObject as a, TBSecurities as b "
                "where a.TransObjID=b.TransObjID");
  SQL_STATEMENT(SQL_LoadBonds,
                "select a.TransObjID, a.ObjName, b.CurrType from TBStdTransObject as a, TBDebtObject as b "
                "where a.TransObjID=b.TransObjID and a.ObjectTypeID=5");
  SQL_STATEMENT(SQL_LoadFunds,
                "select a.TransObjID, a.ObjName, b.CurrType from TBStdTransObject as a, TBOpenFund as b "
                "where a.TransObjID=b.TransObjID and a.ObjectTypeID=4");
  SQL_STATEMENT(SQL_LoadPracObjs,
                "select a.TransObjID, a.ObjName, b.Type as CurrType from TBStdTransObject as a, TBPracObj as b "
                "where a.TransObjID=b.TransObjID and a.ObjectTypeID=2");
  SQL_STATEMENT(SQL_LoadCurrencies,
                "select TransObjID, ObjName, TransObjID as CurrType from TBStdTransObject where ObjectTypeID=1");

private:
  TCategoryDicTable m_categories;
  TAcctDicTable m_accts;
  TPersonDicTable m_persons;
  TTransObjectDicTable m_transObjects;
};

// The open book's dictionaries, or nullptr while no book is open.
TDicTableList *DicTableList();
// Frees the dictionaries (when there are any) and makes new ones from the open book.
TDicTableList &RecreateDicTableList();
void FreeDicTableList();
// Registers the book service "dictionaries" (made at every opening after the balance
// cache, freed at closing) and connects the account and transaction-object saves to
// the dictionaries.
void RegisterDictionaryService();
