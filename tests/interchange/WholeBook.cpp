/*
 * Builds one fixed household book by saving model objects, and turns a book into plain text lines
 * so that two books can be compared although their IDs differ. Make passes a single TIds through
 * the builders; each stores the IDs of what it saved and later builders refer to them, so persons,
 * market objects and categories come before accounts, and accounts before transactions and plans.
 * Transaction runs each new object through the Fill functions, which choose their work by
 * dynamic_cast. Rows, Balances and ReportTotals read the open book back. A refused save or an
 * unreadable table ends the run through qFatal.
 */
#include "WholeBook.h"

#include "AcctKinds.h"
#include "Budget.h"
#include "CashTrans.h"
#include "Category.h"
#include "DepositAcct.h"
#include "DepositTrans.h"
#include "Diary.h"
#include "GoodsTrans.h"
#include "InvestAccts.h"
#include "KvTest.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "PersonOrg.h"
#include "Remind.h"
#include "Schedule.h"
#include "Statistic.h"
#include "StockTrans.h"
#include "TransObject.h"
#include "TransRecord.h"

#include <algorithm>

namespace WholeBook {
namespace {
// Takes the amount as decimal text, so the figures of the book do not pass through a double on
// their way into Money.
Money M(const char *text) { return Money::Parse(QString::fromLatin1(text)); }

// The ID is read after the save, when the object has its row. A refusal ends the program with the
// test log, so no builder goes on to link something to the ID of an unsaved object. The text in
// what appears only in that message.
int Saved(TBaseObject &object, const char *what)
{
  if (!object.Save())
    qFatal("whole book: %s not saved: %s", what, qPrintable(KvTest::ReadLog()));
  return object.ID;
}

// Has to run before Accounts, which takes the owner of the cash account, the creditor of the loan,
// the persons of the policy and the bank's institution from the three IDs stored here. All three
// classes end up in TBPerson, where P() later finds their names.
void People(TIds &ids)
{
  TFamilies mother;
  mother.Name = QStringLiteral("妈妈");
  mother.Birth = QDate(1960, 5, 1);
  ids.Mother = Saved(mother, "family member");
  TOtherPerson tom;
  tom.Name = QStringLiteral("Tom");
  tom.Connect = QStringLiteral("139");
  ids.Tom = Saved(tom, "person");
  TInstitution bank;
  bank.Name = QStringLiteral("招商银行");
  bank.Address = QStringLiteral("深圳");
  ids.Bank0 = Saved(bank, "institution");
}

// Relies on ids.Rmb, which nothing here sets: TIds starts it at 1, the currency row the book is
// opened with. The fund, the bond and the household item are all measured in it.
void MarketObjects(TIds &ids)
{
  TCurrencyObj aud;  // an exchange (bill) currency: the book names it with its mark
  aud.ChineseName = QStringLiteral("澳元");
  aud.EnglishAbbr = QStringLiteral("AUD");
  aud.CashOrBill = 1;
  aud.RMBPrice = M("4.7");
  // The field is called Usd, but the currency saved into it is the Australian dollar. The foreign
  // exchange account and the second cash account are kept in it.
  ids.Usd = Saved(aud, "currency");
  TSecuritiesObj share;
  share.SecuCode = QStringLiteral("600036");
  share.SecuName = QStringLiteral("招商银行");
  share.SecuType = 2;
  ids.Share = Saved(share, "security");
  TOpenFundObj fund;
  fund.Code = QStringLiteral("000001");
  fund.ShortName = QStringLiteral("华夏成长");
  fund.FullName = QStringLiteral("华夏成长混合");
  fund.SGRate = 0.015;
  fund.SHRate = 0.005;
  fund.CurrType = ids.Rmb;
  ids.Fund = Saved(fund, "fund");
  TNMarketBondObject bond;
  bond.DebtName = QStringLiteral("24国债01");
  bond.PubDate = QDate(2024, 3, 1);
  bond.EndDate = QDate(2027, 3, 1);
  // Both pay dates fall on the same day and only PayCost1 is given below, so PayCost2 goes into
  // the book with its default. Rows lists all four columns, so a file that mixed the pairs up
  // would show.
  bond.PayDate1 = bond.PayDate2 = QDate(2025, 3, 1);
  bond.Rate = 2.38;
  bond.PayCost1 = M("1.19");
  bond.ParValue = M("100");
  bond.CurrType = ids.Rmb;
  ids.Bond = Saved(bond, "bond");
  // The kind has to be saved before the item, since SetPracType wants its ID. That ID is not kept
  // in TIds: Rows finds the kind's name through the item's own Type column.
  TPracType kind;
  kind.TypeName = QStringLiteral("家电");
  Saved(kind, "household item kind");
  TPracObject tv;
  tv.PracName = QStringLiteral("电视机");
  tv.Description = QStringLiteral("客厅");
  tv.SetPracType(kind.ID);
  tv.SetMeasureCurrency(ids.Rmb);
  tv.Value = M("3500");
  tv.InitValue = tv.Value;  // the full list of items carries no initial value
  ids.Tv = Saved(tv, "household item");
}

void Categories(TIds &ids)
{
  // Saves one category and returns its ID. Type 1 is used for the income category and 2 for the
  // expense categories; a parent of 0 makes a top-level category. The three calls pass different
  // Freq values, so a file that swapped them would show in Rows.
  const auto make = [](const QString &name, int type, int parent, int freq) {
    TCategory c;
    c.Name = name;
    c.CType = type;
    c.ParentID = parent;
    c.Freq = freq;
    c.Description = name + QStringLiteral("说明");
    return Saved(c, "category");
  };
  ids.Salary = make(QStringLiteral("工资"), 1, 0, 3);
  ids.Dining = make(QStringLiteral("餐饮"), 2, 0, 2);
  // The child comes last because it needs the ID that the line before has just stored.
  ids.Lunch = make(QStringLiteral("午餐"), 2, ids.Dining, 1);
}

// Common last step for the account kinds: the caller sets the fields of its own kind first, then
// the name and currency are added and the account saved. The two loans do not come through here;
// they set name and currency themselves before their checked terms.
int Account(TStdAcct &acct, const QString &name, int currency, const char *what)
{
  acct.Name = name;
  acct.CurrType = currency;
  return Saved(acct, what);
}

// The order inside matters too: the stock, bond and fund accounts name the current account as
// their cash account, so that one must already be saved. IDs from People and MarketObjects are
// used as well.
void Accounts(TIds &ids)
{
  TStdGroup group;
  group.Name = QStringLiteral("招行");
  const int groupID = Saved(group, "group");
  TCashAcct cash;
  cash.Owner = ids.Mother;
  cash.Description = QStringLiteral("家里的现金");
  ids.Cash = Account(cash, QStringLiteral("现金"), ids.Rmb, "cash account");
  TCurrentAcct bank;
  bank.Detail.SetAcctNo(QStringLiteral("6225880012345678"));
  bank.Detail.InstitutionID = ids.Bank0;
  // The group list holds IDs as text, hence the conversion. The group was saved first to have an
  // ID, and no field of TIds keeps it because Rows shows groups by name.
  bank.GroupIDs = {QString::number(groupID)};
  ids.Bank = Account(bank, QStringLiteral("工资卡"), ids.Rmb, "current account");
  TCreditCardAcct card;
  card.Limited = M("5000");
  ids.Card = Account(card, QStringLiteral("信用卡"), ids.Rmb, "credit card");
  TCheckAcct cheque;
  ids.Cheque = Account(cheque, QStringLiteral("支票户"), ids.Rmb, "cheque account");
  // The figures agree with each other: 10000 for twelve months at 2.25 percent earns 225, so
  // EndAmount is 10225. The term ends on Day itself, and the withdrawal made in FillMoneySide
  // takes out the same 10000 and 225.
  TFixedDepositAcct deposit;
  deposit.Term = 12;
  deposit.InitSum = M("10000");
  deposit.BeginDate = QDate(2023, 6, 15);
  deposit.EndDate = QDate(2024, 6, 15);
  deposit.SetYearRate(2.25);
  deposit.EndAmount = M("10225");
  ids.Deposit = Account(deposit, QStringLiteral("一年定期"), ids.Rmb, "fixed deposit");
  // a loan without a repayment plan, as its wizard makes it: two years from its start
  TDebtAcct loan;
  loan.Name = QStringLiteral("借给小王");
  loan.CurrType = ids.Rmb;
  loan.Creditor = ids.Tom;
  // Each setter tells whether it accepted its value, and the chain stops at the first refusal. The
  // corpus is positive because this money is lent out; the mortgage below has the same field
  // negative because it is owed.
  if (!loan.SetCorpusSum(M("5000")) || !loan.SetBeginDate(QDate(2024, 3, 1)) || !loan.SetAnnualRate(0.05) ||
      !loan.SetPayMode(0) || !loan.SetRemainSum(M("5000")))
    qFatal("whole book: loan terms refused");
  loan.EndDate = QDate(2026, 3, 1);
  ids.Loan = Saved(loan, "loan");
  // money borrowed, repaid in equal instalments
  TDebtAcct mortgage;
  mortgage.Name = QStringLiteral("房贷");
  mortgage.CurrType = ids.Rmb;
  // Nothing is paid off yet: 24 payments and the whole sum remain. The 24 payments of 5237.5 make
  // 125700, which is 5700 more than the 120000 borrowed. The instalment types in FillInvestment
  // are booked on this loan, because the other one has no payments to count down.
  if (!mortgage.SetCorpusSum(M("-120000")) || !mortgage.SetBeginDate(QDate(2024, 1, 15)) ||
      !mortgage.SetAnnualRate(0.045) || !mortgage.SetPayMode(1) || !mortgage.SetPayFreq(1) || !mortgage.SetTimes(24) ||
      !mortgage.SetPaySum(M("5237.5")) || !mortgage.SetRemainTimes(24) || !mortgage.SetRemainSum(M("-120000")))
    qFatal("whole book: mortgage terms refused");
  mortgage.EndDate = QDate(2026, 1, 15);
  ids.Mortgage = Saved(mortgage, "mortgage");
  TAssetAcct house;
  house.AssetName = QStringLiteral("住房");
  house.AssetValue = M("600000");
  ids.House = Account(house, QStringLiteral("住房"), ids.Rmb, "asset account");
  TSecurityAcct stock;
  stock.Code1 = QStringLiteral("A123456");
  stock.SetSecuAcctType(1);
  stock.CAcct = ids.Bank;
  ids.Stock = Account(stock, QStringLiteral("股票账户"), ids.Rmb, "stock account");
  TNMarketDebtAcct bonds;
  bonds.CAcct = ids.Bank;
  ids.BondAcct = Account(bonds, QStringLiteral("国债账户"), ids.Rmb, "bond account");
  TOpenFundAcct funds;
  funds.CAcct = ids.Bank;
  ids.FundAcct = Account(funds, QStringLiteral("基金账户"), ids.Rmb, "fund account");
  TPracAcct goods;
  ids.Goods = Account(goods, QStringLiteral("家庭物品"), ids.Rmb, "household goods account");
  TExchangeAcct forex;
  ids.Forex = Account(forex, QStringLiteral("外汇账户"), ids.Usd, "foreign exchange account");
  TInsureAcct policy;
  // Owner and insurer are the same person while the beneficiary is another, so a file that
  // confused the beneficiary with either would change the row. The dates span the same twenty
  // years as Years.
  policy.InsuredOwner = policy.Insurer = ids.Mother;
  policy.Beneficiary = ids.Tom;
  policy.Institution = ids.Bank0;
  policy.Amount = M("100000");
  policy.BeginDate = QDate(2024, 1, 1);
  policy.EndDate = QDate(2044, 1, 1);
  policy.Years = 20;
  policy.InsureType = 1;
  policy.AsSave = true;
  ids.Policy = Account(policy, QStringLiteral("寿险"), ids.Rmb, "insurance account");
  // Gives the currency-changing transfer in FillMoneySide its target, an account in a different
  // currency from the plain cash account it leaves.
  TCashAcct usdCash;
  ids.UsdCash = Account(usdCash, QStringLiteral("澳元现金"), ids.Usd, "cash account in another currency");
}

// The holding account and object of a securities type.
void HoldingOf(const TIds &ids, int type, int &acct, int &object)
{
  // The tests are ranges over the type numbers, so they hold only while the bond types and the
  // fund types each stay consecutive. Whatever lies outside both ranges is given the stock account
  // and the share, including types that are no securities at all; callers must sort those out
  // first, as FillAdjust does.
  if (type >= TTT_NMarketBondIn && type <= TTT_NMarketInterest) {
    acct = ids.BondAcct;
    object = ids.Bond;
  } else if (type >= TTT_FundIn && type <= TTT_FundReInvest) {
    acct = ids.FundAcct;
    object = ids.Fund;
  } else {
    acct = ids.Stock;
    object = ids.Share;
  }
}

void FillAdjust(const TIds &ids, TAcctBalaAdjust &t, int type)
{
  // The starting pair, cash account and base currency, serves the cash adjustment as it stands.
  // Loan, house and policy replace only the account and keep the currency as object; goods and
  // securities replace both.
  int acct = ids.Cash, object = ids.Rmb;
  if (type == TTT_DebtAdjust)
    acct = ids.Loan;
  else if (type == TTT_PracInOut)
    acct = ids.Goods, object = ids.Tv;
  else if (type == TTT_AssetIncrement || type == TTT_AssetDevaluate)
    acct = ids.House;
  else if (type == TTT_InsureBalaIn || type == TTT_InsureBalaOut)
    acct = ids.Policy;
  else if (type != TTT_CashAdjust)
    HoldingOf(ids, type, acct, object);
  t.SetAccount(acct);
  t.TransObjectID = object;
  t.SetAmount(M("200"));
  // Units that come into a holding bring a purchase cost with them. The other adjustments,
  // including the matching ones that take units out, are saved without one.
  if (type == TTT_StockIn || type == TTT_NMarketBondIn || type == TTT_FundIn)
    t.SetCost(M("3000.12"));
}

// At most one branch runs, the first whose class fits. An object of a class not named here passes
// through unchanged, which is why Transaction can call all the fillers in turn for every type.
void FillMoneySide(const TIds &ids, TStdTransaction &t, int type)
{
  if (auto *r = dynamic_cast<TReconcile *>(&t)) {
    r->AcctID = ids.Bank;
    r->TransObjectID = ids.Rmb;
    r->SetNewBalance(M("1234.5"));
  } else if (auto *f = dynamic_cast<TInvestFee *>(&t)) {
    f->SetFeeKind(true);
    f->SetAccount(ids.Bank);
    f->SetAmount(M("12"));
  } else if (auto *ie = dynamic_cast<TIncExp *>(&t)) {
    ie->SetCategory(type == TTT_Inc ? ids.Salary : ids.Lunch);
    ie->SetAccount(ids.Cash);
    ie->SetAmount(type == TTT_Inc ? M("8000") : M("35.8"));
  } else if (auto *s = dynamic_cast<TSplit *>(&t)) {
    s->SetAccount(ids.Cash);
    // One income line and two expense lines, the expenses written with a minus: 100 - 20 - 30.25
    // leaves 49.75 for the cash account. The lines use parent and child categories alike.
    s->Items = {{ids.Salary, M("100"), {}}, {ids.Dining, M("-20"), {}}, {ids.Lunch, M("-30.25"), {}}};
  } else if (auto *c = dynamic_cast<TCurrExchange *>(&t)) {
    c->SetAccount(ids.Forex);
    c->FromCurrencyID = ids.Rmb;
    c->ToCurrencyID = ids.Usd;
    // 470 paid for 100 at a price of 4.7, the same rate that MarketObjects gave the currency. The
    // price here is base currency per foreign unit.
    c->SetFromAmount(M("470"));
    c->ToAmount = M("100");
    c->Price = 4.7;
  } else if (auto *x = dynamic_cast<TXfer *>(&t)) {
    // Read together, the two choices give cash to bank for TTT_CashXfer, cash to the foreign cash
    // account for TTT_CurrChgXfer, and bank to the fixed deposit for TTT_LZCashDeposit. A type
    // outside these three would get the bank on both sides, so a new transfer type needs its own
    // case.
    x->SetFromAcct(type == TTT_CashXfer || type == TTT_CurrChgXfer ? ids.Cash : ids.Bank);
    x->SetToAcct(type == TTT_CurrChgXfer ? ids.UsdCash : type == TTT_LZCashDeposit ? ids.Deposit : ids.Bank);
    x->SetCurrency(ids.Rmb);
    x->SetAmount(M("300"));
    if (type == TTT_CurrChgXfer) {
      x->SetFromAmount(M("470"));
      x->ToAmount = M("100");
      x->ToCurrencyID = ids.Usd;
      // The rate runs the other way round from the exchange above: 100 / 470 is about 0.2128
      // foreign units for one of the base currency.
      x->Price = 0.2128;
    }
  } else if (auto *w = dynamic_cast<TCashwithdraw *>(&t)) {
    w->FromAcct = ids.Deposit;
    w->ToAcct = ids.Bank;
    w->CurrencyID = ids.Rmb;
    w->Principal = M("10000");
    w->Interest = M("225");
  }
}

// TStockTrans stands for trades in shares, bonds and funds alike, so the account and the object
// come from HoldingOf by type number.
void FillInvestment(const TIds &ids, TStdTransaction &t, int type)
{
  if (auto *s = dynamic_cast<TStockTrans *>(&t)) {
    int acct = 0, object = 0;
    HoldingOf(ids, type, acct, object);
    s->SetAccount(acct);
    s->SecurityID = object;
    // a dividend in shares has no cash account, a dividend or interest no price, and a
    // kind of trade whose record has no place for fees is entered without them
    const TTransLayout *layout = TTransLayout::Of(type);
    // Looks through the record layout of the type for a slot. The layout is used without a check,
    // so a type built as TStockTrans must have one.
    const auto carries = [layout](TTransLayout::TSlot slot) {
      return std::any_of(layout->Attrs.cbegin(), layout->Attrs.cend(),
                         [slot](const auto &a) { return a.Slot == slot; });
    };
    s->CashAcct = carries(TTransLayout::Acct1) ? ids.Bank : 0;
    s->Price = carries(TTransLayout::Price) ? 12.34 : 0.0;
    s->SetQuantity(M("100"));
    // The money fits the full case: 100 units at 12.34 make 1234, and the total fee of 5.4 brings
    // that to 1239.4. The commission of 5 is not added on top. Types without a price or fees keep
    // the same sum.
    s->SetMoney(M("1239.4"));
    s->TotalFee = carries(TTransLayout::TotalFee) ? M("5.4") : Money();
    s->Commission = carries(TTransLayout::Commission) ? M("5") : Money();
  } else if (auto *l = dynamic_cast<TDebtLend *>(&t)) {
    l->LoanAcct = ids.Loan;
    l->CashAcct = ids.Cash;
    l->SetAmount(M("5000"));
  } else if (auto *d = dynamic_cast<TDebtwithdrawal *>(&t)) {
    // instalments count down the payments of the loan that has them
    d->LoanAcct = type == TTT_DebtStagePay || type == TTT_DebtStageWithdrawal ? ids.Mortgage : ids.Loan;
    d->CashAcct = ids.Cash;
    d->SetPrincipal(M("1000"));
    d->SetInterest(M("30"));
  }
}

void FillGoods(const TIds &ids, TStdTransaction &t)
{
  // The sale class derives from the purchase class, so this branch fills both. One item at 3500
  // gives 3500, the value the television was saved with.
  if (auto *g = dynamic_cast<TPracAssetBuy *>(&t)) {
    g->GoodsAcct = ids.Goods;
    g->CashAcct = ids.Cash;
    g->ItemObjectID = ids.Tv;
    g->SetQuantity(M("1"));
    g->SetMoney(M("3500"));
    g->Price = 3500;
  } else if (auto *e = dynamic_cast<TAssetEncash *>(&t)) {
    e->AssetAcct = ids.House;
    e->CashAcct = ids.Bank;
    // Sold for 50000 more than the value taken off the account, so money and value cannot be
    // exchanged unnoticed. The investment below has both at 600000, the house's own value.
    e->SetMoney(M("500000"));
    e->SetValue(M("450000"));
  } else if (auto *a = dynamic_cast<TAssetInvest *>(&t)) {
    a->AssetAcct = ids.House;
    a->CashAcct = ids.Bank;
    a->SetMoney(M("600000"));
    a->SetValue(M("600000"));
  } else if (auto *i = dynamic_cast<TInsurePayFee *>(&t)) {
    i->InsureAcct = ids.Policy;
    i->CashAcct = ids.Bank;
    i->SetAmount(M("2400"));
    // The type is asked of the object because this filler is not handed the number. Of the
    // insurance payments only TTT_InsureGetFee sets the flag.
    i->NoSaving = t.TransType() == TTT_InsureGetFee;
  }
}

// A type number without a class is fatal, so adding a type below TransTypeCount without teaching
// CreateByType and the fillers about it stops every test that makes this book.
void Transaction(const TIds &ids, int type)
{
  std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(type);
  if (!t)
    qFatal("whole book: no class for type %d", type);
  t->SetTransDate(Day);
  // The number in the description keeps the transactions apart. All of them share one date, and
  // T() names a transaction by type, date and description.
  t->Description = QStringLiteral("类型%1").arg(type);
  t->PersonID = type == TTT_Inc || type == TTT_CashAdjust ? ids.Tom : 0;
  if (auto *adjust = dynamic_cast<TAcctBalaAdjust *>(t.get()))
    FillAdjust(ids, *adjust, type);
  FillMoneySide(ids, *t, type);
  FillInvestment(ids, *t, type);
  FillGoods(ids, *t);
  if (!t->Save())
    qFatal("whole book: transaction of type %d not saved: %s", type, qPrintable(KvTest::ReadLog()));
}

// After the period an export of a date range ends with: an expense and a transfer.
void LaterTransactions(const TIds &ids)
{
  // The second pointer is a view of the same object with the fields of its class; the unique_ptr
  // keeps ownership and the save goes through it. The cast is not checked, so TTT_Exp must go on
  // making a TIncExp, and TTT_CashXfer below a TXfer.
  std::unique_ptr<TStdTransaction> lunch = TStdTransaction::CreateByType(TTT_Exp);
  auto *expense = dynamic_cast<TIncExp *>(lunch.get());
  lunch->SetTransDate(Later);
  lunch->Description = QStringLiteral("九月午饭");
  expense->SetAccount(ids.Cash);
  expense->SetCategory(ids.Lunch);
  expense->SetAmount(M("50"));
  Saved(*lunch, "later expense");
  std::unique_ptr<TStdTransaction> cash = TStdTransaction::CreateByType(TTT_CashXfer);
  auto *xfer = dynamic_cast<TXfer *>(cash.get());
  cash->SetTransDate(Later);
  cash->Description = QStringLiteral("九月取现");
  xfer->SetFromAcct(ids.Bank);
  xfer->SetToAcct(ids.Cash);
  xfer->SetCurrency(ids.Rmb);
  xfer->SetAmount(M("200"));
  Saved(*cash, "later transfer");
}

void Planning(const TIds &ids)
{
  TBudget budget;
  budget.Name = QStringLiteral("年度预算");
  budget.Description = QStringLiteral("全家");
  budget.CurrTypeID = ids.Rmb;
  budget.BeginDate = QDate(2024, 1, 1);
  budget.EndDate = QDate(2024, 12, 31);
  budget.SetBudgetWay(1);
  // The budget goes first, since its line below stores budget.ID. The months of the line count
  // from 1 to 12.
  Saved(budget, "budget");
  TBudgetItem line;
  line.BudgetID = budget.ID;
  line.categoryID = ids.Dining;
  for (int month = 1; month <= 12; ++month)
    line.Sum(month) = M("1000");
  Saved(line, "budget line");

  TSchedule reminder;
  reminder.Type = ScheduleRemind;
  reminder.Describe = QStringLiteral("交房租提醒");
  reminder.BeginDate = QDate(2024, 8, 10);
  reminder.SetCyc(CycMonth);
  reminder.Frequency = 1;
  reminder.RepeatTimes = 12;
  reminder.AheadDays = 3;
  Saved(reminder, "reminder plan");
  TPlanTrans plan;
  plan.Type = SchedulePlan;
  plan.Describe = QStringLiteral("午饭计划");
  plan.BeginDate = QDate(2024, 8, 5);
  plan.SetCyc(CycMonth);
  plan.Frequency = 1;
  plan.RepeatTimes = 12;
  plan.AutoExecute = true;
  // The plan makes and holds its transaction; the pointer is only for filling it in. Nothing saves
  // it separately: saving the plan writes it too. The date is copied from the plan, so BeginDate
  // must be set before.
  auto *planned = dynamic_cast<TIncExp *>(plan.CreateTransaction(TTT_Exp));
  planned->SetTransDate(plan.BeginDate);
  planned->SetAccount(ids.Cash);
  planned->SetCategory(ids.Dining);
  planned->SetAmount(M("500"));
  Saved(plan, "planned expense");

  TDiary diary;
  diary.TheDate = QDateTime(QDate(2024, 6, 1), QTime(8, 30));
  diary.Content = QStringLiteral("第一次记账");
  Saved(diary, "diary entry");

  TReminder reminders;
  TRemindSetting range;
  range.Kind = rcBalance;
  range.ObjectID = ids.Cash;
  range.MaxValue = M("1000");
  // These setters store the settings by themselves, so no save follows. The balance range has only
  // an upper limit, and its lower one stays at the default.
  if (!reminders.SetKindEnabled(5, false) || !reminders.SetObjectRange(range) ||
      !reminders.SetCardReminderPoint(ids.Card, M("4000")))
    qFatal("whole book: reminder settings refused");
}
}

TIds Make()
{
  TIds ids;
  People(ids);
  MarketObjects(ids);
  Categories(ids);
  Accounts(ids);
  // Every type number from 0 upwards gets one transaction on Day, in ascending order.
  for (int type = 0; type < TransTypeCount; ++type)
    Transaction(ids, type);
  LaterTransactions(ids);
  Planning(ids);
  return ids;
}

namespace {
// Names in place of IDs.
QString A(const char *id)
{
  // Takes the name of a column, not a value, and returns a subquery that puts the account's name
  // in its place. An ID of 0 or one without a row gives an empty text. O, C and P do the same for
  // transaction objects, categories and persons.
  return QStringLiteral("coalesce((select Name from TBStdAcct where ID=%1), '')").arg(QLatin1String(id));
}
QString O(const char *id)
{
  return QStringLiteral("coalesce((select ObjName from TBStdTransObject where TransObjID=%1), '')")
      .arg(QLatin1String(id));
}
QString C(const char *id)
{
  return QStringLiteral("coalesce((select CName from TBCategory where ID=%1), '')").arg(QLatin1String(id));
}
QString P(const char *id)
{
  return QStringLiteral("coalesce((select Name from TBPerson where ID=%1), '')").arg(QLatin1String(id));
}
QString T(const char *id)
{
  // A transaction has no name, so it is described by type, day and description, for example type,
  // then 2024-06-15, then its text. Two transactions alike in all three could not be told apart in
  // the statement rows.
  return QStringLiteral("(select TransType||'@'||substr(TDate,1,10)||'@'||coalesce(Description,'') from "
                        "TBTransaction where ID=%1)")
      .arg(QLatin1String(id));
}

// Each row of table as its listed values joined.
void TableRows(QStringList &out, const QString &table, const QStringList &values, const QString &where = QString())
{
  QStringList texts;
  // In SQL a null joined to text makes the whole result null, so one empty column would wipe out
  // its row. Each value is therefore turned into an empty text first.
  for (const QString &v : values)
    texts << QStringLiteral("coalesce(%1, '')").arg(v);
  TKvQuery q;
  const QString sql =
      QStringLiteral("select %1 as v from %2 %3").arg(texts.join(QStringLiteral("||'|'||")), table, where);
  if (!q.OpenSQL(sql))
    qFatal("whole book: rows of %s not read", qPrintable(table));
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next())
    rows << table + u':' + q.Field(0).AsString();
  // Sorted here because the database returns rows in an order that depends on their IDs. Equal
  // rows are kept, so a record entered twice still makes a difference. Sorting is per table; the
  // tables follow in the order of the calls.
  rows.sort();
  out << rows;
}
}

// A table or column added to the book is compared only once it is listed here. A column that holds
// an ID must go through A, O, C, P or T, or two equal books would differ.
QStringList Rows()
{
  QStringList out;
  TableRows(out, QStringLiteral("TBStdAcct"),
            {QStringLiteral("Name"), QStringLiteral("AcctType"), O("CurrType"), QStringLiteral("Description"),
             P("Owner"), QStringLiteral("HideFlag"), QStringLiteral("Finished"), QStringLiteral("WriteOff"),
             A("CAcct")});
  TableRows(out, QStringLiteral("TBAcctDetail"),
            {A("AcctID"), QStringLiteral("(select Name from TBAcctGroup where ID=GroupID)"), P("InstitutionID"),
             QStringLiteral("BankID"), QStringLiteral("AcctNo"), QStringLiteral("CardNo"), QStringLiteral("ClientNo"),
             QStringLiteral("Rate"), QStringLiteral("Contact"), QStringLiteral("Tele"), QStringLiteral("IsOnline"),
             QStringLiteral("Note")});
  TableRows(out, QStringLiteral("TBAcctGroup"), {QStringLiteral("Name")});
  TableRows(out, QStringLiteral("TBAcctRelation"),
            {A("AcctID"), QStringLiteral("(select Name from TBAcctGroup where ID=GroupID)")});
  TableRows(out, QStringLiteral("TBCreditCardAcct"), {A("AcctID"), QStringLiteral("Limited")});
  TableRows(out, QStringLiteral("TBDepositAcct"),
            {A("AcctID"), QStringLiteral("Type"), QStringLiteral("Term"), QStringLiteral("InitSum"),
             QStringLiteral("TaxDeduct"), QStringLiteral("EndAmount"), QStringLiteral("BeginDate"),
             QStringLiteral("EndDate"), QStringLiteral("Yrate"), QStringLiteral("InformDate")});
  TableRows(out, QStringLiteral("TBDebtAcct"),
            {A("AcctID"), P("Creditor"), P("Cautionern"), QStringLiteral("PayFreq"), QStringLiteral("PayMode"),
             QStringLiteral("BeginDate"), QStringLiteral("EndDate"), A("AssetAcctID"), QStringLiteral("CorpusSum"),
             QStringLiteral("Times"), QStringLiteral("AnnualRate"), QStringLiteral("PaySum"),
             QStringLiteral("PaidTimes"), QStringLiteral("RemainSum")});
  TableRows(out, QStringLiteral("TBDebtRate"), {A("AcctID"), QStringLiteral("TDate"), QStringLiteral("Rate")});
  TableRows(out, QStringLiteral("TBAssetAcct"),
            {A("AcctID"), QStringLiteral("AssetName"), QStringLiteral("AssetValue"), A("DebtAcctID")});
  TableRows(out, QStringLiteral("TBSecurityAcct"),
            {A("AcctID"), QStringLiteral("Code1"), QStringLiteral("Code2"), QStringLiteral("SecuAcctType")});
  TableRows(out, QStringLiteral("TBInsure"),
            {A("AcctID"), P("Owner"), P("Beneficiary"), P("Insurer"), QStringLiteral("Amount"),
             QStringLiteral("BeginDate"), QStringLiteral("EndDate"), QStringLiteral("Years"), P("Institution"),
             QStringLiteral("IsForLife"), QStringLiteral("InsureType"), QStringLiteral("AsSave")});
  TableRows(out, QStringLiteral("TBPerson"),
            {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Address"), QStringLiteral("Connect"),
             QStringLiteral("Birth"), QStringLiteral("Sex"),
             // only an institution has a logo; a person's file record says -1 for none
             QStringLiteral("case when Type=2 then Icon end")});
  TableRows(out, QStringLiteral("TBCurrency"),
            {QStringLiteral("ChineseName"), QStringLiteral("EnglishAbbr"), QStringLiteral("CashOrBill"),
             QStringLiteral("RMBPrice")});
  TableRows(out, QStringLiteral("TBSecurities"),
            {QStringLiteral("SecuName"), QStringLiteral("SecuCode"), QStringLiteral("SecuType"), O("CurrType")});
  TableRows(out, QStringLiteral("TBOpenFund"),
            {QStringLiteral("FullName"), QStringLiteral("ShortName"), QStringLiteral("SGRate"),
             QStringLiteral("SHRate"), QStringLiteral("Code"), O("CurrType")});
  TableRows(out, QStringLiteral("TBDebtObject"),
            {QStringLiteral("DebtName"), QStringLiteral("PubDate"), QStringLiteral("EndDate"), QStringLiteral("Rate"),
             QStringLiteral("PayDate1"), QStringLiteral("PayCost1"), QStringLiteral("PayDate2"),
             QStringLiteral("PayCost2"), QStringLiteral("PayType"), QStringLiteral("ParValue"),
             QStringLiteral("TaxFlag"), O("CurrType")});
  TableRows(out, QStringLiteral("TBPracObj"),
            {QStringLiteral("PracName"), QStringLiteral("(select TypeName from TBPracType where ID=Type)"),
             QStringLiteral("Description"), QStringLiteral("Value"), QStringLiteral("InitValue"), O("MessureObjID")});
  TableRows(out, QStringLiteral("TBCategory"),
            {QStringLiteral("CName"), QStringLiteral("CType"), C("ID1"), QStringLiteral("Freq"),
             QStringLiteral("Mandatory"), QStringLiteral("Description"), QStringLiteral("HideFlag")});
  TableRows(out, QStringLiteral("TBBudget"),
            {QStringLiteral("Name"), QStringLiteral("Description"), O("CurrTypeID"), QStringLiteral("BeginDate"),
             QStringLiteral("EndDate"), QStringLiteral("BudgetWay")});
  QStringList sums{QStringLiteral("(select Name from TBBudget where ID=BudgetID)"), C("CategoryID")};
  for (int month = 1; month <= 12; ++month)
    sums << QStringLiteral("Sum%1").arg(month);
  TableRows(out, QStringLiteral("TBBudgetItem"), sums);
  TableRows(out, QStringLiteral("TBDiary"), {QStringLiteral("Content"), QStringLiteral("TheDate")});
  TableRows(out, QStringLiteral("TBSchedule"),
            {A("AcctID"), QStringLiteral("Describe"), QStringLiteral("BeginDate"), QStringLiteral("Cyc"),
             QStringLiteral("Frequency"), QStringLiteral("Type"), QStringLiteral("RepeatTimes"),
             QStringLiteral("AheadDays"), QStringLiteral("AutoExecute"), QStringLiteral("ExcutedTimes"),
             QStringLiteral("EndFlag")});
  TableRows(out, QStringLiteral("TBPlanStatement"),
            {A("AcctID"), C("CategoryID"), O("TransObjectID"), QStringLiteral("Amount")});
  // The kinds have fixed IDs, so these may be shown as they are. The flag is reduced to 0 or 1,
  // since any non-zero number means on.
  TableRows(out, QStringLiteral("TBRemindTypeSet"), {QStringLiteral("ID"), QStringLiteral("IsRemind<>0")});
  TableRows(out, QStringLiteral("TBRemindSetting"),
            {QStringLiteral("RemindType"),
             QStringLiteral("case when RemindType in (1, 2) then %1 else %2 end").arg(A("ObjectID"), O("ObjectID")),
             QStringLiteral("MinValue"), QStringLiteral("MaxValue")});
  TableRows(out, QStringLiteral("TBTransaction"),
            {QStringLiteral("TransType"), QStringLiteral("Price"), P("PersonID"), QStringLiteral("Description"),
             QStringLiteral("FIID"), QStringLiteral("Commission"), QStringLiteral("TotalFee"),
             QStringLiteral("substr(TDate,1,10)"), C("CategoryID"), A("AcctNo1"), A("AcctNo2"), QStringLiteral("Sum1"),
             QStringLiteral("Sum2"), O("AssetID1"), O("AssetID2")});
  TableRows(out, QStringLiteral("TBStatement"),
            {T("TransID"), A("AcctID"), C("CategoryID"), O("TransObjectID"), QStringLiteral("Amount"),
             QStringLiteral("Cost"), QStringLiteral("ESum"), QStringLiteral("substr(TransDate,1,10)")});
  return out;
}

QStringList Balances()
{
  QStringList out;
  TKvQuery q;
  // Rows on account 0 belong to no account and are left out. Pairs that add up to zero are dropped
  // as well, so a holding bought and wholly sold equals one that was never there. Amounts appear
  // as stored, in ten-thousandths: 35.8 is 358000.
  const QString sql = QStringLiteral("select %1||'/'||%2||'='||sum(Amount) as v from TBStatement where AcctID>0 "
                                     "group by AcctID, TransObjectID having sum(Amount)<>0")
                          .arg(A("AcctID"), O("TransObjectID"));
  if (!q.OpenSQL(sql))
    qFatal("whole book: balances not read");
  for (q.First(); !q.Eof(); q.Next())
    out << q.Field(0).AsString();
  out.sort();
  return out;
}

QStringList ReportTotals()
{
  TReportSet options;
  // The range is the whole calendar year, so the transactions of Later are counted along with
  // those of Day.
  options.SetBeginDate(QDate(Day.year(), 1, 1));
  options.SetEndDate(QDate(Day.year(), 12, 31));
  options.ListChild = true;
  TStatistic statistic;
  QStringList out;
  // The lines are not sorted, unlike those of Rows and Balances, so the report's own order is
  // compared too. Names are trimmed because padding around them is no part of the result.
  for (const TCategoryAmount &line : statistic.CategoryAmounts(options))
    out << line.Name.trimmed() + u'=' + line.Amount.ToString4();
  return out;
}
}
