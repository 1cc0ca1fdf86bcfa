/*
 * Loads and saves the options of a report and the shared text styles as ini keys, and turns stored
 * texts and preset numbers into id filters, amount limits and date ranges. Both kinds of save hand
 * their writes to WriteAllOrNothing, while reading goes straight to the ini object.
 * TReportSet::Load takes its keys through one TOptionReader, whose first failure blocks the later
 * reads. The date presets are plain calculations on a given day; only preset 0 for the open book
 * needs a query first. The table StyleKeys drives the defaults, loading, saving and tag lookup of
 * the styles, so these stay in step.
 */
#include "ReportSet.h"

#include "Clock.h"
#include "BusinessUT.h"
#include "DicList.h"
#include "DurableFile.h"
#include "KVIniFile.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <limits>

QString TIdFilter::Json() const { return IdListJson(Ids); }

TIdFilter TIdFilter::FromText(const QString &text)
{
  // Blank text has to be caught before parsing: an empty id list passed to Only would match no
  // row, while an unset option must restrict nothing.
  if (text.trimmed().isEmpty())
    return Everything();
  return Only(ParseIdList(text));
}

TReportSet::TReportSet()
{
  const QDate today = Clock::Today();
  // The second period starts out as 31 days, today and the 30 days before it. The first period
  // stays null until it is set or loaded.
  m_begin2 = today.addDays(-30);
  m_end2 = today;
}

// Defined here because the header only forward-declares TKVIniFile, and unique_ptr needs the
// complete type to delete it.
TReportSet::~TReportSet() = default;

TIdFilter TReportSet::AcctKindFilter() const
{
  // A text that is not blank wins over AcctKindSet even when no id can be read from it; there is
  // no falling back to the bits.
  if (!AcctTypeSetStr.trimmed().isEmpty())
    return TIdFilter::FromText(AcctTypeSetStr);
  if (AcctKindSet == 0)
    return TIdFilter::Everything();
  QList<int> kinds;
  // Bit numbers are the kinds themselves: a set of 0x000A has bits 1 and 3 and gives the ids 1 and
  // 3. Bits outside 1 to 13 are ignored.
  for (int kind = 1; kind <= 13; ++kind)
    if (AcctKindSet & (1u << kind))
      kinds.append(kind);
  return TIdFilter::Only(kinds);
}

TKVIniFile &TReportSet::IniFile()
{
  // Created once and kept for the life of the report set, so the returned reference stays valid as
  // long as this object does.
  if (!m_ini)
    m_ini = std::make_unique<TKVIniFile>();
  return *m_ini;
}

std::optional<Money> TReportSet::AmountLimit(const QString &text)
{
  Money value;
  if (!Money::TryParse(text.trimmed(), value))
    return std::nullopt;
  // Half-up rounding to two decimals makes a limit of 12.345 count as 12.35.
  return value.Rounded(2, RoundMode::HalfUp);
}

QString TReportSet::SettingsFileName(const QString &bookPath)
{
  return bookPath + QStringLiteral(".RPTSet");
}

QString TReportSet::GetReportTitle()
{
  // The replacements work on the member itself, so a second call finds nothing left to replace.
  // Save calls this too, so saving can change the title in memory.
  ReportTitle.replace(u'[', QStringLiteral("【")).replace(u']', QStringLiteral("】"));
  return ReportTitle;
}

// ---- writing ini files all at once ------------------------------------------------------

namespace {

// Runs writes on a copy of ini's file beside it and puts the copy in place only when
// every write succeeded: a failure (full disk, read-only file or folder) leaves the
// file exactly as it was, never with some of the keys written.
bool WriteAllOrNothing(TKVIniFile &ini, const std::function<bool(TKVIniFile &)> &writes)
{
  const QString target = ini.FileName;
  if (target.isEmpty())
    return false;
  const QFileInfo existing(target);
  // A file the user made read-only is not replaced behind his back.
  if (existing.exists() && (!existing.isFile() || !existing.isWritable()))
    return false;
  // The permission bits of an existing file are handed to Replace along with the new contents; -1
  // says there are none to hand over.
  const int perms = existing.exists() ? int(existing.permissions()) : -1;
  return DurableFile::Replace(
      target,
      [&](const QString &temp, QString *error) {
        // The old contents go in first because writes sets only its own keys. Without this step
        // the other sections of the file would be lost.
        if (existing.exists() && !DurableFile::CopyContents(target, temp, error))
          return false;
        // The copy is written at once, also within the exit's batch of settings.
        TKVIniFile copy(temp);
        return writes(copy);
      },
      nullptr, perms);
}

// TOptionReader::Flag takes a number other than 0 as true, so -1 reads back as true.
QString FlagText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

// Reads the keys of one section in turn; the first value that does not convert stops
// every later read.
class TOptionReader {
public:
  TOptionReader(const TKVIniFile &ini, const QString &section) : m_ini(ini), m_section(section) {}
  bool Ok() const { return m_failed.isEmpty(); }
  QString FailedKey() const { return m_failed; }

  // Any text is acceptable, so this read cannot fail by itself; it only respects an earlier
  // failure.
  void Text(const char *key, QString &field)
  {
    if (Ok())
      field = Value(key);
  }
  void Integer(const char *key, int &field)
  {
    qint64 n = 0;
    // The value is read as 64 bits and then checked against the int range, so 3000000000 fails the
    // key instead of being cut by the cast.
    if (Number(key, n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
      field = int(n);
  }
  void Byte(const char *key, quint8 &field)
  {
    qint64 n = 0;
    // A stored 256 fails here; the cast alone would turn it into 0.
    if (Number(key, n, 0, 255))
      field = quint8(n);
  }
  // A missing key gives 0 rather than leaving the field.
  void ByteOrZero(const char *key, quint8 &field)
  {
    // After an earlier failure control passes to Byte, which then does nothing, so the field is
    // not set to 0 by mistake.
    if (Ok() && Value(key).isEmpty())
      field = 0;
    else
      Byte(key, field);
  }
  void Date(const char *key, QDate &field)
  {
    // The raw text is looked at first to tell a missing key, which keeps the field, from a stored
    // text that is no date, which fails the key.
    const QString text = Value(key);
    if (!Ok() || text.isEmpty())
      return;
    const QDateTime d = m_ini.ReadDate(m_section, QString::fromLatin1(key), QDateTime());
    if (d.isValid())
      field = d.date();
    else
      Fail(key);
  }
  // A number (0 false, any other true) or the words True and False in any case.
  void Flag(const char *key, bool &field)
  {
    const QString text = Value(key);
    if (!Ok() || text.isEmpty())
      return;
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    bool isNumber = false;
    const double n = number.match(text).hasMatch() ? text.toDouble(&isNumber) : 0;
    if (isNumber)
      field = n != 0;
    else if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
      field = true;
    else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
      field = false;
    else
      Fail(key);
  }

private:
  QString Value(const char *key) const { return m_ini.ReadValue(m_section, QString::fromLatin1(key)); }
  void Fail(const char *key) { m_failed = QString::fromLatin1(key); }
  // Answers false for a missing key as well as for a bad one, and callers leave the field alone in
  // both cases. Only the bad one is recorded as a failure.
  bool Number(const char *key, qint64 &n, qint64 low, qint64 high)
  {
    const QString text = Value(key);
    if (!Ok() || text.isEmpty())
      return false;
    bool ok = false;
    n = text.toLongLong(&ok);
    if (ok && n >= low && n <= high)
      return true;
    Fail(key);
    return false;
  }

  // Held by reference, so a reader must not outlive its ini object.
  const TKVIniFile &m_ini;
  QString m_section;
  // Empty while everything has converted, so it doubles as the error state. The reads check Ok
  // before they can fail, so the first failing key is never overwritten by a later one.
  QString m_failed;
};

} // namespace

bool TReportSet::Load(QString *failedKey)
{
  TOptionReader r(IniFile(), SectionName);
  // Values go straight into the members, so the order of these calls decides what a bad key leaves
  // behind. If BeginDate does not convert, the title, the account and category sets and both
  // preset indexes are already replaced, and the rest is untouched.
  r.Text("ReportTitle", ReportTitle);
  r.Text("AcctSetString", AcctSetString);
  r.Text("AcctTypeSetStr", AcctTypeSetStr);
  r.Text("CategorySetStr", CategorySetStr);
  r.Integer("DateSectIndex", DateSectIndex);
  r.Integer("DateSectIndex2", DateSectIndex2);
  r.Date("BeginDate", m_begin);
  r.Date("EndDate", m_end);
  r.Date("BeginDate2", m_begin2);
  r.Date("EndDate2", m_end2);
  r.Text("ObjSetStr", ObjSetStr);
  r.Text("SecuTypeStr", SecuTypeStr);
  r.Flag("EnabledAcctSum", EnabledAcctSum);
  r.Flag("EnabledTransSum", EnabledTransSum);
  r.Text("AcctMaxSum", AcctMaxSum);
  r.Text("AcctMinSum", AcctMinSum);
  r.Text("TransMaxSum", TransMaxSum);
  r.Text("TransMinSum", TransMinSum);
  r.ByteOrZero("GroupDateSect", GroupDateSect);
  r.Flag("GroupByObj", GroupByObj);
  r.Flag("GroupByAcct", GroupByAcct);
  r.Flag("GroupByCategory", GroupByCategory);
  r.Flag("GroupByPerson", GroupByPerson);
  r.Flag("GroupByDescri", GroupByDescri);
  r.Flag("ListDetail", ListDetail);
  r.Flag("ListChild", ListChild);
  r.Flag("DateOrderAscending", DateOrderAscending);
  r.Flag("SumOrderAscending", SumOrderAscending);
  r.Flag("Showdescribe", Showdescribe);
  r.Flag("GroupByPracKind", GroupByPracKind);
  // The name is empty after a full read, so a caller's string is cleared on success.
  if (failedKey)
    *failedKey = r.FailedKey();
  return r.Ok();
}

bool TReportSet::Save()
{
  // Refused before the title is touched, since keys without a section could not be found again by
  // Load.
  if (SectionName.trimmed().isEmpty())
    return false;
  const QString title = GetReportTitle();
  const auto date = [](const QDate &d) { return d.isValid() ? Clock::Wall(d) : QDateTime(); };
  return WriteAllOrNothing(IniFile(), [&](TKVIniFile &ini) {
    const QString &s = SectionName;
    const auto text = [&](const char *key, const QString &value) {
      return ini.WriteString(s, QString::fromLatin1(key), value);
    };
    const auto flag = [&](const char *key, bool value) { return text(key, FlagText(value)); };
    const auto day = [&](const char *key, const QDate &value) {
      return ini.WriteDateTime(s, QString::fromLatin1(key), date(value));
    };
    // The chain stops at the first write that fails, and its false makes WriteAllOrNothing give up
    // the copy. The order differs from that in Load, which is harmless because keys are found by
    // name; an option added here needs a read there as well.
    return text("ReportTitle", title) && text("AcctSetString", AcctSetString) &&
           text("AcctTypeSetStr", AcctTypeSetStr) && text("CategorySetStr", CategorySetStr) &&
           text("DateSectIndex", QString::number(DateSectIndex)) &&
           text("DateSectIndex2", QString::number(DateSectIndex2)) && day("BeginDate", m_begin) &&
           day("EndDate", m_end) && day("BeginDate2", m_begin2) && day("EndDate2", m_end2) &&
           text("ObjSetStr", ObjSetStr) && text("SecuTypeStr", SecuTypeStr) &&
           flag("EnabledAcctSum", EnabledAcctSum) && flag("EnabledTransSum", EnabledTransSum) &&
           text("AcctMaxSum", AcctMaxSum) && text("AcctMinSum", AcctMinSum) && text("TransMaxSum", TransMaxSum) &&
           text("TransMinSum", TransMinSum) && flag("Showdescribe", Showdescribe) &&
           flag("GroupByPracKind", GroupByPracKind) && flag("GroupByObj", GroupByObj) &&
           flag("GroupByAcct", GroupByAcct) && flag("GroupByCategory", GroupByCategory) &&
           flag("GroupByPerson", GroupByPerson) && flag("GroupByDescri", GroupByDescri) &&
           flag("ListDetail", ListDetail) && flag("ListChild", ListChild) &&
           flag("DateOrderAscending", DateOrderAscending) && flag("SumOrderAscending", SumOrderAscending) &&
           text("GroupDateSect", QString::number(GroupDateSect));
  });
}

// ---- names ------------------------------------------------------------------------------

const QStringList &ReportKindNames()
{
  // A name's position is its report kind, so a name inserted in the middle would shift the meaning
  // of the numbers after it.
  static const QStringList names = {
      QStringLiteral("资产负债"),       QStringLiteral("日常收支"),     QStringLiteral("年度收支统计"),
      QStringLiteral("资金流量"),       QStringLiteral("股票交易明细"), QStringLiteral("股票投资一览"),
      QStringLiteral("开放式基金交易明细"), QStringLiteral("开放式基金投资一览"), QStringLiteral("国债交易明细"),
      QStringLiteral("国债投资一览"),   QStringLiteral("外汇交易明细"), QStringLiteral("外汇交易一览"),
      QStringLiteral("债务债权"),       QStringLiteral("可用资金"),     QStringLiteral("家居物品清单"),
      QStringLiteral("重大资产统计"),   QStringLiteral("预算收支对比"), QStringLiteral("股票持仓及盈亏"),
      QStringLiteral("两段时间收支对比"), QStringLiteral("月平均收支"), QStringLiteral("证券成本与市值比较图")};
  return names;
}

QString ReportKindName(int kind)
{
  const QStringList &names = ReportKindNames();
  return kind >= 0 && kind < names.size() ? names[kind] : QString();
}

const QStringList &DateSectNames()
{
  // The order has to match the cases of DateSectRange: position 7 is last month in both. Preset 13
  // is not in this list and takes its name from LastYearPresetName.
  static const QStringList names = {
      QStringLiteral("所有"),     QStringLiteral("本月"),     QStringLiteral("本季度"),     QStringLiteral("本年"),
      QStringLiteral("本月至今"), QStringLiteral("本季度至今"), QStringLiteral("本年至今"), QStringLiteral("上月"),
      QStringLiteral("上季度"),   QStringLiteral("上年"),     QStringLiteral("之前12月"),   QStringLiteral("自定义日期"),
      QStringLiteral("本日")};
  return names;
}

// ---- date presets -----------------------------------------------------------------------

TDateRange SamePeriodLastYear(const TDateRange &period)
{
  // Each end moves on its own, so the length can change: 2024-02-01 to 2024-02-29 becomes
  // 2023-02-01 to 2023-02-28, one day shorter.
  return {period.Begin.addYears(-1), period.End.addYears(-1)};  // addYears makes 29 February the 28th
}

QString LastYearPresetName() { return QStringLiteral("去年同期"); }

namespace {
// Integer division groups the months by three: May gives (5 - 1) / 3 * 3 + 1 = 4, so the quarter
// starts on 1 April.
QDate QuarterStart(const QDate &d) { return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1); }
QDate QuarterEnd(const QDate &d) { return MonthEnd(QuarterStart(d).addMonths(2)); }
QDate YearStart(const QDate &d) { return QDate(d.year(), 1, 1); }
QDate YearEnd(const QDate &d) { return QDate(d.year(), 12, 31); }
} // namespace

std::optional<TDateRange> DateSectRange(int index, const QDate &today, const TDateRange &bookSpan)
{
  const QDate &t = today;
  switch (index) {
  case 0:
    return TDateRange{bookSpan.Begin.isValid() ? bookSpan.Begin : QDate(1900, 1, 1),
                      bookSpan.End.isValid() ? bookSpan.End : t};
  // Presets 1 to 3 cover the whole period, days after today included; 4 to 6 start on the same
  // days but stop at today. On 2024-05-15 preset 2 gives 2024-04-01 to 2024-06-30 and preset 5
  // gives 2024-04-01 to 2024-05-15.
  case 1: return TDateRange{MonthStart(t), MonthEnd(t)};
  case 2: return TDateRange{QuarterStart(t), QuarterEnd(t)};
  case 3: return TDateRange{YearStart(t), YearEnd(t)};
  case 4: return TDateRange{MonthStart(t), t};
  case 5: return TDateRange{QuarterStart(t), t};
  case 6: return TDateRange{YearStart(t), t};
  case 7: {
    const QDate last = MonthStart(t).addMonths(-1);
    return TDateRange{last, MonthEnd(last)};
  }
  case 8: {
    // The start of the current month lies at most 62 days after the start of its quarter, and a
    // quarter has at least 90 days, so going back 70 always lands in the quarter before. From June
    // 2024 it reaches 2024-03-23, from April 2024 it reaches 2024-01-22.
    const QDate inLast = MonthStart(t).addDays(-70);
    return TDateRange{QuarterStart(inLast), QuarterEnd(inLast)};
  }
  case 9: {
    const QDate last = t.addYears(-1);
    return TDateRange{YearStart(last), YearEnd(last)};
  }
  // Both ends belong to the range: on 2024-05-15 it runs from 2023-05-15 to 2024-05-15.
  case 10:
    // addYears keeps the day where it can; 29 February becomes 28 February.
    return TDateRange{t.addYears(-1), t};
  case 12: return TDateRange{t, t};
  default: return std::nullopt;  // custom dates (11) and unknown presets
  }
}

TDateRange TTransDateSpan::Read()
{
  TKvQuery q;
  TDateRange span;
  if (!q.OpenSQL(QString::fromUtf8(SQL_Span)) || q.RecordCount() <= 0)
    return span;
  const auto day = [&q](const char *field) {
    // Only the first ten characters are parsed, so a time after the date does not matter. A text
    // that is no date gives a null QDate.
    return QDate::fromString(q.FieldByName(QString::fromLatin1(field)).AsString().left(10),
                             QStringLiteral("yyyy-MM-dd"));
  };
  span.Begin = day("FirstDate");
  span.End = day("LastDate");
  return span;
}

std::optional<TDateRange> BookDateSectRange(int index, const QDate &today)
{
  return DateSectRange(index, today, index == DateSectAll ? TTransDateSpan::Read() : TDateRange{});
}

// ---- report text styles -----------------------------------------------------------------

namespace {
// Describes one style: the start of its ini keys, the member that holds it, its default font and
// its cell tag. The member pointer lets one loop reach the styles of whichever TReportTypeSet it
// is applied to.
struct TStyleKey {
  const char *prefix;
  TReportFontEX TReportTypeSet::*style;
  // The title's 0x800000 has only its blue byte set, which is navy.
  TColor defaultFont;
  bool defaultBold;
  const char *tag;
};

// In the order in which they are written.
constexpr TStyleKey StyleKeys[] = {
    {"TitleStyle", &TReportTypeSet::TitleStyle, 0x800000, true, "1"},
    {"SubtotalStyle", &TReportTypeSet::SubtotalStyle, 0x000000, true, "5"},
    {"AlltoldStyle", &TReportTypeSet::AlltoldStyle, 0x000000, true, "6"},
    {"PageheadStyle", &TReportTypeSet::PageheadStyle, 0x000000, false, "2"},
    {"Detail", &TReportTypeSet::Detail, 0x000000, false, "4"},
    {"HeadStyle", &TReportTypeSet::HeadStyle, 0x000000, true, "3"},
};

// "TitleStyle" and "FontColor" give the key TitleStyleFontColor.
QString StyleKey(const TStyleKey &k, const char *what) { return QString::fromLatin1(k.prefix) + QLatin1String(what); }

// "#rrggbb", a decimal number or a colour name; anything else (also a "#" text of
// another form, which the ini class reads as black) gives def.
TColor ReadStyleColor(const TKVIniFile &ini, const QString &section, const QString &key, TColor def)
{
  static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  // A missing key gives an empty text, which passes the test below and goes on to ReadColor with
  // def as its default.
  const QString text = ini.ReadValue(section, key);
  if (text.startsWith(u'#') && !hex.match(text).hasMatch())
    return def;
  return ini.ReadColor(section, key, def);
}
} // namespace

void TReportTypeSet::SetDefaults()
{
  for (const TStyleKey &k : StyleKeys) {
    TReportFontEX &style = this->*k.style;
    style.FontColor = k.defaultFont;
    style.BackColor = 0xFFFFFF;
    style.Bolded = k.defaultBold;
  }
  PrintColorFul = true;
}

bool TReportTypeSet::Load(TKVIniFile &ini)
{
  const QString section = QString::fromLatin1(Section);
  // Defaults are set before Save so that a complete section is written. Whether that write
  // succeeds is not reported, as the styles in memory are usable either way.
  if (ini.ReadSection(section) == 0) {
    SetDefaults();
    Save(ini);
    return false;
  }
  // Fallback for single keys. It is not the same as SetDefaults: a missing TitleStyleFontColor in
  // an existing section gives black, not navy.
  const TReportFontEX plain;
  for (const TStyleKey &k : StyleKeys) {
    TReportFontEX &style = this->*k.style;
    style.FontColor = ReadStyleColor(ini, section, StyleKey(k, "FontColor"), plain.FontColor);
    style.BackColor = ReadStyleColor(ini, section, StyleKey(k, "BackColor"), plain.BackColor);
    style.Bolded = ini.ReadBool(section, StyleKey(k, "Bolded"), plain.Bolded);
  }
  PrintColorFul = ini.ReadBool(section, QStringLiteral("PrintColorFul"), false);
  return true;
}

bool TReportTypeSet::Save(TKVIniFile &ini)
{
  const QString section = QString::fromLatin1(Section);
  return WriteAllOrNothing(ini, [&](TKVIniFile &file) {
    for (const TStyleKey &k : StyleKeys) {
      const TReportFontEX &style = this->*k.style;
      if (!file.WriteColor(section, StyleKey(k, "FontColor"), style.FontColor) ||
          !file.WriteColor(section, StyleKey(k, "BackColor"), style.BackColor) ||
          !file.WriteBool(section, StyleKey(k, "Bolded"), style.Bolded))
        return false;
    }
    return file.WriteBool(section, QStringLiteral("PrintColorFul"), PrintColorFul);
  });
}

bool TReportTypeSet::Load()
{
  if (TSettings *settings = Settings())
    return Load(settings->IniFile());
  SetDefaults();
  return false;
}

void TReportTypeSet::LoadWhenChanged()
{
  TSettings *settings = Settings();
  // Without settings there is no generation to compare, so the shared copy is bypassed and this
  // object gets the defaults.
  if (!settings) {
    Load();
    return;
  }
  // Every report window asks for the same styles: they are read once for all, and again
  // when the program ini changed.
  static TReportTypeSet shared;
  // Generation 0 in the shared copy means it was never loaded, so the first call reads whatever
  // the ini's own number is.
  if (shared.m_loadedGeneration == 0 || settings->IniFile().Generation() != shared.m_loadedGeneration) {
    shared.Load();
    // Taken after Load, because Load may itself write the defaults into the ini. A number taken
    // before could make that write look like a later change.
    shared.m_loadedGeneration = settings->IniFile().Generation();
  }
  *this = shared;
}

bool TReportTypeSet::Save()
{
  TSettings *settings = Settings();
  return settings && Save(settings->IniFile());
}

// The pointer leads into this object: it is valid only as long as the object lives, and writing
// through it changes the style.
TReportFontEX *TReportTypeSet::StyleOfTag(const QString &tag)
{
  for (const TStyleKey &k : StyleKeys)
    if (tag == QLatin1String(k.tag))
      return &(this->*k.style);
  return nullptr;
}
