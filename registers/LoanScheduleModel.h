#pragma once
// The rows of a loan's repayment table "按揭还款表" for a list view: one row a schedule
// row, in the schedule's order, with the columns "期次", "日期", "本期还款", "本金",
// "利息", "剩余本金" and a hidden one with the row's sort type. The texts of a row are
// made when the view asks for them (the rows shown), so a table of a million rows
// costs its schedule and no more. Amounts are right-aligned, a negative payment is red
// and the recorded rows have their own background.

#include "LoanSchedule.h"

#include <QAbstractTableModel>
#include <QVector>

class TLoanScheduleModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { ColPeriod, ColDate, ColPayment, ColCorpus, ColInterest, ColRemain, ColSort, ColumnCount };
  static const QColor RecordedRowColor;

  using QAbstractTableModel::QAbstractTableModel;

  // Shows schedule (its rows numbered from its first period on); an empty one clears.
  void SetSchedule(const TPaySchedule &schedule);
  const TPaySchedule &Schedule() const { return m_schedule; }
  // The texts of a row as shown, in the column order (the hidden column left out).
  QStringList RowTexts(int row) const;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  TPaySchedule m_schedule;
  QVector<int> m_periods;  // each row's instalment number, 0 for none
};
