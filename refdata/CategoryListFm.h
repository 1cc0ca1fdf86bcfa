#pragma once
// "收支项目列表": the two-level tree of the income and expense categories, expense
// first. New, edit, delete, hide and show run through the category editor and the
// model; what the book refuses is told, and the tree is read again either way. The
// order is the use frequency or, in manual order, the user's moves (both kept in the
// categories' Freq). A reload keeps the selection, the scroll position and the parents
// the user collapsed.

#include "ChildForm.h"

#include <QSet>
#include <memory>

class QAction;
class QMenu;
class QTreeWidget;
class QToolButton;
class QTreeWidgetItem;
class TCategory;

namespace RefData {

class TCategoryListFm : public TChildForm {
  Q_OBJECT
public:
  explicit TCategoryListFm(QWidget *parent = nullptr);
  ~TCategoryListFm() override;

  QString GetTitle() override { return QStringLiteral("收支项目列表"); }
  bool GetCanPrint() override;
  void RefreshData() override;
  void PrintView() override;
  void ApplyTheme(int kind) override;

  // Reads the tree again and selects the category (0 keeps the current one, -1 none).
  void LoadData(int selectID);
  // The id of the current row, 0 when none.
  int CurrentID() const;
  // Makes the row of the category current; false when it is not listed.
  bool SelectID(int id);

  void NewClick();
  void EditClick();
  void DeleteClick();
  void HideClick();
  // Swaps the order of the current category with its previous (up) or next sibling.
  void MoveClick(bool up);
  // Switches between frequency order (false) and manual order (true).
  void SetManualOrder(bool manual);

  QTreeWidget *KVBGCategory;
  QToolButton *btnNew;
  QToolButton *btnDelete;
  QToolButton *btnEdit;
  QToolButton *btnHide;
  QToolButton *btnHowTo;
  QToolButton *btnMoveDown;
  QToolButton *btnMoveUp;
  QToolButton *btnFind;
  QToolButton *btnOption;
  QAction *actFreqOrder;
  QAction *actManualOrder;
  QMenu *PopupMenu;

  enum Column { ColHidden, ColName, ColType, ColFixed, ColDesc };
  static constexpr int IdRole = Qt::UserRole;
  static constexpr int FreqRole = Qt::UserRole + 1;

protected:
  // Leaving the window closes the find dialog and is always allowed.
  void KvMessage(TKvMessage &msg) override;

private:
  void UpdateButtons();
  // The sibling before (up) or after the current row that a move swaps with.
  QTreeWidgetItem *MoveTarget(bool up) const;
  // Tells the user that the book refused a change.
  void TellRefused(const QString &what);
  std::unique_ptr<TCategory> m_category;
};

}  // namespace RefData
