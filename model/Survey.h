#pragma once
// Investment surveys: per account and holding, what went in and out during a period,
// what was realized, what is held at the end date and what it is worth; for securities
// (3), open-end funds (4) and treasury bonds (5), and for the currencies of the
// foreign-exchange accounts.
//
// Quantities and amounts are read from TBStatement (ten-thousandths) and held as
// floating-point values. Exchange bonds (securities of type 3 and 4) and treasury
// bonds are quoted per 100 of face value, their quantities count face value: their
// price and average cost are per 100, their market value quantity x price / 100.
//
// TStatistic::InvestMonthSummary (defined with the surveys) gives the investing center
// its eight figures of the current month.

#include "Money.h"
#include "Statistic.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One holding of one account.
struct BondInvestRecord {
  int InvestKind = 3;  // 3 securities, 4 open-end funds, 5 treasury bonds
  int ObjID = 0;
  QString Code;
  QString Name;
  int AcctID = 0;
  QString AcctName;
  int SecuType = 0;  // securities 0-11; 0 for funds and bonds
  QString SecuTypeName;
  int AcctCurrency = 0;
  double InQuant = 0, OutQuant = 0;        // since the begin date; OutQuant negative
  double InvestSum = 0, WithdrawSum = 0;   // money paid (negative) and received
  double HoldQuant = 0, HoldCost = 0;      // up to the end date
  double AvgCost = 0, BreakEvenPrice = 0, MarketValue = 0;
  double RealizedIncome = 0, Unrealized = 0, Price = 0;
  // Without a known price the holding has no market value and no unrealized gain.
  bool HasPrice = true;
  QDate NextPayDate, MatureDate;           // treasury bonds
  double Fee = 0, Interest = 0;            // of the period, when the holding moved
  bool operator==(const BondInvestRecord &) const = default;
  // 涨幅: the price against the average cost in percent, cut toward zero to two decimals,
  // worked out in exact decimals from the price, the held quantity and its cost; false
  // without a cost or a price.
  bool Change(Money &percent) const;
};

// One currency held in one foreign-exchange account.
struct CurrencyRecord {
  int AcctID = 0;
  QString AcctName;
  int CurrID = 0;
  QString CurrName;
  double BeginSum = 0, HoldSum = 0, BuySum = 0, SellSum = 0, InSum = 0, OutSum = 0;
  // In the valuation currency (the setting ExchangeCurrency), at today's rates; all 0
  // when the currency has no known rate to it (Valued off).
  double BeginValue = 0, HoldValue = 0, InValue = 0, OutValue = 0, Result = 0;
  bool Valued = true;
};

// One investment transaction on one account and object (InvestTransSQL): for a
// trade the investment account and the security, else the money moved.
struct InvestTransRecord {
  int AcctID = 0, ObjID = 0, TransID = 0, TransType = 0, Currency = 0;
  QDate Date;
  QString TransName;
  Money Quantity, Amount, Cost, Price, Commission, TotalFee;
  bool operator==(const InvestTransRecord &) const = default;
  // The profit the row realised: what a sale, dividend or interest brought in less
  // its cost; a reinvested fund dividend (32) its reinvested cost; 0 for the others.
  Money Realized() const;
  // Money moved into (positive) or out of the account by a transfer (types 0, 4, 7).
  bool IsCashMove() const { return TransType == 0 || TransType == 4 || TransType == 7; }
};

// The money of an investment account's own currency.
struct TCashFlows {
  Money Inflows;   // by money transactions (types 0-10) since the begin date
  Money Outflows;  // the same, negative
  Money Balance;   // held up to the end date
};

// The survey columns shared by the three kinds of holding; REALIZED adds cases to the
// realized income before its last one.
#define KV_SURVEY_SUMS(REALIZED)                                                                              \
  "sum(case when s.TransDate>=:begin and s.Amount>0 then s.Amount else 0 end) as InQuant, "                  \
  "sum(case when s.TransDate>=:begin and s.Amount<0 then s.Amount else 0 end) as OutQuant, "                 \
  "sum(case when s.TransDate>=:begin and s.ESum<0 then s.ESum else 0 end) as InvestSum, "                    \
  "sum(case when s.TransDate>=:begin and s.ESum>0 then s.ESum else 0 end) as WithdrawSum, "                  \
  "sum(case when s.TransDate<:begin then 0 when s.ESum>0 then s.ESum+coalesce(s.Cost,0) " REALIZED          \
  "else 0 end) as RealizedIncome, "                                                                          \
  "sum(case when s.TransDate>=:begin then coalesce(t.TotalFee,0) else 0 end) as TFee, "                      \
  "sum(case when s.TransDate>=:begin and t.TransType in (18,26,31) then coalesce(t.Sum2,0) else 0 end) "     \
  "as Interest, "                                                                                            \
  "sum(s.Amount) as HoldQuant, sum(coalesce(s.Cost,0)) as HoldCost "
#define KV_SURVEY_FROM                                                                                        \
  "from TBStatement as s join TBStdAcct as b on b.ID=s.AcctID "                                              \
  "join TBStdTransObject as o on o.TransObjID=s.TransObjectID "                                              \
  "left join TBTransaction as t on t.ID=s.TransID "
#define KV_SURVEY_TAIL                                                                                        \
  " and b.HideFlag=0 and s.TransDate" KV_UP_TO_DAY(":last") " and " KV_FILTER("s.AcctID", "acct") " and "                      \
  KV_FILTER("s.TransObjectID", "obj") " group by s.AcctID, s.TransObjectID "                                 \
  "order by case when :byAcct=1 then s.AcctID else b.CurrType end, "                                         \
  "case when :byAcct=1 then b.CurrType else s.AcctID end, s.TransObjectID"

class TBondInvestSurvey : public TStatistic {
public:
  // Securities of the securities accounts of one type (:secuType).
  SQL_STATEMENT(SQL_SecuSurvey,
                "select s.AcctID, b.Name as AcctName, b.CurrType, s.TransObjectID, d.SecuType, "
                "d.SecuCode as BondCode, coalesce(d.SecuCode,'') || coalesce(d.SecuName,'') as BondName, "
                "(select Price from TBSecuPrice where ObjType=3 and SecuCode=d.SecuCode and PriceDate" KV_UP_TO_DAY(":last") " "
                "order by PriceDate desc, ID desc limit 1) as Price, "
                "null as MatureDay, null as PayDay1, null as PayDay2, " KV_SURVEY_SUMS("") KV_SURVEY_FROM
                "join TBSecurities as d on d.TransObjID=s.TransObjectID "
                "where o.ObjectTypeID=3 and "
                "b.ID in (select AcctID from TBSecurityAcct where SecuAcctType=:secuType)" KV_SURVEY_TAIL);
  // Open-end funds of the fund accounts in one currency (:secuType); reinvested
  // dividends count their cost as realized income.
  SQL_STATEMENT(SQL_FundSurvey,
                "select s.AcctID, b.Name as AcctName, b.CurrType, s.TransObjectID, 0 as SecuType, "
                "f.Code as BondCode, coalesce(f.Code,'') || coalesce(f.ShortName,'') as BondName, "
                "(select Price from TBSecuPrice where ObjType=4 and SecuCode=f.Code and PriceDate" KV_UP_TO_DAY(":last") " "
                "order by PriceDate desc, ID desc limit 1) as Price, "
                "null as MatureDay, null as PayDay1, null as PayDay2, "
                KV_SURVEY_SUMS("when t.TransType=32 then coalesce(s.Cost,0) ") KV_SURVEY_FROM
                "join TBOpenFund as f on f.TransObjID=s.TransObjectID "
                "where o.ObjectTypeID=4 and b.AcctType=10 and b.CurrType=:secuType" KV_SURVEY_TAIL);
  // Treasury bonds of the bond accounts in one currency (:secuType).
  SQL_STATEMENT(SQL_BondSurvey,
                "select s.AcctID, b.Name as AcctName, b.CurrType, s.TransObjectID, 0 as SecuType, "
                "'' as BondCode, g.DebtName as BondName, null as Price, "
                "g.EndDate as MatureDay, g.PayDate1 as PayDay1, g.PayDate2 as PayDay2, " KV_SURVEY_SUMS("")
                KV_SURVEY_FROM "join TBDebtObject as g on g.TransObjID=s.TransObjectID "
                "where o.ObjectTypeID=5 and b.AcctType=9 and b.CurrType=:secuType" KV_SURVEY_TAIL);
  // The securities account types of the book's securities accounts, each once.
  SQL_STATEMENT(SQL_SecuAcctTypes,
                "select distinct a.SecuAcctType from TBSecurityAcct as a join TBStdAcct as b on b.ID=a.AcctID "
                "where b.AcctType=8 order by a.SecuAcctType");
  // The account's own currency: held up to the end date, and moved in and out by the
  // money transactions since the begin date.
  SQL_STATEMENT(SQL_CashFlows,
                "select sum(s.Amount) as Bala, "
                "sum(case when s.TransDate>=:begin and s.Amount>0 and t.TransType<=10 then s.Amount else 0 end) "
                "as Inflow, "
                "sum(case when s.TransDate>=:begin and s.Amount<0 and t.TransType<=10 then s.Amount else 0 end) "
                "as Outflow "
                "from TBStatement as s left join TBTransaction as t on t.ID=s.TransID "
                "where s.AcctID=:acctID and s.TransDate" KV_UP_TO_DAY(":last") " "
                "and s.TransObjectID=(select CurrType from TBStdAcct where ID=:acctID and HideFlag=0)");

  // Realized income (sales) and interest (interest, dividends, reinvested dividends)
  // of the accounts of one kind in a period, per account currency.
  SQL_STATEMENT(SQL_MonthIncome,
                "select sum(case when c.TransType not in (18,26,31,32) and a.ESum>0 "
                "then coalesce(a.Cost,0)+a.ESum else 0 end) as Income, "
                "sum(case when c.TransType in (18,26,31) then coalesce(a.Cost,0)+coalesce(a.ESum,0) "
                "when c.TransType=32 then coalesce(a.Cost,0) else 0 end) as Interest, b.CurrType "
                "from TBStdAcct as b join TBStatement as a on a.AcctID=b.ID "
                "left join TBTransaction as c on c.ID=a.TransID "
                "where b.AcctType=:kind and b.HideFlag=0 and a.TransDate>=:begin and a.TransDate" KV_UP_TO_DAY(":last") " "
                "group by b.CurrType");
  // Holdings and costs of the objects of one kind over all dates, per object and
  // account currency.
  SQL_STATEMENT(SQL_HeldValues,
                "select a.TransObjectID, b.CurrType, sum(a.Amount) as TQuant, sum(coalesce(a.Cost,0)) as TCost "
                "from TBStatement as a join TBStdAcct as b on a.AcctID=b.ID "
                "join TBStdTransObject as c on a.TransObjectID=c.TransObjID "
                "where c.ObjectTypeID=:objKind and b.HideFlag=0 group by a.TransObjectID, b.CurrType");

  using TStatistic::TStatistic;

  // "深A股" and the other captions of the securities types 0-11; empty for others.
  static QString SecuTypeCaption(int secuType);
  static bool IsExchangeBond(int secuType) { return secuType == 3 || secuType == 4; }
  // The next coupon date of a treasury bond seen today: the coupon dates in this year
  // (29 February is 28 February in a common year), in order, the first not before
  // today, else the first a year later. Null on or after maturity, without a
  // maturity date or without a first coupon date.
  static QDate NextCouponDate(const QDate &today, const QDate &maturity, const QDate &pay1, const QDate &pay2);

  // The survey statement of the kind (3 securities, 4 funds, 5 treasury bonds; others
  // count as securities). A type or currency option that is no whole number selects
  // nothing.
  TSqlCall SurveySQL(const TReportSet &options, int investKind);

  // Empties list and fills it with the holdings of options.InvestKind; false when the
  // statement fails (list empty).
  bool GetSurvey(const TReportSet &options, QList<BondInvestRecord> &list);
  // The report lines of GetSurvey, comma-separated and sorted.
  void SurveyLines(const TReportSet &options, QStringList &lines);
  // The securities holdings, one record per security unless grouped by account.
  bool GetSecuHoldings(const TReportSet &options, QList<BondInvestRecord> &list);
  TCashFlows GetCashFlows(const TReportSet &options, int acctID);
  // The investment transactions of the settings' period (kind options.InvestKind),
  // ordered by account or by object (GroupByAcct), then by date; false when they cannot
  // be read (list empty).
  bool GetTransactions(const TReportSet &options, QList<InvestTransRecord> &list);
  // The securities account types in use (1 A股 ... 6 其它), in order; false when they
  // cannot be read.
  bool SecuAcctTypes(QList<int> &types);

  // Records of the open survey result (see SurveySQL) of the kind.
  void FillRecords(int investKind, QList<BondInvestRecord> &list);
  // FillRecords for securities, merged per security unless grouped by account.
  void FillSecuRecords(const TReportSet &options, QList<BondInvestRecord> &list);
  // One record per object: amounts summed, the average cost and derived figures
  // computed again; the account is kept when all records share it, else 0.
  static QList<BondInvestRecord> MergeByObject(const QList<BondInvestRecord> &list);

private:
  bool OpenSurvey(const TReportSet &options, int investKind);
};

// One currency exchange of a foreign-exchange account (ExchangeTransSQL).
struct ExchangeTransRecord {
  int AcctID = 0, TransID = 0, InCurr = 0, OutCurr = 0;
  QString AcctName, TransName;
  QDate Date;
  Money InSum, OutSum, Price;
};

class TCurrencyInvest : public TStatistic {
public:
  // The valuation currency (a transaction object id): the setting ExchangeCurrency.
  static int ValuationCurrency();

  SQL_STATEMENT(SQL_Survey,
                "select s.AcctID, b.Name as AcctName, s.TransObjectID as CurrID, "
                "coalesce((select ChineseName from TBCurrency where TransObjID=s.TransObjectID limit 1), o.ObjName) "
                "as CurrName, "
                "sum(case when s.TransDate<:begin then s.Amount else 0 end) as BeginSum, "
                "sum(s.Amount) as HoldSum, "
                "sum(case when s.TransDate>=:begin and t.TransType=5 and s.Amount>0 then s.Amount else 0 end) "
                "as BuySum, "
                "sum(case when s.TransDate>=:begin and t.TransType=5 and s.Amount<0 then s.Amount else 0 end) "
                "as SellSum, "
                "sum(case when s.TransDate>=:begin and coalesce(t.TransType,-1)<>5 and s.Amount>0 "
                "then s.Amount else 0 end) as InSum, "
                "sum(case when s.TransDate>=:begin and coalesce(t.TransType,-1)<>5 and s.Amount<0 "
                "then s.Amount else 0 end) as OutSum "
                "from TBStatement as s join TBStdAcct as b on b.ID=s.AcctID "
                "join TBStdTransObject as o on o.TransObjID=s.TransObjectID "
                "left join TBTransaction as t on t.ID=s.TransID "
                "where b.AcctType=12 and b.HideFlag=0 and s.TransDate" KV_UP_TO_DAY(":last") " and "
                KV_FILTER("s.AcctID", "acct") " and " KV_FILTER("s.TransObjectID", "obj")
                " group by s.AcctID, s.TransObjectID order by s.AcctID, s.TransObjectID");

  using TStatistic::TStatistic;

  // Empties list and fills it; false when the statement fails (list empty).
  bool GetSurvey(const TReportSet &options, QList<CurrencyRecord> &list);
  // The exchanges of the period per account, by date; false when they cannot be read.
  bool GetTransactions(const TReportSet &options, QList<ExchangeTransRecord> &list);
  // GetSurvey, answering the sum of the results in the valuation currency (raises
  // EMoneyOverflow when no amount holds it).
  Money GetTotal(const TReportSet &options, QList<CurrencyRecord> &list);
  // The sum of the records' results.
  static Money Total(const QList<CurrencyRecord> &list);
  void SurveyLines(const TReportSet &options, QStringList &lines);
};
