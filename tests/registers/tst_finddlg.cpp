// The find dialog over a register's grid: what a search text matches, find next from
// the last hit, the not-found end and starting again, a hit beyond the rows read so
// far, and the one dialog that opens at a time and closes with the register's tab.
#include "CashRegisterFm.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "FindDlgFM.h"
#include "KVIniFile.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace ModelTest;

namespace {
constexpr int ExpenseCat = 4;

void AddExpense(const QDate &date, double amount, const QString &text)
{
  TIncExp t;
  t.SetTransDate(date);
  t.SetAccount(Cash);
  t.SetCategory(ExpenseCat);
  t.SetAmount(M(amount));
  t.Description = text;
  if (!t.Save())
    qFatal("fixture transaction not saved");
}
}  // namespace

class TestFindDlg : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void search_data();
  void search();
  void typingOnLastRowStartsAgain();
  void findsBeyondRowsRead();
  void oneDialogAtATime();

private:
  std::unique_ptr<TCashRegisterFm> Open();
  // Opens the dialog with the "查找" button and chooses the column of caption.
  TFindDlgFM *Find(TCashRegisterFm &form, const QString &caption);
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

void TestFindDlg::init()
{
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<Book>();
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  QFile::remove(TDealFm::OptionFile().FileName);
}

void TestFindDlg::cleanup()
{
  CloseFindDialog();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  m_prompter.reset();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

std::unique_ptr<TCashRegisterFm> TestFindDlg::Open()
{
  m_settings->SetAllowGridEdit(false);
  auto form = std::make_unique<TCashRegisterFm>();
  form->ObjectID = Cash;
  form->resize(900, 500);
  form->RefreshData();
  form->show();
  return form;
}

TFindDlgFM *TestFindDlg::Find(TCashRegisterFm &form, const QString &caption)
{
  form.CommandButton(TRegCmd::Find)->click();
  TFindDlgFM *dlg = TFindDlgFM::Instance();
  if (!dlg)
    return nullptr;
  dlg->ComboBox1->setCurrentIndex(dlg->ComboBox1->findText(caption));
  dlg->ColumnChosen();
  return dlg;
}

void TestFindDlg::search_data()
{
  // Rows 0-5 of the register, by date: 2005-03-05 100.00 "Lunch", 2005-03-20 1,000.00
  // "房租", 2005-04-01 2,100.00 "午饭 a", 2005-04-02 100.00 "lunch", 2005-04-03 5.00
  // "100元", 2005-11-05 7.00 "午饭 b".
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("text");
  // Presses of "查找下一个" (a row number, or "-" for the not-found warning) and of
  // "重新开始" ("R").
  QTest::addColumn<QString>("presses");
  QTest::newRow("amount by value, not by digits") << "支 出" << "100" << "0 3 - R 0";
  QTest::newRow("amount with separators") << "支 出" << "1,000" << "1 -";
  QTest::newRow("date with month and day unpadded") << "交易日期" << "2005-3-5" << "0 -";
  QTest::newRow("date with the month padded") << "交易日期" << "2005-11-5" << "5 -";
  QTest::newRow("text respects case") << "说 明" << "Lunch" << "0 -";
  QTest::newRow("text found again from its hit") << "说 明" << "午饭" << "2 5 - R 2";
  QTest::newRow("text with blanks around") << "说 明" << " 房租 " << "1 -";
  QTest::newRow("a number in a text") << "说 明" << "100" << "4 -";
  QTest::newRow("nothing") << "说 明" << "电费" << "-";
}

void TestFindDlg::search()
{
  QFETCH(QString, column);
  QFETCH(QString, text);
  QFETCH(QString, presses);
  AddExpense(QDate(2005, 3, 5), 100, QStringLiteral("Lunch"));
  AddExpense(QDate(2005, 3, 20), 1000, QStringLiteral("房租"));
  AddExpense(QDate(2005, 4, 1), 2100, QStringLiteral("午饭 a"));
  AddExpense(QDate(2005, 4, 2), 100, QStringLiteral("lunch"));
  AddExpense(QDate(2005, 4, 3), 5, QStringLiteral("100元"));
  AddExpense(QDate(2005, 11, 5), 7, QStringLiteral("午饭 b"));
  auto form = Open();
  TFindDlgFM *dlg = Find(*form, column);
  QVERIFY(dlg);
  QCOMPARE(dlg->ComboBox1->currentText(), column);
  dlg->Edit1->setText(text);
  const int last = form->GridDBQuery->rowCount() - 1;
  for (const QString &press : presses.split(u' ')) {
    if (press == QLatin1String("R")) {
      QTest::mouseClick(dlg->RzButton1, Qt::LeftButton);
      QCOMPARE(form->DBGrid->currentIndex().row(), 0);
      QVERIFY(dlg->RzButtonOk->isEnabled());
      continue;
    }
    m_prompter->requests.clear();
    QVERIFY(dlg->RzButtonOk->isEnabled());
    QTest::mouseClick(dlg->RzButtonOk, Qt::LeftButton);
    if (press == QLatin1String("-")) {
      QCOMPARE(m_prompter->requests.size(), 1);
      QCOMPARE(m_prompter->requests.first().text, QStringLiteral("查找完毕，找不到\"%1\"").arg(text));
      QCOMPARE(form->DBGrid->currentIndex().row(), last);
      QVERIFY(!dlg->RzButtonOk->isEnabled());
    } else {
      QVERIFY(m_prompter->requests.isEmpty());
      QCOMPARE(form->DBGrid->currentIndex().row(), press.toInt());
    }
  }
}

void TestFindDlg::typingOnLastRowStartsAgain()
{
  AddExpense(QDate(2005, 3, 5), 100, QStringLiteral("Lunch"));
  AddExpense(QDate(2005, 3, 6), 8, QStringLiteral("Lunch"));
  auto form = Open();
  TFindDlgFM *dlg = Find(*form, QStringLiteral("说 明"));
  QVERIFY(dlg);
  // Choosing the column takes the text of the current row, the last one.
  QCOMPARE(dlg->Edit1->text(), QStringLiteral("Lunch"));
  QTest::mouseClick(dlg->RzButtonOk, Qt::LeftButton);
  QCOMPARE(form->DBGrid->currentIndex().row(), 0);
  QTest::mouseClick(dlg->RzButtonOk, Qt::LeftButton);
  QCOMPARE(form->DBGrid->currentIndex().row(), 1);
  // Typed on the last row, the search starts at the top again.
  QTest::keyClick(dlg->Edit1, Qt::Key_Backspace);
  QTest::keyClicks(dlg->Edit1, QStringLiteral("h"));
  QTest::mouseClick(dlg->RzButtonOk, Qt::LeftButton);
  QCOMPARE(form->DBGrid->currentIndex().row(), 0);
  QVERIFY(m_prompter->requests.isEmpty());
  // An emptied text cannot be searched for.
  dlg->Edit1->selectAll();
  QTest::keyClick(dlg->Edit1, Qt::Key_Delete);
  QVERIFY(!dlg->RzButtonOk->isEnabled());
}

void TestFindDlg::findsBeyondRowsRead()
{
  {
    TDbTransaction tx(&m_book->Connection());
    for (int i = 0; i < 3 * TKVGridModel::FetchBatch; ++i)
      AddExpense(QDate(2005, 1, 1).addDays(i), 1 + i, i == 3 * TKVGridModel::FetchBatch - 10 ? QStringLiteral("目标")
                                                                                                : QStringLiteral("日常"));
    QVERIFY(tx.Commit());
  }
  m_settings->SetAllowGridEdit(false);
  auto form = std::make_unique<TCashRegisterFm>();
  form->ObjectID = Cash;
  form->RefreshData();
  // Read again from the top: only the first batch of rows is in the list.
  QVERIFY(form->GridDBQuery->Refresh());
  QVERIFY(!form->GridDBQuery->AllFetched());
  form->DBGrid->setCurrentIndex(form->GridDBQuery->index(0, 0));
  TFindDlgFM *dlg = Find(*form, QStringLiteral("说 明"));
  QVERIFY(dlg);
  dlg->Edit1->setText(QStringLiteral("目标"));
  QVERIFY(dlg->FindNext());
  const int row = form->DBGrid->currentIndex().row();
  QCOMPARE(row, 3 * TKVGridModel::FetchBatch - 10);
  QCOMPARE(form->GridDBQuery->DisplayTextOf(row, form->GridDBQuery->ColumnOf(QStringLiteral("Description"))),
           QStringLiteral("目标"));
}

void TestFindDlg::oneDialogAtATime()
{
  auto form = Open();
  // No rows: no dialog.
  form->CommandButton(TRegCmd::Find)->click();
  QVERIFY(!TFindDlgFM::Instance());
  AddExpense(QDate(2005, 3, 5), 100, QStringLiteral("Lunch"));
  form->RefreshData();
  TFindDlgFM *dlg = Find(*form, QStringLiteral("支 出"));
  QVERIFY(dlg);
  // The list holds the visible columns in grid order.
  QStringList captions;
  for (int i = 0; i < dlg->ComboBox1->count(); ++i)
    captions << dlg->ComboBox1->itemText(i);
  QCOMPARE(captions.join(u','), QStringLiteral("交易日期,收支项目,收 入,支 出,说 明,余 额"));
  QCOMPARE(dlg->Edit1->text(), QStringLiteral("100.00"));
  form->CommandButton(TRegCmd::Find)->click();
  QCOMPARE(TFindDlgFM::Instance(), dlg);
  // Another tab closes it, and so does leaving the window.
  QPointer<TFindDlgFM> gone(dlg);
  form->TabBar->setCurrentIndex(1);
  QVERIFY(!TFindDlgFM::Instance());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(gone.isNull());
  form->TabBar->setCurrentIndex(0);
  QVERIFY(Find(*form, QStringLiteral("支 出")));
  QCOMPARE(SendKvMessage(form.get(), KvMsg::CanLeave), qintptr(1));
  QVERIFY(!TFindDlgFM::Instance());
  // A register put away (Esc closes it into the window cache) takes its dialog along.
  form->show();
  QVERIFY(Find(*form, QStringLiteral("支 出")));
  form->hide();
  QVERIFY(!TFindDlgFM::Instance());
  // A limit lists no more columns than it allows.
  ShowFindDialog(form->GridDBQuery, form->DBGrid, 2);
  QVERIFY(TFindDlgFM::Instance());
  QCOMPARE(TFindDlgFM::Instance()->ComboBox1->count(), 2);
}

QTEST_MAIN(TestFindDlg)
#include "tst_finddlg.moc"
