/*
 * Keeps the two callbacks that carry object changes to the dictionary in one slot shared by the
 * whole program, where a later registration replaces both, and maps a security's type to its
 * market.
 */
#include "TransObjNotify.h"

namespace {
struct Hooks {
  std::function<void(const TObjDicEntry &)> put;
  std::function<void(TObjDicKind, int)> remove;
};

Hooks &TheHooks()
{
  // A static local is built on first use, so a registration made during static initialisation
  // still finds it.
  static Hooks hooks;
  return hooks;
}
} // namespace

void SetTransObjDictionaryHooks(std::function<void(const TObjDicEntry &)> put,
                                std::function<void(TObjDicKind, int id)> remove)
{
  TheHooks() = {std::move(put), std::move(remove)};
}

void PutTransObjInDictionary(const TObjDicEntry &entry)
{
  if (TheHooks().put)
    TheHooks().put(entry);
}

void RemoveTransObjFromDictionary(TObjDicKind kind, int id)
{
  if (TheHooks().remove)
    TheHooks().remove(kind, id);
}

TSecurityMarket SecurityMarketOf(int secuType, int ownCurrency)
{
  if (secuType >= 1 && secuType <= 6)
    return {1, 1};
  switch (secuType) {
  case 7: return {3, 3};
  case 8: return {2, 2};
  case 9: return {4, 3};
  case 10: return {5, 2};
  case 11: return {6, ownCurrency};
  default: return {0, 1};
  }
}
