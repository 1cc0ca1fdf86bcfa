#pragma once
// Where the program finds its shipped files and where it writes.
//   UserRoot():  everything the program writes (books, backups, settings, the log,
//                generated pages). KORVANE_HOME overrides it; tests always set it.
//   DataRoot():  read-only shipped files: KORVANE_DATA, else ../share/korvane beside
//                the executable when installed, else the source tree's data folder.

#include <QString>

namespace Paths {
QString UserRoot();                        // created when missing; no trailing '/'
QString UserPath(const QString &relative); // UserRoot() + '/' + relative
QString DataRoot();
QString DataPath(const QString &relative);
// Creates a folder with its parents; true when it exists afterwards.
bool EnsureDir(const QString &path);
// Writes a generated file whole or not at all (a full disk leaves the last good one),
// making its folder when missing; UTF-8.
bool WriteWholeFile(const QString &path, const QString &text);
}
