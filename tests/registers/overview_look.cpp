// A look at a money register's overview page (not a test): a current account with a
// few months of household income and expenses, its attributes, state and this
// month's expense pie, saved as a picture. The account is a current account unless
// another kind is named: the cash account, a credit card or an online current account.
//
//   overview_look <picture.png> [income|expense] [cash|card|online]
#include "AcctKinds.h"
#include "CashRegisterFm.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "MonthPiePanel.h"
#include "OverviewPage.h"
#include "PieFrame.h"
#include "PriceMemory.h"
#include "SettingUT.h"
#include "LookStart.h"

#include <QApplication>
#include <QMenu>
#include <memory>

// Inserts a small category tree, picks or creates the account, books the entries on it and renders
// the register's second page into the picture file. The lists are rebuilt after the categories are
// in and before the account and entries are saved. The form gets its account through ObjectID
// before RefreshData, and the pie is switched only once the page is up. The exit code is 1 when
// the new account or the picture can't be saved.
int main(int argc, char **argv)
{
  KvLook::TStart<ModelTest::Book> look(argc, argv);
  const QString picture = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("overview.png");
  const bool income = argc > 2 && QByteArray(argv[2]) == "income";
  // The arguments go by position, so naming a kind needs the second one too. Any word but "income"
  // there means expense, and an unknown kind keeps the bank account.
  const QByteArray kind = argc > 3 ? QByteArray(argv[3]) : QByteArray();
  const QString category =
      QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, HideFlag) values (?, ?, ?, ?, 0, 0, 0)");
  struct Cat {
    int id, parent, type;
    const char *name;
  };
  const Cat cats[] = {{201, 0, 1, "职业收入"}, {202, 201, 1, "工资收入"}, {203, 0, 1, "其他收入"},
                      {301, 0, 2, "食品酒水"}, {302, 301, 2, "早午晚餐"}, {303, 0, 2, "居家物业"},
                      {304, 0, 2, "行车交通"}, {305, 0, 2, "医疗保健"}, {306, 0, 2, "休闲娱乐"},
                      {307, 0, 2, "人情往来"}, {308, 0, 2, "学习进修"}, {309, 0, 2, "衣服饰品"},
                      {310, 0, 2, "通讯费用"}, {311, 0, 2, "书报杂志"}};
  for (const Cat &c : cats)
    ModelTest::Exec(category, {c.id, c.parent, QString::fromUtf8(c.name), c.type});
  RecreateDicTableList();
  BookContext::Ensure<TPriceMemory>().Load();
  struct Entry {
    int month, day, category;
    double amount;
    int currency;
  };
  // June has eleven expenses in ten top-level categories (302 lies under 301), against two each in
  // April and May, so its pie gets many slices. One June entry, 40 on category 301, is in currency
  // 2.
  const Entry entries[] = {
      {4, 1, 202, 8500, 1},  {4, 8, 302, -645.8, 1}, {4, 15, 303, -1260.5, 1}, {5, 1, 202, 8500, 1},
      {5, 3, 203, 120, 1},   {5, 18, 309, -699, 1},  {5, 30, 306, -1520, 1},   {6, 1, 202, 8500, 1},
      {6, 2, 203, 300, 1},   {6, 3, 302, -1230.4, 1}, {6, 4, 301, -40, 2},     {6, 5, 303, -1260.5, 1},
      {6, 6, 304, -420, 1},  {6, 7, 305, -230.4, 1}, {6, 8, 306, -360, 1},     {6, 9, 307, -800, 1},
      {6, 10, 308, -95, 1},  {6, 11, 309, -66, 1},   {6, 12, 310, -58, 1},     {6, 13, 311, -12.5, 1}};
  int acct = ModelTest::Bank;
  if (kind == "cash") {
    acct = ModelTest::Cash;
  } else if (kind == "card" || kind == "online") {
    std::unique_ptr<TStdAcct> other = TStdAcct::CreateByKind(kind == "card" ? akCreditCard : akCurrent);
    other->Name = kind == "card" ? QStringLiteral("信用卡") : QStringLiteral("网银活期");
    other->Description = QStringLiteral("家用");
    other->CurrType = ModelTest::Rmb;
    other->Detail.SetAcctNo(QStringLiteral("6222 0200 1234"));
    other->Detail.SetCardNo(QStringLiteral("9558 8012"));
    other->Detail.SetTele(QStringLiteral("95588"));
    other->Detail.SetPassword(QStringLiteral("pw4711"));
    other->Detail.Rate = 0.35;
    other->Detail.IsOnline = kind == "online";
    // Only the credit card has a limit; for the online account the cast gives null and the step is
    // skipped.
    if (auto *card = dynamic_cast<TCreditCardAcct *>(other.get()))
      card->Limited = ModelTest::M(20000);
    if (!other->Save())
      return 1;
    // The ID is taken after the save has succeeded, as the entries below are booked on it.
    acct = other->ID;
  }
  for (const Entry &e : entries) {
    TIncExp t;
    t.SetTransDate(QDate(2024, e.month, e.day));
    t.SetAccount(acct);
    t.CurrencyID = e.currency;
    t.SetCategory(e.category);
    // The minus signs in the table only help the reader: -645.8 is booked as 645.80, and the
    // category (CType 1 or 2) tells income from expense.
    t.SetAmount(ModelTest::M(qAbs(e.amount)));
    t.Save();
  }
  TCashRegisterFm form;
  form.ObjectID = acct;
  form.resize(1000, 880);
  form.show();
  form.RefreshData();
  form.SetPage(1);
  // The pie is left as it opens for income; the menu's second action turns it to expenses, so the
  // order of the menu's actions matters here.
  if (!income)
    form.pnlPie->PieMenu->actions().at(1)->trigger();
  QApplication::processEvents();
  const bool saved = form.grab().save(picture);
  FreeDicTableList();
  return saved ? 0 : 1;
}
