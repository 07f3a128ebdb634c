// A Tessarine.mdb that the Windows program left in Access (Jet) format: read once, before
// start-up opens the database, into a file of ours that then takes its name.
#pragma once

#include "platform/access/AccessFile.h"

#include <QString>
#include <chrono>
#include <functional>

// Whether the file is an Access database file (Jet 3, Jet 4 or a later Access format).
bool IsAccessFile(const QString& path);

// The name the Access file is kept under beside the new one: "Tessarine-Access-<yyyyMMdd>.mdb"
// of today's date, "-2", "-3", ... added when a file of that name is there already.
QString KeptAccessFileName(const QString& folder);

// Reads the Access file at `path` into a new file of ours (written beside it under a name of
// its own and put in place only when whole), keeps the Access file under KeptAccessFileName,
// and reports each table and its rows through `progress`.  Returns "" when done; else the
// text to show, with the Access file left as it was and nothing else left behind.  The file is
// read by a child process: one that crashes, or says nothing for `quiet`, has failed to read it.
// `reader` reads it there (empty: accessdb::ConvertToDatabase).
using AccessReader = std::function<void(const QString& source, const QString& target, const accessdb::ConvertProgress& progress)>;
QString BringOverAccessFile(const QString& path, const std::function<void(const QString&)>& progress,
                            std::chrono::milliseconds quiet = std::chrono::seconds(60), const AccessReader& reader = {});
