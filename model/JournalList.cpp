#include "JournalList.h"

#include "DBAccess.h"
#include "IterBalance.h"
#include "TranslList.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace {
struct TStepRow {
  qint64 id;
  qint32 day;
  int currency;
  Money inc, exp;
};

// A stored date as the number yyyymmdd, as "cast(replace(substr(TDate,1,10),'-','') as
// integer)" reads it: the leading number of its first ten characters, dashes dropped.
qint32 DayNumberOf(QByteArrayView stamp)
{
  QByteArray chars;  // the first ten characters, when they are not ten bytes
  qsizetype size = std::min<qsizetype>(stamp.size(), 10);
  for (qsizetype i = 0; i < size; ++i)
    if (uchar(stamp[i]) >= 0x80) {
      chars = QString::fromUtf8(stamp).left(10).toUtf8();
      stamp = chars;
      size = chars.size();
      break;
    }
  qint64 v = 0;
  bool started = false;  // a sign or a digit read
  for (qsizetype i = 0; i < size; ++i) {
    const char c = stamp[i];
    if (c == '-' || (!started && (c == ' ' || (c >= '\t' && c <= '\r'))))
      continue;
    if (!started && c == '+') {
      started = true;
      continue;
    }
    if (c < '0' || c > '9')
      break;
    started = true;
    v = v * 10 + (c - '0');
  }
  return qint32(v);
}

// Each visible account's currency.
QHash<qint64, int> VisibleCurrencies(TDBConnect *connect)
{
  QHash<qint64, int> currencyOf;
  TRowCursor a(connect, QString::fromUtf8(TJournalList::SQL_VisibleAccts));
  while (a.Next())
    currencyOf.insert(a.IntegerOf(0), int(a.IntegerOf(1)));
  return currencyOf;
}

// Each listed transaction type with how often it is listed (a row of the journal per
// listing).
QHash<qint64, int> TypeListings(TDBConnect *connect)
{
  QHash<qint64, int> listings;
  TRowCursor t(connect, QString::fromUtf8(TJournalList::SQL_TransTypes));
  while (t.Next())
    ++listings[t.IntegerOf(0)];
  return listings;
}

// The steps of the unfiltered journal: the transactions of a visible account (the first
// account when set, else the second) of a known type, in the order of the date index.
void ReadPlainSteps(TDBConnect *connect, const QVariantList &params, std::vector<TStepRow> &rows)
{
  const QHash<qint64, int> currencyOf = VisibleCurrencies(connect);
  const QHash<qint64, int> typeCount = TypeListings(connect);
  TRowCursor q(connect, QString::fromUtf8(TJournalList::SQL_PlainTransactions), params.mid(0, 2));
  while (q.Next()) {
    bool typeNull = false, acctNull = false;
    const auto types = typeCount.constFind(q.IntegerOf(2, &typeNull));
    if (typeNull || types == typeCount.constEnd())
      continue;
    const qint64 acct = q.IntegerOf(3, &acctNull);
    const auto account = acctNull ? currencyOf.constEnd() : currencyOf.constFind(acct);
    if (account == currencyOf.constEnd())
      continue;
    QByteArray held;
    const qint32 day = DayNumberOf(q.Utf8Of(1, held));
    const Money flow = q.AmountOf(4);
    const TStepRow row{q.IntegerOf(0), day, *account, flow > Money() ? flow : Money(),
                       flow < Money() ? -flow : Money()};
    for (int n = 0; n < *types; ++n)
      rows.push_back(row);
  }
}
}  // namespace

void TJournalList::ForEachStep(TDBConnect *connect, const QVariantList &params,
                               const std::function<void(qint64, qint32, int, const Money &, const Money &)> &step)
{
  std::vector<TStepRow> rows;
  if (params.size() > 2 && params[2].toInt() == 0) {
    ReadPlainSteps(connect, params, rows);
  } else {
    TRowCursor q(connect, QString::fromUtf8(SQL_Steps), params);
    while (q.Next())
      rows.push_back(TStepRow{q.Field(0).AsLargeInt(), q.Field(1).AsInteger(), q.Field(2).AsInteger(),
                              q.Field(3).AsCurrency(), q.Field(4).AsCurrency()});
  }
  // The date index gives the rows of a day by their time of day when they have one; the
  // journal lists a day's rows by id.
  const auto before = [](const TStepRow &a, const TStepRow &b) {
    return std::tie(a.day, a.id) < std::tie(b.day, b.id);
  };
  if (!std::is_sorted(rows.cbegin(), rows.cend(), before))
    std::stable_sort(rows.begin(), rows.end(), before);
  for (const TStepRow &row : rows)
    step(row.id, row.day, row.currency, row.inc, row.exp);
}

bool TJournalList::ReadDays(TDBConnect *connect, const QVariantList &params, TDays &days)
{
  days = TDays();
  {
    TRowCursor listed(connect, QString::fromUtf8(SQL_RepeatedListings));
    if (!listed.Next() || listed.IntegerOf(0) != 0)
      return false;
  }
  const QHash<qint64, int> currencyOf = VisibleCurrencies(connect);
  const QHash<qint64, int> types = TypeListings(connect);  // each listed once, as checked above
  QHash<int, std::pair<Money, Money>> &flows = days.Flows;
  std::vector<std::pair<qint32, int>> counts;  // rows per day, as runs of one account's rows
  TRowCursor q(connect, QString::fromUtf8(SQL_DayRows), params.mid(0, 2));
  // The rows come mostly by account, by stored date: the last one's currency and day
  // serve the next while they are the same.
  std::optional<qint64> lastAcct;
  std::pair<Money, Money> *flow = nullptr;
  QByteArray lastStamp;
  qint32 day = 0;
  const QDate firstDay(1, 1, 1), lastDay(9999, 12, 31);
  while (q.Next()) {
    bool typeNull = false;
    const qint64 type = q.IntegerOf(2, &typeNull);
    if (typeNull || !types.contains(type))
      continue;
    const qint64 acct = q.IntegerOf(0);
    if (lastAcct != acct) {
      lastAcct = acct;
      const auto found = currencyOf.constFind(acct);
      flow = found == currencyOf.constEnd() ? nullptr : &flows[*found];
      lastStamp.clear();
    }
    if (!flow)
      return false;  // an account the statement found visible and the list did not
    QByteArray held;
    const QByteArrayView stamp = q.Utf8Of(1, held);
    if (lastStamp.isNull() || stamp != QByteArrayView(lastStamp)) {
      lastStamp = stamp.toByteArray();
      const qint32 next = DayNumberOf(stamp);
      const QDate date = DateOfDay(next);
      // The rows of a day are read through the bounds of its date: a stored date that is
      // not a day has none.
      if (!date.isValid() || date < firstDay || date > lastDay)
        return false;
      if (counts.empty() || next != day)
        counts.emplace_back(next, 0);
      day = next;
    }
    ++counts.back().second;
    const Money moved = q.AmountOf(3);
    if (moved > Money())
      flow->first += moved;
    else
      flow->second -= moved;
  }
  if (q.Failed())
    return false;
  std::sort(counts.begin(), counts.end());
  for (size_t i = 0; i < counts.size();) {
    int rows = 0;
    const qint32 day = counts[i].first;
    for (; i < counts.size() && counts[i].first == day; ++i)
      rows += counts[i].second;
    days.Places.Append(day, rows);
  }
  return true;
}

int TJournalList::PlaceOf(TDBConnect *connect, const TDayPlaces &days, qint64 id)
{
  TRowCursor stored(connect, QString::fromUtf8(TTranslList::SQL_TransDate), {id});
  QByteArray held;
  return stored.Next() ? days.PlaceOfDay(DayNumberOf(stored.Utf8Of(0, held))) : -1;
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
