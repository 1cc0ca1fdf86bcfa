// Pictures of the financial calendar, the plan and diary list and the plan editor on a
// book with a few months of household data, notes and plans (not a test):
// plans_look <folder> writes calendar.png, planlist.png, plandlg.png and diary.png there and
// keeps each window up for a moment so that a screen shot can be taken too.
#include "BookServices.h"
#include "CashTrans.h"
#include "DepositAcct.h"
#include "Diary.h"
#include "DicTableUT.h"
#include "EditDiaryFm.h"
#include "FinancialCalendarFm.h"
#include "KVIniFile.h"
#include "LookMeals.h"
#include "LookStart.h"
#include "ModelFixture.h"
#include "PlanDlg.h"
#include "PlanListFm.h"
#include "Remind.h"
#include "Schedule.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"

#include <QApplication>
#include <QDir>

using namespace ModelTest;

namespace {
constexpr int Food = 201, Salary = 202, Rent = 203;

int AddPlan(const QString &name, const QDate &begin, int cyc, int type, int category, double amount, bool automatic)
{
  TPlanTrans plan;
  plan.Describe = name;
  plan.BeginDate = begin;
  plan.Type = type;
  plan.SetCyc(cyc);
  plan.Frequency = 1;
  plan.RepeatTimes = cyc == CycOnce ? 1 : 9999;
  plan.AheadDays = 3;
  plan.AutoExecute = automatic;
  if (type == SchedulePlan) {
    auto *entry = dynamic_cast<TIncExp *>(plan.CreateTransaction(1));
    entry->SetTransDate(begin);
    entry->SetCategory(category);
    entry->SetAccount(Bank);
    entry->SetAmount(Money::FromDouble(amount));
  }
  if (!(type == SchedulePlan ? plan.Save() : plan.TSchedule::Save()))
    qFatal("plan not saved");
  if (automatic)
    plan.ExecuteDue();
  return plan.ID;
}

void AddNote(const QDate &date, const QString &text)
{
  TDiary note;
  note.TheDate = QDateTime(date, QTime(0, 0));
  note.Content = text;
  note.Save();
}

void Fill()
{
  for (auto [id, name, type] : {std::tuple{Food, "餐饮", 2}, std::tuple{Salary, "工资收入", 1}, std::tuple{Rent, "房租", 2}})
    Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                        "values (?, 0, ?, ?, 0, 0, '', 0)"),
         {id, QString::fromUtf8(name), type});
  // Two one-year deposits that mature on 2024-06-20: the one that asked for a reminder
  // (到期提醒) shows on that day, the other does not.
  for (const auto &[name, remind] : {std::pair{"一年定期存款", true}, std::pair{"不提醒的定期", false}}) {
    TFixedDepositAcct deposit;
    deposit.Name = QString::fromUtf8(name);
    deposit.CurrType = Rmb;
    deposit.BeginDate = deposit.PlanStart = QDate(2023, 6, 20);
    deposit.Term = 12;
    deposit.InitSum = Money::FromInt(20000);
    deposit.SetYearRate(1.65);
    deposit.SetRemind(remind);
    deposit.EndAmount = TFixedDepositAcct::CalcEndAmount(0, deposit.TaxDeduct, deposit.BeginDate, 20000, 12, 1.65);
    if (!deposit.Save())
      qFatal("deposit not saved");
  }
  RecreateDicTableList();
  BuildAcctObjBalance();
  AddLookMeals(Food);
  AddPlan(QStringLiteral("每月工资"), QDate(2024, 3, 10), CycMonth, SchedulePlan, Salary, 12345.6, true);
  AddPlan(QStringLiteral("交房租"), QDate(2024, 1, 25), CycMonth, SchedulePlan, Rent, -3200, false);
  AddPlan(QStringLiteral("周末大扫除"), QDate(2024, 6, 1), CycWeek, ScheduleRemind, 0, 0, false);
  AddPlan(QStringLiteral("车辆年检"), QDate(2024, 6, 27), CycOnce, ScheduleRemind, 0, 0, false);
  AddNote(QDate(2024, 6, 8), QStringLiteral("端午节，全家去外婆家吃粽子。"));
  AddNote(QDate(2024, 6, 15), QStringLiteral("今天整理了上半年的账目，开支比预算少了一些。"));
  AddNote(QDate(2024, 6, 21), QStringLiteral("定期存款到期后转存三年期。"));
}

}  // namespace

int main(int argc, char **argv)
{
  KvLook::TStart<Book> look(argc, argv, {.BookServices = true});
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  Fill();
  BookContext::Ensure<TReminder>();
  TFinancialCalendarFm calendar;
  calendar.FinishCreate();
  calendar.ApplyTheme(0);
  KvLook::ShowAndSave(calendar, {1100, 680}, folder + QStringLiteral("/calendar.png"));
  TPlanListFm list;
  list.FinishCreate();
  list.ApplyTheme(0);
  list.Reload();
  KvLook::ShowAndSave(list, {900, 420}, folder + QStringLiteral("/planlist.png"));
  TPlanDlg dlg;
  dlg.LoadPlan(2);
  KvLook::ShowAndSave(dlg, dlg.sizeHint(), folder + QStringLiteral("/plandlg.png"));
  // The diary's own colour, as the settings keep it.
  if (TSettings *settings = Settings())
    settings->IniFile().WriteString(QStringLiteral("TEditDiaryFm"), QStringLiteral("Color"), QStringLiteral("#fff2cc"));
  TEditDiaryFm diary;
  diary.ShowNote(FindDiaryId(QDate(2024, 6, 15)), QDate(2024, 6, 15));
  KvLook::ShowAndSave(diary, diary.size(), folder + QStringLiteral("/diary.png"));
  return 0;
}
