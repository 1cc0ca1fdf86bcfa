#pragma once
// The figures behind the income and expense charts: one item per month, person or
// category, adding up the rows' amounts in the base currency into income (the rows
// not below 0), expense (the others, as positive amounts), their total and balance.

#include "Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct TIncExpGraphItem {
  int Key = 0;
  QString Name;
  Money Total;    // every amount added
  Money Income;   // the amounts not below 0
  Money Expense;  // the amounts below 0, as positive amounts
  Money Balance;  // Income - Expense, kept by Add
  // Adds one row's amount in the base currency.
  void Add(Money amount);
};

class TIncExpGraphList {
public:
  int Count() const { return int(m_items.size()); }
  TIncExpGraphItem &Items(int index) { return *m_items[size_t(index)]; }
  const TIncExpGraphItem &Items(int index) const { return *m_items[size_t(index)]; }
  void Clear()
  {
    m_items.clear();
    m_months.clear();
  }

  // The first item of the key, the key and name, or the month of date (named
  // "yyyy-MM"); a new empty item at the end when there is none (FindOrAddByKeyName fills
  // key and name, FindOrAddByMonth the name, FindOrAddByKey leaves that to the caller).
  TIncExpGraphItem &FindOrAddByKey(int key);
  TIncExpGraphItem &FindOrAddByKeyName(int key, const QString &name);
  TIncExpGraphItem &FindOrAddByMonth(const QDate &date);

  // Ascending by name (the bytes of the text), by income, by expense.
  void SortByName();
  void SortBySecondValue();
  void SortByThirdValue();

private:
  std::vector<std::unique_ptr<TIncExpGraphItem>> m_items;
  QHash<int, TIncExpGraphItem *> m_months;  // the items of FindOrAddByMonth by year * 100 + month
};
