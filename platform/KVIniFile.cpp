#include "KVIniFile.h"

#include "Clock.h"
#include "DurableFile.h"
#include "Gbk.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <sys/stat.h>
#include <time.h>
#include <utility>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// The open batch: whether one is open, and the content of each file written in it.
struct IniBatch {
  bool open = false;
  QHash<QString, QByteArray> pending;
};

IniBatch &OpenBatch()
{
  static IniBatch batch;
  return batch;
}

// The next number of TKVIniFile::Generation, shared by every object.
quint64 NextGeneration()
{
  static quint64 last = 0;
  return ++last;
}

bool SameName(const QString &a, const QString &b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names and values are written on one line: a line break would start a new line
// (a new key or section) in the file.
QString OneLine(const QString &text)
{
  QString out = text;
  out.replace(u'\r', u' ').replace(u'\n', u' ');
  return out;
}

// A key name that reads back as itself: a '=' would end the name early, and a line
// starting with ';' or '[' is a comment or a section header.
bool UsableKeyName(const QString &name)
{
  return !name.isEmpty() && !name.contains(u'=') && !name.startsWith(u';') && !name.startsWith(u'[');
}

// The value as GetPrivateProfileString gives it: one pair of matching quotes around
// it is dropped.
QString Unquoted(const QString &value)
{
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    return value.mid(1, value.size() - 2);
  return value;
}

QDateTime ParseDateTime(const QString &text)
{
  static const QRegularExpression re(
      QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch())
    return QDateTime();
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const QTime time = m.hasCaptured(4)
                         ? QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                 m.hasCaptured(6) ? m.captured(6).toInt() : 0)
                         : QTime(0, 0);
  if (!date.isValid() || !time.isValid())
    return QDateTime();
  return Clock::Wall(date, time);
}

struct NamedColor {
  const char *name;
  TColor value;
};

// The colour names the program's files may use, with their values (0x00BBGGRR; the
// system colours are 0xFF000000 plus the system colour index).
constexpr NamedColor ColorNames[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0}, {"clDkGray", 0x808080},
    {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001}, {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004}, {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007}, {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A}, {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010}, {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012}, {"clInactiveCaptionText", 0xFF000013}, {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016}, {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018}, {"clHotLight", 0xFF00001A}, {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C}, {"clMenuHighlight", 0xFF00001D}, {"clMenuBar", 0xFF00001E},
    {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
};

bool ColorOfName(const QString &text, TColor &color)
{
  const QString ident = text.toLower().contains(QLatin1String("cl")) ? text : QStringLiteral("cl") + text;
  for (const NamedColor &c : ColorNames)
    if (SameName(ident, QLatin1String(c.name))) {
      color = c.value;
      return true;
    }
  return false;
}

} // namespace

// ---- reading the file -----------------------------------------------------------------

TKVIniFile::Line TKVIniFile::ParseLine(const QString &text)
{
  Line line;
  line.text = text;
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    line.kind = Kind::Blank;
  } else if (t.startsWith(u';')) {
    line.kind = Kind::Comment;
  } else if (t.startsWith(u'[')) {
    const qsizetype close = t.lastIndexOf(u']');
    if (close > 0) {
      line.kind = Kind::Section;
      line.name = t.mid(1, close - 1).trimmed();
    }
  } else if (const qsizetype eq = t.indexOf(u'='); eq > 0) {
    line.name = t.left(eq).trimmed();
    line.value = t.mid(eq + 1).trimmed();
    line.kind = line.name.isEmpty() ? Kind::Other : Kind::Key;
  }
  return line;
}

TKVIniFile::Stamp TKVIniFile::StampOf(const QString &fileName)
{
  Stamp s;
  struct stat st;
  if (fileName.isEmpty() || ::lstat(QFile::encodeName(fileName).constData(), &st) != 0)
    return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

// File times come from a coarse clock: a file changed again within the same tick
// may keep its times (and size, and even a reused inode). A stamp is trusted only
// once the file has been left alone for a while; until then the bytes are compared.
bool TKVIniFile::Settled(const Stamp &stamp)
{
  if (!stamp.exists)
    return false;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
  const qint64 margin = qint64(2) * 1000000000;
  return stamp.mtimeNs < nowNs - margin && stamp.ctimeNs < nowNs - margin;
}

TKVIniFile::TBatch::TBatch() : m_outer(!OpenBatch().open) { OpenBatch().open = true; }

TKVIniFile::TBatch::~TBatch()
{
  Commit();
  if (m_outer)
    OpenBatch().open = false;
}

bool TKVIniFile::TBatch::Commit()
{
  if (!m_outer)
    return true;
  const QHash<QString, QByteArray> pending = std::exchange(OpenBatch().pending, {});
  bool ok = true;
  for (auto it = pending.cbegin(); it != pending.cend(); ++it)
    ok = WriteFile(it.key(), it.value()) && ok;
  return ok;
}

TKVIniFile TKVIniFile::FromText(const QByteArray &text)
{
  TKVIniFile ini;
  ini.m_fromText = true;
  ini.Parse(text);
  ini.m_loaded = true;
  return ini;
}

void TKVIniFile::Refresh() const
{
  if (m_fromText)
    return;
  const bool sameFile = m_loaded && m_loadedName == FileName;
  const auto batched = OpenBatch().pending.constFind(FileName);
  if (batched != OpenBatch().pending.cend()) {
    if (!sameFile || *batched != m_raw)
      Parse(*batched);
    m_loaded = true;
    m_loadedName = FileName;
    m_stampTrusted = false;  // the file is read again once the batch wrote it
    return;
  }
  const Stamp stamp = StampOf(FileName);
  if (sameFile && m_stampTrusted && stamp == m_stamp)
    return;
  QByteArray bytes;
  if (stamp.exists)
    RegularFile::Read(FileName, bytes, MaxFileBytes);  // a link or FIFO there reads as empty
  if (!sameFile || bytes != m_raw)
    Parse(bytes);
  m_loaded = true;
  m_loadedName = FileName;
  m_stamp = stamp;
  m_stampTrusted = Settled(stamp);
}

quint64 TKVIniFile::Generation() const
{
  Refresh();
  return m_generation;
}

void TKVIniFile::Parse(const QByteArray &bytes) const
{
  m_generation = NextGeneration();
  m_raw = bytes;
  m_bom = bytes.startsWith(Utf8Bom);
  m_gbk = !m_bom && !Gbk::IsUtf8(bytes);
  QString text = Gbk::DecodeFile(bytes);
  m_crlf = text.contains(QLatin1String("\r\n"));
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QStringList rows = text.split(u'\n');
  if (!rows.isEmpty() && rows.back().isEmpty())
    rows.removeLast();  // the text ended with a line break
  m_lines.clear();
  m_lines.reserve(rows.size());
  for (const QString &row : rows)
    m_lines.append(ParseLine(row));
  m_indexed = false;
}

void TKVIniFile::Index() const
{
  if (m_indexed)
    return;
  m_headers.clear();
  m_firstKeys.clear();
  QString section;  // folded, followed by a line break (never part of a name)
  bool inSection = false;
  for (int i = 0; i < m_lines.size(); ++i) {
    const Line &line = m_lines[i];
    if (line.kind == Kind::Section) {
      const QString folded = Folded(line.name);
      m_headers[folded].append(i);
      section = folded + u'\n';
      inSection = true;
    } else if (line.kind == Kind::Key && inSection) {
      const QString key = section + Folded(line.name);
      if (!m_firstKeys.contains(key))
        m_firstKeys.insert(key, i);
    }
  }
  m_indexed = true;
}

int TKVIniFile::ByteLength(const QString &text) const
{
  return m_gbk ? Gbk::ByteLength(text) : int(text.toUtf8().size());
}

// The longest start of text that fits in limit bytes of the file's encoding, without
// cutting a character in two.
QString TKVIniFile::CutToBytes(const QString &text, int limit) const
{
  if (ByteLength(text) <= limit)
    return text;
  QString out;
  int used = 0;
  for (const char32_t c : text.toUcs4()) {
    const QString ch = QString::fromUcs4(&c, 1);
    used += ByteLength(ch);
    if (used > limit)
      break;
    out += ch;
  }
  return out;
}

int TKVIniFile::SectionEnd(int header) const
{
  int i = header + 1;
  while (i < m_lines.size() && m_lines[i].kind != Kind::Section)
    ++i;
  return i;
}

// The first line of the key in the sections of that name, in file order; -1 when none.
int TKVIniFile::FindKey(const QString &section, const QString &key) const
{
  Index();
  return m_firstKeys.value(Folded(section) + u'\n' + Folded(key), -1);
}

QStringList TKVIniFile::SectionLines(const QString &section) const
{
  Refresh();
  Index();
  QStringList out;
  for (const int h : m_headers.value(Folded(section.trimmed()))) {
    const int end = SectionEnd(h);
    for (int i = h + 1; i < end; ++i)
      if (m_lines[i].kind == Kind::Key)
        out.append(m_lines[i].name + u'=' + m_lines[i].value);
  }
  return out;
}

// ---- reads ------------------------------------------------------------------------------

QString TKVIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
  Refresh();
  const int i = FindKey(section.trimmed(), key.trimmed());
  if (i < 0)
    return def;
  const QString value = CutToBytes(Unquoted(m_lines[i].value), ValueBufferSize - 1);
  return value.isEmpty() ? def : value;
}

QString TKVIniFile::ReadValue(const QString &section, const QString &key) const
{
  return ReadString(section, key, QString());
}

int TKVIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
  bool ok = false;
  const int n = ReadValue(section, key).toInt(&ok);
  return ok ? n : def;
}

QDateTime TKVIniFile::ReadDate(const QString &section, const QString &key, const QDateTime &def) const
{
  const QDateTime d = ParseDateTime(ReadValue(section, key));
  return d.isValid() ? d : def;
}

bool TKVIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
  const QString text = ReadValue(section, key);
  if (text == QLatin1String("1"))
    return true;
  if (text == QLatin1String("0"))
    return false;
  return def;
}

TColor TKVIniFile::ReadColor(const QString &section, const QString &key, TColor def) const
{
  const QString text = ReadValue(section, key);
  if (text.isEmpty())
    return def;
  bool isInt = false;
  const int n = text.toInt(&isInt);
  if (text.startsWith(u'#') || (isInt && n != NoColor))
    return HtmlToColor(text);
  TColor named = 0;
  return ColorOfName(text, named) ? named : def;
}

int TKVIniFile::ReadSection(const QString &section)
{
  Lines.clear();
  int room = SectionBufferSize - 1;  // the list ends with one more terminator
  for (const QString &line : SectionLines(section)) {
    const int need = ByteLength(line) + 1;
    if (need <= room) {
      Lines.append(line);
      room -= need;
      continue;
    }
    const QString cut = CutToBytes(line, room - 1);
    if (!cut.isEmpty())
      Lines.append(cut);
    break;
  }
  return int(Lines.size());
}

bool TKVIniFile::ValueExists(const QString &section, const QString &key)
{
  ReadSection(section);
  const QString name = key.trimmed();
  for (const QString &line : std::as_const(Lines))
    if (SameName(line.section(u'=', 0, 0), name))
      return true;
  return false;
}

bool TKVIniFile::SectionExists(const QString &section) const
{
  Refresh();
  Index();
  return m_headers.contains(Folded(section.trimmed()));
}

QStringList TKVIniFile::ReadSections() const
{
  Refresh();
  Index();
  QStringList out;
  for (const Line &line : std::as_const(m_lines))
    if (line.kind == Kind::Section &&
        m_headers.value(Folded(line.name)).constFirst() == int(&line - m_lines.constData()))
      out.append(line.name);
  return out;
}

QString TKVIniFile::ReadFileString(const QString &fileName, const QString &section, const QString &key,
                                   const QString &def)
{
  return TKVIniFile(fileName).ReadString(section, key, def);
}

// ---- writes -----------------------------------------------------------------------------

bool TKVIniFile::Save()
{
  const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QString text;
  for (const Line &line : std::as_const(m_lines))
    text += line.text + eol;
  const QByteArray bytes = (m_bom ? Utf8Bom : QByteArray()) + text.toUtf8();
  // A file the user made read-only is not replaced behind his back.
  const QFileInfo existing(FileName);
  const bool readOnly = existing.exists() && !existing.isWritable();
  if (FileName.isEmpty() || readOnly) {
    m_loaded = false;
    return false;
  }
  m_raw = bytes;
  m_gbk = false;
  // A temporary file beside its target (DurableFile) is written at once, also within a
  // batch: it must be complete before it replaces the target.
  const bool temporary = !DurableFile::TempTargetName(QFileInfo(FileName).fileName()).isEmpty();
  if (OpenBatch().open && !temporary) {
    OpenBatch().pending.insert(FileName, bytes);
    m_stampTrusted = false;
    return true;
  }
  if (!WriteFile(FileName, bytes)) {
    m_loaded = false;  // read the file afresh next time
    return false;
  }
  m_stamp = StampOf(FileName);
  m_stampTrusted = Settled(m_stamp);
  return true;
}

bool TKVIniFile::WriteFile(const QString &fileName, const QByteArray &bytes)
{
  // The name is replaced whole: a link there is not followed, a FIFO not waited on.
  return RegularFile::Write(fileName, bytes);
}

// Makes lines the content of the file; a content that did not change is not written.
bool TKVIniFile::Replace(const QVector<Line> &lines)
{
  if (m_fromText)
    return false;
  bool same = lines.size() == m_lines.size();
  for (int i = 0; same && i < lines.size(); ++i)
    same = lines[i].text == m_lines[i].text;
  if (same)
    return true;
  m_lines = lines;
  m_indexed = false;
  m_generation = NextGeneration();
  return Save();
}

bool TKVIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
  const QString sec = OneLine(section).trimmed();
  const QString name = OneLine(key).trimmed();
  if (sec.isEmpty() || !UsableKeyName(name))
    return false;
  Refresh();
  QVector<Line> lines = m_lines;
  const int at = FindKey(sec, name);
  if (at >= 0) {
    lines[at] = ParseLine(lines[at].name + u'=' + OneLine(value));
    return Replace(lines);
  }
  const Line entry = ParseLine(name + u'=' + OneLine(value));
  for (int h = 0; h < lines.size(); ++h) {
    if (lines[h].kind != Kind::Section || !SameName(lines[h].name, sec))
      continue;
    // After the section's last line that is not blank.
    int pos = SectionEnd(h);
    while (pos > h + 1 && lines[pos - 1].kind == Kind::Blank)
      --pos;
    lines.insert(pos, entry);
    return Replace(lines);
  }
  lines.append(ParseLine(u'[' + sec + u']'));
  lines.append(entry);
  return Replace(lines);
}

bool TKVIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
  return WriteString(section, key, QString::number(value));
}

bool TKVIniFile::WriteDateTime(const QString &section, const QString &key, const QDateTime &value)
{
  QString text;
  if (value.isValid()) {
    const QDate d = value.date();
    const QTime t = value.time();
    text = QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
    if (t.hour() || t.minute() || t.second())
      text += QString::asprintf(" %02d:%02d:%02d", t.hour(), t.minute(), t.second());
  }
  return WriteString(section, key, text);
}

bool TKVIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TKVIniFile::WriteColor(const QString &section, const QString &key, TColor value)
{
  return WriteString(section, key, ColorToHtml(value));
}

bool TKVIniFile::DeleteKey(const QString &section, const QString &key)
{
  Refresh();
  const QString sec = section.trimmed();
  const QString name = key.trimmed();
  QVector<Line> lines;
  bool inSection = false;
  for (const Line &line : std::as_const(m_lines)) {
    if (line.kind == Kind::Section)
      inSection = SameName(line.name, sec);
    else if (inSection && line.kind == Kind::Key && SameName(line.name, name))
      continue;
    lines.append(line);
  }
  return Replace(lines);
}

bool TKVIniFile::EraseSection(const QString &section)
{
  Refresh();
  const QString sec = section.trimmed();
  QVector<Line> lines;
  bool inSection = false;
  for (const Line &line : std::as_const(m_lines)) {
    if (line.kind == Kind::Section)
      inSection = SameName(line.name, sec);
    if (!inSection)
      lines.append(line);
  }
  return Replace(lines);
}

bool TKVIniFile::Reformat()
{
  Refresh();
  if (!m_stamp.exists)
    return true;
  QVector<Line> lines;
  for (const Line &line : std::as_const(m_lines)) {
    if (line.text.startsWith(u'[') && !lines.isEmpty() && !lines.back().text.trimmed().isEmpty())
      lines.append(ParseLine(QString()));
    lines.append(line);
  }
  return Replace(lines);
}
