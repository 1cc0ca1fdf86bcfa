#pragma once
// TReportSet: the options of one report (period, chosen accounts, kinds, categories,
// objects and persons, grouping and listing flags, amount limits). The statistics read
// their filters from it.
//
// Id lists are texts of decimal ids joined by ",". An empty list restricts nothing;
// "0" means nothing was chosen and matches no row. Before a list reaches a statement
// it is parsed into integers (`TIdFilter`); a list that holds no whole number at all
// matches nothing rather than everything.

#include "Colors.h"
#include "Money.h"
#include "SqlCatalog.h"
#include "sdObject.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TKVIniFile;

// One filter of a statement: every row, or the rows whose id is in Ids.
struct TIdFilter {
  bool All = true;
  QList<int> Ids;
  // Parameters for "(?all=1 or col in (select value from json_each(?ids)))".
  int AllFlag() const { return All ? 1 : 0; }
  QString Json() const;
  bool Matches(int id) const { return All || Ids.contains(id); }
  static TIdFilter Everything() { return {}; }
  static TIdFilter Only(const QList<int> &ids) { return {false, ids}; }
  // The filter of an option text: empty selects everything, else the parsed ids.
  static TIdFilter FromText(const QString &text);
};

class TReportSet : public TsdObject {
public:
  TReportSet();
  ~TReportSet() override;

  QString ReportTitle;
  QString SectionName;
  int ReportKind = 0;
  bool ShowYearSelector = false;
  bool ShowMonthRange = false;
  QString AcctSetString;
  QString AcctTypeSetStr;
  QString CategorySetStr;
  QString PersonSetStr;
  int DateSectIndex = 0;
  int DateSectIndex2 = 0;
  QString ObjSetStr;
  QString SecuTypeStr;
  bool EnabledAcctSum = false;
  bool EnabledTransSum = false;
  QString AcctMaxSum, AcctMinSum;
  QString TransMaxSum, TransMinSum;
  quint8 ObjectKind = 0;
  quint16 AcctKindSet = 0;  // bit n = account kind n (1..13); empty = every kind
  bool GroupByObj = false;
  bool GroupByAcct = false;
  bool GroupByCategory = false;
  bool GroupByPerson = false;
  bool GroupByDescri = false;
  bool Showdescribe = false;
  bool GroupByPracKind = false;
  quint8 GroupDateSect = 0;  // 0 month, 1 quarter, 2 year
  bool ListDetail = false;
  bool ListChild = false;
  bool DateOrderAscending = false;
  bool SumOrderAscending = false;
  bool ShowObjectPage = false;
  bool ShowPersonPage = false;
  bool AllowGroupByObj = false;
  bool AllowGroupByAcct = false;
  bool AllowGroupByCategory = false;
  bool AllowGroupByPerson = false;
  bool ShowDateGroupKind = false;
  bool AllowOrderByDate = false;
  bool AllowOrderBySum = false;
  bool ShowCategoryPage = false;
  bool AllowListDetail = true;
  bool AllowListChild = true;
  bool ShowSumPage = false;
  bool DateRangeLocked = false;
  int InvestKind = 0;  // 3 securities, 4 open-end funds, 5 treasury bonds (not stored)

  // The four dates are whole days.
  QDate BeginDate() const { return m_begin; }
  QDate EndDate() const { return m_end; }
  QDate BeginDate2() const { return m_begin2; }
  QDate EndDate2() const { return m_end2; }
  void SetBeginDate(const QDate &d) { m_begin = d; }
  void SetEndDate(const QDate &d) { m_end = d; }
  void SetBeginDate2(const QDate &d) { m_begin2 = d; }
  void SetEndDate2(const QDate &d) { m_end2 = d; }
  void SetBeginDate(const QDateTime &d) { m_begin = d.date(); }
  void SetEndDate(const QDateTime &d) { m_end = d.date(); }
  void SetBeginDate2(const QDateTime &d) { m_begin2 = d.date(); }
  void SetEndDate2(const QDateTime &d) { m_end2 = d.date(); }

  // The account kinds of the options: AcctTypeSetStr when set, else the kinds of
  // AcctKindSet, else every kind.
  TIdFilter AcctKindFilter() const;

  // An amount limit of the options (AcctMaxSum, AcctMinSum, TransMaxSum, TransMinSum)
  // as money: none for an empty text and for a text that is no amount (the limit then
  // restricts nothing); a limit that is not whole counts with two decimals.
  static std::optional<Money> AmountLimit(const QString &text);

  // The report settings file; made on first use, its file name set by the window.
  TKVIniFile &IniFile();
  // The report settings file of a book: the book's full path with ".RPTSet" appended.
  static QString SettingsFileName(const QString &bookPath);

  // The title with every "[" made "【" and every "]" made "】"; the result is also
  // stored. SetReportTitle stores a title as it is.
  QString GetReportTitle();
  void SetReportTitle(const QString &title) { ReportTitle = title; }

  // Reads the options from section SectionName of IniFile. Texts take what is stored
  // (a missing key empties them); numbers, dates and flags keep their value when the
  // key is missing, except GroupDateSect, which becomes 0. A stored number, date or
  // flag that does not convert ends the reading at that key: the options read before
  // it keep what was read, the rest keep their values. Answers false then, with the
  // key in failedKey.
  bool Load(QString *failedKey = nullptr);
  // Writes the stored options (the title through GetReportTitle) into section
  // SectionName of IniFile: all of them or, when the file cannot be written (a full
  // disk, a read-only file or folder), none, the file then staying as it was. Answers
  // whether they were written.
  bool Save();

private:
  QDate m_begin, m_end, m_begin2, m_end2;
  std::unique_ptr<TKVIniFile> m_ini;
};

// Names of the report kinds (TReportSet::ReportKind indexes them): "资产负债"...
const QStringList &ReportKindNames();
// The name of a report kind; empty outside 0-20.
QString ReportKindName(int kind);

// Date presets of a report period (TReportSet::DateSectIndex): "所有" (0) ... "本日" (12).
const QStringList &DateSectNames();
constexpr int DateSectAll = 0;
constexpr int DateSectThisMonth = 1;
constexpr int DateSectCustom = 11;
// A second period's own preset beyond the others: "去年同期", the first period a year back.
constexpr int DateSectLastYear = 13;

struct TDateRange {
  QDate Begin;
  QDate End;
  bool operator==(const TDateRange &) const = default;
};

// The period of date preset index on day today. bookSpan holds the dates of the
// book's first and last transaction (null dates when it has none); only preset 0
// uses them: 1900-01-01 stands for a missing first date, today for a missing last.
// Nothing for the custom preset (11) and for an index outside 0-12: the caller keeps
// its dates (or, where it must have a period, asks for preset 1).
std::optional<TDateRange> DateSectRange(int index, const QDate &today, const TDateRange &bookSpan = {});

// The period a year before period; a 29 February becomes the 28th.
TDateRange SamePeriodLastYear(const TDateRange &period);
// The name of the second period's own preset (DateSectLastYear).
QString LastYearPresetName();

// The dates of the open book's first and last transaction (smallest and largest
// TDate), read in one statement; null dates when it has none.
class TTransDateSpan {
public:
  SQL_STATEMENT(SQL_Span, "select (select min(TDate) from TBTransaction) as FirstDate, "
                          "(select max(TDate) from TBTransaction) as LastDate");
  static TDateRange Read();
};

// DateSectRange for the open book: its transaction dates are read only for preset 0.
std::optional<TDateRange> BookDateSectRange(int index, const QDate &today);

// One text style of the reports. Colours are 0x00BBGGRR values.
class TReportFontEX : public TsdObject {
public:
  TColor FontColor = 0x000000;  // black
  bool Bolded = false;
  TColor BackColor = 0xFFFFFF;  // white
};

// The text styles shared by all reports and the colour-printing flag, kept in section
// "ReportTypeSet" of the program ini "Korvane.ini".
class TReportTypeSet : public TsdObject {
public:
  static constexpr char Section[] = "ReportTypeSet";

  TReportFontEX TitleStyle;     // cell tag "1", keys TitleStyle...
  TReportFontEX SubtotalStyle;  // "5", SubtotalStyle...
  TReportFontEX AlltoldStyle;   // "6", AlltoldStyle...
  TReportFontEX PageheadStyle;  // "2", PageheadStyle...
  TReportFontEX Detail;         // "4", Detail...
  TReportFontEX HeadStyle;      // "3", HeadStyle...
  bool PrintColorFul = false;

  // Navy bold title, bold subtotal, total and column heads, all on white; colour
  // printing on.
  void SetDefaults();
  // Reads the styles from ini. A section without lines gets the defaults, which are
  // written back, and false is answered; otherwise every style key that is missing or
  // unreadable takes its own default (black, white, not bold; colour printing off).
  bool Load(TKVIniFile &ini);
  // Writes the styles (title, subtotal, total, page head, detail, column heads: font
  // colour, background, bold) and PrintColorFul: all of them or none. Answers whether
  // they were written.
  bool Save(TKVIniFile &ini);
  // The same on the program ini of the settings object; without one Load applies the
  // defaults and answers false, Save answers false.
  bool Load();
  bool Save();
  // The styles Load() reads, read from the program ini only when it changed since a
  // report last read them through here (TKVIniFile::Generation).
  void LoadWhenChanged();

  // The style a report cell asks for by its tag ("1" to "6"); nullptr for another tag.
  TReportFontEX *StyleOfTag(const QString &tag);

private:
  quint64 m_loadedGeneration = 0;  // the program ini's generation when they were read
};
