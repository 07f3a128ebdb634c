// The places of a list and the bookmarks' index over them.
#include "platform/db/RowPlaces.h"

#include <algorithm>
#include <limits>

namespace db::detail {

Row& RowList::at(size_t i)
{
    auto& block = blocks_[i / kBlock];
    if (!block) {
        block = std::make_unique<Row[]>(kBlock);
        std::fill(block.get(), block.get() + kBlock, unkeyed_);
    }
    return block[i % kBlock];
}

void RowList::push_back(const Row& row)
{
    if (size_ % kBlock == 0)
        blocks_.push_back(std::make_unique<Row[]>(kBlock));
    at(size_) = row;
    ++size_;
}

void RowList::appendUnkeyed(size_t count, const Row& unkeyed)
{
    unkeyed_ = unkeyed;
    // The block being filled takes what it has room for; whole blocks after it are runs.
    while (count > 0 && size_ % kBlock != 0) {
        at(size_) = unkeyed;
        ++size_;
        --count;
    }
    blocks_.resize((size_ + count + kBlock - 1) / kBlock);
    size_ += count;
}

void RowList::clear()
{
    blocks_.clear();
    size_ = 0;
    unkeyed_ = Row();
}

void RowList::assign(const std::vector<Row>& rows)
{
    const Row unkeyed = unkeyed_;
    clear();
    unkeyed_ = unkeyed;
    reserve(rows.size());
    for (const Row& r : rows)
        push_back(r);
}

void RowList::moveAlong(size_t from, size_t to)
{
    if (from == to)
        return;
    const Row moved = (*this)[from];
    const auto unkeyed = [](const Row& r) { return (r.flags & RowUnkeyed) != 0; };
    if (from < to) {
        // Place p takes the row of p + 1, going up.
        size_t p = from;
        while (p < to) {
            const size_t b = p / kBlock;
            if (!blocks_[b]) {
                // A run: its places take unkeyed places but for its last, which takes the first
                // place after it (not written yet).
                const size_t last = std::min((b + 1) * kBlock, to) - 1;
                const Row& next = (*this)[last + 1];
                if (!unkeyed(next))
                    at(last) = next;
                p = last + 1;
                continue;
            }
            blocks_[b][p % kBlock] = (*this)[p + 1];
            ++p;
        }
    } else {
        // Place p takes the row of p - 1, going down.
        size_t p = from;
        while (p > to) {
            const size_t b = p / kBlock;
            if (!blocks_[b]) {
                const size_t first = std::max(b * kBlock, to + 1);
                const Row& previous = (*this)[first - 1];
                if (!unkeyed(previous))
                    at(first) = previous;
                p = first - 1;
                continue;
            }
            blocks_[b][p % kBlock] = (*this)[p - 1];
            --p;
        }
    }
    at(to) = moved;
}

size_t RowList::unkeyedRunFrom(size_t i) const
{
    size_t b = i / kBlock;
    if (i >= size_ || blocks_[b])
        return 0;
    while (b < blocks_.size() && !blocks_[b])
        ++b;
    return std::min(b * kBlock, size_) - i;
}

size_t RowList::heldPlaces() const
{
    size_t held = 0;
    for (const auto& block : blocks_)
        if (block)
            held += kBlock;
    return held;
}

namespace {

// A row the bookmarks' index holds: neither deleted, nor being added, nor a place not read yet.
bool Indexed(const Row& r) { return !(r.flags & (RowDeleted | RowPending | RowUnkeyed)); }

}  // namespace

void RowPlaces::buildIndex()
{
    byBookmark.build(rows);
    indexValid = true;
    drift = 0;
}

void RowPlaces::buildIndexOfEnds(int ends)
{
    byBookmark.clear();
    const int n = int(rows.size());
    indexRows(0, std::min(ends, n));
    indexRows(std::max(ends, n - ends), n);
    indexValid = true;
    drift = 0;
}

void RowPlaces::indexRows(int from, int to)
{
    for (int i = from; i < to; ++i)
        if (Indexed(rows[size_t(i)]))
            byBookmark.insert(rows[size_t(i)].bookmark, i);
}

void RowPlaces::rowsMovedAlong(int low, int high, int at)
{
    if (!indexValid)
        return;
    // A run this short costs less to write again than to look around in afterwards.
    constexpr int kWrittenUpTo = 1024;
    if (high - low > kWrittenUpTo) {
        if (drift >= kMostDrift) {
            indexValid = false;
            return;
        }
        ++drift;
        indexRows(at, at + 1);
        return;
    }
    indexRows(low, high + 1);
}

int RowPlaces::rowOfBookmark(qint64 b)
{
    if (!indexValid)
        buildIndex();
    int i = byBookmark.find(b);
    if (i < 0)
        return -1;
    const auto stands = [&](int j) { return rows[size_t(j)].bookmark == b && !(rows[size_t(j)].flags & RowUnkeyed); };
    if (drift > 0 && (size_t(i) >= rows.size() || !stands(i))) {
        // Moved along since the index was told: within `drift` places of where it was.
        const int n = int(rows.size());
        int found = -1;
        for (int j = std::max(0, i - drift); j <= std::min(n - 1, i + drift) && found < 0; ++j)
            if (stands(j))
                found = j;
        if (found < 0)
            return -1;
        byBookmark.insert(b, found);
        i = found;
    }
    return Indexed(rows[size_t(i)]) ? i : -1;
}

void BookmarkIndex::clear()
{
    base_ = 0;
    dense_.clear();
    sparse_.clear();
}

void BookmarkIndex::build(const RowList& rows)
{
    clear();
    qint64 low = std::numeric_limits<qint64>::max(), high = std::numeric_limits<qint64>::min();
    size_t live = 0;
    for (const Row& r : rows)
        if (Indexed(r)) {
            low = std::min(low, r.bookmark);
            high = std::max(high, r.bookmark);
            ++live;
        }
    if (live == 0)
        return;
    // A table where the range is at most a few times the rows; past that, a hash.
    if (quint64(high) - quint64(low) < quint64(4 * live + 1024)) {
        base_ = low;
        dense_.reserve(size_t(high - low + 1) + 4096);  // room for the rows added next
        dense_.assign(size_t(high - low + 1), -1);
    }
    for (int i = 0; i < int(rows.size()); ++i)
        if (Indexed(rows[size_t(i)]))
            insert(rows[size_t(i)].bookmark, i);
}

void BookmarkIndex::insert(qint64 bookmark, int row)
{
    if (!dense_.empty() && bookmark >= base_) {
        const quint64 at = quint64(bookmark) - quint64(base_);  // no overflow at the rowids' limits
        if (at < dense_.size()) {
            dense_[at] = row;
            return;
        }
        if (at < dense_.size() + 4096) {  // added rows take the next rowids
            dense_.resize(size_t(at + 1), -1);
            dense_[at] = row;
            return;
        }
    }
    sparse_.insert(bookmark, row);
}

int BookmarkIndex::find(qint64 bookmark) const
{
    if (!dense_.empty() && bookmark >= base_ && quint64(bookmark) - quint64(base_) < dense_.size()) {
        const int row = dense_[size_t(quint64(bookmark) - quint64(base_))];
        if (row >= 0)
            return row;
    }
    if (sparse_.isEmpty())
        return -1;
    const auto it = sparse_.constFind(bookmark);
    return it == sparse_.constEnd() ? -1 : it.value();
}

}  // namespace db::detail
