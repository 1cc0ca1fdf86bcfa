#include "IterBalance.h"

#include <algorithm>

QString TIterBalanceKey::ToString() const
{
  return QStringLiteral("%1%2").arg(Day, 8, 10, QLatin1Char('0')).arg(ID, 12);
}

TIterBalanceKey IterBalanceKey(qint64 id, const QDate &date)
{
  const qint32 day = date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0;
  return {day, id};
}

namespace {
// The yyyymmdd number of a stored date ("yyyy-MM-dd", maybe followed by a time),
// read without the general date parser: a register reads one per row.
qint32 DayOf(const TField &field)
{
  const QVariant v = field.Value();
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString();
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
      qint32 day = 0;
      bool digits = true;
      for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = s[i].unicode();
        digits = digits && c >= u'0' && c <= u'9';
        day = day * 10 + (c - u'0');
      }
      if (digits)
        return day;
    }
  }
  return IterBalanceKey(0, field.AsDate()).Day;
}
}

TIterBalance::~TIterBalance() = default;

void TIterBalance::Clear()
{
  m_steps.clear();
  ResetTotals();
}

void TIterBalance::ResetTotals()
{
  InTotal = Money();
  OutTotal = Money();
}

void TIterBalance::SetIDField(const QString &name)
{
  if (IDField != name)
    IDField = name;
}

void TIterBalance::LoadFromQuery(TBaseQuery *query, Money opening)
{
  if (!query)
    return;
  // A missing field raises before anything is changed.
  const TField idField = query->FieldByName(IDField);
  const TField dateField = query->FieldByName(DateField);
  const TField amountField = query->FieldByName(AmountField);
  Rows rows;
  for (query->First(); !query->Eof(); query->Next())
    rows.push_back({{DayOf(dateField), idField.AsLargeInt()}, amountField.AsCurrency()});
  Build(rows, opening);
}

bool TIterBalance::LoadFromCursor(TRowCursor &cursor, Money opening)
{
  Rows rows;
  TField idField, dateField, amountField;
  while (cursor.Next()) {
    if (!idField.IsValid()) {
      idField = cursor.FieldByName(IDField);
      dateField = cursor.FieldByName(DateField);
      amountField = cursor.FieldByName(AmountField);
    }
    rows.push_back({{DayOf(dateField), idField.AsLargeInt()}, amountField.AsCurrency()});
  }
  if (cursor.Failed())
    return false;
  Build(rows, opening);
  return true;
}

void TIterBalance::Build(Rows &rows, Money opening)
{
  // The register lists come in key order; anything else is put in order here. Rows of
  // one key are summed into one step, so their order does not matter: no stable sort,
  // which would take a second copy of a long list.
  const auto byKey = [](const Row &a, const Row &b) { return a.key < b.key; };
  if (!std::is_sorted(rows.begin(), rows.end(), byKey))
    std::sort(rows.begin(), rows.end(), byKey);
  Clear();
  OpeningBalance = opening;
  m_steps.reserve(rows.size());
  Money in, out, b = opening;
  for (const Row &row : rows) {
    if (row.amount >= Money())
      in += row.amount;
    else
      out -= row.amount;
    if (!m_steps.empty() && m_steps.back().key == row.key) {
      TSumIter &same = m_steps.back().step;
      same.Amount += row.amount;
      same.Balance += row.amount;
      b = same.Balance;
      continue;
    }
    m_steps.push_back({row.key, TSumIter(b, row.amount)});
    b = m_steps.back().step.Balance;
  }
  InTotal = in;
  OutTotal = out;
}

std::vector<TIterBalance::Entry>::const_iterator TIterBalance::LowerBound(const TIterBalanceKey &key) const
{
  return std::lower_bound(m_steps.begin(), m_steps.end(), key,
                          [](const Entry &e, const TIterBalanceKey &k) { return e.key < k; });
}

int TIterBalance::IndexOf(const TIterBalanceKey &key) const
{
  const auto it = LowerBound(key);
  return it != m_steps.end() && it->key == key ? int(it - m_steps.begin()) : -1;
}

TSumIter *TIterBalance::Find(const TIterBalanceKey &key) const
{
  const int index = IndexOf(key);
  return index < 0 ? nullptr : Step(index);
}

Money TIterBalance::BalanceBefore(int index) const
{
  if (index <= 0 || m_steps.empty())
    return OpeningBalance;
  return m_steps[size_t(std::min(index, Count()) - 1)].step.Balance;
}

void TIterBalance::RecalcFrom(int index)
{
  if (m_steps.empty())
    return;
  index = std::max(index, 0);
  Money b = BalanceBefore(index);
  for (size_t i = size_t(index); i < m_steps.size(); ++i)
    b = m_steps[i].step.Recalc(b);
}

void TIterBalance::Tally(Money amount, int sign)
{
  Money in = InTotal, out = OutTotal;
  if (amount >= Money())
    in = sign > 0 ? in + amount : in - amount;
  else
    out = sign > 0 ? out - amount : out + amount;
  const Money balance = sign > 0 ? Balance + amount : Balance - amount;
  InTotal = in;
  OutTotal = out;
  Balance = balance;
}

void TIterBalance::Drop(int index)
{
  Tally(m_steps[size_t(index)].step.Amount, -1);
  m_steps.erase(m_steps.begin() + index);
}

int TIterBalance::Insert(const TIterBalanceKey &key, Money amount)
{
  const int index = int(LowerBound(key) - m_steps.begin());
  const TSumIter step(BalanceBefore(index), amount);
  Tally(amount, 1);
  m_steps.insert(m_steps.begin() + index, Entry{key, step});
  return index;
}

void TIterBalance::Replace(const TIterBalanceKey &oldKey, const TIterBalanceKey &newKey, Money amount)
{
  int oldIndex = IndexOf(oldKey);
  if (oldIndex < 0)
    return;
  Drop(oldIndex);
  if (newKey != oldKey) {
    const int taken = IndexOf(newKey);
    if (taken >= 0) {
      Drop(taken);
      if (taken < oldIndex)
        oldIndex = taken;
    }
  }
  const int newIndex = Insert(newKey, amount);
  RecalcFrom(std::min(oldIndex, newIndex));
}

TSumIter *TIterBalance::Add(const TIterBalanceKey &key, Money amount)
{
  if (IndexOf(key) >= 0)
    Replace(key, key, amount);
  else
    RecalcFrom(Insert(key, amount));
  return Find(key);
}

void TIterBalance::Remove(const TIterBalanceKey &key)
{
  const int index = IndexOf(key);
  if (index < 0)
    return;
  Drop(index);
  RecalcFrom(index);
}
