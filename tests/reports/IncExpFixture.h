#pragma once
// A small book for the income and expense reports: June 2024 (today is 2024-06-15) with
// a salary, an income given back (a refund booked as negative income), breakfast and
// lunch under their parent 餐饮 (nothing booked on 餐饮 itself), transport with a long
// description, a trip paid in dollars, and the instalments of a loan taken (principal
// and interest paid) and of a loan given (principal and interest received).
//
// Varied adds what a household's month also holds: a transfer (no category), a split
// receipt over two categories with one of them booked twice, lunch given back (money
// received on an expense), rows stored with times of day on the first and the last day
// and on the day after, a washing machine bought (named in its description), a fare
// without a description, a person, and dollars, yen and Hong Kong dollars (no rate for
// the last two).

#include "DicTableUT.h"
#include "ModelFixture.h"
#include "PriceMemory.h"

namespace IncExpTest {
using namespace ModelTest;

constexpr int Salary = 901, Refund = 902, Meals = 910, Breakfast = 911, Lunch = 912, Transport = 913, Trip = 914;
constexpr int Hkd = 3, HkdAcct = 4;  // Hong Kong dollars: a currency of the template book without a rate
constexpr int Yen = 5, UsdCard = 5, Xiaowang = 77, Washer = 900;  // yen: also without a rate
// The instalment categories of the template book: principal, interest received, paid.
constexpr int Principal = 50, InterestIn = 52, InterestOut = 53;
inline const QString LongText = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十多出的字");

inline void Header(int id, const QString &date, int type, const QString &text)
{
  Exec(QStringLiteral("insert into TBTransaction (ID, TransType, PersonID, TDate, Description) values (?, ?, 0, ?, ?)"),
       {id, type, date, text});
}
inline void Row(int trans, int acct, int category, int object, double amount, const QString &date)
{
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                      "values (?, ?, ?, ?, ?, 0, ?)"),
       {trans, acct, category, object, M(amount), date});
}
// A row of the account and its mirror row.
inline void Rows(int trans, int acct, int category, double amount, const QString &date, int object = Rmb)
{
  Row(trans, acct, category, object, amount, date);
  Row(trans, -1, category, object, -amount, date);
}
// An income (type 1) or expense (type 2) transaction.
inline void IncExp(int id, const QString &date, int type, int acct, int category, double amount,
                   const QString &text = QString(), int object = Rmb)
{
  Header(id, date, type, text.isEmpty() ? QStringLiteral("t%1").arg(id) : text);
  Rows(id, acct, category, amount, date, object);
}
inline void Category(int id, int parent, const QString &name, int ctype)
{
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (?, ?, ?, ?, 0)"),
       {id, parent, name, ctype});
}

// Three months of a household (March to May 2024) from transaction id on: the salary,
// breakfast, lunch, transport and a family dinner booked on 餐饮 itself.
inline void HouseholdMonths(int id)
{
  for (const char *m : {"2024-03", "2024-04", "2024-05"}) {
    const QString month = QString::fromLatin1(m);
    IncExp(id++, month + QStringLiteral("-05"), 1, Bank, Salary, 7500, QStringLiteral("月工资"));
    IncExp(id++, month + QStringLiteral("-07"), 2, Cash, Breakfast, -186.5, QStringLiteral("早点"));
    IncExp(id++, month + QStringLiteral("-09"), 2, Cash, Lunch, -1100.5, QStringLiteral("工作日午饭"));
    IncExp(id++, month + QStringLiteral("-15"), 2, Bank, Transport, -260, QStringLiteral("公交卡充值"));
    IncExp(id++, month + QStringLiteral("-21"), 2, Cash, Meals, -640, QStringLiteral("家庭聚餐"));
  }
}

class IncExpBook : public Book {
public:
  enum TExtra { None, UnratedHkd, TenExpenses, Varied };
  explicit IncExpBook(TExtra extra = None)
  {
    TDbTransaction transaction(&Connection());
    Category(Salary, 0, QStringLiteral("工资"), 1);
    Category(Refund, 0, QStringLiteral("其他收入"), 1);
    Category(Meals, 0, QStringLiteral("餐饮"), 2);
    Category(Breakfast, Meals, QStringLiteral("早餐"), 2);
    Category(Lunch, Meals, QStringLiteral("午餐"), 2);
    Category(Transport, 0, QStringLiteral("交通"), 2);
    Category(Trip, 0, QStringLiteral("旅游"), 2);
    IncExp(1, QStringLiteral("2024-06-05"), 1, Bank, Salary, 8000);
    IncExp(2, QStringLiteral("2024-06-07"), 1, Cash, Refund, -300);
    IncExp(3, QStringLiteral("2024-06-03"), 2, Cash, Breakfast, -50);
    IncExp(4, QStringLiteral("2024-06-04"), 2, Cash, Lunch, -120);
    IncExp(5, QStringLiteral("2024-06-10"), 2, Cash, Lunch, -30);
    IncExp(6, QStringLiteral("2024-06-12"), 2, Cash, Transport, -200, LongText);
    IncExp(7, QStringLiteral("2024-06-08"), 2, Forex, Trip, -10, QString(), Usd);
    Header(8, QStringLiteral("2024-06-20"), 37, QStringLiteral("还房贷"));
    Rows(8, Cash, Principal, -1000, QStringLiteral("2024-06-20"));
    Rows(8, Cash, InterestOut, -100, QStringLiteral("2024-06-20"));
    Header(9, QStringLiteral("2024-06-21"), 38, QStringLiteral("收回借款"));
    Rows(9, Bank, Principal, 500, QStringLiteral("2024-06-21"));
    Rows(9, Bank, InterestIn, 20, QStringLiteral("2024-06-21"));
    IncExp(10, QStringLiteral("2024-05-20"), 2, Cash, Transport, -999);  // another month
    if (extra == UnratedHkd) {
      AddAcct(HkdAcct, 12, Hkd, QStringLiteral("港元户"));
      IncExp(11, QStringLiteral("2024-06-11"), 2, HkdAcct, Transport, -5, QString(), Hkd);
    }
    if (extra == TenExpenses)
      for (int i = 0; i < 10; ++i) {
        Category(920 + i, 0, QStringLiteral("项目%1").arg(i + 1), 2);
        IncExp(20 + i, QStringLiteral("2024-07-0%1").arg(i % 9 + 1), 2, Cash, 920 + i, -10.0 * (i + 1));
      }
    if (extra == Varied)
      AddVaried();
    if (!transaction.Commit())
      qFatal("cannot write the income and expense fixture");
    BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(7), M(1), Today());
    BuildAcctObjBalance();
    RecreateDicTableList();
  }

private:
  static void AddVaried()
  {
    AddAcct(HkdAcct, 12, Hkd, QStringLiteral("港元户"));
    AddAcct(UsdCard, 12, Usd, QStringLiteral("美元卡"));
    Exec(QStringLiteral("insert into TBPerson (ID, Name, Type) values (?, '小王', 0)"), {Xiaowang});
    Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 2, '洗衣机')"),
         {Washer});
    Header(40, QStringLiteral("2024-06-14"), 4, QStringLiteral("存钱"));  // a transfer: no category
    Row(40, Cash, 0, Rmb, -500, QStringLiteral("2024-06-14"));
    Row(40, Bank, 0, Rmb, 500, QStringLiteral("2024-06-14"));
    // A split receipt at a time of day: 20 breakfast, 35 + 5 lunch, 60 transport.
    const QString evening = QStringLiteral("2024-06-15 19:30:00");
    Header(41, evening, 3, QStringLiteral("超市小票"));
    Rows(41, Cash, Breakfast, -20, evening);
    Rows(41, Cash, Lunch, -35, evening);
    Rows(41, Cash, Transport, -60, evening);
    Rows(41, Cash, Lunch, -5, evening);
    IncExp(42, QStringLiteral("2024-06-16"), 2, Cash, Lunch, 25, QStringLiteral("退菜"));
    IncExp(43, QStringLiteral("2024-06-01 08:00:00"), 1, Bank, Salary, 600, QStringLiteral("奖金"));
    Exec(QStringLiteral("update TBTransaction set PersonID=? where ID=43"), {Xiaowang});
    IncExp(44, QStringLiteral("2024-06-30 23:59:00"), 2, UsdCard, Trip, -5, QStringLiteral("夜宵"), Usd);
    IncExp(45, QStringLiteral("2024-07-01 00:00:00"), 2, Cash, Lunch, -77, QStringLiteral("七月"));
    IncExp(46, QStringLiteral("2024-06-22"), 2, HkdAcct, Trip, -8, QStringLiteral("港元"), Hkd);
    IncExp(47, QStringLiteral("2024-06-23"), 2, Forex, Trip, -100, QStringLiteral("日元"), Yen);
    Header(48, QStringLiteral("2024-06-24"), 39, QStringLiteral("换新"));
    Exec(QStringLiteral("update TBTransaction set AssetID1=? where ID=48"), {Washer});
    Rows(48, Bank, Meals, -2000, QStringLiteral("2024-06-24"));
    Header(49, QStringLiteral("2024-06-25"), 2, QString());  // no description
    Rows(49, Cash, Transport, -9, QStringLiteral("2024-06-25"));
  }
};

// Three months of a household on top of the June book (March to May 2024): a salary, meals
// at home and out, transport, a deposit given back, a trip paid in dollars.
inline void AddHouseholdMonths(Book &book)
{
  TDbTransaction transaction(&book.Connection());
  int id = 300;
  HouseholdMonths(id);
  id += 15;
  IncExp(id++, QStringLiteral("2024-04-18"), 1, Cash, Refund, -150, QStringLiteral("退回多收的押金"));
  IncExp(id++, QStringLiteral("2024-05-02"), 2, Forex, Trip, -320, QStringLiteral("五一出游"), Usd);
  transaction.Commit();
}
}
