#pragma once
// Replacing files so that a crash, a full disk or a killed process never leaves a
// half-written file under the name the program reads.
//
// Every replacement goes the same way: the new content is written into a hidden
// temporary file beside the target (".<name>.<random>.tmp"), that file is synced,
// renamed over the target, and the folder is synced. When any step fails, the
// temporary file (and an SQLite journal beside it) is removed and the target is left
// exactly as it was.

#include <QString>
#include <functional>

namespace DurableFile {

// A new, unused hidden temporary name in the folder of target.
QString TempNameBeside(const QString &target);
// Whether fileName has the form of a temporary name made by TempNameBeside for a
// file called targetName (either a data file or its "-journal").
bool IsTempNameOf(const QString &fileName, const QString &targetName);
// The name of the file that fileName is a temporary of; empty when fileName is no
// temporary name.
QString TempTargetName(const QString &fileName);

// Removes the temporary files (and their journals) that replacements cut short left in
// folder: those whose target ofTarget accepts and, when minAgeSecs > 0, that nobody
// has written for at least that long. Answers how many went. Only a caller that holds
// the targets (a book's lock) may sweep without an age: a temporary file of a
// replacement under way is otherwise left alone.
int RemoveLeftoverTemps(const QString &folder, const std::function<bool(const QString &target)> &ofTarget,
                        qint64 minAgeSecs = 0);
// The same for every folder under root (root itself too), except the folders named in
// skipped (relative to root) and what lies under them.
int RemoveLeftoverTempsUnder(const QString &root, const QStringList &skipped, qint64 minAgeSecs);

// Flushes a file's or a folder's contents to the disk. False when it could not.
bool SyncFile(const QString &path);
bool SyncDir(const QString &dir);

// write(tempPath, error) creates the new content at tempPath (which does not exist
// yet) and answers whether it succeeded. The file is then synced, given the
// permissions perms (when perms >= 0, as QFileDevice::Permissions), renamed over
// target and the folder synced. An SQLite "-journal" beside target is removed with
// the old content, so that it is never played back onto the new file. Answers
// false, with error set, when anything failed; target (and its journal) is then
// untouched and no temporary file is left.
using Writer = std::function<bool(const QString &tempPath, QString *error)>;
bool Replace(const QString &target, const Writer &write, QString *error = nullptr, int perms = -1);

// Makes target once for every process: write creates the content at a temporary
// name beside it, which is synced and linked to target (a link, unlike a rename,
// fails when target exists) and then removed. When another process linked its file
// first, that file stays and the answer is true too: target is there, complete.
// False, with error set, when target could not be made; no temporary file is left.
bool CreateOnce(const QString &target, const Writer &write, QString *error = nullptr);

// Copies source to a new file dest through the kernel (copy_file_range, which makes
// a reflink where the file system has them), falling back to reads and writes.
// dest must not exist. Does not sync. stop, when given, is asked between pieces of a
// few megabytes: true ends the copy, which then fails ("stopped") and leaves no dest.
bool CopyContents(const QString &source, const QString &dest, QString *error = nullptr,
                  const std::function<bool()> &stop = {});

// Copies source over target durably (Replace with CopyContents), keeping source's
// permissions plus the owner's write bit.
bool CopyFile(const QString &source, const QString &target, QString *error = nullptr);

// Whether a and b are names of one file (the same inode of the same device), as two
// hard links are. False when either is missing.
bool SameFile(const QString &a, const QString &b);

// Removes a file together with an SQLite "-journal" left beside it.
void RemoveWithJournal(const QString &path);

} // namespace DurableFile
