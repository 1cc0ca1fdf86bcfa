// The fixed-deposit register: its rows and running balance, the overview rows by
// deposit kind, the checks of the term and rate rows, the maturity amount a saved
// rate gives, and a grid that is never typed into.

#include "CashTrans.h"
#include "DepositAcct.h"
#include "DepositTrans.h"
#include "DicTableUT.h"
#include "FixedAcctRegisterFm.h"
#include "ModelFixture.h"
#include "OverviewPage.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "RegisterModel.h"
#include "SettingUT.h"

#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace ModelTest;

namespace {
// A deposit of the kind, 10,000 (or 100 a month) from 2024-01-01 for 12 months at
// 1.5 %, paid in from the bank; a withdrawal of 2,000 with 10.00 interest in March.
int AddDeposit(int kind)
{
  TFixedDepositAcct d;
  d.Name = QStringLiteral("定期一");
  d.CurrType = Rmb;
  d.DepositKind = quint8(kind);
  // InitSum follows the kind: the sum paid each month for dkInstalmentIn, the whole deposit for
  // the others.
  d.InitSum = kind == dkInstalmentIn ? M(100) : M(10000);
  d.Term = 12;
  d.BeginDate = QDate(2024, 1, 1);
  d.SetYearRate(1.5);
  d.SetRemind(false);
  // A helper that returns a value cannot use QVERIFY, which returns nothing, so a failed fixture
  // ends the whole run here.
  if (!d.Save())
    qFatal("fixture deposit not saved");
  TFixedLZDeposit in;
  in.SetFromAcct(Bank);
  // Both transactions refer to the deposit by its ID, so it has to be saved before them.
  in.SetToAcct(d.ID);
  in.SetCurrency(Rmb);
  // The payment is 10,000 for every kind, the instalment deposit included.
  in.SetAmount(M(10000));
  in.SetTransDate(QDate(2024, 1, 1));
  TCashwithdraw out;
  out.FromAcct = d.ID;
  out.ToAcct = Cash;
  out.CurrencyID = Rmb;
  // Principal and interest are kept apart: only the principal lowers the balance, 10,000 - 2,000 =
  // 8,000.
  out.Principal = M(2000);
  out.Interest = M(10);
  out.SetTransDate(QDate(2024, 3, 1));
  if (!in.Save() || !out.Save())
    qFatal("fixture deposit transactions not saved");
  return d.ID;
}

QStringList VisibleRows(const TAttrGrid &rows)
{
  // Hidden rows still stand in the grid, so their Visible flag decides, not their presence. The
  // captions keep the grid's order.
  QStringList out;
  for (int i = 0; i < rows.Count(); ++i)
    if (rows.At(i).Visible)
      out << rows.At(i).Caption;
  return out;
}
}  // namespace

class TestFixedRegister : public QObject {
  Q_OBJECT
private slots:
  // QtTest calls init and cleanup around every test function and every data row, so each one
  // starts with a new book.
  void init();
  void cleanup();
  void rowsAndBalance();
  void neverTypedInto();
  void rowsByKind_data();
  void rowsByKind();
  void refusedRows_data();
  void refusedRows();
  void savedRateGivesMaturity();
  void noTermDepositSavesWithoutReminder();

private:
  std::unique_ptr<TFixedAcctRegisterFm> Open(int acct, int page);
  // Types a text into the value cell of the row with this caption and commits it with Return. A
  // failed check inside leaves only this helper: the test is marked as failed, but its caller runs
  // on.
  void TypeInto(TAttrGrid *rows, const QString &name, const QString &text);
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  // Collects the messages shown to the user; the tests count them and compare their texts.
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

void TestFixedRegister::init()
{
  m_settings = std::make_unique<TSettings>();
  m_settings->SetAllowGridEdit(true);  // the register ignores it
  m_book = std::make_unique<Book>();
  RecreateDicTableList();
  QVERIFY(BookContext::Ensure<TPriceMemory>().Load());
  m_prompter = std::make_unique<ScriptedPrompter>();
  // Options stored by a form in an earlier test must not carry over into this one.
  QFile::remove(TDealFm::OptionFile().FileName);
}

void TestFixedRegister::cleanup()
{
  // Taken down in the reverse order of init.
  m_prompter.reset();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

std::unique_ptr<TFixedAcctRegisterFm> TestFixedRegister::Open(int acct, int page)
{
  // Runs after the caller has saved its deposit and before the form reads anything; a deposit
  // added later would need another call.
  BuildAcctObjBalance();
  auto form = std::make_unique<TFixedAcctRegisterFm>();
  form->ObjectID = acct;
  form->resize(1000, 700);
  // The form must really be shown: isVisible() on its buttons is false as long as a parent is
  // hidden.
  form->show();
  form->RefreshData();
  form->SetPage(page);
  return form;
}

void TestFixedRegister::TypeInto(TAttrGrid *rows, const QString &name, const QString &text)
{
  const QModelIndex cell = rows->Model()->index(rows->Row(name), 1);
  QVERIFY(cell.isValid());
  rows->setFocus();
  rows->setCurrentIndex(cell);
  // Making the cell current may already have opened its editor, so edit() is called only when the
  // cell has none.
  if (!rows->indexWidget(cell))
    rows->edit(cell);
  auto *editor = qobject_cast<QLineEdit *>(rows->indexWidget(cell));
  QVERIFY(editor);
  // With the old text selected, the committed text replaces it instead of being joined to it.
  editor->selectAll();
  // The text arrives as from an input method, in one piece, which also works for the Chinese names
  // that key clicks cannot type.
  QInputMethodEvent typing;
  typing.setCommitString(text);
  QApplication::sendEvent(editor, &typing);
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor's commit on Return is queued, so the event loop has to run before a test looks at
  // the result. The second pass takes up what the first one posted.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

void TestFixedRegister::rowsAndBalance()
{
  const int acct = AddDeposit(dkLumpSum);
  auto form = Open(acct, 0);
  TRegisterGridModel *m = form->GridDBQuery;
  QCOMPARE(m->rowCount(), 2);
  const int type = m->Col(TRegCol::CategoryID), in = m->Col(TRegCol::Inc), out = m->Col(TRegCol::Exp),
            interest = m->Col(TRegCol::Interest), bala = m->Col(TRegCol::Bala);
  QCOMPARE(m->headerData(type, Qt::Horizontal).toString(), QStringLiteral("活 动"));
  QCOMPARE(m->headerData(in, Qt::Horizontal).toString(), QStringLiteral("存 入"));
  QCOMPARE(m->headerData(out, Qt::Horizontal).toString(), QStringLiteral("取 出"));
  QCOMPARE(m->headerData(interest, Qt::Horizontal).toString(), QStringLiteral("利 息"));
  QVERIFY(m->index(0, type).data().toString().startsWith(QStringLiteral("活期|")));
  QCOMPARE(m->index(0, in).data().toString(), QStringLiteral("10,000.00"));
  QCOMPARE(m->index(1, out).data().toString(), QStringLiteral("2,000.00"));
  // 10,000 less the principal of 2,000; the interest of 10 has its own column and does not change
  // the balance.
  QCOMPARE(m->index(1, bala).data().toString(), QStringLiteral("8,000.00"));
  QCOMPARE(form->EditInc->text(), QStringLiteral("10,000.00"));
  // The deposit's commands, the base's add and cancel gone.
  QVERIFY(form->CommandButton(TRegCmd::Deposit)->isVisible());
  QVERIFY(form->CommandButton(TRegCmd::Withdraw)->isVisible());
  QVERIFY(form->CommandButton(TRegCmd::Mature)->isVisible());
  QVERIFY(!form->CommandButton(TRegCmd::Add)->isVisible());
}

void TestFixedRegister::neverTypedInto()
{
  auto form = Open(AddDeposit(dkLumpSum), 0);
  QVERIFY(!form->GridDBQuery->Editable());
  QCOMPARE(form->GridDBQuery->rowCount(), 2);  // no empty row for typing
}

void TestFixedRegister::rowsByKind_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QStringList>("shown");
  // The two lists need not cover the grid: a row named in neither is not checked.
  QTest::addColumn<QStringList>("hidden");
  // The number is the DepositKind that is stored, and also the position of the type's name in the
  // list at the end of rowsByKind.
  QTest::newRow("整存整取") << 0 << QStringList{"存款金额", "到期日期", "年利率(%)", "存期(月)", "是否扣税", "是否到期提醒"}
                        << QStringList{"月存提醒起始日"};
  QTest::newRow("定活两便: no term, rate or reminder")
      << 2 << QStringList{"存款金额", "是否扣税"}
      << QStringList{"到期日期", "到期金额", "年利率(%)", "存期(月)", "是否到期提醒", "到期自动续存", "月存提醒起始日"};
  QTest::newRow("零存整取") << 1 << QStringList{"月存金额", "月存提醒起始日", "是否扣税"} << QStringList{};
  QTest::newRow("教育储蓄: no tax") << 5 << QStringList{"月存金额", "存期(月)"} << QStringList{"是否扣税"};
}

void TestFixedRegister::rowsByKind()
{
  QFETCH(int, kind);
  QFETCH(QStringList, shown);
  QFETCH(QStringList, hidden);
  auto form = Open(AddDeposit(kind), 1);
  const QStringList visible = VisibleRows(*form->Overview->AttrGrid);
  for (const QString &row : shown)
    QVERIFY2(visible.contains(row), qPrintable(row));
  for (const QString &row : hidden)
    QVERIFY2(!visible.contains(row), qPrintable(row));
  TAttrGrid *attrs = form->Overview->AttrGrid;
  QCOMPARE(attrs->Text(attrs->Row(QStringLiteral("定期类型"))),
           QStringList({"整存整取", "零存整取", "定活两便", "存本取息", "整存零取", "教育储蓄"}).at(kind));
}

void TestFixedRegister::refusedRows_data()
{
  QTest::addColumn<QString>("row");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  QTest::newRow("term 0") << "存期(月)" << "0" << "存期应大于0月";
  QTest::newRow("negative term") << "存期(月)" << "-3" << "存期应大于0月";
  QTest::newRow("term not a number") << "存期(月)" << "abc" << "请在存期中输入整数";
  // 100000 months are 8333 years and 4 months, which would put the maturity date in the year
  // 10357.
  QTest::newRow("term past the calendar") << "存期(月)" << "100000" << "到期日期已超出允许范围，请重新输入存期！";
  QTest::newRow("rate not a number") << "年利率(%)" << "abc" << "请检查输入的年利率";
  QTest::newRow("rate -1") << "年利率(%)" << "-1" << "请检查输入的年利率";
  // The typed name is a single blank, which has to be refused just like an empty one.
  QTest::newRow("empty name") << "账户名称" << " " << "账户名不能为空";
}

void TestFixedRegister::refusedRows()
{
  QFETCH(QString, row);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  const int acct = AddDeposit(dkLumpSum);
  auto form = Open(acct, 1);
  TypeInto(form->Overview->AttrGrid, row, typed);
  // Exactly one message: a refusal must not be told twice.
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, message);
  // Read back from the book, not from the form. All three values are compared whichever row was
  // typed into, so a refusal may not save any of them.
  TFixedDepositAcct d;
  QVERIFY(d.Load(acct));
  QCOMPARE(d.Term, 12);
  QCOMPARE(d.GetYearRate(), 1.5);
  QCOMPARE(d.Name, QStringLiteral("定期一"));
}

void TestFixedRegister::savedRateGivesMaturity()
{
  const int acct = AddDeposit(dkLumpSum);
  auto form = Open(acct, 1);
  // Only the rate is typed; the save works out the maturity amount. Interest 10,000 x 2 % = 200,
  // tax 40, so 10,160. The base is the initial 10,000, not the 8,000 left after the withdrawal.
  TypeInto(form->Overview->AttrGrid, QStringLiteral("年利率(%)"), QStringLiteral("2"));
  // value(0) gives an empty request when the list is empty, where first() needs an element.
  QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
  TFixedDepositAcct d;
  QVERIFY(d.Load(acct));
  // 10,000 for a year at 2 %, less 20 % tax on the interest.
  QCOMPARE(d.EndAmount, M(10160));
  // The open overview has to show the new amount too, without being opened again.
  TAttrGrid *attrs = form->Overview->AttrGrid;
  QCOMPARE(attrs->Text(attrs->Row(QStringLiteral("到期金额"))), QStringLiteral("10,160.00"));
}

void TestFixedRegister::noTermDepositSavesWithoutReminder()
{
  // A 定活两便 deposit whose row still holds the reminder on (an older book): any save of
  // its attributes writes it off, and with it the renewal.
  const int acct = AddDeposit(dkNoTerm);
  // Written with SQL because AddDeposit saves the reminder as off. It has to happen before Open,
  // so that the form loads the row with the flag set.
  KvTest::Exec(QStringLiteral("update TBDepositAcct set RemindFlag=1 where AcctID=?"), {acct});
  auto form = Open(acct, 1);
  // Only the name is edited; the reminder must go as a side effect of that save.
  TypeInto(form->Overview->AttrGrid, QStringLiteral("账户名称"), QStringLiteral("定活两便一"));
  QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
  TFixedDepositAcct d;
  QVERIFY(d.Load(acct));
  QCOMPARE(d.Name, QStringLiteral("定活两便一"));
  QVERIFY(!d.IsRemindOn());
  QVERIFY(!d.AutoMature);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestFixedRegister>(argc, argv);
}
#include "tst_fixedregister.moc"
