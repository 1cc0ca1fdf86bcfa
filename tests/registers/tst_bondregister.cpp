// The treasury-bond register: the holdings tree of the overview (cash, each bond's
// value, share, next coupon day and maturity, the total), a bond without a price and a
// negative cash balance, the footer, the running balance of a buy paid from another
// account, the report menu, and the window class a bond account opens.
#include "AmountPanel.h"
#include "CashTrans.h"
#include "ChildForm.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "NMarketDebtRegisterFm.h"
#include "PieFrame.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "RegisterForms.h"
#include "RegisterModel.h"
#include "SettingUT.h"
#include "StockTrans.h"
#include "WindowClasses.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

using namespace ModelTest;

namespace {
// The number doubles as the account's key and, in init, as the second argument of AddAcct.
constexpr int BondAcct = 9;
// Coupon has two pay dates and a price; NoPrice has neither, so it covers the empty coupon cell
// and the unpriced row.
constexpr int Coupon = 601, NoPrice = 602;

// Both rows share the one id, which is also the SecurityID a buy refers to. A null pay1 and pay2
// go in as SQL NULL and leave the bond without a next coupon day.
void AddBond(int id, const QString &name, const QVariant &pay1, const QVariant &pay2)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 5, ?)"), {id, name});
  Exec(QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, PubDate, EndDate, Rate, PayDate1, PayDate2, "
                      "PayType, ParValue, TaxFlag, CurrType) "
                      "values (?, ?, '2023-03-01', '2028-03-01', 0.03, ?, ?, 0, 1000000, 0, 1)"),
       {id, name, pay1, pay2});
}

// Face value bought at price per 100 of face value, paid from cashAcct (0: the account).
void Buy(int bond, double face, double price, int cashAcct)
{
  TBuy buy(StoreBook, TTT_NMarketBondBuy);
  buy.SetAccount(BondAcct);
  buy.SecurityID = bond;
  buy.Price = price;
  // The quantity is the face value itself, not a number of pieces.
  buy.SetQuantity(M(face));
  // A face of 10000 at 102 costs 10000 * 102 / 100 = 10200.
  buy.SetMoney(M(face * price / 100));
  buy.CashAcct = cashAcct;
  buy.SetTransDate(QDate(2024, 5, 2));
  // A QVERIFY here would only leave this helper and let the test run on without its buy; qFatal
  // stops the whole program.
  if (!buy.Save())
    qFatal("fixture buy not saved");
}

// Dated one day before the buys, so the transfer is grid row 0 and the buy row 1, the row whose
// balance is read later.
void MoveIn(double amount)
{
  TCashXfer in;
  in.SetFromAcct(Bank);
  in.SetToAcct(BondAcct);
  in.SetCurrency(Rmb);
  in.SetAmount(M(amount));
  in.SetTransDate(QDate(2024, 5, 1));
  if (!in.Save())
    qFatal("fixture transfer not saved");
}

// The texts of the five columns. A row that does not exist gives an empty list, so the comparison
// fails instead of reading through a null item.
QStringList TreeRow(QTreeWidget *tree, int row)
{
  QStringList out;
  QTreeWidgetItem *item = tree->topLevelItem(row);
  for (int c = 0; item && c < 5; ++c)
    out << item->text(c);
  return out;
}
QString N2(double d) { return M(d).Format(2, true); }
}  // namespace

// Each test starts from the book init builds, adds its own transfers and buys, and only then calls
// Open, which computes the balances and shows the register. Tests therefore save their records
// before Open and read the widgets after it.
class TestBondRegister : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void holdingsTree();
  void negativeCashShowsNoShares();
  void buyFromAnotherAccountKeepsTheBalance_data();
  void buyFromAnotherAccountKeepsTheBalance();
  void reportMenu();
  void bondAccountsOpenThisRegister();

private:
  std::unique_ptr<TNMarketDebtRegisterFm> Open(int page);
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

// Qt Test runs this before each test function and again before each data row, so no test sees
// another's transactions. The accounts and bonds go in before the dictionary tables are rebuilt.
void TestBondRegister::init()
{
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<Book>();
  AddAcct(BondAcct, 9, Rmb, QStringLiteral("国债账户"));
  AddBond(Coupon, QStringLiteral("23国债01"), QStringLiteral("2023-03-01"), QStringLiteral("2023-09-01"));
  AddBond(NoPrice, QStringLiteral("23国债02"), QVariant(), QVariant());
  RecreateDicTableList();
  QVERIFY(BookContext::Ensure<TPriceMemory>().Load());
  // Only Coupon gets a price: 1.02 per unit of face value, so 10000 of face is worth 10200. Adding
  // one for NoPrice would undo the unpriced row in holdingsTree.
  PriceMemory()->Put(Coupon, Rmb, false, M(1.02), M(1), Today());
  m_prompter = std::make_unique<ScriptedPrompter>();
  // Removed so that options stored earlier cannot influence how the register opens.
  QFile::remove(TDealFm::OptionFile().FileName);
}

// Takes things down in the reverse order of init; the dictionary tables are freed while the book
// still exists.
void TestBondRegister::cleanup()
{
  m_prompter.reset();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

// Page 0 is the transaction grid, page 1 the overview with the tree. The balances are built here
// and not in init because the test's transactions are saved in between, and the account must be
// set before RefreshData reads it.
std::unique_ptr<TNMarketDebtRegisterFm> TestBondRegister::Open(int page)
{
  BuildAcctObjBalance();
  auto form = std::make_unique<TNMarketDebtRegisterFm>();
  form->ObjectID = BondAcct;
  form->resize(1100, 700);
  form->show();
  form->RefreshData();
  form->SetPage(page);
  return form;
}

// 20000 moved in; 10000 face of a coupon bond bought at 100 (value 10200 at 1.02) and
// 5000 of a bond without a price at 100: cash 5000, total 15200. Today is 15 June, so
// the next coupon is 1 September.
void TestBondRegister::holdingsTree()
{
  MoveIn(20000);
  Buy(Coupon, 10000, 100, 0);
  Buy(NoPrice, 5000, 100, 0);
  auto form = Open(1);
  QCOMPARE(form->mpAccountDetail->Title(), QStringLiteral("余额明细(人民币)"));
  QTreeWidget *tree = form->dxTreeList;
  // Cash, the two bonds and the total.
  QCOMPARE(tree->topLevelItemCount(), 4);
  // 5000 / 15200 is 32.89 percent. Counting the unpriced bond at its cost of 5000 would give 5000
  // / 20200, or 24.75.
  QCOMPARE(TreeRow(tree, 0), (QStringList{QStringLiteral("账户资金"), N2(5000), QStringLiteral("32.89"), QString(),
                                          QString()}));
  // 10200 / 15200 is 67.11 percent, which with the cash share makes 100.00.
  QCOMPARE(TreeRow(tree, 1), (QStringList{QStringLiteral("23国债01"), N2(10200), QStringLiteral("67.11"),
                                          QStringLiteral("09月01日"), QStringLiteral("2028-03-01")}));
  // Never valued at 1: marked, left out of the total and the shares.
  QCOMPARE(TreeRow(tree, 2), (QStringList{QStringLiteral("23国债02"), QStringLiteral("无价格"), QString(), QString(),
                                          QStringLiteral("2028-03-01")}));
  QCOMPARE(TreeRow(tree, 3), (QStringList{QStringLiteral("总计"), N2(15200), QStringLiteral("100.00"), QString(),
                                          QString()}));
  QCOMPARE(tree->topLevelItem(1)->textAlignment(1), int(Qt::AlignRight | Qt::AlignVCenter));
  QVERIFY(form->lblDetailNote->isVisibleTo(form.get()));
  // One slice for cash and one for the priced bond.
  QCOMPARE(form->Pie->ItemCount(), 2);
  form->SetPage(0);
  QCOMPARE(form->LbAcctType->text(), QStringLiteral("账户类型：(人民币)国债"));
  // The first figure is the cash alone, the second cash plus the valued bonds, matching the tree's
  // total.
  QCOMPARE(form->editsum->text(), N2(5000));
  QCOMPARE(form->editBaba->text(), N2(15200));
}

// With nothing moved in, the buy takes cash to -10000 and the total to 10200 - 10000 = 200. Shares
// of that would read -5000 and 5100 percent, so the rows leave them blank.
void TestBondRegister::negativeCashShowsNoShares()
{
  Buy(Coupon, 10000, 100, 0);
  auto form = Open(1);
  QTreeWidget *tree = form->dxTreeList;
  QCOMPARE(TreeRow(tree, 0).mid(0, 3), (QStringList{QStringLiteral("账户资金"), N2(-10000), QString()}));
  QCOMPARE(TreeRow(tree, 1).mid(1, 2), (QStringList{N2(10200), QString()}));
  // The total keeps its share of 100.
  QCOMPARE(TreeRow(tree, 2).mid(0, 3), (QStringList{QStringLiteral("总计"), N2(200), QStringLiteral("100.00")}));
}

// The buy costs 10200. Paid from the bank it leaves the 20000 here untouched; paid from the
// account, 20000 - 10200 = 9800 remains.
void TestBondRegister::buyFromAnotherAccountKeepsTheBalance_data()
{
  QTest::addColumn<int>("cashAcct");
  QTest::addColumn<QString>("balance");
  QTest::newRow("paid from the bank") << Bank << "20,000.00";
  QTest::newRow("paid from the account") << 0 << "9,800.00";
}

void TestBondRegister::buyFromAnotherAccountKeepsTheBalance()
{
  QFETCH(int, cashAcct);
  QFETCH(QString, balance);
  MoveIn(20000);
  Buy(Coupon, 10000, 102, cashAcct);
  auto form = Open(0);
  TRegisterGridModel *grid = form->GridDBQuery;
  QCOMPARE(grid->rowCount(), 2);
  // The column is found by its header text, so the test does not depend on column order; -1
  // remains when no header matches.
  int bala = -1;
  for (int c = 0; c < grid->columnCount(); ++c)
    if (grid->headerData(c, Qt::Horizontal).toString() == QStringLiteral("余 额"))
      bala = c;
  QVERIFY(bala >= 0);
  QCOMPARE(grid->index(1, bala).data().toString(), balance);
}

// The two bond reports, through the controller's registry: disabled until installed.
void TestBondRegister::reportMenu()
{
  auto form = Open(1);
  QMenu *menu = form->pmAccountDetail;
  // Emitting the signal runs the menu's update without popping it up, which would need a user to
  // close it.
  emit menu->aboutToShow();
  QStringList items;
  for (QAction *a : menu->actions()) {
    items << a->text();
    QVERIFY(!a->isEnabled());
  }
  QCOMPARE(items, (QStringList{QStringLiteral("查看国债一览表"), QStringLiteral("查看国债交易明细表")}));
  // Installed, it is offered.
  ChildForms::Register(WindowClass::RptNMarketBond, []() -> TChildForm * { return nullptr; });
  // The enabled state is worked out on each showing, so the signal has to be sent again after the
  // registration.
  emit menu->aboutToShow();
  // Kept in a variable so that the report is unregistered before the check: a failing QVERIFY
  // returns at once and would leave the report registered for later tests.
  const bool enabled = menu->actions().at(0)->isEnabled();
  ChildForms::Unregister(WindowClass::RptNMarketBond);
  QVERIFY(enabled);
  // The other report was not registered and must stay disabled, so each item follows its own
  // window class.
  QVERIFY(!menu->actions().at(1)->isEnabled());
}

// Goes through the registry by class name, as a caller without the form's type would; the cast
// gives null if the factory makes another kind of form.
void TestBondRegister::bondAccountsOpenThisRegister()
{
  RegisterRegisterForms();
  const TChildFormFactory make = ChildForms::Find(QString::fromLatin1(WindowClass::NMarketDebtRegister));
  QVERIFY(make);
  std::unique_ptr<TChildForm> form(make());
  QVERIFY(qobject_cast<TNMarketDebtRegisterFm *>(form.get()));
}

QTEST_MAIN(TestBondRegister)
#include "tst_bondregister.moc"
