#pragma once
// The program's clock. Dates and times are local wall-clock values held in a
// QDateTime of UTC spec, so that no time-zone or daylight-saving rule ever shifts a
// stored value. Tests set a fixed "now".

#include <QDate>
#include <QDateTime>

namespace Clock {
QDateTime Now();
QDate Today();
void SetFixed(const QDateTime &now);  // an invalid value returns to the real clock
// A naive local wall-clock value from a date (midnight) or a date and time.
QDateTime Wall(const QDate &date, const QTime &time = QTime(0, 0));
// A time the system gives as an instant (a file's QFileInfo::lastModified and the
// like) as the program's wall-clock value: the local date and time, whole seconds.
// Invalid stays invalid.
QDateTime FromSystemTime(const QDateTime &instant);
}
