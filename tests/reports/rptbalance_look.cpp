// Pictures of the balance reports on a household book of four months (not a test):
// rptbalance_look <folder> [hold ms] writes the report and chart pages of the assets and
// liabilities report and of the claims and debts report (also with each account's rows
// and their notes), the cash flow report's page, the household goods inventory and
// changes, the available funds with their pie, the major assets and the portfolio chart.
// With a hold time each page stays on the screen that long.

#include "DicTableUT.h"
#include "IncExpFixture.h"
#include "LookStart.h"
#include "PriceMemory.h"
#include "ReportLook.h"
#include "RptAcctCapitalDetailFm.h"
#include "RptBignessAssetFm.h"
#include "RptCheckPracFm.h"
#include "RptDebtRightsFm.h"
#include "RptFundUseFm.h"
#include "RptInvestChartFm.h"
#include "RptPracChangeDetailFm.h"
#include "RptTotalAssetFm.h"
#include "SettingUT.h"
#include "TradeFixture.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QDir>

using namespace IncExpTest;

namespace {
constexpr int Card = 20, LentOut = 21, Mortgage = 22, Goods = 23, House = 24, Car = 25, Stock = 26;
constexpr int Wang = 301, Zhao = 302, Ccb = 303;
constexpr int Furniture = 40, Appliance = 41;
constexpr int Sofa = 801, Fridge = 802, Tv = 803, Moutai = 811, Fund = 812;

// A transaction of type and person with note, moving amount into acct on date, paid from
// or into from when given (with the interest, which goes to its category's mirror
// account); its id.
int Move(int type, int acct, double amount, const QString &date, int person, const QString &note, int from = 0,
         double interest = 0, int category = 0)
{
  TKvQuery q;
  if (!q.ExecSQL(QStringLiteral("insert into TBTransaction (TransType, PersonID, TDate, Description, AcctNo1, AcctNo2) "
                                "values (?, ?, ?, ?, ?, ?)"),
                 {type, person, date, note, acct, from}))
    qFatal("cannot write a transaction");
  const int id = int(q.LastInsertId());
  Row(id, acct, 0, Rmb, amount, date);
  if (from != 0)
    Row(id, from, 0, Rmb, -amount - interest, date);
  if (interest != 0)
    Row(id, -1, category, Rmb, interest, date);
  return id;
}

// The household's debts and claims: a credit card, money lent to two friends (one paid
// part of it back with interest) and a mortgage paid monthly.
void AddDebts()
{
  AddAcct(Card, 3, Rmb, QStringLiteral("招行信用卡"));
  AddAcct(LentOut, 6, Rmb, QStringLiteral("借给亲友"));
  AddAcct(Mortgage, 6, Rmb, QStringLiteral("住房贷款"));
  Exec(QStringLiteral("insert into TBPerson (ID, Name, Type) values (?, '王小明', 2), (?, '赵丽', 2), "
                      "(?, '建设银行', 3)"),
       {Wang, Zhao, Ccb});
  Move(1, Cash, 20000, QStringLiteral("2024-03-01"), 0, QStringLiteral("年终奖"));
  Move(1, Bank, 60000, QStringLiteral("2024-03-02"), 0, QStringLiteral("理财到期"));
  Move(2, Card, -860, QStringLiteral("2024-05-26"), 0, QStringLiteral("超市购物"));
  Move(2, Card, -1250.5, QStringLiteral("2024-06-18"), 0, QStringLiteral("手机分期首付"));
  Move(33, LentOut, 6000, QStringLiteral("2024-04-02"), Wang, QStringLiteral("王小明装修借款"), Bank);
  Move(33, LentOut, 4000, QStringLiteral("2024-05-09"), Zhao, QStringLiteral("赵丽周转"), Bank);
  Move(38, LentOut, -1000, QStringLiteral("2024-06-09"), Zhao, QStringLiteral("赵丽还款一千"), Bank, -25, InterestIn);
  Move(34, Mortgage, -320000, QStringLiteral("2024-03-15"), Ccb, QStringLiteral("首套房贷款，二十年"));
  for (const char *date : {"2024-04-15", "2024-05-15", "2024-06-15"})
    Move(37, Mortgage, 1180.42, QString::fromLatin1(date), Ccb, QStringLiteral("月供"), Bank, 1213.33, InterestOut);
}

// A household goods account with furniture and appliances; a major asset of two accounts.
void AddGoodsAndAssets()
{
  AddAcct(Goods, 11, Rmb, QStringLiteral("家居物品"));
  Exec(QStringLiteral("insert into TBPracType (ID, TypeName) values (?, '家具'), (?, '电器')"), {Furniture, Appliance});
  const struct {
    int id;
    const char *name;
    int kind;
    double value, price, quantity;
    const char *date;
  } items[] = {{Sofa, "布艺沙发", Furniture, 4800, 4200, 1, "2024-03-20"},
               {Fridge, "双门冰箱", Appliance, 3999, 3500, 1, "2024-04-06"},
               {Tv, "液晶电视", Appliance, 2599, 2400, 2, "2024-05-01"}};
  for (const auto &it : items) {
    TradeTest::AddObject(it.id, 2, QString::fromUtf8(it.name));
    Exec(QStringLiteral("insert into TBPracObj (TransObjID, PracName, Type, MessureObjID, Value) "
                        "values (?, ?, ?, ?, ?)"),
         {it.id, QString::fromUtf8(it.name), it.kind, Rmb, M(it.value)});
    Exec(QStringLiteral("insert into TBStdPrice (PriceDate, ObjectID, MessureQuant, MessureObjectID, ObjectQuant) "
                        "values ('2024-06-01', ?, ?, ?, ?)"),
         {it.id, M(it.price), Rmb, M(1)});
    const int id = Move(39, Bank, -it.value * it.quantity, QString::fromLatin1(it.date), 0,
                        QStringLiteral("购买") + QString::fromUtf8(it.name));
    Row(id, Goods, 0, it.id, it.quantity, QString::fromLatin1(it.date));
    Exec(QStringLiteral("update TBTransaction set Sum2=? where ID=?"), {M(it.value * it.quantity), id});
  }
  AddAcct(House, 7, Rmb, QStringLiteral("自住房产"));
  AddAcct(Car, 7, Rmb, QStringLiteral("家用轿车"));
  Move(42, House, 1200000, QStringLiteral("2024-03-15"), 0, QStringLiteral("购房"));
  Move(42, Car, 158000, QStringLiteral("2024-04-28"), 0, QStringLiteral("购车"));
  Move(45, Car, -6000, QStringLiteral("2024-06-30"), 0, QStringLiteral("折旧"));
}

// A securities account with a share and a fund, quoted in June.
void AddInvestments()
{
  using namespace TradeTest;
  AddSecuAcct(Stock, QStringLiteral("华泰证券账户"), 1);
  AddTrans(4, QDate(2024, 4, 1), {{Stock, Rmb, 25000}, {Bank, Rmb, -25000}});
  AddSecurity(Moutai, QStringLiteral("600519"), QStringLiteral("贵州茅台"), 1);
  SetTrade(AddTrans(13, QDate(2024, 4, 8), {{Stock, Moutai, 10, 17000, -17000}, {Stock, Rmb, -17000}}), Stock, Moutai,
           10, 1700);
  AddFund(Fund, QStringLiteral("110022"), QStringLiteral("易方达消费行业"));
  SetTrade(AddTrans(29, QDate(2024, 4, 9), {{Stock, Fund, 5000, 6000, -6000}, {Stock, Rmb, -6000}}), Stock, Fund, 5000,
           1.2);
  AddQuote(QStringLiteral("600519"), 3, QDate(2024, 6, 28), 1610);
  AddQuote(QStringLiteral("110022"), 4, QDate(2024, 6, 28), 1.31);
}

// Stores the settings of className: from March to June 2024, every account type, grouped
// by account, and what more adds.
void Store(const char *className, const QString &bookPath, const QString &title,
           const std::function<void(TReportSet &)> &more = nullptr)
{
  KvLook::StoreReportSettings(className, bookPath, title, QDate(2024, 3, 1), QDate(2024, 6, 30),
                              [&more](TReportSet &s) {
                                s.AcctTypeSetStr.clear();
                                s.GroupByAcct = true;
                                if (more)
                                  more(s);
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
    AddDebts();
    AddGoodsAndAssets();
    AddInvestments();
    if (!transaction.Commit())
      qFatal("cannot write the look's book");
  }
  Exec(QStringLiteral("insert into TBStdPrice (PriceDate, ObjectID, MessureQuant, MessureObjectID, ObjectQuant) "
                      "values ('2024-01-01', ?, ?, ?, ?)"),
       {Usd, M(7.1), Rmb, M(1)});
  // The book's prices as a book opening reads them: the newest quotes, then every price.
  TPriceMemory &prices = BookContext::Ensure<TPriceMemory>();
  if (!prices.SyncSecuPrices() || !prices.Load())
    qFatal("cannot read the look's prices");
  BuildAcctObjBalance();
  RecreateDicTableList();
  TReportTypeSet styles;
  styles.SetDefaults();
  styles.Save();

  const QString book = look.Book.Path();
  Store(WindowClass::RptTotalAsset, book, QStringLiteral("资产与负债表"));
  KvLook::PictureReport<TRptTotalAssetFm>(WindowClass::RptTotalAsset, out, QStringLiteral("totalasset-report.png"),
                                          QStringLiteral("totalasset-chart.png"), hold);
  Store(WindowClass::RptDebtRights, book, QStringLiteral("债务债权表"));
  KvLook::PictureReport<TRptDebtRightsFm>(WindowClass::RptDebtRights, out, QStringLiteral("debtrights-report.png"),
                                          QStringLiteral("debtrights-chart.png"), hold);
  Store(WindowClass::RptDebtRights, book, QStringLiteral("债务债权表"), [](TReportSet &s) {
    s.GroupByAcct = false;
    s.GroupByPerson = s.ListDetail = s.Showdescribe = true;
  });
  KvLook::PictureReport<TRptDebtRightsFm>(WindowClass::RptDebtRights, out, QStringLiteral("debtrights-detail.png"),
                                          QString(), hold);
  Store(WindowClass::RptAcctCapitalDetail, book, QStringLiteral("资金流量表"));
  KvLook::PictureReport<TRptAcctCapitalDetailFm>(WindowClass::RptAcctCapitalDetail, out,
                                                 QStringLiteral("cashflow-report.png"), QString(), hold);
  Store(WindowClass::RptCheckPrac, book, QStringLiteral("家居物品清单表"),
        [](TReportSet &s) { s.AcctTypeSetStr = QStringLiteral("11"); });
  KvLook::PictureReport<TRptCheckPracFM>(WindowClass::RptCheckPrac, out, QStringLiteral("checkprac-report.png"),
                                         QString(), hold);
  Store(WindowClass::RptPracChangeDetail, book, QStringLiteral("物品变动明细表"),
        [](TReportSet &s) { s.AcctTypeSetStr = QStringLiteral("11"); });
  KvLook::PictureReport<TRptPracChangeDetailFm>(WindowClass::RptPracChangeDetail, out,
                                                QStringLiteral("pracchange-report.png"), QString(), hold);
  Store(WindowClass::RptFundUse, book, QStringLiteral("可用资金表"),
        [](TReportSet &s) { s.AcctTypeSetStr = QStringLiteral("1,2,3,4,5,8,9,10,12"); });
  KvLook::PictureReport<TRptFundUseFm>(WindowClass::RptFundUse, out, QStringLiteral("funduse-report.png"),
                                       QStringLiteral("funduse-chart.png"), hold);
  Store(WindowClass::RptBignessAsset, book, QStringLiteral("重大资产统计表"),
        [](TReportSet &s) { s.AcctTypeSetStr = QStringLiteral("7"); });
  KvLook::PictureReport<TRptBignessAssetFm>(WindowClass::RptBignessAsset, out, QStringLiteral("bigasset-report.png"),
                                            QString(), hold);
  KvLook::PictureReport<TRptinvestChartFM>(WindowClass::RptInvestChart, out, QStringLiteral("investchart.png"),
                                           QString(), hold);
  return 0;
}
