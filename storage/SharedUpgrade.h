#pragma once
// Brings the shared database "kvlink.db" to the structure this program reads. The
// database holds the prices and rates that online updates keep current, so it is never
// rebuilt: its structure changes only through the numbered steps below, applied in place.
//
// Its schema number is its user_version. The script data/sql/kvlink.sql is structure 1
// and stays as it is (the first builds wrote the stamp of that script instead of a
// number, and FirstBuildStamp reads as 1); a new database is built from it and then
// raised by the steps like an old one. A change of the structure is a new step at the
// end of Steps().
//
// Attaching runs every step above the database's number in one transaction, together
// with the new number: either all of them are written or the database stays as it was.
// A database with a number above the last step (written by a newer program) is used as
// it is and never lowered.

#include "DBAccess.h"
#include "SqlCatalog.h"

#include <QList>
#include <QString>
#include <functional>

struct TSharedStep {
  int version;                              // the schema number the step brings the database to
  std::function<bool(TBaseQuery &q)> work;  // false when a statement of it failed (the query logged it)
};

class TSharedUpgrade {
public:
  static constexpr int FirstVersion = 1;
  static constexpr int FirstBuildStamp = 853662165;  // user_version of the first builds of kvlink.sql

  // The program's steps, in ascending order of version.
  static const QList<TSharedStep> &Steps();
  // The schema number that steps lead to.
  static int LatestVersion(const QList<TSharedStep> &steps = Steps());
  // The schema number of the database open on connect; 0 when it carries none the
  // program knows (no shared database of this program).
  static int VersionOf(TDBConnect &connect);

  // Runs the steps above the database's number on the file at path, in one transaction.
  // Answers false with error when the file cannot be opened, carries no known number or
  // a step fails; the database is then unchanged.
  static bool Upgrade(const QString &path, const QList<TSharedStep> &steps, QString *error = nullptr);
  static bool Upgrade(const QString &path, QString *error = nullptr) { return Upgrade(path, Steps(), error); }

  SQL_STATEMENT(SQL_SchemaNumber, "PRAGMA user_version");

private:
  static int StoredNumber(TDBConnect &connect);  // user_version as it stands
  static bool IsCurrent(TDBConnect &connect, int latest);
  static bool RunSteps(TDBConnect &connect, const QList<TSharedStep> &steps, QString *error);
};
