#pragma once
// A whole household book made through the model's saves, for the tests that carry a
// book through the exchange file: an account of every kind (with its details, a group,
// a linked cash account), persons, currencies, a security, a fund, a bond, a household
// item, categories with a child, one transaction of every type, a budget, a reminder
// plan and a planned expense, a diary entry and reminder settings. The opening book
// comes from the template; dates are fixed.

#include <QDate>
#include <QString>
#include <QStringList>

namespace WholeBook {
struct TIds {
  int Rmb = 1, Usd = 0;
  int Cash = 0, Bank = 0, Card = 0, Cheque = 0, Deposit = 0, Loan = 0, Mortgage = 0, House = 0, Stock = 0, BondAcct = 0,
      FundAcct = 0, Goods = 0, Forex = 0, Policy = 0, UsdCash = 0;
  int Share = 0, Fund = 0, Bond = 0, Tv = 0;
  int Salary = 0, Dining = 0, Lunch = 0;
  int Tom = 0, Mother = 0, Bank0 = 0;
};

// The day of the transactions, and a later one that an export of a period leaves out.
const QDate Day(2024, 6, 15);
const QDate Later(2024, 9, 20);

// Makes the book in the open connection; fatal when a save is refused.
TIds Make();

// The rows of the book's tables, each row written with names in place of the IDs it
// refers to (accounts, persons, transaction objects, categories, transactions), sorted:
// two books with the same content give the same lines whatever their IDs.
QStringList Rows();
// Each account's balance per object, "account/object=amount", sorted.
QStringList Balances();
// The income and expense report's lines (category, amount in the base currency) over
// the year of Day.
QStringList ReportTotals();
}
