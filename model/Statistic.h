#pragma once
// TStatistic: the statements behind the centers, the register overview's income and
// expense pie and, once they are built, the reports. A builder turns report options
// into one statement and its values; the caller opens it (usually on the statistic's
// own query) and walks the rows. Amounts are TBStatement amounts in the object's own
// unit; converting into a currency is done row by row with the price cache.
//
// Filters reach the statements as bound values, never as pasted text: each filter is
// written in the statement as KV_FILTER(column, name) and bound through the named
// values ":<name>All" (1 = every row) and ":<name>" (a JSON array of parsed ids).
// The standard names are acct, kind, obj, cate and person; dates are bound as
// ":begin" and ":end" ("yyyy-MM-dd").

#include "BusinessUT.h"
#include "ReportSet.h"
#include "sdUtils.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#define KV_FILTER(COL, NAME) "(:" NAME "All=1 or " COL " in (select value from json_each(:" NAME ")))"

// A statement and its values in the order SQLite numbers them.
struct TSqlCall {
  QString Sql;
  QVariantList Params;
  bool Valid() const { return !Sql.isEmpty(); }
};

// The ids a line of the category statistics is kept by, in the order lines are sorted:
// the person (0 unless grouped by person), the kind (1 income, 2 expense), the parent
// category and the category (both 0 for loan instalments, the parent for a top-level
// category).
struct TCategoryKey {
  int PersonID = 0;
  int CType = 0;
  int FatherID = 0;
  int CategoryID = 0;
  bool IsChild() const { return CategoryID != FatherID; }
  auto operator<=>(const TCategoryKey &) const = default;
};

// One income or expense category of a period in the base currency (the rows of
// IncExpByCategorySQL added up over the accounts).
struct TCategoryAmount {
  TCategoryKey Id;
  QString Name;  // display name; four blanks before a child category's
  Money Amount;
};

// A line of CompareIncExp: the amounts of both periods in the base currency.
struct TCompareIncExpLine {
  TCategoryKey Id;
  QString Name;
  Money Amount1;
  Money Amount2;
};

// A line of MonthIncExp: the monthly average in the base currency, whole hundredths cut
// toward zero.
struct TMonthIncExpLine {
  TCategoryKey Id;
  QString Name;
  Money Average;
};

class TStatistic : public TBaseListQ {
public:
  explicit TStatistic(TBaseQuery *query = nullptr);
  ~TStatistic() override;

  // The statistic's own options, used when it queries for itself.
  TReportSet &Options() { return *m_options; }

  // Reads the filters of the options: accounts, account kinds (AcctTypeSetStr, else
  // the kinds of AcctKindSet, else every kind), objects, categories, persons and the
  // securities type. Every builder calls it first.
  void PrepareFilters(const TReportSet &options);

  const TIdFilter &AcctFilter() const { return m_accts; }
  const TIdFilter &KindFilter() const { return m_kinds; }
  const TIdFilter &ObjFilter() const { return m_objs; }
  const TIdFilter &CateFilter() const { return m_cates; }
  const TIdFilter &PersonFilter() const { return m_persons; }
  QString SecuType() const { return m_secuType; }

  // The values of the five filters under their standard names (see above).
  QVariantMap FilterValues() const;
  // sql with its named values (":name") put in the order SQLite numbers them. A name
  // the statement uses but values lack logs the fault and gives an invalid call.
  static TSqlCall Bind(const char *sql, const QVariantMap &values);
  // A bound of the date columns (DateBoundText); an invalid date gives an empty text.
  static QString DateText(const QDate &d) { return d.isValid() ? DateBoundText(d) : QString(); }

  // Opens call on the statistic's query; false (logged by the query) when it fails.
  bool Open(const TSqlCall &call);

  // ---- the statements (each calls PrepareFilters first) ----
  // Income and expense rows of money on visible accounts without a linked cash account,
  // first or second period: TransType, AcctID, TransObjectID, TransID, TransDate, Quant,
  // InQuant, OutQuant, absQuant, cateID, PersonID, Description, CType, CName, FatherID,
  // CategoryID. Loan instalments (37, 38) count when they have a category and show as
  // category 0 named after the transaction type.
  TSqlCall IncExpSQL(const TReportSet &options, bool secondPeriod = false);
  // The statement rows IncExpSQL adds up, one by one in no order, before the tests of
  // their account, currency and category: TransID, AcctID, TransObjectID, TransDate,
  // Amount, CategoryID, TransType, PersonID, Description and TypeName (a loan
  // instalment's type name, else null). A row counts when its account is one of
  // IncExpAcctsSQL (ID), its currency one of IncExpCurrenciesSQL (TransObjID) and its
  // category (IncExpCategoriesSQL: ID, ID1, CName, CType) an income or expense one; a
  // loan instalment's whenever it has a category.
  TSqlCall IncExpSingleRowsSQL(const TReportSet &options, bool secondPeriod = false);
  TSqlCall IncExpAcctsSQL(const TReportSet &options);
  TSqlCall IncExpCurrenciesSQL(const TReportSet &options);
  static QString IncExpCategoriesSQL();
  // IncExpSQL added up per category (the top category unless ListChild) and account,
  // also per person with GroupByPerson: ctype, [personid,] Fatherid, CategoryID, Acctid,
  // ccname, Cquant, AcctCurr (the account's currency).
  TSqlCall IncExpByCategorySQL(const TReportSet &options, bool secondPeriod = false);
  // What each account holds at EndDate: AType, AcctID, PersonID (owner), LocalCurr,
  // ObjType, TransObjectID, ASum, Zero, Quant (0 for insurance not held as saving).
  TSqlCall HoldingsSQL(const TReportSet &options);
  QString LastHoldingsSql() const { return m_lastHoldingsSql; }
  // Balance per account and object at EndDate: AcctType, AcctId, AcctName, LocalCurr,
  // PersonID (the transaction's person on loan accounts, else 0), TransObjectID, Bala.
  // The chosen persons narrow the rows to their transactions only byTransactionPerson.
  TSqlCall AcctBalancesSQL(const TReportSet &options, bool byTransactionPerson = true);
  // Accounts with any row up to EndDate, insurance only when held as saving: AcctID,
  // AType, PersonID (owner), LocalCurr.
  TSqlCall AcctOwnersSQL(const TReportSet &options);
  // The accounts of AcctOwnersSQL joined to the work table TbTmpAcctQuant (BalanceQuant.h),
  // at 0.00 left out: ExtraKind (1 assets, 2 claims, 3 debts), AcctKind (the kind among
  // the assets, else 0), AcctID, AType, PersonID (owner), LocalCurr, AcctQuant, AcctName,
  // PersonName, CurrName (the account currency's name).
  TSqlCall AssetSheetSQL(const TReportSet &options);
  // Balance changes per month from from to EndDate, ordered by TransMonth (year x 100
  // + month): the columns of AcctBalancesSQL with TransMonth.
  TSqlCall MonthlyBalancesSQL(const TReportSet &options, const QDate &from);
  // What each account holds of each object before BeginDate (insurance only when held as
  // saving): AcctId, LocalCurr, TransObjectID, Bala.
  TSqlCall OpeningHoldingsSQL(const TReportSet &options);
  // What moved in each month from BeginDate to EndDate, ordered by TransMonth: the
  // columns of OpeningHoldingsSQL with TransMonth (year x 100 + month).
  TSqlCall MonthlyHoldingsSQL(const TReportSet &options);
  // Rows of loans and claims up to EndDate: TransID, TransType, PersonID, TransDate,
  // AcctID, TransObjectID, quant, fundid, fee, AcctType, Description, TransName, LocalCurr.
  TSqlCall DebtRightsSQL(const TReportSet &options);
  // The rows of DebtRightsSQL on the claims and debts of the work table TbTmpAcctQuant,
  // which the caller has filled, by date.
  TSqlCall DebtDetailSQL(const TReportSet &options);
  // Money movements of the first period: AcctID, TransObjectID, TransDate, TransID,
  // Amount, CategoryID, Description, CAcct, TransType, TransName, LocalCurr, AcctType,
  // AcctTypeName.
  TSqlCall CapitalDetailSQL(const TReportSet &options);
  // The rows of CapitalDetailSQL in the same order with AcctName, ObjName (the row's
  // currency), AcctCurrName and CategoryName.
  TSqlCall CashFlowSQL(const TReportSet &options);
  // Household-goods movements of the first period: AcctID, TransObjectID, TransDate,
  // TransID, Amount, CategoryID, MessureObjID, CAcct, TransType, TransName, AcctName,
  // ObjName, LocalCurr, AcctType, AcctTypeName, CurrSum.
  TSqlCall PracChangeSQL(const TReportSet &options);
  // Foreign-exchange headers of the first period, one line per header and account:
  // the header's columns, AcctID, OutCurrID, OutSum, InCurrId, InSum, CAcct, TransName.
  TSqlCall ExchangeTransSQL(const TReportSet &options);
  // Investment transactions of the first period on accounts of the options' investment
  // kind: AcctID, TransObjectID, TransDate, TransID, CAcct, Quantity, AMT, DCost,
  // CategoryID, TransType, TransName, Price, Description, PersonID, Commission,
  // TotalFee, MessureID.
  TSqlCall InvestTransSQL(const TReportSet &options);
  // The income and expense rows of one account (kinds 1-4) from from to to.
  TSqlCall CashRegisterSQL(int acctID, const QDate &from, const QDate &to);

  // ---- aggregations (a failing query leaves the answer empty and LastFailed set) ----
  // Amounts in a currency without a known rate add to no line; the currencies are named
  // in Unrated, for the note a report prints under its total.
  // The categories of one period in the base currency, sorted by key.
  QList<TCategoryAmount> CategoryAmounts(const TReportSet &options, bool secondPeriod = false);
  // Both periods per category, sorted by key; a category of one period only has 0 in
  // the other.
  QList<TCompareIncExpLine> CompareIncExp(const TReportSet &options);
  // Monthly averages of the first period per category (and person with GroupByPerson),
  // sorted by key: each category's sum in whole hundredths (cut toward zero), divided by
  // the months of the period (cut toward zero); nothing for a period without months.
  QList<TMonthIncExpLine> MonthIncExp(const TReportSet &options);
  // The calendar months the period touches: Jan 15 to Feb 14 are 2; 0 (no period)
  // when a date is invalid or the end lies before the begin.
  static int MonthsOfPeriod(const QDate &begin, const QDate &end);
  // amount x rate in whole hundredths, truncated toward zero without the noise of
  // floating arithmetic (19.99 x 1 gives 1,999).
  static qint64 HundredthsOf(Money amount, double rate);

  // Over all rows of the open query: each named amount field (stored amounts, in
  // ten-thousandths) converted into the
  // book's base currency by the rate of the currency (or object) in its currency
  // field. An empty field name skips that sum; both sums start at 0.
  void SumInBaseCurrency(TBaseQuery &query, const QString &field1, const QString &field2,
                         const QString &currField1, const QString &currField2, double &sum1, double &sum2);

  // Whether the last aggregation's query failed, and the currencies it met without a
  // known rate to the base currency.
  bool LastFailed() const { return m_failed; }
  const QStringList &Unrated() const { return m_unrated; }

  // text with c put in front until it is at least length long.
  static QString PadLeft(QChar c, const QString &text, int length);
  // Orders lines by plain byte comparison of their UTF-8 (stable).
  static void SortStrings(QStringList &lines);
  void InvestMonthSummary(QStringList &lines);

protected:
  QString m_lastHoldingsSql;

private:
  // The values of the filters and of the period of options (":begin", ":end").
  QVariantMap PeriodValues(const TReportSet &options, bool secondPeriod);
  // The display name of a category row: dictionary name, else ccname; child indented.
  static QString CategoryName(int categoryID, int fatherID, const QString &ccname);
  // The currency of an account as a row of IncExpByCategorySQL gives it (AcctCurr),
  // the base when the account has none.
  static int AcctCurrency(int stored, int base);

  // The factor from an account's currency (AcctCurr of a row) to the base currency; false
  // (and the currency in Unrated) when no rate is known.
  bool AcctRate(int acct, int acctCurr, double &rate);
  // Reads the categories of one period into lines, each amount in whole hundredths when
  // hundredths (the averages), else in ten-thousandths; false when the query failed.
  bool ReadCategories(const TReportSet &options, bool secondPeriod, bool hundredths,
                      QList<TCategoryAmount> &lines);

  std::unique_ptr<TReportSet> m_options;
  QHash<int, std::pair<bool, double>> m_acctRates;
  QStringList m_unrated;
  bool m_failed = false;
  TIdFilter m_accts, m_kinds, m_objs, m_cates, m_persons;
  QString m_secuType;
};

// This month's income or expense of a money account by top category, in the book's
// base currency, for the pie of the money registers' overview page.
struct TPieCategory {
  QString Name;
  double Net = 0;
  double Income = 0;
  double Expense = 0;
};
QList<TPieCategory> LoadMonthPieData(int acctID, const QDate &from, const QDate &to);
