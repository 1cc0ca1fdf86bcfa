#pragma once
// A page cache of 256 MiB for the connection of query while this lives, SQLite's
// default again afterwards. Work that touches most index pages of a large book (the
// deletes of a settlement, the entries of a long catch-up spread over years) keeps each
// page in memory instead of reading it again, or writing it out half way when the
// default cache fills with changed pages.

#include "BusinessUT.h"

class TLargeCache {
public:
  SQL_STATEMENT(SQL_LargeCache, "PRAGMA cache_size = -262144");
  SQL_STATEMENT(SQL_DefaultCache, "PRAGMA cache_size = -2000");

  explicit TLargeCache(TBaseQuery &query) : m_query(query) { m_query.ExecSQL(QString::fromUtf8(SQL_LargeCache)); }
  ~TLargeCache() { m_query.ExecSQL(QString::fromUtf8(SQL_DefaultCache)); }
  TLargeCache(const TLargeCache &) = delete;
  TLargeCache &operator=(const TLargeCache &) = delete;

private:
  TBaseQuery &m_query;
};
