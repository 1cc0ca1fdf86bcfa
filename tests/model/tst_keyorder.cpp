// Sorting positions by their keys: the order of a plain stable sort of the key rows, for
// ties, keys at the limits of 32 and 64 bits, keys that repeat or turn round an earlier
// one, and lists long enough to need several passes.

#include "KeyOrder.h"
#include "KvTest.h"

#include <QRandomGenerator>
#include <algorithm>
#include <climits>
#include <numeric>

namespace {
using TKeyRows = QList<QList<qint64>>;

// The positions of rows in the order of their keys, ties in their own order.
std::vector<qsizetype> StableOrder(const TKeyRows &rows)
{
  std::vector<qsizetype> order(size_t(rows.size()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&rows](qsizetype a, qsizetype b) { return rows[a] < rows[b]; });
  return order;
}

// count rows of width keys, key k drawn from 0..spans[k]-1 and added to bases[k].
TKeyRows Drawn(quint32 seed, int count, const QList<qint64> &bases, const QList<qint64> &spans)
{
  QRandomGenerator random(seed);
  TKeyRows rows;
  for (int i = 0; i < count; ++i) {
    QList<qint64> row;
    for (qsizetype k = 0; k < bases.size(); ++k)
      row << bases[k] + qint64(random.bounded(quint64(spans[k])));
    rows << row;
  }
  return rows;
}

// rows with key from copied after them: the same value, or turned round (-1 - x).
TKeyRows WithCopy(TKeyRows rows, int from, bool turned)
{
  for (QList<qint64> &row : rows)
    row.insert(from + 1, turned ? row[from] ^ -1 : row[from]);
  return rows;
}
}  // namespace

class TstKeyOrder : public QObject {
  Q_OBJECT

private slots:
  void sortedPositions_data();
  void sortedPositions();
};

void TstKeyOrder::sortedPositions_data()
{
  QTest::addColumn<TKeyRows>("rows");
  constexpr qint64 min32 = INT32_MIN, max32 = INT32_MAX, min64 = LLONG_MIN, max64 = LLONG_MAX;
  QTest::newRow("none") << TKeyRows{};
  QTest::newRow("one") << TKeyRows{{7, -7}};
  QTest::newRow("ties keep their order") << TKeyRows{{1, 2}, {1, 1}, {1, 2}, {0, 5}, {1, 1}, {0, 5}};
  QTest::newRow("every row a tie") << TKeyRows{{3, 3}, {3, 3}, {3, 3}};
  QTest::newRow("32-bit limits") << TKeyRows{{max32, 0},  {min32, 1},     {0, 2},    {-1, 3},
                                             {max32, -1}, {min32, min32}, {1, max32}};
  QTest::newRow("just past 32 bits") << TKeyRows{
      {max32 + 1, 0}, {max32, 0}, {min32 - 1, 0}, {min32, 0}, {max32 + 1, -1}};
  QTest::newRow("64-bit limits") << TKeyRows{{max64, 1}, {min64, 2}, {0, 3},         {-1, 4},
                                             {min64, 1}, {max64, 0}, {max64 - 1, 5}, {min64 + 1, 6}};
  QTest::newRow("the whole 64 bits in the last key")
      << TKeyRows{{1, max64}, {1, min64}, {0, max64}, {1, 0}, {0, min64}, {1, min64}};
  QTest::newRow("a key equal to an earlier one in the first row only")
      << TKeyRows{{1, 1, 0}, {1, 2, 0}, {1, 0, 0}, {0, 0, 9}, {0, 5, 1}};
  QTest::newRow("a key turned round in the first row only") << TKeyRows{{4, -5}, {4, 0}, {4, -9}, {2, -3}};
  QTest::newRow("sixteen keys, the last deciding") << TKeyRows{QList<qint64>(15, 2) << 9, QList<qint64>(15, 2) << -9,
                                                               QList<qint64>(15, 2) << 9, QList<qint64>(15, 1) << 10};
  QTest::newRow("many rows of small keys, many ties") << Drawn(11, 3000, {1, 100, 2450000, 0}, {2, 40, 365, 8});
  QTest::newRow("many rows, keys over 64 bits together")
      << Drawn(12, 3000, {min32, -5, 0, 0}, {quint64(1) << 32, 3, quint64(1) << 31, 1000});
  QTest::newRow("many rows, a key repeated") << WithCopy(Drawn(13, 2000, {0, 2450000, 0}, {6, 365, 50}), 1, false);
  QTest::newRow("many rows, a key turned round") << WithCopy(Drawn(14, 2000, {0, 2450000, 0}, {6, 365, 50}), 1, true);
  QTest::newRow("many rows at the 64-bit limits") << Drawn(15, 2000, {max64 - 40, min64}, {41, 30});
}

void TstKeyOrder::sortedPositions()
{
  QFETCH(TKeyRows, rows);
  const std::vector<qsizetype> order = KeyOrder::SortedPositions(rows.size(), [&rows](qsizetype i, qint64 *keys) {
    std::copy(rows[i].cbegin(), rows[i].cend(), keys);
    return int(rows[i].size());
  });
  QCOMPARE(order, StableOrder(rows));
}

KV_TEST_MAIN(TstKeyOrder)
#include "tst_keyorder.moc"
