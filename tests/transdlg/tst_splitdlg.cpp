/*
 * Drives the dialog that splits one cash entry into lines of income and expense, and checks both
 * what its grid shows and what reaches the book. Most tests build a fresh book, set up a function
 * to act on the modal dialog and only then open it, since the opening call returns after the
 * dialog has closed. Besides typed lines and refusals, they cover a split longer than the grid,
 * the register's menu entries and the colour of the focused line. Typed lines pass through the
 * same small text format in the tables and the helpers.
 */
#include "CashRegisterFm.h"
#include "CashTrans.h"
#include "ReconcileDlgFm.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "SplitIncExpDlgFm.h"
#include "TransDlgRegistry.h"
#include "sdObject.h"

#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;
using TSplitDlg = TSplitIncExpDlgFm;

namespace {
// Ids given to the two categories the fixture adds; the expected statement texts below contain
// them as plain numbers.
constexpr int Food = 201, Salary = 202;

// The id is chosen by the caller and must not be taken yet. ID1 is written as 0 for both
// categories.
void AddCategory(int id, const QString &name, int cType)
{
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                      "values (?, 0, ?, ?, 0, 0, '', 0)"),
       {id, name, cType});
}

struct Fixture {
  Fixture()
  {
    AddCategory(Food, QStringLiteral("餐饮"), 2);
    AddCategory(Salary, QStringLiteral("工资"), 1);
    // The categories are inserted by plain SQL, so the lists are rebuilt afterwards to take them
    // in.
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  Book book;
};

// A line typed into the grid: "category;income;expense" (category 0: none; an amount
// left empty is not typed).
void TypeLine(TSplitDlg &dlg, int row, const QString &line)
{
  // A line must hold both semicolons, because three parts are read without a check. Empty parts
  // are kept by split, so ";;" gives three empty texts.
  const QStringList parts = line.split(u';');
  if (parts[0].toInt() > 0)
    dlg.SetRowCategory(row, parts[0].toInt());
  if (!parts[1].isEmpty())
    dlg.SetAmountText(row, TSplitDlg::ColInc, parts[1]);
  if (!parts[2].isEmpty())
    dlg.SetAmountText(row, TSplitDlg::ColExp, parts[2]);
}

QString Cells(TSplitDlg &dlg, int row)
{
  // A cell without an amount adds nothing, so a row with neither income nor expense reads "/",
  // which differs from "0.00/0.00".
  return dlg.dxTreeList->item(row, TSplitDlg::ColInc)->text() + u'/'
         + dlg.dxTreeList->item(row, TSplitDlg::ColExp)->text();
}
}  // namespace

class TestSplitDlg : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  void init() { RegisterTransDialogs(); }
  void lines_data();
  void lines();
  void longSplitKeepsItsLines();
  void focusedLineIsWhite();
  void registerMenuOpensDialogs_data();
  void registerMenuOpensDialogs();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestSplitDlg::lines_data()
{
  QTest::addColumn<QStringList>("typed");    // one line per row
  QTest::addColumn<QString>("cells");        // income/expense of each typed row, after typing
  QTest::addColumn<QString>("total");        // shown
  QTest::addColumn<QString>("message");      // empty: saved
  QTest::addColumn<int>("focusRow");
  QTest::addColumn<QString>("statements");   // the account's lines saved
  // An income of -50 becomes an expense of 50 and an expense of -20 an income of 20, so the total
  // is 20 - 50 = -30. Each line is saved as two statement rows with opposite amounts.
  QTest::newRow("negative income and expense change sides")
      << QStringList{"201;-50;", "202;;-20"} << "0.00/50.00 20.00/0.00" << "-30.00" << "" << -1
      << "1,201,1,-50.00 | -1,201,1,50.00 | 1,202,1,20.00 | -1,202,1,-20.00";
  // The cells stay empty on screen, yet the line is saved with 0.00 because it has a category.
  QTest::newRow("category without amount is a line of 0.00")
      << QStringList{"201;;", "202;100;"} << "/ 100.00/0.00" << "100.00" << "" << -1
      << "1,201,1,0.00 | -1,201,1,0.00 | 1,202,1,100.00 | -1,202,1,-100.00";
  QTest::newRow("no category in any row") << QStringList{";;", ";;"} << "/ /" << "0.00"
                                          << "请填写收支项目和收支金额!" << 0 << "";
  // The message counts rows from 1 and focusRow from 0, so the second line is 2 in the text and 1
  // in the column.
  QTest::newRow("amount without category is pointed out")
      << QStringList{"201;;30", ";12;"} << "0.00/30.00 12.00/0.00" << "-30.00"
      << "第2行有收支金额，但没有收支项目：请选择收支项目，或清除这一行的金额!" << 1 << "";
  // Two prompts are expected: the first when the text is put into the cell, which stays empty, the
  // second on saving a grid with nothing in it.
  QTest::newRow("a text that is no amount is refused")
      << QStringList{";abc;"} << "/" << "0.00" << "请输入正确的收支金额!|请填写收支项目和收支金额!" << 0 << "";
}

void TestSplitDlg::lines()
{
  QFETCH(QStringList, typed);
  QFETCH(QString, cells);
  QFETCH(QString, total);
  QFETCH(QString, message);
  QFETCH(int, focusRow);
  QFETCH(QString, statements);
  Fixture f;
  ScriptedPrompter prompter;
  QStringList shown;
  QString shownTotal;
  // currentRow gives -1 or a row number, so a remaining -2 shows that the dialog function never
  // got this far.
  int current = -2;
  bool stayedOpen = false;
  WhenModal<TSplitDlg>(
      [&](TSplitDlg &dlg) {
        dlg.activateWindow();
        // A failed comparison here leaves only this inner function, not the test itself.
        QCOMPARE(dlg.dxTreeList->rowCount(), int(TSplitDlg::GridLines));
        for (int r = 0; r < typed.size(); ++r)
          TypeLine(dlg, r, typed[r]);
        // Read in a second loop, once all lines are typed, so a later line that disturbed an
        // earlier one would be noticed.
        for (int r = 0; r < typed.size(); ++r)
          shown << Cells(dlg, r);
        shownTotal = dlg.EditTotal->text();
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
        // Read after the refused save, which is expected to move the focus to the row in need of
        // correction.
        current = dlg.dxTreeList->currentRow();
      },
      [](TSplitDlg &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  const int result = TransDlgs::NewTransaction(TTT_Split, Cash, 0, 0);
  QCOMPARE(shown.join(u' '), cells);
  QCOMPARE(shownTotal, total);
  QCOMPARE(prompter.Texts().join(u'|'), message);
  if (message.isEmpty()) {
    QCOMPARE(result, 1);
    TKvQuery q;
    const int id = q.GetValue(QStringLiteral("select max(ID) as v from TBTransaction"), QStringLiteral("v")).toInt();
    QCOMPARE(Rows(id), statements);
    // The cash account had no entries before, so its balance must equal the total the dialog
    // showed.
    QCOMPARE(AcctObjBalance()->GetAcctBalance(Cash, true).Format(2), total);
  } else {
    QCOMPARE(result, 2);
    QVERIFY(stayedOpen);
    QCOMPARE(current, focusRow);
    QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
    QCOMPARE(Count(QStringLiteral("TBStatement")), 0);
  }
}

void TestSplitDlg::longSplitKeepsItsLines()
{
  Fixture f;
  // A split of 35 lines, more than the grid's 30, made outside the dialog.
  TSplit split;
  split.SetTransDate(Today());
  split.SetAccount(Cash);
  // Incomes and expenses take turns: 1, -2, 3 and so on up to 35. The numbered descriptions make a
  // lost or moved line visible.
  for (int i = 0; i < 35; ++i)
    split.Items.append({i % 2 ? Food : Salary, Money::FromDouble(i % 2 ? -(i + 1) : i + 1),
                        QStringLiteral("第%1项").arg(i + 1)});
  QVERIFY(split.Save());
  const QString before = Rows(split.ID, QStringLiteral("TBStatement"), true);
  // Opens the same split by both ways of editing. The second round starts from what the first one
  // saved, so the rows must survive two saves unchanged.
  for (bool fromRegister : {false, true}) {
    int rows = 0;
    QString lastCell;
    WhenModal<TSplitDlg>(
        [&](TSplitDlg &dlg) {
          rows = dlg.dxTreeList->rowCount();
          // Index 34 is the 35th line, which exists only if the grid has grown beyond its usual
          // rows.
          lastCell = dlg.dxTreeList->item(34, TSplitDlg::ColDesp)->text();
          QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        },
        [](TSplitDlg &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
    const int result = fromRegister ? TTransDlgFm::EditTransactionOfAcct(split.ID, TTT_Split, Cash)
                                    : TTransDlgFm::EditTransaction(split.ID);
    QCOMPARE(result, 1);
    QCOMPARE(rows, 35);
    QCOMPARE(lastCell, QStringLiteral("第35项"));
    QCOMPARE(Rows(split.ID, QStringLiteral("TBStatement"), true), before);
  }
}

void TestSplitDlg::registerMenuOpensDialogs_data()
{
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("dialogClass");
  QTest::newRow("split") << "分拆收支" << "TransDlg::TSplitIncExpDlgFm";
  QTest::newRow("reconcile") << "对账" << "TransDlg::TReconcileDlgFm";
}

void TestSplitDlg::registerMenuOpensDialogs()
{
  QFETCH(QString, item);
  QFETCH(QString, dialogClass);
  Fixture f;
  TCashRegisterFm form;
  form.ObjectID = Cash;
  form.RefreshData();
  QAction *action = nullptr;
  for (QAction *a : form.OtherMenu->actions())
    if (a->text() == item)
      action = a;
  // Stops here if the menu lacks the entry, before a dialog function is set up and the pointer is
  // used.
  QVERIFY(action);
  QString opened;
  int acct = 0;
  WhenModal<TTransDlgFm>(
      [&](TTransDlgFm &dlg) {
        opened = QString::fromLatin1(dlg.metaObject()->className());
        acct = dlg.AcctID;
        // Closes the dialog without saving, which lets the trigger call below return.
        dlg.reject();
      },
      [](TTransDlgFm &dlg) { dlg.reject(); });
  action->trigger();
  QCOMPARE(opened, dialogClass);
  QCOMPARE(acct, Cash);
}

void TestSplitDlg::focusedLineIsWhite()
{
  Fixture f;
  TSplitDlg dlg;
  dlg.show();
  // The colours are read from drawn pixels, so the window has to be on screen first.
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  const QColor white(Qt::white), cream(255, 251, 240);
  // The colour drawn in the middle of a line's income cell, with the focus on a line's
  // description cell.
  const auto colours = [&dlg](int focusRow) {
    // The focus goes to the description cell while the income cell is sampled, so the test sees
    // the colour of the line and not that of the current cell.
    dlg.dxTreeList->setCurrentCell(focusRow, TSplitDlg::ColDesp);
    const QImage shot = dlg.dxTreeList->viewport()->grab().toImage();
    QList<QColor> out;
    for (int row : {0, 1, 2}) {
      const QRect cell = dlg.dxTreeList->visualRect(dlg.dxTreeList->model()->index(row, TSplitDlg::ColInc));
      // The picture is in device pixels but the cell's rectangle is not: at a ratio of 2 the point
      // (50, 10) is read at (100, 20).
      out << shot.pixelColor(cell.center() * shot.devicePixelRatio());
    }
    return out;
  };
  QCOMPARE(colours(2), (QList<QColor>{cream, cream, white}));
  QCOMPARE(colours(0), (QList<QColor>{white, cream, cream}));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestSplitDlg>(argc, argv);
}
#include "tst_splitdlg.moc"
