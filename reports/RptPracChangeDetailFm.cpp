/*
 * Goods movements are read for the current settings, sorted, and written as detail rows with a
 * head row wherever the account or item changes. The heads are found by comparing neighbouring
 * rows, so the sort and the head tests have to use the same grouping flags. A failed read ends the
 * build with its own error text.
 */
#include "RptPracChangeDetailFm.h"

#include "ReportForms.h"
#include "ReportSet.h"
#include "WindowClasses.h"

#include <algorithm>

namespace {
// The order matches report->Columns and the cells of a detail row; ColGoodsCount is the full row
// width before hidden columns go.
enum TGoodsCol { ColAcct, ColObj, ColAct, ColQuant, ColSum, ColCurr, ColGoodsCount };
}

TRptPracChangeDetailFm::TRptPracChangeDetailFm() : TReportFormFm(ReportRow(WindowClass::RptPracChangeDetail)) {}

TRptPracChangeDetailFm::~TRptPracChangeDetailFm() = default;

TReportScope TRptPracChangeDetailFm::Scope()
{
  TReportScope scope;
  scope.ReportKind = -1;
  scope.ObjectKind = 2;
  scope.AcctKinds = {11};
  scope.AcctTypes = QStringLiteral("11");
  scope.DateSect = 0;
  return scope;
}

void TRptPracChangeDetailFm::Defaults(TReportSet &s)
{
  s.ShowObjectPage = s.AllowGroupByObj = s.AllowGroupByAcct = true;
  s.ShowPersonPage = s.AllowGroupByCategory = s.AllowGroupByPerson = s.AllowOrderBySum = s.ShowCategoryPage = false;
  s.AcctSetString.clear();
  s.CategorySetStr.clear();
  s.ObjSetStr.clear();
  s.SecuTypeStr.clear();
  s.GroupByObj = s.GroupByAcct = true;
  s.GroupByCategory = s.GroupByPerson = false;
  s.DateOrderAscending = true;
  // On this page the flag orders by quantity: BuildReport hands it to Sorted, so false puts the
  // largest first.
  s.SumOrderAscending = false;
}

QList<TGoodsChange> TRptPracChangeDetailFm::Sorted(QList<TGoodsChange> rows, bool byAcct, bool byObj, bool ascending)
{
  // Groups are ordered by id, not by name. Both directions compare strictly, as stable_sort
  // requires, and equal quantities keep the order they were read in. Quantities 2, 5, 3 of one
  // item come out as 5, 3, 2 when not ascending.
  std::stable_sort(rows.begin(), rows.end(), [=](const TGoodsChange &a, const TGoodsChange &b) {
    if (byAcct && a.AcctID != b.AcctID)
      return a.AcctID < b.AcctID;
    if (byObj && a.TransObjectID != b.TransObjectID)
      return a.TransObjectID < b.TransObjectID;
    return ascending ? a.Amount < b.Amount : b.Amount < a.Amount;
  });
  return rows;
}

void TRptPracChangeDetailFm::BuildReport()
{
  TReportFormFm::BuildReport();
  QList<TGoodsChange> read;
  QString error;
  if (!ReadGoodsChanges(ReportSet(), read, &error)) {
    BuildFailed(error);
    return;
  }
  const TReportSet &s = ReportSet();
  const bool byAcct = s.GroupByAcct, byObj = s.GroupByObj;
  std::shared_ptr<TBandReport> report = NewReport();
  report->Title = QStringLiteral("物品变动明细表");
  report->PageHead = FromToLine();
  report->GrandTotal = false;
  // A grouped column gets width 0 because its name moves to the group head; the zero marks it for
  // RemoveHiddenColumns.
  report->Columns = {{QStringLiteral("账户名称"), byAcct ? 0.0 : 110.0, false},
                     {QStringLiteral("实物名称"), byObj ? 0.0 : 110.0, false},
                     {QStringLiteral("活动"), 90, false},
                     {QStringLiteral("数量"), 70, true},
                     {QStringLiteral("金额"), 90, true},
                     {QStringLiteral("币种"), 60, false}};
  StretchColumns(report->Columns, 523);
  // A group head stands in the first column that is shown.
  const int headColumn = byAcct && byObj ? ColAct : byAcct ? ColObj : ColAcct;
  // Rows and Looks run in parallel, so each row added needs exactly one look, here and for the
  // detail rows below.
  const auto head = [&report, headColumn](const QString &text, double indent) {
    TBandRow row(ColGoodsCount);
    row[headColumn] = text;
    report->Rows << row;
    report->Looks << TBandRowLook{QStringLiteral("5"), indent, true};
  };
  const QList<TGoodsChange> rows = Sorted(read, byAcct, byObj, s.SumOrderAscending);
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const TGoodsChange &r = rows[i];
    const bool newAcct = i == 0 || rows[i - 1].AcctID != r.AcctID;
    if (byAcct && newAcct)
      head(r.AcctName, 0);
    // A new account repeats the item head even if the item stays the same: item 7 in accounts 1
    // and 2 gets a head under each. The indent of 12 sets it below the account head.
    if (byObj && (i == 0 || (byAcct && newAcct) || rows[i - 1].TransObjectID != r.TransObjectID))
      head(r.ObjName, byAcct ? 12 : 0);
    report->Rows << TBandRow{
        r.AcctName, r.ObjName, r.TransName, TBandReport::AmountValue(r.Amount), TBandReport::AmountValue(r.CurrSum),
        r.CurrName};
    report->Looks << TBandRowLook{};
  }
  // Rows are filled by full column positions, so the hidden columns are taken out only after the
  // last row is written.
  report->RemoveHiddenColumns();
  ShowReport(report);
}
