#pragma once
// The book's tables and preset rows come from the program's SQL scripts:
//   data/sql/book.sql + data/sql/book-presets.sql   the template book "blank4"
//   data/sql/kvlink.sql                              the shared database "kvlink.db"
// The template is built on first use, and again whenever the scripts change (its
// user_version holds a stamp of the scripts). The shared database holds data that
// online updates change, so it is built only when it is missing, and brought to the
// program's structure in place by its upgrade steps (SharedUpgrade.h) when it is attached.
// The shared database is attached to every open book as schema "link": its tables are
// not in the book, and unqualified names reach them.

#include <QString>

#include <functional>

class TDBConnect;

namespace BookSchema {
constexpr char TemplateFileName[] = "blank4";
constexpr char SharedFileName[] = "kvlink.db";
constexpr char SharedSchema[] = "link";

QString BookScript();   // empty when the shipped scripts cannot be read
QString SharedScript();
int ScriptStamp(const QString &script);

// A step run on a freshly built database before it takes its place; false (with the
// reason) leaves the old file where it was.
using TBuildStep = std::function<bool(TDBConnect &db, QString *error)>;

// Builds a database at path from script, then runs finish on it when given: into a
// temporary file beside path, synced and renamed (DurableFile::Replace), so path is
// either the complete database or untouched.
bool BuildDatabase(const QString &path, const QString &script, QString *error = nullptr,
                   const TBuildStep &finish = {});
// What every (re)built template gets after the scripts: the program puts the household's
// own categories there, so a rebuild after the scripts change keeps them.
void SetTemplateFinisher(TBuildStep finish);
// The template in folder (built or rebuilt as needed); empty on failure.
QString EnsureTemplate(const QString &folder, QString *error = nullptr);
QString EnsureSharedDatabase(const QString &folder, QString *error = nullptr);
// Runs the shared database's upgrade steps, then attaches it; false (nothing attached)
// when either fails.
bool AttachShared(TDBConnect &connect, const QString &sharedPath, QString *error = nullptr);
}
