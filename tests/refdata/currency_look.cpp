// Pictures of the currency window and of the exchange-transfer dialog in both quoting
// directions on a book with a few months of data (not a test): currency_look <folder>
// writes currencies.png, rates.png, exchange1.png and exchange2.png there. Run it under
// a display with a window manager: the pictures are of the whole screen.
#include "BookServices.h"
#include "Calculator.h"
#include "KeyDropDown.h"
#include "CashTrans.h"
#include "CurrChgXferDlgFm.h"
#include "CurrListFm.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "PriceMemory.h"
#include "RateLine.h"
#include "SettingUT.h"
#include "TransDlgRegistry.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace TransDlg;
using namespace ModelTest;

namespace {
// Waits at least half a second, 20 rounds of 25 ms, while handling events, so that the window is
// mapped and painted before the grab. Window 0 stands for the whole screen.
void Shoot(const QString &file)
{
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QTest::qWait(25);
  }
  QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

// Saves one exchange a month at a constant rate: month 3 moves 300 out of Forex and 2481 into
// Cash, which is 8.27 for one.
void AddMonths()
{
  for (int month = 1; month <= 4; ++month) {
    TCurrChgXfer x;
    x.SetTransDate(QDate(2024, month, 10));
    x.SetFromAcct(Forex);
    x.SetToAcct(Cash);
    x.SetFromAmount(Money::FromInt(100 * month));
    x.ToAmount = Money::FromInt(827 * month);
    x.Price = 8.27;
    x.Save();
  }
}
}  // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  TSettings settings;
  RegisterBookServices();
  RegisterTransDialogs();
  Book book;
  Exec(QStringLiteral("insert into TBStdPrice (PriceDate,ObjectID,MessureObjectID,ObjectQuant,MessureQuant) "
                      "values ('2003-01-01',4,2,10000,10876)"));
  RecreateDicTableList();
  BuildAcctObjBalance();
  BookContext::Ensure<TPriceMemory>().Load();
  PriceMemory()->Store(Usd, Rmb, false, Money::FromDouble(8.27), Money::FromInt(1), Today());
  AddMonths();

  TCurrListFm list;
  list.resize(760, 460);
  list.show();
  list.RefreshData();
  Shoot(folder + QStringLiteral("/currencies.png"));
  list.SetPage(1);
  Shoot(folder + QStringLiteral("/rates.png"));
  list.hide();

  // Queued before NewTransaction() because that call blocks in the modal dialog; the timer fires
  // inside the dialog's own event loop. Set afterwards, it would not run until the dialog had
  // closed.
  QTimer::singleShot(0, [folder] {
    auto *dlg = qobject_cast<TCurrChgXferDlgFm *>(QApplication::activeModalWidget());
    if (!dlg)
      return;
    dlg->selAcctOut->SetKey(Forex);
    dlg->selAcctIn->SetKey(Cash);
    dlg->UpdateRateLine();
    dlg->edAmountOut->setText(QStringLiteral("100"));
    dlg->edAmountOut->setFocus();
    // setText() does not emit textEdited, but key presses do. Typing 0 and deleting it takes the
    // text from 100 to 1000 and back, so the dialog sees an edit by the user while the amount
    // stays 100.
    QTest::keyClick(dlg->edAmountOut, Qt::Key_0);
    QTest::keyClick(dlg->edAmountOut, Qt::Key_Backspace);
    dlg->AmountOutLeft();
    Shoot(folder + QStringLiteral("/exchange1.png"));
    // The click on the currency label turns the quoting direction round for the second picture.
    QTest::mouseClick(dlg->RateLine->LbCurr1, Qt::LeftButton);
    Shoot(folder + QStringLiteral("/exchange2.png"));
    // Ends the modal loop, so that NewTransaction() returns and the program can finish.
    dlg->reject();
  });
  TransDlgs::NewTransaction(TTT_CurrChgXfer, Forex, 0, 0);
  return 0;
}
