// The places of one list and what finds a row's place by its bookmark: the row of each place
// (RowList, with runs of places whose rows are not known yet held only as a count) and the
// bookmarks' index over them, kept in step as rows are placed and moved along.  It knows nothing
// of row images, statements or SQLite: RowStore keeps the images these rows point to, and
// OnDemandRows decides which places are known.
//
// Definitions:
//   place     A position in the list, 0-based, in the list's order: what a cursor's view holds
//             (as a row number) and what RowRemoved names.
//   bookmark  A row's identity while it moves from place to place: its rowid where the list has
//             rowids, else a number RowStore gives it.
//   run       A whole block of RowList::kBlock unkeyed places, held as a count: no Row is made
//             for a place of a run until one of the block's places is written.
//
// The states of a row (Row::flags), from least known to most:
//   unkeyed  RowUnkeyed: a place of a long list read by its ends whose row is not known, not
//            even its keys: every cell Null, no rowid, bookmark 0.
//   keyed    RowPartial: its rowid, bookmark and order keys are held (and any field read with
//            them), every other cell Null.
//   whole    neither flag: every field held.
// Which calls move a row from one state to the next is told in OnDemandRows.h.  Beside its state
// a row may be RowPending (being added, not saved yet) or RowDeleted (gone, keeping its place
// until the list is read again).
//
// Invariants:
//   1. rowOfBookmark answers only rows that are neither unkeyed, pending nor deleted; the index
//      is made from such rows alone (a row deleted since keeps its entry, which the lookup
//      refuses).
//   2. While indexValid, a row the index holds stands at the place it gives, or, once a long
//      stretch of rows moved along (drift > 0), within `drift` places of it.  drift never passes
//      kMostDrift: the index is then made again, from every place, at the next lookup.
//   3. Made from the ends of a list read by its ends (buildIndexOfEnds), the index holds every
//      row of the first `ends` places and of the last `ends` places; a row that takes a place
//      between them later enters it as it does.
//   4. Reading a place never makes a block; only writing one does (RowList::at).
#pragma once

#include <QHash>
#include <QtGlobal>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace db::detail {

struct Row {
    qint64 bookmark = 0;
    qint64 rowid = 0;
    const char* data = nullptr;
    quint32 size = 0;  // bytes held for the image (one rewritten in place may use fewer)
    quint8 flags = 0;  // RowDeleted, RowPending
};
// RowPartial: only the row's order keys are read yet, every other cell is Null (OnDemandRows).
// RowUnkeyed: a place in a long list whose row is not known yet, not even its keys (every cell
// Null, no rowid or bookmark); OnDemandRows fills such places in before anything uses them.
enum : quint8 { RowDeleted = 1, RowPending = 2, RowPartial = 4, RowUnkeyed = 8 };

// The places of one list, a row each, in blocks of kBlock places.  A block of places whose rows
// are not known yet (RowUnkeyed) is only counted, not held: a list of a million rows read by its
// ends holds the rows of its ends and a run of unkeyed places between them, which cost nothing
// until a place among them is written (at: its block is made then).  Reading a place never makes
// a block.
class RowList {
public:
    static constexpr size_t kBlock = 64;

    RowList() = default;
    RowList(const RowList&) = delete;
    RowList& operator=(const RowList&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Row& operator[](size_t i) const
    {
        const auto& block = blocks_[i / kBlock];
        return block ? block[i % kBlock] : unkeyed_;
    }
    const Row& front() const { return (*this)[0]; }
    const Row& back() const { return (*this)[size_ - 1]; }
    // The place written to (its block made first when it is a run of unkeyed places).
    Row& at(size_t i);
    void push_back(const Row& row);
    // `count` unkeyed places at the end, each as `unkeyed` (its cells Null, RowUnkeyed set).
    void appendUnkeyed(size_t count, const Row& unkeyed);
    void clear();
    void reserve(size_t places) { blocks_.reserve((places + kBlock - 1) / kBlock); }
    // The list becomes these rows.
    void assign(const std::vector<Row>& rows);
    // The row at `from` goes to `to`, the rows between one place along towards `from`'s place.
    // A run of unkeyed places that stays one is not written.
    void moveAlong(size_t from, size_t to);
    // How many places from `i` on are unkeyed places of runs, one after another (0 where the
    // place is in a block held).
    size_t unkeyedRunFrom(size_t i) const;
    size_t heldPlaces() const;  // the places held as rows (the others are counted in runs)
    size_t bytes() const { return heldPlaces() * sizeof(Row) + blocks_.capacity() * sizeof(blocks_[0]); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = const Row*;
        using reference = const Row&;
        const_iterator(const RowList* list, size_t i) : list_(list), i_(i) {}
        const Row& operator*() const { return (*list_)[i_]; }
        const Row* operator->() const { return &(*list_)[i_]; }
        const_iterator& operator++() { ++i_; return *this; }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const RowList* list_;
        size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

private:
    std::vector<std::unique_ptr<Row[]>> blocks_;  // null: every place of the block unkeyed
    size_t size_ = 0;
    Row unkeyed_;  // what an unkeyed place holds
};

// Row numbers by bookmark: a plain table over the bookmarks' range where they lie close
// together (rowids mostly do), a hash for the others.
class BookmarkIndex {
public:
    void clear();
    void build(const RowList& rows);  // every row but the deleted, pending and unkeyed ones
    void insert(qint64 bookmark, int row);
    int find(qint64 bookmark) const;  // -1 when missing

private:
    qint64 base_ = 0;
    std::vector<int> dense_;  // row of bookmark base_ + i, -1 for none
    QHash<qint64, int> sparse_;
};

// The places of one list and the row of each bookmark (rebuilt on the first lookup after the
// rows changed places: indexValid).  A row saved into a long list moves the rows after its
// place one place along; the index is not told of each of them but of the run (drift): a row
// then stands at most `drift` places from the place the index gives, and is looked for there.
struct RowPlaces {
    RowList rows;
    BookmarkIndex byBookmark;
    bool indexValid = false;
    int drift = 0;
    static constexpr int kMostDrift = 32;  // past this the index is made again

    void buildIndex();  // the index made from the rows as they stand (no drift)
    // The same for a list of which only the first and the last `ends` rows are known (the
    // places between unkeyed): made from those alone, not by a pass over every place.
    void buildIndexOfEnds(int ends);
    // The rows from `low` to `high` went one place along, the row at `at` among them placed
    // anew: the index follows each when they are few, else the run is noted as drift (or,
    // once it would pass kMostDrift, the index is left to be made again).
    void rowsMovedAlong(int low, int high, int at);
    // The row of a bookmark; -1 when none has it (or its row is deleted or still being added).
    int rowOfBookmark(qint64 b);
    void indexRows(int from, int to);  // the rows of [from, to) entered in the index where they stand
};

}  // namespace db::detail
