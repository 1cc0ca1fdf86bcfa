// A look at the household-goods register (not a test): a book with a few months of
// goods bought, sold and counted; the transactions page, the overview page with the
// item list, and the purchase dialog are saved as pictures into the folder given.
//
//   prac_look <folder>
#include "Calculator.h"
#include "DicTableUT.h"
#include "GoodsTrans.h"
#include "LookShot.h"
#include "ModelFixture.h"
#include "PracAssetBuyDlgFm.h"
#include "PracRegisterFm.h"
#include "PriceMemory.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"
#include "TransObject.h"
#include "LookStart.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

// Builds the goods, their trades and one count, then photographs two pages of the register and the
// purchase dialog. Goods are saved before trades because a trade refers to its item by the ID
// collected in ids. Lists, prices and balances are refreshed after the last booking, and the
// dialogs are registered before one is asked for. A failed picture makes the exit code 1 but
// doesn't stop the later ones.
int main(int argc, char **argv)
{
  KvLook::TStart<ModelTest::Book> look(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  constexpr int Goods = 12;
  ModelTest::AddAcct(Goods, 11, ModelTest::Rmb, QStringLiteral("家中物品"));
  struct Item {
    const char *name;
    int kind;
    double value;
  };
  const Item items[] = {{"布艺沙发", 3, 4200}, {"液晶电视", 2, 5999}, {"餐椅", 3, 380}, {"笔记本电脑", 4, 7450.5}};
  QList<int> ids;
  for (const Item &i : items) {
    TPracObject o;
    o.PracName = QString::fromUtf8(i.name);
    o.SetPracType(i.kind);
    o.Value = o.InitValue = ModelTest::M(i.value);
    o.Save();
    ids << o.ID;
  }
  struct Trade {
    int month, day, item, count;
    double money;
    bool sell;
  };
  // The third column is an index into items and ids, not a database ID. Item 2, the dining chairs,
  // has six bought for 2280 and two sold for 300, which leaves four before the count of 10 June.
  const Trade trades[] = {{3, 2, 0, 1, 4200, false}, {3, 18, 1, 1, 5999, false}, {4, 6, 2, 6, 2280, false},
                          {5, 11, 3, 1, 7450.5, false}, {6, 3, 2, 2, 300, true}};
  for (const Trade &t : trades) {
    std::unique_ptr<TPracAssetBuy> b = t.sell ? std::make_unique<TPracAssetSell>() : std::make_unique<TPracAssetBuy>();
    b->SetTransDate(QDate(2024, t.month, t.day));
    b->GoodsAcct = Goods;
    b->ItemObjectID = ids[t.item];
    b->SetQuantity(ModelTest::M(t.count));
    b->SetMoney(ModelTest::M(t.money));
    // The unit price follows from the total: 2280 / 6 gives 380 for a chair bought, 300 / 2 gives
    // 150 for one sold. The count must not be zero.
    b->Price = t.money / t.count;
    b->CashAcct = ModelTest::Cash;
    b->Save();
  }
  TPracInOut count;
  count.SetTransDate(QDate(2024, 6, 10));
  count.TransObjectID = ids[2];
  count.SetAccount(Goods);
  count.SetAmount(ModelTest::M(3));
  count.Save();
  RecreateDicTableList();
  BookContext::Ensure<TPriceMemory>().Load();
  BuildAcctObjBalance();
  TransDlg::RegisterTransDialogs();

  TPracRegisterFm form;
  form.ObjectID = Goods;
  form.resize(980, 560);
  form.show();
  form.RefreshData();
  KvLook::RunLoop(300);
  bool ok = KvLook::Save(&form, folder, QStringLiteral("prac-register.png"));
  form.SetPage(1);
  KvLook::RunLoop(300);
  // Save stands left of the && so that this picture is still written when the first one failed.
  ok = KvLook::Save(&form, folder, QStringLiteral("prac-overview.png")) && ok;
  // NewTransactionOfType blocks while its modal dialog is open, so the work on the dialog is
  // queued beforehand and runs inside the dialog's own event loop. Capturing ok by reference is
  // fine because main is still waiting in that call.
  QTimer::singleShot(300, [&] {
    if (auto *dlg = qobject_cast<TransDlg::TPracAssetBuyDlgFm *>(QApplication::activeModalWidget())) {
      dlg->SelObjectClass->setEditText(QStringLiteral("古董"));
      dlg->SelObject->setEditText(QStringLiteral("青花瓷瓶"));
      dlg->EdPrice->setText(QStringLiteral("3000"));
      dlg->edQuantity->setText(QStringLiteral("2"));
      // Setting text from code doesn't move the focus, so the handler for leaving the price field
      // is called by hand, after both price and quantity are filled in.
      dlg->EdPriceExit();
      KvLook::RunLoop(200);
      ok = dlg->grab().save(folder.filePath(QStringLiteral("prac-buy.png"))) && ok;
      // Closing the dialog lets the blocked call below return.
      dlg->reject();
    }
  });
  form.NewTransactionOfType(TTT_PracAssetBuy);
  return ok ? 0 : 1;
}
