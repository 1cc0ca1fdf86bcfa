// The stock, treasury-bond, open-fund, household-goods and foreign-exchange wizards on a
// fixture book: the new-account commands run them; what a finished wizard stores (the
// market's currency, the linked funding account, the opening balance or none) and its
// refusals with the focus on the field.

#include "AcctBankPage.h"
#include "AcctBasicPage.h"
#include "AcctServices.h"
#include "AcctSourcePage.h"
#include "AcctWizards.h"
#include "Calculator.h"
#include "Commands.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "KeyDropDown.h"
#include "KvTest.h"
#include "ModelFixture.h"
#include "NewExchangeAcct.h"
#include "NewNMarketDebtAcct.h"
#include "NewOpenFundAcct.h"
#include "NewPracAcct.h"
#include "NewSecurityAcct.h"
#include "Prompt.h"
#include "WizardBar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using namespace ModelTest;

namespace {
// The currency's key as stored in CurrType; the expected strings below start with it, as in
// "3/0/-", beside 1 for yuan and 2 for US dollars.
constexpr int Hkd = 3;

// Reads one value from the column named v, so each query passed in must alias its result "as v".
// Without a matching row the text is empty, which Stored turns into "-" and toInt() into 0.
QString Value(const QString &sql, const QVariantList &params = {})
{
  TKvQuery q;
  return q.GetValue(sql, QStringLiteral("v"), params);
}

// Jumps straight to the last page and clicks its button, so pages in between are not left one by
// one. A refusal seen after this therefore comes from the checks made at Finish.
void Finish(TAcctGuideForm &wizard)
{
  wizard.WizardCtrl->SetPageIndex(wizard.WizardCtrl->NoteBook()->count() - 1);
  QTest::mouseClick(wizard.WizardCtrl->NextButton(), Qt::LeftButton);
}

QString FocusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

// "currency/linked account/opening type:amount" of a new account ("-" without opening).
QString Stored(int id)
{
  // Sums are stored as whole numbers of ten-thousandths: 2500000 reads "250.0". Dividing by
  // 10000.0 rather than 10000 keeps the fraction. The account is looked for on both sides of the
  // booking, so an opening is found whichever side it was written to.
  const QString opening = Value(QStringLiteral("select TransType || ':' || (Sum1 / 10000.0) as v from TBTransaction "
                                               "where AcctNo1=? or AcctNo2=?"),
                                {id, id});
  return Value(QStringLiteral("select CurrType || '/' || CAcct as v from TBStdAcct where ID=?"), {id}) + u'/'
         + (opening.isEmpty() ? QStringLiteral("-") : opening);
}
}

// The wizards are locals of the test functions, so they are gone before cleanup frees the
// prompter, the dictionary tables and the book they work with.
class TestInvestWizards : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void commandsRunWizards_data();
  void commandsRunWizards();
  void stockWizard_data();
  void stockWizard();
  void stockSummary_data();
  void stockSummary();
  void fundingFollowsCurrency_data();
  void fundingFollowsCurrency();
  void goodsWizard_data();
  void goodsWizard();
  void exchangeWizard();

private:
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

// Runs before each data row, so counts and names in one row are not affected by accounts saved in
// another.
void TestInvestWizards::init()
{
  m_book = std::make_unique<Book>();
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  InstallAcctWizards();
}

void TestInvestWizards::cleanup()
{
  m_prompter.reset();
  // Clears the shared service table between rows, while the book is still open.
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
  m_book.reset();
}

void TestInvestWizards::commandsRunWizards_data()
{
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("caption");
  QTest::newRow("stocks") << "_NewSecurityAcct" << "新建股票账户";
  QTest::newRow("treasury bonds") << "_NewNMarketBondAcct" << "新建国债账户";
  QTest::newRow("open funds") << "_NewOpenFundAcct" << "新建开放式基金账户";
  QTest::newRow("household goods") << "_NewPracAcct" << "新建家居物品账户";
  QTest::newRow("foreign exchange") << "_NewExchangeAcct" << "新建外汇交易账户";
}

// The command opens the wizard modally and does not return until it closes, so the wizard is
// filled in and finished from a timer. Only the name is entered: the defaults have to be enough
// for a save.
void TestInvestWizards::commandsRunWizards()
{
  QFETCH(QString, command);
  QFETCH(QString, caption);
  InstallNewAccountCommands(nullptr);
  // A guard rather than a last line, because a failing check returns from the middle of the
  // function and the commands must be reset then too.
  auto reset = qScopeGuard([] { ResetCommandServices(); });
  const TCommand *c = Commands::Find(command);
  QVERIFY(c && c->Run);
  QString shown;
  // Has to be queued before Run: it fires inside the dialog's own event loop, the only time this
  // test gets control while the wizard is open.
  QTimer::singleShot(0, [&] {
    // If no guide is open the caption stays empty, and the comparison after Run reports it.
    auto *wizard = qobject_cast<TAcctGuideForm *>(QApplication::activeModalWidget());
    if (!wizard)
      return;
    shown = wizard->windowTitle();
    // Found by object name because the five commands open different classes that share this field.
    wizard->findChild<QLineEdit *>(QStringLiteral("edtAcctName"))->setText(QStringLiteral("新账户"));
    Finish(*wizard);
    // A refused Finish leaves the dialog open and Run would never return; closing it lets the test
    // fail on the missing account instead of hanging.
    if (wizard->isVisible())
      wizard->reject();
  });
  TCommandContext context;
  c->Run(context);
  QCOMPARE(shown, caption);
  QVERIFY(Value(QStringLiteral("select ID as v from TBStdAcct where Name='新账户'")).toInt() > 0);
}

// Results are in the form Stored gives: "2/0/0:250.0" is US dollars, no linked account, and an
// opening of type 0 over 250. When "focus" is filled, "result" holds the refusal's text instead.
void TestInvestWizards::stockWizard_data()
{
  QTest::addColumn<int>("market");    // 1-6
  QTest::addColumn<int>("currency");  // in the 币种 drop-down (0: <无>)
  QTest::addColumn<int>("funding");   // 0: 自身; -1: 其它账户 with none chosen
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("result");  // Stored(), or the refusal
  QTest::addColumn<QString>("focus");   // of a refusal
  QTest::newRow("深B股 takes HKD whatever the hidden drop-down holds") << 3 << Rmb << 0 << "0" << "3/0/-" << "";
  QTest::newRow("NASDAQ with an opening in USD") << 5 << Rmb << 0 << "250" << "2/0/0:250.0" << "";
  // The last market is the one that takes its currency from the drop-down, and a negative opening
  // is accepted and stored with its sign.
  QTest::newRow("其它 in the currency chosen") << 6 << Hkd << 0 << "-10" << "3/0/0:-10.0" << "";
  QTest::newRow("其它 without a currency is refused") << 6 << 0 << 0 << "0" << "请选择币种！" << "edtCurrType";
  QTest::newRow("其它账户 without a funding account") << 1 << Rmb << -1 << "0" << "请选择资金账户！" << "edtCapitalAcct";
  QTest::newRow("其它账户: linked, the amount typed before books nothing")
      << 1 << Rmb << int(Cash) << "500" << "1/1/-" << "";
}

void TestInvestWizards::stockWizard()
{
  QFETCH(int, market);
  QFETCH(int, currency);
  QFETCH(int, funding);
  QFETCH(QString, amount);
  QFETCH(QString, result);
  QFETCH(QString, focus);
  const int accounts = Count(QStringLiteral("TBStdAcct"));
  TNewSecurityAcct wizard;
  wizard.PrepareGuide();
  wizard.show();
  // Active, not merely exposed: focusWidget() reports nothing useful for the refusal rows unless
  // the window has the focus.
  QVERIFY(QTest::qWaitForWindowActive(&wizard));
  wizard.BasicPage->edtAcctName->setText(QStringLiteral("股票"));
  // The rows count markets from 1, the combo box from 0: market 3 is index 2. The saved
  // SecuAcctType is compared with the row's number again.
  wizard.edtSecuType->setCurrentIndex(market - 1);
  wizard.BasicPage->edtCurrType->SetKey(currency);
  // Entered before the funding source is chosen, so the linked row can show that an amount left in
  // the field is not booked.
  wizard.SourcePage->edtOpenBalance->setText(amount);
  if (funding != 0) {
    wizard.SourcePage->rbOther->setChecked(true);
    wizard.SourcePage->LoadFunding(1);
    // Turns the row's -1 into key 0, nothing chosen, while a real account key such as Cash passes
    // unchanged.
    wizard.SourcePage->edtCapitalAcct->SetKey(qMax(0, funding));
  }
  wizard.edtCodea->setText(QStringLiteral("0012345678"));
  Finish(wizard);
  if (!focus.isEmpty()) {
    QCOMPARE(m_prompter->requests.size(), 1);
    QCOMPARE(m_prompter->requests.first().text, result);
    QCOMPARE(FocusName(), focus);
    QVERIFY(wizard.isVisible());
    // The refusal must leave no account row behind, not just keep the window open.
    QCOMPARE(Count(QStringLiteral("TBStdAcct")), accounts);
    return;
  }
  QCOMPARE(m_prompter->requests.size(), 0);
  QVERIFY(wizard.NewID() > 0);
  QCOMPARE(Stored(wizard.NewID()), result);
  // The leading zeros have to survive, so the code is kept as text and not as a number.
  QCOMPARE(Value(QStringLiteral("select SecuAcctType || ':' || code1 as v from TBSecurityAcct where AcctID=?"),
                 {wizard.NewID()}),
           QString::number(market) + QStringLiteral(":0012345678"));
}

// Only the lines that differ are given here. The test sets no opening date, so 2024-06-15 is the
// one the page starts with.
void TestInvestWizards::stockSummary_data()
{
  QTest::addColumn<bool>("self");
  QTest::addColumn<QString>("source");  // the lines of the money source
  QTest::newRow("自身") << true << "资金来源：自身\n开户日期：2024-06-15\n开户余额：300.00";
  QTest::newRow("其它账户") << false << "资金来源：其它账户\n资金账户：现金";
}

void TestInvestWizards::stockSummary()
{
  QFETCH(bool, self);
  QFETCH(QString, source);
  TNewSecurityAcct wizard;
  wizard.PrepareGuide();
  wizard.show();
  wizard.BasicPage->edtAcctName->setText(QStringLiteral("港股"));
  // Goes to another market and back to index 0, A shares, so the currency and funding list have to
  // follow both changes.
  wizard.edtSecuType->setCurrentIndex(3);
  wizard.edtSecuType->setCurrentIndex(0);
  // The opening and the funding account are filled in for both rows; the summary must show the one
  // belonging to the chosen source and leave the other out.
  wizard.SourcePage->edtOpenBalance->SetValue(300);
  wizard.SourcePage->rbOther->setChecked(!self);
  wizard.SourcePage->edtCapitalAcct->SetKey(Cash);
  wizard.edtCodea->setText(QStringLiteral("S1"));
  wizard.edtCodeb->setText(QStringLiteral("H2"));
  // The summary is reached by a click from the page before it, as a user would, and nothing is
  // finished or saved.
  wizard.WizardCtrl->SetPageIndex(1);
  QTest::mouseClick(wizard.WizardCtrl->NextButton(), Qt::LeftButton);
  QCOMPARE(wizard.Notebook1->currentIndex(), 2);
  // Back at A shares from H shares: yuan again, and the yuan accounts to fund from.
  QCOMPARE(wizard.edtResult->toPlainText(),
           QStringLiteral("股票账户信息\n账户名称：港股\n说    明：\n所 有 人：<无>\n类    型：A股\n币    种：人民币\n")
               + source + QStringLiteral("\n开户机构：<无>\n股东代码(深)：S1\n股东代码(沪)：H2"));
}

// Account kinds as the wizard registry knows them. Both wizards are used through their common base
// TInvestAcctGuide, so one test serves the two.
void TestInvestWizards::fundingFollowsCurrency_data()
{
  QTest::addColumn<int>("kind");
  QTest::newRow("treasury bonds") << 9;
  QTest::newRow("open funds") << 10;
}

void TestInvestWizards::fundingFollowsCurrency()
{
  QFETCH(int, kind);
  std::unique_ptr<TAcctGuideMain> made = AcctWizards::Create(kind);
  auto *wizard = dynamic_cast<TInvestAcctGuide *>(made.get());
  QVERIFY(wizard);
  wizard->PrepareGuide();
  // A reference to the drop-down's own list, not a copy, so the checks after the currency change
  // see the reloaded entries.
  const TKeyListModel &funding = wizard->SourcePage->edtCapitalAcct->Items();
  QVERIFY(funding.IndexOfKey(Cash) >= 0);
  QVERIFY(funding.IndexOfKey(Forex) < 0);
  // Choosing US dollars offers the accounts that pay in US dollars.
  wizard->BasicPage->edtCurrType->SetKey(Usd);
  // Setting the key is not the user's choice; calling the close-up handler stands for the list
  // being closed, and that is where the funding accounts are expected to change.
  wizard->BasicPage->edtCurrType->OnCloseUp();
  QVERIFY(funding.IndexOfKey(Cash) < 0);
  QVERIFY(funding.IndexOfKey(Forex) >= 0);
  // The account paid from the foreign-exchange account is linked to it, with no opening.
  wizard->show();
  wizard->BasicPage->edtAcctName->setText(QStringLiteral("美元投资"));
  // Typed and then overruled by the linked account: the stored result ends in "-", so the 80 is
  // not booked.
  wizard->SourcePage->edtOpenBalance->setText(QStringLiteral("80"));
  wizard->SourcePage->rbOther->setChecked(true);
  wizard->SourcePage->edtCapitalAcct->SetKey(Forex);
  wizard->SourcePage->edtAcctNo->setText(QStringLiteral("A-1"));
  Finish(*wizard);
  QCOMPARE(m_prompter->requests.size(), 0);
  QCOMPARE(Stored(wizard->NewID()), QStringLiteral("2/3/-"));
  QCOMPARE(Value(QStringLiteral("select AcctNo as v from TBAcctDetail where AcctID=?"), {wizard->NewID()}),
           QStringLiteral("A-1"));
}

// "现金" is the fixture's own cash account, so the last row shows that a name is refused even when
// an account of another kind holds it.
void TestInvestWizards::goodsWizard_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("currency");
  QTest::addColumn<QString>("refusal");  // empty: saved
  QTest::newRow("saved without opening") << "书房" << Rmb << "";
  QTest::newRow("no currency") << "书房" << 0 << "请选择估值币种！";
  QTest::newRow("name taken") << "现金" << Rmb << "已有相同名称账户！";
}

void TestInvestWizards::goodsWizard()
{
  QFETCH(QString, name);
  QFETCH(int, currency);
  QFETCH(QString, refusal);
  const int transactions = Count(QStringLiteral("TBTransaction"));
  TNewPracAcct wizard;
  wizard.PrepareGuide();
  wizard.show();
  wizard.BasicPage->edtAcctName->setText(name);
  wizard.BasicPage->edtCurrType->SetKey(currency);
  wizard.edtOpenDate->setDate(QDate(2024, 1, 2));
  Finish(wizard);
  // Checked before the two outcomes part, because neither a saved account nor a refused one may
  // add a booking; this wizard stores no opening.
  QCOMPARE(Count(QStringLiteral("TBTransaction")), transactions);
  if (!refusal.isEmpty()) {
    QCOMPARE(m_prompter->requests.size(), 1);
    QCOMPARE(m_prompter->requests.first().text, refusal);
    QCOMPARE(wizard.NewID(), 0);
    return;
  }
  QVERIFY(wizard.NewID() > 0);
  // Yuan, no linked account, no opening.
  QCOMPARE(Stored(wizard.NewID()), QStringLiteral("1/0/-"));
  QCOMPARE(Value(QStringLiteral("select AcctType as v from TBStdAcct where ID=?"), {wizard.NewID()}), QStringLiteral("11"));
}

void TestInvestWizards::exchangeWizard()
{
  // No settings object: the setting's default, US dollars.
  TNewExchangeAcct wizard;
  wizard.PrepareGuide();
  // Read after PrepareGuide, which fills in the starting currency, and before the test enters
  // anything.
  QCOMPARE(wizard.BasicPage->edtCurrType->Key(), Usd);
  wizard.show();
  wizard.BasicPage->edtAcctName->setText(QStringLiteral("外汇宝"));
  wizard.BankPage->edtOpenBalance->setText(QStringLiteral("1200"));
  wizard.BankPage->edtAcctNo->setText(QStringLiteral("FX-9"));
  Finish(wizard);
  QCOMPARE(m_prompter->requests.size(), 0);
  QCOMPARE(Stored(wizard.NewID()), QStringLiteral("2/0/0:1200.0"));
  // The opening must also have reached the balances held in memory, not just the transaction table
  // that Stored reads.
  QCOMPARE(AcctObjBalance()->GetAcctBalance(wizard.NewID(), true), Money::Parse(QStringLiteral("1200")));
}

// Written out instead of using QTEST_MAIN so that the run goes through KvTest::RunTests.
// QApplication is named because the wizards are widgets, and the macro records the source path by
// which Qt Test finds test data.
int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestInvestWizards>(argc, argv);
}
#include "tst_investwizards.moc"
