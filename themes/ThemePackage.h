#pragma once
// Installing a theme package (".kf4", a zip file). The package is unpacked entry by
// entry into a hidden temporary folder beside the installed themes and renamed into
// place only when it is complete; a theme of the same name is replaced in the same
// step. Every entry name is checked: no absolute paths, no "..", no links, sizes within
// limits; entries in sub-folders are taken by their file name. The theme's name is
// [ThemeInfo] ThemeName of its "Theme.ini" and must be one plain folder name. On any
// failure the installed themes stay exactly as they were.

#include <QString>
#include <QtGlobal>

namespace Themes {
constexpr qint64 MaxPackageBytes = 64 * 1024 * 1024;  // the package file
constexpr qint64 MaxEntryBytes = 16 * 1024 * 1024;    // one unpacked file
constexpr qint64 MaxThemeBytes = 64 * 1024 * 1024;    // all unpacked files
constexpr int MaxEntries = 512;

// The installed theme's name, or empty with the reason in *error.
QString InstallThemePackage(const QString &fileName, QString *error = nullptr);
// A package the program was handed (on its command line or by a second start): asks
// the user first; on yes installs it and makes it the current theme. A failure is
// reported to the user. True when the theme was installed and is now current.
bool InstallOfferedPackage(const QString &fileName);
}
