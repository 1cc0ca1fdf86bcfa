#pragma once
// TStatistic: the statements behind the reports, the registers' income and expense
// views and the centers. A builder turns report options into one statement and its
// values; the caller opens it (usually on the statistic's own query) and walks the
// rows. Amounts are TBStatement amounts in the object's own unit; converting into a
// currency is done row by row with the price cache.
//
// Filters reach the statements as bound values, never as pasted text: each filter is
// written in the statement as KV_FILTER(column, name) and bound through the named
// values ":<name>All" (1 = every row) and ":<name>" (a JSON array of parsed ids).
// The standard names are acct, kind, obj, cate and person; dates are bound as
// ":begin" and ":end" ("yyyy-MM-dd").

#include "BusinessUT.h"
#include "ReportSet.h"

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
  static QString DateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

  // Opens call on the statistic's query; false (logged by the query) when it fails.
  bool Open(const TSqlCall &call);

  // Over all rows of the open query: each named amount field (stored amounts, in
  // ten-thousandths) converted into the
  // book's base currency by the rate of the currency (or object) in its currency
  // field. An empty field name skips that sum; both sums start at 0.
  void SumInBaseCurrency(TBaseQuery &query, const QString &field1, const QString &field2,
                         const QString &currField1, const QString &currField2, double &sum1, double &sum2);

  // text with c put in front until it is at least length long.
  static QString PadLeft(QChar c, const QString &text, int length);
  // Orders lines by plain byte comparison of their UTF-8 (stable).
  static void SortStrings(QStringList &lines);
  void InvestMonthSummary(QStringList &lines);

protected:
  QString m_lastHoldingsSql;

private:
  std::unique_ptr<TReportSet> m_options;
  TIdFilter m_accts, m_kinds, m_objs, m_cates, m_persons;
  QString m_secuType;
};
