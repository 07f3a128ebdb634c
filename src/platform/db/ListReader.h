// The rows of a recordset's list read in the list's order a stretch at a time, held by nobody:
// what a printout of a list of any length reads.
//
// A ListSource is taken from a recordset when the list is handed over.  A recordset that holds
// its rows (a static or in-memory one, or one with a Filter or Sort of its own) is read from
// them when a reader is made, as a clone then sees them, without moving the caller's cursor.  A
// forward-only list whose rows are still to be read is read from the file again, by its
// statement, from the row asked for: the source keeps the statement alone (not the recordset,
// whose rows would otherwise all be read at the next write), and nothing of the rows is kept, so
// the memory it takes does not grow with the list.  A reader's statement stays open between
// stretches and lets go of the file before anything is written on the connection (or at
// pause()); the next row then enters the statement again at its place.
#pragma once

#include "platform/db/Db.h"

#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {

class ListReader;

class ListSource {
public:
    ListSource() = default;  // no rows
    explicit ListSource(const Recordset& rs);

    QStringList fields() const;  // the list's fields, as the recordset names them
    // Whether its rows are read from the file as they are wanted (not held in memory).
    bool readsFile() const;
    // A reader of the named fields of each row (a name the list has not reads as Null).
    std::unique_ptr<ListReader> read(const QStringList& fields) const;

    struct Statement;

private:
    std::shared_ptr<const Recordset> held_;
    std::shared_ptr<const Statement> statement_;
};

class ListReader {
public:
    ~ListReader();
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    // The row at `position` (0-based, in the list's order) is read next.
    void seek(long position);
    long position() const;
    // The fields of the next row, in the order named; false past the last row.
    bool next(QVariantList& values);
    // Lets go of the file until the next row is read.
    void pause();
    // Whether the file was written since the reader was made, so that its rows may no longer be
    // the ones read before (never for rows held in memory).
    bool changed() const;

private:
    friend class ListSource;
    ListReader();
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace db
