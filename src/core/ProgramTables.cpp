/*
 * Builds the program's list of tables and unique keys from the base-tables script in the Qt
 * resources. The script is cut on ";" and each statement is matched by regular expression against
 * CREATE TABLE or CREATE UNIQUE INDEX; statements matching neither are skipped. The start-up
 * check's two tables and three keys are appended after the script's own. Each list is built once,
 * on the first call, and kept in a function-local static. If the resource cannot be opened, the
 * lists hold only the start-up check's entries.
 */
#include "core/ProgramTables.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString kBaseTablesScript = QStringLiteral(":/schema/base_tables.sql");

// The statements of a script, each without its ";" and surrounding blanks.
QStringList statementsOf(const QString& script)
{
    QStringList out;
    // The split pays no heed to quotes. The trimmed check also drops pieces made only of line
    // ends, so "A;\n;B;" gives ["A", "B"].
    for (const QString& s : script.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

// "CREATE UNIQUE INDEX name ON table (a, b) [WITH DISALLOW NULL | WITH PRIMARY]".
bool readKey(const QString& statement, ProgramKey& key)
{
    // Captures: 1 the index name, 2 the table name up to a blank or "(", 3 the text inside the
    // first parentheses, 4 whatever follows. The anchors need a statement with no blanks around
    // it.
    static const QRegularExpression re(
        QStringLiteral(R"(^CREATE\s+UNIQUE\s+INDEX\s+(\S+)\s+ON\s+([^\s(]+)\s*\(([^)]*)\)\s*(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(statement);
    if (!m.hasMatch())
        return false;
    key.name = m.captured(1);
    key.table = m.captured(2);
    key.columns.clear();
    for (const QString& c : m.captured(3).split(QLatin1Char(',')))
        key.columns << c.trimmed();
    const QString with = m.captured(4).toUpper();
    // WITH PRIMARY also counts as disallowing null, as does WITH DISALLOW NULL.
    key.disallowNull = with.contains(QLatin1String("DISALLOW NULL")) || with.contains(QLatin1String("PRIMARY"));
    return true;
}

// "CREATE TABLE name (column type, ...)": the name and the columns.
bool readTable(const QString& statement, ProgramTable& table)
{
    // The greedy (.*) runs to the last ")", so parentheses inside column types stay within capture
    // 2.
    static const QRegularExpression re(QStringLiteral(R"(^CREATE\s+TABLE\s+([^\s(]+)\s*\((.*)\)$)"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(statement);
    if (!m.hasMatch())
        return false;
    table.name = m.captured(1);
    table.columns.clear();
    for (const QString& clause : m.captured(2).split(QLatin1Char(','))) {
        // Only the first word of each clause is kept: "名稱 TEXT(50)" gives "名稱".
        const QString column = clause.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
        if (!column.isEmpty())
            table.columns << column;
    }
    return true;
}

}  // namespace

QString BaseTablesScript()
{
    QFile f(kBaseTablesScript);
    // An empty script makes statementsOf return nothing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString VendorContactKeyStatement()
{
    // Unlike the script's statements after statementsOf, these end in ";"; ProgramKeys strips it
    // before parsing.
    return QStringLiteral("CREATE UNIQUE INDEX 廠商聯絡人IDX ") + QStringLiteral("ON 廠商聯絡人(總序) ") +
           QStringLiteral("WITH DISALLOW NULL;");
}

QString MemberSerialKeyStatement()
{
    return QStringLiteral("CREATE UNIQUE INDEX 會員管理Idx ") + QStringLiteral("ON 會員管理 (總序) ") +
           QStringLiteral("WITH DISALLOW NULL;");
}

QString MemberNumberKeyStatement()
{
    return QStringLiteral("CREATE UNIQUE INDEX 會員管理Idx1 ") + QStringLiteral("ON 會員管理 (會員編號) ") +
           QStringLiteral("WITH DISALLOW NULL;");
}

const QVector<ProgramTable>& ProgramTables()
{
    // Static initialisation runs the lambda once, and C++ guards it against concurrent first
    // calls; later calls return the same vector.
    static const QVector<ProgramTable> tables = [] {
        QVector<ProgramTable> out;
        for (const QString& s : statementsOf(BaseTablesScript())) {
            ProgramTable t;
            if (readTable(s, t))
                out << t;
        }
        out << ProgramTable{QStringLiteral("廠商聯絡人"), {}} << ProgramTable{QStringLiteral("會員管理"), {}};
        return out;
    }();
    return tables;
}

const QVector<ProgramKey>& ProgramKeys()
{
    static const QVector<ProgramKey> keys = [] {
        QVector<ProgramKey> out;
        QStringList statements = statementsOf(BaseTablesScript());
        statements << VendorContactKeyStatement() << MemberSerialKeyStatement() << MemberNumberKeyStatement();
        for (const QString& s : statements) {
            ProgramKey k;
            // Removing the trailing ";" keeps it out of capture 4, the text after the column list,
            // for the three appended statements.
            if (readKey(s.trimmed().remove(QRegularExpression(QStringLiteral(";$"))), k))
                out << k;
        }
        return out;
    }();
    return keys;
}
