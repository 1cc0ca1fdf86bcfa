#pragma once
// Sorting by keys: the positions of a list put in the order of the integer keys a function
// writes for each of them, the first key that differs deciding; positions that tie in
// every key keep their order.

#include <QtGlobal>
#include <functional>
#include <vector>

namespace KeyOrder {
// The most keys a position has.
constexpr int MaxKeys = 16;

// Writes the keys of a position (at most MaxKeys) and answers how many; every position
// of one sort has as many.
using TFill = std::function<int(qsizetype, qint64 *)>;

// The positions 0..n-1 in the order of the keys fill writes for each.
std::vector<qsizetype> SortedPositions(qsizetype n, const TFill &fill);
}  // namespace KeyOrder
