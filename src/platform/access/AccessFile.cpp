#include "platform/access/AccessFile.h"

#include "platform/db/Db.h"
#include "platform/text/VbText.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <mdbtools.h>
#include <vector>

namespace accessdb {

namespace {

constexpr int kRowOffsetMask = 0x1fff;  // a row's start on its page, without the flags
constexpr int kLongValueHeader = 12;    // memo and OLE: length and flags, then the page row
constexpr long kProgressStep = 500;
constexpr int kBatchRowsMost = 100;      // rows written by one INSERT
constexpr int kBoundValuesMost = 30000;  // under SQLite's limit of bound values in a statement

struct HandleCloser {
    void operator()(MdbHandle* m) const { mdb_close(m); }
};
struct TableFreer {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using Handle = std::unique_ptr<MdbHandle, HandleCloser>;
using Table = std::unique_ptr<MdbTableDef, TableFreer>;

[[noreturn]] void fail(const QString& what)
{
    throw ReadError(what.toStdString());
}

QString bracketed(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// ---- values as the file stores them ---------------------------------------------------------

// Jet 4 text: UCS-2 little-endian, or "compressed" (FF FE first): one byte per character from
// U+0001 to U+00FF, a zero byte switching between that and two bytes per character.
QString jet4Text(const unsigned char* p, size_t n)
{
    std::u16string out;
    out.reserve(n);
    if (n >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        bool compressed = true;
        for (size_t i = 2; i < n;) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                out.push_back(char16_t(p[i]));
                ++i;
            } else if (i + 1 < n) {
                out.push_back(char16_t(p[i] | (p[i + 1] << 8)));
                i += 2;
            } else {
                break;
            }
        }
    } else {
        for (size_t i = 0; i + 1 < n; i += 2)
            out.push_back(char16_t(p[i] | (p[i + 1] << 8)));
    }
    return QString::fromStdU16String(out);
}

// A text of the file held bytes that are no character of its code page: where they begin.
struct NoCharacter {
    qsizetype at;
};

// A name or a property as libmdb hands it over, in UTF-8.  A Jet 3 file keeps them in the code
// page as well: libmdb passes their bytes through unchanged (as ISO-8859-1, set when the file
// is opened) and they are read here like every other Jet 3 text.
// A name as a Jet 3 file keeps it, in code page 950.
QString jet3Name(const QByteArray& bytes)
{
    qsizetype at = 0;
    if (std::optional<QString> text = vb::FromCp950Exact(bytes, &at))
        return *text;
    fail(QStringLiteral("a name or property whose bytes %1 are no character of code page 950").arg(QString::fromLatin1(bytes.toHex(' '))));
}

QString mdbText(MdbHandle* mdb, const char* s)
{
    if (mdb->f->jet_version != MDB_VER_JET3)
        return QString::fromUtf8(s);
    return jet3Name(QString::fromUtf8(s).toLatin1());
}

template <typename T>
T readLittle(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);  // the files are little-endian, as this machine is
    return v;
}

// A date: days since 1899-12-30 (before it: negative), the fraction the time of day.
QDateTime jetDate(double td)
{
    double day = std::trunc(td);
    qint64 secs = std::llround(std::fabs(td - day) * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        day += 1;
    }
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(day)), QTime(0, 0).addSecs(int(secs)));
}

// A Single as the shortest decimal that reads back as the same Single (what Access shows),
// held as a double.
double singleValue(float f)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return QByteArray(buf, int(r.ptr - buf)).toDouble();
}

// Currency: a 64-bit whole number of ten-thousandths.
double currencyValue(const unsigned char* p)
{
    const qint64 v = readLittle<qint64>(p);
    const quint64 mag = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    const QString text = QStringLiteral("%1%2.%3")
                             .arg(v < 0 ? QStringLiteral("-") : QString())
                             .arg(mag / 10000)
                             .arg(qulonglong(mag % 10000), 4, 10, QLatin1Char('0'));
    return text.toDouble();
}

// ---- reading a table -------------------------------------------------------------------------

class TableReader {
public:
    explicit TableReader(MdbHandle* mdb) : mdb_(mdb) {}

    // The bytes of a memo or OLE value: inline, on one other page or on a chain of pages.
    QByteArray longValue(const unsigned char* field, int size)
    {
        if (size < kLongValueHeader)
            return {};
        const quint32 head = readLittle<quint32>(field);
        const quint32 length = head & 0x3fffffff;
        if (head & 0x80000000)
            return QByteArray(reinterpret_cast<const char*>(field) + kLongValueHeader, size - kLongValueHeader);
        qint32 pgRow = readLittle<qint32>(field + 4);
        QByteArray out;
        if (head & 0x40000000) {
            const auto [buf, len] = pageRow(pgRow);
            out = QByteArray(buf, len);
        } else if ((head & 0xff000000) == 0) {
            int pages = 0;
            while (pgRow != 0) {
                if (++pages > 100000)
                    fail(QStringLiteral("a memo's pages run in a circle"));
                const auto [buf, len] = pageRow(pgRow);
                if (len < 4)
                    fail(QStringLiteral("a memo page too short"));
                out.append(buf + 4, len - 4);
                pgRow = readLittle<qint32>(reinterpret_cast<const unsigned char*>(buf));
                if (quint32(out.size()) > length)
                    break;
            }
        } else {
            fail(QStringLiteral("a memo with unknown flags %1").arg(head >> 24, 0, 16));
        }
        if (quint32(out.size()) < length)
            fail(QStringLiteral("a memo shorter than its length (%1 of %2 bytes)").arg(out.size()).arg(length));
        out.truncate(int(length));
        return out;
    }

    // Jet 3 text: the Windows code page of the computer that wrote it, code page 950 (Big5) on
    // a Traditional-Chinese Windows.  Bytes that are no character there are refused.
    QString text(const unsigned char* p, size_t n)
    {
        if (mdb_->f->jet_version != MDB_VER_JET3)
            return jet4Text(p, n);
        qsizetype at = 0;
        if (std::optional<QString> t = vb::FromCp950Exact(QByteArray::fromRawData(reinterpret_cast<const char*>(p), qsizetype(n)), &at))
            return *t;
        throw NoCharacter{at};
    }

    // The value of one field of the row on the current page.
    db::Value value(MdbColumn* col, const MdbField& f)
    {
        if (col->col_type == MDB_BOOL)
            return !f.is_null;  // a Yes/No is kept in the row's null mask
        if (f.is_null)
            return {};
        const auto* p = static_cast<const unsigned char*>(mdb_->pg_buf) + f.start;
        const auto need = [&](int bytes) {
            if (f.siz < bytes || f.start < 0 || f.start + bytes > int(mdb_->fmt->pg_size))
                fail(QStringLiteral("a field of %1 bytes where %2 were due in column %3").arg(f.siz).arg(bytes).arg(mdbText(mdb_, col->name)));
        };
        switch (col->col_type) {
        case MDB_BYTE:
            need(1);
            return qint64(p[0]);
        case MDB_INT:
            need(2);
            return qint64(readLittle<qint16>(p));
        case MDB_LONGINT:
        case MDB_COMPLEX:
            need(4);
            return qint64(readLittle<qint32>(p));
        case MDB_MONEY:
            need(8);
            return currencyValue(p);
        case MDB_FLOAT:
            need(4);
            return singleValue(readLittle<float>(p));
        case MDB_DOUBLE:
            need(8);
            return readLittle<double>(p);
        case MDB_DATETIME:
            need(8);
            return jetDate(readLittle<double>(p));
        case MDB_NUMERIC: {
            need(17);
            char* s = mdb_numeric_to_string(mdb_, f.start, col->col_scale, col->col_prec);
            const QByteArray t(s);
            g_free(s);
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("a decimal value that is no number: %1").arg(QString::fromLatin1(t)));
            return d;
        }
        case MDB_REPID:
            need(16);
            return GuidText(QByteArray(reinterpret_cast<const char*>(p), 16));
        case MDB_TEXT: {
            need(0);
            const QString t = text(p, size_t(f.siz));
            return t.isEmpty() ? QStringLiteral("") : t;  // a zero-length text, not Null
        }
        case MDB_BINARY:
            need(0);
            return QByteArray(reinterpret_cast<const char*>(p), f.siz);
        case MDB_MEMO: {
            need(kLongValueHeader);
            const QByteArray bytes = longValue(p, f.siz);
            const QString t = text(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
            return t.isEmpty() ? QStringLiteral("") : t;
        }
        case MDB_OLE:
            need(kLongValueHeader);
            return longValue(p, f.siz);
        default:
            fail(QStringLiteral("column %1 of an unknown type %2").arg(mdbText(mdb_, col->name)).arg(col->col_type));
        }
    }

private:
    // One row of another page (memo pages); the current data page stays in place.
    std::pair<const char*, int> pageRow(qint32 pgRow)
    {
        void* buf = nullptr;
        int off = 0;
        size_t len = 0;
        if (mdb_find_pg_row(mdb_, pgRow, &buf, &off, &len) != 0 || !buf || off < 0
            || off + qint64(len) > qint64(mdb_->fmt->pg_size))
            fail(QStringLiteral("a memo page that cannot be read (page %1)").arg(pgRow >> 8));
        // The row is on the other page buffer, valid until the next page read: copied by the caller.
        return {static_cast<const char*>(buf) + off, int(len)};
    }

    MdbHandle* mdb_;
};

// ---- the layout ------------------------------------------------------------------------------

QString columnType(MdbHandle* mdb, MdbColumn* col)
{
    switch (col->col_type) {
    case MDB_BOOL: return QStringLiteral("YesNo");
    case MDB_BYTE: return QStringLiteral("Byte");
    case MDB_INT: return QStringLiteral("Integer");
    case MDB_LONGINT: return col->is_long_auto ? QStringLiteral("Counter") : QStringLiteral("Long");
    case MDB_COMPLEX: return QStringLiteral("Long");
    case MDB_MONEY: return QStringLiteral("Currency");
    case MDB_FLOAT: return QStringLiteral("Single");
    case MDB_DOUBLE: return QStringLiteral("Double");
    case MDB_DATETIME: return QStringLiteral("DateTime");
    case MDB_NUMERIC: return QStringLiteral("Decimal");
    case MDB_REPID: return QStringLiteral("Text(38)");
    case MDB_MEMO: return QStringLiteral("Memo");
    case MDB_OLE: return QStringLiteral("LongBinary");
    case MDB_BINARY: return QStringLiteral("Binary(%1)").arg(col->col_size > 0 ? col->col_size : 255);
    case MDB_TEXT: {
        // Jet 4 declares a text's width in bytes, two to a character.
        int chars = mdb->f->jet_version == MDB_VER_JET3 ? col->col_size : col->col_size / 2;
        return (col->is_fixed ? QStringLiteral("nchar(%1)") : QStringLiteral("Text(%1)")).arg(chars > 0 ? chars : 255);
    }
    default:
        fail(QStringLiteral("column %1 of an unknown type %2").arg(mdbText(mdb, col->name)).arg(col->col_type));
    }
}

bool propertyYes(MdbColumn* col, const char* name)
{
    const char* v = mdb_col_get_prop(col, name);
    return v && g_ascii_strcasecmp(v, "yes") == 0;
}

QString propertyText(MdbColumn* col, const char* name)
{
    const char* v = mdb_col_get_prop(col, name);
    return v ? mdbText(col->table->entry->mdb, v) : QString();
}

MdbColumn* columnAt(MdbTableDef* t, unsigned i)
{
    return static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
}

// ---- the table's definition pages -----------------------------------------------------------

// What libmdb does not read, or reads wrong, of a table's definition: the AutoNumber Jet gave
// last, and the indexes.  Jet numbers a table's logical indexes (name, primary or foreign key)
// and their column lists apart, each logical index naming its column list; libmdb pairs them by
// the logical index's own number, and in files Access wrote those numbers differ: it then
// drops the index ("can't find index" on standard error) or gives a key another index's columns.
struct FileIndex {
    QString name;
    QVector<QPair<int, bool>> keys;  // column number (deleted columns counted), descending
    bool primary = false;
    bool foreign = false;
    bool unique = false;
};

struct TableDefinition {
    qint64 lastAutoNumber = 0;  // the AutoNumber given last; 0 when none was given
    QVector<FileIndex> indexes;
};

constexpr int kIndexColumnsMost = 10;
constexpr int kIndexUnique = 0x01;
constexpr int kIndexPrimary = 1;
constexpr int kIndexForeign = 2;
constexpr int kDefinitionPagesMost = 1000;

// The definition's bytes: its first page whole, then each further page after its 8-byte head.
QByteArray definitionBytes(MdbHandle* mdb, unsigned long page)
{
    QByteArray out;
    const int size = int(mdb->fmt->pg_size);
    for (int n = 0; page != 0; ++n) {
        if (n == kDefinitionPagesMost || mdb_read_alt_pg(mdb, page) != size)
            fail(QStringLiteral("a table definition page that cannot be read (page %1)").arg(page));
        const auto* buf = reinterpret_cast<const char*>(mdb->alt_pg_buf);
        if (buf[0] != 0x02)
            fail(QStringLiteral("page %1 is no table definition").arg(page));
        out.append(n == 0 ? buf : buf + 8, n == 0 ? size : size - 8);
        page = readLittle<quint32>(mdb->alt_pg_buf + 4);
    }
    return out;
}

class DefinitionReader {
public:
    explicit DefinitionReader(const QByteArray& bytes) : b_(bytes.cbegin(), bytes.cend()) {}
    void seek(qsizetype at) { at_ = size_t(std::max<qsizetype>(at, 0)); }
    void skip(qsizetype n) { at_ += size_t(std::max<qsizetype>(n, 0)); }
    quint8 u8() { return take<quint8>(); }
    quint16 u16() { return take<quint16>(); }
    quint32 u32() { return take<quint32>(); }
    QByteArray bytes(size_t n)
    {
        need(n);
        const QByteArray out(reinterpret_cast<const char*>(b_.data() + at_), qsizetype(n));
        at_ += n;
        return out;
    }

private:
    void need(size_t n) const
    {
        if (at_ > b_.size() || n > b_.size() - at_)
            fail(QStringLiteral("a table definition shorter than it says"));
    }
    template <typename T>
    T take()
    {
        need(sizeof(T));
        T v;
        std::memcpy(&v, b_.data() + at_, sizeof v);  // little-endian, as this machine is
        at_ += sizeof(T);
        return v;
    }
    std::vector<unsigned char> b_;
    size_t at_ = 0;
};

TableDefinition readDefinition(MdbHandle* mdb, MdbTableDef* t)
{
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    const MdbFormatConstants& fmt = *mdb->fmt;
    DefinitionReader r(definitionBytes(mdb, t->entry->table_pg));
    TableDefinition def;
    r.seek(fmt.tab_num_rows_offset + 4);
    def.lastAutoNumber = r.u32();
    r.seek(fmt.tab_num_cols_offset);
    const int columns = r.u16();
    const quint32 logical = r.u32();
    const quint32 real = r.u32();
    if (logical > 1000 || real > logical + 1000)
        fail(QStringLiteral("table %1 declares %2 indexes").arg(QString::fromUtf8(t->name)).arg(logical));
    r.seek(fmt.tab_cols_start_offset + qsizetype(real) * fmt.tab_ridx_entry_size + qsizetype(columns) * fmt.tab_col_entry_size);
    for (int c = 0; c < columns; ++c)
        r.skip(jet3 ? r.u8() : r.u16());
    const auto name = [&] {
        const QByteArray n = r.bytes(jet3 ? r.u8() : r.u16());
        const auto* p = reinterpret_cast<const unsigned char*>(n.constData());
        return jet3 ? jet3Name(n) : jet4Text(p, size_t(n.size()));
    };

    // The column lists, then the logical indexes that name them.
    struct ColumnList {
        QVector<QPair<int, bool>> keys;
        int flags = 0;
    };
    QVector<ColumnList> lists(qsizetype(real), ColumnList{});
    for (ColumnList& list : lists) {
        if (!jet3)
            r.skip(4);
        for (int k = 0; k < kIndexColumnsMost; ++k) {
            const quint16 column = r.u16();
            const quint8 ascending = r.u8();
            if (column != 0xffff)
                list.keys.append({int(column), ascending == 0});
        }
        r.skip(jet3 ? 8 : 12);  // usage map, first index page
        list.flags = r.u8();
        if (!jet3)
            r.skip(5);
    }
    QVector<int> listOf;
    for (quint32 i = 0; i < logical; ++i) {
        FileIndex ix;
        if (!jet3)
            r.skip(4);
        r.skip(4);  // the logical index's own number
        const quint32 list = r.u32();
        r.skip(1 + 4 + 4 + 1 + 1);  // the other table of a relation, its index and page, cascades
        const quint8 type = r.u8();
        if (!jet3)
            r.skip(4);
        ix.primary = type == kIndexPrimary;
        ix.foreign = type == kIndexForeign;
        if (list < real) {
            ix.keys = lists[int(list)].keys;
            ix.unique = ix.primary || (lists[int(list)].flags & kIndexUnique);
        }
        def.indexes << ix;
    }
    for (FileIndex& ix : def.indexes)
        ix.name = name();
    return def;
}

struct IndexDef {
    QString name;
    QStringList keys;     // "[col]" or "[col] DESC"
    QStringList columns;  // the names alone
    bool primary = false;
    bool unique = false;
};

MdbColumn* columnNumbered(MdbTableDef* t, int number)
{
    for (unsigned c = 0; c < t->num_cols; ++c)
        if (columnAt(t, c)->col_num == number)
            return columnAt(t, c);
    for (unsigned c = 0; c < t->num_cols; ++c)
        if (columnAt(t, c)->row_col_num == number)
            return columnAt(t, c);
    return nullptr;
}

// The table's indexes, their columns named; relations (foreign-key entries) are no indexes of
// their own.  An index whose columns the table does not have goes to `lost`.
QVector<IndexDef> indexesOf(MdbHandle* mdb, MdbTableDef* t, const TableDefinition& def, const QString& table,
                            QVector<ConversionReport::LostIndex>& lost)
{
    QVector<IndexDef> out;
    for (const FileIndex& ix : def.indexes) {
        if (ix.foreign)
            continue;
        IndexDef d;
        d.name = ix.name;
        d.primary = ix.primary;
        d.unique = ix.unique;
        for (const auto& [number, descending] : ix.keys) {
            MdbColumn* found = columnNumbered(t, number);
            if (!found) {
                d.keys.clear();
                break;
            }
            const QString column = mdbText(mdb, found->name);
            d.columns << column;
            d.keys << bracketed(column) + (descending ? QStringLiteral(" DESC") : QString());
        }
        if (d.keys.isEmpty())
            lost.append({table, ix.name, ConversionReport::LostIndex::ColumnsUnknown});
        else
            out << d;
    }
    return out;
}

struct TableJob {
    Table def;
    QString name;
    TableDefinition definition;
};

bool sameColumns(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// Refuses rows that break a key the program declares: a Null where the key allows none, or one
// value in two rows (compared as the key's unique index will compare them).
void checkDeclaredKey(db::Connection& conn, const QString& table, const DeclaredKey& key)
{
    QStringList columns, notNull;
    for (const QString& c : key.columns) {
        columns << bracketed(c);
        notNull << bracketed(c) + QStringLiteral(" IS NOT NULL");
    }
    if (key.disallowNull) {
        QStringList isNull;
        for (const QString& c : columns)
            isNull << c + QStringLiteral(" IS NULL");
        db::Recordset nulls = conn.ExecuteQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                    .arg(columns.join(QStringLiteral(", ")), bracketed(table),
                                                         isNull.join(QStringLiteral(" OR "))));
        if (!nulls.Eof()) {
            QStringList value;
            for (int i = 0; i < columns.size(); ++i)
                value << nulls.value(i).toString();
            throw KeyConflict(table, key.columns, value, true);
        }
    }
    db::Recordset twice = conn.ExecuteQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY %1 HAVING Count(*) > 1")
                                                .arg(columns.join(QStringLiteral(", ")), bracketed(table),
                                                     notNull.join(QStringLiteral(" AND "))));
    if (!twice.Eof()) {
        QStringList value;
        for (int i = 0; i < columns.size(); ++i)
            value << twice.value(i).toString();
        throw KeyConflict(table, key.columns, value, false);
    }
}

// A name for an index of `table`: index names are one set for the whole file here, one per
// table in Access.
QString freeIndexName(const QString& table, const QString& wanted, QSet<QString>& indexNames, const QSet<QString>& tableNames)
{
    QString name = wanted;
    for (int k = 1; indexNames.contains(name.toLower()) || tableNames.contains(name.toLower()); ++k)
        name = k == 1 ? table + QLatin1Char('_') + wanted : QStringLiteral("%1_%2%3").arg(table, wanted).arg(k);
    indexNames << name.toLower();
    return name;
}

// Copies one table: its layout, its rows in one pass, then its indexes.  Returns its rows.
long copyTable(MdbHandle* mdb, TableJob& job, db::Connection& conn, QSet<QString>& indexNames,
               const QSet<QString>& tableNames, const ConvertProgress& progress, const ConvertOptions& options,
               ConversionReport& report)
{
    MdbTableDef* t = job.def.get();
    const QString& table = job.name;
    const auto declared = options.declaredKeys.constFind(table.toLower());
    const bool ownTable = declared != options.declaredKeys.cend();
    QVector<IndexDef> indexes = indexesOf(mdb, t, job.definition, table, report.lostIndexes);
    if (ownTable) {
        // The program's own keys stand for the file's: its other unique indexes only find rows.
        indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                     [&](const IndexDef& ix) {
                                         return std::any_of(declared->cbegin(), declared->cend(), [&](const DeclaredKey& k) {
                                             return sameColumns(k.columns, ix.columns);
                                         });
                                     }),
                      indexes.end());
        for (IndexDef& ix : indexes)
            ix.primary = ix.unique = false;
    }
    QSet<QString> primaryColumns;
    for (const IndexDef& ix : indexes)
        if (ix.primary)
            for (const QString& c : ix.columns)
                primaryColumns << c.toLower();

    QVector<DeclaredColumn> columnsDeclared;
    QStringList names, marks;
    for (unsigned c = 0; c < t->num_cols; ++c) {
        MdbColumn* col = columnAt(t, c);
        DeclaredColumn d;
        d.name = mdbText(mdb, col->name);
        d.type = columnType(mdb, col);
        d.required = !col->is_long_auto && (propertyYes(col, "Required") || primaryColumns.contains(d.name.toLower()));
        d.allowZeroLength = (col->col_type == MDB_TEXT || col->col_type == MDB_MEMO) && propertyYes(col, "AllowZeroLength");
        if (!col->is_long_auto)
            d.defaultValue = propertyText(col, "DefaultValue");
        columnsDeclared << d;
        names << bracketed(d.name);
        marks << QStringLiteral("?");
    }
    if (columnsDeclared.isEmpty())
        return 0;
    CreateDeclaredTable(conn, table, columnsDeclared);

    // The rows, in the order libmdb walks the table's pages, a batch to a statement: preparing
    // a statement costs more than the rows it writes.
    const int columns = int(t->num_cols);
    const int batchRows = std::clamp(kBoundValuesMost / columns, 1, kBatchRowsMost);
    const QString rowMarks = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    const auto insertOf = [&](int rows) {
        QStringList all;
        for (int i = 0; i < rows; ++i)
            all << rowMarks;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(bracketed(table), names.join(QStringLiteral(", ")), all.join(QStringLiteral(", ")));
    };
    const QString fullBatch = insertOf(batchRows);
    const long total = long(t->num_rows);
    if (progress)
        progress(table, 0, total);
    TableReader reader(mdb);
    std::vector<MdbField> fields(t->num_cols);
    db::Params batch;
    long rows = 0, reported = 0;
    const auto flush = [&] {
        const int n = int(batch.size() / columns);
        if (n == 0)
            return;
        conn.Execute(n == batchRows ? fullBatch : insertOf(n), batch);
        batch.clear();
        if (progress && rows - reported >= kProgressStep) {
            progress(table, rows, total);
            reported = rows;
        }
    };
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        // The row just read is still on the page: take it apart again for the raw fields.
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &start, &size) != 0)
            fail(QStringLiteral("row %1 of table %2 cannot be found again").arg(rows + 1).arg(table));
        const int n = mdb_crack_row(t, start & kRowOffsetMask, size, fields.data());
        if (n < 0)
            fail(QStringLiteral("row %1 of table %2 cannot be read").arg(rows + 1).arg(table));
        const qsizetype base = batch.size();
        batch.resize(base + columns);
        for (int i = 0; i < n && i < columns; ++i) {
            const int colnum = fields[size_t(i)].colnum;
            if (colnum < 0 || colnum >= columns)
                continue;
            MdbColumn* col = columnAt(t, unsigned(colnum));
            try {
                batch[base + colnum] = reader.value(col, fields[size_t(i)]);
            } catch (const NoCharacter& bad) {
                const MdbField& f = fields[size_t(i)];
                QByteArray bytes = col->col_type == MDB_MEMO ? reader.longValue(static_cast<const unsigned char*>(mdb->pg_buf) + f.start, f.siz)
                                                             : QByteArray(reinterpret_cast<const char*>(mdb->pg_buf) + f.start, f.siz);
                throw UnreadableText(table, rows + 1, columnsDeclared[colnum].name, bytes.mid(bad.at, 2), bad.at);
            }
        }
        ++rows;
        if (batch.size() / columns == batchRows)
            flush();
    }
    flush();
    if (rows != total)
        fail(QStringLiteral("table %1: %2 rows read of %3").arg(table).arg(rows).arg(total));
    if (progress && rows != reported)
        progress(table, rows, total);

    // AutoNumbers go on from the number the file keeps: rows deleted at the end leave no number
    // free for a new row.
    for (unsigned c = 0; c < t->num_cols; ++c)
        if (columnAt(t, c)->is_long_auto && job.definition.lastAutoNumber > 0)
            conn.SetIdentitySeed(table, mdbText(mdb, columnAt(t, c)->name), job.definition.lastAutoNumber + 1);

    if (ownTable) {
        for (const DeclaredKey& key : *declared) {
            // A key on columns the table lacks is not this table's: the caller's check of the
            // converted file names what is missing.
            const bool hasColumns = std::all_of(key.columns.cbegin(), key.columns.cend(), [&](const QString& k) {
                return std::any_of(columnsDeclared.cbegin(), columnsDeclared.cend(),
                                   [&](const DeclaredColumn& c) { return c.name.compare(k, Qt::CaseInsensitive) == 0; });
            });
            if (!hasColumns)
                continue;
            checkDeclaredKey(conn, table, key);
            QStringList columns;
            for (const QString& c : key.columns)
                columns << bracketed(c);
            conn.Execute(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)%4")
                             .arg(bracketed(freeIndexName(table, key.name, indexNames, tableNames)), bracketed(table),
                                  columns.join(QStringLiteral(", ")),
                                  key.disallowNull ? QStringLiteral(" WITH DISALLOW NULL") : QString()));
        }
    }
    for (const IndexDef& ix : indexes) {
        const QString name = freeIndexName(table, ix.name, indexNames, tableNames);
        try {
            conn.Execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
                             .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), bracketed(name), bracketed(table),
                                  ix.keys.join(QStringLiteral(", ")), ix.primary ? QStringLiteral(" WITH PRIMARY") : QString()));
        } catch (const db::DbError& e) {
            // The table stands without it; the caller names it.
            report.lostIndexes.append({table, ix.name,
                                       e.Number() == 3022 ? ConversionReport::LostIndex::DuplicateValues
                                                          : ConversionReport::LostIndex::Refused});
        }
    }
    return rows;
}

}  // namespace

QString GuidText(const QByteArray& bytes)
{
    if (bytes.size() != 16)
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    return QStringLiteral("{%1-%2-%3-%4-%5}")
        .arg(readLittle<quint32>(p), 8, 16, QLatin1Char('0'))
        .arg(readLittle<quint16>(p + 4), 4, 16, QLatin1Char('0'))
        .arg(readLittle<quint16>(p + 6), 4, 16, QLatin1Char('0'))
        .arg(QString::fromLatin1(bytes.mid(8, 2).toHex()), QString::fromLatin1(bytes.mid(10, 6).toHex()))
        .toUpper();
}

void CreateDeclaredTable(db::Connection& conn, const QString& table, const QVector<DeclaredColumn>& columns)
{
    QStringList defs;
    for (const DeclaredColumn& c : columns)
        defs << bracketed(c.name) + QLatin1Char(' ') + c.type + (c.required ? QStringLiteral(" NOT NULL") : QString());
    conn.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(bracketed(table), defs.join(QStringLiteral(", "))));
    // What Jet DDL has no words for, set as the catalogue keeps it.
    for (const DeclaredColumn& c : columns) {
        if (c.allowZeroLength)
            conn.SetAllowZeroLength(table, c.name, true);
        if (!c.defaultValue.isEmpty())
            conn.SetDefaultValue(table, c.name, c.defaultValue);
    }
}

FileKind KindOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Other;
    const QByteArray head = f.read(0x20);
    if (head.size() < 0x15 || head.mid(0, 4) != QByteArray("\x00\x01\x00\x00", 4))
        return FileKind::Other;
    const QByteArray sig = head.mid(4, 15);
    if (sig == "Standard ACE DB")
        return FileKind::Ace;
    if (sig != "Standard Jet DB")
        return FileKind::Other;
    return head[0x14] == 0 ? FileKind::Jet3 : FileKind::Jet4;
}

ConversionReport ConvertToDatabase(const QString& source, const QString& target, const ConvertProgress& progress,
                                   const ConvertOptions& options)
{
    const QByteArray path = QFile::encodeName(source);
    // libmdb reads names through iconv as these say, when it opens the file: a Jet 3 file's
    // bytes are passed on unchanged, for mdbText to read in code page 950.
    ::setenv("MDB_JET3_CHARSET", "ISO-8859-1", 1);
    ::setenv("MDB_ICONV", "UTF-8", 1);
    Handle mdb(mdb_open(path.constData(), MDB_NOFLAGS));
    if (!mdb)
        fail(QStringLiteral("libmdb cannot open %1").arg(source));
    if (mdb->f->jet_version != MDB_VER_JET3 && mdb->f->jet_version != MDB_VER_JET4)
        fail(QStringLiteral("an Access format after Jet 4 (version %1)").arg(mdb->f->jet_version));
    QFile file(source);
    if (file.size() % mdb->fmt->pg_size != 0)
        fail(QStringLiteral("the file is cut short: %1 bytes, not whole pages").arg(file.size()));
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        fail(QStringLiteral("the file's table list cannot be read"));

    std::vector<TableJob> jobs;
    QSet<QString> tableNames;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        TableJob job;
        job.name = mdbText(mdb.get(), entry->object_name);
        job.def.reset(mdb_read_table(entry));
        if (!job.def || !mdb_read_columns(job.def.get()))
            fail(QStringLiteral("the layout of table %1 cannot be read").arg(job.name));
        job.definition = readDefinition(mdb.get(), job.def.get());
        tableNames << job.name.toLower();
        jobs.push_back(std::move(job));
    }

    db::Connection::CreateDatabase(target, QString());
    db::Connection conn;
    conn.Open(db::ConnectionText(target));
    QSet<QString> indexNames;
    ConversionReport report;
    conn.BeginTrans();
    try {
        for (TableJob& job : jobs) {
            report.rows += copyTable(mdb.get(), job, conn, indexNames, tableNames, progress, options, report);
            ++report.tables;
        }
        conn.CommitTrans();
    } catch (...) {
        if (conn.InTransaction())
            conn.RollbackTrans();
        conn.Close();
        throw;
    }
    conn.Close();
    return report;
}

}  // namespace accessdb
