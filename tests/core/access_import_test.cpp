// The Windows program's Access file read in before start-up opens the database.  libmdb may meet a
// damaged file with a loop that never ends or a crash: the reading is given up, the file named
// and left as it was, and start-up does not hang or end with it.
#include "core/AccessImport.h"
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

}  // namespace
