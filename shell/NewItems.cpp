/*
 * Creates accounts and dictionary entries on request and brings the caller's drop-down list up to
 * date with them. Requests for an account, stated as needs or as a kind group, become a bit mask
 * of account kinds; that is narrowed to the kinds in use and then to one kind, whose guide creates
 * the account. Dictionary entries go through a table that pairs each kind's dialog with the refill
 * of its list. An id above 0 means something was created, and the list variants also look for it
 * in the refilled list.
 */
#include "NewItems.h"

#include "AcctServices.h"
#include "KeyDropDown.h"
#include "DicFill.h"
#include "ErrProcess.h"
#include "MainCtrl.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <bit>
#include <exception>

// Bit n of the result stands for account kind n. Cash and Bank together give 0x0002 | 0x002C =
// 0x002E, the kinds 1, 2, 3 and 5. Needs of 0 count as all needs, not as none.
quint16 NeedsToAcctTypeMask(int needs)
{
  if (needs == 0)
    needs = Needs::All;
  static const struct {
    int need;
    quint16 kinds;
  } table[] = {{Needs::Cash, 0x0002},   {Needs::Bank, 0x002C}, {Needs::Investment, 0x1700}, {Needs::Assets, 0x0880},
               {Needs::Debt, 0x0040},   {Needs::Insurance, 0x2000}, {Needs::Credit, 0x000C}};
  quint16 mask = 0;
  for (const auto &row : table)
    if (needs & row.need)
      mask |= row.kinds;
  return mask;
}

int NeedsOfKindGroup(int group)
{
  switch (group) {
  case 1: return Needs::Cash | Needs::Bank;
  case 2: return Needs::Bank;
  case 3: return Needs::Investment;
  case 4: return Needs::Assets;
  case 5: return Needs::Debt;
  case 6: return Needs::Insurance;
  // An unknown group gives 0, which NeedsToAcctTypeMask widens to all needs, so the user is
  // offered a choice instead of nothing.
  default: return 0;
  }
}

QString NewAcctRegisterClass(int kind)
{
  // The composite kinds open the register of the account they are built around.
  switch (kind) {
  case 14:
  case 15: return TMainCtrl::RegisterFormOfAcctType(2);
  case 16: return TMainCtrl::RegisterFormOfAcctType(5);
  case 17: return TMainCtrl::RegisterFormOfAcctType(3);
  // A kind outside 1-17 gives an empty class name, on which OpenRegister opens nothing.
  default: return kind >= 1 && kind <= 13 ? TMainCtrl::RegisterFormOfAcctType(kind) : QString();
  }
}

int NewAcctRegisterPage(int kind)
{
  switch (kind) {
  case 5: case 6: case 7: case 11: case 12: case 13: return 1;
  case 8: return 2;
  default: return 0;
  }
}

void TNewItems::OpenRegister(int kind, int id, int page)
{
  const QString cls = NewAcctRegisterClass(kind);
  if (!m_ctrl || cls.isEmpty())
    return;
  // Best effort: the account exists whatever becomes of its window.
  try {
    m_ctrl->ShowChild(cls, id, false, page);
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TNewItems.OpenRegister"));
  }
}

int TNewItems::NewAccountOfType(int kind, int option, bool openRegister)
{
  std::unique_ptr<TAcctGuideMain> guide = TAcctGuideMain::CreateAcctGuide(kind);
  if (!guide)
    return 0;
  const int id = guide->Run(option);
  // A guide that ends without an id above 0 opens no register; its answer is passed on unchanged.
  if (openRegister && id > 0)
    OpenRegister(kind, id, NewAcctRegisterPage(kind));
  return id;
}

int TNewItems::NewAccountOfMask(quint16 kindMask, bool openRegister)
{
  TSettings *settings = Settings();
  const quint16 inUse = settings ? settings->UseAcctType : quint16(0xFFFF);
  // Kinds not in use are dropped without a question as long as one asked for remains: 0x002E
  // against 0x0002 in use leaves 0x0002. Without settings all kinds count as in use.
  quint16 chosen = kindMask & inUse;
  // None of the kinds asked for is in use, so the user is asked to extend them. With 0x0040 asked
  // for and 0x002E in use, a yes stores 0x006E and goes on with 0x0040; a no creates nothing and
  // leaves the setting alone.
  if (chosen == 0) {
    if (!AskYesNo(QStringLiteral("新建的账户类型不在您的理财需求中，需要扩充你的理财需求吗？"),
                  QStringLiteral("新建账户")))
      return 0;
    if (settings)
      settings->SetUseAcctType(quint16(inUse | kindMask));
    chosen = kindMask;
  }
  int kind = 0;
  // With a single bit left the kind is its position, so 0x0040 is kind 6 and no dialog is needed.
  // Otherwise the user picks among the kinds left.
  if (std::popcount(chosen) == 1) {
    kind = std::countr_zero(chosen);
  } else {
    kind = AcctService::ShowNewAcctTypeDlg(chosen);
    if (kind == 0)
      return 0;
    // The answer -1 asks for an account group instead; what returns is then the group dialog's
    // answer, and no register opens.
    if (kind == -1)
      return NewAccountGroup();
  }
  return NewAccountOfType(kind, 0, openRegister);
}

int TNewItems::NewAccountForNeeds(int needs, bool openRegister)
{
  return NewAccountOfMask(NeedsToAcctTypeMask(needs), openRegister);
}

int TNewItems::NewAccountOfKind(int group, bool openRegister)
{
  return NewAccountForNeeds(NeedsOfKindGroup(group), openRegister);
}

int TNewItems::NewAccountGroup()
{
  return AcctService::ExecuteAccountGroupDlg(-1);
}

namespace {
void RefillAccounts(TKeyListModel &dropDown)
{
  if (TDicTableList *dics = DicTableList())
    FillDropDown(dics->AcctTable(), dropDown);
}

// An id of 0 or less comes back as it is, without a refill. A new account that the refilled list
// doesn't hold gives -1, so the caller won't select a key that isn't there.
int IntoList(TKeyListModel &dropDown, int id)
{
  if (id <= 0)
    return id;
  RefillAccounts(dropDown);
  return dropDown.IndexOfKey(id) >= 0 ? id : -1;
}
}

int TNewItems::NewAccountIntoList(TKeyListModel &dropDown, int needs, bool openRegister)
{
  return IntoList(dropDown, NewAccountForNeeds(needs, openRegister));
}

int TNewItems::NewAccountOfKindIntoList(TKeyListModel &dropDown, int group, bool openRegister)
{
  return IntoList(dropDown, NewAccountOfKind(group, openRegister));
}

int TNewItems::NewAccountOfTypeIntoList(TKeyListModel &dropDown, int kind, int option, bool openRegister)
{
  const int id = NewAccountOfType(kind, option, openRegister);
  // Unlike IntoList, this refills even when nothing was created and returns the id without looking
  // for it in the list.
  RefillAccounts(dropDown);
  return id;
}

void TNewItems::OpenFirstAccountOfMask(quint16 kindMask)
{
  TKeyStrings accounts;
  LoadAcctStrings(kindMask, accounts);
  const int id = accounts.isEmpty() ? 0 : accounts.first().Key;
  // With no account of these kinds to open, one is created and its register opened.
  if (id <= 0) {
    NewAccountOfMask(kindMask, true);
    return;
  }
  TDicTableList *dics = DicTableList();
  const ADicRec *entry = dics ? dics->AcctTable().FindID(id) : nullptr;
  // The kind is read from the account's dictionary entry. If the entry isn't found it is 0, and no
  // window opens.
  const int kind = entry ? entry->Index.Text2.toInt() : 0;
  if (kind > 0 && m_ctrl)
    m_ctrl->ShowChild(TMainCtrl::RegisterFormOfAcctType(kind), id, false, 0);
}

namespace {
// One kind of dictionary entry: how its dialog runs and which dictionary lists it.
struct TEntryKind {
  const char *name;
  // Only Security uses the incoming value, as the market whose types are offered; the other kinds
  // ignore it.
  int (*run)(int incoming);
  void (*refill)(TDicTableList &dics, TKeyListModel &dropDown);
};

const TEntryKind EntryKinds[] = {
  {"Currency", [](int) { return AcctService::ShowNewCurrencyDlg(); },
   [](TDicTableList &d, TKeyListModel &l) { FillDropDown(d.TransObjectTable().Currencies(), l); }},
  {"PracObj", [](int) { return AcctService::ShowNewPracDlg(); },
   [](TDicTableList &d, TKeyListModel &l) { FillDropDown(d.TransObjectTable().PracObjs(), l); }},
  {"PracType", [](int) { return AcctService::ShowNewPracTypeDlg(); },
   [](TDicTableList &d, TKeyListModel &l) { FillDropDown(d.TransObjectTable().PracTypes(), l); }},
  {"Family", [](int) { return AcctService::NewPerson(0); },
   [](TDicTableList &d, TKeyListModel &l) { FillDropDown(d.PersonTable(), l); }},
  {"Institution", [](int) { return AcctService::NewPerson(2); },
   [](TDicTableList &d, TKeyListModel &l) { FillDropDown(d.PersonTable(), l); }},
  {"Person", [](int) { return AcctService::NewPerson(1); },
   [](TDicTableList &d, TKeyListModel &l) { FillDropDown(d.PersonTable(), l); }},
  {"Category", [](int) { return AcctService::ExecuteCategoryDlg(-1); },
   [](TDicTableList &d, TKeyListModel &l) {
     TCategoryDicTable &t = d.CategoryTable();
     // The filter must be set before the fill. It belongs to the shared category table and stays
     // enabled afterwards. AddCategoryToColumnList sets the same values, so change both together
     // to keep the two lists alike.
     t.Filter.Int1 = 3;
     t.Filter.Text1 = QStringLiteral(",0,");
     t.FilterEnabled = true;
     FillDropDown(t, l);
   }},
  {"OpenFund", [](int) { return AcctService::ExecuteOpenFundDlg(-1); },
   [](TDicTableList &d, TKeyListModel &l) { FillDropDown(d.TransObjectTable().Funds(), l); }},
  {"NMarketBond", [](int) { return AcctService::ExecuteNMarketBondDlg(-1); },
   [](TDicTableList &d, TKeyListModel &l) { FillDropDown(d.TransObjectTable().Bonds(), l); }},
  {"Security", [](int market) { return AcctService::ExecuteAddSecurityDlg(market); },
   [](TDicTableList &d, TKeyListModel &l) { FillDropDown(d.TransObjectTable().Securities(), l); }},
};

const TEntryKind *FindEntryKind(const QString &entryKind)
{
  for (const TEntryKind &k : EntryKinds)
    if (entryKind.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
      return &k;
  return nullptr;
}
}

bool TNewItems::AddDictionaryItem(const QString &entryKind, int &id)
{
  const TEntryKind *kind = FindEntryKind(entryKind);
  if (!kind)
    return false;
  // The id works both ways: it goes in as the dialog's incoming value and is replaced only when an
  // entry was created. After a cancel the caller still has its old value.
  const int answer = kind->run(id);
  if (answer <= 0)
    return false;
  id = answer;
  return true;
}

bool TNewItems::AddDictionaryItemToList(const QString &entryKind, int &id, TKeyListModel &dropDown)
{
  if (!AddDictionaryItem(entryKind, id))
    return false;
  TDicTableList *dics = DicTableList();
  if (!dics)
    return false;
  // The kind was found by AddDictionaryItem just before, so this second lookup can't give null.
  FindEntryKind(entryKind)->refill(*dics, dropDown);
  // False here doesn't mean that nothing was saved: the entry exists and id already holds it, but
  // the list doesn't show it.
  return dropDown.IndexOfKey(id) >= 0;
}

bool TNewItems::AddCategoryToColumnList(const QString &text, int &id, TKeyListModel &columnDropDown)
{
  Q_UNUSED(text);
  id = AcctService::ExecuteCategoryDlg(-1);  // a new category, no kind preset
  // Unlike AddDictionaryItem, this has already overwritten id, so after a cancel the caller's
  // former value is gone.
  if (id <= 0)
    return false;
  TDicTableList *dics = DicTableList();
  if (!dics)
    return false;
  TCategoryDicTable &table = dics->CategoryTable();
  table.Filter.Int1 = 3;
  table.Filter.Text1 = QStringLiteral(",0,");
  table.FilterEnabled = true;
  FillColumnDropDown(table, columnDropDown);
  return columnDropDown.IndexOfKey(id) >= 0;
}

void InstallAddDictionaryItem()
{
  SetAddDictionaryItemHook([](const QString &entryKind, int id, TKeyListModel &dropDown) {
    // The hook takes id by value, so the new id lands in the lambda's own copy and reaches the
    // caller only as the result.
    return TNewItems::AddDictionaryItemToList(entryKind, id, dropDown) ? id : 0;
  });
}
