/*
 * Enters what a saved plan owes up to today, or passes over one occurrence. RunPlanCatchUp loads
 * the plan, leaves when nothing is due and then splits on AutoExecute: an automatic plan is
 * counted by DueOccurrences, confirmed and entered through EnterWithProgress, while another plan
 * goes to the entry dialog. ExcutedTimes carries the state: it is the index of the next occurrence
 * and, compared before and after, the number entered.
 */
#include "PlanCatchUp.h"

#include "Clock.h"
#include "ProgressForm.h"
#include "Prompt.h"
#include "Schedule.h"
#include "TransDlgFm.h"
#include "sdUtils.h"

namespace {
QString CatchUpCaption() { return QStringLiteral("财务计划"); }

// Some steps of the progress window a catch-up of total entries shows.
constexpr int kProgressSteps = 100;

}  // namespace

bool EnterWithProgress(TPlanTrans &plan, int total)
{
  // Whole-number division: 250 entries give a step of 2, while 30 would give 0, which qMax raises
  // to 1 because the step is the divisor in the callback below.
  const int every = qMax(1, total / kProgressSteps);
  ShowProgress(total, 0, QStringLiteral("正在插入计划“%1”的交易……").arg(plan.Describe));
  const bool ok = plan.ExecuteDue([total, every](int entered) {
    if (entered % every == 0 && entered < total)
      ShowProgress(total, entered, QString());
  });
  ShowProgress(total, total, QString());
  return ok;
}

namespace {
// The automatic plan's due occurrences, entered when the user agrees.
void CatchUpAutomatic(TPlanTrans &plan, const QDate &today)
{
  QDate last;
  // last stays invalid only for a count of 0, and that case returns before the question formats
  // the date.
  const int due = DueOccurrences(plan, today, &last);
  if (due <= 0)
    return;
  const QString question =
    QStringLiteral("现在将自动插入%1条今天之前的交易（从%2到%3），是否确认插入？\r"
                   "如果您不希望系统自动执行过去的交易，请选\"否\"，并修改该计划的起始日期。")
      .arg(due)
      .arg(plan.GetNextDate().toString(QStringLiteral("yyyy-MM-dd")), last.toString(QStringLiteral("yyyy-MM-dd")));
  if (Prompt::Ask({question, CatchUpCaption(), MB::YESNO | MB::ICONQUESTION}) != ID::YES)
    return;
  // Kept so that the closing message reports what was really entered, not what was due.
  const int before = plan.ExcutedTimes;
  const bool entered = EnterWithProgress(plan, due);
  if (!entered) {
    ShowMsg(QStringLiteral("计划“%1”的交易未能入账，没有插入任何交易。").arg(plan.Describe), CatchUpCaption(),
            MB::ICONWARNING);
    return;
  }
  ShowMsg(QStringLiteral("已插入%1条交易。").arg(plan.ExcutedTimes - before), CatchUpCaption(), MB::ICONINFORMATION);
}
}  // namespace

int DueOccurrences(const TSchedule &schedule, const QDate &today, QDate *last)
{
  if (last)
    *last = QDate();
  int count = 0;
  QDate previous;
  // Occurrences are numbered from 0: with 3 done, the last one entered has index 2 and the loop
  // starts at 3. Its date is the one the next occurrence must lie after.
  if (schedule.ExcutedTimes > 0)
    previous = TSchedule::OccurrenceDate(schedule.ExcutedTimes - 1, schedule.Cyc, schedule.Frequency,
                                         schedule.BeginDate);
  for (qint64 n = schedule.ExcutedTimes; n < schedule.RepeatTimes; ++n) {
    const QDate date = TSchedule::OccurrenceDate(n, schedule.Cyc, schedule.Frequency, schedule.BeginDate);
    if (!date.isValid() || date > today || (previous.isValid() && date <= previous))
      break;
    previous = date;
    ++count;
  }
  if (last && count > 0)
    *last = previous;
  return count;
}

void RunPlanCatchUp(int planID, bool hasTransaction)
{
  if (!hasTransaction)
    return;
  TPlanTrans plan;
  if (!plan.Load(planID) || plan.Type != SchedulePlan || plan.IsFinished())
    return;
  const QDate today = Clock::Today();
  const QDate next = plan.GetNextDate();
  if (!next.isValid() || next > today)
    return;
  if (plan.AutoExecute) {
    CatchUpAutomatic(plan, today);
    return;
  }
  const QString question = QStringLiteral("您当前的计算机日期为[") + today.toString(QStringLiteral("yyyy-MM-dd"))
                           + QStringLiteral("]，该计划需要执行\r您确定要执行吗？");
  if (Prompt::Ask({question, CatchUpCaption(), MB::YESNO | MB::ICONQUESTION}) == ID::YES)
    TransDlg::TTransDlgFm::ExecutePlannedTransaction(planID);
}

bool SkipPlanOccurrence(int planID, const QString &caption)
{
  TSchedule plan;
  // MarkExecuted is not tried when Load fails; both failures end in the same message.
  if (plan.Load(planID) && plan.MarkExecuted())
    return true;
  ShowMsg(QStringLiteral("跳过失败！"), caption, MB::ICONWARNING);
  return false;
}
