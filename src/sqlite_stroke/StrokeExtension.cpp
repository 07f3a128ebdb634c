// The stroke-order collation as an SQLite extension, for a program other than Tessarine that
// reads or writes its data file: the sqlite3 shell takes it with
//     .load /path/to/tess_stroke
// and can then use and keep the indexes lists are ordered by (TextOrder.h).
#include "platform/db/TextOrder.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {

int strokeCollationOfExtension(void*, int an, const void* a, int bn, const void* b)
{
    return db::CompareStroke(static_cast<const char*>(a), an, static_cast<const char*>(b), bn);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char**, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation_v2(db, db::kStrokeCollation, SQLITE_UTF8, nullptr, strokeCollationOfExtension, nullptr);
}
