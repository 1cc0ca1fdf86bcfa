#include "Statistic.h"

#include "DicTableUT.h"
#include "ErrProcess.h"
#include "FinCalc.h"
#include "PriceMemory.h"
#include "SqlCatalog.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

TStatistic::TStatistic(TBaseQuery *query) : TBaseListQ(query), m_options(std::make_unique<TReportSet>()) {}

TStatistic::~TStatistic() = default;

void TStatistic::PrepareFilters(const TReportSet &options)
{
  m_secuType = options.SecuTypeStr;
  m_accts = TIdFilter::FromText(options.AcctSetString);
  m_kinds = options.AcctKindFilter();
  m_objs = TIdFilter::FromText(options.ObjSetStr);
  m_cates = TIdFilter::FromText(options.CategorySetStr);
  m_persons = TIdFilter::FromText(options.PersonSetStr);
}

QVariantMap TStatistic::FilterValues() const
{
  QVariantMap values;
  const auto put = [&values](const char *name, const TIdFilter &filter) {
    const QString key = QString::fromLatin1(name);
    values.insert(key + QStringLiteral("All"), filter.AllFlag());
    values.insert(key, filter.Json());
  };
  put("acct", m_accts);
  put("kind", m_kinds);
  put("obj", m_objs);
  put("cate", m_cates);
  put("person", m_persons);
  return values;
}

namespace {
// The distinct ":name" parameters of sql in order of first appearance, skipping
// quoted texts and identifiers.
QStringList ParameterNames(const QString &sql)
{
  QStringList names;
  const int n = int(sql.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      for (++i; i < n && sql[i] != close; ++i) {
      }
      continue;
    }
    if (c != u':' || i + 1 >= n || !(sql[i + 1].isLetter() || sql[i + 1] == u'_'))
      continue;
    int j = i + 1;
    while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
      ++j;
    const QString name = sql.mid(i + 1, j - i - 1);
    if (!names.contains(name))
      names.append(name);
    i = j - 1;
  }
  return names;
}
} // namespace

TSqlCall TStatistic::Bind(const char *sql, const QVariantMap &values)
{
  TSqlCall call;
  const QString text = QString::fromUtf8(sql);
  for (const QString &name : ParameterNames(text)) {
    if (!values.contains(name)) {
      TErrProcess::LogText(QStringLiteral("statement value :%1 is missing: %2").arg(name, text));
      return {};
    }
    call.Params.append(values.value(name));
  }
  call.Sql = text;
  return call;
}

bool TStatistic::Open(const TSqlCall &call)
{
  if (!call.Valid()) {
    Query().Close();
    return false;
  }
  return Query().OpenSQL(call.Sql, call.Params);
}

void TStatistic::SumInBaseCurrency(TBaseQuery &query, const QString &field1, const QString &field2,
                                   const QString &currField1, const QString &currField2, double &sum1,
                                   double &sum2)
{
  sum1 = 0;
  sum2 = 0;
  const int base = BookBaseCurrency();
  const auto add = [&query, base](const QString &field, const QString &currField, double &sum) {
    if (field.isEmpty())
      return;
    const double amount = query.FieldByName(field).AsCurrency().ToDouble();
    const int currency = currField.isEmpty() ? base : query.FieldByName(currField).AsInteger();
    double rate = 1;
    if (KnownRate(currency, base, rate))  // an amount without a known rate adds to no sum
      sum += amount * rate;
  };
  for (query.First(); !query.Eof(); query.Next()) {
    add(field1, currField1, sum1);
    add(field2, currField2, sum2);
  }
}

QString TStatistic::PadLeft(QChar c, const QString &text, int length)
{
  if (text.size() >= length)
    return text;
  return QString(length - text.size(), c) + text;
}

void TStatistic::SortStrings(QStringList &lines)
{
  std::stable_sort(lines.begin(), lines.end(),
                   [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
}

// ---- the statements ------------------------------------------------------------------

namespace {
// Visible accounts c of the account and kind filters.
#define KV_VISIBLE_ACCTS "c.HideFlag=0 and " KV_FILTER("c.ID", "acct") " and " KV_FILTER("c.AcctType", "kind")
// Dates are whole days; a stored date-time of the last day still counts. An empty end
// selects nothing.
#define KV_BEFORE_END_DAY KV_UP_TO_DAY("nullif(:end,'')")
#define KV_UP_TO_END "a.TransDate" KV_BEFORE_END_DAY
#define KV_IN_PERIOD "a.TransDate>=:begin and " KV_UP_TO_END
// Insurance accounts count only when they are held as saving.
#define KV_SAVING_ONLY "not exists (select 1 from TBInsure s where s.AcctID=c.ID and coalesce(s.AsSave,0)=0)"
// The transaction's other account than the row's, 0 when there is none.
#define KV_OTHER_ACCT                                                                              \
  "case when e.AcctNo1=a.AcctID then (case when e.AcctNo2>0 and e.AcctNo2<>a.AcctID then e.AcctNo2 " \
  "else 0 end) when e.AcctNo1>0 then e.AcctNo1 else 0 end"
#define KV_IS_LOAN_INSTALMENT "e.TransType in (37,38)"

// The money rows of income and expense in the period: the statement rows a of visible
// accounts c without a linked cash account, their objects d and headers e. The rows are
// read by date (the unary plus keeps the planner from walking every row of an account
// or currency instead); the terms on a.AcctID and a.CategoryID follow from the joins
// and drop mirror rows and rows without a category before their header is read.
#define KV_MONEY_ROWS_JOINS KV_MONEY_ROWS_JOINS_ON("+a.AcctID")
#define KV_MONEY_ROWS_WHERE KV_MONEY_ROWS_WHERE_FOR("a.AcctID>0")
// One account's rows (ACCT_TERM "a.AcctID=:register") are read through its index instead.
#define KV_MONEY_ROWS_JOINS_ON(ACCT)                                                                            \
  "from TBStatement a join TBStdAcct c on c.ID=" ACCT " "                                                       \
  "join TBStdTransObject d on d.TransObjID=+a.TransObjectID "                                                    \
  "join TBTransaction e on e.ID=+a.TransID "
#define KV_MONEY_ROWS_WHERE_FOR(ACCT_TERM)                                                                      \
  "where " KV_IN_PERIOD " and " ACCT_TERM " and a.CategoryID>0 and " KV_VISIBLE_ACCTS " and coalesce(c.CAcct,0)=0 "            \
  "and d.ObjectTypeID=1 and " KV_FILTER("d.TransObjID", "obj") " and " KV_FILTER("e.PersonID", "person")          \
  " and " KV_FILTER("a.CategoryID", "cate")
// A row counts when its category f is an income or expense one; a loan instalment (37,
// 38) whenever it has a category.
#define KV_COUNTED_CATEGORY(LOAN) "case when " LOAN " then 1 else f.CType in (1,2) end"
// The name of a loan instalment's transaction type.
#define KV_TYPE_NAME(TYPE) "(select t.Name from TBTransType t where t.ID=" TYPE ")"

// The income and expense rows of money, per account, object, date, transaction and
// category.
#define KV_INCEXP_ROWS KV_INCEXP_ROWS_OF("+a.AcctID", "a.AcctID>0")
#define KV_INCEXP_ROWS_OF(ACCT, ACCT_TERM)                                                                      \
  "select h.*,case when h.TransType in (37,38) then 0 else h.cateID end as CategoryID from ("                     \
  "select e.TransType,a.AcctID,a.TransObjectID,a.TransID,a.TransDate,sum(a.Amount) as Quant,"                    \
  "case when sum(a.Amount)>0 then sum(a.Amount) else 0 end as InQuant,"                                          \
  "case when sum(a.Amount)<0 then -sum(a.Amount) else 0 end as OutQuant,"                                        \
  "abs(sum(a.Amount)) as absQuant,f.ID as cateID,e.PersonID,"                                                    \
  "case when e.TransType in (39,40) then coalesce(g.ObjName,'')||coalesce(e.Description,'') "                    \
  "else e.Description end as Description,"                                                                       \
  "case when not " KV_IS_LOAN_INSTALMENT " then f.CType when e.TransType=37 then 2 else 1 end as CType,"          \
  "case when not " KV_IS_LOAN_INSTALMENT " then f.CName else " KV_TYPE_NAME("e.TransType") " end as CName,"       \
  "case when not " KV_IS_LOAN_INSTALMENT " then (case when f.ID1=0 then f.ID else f.ID1 end) else 0 end "        \
  "as FatherID " KV_MONEY_ROWS_JOINS_ON(ACCT) "left join TBCategory f on f.ID=a.CategoryID "                      \
  "left join TBStdTransObject g on g.TransObjID=e.AssetID1 " KV_MONEY_ROWS_WHERE_FOR(ACCT_TERM)                   \
  " and " KV_COUNTED_CATEGORY(KV_IS_LOAN_INSTALMENT)                                                              \
  " group by a.AcctID,a.TransObjectID,a.TransDate,a.TransID,f.ID,e.TransType,e.PersonID) as h"

// The same rows added up per account, category, instalment type (i.loan, 0 for other
// transactions) and person (0 unless PERSON), then per category in the outer statement:
// the sums and the largest name are those of IncExp's rows added up, and the category
// is read once per group instead of once per row. Each row brings its account's
// currency (AcctCurr), which converts its sum without the account dictionary.
#define KV_CATEGORY_SUMS(PERSON, GROUP)                                                                         \
  "from (select a.AcctID,a.CategoryID,case when " KV_IS_LOAN_INSTALMENT " then e.TransType else 0 end as loan,"  \
  PERSON " as PersonID,sum(a.Amount) as q,c.CurrType as AcctCurr " KV_MONEY_ROWS_JOINS KV_MONEY_ROWS_WHERE " group by " GROUP ") i "     \
  "left join TBCategory f on f.ID=i.CategoryID where " KV_COUNTED_CATEGORY("i.loan<>0")
#define KV_SUM_CTYPE "case when i.loan=0 then f.CType when i.loan=37 then 2 else 1 end"
#define KV_SUM_FATHER "case when i.loan<>0 then 0 when f.ID1=0 then f.ID else f.ID1 end"
#define KV_SUM_CATEGORY "case when i.loan<>0 then 0 else f.ID end"
#define KV_SUM_NAMES                                                                                            \
  "i.AcctID as Acctid,max(case when i.loan<>0 then " KV_TYPE_NAME("i.loan") " else f.CName end) as ccname,"       \
  "sum(i.q) as Cquant,i.AcctCurr as AcctCurr "

// The statement rows behind IncExp's rows, one by one and not added up, in no order:
// TransID, AcctID, TransObjectID, TransDate, Amount, CategoryID, TransType, PersonID,
// Description as IncExp gives it and, for a loan instalment, the name of its type
// (TypeName). The tests of the account, the currency and the category are left to the
// reader, which reads the accounts and currencies that count once (IncExpAccts,
// IncExpCurrencies) and knows the categories.
#define KV_INCEXP_TYPE_NAME "case when " KV_IS_LOAN_INSTALMENT " then " KV_TYPE_NAME("e.TransType") " end"
#define KV_INCEXP_PERSON_AND_CATEGORY KV_FILTER("e.PersonID", "person") " and " KV_FILTER("a.CategoryID", "cate")
#define KV_INCEXP_SINGLE_ROWS                                                                                   \
  "select a.TransID,a.AcctID,a.TransObjectID,a.TransDate,a.Amount,a.CategoryID,e.TransType,e.PersonID,"         \
  "case when e.TransType in (39,40) then coalesce((select g.ObjName from TBStdTransObject g "                   \
  "where g.TransObjID=e.AssetID1),'')||coalesce(e.Description,'') else e.Description end as "                   \
  "Description," KV_INCEXP_TYPE_NAME " as TypeName from TBStatement a join TBTransaction e on e.ID=+a.TransID " \
  "where " KV_IN_PERIOD " and a.AcctID>0 and a.CategoryID>0 and " KV_INCEXP_PERSON_AND_CATEGORY
#define KV_INCEXP_CURRENCIES "select d.TransObjID from TBStdTransObject d where d.ObjectTypeID=1 and "

struct Sql {
  SQL_STATEMENT(IncExp, KV_INCEXP_ROWS);
  SQL_STATEMENT(IncExpSingleRows, KV_INCEXP_SINGLE_ROWS);
  SQL_STATEMENT(IncExpAccts, "select c.ID from TBStdAcct c where " KV_VISIBLE_ACCTS " and coalesce(c.CAcct,0)=0");
  SQL_STATEMENT(IncExpCurrencies, KV_INCEXP_CURRENCIES KV_FILTER("d.TransObjID", "obj"));
  SQL_STATEMENT(IncExpCategories, "select ID,ID1,CName,CType from TBCategory");
  // The rows ReadCategories adds up itself, one by one, with the accounts that count
  // and their currencies, and the names of the loan instalment types.
  SQL_STATEMENT(CategoryRows,
                "select a.AcctID,a.CategoryID,a.TransObjectID,e.TransType,e.PersonID,a.Amount from TBStatement a "
                "join TBTransaction e on e.ID=+a.TransID where " KV_IN_PERIOD
                " and a.AcctID>0 and a.CategoryID>0 and " KV_INCEXP_PERSON_AND_CATEGORY);
  SQL_STATEMENT(CategoryRowAccts,
                "select c.ID,c.CurrType from TBStdAcct c where " KV_VISIBLE_ACCTS " and coalesce(c.CAcct,0)=0");
  SQL_STATEMENT(LoanTypeNames, "select ID,Name from TBTransType where ID in (37,38) order by rowid desc");
  SQL_STATEMENT(CashRegister, KV_INCEXP_ROWS_OF("a.AcctID", "a.AcctID=:register"));
  SQL_STATEMENT(IncExpByPersonChild,
                "select " KV_SUM_CTYPE " as ctype,i.PersonID as personid," KV_SUM_FATHER " as Fatherid,"
                KV_SUM_CATEGORY " as CategoryID," KV_SUM_NAMES KV_CATEGORY_SUMS("e.PersonID", "1,2,3,4")
                " group by 2,1,3,4,5");
  SQL_STATEMENT(IncExpByChild,
                "select " KV_SUM_CTYPE " as ctype," KV_SUM_FATHER " as Fatherid," KV_SUM_CATEGORY " as CategoryID,"
                KV_SUM_NAMES KV_CATEGORY_SUMS("0", "1,2,3") " group by 1,2,3,4");
  SQL_STATEMENT(IncExpByPerson,
                "select " KV_SUM_CTYPE " as ctype,i.PersonID as personid," KV_SUM_FATHER " as Fatherid,"
                KV_SUM_FATHER " as CategoryID," KV_SUM_NAMES KV_CATEGORY_SUMS("e.PersonID", "1,2,3,4")
                " group by 2,1,3,5");
  SQL_STATEMENT(IncExpByTop,
                "select " KV_SUM_CTYPE " as ctype," KV_SUM_FATHER " as Fatherid," KV_SUM_FATHER " as CategoryID,"
                KV_SUM_NAMES KV_CATEGORY_SUMS("0", "1,2,3") " group by 1,2,4");

  SQL_STATEMENT(Holdings,
                "select c.AcctType as AType,c.ID as AcctID,c.Owner as PersonID,c.CurrType as LocalCurr,"
                "d.ObjectTypeID as ObjType,a.TransObjectID,sum(a.Amount) as ASum,"
                "(s.AcctID is not null and s.AsSave=0) as Zero,"
                "case when s.AcctID is not null and s.AsSave=0 then 0 else sum(a.Amount) end as Quant "
                "from TBStdAcct c join TBStatement a on a.AcctID=c.ID "
                "left join TBStdTransObject d on d.TransObjID=a.TransObjectID "
                "left join (select AcctID,max(coalesce(AsSave,0)) as AsSave from TBInsure group by AcctID) s "
                "on s.AcctID=c.ID "
                "where " KV_VISIBLE_ACCTS " and " KV_FILTER("a.TransObjectID", "obj") " and " KV_UP_TO_END " "
                "group by c.AcctType,Zero,c.Owner,c.ID,d.ObjectTypeID,c.CurrType,a.TransObjectID");

#define KV_BALANCE_COLUMNS                                                                                 \
  "c.AcctType,c.ID as AcctId,c.Name as AcctName,c.CurrType as LocalCurr,"                                  \
  "case when c.AcctType=6 then coalesce(e.PersonID,0) else 0 end as PersonID,a.TransObjectID"
#define KV_BALANCE_ROWS                                                                                    \
  "from TBStdAcct c join TBStatement a on a.AcctID=c.ID join TBTransaction e on e.ID=a.TransID "           \
  "where " KV_VISIBLE_ACCTS " and " KV_FILTER("a.TransObjectID", "obj") " and "                            \
  KV_FILTER("e.PersonID", "person") " and "
  // The statement rows are summed before the accounts are joined; a transaction is read
  // only for a loan account's person and when the person filter is set. The rows of
  // the other accounts are summed in the order of the account index, without reading
  // the rows themselves; those of loan accounts (a few) per person apart.
#define KV_ACCT_BALANCE_ROWS(PERSON, ACCTS, GROUP)                                                                     \
  "select c.AcctType,c.ID as AcctId,c.Name as AcctName,c.CurrType as LocalCurr,m.PersonID,"                            \
  "m.TransObjectID,m.Bala from (select a.AcctID,a.TransObjectID," PERSON " as PersonID,"                               \
  "sum(a.Amount) as Bala from TBStatement a where " ACCTS KV_FILTER(                                                   \
      "a.TransObjectID", "obj") " and (:personAll=1 or a.TransID in (select ID from TBTransaction where PersonID in "  \
                                "(select value from json_each(:person)))) and " KV_UP_TO_END " group by " GROUP ") m " \
                                "join TBStdAcct c on c.ID=m.AcctID where " KV_VISIBLE_ACCTS
  SQL_STATEMENT(AcctBalances,
                KV_ACCT_BALANCE_ROWS("0", "", "1,2") " and c.AcctType is not 6 union all " KV_ACCT_BALANCE_ROWS(
                    "coalesce((select e.PersonID from TBTransaction e where e.ID=a.TransID),0)",
                    "a.AcctID in (select ID from TBStdAcct where AcctType=6) and ", "1,2,3") " order by 1,2,5,6");
  SQL_STATEMENT(MonthlyBalances,
                "select " KV_BALANCE_COLUMNS ","
                "cast(substr(a.TransDate,1,4) as integer)*100+cast(substr(a.TransDate,6,2) as integer) as TransMonth,"
                "sum(a.Amount) as Bala " KV_BALANCE_ROWS KV_SAVING_ONLY " and " KV_IN_PERIOD " "
                "group by 1,2,3,4,5,6,7 order by 7");
  // The holdings of the asset trend: per account (its currency) and object, what moved
  // before :begin, and what moved in each month from :begin to :end. The rows are summed
  // before the accounts are joined, and the person filter asks the transactions only when
  // it is set, so that all of a book's history is summed from the statement rows alone.
#define KV_HOLDING_ROWS(OUTER, INNER, DATES, GROUP)                                                        \
  "select c.ID as AcctId,c.CurrType as LocalCurr,m.TransObjectID," OUTER "m.Bala from "                    \
  "(select a.AcctID,a.TransObjectID," INNER "sum(a.Amount) as Bala from TBStatement a where "              \
  KV_FILTER("a.TransObjectID", "obj") " and (:personAll=1 or a.TransID in (select ID from TBTransaction "   \
  "where PersonID in (select value from json_each(:person)))) and " DATES " group by " GROUP ") m "         \
  "join TBStdAcct c on c.ID=m.AcctID where " KV_VISIBLE_ACCTS " and " KV_SAVING_ONLY
  SQL_STATEMENT(OpeningHoldings, KV_HOLDING_ROWS("", "", "a.TransDate<:begin", "1,2"));
  SQL_STATEMENT(MonthlyHoldings,
                KV_HOLDING_ROWS("m.TransMonth,",
                                "cast(substr(a.TransDate,1,4) as integer)*100+"
                                "cast(substr(a.TransDate,6,2) as integer) as TransMonth,",
                                KV_IN_PERIOD, "1,2,3") " order by m.TransMonth");

#define KV_ACCT_OWNERS                                                                                    \
  "select c.ID as AcctID,c.AcctType as AType,c.Owner as PersonID,c.CurrType as LocalCurr "                \
  "from TBStdAcct c where " KV_VISIBLE_ACCTS " and " KV_FILTER(                                           \
      "c.Owner", "person") " and " KV_SAVING_ONLY                                                         \
                           " and exists (select 1 from TBStatement a where a.AcctID=c.ID and " KV_FILTER( \
                               "a.TransObjectID", "obj") " and " KV_UP_TO_END ")"
  SQL_STATEMENT(AcctOwners, KV_ACCT_OWNERS " order by c.ID");
  // The accounts of AcctOwners with their value in the work table TbTmpAcctQuant (filled
  // by the caller), those at 0.00 left out: ExtraKind 3 debts (a value below 0), 2 claims
  // (loan accounts), 1 assets; AcctKind the account's kind among the assets, else 0.
  SQL_STATEMENT(AssetSheet,
                "select case when q.AcctQuant<0 then 3 when o.AType=6 then 2 else 1 end as ExtraKind,"
                "case when q.AcctQuant>=0 and o.AType<>6 then o.AType else 0 end as AcctKind,"
                "o.AcctID,o.AType,o.PersonID,o.LocalCurr,q.AcctQuant,n.Name as AcctName,"
                "coalesce(p.Name,'') as PersonName,coalesce(u.ObjName,'') as CurrName from (" KV_ACCT_OWNERS ") o "
                "join temp.TbTmpAcctQuant q on q.AcctId=o.AcctID join TBStdAcct n on n.ID=o.AcctID "
                "left join TBPerson p on p.ID=o.PersonID left join TBStdTransObject u on u.TransObjID=o.LocalCurr "
                "where q.AcctQuant<>0 "
                "order by 1,2,o.PersonID,o.AcctID");

// The columns of DebtRights over the accounts c, their statement rows a and transactions e,
// and its conditions.
#define KV_DEBT_RIGHTS_COLUMNS                                                                   \
  "select a.TransID,e.TransType,case when c.AcctType=6 then e.PersonID else 0 end as PersonID,"  \
  "a.TransDate,a.AcctID,a.TransObjectID,a.Amount as quant,"                                      \
  "case when e.AcctNo1=a.AcctID then e.AcctNo2 else e.AcctNo1 end as fundid,"                    \
  "coalesce((select sum(x.Amount) from TBStatement x where x.TransID=a.TransID and x.AcctID=-1 " \
  "and x.CategoryID in (3,4,52,53)),0) as fee,"                                                  \
  "c.AcctType,e.Description,t.Name as TransName,c.CurrType as LocalCurr "
#define KV_DEBT_RIGHTS_WHERE                                                                                   \
  "join TBTransaction e on e.ID=a.TransID left join TBTransType t on t.ID=e.TransType where " KV_VISIBLE_ACCTS \
  " and " KV_FILTER("a.TransObjectID", "obj") " and " KV_FILTER("e.PersonID", "person") " and " KV_UP_TO_END
  SQL_STATEMENT(DebtRights,
                KV_DEBT_RIGHTS_COLUMNS "from TBStdAcct c join TBStatement a on a.AcctID=c.ID " KV_DEBT_RIGHTS_WHERE
                                       " order by a.TransDate,a.TransID,a.ID");
  // The rows of DebtRights on the claims and debts of the work table TbTmpAcctQuant
  // (filled by the caller): accounts below 0, loan accounts above 0. The work table leads
  // (cross join), so that the rows are read by account, not the whole book's by date.
  SQL_STATEMENT(DebtDetail, KV_DEBT_RIGHTS_COLUMNS "from temp.TbTmpAcctQuant q cross join TBStdAcct c on c.ID=q.AcctId "
                                                   "and (q.AcctQuant<0 or (q.AcctQuant>0 and c.AcctType=6)) cross join "
                                                   "TBStatement a on a.AcctID=c.ID " KV_DEBT_RIGHTS_WHERE
                                                   " order by a.TransDate,a.TransID,a.ID");

// A transaction's rows on an account are named by a category of a row that moved money
// (an instalment's interest of 0 does not name its principal).
// The rows are read in the order of the transaction index, which groups them; the unary
// plus keeps the planner from walking every row of each currency (or account) instead.
#define KV_CAPITAL_DETAIL                                                                                          \
  "select a.AcctID,a.TransObjectID,a.TransDate,a.TransID,sum(a.Amount) as Amount,"                                 \
  "coalesce(max(case when a.Amount<>0 then a.CategoryID end),max(a.CategoryID)) as "                               \
  "CategoryID,e.Description," KV_OTHER_ACCT " as CAcct,e.TransType,"                                               \
  "t.Name as TransName,c.CurrType as LocalCurr,c.AcctType,k.Name as AcctTypeName "                                 \
  "from TBStdAcct c join TBStatement a on +a.AcctID=c.ID "                                                         \
  "join TBStdTransObject d on d.TransObjID=+a.TransObjectID join TBTransaction e on e.ID=a.TransID "               \
  "left join TBTransType t on t.ID=e.TransType left join TBAcctType k on k.ID=c.AcctType "                         \
  "where " KV_VISIBLE_ACCTS " and coalesce(c.CAcct,0)=0 and c.AcctType in (1,2,3,4,8,9,10,12) "                    \
  "and d.ObjectTypeID=1 and " KV_FILTER("a.TransObjectID", "obj") " and " KV_FILTER(                               \
      "e.PersonID",                                                                                                \
      "person") " and (:cateAll=1 or (e.TransType in (1,2) and " KV_FILTER("a.CategoryID",                         \
                                                                           "cate") ")) and " KV_IN_PERIOD " "      \
                                                                                   "group by "                     \
                                                                                   "a.AcctID,a.TransObjectID,a."   \
                                                                                   "TransDate,a.TransID order by " \
                                                                                   "a.TransDate,a.TransID"
  SQL_STATEMENT(CapitalDetail, KV_CAPITAL_DETAIL);
  // CapitalDetail with the names a page shows: AcctName, ObjName (the row's currency),
  // AcctCurrName, CategoryName.
  SQL_STATEMENT(
      CashFlow,
      "select f.*,n.Name as AcctName,coalesce(u.ObjName,'') as ObjName,coalesce(v.ObjName,'') as AcctCurrName,"
      "coalesce(g.CName,'') as CategoryName from (" KV_CAPITAL_DETAIL ") f join TBStdAcct n on n.ID=f.AcctID "
      "left join TBStdTransObject u on u.TransObjID=f.TransObjectID "
      "left join TBStdTransObject v on v.TransObjID=f.LocalCurr left join TBCategory g on g.ID=f.CategoryID");

  SQL_STATEMENT(PracChange,
                "select a.AcctID,a.TransObjectID,a.TransDate,a.TransID,sum(a.Amount) as Amount,"
                "max(a.CategoryID) as CategoryID,p.MessureObjID," KV_OTHER_ACCT " as CAcct,e.TransType,"
                "t.Name as TransName,c.Name as AcctName,d.ObjName,c.CurrType as LocalCurr,c.AcctType,"
                "k.Name as AcctTypeName,e.Sum2 as CurrSum "
                "from TBStdAcct c join TBStatement a on a.AcctID=c.ID "
                "join TBStdTransObject d on d.TransObjID=a.TransObjectID join TBTransaction e on e.ID=a.TransID "
                "left join (select TransObjID,max(MessureObjID) as MessureObjID from TBPracObj group by TransObjID) p "
                "on p.TransObjID=a.TransObjectID "
                "left join TBTransType t on t.ID=e.TransType left join TBAcctType k on k.ID=c.AcctType "
                "where " KV_VISIBLE_ACCTS " and c.AcctType=11 and d.ObjectTypeID=2 and "
                KV_FILTER("a.TransObjectID", "obj") " and " KV_IN_PERIOD " "
                "group by a.AcctID,a.TransObjectID,a.TransDate,a.TransID order by a.TransDate,a.TransID");

#define KV_EXCHANGE_WHERE                                                                                    \
  "c.HideFlag=0 and c.AcctType=12 and " KV_FILTER("c.ID", "acct") " and " KV_FILTER("e.PersonID", "person")  \
  " and (e.AssetID1=0 or " KV_FILTER("e.AssetID1", "obj") ") and (e.AssetID2=0 or "                          \
  KV_FILTER("e.AssetID2", "obj") ") and e.TDate>=:begin and e.TDate" KV_BEFORE_END_DAY
  SQL_STATEMENT(ExchangeTrans,
                "select e.*,c.ID as AcctID,e.AssetID1 as OutCurrID,abs(e.Sum1) as OutSum,e.AssetID2 as InCurrId,"
                "abs(e.Sum2) as InSum,case when e.AcctNo2<>e.AcctNo1 then e.AcctNo2 else 0 end as CAcct,"
                "t.Name as TransName from TBTransaction e join TBStdAcct c on c.ID=e.AcctNo1 "
                "left join TBTransType t on t.ID=e.TransType where " KV_EXCHANGE_WHERE " "
                "union all "
                "select e.*,c.ID,e.AssetID1,abs(e.Sum1),e.AssetID2,abs(e.Sum2),e.AcctNo1,t.Name "
                "from TBTransaction e join TBStdAcct c on c.ID=e.AcctNo2 "
                "left join TBTransType t on t.ID=e.TransType where e.AcctNo2<>e.AcctNo1 and " KV_EXCHANGE_WHERE " "
                "order by TDate,ID,AcctID");

#define KV_IS_TRADE "e.TransType between 11 and 32"
// The statement rows of the period that can count: those of accounts of the investment
// kind (through the account index) and those of trades (through the transaction-type
// index), found before any row is joined to its account and transaction.
#define KV_S_IN_PERIOD "s.TransDate>=:begin and s.TransDate" KV_BEFORE_END_DAY
#define KV_INVEST_CANDIDATES                                                                                  \
  "(select s.ID from TBStdAcct x cross join TBStatement s on s.AcctID=x.ID where x.AcctType=:investKind "     \
  "and " KV_S_IN_PERIOD " union select s.ID from TBTransaction y cross join TBStatement s on s.TransID=y.ID " \
  "where y.TransType between 11 and 32 and " KV_S_IN_PERIOD ") r "
  // clang-format off
  SQL_STATEMENT(InvestTrans,
                "select i.*,k.CurrType as MessureID from ("
                "select case when " KV_IS_TRADE " then e.AcctNo1 else a.AcctID end as AcctID,"
                "case when " KV_IS_TRADE " then e.AssetID1 else a.TransObjectID end as TransObjectID,"
                "a.TransDate,a.TransID,"
                "max(case when " KV_IS_TRADE " then (case when e.AcctNo2<>e.AcctNo1 then e.AcctNo2 else 0 end) "
                "when e.AcctNo1<>a.AcctID then e.AcctNo1 else e.AcctNo2 end) as CAcct,"
                "case when " KV_IS_TRADE " then max(e.Sum1) "
                "else sum(case when a.TransObjectID<>c.CurrType then a.Amount else 0 end) end as Quantity,"
                "sum(case when a.TransObjectID=c.CurrType then a.Amount else 0 end) as AMT,"
                "sum(a.Cost) as DCost,max(a.CategoryID) as CategoryID,e.TransType,t.Name as TransName,e.Price,"
                "e.Description,e.PersonID,e.Commission,e.TotalFee "
                "from " KV_INVEST_CANDIDATES "cross join TBStatement a on a.ID=r.ID join TBStdAcct c on c.ID=a.AcctID "
                "join TBTransaction e on e.ID=a.TransID left join TBTransType t on t.ID=e.TransType "
                "where c.HideFlag=0 and " KV_FILTER("c.ID", "acct") " and c.AcctType in (1,2,3,5,6,7,12,:investKind) "
                "and (c.AcctType=:investKind or " KV_IS_TRADE ") and " KV_FILTER("e.PersonID", "person") " and "
                "(:investKind=8 or :secuAll=1 or c.CurrType in (select value from json_each(:secu))) and "
                KV_IN_PERIOD " "
                "group by 1,2,a.TransDate,a.TransID) as i join TBStdAcct k on k.ID=i.AcctID "
                "where k.AcctType=:investKind and " KV_FILTER("i.TransObjectID", "obj") " and "
                "(:investKind<>8 or :secuAll=1 or i.AcctID in (select AcctID from TBSecurityAcct "
                "where SecuAcctType in (select value from json_each(:secu)))) "
                "order by i.TransDate,i.TransID,i.AcctID");
  // clang-format on
};
} // namespace

QVariantMap TStatistic::PeriodValues(const TReportSet &options, bool secondPeriod)
{
  PrepareFilters(options);
  QVariantMap values = FilterValues();
  values.insert(QStringLiteral("begin"), DateText(secondPeriod ? options.BeginDate2() : options.BeginDate()));
  values.insert(QStringLiteral("end"), DateText(secondPeriod ? options.EndDate2() : options.EndDate()));
  return values;
}

TSqlCall TStatistic::IncExpSQL(const TReportSet &options, bool secondPeriod)
{
  return Bind(Sql::IncExp, PeriodValues(options, secondPeriod));
}

TSqlCall TStatistic::IncExpSingleRowsSQL(const TReportSet &options, bool secondPeriod)
{
  return Bind(Sql::IncExpSingleRows, PeriodValues(options, secondPeriod));
}

TSqlCall TStatistic::IncExpAcctsSQL(const TReportSet &options)
{
  return Bind(Sql::IncExpAccts, PeriodValues(options, false));
}

TSqlCall TStatistic::IncExpCurrenciesSQL(const TReportSet &options)
{
  return Bind(Sql::IncExpCurrencies, PeriodValues(options, false));
}

QString TStatistic::IncExpCategoriesSQL() { return QString::fromUtf8(Sql::IncExpCategories); }

TSqlCall TStatistic::IncExpByCategorySQL(const TReportSet &options, bool secondPeriod)
{
  const char *sql = options.ListChild ? (options.GroupByPerson ? Sql::IncExpByPersonChild : Sql::IncExpByChild)
                                      : (options.GroupByPerson ? Sql::IncExpByPerson : Sql::IncExpByTop);
  return Bind(sql, PeriodValues(options, secondPeriod));
}

TSqlCall TStatistic::HoldingsSQL(const TReportSet &options)
{
  TSqlCall call = Bind(Sql::Holdings, PeriodValues(options, false));
  m_lastHoldingsSql = call.Sql;
  return call;
}

TSqlCall TStatistic::AcctBalancesSQL(const TReportSet &options, bool byTransactionPerson)
{
  QVariantMap values = PeriodValues(options, false);
  if (!byTransactionPerson)
    values.insert(QStringLiteral("personAll"), 1);
  return Bind(Sql::AcctBalances, values);
}

TSqlCall TStatistic::AcctOwnersSQL(const TReportSet &options)
{
  return Bind(Sql::AcctOwners, PeriodValues(options, false));
}

TSqlCall TStatistic::AssetSheetSQL(const TReportSet &options)
{
  return Bind(Sql::AssetSheet, PeriodValues(options, false));
}

TSqlCall TStatistic::MonthlyBalancesSQL(const TReportSet &options, const QDate &from)
{
  QVariantMap values = PeriodValues(options, false);
  values.insert(QStringLiteral("begin"), DateText(from));
  return Bind(Sql::MonthlyBalances, values);
}

TSqlCall TStatistic::OpeningHoldingsSQL(const TReportSet &options)
{
  return Bind(Sql::OpeningHoldings, PeriodValues(options, false));
}

TSqlCall TStatistic::MonthlyHoldingsSQL(const TReportSet &options)
{
  return Bind(Sql::MonthlyHoldings, PeriodValues(options, false));
}

TSqlCall TStatistic::DebtRightsSQL(const TReportSet &options)
{
  return Bind(Sql::DebtRights, PeriodValues(options, false));
}

TSqlCall TStatistic::DebtDetailSQL(const TReportSet &options)
{
  return Bind(Sql::DebtDetail, PeriodValues(options, false));
}

TSqlCall TStatistic::CapitalDetailSQL(const TReportSet &options)
{
  return Bind(Sql::CapitalDetail, PeriodValues(options, false));
}

TSqlCall TStatistic::CashFlowSQL(const TReportSet &options)
{
  return Bind(Sql::CashFlow, PeriodValues(options, false));
}

TSqlCall TStatistic::PracChangeSQL(const TReportSet &options)
{
  return Bind(Sql::PracChange, PeriodValues(options, false));
}

TSqlCall TStatistic::ExchangeTransSQL(const TReportSet &options)
{
  return Bind(Sql::ExchangeTrans, PeriodValues(options, false));
}

TSqlCall TStatistic::InvestTransSQL(const TReportSet &options)
{
  QVariantMap values = PeriodValues(options, false);
  const int kind = options.InvestKind == 4 ? 10 : options.InvestKind == 5 ? 9 : 8;
  const TIdFilter secu = TIdFilter::FromText(m_secuType);
  values.insert(QStringLiteral("investKind"), kind);
  values.insert(QStringLiteral("secuAll"), secu.AllFlag());
  values.insert(QStringLiteral("secu"), secu.Json());
  return Bind(Sql::InvestTrans, values);
}

TSqlCall TStatistic::CashRegisterSQL(int acctID, const QDate &from, const QDate &to)
{
  TReportSet options;
  options.AcctSetString = QString::number(acctID);
  options.AcctTypeSetStr = QStringLiteral("1,2,3,4");
  options.SetBeginDate(from);
  options.SetEndDate(to);
  QVariantMap values = PeriodValues(options, false);
  values.insert(QStringLiteral("register"), acctID);
  return Bind(Sql::CashRegister, values);
}

// ---- aggregations ----------------------------------------------------------------------

QString TStatistic::CategoryName(int categoryID, int fatherID, const QString &ccname)
{
  QString name;
  if (categoryID != 0)
    if (TDicTableList *dics = DicTableList())
      name = dics->CategoryTable().NameOf(categoryID);
  if (name.isEmpty())
    name = ccname;
  return categoryID != fatherID ? QStringLiteral("    ") + name : name;
}

int TStatistic::AcctCurrency(int stored, int base) { return stored > 0 ? stored : base; }

bool TStatistic::AcctRate(int acct, int acctCurr, double &rate)
{
  auto at = m_acctRates.constFind(acct);
  if (at == m_acctRates.constEnd()) {
    const int base = BookBaseCurrency();
    const int currency = AcctCurrency(acctCurr, base);
    double r = 1;
    const bool known = KnownRate(currency, base, r);
    if (!known) {
      QString name;
      if (TDicTableList *dics = DicTableList())
        name = dics->TransObjectTable().Currencies().NameOf(currency);
      if (name.isEmpty())
        name = QString::number(currency);
      if (!m_unrated.contains(name))
        m_unrated << name;
    }
    at = m_acctRates.insert(acct, {known, r});
  }
  rate = at->second;
  return at->first;
}

namespace {
// A nullable integer of a row as it sorts in SQLite: null before every number.
constexpr qint64 NullInteger = std::numeric_limits<qint64>::min();

qint64 NullableInteger(const TRowCursor &rows, int col)
{
  bool null = false;
  const qint64 v = rows.IntegerOf(col, &null);
  return null ? NullInteger : v;
}

// A text of a row as UTF-8 (SQLite compares texts so, byte by byte); none when null.
std::optional<QByteArray> NullableText(const TRowCursor &rows, int col)
{
  QByteArrayView utf8;
  if (rows.Utf8At(col, utf8))
    return utf8.toByteArray();
  const TField f = rows.Field(col);
  return f.IsNull() ? std::nullopt : std::optional<QByteArray>(f.AsString().toUtf8());
}

// A category as the income and expense sums count and name it.
struct TSumCategory {
  qint64 Parent = NullInteger;  // ID1
  std::optional<QByteArray> Name;
  qint64 CType = NullInteger;
};

// The money of one line's group: person (0 unless by person), kind, parent, category
// (the parent unless the children are listed) and account, as IncExpByCategorySQL
// groups and orders its rows.
using TSumKey = std::array<qint64, 5>;
struct TSumGroup {
  std::optional<QByteArray> Name;  // the greatest name of its rows, as max() takes it
  Money Quant;
  int AcctCurr = 0;
};

bool ReadSumCategories(QHash<qint64, TSumCategory> &categories)
{
  TRowCursor rows(CurrentConnection(), QString::fromUtf8(Sql::IncExpCategories));
  while (rows.Next())
    categories.insert(NullableInteger(rows, 0),
                      {NullableInteger(rows, 1), NullableText(rows, 2), NullableInteger(rows, 3)});
  return !rows.Failed();
}

// The groups of IncExpByCategorySQL's rows added up from the single rows of rowsCall
// (CategoryRows), the accounts of acctsCall (CategoryRowAccts) and the currencies of
// currCall (IncExpCurrencies); false when a query failed.
bool ReadCategoryGroups(const TSqlCall &rowsCall, const TSqlCall &acctsCall, const TSqlCall &currCall, bool byPerson,
                        bool children, std::map<TSumKey, TSumGroup> &groups)
{
  if (!rowsCall.Valid() || !acctsCall.Valid() || !currCall.Valid())
    return false;
  QHash<qint64, int> accts;  // the accounts that count, with their currency
  QSet<qint64> currencies;
  QHash<qint64, std::optional<QByteArray>> loanNames;
  QHash<qint64, TSumCategory> categories;
  TDBConnect *db = CurrentConnection();
  if (!db->ForEachRow(acctsCall.Sql, acctsCall.Params,
                      [&accts](const TRowCursor &r) { accts.insert(NullableInteger(r, 0), r.Field(1).AsInteger()); }) ||
      !db->ForEachRow(currCall.Sql, currCall.Params,
                      [&currencies](const TRowCursor &r) { currencies.insert(NullableInteger(r, 0)); }) ||
      !db->ForEachRow(
          QString::fromUtf8(Sql::LoanTypeNames), {},
          [&loanNames](const TRowCursor &r) { loanNames.insert(NullableInteger(r, 0), NullableText(r, 1)); }) ||
      !ReadSumCategories(categories))
    return false;
  return db->ForEachRow(rowsCall.Sql, rowsCall.Params, [&](const TRowCursor &r) {
    const auto acct = accts.constFind(NullableInteger(r, 0));
    if (acct == accts.constEnd() || !currencies.contains(NullableInteger(r, 2)))
      return;
    const qint64 categoryID = NullableInteger(r, 1), type = NullableInteger(r, 3);
    const qint64 loan = type == 37 || type == 38 ? type : 0;
    const auto category = categories.constFind(categoryID);
    TSumKey key{byPerson ? NullableInteger(r, 4) : 0, 0, 0, 0, acct.key()};
    const std::optional<QByteArray> *name = nullptr;
    if (loan != 0) {
      key[1] = loan == 37 ? 2 : 1;
      const auto found = loanNames.constFind(loan);
      name = found != loanNames.constEnd() ? &*found : nullptr;
    } else {
      // Only income and expense categories count.
      if (category == categories.constEnd() || (category->CType != 1 && category->CType != 2))
        return;
      key[1] = category->CType;
      key[2] = category->Parent == 0 ? categoryID : category->Parent;
      key[3] = children ? categoryID : key[2];
      name = &category->Name;
    }
    TSumGroup &group = groups[key];
    group.AcctCurr = acct.value();
    group.Quant += r.AmountOf(5);
    if (name && *name && (!group.Name || **name > *group.Name))
      group.Name = *name;
  });
}
}  // namespace

bool TStatistic::ReadCategories(const TReportSet &options, bool secondPeriod, bool hundredths,
                                QList<TCategoryAmount> &lines)
{
  std::map<TSumKey, TSumGroup> groups;
  const QVariantMap values = PeriodValues(options, secondPeriod);
  try {
    if (!ReadCategoryGroups(Bind(Sql::CategoryRows, values), Bind(Sql::CategoryRowAccts, values),
                            Bind(Sql::IncExpCurrencies, values), options.GroupByPerson, options.ListChild, groups))
      return false;
  } catch (const EMoneyOverflow &) {
    TErrProcess::LogText(QStringLiteral("income and expense by category: a sum is out of range"));
    return false;
  }
  const auto id = [](qint64 v) { return v == NullInteger ? 0 : int(v); };
  QMap<TCategoryKey, qsizetype> index;
  for (const auto &[k, group] : groups) {
    const Money quant = group.Quant;
    double rate = 1;
    if (quant.IsZero() || !AcctRate(int(k[4]), group.AcctCurr, rate))
      continue;
    TCategoryKey key;
    key.PersonID = id(k[0]);
    key.CType = id(k[1]);
    key.FatherID = id(k[2]);
    key.CategoryID = id(k[3]);
    const Money value = hundredths ? Money::FromRaw(HundredthsOf(quant, rate)) : quant.MulDouble(rate);
    const auto at = index.constFind(key);
    if (at != index.constEnd()) {
      lines[at.value()].Amount += value;
      continue;
    }
    index.insert(key, lines.size());
    lines.append({key,
                  CategoryName(key.CategoryID, key.FatherID, group.Name ? QString::fromUtf8(*group.Name) : QString()),
                  value});
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const TCategoryAmount &a, const TCategoryAmount &b) { return a.Id < b.Id; });
  return true;
}

QList<TCategoryAmount> TStatistic::CategoryAmounts(const TReportSet &options, bool secondPeriod)
{
  m_acctRates.clear();
  m_unrated.clear();
  QList<TCategoryAmount> lines;
  m_failed = !ReadCategories(options, secondPeriod, false, lines);
  return m_failed ? QList<TCategoryAmount>() : lines;
}

QList<TCompareIncExpLine> TStatistic::CompareIncExp(const TReportSet &options)
{
  m_acctRates.clear();
  m_unrated.clear();
  QList<TCategoryAmount> first, second;
  m_failed = !ReadCategories(options, false, false, first) || !ReadCategories(options, true, false, second);
  if (m_failed)
    return {};
  QList<TCompareIncExpLine> lines;
  QMap<TCategoryKey, qsizetype> index;
  for (const TCategoryAmount &c : first) {
    index.insert(c.Id, lines.size());
    lines.append({c.Id, c.Name, c.Amount, Money()});
  }
  for (const TCategoryAmount &c : second) {
    const auto at = index.constFind(c.Id);
    if (at != index.constEnd())
      lines[at.value()].Amount2 += c.Amount;
    else
      lines.append({c.Id, c.Name, Money(), c.Amount});
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const TCompareIncExpLine &a, const TCompareIncExpLine &b) { return a.Id < b.Id; });
  return lines;
}

int TStatistic::MonthsOfPeriod(const QDate &begin, const QDate &end)
{
  if (!begin.isValid() || !end.isValid() || end < begin)
    return 0;
  return (end.year() * 12 + end.month()) - (begin.year() * 12 + begin.month()) + 1;
}

qint64 TStatistic::HundredthsOf(Money amount, double rate)
{
  if (rate == 1.0)
    return amount.Raw() / (Money::Scale / 100);  // exact; C++ division truncates toward zero
  const double value = DropNoise(amount.ToDouble() * rate * 100.0);
  if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
    throw std::range_error("amount out of range");
  return qint64(std::trunc(value));
}

QList<TMonthIncExpLine> TStatistic::MonthIncExp(const TReportSet &options)
{
  m_acctRates.clear();
  m_unrated.clear();
  m_failed = false;
  const int months = MonthsOfPeriod(options.BeginDate(), options.EndDate());
  if (months <= 0)
    return {};
  QList<TCategoryAmount> sums;  // in whole hundredths
  try {
    m_failed = !ReadCategories(options, false, true, sums);
  } catch (const std::range_error &) {
    TErrProcess::LogText(QStringLiteral("monthly income and expense: an amount is out of range"));
    m_failed = true;
  }
  if (m_failed)
    return {};
  QList<TMonthIncExpLine> lines;
  for (const TCategoryAmount &c : sums)
    if (!c.Amount.IsZero())  // the money of a category that cancels out is no average
      lines.append({c.Id, c.Name, Money::FromRaw(c.Amount.Raw() / months * (Money::Scale / 100))});
  return lines;
}

QList<TPieCategory> LoadMonthPieData(int acctID, const QDate &from, const QDate &to)
{
  TStatistic statistic;
  QList<TPieCategory> out;
  if (!statistic.Open(statistic.CashRegisterSQL(acctID, from, to)))
    return out;
  // One item per top category; loan instalments (no category) one per direction.
  QMap<QPair<int, int>, TPieCategory> items;
  const int base = BookBaseCurrency();
  TDicTableList *dics = DicTableList();
  TBaseQuery &q = statistic.Query();
  for (q.First(); !q.Eof(); q.Next()) {
    const int ctype = q.FieldByName(QStringLiteral("CType")).AsInteger();
    const int father = q.FieldByName(QStringLiteral("FatherID")).AsInteger();
    const QPair<int, int> key{ctype, father};
    TPieCategory &item = items[key];
    if (item.Name.isEmpty()) {
      item.Name = father != 0 && dics ? dics->CategoryTable().NameOf(father).section(u'|', 0, 0) : QString();
      if (item.Name.isEmpty())
        item.Name = q.FieldByName(QStringLiteral("CName")).AsString();
    }
    const Money quant = q.FieldByName(QStringLiteral("Quant")).AsCurrency();
    const double rate = GetRate(q.FieldByName(QStringLiteral("TransObjectID")).AsInteger(), base);
    double amount = 0;
    try {
      amount = quant.MulDouble(rate).ToDouble();
    } catch (const EMoneyOverflow &) {
      amount = quant.ToDouble() * rate;
    }
    item.Net += amount;
    if (amount > 0)
      item.Income += amount;
    else
      item.Expense -= amount;
  }
  for (const TPieCategory &item : items)
    out.append(item);
  return out;
}
