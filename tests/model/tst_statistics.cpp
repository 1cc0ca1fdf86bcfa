// The statistics statements and their aggregations over a small book of known sums.

#include "ChartFill.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "Statistic.h"

using namespace ModelTest;

namespace {
constexpr int HiddenCash = 4, LoanAcct = 5, LinkedCard = 7, InsureNoSave = 13, InsureSave = 14, Goods = 20,
              Stocks = 30;
// Fridge has the same number as the account Stocks. One is an object id and the other an account
// id, so they do not clash, but a 30 in the expected texts must be read by its position.
constexpr int Fridge = 30, Share = 40;
// Salary and Bonus are income (CType 1), Food to Interest expenses (2); SecuCate has type 3 and
// counts as neither.
constexpr int Salary = 901, Bonus = 902, Food = 911, Lunch = 912, Travel = 913, Medical = 914, Interest = 950,
              SecuCate = 960;

// A text that is not an ISO date gives an invalid QDate and no error, so a typing slip shows up
// only in the results.
QDate D(const char *text) { return QDate::fromString(QString::fromLatin1(text), Qt::ISODate); }

// Income and expense categories, accounts beside the fixture's, and transactions of
// January to April 2024 with their mirror rows on account -1.
class StatBook : public Book {
public:
  // The expected figures throughout the tests are sums of these rows. A row added or changed here
  // shifts them, including the count of 28 statement rows that incExpFilters checks.
  StatBook()
  {
    TDbTransaction transaction(&Connection());
    const QString cat = QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (?, ?, ?, ?, 0)");
    Exec(cat, {Salary, 0, QStringLiteral("工资"), 1});
    // The second value is the parent: Bonus lies under Salary and Lunch under Food. Statistics of
    // top categories add such children to their parent.
    Exec(cat, {Bonus, Salary, QStringLiteral("奖金"), 1});
    Exec(cat, {Food, 0, QStringLiteral("餐饮"), 2});
    Exec(cat, {Lunch, Food, QStringLiteral("午餐"), 2});
    Exec(cat, {Travel, 0, QStringLiteral("交通"), 2});
    Exec(cat, {Medical, 0, QStringLiteral("医疗"), 2});
    Exec(cat, {Interest, 0, QStringLiteral("利息"), 2});
    Exec(cat, {SecuCate, 0, QStringLiteral("证券"), 3});
    AddAcct(HiddenCash, 1, Rmb, QStringLiteral("藏起"));
    // A hidden account stays out of income and expense even when a filter names it.
    Exec(QStringLiteral("update TBStdAcct set HideFlag=1 where ID=?"), {HiddenCash});
    AddAcct(LoanAcct, 6, Rmb, QStringLiteral("借款"));
    AddAcct(LinkedCard, 3, Rmb, QStringLiteral("附卡"));
    // A CAcct other than 0 links the card to a cash account. Its rows are then left out of income,
    // expense and the cash register, but still count as holdings.
    Exec(QStringLiteral("update TBStdAcct set CAcct=? where ID=?"), {Cash, LinkedCard});
    AddAcct(InsureNoSave, 13, Rmb, QStringLiteral("意外险"));
    AddAcct(InsureSave, 13, Rmb, QStringLiteral("分红险"));
    // Both accounts are of kind 13 and differ only in AsSave. With 0 the premiums are money spent
    // and the holding counts as zero; with 1 they are savings.
    Exec(QStringLiteral("insert into TBInsure (AcctID, AsSave) values (?, 0), (?, 1)"), {InsureNoSave, InsureSave});

    IncExp(1, "2024-01-10", 1, Cash, Salary, Rmb, 1000, 1);
    IncExp(2, "2024-02-05", 1, Bank, Bonus, Rmb, 500.50, 2);
    IncExp(3, "2024-01-20", 2, Cash, Food, Rmb, -200, 1);
    IncExp(4, "2024-03-31 18:00:00", 2, Bank, Lunch, Rmb, -19.99, 2);  // a time on the last day
    // The end date is 2024-03-31 without a time. As text "2024-03-31 18:00:00" sorts after it, so
    // a plain "not after the end" comparison would lose this row and its 19.99.
    IncExp(5, "2024-02-10", 2, Forex, Travel, Usd, -10, 0);
    // A loan repayment: the interest row has its category, the principal none.
    IncExp(6, "2024-02-15", 37, Cash, Interest, Rmb, -30, 0);
    // The principal moves between two accounts without a category, so of the 130 paid only the 30
    // of interest is an expense.
    Row(6, Cash, 0, Rmb, -100, "2024-02-15");
    Row(6, LoanAcct, 0, Rmb, 100, "2024-02-15");
    IncExp(7, "2024-01-12", 1, HiddenCash, Salary, Rmb, 999, 0);
    IncExp(8, "2024-01-13", 2, LinkedCard, Food, Rmb, -50, 0);
    IncExp(9, "2024-04-02", 2, Cash, Food, Rmb, -40, 1);
    IncExp(10, "2024-04-05", 2, Cash, Medical, Rmb, -60, 1);
    // Its category is of type 3, so the 5 lowers the cash balance without showing among the
    // expenses.
    IncExp(11, "2024-02-20", 24, Cash, SecuCate, Rmb, -5, 0);
    Header(12, "2024-01-25", 4, 0);  // a transfer has no category
    Row(12, Cash, 0, Rmb, -300, "2024-01-25");
    Row(12, Bank, 0, Rmb, 300, "2024-01-25");
    Header(13, "2024-03-01", 0, 0);  // insurance premiums
    Row(13, InsureNoSave, 0, Rmb, 800, "2024-03-01");
    Row(13, InsureSave, 0, Rmb, 1200, "2024-03-01");
    // Ends the program, since tests on a half-written book would report misleading differences.
    if (!transaction.Commit())
      qFatal("cannot write the statistics fixture");
    // Put also creates the price memory through Ensure, which a later call of PriceMemory() in
    // these tests relies on.
    BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(7), M(1), Today());
    RecreateDicTableList();
  }

  // Loans, household goods, exchanges and trades for the other statements (they change
  // the balances of the accounts above).
  void AddMore()
  {
    TDbTransaction transaction(&Connection());
    Exec(QStringLiteral("update TBStdAcct set Owner=2 where ID=?"), {Bank});
    // Gives the transfer its two sides. Without them the movements of the bank account could not
    // name cash as the other account.
    Links(12, Cash, Bank, Rmb, Rmb, -300, 300);
    Header(20, "2024-03-05", 35, 3);  // borrowed with a fee
    Links(20, LoanAcct, Cash, Rmb, Rmb, -1000, 1000);
    // Money borrowed is negative on the loan account, the reverse of the repayment of 100 in
    // transaction 6.
    Row(20, LoanAcct, 0, Rmb, -1000, "2024-03-05");
    Row(20, Cash, 0, Rmb, 1000, "2024-03-05");
    // The fee stands on account -1 under category 52 and reaches the loan list as a fee of 12.00.
    // It has no row on the cash account.
    Row(20, -1, 52, Rmb, 12, "2024-03-05");
    AddAcct(Goods, 11, Rmb, QStringLiteral("家当"));
    Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 2, '冰箱'), (?, 3, '股票甲')"),
         {Fridge, Share});
    Exec(QStringLiteral("insert into TBPracObj (TransObjID, PracName, MessureObjID) values (?, '冰箱', ?)"), {Fridge, Rmb});
    Header(21, "2024-02-01", 39, 0);
    // The second sum is the price of 3000, while the statement row on the goods account holds the
    // quantity, 1. The list of goods shows both.
    Links(21, Cash, Goods, Rmb, Fridge, -3000, 3000);
    Row(21, Goods, 0, Fridge, 1, "2024-02-01");
    Row(21, Cash, 0, Rmb, -3000, "2024-02-01");
    Header(22, "2024-03-10", 5, 0);  // dollars to yuan in one account
    // Both sides name the same account, so the exchange is listed with 0 as its other account.
    // Transaction 23 is paid from cash and is listed with 1.
    Links(22, Forex, Forex, Usd, Rmb, -5, 35);
    Row(22, Forex, 0, Usd, -5, "2024-03-10");
    Row(22, Forex, 0, Rmb, 35, "2024-03-10");
    Header(23, "2024-03-12", 6, 0);  // yuan from cash to dollars
    Links(23, Cash, Forex, Rmb, Usd, -70, 10);
    Row(23, Cash, 0, Rmb, -70, "2024-03-12");
    Row(23, Forex, 0, Usd, 10, "2024-03-12");
    AddAcct(Stocks, 8, Rmb, QStringLiteral("股票"));
    Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, 1)"), {Stocks});
    Header(24, "2024-03-15", 11, 0);  // a buy paid from cash
    Links(24, Stocks, Cash, Share, Rmb, 100, -1005);
    // The quantity is 100 and the cost 1005; the cost is kept on the securities row, not on the
    // cash row.
    Row(24, Stocks, 0, Share, 100, "2024-03-15", 1005);
    Row(24, Cash, 0, Rmb, -1005, "2024-03-15");
    Header(25, "2024-03-20", 33, 0);  // a dividend in the account's money
    // The second side is empty, as the money stays in the securities account. The row's object is
    // therefore the currency and the quantity comes out as 0.
    Links(25, Stocks, 0, Rmb, 0, 20, 0);
    Row(25, Stocks, 0, Rmb, 20, "2024-03-20");
    if (!transaction.Commit())
      qFatal("cannot write the statistics fixture");
  }

  // Updates an existing header, so Header must have run for this id. With an unknown id the update
  // matches no row and changes nothing, without an error.
  static void Links(int id, int acct1, int acct2, int asset1, int asset2, double sum1, double sum2)
  {
    Exec(QStringLiteral("update TBTransaction set AcctNo1=?, AcctNo2=?, AssetID1=?, AssetID2=?, Sum1=?, Sum2=? where ID=?"),
         {acct1, acct2, asset1, asset2, M(sum1), M(sum2), id});
  }
  // The caller chooses the id, which lets the rows and the expected texts name a transaction by a
  // fixed number.
  static void Header(int id, const char *date, int type, int person)
  {
    Exec(QStringLiteral("insert into TBTransaction (ID, TransType, PersonID, TDate, Description) values (?, ?, ?, ?, ?)"),
         {id, type, person, QString::fromLatin1(date), QStringLiteral("t%1").arg(id)});
  }
  // Category 0 means none, and such a row is neither income nor expense. The amount is in units of
  // the object: money, pieces or shares.
  static void Row(int trans, int acct, int category, int object, double amount, const char *date, double cost = 0)
  {
    Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                        "values (?, ?, ?, ?, ?, ?, ?)"),
         {trans, acct, category, object, M(amount), M(cost), QString::fromLatin1(date)});
  }
  // A header, the account's row and the mirror row.
  static void IncExp(int id, const char *date, int type, int acct, int category, int object, double amount, int person)
  {
    // The header comes first, then two rows of opposite sign. Statistics have to pass over the one
    // on account -1, or each amount would be cancelled by its mirror.
    Header(id, date, type, person);
    Row(id, acct, category, object, amount, date);
    Row(id, -1, category, object, -amount, date);
  }
};

// The periods adjoin without overlapping: January to March, then April. Transactions 9 and 10
// belong to the second.
void SetPeriods(TReportSet &options)
{
  options.SetBeginDate(D("2024-01-01"));
  options.SetEndDate(D("2024-03-31"));
  options.SetBeginDate2(D("2024-04-01"));
  options.SetEndDate2(D("2024-04-30"));
}

// Walks a call: the rows' texts made by line, sorted.
template <class F> QStringList Lines(const TSqlCall &call, F line)
{
  QStringList out;
  // Runs the call on the current connection with its own parameters; the filters take effect
  // through these and not through the text.
  TRowCursor rows(CurrentConnection(), call.Sql, call.Params);
  while (rows.Next())
    out << line(rows);
  // Without this mark a failing statement would look like an empty result and satisfy the rows
  // that expect no lines.
  if (rows.Failed())
    out << QStringLiteral("<failed>");
  // Sorted as text, not by number. "10=-60.00" comes before "1=1000.00" because '0' sorts before
  // '=', and the expected lists are written in that order.
  out.sort();
  return out;
}

// The name of the loan repayment type, which names its instalments' interest.
QString LoanTypeName()
{
  // Read from the book so that the tests do not fix the wording. The expected lists hold <loan> in
  // its place and are filled in before comparing.
  TKvQuery q;
  return q.GetValue(QStringLiteral("select Name from TBTransType where ID=37"), QStringLiteral("Name"));
}

// A line's ids and name as the lines were once keyed: [person,]kind,parent,category,name,
QString KeyText(const TCategoryKey &id, const QString &name, bool withPerson)
{
  // Ten digits make the order of the texts equal to the order of the numbers; without the zeros
  // 1000 would sort before 911.
  const auto pad = [](int v) { return TStatistic::PadLeft(u'0', QString::number(v), 10); };
  QString text = QString::number(id.CType) + u',' + pad(id.FatherID) + u',' + pad(id.CategoryID) + u',' + name + u',';
  // No person is written as a plain 0. As ',' sorts before '0', the lines without a person come
  // before person 0000000001.
  if (withPerson)
    text.prepend(id.PersonID != 0 ? pad(id.PersonID) + u',' : QStringLiteral("0,"));
  return text;
}
QString I(const TRowCursor &r, const char *name) { return QString::number(r.FieldByName(QString::fromLatin1(name)).AsInteger()); }
QString A(const TRowCursor &r, const char *name) { return r.FieldByName(QString::fromLatin1(name)).AsCurrency().Format(2); }
} // namespace

class TestStatistics : public QObject {
  Q_OBJECT
private slots:
  // Qt Test runs this after each test function and each of its data rows, when the local StatBook
  // is already gone. The next book then starts without prices such as the 100000 set in a range
  // test.
  void cleanup() { BookContext::FreeAll(); }
  void incExpFilters_data();
  void incExpEdges_data();
  void incExpEdges();
  void incExpFilters();
  void cashRegister_data();
  void cashRegister();
  void loanInstalmentIsNamedAfterItsType();
  void byCategory_data();
  void byCategory();
  void categoryAmounts_data();
  void categoryAmounts();
  void compareIncExp();
  void monthIncExp_data();
  void monthIncExp();
  void hundredths_data();
  void hundredths();
  void holdingsZeroForInsuranceNotSaving();
  void monthChart_data();
  void monthChart();
  void builders_data();
  void builders();
  void failingQueryLeavesListsEmpty();
  void unratedAmountAddsToNoSum();
  void amountBeyondRangeLeavesAveragesEmpty();
  void sumBeyondRangeLeavesListsEmpty();
};

void TestStatistics::incExpFilters_data()
{
  QTest::addColumn<QString>("accts");
  QTest::addColumn<QString>("kinds");
  QTest::addColumn<QString>("objs");
  QTest::addColumn<QString>("cates");
  QTest::addColumn<QString>("persons");
  QTest::addColumn<bool>("second");
  QTest::addColumn<QString>("expected");  // rows, in, out
  // Transactions 1 to 6 remain: 1000 + 500.50 in, 200 + 19.99 + 10 + 30 out. The dollars are added
  // as they stand, because the statement does not convert.
  QTest::newRow("no options: everything") << "" << "" << "" << "" << "" << false << "6 1500.50 259.99";
  // Transactions 9 and 10: 40 + 60 out.
  QTest::newRow("second period") << "" << "" << "" << "" << "" << true << "2 0.00 100.00";
  QTest::newRow("one account") << "1" << "" << "" << "" << "" << false << "3 1000.00 230.00";
  QTest::newRow("one kind") << "" << "2" << "" << "" << "" << false << "2 500.50 19.99";
  // Kind 2 is the bank account and kind 12 the foreign exchange account, so the 10 dollars join
  // the 19.99.
  QTest::newRow("kinds from the list") << "" << "2,12" << "" << "" << "" << false << "3 500.50 29.99";
  QTest::newRow("one currency") << "" << "" << "2" << "" << "" << false << "1 0.00 10.00";
  // Only transaction 3 counts. Lunch has 911 as its parent but is not chosen itself.
  QTest::newRow("one category, not its children") << "" << "" << "" << "911" << "" << false << "1 0.00 200.00";
  QTest::newRow("one person") << "" << "" << "" << "" << "2" << false << "2 500.50 19.99";
  // An empty list means no restriction, while 0 is a list whose one id matches no account.
  QTest::newRow("the list 0 selects nothing") << "0" << "" << "" << "" << "" << false << "0 0.00 0.00";
  QTest::newRow("hidden account") << "4" << "" << "" << "" << "" << false << "0 0.00 0.00";
  QTest::newRow("account with a linked cash account") << "7" << "" << "" << "" << "" << false << "0 0.00 0.00";
  QTest::newRow("statement text in a list") << "1;drop table TBStatement" << "" << "" << "" << "" << false << "0 0.00 0.00";
  QTest::newRow("letters in a list") << "" << "" << "" << "abc" << "" << false << "0 0.00 0.00";
  // The part that is no number is dropped and the 2 still counts, which gives the bank account's
  // rows.
  QTest::newRow("letters beside an id") << "abc,2" << "" << "" << "" << "" << false << "2 500.50 19.99";
}

// The period's end at the last day a date can hold, and an account of an old book
// whose linked-cash column is empty (it has no linked account).
void TestStatistics::incExpEdges_data()
{
  QTest::addColumn<QDate>("end");
  QTest::addColumn<bool>("emptyLink");
  QTest::addColumn<QString>("expected");  // rows, in, out
  // Cash with April included: 1000 in and 200 + 30 + 40 + 60 out. A limit set at the day after the
  // end would be 10000-01-01, which as text sorts before 2024 and would shut out all rows.
  QTest::newRow("up to 9999-12-31") << D("9999-12-31") << false << "5 1000.00 330.00";
  // In SQL a comparison of null with 0 is not true, so a bare test for "no linked account" would
  // drop all the cash rows. The result must equal that of a link of 0.
  QTest::newRow("empty linked-cash column") << D("2024-03-31") << true << "3 1000.00 230.00";
}

void TestStatistics::incExpEdges()
{
  QFETCH(QDate, end);
  QFETCH(bool, emptyLink);
  QFETCH(QString, expected);
  StatBook book;
  if (emptyLink)
    Exec(QStringLiteral("update TBStdAcct set CAcct=null where ID=?"), {Cash});
  TReportSet options;
  SetPeriods(options);
  // Has to follow SetPeriods, which sets an end date of its own.
  options.SetEndDate(end);
  options.AcctSetString = QString::number(Cash);
  TStatistic statistic;
  QVERIFY(statistic.Open(statistic.IncExpSQL(options)));
  TBaseQuery &q = statistic.Query();
  int rows = 0;
  Money in, out;
  // Adds the two columns separately. A row counts once whether it is income or expense, so rows,
  // in and out together show a lost or doubled row.
  for (q.First(); !q.Eof(); q.Next(), ++rows) {
    in += q.FieldByName(QStringLiteral("InQuant")).AsCurrency();
    out += q.FieldByName(QStringLiteral("OutQuant")).AsCurrency();
  }
  QCOMPARE(QStringLiteral("%1 %2 %3").arg(rows).arg(in.Format(2), out.Format(2)), expected);
}

void TestStatistics::incExpFilters()
{
  QFETCH(QString, accts);
  QFETCH(QString, kinds);
  QFETCH(QString, objs);
  QFETCH(QString, cates);
  QFETCH(QString, persons);
  QFETCH(bool, second);
  QFETCH(QString, expected);
  StatBook book;
  TReportSet options;
  SetPeriods(options);
  options.AcctSetString = accts;
  options.AcctTypeSetStr = kinds;
  options.ObjSetStr = objs;
  options.CategorySetStr = cates;
  options.PersonSetStr = persons;
  TStatistic statistic;
  const TSqlCall call = statistic.IncExpSQL(options, second);
  QVERIFY(call.Valid());
  TReportSet plain;
  // The plain options have neither dates nor lists and ask for the first period. An equal text
  // shows that dates, lists and the choice of period all travel as parameters.
  QCOMPARE(call.Sql, statistic.IncExpSQL(plain).Sql);  // options never change the text
  QVERIFY(statistic.Open(call));
  TBaseQuery &q = statistic.Query();
  int rows = 0;
  Money in, out;
  for (q.First(); !q.Eof(); q.Next(), ++rows) {
    in += q.FieldByName(QStringLiteral("InQuant")).AsCurrency();
    out += q.FieldByName(QStringLiteral("OutQuant")).AsCurrency();
    // absQuant has to be the size of Quant without its sign, for income and for expenses alike.
    QCOMPARE(q.FieldByName(QStringLiteral("absQuant")).AsCurrency(),
             q.FieldByName(QStringLiteral("Quant")).AsCurrency().Abs());
  }
  QCOMPARE(QStringLiteral("%1 %2 %3").arg(rows).arg(in.Format(2), out.Format(2)), expected);
  // Eleven calls of IncExp write two rows each, and the loan principal, the transfer and the
  // premiums two more each: 22 + 6.
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBStatement")), 28);  // nothing dropped
}

void TestStatistics::cashRegister_data()
{
  QTest::addColumn<int>("acct");
  QTest::addColumn<QStringList>("expected");  // TransID=Quant
  // Transaction 6 shows its interest of 30 but not the principal of 100. The transfer 12 and the
  // type 3 row 11 are absent too.
  QTest::newRow("cash") << Cash << QStringList{"10=-60.00", "1=1000.00", "3=-200.00", "6=-30.00", "9=-40.00"};
  QTest::newRow("current deposit") << Bank << QStringList{"2=500.50", "4=-19.99"};
  // The account has an expense of 10 in the period, but its kind keeps it out of the register.
  QTest::newRow("foreign exchange is not a cash-like kind") << Forex << QStringList{};
  QTest::newRow("linked card") << LinkedCard << QStringList{};
  QTest::newRow("hidden") << HiddenCash << QStringList{};
}

void TestStatistics::cashRegister()
{
  QFETCH(int, acct);
  QFETCH(QStringList, expected);
  StatBook book;
  TStatistic statistic;
  const QStringList lines = Lines(statistic.CashRegisterSQL(acct, D("2024-01-01"), D("2024-04-30")),
                                  [](const TRowCursor &r) { return I(r, "TransID") + u'=' + A(r, "Quant"); });
  QCOMPARE(lines, expected);
}

void TestStatistics::loanInstalmentIsNamedAfterItsType()
{
  StatBook book;
  TReportSet options;
  SetPeriods(options);
  options.AcctSetString = QString::number(Cash);
  TStatistic statistic;
  QVERIFY(statistic.Open(statistic.IncExpSQL(options)));
  TBaseQuery &q = statistic.Query();
  // The empty body only moves on to transaction 6. If it is missing the loop stops at the end,
  // which the next check reports.
  for (q.First(); !q.Eof() && q.FieldByName(QStringLiteral("TransID")).AsInteger() != 6; q.Next()) {
  }
  QVERIFY(!q.Eof());
  const QString typeName = LoanTypeName();
  // An empty name would make the later comparison of names pass without proving anything.
  QVERIFY(!typeName.isEmpty());
  QCOMPARE(q.FieldByName(QStringLiteral("CategoryID")).AsInteger(), 0);
  QCOMPARE(q.FieldByName(QStringLiteral("cateID")).AsInteger(), Interest);
  QCOMPARE(q.FieldByName(QStringLiteral("CType")).AsInteger(), 2);
  QCOMPARE(q.FieldByName(QStringLiteral("FatherID")).AsInteger(), 0);
  QCOMPARE(q.FieldByName(QStringLiteral("CName")).AsString(), typeName);
  QCOMPARE(q.FieldByName(QStringLiteral("Quant")).AsCurrency(), M(-30));  // the principal has no category
}

void TestStatistics::byCategory_data()
{
  QTest::addColumn<bool>("listChild");
  QTest::addColumn<bool>("byPerson");
  QTest::addColumn<QStringList>("expected");  // ctype/father/category/acct[/person]=Cquant
  // Grouped by account as well, so a category can appear twice: 工资 has 1000.00 in cash and the
  // bank's bonus of 500.50, which is added to its parent. Amounts stay in their own currency, as
  // the -10.00 of 交通 shows.
  QTest::newRow("top categories") << false << false
                                  << QStringList{"1/901/901/1=1000.00", "1/901/901/2=500.50", "2/0/0/1=-30.00",
                                                 "2/911/911/1=-200.00", "2/911/911/2=-19.99", "2/913/913/3=-10.00"};
  // The bonus and the lunch keep their own ids, 902 and 912, with the parent beside them.
  QTest::newRow("children") << true << false
                            << QStringList{"1/901/901/1=1000.00", "1/901/902/2=500.50", "2/0/0/1=-30.00",
                                           "2/911/911/1=-200.00", "2/911/912/2=-19.99", "2/913/913/3=-10.00"};
  // A fifth number is added for the person; 0 marks the loan interest and the travel, which were
  // booked without one.
  QTest::newRow("top categories by person")
      << false << true
      << QStringList{"1/901/901/1/1=1000.00", "1/901/901/2/2=500.50", "2/0/0/1/0=-30.00",
                     "2/911/911/1/1=-200.00", "2/911/911/2/2=-19.99", "2/913/913/3/0=-10.00"};
  QTest::newRow("children by person")
      << true << true
      << QStringList{"1/901/901/1/1=1000.00", "1/901/902/2/2=500.50", "2/0/0/1/0=-30.00",
                     "2/911/911/1/1=-200.00", "2/911/912/2/2=-19.99", "2/913/913/3/0=-10.00"};
}

void TestStatistics::byCategory()
{
  QFETCH(bool, listChild);
  QFETCH(bool, byPerson);
  QFETCH(QStringList, expected);
  StatBook book;
  TReportSet options;
  SetPeriods(options);
  options.ListChild = listChild;
  options.GroupByPerson = byPerson;
  TStatistic statistic;
  const QStringList lines = Lines(statistic.IncExpByCategorySQL(options), [byPerson](const TRowCursor &r) {
    // Type, parent, category and account form the key; the person joins it only when the grouping
    // asks for one.
    QString line = I(r, "ctype") + u'/' + I(r, "Fatherid") + u'/' + I(r, "CategoryID") + u'/' + I(r, "Acctid");
    if (byPerson)
      line += u'/' + I(r, "personid");
    return line + u'=' + A(r, "Cquant");
  });
  QCOMPARE(lines, expected);
}

void TestStatistics::categoryAmounts_data()
{
  QTest::addColumn<bool>("listChild");
  QTest::addColumn<bool>("byPerson");
  QTest::addColumn<QString>("accounts");
  QTest::addColumn<QStringList>("expected");
  // January to March, with 80 of 餐饮 booked in shares (no currency: never counted).
  QTest::newRow("top categories") << false << false << QString()
                                  << QStringList{"1,0000000901,0000000901,工资,=1500.50",
                                                 "2,0000000000,0000000000,<loan>,=-30.00",
                                                 "2,0000000911,0000000911,餐饮,=-219.99",
                                                 "2,0000000913,0000000913,交通,=-70.00"};
  // A child is a line of its own, its name indented by four spaces, and its amount leaves the
  // parent: 餐饮 falls from -219.99 to -200.00.
  QTest::newRow("children") << true << false << QString() << QStringList{"1,0000000901,0000000901,工资,=1000.00",
                                                                         "1,0000000901,0000000902,    奖金,=500.50",
                                                                         "2,0000000000,0000000000,<loan>,=-30.00",
                                                                         "2,0000000911,0000000911,餐饮,=-200.00",
                                                                         "2,0000000911,0000000912,    午餐,=-19.99",
                                                                         "2,0000000913,0000000913,交通,=-70.00"};
  // Each person's lines stand together, those without a person first. The 工资 of 1500.50 is divided
  // into 1000.00 for person 1 and 500.50 for person 2.
  QTest::newRow("by person") << false << true << QString()
                             << QStringList{"0,2,0000000000,0000000000,<loan>,=-30.00",
                                            "0,2,0000000913,0000000913,交通,=-70.00",
                                            "0000000001,1,0000000901,0000000901,工资,=1000.00",
                                            "0000000001,2,0000000911,0000000911,餐饮,=-200.00",
                                            "0000000002,1,0000000901,0000000901,工资,=500.50",
                                            "0000000002,2,0000000911,0000000911,餐饮,=-19.99"};
  QTest::newRow("children by person") << true << true << QString()
                                      << QStringList{"0,2,0000000000,0000000000,<loan>,=-30.00",
                                                     "0,2,0000000913,0000000913,交通,=-70.00",
                                                     "0000000001,1,0000000901,0000000901,工资,=1000.00",
                                                     "0000000001,2,0000000911,0000000911,餐饮,=-200.00",
                                                     "0000000002,1,0000000901,0000000902,    奖金,=500.50",
                                                     "0000000002,2,0000000911,0000000912,    午餐,=-19.99"};
  // Parents without an amount of their own get no line here, so neither 工资 nor 餐饮 appears above
  // its child.
  QTest::newRow("the bank account") << true << false << QString::number(Bank)
                                    << QStringList{"1,0000000901,0000000902,    奖金,=500.50",
                                                   "2,0000000911,0000000912,    午餐,=-19.99"};
}

void TestStatistics::categoryAmounts()
{
  QFETCH(bool, listChild);
  QFETCH(bool, byPerson);
  QFETCH(QString, accounts);
  QFETCH(QStringList, expected);
  StatBook book;
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 2, ?)"),
       {Share, QStringLiteral("股票")});
  // Booked in an object that is no currency. Were it counted, the top line of 餐饮 would show
  // -299.99.
  StatBook::IncExp(40, "2024-02-01", 2, Cash, Food, Share, -80, 1);
  TReportSet options;
  SetPeriods(options);
  options.ListChild = listChild;
  options.GroupByPerson = byPerson;
  options.AcctSetString = accounts;
  TStatistic statistic;
  QStringList lines;
  // Not sorted here, in contrast to Lines, so the order of the result is tested too.
  for (const TCategoryAmount &line : statistic.CategoryAmounts(options))
    lines << KeyText(line.Id, line.Name, byPerson) + u'=' + line.Amount.ToString();
  expected.replaceInStrings(QStringLiteral("<loan>"), LoanTypeName());
  QCOMPARE(lines, expected);
  // The dollars have a rate, and the amount in shares is left out without being reported as
  // unrated.
  QCOMPARE(statistic.Unrated(), QStringList());
}

void TestStatistics::compareIncExp()
{
  StatBook book;
  const QString loanName = LoanTypeName();
  TReportSet options;
  SetPeriods(options);
  TStatistic statistic;
  QStringList lines;
  // Each line holds both periods, the first one before the second. A category with rows in just
  // one of them shows 0.00 for the other.
  for (const TCompareIncExpLine &line : statistic.CompareIncExp(options))
    lines << QStringLiteral("%1 %2 %3").arg(KeyText(line.Id, line.Name, false), line.Amount1.ToString(), line.Amount2.ToString());
  // 医疗 exists only in April, yet stands in its place by category id. 餐饮 is 200 + 19.99 in the
  // first period and 40 in the second.
  const QStringList expected{
      QStringLiteral("1,0000000901,0000000901,工资, 1500.50 0.00"),
      QStringLiteral("2,0000000000,0000000000,%1, -30.00 0.00").arg(loanName),
      QStringLiteral("2,0000000911,0000000911,餐饮, -219.99 -40.00"),
      QStringLiteral("2,0000000913,0000000913,交通, -70.00 0.00"),  // 10 dollars at 7
      QStringLiteral("2,0000000914,0000000914,医疗, 0.00 -60.00"),  // only in the second period
  };
  QCOMPARE(lines, expected);
}

void TestStatistics::monthIncExp_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<bool>("byPerson");
  QTest::addColumn<bool>("listChild");
  QTest::addColumn<QStringList>("expected");
  // Monthly averages in hundredths, cut and not rounded: 1500.50 / 3 = 500.166 gives 50016, and
  // -70 / 3 = -23.333 gives -2333.
  QTest::newRow("three months") << D("2024-01-01") << D("2024-03-31") << false << false
                                << QStringList{"0,1,0000000901,0000000901,工资,=50016", "0,2,0000000000,0000000000,<loan>,=-1000",
                                               "0,2,0000000911,0000000911,餐饮,=-7333", "0,2,0000000913,0000000913,交通,=-2333"};
  // Each calendar month touched counts in full, so the sums are halved: 500.50 / 2 = 250.25 and
  // -70 / 2 = -35. The salary of 10 January and the loan interest of 15 February lie outside.
  QTest::newRow("mid-month to mid-month is two months")
      << D("2024-01-15") << D("2024-02-14") << false << false
      << QStringList{"0,1,0000000901,0000000901,工资,=25025", "0,2,0000000911,0000000911,餐饮,=-10000",
                     "0,2,0000000913,0000000913,交通,=-3500"};
  QTest::newRow("19.99 is 1,999 hundredths") << D("2024-03-01") << D("2024-03-31") << false << true
                                             << QStringList{"0,2,0000000911,0000000912,    午餐,=-1999"};
  // The lines above begin with person 0 because they are not grouped by person; here the lunch
  // belongs to person 2.
  QTest::newRow("by person") << D("2024-03-01") << D("2024-03-31") << true << false
                             << QStringList{"0000000002,2,0000000911,0000000911,餐饮,=-1999"};
}

void TestStatistics::monthIncExp()
{
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  QFETCH(bool, byPerson);
  QFETCH(bool, listChild);
  QFETCH(QStringList, expected);
  StatBook book;
  TReportSet options;
  options.SetBeginDate(begin);
  options.SetEndDate(end);
  options.GroupByPerson = byPerson;
  options.ListChild = listChild;
  TStatistic statistic;
  QStringList lines;
  for (const TMonthIncExpLine &line : statistic.MonthIncExp(options))
    lines << KeyText(line.Id, line.Name, true) + u'=' + QString::number(line.Average.Raw() / 100);
  expected.replaceInStrings(QStringLiteral("<loan>"), LoanTypeName());
  QCOMPARE(lines, expected);
}

void TestStatistics::hundredths_data()
{
  QTest::addColumn<qint64>("raw");
  QTest::addColumn<double>("rate");
  QTest::addColumn<qint64>("expected");
  QTest::newRow("19.99") << qint64(199900) << 1.0 << qint64(1999);
  QTest::newRow("-19.99") << qint64(-199900) << 1.0 << qint64(-1999);
  // Raw -99 is -0.0099, less than one hundredth. Cutting goes towards zero and gives 0, not -1.
  QTest::newRow("part of a cent is cut") << qint64(-99) << 1.0 << qint64(0);
  // In doubles 1.15 * 100 is slightly less than 115, and cutting that would give 11499. The method
  // must remove such noise before it cuts.
  QTest::newRow("1.15 at 100 without noise") << qint64(11500) << 100.0 << qint64(11500);
  // 1.999 is 199.9 hundredths. This is a true fraction and not noise, so it is cut to 199 and not
  // raised to 200.
  QTest::newRow("19.99 at 0.1") << qint64(199900) << 0.1 << qint64(199);
  QTest::newRow("a real fraction is cut") << qint64(10000) << 0.123456 << qint64(12);
}

void TestStatistics::hundredths()
{
  QFETCH(qint64, raw);
  QFETCH(double, rate);
  QFETCH(qint64, expected);
  QCOMPARE(TStatistic::HundredthsOf(Money::FromRaw(raw), rate), expected);
}

void TestStatistics::holdingsZeroForInsuranceNotSaving()
{
  StatBook book;
  TReportSet options;
  SetPeriods(options);
  // Kind 13 picks the two insurance accounts.
  options.AcctTypeSetStr = QStringLiteral("13");
  TStatistic statistic;
  const QStringList lines = Lines(statistic.HoldingsSQL(options), [](const TRowCursor &r) {
    return I(r, "AcctID") + u' ' + A(r, "ASum") + u' ' + I(r, "Zero") + u' ' + A(r, "Quant");
  });
  // ASum keeps the premiums paid on both accounts. Where Zero is 1 the counted Quant is 0.00, so
  // the 800 is shown but not held.
  QCOMPARE(lines, (QStringList{"13 800.00 1 0.00", "14 1200.00 0 1200.00"}));
  QVERIFY(!statistic.LastHoldingsSql().isEmpty());

  options.AcctTypeSetStr.clear();  // everything up to the end date; a time on the last day counts
  const QStringList all = Lines(statistic.HoldingsSQL(options), [](const TRowCursor &r) {
    return I(r, "AcctID") + u':' + I(r, "TransObjectID") + u'=' + A(r, "Quant");
  });
  // Cash: 1000 - 200 - 30 - 100 - 5 - 300 = 365. Bank: 500.50 - 19.99 + 300 = 780.51, which needs
  // the row of 18:00. The linked card counts here, the hidden account does not.
  QCOMPARE(all, (QStringList{"13:1=0.00", "14:1=1200.00", "1:1=365.00", "2:1=780.51", "3:2=-10.00", "5:1=100.00",
                             "7:1=-50.00"}));
}

void TestStatistics::monthChart_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QDate>("today");
  QTest::addColumn<QStringList>("title");
  QTest::addColumn<QString>("points");
  // February's expenses are 10 dollars at 7 plus the loan interest of 30, together 100. The 5 of
  // type 3 is not among them.
  QTest::newRow("bars") << 0 << D("2024-02-20") << QStringList{"本月收支对比图"} << "收入=500.50|支出=100.00";
  QTest::newRow("income pie") << 1 << D("2024-02-20") << QStringList{"本月收入构成图"} << "工资=500.50";
  QTest::newRow("expense pie") << 2 << D("2024-02-20") << QStringList{"本月支出构成图"} << "交通=70.00|<loan>=30.00";
  // April has expenses but no income, so the pie is empty and the title gets a second line saying
  // so.
  QTest::newRow("no income") << 1 << D("2024-04-20") << QStringList{"本月收入构成图", "无数据"} << "";
}

void TestStatistics::monthChart()
{
  QFETCH(int, kind);
  QFETCH(QDate, today);
  QFETCH(QStringList, title);
  QFETCH(QString, points);
  StatBook book;
  // The chart is given no date and takes its month from the clock, so the clock is set before it
  // is filled.
  Clock::SetFixed(Clock::Wall(today, QTime(9, 0)));
  const TMonthIncExpChart chart = FillMonthIncExpChart(kind);
  QCOMPARE(chart.Chart.Title, title);
  QStringList shown;
  // Flattens the series into one list in drawing order, which makes the order of the slices part
  // of the test.
  for (const TChartSeries &series : chart.Chart.Series)
    for (const TChartPoint &p : series.Points)
      shown << p.Label + u'=' + QString::number(p.Value, 'f', 2);
  QCOMPARE(shown.join(u'|'), points.replace(QStringLiteral("<loan>"), LoanTypeName()));
  // Both totals are filled for all three kinds, so the income pie also carries the month's
  // expenses.
  if (today.month() == 2) {
    QCOMPARE(chart.Income, 500.50);
    QCOMPARE(chart.Expense, 100.0);
  }
  QCOMPARE(chart.Chart.TextAxis, kind == 0);
}

// Chooses the statement that builders() runs. The data column holds it as an int, and the switch
// casts it back.
enum Builder { Balances, Monthly, Owners, Debts, Capital, Prac, Exchange, Invest };

void TestStatistics::builders_data()
{
  QTest::addColumn<int>("builder");
  QTest::addColumn<QString>("accts");
  QTest::addColumn<QString>("kinds");
  // Five fields with four semicolons are needed in each row, since builders() reads all five by
  // index. An empty field sets no restriction, and an empty kind becomes 0.
  QTest::addColumn<QString>("others");  // objects;categories;persons;securities type;investment kind
  QTest::addColumn<QStringList>("expected");
  // One loan account gives two lines, as balances are also kept apart by person: 100 repaid
  // without a person and -1000 borrowed from person 3.
  QTest::newRow("loan balances per person") << int(Balances) << "" << "6" << ";;;;"
                                            << QStringList{"5 0 1=100.00", "5 3 1=-1000.00"};
  // The 365 of the first book, plus 1000 borrowed, minus 3000 for goods, 70 for dollars and 1005
  // for shares.
  QTest::newRow("cash balance") << int(Balances) << "1" << "" << ";;;;" << QStringList{"1 0 1=-2710.00"};
  QTest::newRow("balances of one person") << int(Balances) << "" << "6" << ";;3;;" << QStringList{"5 3 1=-1000.00"};
  // Each month shows its own movement and not a running balance: the transfer in January, the
  // bonus in February, the lunch in March.
  QTest::newRow("monthly balances") << int(Monthly) << "2" << "" << ";;;;"
                                    << QStringList{"202401 2=300.00", "202402 2=500.50", "202403 2=-19.99"};
  QTest::newRow("monthly insurance held as saving only") << int(Monthly) << "" << "13" << ";;;;"
                                                         << QStringList{"202403 14=1200.00"};
  // The bank account has owner 2 and the saving insurance none. The insurance that is not saved is
  // missing from the list.
  QTest::newRow("owners") << int(Owners) << "" << "2,13" << ";;;;" << QStringList{"14 0", "2 2"};
  QTest::newRow("owners of one person") << int(Owners) << "" << "2,13" << ";;2;;" << QStringList{"2 2"};
  // The repayment has no linked sides, so its account of funds is 0. Its interest of 30 is not
  // taken for a fee.
  QTest::newRow("loans and claims") << int(Debts) << "" << "6" << ";;;;"
                                    << QStringList{"20 35 3 -1000.00 1 12.00", "6 37 0 100.00 0 0.00"};
  // The last number is the other account, known for the transfer through its links and 0 for the
  // bonus and the lunch.
  QTest::newRow("money movements") << int(Capital) << "2" << "" << ";;;;"
                                   << QStringList{"12 300.00 0 1", "2 500.50 902 0", "4 -19.99 912 0"};
  QTest::newRow("money movements of a category") << int(Capital) << "2" << "" << ";902;;;"
                                                 << QStringList{"2 500.50 902 0"};
  QTest::newRow("household goods") << int(Prac) << "" << "" << ";;;;" << QStringList{"21 20 30 1.00 1 1 3000.00 冰箱"};
  QTest::newRow("household goods of another item") << int(Prac) << "" << "" << "99;;;;" << QStringList{};
  // Both sums are shown without a sign. The foreign exchange account leads in both lines, and cash
  // is named last where it paid.
  QTest::newRow("exchanges") << int(Exchange) << "" << "" << ";;;;"
                             << QStringList{"22 3 2:5.00 1:35.00 0", "23 3 1:70.00 2:10.00 1"};
  // Both exchanges are between dollars and yuan, so a list with dollars alone selects neither: the
  // two currencies must both be chosen.
  QTest::newRow("exchanges of one currency only") << int(Exchange) << "" << "" << "2;;;;" << QStringList{};
  QTest::newRow("securities") << int(Invest) << "" << "" << ";;;;3"
                              << QStringList{"24 30 40 1 100.00 -1005.00 1005.00 1", "25 30 1 0 0.00 20.00 0.00 1"};
  // The dividend drops out because its object is the currency and not the share.
  QTest::newRow("securities of one object") << int(Invest) << "" << "" << "40;;;;3"
                                            << QStringList{"24 30 40 1 100.00 -1005.00 1005.00 1"};
  QTest::newRow("securities of an account type") << int(Invest) << "" << "" << ";;;1;3"
                                                 << QStringList{"24 30 40 1 100.00 -1005.00 1005.00 1",
                                                                "25 30 1 0 0.00 20.00 0.00 1"};
  QTest::newRow("securities of another account type") << int(Invest) << "" << "" << ";;;2;3" << QStringList{};
  QTest::newRow("funds") << int(Invest) << "" << "" << ";;;;4" << QStringList{};
}

void TestStatistics::builders()
{
  QFETCH(int, builder);
  QFETCH(QString, accts);
  QFETCH(QString, kinds);
  QFETCH(QString, others);
  QFETCH(QStringList, expected);
  StatBook book;
  book.AddMore();
  TReportSet options;
  SetPeriods(options);
  // Empty parts are kept by split, so the indexes 0 to 4 exist for ";;;;" too.
  const QStringList other = others.split(u';');
  options.AcctSetString = accts;
  options.AcctTypeSetStr = kinds;
  options.ObjSetStr = other[0];
  options.CategorySetStr = other[1];
  options.PersonSetStr = other[2];
  options.SecuTypeStr = other[3];
  options.InvestKind = other[4].toInt();
  TStatistic st;
  QStringList lines;
  // Each case formats the columns of its own statement, so a renamed or missing column shows up as
  // a changed line.
  switch (Builder(builder)) {
  case Balances:
    lines = Lines(st.AcctBalancesSQL(options), [](const TRowCursor &r) {
      return I(r, "AcctId") + u' ' + I(r, "PersonID") + u' ' + I(r, "TransObjectID") + u'=' + A(r, "Bala");
    });
    break;
  case Monthly:
    lines = Lines(st.MonthlyBalancesSQL(options, D("2024-01-01")), [](const TRowCursor &r) {
      return I(r, "TransMonth") + u' ' + I(r, "AcctId") + u'=' + A(r, "Bala");
    });
    break;
  case Owners:
    lines = Lines(st.AcctOwnersSQL(options), [](const TRowCursor &r) { return I(r, "AcctID") + u' ' + I(r, "PersonID"); });
    break;
  case Debts:
    lines = Lines(st.DebtRightsSQL(options), [](const TRowCursor &r) {
      return I(r, "TransID") + u' ' + I(r, "TransType") + u' ' + I(r, "PersonID") + u' ' + A(r, "quant") + u' '
             + I(r, "fundid") + u' ' + A(r, "fee");
    });
    break;
  case Capital:
    lines = Lines(st.CapitalDetailSQL(options), [](const TRowCursor &r) {
      return I(r, "TransID") + u' ' + A(r, "Amount") + u' ' + I(r, "CategoryID") + u' ' + I(r, "CAcct");
    });
    break;
  case Prac:
    lines = Lines(st.PracChangeSQL(options), [](const TRowCursor &r) {
      return I(r, "TransID") + u' ' + I(r, "AcctID") + u' ' + I(r, "TransObjectID") + u' ' + A(r, "Amount") + u' '
             + I(r, "MessureObjID") + u' ' + I(r, "CAcct") + u' ' + A(r, "CurrSum") + u' '
             + r.FieldByName(QStringLiteral("ObjName")).AsString();
    });
    break;
  case Exchange:
    lines = Lines(st.ExchangeTransSQL(options), [](const TRowCursor &r) {
      return I(r, "ID") + u' ' + I(r, "AcctID") + u' ' + I(r, "OutCurrID") + u':' + A(r, "OutSum") + u' '
             + I(r, "InCurrId") + u':' + A(r, "InSum") + u' ' + I(r, "CAcct");
    });
    break;
  case Invest:
    lines = Lines(st.InvestTransSQL(options), [](const TRowCursor &r) {
      return I(r, "TransID") + u' ' + I(r, "AcctID") + u' ' + I(r, "TransObjectID") + u' ' + I(r, "CAcct") + u' '
             + A(r, "Quantity") + u' ' + A(r, "AMT") + u' ' + A(r, "DCost") + u' ' + I(r, "MessureID");
    });
    break;
  }
  QCOMPARE(lines.join(u'|'), expected.join(u'|'));
}

void TestStatistics::failingQueryLeavesListsEmpty()
{
  StatBook book;
  TReportSet options;
  SetPeriods(options);
  TStatistic statistic;
  // Shows that these options do give lines, so the empty lists below come from the failure. The
  // same object is used again, and the earlier lines must not remain in it.
  QVERIFY(!statistic.CompareIncExp(options).isEmpty());
  Exec(QStringLiteral("drop table TBCategory"));
  // Cleared so that the count at the end covers the failing statements only.
  KvTest::ClearLog();
  QVERIFY(statistic.CompareIncExp(options).isEmpty());
  QVERIFY(statistic.MonthIncExp(options).isEmpty());
  QVERIFY(statistic.CategoryAmounts(options).isEmpty());
  // Lists come back empty without an error value, but Open itself reports the failure.
  QVERIFY(!statistic.Open(statistic.IncExpSQL(options)));
  QVERIFY(KvTest::LogEntryCount() > 0);
}

void TestStatistics::unratedAmountAddsToNoSum()
{
  // 100.00 in Hong Kong dollars (no rate in the book) is not taken for 100 yuan.
  StatBook book;
  TKvQuery rows;
  // Two rows without a table: raw 1000000 is 100.00 in currency 3, raw 200000 is 20.00 in yuan.
  // Only the second has a value in the base currency.
  QVERIFY(rows.OpenSQL(QStringLiteral("select 1000000 as A, 3 as C union all select 200000, ?"), {Rmb}));
  TStatistic statistic;
  double sum = 0, none = 0;
  statistic.SumInBaseCurrency(rows, QStringLiteral("A"), QString(), QStringLiteral("C"), QString(), sum, none);
  QCOMPARE(sum, 20.0);
}

void TestStatistics::amountBeyondRangeLeavesAveragesEmpty()
{
  StatBook book;
  // Half the largest amount in dollars at 100,000 yuan a dollar: beyond what a total holds.
  Exec(QStringLiteral("update TBStatement set Amount=? where TransID=5 and AcctID=?"), {qlonglong(Money::Max().Raw() / 2), Forex});
  // Replaces the rate of 7 set by StatBook, so it must come after the book is made. The stored
  // amount is itself within range; the conversion is what exceeds it.
  PriceMemory()->Put(Usd, Rmb, false, M(100000), M(1), Today());
  TReportSet options;
  SetPeriods(options);
  TStatistic statistic;
  KvTest::ClearLog();
  // One amount out of range empties the whole list, so no averages appear that silently lack a
  // part.
  QVERIFY(statistic.MonthIncExp(options).isEmpty());
  QVERIFY(KvTest::LogEntryCount() > 0);
  // Called directly, the conversion throws. MonthIncExp gives its caller an empty list and a log
  // entry instead.
  QVERIFY_THROWS_EXCEPTION(std::range_error, TStatistic::HundredthsOf(Money::Max(), 1e6));
}

KV_TEST_MAIN(TestStatistics)
void TestStatistics::sumBeyondRangeLeavesListsEmpty()
{
  // Here each amount is valid and the addition is what fails, unlike the test above, where the
  // conversion does.
  StatBook book;
  // Two amounts of 餐饮 in cash that no total holds together.
  const qlonglong half = Money::Max().Raw() / 2 + 1;
  // Half the maximum plus one fits by itself, but twice that is more than the maximum, even when
  // the division had a remainder.
  Exec(QStringLiteral("update TBStatement set Amount=? where TransID=3 and AcctID=?"), {-half, Cash});
  // Booked with 0 and then updated with the raw number, because the double parameter cannot carry
  // so large a value exactly.
  StatBook::IncExp(41, "2024-01-21", 2, Cash, Food, Rmb, 0, 1);
  Exec(QStringLiteral("update TBStatement set Amount=? where TransID=41 and AcctID=?"), {-half, Cash});
  TReportSet options;
  SetPeriods(options);
  TStatistic statistic;
  KvTest::ClearLog();
  QVERIFY(statistic.CategoryAmounts(options).isEmpty());
  // Tells a failed run from a period without amounts, as both give an empty list.
  QVERIFY(statistic.LastFailed());
  QVERIFY(statistic.CompareIncExp(options).isEmpty());
  QVERIFY(KvTest::LogEntryCount() > 0);
}

#include "tst_statistics.moc"
