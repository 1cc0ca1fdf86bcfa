// The account-group wizards (one-card, current and deposit passbooks, dual-currency
// credit card) on a fixture book: the shell's road runs them, what a run writes (the
// group, its sub-accounts, their memberships and openings) against the pages filled,
// the refusals (on the page of the field, nothing written), the deposit figures, and a
// save refused part-way that leaves the book as it was.

#include "AccountManagerFm.h"
#include "AcctGroupGuide.h"
#include "AcctServices.h"
#include "AcctWizards.h"
#include "Calculator.h"
#include "DatetimePicker.h"
#include "DepositAcct.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "GroupCardPage.h"
#include "GroupDepositPage.h"
#include "GroupSubPage.h"
#include "KeyDropDown.h"
#include "KvTest.h"
#include "ModelFixture.h"
#include "NewCurrentOneCardAcct.h"
#include "NewDepositOneCardAcct.h"
#include "NewFixedDepositAcct.h"
#include "NewItems.h"
#include "NewOneCardAcct.h"
#include "NewTwoCurrCreditAcct.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "TransObject.h"
#include "WizardBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace ModelTest;

namespace {
int Count(const char *table) { return ModelTest::Count(QString::fromLatin1(table)); }

QString Value(const QString &sql, const QVariantList &params = {})
{
  TKvQuery q;
  return q.GetValue(sql, QStringLiteral("v"), params);
}

struct Snapshot {
  int groups, accts, members, trans, deposits, cards, reminders;
  bool operator==(const Snapshot &) const = default;
};
Snapshot Take()
{
  return {Count("TBAcctGroup"),      Count("TBStdAcct"),      Count("TBAcctRelation"), Count("TBTransaction"),
          Count("TBDepositAcct"),    Count("TBCreditCardAcct"), Count("TBRemindSetting")};
}

QString Focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

std::unique_ptr<TAcctGroupGuide> MakeGuide(int kind)
{
  std::unique_ptr<TAcctGuideMain> guide = AcctWizards::Create(kind);
  auto *form = dynamic_cast<TAcctGroupGuide *>(guide.get());
  if (!form)
    return nullptr;
  guide.release();
  return std::unique_ptr<TAcctGroupGuide>(form);
}

void Next(TAcctGroupGuide &w) { QTest::mouseClick(w.WizardCtrl->NextButton(), Qt::LeftButton); }

// Next through every page to the summary; false when a page refused.
bool NextToEnd(TAcctGroupGuide &w)
{
  while (w.Notebook1->currentIndex() < w.Notebook1->count() - 1) {
    const int before = w.Notebook1->currentIndex();
    Next(w);
    if (w.Notebook1->currentIndex() == before)
      return false;
  }
  return true;
}

void Finish(TAcctGroupGuide &w)
{
  w.WizardCtrl->SetPageIndex(w.Notebook1->count() - 1);
  Next(w);  // Finish on the last page
}

// The sections of the summary: blocks separated by an empty line.
int Sections(const TAcctGroupGuide &w) { return w.edtResult->toPlainText().split(QStringLiteral("\n\n")).size(); }

int AcctIDOfName(const QString &name)
{
  return Value(QStringLiteral("select ID as v from TBStdAcct where Name=?"), {name}).toInt();
}

// Fills sub-account page i with a name ("" leaves it blank); a deposit page gets a term
// of a year, which the book's rate table knows.
void Fill(TAcctGroupGuide &w, int page, const QString &name)
{
  if (page >= w.SubPages.size())
    return;
  w.SubPages[page]->edtName->setText(name);
  if (auto *deposit = qobject_cast<TGroupDepositPage *>(w.SubPages[page]))
    deposit->ZCZQ.edtTerm->setValue(12);
}
}  // namespace

class TestGroupWizards : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void handOver_data();
  void handOver();
  void bankNamesCard();
  void cardCurrencyRefillsFunding();
  void addedCurrencyReachesEveryList_data();
  void addedCurrencyReachesEveryList();
  void saves_data();
  void saves();
  void refusals_data();
  void refusals();
  void refusedSaveWritesNothing();
  void depositFigures();
  void dualCardAmounts();

private:
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  std::unique_ptr<TAcctGroupGuide> m_wizard;
  TAcctGroupGuide &Open(int kind);
};

void TestGroupWizards::init()
{
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<Book>();
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  InstallAcctWizards();
}

void TestGroupWizards::cleanup()
{
  m_wizard.reset();
  DropTrigger();
  m_prompter.reset();
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

TAcctGroupGuide &TestGroupWizards::Open(int kind)
{
  m_wizard = MakeGuide(kind);
  if (!m_wizard)
    qFatal("no group wizard for kind %d", kind);
  m_wizard->PrepareGuide();
  m_wizard->show();
  if (!QTest::qWaitForWindowActive(m_wizard.get()))
    qWarning("the wizard did not show");
  return *m_wizard;
}

void TestGroupWizards::handOver_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("className");
  QTest::addColumn<QList<int>>("subKinds");  // account kinds of the sub-accounts written
  QTest::newRow("一卡通") << 14 << "TNewOneCardAcct" << QList<int>{2};
  QTest::newRow("活期一本通") << 15 << "TNewCurrentOneCardAcct" << QList<int>{2};
  QTest::newRow("定期一本通") << 16 << "TNewDepositOneCardAcct" << QList<int>{5};
  QTest::newRow("双币信用卡") << 17 << "TNewTwoCurrCreditAcct" << QList<int>{3, 3};
}

void TestGroupWizards::handOver()
{
  QFETCH(int, kind);
  QFETCH(QString, className);
  QFETCH(QList<int>, subKinds);
  const Snapshot before = Take();
  QString shown;
  bool driven = false;
  QTimer::singleShot(0, [&] {
    auto *w = qobject_cast<TAcctGroupGuide *>(QApplication::activeModalWidget());
    if (!w)
      return;
    auto close = qScopeGuard([w] {
      if (w->isVisible())
        w->reject();
    });
    shown = QString::fromLatin1(w->metaObject()->className());
    w->CardPage->edtName->setText(QStringLiteral("工资卡"));
    Fill(*w, 0, QString());
    if (kind == 17)
      w->SubPages[1]->edtCurrType->SetKey(Usd);
    if (!NextToEnd(*w))
      return;
    Next(*w);  // Finish
    driven = true;
  });
  const int id = TNewItems(nullptr).NewAccountOfType(kind, 0, false);
  QCOMPARE(shown, className);
  QVERIFY2(driven, "a page refused to move on");
  QCOMPARE(m_prompter->requests.size(), 0);
  QVERIFY(id > 0);
  const int group = Value(QStringLiteral("select ID as v from TBAcctGroup where Name='工资卡'")).toInt();
  QVERIFY(group > 0);
  QCOMPARE(Count("TBStdAcct"), before.accts + subKinds.size());
  QList<int> kinds;
  TKvQuery q;
  QVERIFY(q.OpenSQL(QStringLiteral("select a.AcctType from TBAcctRelation r join TBStdAcct a on a.ID=r.AcctID "
                                   "where r.GroupID=? order by a.ID"), {group}));
  for (; !q.Eof(); q.Next())
    kinds << q.FieldByName(QStringLiteral("AcctType")).AsInteger();
  QCOMPARE(kinds, subKinds);
  QCOMPARE(Value(QStringLiteral("select Name as v from TBStdAcct where ID=?"), {id}), QStringLiteral("工资卡-基本子账户"));
  // The account list shows the group with its sub-accounts.
  TAccountManagerFm list;
  list.RefreshData();
  list.ShowGroup(group);
  QCOMPARE(list.AccountModel->Rows().size(), subKinds.size());
  QVERIFY(list.AccountModel->RowOfID(id) >= 0);
}

void TestGroupWizards::bankNamesCard()
{
  Exec(QStringLiteral("insert into TBPerson (Name, Type, Icon) values ('工商银行', 2, 1), ('招商银行', 2, 5)"));
  RecreateDicTableList();
  TAcctGroupGuide &w = Open(14);
  TKVDropDownList *bank = w.CardPage->edtBank;
  QList<int> banks;
  for (int i = 0; i < bank->Items().Count(); ++i)
    if (bank->Items().KeyAt(i) > 0)
      banks << bank->Items().KeyAt(i);
  QCOMPARE(banks.size(), 2);
  auto choose = [&](int key) {
    bank->SetKey(key);
    bank->OnCloseUp();
  };
  choose(banks[0]);
  QCOMPARE(w.CardPage->edtName->text(), u'(' + bank->TextOfKey(banks[0]) + QStringLiteral(")一卡通"));
  // A name a bank gave follows the next bank; a name the user typed stays.
  choose(banks[1]);
  QCOMPARE(w.CardPage->edtName->text(), u'(' + bank->TextOfKey(banks[1]) + QStringLiteral(")一卡通"));
  w.CardPage->edtName->setText(QStringLiteral("我的工资卡"));
  choose(banks[0]);
  QCOMPARE(w.CardPage->edtName->text(), QStringLiteral("我的工资卡"));
  // Next fills a blank base name after the card.
  Next(w);
  QCOMPARE(w.Notebook1->currentIndex(), 1);
  QCOMPARE(w.SubPages[0]->edtName->text(), QStringLiteral("我的工资卡-基本子账户"));
}

void TestGroupWizards::cardCurrencyRefillsFunding()
{
  TAcctGroupGuide &w = Open(16);
  TGroupSubPage *base = w.SubPages[0];
  base->edtCapital->SetKey(Cash);
  QVERIFY(base->edtCapital->Items().IndexOfKey(Cash) >= 0);
  QVERIFY(base->edtCapital->Items().IndexOfKey(Forex) < 0);
  // The base deposit follows the card into dollars: dollar accounts pay for it now.
  w.CardPage->edtCurrType->SetKey(Usd);
  w.CardPage->edtCurrType->OnCloseUp();
  QCOMPARE(base->edtCurrType->Key(), int(Usd));
  QVERIFY(!base->edtCurrType->isEnabled());
  QVERIFY(base->edtCapital->Items().IndexOfKey(Forex) >= 0);
  QVERIFY(base->edtCapital->Items().IndexOfKey(Cash) < 0);
  QCOMPARE(base->edtCapital->Key(), 0);
  // ... and its rate is the dollar rate of its term, looked up again.
  auto *deposit = qobject_cast<TGroupDepositPage *>(base);
  deposit->ZCZQ.edtTerm->setValue(12);
  const std::optional<double> usd = TNewFixedDepositAcct::LookupRatePercent(12, dkLumpSum, Usd);
  const std::optional<double> rmb = TNewFixedDepositAcct::LookupRatePercent(12, dkLumpSum, Rmb);
  QVERIFY(rmb);
  const QString usdText = usd ? TNewFixedDepositAcct::RateText(*usd) : QString();  // empty: none known
  QVERIFY(usdText != TNewFixedDepositAcct::RateText(*rmb));
  QCOMPARE(deposit->ZCZQ.edtRate->text(), usdText);
  w.CardPage->edtCurrType->SetKey(Rmb);
  w.CardPage->edtCurrType->OnCloseUp();
  QCOMPARE(deposit->ZCZQ.edtRate->text(), TNewFixedDepositAcct::RateText(*rmb));
}

void TestGroupWizards::addedCurrencyReachesEveryList_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("asker");  // -1: the card's currency list, else that sub-account page's
  QTest::newRow("one-card: the card") << 14 << -1;
  QTest::newRow("one-card: deposit 2") << 14 << 4;
  QTest::newRow("deposit passbook: the card") << 16 << -1;
  QTest::newRow("dual-currency card: the second card") << 17 << 1;
}

// A currency added through one currency list of a run is listed in every one; the
// others keep their choice, and the base sub-account follows the card to it.
void TestGroupWizards::addedCurrencyReachesEveryList()
{
  QFETCH(int, kind);
  QFETCH(int, asker);
  TAcctGroupGuide &w = Open(kind);
  w.SubPages[1]->edtCurrType->SetKey(Usd);
  w.SubPages[1]->edtCurrType->OnCloseUp();
  int added = 0;
  SetAddDictionaryItemHook([&added](const QString &kind, int, TKeyListModel &dropDown) {
    if (kind != QStringLiteral("Currency"))
      return 0;
    TCurrencyObj baht;
    baht.ChineseName = QStringLiteral("泰铢");
    baht.EnglishAbbr = QStringLiteral("THB");
    if (!baht.Save())
      return 0;
    RecreateDicTableList();  // the fixture book has no dictionary service
    LoadCurrencyDropDown(dropDown);
    added = baht.ID;
    return baht.ID;
  });
  auto unhook = qScopeGuard([] { SetAddDictionaryItemHook({}); });
  TKVDropDownList *list = asker < 0 ? w.CardPage->edtCurrType : w.SubPages[asker]->edtCurrType;
  QTimer::singleShot(0, [] {
    if (TDropFM *drop = TDropFM::Active())
      QTest::mouseClick(drop->AddNewButton(), Qt::LeftButton);
  });
  list->DropDown();
  QVERIFY(added > 0);
  QCOMPARE(list->Key(), added);
  QList<TKVDropDownList *> lists{w.CardPage->edtCurrType};
  for (TGroupSubPage *page : w.SubPages)
    lists << page->edtCurrType;
  for (TKVDropDownList *each : lists)
    QVERIFY2(each->Items().IndexOfKey(added) >= 0, qPrintable(each->objectName()));
  TGroupSubPage *base = w.SubPages[0];
  QCOMPARE(base->edtCurrType->Key(), asker < 0 ? added : int(Rmb));
  QCOMPARE(w.CardPage->edtCurrType->Key(), asker < 0 ? added : int(Rmb));
  QCOMPARE(w.SubPages[1]->edtCurrType->Key(), asker == 1 ? added : int(Usd));
  // The funding lists follow their page's currency: no account is in baht yet.
  TGroupSubPage *moved = asker < 0 ? base : w.SubPages[asker];
  QVERIFY(moved->edtCapital->Items().IndexOfKey(Cash) < 0);
  QVERIFY(moved->edtCapital->Items().IndexOfKey(Forex) < 0);
  if (asker >= 0)
    QVERIFY(base->edtCapital->Items().IndexOfKey(Cash) >= 0);
}

void TestGroupWizards::saves_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QStringList>("names");     // of the sub-account pages in order; "" left blank
  QTest::addColumn<QList<int>>("currencies"); // of the sub-accounts written
  QTest::addColumn<int>("sections");          // of the summary
  QTest::newRow("one-card: card and base only") << 14 << QStringList{"主卡"} << QList<int>{Rmb} << 2;
  QTest::newRow("one-card: current 2 and deposit 1, not current 1")
      << 14 << QStringList{"主卡", "", "美元活期", "三年定期", ""} << QList<int>{Rmb, Usd, Rmb} << 4;
  QTest::newRow("current passbook, both currents") << 15 << QStringList{"本币", "子一", "子二"}
                                                   << QList<int>{Rmb, Rmb, Rmb} << 4;
  QTest::newRow("deposit passbook: card and base only") << 16 << QStringList{"定期本"} << QList<int>{Rmb} << 2;
  QTest::newRow("deposit passbook with its second") << 16 << QStringList{"定期本", "定期二"} << QList<int>{Rmb, Rmb} << 3;
  QTest::newRow("dual-currency card") << 17 << QStringList{"人民币卡", "美元卡"} << QList<int>{Rmb, Usd} << 3;
}

void TestGroupWizards::saves()
{
  QFETCH(int, kind);
  QFETCH(QStringList, names);
  QFETCH(QList<int>, currencies);
  QFETCH(int, sections);
  const Snapshot before = Take();
  TAcctGroupGuide &w = Open(kind);
  w.CardPage->edtName->setText(QStringLiteral("家用卡"));
  for (int i = 0; i < names.size(); ++i)
    Fill(w, i, names[i]);
  // Sub-accounts after the base choose their own currency where they are in another.
  int written = 0;
  for (int i = 0; i < names.size(); ++i)
    if (!names[i].isEmpty()) {
      if (i > 0)
        w.SubPages[i]->edtCurrType->SetKey(currencies[written]);
      ++written;
    }
  QVERIFY(NextToEnd(w));
  QCOMPARE(Sections(w), sections);
  Next(w);  // Finish
  QCOMPARE(m_prompter->requests.size(), 0);
  QVERIFY(!w.isVisible());
  const Snapshot after = Take();
  QCOMPARE(after.groups, before.groups + 1);
  QCOMPARE(after.accts, before.accts + currencies.size());
  QCOMPARE(after.members, before.members + currencies.size());
  QCOMPARE(after.trans, before.trans);  // no opening balance entered
  const int group = Value(QStringLiteral("select max(ID) as v from TBAcctGroup")).toInt();
  QCOMPARE(Value(QStringLiteral("select Name as v from TBAcctGroup where ID=?"), {group}), QStringLiteral("家用卡"));
  QStringList written2, expected;
  TKvQuery q;
  QVERIFY(q.OpenSQL(QStringLiteral("select a.Name, a.CurrType from TBAcctRelation r join TBStdAcct a on a.ID=r.AcctID "
                                   "where r.GroupID=? order by a.ID"), {group}));
  for (; !q.Eof(); q.Next())
    written2 << q.FieldByName(QStringLiteral("Name")).AsString() + u':'
                    + QString::number(q.FieldByName(QStringLiteral("CurrType")).AsInteger());
  int c = 0;
  for (const QString &name : names)
    if (!name.isEmpty())
      expected << name + u':' + QString::number(currencies[c++]);
  QCOMPARE(written2, expected);
  QCOMPARE(w.NewID(), AcctIDOfName(names.first()));
}

void TestGroupWizards::refusals_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("card");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<bool>("viaNext");  // Next on the page of the refusal, else Finish
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("focus");  // empty: not asked
  const QString cur1Taken = QStringLiteral("活期子账户1的名称已存在，清重新输入！");
  QTest::newRow("card name blank") << 14 << "  " << QStringList{"主卡"} << false << "请输入一卡通名称！" << 0 << "edtName";
  QTest::newRow("card name of another group") << 15 << "旧一本通" << QStringList{"主卡"} << false
                                             << "已有相同名称的一本通存在，请重新输入一本通名称！" << 0 << "edtName";
  QTest::newRow("base name of an account") << 14 << "卡" << QStringList{"活期"} << false
                                          << "基本子账户的名称已存在，清重新输入！" << 1 << "edtBaseChildName";
  QTest::newRow("current 1 like the base, other case") << 14 << "卡" << QStringList{"Salary", "salary "} << false
                                                      << cur1Taken << 2 << "edtCurrChild1Name";
  QTest::newRow("current 1 like the base, on Next") << 14 << "卡" << QStringList{"Salary", "SALARY"} << true
                                                   << cur1Taken << 2 << "edtCurrChild1Name";
  QTest::newRow("deposit passbook: second like the base") << 16 << "卡" << QStringList{"Term", "tERM"} << false
                                                         << "定期子账户1的名称已存在，清重新输入！" << 2
                                                         << "edtDepositChild2Name";
  QTest::newRow("dual card: second card blank") << 17 << "卡" << QStringList{"人民币卡", " "} << false
                                               << "信用卡子账户1名称不能为空！" << 2 << "edtCurrChild1Name";
  QTest::newRow("dual card: both in the base currency") << 17 << "卡" << QStringList{"人民币卡", "美元卡"} << true
                                                       << "卡内子账户1的币种和卡内基本子账户的币种相同，请重新选择！"
                                                       << 2 << "";
}

void TestGroupWizards::refusals()
{
  QFETCH(int, kind);
  QFETCH(QString, card);
  QFETCH(QStringList, names);
  QFETCH(bool, viaNext);
  QFETCH(QString, message);
  QFETCH(int, page);
  QFETCH(QString, focus);
  Exec(QStringLiteral("insert into TBAcctGroup (Name) values ('旧一本通')"));
  const Snapshot before = Take();
  TAcctGroupGuide &w = Open(kind);
  w.CardPage->edtName->setText(card);
  for (int i = 0; i < names.size(); ++i)
    Fill(w, i, names[i]);
  if (viaNext) {
    w.WizardCtrl->SetPageIndex(page);
    Next(w);
  } else {
    Finish(w);
  }
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, message);
  QCOMPARE(w.Notebook1->currentIndex(), page);
  if (!focus.isEmpty())
    QCOMPARE(Focused(), focus);
  if (auto *deposit = qobject_cast<TGroupDepositPage *>(w.Notebook1->currentWidget()))
    QCOMPARE(deposit->pgcDeposit->currentIndex(), 0);
  QVERIFY(w.isVisible());
  QCOMPARE(w.CardPage->edtName->text(), card);
  QVERIFY(Take() == before);
}

void TestGroupWizards::refusedSaveWritesNothing()
{
  const Snapshot before = Take();
  TAcctGroupGuide &w = Open(14);
  w.CardPage->edtName->setText(QStringLiteral("工资卡"));
  Fill(w, 0, QStringLiteral("工资卡主账户"));
  Fill(w, 1, QStringLiteral("备用"));
  Fill(w, 3, QStringLiteral("一年定期"));
  w.SubPages[3]->edtOpenBala->setText(QStringLiteral("5000"));
  // The group, the base and current 1 are written before the deposit's opening fails.
  Trigger(QStringLiteral("TBTransaction"));
  QVERIFY(NextToEnd(w));
  Next(w);
  QCOMPARE(m_prompter->requests.size(), 1);
  QVERIFY(m_prompter->requests.first().text.startsWith(TAcctGuideForm::SaveRefusedText()));
  QVERIFY(w.isVisible());
  QCOMPARE(w.NewID(), 0);
  QVERIFY(Take() == before);
  // Once the book takes it, the same run saves everything.
  DropTrigger();
  Next(w);
  QCOMPARE(m_prompter->requests.size(), 1);
  const Snapshot after = Take();
  QCOMPARE(after.groups, before.groups + 1);
  QCOMPARE(after.accts, before.accts + 3);
  QCOMPARE(after.trans, before.trans + 1);
  QCOMPARE(AcctObjBalance()->GetAcctBalance(AcctIDOfName(QStringLiteral("一年定期")), true), Money::Parse("5000"));
}

void TestGroupWizards::depositFigures()
{
  TAcctGroupGuide &w = Open(14);
  auto *page = qobject_cast<TGroupDepositPage *>(w.SubPages[3]);
  QVERIFY(page);
  page->edtOpenDate->setDate(QDate(2024, 1, 10));
  emit page->edtOpenDate->editingFinished();
  page->edtType->SetKey(dkLumpSum);
  page->edtType->OnCloseUp();
  page->ZCZQ.edtTerm->setValue(12);
  const QString lumpRate = page->ZCZQ.edtRate->text();
  QVERIFY2(!lumpRate.isEmpty(), "the book's table has a 12-month lump-sum rate");
  // 零存整取: the tab of its own, the rate of its own table looked up again at once.
  page->edtType->SetKey(dkInstalmentIn);
  page->edtType->OnCloseUp();
  QVERIFY(!page->pgcDeposit->isTabVisible(1));
  QVERIFY(page->pgcDeposit->isTabVisible(2));
  QCOMPARE(page->pgcDeposit->tabText(2), QStringLiteral("零存整取存单"));
  page->LCZQ.edtTerm->setValue(12);
  const std::optional<double> rate = TNewFixedDepositAcct::LookupRatePercent(12, dkInstalmentIn, Rmb);
  QVERIFY(rate);
  QCOMPARE(page->LCZQ.edtRate->text(), TNewFixedDepositAcct::RateText(*rate));
  page->LCZQ.edtInitSum->setText(QStringLiteral("100"));
  page->edtOpenBala->setText(QStringLiteral("300"));
  const Money instalments =
      TFixedDepositAcct::CalcEndAmount(dkInstalmentIn, page->ckbTaxDeduct->isChecked(), QDate(2024, 1, 10), 100, 12, *rate);
  QVERIFY(instalments > Money::Parse("1200"));
  QCOMPARE(DialogFields::AmountOf(*page->LCZQ.edtEndSum), instalments + Money::Parse("300"));
  // 教育储蓄 hides the tax box; 整存整取 shows it again, unticked.
  page->edtType->SetKey(dkEducation);
  page->edtType->OnCloseUp();
  QVERIFY(page->ckbTaxDeduct->isHidden());
  page->edtType->SetKey(dkLumpSum);
  page->edtType->OnCloseUp();
  QVERIFY(!page->ckbTaxDeduct->isHidden());
  QVERIFY(!page->ckbTaxDeduct->isChecked());

  // A deposit passbook whose base is 定活两便 saves it with the reminder off.
  m_wizard.reset();
  TAcctGroupGuide &p = Open(16);
  p.CardPage->edtName->setText(QStringLiteral("定期一本通"));
  auto *base = qobject_cast<TGroupDepositPage *>(p.SubPages[0]);
  base->edtName->setText(QStringLiteral("随时取"));
  base->edtType->SetKey(dkNoTerm);
  base->edtType->OnCloseUp();
  base->edtOpenBala->setText(QStringLiteral("800"));
  QVERIFY(NextToEnd(p));
  Next(p);
  QCOMPARE(m_prompter->requests.size(), 0);
  const int id = AcctIDOfName(QStringLiteral("随时取"));
  QCOMPARE(p.NewID(), id);
  QCOMPARE(Value(QStringLiteral("select type as v from TBDepositAcct where AcctID=?"), {id}).toInt(), int(dkNoTerm));
  QCOMPARE(Value(QStringLiteral("select RemindFlag as v from TBDepositAcct where AcctID=?"), {id}).toInt(), 0);
  QCOMPARE(AcctObjBalance()->GetAcctBalance(id, true), Money::Parse("800"));
}

void TestGroupWizards::dualCardAmounts()
{
  const Snapshot before = Take();
  TAcctGroupGuide &w = Open(17);
  auto *base = qobject_cast<TGroupAcctPage *>(w.SubPages[0]);
  auto *second = qobject_cast<TGroupAcctPage *>(w.SubPages[1]);
  w.CardPage->edtName->setText(QStringLiteral("双币卡"));
  Next(w);
  QCOMPARE(second->edtName->text(), QStringLiteral("双币卡-卡内子账户1"));
  base->edtOpenBala->setText(QStringLiteral("-250.5"));
  base->edtCapital->SetKey(Cash);
  second->edtCurrType->SetKey(Usd);
  second->edtLimitation->setText(QStringLiteral("1000"));
  second->edtOpenBala->setText(QStringLiteral("-20"));
  QVERIFY(NextToEnd(w));
  // The summary shows the amounts as they are saved, with two decimals.
  const QStringList summary = w.edtResult->toPlainText().split(u'\n');
  QVERIFY(summary.contains(QStringLiteral("开户余额：-250.50")));
  QVERIFY(summary.contains(QStringLiteral("透支限额：1000.00")));
  QVERIFY(summary.contains(QStringLiteral("信用卡子账户1信息")));
  Next(w);
  QCOMPARE(m_prompter->requests.size(), 0);
  const int baseID = AcctIDOfName(QStringLiteral("双币卡-基本子账户"));
  const int secondID = AcctIDOfName(QStringLiteral("双币卡-卡内子账户1"));
  // The debt on a card is booked negative: a transfer from the cash account, an adjustment.
  QCOMPARE(AcctObjBalance()->GetAcctBalance(baseID, true), Money::Parse("-250.5"));
  QCOMPARE(AcctObjBalance()->GetAcctBalance(Cash, true), Money::Parse("250.5"));
  QCOMPARE(AcctObjBalance()->GetAcctBalance(secondID, true), Money::Parse("-20"));
  QCOMPARE(Value(QStringLiteral("select Limited as v from TBCreditCardAcct where AcctID=?"), {baseID}).toLongLong(), 0);
  QCOMPARE(Money::FromRaw(Value(QStringLiteral("select Limited as v from TBCreditCardAcct where AcctID=?"), {secondID})
                              .toLongLong()),
           Money::Parse("1000"));
  QCOMPARE(Take().reminders, before.reminders);
}

QTEST_MAIN(TestGroupWizards)
#include "tst_groupwizards.moc"
