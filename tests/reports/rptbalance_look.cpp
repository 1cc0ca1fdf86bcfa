// Pictures of the balance reports on a household book of four months (not a test):
// rptbalance_look <folder> [hold ms] writes the report and chart pages of the assets and
// liabilities report and of the claims and debts report, and the cash flow report's page. With a hold time each page
// stays on the screen that long.

#include "IncExpFixture.h"
#include "LookShot.h"
#include "LookStart.h"
#include "QuickOptionPanel.h"
#include "RptAcctCapitalDetailFm.h"
#include "RptDebtRightsFm.h"
#include "RptTotalAssetFm.h"
#include "SettingUT.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QDir>

using namespace IncExpTest;

namespace {
constexpr int Card = 20, LentOut = 21, Mortgage = 22;
constexpr int Wang = 301, Zhao = 302;

// A transaction of person moving amount into acct on date.
void Move(int acct, double amount, const QString &date, int person = 0)
{
  Exec(QStringLiteral("insert into TBTransaction (TransType, PersonID, TDate) values (1, ?, ?)"), {person, date});
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                      "values (last_insert_rowid(), ?, 0, ?, ?, 0, ?)"),
       {acct, Rmb, qlonglong(M(amount).Raw()), date});
}

void Pictures(TReportFormFm &form, const QDir &out, const QString &name, int hold, bool chart = true)
{
  form.QuickOptions()->ShowSettings(form.ReportSet());
  form.resize(1100, 800);
  form.ApplyTheme(6);
  form.show();
  form.RefreshData();
  KvLook::RunLoop(300);
  KvLook::Save(&form, out, name + QStringLiteral("-report.png"));
  if (hold > 0)
    KvLook::RunLoop(hold);
  if (!chart) {
    form.hide();
    return;
  }
  form.SetPage(1);
  KvLook::RunLoop(300);
  KvLook::Save(&form, out, name + QStringLiteral("-chart.png"));
  if (hold > 0)
    KvLook::RunLoop(hold);
  form.hide();
}

template <class T> std::unique_ptr<T> Window(const char *className, bool byAcct)
{
  auto form = std::make_unique<T>();
  form->ClassName = QString::fromLatin1(className);
  form->FormCreate();
  TReportSet &s = form->ReportSet();
  s.DateSectIndex = DateSectCustom;
  s.SetBeginDate(QDate(2024, 3, 1));
  s.SetEndDate(QDate(2024, 6, 30));
  s.GroupByAcct = byAcct;
  return form;
}
}  // namespace

int main(int argc, char *argv[])
{
  KvLook::TStart<IncExpBook> look(argc, argv);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  const int hold = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
  AddHouseholdMonths(look.Book);
  {
    TDbTransaction transaction(&look.Book.Connection());
    AddAcct(Card, 3, Rmb, QStringLiteral("招行信用卡"));
    AddAcct(LentOut, 6, Rmb, QStringLiteral("借给亲友"));
    AddAcct(Mortgage, 6, Rmb, QStringLiteral("住房贷款"));
    Exec(QStringLiteral("insert into TBPerson (ID, Name, Type) values (?, '王小明', 2), (?, '赵丽', 2)"), {Wang, Zhao});
    Move(Cash, 20000, QStringLiteral("2024-03-01"));
    Move(Card, -1250.5, QStringLiteral("2024-06-18"));
    Move(LentOut, 6000, QStringLiteral("2024-04-02"), Wang);
    Move(LentOut, 4000, QStringLiteral("2024-05-09"), Zhao);
    Move(Mortgage, -320000, QStringLiteral("2024-03-15"));
    transaction.Commit();
  }
  Exec(QStringLiteral("insert into TBStdPrice (PriceDate, ObjectID, MessureQuant, MessureObjectID, ObjectQuant) "
                      "values ('2024-01-01', ?, ?, ?, ?)"),
       {Usd, M(7.1), Rmb, M(1)});
  BuildAcctObjBalance();
  TReportTypeSet styles;
  styles.SetDefaults();
  styles.Save();

  auto assets = Window<TRptTotalAssetFm>(WindowClass::RptTotalAsset, true);
  Pictures(*assets, out, QStringLiteral("totalasset"), hold);
  auto debts = Window<TRptDebtRightsFm>(WindowClass::RptDebtRights, true);
  Pictures(*debts, out, QStringLiteral("debtrights"), hold);
  auto flow = Window<TRptAcctCapitalDetailFm>(WindowClass::RptAcctCapitalDetail, true);
  flow->ReportSet().SetBeginDate(QDate(2024, 6, 1));
  Pictures(*flow, out, QStringLiteral("cashflow"), hold, false);
  return 0;
}
