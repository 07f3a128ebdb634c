// The rows of a large list read on demand: keys first, the rest of a row when it is used.
#include "platform/db/OnDemandRows.h"

#include "platform/db/DbImpl.h"

#include <QSet>
#include <limits>

namespace db::detail {

std::optional<OnDemandSource> OnDemandSourceFor(const RowSet& set, const ReadPolicy& policy, const QStringList& alsoRead)
{
    QStringList columns;
    QSet<QString> names;
    for (int k = 0; k < set.fields.size(); ++k) {
        const FieldDef& f = set.fields[k];
        if (!f.updatable || f.adoType == adEmpty || names.contains(f.name.toLower()))
            return std::nullopt;
        names.insert(f.name.toLower());
        columns << set.quoted[k];
    }
    qint64 greatestRowid = 0;
    {
        Stmt top(*set.conn, QStringLiteral("SELECT max(rowid) FROM ") + set.quotedBase);
        if (!top.step())
            return std::nullopt;
        greatestRowid = sqlite3_column_int64(top.get(), 0);
    }
    if (greatestRowid < policy.onDemandFrom)
        return std::nullopt;
    std::vector<bool> held(size_t(set.fields.size()), false);
    for (const OrderKey& key : set.order)
        held[size_t(key.field)] = true;
    for (int k = 0; k < set.fields.size(); ++k)
        if (alsoRead.contains(set.fields[k].name, Qt::CaseInsensitive))
            held[size_t(k)] = true;
    // The statement's rows (its condition applies), only their rowids and the fields held; in
    // the statement's own order unless they are sorted afterwards.
    OnDemandSource source;
    QStringList keys{QStringLiteral("__tess_rowid")};
    source.keyColumnOf.assign(size_t(set.fields.size()), -1);
    const auto outputName = [&](int k) {
        return QLatin1Char('"') + QString(set.fields[k].name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    };
    for (int k = 0; k < set.fields.size(); ++k)
        if (held[size_t(k)]) {
            source.keyColumnOf[size_t(k)] = int(keys.size());
            keys << outputName(k);
        }
    source.keysSql = QStringLiteral("SELECT %1 FROM (%2)").arg(keys.join(QLatin1Char(',')), set.sql);
    if (!set.layerSorts && !set.unorderedSql.isEmpty() && policy.endKeys > 0) {
        // The same order backwards: each term turned round (SQLite puts Nulls first going up and
        // last going down, so they turn round with it), ties turned round too: read up the first
        // key's index they come in rising rowid, down it in falling rowid.
        QStringList reverse;
        for (const OrderKey& key : set.order) {
            reverse << outputName(key.field) + QLatin1String(CollateClause(key.text)) + (key.desc ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        }
        reverse << (set.order.front().desc ? QStringLiteral("__tess_rowid ASC") : QStringLiteral("__tess_rowid DESC"));
        source.reverseKeysSql = QStringLiteral("SELECT %1 FROM (%2) ORDER BY %3 LIMIT ?")
                                    .arg(keys.join(QLatin1Char(',')), set.sql, reverse.join(QLatin1Char(',')));
        source.countSql = QStringLiteral("SELECT count(*) FROM (%1)").arg(set.unorderedSql);
        source.endKeys = policy.endKeys;
        // A condition on the first key alone keeps the statement's own order and plan (equal
        // keys come as the whole list has them) and enters its index at the value.  Going up,
        // Nulls come first: from a Null on, every row comes.  Going down, they come last, and
        // neither "key <= ? OR key IS NULL" (which does not enter the index) nor "key IS NULL"
        // (which reads them up the index, not down) gives them as the list does: they are
        // counted past (OFFSET).
        const OrderKey& first = set.order.front();
        const char* collation = CollateClause(first.text);
        const QString column = outputName(first.field);
        const QString head = QStringLiteral("SELECT %1 FROM (%2)").arg(keys.join(QLatin1Char(',')), set.sql);
        source.seekSql = head + QStringLiteral(" WHERE ") + column + QLatin1String(collation) + (first.desc ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?"))
                         + QStringLiteral(" LIMIT ?");
        if (!first.desc)
            source.seekNullSql = head + QStringLiteral(" LIMIT ?");
        source.reverseSeekSql = head + QStringLiteral(" WHERE ") + column + QLatin1String(collation)
                                + (first.desc ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?")) + QStringLiteral(" ORDER BY ")
                                + reverse.join(QLatin1Char(',')) + QStringLiteral(" LIMIT ?");
        source.seekField = first.field;
        source.seekText = first.text;
        source.seekDesc = first.desc;
    }
    source.params = set.params;
    source.rowsSql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(columns.join(QChar(',')), set.quotedBase);
    source.greatestRowid = greatestRowid;
    return source;
}

OnDemandRows::OnDemandRows(RowStore& store, std::shared_ptr<ConnState> conn, OnDemandSource source)
    : store_(store), conn_(std::move(conn)), source_(std::move(source))
{
}

Row OnDemandRows::keysOf(sqlite3_stmt* s)
{
    Row row = store_.imageOf(s, 0, &source_.keyColumnOf);
    row.rowid = sqlite3_column_int64(s, 0);
    row.bookmark = row.rowid;
    row.flags = RowPartial;
    return row;
}

void OnDemandRows::fetchKeys()
{
    conn_->check();
    store_.clearRows();
    partial_ = 0;
    ahead_ = 0;
    unkeyed_ = 0;
    staged_.clear();
    stagedArena_.reset();
    seeksFailed_ = false;
    if (readEnds())
        return;
    store_.clearRows();
    unkeyed_ = 0;
    readWhole();
}

void OnDemandRows::readWhole()
{
    Stmt st(conn_->db, source_.keysSql);
    st.bind(source_.params);
    // Room for as many rows as the table's greatest rowid says it may hold (pages not used are
    // never touched), so that a list of a million rows is not copied again and again as it
    // grows.  Rowids far apart say nothing of the count: such a list grows as it goes.
    constexpr qint64 kMostReserved = 4'000'000;
    if (source_.greatestRowid > 0 && source_.greatestRowid <= kMostReserved)
        store_.rows.reserve(size_t(source_.greatestRowid));
    while (st.step()) {
        store_.rows.push_back(keysOf(st.get()));
    }
    partial_ = long(store_.rows.size());
}

bool OnDemandRows::readEnds()
{
    const long ends = source_.endKeys;
    if (source_.countSql.isEmpty() || ends <= 0)
        return false;
    // Three statements, each its own read: they make one list only when nothing was written
    // to the file between them.  They are kept for the next open of the list, each let go
    // before the next is asked for (asking for a kept statement may drop the others).
    const DataVersion before = conn_->version();
    endsCount_ = -1;
    // A count with no parameters read outside a transaction is kept for the next open, where the
    // file tells of others' writes.
    const bool keepable = source_.params.isEmpty() && sqlite3_get_autocommit(conn_->db) && before.others >= 0;
    const int schema = keepable ? conn_->schemaVersion() : -1;
    const auto kept = keepable ? conn_->keptCounts.constFind(source_.countSql) : conn_->keptCounts.constEnd();
    qint64 n = 0;
    if (kept != conn_->keptCounts.constEnd() && kept->at == before && kept->schema == schema) {
        n = kept->rows;
    } else {
        Stmt count(*conn_, source_.countSql);
        count.bind(source_.params);
        n = count.step() ? sqlite3_column_int64(count.get(), 0) : 0;
    }
    if (n <= 4 * ends || n > std::numeric_limits<int>::max() / 2)
        return false;
    // The places between the ends are one run, written to nowhere (RowList).
    auto& rows = store_.rows;
    const auto readKeys = [&](const QString& sql, std::vector<Row>& into) {
        Stmt st(*conn_, sql);
        Params params = source_.params;
        params << qint64(ends);
        st.bind(params);
        while (st.step()) {
            into.push_back(keysOf(st.get()));
        }
    };
    std::vector<Row> first, last;
    first.reserve(size_t(ends));
    last.reserve(size_t(ends));
    readKeys(source_.keysSql + QStringLiteral(" LIMIT ?"), first);
    if (long(first.size()) != ends)
        return false;
    readKeys(source_.reverseKeysSql, last);
    if (long(last.size()) != ends || !(conn_->version() == before))
        return false;
    if (keepable && schema >= 0)
        conn_->keptCounts.insert(source_.countSql, {before, schema, n});
    Row unkeyed;
    store_.encode(unkeyed, QVector<QVariant>(int(source_.keyColumnOf.size())));
    unkeyed.flags = RowUnkeyed;
    for (const Row& r : first)
        rows.push_back(r);
    rows.appendUnkeyed(size_t(n - 2 * ends), unkeyed);
    for (auto it = last.rbegin(); it != last.rend(); ++it)
        rows.push_back(*it);
    store_.buildIndexOfEnds(int(ends));
    endsAt_ = before;
    endsCount_ = n;
    unkeyed_ = long(n - 2 * ends);
    partial_ = long(2 * ends);
    return true;
}

namespace {

// A seek entering the first key's index at a value passes over at most this many rows of that
// value before the row it goes on from; a longer run is counted past (OFFSET) or read whole.
constexpr int kMostPassedOver = 4096;

void BindSeekCell(sqlite3_stmt* s, int index1, const Cell& c)
{
    switch (c.tag) {
    case TagInt: sqlite3_bind_int64(s, index1, c.i); break;
    case TagReal: sqlite3_bind_double(s, index1, c.d); break;
    case TagText: sqlite3_bind_text(s, index1, c.p, c.n, SQLITE_TRANSIENT); break;
    case TagBlob: sqlite3_bind_blob(s, index1, c.p, c.n, SQLITE_TRANSIENT); break;
    default: sqlite3_bind_null(s, index1); break;
    }
}

}  // namespace

bool OnDemandRows::stage(long count, bool* more)
{
    const DataVersion now = conn_->version();
    if (staged_.empty() || !(now == stagedAt_)) {
        staged_.clear();
        stagedArena_.reset();
        stagedAt_ = now;
        stagedBySeeks_ = false;
    }
    const bool fromStart = staged_.empty();
    const bool toTheEnd = count < 0;
    // After the first block the first key's index is entered at the last key staged, the rows
    // of that key staged already passed over by rowid, so that a block costs its own rows and
    // not the rows before it.  A long run of one key is counted past instead (OFFSET).
    Cell last;
    QSet<qint64> passOver;
    bool seek = !fromStart && !source_.seekSql.isEmpty() && !seeksFailed_;
    if (seek) {
        const int f = source_.seekField;
        last = CellAt(staged_.back(), f);
        for (auto it = staged_.rbegin(); seek && it != staged_.rend() && CompareStored(CellAt(*it, f), last, source_.seekText) == 0; ++it) {
            passOver.insert(it->rowid);
            seek = passOver.size() <= kMostPassedOver;
        }
        seek = seek && !(last.tag == TagNull && source_.seekNullSql.isEmpty());
    }
    const QString offsetSql = source_.keysSql + QStringLiteral(" LIMIT ? OFFSET ?");
    const qint64 limit = toTheEnd ? qint64(-1) : qint64(count) + 1 + (seek ? passOver.size() : 0);
    store_.arena.swap(stagedArena_);
    long seen = 0;
    bool goesOn = false;
    // Room for the whole list, the places between the ends saying how long it is (reserved once:
    // a block at a time would copy the list read so far with every block).
    staged_.reserve(std::max(staged_.size() + size_t(toTheEnd ? 0 : count), size_t(keysToRead() + 2 * source_.endKeys + 256)));
    const auto take = [&](const QString& sql, bool atValue, qint64 offset) {
        Stmt st(conn_->db, sql);
        for (int i = 0; i < source_.params.size(); ++i)
            BindValue(st.get(), i + 1, source_.params[i]);
        int at = int(source_.params.size()) + 1;
        if (atValue)
            BindSeekCell(st.get(), at++, last);
        sqlite3_bind_int64(st.get(), at++, limit);
        if (offset >= 0)
            sqlite3_bind_int64(st.get(), at, offset);
        while (st.step()) {
            if (!passOver.isEmpty() && passOver.remove(sqlite3_column_int64(st.get(), 0)))
                continue;
            if (!toTheEnd && seen == count) {
                goesOn = true;  // one row more than asked for: the list goes on
                break;
            }
            staged_.push_back(keysOf(st.get()));
            ++seen;
        }
    };
    try {
        if (!seek) {
            passOver.clear();
            take(offsetSql, false, qint64(staged_.size()));
        } else {
            stagedBySeeks_ = true;
            const bool lastNull = last.tag == TagNull;
            take(lastNull ? source_.seekNullSql : source_.seekSql, !lastNull, -1);
            if (source_.seekDesc && !goesOn && (toTheEnd || seen < count)) {
                passOver.clear();  // the Nulls, if any
                take(offsetSql, false, qint64(staged_.size()));
            }
        }
    } catch (...) {
        store_.arena.swap(stagedArena_);
        throw;
    }
    store_.arena.swap(stagedArena_);
    if (more)
        *more = goesOn;
    // The whole list read by one statement is one read of the file; read in pieces, it holds
    // together when nothing was written meanwhile, and the pieces met when its count is right.
    const bool holds = (fromStart && toTheEnd) || (conn_->version() == stagedAt_ && (goesOn || stagedWhole()));
    if (holds)
        return true;
    staged_.clear();
    stagedArena_.reset();
    return false;
}

bool OnDemandRows::stagedWhole()
{
    if (!stagedBySeeks_)
        return true;
    qint64 n = endsCount_;
    if (!(stagedAt_ == endsAt_) || n < 0) {
        Stmt count(conn_->db, source_.countSql);
        count.bind(source_.params);
        n = count.step() ? sqlite3_column_int64(count.get(), 0) : -1;
    }
    if (n == qint64(staged_.size()))
        return true;
    seeksFailed_ = true;
    return false;
}

void OnDemandRows::fillKeys()
{
    if (keysToRead() == 0)
        return;
    conn_->check();
    // The rest of the keys in one statement; should the file have changed since the first
    // block was read, the whole list in one statement.
    if (!stage(-1, nullptr))
        stage(-1, nullptr);
    takeStaged();
}

std::vector<Row> OnDemandRows::rowsFrom(int anchor, int count, bool backwards, int closing)
{
    // The rows of the anchor's first key that come before it in the statement's order are
    // passed over (up to kMostPassedOver of them).
    const Row& from = store_.rows[size_t(anchor)];
    const int f = source_.seekField;
    const Cell key = CellAt(from, f);
    const int keyColumn = source_.keyColumnOf[size_t(f)];
    Stmt st(*conn_, backwards ? source_.reverseSeekSql : source_.seekSql);
    for (int i = 0; i < source_.params.size(); ++i)
        BindValue(st.get(), i + 1, source_.params[i]);
    const int at = int(source_.params.size()) + 1;
    BindSeekCell(st.get(), at, key);
    sqlite3_bind_int64(st.get(), at + 1, qint64(count) + kMostPassedOver + 2);
    std::vector<Row> out;
    out.reserve(size_t(count));
    bool found = false;
    int passed = 0;
    while (st.step()) {
        const qint64 rowid = sqlite3_column_int64(st.get(), 0);
        if (!found) {
            found = rowid == from.rowid;
            if (!found && (++passed > kMostPassedOver || CompareStored(ColumnCell(st.get(), keyColumn), key, source_.seekText) != 0))
                return {};
            continue;
        }
        if (int(out.size()) == count) {
            if (closing >= 0 && rowid != store_.rows[size_t(closing)].rowid)
                return {};
            closing = -1;
            break;
        }
        out.push_back(keysOf(st.get()));
    }
    if (int(out.size()) != count || closing >= 0)
        return {};
    return out;
}

std::optional<Row> OnDemandRows::keysOfRow(qint64 rowid, sqlite3_value* key)
{
    if (source_.seekSql.isEmpty())
        return std::nullopt;
    conn_->check();
    if (conn_->inTrans)
        return std::nullopt;
    const bool null = sqlite3_value_type(key) == SQLITE_NULL;
    if (null && source_.seekNullSql.isEmpty())
        return std::nullopt;
    Stmt st(*conn_, null ? source_.seekNullSql : source_.seekSql);
    for (int i = 0; i < source_.params.size(); ++i)
        BindValue(st.get(), i + 1, source_.params[i]);
    int at = int(source_.params.size()) + 1;
    if (!null)
        sqlite3_bind_value(st.get(), at++, key);
    sqlite3_bind_int64(st.get(), at, kMostPassedOver + 1);
    while (st.step())
        if (sqlite3_column_int64(st.get(), 0) == rowid)
            return keysOf(st.get());
    return std::nullopt;
}

bool OnDemandRows::takePlace(int i, const Row& keys)
{
    auto& rows = store_.rows;
    if (i < 0 || i >= int(rows.size()) || !(rows[size_t(i)].flags & RowUnkeyed))
        return false;
    conn_->check();
    if (conn_->inTrans || conn_->version().others != endsAt_.others || store_.rowOfBookmark(keys.bookmark) >= 0)
        return false;
    rows.at(size_t(i)) = keys;
    store_.byBookmark.insert(keys.bookmark, i);
    --unkeyed_;
    ++partial_;
    return true;
}

bool OnDemandRows::keysNear(int i, int most)
{
    auto& rows = store_.rows;
    const int n = int(rows.size());
    if (i < 0 || i >= n || !(rows[size_t(i)].flags & RowUnkeyed) || source_.reverseSeekSql.isEmpty() || seeksFailed_)
        return false;
    conn_->check();
    // What was read at open and since only holds together with what is read now while nobody
    // else has written; our own saves are placed as they are made.
    if (conn_->inTrans || conn_->version().others != endsAt_.others)
        return false;
    const auto held = [&](int j) { return !(rows[size_t(j)].flags & (RowUnkeyed | RowDeleted | RowPending)); };
    // The places held on either side, looked for no further than a read from them reaches (a
    // place in the middle of a million unread ones is not walked to its ends): one stopped short
    // stands on an unread place, which is not held.
    most = std::min(most, kNear);
    int above = i, below = i;
    while (above >= 0 && i - above <= kNear && (rows[size_t(above)].flags & RowUnkeyed))
        --above;
    while (below < n && below - i <= kNear && (rows[size_t(below)].flags & RowUnkeyed))
        ++below;
    std::vector<Row> read;
    int first = 0;  // the place of read[0]
    if (above >= 0 && held(above) && i - above <= kNear && CellAt(rows[size_t(above)], source_.seekField).tag != TagNull) {
        const int count = std::min(below - above - 1, most);
        const bool closes = above + count + 1 == below;
        if (closes && (below >= n || !held(below)))
            return false;
        read = rowsFrom(above, count, false, closes ? below : -1);
        first = above + 1;
    } else if (below < n && held(below) && below - i <= kNear && CellAt(rows[size_t(below)], source_.seekField).tag != TagNull) {
        const int count = std::min(below - above - 1, most);
        const bool closes = below - count - 1 == above;
        if (closes && (above < 0 || !held(above)))
            return false;
        read = rowsFrom(below, count, true, closes ? above : -1);
        std::reverse(read.begin(), read.end());
        first = below - int(read.size());
    }
    if (read.empty())
        return false;
    // A row held already cannot come twice (ties ordered otherwise than the rows held say).
    for (const Row& r : read)
        if (store_.rowOfBookmark(r.bookmark) >= 0)
            return false;
    for (size_t k = 0; k < read.size(); ++k) {
        const int place = first + int(k);
        rows.at(size_t(place)) = read[k];
        store_.byBookmark.insert(read[k].bookmark, place);
    }
    unkeyed_ -= long(read.size());
    partial_ += long(read.size());
    return true;
}

bool OnDemandRows::readKeysAhead(int count)
{
    if (keysToRead() == 0)
        return false;
    conn_->check();
    if (conn_->inTrans)
        return true;
    bool more = true;
    if (stage(std::max(count, 1), &more) && !more)
        takeStaged();
    return keysToRead() > 0;
}

void OnDemandRows::takeStaged()
{
    auto& old = store_.rows;
    const int n = int(old.size());
    // The rows already read, by rowid: the ends, and rows added since (not the unkeyed places,
    // nor rows deleted or being added).
    QHash<qint64, int> known;
    known.reserve(n - keysToRead());
    for (int i = 0; i < n; ++i)
        if (!(old[size_t(i)].flags & (RowUnkeyed | RowDeleted | RowPending)))
            known.insert(old[size_t(i)].rowid, i);
    // The rows of the list as read now that were read before (a filter on the rowid's low
    // bits first: most rows were not).
    std::vector<quint64> maybeKnown(1024, 0);
    for (auto it = known.constBegin(); it != known.constEnd(); ++it)
        maybeKnown[size_t(it.key() >> 6) & 1023] |= quint64(1) << (it.key() & 63);
    std::vector<std::pair<size_t, int>> hits;  // (place now, row before)
    hits.reserve(size_t(known.size()));
    for (size_t k = 0; k < staged_.size(); ++k) {
        const qint64 r = staged_[k].rowid;
        if (!(maybeKnown[size_t(r >> 6) & 1023] >> (r & 63) & 1))
            continue;
        const auto it = known.constFind(r);
        if (it != known.constEnd())
            hits.emplace_back(k, it.value());
    }
    std::vector<int> newRowOfOld(size_t(n), -1);
    std::vector<std::pair<int, Row>> readAgain;  // a row read before: its new place, its keys now
    readAgain.reserve(hits.size());
    std::vector<Row> rows;
    if (qsizetype(hits.size()) == known.size()) {
        // Every row read before is in the list now: the list read now, each of them taking the
        // place of its keys, the rows being added after it.
        for (const auto& [k, i] : hits) {
            readAgain.emplace_back(int(k), staged_[k]);
            newRowOfOld[size_t(i)] = int(k);
            staged_[k] = old[size_t(i)];
        }
        for (int i = 0; i < n; ++i)
            if (old[size_t(i)].flags & RowPending) {
                newRowOfOld[size_t(i)] = int(staged_.size());
                staged_.push_back(old[size_t(i)]);
            }
        rows.swap(staged_);
    } else {
        // The list as read now, a row read before taking the place of its keys.
        std::vector<int> oldOf(staged_.size(), -1);
        std::vector<bool> found(size_t(n), false);
        for (const auto& [k, i] : hits) {
            oldOf[k] = i;
            found[size_t(i)] = true;
        }
        // A row read before and not in the list now (another user deleted it or changed it out
        // of the list) keeps its place after the row it followed; rows being added stay at the end.
        rows.reserve(staged_.size() + size_t(n - keysToRead()) + 256);
        const auto keep = [&](int i) {
            newRowOfOld[size_t(i)] = int(rows.size());
            rows.push_back(old[size_t(i)]);
        };
        const auto keepMissing = [&](int from, int to) {
            for (int i = from; i < to; ++i)
                if (!found[size_t(i)] && !(old[size_t(i)].flags & (RowUnkeyed | RowDeleted | RowPending)))
                    keep(i);
        };
        int nextOld = 0;  // the old rows before it are placed
        for (size_t k = 0; k < staged_.size(); ++k) {
            const int i = oldOf[k];
            if (i < 0) {
                rows.push_back(staged_[k]);
                continue;
            }
            if (i >= nextOld) {
                keepMissing(nextOld, i);
                nextOld = i + 1;
            }
            readAgain.emplace_back(int(rows.size()), staged_[k]);
            keep(i);
        }
        keepMissing(nextOld, n);
        for (int i = 0; i < n; ++i)
            if (old[size_t(i)].flags & RowPending)
                keep(i);
    }
    store_.arena.adopt(stagedArena_);
    staged_.clear();
    staged_.shrink_to_fit();
    old.assign(rows);
    store_.indexValid = false;
    unkeyed_ = 0;
    partial_ = 0;
    for (const Row& r : old)
        if (r.flags & RowPartial)
            ++partial_;
    if (onRearranged)
        onRearranged(newRowOfOld);
    // A row whose keys another user changed since it was read stands out of its order.
    if (onRead)
        for (const auto& [k, keys] : readAgain)
            onRead(k, old[size_t(k)], keys);
    // The bookmarks' index made now, while the program is idle as a rule, not by the next
    // lookup (a save's).
    if (!store_.indexValid)
        store_.buildIndex();
}

void OnDemandRows::settle(Row& row)
{
    row.flags &= quint8(~RowPartial);
    --partial_;
}

void OnDemandRows::takeRows(sqlite3_stmt* s, qint64* lastRowid, int* seen, const std::vector<std::pair<qint64, int>>* places)
{
    const auto placeOf = [&](qint64 rowid) {
        if (!places)
            return store_.rowOfBookmark(rowid);
        const auto it = std::lower_bound(places->begin(), places->end(), std::pair{rowid, -1});
        return it != places->end() && it->first == rowid ? it->second : -1;
    };
    int n = 0;
    qint64 last = 0;
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            ThrowSqlite(conn_->db, rc);
        ++n;
        last = sqlite3_column_int64(s, 0);
        const int i = placeOf(last);
        if (i < 0 || !(store_.rows[size_t(i)].flags & RowPartial))
            continue;
        const Row image = store_.imageOf(s, 1);
        Row& row = store_.rows.at(size_t(i));
        if (onRead)
            onRead(i, row, image);
        row.data = image.data;
        row.size = image.size;
        settle(row);
    }
    if (lastRowid)
        *lastRowid = last;
    if (seen)
        *seen = n;
}

void OnDemandRows::dropPartial(qint64 upToRowid)
{
    // Gone from the table since the keys were read: the row keeps its place and shows Nulls;
    // writing it back finds nothing to write and says another user changed it.
    auto& rows = store_.rows;
    for (size_t i = 0; i < rows.size(); ++i)
        if ((rows[i].flags & RowPartial) && rows[i].rowid <= upToRowid)
            settle(rows.at(i));
}

void OnDemandRows::readAround(int i)
{
    if (store_.rows[size_t(i)].flags & RowUnkeyed)
        return;  // its keys first (fillKeys)
    conn_->check();
    // Each row asked for with its place (by rowid), so that what is read finds its row without
    // the bookmarks' index, which may have to be made again first (a pass over every place).
    std::vector<std::pair<qint64, int>> wanted;
    wanted.reserve(kAround);
    auto& rows = store_.rows;
    const int n = int(rows.size());
    // The places a window shows around it: from kAbove above it on while the list goes on
    // unread below it (a list opened, paged down), else the places up to it (paged up, the
    // list's last row).
    const bool downwards = i + 1 < n && (rows[size_t(i + 1)].flags & RowPartial);
    const int first = std::max(0, downwards ? i - kAbove : i - kUp + 1);
    const int end = downwards ? std::min(n, first + kAround) : i + 1;
    for (int j = first; j < end; ++j) {
        if (j > i && (rows[size_t(j)].flags & RowUnkeyed))
            break;  // the places after it are not known yet
        if (rows[size_t(j)].flags & RowPartial)
            wanted.emplace_back(rows[size_t(j)].rowid, j);
    }
    QString marks;
    for (int j = 0; j < kAround; ++j)
        marks += j ? QStringLiteral(",?") : QStringLiteral("?");
    sqlite3_stmt* s = conn_->cachedStatement(source_.rowsSql + QStringLiteral(" WHERE rowid IN (%1)").arg(marks));
    CachedUse use{s};
    for (int j = 0; j < kAround; ++j) {
        if (j < int(wanted.size()))
            sqlite3_bind_int64(s, j + 1, wanted[size_t(j)].first);
        else
            sqlite3_bind_null(s, j + 1);
    }
    std::sort(wanted.begin(), wanted.end());
    takeRows(s, nullptr, nullptr, &wanted);
    // Those asked for and not found are gone.
    for (const auto& [rowid, j] : wanted)
        if (rows[size_t(j)].flags & RowPartial)
            settle(rows.at(size_t(j)));
}

void OnDemandRows::completeAll()
{
    fillKeys();
    if (partial_ == 0)
        return;
    conn_->check();
    Stmt st(conn_->db, source_.rowsSql + QStringLiteral(" WHERE rowid > ?"));
    sqlite3_bind_int64(st.get(), 1, ahead_);
    takeRows(st.get());
    dropPartial(std::numeric_limits<qint64>::max());
}

bool OnDemandRows::readAhead(int count)
{
    if (keysToRead() > 0)
        return readKeysAhead(count) || partial_ > 0;
    if (partial_ == 0)
        return false;
    conn_->check();
    if (conn_->inTrans)
        return true;
    sqlite3_stmt* s = conn_->cachedStatement(source_.rowsSql + QStringLiteral(" WHERE rowid > ? ORDER BY rowid LIMIT ?"));
    CachedUse use{s};
    sqlite3_bind_int64(s, 1, ahead_);
    sqlite3_bind_int(s, 2, count);
    qint64 last = 0;
    int seen = 0;
    takeRows(s, &last, &seen);
    if (seen < count) {
        dropPartial(std::numeric_limits<qint64>::max());
        return false;
    }
    dropPartial(last);
    ahead_ = last;
    return partial_ > 0;
}

}  // namespace db::detail
