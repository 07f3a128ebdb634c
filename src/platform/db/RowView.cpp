// A cursor's row numbers: runs and blocks, and the counts that find a position among them.
#include "platform/db/RowView.h"

namespace db::detail {

void RowView::Block::hold()
{
    if (!rows.empty())
        return;
    rows.resize(count);
    for (size_t k = 0; k < count; ++k)
        rows[k] = first + int(k);
}

int RowView::operator[](size_t pos) const
{
    const auto [b, k] = locate(pos);
    return blocks_[b].at(k);
}

void RowView::clear()
{
    blocks_.clear();
    ends_.clear();
    hint_ = 0;
}

std::pair<size_t, size_t> RowView::locate(size_t pos) const
{
    // Reading along the view, the position is most often in the block found last or next to it.
    for (size_t b : {hint_, hint_ + 1, hint_ - 1}) {
        if (b < blocks_.size() && pos >= startOf(b) && pos < ends_[b]) {
            hint_ = b;
            return {b, pos - startOf(b)};
        }
    }
    const size_t b = size_t(std::upper_bound(ends_.begin(), ends_.end(), pos) - ends_.begin());
    hint_ = b;
    return {b, pos - startOf(b)};
}

void RowView::recount(size_t from)
{
    ends_.resize(blocks_.size());
    for (size_t b = from; b < blocks_.size(); ++b)
        ends_[b] = startOf(b) + blocks_[b].count;
    if (hint_ >= blocks_.size())
        hint_ = 0;
}

void RowView::append(int row)
{
    if (blocks_.empty()) {
        blocks_.push_back(Run(row, 1));
        return;
    }
    Block& last = blocks_.back();
    if (last.run() && last.first + int(last.count) == row) {
        ++last.count;
    } else if (last.count < kBlock) {
        last.hold();
        last.rows.push_back(row);
        ++last.count;
    } else {
        // The last block is full (or a run of at least a block): the two hold more than a block.
        blocks_.push_back(Run(row, 1));
    }
}

void RowView::appendRun(int first, size_t count)
{
    if (count == 0)
        return;
    const size_t from = blocks_.empty() ? 0 : blocks_.size() - 1;
    if (!blocks_.empty() && blocks_.back().run() && blocks_.back().first + int(blocks_.back().count) == first)
        blocks_.back().count += count;
    else if (count >= kBlock)
        blocks_.push_back(Run(first, count));
    else
        for (size_t k = 0; k < count; ++k)
            append(first + int(k));
    recount(from);
}

void RowView::assign(const std::vector<int>& rows)
{
    clear();
    for (int row : rows)
        append(row);
    recount(0);
}

std::vector<int> RowView::toVector() const
{
    std::vector<int> rows;
    rows.reserve(size());
    for (const Block& block : blocks_)
        for (size_t k = 0; k < block.count; ++k)
            rows.push_back(block.at(k));
    return rows;
}

void RowView::insert(size_t pos, int row)
{
    if (pos >= size()) {
        const size_t from = blocks_.size() < 2 ? 0 : blocks_.size() - 2;
        append(row);
        recount(from);
        return;
    }
    // Into the block before the place where the place ends one (so that a row following on
    // from a run lengthens it), else into the first.
    size_t b = 0, k = 0;
    if (pos > 0) {
        const auto [pb, pk] = locate(pos - 1);
        b = pb;
        k = pk + 1;
    }
    Block& block = blocks_[b];
    if (block.run()) {
        if (k == block.count && row == block.first + int(block.count)) {
            ++block.count;
            tidy(b, b + 1);
            return;
        }
        if (k == 0 && row == block.first - 1) {
            --block.first;
            ++block.count;
            tidy(b, b + 1);
            return;
        }
        if (block.count >= kBlock) {
            // A long run is cut where the row goes in: the run before it, the row, the run after.
            std::vector<Block> pieces;
            if (k > 0)
                pieces.push_back(Run(block.first, k));
            pieces.push_back(Run(row, 1));
            if (k < block.count)
                pieces.push_back(Run(block.first + int(k), block.count - k));
            blocks_.erase(blocks_.begin() + long(b));
            blocks_.insert(blocks_.begin() + long(b), pieces.begin(), pieces.end());
            tidy(b, b + pieces.size());
            return;
        }
        block.hold();
    }
    block.rows.insert(block.rows.begin() + long(k), row);
    ++block.count;
    tidy(b, b + 1);
}

void RowView::erase(size_t pos)
{
    const auto [b, k] = locate(pos);
    Block& block = blocks_[b];
    if (!block.run()) {
        block.rows.erase(block.rows.begin() + long(k));
        --block.count;
    } else if (k == 0) {
        ++block.first;
        --block.count;
    } else if (k == block.count - 1) {
        --block.count;
    } else if (block.count > kBlock) {
        // A long run is cut in two where the row was.
        const Block after = Run(block.first + int(k) + 1, block.count - k - 1);
        block.count = k;
        blocks_.insert(blocks_.begin() + long(b) + 1, after);
        tidy(b, b + 2);
        return;
    } else {
        block.hold();
        block.rows.erase(block.rows.begin() + long(k));
        --block.count;
    }
    tidy(b, b + 1);
}

void RowView::tidy(size_t lo, size_t hi)
{
    hi = std::min(hi, blocks_.size());
    for (size_t b = hi; b-- > lo;) {
        if (blocks_[b].count == 0) {
            blocks_.erase(blocks_.begin() + long(b));
            --hi;
        }
    }
    for (size_t b = lo; b < hi; ++b) {
        Block& block = blocks_[b];
        if (block.run() || block.count <= kBlock)
            continue;
        Block second;
        second.rows.assign(block.rows.begin() + long(block.count / 2), block.rows.end());
        second.count = second.rows.size();
        block.rows.resize(block.count / 2);
        block.count = block.rows.size();
        blocks_.insert(blocks_.begin() + long(b) + 1, std::move(second));
        ++b;
        ++hi;
    }
    // Each pair with a changed block in it: runs that follow on become one; two blocks that fit
    // in one are joined.
    size_t b = lo > 0 ? lo - 1 : 0;
    while (b < hi && b + 1 < blocks_.size()) {
        Block& x = blocks_[b];
        const Block& y = blocks_[b + 1];
        const bool followsOn = x.run() && y.run() && x.first + int(x.count) == y.first;
        if (!followsOn && x.count + y.count > kBlock) {
            ++b;
            continue;
        }
        if (followsOn) {
            x.count += y.count;
        } else {
            x.hold();
            x.rows.reserve(x.count + y.count);
            for (size_t k = 0; k < y.count; ++k)
                x.rows.push_back(y.at(k));
            x.count = x.rows.size();
        }
        blocks_.erase(blocks_.begin() + long(b) + 1);
        if (b + 1 < hi)
            --hi;
    }
    recount(lo > 0 ? lo - 1 : 0);
}

size_t RowView::splitAt(size_t pos)
{
    const auto [b, k] = locate(pos);
    if (k == 0)
        return b;
    Block& block = blocks_[b];
    Block after;
    if (block.run()) {
        after = Run(block.first + int(k), block.count - k);
    } else {
        after.rows.assign(block.rows.begin() + long(k), block.rows.end());
        block.rows.resize(k);
    }
    after.count = block.count - k;
    block.count = k;
    blocks_.insert(blocks_.begin() + long(b) + 1, std::move(after));
    recount(b);
    return b + 1;
}

void RowView::shiftAscending(size_t a, size_t e, int delta)
{
    if (a >= e)
        return;
    const size_t first = splitAt(a);
    const size_t last = e < size() ? splitAt(e) : blocks_.size();
    for (size_t b = first; b < last; ++b) {
        Block& block = blocks_[b];
        block.first += delta;
        for (int& row : block.rows)
            row += delta;
    }
    tidy(first, last);
}

long RowView::find(int row) const
{
    size_t start = 0;
    for (const Block& block : blocks_) {
        if (block.run()) {
            if (row >= block.first && row - block.first < int(block.count))
                return long(start) + (row - block.first);
        } else {
            const auto it = std::find(block.rows.begin(), block.rows.end(), row);
            if (it != block.rows.end())
                return long(start + size_t(it - block.rows.begin()));
        }
        start += block.count;
    }
    return -1;
}

long RowView::findAscending(int row) const
{
    const long p = lowerBoundAscending(row);
    return p < long(size()) && (*this)[size_t(p)] == row ? p : -1;
}

long RowView::lowerBoundAscending(int row) const
{
    // The first block whose last row is not before `row`.
    const auto it = std::partition_point(blocks_.begin(), blocks_.end(), [row](const Block& block) { return block.back() < row; });
    if (it == blocks_.end())
        return long(size());
    const size_t b = size_t(it - blocks_.begin());
    const Block& block = *it;
    size_t k;
    if (block.run())
        k = row <= block.first ? 0 : size_t(row - block.first);
    else
        k = size_t(std::lower_bound(block.rows.begin(), block.rows.end(), row) - block.rows.begin());
    hint_ = b;
    return long(startOf(b) + k);
}

void RowView::moveAlong(int from, int to, bool ascending)
{
    if (from == to)
        return;
    const int low = std::min(from, to), high = std::max(from, to);
    const auto moved = [&](int r) {
        if (r == from)
            return to;
        if (r >= low && r <= high)
            return from < to ? r - 1 : r + 1;
        return r;
    };
    if (!ascending) {
        // Out of order, every entry may be one of the rows between; a run among them is a run no
        // longer.
        const bool runBetween = std::any_of(blocks_.begin(), blocks_.end(), [&](const Block& block) {
            return block.run() && block.first <= high && block.back() >= low;
        });
        if (runBetween) {
            std::vector<int> rows = toVector();
            for (int& r : rows)
                r = moved(r);
            assign(rows);
        } else {
            for (Block& block : blocks_)
                for (int& r : block.rows)
                    r = moved(r);
        }
        return;
    }
    // In ascending order only the entries of the rows between change: the moved row's entry goes
    // from one end of them to the other.
    const long at = findAscending(from);
    if (at >= 0)
        erase(size_t(at));
    if (from < to)
        shiftAscending(size_t(lowerBoundAscending(from + 1)), size_t(lowerBoundAscending(to + 1)), -1);
    else
        shiftAscending(size_t(lowerBoundAscending(to)), size_t(lowerBoundAscending(from)), +1);
    if (at >= 0)
        insert(size_t(lowerBoundAscending(to)), to);
}

size_t RowView::heldEntries() const
{
    size_t held = 0;
    for (const Block& block : blocks_)
        held += block.rows.size();
    return held;
}

}  // namespace db::detail
