/*
 * Wraps db::Connection schema queries and edits for the schema passes, and checks table and column
 * names against a plain-name rule before any existence query. The ordinal setter reads the current
 * position first and writes only when it differs. SetAllowZeroLength reads a table's columns
 * through ui::RunSteps, then runs one step for each text column that still refuses empty text.
 */
#include "core/schema/SchemaToolkit.h"
#include "core/ErrorText.h"

#include "platform/ui/Ui.h"

#include <vector>

namespace {

// What "Select T.C From T" can name without brackets: letters of any script, digits, "_".
bool IsPlainName(const QString& name)
{
    // An empty name is never plain, so TableExists with "" is false without a query.
    if (name.isEmpty())
        return false;
    for (const QChar ch : name) {
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('_')))
            return false;
    }
    return true;
}


}  // namespace

bool TableExists(db::Connection& conn, const QString& table)
{
    // A name such as "Order Lines" fails IsPlainName, so this returns false without asking the
    // connection, even if that table exists.
    return IsPlainName(table) && conn.TableExists(table);
}

bool FieldExistsRs(db::Connection& conn, const QString& table, const QString& column)
{
    return IsPlainName(table) && IsPlainName(column) && conn.ColumnExists(table, column);
}

bool FieldExists(const QString& table, const QString& column, db::Connection& conn)
{
    return FieldExistsRs(conn, table, column);
}

short GetFieldOrdinal(db::Connection& conn, const QString& table, const QString& column)
{
    return static_cast<short>(conn.Column(table, column).ordinal);
}

void SetFieldOrdinal(db::Connection& conn, const QString& table, const QString& column, short position)
{
    // Comparing first means an unchanged position costs no write.
    if (GetFieldOrdinal(conn, table, column) != position)
        conn.SetOrdinalPosition(table, column, position);
}

bool GetFieldAllowZeroLength(db::Connection& conn, const QString& table, const QString& column)
{
    return conn.Column(table, column).allowZeroLength;
}

void RenameField(db::Connection& conn, const QString& table, const QString& oldName, const QString& newName)
{
    conn.RenameColumn(table, oldName, newName);
}

void SetFieldDefault(db::Connection& conn, const QString& table, const QString& column, const QString& defaultText)
{
    conn.SetDefaultValue(table, column, defaultText);
}

QString GetFieldDefault(db::Connection& conn, const QString& table, const QString& column)
{
    return conn.Column(table, column).defaultValue;
}

void SetAllowZeroLength(db::Connection& conn, const QString& table)
{
    QVector<db::ColumnInfo> columns;
    // When reading the columns fails, RunSteps returns false and the table is left untouched.
    const bool read = ui::RunSteps({[&] { columns = conn.Columns(table); }}, [](const std::exception& e) { return ErrorText(e); });
    if (!read)
        return;

    std::vector<ui::Step> steps;
    for (const db::ColumnInfo& col : columns) {
        // Only the three wide-character text types are considered; every other column type is
        // skipped.
        if (col.adoType != db::adWChar && col.adoType != db::adVarWChar && col.adoType != db::adLongVarWChar)
            continue;
        if (col.allowZeroLength)
            continue;  // already accepts the empty text: nothing to write
        const QString name = col.name;
        // table and name are captured by value because each copy is taken when its step is built,
        // while conn is held by reference and must stay alive until RunSteps returns.
        steps.push_back([&conn, table, name] { conn.SetAllowZeroLength(table, name, true); });
    }
    if (!steps.empty())
        ui::RunSteps(steps, [](const std::exception& e) { return ErrorText(e); });
}
