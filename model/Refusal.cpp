/*
 * Raises or records refusals: the checks throw ERefusedValue, while Refuse logs and stores a text
 * that Last and Why hand back. Clear must run before a save, or an older reason would answer for
 * it.
 */
#include "Refusal.h"

#include "Book.h"
#include "DbFailure.h"
#include "ErrProcess.h"
#include "sdUtils.h"

#include <QFileInfo>

#include <cmath>

namespace {
// One reason per thread, so a refusal on another thread does not overwrite it.
thread_local QString t_last;
}

namespace Refusal {

bool Refuse(const QString &text)
{
  t_last = text;
  TErrProcess::LogText(text);
  return false;
}

QString Last() { return t_last; }

void Clear()
{
  t_last.clear();
  DbFailure::Clear();
}

QString WriteFailure()
{
  const QString failure = DbFailure::Last();
  if (failure.isEmpty())
    return QString();
  return TBook::WriteFailureText(QFileInfo(DbFailure::Database()).absolutePath(), failure);
}

QString Why()
{
  const QString last = Last();
  return last.isEmpty() ? WriteFailure() : last;
}

namespace {
// Whole numbers without decimals or exponent (1000000000000), others as they are.
QString NumberText(double x)
{
  // 100 gives 100 and 0.5 stays 0.5; from 1e15 on the 12-digit form is used.
  return x == std::trunc(x) && std::fabs(x) < 1e15 ? QString::number(x, 'f', 0) : QString::number(x, 'g', 12);
}
} // namespace

double InRange(double value, double low, double high, const QString &what)
{
  // Tested first because NaN makes both comparisons below false and would pass.
  if (!std::isfinite(value))
    throw ERefusedValue(what + QStringLiteral("不是有效的数值"));
  if (value < low || value > high)
    throw ERefusedValue(QStringLiteral("%1必须在%2到%3之间")
                            .arg(what, NumberText(low), NumberText(high)));
  return value;
}

const QDate &ValidDate(const QDate &date, const QString &what)
{
  if (!IsValidDate(date))
    throw ERefusedValue(what + QStringLiteral("不是有效的日期"));
  return date;
}

QString AmountTooLarge() { return QStringLiteral("金额超出可以记录的范围"); }

} // namespace Refusal
