// The insurance dialogs: each type's dialog, the amounts each accepts, the money account
// in the policy's currency, and the premium that leaves the policy's value alone.
#include "BookServices.h"
#include "Calculator.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "GoodsTrans.h"
#include "InsureDlgBase.h"
#include "InvestDlgFixture.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"
#include "sdObject.h"

#include <QCheckBox>
#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;
using TDlg = TransDlg::TTransDlgFm;

namespace {
// Both ids are given to AddAcct by the fixture, so the data rows, the SQL and the dialogs can name
// the accounts by constant. They must differ from each other and from the Cash account.
constexpr int Policy = 12, UsdCash = 13;

struct Fixture {
  Fixture()
  {
    AddAcct(Policy, 13, Rmb, QStringLiteral("养老保险"));
    // Written straight to the table, with the policy's id as the only bound value. The end date
    // and the 10 years agree: 2024-01-01 to 2034-01-01.
    Exec(QStringLiteral("insert into TBInsure (AcctID, InsureType, AsSave, IsForLife, BeginDate, EndDate, Years) "
                        "values (?, 0, 1, 0, '2024-01-01', '2034-01-01', 10)"),
         {Policy});
    AddAcct(UsdCash, 1, Usd, QStringLiteral("美元现金"));
    AddHolding(Policy, Rmb, 1000, 0, TTT_InsurePayFee);  // a cash value of 1,000
    // The lists, balances and prices are built after the accounts and the holding are in the book,
    // so that they can take them in.
    RecreateDicTableList();
    BuildAcctObjBalance();
    BookContext::Ensure<TPriceMemory>().Load();
  }
  // A member is constructed before the constructor's body runs, so the book already exists when
  // the first account is added.
  Book book;
};

// Sums every statement row of the account. The coalesce turns the null sum of an account without
// rows into 0.
Money Balance(int acct)
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select coalesce(sum(Amount),0) as s from TBStatement where AcctID=?"), {acct});
  return q.FieldByName(QStringLiteral("s")).AsCurrency();
}
}  // namespace

class TestInsureDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  // Qt Test runs this before each data row as well as each plain test, so both registrations have
  // to bear being repeated.
  void init()
  {
    RegisterBookServices();
    RegisterTransDialogs();
  }
  void factory_data();
  void factory();
  void entries_data();
  void entries();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestInsureDlgs::factory_data()
{
  InvestDlgTest::AddFactoryColumns();
  QTest::newRow("premium") << 46 << "TransDlg::TInsurePayFeeDlgFm" << "保险缴费";
  QTest::newRow("surrender") << 47 << "TransDlg::TInsureOverDlgFM" << "退保";
  QTest::newRow("benefit") << 48 << "TransDlg::TInsureGetFeeDlgFm" << "领取保费";
  QTest::newRow("value up") << 49 << "TransDlg::TInsureBalaInDlgFm" << "保险价值增加";
  QTest::newRow("value down") << 50 << "TransDlg::TInsureBalaOutDlgFm" << "保险价值减少";
}

void TestInsureDlgs::factory()
{
  Fixture f;
  InvestDlgTest::CheckOpensDialog(Policy, 0, {{"SelAcct", Policy}});
}

// message empty: saved; the changes of the policy's and the cash account's balances.
void TestInsureDlgs::entries_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("money");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<bool>("leaveValue");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("plainBoxes");  // refusals shown without an icon
  QTest::addColumn<int>("policyChange");
  QTest::addColumn<int>("cashChange");
  QTest::newRow("a premium") << 46 << int(Cash) << "1200" << false << "" << 0 << 1200 << -1200;
  // The same 1200 leaves the cash account, but with the box ticked the policy's balance changes by
  // 0 instead of 1200.
  QTest::newRow("a premium that leaves the value") << 46 << int(Cash) << "1200" << true << "" << 0 << 0 << -1200;
  QTest::newRow("a premium of 0") << 46 << int(Cash) << "0" << false << "金额不能为零和负数" << 0 << 0 << 0;
  QTest::newRow("no amount") << 46 << int(Cash) << "" << false << "请输入金额" << 0 << 0 << 0;
  // A surrender accepts 0 and is saved as a transaction, unlike a premium or a value fall of 0,
  // which are refused.
  QTest::newRow("a surrender of 0") << 47 << int(Cash) << "0" << false << "" << 0 << 0 << 0;
  QTest::newRow("a benefit") << 48 << int(Cash) << "300" << false << "" << 0 << -300 << 300;
  // The refusal has the same text as the premium's below but comes as a plain box, hence 1 here
  // and 0 there.
  QTest::newRow("a benefit in another currency")
      << 48 << int(UsdCash) << "300" << false << "账户的币种不一样，不能保存" << 1 << 0 << 0;
  QTest::newRow("a premium in another currency")
      << 46 << int(UsdCash) << "300" << false << "账户的币种不一样，不能保存" << 0 << 0 << 0;
  // The value dialogs move no money: the key 0 stands for no account and the cash balance must not
  // change.
  QTest::newRow("a value rise") << 49 << 0 << "500" << false << "" << 0 << 500 << 0;
  QTest::newRow("a value fall") << 50 << 0 << "200" << false << "" << 0 << -200 << 0;
  QTest::newRow("a value fall of 0") << 50 << 0 << "0" << false << "金额不能为零和负数" << 0 << 0 << 0;
}

void TestInsureDlgs::entries()
{
  QFETCH(int, type);
  QFETCH(int, money);
  QFETCH(QString, amount);
  QFETCH(bool, leaveValue);
  QFETCH(QString, message);
  QFETCH(int, plainBoxes);
  QFETCH(int, policyChange);
  QFETCH(int, cashChange);
  Fixture f;
  const int before = Count(QStringLiteral("TBTransaction"));
  // The fixture's holding already counts towards this balance, so the test compares differences.
  // The cash account is compared directly and must start at 0.
  const Money policyBefore = Balance(Policy);
  ScriptedPrompter prompter;
  bool stayedOpen = false;
  // Set up before NewTransaction, which returns only once the dialog is closed. The second
  // function presses Cancel, which is how a refused entry ends with result 2.
  WhenModal<TInsureDlgBase>(
      [&](TInsureDlgBase &dlg) {
        // Not every insurance dialog has a money account or the check box, so both pointers are
        // tested before use.
        if (dlg.SelFundAcct)
          dlg.SelFundAcct->SetKey(money);
        dlg.edAmount->setText(amount);
        if (dlg.chkAffectBala)
          dlg.chkAffectBala->setChecked(leaveValue);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        // Read straight after the click: a refused entry leaves the dialog open, a saved one
        // closes it.
        stayedOpen = dlg.isVisible();
      },
      [](TInsureDlgBase &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  const int result = TDlg::NewTransaction(type, Policy);
  QStringList shown;
  int plain = 0;
  for (const PromptRequest &r : prompter.requests) {
    shown << r.text;
    // Any bit within 0xF0 counts as an icon: flags of 0x30 are not plain, flags of 0x04 are.
    if ((r.flags & 0xF0) == 0)
      ++plain;
  }
  // Several prompts would be joined by a bar, so an unexpected second box fails the comparison
  // too.
  QCOMPARE(shown.join(u'|'), message);
  QCOMPARE(plain, plainBoxes);
  QCOMPARE(result, message.isEmpty() ? 1 : 2);
  QCOMPARE(stayedOpen, !message.isEmpty());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), before + (message.isEmpty() ? 1 : 0));
  QCOMPARE(Balance(Policy) - policyBefore, M(policyChange));
  QCOMPARE(Balance(Cash), M(cashChange));
}

// The test class is declared in this source file, so its moc output has to be included here after
// the class.
QTEST_MAIN(TestInsureDlgs)
#include "tst_insuredlgs.moc"
