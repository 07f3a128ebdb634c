// The places of a list on their own: no statement, no database.  A list read by its ends holds a
// row for each place of its ends and a run of unkeyed places between them; its bookmarks' index
// is made from the ends alone and must find every one of them, and rows moved along (a row
// saved into the list) must still be found where they went.
#include "platform/db/RowPlaces.h"

#include <gtest/gtest.h>

#include <vector>

using namespace db::detail;

namespace {

Row KeyedRow(qint64 bookmark)
{
    Row r;
    r.bookmark = bookmark;
    r.rowid = bookmark;
    r.flags = RowPartial;
    return r;
}

Row UnkeyedPlace()
{
    Row r;
    r.flags = RowUnkeyed;
    return r;
}

// `ends` keyed rows, `between` unkeyed places, `ends` keyed rows; the bookmarks of the first end
// are 1.., those of the last end 1001.. (rowids far apart, as a list in another order has them).
void FillByEnds(RowPlaces& places, int ends, size_t between)
{
    for (int i = 0; i < ends; ++i)
        places.rows.push_back(KeyedRow(1 + i));
    places.rows.appendUnkeyed(between, UnkeyedPlace());
    for (int i = 0; i < ends; ++i)
        places.rows.push_back(KeyedRow(100001 + i));
    places.buildIndexOfEnds(ends);
}

// Every row of both ends is found at its place by the index made from the ends, for ends that
// fill their blocks and ends that do not, with a short and a long run between; no place of the
// run is made a row by the lookups.
TEST(RowPlaces, AListReadByItsEndsFindsEveryRowOfBothEnds)
{
    struct Case {
        int ends;
        size_t between;
    };
    for (const Case c : {Case{256, 1000000}, Case{5, 70}, Case{100, 3}, Case{1, 1}}) {
        RowPlaces places;
        FillByEnds(places, c.ends, c.between);
        const size_t held = places.rows.heldPlaces();
        const int n = int(places.rows.size());
        ASSERT_EQ(size_t(n), 2 * size_t(c.ends) + c.between);
        EXPECT_LE(held, 2 * (size_t(c.ends) + 2 * RowList::kBlock)) << "the run between is counted, not held";
        for (int i = 0; i < c.ends; ++i) {
            EXPECT_EQ(places.rowOfBookmark(1 + i), i) << "first end, row " << i << " of " << c.ends;
            EXPECT_EQ(places.rowOfBookmark(100001 + i), n - c.ends + i) << "last end, row " << i << " of " << c.ends;
        }
        EXPECT_EQ(places.rowOfBookmark(c.ends + 1), -1);
        EXPECT_EQ(places.rowOfBookmark(0), -1) << "an unkeyed place has no bookmark";
        EXPECT_TRUE(places.indexValid) << "no lookup made the index again from every place";
        EXPECT_EQ(places.rows.heldPlaces(), held);
        EXPECT_TRUE(places.rows[size_t(c.ends)].flags & RowUnkeyed);
    }
}

// A row placed among the places moves the rows between its old place and its new one along; the
// index, told of the run (followed row by row when short, as drift when long), finds every row
// where it now stands, the unkeyed run staying one where the move leaves it whole.
TEST(RowPlaces, RowsMovedAlongAreFoundWhereTheyWent)
{
    struct Case {
        const char* name;
        int from, to;
    };
    constexpr int kEnds = 1200;  // past the run followed row by row
    const Case cases[] = {
        {"last row to the first end's start", 2 * kEnds + 500 - 1, 0},
        {"last row to just before the run", 2 * kEnds + 500 - 1, kEnds},
        {"first row to the end", 0, 2 * kEnds + 500 - 1},
        {"a short move inside the first end", 10, 20},
        {"a short move inside the last end", 2 * kEnds + 500 - 1, 2 * kEnds + 500 - 30},
    };
    for (const Case& c : cases) {
        RowPlaces places;
        FillByEnds(places, kEnds, 500);
        std::vector<qint64> order;
        for (size_t i = 0; i < places.rows.size(); ++i)
            order.push_back(places.rows[i].bookmark);
        const qint64 moved = order[size_t(c.from)];
        order.erase(order.begin() + c.from);
        order.insert(order.begin() + c.to, moved);

        places.rows.moveAlong(size_t(c.from), size_t(c.to));
        places.rowsMovedAlong(std::min(c.from, c.to), std::max(c.from, c.to), c.to);
        for (size_t i = 0; i < order.size(); ++i) {
            ASSERT_EQ(places.rows[i].bookmark, order[i]) << c.name << ", place " << i;
            if (order[i] != 0)
                ASSERT_EQ(places.rowOfBookmark(order[i]), int(i)) << c.name << ", bookmark " << order[i];
        }
        EXPECT_LE(places.rows.heldPlaces(), 2 * (size_t(kEnds) + 4 * RowList::kBlock)) << c.name;
    }
}

// Past the drift the index allows, it is made again on the next lookup, and still finds every row.
TEST(RowPlaces, TooMuchDriftMakesTheIndexAgain)
{
    RowPlaces places;
    for (int i = 0; i < 3000; ++i)
        places.rows.push_back(KeyedRow(1 + i));
    places.buildIndex();
    for (int k = 0; k <= RowPlaces::kMostDrift; ++k) {
        places.rows.moveAlong(places.rows.size() - 1, 0);
        places.rowsMovedAlong(0, int(places.rows.size()) - 1, 0);
    }
    EXPECT_FALSE(places.indexValid);
    for (size_t i = 0; i < places.rows.size(); ++i)
        ASSERT_EQ(places.rowOfBookmark(places.rows[i].bookmark), int(i)) << i;
    EXPECT_TRUE(places.indexValid);
    EXPECT_EQ(places.drift, 0);
}

}  // namespace
