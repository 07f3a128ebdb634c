// Access (Jet) database files, as the Windows program left them, read through libmdb (mdbtools)
// into a database file of our own data layer.  Reading only: nothing here writes an Access file.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <stdexcept>
#include <utility>

namespace db {
class Connection;
}

namespace accessdb {

// What a file's first bytes say it is.
enum class FileKind {
    Other,  // not an Access file (our own file, an empty or unknown one)
    Jet3,   // Access 97 and earlier: text in the Windows code page
    Jet4,   // Access 2000 to 2003: Unicode text
    Ace,    // Access 2007 and later (.accdb written under an .mdb name)
};
FileKind KindOf(const QString& path);

// The Access file could not be read (damaged, cut short, encrypted, a format libmdb does not
// know).  The English text says what failed, for logs and tests.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text of an Access 97 file holds bytes that are no character of code page 950: the table,
// the row (1-based, in the order the file's pages hold them), the column, and the bytes from
// the first one that is none (at most two) at their offset in the value.
class UnreadableText : public ReadError {
public:
    UnreadableText(const QString& table, long row, const QString& column, const QByteArray& bytes, qsizetype offset)
        : ReadError(QStringLiteral("table %1, row %2, column %3: bytes %4 at offset %5 are no character of code page 950")
                        .arg(table).arg(row).arg(column, QString::fromLatin1(bytes.toHex(' '))).arg(offset).toStdString()),
          table(table), row(row), column(column), bytes(bytes)
    {
    }
    QString table;
    long row;
    QString column;
    QByteArray bytes;
};

// Called at the start of every table (rowsDone 0), every few hundred rows and at its end.
using ConvertProgress = std::function<void(const QString& table, long rowsDone, long rowsTotal)>;

// A unique key that the program declares for one of its own tables.
struct DeclaredKey {
    QString name;         // the index's name
    QStringList columns;  // in key order
    bool disallowNull = false;
};

// What the caller knows of the tables it expects.
struct ConvertOptions {
    // The program's own tables (by name, letter case ignored) with the unique keys it declares
    // for them.  Such a table gets exactly these keys, whatever the file holds: the file's
    // primary key and unique indexes on it become plain indexes.
    QHash<QString, QVector<DeclaredKey>> declaredKeys;
};

// Rows of the file that break a key the program declares: two rows with one value, or a Null
// where the key refuses one.  Nothing is converted.
class KeyConflict : public std::runtime_error {
public:
    KeyConflict(QString table, QStringList columns, QStringList value, bool null)
        : std::runtime_error("rows break a declared key"), table(std::move(table)), columns(std::move(columns)),
          value(std::move(value)), null(null)
    {
    }
    QString table;
    QStringList columns;
    QStringList value;  // the value twice in the table, a text per column
    bool null;          // the key holds a Null instead
};

// What a conversion did.
struct ConversionReport {
    int tables = 0;
    long rows = 0;
    // An index of the file (on a table the caller declared no keys for) that the new file does
    // not have, and why.
    struct LostIndex {
        enum Reason { ColumnsUnknown, DuplicateValues, Refused };
        QString table;
        QString index;
        Reason reason = Refused;
    };
    QVector<LostIndex> lostIndexes;
};

// Reads every user table of the Access file `source` into `target`, a new database file made
// here (it must not exist yet).  Each table is made by the data layer's own CREATE TABLE: its
// columns with their Jet types, declared text widths, Required, Allow Zero Length and default
// values; AutoNumber columns go on from the next number the file keeps for the table (never
// below their highest number); the indexes (primary key, unique and plain ones) as the table's
// definition pages declare them, under their names where the file's index names allow.  Every
// value is kept as stored: Null apart from "", text and memo whole (Jet 3 text read as code
// page 950, Big5, as Windows reads it: user-defined characters in the Private Use Area),
// numbers, currency and dates exact, a GUID as {8-4-4-4-12} hexadecimal.
// Throws ReadError when the Access file cannot be read whole, UnreadableText when a Jet 3 text
// holds bytes no character of the code page, KeyConflict when its rows break a declared key,
// db::DbError when `target` cannot be written; `target` may then be left behind half written,
// for the caller to remove.
ConversionReport ConvertToDatabase(const QString& source, const QString& target, const ConvertProgress& progress = {},
                                   const ConvertOptions& options = {});

// A GUID (Replication ID) from its 16 bytes as Access shows it: {12345678-1234-1234-1234-123456789ABC},
// the first three groups stored little-endian, the last two as the bytes stand.
QString GuidText(const QByteArray& bytes);

// One column as an Access file declares it.
struct DeclaredColumn {
    QString name;
    QString type;  // the Jet type as DDL writes it: "Text(50)", "nchar(4)", "Long", "Counter", "Memo", ...
    bool required = false;
    bool allowZeroLength = false;
    QString defaultValue;  // as Access keeps it ("0", "\"abc\"", "=Now()"); "" for none
};

// Makes a table as an Access file declares it, through the data layer's own CREATE TABLE and
// catalogue: the table every table read from an Access file is made as.
void CreateDeclaredTable(db::Connection& conn, const QString& table, const QVector<DeclaredColumn>& columns);

}  // namespace accessdb
