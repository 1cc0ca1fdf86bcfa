/*
 * Writes a one-name row and whatever belongs with it as a single unit of work, putting the ID in
 * memory back unless that work commits.
 */
#include "NameRow.h"

#include "ErrProcess.h"

bool SaveNameRow(TBaseObject &obj, const QString &name, const char *selectSql, const char *updateSql,
                 const char *insertSql, const char *where, const std::function<bool()> &withRow)
{
  const int oldID = obj.ID;
  bool done = false;
  try {
    TDbTransaction work(obj.Query().Connection());
    TKvQuery &q = obj.Query();
    done = work.Begun();
    if (done && obj.ID > 0 && q.HasRows(QString::fromUtf8(selectSql), {obj.ID})) {
      done = q.ExecSQL(QString::fromUtf8(updateSql), {name, obj.ID});
    } else if (done) {
      done = q.ExecSQL(QString::fromUtf8(insertSql), {name});
      // Set before withRow() runs, so the callback can already link its own rows to the new key.
      obj.ID = int(q.LastInsertId());
    }
    done = done && (!withRow || withRow()) && work.Commit();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QString::fromLatin1(where));
    done = false;
  }
  if (!done)
    obj.ID = oldID;
  return done;
}
