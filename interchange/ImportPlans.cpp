// The importer's diary entries (merged by date) and plans (matched by their
// description, only added).

#include "Import.h"

#include "CashTrans.h"
#include "Category.h"
#include "Diary.h"
#include "InOutValue.h"
#include "Schedule.h"
#include "StdAcct.h"
#include "StockTrans.h"

// An entry for a date the book lacks is added. For a date it has, the file's text is appended
// directly to the stored content: "ab" in the book and "cd" in the file give "abcd".
void TImport::ImportDiaries()
{
  const TXmlElement *list = FindSection(QStringLiteral("DIARYS"), false);
  if (!list)
    return;
  SetProgressMax(list->ChildCount());
  for (const TXmlElement *e : list->Children()) {
    StepProgress();
    const QString content = AttrText(*e, "CONTENT");
    if (content.isEmpty())
      continue;
    const QDateTime date = InOutValue::ParseDate(AttrText(*e, "DATE").trimmed());
    if (!date.isValid()) {
      Skip(*e, QStringLiteral("日记日期不能识别"));
      continue;
    }
    TDiary diary;
    if (diary.LoadByDate(date)) {
      // The whole stored text is compared, ignoring case, so a day that already reads the same is
      // not doubled.
      if (diary.Content.compare(content, Qt::CaseInsensitive) == 0)
        continue;
      diary.Content += content;
    } else {
      diary.TheDate = date;
      diary.Content = content;
    }
    Saved(diary);
  }
}

// A plan whose NAME is already a description in the book is passed over before anything else is
// read, so the book's plan keeps its values. A PlanType other than the two handled here adds
// nothing.
void TImport::ImportPlans()
{
  const TXmlElement *list = FindSection(QStringLiteral("PLANS"), false);
  if (!list)
    return;
  SetProgressMax(list->ChildCount());
  for (const TXmlElement *e : list->Children()) {
    StepProgress();
    if (TSchedule::DescribeExists(AttrText(*e, "NAME"), 0))
      continue;
    // The date is checked here for both kinds of plan, because ScheduleValues takes BEGINDATE
    // without a test.
    if (!AttrDate(*e, "BEGINDATE").isValid()) {
      Skip(*e, QStringLiteral("计划的开始日期不能识别"));
      continue;
    }
    const int type = AttrInt(*e, "PlanType");
    if (type == ScheduleRemind)
      ImportReminderPlan(*e);
    else if (type == SchedulePlan)
      ImportPlannedTransaction(*e);
  }
}

namespace {
// A count the element leaves out keeps the schedule's own default.
void SetCount(const TXmlElement &e, const char *name, int &value)
{
  // A stated 0 passes the test and replaces the default; a negative result leaves value alone.
  if (const int v = TImport::AttrInt(e, name); v >= 0)
    value = v;
}

// Fills what reminders and planned transactions share. Type is left to the caller.
void ScheduleValues(const TXmlElement &e, TSchedule &s)
{
  s.Describe = TImport::AttrText(e, "NAME");
  s.BeginDate = TImport::AttrDate(e, "BEGINDATE");
  SetCount(e, "AHEADDAYS", s.AheadDays);
  if (const int cyc = TImport::AttrInt(e, "Cyc"); cyc >= 0)
    s.SetCyc(cyc);
  s.RepeatTimes = TImport::AttrInt(e, "REPEATTIMES");
  SetCount(e, "ExcutedTimes", s.ExcutedTimes);
  SetCount(e, "FREQNUMBER", s.Frequency);
  s.EndFlag = TImport::AttrBool(e, "ENDFLAG");
}
}

int TImport::ImportReminderPlan(const TXmlElement &e)
{
  TSchedule schedule;
  ScheduleValues(e, schedule);
  schedule.Type = ScheduleRemind;
  schedule.AcctID = AccountByName(AttrText(e, "ACCTNAME"));
  return Saved(schedule, e) ? schedule.ID : 0;
}

// Accounts and category are resolved before the plan is built, so an unresolved one returns 0 with
// nothing saved. A person is optional, and its result is not tested.
int TImport::ImportPlannedTransaction(const TXmlElement &e)
{
  const int account = AccountByName(AttrText(e, "ACCTNAME"));
  if (account <= 0)
    return 0;
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(account);
  // a loan's plan is its repayment schedule, which the loan itself keeps
  if (!acct || acct->AcctType == akDebt)
    return 0;
  const int type = AttrInt(e, "TransType");
  int second = 0;
  if (type == TTT_CashXfer || type == TTT_FundBuy) {
    if ((second = AccountByName(AttrText(e, "InAcctName"))) <= 0)
      return 0;
  }
  const int person = PersonByName(AttrText(e, "Person"));
  int category = 0;
  if (type == TTT_Inc || type == TTT_Exp) {
    if ((category = CategoryByName(AttrText(e, "CategoryName"))) <= 0)
      return 0;
  }
  TPlanTrans plan;
  // The transaction is filled through this pointer but not saved on its own: it is the plan that
  // goes to Saved.
  TStdTransaction *t = plan.CreateTransaction(type);
  if (!t)
    return 0;
  const Money amount = AttrMoney(e, "Amount");
  if (auto *incExp = dynamic_cast<TIncExp *>(t)) {
    incExp->SetCategory(category);
    // the file holds a planned expense as a negative amount: its size is what counts,
    // and a category of the other type turns the amount round
    TCategory c;
    // For a planned expense of -50, an expense category gives 50 and an income category gives -50.
    const bool sameType = c.Load(category) && c.CType == type;
    incExp->SetAmount(sameType ? amount.Abs() : -amount.Abs());
    incExp->SetAccount(account);
    incExp->PersonID = person;
  } else if (auto *xfer = dynamic_cast<TXfer *>(t)) {
    xfer->SetFromAcct(account);
    xfer->SetToAcct(second);
    xfer->SetCurrency(TStdAcct::GetAcctCurrency(second));
    xfer->SetAmount(amount);
    xfer->PersonID = person;
  } else if (auto *fund = dynamic_cast<TStockTrans *>(t)) {
    fund->SetAccount(account);
    fund->SecurityID = FundByName(AttrText(e, "CategoryName"));
    // At a price of 1 the quantity equals the money: an amount of 500 becomes 500 units for 500,
    // without fees.
    fund->Price = 1;
    fund->SetQuantity(amount);
    fund->Commission = Money();
    fund->SetMoney(amount);
    fund->CashAcct = second;
    fund->PersonID = 0;
    fund->TotalFee = Money();
  }
  ScheduleValues(e, plan);
  plan.Type = SchedulePlan;
  // This must follow ScheduleValues, which sets RepeatTimes as read: 0 or a negative count becomes
  // one run.
  if (plan.RepeatTimes <= 0)
    plan.RepeatTimes = 1;
  plan.AutoExecute = AttrBool(e, "AutoExecute");
  return Saved(plan, e) ? plan.ID : 0;
}
