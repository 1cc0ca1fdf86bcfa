#pragma once
// The composition of assets, claims or debts as pie data: per account (or per
// account kind) its balance in the book's base currency, the largest slices by
// themselves and the rest joined as "其它".

#include "ChartData.h"
#include "Money.h"
#include "SqlCatalog.h"
#include "Statistic.h"

#include <QList>
#include <QString>

// One balance row: an account's amount in one object (currency, security, item...).
struct TBalanceRow {
  int AcctId = 0;
  QString AcctName;
  int AcctType = 0;
  int LocalCurr = 0;  // the account's currency
  int TransObjectID = 0;
  Money Bala;
};

enum TCompositionSide { CompositionAssets = 0, CompositionClaims = 1, CompositionDebts = 2 };

// The name of an account kind in the pies and balance reports: 1 "现金" ... 13 "保险",
// 15 "债务"; empty for any other value.
QString CompositionKindName(int acctType);

// Fills the first series of chart (made when missing) from rows, which hold each
// account's rows one after another. An account's amount is the sum over its rows of
// the balance converted into its currency and then into the base currency (each
// product to the nearest ten-thousandth). Assets take the accounts with an amount
// above 0 other than loan accounts (kind 6), claims the loan accounts above 0, debts
// every account below 0. byKind names the slices by account kind and joins the
// accounts of one kind. With no account "" and "无数据" are added to the title.
void FillBalancePie(const QList<TBalanceRow> &rows, TChartData &chart, int side, bool byKind);

// The balance rows of the open book's visible accounts as of today, from the balance
// cache: insurance accounts only with a saving part. options narrows them by accounts,
// account kinds and objects; without options every account of kinds 1 to 13 counts.
// (A report that needs the balances of another day or of some persons reads its
// own rows and calls FillBalancePie.)
class TCompositionRows {
public:
  SQL_STATEMENT(SQL_Accounts,
                "select ID, Name, AcctType, CurrType from TBStdAcct where HideFlag=0 and "
                KV_FILTER("ID", "acct") " and " KV_FILTER("AcctType", "kind") " order by ID");
  static QList<TBalanceRow> Read(const TReportSet *options);
};

// The pie of side (TCompositionSide) of the open book: title "资产构成图 (",
// "债权构成图 (" or "债务构成图 (" with the base currency's name and ")"; slices by
// account kind when byKind and side is assets, else by account; "无数据" when nothing
// is there.
void FillCompositionPie(TChartData &chart, int side, bool byKind, const TReportSet *options = nullptr);
// The same pie of rows the caller read (a report's balances at its end date).
void FillCompositionPie(TChartData &chart, int side, bool byKind, const QList<TBalanceRow> &rows);
