#pragma once
// Every statement the program runs is a named constant in the class that runs it,
// declared with SQL_STATEMENT so that it is also listed here; a test prepares each
// listed statement against a fresh book, so a typo in a rarely run statement fails
// in the build, not in a user's book.
//
// A statement that runs against several tables of the same shape is written with
// %1 and registered with the table names it is used with (SQL_STATEMENT_FOR).

#include <QList>
#include <QString>
#include <QStringList>

struct TSqlEntry {
  QString name;   // file and constant name
  QString text;   // the statement with each variant filled in
};

class SqlCatalog {
public:
  static void Add(const char *name, const char *text, const char *variants = nullptr);
  static const QList<TSqlEntry> &All();
};

struct SqlRegistrar {
  SqlRegistrar(const char *name, const char *text, const char *variants = nullptr)
  {
    SqlCatalog::Add(name, text, variants);
  }
};

// A statement's text as the query functions take it.
inline QString Sql(const char *text) { return QString::fromUtf8(text); }

#define SQL_STATEMENT(Name, Text)            \
  static constexpr const char Name[] = Text; \
  static inline const SqlRegistrar Name##_registered { __FILE__ ":" #Name, Text }

// A stored date (a day, or a day with its time) up to and including the day given by a
// parameter holding a DateBoundText: '~' sorts after every time of day.
#define KV_UP_TO_DAY(Param) "<" Param "||'~'"

// Variants: a comma-separated list of what %1 stands for.
#define SQL_STATEMENT_FOR(Name, Text, Variants) \
  static constexpr const char Name[] = Text;    \
  static inline const SqlRegistrar Name##_registered { __FILE__ ":" #Name, Text, Variants }
