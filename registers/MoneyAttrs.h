#pragma once
// The overview rows of the money accounts (cash, current deposit, credit card,
// cheque): their attributes and their state.
#include "AcctAttrTable.h"

namespace MoneyAttrs {
const TAcctAttrTable &Attrs();
const TAcctAttrTable &State();
}
