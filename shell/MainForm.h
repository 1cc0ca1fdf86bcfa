#pragma once
// The program's one main window. It frames the book user interface: the menu bar (one
// menu while a book is shown, a shorter one without a book), the tool bar, the client
// panel into which the main controller docks the child windows, and the status strip.
// It owns the main controller and the book sequence (TShellBook) and connects them; it
// opens the last book once, shortly after it is first shown; and its close is the
// program's exit procedure, chosen by the ExitKind setting.
//
// The navigation pane, the news strip, the status strip and the theme switch are its
// own. What lives in higher layers comes in through hooks (TMainFormHooks): the program
// sets the first-setup wizard, the event sounds, the new/open book dialog and the exit
// question (the book-file dialogs of exchange/). Without them a book that fails to open
// leaves the window without a book, the exit question goes through the prompter, and
// the commands of a dialog nobody set are disabled.

#include "Commands.h"
#include "KVIniFile.h"
#include "MainCtrl.h"
#include "ShellBook.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;
class TBook;
class TNavPane;
class TNewsStrip;
class THelpCtr;
class TStatusStrip;

// What the exit dialog answers when ExitKind asks it.
enum class TExitAnswer { Exit, BackupAndExit, Cancel };

struct TMainFormHooks {
  // The new/open book dialog; none leaves the window without a book (its menu item is
  // then disabled).
  std::function<void()> OpenBookDialog;
  // The first-setup wizard: 0 starts with the journal of the default book, 1 the
  // new/open book dialog, 2 the finance tour of the default book. By default 0.
  std::function<int()> FirstSetup;
  // The exit dialog with its three choices; by default a question through the prompter
  // (Yes backs up and exits, No exits, Cancel stays).
  std::function<TExitAnswer(bool canBackUp)> AskExit;
  // Rebuild of the account navigation page; the news strip update.
  std::function<void()> RebuildAcctNav;
  std::function<void(int minutes)> NewsArrived;
  // Plays the sound of a program event (2: a reminder is due); none plays nothing.
  std::function<void(int event)> PlayEventSound;
  // The window has left the screen for good: the program's last file work follows.
  std::function<void()> Leaving;
};

class TMainForm : public QMainWindow, public TMainWindowPort {
  Q_OBJECT
public:
  static constexpr int StartDelayMs = 200;
  static constexpr int MaxRecentBooks = 5;

  // book is the program's book object; it must outlive the window.
  explicit TMainForm(TBook &book, TMainFormHooks hooks = {}, QWidget *parent = nullptr);
  ~TMainForm() override;

  TMainCtrl &Ctrl() { return *m_ctrl; }
  TShellBook &ShellBook() { return *m_shellBook; }
  TMainFormHooks &Hooks() { return m_hooks; }

  // The application title; the caption shows it while a book is shown.
  QString Title() const;
  void SetTitle(const QString &title);
  // A book is shown (the main panel is visible).
  bool Valid() const;

  // The no-book state; with a text, a centred message ("正在打开账簿..."), else none.
  void ShowBusyPanel(const QString &text);
  void EnableBookUI();

  bool OpenBook(const QString &path);
  void CloseBook();
  // The book named by DefaultDB when it exists, else the default book "我的家.kv4" in the
  // data folder, made from the template when missing; after opening, className is shown.
  bool OpenDefaultBookAndShow(const QString &className, int objectID);
  QString OpenBookPath() const;

  // The recent-books list, the newest first (at most five entries used).
  const QStringList &RecentBooks() const { return m_recent; }
  void AddRecentBook(const QString &path);
  void UncheckRecentBooks();
  void LoadWindowState();
  void SaveWindowState();

  // The tool bar's layout as its customisation keeps it in "Korvane.ini", section
  // "Toolbar": "ShowLabel" (default true) and "Settings", stored Base64-encoded and read
  // as "DEFAULT" when absent or empty.
  static bool ToolbarShowLabel();
  static void SetToolbarShowLabel(bool on);
  static QString ToolbarSettings();
  static void SetToolbarSettings(const QString &layout);

  // The lock on minimise: with PasswordProtect on and a password on the open book, the
  // book is hidden while the window is minimised, and restoring asks the password (three
  // tries); a cancelled or wrong answer closes the book.
  void AppMinimize();
  void AppRestore();

  // The start-up timer (runs once, StartDelayMs after the first show).
  QTimer &StartTimer() { return m_sdTimer; }
  void StartUpTimerFired();

  // The named menu item or tool button, for the program and its tests.
  QAction *Action(const QString &name) const { return m_actions.value(name); }
  // The tool bar's overflow: hides the buttons that do not fit and shows "其他按钮",
  // whose pop-up lists them.
  void ArrangeToolBar();
  void ApplyToolBarPictures();
  QMenu *MoreButtonsMenu();
  // The account menus of the journal menu: cash, bank, investment, major assets,
  // household goods, loans and debts, insurance.
  QMenu *AccountMenu(int which) const { return m_accountMenus.value(which); }
  QWidget *ClientPanel() const { return m_clientPanel; }
  // The navigation pane; its LinkClicked carries the links of its pages.
  TNavPane *NavPane() const { return m_navPane; }
  TStatusStrip *StatusStrip() const { return m_statusStrip; }
  TNewsStrip *News() const { return m_news; }
  THelpCtr &Help() { return *m_help; }
  // What the commands and the pages' links run against.
  TCommandContext &CommandContext() { return m_context; }
  // Enables each command that can run now (its window or dialog exists).
  void UpdateCommandStates();
  // The program upgrade; once the upgrade program has taken over no book opens.
  bool CheckUpgrade(bool silent, const QString &patchFile);
  // Closes the open book, its windows saved, before the upgrade program takes over:
  // false when the current window keeps it open or it was not closed cleanly (the user
  // hears why).
  bool CloseBookForUpgrade();

  // TMainWindowPort
  void SetCanPrint(bool on) override;
  void SetMainTitle(const QString &title) override;
  void SetHistoryButtons(bool back, bool forward) override;

protected:
  bool event(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void BuildPanels();
  TStatusStrip *BuildStatusStrip();
  void BuildBookMenu();
  void BuildNoBookMenu();
  void BuildToolBar();
  QMenu *AddMenu(QList<QMenu *> &bar, const QString &caption);
  QAction *AddCommand(QMenu *menu, const char *command, const QString &prefix = QStringLiteral("mmi"),
                      const char *caption = nullptr);
  void AddCommands(QMenu *menu, std::initializer_list<const char *> commands);
  void BindCommand(QAction *action, const TCommand &command);
  void AddRecentItems(QMenu *menu, const QString &prefix);
  void AddHelpItems(QMenu *menu, const QString &prefix, const char *offlineCaption);
  void UseMenu(const QList<QMenu *> &menus);
  void SetButtonEnabled(QAction *button, bool on);
  void EnableRecentItems();
  void ConnectShellBook();
  bool BookIsLocked() const;
  bool ExitProcedure();
  // Hides the main window for good once the exit is decided.
  void LeaveScreen();
  bool BackUpClosedBook(const QString &path);

  TBook &m_book;
  TMainFormHooks m_hooks;
  QStackedWidget *m_stack = nullptr;   // the no-book page and the main panel
  QWidget *m_rzPanel = nullptr;        // the main panel: the whole book user interface
  QWidget *m_clientPanel = nullptr;    // the child windows dock here
  TNavPane *m_navPane = nullptr;
  TNewsStrip *m_news = nullptr;
  QLabel *m_openClose = nullptr;       // the centred message of the no-book page
  QToolBar *m_toolBar = nullptr;
  TStatusStrip *m_statusStrip = nullptr;
  QMenu *m_pmMore = nullptr;
  std::unique_ptr<TMainCtrl> m_ctrl;
  std::unique_ptr<THelpCtr> m_help;
  std::unique_ptr<TShellBook> m_shellBook;
  QList<QMenu *> m_bookMenu, m_noBookMenu, m_accountMenus;
  QHash<QString, QAction *> m_actions;
  QHash<QAction *, const TCommand *> m_commands;  // every menu item and tool button of a command
  TCommandContext m_context;
  QStringList m_recent;
  QTimer m_sdTimer;
  bool m_shown = false;
  bool m_closing = false;
  bool m_leaving = false;  // the exit is decided: the window has left the screen
  // The settings the exit writes (windows, layout, recent books): each file once, when
  // the main window goes, before the book's snapshot is removed.
  std::unique_ptr<TKVIniFile::TBatch> m_exitSettings;
};
