// The start-up schema passes over gConn.  Start-up calls, in this order:
//   checkfilever(progress);        // ends with CheckFactoryType and CheckFactoryTables on success
//   CheckFactoryTables(progress);
//   CheckMemberTable(progress);
// `progress` receives each progress text (start-up writes it into the about window's
// MessageLabel); every pass yields to the window system after each text.  A failing pass rolls
// its own transaction back, shows its message box and returns false; none of them throws.
// True when the pass (and those it runs) completed.
#pragma once

#include "platform/db/Db.h"

#include <QString>
#include <functional>

using SchemaProgress = std::function<void(const QString& text)>;

// Brings the customer, employee and contact tables up to the current layout.
bool checkfilever(const SchemaProgress& progress = {});
// Puts sample contact and delivery rows into an empty customer database.
bool CheckFactoryType(const SchemaProgress& progress = {});
// Creates the vendor contact table and brings the vendor table up to date.
bool CheckFactoryTables(const SchemaProgress& progress = {});
// Creates the member table and keeps its field order.
bool CheckMemberTable(const SchemaProgress& progress = {});

// What keeps a database file from being the program's data: the first base table it lacks, or
// the first base column missing from one (a column the upgrade replaces may be there under
// its new name).  "" when nothing is missing.
QString MissingProgramData(db::Connection& conn);

// An Access file's conversion at `path`, checked before it takes the name Tessarine.mdb: the
// base tables and columns are there, and the three passes bring it up to date on gConn (which
// must be closed; it is closed again on return) without a message of their own.  "" when it
// is the program's data, up to date; else what is wrong, for the user.
QString CheckConvertedDatabase(const QString& path, const SchemaProgress& progress = {});
