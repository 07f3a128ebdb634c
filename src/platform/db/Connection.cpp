// The connection: layer errors with their Jet numbers, prepared and kept statements, savepoints,
// opening a file (its name matched without letter case), and Connection's own calls (open,
// execute, transactions, the data version, the table list).
#include "platform/db/DbImpl.h"
#include "platform/db/TextOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace db {

// Keeps the Jet error number, the description and an optional subject, such as the path a file
// error refers to, apart from the text that std::runtime_error::what returns.
DbError::DbError(long number, const QString& description, const QString& subject)
    : std::runtime_error(description.toStdString()), number_(number), description_(description), subject_(subject)
{
}

QString ConnectionText(const QString& path)
{
    // Each double quote in the path is doubled, so Open's parser turns it back into one quote
    // inside the quoted Data Source value. A path containing a"b comes out as a""b.
    QString quoted = path;
    quoted.replace(QChar('"'), QStringLiteral("\"\""));
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"") + quoted + QChar('"');
}

// Connection::ExecuteOnStoredRows throws this Jet 3197 error when a statement changes no rows.
DbError ChangedByAnotherUser()
{
    return DbError(3197, QStringLiteral("The Microsoft Jet database engine stopped the process because you and another user "
                                        "are attempting to change the same data at the same time."));
}

namespace detail {

void ThrowClosed()
{
    throw DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
}

void ThrowNoCurrentRecord()
{
    throw DbError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                       "Requested operation requires a current record."));
}

void ThrowNotUpdatable()
{
    throw DbError(3251, QStringLiteral("Current Recordset does not support updating. This may be a limitation of "
                                       "the provider, or of the selected locktype."));
}

void ThrowBadBookmark()
{
    throw DbError(3159, QStringLiteral("Not a valid bookmark."));
}

void ThrowBadArgument(const QString& what)
{
    throw DbError(3001, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                                       "conflict with one another. (%1)").arg(what));
}

// Turns an SQLite failure into the Jet error that matches it. The checks run in order and the
// first one that matches throws. Anything left over becomes 30000 plus the primary code. For
// example, a plain SQLITE_ERROR (1) with an unrecognised message gives 30001.
void ThrowSqlite(sqlite3* db, int rc, const QString& sql)
{
    // With no handle, only the result code is known, so the generic text for that code is used
    // instead of the connection's last message.
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // The low byte of an extended code is its primary code. For example, SQLITE_CONSTRAINT_UNIQUE
    // is 2067, and 2067 & 0xff is 19, which is SQLITE_CONSTRAINT.
    const int primary = ext & 0xff;
    // Only unique and primary-key violations map to 3022. Other constraint failures fall through
    // to the message checks and finally become 30019.
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw DbError(3022, QStringLiteral(
            "The changes you requested to the table were not successful because they would create duplicate "
            "values in the index, primary key, or relationship. Change the data in the field or fields that "
            "contain duplicate data, remove the index, or redefine the index to permit duplicate entries and try again."));
    if (ext == SQLITE_CONSTRAINT_NOTNULL || msg.startsWith(QLatin1String("__tess_required"))) {
        // The field name is whatever follows the first colon. A message of the form "prefix: Name"
        // yields "Name". A NOT NULL failure whose message has no colon yields an empty name.
        QString field = msg.section(QChar(':'), 1).trimmed();
        throw DbError(3314, QStringLiteral("The field '%1' cannot contain a Null value because the Required property "
                                           "for this field is set to True.  Enter a value in this field.").arg(field));
    }
    if (msg.startsWith(QLatin1String("__tess_toolong:")))
        throw DbError(3163, QStringLiteral("The field is too small to accept the amount of data you attempted to add. "
                                           "Try inserting or pasting less data. (%1)").arg(msg.section(QChar(':'), 1)));
    if (msg.startsWith(QLatin1String("__tess_mismatch:")))
        throw DbError(3464, QStringLiteral("Data type mismatch in criteria expression. (%1)").arg(msg.section(QChar(':'), 1)));
    // Until the two-second busy timeout set in openFile runs out, the engine keeps retrying. It is
    // only after that wait that a lock is reported here as 3260.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw DbError(3260, QStringLiteral("Could not update; currently locked. (%1)").arg(msg));
    if (primary == SQLITE_NOTADB)
        throw DbError(3343, QStringLiteral("Unrecognized database format. (%1)").arg(msg));
    if (primary == SQLITE_CORRUPT)
        throw DbError(3049, QStringLiteral("Cannot open database. It may not be a database that your application "
                                           "recognizes, or the file may be corrupt. (%1)").arg(msg));
    if (primary == SQLITE_FULL)
        throw DbError(3026, QStringLiteral("Not enough space on disk. (%1)").arg(msg));
    if (primary == SQLITE_IOERR)
        throw DbError(3043, QStringLiteral("Disk or network error. (%1)").arg(msg));
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CANTOPEN)
        throw DbError(3051, QStringLiteral("The database file cannot be opened for writing. (%1)").arg(msg));
    if (msg.startsWith(QLatin1String("no such table:")))
        throw DbError(3078, QStringLiteral("The database engine cannot find the input table or query '%1'. "
                                           "Make sure it exists and that its name is spelled correctly.")
                                .arg(msg.section(QChar(':'), 1).trimmed()));
    if (msg.startsWith(QLatin1String("no such column:")))
        throw DbError(3061, QStringLiteral("No value given for one or more required parameters. (%1)").arg(msg));
    if (msg.contains(QLatin1String(" has no column named ")))
        throw DbError(3127, QStringLiteral("The INSERT INTO statement contains the following unknown field name: '%1'. "
                                           "Make sure you have typed the name correctly, and try the operation again.")
                                .arg(msg.section(QLatin1String(" has no column named "), 1).trimmed()));
    if (msg.startsWith(QLatin1String("duplicate column name:")))
        throw DbError(3380, QStringLiteral("Field '%1' already exists in table.").arg(msg.section(QChar(':'), 1).trimmed()));
    if (msg.contains(QLatin1String("after drop column")) || msg.startsWith(QLatin1String("cannot drop")))
        throw DbError(3280, QStringLiteral("Can't delete a field that is part of an index or is needed by the system. (%1)").arg(msg));
    // Only this branch quotes the failing SQL itself. The other messages quote the engine's text.
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input"))
        || msg.contains(QLatin1String("unrecognized token")))
        throw DbError(3075, QStringLiteral("Syntax error in query expression '%1'. (%2)").arg(sql, msg));
    throw DbError(30000 + primary, msg);
}

// ---- statements ---------------------------------------------------------------------------

Stmt::Stmt(sqlite3* db, const QString& sql) : db_(db), sql_(sql)
{
    // A closed connection has a null handle, so a statement is refused before anything is
    // prepared.
    if (!db)
        ThrowClosed();
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    // tail is set to the first byte after the first complete statement, so anything left over can
    // be checked below.
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &s_, &tail);
    if (rc != SQLITE_OK) {
        // On failure s_ may already be set or may be null. Finalizing a null statement is
        // harmless, so no check is needed.
        sqlite3_finalize(s_);
        s_ = nullptr;
        ThrowSqlite(db, rc, sql);
    }
    // A second statement after the first would be left unrun without a word: refuse it.
    for (const char* p = tail; p && p < utf8.constData() + utf8.size(); ++p) {
        // Only whitespace and semicolons may follow. "SELECT 1; ;" is accepted, while "SELECT 1;
        // SELECT 2" throws 3142.
        if (*p != ' ' && *p != ';' && *p != '\n' && *p != '\r' && *p != '\t') {
            sqlite3_finalize(s_);
            s_ = nullptr;
            throw DbError(3142, QStringLiteral("Characters found after end of SQL statement. (%1)").arg(sql));
        }
    }
    // SQLite prepares no statement for input that is blank or holds only comments, which leaves s_
    // null.
    if (!s_)
        throw DbError(3075, QStringLiteral("Syntax error: empty statement."));
}

// Borrows a statement from the connection's cache instead of preparing its own, and marks it as
// kept so the destructor does not finalize it.
Stmt::Stmt(ConnState& conn, const QString& sql) : db_(conn.db), s_(conn.cachedStatement(sql)), sql_(sql), kept_(true) {}

// Own statements are finalized. Kept ones are reset and their bindings cleared, so the cached copy
// is ready for its next user with no old parameter values left in it.
Stmt::~Stmt()
{
    if (!kept_) {
        sqlite3_finalize(s_);
        return;
    }
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

void Stmt::bind(const Params& params)
{
    // The number of parameters must match exactly. Extra parameters are rejected just as missing
    // ones are.
    const int wanted = sqlite3_bind_parameter_count(s_);
    if (wanted != params.size())
        throw DbError(3061, QStringLiteral("Too few parameters. Expected %1, given %2.").arg(wanted).arg(params.size()));
    for (int i = 0; i < params.size(); ++i)
        BindValue(s_, i + 1, params[i]);
}

void Stmt::bindAt(int index1, const Value& v) { BindValue(s_, index1, v); }

// Returns true while a row is available and false once the statement is done. Any other result is
// thrown as a Jet error through ThrowSqlite.
bool Stmt::step()
{
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    ThrowSqlite(db_, rc, sql_);
}

void BindValue(sqlite3_stmt* s, int i, const Value& v)
{
    // A null value and an invalid (empty) QVariant both bind as SQL NULL.
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(s, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        // True is stored as -1, the way Jet stores it, so comparisons against -1 elsewhere find
        // it.
        sqlite3_bind_int64(s, i, v.toBool() ? -1 : 0);  // Jet's True
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        sqlite3_bind_int64(s, i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(s, i, v.toDouble());
        return;
    case QMetaType::QDate: {
        if (!v.toDate().isValid())
            return void(sqlite3_bind_null(s, i));
        // A date with no time part is stored as text with a midnight time, so it sorts and
        // compares as text alongside full date-time values.
        const QByteArray t = (v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because t is destroyed
        // when the function returns.
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        if (!v.toDateTime().isValid())
            return void(sqlite3_bind_null(s, i));
        const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QTime: {
        // A time on its own is stored on the fixed day this code prefixes, in the same text form
        // as a date-time.
        const QByteArray t = (QStringLiteral("1899-12-30 ") + v.toTime().toString(QStringLiteral("HH:mm:ss"))).toUtf8();
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    // Every other type, including QString, is bound as the UTF-8 text of toString().
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

// Runs one statement, returns the number of rows changed, or -1 for a read-only statement.
long ConnState::exec(const QString& sqliteSql, const Params& params)
{
    check();
    Stmt st(db, sqliteSql);
    // Only statements that write make pending row sets read the rest of their rows first. Reads
    // leave them as they are.
    if (!sqlite3_stmt_readonly(st.get()))
        settleStreams();
    st.bind(params);
    if (sqlite3_stmt_readonly(st.get())) {
        // The one step still raises errors that occur while the query runs. Any rows after the
        // first are never read.
        st.step();  // a query run as a command: its first row is enough to show it works
        return -1;
    }
    while (st.step()) {
    }
    // sqlite3_changes counts only the rows of the last INSERT, UPDATE or DELETE on this handle.
    // Here that is the statement just stepped.
    return long(sqlite3_changes(db));
}

// Prepares each distinct SQL text once and keeps it, keyed by the exact text. A text that differs
// only in spacing gets its own entry.
sqlite3_stmt* ConnState::cachedStatement(const QString& sqliteSql)
{
    check();
    sqlite3_stmt* s = stmtCache.value(sqliteSql, nullptr);
    if (!s) {
        // When 64 statements are cached, all of them are finalized and the cache starts again
        // empty. No single entry is evicted.
        if (stmtCache.size() >= 64)
            dropCache();
        const QByteArray utf8 = sqliteSql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &s, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(s);
            ThrowSqlite(db, rc, sqliteSql);
        }
        stmtCache.insert(sqliteSql, s);
    }
    return s;
}

// Unlike cachedStatement, this has no check() and no size limit, and it returns null instead of
// throwing when the SQL will not prepare.
sqlite3_stmt* ConnState::keptStatement(const QString& sqliteSql)
{
    sqlite3_stmt* s = stmtCache.value(sqliteSql, nullptr);
    if (!s) {
        const QByteArray utf8 = sqliteSql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return nullptr;
        }
        stmtCache.insert(sqliteSql, s);
    }
    return s;
}

// Writes through a cached statement. Open row sets are settled before the statement is found or
// bound.
long ConnState::execCached(const QString& sqliteSql, const Params& params)
{
    settleStreams();
    sqlite3_stmt* s = cachedStatement(sqliteSql);
    CachedUse use{s};
    if (sqlite3_bind_parameter_count(s) != params.size())
        throw DbError(3061, QStringLiteral("Too few parameters."));
    for (int i = 0; i < params.size(); ++i)
        BindValue(s, i + 1, params[i]);
    int rc;
    // Any rows produced are stepped through and thrown away. Only the final result code matters.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        ThrowSqlite(db, rc, sqliteSql);
    // The count comes from the handle, so it reflects the last writing statement that ran on this
    // connection.
    return long(sqlite3_changes(db));
}

void ConnState::pauseReaders()
{
    // The member list is emptied before any callback runs. Each reader is paused at most once per
    // call, and a callback that registers a reader adds it to the fresh list.
    const auto open = std::move(openReaders);
    openReaders.clear();
    // Entries whose owners have already gone fail lock() and are skipped.
    for (const auto& w : open)
        if (const auto pause = w.lock())
            (*pause)();
}

// Pauses readers, then makes every live row set read its remaining rows. After this, no stepped
// statement is left part-way through.
void ConnState::settleStreams()
{
    pauseReaders();
    if (streams.empty())
        return;
    // As in pauseReaders, the list is moved out first, so fetchRest works over a stable copy.
    const auto open = std::move(streams);
    streams.clear();
    for (const std::weak_ptr<RowSet>& w : open)
        if (const std::shared_ptr<RowSet> set = w.lock())
            set->fetchRest();
}

void ConnState::dropCache()
{
    // Runs before the handle is closed and whenever the cache is full. Any statement taken from
    // the cache no longer refers to a live statement after this.
    for (sqlite3_stmt* s : std::as_const(stmtCache))
        sqlite3_finalize(s);
    stmtCache.clear();
}

// Runs SQL with sqlite3_exec, which accepts several statements separated by semicolons.
// Savepoint's own cleanup depends on this.
void ConnState::execPlain(const QString& sqliteSql)
{
    check();
    settleStreams();
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sqliteSql.toUtf8().constData(), nullptr, nullptr, &err);
    // The error text is freed without being read. ThrowSqlite rereads the message from the handle.
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        ThrowSqlite(db, rc, sqliteSql);
}

// The name comes from a per-connection counter, so the first savepoint is __tess_sp1, the next
// __tess_sp2, and nested savepoints never share a name.
Savepoint::Savepoint(ConnState& st) : st_(st)
{
    name_ = QStringLiteral("__tess_sp%1").arg(++st_.savepointSeq);
    st_.execPlain(QStringLiteral("SAVEPOINT ") + name_);
}

Savepoint::~Savepoint()
{
    // Nothing is done once release has succeeded, or when the connection has already been closed
    // under the savepoint.
    if (done_ || !st_.db)
        return;
    // Rolling back to the savepoint undoes its changes but keeps it open, so RELEASE is still
    // needed to remove it. Any outer transaction stays in force.
    const QByteArray sql = (QStringLiteral("ROLLBACK TO ") + name_ + QStringLiteral("; RELEASE ") + name_).toUtf8();
    // The result is ignored because a destructor must not throw.
    sqlite3_exec(st_.db, sql.constData(), nullptr, nullptr, nullptr);
    st_.forgetAll();
}

void Savepoint::release()
{
    st_.execPlain(QStringLiteral("RELEASE ") + name_);
    // done_ is set only after RELEASE succeeds. If RELEASE throws, the destructor still rolls
    // back.
    done_ = true;
}

// ---- opening a file -----------------------------------------------------------------------

namespace {

// The file itself, or one in the same folder whose name differs only in letter case.
QString locateFile(const QString& path)
{
    // An exact match wins. Only when it is missing are the folder's entries scanned.
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo fi(path);
    const QDir dir(fi.absolutePath());
    if (!dir.exists())
        return {};
    // Hidden files are included. If several names differ only in letter case, the first one in
    // entryList's order is used.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

sqlite3* openFile(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    // The path is passed as UTF-8, which is the encoding sqlite3_open_v2 expects for file names.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    // SQLite can hand back a handle even when opening fails. Its message is read first, then the
    // handle is closed, which is harmless when it is null.
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close_v2(db);
        throw DbError(3051, QStringLiteral("Cannot open the database file '%1'. (%2)").arg(path, msg), path);
    }
    // Extended codes are switched on so that ThrowSqlite can tell a unique-key violation from
    // other constraint failures.
    sqlite3_extended_result_codes(db, 1);
    // A lock held elsewhere is retried for up to 2000 ms before SQLITE_BUSY is returned.
    sqlite3_busy_timeout(db, 2000);
    char* err = nullptr;
    // A negative cache_size is in KiB, so -65536 sets a 64 MiB page cache. The column-metadata
    // table is created only when it is missing, so existing files keep theirs.
    const int prc = sqlite3_exec(db,
                                 "PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=OFF; PRAGMA cache_size=-65536;"
                                 "CREATE TABLE IF NOT EXISTS __tess_columns (tbl TEXT COLLATE NOCASE, col TEXT COLLATE NOCASE,"
                                 " jettype TEXT, adotype INTEGER, size INTEGER, required INTEGER, azl INTEGER,"
                                 " deflt TEXT, dfltsql TEXT, ordinal INTEGER, ident INTEGER, seq INTEGER DEFAULT 0,"
                                 " nnindex INTEGER, decl TEXT, PRIMARY KEY (tbl, col));",
                                 nullptr, nullptr, &err);
    sqlite3_free(err);
    if (prc != SQLITE_OK) {
        // ThrowSqlite always throws. The catch closes the handle so that a failed setup does not
        // leak it, then rethrows the same error.
        try {
            ThrowSqlite(db, prc);
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
    }
    // The functions and the collation are registered on each handle, so each new handle needs them
    // again.
    RegisterJetFunctions(db);
    RegisterStrokeCollation(db);
    return db;
}

}  // namespace
}  // namespace detail

// ---- Connection ---------------------------------------------------------------------------

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection() { Close(); }

void Connection::Open(const QString& connectionText)
{
    auto& st = *d->st;
    // Opening twice is refused. Close must come first.
    if (st.db)
        throw DbError(3705, QStringLiteral("Operation is not allowed when the object is open."));
    // "key=value;..." where a value between double (or single) quotes may hold ";" and "=",
    // its own quote doubled.
    QString path;
    bool sawPair = false;
    const QString& t = connectionText;
    // Each pass reads one key=value pair starting at i. For example, Provider=X;Data
    // Source="a;b.mdb" gives the path a;b.mdb.
    for (qsizetype i = 0; i < t.size();) {
        const qsizetype eq = t.indexOf(QChar('='), i);
        const qsizetype semi = t.indexOf(QChar(';'), i);
        // A piece with no "=" before the next ";" is skipped. If no ";" follows either, parsing
        // stops there.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        sawPair = true;
        const QString key = t.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        while (j < t.size() && t[j] == QChar(' '))
            ++j;
        QString value;
        if (j < t.size() && (t[j] == QChar('"') || t[j] == QChar('\''))) {
            const QChar q = t[j];
            for (++j; j < t.size(); ++j) {
                if (t[j] != q) {
                    value += t[j];
                } else if (j + 1 < t.size() && t[j + 1] == q) {
                    value += q;
                    ++j;
                } else {
                    ++j;
                    break;
                }
            }
            // Anything between the closing quote and the next ";" is thrown away.
            while (j < t.size() && t[j] != QChar(';'))
                ++j;
        } else {
            const qsizetype end = t.indexOf(QChar(';'), j);
            value = t.mid(j, (end < 0 ? t.size() : end) - j).trimmed();
            j = end < 0 ? t.size() : end;
        }
        // The key is matched without letter case. If Data Source appears more than once, the last
        // value wins.
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            path = value;
        i = j + 1;
    }
    // Text with no key=value pair at all is taken as a bare file path.
    if (path.isEmpty() && !sawPair)
        path = connectionText.trimmed();
    // Backslashes become forward slashes, so Windows-style paths can be found on any platform.
    path.replace(QChar('\\'), QChar('/'));
    const QString found = path.isEmpty() ? QString() : detail::locateFile(path);
    if (found.isEmpty())
        throw DbError(3024, QStringLiteral("Could not find file '%1'.").arg(path), path);
    // The new state replaces d->st only after openFile has succeeded. A failed open leaves the
    // earlier state in place, and anything still holding the old shared state keeps it.
    auto fresh = std::make_shared<detail::ConnState>();
    fresh->db = detail::openFile(found, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    fresh->path = found;
    // The policy stored on the Connection is copied in, so SetReadPolicy calls made before Open
    // still apply.
    fresh->readPolicy = d->readPolicy;
    d->st = fresh;
}

void Connection::Close()
{
    auto& st = *d->st;
    if (!st.db)
        return;
    // Unlike settleStreams, this drops each row set's unfinished read instead of fetching the rest
    // of its rows.
    for (const std::weak_ptr<detail::RowSet>& w : st.streams)
        if (const auto set = w.lock())
            set->pending.reset();
    st.streams.clear();
    st.pauseReaders();
    st.dropCache();
    // sqlite3_close_v2 does not fail while statements remain; it defers closing until they are
    // finalized. SQLite rolls back any open transaction, which is why inTrans is then cleared.
    sqlite3_close_v2(st.db);
    st.db = nullptr;
    st.inTrans = false;
    st.forgetAll();
}

bool Connection::IsOpen() const { return d->st->db != nullptr; }

QString Connection::DataSource() const { return d->st->path; }

void Connection::CreateDatabase(const QString& path, const QString& schemaScript)
{
    QString p = path;
    p.replace(QChar('\\'), QChar('/'));
    // The existence check ignores letter case, so a file whose name differs only in case also
    // counts as already existing.
    if (!detail::locateFile(p).isEmpty())
        throw DbError(3204, QStringLiteral("Database '%1' already exists.").arg(p), p);
    detail::ConnState st;
    st.db = detail::openFile(p, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    st.path = p;
    try {
        // The whole schema script runs as one transaction.
        st.execPlain(QStringLiteral("BEGIN"));
        for (const QString& statement : jet::SplitScript(schemaScript))
            st.execJet(statement, {});
        st.execPlain(QStringLiteral("COMMIT"));
    } catch (...) {
        st.dropCache();
        sqlite3_close_v2(st.db);
        st.db = nullptr;
        QFile::remove(p);
        throw;
    }
    st.dropCache();
    sqlite3_close_v2(st.db);
    st.db = nullptr;
}

long Connection::Execute(const QString& sql, const Params& params)
{
    d->st->check();
    return d->st->execJet(sql, params);
}

// A result of zero rows changed is reported as Jet 3197. For example, an UPDATE whose WHERE clause
// no longer matches any row throws instead of returning 0.
long Connection::ExecuteOnStoredRows(const QString& sql, const Params& params)
{
    const long n = Execute(sql, params);
    if (n == 0)
        throw ChangedByAnotherUser();
    return n;
}

void Connection::BeginTrans()
{
    auto& st = *d->st;
    st.check();
    // Only one level of transaction is allowed. A second BeginTrans before commit or rollback
    // throws 3003.
    if (st.inTrans)
        throw DbError(3003, QStringLiteral("Could not start transaction; too many transactions already nested."));
    st.execPlain(QStringLiteral("BEGIN"));
    st.inTrans = true;
}

void Connection::CommitTrans()
{
    auto& st = *d->st;
    st.check();
    if (!st.inTrans)
        throw DbError(3034, QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
    // sqlite3_get_autocommit returns true when no transaction is active. With inTrans set, that
    // means the engine has already ended it.
    if (sqlite3_get_autocommit(st.db)) {
        // The engine already rolled the transaction back (disk full, I/O error): nothing was saved.
        st.inTrans = false;
        st.forgetAll();
        throw DbError(30000 + SQLITE_ABORT, QStringLiteral("The transaction was rolled back by the database engine; nothing was saved."));
    }
    st.execPlain(QStringLiteral("COMMIT"));
    st.inTrans = false;
}

void Connection::RollbackTrans()
{
    auto& st = *d->st;
    st.check();
    if (!st.inTrans)
        throw DbError(3034, QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
    // inTrans is cleared before ROLLBACK, so the connection counts as out of the transaction even
    // if ROLLBACK throws.
    st.inTrans = false;
    st.forgetAll();
    // ROLLBACK is skipped when the engine has already ended the transaction, because running it
    // then would itself be an error.
    if (!sqlite3_get_autocommit(st.db))
        st.execPlain(QStringLiteral("ROLLBACK"));
}

bool Connection::InTransaction() const { return d->st->inTrans; }

DataVersion Connection::Version() const
{
    d->st->check();
    return d->st->version();
}

// others is data_version, which changes when another connection commits to the file. own is this
// handle's running count of changed rows. Comparing two readings shows whether either has moved.
DataVersion detail::ConnState::version()
{
    DataVersion v;
    // A null kept statement leaves others at its default.
    if (sqlite3_stmt* s = keptStatement(QStringLiteral("PRAGMA data_version"))) {
        if (sqlite3_step(s) == SQLITE_ROW)
            v.others = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
    }
    v.own = sqlite3_total_changes64(db);
    return v;
}

void Connection::SetReadPolicy(const ReadPolicy& policy)
{
    // The policy is kept in both places. The Connection's copy is what Open passes on to a new
    // state.
    d->readPolicy = policy;
    d->st->readPolicy = policy;
}

ReadPolicy Connection::readPolicy() const { return d->readPolicy; }

QStringList Connection::TableNames() const
{
    auto& st = *d->st;
    st.check();
    // Internal tables starting with sqlite_ and metadata tables starting with __tess_ are left
    // out. Names are sorted without regard to letter case.
    detail::Stmt s(st.db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND substr(name,1,7) <> 'sqlite_'"
                                         " AND substr(name,1,7) <> '__tess_' ORDER BY name COLLATE NOCASE"));
    QStringList out;
    while (s.step())
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    return out;
}

}  // namespace db
