/*
 * Builds a book by inserting straight into its tables. Header writes a transaction and Row one of
 * its statement rows; IncExp and Move combine them so that the two rows of a transaction add up to
 * zero. The HouseholdBook constructor writes accounts, categories and transactions in one database
 * transaction, and only after the commit stores the dollar price and calls the functions that
 * build balances and dictionaries. Transaction ids come from the caller, and the book itself uses
 * 1 to 10.
 */
#pragma once
// A household book for the finance center: the model fixture's cash, bank and foreign
// exchange accounts, a loan taken, a loan given and a credit card, and income and
// expense of May and June 2024 (today is 2024-06-15).

#include "DicTableUT.h"
#include "ModelFixture.h"
#include "PriceMemory.h"

namespace CenterTest {
using namespace ModelTest;

// Account ids, passed to AddAcct and then used in the statement rows. The picture programs add
// accounts from 8 on.
constexpr int Borrowed = 5, Lent = 6, Card = 7;
constexpr int Salary = 901, Bonus = 902, Food = 911, Travel = 913, Home = 914;

inline void Header(int id, const QString &date, int type)
{
  Exec(QStringLiteral("insert into TBTransaction (ID, TransType, PersonID, TDate, Description) values (?, ?, 0, ?, ?)"),
       {id, type, date, QStringLiteral("t%1").arg(id)});
}
inline void Row(int trans, int acct, int category, int object, double amount, const QString &date)
{
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, TransDate) "
                      "values (?, ?, ?, ?, ?, 0, ?)"),
       {trans, acct, category, object, M(amount), date});
}
// Income (type 1) or expense (type 2): the account's row and the mirror row.
inline void IncExp(int id, const QString &date, int type, int acct, int category, double amount, int object = Rmb)
{
  Header(id, date, type);
  // The caller gives the sign, the type does not: an expense is passed as a negative amount. Food
  // of -1200 puts -1200 on Cash and 1200 on the mirror account -1.
  Row(id, acct, category, object, amount, date);
  Row(id, -1, category, object, -amount, date);
}
// Money moved between two accounts (no category).
inline void Move(int id, const QString &date, int type, int from, int to, double amount)
{
  Header(id, date, type);
  // The source may go below zero: moving 2000 from Borrowed to Cash leaves the loan at -2000,
  // which is the debt.
  Row(id, from, 0, Rmb, -amount, date);
  Row(id, to, 0, Rmb, amount, date);
}

class HouseholdBook : public Book {
public:
  explicit HouseholdBook(bool withMonths = true)
  {
    TDbTransaction transaction(&Connection());
    const QString cat = QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (?, ?, ?, ?, 0)");
    Exec(cat, {Salary, 0, QStringLiteral("工资"), 1});
    Exec(cat, {Bonus, 0, QStringLiteral("奖金"), 1});
    Exec(cat, {Food, 0, QStringLiteral("餐饮"), 2});
    Exec(cat, {Travel, 0, QStringLiteral("交通"), 2});
    Exec(cat, {Home, 0, QStringLiteral("居家"), 2});
    AddAcct(Borrowed, 6, Rmb, QStringLiteral("房贷"));
    AddAcct(Lent, 6, Rmb, QStringLiteral("借给小王"));
    AddAcct(Card, 3, Rmb, QStringLiteral("信用卡"));
    Move(1, QStringLiteral("2024-04-01"), 0, -1, Cash, 2000);  // opening cash
    Move(2, QStringLiteral("2024-04-02"), 35, Borrowed, Cash, 2000);
    Move(3, QStringLiteral("2024-04-03"), 34, Cash, Lent, 500);
    IncExp(4, QStringLiteral("2024-05-05"), 1, Bank, Salary, 7000);
    IncExp(5, QStringLiteral("2024-04-20"), 1, Forex, Bonus, 100, Usd);
    // Without the months only transactions 1 to 5 exist, so there is no expense at all. These
    // transactions bring Cash to 2000 + 2000 - 500 = 3500, and the months take it to 2300.
    if (withMonths) {
      IncExp(6, QStringLiteral("2024-06-05"), 1, Bank, Salary, 8000);
      IncExp(7, QStringLiteral("2024-06-10"), 2, Cash, Food, -1200);
      IncExp(8, QStringLiteral("2024-06-12"), 2, Card, Travel, -300);
      IncExp(9, QStringLiteral("2024-05-18"), 2, Cash, Home, -900);
      IncExp(10, QStringLiteral("2024-06-14"), 1, Cash, Bonus, 900);
    }
    if (!transaction.Commit())
      qFatal("cannot write the household fixture");
    BookContext::Ensure<TPriceMemory>().Put(Usd, Rmb, false, M(7), M(1), Today());
    BuildAcctObjBalance();
    RecreateDicTableList();
  }
};
}
