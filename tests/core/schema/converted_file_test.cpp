// An Access file's conversion is checked as the program's data and brought up to date before it
// takes the name Tessarine.mdb: a file of other tables, or of a customer table of other
// columns, never stands in for the Access file, and the user is told which table or column it
// lacks instead of meeting the upgrade's "all users must leave" at every start.
#include "core/AboutBox.h"
#include "core/AccessImport.h"
#include "core/Globals.h"
#include "core/ProgramTables.h"
#include "core/Startup.h"
#include "core/schema/SchemaCheck.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using testsupport::ScriptedResponder;
using testsupport::TempDir;

namespace {

// A file of ours with the base tables, changed by `change` (as a conversion of an Access file
// holding them would be).
void makeBaseFile(const QString& path, const std::function<void(db::Connection&)>& change)
{
    db::Connection::CreateDatabase(path, BaseTablesScript());
    db::Connection c;
    c.Open(db::ConnectionText(path));
    c.Execute(QStringLiteral("INSERT INTO RV12 (RV120, RV121, RV122) VALUES ('000001', '大明', '大明實業')"));
    if (change)
        change(c);
    c.Close();
}

TEST(ConvertedFile, CheckedAsTheProgramsDataAndBroughtUpToDate)
{
    const struct {
        const char* name;
        std::function<void(db::Connection&)> change;
        QString problem;
    } cases[] = {
        {"the base tables", {}, QString()},
        {"an upgraded customer table", [](db::Connection& c) { c.Execute(QStringLiteral("ALTER TABLE RV12 ADD COLUMN 客戶全銜 Text(50)"));
                                                               c.Execute(QStringLiteral("ALTER TABLE RV12 DROP COLUMN RV122")); },
         QString()},
        {"no contact table", [](db::Connection& c) { c.Execute(QStringLiteral("DROP TABLE RV12A")); }, QStringLiteral("沒有資料表 RV12A。")},
        {"a customer table of other columns", [](db::Connection& c) { c.Execute(QStringLiteral("ALTER TABLE RV12 DROP COLUMN RV121")); },
         QStringLiteral("資料表 RV12 沒有欄位 RV121。")},
        {"neither the old nor the new name", [](db::Connection& c) { c.Execute(QStringLiteral("ALTER TABLE RV12B DROP COLUMN RV12B1")); },
         QStringLiteral("資料表 RV12B 沒有欄位 RV12B1。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.file(QStringLiteral("Tessarine.mdb.converting"));
        makeBaseFile(path, c.change);
        ScriptedResponder r;  // the passes show nothing of their own
        EXPECT_EQ(CheckConvertedDatabase(path), c.problem);
        EXPECT_FALSE(gConn.IsOpen());
        EXPECT_TRUE(r.messages.empty());
        if (!c.problem.isEmpty())
            continue;
        db::Connection conn;
        conn.Open(db::ConnectionText(path));
        EXPECT_TRUE(conn.ColumnExists(QStringLiteral("RV12"), QStringLiteral("客戶全銜")));
        EXPECT_TRUE(conn.TableExists(QStringLiteral("會員管理")));
        if (!c.change)
            EXPECT_EQ(conn.ExecuteQuery(QStringLiteral("SELECT 客戶全銜 FROM RV12")).value(0).toString(), QStringLiteral("大明實業"));
    }
}

// The whole way, from the Access file in the data folder: a conversion that is the program's
// data is put in place up to date; one that is not leaves everything as it was and says why.
TEST(ConvertedFile, OnlyTheProgramsDataTakesTheAccessFilesPlace)
{
    QFile f(QStringLiteral(TESS_FIXTURES "/jet/testV2000.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray access = f.readAll();
    const auto check = [](const QString& p) { return CheckConvertedDatabase(p); };
    const struct {
        const char* name;
        std::function<void(db::Connection&)> change;
        QString says;
    } cases[] = {
        {"the program's tables", {}, QString()},
        {"a customer table of other columns",
         [](db::Connection& c) {
             c.Execute(QStringLiteral("DROP INDEX RV12IDX"));
             c.Execute(QStringLiteral("ALTER TABLE RV12 DROP COLUMN RV120"));
         },
         QStringLiteral("不是 Tessarine 的資料檔：資料表 RV12 沒有欄位 RV120。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const QString path = home.write(QStringLiteral("Tessarine.mdb"), access);
        const AccessReader reader = [&](const QString&, const QString& target, const accessdb::ConvertProgress&) {
            makeBaseFile(target, c.change);
            accessdb::ConversionReport report;
            report.tables = 9;
            report.rows = 1;
            return report;
        };
        ScriptedResponder r;
        const AccessImportResult result = BringOverAccessFile(path, {}, std::chrono::seconds(60), reader, check);
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(result.done, c.says.isEmpty()) << result.text.toStdString();
        if (c.says.isEmpty()) {
            db::Connection conn;
            conn.Open(db::ConnectionText(path));
            EXPECT_TRUE(conn.ColumnExists(QStringLiteral("RV12"), QStringLiteral("客戶全銜"))) << "brought up to date first";
            continue;
        }
        EXPECT_TRUE(result.text.contains(c.says)) << result.text.toStdString();
        EXPECT_EQ(home.read(QStringLiteral("Tessarine.mdb")), access);
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")});
    }
}

// An Access file of other tables copied in as Tessarine.mdb: the program says which table it
// lacks and what to do, changes nothing and does not start on it.
TEST(ConvertedFile, AccessFileOfOtherTablesIsRefusedAtStartUp)
{
    QFile f(QStringLiteral(TESS_FIXTURES "/jet/testV2000.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray access = f.readAll();
    TempDir home;
    home.write(QStringLiteral("Tessarine.mdb"), access);
    StartupEnv env;
    env.programFolder = home.path();
    StartupHooks hooks;
    bool passesRan = false;
    hooks.checkConvertedFile = [](const QString& p) { return CheckConvertedDatabase(p); };
    hooks.checkFileVer = [&] {
        passesRan = true;
        return true;
    };
    ScriptedResponder r;
    r.answer(ui::Answer::OK);
    EXPECT_FALSE(SubMain(env, hooks));
    ASSERT_EQ(r.messages.size(), 1u);
    const QString text = r.last().text;
    EXPECT_TRUE(text.contains(QStringLiteral("不是 Tessarine 的資料檔：沒有資料表 RV1。"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("沒有被更動"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("3078"))) << text.toStdString();
    EXPECT_EQ(r.endCodes.size(), 1u);
    EXPECT_FALSE(passesRan);
    EXPECT_EQ(home.read(QStringLiteral("Tessarine.mdb")), access);
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("Tessarine*")}, QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")});
    ReleaseSingleCopyLock();
    UnloadAboutBox();
    if (gConn.IsOpen())
        gConn.Close();
    gProgramPath = gDataPath = gDataPathCopy = gDatabaseFile = QString();
}

}  // namespace
