#pragma once
// Unpacking a zip archive that came from elsewhere (a theme package, the weekly
// magazine) into a folder of the user's data folder, and putting that folder in place.
// The archive is unpacked entry by entry into a fresh temporary folder; every entry
// name is checked first: no absolute paths, no "..", no drive letters or backslashes,
// no control characters, no links, no two entries of one name, and sizes within the
// caller's limits. The folder is renamed into place only when it is complete, so on
// any failure the installed folder stays exactly as it was.

#include <QString>
#include <QtGlobal>

class QTemporaryDir;

namespace ZipFolder {

enum class TLayout {
  Flat,    // every entry is taken by its plain file name; sub-folders are dropped
  Folders  // entries keep their relative folders
};

struct TLimits {
  int MaxEntries;
  qint64 MaxEntryBytes;  // one unpacked file
  qint64 MaxTotalBytes;  // all unpacked files
};

enum class TError { None, Damaged, TooManyEntries, BadName, DuplicateName, TooBig, CannotWrite };

struct TResult {
  TError Error = TError::None;
  QString Entry;  // the entry name that was refused (BadName, DuplicateName)
  explicit operator bool() const { return Error == TError::None; }
};

// Unpacks every entry of the archive into folder, which exists and is empty.
TResult Unpack(const QString &archive, const QString &folder, TLayout layout, const TLimits &limits);

// The QTemporaryDir pattern of a hidden work folder beside target (in its parent).
QString WorkPattern(const QString &target);

// Makes the complete work folder take target's place, flushing it first; an existing
// folder target is swapped out in one step and goes with the temporary folder. Work
// folders an interrupted run left beside it over an hour ago are removed then. False
// when target is something other than a folder or the rename fails.
bool Place(QTemporaryDir &work, const QString &target);

}
