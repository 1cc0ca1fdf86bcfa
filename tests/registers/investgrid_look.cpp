// A look at trades typed into the investment registers' grids (not a test): a book with
// a stock, an open-fund and a treasury-bond account and a few trades of each, grid entry
// on, the register of the family asked for shown with a new row half typed (its amounts
// proposed) and saved as a picture.
//
//   investgrid_look <picture.png> stock|fund|bond [live]
//
// With "live" the window stays open to be driven by hand (xdotool) instead.
#include "CashTrans.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "NMarketDebtRegisterFm.h"
#include "OpenFundsRegisterFm.h"
#include "PriceMemory.h"
#include "RegisterModel.h"
#include "SecurityRegisterFm.h"
#include "SettingUT.h"
#include "StockTrans.h"
#include "LookStart.h"

#include <QApplication>

namespace {
using ModelTest::Exec;
using ModelTest::M;
// Builds three investment accounts with one object each, then opens the register of the chosen
// family and types a sale into its new row without saving it. The account and object ids are
// shared by the table rows, the trades and the typed row. The family decides the form, account,
// object and figures; from there on the code is common, working through the base class of the
// registers. Tables are filled before the lists are rebuilt, and the balances follow the last
// trade.
constexpr int Stock = 8, Bonds = 9, Funds = 10;

// Each object needs a row in the general table and one in the table of its kind, under the same
// id. Stock and fund names there are code and name joined by character 4; the bond has its name
// alone.
void AddObjects()
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (501, 3, ?)"),
       {QStringLiteral("600036") + QChar(4) + QStringLiteral("招商银行")});
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (501, '招商银行', '600036', 1, 1)"));
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (601, 4, ?)"),
       {QStringLiteral("110022") + QChar(4) + QStringLiteral("易方达消费行业")});
  Exec(QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType, SGRate, SHRate) "
                      "values (601, '易方达消费行业', '易方达消费行业', '110022', 1, 0.015, 0.005)"));
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (701, 5, ?)"),
       {QStringLiteral("2024年储蓄国债(二期)")});
  Exec(QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, PubDate, EndDate, Rate, PayDate1, PayDate2, "
                      "PayType, ParValue, TaxFlag, CurrType) values (701, '2024年储蓄国债(二期)', '2024-04-10', "
                      "'2029-04-10', 0.03, '2024-04-10', '2024-10-10', 0, 1000000, 0, 1)"));
}

// The fixed date, 5 March, lies before the earliest trade on 12 March, so the money is in the
// account by then.
void MoveIn(int acct, double amount)
{
  TCashXfer in;
  in.SetFromAcct(ModelTest::Bank);
  in.SetToAcct(acct);
  in.SetCurrency(ModelTest::Rmb);
  in.SetAmount(M(amount));
  in.SetTransDate(QDate(2024, 3, 5));
  in.Save();
}

// Trades fall on the 12th of the month. The money is taken as given and no fee is set: 1,000
// shares at 35.2 are 35,200, while the purchase is entered with 35,235.20. A type that is not a
// TStockTrans makes the cast throw std::bad_cast.
void Trade(int acct, int type, int object, int month, double quantity, double price, double money)
{
  std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(type, StoreBook);
  auto &trade = dynamic_cast<TStockTrans &>(*t);
  trade.SetAccount(acct);
  trade.SecurityID = object;
  trade.Price = price;
  trade.SetQuantity(M(quantity));
  trade.SetMoney(M(money));
  trade.SetTransDate(QDate(2024, month, 12));
  trade.Save();
}
}  // namespace

int main(int argc, char **argv)
{
  KvLook::TStart<ModelTest::Book> look(argc, argv, {.GridEdit = true});
  const QString picture = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("invest-grid.png");
  const QString family = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("stock");
  // Being the third argument, "live" needs a picture name and a family before it, although no
  // picture is written then.
  const bool live = argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("live");
  ModelTest::AddAcct(Stock, 8, ModelTest::Rmb, QStringLiteral("招商证券"));
  // The stock account alone gets a second row, keyed by its account id.
  Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, 1)"), {Stock});
  ModelTest::AddAcct(Bonds, 9, ModelTest::Rmb, QStringLiteral("我的国债"));
  ModelTest::AddAcct(Funds, 10, ModelTest::Rmb, QStringLiteral("基金账户"));
  AddObjects();
  RecreateDicTableList();
  for (const int acct : {Stock, Bonds, Funds})
    MoveIn(acct, 60000);
  Trade(Stock, TTT_StockBuy, 501, 3, 1000, 35.2, 35235.2);
  Trade(Stock, TTT_StockSell, 501, 5, 400, 38.15, 15220.5);
  Trade(Funds, TTT_FundBuy, 601, 4, 7978.94, 1.2345, 10000);
  Trade(Bonds, TTT_NMarketBondBuy, 701, 4, 10000, 101.25, 10280);
  BookContext::Ensure<TPriceMemory>().Load();
  BuildAcctObjBalance();
  std::unique_ptr<TInvestRegisterFm> form;
  // These starting values are the stock case, so the last branch below only has to make the form;
  // a family other than fund or bond ends up there too.
  int acct = Stock, object = 501;
  QString price = QStringLiteral("36.5"), quantity = QStringLiteral("500");
  if (family == QLatin1String("fund")) {
    form = std::make_unique<TOpenFundsRegisterFm>();
    acct = Funds;
    object = 601;
    price = QStringLiteral("1.1");
    quantity = QStringLiteral("5000");
  } else if (family == QLatin1String("bond")) {
    form = std::make_unique<TNMarketDebtRegisterFm>();
    acct = Bonds;
    object = 701;
    price = QStringLiteral("101.25");
    quantity = QStringLiteral("10000");
  } else {
    form = std::make_unique<TSecurityRegisterFm>();
  }
  form->ObjectID = acct;
  form->resize(1180, 520);
  form->move(40, 20);
  form->show();
  form->RefreshData();
  // Hands control to the user until the application quits, and returns before anything is typed or
  // pictured.
  if (live)
    return look.App.exec();
  // A sale (a redemption) half typed: its amounts are proposed.
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->EditRow();
  // Columns are looked up by meaning, not by number, so the same steps serve all three registers.
  const QModelIndex action = m->index(row, m->Col(TRegCol::CategoryID));
  form->DBGrid->setCurrentIndex(action);
  // The action is chosen first, by the key 1 in its cell, and the object, price and quantity
  // follow. The amount is not typed: for the stock, 500 at 36.5 is 18,250 before costs. The 500
  // stay within the 600 shares left after the earlier sale.
  form->DBGrid->PressCellButton(action, QChar(u'1'));
  m->setData(m->index(row, m->Col(TRegCol::TransObjectID)), object);
  m->setData(m->index(row, m->Col(TRegCol::Price)), price);
  m->setData(m->index(row, m->Col(TRegCol::Quantity)), quantity);
  // Lets pending events, repaints among them, run before the window is grabbed.
  QApplication::processEvents();
  const bool saved = form->grab().save(picture);
  FreeDicTableList();
  return saved ? 0 : 1;
}
