// The household-goods register: purchases, sales, stock-takings and revaluations as one
// table against the footer's cost and value (whatever the date filter) and the items
// the revaluation dialog offers.
#include "Calculator.h"
#include "DicTableUT.h"
#include "GoodsTrans.h"
#include "ModelFixture.h"
#include "OverviewPage.h"
#include "PracDepDlgFm.h"
#include "PracRegisterFm.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "TransObject.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QtTest>

using namespace ModelTest;

namespace {
// The one account that every step, register and dialog in this test works on; init() has to create
// it first.
constexpr int Goods = 12;

// Called from init() before any step runs. It returns a value, so QVERIFY, which expands to a
// plain return, cannot be used here; a failed save aborts the run instead.
int AddItem(const QString &name, int value)
{
  TPracObject item;
  item.PracName = name;
  item.SetPracType(3);
  // The unit price that the register multiplies by the held count until a "value" step replaces
  // it.
  item.Value = item.InitValue = M(value);
  if (!item.Save())
    qFatal("cannot save the fixture item");
  return item.ID;
}

// One step of a case: "buy|sell ITEM COUNT MONEY", "count ITEM COUNT" or
// "value ITEM PRICE" (through the revaluation dialog; its messages are collected).
void Run(const QString &step, int index, const QMap<QString, int> &items, QStringList &messages)
{
  const QStringList w = step.split(u' ', Qt::SkipEmptyParts);
  // QMap::value yields 0 for a name that init() did not add, so a misspelt item in a step raises
  // no error here.
  const int item = items.value(w.value(1));
  // Steps lie 20 days apart: step 0 is 2024-01-01, step 1 2024-01-21, step 2 2024-02-10. The
  // expected rows in totals_data() spell these dates out.
  const QDate date = QDate(2024, 1, 1).addDays(index * 20);
  if (w[0] == QLatin1String("buy") || w[0] == QLatin1String("sell")) {
    // A sale takes the same positive quantity and money as a purchase; its class makes the
    // difference, so "sell 沙发 1 600" is shown with quantity -1.
    std::unique_ptr<TPracAssetBuy> t = w[0] == QLatin1String("buy") ? std::make_unique<TPracAssetBuy>()
                                                                    : std::make_unique<TPracAssetSell>();
    t->SetTransDate(date);
    t->GoodsAcct = Goods;
    t->ItemObjectID = item;
    t->SetQuantity(M(w[2].toInt()));
    t->SetMoney(M(w[3].toInt()));
    t->CashAcct = Cash;
    // A failure here returns from Run() only; the caller's loop still goes on to the next step.
    QVERIFY(t->Save());
  } else if (w[0] == QLatin1String("count")) {
    TPracInOut t;
    t.SetTransDate(date);
    t.TransObjectID = item;
    t.SetAccount(Goods);
    // The amount is the total counted, not the change. After buying 2, a count of 0 is shown as
    // -2; after buying 1, a count of 3 is shown as 2.
    t.SetAmount(M(w[2].toInt()));
    QVERIFY(t.Save());
  } else {
    // Must exist before SaveValue() runs, so that the dialog's messages end up in its requests.
    ScriptedPrompter prompter;
    BuildAcctObjBalance();
    TPracDepDlgFm dlg(Goods);
    dlg.ShowItem(item);
    dlg.EdPrice->setText(w[2]);
    // The result is ignored on purpose: the collected message tells an accepted price from a
    // refused one.
    dlg.SaveValue();
    for (const PromptRequest &r : prompter.requests)
      messages << r.text;
  }
}

// Every row of the grid, its visible columns' texts joined by "|", the rows by "; ".
QString ShownRows(TPracRegisterFm &form)
{
  const TRegisterGridModel *m = form.GridDBQuery;
  QStringList rows;
  for (int row = 0; row < m->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < m->columnCount(); ++column)
      if (!form.DBGrid->isColumnHidden(column))
        cells << m->data(m->index(row, column)).toString();
    rows << cells.join(u'|');
  }
  return rows.join(QStringLiteral("; "));
}
}  // namespace

class TestPracRegister : public QObject {
  Q_OBJECT
private slots:
  // Qt Test runs init() and cleanup() around each data row too, so no case sees another's
  // transactions or changed prices.
  void init();
  void cleanup();
  void totals_data();
  void totals();
  void depreciationButton();
  void itemListBesideAttributes();

private:
  std::unique_ptr<TPracRegisterFm> Open(int page);
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  QMap<QString, int> m_items;
};

void TestPracRegister::init()
{
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<Book>();
  AddAcct(Goods, 11, Rmb, QStringLiteral("家居"));
  m_items = {{QStringLiteral("沙发"), AddItem(QStringLiteral("沙发"), 1000)},
             {QStringLiteral("电视"), AddItem(QStringLiteral("电视"), 3000)}};
  RecreateDicTableList();
  QVERIFY(BookContext::Ensure<TPriceMemory>().Load());
  // Options left on disk by an earlier run must not affect how the register opens. A missing file
  // is fine, as the result is not checked.
  QFile::remove(TDealFm::OptionFile().FileName);
}

// Tears down in the reverse order of init(): the dictionary tables go while the book still exists,
// and the settings go last.
void TestPracRegister::cleanup()
{
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

// Balances are rebuilt first, so call this after the steps have been saved. ObjectID must be set
// before RefreshData(), which loads that account. Page 0 is the transactions page, 1 the overview.
std::unique_ptr<TPracRegisterFm> TestPracRegister::Open(int page)
{
  BuildAcctObjBalance();
  auto form = std::make_unique<TPracRegisterFm>();
  form->ObjectID = Goods;
  form->resize(1000, 700);
  form->show();
  form->RefreshData();
  form->SetPage(page);
  return form;
}

// steps are run in order, a month apart from January on; the footer's cost and value,
// the items the revaluation dialog offers, what it said, and every row of the grid as
// it is shown (its visible columns).
void TestPracRegister::totals_data()
{
  QTest::addColumn<QString>("steps");
  QTest::addColumn<QString>("cost");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("offered");
  QTest::addColumn<QString>("messages");
  QTest::addColumn<QString>("shown");
  // Cost adds up the money paid, 2000 + 3200; value is count times unit price, 2 × 1000 + 1 ×
  // 3000.
  QTest::newRow("purchases")
      << "buy 沙发 2 2000; buy 电视 1 3200"
      << "5,200.00"
      << "5,000.00"
      << "沙发 电视"
      << ""
      << "2024-01-01|家居物品购买|沙发|0.00|2|2,000.00; 2024-01-21|家居物品购买|电视|0.00|1|3,200.00";
  // The proceeds come off the cost, 2000 - 600 = 1400, and the one sofa left is worth 1000.
  QTest::newRow("a sale")
      << "buy 沙发 2 2000; sell 沙发 1 600"
      << "1,400.00"
      << "1,000.00"
      << "沙发"
      << ""
      << "2024-01-01|家居物品购买|沙发|0.00|2|2,000.00; 2024-01-21|家居物品卖出|沙发|0.00|-1|600.00";
  // A stock-taking moves no money, so the cost stays 2000 + 3000 while the value drops to the
  // television's 3000.
  QTest::newRow("an item counted down to 0 is worth nothing and not offered")
      << "buy 沙发 2 2000; buy 电视 1 3000; count 沙发 0"
      << "5,000.00"
      << "3,000.00"
      << "电视"
      << ""
      << "2024-01-01|家居物品购买|沙发|0.00|2|2,000.00; 2024-01-21|家居物品购买|电视|0.00|1|3,000.00; "
         "2024-02-10|家居物品清点|沙发|0.00|-2|0.00";
  QTest::newRow("a count above what was bought")
      << "buy 沙发 1 1000; count 沙发 3"
      << "1,000.00"
      << "3,000.00"
      << "沙发"
      << ""
      << "2024-01-01|家居物品购买|沙发|0.00|1|1,000.00; 2024-01-21|家居物品清点|沙发|0.00|2|0.00";
  // The new price applies to both sofas, 2 × 700 = 1400, and adds no row to the grid.
  QTest::newRow("a revaluation") << "buy 沙发 2 2000; value 沙发 700"
                                 << "2,000.00"
                                 << "1,400.00"
                                 << "沙发"
                                 << "物品现价修改成功。"
                                 << "2024-01-01|家居物品购买|沙发|0.00|2|2,000.00";
  QTest::newRow("a negative value is refused") << "buy 沙发 2 2000; value 沙发 -5"
                                               << "2,000.00"
                                               << "2,000.00"
                                               << "沙发"
                                               << "请输入正确的现价"
                                               << "2024-01-01|家居物品购买|沙发|0.00|2|2,000.00";
  // Empty steps split into an empty list, so Run() is never called.
  QTest::newRow("nothing held") << ""
                                << "0.00"
                                << "0.00"
                                << ""
                                << ""
                                << "";
}

void TestPracRegister::totals()
{
  QFETCH(QString, steps);
  QFETCH(QString, cost);
  QFETCH(QString, value);
  QFETCH(QString, offered);
  QFETCH(QString, messages);
  QFETCH(QString, shown);
  QStringList said;
  const QStringList list = steps.split(u';', Qt::SkipEmptyParts);
  for (int i = 0; i < list.size(); ++i)
    Run(list[i].trimmed(), i, m_items, said);
  QCOMPARE(said.join(u'|'), messages);
  auto form = Open(0);
  QCOMPARE(form->editsum->text(), cost);
  QCOMPARE(form->editBaba->text(), value);
  QCOMPARE(form->lblAcctType->text(), QStringLiteral("账户类型：(人民币)家居物品"));
  QCOMPARE(ShownRows(*form), shown);
  // Neither figure follows the date filter: this month holds none of the entries.
  form->ChooseDateSect(TDateFilter::Month);
  QCOMPARE(form->GridDBQuery->rowCount(), 0);
  QCOMPARE(form->editsum->text(), cost);
  QCOMPARE(form->editBaba->text(), value);
  QStringList names;
  for (const auto &[name, id] : TPracDepDlgFm::HeldItems(Goods))
    names << name;
  // Both lists are sorted because the order in which items are offered is not being tested.
  names.sort();
  QStringList expected = offered.split(u' ', Qt::SkipEmptyParts);
  expected.sort();
  QCOMPARE(names, expected);
}

// On an empty transactions page the button does nothing; on the overview page the
// dialog opens with no item and "保存" does nothing.
void TestPracRegister::depreciationButton()
{
  auto empty = Open(0);
  bool opened = false;
  // The click would block in a modal dialog, so the check is queued beforehand and runs inside
  // that dialog's event loop.
  QTimer::singleShot(0, [&] {
    if (auto *dlg = qobject_cast<TPracDepDlgFm *>(QApplication::activeModalWidget())) {
      opened = true;
      dlg->close();
    }
  });
  empty->ShowPracDepDlgClick();
  // With no dialog there is no nested loop, so the queued check runs here, while the locals it
  // captures still exist.
  QCoreApplication::processEvents();
  QVERIFY(!opened);
  QStringList said;
  Run(QStringLiteral("buy 沙发 2 2000"), 0, m_items, said);
  auto form = Open(1);
  // The starting values of offered and saved fail the checks below, so a dialog that never opens
  // cannot pass.
  int current = -1, offered = 0;
  bool saved = true;
  QTimer::singleShot(0, [&] {
    auto *dlg = qobject_cast<TPracDepDlgFm *>(QApplication::activeModalWidget());
    if (!dlg)
      return;
    current = dlg->SelObject->currentIndex();
    offered = dlg->SelObject->count();
    saved = dlg->SaveValue();
    // Closing ends the modal loop; without it the click below would not return.
    dlg->close();
  });
  ScriptedPrompter prompter;
  form->ShowPracDepDlgClick();
  QCOMPARE(current, -1);
  // Only the sofa was bought, so the television is not offered.
  QCOMPARE(offered, 1);
  QVERIFY(!saved);
  QVERIFY(prompter.requests.isEmpty());
}

// The item list takes the hidden state panel's place: beside the attributes, level with them.
void TestPracRegister::itemListBesideAttributes()
{
  auto form = Open(1);
  // Lets pending layout events run before positions are read.
  QApplication::processEvents();
  const TOverviewPage *page = form->Overview;
  QVERIFY(page->pnlState->isHidden());
  QVERIFY(page->pnlDetail->isVisible());
  QCOMPARE(page->pnlDetail->y(), page->pnlAttr->y());
  // QRect::right() is the last column inside the panel, so a strictly greater x means the two do
  // not overlap.
  QVERIFY(page->pnlDetail->x() > page->pnlAttr->geometry().right());
}

QTEST_MAIN(TestPracRegister)
#include "tst_pracregister.moc"
