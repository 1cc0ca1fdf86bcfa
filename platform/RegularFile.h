#pragma once
// Files of the user's folder and beside a book are read and written as regular files
// only. Anything else under their name (a symbolic link, a FIFO, a device, a folder)
// is never followed, opened for writing or waited on: a reader refuses it, a writer
// replaces the name itself or refuses.
//
//   Open:  opens with O_NOFOLLOW and O_NONBLOCK, then refuses what is not a regular
//          file; the descriptor is left blocking. Used for appending (the log) and
//          for reading.
//   Read:  the whole of a regular file up to a size limit.
//   Write: the file's new content under its name, whatever was there
//          (DurableFile::Replace: nothing behind the name is touched).

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

namespace RegularFile {

// What is under path, without following a link there. A dangling link is Other.
enum class Kind { Missing, Regular, Other };
Kind KindOf(const QString &path);

// Opens path with flags (O_RDONLY, O_WRONLY | O_APPEND | O_CREAT...) as a regular file
// only; O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC are added. Answers the descriptor, or -1
// with error set: a link, FIFO, device or folder in its place is refused.
int Open(const QString &path, int flags, QString *error = nullptr, unsigned mode = 0600);
// The same for a QFile (ReadOnly, WriteOnly | Append; Append creates a missing file),
// which then owns the descriptor.
bool Open(QFile &file, QIODevice::OpenMode mode, QString *error = nullptr);

// The whole content of the regular file path, of at most maxBytes; false with error
// set when it is missing, not a regular file, larger, or cannot be read.
bool Read(const QString &path, QByteArray &bytes, qint64 maxBytes, QString *error = nullptr);

// Replaces what is under path by a regular file holding bytes (the folder must
// exist). The permissions of a regular file there are kept, else perms (when >= 0).
bool Write(const QString &path, const QByteArray &bytes, QString *error = nullptr, int perms = -1);

}  // namespace RegularFile
