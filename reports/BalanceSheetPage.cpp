/*
 * Turns sorted lists of valued accounts, and of claims and debts, into the finished rows of a band
 * report, and supplies the columns those rows are printed in. Both writers walk nested runs of
 * neighbouring entries, write a heading where a run needs one and its total after it, and pass the
 * sum up to the level above. The lists must therefore arrive ordered by the keys the runs compare.
 * Totals are ordinary rows here, so the report's own grand total is switched off. The window
 * methods at the end prepare settings, read the accounts and draw the composition pies.
 */
#include "BalanceSheetPage.h"

#include "BusinessUT.h"
#include "CompositionChart.h"
#include "ExchangeSetting.h"
#include "ReportCharts.h"
#include "ReportSet.h"

#include <QChart>
#include <QChartView>

namespace {

// Takes an AcctKind, where 1 is the claims; BlockName takes an ExtraKind, where the claims are 2.
// The two numberings must not be swapped.
QString DebtBlockName(int acctKind) { return acctKind == 1 ? QStringLiteral("债权") : QStringLiteral("债务"); }

QString BlockName(int extraKind)
{
  // Whatever is neither 1 nor 2 is headed as debts, so a further kind needs a case of its own.
  switch (extraKind) {
  case 1: return QStringLiteral("总资产");
  case 2: return QStringLiteral("债权");
  default: return QStringLiteral("债务");
  }
}

// The rows of one page, each with its look.
class TSheetWriter {
public:
  explicit TSheetWriter(TBandReport &report) : m_report(report) {}
  // The row has five cells, yet it also spans the eight columns of the debts page: cells past the
  // end of a row read as unset, and a span runs on over unset cells.
  void Head(const QString &text, double indent) { Add({text, {}, {}, {}, {}}, QStringLiteral("5"), indent, true); }
  void Line(const QString &kind, const QString &person, const QString &acct, const QString &curr, Money amount,
            const QString &tag)
  {
    Add({kind, person, acct, curr, TBandReport::AmountValue(amount)}, tag, 0, false);
  }
  void Line(const TBandRow &row, const QString &tag, double indent = 0, bool span = false)
  {
    Add(row, tag, indent, span);
  }
  void Missing(const QStringList &missing)
  {
    if (!missing.isEmpty())
      Head(MissingRatesLine(missing), 0);
  }

private:
  // Rows and Looks grow together, because the walker finds a row's look by the row's index. A row
  // added without its look would shift the tag and indent of the rows after it.
  void Add(const TBandRow &row, const QString &tag, double indent, bool span)
  {
    m_report.Rows << row;
    m_report.Looks << TBandRowLook{tag, indent, span};
  }
  // Borrowed, not owned: the report has to outlive the writer.
  TBandReport &m_report;
};

// The columns of the claims and debts page. With the accounts' rows, a row's date stands
// in the first column, under the names of the groups.
enum TDebtColumn { DebtName, DebtAcct, DebtTrans, DebtQuant, DebtFee, DebtNote, DebtCurr, DebtValue, DebtCols };

// A line of the claims and debts page with a value in the last column.
TBandRow DebtValueRow(const QString &name, const QString &acct, const QString &curr, Money value)
{
  // The cells from DebtTrans to DebtNote stay unset, so a spanning name can cover them. acct is
  // stored even when empty, and an empty QString is a valid QVariant, which ends a span.
  TBandRow row(DebtCols);
  row[DebtName] = name;
  row[DebtAcct] = acct;
  row[DebtCurr] = curr;
  row[DebtValue] = TBandReport::AmountValue(value);
  return row;
}

// The head over an account's rows.
TBandRow DebtDetailHead()
{
  // Captions may stand in the amount columns DebtQuant and DebtFee: a string there is printed as
  // it is and does not count as negative.
  TBandRow row(DebtCols);
  row[DebtName] = QStringLiteral("日期");
  row[DebtTrans] = QStringLiteral("活动");
  row[DebtQuant] = QStringLiteral("本金增减");
  row[DebtFee] = QStringLiteral("利息收付");
  row[DebtNote] = QStringLiteral("说明");
  return row;
}

TBandRow DebtDetailRow(const TDebtDetail &t)
{
  // Currency and balance stay unset and print as blanks. A zero amount would print "0" and look
  // like a balance.
  TBandRow row(DebtCols);
  row[DebtName] = t.TransDate;
  row[DebtTrans] = t.TransName;
  row[DebtQuant] = TBandReport::AmountValue(t.Quant);
  row[DebtFee] = TBandReport::AmountValue(t.Fee);
  row[DebtNote] = t.Description;
  return row;
}

}  // namespace

QVector<TBandColumn> BalanceSheetColumns(bool byAcct, bool byPerson)
{
  // The order must match the cells TSheetWriter::Line fills. A row has its five cells whatever the
  // options, so a column that is not wanted keeps its place with width 0 instead of being left
  // out.
  return {{QStringLiteral("账户类型"), 120, false},
          {QStringLiteral("账户所有人"), byPerson ? 90.0 : 0.0, false},
          {QStringLiteral("账户"), byAcct ? 130.0 : 0.0, false},
          {QStringLiteral("币种"), 70, false},
          {QStringLiteral("市值/余额"), 113, true}};
}

void WriteBalanceSheet(TBandReport &report, const QList<TSheetAccount> &accounts, bool byAcct, bool byPerson,
                       const QStringList &missing)
{
  // The rows already contain subtotals and the net value; a grand total over them would count the
  // same money several times. It is set before the check for an empty list, so it holds for an
  // empty report too.
  report.GrandTotal = false;
  if (accounts.isEmpty())
    return;
  TSheetWriter out(report);
  const QString base = BookBaseCurrencyName();
  const QString exchange = TransObjectNames({ExchangeCurrencySetting()}).constFirst();
  Money net;
  const qsizetype n = accounts.size();
  for (qsizetype block = 0; block < n;) {
    // GroupEnd joins neighbours only. If two accounts of one ExtraKind were separated by another
    // kind, the block would appear twice, each time with a partial total.
    const qsizetype blockEnd = GroupEnd(
        accounts, block, n, [](const TSheetAccount &a, const TSheetAccount &b) { return a.ExtraKind == b.ExtraKind; });
    const QString blockName = BlockName(accounts[block].ExtraKind);
    out.Head(blockName, 0);
    Money blockTotal;
    for (qsizetype kind = block; kind < blockEnd;) {
      const qsizetype kindEnd = GroupEnd(accounts, kind, blockEnd, [](const TSheetAccount &a, const TSheetAccount &b) {
        return a.AcctKind == b.AcctKind;
      });
      const int acctKind = accounts[kind].AcctKind;
      const QString kindName = CompositionKindName(acctKind);
      // Kind 0 gets neither a heading nor a subtotal, but its accounts still count in the block.
      // Without grouping the heading is left out, as the kind's single line below names it.
      if (acctKind > 0 && (byAcct || byPerson))
        out.Head(kindName, 12);
      Money kindSum;
      int owners = 0;
      for (qsizetype owner = kind; owner < kindEnd; ++owners) {
        // Without byPerson the whole kind is one run, so this loop makes a single pass and owners
        // ends at 1.
        const qsizetype ownerEnd =
            byPerson ? GroupEnd(accounts, owner, kindEnd,
                                [](const TSheetAccount &a, const TSheetAccount &b) { return a.PersonId == b.PersonId; })
                     : kindEnd;
        const QString person = accounts[owner].PersonId > 0 ? accounts[owner].PersonName : QStringLiteral("无");
        if (byPerson && byAcct)
          out.Head(person, 24);
        Money ownerTotal;
        for (qsizetype i = owner; i < ownerEnd; ++i) {
          const TSheetAccount &a = accounts[i];
          if (byAcct)
            out.Line(QString(), byPerson ? person : QString(), a.AcctName, a.CurrName, a.AcctQuant,
                     QStringLiteral("4"));
          // Two sums run side by side: BaseQuant feeds the owner, the block and the net value,
          // SumQuant only the kind's subtotal. That keeps a subtotal in another currency out of
          // the base currency totals.
          ownerTotal += a.BaseQuant;
          kindSum += a.SumQuant;
        }
        // With accounts listed, an owner of a single account gets no total, since one line stands
        // there already. Without them this total is the owner's only line.
        if (byPerson && (!byAcct || ownerEnd - owner > 1))
          out.Line(QString(), person, QString(), base, ownerTotal, QStringLiteral("4"));
        blockTotal += ownerTotal;
        owner = ownerEnd;
      }
      const qsizetype accts = kindEnd - kind;
      // With one grouping the subtotal appears only when it adds up more than one line: two
      // accounts of a kind get one, a single account does not. With both groupings it is written
      // regardless, and with none it is the kind's only line.
      const bool kindFoot = acctKind > 0 && ((!byAcct && !byPerson) || (byAcct && byPerson) || (byAcct && accts > 1) ||
                                             (byPerson && owners > 1));
      if (kindFoot) {
        const QString text = byAcct || byPerson ? kindName + QStringLiteral("小计") : kindName;
        // Kind 12 is summed in the exchange currency, so its subtotal carries that name and does
        // not add up with its neighbours to the block total, which is in the base currency.
        out.Line(text, QString(), QString(), acctKind == 12 ? exchange : base, kindSum,
                 byAcct || byPerson ? QStringLiteral("5") : QStringLiteral("4"));
      }
      kind = kindEnd;
    }
    out.Line(blockName + QStringLiteral("小计"), QString(), QString(), base, blockTotal, QStringLiteral("5"));
    net += blockTotal;
    block = blockEnd;
  }
  out.Line(QStringLiteral("净资产"), QString(), QString(), base, net, QStringLiteral("6"));
  out.Missing(missing);
}

QVector<TBandColumn> DebtSheetColumns(const TReportSet &s)
{
  // The first column also holds the blocks' names and totals: it stays, captioned only
  // with the persons, or with the accounts whose rows it lists. The rows of an account
  // have a head of their own.
  const bool detail = s.ListDetail;
  // Widths follow the layout: with rows and descriptions they come to 100+72+86+72+120+52+96 =
  // 598, with plain account lines to 120+160+90+130 = 500. The order is that of TDebtColumn, by
  // which the cells are filled.
  const auto shown = [](bool on, double width) { return on ? width : 0.0; };
  const QString first = s.GroupByPerson ? QStringLiteral("人员") : detail ? QStringLiteral("账户") : QString();
  return {{first, detail ? 100.0 : 120.0, false},
          {QStringLiteral("账户"), shown(s.GroupByAcct && !detail, 160), false},
          {QString(), shown(detail, 72), false},
          {QString(), shown(detail, 86), true},
          {QString(), shown(detail, 72), true},
          {QString(), shown(detail && s.Showdescribe, 120), false},
          {QStringLiteral("币种"), detail ? 52.0 : 90.0, false},
          {QStringLiteral("本金余额"), detail ? 96.0 : 130.0, true}};
}

void WriteDebtSheet(TBandReport &report, const QList<TDebtLine> &lines, const TReportSet &s, const QStringList &missing)
{
  // Persons' and blocks' totals are written as rows, so a grand total would add them again.
  report.GrandTotal = false;
  if (lines.isEmpty())
    return;
  TSheetWriter out(report);
  const bool byPerson = s.GroupByPerson, detail = s.ListDetail;
  // Each account has a line of its own with the account grouping and with its rows.
  const bool acctLines = s.GroupByAcct || detail;
  const QString base = BookBaseCurrencyName();
  const qsizetype n = lines.size();
  for (qsizetype block = 0; block < n;) {
    const qsizetype blockEnd =
        GroupEnd(lines, block, n, [](const TDebtLine &a, const TDebtLine &b) { return a.AcctKind == b.AcctKind; });
    const QString blockName = DebtBlockName(lines[block].AcctKind);
    out.Head(blockName, 0);
    Money blockTotal;
    for (qsizetype person = block; person < blockEnd;) {
      // Without byPerson the block is one run; the loop then passes once, and personTotal is the
      // block's total.
      const qsizetype personEnd =
          byPerson ? GroupEnd(lines, person, blockEnd,
                              [](const TDebtLine &a, const TDebtLine &b) { return a.PersonId == b.PersonId; })
                   : blockEnd;
      const QString name = lines[person].PersonId > 0 ? lines[person].PersonName : QStringLiteral("无");
      if (byPerson && acctLines)
        out.Head(name, 12);
      Money personTotal;
      for (qsizetype i = person; i < personEnd; ++i) {
        const TDebtLine &d = lines[i];
        // Currency and value are chosen by the same test and must stay paired: by person the
        // amount is already in the base currency, otherwise in the account's own.
        const QString curr = byPerson ? base : d.CurrName;
        const Money value = byPerson ? d.PersonQuant : d.AcctQuant;
        // Heading, column captions, rows and closing balance form one section per account. The
        // balance comes from the line itself and is not added up from the rows.
        if (detail) {
          const double indent = byPerson ? 24 : 12;
          out.Head(d.AcctName, indent);
          out.Line(DebtDetailHead(), QStringLiteral("3"));
          for (const TDebtDetail &t : d.Details)
            out.Line(DebtDetailRow(t), QStringLiteral("4"));
          out.Line(DebtValueRow(d.AcctName + QStringLiteral("小计"), QString(), curr, value), QStringLiteral("5"),
                   indent, true);
        } else if (acctLines) {
          out.Line(DebtValueRow(QString(), d.AcctName, curr, value), QStringLiteral("4"));
        }
        // Not the value printed above: without persons that one is in the account's currency, and
        // amounts of different currencies cannot be added. BaseQuant takes its place.
        personTotal += byPerson ? d.PersonQuant : d.BaseQuant;
      }
      // With no account lines a person whose amounts cancel out, such as 500 and -500, is left
      // out. With account lines the total is written even at zero, to close the person's section.
      if (byPerson && (acctLines || !personTotal.IsZero()))
        out.Line(DebtValueRow(name, QString(), base, personTotal),
                 acctLines ? QStringLiteral("5") : QStringLiteral("4"), detail ? 12 : 0, detail);
      blockTotal += personTotal;
      person = personEnd;
    }
    out.Line(DebtValueRow(blockName + QStringLiteral("本金合计"), QString(), base, blockTotal), QStringLiteral("5"), 0,
             detail);
    block = blockEnd;
  }
  out.Missing(missing);
}

void TBalanceReportFm::Defaults(TReportSet &s)
{
  // Settings not named here, such as the dates, keep the values they came with.
  s.ShowObjectPage = s.ShowPersonPage = s.ShowSumPage = s.AllowGroupByAcct = s.AllowGroupByPerson = true;
  s.AllowGroupByObj = s.AllowGroupByCategory = s.AllowOrderByDate = s.AllowOrderBySum = s.ShowCategoryPage = false;
  s.AcctSetString.clear();
  s.CategorySetStr.clear();
  s.ObjSetStr.clear();
  s.SecuTypeStr.clear();
  s.GroupByObj = s.GroupByAcct = s.GroupByCategory = s.GroupByPerson = false;
  s.Showdescribe = s.ListDetail = s.DateOrderAscending = s.SumOrderAscending = false;
}

TReportScope TBalanceReportFm::Scope(int reportKind, const QString &types)
{
  TReportScope scope;
  scope.ReportKind = reportKind;
  scope.ObjectKind = 0;
  scope.AcctTypes = types;
  scope.DateSect = 0;  // 所有: up to the last transaction
  return scope;
}

QString TBalanceReportFm::EndDateLine() const
{
  return QStringLiteral("截止日期：") + ReportSet().EndDate().toString(QStringLiteral("yyyy-MM-dd"));
}

bool TBalanceReportFm::ReadSheet(QList<TSheetAccount> &accounts, QStringList &missing)
{
  QString error;
  if (ReadAssetSheet(ReportSet(), accounts, missing, &error))
    return true;
  BuildFailed(error);
  return false;
}

QChartView *TBalanceReportFm::AddPieView()
{
  QChartView *view = NewChartView(TabSheet2, ChartLayout());
  // The view takes ownership of the chart set here; ShowPie later puts the drawn one in its place.
  view->setChart(new QChart);
  HookChartView(view, true);
  return view;
}

void TBalanceReportFm::ShowPie(QChartView *view, int side, bool byKind, const QList<TSheetAccount> &accounts,
                               const QString &title)
{
  TChartData data;
  FillCompositionPie(data, side, byKind, BasePieRows(accounts));
  // Has to happen before NewPieChart, which builds the chart from data. Further title lines stay,
  // and a pie without a title gets none.
  if (!title.isEmpty() && !data.Title.isEmpty())
    data.Title.first() = title;
  QChart *chart = NewPieChart(data);
  ApplyChartFonts(chart);
  ReplaceChart(view, chart);
  HintChart(view);
}
