/*
 * Keeps one dialog callback per type code in a shared table, which Register fills and
 * NewTransaction reads and calls.
 */
#include "TransDlgRegistry.h"

#include "sdObject.h"

#include <array>

namespace {
// Built on first use, so a registration made during static initialisation still finds a
// constructed table.
std::array<TNewTransactionDlg, TransTypeCount> &Dialogs()
{
  static std::array<TNewTransactionDlg, TransTypeCount> dialogs;
  return dialogs;
}
bool ValidType(int transType) { return transType >= 0 && transType < TransTypeCount; }
}

namespace TransDlgs {
void Register(int transType, TNewTransactionDlg dialog)
{
  if (ValidType(transType))
    Dialogs()[size_t(transType)] = std::move(dialog);
}
void Unregister(int transType) { Register(transType, nullptr); }
void Clear() { Dialogs().fill(nullptr); }
// The range test comes first because it guards the index.
bool Has(int transType) { return ValidType(transType) && bool(Dialogs()[size_t(transType)]); }

int NewTransaction(int transType, int acctID, int extra, int mode)
{
  if (!TransDlgs::Has(transType))
    return -1;
  // A copy: the dialog may replace its own registration while it runs.
  const TNewTransactionDlg dialog = Dialogs()[size_t(transType)];
  return dialog(transType, acctID, extra, mode);
}
}
