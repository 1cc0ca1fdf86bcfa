/*
 * Connects the book-file dialogs with the main window through one shared host of callbacks.
 * InstallBookFileDialogs points the host at the form and its book, then enters the dialogs'
 * routines in the exchange services and the form's hooks. A dialog later reaches the window
 * through BookDialogHost() and is run by RunBookDialog. The callbacks keep a plain pointer to the
 * form, so the form must outlive their use.
 */
#include "BookDialogHost.h"

#include "BackupBookUFm.h"
#include "Book.h"
#include "BookExchange.h"
#include "CheckBookDlg.h"
#include "ChildForm.h"
#include "CompactBookUFM.h"
#include "ExitDialog.h"
#include "ExportDataFm.h"
#include "ImportDataFm.h"
#include "KvMessages.h"
#include "ProgressForm.h"
#include "MainForm.h"
#include "OpenBookUFM.h"
#include "PwdChangeUFm.h"
#include "RestoreBookUFm.h"

#include <QDialog>

TBookDialogHost &BookDialogHost()
{
  // Built at the first call and shared from then on.
  static TBookDialogHost host;
  return host;
}

void ResetBookDialogHost()
{
  // Assigns into the same object, so references to the host stay valid. The exchange services and
  // the form's hooks are not touched.
  BookDialogHost() = TBookDialogHost();
}

int RunBookDialog(QDialog &dialog)
{
  const TBookDialogHost &host = BookDialogHost();
  return host.Run ? host.Run(dialog) : dialog.exec();
}

void InstallBookFileDialogs(TMainForm &form)
{
  TBookDialogHost &host = BookDialogHost();
  TMainForm *f = &form;
  host.Book = &f->ShellBook().Book();
  host.OpenBook = [f](const QString &path, bool skipCheck) {
    // With skipCheck the shell's book opens the path directly; otherwise the form's own OpenBook
    // does it.
    return skipCheck ? f->ShellBook().OpenBook(path, true) : f->OpenBook(path);
  };
  host.CloseBook = [f] { f->CloseBook(); };
  host.MayLeaveCurrent = [f] { return !f->Ctrl().Current || f->Ctrl().Current->GetCanClose(); };
  host.RefreshCurrent = [f] { f->Ctrl().RefreshCurrent(); };
  host.RebuildAcctNav = [f] { PostKvMessage(f, KvMsg::RebuildAcctNav); };
  host.Ending = [f] { return f->Ctrl().UpgradePending; };
  host.MainValid = [f] { return f->Valid(); };

  TBookExchangeServices &services = BookExchange();
  services.OpenOrCreateBook = OpenOrCreateBook;
  // The services take the answer as a number: 0 backs up and exits, 1 exits, 2 stands for any
  // other answer. MainValid is read when the question is asked.
  services.ConfirmExit = [] {
    switch (ConfirmExit(BookDialogHost().MainValid())) {
    case TExitAnswer::BackupAndExit: return 0;
    case TExitAnswer::Exit: return 1;
    default: return 2;
    }
  };
  services.ShowCompactDialog = ShowCompactDialog;
  services.ShowBackupDialog = ShowBackupDialog;
  services.ShowRestoreDialog = ShowRestoreDialog;
  services.ShowPasswordDialog = [] { ShowBookPasswordDialog(); };
  services.ShowCheckBookDialog = ShowCheckBookDialog;
  services.ShowExportDataDialog = ShowExportDataDialog;
  services.ExportToFile = ExportBookToFile;
  services.ShowImportDataDialog = ShowImportDataDialog;
  services.ImportFromFile = ImportBookFromFile;
  // the rebuild of an old book shows its steps in the progress window
  services.ShowUpgradeBookProgress = [](const QString &book) {
    ShowProgress(1, 0, QStringLiteral("正在升级账簿“%1”").arg(book));
  };
  services.SetUpgradeInfo = [](const QString &text) {
    const TProgressForm *w = TProgressForm::Instance();
    // Keeps the total above the steps done while the text changes: 5 of 5 becomes 5 of 6, whereas
    // 2 of 5 stays. Without a window it starts at 0 of 1.
    ShowProgress(w ? qMax(w->Total(), w->Done() + 1) : 1, w ? w->Done() : 0, text);
  };
  services.StepUpgradeProgress = [](int step) {
    // A negative step sets the progress back to 0 of 1. Any other value advances the window by one
    // StepIt, whatever its size, and does nothing when no window is open.
    if (step < 0)
      ShowProgress(1, 0);
    else if (TProgressForm *w = TProgressForm::Instance())
      w->StepIt();
  };
  services.CloseUpgradeBookProgress = [] { CloseProgress(); };
  form.Hooks().OpenBookDialog = OpenOrCreateBook;
  form.Hooks().AskExit = ConfirmExit;
  // Called last, when the host, services and hooks are all filled.
  form.UpdateCommandStates();
}
