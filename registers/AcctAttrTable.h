#pragma once
// The attribute rows of an account's overview page as a table. Each row says once
// how it is edited, which account kinds have it, how its value is read from the
// account and written back, and how it is checked; adding, filling, checking and
// saving the rows of a grid are loops over the table, so that an account kind
// gets its overview page by listing its rows.
//
// A row a kind does not have is hidden, not filled and not saved. A row is found by
// its id (a value of its register's enum), never by its caption. A row is assigned to
// the account with the others and saved with it (Set), or written alone through the
// account's own setter, which may refuse (Write); a row with neither is read only. A
// pick row is filled with its Items and shows the one whose key Key answers; it is
// saved by the key of the item it shows, and not at all while it shows none of them.
#include "AcctName.h"
#include "AttrGrid.h"
#include "Money.h"
#include "StdAcct.h"

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

// What a row holds when it is saved.
struct TAttrValue {
  QString Text;
  int Key = 0;  // pick rows: the key of the item shown
  // A true-or-false row ("True"/"False", letter case ignored).
  bool Checked() const { return Text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0; }
  // An amount row ("1,234.50"); 0 when the text is no amount.
  Money Amount() const;
};

inline constexpr quint16 AllAcctKinds = 0xFFFF;
// The mask of a list of kinds, for TAcctAttr::Kinds.
constexpr quint16 AcctKinds(std::initializer_list<int> kinds)
{
  quint16 mask = 0;
  for (int kind : kinds)
    mask |= AcctKindBit(kind);
  return mask;
}

// The id of a row, from the enum of the register that finds it (0: none).
template <class E> constexpr int AttrId(E id) { return int(id); }

struct TAcctAttr {
  // Every member has a default, so that a row names only what it has.
  int Id = 0;         // AttrId of the register's enum value; 0 for a row no one looks for
  QString Name = {};  // the row's fixed name and its caption
  TAttrKind Kind = TAttrKind::Text;
  int Tag = 0;                   // 1: free text
  quint16 Kinds = AllAcctKinds;  // the account kinds that have the row (AcctKindBit)
  // The value shown (not for pick rows).
  std::function<QString(TStdAcct &)> Text = {};
  // Pick rows: the choices, and the key of the one shown.
  std::function<TKeyStrings()> Items = {};
  std::function<int(TStdAcct &)> Key = {};
  // Pick rows whose choices depend on the account (none: Items).
  std::function<TKeyStrings(TStdAcct &)> AcctItems = {};
  // Writes the value into the account, saved with the others.
  std::function<void(TStdAcct &, const TAttrValue &)> Set = {};
  // Writes the row alone when it is edited (SaveRow): false when the account refused it
  // (the model's refusal says why).
  std::function<bool(TStdAcct &, const TAttrValue &)> Write = {};
  // The other rows are saved with the account before Write runs.
  bool WriteAfterSave = false;
  // Why the value cannot be saved (empty when it can). The checks of all rows run
  // whichever row was edited.
  std::function<QString(TStdAcct &, const TAttrValue &)> Check = {};
  // Whether the row shows for this account; none: for every kind that has it.
  std::function<bool(const TStdAcct &)> Shown = {};
  // The caption for this account; none: the name.
  std::function<QString(const TStdAcct &)> Caption = {};
  // Whether a row that can be written is read only for this account; none: never.
  std::function<bool(const TStdAcct &)> ReadOnlyFor = {};

  bool ReadOnly() const { return !Set && !Write; }
};

class TAcctAttrTable {
public:
  TAcctAttrTable() = default;
  TAcctAttrTable(std::initializer_list<TAcctAttr> rows) : m_rows(rows) {}
  const QList<TAcctAttr> &Rows() const { return m_rows; }

  // Adds the rows, in order, to a grid.
  void AddRows(TAttrGrid &grid) const;
  // Shows the rows of the account's kind with the account's values; the others hidden.
  void Fill(TAttrGrid &grid, TStdAcct &acct) const;
  // Runs the checks of the account's rows on what the grid holds; the first
  // refusal is shown as a warning and answers false.
  bool Validate(const TAttrGrid &grid, TStdAcct &acct) const;
  // Applies what the grid holds to the account's rows and saves the account;
  // false with the reason when the book refused it.
  bool Save(const TAttrGrid &grid, TStdAcct &acct, QString &reason) const;
  // Saves an edited grid row: a row with Write through it (after Save when it asks),
  // any other row by Save. False with the reason when the account or the book refused
  // it: the model's refusal, else notWritten.
  bool SaveRow(const TAttrGrid &grid, int row, TStdAcct &acct, QString &reason, const QString &notWritten) const;
  // The table's row a grid row shows (nullptr when none), and its id as the register's enum.
  const TAcctAttr *RowOf(const TAttrGrid &grid, int row) const;
  template <class E> E IdAt(const TAttrGrid &grid, int row) const
  {
    const TAcctAttr *attr = RowOf(grid, row);
    return E(attr ? attr->Id : 0);
  }
  // The grid row of the table's row of an id, -1 when there is none.
  template <class E> int GridRow(const TAttrGrid &grid, E id) const { return GridRowOfId(grid, AttrId(id)); }

private:
  int GridRowOfId(const TAttrGrid &grid, int id) const;
  QList<TAcctAttr> m_rows;
};

// The account-name row every overview page starts with: free text, checked by the
// account's name check in the page's words.
TAcctAttr AcctNameAttr(const QString &name, const TAcctNameTexts &texts);

// The choices of a person row: the persons of the type bits (1 family members, 2 other
// contacts, 4 institutions), after a choice keyed 0 captioned none when one is given.
TKeyStrings PersonChoices(int typeBits, const QString &none = QString());
