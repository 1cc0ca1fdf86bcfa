#pragma once
// The value forms of the exchange file: every attribute value is text, written and
// read through these functions so that a value read back is the value written.
//
//   money    shortest decimal text of the ten-thousandths: "100", "12.34", "-0.0001"
//   number   plain decimal text of at most 15 significant digits, never an exponent
//   Boolean  "True" / "False"; "1" and "0" (and any letter case) are read too
//   date     "yyyy-MM-dd", with " H:mm:ss" when the value has a time of day; no date
//            (a null or invalid value) is the empty text, and the empty text reads as
//            no date; a date read is its wall time held as UTC, so that no time zone
//            (no daylight-saving gap) moves it
//   day      "yyyy-MM-dd" only
//
// Every text written passes FilterText: characters below 32 other than CR and LF
// (tabs included) are dropped, so no control character reaches a file.

#include "Money.h"

#include <QDateTime>
#include <QString>

namespace InOutValue {
QString MoneyText(Money value);
// False (out untouched) for a text that is no amount; the empty text reads as 0.
bool ParseMoney(const QString &text, Money &out);

QString NumberText(double value);
bool ParseNumber(const QString &text, double &out);

QString BoolText(bool value);
// def for the empty text and anything that is no Boolean.
bool ParseBool(const QString &text, bool def);

QString DateText(const QDateTime &value);
QString DateText(const QDate &value);
QString DayText(const QDate &value);
// An invalid QDateTime for the empty text and for a text that is no date.
QDateTime ParseDate(const QString &text);

QString IntText(qint64 value);
int ParseInt(const QString &text, int def);

// Keeps characters of code 32 and above, CR and LF, in their order.
QString FilterText(const QString &text);
}
