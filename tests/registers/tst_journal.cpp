// The income and expense journal: which transactions it lists, its totals in the base
// currency, the search panel's filters and keywords, the groups with their sums, and
// deletes that change the totals only when the book took them.
#include "BookServices.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "GridModel.h"
#include "GridView.h"
#include "JournalGroups.h"
#include "JournalList.h"
#include "KeyDropDown.h"
#include "Calculator.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "WasteBookFm.h"
#include "TransDlgRegistry.h"
#include "MainCtrl.h"
#include "ShellFakes.h"
#include "DealFm.h"
#include "DialogForm.h"
#include "DlgDriver.h"
#include "TransDlgFm.h"
#include "WindowClasses.h"
#include "Themes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeView>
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

// Every group, inner ones indented, with its sums; rows, the descriptions of the rows of
// the first innermost group as the tree reads them, and its footer.
QStringList GroupLines(TWasteBookFm &fm, QStringList *rows = nullptr, QString *footer = nullptr)
{
  QStringList out;
  TJournalGroupModel *m = fm.Groups;
  std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
    for (int r = 0; r < m->rowCount(parent); ++r) {
      const QModelIndex i = m->index(r, 0, parent);
      if (m->KindOf(i) != TJournalGroupModel::Kind::Group)
        continue;
      out << QString(depth * 2, u' ') + m->GroupName(i) + u' ' + TJournalGroupModel::SumsText(m->GroupInc(i), m->GroupExp(i));
      walk(i, depth + 1);
    }
  };
  walk(QModelIndex(), 0);
  QModelIndex leaf;
  for (QModelIndex i = m->index(0, 0); i.isValid() && m->KindOf(i) == TJournalGroupModel::Kind::Group; i = m->index(0, 0, i))
    leaf = i;
  const int description = fm.Journal->ColumnOf(QStringLiteral("Description"));
  const int inc = fm.Journal->ColumnOf(QStringLiteral("Inc")), exp = fm.Journal->ColumnOf(QStringLiteral("Exp"));
  for (int r = 0; leaf.isValid() && r < m->rowCount(leaf); ++r) {
    const QModelIndex row = m->index(r, description, leaf);
    if (rows && m->KindOf(row) == TJournalGroupModel::Kind::Row)
      *rows << row.data().toString();
    if (footer && m->KindOf(row) == TJournalGroupModel::Kind::Footer)
      *footer = m->index(r, inc, leaf).data().toString() + u' ' + m->index(r, exp, leaf).data().toString();
  }
  return out;
}

// Every shown column of every row, "|" between them.
QStringList RowLines(TWasteBookFm &fm)
{
  QStringList out;
  for (int row = 0; row < fm.Journal->rowCount(); ++row) {
    QStringList cells;
    for (int c = 0; c < fm.Journal->columnCount(); ++c)
      if (!fm.Grid->isColumnHidden(c) && fm.Journal->Columns().value(c).Visible)
        cells << fm.Journal->index(row, c).data().toString();
    out << cells.join(u'|');
  }
  return out;
}

// A transaction written as it stands, without the checks of the program's dialogs.
void StoredTransaction(int type, const char *date, const QVariant &acct1, const QVariant &acct2, const char *sum1,
                       const char *sum2, const char *text, int category = 0)
{
  Exec(QStringLiteral("insert into TBTransaction (TransType, TDate, AcctNo1, AcctNo2, Sum1, Sum2, Description, "
                      "CategoryID, PersonID) values (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
       {type, QString::fromLatin1(date), acct1, acct2, qlonglong(Money::Parse(QLatin1String(sum1)).Raw()),
        qlonglong(Money::Parse(QLatin1String(sum2)).Raw()), QString::fromUtf8(text), category});
}

// The first column of a statement's first row.
qint64 Number(const QString &sql, const QVariantList &params = {})
{
  TKvQuery q;
  return q.OpenSQL(sql, params) && !q.Eof() ? q.Field(0).AsLargeInt() : -1;
}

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
  void defaultFilterListsEveryDay();
  void dayRowsInIdOrder();
  void rowsAsShown_data();
  void rowsAsShown();
  void daysReadTheFirstAccountIndex();
  void groupedViewWearsTheTheme();
  void printFollowsTheRows();
  void commandsFromTheKeyboard();
  void editedRowStaysCurrent();
  void filters_data();
  void filters();
  void closingThePanelDropsTheFilter();
  void searchFieldsTabAfterTheList();
  void panelsMadeWhenFirstShown_data();
  void panelsMadeWhenFirstShown();
  void placesRowsByDay();
  void readByRowsWhenDaysCannotPlaceThem_data();
  void readByRowsWhenDaysCannotPlaceThem();
  void groups_data();
  void groups();
  void deleteInGroup();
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
  QCOMPARE(cell("Inc") + cell("Exp"), QString());  // both flow cells empty
  QCOMPARE(cell("AcctName"), QStringLiteral("现金"));
  // In: salary and money from outside; out: two meals and 20 dollars at 8.
  QCOMPARE(Totals(fm), QStringLiteral("5,088.00/315.50/4,772.50"));
  QCOMPARE(fm.lbSumCurr->text(), QStringLiteral("按人民币合计"));
}

// "显示所有记录", the journal's range when nothing else was chosen, takes every day a
// book holds, the last one a date can have too.
void TestJournal::defaultFilterListsEveryDay()
{
  Fixture f;
  IncExp(Cash, Food, "9", QDate(9999, 12, 31), "最后一天");
  IncExp(Cash, Food, "1", QDate(1, 1, 1), "第一天");
  TWasteBookFm fm;
  QCOMPARE(fm.DateRange().Kind, TDateFilter::All);
  fm.RefreshData();
  QCOMPARE(Listed(fm), QStringList({"第一天", "五月", "六月工资", "午饭", "超市", "存钱", "红包", "咖啡", "最后一天"}));
}

// The rows of one day are listed by id, also when they were stored with times of day in
// the other order.
void TestJournal::dayRowsInIdOrder()
{
  Fixture f;
  Exec(QStringLiteral("update TBTransaction set TDate='2024-06-02 20:00:00' where Description='午饭'"));
  Exec(QStringLiteral("update TBTransaction set TDate='2024-06-02 08:00:00' where Description='超市'"));
  TWasteBookFm fm;
  OpenJune(fm);
  QCOMPARE(Listed(fm), QStringList({"六月工资", "午饭", "超市", "存钱", "红包", "咖啡"}));
  QCOMPARE(Totals(fm), QStringLiteral("5,088.00/315.50/4,772.50"));
}

// Each kind of transaction with its flows: the columns of the rows (read as they are
// shown) and the totals (read with the list) agree on what flows in and out.
void TestJournal::rowsAsShown_data()
{
  QTest::addColumn<QDate>("from");
  QTest::addColumn<QDate>("to");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("totals");
  // Dollars at 8; a transfer, a trade without money of the second account, an unknown
  // type and a transaction without an account add nothing; the rows of a day by id.
  QTest::newRow("June") << QDate(2024, 6, 1) << QDate(2024, 6, 30)
                        << QStringList{"2024-06-01|活期|工资|人民币|5,000.00||5,000.00|张三|六月工资",
                                       "2024-06-02|现金|餐饮|人民币||35.50|-35.50||午饭",
                                       "2024-06-03|现金|餐饮|人民币||120.00|-120.00||超市",
                                       "2024-06-04|现金|资金转账|人民币|||-200.00||存钱",
                                       "2024-06-05|活期|资金转账|人民币|88.00||88.00||红包",
                                       "2024-06-06|美元现金|餐饮|美元||20.00|-20.00||咖啡",
                                       "2024-06-09|现金|分拆收支|人民币||55.00|-55.00||超市小票",
                                       "2024-06-10|现金|餐饮|人民币|15.00||15.00||退菜",
                                       "2024-06-11|现金||人民币||8.00|-8.00||晚点",
                                       "2024-06-11|活期|工资|人民币|12.00||12.00||早点利息",
                                       "2024-06-12|现金|取款|人民币||15.00|-15.00||取款",
                                       "2024-06-13|活期|国债划出|人民币|||-40.00||划出，无流入流出",
                                       "2024-06-14|活期|国债划出|人民币||30.00|-30.00||划出，第二个账户付款",
                                       "2024-06-15|活期|其它费用或利息|人民币||3.00|-3.00||其它费用",
                                       "2024-06-16|活期|其它费用或利息|人民币|6.00||6.00||利息到第二个账户",
                                       "2024-06-16|活期|其它费用或利息|人民币|4.00||4.00||利息，没有第一个账户"}
                        << "5,125.00/426.50/4,698.50";
  QTest::newRow("a day of rows at times of day")
      << QDate(2024, 6, 11) << QDate(2024, 6, 11)
      << QStringList{"2024-06-11|现金||人民币||8.00|-8.00||晚点", "2024-06-11|活期|工资|人民币|12.00||12.00||早点利息"}
      << "12.00/8.00/4.00";
}

void TestJournal::rowsAsShown()
{
  QFETCH(QDate, from);
  QFETCH(QDate, to);
  QFETCH(QStringList, rows);
  QFETCH(QString, totals);
  Fixture f;
  const QVariant none;
  StoredTransaction(3, "2024-06-09 19:30:00", Cash, 0, "-55", "0", "超市小票");  // a split receipt
  StoredTransaction(2, "2024-06-10", Cash, 0, "15", "0", "退菜", Food);          // lunch given back
  StoredTransaction(2, "2024-06-11 20:00:00", Cash, none, "-8", "0", "晚点");
  StoredTransaction(1, "2024-06-11 07:00:00", Bank, 0, "12", "0", "早点利息", Salary);
  StoredTransaction(9, "2024-06-12", Cash, 0, "-10", "-5", "取款");
  StoredTransaction(21, "2024-06-13", Bank, Cash, "-40", "0", "划出，无流入流出");
  StoredTransaction(21, "2024-06-14", Bank, Cash, "-40", "-30", "划出，第二个账户付款");
  StoredTransaction(52, "2024-06-15", Bank, 0, "-3", "0", "其它费用");
  StoredTransaction(52, "2024-06-16", 0, Bank, "0", "6", "利息到第二个账户");
  StoredTransaction(52, "2024-06-16", none, Bank, "0", "4", "利息，没有第一个账户");
  StoredTransaction(999, "2024-06-17", Cash, 0, "-1", "0", "未知类型");
  StoredTransaction(2, "2024-06-18", 0, none, "-1", "0", "没有账户");
  TWasteBookFm fm;
  fm.SetDateRange(from, to);
  fm.RefreshData();
  QCOMPARE(RowLines(fm), rows);
  QCOMPARE(Totals(fm), totals);
}

// The days are read as ranges of the first account's index alone: the visible first
// accounts', then the rows without a first account (none, then 0). Searching the second
// account's index for these would walk every transfer into a visible account.
void TestJournal::daysReadTheFirstAccountIndex()
{
  Fixture f;
  int ranges = 0;
  for (const QString &search : KvTest::PlanSearches(QString::fromUtf8(TJournalList::SQL_DayRows),
                                                    {QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")})) {
    if (search == QLatin1String("SCAN TBStdAcct"))
      continue;  // the visible accounts
    QCOMPARE(search, QStringLiteral("SEARCH a USING COVERING INDEX IX_TBTransaction_AcctNo1_TDate "
                                    "(AcctNo1=? AND TDate>? AND TDate<?)"));
    ++ranges;
  }
  QCOMPARE(ranges, 3);
}

// The grouped view shows the rows in the grid's colours.
void TestJournal::groupedViewWearsTheTheme()
{
  Fixture f;
  TWasteBookFm fm;
  fm.ApplyTheme(0);
  // The grouped view is made when the rows are first grouped, after the theme was applied.
  OpenJune(fm);
  fm.SetGrouping({QStringLiteral("CategoryName")});
  const QPalette tree = fm.GroupTree->palette(), grid = fm.Grid->palette();
  QCOMPARE(tree.color(QPalette::Inactive, QPalette::Base), fm.Grid->ColorOdd);
  QCOMPARE(tree.color(QPalette::Inactive, QPalette::AlternateBase), fm.Grid->Coloreven);
  QVERIFY(fm.GroupTree->alternatingRowColors());
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    QCOMPARE(tree.color(QPalette::Inactive, role), grid.color(QPalette::Inactive, role));
  QCOMPARE(fm.GroupTree->header()->styleSheet(), fm.Grid->horizontalHeader()->styleSheet());
}

// "打印" of the main window follows the rows as the journal reloads them.
void TestJournal::printFollowsTheRows()
{
  Fixture f;
  TFakeShell shell;
  TFakeMainWindow &main = shell.Main;
  TMainCtrl &ctrl = shell.Ctrl;
  ChildForms::Register(QLatin1String(WindowClass::WasteBook), [] { return new TWasteBookFm; });
  TDealFm::Controller() = &ctrl;
  auto unhook = qScopeGuard([] {
    TDealFm::Controller() = nullptr;
    ChildForms::Clear();
  });
  main.resize(1000, 700);
  main.show();
  QVERIFY(ctrl.ShowChild(QLatin1String(WindowClass::WasteBook), 0, false, 0));
  auto *fm = qobject_cast<TWasteBookFm *>(ctrl.Current.data());
  QVERIFY(fm);
  fm->SetDateRange(QDate(2030, 1, 1), QDate(2030, 1, 31));
  fm->RefreshData();
  QVERIFY(!main.CanPrint);
  OpenJune(*fm);
  QVERIFY(fm->Journal->rowCount() > 0);
  QVERIFY(main.CanPrint);
}

// The journal's buttons answer the registers' keys: Alt+N an income or expense, Alt+I a
// transfer, Alt+G a currency exchange.
void TestJournal::commandsFromTheKeyboard()
{
  Fixture f;
  QList<int> opened;
  for (int t = 0; t <= 52; ++t)
    TransDlgs::Register(t, [&opened](int transType, int, int, int) {
      opened << transType;
      return 0;
    });
  auto unhook = qScopeGuard([] { TransDlgs::Clear(); });
  TWasteBookFm fm;
  fm.show();
  QApplication::setActiveWindow(&fm);
  QVERIFY(QTest::qWaitForWindowActive(&fm));
  fm.RefreshData();
  fm.Grid->setFocus();
  for (const Qt::Key key : {Qt::Key_N, Qt::Key_I, Qt::Key_G})
    QTest::keyClick(fm.Grid, key, Qt::AltModifier);
  QTRY_COMPARE(opened, QList<int>({1, 4, 6}));
}

// An entry changed in its dialog (a double click, "修改") is still the current row once
// the journal has read the book again, also after the refresh the closing dialog asked for.
void TestJournal::editedRowStaysCurrent()
{
  Fixture f;
  TFakeShell shell;
  TMainCtrl &ctrl = shell.Ctrl;
  ChildForms::Register(QLatin1String(WindowClass::WasteBook), [] { return new TWasteBookFm; });
  TDealFm::Controller() = &ctrl;
  InstallDialogHost(&ctrl);
  TransDlg::RegisterTransDialogs();
  auto unhook = qScopeGuard([] {
    TransDlgs::Clear();
    InstallDialogHost(nullptr);
    TDealFm::Controller() = nullptr;
    ChildForms::Clear();
  });
  shell.Main.resize(1000, 700);
  shell.Main.show();
  QVERIFY(ctrl.ShowChild(QLatin1String(WindowClass::WasteBook), 0, false, 0));
  auto *fm = qobject_cast<TWasteBookFm *>(ctrl.Current.data());
  QVERIFY(fm);
  OpenJune(*fm);
  const int row = int(Listed(*fm).indexOf(QStringLiteral("午饭")));
  fm->Grid->setCurrentIndex(fm->Journal->index(row, 0));
  WhenModal<TransDlg::TTransDlgFm>(
      [](TransDlg::TTransDlgFm &dlg) {
        dlg.edDescription->setText(QStringLiteral("午饭和饮料"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      [](TransDlg::TTransDlgFm &dlg) { dlg.reject(); });
  fm->EditCurrent();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCOMPARE(fm->Grid->currentIndex().row(), row);
  QCOMPARE(Listed(*fm).value(row), QStringLiteral("午饭和饮料"));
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

void TestJournal::searchFieldsTabAfterTheList()
{
  Fixture f;
  TWasteBookFm fm;
  OpenJune(fm);
  fm.chkFilter->setChecked(true);
  fm.ShowGroupPanel(true);
  // Tab goes from the list through the search fields to the grouping.
  QList<QWidget *> order;
  for (QWidget *w = fm.Grid->nextInFocusChain(); w != fm.cbGroup1 && w != &fm; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && !fm.Grid->isAncestorOf(w))
      order.append(w);
  const QList<QWidget *> fields{fm.edtKeyword,  fm.btnSearch, fm.SelAcct,   fm.SelPerson,
                                fm.SelCategory, fm.edAmount2, fm.edAmount1, fm.btnCloseSearch};
  QCOMPARE(order, fields);
}

void TestJournal::panelsMadeWhenFirstShown_data()
{
  QTest::addColumn<bool>("groupFirst");
  QTest::newRow("the search panel first") << false;
  QTest::newRow("the group panel first") << true;
}

// The search panel and the group panel are made when they are first shown, in either
// order: above the list, the search panel on top; their fields after the list in the Tab
// order, the search fields before the grouping; the group panel in the theme's colour.
void TestJournal::panelsMadeWhenFirstShown()
{
  QFETCH(bool, groupFirst);
  Fixture f;
  TWasteBookFm fm;
  fm.ApplyTheme(0);
  OpenJune(fm);
  fm.resize(900, 600);
  fm.show();
  QVERIFY(!fm.pnlSearch);
  QVERIFY(!fm.pnlGroup);
  QVERIFY(fm.Grouping().isEmpty());
  if (groupFirst)
    fm.chkGroup->setChecked(true);
  fm.chkFilter->setChecked(true);
  fm.chkGroup->setChecked(true);
  QCoreApplication::processEvents();
  QVERIFY(fm.pnlSearch->isVisible());
  QVERIFY(fm.pnlGroup->isVisible());
  QVERIFY(fm.pnlSearch->geometry().bottom() < fm.pnlGroup->geometry().top());
  QVERIFY(fm.pnlGroup->geometry().bottom() < fm.Grid->geometry().top());
  QList<QWidget *> order;
  for (QWidget *w = fm.Grid->nextInFocusChain(); w != &fm && order.size() < 10; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && !fm.Grid->isAncestorOf(w))
      order.append(w);
  const QList<QWidget *> fields{fm.edtKeyword, fm.btnSearch, fm.SelAcct,        fm.SelPerson, fm.SelCategory,
                                fm.edAmount2,  fm.edAmount1, fm.btnCloseSearch, fm.cbGroup1,  fm.cbGroup2};
  QCOMPARE(order, fields);
  QCOMPARE(fm.pnlGroup->palette().color(QPalette::Window), Themes::ToQColor(Themes::Scheme().ChildForm.PanelColor));
  QVERIFY(fm.pnlGroup->autoFillBackground());
  // Its boxes group the rows.
  fm.cbGroup1->setCurrentIndex(fm.cbGroup1->findData(QStringLiteral("CategoryName")));
  emit fm.cbGroup1->activated(fm.cbGroup1->currentIndex());
  QCOMPARE(fm.Grouping(), QStringList{QStringLiteral("CategoryName")});
  QVERIFY(fm.GroupTree->isVisible());
  QVERIFY(fm.Groups->rowCount() > 0);
}

// A journal of many rows is placed by its days, its rows read as they are shown: the
// rows of a day in id order though they are stored by account and at times of day in
// the other order, a day of more rows than a reading takes, and a row found again by its
// key anywhere in its day.
void TestJournal::placesRowsByDay()
{
  Fixture f;
  const int before = int(Number(QStringLiteral("select count(*) from TBTransaction where TDate>='2024-06-01' "
                                               "and TDate<'2024-07' and AcctNo1 not in (?,?)"),
                                {Hidden, WrittenOff}));
  // 300 expenses on the 20th, then 150 on each of the 21st and the 22nd at times of day
  // that fall as the ids rise; the accounts alternate.
  Exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<600) "
                      "insert into TBTransaction (TransType, TDate, AcctNo1, AcctNo2, Sum1, Sum2, Description, "
                      "CategoryID, PersonID) select 2, case when i<=300 then '2024-06-20' "
                      "else printf('2024-06-%d %02d:00:00', case when i<=450 then 21 else 22 end, 23-i%24) end, "
                      "case when i%2 then ? else ? end, 0, -i*10000, 0, 'r'||i, ?, 0 from n"),
       {Cash, Bank, Food});
  TWasteBookFm fm;
  OpenJune(fm);
  QCOMPARE(fm.Journal->rowCount(), before + 600);
  QVERIFY(fm.Journal->LoadedRows() < fm.Journal->rowCount());
  // 1 + 2 + ... + 600 yuan more out.
  QCOMPARE(fm.EditEXp->text(), QStringLiteral("180,615.50"));
  const int description = fm.Journal->ColumnOf(QStringLiteral("Description"));
  for (const int i : {250, 1, 300, 451, 600, 400}) {
    const int row = fm.Journal->LocateKey(
        Number(QStringLiteral("select ID from TBTransaction where Description=?"), {QStringLiteral("r%1").arg(i)}));
    QCOMPARE(row, before + i - 1);
    QCOMPARE(fm.Journal->index(row, description).data().toString(), QStringLiteral("r%1").arg(i));
  }
  QStringList expected = Listed(fm).mid(0, before);
  for (int i = 1; i <= 600; ++i)
    expected << QStringLiteral("r%1").arg(i);
  QCOMPARE(Listed(fm), expected);
}

// Where its days cannot place its rows, the journal reads them one by one: a type listed
// twice lists its rows twice, a row whose stored date is cut short is still listed.
void TestJournal::readByRowsWhenDaysCannotPlaceThem_data()
{
  QTest::addColumn<QString>("change");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("totals");
  QTest::newRow("a type listed twice") << "insert into TBTransType (ID, Name) values (2, '支出')"
                                       << QStringList{"六月工资", "午饭", "午饭", "超市", "超市",
                                                      "存钱",     "红包", "咖啡", "咖啡"}
                                       << "5,088.00/631.00/4,457.00";
  QTest::newRow("a date cut short") << "update TBTransaction set TDate='2024-06-3' where Description='超市'"
                                    << QStringList{"超市", "六月工资", "午饭", "存钱", "红包", "咖啡"}
                                    << "5,088.00/315.50/4,772.50";
}

void TestJournal::readByRowsWhenDaysCannotPlaceThem()
{
  QFETCH(QString, change);
  QFETCH(QStringList, rows);
  QFETCH(QString, totals);
  Fixture f;
  Exec(change);
  TWasteBookFm fm;
  OpenJune(fm);
  QCOMPARE(Listed(fm), rows);
  QCOMPARE(Totals(fm), totals);
}

void TestJournal::groups_data()
{
  QTest::addColumn<QStringList>("grouping");
  QTest::addColumn<QString>("keyword");
  QTest::addColumn<int>("acct");
  QTest::addColumn<QString>("atLeast");
  QTest::addColumn<QStringList>("groups");
  QTest::addColumn<QStringList>("firstRows");  // of the first innermost group
  QTest::addColumn<QString>("firstFooter");
  const QString none = QStringLiteral("(收入=0.00), (支出=0.00)");
  QTest::newRow("by category, the transfer in its type's group without flows")
      << QStringList{"CategoryName"} << "" << 0 << ""
      << QStringList{"收支项目：工资 (收入=5,000.00), (支出=0.00)", "收支项目：资金转账 (收入=88.00), (支出=0.00)",
                     "收支项目：餐饮 (收入=0.00), (支出=315.50)"}
      << QStringList{"六月工资"} << "(收入=5,000.00) (支出=0.00)";
  QTest::newRow("by account: dollars at their rate")
      << QStringList{"AcctName"} << "" << 0 << ""
      << QStringList{"账户：活期 (收入=5,088.00), (支出=0.00)", "账户：现金 (收入=0.00), (支出=155.50)",
                     "账户：美元现金 (收入=0.00), (支出=160.00)"}
      << QStringList{"六月工资", "红包"} << "(收入=5,088.00) (支出=0.00)";
  QTest::newRow("category, then account")
      << QStringList{"CategoryName", "AcctName"} << "" << 0 << ""
      << QStringList{"收支项目：工资 (收入=5,000.00), (支出=0.00)", "  账户：活期 (收入=5,000.00), (支出=0.00)",
                     "收支项目：资金转账 (收入=88.00), (支出=0.00)", "  账户：活期 (收入=88.00), (支出=0.00)",
                     "  账户：现金 " + none, "收支项目：餐饮 (收入=0.00), (支出=315.50)",
                     "  账户：现金 (收入=0.00), (支出=155.50)", "  账户：美元现金 (收入=0.00), (支出=160.00)"}
      << QStringList{"六月工资"} << "(收入=5,000.00) (支出=0.00)";
  QTest::newRow("a keyword narrows the groups")
      << QStringList{"CategoryName"} << "饭" << 0 << "" << QStringList{"收支项目：餐饮 (收入=0.00), (支出=35.50)"}
      << QStringList{"午饭"} << "(收入=0.00) (支出=35.50)";
  QTest::newRow("an account narrows the groups")
      << QStringList{"CategoryName"} << "" << Cash << ""
      << QStringList{"收支项目：资金转账 " + none, "收支项目：餐饮 (收入=0.00), (支出=155.50)"} << QStringList{"存钱"}
      << "(收入=0.00) (支出=0.00)";
  QTest::newRow("by person, at least 100") << QStringList{"Person"} << "" << 0 << "100"
                                           << QStringList{"人员：张三 (收入=5,000.00), (支出=0.00)"}
                                           << QStringList{"六月工资"} << "(收入=5,000.00) (支出=0.00)";
  QTest::newRow("by person: nobody's rows in one group")
      << QStringList{"Person"} << "" << 0 << ""
      << QStringList{"人员：（空） (收入=88.00), (支出=315.50)", "人员：张三 (收入=5,000.00), (支出=0.00)"}
      << QStringList{"午饭", "超市", "存钱", "红包", "咖啡"} << "(收入=88.00) (支出=315.50)";
}

void TestJournal::groups()
{
  QFETCH(QStringList, grouping);
  QFETCH(QString, keyword);
  QFETCH(int, acct);
  QFETCH(QString, atLeast);
  QFETCH(QStringList, groups);
  QFETCH(QStringList, firstRows);
  QFETCH(QString, firstFooter);
  Fixture f;
  TWasteBookFm fm;
  OpenJune(fm);
  fm.chkGroup->setChecked(true);
  QVERIFY(fm.pnlGroup->isVisibleTo(&fm));
  if (!keyword.isEmpty() || acct || !atLeast.isEmpty()) {
    fm.chkFilter->setChecked(true);
    fm.edtKeyword->setText(keyword);
    fm.SelAcct->SetKey(acct);
    fm.edAmount2->setText(atLeast);
    QTest::mouseClick(fm.btnSearch, Qt::LeftButton);
  }
  const QString totals = Totals(fm);
  fm.SetGrouping(grouping);
  QVERIFY(fm.GroupTree->isVisibleTo(&fm));
  QVERIFY(!fm.Grid->isVisibleTo(&fm));
  QStringList rows;
  QString footer;
  QCOMPARE(GroupLines(fm, &rows, &footer), groups);
  QCOMPARE(rows, firstRows);
  QCOMPARE(footer, firstFooter);
  // Grouping leaves the totals of the journal as they were.
  QCOMPARE(Totals(fm), totals);
  // Unchecked: no groups, the list again.
  fm.chkGroup->setChecked(false);
  QVERIFY(fm.Grouping().isEmpty());
  QVERIFY(fm.Grid->isVisibleTo(&fm));
  QCOMPARE(fm.Groups->rowCount(), 0);
}

void TestJournal::deleteInGroup()
{
  Fixture f;
  m_settings->SetDelConf(false);
  TWasteBookFm fm;
  OpenJune(fm);
  fm.SetGrouping({QStringLiteral("CategoryName")});
  // 餐饮 is the third group; the dollar coffee its third row.
  const QModelIndex food = fm.Groups->index(2, 0);
  fm.GroupTree->setCurrentIndex(fm.Groups->index(2, 0, food));
  QCOMPARE(fm.Groups->TransIdOf(fm.GroupTree->currentIndex()), f.Dollars);
  fm.DeleteCurrent();
  QCOMPARE(GroupLines(fm).last(), QStringLiteral("收支项目：餐饮 (收入=0.00), (支出=155.50)"));
  QCOMPARE(Totals(fm), QStringLiteral("5,088.00/155.50/4,932.50"));
  QVERIFY(fm.Grouped());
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
