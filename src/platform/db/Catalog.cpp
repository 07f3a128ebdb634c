// The column catalogue: each table's columns as ADOX and DAO gave them, read from SQLite's
// schema and our table of what SQLite has no place for (kept per connection until the schema
// changes), and written back after a change.  Jet DDL, the triggers and Connection's calls on
// tables and columns are beside it (Catalog.h).
#include "platform/db/Catalog.h"

#include <QRegularExpression>
#include <algorithm>

namespace db::detail {

using jet::QuoteName;
using jet::QuoteText;

// Raises DAO error 3265 with the missing name appended in parentheses; at() uses it when a column
// lookup finds nothing.
void ThrowMissingItem(const QString& name)
{
    throw DbError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)").arg(name));
}

// Linear search that ignores letter case and returns the first matching position, or -1 when no
// column has that name.
int TableCat::find(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].info.name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Same lookup as find(), but a missing column raises error 3265 instead of returning -1, so
// callers can use the index without checking it.
int TableCat::at(const QString& column) const
{
    const int k = find(column);
    if (k < 0)
        ThrowMissingItem(column);
    return k;
}

// Turns a default value as Access keeps it into an SQL expression for SQLite; an empty result
// means no default. For example "=Null" gives "", "+1.5" gives "1.5", "Yes" gives -1 (Jet's True)
// and "=Now()" gives a local-time expression; any other text becomes a quoted literal.
QString DefaultToSql(const QString& jetDefault)
{
    QString t = jetDefault.trimmed();
    if (t.startsWith(QChar('=')))
        t = t.mid(1).trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return {};
    // Accepts "12", "-3.", ".5" and "2e10", but not "1e" or "abc".
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    if (number.match(t).hasMatch())
        return t.startsWith(QChar('+')) ? t.mid(1) : t;
    if (t.size() >= 2 && ((t.startsWith(QChar('"')) && t.endsWith(QChar('"'))) || (t.startsWith(QChar('\'')) && t.endsWith(QChar('\''))))) {
        const QChar q = t[0];
        QString inner = t.mid(1, t.size() - 2);
        // Only the doubled outer quote is undone, so 'it''s' becomes it's while "a''b" keeps both
        // apostrophes.
        inner.replace(QString(2, q), QString(q));
        return QuoteText(inner);
    }
    if (t.size() >= 2 && t.startsWith(QChar('#')) && t.endsWith(QChar('#'))) {
        bool ok = false;
        // A date that does not parse is not rejected: it falls through to the checks below and
        // ends up quoted as text, # signs included.
        const QString canon = jet::CanonicalDate(t.mid(1, t.size() - 2), &ok);
        if (ok)
            return QuoteText(canon);
    }
    // Lower-casing and removing spaces makes "NOW ( )" match "now()".
    const QString l = t.toLower().remove(QChar(' '));
    if (l == QLatin1String("now()"))
        return QStringLiteral("(datetime('now','localtime'))");
    if (l == QLatin1String("date()"))
        return QStringLiteral("(date('now','localtime') || ' 00:00:00')");
    // Time() carries Jet's zero day, 1899-12-30, as its date part.
    if (l == QLatin1String("time()"))
        return QStringLiteral("('1899-12-30 ' || time('now','localtime'))");
    if (l == QLatin1String("true") || l == QLatin1String("yes") || l == QLatin1String("on"))
        return QStringLiteral("-1");
    if (l == QLatin1String("false") || l == QLatin1String("no") || l == QLatin1String("off"))
        return QStringLiteral("0");
    return QuoteText(t);
}

int maxOrdinal(const QVector<CatColumn>& cols)
{
    // Starts at -1, so on an empty list the first adopted column gets ordinal 0.
    int m = -1;
    for (const CatColumn& c : cols)
        m = std::max(m, c.info.ordinal);
    return m;
}

QString textAt(sqlite3_stmt* s, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    // An SQL NULL gives a null QString, unlike the empty text ''. The length comes from
    // sqlite3_column_bytes, read after sqlite3_column_text, so the text is not cut at an embedded
    // NUL.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, col)) : QString();
}

// ---- catalogue ----------------------------------------------------------------------------

QString ConnState::tableName(const QString& table)
{
    // Returns the table's name in the letter case SQLite stores it, or an empty string when no
    // table matches.
    check();
    static const QString kSql = QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE");
    sqlite3_stmt* s = keptStatement(kSql);  // asked at every open of a table's rows
    if (!s)
        ThrowSqlite(db, sqlite3_errcode(db), kSql);
    CachedUse use{s};
    BindValue(s, 1, table);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return textAt(s, 0);
    if (rc != SQLITE_DONE)
        ThrowSqlite(db, rc, kSql);
    return {};
}

int ConnState::schemaVersion()
{
    sqlite3_stmt* s = keptStatement(QStringLiteral("PRAGMA schema_version"));
    if (!s)
        return -1;
    // The statement is reset before the lock check, so a throw does not leave it mid-step.
    const int rc = sqlite3_step(s);
    const int v = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_reset(s);
    // Another program holding the file locked: said at once, not after a wait for every column.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw DbError(3260, QStringLiteral("Could not update; currently locked. (database is locked)"));
    return v;
}

const TableCat& ConnState::catalogue(const QString& table)
{
    check();
    // Another connection may have changed the schema since the cache was read.
    const int version = schemaVersion();
    // A version of -1 (unreadable) always empties the cache, so an unknown state never serves old
    // columns.
    if (version != catVersion || version < 0) {
        catCache.clear();
        catVersion = version;
    }
    return catalogueAsChecked(table);
}

const TableCat& ConnState::catalogueAsChecked(const QString& table)
{
    const QString key = table.toLower();
    auto it = catCache.constFind(key);
    if (it != catCache.constEnd())
        return it.value();
    const QString real = tableName(table);
    if (real.isEmpty())
        throw DbError(3078, QStringLiteral("The database engine cannot find the input table or query '%1'. "
                                           "Make sure it exists and that its name is spelled correctly.").arg(table));
    QHash<QString, CatColumn> stored;
    {
        Stmt s(db, QStringLiteral("SELECT col, jettype, adotype, size, required, azl, deflt, dfltsql, ordinal, ident, nnindex, decl"
                                  " FROM __tess_columns WHERE tbl = ?"));
        s.bindAt(1, real);
        while (s.step()) {
            CatColumn c;
            c.info.name = textAt(s.get(), 0);
            c.info.jetType = textAt(s.get(), 1);
            c.info.adoType = sqlite3_column_int(s.get(), 2);
            c.info.definedSize = sqlite3_column_int(s.get(), 3);
            c.info.required = sqlite3_column_int(s.get(), 4) != 0;
            c.info.allowZeroLength = sqlite3_column_int(s.get(), 5) != 0;
            c.info.defaultValue = textAt(s.get(), 6);
            c.dflt = textAt(s.get(), 7);
            c.info.ordinal = sqlite3_column_int(s.get(), 8);
            c.info.identity = sqlite3_column_int(s.get(), 9) != 0;
            c.nnIndex = sqlite3_column_int(s.get(), 10) != 0;
            c.sqlDecl = textAt(s.get(), 11);
            c.isText = c.info.adoType == adVarWChar || c.info.adoType == adWChar || c.info.adoType == adLongVarWChar;
            stored.insert(c.info.name.toLower(), c);
        }
    }
    TableCat cat;
    cat.name = real;
    QVector<int> adopted;
    Stmt s(db, QStringLiteral("PRAGMA table_info(") + QuoteName(real) + QChar(')'));
    while (s.step()) {
        const QString name = textAt(s.get(), 1);
        auto found = stored.constFind(name.toLower());
        CatColumn c;
        if (found != stored.constEnd()) {
            c = found.value();
            // The name comes from SQLite, so its letter case follows the table rather than the
            // stored row.
            c.info.name = name;
        } else {
            const jet::JetType t = jet::TypeFromDeclared(textAt(s.get(), 2));
            c.info.name = name;
            c.info.jetType = t.jetType;
            c.info.adoType = t.adoType;
            c.info.definedSize = t.definedSize;
            c.info.identity = t.identity;
            c.info.required = sqlite3_column_int(s.get(), 3) != 0;
            // Columns with no stored row are adopted. Their types come from the declared SQL type,
            // they allow zero-length text, and their default is SQLite's own default text.
            c.info.allowZeroLength = true;
            c.dflt = textAt(s.get(), 4);
            c.info.defaultValue = c.dflt;
            c.sqlDecl = textAt(s.get(), 2);
            c.isText = t.isText;
            adopted << cat.columns.size();
        }
        cat.columns << c;
    }
    // Adopted columns are numbered after the highest stored ordinal: stored 0 to 3 and two adopted
    // columns give 4 and 5.
    int next = maxOrdinal(cat.columns);
    for (int i : adopted)
        cat.columns[i].info.ordinal = ++next;
    // The key is lower-case, so every spelling of a table name shares one cache entry.
    return catCache.insert(key, cat).value();
}

// Replaces every catalogue row of the table with the given columns. It then calls forget for the
// table, since the cached catalogue no longer matches what is stored.
void ConnState::writeCatalogue(const QString& table, const QVector<CatColumn>& columns)
{
    // The seq values are read before the delete, which would lose them. They are matched by
    // lower-case column name, and a new column gets 0.
    QHash<QString, qint64> seq;
    {
        Stmt s(db, QStringLiteral("SELECT col, seq FROM __tess_columns WHERE tbl = ?"));
        s.bindAt(1, table);
        while (s.step())
            seq.insert(textAt(s.get(), 0).toLower(), sqlite3_column_int64(s.get(), 1));
    }
    {
        Stmt del(db, QStringLiteral("DELETE FROM __tess_columns WHERE tbl = ?"));
        del.bindAt(1, table);
        del.step();
    }
    Stmt ins(db, QStringLiteral("INSERT INTO __tess_columns (tbl, col, jettype, adotype, size, required, azl, deflt, dfltsql,"
                                " ordinal, ident, seq, nnindex, decl) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (const CatColumn& c : columns) {
        // The insert statement is reused, so it is reset before binding each column's values.
        sqlite3_reset(ins.get());
        const Params p = {table, c.info.name, c.info.jetType, c.info.adoType, c.info.definedSize, c.info.required ? 1 : 0,
                          c.info.allowZeroLength ? 1 : 0, c.info.defaultValue, c.dflt, c.info.ordinal,
                          c.info.identity ? 1 : 0, seq.value(c.info.name.toLower(), 0), c.nnIndex ? 1 : 0, c.sqlDecl};
        ins.bind(p);
        ins.step();
    }
    forget(table);
}

}  // namespace db::detail
