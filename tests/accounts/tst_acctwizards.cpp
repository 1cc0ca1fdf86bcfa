// The new-account wizards: the factory, and the cash wizard driven through its pages
// with keys and clicks on a fixture book.

#include "AcctGuideForm.h"
#include "AcctServices.h"
#include "AcctWizards.h"
#include "Calculator.h"
#include "Commands.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "KeyDropDown.h"
#include "KvTest.h"
#include "ModelFixture.h"
#include "NewCashAcct.h"
#include "NewItems.h"
#include "Prompt.h"
#include "WizardBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using namespace ModelTest;

namespace {
// Both counts are read from the book's tables and not from the dictionary or the balance cache, so
// the difference before and after a wizard shows what was really written.
int AcctCount() { return Count(QStringLiteral("TBStdAcct")); }
int TransCount() { return Count(QStringLiteral("TBTransaction")); }

// Compares the name exactly, so an account saved with surrounding blanks would not be found under
// its trimmed name.
int AcctIDOfName(const QString &name)
{
  TKvQuery q;
  return q.GetValue(QStringLiteral("select ID from TBStdAcct where Name=?"), QStringLiteral("ID"), {name}).toInt();
}

// Replaces what an edit holds by typing, as a user would.
void TypeInto(QWidget *edit, const QString &text)
{
  // Everything is selected and deleted first, so a default such as 我的现金 does not stay in front of
  // the new text.
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  // Chinese text arrives as key events that carry their text, as from an input method.
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
}

// A wizard is run in two ways. Cases that look at it between clicks show it without a modal loop
// through ShowWizard. Cases that enter through TNewItems or a command drive it from a zero timer,
// because that call blocks until the wizard closes.
class TestAcctWizards : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void factoryForEveryKind_data();
  void factoryForEveryKind();
  void cashWizardToFinish_data();
  void cashWizardToFinish();
  void fieldRefusals_data();
  void fieldRefusals();
  void refusedSaveKeepsWizard_data();
  void refusedSaveKeepsWizard();
  void cancelWritesNothing();
  void commandsRunCashWizard_data();
  void commandsRunCashWizard();

private:
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  // A member, so that cleanup can destroy it before the book even when a check has returned early.
  std::unique_ptr<TNewCashAcct> m_wizard;
  // Shows a fresh cash wizard as ExecuteGuide prepares it, without the modal loop.
  TNewCashAcct &ShowWizard();
};

// The dictionary tables are read from the book and so come after it. The prompter is in place
// before a wizard can ask anything.
void TestAcctWizards::init()
{
  m_book = std::make_unique<Book>();
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  InstallAcctWizards();
}

// The wizard goes first, while the book and the dictionary tables behind its lists still exist.
void TestAcctWizards::cleanup()
{
  m_wizard.reset();
  m_prompter.reset();
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
  m_book.reset();
}

// The reference stays valid until cleanup or the next call destroys the wizard. A window that does
// not appear gives only a warning, and the case goes on to its own checks.
TNewCashAcct &TestAcctWizards::ShowWizard()
{
  m_wizard = std::make_unique<TNewCashAcct>();
  m_wizard->PrepareGuide();
  m_wizard->show();
  if (!QTest::qWaitForWindowExposed(m_wizard.get()))
    qWarning("the wizard did not show");
  return *m_wizard;
}

// Kinds 1 to 17 have a class and a caption; -1 and 0 below them and 18 above are the border cases
// that have neither.
void TestAcctWizards::factoryForEveryKind_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("className");  // of a wizard made now; empty for none
  QTest::addColumn<QString>("caption");    // of the kind, made now or later
  QTest::newRow("0") << 0 << QString() << QString();
  QTest::newRow("-1") << -1 << QString() << QString();
  QTest::newRow("18") << 18 << QString() << QString();
  QTest::newRow("cash") << 1 << "TNewCashAcct" << "新建现金账户";
  // Position decides the kind: entry 0 belongs to kind 2, so kind 6 takes later[4], TNewDebtAcct.
  // The 16 entries match the loop from 2 to 17, so a change to one has to be made in the other.
  const char *later[][2] = {{"TNewCurrentAcct", "新建活期账户"},         {"TNewCreditCardAcct", "新建信用卡账户"},
                            {"TNewCheckAcct", "新建支票账户"},           {"TNewFixedDepositAcct", "新建定期账户"},
                            {"TNewDebtAcct", "新建借贷款账户"},          {"TNewAssetAcct", "新建重大资产账户"},
                            {"TNewSecurityAcct", "新建股票账户"},        {"TNewNMarketDebtAcct", "新建国债账户"},
                            {"TNewOpenFundAcct", "新建开放式基金账户"},  {"TNewPracAcct", "新建家居物品账户"},
                            {"TNewExchangeAcct", "新建外汇交易账户"},    {"TNewInsureAcct", "新建保险账户"},
                            {"TNewOneCardAcct", "新建一卡通账户"},       {"TNewCurrentOneCardAcct", "新建活期一本通账户"},
                            {"TNewDepositOneCardAcct", "新建定期一本通账户"},
                            {"TNewTwoCurrCreditAcct", "新建双币信用卡账户"}};
  // Every kind has its wizard.
  for (int kind = 2; kind <= 17; ++kind)
    QTest::addRow("%s", later[kind - 2][0]) << kind << QString::fromLatin1(later[kind - 2][0])
                                           << QString::fromUtf8(later[kind - 2][1]);
}

void TestAcctWizards::factoryForEveryKind()
{
  QFETCH(int, kind);
  QFETCH(QString, className);
  QFETCH(QString, caption);
  QCOMPARE(AcctWizards::CaptionOfKind(kind), caption);
  // The shell's road: no wizard gives 0 without showing anything.
  std::unique_ptr<TAcctGuideMain> guide = TAcctGuideMain::CreateAcctGuide(kind);
  // A kind without a wizard gives a null guide; the cast then gives null as well, and the class
  // name compared below is empty, as such a row expects.
  auto *form = dynamic_cast<TAcctGuideForm *>(guide.get());
  // metaObject() is virtual, so this is the name of the class actually made and not of
  // TAcctGuideForm.
  QCOMPARE(form ? QString::fromLatin1(form->metaObject()->className()) : QString(), className);
  if (form)
    QCOMPARE(form->windowTitle(), caption);
  if (!guide)
    QCOMPARE(TNewItems(nullptr).NewAccountOfType(kind, 0, false), 0);
  // A wizard registered later is what the factory then makes.
  if (!caption.isEmpty() && className.isEmpty()) {
    QVERIFY(AcctWizards::Register(kind, [] { return std::make_unique<TAcctGuideMain>(); }));
    QVERIFY(TAcctGuideMain::CreateAcctGuide(kind) != nullptr);
    AcctWizards::Register(kind, nullptr);
  }
}

// An amount is booked with two decimals: 250.5 gives 250.50 and 7.456 gives 7.46. An empty rows
// value means that no opening transaction is expected.
void TestAcctWizards::cashWizardToFinish_data()
{
  QTest::addColumn<QString>("typedName");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("savedName");
  QTest::addColumn<QString>("rows");  // of the opening transaction, "<id>" for the new account
  QTest::newRow("opening amount") << "零钱包" << "250.5" << "零钱包" << "<id>,0,1,250.50";
  QTest::newRow("negative amount, name trimmed") << "  钱夹 " << "-30" << "钱夹" << "<id>,0,1,-30.00";
  QTest::newRow("amount kept as shown") << "零钱包" << "7.456" << "零钱包" << "<id>,0,1,7.46";
  QTest::newRow("zero amount books nothing") << "零钱包" << "0" << "零钱包" << QString();
}

// Checks the account row, the dictionary, the opening transaction and the balance cache after one
// run, since a save has to reach all of them.
void TestAcctWizards::cashWizardToFinish()
{
  QFETCH(QString, typedName);
  QFETCH(QString, amount);
  QFETCH(QString, savedName);
  QFETCH(QString, rows);
  const int accounts = AcctCount();
  const int transactions = TransCount();
  // A failed check inside the timer function could leave only that function. It therefore returns
  // early and leaves this false, which the QVERIFY2 below reports.
  bool driven = false;
  // Drives the modal wizard as a user: first page, Next, second page, Finish.
  QTimer::singleShot(0, [&] {
    auto *wizard = qobject_cast<TNewCashAcct *>(QApplication::activeModalWidget());
    if (!wizard)
      return;
    // NewAccountOfType does not return while the wizard is open, so an early return from here on
    // has to close it. After a successful Finish the wizard is no longer visible and is left
    // alone.
    auto close = qScopeGuard([wizard] {
      if (wizard->isVisible())
        wizard->reject();
    });
    // The defaults are checked before TypeInto overwrites the name: base currency, owner key 0 and
    // today's date belong to them.
    if (wizard->edtAcctName->text() != QStringLiteral("我的现金") || wizard->edtCurrType->Key() != BookBaseCurrency()
        || wizard->edtOwner->Key() != 0 || wizard->edtOpenDate->date() != Today())
      return;
    TypeInto(wizard->edtAcctName, typedName);
    TypeInto(wizard->edtDescription, QStringLiteral("日常零用"));
    Click(wizard->WizardCtrl->NextButton());
    if (wizard->Notebook1->currentIndex() != 1)
      return;
    TypeInto(wizard->edtOpenBalance, amount);
    Click(wizard->WizardCtrl->NextButton());  // Finish on the last page
    driven = true;
  });
  // The shell's new-account road runs the wizard through the factory.
  const int id = TNewItems(nullptr).NewAccountOfType(1, 0, false);
  QVERIFY2(driven, "the wizard did not open with its defaults or did not reach its second page");
  QVERIFY(id > 0);
  QCOMPARE(m_prompter->requests.size(), 0);
  QCOMPARE(AcctCount(), accounts + 1);
  QCOMPARE(AcctIDOfName(savedName), id);
  TKvQuery q;
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBStdAcct where ID=?"), {id}));
  QCOMPARE(q.FieldByName(QStringLiteral("AcctType")).AsInteger(), 1);
  QCOMPARE(q.FieldByName(QStringLiteral("CurrType")).AsInteger(), BookBaseCurrency());
  QCOMPARE(q.FieldByName(QStringLiteral("Description")).AsString(), QStringLiteral("日常零用"));
  // Looked up without rebuilding the tables, so the save itself must have added the account.
  QVERIFY(DicTableList()->AcctTable().FindID(id) != nullptr);

  if (rows.isEmpty()) {
    QCOMPARE(TransCount(), transactions);
  } else {
    QCOMPARE(TransCount(), transactions + 1);
    // The count has just shown one new row, so the highest ID is the opening transaction.
    const int trans = q.GetValue(QStringLiteral("select max(ID) as m from TBTransaction"), QStringLiteral("m")).toInt();
    // The expected text carries <id> because the account's ID is known only after the wizard has
    // saved.
    QCOMPARE(Rows(trans), QString(rows).replace(QStringLiteral("<id>"), QString::number(id)));
    QVERIFY(q.OpenSQL(QStringLiteral("select * from TBTransaction where ID=?"), {trans}));
    QCOMPARE(q.FieldByName(QStringLiteral("TransType")).AsInteger(), 0);
    // Built with the saved name, so the row typed with blanks also shows that the trimmed name
    // went into the text.
    QCOMPARE(q.FieldByName(QStringLiteral("Description")).AsString(), QStringLiteral("新开户[") + savedName + u']');
    // The first ten characters are the yyyy-MM-dd part, which leaves out a time if the column
    // holds one.
    QCOMPARE(q.FieldByName(QStringLiteral("TDate")).AsString().left(10), Today().toString(Qt::ISODate));
  }
  // The balance cache holds what the book holds.
  QCOMPARE(CacheSums(), DatabaseSums());
  // The typed amount is rounded to two decimals before comparing, so 7.456 is expected as 7.46
  // here too.
  QCOMPARE(AcctObjBalance()->GetAcctBalance(id, true), rows.isEmpty() ? Money() : Money::Parse(amount).Rounded(2));
}

// The first two rows also lack a currency and yet expect the message about the name: the name is
// checked first, and one Finish reports only the first problem.
void TestAcctWizards::fieldRefusals_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("noCurrency");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("field");
  QTest::newRow("blank name") << "   " << true << "账户名称不能为空" << "edtAcctName";
  // The blanks have to be trimmed before the comparison, or this would pass as a new name beside
  // the fixture's 现金.
  QTest::newRow("name of another account, with blanks") << "  现金 " << true << "已有相同名称账户" << "edtAcctName";
  QTest::newRow("no currency") << "新账户" << true << "请选择币种" << "edtCurrType";
}

void TestAcctWizards::fieldRefusals()
{
  QFETCH(QString, name);
  QFETCH(bool, noCurrency);
  QFETCH(QString, message);
  QFETCH(QString, field);
  const int accounts = AcctCount();
  TNewCashAcct &wizard = ShowWizard();
  // The focus comparison below needs an active window; otherwise focusWidget() is null and the
  // compared name is empty.
  QVERIFY(QTest::qWaitForWindowActive(&wizard));
  TypeInto(wizard.edtAcctName, name);
  if (noCurrency)
    wizard.edtCurrType->SetKey(0);
  Click(wizard.WizardCtrl->NextButton());
  // Next does not check the first page, so the wizard reaches the second one even with bad input;
  // the checks come at Finish.
  QCOMPARE(wizard.Notebook1->currentIndex(), 1);
  Click(wizard.WizardCtrl->NextButton());  // Finish

  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, message);
  QVERIFY(wizard.isVisible());
  // The refusal leads back to the page that holds the field, which then has the focus.
  QCOMPARE(wizard.Notebook1->currentIndex(), 0);
  QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), field);
  QCOMPARE(wizard.NewID(), 0);
  QCOMPARE(AcctCount(), accounts);
}

// One save writes to all three tables. Whichever of them refuses, nothing of that save may remain.
void TestAcctWizards::refusedSaveKeepsWizard_data()
{
  QTest::addColumn<QString>("failingTable");
  QTest::newRow("account detail") << "TBAcctDetail";
  QTest::newRow("opening transaction") << "TBTransaction";
  QTest::newRow("opening statement") << "TBStatement";
}

void TestAcctWizards::refusedSaveKeepsWizard()
{
  QFETCH(QString, failingTable);
  const int accounts = AcctCount();
  const int transactions = TransCount();
  // A refused save must not change the version, or windows that compare it would read the book
  // again for nothing.
  const int version = DataVersion();
  const Sums before = CacheSums();
  TNewCashAcct &wizard = ShowWizard();
  TypeInto(wizard.edtAcctName, QStringLiteral("备用金"));
  Click(wizard.WizardCtrl->NextButton());
  TypeInto(wizard.edtOpenBalance, QStringLiteral("88"));
  // Set just before Finish, so that only the wizard's own save meets it.
  Trigger(failingTable);
  Click(wizard.WizardCtrl->NextButton());  // Finish, refused by the book

  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, TAcctGuideForm::SaveRefusedText());
  QVERIFY(wizard.isVisible());
  QCOMPARE(wizard.NewID(), 0);
  QCOMPARE(wizard.edtAcctName->text(), QStringLiteral("备用金"));
  QCOMPARE(wizard.edtOpenBalance->Value(), 88.0);
  // The book, the data version, the balance cache and the dictionary are compared in turn, since
  // undoing the writes in the database alone would leave the data held in memory ahead of it.
  QCOMPARE(AcctCount(), accounts);
  QCOMPARE(TransCount(), transactions);
  QCOMPARE(DataVersion(), version);
  QCOMPARE(CacheSums(), before);
  QVERIFY(DicTableList()->AcctTable().IDOfName(QStringLiteral("备用金")) <= 0);

  // Once the book takes it, the same input saves one account with its opening amount.
  DropTrigger();
  // Finish is pressed again without retyping, so the refused attempt must have left the wizard
  // usable. One account and one transaction above the old counts show that nothing was written
  // twice.
  Click(wizard.WizardCtrl->NextButton());
  QVERIFY(!wizard.isVisible());
  const int id = AcctIDOfName(QStringLiteral("备用金"));
  QVERIFY(id > 0);
  QCOMPARE(wizard.NewID(), id);
  QCOMPARE(AcctCount(), accounts + 1);
  QCOMPARE(TransCount(), transactions + 1);
  QCOMPARE(AcctObjBalance()->GetAcctBalance(id, true), Money::FromInt(88));
}

// Goes forward, back and then cancels with a name typed. The input is dropped without a question,
// and NewID stays 0.
void TestAcctWizards::cancelWritesNothing()
{
  const int accounts = AcctCount();
  TNewCashAcct &wizard = ShowWizard();
  TypeInto(wizard.edtAcctName, QStringLiteral("不要了"));
  Click(wizard.WizardCtrl->NextButton());
  Click(wizard.WizardCtrl->BackButton());
  Click(wizard.WizardCtrl->CancelButton());
  QVERIFY(!wizard.isVisible());
  QCOMPARE(wizard.NewID(), 0);
  QCOMPARE(AcctCount(), accounts);
  QCOMPARE(m_prompter->requests.size(), 0);
}

// Both commands have to lead to the same wizard with the same title.
void TestAcctWizards::commandsRunCashWizard_data()
{
  QTest::addColumn<QString>("command");
  QTest::newRow("link") << "_NewCashAcct";
  QTest::newRow("menu") << "NewCashFromMenu";
}

void TestAcctWizards::commandsRunCashWizard()
{
  QFETCH(QString, command);
  // No controller is given; the commands open the wizard without one.
  InstallNewAccountCommands(nullptr);
  // Runs also when a check returns early, so the installed commands do not reach the next row.
  auto reset = qScopeGuard([] { ResetCommandServices(); });
  const TCommand *c = Commands::Find(command);
  QVERIFY(c && c->Run);
  QString shown;
  // Run blocks in the wizard, so the function that drives it is queued beforehand. shown stays
  // empty if no cash wizard is the active modal window, and the title check then fails.
  QTimer::singleShot(0, [&] {
    auto *wizard = qobject_cast<TNewCashAcct *>(QApplication::activeModalWidget());
    if (!wizard)
      return;
    shown = wizard->windowTitle();
    TypeInto(wizard->edtAcctName, QStringLiteral("口袋"));
    Click(wizard->WizardCtrl->NextButton());
    // On the second page the same button finishes the wizard; the opening amount is left at its
    // default.
    Click(wizard->WizardCtrl->NextButton());
    // Closes a wizard that did not finish, or Run would not return.
    if (wizard->isVisible())
      wizard->reject();
  });
  TCommandContext context;
  c->Run(context);
  QCOMPARE(shown, QStringLiteral("新建现金账户"));
  QVERIFY(AcctIDOfName(QStringLiteral("口袋")) > 0);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestAcctWizards>(argc, argv);
}
#include "tst_acctwizards.moc"
