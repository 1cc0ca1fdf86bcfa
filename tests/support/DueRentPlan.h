#pragma once
// A plan that the next run of the automatic plans enters, for the tests and the
// benchmarks of the opening (header only: it needs the model and nothing of QtTest).

#include "CashTrans.h"
#include "Clock.h"
#include "Schedule.h"

namespace SampleData {

// A monthly expense of 60 paid from acct, "房租", entered automatically and begun a
// month before today: the automatic plans, run next, enter it twice.
inline bool SaveDueRentPlan(int acct)
{
  TPlanTrans plan;
  plan.Describe = QStringLiteral("房租");
  plan.SetCyc(CycMonth);
  plan.Frequency = 1;
  plan.BeginDate = Clock::Today().addMonths(-1);
  plan.AutoExecute = true;
  auto *t = static_cast<TIncExp *>(plan.CreateTransaction(TTT_Exp));
  t->SetCategory(4);
  t->SetAccount(acct);
  t->SetAmount(Money::FromInt(60));
  return plan.Save();
}

}  // namespace SampleData
