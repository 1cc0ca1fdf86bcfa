#pragma once
// The money available at a report's end date (可用资金): the positive currency balances
// of the chosen accounts, per account in the account's currency, in the currency of its
// kind's subtotal (the exchange currency for foreign-exchange accounts, else the base
// currency) and in the base currency.

#include "CompositionChart.h"
#include "Money.h"

#include <QList>
#include <QString>
#include <QStringList>

class TReportSet;

struct TFundAccount {
  int AType = 0;
  int AcctId = 0;
  QString AcctName;
  int LocalCurr = 0;
  QString CurrName;  // the account's currency
  Money AcctQuant;   // in the account's currency
  Money SumQuant;    // in the currency of its kind's subtotal
  Money BaseQuant;   // in the base currency
};

// The accounts of options with a currency balance above 0 (each balance within the balance
// limits), in the order account kind, account. missing names what has no known rate
// (it adds to no value). False with the reason when a query failed.
bool ReadAvailableFunds(const TReportSet &options, QList<TFundAccount> &accounts, QStringList &missing, QString *error);
// The pie rows of the accounts: each account's value in the base currency.
QList<TBalanceRow> FundPieRows(const QList<TFundAccount> &accounts);
