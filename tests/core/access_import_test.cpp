// The Windows program's Access file read in before start-up opens the database.  libmdb may meet a
// damaged file with a loop that never ends or a crash: the reading is given up, the file named
// and left as it was, and start-up does not hang or end with it.
#include "core/AccessImport.h"
#include "platform/ui/Application.h"
#include "support/StepProcess.h"
#include "support/TempDir.h"

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using testsupport::TempDir;

namespace {

QByteArray accessFile(const char* name)
{
    QFile f(QStringLiteral(TESS_FIXTURES "/jet/") + QString::fromUtf8(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AccessImport, ReaderThatNeverReturnsOrCrashesIsGivenUp)
{
    const struct {
        const char* name;
        AccessReader reader;
    } cases[] = {
        {"never returns",
         [](const QString&, const QString& target, const accessdb::ConvertProgress&) -> accessdb::ConversionReport {
             QFile(target).open(QIODevice::WriteOnly);  // begun, never finished
             for (;;)
                 ::pause();
         }},
        {"goes quiet after a table",
         [](const QString&, const QString&, const accessdb::ConvertProgress& progress) -> accessdb::ConversionReport {
             progress(QStringLiteral("RV12"), 0, 10);
             for (;;)
                 ::pause();
         }},
        {"crashes",
         [](const QString&, const QString&, const accessdb::ConvertProgress&) -> accessdb::ConversionReport {
             ::raise(SIGKILL);
             return {};
         }},
    };
    const QByteArray bytes = accessFile("testV1997.mdb");
    ASSERT_FALSE(bytes.isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const QString path = home.write(QStringLiteral("Tessarine.mdb"), bytes);
        QElapsedTimer clock;
        clock.start();
        QStringList shown;
        const AccessImportResult result =
            BringOverAccessFile(path, [&](const QString& t) { shown << t; }, std::chrono::milliseconds(800), c.reader);
        EXPECT_FALSE(result.done);
        const QString& problem = result.text;
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_TRUE(problem.contains(QStringLiteral("Access 97 格式"))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("沒有被更動"))) << problem.toStdString();
        EXPECT_EQ(home.read(QStringLiteral("Tessarine.mdb")), bytes);
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")});
    }
}

// Every table's progress reaches the splash, each table from its first row to its last; the end
// is said once: how many tables and rows, and the name the Access file is kept under.
TEST(AccessImport, ProgressNamesEachTableAndItsRowsAndTheEndIsSaid)
{
    ui::SetToday(QDate(2026, 12, 13));
    TempDir home;
    const QString path = home.write(QStringLiteral("Tessarine.mdb"), accessFile("testUnicodeCompV2003.mdb"));
    QStringList shown;
    const AccessImportResult result = BringOverAccessFile(path, [&](const QString& t) { shown << t; });
    ui::SetToday(QDate());
    ASSERT_TRUE(result.done) << result.text.toStdString();
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("轉換 Access 資料庫,資料表 Table: 0/8 筆..."));
    EXPECT_EQ(shown[1], QStringLiteral("轉換 Access 資料庫,資料表 Table: 8/8 筆..."));
    EXPECT_TRUE(shown.last().contains(QStringLiteral("Tessarine-Access-20261213.mdb"))) << shown.last().toStdString();
    EXPECT_TRUE(result.text.contains(QStringLiteral("1 個資料表，共 8 筆資料"))) << result.text.toStdString();
    EXPECT_TRUE(result.text.contains(QStringLiteral("Tessarine-Access-20261213.mdb"))) << result.text.toStdString();
    EXPECT_TRUE(result.text.contains(QDir::toNativeSeparators(home.path().chopped(1)))) << result.text.toStdString();
    EXPECT_FALSE(result.text.contains(QStringLiteral("索引"))) << "every index came over";
}

// What the reading child says about the file reaches the user in Chinese, never libmdb's English
// on the terminal: indexes it could not carry over are named in the closing message, rows that
// break one of the program's keys refuse the conversion, naming the table and the value.
TEST(AccessImport, WhatTheReaderMetIsSaidInChinese)
{
    const QByteArray bytes = accessFile("testV2000.mdb");
    const auto libmdbSpeaks = [] {
        std::printf("ERROR: can't find index #0.\n");
        std::fflush(stdout);
        std::fprintf(stderr, "CRITICAL: can't find column with internal id 255 in index PrimaryKey\n");
    };
    const struct {
        const char* name;
        AccessReader reader;
        bool done;
        QStringList says;
    } cases[] = {
        {"indexes left behind",
         [&](const QString&, const QString& target, const accessdb::ConvertProgress&) {
             libmdbSpeaks();
             db::Connection::CreateDatabase(target, QString());
             accessdb::ConversionReport report;
             report.tables = 2;
             report.rows = 1234;
             report.lostIndexes = {{QStringLiteral("訂單"), QStringLiteral("訂單編號"), accessdb::ConversionReport::LostIndex::DuplicateValues},
                                   {QStringLiteral("Table\t2"), QStringLiteral("id2"), accessdb::ConversionReport::LostIndex::ColumnsUnknown}};
             return report;
         },
         true,
         {QStringLiteral("2 個資料表，共 1,234 筆資料"), QStringLiteral("資料表 訂單 的索引 訂單編號（資料裡有重複的值）"),
          QStringLiteral("資料表 Table\t2 的索引 id2（檔案裡找不到它的欄位）")}},
        {"a key broken",
         [&](const QString&, const QString&, const accessdb::ConvertProgress&) -> accessdb::ConversionReport {
             libmdbSpeaks();
             throw accessdb::KeyConflict(QStringLiteral("RV12"), {QStringLiteral("RV120")}, {QStringLiteral("000001")}, false);
         },
         false,
         {QStringLiteral("資料表 RV12 有兩筆以上的資料 RV120 都是「000001」"), QStringLiteral("沒有被更動")}},
        {"a key without its value",
         [&](const QString&, const QString&, const accessdb::ConvertProgress&) -> accessdb::ConversionReport {
             throw accessdb::KeyConflict(QStringLiteral("會員管理"), {QStringLiteral("會員編號")}, {QString()}, true);
         },
         false,
         {QStringLiteral("資料表 會員管理 有資料的 會員編號 是空白的"), QStringLiteral("沒有被更動")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const QString path = home.write(QStringLiteral("Tessarine.mdb"), bytes);
        // The test's own standard outputs, read back after the conversion.
        TempDir outputs;
        const QString captured = outputs.file(QStringLiteral("out.txt"));
        std::fflush(stdout);
        std::fflush(stderr);
        const int savedOut = ::dup(STDOUT_FILENO), savedErr = ::dup(STDERR_FILENO);
        const int file = ::open(QFile::encodeName(captured).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDOUT_FILENO);
        ::dup2(file, STDERR_FILENO);
        const AccessImportResult result = BringOverAccessFile(path, {}, std::chrono::seconds(60), c.reader);
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(savedOut, STDOUT_FILENO);
        ::dup2(savedErr, STDERR_FILENO);
        ::close(savedOut);
        ::close(savedErr);
        ::close(file);
        EXPECT_EQ(result.done, c.done) << result.text.toStdString();
        for (const QString& part : c.says)
            EXPECT_TRUE(result.text.contains(part)) << result.text.toStdString();
        const QByteArray printed = outputs.read(QStringLiteral("out.txt"));
        EXPECT_FALSE(printed.contains("can't find")) << printed.toStdString();
        if (!c.done) {
            EXPECT_EQ(home.read(QStringLiteral("Tessarine.mdb")), bytes);
            EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")});
        }
    }
}

// A converted file the check refuses (not the program's data) never takes the Access file's
// place: the Access file stays as it was, nothing else is left, and the check's words are said.
TEST(AccessImport, ConvertedFileTheCheckRefusesIsNotPutInPlace)
{
    const QByteArray bytes = accessFile("testV2000.mdb");
    TempDir home;
    const QString path = home.write(QStringLiteral("Tessarine.mdb"), bytes);
    QString checked;
    const AccessImportResult result =
        BringOverAccessFile(path, {}, std::chrono::seconds(60), {}, [&](const QString& converted) {
            checked = converted;
            db::Connection conn;
            conn.Open(db::ConnectionText(converted));
            EXPECT_TRUE(conn.TableExists(QStringLiteral("Table1"))) << "the check sees the whole conversion";
            return QStringLiteral("沒有資料表 RV1。");
        });
    EXPECT_FALSE(result.done);
    EXPECT_TRUE(result.text.contains(QStringLiteral("不是 Tessarine 的資料檔：沒有資料表 RV1。"))) << result.text.toStdString();
    EXPECT_TRUE(result.text.contains(QStringLiteral("沒有被更動"))) << result.text.toStdString();
    EXPECT_NE(checked, path);
    EXPECT_EQ(home.read(QStringLiteral("Tessarine.mdb")), bytes);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")});
}

// The program's own tables are converted with the keys the program declares for them.
TEST(AccessImport, ProgramTablesGetTheKeysTheProgramDeclares)
{
    const accessdb::ConvertOptions options = ProgramConvertOptions();
    const auto keysOf = [&](const char* table) {
        QStringList out;
        for (const accessdb::DeclaredKey& k : options.declaredKeys.value(QString::fromUtf8(table).toLower()))
            out << k.name + QLatin1Char('(') + k.columns.join(QLatin1Char(',')) + (k.disallowNull ? QStringLiteral(") not null") : QStringLiteral(")"));
        return out;
    };
    EXPECT_EQ(keysOf("RV12"), QStringList{QStringLiteral("RV12IDX(RV120)")});
    EXPECT_EQ(keysOf("會員管理"), (QStringList{QStringLiteral("會員管理Idx(總序) not null"), QStringLiteral("會員管理Idx1(會員編號) not null")}));
    EXPECT_EQ(keysOf("廠商聯絡人"), QStringList{QStringLiteral("廠商聯絡人IDX(總序) not null")});
    for (const char* table : {"RV1", "RV11", "RV12A", "RV12B", "RV17", "RV17A", "RV18", "RV18A"}) {
        EXPECT_TRUE(options.declaredKeys.contains(QString::fromUtf8(table).toLower())) << table;
        EXPECT_TRUE(keysOf(table).isEmpty()) << table;
    }
    EXPECT_FALSE(options.declaredKeys.contains(QStringLiteral("table1")));
}

// ---- The program ended while it converts ---------------------------------------------------
//
// A copy of this test binary stands for the program: it answers the requests to end as the
// program does, and converts a file with a reader that never finishes; it is then killed, or
// asked to end.

const char kConvertStep[] = "TESS_CONVERT_STEP";

TEST(AccessImportEnded, DISABLED_Step)
{
    const QString folder = qEnvironmentVariable(kConvertStep);
    if (folder.isEmpty())
        GTEST_SKIP();
    ui::OnEndRequest([] {});  // the program's answer to a logout: later, from its event loop
    BringOverAccessFile(folder + QStringLiteral("Tessarine.mdb"), {}, std::chrono::minutes(10),
                        [folder](const QString&, const QString&, const accessdb::ConvertProgress&) -> accessdb::ConversionReport {
                            QFile pid(folder + QStringLiteral("reader.pid.part"));
                            if (pid.open(QIODevice::WriteOnly))
                                pid.write(QByteArray::number(::getpid()));
                            pid.close();
                            pid.rename(folder + QStringLiteral("reader.pid"));
                            for (;;)
                                ::pause();
                        });
}

// The process reading the Access file ends with the program, however the program ends.
TEST(AccessImportEnded, TheReadingEndsWithTheProgram)
{
    const QByteArray bytes = accessFile("testV1997.mdb");
    ASSERT_FALSE(bytes.isEmpty());
    for (const int sig : {SIGKILL, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir home;
        home.write(QStringLiteral("Tessarine.mdb"), bytes);
        QProcess program;
        testsupport::StartStep(program, QStringLiteral("AccessImportEnded.DISABLED_Step"),
                               {{QString::fromLatin1(kConvertStep), home.path()}});
        ASSERT_TRUE(testsupport::WaitForFile(home.file(QStringLiteral("reader.pid")), program))
            << "the reading never started";
        const pid_t reader = pid_t(home.read(QStringLiteral("reader.pid")).toLong());
        ASSERT_GT(reader, 0);
        ::kill(pid_t(program.processId()), sig);
        EXPECT_TRUE(program.waitForFinished(10000)) << "the program did not end";
        EXPECT_TRUE(testsupport::ProcessEnded(reader, 5000)) << "the reading outlived the program";
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        ::kill(reader, SIGKILL);
        EXPECT_EQ(home.read(QStringLiteral("Tessarine.mdb")), bytes);
    }
}

}  // namespace
