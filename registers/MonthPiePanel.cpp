/*
 * Draws this month's income or expense of an account by category as a pie. Load reads both figures
 * once into m_data, so the menu can switch between them by redrawing, without reading again.
 */
#include "MonthPiePanel.h"

#include "BusinessUT.h"
#include "Clock.h"
#include "PieFrame.h"

#include <QMenu>
#include <QVBoxLayout>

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
    // Stays empty until the owner sets it; calling an empty std::function would throw.
    if (ShowDetails)
      ShowDetails();
  });
  SetHeadPopupMenu(PieMenu);
}

void TMonthPiePanel::Load(int acctID)
{
  const QDate today = Clock::Today();
  // From the first of the month up to today, both taken from one reading of the clock.
  m_data = LoadMonthPieData(acctID, QDate(today.year(), today.month(), 1), today);
  Draw();
}

void TMonthPiePanel::Draw()
{
  PieFrame->ClearPie();
  for (const TPieCategory &item : m_data) {
    const double part = ExpenseView ? item.Expense : item.Income;
    // Categories with nothing on the chosen side get no slice.
    if (part > 0)
      PieFrame->AddPieItem(item.Name, false, part);
  }
  PieFrame->DrawPieItems();
  SetTitle(ExpenseView ? QStringLiteral("本月支出构成图") : QStringLiteral("本月收入构成图"));
}
