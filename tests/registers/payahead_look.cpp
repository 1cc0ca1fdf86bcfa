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
#include "LookBook.h"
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
  const int loan = LookBook::AddMortgage(6);
  if (loan <= 0)
    return 1;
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
  TDebtPayAheadDlgFm::ShowPayAhead(loan);
  return 0;
}
