// The assets and liabilities report: which account lands on which side, its totals in
// the base currency, the foreign-exchange kind in the exchange currency, the net assets
// red when negative; nothing selected and a failed query.

#include "AcctKinds.h"
#include "ModelFixture.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "PersonOrg.h"
#include "PriceMemory.h"
#include "QuickOptionPanel.h"
#include "ReportPeriodFrame.h"
#include "DatetimePicker.h"
#include "ReportCharts.h"
#include "ReportForms.h"
#include "ReportPageLines.h"
#include "RptAcctCapitalDetailFm.h"
#include "RptBignessAssetFm.h"
#include "RptCheckPracFm.h"
#include "RptDebtRightsFm.h"
#include "RptFundUseFm.h"
#include "RptInvestChartFm.h"
#include "RptPracChangeDetailFm.h"
#include "RptTotalAssetFm.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QtTest>

using namespace ModelTest;
using ReportTest::PageLines;

namespace {
// These ids and the persons' below also stand as plain digits in the row strings of the data
// functions, as in "5,1,6000,2024-06-03,201", so a changed constant needs the strings changed too.
constexpr int Card = 4, Loan = 5, Insure = 6, SavingInsure = 7;
// The fifth field of a row string carries one of these; a row without it belongs to no person,
// which the debts report prints as 无.
constexpr int Zhang = 201, Li = 202;

// A transaction of person moving amount of obj into acct on date.
void Row(int acct, int obj, double amount, const QString &date, int person = 0)
{
  // The statement row below finds this transaction through last_insert_rowid(), so no other insert
  // may come between the two. The type is 1 whatever the sign of the amount, which is why a
  // negative row still prints as 收入 in the expected pages.
  Exec(QStringLiteral("insert into TBTransaction (TransType, PersonID, TDate) values (1, ?, ?)"), {person, date});
  // The amount goes in as the raw integer of M(amount), so a later lookup by amount has to convert
  // the same way to match. For goods, obj is the item and amount the number of pieces; for money,
  // obj is the currency.
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                      "values (last_insert_rowid(), ?, 0, ?, ?, 0, ?)"),
       {acct, obj, qlonglong(M(amount).Raw()), date});
}

// One transaction of type moving amount of obj out of from and into to on date.
void Transfer(int type, int from, int to, int obj, double amount, const QString &date)
{
  // The header names both accounts, the giving one first; the signs of the statement rows below
  // then say which account loses and which gains.
  Exec(QStringLiteral("insert into TBTransaction (TransType, AcctNo1, AcctNo2, TDate) values (?, ?, ?, ?)"),
       {type, from, to, date});
  // The first row carries the amount negated, the second carries it as it is, so the two cancel
  // out over the book: 150 from cash to the wallet is -150 in cash and +150 in the wallet.
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                      "values (last_insert_rowid(), ?, 0, ?, ?, 0, ?), (last_insert_rowid(), ?, 0, ?, ?, 0, ?)"),
       {from, obj, qlonglong(M(-amount).Raw()), date, to, obj, qlonglong(M(amount).Raw()), date});
}

// The book's accounts besides cash (1), current deposit (2) and dollars (3); the rows of
// a case as "acct,object,amount,date[,person]" joined by ";".
class SheetBook : public Book {
public:
  // Base Book sets up the standard accounts first, then this constructor adds its own accounts,
  // persons and rows in one transaction. An empty string gives a book with the accounts and no
  // rows, which tests use when they add their own accounts before writing rows.
  explicit SheetBook(const QString &rows)
  {
    TDbTransaction transaction(&Connection());
    // The arguments are the account's id, its kind, its currency and its name. The kind decides
    // the side and the group in the reports, so 3 makes this one a card and the 6 below makes a
    // loan.
    AddAcct(Card, 3, Rmb, QStringLiteral("信用卡"));
    AddAcct(Loan, 6, Rmb, QStringLiteral("借出款"));
    // Both insurance accounts are of kind 13, so the kind alone can't tell them apart; the AsSave
    // flag in TBInsure does.
    AddAcct(Insure, 13, Rmb, QStringLiteral("意外险"));
    AddAcct(SavingInsure, 13, Rmb, QStringLiteral("储蓄险"));
    // AsSave is 0 for the accident insurance and 1 for the savings insurance. The sides test
    // relies on it: of 300 and 200 paid in, the assets list just the 200.
    Exec(QStringLiteral("insert into TBInsure (AcctID, AsSave) values (?, 0), (?, 1)"), {Insure, SavingInsure});
    Exec(QStringLiteral("insert into TBPerson (ID, Name, Type) values (?, '张三', 1), (?, '李四', 1)"), {Zhang, Li});
    // Skipping empty parts matters for an empty rows string: a plain split would give one empty
    // entry, and the field access below would run past its end.
    for (const QString &line : rows.split(u';', Qt::SkipEmptyParts)) {
      const QStringList f = line.split(u',');
      // The first four fields must be there. The person may be missing: value(4) then gives an
      // empty string, which converts to 0, the default for no person.
      Row(f[0].toInt(), f[1].toInt(), f[2].toDouble(), f[3], f.value(4).toInt());
    }
    // A QVERIFY here would merely return from the constructor and let the test go on with a book
    // lacking its rows, so a failed commit ends the run instead.
    if (!transaction.Commit())
      qFatal("cannot write the fixture rows");
    // One dollar is worth 7 yuan in these tests. The expected totals count on it: 100 dollars add
    // 700.00 to a total in the base currency, while the dollar line itself still shows 100.00.
    BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(7), M(1), Today());
  }
};

// A sofa bought into a household goods account (10) and a house, a major asset (12), in
// June 2024.
bool AddSofaAndHouse(Book &book)
{
  // The caller gets the result of the commit and has to check it, since nothing here stops the
  // test when the rows were not written.
  TDbTransaction transaction(&book.Connection());
  AddAcct(10, 11, Rmb, QStringLiteral("家具"));
  AddAcct(12, 7, Rmb, QStringLiteral("房产"));
  // An item needs its row here and the one in TBPracObj under the same id, 97, which the statement
  // row below then uses as its object.
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (97, 2, '沙发')"));
  Exec(QStringLiteral("insert into TBPracObj (TransObjID, PracName, MessureObjID, Value) values (97, '沙发', ?, ?)"),
       {Rmb, qlonglong(M(2000).Raw())});
  // The two rows use the amount differently: the sofa is one piece of object 97, while the house
  // is an amount of 500,000 in its account's currency.
  Row(10, 97, 1, QStringLiteral("2024-06-03"));
  Row(12, Rmb, 500000, QStringLiteral("2024-06-02"));
  return transaction.Commit();
}

// The slices of view's pie as text gives them; "<no pie>" without a pie.
QStringList PieSlices(const QChartView *view, const std::function<QString(const QPieSlice &)> &text)
{
  // value(0) gives null for a chart without series and the cast passes null on, so an empty chart
  // and a first series that is no pie both end in "<no pie>". A pie without slices gives an empty
  // list instead, so the two cases stay apart.
  const auto *pie = qobject_cast<QPieSeries *>(view->chart()->series().value(0));
  if (!pie)
    return {QStringLiteral("<no pie>")};
  // The slices keep the order they have in the pie, so a comparison with a list also checks how
  // the report sorted them.
  QStringList slices;
  for (const QPieSlice *slice : pie->slices())
    slices << text(*slice);
  return slices;
}

// A person of the household, saved as the person dialog saves one.
int SavePerson(const QString &name)
{
  // The id is read after Save has succeeded; a failed save gives 0, which callers can tell from a
  // real person by checking for a value above zero.
  TPersonOrg p;
  p.Name = name;
  p.Type = TPersonOrg::Family;
  return p.Save() ? p.ID : 0;
}

// A cash account of owner, saved as the account guide saves one.
int SaveCashAcct(const QString &name, int owner)
{
  // The owner is set on the account itself, which is what the person filter of the assets report
  // goes by. As with SavePerson, 0 means the save failed.
  auto a = TStdAcct::CreateByKind(akCash);
  a->Name = name;
  a->CurrType = Rmb;
  a->Owner = owner;
  return a->Save() ? a->ID : 0;
}

// An income (above zero) or expense of amount in acct on date, saved as the register
// saves one; the transaction names no person.
bool SaveIncExp(int acct, double amount, const QDate &date)
{
  TIncExp t;
  // The sign picks the category, and the amount itself is then handed over without it. An amount
  // of 0 would count as an expense.
  t.SetCategory(amount > 0 ? 3 : 4);  // 利息收入, 利息支出
  t.SetAccount(acct);
  // Passing -200 thus saves 200 under the expense category, and the balance falls by 200: 1,200
  // received and 200 paid leave 1,000.
  t.SetAmount(M(std::abs(amount)));  // what was received or paid
  t.SetTransDate(date);
  return t.Save();
}

// QString::number drops trailing zeros, so a balance of 100.00 reads "现金=100". It keeps six
// significant digits, and a value such as 1200000 would come out in exponent form; keep the
// amounts of pie tests small.
QString SliceValue(const QPieSlice &slice) { return slice.label() + u'=' + QString::number(slice.value()); }

// Creates the form and sets its options but does not build the report, so a test can still change
// options or the page before it calls Rebuild or RefreshClicked. T and className have to belong
// together; the defaults give the assets and liabilities report.
template <class T = TRptTotalAssetFm>
std::unique_ptr<T> MakeReport(bool byAcct, bool byPerson, const char *className = WindowClass::RptTotalAsset)
{
  auto form = std::make_unique<T>();
  // The order counts: the class name is set first, then the form is created, and the options come
  // last so that they have the final word over what creation put into the report set.
  form->ClassName = QString::fromLatin1(className);
  form->FormCreate();
  TReportSet &s = form->ReportSet();
  // With a custom section the two dates below stand as given. DateSectAll, by contrast, has the
  // report replace them with the dates of the book's transactions.
  s.DateSectIndex = DateSectCustom;
  s.SetBeginDate(QDate(2000, 1, 1));
  s.SetEndDate(Today());
  // These two are the function's own arguments; further options, such as ListDetail or
  // SumOrderAscending, are left to the test that needs them.
  s.GroupByAcct = byAcct;
  s.GroupByPerson = byPerson;
  return form;
}
}  // namespace

// A test here fills a fresh book, builds a report form without showing it, and compares the page
// as text lines, the pie's slices, or the messages given. A function ending in _data supplies the
// rows for the test of the same name, which runs once per row. Expected pages are written out in
// full, so a change in order, headings or rounding fails the test too.
class TestRptBalance : public QObject {
  Q_OBJECT
private slots:
  // Qt Test runs init and cleanup around each data row, not just once per function. The tests
  // compare the whole list of prompts, so a message from one row must not be left over for the
  // next.
  void init() { m_prompted.Start(); }
  void cleanup() { m_prompted.Stop(); }
  void sides_data();
  void sides();
  void debts_data();
  void debts();
  void pieAtTheEndDate();
  void thinSliceUnlabelled();
  void onePieSliceHasNoBorder();
  void cashFlow_data();
  void cashFlow();
  void goodsChanges_data();
  void goodsChanges();
  void goodsPeriodList();
  void inventory_data();
  void inventory();
  void availableFunds_data();
  void availableFunds();
  void availableFundsPie();
  void majorAssets_data();
  void majorAssets();
  void portfolioWithoutInvestments();
  void nothingSelected_data();
  void nothingSelected();
  void failedQuery_data();
  void failedQuery();
  void opensFromItsCommand();
  void personChosen_data();
  void personChosen();
  void allEndsAtTheBooksLastDate();
  void instalmentNamedByWhatItPaid();

private:
  // Collects the messages a report would show the user. An empty Prompts() therefore means that
  // the report was built without a warning or an error.
  ReportTest::TPromptedTest m_prompted;
};

void TestRptBalance::sides_data()
{
  // The string may end in ";min=" and a number, which sides() cuts off and uses as the lower limit
  // of a balance; the rest goes to SheetBook.
  QTest::addColumn<QString>("rows");
  QTest::addColumn<bool>("byAcct");
  QTest::addColumn<QStringList>("lines");
  // An amount printed red has "-" before it.
  const QString mixed = QStringLiteral("1,1,100,2024-06-01;4,1,-50,2024-06-02;5,1,6000,2024-06-03,201;"
                                       "5,1,4000,2024-06-04,202;3,2,100,2024-06-05;6,1,300,2024-06-06;"
                                       "7,1,200,2024-06-15 14:30;2,1,0.004,2024-06-07");
  // The assets are 100 in cash, 100 dollars at 7 and 200 of savings insurance: 100 + 700 + 200 =
  // 1,000. The loan's two rows make a claim of 10,000 and the card a debt of 50, so the net assets
  // are 1,000 + 10,000 - 50 = 10,950. The deposit of 0.004 rounds to 0.00 and gets no line.
  QTest::newRow("kinds only: a card below zero is a debt, a loan above zero a claim")
      << mixed << false
      << QStringList{"5 总资产",
                     "4 现金|人民币|100.00",
                     "4 外汇交易|美元|100.00",
                     "4 保险|人民币|200.00",
                     "5 总资产小计|人民币|1,000.00",
                     "5 债权",
                     "5 债权小计|人民币|10,000.00",
                     "5 债务",
                     "5 债务小计|人民币|-50.00",
                     "6 净资产|人民币|10,950.00"};
  // Grouping by account adds a heading per kind among the assets and a line per account, but no
  // total changes. The loan stays one line of 10,000 although two persons share it, because
  // persons are not grouped here.
  QTest::newRow("by account: the values in the accounts' own currencies") << mixed << true
                                                                          << QStringList{"5 总资产",
                                                                                         "5 现金",
                                                                                         "4 现金|人民币|100.00",
                                                                                         "5 外汇交易",
                                                                                         "4 外汇|美元|100.00",
                                                                                         "5 保险",
                                                                                         "4 储蓄险|人民币|200.00",
                                                                                         "5 总资产小计|人民币|1,000.00",
                                                                                         "5 债权",
                                                                                         "4 借出款|人民币|10,000.00",
                                                                                         "5 债权小计|人民币|10,000.00",
                                                                                         "5 债务",
                                                                                         "4 信用卡|人民币|-50.00",
                                                                                         "5 债务小计|人民币|-50.00",
                                                                                         "6 净资产|人民币|10,950.00"};
  // The limit is exclusive: 1,000 is dropped and 1,000.01 stays. It also drops the card at -50
  // along with the debts section, so the net assets are 1,000.01 and not 950.01.
  QTest::newRow("a lower limit of 1000 leaves out balances of 1000 or less")
      << QStringLiteral("1,1,1000,2024-06-01;2,1,1000.01,2024-06-01;4,1,-50,2024-06-02;min=1000") << false
      << QStringList{"5 总资产", "4 活期|人民币|1,000.01", "5 总资产小计|人民币|1,000.01", "6 净资产|人民币|1,000.01"};
  // 100 - 350.50 = -250.50. There is no claim in this book, and the page leaves that section out
  // instead of printing it with a total of zero.
  QTest::newRow("negative net assets print red")
      << QStringLiteral("1,1,100,2024-06-01;4,1,-350.5,2024-06-02") << false
      << QStringList{"5 总资产", "4 现金|人民币|100.00",      "5 总资产小计|人民币|100.00",
                     "5 债务",   "5 债务小计|人民币|-350.50", "6 净资产|人民币|-250.50"};
}

void TestRptBalance::sides()
{
  QFETCH(QString, rows);
  QFETCH(bool, byAcct);
  QFETCH(QStringList, lines);
  // Without a ";min=" part this is empty, which the lines below take as no limit. For
  // "1,1,1000,2024-06-01;min=1000" it is "1000", and the rows are the text before the mark.
  const QString min = rows.section(QStringLiteral(";min="), 1);
  SheetBook book(rows.section(QStringLiteral(";min="), 0, 0));
  auto form = MakeReport(byAcct, false);
  // The switch and the value are separate options, and the value is handed over as text, as it was
  // written in the data row.
  form->ReportSet().EnabledAcctSum = !min.isEmpty();
  form->ReportSet().AcctMinSum = min;
  form->Rebuild();
  QCOMPARE(PageLines(*form), lines);
  // A page with lines must come without a message; the "no records" warning belongs to the empty
  // case, which nothingSelected covers.
  QCOMPARE(m_prompted.Prompts(), QStringList());
}

void TestRptBalance::debts_data()
{
  // The four flags are report options: the first two choose the grouping, detail lists the single
  // transactions, and describe adds the notes column to them.
  QTest::addColumn<bool>("byAcct");
  QTest::addColumn<bool>("byPerson");
  QTest::addColumn<bool>("detail");
  QTest::addColumn<bool>("describe");
  QTest::addColumn<QStringList>("lines");
  // The split comes from the person named by each transaction, not from the account: the one loan
  // gives 6,000 to 张三 and 4,000 to 李四. The card's row names no person and so falls under 无.
  QTest::newRow("by person: each person's part of the loan; the card's debt under 无")
      << false << true << false << false
      << QStringList{
             "5 债权", "4 张三|人民币|6,000.00", "4 李四|人民币|4,000.00",      "5 债权本金合计|人民币|10,000.00",
             "5 债务", "4 无|人民币|-50.00",     "5 债务本金合计|人民币|-50.00"};
  QTest::newRow("no grouping: the totals only")
      << false << false << false << false
      << QStringList{"5 债权", "5 债权本金合计|人民币|10,000.00", "5 债务", "5 债务本金合计|人民币|-50.00"};
  // Shared by the two cases below, which must give the same page: the notes option has no column
  // to fill while the transactions are not listed.
  const QStringList byAccount{"5 债权", "4 借出款|人民币|10,000.00", "5 债权本金合计|人民币|10,000.00",
                              "5 债务", "4 信用卡|人民币|-50.00",    "5 债务本金合计|人民币|-50.00"};
  QTest::newRow("by account") << true << false << false << false << byAccount;
  QTest::newRow("notes without the rows change nothing") << true << false << false << true << byAccount;
  // The loan appears under both persons with just that person's part, and every person gets a
  // subtotal, even with one account. The parts add up to the same 10,000 as without grouping.
  QTest::newRow("by person and account") << true << true << false << false
                                         << QStringList{"5 债权",
                                                        "5 张三",
                                                        "4 借出款|人民币|6,000.00",
                                                        "5 张三|人民币|6,000.00",
                                                        "5 李四",
                                                        "4 借出款|人民币|4,000.00",
                                                        "5 李四|人民币|4,000.00",
                                                        "5 债权本金合计|人民币|10,000.00",
                                                        "5 债务",
                                                        "5 无",
                                                        "4 信用卡|人民币|-50.00",
                                                        "5 无|人民币|-50.00",
                                                        "5 债务本金合计|人民币|-50.00"};
  // The rows of the cash and dollar accounts, which are no claims or debts, never show.
  QTest::newRow("rows by person: each person's rows under the part, no notes")
      << false << true << true << false
      << QStringList{"5 债权",
                     "5 张三",
                     "5 借出款",
                     "3 日期|活动|本金增减|利息收付",
                     "4 2024-06-03|收入|6,000.00|0",
                     "5 借出款小计|人民币|6,000.00",
                     "5 张三|人民币|6,000.00",
                     "5 李四",
                     "5 借出款",
                     "3 日期|活动|本金增减|利息收付",
                     "4 2024-06-04|收入|4,000.00|30.00",
                     "5 借出款小计|人民币|4,000.00",
                     "5 李四|人民币|4,000.00",
                     "5 债权本金合计|人民币|10,000.00",
                     "5 债务",
                     "5 无",
                     "5 信用卡",
                     "3 日期|活动|本金增减|利息收付",
                     "4 2024-06-02|收入|-50.00|0",
                     "5 信用卡小计|人民币|-50.00",
                     "5 无|人民币|-50.00",
                     "5 债务本金合计|人民币|-50.00"};
  // The 30.00 of interest has its own column and stays out of the principal, so the subtotal is
  // 6,000 + 4,000 = 10,000. The notes column is in the headings here because describe is on.
  QTest::newRow("rows with notes: both persons' rows under the one loan, the totals as without")
      << false << false << true << true
      << QStringList{"5 债权",
                     "5 借出款",
                     "3 日期|活动|本金增减|利息收付|说明",
                     "4 2024-06-03|收入|6,000.00|0|借给张三",
                     "4 2024-06-04|收入|4,000.00|30.00|借给李四",
                     "5 借出款小计|人民币|10,000.00",
                     "5 债权本金合计|人民币|10,000.00",
                     "5 债务",
                     "5 信用卡",
                     "3 日期|活动|本金增减|利息收付|说明",
                     "4 2024-06-02|收入|-50.00|0|超市",
                     "5 信用卡小计|人民币|-50.00",
                     "5 债务本金合计|人民币|-50.00"};
}

// A credit card below zero is a debt, a loan above zero a claim; cash above zero and an
// account at 0.00 are not listed. The loan to 李四 earned 30.00 of interest.
void TestRptBalance::debts()
{
  QFETCH(bool, byAcct);
  QFETCH(bool, byPerson);
  QFETCH(bool, detail);
  QFETCH(bool, describe);
  QFETCH(QStringList, lines);
  SheetBook book(QStringLiteral("1,1,100,2024-06-01;4,1,-50,2024-06-02;5,1,6000,2024-06-03,201;"
                                "5,1,4000,2024-06-04,202;3,2,100,2024-06-05;2,1,0.004,2024-06-07"));
  // Gives the two values that pick out a statement row, the account and the raw amount. This works
  // because no two rows of one account in this book have the same amount; a new row with a
  // repeated amount would make the lookups ambiguous.
  const auto transOf = [](int acct, double amount) { return QVariantList{acct, qlonglong(M(amount).Raw())}; };
  // The note lies on the transaction while the amount lies on its statement row, hence the
  // subselect. The note is put first in the list to match the order of the placeholders. The cash
  // note should not turn up on any page, since cash above zero is not a debt.
  for (const auto &[acct, amount, note] : {std::tuple{Loan, 6000.0, "借给张三"}, std::tuple{Loan, 4000.0, "借给李四"},
                                           std::tuple{Card, -50.0, "超市"}, std::tuple{Cash, 100.0, "工资"}})
    Exec(QStringLiteral("update TBTransaction set Description=? where ID=(select TransID from TBStatement "
                        "where AcctID=? and Amount=?)"),
         QVariantList{QString::fromUtf8(note)} + transOf(acct, amount));
  // Adds a second statement row to the transaction of the 4,000, copying its id and date, with
  // account -1 and category 3. The report has to show the 30.00 as that transaction's interest and
  // leave the principal at 4,000.
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                      "select TransID, -1, 3, 1, ?, 0, TransDate from TBStatement where AcctID=? and Amount=?"),
       QVariantList{qlonglong(M(30).Raw())} + transOf(Loan, 4000));
  auto form = MakeReport<TRptDebtRightsFm>(byAcct, byPerson, WindowClass::RptDebtRights);
  // Both options are set in all cases, also to false, so the result doesn't hang on what the form
  // has as its default.
  form->ReportSet().ListDetail = detail;
  form->ReportSet().Showdescribe = describe;
  form->Rebuild();
  QCOMPARE(PageLines(*form), lines);
  QCOMPARE(m_prompted.Prompts(), QStringList());
}

// The pie shows the balances of the report's end date, not today's.
void TestRptBalance::pieAtTheEndDate()
{
  // The deposit of 500 is dated two days after the end date set below, and the card is a debt, so
  // cash is the one slice left. A pie of today's balances would show the deposit too.
  SheetBook book(QStringLiteral("1,1,100,2024-06-01;2,1,500,2024-06-12;4,1,-30,2024-06-02"));
  auto form = MakeReport(false, false);
  form->ReportSet().SetEndDate(QDate(2024, 6, 10));
  // The chart page is chosen before the rebuild, and the pie is read after it. Tests that read the
  // text lines stay on the page the form opens with.
  form->SetPage(1);
  form->Rebuild();
  QCOMPARE(PieSlices(form->Chart, SliceValue), QStringList{QStringLiteral("现金=100")});
  QCOMPARE(form->Chart->chart()->title(), QStringLiteral("资产构成图 (人民币)"));
}

// A debt too thin to hold its label beside the pie is named in the legend alone: its
// label would cover its neighbour's.
void TestRptBalance::thinSliceUnlabelled()
{
  // Cash below zero counts as a debt as well, so the debts are 10,000 and 50. The card's share is
  // 50 / 10,050, about 0.5 percent, too thin for a label. The loan of 600 is a claim and does not
  // belong in this pie.
  SheetBook book(QStringLiteral("1,1,-10000,2024-06-01;4,1,-50,2024-06-02;5,1,600,2024-06-03,201"));
  auto form = MakeReport<TRptDebtRightsFm>(false, true, WindowClass::RptDebtRights);
  form->SetPage(1);
  form->Rebuild();
  // Label and visibility are joined into one text, so the comparison checks at once that the thin
  // slice still exists under its name and that its label alone is hidden.
  const QStringList labelled = PieSlices(form->ChartBorrow, [](const QPieSlice &slice) {
    return slice.label() + (slice.isLabelVisible() ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
  });
  QCOMPARE(labelled, (QStringList{QStringLiteral("现金 shown"), QStringLiteral("信用卡 hidden")}));
}

void TestRptBalance::cashFlow_data()
{
  QTest::addColumn<bool>("byAcct");
  QTest::addColumn<bool>("detail");
  // In the first case the inflows are 500 in cash, 150 in the wallet and 100 dollars at 7, so 500
  // + 150 + 700 = 1,350; the outflows are 150 from cash and 40 from the deposit, so 190. The
  // transfer counts on both sides.
  QTest::addColumn<QStringList>("lines");
  // The dollars count 7 yuan each in the total. An outflow's row shows its amount in the
  // 流出金额 column, which the subtotals below tell apart.
  QTest::newRow("by account, transaction by transaction") << true << true
                                                          << QStringList{"5 现金",
                                                                         "4 收入|2024-06-01|300.00|人民币",
                                                                         "4 收入|2024-06-02|200.00|人民币",
                                                                         "4 分拆收支|2024-06-05|150.00|人民币",
                                                                         "5 小计（按人民币）|500.00|150.00",
                                                                         "5 钱包",
                                                                         "4 分拆收支|2024-06-05|150.00|人民币",
                                                                         "5 小计（按人民币）|150.00|0",
                                                                         "5 活期",
                                                                         "4 收入|2024-06-04|40.00|人民币",
                                                                         "5 小计（按人民币）|0|40.00",
                                                                         "5 外汇",
                                                                         "4 收入|2024-06-03|100.00|美元",
                                                                         "5 小计（按美元）|100.00|0",
                                                                         "6 合计（按人民币）|1,350.00|190.00"};
  // The 300 and 200 in cash share type, currency and direction and merge into 500, without a date.
  // The dollars stay apart by currency, and the two halves of the transfer by direction, so they
  // don't cancel out. The totals match the case above.
  QTest::newRow("added up by type, currency and direction, inflows first")
      << false << false
      << QStringList{"4 收入|500.00|人民币",     "4 分拆收支|150.00|人民币", "4 收入|100.00|美元",
                     "4 分拆收支|150.00|人民币", "4 收入|40.00|人民币",      "6 合计（按人民币）|1,350.00|190.00"};
}

// A transfer between two cash accounts is one outflow and one inflow; a dollar account's
// subtotal is in dollars, the total in the base currency.
void TestRptBalance::cashFlow()
{
  QFETCH(bool, byAcct);
  QFETCH(bool, detail);
  QFETCH(QStringList, lines);
  // The -40 is written with the same type as the inflows and so prints as 收入, yet it must land
  // among the outflows: the direction comes from the sign of the amount, not from the type.
  SheetBook book(QStringLiteral("1,1,300,2024-06-01;1,1,200,2024-06-02;3,2,100,2024-06-03;2,1,-40,2024-06-04"));
  {
    TDbTransaction transaction(&book.Connection());
    AddAcct(9, 1, Rmb, QStringLiteral("钱包"));
    // Type 3 is what the expected pages print as 分拆收支, once under each of the two accounts.
    Transfer(3, Cash, 9, Rmb, 150, QStringLiteral("2024-06-05"));
    QVERIFY(transaction.Commit());
  }
  auto form = MakeReport<TRptAcctCapitalDetailFm>(byAcct, false, WindowClass::RptAcctCapitalDetail);
  form->ReportSet().ListDetail = detail;
  form->ReportSet().Showdescribe = false;
  // The first row is dated on this very day and is expected on the page, so the begin date belongs
  // to the period.
  form->ReportSet().SetBeginDate(QDate(2024, 6, 1));
  form->Rebuild();
  QCOMPARE(PageLines(*form), lines);
}

void TestRptBalance::goodsChanges_data()
{
  QTest::addColumn<bool>("grouped");
  QTest::addColumn<bool>("ascending");
  QTest::addColumn<QStringList>("lines");
  // The order follows the quantity over all accounts: 3 televisions, 2 sofas, 1 television. The
  // same item in two accounts stays two rows.
  QTest::newRow("no grouping: every row names its account and item, largest quantity first")
      << false << false
      << QStringList{"4 电器|电视|收入|3.00|0|人民币", "4 家具|沙发|收入|2.00|0|人民币",
                     "4 家具|电视|收入|1.00|0|人民币"};
  QTest::newRow("ascending") << false << true
                             << QStringList{"4 家具|电视|收入|1.00|0|人民币", "4 家具|沙发|收入|2.00|0|人民币",
                                            "4 电器|电视|收入|3.00|0|人民币"};
  // Here the names move from the rows into headings. The order by quantity holds inside an
  // account, where the sofa with 2 comes before the television with 1, but not across accounts, as
  // 电器 with its 3 comes last.
  QTest::newRow("by account and item")
      << true << false << QStringList{"5 家具", "5 沙发", "4 收入|2.00|0|人民币", "5 电视", "4 收入|1.00|0|人民币",
                                      "5 电器", "5 电视", "4 收入|3.00|0|人民币"};
}

void TestRptBalance::goodsChanges()
{
  QFETCH(bool, grouped);
  QFETCH(bool, ascending);
  QFETCH(QStringList, lines);
  // The braces are needed: with round brackets, SheetBook book(QString()) would be read as the
  // declaration of a function and make no book. The other tests that start without rows write it
  // the same way.
  SheetBook book{QString()};
  {
    TDbTransaction transaction(&book.Connection());
    AddAcct(10, 11, Rmb, QStringLiteral("家具"));
    AddAcct(11, 11, Rmb, QStringLiteral("电器"));
    // The item ids hold for this test alone: 98 is the sofa here, but the chair in the inventory
    // test.
    Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (98, 2, '沙发'), "
                        "(99, 2, '电视')"));
    Exec(QStringLiteral("insert into TBPracObj (TransObjID, MessureObjID) values (98, 1), (99, 1)"));
    // The third argument is the number of pieces, so the television is bought once into 家具 and
    // three times into 电器.
    Row(10, 98, 2, QStringLiteral("2024-06-03"));
    Row(10, 99, 1, QStringLiteral("2024-06-04"));
    Row(11, 99, 3, QStringLiteral("2024-06-05"));
    QVERIFY(transaction.Commit());
  }
  auto form = MakeReport<TRptPracChangeDetailFm>(grouped, false, WindowClass::RptPracChangeDetail);
  // One flag of the data row drives both groupings, by account through MakeReport and by item
  // here; no case here tests one without the other.
  form->ReportSet().GroupByObj = grouped;
  form->ReportSet().SumOrderAscending = ascending;
  form->Rebuild();
  QCOMPARE(PageLines(*form), lines);
}

// 物品变动明细 offers its own eleven presets, without custom dates; a date changed by hand
// leaves the chosen entry.
void TestRptBalance::goodsPeriodList()
{
  SheetBook book{QString()};
  auto form = MakeReport<TRptPracChangeDetailFm>(false, false, WindowClass::RptPracChangeDetail);
  // The frame is looked up by its option's name and may not be found, so the check below has to
  // come before its first use.
  TReportPeriodFrame *period = form->QuickOptions()->Period(QStringLiteral("ReportDateSelOption"));
  QVERIFY(period);
  QStringList names;
  for (int i = 0; i < period->cbDateSectType->count(); ++i)
    names << period->cbDateSectType->itemText(i);
  QCOMPARE(names, (QStringList{"有史以来", "本月", "本季度", "本年", "本月至今", "本季度至今", "本年至今", "上月",
                               "上季度", "上年", "前12个月"}));
  // The entries count from 0, so 3 is 本年 in the list above, and its period starts on January 1.
  period->ApplyPreset(3);
  QCOMPARE(period->PeriodStart(), QDate(2024, 1, 1));
  // Changing the date through the edit field stands for the user typing it. The preset stays at 3
  // although the period no longer matches it.
  period->edtDateTypeBegin->setDate(QDate(2024, 3, 1));
  QCOMPARE(period->PresetIndex(), 3);
  // The refresh carries the panel's state into the report set. Both parts have to arrive: the
  // chosen entry and the date set by hand, which must not be replaced by the preset's own January
  // 1.
  form->RefreshClicked();
  QCOMPARE(form->ReportSet().DateSectIndex, 3);
  QCOMPARE(form->ReportSet().BeginDate(), QDate(2024, 3, 1));
}

void TestRptBalance::inventory_data()
{
  // The rows here are shorter than those of SheetBook: account, item and number of pieces. The
  // date is the same for all and is added in inventory().
  QTest::addColumn<QString>("rows");
  QTest::addColumn<bool>("byAcct");
  QTest::addColumn<bool>("byKind");
  QTest::addColumn<QStringList>("lines");
  // A row shows what its subtotal adds up: the quantity at the current price (沙发 1,500,
  // 电视 3,000), not at the value stored with the item (2,000 and 4,000).
  QTest::newRow("one item per account: no account subtotal")
      << "10,97,2;11,99,1" << true << false
      << QStringList{"5 家具", "4 沙发|2.00|人民币|3,000.00", "5 电器", "4 电视|1.00|人民币|3,000.00",
                     "6 总计|人民币|6,000.00"};
  // 家具 holds 2 sofas at 1,500 and a television at 3,000, which makes 6,000 and earns a subtotal.
  // 电器 has one item, whose line says it already. Together they make 9,000.
  QTest::newRow("two items in an account: its current value")
      << "10,97,2;10,99,1;11,99,1" << true << false
      << QStringList{
             "5 家具", "4 沙发|2.00|人民币|3,000.00", "4 电视|1.00|人民币|3,000.00", "5 家具小计|人民币|6,000.00",
             "5 电器", "4 电视|1.00|人民币|3,000.00", "6 总计|人民币|9,000.00"};
  // The television adds up over both accounts, 1 + 2 = 3 pieces at 3,000. The sofas come to 3 - 3
  // = 0 and leave no line.
  QTest::newRow("not grouped: an item of two accounts is one line, nothing given away or at 0")
      << "10,99,1;11,99,2;10,97,3;10,97,-3" << false << false
      << QStringList{"4 电视|3.00|人民币|9,000.00", "6 总计|人民币|9,000.00"};
  // The chair has no price in the cache, so its 4 pieces show a value of 0 and its name follows in
  // the closing line. The value of 100 stored with the item must not step in for the price.
  QTest::newRow("an item without a price adds no value and is named") << "10,97,2;10,98,4" << true << false
                                                                      << QStringList{"5 家具",
                                                                                     "4 沙发|2.00|人民币|3,000.00",
                                                                                     "4 椅子|4.00|人民币|0",
                                                                                     "5 家具小计|人民币|3,000.00",
                                                                                     "6 总计|人民币|3,000.00",
                                                                                     "5 未计入（无汇率或价格）：椅子"};
  // The sofas of both accounts join under their kind: 2 + 1 = 3 pieces at 1,500 make 4,500, and
  // with the television the total is 7,500. A kind with a single item gets no subtotal.
  QTest::newRow("by kind") << "10,97,2;11,99,1;11,97,1" << false << true
                           << QStringList{"5 家具类", "4 沙发|3.00|人民币|4,500.00", "5 电器类",
                                          "4 电视|1.00|人民币|3,000.00", "6 总计|人民币|7,500.00"};
}

// The inventory at the end date: a line per item, subtotals only for groups of more
// than one item, the current value from the price cache.
void TestRptBalance::inventory()
{
  QFETCH(QString, rows);
  QFETCH(bool, byAcct);
  QFETCH(bool, byKind);
  QFETCH(QStringList, lines);
  SheetBook book{QString()};
  {
    TDbTransaction transaction(&book.Connection());
    AddAcct(10, 11, Rmb, QStringLiteral("家具"));
    AddAcct(11, 11, Rmb, QStringLiteral("电器"));
    // The kinds that GroupByPracKind groups by; the sofa and the chair are given kind 40 below,
    // the television 41.
    Exec(QStringLiteral("insert into TBPracType (ID, TypeName) values (40, '家具类'), (41, '电器类')"));
    Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (97, 2, '沙发'), "
                        "(98, 2, '椅子'), (99, 2, '电视')"));
    // The stored values differ from the prices set below, so a report that mixed them up would
    // fail: two sofas would come to 4,000 instead of 3,000.
    Exec(QStringLiteral("insert into TBPracObj (TransObjID, PracName, Type, MessureObjID, Value) values "
                        "(97, '沙发', 40, ?, ?), (98, '椅子', 40, ?, ?), (99, '电视', 41, ?, ?)"),
         {Rmb, qlonglong(M(2000).Raw()), Rmb, qlonglong(M(100).Raw()), Rmb, qlonglong(M(4000).Raw())});
    // This split keeps empty parts, so a data row needs at least one entry and no ";" at its end.
    for (const QString &line : rows.split(u';')) {
      const QStringList f = line.split(u',');
      Row(f[0].toInt(), f[1].toInt(), f[2].toDouble(), QStringLiteral("2024-06-03"));
    }
    QVERIFY(transaction.Commit());
  }
  // Prices for the sofa and the television alone. The chair, 98, is left without one because a
  // case tests how the report deals with that.
  BookContext::Ensure<TPriceMemory>().Put(97, Rmb, false, M(1500), M(1), Today());
  BookContext::Ensure<TPriceMemory>().Put(99, Rmb, false, M(3000), M(1), Today());
  auto form = MakeReport<TRptCheckPracFM>(byAcct, false, WindowClass::RptCheckPrac);
  form->ReportSet().GroupByPracKind = byKind;
  form->Rebuild();
  QCOMPARE(PageLines(*form), lines);
}

void TestRptBalance::availableFunds_data()
{
  QTest::addColumn<QString>("rows");
  QTest::addColumn<bool>("byAcct");
  QTest::addColumn<QStringList>("lines");
  // Account 8 is a second current deposit that availableFunds() adds. The card in debt and the
  // loan are there to be left out.
  const QString mixed = QStringLiteral("1,1,100,2024-06-01;2,1,500,2024-06-01;8,1,300,2024-06-01;3,2,100,2024-06-01;"
                                       "4,1,-50,2024-06-02;5,1,6000,2024-06-03,201");
  // The two deposits join to 500 + 300 = 800. The dollars keep their own currency in the line but
  // count 700 in the total: 100 + 800 + 700 = 1,600.
  QTest::newRow("one line per kind; foreign exchange in the exchange currency")
      << mixed << false
      << QStringList{"4 现金|人民币|100.00", "4 活期|人民币|800.00", "4 外汇交易|美元|100.00",
                     "6 总计|人民币|1,600.00"};
  // 活期 is the one kind with two accounts and so the one with a subtotal. The total is the same as
  // without grouping.
  QTest::newRow("by account: a kind of one account has no subtotal") << mixed << true
                                                                     << QStringList{"5 现金",
                                                                                    "4 现金|人民币|100.00",
                                                                                    "5 活期",
                                                                                    "4 活期|人民币|500.00",
                                                                                    "4 储蓄卡|人民币|300.00",
                                                                                    "5 活期小计|人民币|800.00",
                                                                                    "5 外汇交易",
                                                                                    "4 外汇|美元|100.00",
                                                                                    "6 总计|人民币|1,600.00"};
  QTest::newRow("a lower limit of 1000 leaves out balances of 1000 or less")
      << QStringLiteral("1,1,1000,2024-06-01;2,1,1000.01,2024-06-01;min=1000") << false
      << QStringList{"4 活期|人民币|1,000.01", "6 总计|人民币|1,000.01"};
}

// The positive money balances at the end date per account kind, each kind's subtotal in
// the base currency but foreign exchange's, the total in the base currency.
void TestRptBalance::availableFunds()
{
  QFETCH(QString, rows);
  QFETCH(bool, byAcct);
  QFETCH(QStringList, lines);
  const QString min = rows.section(QStringLiteral(";min="), 1);
  // The book starts without rows because some of them belong to account 8, which SheetBook doesn't
  // create. The account is added first and the rows are written after it, in the same transaction.
  SheetBook book{QString()};
  {
    TDbTransaction transaction(&book.Connection());
    AddAcct(8, 2, Rmb, QStringLiteral("储蓄卡"));
    // The same row format as in SheetBook, person included, after the ";min=" part has been cut
    // off.
    for (const QString &line : rows.section(QStringLiteral(";min="), 0, 0).split(u';')) {
      const QStringList f = line.split(u',');
      Row(f[0].toInt(), f[1].toInt(), f[2].toDouble(), f[3], f.value(4).toInt());
    }
    QVERIFY(transaction.Commit());
  }
  auto form = MakeReport<TRptFundUseFm>(byAcct, false, WindowClass::RptFundUse);
  form->ReportSet().EnabledAcctSum = !min.isEmpty();
  form->ReportSet().AcctMinSum = min;
  form->Rebuild();
  QCOMPARE(PageLines(*form), lines);
}

// The pie of the available funds: one slice per account in the base currency, no debt.
void TestRptBalance::availableFundsPie()
{
  // The 100 dollars are worth 700 and come first, ahead of the 100 in cash: the slices run from
  // large to small by their value in the base currency, not by the printed amount. The card at -30
  // gets no slice.
  SheetBook book(QStringLiteral("1,1,100,2024-06-01;3,2,100,2024-06-01;4,1,-30,2024-06-02"));
  auto form = MakeReport<TRptFundUseFm>(true, false, WindowClass::RptFundUse);
  form->SetPage(1);
  form->Rebuild();
  QCOMPARE(PieSlices(form->Chart, SliceValue), (QStringList{QStringLiteral("外汇=700"), QStringLiteral("现金=100")}));
  QCOMPARE(form->Chart->chart()->title(), QStringLiteral("可用资金图 (人民币)"));
}

void TestRptBalance::majorAssets_data()
{
  QTest::addColumn<bool>("ascending");
  QTest::addColumn<QStringList>("lines");
  // The order goes by the amount in each asset's own currency: 500,000 yuan stands before 100,000
  // dollars, although the dollars are worth 700,000 yuan. The total does convert: 500,000 +
  // 700,000 = 1,200,000.
  QTest::newRow("largest first") << false
                                 << QStringList{"4 房产|人民币|500,000.00", "4 海外公寓|美元|100,000.00",
                                                "6 总计|人民币|1,200,000.00"};
  // The two lines change places while the total keeps its place at the end.
  QTest::newRow("ascending") << true
                             << QStringList{"4 海外公寓|美元|100,000.00", "4 房产|人民币|500,000.00",
                                            "6 总计|人民币|1,200,000.00"};
}

// Every major asset with a value at the end date in its currency, the total in the base
// currency; an asset sold off (at 0) and other accounts are left out.
void TestRptBalance::majorAssets()
{
  QFETCH(bool, ascending);
  QFETCH(QStringList, lines);
  SheetBook book(QStringLiteral("1,1,300,2024-06-01"));
  {
    TDbTransaction transaction(&book.Connection());
    AddAcct(12, 7, Rmb, QStringLiteral("房产"));
    AddAcct(13, 7, Usd, QStringLiteral("海外公寓"));
    AddAcct(14, 7, Rmb, QStringLiteral("旧车"));
    Row(12, Rmb, 500000, QStringLiteral("2024-06-02"));
    Row(13, Usd, 100000, QStringLiteral("2024-06-02"));
    // The old car comes to 80,000 - 80,000 = 0 with the row below, so it has transactions but no
    // value left, and neither a line nor a share in the total.
    Row(14, Rmb, 80000, QStringLiteral("2024-06-02"));
    Row(14, Rmb, -80000, QStringLiteral("2024-06-03"));
    QVERIFY(transaction.Commit());
  }
  auto form = MakeReport<TRptBignessAssetFm>(false, false, WindowClass::RptBignessAsset);
  form->ReportSet().SumOrderAscending = ascending;
  form->Rebuild();
  QCOMPARE(PageLines(*form), lines);
}

// A book without investments: the portfolio pie has no slice and says "无数据".
void TestRptBalance::portfolioWithoutInvestments()
{
  // The cash row makes sure that the book isn't empty as such: money alone must not count as an
  // investment.
  SheetBook book(QStringLiteral("1,1,300,2024-06-01"));
  TRptinvestChartFM form;
  form.ClassName = QString::fromLatin1(WindowClass::RptInvestChart);
  form.FormCreate();
  form.Rebuild();
  // The chart is checked first because the next check reads its title and would otherwise go
  // through a null pointer.
  QVERIFY(form.PieChart->chart());
  QVERIFY(form.PieChart->chart()->title().contains(QStringLiteral("无数据")));
  // The report may leave out the series altogether or keep one without slices; both look the same
  // to the user, so both pass.
  QVERIFY(!form.GetPieSeries() || form.GetPieSeries()->count() == 0);
}

void TestRptBalance::nothingSelected_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("accounts");  // the accounts chosen, else an end date before the first row
  // No account has the id 999, so the filter matches nothing even though the period covers every
  // row.
  QTest::newRow("assets: an account that is not there") << WindowClass::RptTotalAsset << "999";
  QTest::newRow("assets: before the first row") << WindowClass::RptTotalAsset << "";
  // Account 1 is cash with a balance of 100. It exists and has rows, but a balance above zero is
  // no debt, so the report still has nothing to list.
  QTest::newRow("debts: only a cash account, which owes nothing") << WindowClass::RptDebtRights << "1";
  QTest::newRow("debts with their rows: before the first row") << WindowClass::RptDebtRights << "";
  QTest::newRow("cash flow: a period without rows") << WindowClass::RptAcctCapitalDetail << "";
  QTest::newRow("household goods: before the first purchase") << WindowClass::RptCheckPrac << "";
  QTest::newRow("goods changes: a period without rows") << WindowClass::RptPracChangeDetail << "";
  QTest::newRow("available funds: only a card in debt") << WindowClass::RptFundUse << "4";
  QTest::newRow("major assets: before the purchase") << WindowClass::RptBignessAsset << "";
}

// Options that select nothing give the warning and no page built from earlier rows.
void TestRptBalance::nothingSelected()
{
  QFETCH(QString, className);
  QFETCH(QString, accounts);
  // Together with the sofa and the house added below, this gives every report in the table
  // something to show at first, which the first refresh checks.
  SheetBook book(QStringLiteral("1,1,100,2024-06-01;4,1,-50,2024-06-02;5,1,600,2024-06-03,201"));
  QVERIFY(AddSofaAndHouse(book));
  // Registration has to come before the lookup, as Find is called with the class name and its
  // result is invoked at once to make the form.
  RegisterReportForms();
  // The factory's form is narrowed to the common report base; the cast gives null for a form that
  // is no report, and the check below stops the test there.
  std::unique_ptr<TReportFormFm> form(dynamic_cast<TReportFormFm *>(ChildForms::Find(className)()));
  QVERIFY(form);
  TReportSet &s = form->ReportSet();
  s.DateSectIndex = DateSectCustom;
  s.SetBeginDate(QDate(2000, 1, 1));
  s.SetEndDate(Today());
  // Both options are switched on for all the reports, so the debts cases also go through the
  // listing of single transactions.
  s.GroupByAcct = s.ListDetail = true;
  // This refresh must succeed before the options are emptied. Without it, the empty page at the
  // end would prove nothing, since the form might not have built a page at all.
  form->RefreshClicked();
  QVERIFY(!PageLines(*form).isEmpty());
  QVERIFY(form->HasData());
  // An end date in 2001 lies after the begin date of 2000 and before the first row of 2024, so the
  // period is valid but holds no rows.
  if (accounts.isEmpty())
    s.SetEndDate(QDate(2001, 1, 1));
  else
    s.AcctSetString = accounts;
  form->RefreshClicked();
  // Reports differ in what they leave behind, a page without lines or no page, and both are
  // accepted. Lines from the first refresh would fail here.
  QVERIFY(PageLines(*form).isEmpty() || PageLines(*form) == QStringList{QStringLiteral("<no page>")});
  QVERIFY(!form->HasData());
  // Exactly one message in the whole test: the refresh with data gave none, and the empty one must
  // not warn twice.
  QCOMPARE(m_prompted.Prompts(), QStringList{QStringLiteral("本次查询没有记录！")});
}

// A failed query shows the error, never an empty report.
void TestRptBalance::failedQuery_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<bool>("detail");
  QTest::addColumn<QString>("table");  // the table that is gone
  QTest::newRow("assets: the accounts") << WindowClass::RptTotalAsset << false << "TBStdAcct";
  // This case lists the transactions, so it tests a failure in reading the rows and their types,
  // not in reading the accounts.
  QTest::newRow("debts' rows: the transaction types") << WindowClass::RptDebtRights << true << "TBTransType";
}

void TestRptBalance::failedQuery()
{
  QFETCH(QString, className);
  QFETCH(bool, detail);
  QFETCH(QString, table);
  SheetBook book(QStringLiteral("1,1,100,2024-06-01;4,1,-50,2024-06-02"));
  RegisterReportForms();
  std::unique_ptr<TReportFormFm> form(dynamic_cast<TReportFormFm *>(ChildForms::Find(className)()));
  QVERIFY(form);
  form->ReportSet().ListDetail = detail;
  // The table is renamed after the book and the form are made, so what fails is the report's own
  // reading and not the setup.
  Exec(QStringLiteral("alter table %1 rename to Gone").arg(table));
  form->Rebuild();
  // The size is checked first, so constFirst below has an element to return. One error is
  // expected, not a second one for the missing data.
  QCOMPARE(m_prompted.Prompts().size(), 1);
  QVERIFY(m_prompted.Prompts().constFirst().contains(QStringLiteral("报表数据读取失败")));
  QCOMPARE(PageLines(*form), QStringList{QStringLiteral("<no page>")});
}

// 报表(&R) → 资产与债务, the reports center and the finance center's "查看资产负债表" open
// the window by its class.
void TestRptBalance::opensFromItsCommand()
{
  SheetBook book{QString()};
  RegisterReportForms();
  // Pairs a window class with the title its form must carry, so two classes registered under each
  // other's names would be noticed.
  for (const auto &[className, title] :
       {std::pair{WindowClass::RptTotalAsset, "资产与负债表"}, std::pair{WindowClass::RptDebtRights, "债务债权"},
        std::pair{WindowClass::RptAcctCapitalDetail, "资金流量表"},
        std::pair{WindowClass::RptCheckPrac, "家居物品清单表"},
        std::pair{WindowClass::RptBignessAsset, "重大资产统计表"}, std::pair{WindowClass::RptInvestChart, "投资组合图"},
        std::pair{WindowClass::RptFundUse, "可用资金表"}}) {
    const QString name = QString::fromLatin1(className);
    QVERIFY(WindowClasses::CanOpen(name));
    // The form is made and asked for its title, but no report is built, so the empty book is
    // enough.
    std::unique_ptr<TChildForm> form(ChildForms::Find(name)());
    QCOMPARE(form->GetTitle(), QString::fromUtf8(title));
  }
}

void TestRptBalance::personChosen_data()
{
  // 1 stands for 老王, who owns the purse, and 2 for 小李, who owns no account; the real ids are known
  // only once personChosen() has saved the two.
  QTest::addColumn<int>("who");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QStringList>("prompts");
  // The owner chooses the accounts and their whole balances, whoever the transactions name.
  QTest::newRow("the owner of an account")
      << 1
      << QStringList{"5 总资产", "4 现金|人民币|1,000.00", "5 总资产小计|人民币|1,000.00", "6 净资产|人民币|1,000.00"}
      << QStringList();
  // An existing person without accounts is treated like a choice that matches nothing: the warning
  // and no page, not a page of zeros.
  QTest::newRow("a person who owns nothing") << 2 << QStringList() << QStringList{QStringLiteral("本次查询没有记录！")};
}

void TestRptBalance::personChosen()
{
  QFETCH(int, who);
  QFETCH(QStringList, lines);
  QFETCH(QStringList, prompts);
  Book book;
  // Both persons are real records, so the second case tests a person without accounts and not an
  // id that doesn't exist.
  const int wang = SavePerson(QStringLiteral("老王")), li = SavePerson(QStringLiteral("小李"));
  const int purse = SaveCashAcct(QStringLiteral("老王钱包"), wang);
  QVERIFY(purse > 0 && li > 0);
  // The purse ends at 1,200 - 200 = 1,000. These transactions name no person, so the expected
  // 1,000 can be found through the account's owner alone; a filter on the transactions would find
  // nothing.
  QVERIFY(SaveIncExp(purse, 1200, QDate(2024, 6, 3)));
  QVERIFY(SaveIncExp(purse, -200, QDate(2024, 6, 4)));
  // If the cash account were let through, the assets would come to 1,500 for 老王, and 小李 would get
  // a page instead of the warning.
  QVERIFY(SaveIncExp(Cash, 500, QDate(2024, 6, 5)));  // nobody's: left out for either person
  auto form = MakeReport(false, false);
  form->ReportSet().PersonSetStr = QString::number(who == 1 ? wang : li);
  form->RefreshClicked();
  QStringList page = PageLines(*form);
  // The marker for no page is turned into an empty list, so the data row can give an empty list
  // for that case.
  if (page == QStringList{QStringLiteral("<no page>")})
    page.clear();
  QCOMPARE(page, lines);
  QCOMPARE(m_prompted.Prompts(), prompts);
  // Data and warning exclude each other: HasData must be true exactly when the data row expects no
  // prompt.
  QCOMPARE(form->HasData(), prompts.isEmpty());
}

// "所有" reaches the book's last transaction when the report is built, also one saved
// after the window was made.
void TestRptBalance::allEndsAtTheBooksLastDate()
{
  Book book;
  QVERIFY(SaveIncExp(Cash, 1000, QDate(2024, 6, 10)));
  auto form = MakeReport(false, false);
  // Overrides the custom section from MakeReport; the dates set there no longer count once the
  // report is built.
  form->ReportSet().DateSectIndex = DateSectAll;
  form->RefreshData();
  // The end is the date of the single transaction, not the Today() that MakeReport had set.
  QCOMPARE(form->ReportSet().EndDate(), QDate(2024, 6, 10));
  QVERIFY(PageLines(*form).contains(QStringLiteral("4 现金|人民币|1,000.00")));
  // Saved while the form already exists. The next refresh has to look up the book's dates again,
  // or this row would fall outside the period and the balance would stay at 1,000 instead of 700.
  QVERIFY(SaveIncExp(Cash, -300, QDate(2024, 6, 28)));
  form->RefreshClicked();
  QCOMPARE(form->ReportSet().BeginDate(), QDate(2024, 6, 10));
  QCOMPARE(form->ReportSet().EndDate(), QDate(2024, 6, 28));
  QVERIFY(PageLines(*form).contains(QStringLiteral("4 现金|人民币|700.00")));
}

// An instalment's row in the cash flow is named by what it paid: its principal when no
// interest was due, else its interest.
void TestRptBalance::instalmentNamedByWhatItPaid()
{
  Book book;
  TDebtAcct loan;
  loan.Name = QStringLiteral("房贷");
  loan.CurrType = Rmb;
  loan.CAcct = Cash;
  loan.BeginDate = QDate(2024, 1, 10);
  loan.SetPayMode(1);
  // The principal is negative because the household owes it. Spread over the 12 instalments set
  // below, 24,000 gives the 2,000 of principal that each payment makes.
  loan.SetCorpusSum(M(-24000));
  loan.SetRemainSum(M(0));
  // The rate is 0, so the interest of 50 in the second payment comes from the test alone.
  loan.SetAnnualRate(0);
  loan.SetTimesRemain(12, 12);
  // The loan is saved before the borrowing and the payments because they refer to it by the id it
  // then has.
  QVERIFY(loan.Save());
  TDebtBorrow borrow;
  borrow.SetTransDate(QDate(2024, 1, 10));
  borrow.LoanAcct = loan.ID;
  borrow.CashAcct = Cash;
  borrow.SetAmount(M(24000));
  QVERIFY(borrow.Save());
  // Two payments with the same principal that differ in day and interest, one for each way of
  // naming the row.
  for (const auto &[day, interest] : {std::pair{10, 0.0}, std::pair{11, 50.0}}) {
    TDebtStagePay pay;
    pay.SetTransDate(QDate(2024, 6, day));
    pay.LoanAcct = loan.ID;
    pay.CashAcct = Cash;
    pay.SetPrincipal(M(2000));
    pay.SetInterest(M(interest));
    QVERIFY(pay.Save());
  }
  auto form = MakeReport<TRptAcctCapitalDetailFm>(true, false, WindowClass::RptAcctCapitalDetail);
  // Leaves the borrowing of January out, so the page is about the two payments in June.
  form->ReportSet().SetBeginDate(QDate(2024, 6, 1));
  form->ReportSet().ListDetail = true;
  form->Rebuild();
  const QStringList lines = PageLines(*form);
  // Looks for one line instead of comparing the whole page, so the other lines may change freely;
  // on a failure the page is printed to show what came instead.
  QVERIFY2(lines.contains(QStringLiteral("4 分期还款|借贷本金|2024-06-10|2,000.00|人民币")),
           qPrintable(lines.join(u'\n')));
  // The payment is one row of 2,000 + 50 = 2,050, named by its interest although most of the money
  // is principal.
  QVERIFY2(lines.contains(QStringLiteral("4 分期还款|借贷利息支出|2024-06-11|2,050.00|人民币")),
           qPrintable(lines.join(u'\n')));
}

// A pie of one slice draws no border, which would show as a radius; slices of a pie of
// more keep theirs.
void TestRptBalance::onePieSliceHasNoBorder()
{
  // No window or view is needed, since the pens can be read from the slices directly. The series
  // are made with the chart as parent and handed to it, so they go when it does.
  QChart chart;
  auto *one = new QPieSeries(&chart), *two = new QPieSeries(&chart);
  chart.addSeries(one);
  chart.addSeries(two);
  // The -5 must not become a slice, which leaves one. The border thus depends on the slices drawn
  // and not on the number of entries passed in.
  FillTopSlices(one,
                {{QStringLiteral("房产"), Money::FromDouble(100)}, {QStringLiteral("欠款"), Money::FromDouble(-5)}});
  FillTopSlices(two,
                {{QStringLiteral("房产"), Money::FromDouble(100)}, {QStringLiteral("汽车"), Money::FromDouble(5)}});
  // Checked before the pen, so that the border is judged on a pie that really has a single slice
  // and constFirst has something to return.
  QCOMPARE(one->count(), 1);
  QCOMPARE(one->slices().constFirst()->pen().style(), Qt::NoPen);
  QCOMPARE(two->slices().constFirst()->pen().style(), Qt::SolidLine);
}

// Supplies main() with the application object that forms and charts need. The .moc file is
// included after it because a class with Q_OBJECT defined in a source file needs its generated
// code in the same unit.
QTEST_MAIN(TestRptBalance)
#include "tst_rptbalance.moc"
