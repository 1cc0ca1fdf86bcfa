#pragma once
// What the book-file dialogs need of the main window: the book object, opening and
// closing a book through the shell (its windows, menus and checks), the current child
// window's veto and refresh, and how a dialog is run. The program fills it when the
// main window exists (InstallBookFileDialogs); tests fill it with a shell book of
// their own and run the dialogs through Run.

#include <QString>
#include <functional>

class QDialog;
class TBook;
class TMainForm;

struct TBookDialogHost {
  TBook *Book = nullptr;
  // Opens path (skipCheck: no file, version or password test); true when it is open.
  std::function<bool(const QString &path, bool skipCheck)> OpenBook = [](const QString &, bool) { return false; };
  // Saves the open windows and closes the book.
  std::function<void()> CloseBook = [] {};
  // The current child window's answer whether it may be left (true when there is none).
  std::function<bool()> MayLeaveCurrent = [] { return true; };
  std::function<void()> RefreshCurrent = [] {};
  // The account navigation page built anew (accounts were added).
  std::function<void()> RebuildAcctNav = [] {};
  // Once a program upgrade has taken over, no book dialog opens.
  std::function<bool()> Ending = [] { return false; };
  // Whether the main window shows a book.
  std::function<bool()> MainValid = [] { return true; };
  // Runs a modal dialog and answers its result; tests drive the dialog here instead.
  std::function<int(QDialog &)> Run;
};

TBookDialogHost &BookDialogHost();
// Back to an empty host (no book), for the end of a test.
void ResetBookDialogHost();
// Runs dialog through the host's runner (exec() by default).
int RunBookDialog(QDialog &dialog);

// Fills the host from the main window and puts the dialogs' entry routines into the
// shell's registry and the main window's hooks (the new/open book dialog and the exit
// question).
void InstallBookFileDialogs(TMainForm &form);
