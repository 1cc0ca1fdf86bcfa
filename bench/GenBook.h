#pragma once
// Makes a benchmark book: a copy of the template with n everyday transactions (income,
// expense, transfer) spread over the ten years up to today between its first 50
// accounts, and the reference data of a large household: 2,000 accounts in all, 500
// more categories, 300 persons and 1,000 securities.

#include <QString>

namespace BenchBook {
constexpr int AccountCount = 50;  // the accounts the transactions use, IDs 1 to 50
constexpr int AllAccounts = 2000, Categories = 500, Persons = 300, Securities = 1000;
// The shape of the transactions: everyday (one currency, income, expense, transfer), or a
// household's (also accounts 41-45 in dollars with a rate, expenses on sub-categories,
// incomes given back (negative incomes) and loan instalments of principal and interest).
enum class TShape { Everyday, Household };
// Writes the book at path (replacing it); false with the reason in error.
bool Generate(const QString &path, int transactions, QString *error = nullptr, unsigned seed = 20240615,
              TShape shape = TShape::Everyday);
// Adds n transactions of account acct (one of the first AccountCount) to the book at
// path, each a header and its statement rows, spread over the same ten years: incomes,
// expenses and transfers both ways with the other accounts, some entered with a time of
// day; false with the reason in error.
bool AddAccountRows(const QString &path, int acct, int n, QString *error = nullptr, unsigned seed = 7);
}
