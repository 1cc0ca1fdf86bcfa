#pragma once
// The currency foreign-exchange holdings are valued in: the setting "ExchangeCurrency"
// of the program's settings, 2 without settings. The foreign-exchange wizard presets it
// and the foreign-exchange register values its balances in it.

#include "SettingUT.h"

inline int ExchangeCurrencySetting()
{
  constexpr int defaultCurrency = 2;
  return Settings() ? Settings()->ExchangeCurrency : defaultCurrency;
}
