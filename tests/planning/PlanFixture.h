#pragma once
// Plans of the planning tests and pictures: a monthly plan written as the plan editor
// writes it, with executed occurrences counted as a run of the program would have.

#include "KvTest.h"
#include "Schedule.h"

#include <QDate>
#include <QString>

inline int AddSchedule(const QString &name, const QDate &begin, int type, int acct = 0, int executed = 0,
                       int times = 9999, int aheadDays = 0)
{
  TSchedule plan;
  plan.Describe = name;
  plan.BeginDate = begin;
  plan.Type = type;
  plan.AcctID = acct;
  plan.SetCyc(CycMonth);
  plan.Frequency = 1;
  plan.RepeatTimes = times;
  plan.AheadDays = aheadDays;
  if (!plan.Save())
    qFatal("fixture plan not saved");
  KvTest::Exec(QStringLiteral("update TBSchedule set ExcutedTimes=? where ID=?"), {executed, plan.ID});
  return plan.ID;
}
