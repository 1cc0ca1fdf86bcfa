#pragma once
// What the look programs of the registers put into their book: a few months of
// household income and expenses on the current account, money moved from it into an
// account, a mortgage paid from it (not a test fixture: the pictures only need
// plausible data).
#include "CashTrans.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "ModelFixture.h"

namespace LookBook {
// Salaries and a few expenses on the current account, March to June 2024.
inline void AddHouseholdMonths()
{
  const struct {
    int month, day, category;
    double amount;
    const char *text;
  } entries[] = {{3, 1, 3, 8500, "三月工资"}, {3, 12, 4, 86.3, "超市买菜"}, {4, 1, 3, 8500, "四月工资"},
                 {4, 28, 4, 2150, "家电维修"}, {5, 1, 3, 8500, "五月工资"}, {6, 1, 3, 8500, "六月工资"}};
  for (const auto &e : entries) {
    TIncExp t;
    t.SetTransDate(QDate(2024, e.month, e.day));
    t.SetAccount(ModelTest::Bank);
    t.SetCategory(e.category);
    t.SetAmount(ModelTest::M(e.amount));
    t.Description = QString::fromUtf8(e.text);
    t.Save();
  }
}

// Money moved from the current account into acct.
inline void MoveInto(int acct, double amount, const QDate &date)
{
  TCashXfer in;
  in.SetFromAcct(ModelTest::Bank);
  in.SetToAcct(acct);
  in.SetCurrency(ModelTest::Rmb);
  in.SetAmount(ModelTest::M(amount));
  in.SetTransDate(date);
  in.Save();
}

// A three-year mortgage "住房按揭" of 360,000 at 4.9% a year, paid from the current
// account, borrowed on 15 January 2024 (text: the borrowing's description) with its
// first paid instalments entered; the loan account's id, 0 when it could not be saved.
inline int AddMortgage(int paid, const QString &text = {})
{
  TDebtAcct loan;
  loan.Name = QStringLiteral("住房按揭");
  loan.CurrType = ModelTest::Rmb;
  loan.CAcct = ModelTest::Bank;
  loan.BeginDate = QDate(2024, 1, 15);
  loan.SetPayMode(1);
  loan.SetCorpusSum(Money::FromInt(-360000));
  loan.SetAnnualRate(0.049);
  loan.SetTimesRemain(36, 36);
  if (!loan.Save())
    return 0;
  TDebtBorrow borrow;
  borrow.SetTransDate(loan.BeginDate);
  borrow.LoanAcct = loan.ID;
  borrow.CashAcct = ModelTest::Bank;
  borrow.SetAmount(Money::FromInt(360000));
  borrow.Description = text;
  borrow.Save();
  loan.Load(loan.ID);
  loan.RefreshPaySum(true);
  for (int i = 0; i < paid; ++i) {
    loan.Load(loan.ID);
    std::unique_ptr<TStdTransaction> due = BuildLoanInstalment(loan);
    if (!due)
      break;
    due->SetTransDate(loan.NextPayDate());
    due->Save();
  }
  return loan.ID;
}
}  // namespace LookBook
