#pragma once
// "查找": the one modeless find dialog of the registers and of the lists. It searches the
// rows of a grid (or of a tree, parents and their children in the order shown) for a
// text in one chosen column and moves the current row to the next row holding it. Rows
// of a long list are read in the model's batches as the search goes on, never one query
// per row; a row under a collapsed parent is found and its parent opened.
//
// A row's text is what the grid shows in the column. Numbers match by value (100 finds
// "100.00" but not "1,000.00"); other texts match where the search text occurs in the
// row's, with letter case; dates also match with the month and day padded ("2005-3-5"
// finds "2005-03-05").
#include "DialogForm.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <memory>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class TKVGridModel;

// The rows a find dialog searches, numbered in the order they are shown.
class TFindRows {
public:
  virtual ~TFindRows() = default;
  // The widget the rows are shown in; the dialog goes when it goes.
  virtual QWidget *View() const = 0;
  // The searchable columns: caption and column number, in the order shown.
  virtual QList<QPair<QString, int>> Columns() const = 0;
  // Whether row exists, reading more of the list when needed.
  virtual bool HasRow(int row) = 0;
  virtual QString Text(int row, int column) const = 0;
  virtual bool IsDate(int column) const { Q_UNUSED(column); return false; }
  // A row that holds nothing to find (a new row not yet saved).
  virtual bool Skip(int row) const { Q_UNUSED(row); return false; }
  virtual int CurrentRow() const = 0;
  virtual void GoToRow(int row, int column) = 0;
  // Reads the whole list; the number of rows.
  virtual int ReadAll() = 0;
  // Whether the current row is the list's last (with the whole list read).
  virtual bool AtLastRow() const = 0;
};

class TFindDlgFM : public TDialogForm {
  Q_OBJECT
public:
  TFindDlgFM(TKVGridModel *dataset, QTableView *grid, int columnLimit);
  // Searches the rows of a tree: every parent followed by its children.
  TFindDlgFM(QTreeWidget *tree, int columnLimit);
  // Searches a table whose model holds all its rows.
  TFindDlgFM(QTableView *grid, int columnLimit);
  ~TFindDlgFM() override;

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
  explicit TFindDlgFM(std::unique_ptr<TFindRows> rows);
  void TextEdited();
  int CurrentRow() const;
  void GoToRow(int row);
  int ChosenColumn() const;
  // Forgets the last hit when the rows are read again or removed.
  void WatchModel(const QAbstractItemModel *model);

  std::unique_ptr<TFindRows> m_rows;
  int m_lastHit = -1;
  bool m_restart = false;
};

// Opens the dialog over the grid's rows unless one is open already, dataset or grid is
// missing or the list is empty. columnLimit above 0 lists no more columns than that.
void ShowFindDialog(TKVGridModel *dataset, QTableView *grid, int columnLimit = 0);
// The same over the rows of a tree.
void ShowFindDialog(QTreeWidget *tree, int columnLimit = 0);
// The same over the rows of a table whose model holds them all.
void ShowFindDialog(QTableView *grid, int columnLimit = 0);
// Closes the open dialog, if any, and forgets the list it searched.
void CloseFindDialog();
