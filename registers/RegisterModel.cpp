#include "RegisterModel.h"

#include "DicTableUT.h"

#include <QBrush>
#include <QColor>

void TRegisterGridModel::MapColumns()
{
  m_columnOf.fill(-1);
  for (int column = columnCount() - 1; column >= 0; --column)
    if (const TRegCol id = RegColumns::IdOfField(Columns()[column].FieldName); id != TRegCol::Count)
      m_columnOf[int(id)] = column;
  DateColumn = Col(TRegCol::TransDate);
  BalaColumn = Col(TRegCol::Bala);
  TypeColumn = Col(TRegCol::TransType);
  FiidColumn = Col(TRegCol::FIID);
  CategoryColumn = Col(TRegCol::CategoryID);
  IncColumn = Col(TRegCol::Inc);
  ExpColumn = Col(TRegCol::Exp);
}

TRegCol TRegisterGridModel::IdOf(int column) const
{
  const int at = m_columnOf.indexOf(column);
  return column >= 0 && at >= 0 ? TRegCol(at) : TRegCol::Count;
}

QString TRegisterGridModel::CategoryName(int id)
{
  TDicTableList *dics = DicTableList();
  const QString name = dics && id > 0 ? dics->CategoryTable().NameOf(id) : QString();
  return name.section(u'|', 0, 0);
}

QString TRegisterGridModel::CategoryText(int row) const
{
  const int type = TypeColumn >= 0 ? ValueAt(row, TypeColumn).toInt() : 0;
  const int listed = Col(TRegCol::CategoryName);
  // A row in edit shows its category, or the text its register gave its type.
  if (type == 1 || type == 2 || listed < 0 || (StateOf(row) != RowState::Browse && type <= 0))
    return CategoryName(ValueAt(row, CategoryColumn).toInt());
  return ValueAt(row, listed).toString();
}

void TRegisterGridModel::OpenSteps(TDBConnect *connect, const char *sql, const QVariantList &params,
                                   const TIterBalance &iter)
{
  // Each row is found by its id and its day (the number yyyymmdd), as the steps hold them
  // now: the grid keeps its rows in this order while the steps follow later changes.
  QVector<TIterBalanceKey> keys(iter.Count());
  for (int i = 0; i < keys.size(); ++i)
    keys[i] = iter.KeyAt(i);
  const auto rowRef = [keys = std::move(keys)](int i) {
    const TIterBalanceKey &key = keys[i];
    return TGridRowRef{QVariant(qlonglong(key.ID)), QVariant(int(key.Day))};
  };
  Days = nullptr;
  const QString text = QString::fromUtf8(sql);
  const int count = iter.Count();
  SetKeyedRows(connect, text, params, count, rowRef,
               [text, whole = params](const TGridRowRef &first, const TGridRowRef &last) {
                 // The rows of the days from the first row's to the last one's: a row
                 // without a date keeps the list's own bounds.
                 QVariantList narrowed = whole;
                 const QDate from = DateOfDay(first.Seek.toInt()), to = DateOfDay(last.Seek.toInt());
                 if (from.isValid() && to.isValid() && narrowed.size() >= 3) {
                   narrowed[1] = from;
                   narrowed[2] = to;
                 }
                 return TGridWindow{text, narrowed};
               });
}

void TRegisterGridModel::OpenDays(TDBConnect *connect, const char *sql, const QVariantList &params, const char *daysSql,
                                  TDayBalance &days)
{
  Days = &days;
  // The rows are known by their places alone: a run of them is read as the whole days
  // that hold it, whose rows come in the places' order.
  SetKeyedRows(
      connect, QString::fromUtf8(sql), params, days.Count(), {},
      [window = QString::fromUtf8(daysSql), whole = params, &days](const TGridRowRef &first, const TGridRowRef &last) {
        const TDayBalance::TRun run = days.RunOf(first.Seek.toInt(), last.Seek.toInt());
        QVariantList narrowed = whole;
        if (run.FirstDay.isValid() && run.LastDay.isValid() && narrowed.size() >= 3) {
          narrowed[1] = run.FirstDay;
          narrowed[2] = run.LastDay;
        }
        return TGridWindow{window, narrowed, run.From, run.To};
      },
      [&days](const QVariant &key) { return days.PlaceOfID(key.toLongLong()); });
}

QString TRegisterGridModel::AmountText(int row, int column) const
{
  const auto amountOf = [this, row](int c) { return MoneyIn(TKVGridModel::data(index(row, c), Qt::EditRole)); };
  const Money own = amountOf(column), other = amountOf(column == IncColumn ? ExpColumn : IncColumn);
  if (!own.IsZero())
    return TKVGridModel::data(index(row, column), Qt::DisplayRole).toString();
  if (!other.IsZero())
    return QString();
  // Both sides 0: an income shows 0.00 as its income, an expense as its expense.
  const int type = TypeColumn >= 0 ? TKVGridModel::data(index(row, TypeColumn), Qt::EditRole).toInt() : 0;
  return type == (column == IncColumn ? 1 : 2) ? Money().Format(2, true) : QString();
}

QVariant TRegisterGridModel::LoanPrincipal(int row, bool lent, int role) const
{
  // A positive running balance is money lent still to be collected, a negative one
  // money borrowed still owed; the other side is 0.
  Money balance;
  BalanceOf(row, balance);
  const Money side = lent ? qMax(balance, Money()) : qMax(-balance, Money());
  if (role == Qt::EditRole)
    return QVariant::fromValue(side);
  return side.IsZero() ? QString() : side.Format(2, true);
}

QString TRegisterGridModel::LoanAmountText(int row, int column) const
{
  const auto amountOf = [this, row](int c) {
    return c >= 0 ? MoneyIn(TKVGridModel::data(index(row, c), Qt::EditRole)) : Money();
  };
  // A row typed into shows its principal and interest together as its charge.
  if (column == Col(TRegCol::Charge) && row == EditRow()) {
    const Money sum = amountOf(Col(TRegCol::Corpus)) + amountOf(Col(TRegCol::Interest));
    return sum >= Money() ? sum.Format(2, true) : QString();
  }
  const Money own = amountOf(column);
  if (column == Col(TRegCol::Charge) || !own.IsZero())
    return own.Format(2, true);
  // No interest shows blank; no principal too on a row that carries interest.
  if (column == Col(TRegCol::Interest) || !amountOf(Col(TRegCol::Interest)).IsZero())
    return QString();
  return Money().Format(2, true);
}

TIterBalanceKey TRegisterGridModel::KeyOfRow(int row) const
{
  const QVariant key = KeyOf(row);
  const QDate date = DateColumn >= 0 ? TKVGridModel::data(index(row, DateColumn), Qt::EditRole).toDate() : QDate();
  return IterBalanceKey(key.toLongLong(), date);
}

bool TRegisterGridModel::BalanceOf(int row, Money &balance) const
{
  if (Days) {
    const TIterBalanceKey key = KeyOfRow(row);  // reads the row first
    return key.ID != 0 && Days->BalanceAfter(key, balance);
  }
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
  if ((column == Col(TRegCol::BalaIn) || column == Col(TRegCol::BalaOut))
      && (role == Qt::DisplayRole || role == Qt::EditRole))
    return LoanPrincipal(row, column == Col(TRegCol::BalaIn), role);
  if (role == Qt::DisplayRole && Col(TRegCol::BalaOut) >= 0
      && (column == Col(TRegCol::Corpus) || column == Col(TRegCol::Interest) || column == Col(TRegCol::Charge)))
    return LoanAmountText(row, column);
  if (role == Qt::DisplayRole && ComputedText && Columns()[column].Calculated)
    return ComputedText(row, column);
  if (role == Qt::DisplayRole && Rows && !IsNewRow(row) && TypeColumn >= 0
      && !Rows->ShowsCell(ValueAt(row, TypeColumn).toInt(), IdOf(column)))
    return QString();
  if (column == DateColumn && (role == Qt::DisplayRole || role == Qt::EditRole) && IsNewRow(row)
      && TKVGridModel::data(index, Qt::EditRole).isNull() && EntryDate.isValid())
    return role == Qt::DisplayRole ? QVariant(EntryDate.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(EntryDate);
  // A grid that reads the list's category text shows it (one without shows the key).
  if (column == CategoryColumn && role == Qt::DisplayRole && Col(TRegCol::CategoryName) >= 0)
    return CategoryText(row);
  if (role == Qt::DisplayRole && (column == IncColumn || column == ExpColumn) && IncColumn >= 0 && ExpColumn >= 0)
    return AmountText(row, column);
  if (role == Qt::ForegroundRole && FiidColumn >= 0 && column != BalaColumn
      && !TKVGridModel::data(this->index(row, FiidColumn), Qt::EditRole).toString().isEmpty())
    return QBrush(Qt::blue);
  return TKVGridModel::data(index, role);
}

int TRegisterGridModel::ReadAhead(int row)
{
  const int last = TKVGridModel::ReadAhead(row);
  if (last >= 0 && Days)
    Days->PrepareRows(row, last);
  return last;
}

Qt::ItemFlags TRegisterGridModel::flags(const QModelIndex &index) const
{
  Qt::ItemFlags f = TKVGridModel::flags(index);
  if (!index.isValid() || !(f & Qt::ItemIsEditable))
    return f;
  // A row not read yet is not shown: its type is not read for the flags (the views ask
  // them of every row when they check whether a column is selected).
  if (!IsNewRow(index.row()) && !RowRead(index.row()))
    return f & ~Qt::ItemIsEditable;
  const bool stored = !IsNewRow(index.row()) && !KeyOf(index.row()).isNull();
  const int type = TypeColumn >= 0 ? TKVGridModel::data(this->index(index.row(), TypeColumn), Qt::EditRole).toInt() : 0;
  if (Rows && ((stored && !Rows->CanEditRow(type)) || !Rows->CanEditCell(type, IdOf(index.column()))))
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
  // The side that moves nothing is left empty, as the register's list shows it.
  if (amount.Raw() < 0) {
    ok = TKVGridModel::setData(index(row, other), QVariant::fromValue(-amount))
         && TKVGridModel::setData(index(row, column), QVariant());
  } else {
    ok = TKVGridModel::setData(index(row, column), QVariant::fromValue(amount));
    if (ok && !amount.IsZero())
      TKVGridModel::setData(index(row, other), QVariant());
  }
  m_inPair = false;
  return ok;
}

bool TRegisterGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (index.isValid() && !RowRead(index.row()))
    TKVGridModel::data(index, Qt::EditRole);  // the row is read first: its flags follow its type
  if (role == Qt::EditRole && index.isValid() && Rows && !value.isNull() && !Rows->TakesValue(IdOf(index.column()), value))
    return false;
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
