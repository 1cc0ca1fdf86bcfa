/*
 * Keeps a running balance in two levels: the net amount of a day, loaded for the whole range at
 * once, and the rows within a day, read on demand into m_steps. BalanceAfter adds a day's opening
 * balance from m_before to the steps up to the asked row. Add, Remove and Replace change the
 * steps, the day's net and the totals together, and Move empties m_before so that the next
 * question rebuilds it. m_days is filled by Load and not changed by edits.
 */
#include "DayBalance.h"

#include "TranslList.h"

#include <algorithm>
#include <limits>

namespace {
// The Day of a row's stored date: read straight from its text, else through its field.
qint32 DayOfRow(const TRowCursor &rows, const TField &date)
{
  QByteArrayView text;
  // A day of 0 means the text gave no date, and the field is then converted instead.
  if (rows.Utf8At(date.Index(), text))
    if (const qint32 day = DayOfStoredDate(text))
      return day;
  return IterBalanceKey(0, date.AsDate()).Day;
}
}  // namespace

// Balance is left alone, as are the kind, account and currency of the last load.
void TDayBalance::Clear()
{
  m_days.Clear();
  m_net.clear();
  m_before.clear();
  m_steps.clear();
  InTotal = OutTotal = OpeningBalance = Money();
}

bool TDayBalance::Load(TRegisterList kind, int acct, int currency, const QDate &begin, const QDate &end, Money opening)
{
  Clear();
  const char *sums = TTranslList::DaySumsSqlOf(kind);
  if (!sums)
    return false;
  m_kind = kind;
  m_acct = acct;
  m_currency = currency;
  OpeningBalance = opening;
  TRowCursor rows(CurrentConnection(), QString::fromUtf8(sums), {acct, begin, end, currency});
  std::map<qint32, int> counts;
  qint64 net = 0, moved = 0;  // of the whole list, in ten-thousandths
  TField date, curr, n, netField, movedField, part;
  // Sums beyond what an amount holds leave the register to read its rows instead.
  bool exact = true;
  // The addition stands before "&& exact" so that a later sum that fits cannot set the flag back
  // to true. A wrapped value may be stored, but the load then fails and clears everything.
  const auto add = [&exact](qint64 &to, qint64 amount) { exact = !__builtin_add_overflow(to, amount, &to) && exact; };
  try {
    while (exact && rows.Next()) {
      if (!date.IsValid()) {
        date = rows.Field(0);
        curr = rows.Field(1);
        n = rows.Field(2);
        netField = rows.Field(3);
        movedField = rows.Field(4);
        part = rows.Field(5);
      }
      if (part.AsInteger() == 2) {
        exact = false;
        break;
      }
      const qint32 day = DayOfRow(rows, date);
      qint64 rowNet = rows.AmountOf(netField.Index()).Raw(), rowMoved = rows.AmountOf(movedField.Index()).Raw();
      // Rows in another currency still count as places of the list, but move nothing.
      const bool own = !curr.IsNull() && curr.AsInteger() == currency;
      // Corrects the sums of the other rows and adds no place. With a first side of -100 already
      // counted and an own amount of +100, net changes by +200 and moved by 0: -100 and 100 become
      // 100 and 100, so 100 came in and nothing went out.
      if (part.AsInteger() == 1) {
        // A row with the account on both sides: its first side's amount out, its own in.
        const qint64 counted = own ? rowNet : 0;
        rowNet = rowMoved;
        add(rowNet, -counted);
        rowMoved = std::abs(rowMoved) - std::abs(counted);
      } else {
        counts[day] += n.AsInteger();
        if (!own)
          rowNet = rowMoved = 0;
      }
      add(net, rowNet);
      add(moved, rowMoved);
      qint64 dayNet = m_net[day].Raw();
      add(dayNet, rowNet);
      m_net[day] = Money::FromRaw(dayNet);
    }
  } catch (const EMoneyOverflow &) {  // a stored amount out of range
    exact = false;
  }
  // What came in and what went out: (moved + net) / 2 and (moved - net) / 2.
  const __int128 in = (__int128(moved) + net) / 2, out = (__int128(moved) - net) / 2;
  // A failed read ends the loop just as the last row does, so it has to be asked for separately.
  if (!exact || rows.Failed() || in > Money::MaxRaw || out > Money::MaxRaw) {
    Clear();
    return false;
  }
  // The map runs through the days in increasing order, which Append needs.
  for (const auto &[day, count] : counts)
    m_days.Append(day, count);
  InTotal = Money::FromRaw(qint64(in));
  OutTotal = Money::FromRaw(qint64(out));
  return true;
}

int TDayBalance::PlaceOfID(qint64 id) const
{
  TRowCursor rows(CurrentConnection(), QString::fromUtf8(TTranslList::SQL_TransDate), {id});
  if (!rows.Next())
    return -1;
  return m_days.PlaceOfDay(DayOfRow(rows, rows.Field(0)));
}

namespace {
// Rows of one transaction make one step of their summed amount, in id order.
template <class TSteps> TSteps SummedSteps(TSteps steps)
{
  // Sorting brings equal ids together, since only neighbours are joined: 7:+5, 3:+1, 7:-2 become
  // 3:+1, 7:+3.
  std::sort(steps.begin(), steps.end(), [](const auto &a, const auto &b) { return a.ID < b.ID; });
  TSteps summed;
  for (const auto &step : steps) {
    if (!summed.empty() && summed.back().ID == step.ID)
      summed.back().Amount += step.Amount;
    else
      summed.push_back(step);
  }
  return summed;
}
}  // namespace

void TDayBalance::ReadSteps(qint32 firstDay, qint32 lastDay, QHash<qint32, TSteps> &into) const
{
  const QDate first = DateOfDay(firstDay), last = DateOfDay(lastDay);
  if (!first.isValid() || !last.isValid())
    return;
  const std::unique_ptr<TRowCursor> cursor = TTranslList::OpenSteps(m_kind, m_acct, m_currency, first, last);
  TRowCursor &rows = *cursor;
  TField date, id, amount;
  while (rows.Next()) {
    if (!id.IsValid()) {
      date = rows.FieldByName(QStringLiteral("TransDate"));
      id = rows.FieldByName(QStringLiteral("ID"));
      amount = rows.FieldByName(QStringLiteral("IterBala"));
    }
    // With a single day asked for, the date of the row need not be parsed.
    const qint32 day = firstDay == lastDay ? firstDay : DayOfRow(rows, date);
    into[day].push_back({rows.IntegerOf(id.Index()), rows.AmountOf(amount.Index())});
  }
}

TDayBalance::TSteps &TDayBalance::StepsOf(qint32 day)
{
  const auto found = m_steps.find(day);
  if (found != m_steps.end())
    return *found;
  QHash<qint32, TSteps> read;
  ReadSteps(day, day, read);
  // A day without rows is stored as well, so it is not read again. The reference points into
  // m_steps and holds only until another day is inserted.
  return *m_steps.insert(day, SummedSteps(read.value(day)));
}

void TDayBalance::PrepareRows(int first, int last)
{
  const std::vector<qint32> days = m_days.DaysOf(first, last);
  if (days.empty())
    return;
  QHash<qint32, TSteps> read;
  ReadSteps(days.front(), days.back(), read);
  // Days already held keep their steps, which may carry edits made since they were read.
  for (const qint32 day : days)
    if (!m_steps.contains(day))
      m_steps.insert(day, SummedSteps(read.value(day)));
}

void TDayBalance::Prepare(qint32 day) { StepsOf(day); }

Money TDayBalance::BalanceBefore(qint32 day)
{
  // With an opening balance of 100, day 10 moving +5 and day 12 moving -3, the entries are (10,
  // 100), (12, 105) and (max, 102). Day 11 finds 105 and day 13 finds 102; the last entry
  // guarantees that the search finds something.
  if (m_before.empty()) {
    Money b = OpeningBalance;
    m_before.reserve(m_net.size());
    for (const auto &[d, amount] : m_net) {
      m_before.emplace_back(d, b);
      b += amount;
    }
    m_before.emplace_back(std::numeric_limits<qint32>::max(), b);
  }
  const auto it = std::lower_bound(m_before.cbegin(), m_before.cend(), day,
                                   [](const std::pair<qint32, Money> &e, qint32 d) { return e.first < d; });
  return it->second;
}

// On false, balance keeps its old value. The steps are in id order, so the search ends at the
// first greater id.
bool TDayBalance::BalanceAfter(const TIterBalanceKey &key, Money &balance)
{
  const TSteps &steps = StepsOf(key.Day);
  Money b = BalanceBefore(key.Day);
  for (const TStep &step : steps) {
    b += step.Amount;
    if (step.ID == key.ID) {
      balance = b;
      return true;
    }
    if (step.ID > key.ID)
      break;
  }
  return false;
}

void TDayBalance::Tally(Money amount, int sign) { TallyAmount(amount, sign, InTotal, OutTotal, Balance); }

// A change shifts the opening balance of the later days, so the list is dropped whole; several
// edits in a row cost one rebuild.
void TDayBalance::Move(qint32 day, Money amount)
{
  m_net[day] += amount;
  m_before.clear();
}

void TDayBalance::Add(const TIterBalanceKey &key, Money amount)
{
  const auto found = m_steps.find(key.Day);
  if (found != m_steps.end()) {
    TSteps &steps = *found;
    auto it =
        std::lower_bound(steps.begin(), steps.end(), key.ID, [](const TStep &step, qint64 id) { return step.ID < id; });
    // The old amount is taken back before the new one counts: replacing 5 by 8 moves the day by -5
    // and then +8. In a day not read the old row cannot be found, and its amount would stay
    // counted.
    if (it != steps.end() && it->ID == key.ID) {
      Tally(it->Amount, -1);
      Move(key.Day, -it->Amount);
      it->Amount = amount;
    } else {
      steps.insert(it, {key.ID, amount});
    }
  }
  Tally(amount, 1);
  Move(key.Day, amount);
}

void TDayBalance::Remove(const TIterBalanceKey &key)
{
  const auto found = m_steps.find(key.Day);
  // Without the day's steps the amount to take back is unknown, so nothing changes, the totals
  // included.
  if (found == m_steps.end())
    return;
  TSteps &steps = *found;
  const auto it = std::find_if(steps.begin(), steps.end(), [&key](const TStep &step) { return step.ID == key.ID; });
  if (it == steps.end())
    return;
  Tally(it->Amount, -1);
  Move(key.Day, -it->Amount);
  steps.erase(it);
}

// The two keys may lie on different days. When the old row is not found, this amounts to a plain
// Add.
void TDayBalance::Replace(const TIterBalanceKey &oldKey, const TIterBalanceKey &newKey, Money amount)
{
  Remove(oldKey);
  Add(newKey, amount);
}
