#include "SharedUpgrade.h"

#include "ErrProcess.h"

#include <algorithm>

static QString NotShared(const QString &path)
{
  return QStringLiteral("%1 is no shared database of this program").arg(path);
}

const QList<TSharedStep> &TSharedUpgrade::Steps()
{
  // Structure 1 is data/sql/kvlink.sql; no step follows it yet.
  static const QList<TSharedStep> steps;
  return steps;
}

int TSharedUpgrade::LatestVersion(const QList<TSharedStep> &steps)
{
  return steps.isEmpty() ? FirstVersion : std::max(FirstVersion, steps.last().version);
}

int TSharedUpgrade::StoredNumber(TDBConnect &connect)
{
  TBaseQuery q(&connect);
  bool ok = false;
  const int v = q.GetValue(QString::fromLatin1(SQL_SchemaNumber), QStringLiteral("user_version")).toInt(&ok);
  return ok ? v : 0;
}

int TSharedUpgrade::VersionOf(TDBConnect &connect)
{
  const int v = StoredNumber(connect);
  if (v <= 0)
    return 0;
  return v == FirstBuildStamp ? FirstVersion : v;
}

bool TSharedUpgrade::IsCurrent(TDBConnect &connect, int latest)
{
  // Newer than the steps: used as it is. The first builds' stamp is replaced by its number.
  const int v = StoredNumber(connect);
  return v >= latest && v != FirstBuildStamp;
}

bool TSharedUpgrade::RunSteps(TDBConnect &connect, const QList<TSharedStep> &steps, QString *error)
{
  const auto fail = [&](const QString &text) {
    if (error)
      *error = text;
    return false;
  };
  TDbTransaction transaction(&connect);
  if (!transaction.Begun())
    return fail(connect.LastError());
  // Read again inside the transaction: another instance may have upgraded meanwhile.
  const int from = VersionOf(connect);
  if (from == 0)
    return fail(NotShared(connect.DatabaseName()));
  if (IsCurrent(connect, LatestVersion(steps)))
    return true;
  TBaseQuery q(&connect);
  for (const TSharedStep &step : steps) {
    if (step.version <= from)
      continue;
    if (!step.work(q))
      return fail(QStringLiteral("upgrade step %1 of the shared database failed: %2").arg(step.version).arg(connect.LastError()));
  }
  // A number, not a value: PRAGMA takes no parameters.
  if (!q.ExecSQL(QStringLiteral("PRAGMA user_version=%1").arg(LatestVersion(steps))) || !transaction.Commit())
    return fail(connect.LastError());
  return true;
}

bool TSharedUpgrade::Upgrade(const QString &path, const QList<TSharedStep> &steps, QString *error)
{
  QString why;
  bool ok = false;
  TDBConnect connect;
  try {
    connect.SetBookPath(path);
    connect.Open();
    // The usual case reads one number and writes nothing.
    const int v = VersionOf(connect);
    if (v == 0)
      why = NotShared(path);
    else
      ok = IsCurrent(connect, LatestVersion(steps)) || RunSteps(connect, steps, &why);
  } catch (const std::exception &e) {
    why = QString::fromUtf8(e.what());
  }
  connect.Close();
  if (!ok) {
    try {
      TErrProcess::LogText(why);
    } catch (...) {
      // The log cannot be written: the false result still reaches the caller.
    }
    if (error)
      *error = why;
  }
  return ok;
}
