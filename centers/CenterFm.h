#pragma once
// The base of the center pages: a pinned child window whose scroll box holds a column
// of captioned panels: "开始使用" with the shortcut buttons, "账户" with the account
// tree, and the panels each center adds. Which panels are shown and which shortcut
// functions are offered is kept per center class in the program ini ([CenterSettings]
// and [CenterFuncCustom], bit masks). A subclass builds its panels in its constructor
// and calls FormCreate at the end of it, and FormDestroy at the start of its destructor.
// Each panel is made by MakePanel (caption, menu, close handling) and its footer or
// title strips by MakeStrip (the theme's panel colour). A center declares its panels in a
// table (DeclarePanels): the base shows them from the stored settings, reads them back,
// offers them in the page's right-click menu and shows or hides them as the user asks.

#include "ChildForm.h"
#include "DialogForm.h"

#include <QHash>
#include <QList>
#include <QVector>
#include <QMargins>
#include <QStringList>
#include <functional>

class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QHBoxLayout;
class QPushButton;
class THeaderPanel;
class TsdScrollBox;
struct TCommandContext;

namespace CenterMask {
// Entry i of a list of n is bit i of mask.
QList<bool> ToList(int mask, int n);
// The sum of 2^i over the true entries.
int FromList(const QList<bool> &list);
}

class TKVIniFile;

class TCenterFm : public TChildForm {
  Q_OBJECT
public:
  static constexpr int FuncCount = 11;
  // The captions of the shortcut functions, by index (= button tag = mask bit).
  static QStringList FuncCaptions();

  explicit TCenterFm(QWidget *parent = nullptr);
  ~TCenterFm() override;

  // What the centers' commands and links run against; app/ installs the main window's.
  static void SetCommandContext(TCommandContext *context);
  static TCommandContext *CommandContext();
  // The hint shown before a panel closes (while [Korvane] PnlCloseQuery is on); tests
  // replace it. The default shows TPnlCloseQueryDlgFm.
  static std::function<void()> &PanelCloseHint();

  void RefreshData() override;
  void ApplyTheme(int kind) override;

  QList<bool> PanelVisible;
  QList<bool> FuncVisible;

  // The scroll box and the base's panels.
  QLabel *lblName;
  TsdScrollBox *ScrollBox;
  QWidget *ScrollContent;
  THeaderPanel *mpDesc;
  QWidget *PnlDesc;
  QWidget *PnlDescBottom;
  THeaderPanel *mpAccounts;
  QTreeWidget *TreeAcct;
  QWidget *RzPanelFooter;
  QLabel *RzLabelAll;
  QLabel *RzLabelAllSum;
  QMenu *CustomMenu;
  QMenu *PopupHelp;
  QMenu *PmDesc;
  QMenu *PopupMenu;

  // Shows or hides a panel of the center's table as the user asked (PanelVisible keeps the
  // choice; a panel that cannot show now stays hidden), runs what follows its change and
  // arranges the panels.
  void SetPanelShown(int entry, bool shown);
  // Shows a hidden panel of the table, hides a shown one.
  void TogglePanel(int entry);

  // The items of the base's menus, found by these ids, never by their captions.
  enum class TCenterItem { ExpandAll, CollapseAll, NewAccount, SavingList, AccountList, CustomizeFuncs };
  QAction *MenuItem(TCenterItem id) const { return m_items.value(int(id)); }

  // The shortcut buttons on PnlDesc, in order.
  QList<QPushButton *> FuncButtons() const;
  // Runs shortcut function tag (see FuncCaptions).
  void RunShortcut(int tag);
  // Opens a child window by class name through the main controller, on its page.
  static bool OpenWindow(const QString &className, int objectID = 0, int page = 0);
  // The customisation dialog, then the buttons made again.
  void CustomizeFuncs();
  // Closes a panel as its close button does: the hint, hidden, its close handler.
  void ClosePanel(THeaderPanel *panel);

  // Adds a tree row per kind i (0..13) set in mask: " " + kind name, column 4 = i.
  static void AddKindNodes(QTreeWidget *tree, int mask);
  // Rows of a tree in the center's look (no header, no lines, row select, amounts in
  // column 3 right-aligned).
  static void SetupTree(QTreeWidget *tree);
  // Height of the shown rows (expanded children included); one row when empty.
  static int TreeRowsHeight(QTreeWidget *tree);
  // "%.2n": thousands separators, two decimals.
  static QString FormatAmount(double value);

protected:
  // The main section of the program's option file, and that file (none without settings).
  static inline const QString IniMain = QStringLiteral("Korvane");
  static TKVIniFile *Ini();
  // Runs one fill of the page. Sums beyond the range of an amount (a damaged book) are
  // logged and leave the figures filled so far: the page stays usable.
  void Guarded(const std::function<void()> &fill) const;

  virtual void InitPanelLists();
  virtual void LoadPanelSettings();
  virtual void SavePanelSettings();
  virtual void ArrangePanels();
  virtual void RefreshAccountTree() {}
  virtual void RefreshCenterData() {}
  virtual int DefaultFuncMask() { return 0; }
  virtual void CreateFuncButtons();
  virtual void FillMoreMenu();
  void DeleteFuncButtons();
  void AddMoreMenuItem();
  // Adds a PopupHelp item per (caption, help page); the item's data is the page, which
  // the help window shows when it is chosen.
  void AddHelpTopics(const QList<QPair<const char *, const char *>> &topics);

  void FormCreate();
  void FormDestroy();

  // What MakePanel gives a panel besides its caption.
  enum PanelOption {
    PanelMenu = 1,      // a right-click menu led by "关闭本区域显示"; without it no operate button
    NoCloseButton = 2,  // no close button (the menu's item still closes it)
  };
  // A captioned panel in the scroll box (not yet placed in a layout) with a vertical
  // body layout. Its close button (or the menu's first item) shows the close hint, then
  // runs closed; without closed the panel is hidden and the panels arranged again. The
  // menu is the panel's OperateMenu(): a panel type that brings its own menu (a
  // TTableChartPanel) keeps it, led by the close item.
  template <class Panel = THeaderPanel>
  Panel *MakePanel(const QString &name, const QString &title, int options = PanelMenu,
                   std::function<void()> closed = {})
  {
    auto *panel = new Panel(ScrollContent);
    SetupPanel(panel, name, title, options, std::move(closed));
    return panel;
  }
  static QVBoxLayout *PanelBody(THeaderPanel *panel);
  // A strip of a panel (a footer, a title row) in the theme's panel colour: height
  // pixels high, a row layout with margins.
  QWidget *MakeStrip(QWidget *parent, int height, const QMargins &margins);
  // The layout of the panels below the top row (the subclasses' panels).
  QVBoxLayout *PanelColumn() const { return m_column; }
  QHBoxLayout *TopRow() const { return m_topRow; }
  // A panel of the center's table: its entry of PanelVisible, its widget, its item of the
  // page's right-click menu (none without a caption), whether it can show now (without
  // its data it stays hidden and its flag is kept), what follows a change of its state,
  // and whether its flag is the user's last choice (Remembered) rather than what the page
  // showed when it closed.
  struct TCenterPanel {
    TCenterPanel(int entry, QWidget *widget, const QString &menuCaption = {}, std::function<bool()> available = {},
                 std::function<void(bool shown)> changed = {}, bool remembered = false)
        : Entry(entry), Widget(widget), MenuCaption(menuCaption), Available(std::move(available)),
          Changed(std::move(changed)), Remembered(remembered)
    {
    }
    int Entry;
    QWidget *Widget;
    QString MenuCaption;
    std::function<bool()> Available;
    std::function<void(bool shown)> Changed;
    bool Remembered;
  };
  // The table of the center's panels, before FormCreate: count entries of PanelVisible,
  // each on or off by default; the menu items in the order of the table.
  void DeclarePanels(int count, bool shownByDefault, const QVector<TCenterPanel> &panels);
  // The menu item of a panel of the table; none without one.
  QAction *PanelItem(int entry) const;
  // The panels of entries show the book's data: hidden with their menu items while the
  // book has no account; switched on the first time it has one.
  void ShowDataPanels(bool any, const QList<int> &entries);
  // Adds a CustomMenu item that toggles a panel.
  QAction *AddCustomItem(const QString &caption, std::function<void()> toggle);
  void PanelBeforeClose(bool *closed);
  void TreeClicked(QTreeWidgetItem *item);
  void wheelEvent(QWheelEvent *event) override;

private:
  void SetupPanel(THeaderPanel *panel, const QString &name, const QString &title, int options,
                  std::function<void()> closed);
  void BuildDescPanel();
  void BuildAccountPanel();
  void BuildAccountMenu();

  const TCenterPanel *PanelOf(int entry) const;
  bool CanShow(const TCenterPanel &panel) const { return !panel.Available || panel.Available(); }

  QList<QWidget *> m_strips;
  QVector<TCenterPanel> m_panels;
  int m_panelCount = 0;
  bool m_shownByDefault = false;
  QHash<int, QAction *> m_panelItems;  // by entry
  QHash<int, QAction *> m_items;       // the base's menu items, by TCenterItem
  QVBoxLayout *m_column;
  QHBoxLayout *m_topRow;
  QAction *m_moreItem = nullptr;
  bool m_scrollToTop = true;
  bool m_destroyed = false;
};
