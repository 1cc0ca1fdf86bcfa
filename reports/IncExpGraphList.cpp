/*
 * Collects signed amounts into chart items that are found or created on demand, then sorted for
 * display. The list owns each item through its own pointer, so references handed out and the month
 * index stay valid while the list grows or is sorted, until Clear; positions do not.
 */
#include "IncExpGraphList.h"

#include <algorithm>

void TIncExpGraphItem::Add(Money amount)
{
  Total += amount;
  // Adding 100 and then -30 leaves Income 100, Expense 30 and both Total and Balance 70.
  if (amount.Raw() >= 0)
    Income += amount;
  else
    Expense -= amount;
  Balance = Income - Expense;
}

namespace {
template <class Pred> TIncExpGraphItem *FindIf(std::vector<std::unique_ptr<TIncExpGraphItem>> &items, Pred pred)
{
  const auto it = std::find_if(items.begin(), items.end(), [&pred](const auto &item) { return pred(*item); });
  return it == items.end() ? nullptr : it->get();
}
}

TIncExpGraphItem &TIncExpGraphList::FindOrAddByKey(int key)
{
  if (TIncExpGraphItem *item = FindIf(m_items, [key](const TIncExpGraphItem &i) { return i.Key == key; }))
    return *item;
  // The new item still has Key 0; until the caller sets it, another search for the same key adds a
  // second item.
  m_items.push_back(std::make_unique<TIncExpGraphItem>());
  return *m_items.back();
}

TIncExpGraphItem &TIncExpGraphList::FindOrAddByKeyName(int key, const QString &name)
{
  if (TIncExpGraphItem *item =
          FindIf(m_items, [key, &name](const TIncExpGraphItem &i) { return i.Key == key && i.Name == name; }))
    return *item;
  m_items.push_back(std::make_unique<TIncExpGraphItem>());
  m_items.back()->Key = key;
  m_items.back()->Name = name;
  return *m_items.back();
}

TIncExpGraphItem &TIncExpGraphList::FindOrAddByMonth(const QDate &date)
{
  // An unknown month gets a null entry, filled through the reference below; March 2024 has the key
  // 202403.
  TIncExpGraphItem *&item = m_months[date.year() * 100 + date.month()];
  if (!item) {
    m_items.push_back(std::make_unique<TIncExpGraphItem>());
    item = m_items.back().get();
    item->Name = date.toString(QStringLiteral("yyyy-MM"));
  }
  return *item;
}

void TIncExpGraphList::SortByName()
{
  // For names written "yyyy-MM" the order of bytes is also the order of time.
  std::sort(m_items.begin(), m_items.end(),
            [](const auto &a, const auto &b) { return a->Name.toUtf8() < b->Name.toUtf8(); });
}

void TIncExpGraphList::SortBySecondValue()
{
  // Items with equal income may end up in any order, as std::sort is not stable.
  std::sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
    return std::abs(a->Income.Raw()) < std::abs(b->Income.Raw());
  });
}

void TIncExpGraphList::SortByThirdValue()
{
  std::sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
    return std::abs(a->Expense.Raw()) < std::abs(b->Expense.Raw());
  });
}
