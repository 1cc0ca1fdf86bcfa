#pragma once
// A report window described as data: its window class and caption, the scope of its
// query (report kind, object kind, account kinds and types, date preset), its other
// default options, the quick options above the page, the columns of its page and which
// of the report and chart pages it has. The report base window (ReportForm.h) makes the
// option panel from the declaration, keeps it and the settings in step and registers the
// window; a report class adds only the code of its own rules (reading its rows, writing
// its page and its chart).
//
// A new report is one row of ReportForms.cpp (and a line of ReportTable there), for
// example a year's statistics by category:
//   {WindowClass::RptYearIncExp, Make<TRptYearIncExpFm>, QString(),
//    TReportScope::IncomeExpense(2, 3 /* 本年 */), TRptYearIncExpFm::Defaults,
//    {Q::Period(QStringLiteral("edtStatYear"), TReportPeriodFrame::YearMode),
//     Q::Check(QStringLiteral("ckbListChild"), QStringLiteral("列出二级收支项目"), &TReportSet::ListChild),
//     Q::Choice(QStringLiteral("RadBoxDateGroupKind"),
//               {QStringLiteral("按月分组"), QStringLiteral("按季分组"), QStringLiteral("按年分组")},
//               &TReportSet::GroupDateSect)},
//    TReportPages::ReportAndChart, true, TRptYearIncExpFm::Columns()}
// and its class: a constructor on ReportRow(its class), Defaults, Columns, BuildReport and
// BuildChart.

#include "BandReport.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QList>
#include <functional>

class TReportSet;

// The pages of a report window: the report tab, the chart tab, or the chart alone.
enum class TReportPages { ReportOnly, ReportAndChart, ChartOnly };

// One quick option of the panel above the page. A control bound to a member of the
// report settings shows it and writes it back; one bound to none is the window's own
// state, read by the report (Checked gives its first state).
struct TQuickOption {
  enum class TKind { Period, Check, Choice, Label };
  // Where it shows: with both pages, with the report page or with the chart page only.
  enum class TPage { Both, Report, Chart };

  TKind Kind = TKind::Check;
  QString Name;        // the control's object name, by which the report finds it
  QStringList Captions;  // a check box's caption, a choice's buttons, a period's begin and end labels
  bool TReportSet::*Flag = nullptr;  // a check box's setting
  // A choice's setting: the index of the checked button.
  std::function<int(const TReportSet &)> GetIndex;
  std::function<void(TReportSet &, int)> SetIndex;
  int Checked = 0;     // without a setting: the check box's state or the choice's button
  int PeriodMode = 1;  // a period's mode (TReportPeriodFrame: 0 year, 1 dates, 2 months)
  int Row = 0;         // the panel's row, from the top
  TPage Page = TPage::Both;
  QString EnabledBy;   // the check box that enables it while checked
  QString Group;       // options of one group stand together, apart as one piece of the row
  bool Rebuilds = false;  // its change rebuilds the shown page at once
  // A period bound to the second period of the settings (BeginDate2, EndDate2,
  // DateSectIndex2), offering "去年同期" besides the presets.
  bool SecondPeriod = false;
  // A period's own preset names in place of the shared list (entry n is preset n).
  QStringList Presets;

  static TQuickOption Period(const QString &name, int mode, const QStringList &labels = {});
  static TQuickOption Check(const QString &name, const QString &caption, bool TReportSet::*flag = nullptr);
  static TQuickOption Choice(const QString &name, const QStringList &captions);
  template <class M> static TQuickOption Choice(const QString &name, const QStringList &captions, M TReportSet::*index)
  {
    TQuickOption o = Choice(name, captions);
    o.GetIndex = [index](const TReportSet &s) { return int(s.*index); };
    o.SetIndex = [index](TReportSet &s, int i) { s.*index = M(i); };
    return o;
  }
  static TQuickOption Label(const QString &name, const QString &caption);
  static TQuickOption Of(TKind kind, const QString &name, const QStringList &captions);
  // The same option on another row, on one page only, enabled by a check box, rebuilding.
  TQuickOption &OnRow(int row) { Row = row; return *this; }
  TQuickOption &On(TPage page) { Page = page; return *this; }
  TQuickOption &EnabledWhile(const QString &checkBox) { EnabledBy = checkBox; return *this; }
  TQuickOption &RebuildsAtOnce() { Rebuilds = true; return *this; }
  TQuickOption &StartsChecked(int state) { Checked = state; return *this; }
  TQuickOption &InGroup(const QString &group) { Group = group; return *this; }
  TQuickOption &ForSecondPeriod() { SecondPeriod = true; return *this; }
  TQuickOption &WithPresets(const QStringList &names)
  {
    Presets = names;
    return *this;
  }
};

// What a report's query covers by default.
struct TReportScope {
  int ReportKind = 0;  // the caption of the window and the default title (ReportKindName)
  int ObjectKind = 1;  // 1 currencies
  QList<int> AcctKinds;  // the account kinds counted while no account types are chosen
  QString AcctTypes;     // the account types, "1,2,3,4,5"
  int DateSect = 1;      // the date preset, DateSectThisMonth

  // The scope of the income and expense reports: the accounts of cash, deposits, cards,
  // cheques, securities, bonds and funds, the first five account types.
  static TReportScope IncomeExpense(int reportKind, int dateSect);
};

// A column of a report page, shown while Shown answers true for the settings (always
// without it); a hidden column keeps its place with no width.
struct TColumnDecl {
  TBandColumn Column;
  std::function<bool(const TReportSet &)> Shown;
};

class TReportFormFm;

struct TReportDescriptor {
  const char *ClassName = "";
  std::function<TReportFormFm *()> Make;  // a new window of the report's class
  QString Caption;  // a fixed caption and title; empty: the report kind's name
  TReportScope Scope;
  std::function<void(TReportSet &)> Defaults;  // the default options beyond the scope
  QVector<TQuickOption> QuickOptions;
  TReportPages Pages = TReportPages::ReportOnly;
  // Quick options bound to settings are stored (and saved) as they change; else when the
  // report is rebuilt (刷新, 选项).
  bool StoreAtOnce = true;
  QVector<TColumnDecl> Columns;
  // Shown again after the book changed, the window builds again (else it keeps its last
  // build until it is refreshed).
  bool RebuildsWhenBookChanged = false;

  // Whether one of its quick options is a second period.
  bool HasSecondPeriod() const;
};

// The columns of decls for the settings, the hidden ones with no width.
QVector<TBandColumn> ColumnsFor(const QVector<TColumnDecl> &decls, const TReportSet &set);
// Stretches the columns in proportion to fill width points.
void StretchColumns(QVector<TBandColumn> &columns, double width);
