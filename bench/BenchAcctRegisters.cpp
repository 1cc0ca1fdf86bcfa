// Times the registers of the accounts that are neither money nor investments, and the
// credit card's, each over an account of 100,000 transactions, as the user waits for it:
// the window made and refreshed (its list, running balance and footer) until its first
// screen is painted; a scroll to the top, the middle and back to the end, each painted;
// and the overview page. Each register's figure is printed beside its floor (the plain
// reading of the account's rows); so is the loan's overview page, whose repayment table
// lists every row of the loan.
//
//   kv_bench_acctregisters [--dir <folder>] [--runs <n>] [--only <register>]
//
// --only times one of them (creditcardregister, loanregister, assetregister,
// goodsregister, insureregister). The first openings are once per process: the
// benchmark runs itself in three fresh processes, one after another, each with all the
// runs, and each figure is their median.
// The book is kv-accts-100000.kv4 in the folder (default $TMPDIR/korvane-bench), made
// when missing: the generator's everyday book of 1,000 transactions, to which a credit
// card (the book's account 41), a loan, a major asset, a household goods account and an
// insurance policy get 100,000 rows each. A few rows of each are saved through the
// model (incomes and expenses; a borrowing and instalments; investments, encashments
// and revaluations; purchases, sales and stock-takings of two items; premiums, benefits
// and a surrender); the others repeat them on later days.
#include "AcctObjBalance.h"
#include "AssetRegisterFm.h"
#include "BenchOpen.h"
#include "BenchRegisterWindow.h"
#include "CashRegisterFm.h"
#include "CashTrans.h"
#include "DebtRegisterFm.h"
#include "DicTableUT.h"
#include "GoodsTrans.h"
#include "InsureRegisterFm.h"
#include "InvestAccts.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "PracRegisterFm.h"
#include "SettingUT.h"
#include "TransObject.h"

#include <QApplication>
#include <QTextStream>

using namespace BenchRegister;

namespace {
constexpr int Rows = 100000;
constexpr int CashAcct = 1, CardAcct = 41;  // the generator's first cash account and first credit card
constexpr int IncomeCat = 3, ExpenseCat = 4;
constexpr int GoodsKind = 11;

Money M(int amount) { return Money::FromInt(amount); }
QDate Day(int i) { return Clock::Today().addYears(-10).addDays(i); }

// Saves t and adds its id to ids; false when it was not saved.
bool Keep(TStdTransaction &t, QList<int> &ids)
{
  if (!t.Save())
    return false;
  ids << t.ID;
  return true;
}

bool FillCard(QList<int> &ids)
{
  for (int i = 0; i < 8; ++i) {
    TIncExp t;
    t.SetTransDate(Day(i));
    t.SetAccount(CardAcct);
    t.SetCategory(i % 4 == 0 ? IncomeCat : ExpenseCat);
    t.SetAmount(M(30 + i * 7));
    if (!Keep(t, ids))
      return false;
  }
  return true;
}

// A loan of 1,000,000 borrowed, then twelve monthly instalments as the repayment plan
// enters them.
bool FillLoan(QList<int> &ids)
{
  TDebtAcct loan;
  loan.Name = QStringLiteral("住房按揭");
  loan.CurrType = 1;
  loan.CAcct = CashAcct;
  loan.BeginDate = Day(0);
  if (!loan.SetPayMode(1) || !loan.SetCorpusSum(M(-1000000)) || !loan.SetAnnualRate(0.049) ||
      !loan.SetTimesRemain(360, 360) || !loan.Save())
    return false;
  TDebtBorrow borrow;
  borrow.SetTransDate(loan.BeginDate);
  borrow.LoanAcct = loan.ID;
  borrow.CashAcct = CashAcct;
  borrow.SetAmount(M(1000000));
  if (!Keep(borrow, ids))
    return false;
  TDebtAcct stored;
  stored.Load(loan.ID);
  stored.RefreshPaySum(true);
  for (int i = 0; i < 12; ++i) {
    stored.Load(loan.ID);
    std::unique_ptr<TStdTransaction> due = BuildLoanInstalment(stored);
    if (!due)
      return false;
    due->SetTransDate(stored.NextPayDate());
    if (!Keep(*due, ids))
      return false;
  }
  return true;
}

bool FillAsset(QList<int> &ids)
{
  TAssetAcct house;
  house.Name = QStringLiteral("住房");
  house.CurrType = 1;
  house.AssetName = QStringLiteral("两居室");
  if (!house.Save())
    return false;
  TAssetInvest invest;
  invest.SetMoney(M(1000));
  invest.SetValue(M(1200));
  invest.AssetAcct = house.ID;
  invest.CashAcct = CashAcct;
  invest.SetTransDate(Day(0));
  TAssetEncash encash;
  encash.SetMoney(M(500));
  encash.SetValue(M(400));
  encash.AssetAcct = house.ID;
  encash.CashAcct = CashAcct;
  encash.SetTransDate(Day(1));
  TAssetIncrement up;
  up.SetAccount(house.ID);
  up.SetAmount(M(300));
  up.SetTransDate(Day(2));
  TAssetDevaluate down;
  down.SetAccount(house.ID);
  down.SetAmount(M(50));
  down.SetTransDate(Day(3));
  return Keep(invest, ids) && Keep(encash, ids) && Keep(up, ids) && Keep(down, ids);
}

bool FillGoods(QList<int> &ids)
{
  TStdAcct goods(GoodsKind);
  goods.Name = QStringLiteral("家居");
  goods.AcctType = GoodsKind;
  goods.CurrType = 1;
  if (!goods.Save())
    return false;
  for (int n = 0; n < 2; ++n) {
    TPracObject item;
    item.PracName = n == 0 ? QStringLiteral("沙发") : QStringLiteral("电视");
    item.SetPracType(3);
    item.Value = item.InitValue = M(1000 + 2000 * n);
    if (!item.Save())
      return false;
    TPracAssetBuy buy;
    buy.SetTransDate(Day(3 * n));
    buy.GoodsAcct = goods.ID;
    buy.ItemObjectID = item.ID;
    buy.SetQuantity(M(2));
    buy.SetMoney(M(2000 + 1000 * n));
    buy.CashAcct = CashAcct;
    TPracAssetSell sell;
    sell.SetTransDate(Day(3 * n + 1));
    sell.GoodsAcct = goods.ID;
    sell.ItemObjectID = item.ID;
    sell.SetQuantity(M(1));
    sell.SetMoney(M(500));
    sell.CashAcct = CashAcct;
    TPracInOut count;
    count.SetTransDate(Day(3 * n + 2));
    count.TransObjectID = item.ID;
    count.SetAccount(goods.ID);
    count.SetAmount(M(1));
    if (!Keep(buy, ids) || !Keep(sell, ids) || !Keep(count, ids))
      return false;
  }
  return true;
}

bool FillPolicy(QList<int> &ids)
{
  TInsureAcct policy;
  policy.Name = QStringLiteral("寿险");
  policy.CurrType = 1;
  policy.InsureType = 0;
  policy.AsSave = true;
  policy.BeginDate = Day(0);
  policy.EndDate = Day(0).addYears(20);
  policy.Years = 10;
  if (!policy.Save())
    return false;
  for (int i = 0; i < 6; ++i) {
    std::unique_ptr<TInsurePayFee> t;
    if (i == 5)
      t = std::make_unique<TInsureOver>();
    else if (i % 2 == 0)
      t = std::make_unique<TInsurePayFee>();
    else
      t = std::make_unique<TInsureGetFee>();
    t->InsureAcct = policy.ID;
    t->CashAcct = CashAcct;
    t->SetTransDate(Day(i));
    t->SetAmount(M(1000 + 100 * i));
    if (!Keep(*t, ids))
      return false;
  }
  return true;
}

// Each account's model rows, then their copies up to Rows rows an account.
bool FillAccounts()
{
  for (bool (*fill)(QList<int> &) : {FillCard, FillLoan, FillAsset, FillGoods, FillPolicy}) {
    QList<int> ids;
    if (!fill(ids) || !RepeatTransactions(ids, Rows))
      return false;
  }
  return true;
}

// The register of Form on the newest account of kind (acct when given), timed over runs
// and printed with its figure line; pageRows, when given, answers the rows its overview
// page lists, and the page's first showing gets a figure line of its own.
template <class Form>
void TimeRegister(const QString &what, int kind, int runs, QTextStream &out, int acct = 0,
                  const std::function<qsizetype(Form &)> &pageRows = {})
{
  const QStringList args = QCoreApplication::arguments();
  const qsizetype only = args.indexOf(QStringLiteral("--only"));
  if (only > 0 && args.value(only + 1) != what)
    return;
  if (acct <= 0)
    acct = NewestAcctOfKind(kind);
  QString balance;
  qsizetype listed = 0;
  QList<TRun> list;
  for (int i = 0; i < runs; ++i)
    list.append(Time<Form>(acct, QSize(1100, 700), true, [&](Form &form) {
      balance = form.editBaba->text();
      listed = pageRows ? pageRows(form) : 0;
    }));
  out << what << ": footer " << balance << "; " << Summary(list, true) << Qt::endl;
  out << RegisterFigure(what, list, acct) << Qt::endl;
  if (pageRows)
    out << FigureLine(what + QStringLiteral(" overview page"), listed, list.first().overviewCpu, RegisterFloorMs(acct))
        << Qt::endl;
}
}  // namespace

int main(int argc, char **argv)
{
  BenchOpen::UseOffscreenUnlessSet();
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  // Every process runs the registers one after another with all their runs: each
  // register's first opening follows the runs of the ones before, as in one process.
  if (int code = 0; RanInFreshProcesses(args, out, code, 3, {}))
    return code;
  int runs = 0;
  const QString dir = BenchFolder(args, runs);
  const QString path = dir + QStringLiteral("/kv-accts-100000.kv4");
  if (!BenchOpen::MakeWhenMissing(path, 1000, out, FillAccounts))
    return 1;
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  Settings()->SetAllowGridEdit(false);  // the rows read, without a new row for entry
  TimeRegister<TCashRegisterFm>(QStringLiteral("creditcardregister"), 3, runs, out, CardAcct);
  TimeRegister<TDebtRegisterFm>(QStringLiteral("loanregister"), 6, runs, out, 0,
                                [](TDebtRegisterFm &form) { return form.Schedule().Rows.size(); });
  TimeRegister<TAssetRegisterFm>(QStringLiteral("assetregister"), 7, runs, out);
  TimeRegister<TPracRegisterFm>(QStringLiteral("goodsregister"), GoodsKind, runs, out);
  TimeRegister<TInsureRegisterFm>(QStringLiteral("insureregister"), 13, runs, out);
  return 0;
}
