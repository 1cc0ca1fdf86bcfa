#pragma once
// Values the model refuses, and why, in words the user can be shown.
//
// A calculation that is handed a value that cannot be (a negative price, a rate
// outside its range, not a number, an invalid date, a result no amount can hold)
// raises ERefusedValue; its header says so and its callers catch it where the user
// can be told. A save or setter that refuses a value answers false, writes nothing,
// logs the reason and remembers it: the caller clears the reason before it asks
// (Refusal::Clear) and shows Refusal::Last() when the answer is false.

#include "Money.h"

#include <QDate>
#include <QString>
#include <stdexcept>

class ERefusedValue : public std::domain_error {
public:
  explicit ERefusedValue(const QString &text) : std::domain_error(text.toStdString()), m_text(text) {}
  const QString &Text() const { return m_text; }

private:
  QString m_text;
};

namespace Refusal {
// Logs text, remembers it as the reason of the last refusal (of this thread) and
// answers false.
bool Refuse(const QString &text);
// The reason of the last refusal since Clear; empty when none.
QString Last();
// Also forgets the statement that failed last (WriteFailure).
void Clear();
// Why the book did not take a write since Clear, in the user's words (a full disk, a
// read-only file named as such), from the statement that failed last; empty when
// none failed.
QString WriteFailure();
// Last(), or else WriteFailure(): what a failed save tells the user; empty only when
// neither the model nor the book said why.
QString Why();

// Checks that raise ERefusedValue with a text naming what (for example "单价").
// A finite number within [low, high].
double InRange(double value, double low, double high, const QString &what);
// A date the book can record (after 1899-12-30 and before 3000-01-01).
const QDate &ValidDate(const QDate &date, const QString &what);

// "金额超出可以记录的范围".
QString AmountTooLarge();
// Runs calc; an amount it cannot hold (EMoneyOverflow, or the std::range_error of a
// rounding) is raised as ERefusedValue instead.
template <class F> auto Amounts(F &&calc) -> decltype(calc())
{
  try {
    return calc();
  } catch (const EMoneyOverflow &) {
    throw ERefusedValue(AmountTooLarge());
  } catch (const std::range_error &) {
    throw ERefusedValue(AmountTooLarge());
  }
}
} // namespace Refusal
