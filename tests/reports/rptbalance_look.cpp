// Pictures of the balance reports on a household book of four months (not a test):
// rptbalance_look <folder> [hold ms] writes the report and chart pages of the assets and
// liabilities report and of the claims and debts report, and the cash flow report's page. With a hold time each page
// stays on the screen that long.

#include "IncExpFixture.h"
#include "LookStart.h"
#include "ReportLook.h"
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

// Stores the settings of className: from March to June 2024, every account type, grouped
// by account.
void Store(const char *className, const QString &bookPath, const QString &title)
{
  KvLook::StoreReportSettings(className, bookPath, title, QDate(2024, 3, 1), QDate(2024, 6, 30), [](TReportSet &s) {
    s.AcctTypeSetStr.clear();
    s.GroupByAcct = true;
  });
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

  Store(WindowClass::RptTotalAsset, look.Book.Path(), QStringLiteral("资产与负债表"));
  KvLook::PictureReport<TRptTotalAssetFm>(WindowClass::RptTotalAsset, out, QStringLiteral("totalasset-report.png"),
                                          QStringLiteral("totalasset-chart.png"), hold);
  Store(WindowClass::RptDebtRights, look.Book.Path(), QStringLiteral("债务债权表"));
  KvLook::PictureReport<TRptDebtRightsFm>(WindowClass::RptDebtRights, out, QStringLiteral("debtrights-report.png"),
                                          QStringLiteral("debtrights-chart.png"), hold);
  Store(WindowClass::RptAcctCapitalDetail, look.Book.Path(), QStringLiteral("资金流量表"));
  KvLook::PictureReport<TRptAcctCapitalDetailFm>(WindowClass::RptAcctCapitalDetail, out,
                                                 QStringLiteral("cashflow-report.png"),
                                                 QStringLiteral("cashflow-page.png"), hold);
  return 0;
}
