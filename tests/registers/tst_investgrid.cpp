// Trades typed into the grids of the securities, open-fund and treasury-bond registers:
// the amounts proposed from price and quantity (fees by the account's schedule, a fund's
// own redemption rate, bond prices per 100 of face value) and saved as the trade
// classes store them, with the running balance of the account's cash; refused rows that
// stay in edit and write nothing; a new row nothing was typed into, dropped quietly;
// rows of other types, left to their dialogs.
#include "CashTrans.h"
#include "DicTableUT.h"
#include "InvestRegisterFm.h"
#include "ModelFixture.h"
#include "NMarketDebtRegisterFm.h"
#include "OpenFundsRegisterFm.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "RegisterModel.h"
#include "SecurityRegisterFm.h"
#include "SettingUT.h"
#include "StockTrans.h"

#include <QFile>
#include <QtTest>

using namespace ModelTest;

namespace {
constexpr int Stock = 8, Bonds = 9, Funds = 10;
constexpr int Share = 501, Fund = 601, Bond = 701;
// The register families, and the account and object each is tested with.
enum Family { Securities, OpenFunds, TreasuryBonds };
constexpr int AcctOf[] = {Stock, Funds, Bonds};
constexpr int ObjectOf[] = {Share, Fund, Bond};
const QDate TradeDay(2024, 6, 3);

void AddObjects()
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, ?)"),
       {Share, QStringLiteral("600001") + QChar(4) + QStringLiteral("甲股")});
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (?, '甲股', '600001', 2, 1)"),
       {Share});
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 4, ?)"),
       {Fund, QStringLiteral("000001") + QChar(4) + QStringLiteral("债券基金")});
  Exec(QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType, SGRate, SHRate) "
                      "values (?, '债券基金', '债券基金', '000001', 1, 0.015, 0.005)"),
       {Fund});
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 5, '23国债01')"),
       {Bond});
  Exec(QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, PubDate, EndDate, Rate, PayDate1, PayDate2, "
                      "PayType, ParValue, TaxFlag, CurrType) "
                      "values (?, '23国债01', '2023-03-01', '2028-03-01', 0.03, '2023-03-01', '2023-09-01', 0, 100, 0, 1)"),
       {Bond});
}

// 20,000.00 of cash moved into the account before the trades.
void MoveIn(int acct)
{
  TCashXfer in;
  in.SetFromAcct(Bank);
  in.SetToAcct(acct);
  in.SetCurrency(Rmb);
  in.SetAmount(M(20000));
  in.SetTransDate(QDate(2024, 5, 1));
  if (!in.Save())
    qFatal("fixture transfer not saved");
}

QString N2(const char *amount) { return Money::Parse(QString::fromLatin1(amount)).Format(2, true); }

// What is typed into the new row, "" for a cell left alone; the type by its digit in the
// cell-action menu, -1 for none.
struct TTyped {
  int Digit = -1;
  bool Object = true;
  QString Price, Quantity, Commission, Fee, Amount;
  int CashAcct = 0;
};
}  // namespace
Q_DECLARE_METATYPE(TTyped)

class TestInvestGrid : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void typedTradeSaves_data();
  void typedTradeSaves();
  void refusedRowStaysInEdit_data();
  void refusedRowStaysInEdit();
  void untouchedNewRowGoesQuietly_data();
  void untouchedNewRowGoesQuietly();
  void savedTradeTypedOver_data();
  void savedTradeTypedOver();
  void otherTypesStayWithTheirDialogs();
  void saleBeyondHoldingAsks_data();
  void saleBeyondHoldingAsks();

private:
  std::unique_ptr<TInvestRegisterFm> Open(int family);
  // Types into the register's new row; the row.
  int Type(TInvestRegisterFm &form, int family, const TTyped &typed);
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

void TestInvestGrid::init()
{
  m_settings = std::make_unique<TSettings>();
  m_settings->SetAllowGridEdit(true);
  m_book = std::make_unique<Book>();
  AddAcct(Stock, 8, Rmb, QStringLiteral("股票账户"));
  Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, 1)"), {Stock});
  AddAcct(Bonds, 9, Rmb, QStringLiteral("国债账户"));
  AddAcct(Funds, 10, Rmb, QStringLiteral("基金账户"));
  AddObjects();
  // Shanghai shares: commission 0.3 % (at least 5.00), stamp duty 0.1 %, transfer fee
  // 1.00 per 1000 shares (at least 1.00).
  Exec(QStringLiteral("update link.TbTransFee set YJFL=0.003,YHSL=0.001,JSFL=0,JYGF=0,ZDYJ=5,GHF=1,FJF=0,JSFSX=0 "
                      "where Type=1"));
  for (const int acct : AcctOf)
    MoveIn(acct);
  // 20,000 units of each, moved in, for the sales.
  AddHolding(Stock, Share, 20000, 200000, TTT_StockIn);
  AddHolding(Funds, Fund, 20000, 20000, TTT_FundIn);
  AddHolding(Bonds, Bond, 20000, 20000, TTT_NMarketBondIn);
  RecreateDicTableList();
  QVERIFY(BookContext::Ensure<TPriceMemory>().Load());
  m_prompter = std::make_unique<ScriptedPrompter>();
  QFile::remove(TDealFm::OptionFile().FileName);
}

void TestInvestGrid::cleanup()
{
  m_prompter.reset();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

std::unique_ptr<TInvestRegisterFm> TestInvestGrid::Open(int family)
{
  BuildAcctObjBalance();
  std::unique_ptr<TInvestRegisterFm> form;
  switch (family) {
  case Securities: form = std::make_unique<TSecurityRegisterFm>(); break;
  case OpenFunds: form = std::make_unique<TOpenFundsRegisterFm>(); break;
  default: form = std::make_unique<TNMarketDebtRegisterFm>(); break;
  }
  form->ObjectID = AcctOf[family];
  form->resize(1100, 600);
  form->show();
  form->RefreshData();
  return form;
}

int TestInvestGrid::Type(TInvestRegisterFm &form, int family, const TTyped &typed)
{
  TRegisterGridModel *m = form.GridDBQuery;
  const int row = m->EditRow();
  const auto put = [m, row](TRegCol column, const QVariant &value) {
    if (!m->setData(m->index(row, m->Col(column)), value))
      qWarning("not taken: column %d", int(column));
  };
  put(TRegCol::TransDate, TradeDay);
  if (typed.Digit >= 0) {
    // The type's digit in the activity cell, as the keyboard gives it.
    const QModelIndex action = m->index(row, m->Col(TRegCol::CategoryID));
    form.DBGrid->setCurrentIndex(action);
    if (!form.DBGrid->PressCellButton(action, QChar(u'0' + typed.Digit)))
      qWarning("the type was not chosen");
  }
  if (typed.Object)
    put(TRegCol::TransObjectID, ObjectOf[family]);
  if (typed.CashAcct > 0)
    put(TRegCol::CAcct, typed.CashAcct);
  // The price and the quantity first, then what is typed over the proposals.
  const QList<QPair<TRegCol, QString>> cells{{TRegCol::Price, typed.Price},         {TRegCol::Quantity, typed.Quantity},
                                             {TRegCol::Commission, typed.Commission}, {TRegCol::TotalFee, typed.Fee},
                                             {TRegCol::AMT, typed.Amount}};
  for (const auto &[column, text] : cells)
    if (!text.isEmpty())
      put(column, text);
  return row;
}

void TestInvestGrid::typedTradeSaves_data()
{
  QTest::addColumn<int>("family");
  QTest::addColumn<TTyped>("typed");
  QTest::addColumn<QString>("money");       // the trade's money as saved
  QTest::addColumn<QString>("fee");         // its total fee
  QTest::addColumn<QString>("commission");  // its commission (a fund's fee rate, a bond's accrued interest)
  QTest::addColumn<QString>("balance");     // the running balance after it (20,000.00 before)

  // 1000 x 10.50 = 10,500.00: commission 31.50, stamp duty 10.50, transfer fee 1.00.
  QTest::newRow("shares bought") << int(Securities) << TTyped{0, true, "10.5", "1000", "", "", "", 0}
                                 << N2("10543") << N2("43") << N2("31.5") << N2("9457");
  QTest::newRow("shares sold") << int(Securities) << TTyped{1, true, "10.5", "1000", "", "", "", 0} << N2("10457")
                               << N2("43") << N2("31.5") << N2("30457");
  // 100 x 10.50 = 1,050.00: the commission's minimum 5.00, stamp duty 1.05, transfer 1.00.
  QTest::newRow("minimum commission") << int(Securities) << TTyped{0, true, "10.5", "100", "", "", "", 0}
                                      << N2("1057.05") << N2("7.05") << N2("5") << N2("18942.95");
  QTest::newRow("paid from the bank") << int(Securities) << TTyped{0, true, "10.5", "1000", "", "", "", Bank}
                                      << N2("10543") << N2("43") << N2("31.5") << N2("20000");
  QTest::newRow("fee and amount typed by hand")
      << int(Securities) << TTyped{0, true, "10.5", "1000", "", "50", "10550", 0} << N2("10550") << N2("50")
      << N2("31.5") << N2("9450");
  QTest::newRow("dividend") << int(Securities) << TTyped{2, true, "9", "100", "3", "", "120", 0} << N2("120")
                            << N2("0") << N2("0") << N2("20120");
  QTest::newRow("bonus shares") << int(Securities) << TTyped{3, true, "9", "100", "", "", "50", 0} << N2("0")
                                << N2("0") << N2("0") << N2("20000");
  QTest::newRow("rights issue") << int(Securities) << TTyped{4, true, "8", "300", "", "", "", 0} << N2("2400")
                                << N2("0") << N2("0") << N2("17600");
  // A maturity is priced per 100 of face value: 1000 x 100.5 / 100.
  QTest::newRow("maturity") << int(Securities) << TTyped{6, true, "100.5", "1000", "", "", "", 0} << N2("1005")
                            << N2("0") << N2("0") << N2("21005");

  // 10,000.00 less the units' value 7,978.94 x 1.2345 = 9,850.00: fee 150.00.
  QTest::newRow("subscription keeps its amount") << int(OpenFunds) << TTyped{0, true, "1.2345", "7978.94", "1.5", "", "10000", 0}
                                                 << N2("10000") << N2("150") << N2("1.5") << N2("10000");
  // 5000 x 1.1 = 5,500.00 less 0.5 %: 5,472.50.
  QTest::newRow("redemption at the rate typed") << int(OpenFunds) << TTyped{1, true, "1.1", "5000", "0.5", "", "", 0}
                                                << N2("5472.5") << N2("27.5") << N2("0.5") << N2("25472.5");
  QTest::newRow("redemption at the fund's rate") << int(OpenFunds) << TTyped{1, true, "1.1", "5000", "", "", "", 0}
                                                 << N2("5472.5") << N2("27.5") << N2("0") << N2("25472.5");
  QTest::newRow("fund dividend") << int(OpenFunds) << TTyped{2, true, "", "", "", "", "100", 0} << N2("100")
                                 << N2("0") << N2("0") << N2("20100");
  // Reinvested: the dividend pays for the units, no cash moves.
  QTest::newRow("dividend reinvested") << int(OpenFunds) << TTyped{3, true, "1.2345", "81", "", "", "100", 0}
                                       << N2("100") << N2("0") << N2("0") << N2("20000");

  // 10000 x (101.25 + 1.5) / 100 = 10,275.00, plus or less the fee.
  QTest::newRow("bonds bought") << int(TreasuryBonds) << TTyped{0, true, "101.25", "10000", "1.5", "5", "", 0}
                                << N2("10280") << N2("5") << N2("1.5") << N2("9720");
  QTest::newRow("bonds bought, fee 8") << int(TreasuryBonds) << TTyped{0, true, "101.25", "10000", "1.5", "8", "", 0}
                                       << N2("10283") << N2("8") << N2("1.5") << N2("9717");
  QTest::newRow("bonds sold") << int(TreasuryBonds) << TTyped{1, true, "101.25", "10000", "1.5", "5", "", 0}
                              << N2("10270") << N2("5") << N2("1.5") << N2("30270");
  // The accrued interest and the fee do not count at maturity.
  QTest::newRow("bonds matured") << int(TreasuryBonds) << TTyped{2, true, "100", "5000", "1.5", "3", "", 0}
                                 << N2("5000") << N2("0") << N2("0") << N2("25000");
  QTest::newRow("bonds cashed in early") << int(TreasuryBonds) << TTyped{3, true, "99.5", "5000", "2.1", "", "", 0}
                                         << N2("5080") << N2("0") << N2("2.1") << N2("25080");
  QTest::newRow("bond interest") << int(TreasuryBonds) << TTyped{4, true, "", "", "", "", "150", 0} << N2("150")
                                 << N2("0") << N2("0") << N2("20150");
}

void TestInvestGrid::typedTradeSaves()
{
  QFETCH(int, family);
  QFETCH(TTyped, typed);
  QFETCH(QString, money);
  QFETCH(QString, fee);
  QFETCH(QString, commission);
  QFETCH(QString, balance);
  auto form = Open(family);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = Type(*form, family, typed);
  QVERIFY2(m->CommitRow(), qPrintable(m->CommitError()));
  QVERIFY(m_prompter->Texts().isEmpty());
  const int id = m->KeyOf(row).toInt();
  QVERIFY(id > 0);
  std::unique_ptr<TStdTransaction> saved = TStdTransaction::LoadTransaction(id, StoreBook);
  auto *trade = dynamic_cast<TStockTrans *>(saved.get());
  QVERIFY(trade);
  QCOMPARE(trade->TransType(), form->GridKind().Trades.at(typed.Digit).first);
  QCOMPARE(trade->SecurityID, ObjectOf[family]);
  QCOMPARE(trade->TDate, TradeDay);
  QCOMPARE(trade->GetMoney().Format(2, true), money);
  QCOMPARE(trade->TotalFee.Format(2, true), fee);
  QCOMPARE(trade->Commission.Format(2, true), commission);
  // The row's running balance, kept in step without reading the list again, and the
  // same after it is read again.
  QCOMPARE(m->index(row, m->BalaColumn).data().toString(), balance);
  form->RefreshData();
  const int reread = m->LocateKey(id);
  QVERIFY(reread >= 0);
  QCOMPARE(m->index(reread, m->BalaColumn).data().toString(), balance);
}

void TestInvestGrid::refusedRowStaysInEdit_data()
{
  QTest::addColumn<int>("family");
  QTest::addColumn<TTyped>("typed");
  QTest::addColumn<QString>("message");
  const QString stock = QStringLiteral("请输入正确的证券交易记录！");
  QTest::newRow("no activity") << int(Securities) << TTyped{-1, true, "10.5", "100", "", "", "", 0}
                               << QStringLiteral("请选择交易活动！");
  QTest::newRow("no security") << int(Securities) << TTyped{0, false, "10.5", "100", "", "", "", 0}
                               << QStringLiteral("请选择证券代码！");
  QTest::newRow("price 0") << int(Securities) << TTyped{0, true, "0", "100", "", "", "100", 0} << stock;
  QTest::newRow("negative commission") << int(Securities) << TTyped{0, true, "10.5", "1000", "-1", "", "", 0} << stock;
  QTest::newRow("bonus shares of 0") << int(Securities) << TTyped{3, true, "", "", "", "", "", 0}
                                     << QStringLiteral("送股数量不能为零或负数！");
  const QString fund = QStringLiteral("请输入正确的基金交易记录！");
  QTest::newRow("redemption of no units") << int(OpenFunds) << TTyped{1, true, "1.1", "", "", "", "100", 0} << fund;
  QTest::newRow("subscription below its units' value")
      << int(OpenFunds) << TTyped{0, true, "1.2345", "7978.94", "1.5", "", "9000", 0} << fund;
  QTest::newRow("no fund") << int(OpenFunds) << TTyped{0, false, "1.2", "100", "", "", "120", 0}
                           << QStringLiteral("请选择基金代码！");
  QTest::newRow("bonds without face value") << int(TreasuryBonds) << TTyped{0, true, "101.25", "", "1.5", "5", "", 0}
                                            << QStringLiteral("请输入正确的债券交易记录！");
  QTest::newRow("bond interest of 0") << int(TreasuryBonds) << TTyped{4, true, "", "", "", "", "", 0}
                                      << QStringLiteral("请输入正确的金额！");
}

void TestInvestGrid::refusedRowStaysInEdit()
{
  QFETCH(int, family);
  QFETCH(TTyped, typed);
  QFETCH(QString, message);
  auto form = Open(family);
  TRegisterGridModel *m = form->GridDBQuery;
  const int before = Count(QStringLiteral("TBTransaction"));
  const int row = Type(*form, family, typed);
  QVERIFY(!m->CommitRow());
  QCOMPARE(m_prompter->Texts(), QStringList{message});
  // Still in edit with what was typed; nothing written.
  QCOMPARE(m->EditRow(), row);
  QVERIFY(m->IsNewRow(row));
  QVERIFY(m->Modified());
  if (typed.Object)
    QCOMPARE(m->ValueAt(row, m->Col(TRegCol::TransObjectID)).toInt(), ObjectOf[family]);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), before);
}

void TestInvestGrid::untouchedNewRowGoesQuietly_data()
{
  QTest::addColumn<int>("family");
  QTest::newRow("securities") << int(Securities);
  QTest::newRow("open funds") << int(OpenFunds);
  QTest::newRow("treasury bonds") << int(TreasuryBonds);
}

void TestInvestGrid::untouchedNewRowGoesQuietly()
{
  QFETCH(int, family);
  auto form = Open(family);
  TRegisterGridModel *m = form->GridDBQuery;
  const int stored = Count(QStringLiteral("TBTransaction"));
  // The grid opens on a new row ready for typing, after the transfer in.
  QCOMPARE(m->rowCount(), 2);
  QVERIFY(m->IsNewRow(1));
  form->DBGrid->setCurrentIndex(m->index(0, m->DateColumn));
  QVERIFY(form->CheckPendingEdits());
  QVERIFY(m_prompter->requests.isEmpty());
  QCOMPARE(m->rowCount(), 1);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), stored);
}

void TestInvestGrid::savedTradeTypedOver_data()
{
  QTest::addColumn<int>("digit");      // the type it is given, -1 to keep its own
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("money");
  QTest::addColumn<QString>("balance");
  // Bought 1000 at 10.50 for 10,543.00, then typed over: 500 x 10.50 = 5,250.00 with
  // commission 15.75, stamp duty 5.25 and the least transfer fee 1.00.
  QTest::newRow("500 shares instead of 1000") << -1 << "500" << N2("5272") << N2("14728");
  QTest::newRow("a sale instead of a buy") << 1 << "" << N2("10457") << N2("30457");
}

void TestInvestGrid::savedTradeTypedOver()
{
  QFETCH(int, digit);
  QFETCH(QString, quantity);
  QFETCH(QString, money);
  QFETCH(QString, balance);
  auto form = Open(Securities);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = Type(*form, Securities, TTyped{0, true, "10.5", "1000", "", "", "", 0});
  QVERIFY(m->CommitRow());
  const int id = m->KeyOf(row).toInt();
  const int trades = Count(QStringLiteral("TBTransaction"));
  // The saved row typed over and left: asked first, saved under its own id.
  if (digit >= 0) {
    const QModelIndex action = m->index(row, m->Col(TRegCol::CategoryID));
    form->DBGrid->setCurrentIndex(action);
    QVERIFY(form->DBGrid->PressCellButton(action, QChar(u'0' + digit)));
  }
  if (!quantity.isEmpty())
    QVERIFY(m->setData(m->index(row, m->Col(TRegCol::Quantity)), quantity));
  QCOMPARE(m->EditRow(), row);
  m_prompter->Queue(ID::YES);
  QVERIFY2(m->CommitRow(), qPrintable(m->CommitError()));
  QCOMPARE(m_prompter->Texts(), QStringList{QStringLiteral("此记录已经改变，保存吗？")});
  QCOMPARE(m->KeyOf(row).toInt(), id);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), trades);
  std::unique_ptr<TStdTransaction> saved = TStdTransaction::LoadTransaction(id, StoreBook);
  auto *trade = dynamic_cast<TStockTrans *>(saved.get());
  QVERIFY(trade);
  QCOMPARE(trade->GetMoney().Format(2, true), money);
  QCOMPARE(m->index(row, m->BalaColumn).data().toString(), balance);
}

// 30,000 units taken out of the 20,000 held: the user is asked, naming the holding; No
// keeps the row in edit and writes nothing, Yes saves it.
void TestInvestGrid::saleBeyondHoldingAsks_data()
{
  QTest::addColumn<int>("family");
  QTest::addColumn<TTyped>("typed");
  QTest::addColumn<QString>("object");
  QTest::addColumn<bool>("yes");
  const TTyped shares{1, true, "10.5", "30000", "", "", "", 0}, units{1, true, "1.1", "30000", "0.5", "", "", 0},
      bonds{1, true, "101.25", "30000", "1.5", "5", "", 0};
  QTest::newRow("shares, no") << int(Securities) << shares << QStringLiteral("甲股") << false;
  QTest::newRow("shares, yes") << int(Securities) << shares << QStringLiteral("甲股") << true;
  QTest::newRow("fund units, no") << int(OpenFunds) << units << QStringLiteral("债券基金") << false;
  QTest::newRow("bonds, yes") << int(TreasuryBonds) << bonds << QStringLiteral("23国债01") << true;
}

void TestInvestGrid::saleBeyondHoldingAsks()
{
  QFETCH(int, family);
  QFETCH(TTyped, typed);
  QFETCH(QString, object);
  QFETCH(bool, yes);
  auto form = Open(family);
  TRegisterGridModel *m = form->GridDBQuery;
  const int before = Count(QStringLiteral("TBTransaction"));
  const int row = Type(*form, family, typed);
  m_prompter->Queue(yes ? ID::YES : ID::NO);
  const bool saved = m->CommitRow();
  const QStringList asked = m_prompter->Texts();
  QVERIFY(!asked.isEmpty());
  QVERIFY2(asked.first().contains(object) && asked.first().contains(QStringLiteral("只持有")) &&
               asked.first().contains(QStringLiteral(" 20000，")),
           qPrintable(asked.first()));
  QCOMPARE(saved, yes);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), before + (yes ? 1 : 0));
  if (!yes) {
    QCOMPARE(m->EditRow(), row);
    QVERIFY(m->IsNewRow(row));
  }
}

void TestInvestGrid::otherTypesStayWithTheirDialogs()
{
  // Shares moved in without money: a type the grid does not take.
  TStockIn in(StoreBook, TTT_StockIn);
  in.SetAccount(Stock);
  in.TransObjectID = Share;
  in.SetAmount(M(100));
  in.SetTransDate(QDate(2024, 5, 2));
  QVERIFY(in.Save());
  auto form = Open(Securities);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->LocateKey(in.ID);
  QVERIFY(row >= 0);
  for (const TRegCol column : {TRegCol::TransDate, TRegCol::Price, TRegCol::Quantity, TRegCol::AMT})
    QVERIFY(!(m->flags(m->index(row, m->Col(column))) & Qt::ItemIsEditable));
  // A trade of a grid type is typed over in place.
  QVERIFY(m->flags(m->index(m->EditRow(), m->Col(TRegCol::Price))) & Qt::ItemIsEditable);
}

QTEST_MAIN(TestInvestGrid)
#include "tst_investgrid.moc"
