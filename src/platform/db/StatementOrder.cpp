// What a list's SELECT says about the order of its rows.
#include "platform/db/StatementOrder.h"

#include "platform/db/DbImpl.h"
#include "platform/db/TextOrder.h"

#include <algorithm>

#include <optional>

namespace db::detail {

namespace {

// Where a statement's own ORDER BY begins (outside quotes, brackets and parentheses); -1 when
// it has none.
int topLevelOrderBy(const QString& sql)
{
    jet::TokenizeOptions options;
    options.lenient = true;
    const QVector<jet::Token> t = jet::Tokenize(sql, options);
    int depth = 0;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind == jet::Token::Punct && t[i].text == QLatin1String("("))
            ++depth;
        else if (t[i].kind == jet::Token::Punct && t[i].text == QLatin1String(")"))
            --depth;
        else if (depth == 0 && t[i].is("ORDER") && i + 2 < t.size() && t[i + 1].kind == jet::Token::Space && t[i + 2].is("BY"))
            return t[i].begin;
    }
    return -1;
}

// The terms of "ORDER BY a, t.b DESC, [c] ASC": (column, descending); nullopt when a term is
// anything but a column name (an expression, a position, a collation, NULLS FIRST).
std::optional<std::vector<std::pair<QString, bool>>> orderTerms(const QString& clause)
{
    QVector<jet::Token> t;
    try {
        t = jet::Significant(jet::Tokenize(clause));
    } catch (const DbError&) {
        return std::nullopt;
    }
    while (!t.isEmpty() && t.last().kind == jet::Token::Punct && t.last().text == QLatin1String(";"))
        t.removeLast();
    if (t.size() < 3 || !t[0].is("ORDER") || !t[1].is("BY"))
        return std::nullopt;
    std::vector<std::pair<QString, bool>> terms;
    int i = 2;
    auto isName = [&](int k) { return k < t.size() && (t[k].kind == jet::Token::Word || t[k].kind == jet::Token::Quoted); };
    auto isPunct = [&](int k, const char* p) { return k < t.size() && t[k].kind == jet::Token::Punct && t[k].text == QLatin1String(p); };
    while (true) {
        if (!isName(i) || t[i].is("ASC") || t[i].is("DESC"))
            return std::nullopt;
        QString name = t[i++].text;
        if (isPunct(i, ".")) {
            if (!isName(i + 1))
                return std::nullopt;
            name = t[i + 1].text;
            i += 2;
        }
        bool desc = false;
        if (i < t.size() && (t[i].is("ASC") || t[i].is("DESC")))
            desc = t[i++].is("DESC");
        terms.emplace_back(name, desc);
        if (i == t.size())
            return terms;
        if (!isPunct(i, ","))
            return std::nullopt;
        ++i;
    }
}

// True when SQLite reads the statement by a plain scan of the table in rowid order (`sorted`:
// and then sorts the rows itself, nothing else).
bool plainScan(sqlite3* db, const QString& sql, bool sorted)
{
    sqlite3_stmt* s = nullptr;
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return false;
    }
    int scans = 0, sorts = 0, other = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        if (detail == QLatin1String("USE TEMP B-TREE FOR ORDER BY"))
            ++sorts;
        else if (detail.startsWith(QLatin1String("SCAN ")) && !detail.contains(QLatin1String(" USING ")))
            ++scans;
        else
            ++other;
    }
    sqlite3_finalize(s);
    return scans == 1 && sorts == (sorted ? 1 : 0) && other == 0;
}

// The words that end a FROM clause's list of tables.
bool endsFromClause(const jet::Token& t)
{
    return t.is("WHERE") || t.is("GROUP") || t.is("HAVING") || t.is("ORDER") || t.is("UNION") || t.is("LIMIT")
           || t.is("EXCEPT") || t.is("INTERSECT") || t.is("WINDOW");
}

// Words that follow a table in a FROM clause and are no alias of it.
bool joinWord(const jet::Token& t)
{
    return t.is("ON") || t.is("USING") || t.is("JOIN") || t.is("INNER") || t.is("LEFT") || t.is("RIGHT") || t.is("OUTER")
           || t.is("CROSS") || t.is("NATURAL") || t.is("FULL") || t.is("INDEXED") || t.is("NOT");
}

bool isPunct(const jet::Token& t, const char* p) { return t.kind == jet::Token::Punct && t.text == QLatin1String(p); }
bool isNameToken(const jet::Token& t) { return t.kind == jet::Token::Word || t.kind == jet::Token::Quoted; }

struct FromTable {
    QString table, alias;
};

// The tables of the FROM clause whose list starts at sig[from] (after FROM), at its own depth:
// each named table with its alias ("t", "t a", "t AS a"), joins included; subqueries passed over.
std::vector<FromTable> fromTables(const QVector<jet::Token>& sig, int from)
{
    std::vector<FromTable> tables;
    bool expectTable = true;
    int depth = 0;
    for (int i = from; i < sig.size(); ++i) {
        const jet::Token& t = sig[i];
        if (isPunct(t, "(")) {
            ++depth;
            expectTable = false;
            continue;
        }
        if (isPunct(t, ")")) {
            if (--depth < 0)
                break;
            continue;
        }
        if (depth > 0)
            continue;
        if (endsFromClause(t))
            break;
        if (isPunct(t, ",") || t.is("JOIN")) {
            expectTable = true;
            continue;
        }
        if (!expectTable || !isNameToken(t) || (t.kind == jet::Token::Word && joinWord(t)))
            continue;
        FromTable ft;
        ft.table = t.text;
        int next = i + 1;
        if (next + 1 < sig.size() && isPunct(sig[next], ".")) {  // a schema's name before the table's
            ft.table = sig[next + 1].text;
            next += 2;
        }
        if (next < sig.size() && sig[next].is("AS") && next + 1 < sig.size() && isNameToken(sig[next + 1]))
            ft.alias = sig[next + 1].text;
        else if (next < sig.size() && isNameToken(sig[next]) && !(sig[next].kind == jet::Token::Word && (joinWord(sig[next]) || endsFromClause(sig[next]))))
            ft.alias = sig[next].text;
        tables.push_back(ft);
        expectTable = false;
    }
    return tables;
}

}  // namespace

std::optional<TextCompare> TextOrderOf(const char* collation)
{
    if (!collation || qstricmp(collation, "BINARY") == 0)
        return TextCompare::Bytes;
    if (qstricmp(collation, "NOCASE") == 0)
        return TextCompare::Stroke;
    return std::nullopt;
}

std::optional<TextCompare> ColumnTextOrder(sqlite3* db, const QString& table, const QString& column)
{
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(db, nullptr, table.toUtf8().constData(), column.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::nullopt;
    return TextOrderOf(collation);
}

QString WithStrokeOrder(sqlite3* db, const QString& sql)
{
    if (!sql.contains(QLatin1String("ORDER"), Qt::CaseInsensitive))
        return sql;
    jet::TokenizeOptions options;
    options.lenient = true;
    const QVector<jet::Token> sig = jet::Significant(jet::Tokenize(sql, options));
    // Where each open parenthesis level's SELECT has its FROM list (-1: none yet).
    std::vector<int> fromAt{-1};
    std::vector<int> after;  // places in the text that take the collation
    for (int i = 0; i < sig.size(); ++i) {
        const jet::Token& t = sig[i];
        if (isPunct(t, "(")) {
            fromAt.push_back(-1);
            continue;
        }
        if (isPunct(t, ")")) {
            if (fromAt.size() > 1)
                fromAt.pop_back();
            continue;
        }
        if (t.is("SELECT")) {
            fromAt.back() = -1;
        } else if (t.is("FROM")) {
            fromAt.back() = i + 1;
        } else if (t.is("ORDER") && i + 1 < sig.size() && sig[i + 1].is("BY") && fromAt.back() >= 0) {
            const std::vector<FromTable> tables = fromTables(sig, fromAt.back());
            // Each term up to the next "," at this level, the level's end, or LIMIT.
            int k = i + 2;
            while (k < sig.size()) {
                int end = k, depth = 0;
                for (; end < sig.size(); ++end) {
                    if (isPunct(sig[end], "("))
                        ++depth;
                    else if (isPunct(sig[end], ")") && --depth < 0)
                        break;
                    else if (depth == 0 && (isPunct(sig[end], ",") || isPunct(sig[end], ";") || sig[end].is("LIMIT")))
                        break;
                }
                int n = end - k;
                if (n > 0 && (sig[end - 1].is("ASC") || sig[end - 1].is("DESC")))
                    --n;
                QString qualifier, column;
                if (n == 1 && isNameToken(sig[k]))
                    column = sig[k].text;
                else if (n == 3 && isNameToken(sig[k]) && isPunct(sig[k + 1], ".") && isNameToken(sig[k + 2])) {
                    qualifier = sig[k].text;
                    column = sig[k + 2].text;
                }
                if (!column.isEmpty()) {
                    for (const FromTable& ft : tables) {
                        if (!qualifier.isEmpty() && qualifier.compare(ft.table, Qt::CaseInsensitive) != 0
                            && qualifier.compare(ft.alias, Qt::CaseInsensitive) != 0)
                            continue;
                        const std::optional<TextCompare> text = ColumnTextOrder(db, ft.table, column);
                        if (!text)
                            continue;
                        if (*text == TextCompare::Stroke)
                            after.push_back(sig[k + n - 1].end);
                        break;
                    }
                }
                if (end >= sig.size() || !isPunct(sig[end], ","))
                    break;
                k = end + 1;
            }
        }
    }
    if (after.empty())
        return sql;
    QString out = sql;
    std::sort(after.begin(), after.end());
    for (auto it = after.rbegin(); it != after.rend(); ++it)
        out.insert(*it, QStringLiteral(" COLLATE ") + QLatin1String(kStrokeCollation));
    return out;
}

void TakeStatementOrder(RowSet& set, const QString& sql)
{
    const int at = topLevelOrderBy(sql);
    if (at < 0) {
        set.orderKnown = true;
        return;
    }
    const auto terms = orderTerms(sql.mid(at));
    if (!terms)
        return;
    sqlite3* db = set.conn->db;
    std::vector<OrderKey> keys;
    for (const auto& [name, desc] : *terms) {
        // The term must name one field, taken straight from the base table's column of that name.
        int field = -1;
        for (int k = 0; k < set.fields.size(); ++k)
            if (set.fields[k].name.compare(name, Qt::CaseInsensitive) == 0) {
                if (field >= 0)
                    return;
                field = k;
            }
        if (field < 0 || !set.fields[field].updatable || set.fields[field].baseColumn.compare(name, Qt::CaseInsensitive) != 0)
            return;
        const std::optional<TextCompare> text = ColumnTextOrder(db, set.baseTable, set.fields[field].baseColumn);
        if (!text)
            return;
        OrderKey key;
        key.field = field;
        key.desc = desc;
        key.text = *text;
        keys.push_back(key);
    }
    set.order = std::move(keys);
    set.orderKnown = true;
    const QString head = jet::RewriteStatement(sql.left(at));
    const int rowidAt = set.sql.indexOf(QStringLiteral(".rowid AS __tess_rowid, "));
    if (rowidAt < 0 || !head.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        return;
    set.unorderedSql = set.sql.left(rowidAt) + QStringLiteral(".rowid AS __tess_rowid, ") + head.mid(6);
    // Only when SQLite would scan the table and sort, and scans it the same way unsorted: then
    // the rows come in rowid order both ways and a stable sort here gives the very same order.
    if (!plainScan(db, set.sql, true) || !plainScan(db, set.unorderedSql, false))
        return;
    set.sql = set.unorderedSql;
    set.layerSorts = true;
}

}  // namespace db::detail
