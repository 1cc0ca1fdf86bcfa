#include "RegisterModel.h"

#include <QBrush>
#include <QColor>

void TRegisterGridModel::MapColumns()
{
  DateColumn = ColumnOf(QStringLiteral("TransDate"));
  BalaColumn = ColumnOf(QStringLiteral("Bala"));
  TypeColumn = ColumnOf(QStringLiteral("TransType"));
  FiidColumn = ColumnOf(QStringLiteral("FIID"));
  CategoryColumn = ColumnOf(QStringLiteral("CategoryID"));
  IncColumn = ColumnOf(QStringLiteral("Inc"));
  ExpColumn = ColumnOf(QStringLiteral("Exp"));
}

TIterBalanceKey TRegisterGridModel::KeyOfRow(int row) const
{
  const QVariant key = KeyOf(row);
  const QDate date = DateColumn >= 0 ? TKVGridModel::data(index(row, DateColumn), Qt::EditRole).toDate() : QDate();
  return IterBalanceKey(key.toLongLong(), date);
}

bool TRegisterGridModel::BalanceOf(int row, Money &balance) const
{
  if (!Iter || KeyOf(row).isNull())
    return false;
  const TSumIter *step = Iter->Find(KeyOfRow(row));
  if (!step)
    return false;
  balance = step->Balance;
  return true;
}

QVariant TRegisterGridModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid())
    return QVariant();
  const int row = index.row(), column = index.column();
  if (column == BalaColumn) {
    Money balance;
    const bool has = BalanceOf(row, balance);
    if (role == Qt::DisplayRole)
      return has ? balance.Format(2, true) : QString();
    if (role == Qt::EditRole)
      return has ? QVariant::fromValue(balance) : QVariant();
    if (role == Qt::ForegroundRole && has && balance.Raw() < 0)
      return QBrush(Qt::red);
  }
  if (column == DateColumn && (role == Qt::DisplayRole || role == Qt::EditRole) && IsNewRow(row)
      && TKVGridModel::data(index, Qt::EditRole).isNull() && EntryDate.isValid())
    return role == Qt::DisplayRole ? QVariant(EntryDate.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(EntryDate);
  if (column == CategoryColumn && role == Qt::DisplayRole && CategoryText)
    return CategoryText(row);
  if (role == Qt::ForegroundRole && FiidColumn >= 0 && column != BalaColumn
      && !TKVGridModel::data(this->index(row, FiidColumn), Qt::EditRole).toString().isEmpty())
    return QBrush(Qt::blue);
  return TKVGridModel::data(index, role);
}

Qt::ItemFlags TRegisterGridModel::flags(const QModelIndex &index) const
{
  Qt::ItemFlags f = TKVGridModel::flags(index);
  if (!index.isValid() || !(f & Qt::ItemIsEditable) || IsNewRow(index.row()) || KeyOf(index.row()).isNull())
    return f;
  const int type = TypeColumn >= 0 ? TKVGridModel::data(this->index(index.row(), TypeColumn), Qt::EditRole).toInt() : 0;
  if (CanEditType && !CanEditType(type))
    f &= ~Qt::ItemIsEditable;
  return f;
}

bool TRegisterGridModel::SetAmount(int row, int column, const QVariant &value)
{
  Money amount;
  if (value.metaType() == QMetaType::fromType<Money>())
    amount = value.value<Money>();
  else if (!value.toString().trimmed().isEmpty() && !Money::TryParse(value.toString().trimmed(), amount))
    return false;  // not a number: not taken
  const int other = column == IncColumn ? ExpColumn : IncColumn;
  m_inPair = true;
  bool ok = true;
  if (amount.Raw() < 0) {
    ok = TKVGridModel::setData(index(row, other), QVariant::fromValue(-amount))
         && TKVGridModel::setData(index(row, column), QVariant::fromValue(Money()));
  } else {
    ok = TKVGridModel::setData(index(row, column), QVariant::fromValue(amount));
    if (ok && !amount.IsZero())
      TKVGridModel::setData(index(row, other), QVariant::fromValue(Money()));
  }
  m_inPair = false;
  return ok;
}

bool TRegisterGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  // A new row takes the entry date with its first typed value, so the saved row keeps
  // the date it was shown with.
  if (role == Qt::EditRole && index.isValid() && IsNewRow(index.row()) && DateColumn >= 0
      && index.column() != DateColumn && EntryDate.isValid()
      && TKVGridModel::data(this->index(index.row(), DateColumn), Qt::EditRole).isNull())
    TKVGridModel::setData(this->index(index.row(), DateColumn), EntryDate);
  if (role == Qt::EditRole && index.isValid() && !m_inPair && IncColumn >= 0 && ExpColumn >= 0
      && (index.column() == IncColumn || index.column() == ExpColumn) && (flags(index) & Qt::ItemIsEditable))
    return SetAmount(index.row(), index.column(), value);
  return TKVGridModel::setData(index, value, role);
}
