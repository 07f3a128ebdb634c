// A cursor's row numbers in its own order (Recordset::Impl::view), held so that its size is not
// the list's length where it need not be.  A stretch of consecutive row numbers is a run (its
// first row and a count, nothing per row): a cursor over every row of its set in stored order is
// one run however long the list, and a list read by its ends is a run from the start.  Other
// entries are held in blocks of at most kBlock row numbers.  Taking a row out or putting one in
// costs a block's work (a run cut in two may join both blocks beside it: two blocks at most) and
// a pass over the blocks' counts, never a move of every later entry.
//
// Invariants:
//   1. No block is empty; a held block holds at most kBlock entries.
//   2. Two neighbouring blocks hold more than kBlock entries together, and two neighbouring runs
//      do not follow on from each other (they would be one): so there are at most
//      2 * size / kBlock + 1 blocks.
//   3. ends_[b] is the number of entries in blocks 0..b.
// The view does not keep its entries in any order itself; the calls named "Ascending" are for a
// view whose row numbers ascend (a cursor without a Sort) and find by halving.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace db::detail {

class RowView {
public:
    static constexpr size_t kBlock = 2048;

    size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
    bool empty() const { return ends_.empty(); }
    int operator[](size_t pos) const;
    void clear();
    void push_back(int row) { insert(size(), row); }
    // The rows first, first + 1, ... first + count - 1 at the end.
    void appendRun(int first, size_t count);
    void insert(size_t pos, int row);
    void erase(size_t pos);
    // The view becomes these row numbers.
    void assign(const std::vector<int>& rows);
    std::vector<int> toVector() const;

    // The position of the row, or -1: row by row, in any order.
    long find(int row) const;
    // The same by halving, for a view in ascending order.
    long findAscending(int row) const;
    // In ascending order: the first position whose row is `row` or after it (size() if none).
    long lowerBoundAscending(int row) const;
    // The row at place `from` went to place `to` and the rows between one place along towards
    // `from` (RowList::moveAlong): every entry follows its row.  An ascending view stays
    // ascending, the moved row's entry going to its new place among them.
    void moveAlong(int from, int to, bool ascending);
    // The entries put in order by `less`, equal ones staying as they stood.
    template <typename Less>
    void sortStable(Less less);

    // How many entries are held one by one (the others are counted in runs), and in how many blocks.
    size_t heldEntries() const;
    size_t blockCount() const { return blocks_.size(); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int;
        using difference_type = std::ptrdiff_t;
        using pointer = const int*;
        using reference = int;
        const_iterator(const RowView* view, size_t block, size_t offset) : view_(view), b_(block), k_(offset) {}
        int operator*() const { return view_->blocks_[b_].at(k_); }
        const_iterator& operator++()
        {
            if (++k_ == view_->blocks_[b_].count) {
                ++b_;
                k_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& o) const { return b_ == o.b_ && k_ == o.k_; }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }

    private:
        const RowView* view_;
        size_t b_, k_;
    };
    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, blocks_.size(), 0}; }

private:
    // A run (rows empty): first, first + 1, ... first + count - 1.  Else the rows held.
    struct Block {
        int first = 0;
        size_t count = 0;
        std::vector<int> rows;
        bool run() const { return rows.empty(); }
        int at(size_t k) const { return rows.empty() ? first + int(k) : rows[k]; }
        int front() const { return at(0); }
        int back() const { return at(count - 1); }
        void hold();  // a run becomes its rows
    };
    static Block Run(int first, size_t count) { return Block{first, count, {}}; }

    // At the end, the counts not made again.
    void append(int row);
    // The block holding position pos and the offset in it (pos < size()).
    std::pair<size_t, size_t> locate(size_t pos) const;
    size_t startOf(size_t b) const { return b == 0 ? 0 : ends_[b - 1]; }
    // Blocks [lo, hi) changed: empty ones go, an overfull one is split, neighbours that fit
    // together are joined, and the counts are made again from lo's neighbour on.
    void tidy(size_t lo, size_t hi);
    void recount(size_t from);
    // The values of the entries at positions [a, e) (an ascending stretch) change by delta.
    void shiftAscending(size_t a, size_t e, int delta);
    // Splits the block holding `pos` so that a block starts at it (pos < size()): its block index.
    size_t splitAt(size_t pos);

    std::vector<Block> blocks_;
    std::vector<size_t> ends_;
    mutable size_t hint_ = 0;  // the block last found: reading on along the view finds it again
};

template <typename Less>
void RowView::sortStable(Less less)
{
    std::vector<int> rows = toVector();
    std::stable_sort(rows.begin(), rows.end(), less);
    assign(rows);
}

}  // namespace db::detail
