// A look at the treasury-bond register (not a test): a book with a few months of
// household income and expenses, money moved into a bond account and a few bond
// trades, the register shown and saved as a picture.
//
//   bond_look <picture.png> [overview]
//
// With "overview" the account's overview page with the holdings tree is shown.
#include "DicTableUT.h"
#include "LookBook.h"
#include "ModelFixture.h"
#include "NMarketDebtRegisterFm.h"
#include "PriceMemory.h"
#include "SettingUT.h"
#include "StockTrans.h"
#include "LookStart.h"

#include <QApplication>

namespace {
using ModelTest::M;
// Writes bonds straight into the tables, then saves transactions on one bond account and pictures
// that account's register. The bond ids 601 to 603 link the object rows, the trades and the
// remembered prices. Objects have to exist before the lists are built and the trades saved, and
// the balances are built once all entries are in.
constexpr int BondAcct = 9;

// A bond takes two rows under the same id, one in the general object table and one with its terms.
// The end date is bound before the pay dates, unlike the parameter order. A null pay2 is stored as
// SQL NULL, for a bond with a single pay date.
void AddBond(int id, const char *name, const char *pay1, const char *pay2, const char *end)
{
  ModelTest::Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 5, ?)"),
                  {id, QString::fromUtf8(name)});
  ModelTest::Exec(QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, PubDate, EndDate, Rate, PayDate1, "
                                 "PayDate2, PayType, ParValue, TaxFlag, CurrType) "
                                 "values (?, ?, '2023-03-01', ?, 0.03, ?, ?, 0, 1000000, 0, 1)"),
                  {id, QString::fromUtf8(name), QString::fromLatin1(end), QString::fromLatin1(pay1),
                   pay2 ? QVariant(QString::fromLatin1(pay2)) : QVariant()});
}

// The interest, per 100 of face value, travels in Commission. Nothing is calculated here, so money
// must already agree with the other figures. The cast to a reference throws std::bad_cast for a
// type that is not a TStockTrans.
void Trade(int type, int bond, int month, int day, double face, double price, double interest, double fee,
           double money)
{
  std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(type, StoreBook);
  auto &trade = dynamic_cast<TStockTrans &>(*t);
  trade.SetAccount(BondAcct);
  trade.SecurityID = bond;
  trade.Price = price;
  trade.Commission = M(interest);
  trade.TotalFee = M(fee);
  trade.SetQuantity(M(face));
  trade.SetMoney(M(money));
  trade.SetTransDate(QDate(2024, month, day));
  trade.Save();
}
}  // namespace

int main(int argc, char **argv)
{
  KvLook::TStart<ModelTest::Book> look(argc, argv);
  const QString picture = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bond-register.png");
  ModelTest::AddAcct(BondAcct, 9, ModelTest::Rmb, QStringLiteral("我的国债"));
  AddBond(601, "2023年凭证式国债(一期)", "2023-03-10", nullptr, "2026-03-10");
  AddBond(602, "2024年储蓄国债(二期)", "2024-04-10", "2024-10-10", "2029-04-10");
  AddBond(603, "2022年记账式国债(五期)", "2022-06-20", "2022-12-20", "2027-06-20");
  RecreateDicTableList();
  LookBook::AddHouseholdMonths();
  LookBook::MoveInto(BondAcct, 60000, QDate(2024, 3, 5));
  Trade(TTT_NMarketBondBuy, 601, 3, 10, 20000, 100, 0, 0, 20000);
  // Worked through: 15,000 at 100.25 per 100 is 15,037.50, plus interest of 0.05 per 100 (7.50)
  // and the fee of 5, gives 15,050.
  Trade(TTT_NMarketBondBuy, 602, 4, 12, 15000, 100.25, 0.05, 5, 15050);
  Trade(TTT_NMarketBondBuy, 603, 4, 20, 10000, 101.25, 1.5, 5, 10280);
  Trade(TTT_NMarketInterest, 603, 6, 20, 0, 0, 0, 0, 124.5);
  // On a sale the fee is taken off: 4,072 for the face value plus 84 interest less 3 gives 4,153,
  // and 6,000 of bond 603 remain.
  Trade(TTT_NMarketBondSell, 603, 6, 3, 4000, 101.8, 2.1, 3, 4153);
  Trade(TTT_NMarketBondCashAhead, 601, 6, 8, 5000, 99.5, 2.1, 0, 5080);
  TPriceMemory &prices = BookContext::Ensure<TPriceMemory>();
  prices.Load();
  // Prices here are per 1 of face value, while the trades quote them per 100.
  prices.Put(601, ModelTest::Rmb, false, M(1.012), M(1), ModelTest::Today());
  prices.Put(602, ModelTest::Rmb, false, M(1.004), M(1), ModelTest::Today());
  BuildAcctObjBalance();
  TNMarketDebtRegisterFm form;
  form.ObjectID = BondAcct;
  form.resize(1060, 600);
  form.move(60, 20);
  form.show();
  form.RefreshData();
  if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("overview"))
    form.SetPage(1);
  QApplication::processEvents();
  const bool saved = form.grab().save(picture);
  // Freed while look still holds the book, the same order as RegisterCase::DropBook().
  FreeDicTableList();
  return saved ? 0 : 1;
}
