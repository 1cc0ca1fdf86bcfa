// The insurance wizard: the social-insurance run (one account per type ticked, names
// that collide refuse the whole run, all accounts and openings written together or
// none), the commercial policy's checks at Finish (kind, dates, the premium plan) and
// what Finish writes (the policy, its plan and the premiums already paid, together).

#include "AcctServices.h"
#include "AcctBasicPage.h"
#include "AcctWizards.h"
#include "Calculator.h"
#include "DatetimePicker.h"
#include "DialogForm.h"
#include "DicTableUT.h"
#include "Help.h"
#include "KVBmpButton.h"
#include "InvestAccts.h"
#include "KeyDropDown.h"
#include "KvTest.h"
#include "ModelFixture.h"
#include "NewInsureAcct.h"
#include "PremiumPlanPanel.h"
#include "Prompt.h"
#include "WizardBar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace ModelTest;

namespace {
// Sends a real mouse click instead of calling the slot, so the button reacts as it would for a
// user; a disabled button ignores it and the page stays where it is.
void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

// Lists accounts of kind 13 by ascending ID, so an expected list has to name the accounts a test
// added beforehand first and the wizard's own after them, in the order they were created.
QStringList InsureAcctNames()
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select Name from TBStdAcct where AcctType=13 order by ID"));
  QStringList names;
  for (q.First(); !q.Eof(); q.Next())
    names << q.FieldByName(QStringLiteral("Name")).AsString();
  return names;
}

// The premiums booked: "account name:amount" in the order written.
QStringList Premiums()
{
  TKvQuery q;
  // The premium's account sits in AcctNo1, so the join gives the policy that was paid for, not the
  // account the money came from. Type 46 keeps other bookings of the fixture out of the list.
  q.OpenSQL(QStringLiteral("select b.Name, a.Sum1, a.TDate from TBTransaction a join TBStdAcct b on b.ID=a.AcctNo1 "
                           "where a.TransType=46 order by a.ID"));
  // Amounts are written with two decimals and no thousands separator, so an opening of 30000 reads
  // "人身险:30000.00".
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next())
    rows << q.FieldByName(QStringLiteral("Name")).AsString() + u':'
                + q.FieldByName(QStringLiteral("Sum1")).AsCurrency().Format(2, false);
  return rows;
}
}  // namespace

// Qt Test runs the private slots in declaration order and calls init and cleanup around each data
// row, so a row always starts on a new book with no wizard open. The tests drive one wizard, kept
// in m_wizard, through Open, FillPolicy, Next and Back; those helpers dereference it, so Open has
// to come first.
class TestInsureWizard : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void registeredForKind();
  void helpPageOfTheChoice_data();
  void helpPageOfTheChoice();
  void pageRoads();
  void socialRun_data();
  void socialRun();
  void socialRunAllOrNone();
  void commercialChecks_data();
  void commercialChecks();
  void commercialSaves();
  void commercialAllOrNone();
  void aNewPolicyCountsItsPremiumOnce();

private:
  // Members are destroyed in reverse order, so the wizard goes before the prompter and the book
  // even if cleanup has not run.
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  std::unique_ptr<TNewInsureAcct> m_wizard;
  // Takes a pointer to member, such as &TNewInsureAcct::rbLife, because the wizard whose radio
  // button is meant does not exist until Open creates it.
  TNewInsureAcct &Open(QRadioButton *TNewInsureAcct::*klass);
  // On the summary page the same button is Finish, so one Next too many in a test saves the
  // account.
  void Next() { Click(m_wizard->WizardCtrl->NextButton()); }
  void Back() { Click(m_wizard->WizardCtrl->BackButton()); }
  int Page() const { return m_wizard->WizardCtrl->PageIndex(); }
  // A commercial policy filled as far as its premium page, with the kind chosen.
  void FillPolicy(const QString &name);
};

// The book comes first because the wizards read and write it. The scripted prompter records
// messages in its requests list, which the tests use to tell a refusal from a save.
void TestInsureWizard::init()
{
  m_book = std::make_unique<Book>();
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  InstallAcctWizards();
}

void TestInsureWizard::cleanup()
{
  // The wizard is released while the prompter, the dictionary tables and the book still exist;
  // keep the book last.
  m_wizard.reset();
  m_prompter.reset();
  // Assigning a default-constructed table drops whatever was set in the services, so nothing
  // carries over into the next row.
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
  m_book.reset();
}

// Leaves the wizard on its first page with the given class chosen. PrepareGuide runs before the
// window is shown, and the radio button is set after it so that the test's choice replaces the one
// the guide starts with.
TNewInsureAcct &TestInsureWizard::Open(QRadioButton *TNewInsureAcct::*klass)
{
  m_wizard = std::make_unique<TNewInsureAcct>();
  m_wizard->PrepareGuide();
  m_wizard->show();
  // Clicks and focus checks need a window that is really on screen. A timeout gives a warning and
  // the test goes on, so look for this message first when later page or focus checks fail.
  if (!QTest::qWaitForWindowExposed(m_wizard.get()))
    qWarning("the wizard did not show");
  ((*m_wizard).*klass)->setChecked(true);
  return *m_wizard;
}

// Expects the wizard on its first page and leaves it on the policy page, not beyond it, so a
// caller can still change the kind, dates or years before its own Next. From there the clicks lead
// to the premium page, the plan page, the summary and Finish.
void TestInsureWizard::FillPolicy(const QString &name)
{
  Next();  // to the basic page
  m_wizard->BasicPage->edtAcctName->setText(name);
  Next();  // to the policy page
  m_wizard->edtInsureType0->SetKey(1);  // 终身寿险
}

// Kind 13 is the same number the accounts carry as AcctType. The cast shows that the registry
// builds this wizard and not merely some guide.
void TestInsureWizard::registeredForKind()
{
  std::unique_ptr<TAcctGuideMain> made = AcctWizards::Create(13);
  QVERIFY(dynamic_cast<TNewInsureAcct *>(made.get()));
  QCOMPARE(AcctWizards::CaptionOfKind(13), QStringLiteral("新建保险账户"));
}

// The choice is the radio button's object name, looked up with findChild, so renaming a button
// means changing its row here too. The two commercial classes listed share one page; social
// insurance has its own.
void TestInsureWizard::helpPageOfTheChoice_data()
{
  QTest::addColumn<QString>("choice");
  QTest::addColumn<QString>("page");
  QTest::newRow("social insurance") << "rbSocial" << "web\\e0505.htm";
  QTest::newRow("life insurance") << "rbLife" << "web\\e0504.htm";
  QTest::newRow("property insurance") << "rbProperty" << "web\\e0504.htm";
}

void TestInsureWizard::helpPageOfTheChoice()
{
  // The caption's help button opens the page of what is chosen, through the program's
  // help, which has it.
  QFETCH(QString, choice);
  QFETCH(QString, page);
  THelpCtr help(THelpCtr::DefaultHelpDir());
  QStringList asked;
  // Both hooks capture locals of this function by reference, so they may not outlive it.
  DialogHost().Help = [&asked](const QString &topic) { asked << topic; };
  DialogHost().HasHelp = [&help](const QString &topic) { return help.NamesTopic(topic); };
  TNewInsureAcct &w = Open(&TNewInsureAcct::rbLife);
  w.findChild<QRadioButton *>(choice)->setChecked(true);
  QVERIFY(w.btnCaptionHelp->isVisible());
  QTest::mouseClick(w.btnCaptionHelp, Qt::LeftButton);
  // Puts the default host back before the comparisons, since a failing QCOMPARE returns at once
  // and would leave hooks pointing at dead locals.
  DialogHost() = TDialogHost();
  QCOMPARE(asked, QStringList{page});
  // Asking for the right name is not enough: the page must also resolve to a file in the default
  // help folder.
  QVERIFY(!help.PageFile(page).isEmpty());
}

// Walks one wizard down both roads, so it also shows that going back to the first page and
// changing the class changes the pages that follow.
void TestInsureWizard::pageRoads()
{
  // Social insurance skips the policy pages both ways; a commercial policy's summary
  // page follows its premium page both ways.
  Open(&TNewInsureAcct::rbSocial);
  Next();
  QCOMPARE(Page(), int(TNewInsureAcct::PageBasic));
  Next();
  QCOMPARE(Page(), int(TNewInsureAcct::PageSocial));
  Back();
  QCOMPARE(Page(), int(TNewInsureAcct::PageBasic));
  Back();
  m_wizard->rbProperty->setChecked(true);
  // The class buttons exclude each other: checking property insurance has to release social
  // insurance, or the next clicks would still take the social road.
  QVERIFY(!m_wizard->rbSocial->isChecked());
  // Four clicks from the class choice: basic page, policy page, premium page, plan page.
  for (int i = 0; i < 4; ++i)
    Next();
  QCOMPARE(Page(), int(TNewInsureAcct::PagePlan));
  Next();
  QCOMPARE(Page(), int(TNewInsureAcct::PageConfirm));
  // Finished() is already true on reaching the summary, before anything is saved; it tells that
  // the last page is shown, not that an account exists.
  QVERIFY(m_wizard->WizardCtrl->Finished());
  QVERIFY(m_wizard->mmSummary->toPlainText().contains(QStringLiteral("保险种类：财产险")));
  Back();
  QCOMPARE(Page(), int(TNewInsureAcct::PagePlan));
  // The property class offers its two kinds only.
  QCOMPARE(m_wizard->edtInsureType0->Items().Count(), 3);  // with "<无>"
}

// The numbers in "ticked" index SocialTabs: 0 is the pension, 1 injury, 2 unemployment, 3 medical
// and 5 the housing fund. An account's name is the common name, a hyphen and the type, as in
// "社保-养老".
void TestInsureWizard::socialRun_data()
{
  QTest::addColumn<QStringList>("existing");
  QTest::addColumn<QList<int>>("ticked");
  QTest::addColumn<QString>("message");      // empty: saved
  QTest::addColumn<QStringList>("created");  // the insurance accounts afterwards
  QTest::addColumn<QStringList>("premiums");
  const QList<int> pensionMedical{0, 3};
  QTest::newRow("two types") << QStringList() << pensionMedical << QString()
                             << QStringList{"社保-养老", "社保-医疗"} << QStringList{"社保-养老:1200.00"};
  // The pension's name is free and would come first, yet it must not be created: the names are
  // settled for the whole run before anything stays in the book.
  QTest::newRow("second taken") << QStringList{"社保-医疗"} << pensionMedical << "已有相同名称账户[社保-医疗]"
                                << QStringList{"社保-医疗"} << QStringList();
  QTest::newRow("only type taken") << QStringList{"社保-养老"} << QList<int>{0} << "已有相同名称账户[社保-养老]"
                                       << QStringList{"社保-养老"} << QStringList();
  // A taken name counts only if its type is ticked, so an existing injury account does not stop a
  // pension and medical run.
  QTest::newRow("unticked type taken") << QStringList{"社保-工伤"} << pensionMedical << QString()
                                       << QStringList{"社保-工伤", "社保-养老", "社保-医疗"}
                                       << QStringList{"社保-养老:1200.00"};
  // The common name itself is never given to an account, so an existing "社保" does not collide with
  // "社保-住房公积金". The housing fund has no opening here, hence no premium.
  QTest::newRow("common name taken") << QStringList{"社保"} << QList<int>{5} << QString()
                                     << QStringList{"社保", "社保-住房公积金"} << QStringList();
  QTest::newRow("nothing ticked") << QStringList() << QList<int>() << "请至少选择一种已参保类型！" << QStringList()
                                  << QStringList();
}

void TestInsureWizard::socialRun()
{
  QFETCH(QStringList, existing);
  QFETCH(QList<int>, ticked);
  QFETCH(QString, message);
  QFETCH(QStringList, created);
  QFETCH(QStringList, premiums);
  // Existing accounts get IDs from 100 up; the expected lists rely on the wizard's accounts
  // getting higher ones and so sorting behind them.
  int id = 100;
  for (const QString &name : existing)
    AddAcct(id++, 13, Rmb, name);
  Open(&TNewInsureAcct::rbSocial);
  Next();
  // The blanks around the name are deliberate: the accounts must come out as "社保-养老", with the
  // name trimmed before the type is added.
  m_wizard->BasicPage->edtAcctName->setText(QStringLiteral(" 社保 "));
  Next();
  for (int type : ticked)
    m_wizard->SocialTabs[size_t(type)].ckbJoined->setChecked(true);
  // An opening on the pension is booked when it is ticked; the one on the unticked
  // injury insurance never is.
  m_wizard->SocialTabs[0].edtBala->setText(QStringLiteral("1200"));
  m_wizard->SocialTabs[1].edtBala->setText(QStringLiteral("50"));
  // Counted after the existing accounts are added, so a refused run is measured only against what
  // the wizard itself did.
  const int transBefore = Count(QStringLiteral("TBTransaction"));
  Next();
  Next();  // Finish
  if (message.isEmpty()) {
    // value(0) yields an empty request when the list has none, where first() would need at least
    // one; on failure the unexpected message appears in the test log.
    QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(InsureAcctNames(), created);
    QCOMPARE(Premiums(), premiums);
    // A run creates several accounts but NewID holds one: the last created, which is the last type
    // ticked.
    QCOMPARE(TStdAcct::GetAcctName(m_wizard->NewID()), created.last());
    TInsureAcct saved;
    QVERIFY(saved.Load(m_wizard->NewID()));
    QVERIFY(saved.IsForLife);
    // Social types are stored as 10 plus the tab's index, so a run ending with medical (index 3)
    // gives 13 and the housing fund (index 5) gives 15.
    QCOMPARE(saved.InsureType, 10 + ticked.last());
    return;
  }
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, message);
  QVERIFY(m_wizard->isVisible());
  QCOMPARE(InsureAcctNames(), created);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), transBefore);
  // NewID stays 0 after a refusal, so a caller cannot take a refused run for a new account.
  QCOMPARE(m_wizard->NewID(), 0);
}

void TestInsureWizard::socialRunAllOrNone()
{
  // The third account's own row cannot be written: neither of the two before it, nor
  // their openings, stays in the book.
  Open(&TNewInsureAcct::rbSocial);
  Next();
  m_wizard->BasicPage->edtAcctName->setText(QStringLiteral("单位社保"));
  Next();
  // These become types 10, 12 and 13, created in that order, so the trigger on 13 strikes when two
  // accounts have already been written.
  for (int type : {0, 2, 3})
    m_wizard->SocialTabs[size_t(type)].ckbJoined->setChecked(true);
  m_wizard->SocialTabs[0].edtBala->setText(QStringLiteral("300"));
  Next();
  // Set just before Finish, so the refusal comes from the book during the save and not from one of
  // the wizard's own checks.
  Trigger(QStringLiteral("TBInsure"), QStringLiteral("new.InsureType=13"));
  const int accts = Count(QStringLiteral("TBStdAcct")), trans = Count(QStringLiteral("TBTransaction"));
  Next();
  // Dropped before the comparisons so that the second Finish below meets a book that accepts the
  // row.
  DropTrigger();
  QCOMPARE(m_prompter->requests.size(), 1);
  QVERIFY(m_prompter->requests.first().text.startsWith(TAcctGuideForm::SaveRefusedText()));
  QVERIFY(m_wizard->isVisible());
  QCOMPARE(Count(QStringLiteral("TBStdAcct")), accts);
  QCOMPARE(Count(QStringLiteral("TBInsure")), 0);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), trans);
  QCOMPARE(m_wizard->NewID(), 0);
  // The same run goes through once the book takes it.
  m_prompter->requests.clear();
  // One click is enough: after a refused save the wizard is still on its summary page with the
  // entries intact.
  Next();
  QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
  QCOMPARE(InsureAcctNames(), (QStringList{"单位社保-养老", "单位社保-失业", "单位社保-医疗"}));
  QCOMPARE(Premiums(), QStringList{"单位社保-养老:300.00"});
}

// planKind 0 is a planned payment, 1 a reminder and 2 no plan. "focus" is the object name of the
// field the user is sent back to, empty where the policy is saved.
void TestInsureWizard::commercialChecks_data()
{
  QTest::addColumn<bool>("kind");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<bool>("forLife");
  QTest::addColumn<int>("planKind");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<int>("account");
  QTest::addColumn<QString>("message");  // empty: saved
  QTest::addColumn<QString>("focus");
  const QDate b(2024, 1, 1), e(2044, 1, 1);
  QTest::newRow("no kind") << false << b << e << false << 1 << "" << 0 << "请选择保险种类！" << "edtInsureType0";
  QTest::newRow("ends before it starts") << true << e << b << false << 1 << "" << 0 << "终止日期不能小于生效日期！"
                                         << "edtEndDate0";
  // The same reversed dates as the row above, 2044 to 2024, pass once the policy is for life,
  // because its end date is then not checked against the start.
  QTest::newRow("for life: no date order") << true << e << b << true << 1 << "" << 0 << "" << "";
  QTest::newRow("reminder needs nothing") << true << b << e << false << 1 << "" << 0 << "" << "";
  QTest::newRow("no plan needs nothing") << true << b << e << false << 2 << "" << 0 << "" << "";
  // "0" is typed rather than left out, so the amount is refused for its value. The account is
  // filled in, which leaves the amount as the one thing wrong.
  QTest::newRow("planned without amount") << true << b << e << false << 0 << "0" << Cash << "请输入保险缴费金额！"
                                          << "edtPlanAmount";
  QTest::newRow("planned without account") << true << b << e << false << 0 << "1500" << 0 << "请选择保险缴费账户！"
                                           << "edtPlanAcct";
  QTest::newRow("planned") << true << b << e << false << 0 << "1500" << Cash << "" << "";
}

void TestInsureWizard::commercialChecks()
{
  QFETCH(bool, kind);
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  QFETCH(bool, forLife);
  QFETCH(int, planKind);
  QFETCH(QString, amount);
  QFETCH(int, account);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  Open(&TNewInsureAcct::rbLife);
  FillPolicy(QStringLiteral("寿险"));
  // FillPolicy has already chosen a kind; key 0 is "<无>" and takes that choice back.
  if (!kind)
    m_wizard->edtInsureType0->SetKey(0);
  m_wizard->edtBeginDate0->setDate(begin);
  m_wizard->edtEndDate0->setDate(end);
  m_wizard->ckbIsForLife0->setChecked(forLife);
  m_wizard->edtYears0->setValue(20);
  Next();
  Next();
  TPremiumPlanPanel &plan = *m_wizard->PlanPanel;
  if (!amount.isEmpty()) {
    plan.edtPlanAmount->setFocus();
    plan.edtPlanAmount->selectAll();
    // Typed key by key because setting the text would not be the user's edit that switches the
    // plan to a planned payment.
    QTest::keyClicks(plan.edtPlanAmount, amount);
  }  // typing makes it a planned payment
  plan.edtPlanAcct->SetKey(account);
  // Must follow the typing, which changes the kind by itself; set earlier, the row's kind could be
  // overwritten.
  plan.SetKind(planKind);
  Next();
  Next();  // Finish
  if (message.isEmpty()) {
    QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
    QCOMPARE(InsureAcctNames(), QStringList{"寿险"});
    TInsureAcct saved;
    QVERIFY(saved.Load(m_wizard->NewID()));
    TPremiumPlan stored;
    // A plan is read back even when the kind is none, so that choice is remembered with the policy
    // although it has no schedule row.
    QVERIFY(saved.GetPremiumPlan(stored));
    QCOMPARE(stored.Kind, planKind);
    if (planKind == ppPlanned) {
      QCOMPARE(stored.CashAcct, Cash);
      QCOMPARE(stored.Amount, M(1500));
    }
    // A reminder and a planned payment each take one schedule row; no plan takes none.
    QCOMPARE(Count(QStringLiteral("TBSchedule")), planKind == ppNone ? 0 : 1);
    return;
  }
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, message);
  QVERIFY(m_wizard->isVisible());
  // The check runs at Finish, on the summary page, so the wizard has to turn back to the page of
  // the faulty field before it can take the focus.
  QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
  QVERIFY(InsureAcctNames().isEmpty());
  QCOMPARE(Count(QStringLiteral("TBSchedule")), 0);
}

void TestInsureWizard::commercialSaves()
{
  Open(&TNewInsureAcct::rbInvest);
  FillPolicy(QStringLiteral("分红险"));
  QCOMPARE(m_wizard->edtInsureType0->Items().Count(), 2);  // 投资分红险 and "<无>"
  // The drop-down's keys are one higher than the stored type because 0 stands for "<无>": key 10 is
  // saved as InsureType 9, compared below.
  m_wizard->edtInsureType0->SetKey(10);
  m_wizard->edtAmount0->setText(QStringLiteral("100000"));
  m_wizard->edtBeginDate0->setDate(QDate(2023, 3, 1));
  m_wizard->edtEndDate0->setDate(QDate(2043, 3, 1));
  m_wizard->edtYears0->setValue(10);
  Next();
  // Differs from the policy's start in 2023 on purpose: the premium must be booked under this
  // date, not under BeginDate.
  m_wizard->edtOpenDate0->setDate(QDate(2024, 6, 1));
  m_wizard->edtOpenBala0->setText(QStringLiteral("2500"));
  m_wizard->ckbAsSave0->setChecked(true);
  Next();
  Next();
  Next();
  QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
  TInsureAcct saved;
  QVERIFY(saved.Load(m_wizard->NewID()));
  QCOMPARE(saved.InsureType, 9);
  QCOMPARE(saved.Amount, M(100000));
  QCOMPARE(saved.BeginDate, QDate(2023, 3, 1));
  QCOMPARE(saved.Years, 10);
  QVERIFY(saved.AsSave);
  QVERIFY(!saved.IsForLife);
  QCOMPARE(Premiums(), QStringList{"分红险:2500.00"});
  QCOMPARE(Count(QStringLiteral("TBSchedule")), 1);  // the reminder the wizard starts with
  TKvQuery q;
  QVERIFY(q.OpenSQL(QStringLiteral("select TDate, Description, AcctNo2 from TBTransaction where TransType=46")));
  QCOMPARE(q.FieldByName(QStringLiteral("TDate")).AsDate(), QDate(2024, 6, 1));
  QCOMPARE(q.FieldByName(QStringLiteral("Description")).AsString(), QStringLiteral("新开户[分红险]"));
  // The premium was paid before the book knew the policy, so no paying account is named and no
  // other account's balance is drawn on.
  QCOMPARE(q.FieldByName(QStringLiteral("AcctNo2")).AsInteger(), 0);
}

void TestInsureWizard::commercialAllOrNone()
{
  // The premium already paid cannot be booked: the policy and its plan go with it.
  Open(&TNewInsureAcct::rbLife);
  FillPolicy(QStringLiteral("意外险"));
  Next();
  // Without an amount there would be no premium to book, the trigger would have nothing to refuse
  // and the policy would be saved.
  m_wizard->edtOpenBala0->setText(QStringLiteral("300"));
  Next();
  m_wizard->PlanPanel->SetKind(ppRemind);
  Next();
  // Given without a condition, unlike the one in socialRunAllOrNone, so it does not depend on
  // which row is written.
  Trigger(QStringLiteral("TBTransaction"));
  Next();
  DropTrigger();
  QCOMPARE(m_prompter->requests.size(), 1);
  QVERIFY(m_wizard->isVisible());
  QVERIFY(InsureAcctNames().isEmpty());
  QCOMPARE(Count(QStringLiteral("TBInsure")), 0);
  QCOMPARE(Count(QStringLiteral("TBSchedule")), 0);
  QCOMPARE(m_wizard->NewID(), 0);
}

// The premium already paid of a policy counted as an asset is counted once in the
// balances the pages show, also after a Finish refused first; switching the policy's
// counting afterwards takes it out and puts it back.
void TestInsureWizard::aNewPolicyCountsItsPremiumOnce()
{
  Open(&TNewInsureAcct::rbLife);
  FillPolicy(QStringLiteral("人身险"));
  // Clears the kind so that the first Finish is refused with the premium already entered; a
  // premium counted on that attempt would show up later as 60000 instead of 30000.
  m_wizard->edtInsureType0->SetKey(0);
  Next();
  m_wizard->edtOpenDate0->setDate(Today());
  m_wizard->edtOpenBala0->setText(QStringLiteral("30000"));
  m_wizard->ckbAsSave0->setChecked(true);
  Next();
  Next();
  Next();  // Finish: refused
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, QStringLiteral("请选择保险种类！"));
  // The refusal has led back to the policy page, which is why four clicks follow: premium page,
  // plan page, summary, Finish.
  m_wizard->edtInsureType0->SetKey(1);
  Next();
  Next();
  Next();
  Next();  // Finish
  // Still the one request from the first attempt: the second Finish asked nothing.
  QCOMPARE(m_prompter->requests.size(), 1);
  const int id = m_wizard->NewID();
  QVERIFY(id > 0);
  QCOMPARE(Premiums(), QStringList{"人身险:30000.00"});
  QCOMPARE(AcctObjBalance()->GetAcctBalance(id, true), M(30000));
  // Compares the balances held in memory with sums taken from the database, so a premium added
  // twice in memory shows even if the book is right. It is repeated after each switch because Save
  // has to change both sides alike.
  QCOMPARE(CacheSums(), DatabaseSums());
  TInsureAcct policy;
  QVERIFY(policy.Load(id));
  policy.AsSave = false;
  QVERIFY(policy.Save());
  // The premium is still booked; the balance is zero because the policy no longer counts as an
  // asset.
  QCOMPARE(AcctObjBalance()->GetAcctBalance(id, true), Money());
  QCOMPARE(CacheSums(), DatabaseSums());
  policy.AsSave = true;
  QVERIFY(policy.Save());
  QCOMPARE(AcctObjBalance()->GetAcctBalance(id, true), M(30000));
  QCOMPARE(CacheSums(), DatabaseSums());
}

// The macro supplies main with the application object that widgets need. The moc file is included
// after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestInsureWizard)
#include "tst_insurewizard.moc"
