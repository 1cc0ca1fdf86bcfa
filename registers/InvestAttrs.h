#pragma once
// The overview rows of the investment accounts (stocks, treasury bonds, open-end
// funds): name, description, the trading account's bank details, the cash account
// the trades are paid from, owner and currency; a stock account adds its market and
// its two shareholder codes. The state shows the last trade and the cash kept in the
// account.
#include "AcctAttrTable.h"

namespace InvestAttrs {
// The rows of a stock account.
const TAcctAttrTable &StockAttrs();
// The rows of a fund or a bond account.
const TAcctAttrTable &FundAttrs();
const TAcctAttrTable &State();
// The text of "证券种类" for a stock account's market (1 to 6); empty for any other.
QString MarketName(int market);
// The choices of "资金账户": the account itself first (no cash account of its own,
// key 0), then the open accounts of the kinds that can pay for trades in its currency
// that have no linked cash account themselves, then the linked one when not listed.
TKeyStrings CashAccounts(TStdAcct &acct);
}  // namespace InvestAttrs
