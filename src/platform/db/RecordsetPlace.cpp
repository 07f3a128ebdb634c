// A saved row placed where the statement's order puts it, in this cursor and its clones, without
// reading the list again: its place among the rows held found by halving, or among the keys
// not read yet counted in the file (rowsBetween); and a prefix found down the indexes.
#include "platform/db/RecordsetImpl.h"

#include "platform/db/JetSql.h"

#include <QScopeGuard>

namespace db {

using namespace detail;

bool Recordset::Impl::selects(qint64 rowid) const
{
    if (!rs->hasCondition)
        return true;
    detail::Stmt st(rs->conn->db, QStringLiteral("SELECT 1 FROM (") + rs->sql + QStringLiteral(") WHERE __tess_rowid = ?"));
    for (int i = 0; i < rs->params.size(); ++i)
        detail::BindValue(st.get(), i + 1, rs->params[i]);
    sqlite3_bind_int64(st.get(), int(rs->params.size()) + 1, rowid);
    return st.step();
}

bool Recordset::Impl::sortsBefore(int a, int b) const
{
    for (const detail::SortKey& key : sortKeys) {
        const int c = detail::CompareForSort(detail::CellAt(rs->rows[size_t(a)], key.field), detail::CellAt(rs->rows[size_t(b)], key.field));
        if (c != 0)
            return key.desc ? c > 0 : c < 0;
    }
    return a < b;
}

std::optional<qint64> Recordset::Impl::rowsBetween(const Row* after, const Row* before, qint64 upTo) const
{
    // One key: counts down its index, over the rows between alone.  Equal keys come in rising
    // rowid up the index and in falling rowid down it; Nulls come first going up, last going down.
    if (rs->order.size() != 1 || rs->unorderedSql.isEmpty())
        return std::nullopt;
    const detail::OrderKey& key = rs->order.front();
    const Cell a = after ? detail::CellAt(*after, key.field) : Cell{};
    const Cell b = before ? detail::CellAt(*before, key.field) : Cell{};
    const bool afterText = after && a.tag == detail::TagText, beforeText = before && b.tag == detail::TagText;
    if ((before && !beforeText) || (after && !afterText && (a.tag != detail::TagNull || key.desc)))
        return std::nullopt;
    const QString column = jet::QuoteName(rs->fields[key.field].name);
    const QString keyed = column + QLatin1String(detail::CollateClause(key.text));
    const QString from = QStringLiteral("(SELECT count(*) FROM (") + rs->unorderedSql + QStringLiteral(") WHERE ");
    const auto text = [](const Cell& c) { return QString::fromUtf8(c.p, c.n); };
    QStringList terms;
    Params params;
    const auto term = [&](const QString& condition, const Params& values) {
        terms << from + condition + QLatin1Char(')');
        params << rs->params << values;
    };
    const bool tied = afterText && beforeText && detail::CompareStored(a, b, key.text) == 0;
    // Two rows of different keys (or one and the list's end at the top of the index), counted
    // whole: the rows from the one further down the index up to its top, less those from the
    // other.  A count with no upper bound steps over the index without comparing a key, several
    // times faster than one between two keys.
    const Row* lower = key.desc ? before : after;
    const Row* upper = key.desc ? after : before;
    const Cell& lowerKey = key.desc ? b : a;
    const Cell& upperKey = key.desc ? a : b;
    if (upTo <= 0 && !tied && lower && lowerKey.tag == detail::TagText) {
        const auto above = [&](const Row& row, const Cell& value, const char* tie) {
            term(keyed + QStringLiteral(" > ?"), {text(value)});
            term(keyed + QStringLiteral(" = ? AND __tess_rowid ") + QLatin1String(tie) + QStringLiteral(" ?"), {text(value), row.rowid});
        };
        above(*lower, lowerKey, ">");
        QString sql = QStringLiteral("SELECT ") + terms.join(QStringLiteral(" + "));
        if (upper) {
            terms.clear();
            above(*upper, upperKey, ">=");
            sql += QStringLiteral(" - ") + terms.join(QStringLiteral(" - "));
        }
        detail::Stmt st(*rs->conn, sql);
        st.bind(params);
        if (!st.step())
            return std::nullopt;
        return sqlite3_column_int64(st.get(), 0);
    }
    // Comes before, or after, a value in the list's order.
    const QString beforeValue = key.desc ? QStringLiteral(" > ?") : QStringLiteral(" < ?");
    const QString afterValue = key.desc ? QStringLiteral(" < ?") : QStringLiteral(" > ?");
    const QString tieBefore = key.desc ? QStringLiteral(" AND __tess_rowid > ?") : QStringLiteral(" AND __tess_rowid < ?");
    const QString tieAfter = key.desc ? QStringLiteral(" AND __tess_rowid < ?") : QStringLiteral(" AND __tess_rowid > ?");
    if (!key.desc) {
        if (!after)
            term(column + QStringLiteral(" IS NULL"), {});
        else if (!afterText)
            term(column + QStringLiteral(" IS NULL AND __tess_rowid > ?"), {after->rowid});
    } else if (!before) {
        term(column + QStringLiteral(" IS NULL"), {});
    }
    if (tied) {
        term(keyed + QStringLiteral(" = ?") + tieAfter + tieBefore, {text(a), after->rowid, before->rowid});
    } else {
        QStringList range;
        Params values;
        if (afterText) {
            term(keyed + QStringLiteral(" = ?") + tieAfter, {text(a), after->rowid});
            range << keyed + afterValue;
            values << text(a);
        }
        if (beforeText) {
            term(keyed + QStringLiteral(" = ?") + tieBefore, {text(b), before->rowid});
            range << keyed + beforeValue;
            values << text(b);
        }
        const QString condition = range.isEmpty() ? column + QStringLiteral(" IS NOT NULL") : range.join(QStringLiteral(" AND "));
        if (upTo > 0) {
            // No further than upTo rows.
            terms << QStringLiteral("(SELECT count(*) FROM (SELECT 1 FROM (") + rs->unorderedSql + QStringLiteral(") WHERE ") + condition +
                         QStringLiteral(" LIMIT ?))");
            params << rs->params << values << upTo;
        } else {
            term(condition, values);
        }
    }
    detail::Stmt st(*rs->conn, QStringLiteral("SELECT ") + terms.join(QStringLiteral(" + ")));
    st.bind(params);
    if (!st.step())
        return std::nullopt;
    return sqlite3_column_int64(st.get(), 0);
}

template <typename Skipped>
std::optional<Recordset::Impl::CountedPlace> Recordset::Impl::countPlace(const Row& row, Skipped skipped, int& lo, int& hi)
{
    const auto& rows = rs->rows;
    const int n = int(rows.size());
    int first = 0, last = n - 1;  // the first and the last unkeyed place
    while (first < n && !(rows[size_t(first)].flags & detail::RowUnkeyed))
        ++first;
    while (last >= 0 && !(rows[size_t(last)].flags & detail::RowUnkeyed))
        --last;
    int headLast = first - 1, tailFirst = last + 1;
    while (headLast >= 0 && skipped(headLast))
        --headLast;
    while (tailFirst < n && skipped(tailFirst))
        ++tailFirst;
    if (headLast >= 0 && rs->compareInOrder(rows[size_t(headLast)], row) > 0) {
        hi = first;
        return std::nullopt;
    }
    if (tailFirst < n && rs->compareInOrder(rows[size_t(tailFirst)], row) <= 0) {
        lo = last + 1;
        return std::nullopt;
    }
    // The last row held before it (the first end's last, a row read or placed between the ends
    // since), and the next one held: the row goes as many rows of the list after the one, or
    // before the other, as come between them in the file.
    int held = headLast, next = tailFirst;
    for (int i = headLast + 1; i < tailFirst; ++i) {
        if (skipped(i) || (rows[size_t(i)].flags & detail::RowUnkeyed))
            continue;
        if (rs->compareInOrder(rows[size_t(i)], row) > 0) {
            next = i;
            break;
        }
        held = i;
    }
    // Counted over the rows between it and the held row down the key's index from it where
    // those are few; else up the index, from it and from the held row on that side (which
    // compares no key on the way).
    const auto count = [&](bool fromNext, qint64 upTo) -> std::optional<qint64> {
        if (fromNext)
            return next < n ? rowsBetween(&row, &rows[size_t(next)], upTo) : std::nullopt;
        return rowsBetween(held >= 0 ? &rows[size_t(held)] : nullptr, &row, upTo);
    };
    const qint64 few = 8 * rs->onDemand->endKeys();
    bool fromNext = !rs->order.empty() && rs->order.front().desc;
    std::optional<qint64> between = count(fromNext, few);
    if (!between || *between >= few) {
        if (std::optional<qint64> up = count(!fromNext, 0)) {
            between = up;
            fromNext = !fromNext;
        } else if (between) {
            between = count(fromNext, 0);
        }
    }
    if (!between)
        return std::nullopt;
    qint64 seen = 0;
    int i = fromNext ? next : held + 1;
    if (fromNext) {
        for (; i > held + 1 && seen < *between; --i)
            if (!skipped(i - 1))
                ++seen;
    } else {
        for (; i < next && seen < *between; ++i)
            if (!skipped(i))
                ++seen;
    }
    return CountedPlace{i, fromNext};
}

Recordset::Impl::StartingWith Recordset::Impl::firstStartingWith(int field, const QString& prefix, long most)
{
    if (!rs->onDemand || rs->keysToRead() == 0 || filterNode || !sortKeys.empty() || rs->order.size() != 1 ||
        rs->unorderedSql.isEmpty() || !rs->inOrder || rs->straggler >= 0 || !rs->conn)
        return {};
    const detail::OrderKey& key = rs->order.front();
    const QString column = jet::QuoteName(rs->fields[field].name);
    const QString rows = QStringLiteral(" FROM (") + rs->unorderedSql + QStringLiteral(") WHERE ") + column +
                         QStringLiteral(" >= ? COLLATE NOCASE AND ") + column + QStringLiteral(" < ? COLLATE NOCASE LIMIT ?");
    Params params = rs->params;
    // The list's own key is read from its index alone: four times as many candidates cost no more.
    const qint64 cap = field == key.field ? qint64(4) * most : qint64(most);
    params << prefix << prefix + QString::fromUcs4(U"\U0010FFFF") << cap + 1;
    // Each kept statement is let go before the next is prepared (preparing one may drop them all).
    {
        detail::Stmt many(*rs->conn, QStringLiteral("SELECT count(*) FROM (SELECT 1") + rows + QLatin1Char(')'));
        many.bind(params);
        if (!many.step() || sqlite3_column_int64(many.get(), 0) > cap)
            return {StartingWith::TooMany};
    }
    // The candidates sorted as the list is (Nulls first going up, last going down; ties by rowid).
    qint64 rowid = 0;
    sqlite3_value* value = nullptr;  // its key as stored
    {
        const QString direction = key.desc ? QStringLiteral(" DESC") : QString();
        detail::Stmt first(*rs->conn, QStringLiteral("SELECT r, k FROM (SELECT __tess_rowid AS r, ") + jet::QuoteName(rs->fields[key.field].name) +
                                          QStringLiteral(" AS k") + rows + QStringLiteral(") ORDER BY k") +
                                          QLatin1String(detail::CollateClause(key.text)) + direction + QStringLiteral(", r") + direction +
                                          QStringLiteral(" LIMIT 1"));
        first.bind(params);
        if (!first.step())
            return {StartingWith::NoRow};
        rowid = sqlite3_column_int64(first.get(), 0);
        value = sqlite3_value_dup(sqlite3_column_value(first.get(), 1));
    }
    const auto freeValue = qScopeGuard([&] { sqlite3_value_free(value); });
    int row = rs->RowStore::rowOfBookmark(rowid);
    if (row < 0) {
        // Not read yet: its keys read, and its place among the places not read counted.
        const std::optional<Row> keys = value ? rs->onDemand->keysOfRow(rowid, value) : std::nullopt;
        if (!keys)
            return {};
        const auto& stored = rs->rows;
        const int n = int(stored.size());
        const auto skipped = [&](int i) { return (stored[size_t(i)].flags & (detail::RowDeleted | detail::RowPending)) != 0; };
        int lo = 0, hi = n;
        const std::optional<CountedPlace> place = countPlace(*keys, skipped, lo, hi);
        if (!place)
            return {};
        int p = place->before;
        if (place->fromNext) {
            --p;
            while (p >= 0 && skipped(p))
                --p;
        } else {
            while (p < n && skipped(p))
                ++p;
        }
        if (!rs->onDemand->takePlace(p, *keys))
            return {};
        row = p;
    }
    return {StartingWith::Found, positionOfRow(row)};
}

Recordset::Impl::Placing Recordset::Impl::placeFor(int& from)
{
    bool ordered = rs->inOrder && (rs->straggler < 0 || rs->straggler == from);
    auto& rows = rs->rows;
    const auto skipped = [&](int i) {
        return i == from || (rows[size_t(i)].flags & (detail::RowDeleted | detail::RowPending));
    };
    // Where the keys between the list's ends are not read yet, the row's place is found among
    // the ends by halving, or between them by counting the rows between it and the row held
    // before it, or after it, in the file.
    int lo = 0, hi = int(rows.size());
    std::optional<int> counted;
    if (rs->keysToRead() > 0) {
        if (ordered) {
            if (const auto place = countPlace(rows[size_t(from)], skipped, lo, hi))
                counted = place->before;
        }
        if (!counted && lo == 0 && hi == int(rows.size())) {
            rs->fillKeys();  // the rows take their places in the list read now
            from = currentRow();
            ordered = rs->inOrder && (rs->straggler < 0 || rs->straggler == from);
            hi = int(rows.size());
        }
    }
    const Row moved = rows[size_t(from)];
    // The stored rows are in the statement's order: the row goes before the first one after it.
    const int n = int(rows.size());
    int before = n;
    if (counted) {
        before = *counted;
        rs->straggler = -1;
    } else if (ordered) {
        // Every other row in order: found by halving, rows not shown stepped over.
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            int j = mid;
            while (j < hi && skipped(j))
                ++j;
            if (j == hi)
                hi = mid;
            else if (rs->compareInOrder(rows[size_t(j)], moved) > 0)
                hi = j;
            else
                lo = j + 1;
        }
        while (lo < n && skipped(lo))
            ++lo;
        before = lo;
        rs->straggler = -1;
    } else {
        for (int i = 0; i < n; ++i) {
            if (skipped(i))
                continue;
            if (rs->compareInOrder(rows[size_t(i)], moved) > 0) {
                before = i;
                break;
            }
        }
        rs->inOrder = false;
    }
    return {before, counted.has_value()};
}

std::vector<Recordset::Impl::Standing> Recordset::Impl::standings(int from) const
{
    std::vector<Standing> stood;
    stood.reserve(rs->cursors.size());
    for (const Impl* c : rs->cursors)
        stood.push_back({c->pos, c->onRow() ? c->view[size_t(c->pos)] : -1, c->sortKeys.empty() ? c->positionOfRow(from) : -1});
    return stood;
}

void Recordset::Impl::moveAlong(const RowMove& remap)
{
    const int from = remap.from, to = remap.to;
    // The row goes to its place, the rows between it and its old place one place along.
    rs->rows.moveAlong(size_t(from), size_t(to));
    const int low = std::min(from, to), high = std::max(from, to);
    for (Impl* c : rs->cursors) {
        // In stored order only the entries of the rows between the two places change.
        c->view.moveAlong(from, to, c->sortKeys.empty());
        if (c->edit != adEditNone)
            c->editRow = remap(c->editRow);
    }
    // Only the rows between the two places changed places: the bookmark table follows.
    rs->rowsMovedAlong(low, high, to);
}

void Recordset::Impl::readKeysBeside(int to)
{
    if (!rs->onDemand)
        return;
    auto& rows = rs->rows;
    const int n = int(rows.size());
    try {
        constexpr int kEitherSide = 32;
        for (const int near : {to - 1, to + 1})
            if (near >= 0 && near < n && (rows[size_t(near)].flags & detail::RowUnkeyed))
                rs->onDemand->keysNear(near, kEitherSide);
    } catch (const DbError&) {
        // Read when they are used instead.
    }
}

std::vector<Recordset::Impl*> Recordset::Impl::settleCursors(const RowMove& remap, const std::vector<Standing>& stood)
{
    const int to = remap.to;
    std::vector<Impl*> movedCursors;
    for (size_t k = 0; k < rs->cursors.size(); ++k) {
        Impl* c = rs->cursors[k];
        const Standing& was = stood[k];
        long old = was.old, at = 0;
        if (c->sortKeys.empty()) {
            if (old < 0)
                continue;  // not among its rows
            at = c->positionOfRow(to);
        } else {
            old = c->view.find(to);
            if (old < 0)
                continue;
            c->view.erase(size_t(old));
            for (auto it = c->view.begin(); it != c->view.end() && !c->sortsBefore(to, *it); ++it)
                ++at;
            c->view.insert(size_t(at), to);
        }
        if (was.current >= 0) {
            c->pos = c->positionOfRow(remap(was.current));
        } else {
            if (old < c->pos)
                --c->pos;
            if (at <= c->pos)
                ++c->pos;
        }
        if (c->pos != was.pos)
            movedCursors.push_back(c);
    }
    return movedCursors;
}

bool Recordset::Impl::placeRow()
{
    int from = currentRow();
    if (edit != adEditNone || !rs->conn || !rs->hasRowid || !rs->orderKnown)
        return false;
    // A row the statement no longer selects has no place to go to (nothing is counted for it).
    if (!selects(rs->rows[size_t(from)].rowid))
        return false;
    // A cursor's own Sort compares whole rows (a Sort already read them all; this holds it).
    if (std::any_of(rs->cursors.begin(), rs->cursors.end(), [](const Impl* c) { return !c->sortKeys.empty(); }))
        rs->completeAll();
    const Placing placing = placeFor(from);
    const int before = placing.before;
    const RowMove move{from, before > from ? before - 1 : before};
    // Where each cursor stood, taken before anything moves.
    const std::vector<Standing> stood = standings(from);
    if (move.to != move.from)
        moveAlong(move);
    // Placed by counting: the rows on either side are read now (more than a list shows), so
    // that the next row placed near it is counted from them, over the few rows between.
    if (placing.counted)
        readKeysBeside(move.to);
    // Each cursor shows the row where its own order puts it (in stored order it stands there
    // already), and stays on its row.
    const std::vector<Impl*> movedCursors = settleCursors(move, stood);
    broadcast(RecordsetEvent::RowsChanged);
    for (Impl* c : movedCursors)
        c->notify(RecordsetEvent::Moved);
    return true;
}

}  // namespace db
