/*
 * Lists the files of one folder that carry a given extension, sorted by name, as pairs of shown
 * name and path, and looks up a path by its index in such a list.
 */
#include "BookRec.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

void ClearBookRecList(TBookRecList &list)
{
  list.clear();
}

QString BookRecFileName(const TBookRecList &list, int index)
{
  return index >= 0 && index < list.size() ? list[index].Path : QString();
}

TBookRecList ListBookFiles(const QString &folder, const QString &extension, bool withExtension)
{
  const QDir dir(folder);
  QStringList names;
  // Hidden entries and folders are left out by the filter itself.
  for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
    const QString name = fi.fileName();
    // Leaves out names containing the crash snapshot prefix, and a name that is nothing but the
    // extension, which would be shown as empty text.
    if (name.contains(QStringLiteral("~$")) || !name.endsWith(extension, Qt::CaseInsensitive) ||
        name.size() == extension.size())
      continue;
    names << name;
  }
  names.sort();
  TBookRecList out;
  for (const QString &name : names)
    out.append({withExtension ? name : name.left(name.size() - extension.size()), dir.filePath(name)});
  return out;
}
