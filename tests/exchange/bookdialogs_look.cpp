// Pictures of the book-file dialogs over a book of a few months of household data
// (not a test): run under a display with a window manager; each dialog is shown in
// turn and the screen saved as <folder>/<dialog>.png. The backup, the settlement and
// the restore of that backup then run for real over a year of older rows, and the
// screen is saved while they run (backup-running-*.png, settle-running-*.png,
// restore-running-*.png: the progress moving).
//
//   KORVANE_HOME=$(mktemp -d) bookdialogs_look <folder>
#include "AcctObjBalance.h"
#include "BackupBookUFm.h"
#include "Book.h"
#include "BookDialogHost.h"
#include "CashTrans.h"
#include "CheckBookDlg.h"
#include "CompactBookUFM.h"
#include "DatetimePicker.h"
#include "ExitDialog.h"
#include "FileWork.h"
#include "KvTest.h"
#include "OpenBookUFM.h"
#include "ProgressForm.h"
#include "Prompt.h"
#include "PwdChangeUFm.h"
#include "RestoreBookUFm.h"
#include "SettingUT.h"
#include "ShellBook.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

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

// A year of older household rows before the months above: each a copy of the first
// expense, one row of the register and its mirror.
void AddOldYear(int transactions)
{
  TKvQuery q;
  const QString first = q.GetValue(QStringLiteral("select min(ID) as n from TBTransaction where TransType = "
                                                  "(select TransType from TBTransaction where Sum1 < 0 limit 1)"),
                                   QStringLiteral("n"));
  const QString last = q.GetValue(QStringLiteral("select max(ID) as n from TBTransaction"), QStringLiteral("n"));
  q.ExecSQL(QStringLiteral("begin"));
  q.ExecSQL(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                "insert into TBTransaction (TransType, Price, PersonID, Description, FIID, Commission, TotalFee, TDate, "
                "UpdateTime, ItemID, CategoryID, AcctNo1, AcctNo2, Sum1, Sum2, AssetID1, AssetID2) "
                "select TransType, Price, PersonID, Description, FIID, Commission, TotalFee, "
                "date('2023-01-01', '+' || (i % 365) || ' days'), UpdateTime, ItemID, CategoryID, AcctNo1, AcctNo2, "
                "Sum1, Sum2, AssetID1, AssetID2 from TBTransaction, n where ID = ?"),
            {transactions, first});
  q.ExecSQL(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, Cost, ESum, "
                           "TransDate, Description) select t.ID, s.AcctID, s.CategoryID, s.TransObjectID, s.Amount, "
                           "s.Cost, s.ESum, t.TDate, s.Description from TBTransaction t join TBStatement s "
                           "on s.TransID = ? where t.ID > ?"),
            {first, last});
  q.ExecSQL(QStringLiteral("commit"));
}

void SaveScreen(const QString &file)
{
  QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

void Shoot(QDialog &dialog, const QString &file)
{
  dialog.show();
  QTest::qWait(900);
  QScreen *screen = QGuiApplication::primaryScreen();
  screen->grabWindow(0).save(file);
  dialog.hide();
}

// Saves the screen at each of the moments (ms after the start) while work runs.
void ShootWhileRunning(const QString &folder, const QString &stem, const QList<int> &moments)
{
  for (int i = 0; i < moments.size(); ++i)
    QTimer::singleShot(moments[i], [=] {
      SaveScreen(folder + QStringLiteral("/%1-%2.png").arg(stem).arg(i + 1));
    });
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
  // The work itself, with the program's waiter, over a year of older rows; its
  // messages are answered and printed.
  FileWork::SetWaiter(WaitInProgressForm);
  ScriptedPrompter answers;
  AddOldYear(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 150000);
  {
    TBackupBookFm f(book);
    f.edDBookName->setText(QDir::toNativeSeparators(TBook::BackupPath() + QStringLiteral("/我的家_全年.kv4k")));
    f.show();
    QTest::qWait(300);
    ShootWhileRunning(folder, QStringLiteral("backup-running"), {200, 350});
    f.BtnOkClick();
  }
  {
    TCheckBookDlg f(book);
    f.DateEdit->setDate(QDate(2024, 1, 1));
    f.show();
    QTest::qWait(300);
    ShootWhileRunning(folder, QStringLiteral("settle-running"), {400, 1500, 3000});
    f.RzButtonOkClick();
  }
  {
    // The year's backup back over the settled book: its check, then its copy.
    answers.Queue(ID::YES);
    TRestoreBookFm f(book);
    f.show();
    QTest::qWait(300);
    ShootWhileRunning(folder, QStringLiteral("restore-running"), {400, 1500, 3000});
    f.RestoreFile(TBook::BackupPath() + QStringLiteral("/我的家_全年.kv4k"));
  }
  FileWork::SetWaiter(nullptr);
  for (const QString &text : answers.Texts())
    qInfo("%s", qPrintable(text));
  shell.CloseBook();
  ResetBookDialogHost();
  return 0;
}
