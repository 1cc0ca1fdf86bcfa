#pragma once
// What the look programs of the investment registers put into their book: a few months
// of household income and expenses on the current account, and money moved from it
// into an account (not a test fixture: the pictures only need plausible data).
#include "CashTrans.h"
#include "ModelFixture.h"

namespace LookBook {
// Salaries and a few expenses on the current account, March to June 2024.
inline void AddHouseholdMonths()
{
  const struct {
    int month, day, category;
    double amount;
    const char *text;
  } entries[] = {{3, 1, 3, 8500, "三月工资"}, {3, 12, 4, 86.3, "超市买菜"}, {4, 1, 3, 8500, "四月工资"},
                 {4, 28, 4, 2150, "家电维修"}, {5, 1, 3, 8500, "五月工资"}, {6, 1, 3, 8500, "六月工资"}};
  for (const auto &e : entries) {
    TIncExp t;
    t.SetTransDate(QDate(2024, e.month, e.day));
    t.SetAccount(ModelTest::Bank);
    t.SetCategory(e.category);
    t.SetAmount(ModelTest::M(e.amount));
    t.Description = QString::fromUtf8(e.text);
    t.Save();
  }
}

// Money moved from the current account into acct.
inline void MoveInto(int acct, double amount, const QDate &date)
{
  TCashXfer in;
  in.SetFromAcct(ModelTest::Bank);
  in.SetToAcct(acct);
  in.SetCurrency(ModelTest::Rmb);
  in.SetAmount(ModelTest::M(amount));
  in.SetTransDate(date);
  in.Save();
}
}  // namespace LookBook
