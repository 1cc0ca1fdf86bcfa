#include "DBAccess.h"
#include "DBAccessSupport.h"

#include <QRegularExpression>

// The tables and columns of a connection, and the changes of a column.

using namespace DbAccessSupport;

bool TDBConnect::TableExists(const QString &name, QStringList *list)
{
  if (!list) return false;
  list->clear();
  TBaseQuery q(this);
  if (!q.OpenSQL(QStringLiteral("SELECT name FROM pragma_table_list WHERE type='table' AND schema<>'temp' "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY schema, name")))
    return false;
  bool found = false;
  for (; !q.Eof(); q.Next()) {
    const QString t = q.FieldByName(QStringLiteral("name")).AsString();
    list->append(t);
    found = found || t.compare(name, Qt::CaseInsensitive) == 0;
  }
  return found;
}

bool TDBConnect::FieldExists(const QString &table, const QString &field, QStringList *list)
{
  if (!list) return false;
  list->clear();
  TBaseQuery q(this);
  if (!q.OpenSQL(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
    return false;
  bool found = false;
  for (; !q.Eof(); q.Next()) {
    const QString f = q.FieldByName(QStringLiteral("name")).AsString();
    list->append(f);
    found = found || f.compare(field, Qt::CaseInsensitive) == 0;
  }
  return found;
}

bool TBaseQuery::AlterColumn(const QString &table, const QString &column, const QString &type)
{
  // SQLite keeps any value in any column and does not enforce text widths, so
  // widening or retyping a column needs no rewrite: it is enough that it exists.
  (void)type;
  if (!m_connect) return false;
  QStringList fields;
  if (!m_connect->FieldExists(table, column, &fields)) {
    Fail(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2").arg(table, column), QStringLiteral("no such column"));
    return false;
  }
  return true;
}

// Jet column types as the program names them, in SQLite's terms.
static QString SqliteTypeOf(const QString &jetType)
{
  const QString t = jetType.trimmed();
  const int sp = t.indexOf(u' ');
  const QString head = (sp < 0 ? t : t.left(sp)).toLower();
  QString rest = sp < 0 ? QString() : t.mid(sp);
  QString base;
  if (head == u"integer" || head == u"long" || head == u"byte" || head == u"smallint" || head == u"bit" ||
      head == u"yesno" || head == u"counter" || head == u"short")
    base = QStringLiteral("INTEGER");
  else if (head == u"currency" || head == u"money") {
    base = QStringLiteral("INTEGER");  // ten-thousandths
    // "Currency default 12.5" keeps its meaning in ten-thousandths.
    static const QRegularExpression def(QStringLiteral("^\\s+default\\s+(-?[0-9.]+)\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = def.match(rest);
    if (m.hasMatch())
      rest = QStringLiteral(" DEFAULT ") + QString::number(Money::Parse(m.captured(1)).Raw());
  } else if (head == u"double" || head == u"single" || head == u"float" || head == u"real")
    base = QStringLiteral("REAL");
  else if (head == u"datetime" || head == u"date")
    base = QStringLiteral("TEXT");
  else
    base = QStringLiteral("TEXT COLLATE NOCASE");
  return base + rest;
}

bool TBaseQuery::AddColumn(const QString &table, const QString &column, const QString &type)
{
  if (!m_connect) return false;
  if (type.toLower().startsWith(QLatin1String("string"))) {
    // A text column that takes empty texts; SQLite sets no width.
    QStringList tables;
    if (!m_connect->TableExists(table, &tables))
      return true;  // no such table: nothing to do
    QString actual = table;
    for (const QString &t : tables)
      if (t.compare(table, Qt::CaseInsensitive) == 0) actual = t;
    return ExecSQL(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT COLLATE NOCASE")
                       .arg(QuoteIdent(actual), QuoteIdent(column)));
  }
  return ExecSQL(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(QuoteIdent(table), QuoteIdent(column), SqliteTypeOf(type)));
}
