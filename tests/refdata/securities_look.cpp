// Pictures of the securities window (its three tabs), the price window with a price
// history and a stock account's fee dialog, on a book with a few months of prices (not
// a test): securities_look <folder> writes the pictures there.
#include "AccountFeeSetFm.h"
#include "AccountsFixture.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "EditNMarketBondFm.h"
#include "EditOpenFundFm.h"
#include "FindDlgFM.h"
#include "LookShot.h"
#include "SecurityCodeFm.h"
#include "SecurityPriceFm.h"
#include "SecurityPriceHistoryFm.h"
#include "SettingUT.h"
#include "LookStart.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>
#include <QDir>

using namespace AccountsTest;

int main(int argc, char **argv)
{
  // Declared first, so it is destroyed last, after all the windows and objects below it.
  KvLook::TStart<RefBook> look(argc, argv, {.BookServices = true});
  // Without an argument the pictures go to the system's temporary folder.
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  const QList<QPair<QString, QString>> stocks{{"600036", "招商银行"}, {"000001", "平安银行"}, {"600519", "贵州茅台"},
                                              {"000858", "五粮液"},   {"510300", "沪深300ETF"}};
  QList<int> ids;
  // The first digit picks the third argument: 510300 gets 6, 600036 gets 2 and 000001 gets 1. The
  // ids keep the order of the stocks list, so ids[2] is 600519 further down.
  for (const auto &[code, name] : stocks)
    ids << AddSecurity(code, name, code.startsWith(u'5') ? 6 : code.startsWith(u'6') ? 2 : 1);
  const int fund = AddFund(QStringLiteral("110011"), QStringLiteral("易方达中小盘"));
  AddFund(QStringLiteral("161005"), QStringLiteral("富国天惠成长"));
  TNMarketBondObject bond;
  bond.DebtName = QStringLiteral("2024年记账式附息(三期)国债");
  bond.PubDate = QDate(2024, 3, 1);
  bond.EndDate = QDate(2034, 3, 1);
  bond.Rate = 0.0233;
  bond.PayDate1 = QDate(2003, 3, 1);
  bond.PayDate2 = QDate(2003, 9, 1);
  bond.Save();
  Trade(ids[0]);
  // Three months of closing prices.
  for (int d = 0; d < 90; ++d) {
    // Day 0 is today and the loop walks back, so each security gets 90 consecutive days, weekends
    // included.
    const QDate day = Today().addDays(-d);
    for (int i = 0; i < ids.size(); ++i) {
      TSecuritiesObj s;
      s.Load(ids[i]);
      // The comparison counts as 1 or 0, so only 600519 gets the extra 1234.5. It stands at 30 +
      // 1234.5 = 1264.5 today and at 1267.8019 on the oldest day (89 * 0.0371 more).
      s.AddPrice(Money::FromDouble(10.0 * (i + 1) + d * 0.0371 + 1234.5 * (i == 2)), day);
    }
    TOpenFundObj f;
    f.Load(fund);
    f.AddPrice(Money::FromDouble(1.2345 + d * 0.0012), day);
  }
  AddAcct(20, 8, Rmb, QStringLiteral("国泰君安证券"));
  Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, code1, code2, SecuAcctType) values (20, '', '', 1)"));
  // Rebuilt once all rows are in, the directly inserted ones too, and before the first window
  // opens.
  RecreateDicTableList();

  TSecurityCodeFm codes;
  codes.resize(900, 560);
  for (int page = 0; page < 3; ++page) {
    codes.SetPage(page);
    codes.show();
    codes.RefreshData();
    KvLook::Save(&codes, folder, QStringLiteral("securities-%1.png").arg(page));
  }
  codes.SetPage(1);
  codes.btnFind->click();
  KvLook::SaveScreen(folder, QStringLiteral("securities-find.png"));
  CloseFindDialog();
  {
    // Inside this block, fund and bond are the editors and hide the outer id and bond object. Both
    // editors are gone at the closing brace.
    TEditOpenFundFm fund(-1);
    KvLook::Save(&fund, folder, QStringLiteral("fund-editor.png"));
    TEditNMarketBondFm bond(-1);
    KvLook::Save(&bond, folder, QStringLiteral("bond-editor.png"));
  }
  TSecurityPriceFm prices;
  prices.resize(900, 560);
  prices.Stocks.Date->setDate(Today());
  prices.show();
  prices.RefreshData();
  KvLook::Save(&prices, folder, QStringLiteral("prices.png"));
  prices.SetPage(1);
  prices.RefreshData();
  KvLook::Save(&prices, folder, QStringLiteral("prices-funds.png"));
  // ids[2] is 600519, the stock with the four-digit prices.
  TSecurityPriceHistoryFm history(ids[2], 1, QStringLiteral("价格"));
  KvLook::Save(&history, folder, QStringLiteral("history.png"));
  TAccountFeeSetFm fees(20, 1, QStringLiteral("国泰君安证券"));
  KvLook::Save(&fees, folder, QStringLiteral("accountfees.png"));
  return 0;
}
