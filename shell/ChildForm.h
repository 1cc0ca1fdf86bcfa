#pragma once
// The base of every document window docked in the main window: the centers, the
// registers, the lists, the journal, the report windows and the singleton pages. It
// gives them one frame (a caption row with help and close buttons, thin borders, a
// client area with a tool-bar strip) and the contract through which the
// main controller opens, refreshes, pages, prints, themes and closes them. A window
// never creates itself: the main controller makes it by its class name (WindowClasses.h,
// ChildForms::Register) and docks it.

#include "KvMessages.h"
#include "WindowClasses.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QChart;
class QHBoxLayout;
class QVBoxLayout;
class QToolButton;
class TKVBrowseGrid;
struct TGridColors;

class TChildForm : public QWidget {
  Q_OBJECT
public:
  explicit TChildForm(QWidget *parent = nullptr);
  ~TChildForm() override;

  // Flags; each subclass sets its own in its constructor.
  bool RememberPage = false;     // the page is saved with the open windows at book close
  bool DeferredRefresh = false;  // shown stale while holding data: posted 0x1409 instead of a refresh
  bool Pinned = false;           // a center page: never counted, never saved, themed by its center number
  bool Persistent = false;       // a singleton page: one instance for the run, refreshed on every show
  QPointer<QObject> MainWindowHandle;  // receives 0x1402 when the window closes
  int ClassIndex = 0;  // registry index (class number modulo 1000; a center's number)
  int ObjectID = 0;    // the object the window shows (0 for none)
  int DataStamp = 0;   // the data version at the last refresh; 0 until the first
  QString ClassName;   // the registered class name it was made under, written by the main controller

  bool CanPrint() { return GetCanPrint(); }
  bool CanClose() { return GetCanClose(); }
  int Page() { return GetPage(); }

  virtual bool GetCanPrint() { return false; }
  // What GetCanPrint answers may have changed (the window reloaded its rows): the main
  // window's "打印" follows when this is the current window.
  void CanPrintChanged();
  // Asks the window itself with 0x1410: false when it answers 1.
  virtual bool GetCanClose();
  virtual int GetPage() { return 0; }
  virtual void SetPage(int page) { Q_UNUSED(page); }
  // Overrides reload their data and then call this, which takes the stamp.
  virtual void RefreshData();
  virtual void PrintView() {}
  // The view-bar text and main title; an empty title refuses the opening.
  virtual QString GetTitle() = 0;
  // kind: the center number of a pinned window, else the class's group number.
  virtual void ApplyTheme(int kind);

  // The close and help buttons at the right of the caption row.
  void PlaceCaptionButtons();
  // Hides the four borders; the tool-bar strip shows only when hideToolBar is false.
  void HideFrame(bool hideToolBar);
  void MenuRebuilt() {}
  // Opens the program's help on this window's class name.
  void ShowWindowHelp();
  // A grid in the current theme's [Grid] colours: rows, selection, header, background.
  // The base themes every grid of the window so; a subclass calls it for a grid it
  // makes later. StyleListGrid is the same.
  static void StyleBrowseGrid(TKVBrowseGrid *grid);
  // The theme's [Grid] colours.
  static TGridColors ThemeGridColors();
  static void StyleListGrid(TKVBrowseGrid *grid) { StyleBrowseGrid(grid); }
  // The program's default font (宋体, 9 points) on a chart's title, legend and axes.
  static void ApplyChartFonts(QChart *chart);

  // The frame. Subclasses put captions into PnlBorderTop (CaptionRow), tool buttons
  // into pnlChildToolBar and content into pnlChildClientArea (ClientLayout).
  QWidget *PnlBorderTop;
  QWidget *pnlBorderBottom;
  QWidget *pnlBorderLeft;
  QWidget *pnlBorderRight;
  QWidget *pnlChildClientArea;
  QWidget *pnlChildToolBar;
  QToolButton *sbHelp;
  QToolButton *sbCloseChild;
  QHBoxLayout *CaptionRow() const { return m_captionRow; }
  QHBoxLayout *ToolBarRow() const { return m_toolRow; }
  // A text button of the tool-bar strip, raised under the mouse, added at the row's end.
  QToolButton *AddToolButton(const char *name, const QString &caption);
  QVBoxLayout *ClientLayout() const;

  // The controller calls this once after construction: the normalisation of the
  // subclass's controls that every window gets (close-button hint, drop-down lengths,
  // chart fonts).
  void FinishCreate();

  // The caption row shows GetTitle() unless the window put a caption of its own there.
  void UpdateCaptionTitle();

protected:
  bool event(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  // The program's messages; the base answers 0x1411 (refresh now) and leaves the
  // others unanswered (0). Overrides set msg.Result and call the base for the rest.
  virtual void KvMessage(TKvMessage &msg);

private:
  void WMRefreshData(bool ifStale);
  QHBoxLayout *m_captionRow;
  QHBoxLayout *m_toolRow;
  class QLabel *m_captionTitle;
};

using TChildFormFactory = std::function<TChildForm *()>;

// The factories of the window classes, by class name (compared without regard to case).
// The module that builds a window registers it under its WindowClass:: name at start-up
// (tests with their own windows); the controller opens only classes that are also in
// the class table (WindowClasses.h).
namespace ChildForms {
// A factory of the same name replaces the earlier one.
void Register(const QString &className, TChildFormFactory factory);
void Unregister(const QString &className);
void Clear();
// None when the name has no factory.
TChildFormFactory Find(const QString &className);
// The names as they were registered, sorted.
QStringList Names();
}

// Where the help button of a window goes (the main controller installs it); nothing
// happens while none is installed.
void SetChildHelpHandler(std::function<void(const QString &topic)> handler);
// Where a window's CanPrintChanged goes (the main controller installs it).
void SetChildPrintStateHandler(std::function<void(TChildForm *)> handler);
