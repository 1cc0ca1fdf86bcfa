/*
 * Keeps the callbacks of the upper layers in function-local statics, created on first use, and
 * forwards the model's notices to them. Setting a hook again replaces the earlier one.
 */
#include "AcctNotify.h"

#include "BusinessUT.h"

namespace {
std::function<void()> &NavHook()
{
  static std::function<void()> hook;
  return hook;
}

struct DictionaryHooks {
  std::function<void(const TAcctDicEntry &)> put;
  std::function<void(int)> remove;
};

DictionaryHooks &Dictionary()
{
  static DictionaryHooks hooks;
  return hooks;
}
}

void SetAcctNavRefreshHook(std::function<void()> hook)
{
  NavHook() = std::move(hook);
}

void NotifyAcctNavRefresh()
{
  // The hook is tested first because calling an empty std::function throws.
  if (ExchangeRunning() || !NavHook())
    return;
  NavHook()();
}

void SetAcctDictionaryHooks(std::function<void(const TAcctDicEntry &)> put, std::function<void(int acctID)> remove)
{
  Dictionary() = {std::move(put), std::move(remove)};
}

void PutAcctInDictionary(const TAcctDicEntry &entry)
{
  if (Dictionary().put)
    Dictionary().put(entry);
}

void RemoveAcctFromDictionary(int acctID)
{
  if (Dictionary().remove)
    Dictionary().remove(acctID);
}
