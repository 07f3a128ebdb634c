// Jet DDL on the connection's own handle, inside the caller's transaction: CREATE and DROP of
// tables and indexes, ALTER TABLE, and the rebuild of a table for a change ALTER TABLE cannot
// make (a column made required, a default changed, columns reordered).
#include "platform/db/Catalog.h"
#include "platform/db/StatementOrder.h"

#include <algorithm>

namespace db::detail {

using jet::QuoteName;
using jet::QuoteText;
using jet::Token;

namespace {

// Words that end a column's type text and begin its options; parseColumn's type scan and its
// DEFAULT scan both stop at the first of these.
bool isStopWord(const Token& t)
{
    static const char* words[] = {"NOT", "NULL", "DEFAULT", "PRIMARY", "UNIQUE", "CONSTRAINT", "REFERENCES", "CHECK"};
    for (const char* w : words)
        if (t.is(w))
            return true;
    return false;
}

// A bare word passes as a name too, so a keyword in a name's place is not refused here; callers
// test for their keywords before taking a name.
bool isName(const Token& t) { return t.kind == Token::Word || t.kind == Token::Quoted; }

// Every parse failure in this file raises DbError 3290 naming the part, e.g. "Syntax error in
// field definition.".
[[noreturn]] void syntax(const QString& what)
{
    throw DbError(3290, QStringLiteral("Syntax error in %1.").arg(what));
}

// Splits tokens [from, to) at commas outside parentheses.
QVector<QVector<Token>> splitItems(const QVector<Token>& sig, int from, int to)
{
    // depth keeps commas inside parentheses within one item, so "a Decimal(10, 2), b Long" gives
    // two items, not three; an empty trailing item is dropped, but ",," still yields an empty
    // item, which parseColumn then rejects.
    QVector<QVector<Token>> items;
    QVector<Token> cur;
    int depth = 0;
    for (int i = from; i < to; ++i) {
        const Token& t = sig[i];
        if (t.kind == Token::Punct) {
            if (t.text == QLatin1String("("))
                ++depth;
            else if (t.text == QLatin1String(")"))
                --depth;
            else if (t.text == QLatin1String(",") && depth == 0) {
                items << cur;
                cur.clear();
                continue;
            }
        }
        cur << t;
    }
    if (!cur.isEmpty())
        items << cur;
    return items;
}

// Puts tokens back together as Jet text, with a space before each non-punctuation token except at
// the start or after "(": Text ( 50 ) gives "Text(50)", and a , b gives "a, b". Strings go back in
// double quotes with inner quotes doubled, dates between #.
QString tokensText(const QVector<Token>& toks, int from, int to)
{
    QString out;
    for (int i = from; i < to; ++i) {
        const Token& t = toks[i];
        if (!out.isEmpty() && t.kind != Token::Punct && !(out.endsWith(QChar('('))))
            out += QChar(' ');
        if (t.kind == Token::String)
            out += QChar('"') + QString(t.text).replace(QChar('"'), QStringLiteral("\"\"")) + QChar('"');
        else if (t.kind == Token::Date)
            out += QChar('#') + t.text + QChar('#');
        else
            out += t.text;
    }
    return out;
}

// Names inside "( a, b DESC )" starting at sig[i] == "(".
QStringList nameList(const QVector<Token>& sig, int& i)
{
    // For "( a, b DESC )" this gives ["a", "b"], dropping commas and sort words, and leaves i one
    // past the ")".
    QStringList names;
    if (i >= sig.size() || sig[i].text != QLatin1String("("))
        syntax(QStringLiteral("index definition"));
    ++i;
    while (i < sig.size() && sig[i].text != QLatin1String(")")) {
        if (isName(sig[i]) && !sig[i].is("ASC") && !sig[i].is("DESC"))
            names << sig[i].text;
        ++i;
    }
    ++i;
    return names;
}

// unique and primary record a key declared on the column itself; createTable turns each into a
// one-column unique index.
struct ColumnDef {
    CatColumn col;
    bool unique = false;
    bool primary = false;
};

// item[0] is the name; the type is every token up to the first stop word, handed to jet::ParseType
// as text. "Price Currency NOT NULL DEFAULT 0" gives type "Currency", required, default "0".
ColumnDef parseColumn(const QVector<Token>& item)
{
    if (item.isEmpty() || !isName(item[0]))
        syntax(QStringLiteral("field definition"));
    ColumnDef def;
    int i = 1;
    int typeEnd = i;
    while (typeEnd < item.size() && !isStopWord(item[typeEnd]))
        ++typeEnd;
    const jet::JetType type = jet::ParseType(tokensText(item, 1, typeEnd));
    CatColumn& c = def.col;
    c.info.name = item[0].text;
    c.info.jetType = type.jetType;
    c.info.adoType = type.adoType;
    c.info.definedSize = type.definedSize;
    c.info.identity = type.identity;
    c.info.allowZeroLength = false;
    c.sqlDecl = type.sqlDecl;
    c.isText = type.isText;
    i = typeEnd;
    while (i < item.size()) {
        const Token& t = item[i];
        // NOT counts only with NULL after it; a lone NOT falls through to the syntax error.
        if (t.is("NOT") && i + 1 < item.size() && item[i + 1].is("NULL")) {
            c.info.required = true;
            i += 2;
        } else if (t.is("NULL")) {
            ++i;
        } else if (t.is("DEFAULT")) {
            // The default runs to the next stop word outside parentheses, so "DEFAULT Nz(x, 0) NOT
            // NULL" keeps "Nz(x, 0)"; the Jet text stays in defaultValue and DefaultToSql gives
            // the form put into SQLite.
            int j = i + 1;
            int depth = 0;
            while (j < item.size() && (depth > 0 || !isStopWord(item[j]))) {
                if (item[j].text == QLatin1String("(")) ++depth;
                if (item[j].text == QLatin1String(")")) --depth;
                ++j;
            }
            c.info.defaultValue = tokensText(item, i + 1, j);
            c.dflt = DefaultToSql(c.info.defaultValue);
            i = j;
        } else if (t.is("PRIMARY")) {
            // Two tokens are skipped as PRIMARY KEY without looking at the second; a primary key
            // column is also required.
            def.primary = def.unique = true;
            c.info.required = true;
            i += 2;
        } else if (t.is("UNIQUE")) {
            def.unique = true;
            ++i;
        } else if (t.is("CONSTRAINT")) {
            // Only the constraint's name is skipped; the PRIMARY or UNIQUE after it is read on the
            // next pass.
            i += 2;
        } else {
            syntax(QStringLiteral("field definition"));
        }
    }
    return def;
}

// Identity columns never get NOT NULL: their insert trigger fills the number after the row is in,
// so the row must first be accepted with Null. nnIndex adds NOT NULL for a column named by a
// null-refusing index.
QString columnSql(const CatColumn& c)
{
    QString s = QuoteName(c.info.name) + QChar(' ') + c.sqlDecl;
    if ((c.info.required || c.nnIndex) && !c.info.identity)
        s += QStringLiteral(" NOT NULL");
    if (!c.dflt.isEmpty())
        s += QStringLiteral(" DEFAULT ") + c.dflt;
    return s;
}
}  // namespace

// ---- DDL ----------------------------------------------------------------------------------

void ConnState::createTable(const QVector<Token>& sig)
{
    // CREATE TABLE name ( items )
    if (sig.size() < 5 || !isName(sig[2]) || sig[3].text != QLatin1String("(") || sig.last().text != QLatin1String(")"))
        syntax(QStringLiteral("CREATE TABLE statement"));
    // tableName answers empty when no such table exists, which is what the duplicate check relies
    // on.
    const QString table = sig[2].text;
    if (!tableName(table).isEmpty())
        throw DbError(3010, QStringLiteral("Table '%1' already exists.").arg(table));
    // uniques and primaries run in step: entry u holds one key's column names and whether it is
    // the primary key.
    QVector<CatColumn> cols;
    QVector<QStringList> uniques;
    QVector<bool> primaries;
    // Items lie between the "(" at sig[3] and the final ")".
    for (const QVector<Token>& item : splitItems(sig, 4, sig.size() - 1)) {
        int i = 0;
        // A table constraint may open with CONSTRAINT name; both tokens are passed over.
        if (!item.isEmpty() && item[0].is("CONSTRAINT"))
            i = 2;
        if (i < item.size() && (item[i].is("PRIMARY") || item[i].is("UNIQUE") || item[i].is("FOREIGN"))) {
            if (item[i].is("FOREIGN"))
                continue;  // Jet relations are not kept
            const bool primary = item[i].is("PRIMARY");
            int j = i + 1;
            if (j < item.size() && item[j].is("KEY"))
                ++j;
            // For "PRIMARY KEY (a, b)" j is left at the "(" that nameList needs.
            uniques << nameList(item, j);
            primaries << primary;
            continue;
        }
        ColumnDef def = parseColumn(item);
        // Names clash without regard to case, so "ID" and "id" in one table give 3191.
        if (std::any_of(cols.begin(), cols.end(), [&](const CatColumn& c) {
                return c.info.name.compare(def.col.info.name, Qt::CaseInsensitive) == 0;
            }))
            throw DbError(3191, QStringLiteral("Cannot define field '%1' more than once.").arg(def.col.info.name));
        // Ordinals start at 0 in declared order; table constraints take none.
        def.col.info.ordinal = cols.size();
        if (def.unique) {
            uniques << QStringList{def.col.info.name};
            primaries << def.primary;
        }
        cols << def.col;
    }
    if (cols.isEmpty())
        syntax(QStringLiteral("CREATE TABLE statement"));
    // A primary key makes each of its columns required, whether it was declared on the column or
    // as a table constraint.
    for (int u = 0; u < uniques.size(); ++u)
        if (primaries[u])
            for (CatColumn& c : cols)
                if (uniques[u].contains(c.info.name, Qt::CaseInsensitive))
                    c.info.required = true;
    // sp.release() is reached only when the table, its indexes, its catalogue rows and its
    // triggers have all been made.
    Savepoint sp(*this);
    QStringList defs;
    for (const CatColumn& c : cols)
        defs << columnSql(c);
    execPlain(QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteName(table), defs.join(QStringLiteral(", "))));
    for (int u = 0; u < uniques.size(); ++u) {
        QStringList q;
        for (const QString& n : uniques[u])
            q << QuoteName(n);
        // Index names join table, kind and the key's position in uniques, e.g.
        // "Orders_PrimaryKey0" or "Orders_Unique2", so two keys on one table never share a name.
        execPlain(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                      .arg(QuoteName(QStringLiteral("%1_%2%3").arg(table, primaries[u] ? QStringLiteral("PrimaryKey") : QStringLiteral("Unique")).arg(u)),
                           QuoteName(table), q.join(QStringLiteral(", "))));
    }
    writeCatalogue(table, cols);
    // The identity triggers read and raise the counter kept in this table's __tess_columns rows.
    makeIdentityTriggers(table, cols);
    sp.release();
}

// Takes "CREATE [UNIQUE] INDEX name ON table (list) [options]"; sig[i] walks past each part.
void ConnState::createIndex(const QVector<Token>& sig)
{
    int i = 1;
    bool unique = false;
    if (i < sig.size() && sig[i].is("UNIQUE")) {
        unique = true;
        ++i;
    }
    if (i >= sig.size() || !sig[i].is("INDEX") || i + 3 >= sig.size() || !isName(sig[i + 1]) || !sig[i + 2].is("ON")
        || !isName(sig[i + 3]))
        syntax(QStringLiteral("CREATE INDEX statement"));
    const QString name = sig[i + 1].text;
    const QString table = sig[i + 3].text;
    i += 4;
    const int listStart = i;
    // Beside Jet's list of fields, an index may order by expressions ("Length(LTrim(c, '0'))",
    // "c COLLATE NOCASE"): such a list goes to SQLite as written and names no required fields.
    bool expressions = false;
    // The scan stops at the ")" that closes the list; a nested "(", a string, a number or COLLATE
    // marks it as an expression list, e.g. "(Length(a))", while "(a DESC, b)" stays a plain list
    // of fields.
    int listEnd = listStart + 1;
    for (int depth = 1; listEnd < sig.size(); ++listEnd) {
        const Token& t = sig[listEnd];
        if (t.text == QLatin1String("(") && t.kind == Token::Punct)
            ++depth, expressions = true;
        else if (t.text == QLatin1String(")") && t.kind == Token::Punct && --depth == 0)
            break;
        else if (t.kind == Token::String || t.kind == Token::Number || t.is("COLLATE"))
            expressions = true;
    }
    QStringList cols;
    QStringList listSql;
    if (expressions) {
        // A space token goes before each token so that jet::Render keeps them apart; the list is
        // not quoted name by name.
        QVector<Token> spaced;
        for (int k = listStart + 1; k < listEnd; ++k)
            spaced << Token{Token::Space, QStringLiteral(" ")} << sig[k];
        listSql << jet::Render(spaced);
        i = listEnd + 1;
    } else {
        // nameList checks the "(" and collects the field names; the loop then rebuilds the list
        // for SQLite, quoting each name and adding ASC or DESC to the name before it, so "(a, b
        // desc)" gives a quoted a and a quoted b followed by DESC.
        cols = nameList(sig, i);
        for (int k = listStart + 1; k < i - 1; ++k) {
            if (sig[k].is("ASC") || sig[k].is("DESC"))
                listSql.last() += QChar(' ') + sig[k].text.toUpper();
            else if (isName(sig[k]))
                listSql << QuoteName(sig[k].text);
        }
    }
    // Of the words after the list, PRIMARY makes the index unique and null-refusing, DISALLOW (as
    // in DISALLOW NULL) only null-refusing; any other word is passed over.
    bool disallowNull = false;
    for (; i < sig.size(); ++i) {
        if (sig[i].is("PRIMARY")) {
            unique = true;
            disallowNull = true;
        } else if (sig[i].is("DISALLOW")) {
            disallowNull = true;
        }
    }
    // An expression list leaves cols empty, so nothing is checked here and no column is marked
    // below.
    const TableCat cat = catalogue(table);
    for (const QString& c : cols)
        if (cat.find(c) < 0)
            ThrowMissingItem(c);
    Savepoint sp(*this);
    execPlain(QStringLiteral("CREATE %1INDEX %2 ON %3 %4")
                  .arg(unique ? QStringLiteral("UNIQUE ") : QString(), QuoteName(name), QuoteName(cat.name),
                       QChar('(') + listSql.join(QStringLiteral(", ")) + QChar(')')));
    // Each field of a null-refusing index gets nnIndex. If one was not already held to non-null
    // (identity, required or an earlier such index), the table is rebuilt so that columnSql adds
    // NOT NULL; otherwise only the catalogue changes.
    if (disallowNull) {
        QVector<CatColumn> columns = cat.columns;
        bool needRebuild = false;
        for (CatColumn& c : columns) {
            if (!cols.contains(c.info.name, Qt::CaseInsensitive))
                continue;
            if (!c.info.identity && !c.info.required && !c.nnIndex)
                needRebuild = true;
            c.nnIndex = true;
        }
        if (needRebuild)
            rebuild(cat.name, columns);
        else
            writeCatalogue(cat.name, columns);
    }
    sp.release();
}

// The name goes straight to SQLite; the catalogue is not touched.
void ConnState::dropIndex(const QVector<Token>& sig)
{
    if (sig.size() < 3 || !isName(sig[2]))
        syntax(QStringLiteral("DROP INDEX statement"));
    execPlain(QStringLiteral("DROP INDEX ") + QuoteName(sig[2].text));
}

void ConnState::dropTable(const QString& table)
{
    // The statement's spelling may differ in case; real is the stored name used from here on.
    const QString real = tableName(table);
    if (real.isEmpty())
        throw DbError(3376, QStringLiteral("Table '%1' does not exist.").arg(table));
    Savepoint sp(*this);
    execPlain(QStringLiteral("DROP TABLE ") + QuoteName(real));
    // The column rows are removed by the stored name, as writeCatalogue keeps them.
    Stmt del(db, QStringLiteral("DELETE FROM __tess_columns WHERE tbl = ?"));
    del.bindAt(1, real);
    del.step();
    forget(real);
    sp.release();
}

// Each column is added with ALTER TABLE where SQLite can; a required column ends in one rebuild
// after all of them are added.
void ConnState::addColumns(const QString& table, QVector<CatColumn> defs)
{
    const TableCat cat = catalogue(table);
    QVector<CatColumn> columns = cat.columns;
    Savepoint sp(*this);
    bool needRebuild = false;
    QVector<QPair<QString, qint64>> numbered;
    for (CatColumn c : defs) {
        // columns grows inside this loop, so a name repeated within defs clashes as well (3380).
        bool clash = false;
        for (const CatColumn& e : columns)
            clash = clash || e.info.name.compare(c.info.name, Qt::CaseInsensitive) == 0;
        if (clash)
            throw DbError(3380, QStringLiteral("Field '%1' already exists in table '%2'.").arg(c.info.name, cat.name));
        // Ordinals 0, 1 and 4 give the new column 5; a table with no columns gives 0.
        c.info.ordinal = maxOrdinal(columns) + 1;
        // NOT NULL is left out here because SQLite refuses ADD COLUMN NOT NULL without a non-null
        // default; such a column sets needRebuild instead.
        QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(QuoteName(cat.name), QuoteName(c.info.name), c.sqlDecl);
        if (!c.dflt.isEmpty())
            sql += QStringLiteral(" DEFAULT ") + c.dflt;
        if (c.info.required && !c.info.identity)
            needRebuild = true;
        execPlain(sql);
        if (c.info.identity) {
            const QString t = QuoteName(cat.name), col = QuoteName(c.info.name);
            // Existing rows are numbered from 1 in rowid order: rowids 3, 7 and 9 get 1, 2 and 3.
            // The row count then becomes the counter, so the next insert gets 4.
            execPlain(QStringLiteral("UPDATE %1 SET %2 = r.n FROM (SELECT rowid AS rid, row_number() OVER (ORDER BY rowid) AS n FROM %1) AS r"
                                     " WHERE %1.rowid = r.rid").arg(t, col));
            Stmt cnt(db, QStringLiteral("SELECT count(*) FROM ") + t);
            cnt.step();
            numbered << qMakePair(c.info.name, qint64(sqlite3_column_int64(cnt.get(), 0)));
        }
        columns << c;
    }
    // The seq updates run after writeCatalogue, which writes the rows they change.
    writeCatalogue(cat.name, columns);
    for (const auto& n : numbered) {
        Stmt s(db, QStringLiteral("UPDATE __tess_columns SET seq = ? WHERE tbl = ? AND col = ?"));
        s.bind({n.second, cat.name, n.first});
        s.step();
    }
    // rebuild makes the triggers itself, so only one of the two calls is needed.
    if (needRebuild)
        rebuild(cat.name, columns);
    else
        makeIdentityTriggers(cat.name, columns);
    sp.release();
}

void ConnState::dropColumns(const QString& table, const QStringList& names)
{
    // Every name is checked before anything changes, so one missing name leaves the table as it
    // was.
    const TableCat cat = catalogue(table);
    QVector<CatColumn> columns = cat.columns;
    for (const QString& n : names)
        if (cat.find(n) < 0)
            ThrowMissingItem(n);
    Savepoint sp(*this);
    // The layer's triggers name the columns, and SQLite will not drop a column that other schema
    // objects use; they are made again below for the columns that remain.
    dropLayerTriggers(cat.name);
    for (const QString& n : names) {
        execPlain(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QuoteName(cat.name), QuoteName(n)));
        // The catalogue copy loses the column without regard to case, matching cat.find.
        columns.erase(std::remove_if(columns.begin(), columns.end(),
                                     [&](const CatColumn& c) { return c.info.name.compare(n, Qt::CaseInsensitive) == 0; }),
                      columns.end());
    }
    writeCatalogue(cat.name, columns);
    makeIdentityTriggers(cat.name, columns);
    sp.release();
}

// The action is sig[3]; an optional COLUMN after it is skipped once here and again at the head of
// each item.
void ConnState::alterTable(const QVector<Token>& sig)
{
    // ALTER TABLE name ADD [COLUMN] defs | DROP [COLUMN] names | ALTER [COLUMN] def
    if (sig.size() < 5 || !isName(sig[2]))
        syntax(QStringLiteral("ALTER TABLE statement"));
    const QString table = sig[2].text;
    int i = 3;
    const Token action = sig[i++];
    if (i < sig.size() && sig[i].is("COLUMN"))
        ++i;
    if (action.is("ADD")) {
        // Keys cannot be added to an existing table; 3251 is raised before anything changes.
        if (i < sig.size() && (sig[i].is("CONSTRAINT") || sig[i].is("PRIMARY") || sig[i].is("UNIQUE")))
            throw DbError(3251, QStringLiteral("Operation is not supported for this type of object."));
        QVector<CatColumn> defs;
        for (QVector<Token> item : splitItems(sig, i, sig.size())) {
            if (!item.isEmpty() && item[0].is("COLUMN"))
                item.removeFirst();
            defs << parseColumn(item).col;
        }
        addColumns(table, defs);
    } else if (action.is("DROP")) {
        // DROP CONSTRAINT name drops the index of that name, as createTable named each key by an
        // index.
        if (i < sig.size() && sig[i].is("CONSTRAINT")) {
            if (i + 1 >= sig.size())
                syntax(QStringLiteral("ALTER TABLE statement"));
            execPlain(QStringLiteral("DROP INDEX ") + QuoteName(sig[i + 1].text));
            return;
        }
        QStringList names;
        // Each dropped item must be exactly one name, so "DROP a, b" drops two columns and "DROP a
        // b" is a syntax error.
        for (QVector<Token> item : splitItems(sig, i, sig.size())) {
            if (!item.isEmpty() && item[0].is("COLUMN"))
                item.removeFirst();
            if (item.size() != 1 || !isName(item[0]))
                syntax(QStringLiteral("ALTER TABLE statement"));
            names << item[0].text;
        }
        dropColumns(table, names);
    } else if (action.is("ALTER")) {
        // The new definition replaces the old one whole, type, required flag and default included;
        // only the stored spelling of the name, the ordinal and allowZeroLength carry over. The
        // table is always rebuilt.
        const ColumnDef def = parseColumn(sig.mid(i));
        const TableCat cat = catalogue(table);
        const int k = cat.find(def.col.info.name);
        if (k < 0)
            ThrowMissingItem(def.col.info.name);
        QVector<CatColumn> columns = cat.columns;
        CatColumn c = def.col;
        c.info.name = columns[k].info.name;
        c.info.ordinal = columns[k].info.ordinal;
        c.info.allowZeroLength = columns[k].info.allowZeroLength;
        columns[k] = c;
        Savepoint sp(*this);
        rebuild(cat.name, columns);
        sp.release();
    } else {
        syntax(QStringLiteral("ALTER TABLE statement"));
    }
}

long ConnState::execJet(const QString& jetSql, const Params& params)
{
    check();
    QVector<Token> sig = jet::Significant(jet::Tokenize(jetSql));
    // Trailing semicolons are dropped so that CREATE TABLE still finds its closing ")" as the last
    // token.
    while (!sig.isEmpty() && sig.last().kind == Token::Punct && sig.last().text == QLatin1String(";"))
        sig.removeLast();
    // Recognised DDL runs here and reports 0 rows; anything else is rewritten from Jet SQL and run
    // as a statement with its parameters.
    if (sig.size() >= 2) {
        if (sig[0].is("CREATE") && sig[1].is("TABLE")) {
            createTable(sig);
            return 0;
        }
        if (sig[0].is("CREATE") && (sig[1].is("INDEX") || (sig[1].is("UNIQUE") && sig.size() > 2 && sig[2].is("INDEX")))) {
            createIndex(sig);
            return 0;
        }
        if (sig[0].is("ALTER") && sig[1].is("TABLE")) {
            alterTable(sig);
            return 0;
        }
        if (sig[0].is("DROP") && sig[1].is("TABLE") && sig.size() >= 3) {
            dropTable(sig[2].text);
            return 0;
        }
        if (sig[0].is("DROP") && sig[1].is("INDEX")) {
            dropIndex(sig);
            return 0;
        }
    }
    return exec(WithStrokeOrder(db, jet::RewriteStatement(jetSql)), params);
}

// ---- table rebuild ------------------------------------------------------------------------

void ConnState::rebuild(const QString& table, QVector<CatColumn> columns)
{
    // Index definitions are read before the table is dropped, since SQLite drops a table's indexes
    // with it; automatic indexes have no sql and are skipped.
    const QString real = tableName(table);
    QStringList indexSql;
    {
        Stmt s(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name = ? AND sql IS NOT NULL"));
        s.bindAt(1, real);
        while (s.step())
            indexSql << textAt(s.get(), 0);
    }
    QStringList defs, names;
    for (const CatColumn& c : columns) {
        defs << columnSql(c);
        names << QuoteName(c.info.name);
    }
    // The work table has a fixed name and is dropped first in case an earlier rebuild left it
    // behind.
    const QString tmp = QStringLiteral("\"__tess_rebuild\"");
    execPlain(QStringLiteral("DROP TABLE IF EXISTS ") + tmp);
    execPlain(QStringLiteral("CREATE TABLE %1 (%2)").arg(tmp, defs.join(QStringLiteral(", "))));
    // Columns are copied by name, so a new order in columns moves data with its column; rowids are
    // kept, and with them identity values and row order. If a column newly made NOT NULL holds
    // Null in any row, this INSERT fails and the rebuild stops here.
    execPlain(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3 ORDER BY rowid")
                  .arg(tmp, names.join(QStringLiteral(", ")), QuoteName(real)));
    execPlain(QStringLiteral("DROP TABLE ") + QuoteName(real));
    execPlain(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tmp, QuoteName(real)));
    // The saved index SQL names the table by its unchanged name, so it applies as written once the
    // work table has been renamed.
    for (const QString& sql : indexSql)
        execPlain(sql);
    // Dropping the old table took its triggers with it, so they are made again for the new
    // columns.
    writeCatalogue(real, columns);
    makeIdentityTriggers(real, columns);
}

}  // namespace db::detail
