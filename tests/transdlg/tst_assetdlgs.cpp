// The major-asset dialogs: investments, encashments, rises and falls of value as one
// table against the asset's value, the money account and the gain the book keeps; the
// factory's dialog per type; an investment edited from the asset's register.
#include "AssetDlgBase.h"
#include "BookServices.h"
#include "Calculator.h"
#include "DlgDriver.h"
#include "GoodsTrans.h"
#include "InvestAccts.h"
#include "InvestDlgFixture.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"
#include "sdObject.h"

#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;
using TDlg = TransDlg::TTransDlgFm;

namespace {
constexpr int UsdCash = 13;

// A house in yuan and a dollar cash account.
struct Fixture {
  Fixture()
  {
    AddAcct(UsdCash, 1, Usd, QStringLiteral("美元现金"));
    TAssetAcct house;
    house.Name = QStringLiteral("住房");
    house.CurrType = Rmb;
    house.AssetName = QStringLiteral("两居室");
    if (!house.Save())
      qFatal("cannot save the fixture asset");
    House = house.ID;
    RecreateDicTableList();
    BuildAcctObjBalance();
  }
  Book book;
  int House = 0;
};

Money Sum(const QString &sql, const QVariantList &values)
{
  TKvQuery q;
  q.OpenSQL(sql, values);
  return q.FieldByName(QStringLiteral("s")).AsCurrency();
}

Money Balance(int acct) { return Sum(QStringLiteral("select coalesce(sum(Amount),0) as s from TBStatement where AcctID=?"), {acct}); }
// The gain of the book: what the mirror account -1 holds, with its sign turned.
Money Gain() { return -Balance(-1); }

// Types into a field; a null text leaves it as the dialog shows it.
void Fill(TKVCalcuEdit *edit, const QString &text)
{
  if (edit && !text.isNull())
    TypeAmount(edit, text);
}
}  // namespace

class TestAssetDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  void init()
  {
    RegisterBookServices();
    RegisterTransDialogs();
  }
  void factory_data();
  void factory();
  void entries_data();
  void entries();
  void investmentEditedFromTheAsset();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestAssetDlgs::factory_data()
{
  InvestDlgTest::AddFactoryColumns();
  QTest::addColumn<bool>("moneyAcct");
  QTest::newRow("investment") << 42 << "TransDlg::TAssetInvestDlgFM" << "资产投资" << true;
  QTest::newRow("encashment") << 43 << "TransDlg::TAssetEncashDlgFM" << "资产变现" << true;
  QTest::newRow("increase") << 44 << "TransDlg::TAssetIncrementDlgFM" << "资产增值" << false;
  QTest::newRow("decrease") << 45 << "TransDlg::TAssetDevaluateDlgFM" << "资产贬值" << false;
}

// The shell's road opens each type's dialog on the register's asset; the money list
// offers the cash and bank accounts of any currency and starts empty.
void TestAssetDlgs::factory()
{
  QFETCH(bool, moneyAcct);
  Fixture f;
  QList<int> offered;
  InvestDlgTest::CheckOpensDialog(f.House, 0,
                                  {{"SelAcct", f.House}, {"SelCAcct", moneyAcct ? 0 : -1}}, [&](TDlg &dlg) {
                                    if (auto *money = InvestDlgTest::Field<TKVDropDownList>(dlg, "SelCAcct"))
                                      offered = DropDownKeys(money);
                                  });
  const QList<int> cashAndBank = {Cash, Bank, UsdCash};
  QCOMPARE(offered, moneyAcct ? cashAndBank : QList<int>());
}

// One entry on the house: the money account, the two fields as typed (null: as the
// dialog shows them), whether the book refuses the write; the message (empty when
// saved); then the change of the asset's value, of the money account and of the gain.
void TestAssetDlgs::entries_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("moneyAcct");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("value");
  QTest::addColumn<bool>("failingWrite");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("valueChange");
  QTest::addColumn<int>("moneyChange");
  QTest::addColumn<int>("gain");
  const QString none;
  QTest::newRow("an investment worth more than it cost is a gain")
      << 42 << int(Cash) << "100" << "120" << false << "" << 120 << -100 << 20;
  QTest::newRow("an investment worth less is a loss") << 42 << int(Bank) << "500" << "300" << false << "" << 300 << -500 << -200;
  QTest::newRow("an investment of nothing is taken") << 42 << int(Cash) << "0" << "0" << false << "" << 0 << 0 << 0;
  QTest::newRow("value added without money") << 42 << 0 << "0" << "800" << false << "" << 800 << 0 << 800;
  QTest::newRow("an encashment above the value taken out is a gain")
      << 43 << int(Cash) << "500" << "400" << false << "" << -400 << 500 << 100;
  QTest::newRow("an encashment below it is a loss") << 43 << int(Bank) << "100" << "250" << false << "" << -250 << 100 << -150;
  QTest::newRow("a rise of value") << 44 << 0 << "300" << none << false << "" << 300 << 0 << 0;
  QTest::newRow("a fall of value") << 45 << 0 << "50" << none << false << "" << -50 << 0 << 0;
  QTest::newRow("no money typed for an investment") << 42 << int(Cash) << "" << "10" << false << "请输入投资金额" << 0 << 0 << 0;
  QTest::newRow("negative money of an investment") << 42 << int(Cash) << "-1" << "10" << false << "投资金额不能为负数" << 0 << 0 << 0;
  QTest::newRow("no value typed for an investment") << 42 << int(Cash) << "10" << "" << false << "请输入投资现值" << 0 << 0 << 0;
  QTest::newRow("negative value of an investment") << 42 << int(Cash) << "10" << "-1" << false << "投资现值不能为负数" << 0 << 0 << 0;
  QTest::newRow("no money typed for an encashment") << 43 << int(Cash) << "" << "10" << false << "请输入实得金额" << 0 << 0 << 0;
  QTest::newRow("no value typed for an encashment") << 43 << int(Cash) << "10" << "" << false << "请输入变现价值" << 0 << 0 << 0;
  QTest::newRow("negative value of an encashment") << 43 << int(Cash) << "10" << "-3" << false << "变现价值不能为负数" << 0 << 0 << 0;
  QTest::newRow("a rise of 0") << 44 << 0 << "0" << none << false << "增加价值不能为零和负数" << 0 << 0 << 0;
  QTest::newRow("a fall of 0") << 45 << 0 << "0" << none << false << "损耗价值不能为零和负数" << 0 << 0 << 0;
  QTest::newRow("a rise left empty") << 44 << 0 << "" << none << false << "增加价值不能为空" << 0 << 0 << 0;
  QTest::newRow("money of another currency") << 42 << int(UsdCash) << "100" << "100" << false << "账户的币种不一样，不能保存"
                                               << 0 << 0 << 0;
  QTest::newRow("an encashment the book refuses") << 43 << int(Cash) << "500" << "400" << true << "交易没有保存" << 0 << 0 << 0;
}

void TestAssetDlgs::entries()
{
  QFETCH(int, type);
  QFETCH(int, moneyAcct);
  QFETCH(QString, amount);
  QFETCH(QString, value);
  QFETCH(bool, failingWrite);
  QFETCH(QString, message);
  QFETCH(int, valueChange);
  QFETCH(int, moneyChange);
  QFETCH(int, gain);
  Fixture f;
  const int transactions = Count(QStringLiteral("TBTransaction"));
  const Money money = moneyAcct > 0 ? Balance(moneyAcct) : Money();
  if (failingWrite)
    Trigger(QStringLiteral("TBStatement"));
  ScriptedPrompter prompter;
  bool stayedOpen = false;
  WhenModal<TAssetDlgBase>(
      [&](TAssetDlgBase &dlg) {
        if (dlg.SelCAcct)
          dlg.SelCAcct->SetKey(moneyAcct);
        Fill(dlg.edAmount, amount);
        Fill(dlg.edValue, value);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
      },
      [](TAssetDlgBase &dlg) { CancelDialog(dlg); });
  const int result = TDlg::NewTransaction(type, f.House);
  DropTrigger();
  const QStringList shown = prompter.Texts();
  if (message.isEmpty()) {
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'|')));
    QCOMPARE(result, 1);
    QCOMPARE(Count(QStringLiteral("TBTransaction")), transactions + 1);
  } else {
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(message), qPrintable(shown.first()));
    QVERIFY(stayedOpen);
    QCOMPARE(result, 2);
    QCOMPARE(Count(QStringLiteral("TBTransaction")), transactions);
  }
  QCOMPARE(Balance(f.House), M(valueChange));
  if (moneyAcct > 0)
    QCOMPARE(Balance(moneyAcct) - money, M(moneyChange));
  QCOMPARE(Gain(), M(gain));
}

// Opened from the house's register, a stored investment shows its asset, money account
// and figures; saved again, it stays an investment of the house.
void TestAssetDlgs::investmentEditedFromTheAsset()
{
  Fixture f;
  TAssetInvest invest;
  invest.SetTransDate(QDate(2024, 2, 1));
  invest.AssetAcct = f.House;
  invest.CashAcct = Bank;
  invest.SetMoney(M(1000));
  invest.SetValue(M(1500));
  QVERIFY(invest.Save());
  BuildAcctObjBalance();
  ScriptedPrompter prompter;
  int asset = 0, money = 0;
  QString shownAmount, shownValue;
  WhenModal<TAssetDlgBase>(
      [&](TAssetDlgBase &dlg) {
        asset = dlg.SelAcct->Key();
        money = dlg.SelCAcct->Key();
        shownAmount = dlg.edAmount->text();
        shownValue = dlg.edValue->text();
        TypeAmount(dlg.edValue, QStringLiteral("1600"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      [](TAssetDlgBase &dlg) { CancelDialog(dlg); });
  QCOMPARE(TDlg::EditTransactionOfAcct(invest.ID, TTT_AssetInvest, f.House), 1);
  QCOMPARE(prompter.Texts(), QStringList());
  QCOMPARE(asset, f.House);
  QCOMPARE(money, int(Bank));
  QCOMPARE(shownAmount, QStringLiteral("1000.00"));
  QCOMPARE(shownValue, QStringLiteral("1500.00"));
  QCOMPARE(Balance(f.House), M(1600));
  QCOMPARE(Balance(Bank), M(-1000));
  QCOMPARE(Gain(), M(600));
}

QTEST_MAIN(TestAssetDlgs)

#include "tst_assetdlgs.moc"
