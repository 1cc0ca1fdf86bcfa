#pragma once
// Accounts and dictionary entries created on the spot: a new-account command, or the
// add-new entry of a key drop-down. The account kind is chosen from the kinds the user
// works with (where more than one kind is left, the kind picker asks), the kind's wizard
// runs (AcctServices: none installed answers as a cancelled wizard), the new register opens when asked; an entry's dialog runs and
// the caller's drop-down is refilled from the dictionaries.

#include <QString>
#include <QtGlobal>

class TKeyListModel;
class TMainCtrl;

namespace Needs {
enum : int {
  Cash = 0x002, Bank = 0x004, Investment = 0x008, Assets = 0x010, Debt = 0x020, Insurance = 0x040, Credit = 0x100,
  All = 0x1FE
};
}

// The kind mask (bit n for kind n) of a set of needs; 0 means all needs.
quint16 NeedsToAcctTypeMask(int needs);
// The needs of a kind group of the new-account commands (1 cash and bank ... 6
// insurance; anything else all).
int NeedsOfKindGroup(int group);
// Whether a new account of kind can be made now: its wizard is installed.
bool CanMakeAccountOfType(int kind);
// Whether a new account of one of the kinds of mask can be made now: the account-kind
// picker is installed, or mask has one kind and its wizard is.
bool CanMakeAccountOfMask(quint16 kindMask);
// The register a new account of kind opens, and its page; empty for no register.
QString NewAcctRegisterClass(int kind);
int NewAcctRegisterPage(int kind);

class TNewItems {
public:
  // ctrl opens the registers; none opens nothing.
  explicit TNewItems(TMainCtrl *ctrl) : m_ctrl(ctrl) {}

  // The new account's id; 0 or less when nothing was created.
  int NewAccountOfType(int kind, int option, bool openRegister);
  int NewAccountOfMask(quint16 kindMask, bool openRegister);
  int NewAccountForNeeds(int needs, bool openRegister);
  int NewAccountOfKind(int group, bool openRegister);
  int NewAccountGroup();
  // Each refills the account drop-down and answers the new id when the list holds it,
  // else -1 (0 or less when nothing was created).
  int NewAccountIntoList(TKeyListModel &dropDown, int needs, bool openRegister);
  int NewAccountOfKindIntoList(TKeyListModel &dropDown, int group, bool openRegister);
  // The same without the membership test.
  int NewAccountOfTypeIntoList(TKeyListModel &dropDown, int kind, int option, bool openRegister);
  // Opens the register of the first unfinished, visible account of the mask, or
  // creates one when there is none.
  void OpenFirstAccountOfMask(quint16 kindMask);

  // Runs the dialog of a new dictionary entry of entryKind ("Currency", "PracObj",
  // "PracType", "Family", "Institution", "Person", "Category", "OpenFund",
  // "NMarketBond", "Security"; letter case ignored). True when it saved one; id then
  // holds it. For "Security" the incoming id is the stock account's market (1-6).
  static bool AddDictionaryItem(const QString &entryKind, int &id);
  // AddDictionaryItem, then the drop-down refilled from the entry's dictionary; true
  // when the refilled list holds the new entry (its own filter may leave it out).
  static bool AddDictionaryItemToList(const QString &entryKind, int &id, TKeyListModel &dropDown);
  // The add-new entry of a grid's category column: the category editor for a new
  // category; the column's list refilled with the visible categories. True when the
  // refilled list holds the new category (id). The text is not used.
  static bool AddCategoryToColumnList(const QString &text, int &id, TKeyListModel &columnDropDown);

private:
  void OpenRegister(int kind, int id, int page);
  TMainCtrl *m_ctrl;
};

// Lets the key drop-downs of the controls reach TNewItems::AddDictionaryItem.
void InstallAddDictionaryItem();
