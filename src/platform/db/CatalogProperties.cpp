// Connection's calls on tables and columns, as ADOX and DAO gave them: whether a table, index
// or column exists, a table's columns, and the column properties the program changes
// (add, drop, rename, default value, ordinal position, allow-zero-length, identity seed).
#include "platform/db/Catalog.h"

#include <algorithm>

namespace db {

using detail::CatColumn;
using detail::TableCat;

bool Connection::TableExists(const QString& table) const
{
    // A table exists when tableName finds its stored name.
    return !d->st->tableName(table).isEmpty();
}

bool Connection::IndexExists(const QString& index) const
{
    auto& st = *d->st;
    st.check();
    // The match ignores case and covers every index in sqlite_master, those the layer named, such
    // as "Orders_PrimaryKey0", included.
    detail::Stmt s(st.db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"));
    s.bindAt(1, index);
    return s.step();
}

bool Connection::ColumnExists(const QString& table, const QString& column) const
{
    auto& st = *d->st;
    // A missing table answers false here instead of going on to catalogue.
    if (st.tableName(table).isEmpty())
        return false;
    return st.catalogue(table).find(column) >= 0;
}

QVector<ColumnInfo> Connection::Columns(const QString& table) const
{
    const auto& cat = d->st->catalogue(table);
    QVector<ColumnInfo> out;
    for (const CatColumn& c : cat.columns)
        out << c.info;
    // Columns come back in ordinal order; the stable sort keeps catalogue order among equal
    // ordinals.
    std::stable_sort(out.begin(), out.end(), [](const ColumnInfo& a, const ColumnInfo& b) { return a.ordinal < b.ordinal; });
    return out;
}

ColumnInfo Connection::Column(const QString& table, const QString& column) const
{
    const auto& cat = d->st->catalogue(table);
    const int k = cat.at(column);
    return cat.columns[k].info;
}

// jetTypeText is the rest of a field definition, e.g. "Text(50) NOT NULL DEFAULT \"x\"".
void Connection::AddColumn(const QString& table, const QString& column, const QString& jetTypeText)
{
    auto& st = *d->st;
    st.check();
    QVector<jet::Token> item = jet::Significant(jet::Tokenize(jetTypeText));
    // The column becomes a Quoted token so that it reaches parseColumn as a name whatever its
    // spelling.
    item.prepend(jet::Token{jet::Token::Quoted, column});
    // Reuse the DDL parser through a one-item ALTER.
    QVector<jet::Token> sig = {jet::Token{jet::Token::Word, QStringLiteral("ALTER")}, jet::Token{jet::Token::Word, QStringLiteral("TABLE")},
                               jet::Token{jet::Token::Quoted, table}, jet::Token{jet::Token::Word, QStringLiteral("ADD")}};
    sig += item;
    st.alterTable(sig);
}

void Connection::DropColumn(const QString& table, const QString& column)
{
    d->st->check();
    d->st->dropColumns(table, {column});
}

void Connection::RenameColumn(const QString& table, const QString& oldName, const QString& newName)
{
    auto& st = *d->st;
    const TableCat cat = st.catalogue(table);
    // cat.at looks up the old name; a clash with the same column is allowed, so only the case can
    // change, as "name" to "Name".
    const int k = cat.at(oldName);
    const int clash = cat.find(newName);
    if (clash >= 0 && clash != k)
        throw DbError(3191, QStringLiteral("Field '%1' already exists in table '%2'.").arg(newName, cat.name));
    detail::Savepoint sp(st);
    QVector<CatColumn> columns = cat.columns;
    const QString old = columns[k].info.name;
    // The triggers name the column, so they are dropped before the rename and made again under the
    // new name.
    st.dropLayerTriggers(cat.name);
    if (old != newName)
        st.execPlain(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                         .arg(jet::QuoteName(cat.name), jet::QuoteName(old), jet::QuoteName(newName)));
    {
        // The column's row, with its identity counter, is moved to the new name before
        // writeCatalogue writes the table's columns.
        detail::Stmt s(st.db, QStringLiteral("UPDATE __tess_columns SET col = ? WHERE tbl = ? AND col = ?"));
        s.bind({newName, cat.name, old});
        s.step();
    }
    columns[k].info.name = newName;
    st.writeCatalogue(cat.name, columns);
    st.makeIdentityTriggers(cat.name, columns);
    sp.release();
}

void Connection::SetDefaultValue(const QString& table, const QString& column, const QString& defaultText)
{
    auto& st = *d->st;
    const TableCat cat = st.catalogue(table);
    const int k = cat.at(column);
    QVector<CatColumn> columns = cat.columns;
    columns[k].info.defaultValue = defaultText;
    // SQLite cannot change a column's default in place, so the table is always rebuilt.
    columns[k].dflt = detail::DefaultToSql(defaultText);
    detail::Savepoint sp(st);
    st.rebuild(cat.name, columns);
    sp.release();
}

void Connection::SetOrdinalPosition(const QString& table, const QString& column, int position)
{
    auto& st = *d->st;
    const TableCat cat = st.catalogue(table);
    const int k = cat.at(column);
    // Ordinals are not renumbered. With a at 0, b at 1 and c at 2, moving c to 0 leaves a and c
    // both at 0; the stable sort keeps a first, giving a, c, b. The table is rebuilt in that order
    // only when it differs from the stored one.
    if (cat.columns[k].info.ordinal == position)
        return;
    QVector<CatColumn> columns = cat.columns;
    columns[k].info.ordinal = position;
    QVector<int> order(columns.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return columns[a].info.ordinal < columns[b].info.ordinal; });
    bool moved = false;
    QVector<CatColumn> sorted;
    for (int i = 0; i < order.size(); ++i) {
        moved = moved || order[i] != i;
        sorted << columns[order[i]];
    }
    detail::Savepoint sp(st);
    if (moved)
        st.rebuild(cat.name, sorted);
    else
        st.writeCatalogue(cat.name, columns);
    sp.release();
}

bool Connection::AllowZeroLength(const QString& table, const QString& column) const
{
    return Column(table, column).allowZeroLength;
}

void Connection::SetAllowZeroLength(const QString& table, const QString& column, bool allow)
{
    auto& st = *d->st;
    const TableCat cat = st.catalogue(table);
    const int k = cat.at(column);
    QVector<CatColumn> columns = cat.columns;
    // allowZeroLength is kept only in the catalogue; the table itself does not change.
    columns[k].info.allowZeroLength = allow;
    detail::Savepoint sp(st);
    st.writeCatalogue(cat.name, columns);
    sp.release();
}

void Connection::SetIdentitySeed(const QString& table, const QString& column, qint64 seed)
{
    auto& st = *d->st;
    const TableCat cat = st.catalogue(table);
    const int k = cat.at(column);
    if (!cat.columns[k].info.identity)
        throw DbError(3421, QStringLiteral("Field '%1' is no AutoNumber.").arg(cat.columns[k].info.name));
    detail::Savepoint sp(st);
    // seq holds the last number given, and the insert trigger gives seq + 1, so seed - 1 is
    // stored. The counter is only ever raised: with seq at 10, seed 5 changes nothing, while seed
    // 50 stores 49 and the next insert gets 50.
    detail::Stmt s(st.db, QStringLiteral("UPDATE __tess_columns SET seq = ? WHERE tbl = ? AND col = ? AND seq < ?"));
    s.bind({seed - 1, cat.name, cat.columns[k].info.name, seed - 1});
    s.step();
    sp.release();
}

}  // namespace db
