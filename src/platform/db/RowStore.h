// The compact row store under every recordset: each row one image of tagged, length-prefixed
// cells in a bump arena, found by its bookmark; the comparisons SQLite's ORDER BY makes between
// stored values; a value assigned to a field in its stored form, and a cell decoded into the
// value a field shows.  It knows nothing of statements or cursors: RowSet (DbImpl.h, RowSet.cpp)
// fills it from a statement and OnDemandRows fills a list's rows by parts.
//
// Definitions:
//   image  The cells of one row, field after field, each a tag and its value (a text or blob
//          with its length first): Row::data and Row::size.
//   arena  The blocks the images of one list are made in; an image is never freed alone.
// The places of the rows and the states a row goes through (unkeyed, keyed, whole) are
// RowPlaces.h's.
//
// Invariants:
//   1. Every row's image lies in this store's arena (a list read in pieces brings its own arena
//      along: Arena::adopt) and stays there until clearRows or the store goes.
//   2. An image holds one cell for each field, in field order; a cell not read yet (a keyed row's,
//      an unkeyed place's) holds Null.
//   3. An image is rewritten in place only when the new one fits in the bytes it holds
//      (Row::size, which never shrinks); else the new one is made beside it.  Nothing keeps a
//      pointer into an image past the call that read it.
#pragma once

#include "platform/db/Db.h"
#include "platform/db/RowPlaces.h"

#include <QHash>
#include <iterator>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace db::detail {

enum CellTag : unsigned char { TagNull = 0, TagInt = 1, TagReal = 2, TagText = 3, TagBlob = 4 };

struct Cell {
    CellTag tag = TagNull;
    qint64 i = 0;
    double d = 0;
    const char* p = nullptr;
    int n = 0;
};

// Bump allocator for row images, in blocks mapped straight from the system.  Re-reading a set
// (reset) fills its own blocks again, so a large list does not fault fresh pages in; when the
// set goes (clear), a few blocks stay in a small shared pool for the next set and the rest go
// back to the system at once.
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { clear(); }
    char* alloc(size_t n);
    size_t bytes() const { return total_; }
    void reset();  // empty, keeping the blocks for the next fill
    void clear();  // empty, giving the blocks back
    // Takes over what another arena holds (its images stay where they are); the other is left empty.
    void adopt(Arena& other);
    void swap(Arena& other) noexcept;

    static size_t pooledBytes();  // what the shared pool holds

private:
    struct Block {
        char* p = nullptr;
        size_t size = 0;
    };
    std::vector<Block> blocks_;
    size_t current_ = 0;  // the block being filled
    size_t used_ = 0, total_ = 0;
};

Cell CellAt(const Row& row, int column);
// How two texts compare: their bytes, SQLite's NOCASE, or the stroke order lists use
// (TextOrder.h), which NOCASE columns are ordered by.
enum class TextCompare : quint8 { Bytes, Nocase, Stroke };
// The COLLATE clause a statement orders or compares texts with to give that order (" COLLATE …").
const char* CollateClause(TextCompare text);
// A column of a statement's current row; a text or blob points into SQLite's own copy, which
// holds until the statement steps on.
Cell ColumnCell(sqlite3_stmt* s, int column);
// Two stored values in the order SQLite's ORDER BY gives them: Null, then numbers (integers and
// reals compared exactly), then texts (by the collation: bytes, NOCASE's ASCII folding, or
// stroke order), then blobs (bytes).
int CompareStored(const Cell& a, const Cell& b, TextCompare text);
// A stored value with the first eight bytes of its text (ASCII letters folded under NOCASE; of
// its collation key in stroke order) packed into one number, so that most comparisons of texts
// read no text: CompareKeyed gives the order CompareStored gives.
struct KeyedCell {
    Cell cell;
    quint64 prefix = 0;
    bool packed = false;  // a text with its prefix packed (bytes: no NUL among its first eight)
};
KeyedCell Keyed(const Cell& c, TextCompare text);
int CompareKeyed(const KeyedCell& a, const KeyedCell& b, TextCompare text);
const char* NextCell(const char* cell);  // the cell after the one at `cell`
QVariant Decode(const Cell& c, int adoType);
// A value assigned to a field of that type, checked and converted to the form the row keeps
// (Decode gives it back): 3421 when it is no such value, 3349 when a number does not fit.
QVariant ToStorage(const QVariant& v, int adoType);

// The rows of one list (RowPlaces: their places and the bookmarks' index) and their images in
// one arena.
struct RowStore : RowPlaces {
    Arena arena;
    qint64 nextBookmark = 1;  // a list without rowids numbers its rows; one with rowids uses them

    void clearRows();  // no rows, the arena kept for the next fill
    // Encodes values (storage forms) into the arena.
    void encode(Row& row, const QVector<QVariant>& values);
    // A new image with the changed cells replaced and the others copied (one value a cell).
    void patch(Row& row, const QVector<QVariant>& values, const QVector<bool>& changed);
    // The image of the statement's current row from column `first` on, in this store's arena.
    // With `columnOf`, field k comes from statement column columnOf[k], Null where that is -1.
    Row imageOf(sqlite3_stmt* s, int first, const std::vector<int>* columnOf = nullptr);
};

}  // namespace db::detail
