#pragma once
// The figures of the finance center: the open book's accounts with their current
// balance from the balance cache (in the account's currency) and converted into the
// book's base currency by the price cache, sorted into the asset and debt categories,
// and the summary page built from its template.

#include "Money.h"

#include <QList>
#include <QMap>
#include <QString>

struct TCenterAcct {
  int ID = 0;
  QString Name;
  int Kind = 0;
  int Currency = 0;
  QString CurrName;
  int GroupID = 0;
  bool Hidden = false;
  Money Bala;       // in the account's currency
  Money Converted;  // in the base currency
  // A holding without a price, or a balance without a rate into the base currency: what
  // has no value is left out of Bala and Converted (and so of every total).
  bool ValueMissing = false;
};

namespace FinanceSummary {
// The accounts that are not written off, in the order kind, currency, name; hidden
// ones only when asked for.
QList<TCenterAcct> ReadAccounts(bool includeHidden);

// The account groups of the visible, active accounts: account id -> (group id, group
// name), for accounts in a group only.
struct TAcctGroupOf {
  int GroupID = 0;
  QString GroupName;
};
QMap<int, TAcctGroupOf> AccountGroups();

// Row of the asset view (0 "现金" ... 5 "保险") of an account kind; -1 for none (cheques).
int AssetRow(int kind);
QString AssetRowName(int row);
// Asset category of the summary page (1 ... 7); 0 for none.
int PageAssetCategory(int kind);
// Debt row (0 "个人债务": loans, 1 "其它欠款") of an account kind with a negative balance;
// -1 for none (cheques).
int DebtRow(int kind);
QString DebtRowName(int row);

// Claims: loan accounts (kind 6) at or above 0; debts: every account below 0; assets:
// the rest.
struct TPropertyTotals {
  Money Assets, Claims, Debts;
  Money Net() const { return Assets + Claims + Debts; }
};
TPropertyTotals PropertyTotals(const QList<TCenterAcct> &accts);

// The note under a total when an account has a value missing ("注：…"), naming the
// accounts; empty when every value is known.
QString MissingValueNote(const QList<TCenterAcct> &accts);
// An account's amount as the page shows it: FormatMoney, marked "*" when a value is missing.
QString AmountText(const TCenterAcct &a);

// ",0.00": thousands separators, two decimals.
QString FormatMoney(Money amount);
// The name as a page shows it: whole up to 10 GBK bytes, else its first 10 bytes and
// "..." (a character that would be cut is left out).
QString ShortName(const QString &name);

// The summary page: the template with its placeholders ($AcctTotal1-7, $Acct1-7,
// $DebtTotal1-2, $Debt1-2, $Profit, $TotalAsset, $TotalDebt, and $MissingNote: a row
// with MissingValueNote, or nothing) replaced, names escaped for HTML. A category's
// total that lacks an account's value is marked "*".
QString BuildHomeList(const QString &templ, const QList<TCenterAcct> &accts, const QString &baseName);
}
