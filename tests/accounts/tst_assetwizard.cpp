// The major-asset wizard: the account with its opening value as one table (nothing for
// a value of 0, a negative increment for a negative one), the loan it is linked to, the
// checks of its pages, a save the book refuses, and the two ways it meets the loan
// wizard: run for a new loan, and running it for a new asset.
#include "AcctGuideForm.h"
#include "AcctServices.h"
#include "AcctWizards.h"
#include "Calculator.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "InvestAccts.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "NewAssetAcct.h"
#include "NewItems.h"
#include "Prompt.h"
#include "WizardBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

using namespace ModelTest;

namespace {
constexpr int Loan = 30, OtherLoan = 31;

int AcctCount() { return Count(QStringLiteral("TBStdAcct")); }
int TransCount() { return Count(QStringLiteral("TBTransaction")); }
void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

// "name|asset name|value|loan" of a stored asset account.
QString Stored(int id)
{
  TAssetAcct acct;
  if (!acct.Load(id))
    return QStringLiteral("-");
  return QStringList{acct.Name, acct.AssetName, acct.AssetValue.Format(2), QString::number(acct.DebtAcctID)}.join(u'|');
}

// Stands in for the loan wizard: answers its loan and remembers the asset it was given.
class TLoanGuideStub : public TAcctGuideMain {
public:
  TLoanGuideStub(int answer, int linked, QList<int> &runs) : m_answer(answer), m_linked(linked), m_runs(runs) {}
  int Run(int) override
  {
    m_runs << m_linked;
    return m_answer;
  }

private:
  int m_answer, m_linked;
  QList<int> &m_runs;
};

// Fills the two pages as a user does; loan: "none", "new" or the id of a loan to pick.
void FillPages(TNewAssetAcct &wizard, const QString &name, const QString &assetName, const QString &value)
{
  wizard.edtAcctName0->clear();
  TypeText(wizard.edtAcctName0, name);
  Click(wizard.WizardCtrl->NextButton());
  TypeAmount(wizard.edtAssetValue0, value);
  TypeText(wizard.edtAssetName0, assetName);
}
}  // namespace

class TestAssetWizard : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void toFinish_data();
  void toFinish();
  void refusals_data();
  void refusals();
  void refusedSaveWritesNothing_data();
  void refusedSaveWritesNothing();
  void runForANewLoan();
  void askedLoan_data();
  void askedLoan();

private:
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

void TestAssetWizard::init()
{
  m_book = std::make_unique<Book>();
  AddAcct(Loan, 6, Rmb, QStringLiteral("房贷"));
  AddAcct(OtherLoan, 6, Rmb, QStringLiteral("车贷"));
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  InstallAcctWizards();
}

void TestAssetWizard::cleanup()
{
  AcctWizards::RegisterLinked(6, nullptr);
  m_prompter.reset();
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
  m_book.reset();
}

// The value as typed and the loan chosen on the third page (0: none); the opening
// transaction's rows ("<id>" the new account), empty when none is booked.
void TestAssetWizard::toFinish_data()
{
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("loan");
  QTest::addColumn<QString>("rows");
  QTest::newRow("a house with its value") << "850000" << 0 << "<id>,0,1,850000.00";
  QTest::newRow("a value of 0 books nothing") << "0" << 0 << "";
  QTest::newRow("linked to a loan of the book") << "300000" << OtherLoan << "<id>,0,1,300000.00";
}

void TestAssetWizard::toFinish()
{
  QFETCH(QString, value);
  QFETCH(int, loan);
  QFETCH(QString, rows);
  const int accounts = AcctCount(), transactions = TransCount();
  QString defaults;
  WhenModal<TNewAssetAcct>(
      [&](TNewAssetAcct &wizard) {
        defaults = wizard.edtAcctName0->text() + u'|' + QString::number(wizard.edtCurrType0->Key()) + u'|'
                   + wizard.edtAssetValue0->text() + u'|' + QString::number(wizard.Notebook1->count());
        FillPages(wizard, QStringLiteral("住房"), QStringLiteral("两居室"), value);
        Click(wizard.WizardCtrl->NextButton());
        if (loan > 0) {
          wizard.edtDebtAcct->SetKey(loan);
          wizard.edtDebtAcct->OnCloseUp();
        }
        Click(wizard.WizardCtrl->NextButton());  // Finish on the last page
      },
      [](TNewAssetAcct &wizard) { wizard.reject(); });
  // The shell's new-account road runs the wizard of kind 7.
  const int id = TNewItems(nullptr).NewAccountOfType(7, 0, false);
  QCOMPARE(m_prompter->Texts(), QStringList());
  QCOMPARE(defaults, QStringLiteral("我的资产|%1|0.00|3").arg(BookBaseCurrency()));
  QVERIFY(id > 0);
  QCOMPARE(AcctCount(), accounts + 1);
  QCOMPARE(Stored(id), QStringLiteral("住房|两居室|%1|%2").arg(Money::Parse(value).Format(2)).arg(loan));
  if (rows.isEmpty()) {
    QCOMPARE(TransCount(), transactions);
    return;
  }
  QCOMPARE(TransCount(), transactions + 1);
  const int trans = LastTransID();
  TKvQuery q;
  QCOMPARE(Rows(trans), QString(rows).replace(QStringLiteral("<id>"), QString::number(id)));
  QVERIFY(q.OpenSQL(QStringLiteral("select * from TBTransaction where ID=?"), {trans}));
  QCOMPARE(q.FieldByName(QStringLiteral("TransType")).AsInteger(), 44);
  QCOMPARE(q.FieldByName(QStringLiteral("Description")).AsString(), QStringLiteral("资产账户开户"));
  QCOMPARE(q.FieldByName(QStringLiteral("TDate")).AsString().left(10), Today().toString(Qt::ISODate));
  QCOMPARE(AcctObjBalance()->GetAcctBalance(id, true), Money::Parse(value));
}

// What is typed; the message, the page it shows and the field it focuses.
void TestAssetWizard::refusals_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("noCurrency");
  QTest::addColumn<QString>("assetName");
  QTest::addColumn<bool>("existingLoan");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("value");
  QTest::newRow("blank name") << "  " << false << "两居室" << false << "账户名称不能为空！" << 0 << "edtAcctName"
                              << "1000";
  QTest::newRow("name of another account") << "现金" << false << "两居室" << false << "已有相同名称账户！" << 0
                                           << "edtAcctName" << "1000";
  QTest::newRow("no currency") << "住房" << true << "两居室" << false << "请选择本币币种！" << 0 << "edtCurrType"
                               << "1000";
  QTest::newRow("blank asset name") << "住房" << false << "  " << false << "资产名称不能为空！" << 1 << "edtAssetName0"
                                    << "1000";
  QTest::newRow("a loan of the book said but none chosen")
      << "住房" << false << "两居室" << true << "请选择对应按揭贷款账户！" << 2 << "edtDebtAcct" << "1000";
  QTest::newRow("negative value") << "住房" << false << "两居室" << false << "资产的估值金额不能为负数！" << 1
                                  << "edtAssetValue0" << "-1000";
}

void TestAssetWizard::refusals()
{
  QFETCH(QString, name);
  QFETCH(bool, noCurrency);
  QFETCH(QString, assetName);
  QFETCH(bool, existingLoan);
  QFETCH(QString, message);
  QFETCH(int, page);
  QFETCH(QString, field);
  QFETCH(QString, value);
  const int accounts = AcctCount(), transactions = TransCount();
  TNewAssetAcct wizard;
  wizard.PrepareGuide();
  wizard.show();
  QVERIFY(QTest::qWaitForWindowActive(&wizard));
  if (noCurrency)
    wizard.edtCurrType0->SetKey(0);
  FillPages(wizard, name, assetName, value);
  Click(wizard.WizardCtrl->NextButton());
  wizard.rbExistingLoan->setChecked(existingLoan);
  Click(wizard.WizardCtrl->NextButton());  // Finish
  QCOMPARE(m_prompter->Texts(), QStringList{message});
  QVERIFY(wizard.isVisible());
  QCOMPARE(wizard.Notebook1->currentIndex(), page);
  QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), field);
  QCOMPARE(wizard.NewID(), 0);
  QCOMPARE(AcctCount(), accounts);
  QCOMPARE(TransCount(), transactions);
}

void TestAssetWizard::refusedSaveWritesNothing_data()
{
  QTest::addColumn<QString>("failingTable");
  QTest::newRow("the asset's row") << "TBAssetAcct";
  QTest::newRow("the opening value") << "TBStatement";
}

// The account and its opening value are written together or not at all, and the user
// is told; the same input saves once the book takes it.
void TestAssetWizard::refusedSaveWritesNothing()
{
  QFETCH(QString, failingTable);
  const int accounts = AcctCount(), transactions = TransCount();
  TNewAssetAcct wizard;
  wizard.PrepareGuide();
  wizard.show();
  FillPages(wizard, QStringLiteral("住房"), QStringLiteral("两居室"), QStringLiteral("850000"));
  Click(wizard.WizardCtrl->NextButton());
  Trigger(failingTable);
  Click(wizard.WizardCtrl->NextButton());  // Finish, refused by the book
  DropTrigger();
  QCOMPARE(m_prompter->Texts().size(), 1);
  QVERIFY(m_prompter->Texts().first().startsWith(TAcctGuideForm::SaveRefusedText()));
  QVERIFY(wizard.isVisible());
  QCOMPARE(wizard.NewID(), 0);
  QCOMPARE(AcctCount(), accounts);
  QCOMPARE(Count(QStringLiteral("TBAssetAcct")), 0);
  QCOMPARE(TransCount(), transactions);
  Click(wizard.WizardCtrl->NextButton());
  QVERIFY(!wizard.isVisible());
  QVERIFY(wizard.NewID() > 0);
  QCOMPARE(AcctCount(), accounts + 1);
  QCOMPARE(TransCount(), transactions + 1);
}

// Run by the loan wizard for the loan it made: no loan page, Finish on the asset's
// page, and the asset linked to that loan.
void TestAssetWizard::runForANewLoan()
{
  std::unique_ptr<TAcctGuideMain> guide = AcctWizards::CreateLinked(7, Loan);
  auto *wizard = dynamic_cast<TNewAssetAcct *>(guide.get());
  QVERIFY(wizard);
  QCOMPARE(wizard->LinkedLoan(), Loan);
  bool finishOnAssetPage = false;
  WhenModal<TNewAssetAcct>(
      [&](TNewAssetAcct &w) {
        FillPages(w, QStringLiteral("住房"), QStringLiteral("两居室"), QStringLiteral("600000"));
        finishOnAssetPage = w.Notebook1->count() == 2 && w.Notebook1->currentIndex() == 1
                            && w.WizardCtrl->NextButton()->text() == w.WizardCtrl->CaptionOfFinish();
        Click(w.WizardCtrl->NextButton());
      },
      [](TNewAssetAcct &w) { w.reject(); });
  const int id = guide->Run(0);
  QCOMPARE(m_prompter->Texts(), QStringList());
  QVERIFY(finishOnAssetPage);
  QVERIFY(id > 0);
  QCOMPARE(Stored(id), QStringLiteral("住房|两居室|600000.00|%1").arg(Loan));
}

// "有贷款，请立即生成一个关联的按揭贷款账户。": the loan wizard runs for the new asset
// only after the asset was saved; the loan it answers becomes the asset's, a cancelled
// loan wizard leaves the asset without one.
void TestAssetWizard::askedLoan_data()
{
  QTest::addColumn<bool>("assetSaved");
  QTest::addColumn<int>("loanAnswer");
  QTest::addColumn<int>("linked");
  QTest::newRow("the loan made is linked") << true << Loan << int(Loan);
  QTest::newRow("the loan wizard cancelled") << true << 0 << 0;
  QTest::newRow("no loan wizard after a cancelled asset") << false << Loan << -1;
}

void TestAssetWizard::askedLoan()
{
  QFETCH(bool, assetSaved);
  QFETCH(int, loanAnswer);
  QFETCH(int, linked);
  QList<int> runs;
  AcctWizards::RegisterLinked(6, [&runs, loanAnswer](int asset) {
    return std::make_unique<TLoanGuideStub>(loanAnswer, asset, runs);
  });
  WhenModal<TNewAssetAcct>(
      [&](TNewAssetAcct &w) {
        FillPages(w, QStringLiteral("住房"), QStringLiteral("两居室"), QStringLiteral("600000"));
        Click(w.WizardCtrl->NextButton());
        w.rbNewLoan->setChecked(true);
        if (assetSaved)
          Click(w.WizardCtrl->NextButton());
      },
      [](TNewAssetAcct &w) { w.reject(); });
  const int id = TNewItems(nullptr).NewAccountOfType(7, 0, false);
  QCOMPARE(m_prompter->Texts(), QStringList());
  if (!assetSaved) {
    QCOMPARE(id, 0);
    QCOMPARE(runs, QList<int>());
    return;
  }
  QVERIFY(id > 0);
  QCOMPARE(runs, QList<int>{id});
  QCOMPARE(Stored(id), QStringLiteral("住房|两居室|600000.00|%1").arg(linked));
}

QTEST_MAIN(TestAssetWizard)
#include "tst_assetwizard.moc"
