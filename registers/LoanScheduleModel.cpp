/*
 * Offers a loan's payment schedule to Qt views as a flat table that cannot be edited. SetSchedule
 * stores the schedule and numbers its periods in a parallel list, and both lists must stay equally
 * long because RowTexts reads them with the same row. The data method takes its texts from there
 * and adds alignment and colours.
 */
#include "LoanScheduleModel.h"

#include <QBrush>
#include <QColor>

const QColor TLoanScheduleModel::RecordedRowColor(249, 239, 206);

void TLoanScheduleModel::SetSchedule(const TPaySchedule &schedule)
{
  beginResetModel();
  m_schedule = schedule;
  m_periods.clear();
  m_periods.reserve(schedule.Rows.size());
  int period = schedule.FirstPeriod;
  // Only instalments use up a number: with FirstPeriod 5, an instalment, another entry and an
  // instalment get 5, 0 and 6.
  for (const TPayScheduleData &row : schedule.Rows)
    m_periods.append(LoanSchedule::IsInstalment(row) ? period++ : 0);
  endResetModel();
}

QStringList TLoanScheduleModel::RowTexts(int row) const
{
  return LoanSchedule::RowTexts(m_schedule.Rows.at(row), m_periods.at(row));
}

int TLoanScheduleModel::rowCount(const QModelIndex &parent) const
{
  // A valid parent has no rows, which keeps the table flat.
  return parent.isValid() ? 0 : int(m_schedule.Rows.size());
}

int TLoanScheduleModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TLoanScheduleModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= m_schedule.Rows.size())
    return {};
  const int column = index.column();
  const TPayScheduleData &row = m_schedule.Rows.at(index.row());
  switch (role) {
  case Qt::DisplayRole: return column == ColSort ? QString::number(row.SortType) : RowTexts(index.row()).value(column);
  case Qt::TextAlignmentRole:
    if (column >= ColPayment && column <= ColRemain)
      return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  case Qt::ForegroundRole:
    // The sign is taken from the formatted text, so a negative payment has to begin with '-'
    // there.
    if (column == ColPayment && RowTexts(index.row()).at(ColPayment).startsWith(u'-'))
      return QBrush(Qt::red);
    return {};
  case Qt::BackgroundRole:
    if (row.SortType == TPayScheduleData::Recorded && column != ColSort)
      return QBrush(RecordedRowColor);
    return {};
  default: return {};
  }
}

QVariant TLoanScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal)
    return {};
  if (role == Qt::TextAlignmentRole && section >= ColPayment && section <= ColRemain)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole)
    return {};
  // The order must match the column constants; a section outside the list gets an empty caption.
  static const QStringList captions{QStringLiteral("期次"),    QStringLiteral("日期"), QStringLiteral("本期还款"),
                                    QStringLiteral("本金"),    QStringLiteral("利息"), QStringLiteral("剩余本金"),
                                    QStringLiteral("SortType")};
  return captions.value(section);
}

Qt::ItemFlags TLoanScheduleModel::flags(const QModelIndex &index) const
{
  // Without the selectable and editable flags, a view can neither select nor edit a cell.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
