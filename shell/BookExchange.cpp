#include "BookExchange.h"

namespace {
TBookExchangeServices &Registry()
{
  static TBookExchangeServices services;
  return services;
}
}

TBookExchangeServices &BookExchange() { return Registry(); }

void ResetBookExchange() { Registry() = TBookExchangeServices(); }
