// The compact row store: one image per row in a bump arena, cells tagged and length-prefixed;
// values into their stored form and cells back into values.
#include "platform/db/RowStore.h"

#include "platform/db/JetSql.h"
#include "platform/text/VbText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace db::detail {

namespace {

// Blocks are 1 << 20 bytes. A request larger than that gets a block of its own, rounded up to
// whole 4096-byte pages.
constexpr size_t kBlock = 1 << 20;

// Writes n seven bits at a time, lowest first, with the high bit set on every byte but the last.
// For example, 300 becomes 0xAC then 0x02, and 127 takes one byte. Leaves p just past what it
// wrote.
inline void putVarint(char*& p, quint32 n)
{
    while (n >= 0x80) {
        *p++ = char((n & 0x7f) | 0x80);
        n >>= 7;
    }
    *p++ = char(n);
}

// Reads back what putVarint wrote and moves p past it. It stops only at the first byte whose high
// bit is clear.
inline quint32 getVarint(const char*& p)
{
    quint32 n = 0;
    int shift = 0;
    while (true) {
        const auto b = quint8(*p++);
        n |= quint32(b & 0x7f) << shift;
        if (!(b & 0x80))
            return n;
        shift += 7;
    }
}

// Gives the bytes putVarint takes for n: 1 up to 127, 2 up to 16383, and so on. The size passes
// use it so that each allocation matches what the write passes produce.
inline size_t varintSize(quint32 n)
{
    size_t k = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++k;
    }
    return k;
}

// Moves p past one cell: the tag byte, then eight bytes for an integer or real, or a length and
// that many bytes for a text or blob. A Null or any other tag has nothing after the tag.
inline void skipCell(const char*& p)
{
    switch (quint8(*p++)) {
    case TagInt:
    case TagReal:
        p += 8;
        break;
    case TagText:
    case TagBlob: {
        const quint32 n = getVarint(p);
        p += n;
        break;
    }
    default:
        break;
    }
}

// Decode and ToStorage choose a conversion by which of these groups a field's type falls in.
// adBoolean, adDate and the binary types are tested on their own.
bool isTextType(int t)
{
    return t == adVarWChar || t == adWChar || t == adLongVarWChar || t == 8 || t == 129 || t == 200 || t == 201;
}

bool isIntType(int t) { return t == adSmallInt || t == adInteger || t == adUnsignedTinyInt || t == 16 || t == 18 || t == 19 || t == 20 || t == 21; }
bool isRealType(int t) { return t == adDouble || t == adSingle || t == adCurrency || t == 14 || t == 131; }

// Reads "yyyy-MM-dd", optionally followed by " HH:mm:ss" from the 19th character on, which is the
// form storageOf writes for dates. A text shorter than 10 characters, or one without dashes at 4
// and 7, fails at once; ok is set only when the date and the time are both valid.
QDateTime parseCanonical(const char* p, int n, bool* ok)
{
    // A non-digit makes num give -1, which no QDate or QTime accepts, so a malformed part fails
    // the validity checks below.
    auto num = [&](int at, int len) {
        int v = 0;
        for (int k = at; k < at + len; ++k) {
            if (p[k] < '0' || p[k] > '9')
                return -1;
            v = v * 10 + (p[k] - '0');
        }
        return v;
    };
    *ok = false;
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return {};
    const QDate d(num(0, 4), num(5, 2), num(8, 2));
    if (!d.isValid())
        return {};
    // With fewer than 19 characters the time stays at midnight.
    QTime t(0, 0, 0);
    if (n >= 19)
        t = QTime(num(11, 2), num(14, 2), num(17, 2));
    if (!t.isValid())
        return {};
    *ok = true;
    return QDateTime(d, t);
}

[[noreturn]] void conversionError(const QVariant& v)
{
    // Error 3421 carries the value's text both inside its message and as its own argument.
    throw DbError(3421, QStringLiteral("Data type conversion error. (%1)").arg(v.toString()), v.toString());
}

}  // namespace

namespace {

// Only full-size blocks are pooled, and at most this many. The mutex guards the pool because every
// arena shares it.
constexpr size_t kPoolLimit = 8;  // blocks kept for the next set
std::mutex poolMutex;
std::vector<char*> pool;

// A block is filled right after it is mapped: its pages come in one call, not a fault each.
char* mapBlock(size_t size)
{
    // MAP_POPULATE asks for all pages up front. A failed mapping is reported as std::bad_alloc, as
    // any other allocation failure would be.
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char*>(p);
}

}  // namespace

// Counts only what the pool holds, not blocks held by live arenas; each pooled block is kBlock
// bytes.
size_t Arena::pooledBytes()
{
    std::lock_guard<std::mutex> lock(poolMutex);
    return pool.size() * kBlock;
}

// Keeps blocks_ and total_, so the next alloc starts again at the front of the first block and
// writes over older images. RowStore::clearRows empties its rows in the same call.
void Arena::reset()
{
    current_ = 0;
    used_ = 0;
}

void Arena::clear()
{
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        // Full-size blocks go to the pool while it has room. Larger blocks, and any beyond the
        // limit, are unmapped at once.
        for (Block& b : blocks_) {
            if (b.size == kBlock && pool.size() < kPoolLimit)
                pool.push_back(b.p);
            else
                ::munmap(b.p, b.size);
        }
    }
    blocks_.clear();
    current_ = 0;
    used_ = total_ = 0;
}

void Arena::adopt(Arena& other)
{
    if (other.blocks_.empty())
        return;
    // An empty arena simply takes the other's blocks and its fill position.
    if (blocks_.empty()) {
        blocks_.swap(other.blocks_);
        current_ = other.current_;
        used_ = other.used_;
    } else {
        // The other's blocks go before the one being filled: the blocks after it are free ones.
        blocks_.insert(blocks_.begin() + qsizetype(current_), other.blocks_.begin(), other.blocks_.end());
        current_ += other.blocks_.size();
        other.blocks_.clear();
    }
    // Both branches carry total_ across, so bytes() goes on counting every block this arena now
    // holds.
    total_ += other.total_;
    other.current_ = other.used_ = other.total_ = 0;
}

void Arena::swap(Arena& other) noexcept
{
    blocks_.swap(other.blocks_);
    std::swap(current_, other.current_);
    std::swap(used_, other.used_);
    std::swap(total_, other.total_);
}

// Hands out n bytes with no alignment, which is why cells are written and read with memcpy.
char* Arena::alloc(size_t n)
{
    // Taken when there is no block yet or the current block lacks room for n. Bytes left at the
    // end of a block are not reused until the next reset.
    if (blocks_.empty() || used_ + n > blocks_[current_].size) {
        // The next kept block that holds it, else a new one.
        size_t next = blocks_.empty() ? 0 : current_ + 1;
        // Blocks after current_ are ones kept by reset. A block too small for n is skipped and
        // stays unused until the next reset.
        while (next < blocks_.size() && blocks_[next].size < n)
            ++next;
        if (next >= blocks_.size()) {
            Block b;
            // For example, n of 3 MiB plus 1 byte gives 3 MiB plus 4096 bytes. Any n up to kBlock
            // gives exactly kBlock, the only size the pool holds or hands back.
            b.size = std::max(kBlock, (n + 4095) & ~size_t(4095));
            if (b.size == kBlock) {
                std::lock_guard<std::mutex> lock(poolMutex);
                if (!pool.empty()) {
                    b.p = pool.back();
                    pool.pop_back();
                }
            }
            if (!b.p)
                b.p = mapBlock(b.size);
            blocks_.push_back(b);
            total_ += b.size;
            next = blocks_.size() - 1;
        }
        current_ = next;
        used_ = 0;
    }
    char* p = blocks_[current_].p + used_;
    used_ += n;
    return p;
}

const char* NextCell(const char* cell)
{
    skipCell(cell);
    return cell;
}

// Walks past the first `column` cells on every call, so the cost grows with the column number.
// RowSet walks with NextCell instead when it needs several cells of one row.
Cell CellAt(const Row& row, int column)
{
    const char* p = row.data;
    for (int k = 0; k < column; ++k)
        skipCell(p);
    Cell c;
    c.tag = CellTag(quint8(*p++));
    switch (c.tag) {
    case TagInt:
        // Images keep no alignment, so the eight bytes are copied out rather than read in place.
        std::memcpy(&c.i, p, 8);
        break;
    case TagReal:
        std::memcpy(&c.d, p, 8);
        break;
    case TagText:
    case TagBlob:
        // A text or blob cell points into the image itself. It holds only until that image is
        // rewritten or the arena is reset.
        c.n = int(getVarint(p));
        c.p = p;
        break;
    default:
        break;
    }
    return c;
}

// sqlite3_column_text is called before sqlite3_column_bytes, so the length is that of the UTF-8
// text just fetched. Null, and any type not listed, stays TagNull.
Cell ColumnCell(sqlite3_stmt* s, int column)
{
    Cell c;
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        c.tag = TagInt;
        c.i = sqlite3_column_int64(s, column);
        break;
    case SQLITE_FLOAT:
        c.tag = TagReal;
        c.d = sqlite3_column_double(s, column);
        break;
    case SQLITE_TEXT:
        c.tag = TagText;
        c.p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        c.n = sqlite3_column_bytes(s, column);
        break;
    case SQLITE_BLOB:
        c.tag = TagBlob;
        c.p = static_cast<const char*>(sqlite3_column_blob(s, column));
        c.n = sqlite3_column_bytes(s, column);
        break;
    default:
        break;
    }
    return c;
}

// The cell's tag picks the branch, and the field type only adjusts the result. For example, an
// integer cell read by a text field gives its decimal digits, and 1 read by an adBoolean field
// gives true.
QVariant Decode(const Cell& c, int t)
{
    switch (c.tag) {
    case TagNull:
        return {};
    case TagInt:
        if (t == adBoolean)
            return c.i != 0;
        if (isRealType(t))
            return double(c.i);
        if (isTextType(t))
            return QString::number(c.i);
        return c.i;
    case TagReal:
        if (t == adBoolean)
            return c.d != 0;
        // A real becomes an integer only when it is whole and below 9e15 in magnitude. So 3.0
        // under adInteger gives 3, while 3.5 stays a double.
        if (isIntType(t) && c.d == std::floor(c.d) && std::fabs(c.d) < 9e15)
            return qint64(c.d);
        if (isTextType(t))
            return QString::number(c.d, 'g', 15);
        return c.d;
    case TagText:
        // A date text that parseCanonical rejects comes back as the text itself rather than
        // failing.
        if (t == adDate) {
            bool ok = false;
            const QDateTime d = parseCanonical(c.p, c.n, &ok);
            if (ok)
                return d;
        }
        return QString::fromUtf8(c.p, c.n);
    case TagBlob:
        return QByteArray(c.p, c.n);
    }
    return {};
}

// A Null or invalid value, or an invalid QDate or QDateTime, becomes Null for every field type
// before any conversion is tried.
QVariant ToStorage(const QVariant& v, int adoType)
{
    if (!v.isValid() || v.isNull())
        return {};
    if ((v.typeId() == QMetaType::QDate && !v.toDate().isValid())
        || (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid()))
        return {};  // an empty date is Null
    const int t = adoType;
    const int id = v.typeId();
    const bool isString = id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
    if (isTextType(t)) {
        switch (id) {
        case QMetaType::Bool:
            // Text fields take booleans as "True" or "False", dates as "yyyy/MM/dd", and a
            // date-time at midnight as its date alone.
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
        case QMetaType::QDateTime: {
            const QDateTime d = v.toDateTime();
            return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("yyyy/MM/dd")) : d.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(v.toDouble(), 'g', 15);
        default:
            return v.toString();
        }
    }
    if (isIntType(t) || isRealType(t)) {
        double d = 0;
        if (id == QMetaType::Bool) {
            // In a number field a true Bool counts as -1 and false as 0.
            d = v.toBool() ? -1 : 0;
        } else if (isString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return {};  // an empty box saves Null in a number column
            bool ok = false;
            d = s.toDouble(&ok);
            if (!ok)
                conversionError(v);
        } else {
            bool ok = false;
            d = v.toDouble(&ok);
            if (!ok)
                conversionError(v);
        }
        // nan and inf are no numbers a column can hold; a whole-number column takes no more
        // than its width (checked before rounding, which cannot hold such a value either).
        if (!std::isfinite(d))
            conversionError(v);
        if (isRealType(t))
            return d;
        // The bound is checked on the double, before rounding. A value too large for any
        // whole-number type then fails with 3349 before the integer conversion below.
        if (d < -2147483648.5 || d > 2147483647.5)
            throw DbError(3349, QStringLiteral("Numeric field overflow."));
        const qint64 n = (id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::Long)
                             ? v.toLongLong()
                             : vb::CLng(d);
        // Each narrower type has its own range. An int 40000 passes the 32-bit check above but
        // fails adSmallInt here with 3349, and -1 fails adUnsignedTinyInt.
        if ((t == adSmallInt && (n < -32768 || n > 32767)) || (t == adUnsignedTinyInt && (n < 0 || n > 255))
            || (t == adInteger && (n < -2147483648LL || n > 2147483647LL)))
            throw DbError(3349, QStringLiteral("Numeric field overflow."));
        return n;
    }
    if (t == adDate) {
        if (id == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (id == QMetaType::QDateTime)
            return v.toDateTime();
        if (isString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return {};
            bool ok = false;
            const QString canon = jet::CanonicalDate(s, &ok);
            if (!ok)
                conversionError(v);
            // jet::CanonicalDate's result is parsed with the same "yyyy-MM-dd HH:mm:ss" pattern
            // that storageOf writes.
            return QDateTime::fromString(canon, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        // Any other type, a number included, is a conversion error for a date field.
        conversionError(v);
    }
    if (t == adBoolean) {
        if (id == QMetaType::Bool)
            return v.toBool();
        if (isString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return {};
            // The words are matched after trimming and without regard to case. Any other text must
            // parse as a number, where nonzero means true: "2" gives true and "abc" gives error
            // 3421.
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
                return true;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
                return false;
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                conversionError(v);
            return d != 0;
        }
        return v.toDouble() != 0;
    }
    if (t == adLongVarBinary || t == adBinary)
        return v.toByteArray();
    // Types not named above pass through unchanged.
    return v;
}

namespace {

// One value in its stored form.
struct Out {
    CellTag tag = TagNull;
    qint64 i = 0;
    double d = 0;
    QByteArray bytes;
    // The bytes writeOut will write: 9 for an integer or real, 1 for Null, otherwise tag, length
    // and bytes. For example, "abc" takes 1 + 1 + 3 = 5.
    size_t size() const { return (tag == TagInt || tag == TagReal) ? 9 : tag == TagNull ? 1 : 1 + varintSize(quint32(bytes.size())) + size_t(bytes.size()); }
};

// Picks the cell tag from the value's own type, not from any field type. A Bool is stored as the
// integer 1 or 0.
Out storageOf(const QVariant& v)
{
    Out o;
    if (!v.isValid() || v.isNull())
        return o;
    switch (v.typeId()) {
    case QMetaType::Bool:
        o.tag = TagInt;
        o.i = v.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        o.tag = TagInt;
        o.i = v.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        o.tag = TagReal;
        o.d = v.toDouble();
        break;
    case QMetaType::QDateTime:
        o.tag = TagText;
        // Dates are kept as text in the form parseCanonical reads back, so Decode returns them as
        // QDateTime for adDate fields. A bare date gets " 00:00:00" added.
        o.bytes = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        break;
    case QMetaType::QDate:
        o.tag = TagText;
        o.bytes = (v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")).toUtf8();
        break;
    case QMetaType::QByteArray:
        o.tag = TagBlob;
        o.bytes = v.toByteArray();
        break;
    default:
        o.tag = TagText;
        o.bytes = v.toString().toUtf8();
    }
    return o;
}

// The caller must supply at least o.size() bytes at p. The returned pointer is just past the cell,
// ready for the next one.
char* writeOut(char* p, const Out& o)
{
    *p++ = char(o.tag);
    if (o.tag == TagInt) {
        std::memcpy(p, &o.i, 8);
        p += 8;
    } else if (o.tag == TagReal) {
        std::memcpy(p, &o.d, 8);
        p += 8;
    } else if (o.tag == TagText || o.tag == TagBlob) {
        putVarint(p, quint32(o.bytes.size()));
        std::memcpy(p, o.bytes.constData(), size_t(o.bytes.size()));
        p += o.bytes.size();
    }
    return p;
}

}  // namespace

// Works in two passes: first the storage forms and their total size, then one allocation and the
// writes, so the image is contiguous.
void RowStore::encode(Row& row, const QVector<QVariant>& values)
{
    QVector<Out> cells(values.size());
    size_t size = 0;
    for (int k = 0; k < values.size(); ++k) {
        cells[k] = storageOf(values[k]);
        size += cells[k].size();
    }
    // With no values the arena still hands out one byte, so row.data points into it, while
    // row.size records 0.
    char* p = arena.alloc(size == 0 ? 1 : size);
    row.data = p;
    row.size = quint32(size);
    for (const Out& o : cells)
        p = writeOut(p, o);
}

// The row's image must hold at least values.size() cells, and changed needs an entry for each. old
// records where each existing cell starts and how many bytes it spans.
void RowStore::patch(Row& row, const QVector<QVariant>& values, const QVector<bool>& changed)
{
    // Unchanged cells are copied as they are.
    const int n = values.size();
    QVector<Out> cells(n);
    std::vector<std::pair<const char*, size_t>> old(static_cast<size_t>(n));
    const char* p = row.data;
    size_t size = 0;
    for (int k = 0; k < n; ++k) {
        const char* start = p;
        skipCell(p);
        old[size_t(k)] = {start, size_t(p - start)};
        if (changed[k]) {
            cells[k] = storageOf(values[k]);
            size += cells[k].size();
        } else {
            size += old[size_t(k)].second;
        }
    }
    // The new image is made beside the old one, then takes the old one's bytes when it fits in
    // them (a row saved again and again does not grow the arena), else new bytes.  Nothing keeps
    // a pointer into a row's image past the call that read it.
    char near[2048];
    // The new image is built in a scratch buffer, on the stack up to 2048 bytes and on the heap
    // above that. Writing straight into the old bytes would overwrite unchanged cells before they
    // were copied.
    std::unique_ptr<char[]> far;
    char* image = size <= sizeof(near) ? near : (far = std::make_unique<char[]>(size)).get();
    char* out = image;
    for (int k = 0; k < n; ++k) {
        if (changed[k]) {
            out = writeOut(out, cells[k]);
        } else {
            std::memcpy(out, old[size_t(k)].first, old[size_t(k)].second);
            out += old[size_t(k)].second;
        }
    }
    // For example, a 40-byte image patched to 30 bytes is rewritten in place, and row.size stays
    // 40. Patched later to 45 bytes, it gets new arena bytes, row.size becomes 45, and the old 40
    // bytes are left unused.
    char* place = size <= row.size ? const_cast<char*>(row.data) : arena.alloc(size == 0 ? 1 : size);
    if (size)
        std::memcpy(place, image, size);
    row.data = place;
    // row.size is therefore the room the image has, not its length; readers find each cell's end
    // from its tag.
    row.size = std::max(row.size, quint32(size));
}

// Gathers every value and the total size first, then allocates once and writes. Both passes run
// before the statement steps, so SQLite's text and blob pointers still hold.
Row RowStore::imageOf(sqlite3_stmt* s, int first, const std::vector<int>* columnOf)
{
    struct Src {
        int type;
        const void* p;
        int n;
        qint64 i;
        double d;
    };
    // With columnOf, field k - first comes from columnOf[k - first]. Without it, every statement
    // column from first on is taken.
    const int count = columnOf ? int(columnOf->size()) + first : sqlite3_column_count(s);
    // Up to 64 fields use this stack array; wider rows use the vector.
    Src src[64];
    std::vector<Src> many;
    Src* cells = src;
    if (count - first > 64) {
        many.resize(size_t(count - first));
        cells = many.data();
    }
    size_t size = 0;
    for (int k = first; k < count; ++k) {
        Src& x = cells[k - first];
        const int c = columnOf ? (*columnOf)[size_t(k - first)] : k;
        // A -1 in columnOf gives a Null cell without asking SQLite.
        x.type = c < 0 ? SQLITE_NULL : sqlite3_column_type(s, c);
        switch (x.type) {
        case SQLITE_INTEGER:
            x.i = sqlite3_column_int64(s, c);
            size += 9;
            break;
        case SQLITE_FLOAT:
            x.d = sqlite3_column_double(s, c);
            size += 9;
            break;
        case SQLITE_TEXT:
            x.p = sqlite3_column_text(s, c);
            x.n = sqlite3_column_bytes(s, c);
            size += 1 + varintSize(quint32(x.n)) + size_t(x.n);
            break;
        case SQLITE_BLOB:
            x.p = sqlite3_column_blob(s, c);
            x.n = sqlite3_column_bytes(s, c);
            size += 1 + varintSize(quint32(x.n)) + size_t(x.n);
            break;
        default:
            size += 1;
        }
    }
    char* p = arena.alloc(size == 0 ? 1 : size);
    Row row;
    row.data = p;
    row.size = quint32(size);
    for (int c = 0; c < count - first; ++c) {
        const Src& x = cells[c];
        switch (x.type) {
        case SQLITE_INTEGER:
            *p++ = char(TagInt);
            std::memcpy(p, &x.i, 8);
            p += 8;
            break;
        case SQLITE_FLOAT:
            *p++ = char(TagReal);
            std::memcpy(p, &x.d, 8);
            p += 8;
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            *p++ = char(x.type == SQLITE_TEXT ? TagText : TagBlob);
            putVarint(p, quint32(x.n));
            // sqlite3_column_blob gives a null pointer for an empty blob, so nothing is copied
            // when the length is 0.
            if (x.n)
                std::memcpy(p, x.p, size_t(x.n));
            p += x.n;
            break;
        default:
            *p++ = char(TagNull);
        }
    }
    return row;
}

// Empties the rows and the bookmark index along with the arena, since reset lets new images
// overwrite the old ones. Bookmarks restart at 1 for lists without rowids.
void RowStore::clearRows()
{
    rows.clear();
    arena.reset();
    byBookmark.clear();
    indexValid = false;
    nextBookmark = 1;
}

}  // namespace db::detail
