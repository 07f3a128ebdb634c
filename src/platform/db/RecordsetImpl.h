// The cursor behind a Recordset handle: its place in the shared rows (a view of row numbers in
// its own order, under its own Filter and Sort), the edit in progress and how it is written back
// by the row's rowid, and the other cursors on the same rows (clones) kept in step with every
// row added, moved, changed or deleted.  Recordset's public calls check their arguments and
// call in here; the rows themselves are RowSet's.
//
// Definitions:
//   row number  A row's index in the shared rows (rs->rows), the same for every clone; it changes
//               only when rows are placed or the list is read again.
//   position    A place in this cursor's view, 0-based (AbsolutePosition is position + 1).
//   view        This cursor's row numbers in its own order: every row of the set its Filter
//               keeps, in its Sort, else in the rows' own order.  Held as a RowView: stretches
//               of consecutive row numbers as runs, the rest in blocks, so that a cursor over
//               every row in stored order holds no entry per row and taking one row out of a
//               long view costs a block's work.
//   current row view[pos], while the cursor stands on a row (onRow).
// How much of a row is held (unkeyed, keyed, whole) is RowPlaces.h's; a cursor completes a row
// before it reads a field of it (currentRow, rowValues).
//
// Invariants:
//   1. A view holds each row number at most once and never a deleted row: a delete takes the row
//      out of every cursor's view at once (removeFromViews).  The row of an AddNew stands in the
//      view of the cursor adding it only, and enters the others' views when it is saved.
//   2. A cursor without a Sort of its own keeps its view in ascending row numbers, so that a row's
//      position is found by halving (positionOfRow, RowView::findAscending) and a row moved
//      along changes only the entries of the rows between (RowView::moveAlong).
//   3. pos lies in [-1, size()]: before the first row, on a row, or past the last; onDeleted says
//      the current row was deleted and pos names the place after it until the next move.
//   4. While an edit is in progress (edit != adEditNone), editRow is its row and buf and dirty
//      hold one entry per field.
//   5. Every cursor on a set is in rs->cursors, and a change to the set's rows (a row added,
//      placed, deleted, the unkeyed places read) is applied to every one of them in the same call.
//   6. A forward-only read (streaming) holds in its view the rows read so far, in the order read.
#pragma once

#include "platform/db/Criteria.h"
#include "platform/db/DbImpl.h"
#include "platform/db/RowView.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace db {

namespace detail {

// One key of a cursor's Sort.
struct SortKey {
    int field;
    bool desc;
};

}  // namespace detail

struct Recordset::Impl {
    std::shared_ptr<detail::RowSet> rs;
    mutable detail::RowView view;  // row numbers in cursor order
    // A forward-only read: the view is every row read so far, and grows as the cursor moves on.
    bool streaming = false;
    long pos = -1;
    bool onDeleted = false;  // the current row was deleted; the next move settles
    EditModeEnum edit = adEditNone;
    int editRow = -1;
    QVector<QVariant> buf;
    QVector<bool> dirty;
    long posBeforeAdd = -1;
    QString filterText, sortText;
    std::optional<detail::Criteria> filterNode;
    std::vector<detail::SortKey> sortKeys;
    QVector<detail::FieldDef> declared;
    QStringList readWithKeys;  // see Recordset::ReadWithKeys
    std::map<int, RecordsetListener> listeners;
    int nextListener = 1;

    ~Impl() { detach(); }

    // `keyset`: the cursor may show what other users save (keyset and dynamic cursors), so a
    // large list may read its rows on demand (as the connection's read policy says).
    void open(const QString& sql, const std::shared_ptr<detail::ConnState>& conn, bool readOnly, const Params& params,
              bool forwardOnly = false, bool keyset = false);
    void attach(std::shared_ptr<detail::RowSet> set);
    void detach();
    void notify(RecordsetEvent e, int field = -1);
    // Other cursors follow structural changes of the shared rows.
    void broadcast(RecordsetEvent e);

    void requireOpen() const
    {
        if (!rs)
            detail::ThrowClosed();
    }

    // Reads on until the view holds position p (or the rows end).
    void need(long p) const
    {
        if (!streaming)
            return;
        while (long(view.size()) <= p) {
            if (view.size() < rs->rows.size())
                view.push_back(int(view.size()));
            else if (!rs->fetchOne())
                break;
        }
    }
    long size() const
    {
        need(std::numeric_limits<long>::max() - 1);
        return long(view.size());
    }
    long known(long p) const
    {
        need(std::max(p, 0L));
        return long(view.size());
    }
    bool bof() const { return !onDeleted && (known(0) == 0 || pos < 0); }
    bool eof() const { return !onDeleted && (known(pos) == 0 || pos >= known(pos)); }
    bool onRow() const { return rs && !onDeleted && pos >= 0 && pos < known(pos); }

    int currentRow() const;  // its row number, read in full; 3021 when not on a row
    int fieldIndex(const QString& name) const;
    const detail::FieldDef& fieldDef(int index) const;
    QVariant value(int index) const;
    // Every field of the current row, walking its image once.
    QVariantList values() const;
    QVariant valueAt(long position, int index) const;

    // Editing and writing back.
    void beginEdit();
    void setValue(int index, const QVariant& v);
    void settleEdit();
    void addNew();
    void update();
    void cancelUpdate();
    void deleteCurrent();
    QVector<QVariant> rowValues(int row) const;
    // "column still holds what the row image holds", with the value bound exactly as it was read.
    // A Yes/No column is compared by truth (stored True is -1, a written one may read 1).
    QString readCondition(const detail::Row& row, int k, Params& params) const;
    // Reads the base table's columns of the row with that rowid into `values` (decoded, or as
    // stored when `raw`); false when the row is gone.
    bool readBaseColumns(qint64 rowid, QVector<QVariant>& values, bool raw) const;
    // Reads the current row again from the database (what another user saved since); a row
    // another user deleted leaves the cursor and raises 3167.  A pending edit is dropped.
    void resync();
    void removeFromViews(int row);

    // Places and order.
    // True while the statement (its condition) still selects the stored row.
    bool selects(qint64 rowid) const;
    // The Sort of this cursor between two rows, ties in stored order (as rebuildView sorts).
    bool sortsBefore(int a, int b) const;
    bool placeRow();
    // placeRow's steps.  The row numbers after the row at `from` went to `to`, the rows between
    // one place along towards `from`.
    struct RowMove {
        int from, to;
        int operator()(int i) const
        {
            if (i == from)
                return to;
            if (from < to && i > from && i <= to)
                return i - 1;
            if (to < from && i >= to && i < from)
                return i + 1;
            return i;
        }
    };
    // The row the current row goes before in the stored order (the number of rows: after the
    // last), and whether it was counted in the file among keys not read yet.  `from` follows the
    // row when the keys between the list's ends had to be read first.
    struct Placing {
        int before;
        bool counted;
    };
    Placing placeFor(int& from);
    // Where a cursor stood: its position, its current row, and (in stored order) the moved
    // row's place in it.
    struct Standing {
        long pos;
        int current;
        long old;
    };
    std::vector<Standing> standings(int from) const;
    // The row goes to its place in the rows, in every cursor's view and in the bookmarks' index.
    void moveAlong(const RowMove& move);
    // The unkeyed places either side of a row placed by counting, read on from it.
    void readKeysBeside(int to);
    // Each cursor shows the row where its own order puts it and stays on its row: the cursors
    // whose position changed.
    std::vector<Impl*> settleCursors(const RowMove& move, const std::vector<Standing>& stood);
    // How many rows of the list come between `after` and `before` (rows of the list; null: its
    // start, its end) in the file's order now (one key only); nullopt when that cannot be
    // counted down the key's index.  With `upTo` > 0 it counts no further than about that
    // many (a result of `upTo` or more: at least that many).
    std::optional<qint64> rowsBetween(const detail::Row* after, const detail::Row* before, qint64 upTo = 0) const;
    // Where the keys between a long list's ends are not read yet (one key, the list in order):
    // the place a row of these keys takes among the places between the ends, counted in the
    // file from the row held before it or the next one held: the place it goes before, and
    // whether it was counted from the next one.  `skipped` tells the places that hold no row of
    // the file for it.  Nullopt when it falls among an end's rows (`lo` and `hi` then narrowed
    // to that end) or cannot be counted.
    struct CountedPlace {
        int before;
        bool fromNext;
    };
    template <typename Skipped>
    std::optional<CountedPlace> countPlace(const detail::Row& row, Skipped skipped, int& lo, int& hi);
    // In a long list whose keys between its ends are not read yet: the position of the first
    // row in the list's order whose field starts with `prefix` (as NOCASE compares), found down
    // the indexes and its place counted, so that no other key is read.  Untold when the list is
    // not such a list or the place cannot be told that way.
    struct StartingWith {
        enum Outcome { Found, NoRow, TooMany, Untold } outcome = Untold;
        long position = -1;
    };
    StartingWith firstStartingWith(int field, const QString& prefix, long most);
    void rebuildView();
    long positionOfRow(int row) const;
    void moveTo(long p);
};

}  // namespace db
