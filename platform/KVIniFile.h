#pragma once
// The one class through which the program reads and writes its ini files
// ("Korvane.ini", "DealOption.ini", "Theme.ini", "<book>.RPTSet", ...).
//
// Windows ini rules, kept on purpose:
//   - "[section]" headers and "key=value" lines; blanks around names and values are
//     ignored; a value in matching single or double quotes is read without them;
//   - section and key names are compared without regard to letter case; a name keeps
//     the case in which it was first written;
//   - lines starting with ';' are comments and stay where they are; key lines before
//     the first section belong to no section and are ignored;
//   - a value is read through a buffer of 1,024 bytes and a section through one of
//     16,384 bytes (counted in the file's encoding): longer ones are cut.
// Every write reaches the disk at once: the whole file is written to a temporary file
// that replaces the old one, so a crash never leaves half a file. Files are written
// in UTF-8; a file that is not valid UTF-8 is read as GBK.
//
// A parsed copy is kept and read again when the file changed on disk (another object
// or process may write the same file). It is indexed by section and key name, so that
// reading a key or a section costs the same in a file of any length.
//
// A text that comes from elsewhere (a reply) is read with FromText: nothing is then
// read from or written to a file.
//
// One operation that changes many keys (the program's exit saves its windows) opens a
// TKVIniFile::TBatch: until it ends, writes of every object go to a copy in memory that
// every object reads, and each changed file is then written once, in the same durable
// way. A crash before the batch's end loses the batch's changes, never half a file.

#include "Colors.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class TKVIniFile {
public:
  static constexpr int ValueBufferSize = 1024;
  static constexpr int SectionBufferSize = 16384;
  static constexpr int NoColor = -999;  // an integer colour text that counts as none
  // A larger file (or anything but a regular file under the name) reads as empty.
  static constexpr qint64 MaxFileBytes = qint64(16) << 20;

  // Used on one thread, like the objects; batches may nest (the outermost one writes).
  class TBatch {
  public:
    TBatch();
    ~TBatch();  // Commit()
    TBatch(const TBatch &) = delete;
    TBatch &operator=(const TBatch &) = delete;
    // Writes every file changed since the batch began (done by the outermost batch
    // only); false when one of them could not be written. Writes after it are batched
    // again until the batch ends.
    bool Commit();

  private:
    bool m_outer = false;
  };

  TKVIniFile() = default;
  explicit TKVIniFile(const QString &fileName) : FileName(fileName) {}
  // An object that reads text (bytes of an ini file) and never a file; writes fail.
  static TKVIniFile FromText(const QByteArray &text);

  QString FileName;   // the full path; set before any use
  QStringList Lines;  // filled by ReadSection

  // The stored text; def when the key is missing or its value empty.
  QString ReadString(const QString &section, const QString &key, const QString &def) const;
  QString ReadValue(const QString &section, const QString &key) const;
  int ReadInteger(const QString &section, const QString &key, int def) const;
  // "yyyy-MM-dd" with an optional " HH:mm[:ss]"; def when the text is no date.
  QDateTime ReadDate(const QString &section, const QString &key, const QDateTime &def) const;
  // "1" true, "0" false, anything else def.
  bool ReadBool(const QString &section, const QString &key, bool def) const;
  // "#rrggbb" or an integer (but NoColor) through HtmlToColor; else a colour name
  // ("Red", "clRed", "clBtnFace"; letter case ignored); else def.
  TColor ReadColor(const QString &section, const QString &key, TColor def) const;

  // Each creates the file and the section when needed. Line breaks in names and
  // values are written as blanks. False, with nothing written, for a key that would
  // not read back as itself (empty, containing '=', starting with ';' or '['), and
  // when the file could not be written (a full disk, a read-only file, a missing
  // folder): what is read afterwards is then what the file holds.
  bool WriteString(const QString &section, const QString &key, const QString &value);
  bool WriteInteger(const QString &section, const QString &key, int value);
  // "yyyy-MM-dd", followed by " HH:mm:ss" when the value has a time of day.
  bool WriteDateTime(const QString &section, const QString &key, const QDateTime &value);
  bool WriteBool(const QString &section, const QString &key, bool value);
  bool WriteColor(const QString &section, const QString &key, TColor value);  // "#rrggbb"
  bool DeleteKey(const QString &section, const QString &key);
  bool EraseSection(const QString &section);

  // Fills Lines with the section's "key=value" lines; answers their number (0 for a
  // missing file or section).
  int ReadSection(const QString &section);
  bool ValueExists(const QString &section, const QString &key);
  bool SectionExists(const QString &section) const;
  QStringList ReadSections() const;  // the section names in file order
  // A number that changes whenever what this object reads changes: the file was read
  // again after a change on disk (or in a batch), or written through it. No two objects
  // ever answer the same number, so a reader may keep what it read with the number.
  quint64 Generation() const;

  static QString ReadFileString(const QString &fileName, const QString &section, const QString &key,
                                const QString &def);

  // Puts one empty line before every line that begins with '[' and follows a line
  // that is not empty (never before the first line); nothing else changes. A file
  // that is already so, or missing, is not touched.
  bool Reformat();

private:
  enum class Kind { Blank, Comment, Section, Key, Other };
  struct Line {
    QString text;   // as in the file
    Kind kind = Kind::Other;
    QString name;   // section or key name, trimmed
    QString value;  // key value, trimmed
  };
  struct Stamp {
    bool exists = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0, mtimeNs = 0, ctimeNs = 0;
    bool operator==(const Stamp &) const = default;
  };

  static Line ParseLine(const QString &text);
  static Stamp StampOf(const QString &fileName);
  static bool Settled(const Stamp &stamp);
  int ByteLength(const QString &text) const;
  QString CutToBytes(const QString &text, int limit) const;

  void Refresh() const;
  void Parse(const QByteArray &bytes) const;
  bool Save();
  static bool WriteFile(const QString &fileName, const QByteArray &bytes);
  bool Replace(const QVector<Line> &lines);
  int FindKey(const QString &section, const QString &key) const;
  // The section headers by folded name, and the first line of each key by folded
  // section and key name; made again after each change of the lines.
  void Index() const;
  static QString Folded(const QString &name) { return name.toCaseFolded(); }
  int SectionEnd(int header) const;
  QStringList SectionLines(const QString &section) const;

  // The parsed copy and what it was read from.
  mutable QVector<Line> m_lines;
  mutable QString m_loadedName;
  mutable bool m_loaded = false;
  mutable QByteArray m_raw;
  mutable Stamp m_stamp;
  mutable bool m_stampTrusted = false;
  mutable bool m_gbk = false;
  mutable bool m_bom = false;
  mutable bool m_crlf = false;
  mutable quint64 m_generation = 0;
  bool m_fromText = false;
  mutable bool m_indexed = false;
  mutable QHash<QString, QVector<int>> m_headers;
  mutable QHash<QString, int> m_firstKeys;
};
