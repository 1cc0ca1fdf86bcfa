#pragma once
// The grid model of a register: the account's list read as it is shown, with the
// running balance of every row taken from the register's TIterBalance (not from the
// list), the type text of rows other than incomes and expenses, the entry defaults
// of a new row, rows that may or may not be edited in place, and the two amount
// columns of which at most one holds a value.
#include "GridModel.h"
#include "IterBalance.h"

#include <functional>

class TRegisterGridModel : public TKVGridModel {
  Q_OBJECT
public:
  explicit TRegisterGridModel(QObject *parent = nullptr) : TKVGridModel(parent) {}

  // Columns the model reads by name (-1 when the grid has none); call after SetColumns.
  void MapColumns();
  int DateColumn = -1, BalaColumn = -1, TypeColumn = -1, FiidColumn = -1, CategoryColumn = -1;
  int IncColumn = -1, ExpColumn = -1;

  TIterBalance *Iter = nullptr;  // the register's running balance (not owned)
  QDate EntryDate;               // the date a new row starts with
  // Whether a stored row may be edited in place (new rows always may).
  std::function<bool(int transType)> CanEditType;
  // The text of the category column of a stored row.
  std::function<QString(int row)> CategoryText;

  // The running balance after a row; none for a row without a step (a new row).
  bool BalanceOf(int row, Money &balance) const;
  TIterBalanceKey KeyOfRow(int row) const;
  // The row's value of column as EditRole gives it (the typed value while in edit).
  QVariant ValueAt(int row, int column) const { return data(index(row, column), Qt::EditRole); }
  bool IsNewRow(int row) const { return StateOf(row) == RowState::Insert; }

  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
  bool SetAmount(int row, int column, const QVariant &value);
  bool m_inPair = false;
};
