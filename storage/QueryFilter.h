#pragma once
// Client-side filter and sort of an open result.
//
// Filter: conditions "Field op value" joined by AND / OR, with NOT and parentheses.
// op is one of = <> < > <= >= LIKE; a value is 'text' (quote doubled inside),
// #yyyy-mm-dd# (a date), a number, or NULL (with = or <>). Field names may be written
// [in brackets]. LIKE takes * or % for any run of characters and _ or ? for one.
// Texts compare without regard to letter case.
// Sort: "Field [ASC|DESC], ..."; nulls sort first.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

int CompareSqlValues(const QVariant &a, const QVariant &b);

class TRowFilter {
public:
  virtual ~TRowFilter() = default;
  using ValueOf = std::function<QVariant(int col)>;
  virtual bool Matches(const ValueOf &value) const = 0;
  // nullptr and the reason when the text does not parse or names an unknown field.
  static std::unique_ptr<TRowFilter> Parse(const QString &text, const QStringList &columns, QString *error);
};

struct TSortKey {
  int col = 0;
  bool descending = false;
};
// Empty with the reason in error when a field is unknown.
QVector<TSortKey> ParseSort(const QString &text, const QStringList &columns, QString *error);
