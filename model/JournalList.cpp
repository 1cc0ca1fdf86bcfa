#include "JournalList.h"

#include "DBAccess.h"

#include <algorithm>
#include <tuple>
#include <vector>

void TJournalList::ForEachStep(TDBConnect *connect, const QVariantList &params,
                               const std::function<void(qint64, qint32, int, const Money &, const Money &)> &step)
{
  const bool plain = params.size() > 2 && params[2].toInt() == 0;
  TRowCursor q(connect, QString::fromUtf8(plain ? SQL_PlainSteps : SQL_Steps), plain ? params.mid(0, 2) : params);
  struct TRow {
    qint64 id;
    qint32 day;
    int currency;
    Money inc, exp;
  };
  std::vector<TRow> rows;
  while (q.Next())
    rows.push_back(TRow{q.Field(0).AsLargeInt(), q.Field(1).AsInteger(), q.Field(2).AsInteger(),
                        q.Field(3).AsCurrency(), q.Field(4).AsCurrency()});
  // The date index gives the rows of a day by their time of day when they have one; the
  // journal lists a day's rows by id.
  const auto before = [](const TRow &a, const TRow &b) { return std::tie(a.day, a.id) < std::tie(b.day, b.id); };
  if (!std::is_sorted(rows.cbegin(), rows.cend(), before))
    std::stable_sort(rows.begin(), rows.end(), before);
  for (const TRow &row : rows)
    step(row.id, row.day, row.currency, row.inc, row.exp);
}

void TJournalList::ForEachGroupSum(TDBConnect *connect, const QString &rows, const QVariantList &params,
                                   const QStringList &fields, const std::function<void(const TRowCursor &)> &group)
{
  QStringList keys;
  for (int i = 0; i < fields.size(); ++i)
    keys << QStringLiteral("%1 as G%2").arg(fields[i]).arg(i);
  QStringList order;
  for (int i = 1; i <= fields.size(); ++i)
    order << QString::number(i);
  const QString text = QStringLiteral("select %1, CurrType, count(*) as N, sum(Inc) as Inc, sum(Exp) as Exp "
                                      "from (%2) group by %3, CurrType order by %3")
                           .arg(keys.join(u','), rows, order.join(u','));
  TRowCursor q(connect, text, params);
  while (q.Next())
    group(q);
}

QString TJournalList::GroupRowsSql(const QString &rows, const QStringList &fields, int firstValue)
{
  QStringList parts;
  for (int i = 0; i < fields.size(); ++i)
    parts << QStringLiteral("%1 is ?%2").arg(fields[i]).arg(firstValue + i);
  const QString where = parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QStringLiteral(" and "));
  return QStringLiteral("select * from (%1) where %2 order by TransDate, TransId").arg(rows, where);
}
