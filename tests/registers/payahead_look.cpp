// A picture of the early-repayment dialog on a three-year mortgage with six instalments
// paid (not a test): payahead_look <folder> writes payahead.png there. Run it under a
// display with a window manager.
#include "BookServices.h"
#include "Calculator.h"
#include "DebtPayAheadDlgFm.h"
#include "DicTableUT.h"
#include "KeyDropDown.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "ModelFixture.h"
#include "SettingUT.h"
#include "LookStart.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace ModelTest;

int main(int argc, char **argv)
{
  KvLook::TStart<Book> look(argc, argv, {.BookServices = true});
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  TDebtAcct loan;
  loan.Name = QStringLiteral("住房按揭");
  loan.CurrType = Rmb;
  loan.CAcct = Bank;
  loan.BeginDate = QDate(2024, 1, 15);
  loan.SetPayMode(1);
  loan.SetCorpusSum(Money::FromInt(-360000));
  loan.SetAnnualRate(0.049);
  loan.SetTimesRemain(36, 36);
  if (!loan.Save())
    return 1;
  TDebtBorrow borrow;
  borrow.SetTransDate(QDate(2024, 1, 15));
  borrow.LoanAcct = loan.ID;
  borrow.CashAcct = Bank;
  borrow.SetAmount(Money::FromInt(360000));
  borrow.Save();
  loan.Load(loan.ID);
  loan.RefreshPaySum(true);
  for (int i = 0; i < 6; ++i) {
    loan.Load(loan.ID);
    std::unique_ptr<TStdTransaction> due = BuildLoanInstalment(loan);
    if (!due)
      break;
    due->SetTransDate(loan.NextPayDate());
    due->Save();
  }
  RecreateDicTableList();
  BuildAcctObjBalance();
  QTimer::singleShot(0, [&] {
    auto *dlg = qobject_cast<TDebtPayAheadDlgFm *>(QApplication::activeModalWidget());
    if (!dlg)
      return;
    dlg->activateWindow();
    QApplication::processEvents();
    dlg->SelAcct->SetKey(Bank);
    dlg->cbAheadType->setCurrentIndex(1);
    dlg->edCorpus->setFocus();
    dlg->edCorpus->selectAll();
    QTest::keyClicks(dlg->edCorpus, QStringLiteral("50000"));
    QTest::keyClick(dlg->edCorpus, Qt::Key_Tab);  // leaving the field shows it as an amount
    for (int i = 0; i < 20; ++i) {
      QApplication::processEvents();
      QTest::qWait(25);
    }
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/payahead.png"));
    dlg->reject();
  });
  TDebtPayAheadDlgFm::ShowPayAhead(loan.ID);
  return 0;
}
