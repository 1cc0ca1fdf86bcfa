#pragma once
// TReportSet: the options of one report window (period, chosen accounts, kinds,
// categories, objects and persons, grouping and listing flags, amount limits). The
// statistics read their filters from it.
//
// Id lists are texts of decimal ids joined by ",". An empty list restricts nothing;
// "0" means nothing was chosen and matches no row. Before a list reaches a statement
// it is parsed into integers (`TIdFilter`); a list that holds no whole number at all
// matches nothing rather than everything.

#include "sdObject.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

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

  // The report settings file; made on first use, its file name set by the window.
  TKVIniFile &IniFile();

private:
  QDate m_begin, m_end, m_begin2, m_end2;
  std::unique_ptr<TKVIniFile> m_ini;
};
