// A cursor's row numbers on their own, against a plain vector doing the same edits: every entry,
// every position found by row, and what is held for them.  A view over consecutive rows holds no
// entry per row, and no single edit holds more than two blocks' entries anew (the pieces of a run
// cut in two joining the blocks beside it).
#include "platform/db/RowView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace db::detail;

namespace {

constexpr size_t kBlock = RowView::kBlock;

std::vector<int> Iota(int first, size_t count)
{
    std::vector<int> rows(count);
    std::iota(rows.begin(), rows.end(), first);
    return rows;
}

// The view holds what the vector holds, read by position and by walking it; its blocks are no
// more than its size allows.
void ExpectSame(const RowView& view, const std::vector<int>& want, const std::string& what)
{
    ASSERT_EQ(view.size(), want.size()) << what;
    ASSERT_EQ(view.empty(), want.empty()) << what;
    ASSERT_EQ(view.toVector(), want) << what;
    for (size_t p = 0; p < want.size(); p += 1 + p / 3)
        ASSERT_EQ(view[p], want[p]) << what << ", position " << p;
    ASSERT_LE(view.blockCount(), 2 * want.size() / kBlock + 1) << what;
}

// Where each of a few rows stands, by halving (ascending views) and row by row.
void ExpectFound(const RowView& view, const std::vector<int>& want, bool ascending, std::mt19937& random, const std::string& what)
{
    const int most = want.empty() ? 10 : (ascending ? want.back() : *std::max_element(want.begin(), want.end())) + 2;
    for (int i = 0; i < 12; ++i) {
        const int row = int(random() % unsigned(most + 1)) - 1;
        const auto it = ascending ? std::lower_bound(want.begin(), want.end(), row) : std::find(want.begin(), want.end(), row);
        const long expected = it == want.end() || *it != row ? -1 : long(it - want.begin());
        ASSERT_EQ(view.find(row), expected) << what << ", row " << row;
        if (ascending) {
            ASSERT_EQ(view.findAscending(row), expected) << what << ", row " << row;
            ASSERT_EQ(view.lowerBoundAscending(row), long(std::lower_bound(want.begin(), want.end(), row) - want.begin()))
                << what << ", row " << row;
        }
    }
}

struct Start {
    const char* name;
    std::vector<int> rows;
};

std::vector<Start> Starts()
{
    std::vector<int> gaps;  // every row but every seventh, and a stretch of every other row
    for (int i = 0; i < 30000; ++i)
        if (i % 7 != 3 && !(i > 12000 && i < 16000 && i % 2))
            gaps.push_back(i);
    std::vector<int> shuffled = Iota(0, 5000);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    return {
        {"empty", {}},
        {"one row", {5}},
        {"a run shorter than a block", Iota(10, kBlock / 3)},
        {"a long run", Iota(0, 200000)},
        {"rows with gaps", gaps},
        {"out of order", shuffled},
    };
}

// Random erases and inserts, each checked against the vector; ascending views get rows that keep
// them ascending (as a cursor without a Sort of its own does) and are found by halving too.
TEST(RowView, RandomEditsMatchAPlainVector)
{
    enum Edit { EraseAnywhere, EraseAtOnePlace, AppendNext, InsertInOrder, InsertAnywhere, AppendRun, kEdits };
    for (const Start& start : Starts()) {
        const bool ascending = std::is_sorted(start.rows.begin(), start.rows.end());
        std::mt19937 random(11);
        RowView view;
        view.assign(start.rows);
        std::vector<int> want = start.rows;
        ExpectSame(view, want, start.name);
        int next = want.empty() ? 0 : *std::max_element(want.begin(), want.end()) + 1;
        const size_t place = want.size() / 2;
        for (int step = 0; step < 600; ++step) {
            const Edit edit = Edit(random() % kEdits);
            const std::string what = std::string(start.name) + ", step " + std::to_string(step) + ", edit " + std::to_string(edit);
            const size_t heldBefore = view.heldEntries();
            switch (edit) {
            case EraseAnywhere:
            case EraseAtOnePlace:
                if (!want.empty()) {
                    const size_t p = edit == EraseAtOnePlace ? std::min(place, want.size() - 1) : random() % want.size();
                    view.erase(p);
                    want.erase(want.begin() + long(p));
                }
                break;
            case AppendNext:
                view.push_back(next);
                want.push_back(next++);
                break;
            case InsertInOrder:
            case InsertAnywhere: {
                // A row not in the view: in order where the view ascends, else anywhere.
                int row = int(random() % unsigned(next + 1));
                const bool held = ascending ? std::binary_search(want.begin(), want.end(), row)
                                            : std::find(want.begin(), want.end(), row) != want.end();
                if (held || row == next)
                    row = next++;
                const size_t p = ascending ? size_t(std::lower_bound(want.begin(), want.end(), row) - want.begin())
                                           : random() % (want.size() + 1);
                view.insert(p, row);
                want.insert(want.begin() + long(p), row);
                break;
            }
            case AppendRun: {
                const size_t count = random() % 2 ? kBlock + random() % 100 : random() % 100;
                view.appendRun(next, count);
                const std::vector<int> run = Iota(next, count);
                want.insert(want.end(), run.begin(), run.end());
                next += int(count);
                break;
            }
            default:
                break;
            }
            ASSERT_LE(view.heldEntries(), heldBefore + 2 * kBlock + 1) << what << ": one edit holds at most two blocks anew";
            if (step % 37 == 0 || step > 590)
                ExpectSame(view, want, what);
            else
                ASSERT_EQ(view.size(), want.size()) << what;
            ExpectFound(view, want, ascending, random, what);
        }
    }
}

// A view over consecutive rows holds none of them, however long; rows taken out at one place
// (a picker moving row after row away) or at its ends leave it runs, and rows added at the end
// lengthen the last run.
TEST(RowView, ConsecutiveRowsAreHeldAsRuns)
{
    struct Case {
        const char* name;
        size_t rows;
        size_t erasedAt;  // the place erased from, over and over
        int erases;
        size_t mostBlocks;
    };
    for (const Case c : {Case{"two million, from the middle", 2000000, 1000000, 5000, 2},
                         Case{"two million, from the start", 2000000, 0, 5000, 1},
                         Case{"a million, from just before the end", 1000000, 999000, 500, 2},
                         Case{"three rows", 3, 1, 1, 1}}) {
        RowView view;
        view.appendRun(0, c.rows);
        EXPECT_EQ(view.heldEntries(), 0u) << c.name;
        EXPECT_EQ(view.blockCount(), 1u) << c.name;
        for (int i = 0; i < c.erases; ++i)
            view.erase(c.erasedAt);
        const size_t left = c.rows - size_t(c.erases);
        ASSERT_EQ(view.size(), left) << c.name;
        EXPECT_LE(view.heldEntries(), kBlock) << c.name;
        EXPECT_LE(view.blockCount(), c.mostBlocks) << c.name;
        EXPECT_EQ(view[c.erasedAt], int(c.erasedAt) + c.erases) << c.name;
        if (c.erasedAt > 0)
            EXPECT_EQ(view[c.erasedAt - 1], int(c.erasedAt) - 1) << c.name;
        EXPECT_EQ(view.findAscending(int(c.rows) - 1), long(left) - 1) << c.name;
        EXPECT_EQ(view.findAscending(int(c.erasedAt)), -1) << c.name;
        view.push_back(int(c.rows));
        EXPECT_EQ(view.findAscending(int(c.rows)), long(left)) << c.name;
        EXPECT_LE(view.heldEntries(), kBlock) << c.name;
    }
    // Rows one after another, pushed one by one, are one run.
    RowView pushed;
    for (int i = 0; i < 100000; ++i)
        pushed.push_back(i);
    EXPECT_EQ(pushed.heldEntries(), 0u);
    EXPECT_EQ(pushed.blockCount(), 1u);
}

// A row moved from one place of the list to another (RowList::moveAlong): every entry follows its
// row, an ascending view staying ascending; on views with the moved row and without it, moves
// up and down, short and across the whole list.
TEST(RowView, EntriesFollowTheirRowsWhenARowMovesAlong)
{
    const auto moved = [](int r, int from, int to) {
        if (r == from)
            return to;
        if (from < to && r > from && r <= to)
            return r - 1;
        if (to < from && r >= to && r < from)
            return r + 1;
        return r;
    };
    for (const Start& start : Starts()) {
        if (start.rows.empty())
            continue;
        const bool ascending = std::is_sorted(start.rows.begin(), start.rows.end());
        const int most = *std::max_element(start.rows.begin(), start.rows.end());
        std::mt19937 random(5);
        RowView view;
        view.assign(start.rows);
        std::vector<int> want = start.rows;
        for (int step = 0; step < 60; ++step) {
            const int from = int(random() % unsigned(most + 1));
            const int to = step % 3 == 0 ? std::clamp(from + int(random() % 9) - 4, 0, most) : int(random() % unsigned(most + 1));
            const std::string what = std::string(start.name) + ", " + std::to_string(from) + " to " + std::to_string(to);
            view.moveAlong(from, to, ascending);
            for (int& r : want)
                r = moved(r, from, to);
            if (ascending)
                std::sort(want.begin(), want.end());
            ExpectSame(view, want, what);
            if (ascending && start.rows.size() == 200000)
                EXPECT_EQ(view.heldEntries(), 0u) << what << ": every row there, the view stays one run";
        }
    }
}

// A Sort puts the entries in its order, equal ones as they stood; where the order is the rows'
// own, the view is a run again.
TEST(RowView, SortingKeepsEqualEntriesInTheirOrder)
{
    std::vector<int> rows = Iota(0, 20000);
    std::shuffle(rows.begin(), rows.end(), std::mt19937(3));
    RowView view;
    view.assign(rows);
    const auto byTens = [](int a, int b) { return a / 10 > b / 10; };
    view.sortStable(byTens);
    std::stable_sort(rows.begin(), rows.end(), byTens);
    ExpectSame(view, rows, "by tens, descending");
    view.sortStable(std::less<int>());
    ExpectSame(view, Iota(0, 20000), "in the rows' own order");
    EXPECT_EQ(view.heldEntries(), 0u);
}

}  // namespace
