#pragma once
// The currency foreign-exchange holdings are valued in: the setting "ExchangeCurrency"
// of the program's settings; 2 without settings or when it names no currency of the
// open book. The foreign-exchange wizard presets it and the foreign-exchange register
// values its balances in it.

#include "DicTableUT.h"
#include "SettingUT.h"

inline int ExchangeCurrencySetting()
{
  constexpr int defaultCurrency = 2;
  const int chosen = Settings() ? Settings()->ExchangeCurrency : defaultCurrency;
  // A setting that names no currency of the open book (0, or an id no currency has) is
  // taken as the default, as an unreadable one is.
  TDicTableList *dics = DicTableList();
  if (chosen <= 0 || (dics && !dics->TransObjectTable().Currencies().FindID(chosen)))
    return defaultCurrency;
  return chosen;
}
