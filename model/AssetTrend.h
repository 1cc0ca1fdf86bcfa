#pragma once
// The monthly asset trend: for each month in which the chosen accounts moved, what they
// hold at its end in the base currency, split into assets (accounts whose value is above
// zero), liabilities (below zero, as a positive amount) and net assets. Holdings are
// valued at each month's end at the newest price and rate stored on or before that day;
// a month in which a holding has no such price is marked unpriced.

#include "Money.h"
#include "SqlCatalog.h"

#include <QDate>
#include <QHash>
#include <QVector>

class TReportSet;
class TStatistic;

// The stored prices of every pair of objects by date: the book's prices and the quote
// history of its securities and funds.
class TDatedPrices {
public:
  SQL_STATEMENT(SQL_Prices, "select ObjectID,MessureObjectID,MessureQuant,ObjectQuant,PriceDate from TBStdPrice "
                            "where ObjectQuant<>0 order by PriceDate,ID");
  // The quote history of the book's securities and open-end funds, found by their codes.
  SQL_STATEMENT(SQL_Quotes,
                "select s.TransObjID as ObjectID,p.CurrType as MessureObjectID,p.Price as MessureQuant,p.ObjectQuant,"
                "p.PriceDate from TBSecuPrice as p join TBSecurities as s on s.SecuCode=p.SecuCode "
                "where p.ObjType=3 and p.ObjectQuant<>0 "
                "union all select f.TransObjID,p.CurrType,p.Price,p.ObjectQuant,p.PriceDate "
                "from TBSecuPrice as p join TBOpenFund as f on f.Code=p.SecuCode "
                "where p.ObjType=4 and p.ObjectQuant<>0");
  // Reads every stored price and quote; false when a query failed.
  bool Load();
  // The factor that converts one unit of a into units of b on day: the newest price of
  // either direction stored on or before day; false when there is none (1 for a = b).
  bool RateOn(int a, int b, const QDate &day, double &rate) const;

private:
  struct TDated {
    QDate Day;
    double Price;
  };
  static qint64 PairKey(int object, int measure) { return (qint64(object) << 32) | quint32(measure); }
  bool PriceOn(int object, int measure, const QDate &day, double &price) const;
  QHash<qint64, QVector<TDated>> m_prices;  // by pair, oldest first
};

struct TAssetMonthPoint {
  int Month = 0;  // year x 100 + month
  Money Assets, Liabilities, Net;
  bool Priced = true;  // every holding had a price at the month's end
};

// The points of the options' period: one per month with movements (from the book's first
// transaction on, shown from the begin month), and a closing point at the end month when
// the last movement lies before it, valued at the end date. False when a query failed.
bool ReadAssetTrend(TStatistic &stat, const TReportSet &options, QVector<TAssetMonthPoint> &points);
