// Pictures of the book-file dialogs over a book of a few months of household data
// (not a test): run under a display with a window manager; each dialog is shown in
// turn and the screen saved as <folder>/<dialog>.png.
//
//   KORVANE_HOME=$(mktemp -d) bookdialogs_look <folder>
#include "AcctObjBalance.h"
#include "BackupBookUFm.h"
#include "Book.h"
#include "BookDialogHost.h"
#include "CashTrans.h"
#include "CheckBookDlg.h"
#include "CompactBookUFM.h"
#include "ExitDialog.h"
#include "KvTest.h"
#include "OpenBookUFM.h"
#include "PwdChangeUFm.h"
#include "RestoreBookUFm.h"
#include "SettingUT.h"
#include "ShellBook.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

namespace {
void AddMonths(int months)
{
  TKvQuery q;
  q.ExecSQL(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (1, '现金', 1, 0, 1)"));
  BuildAcctObjBalance();
  const QDate first(2024, 1, 1);
  for (int m = 0; m < months; ++m)
    for (int d = 1; d <= 28; d += 3) {
      TIncExp t;
      const bool income = d == 1;
      t.SetCategory(income ? 3 : 4);
      t.SetAccount(1);
      t.SetAmount(Money::FromDouble(income ? 8000 : 35.5 * d));
      t.SetTransDate(first.addMonths(m).addDays(d - 1));
      t.Save();
    }
}

void Shoot(QDialog &dialog, const QString &file)
{
  dialog.show();
  QTest::qWait(900);
  QScreen *screen = QGuiApplication::primaryScreen();
  screen->grabWindow(0).save(file);
  dialog.hide();
}
} // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QDir().mkpath(folder);
  TSettings settings;
  TBook book(&settings.Connection());
  TShellBook shell(book);
  const QString path = TBook::DataDir() + QStringLiteral("我的家.kv4");
  QDir().mkpath(TBook::DataDir());
  if (!book.CreateBook(path) || !shell.OpenBook(path))
    return 1;
  settings.SetDefaultDB(path);
  AddMonths(6);
  TBookDialogHost &host = BookDialogHost();
  host.Book = &book;
  host.OpenBook = [&](const QString &p, bool skip) { return shell.OpenBook(p, skip); };
  host.CloseBook = [&] { shell.CloseBook(); };
  book.BackupBook();
  book.CreateBook(TBook::DataDir() + QStringLiteral("父母.kv4"));
  book.CreateBook(TBook::DataDir() + QStringLiteral("旅行2024.kv4"));

  { TOpenBookFm f(book); Shoot(f, folder + QStringLiteral("/open.png")); }
  { TExitDialogFm f(&book); Shoot(f, folder + QStringLiteral("/exit.png")); }
  { TBackupBookFm f(book); Shoot(f, folder + QStringLiteral("/backup.png")); }
  { TRestoreBookFm f(book); Shoot(f, folder + QStringLiteral("/restore.png")); }
  { TCompactBookFm f(book); Shoot(f, folder + QStringLiteral("/compact.png")); }
  { TPwdChangeFm f(book); Shoot(f, folder + QStringLiteral("/password.png")); }
  {
    TCheckBookDlg f(book);
    f.ProgressBar->setMaximum(12);
    f.ProgressBar->setValue(5);
    f.ProgressBar->show();
    Shoot(f, folder + QStringLiteral("/settle.png"));
  }
  shell.CloseBook();
  ResetBookDialogHost();
  return 0;
}
