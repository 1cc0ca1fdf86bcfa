#pragma once
// The overview rows of the money accounts (cash, current deposit, credit card,
// cheque): their attributes and their state.
#include "AcctAttrTable.h"

namespace MoneyAttrs {
const TAcctAttrTable &Attrs();
const TAcctAttrTable &State();
// A bank detail kept as text, read and written through its accessors, for the kinds.
TAcctAttr Detail(const QString &name, QString (TAcctDetail::*get)() const, void (TAcctDetail::*set)(const QString &),
                 int tag, quint16 kinds);
}
