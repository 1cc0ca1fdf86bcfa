// A look at the foreign-exchange register and a stock-account wizard page (not a test):
// a book with a few months of exchanges between dollars, yuan and Hong Kong dollars;
// the transactions page, the overview page with the currencies held, and the stock
// wizard's opening page are saved as pictures into the folder given.
//
//   exchange_look <folder>
#include "AcctSourcePage.h"
#include "AcctBasicPage.h"
#include "Calculator.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "ExchangeRegisterFm.h"
#include "LookShot.h"
#include "ModelFixture.h"
#include "NewSecurityAcct.h"
#include "PriceMemory.h"
#include "SettingUT.h"
#include "WizardBar.h"
#include "LookStart.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

// Saves an opening dollar balance, five exchanges and a yuan transfer on one foreign-exchange
// account, then pictures its register and a separate stock-account wizard. Prices and balances are
// prepared after the entries and before the register is opened. The wizard is filled directly and
// never finished, so it serves only its two pictures. One failed picture makes the exit code 1.
int main(int argc, char **argv)
{
  KvLook::TStart<ModelTest::Book> look(argc, argv, {.GridEdit = true});
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  using ModelTest::M;
  constexpr int Hkd = 3;
  // The opening balance names its currency through TransObjectID: 12,000 dollars, from which the
  // first two exchanges are paid.
  TCashAdjust opening;
  opening.SetAccount(ModelTest::Forex);
  opening.SetDirection(1);
  opening.SetAmount(M(12000));
  opening.TransObjectID = ModelTest::Usd;
  opening.SetTransDate(QDate(2024, 2, 1));
  opening.Description = QStringLiteral("新开户[外汇]");
  opening.Save();
  struct Trade {
    int month, day, out, in;
    // The sign of price gives the direction of the quote: positive is bought per unit sold,
    // negative is sold per unit bought. So 1,000 dollars at 7.18 bring 7,180 yuan, and 7,815 Hong
    // Kong dollars at -7.815 bring 1,000 dollars.
    double sold, bought, price;
  };
  // Kept in date order so that a currency is received before it is sold. At the end 8,765.44 US
  // dollars and 11,722.50 Hong Kong dollars are left.
  const Trade trades[] = {{2, 12, ModelTest::Usd, ModelTest::Rmb, 1000, 7180, 7.18},
                          {3, 5, ModelTest::Usd, Hkd, 2500, 19537.5, 7.815},
                          {3, 28, Hkd, ModelTest::Usd, 7815, 1000, -7.815},
                          {4, 16, ModelTest::Rmb, ModelTest::Usd, 3590, 500, -7.18},
                          {5, 20, ModelTest::Usd, ModelTest::Rmb, 1234.56, 8888.83, 7.2}};
  for (const Trade &t : trades) {
    TCurrExchange x;
    x.SetTransDate(QDate(2024, t.month, t.day));
    x.SetAccount(ModelTest::Forex);
    x.FromCurrencyID = t.out;
    x.ToCurrencyID = t.in;
    x.SetFromAmount(M(t.sold));
    // Both amounts come from the table rather than from the price; 1,234.56 at 7.2 is 8,888.832,
    // entered as 8,888.83.
    x.ToAmount = M(t.bought);
    x.Price = t.price;
    x.Save();
  }
  TCashXfer in;
  in.SetTransDate(QDate(2024, 6, 2));
  in.SetFromAcct(ModelTest::Bank);
  in.SetToAcct(ModelTest::Forex);
  in.SetCurrency(ModelTest::Rmb);
  in.SetAmount(M(5000));
  in.Save();
  RecreateDicTableList();
  TPriceMemory &prices = BookContext::Ensure<TPriceMemory>();
  prices.Load();
  // Both foreign currencies get a price in yuan; at 0.92 the 11,722.50 Hong Kong dollars come to
  // 10,784.70 yuan.
  prices.Put(ModelTest::Usd, ModelTest::Rmb, false, M(7.2), M(1), QDate(2024, 6, 1));
  prices.Put(Hkd, ModelTest::Rmb, false, M(0.92), M(1), QDate(2024, 6, 1));
  BuildAcctObjBalance();

  TExchangeRegisterFm form;
  form.ObjectID = ModelTest::Forex;
  form.resize(1000, 560);
  form.show();
  form.RefreshData();
  KvLook::RunLoop(300);
  bool ok = KvLook::Save(&form, folder, QStringLiteral("fx-register.png"));
  form.SetPage(1);
  KvLook::RunLoop(300);
  ok = KvLook::Save(&form, folder, QStringLiteral("fx-overview.png")) && ok;

  TNewSecurityAcct wizard;
  wizard.PrepareGuide();
  wizard.BasicPage->edtAcctName->setText(QStringLiteral("招商证券"));
  // Picks the type by its position in the list, so a change in the order of the entries changes
  // the picture.
  wizard.edtSecuType->setCurrentIndex(2);
  wizard.SourcePage->edtOpenBalance->SetValue(25000);
  wizard.edtCodea->setText(QStringLiteral("0123456789"));
  // Jumps straight to the page instead of clicking Next, which is why page 1 can be pictured
  // before page 0.
  wizard.WizardCtrl->SetPageIndex(1);
  wizard.show();
  KvLook::RunLoop(300);
  ok = KvLook::Save(&wizard, folder, QStringLiteral("stock-wizard.png")) && ok;
  wizard.WizardCtrl->SetPageIndex(0);
  KvLook::RunLoop(200);
  ok = KvLook::Save(&wizard, folder, QStringLiteral("stock-wizard-basic.png")) && ok;
  return ok ? 0 : 1;
}
