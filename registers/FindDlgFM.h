#pragma once
// "查找": the one modeless find dialog of the registers (and of the lists, once they are
// built). It searches the rows of a grid for a text in one chosen column and moves the
// grid's current row to the next row holding it. Rows of a long list are read in the
// model's batches as the search goes on, never one query per row.
//
// A row's text is what the grid shows in the column. Numbers match by value (100 finds
// "100.00" but not "1,000.00"); other texts match where the search text occurs in the
// row's, with letter case; dates also match with the month and day padded ("2005-3-5"
// finds "2005-03-05").
#include "DialogForm.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TKVGridModel;

class TFindDlgFM : public TDialogForm {
  Q_OBJECT
public:
  TFindDlgFM(TKVGridModel *dataset, QTableView *grid, int columnLimit);

  // The open dialog, nullptr when none is open.
  static TFindDlgFM *Instance();

  QComboBox *ComboBox1;    // 查找项目
  QLineEdit *Edit1;        // 查找内容
  QPushButton *RzButton1;  // 重新开始
  QPushButton *RzButton2;  // 取消
  QPushButton *RzButtonOk; // 查找下一个

  // One press of "查找下一个": true when a row was found (the grid stands on it).
  bool FindNext();
  void Restart();
  // The close-up of the column list: the current row's text of the chosen column.
  void ColumnChosen();
  int LastHit() const { return m_lastHit; }
  // Frees the dialog (later) and forgets the list; the next ShowFindDialog opens anew.
  void Dispose();

  // Whether text (a row's shown text) holds what (the search text as typed); dateField
  // adds the tries with the month and day padded.
  static bool Matches(const QString &text, const QString &what, bool dateField);

private:
  void TextEdited();
  int CurrentRow() const;
  void GoToRow(int row);
  int ChosenColumn() const;
  QString RowText(int row, int column) const;
  // Whether row exists, reading the next batch of the list when needed.
  bool HasRow(int row);

  QPointer<TKVGridModel> m_data;
  QPointer<QTableView> m_grid;
  int m_lastHit = -1;
  bool m_restart = false;
};

// Opens the dialog over the grid's rows unless one is open already, dataset or grid is
// missing or the list is empty. columnLimit above 0 lists no more columns than that.
void ShowFindDialog(TKVGridModel *dataset, QTableView *grid, int columnLimit = 0);
// Closes the open dialog, if any, and forgets the list it searched.
void CloseFindDialog();
