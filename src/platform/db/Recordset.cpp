// Recordset's public calls: each checks the handle is open and its arguments, then asks the
// cursor (RecordsetImpl.h), the criteria (Criteria.h) or the shared rows.
#include "platform/db/RecordsetImpl.h"
#include "platform/db/StatementOrder.h"

#include <algorithm>
#include <cstring>

namespace db {

using namespace detail;

// ---- Recordset ------------------------------------------------------------------------------

Recordset::Recordset() : d(std::make_shared<Impl>()) {}
Recordset::~Recordset() = default;
// A copy shares the same Impl through d, so the two objects have one position, filter, sort and
// edit state between them.
Recordset::Recordset(const Recordset& other) = default;
Recordset& Recordset::operator=(const Recordset& other) = default;
// The moved-from object gets a fresh empty Impl rather than a null d, so it stays usable as a
// closed recordset.
Recordset::Recordset(Recordset&& other) noexcept : d(std::move(other.d)) { other.d = std::make_shared<Impl>(); }
Recordset& Recordset::operator=(Recordset&& other) noexcept
{
    // Without this check a self-move would take d and then overwrite it with an empty Impl,
    // closing the recordset.
    if (this != &other) {
        d = std::move(other.d);
        other.d = std::make_shared<Impl>();
    }
    return *this;
}

// Open closes any open rows first, so reopening the same object is allowed. A read-only lock and a
// keyset or dynamic cursor type are each passed on to open as a flag.
void Recordset::Open(const QString& sql, Connection& conn, CursorType cursor, LockType lock, const Params& params)
{
    const auto& st = conn.impl()->st;
    // The connection is checked before Close, so if the check throws, the rows already open stay
    // open.
    st->check();
    if (d->rs)
        Close();
    d->open(sql, st, lock == adLockReadOnly, params, false, cursor == adOpenKeyset || cursor == adOpenDynamic);
}

Recordset Connection::ExecuteQuery(const QString& sql, const Params& params)
{
    d->st->check();
    Recordset r;
    // Rows from ExecuteQuery are always opened with the read-only flag set.
    r.impl()->open(sql, d->st, true, params, true);
    return r;
}

// Builds an in-memory recordset with two text fields, one row per table name, and leaves it on the
// first row.
Recordset Connection::OpenSchemaTables() const
{
    const QStringList names = TableNames();
    Recordset r;
    r.Append(QStringLiteral("TABLE_NAME"), adVarWChar, 64);
    r.Append(QStringLiteral("TABLE_TYPE"), adVarWChar, 32);
    // Open with no arguments builds in-memory rows from the fields declared by Append above.
    r.Open();
    for (const QString& n : names) {
        r.AddNew();
        r.setValue(0, n);
        r.setValue(1, QStringLiteral("TABLE"));
        r.Update();
    }
    // MoveFirst throws when there are no rows, so an empty table list skips it and is returned as
    // it stands.
    if (!names.isEmpty())
        r.MoveFirst();
    return r;
}

// Fields may only be declared while closed. Each declared field is marked updatable, so every
// field of an in-memory recordset can be set.
void Recordset::Append(const QString& name, int adoType, int definedSize)
{
    if (d->rs)
        throw DbError(3705, QStringLiteral("Operation is not allowed when the object is open."));
    FieldDef f;
    f.name = name;
    f.adoType = adoType;
    f.definedSize = definedSize;
    f.updatable = true;
    d->declared << f;
}

void Recordset::Open()
{
    if (d->rs)
        throw DbError(3705, QStringLiteral("Operation is not allowed when the object is open."));
    if (d->declared.isEmpty())
        ThrowBadArgument(QStringLiteral("no fields"));
    // The new RowSet has no connection, so edits to it stay in memory. It takes a copy of the
    // declared fields, which stay in d->declared after Close, so a later Open() reuses them.
    auto set = std::make_shared<RowSet>();
    set->fields = d->declared;
    d->attach(set);
    d->rebuildView();
    d->pos = 0;
    d->notify(RecordsetEvent::Reset);
}

void Recordset::Close()
{
    d->requireOpen();
    d->detach();
    // Filter and sort are cleared on Close, so the next Open starts with every row in stored
    // order.
    d->filterText.clear();
    d->sortText.clear();
    d->filterNode.reset();
    d->sortKeys.clear();
    d->notify(RecordsetEvent::Closed);
}

bool Recordset::IsOpen() const { return d->rs != nullptr; }

void Recordset::MoveFirst()
{
    d->requireOpen();
    // A pending edit is written by settleEdit (through update) before any move, so leaving a row
    // commits it.
    d->settleEdit();
    if (d->known(0) == 0)
        ThrowNoCurrentRecord();
    d->moveTo(0);
}

void Recordset::MoveLast()
{
    d->requireOpen();
    d->settleEdit();
    if (d->view.empty())
        ThrowNoCurrentRecord();
    // This calls size(), which DistinctValues notes is a forward read of every row.
    d->moveTo(d->size() - 1);
}

void Recordset::MoveNext()
{
    d->requireOpen();
    // The EOF test comes before settleEdit, so a cursor already past the end throws without
    // writing its pending edit.
    if (d->eof())
        ThrowNoCurrentRecord();
    d->settleEdit();
    // After a delete, removeFromViews leaves pos unchanged while the row is erased from the view,
    // so pos already names the following row. For example, with view [a,b,c], deleting b at pos 1
    // gives [a,c] with pos 1, and MoveNext stays at 1, which is c.
    d->moveTo(d->onDeleted ? d->pos : d->pos + 1);
}

void Recordset::MovePrevious()
{
    d->requireOpen();
    if (d->bof())
        ThrowNoCurrentRecord();
    d->settleEdit();
    // Stepping back from the first row lands on -1, which is BOF.
    d->moveTo(std::max(-1L, d->pos - 1));
}

void Recordset::Move(long n)
{
    d->requireOpen();
    // Move(0) returns without settling an edit or checking BOF or EOF.
    if (n == 0)
        return;
    if ((n > 0 && d->eof()) || (n < 0 && d->bof()))
        ThrowNoCurrentRecord();
    d->settleEdit();
    long target = d->pos + n;
    // On a deleted row pos already names the next row, so forward moves count one less. From pos 1
    // on a deleted row, Move(2) gives target 2, which is two rows past the deleted one.
    if (d->onDeleted && n > 0)
        --target;
    // The target is clamped to -1 (BOF) or size() (EOF), so an overlong move ends there instead of
    // throwing.
    d->moveTo(std::clamp(target, -1L, d->size()));
}

bool Recordset::Bof() const
{
    d->requireOpen();
    return d->bof();
}

bool Recordset::Eof() const
{
    d->requireOpen();
    return d->eof();
}

long Recordset::RecordCount() const
{
    d->requireOpen();
    return d->size();
}

long Recordset::AbsolutePosition() const
{
    d->requireOpen();
    // The return values follow ADO: -1 is unknown position (on a deleted row or with no rows), -2
    // is BOF, -3 is EOF, and otherwise the result is the 1-based position.
    if (d->onDeleted || d->known(0) == 0)
        return -1;
    if (d->pos < 0)
        return -2;
    if (d->pos >= d->size())
        return -3;
    return d->pos + 1;
}

void Recordset::SetAbsolutePosition(long pos)
{
    d->requireOpen();
    // The position is 1-based. Values from 1 to size() are accepted, and AbsolutePosition 3 moves
    // to view index 2.
    if (pos < 1 || pos > d->size())
        ThrowBadArgument(QStringLiteral("AbsolutePosition %1").arg(pos));
    d->settleEdit();
    d->moveTo(pos - 1);
}

// While closed, the count is of the fields declared by Append.
int Recordset::FieldCount() const { return d->rs ? d->rs->fields.size() : d->declared.size(); }

Field Recordset::field(int index)
{
    d->fieldDef(index);
    // The Field holds only this pointer and the index and reads through them on each call, so it
    // must not outlive this Recordset.
    return Field(this, index);
}

Field Recordset::field(const QString& name)
{
    const int k = d->fieldIndex(name);
    if (k < 0)
        detail::ThrowMissingItem(name);
    return Field(this, k);
}

int Recordset::FieldIndex(const QString& name) const { return d->fieldIndex(name); }
QString Recordset::FieldName(int index) const { return d->fieldDef(index).name; }
int Recordset::FieldType(int index) const { return d->fieldDef(index).adoType; }
int Recordset::FieldSize(int index) const { return d->fieldDef(index).definedSize; }
Value Recordset::value(int index) const { return d->value(index); }

Value Recordset::value(const QString& name) const
{
    const int k = d->fieldIndex(name);
    if (k < 0)
        detail::ThrowMissingItem(name);
    return d->value(k);
}

Value Recordset::valueAt(long position, int index) const { return d->valueAt(position, index); }
QVariantList Recordset::values() const { return d->values(); }

// Returns nullopt when the caller must test the rows one by one, an empty vector when no row
// matches, and otherwise the matching view positions in ascending order. More than most matches
// also gives nullopt.
std::optional<std::vector<long>> Recordset::PositionsStartingWith(int field, const QString& prefix, long most) const
{
    d->requireOpen();
    RowSet& set = *d->rs;
    // A cursor with a Sort of its own finds a row's place by a search through its rows: testing
    // them in order is then no dearer.
    if (!set.onDemand || !set.conn || !set.hasRowid || !d->sortKeys.empty() || field < 0 || field >= set.fields.size())
        return std::nullopt;
    const FieldDef& f = set.fields[field];
    // Only updatable text columns qualify, since the query below runs against the base table's own
    // column.
    if (!f.updatable || (f.adoType != adVarWChar && f.adoType != adWChar))
        return std::nullopt;
    // NOCASE folds ASCII letters only: a prefix with other cased letters is tested row by row.
    for (const QChar c : prefix)
        if (c.unicode() > 0x7f && (c.toLower() != c || c.toUpper() != c))
            return std::nullopt;
    // A long list not read whole: the first candidate in its order alone, its place counted.
    switch (const auto first = d->firstStartingWith(field, prefix, most); first.outcome) {
    case Impl::StartingWith::Found: return std::vector<long>{first.position};
    case Impl::StartingWith::NoRow: return std::vector<long>{};
    case Impl::StartingWith::TooMany: return std::nullopt;
    case Impl::StartingWith::Untold: break;
    }
    // Every text starting with the prefix sorts from the prefix up to the prefix followed by the
    // last character there is.
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 >= ?1 COLLATE NOCASE AND %2 < ?2 COLLATE NOCASE LIMIT ?3")
                            .arg(set.quotedBase, set.quoted[field]);
    Stmt st(set.conn->db, sql);
    // The LIMIT is most + 1, so one extra row shows the cap was passed. With most = 10, the
    // eleventh row makes found 11 and the call returns nullopt.
    st.bind({prefix, prefix + QString::fromUcs4(U"\U0010FFFF"), qint64(most) + 1});
    std::vector<long> places;
    long found = 0;
    while (st.step()) {
        if (++found > most)
            return std::nullopt;
        // With hasRowid a row's bookmark is its rowid (see update), so the rowid finds the row
        // directly.
        const int row = set.rowOfBookmark(sqlite3_column_int64(st.get(), 0));
        const long p = row >= 0 ? d->positionOfRow(row) : -1;
        if (p >= 0)
            places.push_back(p);  // rows outside this cursor's condition or filter are passed over
    }
    // SQLite returns rows in NOCASE order, not in this cursor's view order, hence the sort.
    std::sort(places.begin(), places.end());
    return places;
}

void Recordset::setValue(int index, const Value& v) { d->setValue(index, v); }

void Recordset::setValue(const QString& name, const Value& v)
{
    const int k = d->fieldIndex(name);
    if (k < 0)
        detail::ThrowMissingItem(name);
    d->setValue(k, v);
}

void Recordset::AddNew() { d->addNew(); }
void Recordset::Update()
{
    d->requireOpen();
    d->update();
}
void Recordset::CancelUpdate()
{
    d->requireOpen();
    d->cancelUpdate();
}
void Recordset::Delete() { d->deleteCurrent(); }
void Recordset::Resync() { d->resync(); }
EditModeEnum Recordset::EditMode() const { return d->edit; }
bool Recordset::PlaceRow() { return d->placeRow(); }
// Returns false when the rows are not read on demand.
bool Recordset::ReadAhead(int rows) { return d->rs && d->rs->onDemand && d->rs->onDemand->readAhead(rows); }
long Recordset::RowsToRead() const { return d->rs ? d->rs->rowsToRead() : 0; }
bool Recordset::ReadKeysAhead(int rows) { return d->rs && d->rs->onDemand && d->rs->onDemand->readKeysAhead(rows); }
long Recordset::KeysToRead() const { return d->rs && d->rs->onDemand ? d->rs->onDemand->keysLeft() : 0; }
// The field list is only stored here.
void Recordset::ReadWithKeys(const QStringList& fields) { d->readWithKeys = fields; }

// Returns each distinct value of the field, in the column's text order. Among values that compare
// equal, the one with the lowest rowid (or bookmark) is the one returned.
QVariantList Recordset::DistinctValues(int index) const
{
    d->requireOpen();
    const FieldDef& f = d->fieldDef(index);
    d->size();  // a forward-only read: every row
    auto& set = *d->rs;
    set.fillKeys();
    detail::TextCompare text = detail::TextCompare::Bytes;
    if (set.conn && f.updatable)
        text = detail::ColumnTextOrder(set.conn->db, set.baseTable, f.baseColumn).value_or(detail::TextCompare::Bytes);
    struct Item {
        detail::KeyedCell key;
        qint64 order;
    };
    std::vector<Item> items;
    items.reserve(set.rows.size());
    detail::Arena held;  // texts of rows not read yet
    // When rows remain unread and this field was not loaded at open, one SELECT of just this
    // column avoids reading whole rows.
    if (set.rowsToRead() > 0 && !set.holdsAtOpen(index)) {
        // Rows not read yet: the column's values come from one pass over that column alone.
        set.conn->check();
        detail::Stmt st(set.conn->db, QStringLiteral("SELECT rowid, %1 FROM %2").arg(set.quoted[index], set.quotedBase));
        while (st.step()) {
            sqlite3_stmt* s = st.get();
            const qint64 rowid = sqlite3_column_int64(s, 0);
            const int i = set.rowOfBookmark(rowid);
            // Table rows that are not among this recordset's rows are skipped.
            if (i < 0)
                continue;
            const Row& r = set.rows[size_t(i)];
            // Rows already read in full use the cell they hold rather than the table's value.
            if (!(r.flags & detail::RowPartial)) {
                items.push_back({detail::Keyed(detail::CellAt(r, index), text), rowid});
                continue;
            }
            Cell c = detail::ColumnCell(s, 1);
            if (c.tag == detail::TagText || c.tag == detail::TagBlob) {  // held past the next step
                // At least one byte is allocated, so an empty text still gets a pointer of its
                // own.
                char* copy = held.alloc(size_t(std::max(c.n, 1)));
                if (c.n)
                    std::memcpy(copy, c.p, size_t(c.n));
                c.p = copy;
            }
            items.push_back({detail::Keyed(c, text), rowid});
        }
    } else {
        for (const Row& r : set.rows)
            if (!(r.flags & (detail::RowDeleted | detail::RowPending)))
                items.push_back({detail::Keyed(detail::CellAt(r, index), text), set.hasRowid ? r.rowid : r.bookmark});
    }
    // Ties on the key are broken by row order, so the first of each run of equal keys is the
    // earliest row.
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        const int c = detail::CompareKeyed(a.key, b.key, text);
        return c != 0 ? c < 0 : a.order < b.order;
    });
    QVariantList out;
    out.reserve(qsizetype(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        if (i == 0 || detail::CompareKeyed(items[i - 1].key, items[i].key, text) != 0)
            out << detail::Decode(items[i].key.cell, f.adoType);
    return out;
}

// Rereads the rows from the table, or for in-memory rows drops the deleted ones. Every cursor
// sharing the rows loses its pending edit and is rebuilt. Other cursors return to their row if it
// is still visible, and this cursor goes to position 0.
void Recordset::Requery()
{
    d->requireOpen();
    d->cancelUpdate();
    auto& set = *d->rs;
    // Every cursor on these rows keeps its row where it can; this one goes to the first.
    std::vector<std::pair<Impl*, qint64>> marks;
    for (Impl* c : set.cursors) {
        if (c->edit != adEditNone)
            c->cancelUpdate();
        // A cursor that is not on a row is marked 0, which here stands for "no row".
        marks.emplace_back(c, c->onRow() ? set.rows[size_t(c->view[size_t(c->pos)])].bookmark : 0);
    }
    if (set.conn)
        set.fetch();
    else {
        // In memory: only the deleted rows go.
        std::vector<Row> keep;
        for (const Row& r : set.rows)
            if (!(r.flags & (detail::RowDeleted | detail::RowPending)))
                keep.push_back(r);
        set.rows.assign(keep);
        // Dropping rows shifts their indices, so the bookmark index is marked stale.
        set.indexValid = false;
    }
    // All views are rebuilt before any position is looked up, because positionOfRow reads the
    // rebuilt view.
    for (auto& [c, mark] : marks)
        c->rebuildView();
    for (auto& [c, mark] : marks) {
        long p = 0;
        if (c != d.get() && mark != 0) {
            const int row = set.rowOfBookmark(mark);
            const long found = row >= 0 ? c->positionOfRow(row) : -1;
            if (found >= 0)
                p = found;
        }
        c->pos = p;
        c->notify(RecordsetEvent::Reset);
    }
}

Bookmark Recordset::bookmark() const
{
    // currentRow supplies the row index the bookmark is read from.
    const int row = d->currentRow();
    return d->rs->rows[size_t(row)].bookmark;
}

void Recordset::setBookmark(Bookmark b)
{
    d->requireOpen();
    d->settleEdit();
    const int row = d->rs->rowOfBookmark(b);
    // The first check fails for a bookmark unknown to these rows. The second fails for a row that
    // this cursor's filter hides.
    if (row < 0)
        ThrowBadBookmark();
    const long p = d->positionOfRow(row);
    if (p < 0)
        ThrowBadBookmark();
    d->moveTo(p);
}

// True for a recordset and its clones, which attach the same RowSet.
bool Recordset::SharesRows(const Recordset& other) const { return d->rs && d->rs == other.d->rs; }

Recordset Recordset::Clone() const
{
    d->requireOpen();
    Recordset r;
    r.d->declared = d->declared;
    // The clone shares the same RowSet but gets its own Impl. It has no Filter or Sort and starts
    // at position 0.
    r.d->attach(d->rs);
    // A settled cursor with no Filter or Sort of its own shows what a clone shows (every row but
    // the deleted and those being added, in stored order): its view is copied, not made again.
    if (!d->streaming && !d->filterNode && d->sortKeys.empty() && d->edit == adEditNone) {
        r.d->view = d->view;
    } else {
        r.d->rebuildView();
    }
    r.d->pos = 0;
    return r;
}

void Recordset::Find(const QString& criteria, long skipRecords, SearchDirection dir, std::optional<Bookmark> start)
{
    d->requireOpen();
    // The criteria are parsed before the edit is settled, so a bad criterion throws with the edit
    // still pending.
    const detail::Condition cond = detail::ParseCondition(criteria, d->rs->fields);
    d->settleEdit();
    // completeAll is called before any row is tested against the condition.
    d->rs->completeAll();
    long p;
    if (start) {
        const int row = d->rs->rowOfBookmark(*start);
        p = row >= 0 ? d->positionOfRow(row) : -1;
        if (p < 0)
            ThrowBadBookmark();
    } else {
        if (d->bof() || d->eof())
            ThrowNoCurrentRecord();
        // On a deleted row pos already names the next row, so a backward search starts one
        // earlier.
        p = (d->onDeleted && dir == adSearchBackward) ? d->pos - 1 : d->pos;
    }
    // The search starts skipRecords away in the search direction. Forward from position 2 with
    // skip 1, it starts at 3.
    p += dir == adSearchBackward ? -skipRecords : skipRecords;
    const int type = d->rs->fields[cond.field].adoType;
    const auto& rows = d->rs->rows;
    if (dir == adSearchBackward) {
        // A start past the end is pulled back to the last row.
        for (long i = std::min(p, d->size() - 1); i >= 0; --i)
            if (detail::Matches(cond, rows[size_t(d->view[size_t(i)])], type))
                return d->moveTo(i);
        // If no row matches, the cursor ends at BOF (backward) or EOF (forward) instead of
        // throwing.
        d->moveTo(-1);
    } else {
        for (long i = std::max(p, 0L); i < d->size(); ++i)
            if (detail::Matches(cond, rows[size_t(d->view[size_t(i)])], type))
                return d->moveTo(i);
        d->moveTo(d->size());
    }
}

void Recordset::setFilter(const QString& criteria)
{
    d->requireOpen();
    d->settleEdit();
    // An empty criterion or "0" removes the filter; "0" is ADO's adFilterNone.
    if (criteria.trimmed().isEmpty() || criteria.trimmed() == QLatin1String("0"))
        d->filterNode.reset();
    else
        d->filterNode = detail::ParseCriteria(criteria, d->rs->fields);
    // The text is kept only when a filter is in force, so filter() returns an empty string after
    // clearing.
    d->filterText = d->filterNode ? criteria : QString();
    d->rebuildView();
    // Any change of filter moves to the first visible row.
    d->pos = 0;
    d->notify(RecordsetEvent::Reset);
}

QString Recordset::filter() const { return d->filterText; }

void Recordset::setSort(const QString& sort)
{
    d->requireOpen();
    d->settleEdit();
    std::vector<detail::SortKey> keys;
    // Each part is a field name with an optional ASC or DESC and optional brackets. "[Order Date]
    // DESC, Name" gives {Order Date, descending} then {Name, ascending}. An unknown name throws
    // before sortKeys changes.
    for (const QString& part : sort.split(QChar(','), Qt::SkipEmptyParts)) {
        QString p = part.trimmed();
        bool desc = false;
        if (p.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            desc = true;
            p.chop(5);
        } else if (p.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            p.chop(4);
        }
        p = p.trimmed();
        if (p.startsWith(QChar('[')) && p.endsWith(QChar(']')))
            p = p.mid(1, p.size() - 2);
        const int k = d->fieldIndex(p);
        if (k < 0)
            detail::ThrowMissingItem(p);
        keys.push_back({k, desc});
    }
    d->rs->fillKeys();
    // The current row's bookmark is taken before the view is rebuilt, so the cursor can stay on
    // the same row after sorting. If the row is not found, it goes to position 0.
    const qint64 mark = d->onRow() ? d->rs->rows[size_t(d->view[size_t(d->pos)])].bookmark : 0;
    d->sortKeys = keys;
    // A sort string with no field names, such as " , ", leaves no keys and an empty sort().
    d->sortText = keys.empty() ? QString() : sort;
    d->rebuildView();
    long p = 0;
    if (mark) {
        const int row = d->rs->rowOfBookmark(mark);
        const long found = row >= 0 ? d->positionOfRow(row) : -1;
        if (found >= 0)
            p = found;
    }
    d->pos = p;
    d->notify(RecordsetEvent::Reset);
}

QString Recordset::sort() const { return d->sortText; }

int Recordset::Subscribe(RecordsetListener listener)
{
    // Listener ids come from an increasing counter on this Impl, so each Subscribe gets a
    // different id for Unsubscribe.
    const int id = d->nextListener++;
    d->listeners.emplace(id, std::move(listener));
    return id;
}

void Recordset::Unsubscribe(int id) { d->listeners.erase(id); }

// ---- Field ----------------------------------------------------------------------------------

QString Field::Name() const { return rs_->FieldName(index_); }
// Each Field call forwards to the recordset by index, so it reads whatever row is current at that
// moment.
int Field::Type() const { return rs_->FieldType(index_); }
int Field::DefinedSize() const { return rs_->FieldSize(index_); }
Value Field::value() const { return rs_->value(index_); }
void Field::setValue(const Value& v) { rs_->setValue(index_, v); }

}  // namespace db
