#include "IterBalance.h"

#include <algorithm>
#include <utility>
#include <vector>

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
// The yyyymmdd number of a stored date ("yyyy-MM-dd", maybe followed by a time) in
// text of either width, read without the general date parser: a register reads one
// per row. False when the text has another form.
template <class Char>
bool DayOfText(const Char *s, qsizetype size, qint32 &day)
{
  if (size < 10 || s[4] != '-' || s[7] != '-')
    return false;
  day = 0;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    const auto c = s[i];
    if (c < '0' || c > '9')
      return false;
    day = day * 10 + (c - '0');
  }
  return true;
}

qint32 DayOf(const TField &field)
{
  const QVariant v = field.Value();
  qint32 day = 0;
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString();
    if (DayOfText(s.utf16(), s.size(), day))
      return day;
  }
  return IterBalanceKey(0, field.AsDate()).Day;
}
}

qint32 DayOfStoredDate(QByteArrayView text)
{
  qint32 day = 0;
  return DayOfText(text.data(), text.size(), day) ? day : 0;
}

TIterBalance::~TIterBalance() = default;

void TIterBalance::Clear()
{
  m_steps.clear();
  m_detailsRead = false;
  ResetTotals();
}

void TIterBalance::ResetTotals()
{
  InTotal = Money();
  OutTotal = Money();
  ColumnTotal = Money();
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
  Steps steps;
  for (query->First(); !query->Eof(); query->Next())
    steps.push_back(
        {{DayOf(dateField), idField.AsLargeInt()}, TSumIter(Money(), amountField.AsCurrency()), 0, Money()});
  Build(steps, opening);
}

bool TIterBalance::LoadFromCursor(TRowCursor &cursor, Money opening)
{
  Steps steps;
  Money total;
  if (!ReadRows(cursor, steps, false, total))
    return false;
  Take(steps, opening, total);
  return true;
}

bool TIterBalance::LoadFromCursors(TRowCursor &transactions, TRowCursor &amounts, TRowCursor *totals, Money opening)
{
  Steps steps;
  Money total;
  if (!ReadRows(transactions, steps, true, total))
    return false;
  // The steps' positions by transaction. The rows of amounts come in another order
  // than the steps' (an index's by date within an account), mostly that of the
  // transactions: the position after the last one found is tried before a search.
  std::vector<std::pair<qint64, size_t>> byID(steps.size());
  for (size_t i = 0; i < steps.size(); ++i)
    byID[i] = {steps[i].key.ID, i};
  std::sort(byID.begin(), byID.end());
  const auto addAll = [&](TRowCursor &rows, const QString &valueName, bool toColumn) {
    TField idField, valueField;
    size_t next = 0;
    while (rows.Next()) {
      if (!idField.IsValid()) {
        idField = rows.FieldByName(IDField);
        valueField = rows.FieldByName(valueName);
      }
      const qint64 id = rows.IntegerOf(idField.Index());
      size_t at = next;
      if (at >= byID.size() || byID[at].first != id) {
        const auto found = std::lower_bound(byID.begin(), byID.end(), std::pair<qint64, size_t>(id, 0));
        if (found == byID.end() || found->first != id)
          continue;
        at = size_t(found - byID.begin());
      }
      Entry &step = steps[byID[at].second];
      const Money value = rows.AmountOf(valueField.Index());
      if (toColumn) {
        step.column += value;
        total += value;
      } else {
        step.step.Amount += value;
      }
      next = at;
    }
    return !rows.Failed();
  };
  if (!addAll(amounts, AmountField, false) || (totals && !addAll(*totals, TotalField, true)))
    return false;
  Take(steps, opening, total);
  return true;
}

bool TIterBalance::ReadRows(TRowCursor &cursor, Steps &steps, bool keysOnly, Money &total) const
{
  TField idField, dateField, amountField, totalField, typeField;
  while (cursor.Next()) {
    if (!idField.IsValid()) {
      idField = cursor.FieldByName(IDField);
      dateField = cursor.FieldByName(DateField);
      if (!keysOnly) {
        amountField = cursor.FieldByName(AmountField);
        if (!TotalField.isEmpty())
          totalField = cursor.FieldByName(TotalField);
      }
      if (!TypeField.isEmpty())
        typeField = cursor.FieldByName(TypeField);
    }
    // Integers and dates straight from the row; anything else through the fields.
    const qint64 id = cursor.IntegerOf(idField.Index());
    const Money column = totalField.IsValid() ? cursor.AmountOf(totalField.Index()) : Money();
    total += column;
    const Money amount = amountField.IsValid() ? cursor.AmountOf(amountField.Index()) : Money();
    // A further row of the transaction just read is more of its amount (its date is
    // the transaction's).
    if (!steps.empty() && steps.back().key.ID == id) {
      steps.back().step.Amount += amount;
      steps.back().column += column;
      continue;
    }
    const qint64 type = typeField.IsValid() ? cursor.IntegerOf(typeField.Index()) : 0;
    QByteArrayView date;
    qint32 day = 0;
    if (!cursor.Utf8At(dateField.Index(), date) || !DayOfText(date.data(), date.size(), day))
      day = DayOf(dateField);
    steps.push_back({{day, id}, TSumIter(Money(), amount), int(type), column});
  }
  return !cursor.Failed();
}

void TIterBalance::Take(Steps &steps, Money opening, Money total)
{
  Build(steps, opening);
  ColumnTotal = total;
  m_detailsRead = !TypeField.isEmpty();
}

void TIterBalance::Build(Steps &steps, Money opening)
{
  // The register lists come in key order, or in a few runs of it; anything else is put
  // in order here. Rows of one key are summed into one step, so their order does not
  // matter: no stable sort, which would take a second copy of a long list.
  const auto byKey = [](const Entry &a, const Entry &b) { return a.key < b.key; };
  const auto byDay = [](const Entry &a, const Entry &b) { return a.key.Day < b.key.Day; };
  if (std::is_sorted(steps.begin(), steps.end(), byDay)) {
    // Read from an index by date: only the rows within a day may be out of order.
    for (auto day = steps.begin(); day != steps.end();) {
      const auto next = std::find_if(day, steps.end(), [d = day->key.Day](const Entry &e) { return e.key.Day != d; });
      if (!std::is_sorted(day, next, byKey))
        std::sort(day, next, byKey);
      day = next;
    }
  } else {
    std::sort(steps.begin(), steps.end(), byKey);
  }
  // The steps are summed and tallied in place, rows of one key into the first of them.
  Money in, out, b = opening;
  auto kept = steps.begin();
  for (auto it = steps.begin(); it != steps.end(); ++it) {
    const Money amount = it->step.Amount;
    if (amount >= Money())
      in += amount;
    else
      out -= amount;
    if (it != steps.begin() && std::prev(kept)->key == it->key) {
      TSumIter &same = std::prev(kept)->step;
      same.Amount += amount;
      same.Balance += amount;
      std::prev(kept)->column += it->column;
      b = same.Balance;
      continue;
    }
    if (kept != it)
      *kept = *it;
    b = kept->step.Recalc(b);
    ++kept;
  }
  steps.erase(kept, steps.end());
  Clear();
  OpeningBalance = opening;
  InTotal = in;
  OutTotal = out;
  m_steps = std::move(steps);
}

TIterBalance::Steps::const_iterator TIterBalance::LowerBound(const TIterBalanceKey &key) const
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

void TallyAmount(Money amount, int sign, Money &inTotal, Money &outTotal, Money &balanceTotal)
{
  Money in = inTotal, out = outTotal;
  if (amount >= Money())
    in = sign > 0 ? in + amount : in - amount;
  else
    out = sign > 0 ? out - amount : out + amount;
  const Money balance = sign > 0 ? balanceTotal + amount : balanceTotal - amount;
  inTotal = in;
  outTotal = out;
  balanceTotal = balance;
}

void TIterBalance::Tally(Money amount, int sign) { TallyAmount(amount, sign, InTotal, OutTotal, Balance); }

void TIterBalance::Drop(int index)
{
  m_detailsRead = false;
  Tally(m_steps[size_t(index)].step.Amount, -1);
  m_steps.erase(m_steps.begin() + index);
}

int TIterBalance::Insert(const TIterBalanceKey &key, Money amount)
{
  const int index = int(LowerBound(key) - m_steps.begin());
  const TSumIter step(BalanceBefore(index), amount);
  Tally(amount, 1);
  m_steps.insert(m_steps.begin() + index, Entry{key, step, 0, Money()});
  m_detailsRead = false;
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
