#pragma once
// The page of the balance reports: accounts valued at an end date, grouped into blocks
// (assets, claims, debts), within a block by account kind, owner and account as the
// options ask, each group with its total, and at the end the net value. The values of
// the accounts are in their own currency, the groups' totals in the base currency (a
// foreign-exchange kind in the exchange currency); an amount below zero prints red.
// What has no known rate is named under the total.

#include "BalanceQuant.h"
#include "BandReport.h"
#include "ReportForm.h"

class QChartView;

// The end of the group of rows from from on (before to) that share what same compares.
template <class T, class Same> qsizetype GroupEnd(const QList<T> &a, qsizetype from, qsizetype to, Same same)
{
  qsizetype end = from + 1;
  while (end < to && same(a[from], a[end]))
    ++end;
  return end;
}

// The columns of the page: "账户类型", "账户所有人" (with byPerson), "账户" (with byAcct),
// "币种", "市值/余额"; a column not shown has no width.
QVector<TBandColumn> BalanceSheetColumns(bool byAcct, bool byPerson);

// Writes the rows of the assets and liabilities sheet into report (which it makes write
// its own rows); accounts come in the order of ReadAssetSheet. Nothing is written for
// no account.
void WriteBalanceSheet(TBandReport &report, const QList<TSheetAccount> &accounts, bool byAcct, bool byPerson,
                       const QStringList &missing);

// The columns of the claims and debts page for the settings s: the names ("人员" with
// GroupByPerson), "账户" (with GroupByAcct), "币种", "本金余额". With ListDetail the
// accounts are named in the first column ("账户" unless by person), which holds the
// rows' dates, followed by the rows' columns (the description only with Showdescribe).
QVector<TBandColumn> DebtSheetColumns(const TReportSet &s);

// Writes the claims and debts page: per block (债权, 债务) with GroupByPerson each person's
// total in the base currency, with GroupByAcct or ListDetail each account's value (its part
// in the base currency by person, else its value in its own currency), with ListDetail
// above it the account's rows, and the block's total "本金合计" in the base currency. The
// rows change no total. lines come in the order of ReadDebtSheet.
void WriteDebtSheet(TBandReport &report, const QList<TDebtLine> &lines, const TReportSet &s,
                    const QStringList &missing);

// The base of the balance report windows: their common defaults, their page head, their
// accounts at the end date and their pies.
class TBalanceReportFm : public TReportFormFm {
  Q_OBJECT
public:
  using TReportFormFm::TReportFormFm;
  // The defaults of the balance reports: every page of the options, grouping by account
  // and person allowed, no filter, no grouping.
  static void Defaults(TReportSet &s);
  // The scope of reportKind over the account types types, up to the last transaction.
  static TReportScope Scope(int reportKind, const QString &types);

protected:
  // The line under the title: "截止日期：" and the end date.
  QString EndDateLine() const;
  // The accounts of the settings at their end date (ReadAssetSheet); false after the
  // error was shown.
  bool ReadSheet(QList<TSheetAccount> &accounts, QStringList &missing);
  // A new chart view on the chart page whose right click turns its pie.
  QChartView *AddPieView();
  // Shows in view the composition pie of side drawn from accounts; a title given stands
  // for the pie's own first title line.
  void ShowPie(QChartView *view, int side, bool byKind, const QList<TSheetAccount> &accounts,
               const QString &title = QString());
};
