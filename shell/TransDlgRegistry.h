#pragma once
// The entry dialogs of the transaction types, by type code. The dialogs live in a layer
// above the shell and register themselves at start-up; the shell (link commands, menus)
// enters a new transaction through TransDlgs::NewTransaction. A type without a
// registered dialog answers -1 and shows nothing.

#include <functional>

// Runs the dialog of a type modally for a new transaction: 1 when a save closed it, 2
// when it was cancelled or closed, -1 when no dialog could be opened.
using TNewTransactionDlg = std::function<int(int transType, int acctID, int extra, int mode)>;

namespace TransDlgs {
// A dialog of the same type replaces the earlier one; a code outside 0..52 is ignored.
void Register(int transType, TNewTransactionDlg dialog);
void Unregister(int transType);
void Clear();
bool Has(int transType);

// Mode 0 writes the book's own transactions, 2 the plans. -1 for a type without a
// dialog (or a code outside 0..52); a dialog's exception is not caught here.
int NewTransaction(int transType, int acctID = 0, int extra = 0, int mode = 0);
}
