/*
 * Keeps one list of statements in a function-local static, built on first use, so registrars may
 * add to it during static initialisation in whatever order they run.
 */
#include "SqlCatalog.h"

static QList<TSqlEntry> &Entries()
{
  static QList<TSqlEntry> entries;
  return entries;
}

void SqlCatalog::Add(const char *name, const char *text, const char *variants)
{
  const QString n = QString::fromUtf8(name).section(u'/', -1);
  const QString t = QString::fromUtf8(text);
  if (!variants) {
    Entries().append({n, t});
    return;
  }
  // Variants "A, B" turn "x.cpp:kDel" into entries "x.cpp:kDel[A]" and "x.cpp:kDel[B]", each with
  // its table name in place of %1.
  for (const QString &v : QString::fromUtf8(variants).split(u',', Qt::SkipEmptyParts))
    Entries().append({n + u'[' + v.trimmed() + u']', t.arg(v.trimmed())});
}

const QList<TSqlEntry> &SqlCatalog::All()
{
  return Entries();
}
