// The income and expense journal: which transactions it lists, its totals in the base
// currency, the search panel's filters and keywords, and deletes that change the totals
// only when the book took them.
#include "BookServices.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "GridModel.h"
#include "GridView.h"
#include "KeyDropDown.h"
#include "Calculator.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "WasteBookFm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

using namespace ModelTest;

namespace {
constexpr int Food = 201, Salary = 202;
constexpr int Hidden = 10, WrittenOff = 11, UsdCash = 12;
constexpr int Zhang = 1;

void AddCategory(int id, const QString &name, int cType)
{
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                      "values (?, 0, ?, ?, 0, 0, '', 0)"),
       {id, name, cType});
}

int IncExp(int acct, int category, const char *amount, const QDate &date, const char *text, int person = 0)
{
  TIncExp t;
  t.SetTransDate(date);
  t.Description = QString::fromUtf8(text);
  t.SetAccount(acct);
  t.SetCategory(category);
  t.SetAmount(Money::Parse(QLatin1String(amount)));
  t.PersonID = person;
  if (!t.Save())
    qFatal("cannot write a fixture entry");
  return t.ID;
}

// June 2024 of a household: a salary, two meals, a transfer between two visible
// accounts, money from outside, a dollar expense, and entries of a hidden and of a
// written-off account; one entry in May.
struct Fixture {
  Fixture()
  {
    AddCategory(Food, QStringLiteral("餐饮"), 2);
    AddCategory(Salary, QStringLiteral("工资"), 1);
    AddAcct(Hidden, 1, Rmb, QStringLiteral("私房钱"));
    AddAcct(WrittenOff, 1, Rmb, QStringLiteral("旧钱包"));
    AddAcct(UsdCash, 1, Usd, QStringLiteral("美元现金"));
    Exec(QStringLiteral("update TBStdAcct set HideFlag=1 where ID=?"), {Hidden});
    Exec(QStringLiteral("update TBStdAcct set WriteOff=1 where ID=?"), {WrittenOff});
    Exec(QStringLiteral("insert into TBPerson (ID, Name, Type) values (?, '张三', 0)"), {Zhang});
    RecreateDicTableList();
    BuildAcctObjBalance();
    BookContext::Ensure<TPriceMemory>().Load();
    PriceMemory()->Store(Usd, Rmb, false, Money::FromInt(8), Money::FromInt(1), Today());
    IncExp(Bank, Salary, "5000", QDate(2024, 6, 1), "六月工资", Zhang);
    IncExp(Cash, Food, "35.5", QDate(2024, 6, 2), "午饭");
    IncExp(Cash, Food, "120", QDate(2024, 6, 3), "超市");
    TCashXfer x;
    x.SetTransDate(QDate(2024, 6, 4));
    x.Description = QStringLiteral("存钱");
    x.SetFromAcct(Cash);
    x.SetToAcct(Bank);
    x.SetCurrency(Rmb);
    x.SetAmount(Money::FromInt(200));
    QVERIFY_FIXTURE(x.Save());
    TCashXfer in;
    in.SetTransDate(QDate(2024, 6, 5));
    in.Description = QStringLiteral("红包");
    in.SetToAcct(Bank);
    in.SetCurrency(Rmb);
    in.SetAmount(Money::FromInt(88));
    QVERIFY_FIXTURE(in.Save());
    Dollars = IncExp(UsdCash, Food, "20", QDate(2024, 6, 6), "咖啡");
    IncExp(Hidden, Food, "50", QDate(2024, 6, 7), "藏起来的");
    IncExp(WrittenOff, Food, "60", QDate(2024, 6, 8), "注销的");
    IncExp(Cash, Food, "7", QDate(2024, 5, 31), "五月");
  }
  static void QVERIFY_FIXTURE(bool ok)
  {
    if (!ok)
      qFatal("cannot write a fixture transfer");
  }
  Book book;
  int Dollars = 0;
};

QStringList Listed(TWasteBookFm &fm)
{
  QStringList out;
  const int column = fm.Journal->ColumnOf(QStringLiteral("Description"));
  for (int row = 0; row < fm.Journal->rowCount(); ++row)
    out << fm.Journal->index(row, column).data().toString();
  return out;
}

QString Totals(TWasteBookFm &fm) { return fm.EditInc->text() + u'/' + fm.EditEXp->text() + u'/' + fm.editsum->text(); }

void OpenJune(TWasteBookFm &fm)
{
  fm.SetDateRange(QDate(2024, 6, 1), QDate(2024, 6, 30));
  fm.RefreshData();
}
}  // namespace

class TestJournal : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  void init() { RegisterBookServices(); }
  void listsVisibleAccounts();
  void filters_data();
  void filters();
  void closingThePanelDropsTheFilter();
  void deleteForeignExpense();
  void refusedDeleteKeepsRow();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestJournal::listsVisibleAccounts()
{
  Fixture f;
  TWasteBookFm fm;
  OpenJune(fm);
  // The transfer once, with its amount and neither flow; no hidden or written-off
  // account, nothing of May.
  QCOMPARE(Listed(fm), QStringList({"六月工资", "午饭", "超市", "存钱", "红包", "咖啡"}));
  const int transfer = int(Listed(fm).indexOf(QStringLiteral("存钱")));
  auto cell = [&](const char *field) {
    return fm.Journal->index(transfer, fm.Journal->ColumnOf(QLatin1String(field))).data().toString();
  };
  QCOMPARE(cell("SumAmount"), QStringLiteral("-200.00"));
  QCOMPARE(cell("Inc") + cell("Exp"), QStringLiteral("0.000.00"));
  QCOMPARE(cell("AcctName"), QStringLiteral("现金"));
  // In: salary and money from outside; out: two meals and 20 dollars at 8.
  QCOMPARE(Totals(fm), QStringLiteral("5,088.00/315.50/4,772.50"));
  QCOMPARE(fm.lbSumCurr->text(), QStringLiteral("按人民币合计"));
}

void TestJournal::filters_data()
{
  QTest::addColumn<QString>("keyword");
  QTest::addColumn<int>("acct");
  QTest::addColumn<int>("person");
  QTest::addColumn<QString>("category");
  QTest::addColumn<QString>("atLeast");
  QTest::addColumn<QString>("atMost");
  QTest::addColumn<QStringList>("listed");
  QTest::addColumn<QString>("totals");
  QTest::newRow("nothing asked") << "" << 0 << 0 << "" << "" << "" << QStringList{"六月工资", "午饭", "超市", "存钱", "红包", "咖啡"} << "5,088.00/315.50/4,772.50";
  QTest::newRow("at least 100: incomes only") << "" << 0 << 0 << "" << "100" << "" << QStringList{"六月工资"} << "5,000.00/0.00/5,000.00";
  QTest::newRow("at most -100: the big expense") << "" << 0 << 0 << "" << "" << "-100" << QStringList{"超市", "存钱"} << "0.00/120.00/-120.00";
  QTest::newRow("a number finds its amount") << "35.5" << 0 << 0 << "" << "" << "" << QStringList{"午饭"} << "0.00/35.50/-35.50";
  QTest::newRow("one character in a text") << "超" << 0 << 0 << "" << "" << "" << QStringList{"超市"} << "0.00/120.00/-120.00";
  QTest::newRow("a date") << "2024-06-0" << 0 << 0 << "" << "" << "" << QStringList{"六月工资", "午饭", "超市", "存钱", "红包", "咖啡"} << "5,088.00/315.50/4,772.50";
  QTest::newRow("the currency's name") << "美元" << 0 << 0 << "" << "" << "" << QStringList{"咖啡"} << "0.00/160.00/-160.00";
  QTest::newRow("a wildcard is a plain character") << "%" << 0 << 0 << "" << "" << "" << QStringList{} << "0.00/0.00/0.00";
  QTest::newRow("an account") << "" << Cash << 0 << "" << "" << "" << QStringList{"午饭", "超市", "存钱"} << "0.00/155.50/-155.50";
  QTest::newRow("a person") << "" << 0 << Zhang << "" << "" << "" << QStringList{"六月工资"} << "5,000.00/0.00/5,000.00";
  QTest::newRow("a category") << "" << 0 << 0 << "餐饮" << "" << "" << QStringList{"午饭", "超市", "咖啡"} << "0.00/315.50/-315.50";
  QTest::newRow("keyword and account") << "饭" << Cash << 0 << "" << "" << "" << QStringList{"午饭"} << "0.00/35.50/-35.50";
}

void TestJournal::filters()
{
  QFETCH(QString, keyword);
  QFETCH(int, acct);
  QFETCH(int, person);
  QFETCH(QString, category);
  QFETCH(QString, atLeast);
  QFETCH(QString, atMost);
  QFETCH(QStringList, listed);
  QFETCH(QString, totals);
  Fixture f;
  TWasteBookFm fm;
  OpenJune(fm);
  fm.chkFilter->setChecked(true);
  QVERIFY(!fm.btnNewIncExp->isEnabled());
  fm.edtKeyword->setText(keyword);
  fm.SelAcct->SetKey(acct);
  fm.SelPerson->SetKey(person);
  if (!category.isEmpty())
    fm.SelCategory->SetKey(Food);
  fm.edAmount2->setText(atLeast);
  fm.edAmount1->setText(atMost);
  QTest::mouseClick(fm.btnSearch, Qt::LeftButton);
  QCOMPARE(Listed(fm), listed);
  QCOMPARE(Totals(fm), totals);
}

void TestJournal::closingThePanelDropsTheFilter()
{
  Fixture f;
  TWasteBookFm fm;
  OpenJune(fm);
  fm.chkFilter->setChecked(true);
  fm.edtKeyword->setText(QStringLiteral("超"));
  QTest::mouseClick(fm.btnSearch, Qt::LeftButton);
  QCOMPARE(fm.Journal->rowCount(), 1);
  QTest::mouseClick(fm.btnCloseSearch, Qt::LeftButton);
  QVERIFY(!fm.chkFilter->isChecked());
  QVERIFY(fm.btnNewIncExp->isEnabled());
  QCOMPARE(fm.Journal->rowCount(), 6);
  QCOMPARE(Totals(fm), QStringLiteral("5,088.00/315.50/4,772.50"));
}

void TestJournal::deleteForeignExpense()
{
  Fixture f;
  m_settings->SetDelConf(false);
  TWasteBookFm fm;
  OpenJune(fm);
  fm.Grid->setCurrentIndex(fm.Journal->index(fm.Journal->LocateKey(f.Dollars), 0));
  fm.DeleteCurrent();
  // 20 dollars at 8 leave the money out.
  QCOMPARE(Totals(fm), QStringLiteral("5,088.00/155.50/4,932.50"));
  QVERIFY(!Listed(fm).contains(QStringLiteral("咖啡")));
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 8);
}

void TestJournal::refusedDeleteKeepsRow()
{
  Fixture f;
  m_settings->SetDelConf(false);
  ScriptedPrompter prompter;
  TWasteBookFm fm;
  OpenJune(fm);
  Exec(QStringLiteral("create temp trigger kv_nodelete before delete on main.TBTransaction "
                      "begin select raise(abort, 'injected'); end"));
  fm.Grid->setCurrentIndex(fm.Journal->index(fm.Journal->LocateKey(f.Dollars), 0));
  fm.DeleteCurrent();
  Exec(QStringLiteral("drop trigger kv_nodelete"));
  QCOMPARE(prompter.requests.size(), 1);
  QVERIFY(prompter.requests[0].text.startsWith(QStringLiteral("删除失败")));
  QVERIFY(Listed(fm).contains(QStringLiteral("咖啡")));
  QCOMPARE(Totals(fm), QStringLiteral("5,088.00/315.50/4,772.50"));
}

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
