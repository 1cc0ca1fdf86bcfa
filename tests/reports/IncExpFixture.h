#pragma once
// A small book for the income and expense reports: June 2024 (today is 2024-06-15) with
// a salary, an income given back (a refund booked as negative income), breakfast and
// lunch under their parent 餐饮 (nothing booked on 餐饮 itself), transport with a long
// description, a trip paid in dollars, and the instalments of a loan taken (principal
// and interest paid) and of a loan given (principal and interest received).

#include "DicTableUT.h"
#include "ModelFixture.h"
#include "PriceMemory.h"

namespace IncExpTest {
using namespace ModelTest;

constexpr int Salary = 901, Refund = 902, Meals = 910, Breakfast = 911, Lunch = 912, Transport = 913, Trip = 914;
constexpr int Hkd = 3, HkdAcct = 4;  // Hong Kong dollars: a currency of the template book without a rate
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
  enum TExtra { None, UnratedHkd, TenExpenses };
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
    if (!transaction.Commit())
      qFatal("cannot write the income and expense fixture");
    BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(7), M(1), Today());
    BuildAcctObjBalance();
    RecreateDicTableList();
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
