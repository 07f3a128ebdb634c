#include "platform/db/ListReader.h"

#include "platform/db/DbImpl.h"
#include "platform/db/RecordsetImpl.h"

#include <algorithm>

namespace db {

using detail::ConnState;
using detail::RowSet;

// A list read from the file: its statement as the layer runs it.
struct ListSource::Statement {
    std::shared_ptr<ConnState> conn;
    QString sql;  // SQLite's text, the rowid first when `first` is 1
    Params params;
    int first = 0;
    QStringList names;
    std::vector<int> adoType;
};

ListSource::ListSource(const Recordset& rs)
{
    const Recordset::Impl* cursor = rs.impl();
    const RowSet* set = cursor->rs.get();
    if (set && set->conn && cursor->streaming && set->pending && !cursor->filterNode && cursor->sortKeys.empty()) {
        auto st = std::make_shared<Statement>();
        st->conn = set->conn;
        st->sql = set->sql;
        st->params = set->params;
        st->first = set->hasRowid ? 1 : 0;
        for (const detail::FieldDef& f : set->fields) {
            st->names << f.name;
            st->adoType.push_back(f.adoType);
        }
        statement_ = std::move(st);
        return;
    }
    held_ = std::make_shared<const Recordset>(rs);
}

QStringList ListSource::fields() const
{
    if (statement_)
        return statement_->names;
    QStringList out;
    if (held_ && held_->IsOpen())
        for (int i = 0; i < held_->FieldCount(); ++i)
            out << held_->FieldName(i);
    return out;
}

bool ListSource::readsFile() const
{
    return bool(statement_);
}

struct ListReader::Impl {
    long position = 0;
    // Rows held in memory: a clone of the caller's cursor, with its Filter and Sort.
    std::optional<Recordset> held;
    std::vector<int> heldField;  // per wanted field: its index, -1 when the list has none
    bool heldAtPosition = false;

    // Rows read from the file: the list's statement, entered at a row by an OFFSET.
    std::shared_ptr<const ListSource::Statement> source;
    // The statement run: the list's own, or one reading only the wanted fields of it (the
    // others are then not even taken out of the file's rows).
    QString sql;
    std::vector<int> column;   // per wanted field: its column in `sql`, -1 when none
    std::vector<int> listColumn;  // the same in the list's own statement
    std::vector<int> adoType;  // per wanted field
    sqlite3_stmt* stmt = nullptr;  // standing before the row at `position` while open
    DataVersion startedAt;
    std::shared_ptr<std::function<void()>> pauser;

    ~Impl() { finish(); }

    void finish()
    {
        if (stmt)
            sqlite3_finalize(stmt);
        stmt = nullptr;
    }

    void open()
    {
        ConnState& conn = *source->conn;
        conn.check();
        // Rows after the first are reached by an OFFSET, which SQLite counts off without
        // reading the rows it passes over.
        const auto prepare = [&](const QString& text) {
            const QByteArray utf8 = text.toUtf8();
            return sqlite3_prepare_v2(conn.db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
        };
        const auto textOf = [&](const QString& statement) {
            return position > 0 ? QStringLiteral("SELECT * FROM (%1) LIMIT -1 OFFSET ?").arg(statement) : statement;
        };
        QString text = textOf(sql);
        int rc = prepare(text);
        if (rc != SQLITE_OK && sql != source->sql) {
            // The narrowed statement is refused (a name SQLite spells otherwise): the whole rows.
            finish();
            sql = source->sql;
            column = listColumn;
            text = textOf(sql);
            rc = prepare(text);
        }
        if (rc != SQLITE_OK) {
            finish();
            detail::ThrowSqlite(conn.db, rc, text);
        }
        for (int i = 0; i < source->params.size(); ++i)
            detail::BindValue(stmt, i + 1, source->params[i]);
        if (position > 0)
            sqlite3_bind_int64(stmt, int(source->params.size()) + 1, position);
        auto& readers = conn.openReaders;
        readers.erase(std::remove_if(readers.begin(), readers.end(),
                                     [this](const auto& w) { return w.expired() || w.lock() == pauser; }),
                      readers.end());
        readers.push_back(pauser);
    }
};

ListReader::ListReader() : d(std::make_unique<Impl>()) {}
ListReader::~ListReader() = default;

std::unique_ptr<ListReader> ListSource::read(const QStringList& fields) const
{
    std::unique_ptr<ListReader> reader(new ListReader);
    ListReader::Impl& r = *reader->d;
    if (statement_) {
        r.source = statement_;
        const QStringList& names = statement_->names;
        const auto find = [&names](const QString& name, qsizetype from) {
            for (qsizetype i = from; i < names.size(); ++i)
                if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            return qsizetype(-1);
        };
        QStringList read;
        bool narrow = true;
        for (const QString& name : fields) {
            const qsizetype k = find(name, 0);
            r.listColumn.push_back(k < 0 ? -1 : statement_->first + int(k));
            r.adoType.push_back(k < 0 ? adEmpty : statement_->adoType[size_t(k)]);
            if (k < 0) {
                r.column.push_back(-1);
                continue;
            }
            // A name the list has twice (a join) cannot be told apart by name: read the whole rows.
            narrow = narrow && find(name, k + 1) < 0 && name.compare(QLatin1String("__tess_rowid"), Qt::CaseInsensitive) != 0;
            const qsizetype at = read.indexOf(names[k]);
            r.column.push_back(int(at < 0 ? read.size() : at));
            if (at < 0)
                read << names[k];
        }
        if (narrow && !read.isEmpty()) {
            // Named in backquotes: a name in double quotes that names no column would be read as
            // a string, its text in every row.
            QStringList quoted;
            for (const QString& name : read)
                quoted << QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
            r.sql = QStringLiteral("SELECT %1 FROM (%2)").arg(quoted.join(QLatin1String(", ")), statement_->sql);
        } else {
            r.sql = statement_->sql;
            r.column = r.listColumn;
        }
        r.startedAt = statement_->conn->db ? statement_->conn->version() : DataVersion{};
        ListReader::Impl* impl = &r;
        r.pauser = std::make_shared<std::function<void()>>([impl] { impl->finish(); });
        return reader;
    }
    if (!held_ || !held_->IsOpen())
        return reader;
    // A clone walks the rows without moving the caller's cursor; it sees the same Filter and
    // Sort as the caller.
    r.held = held_->Clone();
    if (!held_->filter().isEmpty())
        r.held->setFilter(held_->filter());
    if (!held_->sort().isEmpty())
        r.held->setSort(held_->sort());
    for (const QString& name : fields)
        r.heldField.push_back(r.held->FieldIndex(name));
    return reader;
}

void ListReader::seek(long position)
{
    position = std::max(0L, position);
    if (position == d->position)
        return;
    d->position = position;
    d->finish();
    d->heldAtPosition = false;
}

long ListReader::position() const
{
    return d->position;
}

bool ListReader::next(QVariantList& values)
{
    values.clear();
    if (d->held) {
        Recordset& rs = *d->held;
        if (!d->heldAtPosition) {
            if (d->position >= rs.RecordCount())
                return false;
            rs.SetAbsolutePosition(d->position + 1);
            d->heldAtPosition = true;
        }
        if (rs.Eof())
            return false;
        values.reserve(qsizetype(d->heldField.size()));
        for (int k : d->heldField)
            values << (k < 0 ? QVariant() : rs.value(k));
        rs.MoveNext();
        ++d->position;
        return true;
    }
    if (!d->source)
        return false;
    if (!d->stmt)
        d->open();
    const int rc = sqlite3_step(d->stmt);
    if (rc == SQLITE_DONE) {
        d->finish();  // the end: the statement lets go of the file now
        return false;
    }
    if (rc != SQLITE_ROW) {
        // Said as the step left it; the statement is let go of once the error is made.
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } failed{d->stmt};
        d->stmt = nullptr;
        detail::ThrowSqlite(sqlite3_db_handle(failed.s), rc, QString::fromUtf8(sqlite3_sql(failed.s)));
    }
    values.reserve(qsizetype(d->column.size()));
    for (size_t k = 0; k < d->column.size(); ++k)
        values << (d->column[k] < 0 ? QVariant()
                                     : detail::Decode(detail::ColumnCell(d->stmt, d->column[k]), d->adoType[k]));
    ++d->position;
    return true;
}

void ListReader::pause()
{
    d->finish();
}

bool ListReader::changed() const
{
    return d->source && d->source->conn->db && !(d->source->conn->version() == d->startedAt);
}

}  // namespace db
