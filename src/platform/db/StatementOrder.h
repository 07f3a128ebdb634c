// What a list's SELECT says about the order of its rows.  When every term of its ORDER BY names
// a plain column of its base table (or it has none), the layer knows the order (RowSet::order,
// orderKnown): an added row can take its sorted place without a Requery (Recordset::PlaceRow),
// and a large list can be read on demand in that order.  When SQLite would answer the statement
// only by scanning the table and sorting, the layer reads the rows unsorted and sorts them
// itself by SQLite's own rules (layerSorts), which is quicker and gives the very same order.
//
// Texts are listed in stroke order (TextOrder.h): a term of an ORDER BY that names a NOCASE
// column is given "COLLATE STROKE" before the statement goes to SQLite (WithStrokeOrder), and
// the layer's own sorts of such a column compare the same way.
#pragma once

#include "platform/db/RowStore.h"

#include <QString>
#include <optional>
#include <sqlite3.h>

namespace db::detail {

struct RowSet;

// How a list ordered by a column of that declared collation compares its texts: stroke order
// for NOCASE, bytes for BINARY, nullopt for any other.
std::optional<TextCompare> TextOrderOf(const char* collation);
// The same for a column of a table; nullopt when there is no such column.
std::optional<TextCompare> ColumnTextOrder(sqlite3* db, const QString& table, const QString& column);

// The statement (SQLite's text) with every ORDER BY term that is a NOCASE column of the tables
// its SELECT reads - "c", "t.c", "[c] DESC" - given COLLATE STROKE; other terms as they stand.
QString WithStrokeOrder(sqlite3* db, const QString& sql);

// Sets the set's order, orderKnown and layerSorts (and then its statement, unsorted) for `sql`,
// the statement as the program wrote it.  For a set of rows with rowids, read with a cursor
// that can move back (SQLite always sorts a forward-only read itself).
void TakeStatementOrder(RowSet& set, const QString& sql);

}  // namespace db::detail
