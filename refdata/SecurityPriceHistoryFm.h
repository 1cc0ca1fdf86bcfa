#pragma once
// The price history of one security or fund: every stored price by date, with add,
// change and delete. After a change the list is read again and returns to the row
// that was current, or to the price just added or changed.

#include "DialogForm.h"

#include <QDate>

class QAction;
class QPushButton;
class TRefListGrid;

class TSecurityPriceHistoryFm : public TDialogForm {
  Q_OBJECT
public:
  TSecurityPriceHistoryFm(int object, int kind, const QString &word, QWidget *parent = nullptr);

  // Reads the prices again; the price of current, when given, becomes the current row.
  void Reload(const QDate &current = QDate());
  void AddClick();
  void EditClick();
  void DeleteClick();

  TRefListGrid *Grid;
  QPushButton *btnAdd;
  QPushButton *btnDelete;
  QPushButton *btnEdit;
  QPushButton *btnClose;
  QAction *actAdd;
  QAction *actEdit;
  QAction *actDelete;

private:
  void UpdateCommands();
  int m_object;
  int m_kind;
  QString m_word;
  QString m_name;
};

// Shows the history modally.
void ShowPriceHistory(int object, int kind, const QString &word);
