// The major-asset register: investments, encashments and revaluations as one table
// against the running value, the footer's totals and their captions; the overview's
// loan principal and the two balances; the attribute check of the asset's name.
#include "AssetRegisterFm.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "GoodsTrans.h"
#include "InvestAccts.h"
#include "MainCtrl.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "RegisterForms.h"
#include "SettingUT.h"
#include "WindowClasses.h"
#include "sdUtils.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QtTest>

using namespace ModelTest;

namespace {
constexpr int Loan = 30;

// One entry on the asset: "invest MONEY VALUE", "encash MONEY VALUE", "up AMOUNT",
// "down AMOUNT", dated as given.
void Enter(int asset, const QString &step, const QDate &date)
{
  const QStringList w = step.split(u' ', Qt::SkipEmptyParts);
  if (w[0] == QLatin1String("invest") || w[0] == QLatin1String("encash")) {
    if (w[0] == QLatin1String("invest")) {
      TAssetInvest t;
      t.SetMoney(M(w[1].toInt()));
      t.SetValue(M(w[2].toInt()));
      t.AssetAcct = asset;
      t.CashAcct = Cash;
      t.SetTransDate(date);
      QVERIFY(t.Save());
    } else {
      TAssetEncash t;
      t.SetMoney(M(w[1].toInt()));
      t.SetValue(M(w[2].toInt()));
      t.AssetAcct = asset;
      t.CashAcct = Cash;
      t.SetTransDate(date);
      QVERIFY(t.Save());
    }
    return;
  }
  std::unique_ptr<TAssetIncrement> t = w[0] == QLatin1String("up") ? std::make_unique<TAssetIncrement>()
                                                                   : std::make_unique<TAssetDevaluate>();
  t->SetAccount(asset);
  t->SetAmount(M(w[1].toInt()));
  t->SetTransDate(date);
  QVERIFY(t->Save());
}

// The captions and figures the footer shows, left to right.
QString FooterText(const TDealFm &form)
{
  QStringList shown;
  for (QLabel *label : form.pnlFooter->findChildren<QLabel *>())
    if (label->isVisibleTo(form.pnlFooter) && !label->text().isEmpty() && label != form.findChild<QLabel *>(QStringLiteral("lblAcctType")))
      shown << label->text();
  return shown.join(u' ');
}

QString Row(const TAttrGrid *grid, const QString &name) { return grid->Text(grid->Row(name)); }
}  // namespace

class TestAssetRegister : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void opensForAnAssetAccount();
  void values_data();
  void values();
  void overview_data();
  void overview();
  void emptyAssetNameRefused();

private:
  std::unique_ptr<TAssetRegisterFm> Open(int page);
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<ModelTest::Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  int m_house = 0;
};

void TestAssetRegister::init()
{
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<ModelTest::Book>();
  AddAcct(Loan, 6, Rmb, QStringLiteral("房贷"));
  TAssetAcct house;
  house.Name = QStringLiteral("住房");
  house.CurrType = Rmb;
  house.AssetName = QStringLiteral("两居室");
  QVERIFY(house.Save());
  m_house = house.ID;
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  QFile::remove(TDealFm::OptionFile().FileName);
}

void TestAssetRegister::cleanup()
{
  m_prompter.reset();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

std::unique_ptr<TAssetRegisterFm> TestAssetRegister::Open(int page)
{
  BuildAcctObjBalance();
  auto form = std::make_unique<TAssetRegisterFm>();
  form->ObjectID = m_house;
  form->resize(1000, 700);
  form->show();
  form->RefreshData();
  form->SetPage(page);
  return form;
}

// The controller's road from the account's kind to its register.
void TestAssetRegister::opensForAnAssetAccount()
{
  RegisterRegisterForms();
  const TChildFormFactory make = ChildForms::Find(TMainCtrl::RegisterFormOfAcctType(7));
  QVERIFY(make);
  std::unique_ptr<TChildForm> window(make());
  auto *form = qobject_cast<TAssetRegisterFm *>(window.get());
  QVERIFY(form);
  form->ObjectID = m_house;
  form->RefreshData();
  QCOMPARE(form->GetTitle(), QStringLiteral("住房"));
  QCOMPARE(form->lblAcctType->text(), QStringLiteral("账户类型：(人民币)重大资产"));
  ChildForms::Clear();
}

// steps a month apart from January; the running value of the rows shown and the
// footer. With the filter on this month (June) only the steps dated then count.
void TestAssetRegister::values_data()
{
  QTest::addColumn<QString>("steps");
  QTest::addColumn<QString>("left");
  QTest::addColumn<QString>("footer");
  QTest::newRow("invested, cashed in part, revalued up and down")
      << "invest 100 120; encash 500 400; up 300; down 50" << "120.00 -280.00 20.00 -30.00"
      << "本期资产价值减少总额 30.00 本期资金回收总额 400.00";
  QTest::newRow("an investment") << "invest 1000 1500" << "1,500.00" << "本期资产价值增加总额 1,500.00 本期资金投入总额 1,000.00";
  QTest::newRow("nothing yet") << "" << "" << "本期资产价值增加总额 0.00 本期资金回收总额 0.00";
}

void TestAssetRegister::values()
{
  QFETCH(QString, steps);
  QFETCH(QString, left);
  QFETCH(QString, footer);
  const QStringList list = steps.split(u';', Qt::SkipEmptyParts);
  for (int i = 0; i < list.size(); ++i)
    Enter(m_house, list[i].trimmed(), QDate(2024, 1 + i, 10));
  auto form = Open(0);
  QStringList values;
  for (int row = 0; row < form->GridDBQuery->rowCount(); ++row)
    values << form->GridDBQuery->data(form->GridDBQuery->index(row, form->GridDBQuery->Col(TRegCol::Bala))).toString();
  QCOMPARE(values.join(u' '), left);
  QCOMPARE(FooterText(*form), footer);
  // The report of the assets is not there yet: its menu item says so by being disabled.
  const QList<QAction *> stateItems = form->Overview->StateMenu->actions();
  QCOMPARE(stateItems.size(), 1);
  QCOMPARE(stateItems[0]->text(), QStringLiteral("查看重大资产报表"));
  QCOMPARE(stateItems[0]->isEnabled(), WindowClasses::CanOpen(QString::fromLatin1(WindowClass::RptBignessAsset)));
}

// The loan linked (0 none) with its principal booked; the value's entries by date;
// then the rows of the overview: "剩余本金", "当前余额" (hidden), "账面现值".
void TestAssetRegister::overview_data()
{
  QTest::addColumn<int>("loan");
  QTest::addColumn<int>("principal");
  QTest::addColumn<QString>("entries");
  QTest::addColumn<QString>("rows");
  QTest::newRow("a borrowed loan's principal is negative")
      << Loan << -300000 << "2024-01-05 invest 100000 500000" << "-300,000.00 500,000.00 500,000.00";
  QTest::newRow("money lent shows positive") << Loan << 2000 << "" << "2,000.00 0.00 0.00";
  QTest::newRow("no loan linked") << 0 << -300000 << "2024-01-05 up 400000" << "0.00 400,000.00 400,000.00";
  QTest::newRow("a revaluation dated after today counts only in the book value")
      << 0 << 0 << "2024-01-05 up 400000; 2024-07-01 up 50000" << "0.00 400,000.00 450,000.00";
}

void TestAssetRegister::overview()
{
  QFETCH(int, loan);
  QFETCH(int, principal);
  QFETCH(QString, entries);
  QFETCH(QString, rows);
  TCashAdjust opening;
  opening.SetAccount(Loan);
  opening.SetDirection(principal < 0 ? -1 : 1);
  opening.SetAmount(M(qAbs(principal)));
  opening.TransObjectID = Rmb;
  opening.SetTransDate(QDate(2024, 1, 1));
  QVERIFY(principal == 0 || opening.Save());
  Exec(QStringLiteral("update TBAssetAcct set DebtAcctID=? where AcctID=?"), {loan, m_house});
  QDate last;
  for (const QString &entry : entries.split(u';', Qt::SkipEmptyParts)) {
    last = QDate::fromString(entry.trimmed().left(10), Qt::ISODate);
    Enter(m_house, entry.trimmed().mid(11), last);
  }
  auto form = Open(1);
  const TAttrGrid *attrs = form->Overview->AttrGrid, *state = form->Overview->StateGrid;
  QCOMPARE(QStringList({Row(attrs, QStringLiteral("剩余本金")), Row(state, QStringLiteral("当前余额")),
                        Row(state, QStringLiteral("账面现值"))}).join(u' '),
           rows);
  QCOMPARE(Row(attrs, QStringLiteral("债务账户")), loan > 0 ? QStringLiteral("房贷") : QStringLiteral("<无>"));
  QCOMPARE(Row(state, QStringLiteral("最后交易日期")), DateTimeToCnStr(last));
  QCOMPARE(Row(attrs, QStringLiteral("资产名称")), QStringLiteral("两居室"));
}

// The asset's name is checked whichever row was edited: an edit of the description
// with the name emptied is refused and nothing is written.
void TestAssetRegister::emptyAssetNameRefused()
{
  auto form = Open(1);
  TAttrGrid *attrs = form->Overview->AttrGrid;
  attrs->SetText(attrs->Row(QStringLiteral("资产名称")), QStringLiteral("  "));
  const int description = attrs->Row(QStringLiteral("账户说明"));
  attrs->SetText(description, QStringLiteral("学区房"));
  QVERIFY(!form->Overview->ValidateRow(description));
  QCOMPARE(m_prompter->Texts(), QStringList{QStringLiteral("资产名称不能为空")});
  TAssetAcct stored;
  QVERIFY(stored.Load(m_house));
  QCOMPARE(stored.AssetName, QStringLiteral("两居室"));
  QCOMPARE(stored.Description, QString());
  // With a name it is saved, the loan chosen with it.
  attrs->SetText(attrs->Row(QStringLiteral("资产名称")), QStringLiteral("学区房"));
  attrs->FillPickRow(attrs->Row(QStringLiteral("债务账户")), {{QStringLiteral("<无>"), 0}, {QStringLiteral("房贷"), Loan}}, Loan);
  QString reason;
  QVERIFY(form->Overview->ValidateRow(description));
  QVERIFY(form->Overview->SaveRow(description, reason));
  QVERIFY(stored.Load(m_house));
  QCOMPARE(stored.AssetName, QStringLiteral("学区房"));
  QCOMPARE(stored.DebtAcctID, Loan);
}

QTEST_MAIN(TestAssetRegister)
#include "tst_assetregister.moc"
