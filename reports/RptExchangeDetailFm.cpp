/*
 * Lists currency exchanges as a banded page: BuildReport reads the records, writes a head row at
 * each change of account and one row per exchange, then keeps the page in m_last and shows it. A
 * failed read leaves m_last at the page built before.
 */
#include "RptExchangeDetailFm.h"

#include "DicFill.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "RptBondInvestFm.h"
#include "Survey.h"
#include "WindowClasses.h"

namespace {
// Cell indexes of a row, in the order of Columns(); a column moved in one place must move in the
// other. ECount is the row's size.
enum TExchangeDetailCol { EAcct, EDate, EType, EInCurr, EInSum, EOutCurr, EOutSum, EPrice, ECount };
}  // namespace

TRptExchangeDetailFm::TRptExchangeDetailFm() : TReportFormFm(ReportRow(WindowClass::RptExchangeDetail)) {}

TRptExchangeDetailFm::~TRptExchangeDetailFm() = default;

void TRptExchangeDetailFm::Defaults(TReportSet &s) { s.GroupByAcct = true; }

QVector<TColumnDecl> TRptExchangeDetailFm::Columns()
{
  const auto col = [](const char *caption, double width, bool right = false) {
    return TColumnDecl{{QString::fromUtf8(caption), width, false, right}, {}};
  };
  return {col("账户", 100),        col("交易日期", 76), col("交易类型", 76),     col("买入货币", 66),
          col("买入量", 80, true), col("卖出货币", 66), col("卖出量", 80, true), col("兑换价", 66, true)};
}

void TRptExchangeDetailFm::BuildReport()
{
  TReportFormFm::BuildReport();
  QList<ExchangeTransRecord> list;
  TCurrencyInvest survey;
  if (!survey.GetTransactions(ReportSet(), list)) {
    BuildFailed(QStringLiteral("外汇数据读取失败。"));
    return;
  }
  std::shared_ptr<TBandReport> report = NewWrittenReport();
  for (int i = 0; i < list.size(); ++i) {
    const ExchangeTransRecord &r = list[i];
    // Only neighbours are compared, so the records must come ordered by account: accounts 3, 3, 5
    // give two heads, but 3, 5, 3 would give three.
    if (i == 0 || r.AcctID != list[i - 1].AcctID) {
      TBandRow head(ECount);
      head[EAcct] = InvestCells::AccountName(r.AcctID);
      report->Rows << head;
      report->Looks << TBandRowLook{QStringLiteral("5"), 0, true};
    }
    TBandRow row(ECount);
    row[EDate] = r.Date;
    row[EType] = r.TransName;
    row[EInCurr] = CurrencyName(r.InCurr);
    row[EInSum] = InvestCells::Quantity(r.InSum.ToDouble());
    row[EOutCurr] = CurrencyName(r.OutCurr);
    row[EOutSum] = InvestCells::Quantity(r.OutSum.ToDouble());
    row[EPrice] = r.Price.IsZero() ? QStringLiteral("0") : r.Price.Format(4, true);
    report->Rows << row;
    // Looks needs one entry per row, even a plain one, to stay in step with Rows.
    report->Looks << TBandRowLook{};
  }
  m_last = report;
  ShowReport(report);
}
