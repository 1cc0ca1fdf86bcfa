#pragma once
// The main tool bar's arrangement: which buttons show, in which order, with or without
// text labels. The arrangement is kept as a layout string in "Korvane.ini" (section
// "Toolbar", through TMainForm's ToolbarSettings and ToolbarShowLabel): for every
// control of the tool bar in its order, its object name, "|", "0" when the user hid it
// or "1" otherwise, and ",". "DEFAULT" stands for the arrangement as built.
//
// A saved layout is read leniently: entries without a name or with a name the tool bar
// does not have are skipped, and a name given twice counts only the first time.

#include "DialogForm.h"

#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolBar;

// A tool bar control's state, kept in its property ToolbarState::Property.
namespace ToolbarState {
inline constexpr char Property[] = "kvState";
enum : int {
  Shown = 0,
  HiddenByUser = 1234,
  Overflowed = 1235,  // hidden because it does not fit; offered under "其他按钮"
  Fixed = 1236,       // never listed for the user and never shown by Show
};
int Of(const QAction *a);
void Show(QAction *a);
void HideForOverflow(QAction *a);
void HideByUser(QAction *a);
}

namespace ToolbarLayout {
// The layout string of the tool bar as it stands.
QString LayoutOf(const QToolBar *toolBar);
// The arrangement as built: taken the first time ApplyToolbarLayout runs on the bar.
QString DefaultOf(const QToolBar *toolBar);
// Applies a layout string (not "DEFAULT") to the bar's controls, then puts "RzTBCustomize"
// and "RzTBMore" last.
void Apply(QToolBar *toolBar, const QString &layout);
// Text labels under the buttons (buttons 60 x 50) or none (40 x 40); the bar is the
// button height + 2 high.
void ApplyLabels(QToolBar *toolBar, bool on);
// Moves a control of the bar to a position (0 the first).
void Move(QToolBar *toolBar, QAction *a, int position);
// Whether the customisation dialog lists the control.
bool Listed(const QAction *a);
}

// Restores the saved arrangement (the main window runs it once when it is made; the
// dialog runs it to restore the default).
void ApplyToolbarLayout(QToolBar *toolBar);

class TCustomizeToolbarFm : public TDialogForm {
  Q_OBJECT
public:
  // relayout re-fits the tool bar after each change (its overflow).
  TCustomizeToolbarFm(QToolBar *toolBar, std::function<void()> relayout, QWidget *parent = nullptr);
  // Stores the layout of the tool bar as it is then.
  ~TCustomizeToolbarFm() override;

  // Fills the list from the tool bar.
  void BuildList();
  // Moves the selected item and its button one place up (-1) or down (+1).
  void MoveSelected(int step);
  void RestoreDefault();

  QListWidget *lbButtons;
  QCheckBox *chkShowLabel;
  QPushButton *btnUp;
  QPushButton *btnDown;
  QPushButton *btnRestore;
  QPushButton *btnClose;

private:
  QAction *ActionOf(const QListWidgetItem *item) const;
  void ItemChanged(QListWidgetItem *item);
  void ListReordered();
  void UpdateButtons();
  void Changed();

  QPointer<QToolBar> m_toolBar;
  std::function<void()> m_relayout;
  bool m_filling = false;
};

// The "自定义" button's dialog for a tool bar of the main window (owner).
void CustomizeToolbar(QToolBar *toolBar, QWidget *owner);
