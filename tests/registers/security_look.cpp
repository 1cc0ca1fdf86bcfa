// A look at the securities register (not a test): a book with a few months of
// household income and expenses, money moved into a stock account and four months of
// trades in three shares and a bond (one share without any price), the register's
// three pages saved as pictures of the screen.
//
//   security_look <folder>
//
// Writes security-trades.png, security-overview.png, security-overview-pie.png (the
// overview scrolled to its end) and security-holdings.png.
#include "DicTableUT.h"
#include "LookBook.h"
#include "LookShot.h"
#include "OverviewPage.h"
#include "PriceMemory.h"
#include "SecurityRegisterFm.h"
#include "SettingUT.h"
#include "StockTrans.h"
#include "LookStart.h"

#include <QScrollBar>

using namespace ModelTest;

namespace {
constexpr int Stocks = 8;

void AddSecurity(int id, int type, const char *code, const char *name)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, ?)"),
       {id, QString::fromUtf8(code) + QChar(4) + QString::fromUtf8(name)});
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (?, ?, ?, ?, 1)"),
       {id, QString::fromUtf8(name), QString::fromUtf8(code), type});
}

// A trade paid from (or into) the account itself.
void Trade(int type, int security, int month, int day, double price, double quantity, double commission, double fee,
           double money)
{
  auto trans = TStdTransaction::CreateByType(type);
  auto *trade = dynamic_cast<TStockTrans *>(trans.get());
  trade->SetAccount(Stocks);
  trade->SecurityID = security;
  trade->Price = price;
  trade->SetQuantity(M(quantity));
  trade->Commission = M(commission);
  trade->TotalFee = M(fee);
  trade->SetMoney(M(money));
  trade->SetTransDate(QDate(2024, month, day));
  trade->Save();
}
}  // namespace

int main(int argc, char **argv)
{
  KvLook::TStart<Book> look(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
  AddAcct(Stocks, 8, Rmb, QStringLiteral("华泰证券账户"));
  Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, code1, code2, SecuAcctType) "
                      "values (?, '0123456789', 'A123456789', 1)"),
       {Stocks});
  AddSecurity(501, 1, "600036", "招商银行");
  AddSecurity(502, 1, "000651", "格力电器");
  AddSecurity(503, 1, "600519", "贵州茅台");
  AddSecurity(504, 4, "019547", "16国债19");
  RecreateDicTableList();
  LookBook::AddHouseholdMonths();
  LookBook::MoveInto(Stocks, 200000, QDate(2024, 3, 4));
  Trade(TTT_StockBuy, 501, 3, 6, 32.15, 2000, 19.29, 20.58, 64320.58);
  Trade(TTT_StockBuy, 502, 3, 21, 38.6, 1000, 11.58, 12.35, 38612.35);
  Trade(TTT_StockBuy, 503, 4, 9, 1688.5, 20, 10.13, 10.81, 33780.81);
  Trade(TTT_StockBuy, 504, 4, 15, 1.0125, 20000, 2.03, 2.03, 20252.03);
  Trade(TTT_StockSell, 502, 5, 13, 41.2, 500, 6.18, 27.19, 20572.81);
  Trade(TTT_StockInterest, 501, 5, 30, 0, 0, 0, 0, 1946);
  Trade(TTT_StockBuy, 501, 6, 3, 33.4, 500, 5.01, 5.35, 16705.35);
  BookContext::Ensure<TPriceMemory>().Load();
  PriceMemory()->Put(501, Rmb, false, M(34.08), M(1), QDate(2024, 6, 14));
  PriceMemory()->Put(502, Rmb, false, M(40.95), M(1), QDate(2024, 6, 14));
  PriceMemory()->Put(504, Rmb, false, M(1.0188), M(1), QDate(2024, 6, 14));
  BuildAcctObjBalance();
  TSecurityRegisterFm form;
  form.ObjectID = Stocks;
  form.resize(1100, 640);
  form.move(40, 20);
  form.show();
  form.RefreshData();
  bool saved = true;
  const char *const names[] = {"security-trades.png", "security-overview.png", "security-holdings.png"};
  for (int page = 0; page < 3; ++page) {
    form.SetPage(page);
    KvLook::RunLoop(300);
    saved = KvLook::SaveScreen(folder, QString::fromLatin1(names[page])) && saved;
    if (page == 1) {
      // The overview scrolled to its end: the holdings' pie below the tree.
      form.Overview->verticalScrollBar()->setValue(form.Overview->verticalScrollBar()->maximum());
      KvLook::RunLoop(200);
      saved = KvLook::SaveScreen(folder, QStringLiteral("security-overview-pie.png")) && saved;
      form.Overview->verticalScrollBar()->setValue(0);
    }
  }
  FreeDicTableList();
  return saved ? 0 : 1;
}
