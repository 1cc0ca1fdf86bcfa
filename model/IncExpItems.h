#pragma once
// The income and expense rows of a report period, as the income and expense report
// and the charts built on them read them: the statistics' rows with a non-zero
// amount, in the range of amounts the options set, each with its amount in the base
// currency and the names it is shown with, in the order a report asks for.
//
// A row whose currency has no known rate to the base currency keeps its own amount but
// adds nothing to any sum in the base currency; its currency is named in Unrated, for
// the note the report prints under its total.

#include "KeyOrder.h"
#include "Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class TReportSet;
class TStatistic;

struct RIncExpItem {
  // The numbers first, then the texts: no padding between them.
  int TransID = 0;
  int AcctID = 0;
  int CategoryID = 0;
  int CType = 0;  // 1 income, 2 expense
  int FatherID = 0;
  int TransObjectID = 0;  // the currency
  int PersonID = 0;
  bool Rated = true;
  QDate TransDate;
  Money Quant;       // in the row's currency; received money above 0
  Money LocalQuant;  // in the base currency; 0 when the currency has no rate
  QString CName;
  QString FatherCName;  // the parent's name; CName for a row without a parent
  QString Currency;     // the currency's name
  QString Person;       // "无" when none
  QString AcctName;     // "无" when none
  QString Description;  // at most 40 characters
};
static_assert(sizeof(RIncExpItem) <= 7 * 4 + 4 + 8 + 2 * 8 + 6 * sizeof(QString));
Q_DECLARE_TYPEINFO(RIncExpItem, Q_RELOCATABLE_TYPE);

class TIncExpItems {
public:
  // The longest description a report shows.
  static constexpr int DescriptionLength = 40;
  enum class TOrder {
    Report,  // kind, then the report's groupings, then by date or amount as asked
    Date,
    Person,
    Category,
  };

  // Reads the rows of the options' first period with stat's statement; false when the
  // query failed (the query layer has logged it). The items come in report order.
  bool Read(TStatistic &stat, const TReportSet &options);
  void Sort(TOrder order, const TReportSet &options);

  // Whether a row's amount passes the options' amount range: with the range on, above
  // the lower and below the upper limit, each only when set.
  static bool InAmountRange(Money absQuant, const TReportSet &options);
  // The name of the kind of income and expense (1 "收入", 2 "支出", 3 "投资", 4 "其它").
  static QString KindName(int ctype);

  QVector<RIncExpItem> Items;
  QStringList Unrated;  // currency names without a rate, in the order met

  // The most keys an order has: the report's groupings, date, amount and transaction,
  // and the order of the statement's rows after them.
  static constexpr int MaxKeys = KeyOrder::MaxKeys;
};

// Registers the book service that frees, at closing, what the reading of the rows keeps
// of the book (its categories, accounts and currencies).
void RegisterIncExpService();
