// Inside the data layer: what the catalogue's files share.  The catalogue is kept in four:
// Catalog.cpp reads and writes it (SQLite's schema with our table of what SQLite has no place
// for), CatalogDdl.cpp runs Jet DDL and rebuilds a table that ALTER TABLE cannot change,
// CatalogTriggers.cpp makes the triggers that number identity columns and refuse what Jet
// refuses, and CatalogProperties.cpp holds Connection's calls on tables and columns.
#pragma once

#include "platform/db/DbImpl.h"

namespace db::detail {

// A text column of the statement's current row; a null string for Null.
QString textAt(sqlite3_stmt* s, int col);
// The greatest ordinal position of the columns; -1 when there are none.
int maxOrdinal(const QVector<CatColumn>& cols);

}  // namespace db::detail
