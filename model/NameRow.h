#pragma once
// Writing the own row of a stored object whose row holds its name alone.
#include "BusinessUT.h"

#include <functional>

// Writes obj's row in one database transaction: the row keyed obj.ID gets name
// (updateSql: name, ID) when it is there, else a row is inserted (insertSql: name) and
// obj.ID takes its key; then withRow() writes what goes with the row. When a step fails
// or raises (logged under where) nothing is kept and obj.ID is as it was.
bool SaveNameRow(TBaseObject &obj, const QString &name, const char *selectSql, const char *updateSql,
                 const char *insertSql, const char *where, const std::function<bool()> &withRow = {});
