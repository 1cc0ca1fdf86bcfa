#pragma once
// The main window's navigation pane, in one of two styles (setting NavBarStyle): 0, the
// classic view bar of center pages and open windows; 1, the page style, a browser with
// five navigation pages chosen by five tabs, the first an account list generated from
// the page templates. Its links go out through LinkClicked; a click on an account group
// of the list writes the page again with that group opened or closed.

#include "MainCtrl.h"
#include "NavBar.h"

#include <QSet>
#include <QWidget>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QHBoxLayout;
class QSplitter;
class QMenu;
class QStackedWidget;
class QToolButton;
class TWebBrowserEx;

// The view bar as the main controller sees it.
class TViewBarPort : public TViewBar {
public:
  explicit TViewBarPort(TViewBarList &list) : m_list(list) {}
  void AddBar(int group, int number, int after, const QString &caption, int objectID,
              const QString &className) override
  {
    m_list.AddBar(group, number, after, caption, objectID, className);
  }
  void SelectBar(const QString &className, int objectID) override { m_list.SelectBar(className, objectID); }
  int FindBar(int number, int objectID, bool anyObject) override { return m_list.FindBar(number, objectID, anyObject); }
  void RemoveBars(int number, int objectID, bool anyObject) override { m_list.RemoveBars(number, objectID, anyObject); }
  void SetBarText(int number, int objectID, const QString &text) override { m_list.SetBarText(number, objectID, text); }
  void FreeBarNodes() override { m_list.FreeBarNodes(); }

private:
  TViewBarList &m_list;
};

class TNavPane : public QWidget {
  Q_OBJECT
public:
  static constexpr int TabCount = 5;
  static constexpr int PaneWidth = 195;  // the widest the pane gets
  static constexpr int HideBelow = 16;   // a drag narrower than this hides the pane
  static constexpr int ThemeItemTag = 12;
  enum Tab { AcctTab = 0, PlanTab, ReportTab, InfoTab, ToolsTab };

  explicit TNavPane(QWidget *parent = nullptr);
  ~TNavPane() override;

  // The controller the view bar's clicks go to, and which keeps the investing center's
  // entry in the classic style.
  TMainCtrl *Ctrl = nullptr;

  TViewBarList *ViewBarList() const { return m_viewBar; }
  TViewBar *ViewBar() { return &m_port; }
  TWebBrowserEx *Web() const { return m_web; }
  QToolButton *TabButton(int n) const;

  // The style of the NavBarStyle setting: the view bar (0) or the pages with the account
  // page shown (1); the data version is raised so that every window refreshes.
  void ApplyNavigationStyle();
  bool HtmlStyle() const { return m_htmlStyle; }
  // 0 writes and shows the account page; 1-4 show the plan, report, info and tools pages.
  void ShowNavPage(int n);
  int SelectedTab() const { return m_tab; }
  // Writes the two account pages from their templates and shows them; false (the pane
  // keeps what it shows) without templates, without an open book or while hidden.
  bool BuildAccountNavPage();
  // Accounts changed: the account page is written again while it is shown.
  void AcctNavChanged();
  // Opens a closed group of the account page, or closes an open one.
  void ToggleGroup(int groupID);

  // The pane's own menu (on the view bar and the pages): close all windows (classic
  // style), the classic style, and the page style in either account order. Its items are
  // brought up to date before it shows.
  QMenu *ViewBarMenu() const { return m_menu; }
  // entry: the view bar line the menu is for (-1 none); its close item closes that window.
  void UpdateViewBarMenu(int entry = -1);
  QAction *MenuItem(const QString &name) const;

  // Which menus of account kinds the journal menu shows for the kinds in use (bit n for
  // kind n): 0 cash, 1 bank, 2 investment, 3 major assets, 4 household goods, 5 loans
  // and debts, 6 insurance. The investing center goes with the investment kinds.
  static bool KindMenuShown(int which, quint16 kindsInUse);
  static bool InvestInUse(quint16 kindsInUse) { return KindMenuShown(2, kindsInUse); }

  // Puts the pane beside client into body, on the left, in a splitter that lets the
  // user drag its width, with the two edge buttons that bring a hidden pane back.
  void Dock(QHBoxLayout *body, QWidget *client);
  // The width a drag leaves: above PaneWidth, PaneWidth; below HideBelow, 0 (hidden).
  static int DraggedWidth(int width);
  // A drag of the splitter to that width.
  void PaneDragged(int width);
  // The pane is shown or minimised; showing it again rebuilds the account page.
  bool PaneVisible() const { return m_paneVisible; }
  void TogglePane();
  bool AlignedRight() const { return m_alignRight; }
  void SetAlignedRight(bool right);
  // RzShapeL (false) and RzShapeR (true): shown while the pane on their side is hidden.
  QAbstractButton *EdgeButton(bool right) const { return right ? m_shapeR : m_shapeL; }
  QSplitter *Splitter() const { return m_splitter; }

  // The current theme's colours and tab pictures.
  void ApplyThemeColors();
  void LayoutNavTabs();
  // The theme items of the menu, one per installed theme, the current one ticked.
  void BuildThemeMenu();
  // The news picture panel at the pane's foot (hidden until news arrive).
  QWidget *NewsPanel() const { return m_pnlWeb; }

  // The navigation pages shipped with the program, and where the generated ones go.
  static QString PageDir();
  static QString GeneratedDir();

signals:
  // A link of a page that is for the program (not a group of the account list).
  void LinkClicked(const QString &rawHref);
  // After every ApplyNavigationStyle, with the UseAcctType bits of the account kinds in use.
  void StyleApplied(quint16 kindsInUse);

protected:
  bool event(QEvent *event) override;

private:
  void Follow(const QString &href);
  void SelectNavTab(int n);
  void BuildViewBarMenu();
  void PopupMenu(const QPoint &globalPos);
  void UsePageStyle(int orderWay);
  void CloseEntryWindow();
  void ShowPane();
  void UpdateEdgeButtons();
  void SelectTheme(const QString &name);

  TViewBarList *m_viewBar;
  TViewBarPort m_port;
  TWebBrowserEx *m_web;
  QStackedWidget *m_stack;
  QWidget *m_htmlPage;
  QWidget *m_tabPanel = nullptr;
  QWidget *m_pnlWeb = nullptr;
  QSplitter *m_splitter = nullptr;
  QAbstractButton *m_shapeL = nullptr;
  QAbstractButton *m_shapeR = nullptr;
  QAction *m_themeSeparator = nullptr;
  bool m_paneVisible = true;
  bool m_alignRight = false;
  QButtonGroup *m_tabs;
  QMenu *m_menu = nullptr;
  int m_menuEntry = -1;
  bool m_htmlStyle = false;
  int m_tab = AcctTab;
  int m_orderWay = 0;         // the order the toggled groups belong to
  QSet<int> m_toggled;        // groups shown the other way than they start
};
