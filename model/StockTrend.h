#pragma once
// The market value trend of securities accounts: for every date in a period on which a
// security has a quote, the market value of what the chosen accounts hold (each
// security at its newest quote on or before that date; exchange bonds per 100 of face
// value), the cash of their fund accounts (the linked cash account, or the securities
// account itself), both in the base currency, and the two market indexes (the Shanghai
// composite "1A0001" and the Shenzhen component "399001") at their newest quote. A
// currency without a rate to the base currency is named and left out. Nothing is
// written into the book.

#include "Statistic.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVector>

struct TStockTrendPoint {
  QDate Date;
  double MarketValue = 0, Cash = 0, Total = 0;
  double Shanghai = 0, Shenzhen = 0;  // 0 without a quote
};

class TStockTrend : public TStatistic {
public:
  // The accounts of a choice (0 all securities accounts, 1 those of A shares, 2 those of
  // B shares) with their fund account and both currencies.
  SQL_STATEMENT(SQL_Accounts,
                "select b.ID as AcctID, b.CurrType, case when coalesce(b.CAcct,0)>0 then b.CAcct else b.ID end "
                "as CashAcct, coalesce((select CurrType from TBStdAcct where ID=b.CAcct and coalesce(b.CAcct,0)>0), "
                "b.CurrType) as CashCurr from TBSecurityAcct as a join TBStdAcct as b on b.ID=a.AcctID "
                "where b.AcctType=8 and b.HideFlag=0 and (:choice=0 or (:choice=1 and a.SecuAcctType=1) "
                "or (:choice=2 and a.SecuAcctType in (2,3))) order by b.ID");
  // The securities rows of the accounts up to the last day, by date.
  SQL_STATEMENT(SQL_Holdings, "select s.AcctID, d.SecuCode, d.SecuType, substr(s.TransDate,1,10) as Day, s.Amount "
                              "from TBStatement as s join TBSecurities as d on d.TransObjID=s.TransObjectID "
                              "where s.AcctID in (select value from json_each(:accts)) and s.TransDate" KV_UP_TO_DAY(
                                  ":last") " "
                                           "order by s.TransDate");
  // The fund accounts' own currency rows up to the last day, by date.
  SQL_STATEMENT(SQL_Cash,
                "select s.AcctID, substr(s.TransDate,1,10) as Day, s.Amount from TBStatement as s "
                "join TBStdAcct as b on b.ID=s.AcctID where s.AcctID in (select value from json_each(:accts)) "
                "and s.TransObjectID=b.CurrType and s.TransDate" KV_UP_TO_DAY(":last") " order by s.TransDate");
  // The securities quotes up to the last day (per unit: price over quantity), by date.
  SQL_STATEMENT(SQL_Quotes,
                "select SecuCode, substr(PriceDate,1,10) as Day, Price*1.0/case when ObjectQuant>0 then ObjectQuant "
                "else 10000 end as Unit from TBSecuPrice where ObjType=3 and PriceDate" KV_UP_TO_DAY(
                    ":last") " "
                             "order by PriceDate, ID");

  using TStatistic::TStatistic;

  // The points of the period for the account choice; false when the book cannot be
  // read (no points). No account or no quote in the period: true, no points.
  bool Build(int choice, const QDate &begin, const QDate &end, QVector<TStockTrendPoint> &points);
  // Currencies left out for want of a rate, after Build.
  QStringList Unrated;
};
