// The cursor behind a Recordset handle: its open, its fields and its moves, and the clones kept in
// step when the rows are read again.  Its edits are in RecordsetEdit.cpp, the placing of a saved
// row in RecordsetPlace.cpp.
#include "platform/db/RecordsetImpl.h"

#include "platform/db/StatementOrder.h"

#include <QDebug>
#include <QRegularExpression>
#include <QScopeGuard>

namespace db {

using namespace detail;

namespace {

// A field's DefinedSize as ADO reports it: characters for text, bytes for the fixed-size types.
int fieldSize(int adoType, int columnSize)
{
    switch (adoType) {
    case adUnsignedTinyInt: return 1;
    case adSmallInt: case adBoolean: return 2;
    case adInteger: case adSingle: return 4;
    case adDouble: case adCurrency: case adDate: return 8;
    case adLongVarWChar: return 536870910;
    default: return columnSize;
    }
}

// The table a SELECT reads, when it reads one table (no join, grouping or union): its rows can
// be written back by rowid.
struct SelectSource {
    QString table, qualifier;  // "" when none; the qualifier is the table's alias, else its name
    bool hasCondition = false;  // a WHERE clause
};

SelectSource selectSource(const QVector<jet::Token>& sig)
{
    SelectSource source;
    if (!sig.isEmpty() && sig[0].is("SELECT") && sig.size() > 1 && !sig[1].is("DISTINCT") && !sig[1].is("DISTINCTROW")
        && !sig[1].is("ALL")) {
        int depth = 0, from = -1, end = int(sig.size());
        bool grouped = false;
        for (int i = 1; i < sig.size(); ++i) {
            const jet::Token& t = sig[i];
            if (t.kind == jet::Token::Punct && t.text == QLatin1String("("))
                ++depth;
            else if (t.kind == jet::Token::Punct && t.text == QLatin1String(")"))
                --depth;
            else if (depth == 0 && t.is("FROM") && from < 0)
                from = i;
            else if (depth == 0 && from >= 0 && end == int(sig.size())
                     && (t.is("WHERE") || t.is("ORDER") || t.is("GROUP") || t.is("HAVING") || t.is("UNION") || t.is("LIMIT")))
                end = i;
            if (depth == 0 && from >= 0 && t.is("WHERE"))
                source.hasCondition = true;
            if (depth == 0 && (t.is("GROUP") || t.is("UNION") || t.is("HAVING")))
                grouped = true;
        }
        if (from > 0 && !grouped) {
            const int n = end - from - 1;
            auto nameTok = [&](int i) { return sig[i].kind == jet::Token::Word || sig[i].kind == jet::Token::Quoted; };
            if (n == 1 && nameTok(from + 1)) {
                source.table = source.qualifier = sig[from + 1].text;
            } else if (n == 2 && nameTok(from + 1) && nameTok(from + 2)) {
                source.table = sig[from + 1].text;
                source.qualifier = sig[from + 2].text;
            } else if (n == 3 && nameTok(from + 1) && sig[from + 2].is("AS") && nameTok(from + 3)) {
                source.table = sig[from + 1].text;
                source.qualifier = sig[from + 3].text;
            }
        }
    }
    return source;
}

// Statement column c as a field: its name (Jet's "Expr1000" for an expression with none), its
// Jet type from the catalogue, and whether it is a column of the base table to write back to.
// The schema is asked after once a statement (catalogueChecked), not once a column: each asking
// takes the file's read lock.
FieldDef fieldOf(ConnState& conn, const RowSet& set, sqlite3_stmt* s, int c, int& unnamed, bool& catalogueChecked)
{
    FieldDef f;
    f.name = QString::fromUtf8(sqlite3_column_name(s, c));
    // An expression without a name of its own is "Expr1000", "Expr1001", ... as Jet names it.
    static const QRegularExpression plainName(QStringLiteral("^[^\\d\\W]\\w*$"), QRegularExpression::UseUnicodePropertiesOption);
    if (!sqlite3_column_origin_name(s, c) && !plainName.match(f.name).hasMatch())
        f.name = QStringLiteral("Expr%1").arg(1000 + unnamed++);
    const char* table = sqlite3_column_table_name(s, c);
    const char* origin = sqlite3_column_origin_name(s, c);
    if (table && origin) {
        const QString t = QString::fromUtf8(table), o = QString::fromUtf8(origin);
        try {
            const bool checked = catalogueChecked;
            catalogueChecked = true;
            const auto& cat = checked ? conn.catalogueAsChecked(t) : conn.catalogue(t);
            const int k = cat.find(o);
            if (k >= 0) {
                const ColumnInfo& info = cat.columns[k].info;
                f.adoType = info.adoType;
                f.definedSize = fieldSize(info.adoType, info.definedSize);
                f.identity = info.identity;
            }
        } catch (const DbError& e) {
            if (e.Number() == 3260)
                throw;  // the file is locked: the statement cannot be read either
        }
        if (set.hasRowid && t.compare(set.baseTable, Qt::CaseInsensitive) == 0) {
            f.updatable = true;
            f.baseColumn = o;
        }
    }
    return f;
}

// How the set's rows are written back: the base table's and columns' quoted names, the read-back
// of an added row; read-only without a base table or any column of it.
void takeWriteBack(RowSet& set, bool readOnly)
{
    set.readOnly = readOnly || !set.hasRowid;
    set.quotedBase = jet::QuoteName(set.baseTable);
    QStringList readBack;
    for (int k = 0; k < set.fields.size(); ++k) {
        const FieldDef& f = set.fields[k];
        set.quoted << (f.updatable ? jet::QuoteName(f.baseColumn) : QString());
        if (f.updatable) {
            readBack << set.quoted.last();
            set.readBackFields << k;
        }
    }
    set.readBackSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(readBack.join(QChar(',')), set.quotedBase);
    // No column of the base table: nothing to write back to.
    if (std::none_of(set.fields.begin(), set.fields.end(), [](const FieldDef& f) { return f.updatable; }))
        set.readOnly = true;
}

// Expressions take their type from the first row.
void typeExpressions(RowSet& set)
{
    for (int k = 0; k < set.fields.size(); ++k) {
        FieldDef& f = set.fields[k];
        if (f.adoType != adEmpty)
            continue;
        const Cell c = set.rows.empty() ? Cell() : detail::CellAt(set.rows.front(), k);
        switch (c.tag) {
        case detail::TagInt: f.adoType = adInteger; f.definedSize = 4; break;
        case detail::TagReal: f.adoType = adDouble; f.definedSize = 8; break;
        case detail::TagBlob: f.adoType = adLongVarBinary; break;
        default: f.adoType = adVarWChar; f.definedSize = 255;
        }
    }
}

}  // namespace

void Recordset::Impl::open(const QString& sql, const std::shared_ptr<detail::ConnState>& conn, bool readOnly, const Params& params,
                           bool forwardOnly, bool keyset)
{
    conn->check();
    auto set = std::make_shared<RowSet>();
    set->conn = conn;
    set->params = params;
    const QString rewritten = detail::WithStrokeOrder(conn->db, jet::RewriteStatement(sql));
    // A SELECT over one table can write back by rowid.
    const QVector<jet::Token> sig = jet::Significant(jet::Tokenize(rewritten));
    const SelectSource source = selectSource(sig);
    set->hasCondition = source.hasCondition;
    const QString& base = source.table;
    const QString& qualifier = source.qualifier;
    std::unique_ptr<detail::Stmt> st;
    if (!base.isEmpty()) {
        const QString withRowid = QStringLiteral("SELECT ") + jet::QuoteName(qualifier) + QStringLiteral(".rowid AS __tess_rowid, ")
                                  + rewritten.mid(6);
        try {
            st = std::make_unique<detail::Stmt>(conn->db, withRowid);
            set->sql = withRowid;
            set->hasRowid = true;
            set->baseTable = conn->tableName(base);
        } catch (const DbError&) {
            st.reset();
        }
    }
    if (!st) {
        st = std::make_unique<detail::Stmt>(conn->db, rewritten);
        set->sql = rewritten;
        set->hasRowid = false;
        set->baseTable.clear();
    }
    sqlite3_stmt* s = st->get();
    const int first = set->hasRowid ? 1 : 0;
    const int count = sqlite3_column_count(s);
    if (count == 0)
        throw DbError(3219, QStringLiteral("Operation is not allowed in this context: the statement returns no rows."));
    int unnamed = 0;
    bool catalogueChecked = false;
    for (int c = first; c < count; ++c)
        set->fields << fieldOf(*conn, *set, s, c, unnamed, catalogueChecked);
    takeWriteBack(*set, readOnly);
    if (set->hasRowid && !forwardOnly)
        detail::TakeStatementOrder(*set, sql);
    if (keyset && set->hasRowid && set->orderKnown && !set->order.empty()) {
        if (auto source = detail::OnDemandSourceFor(*set, conn->readPolicy, readWithKeys))
            set->readOnDemand(std::move(*source));
    }
    if (forwardOnly) {
        // Rows are read as the cursor reaches them: asking whether a table has rows reads one.
        st->bind(params);
        set->startStream(std::move(st));
        set->fetchOne();
        conn->streams.erase(std::remove_if(conn->streams.begin(), conn->streams.end(),
                                           [](const std::weak_ptr<RowSet>& w) { return w.expired(); }),
                            conn->streams.end());
        if (set->pending)
            conn->streams.push_back(set);
    } else {
        st.reset();
        set->fetch();
    }
    typeExpressions(*set);
    attach(set);
    filterText.clear();
    sortText.clear();
    filterNode.reset();
    sortKeys.clear();
    if (forwardOnly) {
        view.clear();
        streaming = true;
        onDeleted = false;
        need(0);
    } else {
        rebuildView();
    }
    pos = 0;
    notify(RecordsetEvent::Reset);
}

void Recordset::Impl::attach(std::shared_ptr<RowSet> set)
{
    detach();
    rs = std::move(set);
    rs->cursors.push_back(this);
}

void Recordset::Impl::detach()
{
    if (!rs)
        return;
    auto& c = rs->cursors;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    rs.reset();
    view.clear();
    streaming = false;
    pos = -1;
    onDeleted = false;
    edit = adEditNone;
    buf.clear();
    dirty.clear();
}

void Recordset::Impl::notify(RecordsetEvent e, int field)
{
    if (listeners.empty())
        return;
    const auto copy = listeners;
    for (const auto& [id, fn] : copy) {
        try {
            fn(e, field);
        } catch (const std::exception& ex) {
            qWarning("recordset listener: %s", ex.what());
        }
    }
}

int Recordset::Impl::currentRow() const
{
    requireOpen();
    if (onRow() && (rs->rows[size_t(view[size_t(pos)])].flags & detail::RowUnkeyed))
        rs->keysAt(view[size_t(pos)]);
    if (!onRow())
        ThrowNoCurrentRecord();
    const int row = view[size_t(pos)];
    rs->complete(row);
    return row;
}

int Recordset::Impl::fieldIndex(const QString& name) const
{
    const auto& f = rs ? rs->fields : declared;
    for (int i = 0; i < f.size(); ++i)
        if (f[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    const int dot = name.lastIndexOf(QChar('.'));
    if (dot >= 0)
        return fieldIndex(name.mid(dot + 1));
    return -1;
}

const FieldDef& Recordset::Impl::fieldDef(int index) const
{
    const auto& f = rs ? rs->fields : declared;
    if (index < 0 || index >= f.size())
        detail::ThrowMissingItem(QString::number(index));
    return f[index];
}

QVariant Recordset::Impl::value(int index) const
{
    const int row = currentRow();
    fieldDef(index);
    if (edit != adEditNone && row == editRow && dirty[index])
        return buf[index];
    return detail::Decode(detail::CellAt(rs->rows[size_t(row)], index), rs->fields[index].adoType);
}

QVariantList Recordset::Impl::values() const
{
    const int row = currentRow();
    const auto& fields = rs->fields;
    QVariantList out;
    out.reserve(fields.size());
    const char* p = rs->rows[size_t(row)].data;
    for (int k = 0; k < fields.size(); ++k) {
        Row one;
        one.data = p;
        const Cell c = detail::CellAt(one, 0);
        out << ((edit != adEditNone && row == editRow && dirty[k]) ? buf[k] : detail::Decode(c, fields[k].adoType));
        p = detail::NextCell(p);
    }
    return out;
}

QVariant Recordset::Impl::valueAt(long position, int index) const
{
    requireOpen();
    fieldDef(index);
    if (position < 0 || position >= known(position))
        ThrowNoCurrentRecord();
    if (rs->rows[size_t(view[size_t(position)])].flags & detail::RowUnkeyed) {
        rs->keysAt(view[size_t(position)]);
        if (position >= long(view.size()))
            ThrowNoCurrentRecord();
    }
    const int row = view[size_t(position)];
    if (edit != adEditNone && row == editRow && dirty[index])
        return buf[index];
    rs->complete(row);
    return detail::Decode(detail::CellAt(rs->rows[size_t(row)], index), rs->fields[index].adoType);
}

void Recordset::Impl::rebuildView()
{
    rs->fetchRest();
    if (filterNode || !sortKeys.empty())
        rs->completeAll();
    streaming = false;
    view.clear();
    const int n = int(rs->rows.size());
    for (int i = 0; i < n;) {
        // Places not read yet are none of them deleted or being added, and (a Filter or a Sort
        // having read every row) the cursor keeps them all: a run, not a pass over each.
        if (const size_t run = filterNode ? 0 : rs->rows.unkeyedRunFrom(size_t(i))) {
            view.appendRun(i, run);
            i += int(run);
            continue;
        }
        const Row& r = rs->rows[size_t(i)];
        if (!(r.flags & (detail::RowDeleted | detail::RowPending)) && (!filterNode || detail::Matches(*filterNode, r, rs->fields)))
            view.push_back(i);
        ++i;
    }
    if (!sortKeys.empty()) {
        const size_t k = sortKeys.size();
        // Texts go in stroke order: the packed start of their keys decides most pairs.
        std::vector<detail::KeyedCell> keys(size_t(n) * k);
        for (int i : view)
            for (size_t j = 0; j < k; ++j)
                keys[size_t(i) * k + j] = detail::Keyed(detail::CellAt(rs->rows[size_t(i)], sortKeys[j].field), detail::TextCompare::Stroke);
        view.sortStable([&](int a, int b) {
            for (size_t j = 0; j < k; ++j) {
                const detail::KeyedCell& x = keys[size_t(a) * k + j];
                const detail::KeyedCell& y = keys[size_t(b) * k + j];
                const int c = x.packed && y.packed && x.prefix != y.prefix ? (x.prefix < y.prefix ? -1 : 1)
                                                                          : detail::CompareForSort(x.cell, y.cell);
                if (c != 0)
                    return sortKeys[j].desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    onDeleted = false;
}

long Recordset::Impl::positionOfRow(int row) const
{
    // Without a Sort of its own a cursor shows its rows in stored order, so the row is found
    // by halving; only a view out of that order is searched row by row.
    if (sortKeys.empty()) {
        const long p = view.findAscending(row);
        if (p >= 0)
            return p;
    }
    return view.find(row);
}

void Recordset::Impl::moveTo(long p)
{
    pos = p;
    onDeleted = false;
    notify(RecordsetEvent::Moved);
}

void detail::RearrangeCursors(RowSet& set, const std::vector<int>& newRowOfOld)
{
    const auto mapped = [&](int r) { return r >= 0 && size_t(r) < newRowOfOld.size() ? newRowOfOld[size_t(r)] : -1; };
    if (set.straggler >= 0)
        set.straggler = mapped(set.straggler);
    bool changed = false;
    std::vector<Recordset::Impl*> moved;
    for (Recordset::Impl* c : set.cursors) {
        if (c->streaming)
            continue;
        const detail::RowView oldView = std::move(c->view);
        const long oldPos = c->pos;
        const int current = oldPos >= 0 && oldPos < long(oldView.size()) ? mapped(oldView[size_t(oldPos)]) : -1;
        const bool onDeleted = c->onDeleted;
        if (c->edit != adEditNone)
            c->editRow = mapped(c->editRow);
        // Until every key was read a cursor shows every row in stored order (a Filter or a Sort
        // reads them all first): its view is made again the same way.
        c->rebuildView();
        long p = oldPos;
        if (c->edit == adEditAdd && c->editRow >= 0) {
            c->view.push_back(c->editRow);
            p = long(c->view.size()) - 1;
        } else if (current >= 0) {
            const long found = c->positionOfRow(current);
            if (found >= 0)
                p = found;
        }
        c->pos = std::clamp(p, -1L, long(c->view.size()));
        c->onDeleted = onDeleted;
        // An unkeyed place has become a row; every row read before stays where it was unless
        // other users' saves moved it.
        bool same = c->view.size() == oldView.size();
        for (auto o = oldView.begin(), v = c->view.begin(); same && o != oldView.end(); ++o, ++v) {
            const int r = mapped(*o);
            if (r >= 0 && *v != r)
                same = false;
        }
        changed = changed || !same;
        if (c->pos != oldPos)
            moved.push_back(c);
    }
    if (changed)
        for (Recordset::Impl* c : set.cursors)
            c->notify(RecordsetEvent::RowsChanged);
    for (Recordset::Impl* c : moved)
        c->notify(RecordsetEvent::Moved);
}

}  // namespace db
