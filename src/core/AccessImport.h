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

// The conversion options of the program's data: its own tables get the keys it declares.
accessdb::ConvertOptions ProgramConvertOptions();

// Checks the converted file (a file of ours at `path`) as the program's data and brings it up
// to date, before it takes the Access file's name: "" when it is the program's data; else what
// is wrong with it, said to the user.
using ConvertedFileCheck = std::function<QString(const QString& path)>;

struct AccessImportResult {
    bool done = false;
    // Done: the closing message (the tables and rows brought over, where the Access file is kept,
    // the indexes that could not be carried over).  Else what went wrong and what to do.
    QString text;
};

// Reads the Access file at `path` into a new file of ours (written beside it under a name of
// its own), checks it with `check` and puts it in place only when whole and checked, keeps the
// Access file under KeptAccessFileName, and reports each table and its rows through `progress`.
// When it fails the Access file is left as it was and nothing else left behind.  The file is
// read by a child process: one that crashes, or says nothing for `quiet`, has failed to read it.
// `reader` reads it there (empty: accessdb::ConvertToDatabase with ProgramConvertOptions).
using AccessReader = std::function<accessdb::ConversionReport(const QString& source, const QString& target,
                                                              const accessdb::ConvertProgress& progress)>;
AccessImportResult BringOverAccessFile(const QString& path, const std::function<void(const QString&)>& progress,
                                       std::chrono::milliseconds quiet = std::chrono::seconds(60),
                                       const AccessReader& reader = {}, const ConvertedFileCheck& check = {});
