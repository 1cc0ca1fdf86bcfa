#pragma once
// The item-kind dialog ("物品分类"): adds kinds of household items one after another or
// renames one. Kind names are unique.

#include "DialogForm.h"

#include <functional>

class QFormLayout;
class QLineEdit;
class QPushButton;

class TPracTypeDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TPracTypeDlg(QWidget *parent = nullptr);

  // Shows the kind (0: a new one).
  void ShowKind(int id);
  // Checks and saves; false when refused or the save failed (the user has been told).
  bool SaveKind();

  QLineEdit *edName;
  QPushButton *btnSaveNew;
  QPushButton *btnSaveExit;
  QPushButton *btnCancel;

  int KindID = 0;      // the kind shown, 0 for a new one
  int LastSaved = -1;  // the last kind saved, -1 for none
};

// The dialog on new kinds: the id of the last one saved, -1 when none was.
int ShowNewPracTypeDlg();
// The dialog on one kind: when it ends with OK the id of the kind it is on (-1 after
// "保存并新添" cleared it), else -1.
int ExecuteEditPracTypeDlg(int kindID);

// The body of the small reference editors that add entries one after another (the
// currency, exchange-rate, item and item-kind dialogs): form on dlg's client panel and
// beside it the column of the three buttons. "保存并新添" saves (save: false when
// refused, what was typed stays), tells the current child window and shows an empty
// entry (showNew); "保存并退出" saves and ends with OK; "取消并退出" ends with OK when
// anything was saved (lastSaved above 0), else with Cancel.
void AddEditorBody(TDialogForm &dlg, QFormLayout *form, const std::function<bool()> &save,
                   const std::function<void()> &showNew, const int &lastSaved, QPushButton *&saveNew,
                   QPushButton *&saveExit, QPushButton *&cancel);
