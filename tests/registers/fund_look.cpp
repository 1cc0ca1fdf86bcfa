// A look at the open-fund register (not a test): a book with a few months of household
// income and expenses and a fund account with subscriptions, a redemption, a dividend
// and a reinvestment in three funds (one without any net asset value), the register
// shown and saved as a picture.
//
//   fund_look <picture.png> [overview]
//
// With "overview" the overview page with the holdings tree and pie is shown.
#include "CashTrans.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "OpenFundsRegisterFm.h"
#include "PriceMemory.h"
#include "SettingUT.h"
#include "StockTrans.h"
#include "LookStart.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

using namespace ModelTest;

namespace {
// Enters three funds, monthly salaries and a run of fund trades, then shows the register and takes
// a picture of the whole screen from a timer. The fund ids 601 to 603 link the object rows, the
// trades and the remembered prices. Trades settle against the bank account, so no money is moved
// into the fund account first. The exit code tells whether the picture was written.
constexpr int Funds = 10;

// The object name is the code and the name joined by character 4, while the fund table keeps them
// apart under the same id. The rates sg and sh are fractions: 0.015 is the 1.5 that Trade() takes.
void AddFund(int id, const char *code, const char *name, double sg, double sh)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 4, ?)"),
       {id, QString::fromUtf8(code) + QChar(4) + QString::fromUtf8(name)});
  Exec(QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType, SGRate, SHRate) "
                      "values (?, ?, ?, ?, 1, ?, ?)"),
       {id, QString::fromUtf8(name), QString::fromUtf8(name), QString::fromUtf8(code), sg, sh});
}

// The fee is not passed in but follows from the other figures, so nav, units and money must fit
// together. A sale of 1,000 units at 2.5120 is worth 2,512; with 2,499.44 paid out the fee is
// 12.56. Other types than buying and selling get no fee here.
void Trade(int type, int fund, int month, int day, double nav, double units, double money, double rate,
           const char *text)
{
  auto trans = TStdTransaction::CreateByType(type);
  auto *trade = dynamic_cast<TStockTrans *>(trans.get());
  trade->SetAccount(Funds);
  trade->SecurityID = fund;
  trade->Price = nav;
  trade->SetQuantity(M(units));
  trade->SetMoney(M(money));
  trade->Commission = M(rate);
  if (type == TTT_FundBuy)
    trade->TotalFee = M(money - units * nav);
  else if (type == TTT_FundSell)
    trade->TotalFee = M(units * nav - money);
  trade->CashAcct = Bank;
  trade->Description = QString::fromUtf8(text);
  trade->SetTransDate(QDate(2024, month, day));
  trade->Save();
}
}  // namespace

int main(int argc, char **argv)
{
  KvLook::TStart<Book> look(argc, argv);
  const QString picture = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("fund-register.png");
  AddAcct(Funds, 10, Rmb, QStringLiteral("招商银行基金账户"));
  AddFund(601, "000001", "华夏债券基金", 0.008, 0.001);
  AddFund(602, "110022", "易方达消费行业", 0.015, 0.005);
  AddFund(603, "003003", "华夏现金增利", 0, 0);
  // Called once the account and the funds are in their tables, so that the lists include them.
  RecreateDicTableList();
  for (const auto &[month, amount] : {std::pair{3, 8500.0}, {4, 8500.0}, {5, 8500.0}, {6, 8500.0}}) {
    TIncExp pay;
    pay.SetTransDate(QDate(2024, month, 1));
    pay.SetAccount(Bank);
    pay.SetCategory(3);
    pay.SetAmount(M(amount));
    pay.Description = QStringLiteral("工资");
    pay.Save();
  }
  Trade(TTT_FundBuy, 601, 3, 5, 1.0523, 4750.27, 5000, 0.8, "定投债券基金");
  Trade(TTT_FundBuy, 602, 3, 18, 2.3456, 4199.30, 10000, 1.5, "买入消费基金");
  Trade(TTT_FundBuy, 601, 4, 5, 1.0611, 4710.83, 5000, 0.8, "定投债券基金");
  Trade(TTT_FundInterest, 601, 4, 20, 0, 0, 86.5, 0, "债券基金分红");
  Trade(TTT_FundBuy, 603, 5, 6, 1.0, 3000, 3000, 0, "货币基金");
  Trade(TTT_FundSell, 602, 5, 22, 2.5120, 1000, 2499.44, 0.5, "赎回部分消费基金");
  // Unlike the dividend above, this brings units: 80.82 at 1.0702 is about 86.5. Fund 601 ends
  // with 9,541.92 units.
  Trade(TTT_FundReInvest, 601, 6, 12, 1.0702, 80.82, 86.5, 0, "分红再投资");
  BookContext::Ensure<TPriceMemory>().Load();
  PriceMemory()->Put(601, Rmb, false, M(1.0702), M(1), QDate(2024, 6, 14));
  PriceMemory()->Put(602, Rmb, false, M(2.4877), M(1), QDate(2024, 6, 14));
  BuildAcctObjBalance();
  TOpenFundsRegisterFm form;
  form.ObjectID = Funds;
  form.resize(1000, 580);
  form.move(60, 20);
  form.show();
  form.RefreshData();
  if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("overview"))
    form.SetPage(1);
  bool saved = false;
  // The timer can only fire inside exec() below, and exit(0) then ends that loop. If the loop ends
  // earlier, saved stays false and the program returns 1. Since the whole screen is grabbed,
  // whatever covers the window shows in the picture.
  QTimer::singleShot(800, &form, [&] {
    saved = QGuiApplication::primaryScreen()->grabWindow(0).save(picture);
    QCoreApplication::exit(0);
  });
  QApplication::exec();
  FreeDicTableList();
  return saved ? 0 : 1;
}
