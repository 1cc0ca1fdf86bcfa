/*
 * Keeps the installed callback in a function-local static, which is built on first use.
 */
#include "ControlHooks.h"

namespace ControlHooks {
TAddDictionaryItem &AddDictionaryItem()
{
  static TAddDictionaryItem hook;
  return hook;
}

bool CallAddDictionaryItem(const QString &entryKind, int &id)
{
  return AddDictionaryItem() ? AddDictionaryItem()(entryKind, id) : false;
}
}
