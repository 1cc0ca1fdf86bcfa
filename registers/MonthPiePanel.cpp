#include "MonthPiePanel.h"

#include "BusinessUT.h"
#include "Clock.h"
#include "DicTableUT.h"
#include "PieFrame.h"
#include "PriceMemory.h"
#include "Statistic.h"

#include <QMap>
#include <QMenu>
#include <QVBoxLayout>

QList<TPieCategory> LoadMonthPieData(int acctID, const QDate &from, const QDate &to)
{
  TStatistic statistic;
  QList<TPieCategory> out;
  if (!statistic.Open(statistic.CashRegisterSQL(acctID, from, to)))
    return out;
  // One item per top category; loan instalments (no category) one per direction.
  QMap<QPair<int, int>, TPieCategory> items;
  const int base = BookBaseCurrency();
  TDicTableList *dics = DicTableList();
  TBaseQuery &q = statistic.Query();
  for (q.First(); !q.Eof(); q.Next()) {
    const int ctype = q.FieldByName(QStringLiteral("CType")).AsInteger();
    const int father = q.FieldByName(QStringLiteral("FatherID")).AsInteger();
    const QPair<int, int> key{ctype, father};
    TPieCategory &item = items[key];
    if (item.Name.isEmpty()) {
      item.Name = father != 0 && dics ? dics->CategoryTable().NameOf(father).section(u'|', 0, 0) : QString();
      if (item.Name.isEmpty())
        item.Name = q.FieldByName(QStringLiteral("CName")).AsString();
    }
    const Money quant = q.FieldByName(QStringLiteral("Quant")).AsCurrency();
    const double rate = GetRate(q.FieldByName(QStringLiteral("TransObjectID")).AsInteger(), base);
    double amount = 0;
    try {
      amount = quant.MulDouble(rate).ToDouble();
    } catch (const EMoneyOverflow &) {
      amount = quant.ToDouble() * rate;
    }
    item.Net += amount;
    if (amount > 0)
      item.Income += amount;
    else
      item.Expense -= amount;
  }
  for (const TPieCategory &item : items)
    out.append(item);
  return out;
}

TMonthPiePanel::TMonthPiePanel(QWidget *parent) : TAmountPanel(parent)
{
  setObjectName(QStringLiteral("pnlPie"));
  SetTitle(QStringLiteral("构成图"));
  PieFrame = new TPieFrame(this);
  auto *box = new QVBoxLayout(this);
  box->setContentsMargins(1, 0, 1, 1);
  box->addWidget(PieFrame);
  PieMenu = new QMenu(this);
  PieMenu->addAction(QStringLiteral("本月收入构成图"), this, [this] {
    ExpenseView = false;
    Draw();
  });
  PieMenu->addAction(QStringLiteral("本月支出构成图"), this, [this] {
    ExpenseView = true;
    Draw();
  });
  PieMenu->addAction(QStringLiteral("查看图表详情"), this, [this] {
    if (ShowDetails)
      ShowDetails();
  });
  SetHeadPopupMenu(PieMenu);
}

void TMonthPiePanel::Load(int acctID)
{
  const QDate today = Clock::Today();
  m_data = LoadMonthPieData(acctID, QDate(today.year(), today.month(), 1), today);
  Draw();
}

void TMonthPiePanel::Draw()
{
  PieFrame->ClearPie();
  for (const TPieCategory &item : m_data) {
    const double part = ExpenseView ? item.Expense : item.Income;
    if (part > 0)
      PieFrame->AddPieItem(item.Name, false, part);
  }
  PieFrame->DrawPieItems();
  SetTitle(ExpenseView ? QStringLiteral("本月支出构成图") : QStringLiteral("本月收入构成图"));
}
