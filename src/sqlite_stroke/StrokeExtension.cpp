// The stroke-order collation as an SQLite loadable extension, for a program other than
// Tessarine that reads or writes its data file: the sqlite3 shell (".load tess_stroke"),
// Python's sqlite3 module (conn.enable_load_extension(True); conn.load_extension(path)), DB
// Browser for SQLite (Preferences, Extensions).  With it they can use and keep the indexes
// lists are ordered by (TextOrder.h).
//
// It reaches SQLite only through the table of functions the host hands over (sqlite3ext.h), so
// it loads into any program that has SQLite, whether or not that program exports SQLite's own
// symbols; the order itself (TextOrder.cpp) calls no SQLite function.
#include "platform/db/TextOrder.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {

int strokeCollationOfExtension(void*, int an, const void* a, int bn, const void* b)
{
    return db::CompareStroke(static_cast<const char*>(a), an, static_cast<const char*>(b), bn);
}

}  // namespace

// The entry point SQLite looks for in "tess_stroke.so" when none is named: "sqlite3_" and the
// file name's letters, lower case, then "_init".
extern "C" __attribute__((visibility("default"))) int sqlite3_tessstroke_init(sqlite3* db, char** error,
                                                                                const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    const int rc = sqlite3_create_collation_v2(db, db::kStrokeCollation, SQLITE_UTF8, nullptr, strokeCollationOfExtension, nullptr);
    if (rc != SQLITE_OK && error)
        *error = sqlite3_mprintf("無法註冊排序方式 STROKE（錯誤 %d）", rc);
    return rc;
}
