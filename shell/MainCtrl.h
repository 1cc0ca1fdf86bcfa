#pragma once
// The main controller: every child window is opened, re-activated, refreshed and
// closed through it, by class name and object id. It owns the window cache, the back
// and forward list and the registry of child-window classes, and docks the windows
// into the main window's client panel, one shown at a time.

#include "ChildForm.h"
#include "WinCache.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class TBook;
class QStackedLayout;

// What the controller needs of the main window's navigation bar.
class TViewBar {
public:
  virtual ~TViewBar() = default;
  // A line of group (not -1) goes after the last line of its group, indented by two
  // blanks, and nothing happens when the group has no header; a header (group -1)
  // with after > 0 goes after the last line of group after; anything else is
  // appended. The new line is selected.
  virtual void AddBar(int group, int number, int after, const QString &caption, int objectID,
                      const QString &className) = 0;
  virtual void SelectBar(const QString &className, int objectID) = 0;
  // The line's position, -1 when there is none.
  virtual int FindBar(int number, int objectID, bool anyObject) = 0;
  virtual void RemoveBars(int number, int objectID, bool anyObject) = 0;
  virtual void SetBarText(int number, int objectID, const QString &text) = 0;
  virtual void FreeBarNodes() = 0;
};

// What the controller needs of the main window itself.
class TMainWindowPort {
public:
  virtual ~TMainWindowPort() = default;
  virtual void SetCanPrint(bool on) = 0;
  virtual void SetMainTitle(const QString &title) = 0;
  virtual void SetHistoryButtons(bool back, bool forward) = 0;
  // The preview of a report window takes the main window's wheel; others give it back.
  virtual void ClearWheelHandlers() {}
};

// The registered child-window classes and their numbers: a center page has its center
// number, every other class group * 1000 + index. RegisterChildClasses takes them from
// the class table (WindowClasses.h).
class TChildClassRegistry {
public:
  // The program's classes, in registration order.
  void RegisterChildClasses();
  void Add(const QString &className, int number);
  // False when the name is not registered. group is -1 for a center page.
  bool Lookup(const QString &className, int objectID, int &group, int &index) const;
  QString NameOfIndex(int index) const;
  // The name as it was registered (className itself when it is not registered).
  QString RegisteredName(const QString &className) const;
  int Count() const { return int(m_classes.size()); }

private:
  QList<QPair<QString, int>> m_classes;
};

class TMainCtrl {
public:
  static constexpr int MaxCachedWindows = 15;

  // mainWindowHandle receives 0x1402 from closing windows; viewBar and port may be none.
  TMainCtrl(QObject *mainWindowHandle, TViewBar *viewBar, QWidget *clientPanel, TMainWindowPort *port = nullptr);
  ~TMainCtrl();
  TMainCtrl(const TMainCtrl &) = delete;
  TMainCtrl &operator=(const TMainCtrl &) = delete;

  bool ShowChild(const QString &className, int objectID, bool silent = false, int page = -1);
  TChildForm *CreateChildWindow(const QString &className, int objectID, bool lookupOnly, int &group, int &index);
  bool CloseChild(int classIndex, int objectID, bool showPrevious);
  void ViewBarChange(const QString &className, int objectID, bool &refused);
  void RefreshCurrent();
  // The shown window read again when the book changed since it last read it.
  void RefreshCurrentIfStale();
  void UpdateCanPrint();
  void UpdateMainTitle(const QString &title = QString());
  bool GoBack();
  bool GoForward();
  void GoToHistory(int position);
  // Titles of up to 10 earlier (later) entries whose windows are cached, the nearest
  // first, each with its history position.
  QList<QPair<QString, int>> GetBackList();
  QList<QPair<QString, int>> GetForwardList();
  static QString RegisterFormOfAcctType(int kind);
  void CloseAccountWindow(int acctID, int kind);
  void RenameAccountWindow(int acctID, int kind, const QString &title);
  void AddCenterEntries();
  // The investing center's bar entry exists while an investment account kind is in use.
  void AddInvestingCenter();
  void RemoveInvestingCenter();
  void ShowHelp(const QString &topic = QString());

  // Shows and focuses the current window (after a silent open).
  void RevealCurrent();
  // Frees a window the cache dropped, unless it is one of the run's singleton pages.
  void FreeWindow(TChildForm *window);

  bool Busy = false;
  QPointer<QObject> MainWindowHandle;
  QPointer<QWidget> ClientPanel;
  THistory *Cache() { return m_cache.get(); }
  THistoryObject *Navigation() { return m_navigation.get(); }
  TViewBar *ViewBar;
  TMainWindowPort *Port;
  TChildClassRegistry ClassRegistry;
  int NavigateIndex = 11;
  bool UpgradePending = false;
  QPointer<TChildForm> Current;
  // The open book (kept by whoever opens books); the main title names it.
  TBook *Book = nullptr;
  // Shows a help topic (a window's class name), or the contents for none.
  std::function<void(const QString &topic)> Help;
  // Whether the help has a page of its own for a topic (none: it has for every one).
  std::function<bool(const QString &topic)> HasHelp;

private:
  // Whether CreateChildWindow can make a window of the class: it is in the class list and
  // has a factory, or it is a singleton page made before.
  bool CanMake(const QString &className, int objectID) const;
  bool PrepareWindow(TChildForm *window, const QString &className, int objectID, int group, int index);
  void Dock(TChildForm *window);
  QList<QPair<QString, int>> HistoryList(int step);

  std::unique_ptr<THistory> m_cache;
  std::unique_ptr<THistoryObject> m_navigation;
  QHash<QString, QPointer<TChildForm>> m_singletons;  // the persistent pages, by upper-case name
};

// Whether className names a center page ("CENTERFM" after its first character).
bool IsCenterClassName(const QString &className);
