#pragma once
// Writes the lines read from an online reply (OnlineReply.h) into the open book: deposit
// rates, exchange rates, the default trading fees, and the quotes of securities and
// funds. Each call writes one reply in one database transaction; the price cache
// learns new prices only after the commit. Values are checked before anything changes:
// rates from 0 to 100 %, prices above 0, quote dates not after today. A line that
// fails a check is skipped. An abort (TOnlineContext::Aborted) ends the loop and keeps
// what was written before it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// What a reader or writer tells its window: log lines, progress (percent), and whether
// the user asked to stop.
struct TOnlineContext {
  std::function<void(const QString &line)> Log = [](const QString &) {};
  std::function<void(int percent)> Progress = [](int) {};
  std::function<bool()> Aborted = [] { return false; };
};

namespace OnlineApply {
// Each answers the number of lines taken.
int DepositRates(const QStringList &lines, TOnlineContext &ctx);
int ExchangeRates(const QStringList &lines, TOnlineContext &ctx);
int TradingFees(const QStringList &lines, TOnlineContext &ctx);

struct TQuoteResult {
  int Added = 0;    // securities or funds added
  int Updated = 0;  // prices written
};
// Quote lines (header first); date 0 takes the header's date (today when none).
// With onlyHeld, only the held securities and the two index codes are priced and
// none is added (securities only; funds always take every line).
TQuoteResult Quotes(bool funds, const QStringList &lines, const QDate &date, bool onlyHeld, TOnlineContext &ctx);

// Percent of index in a list of count (0 with one element or none).
int StepPercent(int index, int count);
}
