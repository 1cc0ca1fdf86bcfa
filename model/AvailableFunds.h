#pragma once
// The money available at a report's end date (可用资金): the positive currency balances
// of the chosen accounts, per account in the account's currency, in the currency of its
// kind's subtotal (the exchange currency for foreign-exchange accounts, else the base
// currency) and in the base currency.

#include "BalanceQuant.h"

#include <QList>
#include <QString>
#include <QStringList>

class TReportSet;

// The accounts of options with a currency balance above 0 (each balance within the balance
// limits), in the order account kind, account: AcctQuant in the account's currency,
// SumQuant in the currency of its kind's subtotal, BaseQuant in the base currency.
// missing names what has no known rate (it adds to no value). False with the reason when a query failed.
bool ReadAvailableFunds(const TReportSet &options, QList<TSheetAccount> &accounts, QStringList &missing,
                        QString *error);
