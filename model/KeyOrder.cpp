#include "KeyOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <utility>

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
template <size_t W> bool SortNarrow(qsizetype n, const TFill &fill, std::vector<qsizetype> &order)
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

// Where a key goes in the word a position's keys are packed into: its offset from its
// least value, in as many bits as its range needs, shifted into place. A key that never
// decides takes no bits: the same in every position, or an earlier key repeated or
// turned round (-1 - x) in every position.
struct TKeyPlace {
  qint64 Least = 0;
  int Shift = 0;
  int Bits = 0;
};

// The places of the keys of positions 0..n-1, the first key highest; false when
// together they need more than a word or the positions' numbers of keys differ.
bool PlanPacking(qsizetype n, const TFill &fill, std::vector<TKeyPlace> &places)
{
  std::array<qint64, MaxKeys> v{};
  const int width = fill(0, v.data());
  std::array<qint64, MaxKeys> least{}, most{};
  // The earlier key each one repeats or turns round so far, -1 for none.
  std::array<int, MaxKeys> repeats{}, turns{};
  for (int k = 0; k < width; ++k) {
    least[size_t(k)] = most[size_t(k)] = v[size_t(k)];
    repeats[size_t(k)] = turns[size_t(k)] = -1;
    for (int e = k - 1; e >= 0; --e) {
      if (v[size_t(e)] == v[size_t(k)])
        repeats[size_t(k)] = e;
      if (v[size_t(e)] == (v[size_t(k)] ^ -1))
        turns[size_t(k)] = e;
    }
  }
  for (qsizetype i = 1; i < n; ++i) {
    if (fill(i, v.data()) != width)
      return false;
    for (size_t k = 0; k < size_t(width); ++k) {
      least[k] = std::min(least[k], v[k]);
      most[k] = std::max(most[k], v[k]);
      if (repeats[k] >= 0 && v[size_t(repeats[k])] != v[k])
        repeats[k] = -1;
      if (turns[k] >= 0 && v[size_t(turns[k])] != (v[k] ^ -1))
        turns[k] = -1;
    }
  }
  places.assign(size_t(width), TKeyPlace());
  int shift = 0;
  for (size_t k = size_t(width); k-- > 0;) {
    if (repeats[k] >= 0 || turns[k] >= 0)
      continue;
    const int bits = int(std::bit_width(quint64(most[k]) - quint64(least[k])));
    places[k] = {least[k], shift, bits};
    shift += bits;
    if (shift > 64)
      return false;
  }
  return true;
}

// A position beside its keys packed into one word.
struct TPacked {
  quint64 Key;
  qsizetype Index;
};

// Sorts the positions by their words, a digit of the words at a time from the lowest
// (bits: how many of the words' bits are used); each pass keeps the order of the
// positions whose digits tie, so ties keep their order. A pass whose digit is the same
// in every position moves nothing and is left out.
void RadixSort(std::vector<TPacked> &rows, int bits)
{
  if (bits == 0 || rows.size() < 2)
    return;
  constexpr int MostDigitBits = 11;
  const int passes = (bits + MostDigitBits - 1) / MostDigitBits;
  const int digitBits = (bits + passes - 1) / passes;
  const size_t buckets = size_t(1) << digitBits;
  const quint64 mask = buckets - 1;
  std::vector<size_t> counts(size_t(passes) * buckets, 0);
  for (const TPacked &row : rows)
    for (int p = 0; p < passes; ++p)
      ++counts[size_t(p) * buckets + size_t((row.Key >> (p * digitBits)) & mask)];
  std::vector<TPacked> moved(rows.size());
  for (int p = 0; p < passes; ++p) {
    size_t *count = counts.data() + size_t(p) * buckets;
    if (std::find(count, count + buckets, rows.size()) != count + buckets)
      continue;
    size_t at = 0;
    for (size_t b = 0; b < buckets; ++b)
      at += std::exchange(count[b], at);
    for (const TPacked &row : rows)
      moved[count[(row.Key >> (p * digitBits)) & mask]++] = row;
    rows.swap(moved);
  }
}

// SortedPositions through the keys packed into one word, when they fit in one; false
// when they do not.
bool SortPacked(qsizetype n, const TFill &fill, std::vector<qsizetype> &order)
{
  std::vector<TKeyPlace> places;
  if (!PlanPacking(n, fill, places))
    return false;
  std::vector<TPacked> rows(static_cast<size_t>(n));
  std::array<qint64, MaxKeys> v{};
  int bits = 0;
  for (const TKeyPlace &p : places)
    bits = std::max(bits, p.Shift + p.Bits);
  for (qsizetype i = 0; i < n; ++i) {
    fill(i, v.data());
    quint64 key = 0;
    for (size_t k = 0; k < places.size(); ++k)
      if (places[k].Bits > 0)
        key |= (quint64(v[k]) - quint64(places[k].Least)) << places[k].Shift;
    rows[size_t(i)] = {key, i};
  }
  RadixSort(rows, bits);
  order.resize(size_t(n));
  for (size_t i = 0; i < rows.size(); ++i)
    order[i] = rows[i].Index;
  return true;
}
}  // namespace

// Keys that fit in one word together are packed into it and sorted by their digits, in
// time that grows as the positions do. Otherwise the keys of each position
// are sorted beside it, so that the comparisons read neighbouring memory; when every
// key fits in 32 bits two of them share a word, and a row holds only the words its
// keys need, which keeps what the sort moves small.
std::vector<qsizetype> SortedPositions(qsizetype n, const TFill &fill)
{
  constexpr int Max = MaxKeys;
  std::vector<qsizetype> order;
  if (n == 0)
    return order;
  if (SortPacked(n, fill, order))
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
