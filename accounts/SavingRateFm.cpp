/*
 * Fills two tables, one for currency 1 and one for foreign currencies, with deposit rates and
 * prints whichever is showing. LoadRates copies the shared rates into a hash keyed by currency,
 * type and time; FillRmb and FillForeign then walk their fixed lists of terms and ask RateText for
 * the text of each rate cell. The hash must therefore be complete before either table is filled.
 * ShowSavingRates loads before it opens the dialog, since the constructor leaves both tables
 * without cells.
 */
#include "SavingRateFm.h"

#include "DialogFields.h"
#include "DicFill.h"
#include "Money.h"
#include "Price.h"
#include "PrintGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

namespace {
// The slashes keep the numbers apart: without them currency 1, type 2, time 12 and currency 1,
// type 21, time 2 would both read "1212". Storing and looking up both go through here, so the two
// always agree.
QString Key(int currency, int type, int time) { return QStringLiteral("%1/%2/%3").arg(currency).arg(type).arg(time); }

// One line of the currency 1 table: two labels, then the type and time to look up. An empty Kind
// continues the kind above. Time counts months where the period is a term (一年期 is 12); demand and
// notice deposits have 0, and the two notice deposits differ by type, 60 and 61.
struct TRmbRow {
  const char *Kind;
  const char *Period;
  int Type;
  int Time;
};
constexpr TRmbRow RmbRows[] = {
    {"活期储蓄", "-", 2, 0},       {"整存整取", "三个月期", 40, 3},    {"", "半年期", 40, 6},
    {"", "一年期", 40, 12},        {"", "两年期", 40, 24},            {"", "三年期", 40, 36},
    {"", "五年期", 40, 60},        {"零存整取", "一年期", 20, 12},     {"", "三年期", 20, 36},
    {"", "五年期", 20, 60},        {"存本取息", "一年期", 50, 12},     {"", "三年期", 50, 36},
    {"", "五年期", 50, 60},        {"整存零取", "一年期", 30, 12},     {"", "三年期", 30, 36},
    {"", "五年期", 30, 60},        {"定活两便", "三个月以下", 10, 3},  {"", "三个月至半年期", 10, 6},
    {"", "半年至一年期", 10, 12},  {"", "一年至两年期", 10, 24},       {"", "两年至三年期", 10, 36},
    {"通知存款", "一天", 60, 0},   {"", "七天", 61, 0},               {"教育储蓄", "一年期", 25, 12},
    {"", "三年期", 25, 36},        {"", "六年期", 25, 72},
};
// The terms of the foreign-currency table, after the currency's name.
constexpr int ForeignTerms[][2] = {{2, 0}, {40, 1}, {40, 3}, {40, 6}, {40, 12}, {40, 24}, {61, 0}};
// One heading more than ForeignTerms has entries, because the first column holds the currency
// names: term t belongs under heading t + 1. A term added there needs its heading at the matching
// place here.
const char *const ForeignTitles[] = {"", "活期", "一个月", "三个月", "半年", "一年", "两年", "七天通知存款"};
// Shown after the US and Hong Kong dollars when the book has a currency of the name.
const char *const OtherCurrencies[] = {"加拿大元", "欧元", "日元", "瑞士法郎", "英镑"};
// These two get a row whatever currencies the book has, so their keys are fixed here and not
// looked up by name.
constexpr int UsDollar = 2, HkDollar = 3;

QTableWidgetItem *Cell(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
  auto *item = new QTableWidgetItem(text);
  // Enabled alone leaves out the selectable and editable flags, so a cell can be neither picked
  // nor typed into.
  item->setFlags(Qt::ItemIsEnabled);
  item->setTextAlignment(align);
  return item;
}

// The shortest text of a rate: 22500 is "2.25".
QString PercentText(int rate)
{
  QString text = Money::FromRaw(rate).Format(4);
  // The point stops this loop, so only decimals are lost: 100000 goes from "10.0000" to "10." and
  // then to "10", keeping the zero of the ten.
  while (text.endsWith(u'0'))
    text.chop(1);
  if (text.endsWith(u'.'))
    text.chop(1);
  return text;
}
}  // namespace

TSavingRateFm::TSavingRateFm(QWidget *parent) : TDialogForm(parent)
{
  setObjectName(QStringLiteral("SavingRateFm"));
  setWindowTitle(QStringLiteral("存款利率表"));
  PageControl = new QTabWidget(pnlDlgClient);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  grdRMB = new QTableWidget(int(std::size(RmbRows)), 3);
  grdRMB->setObjectName(QStringLiteral("grdRMB"));
  grdRMB->setHorizontalHeaderLabels({QStringLiteral("储蓄类型"), QStringLiteral("储蓄期间"), QStringLiteral("年利率(%)")});
  grdRMB->verticalHeader()->hide();
  grdRMB->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRMB->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grdForeign = new QTableWidget(1, int(std::size(ForeignTitles)));
  grdForeign->setObjectName(QStringLiteral("grdForeign"));
  grdForeign->horizontalHeader()->hide();
  grdForeign->verticalHeader()->hide();
  // A disabled table takes no clicks or keys. Both its headers are hidden; FillForeign writes the
  // headings as ordinary cells in row 0.
  grdForeign->setEnabled(false);
  grdForeign->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  PageControl->addTab(grdRMB, QStringLiteral("人民币"));
  PageControl->addTab(grdForeign, QStringLiteral("外币储蓄"));
  ClientLayout()->addWidget(PageControl, 1);

  btnPrint = DialogFields::Button(QStringLiteral("打印"), "btnPrint", pnlDlgClient);
  btnClose = DialogFields::Button(QStringLiteral("关闭"), "btnClose", pnlDlgClient);
  SetButtonKind(btnClose, TDlgButton::Cancel);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnPrint);
  buttons->addWidget(btnClose);
  ClientLayout()->addLayout(buttons);
  connect(btnPrint, &QPushButton::clicked, this, [this] { PrintCurrent(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
  PageControl->setCurrentWidget(grdForeign);
  resize(620, 560);
}

void TSavingRateFm::LoadRates()
{
  // Clearing first keeps a second load from showing rates that are gone. If two rates share a key,
  // the later one replaces the earlier.
  m_rates.clear();
  for (const TDepositRate &rate : DepositRates())
    m_rates.insert(Key(rate.CurrType, rate.DepoType, rate.DepoTime), rate.Rate);
  FillRmb();
  FillForeign();
}

QString TSavingRateFm::RateText(int currency, int depoType, int depoTime) const
{
  if (m_rates.isEmpty())
    return QString();
  // A missing key reads as 0 and so takes the same path as a stored rate of 0.
  const int rate = m_rates.value(Key(currency, depoType, depoTime), 0);
  return rate > 0 ? PercentText(rate) : QStringLiteral("-");
}

void TSavingRateFm::FillRmb()
{
  for (int r = 0; r < int(std::size(RmbRows)); ++r) {
    const TRmbRow &row = RmbRows[r];
    grdRMB->setItem(r, 0, Cell(QString::fromUtf8(row.Kind)));
    grdRMB->setItem(r, 1, Cell(QString::fromUtf8(row.Period)));
    grdRMB->setItem(r, 2, Cell(RateText(1, row.Type, row.Time), Qt::AlignRight | Qt::AlignVCenter));
  }
}

void TSavingRateFm::FillForeign()
{
  QList<QPair<QString, int>> rows{{QStringLiteral("美元"), UsDollar}, {QStringLiteral("港元"), HkDollar}};
  TKeyStrings currencies;
  LoadCurrencyStrings(currencies);
  // Ascending keys make the match below predictable: if several currency names begin alike, the
  // one with the smallest key supplies the rates.
  std::sort(currencies.begin(), currencies.end(), [](const TKeyItem &a, const TKeyItem &b) { return a.Key < b.Key; });
  for (const char *name : OtherCurrencies) {
    const QString wanted = QString::fromUtf8(name);
    // Matching the beginning accepts a book name with more text after it, while the row shows the
    // short name. A currency the book lacks adds no row.
    for (const TKeyItem &c : currencies)
      if (c.Text.startsWith(wanted)) {
        rows.append({wanted, c.Key});
        break;
      }
  }
  grdForeign->setRowCount(1 + int(rows.size()));
  for (int c = 0; c < int(std::size(ForeignTitles)); ++c)
    grdForeign->setItem(0, c, Cell(QString::fromUtf8(ForeignTitles[c]), Qt::AlignCenter));
  // Row 0 and column 0 are taken by the headings and names, hence r + 1 and t + 1: the first
  // currency's 一年 rate, at t = 4, lands in row 1, column 5.
  for (int r = 0; r < rows.size(); ++r) {
    grdForeign->setItem(r + 1, 0, Cell(rows[r].first));
    for (int t = 0; t < int(std::size(ForeignTerms)); ++t)
      grdForeign->setItem(r + 1, t + 1,
                          Cell(RateText(rows[r].second, ForeignTerms[t][0], ForeignTerms[t][1]), Qt::AlignCenter));
  }
}

void TSavingRateFm::PrintCurrent()
{
  // Compares the widget and not the tab's index, so the choice holds if the tabs change places.
  const bool rmb = PageControl->currentWidget() == grdRMB;
  PrintTreeList(rmb ? grdRMB : grdForeign, rmb ? QStringLiteral("人民币存款利率表") : QStringLiteral("外币储蓄存款利率表"),
                {PrintDateNote()}, {});
}

void ShowSavingRates()
{
  TSavingRateFm dlg;
  dlg.LoadRates();
  dlg.exec();
}
