#pragma once
// The pie panel of the money registers' overview page: this month's income or expense
// of the account by top category.
#include "AmountPanel.h"
#include "Statistic.h"

#include <QDate>
#include <QList>
#include <functional>

class QMenu;
class TPieFrame;


// The pie panel of the money registers: income or expense of this month.
class TMonthPiePanel : public TAmountPanel {
  Q_OBJECT
public:
  explicit TMonthPiePanel(QWidget *parent = nullptr);
  TPieFrame *PieFrame = nullptr;
  QMenu *PieMenu = nullptr;
  bool ExpenseView = false;
  // Reads this month's figures (today from the program's clock) and draws them.
  void Load(int acctID);
  void Draw();
  std::function<void()> ShowDetails;

private:
  QList<TPieCategory> m_data;
};
