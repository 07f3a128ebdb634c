// The rows of a large list read on demand.  At open only each row's rowid and its order keys
// (and any fields asked for with them) are read, so a list of many thousand rows opens at the
// cost of its keys; the rest of a row is read from its table the first time the row is used,
// together with the rows around it in the list, and ReadAhead reads on in table order while the
// program is idle, so that in time every row is held.  Until then a row is partial (RowPartial):
// the fields not held are Null.  A row another user changed before it was read shows what they
// saved; one they deleted keeps its place with only its keys.
//
// A list much longer than a screen does not even read every key at open: it counts its rows and
// reads the keys of its first and last rows; the places between stand unkeyed (RowUnkeyed).
// Their keys are read in blocks while the program is idle (each block entering the first order
// key's index at the key where the last one stopped, so that a block costs its own rows), into a
// list of their own that is only taken when it is whole and nothing was written to the file
// while it was read (else it starts again).  A place between that is used (shown, moved to)
// next to a row whose keys are held has its keys read on from that row's, down or up the index
// (keysNear); a row found down an index (the first a quick find fits) takes the place counted
// for it in the file (keysOfRow, takePlace); anything else that needs a place between (a
// bookmark, Find, a Sort) reads the rest at once.  The list read whole is the list from now on:
// the rows already read keep their images and their bookmarks; a row another user deleted
// since keeps its place beside the row it followed.
//
// Definitions (the states of a row and of a place are RowPlaces.h's: unkeyed, keyed, whole):
//   ends        The first and the last endKeys places of a list read by its ends, keyed at open.
//   staged      The whole list's keys being read in pieces while idle (staged_), taken as the
//               list only when whole.
//   held row    A row whose keys are known (keyed or whole), as opposed to an unkeyed place.
//
// What moves a row from one state to the next:
//   (open)            fetchKeys: every row keyed (readWhole), or, for a list of more than four
//                     times endKeys rows, two keyed ends and unkeyed places between (readEnds).
//   unkeyed -> keyed  keysNear: the unkeyed places next to a held row, read on from its keys;
//                     takePlace: one place, taken by a row found down an index (PlaceRow);
//                     fillKeys, and readKeysAhead once the staged keys are whole: every place,
//                     the list taken whole (takeStaged), a whole row keeping its image.
//   keyed -> whole    readAround: a row used, with the keyed rows around it; readAhead: idle,
//                     in table order; completeAll: every row.  A keyed row no longer in the
//                     table becomes whole with Nulls for what was not held (dropPartial).
//   whole at once     a list not read on demand; a row added and saved (Recordset's Update).
//
// Invariants:
//   1. keysToRead() is the number of unkeyed places; rowsToRead() adds the keyed rows.
//   2. Unkeyed places lie only between the ends: the first and the last endKeys places are
//      never unkeyed.
//   3. The held rows stand in the list's order - but for one row saved and not yet placed
//      (RowSet::straggler) - and an unkeyed place stands where a row of that order belongs, so
//      a row read on from a neighbour, or counted down an index, takes the place it has in the
//      file.
//   4. What was read by the ends is used only while no other connection has written to the file
//      since (endsAt_): else keysNear and takePlace refuse, and nothing between the ends takes
//      a place counted from it.
#pragma once

#include "platform/db/RowStore.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db::detail {

struct ConnState;
struct RowSet;

// What a list read on demand reads, as statements.
struct OnDemandSource {
    QString keysSql;                 // each row's rowid, then the fields held from the start, in list order
    Params params;                   // bound to keysSql
    std::vector<int> keyColumnOf;    // per field: its column in keysSql, -1 when read later
    QString rowsSql;                 // "SELECT rowid, <every field's column> FROM <table>", nothing after
    qint64 greatestRowid = 0;        // the table's, when the source was made: at most that many rows
    // Read by pieces (empty: never): the number of rows, and the keys' statement in the reverse
    // order (its last rows first) with a LIMIT to bind.
    QString countSql, reverseKeysSql;
    long endKeys = 0;  // the keys read at each end at open
    // The keys' statement entered down the first key's index at a value (bound after params,
    // then a LIMIT): the rows whose first key is that value or comes after it; seekNullSql for a
    // Null value going up (every row).  Going down, the Nulls come last: seekSql leaves them out
    // and there is no seekNullSql.
    QString seekSql, seekNullSql;
    // The keys' statement backwards (as reverseKeysSql) from a value of the first key on: the
    // rows whose first key is that value or comes before it (no Nulls), a LIMIT bound last.
    QString reverseSeekSql;
    int seekField = -1;
    TextCompare seekText = TextCompare::Bytes;
    bool seekDesc = false;
};

// The source for the set's list when the policy reads it on demand: an order the layer can tell
// (RowSet::order), every field a plain, distinctly named column of the base table, a table of
// at least policy.onDemandFrom rows.  `alsoRead` names fields held from the start besides the
// order keys.  Nullopt when the list is read whole.
std::optional<OnDemandSource> OnDemandSourceFor(const RowSet& set, const ReadPolicy& policy, const QStringList& alsoRead);

class OnDemandRows {
public:
    // A used row is read with the partial rows among the places around it, about what a window
    // shows of a list when it opens or pages on: while the row after it is partial too (a list
    // opened on its first row, paged down), the kAround places from kAbove above it; else (a
    // list's last row, where the customer window opens, or a list paged up) the kUp places up
    // to it.
    static constexpr int kAbove = 16;
    static constexpr int kAround = 64;
    static constexpr int kUp = 32;
    // An unkeyed place within kNear places of a held row has its keys read on from that row's,
    // up to kNear of them (keys alone cost little; a jump of a few pages is still read on).
    static constexpr int kNear = 256;

    OnDemandRows(RowStore& store, std::shared_ptr<ConnState> conn, OnDemandSource source);

    // The store's rows anew: one partial row per row of the list, in the list's order, its
    // bookmark its rowid (a long list: unkeyed places between its two ends).
    void fetchKeys();
    // The keys of every unkeyed place, read now; the rows may take other places (see
    // onRearranged).
    void fillKeys();
    // The keys of unkeyed place i and of the unkeyed places next to it, read on from a row near
    // it whose keys are held (the last row of the first end, the first of the last, a row placed
    // between them), down the first key's index from that row's keys, forwards or backwards:
    // every row keeps its place.  False when no such row is near, another user wrote to the file
    // since the ends were read, or what is read does not meet the rows held (then fillKeys).
    // At most `most` places are read.
    bool keysNear(int i, int most = kNear);
    // The keys of the row of `rowid`, read down the first key's index from `key` (its first key
    // as stored), as a partial row not yet in the list; nullopt when it is not among the first
    // rows of that key, or inside a transaction.
    std::optional<Row> keysOfRow(qint64 rowid, sqlite3_value* key);
    // Unkeyed place i takes that row (the place counted for it): false, nothing changed, when
    // the place is not unkeyed or another user has written since the ends were read.
    bool takePlace(int i, const Row& keys);
    // Up to `count` more keys between the ends while idle; false when none are left to read.
    // Inside a transaction it reads nothing and says true.
    bool readKeysAhead(int count);
    long keysToRead() const { return unkeyed_; }  // the unkeyed places
    // What is left to read of them (at least one while any is unkeyed).
    long keysLeft() const
    {
        const long gap = keysToRead();
        return gap > 0 ? std::clamp(gap + 2 * source_.endKeys - long(staged_.size()), 1L, gap) : 0;
    }
    // Reads row i (partial) with the partial rows around it.  A row no longer in the table stops
    // being partial, with Nulls for what was not held.
    void readAround(int i);
    // Every row still partial, in one pass over the table.
    void completeAll();
    // Up to `count` more rows in table order; false when no row is left to read.  Inside a
    // transaction it reads nothing (the table may hold what a rollback takes back) and says true.
    bool readAhead(int count);
    long rowsToRead() const { return partial_ + keysToRead(); }
    bool holdsAtOpen(int field) const { return source_.keyColumnOf[size_t(field)] >= 0; }
    long endKeys() const { return source_.endKeys; }

    // Called as partial row `row` is read, before what was read takes the place of its keys
    // (another user may have changed them since).
    std::function<void(int row, const Row& keys, const Row& read)> onRead;
    // Called when the keys between the ends have been taken: the new row number of each old one
    // (-1: an unkeyed place, or a deleted row, gone).  Rows that are neither moved nor gone keep
    // their number unless rows before them went.
    std::function<void(const std::vector<int>& newRowOfOld)> onRearranged;

private:
    // Takes the rows of a statement giving rowid and then every field into the partial rows they
    // belong to (other rows are left as they are): found by their bookmarks, or in `places`
    // (rowid and place, in rowid order) when the statement reads only those.
    void takeRows(sqlite3_stmt* s, qint64* lastRowid = nullptr, int* seen = nullptr,
                  const std::vector<std::pair<qint64, int>>* places = nullptr);
    void settle(Row& row);              // no longer partial
    void dropPartial(qint64 upToRowid);  // rows not found in the table: Nulls from now on
    Row keysOf(sqlite3_stmt* s);  // a partial row of the keys' statement's current row
    // Whether the staged list read in pieces has as many rows as the list has now.
    bool stagedWhole();
    void readWhole();
    bool readEnds();  // false when the list is to be read whole
    // Reads up to `count` keys into staged_ from its end on (count < 0: to the end of the list),
    // `more` saying whether the list goes on; whether the rows staged hold together (nothing was
    // written to the file since the first of them was read: else staged_ is emptied).
    bool stage(long count, bool* more);
    void takeStaged();  // staged_ becomes the list
    // Up to `count` rows of the list after (backwards: before) the held row at `anchor`, read
    // from its keys on; `closing`: the row expected after them (-1: none).  Empty when the
    // anchor is not found among the first rows of its key or the rows do not end at `closing`.
    std::vector<Row> rowsFrom(int anchor, int count, bool backwards, int closing);


    RowStore& store_;
    std::shared_ptr<ConnState> conn_;
    OnDemandSource source_;
    long partial_ = 0;   // rows still RowPartial
    qint64 ahead_ = 0;   // readAhead has read the table up to this rowid
    // The unkeyed places, when the list was read by its ends: between the ends, with the rows
    // placed among them since (PlaceRow) and those read on from a neighbour (keysNear).
    long unkeyed_ = 0;
    std::vector<Row> staged_;        // the whole list's keys as read so far, in its own arena
    Arena stagedArena_;
    DataVersion stagedAt_;           // the file when staged_ was started
    bool stagedBySeeks_ = false;     // some of staged_ was read by seekSql
    bool seeksFailed_ = false;       // a list read by seeks came out wrong: read on by OFFSET
    DataVersion endsAt_;             // the file when the ends were read, and the count then
    qint64 endsCount_ = -1;
};

}  // namespace db::detail
