/*
 * Lists investment transactions grouped by account or by the object traded, with subtotals and a
 * total; one page serves securities (kind 3), funds (4) and bonds (5). BuildReport puts the chosen
 * type and the kind into the report set, has the survey read the transactions by it, and WritePage
 * fills the rows. There each transaction becomes a TDetailSums through AddDetail, which is added
 * to its group and, converted, to the total. The two derived classes at the end pass on only
 * another window class.
 */
#include "RptBondInvestDetailFm.h"

#include "BusinessUT.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "PriceMemory.h"
#include "ReportForms.h"
#include "ReportSet.h"
#include "RptBondInvestFm.h"
#include "Survey.h"
#include "WindowClasses.h"

#include <QComboBox>
#include <QLabel>

namespace {
// The columns; the commission is no column of the fund report, the full price only of
// the bond report.
enum TDetailCol { DDate, DType, DName, DQty, DPrice, DFullPrice, DAmount, DCommission, DFee, DRealized, DCount };

// What a group and the report add up besides the columns' sums.
struct TDetailSums {
  Money CashIn, CashOut, Income, Turnover, Commission, Fee, Realized;
  void Add(const TDetailSums &o, double rate)
  {
    // A sum added to the struct must be listed here too, or it stays zero in the subtotals and the
    // total, which are filled only through Add.
    for (auto [mine, theirs] : {std::pair{&CashIn, &o.CashIn},
                                {&CashOut, &o.CashOut},
                                {&Income, &o.Income},
                                {&Turnover, &o.Turnover},
                                {&Commission, &o.Commission},
                                {&Fee, &o.Fee},
                                {&Realized, &o.Realized}})
      *mine += Money::FromDouble(theirs->ToDouble() * rate);
  }
};

// The transaction types whose amount counts as turnover in the bond report. Others, such as type
// 26, which AddDetail counts as income, stay out of it.
bool BondTurnover(int type)
{
  switch (type) {
  case 13:
  case 14:
  case 16:
  case 17:
  case 19:
  case 22:
  case 23:
  case 24:
  case 25:
  case 29:
  case 30: return true;
  default: return false;
  }
}

// Adds a transaction into the sums of the report of the kind.
void AddDetail(TDetailSums &sums, const InvestTransRecord &r, int kind)
{
  // Only kind 3 shows money taken out as a sum of its own; for the others it lowers CashIn. Moves
  // of 1000 and -300 give 1000 in and 300 out for kind 3, but 700 in for kind 4.
  if (r.IsCashMove()) {
    if (r.Amount.Raw() >= 0 || kind != 3)
      sums.CashIn += r.Amount;
    else
      sums.CashOut -= r.Amount;
  } else if (kind != 5 || BondTurnover(r.TransType)) {
    // The absolute amount is taken so that purchases and sales add up instead of cancelling out.
    sums.Turnover += r.Amount.Abs();
  }
  if ((kind == 3 && r.TransType == 18) || (kind == 5 && r.TransType == 26) || (kind == 4 && r.TransType == 31))
    sums.Income += r.Amount;
  // For this type the income is taken from Cost, not from Amount as in the line above.
  if (kind == 4 && r.TransType == 32)
    sums.Income += r.Cost;
  sums.Commission += r.Commission;
  sums.Fee += r.TotalFee.Abs();
  sums.Realized += r.Realized();
}

QVariant DetailAmount(Money m) { return TBandReport::AmountValue(m); }

// A sum in words as "#,##0.##": thousands separated, at most two decimals, no
// trailing zeros.
QString SumText(Money m) { return InvestCells::WithoutTrailingZeros(m.Format(2, true)); }
}  // namespace

TRptBondInvestDetailFm::TRptBondInvestDetailFm() : TRptBondInvestDetailFm(WindowClass::RptBondInvestDetail) {}

TRptBondInvestDetailFm::TRptBondInvestDetailFm(const char *className) : TReportFormFm(ReportRow(className))
{
  AcctTypeCM = InvestCells::NewTypeBox(this, Label3);
  AddQuickOption(Label3);
  AddQuickOption(AcctTypeCM);
}

TRptBondInvestDetailFm::~TRptBondInvestDetailFm() = default;

void TRptBondInvestDetailFm::Defaults(TReportSet &s) { InvestCells::Defaults(s, true); }

// Pairs each column with the condition under which it is shown; those without one do not depend on
// the kind. The order must match TDetailCol, because WritePage fills the cells by those indexes.
QVector<TColumnDecl> TRptBondInvestDetailFm::Columns(int investKind)
{
  const bool bonds = investKind == 5;
  const auto col = [](const char *caption, double width, bool amount = false, bool right = false) {
    return TBandColumn{QString::fromUtf8(caption), width, amount, right};
  };
  const auto kindIs = [](int kind) { return [kind](const TReportSet &s) { return s.ObjectKind == kind; }; };
  const auto kindIsNot = [](int kind) { return [kind](const TReportSet &s) { return s.ObjectKind != kind; }; };
  return {{col(bonds ? "日期" : "交易日期", 72), {}},
          {col("交易类型", 72), {}},
          {col("交易证券", 110), {}},
          {col("数量", 62, false, true), {}},
          {col(bonds ? "净价" : "价格", 62, false, true), {}},
          {col("全价", 62, false, true), kindIs(5)},
          {col("金额", 80, true), {}},
          {col(bonds ? "应计利息" : "佣金", 64, true), kindIsNot(4)},
          {col("费用", 60, true), {}},
          {col("实现利润", 72, true), {}}};
}

// An object kind other than 4 or 5 is treated as securities, so the rest of the code has just
// three kinds to deal with.
int TRptBondInvestDetailFm::InvestKind() const
{
  const int kind = ReportSet().ObjectKind;
  return kind == 4 || kind == 5 ? kind : 3;
}

void TRptBondInvestDetailFm::FillTypes() { InvestCells::FillTypeBox(AcctTypeCM, Label3, InvestKind(), false); }

void TRptBondInvestDetailFm::RefreshData()
{
  // The box must offer the types of the current kind before BuildReport reads the choice from it.
  FillTypes();
  TReportFormFm::RefreshData();
}

void TRptBondInvestDetailFm::BuildReport()
{
  TReportFormFm::BuildReport();
  // Taken by reference: the choices written here are what GetTransactions goes by.
  TReportSet &s = ReportSet();
  s.SecuTypeStr = InvestCells::ChosenType(AcctTypeCM);
  s.InvestKind = InvestKind();
  QList<InvestTransRecord> list;
  TBondInvestSurvey survey;
  if (!survey.GetTransactions(s, list)) {
    BuildFailed(QStringLiteral("交易数据读取失败。"));
    return;
  }
  std::shared_ptr<TBandReport> report = NewWrittenReport();
  const char *head = s.InvestKind == 4 ? "交易基金" : s.InvestKind == 5 ? "交易债券" : "交易证券";
  // The group head already names the account or the object, so this column shows the other one and
  // its caption changes with the grouping.
  report->Columns[DName].Caption = s.GroupByAcct ? QString::fromUtf8(head) : QStringLiteral("交易账户");
  InvestCells::Landscape(*report);
  WritePage(*report, list);
  // Must follow WritePage, whose indexes count the hidden columns as well.
  report->RemoveHiddenColumns();
  m_last = report;
  ShowReport(report);
}

void TRptBondInvestDetailFm::WritePage(TBandReport &report, const QList<InvestTransRecord> &list) const
{
  const TReportSet &s = ReportSet();
  const int kind = InvestKind();
  const auto objectName = [kind](int id) { return InvestCells::ObjectName(kind, id); };
  const auto put = [&report](const TBandRow &row, const QString &tag, double indent = 0, bool span = false) {
    report.Rows << row;
    report.Looks << TBandRowLook{tag, indent, span};
  };
  const auto sumRows = [&](const QString &caption, const TDetailSums &sums, const QString &tag) {
    // The realised profit under its column; the other sums in words, the commission
    // only of securities (a bond's column holds accrued interest, a fund has none).
    TBandRow row(DCount);
    row[DDate] = caption;
    row[DRealized] = DetailAmount(sums.Realized);
    put(row, tag);
    QStringList parts{QStringLiteral("划入资金：%1").arg(SumText(sums.CashIn))};
    if (kind == 3)
      parts << QStringLiteral("划出资金：%1").arg(SumText(sums.CashOut));
    parts << QStringLiteral("%1：%2").arg(kind == 5 ? QStringLiteral("利息收入") : QStringLiteral("分红、派息收入"),
                                          SumText(sums.Income));
    parts << QStringLiteral("%1：%2").arg(kind == 3 ? QStringLiteral("成交额") : QStringLiteral("成交量"),
                                          SumText(sums.Turnover));
    if (kind == 3)
      parts << QStringLiteral("佣金：%1").arg(SumText(sums.Commission));
    parts << QStringLiteral("费用：%1").arg(SumText(sums.Fee));
    TBandRow line(DCount);
    line[DDate] = parts.join(QStringLiteral("　"));
    put(line, tag, 0, true);
  };
  // Groups are found by comparing neighbours only, so the list has to arrive ordered by this key;
  // a key that came back later would open a second group.
  const auto keyOf = [&s](const InvestTransRecord &r) { return s.GroupByAcct ? r.AcctID : r.ObjID; };
  const int base = BookBaseCurrency();
  TDetailSums group, total;
  QStringList unrated;
  for (int i = 0; i < list.size(); ++i) {
    const InvestTransRecord &r = list[i];
    if (i == 0 || keyOf(r) != keyOf(list[i - 1])) {
      group = TDetailSums();
      TBandRow head(DCount);
      head[DDate] = s.GroupByAcct ? InvestCells::AccountName(r.AcctID) : objectName(r.ObjID);
      put(head, QStringLiteral("5"), 0, true);
    }
    // Outside these types ObjID is looked up as a currency, and quantity and prices stay empty.
    const bool trade = r.TransType >= 11 && r.TransType <= 32;
    TBandRow row(DCount);
    row[DDate] = r.Date;
    row[DType] = r.TransName;
    row[DName] =
        s.GroupByAcct ? (trade ? objectName(r.ObjID) : CurrencyName(r.ObjID)) : InvestCells::AccountName(r.AcctID);
    if (trade) {
      row[DQty] = InvestCells::Quantity(r.Quantity.Abs().ToDouble());
      row[DPrice] = InvestCells::Price(r.Price);
      // A bond's Commission holds accrued interest, so a net price of 98.5 with 1.2 of interest
      // shows a full price of 99.7. For the other kinds the column is not shown.
      row[DFullPrice] = InvestCells::Price(r.Price + r.Commission);
    }
    row[DAmount] = DetailAmount(r.Amount);
    row[DCommission] = DetailAmount(r.Commission);
    row[DFee] = DetailAmount(r.TotalFee.Abs());
    row[DRealized] = DetailAmount(r.Realized());
    put(row, QStringLiteral("4"));
    TDetailSums one;
    AddDetail(one, r, kind);
    // The subtotal takes the amounts unconverted; only the total needs a rate, so a transaction
    // without one still counts in its group.
    group.Add(one, 1.0);
    double rate = 0;
    if (KnownRate(r.Currency, base, rate))
      total.Add(one, rate);
    else if (!unrated.contains(CurrencyName(r.Currency)))
      unrated << CurrencyName(r.Currency);
    // The test for the last entry comes first, which keeps the look ahead from reading past the
    // end of the list.
    if (i + 1 == list.size() || keyOf(list[i + 1]) != keyOf(r))
      sumRows(QStringLiteral("小计"), group, QStringLiteral("5"));
  }
  if (list.isEmpty())
    return;
  sumRows(QStringLiteral("总计"), total, QStringLiteral("6"));
  if (!unrated.isEmpty()) {
    TBandRow note(DCount);
    note[DDate] = QStringLiteral("注：%1没有汇率，其金额未计入总计").arg(unrated.join(u'、'));
    put(note, QStringLiteral("4"), 0, true);
  }
}

TRptOpenFundDetailFm::TRptOpenFundDetailFm() : TRptBondInvestDetailFm(WindowClass::RptOpenFundDetail) {}

TRPTNMarketBondDetailFm::TRPTNMarketBondDetailFm() : TRptBondInvestDetailFm(WindowClass::RptNMarketBondDetail) {}
