// The account list, the group editor, the account-kind picker and the online-bank page
// on small fixture books: what the user is told, and what the book then holds.

#include "AccountManagerFm.h"
#include "AcctDetailDlg.h"
#include "AcctServices.h"
#include "AcctWizards.h"
#include "BookExchange.h"
#include "CashTrans.h"
#include "CashRegisterFm.h"
#include "ChildForm.h"
#include "Commands.h"
#include "DicTableUT.h"
#include "EditAccountGroupFm.h"
#include "KvTest.h"
#include "ModelFixture.h"
#include "NewAcctTypeDlg.h"
#include "NewOnlineBankAcct.h"
#include "OverviewPage.h"
#include "Prompt.h"
#include "RegisterForms.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "WizardBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QRadioButton>
#include <QtTest>
#include <tuple>

using namespace ModelTest;

namespace {
// AddIncExp picks between these two by the sign of the amount it is given.
constexpr int IncomeCat = 3, ExpenseCat = 4;

// The sign of amount picks the category and only the magnitude is passed on, so -20 becomes an
// ExpenseCat entry of 20 that lowers the balance by 20. A failed save ends the run through qFatal,
// since the checks that follow would be measured against the wrong balance.
void AddIncExp(int acct, const QDate &date, double amount)
{
  TIncExp t;
  t.SetTransDate(date);
  t.SetAccount(acct);
  t.SetCategory(amount > 0 ? IncomeCat : ExpenseCat);
  t.SetAmount(M(qAbs(amount)));
  if (!t.Save())
    qFatal("fixture transaction not saved");
}

// Inserts the row directly, past the group editor and its name checks, and reads the new ID back
// as the highest in the table.
int AddGroup(const QString &name)
{
  Exec(QStringLiteral("insert into TBAcctGroup (Name) values (?)"), {name});
  TKvQuery q;
  return q.GetValue(QStringLiteral("select max(ID) as m from TBAcctGroup"), QStringLiteral("m")).toInt();
}

// A column name cannot be bound as a parameter, so field is pasted into the SQL text and must be a
// plain column of TBStdAcct; the account ID is bound.
int Field(int acct, const char *field)
{
  TKvQuery q;
  return q.GetValue(QStringLiteral("select %1 from TBStdAcct where ID=?").arg(QLatin1String(field)),
                    QLatin1String(field), {acct})
      .toInt();
}

// Gives the whole relation table as sorted "account:group" pairs, so one comparison shows both a
// missing and a surplus membership. Bank in group 1 reads "2:1"; a table without rows gives an
// empty string.
QString Members()
{
  TKvQuery q;
  QStringList out;
  q.OpenSQL(QStringLiteral("select AcctID, GroupID from TBAcctRelation order by AcctID, GroupID"));
  for (; !q.Eof(); q.Next())
    out << QStringLiteral("%1:%2").arg(q.FieldByName(QStringLiteral("AcctID")).AsInteger())
               .arg(q.FieldByName(QStringLiteral("GroupID")).AsInteger());
  return out.join(u',');
}

// Takes the names from the model rows in their order there, so a comparison checks the order as
// well as the filter.
QString ListedNames(const TAccountManagerFm &form)
{
  QStringList names;
  for (const TAcctListRow &r : form.AccountModel->Rows())
    names << r.Name;
  return names.join(u',');
}
}

// QtTest calls init and cleanup around each data row, so a row does not see the accounts or
// prompts of another. The cases drive the real forms and then compare what the scripted prompter
// recorded, what the form shows and what SQL reads back from the book.
class TestAccountList : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void pickerMasks_data();
  void pickerMasks();
  void groupEditor_data();
  void groupEditor();
  void writeOff_data();
  void writeOff();
  void negativeTotalInRed();
  void groupFilterAndMove();
  void hideAndRefusedHide();
  void onlineBankWithoutPlugins();
  void detailPassword_data();
  void detailPassword();
  void handOvers();
  void controllerHandOvers();

private:
  std::unique_ptr<TAccountManagerFm> OpenList();
  // Declared in the order init creates them; cleanup releases them in reverse.
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

// The dictionary tables are built from the book, so the book has to be there first. The prompter
// answers in place of the message boxes and records each request, which lets a case run without a
// person at the screen.
void TestAccountList::init()
{
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<Book>();
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  InstallAcctWizards();
}

void TestAccountList::cleanup()
{
  // hideAndRefusedHide leaves this trigger behind when one of its checks fails and returns early.
  // It is dropped while the book is still open; "if exists" covers the cases that did not make it.
  Exec(QStringLiteral("drop trigger if exists kv_fail_update"));
  m_prompter.reset();
  // Puts back a default service table, so functions registered for one case are not called in the
  // next.
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

// Returns a shown list loaded from the book as it stands now; a case that adds entries afterwards
// has to load again, as negativeTotalInRed does. The caller owns the form and must let it go
// before cleanup closes the book, which a local unique_ptr ensures.
std::unique_ptr<TAccountManagerFm> TestAccountList::OpenList()
{
  auto form = std::make_unique<TAccountManagerFm>();
  // The options of an earlier case stay in the settings file, as the user's do.
  for (QAction *option : {form->optFinished, form->optHidden, form->optWriteOff})
    option->setChecked(false);
  form->resize(900, 500);
  form->RefreshData();
  form->show();
  return form;
}

// Bit n of the mask asks for kind n: 0x04 is 1<<2 and yields kind 2, 0x20 is 1<<5 and yields kind
// 5. A bit can also bring the combined accounts that contain the kind, so there can be more
// captions than bits.
void TestAccountList::pickerMasks_data()
{
  QTest::addColumn<int>("mask");
  QTest::addColumn<QString>("captions");
  QTest::addColumn<int>("kindOnOk");
  QTest::newRow("current deposit") << 0x04 << "活期,一卡通,活期一本通" << 2;
  QTest::newRow("fixed deposit") << 0x20 << "定期,一卡通,定期一本通" << 5;
  // 0x24 is 0x04 and 0x20 together. Both bits bring 一卡通, and the expected list has it once, after
  // the two plain kinds.
  QTest::newRow("both: one-card once") << 0x24 << "活期,定期,一卡通,活期一本通,定期一本通" << 2;
  // 0x10 is bit 4, a kind without a picker entry: the list stays empty, and OK still accepts the
  // dialog with kind 0.
  QTest::newRow("cheque only: nothing") << 0x10 << "" << 0;
  QTest::newRow("credit card") << 0x08 << "信用卡,双币信用卡" << 3;
  // Mask 0 lists twelve of the kinds 1 to 13, the cheque kind 4 being left out, and the four
  // combined accounts, which makes 16 captions.
  QTest::newRow("0: kinds 1-13")
      << 0 << "现金,活期,信用卡,定期,一卡通,活期一本通,定期一本通,双币信用卡,借款与贷款,重大资产,股票,国债,开放式基金,家居物品,外汇,保险"
      << 1;
}

// Checks the mask twice, first through the static entry list and then through a dialog built from
// the same mask, so the two cannot drift apart.
void TestAccountList::pickerMasks()
{
  QFETCH(int, mask);
  QFETCH(QString, captions);
  QFETCH(int, kindOnOk);
  QStringList listed;
  for (const TAcctTypeEntry &e : TNewAcctTypeDlg::EntriesOfMask(quint16(mask)))
    listed << e.Caption;
  QCOMPARE(listed.join(u','), captions);
  // "确定" as the user presses it: the first entry is selected when the picker opens.
  TNewAcctTypeDlg dlg{quint16(mask)};
  dlg.show();
  dlg.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(dlg.ChosenKind(), kindOnOk);
  // The list view shows the same entries with their descriptions.
  dlg.rbList->setChecked(true);
  QCOMPARE(dlg.lvAcctList->topLevelItemCount(), int(listed.size()));
  // OK has already closed the dialog, so isVisible would be false for both views;
  // isVisibleTo(&dlg) tells which one would show if the dialog did.
  QVERIFY(dlg.lvAcctList->isVisibleTo(&dlg) && !dlg.lvAcctType->isVisibleTo(&dlg));
}

// Each row starts with the group 家庭储蓄 already in the book, put there by groupEditor, so saved
// names it even where the write is refused.
void TestAccountList::groupEditor_data()
{
  QTest::addColumn<bool>("editOwn");   // edit the group "家庭储蓄" instead of adding one
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("failWrite");
  QTest::addColumn<QString>("message");  // empty: saved
  QTest::addColumn<QString>("saved");    // the group names afterwards
  QTest::newRow("blank name") << false << "   " << false << "请输入账户组名称！" << "家庭储蓄";
  QTest::newRow("another group's name") << false << "家庭储蓄" << false
                                       << "已有相同名称的账户组存在，请重新输入账户组名称！" << "家庭储蓄";
  // The duplicate check has to leave out the group being edited, or saving it unchanged would be
  // refused with the message of the row above.
  QTest::newRow("renamed to its own name") << true << "家庭储蓄" << false << "" << "家庭储蓄";
  QTest::newRow("new, blanks trimmed") << false << " 旅行基金 " << false << "" << "家庭储蓄,旅行基金";
  QTest::newRow("book refuses the write") << false << "旅行基金" << true << "账户组未能保存，账本没有改变。请检查后再试。"
                                         << "家庭储蓄";
}

// Adds or edits a group depending on the row, then reads the names back from the table. A refused
// input must leave the book, the typed text and the open window as they were.
void TestAccountList::groupEditor()
{
  QFETCH(bool, editOwn);
  QFETCH(QString, typed);
  QFETCH(bool, failWrite);
  QFETCH(QString, message);
  QFETCH(QString, saved);
  // Needed in both modes: as the group to edit, and as the name a new group can collide with. It
  // has to be inserted before the trigger below, which would refuse this insert too.
  const int own = AddGroup(QStringLiteral("家庭储蓄"));
  TEditAccountGroupFm editor;
  // -1 asks for a new group; an existing ID loads that group for editing.
  QVERIFY(editor.Prepare(editOwn ? own : -1));
  QCOMPARE(editor.windowTitle(), editOwn ? QStringLiteral("修改账户组") : QStringLiteral("添加账户组"));
  editor.show();
  // The focus check at the end depends on an active window; without one
  // QApplication::focusWidget() is null.
  QVERIFY(QTest::qWaitForWindowActive(&editor));
  editor.RzEditName->setText(typed);
  if (failWrite)
    Trigger(QStringLiteral("TBAcctGroup"));
  QTest::mouseClick(editor.WizardCtrl->NextButton(), Qt::LeftButton);  // "确定"
  // Dropped before the checks, so a comparison that fails and returns cannot leave the trigger in
  // place.
  DropTrigger();

  TKvQuery q;
  QStringList names;
  q.OpenSQL(QStringLiteral("select Name from TBAcctGroup order by ID"));
  for (; !q.Eof(); q.Next())
    names << q.FieldByName(QStringLiteral("Name")).AsString();
  QCOMPARE(names.join(u','), saved);
  if (message.isEmpty()) {
    QCOMPARE(m_prompter->requests.size(), 0);
    QVERIFY(!editor.isVisible());
    // NewID gives the ID of the saved group, which after an edit is the one passed to Prepare; a
    // refusal leaves it at 0.
    QVERIFY(editor.NewID() > 0);
    if (editOwn)
      QCOMPARE(editor.NewID(), own);
  } else {
    QCOMPARE(m_prompter->requests.size(), 1);
    QCOMPARE(m_prompter->requests.first().text, message);
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.NewID(), 0);
    // Compared with the raw input: the trimming done for the name check must not rewrite the edit
    // when the input is refused.
    QCOMPARE(editor.RzEditName->text(), typed);
    QCOMPARE(QApplication::focusWidget(), editor.RzEditName);
  }
}

// The balance over all dates decides, not today's. 50 on the 20th leaves today's balance at 0 and
// is still refused; 50 on the 1st and -50 on the 25th stand at 50 today but sum to 0, so the
// account may be written off.
void TestAccountList::writeOff_data()
{
  QTest::addColumn<QList<double>>("amounts");  // incomes (>0) and expenses of the bank account
  QTest::addColumn<QList<int>>("days");        // their days in June 2024 (today is the 15th)
  QTest::addColumn<int>("answer");             // to the question, when asked
  QTest::addColumn<QString>("message");        // the first thing the user is told
  QTest::addColumn<int>("writeOff");           // the stored flag afterwards
  const QString refused = QStringLiteral("账户的余额不为0，您不能注销此账户！");
  QTest::newRow("future-dated balance, today's 0") << QList<double>{50} << QList<int>{20} << 0 << refused << 0;
  QTest::newRow("balance today") << QList<double>{50, -20} << QList<int>{1, 2} << 0 << refused << 0;
  QTest::newRow("no balance, yes") << QList<double>{} << QList<int>{} << int(ID::YES) << "将被注销！" << 1;
  QTest::newRow("balanced out, yes") << QList<double>{50, -50} << QList<int>{1, 25} << int(ID::YES) << "将被注销！" << 1;
  QTest::newRow("no balance, no") << QList<double>{} << QList<int>{} << int(ID::NO) << "将被注销！" << 0;
}

void TestAccountList::writeOff()
{
  QFETCH(QList<double>, amounts);
  QFETCH(QList<int>, days);
  QFETCH(int, answer);
  QFETCH(QString, message);
  QFETCH(int, writeOff);
  // amounts and days run in parallel and must have the same length. The entries go in before the
  // list opens, so its balances include them.
  for (int i = 0; i < amounts.size(); ++i)
    AddIncExp(Bank, QDate(2024, 6, days[i]), amounts[i]);
  auto form = OpenList();
  QVERIFY(form->SelectAccount(Bank));
  QCOMPARE(form->actWriteOff->text(), QStringLiteral("注销账户"));
  // Queued beforehand because the question is asked and answered inside trigger().
  m_prompter->Queue(answer);
  form->actWriteOff->trigger();
  QVERIFY(!m_prompter->requests.isEmpty());
  QVERIFY2(m_prompter->requests.first().text.contains(message), qPrintable(m_prompter->requests.first().text));
  QCOMPARE(Field(Bank, "WriteOff"), writeOff);
  // A written-off account leaves the list because OpenList has switched optWriteOff off, so the
  // flag and being listed must be opposites.
  QVERIFY2(ListedNames(*form).contains(QStringLiteral("活期")) == (writeOff == 0), qPrintable(ListedNames(*form)));

  // "取消注销" asks nothing and the account is active again.
  if (writeOff == 1) {
    // Cleared so that the count below covers only the second trigger().
    m_prompter->requests.clear();
    // Without this option the written-off account has no row to select.
    form->optWriteOff->setChecked(true);
    QVERIFY(form->SelectAccount(Bank));
    QCOMPARE(form->actWriteOff->text(), QStringLiteral("取消注销"));
    QVERIFY(!form->actEdit->isEnabled());
    form->actWriteOff->trigger();
    QCOMPARE(m_prompter->requests.size(), 0);
    QCOMPARE(Field(Bank, "WriteOff"), 0);
    const int row = form->AccountModel->RowOfID(Bank);
    // Checked before row is used as an index into Rows().
    QVERIFY(row >= 0);
    QVERIFY(!form->AccountModel->Rows()[row].WrittenOff);
  }
}

// The single expense of 1234.56 makes both the cash balance and the total negative; the income of
// 2000 then brings the total to 2000 - 1234.56 = 765.44.
void TestAccountList::negativeTotalInRed()
{
  AddIncExp(Cash, QDate(2024, 6, 1), -1234.56);
  auto form = OpenList();
  QCOMPARE(form->RzlblSum->text(), QStringLiteral("-1,234.56"));
  QVERIFY(form->RzlblSum->styleSheet().contains(QStringLiteral("red")));
  QCOMPARE(form->RzlblSumDesc->text(), QStringLiteral("余额合计折合人民币为："));
  const int row = form->AccountModel->RowOfID(Cash);
  const QModelIndex balance = form->AccountModel->index(row, TAcctListModel::ColBalance);
  QCOMPARE(balance.data().toString(), QStringLiteral("-1,234.56"));
  QCOMPARE(balance.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  // Tested as a bit because the role may combine the horizontal flag with a vertical one.
  QVERIFY(balance.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
  // Back above 0: the total in the window's text colour.
  AddIncExp(Cash, QDate(2024, 6, 2), 2000);
  // The income went straight into the book, so the list is loaded again before the label is read.
  form->LoadAccountList(0);
  QCOMPARE(form->RzlblSum->text(), QStringLiteral("765.44"));
  QVERIFY(form->RzlblSum->styleSheet().isEmpty());
}

// Follows one account into a group and out again, comparing the relation table with the list after
// each move, so that neither can change without the other.
void TestAccountList::groupFilterAndMove()
{
  const int group = AddGroup(QStringLiteral("一本通"));
  auto form = OpenList();
  // 0 stands for the accounts outside any group, so an account moved into a group drops out of
  // this view.
  form->ShowGroup(0);
  QCOMPARE(ListedNames(*form), QStringLiteral("现金,活期,外汇"));
  // Into the group: gone from <无账户组>, listed under the group.
  QVERIFY(form->SelectAccount(Bank));
  QVERIFY(form->MoveToGroup(group));
  QCOMPARE(Members(), QStringLiteral("2:%1").arg(group));
  QCOMPARE(ListedNames(*form), QStringLiteral("现金,外汇"));
  form->ShowGroup(group);
  QCOMPARE(ListedNames(*form), QStringLiteral("活期"));
  // The submenu: <无账户组> first, the group ticked.
  QVERIFY(form->SelectAccount(Bank));
  // The ticks belong to the selected account, so the selection has to be made before they are
  // refreshed.
  form->TickGroupsOfAccount();
  const QList<QAction *> items = form->GroupSubMenu()->actions();
  // <无账户组> and the one group made above.
  QCOMPARE(items.size(), 2);
  QCOMPARE(items[0]->text(), QStringLiteral("<无账户组>"));
  QVERIFY(!items[0]->isChecked());
  QVERIFY(items[1]->isChecked());
  // Out of every group again.
  items[0]->trigger();
  QCOMPARE(Members(), QString());
  // The form still shows the group, which has lost its only member.
  QCOMPARE(ListedNames(*form), QString());
  QCOMPARE(m_prompter->requests.size(), 0);
}

// Hides one account twice, first with a trigger that aborts the update and then without it. The
// refused round checks that both the flag and the row stay, so the list does not get ahead of the
// book.
void TestAccountList::hideAndRefusedHide()
{
  auto form = OpenList();
  // The book refuses the change: the user hears of it, nothing changes.
  Exec(QStringLiteral("create temp trigger kv_fail_update before update on main.TBStdAcct begin "
                      "select raise(abort, 'injected'); end"));
  QVERIFY(form->SelectAccount(Cash));
  form->actHide->trigger();
  QCOMPARE(m_prompter->requests.size(), 1);
  QVERIFY(m_prompter->requests.first().text.startsWith(QStringLiteral("账户未能保存，账本没有改变。")));
  QCOMPARE(Field(Cash, "HideFlag"), 0);
  QVERIFY(ListedNames(*form).contains(QStringLiteral("现金")));
  // A temp trigger belongs to the connection and not to the book's file, but it still has to go
  // before the next update can succeed.
  Exec(QStringLiteral("drop trigger kv_fail_update"));

  m_prompter->requests.clear();
  QVERIFY(form->SelectAccount(Cash));
  form->actHide->trigger();
  QCOMPARE(Field(Cash, "HideFlag"), 1);
  QCOMPARE(m_prompter->requests.size(), 1);
  QVERIFY(m_prompter->requests.first().text.startsWith(QStringLiteral("账户\"现金\"已被隐藏！")));
  QCOMPARE(ListedNames(*form), QStringLiteral("活期,外汇"));
  // Shown again with the option, and unhidden.
  form->optHidden->setChecked(true);
  QVERIFY(form->SelectAccount(Cash));
  QCOMPARE(form->actHide->text(), QStringLiteral("取消隐藏"));
  form->actHide->trigger();
  QCOMPARE(Field(Cash, "HideFlag"), 0);
  // Still the one message from hiding: unhiding neither asks nor reports anything.
  QCOMPARE(m_prompter->requests.size(), 1);
}

// The page starts with an empty bank list, so Finish is refused. A replaced update hook then makes
// one plug-in available, and the Back button, which serves as the update button here, must refill
// the list without closing the page.
void TestAccountList::onlineBankWithoutPlugins()
{
  TNewOnlineBankAcct page;
  page.FillBankList(0);
  page.show();
  QCOMPARE(page.cbBankList->count(), 0);
  QCOMPARE(page.lbInfo->text(), QStringLiteral("没有发现网银插件，请联网更新插件"));
  QCOMPARE(page.WizardCtrl->BackButton()->text(), QStringLiteral("更新插件"));
  QTest::mouseClick(page.WizardCtrl->NextButton(), Qt::LeftButton);  // Finish
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, QStringLiteral("请选择联网银行！"));
  QVERIFY(page.isVisible());
  // "更新插件" opens the plug-in update for every plug-in; what it installed is listed.
  QStringList asked;
  // ScanPlugins is replaced from inside this hook, so the bank can be found only once the update
  // has run. bank is captured by value because it is gone when the scan happens; asked is captured
  // by reference and must outlive the hook.
  BookExchange().ShowPluginUpdateDlg = [&asked](bool silent, int id) {
    asked << QStringLiteral("%1:%2").arg(silent).arg(id);
    TPlugin bank;
    bank.Name = QStringLiteral("招商银行");
    bank.ID = 3;
    BookExchange().ScanPlugins = [bank] { return QList<TPlugin>{bank}; };
    return true;
  };
  QVERIFY(page.WizardCtrl->BackButton()->isEnabled());
  QTest::mouseClick(page.WizardCtrl->BackButton(), Qt::LeftButton);
  // Done before the comparisons, so one that fails and returns cannot leave a hook that refers to
  // the local asked.
  ResetBookExchange();
  // One call with silent false and id 0, which the hook writes as "0:0".
  QCOMPARE(asked, QStringList{QStringLiteral("0:0")});
  QCOMPARE(page.cbBankList->count(), 1);
  QCOMPARE(page.cbBankList->currentText(), QStringLiteral("招商银行"));
  QVERIFY(page.lbInfo->text().isEmpty());
  QVERIFY(page.isVisible());
}

// The limit of 20 counts bytes, two for a Chinese character: 11 of them make 22 and are refused
// although they are fewer than 20 characters.
void TestAccountList::detailPassword_data()
{
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("taken");
  QTest::newRow("20 characters") << "abcdefghij0123456789" << true;
  QTest::newRow("21 characters: refused, not cut") << "abcdefghij0123456789x" << false;
  QTest::newRow("11 Chinese characters: 22 bytes") << "一二三四五六七八九十百" << false;
}

// The dialog changes detail only through WriteBack. A refused password must keep the note from
// being written too, so both fields start with old values that would reveal a partial write.
void TestAccountList::detailPassword()
{
  QFETCH(QString, typed);
  QFETCH(bool, taken);
  TAcctDetail detail;
  detail.SetPassword(QStringLiteral("old"));
  detail.SetNote(QStringLiteral("旧备注"));
  TAcctDetailDlg dlg;
  // The empty account name is shown as 未命名, and the last argument becomes the first part of the
  // window title.
  dlg.Bind(QString(), detail, QStringLiteral("账户"));
  QCOMPARE(dlg.lbAcctName->text(), QStringLiteral("账户名称：未命名"));
  QCOMPARE(dlg.windowTitle(), QStringLiteral("账户详细资料"));
  dlg.show();
  dlg.edtPassword->setText(typed);
  dlg.edtNote->setText(QStringLiteral("新备注"));
  QCOMPARE(dlg.WriteBack(), taken);
  QCOMPARE(detail.Password(), taken ? typed : QStringLiteral("old"));
  QCOMPARE(detail.Note(), taken ? QStringLiteral("新备注") : QStringLiteral("旧备注"));
  QCOMPARE(m_prompter->requests.size(), taken ? 0 : 1);
  if (!taken) {
    QVERIFY(m_prompter->requests.first().text.startsWith(QStringLiteral("密码不能超过20个字符")));
    // The over-long text stays in the edit, so the user can shorten it instead of typing it again.
    QCOMPARE(dlg.edtPassword->text(), typed);
  }
}

// Goes through the registries and the service table instead of constructing the forms, which
// checks that the registrations lead to them.
void TestAccountList::handOvers()
{
  // The window class has its window; the services open the dialogs of this library.
  QVERIFY(WindowClasses::CanOpen(QString::fromLatin1(WindowClass::AccountManager)));
  // Find returns a function that makes the window, hence the second pair of brackets; the pointer
  // takes ownership of the result.
  std::unique_ptr<TChildForm> form(ChildForms::Find(QString::fromLatin1(WindowClass::AccountManager))());
  QCOMPARE(form->GetTitle(), QStringLiteral("账户列表"));
  // The picker through the shell's service: a kind with its wizard is answered, one
  // without (the loan wizard taken out) is said so and answers 0.
  for (const auto &[mask, answer, told] :
       {std::tuple{0x04, 2, false}, std::tuple{0x40, 6, false}, std::tuple{0x40, 0, true}}) {
    // 0x40 is bit 6, the loan kind, so the picker answers 6 while its wizard is registered. The
    // entry that removes the wizard has to come last because the loop does not register it again.
    if (told)
      AcctWizards::Register(6, nullptr);
    m_prompter->requests.clear();
    // Queued first because ShowNewAcctTypeDlg returns only after the picker closes; the timer
    // fires inside the picker's own event loop and presses OK there.
    QTimer::singleShot(0, [] {
      if (auto *dlg = qobject_cast<TNewAcctTypeDlg *>(QApplication::activeModalWidget()))
        dlg->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    QCOMPARE(AcctService::ShowNewAcctTypeDlg(mask), answer);
    QCOMPARE(m_prompter->requests.size(), told ? 1 : 0);
    if (told)
      QCOMPARE(m_prompter->requests.first().text, QStringLiteral("暂时还不能新建“借款与贷款”账户。"));
  }
}

// The main menu's "账户列表(&A)", a register's "查看账户列表" and a double click on a row of
// the list go through the main controller of the run, as the program's own do.
void TestAccountList::controllerHandOvers()
{
  IncDataVersion();  // a window the controller shows reads the book's data when it changed
  // Both fakes live outside the inner block because the controller is given pointers to them and
  // has to be destroyed first.
  TFakeMainWindow main;
  TFakeViewBar bar;
  {
    TMainCtrl ctrl(&main, &bar, main.Panel, &main);
    main.Ctrl = &ctrl;
    RegisterRegisterForms();
    SetRegisterController(&ctrl);
    InstallNewAccountCommands(&ctrl);
    // Declared after ctrl, so it runs before ctrl is destroyed, also when a check returns early.
    // Otherwise the register and command hooks would keep a pointer to a dead controller.
    auto unhook = qScopeGuard([] {
      SetRegisterController(nullptr);
      InstallNewAccountCommands(nullptr);
      ResetCommandServices();
    });
    main.resize(1000, 700);
    main.show();

    const TCommand *menu = Commands::Find(QStringLiteral("AccountManager"));
    // Run is a callable that may be empty, so it is tested along with the pointer before the call.
    QVERIFY(menu && menu->Run);
    TCommandContext context;
    context.Ctrl = &ctrl;
    menu->Run(context);
    auto *list = qobject_cast<TAccountManagerFm *>(ctrl.Current.data());
    QVERIFY2(list, "the main menu did not open the account list");
    QVERIFY(m_prompter->requests.isEmpty());

    // A double click on the cash account's row opens its register.
    list->ShowKind(1);  // 现金
    QVERIFY(list->SelectAccount(Cash));
    const QModelIndex row = list->KVBGAccount->currentIndex();
    QVERIFY(row.isValid());
    // visualRect is in viewport coordinates, hence the mouse events below go to the viewport and
    // not to the table itself.
    const QPoint at = list->KVBGAccount->visualRect(row).center();
    // A double click: the first click's press, then the second's (QTest sends no press with it).
    QTest::mouseClick(list->KVBGAccount->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->KVBGAccount->viewport(), Qt::LeftButton, {}, at);
    // The cast gives null if the list is still the current window, which turns a double click
    // without effect into a failed check.
    auto *reg = qobject_cast<TCashRegisterFm *>(ctrl.Current.data());
    QVERIFY2(reg, "the list did not open the register");
    QCOMPARE(reg->ObjectID, int(Cash));

    // The register's state menu leads back to the list.
    QAction *back = nullptr;
    // The entry is found by its caption, so back stays null when the text differs or the entry is
    // absent.
    for (QAction *a : reg->Overview->StateMenu->actions())
      if (a->text() == QStringLiteral("查看账户列表"))
        back = a;
    QVERIFY(back);
    back->trigger();
    QVERIFY2(qobject_cast<TAccountManagerFm *>(ctrl.Current.data()), "the register did not open the account list");
    QVERIFY(m_prompter->requests.isEmpty());
  }
  // Comes after the block, when the controller is gone but main and bar are still alive.
  FlushDeletes();
}

// The cases create widgets, which need a QApplication rather than a QCoreApplication.
int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestAccountList>(argc, argv);
}
#include "tst_accountlist.moc"
