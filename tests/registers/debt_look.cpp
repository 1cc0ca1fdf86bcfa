// A look at the loan register (not a test): a household book of a few months with
// salaries, expenses and a three-year mortgage whose first instalments are paid, the
// register's transactions page and its overview page with the repayment table saved
// as pictures.
//
//   debt_look <folder>
//
// writes debt-entries.png and debt-overview.png there. Run it under a display with a
// window manager.
#include "AcctObjBalance.h"
#include "BookServices.h"
#include "CashTrans.h"
#include "DebtRegisterFm.h"
#include "DicTableUT.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "LookBook.h"
#include "ModelFixture.h"
#include "SettingUT.h"
#include "Clock.h"
#include "LookStart.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

using namespace ModelTest;

namespace {
void AddIncExp(int month, int day, int category, double amount, const char *text)
{
  TIncExp t;
  t.SetTransDate(QDate(2024, month, day));
  t.SetAccount(Bank);
  t.SetCategory(category);
  t.SetAmount(M(amount));
  t.Description = QString::fromUtf8(text);
  t.Save();
}

void Shoot(const QString &file)
{
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QTest::qWait(25);
  }
  QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}
}  // namespace

int main(int argc, char **argv)
{
  Clock::SetFixed(Clock::Wall(QDate(2024, 6, 20)));
  KvLook::TStart<Book> look(argc, argv, {.BookServices = true});
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  for (int month = 3; month <= 6; ++month) {
    AddIncExp(month, 1, 3, 12500, "工资");
    AddIncExp(month, 6, 4, 1380.6, "超市和菜场");
    AddIncExp(month, 18, 4, 426.3, "水电燃气");
  }
  TDebtAcct loan;
  if (!loan.Load(LookBook::AddMortgage(5, QStringLiteral("购房贷款"))))
    return 1;
  // A repayment of 20,000 by hand in May, and the rate lowered from next year.
  TDebtPay extra;
  extra.SetTransDate(QDate(2024, 5, 28));
  extra.LoanAcct = loan.ID;
  extra.CashAcct = Bank;
  extra.SetPrincipal(Money::FromInt(20000));
  extra.Save();
  loan.Load(loan.ID);
  loan.SetRateAt(0.0435, QDate(2025, 1, 1));
  RecreateDicTableList();
  BuildAcctObjBalance();

  TDebtRegisterFm form;
  form.ObjectID = loan.ID;
  form.resize(1000, 640);
  form.move(40, 20);
  form.show();
  form.activateWindow();
  form.RefreshData();
  Shoot(folder + QStringLiteral("/debt-entries.png"));
  form.SetPage(1);
  Shoot(folder + QStringLiteral("/debt-overview.png"));
  // The repayment table further down: the last recorded and the first projected rows.
  form.Overview->verticalScrollBar()->setValue(form.pnlSchedule->y() + 120);
  Shoot(folder + QStringLiteral("/debt-schedule.png"));
  FreeDicTableList();
  return 0;
}
