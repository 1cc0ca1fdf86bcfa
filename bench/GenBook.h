#pragma once
// Makes a benchmark book: a copy of the template with ~50 accounts and n everyday
// transactions (income, expense, transfer) spread over the ten years up to today.

#include <QString>

namespace BenchBook {
constexpr int AccountCount = 50;
// Writes the book at path (replacing it); false with the reason in error.
bool Generate(const QString &path, int transactions, QString *error = nullptr, unsigned seed = 20240615);
}
