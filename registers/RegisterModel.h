#pragma once
// The grid model of a register: the account's list read as it is shown, with the
// running balance of every row taken from the register's TIterBalance or TDayBalance
// (not from the list), the category column's text (the category of incomes and expenses, the type
// and counter account of other rows), the entry defaults of a new row, rows that may
// or may not be edited in place, and the two amount columns of which at most one
// holds a value. Its columns are those of the register column catalogue.
#include "GridModel.h"
#include "DayBalance.h"
#include "IterBalance.h"
#include "RegisterColumns.h"

// What only the register knows of its rows (the register gives itself to its model).
class TRegisterRows {
public:
  // Whether a stored row of the type may be edited in place (new rows always may).
  virtual bool CanEditRow(int transType) const = 0;
  // Whether a column of a row of the type may be typed into (type 0 or less: a new row
  // whose type is not chosen yet); every column when the register does not say.
  virtual bool CanEditCell(int transType, TRegCol column) const
  {
    Q_UNUSED(transType);
    Q_UNUSED(column);
    return true;
  }
  // Whether a column of a stored row of the type shows its value (a rate means nothing
  // on a row that is no exchange); every column when the register does not say.
  virtual bool ShowsCell(int transType, TRegCol column) const
  {
    Q_UNUSED(transType);
    Q_UNUSED(column);
    return true;
  }
  // Whether a value typed into a column is taken (a price cell takes only a number);
  // anything refused leaves the cell as it was. Every value when the register does not say.
  virtual bool TakesValue(TRegCol column, const QVariant &value) const
  {
    Q_UNUSED(column);
    Q_UNUSED(value);
    return true;
  }

protected:
  ~TRegisterRows() = default;
};

class TRegisterGridModel : public TKVGridModel {
  Q_OBJECT
public:
  explicit TRegisterGridModel(QObject *parent = nullptr) : TKVGridModel(parent) {}

  // Shows the rows of iter's steps, in their order, reading the values of the rows shown
  // from the register's list statement sql (its values ?2 and ?3 the first and last
  // date) with params, narrowed to the dates of the rows read.
  void OpenSteps(TDBConnect *connect, const char *sql, const QVariantList &params, const TIterBalance &iter);
  // Shows the rows of days's list, in their order, reading the values of the rows shown
  // a run of whole days at a time through the statement days (its values those of the
  // list, the days narrowed); the running balance comes from days (not owned), which
  // outlives the rows.
  void OpenDays(TDBConnect *connect, const char *sql, const QVariantList &params, const char *daysSql,
                TDayBalance &days);

  // Finds the catalogue's columns among the grid's; call after SetColumns.
  void MapColumns();
  // The grid column of a catalogue column (-1 when the grid has none), and the other way.
  int Col(TRegCol id) const { return m_columnOf.value(int(id), -1); }
  TRegCol IdOf(int column) const;
  // The columns the model reads most (Col of each).
  int DateColumn = -1, BalaColumn = -1, TypeColumn = -1, FiidColumn = -1, CategoryColumn = -1;
  int IncColumn = -1, ExpColumn = -1;

  TIterBalance *Iter = nullptr;  // the register's running balance (not owned)
  TDayBalance *Days = nullptr;   // the same kept by day, when the grid was opened by days
  // The text of a computed column of a row (other than the running balance), drawn from
  // the row's other values; none: the column shows nothing.
  std::function<QString(int row, int column)> ComputedText;
  const TRegisterRows *Rows = nullptr;  // the register (not owned)
  QDate EntryDate;               // the date a new row starts with
  // The name of a category as its column shows it (the first part of its name).
  static QString CategoryName(int id);
  // The category column's text: the category of an income or expense and of a row in
  // edit, the list's text (counter account and type) of other rows.
  QString CategoryText(int row) const;

  // The running balance after a row; none for a row without a step (a new row).
  bool BalanceOf(int row, Money &balance) const;
  TIterBalanceKey KeyOfRow(int row) const;
  // The row's value of column as EditRole gives it (the typed value while in edit).
  QVariant ValueAt(int row, int column) const { return data(index(row, column), Qt::EditRole); }
  bool IsNewRow(int row) const { return StateOf(row) == RowState::Insert; }

  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  // Also reads the rows of the days of the run for a running balance kept by day.
  int ReadAhead(int row) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

  // The text of an amount column: the amount when not 0; empty when the other side
  // holds one; 0.00 on the side of the row's type (income or expense) when both are 0.
  QString AmountText(int row, int column) const;

private:
  bool SetAmount(int row, int column, const QVariant &value);
  // The loan register's running principal of a row, to collect (lent) or owed.
  QVariant LoanPrincipal(int row, bool lent, int role) const;
  // The loan register's principal and interest: blank when 0, except a principal of 0
  // on a row without interest; the charge of a row in edit follows the two.
  QString LoanAmountText(int row, int column) const;
  bool m_inPair = false;
  QVector<int> m_columnOf = QVector<int>(int(TRegCol::Count), -1);
};
