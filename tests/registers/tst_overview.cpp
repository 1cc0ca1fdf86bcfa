// The register overview page: the pie's slices, this month's pie of a money account,
// the attribute rows of each money account kind, the balance detail, the panels'
// widths, an attribute saved in place, the rows of an account switched online and
// back, a refused attribute kept pending and asked for again, and the masked
// online-banking password.
#include "AcctKinds.h"
#include "CashRegisterFm.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "KVIniFile.h"
#include "ModelFixture.h"
#include "MonthPiePanel.h"
#include "OverviewPage.h"
#include "PieFrame.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "Secrets.h"
#include "SettingUT.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace ModelTest;

namespace {
// Categories of the fixture: two expense tops (one with a child) and an income top.
constexpr int Food = 201, Breakfast = 202, Travel = 203, Salary = 301;

void AddCategories()
{
  const QString insert =
      QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, HideFlag) values (?, ?, ?, ?, 0, 0, 0)");
  Exec(insert, {Food, 0, QStringLiteral("餐饮"), 2});
  Exec(insert, {Breakfast, Food, QStringLiteral("早餐"), 2});
  Exec(insert, {Travel, 0, QStringLiteral("交通"), 2});
  Exec(insert, {Salary, 0, QStringLiteral("工资"), 1});
}

// A saved income (amount > 0) or expense (amount < 0) in a currency.
int AddIncExp(int acct, const QDate &date, int category, double amount, int currency = Rmb)
{
  TIncExp t;
  t.SetTransDate(date);
  t.SetAccount(acct);
  t.CurrencyID = currency;
  t.SetCategory(category);
  t.SetAmount(M(qAbs(amount)));
  if (!t.Save())
    qFatal("fixture transaction not saved");
  return t.ID;
}

// A saved money account of a kind with its bank details.
int AddMoneyAcct(int kind, const QString &name, bool online, const QString &password = QString())
{
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByKind(kind);
  acct->Name = name;
  acct->CurrType = Rmb;
  acct->Detail.SetAcctNo(QStringLiteral("6222"));
  acct->Detail.IsOnline = online;
  acct->Detail.SetPassword(password);
  if (auto *card = dynamic_cast<TCreditCardAcct *>(acct.get()))
    card->Limited = M(5000);
  if (!acct->Save())
    qFatal("fixture account not saved");
  return acct->ID;
}

QStringList VisibleCaptions(const TAttrGrid &rows)
{
  QStringList out;
  for (int i = 0; i < rows.Count(); ++i)
    if (rows.At(i).Visible)
      out << rows.At(i).Caption;
  return out;
}

QString Stored(const QString &sql, int id)
{
  TKvQuery q;
  return q.GetValue(sql, QStringLiteral("v"), {id});
}

RPieDataItem Item(const QString &name, double value, bool force = false) { return {name, name, value, force}; }
}  // namespace

Q_DECLARE_METATYPE(RPieDataItem)

class TestOverview : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void pieSlices_data();
  void pieSlices();
  void pieLabels();
  void monthPie_data();
  void monthPie();
  void attributeRows_data();
  void attributeRows();
  void balanceDetail_data();
  void balanceDetail();
  void panelsFollowWidth();
  void editSaved_data();
  void editSaved();
  void pickRowSaved();
  void unlistedChoiceKept();
  void onlineSwitchRelabelsRows();
  void refusedEditStaysPending_data();
  void refusedEditStaysPending();
  void passwordMasked();

private:
  std::unique_ptr<TCashRegisterFm> Open(int acct);
  // Types text into a row's value cell as a user does, then Enter.
  void TypeInto(TAttrGrid *rows, const QString &name, const QString &text);
  // Picks a choice in a row's drop-down as a user does.
  void PickIn(TAttrGrid *rows, const QString &name, const QString &choice);
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

void TestOverview::init()
{
  m_settings = std::make_unique<TSettings>();
  m_settings->SetAllowGridEdit(false);
  m_book = std::make_unique<Book>();
  AddCategories();
  RecreateDicTableList();
  QVERIFY(BookContext::Ensure<TPriceMemory>().Load());  // 1 USD = 7.10 RMB (preset)
  m_prompter = std::make_unique<ScriptedPrompter>();
  QFile::remove(TDealFm::OptionFile().FileName);
}

void TestOverview::cleanup()
{
  KvTest::Exec(QStringLiteral("drop trigger if exists kv_noupdate"));
  m_prompter.reset();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

std::unique_ptr<TCashRegisterFm> TestOverview::Open(int acct)
{
  auto form = std::make_unique<TCashRegisterFm>();
  form->ObjectID = acct;
  form->resize(1000, 700);
  form->show();
  form->RefreshData();
  form->SetPage(1);
  return form;
}

void TestOverview::PickIn(TAttrGrid *rows, const QString &name, const QString &choice)
{
  const QModelIndex cell = rows->Model()->index(rows->Row(name), 1);
  rows->setFocus();
  rows->setCurrentIndex(cell);
  if (!rows->indexWidget(cell))
    rows->edit(cell);
  auto *box = qobject_cast<QComboBox *>(rows->indexWidget(cell));
  QVERIFY(box);
  const int at = box->findText(choice);
  QVERIFY(at >= 0);
  box->setCurrentIndex(at);
  emit box->activated(at);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

void TestOverview::TypeInto(TAttrGrid *rows, const QString &name, const QString &text)
{
  const QModelIndex cell = rows->Model()->index(rows->Row(name), 1);
  QVERIFY(cell.isValid());
  rows->setFocus();
  rows->setCurrentIndex(cell);
  if (!rows->indexWidget(cell))
    rows->edit(cell);
  auto *editor = qobject_cast<QLineEdit *>(rows->indexWidget(cell));
  QVERIFY(editor);
  editor->selectAll();
  if (text.isEmpty())
    QTest::keyClick(editor, Qt::Key_Backspace);
  else {
    // Chinese text comes in through the input method.
    QInputMethodEvent typing;
    typing.setCommitString(text);
    QApplication::sendEvent(editor, &typing);
  }
  QCOMPARE(editor->text(), text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor commits after its key press, and the committed row is handled after
  // the editor closed: both are posted.
  QCoreApplication::processEvents();
  QVERIFY(!rows->indexWidget(cell));
  QCoreApplication::processEvents();
}

// ---- the pie ------------------------------------------------------------------------------

void TestOverview::pieSlices_data()
{
  QTest::addColumn<QList<RPieDataItem>>("items");
  QTest::addColumn<QStringList>("slices");
  QTest::addColumn<bool>("marks");
  QList<RPieDataItem> ten;
  for (int v = 1; v <= 10; ++v)
    ten << Item(QStringLiteral("项%1").arg(v), v);
  QTest::newRow("ten items: eight slices and the rest")
      << ten
      << QStringList{"项10=10.00", "项9=9.00", "项8=8.00", "项7=7.00", "项6=6.00", "项5=5.00", "项4=4.00", "项3=3.00",
                     "其它=3.00"}
      << true;
  QList<RPieDataItem> forced = ten;
  forced[1].Force = true;  // the item of 2
  QTest::newRow("a forced ninth item has its own slice")
      << forced
      << QStringList{"项10=10.00", "项9=9.00", "项8=8.00", "项7=7.00", "项6=6.00", "项5=5.00", "项4=4.00", "项3=3.00",
                     "项2=2.00", "其它=1.00"}
      << true;
  QTest::newRow("an eleven-byte name hides every name")
      << QList<RPieDataItem>{Item(QStringLiteral("餐饮"), 5), Item(QStringLiteral("交通费用abc"), 3)}
      << QStringList{"餐饮=5.00", "交通费用abc=3.00"} << false;
  QTest::newRow("ten bytes still show")
      << QList<RPieDataItem>{Item(QStringLiteral("交通费用ab"), 3)} << QStringList{"交通费用ab=3.00"} << true;
  QList<RPieDataItem> zeros;
  for (int i = 0; i < 9; ++i)
    zeros << Item(QStringLiteral("零%1").arg(i), 0);
  QTest::newRow("all zero: no other slice")
      << zeros
      << QStringList{"零0=0.00", "零1=0.00", "零2=0.00", "零3=0.00", "零4=0.00", "零5=0.00", "零6=0.00", "零7=0.00"}
      << true;
}

void TestOverview::pieSlices()
{
  QFETCH(QList<RPieDataItem>, items);
  TPieFrame frame;
  for (const RPieDataItem &item : items)
    frame.AddPieItem(item.Key, item.Force, item.Value);
  frame.DrawPieItems();
  QTEST(frame.Slices(), "slices");
  QTEST(frame.MarksShown(), "marks");
}

void TestOverview::pieLabels()
{
  TPieFrame frame;
  // The stored names join their parts with the character 4.
  frame.AddPieItem(QStringLiteral("美元") + QChar(4) + QStringLiteral("USD"), false, 90);
  for (const char *small : {"书报", "话费", "停车"})
    frame.AddPieItem(QString::fromUtf8(small), false, 10.0 / 3);
  frame.DrawPieItems();
  // Slices below a twentieth of the whole would crowd their names: the legend has them.
  QCOMPARE(frame.LabelledSlices(), QStringList{QStringLiteral("美元 USD")});
  QCOMPARE(frame.Slices().size(), 4);

  frame.ClearPie();
  frame.PieTitle = QStringLiteral("本月支出");
  frame.DrawPieItems();
  QVERIFY(frame.Slices().isEmpty());
  QCOMPARE(frame.ShownTitle(), QStringLiteral("本月支出 \r无数据"));
}

void TestOverview::monthPie_data()
{
  QTest::addColumn<bool>("expense");
  QTest::addColumn<QStringList>("slices");
  QTest::addColumn<QString>("title");
  // Dining: 100 + 10 USD; travel: 50 + 5 USD; a May expense is not this month's.
  QTest::newRow("expense, two currencies in the base currency")
      << true << QStringList{"餐饮=171.00", "交通=85.50"} << "本月支出构成图";
  QTest::newRow("income") << false << QStringList{"工资=1000.00"} << "本月收入构成图";
}

void TestOverview::monthPie()
{
  QFETCH(bool, expense);
  AddIncExp(Cash, QDate(2024, 6, 2), Breakfast, -100);
  AddIncExp(Cash, QDate(2024, 6, 3), Food, -10, Usd);
  AddIncExp(Cash, QDate(2024, 6, 4), Travel, -50);
  AddIncExp(Cash, QDate(2024, 6, 15), Travel, -5, Usd);
  AddIncExp(Cash, QDate(2024, 6, 5), Salary, 1000);
  AddIncExp(Cash, QDate(2024, 5, 31), Travel, -999);
  auto form = Open(Cash);
  if (expense)
    form->pnlPie->PieMenu->actions().at(1)->trigger();  // "本月支出构成图"
  QTEST(form->pnlPie->PieFrame->Slices(), "slices");
  QTEST(form->pnlPie->Title(), "title");
  QVERIFY(form->pnlPie->isVisible());
}

// ---- attributes, state and balance detail ----------------------------------------------------

void TestOverview::attributeRows_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("online");
  QTest::addColumn<QStringList>("attributes");
  QTest::addColumn<QStringList>("state");
  QTest::newRow("cash") << 1 << false << QStringList{"账户名称", "账户说明", "账户所有人", "账户币种"}
                        << QStringList{"最后交易日期", "余额"};
  QTest::newRow("current deposit")
      << 2 << false
      << QStringList{"账户名称", "账户说明", "银行机构", "账号", "账户所有人", "账户币种", "卡号", "客户号", "联系方式",
                     "联系电话", "利率", "是否联网账户", "备注", "密码"}
      << QStringList{"最后交易日期", "余额"};
  QTest::newRow("online current deposit")
      << 2 << true
      << QStringList{"账户名称", "账户说明", "联网账号", "账户所有人", "账户币种", "联网所属卡号", "联网登录号",
                     "联系方式", "联系电话", "利率", "联网机构", "是否联网账户", "备注", "密码"}
      << QStringList{"最后交易日期", "联网最后更新日期", "余额"};
  QTest::newRow("credit card")
      << 3 << false
      << QStringList{"账户名称", "账户说明", "银行机构", "账号", "账户所有人", "透支限额", "账户币种", "卡号", "客户号",
                     "联系方式", "联系电话", "利率", "是否联网账户", "备注", "密码"}
      << QStringList{"最后交易日期", "余额"};
  QTest::newRow("cheque")
      << 4 << false
      << QStringList{"账户名称", "账户说明", "银行机构", "账号", "账户所有人", "账户币种", "卡号", "客户号", "联系方式",
                     "联系电话", "利率", "备注", "密码"}
      << QStringList{"最后交易日期", "余额"};
}

void TestOverview::attributeRows()
{
  QFETCH(int, kind);
  QFETCH(bool, online);
  const int acct = kind == 1 ? Cash : AddMoneyAcct(kind, QStringLiteral("账户%1").arg(kind), online);
  AddIncExp(acct, QDate(2024, 6, 1), Salary, 1234.5);
  AddIncExp(acct, QDate(2024, 6, 9), Travel, -2000);
  auto form = Open(acct);
  TAttrGrid *attrs = form->Overview->AttrGrid;
  TAttrGrid *state = form->Overview->StateGrid;
  QTEST(VisibleCaptions(*attrs), "attributes");
  QTEST(VisibleCaptions(*state), "state");
  QCOMPARE(attrs->Text(attrs->Row(QStringLiteral("账户名称"))), kind == 1 ? QStringLiteral("现金") : QStringLiteral("账户%1").arg(kind));
  QCOMPARE(state->Text(state->Row(QStringLiteral("余额"))), QStringLiteral("-765.50"));
  QCOMPARE(state->Text(state->Row(QStringLiteral("最后交易日期"))), QStringLiteral("2024年6月9日"));
  // A balance below zero is drawn in red.
  const QModelIndex balance = state->Model()->index(state->Row(QStringLiteral("余额")), 1);
  QCOMPARE(state->Model()->data(balance, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  if (kind == 3)
    QCOMPARE(attrs->Text(attrs->Row(QStringLiteral("透支限额"))), QStringLiteral("5,000.00"));
  // The money registers show the pie, not the balance detail.
  QVERIFY(form->Overview->pnlDetail->isHidden());
}

void TestOverview::balanceDetail_data()
{
  QTest::addColumn<int>("acct");
  QTest::addColumn<QString>("postings");  // "object:amount:days from today" ...
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("total");
  QTest::addColumn<QString>("caption");
  QTest::newRow("no objects") << Forex << "" << QStringList{} << "0.00" << "折合美元";
  QTest::newRow("a foreign currency at the cached rate")
      << Bank << "1:1000:0 2:100:0" << QStringList{"人民币 CNY|1,000.00|1,000.00", "美元 USD|100.00|710.00"}
      << "1,710.00" << "折合人民币";
  QTest::newRow("a value beyond an amount's range is left out of the total")
      << Bank << "2:max:0" << QStringList{"美元 USD|" + Money::Max().Format(2, true) + "|#溢出"} << "0.00"
      << "折合人民币";
  QTest::newRow("a balance that nets to zero is left out")
      << Bank << "1:-50:0 2:100:-3 2:-100:9" << QStringList{"人民币 CNY|-50.00|-50.00"} << "-50.00" << "折合人民币";
}

void TestOverview::balanceDetail()
{
  QFETCH(int, acct);
  QFETCH(QString, postings);
  QFETCH(QStringList, rows);
  QFETCH(QString, total);
  for (const QString &posting : postings.split(u' ', Qt::SkipEmptyParts)) {
    const QStringList p = posting.split(u':');
    const Money amount = p[1] == QLatin1String("max") ? Money::Max() : M(p[1].toDouble());
    AcctObjBalance()->Post(acct, p[0].toInt(), amount, Today().addDays(p[2].toInt()));
  }
  TOverviewPage page;
  page.LoadBalanceDetail(acct, acct == Forex ? Usd : Rmb);
  QCOMPARE(page.DetailRows(), rows);
  QCOMPARE(page.lblDetailTotal->text(), total);
  QTEST(page.lblDetailCurrency->text(), "caption");
  QCOMPARE(page.lblNoObjects->isHidden(), !rows.isEmpty());
  QCOMPARE(page.DetailList->isHidden(), rows.isEmpty());
  QCOMPARE(page.lblDetailTotal->styleSheet().contains(QStringLiteral("red")), total.startsWith(u'-'));
}

void TestOverview::panelsFollowWidth()
{
  TOverviewPage page;
  page.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page.resize(849, 600);
  page.show();
  QVERIFY(QTest::qWaitForWindowExposed(&page));
  page.LayoutAttrPanels();
  // (849 - 48) / 2 rounded toward zero; the state panel 16 pixels to the right.
  QCOMPARE(page.pnlAttr->width(), 400);
  QCOMPARE(page.pnlState->width(), 400);
  QCOMPARE(page.pnlState->x(), page.pnlAttr->x() + 400 + 16);
  // A client width of 400 or less leaves the panels as they were.
  page.resize(400, 600);
  QCoreApplication::processEvents();
  page.LayoutAttrPanels();
  QCOMPARE(page.pnlAttr->width(), 400);
  QCOMPARE(page.pnlState->x(), page.pnlAttr->x() + 416);
}

// ---- the attribute edit cycle -------------------------------------------------------------------

void TestOverview::editSaved_data()
{
  QTest::addColumn<QString>("row");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");  // a statement reading the value as v for the account
  QTest::addColumn<QString>("expected");
  QTest::newRow("name") << "账户名称" << "  家用活期 " << "select Name as v from TBStdAcct where ID=?" << "家用活期";
  QTest::newRow("description") << "账户说明" << "工资卡" << "select Description as v from TBStdAcct where ID=?"
                               << "工资卡";
  QTest::newRow("card number") << "卡号" << "9558" << "select CardNo as v from TBAcctDetail where AcctID=?" << "9558";
  QTest::newRow("rate") << "利率" << "2.25" << "select Rate as v from TBAcctDetail where AcctID=?" << "2.25";
}

void TestOverview::editSaved()
{
  QFETCH(QString, row);
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  auto form = Open(Bank);
  TypeInto(form->Overview->AttrGrid, row, typed);
  QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
  QTEST(Stored(stored, Bank), "expected");
  QVERIFY(!form->Overview->Pending());
  // The page was reloaded from the book: the row shows the saved value, the header the name.
  TAttrGrid *attrs = form->Overview->AttrGrid;
  QTEST(attrs->Text(attrs->Row(row)), "expected");
  QCOMPARE(form->lblAcctName->text(), Stored(QStringLiteral("select Name as v from TBStdAcct where ID=?"), Bank));
  QCOMPARE(SendKvMessage(form.get(), KvMsg::CanClose), qintptr(0));
  QVERIFY(m_prompter->requests.isEmpty());
}

void TestOverview::pickRowSaved()
{
  Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Icon) values (41, '爸爸', 0, -1), (42, '妈妈', 0, -1), "
                      "(43, '工商银行', 2, 1)"));
  RecreateDicTableList();
  auto form = Open(Bank);
  TAttrGrid *attrs = form->Overview->AttrGrid;
  // A choice is taken as soon as it is picked, as a typed row is on Enter.
  for (const auto &[row, choice] : {std::pair{"账户所有人", "妈妈"}, std::pair{"银行机构", "工商银行"}})
    PickIn(attrs, QString::fromUtf8(row), QString::fromUtf8(choice));
  QVERIFY(m_prompter->requests.isEmpty());
  QCOMPARE(Stored(QStringLiteral("select Owner as v from TBStdAcct where ID=?"), Bank), QStringLiteral("42"));
  QCOMPARE(Stored(QStringLiteral("select BankID as v from TBAcctDetail where AcctID=?"), Bank), QStringLiteral("43"));
  QCOMPARE(attrs->Text(attrs->Row(QStringLiteral("账户所有人"))), QStringLiteral("妈妈"));
  QVERIFY(!form->Overview->Pending());
}

void TestOverview::unlistedChoiceKept()
{
  // The institution has no plug-in installed and the bank is not in the list of banks:
  // both rows show nothing, and saving another row must not clear them.
  const int acct = AddMoneyAcct(2, QStringLiteral("网银活期"), true);
  Exec(QStringLiteral("update TBAcctDetail set InstitutionID=7, BankID=99 where AcctID=?"), {acct});
  auto form = Open(acct);
  TypeInto(form->Overview->AttrGrid, QStringLiteral("账户说明"), QStringLiteral("工资卡"));
  QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
  QCOMPARE(Stored(QStringLiteral("select Description as v from TBStdAcct where ID=?"), acct), QStringLiteral("工资卡"));
  QCOMPARE(Stored(QStringLiteral("select InstitutionID || '/' || BankID as v from TBAcctDetail where AcctID=?"), acct),
           QStringLiteral("7/99"));
}

void TestOverview::onlineSwitchRelabelsRows()
{
  const int acct = AddMoneyAcct(2, QStringLiteral("网银活期"), true);
  auto form = Open(acct);
  TAttrGrid *attrs = form->Overview->AttrGrid;
  TAttrGrid *state = form->Overview->StateGrid;
  const QStringList online{"账户名称", "账户说明", "联网账号", "账户所有人", "账户币种", "联网所属卡号", "联网登录号",
                           "联系方式", "联系电话", "利率", "联网机构", "是否联网账户", "备注", "密码"};
  QCOMPARE(VisibleCaptions(*attrs), online);
  const QModelIndex onlineCell = attrs->Model()->index(attrs->Row(QStringLiteral("是否联网账户")), 1);
  QCOMPARE(onlineCell.data().toString(), QStringLiteral("是"));
  // Saved as offline, the page is filled again: plain captions, the bank instead of
  // the institution, no download date; the account number is kept.
  PickIn(attrs, QStringLiteral("是否联网账户"), QStringLiteral("否"));
  QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
  QCOMPARE(Stored(QStringLiteral("select IsOnline as v from TBAcctDetail where AcctID=?"), acct), QStringLiteral("0"));
  QCOMPARE(VisibleCaptions(*attrs),
           (QStringList{"账户名称", "账户说明", "银行机构", "账号", "账户所有人", "账户币种", "卡号", "客户号", "联系方式",
                        "联系电话", "利率", "是否联网账户", "备注", "密码"}));
  QCOMPARE(VisibleCaptions(*state), (QStringList{"最后交易日期", "余额"}));
  QCOMPARE(attrs->Text(attrs->Row(QStringLiteral("账号"))), QStringLiteral("6222"));
  QCOMPARE(onlineCell.data().toString(), QStringLiteral("否"));
  PickIn(attrs, QStringLiteral("是否联网账户"), QStringLiteral("是"));
  QCOMPARE(Stored(QStringLiteral("select IsOnline as v from TBAcctDetail where AcctID=?"), acct), QStringLiteral("1"));
  QCOMPARE(VisibleCaptions(*attrs), online);
  QVERIFY(!form->Overview->Pending());
}

void TestOverview::refusedEditStaysPending_data()
{
  QTest::addColumn<QString>("row");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("writeFails");
  QTest::addColumn<QString>("message");
  QTest::newRow("empty name") << "账户名称" << "" << false << "账户名不能为空！";
  QTest::newRow("name of another account") << "账户名称" << "活期" << false << "账户名称重名！";
  QTest::newRow("the book refuses the write")
      << "账户说明" << "零用" << true << "账户属性没有保存到账本（写入失败），修改的内容仍保留，离开时会再次询问。";
}

void TestOverview::refusedEditStaysPending()
{
  QFETCH(QString, row);
  QFETCH(QString, typed);
  QFETCH(bool, writeFails);
  auto form = Open(Cash);
  if (writeFails)
    Exec(QStringLiteral("create temp trigger kv_noupdate before update on main.TBStdAcct "
                        "begin select raise(abort, 'injected'); end"));
  TAttrGrid *attrs = form->Overview->AttrGrid;
  TypeInto(attrs, row, typed);
  QCOMPARE(m_prompter->requests.size(), 1);
  QTEST(m_prompter->requests.first().text, "message");
  // Nothing reached the book; the row keeps what was typed and the edit stays pending.
  QCOMPARE(Stored(QStringLiteral("select Name || '/' || coalesce(Description, '') as v from TBStdAcct where ID=?"), Cash),
           QStringLiteral("现金/"));
  QCOMPARE(attrs->Text(attrs->Row(row)), typed);
  QVERIFY(form->Overview->Pending());
  // A refresh of the window (another window saved something) keeps the edit.
  form->RefreshData();
  QCOMPARE(attrs->Text(attrs->Row(row)), typed);
  QVERIFY(form->Overview->Pending());

  // Closing asks; Cancel keeps the window and the edit.
  m_prompter->Queue(ID::CANCEL);
  QCOMPARE(SendKvMessage(form.get(), KvMsg::CanClose), qintptr(1));
  QCOMPARE(m_prompter->requests.last().text, QStringLiteral("现金已经改变，保存吗？"));
  QVERIFY(form->Overview->Pending());
  // Yes tries again: still refused, so the window stays and is asked about once more.
  m_prompter->Queue(ID::YES);
  QCOMPARE(SendKvMessage(form.get(), KvMsg::CanClose), qintptr(1));
  QTEST(m_prompter->requests.last().text, "message");
  QVERIFY(form->Overview->Pending());
  // Leaving the tab asks as well; No drops the edit and lets the page go.
  const int asked = int(m_prompter->requests.size());
  m_prompter->Queue(ID::NO);
  form->TabBar->setCurrentIndex(0);
  QCOMPARE(m_prompter->requests.size(), asked + 1);
  QCOMPARE(form->GetPage(), 0);
  QVERIFY(!form->Overview->Pending());
  QVERIFY(attrs->Text(attrs->Row(row)) != typed);  // the saved value is shown again
  QCOMPARE(SendKvMessage(form.get(), KvMsg::CanClose), qintptr(0));
}

void TestOverview::passwordMasked()
{
  const QString secret = QStringLiteral("pw4711");
  const int acct = AddMoneyAcct(2, QStringLiteral("网银活期"), false, secret);
  auto form = Open(acct);
  TAttrGrid *attrs = form->Overview->AttrGrid;
  const int row = attrs->Row(QStringLiteral("密码"));
  const QModelIndex cell = attrs->Model()->index(row, 1);
  QCOMPARE(attrs->Model()->data(cell).toString(), QStringLiteral("******"));

  // Copy keys on the row give nothing; the editor shows stars and copies nothing either.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  attrs->setCurrentIndex(cell);  // opens the row's editor
  attrs->EndEdit(false);
  QVERIFY(!attrs->indexWidget(cell));
  QTest::keyClick(attrs, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
  attrs->edit(cell);
  auto *editor = qobject_cast<QLineEdit *>(attrs->indexWidget(cell));
  QVERIFY(editor);
  QCOMPARE(editor->echoMode(), QLineEdit::Password);
  QVERIFY(!editor->displayText().contains(secret));
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

  // A new password typed in is stored protected, and a refused save does not log it.
  const QString typed = QStringLiteral("neu8899");
  KvTest::ClearLog();
  Exec(QStringLiteral("create temp trigger kv_noupdate before update on main.TBAcctDetail "
                      "begin select raise(abort, 'injected'); end"));
  QTest::keyClick(editor, Qt::Key_Escape);
  TypeInto(attrs, QStringLiteral("密码"), typed);
  QVERIFY(form->Overview->Pending());
  QVERIFY(!KvTest::ReadLog().contains(typed));
  QVERIFY(!KvTest::ReadLog().contains(secret));
  Exec(QStringLiteral("drop trigger kv_noupdate"));
  m_prompter->Queue(ID::YES);
  QCOMPARE(SendKvMessage(form.get(), KvMsg::CanClose), qintptr(0));
  const QString stored = Stored(QStringLiteral("select Password as v from TBAcctDetail where AcctID=?"), acct);
  QVERIFY(Secrets::IsProtected(stored));
  QCOMPARE(Secrets::Unprotect(stored), typed);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestOverview>(argc, argv);
}
#include "tst_overview.moc"
