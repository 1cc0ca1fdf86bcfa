#pragma once
// The base of the lists of securities, funds and bonds that the securities window
// hosts in its tabs: a grid of the book's objects of one kind, add, edit and delete
// actions for the host's tool bar and the row menu (edit and delete need a current
// row), a double click that edits, and printing of the grid under the window's title.

#include "ChildForm.h"

class QAction;
class TRefListGrid;

class TRefListFm : public TChildForm {
  Q_OBJECT
public:
  explicit TRefListFm(const QString &keyField);

  bool GetCanPrint() override;
  void PrintView() override;

  TRefListGrid *Grid;
  QAction *actAdd;
  QAction *actEdit;
  QAction *actDelete;

  virtual void AddClick() = 0;
  virtual void EditClick() = 0;
  virtual void DeleteClick() = 0;

signals:
  // The rows or the current row changed.
  void DataChanged();

protected:
  // Enables the row commands by the current row; subclasses add their own rules.
  virtual void UpdateActions();
  // Deletes the object of the current row after the question, unless it is in use.
  void DeleteCurrent(const QString &inUse, const QString &question);
};
