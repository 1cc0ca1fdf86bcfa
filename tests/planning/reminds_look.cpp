// Pictures of the reminder settings pages, the recent reminders window with several
// kinds of rows, the reminder panel and the goal dialog on a book with a few months of
// household data (not a test): reminds_look <folder> writes remindset-<n>.png,
// reminds.png, remindpanel.png and goals.png there and keeps each window up for a
// moment so that a screen shot can be taken too.
#include "BusinessUT.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "GoalSetDlg.h"
#include "LookStart.h"
#include "ModelFixture.h"
#include "PlanFixture.h"
#include "RecentRemindsFm.h"
#include "Remind.h"
#include "RemindListFm.h"
#include "RemindSetDlg.h"
#include "Schedule.h"

#include <QApplication>
#include <QDir>

using namespace ModelTest;

namespace {
constexpr int Food = 201, Salary = 202, Card = 21, Loan = 22, Share = 300;

// Writes rows for the reminder kinds and goals, mixing plain SQL with saved transactions. The IDs
// are fixed constants, so the detail, price and limit rows can refer to them directly.
void Fill()
{
  for (auto [id, name, type] : {std::tuple{Food, "餐饮", 2}, std::tuple{Salary, "工资收入", 1}})
    Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                        "values (?, 0, ?, ?, 0, 0, '', 0)"),
         {id, QString::fromUtf8(name), type});
  // The card, like the loan below, needs two rows under one ID: the account itself and its detail
  // row.
  AddAcct(Card, 3, Rmb, QStringLiteral("招行信用卡"));
  Exec(QStringLiteral("insert into TBCreditCardAcct (AcctID, Limited) values (?, ?)"), {Card, M(20000)});
  AddAcct(Loan, 6, Rmb, QStringLiteral("住房贷款"));
  Exec(QStringLiteral("insert into TBDebtAcct (AcctID, EndDate, PayMode) values (?, ?, 1)"), {Loan, Today()});
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, '浦发银行')"),
       {Share});
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (?, '浦发银行', '600000', 1, 1)"),
       {Share});
  // One share is priced at 13.2 today, which lies above the upper limit of 12.5 set for it further
  // down.
  Exec(QStringLiteral("insert into TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) "
                      "values (?, ?, 1, ?, ?)"),
       {Today(), Share, M(1), M(13.2)});
  Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Birth) values (8, '小明', 0, '2015-06-17')"));
  RecreateDicTableList();
  // These meals are booked on Bank rather than Cash. The 40 of them total -3760, so with the 3000
  // salary below they change the bank account by -760.
  for (int day = 0; day < 120; day += 3) {
    TIncExp meal;
    meal.SetTransDate(QDate(2024, 2, 15).addDays(day));
    meal.SetAccount(Bank);
    meal.SetCategory(Food);
    meal.SetAmount(Money::FromDouble(-35.5 - day));
    meal.Save();
  }
  TIncExp salary;
  salary.SetTransDate(QDate(2024, 3, 10));
  salary.SetAccount(Bank);
  salary.SetCategory(Salary);
  salary.SetAmount(Money::FromDouble(3000));
  salary.Save();
  BuildAcctObjBalance();
  // Rows are type, object, low and high. The casts to int give every tuple the same type, without
  // which the braced list could not be deduced. Only the share has both bounds filled; the
  // accounts have one and leave the other at 0.
  for (auto [type, object, low, high] :
       {std::tuple{1, int(Bank), 10000.0, 0.0}, std::tuple{1, int(Cash), 0.0, 100000.0},
        std::tuple{2, int(Card), 0.0, 15000.0}, std::tuple{3, Share, 8.5, 12.5}})
    Exec(QStringLiteral("insert into TBRemindSetting (RemindType, ObjectID, MinValue, MaxValue) values (?, ?, ?, ?)"),
         {type, object, M(low), M(high)});
  // The three plans begin today, tomorrow and the day after, each inside its own 3 days of advance
  // notice, and none is counted as executed. Only the loan repayment is tied to an account.
  AddSchedule(QStringLiteral("交房租"), Today(), SchedulePlan, 0, 0, 9999, 3);
  AddSchedule(QStringLiteral("归还住房贷款"), Today().addDays(1), SchedulePlan, Loan, 0, 9999, 3);
  AddSchedule(QStringLiteral("缴纳电费"), Today().addDays(2), ScheduleRemind, 0, 0, 9999, 3);
  Exec(QStringLiteral(
           "insert into TBGoalSetting (Name, BeginDate, EndDate, GoalValue, GoalType) "
           "values ('年底存款五万', '2024-01-01', '2024-12-31', ?, 0), ('全家资产', '2024-01-01', '2025-06-30', ?, 1)"),
       {M(50000), M(1200000)});
  // Goal IDs 1 and 2 are assumed from the insert order above, so TBGoalSetting must have been
  // empty before. The first goal is linked to Cash and Bank, the second to account 0.
  Exec(QStringLiteral("insert into TBGoalAcctRelation (GoalID, AcctID) values (1, ?), (1, ?), (2, 0)"), {Cash, Bank});
}

}  // namespace

int main(int argc, char **argv)
{
  KvLook::TStart<Book> look(argc, argv, {.BookServices = true});
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  Fill();
  // Comes after Fill, so the reminder is set up on a book that already holds its limits, plans and
  // prices.
  BookContext::Ensure<TReminder>();
  TRemindSetDlgFm settings;
  // One dialog serves all five kinds; the kind also numbers the picture, from remindset-1.png to
  // remindset-5.png.
  for (int kind = 1; kind <= 5; ++kind) {
    settings.SelectKind(kind);
    KvLook::ShowAndSave(settings, settings.size(), folder + QStringLiteral("/remindset-%1.png").arg(kind));
  }
  TRecentRemindsFm window;
  window.FinishCreate();
  window.ApplyTheme(5);
  // The window is refreshed before it is pictured, after its creation is finished and the theme
  // applied; the panel below follows the same order.
  window.RefreshData();
  KvLook::ShowAndSave(window, {900, 420}, folder + QStringLiteral("/reminds.png"));
  TRemindListFm panel;
  panel.FinishCreate();
  panel.ApplyTheme(0);
  panel.RefreshData();
  KvLook::ShowAndSave(panel, {520, 300}, folder + QStringLiteral("/remindpanel.png"));
  TGoalSetDlgFm goals;
  KvLook::ShowAndSave(goals, goals.size(), folder + QStringLiteral("/goals.png"));
  return 0;
}
