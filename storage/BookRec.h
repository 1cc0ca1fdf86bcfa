#pragma once
// The entries of the book dialogs' lists: a book (or backup) of a folder, by the name
// the list shows and its full path. A listing never shows a working snapshot ("~$"),
// a hidden file or a folder, and takes only the given extension (letter case ignored).

#include <QList>
#include <QString>

struct TBookRec {
  QString Name;  // what the list shows
  QString Path;  // the full path
};
using TBookRecList = QList<TBookRec>;

void ClearBookRecList(TBookRecList &list);
// The path of entry index; empty out of range.
QString BookRecFileName(const TBookRecList &list, int index);

// The files of folder with extension (".kv4", ".kv4k"), sorted by file name; each
// entry's name is the file name without the extension, or the whole file name when
// withExtension is set.
TBookRecList ListBookFiles(const QString &folder, const QString &extension, bool withExtension);
