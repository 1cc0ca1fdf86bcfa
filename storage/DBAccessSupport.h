#pragma once
// What the sources of the database access share (DBAccess.cpp: the connection and its
// transactions; DBQuery.cpp: fields, cursors and queries; DBCopy.cpp: copying and
// compacting a book; DBSchema.cpp: tables, columns and their changes): binding values to
// a statement, reading a column, and the log of a failed statement. Private to storage/.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;

namespace DbAccessSupport {

extern const char kNoBook[];       // "数据库不存在！"
extern const char kOtherThread[];  // why a statement from another thread is refused

// A name for SQL text, in double quotes.
QString QuoteIdent(const QString &name);
QString DateText(const QDate &d);
// A date-time has one stored form, also at midnight, so that the texts of a column
// compare in time order.
QString DateTimeText(const QDateTime &dt);
// Whether a value can be stored as its text form: a date outside what the date
// columns hold would be written as a text that sorts out of order.
bool Storable(const QVariant &v);
int Bind(sqlite3_stmt *st, int idx, const QVariant &v);
// Binds every value of params, which must be as many as the statement takes; false
// with the reason otherwise.
bool BindAll(sqlite3_stmt *st, const QVariantList &params, QString *error);
QVariant ColumnValue(sqlite3_stmt *st, int i);
// Logs a failed statement with its text (never its values); never raises.
void LogDbError(const QString &message, const QString &sql);

}  // namespace DbAccessSupport
