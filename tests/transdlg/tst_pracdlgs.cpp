// The household-goods dialogs: purchases, sales and stock-takings as a table against
// the item's values, its count in the goods account, the money account and the kinds
// and items the book holds afterwards; the amount that follows price and count.
#include "BookServices.h"
#include "Calculator.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "GoodsTrans.h"
#include "InvestDlgFixture.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "PracAssetBuyDlgFm.h"
#include "PracAssetSellDlgFm.h"
#include "PracCheckDLGFm.h"
#include "PriceMemory.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"
#include "TransObject.h"
#include "sdObject.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolTip>
#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;
using TDlg = TransDlg::TTransDlgFm;

namespace {
// These ids are handed to AddAcct, so that the queries and rows below can use them without a
// lookup.
constexpr int Goods = 12, UsdCash = 13;
constexpr int Furniture = 3;  // preset kind "家具"

// A goods account holding three sofas bought at 2000 each.
struct Fixture {
  Fixture()
  {
    AddAcct(Goods, 11, Rmb, QStringLiteral("家居"));
    AddAcct(UsdCash, 1, Usd, QStringLiteral("美元现金"));
    RecreateDicTableList();
    BuildAcctObjBalance();
    BookContext::Ensure<TPriceMemory>().Load();
    TPracObject sofa;
    sofa.PracName = QStringLiteral("沙发");
    sofa.SetPracType(Furniture);
    // Both values start at 2000, which makes "2000.00/2000.00" the text of an untouched sofa in
    // the tables below.
    sofa.Value = sofa.InitValue = M(2000);
    // Ends the whole run, because the counts and values expected later mean nothing without this
    // item.
    if (!sofa.Save())
      qFatal("cannot save the fixture item");
    // Taken only after Save has succeeded, since the purchase below refers to the item by this id.
    Sofa = sofa.ID;
    // Three sofas at 2000 take 6000 from the cash account. That account is therefore not at 0 when
    // a test starts, and the tests compare the change in its balance.
    TPracAssetBuy buy;
    buy.SetTransDate(QDate(2024, 3, 1));
    buy.GoodsAcct = Goods;
    buy.ItemObjectID = Sofa;
    buy.SetQuantity(M(3));
    buy.SetMoney(M(6000));
    buy.Price = 2000;
    buy.CashAcct = Cash;
    if (!buy.Save())
      qFatal("cannot save the fixture purchase");
  }
  Book book;
  int Sofa = 0;
};

// Finds an item by its exact name. Callers take a result that is not above 0 to mean that the book
// has no such item.
int ItemID(const QString &name)
{
  TKvQuery q;
  return q.GetValue(QStringLiteral("select TransObjID from TBPracObj where PracName=?"), QStringLiteral("TransObjID"), {name}).toInt();
}

// "value/initial value" of an item; "-" when there is none.
QString Values(const QString &name)
{
  TPracObject item;
  // An id without an item makes Load fail, and the "-" returned then is what the data rows expect
  // for an item that was never made.
  if (!item.Load(ItemID(name)))
    return QStringLiteral("-");
  return item.Value.Format(2) + u'/' + item.InitValue.Format(2);
}

// The statement must return one row with a column named s. The callers below use an aggregate with
// coalesce, which gives a row holding 0 even when nothing matches.
Money Sum(const QString &sql, const QVariantList &values)
{
  TKvQuery q;
  q.OpenSQL(sql, values);
  return q.FieldByName(QStringLiteral("s")).AsCurrency();
}

// In the goods account the statement amounts of an item are counts, not money: right after the
// fixture this gives 3 for the sofa.
Money Held(int item) { return Sum(QStringLiteral("select coalesce(sum(Amount),0) as s from TBStatement where AcctID=? and TransObjectID=?"), {Goods, item}); }
Money Balance(int acct) { return Sum(QStringLiteral("select coalesce(sum(Amount),0) as s from TBStatement where AcctID=?"), {acct}); }

// The item's value as its price record holds it.
Money RecordedValue(int item)
{
  // An item without a price record reads as 0. Were there several records, the greatest figure
  // would be returned.
  return Sum(QStringLiteral("select coalesce(max(MessureQuant),0) as s from TBStdPrice where ObjectID=?"), {item});
}

// A null text means "do not touch the field" and keeps what the dialog computed, while an empty
// but non-null text would clear it.
void SetFigure(TKVCalcuEdit *edit, const QString &text)
{
  if (text.isNull())
    return;
  edit->setText(text);
}

// Acts as a user would: a text in the list is chosen, any other is typed into the box. A typed
// text sends no activated signal, so whatever the dialog does on a choice does not happen.
void Pick(QComboBox *box, const QString &text)
{
  const int row = box->findText(text);
  if (row < 0) {
    box->setEditText(text);
    return;
  }
  box->setCurrentIndex(row);
  // setCurrentIndex does not send activated, which Qt keeps for choices made by the user, so the
  // signal is sent by hand.
  QMetaObject::invokeMethod(box, "activated", Q_ARG(int, row));
}

}  // namespace

class TestPracDlgs : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  // The services are freed while the settings object still exists; keep this order, as the
  // settings were created before the services were registered.
  void cleanupTestCase()
  {
    BookContext::FreeAll();
    m_settings.reset();
  }
  // Runs again before each data row, so the registrations must be repeatable.
  void init()
  {
    RegisterBookServices();
    RegisterTransDialogs();
  }
  void factory_data();
  void factory();
  void entries_data();
  void entries();
  void typedAmountStays();
  void amountFollowsTheLastCount_data();
  void amountFollowsTheLastCount();
  void quantityRefusesDecimals();
  void editedPurchaseKeepsInitialValue();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestPracDlgs::factory_data()
{
  InvestDlgTest::AddFactoryColumns();
  QTest::newRow("purchase") << 39 << "TransDlg::TPracAssetBuyDlgFm" << "家居物品购买";
  QTest::newRow("sale") << 40 << "TransDlg::TPracAssetSellDlgFm" << "家居物品卖出";
  QTest::newRow("stock-taking") << 41 << "TransDlg::TPracCheckDLGFm" << "家居物品清点";
}

void TestPracDlgs::factory()
{
  Fixture f;
  InvestDlgTest::CheckOpensDialog(Goods, 0, {{"SelPracAcct", Goods}});
}

// One entry on the fixture's account. kind and item are the texts of the two boxes
// (the sale picks the item by its name); amount null follows price x count; message
// empty when the entry is saved. Afterwards: the item's "value/initial value", its
// count in the goods account, the money account's change, and how many kinds and
// items were added.
void TestPracDlgs::entries_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("item");
  QTest::addColumn<QString>("price");
  QTest::addColumn<QString>("count");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<int>("moneyAcct");
  QTest::addColumn<bool>("failingWrite");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("values");
  QTest::addColumn<int>("held");
  QTest::addColumn<int>("moneyChange");
  QTest::addColumn<int>("newKinds");
  QTest::addColumn<int>("newItems");
  // A default QString is null, not merely empty, and SetFigure relies on that difference to leave
  // the computed amount alone.
  const QString none;
  // 3000 x 2 takes 6000 from cash. Neither the kind nor the item existed, so one of each is added
  // and the price becomes both values.
  QTest::newRow("typed kind and item are made with the purchase")
      << 39 << "古董" << "花瓶" << "3000" << "2" << none << int(Cash) << false << "" << "3000.00/3000.00" << 2 << -6000 << 1 << 1;
  // With the money account 0 no balance is compared. The kind is already in the book, so only the
  // item is new.
  QTest::newRow("a typed item under a picked kind")
      << 39 << "家具" << "书柜" << "800" << "1" << none << 0 << false << "" << "800.00/800.00" << 1 << 0 << 0 << 1;
  // A new purchase also makes the price the item's initial value; an edited one does not.
  QTest::newRow("an item bought again takes the new price as its value")
      << 39 << "家具" << "沙发" << "2800" << "1" << none << int(Cash) << false << "" << "2800.00/2800.00" << 4 << -2800 << 0 << 0;
  // 2800 x 2 would be 5600, but the typed 5000 is what leaves the bank account. The count goes
  // from 3 to 5.
  QTest::newRow("a typed amount is kept")
      << 39 << "家具" << "沙发" << "2800" << "2" << "5000" << int(Bank) << false << "" << "2800.00/2800.00" << 5 << -5000 << 0 << 0;
  // One of three sofas goes for 1500: the count falls to 2 and cash rises, while the sale price
  // touches neither value.
  QTest::newRow("a sale leaves the item's values alone")
      << 40 << "" << "沙发" << "1500" << "1" << none << int(Cash) << false << "" << "2000.00/2000.00" << 2 << 1500 << 0 << 0;
  // The price found becomes the item's value, 1800, but the initial value stays 2000. A count of 0
  // is allowed here, though not in a purchase.
  QTest::newRow("a stock-taking of 0 empties the account")
      << 41 << "家具" << "沙发" << "1800" << "0" << none << 0 << false << "" << "1800.00/2000.00" << 0 << 0 << 0 << 0;
  // The count typed is the new total, not an addition: 5 are held afterwards, not 3 + 5.
  QTest::newRow("a stock-taking sets the count found")
      << 41 << "家具" << "沙发" << "2000" << "5" << none << 0 << false << "" << "2000.00/2000.00" << 5 << 0 << 0 << 0;
  // The item is not made, so "-" is expected. The 3 in such rows is not compared, because there is
  // no item to count.
  QTest::newRow("<所有物品> is no kind for a new item")
      << 39 << "<所有物品>" << "新桌子" << "100" << "1" << none << 0 << false << "请选择或输入物品种类名称" << "-" << 3 << 0 << 0 << 0;
  QTest::newRow("a new item needs a kind")
      << 41 << "" << "新桌子" << "100" << "1" << none << 0 << false << "请选择或输入物品种类名称" << "-" << 3 << 0 << 0 << 0;
  QTest::newRow("a new item needs a name")
      << 39 << "古董" << "" << "100" << "1" << none << 0 << false << "请选择或输入家庭物品名称" << "-" << 3 << 0 << 0 << 0;
  // The sofa belongs to another kind, yet its name cannot be used again. The existing sofa keeps
  // its values and its count.
  QTest::newRow("item names are unique across kinds")
      << 39 << "家用电器" << "沙发" << "100" << "1" << none << 0 << false << "物品名称沙发已经存在" << "2000.00/2000.00" << 3 << 0 << 0 << 0;
  // The amount of 10 is typed because the computed one would be 0, so the refusal met is the one
  // about the price.
  QTest::newRow("a price of 0 is refused")
      << 39 << "古董" << "花瓶" << "0" << "1" << "10" << 0 << false << "价格不能为零和负数" << "-" << 3 << 0 << 0 << 0;
  QTest::newRow("a purchase of 0 is refused")
      << 39 << "家具" << "沙发" << "100" << "0" << "10" << 0 << false << "数量不能为零和负数" << "2000.00/2000.00" << 3 << 0 << 0 << 0;
  QTest::newRow("a negative count is refused")
      << 41 << "家具" << "沙发" << "100" << "-1" << none << 0 << false << "实际数量不能为负数" << "2000.00/2000.00" << 3 << 0 << 0 << 0;
  QTest::newRow("a sale needs an item")
      << 40 << "" << "" << "100" << "1" << none << int(Cash) << false << "请选择一种家庭物品" << "-" << 3 << 0 << 0 << 0;
  QTest::newRow("money in another currency is refused")
      << 39 << "家具" << "沙发" << "100" << "1" << none << int(UsdCash) << false << "账户的币种不一样，不能保存" << "2000.00/2000.00" << 3 << 0 << 0 << 0;
  // The kind and item are wanted by the purchase alone, so when its write fails neither may stay
  // in the book.
  QTest::newRow("a purchase the book refuses makes no kind, no item")
      << 39 << "古董" << "花瓶" << "3000" << "2" << none << int(Cash) << true << "交易没有保存" << "-" << 3 << 0 << 0 << 0;
  QTest::newRow("a purchase the book refuses leaves the item's value")
      << 39 << "家具" << "沙发" << "2800" << "1" << none << int(Cash) << true << "交易没有保存" << "2000.00/2000.00" << 3 << 0 << 0 << 0;
}

void TestPracDlgs::entries()
{
  QFETCH(int, type);
  QFETCH(QString, kind);
  QFETCH(QString, item);
  QFETCH(QString, price);
  QFETCH(QString, count);
  QFETCH(QString, amount);
  QFETCH(int, moneyAcct);
  QFETCH(bool, failingWrite);
  QFETCH(QString, message);
  QFETCH(QString, values);
  QFETCH(int, held);
  QFETCH(int, moneyChange);
  QFETCH(int, newKinds);
  QFETCH(int, newItems);
  Fixture f;
  // Counted after the fixture, so the preset kinds and the sofa are part of the starting figures
  // and only additions show up.
  const int kinds = Count(QStringLiteral("TBPracType")), items = Count(QStringLiteral("TBPracObj"));
  const int transactions = Count(QStringLiteral("TBTransaction"));
  const Money money = moneyAcct > 0 ? Balance(moneyAcct) : Money();
  // Set only now, because the fixture has to save a purchase of its own first.
  if (failingWrite)
    Trigger(QStringLiteral("TBTransaction"));
  ScriptedPrompter prompter;
  bool stayedOpen = false;
  // Must be in place before NewTransaction opens the dialog, since that call does not return until
  // the dialog closes.
  WhenModal<TPracDlgBase>(
      [&](TPracDlgBase &dlg) {
        // Purchase and stock-taking have a box for the kind and an editable one for the item. The
        // sale has no kind box, and its SelObject is a list chosen by id, so it is looked up under
        // another type.
        if (auto *kindBox = dlg.findChild<QComboBox *>(QStringLiteral("SelObjectClass"))) {
          Pick(kindBox, kind);
          // The name is typed rather than picked, so the item's own value is not brought in as the
          // price.
          dlg.findChild<QComboBox *>(QStringLiteral("SelObject"))->setEditText(item);
        } else {
          auto *list = dlg.findChild<TKVDropDownList *>(QStringLiteral("SelObject"));
          list->SetKey(item.isEmpty() ? 0 : ItemID(item));
        }
        if (dlg.SelAcct)
          dlg.SelAcct->SetKey(moneyAcct);
        SetFigure(dlg.EdPrice, price);
        SetFigure(dlg.edQuantity, count);
        // Computes the amount from the price and count just set. It has to come before the amount
        // is typed: run afterwards, it could replace the typed 5000 with 5600.
        dlg.EdPriceExit();
        // Not every one of these dialogs has an amount field, so the pointer is tested first.
        if (dlg.edAmount)
          SetFigure(dlg.edAmount, amount);
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
      },
      [](TPracDlgBase &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  const int result = TDlg::NewTransaction(type, Goods);
  // Comes before the checks because a failed QCOMPARE or QVERIFY leaves the function at once, and
  // the trigger would then remain. It runs for rows that set no trigger as well.
  DropTrigger();
  const QStringList shown = prompter.Texts();
  if (message.isEmpty()) {
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'|')));
    QCOMPARE(result, 1);
    QCOMPARE(Count(QStringLiteral("TBTransaction")), transactions + 1);
  } else {
    QCOMPARE(shown.size(), 1);
    // Only the beginning is compared, so a prompt may carry further text after the expected words.
    QVERIFY2(shown.first().startsWith(message), qPrintable(shown.first()));
    QVERIFY(stayedOpen);
    QCOMPARE(result, 2);
    QCOMPARE(Count(QStringLiteral("TBTransaction")), transactions);
  }
  // An empty name is replaced by "?", a name no item bears, so the row's "-" is what comes back.
  QCOMPARE(Values(item.isEmpty() ? QStringLiteral("?") : item), values);
  const int itemID = ItemID(item);
  if (itemID > 0) {
    QCOMPARE(Held(itemID), M(held));
    // The part before the slash is the current value, so "1800.00/2000.00" requires a price record
    // of 1800.00. The item and its price record must agree, also after a refused write.
    QCOMPARE(RecordedValue(itemID).Format(2), values.section(u'/', 0, 0));
  }
  if (moneyAcct > 0)
    QCOMPARE(Balance(moneyAcct) - money, M(moneyChange));
  QCOMPARE(Count(QStringLiteral("TBPracType")), kinds + newKinds);
  QCOMPARE(Count(QStringLiteral("TBPracObj")), items + newItems);
}

// The amount follows price and count only after one of them changed.
void TestPracDlgs::typedAmountStays()
{
  Fixture f;
  QStringList amounts;
  WhenModal<TPracAssetBuyDlgFm>(
      [&](TPracAssetBuyDlgFm &dlg) {
        // Sets a text, leaves the field and notes the amount then shown. A null text only passes
        // through the field without changing it.
        auto leave = [&](TKVCalcuEdit *edit, const QString &text) {
          if (!text.isNull())
            edit->setText(text);
          // setText does not send editingFinished, so leaving the field is imitated by calling the
          // signal.
          QMetaObject::invokeMethod(edit, "editingFinished");
          // Group commas are removed before parsing, so "4,000.00" and "4000.00" compare as equal.
          amounts << Money::Parse(dlg.edAmount->text().remove(u',')).Format(2);
        };
        leave(dlg.EdPrice, QStringLiteral("100"));
        leave(dlg.edQuantity, QStringLiteral("3"));
        dlg.edAmount->setText(QStringLiteral("290"));
        leave(dlg.EdPrice, QString());            // passing through changes nothing
        leave(dlg.EdPrice, QStringLiteral("100.00"));  // nor the same value rewritten
        leave(dlg.edQuantity, QStringLiteral("2"));
        // Picking an item puts its value as the price and the amount follows.
        Pick(dlg.SelObjectClass, QStringLiteral("家具"));
        // The kind is picked first. If the item box did not list the sofa, Pick would merely type
        // the name and no price would be brought in.
        Pick(dlg.SelObject, QStringLiteral("沙发"));
        amounts << Money::Parse(dlg.edAmount->text().remove(u',')).Format(2);
      },
      [](TPracAssetBuyDlgFm &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  TDlg::NewTransaction(TTT_PracAssetBuy, Goods);
  // In order: 100 without a count gives 0; 100 x 3 = 300; the typed 290 survives two visits to the
  // price; 100 x 2 = 200; the sofa's value of 2000 x 2 = 4000.
  QCOMPARE(amounts, QStringList({"0.00", "300.00", "290.00", "290.00", "200.00", "4000.00"}));
}

// A count retyped and saved at once (the field never left) saves the amount of the new
// count, not the one computed from the count before.
void TestPracDlgs::amountFollowsTheLastCount_data()
{
  QTest::addColumn<int>("type");
  QTest::newRow("purchase") << int(TTT_PracAssetBuy);
  QTest::newRow("sale") << int(TTT_PracAssetSell);
}

void TestPracDlgs::amountFollowsTheLastCount()
{
  QFETCH(int, type);
  Fixture f;
  ScriptedPrompter prompter;
  QString shownBefore;
  WhenModal<TPracDlgBase>(
      [&](TPracDlgBase &dlg) {
        if (auto *kindBox = dlg.findChild<QComboBox *>(QStringLiteral("SelObjectClass"))) {
          Pick(kindBox, QStringLiteral("家具"));
          Pick(dlg.findChild<QComboBox *>(QStringLiteral("SelObject")), QStringLiteral("沙发"));
        } else {
          dlg.findChild<TKVDropDownList *>(QStringLiteral("SelObject"))->SetKey(f.Sofa);
        }
        // Replaces the price that picking the sofa may have brought in, so that 100 x 2 shows
        // 200.00 before the count is retyped.
        InvestDlgTest::TypeAndLeave(dlg.EdPrice, QStringLiteral("100"));
        InvestDlgTest::TypeAndLeave(dlg.edQuantity, QStringLiteral("2"));
        shownBefore = InvestDlgTest::Shown(dlg.edAmount);
        // Typed without leaving the field, so the amount on show can still be that of count 2 when
        // the save begins. Saving has to bring it up to 100 x 3 = 300.
        TypeAmount(dlg.edQuantity, QStringLiteral("3"));
        dlg.btnSaveExit->click();  // as a shortcut does: the count is not left
      },
      [](TPracDlgBase &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  QCOMPARE(TDlg::NewTransaction(type, Goods), 1);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  QCOMPARE(shownBefore, QStringLiteral("200.00"));
  std::unique_ptr<TStdTransaction> saved = TStdTransaction::LoadTransaction(LastTransID(), StoreBook);
  // Used for the sale as well, so the sale's class must derive from the purchase's. A cast of a
  // reference throws if the type does not fit.
  auto &trade = dynamic_cast<TPracAssetBuy &>(*saved);
  // Abs makes one expectation serve both types, whichever sign a sale stores for its count and
  // money.
  QCOMPARE(trade.GetQuantity().Abs().Format(2), QStringLiteral("3.00"));
  QCOMPARE(trade.GetMoney().Abs().Format(2), QStringLiteral("300.00"));
}

// Counts are whole: a "." typed into the count is refused where the user sees it, not
// dropped without a word.
void TestPracDlgs::quantityRefusesDecimals()
{
  Fixture f;
  QString refusal, kept;
  WhenModal<TPracDlgBase>(
      [&](TPracDlgBase &dlg) {
        TypeAmount(dlg.edQuantity, QStringLiteral("2.5"));
        // The tooltip is read at once after typing, because it hides itself after a while.
        refusal = QToolTip::isVisible() ? QToolTip::text() : QString();
        kept = dlg.edQuantity->text();
      },
      [](TPracDlgBase &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  TDlg::NewTransaction(TTT_PracAssetSell, Goods);
  QCOMPARE(refusal, QStringLiteral("这里只能输入整数"));
  // Only the "." is refused. The digits on either side of it are kept, so "2.5" ends as "25".
  QCOMPARE(kept, QStringLiteral("25"));
}

// Editing an old purchase at another price changes the item's value, not its initial
// value.
void TestPracDlgs::editedPurchaseKeepsInitialValue()
{
  Fixture f;
  TKvQuery q;
  // The fixture's purchase is the only transaction in the book, so the highest id is the one to
  // edit.
  const int id = q.GetValue(QStringLiteral("select max(ID) as n from TBTransaction"), QStringLiteral("n")).toInt();
  ScriptedPrompter prompter;
  WhenModal<TPracAssetBuyDlgFm>(
      [&](TPracAssetBuyDlgFm &dlg) {
        dlg.EdPrice->setText(QStringLiteral("2500"));
        QTest::mouseClick(dlg.btnSaveExit, Qt::LeftButton);
      },
      [](TPracAssetBuyDlgFm &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
  QCOMPARE(TDlg::EditTransaction(id), 1);
  QVERIFY2(prompter.requests.isEmpty(), qPrintable(prompter.Texts().join(u'|')));
  QCOMPARE(Values(QStringLiteral("沙发")), QStringLiteral("2500.00/2000.00"));
  // Still three and not six: the edited purchase takes the place of the old one, and the
  // transaction count below stays at 1.
  QCOMPARE(Held(f.Sofa), M(3));
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 1);
}

QTEST_MAIN(TestPracDlgs)
#include "tst_pracdlgs.moc"
