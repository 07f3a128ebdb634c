// The cursor's edits written back: a field set, AddNew and Update (the row inserted or updated by
// its rowid and read back), CancelUpdate, Resync, Delete, and the other cursors kept in step.
#include "platform/db/RecordsetImpl.h"

#include "platform/db/JetSql.h"

namespace db {

using namespace detail;

namespace {

// Steps a list's read-back statement (RowSet::readBackSql) on the row of that rowid; false when
// the row is no longer there.
bool readBack(const ConnState& st, sqlite3_stmt* s, qint64 rowid)
{
    // The statement's first parameter is the rowid. Any step result other than a row or done
    // throws the SQLite error.
    sqlite3_bind_int64(s, 1, rowid);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        ThrowSqlite(st.db, rc);
    return rc == SQLITE_ROW;
}

}  // namespace

void Recordset::Impl::beginEdit()
{
    // A second field set during the same edit keeps the first editRow and buffer.
    if (edit != adEditNone)
        return;
    editRow = currentRow();
    edit = adEditInProgress;
    // buf and dirty are sized to the field count. Only entries marked dirty are used by update and
    // rowValues.
    buf = QVector<QVariant>(rs->fields.size());
    dirty = QVector<bool>(rs->fields.size(), false);
}

void Recordset::Impl::setValue(int index, const QVariant& v)
{
    currentRow();
    const FieldDef& f = fieldDef(index);
    // Every check and the conversion to storage come before beginEdit, so a rejected value leaves
    // no edit started.
    if (rs->readOnly)
        ThrowNotUpdatable();
    // Identity and non-updatable fields are refused only for connected rows. In-memory fields may
    // always be set.
    if (rs->conn && (!f.updatable || f.identity))
        throw DbError(3164, QStringLiteral("Field '%1' cannot be updated.").arg(f.name));
    const QVariant stored = detail::ToStorage(v, f.adoType);
    beginEdit();
    buf[index] = stored;
    dirty[index] = true;
    notify(RecordsetEvent::FieldChanged, index);
}

void Recordset::Impl::settleEdit()
{
    if (edit != adEditNone)
        update();
}

void Recordset::Impl::broadcast(RecordsetEvent e)
{
    // The cursor list is copied so a listener that changes rs->cursors during notify does not
    // disturb the loop.
    const auto cursors = rs->cursors;
    for (Impl* c : cursors)
        c->notify(e);
}

// Appends a pending row to the shared rows and to this cursor's view only. Other cursors get it
// when update commits. posBeforeAdd is -1 when the cursor was on a deleted row, and cancelUpdate
// returns to it.
void Recordset::Impl::addNew()
{
    requireOpen();
    if (rs->readOnly)
        ThrowNotUpdatable();
    settleEdit();
    Row row;
    row.flags = detail::RowPending;
    rs->encode(row, QVector<QVariant>(rs->fields.size()));
    rs->rows.push_back(row);
    const int idx = int(rs->rows.size()) - 1;
    posBeforeAdd = onDeleted ? -1 : pos;
    view.push_back(idx);
    pos = size() - 1;
    onDeleted = false;
    edit = adEditAdd;
    editRow = idx;
    buf = QVector<QVariant>(rs->fields.size());
    dirty = QVector<bool>(rs->fields.size(), false);
    notify(RecordsetEvent::RowsChanged);
    notify(RecordsetEvent::Moved);
}

QVector<QVariant> Recordset::Impl::rowValues(int row) const
{
    // The row is completed first, so every stored field is present before dirty fields from the
    // buffer override it.
    rs->complete(row);
    QVector<QVariant> values = rs->values(rs->rows[size_t(row)]);
    for (int k = 0; k < values.size(); ++k)
        if (dirty[k])
            values[k] = buf[k];
    return values;
}

// Builds a WHERE term that holds only while the column still has the value this row was read with.
// IS makes NULL match NULL.
QString Recordset::Impl::readCondition(const Row& row, int k, Params& params) const
{
    const FieldDef& f = rs->fields[k];
    const QString& col = rs->quoted[k];
    const Cell c = detail::CellAt(row, k);
    switch (c.tag) {
    case detail::TagNull:
        return col + QStringLiteral(" IS NULL");
    case detail::TagInt:
        // Booleans compare as (col <> 0), so a stored -1 and a stored 1 both match a row read as
        // true.
        if (f.adoType == adBoolean) {
            params << qint64(c.i != 0);
            return QStringLiteral("(%1 <> 0) IS ?").arg(col);
        }
        params << c.i;
        break;
    case detail::TagReal:
        params << c.d;
        break;
    case detail::TagText:
        params << QString::fromUtf8(c.p, c.n);
        break;
    case detail::TagBlob:
        params << QByteArray(c.p, c.n);
        break;
    }
    return col + QStringLiteral(" IS ?");
}

// Reads the read-back columns of the row with this rowid into values at their field positions.
// Returns true when there is nothing to read and false when the row is gone. With raw set,
// SQLite's types are kept instead of decoding to the field type.
bool Recordset::Impl::readBaseColumns(qint64 rowid, QVector<QVariant>& values, bool raw) const
{
    auto& st = *rs->conn;
    const QVector<int>& which = rs->readBackFields;
    if (which.isEmpty())
        return true;
    sqlite3_stmt* s = st.cachedStatement(rs->readBackSql);
    detail::CachedUse use{s};
    if (!readBack(st, s, rowid))
        return false;
    for (int j = 0; j < which.size(); ++j) {
        Cell c;
        QByteArray hold;
        switch (sqlite3_column_type(s, j)) {
        case SQLITE_INTEGER:
            c.tag = detail::TagInt;
            c.i = sqlite3_column_int64(s, j);
            break;
        case SQLITE_FLOAT:
            c.tag = detail::TagReal;
            c.d = sqlite3_column_double(s, j);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool text = sqlite3_column_type(s, j) == SQLITE_TEXT;
            const void* p = text ? static_cast<const void*>(sqlite3_column_text(s, j)) : sqlite3_column_blob(s, j);
            // hold owns the bytes, so c.p stays valid past the next step until the value is
            // decoded or copied.
            hold = QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s, j));
            c.tag = text ? detail::TagText : detail::TagBlob;
            c.p = hold.constData();
            c.n = int(hold.size());
            break;
        }
        default:
            break;
        }
        QVariant& v = values[which[j]];
        if (!raw)
            v = detail::Decode(c, rs->fields[which[j]].adoType);
        else if (c.tag == detail::TagInt)
            v = c.i;
        else if (c.tag == detail::TagReal)
            v = c.d;
        else if (c.tag == detail::TagText)
            v = QString::fromUtf8(hold);
        else if (c.tag == detail::TagBlob)
            v = hold;
        else
            v = QVariant();
    }
    return true;
}

void Recordset::Impl::resync()
{
    requireOpen();
    // Rows being added, in-memory rows and rows without a rowid have nothing to reread, so the
    // call returns quietly.
    if (edit == adEditAdd || !rs->conn || !rs->hasRowid)
        return;
    const int r = currentRow();
    // Any pending edit on the cursor is discarded before the row is reread.
    cancelUpdate();
    rs->conn->check();
    QVector<QVariant> values(rs->fields.size());
    // A row no longer in the table is marked deleted and removed from every cursor's view, and the
    // call then throws 3167.
    if (!readBaseColumns(rs->rows[size_t(r)].rowid, values, true)) {
        rs->rows.at(size_t(r)).flags |= detail::RowDeleted;
        rs->indexValid = false;
        removeFromViews(r);
        broadcast(RecordsetEvent::RowsChanged);
        throw DbError(3167, QStringLiteral("Record is deleted."));
    }
    QVector<bool> mask(rs->fields.size());
    // Only updatable fields are patched from the table. Computed fields keep their values.
    for (int k = 0; k < rs->fields.size(); ++k)
        mask[k] = rs->fields[k].updatable;
    rs->patch(rs->rows.at(size_t(r)), values, mask);
    rs->outOfOrder(r);
    broadcast(RecordsetEvent::RowsChanged);
}

void Recordset::Impl::update()
{
    // Without a pending edit this is a no-op, which lets settleEdit call it freely.
    if (edit == adEditNone)
        return;
    // Every SQL step comes before the row or the edit state changes, so a throw leaves the edit
    // pending for a retry or CancelUpdate.
    requireOpen();
    Row& row = rs->rows.at(size_t(editRow));
    qint64 rowid = row.rowid;
    const bool added = edit == adEditAdd;
    if (rs->conn) {
        auto& st = *rs->conn;
        st.check();
        QStringList names;
        Params params;
        for (int k = 0; k < rs->fields.size(); ++k)
            if (dirty[k] && rs->fields[k].updatable) {
                const FieldDef& f = rs->fields[k];
                // Length is counted in UTF-16 units. With definedSize 10, an 11-unit string throws
                // 3163 before any SQL runs.
                if ((f.adoType == adVarWChar || f.adoType == adWChar) && f.definedSize > 0
                    && buf[k].typeId() == QMetaType::QString && buf[k].toString().size() > f.definedSize)
                    throw DbError(3163, QStringLiteral("The field is too small to accept the amount of data you attempted "
                                                       "to add. Try inserting or pasting less data. (%1)").arg(f.name));
                names << rs->quoted[k];
                params << buf[k];
            }
        const QString& table = rs->quotedBase;
        if (edit == adEditAdd) {
            QString sql;
            // An AddNew with no field set inserts a row of column defaults.
            if (names.isEmpty()) {
                sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
            } else {
                QStringList marks;
                for (int k = 0; k < names.size(); ++k)
                    marks << QStringLiteral("?");
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QChar(',')), marks.join(QChar(',')));
            }
            st.execCached(sql, params);
            rowid = sqlite3_last_insert_rowid(st.db);
        } else if (!names.isEmpty()) {
            // Optimistic: the row is written only where it still holds, in every changed
            // field, the value it was read with; otherwise another user got there first.
            QStringList where{QStringLiteral("rowid = ?")};
            params << rowid;
            for (int k = 0; k < rs->fields.size(); ++k)
                if (dirty[k] && rs->fields[k].updatable)
                    where << readCondition(row, k, params);
            for (QString& n : names)
                n += QStringLiteral(" = ?");
            // If no row is changed, either the row is gone or a changed field no longer holds its
            // read value.
            if (st.execCached(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(table, names.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                              params) == 0)
                throw ChangedByAnotherUser();
        }
    }
    if (added) {
        rs->outOfOrder(editRow);  // at the end of the rows until placed
    } else {
        // An existing row needs placing only when a changed field is one of the keys in rs->order.
        for (const detail::OrderKey& k : rs->order)
            if (dirty[k.field])
                rs->outOfOrder(editRow);
    }
    if (!added) {
        rs->patch(row, buf, dirty);
    } else if (rs->conn) {
        // Read the new row back: identity numbers and defaults as stored.
        auto& st = *rs->conn;
        QVector<QVariant> values;
        const QVector<int>& which = rs->readBackFields;
        bool stored = false;
        if (!which.isEmpty()) {
            sqlite3_stmt* s = st.cachedStatement(rs->readBackSql);
            detail::CachedUse use{s};
            const bool found = readBack(st, s, rowid);
            // When every field is a table column, the stored row replaces the image outright,
            // including identity values and defaults.
            if (found && which.size() == rs->fields.size()) {
                // Every field is a column of the table: the stored row is the new image.
                const Row image = rs->imageOf(s, 0);
                row.data = image.data;
                row.size = image.size;
                stored = true;
            } else if (found) {
                values = rowValues(editRow);
                for (int j = 0; j < which.size(); ++j) {
                    const Cell c = detail::ColumnCell(s, j);
                    values[which[j]] = detail::Decode(c, rs->fields[which[j]].adoType);
                }
            }
        }
        // If the row was not read back, it is stored from the buffered values.
        if (!stored)
            rs->encode(row, values.isEmpty() ? rowValues(editRow) : values);
    } else {
        rs->encode(row, rowValues(editRow));
    }
    edit = adEditNone;
    buf.clear();
    dirty.clear();
    if (added) {
        row.flags &= quint8(~detail::RowPending);
        row.rowid = rowid;
        // With a rowid the bookmark is the rowid; otherwise it is the next value of a counter on
        // the rows.
        row.bookmark = rs->hasRowid ? rowid : rs->nextBookmark++;
        // A stale bookmark index is not updated here, since it is rebuilt as a whole later.
        if (rs->indexValid)
            rs->byBookmark.insert(row.bookmark, editRow);
        // Other cursors get the new row at the end of their views. This cursor has had it since
        // addNew.
        for (Impl* c : rs->cursors)
            if (c != this)
                c->view.push_back(editRow);
    }
    broadcast(RecordsetEvent::RowsChanged);
}

void Recordset::Impl::cancelUpdate()
{
    // A cancelled add stays in rows but is marked deleted and taken out of this view. Position
    // goes back to posBeforeAdd, clamped to EOF. With 3 rows at pos 1, AddNew moves to 3 and
    // cancelling returns to 1.
    if (edit == adEditAdd) {
        rs->rows.at(size_t(editRow)).flags |= detail::RowDeleted;
        if (const long p = positionOfRow(editRow); p >= 0)
            view.erase(size_t(p));
        edit = adEditNone;
        buf.clear();
        dirty.clear();
        pos = std::min(posBeforeAdd, size());
        // If posBeforeAdd was -1 (BOF or a deleted row), the cursor goes to the first row when
        // there is one.
        if (pos < 0 && !view.empty())
            pos = 0;
        notify(RecordsetEvent::RowsChanged);
        notify(RecordsetEvent::Moved);
    } else if (edit == adEditInProgress) {
        edit = adEditNone;
        buf.clear();
        dirty.clear();
        // -1 signals that every field's pending value was dropped.
        notify(RecordsetEvent::FieldChanged, -1);
    }
}

// For each cursor showing the row, positions after it shift down by one. A cursor on the row is
// flagged onDeleted, and its pos then names the following row. A pending edit on the row is
// dropped. Both notifications carry the row's old position.
void Recordset::Impl::removeFromViews(int row)
{
    for (Impl* c : rs->cursors) {
        const long p = c->positionOfRow(row);
        if (p < 0)
            continue;
        c->notify(RecordsetEvent::RowRemoving, int(p));
        c->view.erase(size_t(p));
        if (c->pos > p)
            --c->pos;
        else if (c->pos == p)
            c->onDeleted = true;
        if (c->edit != adEditNone && c->editRow == row) {
            c->edit = adEditNone;
            c->buf.clear();
            c->dirty.clear();
        }
        c->notify(RecordsetEvent::RowRemoved, int(p));
    }
}

void Recordset::Impl::deleteCurrent()
{
    requireOpen();
    if (rs->readOnly)
        ThrowNotUpdatable();
    // Deleting a row being added just cancels the add.
    if (edit == adEditAdd) {
        cancelUpdate();
        return;
    }
    const int row = currentRow();
    // The table row is deleted before the local row is touched, so a failed DELETE leaves the row
    // in place.
    if (rs->conn) {
        rs->conn->execCached(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(jet::QuoteName(rs->baseTable)),
                             {rs->rows[size_t(row)].rowid});
    }
    // Any pending edit on the row is dropped without being written.
    edit = adEditNone;
    buf.clear();
    dirty.clear();
    rs->rows.at(size_t(row)).flags |= detail::RowDeleted;
    removeFromViews(row);
}

}  // namespace db
