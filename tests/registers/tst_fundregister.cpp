// The open-fund register and the fund switch: the holdings tree with a fund whose net
// asset value is unknown, the grid's fund columns, the reports disabled until they are
// installed, the switch dialog's proposals, refusals and its save of both trades or of
// neither, and the register showing a saved switch.
#include "AmountPanel.h"
#include "Calculator.h"
#include "CashTrans.h"
#include "Commands.h"
#include "DicTableUT.h"
#include "FundConvertDlgFm.h"
#include "FundSwitch.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "OpenFundsRegisterFm.h"
#include "OverviewPage.h"
#include "PieFrame.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "RegisterForms.h"
#include "RegisterModel.h"
#include "SettingUT.h"
#include "StockTrans.h"
#include "WindowClasses.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

using namespace ModelTest;

namespace {
constexpr int Funds = 10;
// MoneyFund is in the book but is never traded here, so it must not turn up among the holdings.
constexpr int BondFund = 601, EquityFund = 602, MoneyFund = 603;

void AddFund(int id, const QString &code, const QString &name)
{
  // The object's name joins code and name with the character 4. The screens show it differently:
  // "000001 债券基金" in the holdings tree, "000001债券基金" in the grid.
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 4, ?)"),
       {id, code + QChar(4) + name});
  // The fund's details share the TransObjID of the object inserted above.
  Exec(QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType, SGRate, SHRate) "
                      "values (?, ?, ?, ?, 1, 0.015, 0.005)"),
       {id, name, name, code});
}

// Saves a purchase paid from the bank, so the fund account's own cash stays at 0.
int Subscribe(int fund, double nav, double units, double money, double ratePercent)
{
  TBuy buy(StoreBook, TTT_FundBuy);
  buy.SetAccount(Funds);
  buy.SecurityID = fund;
  buy.Price = nav;
  buy.SetQuantity(M(units));
  buy.SetMoney(M(money));
  // Commission takes the rate in percent, not an amount; the amount goes into TotalFee.
  buy.Commission = M(ratePercent);
  // The fee is what the units do not account for: 10,000 - 7978.94 x 1.2345 gives 150.00 after
  // rounding, which is 1.5 % of the money.
  buy.TotalFee = M(money - units * nav);
  buy.CashAcct = Bank;
  buy.SetTransDate(QDate(2024, 5, 2));
  if (!buy.Save())
    qFatal("fixture subscription not saved");
  return buy.ID;
}

QStringList TreeRow(QTreeWidget *tree, int row)
{
  QStringList out;
  QTreeWidgetItem *item = tree->topLevelItem(row);
  // A row that does not exist gives an empty list, because the item is tested before each column.
  for (int c = 0; item && c < tree->columnCount(); ++c)
    out << item->text(c);
  return out;
}

int ColumnOf(TRegisterGridModel *grid, const QString &caption)
{
  // Captions are compared exactly, including the blank inside ones like "价 格". The result is -1
  // when no column has the caption.
  for (int c = 0; c < grid->columnCount(); ++c)
    if (grid->headerData(c, Qt::Horizontal).toString() == caption)
      return c;
  return -1;
}
}  // namespace

class TestFundRegister : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void registered();
  void holdingsTree_data();
  void holdingsTree();
  void fundColumns();
  void reportsDisabledUntilInstalled();
  void switchProposals_data();
  void switchProposals();
  void switchRefusals_data();
  void switchRefusals();
  void failedSwitchIsToldAndSavesNothing();
  void savedSwitchShowsInTheRegister();

private:
  std::unique_ptr<TOpenFundsRegisterFm> Open(int page);
  // The switch dialog for the account, 1000 units of the bond fund at 1.2 into the
  // equity fund at 1.0, with the units in proposed.
  std::unique_ptr<TFundConvertDlgFm> Switch();
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  // The units the dialog proposed when the fund was chosen, noted by Switch() before it types its
  // own number over them.
  QString m_heldShown;
};

void TestFundRegister::init()
{
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<Book>();
  // The account and the funds are inserted before the dictionary tables are recreated, so that
  // these are built with them in place.
  AddAcct(Funds, 10, Rmb, QStringLiteral("基金账户"));
  AddFund(BondFund, QStringLiteral("000001"), QStringLiteral("债券基金"));
  AddFund(EquityFund, QStringLiteral("000002"), QStringLiteral("股票基金"));
  AddFund(MoneyFund, QStringLiteral("000003"), QStringLiteral("货币基金"));
  RecreateDicTableList();
  QVERIFY(BookContext::Ensure<TPriceMemory>().Load());
  m_prompter = std::make_unique<ScriptedPrompter>();
  QFile::remove(TDealFm::OptionFile().FileName);
}

void TestFundRegister::cleanup()
{
  m_prompter.reset();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

std::unique_ptr<TOpenFundsRegisterFm> TestFundRegister::Open(int page)
{
  // Has to follow the test's purchases, or the form would open on balances without them.
  BuildAcctObjBalance();
  auto form = std::make_unique<TOpenFundsRegisterFm>();
  form->ObjectID = Funds;
  form->resize(1100, 700);
  form->show();
  form->RefreshData();
  form->SetPage(page);
  return form;
}

std::unique_ptr<TFundConvertDlgFm> TestFundRegister::Switch()
{
  // 2000 units are held, twice what is switched out, so the sale itself is never short of units.
  Subscribe(BondFund, 1.0, 2000, 2000, 0);
  BuildAcctObjBalance();
  auto dlg = std::make_unique<TFundConvertDlgFm>();
  dlg->Init(Funds);
  dlg->SelBondCode->SetKey(BondFund);
  // SetKey only sets the fund; the handler for the closing list is called by hand, as after a
  // choice by the user.
  dlg->SelBondCode->OnCloseUp();
  // Must be read here, before 1000 is typed over the proposal below.
  m_heldShown = dlg->edQuantity->text();
  dlg->SelNewBondCode->SetKey(EquityFund);
  dlg->edPrice->setText(QStringLiteral("1.2"));
  // setText() does not emit textEdited, which Qt keeps for typing by the user, so the signal is
  // sent by hand after each field.
  emit dlg->edPrice->textEdited(dlg->edPrice->text());
  dlg->edQuantity->setText(QStringLiteral("1000"));
  emit dlg->edQuantity->textEdited(dlg->edQuantity->text());
  dlg->edNewPrice->setText(QStringLiteral("1"));
  emit dlg->edNewPrice->textEdited(dlg->edNewPrice->text());
  // Leaving the price field completes the entry. The units in are then proposed as 1000 x 1.2 / 1
  // = 1200.
  dlg->edPriceExit();
  return dlg;
}

// A fund account's register is opened by its window class; the link "_FundConvertDlg"
// reaches the switch dialog.
void TestFundRegister::registered()
{
  // Starts without registered services, so that the link can be seen in both states: known but not
  // available, then available once the register forms are registered.
  ResetCommandServices();
  const TCommand *link = Commands::FindLink(QStringLiteral("_FundConvertDlg"));
  QVERIFY(link);
  QVERIFY(!Commands::Available(*link));
  RegisterRegisterForms();
  QVERIFY(Commands::Available(*link));
  const TChildFormFactory make = ChildForms::Find(QString::fromLatin1(WindowClass::OpenFundsRegister));
  QVERIFY(make);
  // The factory returns a bare pointer; the test owns the form and deletes it.
  std::unique_ptr<TChildForm> form(make());
  QVERIFY(qobject_cast<TOpenFundsRegisterFm *>(form.get()));
}

void TestFundRegister::holdingsTree_data()
{
  QTest::addColumn<bool>("withFunds");
  QTest::addColumn<QString>("cash");  // the overview's "资金余额": the cash alone
  // The cash is 0.00 in both rows, since the purchases are paid from the bank and not from the
  // fund account.
  QTest::newRow("no funds") << false << QStringLiteral("0.00");
  QTest::newRow("a fund with a value and one without") << true << QStringLiteral("0.00");
}

// 1000 units of the bond fund for 1000 at 1.2 now; 500 of the equity fund for 600
// without any value: it is marked and left out of the value, never valued at 1.
void TestFundRegister::holdingsTree()
{
  QFETCH(bool, withFunds);
  QFETCH(QString, cash);
  if (withFunds) {
    Subscribe(BondFund, 1.0, 1000, 1000, 0);
    Subscribe(EquityFund, 1.2, 500, 600, 0);
    // Only the bond fund gets a value. The equity fund's purchase price of 1.2 must not be taken
    // in its place.
    PriceMemory()->Put(BondFund, Rmb, false, M(1.2), M(1), Today());
  }
  auto form = Open(1);
  const TAttrGrid *state = form->Overview->StateGrid;
  // The state rows hold no total that could value the fund without a price at 1.
  QCOMPARE(state->Row(QStringLiteral("余额")), -1);
  QCOMPARE(state->Text(state->Row(QStringLiteral("资金余额"))), cash);
  QTreeWidget *tree = form->dxTreeList;
  QList<QStringList> rows;
  for (int r = 0; r < tree->topLevelItemCount(); ++r)
    rows << TreeRow(tree, r);
  if (!withFunds) {
    // With nothing held the tree still has its three total rows, and the fund total shows a share
    // of 100.00 although its value is 0.
    QCOMPARE(rows, (QList<QStringList>{{QStringLiteral("账户资金"), QStringLiteral("0.00"), {}, {}, {}},
                                       {QStringLiteral("基金合计"), QStringLiteral("0.00"), QStringLiteral("100.00"), {},
                                        QStringLiteral("0.00")},
                                       {QStringLiteral("账户总计"), QStringLiteral("0.00"), {}, {}, {}}}));
    QVERIFY(!form->Pie->isVisible());
    // isHidden() asks whether the label itself was hidden. isVisible() would be false here in
    // either case, as the label is on the transactions page and the overview is open.
    QVERIFY(form->lblFooterNote->isHidden());
    return;
  }
  // Cash, the two funds, the fund total and the account total.
  QCOMPARE(rows.size(), 5);
  // 1000 units x 1.2 = 1,200.00, then the share, the units and the cost. The share is the full
  // 100.00 because the other fund has no value to count.
  QCOMPARE(rows[1], (QStringList{QStringLiteral("000001 债券基金"), QStringLiteral("1,200.00"), QStringLiteral("100.00"),
                                 QStringLiteral("1,000.00"), QStringLiteral("1,000.00")}));
  QCOMPARE(rows[2].mid(1, 2), (QStringList{QStringLiteral("无净值"), QString()}));
  // The cost total includes the fund without a value, 1,000 + 600 = 1,600.00, while the value
  // total leaves it out.
  QCOMPARE(rows[3], (QStringList{QStringLiteral("基金合计"), QStringLiteral("1,200.00"), QStringLiteral("100.00"), {},
                                 QStringLiteral("1,600.00")}));
  QCOMPARE(rows[4].mid(0, 2), (QStringList{QStringLiteral("账户总计"), QStringLiteral("1,200.00")}));
  QCOMPARE(tree->topLevelItem(1)->textAlignment(1), int(Qt::AlignRight | Qt::AlignVCenter));
  QVERIFY(form->lblDetailNote->isVisible());
  QCOMPARE(form->lblDetailNote->text(), QStringLiteral("1 只基金没有净值，未计入市值"));
  // The transactions page says it beside "持仓市值" too.
  QVERIFY(!form->lblFooterNote->isHidden());
  QCOMPARE(form->lblFooterNote->text(), QStringLiteral("1 只基金没有净值，未计入市值"));
  QVERIFY(form->Pie->isVisible());
  // The fund without a value gets no slice.
  QCOMPARE(form->Pie->ItemCount(), 1);
}

void TestFundRegister::fundColumns()
{
  // Figures with a real fee and uneven units, so that each column's decimals show: four for price
  // and rate, two for units and money.
  Subscribe(BondFund, 1.2345, 7978.94, 10000, 1.5);
  auto form = Open(0);
  TRegisterGridModel *grid = form->GridDBQuery;
  QCOMPARE(grid->rowCount(), 1);
  const auto cell = [&](const char *caption) {
    const int c = ColumnOf(grid, QString::fromUtf8(caption));
    return c < 0 ? QStringLiteral("<none>") : grid->index(0, c).data().toString();
  };
  QCOMPARE(cell("基金代码名称"), QStringLiteral("000001债券基金"));
  QCOMPARE(cell("价 格"), QStringLiteral("1.2345"));
  QCOMPARE(cell("数 量"), QStringLiteral("7,978.94"));
  QCOMPARE(cell("费 率%"), QStringLiteral("1.5000"));
  QCOMPARE(cell("金 额"), QStringLiteral("10,000.00"));
  QCOMPARE(form->LbAcctType->text(), QStringLiteral("账户类型：(人民币)开放式基金"));
}

void TestFundRegister::reportsDisabledUntilInstalled()
{
  auto form = Open(1);
  // Sent by hand, so that the menu is prepared as for opening without popping up and blocking the
  // test.
  emit form->pmAccountDetail->aboutToShow();
  const QList<QAction *> items = form->pmAccountDetail->actions();
  QCOMPARE(items.size(), 2);
  QCOMPARE(items[0]->text(), QStringLiteral("查看开放式基金一览表"));
  QCOMPARE(items[1]->text(), QStringLiteral("查看开放式基金交易明细表"));
  // An item's object name is the form class it opens. Comparing with the registered factories
  // instead of a fixed false keeps this right whichever forms have been registered by then.
  for (QAction *item : items)
    QCOMPARE(item->isEnabled(), bool(ChildForms::Find(item->objectName())));
}

void TestFundRegister::switchProposals_data()
{
  QTest::addColumn<QString>("unitsIn");  // empty: as proposed
  QTest::addColumn<QString>("shownIn");
  QTest::addColumn<QString>("fee");
  QTest::addColumn<QString>("commission");
  QTest::newRow("as proposed") << "" << "1200.00" << "0.00" << "0.0000";
  // 1200 - 1190 x 1.0 leaves a fee of 10.00, and 10 / 1200 = 0.8333 %.
  QTest::newRow("ten units fewer") << "1190" << "1190.00" << "10.00" << "0.8333";
  QTest::newRow("half of the value kept as fee") << "600" << "600.00" << "600.00" << "50.0000";
}

// 1000 units at 1.2 into a fund at 1.0: the value 1200 buys 1200 units; fewer units in
// leave the difference as the fee, saved with its rate of the value switched.
void TestFundRegister::switchProposals()
{
  QFETCH(QString, unitsIn);
  QFETCH(QString, shownIn);
  QFETCH(QString, fee);
  QFETCH(QString, commission);
  auto dlg = Switch();
  QCOMPARE(m_heldShown, QStringLiteral("2000.00"));  // what the account holds, before 1000 was typed
  if (!unitsIn.isEmpty()) {
    dlg->edNewQuantity->setText(unitsIn);
    // The signal and the exit call together stand for typing into the field and leaving it.
    emit dlg->edNewQuantity->textEdited(unitsIn);
    dlg->edNewQuantityExit();
  }
  // Parsed and formatted again, so that group commas or the number of decimals in the field do not
  // matter.
  QCOMPARE(Money::Parse(dlg->edNewQuantity->text().remove(u',')).Format(2), shownIn);
  QCOMPARE(dlg->LbFee->text(), fee);
  QVERIFY(dlg->btnOKClick());
  QVERIFY(m_prompter->requests.isEmpty());
  // The purchase is read back from the book by the ID the dialog keeps after its save.
  auto buy = TStdTransaction::CreateByType(TTT_FundBuy);
  QVERIFY(buy->Load(dlg->BuyID));
  QCOMPARE(buy->Commission.Format(4), commission);
  QCOMPARE(buy->TotalFee.Format(2), fee);
}

void TestFundRegister::switchRefusals_data()
{
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  // One unit too many: 1201 x 1.0 is more than the 1000 x 1.2 = 1200 switched out.
  QTest::newRow("more units in than the value buys")
      << "edNewQuantity" << "1201" << "输入的转入份额过大，原基金转出份额不足，不能成交。请检查输入" << "edNewQuantity";
  // No text is needed here; the test chooses the bond fund on both sides.
  QTest::newRow("a fund switched into itself") << "SelNewBondCode" << "" << "原有基金和转为基金不能相同"
                                               << "SelNewBondCode";
  QTest::newRow("new value 0") << "edNewPrice" << "0" << "单位净值不能为零和负数" << "edNewPrice";
  QTest::newRow("no units out") << "edQuantity" << "0" << "持有数量不能为零和负数" << "edQuantity";
}

void TestFundRegister::switchRefusals()
{
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  auto dlg = Switch();
  dlg->show();
  if (field == u"SelNewBondCode") {
    dlg->SelNewBondCode->SetKey(BondFund);
  } else {
    // The field in the data row is the widget's object name, the same name that the focus check
    // compares.
    auto *edit = dlg->findChild<QLineEdit *>(field);
    edit->setText(text);
    // Only the units in are also reported as typed and left; the other fields just get their text,
    // and OK has to refuse it as it stands.
    if (field == u"edNewQuantity") {
      emit edit->textEdited(text);
      dlg->edNewQuantityExit();
    }
  }
  // Counted after Switch(), which has already saved a purchase of its own.
  const int before = Count(QStringLiteral("TBTransaction"));
  QVERIFY(!dlg->btnOKClick());
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, message);
  // The dialog's focusWidget() names the child that would get the keys even if the window is not
  // active, so the check does not depend on the window system.
  QCOMPARE(dlg->focusWidget() ? dlg->focusWidget()->objectName() : QString(), focus);
  QCOMPARE(Count(QStringLiteral("TBTransaction")), before);
}

// The purchase cannot be written: the redemption saved before it goes too, and the
// user is told; the dialog stays open.
void TestFundRegister::failedSwitchIsToldAndSavesNothing()
{
  auto dlg = Switch();
  const int before = Count(QStringLiteral("TBTransaction"));
  // The condition matches the equity fund alone, so the redemption of the bond fund is written
  // first and only the purchase fails.
  Trigger(QStringLiteral("TBStatement"), QStringLiteral("new.TransObjectID = %1").arg(EquityFund));
  const bool saved = dlg->btnOKClick();
  // Dropped before the checks, because a failing one returns at once and would leave the trigger
  // in place.
  DropTrigger();
  QVERIFY(!saved);
  QCOMPARE(m_prompter->requests.size(), 1);
  QVERIFY(m_prompter->requests.first().text.startsWith(QStringLiteral("基金转换没有保存")));
  QCOMPARE(Count(QStringLiteral("TBTransaction")), before);
  // The holdings must be back as well as the tables: 2000 units, not the 1000 left by the undone
  // redemption.
  QCOMPARE(AcctObjBalance()->FindItem(Funds, BondFund)->LastSum, M(2000));
}

// "基金转换" in the register's menu of other activities: a saved switch shows its two
// trades at once.
void TestFundRegister::savedSwitchShowsInTheRegister()
{
  Subscribe(BondFund, 1.0, 2000, 2000, 0);
  auto form = Open(0);
  QCOMPARE(form->GridDBQuery->rowCount(), 1);
  int asked = 0;
  // The hook is shared by all forms, so the old one is kept to be put back.
  const auto before = TOpenFundsRegisterFm::SwitchDialog();
  // Stands in for the dialog and saves a switch directly. It captures locals by reference and so
  // must not outlive this test.
  TOpenFundsRegisterFm::SwitchDialog() = [&](int acct) {
    asked = acct;
    TFundSwitch s;
    s.Date = QDate(2024, 6, 1);
    s.FundAcct = acct;
    s.FromFund = BondFund;
    // The two sides balance, 1000 x 1.2 = 1200 x 1.0, so no fee arises.
    s.FromNav = 1.2;
    s.UnitsOut = M(1000);
    s.ToFund = EquityFund;
    s.ToNav = 1.0;
    s.UnitsIn = M(1200);
    int sale = 0, buy = 0;
    return SaveFundSwitch(s, sale, buy);
  };
  QAction *item = nullptr;
  for (QAction *a : form->pmOther->actions())
    if (a->text() == QStringLiteral("基金转换"))
      item = a;
  QVERIFY(item);
  item->trigger();
  // Put back right after the click, before the comparisons that may end the test early.
  TOpenFundsRegisterFm::SwitchDialog() = before;
  QCOMPARE(asked, Funds);
  // The subscription plus the two trades of the switch. The test does not refresh the form, so the
  // register has to do it itself.
  QCOMPARE(form->GridDBQuery->rowCount(), 3);
}

QTEST_MAIN(TestFundRegister)
#include "tst_fundregister.moc"
