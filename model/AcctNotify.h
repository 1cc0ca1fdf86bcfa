#pragma once
// What the account classes tell the layers above the model once a change of an
// account is committed: the main window rebuilds its account navigation page, and
// the account dictionary takes the new entry or drops the old one. The model does
// not know those layers; the shell and the dictionaries connect their hooks here.
// Without a hook the calls do nothing.

#include <QString>
#include <functional>

// The window message number of "rebuild the account navigation page", kept for the
// shell, which maps it onto its own event.
inline constexpr int WM_KV_REFRESHNAV = 0x1413;

void SetAcctNavRefreshHook(std::function<void()> hook);
// Asks for the navigation page to be rebuilt; does nothing while an XML exchange
// runs (ExchangeRunning()).
void NotifyAcctNavRefresh();

// One account as the account dictionary lists it.
struct TAcctDicEntry {
  QString Name;
  int ID = 0;
  bool NoLinkedCash = true;  // the account has no linked cash account
  bool Finished = false;
  QString CurrencyText;      // the account currency's object id
  QString KindText;          // the account kind 1-13
  bool Hidden = false;       // hidden or written off
  int GroupID = 0;
  bool operator==(const TAcctDicEntry &) const = default;
};

void SetAcctDictionaryHooks(std::function<void(const TAcctDicEntry &)> put, std::function<void(int acctID)> remove);
void PutAcctInDictionary(const TAcctDicEntry &entry);
void RemoveAcctFromDictionary(int acctID);
