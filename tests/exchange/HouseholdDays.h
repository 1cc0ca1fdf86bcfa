#pragma once
// A book of a few months of household data for the pictures of the exchange dialogs.

#include "AcctObjBalance.h"
#include "BusinessUT.h"
#include "CashTrans.h"

// One day of a household: lunch from the wallet, the month's salary and rent through
// the bank card, cash drawn every week.
inline void AddHouseholdDays(int days)
{
  TKvQuery q;
  q.ExecSQL(QStringLiteral("insert into TBPerson (ID, Name, Type, Icon) values (50, '王芳', 0, -1)"));
  q.ExecSQL(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType, Owner) values "
                           "(1, '钱包', 1, 0, 1, 50), (2, '工资卡', 2, 0, 1, 50)"));
  BuildAcctObjBalance();
  const QDate first = QDate(2024, 1, 1);
  for (int day = 0; day < days; ++day) {
    const QDate date = first.addDays(day);
    auto save = [&date](TStdTransaction &t, const QString &text) {
      t.SetTransDate(date);
      t.Description = text;
      t.Save();
    };
    TIncExp lunch;
    lunch.SetAccount(1);
    lunch.SetCategory(4);
    lunch.SetAmount(Money::FromDouble(18 + day % 7));
    save(lunch, QStringLiteral("午饭"));
    if (date.day() == 10) {
      TIncExp salary;
      salary.SetAccount(2);
      salary.SetCategory(3);
      salary.SetAmount(Money::FromDouble(9500));
      save(salary, QStringLiteral("%1月工资").arg(date.month()));
    }
    if (date.dayOfWeek() == 6) {
      std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(TTT_CashXfer);
      auto *x = dynamic_cast<TXfer *>(t.get());
      x->SetFromAcct(2);
      x->SetToAcct(1);
      x->SetCurrency(1);
      x->SetAmount(Money::FromDouble(300));
      save(*t, QStringLiteral("取现"));
    }
  }
}
