// The insurance register: what the overview shows of a commercial and of a social
// policy, the re-dating of the premium plan when the policy's start or years change,
// premiums, benefits and surrenders typed into the grid (the activity decides the
// amount column; switching it moves the amount), the footer, and the premium plan
// dialog's checks.
#include "Calculator.h"
#include "ChildForm.h"
#include "GoodsTrans.h"
#include "InsureAcctPlanDlg.h"
#include "InsureRegisterFm.h"
#include "InvestAccts.h"
#include "KeyDropDown.h"
#include "MainCtrl.h"
#include "PremiumPlanPanel.h"
#include "RegisterFixture.h"
#include "RegisterForms.h"
#include "WindowClasses.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>

using namespace ModelTest;
using namespace RegisterTest;

namespace {
// A policy starting 2024-01-01, paid for ten years.
int AddPolicy(const QString &name, int insureType, bool asSave)
{
  TInsureAcct p;
  p.Name = name;
  p.CurrType = Rmb;
  p.InsureType = insureType;
  p.AsSave = asSave;
  // The schedule texts expected further down follow from this start and the ten years: a quarterly
  // plan gives 2024-01-01x40, a yearly one 2024-01-01x10.
  p.BeginDate = QDate(2024, 1, 1);
  p.EndDate = QDate(2044, 1, 1);
  p.Years = 10;
  // QVERIFY cannot stand here, because it expands to a plain return and this function returns an
  // id. A failed save aborts the run instead.
  if (!p.Save())
    qFatal("cannot save the fixture policy");
  return p.ID;
}

// Stores one entry paid from or into Cash and returns its id. The type picks the class: 46 a
// premium, 47 a surrender, anything else a benefit (48 in these tests).
int AddPremium(int policy, const QDate &date, double amount, int type = 46)
{
  std::unique_ptr<TInsurePayFee> t;
  if (type == 46)
    t = std::make_unique<TInsurePayFee>();
  else if (type == 47)
    t = std::make_unique<TInsureOver>();
  else
    t = std::make_unique<TInsureGetFee>();
  t->InsureAcct = policy;
  t->CashAcct = Cash;
  t->SetTransDate(date);
  // The amount is passed as a positive number for the three types. The class gives it its
  // direction, so a benefit of 300 lowers the policy's balance.
  t->SetAmount(M(amount));
  if (!t->Save())
    qFatal("cannot save the fixture premium");
  return t->ID;
}

// Gives the policy's schedules as date, x and repeat count, joined by a bar. An account without a
// schedule gives an empty string, and an unwanted second schedule would show up as extra text.
QString ScheduleText(int acct)
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select BeginDate, RepeatTimes from TBSchedule where AcctID=?"), {acct});
  QStringList rows;
  for (q.First(); !q.Eof(); q.Next())
    rows << q.FieldByName(QStringLiteral("BeginDate")).AsDate().toString(Qt::ISODate) + u'x'
                + QString::number(q.FieldByName(QStringLiteral("RepeatTimes")).AsInteger());
  return rows.join(u'|');
}

// "type:Sum1" of the transaction.
QString Stored(int id)
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select TransType, Sum1 from TBTransaction where ID=?"), {id});
  // An empty string means that there is no such transaction, which cannot be mistaken for a stored
  // amount of zero.
  return q.Eof() ? QString()
                 : QStringLiteral("%1:%2").arg(q.FieldByName(QStringLiteral("TransType")).AsInteger())
                       .arg(q.FieldByName(QStringLiteral("Sum1")).AsCurrency().Format(2, false));
}

// Writes the value column of the named row through the model, the way an editor delegate hands
// over what was typed.
void SetAttr(TAttrGrid *grid, const QString &name, const QString &text)
{
  const int row = grid->Row(name);
  // On failure this leaves the helper but not the calling test function, which still runs on to
  // its own checks.
  QVERIFY(row >= 0);
  grid->Model()->setData(grid->Model()->index(row, 1), text);
  // Lets whatever the edit has posted to the event loop run before the caller reads the book.
  QCoreApplication::processEvents();
}
}  // namespace

class TestInsureRegister : public RegisterCase {
  Q_OBJECT
private slots:
  // QtTest calls init and cleanup around each data row, not just around each test function. The
  // transaction counts below rely on starting from the same book.
  void init() { InitBook(); }
  void cleanup() { DropBook(); }
  void opensThroughRegistry();
  void overviewByKind_data();
  void overviewByKind();
  void redatesPlan_data();
  void redatesPlan();
  void footer();
  void switchMovesAmount_data();
  void switchMovesAmount();
  void gridRefusals_data();
  void gridRefusals();
  void planDialog_data();
  void planDialog();
  void planKindFollowsInput();

private:
  std::unique_ptr<TInsureRegisterFm> Open(int acct, int page, bool gridEdit = false);
};

// Opens the register on a policy that is already in the book; page 0 is the grid, page 1 the
// overview. The editing switch is set and the balances are built before the form exists, and
// ObjectID is set before RefreshData, which reads the register for that account. The caller owns
// the form.
std::unique_ptr<TInsureRegisterFm> TestInsureRegister::Open(int acct, int page, bool gridEdit)
{
  m_settings->SetAllowGridEdit(gridEdit);
  BuildAcctObjBalance();
  auto form = std::make_unique<TInsureRegisterFm>();
  form->ObjectID = acct;
  form->resize(1000, 700);
  form->show();
  form->RefreshData();
  form->SetPage(page);
  return form;
}

void TestInsureRegister::opensThroughRegistry()
{
  const int policy = AddPolicy(QStringLiteral("寿险"), 0, false);
  RegisterRegisterForms();
  // Looks the window up as the main window would, by account type, so this covers the registration
  // and the mapping of type 13 to the insurance register together.
  const TChildFormFactory make = ChildForms::Find(TMainCtrl::RegisterFormOfAcctType(13));
  QVERIFY(make);
  // The factory hands over a bare pointer; the unique_ptr takes ownership of it, and form below is
  // just a typed view of the same window.
  std::unique_ptr<TChildForm> window(make());
  auto *form = qobject_cast<TInsureRegisterFm *>(window.get());
  QVERIFY(form);
  form->ObjectID = policy;
  form->RefreshData();
  QCOMPARE(form->GetTitle(), QStringLiteral("寿险"));
  ChildForms::Clear();
}

// Being commercial depends on the insurance type (0 and 9 here, against 10 and 13), while asSave
// is set separately. The four rows pair both kinds with both values, so a check tied to the wrong
// one of the two fails.
void TestInsureRegister::overviewByKind_data()
{
  QTest::addColumn<int>("insureType");
  QTest::addColumn<bool>("asSave");
  QTest::addColumn<bool>("commercial");
  QTest::newRow("life policy") << 0 << false << true;
  QTest::newRow("investment policy counted as an asset") << 9 << true << true;
  QTest::newRow("social pension counted as an asset") << 10 << true << false;
  QTest::newRow("social medical") << 13 << false << false;
}

void TestInsureRegister::overviewByKind()
{
  QFETCH(int, insureType);
  QFETCH(bool, asSave);
  QFETCH(bool, commercial);
  auto form = Open(AddPolicy(QStringLiteral("保单"), insureType, asSave), 1);
  TAttrGrid *grid = form->Overview->AttrGrid;
  for (const char *name : {"生效日期", "终止日期", "缴费年限", "是否终止", "投保金额"})
    QCOMPARE(grid->At(grid->Row(QString::fromUtf8(name))).Visible, commercial);
  // This row is expected in both kinds: a commercial policy can change it, a social one just shows
  // it.
  QCOMPARE(grid->At(grid->Row(QStringLiteral("终生有效"))).ReadOnly, !commercial);
  QCOMPARE(form->actPlan->isVisible(), commercial);
  QCOMPARE(form->actPlanSep->isVisible(), commercial);
  // The value changes are there only for a policy with a savings part.
  form->SetPage(0);
  QCOMPARE(form->actBalaIn->isEnabled(), asSave);
  QCOMPARE(form->actBalaOut->isEnabled(), asSave);
}

// The repeat count is years times payments a year. Five years paid quarterly give 5 x 4 = 20;
// moving the start keeps the ten years, so 10 x 4 = 40 from the new date.
void TestInsureRegister::redatesPlan_data()
{
  QTest::addColumn<bool>("withPlan");
  QTest::addColumn<QString>("row");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("schedule");
  QTest::newRow("years, quarterly plan") << true << "缴费年限" << "5" << "2024-01-01x20";
  QTest::newRow("start, quarterly plan") << true << "生效日期" << "2025-03-01" << "2025-03-01x40";
  QTest::newRow("years, no plan: none made") << false << "缴费年限" << "5" << "";
  QTest::newRow("description: plan untouched") << true << "账户说明" << "新说明" << "2024-01-01x40";
}

void TestInsureRegister::redatesPlan()
{
  QFETCH(bool, withPlan);
  QFETCH(QString, row);
  QFETCH(QString, typed);
  QFETCH(QString, schedule);
  const int policy = AddPolicy(QStringLiteral("年金"), 2, true);
  if (withPlan) {
    TInsureAcct p;
    QVERIFY(p.Load(policy));
    // A reminder is enough here, since it can be saved without an account or an amount.
    QVERIFY(p.SavePremiumPlan({ppRemind, pfQuarterly, 0, Money()}));
    // Pins the state before the edit. Without it the row that expects an untouched plan could not
    // tell a kept schedule from one rewritten to the same text by the edit's own doing.
    QCOMPARE(ScheduleText(policy), QStringLiteral("2024-01-01x40"));
  }
  auto form = Open(policy, 1);
  SetAttr(form->Overview->AttrGrid, row, typed);
  // The re-dating must happen without asking the user. value(0) gives an empty request when the
  // list is empty, where first() would not be allowed.
  QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
  QCOMPARE(ScheduleText(policy), schedule);
}

void TestInsureRegister::footer()
{
  const int policy = AddPolicy(QStringLiteral("分红险"), 9, true);
  AddPremium(policy, D(1, 10), 1000);
  AddPremium(policy, D(2, 10), 1000);
  AddPremium(policy, D(3, 1), 300, 48);
  auto form = Open(policy, 0);
  // With grid editing off there is no blank entry row at the end, so the count is exactly the
  // three entries, in date order.
  QCOMPARE(form->GridDBQuery->rowCount(), 3);
  // The footer keeps the two directions apart: premiums 1000 + 1000 = 2,000.00 and benefits
  // 300.00. The running balance in the last row nets them to 1,700.00.
  QCOMPARE(form->editsum->text(), QStringLiteral("2,000.00"));
  QCOMPARE(form->editBaba->text(), QStringLiteral("300.00"));
  QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lblAcctType"))->text(), QStringLiteral("账户类型：(人民币)保险"));
  const int bala = form->GridDBQuery->Col(TRegCol::Bala);
  QCOMPARE(form->GridDBQuery->data(form->GridDBQuery->index(2, bala)).toString(), QStringLiteral("1,700.00"));
  const int activity = form->GridDBQuery->Col(TRegCol::TransType);
  QCOMPARE(form->GridDBQuery->data(form->GridDBQuery->index(0, activity)).toString(), QStringLiteral("缴纳保费"));
  QCOMPARE(form->GridDBQuery->data(form->GridDBQuery->index(2, activity)).toString(), QStringLiteral("保费返还"));
  // The benefit row shows its money in the benefit column only.
  const int inc = form->GridDBQuery->Col(TRegCol::Inc), decr = form->GridDBQuery->Col(TRegCol::Decr);
  QCOMPARE(form->GridDBQuery->data(form->GridDBQuery->index(2, inc)).toString(), QString());
  QCOMPARE(form->GridDBQuery->data(form->GridDBQuery->index(2, decr)).toString(), QStringLiteral("300.00"));
}

// The saved column is in the form Stored returns. Premiums are stored positive, surrenders and
// benefits negative, and the policy counts as finished just where the entry ends up as a
// surrender.
void TestInsureRegister::switchMovesAmount_data()
{
  QTest::addColumn<bool>("stored");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<QString>("saved");
  QTest::addColumn<bool>("finished");
  QTest::newRow("new premium becomes a surrender") << false << 46 << 47 << "47:-500.00" << true;
  QTest::newRow("new premium becomes a benefit") << false << 46 << 48 << "48:-500.00" << false;
  QTest::newRow("stored premium becomes a benefit") << true << 46 << 48 << "48:-500.00" << false;
  QTest::newRow("stored benefit becomes a premium") << true << 48 << 46 << "46:500.00" << false;
  // The policy the surrender ended is open again.
  QTest::newRow("stored surrender becomes a premium") << true << 47 << 46 << "46:500.00" << false;
  QTest::newRow("stored surrender becomes a benefit") << true << 47 << 48 << "48:-500.00" << false;
}

void TestInsureRegister::switchMovesAmount()
{
  QFETCH(bool, stored);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(QString, saved);
  QFETCH(bool, finished);
  const int policy = AddPolicy(QStringLiteral("意外险"), 6, false);
  const int id = stored ? AddPremium(policy, D(1, 20), 500, from) : 0;
  auto form = Open(policy, 0, true);
  TRegisterGridModel *grid = form->GridDBQuery;
  // A stored entry is the first row, as the policy has no other. With grid editing on, the last
  // row is the blank one for a new entry.
  const int row = stored ? 0 : grid->rowCount() - 1;
  // ChangeRowType is given a type but no row, so the row to be changed has to be made the current
  // one first.
  form->DBGrid->setCurrentIndex(grid->index(row, grid->Col(TRegCol::TransDate)));
  const int inc = grid->Col(TRegCol::Inc), decr = grid->Col(TRegCol::Decr);
  if (!stored) {
    form->ChangeRowType(from);
    QVERIFY(grid->setData(grid->index(row, inc), QVariant::fromValue(M(500))));
    QVERIFY(!(grid->flags(grid->index(row, decr)) & Qt::ItemIsEditable));
  }
  form->ChangeRowType(to);
  // Picks the column the amount must end in and the one it must leave. From 46 to 48 the 500 goes
  // into Decr and Inc must be zero; from 47 to 48 it stays in Decr.
  const int into = to == 46 ? inc : decr, away = to == 46 ? decr : inc;
  // Checked before the commit: the amount and the editable column change with the activity, not
  // when the row is saved.
  QCOMPARE(grid->ValueAt(row, into).value<Money>(), M(500));
  QVERIFY(grid->ValueAt(row, away).value<Money>().IsZero());
  QVERIFY(grid->flags(grid->index(row, into)) & Qt::ItemIsEditable);
  QVERIFY(!(grid->flags(grid->index(row, away)) & Qt::ItemIsEditable));
  // The answer has to be queued beforehand, because the question is put inside CommitRow. A new
  // row is saved without a question, so nothing is queued for it and no request may turn up.
  if (stored)
    m_prompter->Queue(ID::YES);  // save the changed row
  QVERIFY(grid->CommitRow());
  QVERIFY2(m_prompter->requests.size() == (stored ? 1 : 0), qPrintable(m_prompter->requests.value(0).text));
  const int savedID = grid->KeyOf(row).toInt();
  // A change of type must rewrite the entry under its own id, although another transaction class
  // now stands behind it.
  if (stored)
    QCOMPARE(savedID, id);
  QCOMPARE(Stored(savedID), saved);
  // Loaded afresh, because saving or replacing a surrender changes the policy's finished state in
  // the book.
  TInsureAcct p;
  QVERIFY(p.Load(policy));
  QCOMPARE(p.IsFinished(), finished);
  QCOMPARE(Count(QStringLiteral("TBTransaction")) - 3, 1);  // the fixture's three cash entries aside
}

void TestInsureRegister::gridRefusals_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("message");
  // This row has a valid amount, so the missing activity is the one thing left to refuse.
  QTest::newRow("no activity") << 0 << "500" << "请选择交易活动！";
  QTest::newRow("premium of 0") << 46 << "" << "请输入正确的交费金额！";
  QTest::newRow("benefit of 0") << 48 << "" << "请输入正确的领取金额！";
  QTest::newRow("surrender of 0") << 47 << "" << "请输入正确的领取金额！";
}

void TestInsureRegister::gridRefusals()
{
  QFETCH(int, type);
  QFETCH(QString, amount);
  QFETCH(QString, message);
  const int policy = AddPolicy(QStringLiteral("车险"), 7, false);
  auto form = Open(policy, 0, true);
  TRegisterGridModel *grid = form->GridDBQuery;
  const int row = grid->rowCount() - 1;
  form->DBGrid->setCurrentIndex(grid->index(row, grid->Col(TRegCol::TransDate)));
  if (type > 0)
    form->ChangeRowType(type);
  // A surrender or benefit takes its amount in Decr. Without an activity the amount goes into Inc,
  // like a premium.
  const int column = grid->Col(type == 46 || type == 0 ? TRegCol::Inc : TRegCol::Decr);
  // An empty text is passed as an invalid QVariant, which stands for a blank cell rather than a
  // typed zero.
  grid->setData(grid->index(row, column), amount.isEmpty() ? QVariant() : QVariant::fromValue(M(amount.toDouble())));
  // Gives the row some typed content even where the amount is blank, so that the commit has a row
  // to judge.
  grid->setData(grid->index(row, grid->Col(TRegCol::Description)), QStringLiteral("x"));
  const int before = Count(QStringLiteral("TBTransaction"));
  // A refusal means one message, the row still in edit so the user can correct it, and no
  // transaction written.
  QVERIFY(!grid->CommitRow());
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, message);
  QCOMPARE(grid->EditRow(), row);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), before);
}

void TestInsureRegister::planDialog_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<double>("amount");
  QTest::addColumn<int>("account");
  QTest::addColumn<QString>("message");  // empty: saved
  QTest::addColumn<QString>("schedule");
  // Yearly payments over the policy's ten years make ten repeats.
  QTest::newRow("planned") << 0 << 800.0 << Bank << "" << "2024-01-01x10";
  QTest::newRow("planned without amount") << 0 << 0.0 << Bank << "请输入保险缴费金额！" << "";
  QTest::newRow("planned without account") << 0 << 800.0 << 0 << "请选择保险缴费账户！" << "";
  QTest::newRow("reminder needs neither") << 1 << 0.0 << 0 << "" << "2024-01-01x10";
  QTest::newRow("no plan") << 2 << 0.0 << 0 << "" << "";
}

void TestInsureRegister::planDialog()
{
  QFETCH(int, kind);
  QFETCH(double, amount);
  QFETCH(int, account);
  QFETCH(QString, message);
  QFETCH(QString, schedule);
  const int policy = AddPolicy(QStringLiteral("两全险"), 1, true);
  TInsureAcct p;
  QVERIFY(p.Load(policy));
  TInsureAcctPlanDlg dlg(p);
  dlg.LoadPlan();
  QCOMPARE(dlg.lblAcctName->text(), QStringLiteral("账户名称：两全险"));
  // Stands in for the user's input and replaces what LoadPlan put into the panel.
  dlg.PlanPanel->ShowPlan({kind, pfYearly, account, M(amount)});
  QCOMPARE(dlg.SavePlan(), message.isEmpty());
  QCOMPARE(m_prompter->requests.size(), message.isEmpty() ? 0 : 1);
  if (!message.isEmpty())
    QCOMPARE(m_prompter->requests.first().text, message);
  // A refused plan must leave no schedule behind, and neither may the choice of no plan, which is
  // accepted without a message.
  QCOMPARE(ScheduleText(policy), schedule);
  // One data row gets here, the planned one that is saved, which is why the expected plan can be
  // written out with Bank and 800.
  if (kind == ppPlanned && message.isEmpty()) {
    TPremiumPlan back;
    QVERIFY(p.GetPremiumPlan(back));
    QCOMPARE(back, (TPremiumPlan{ppPlanned, pfYearly, Bank, M(800)}));
  }
}

void TestInsureRegister::planKindFollowsInput()
{
  TPremiumPlanPanel panel;
  panel.LoadAccounts();
  panel.ShowPlan({ppNone, pfYearly, 0, Money()});
  // "不提醒" and a new frequency with neither amount nor account: a reminder.
  panel.cbPlanFreq->setCurrentIndex(1);
  // Setting the index from code does not make a combo box emit activated, which is kept for
  // choices by the user. The test therefore emits it by hand.
  emit panel.cbPlanFreq->activated(1);
  QCOMPARE(panel.Kind(), int(ppRemind));
  // With an account: a planned payment.
  panel.SetKind(ppNone);
  panel.edtPlanAcct->SetKey(Cash);
  emit panel.cbPlanFreq->activated(2);
  QCOMPARE(panel.Kind(), int(ppPlanned));
  // Typing an amount makes it a planned payment whatever was chosen.
  panel.SetKind(ppRemind);
  // Sends key events, so the amount arrives by the same path as a user's typing.
  QTest::keyClicks(panel.edtPlanAmount, QStringLiteral("12"));
  QCOMPARE(panel.Kind(), int(ppPlanned));
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included at
// its end.
QTEST_MAIN(TestInsureRegister)
#include "tst_insureregister.moc"
