/*
 * Holds stateless helpers for message boxes, texts, paths, dates and Base64; the one value kept
 * between calls is the application title. The message routines build on each other: the error and
 * question forms prepare text and flags, ShowMsg fills in the caption, and Prompt::Ask puts the
 * question and supplies the answer. Text and date parsers report bad input through their result,
 * such as false, an empty text or an invalid date, so callers have to test it.
 */
#include "sdUtils.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// ---- message boxes --------------------------------------------------------------

QString DefaultCaption() { return QStringLiteral("澜衡dare"); }

namespace {
// The title is created on first use, so it can be read or set from static initialisers too; both
// accessors share this one reference.
QString &ApplicationTitleStore()
{
  static QString title;
  return title;
}
}

QString ApplicationTitle() { return ApplicationTitleStore(); }
void SetApplicationTitle(const QString &title) { ApplicationTitleStore() = title; }

int ShowMsg(const QString &text, const QString &caption, int flags)
{
  // An empty caption falls back to the fixed default, not to the current ApplicationTitle.
  return Prompt::Ask({text, caption.isEmpty() ? DefaultCaption() : caption, flags});
}

QString ErrorMsgText(const QString &text, const QString &errorNumber)
{
  if (errorNumber.isEmpty())
    return text;
  QString number = errorNumber;
  // The search covers the whole number, not just its start: "E_1024" becomes "1024", and "KE_7"
  // becomes "K7".
  const int at = number.indexOf(QLatin1String("E_"), 0, Qt::CaseInsensitive);
  if (at >= 0)
    number.remove(at, 2);
  return QStringLiteral("错误编号：%1").arg(number) + QStringLiteral("\r\r") + text;
}

int ShowErrorMsg(const QString &text, const QString &errorNumber, const QString &caption, int flags)
{
  return ShowMsg(ErrorMsgText(text, errorNumber), caption, flags);
}

bool AskYesNo(const QString &text, const QString &caption)
{
  return ShowMsg(text, caption, MB::YESNO | MB::ICONQUESTION) == ID::YES;
}

bool AskOkCancel(const QString &text, const QString &caption)
{
  return ShowMsg(text, caption, MB::OKCANCEL | MB::ICONQUESTION) == ID::OK;
}

// ---- texts -----------------------------------------------------------------------

bool TextEquals(const QString &a, const QString &b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString QuoteSQLText(const QString &text)
{
  QString s = text;
  return s.replace(u'"', QStringLiteral("\"\""));
}

QString RemoveCommas(const QString &text)
{
  QString s = text;
  return s.remove(u',');
}

int SplitText(const QString &separators, const QString &text, QStringList &list)
{
  // Parts are appended to whatever the list already holds, and only the new ones are counted. With
  // "," as separator, "a,, b" adds "a" and "b" and gives 2.
  int added = 0;
  QString part;
  auto flush = [&] {
    if (!part.isEmpty()) {
      list.append(part);
      ++added;
      part.clear();
    }
  };
  for (QChar c : text) {
    if (c == u' ' || c == u'\t' || separators.contains(c))
      flush();
    else
      part += c;
  }
  // The last part has no separator after it, so it is still waiting here.
  flush();
  return added;
}

// Counts from the right but gives a 1-based position from the left, leaving 0 free for "not
// found". In "/a/b/c" the second '/' from the right is at index 2, so the result is 3.
int RPosNthChar(const QString &text, QChar ch, int n)
{
  if (n < 1) return 0;
  int seen = 0;
  for (int i = text.size() - 1; i >= 0; --i) {
    if (text[i] == ch && ++seen == n)
      return i + 1;
  }
  return 0;
}

bool IsIntText(const QString &text)
{
  bool ok = false;
  // Text outside the range of int fails as well: "3000000000" is not accepted.
  text.trimmed().toInt(&ok);
  return ok;
}

bool IsFloatText(const QString &text)
{
  bool ok = false;
  text.trimmed().toDouble(&ok);
  return ok;
}

bool IsNumberText(const QString &text)
{
  return IsIntText(text) && IsFloatText(text);
}

// The first match wins when an object occurs twice; no match gives a null text, and ObjectOfItem
// likewise gives an invalid QVariant.
QString ItemOfObject(const ObjectItems &items, const QVariant &object)
{
  for (const auto &it : items)
    if (it.second == object)
      return it.first;
  return QString();
}

QVariant ObjectOfItem(const ObjectItems &items, const QString &text)
{
  for (const auto &it : items)
    if (it.first == text)
      return it.second;
  return QVariant();
}

// ---- paths -----------------------------------------------------------------------

QString AddBackslash(const QString &path)
{
  if (path.isEmpty() || path.endsWith(u'/'))
    return path;
  return path + u'/';
}

QString DelBackslash(const QString &path)
{
  if (path.endsWith(u'/'))
    return path.left(path.size() - 1);
  return path;
}

QString FileBaseName(const QString &path)
{
  return QFileInfo(path).completeBaseName();
}

QString ExpandFileMask(const QString &path)
{
  if (path.isEmpty())
    return path;
  const bool absolute = path.startsWith(u'/');
  const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
  // A relative path is looked up from the current folder, but the "." stays out of the result:
  // current is where to search, out is what is returned.
  QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
  QString out = absolute ? QStringLiteral("") : QString();
  for (const QString &part : parts) {
    QDir dir(current);
    QString match;
    // An exact name takes precedence, so where "Data" and "data" both exist the spelling asked for
    // is kept.
    if (QFileInfo::exists(dir.filePath(part))) {
      match = part;
    } else {
      const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      for (const QString &e : entries)
        if (e.compare(part, Qt::CaseInsensitive) == 0) { match = e; break; }
    }
    // One unmatched level gives back the whole path as it came in, not a half-corrected one.
    if (match.isEmpty())
      return path;
    current = dir.filePath(match);
    out = (out.isEmpty() && !absolute) ? match : out + u'/' + match;
  }
  return out;
}

QString GetTempDir()
{
  return AddBackslash(QDir::tempPath());
}

bool IsValidFileName(const QString &name)
{
  if (name.isEmpty() || name.size() > 260)
    return false;
  static const QString bad = QStringLiteral("\\/:*?\"<>|");
  // The separators are among the refused characters, so this tests a single name, not a path.
  for (QChar c : name)
    if (bad.contains(c))
      return false;
  return true;
}

QString ShortenPath(const QString &path, int width)
{
  const int len = path.size();
  if (len <= width || width <= 6)
    return path;
  QString tail;
  const int sep2 = RPosNthChar(path, u'/', 2);  // 1-based
  // Keeps the last folder and the file name whole if they leave room for a beginning.
  // "/home/user/books/house.kv" (25 characters) at width 24 has sep2 = 11 and a tail of 15, below
  // 16; the head gets 24 - 3 - 15 = 6, giving "/home/.../books/house.kv".
  if (sep2 > 0 && len - sep2 + 1 < width - 8) {
    tail = path.mid(sep2 - 1);
  } else {
    const QString last8 = path.right(width - 8);
    // Otherwise the tail is cut by length alone, which leaves 4 leading characters when it takes
    // width - 7 and 3 when it takes width - 6.
    tail = last8.contains(u'/') ? path.right(width - 7) : path.right(width - 6);
  }
  const int head = width - 3 - tail.size();
  return path.left(qMax(0, head)) + QStringLiteral("...") + tail;
}

bool DeleteToRecycleBin(const QString &files, bool toRecycleBin, bool confirm)
{
  const QStringList list = files.split(u',', Qt::SkipEmptyParts);
  // An empty list counts as done, without asking the user.
  if (list.isEmpty())
    return true;
  if (confirm && !AskYesNo(QStringLiteral("确实要删除 %1 吗？").arg(list.join(QStringLiteral("，")))))
    return false;
  bool ok = true;
  for (const QString &f : list) {
    const QString file = f.trimmed();
    // A file that is already gone does not count as a failure.
    if (!QFileInfo::exists(file))
      continue;
    // If the move to the trash fails, control goes on to the permanent removal below.
    if (toRecycleBin && QFile::moveToTrash(file))
      continue;
    // remove() stands on the left of && so that the remaining files are still tried after one has
    // failed.
    ok = QFile::remove(file) && ok;
  }
  return ok;
}

// ---- dates -----------------------------------------------------------------------

QString DateTimeToCnStr(const QDate &date)
{
  // The day 1899-12-30 itself is treated as "no date", the same lower bound as in IsValidDate.
  if (!date.isValid() || date <= QDate(1899, 12, 30))
    return QString();
  return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QString DateTimeToCnStr(const QDateTime &date)
{
  return date.isValid() ? DateTimeToCnStr(date.date()) : QString();
}

bool IsStorableDate(const QDate &date)
{
  return date.isValid() && date >= QDate(1, 1, 1) && date <= QDate(9999, 12, 31);
}

QString DateBoundText(const QDate &date, bool lastDay)
{
  const QDate first(1, 1, 1), last(9999, 12, 31);
  const QDate held = !date.isValid() ? (lastDay ? last : first) : std::clamp(date, first, last);
  return held.toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateStrToCnStr(const QString &text)
{
  return DateTimeToCnStr(DatePartOfText(text));
}

QDate DatePartOfText(const QString &text)
{
  // Only the part before the first blank is read, so "2024-03-05 10:20" gives 5 March 2024.
  const QString part = text.trimmed().section(u' ', 0, 0);
  const QStringList ymd = part.split(u'-');
  if (ymd.size() != 3)
    return QDate();
  bool a = false, b = false, c = false;
  // QDate checks the calendar: "2024-02-30" has three good numbers but still comes out invalid.
  const QDate d(ymd[0].toInt(&a), ymd[1].toInt(&b), ymd[2].toInt(&c));
  return (a && b && c) ? d : QDate();
}

bool IsValidDate(const QDate &date)
{
  return date.isValid() && date > QDate(1899, 12, 30) && date < QDate(3000, 1, 1);
}

QDate SameDayInYear(int year, const QDate &date)
{
  if (!date.isValid())
    return QDate();
  // 29 February moves to the 28th in a common year: 2024-02-29 taken to 2023 gives 2023-02-28.
  // Without this the result would be an invalid date.
  int day = date.day();
  if (date.month() == 2 && day == 29 && !QDate::isLeapYear(year))
    day = 28;
  return QDate(year, date.month(), day);
}

int YearOfDate(const QDate &date) { return date.year(); }

// ---- numbers and colours ---------------------------------------------------------

Money RoundCurrency4(double value) { return Money::FromDouble(value, RoundMode::HalfEven); }

QString Base64Encode(const QByteArray &bytes, bool wrap)
{
  const QString b64 = QString::fromLatin1(bytes.toBase64());
  if (!wrap)
    return b64;
  QString out;
  // The line break goes before each line but the first, so the text does not end with one: 100
  // characters become lines of 76 and 24.
  for (int i = 0; i < b64.size(); i += 76) {
    if (i > 0)
      out += QStringLiteral("\r\n");
    out += b64.mid(i, 76);
  }
  return out;
}

QByteArray Base64Decode(const QString &text)
{
  QByteArray clean;
  clean.reserve(text.size());
  // Characters outside the Base64 alphabet are dropped first, so the wrapped text of Base64Encode
  // can be passed in with its line breaks.
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=')
      clean.append(char(u));
  }
  return QByteArray::fromBase64(clean);
}

bool HasSoundCard()
{
  // Files of /proc report no size: read the list of sound devices.
  QFile pcm(QStringLiteral("/proc/asound/pcm"));
  // A list that is missing, unreadable or blank counts as no sound card.
  return pcm.open(QIODevice::ReadOnly) && !pcm.readAll().trimmed().isEmpty();
}
