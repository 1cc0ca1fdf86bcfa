// The money account register: running balance through inserts, edits and deletes,
// an expense typed into the grid, a row whose save fails, a delete the book refuses,
// the date filter, and the register of each money account kind.
#include "BookUpgrade.h"
#include "CashRegisterFm.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "KVIniFile.h"
#include "LoanAcct.h"
#include "ModelFixture.h"
#include "RegisterFixture.h"
#include "Prompt.h"
#include "MainCtrl.h"
#include "ShellFakes.h"
#include "WindowClasses.h"
#include "RegisterForms.h"
#include "SettingUT.h"
#include "StdAcct.h"
#include "TranslList.h"
#include "TransDlgRegistry.h"

#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <memory>

using namespace ModelTest;
using namespace RegisterTest;

namespace {
QString Balances(TCashRegisterFm &form)
{
  TRegisterGridModel *m = form.GridDBQuery;
  QStringList out;
  for (int row = 0; row < m->rowCount(); ++row)
    if (!m->KeyOf(row).isNull())
      out << m->data(m->index(row, m->BalaColumn)).toString();
  return out.join(u' ');
}

QString Footer(TCashRegisterFm &form)
{
  return form.EditInc->text() + u'/' + form.EditEXp->text() + u'/' + form.editsum->text() + u'/'
         + form.editBaba->text();
}

int RowOfKey(TCashRegisterFm &form, int id) { return form.GridDBQuery->LocateKey(id); }

// A register longer than a few reading windows: three incomes or expenses a day over
// 2023, saved through the model in one database transaction.
void AddLongHistory(int count)
{
  TDbTransaction transaction(CurrentConnection());
  for (int i = 0; i < count; ++i)
    AddIncExp(Cash, QDate(2023, 1, 1).addDays(i / 3), i % 5 == 0 ? 10 + i : -(1 + i % 7));
  if (!transaction.Commit())
    qFatal("fixture history not saved");
}

// The account's whole list read at once, each row's balance summed from the first row
// on: the keys in the list's order, each row as "date|inc|exp|description|balance", and
// the in and out totals as the footer shows them.
struct TWholeList {
  QList<int> order;
  QHash<int, QString> lines;
  QString totals;
};

TWholeList WholeList(const QDate &begin, const QDate &end)
{
  TWholeList whole;
  TTranslList list;
  if (!list.OpenCashList(Cash, Rmb, begin, end))
    return whole;
  TBaseQuery &q = list.Query();
  Money balance = TTranslList::BalanceBefore(Cash, 0, begin), in, out;
  const auto amount = [&q](const QString &field) {
    return q.FieldByName(field).IsNull() ? QString() : q.FieldByName(field).AsCurrency().Format(2, true);
  };
  for (q.First(); !q.Eof(); q.Next()) {
    const Money step = q.FieldByName(QStringLiteral("Iterbala")).AsCurrency();
    balance += step;
    (step >= Money() ? in : out) += step >= Money() ? step : -step;
    const int id = q.FieldByName(QStringLiteral("ID")).AsInteger();
    whole.order << id;
    whole.lines.insert(id, QStringList{q.FieldByName(QStringLiteral("TransDate")).AsString().left(10),
                                       amount(QStringLiteral("Inc")), amount(QStringLiteral("Exp")),
                                       q.FieldByName(QStringLiteral("Description")).AsString(), balance.Format(2, true)}
                               .join(u'|'));
  }
  whole.totals = in.Format(2, true) + u'/' + out.Format(2, true);
  return whole;
}

// The same line as the grid shows it.
QString ShownLine(TCashRegisterFm &form, int row)
{
  TRegisterGridModel *m = form.GridDBQuery;
  const auto text = [m, row](int column) { return m->data(m->index(row, column)).toString(); };
  return QStringList{text(m->DateColumn), text(m->IncColumn), text(m->ExpColumn),
                     text(m->ColumnOf(QStringLiteral("Description"))), text(m->BalaColumn)}
      .join(u'|');
}
// Every row's balance of the account's list over begin..end as the whole list gives it:
// the balance before begin and each row's amount summed in key order (day, then id).
struct TKeyedBalances {
  QHash<qint64, QString> byID;
  QString totals;  // in / out
};

TKeyedBalances WholeBalances(const QDate &begin, const QDate &end)
{
  TKeyedBalances whole;
  const std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(Cash);
  const std::unique_ptr<TRowCursor> rows = TTranslList::OpenSteps(TRegisterList::Cash, Cash, Rmb, begin, end);
  TIterBalance iter;
  if (!acct || !iter.LoadFromCursor(*rows, acct->CashBalanceBefore(begin)))
    return whole;
  for (int i = 0; i < iter.Count(); ++i)
    whole.byID.insert(iter.KeyAt(i).ID, iter.Step(i)->Balance.Format(2, true));
  whole.totals = iter.InTotal.Format(2, true) + u'/' + iter.OutTotal.Format(2, true);
  return whole;
}

// The money register's filter from begin, stored for the next opening (invalid: all
// records): the range's last day; begin becomes the range's first.
QDate UseFilterFrom(QDate &begin, const QString &section = QStringLiteral("TCashRegisterFm"))
{
  if (!begin.isValid()) {
    begin = TDateFilter::AllBegin();
    return TDateFilter::AllEnd();
  }
  TKVIniFile &ini = TDealFm::OptionFile();
  ini.WriteString(section, QStringLiteral("DateSect"), QStringLiteral("CUSTOM"));
  ini.WriteString(section, QStringLiteral("BeginDate"), begin.toString(Qt::ISODate));
  return QDate(2050, 1, 1);
}

// Transfers of n days from the first, one a day, into the account and out of it in turn.
void AddTransfers(const QDate &first, int n)
{
  TDbTransaction transaction(CurrentConnection());
  for (int i = 0; i < n; ++i) {
    TCashXfer x;
    x.SetTransDate(first.addDays(i));
    x.SetFromAcct(i % 2 ? Bank : Cash);
    x.SetToAcct(i % 2 ? Cash : Bank);
    x.SetCurrency(Rmb);
    x.SetAmount(Money::FromInt(7 + i));
    if (!x.Save())
      qFatal("fixture transfer not saved");
  }
  if (!transaction.Commit())
    qFatal("fixture transfers not saved");
}
}  // namespace

class TestRegisters : public RegisterCase {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void runningBalance_data();
  void runningBalance();
  void gridEntry_data();
  void gridEntry();
  void failedSaveKeepsRow_data();
  void failedSaveKeepsRow();
  void leavingWithPendingRow_data();
  void leavingWithPendingRow();
  void refusedDeleteKeepsRow_data();
  void refusedDeleteKeepsRow();
  void dateFilter_data();
  void dateFilter();
  void opensEachMoneyKind_data();
  void opensEachMoneyKind();
  void longRegisterMatchesTheWholeList_data();
  void longRegisterMatchesTheWholeList();
  void balancesOfEveryRow_data();
  void balancesOfEveryRow();
  void stepsReadTheListsRows_data();
  void stepsReadTheListsRows();
  void exchangeStepsMatchTheList_data();
  void exchangeStepsMatchTheList();
  void ownRowsStepsMatchTheList_data();
  void ownRowsStepsMatchTheList();
  void registersKeptByDay_data();
  void registersKeptByDay();
  void lastColumnFillsTheWidth();
  void accountMenuListsTheBookAsItIsWhenOpened();
  void commandsFromTheKeyboard();
  void commandKeysDistinct();
  void printFollowsASavedEntry();

private:
  std::unique_ptr<TCashRegisterFm> Open(int acct, bool gridEdit);
};

void TestRegisters::init() { InitBook(); }

void TestRegisters::cleanup()
{
  DropTrigger();
  KvTest::Exec(QStringLiteral("drop trigger if exists kv_nodel"));
  DropBook();
}

std::unique_ptr<TCashRegisterFm> TestRegisters::Open(int acct, bool gridEdit)
{
  m_settings->SetAllowGridEdit(gridEdit);
  auto form = std::make_unique<TCashRegisterFm>();
  form->ObjectID = acct;
  form->RefreshData();
  return form;
}

void TestRegisters::runningBalance_data()
{
  QTest::addColumn<QString>("step");
  QTest::addColumn<QString>("balances");  // in grid order
  QTest::addColumn<QString>("footer");    // in / out / difference / account balance
  QTest::newRow("as opened") << "" << "100.00 70.00 50.00" << "100.00/50.00/50.00/50.00";
  QTest::newRow("insert before the last rows") << "insert" << "100.00 60.00 40.00 90.00"
                                               << "100.00/60.00/40.00/40.00";
  QTest::newRow("date moved after the last row") << "move" << "100.00 50.00 80.00" << "100.00/50.00/50.00/50.00";
  QTest::newRow("amount edited") << "amount" << "100.00 25.00 5.00" << "100.00/95.00/5.00/5.00";
  QTest::newRow("middle row deleted") << "delete" << "100.00 80.00" << "100.00/20.00/80.00/80.00";
  QTest::newRow("filter starts mid-history") << "custom" << "70.00 50.00" << "0.00/50.00/-50.00/50.00";
}

void TestRegisters::runningBalance()
{
  QFETCH(QString, step);
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int second = RowOfKey(*form, m_ids[1]);
  if (step == QLatin1String("insert")) {
    const int row = m->EditRow();
    QVERIFY(m->IsNewRow(row));
    QVERIFY(m->setData(m->index(row, m->DateColumn), D(1, 3)));
    QVERIFY(m->setData(m->index(row, m->CategoryColumn), ExpenseCat));
    QVERIFY(m->setData(m->index(row, m->ExpColumn), QStringLiteral("10")));
    QVERIFY(m->CommitRow());
  } else if (step == QLatin1String("move") || step == QLatin1String("amount")) {
    m->CancelRow();
    m_prompter->Queue(ID::YES);  // "此记录已经改变，保存吗？"
    if (step == QLatin1String("move"))
      QVERIFY(m->setData(m->index(second, m->DateColumn), D(1, 12)));
    else
      QVERIFY(m->setData(m->index(second, m->ExpColumn), QStringLiteral("75")));
    QVERIFY(m->CommitRow());
    QCOMPARE(m_prompter->requests.last().text, QStringLiteral("此记录已经改变，保存吗？"));
  } else if (step == QLatin1String("delete")) {
    m->CancelRow();
    form->DBGrid->setCurrentIndex(m->index(second, 0));
    m_prompter->Queue(ID::YES);
    form->DeleteCurrentTransaction();
    QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBTransaction where ID=?"), {m_ids[1]}), 0);
  } else if (step == QLatin1String("custom")) {
    form->ChooseCustomBegin(D(1, 4));
  }
  QTEST(Balances(*form), "balances");
  QTEST(Footer(*form), "footer");
}

void TestRegisters::gridEntry_data()
{
  QTest::addColumn<int>("category");
  QTest::addColumn<int>("column");  // 0 收 入, 1 支 出
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("header");
  QTest::addColumn<QString>("balance");
  QTest::newRow("expense") << ExpenseCat << 1 << "25.5" << "2/4 1/0 1/0 -25.50/0.00" << "24.50";
  QTest::newRow("negative expense is an income") << ExpenseCat << 1 << "-20" << "2/4 1/0 1/0 20.00/0.00" << "70.00";
  QTest::newRow("income typed on an expense category") << ExpenseCat << 0 << "50" << "2/4 1/0 1/0 50.00/0.00"
                                                       << "100.00";
  QTest::newRow("zero amount is saved") << ExpenseCat << 1 << "0" << "2/4 1/0 1/0 0.00/0.00" << "50.00";
}

void TestRegisters::gridEntry()
{
  QFETCH(int, category);
  QFETCH(int, column);
  QFETCH(QString, typed);
  auto form = Open(Cash, true);
  form->resize(900, 500);
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->EditRow();
  QVERIFY(row >= 0 && m->IsNewRow(row));
  QVERIFY(m->setData(m->index(row, m->CategoryColumn), category));
  const QModelIndex cell = m->index(row, column == 0 ? m->IncColumn : m->ExpColumn);
  form->DBGrid->setCurrentIndex(cell);
  form->DBGrid->edit(cell);
  auto *editor = form->DBGrid->viewport()->findChild<QLineEdit *>();
  QVERIFY(editor && editor->isVisible());
  QTest::keyClicks(editor, typed);
  form->DBGrid->PostEditor();
  QVERIFY(form->DBGrid->CommitEdit());
  const int id = m->KeyOf(row).toInt();
  QVERIFY(id > m_ids[2]);
  QTEST(Header(id), "header");
  QTEST(m->data(m->index(row, m->BalaColumn)).toString(), "balance");
  QCOMPARE(form->editBaba->text(), m->data(m->index(row, m->BalaColumn)).toString());
  QVERIFY(m_prompter->requests.isEmpty());
}

void TestRegisters::failedSaveKeepsRow_data()
{
  QTest::addColumn<int>("category");
  QTest::addColumn<bool>("writeFails");
  QTest::addColumn<QDate>("day");  // the row's own day, when set
  QTest::addColumn<QString>("message");
  QTest::newRow("no category") << 0 << false << QDate() << "请输入收支项目和正确的收支金额！";
  QTest::newRow("the book refuses the write") << ExpenseCat << true << QDate()
                                              << "这条收支没有记入账本（写入失败），输入的内容仍保留在这一行。";
  // The model's own reason reaches the user, not the general one.
  QTest::newRow("the model refuses the day") << ExpenseCat << false << QDate(10000, 1, 1)
                                             << "交易日期超出可以记录的范围（0001-01-01至9999-12-31），不能保存！";
}

void TestRegisters::failedSaveKeepsRow()
{
  QFETCH(int, category);
  QFETCH(bool, writeFails);
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const QString footer = Footer(*form);
  const int row = m->EditRow();
  if (category > 0)
    QVERIFY(m->setData(m->index(row, m->CategoryColumn), category));
  QFETCH(QDate, day);
  if (day.isValid())
    QVERIFY(m->setData(m->index(row, m->DateColumn), day));
  QVERIFY(m->setData(m->index(row, m->ExpColumn), QStringLiteral("12.34")));
  QVERIFY(m->setData(m->index(row, m->ColumnOf(QStringLiteral("Description"))), QStringLiteral("午饭")));
  if (writeFails)
    Trigger(QStringLiteral("TBTransaction"));
  QVERIFY(!m->CommitRow());
  QCOMPARE(m_prompter->requests.size(), 1);
  QTEST(m_prompter->requests.first().text, "message");
  // The row is still in edit with what was typed, nothing reached the book, and
  // leaving the window is vetoed while the row cannot be saved.
  QCOMPARE(m->EditRow(), row);
  QCOMPARE(m->ValueAt(row, m->ExpColumn).value<Money>(), M(12.34));
  QCOMPARE(m->ValueAt(row, m->ColumnOf(QStringLiteral("Description"))).toString(), QStringLiteral("午饭"));
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBTransaction")), 3);
  QCOMPARE(Footer(*form), footer);
  m_prompter->Queue(ID::YES);
  QCOMPARE(SendKvMessage(form.get(), KvMsg::CanLeave), qintptr(-1));
  QCOMPARE(m->EditRow(), row);
}

void TestRegisters::leavingWithPendingRow_data()
{
  QTest::addColumn<int>("answer");    // to "此记录已经改变，保存吗？"
  QTest::addColumn<int>("category");
  QTest::addColumn<int>("canLeave");  // the answer to 0x1406
  QTest::addColumn<int>("saved");     // transactions in the book afterwards
  QTest::newRow("no discards the row") << int(ID::NO) << ExpenseCat << 1 << 3;
  QTest::newRow("yes saves the row") << int(ID::YES) << ExpenseCat << 1 << 4;
  QTest::newRow("yes with a row that fails its check") << int(ID::YES) << 0 << -1 << 3;
}

void TestRegisters::leavingWithPendingRow()
{
  QFETCH(int, answer);
  QFETCH(int, category);
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->EditRow();
  if (category > 0)
    QVERIFY(m->setData(m->index(row, m->CategoryColumn), category));
  QVERIFY(m->setData(m->index(row, m->ExpColumn), QStringLiteral("9.9")));
  m_prompter->Queue(answer);
  QTEST(int(SendKvMessage(form.get(), KvMsg::CanLeave)), "canLeave");
  QCOMPARE(m_prompter->requests.first().text, QStringLiteral("此记录已经改变，保存吗？"));
  QTEST(KvTest::Count(QStringLiteral("select count(*) from TBTransaction")), "saved");
  QCOMPARE(m->EditRow() >= 0, category == 0);
  // The overview tab is refused the same way while the row cannot be saved.
  m_prompter->Queue(ID::YES);
  form->TabBar->setCurrentIndex(1);
  QCOMPARE(form->GetPage(), category == 0 ? 0 : 1);
  QCOMPARE(form->TabBar->currentIndex(), form->GetPage());
}

void TestRegisters::refusedDeleteKeepsRow_data()
{
  QTest::addColumn<bool>("refused");
  QTest::addColumn<int>("rowsLeft");
  QTest::addColumn<QString>("footer");
  QTest::newRow("deleted") << false << 2 << "100.00/30.00/70.00/70.00";
  QTest::newRow("refused by the book") << true << 3 << "100.00/50.00/50.00/50.00";
}

void TestRegisters::refusedDeleteKeepsRow()
{
  QFETCH(bool, refused);
  auto form = Open(Cash, false);
  TRegisterGridModel *m = form->GridDBQuery;
  QCOMPARE(m->rowCount(), 3);
  if (refused)
    KvTest::Exec(QStringLiteral("create temp trigger kv_nodel before delete on main.TBTransaction "
                                "begin select raise(abort, 'injected'); end"));
  form->DBGrid->setCurrentIndex(m->index(2, 0));  // the last row
  m_prompter->Queue(ID::YES);
  form->DeleteCurrentTransaction();
  QTEST(m->rowCount(), "rowsLeft");
  QTEST(Footer(*form), "footer");
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBTransaction where ID=?"), {m_ids[2]}),
           refused ? 1 : 0);
  QCOMPARE(m_prompter->requests.size(), refused ? 2 : 1);  // the question, then the failure
  if (refused)
    QVERIFY(m_prompter->requests.last().text.contains(QStringLiteral("删除记录失败")));
  QCOMPARE(form->DBGrid->currentIndex().row(), m->rowCount() - 1);
}

void TestRegisters::dateFilter_data()
{
  QTest::addColumn<QString>("sect");
  QTest::addColumn<QDate>("today");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::newRow("lower-case month") << "month" << D(6, 15) << D(6, 1) << D(6, 15);
  QTest::newRow("unknown is all") << "YEAR" << D(6, 15) << TDateFilter::AllBegin() << TDateFilter::AllEnd();
  QTest::newRow("week on a Sunday") << "WEEK" << D(6, 16) << D(6, 16) << D(6, 16);
  QTest::newRow("week on a Saturday") << "Week" << D(6, 15) << D(6, 9) << D(6, 15);
  QTest::newRow("custom with a bad begin") << "CUSTOM" << D(6, 15) << QDate(1899, 12, 30) << QDate(2050, 1, 1);
}

void TestRegisters::dateFilter()
{
  QFETCH(QString, sect);
  QFETCH(QDate, today);
  TKVIniFile &ini = TDealFm::OptionFile();
  ini.WriteString(QStringLiteral("TCashRegisterFm"), QStringLiteral("DateSect"), sect);
  ini.WriteString(QStringLiteral("TCashRegisterFm"), QStringLiteral("BeginDate"), QStringLiteral("not a date"));
  ini.WriteString(QStringLiteral("TCashRegisterFm"), QStringLiteral("EndDate"), QString());
  TDateFilter filter;
  filter.Load(ini, QStringLiteral("TCashRegisterFm"), today);
  QTEST(filter.Begin, "begin");
  QTEST(filter.End, "end");
  // A custom begin chosen while all records were shown ends at the ceiling and writes it.
  filter.ApplyPreset(TDateFilter::All, today);
  filter.SetCustomBegin(D(3, 1), ini, QStringLiteral("TCashRegisterFm"));
  QCOMPARE(filter.End, QDate(2500, 1, 1));
  QCOMPARE(ini.ReadString(QStringLiteral("TCashRegisterFm"), QStringLiteral("EndDate"), QString()),
           QStringLiteral("2500-01-01"));
}

void TestRegisters::opensEachMoneyKind_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("typeLabel");
  QTest::newRow("cash") << 1 << "现金";
  QTest::newRow("current deposit") << 2 << "活期";
  QTest::newRow("credit card") << 3 << "信用卡";
  QTest::newRow("cheque") << 4 << "支票";
}

void TestRegisters::opensEachMoneyKind()
{
  QFETCH(int, kind);
  QFETCH(QString, typeLabel);
  AddAcct(10 + kind, kind, Rmb, QStringLiteral("账户%1").arg(kind));
  RecreateDicTableList();
  const int id = AddIncExp(10 + kind, D(2, 1), -8);
  RegisterRegisterForms();
  const TChildFormFactory make = ChildForms::Find(TMainCtrl::RegisterFormOfAcctType(kind));
  QVERIFY(make);
  std::unique_ptr<TChildForm> window(make());
  auto *form = qobject_cast<TCashRegisterFm *>(window.get());
  QVERIFY(form);
  form->ObjectID = 10 + kind;
  form->RefreshData();
  QCOMPARE(form->GetTitle(), QStringLiteral("账户%1").arg(kind));
  QCOMPARE(form->GridDBQuery->rowCount(), 1);
  QCOMPARE(form->GridDBQuery->KeyOf(0).toInt(), id);
  QCOMPARE(Balances(*form), QStringLiteral("-8.00"));
  QVERIFY(form->lblAcctType->text().endsWith(typeLabel));
  // The register fits beside the navigation pane of an 800 pixel wide main window: the
  // footer's figures and kind label give way instead of holding the window wide.
  QVERIFY2(form->minimumSizeHint().width() <= 560, qPrintable(QString::number(form->minimumSizeHint().width())));
  ChildForms::Clear();
}

// The running balance's own reading gives every row of the list once, with the list's
// date and amount: the account on either side, on both sides, beside another currency,
// a sum of 0, no first account, a type the book does not know. It reads the account
// indexes alone, also in a book made before they held the columns, once upgraded.
void TestRegisters::stepsReadTheListsRows_data()
{
  QTest::addColumn<bool>("olderIndexes");
  QTest::newRow("book as made") << false;
  QTest::newRow("older account indexes, upgraded") << true;
}

void TestRegisters::stepsReadTheListsRows()
{
  QFETCH(bool, olderIndexes);
  if (olderIndexes) {
    for (const char *sql : {"drop index IX_TBTransaction_AcctNo1_TDate", "drop index IX_TBTransaction_AcctNo2_TDate",
                            "create index IX_TBTransaction_AcctNo1_TDate on TBTransaction (AcctNo1, TDate)",
                            "create index IX_TBTransaction_AcctNo2_TDate on TBTransaction (AcctNo2, TDate)"})
      KvTest::Exec(QString::fromLatin1(sql));
    TBaseQuery q(CurrentConnection());
    QVERIFY(q.OpenSQL(QStringLiteral("select SysValue from TBSystem where ID=0")));
    QString version = q.Field(0).AsString();
    q.Close();
    QCOMPARE(TBookUpgrade(*CurrentConnection(), version).RunAll(), QStringList{"CoverAccountIndexes"});
  }
  // TransType, TDate, AcctNo1, Sum1, AssetID1, AcctNo2, Sum2, AssetID2 (ten-thousandths).
  KvTest::Exec(QStringLiteral(
      "insert into TBTransaction (TransType, TDate, AcctNo1, Sum1, AssetID1, AcctNo2, Sum2, AssetID2) values "
      "(3, '2024-01-03', ?2, -500000, ?3, ?1, 500000, ?3), (3, '2024-01-04', ?1, -70000, ?3, ?1, 70000, ?3), "
      "(3, '2024-01-05 10:00:00', ?2, -10000, ?3, ?1, 10000, ?4), (2, '2024-01-06', ?1, 0, ?3, null, null, null), "
      "(1, '2024-01-07', null, null, null, ?1, 20000, ?3), (99, '2024-01-08', ?1, -10000, ?3, null, null, null)"),
               {Cash, Bank, Rmb, Usd});
  const QDate begin = TDateFilter::AllBegin(), end = TDateFilter::AllEnd();
  QStringList list, steps;
  TTranslList whole;
  QVERIFY(whole.OpenCashList(Cash, Rmb, begin, end));
  TBaseQuery &q = whole.Query();
  for (q.First(); !q.Eof(); q.Next())
    list << QStringList{q.FieldByName(QStringLiteral("ID")).AsString(), q.FieldByName(QStringLiteral("TransDate")).AsString(),
                        q.FieldByName(QStringLiteral("Iterbala")).AsString()}
                .join(u'|');
  const QVariantList params{Cash, begin, end, Rmb};
  const QString text = QString::fromUtf8(TTranslList::SQL_CashSteps);
  TRowCursor rows(CurrentConnection(), text, params);
  while (rows.Next())
    steps << QStringList{rows.Field(1).AsString(), rows.Field(0).AsString(), rows.Field(2).AsString()}.join(u'|');
  QVERIFY(!rows.Failed());
  QCOMPARE(list.size(), 8);  // the fixture's three, the five rows of known types
  steps.sort();
  list.sort();
  QCOMPARE(steps, list);
  const QStringList searches = KvTest::PlanSearches(text, params);
  QCOMPARE(searches.size(), 2);
  for (const QString &search : searches)
    QVERIFY2(search.contains(QLatin1String("USING COVERING INDEX IX_TBTransaction_AcctNo")), qPrintable(search));
}

// The foreign exchange register's running balance reads its own statement: every row of
// the list once, with the list's date and the sum of the account's rows in every
// currency, for exchanges on one day in three currencies, money transferred in, a row of
// a type the book does not know, over all dates and from a day within the history.
void TestRegisters::exchangeStepsMatchTheList_data()
{
  QTest::addColumn<QDate>("begin");
  QTest::newRow("all records") << TDateFilter::AllBegin();
  QTest::newRow("from a day within") << QDate(2024, 3, 2);
}

void TestRegisters::exchangeStepsMatchTheList()
{
  QFETCH(QDate, begin);
  constexpr int Hkd = 3;
  const auto exchange = [](const QDate &date, int from, int to, int amount, int received) {
    TCurrExchange x;
    x.SetTransDate(date);
    x.SetAccount(Forex);
    x.FromCurrencyID = from;
    x.ToCurrencyID = to;
    x.SetFromAmount(Money::FromInt(amount));
    x.ToAmount = Money::FromInt(received);
    x.Price = double(received) / amount;
    QVERIFY(x.Save());
  };
  exchange(QDate(2024, 3, 1), Rmb, Usd, 710, 100);
  exchange(QDate(2024, 3, 2), Usd, Hkd, 50, 390);
  exchange(QDate(2024, 3, 2), Hkd, Rmb, 100, 92);
  exchange(QDate(2024, 3, 2), Usd, Rmb, 10, 71);
  TCurrChgXfer in;
  in.SetTransDate(QDate(2024, 3, 3));
  in.SetFromAcct(Bank);
  in.SetToAcct(Forex);
  in.SetFromAmount(Money::FromInt(720));
  in.ToAmount = Money::FromInt(100);
  QVERIFY(in.Save());
  KvTest::Exec(QStringLiteral("insert into TBTransaction (TransType, TDate, AcctNo1, Sum1, AssetID1) "
                              "values (99, '2024-03-02', ?1, -10000, ?2)"),
               {Forex, Usd});
  const QDate end = TDateFilter::AllEnd();
  QStringList list, steps;
  TTranslList whole;
  QVERIFY(whole.OpenExchangeList(Forex, begin, end));
  TBaseQuery &q = whole.Query();
  for (q.First(); !q.Eof(); q.Next())
    list << QStringList{q.FieldByName(QStringLiteral("ID")).AsString(),
                        q.FieldByName(QStringLiteral("TransDate")).AsString(),
                        q.FieldByName(QStringLiteral("IterBala")).AsString()}
                .join(u'|');
  const std::unique_ptr<TRowCursor> rows = TTranslList::OpenSteps(TRegisterList::Exchange, Forex, 0, begin, end);
  while (rows->Next())
    steps << QStringList{rows->Field(1).AsString(), rows->Field(0).AsString(), rows->Field(2).AsString()}.join(u'|');
  QVERIFY(!rows->Failed());
  QCOMPARE(list.size(), begin.year() < 2024 ? 5 : 4);
  steps.sort();
  list.sort();
  QCOMPARE(steps, list);
}

// The running balance of every row, read a few days at a time as the grid is scrolled to
// its end, to its first row and back, against the whole list summed in key order: days
// of many rows, rows entered with a time of day (a day's rows in another order than
// their stored dates'), transfers both ways, exchanges with the account on both sides, a
// row edited or deleted (in the window and after it is opened again), a filter that
// starts within the history and a sort by another column (the whole list read).
void TestRegisters::balancesOfEveryRow_data()
{
  QTest::addColumn<QString>("book");
  QTest::addColumn<QString>("step");
  QTest::addColumn<QDate>("begin");  // of a custom filter; invalid: all records
  const QString none;
  QTest::newRow("one day of many rows") << "day" << none << QDate();
  QTest::newRow("rows with times of day") << "times" << none << QDate();
  QTest::newRow("transfers both ways") << "transfers" << none << QDate();
  QTest::newRow("currency exchanges within the account") << "exchanges" << none << QDate();
  QTest::newRow("row edited, then opened again") << "times" << QStringLiteral("edit") << QDate();
  QTest::newRow("row deleted, then opened again") << "day" << QStringLiteral("delete") << QDate();
  QTest::newRow("filter starts mid-history") << "times" << none << QDate(2023, 2, 10);
  QTest::newRow("sorted by the expense column") << "times" << QStringLiteral("sort") << QDate();
}

void TestRegisters::balancesOfEveryRow()
{
  QFETCH(QString, book);
  QFETCH(QString, step);
  QFETCH(QDate, begin);
  AddLongHistory(600);
  if (book == QLatin1String("day")) {
    TDbTransaction transaction(CurrentConnection());
    for (int i = 0; i < 2 * TKVGridModel::FetchBatch + 90; ++i)
      AddIncExp(Cash, QDate(2023, 3, 1), i % 3 ? -(1 + i % 11) : 40 + i);
    QVERIFY(transaction.Commit());
  } else if (book == QLatin1String("times")) {
    // A row in four is entered at a time of day, earlier than its id says.
    for (const char *table : {"TBTransaction", "TBStatement"}) {
      const QString date = QLatin1String(table) == QLatin1String("TBTransaction") ? QStringLiteral("TDate")
                                                                                  : QStringLiteral("TransDate");
      const QString id = date == QLatin1String("TDate") ? QStringLiteral("ID") : QStringLiteral("TransID");
      KvTest::Exec(QStringLiteral("update %1 set %2 = %2 || ' 0' || (9 - %3 % 10) || ':30:00' where %3 % 4 = 0")
                       .arg(QLatin1String(table), date, id));
    }
  } else if (book == QLatin1String("transfers")) {
    AddTransfers(QDate(2023, 1, 20), 120);
  } else if (book == QLatin1String("exchanges")) {
    // The account on both sides of a row, in two currencies, one way and the other.
    for (int i = 0; i < 6; ++i) {
      TCurrExchange x;
      x.SetTransDate(QDate(2023, 2, 1).addDays(i * 9));
      x.SetAccount(Cash);
      x.FromCurrencyID = i % 2 ? Rmb : Usd;
      x.ToCurrencyID = i % 2 ? Usd : Rmb;
      x.SetFromAmount(Money::FromInt(i % 2 ? 71 : 10));
      x.ToAmount = Money::FromInt(i % 2 ? 10 : 71);
      x.Price = i % 2 ? 10.0 / 71 : 7.1;
      QVERIFY(x.Save());
    }
  }
  const QDate end = UseFilterFrom(begin);
  const auto check = [&](TCashRegisterFm &form) {
    TRegisterGridModel *m = form.GridDBQuery;
    form.resize(900, 500);
    form.show();
    form.DBGrid->scrollToBottom();
    QCoreApplication::processEvents();
    form.DBGrid->scrollToTop();
    QCoreApplication::processEvents();
    form.DBGrid->scrollToBottom();
    QCoreApplication::processEvents();
    const TKeyedBalances whole = WholeBalances(begin, end);
    int compared = 0;
    for (int row = 0; row < m->rowCount(); ++row) {
      const qint64 id = m->KeyOf(row).toLongLong();
      if (id <= 0)
        continue;  // the new row
      QCOMPARE(m->data(m->index(row, m->BalaColumn)).toString(), whole.byID.value(id, QStringLiteral("?")));
      ++compared;
    }
    QCOMPARE(compared, whole.byID.size());
    QCOMPARE(form.EditInc->text() + u'/' + form.EditEXp->text(), whole.totals);
  };
  auto form = Open(Cash, step == QLatin1String("edit"));
  TRegisterGridModel *m = form->GridDBQuery;
  const int target = m->rowCount() / 2;
  if (step == QLatin1String("edit")) {
    m->CancelRow();
    m_prompter->Queue(ID::YES);  // "此记录已经改变，保存吗？"
    QVERIFY(m->setData(m->index(target, m->DateColumn), QDate(2023, 1, 2)));
    QVERIFY(m->setData(m->index(target, m->ExpColumn), QStringLiteral("55.5")));
    QVERIFY(m->CommitRow());
  } else if (step == QLatin1String("delete")) {
    form->DBGrid->setCurrentIndex(m->index(target, 0));
    m_prompter->Queue(ID::YES);  // "您确定删除此记录吗？"
    form->DeleteCurrentTransaction();
  } else if (step == QLatin1String("sort")) {
    QVERIFY(m->SortByColumn(m->ExpColumn, Qt::DescendingOrder));
  }
  check(*form);
  if (QTest::currentTestFailed() || step.isEmpty())
    return;
  form.reset();
  form = Open(Cash, false);
  check(*form);
}

// The running balance of the loan, major asset, household goods, insurance and fixed
// deposit registers: the steps (keys, amounts, balances and totals) built from the
// account's list and from the reading the register takes them from are the same, for
// rows on either side of the transaction, several own statement rows summed (of one
// sign and of both), a type the book does not know, a transaction without own
// statement rows, one with no statement row of the account at all, several interest
// rows of one transaction, a row with a time of day on the last day and an own row
// dated outside the range; over all dates and over a few days.
void TestRegisters::ownRowsStepsMatchTheList_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<QString>("interest");  // the loan's: its rows' interest
  const QList<QPair<const char *, TRegisterList>> kinds = {{"loan", TRegisterList::Debt},
                                                           {"major asset", TRegisterList::Asset},
                                                           {"household goods", TRegisterList::Prac},
                                                           {"insurance", TRegisterList::Insure},
                                                           {"fixed deposit", TRegisterList::FixedDeposit}};
  for (const auto &[name, kind] : kinds) {
    const bool loan = kind == TRegisterList::Debt;
    QTest::addRow("%s, all dates", name) << int(kind) << TDateFilter::AllBegin() << TDateFilter::AllEnd()
                                         << (loan ? "19.00" : "0.00");
    QTest::addRow("%s, a few days", name)
        << int(kind) << QDate(2024, 3, 2) << QDate(2024, 3, 4) << (loan ? "13.00" : "0.00");
  }
}

void TestRegisters::ownRowsStepsMatchTheList()
{
  QFETCH(int, kind);
  QFETCH(QDate, begin);
  QFETCH(QDate, end);
  QFETCH(QString, interest);
  constexpr int Acct = 20, Mirror = -1;
  ModelTest::AddAcct(Acct, 7, Rmb, QStringLiteral("账户"));
  // "date type acctNo1 acctNo2 sum1", then its statement rows "acct amount [category]
  // [date]". The mirror rows of category 52 and 53 are a loan's interest.
  const QList<QPair<QString, QStringList>> rows = {
      {"2024-03-01 1 20 0 100", {"20 100", "-1 -100", "-1 3 52"}},
      {"2024-03-02 3 1 20 -50", {"1 -50", "20 30", "20 20", "-1 4 53", "1 -4 53", "-1 5 50"}},
      {"2024-03-02 99 20 0 -10", {"20 -10"}},
      {"2024-03-03 1 20 0 40", {"-1 6 52"}},
      {"2024-03-04T10:00:00 2 0 20 -5", {"20 -5 0 2024-03-04T10:00:00", "-1 1 53 2024-03-06"}},
      {"2024-03-01 2 1 0 -8", {"1 -8", "-1 9 52"}},
      {"2024-03-05 1 20 0 7", {"20 7 0 2024-02-28", "-1 2 52 2024-02-28"}},
      {"2024-03-03 2 20 0 -3", {"20 5", "20 -8", "1 3", "-1 2 52", "-1 1 53"}},
      {"2024-03-02 2 1 20 -2", {"1 -2 53"}},
  };
  for (const auto &[head, statements] : rows) {
    const QStringList w = head.split(u' ');
    const QString date = QString(w[0]).replace(u'T', u' ');
    KvTest::Exec(
        QStringLiteral("insert into TBTransaction (TDate, TransType, AcctNo1, AcctNo2, Sum1, Sum2, AssetID1, "
                       "AssetID2) values (?, ?, ?, ?, ?, 0, ?, ?)"),
        {date, w[1].toInt(), w[2].toInt(), w[3].toInt(), qlonglong(Money::FromInt(w[4].toInt()).Raw()), Rmb, Rmb});
    TRowCursor last(CurrentConnection(), QStringLiteral("select max(ID) from TBTransaction"), {});
    QVERIFY(last.Next());
    const qint64 id = last.Field(0).AsLargeInt();
    for (const QString &statement : statements) {
      const QStringList s = statement.split(u' ');
      KvTest::Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, TransObjectID, Amount, CategoryID, "
                                  "TransDate) values (?, ?, ?, ?, ?, ?)"),
                   {id, s[0].toInt(), s[0].toInt() == Mirror ? 0 : Rmb, qlonglong(Money::FromInt(s[1].toInt()).Raw()),
                    s.value(2).toInt(), s.size() > 3 ? QString(s[3]).replace(u'T', u' ') : date});
    }
  }
  const auto list = TRegisterList(kind);
  // The loan's steps bring the interest of the rows (the list's ISum) with them.
  const QString interestField = list == TRegisterList::Debt ? QStringLiteral("ISum") : QString();
  const auto steps = [&interestField](const std::function<bool(TIterBalance &)> &load) {
    TIterBalance iter;
    iter.TotalField = interestField;
    if (!load(iter))
      return QStringList{QStringLiteral("not read")};
    QStringList out{iter.InTotal.Format(2, false) + u'/' + iter.OutTotal.Format(2, false) + u'/' +
                    iter.ColumnTotal.Format(2, false)};
    for (int i = 0; i < iter.Count(); ++i)
      out << iter.KeyAt(i).ToString() + u'|' + iter.Step(i)->Amount.Format(2, false) + u'|' +
                 iter.Step(i)->Balance.Format(2, false);
    return out;
  };
  const Money opening = Money::FromInt(1000);
  const QStringList whole = steps([&](TIterBalance &iter) {
    const std::unique_ptr<TRowCursor> cursor = TTranslList::OpenCursor(list, Acct, 0, begin, end);
    return cursor && iter.LoadFromCursor(*cursor, opening);
  });
  QVERIFY2(whole.size() >= 3, qPrintable(whole.join(u' ')));
  QVERIFY2(whole.first().endsWith(u'/' + interest), qPrintable(whole.first()));
  QCOMPARE(steps([&](TIterBalance &iter) { return TTranslList::LoadSteps(list, Acct, 0, begin, end, iter, opening); }),
           whole);
  if (list != TRegisterList::Debt)
    return;
  // The loan's three readings and its interest total read each table through one
  // index alone, without a visit to the table.
  for (const char *sql : {TTranslList::SQL_DebtStepTransactions, TTranslList::SQL_DebtOwnAmounts,
                          TTranslList::SQL_DebtInterestAmounts, TTranslList::SQL_DebtInterest})
    for (const QString &search : KvTest::PlanSearches(QString::fromUtf8(sql), {Acct, begin, end}))
      QVERIFY2(search.contains(QLatin1String("USING COVERING INDEX")), qPrintable(search));
  // The readings of the interest of given transactions find each transaction's rows:
  // any other search reads every interest row of the book once a transaction.
  const QList<QPair<const char *, QVariantList>> byTransaction = {{TTranslList::SQL_DebtList, {Acct, begin, end}},
                                                                  {TDebtAcct::SQL_InterestTotal, {Acct}}};
  for (const auto &[sql, params] : byTransaction)
    for (const QString &search : KvTest::PlanSearches(QString::fromUtf8(sql), params))
      if (search.startsWith(QLatin1String("SEARCH s ")))
        QVERIFY2(search.contains(QLatin1String("TransID=?")), qPrintable(search));
}

// The stock, treasury bond, open fund, household goods and foreign exchange registers,
// kept by day: every row in its place and (the investment registers') its balance, read
// a few days at a time as the grid is scrolled to its end, to its first row and back,
// against the account's list summed in key order from the same opening balance. Days of
// many rows, rows entered with a time of day (a day's rows in another order than their
// stored dates'), the account on either side, transactions with two own rows of both
// signs and without one, and rows of another object (another currency, which the
// investment registers do not count); over all dates and from a day within the history.
void TestRegisters::registersKeptByDay_data()
{
  QTest::addColumn<int>("acctKind");
  QTest::addColumn<int>("list");
  QTest::addColumn<QDate>("begin");  // of a custom filter; invalid: all records
  const struct {
    const char *name;
    TAcctKind acctKind;
    TRegisterList list;
  } registers[] = {{"stock", akSecurity, TRegisterList::Invest},
                   {"treasury bond", akNMarketDebt, TRegisterList::Invest},
                   {"open fund", akOpenFund, TRegisterList::Invest},
                   {"household goods", akPrac, TRegisterList::Prac},
                   {"foreign exchange", akExchange, TRegisterList::Exchange}};
  for (const auto &r : registers) {
    QTest::addRow("%s, all dates", r.name) << int(r.acctKind) << int(r.list) << QDate();
    QTest::addRow("%s, from a day within the history", r.name) << int(r.acctKind) << int(r.list) << QDate(2024, 3, 3);
  }
}

void TestRegisters::registersKeptByDay()
{
  QFETCH(int, acctKind);
  QFETCH(int, list);
  QFETCH(QDate, begin);
  const bool invest = TRegisterList(list) == TRegisterList::Invest;
  constexpr int Acct = 20;
  ModelTest::AddAcct(Acct, acctKind, Rmb, QStringLiteral("账户"));
  {
    TDbTransaction transaction(CurrentConnection());
    for (int i = 0; i < 3 * TKVGridModel::FetchBatch; ++i) {
      QString date = QDate(2024, 3, 1).addDays(i % 6).toString(Qt::ISODate);
      if (i % 4 == 0)
        date += QStringLiteral(" 0%1:30:00").arg(9 - i % 10);
      const bool second = i % 3 == 0;  // the account as AcctNo2
      const qlonglong amount = Money::FromInt(i % 2 ? -(1 + i % 13) : 5 + i % 17).Raw();
      KvTest::Exec(QStringLiteral("insert into TBTransaction (TDate, TransType, AcctNo1, AcctNo2, Sum1, Sum2, "
                                  "AssetID1, AssetID2) values (?, 3, ?, ?, ?, 0, ?, ?)"),
                   {date, second ? Cash : Acct, second ? Acct : 0, amount, Rmb, Rmb});
      TRowCursor last(CurrentConnection(), QStringLiteral("select max(ID) from TBTransaction"), {});
      QVERIFY(last.Next());
      const qint64 id = last.Field(0).AsLargeInt();
      QList<qlonglong> own;
      if (i % 7 != 0)
        own << amount;
      if (i % 5 == 0)
        own << -amount / 2;
      const int object = i % 11 == 0 ? Usd : Rmb;
      for (const qlonglong part : own)
        KvTest::Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, TransObjectID, Amount, TransDate) "
                                    "values (?, ?, ?, ?, ?)"),
                     {id, Acct, object, part, date});
    }
    QVERIFY(transaction.Commit());
  }
  RegisterRegisterForms();
  const TChildFormFactory make = ChildForms::Find(TMainCtrl::RegisterFormOfAcctType(acctKind));
  QVERIFY(make);
  std::unique_ptr<TChildForm> window(make());
  ChildForms::Clear();
  auto *form = qobject_cast<TDealFm *>(window.get());
  QVERIFY(form);
  const QDate end = UseFilterFrom(begin, QString::fromLatin1(form->metaObject()->className()));
  m_settings->SetAllowGridEdit(false);
  form->ObjectID = Acct;
  form->resize(900, 500);
  form->show();
  form->RefreshData();
  TRegisterGridModel *m = form->GridDBQuery;
  QVERIFY(m->Days);
  form->DBGrid->scrollToBottom();
  QCoreApplication::processEvents();
  form->DBGrid->scrollToTop();
  QCoreApplication::processEvents();
  form->DBGrid->scrollToBottom();
  QCoreApplication::processEvents();

  // The list's rows in key order, each with its balance from the register's opening.
  TStdAcct acct;
  QVERIFY(acct.Load(Acct));
  TIterBalance whole;
  const std::unique_ptr<TRowCursor> rows = TTranslList::OpenCursor(TRegisterList(list), Acct, Rmb, begin, end);
  QVERIFY(whole.LoadFromCursor(*rows, acct.CashBalanceBefore(begin)));
  QVERIFY(whole.Count() > TKVGridModel::FetchBatch);
  // The goods and foreign exchange registers show their rows without a balance column.
  QCOMPARE(m->BalaColumn >= 0, invest);
  QStringList expected, shown;
  for (int i = 0; i < whole.Count(); ++i)
    expected << QString::number(whole.KeyAt(i).ID) +
                    (invest ? u' ' + whole.Step(i)->Balance.Format(2, true) : QString());
  for (int row = 0; row < m->rowCount(); ++row)
    shown << m->KeyOf(row).toString() + (invest ? u' ' + m->data(m->index(row, m->BalaColumn)).toString() : QString());
  QCOMPARE(shown, expected);
}

// The header's account menu lists the money accounts the book holds when the menu opens
// (one added after the register opened too), the register's own checked.
void TestRegisters::accountMenuListsTheBookAsItIsWhenOpened()
{
  auto form = Open(Cash, false);
  ModelTest::AddAcct(30, 3, Rmb, QStringLiteral("信用卡"));
  ModelTest::AddAcct(31, 6, Rmb, QStringLiteral("房贷"));
  RecreateDicTableList();
  QMenu *menu = nullptr;
  for (QToolButton *button : form->findChildren<QToolButton *>())
    if (button->text() == QStringLiteral("▼"))
      menu = button->menu();
  QVERIFY(menu);
  emit menu->aboutToShow();
  QStringList shown;
  for (const QAction *item : menu->actions())
    shown << item->text() + (item->isChecked() ? QStringLiteral("*") : QString());
  QCOMPARE(shown, QStringList({QStringLiteral("现金*"), QStringLiteral("活期"), QStringLiteral("信用卡")}));
}

void TestRegisters::longRegisterMatchesTheWholeList_data()
{
  QTest::addColumn<QString>("step");
  QTest::addColumn<int>("scrollTo");  // -1: where the register opens, its last row
  QTest::addColumn<QDate>("begin");   // of a custom filter; invalid: all records
  QTest::newRow("last rows") << "" << -1 << QDate();
  QTest::newRow("first rows") << "" << 0 << QDate();
  QTest::newRow("middle after a scroll") << "" << 400 << QDate();
  QTest::newRow("filter starts mid-history, middle") << "" << 300 << QDate(2023, 3, 1);
  QTest::newRow("after an insert") << "insert" << 400 << QDate();
  QTest::newRow("after an amount edit") << "edit" << 400 << QDate();
  QTest::newRow("after a date moved back") << "move" << 400 << QDate();
  QTest::newRow("after a delete") << "delete" << 400 << QDate();
}

void TestRegisters::longRegisterMatchesTheWholeList()
{
  QFETCH(QString, step);
  QFETCH(int, scrollTo);
  QFETCH(QDate, begin);
  AddLongHistory(900);
  const QDate end = UseFilterFrom(begin);
  auto form = Open(Cash, step == QLatin1String("insert"));
  form->resize(900, 500);
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  TRegisterGridModel *m = form->GridDBQuery;
  const int rows = m->rowCount();
  // Opened on its last rows, having read only those.
  QVERIFY(m->Keyed());
  QVERIFY2(m->LoadedRows() <= TKVGridModel::FetchBatch + 1, qPrintable(QString::number(m->LoadedRows())));
  const int target = scrollTo < 0 ? rows - 1 : scrollTo;
  const qlonglong targetKey = m->KeyOf(target).toLongLong();
  if (step == QLatin1String("insert")) {
    const int row = m->EditRow();
    QVERIFY(m->IsNewRow(row));
    QVERIFY(m->setData(m->index(row, m->DateColumn), m->ValueAt(target, m->DateColumn)));
    QVERIFY(m->setData(m->index(row, m->CategoryColumn), ExpenseCat));
    QVERIFY(m->setData(m->index(row, m->ExpColumn), QStringLiteral("123.45")));
    QVERIFY(m->CommitRow());
  } else if (step == QLatin1String("edit") || step == QLatin1String("move")) {
    m_settings->SetAllowGridEdit(true);
    m->SetEditable(true);
    m_prompter->Queue(ID::YES);  // "此记录已经改变，保存吗？"
    if (step == QLatin1String("edit"))
      QVERIFY(m->setData(m->index(target, m->ExpColumn), QStringLiteral("77")));
    else
      QVERIFY(m->setData(m->index(target, m->DateColumn), QDate(2023, 1, 2)));
    QVERIFY(m->CommitRow());
  } else if (step == QLatin1String("delete")) {
    form->DBGrid->setCurrentIndex(m->index(target, 0));
    m_prompter->Queue(ID::YES);  // "您确定删除此记录吗？"
    form->DeleteCurrentTransaction();
    QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBTransaction where ID=?"), {targetKey}), 0);
  }
  form->DBGrid->scrollTo(m->index(qMin(target, m->rowCount() - 1), 0));
  QCoreApplication::processEvents();

  const TWholeList whole = WholeList(begin, end);
  const bool newRow = m->EditRow() >= 0 && m->IsNewRow(m->EditRow());
  QCOMPARE(m->rowCount(), whole.order.size() + (newRow ? 1 : 0));
  // The rows on the screen, read for it.
  const int top = form->DBGrid->rowAt(0);
  const int bottom = form->DBGrid->rowAt(form->DBGrid->viewport()->height() - 1);
  QVERIFY(top >= 0 && bottom > top);
  if (step.isEmpty())
    QVERIFY2(m->LoadedRows() <= 2 * TKVGridModel::FetchBatch + 1, qPrintable(QString::number(m->LoadedRows())));
  for (int row = top; row <= bottom; ++row)
    QCOMPARE(ShownLine(*form, row), whole.lines.value(m->KeyOf(row).toInt()));
  // Every row; in the list's order unless a row was added or moved here.
  QList<int> keys;
  QStringList expected, shown;
  for (int row = 0; row < m->rowCount(); ++row) {
    if (m->KeyOf(row).isNull())
      continue;
    keys << m->KeyOf(row).toInt();
    shown << ShownLine(*form, row);
    expected << whole.lines.value(keys.last());
  }
  QCOMPARE(shown, expected);
  if (step.isEmpty() || step == QLatin1String("edit") || step == QLatin1String("delete"))
    QCOMPARE(keys, whole.order);
  QCOMPARE(Footer(*form).section(u'/', 0, 1), whole.totals);
}

void TestRegisters::lastColumnFillsTheWidth()
{
  auto form = Open(Cash, false);
  form->resize(1500, 500);
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  QHeaderView *header = form->DBGrid->horizontalHeader();
  int last = -1;
  for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual)
    if (!header->isSectionHidden(header->logicalIndex(visual)))
      last = header->logicalIndex(visual);
  QCOMPARE(last, form->GridDBQuery->BalaColumn);
  // The columns end at the grid's right edge, also after the window is made narrower.
  for (const int width : {1500, 1100}) {
    form->resize(width, 500);
    QCoreApplication::processEvents();
    QCOMPARE(header->sectionViewportPosition(last) + header->sectionSize(last), form->DBGrid->viewport()->width());
  }
}

// From the register, without the mouse: Alt+N starts an income or expense, Alt+O opens
// "其它活动", whose first item, chosen with the arrow keys, starts a transfer.
void TestRegisters::commandsFromTheKeyboard()
{
  QList<int> opened;
  for (int t = 0; t <= 52; ++t)
    TransDlgs::Register(t, [&opened](int transType, int, int, int) {
      opened << transType;
      return 0;
    });
  auto form = Open(Cash, false);
  form->show();
  QApplication::setActiveWindow(form.get());
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  form->DBGrid->setFocus();
  QTest::keyClick(form->DBGrid, Qt::Key_N, Qt::AltModifier);
  QTRY_COMPARE(opened, QList<int>({1}));
  bool menuShown = false;
  QTimer::singleShot(0, form.get(), [&menuShown] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    menuShown = menu != nullptr;
    if (!menu)
      return;
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QTest::keyClick(form->DBGrid, Qt::Key_O, Qt::AltModifier);
  QTRY_VERIFY(menuShown);
  QTRY_COMPARE(opened, QList<int>({1, 4}));
  TransDlgs::Clear();
}

// Every register's buttons have a key, and no two buttons shown together share one.
void TestRegisters::commandKeysDistinct()
{
  RegisterRegisterForms();
  for (const QString &name : ChildForms::Names()) {
    std::unique_ptr<TChildForm> window(ChildForms::Find(name)());
    auto *form = qobject_cast<TDealFm *>(window.get());
    if (!form)
      continue;
    for (int tab = 0; tab < form->TabBar->count(); ++tab) {
      form->TabBar->setCurrentIndex(tab);
      QHash<QKeySequence, QString> keys;
      for (QToolButton *b : form->pnlChildToolBar->findChildren<QToolButton *>()) {
        if (!b->isVisibleTo(form) || b->text().isEmpty())
          continue;
        QVERIFY2(!b->shortcut().isEmpty(), qPrintable(name + u' ' + b->text()));
        QVERIFY2(!keys.contains(b->shortcut()), qPrintable(name + u' ' + b->text() + u' ' + keys.value(b->shortcut())));
        keys.insert(b->shortcut(), b->text());
      }
    }
  }
  ChildForms::Clear();
}

// An account without rows has nothing to print; the first entry saved from its register
// turns the main window's "打印" on.
void TestRegisters::printFollowsASavedEntry()
{
  TFakeShell shell;
  TFakeMainWindow &main = shell.Main;
  TMainCtrl &ctrl = shell.Ctrl;
  ChildForms::Register(QLatin1String(WindowClass::CashRegister), [] { return new TCashRegisterFm; });
  TransDlgs::Register(1, [](int, int acct, int, int) { return AddIncExp(acct, D(2, 1), -12); });
  auto unhook = qScopeGuard([] {
    TransDlgs::Clear();
    ChildForms::Clear();
  });
  main.resize(1000, 700);
  main.show();
  QVERIFY(ctrl.ShowChild(QLatin1String(WindowClass::CashRegister), Bank, false, 0));
  auto *form = qobject_cast<TCashRegisterFm *>(ctrl.Current.data());
  QVERIFY(form);
  QVERIFY(!main.CanPrint);
  form->NewTransactionOfType(1);
  QCOMPARE(form->GridDBQuery->rowCount(), 1);
  QVERIFY(main.CanPrint);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestRegisters>(argc, argv);
}

#include "tst_registers.moc"
