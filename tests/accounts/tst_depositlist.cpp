// The deposit-slip list (its filters, the term text, the fixed-point total) and the
// deposit interest-rate tables (missing and zero rates, the currency rows), and how
// the program reaches both.

#include "AcctGroupPanel.h"
#include "AcctServices.h"
#include "AcctWizards.h"
#include "CashTrans.h"
#include "ChildForm.h"
#include "Commands.h"
#include "DepositAcct.h"
#include "DicTableUT.h"
#include "KvTest.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "SavingAccountListFm.h"
#include "SavingRateFm.h"
#include "SettingUT.h"
#include "WindowClasses.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QtTest>

using namespace ModelTest;

namespace {
// Positions of the name, term and balance cells in the deposit grid; the checks read cells by
// these numbers, so they must follow any change in the grid's column order.
constexpr int ColName = 4, ColTerm = 6, ColBalance = 9;

// A deposit of the amount paid in from the bank (or the forex account for another
// currency); finished, hidden and in the group as asked.
int AddDeposit(const QString &name, int currency, const QString &amount, bool finished = false, bool hidden = false,
               int group = 0)
{
  // The deposit is saved before the pay-in is built, because the pay-in refers to it by d.ID.
  // InitSum and the pay-in carry the same amount, and both are dated 2024-01-01.
  TFixedDepositAcct d;
  d.Name = name;
  d.CurrType = currency;
  d.Term = 12;
  d.InitSum = Money::Parse(amount);
  d.BeginDate = QDate(2024, 1, 1);
  d.SetRemind(false);
  d.HideFlag = hidden;
  // Group 0 means no membership, so GroupIDs stays empty. A positive group is stored as text, and
  // the caller must already have inserted the group row with that ID.
  if (group > 0)
    d.GroupIDs << QString::number(group);
  // A failed write ends the whole test program, since the checks that follow mean nothing on a
  // half-written fixture.
  if (!d.Save())
    qFatal("cannot write a fixture deposit");
  TFixedLZDeposit in;
  in.SetToAcct(d.ID);
  in.SetCurrency(currency);
  in.SetAmount(Money::Parse(amount));
  in.SetTransDate(QDate(2024, 1, 1));
  if (!in.Save())
    qFatal("cannot pay a fixture deposit in");
  if (finished)
    d.SetFinished(true);
  return d.ID;
}

// Returns the names sorted, so a comparison does not depend on the grid's row order. Every row
// needs an item in ColName, because item() gives null for a cell that was never set.
QStringList Names(const QTableWidget &grid)
{
  QStringList names;
  for (int row = 0; row < grid.rowCount(); ++row)
    names << grid.item(row, ColName)->text();
  // QString sorts by character code, so the expected lists must be written in that order: 一年, 到期,
  // 组内, 隐藏.
  names.sort();
  return names;
}
}  // namespace

class TestDepositList : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void programReachesThem();
  void filters_data();
  void filters();
  void termAndTotal();
  void groupMoves_data();
  void groupMoves();
  void groupButtons();
  void rateCells_data();
  void rateCells();
  void currencyRows_data();
  void currencyRows();

private:
  // Declared in the order init() fills them; members are destroyed in reverse, which matches the
  // order of resets in cleanup().
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

// Qt Test calls this before each test function and again before each data row, so deposits and
// groups are added anew in the case that needs them.
void TestDepositList::init()
{
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<Book>();
  m_prompter = std::make_unique<ScriptedPrompter>();
}

void TestDepositList::cleanup()
{
  // Taken down in the reverse of init()'s order, with the shared tables cleared while the book
  // still exists.
  m_prompter.reset();
  // The service table outlives a case, so it is set back to its default state;
  // programReachesThem() expects _SavingRate to be unavailable when it starts.
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

void TestDepositList::programReachesThem()
{
  // Find() is dereferenced here, so the command must be known even before the wizards are
  // installed; what changes below is its availability.
  QVERIFY(!Commands::Available(*Commands::Find(QStringLiteral("_SavingRate"))));
  InstallAcctWizards();
  // The menu's "存款利率(&R)" now opens the rate tables, and 银行存款 → "定期存单" the list.
  QVERIFY(Commands::Available(*Commands::Find(QStringLiteral("_SavingRate"))));
  QVERIFY(WindowClasses::CanOpen(QString::fromLatin1(WindowClass::SavingAccountList)));
  // Find() yields a factory, which is called at once; the unique_ptr owns the resulting form.
  // metaObject() is virtual, so the class name checked next is that of the real form, not
  // TChildForm.
  std::unique_ptr<TChildForm> list(ChildForms::Find(QString::fromLatin1(WindowClass::SavingAccountList))());
  QCOMPARE(QString::fromLatin1(list->metaObject()->className()), QStringLiteral("TSavingAccountListFm"));
  QCOMPARE(list->GetTitle(), QStringLiteral("存单列表"));
}

void TestDepositList::filters_data()
{
  QTest::addColumn<bool>("showComplete");
  QTest::addColumn<bool>("showHidden");
  QTest::addColumn<QString>("group");  // the group row chosen
  QTest::addColumn<QStringList>("names");
  QTest::newRow("default: running, visible") << false << false << "<所有账户>" << QStringList{"一年", "组内"};
  QTest::newRow("matured shown") << true << false << "<所有账户>" << QStringList{"一年", "到期", "组内"};
  QTest::newRow("hidden shown") << false << true << "<所有账户>" << QStringList{"一年", "组内", "隐藏"};
  // Both boxes are ticked in the last two rows, so the group choice alone decides: the three
  // ungrouped deposits here, and 组内 in the next row.
  QTest::newRow("in no group") << true << true << "<无账户组>" << QStringList{"一年", "到期", "隐藏"};
  QTest::newRow("the group") << true << true << "家庭" << QStringList{"组内"};
}

void TestDepositList::filters()
{
  QFETCH(bool, showComplete);
  QFETCH(bool, showHidden);
  QFETCH(QString, group);
  QFETCH(QStringList, names);
  // The ID 7 must match the group number passed to AddDeposit() for 组内.
  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (7, '家庭')"));
  AddDeposit(QStringLiteral("一年"), Rmb, QStringLiteral("100"));
  AddDeposit(QStringLiteral("到期"), Rmb, QStringLiteral("100"), true);
  AddDeposit(QStringLiteral("隐藏"), Rmb, QStringLiteral("100"), false, true);
  AddDeposit(QStringLiteral("组内"), Rmb, QStringLiteral("100"), false, false, 7);
  BuildAcctObjBalance();
  TSavingAccountListFm list;
  list.cbShowComplete->setChecked(showComplete);
  list.cbShowHide->setChecked(showHidden);
  const QList<QListWidgetItem *> rows = list.KVBGAccountGroup->findItems(group, Qt::MatchExactly);
  // Exactly one match is required before rows.first() is used.
  QCOMPARE(rows.size(), 1);
  list.KVBGAccountGroup->setCurrentItem(rows.first());
  // The argument -1 does not override the chosen group row: with 家庭 selected, 组内 alone is
  // expected.
  list.LoadDeposits(-1);
  QCOMPARE(Names(*list.KVBGAccount), names);
  // A matured deposit goes again when the box is cleared.
  list.cbShowComplete->setChecked(false);
  // This check has force in the rows "matured shown" and "in no group", where 到期 was listed a
  // moment ago; in the others it was absent already.
  list.LoadDeposits(-1);
  QVERIFY(!Names(*list.KVBGAccount).contains(QStringLiteral("到期")));
}

void TestDepositList::termAndTotal()
{
  // Three US-dollar deposits of 0.10 at 7.10 yuan: 0.71 each, 2.13 in all, exactly.
  for (const char *name : {"甲", "乙", "丙"})
    AddDeposit(QString::fromUtf8(name), Usd, QStringLiteral("0.10"));
  // Adds a yuan amount that needs no conversion: 1000.01 + 3 × 0.71 = 1002.14.
  AddDeposit(QStringLiteral("丁"), Rmb, QStringLiteral("1000.01"));
  BuildAcctObjBalance();
  // Prices are loaded before the list is built, so the dollar rows have a rate to be converted
  // with.
  QVERIFY(BookContext::Ensure<TPriceMemory>().Load());  // 1 USD = 7.10 RMB (preset)
  TSavingAccountListFm list;
  list.LoadDeposits(-1);
  QCOMPARE(list.KVBGAccount->rowCount(), 4);
  // Any row would do, as AddDeposit() gives all deposits a term of 12.
  QCOMPARE(list.KVBGAccount->item(0, ColTerm)->text(), QStringLiteral("12月"));
  // Comparing the raw values makes the check exact to the last stored digit; the label below tests
  // the formatting, with its thousands separator.
  QCOMPARE(list.Total().Raw(), Money::Parse(QStringLiteral("1002.14")).Raw());
  QCOMPARE(list.RzlblSum->text(), QStringLiteral("1,002.14"));
  QCOMPARE(list.RzlblSumDesc->text(), QStringLiteral("折合人民币为："));
  // textAlignment() may also hold a vertical flag, so the horizontal part is masked out before
  // comparing.
  QCOMPARE(list.KVBGAccount->item(0, ColBalance)->textAlignment() & Qt::AlignRight, int(Qt::AlignRight));
}

void TestDepositList::groupMoves_data()
{
  QTest::addColumn<QString>("deposit");
  QTest::addColumn<QString>("target");  // the item chosen in "属于账户组"
  QTest::addColumn<bool>("refused");    // the book refuses the membership row
  QTest::addColumn<QStringList>("inNoGroup");
  QTest::addColumn<QStringList>("inFamily");
  QTest::newRow("into the group") << "一年" << "家庭" << false << QStringList() << QStringList{"一年", "组内"};
  // With 组内 moved out, both deposits are ungrouped and the family list is empty.
  QTest::newRow("out of every group") << "组内" << "<无账户组>" << false << QStringList{"一年", "组内"}
                                      << QStringList();
  QTest::newRow("refused: told, nothing moved") << "一年" << "家庭" << true << QStringList{"一年"}
                                                << QStringList{"组内"};
}

void TestDepositList::groupMoves()
{
  QFETCH(QString, deposit);
  QFETCH(QString, target);
  QFETCH(bool, refused);
  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (7, '家庭')"));
  AddDeposit(QStringLiteral("一年"), Rmb, QStringLiteral("100"));
  AddDeposit(QStringLiteral("组内"), Rmb, QStringLiteral("100"), false, false, 7);
  BuildAcctObjBalance();
  TSavingAccountListFm list;
  list.RefreshData();
  // Selecting -1 lists grouped and ungrouped deposits alike, so the deposit under test can be
  // found whichever one it is.
  QVERIFY(list.Groups->SelectGroup(-1));
  const QList<QTableWidgetItem *> rows = list.KVBGAccount->findItems(deposit, Qt::MatchExactly);
  QCOMPARE(rows.size(), 1);
  // The row is selected before the submenu is opened, since the ticks and the move concern the
  // selected deposit.
  list.KVBGAccount->selectRow(rows.first()->row());
  // The submenu: <无账户组> first, then the group; the deposit's own group ticked.
  QMenu *menu = list.Groups->GroupSubMenu();
  QVERIFY(list.AccountMenu->actions().last()->isVisible());
  // The menu is never popped up here, so the signal Qt sends just before showing is emitted by
  // hand, ahead of reading the items and ticks.
  emit menu->aboutToShow();
  QStringList items, ticked;
  for (QAction *a : menu->actions()) {
    items << a->text();
    if (a->isChecked())
      ticked << a->text();
  }
  QCOMPARE(items, (QStringList{"<无账户组>", "家庭"}));
  QCOMPARE(ticked, QStringList{deposit == QStringLiteral("组内") ? "家庭" : "<无账户组>"});
  // Set after the fixtures are written, because 组内 needs its own membership stored first.
  if (refused)
    Trigger(QStringLiteral("TBAcctRelation"));
  // indexOf() cannot give -1 here, as the comparison above has already fixed the items.
  menu->actions().at(items.indexOf(target))->trigger();
  DropTrigger();
  // A refused move prompts once; a successful one is silent.
  QCOMPARE(m_prompter->requests.size(), refused ? 1 : 0);
  // Group 0 stands for <无账户组>, whereas -1 stands for all accounts and 7 is a real group ID.
  QVERIFY(list.Groups->SelectGroup(0));
  QTEST(Names(*list.KVBGAccount), "inNoGroup");
  QVERIFY(list.Groups->SelectGroup(7));
  QTEST(Names(*list.KVBGAccount), "inFamily");
}

void TestDepositList::groupButtons()
{
  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (7, '家庭')"));
  AddDeposit(QStringLiteral("组内"), Rmb, QStringLiteral("100"), false, false, 7);
  BuildAcctObjBalance();
  TSavingAccountListFm list;
  list.RefreshData();
  // "修改" and "删除" need a real group.
  QVERIFY(list.Groups->SelectGroup(-1));
  QVERIFY(!list.Groups->actEditGroup->isEnabled());
  QVERIFY(list.Groups->SelectGroup(7));
  QVERIFY(list.Groups->actEditGroup->isEnabled());
  QVERIFY(list.Groups->actDeleteGroup->isEnabled());
  QCOMPARE(Names(*list.KVBGAccount), QStringList{"组内"});
  // Deleting the group keeps its deposit; with no group left the submenu is not offered.
  m_prompter->Queue(ID::YES);
  // The answer was queued beforehand because the deletion asks its question during trigger().
  list.Groups->actDeleteGroup->trigger();
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBAcctGroup")), 0);
  // The selection falls back from the deleted group 7 to all accounts, which is why the deposit is
  // still listed.
  QCOMPARE(list.Groups->CurrentGroupID(), -1);
  QCOMPARE(Names(*list.KVBGAccount), QStringList{"组内"});
  list.KVBGAccount->selectRow(0);
  QVERIFY(list.Groups->GroupSubMenu()->isEmpty());
  QVERIFY(!list.AccountMenu->actions().last()->isVisible());
}

void TestDepositList::rateCells_data()
{
  QTest::addColumn<QString>("change");  // a statement run on the rate table first
  QTest::addColumn<int>("currency");
  QTest::addColumn<int>("depoType");
  QTest::addColumn<int>("depoTime");
  QTest::addColumn<QString>("text");
  QTest::newRow("a rate, shortest") << "" << 1 << 40 << 24 << "2.1";
  QTest::newRow("two decimals") << "" << 1 << 40 << 3 << "1.1";
  // An absent rate and a stored zero, tested next, both show as a dash.
  QTest::newRow("missing") << "" << 1 << 40 << 1 << "-";
  QTest::newRow("zero") << "update HBRate set ARate=0 where CurrType=1 and DepoType=40 and DepoTime=12" << 1 << 40 << 12
                        << "-";
  // ARate holds the rate times 10000, so 22575 reads 2.2575; trailing zeros are dropped, as 2.1
  // above shows.
  QTest::newRow("four decimals") << "update HBRate set ARate=22575 where CurrType=1 and DepoType=2" << 1 << 2 << 0
                                 << "2.2575";
  // With no rates at all the text is empty, unlike the dash shown when a single rate is missing.
  QTest::newRow("empty table leaves the cell empty") << "delete from HBRate" << 1 << 40 << 24 << "";
}

void TestDepositList::rateCells()
{
  QFETCH(QString, change);
  QFETCH(int, currency);
  QFETCH(int, depoType);
  QFETCH(int, depoTime);
  QFETCH(QString, text);
  // The shared rate table is changed only inside this case's transaction.
  TDbTransaction work(&m_book->Connection());
  if (!change.isEmpty())
    Exec(change);
  // Created after the change, so LoadRates() reads the altered table.
  TSavingRateFm dlg;
  dlg.LoadRates();
  QCOMPARE(dlg.RateText(currency, depoType, depoTime), text);
  QCOMPARE(dlg.PageControl->currentWidget(), dlg.grdForeign);
  // Undone after the last read, so the next row starts from the original rates.
  work.Rollback();
}

void TestDepositList::currencyRows_data()
{
  QTest::addColumn<QString>("rename");  // names of currencies 4-9 changed first
  QTest::addColumn<QStringList>("rows");
  QTest::newRow("the book's currencies") << "" << QStringList{"美元", "港元", "加拿大元", "欧元", "日元", "瑞士法郎", "英镑"};
  // The substr keeps whatever follows the first two characters of the name. The expected row still
  // reads 欧元, so the grid does not show the altered name.
  QTest::newRow("欧元(汇) matches 欧元") << "update TBStdTransObject set ObjName='欧元(汇)' || substr(ObjName, 3) where TransObjID=4"
                                     << QStringList{"美元", "港元", "加拿大元", "欧元", "日元", "瑞士法郎", "英镑"};
  // The mark goes in front because a suffix still matches, as the row above shows; 美元 and 港元 stay
  // listed regardless.
  QTest::newRow("none of the five names")
      << "update TBStdTransObject set ObjName='旧' || ObjName where TransObjID in (4, 5, 6, 7, 9)" << QStringList{"美元", "港元"};
}

void TestDepositList::currencyRows()
{
  QFETCH(QString, rename);
  QFETCH(QStringList, rows);
  if (!rename.isEmpty())
    Exec(rename);
  // The dictionary tables are rebuilt after the rename, so the dialog does not work from names
  // loaded earlier.
  RecreateDicTableList();
  TSavingRateFm dlg;
  dlg.LoadRates();
  QStringList shown;
  // Row 0 holds the headings, one of which is checked below, so currencies start at row 1. The
  // names are left unsorted, so their order is tested too.
  for (int row = 1; row < dlg.grdForeign->rowCount(); ++row)
    shown << dlg.grdForeign->item(row, 0)->text();
  QCOMPARE(shown, rows);
  QCOMPARE(dlg.grdForeign->item(0, 7)->text(), QStringLiteral("七天通知存款"));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestDepositList>(argc, argv);
}
#include "tst_depositlist.moc"
