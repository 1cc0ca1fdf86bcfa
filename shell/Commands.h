#pragma once
// The program's commands: one table of everything the main menus, the tool bar and the
// "_" link commands of the program's pages run. A menu item, a tool button and a link
// name a command of this table; none of them carries a command of its own.
//
// A command either opens a child window through the main controller (the window
// classes' own commands come from the class table, WindowClasses.h) or reaches a
// dialog of a higher layer through a registry (AcctServices, PlanningServices,
// BookExchange, the transaction dialogs, the account wizards, CommandServices below).
// One rule holds for all of them: while the window class is not in the class table or
// has no factory, or the dialog is not installed, the command is not available; its menu items and buttons are
// disabled, and a page's link to it says so instead of doing nothing.

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QToolBar>
#include <QWidget>
#include <QString>
#include <QUrl>
#include <functional>

class QMenu;
class TMainCtrl;

// What a command runs against: the main controller and the main window.
struct TCommandContext {
  TMainCtrl *Ctrl = nullptr;
  QPointer<QWidget> MainWindow;  // owner of the dialogs; receives 0x1401
  QPointer<QToolBar> ToolBar;
  std::function<void()> ShowMore;  // the tool bar's overflow pop-up
  std::function<void()> Exit;      // the main window's close (the exit procedure)
  // Closes the open book before the program upgrade takes over: false when it stays open
  // (the current window kept it) or its windows could not be saved.
  std::function<bool()> CloseBook;
  bool BookOpen() const;
};

struct TCommand {
  QString Name;     // "_CompactBook" for a link command, else a plain name ("WasteBook")
  QString Caption;  // the menu caption
  QKeySequence Shortcut;
  bool Link = false;        // a page's link may run it
  bool NeedsBook = true;    // does nothing while no book is open
  bool OwnState = false;    // the main window sets its enabled state itself
  QString OpensClass;       // the child-window class it opens, when it opens one
  int TransType = -1;       // the transaction type whose dialog it opens, when it opens one
  std::function<bool()> Built;  // whether the dialog of another layer that it reaches is installed
  std::function<void(TCommandContext &)> Run;
};

// The services of other layers that the commands reach and that have no registry of
// their own. app/ fills them; an empty entry answers as a cancelled dialog (nothing
// shown, 0 for an id).
struct TCommandServices {
  // The new-account operations (openRegister opens the new account's register).
  std::function<int(int kindGroup, bool openRegister)> NewAccountOfKind;        // 0 any, 2 bank, 3 investment
  std::function<int(int kind, int option, bool openRegister)> NewAccountOfType;  // kind 1 to 13
  std::function<int(int needs, bool openRegister)> NewAccountForNeeds;
  // Opens the first account of the kinds of the mask, or runs the wizard of one.
  std::function<void(int kindMask)> OpenFirstAccountOfMask;
  std::function<void(int page)> ShowSettings;  // the settings dialog; page 1 the exit options
  std::function<void()> ShowThemeManager;
  std::function<void()> ShowAbout;
  std::function<void(QToolBar *toolBar, QWidget *owner)> CustomizeToolbar;
  std::function<void(int acctID)> ShowFundConvertDlg;  // 0: without an account
  // The offline upgrade's file ("选择升级文件", a ".zip"); empty when none was chosen.
  std::function<QString(QWidget *owner)> ChooseUpgradeFile;
  // The system's default handler for an address (the browser for a web page).
  std::function<bool(const QUrl &url)> OpenUrl;
  // The desktop's calculator; false when there is none.
  std::function<bool()> StartCalculator;
};

// The installed entries; ResetCommandServices puts the defaults back: OpenUrl through
// QDesktopServices, ChooseUpgradeFile through a file dialog, StartCalculator starting
// the first calculator program found; the others empty.
TCommandServices &CommandServices();
void ResetCommandServices();

namespace Commands {
// The table, in menu order.
const QList<TCommand> &Table();
// The command of a name (letter case ignored); none when unknown.
const TCommand *Find(const QString &name);
// The link command of a name ("_NewAccount", letter case ignored); none when the
// table has no such link command.
const TCommand *FindLink(const QString &name);
// Whether the command can run now: its window class can be opened, its transaction
// type has a dialog, the dialog it reaches is installed. Commands that need a book say
// nothing about the book here.
bool Available(const TCommand &command);
// What the user is told when a command that is not available is asked for.
QString NotAvailableText();
// Runs the command unless it needs a book and none is open; false when it did not run.
// A command that is not available runs nothing and tells the user why.
bool Run(const TCommand &command, TCommandContext &context);
bool Run(const QString &name, TCommandContext &context);

// The register of an account from the account dictionary: nothing for an account not
// in the dictionary, with no kind above 0, or an id of 0 or less.
bool OpenAccountRegister(TCommandContext &context, int acctID);
// The program upgrade (online, or from patchFile). The open book is closed just before
// the hand-over and nothing is handed over when it stays open; when the upgrade program
// took over, no book can be opened any more.
bool CheckUpgrade(TCommandContext &context, bool silent, const QString &patchFile);
// The account menus of the journal menu (0 cash, 1 bank, 2 investment, 3 major assets,
// 4 household goods, 5 loans and debts, 6 insurance), rebuilt each time one opens:
// the items added the time before go, then one item per visible, unfinished account
// of each of its kinds that is in no account group, then each account group with its
// member accounts, indented. The items carry the property "hint" "_automenu_".
void FillAccountMenu(QMenu *menu, int which, TCommandContext &context);
// The address in the system browser (CommandServices().OpenUrl); the user hears when
// no browser could be started.
void OpenAddress(const QUrl &url);
// The program's web pages.
QUrl HomePageUrl();
QUrl FeedbackUrl();
}
