#pragma once
// The page of the balance reports: accounts valued at an end date, grouped into blocks
// (assets, claims, debts), within a block by account kind, owner and account as the
// options ask, each group with its total, and at the end the net value. The values of
// the accounts are in their own currency, the groups' totals in the base currency (a
// foreign-exchange kind in the exchange currency); an amount below zero prints red.
// What has no known rate is named under the total.

#include "BalanceQuant.h"
#include "BandReport.h"

// The columns of the page: "账户类型", "账户所有人" (with byPerson), "账户" (with byAcct),
// "币种", "市值/余额"; a column not shown has no width.
QVector<TBandColumn> BalanceSheetColumns(bool byAcct, bool byPerson);

// Writes the rows of the assets and liabilities sheet into report (which it makes write
// its own rows); accounts come in the order of ReadAssetSheet. Nothing is written for
// no account.
void WriteBalanceSheet(TBandReport &report, const QList<TSheetAccount> &accounts, bool byAcct, bool byPerson,
                       const QStringList &missing);
