#include "KeyOrder.h"

#include <algorithm>
#include <array>
#include <climits>

namespace KeyOrder {
namespace {
// Rows of sort keys, each beside its position, put in the order of their keys (the
// first that differs deciding) or else of their positions; answers the positions.
template <class TRow> std::vector<qsizetype> SortRows(std::vector<TRow> &rows)
{
  std::sort(rows.begin(), rows.end(), [](const TRow &a, const TRow &b) {
    for (int k = 0; k < a.Width; ++k)
      if (a.Keys[size_t(k)] != b.Keys[size_t(k)])
        return a.Keys[size_t(k)] < b.Keys[size_t(k)];
    return a.Index < b.Index;
  });
  std::vector<qsizetype> order;
  order.reserve(rows.size());
  for (const TRow &row : rows)
    order.push_back(row.Index);
  return order;
}

// Sort keys of a position, two keys of 32 bits to a word (each biased to sort as
// unsigned), W words at most.
template <size_t W> struct TNarrowRow {
  std::array<quint64, W> Keys;
  int Width;  // in words
  int Index;
};

// SortRows over narrow rows of W words; false when a key does not fit in 32 bits or a
// position has more keys than the words hold.
template <size_t W>
bool SortNarrow(qsizetype n, const TFill &fill, std::vector<qsizetype> &order)
{
  if (n > INT32_MAX)
    return false;
  const auto narrow = [](qint64 v) { return v >= INT32_MIN && v <= INT32_MAX; };
  const auto biased = [](qint64 v) { return quint64(quint32(qint32(v)) ^ 0x80000000u); };
  std::vector<TNarrowRow<W>> rows;
  rows.reserve(size_t(n));
  std::array<qint64, MaxKeys> keys{};
  for (qsizetype i = 0; i < n; ++i) {
    const int width = fill(i, keys.data());
    if (size_t(width + 1) / 2 > W)
      return false;
    TNarrowRow<W> row{};
    row.Index = int(i);
    row.Width = (width + 1) / 2;
    for (int k = 0; k < width; k += 2) {
      const qint64 second = k + 1 < width ? keys[size_t(k + 1)] : 0;
      if (!narrow(keys[size_t(k)]) || !narrow(second))
        return false;
      row.Keys[size_t(k / 2)] = biased(keys[size_t(k)]) << 32 | biased(second);
    }
    rows.push_back(row);
  }
  order = SortRows(rows);
  return true;
}

}  // namespace

// The keys of each position
// are sorted beside it, so that the comparisons read neighbouring memory; when every
// key fits in 32 bits two of them share a word, and a row holds only the words its
// keys need, which keeps what the sort moves small.
std::vector<qsizetype> SortedPositions(qsizetype n, const TFill &fill)
{
  constexpr int Max = MaxKeys;
  std::vector<qsizetype> order;
  if (n == 0)
    return order;
  std::array<qint64, Max> keys{};
  const size_t words = size_t(fill(0, keys.data()) + 1) / 2;
  const bool narrow = words <= 4   ? SortNarrow<4>(n, fill, order)
                      : words <= 6 ? SortNarrow<6>(n, fill, order)
                                   : SortNarrow<Max / 2>(n, fill, order);
  if (narrow)
    return order;
  struct TWideRow {
    std::array<qint64, Max> Keys;
    int Width;
    qsizetype Index;
  };
  std::vector<TWideRow> wide(static_cast<size_t>(n));
  for (qsizetype i = 0; i < n; ++i) {
    TWideRow &row = wide[size_t(i)];
    row.Index = i;
    row.Width = fill(i, row.Keys.data());
  }
  return SortRows(wide);
}

}  // namespace KeyOrder
