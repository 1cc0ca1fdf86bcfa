#pragma once
// Opening and closing the one open book from the shell: the steps around the book
// object (the current window's veto, other instances, the user interface, the saved
// windows, the start page, the automatic plans) and the rebuild of a book that still
// has the old beta structure.
//
// The main window, the main controller and the window cache are reached through
// hooks, which the main window sets. Without them (a test that runs the sequence
// alone) no window vetoes, nothing is shown, no window is saved or reopened.

#include "WindowClasses.h"

#include <QString>
#include <functional>
#include <memory>

class QLockFile;
class TBook;

struct TShellBookHooks {
  // The main controller's flag: once an upgrade of the program is pending, no book opens.
  std::function<bool()> UpgradePending = [] { return false; };
  // The current window's answer whether it may be left (true when there is none).
  std::function<bool()> GetCanClose = [] { return true; };
  // Hides the book user interface, shows the no-book menu and the centred text (none
  // for an empty one).
  std::function<void(const QString &text)> ShowBusyPanel = [](const QString &) {};
  std::function<void(bool busy)> SetBusyCursor = [](bool) {};
  // Whether another running instance holds the book; by default its lock file tells.
  std::function<bool(const QString &path)> IsBookOpenElsewhere;
  // The recent-books menu: check marks off; a path to the top of the list.
  std::function<void()> UncheckRecentBooks = [] {};
  std::function<void(const QString &path)> AddRecentBook = [](const QString &) {};
  // The navigation style applied and the book user interface shown (the view bar
  // repainted when visible).
  std::function<void()> ShowBookUI = [] {};
  std::function<void()> AddCenterEntries = [] {};
  // Whether the windows saved in a book are reopened; by default the program's setting.
  std::function<bool()> KeepOpenWindows;
  // The window cache: reopens the windows saved in the book; saves the open windows
  // into the book and closes them (false when they could not be saved).
  std::function<void()> ReopenWindows = [] {};
  std::function<bool()> SaveWindows = [] { return true; };
  // The main controller's ShowChild (class name, object id, silent, page).
  std::function<bool(const QString &className, int objectId, bool silent, int page)> ShowChild =
      [](const QString &, int, bool, int) { return false; };
  std::function<void()> UpdateMainTitle = [] {};
  // The view bar: its painting lock (set while no book is shown) and its entries.
  std::function<void(bool locked)> LockViewBar = [](bool) {};
  std::function<void()> ReleaseViewBarEntries = [] {};
  std::function<void(bool enabled)> SetMainEnabled = [](bool) {};
  // The due automatic plans; by default ExecuteAutoPlansAndReport.
  std::function<void()> ExecuteAutoPlans;
  // The shown window read again when what it shows has changed (after the plans).
  std::function<void()> RefreshShownPage = [] {};
};

// Enters the due occurrences of the automatic plans and names to the user the plans
// whose transactions could not be entered (they are tried again at the next opening).
void ExecuteAutoPlansAndReport();

class TShellBook {
public:
  explicit TShellBook(TBook &book, TShellBookHooks hooks = {});

  // True when the book at path is open afterwards (also when it already was).
  // skipCheck leaves out the book object's file, version and password checks.
  bool OpenBook(const QString &path, bool skipCheck = false);
  // Saves the open windows into the book, then closes it; false when the windows could
  // not be saved (the book is closed all the same).
  bool CloseBook();
  bool ShowStartPage();
  bool IsBookOpenElsewhere(const QString &path);
  // Rebuilds the open book when it still has the old beta structure (true when it
  // has not, or when the rebuilt book is open). The user's book file is replaced only
  // once a verified backup of it exists and the new book is complete; on any failure
  // it stays as it was and no book is open.
  bool UpgradeBetaBook();

  TShellBookHooks &Hooks() { return m_hooks; }
  TBook &Book() { return m_book; }

  static constexpr const char *FinanceCenter = WindowClass::FinanceCenter;

private:
  // What the rebuild carries from the old book into the new one.
  struct TKeptSettings {
    QString passwordHash;
    QString homeClass;
    int homeNumber = 0;
    bool homeIsAccount = false;
    QString currencyName;
    QString budgetName;
  };
  struct TRebuild {
    QString path;        // the user's book
    QString exportFile;
    QString backup;      // the verified backup, once made
    QString newBook;     // the new book beside the user's, until it replaces it
    bool replaced = false;
    std::shared_ptr<QLockFile> hold;  // the user's book, while the book object has it closed
    TKeptSettings kept;
  };
  bool MayOpen(const QString &path, bool skipCheck, QString &passwordHash);
  bool OpenSteps(const QString &path, const QString &passwordHash, bool skipCheck);
  void CloseAfterFailure();
  TKeptSettings KeepSettings();
  bool CarrySettings(const TKeptSettings &kept);
  bool RebuildSteps(TRebuild &r);
  bool BackUpOldBook(TRebuild &r);
  bool HoldOldBook(TRebuild &r);
  bool ReplaceOldBook(TRebuild &r);
  void UndoRebuild(TRebuild &r);

  TBook &m_book;
  TShellBookHooks m_hooks;
};
