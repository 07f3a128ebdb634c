// The first start in an empty program folder makes the database: the base tables, then the
// upgrade's tables, indexes and sample rows.  Killed at any statement of it, it leaves no file
// that later starts take for the data: the next start makes the database whole, the same as
// a start that was never interrupted.
#include "core/AboutBox.h"
#include "core/Globals.h"
#include "core/Startup.h"
#include "core/schema/SchemaCheck.h"
#include "platform/db/TextOrder.h"
#include "support/Responder.h"
#include "support/StepProcess.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>

using testsupport::ScriptedResponder;
using testsupport::TempDir;

namespace {

const char kFolder[] = "TESS_FIRST_START_FOLDER";
const char kKillAt[] = "TESS_FIRST_START_KILL_AT";
const char kCount[] = "TESS_FIRST_START_COUNT";

long gStatements = 0;
long gKillAt = 0;

int countStatement(unsigned, void*, void*, void*)
{
    if (++gStatements == gKillAt)
        ::raise(SIGKILL);
    return 0;
}

int watchConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, countStatement, nullptr);
    return SQLITE_OK;
}

StartupHooks schemaPasses()
{
    StartupHooks hooks;
    hooks.checkFileVer = [] { return checkfilever(SetSplashMessage); };
    hooks.checkFactoryTables = [] { return CheckFactoryTables(SetSplashMessage); };
    hooks.checkMemberTable = [] { return CheckMemberTable(SetSplashMessage); };
    return hooks;
}

// The program's first start, killed at statement `TESS_FIRST_START_KILL_AT` of every database
// connection it opens (0: not killed; the statements are then counted into a file).
TEST(FirstStartKilled, DISABLED_Step)
{
    const QString folder = qEnvironmentVariable(kFolder);
    if (folder.isEmpty())
        GTEST_SKIP();
    gKillAt = qEnvironmentVariable(kKillAt).toLong();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchConnection));
    ScriptedResponder r;
    r.modal(0).allowUnused();
    StartupEnv env;
    env.programFolder = folder;
    const bool started = SubMain(env, schemaPasses());
    QFile count(qEnvironmentVariable(kCount));
    if (count.open(QIODevice::WriteOnly))
        count.write(QByteArray::number(qlonglong(started && r.messages.empty() ? gStatements : -1)));
}

// What the file holds: every table, index and trigger as declared, every row of every table.
QStringList Contents(const QString& path)
{
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open")};
    }
    db::RegisterStrokeCollation(db);
    const auto each = [&](const QString& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
            out << QStringLiteral("cannot read: ") + sql;
            return;
        }
        while (sqlite3_step(s) == SQLITE_ROW)
            row(s);
        sqlite3_finalize(s);
    };
    QStringList tables;
    each(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"), [&](sqlite3_stmt* s) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + QLatin1Char(' ') + name + QLatin1Char(' ')
                   + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
        if (QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == QLatin1String("table"))
            tables << name;
    });
    for (const QString& table : tables)
        each(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table), [&](sqlite3_stmt* s) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
            out << table + QStringLiteral(": ") + values.join(QLatin1Char('|'));
        });
    sqlite3_close(db);
    return out;
}

// Runs the first start in `folder` in a program of its own, killed at statement `killAt`
// (0: not killed).  The statements it ran, or -1 when it was killed or did not start cleanly.
long FirstStart(const TempDir& folder, long killAt, const TempDir& scratch)
{
    QProcess program;
    testsupport::StartStep(program, QStringLiteral("FirstStartKilled.DISABLED_Step"),
                           {{QString::fromLatin1(kFolder), folder.path()},
                            {QString::fromLatin1(kKillAt), QString::number(killAt)},
                            {QString::fromLatin1(kCount), scratch.file(QStringLiteral("count"))}});
    if (!program.waitForFinished(120000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the first start did not end";
        return -1;
    }
    if (killAt > 0) {
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << "not killed at statement " << killAt;
        return -1;
    }
    return scratch.read(QStringLiteral("count")).toLong();
}

TEST(FirstStartKilled, AnyStatementLeavesNothingTheNextStartTakesForTheData)
{
    TempDir whole, scratch;
    const long statements = FirstStart(whole, 0, scratch);
    ASSERT_GT(statements, 100) << "the uninterrupted first start did not complete";
    const QStringList expected = Contents(whole.file(QStringLiteral("Tessarine.mdb")));
    ASSERT_GT(expected.size(), 20);

    // Densest where the base tables are made, then at every doubling up to the last statement.
    std::vector<long> killAt = {150, 250, statements - 1};
    for (long n = 1; n < statements; n = n < 3 ? n + 1 : n * 2)
        killAt.push_back(n);
    for (const long n : killAt) {
        SCOPED_TRACE(n);
        TempDir folder;
        FirstStart(folder, n, scratch);
        // The next start, here: no word, a database the same as the uninterrupted start's.
        ScriptedResponder r;
        r.modal(0);
        StartupEnv env;
        env.programFolder = folder.path();
        EXPECT_TRUE(SubMain(env, schemaPasses()));
        EXPECT_TRUE(r.messages.empty()) << r.texts().join(QLatin1Char('\n')).toStdString();
        if (gConn.IsOpen())
            gConn.Close();
        ReleaseSingleCopyLock();
        UnloadAboutBox();
        EXPECT_EQ(Contents(folder.file(QStringLiteral("Tessarine.mdb"))), expected);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Tessarine.mdb")})
            << "what the killed start left is gone";
    }
}

}  // namespace
