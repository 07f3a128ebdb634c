// The Windows program's Access file read in before start-up opens the database.  libmdb may meet a
// damaged file with a loop that never ends or a crash: the reading is given up, the file named
// and left as it was, and start-up does not hang or end with it.
#include "core/AccessImport.h"
#include "platform/ui/Application.h"
#include "support/StepProcess.h"
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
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
         [](const QString&, const QString& target, const accessdb::ConvertProgress&) {
             QFile(target).open(QIODevice::WriteOnly);  // begun, never finished
             for (;;)
                 ::pause();
         }},
        {"goes quiet after a table",
         [](const QString&, const QString&, const accessdb::ConvertProgress& progress) {
             progress(QStringLiteral("RV12"), 0, 10);
             for (;;)
                 ::pause();
         }},
        {"crashes", [](const QString&, const QString&, const accessdb::ConvertProgress&) { ::raise(SIGKILL); }},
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
        const QString problem =
            BringOverAccessFile(path, [&](const QString& t) { shown << t; }, std::chrono::milliseconds(800), c.reader);
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_TRUE(problem.contains(QStringLiteral("Access 97 格式"))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("沒有被更動"))) << problem.toStdString();
        EXPECT_EQ(home.read(QStringLiteral("Tessarine.mdb")), bytes);
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")});
    }
}

// Every table's progress reaches the splash, each table from its first row to its last.
TEST(AccessImport, ProgressNamesEachTableAndItsRows)
{
    TempDir home;
    const QString path = home.write(QStringLiteral("Tessarine.mdb"), accessFile("testUnicodeCompV2003.mdb"));
    QStringList shown;
    EXPECT_EQ(BringOverAccessFile(path, [&](const QString& t) { shown << t; }), QString());
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("轉換 Access 資料庫,資料表 Table: 0/8 筆..."));
    EXPECT_EQ(shown[1], QStringLiteral("轉換 Access 資料庫,資料表 Table: 8/8 筆..."));
    EXPECT_TRUE(shown.last().contains(QStringLiteral("Tessarine-Access-"))) << shown.last().toStdString();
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
                        [folder](const QString&, const QString&, const accessdb::ConvertProgress&) {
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
