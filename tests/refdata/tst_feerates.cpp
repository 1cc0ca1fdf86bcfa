/*
 * Drives the system fee dialog, the account fee dialog and the stock register's fee button the way
 * a user would, then reads the fee tables back by SQL. System rates sit in link.TbTransFee by
 * Type, an account's own in TBAcctTransFee by AcctID and Type, so one reader serves both. Tests
 * open a new RefBook, put rows in place, and only then build a dialog, press OK and compare.
 * ScriptedPrompter collects the messages shown, and WhenModal has to be armed before the call that
 * opens a modal dialog.
 */
#include "AccountFeeSetFm.h"
#include "AccountsFixture.h"
#include "BondCalc.h"
#include "DlgDriver.h"
#include "FeeSetFm.h"
#include "PriceMemory.h"
#include "RegisterCommands.h"
#include "SecurityForms.h"
#include "SecurityRegisterFm.h"
#include "SettingUT.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace AccountsTest;

namespace {
// A stock account of a market (1-6), with or without fee rows of its own.
int AddStockAcct(int id, int market, bool ownRows)
{
  // The account needs both rows: the general one from AddAcct and the TBSecurityAcct row that
  // carries the market.
  AddAcct(id, 8, Rmb, QStringLiteral("证券%1").arg(id));
  Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, code1, code2, SecuAcctType) values (?, '', '', ?)"),
       {id, market});
  // Own rows cover types 1 to 10 with the same figures, among them a commission YJFL of 0.003,
  // which a test later tells apart from a system rate of 0.0009.
  if (ownRows)
    for (int type = 1; type <= 10; ++type)
      Exec(QStringLiteral("insert into TBAcctTransFee (AcctID,Type,YJFL,YHSL,JSFL,JYGF,ZDYJ,GHF,FJF,JSFSX) "
                          "values (?,?,0.003,0.002,0,0,5,1,0,0)"),
           {id, type});
  return id;
}

// Reads one fee column; account 0 means the system table. The column name is spliced into the SQL
// because a placeholder can only stand for a value, so pass fixed column names only. A missing row
// gives -1, which a refused negative entry can never have stored.
double Stored(const QString &column, int type, int account = 0)
{
  TKvQuery q;
  if (account == 0)
    q.OpenSQL(QStringLiteral("select %1 from link.TbTransFee where Type=?").arg(column), {type});
  else
    q.OpenSQL(QStringLiteral("select %1 from TBAcctTransFee where AcctID=? and Type=?").arg(column), {account, type});
  return q.Eof() ? -1 : q.Field(0).AsFloat();
}
}  // namespace

// QtTest runs the private slots: initTestCase and cleanupTestCase once for the whole run, init
// before each test function and again before each of its data rows.
class TestFeeRates : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void init() { RegisterBookServices(); }
  void cleanupTestCase()
  {
    // The book services go first and the settings after them, the reverse of the order in which
    // they were set up.
    BookContext::FreeAll();
    m_settings.reset();
  }
  void systemCells_data();
  void systemCells();
  void unshownFieldsKept();
  void systemRatesReachAccountsWithoutOwnRows();
  void accountDialog_data();
  void accountDialog();
  void securityRegisterOpensAccountDialog_data();
  void securityRegisterOpensAccountDialog();

private:
  std::unique_ptr<TSettings> m_settings;
};

// Each row names the field, the text typed, the expected message, and what is stored and shown
// again. An empty message means the save must succeed.
void TestFeeRates::systemCells_data()
{
  QTest::addColumn<QString>("where");  // "grid1", "grid2" or an edit's name
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  QTest::addColumn<double>("stored");  // YHSL of the row afterwards, -2: unchanged
  QTest::addColumn<QString>("reshown");
  // Digits past the eighth decimal are cut, not rounded: 0.000123456789 has a 6 in ninth place, so
  // rounding would have given 0.00012346.
  QTest::newRow("eight decimals kept") << "grid1" << "0.000123456789" << "" << 0.00012345 << "0.00012345";
  QTest::newRow("zero") << "grid1" << "0" << "" << 0.0 << "0";
  QTest::newRow("plain number") << "grid2" << "0.001" << "" << 0.001 << "0.001";
  // The -2 is never compared: a refused row is checked against the value read before the dialog
  // opened, and returns before "stored" is used.
  QTest::newRow("empty cell") << "grid1" << "" << "请输入有效的数字" << -2.0 << "";
  QTest::newRow("negative") << "grid2" << "-0.1" << "请输入大于等于零的数字" << -2.0 << "";
  QTest::newRow("letters") << "grid1" << "1e" << "请输入有效的数字" << -2.0 << "";
  // A single blank counts as an empty field and gets the same message as the empty grid cell.
  QTest::newRow("B-share field empty") << "edYinHua2" << " " << "请输入有效的数字" << -2.0 << "";
  // The trailing zero is dropped on the way back: typed 0.0010, shown again as 0.001.
  QTest::newRow("B-share field") << "edYinHua1" << "0.0010" << "" << 0.001 << "0.001";
}

void TestFeeRates::systemCells()
{
  QFETCH(QString, where);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QFETCH(double, stored);
  RefBook book;
  // Maps the field to the fee row it edits: the first row of grid1 is type 1, the first row of
  // grid2 type 5, edYinHua1 type 9, and what is left, edYinHua2, type 10.
  const int type = where == QStringLiteral("grid1") ? 1 : where == QStringLiteral("grid2") ? 5
                   : where == QStringLiteral("edYinHua1") ? 9 : 10;
  // Taken before the dialog exists, so that a refusal can be shown to have left the row alone.
  const double before = Stored(QStringLiteral("YHSL"), type);
  ScriptedPrompter prompter;
  TFeeSetFm dlg;
  dlg.show();
  QCOMPARE(dlg.windowTitle(), QStringLiteral("系统交易费率"));
  // Null for "grid1" and "grid2", since no line edit bears those names; this null is what picks
  // the grid branch from here on.
  QLineEdit *edit = dlg.findChild<QLineEdit *>(where);
  // A grid field is addressed by grid, row 0 and column 1, with no edit; column 1 is the YHSL cell
  // this test reads back.
  TFeeField field = edit ? TFeeRatesForm::Field(edit)
                         : TFeeField{where == QStringLiteral("grid1") ? dlg.Grid1 : dlg.Grid2, 0, 1, nullptr};
  field.SetText(typed);
  dlg.btnOKClick();
  QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
  // A successful save closes the dialog, and a refusal keeps it open for correction.
  QCOMPARE(dlg.isVisible(), !message.isEmpty());
  if (!message.isEmpty()) {
    // The refusal shows the field's page and focuses it.
    QWidget *focus = dlg.focusWidget();
    QVERIFY(focus);
    if (edit) {
      QCOMPARE(focus, edit);
      // The line edits tested here are on the second page and both grids on the first, so the page
      // index shows that a refusal turned to the right page.
      QCOMPARE(dlg.Pages->currentIndex(), 1);
    } else {
      QCOMPARE(focus, field.Grid);
      QCOMPARE(field.Grid->currentRow(), 0);
      QCOMPARE(field.Grid->currentColumn(), 1);
      QCOMPARE(dlg.Pages->currentIndex(), 0);
    }
    QCOMPARE(Stored(QStringLiteral("YHSL"), type), before);
    return;
  }
  QCOMPARE(Stored(QStringLiteral("YHSL"), type), stored);
  // A second dialog reads the rates afresh, so "reshown" tests the stored value as formatted, not
  // text left over in the first dialog.
  TFeeSetFm again;
  TFeeField shown = edit ? TFeeRatesForm::Field(again.findChild<QLineEdit *>(where))
                         : TFeeField{where == QStringLiteral("grid1") ? again.Grid1 : again.Grid2, 0, 1, nullptr};
  QTEST(shown.Text(), "reshown");
}

// Nothing is typed here: pressing OK on an untouched dialog must write back the columns it has no
// field for just as they were.
void TestFeeRates::unshownFieldsKept()
{
  RefBook book;
  // Fields the dialog does not show for a row: the settlement fee of Shanghai stocks,
  // the transfer fee of Shenzhen stocks, the cap of Shanghai B shares.
  Exec(QStringLiteral("update link.TbTransFee set JSFL=0.0007 where Type=1"));
  Exec(QStringLiteral("update link.TbTransFee set GHF=0.3 where Type=5"));
  Exec(QStringLiteral("update link.TbTransFee set JSFSX=500 where Type=9"));
  // A cap of 0 is set as well, to show that zero comes back as zero and is not replaced by some
  // default.
  Exec(QStringLiteral("update link.TbTransFee set JSFSX=0 where Type=8"));
  // The rows were changed by SQL, behind the calculator's back, so it is reset before the dialog
  // is built.
  FeeCalc().Reset();
  ScriptedPrompter prompter;
  TFeeSetFm dlg;
  dlg.btnOKClick();
  QVERIFY(prompter.requests.isEmpty());
  QCOMPARE(Stored(QStringLiteral("JSFL"), 1), 0.0007);
  QCOMPARE(Stored(QStringLiteral("GHF"), 5), 0.3);
  QCOMPARE(Stored(QStringLiteral("JSFSX"), 9), 500.0);
  QCOMPARE(Stored(QStringLiteral("JSFSX"), 8), 0.0);
}

// Two accounts of the same market differ only in having rows of their own. After the system
// commission changes, the account without rows must get 0.0009 while the other keeps its 0.003.
void TestFeeRates::systemRatesReachAccountsWithoutOwnRows()
{
  RefBook book;
  const int own = AddStockAcct(10, 1, true);
  const int plain = AddStockAcct(11, 1, false);
  ScriptedPrompter prompter;
  TFeeSetFm dlg;
  // Column 2 of the grid is YJFL, whereas the cell tests use column 1 for YHSL.
  TFeeField{dlg.Grid1, 0, 2, nullptr}.SetText(QStringLiteral("0.0009"));  // Shanghai stocks' commission
  dlg.btnOKClick();
  QVERIFY(prompter.requests.isEmpty());
  // Reset again after the save, so the lookups below work from what is now stored.
  FeeCalc().Reset();
  QCOMPARE(FeeCalc().GetFeeRow(1, plain).YJFL, 0.0009);
  QCOMPARE(FeeCalc().GetFeeRow(1, own).YJFL, 0.003);
}

// Markets 1 to 3 have a fee dialog and 4 to 6 do not. An A-share account gets two tabs with fixed
// titles; a B-share account gets a single tab titled with the account's name.
void TestFeeRates::accountDialog_data()
{
  QTest::addColumn<int>("market");
  QTest::addColumn<bool>("opens");
  QTest::addColumn<QStringList>("pages");
  QTest::addColumn<QString>("firstChecked");  // the field an empty text in it refuses first
  QTest::newRow("A shares") << 1 << true << QStringList{"沪市A股", "深市A股"} << "Grid1";
  QTest::newRow("Shanghai B") << 2 << true << QStringList{"证券12"} << "edYinHua1";
  QTest::newRow("Shenzhen B: the cap first") << 3 << true << QStringList{"证券12"} << "edMaxJiesuan";
  QTest::newRow("Hong Kong") << 4 << false << QStringList{} << "";
  QTest::newRow("NASDAQ") << 5 << false << QStringList{} << "";
  QTest::newRow("other") << 6 << false << QStringList{} << "";
}

void TestFeeRates::accountDialog()
{
  QFETCH(int, market);
  QFETCH(bool, opens);
  QFETCH(QStringList, pages);
  QFETCH(QString, firstChecked);
  RefBook book;
  const int acct = AddStockAcct(12, market, false);
  QStringList seen;
  // Armed before the call, because a modal dialog blocks until it is closed. The first function
  // notes the title, the second dismisses the dialog.
  WhenModal<TAccountFeeSetFm>([&seen](TAccountFeeSetFm &d) { seen << d.windowTitle(); },
                              [](TAccountFeeSetFm &d) { d.reject(); });
  // The result is false both when the dialog is cancelled and when it never opens, so the recorded
  // title is what tells the two apart.
  QCOMPARE(ExecuteAccountFeeSetDlg(acct), false);
  QCOMPARE(seen, opens ? QStringList{"证券账户交易费率"} : QStringList{});
  if (!opens)
    return;
  // Built directly this time and not run modally, so the test can press OK twice on the same
  // dialog.
  TAccountFeeSetFm dlg(acct, market, QStringLiteral("证券12"));
  QStringList tabs;
  for (int i = 0; i < dlg.Pages->count(); ++i)
    tabs << dlg.Pages->tabText(i);
  QCOMPARE(tabs, pages);
  // Every shown field empty: the first in the check order refuses.
  for (const TFeeField &f : dlg.CheckOrder())
    f.SetText(QString());
  ScriptedPrompter prompter;
  dlg.show();
  dlg.btnOKClick();
  QCOMPARE(prompter.Texts(), QStringList{"请输入有效的数字"});
  QCOMPARE(dlg.focusWidget()->objectName(), firstChecked);
  // A refused save must leave no rows at all, not a partly written set.
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBAcctTransFee where AcctID=?"), {acct}), 0);
  // Saved: all ten rows become the account's own, the other markets' as they applied.
  for (const TFeeField &f : dlg.CheckOrder())
    f.SetText(QStringLiteral("0.5"));
  dlg.btnOKClick();
  QVERIFY(dlg.Saved);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBAcctTransFee where AcctID=?"), {acct}), 10);
  // The row whose YHSL the dialog shows: type 1 for market 1, type 9 for market 2, type 10 for
  // market 3.
  const int shownRow = market == 1 ? 1 : market == 2 ? 9 : 10;
  QCOMPARE(Stored(QStringLiteral("YHSL"), shownRow, acct), 0.5);
  const int otherRow = market == 1 ? 9 : 1;
  // The account had no rows of its own, so a row the dialog does not show must have been copied
  // from the system table.
  QCOMPARE(Stored(QStringLiteral("YHSL"), otherRow, acct), Stored(QStringLiteral("YHSL"), otherRow));
}

// Market 4 stands for the markets without fee rows; the two offered ones differ in which field
// comes first in the check order.
void TestFeeRates::securityRegisterOpensAccountDialog_data()
{
  QTest::addColumn<int>("market");
  QTest::addColumn<bool>("offered");
  QTest::newRow("A shares") << 1 << true;
  QTest::newRow("Shenzhen B") << 3 << true;
  QTest::newRow("Hong Kong: no fee rows") << 4 << false;
}

// The stock register's "费率设置" opens the account's fee dialog, and "确定" there gives
// the account rows of its own; a market without fee rows has no such button.
void TestFeeRates::securityRegisterOpensAccountDialog()
{
  QFETCH(int, market);
  QFETCH(bool, offered);
  // A case whose dialog did not open leaves its driver's timer behind: let it go first.
  QCoreApplication::processEvents();
  RefBook book;
  const int acct = AddStockAcct(12, market, false);
  RecreateDicTableList();
  QVERIFY(BookContext::Ensure<TPriceMemory>().Load());
  BuildAcctObjBalance();
  SecurityForms::Register();
  ScriptedPrompter prompter;
  TSecurityRegisterFm form;
  // The account has to be set before RefreshData, which fills the form for it.
  form.ObjectID = acct;
  form.resize(1100, 700);
  form.show();
  form.RefreshData();
  form.SetPage(0);
  QToolButton *button = form.CommandButton(TRegCmd::FeeSet);
  // The button exists for every market tested; only its visibility changes, so a null pointer here
  // is an error even for market 4.
  QVERIFY(button);
  QCOMPARE(button->isVisible(), offered);
  if (!offered)
    return;
  QString title;
  WhenModal<TAccountFeeSetFm>(
      [&title](TAccountFeeSetFm &d) {
        title = d.windowTitle();
        const TFeeField first = d.CheckOrder().first();
        // Only the first field is changed. For market 3 that is the cap, otherwise a rate, which
        // is why the last query accepts 0.25 in either YHSL or JSFSX and expects exactly one of
        // the ten rows to match.
        first.SetText(QStringLiteral("0.25"));
        d.btnOKClick();
      },
      [](TAccountFeeSetFm &d) { d.reject(); });
  button->click();
  QCOMPARE(title, QStringLiteral("证券账户交易费率"));
  QVERIFY(prompter.requests.isEmpty());
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBAcctTransFee where AcctID=?"), {acct}), 10);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBAcctTransFee where AcctID=? and "
                                        "(YHSL=0.25 or JSFSX=0.25)"), {acct}), 1);
}

int main(int argc, char **argv)
{
  return KvTest::RunTests<QApplication, TestFeeRates>(argc, argv);
}

#include "tst_feerates.moc"
