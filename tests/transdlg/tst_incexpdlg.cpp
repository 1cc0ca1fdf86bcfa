/*
 * Drives the income/expense dialog and the fee/interest dialog with clicks and keys, then checks
 * what reached the book. A dialog case builds a Fixture, arms WhenModal with the steps to take,
 * and only then calls the entry point, which blocks until the dialog closes. Values seen in the
 * callback go into locals and are compared afterwards. The entry points answer 1 when a save
 * closed the dialog, 2 when it ended in Cancel and -1 when none opened. The dialog registry
 * outlives a case, so init() fills it again before the next.
 */
#include "AcctObjBalance.h"
#include "BookServices.h"
#include "CashTrans.h"
#include "Category.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "IncExpDlgFm.h"
#include "InvestFeeDlgFm.h"
#include "KeyDropDown.h"
#include "Calculator.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "Schedule.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"
#include "sdObject.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <stdexcept>

using namespace TransDlg;
using namespace ModelTest;
// The dialog base.
using TDlg = TransDlg::TTransDlgFm;

namespace {
constexpr int Food = 201, Salary = 202;  // an expense and an income category

void AddCategory(int id, const QString &name, int cType)
{
  // Freq starts at 0, which the check on category uses in refusedSaveKeepsInput depends on. The
  // type is 1 for income and 2 for expense.
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                      "values (?, 0, ?, ?, 0, 0, '', 0)"),
       {id, name, cType});
}

// The book of every case: the fixture's accounts and two categories of the user.
struct Fixture {
  Fixture()
  {
    // The member book is constructed before this body runs, so the inserts already have an open
    // book. Both categories must be in before the dictionaries are rebuilt, or the dialogs would
    // not know their IDs.
    AddCategory(Food, QStringLiteral("餐饮"), 2);
    AddCategory(Salary, QStringLiteral("工资"), 1);
    RecreateDicTableList();  // the dictionaries of this book, with the new rows
    BuildAcctObjBalance();
  }
  Book book;
};

// Types the amount into the field as a user would: select what is there, type over it.
int FoodUses()
{
  TKvQuery q;
  // The use counter of the Food category: 0 in a new Fixture, and 1 after one saved entry.
  return q.GetValue(QStringLiteral("select Freq as n from TBCategory where ID=?"), QStringLiteral("n"), {Food}).toInt();
}

// The balance object is built once per Fixture and not again by the tests, so this also checks
// that saving and editing keep it up to date.
Money CashBalance() { return AcctObjBalance()->GetAcctBalance(Cash, true); }

// A dialog whose fill breaks half-way, as a fault in a later dialog would.
class TBrokenFillDlg : public TIncExpDlgFm {
public:
  // The base fill runs first, so the entry already holds the user's values when the exception
  // comes; a save that ignored it would have something to write. The class has no Q_OBJECT, so its
  // meta-object is still that of TIncExpDlgFm.
  bool FillTransaction() override
  {
    TIncExpDlgFm::FillTransaction();
    throw std::runtime_error("fill broke");
  }
};
}  // namespace

class TestIncExpDlg : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void init()
  {
    RegisterBookServices();
    // Qt Test runs init() before each data row. This puts back the usual dialog for TTT_Exp after
    // the two tests that register another one in its place.
    RegisterTransDialogs();
  }
  void factory_data();
  void factory();
  void newEntrySaved_data();
  void newEntrySaved();
  void badInput_data();
  void badInput();
  void editStoredExpense();
  void storedOfAnotherKindOpensNothing();
  void refusedSaveKeepsInput_data();
  void refusedSaveKeepsInput();
  void brokenFillStopsSave();
  void saveNewTwice();
  void feeEntry();
  void executePlan_data();
  void executePlan();
  void pickedDescription_data();
  void pickedDescription();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestIncExpDlg::initTestCase() { m_settings = std::make_unique<TSettings>(); }

void TestIncExpDlg::cleanupTestCase()
{
  // Book contexts go before the settings, as long as m_settings is still there.
  BookContext::FreeAll();
  m_settings.reset();
}

void TestIncExpDlg::factory_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("dialogClass");  // empty: no dialog
  // Types 1 and 2 share one dialog class. The names carry the namespace because className()
  // returns the qualified name.
  QTest::newRow("income") << 1 << "TransDlg::TIncExpDlgFm";
  QTest::newRow("expense") << 2 << "TransDlg::TIncExpDlgFm";
  QTest::newRow("fee or interest") << 52 << "TransDlg::TInvestFeeDlgFm";
  QTest::newRow("beyond the last type") << 53 << "";
  QTest::newRow("negative") << -1 << "";
}

void TestIncExpDlg::factory()
{
  QFETCH(int, type);
  QFETCH(QString, dialogClass);
  Fixture f;
  std::unique_ptr<TDlg> dlg = CreateTransDialog(type);
  QCOMPARE(dlg ? QString::fromLatin1(dlg->metaObject()->className()) : QString(), dialogClass);
  // Has() must agree with the factory, so that a caller can ask first whether a type has a dialog.
  QCOMPARE(TransDlgs::Has(type), !dialogClass.isEmpty());
  if (dialogClass.isEmpty()) {
    // The shell's entry answers -1 without a window.
    bool shown = false;
    // Armed although no dialog is expected: should one open, it is rejected at once and the test
    // fails instead of blocking.
    WhenModal<QDialog>([&](QDialog &d) { shown = true; d.reject(); }, [](QDialog &) {});
    QCOMPARE(TransDlgs::NewTransaction(type, Cash, 0, 0), -1);
    // Lets pending events run before the flag is read, and while the local that the callback
    // captured by reference still exists.
    QCoreApplication::processEvents();
    QVERIFY(!shown);
  }
}

void TestIncExpDlg::newEntrySaved_data()
{
  QTest::addColumn<int>("shellType");  // the type the menu asked for
  QTest::addColumn<int>("category");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<int>("savedType");
  QTest::addColumn<QString>("balance");
  QTest::newRow("expense") << 2 << Food << "123.45" << 2 << "-123.45";
  // The category decides the stored type, not the menu command: Salary entered through the expense
  // command is saved as type 1 and raises the balance. The amount is typed with a thousands
  // separator, which must be accepted.
  QTest::newRow("income asked as expense") << 2 << Salary << "5,000.5" << 1 << "5000.50";
  QTest::newRow("expense asked as income") << 1 << Food << "8" << 2 << "-8.00";
  // An expense lowers the balance by its amount, so -20 raises it by 20.
  QTest::newRow("negative expense is a refund") << 2 << Food << "-20" << 2 << "20.00";
}

void TestIncExpDlg::newEntrySaved()
{
  QFETCH(int, shellType);
  QFETCH(int, category);
  QFETCH(QString, amount);
  QFETCH(int, savedType);
  QFETCH(QString, balance);
  Fixture f;
  ScriptedPrompter prompter;
  WhenModal<TIncExpDlgFm>(
      [&](TIncExpDlgFm &dlg) {
        // The account is not touched here: it comes preselected from the Cash passed to
        // NewTransaction below.
        dlg.SelCategory->SetKey(category);
        TypeAmount(dlg.edAmount, amount);
        TypeText(dlg.edDescription, QStringLiteral("午饭"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  // The shell's command reaches the dialog through the registry.
  QCOMPARE(TransDlgs::NewTransaction(shellType, Cash, 0, 0), 1);
  // On failure the texts of the unexpected prompts are printed, which tells why the dialog
  // refused.
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select * from TBTransaction"));
  const int id = q.FieldByName(QStringLiteral("ID")).AsInteger();
  QCOMPARE(q.FieldByName(QStringLiteral("TransType")).AsInteger(), savedType);
  QCOMPARE(q.FieldByName(QStringLiteral("Description")).AsString(), QStringLiteral("午饭"));
  // The date field was left alone, so this is the day a new entry starts with; Today() supplies
  // the same day for the model entry below.
  QCOMPARE(q.FieldByName(QStringLiteral("TDate")).AsString().left(10), QStringLiteral("2024-06-15"));

  // The same entry made through the model directly gives the same rows.
  TIncExp expected;
  expected.SetTransDate(Today());
  expected.Description = QStringLiteral("午饭");
  expected.SetAccount(Cash);
  expected.SetCategory(category);
  expected.SetAmount(Money::Parse(amount));
  QVERIFY(expected.Save());
  QCOMPARE(Rows(id), Rows(expected.ID));
  // Doubled because the entry is now in the book twice, once from the dialog and once from the
  // model: for 123.45 the balance is -246.90.
  QCOMPARE(CashBalance(), Money::Parse(balance) * 2);
}

void TestIncExpDlg::badInput_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("category");  // -1: leave the field for the fee dialog
  QTest::addColumn<int>("acct");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("date");  // typed into the date field; empty: left as it is
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  const QString badDate = QStringLiteral("请输入正确的日期格式");
  const QString tooLarge = QString::fromUtf8(AmountTooLargeText);
  QTest::newRow("no category") << 2 << 0 << Cash << "10" << "" << "请选择收支项目" << "SelCategory";
  // With two fields empty the category is reported first, which fixes the order of the checks.
  QTest::newRow("no category, no amount") << 2 << 0 << Cash << "" << "" << "请选择收支项目" << "SelCategory";
  QTest::newRow("no account") << 2 << Food << 0 << "10" << "" << "请选择收支账户" << "SelAcct";
  QTest::newRow("no amount") << 2 << Food << Cash << "" << "" << "请输入金额" << "edAmount";
  QTest::newRow("zero amount") << 1 << Food << Cash << "0" << "" << "请输入金额" << "edAmount";
  QTest::newRow("fee without account") << 52 << -1 << 0 << "10" << "" << "请选择一个资金账户" << "selInvestAcct";
  // A fee must not be below zero, while an expense may be (see the refund in newEntrySaved_data)
  // and a fee of exactly 0 is saved in feeEntry.
  QTest::newRow("negative fee") << 52 << -1 << Cash << "-3" << "" << "请输入金额" << "edAmount";
  // A typed date is taken as typed: one outside the accepted days, or none, is refused.
  QTest::newRow("year 3000") << 2 << Food << Cash << "10" << "3000-01-01" << badDate << "edTransDate";
  // The first accepted day is therefore 1899-12-31.
  QTest::newRow("the day before the first") << 2 << Food << Cash << "10" << "1899-12-30" << badDate << "edTransDate";
  QTest::newRow("month 13") << 2 << Food << Cash << "10" << "2026-13-45" << badDate << "edTransDate";
  QTest::newRow("31 April") << 52 << -1 << Cash << "10" << "2011-04-31" << badDate << "edTransDate";
  // An amount is never cut: beyond what one entry carries it is refused.
  QTest::newRow("fourteen digits") << 2 << Food << Cash << "99999999999999" << "" << tooLarge << "edAmount";
  // These 21 digits do not even fit a 64-bit integer, so the text must be refused before a
  // conversion can wrap or cut it.
  QTest::newRow("beyond an amount") << 1 << Food << Cash << "123456789012345678901" << "" << tooLarge << "edAmount";
  QTest::newRow("fee of fourteen digits") << 52 << -1 << Cash << "99999999999999" << "" << tooLarge << "edAmount";
}

void TestIncExpDlg::badInput()
{
  QFETCH(int, type);
  QFETCH(int, category);
  QFETCH(int, acct);
  QFETCH(QString, amount);
  QFETCH(QString, date);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  Fixture f;
  ScriptedPrompter prompter;
  bool stayedOpen = false;
  QString focused, amountLeft, dateLeft;
  WhenModal<TDlg>(
      [&](TDlg &dlg) {
        // setFocus() takes effect only in the active window, and the focus is part of what is
        // checked.
        dlg.activateWindow();
        if (!date.isEmpty()) {
          dlg.edTransDate->setFocus(Qt::TabFocusReason);
          QTest::keyClicks(dlg.edTransDate, date);
        }
        // The two dialogs each have their own amount field, not one in the common base, so the
        // cast picks the field and the matching account selector.
        TKVCalcuEdit *amountEdit = nullptr;
        if (auto *d = qobject_cast<TIncExpDlgFm *>(&dlg)) {
          d->SelCategory->SetKey(category);
          d->SelAcct->SetKey(acct);
          amountEdit = d->edAmount;
        } else if (auto *d = qobject_cast<TInvestFeeDlgFm *>(&dlg)) {
          d->selInvestAcct->SetKey(acct);
          amountEdit = d->edAmount;
        }
        TypeAmount(amountEdit, amount);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        // The second click works only if the first refusal left the dialog open. Both ways to save
        // must give the same message, hence the two equal texts expected below.
        QTest::mouseClick(dlg.btnSaveNew, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
        focused = dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
        amountLeft = amountEdit->text();
        dateLeft = dlg.edTransDate->text();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(type, 0), 2);
  QCOMPARE(prompter.Texts(), QStringList({message, message}));
  QVERIFY(stayedOpen);
  QCOMPARE(focused, focus);
  // What was typed is still there, whole.
  if (!amount.isEmpty())
    QVERIFY2(amountLeft.remove(u',').startsWith(amount), qPrintable(amountLeft));
  // Amounts are compared without separators and by their beginning, since the field may regroup
  // digits or add decimals: 10 may read 10.00. A date must be unchanged to the letter.
  if (!date.isEmpty())
    QCOMPARE(dateLeft, date);
  // Neither the transaction nor its statement lines may be written by a refused save.
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QCOMPARE(Count(QStringLiteral("TBStatement")), 0);
}

void TestIncExpDlg::editStoredExpense()
{
  Fixture f;
  TIncExp stored;
  stored.SetTransDate(QDate(2024, 5, 2));
  stored.Description = QStringLiteral("超市");
  stored.SetAccount(Cash);
  stored.SetCategory(Food);
  stored.SetAmount(Money::FromInt(50));
  QVERIFY(stored.Save());
  ScriptedPrompter prompter;
  QString shownAmount, shownText;
  int shownCategory = 0, shownAcct = 0;
  QDate shownDate;
  WhenModal<TIncExpDlgFm>(
      [&](TIncExpDlgFm &dlg) {
        shownAmount = dlg.edAmount->text();
        shownText = dlg.edDescription->text();
        shownCategory = dlg.SelCategory->Key();
        shownAcct = dlg.SelAcct->Key();
        shownDate = dlg.edTransDate->date();
        // Switching to an income category must change the type of the stored row, not add a second
        // one.
        dlg.SelCategory->SetKey(Salary);
        TypeAmount(dlg.edAmount, QStringLiteral("80"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::EditTransaction(stored.ID), 1);
  QCOMPARE(shownAmount, QStringLiteral("50.00"));
  QCOMPARE(shownText, QStringLiteral("超市"));
  QCOMPARE(shownCategory, Food);
  QCOMPARE(shownAcct, Cash);
  QCOMPARE(shownDate, QDate(2024, 5, 2));
  QVERIFY(prompter.requests.isEmpty());
  // The same transaction, turned into an income.
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
  QCOMPARE(Header(stored.ID).section(u'/', 0, 0), QStringLiteral("1"));
  // The old effect of -50 has to be taken back before the new 80 counts; if it were left in, the
  // balance would be 30.
  QCOMPARE(CashBalance(), Money::FromInt(80));
  // A missing transaction opens nothing.
  QCOMPARE(TDlg::EditTransaction(stored.ID + 100), -1);
}

void TestIncExpDlg::storedOfAnotherKindOpensNothing()
{
  Fixture f;
  // The fee dialog registered for expenses: it cannot show a stored expense.
  RegisterTransDialog(TTT_Exp, [] { return new TInvestFeeDlgFm; });
  TIncExp stored;
  stored.SetAccount(Cash);
  stored.SetCategory(Food);
  stored.SetAmount(Money::FromInt(5));
  stored.SetTransDate(QDate(2024, 5, 2));
  QVERIFY(stored.Save());
  ScriptedPrompter prompter;
  bool shown = false;
  WhenModal<QDialog>([&](QDialog &d) { shown = true; d.reject(); }, [](QDialog &) {});
  // The dialog has to turn the entry down before it is shown: result -1, no window, no prompt, and
  // the stored row still there.
  QCOMPARE(TDlg::EditTransaction(stored.ID), -1);
  QCoreApplication::processEvents();
  QVERIFY(!shown);
  QVERIFY(prompter.requests.isEmpty());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
}

void TestIncExpDlg::refusedSaveKeepsInput_data()
{
  QTest::addColumn<bool>("saveNew");
  QTest::newRow("save and close") << false;
  QTest::newRow("save and new") << true;
}

void TestIncExpDlg::refusedSaveKeepsInput()
{
  QFETCH(bool, saveNew);
  Fixture f;
  ScriptedPrompter prompter;
  bool stayedOpen = false;
  QString amountAfter, textAfter;
  int categoryAfter = 0;
  int secondTry = 0;
  int usesAfterRefusal = -1;
  WhenModal<TIncExpDlgFm>(
      [&](TIncExpDlgFm &dlg) {
        dlg.SelCategory->SetKey(Food);
        TypeAmount(dlg.edAmount, QStringLiteral("66.6"));
        TypeText(dlg.edDescription, QStringLiteral("电费"));
        // Set after the fields are filled and just before the click, so that the refusal hits the
        // save itself, at the statement lines.
        Trigger(QStringLiteral("TBStatement"));
        QPushButton *save = saveNew ? dlg.btnSaveNew : dlg.btnSaveExit;
        QTest::mouseClick(save, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
        amountAfter = dlg.edAmount->text();
        textAfter = dlg.edDescription->text();
        categoryAfter = dlg.SelCategory->Key();
        // Read between the two attempts, because the second save raises the counter.
        usesAfterRefusal = FoodUses();
        // Once the book takes it, the same input saves.
        DropTrigger();
        QTest::mouseClick(save, Qt::LeftButton);
        secondTry = Count(QStringLiteral("TBTransaction"));
      },
      CancelDialog<TDlg>);
  // The result is not compared, because the two buttons end the dialog differently: one closes it
  // by saving, the other leaves it to be cancelled.
  TDlg::NewTransaction(TTT_Exp, Cash);
  QCOMPARE(prompter.Texts(), QStringList{QString::fromUtf8(SaveRefusedText)});
  QVERIFY(stayedOpen);
  QCOMPARE(amountAfter, QStringLiteral("66.6"));
  QCOMPARE(textAfter, QStringLiteral("电费"));
  QCOMPARE(categoryAfter, Food);
  // A count of 1 also shows that the refused attempt was undone as a whole; a transaction row left
  // behind would make it 2.
  QCOMPARE(secondTry, 1);
  // Only the saved entry counts as a use of its category.
  QCOMPARE(usesAfterRefusal, 0);
  QCOMPARE(FoodUses(), 1);
  QCOMPARE(CashBalance(), Money::Parse(QStringLiteral("-66.6")));
}

void TestIncExpDlg::brokenFillStopsSave()
{
  Fixture f;
  RegisterTransDialog(TTT_Exp, [] { return new TBrokenFillDlg; });
  ScriptedPrompter prompter;
  bool stayedOpen = false;
  WhenModal<TIncExpDlgFm>(
      [&](TIncExpDlgFm &dlg) {
        dlg.SelCategory->SetKey(Food);
        TypeAmount(dlg.edAmount, QStringLiteral("12"));
        // The exception must be caught within the dialog, since Qt does not support exceptions
        // that pass through its event handling. The user gets a message and the dialog stays open.
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_Exp, Cash), 2);
  QCOMPARE(prompter.Texts(), QStringList{QString::fromUtf8(FillFailedText)});
  QVERIFY(stayedOpen);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 0);
  QCOMPARE(CashBalance(), Money());
}

void TestIncExpDlg::saveNewTwice()
{
  Fixture f;
  ScriptedPrompter prompter;
  QStringList afterReset;
  WhenModal<TIncExpDlgFm>(
      [&](TIncExpDlgFm &dlg) {
        dlg.edTransDate->setDate(QDate(2024, 3, 9));
        for (const char *amount : {"10", "15.5"}) {
          // Set again on each pass, because saving with this button empties the category.
          dlg.SelCategory->SetKey(Food);
          TypeAmount(dlg.edAmount, QLatin1String(amount));
          TypeText(dlg.edDescription, QStringLiteral("早餐"));
          QTest::mouseClick(dlg.btnSaveNew, Qt::LeftButton);
          // Records key, account, amount, description and date. An empty description leaves two
          // blanks in a row, as in "0 2 0.00  2024-03-09".
          afterReset << QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(dlg.SelCategory->Key())
                            .arg(dlg.SelAcct->Key())
                            .arg(dlg.edAmount->text(), dlg.edDescription->text(),
                                 dlg.edTransDate->date().toString(Qt::ISODate));
        }
      },
      CancelDialog<TDlg>);
  // The answer is 2 although two entries were saved, since the dialog itself ends in Cancel.
  QCOMPARE(TDlg::NewTransaction(TTT_Exp, Bank), 2);
  QVERIFY(prompter.requests.isEmpty());
  // Category, amount and description start afresh; the account and date stay.
  QCOMPARE(afterReset, QStringList({"0 2 0.00  2024-03-09", "0 2 0.00  2024-03-09"}));
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 2);
  // Both entries count: 10 + 15.5 = 25.5 taken from the account.
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Bank, true), Money::Parse(QStringLiteral("-25.5")));
}

void TestIncExpDlg::feeEntry()
{
  Fixture f;
  ScriptedPrompter prompter;
  WhenModal<TInvestFeeDlgFm>(
      [&](TInvestFeeDlgFm &dlg) {
        TypeAmount(dlg.edAmount, QStringLiteral("0"));
        QTest::mouseClick(dlg.btnSaveNew, Qt::LeftButton);
        TypeAmount(dlg.edAmount, QStringLiteral("3.2"));
        // Turns the entry from a fee into interest: the type stays 52, but the category becomes 3
        // instead of 25 and the amount is added to the account.
        QTest::mouseClick(dlg.RdAdd, Qt::LeftButton);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  QCOMPARE(TDlg::NewTransaction(TTT_InvestFee, Cash), 1);
  QVERIFY(prompter.requests.isEmpty());
  // A fee of 0 and an interest of 3.20, both of type 52.
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select TransType, CategoryID from TBTransaction order by ID"));
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next())
    rows << q.FieldByName(QStringLiteral("TransType")).AsString() + u'/' +
                q.FieldByName(QStringLiteral("CategoryID")).AsString();
  QCOMPARE(rows, QStringList({"52/25", "52/3"}));
  QCOMPARE(CashBalance(), Money::Parse(QStringLiteral("3.2")));
}

void TestIncExpDlg::pickedDescription_data()
{
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("pickNone");
  QTest::addColumn<QString>("result");
  QTest::newRow("a stored text replaces") << "随便" << false << "水电煤气";
  // Choosing none clears the field; it does not bring back or keep the typed text.
  QTest::newRow("none empties") << "随便" << true << "";
}

void TestIncExpDlg::pickedDescription()
{
  QFETCH(QString, typed);
  QFETCH(bool, pickNone);
  QFETCH(QString, result);
  Fixture f;
  Exec(QStringLiteral("insert into TBMemoTemp (Name, IsSys, IsHiden) values (?, 0, 0)"), {QStringLiteral("水电煤气")});
  QString after;
  WhenModal<TIncExpDlgFm>(
      [&](TIncExpDlgFm &dlg) {
        TypeText(dlg.edDescription, typed);
        // The drop-down list of the ">>" button: pick the first stored text or none.
        QTimer::singleShot(0, [pickNone] {
          if (TDropFM *drop = TDropFM::Active()) {
            QTreeWidget *list = drop->List();
            // The entry for none stands at the top and the text inserted above at the end, so Home
            // and End reach them without counting rows.
            QTest::keyClick(list, pickNone ? Qt::Key_Home : Qt::Key_End);
            QTest::keyClick(list, Qt::Key_Return);
          }
        });
        QTest::mouseClick(dlg.btn1, Qt::LeftButton);
        after = dlg.edDescription->text();
      },
      CancelDialog<TDlg>);
  TDlg::NewTransaction(TTT_Exp, Cash);
  QCOMPARE(after, result);
}

void TestIncExpDlg::executePlan_data()
{
  QTest::addColumn<bool>("book");  // 立即入账, else cancel
  QTest::newRow("booked now") << true;
  QTest::newRow("cancelled") << false;
}

void TestIncExpDlg::executePlan()
{
  QFETCH(bool, book);
  Fixture f;
  TPlanTrans plan;
  plan.Describe = QStringLiteral("房租");
  plan.SetCyc(3);
  plan.Frequency = 1;
  plan.BeginDate = QDate(2024, 6, 1);
  plan.RepeatTimes = 12;
  // The cast holds because an expense was asked for. The object belongs to the plan's setup: its
  // values must be set before plan.Save(), and the test does not delete it.
  auto *t = static_cast<TIncExp *>(plan.CreateTransaction(TTT_Exp));
  t->SetCategory(Food);
  t->SetAccount(Cash);
  t->SetAmount(Money::FromInt(60));
  QVERIFY(plan.Save());
  const QString planned = QStringLiteral("房租计划自动入账");  // the text the plan gives its entries
  // Taken before the plan is executed, as the date the dialog is expected to propose.
  const QDate due = plan.GetNextDate();
  ScriptedPrompter prompter;
  QString caption, saveText, amount, text;
  // Starts as true, so the check below fails if the callback never runs.
  bool exitShown = true;
  QDate date;
  WhenModal<TIncExpDlgFm>(
      [&](TIncExpDlgFm &dlg) {
        caption = dlg.windowTitle();
        saveText = dlg.btnSaveNew->text();
        exitShown = dlg.btnSaveExit->isVisible();
        amount = dlg.edAmount->text();
        text = dlg.edDescription->text();
        date = dlg.edTransDate->date();
        if (book)
          QTest::mouseClick(dlg.btnSaveNew, Qt::LeftButton);
      },
      CancelDialog<TDlg>);
  // Here the button used for save and new books the entry and closes the dialog with 1, unlike in
  // an ordinary entry, where the dialog stays open for the next one.
  QCOMPARE(TDlg::ExecutePlannedTransaction(plan.ID), book ? 1 : 2);
  QCOMPARE(caption, QStringLiteral("执行收支计划-普通收支"));
  QCOMPARE(saveText, QStringLiteral("立即入账"));
  QVERIFY(!exitShown);
  QCOMPARE(amount, QStringLiteral("60.00"));
  QCOMPARE(text, planned);
  QCOMPARE(date, due);
  QVERIFY(prompter.requests.isEmpty());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), book ? 1 : 0);
  QCOMPARE(CashBalance(), book ? Money::FromInt(-60) : Money());
  // Loaded into a second object, because plan still holds the values from before the execution.
  // Cancelling must leave the count of executions at 0.
  TPlanTrans after;
  QVERIFY(after.Load(plan.ID));
  QCOMPARE(after.ExcutedTimes, book ? 1 : 0);
  // The planned transaction itself is untouched.
  QCOMPARE(Count(QStringLiteral("TBPlanTransaction")), 1);
  QCOMPARE(TDlg::ExecutePlannedTransaction(plan.ID + 50), -1);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestIncExpDlg>(argc, argv);
}
#include "tst_incexpdlg.moc"
