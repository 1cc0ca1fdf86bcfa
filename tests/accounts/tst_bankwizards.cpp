// The current-deposit and credit-card wizards on a fixture book: their refusals in order
// with the focus on the field, and what a finished wizard writes (account, limit,
// membership, reminder, opening) all together or not at all.

#include "AcctBankPage.h"
#include "AcctBasicPage.h"
#include "AcctServices.h"
#include "AcctWizards.h"
#include "Calculator.h"
#include "DicTableUT.h"
#include "KeyDropDown.h"
#include "KvTest.h"
#include "ModelFixture.h"
#include "NewCheckAcct.h"
#include "NewCreditCardAcct.h"
#include "NewCurrentAcct.h"
#include "Prompt.h"
#include "WizardBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using namespace ModelTest;

namespace {
// Takes a plain literal. The inner call needs ModelTest:: because inside this namespace the name
// Count finds this overload first and hides the one taking a QString.
int Count(const char *table) { return ModelTest::Count(QString::fromLatin1(table)); }

// Reads one value by the column name v, so a query passed in must alias its column "as v".
QString Value(const QString &sql, const QVariantList &params = {})
{
  TKvQuery q;
  return q.GetValue(sql, QStringLiteral("v"), params);
}

// Jumps to the last page, where the Next button acts as Finish. The pages in between are not
// clicked through, so the checks met here are those made at Finish.
void Finish(TAcctGuideForm &wizard)
{
  wizard.WizardCtrl->SetPageIndex(wizard.WizardCtrl->NoteBook()->count() - 1);
  QTest::mouseClick(wizard.WizardCtrl->NextButton(), Qt::LeftButton);
}

// Row counts of the tables a save may touch. Two equal snapshots mean no table gained or lost
// rows; the contents of the rows are not compared.
struct Snapshot {
  int accts, trans, members, reminders, cards;
  bool operator==(const Snapshot &) const = default;
};
// The values fill Snapshot by position. They are all of type int, so a changed order here or in
// the struct would still compile and mix up the counts.
Snapshot Take()
{
  return {Count("TBStdAcct"), Count("TBTransaction"), Count("TBAcctRelation"), Count("TBRemindSetting"),
          Count("TBCreditCardAcct")};
}
}

// Each test opens a wizard on a new book, sets its fields directly and calls Finish. It then reads
// the outcome from three places: the requests m_prompter recorded, the state of the wizard, and
// the rows in the book. A refusal must leave the snapshot taken before the wizard opened
// unchanged.
class TestBankWizards : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void currentRefusals_data();
  void currentRefusals();
  void currentSaves_data();
  void currentSaves();
  void cardLimitChecks_data();
  void cardLimitChecks();
  void cardReminderOnlyWithAccount();
  void chequeSummary_data();
  void chequeSummary();

private:
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

// Qt Test runs this before each data row, so ids, balances and recorded messages start afresh.
// That is why the tests can compare the number of requests with a fixed 0 or 1.
void TestBankWizards::init()
{
  m_book = std::make_unique<Book>();
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  InstallAcctWizards();
}

// Runs after a failed row too. The book was built first and goes last, after the objects set up on
// top of it.
void TestBankWizards::cleanup()
{
  m_prompter.reset();
  // The service table outlives the test object's members, so an empty one is assigned to keep this
  // row's entries out of the next.
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
  m_book.reset();
}

// Each row breaks one rule, so the message shows which check answered. "online without bank" has a
// valid number, for example, and the row after it has a bank but only blanks as its number.
void TestBankWizards::currentRefusals_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("online");
  QTest::addColumn<bool>("plugin");  // an online bank to choose (none is installed)
  QTest::addColumn<QString>("acctNo");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("focus");
  QTest::newRow("blank name") << "  " << false << false << "" << "账户名称不能为空！" << 0 << "edtAcctName";
  QTest::newRow("name taken") << "活期" << false << false << "" << "已有相同名称账户！" << 0 << "edtAcctName";
  QTest::newRow("online without bank") << "工资卡" << true << false << "6222" << "请选择联网银行！" << 1 << "edtOnlineBank";
  QTest::newRow("online, number of blanks") << "工资卡" << true << true << "   " << "请输入联网账号" << 1 << "edtAcctNo";
}

void TestBankWizards::currentRefusals()
{
  QFETCH(QString, name);
  QFETCH(bool, online);
  QFETCH(bool, plugin);
  QFETCH(QString, acctNo);
  QFETCH(QString, message);
  QFETCH(int, page);
  QFETCH(QString, focus);
  const Snapshot before = Take();
  TNewCurrentAcct wizard;
  wizard.PrepareGuide();
  wizard.show();
  // Qt reports a focus widget only for an active window, so the focus check below depends on this
  // wait.
  QVERIFY(QTest::qWaitForWindowActive(&wizard));
  wizard.BasicPage->edtAcctName->setText(name);
  wizard.BankPage->ckbIsOnline->setChecked(online);
  if (plugin) {
    // With no bank installed the list offers nothing to pick. An entry is added by hand so that
    // the check of the bank passes and the check of the number is reached.
    wizard.BankPage->edtOnlineBank->addItem(QStringLiteral("某银行网银"), 7);
    wizard.BankPage->edtOnlineBank->setCurrentIndex(0);
  }
  wizard.BankPage->edtAcctNo->setText(acctNo);
  Finish(wizard);
  // Exactly one message: the checks stop at the first failure.
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, message);
  QCOMPARE(wizard.Notebook1->currentIndex(), page);
  QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
  // A refusal must not alter the input, not even trim the blanks.
  QCOMPARE(wizard.BasicPage->edtAcctName->text(), name);
  QCOMPARE(wizard.BankPage->edtAcctNo->text(), acctNo);
  QVERIFY(wizard.isVisible());
  QVERIFY(Take() == before);
}

void TestBankWizards::currentSaves_data()
{
  QTest::addColumn<int>("funding");  // 0: none
  QTest::addColumn<QString>("amount");
  QTest::addColumn<bool>("inGroup");
  // The form is "type:balance". "4:300.00" is a transfer of 300 into the new account, and
  // "0:-12.50" an adjustment for a typed -12.5.
  QTest::addColumn<QString>("opening");  // type and amount on the new account; empty: none
  QTest::newRow("funding account, amount 0: no transfer") << int(Cash) << "0" << false << QString();
  QTest::newRow("funding account: a transfer") << int(Cash) << "300" << true << "4:300.00";
  QTest::newRow("no funding: an adjustment") << 0 << "-12.5" << false << "0:-12.50";
}

void TestBankWizards::currentSaves()
{
  QFETCH(int, funding);
  QFETCH(QString, amount);
  QFETCH(bool, inGroup);
  QFETCH(QString, opening);
  Exec(QStringLiteral("insert into TBAcctGroup (Name) values ('活期一本通')"));
  // The group was inserted just above, so the highest ID is its own.
  const int group = Value(QStringLiteral("select max(ID) as v from TBAcctGroup")).toInt();
  const Snapshot before = Take();
  TNewCurrentAcct wizard;
  wizard.PrepareGuide();
  wizard.show();
  wizard.BasicPage->edtAcctName->setText(QStringLiteral("工资卡"));
  wizard.BankPage->edtCapitalAcct->SetKey(funding);
  wizard.BankPage->edtOpenBalance->setText(amount);
  wizard.BankPage->edtAcctNo->setText(QStringLiteral("6222 0001"));
  if (inGroup)
    wizard.BankPage->edtAcctGroup->SetKey(group);
  Finish(wizard);
  QCOMPARE(m_prompter->requests.size(), 0);
  const int id = wizard.NewID();
  QVERIFY(id > 0);
  QCOMPARE(Value(QStringLiteral("select AcctNo as v from TBAcctDetail where AcctID=?"), {id}), QStringLiteral("6222 0001"));
  QCOMPARE(Count("TBAcctRelation"), before.members + (inGroup ? 1 : 0));
  QCOMPARE(Count("TBTransaction"), before.trans + (opening.isEmpty() ? 0 : 1));
  if (!opening.isEmpty()) {
    // The count above proved that one transaction was added, so the one with the highest ID is the
    // opening.
    const QString type = Value(QStringLiteral("select TransType as v from TBTransaction order by ID desc limit 1"));
    QCOMPARE(type + u':' + AcctObjBalance()->GetAcctBalance(id, true).Format(2), opening);
    // The funding account pays the amount: 300 typed leaves Cash at -300.00. This relies on Cash
    // having a balance of zero in the fixture.
    if (funding > 0)
      QCOMPARE(AcctObjBalance()->GetAcctBalance(funding, true), -Money::Parse(amount));
  }
}

// The point may lie from 0 up to and including the limit: 5000 at a limit of 5000 is saved,
// 1000.01 at 1000 is refused. In the first row both figures are negative and the message names the
// limit, which shows the order of the checks. In the last row 9999 exceeds the limit but passes,
// as the reminder is not ticked.
void TestBankWizards::cardLimitChecks_data()
{
  QTest::addColumn<QString>("limit");
  QTest::addColumn<bool>("remind");
  QTest::addColumn<QString>("point");
  QTest::addColumn<QString>("message");  // empty: saved
  QTest::addColumn<QString>("focus");
  const QString pointRefused = QStringLiteral("信用卡限额提醒点不能小于0或大于信用卡限额");
  QTest::newRow("negative limit, before the point") << "-1" << true << "-5" << "信用卡限额不能小于0" << "edtLimitation";
  QTest::newRow("point 0.01 above the limit") << "1000" << true << "1000.01" << pointRefused << "edtLimitRemind";
  QTest::newRow("negative point") << "1000" << true << "-0.01" << pointRefused << "edtLimitRemind";
  QTest::newRow("limit 0, point 0") << "0" << true << "0" << "" << "";
  QTest::newRow("point at the limit") << "5000" << true << "5000" << "" << "";
  QTest::newRow("point not asked for") << "5000" << false << "9999" << "" << "";
}

void TestBankWizards::cardLimitChecks()
{
  QFETCH(QString, limit);
  QFETCH(bool, remind);
  QFETCH(QString, point);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  const Snapshot before = Take();
  TNewCreditCardAcct wizard;
  wizard.PrepareGuide();
  wizard.show();
  QVERIFY(QTest::qWaitForWindowActive(&wizard));
  wizard.BasicPage->edtAcctName->setText(QStringLiteral("招行信用卡"));
  wizard.edtLimitation->setText(limit);
  wizard.ckbLimitRemind->setChecked(remind);
  wizard.edtLimitRemind->setText(point);
  Finish(wizard);
  if (!message.isEmpty()) {
    QCOMPARE(m_prompter->requests.size(), 1);
    QCOMPARE(m_prompter->requests.first().text, message);
    QCOMPARE(wizard.Notebook1->currentIndex(), 2);
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    QVERIFY(Take() == before);
    return;
  }
  QCOMPARE(m_prompter->requests.size(), 0);
  const int id = wizard.NewID();
  QVERIFY(id > 0);
  // The limit is stored as a raw integer, so it goes through Money::FromRaw before it is compared
  // with the typed amount.
  QCOMPARE(Money::FromRaw(Value(QStringLiteral("select Limited as v from TBCreditCardAcct where AcctID=?"), {id}).toLongLong()),
           Money::Parse(limit));
  QCOMPARE(Value(QStringLiteral("select count(*) as v from TBRemindSetting where RemindType=2 and ObjectID=?"), {id}).toInt(),
           remind ? 1 : 0);
  // Saving a reminder must also leave its type switched on in TBRemindTypeSet; the flag is stored
  // as -1.
  if (remind)
    QCOMPARE(Value(QStringLiteral("select IsRemind as v from TBRemindTypeSet where ID=2")).toInt(), -1);
}

// Finishes the same wizard twice: first with transactions blocked, which must leave no trace, then
// with the block removed, which must write one row of each kind.
void TestBankWizards::cardReminderOnlyWithAccount()
{
  const Snapshot before = Take();
  TNewCreditCardAcct wizard;
  wizard.PrepareGuide();
  wizard.show();
  wizard.BasicPage->edtAcctName->setText(QStringLiteral("备用卡"));
  wizard.edtLimitation->setText(QStringLiteral("800"));
  wizard.ckbLimitRemind->setChecked(true);
  wizard.edtLimitRemind->setText(QStringLiteral("500"));
  // The amount must not be 0: an opening has to be booked for the trigger on TBTransaction to stop
  // the save.
  wizard.BankPage->edtOpenBalance->setText(QStringLiteral("20"));
  // The opening cannot be written: account, limit and reminder go with it.
  Trigger(QStringLiteral("TBTransaction"));
  Finish(wizard);
  // The second Finish needs the table to take rows again.
  DropTrigger();
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(wizard.NewID(), 0);
  QVERIFY(Take() == before);
  QVERIFY(wizard.isVisible());
  // The summary shows what was typed.
  const QString summary = wizard.SummaryText();
  QVERIFY(summary.startsWith(QStringLiteral("信用卡账户信息\n账户名称：备用卡")));
  QVERIFY(summary.contains(QStringLiteral("透支限额提醒点：500.00")));
  // Once the book takes it: one account with its limit, reminder and opening.
  m_prompter->requests.clear();
  // The fields are not filled again, so this save also proves that the refused one kept the input.
  Finish(wizard);
  QCOMPARE(m_prompter->requests.size(), 0);
  const Snapshot after = Take();
  QCOMPARE(after.accts, before.accts + 1);
  QCOMPARE(after.cards, before.cards + 1);
  QCOMPARE(after.reminders, before.reminders + 1);
  QCOMPARE(after.trans, before.trans + 1);
}

void TestBankWizards::chequeSummary_data()
{
  QTest::addColumn<QString>("name");  // typed on the summary
  QTest::addColumn<QString>("message");
  QTest::newRow("saved with its opening") << "家用支票" << QString();
  QTest::newRow("blank name") << " " << "账户名称不能为空！";
  QTest::newRow("name taken") << "现金" << "已有相同名称账户！";
}

// Starts on the summary, whose fields are separate widgets from those of the first pages. The test
// edits the summary, follows the values back to the first pages and forward again, and only then
// finishes. It clicks the buttons itself because Finish() would jump over that round trip.
void TestBankWizards::chequeSummary()
{
  QFETCH(QString, name);
  QFETCH(QString, message);
  const Snapshot before = Take();
  TNewCheckAcct wizard;
  wizard.PrepareGuide(1);  // opens on the summary, Finish enabled
  wizard.show();
  QVERIFY(QTest::qWaitForWindowActive(&wizard));
  QCOMPARE(wizard.Notebook1->currentIndex(), 2);
  QCOMPARE(wizard.edtAcctName->text(), QStringLiteral("我的个人支票"));
  wizard.edtAcctName->setText(name);
  wizard.edtAcctNo->setText(QStringLiteral("0571-88"));
  wizard.edtOpenBalance->setText(QStringLiteral("66.6"));
  // Back copies the summary into the first pages; Next brings them back unchanged.
  QTest::mouseClick(wizard.WizardCtrl->BackButton(), Qt::LeftButton);
  QCOMPARE(wizard.BasicPage->edtAcctName->text(), name);
  QCOMPARE(wizard.BankPage->edtAcctNo->text(), QStringLiteral("0571-88"));
  // The field's Value() is a floating-point number, and QCOMPARE compares those with a small
  // tolerance.
  QCOMPARE(wizard.BankPage->edtOpenBalance->Value(), 66.6);
  QTest::mouseClick(wizard.WizardCtrl->NextButton(), Qt::LeftButton);
  QCOMPARE(wizard.Notebook1->currentIndex(), 2);
  QTest::mouseClick(wizard.WizardCtrl->NextButton(), Qt::LeftButton);  // Finish
  if (!message.isEmpty()) {
    QCOMPARE(m_prompter->requests.size(), 1);
    QCOMPARE(m_prompter->requests.first().text, message);
    // The focus must go to the name field of the summary, not to its twin on the first page.
    QCOMPARE(QApplication::focusWidget(), wizard.edtAcctName);
    QVERIFY(Take() == before);
    return;
  }
  QCOMPARE(m_prompter->requests.size(), 0);
  const int id = wizard.NewID();
  QVERIFY(id > 0);
  QCOMPARE(Value(QStringLiteral("select AcctType as v from TBStdAcct where ID=?"), {id}).toInt(), 4);
  QCOMPARE(Value(QStringLiteral("select AcctNo as v from TBAcctDetail where AcctID=?"), {id}), QStringLiteral("0571-88"));
  QCOMPARE(AcctObjBalance()->GetAcctBalance(id, true), Money::Parse(QStringLiteral("66.60")));
  // No funding account was chosen, so the opening is an adjustment of type 0, not a transfer.
  QCOMPARE(Value(QStringLiteral("select TransType as v from TBTransaction order by ID desc limit 1")).toInt(), 0);
}

int main(int argc, char **argv)
{
  // QTEST_MAIN would set this path. A hand-written main has to do it so that QFINDTESTDATA can
  // locate files beside the source.
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestBankWizards>(argc, argv);
}
#include "tst_bankwizards.moc"
