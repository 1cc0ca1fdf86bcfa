#pragma once
// The overview rows of the fixed-deposit accounts: the deposit's terms (amount, dates,
// rate, term, reminders) shown by its deposit kind, the bank details, and the state
// rows. Saving the term recomputes the amount at maturity from the rows as saved; a
// 定活两便 deposit keeps no reminder and no automatic renewal.
#include "AcctAttrTable.h"

// The rows the deposit register looks for.
enum class TDepositAttr { None, Finished };

namespace DepositAttrs {
const TAcctAttrTable &Attrs();
const TAcctAttrTable &State();
// The deposit kinds' names, 0 "整存整取" to 5 "教育储蓄"; empty for any other code.
QString KindName(int kind);
}  // namespace DepositAttrs
