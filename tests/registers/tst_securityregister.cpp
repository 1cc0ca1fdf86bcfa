// The securities register: the overview and holdings of an account without holdings,
// a bond's prices per 100 of face value, the running balance of the cash kept in the
// account, the fee-rate command that needs rows of the account's own, and the holdings
// page's find, print and export, which act on the holdings table.
#include "AmountPanel.h"
#include "BondCalc.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "FindDlgFM.h"
#include "ModelFixture.h"
#include "OverviewPage.h"
#include "PlanningServices.h"
#include "PieFrame.h"
#include "PriceMemory.h"
#include "PrintGrid.h"
#include "Prompt.h"
#include "RegisterModel.h"
#include "SecurityRegisterFm.h"
#include "SettingUT.h"
#include "SheetReader.h"
#include "StockTrans.h"
#include "TransDlgRegistry.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace ModelTest;

namespace {
// Stock is the account every test opens; Share and Bond are the ids of the two securities that
// init() puts in the tables, and the tests compare against them.
constexpr int Stock = 8;
constexpr int Share = 501, Bond = 502;

// Writes the security twice under one id, as a transaction object and as a security. The object's
// name is the code and the name joined by character 4, so 600001 and 甲股 form a single string
// there.
void AddSecurity(int id, int type, const QString &code, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, ?)"),
       {id, code + QChar(4) + name});
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (?, ?, ?, ?, 1)"),
       {id, name, code, type});
}

// Saves a purchase for the Stock account and returns its ID. The unit price is derived from the
// total, so 4900 for 5000 units gives 0.98, and quantity must not be zero. A cashAcct of 0 means
// the account pays from its own cash.
int Buy(int security, double quantity, double money, int cashAcct, const QDate &date)
{
  TBuy buy(StoreBook, TTT_StockBuy);
  buy.SetAccount(Stock);
  buy.SecurityID = security;
  buy.Price = money / quantity;
  buy.SetQuantity(M(quantity));
  buy.SetMoney(M(money));
  buy.CashAcct = cashAcct;
  buy.SetTransDate(date);
  // The function returns an int, so QVERIFY, which leaves with a bare return, can't be used here;
  // qFatal ends the run instead.
  if (!buy.Save())
    qFatal("fixture buy not saved");
  return buy.ID;
}

// Returns the first three column texts of a top-level row. A row that does not exist gives an
// empty list, so the caller's comparison fails without touching a null item.
QStringList TreeRow(QTreeWidget *tree, int row)
{
  QStringList out;
  QTreeWidgetItem *item = tree->topLevelItem(row);
  for (int c = 0; item && c < 3; ++c)
    out << item->text(c);
  return out;
}
}  // namespace

// Each test gets a new book, settings and prompter from init(), and cleanup() takes them down
// again. Tests save their transactions and prices first, then call Open() or OpenHoldings(), and
// finally check the widgets and models of the form.
class TestSecurityRegister : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void noHoldings();
  void commandsOpenTheirDialogs_data();
  void commandsOpenTheirDialogs();
  void bondPricedPerHundred();
  void buyFromAnotherAccountKeepsTheBalance_data();
  void buyFromAnotherAccountKeepsTheBalance();
  void systemFeeRatesNeedOwnRows_data();
  void systemFeeRatesNeedOwnRows();
  void findOnHoldingsPage();
  void calcPriceTakesTheHolding();
  void printOnHoldingsPage_data();
  void printOnHoldingsPage();
  void exportOnHoldingsPage();

private:
  // Pages used by the tests: 0 is the list of trades, 1 the overview, 2 the holdings.
  std::unique_ptr<TSecurityRegisterFm> Open(int page);
  // Two holdings bought from the bank, the register on its holdings page.
  std::unique_ptr<TSecurityRegisterFm> OpenHoldings();
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

// Runs before each test and each data row. The settings and book come first because the inserts
// need a database, and the dictionary tables and prices are loaded only after the account and both
// securities are in it.
void TestSecurityRegister::init()
{
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<Book>();
  AddAcct(Stock, 8, Rmb, QStringLiteral("股票账户"));
  Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, SecuAcctType) values (?, 1)"), {Stock});
  AddSecurity(Share, 1, QStringLiteral("600001"), QStringLiteral("甲股"));
  AddSecurity(Bond, 4, QStringLiteral("010107"), QStringLiteral("国债七"));
  RecreateDicTableList();
  QVERIFY(BookContext::Ensure<TPriceMemory>().Load());
  m_prompter = std::make_unique<ScriptedPrompter>();
  // Removes the options stored by an earlier form, so that one test's saved layout can't influence
  // the next.
  QFile::remove(TDealFm::OptionFile().FileName);
}

// Runs after a failed test too, which is why the hooks are reset here and not at the end of each
// test: the export chooser captures locals of its test by reference and must not outlive them. The
// objects then go in the reverse order of init().
void TestSecurityRegister::cleanup()
{
  CloseFindDialog();
  TDealFm::ExportFileChooser() = nullptr;
  GridPrinting::SetPrinterLister(nullptr);
  GridPrinting::SetPrintDialog(nullptr);
  m_prompter.reset();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

std::unique_ptr<TSecurityRegisterFm> TestSecurityRegister::Open(int page)
{
  // The balances are built from what is saved at this moment, so a test has to save its
  // transactions before it calls Open().
  BuildAcctObjBalance();
  auto form = std::make_unique<TSecurityRegisterFm>();
  form->ObjectID = Stock;
  form->resize(1100, 700);
  // The form must really be shown, because isVisible() on a child widget stays false while its
  // window is hidden.
  form->show();
  form->RefreshData();
  form->SetPage(page);
  return form;
}

// The register's "买入" and "卖出" buttons and the items of its "其它活动" menu open the
// dialog of their type for the account, through the dialogs' registry.
void TestSecurityRegister::commandsOpenTheirDialogs_data()
{
  QTest::addColumn<QString>("command");  // a button's caption, or an item of "其它活动"
  QTest::addColumn<int>("type");
  QTest::newRow("buy") << QStringLiteral("买入") << int(TTT_StockBuy);
  QTest::newRow("sell") << QStringLiteral("卖出") << int(TTT_StockSell);
  QTest::newRow("new issue") << QStringLiteral("买新股") << int(TTT_StockBuyNew);
  QTest::newRow("rights issue") << QStringLiteral("配股") << int(TTT_StockQuota);
  QTest::newRow("maturity") << QStringLiteral("证券到期") << int(TTT_StockBondMature);
  QTest::newRow("transfer in") << QStringLiteral("划入证券") << int(TTT_StockIn);
  QTest::newRow("transfer out") << QStringLiteral("划出证券") << int(TTT_StockOut);
  QTest::newRow("bonus shares") << QStringLiteral("送股") << int(TTT_StockDivid);
  QTest::newRow("dividend") << QStringLiteral("红利") << int(TTT_StockInterest);
}

void TestSecurityRegister::commandsOpenTheirDialogs()
{
  QFETCH(QString, command);
  QFETCH(int, type);
  QList<QList<int>> opened;
  // Puts a recording stub on every type from 0 to 52, not just the expected one, so a command
  // wired to the wrong dialog shows up as a wrong type in the list.
  for (int t = 0; t <= 52; ++t)
    TransDlgs::Register(t, [&opened](int transType, int acct, int, int) {
      opened << QList<int>{transType, acct};
      return 2;
    });
  auto form = Open(0);
  QToolButton *button = nullptr;
  // Only visible buttons count. If none carries the caption, the command is looked up in the
  // pmNewTrans menu, and the test fails there when that has no such item either.
  for (QToolButton *b : form->findChildren<QToolButton *>())
    if (b->text() == command && b->isVisible())
      button = b;
  if (button) {
    button->click();
  } else {
    QAction *item = nullptr;
    for (QAction *a : form->pmNewTrans->actions())
      if (a->text() == command)
        item = a;
    QVERIFY2(item, qPrintable(command));
    item->trigger();
  }
  // The stubs hold a reference to the local list, so they are cleared before the comparison, which
  // returns early on a mismatch.
  TransDlgs::Clear();
  // Exactly one dialog must open: the buy row, for example, expects a single entry with
  // TTT_StockBuy and account 8.
  QCOMPARE(opened, (QList<QList<int>>{{type, Stock}}));
}

void TestSecurityRegister::noHoldings()
{
  auto form = Open(1);
  QTreeWidget *tree = form->dxTreeList;
  // With nothing held the tree keeps just its cash, securities total and account total rows. The
  // securities total still shows 100.00 in its third column although its value is 0.00.
  QCOMPARE(tree->topLevelItemCount(), 3);
  QCOMPARE(TreeRow(tree, 0), (QStringList{QStringLiteral("账户资金"), QStringLiteral("0.00"), QString()}));
  QCOMPARE(TreeRow(tree, 1), (QStringList{QStringLiteral("证券合计"), QStringLiteral("0.00"), QStringLiteral("100.00")}));
  QCOMPARE(TreeRow(tree, 2), (QStringList{QStringLiteral("账户总计"), QStringLiteral("0.00"), QString()}));
  QVERIFY(!form->Pie->isVisible());
  form->SetPage(2);
  QCOMPARE(form->HoldModel->rowCount(), 0);
  QStringList figures;
  for (QLabel *f : form->Figures)
    figures << f->text();
  // The list of six zeros checks the number of figures as well as their texts.
  QCOMPARE(figures, QStringList(6, QStringLiteral("0.00")));
}

// Face value 5000 bought for 4900, quoted at 0.99 a unit: prices per 100, value by unit.
void TestSecurityRegister::bondPricedPerHundred()
{
  // The cost is 4900 / 5000 = 0.98 a unit, shown as 98 per 100. The quote of 0.99 is shown as 99,
  // while the market value uses the unit price: 5000 * 0.99 = 4950.
  Buy(Bond, 5000, 4900, 0, QDate(2024, 5, 1));
  PriceMemory()->Put(Bond, Rmb, false, M(0.99), M(1), Today());
  auto form = Open(2);
  QStandardItemModel *m = form->HoldModel;
  QCOMPARE(m->rowCount(), 1);
  QCOMPARE(m->item(0, 3)->text(), M(4950).Format(2, true));   // 市值
  QCOMPARE(m->item(0, 6)->text(), M(98).Format(4, true));     // 均价
  QCOMPARE(m->item(0, 7)->text(), M(99).Format(4, true));     // 收盘价
  QCOMPARE(m->item(0, 3)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
  form->SetPage(1);
  // With a holding in the tree, row 1 is the bond itself and no longer the securities total seen
  // in noHoldings(); its price is per 100 here as well.
  QCOMPARE(form->dxTreeList->topLevelItem(1)->text(6), M(99).Format(4, true));
  QVERIFY(form->Pie->isVisible());
}

void TestSecurityRegister::buyFromAnotherAccountKeepsTheBalance_data()
{
  QTest::addColumn<int>("cashAcct");
  QTest::addColumn<QString>("balance");
  QTest::newRow("paid from the bank") << Bank << "20,000.00";
  QTest::newRow("paid from the account") << 0 << "10,000.00";
}

// 20,000 is moved in and shares are bought for 10,000. Paid by the bank, the purchase leaves the
// register's balance at 20,000; paid from the account, it brings it down to 10,000.
void TestSecurityRegister::buyFromAnotherAccountKeepsTheBalance()
{
  QFETCH(int, cashAcct);
  QFETCH(QString, balance);
  TCashXfer in;
  in.SetFromAcct(Bank);
  in.SetToAcct(Stock);
  in.SetCurrency(Rmb);
  in.SetAmount(M(20000));
  in.SetTransDate(QDate(2024, 5, 1));
  QVERIFY(in.Save());
  // Dated a day after the transfer, so the purchase is the second row, the one whose balance is
  // read below.
  Buy(Share, 1000, 10000, cashAcct, QDate(2024, 5, 2));
  auto form = Open(0);
  TRegisterGridModel *grid = form->GridDBQuery;
  QCOMPARE(grid->rowCount(), 2);
  // The balance column is found by its caption, which contains a space, so the test does not
  // depend on the column order; -1 means it was not found.
  int bala = -1;
  for (int c = 0; c < grid->columnCount(); ++c)
    if (grid->headerData(c, Qt::Horizontal).toString() == QStringLiteral("余 额"))
      bala = c;
  QVERIFY(bala >= 0);
  QCOMPARE(grid->index(1, bala).data().toString(), balance);
}

void TestSecurityRegister::systemFeeRatesNeedOwnRows_data()
{
  QTest::addColumn<bool>("ownRows");
  QTest::newRow("no rows of its own") << false;
  QTest::newRow("rows of its own") << true;
}

void TestSecurityRegister::systemFeeRatesNeedOwnRows()
{
  QFETCH(bool, ownRows);
  if (ownRows) {
    // Loading the rates for the account and saving them back under its id is what gives it rows of
    // its own.
    TBondCalc calc;
    QVERIFY(calc.LoadFees(Stock));
    QVERIFY(calc.SaveFees(Stock));
  }
  auto form = Open(1);
  // Emitting the signal by hand runs the menu's update of its items without opening a popup, which
  // would wait for input.
  emit form->Overview->AttrMenu->aboutToShow();
  QCOMPARE(form->miResetFeeSet->isEnabled(), ownRows);
}

// The holdings are listed by name, code first, so the bond (010107) is row 0 and the share
// (600001) row 1; other tests rely on these rows. The values are 1000 * 11 = 11,000 for the share
// and 5000 * 0.99 = 4,950 for the bond.
std::unique_ptr<TSecurityRegisterFm> TestSecurityRegister::OpenHoldings()
{
  Buy(Share, 1000, 10000, Bank, QDate(2024, 5, 2));
  Buy(Bond, 5000, 4900, Bank, QDate(2024, 5, 3));
  PriceMemory()->Put(Share, Rmb, false, M(11), M(1), Today());
  PriceMemory()->Put(Bond, Rmb, false, M(0.99), M(1), Today());
  return Open(2);
}

// The find dialog searches the holdings, not the trades: the share is found in its row.
void TestSecurityRegister::findOnHoldingsPage()
{
  auto form = OpenHoldings();
  QCOMPARE(form->HoldModel->rowCount(), 2);
  // The page's commands are on the tool bar once the page is loaded, also when it is
  // reached from the overview, which has neither.
  form->SetPage(1);
  form->SetPage(2);
  QVERIFY(form->CommandButton(TRegCmd::Find)->isVisible());
  QVERIFY(form->CommandButton(TRegCmd::Find)->isEnabled());
  QVERIFY(form->CommandButton(TRegCmd::Export)->isVisible());
  // The focus starts on the bond, so the search has to move it to row 1 to pass.
  form->BrowseGrid->setCurrentIndex(form->HoldModel->index(0, 0));
  form->CommandButton(TRegCmd::Find)->click();
  TFindDlgFM *dialog = TFindDlgFM::Instance();
  QVERIFY(dialog);
  QCOMPARE(dialog->ComboBox1->itemText(0), QStringLiteral("证券代码名称"));
  // The dialog must offer one entry per holdings column; a list taken from the trades grid would
  // be caught here or by the caption above.
  QCOMPARE(dialog->ComboBox1->count(), form->HoldModel->columnCount());
  dialog->Edit1->setText(QStringLiteral("甲股"));
  QVERIFY(dialog->FindNext());
  QCOMPARE(form->BrowseGrid->currentIndex().row(), 1);
  QCOMPARE(form->SelectedHolding(), Share);
  // An empty request list shows that the search ran without putting a question or message to the
  // user.
  QVERIFY(m_prompter->requests.isEmpty());
}

// "计算收益与价格" hands the target price calculator the account and the focused
// holding's security, quantity and cost.
void TestSecurityRegister::calcPriceTakesTheHolding()
{
  QStringList handed;
  TPlanningServices services;
  services.ShowSecuPriceCalcFor = [&handed](int acct, int security, qint64 quantity, double cost) {
    handed << QStringLiteral("%1 %2 %3 %4").arg(acct).arg(security).arg(quantity).arg(cost, 0, 'f', 2);
  };
  PlanningServices::Register(services);
  auto form = OpenHoldings();
  form->BrowseGrid->setCurrentIndex(form->HoldModel->index(1, 0));
  QCOMPARE(form->SelectedHolding(), Share);
  form->miCalcPrice->trigger();
  PlanningServices::Clear();
  // The one expected entry is "8 501 1000 10000.00": account, security, quantity and total cost,
  // not the unit price. A second call would add an entry and fail the comparison.
  QCOMPARE(handed, QStringList{QStringLiteral("%1 %2 1000 10000.00").arg(Stock).arg(Share)});
}

void TestSecurityRegister::printOnHoldingsPage_data()
{
  QTest::addColumn<bool>("holdings");
  QTest::addColumn<int>("page");
  QTest::addColumn<bool>("canPrint");
  QTest::newRow("holdings page with holdings") << true << 2 << true;
  // Trades in the list but nothing held: nothing to print on the holdings page.
  QTest::newRow("holdings page, nothing held") << false << 2 << false;
  QTest::newRow("overview") << true << 1 << false;
  QTest::newRow("trades") << true << 0 << true;
}

void TestSecurityRegister::printOnHoldingsPage()
{
  QFETCH(bool, holdings);
  QFETCH(int, page);
  QFETCH(bool, canPrint);
  // The deposit puts a trade in the list even when nothing is held, so the row without holdings
  // shows that printing depends on the page's own table.
  TCashXfer in;
  in.SetFromAcct(Bank);
  in.SetToAcct(Stock);
  in.SetCurrency(Rmb);
  in.SetAmount(M(100));
  in.SetTransDate(QDate(2024, 5, 1));
  QVERIFY(in.Save());
  auto form = holdings ? OpenHoldings() : Open(2);
  form->SetPage(page);
  QCOMPARE(form->GetCanPrint(), canPrint);
  if (!canPrint)
    return;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("holdings.pdf"));
  // These hooks stand in for the system's printers and print dialog: one printer name is offered,
  // and the dialog is accepted after the output is directed to a PDF file.
  GridPrinting::SetPrinterLister([] { return QStringList{QStringLiteral("pdf")}; });
  GridPrinting::SetPrintDialog([file](QPrinter &printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
  });
  form->PrintView();
  // The size is 0 for a missing file as well, so this one check covers both no output and empty
  // output.
  QVERIFY(QFileInfo(file).size() > 0);
  QVERIFY(m_prompter->requests.isEmpty());
}

// "导出记录" on the holdings page writes the holdings table under its own proposed name.
void TestSecurityRegister::exportOnHoldingsPage()
{
  auto form = OpenHoldings();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("持仓.xlsx"));
  QString proposed;
  // Returns the temporary path in place of a file dialog and keeps the name the form proposed,
  // which is checked separately from the file written.
  TDealFm::ExportFileChooser() = [&](QWidget *, const QString &name) {
    proposed = name;
    return file;
  };
  form->CommandButton(TRegCmd::Export)->click();
  QVERIFY(m_prompter->requests.isEmpty());
  // The name joins the account's name, the table's title and a date. The date is a literal, so the
  // test depends on the form's current day being fixed to it.
  QCOMPARE(proposed, QStringLiteral("股票账户_持仓_2024-06-15.xlsx"));
  const SheetTest::TSheet sheet = SheetTest::ReadSheet(file);
  QStringList captions;
  for (int c = 0; c < form->HoldModel->columnCount(); ++c)
    captions << form->HoldModel->horizontalHeaderItem(c)->text();
  QCOMPARE(SheetTest::RowText(sheet, 1), captions.join(u'|'));
  // Sorted by name: the bond, then the share, with the texts the table shows; the
  // bond's value by unit, its prices per 100.
  const QString bond = SheetTest::RowText(sheet, 2), share = SheetTest::RowText(sheet, 3);
  QVERIFY2(share.startsWith(QStringLiteral("600001 甲股|")), qPrintable(share));
  // The bars on both sides make this match a whole cell, so 111,000.00 would not pass for
  // 11,000.00.
  QVERIFY2(share.contains(QStringLiteral("|11,000.00|")), qPrintable(share));
  QVERIFY2(bond.startsWith(QStringLiteral("010107 国债七|")), qPrintable(bond));
  QVERIFY2(bond.contains(QStringLiteral("|4,950.00|")) && bond.contains(QStringLiteral("|99.0000|")), qPrintable(bond));
  // Sheet rows count from 1 with the captions first, so two holdings end at row 3 and nothing may
  // follow them.
  QVERIFY(SheetTest::RowText(sheet, 4).isEmpty());
}

QTEST_MAIN(TestSecurityRegister)
#include "tst_securityregister.moc"
