// STROKE made known to a connection of the layer.  Kept apart from the order itself
// (TextOrder.cpp), which calls no SQLite function: the extension other programs load
// (src/sqlite_stroke) is built from that file and reaches SQLite only through the host's table.
#include "platform/db/TextOrder.h"

namespace db {

namespace {

int strokeCollation(void*, int an, const void* a, int bn, const void* b)
{
    return CompareStroke(static_cast<const char*>(a), an, static_cast<const char*>(b), bn);
}

}  // namespace

int RegisterStrokeCollation(sqlite3* db)
{
    CompareStroke("a", 1, "b", 1);  // opens ICU's collator now, not inside a statement
    return sqlite3_create_collation_v2(db, kStrokeCollation, SQLITE_UTF8, nullptr, strokeCollation, nullptr);
}

}  // namespace db
