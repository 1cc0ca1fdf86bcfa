/*
 * Sets up a small book and builds unsaved transaction objects to be saved into it. Constructing
 * Fixture fills the book in a fixed order, because the account constants must match the keys the
 * accounts get. Cases pairs each type and form with a maker, a function that builds a new entry
 * dated Day when it is given a Fixture. FindCase turns a type and form into an index, and SaveCase
 * runs the maker and saves the result. A Fixture must therefore exist before an entry is made or
 * saved, while the list itself can be built without one.
 */
#pragma once
// A small book with an account of every kind an entry touches, and one entry of every
// transaction type in each form it is saved in (with the accounts its rows touch), for
// the tests and pictures of entries opened for editing from a register.
#include "BondCalc.h"
#include "BookServices.h"
#include "CashTrans.h"
#include "DepositAcct.h"
#include "DepositTrans.h"
#include "DicTableUT.h"
#include "GoodsTrans.h"
#include "InvestAccts.h"
#include "InvestDlgFixture.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "StockTrans.h"
#include "TransObject.h"
#include "sdObject.h"

#include <functional>

namespace EditCases {
using namespace ModelTest;

// Accounts of the fixture book (1 cash, 2 bank, 3 foreign exchange come with it).
inline constexpr int UsdBank = 4, Stock = 5, StockL = 6, BondA = 7, BondL = 8, Funds = 9, FundsL = 10, Goods = 11,
              Policy = 12, Deposit = 13, Loan = 14, Lent = 15, House = 16;
// A share, an exchange bond, a treasury bond and a fund.
inline constexpr int Share = 501, ExBond = 502, Bond = 601, Fund = 701;
inline constexpr int IncomeCat = 3, ExpenseCat = 4;
// The deposit begins on 2023-06-10 for 12 months, so it falls due on this very day, and the goods
// bought on 2024-03-01 are already held by then.
inline const QDate Day(2024, 6, 10);

// Writes only the common row of an object. The caller adds the row with its details, in the table
// of its kind, under the same id.
inline void AddObject(int id, int kind, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, ?, ?)"),
       {id, kind, name});
}

inline void Link(int acct, int cash) { Exec(QStringLiteral("update TBStdAcct set CAcct=? where ID=?"), {cash, acct}); }

// The key is assigned by Save, so it depends on how many accounts were saved before. A mismatch
// with the constant stops the program here, before entries could go to the wrong account.
template <class A> void SaveAcct(A &acct, int id)
{
  if (!acct.Save() || acct.ID != id)
    qFatal("cannot save fixture account %d", id);
}

// The sign of corpus tells the direction: -12000 is money owed, 12000 is money lent out. The
// remaining sum starts equal to it.
inline void AddLoan(int id, const QString &name, Money corpus)
{
  TDebtAcct loan;
  loan.Name = name;
  loan.CurrType = Rmb;
  loan.CAcct = Cash;
  loan.BeginDate = QDate(2024, 1, 10);
  loan.SetPayMode(1);
  loan.SetCorpusSum(corpus);
  loan.SetRemainSum(corpus);
  // The rate is a fraction, unlike the percent figure given to the deposit. 12000 at 0.06 a year
  // gives 720, or 60 a month.
  loan.SetAnnualRate(0.06);
  loan.SetTimesRemain(12, 10);
  SaveAcct(loan, id);
}

// One account of every kind an entry can touch, holdings to sell from, a household item.
struct Fixture {
  Fixture();

  // Members are constructed before the constructor's body runs, so the book is there when the body
  // starts to write rows.
  Book book;
  // The item's key is known only after it is saved, which is why the makers take the Fixture as an
  // argument instead of using a constant.
  int Sofa = 0;
};

// ---- the entries ------------------------------------------------------------------------

using TMaker = std::function<std::unique_ptr<TStdTransaction>(const Fixture &)>;

// Dates the entry and hands it over as the base type. The date is the last thing set, after the
// maker has filled in the other fields.
template <class T> std::unique_ptr<TStdTransaction> Made(std::unique_ptr<T> t)
{
  t->SetTransDate(Day);
  return t;
}

// Serves the balance adjustments of cash, assets, insurance and loans. The type must be one whose
// object is a TAcctBalaAdjust, since the cast result is used directly.
inline TMaker Adjust(int type, int acct, int obj, double amount)
{
  // Captures by value, so the maker outlives the arguments, and each call builds a separate entry.
  return [=](const Fixture &) {
    auto t = TStdTransaction::CreateByType(type);
    auto *a = dynamic_cast<TAcctBalaAdjust *>(t.get());
    a->SetAccount(acct);
    // SetAccount may already have chosen an object for the account. obj only fills the gap and
    // never overrides that choice.
    if (a->TransObjectID == 0)
      a->TransObjectID = obj;
    a->SetAmount(M(amount));
    return Made(std::move(t));
  };
}

// Takes no type, because one class covers both and the category tells income from expense. The
// type written in the case must agree with the category.
inline TMaker IncExp(int category, double amount)
{
  return [=](const Fixture &) {
    auto t = std::make_unique<TIncExp>();
    t->SetCategory(category);
    t->SetAccount(Cash);
    t->SetAmount(M(amount));
    return Made(std::move(t));
  };
}

inline TMaker Xfer(int type, int from, int fromCurrency, double fromAmount, int to, int toCurrency, double toAmount)
{
  return [=](const Fixture &) {
    auto t = TStdTransaction::CreateByType(type);
    auto *x = dynamic_cast<TXfer *>(t.get());
    x->FromAcct = from;
    x->FromCurrencyID = fromCurrency;
    x->SetFromAmount(M(fromAmount));
    x->ToAcct = to;
    x->ToCurrencyID = toCurrency;
    x->ToAmount = M(toAmount);
    // The price is units of the target currency for one of the source: 100 dollars to 720 yuan
    // gives 7.2, and 720 yuan to 100 dollars about 0.139. fromAmount must not be zero.
    x->Price = toAmount / fromAmount;
    return Made(std::move(t));
  };
}

// A trade of type on acct with the money on cash (0: the account's own or linked one).
inline TMaker Trade(int type, int acct, int cash, int security, double quantity, double price, double money,
             double fee = 0, double commission = 0)
{
  // The money is taken as given and not worked out from quantity, price and fee, so the caller
  // must pass figures that agree.
  return [=](const Fixture &) {
    auto t = TStdTransaction::CreateByType(type);
    auto *s = dynamic_cast<TStockTrans *>(t.get());
    s->SetAccount(acct);
    s->SecurityID = security;
    s->CashAcct = cash;
    s->SetQuantity(M(quantity));
    s->SetMoney(M(money));
    s->Price = price;
    s->TotalFee = M(fee);
    s->Commission = M(commission);
    return Made(std::move(t));
  };
}

// Moves a holding in or out without any money side, so only acct is touched. The cases pass a cost
// for what comes in and 0 for what goes out.
inline TMaker Move(int type, int acct, int security, double quantity, double cost)
{
  return [=](const Fixture &) {
    auto t = std::make_unique<TStockIn>(StoreBook, type);
    // The three outgoing types replace the object just made. A new outgoing type has to be added
    // to this test, or it would be built as a TStockIn.
    if (type == TTT_StockOut || type == TTT_NMarketBondOut || type == TTT_FundOut)
      t = std::make_unique<TStockOut>(StoreBook, type);
    t->SetAccount(acct);
    t->TransObjectID = security;
    t->SetAmount(M(quantity));
    t->SetCost(M(cost));
    return Made(std::move(t));
  };
}

// The money always leaves the fixture's deposit. Principal and interest stay separate figures,
// such as 10000 and 150 at maturity.
inline TMaker Withdraw(int type, int to, double principal, double interest)
{
  return [=](const Fixture &) {
    std::unique_ptr<TCashwithdraw> t;
    if (type == TTT_FixedDepositMature)
      t = std::make_unique<TFixedDepositMature>();
    else
      t = std::make_unique<TCashwithdraw>();
    t->FromAcct = Deposit;
    t->ToAcct = to;
    t->CurrencyID = Rmb;
    t->Principal = M(principal);
    t->Interest = M(interest);
    // Only the maturity entry can renew, and it does so when the target is the deposit itself. For
    // a plain withdrawal the cast gives null and the step is skipped.
    if (auto *m = dynamic_cast<TFixedDepositMature *>(t.get()))
      m->Renew = to == Deposit;
    return Made(std::move(t));
  };
}

// Lending and borrowing share this class and both take a positive amount. The type, not the sign,
// tells which way the money goes.
inline TMaker Lend(int type, int loan, double amount)
{
  return [=](const Fixture &) {
    auto t = TStdTransaction::CreateByType(type);
    auto *l = dynamic_cast<TDebtLend *>(t.get());
    l->LoanAcct = loan;
    l->CashAcct = Cash;
    l->SetAmount(M(amount));
    return Made(std::move(t));
  };
}

// The two parts are given apart, so a repayment of 1000 with 60 interest stands for 1060 in cash.
inline TMaker Repay(int type, int loan, double principal, double interest)
{
  return [=](const Fixture &) {
    auto t = TStdTransaction::CreateByType(type);
    auto *r = dynamic_cast<TDebtwithdrawal *>(t.get());
    r->LoanAcct = loan;
    r->CashAcct = Cash;
    r->SetPrincipal(M(principal));
    r->SetInterest(M(interest));
    return Made(std::move(t));
  };
}

// Reads the item's key from the Fixture when the maker is called, so the Fixture must have saved
// the item by then.
inline TMaker Goods_(int type, double quantity, double price, double money)
{
  return [=](const Fixture &f) {
    auto t = TStdTransaction::CreateByType(type);
    auto *g = dynamic_cast<TPracAssetBuy *>(t.get());
    g->GoodsAcct = Goods;
    g->ItemObjectID = f.Sofa;
    g->CashAcct = Cash;
    g->SetQuantity(M(quantity));
    g->SetMoney(M(money));
    g->Price = price;
    return Made(std::move(t));
  };
}

// value is what the asset changes by and money is what the bank account pays or gets. The
// difference is the gain or loss: investing 480000 for a value of 500000 gains 20000. Any type
// other than TTT_AssetInvest builds an encashment.
inline TMaker Asset(int type, double value, double money)
{
  return [=](const Fixture &) {
    std::unique_ptr<TStdTransaction> t;
    if (type == TTT_AssetInvest) {
      auto a = std::make_unique<TAssetInvest>();
      a->AssetAcct = House;
      a->CashAcct = Bank;
      a->SetValue(M(value));
      a->SetMoney(M(money));
      t = std::move(a);
    } else {
      auto a = std::make_unique<TAssetEncash>();
      a->AssetAcct = House;
      a->CashAcct = Bank;
      a->SetValue(M(value));
      a->SetMoney(M(money));
      t = std::move(a);
    }
    return Made(std::move(t));
  };
}

// Premiums and benefits go through the same class with positive amounts, so the type alone
// separates money paid from money received.
inline TMaker Insure(int type, double amount)
{
  return [=](const Fixture &) {
    auto t = TStdTransaction::CreateByType(type);
    auto *i = dynamic_cast<TInsurePayFee *>(t.get());
    i->InsureAcct = Policy;
    i->CashAcct = Cash;
    i->SetAmount(M(amount));
    return Made(std::move(t));
  };
}

inline Fixture::Fixture()
{
  // The accounts down to the policy get their keys from the constants. The deposit, the loans and
  // the house are saved through the model and must follow in the order of their constants, 13 to
  // 16.
  AddAcct(UsdBank, 2, Usd, QStringLiteral("美元活期"));
  AddAcct(Stock, 8, Rmb, QStringLiteral("股票账户"));
  AddAcct(StockL, 8, Rmb, QStringLiteral("股票关联"));
  Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, 1), (?, 1)"), {Stock, StockL});
  AddAcct(BondA, 9, Rmb, QStringLiteral("国债账户"));
  AddAcct(BondL, 9, Rmb, QStringLiteral("国债关联"));
  AddAcct(Funds, 10, Rmb, QStringLiteral("基金账户"));
  AddAcct(FundsL, 10, Rmb, QStringLiteral("基金关联"));
  AddAcct(Goods, 11, Rmb, QStringLiteral("家居"));
  AddAcct(Policy, 13, Rmb, QStringLiteral("养老保险"));
  Exec(QStringLiteral("insert into TBInsure (AcctID, InsureType, AsSave, IsForLife, BeginDate, EndDate, Years) "
                      "values (?, 0, 1, 0, '2024-01-01', '2034-01-01', 10)"),
       {Policy});
  // Only the second account of each pair is linked to the bank. The first stays without a link,
  // which gives the two forms of a trade, own money and bank money.
  for (const int acct : {StockL, BondL, FundsL})
    Link(acct, Bank);
  TFixedDepositAcct d;
  d.Name = QStringLiteral("一年定期");
  d.CurrType = Rmb;
  d.DepositKind = dkLumpSum;
  d.InitSum = M(10000);
  d.Term = 12;
  d.BeginDate = QDate(2023, 6, 10);
  d.SetYearRate(1.5);
  // 10000 at 1.5 percent for 12 months earns 150, the same interest the maturity cases pay out.
  d.EndAmount = M(10150);
  d.SetRemind(false);
  SaveAcct(d, Deposit);
  AddLoan(Loan, QStringLiteral("房贷"), M(-12000));
  AddLoan(Lent, QStringLiteral("借给老王"), M(12000));
  TAssetAcct house;
  house.Name = QStringLiteral("住房");
  house.CurrType = Rmb;
  house.AssetName = QStringLiteral("两居室");
  SaveAcct(house, House);

  AddObject(Share, 3, QStringLiteral("甲股"));
  AddObject(ExBond, 3, QStringLiteral("国债七"));
  // Both are securities of the same object kind and currency. SecuType, 1 or 4, is what sets the
  // share and the exchange bond apart.
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (?, '甲股', '600001', 1, 1), (?, '国债七', '010107', 4, 1)"),
       {Share, ExBond});
  AddObject(Bond, 5, QStringLiteral("23国债01"));
  Exec(QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, PubDate, EndDate, Rate, PayType, ParValue, "
                      "TaxFlag, CurrType) "
                      "values (?, '23国债01', '2023-03-01', '2028-03-01', 0.03, 0, 1000000, 0, 1)"),
       {Bond});
  AddObject(Fund, 4, QStringLiteral("债券基金"));
  Exec(QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType, SGRate, SHRate) "
                      "values (?, '债券基金', '债券基金', '000001', 1, 0.015, 0.005)"),
       {Fund});
  // Both accounts of a pair hold the same quantities, so a sale can run in either form.
  for (const int acct : {Stock, StockL}) {
    AddHolding(acct, Share, 20000, 200000, 11);
    AddHolding(acct, ExBond, 20000, 20000, 11);
  }
  for (const int acct : {BondA, BondL})
    AddHolding(acct, Bond, 50000, 50000, 20);
  for (const int acct : {Funds, FundsL})
    AddHolding(acct, Fund, 20000, 20000, 27);
  // What the other accounts hold before the entry, so that no entry takes out more than is there.
  AddHolding(Forex, Usd, 10000, 0, TTT_CashAdjust);
  // The exchange account holds yuan as well as dollars, because the case that buys dollars pays
  // its 720 yuan from this same account.
  AddHolding(Forex, Rmb, 10000, 0, TTT_CashAdjust);
  AddHolding(Deposit, Rmb, 10000, 0, TTT_CashAdjust);
  AddHolding(Policy, Rmb, 1000, 0, TTT_InsurePayFee);
  AddHolding(Loan, Rmb, -12000, 0, TTT_DebtBorrow);
  // These steps follow the rows written straight into the tables and come before the item and its
  // purchase are saved through the model. Rows added by SQL belong above them.
  FeeCalc().Reset();
  RecreateDicTableList();
  BuildAcctObjBalance();
  BookContext::Ensure<TPriceMemory>().Load();
  TPracObject sofa;
  sofa.PracName = QStringLiteral("沙发");
  sofa.SetPracType(3);
  sofa.Value = sofa.InitValue = M(2000);
  if (!sofa.Save())
    qFatal("cannot save the fixture item");
  // Must be set before the purchase below, whose maker reads it through *this.
  Sofa = sofa.ID;
  // Three held, bought in March.
  std::unique_ptr<TStdTransaction> held = Goods_(TTT_PracAssetBuy, 3, 2000, 6000)(*this);
  // Overrides the Day that the maker set, so the goods are in hand before any case sells or counts
  // them.
  held->SetTransDate(QDate(2024, 3, 1));
  if (!held->Save())
    qFatal("cannot save the fixture purchase");
}

// type and form together identify a case, so a new case needs a pair not yet in the list. type
// must also match what make builds.
struct TCase {
  int type;
  const char *form;
  TMaker make;
  QList<int> accts;  // the accounts its rows touch
};

// The list is built once, on the first call, and stays the same afterwards, so an index into it
// remains valid for the whole run.
inline const QList<TCase> &Cases()
{
  static const QList<TCase> cases = [] {
    QList<TCase> c;
    c << TCase{TTT_CashAdjust, "up", Adjust(TTT_CashAdjust, Cash, Rmb, 100), {Cash}};
    c << TCase{TTT_Inc, "income", IncExp(IncomeCat, 45), {Cash}};
    c << TCase{TTT_Exp, "expense", IncExp(ExpenseCat, 30), {Cash}};
    c << TCase{TTT_Exp, "refund (negative)", IncExp(ExpenseCat, -30), {Cash}};
    // The items carry their own signs: 200 of income and -50 of expense leave 150. IncExp differs,
    // since there an ordinary expense is a positive 30.
    c << TCase{TTT_Split, "two items", [](const Fixture &) {
                 auto t = std::make_unique<TSplit>();
                 t->SetAccount(Cash);
                 t->Items.append({IncomeCat, M(200), QStringLiteral("利息")});
                 t->Items.append({ExpenseCat, M(-50), QString()});
                 return Made(std::move(t));
               }, {Cash}};
    c << TCase{TTT_CashXfer, "cash to bank", Xfer(TTT_CashXfer, Cash, Rmb, 100, Bank, Rmb, 100), {Cash, Bank}};
    // Both sides are the same account and only the currency differs, so one account is listed as
    // touched.
    c << TCase{TTT_CurrExchange, "dollars sold", Xfer(TTT_CurrExchange, Forex, Usd, 100, Forex, Rmb, 720), {Forex}};
    c << TCase{TTT_CurrExchange, "dollars bought", Xfer(TTT_CurrExchange, Forex, Rmb, 720, Forex, Usd, 100), {Forex}};
    c << TCase{TTT_CurrChgXfer, "yuan to dollars", Xfer(TTT_CurrChgXfer, Bank, Rmb, 720, UsdBank, Usd, 100),
               {Bank, UsdBank}};
    c << TCase{TTT_Reconcile, "found more", [](const Fixture &) {
                 auto t = std::make_unique<TReconcile>();
                 t->AcctID = Cash;
                 t->TransObjectID = Rmb;
                 t->Amount = M(30);
                 return Made(std::move(t));
               }, {Cash}};
    c << TCase{TTT_LZCashDeposit, "paid in", Xfer(TTT_LZCashDeposit, Bank, Rmb, 1000, Deposit, Rmb, 1000),
               {Bank, Deposit}};
    c << TCase{TTT_Cashwithdraw, "with interest", Withdraw(TTT_Cashwithdraw, Cash, 1000, 25), {Deposit, Cash}};
    c << TCase{TTT_FixedDepositMature, "to the bank", Withdraw(TTT_FixedDepositMature, Bank, 10000, 150),
               {Deposit, Bank}};
    // The target equals the source, which makes the maker set Renew, and no second account is
    // touched.
    c << TCase{TTT_FixedDepositMature, "renewed", Withdraw(TTT_FixedDepositMature, Deposit, 10000, 150), {Deposit}};
    c << TCase{TTT_StockIn, "shares in", Move(TTT_StockIn, Stock, Share, 100, 1000), {Stock}};
    c << TCase{TTT_StockOut, "shares out", Move(TTT_StockOut, Stock, Share, 100, 0), {Stock}};
    // Trades: the money on the investment account itself, or on the linked bank account.
    struct TTrade {
      int type;
      int security;
      double quantity, price, money, fee, commission;
    };
    // The money includes the fee: 1000 x 10.5 + 44 = 10544 for the purchase, 500 x 12 - 15 = 5985
    // for the sale. The bond's price is for 100 of face value, so 5000 at 101 gives 5050. A
    // dividend has neither quantity nor price.
    const QList<TTrade> stock = {{TTT_StockBuy, Share, 1000, 10.5, 10544, 44, 31.5},
                                 {TTT_StockSell, Share, 500, 12, 5985, 15, 18},
                                 {TTT_StockQuota, Share, 200, 12, 2400, 0, 0},
                                 {TTT_StockBuyNew, Share, 1000, 5, 5000, 0, 0},
                                 {TTT_StockInterest, Share, 0, 0, 300, 0, 0},
                                 {TTT_StockBondMature, ExBond, 5000, 101, 5050, 0, 0}};
    // Prices are again for 100 of face value: 10000 at 101 costs 10100.
    const QList<TTrade> bonds = {{TTT_NMarketBondBuy, Bond, 10000, 101, 10100, 0, 0},
                                 {TTT_NMarketBondSell, Bond, 5000, 101, 5050, 0, 0},
                                 {TTT_NMarketBondMature, Bond, 20000, 100, 20000, 0, 0},
                                 {TTT_NMarketBondCashAhead, Bond, 5000, 100, 5000, 0, 0},
                                 {TTT_NMarketInterest, Bond, 0, 0, 600, 0, 0}};
    // The fees follow the rates in the fund's row: 1000 x 0.015 = 15 on buying, and 5250 x 0.005 =
    // 26.25 on selling, which leaves 5223.75.
    const QList<TTrade> funds = {{TTT_FundBuy, Fund, 1000, 1, 1015, 15, 0},
                                 {TTT_FundSell, Fund, 5000, 1.05, 5223.75, 26.25, 0},
                                 {TTT_FundInterest, Fund, 0, 0, 200, 0, 0},
                                 {TTT_FundReInvest, Fund, 200, 1, 200, 0, 0}};
    // Turns each row into two cases, so the 15 rows of the three lists give 30. With cash 0 only
    // the investment account is touched; with Bank the linked account and the bank both are.
    auto trades = [&c](const QList<TTrade> &list, int own, int linked) {
      for (const TTrade &t : list) {
        c << TCase{t.type, "own money", Trade(t.type, own, 0, t.security, t.quantity, t.price, t.money, t.fee,
                                              t.commission), {own}};
        c << TCase{t.type, "bank money", Trade(t.type, linked, Bank, t.security, t.quantity, t.price, t.money,
                                               t.fee, t.commission), {linked, Bank}};
      }
    };
    trades(stock, Stock, StockL);
    // Bonus shares bring no money, so there is no bank form and the trade stays out of the list
    // above.
    c << TCase{TTT_StockDivid, "bonus shares", Trade(TTT_StockDivid, Stock, 0, Share, 100, 0, 0), {Stock}};
    c << TCase{TTT_NMarketBondIn, "bonds in", Move(TTT_NMarketBondIn, BondA, Bond, 10000, 10000), {BondA}};
    c << TCase{TTT_NMarketBondOut, "bonds out", Move(TTT_NMarketBondOut, BondA, Bond, 5000, 0), {BondA}};
    trades(bonds, BondA, BondL);
    c << TCase{TTT_FundIn, "units in", Move(TTT_FundIn, Funds, Fund, 1000, 1000), {Funds}};
    c << TCase{TTT_FundOut, "units out", Move(TTT_FundOut, Funds, Fund, 1000, 0), {Funds}};
    trades(funds, Funds, FundsL);
    // Dividends that lower the holding's cost instead of counting as income.
    for (const TTrade &t :
         {TTrade{TTT_StockInterest, Share, 0, 0, 300, 0, 0}, TTrade{TTT_FundInterest, Fund, 0, 0, 200, 0, 0}}) {
      const int acct = t.type == TTT_StockInterest ? Stock : Funds;
      const TMaker income = Trade(t.type, acct, 0, t.security, 0, 0, t.money);
      // Wraps the ordinary dividend's maker and sets the flag on what it returns. The inner maker
      // is captured by value, because the loop's variable is gone when the case is run.
      c << TCase{t.type, "lowers the cost", [income](const Fixture &f) {
                   std::unique_ptr<TStdTransaction> dividend = income(f);
                   dynamic_cast<TStockInterest &>(*dividend).ReduceCost = true;
                   return dividend;
                 }, {acct}};
    }
    // Has the same 200 units and 200 of money as the reinvestment in the funds list, so the two
    // differ only in the NoCost flag.
    c << TCase{TTT_FundReInvest, "no cost", [](const Fixture &) {
                 auto t = std::make_unique<TFundReInvest>();
                 t->SetAccount(Funds);
                 t->SecurityID = Fund;
                 t->NoCost = true;
                 t->SetQuantity(M(200));
                 t->SetMoney(M(200));
                 t->Price = 1;
                 return Made(std::move(t));
               }, {Funds}};
    c << TCase{TTT_DebtLend, "lent", Lend(TTT_DebtLend, Lent, 5000), {Lent, Cash}};
    c << TCase{TTT_DebtBorrow, "borrowed", Lend(TTT_DebtBorrow, Loan, 12000), {Loan, Cash}};
    c << TCase{TTT_DebtPay, "repaid", Repay(TTT_DebtPay, Loan, 1000, 60), {Loan, Cash}};
    c << TCase{TTT_Debtwithdrawal, "collected", Repay(TTT_Debtwithdrawal, Lent, 1000, 60), {Lent, Cash}};
    // 982.80 and 50 make 1032.80, the level monthly instalment of 12000 over 12 months at 0.5
    // percent a month.
    c << TCase{TTT_DebtStagePay, "instalment paid", Repay(TTT_DebtStagePay, Loan, 982.8, 50), {Loan, Cash}};
    c << TCase{TTT_DebtStageWithdrawal, "instalment collected", Repay(TTT_DebtStageWithdrawal, Lent, 982.8, 50),
               {Lent, Cash}};
    c << TCase{TTT_PracAssetBuy, "bought", Goods_(TTT_PracAssetBuy, 2, 2000, 4000), {Goods, Cash}};
    c << TCase{TTT_PracAssetSell, "sold", Goods_(TTT_PracAssetSell, 1, 1500, 1500), {Goods, Cash}};
    // Does not go through Made: here the date is set before the amount, where Made would set it
    // last.
    c << TCase{TTT_PracInOut, "counted", [](const Fixture &f) {
                 auto t = std::make_unique<TPracInOut>();
                 t->SetAccount(Goods);
                 t->TransObjectID = f.Sofa;
                 t->SetTransDate(Day);
                 t->SetAmount(M(5));
                 // The conversion is spelled out because the maker must return a pointer to the
                 // base type.
                 return std::unique_ptr<TStdTransaction>(std::move(t));
               }, {Goods}};
    c << TCase{TTT_AssetInvest, "with a gain", Asset(TTT_AssetInvest, 500000, 480000), {House, Bank}};
    c << TCase{TTT_AssetEncash, "with a gain", Asset(TTT_AssetEncash, 300000, 320000), {House, Bank}};
    // Here the asset gains 450000 for 480000 paid, a loss of 30000. The encashment below gets
    // 280000 for 300000, a loss of 20000.
    c << TCase{TTT_AssetInvest, "with a loss", Asset(TTT_AssetInvest, 450000, 480000), {House, Bank}};
    c << TCase{TTT_AssetEncash, "with a loss", Asset(TTT_AssetEncash, 300000, 280000), {House, Bank}};
    c << TCase{TTT_AssetIncrement, "up", Adjust(TTT_AssetIncrement, House, Rmb, 1000), {House}};
    // The amount is positive for a fall in value too, as the type carries the direction.
    c << TCase{TTT_AssetDevaluate, "down", Adjust(TTT_AssetDevaluate, House, Rmb, 1000), {House}};
    c << TCase{TTT_InsurePayFee, "premium", Insure(TTT_InsurePayFee, 2000), {Policy, Cash}};
    c << TCase{TTT_InsureOver, "final benefit", Insure(TTT_InsureOver, 5000), {Policy, Cash}};
    c << TCase{TTT_InsureGetFee, "benefit", Insure(TTT_InsureGetFee, 800), {Policy, Cash}};
    c << TCase{TTT_InsureBalaIn, "value in", Adjust(TTT_InsureBalaIn, Policy, Rmb, 100), {Policy}};
    c << TCase{TTT_InsureBalaOut, "value out", Adjust(TTT_InsureBalaOut, Policy, Rmb, 100), {Policy}};
    c << TCase{TTT_DebtAdjust, "written off", Adjust(TTT_DebtAdjust, Loan, Rmb, 500), {Loan}};
    c << TCase{TTT_InvestFee, "fee", [](const Fixture &) {
                 auto t = std::make_unique<TInvestFee>();
                 t->SetAccount(Stock);
                 // true makes it a fee and false, in the next case, interest; the transaction type
                 // is the same for both.
                 t->SetFeeKind(true);
                 t->SetAmount(M(8));
                 return Made(std::move(t));
               }, {Stock}};
    c << TCase{TTT_InvestFee, "interest", [](const Fixture &) {
                 auto t = std::make_unique<TInvestFee>();
                 t->SetAccount(Stock);
                 t->SetFeeKind(false);
                 t->SetAmount(M(3));
                 return Made(std::move(t));
               }, {Stock}};
    return c;
  }();
  return cases;
}

// Saves the case's entry through the model: its key, 0 when the book refuses it.
inline int SaveCase(const TCase &c, const Fixture &f)
{
  std::unique_ptr<TStdTransaction> t = c.make(f);
  return t->Save() ? t->ID : 0;
}

// The index of the case of type and form; ends the program when there is none.
inline int FindCase(int type, const char *form)
{
  // Compares the text of form exactly, upper and lower case included, and not the pointers, so any
  // equal string finds the case.
  for (int i = 0; i < Cases().size(); ++i)
    if (Cases().at(i).type == type && qstrcmp(Cases().at(i).form, form) == 0)
      return i;
  // qFatal does not return, so no index needs to be given for a missing case.
  qFatal("no case %d %s", type, form);
}

}  // namespace EditCases
