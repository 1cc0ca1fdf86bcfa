#pragma once
// The statement that failed last on this thread: its message as SQLite or the write
// gate gave it, and the database file it ran against. The message stays after the
// transaction the failure doomed has rolled back, when the connection's own error
// text no longer tells it, so that a refused save can name its cause (a full disk).

#include <QString>

namespace DbFailure {
// Called by the connection when a statement fails.
void Note(const QString &message, const QString &database);
// The message of the last failure since Clear; empty when none.
QString Last();
// The file of the database of that failure.
QString Database();
void Clear();
}  // namespace DbFailure
