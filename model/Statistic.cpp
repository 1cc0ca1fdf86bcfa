#include "Statistic.h"

#include "ErrProcess.h"
#include "PriceMemory.h"

#include <algorithm>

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
    sum += amount * GetRate(currency, base);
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
