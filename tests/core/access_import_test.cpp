// The Windows program's Access file read in before start-up opens the database: a file on which
// libmdb never comes back is given up, named and left as it was.
#include "core/AccessImport.h"
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace {

// An Access 97 file with one byte of a table's properties changed: libmdb reads its catalogue
// in a loop that does not end.
QByteArray endlessFile()
{
    QFile f(QStringLiteral(TESS_FIXTURES "/jet/testV1997.mdb"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    bytes[94221] = char(164);
    return bytes;
}

TEST(AccessImport, FileOnWhichTheReaderNeverReturnsIsGivenUp)
{
    TempDir home;
    const QByteArray bytes = endlessFile();
    ASSERT_FALSE(bytes.isEmpty());
    const QString path = home.write(QStringLiteral("Tessarine.mdb"), bytes);
    QElapsedTimer clock;
    clock.start();
    QStringList shown;
    const QString problem = BringOverAccessFile(path, [&](const QString& t) { shown << t; }, std::chrono::milliseconds(1500));
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(problem.contains(QStringLiteral("Access 97 格式"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("沒有被更動"))) << problem.toStdString();
    EXPECT_EQ(home.read(QStringLiteral("Tessarine.mdb")), bytes);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")});
}

// Every table's progress reaches the splash, each table from its first row to its last.
TEST(AccessImport, ProgressNamesEachTableAndItsRows)
{
    TempDir home;
    QFile f(QStringLiteral(TESS_FIXTURES "/jet/testUnicodeCompV2003.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString path = home.write(QStringLiteral("Tessarine.mdb"), f.readAll());
    QStringList shown;
    EXPECT_EQ(BringOverAccessFile(path, [&](const QString& t) { shown << t; }), QString());
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("轉換 Access 資料庫,資料表 Table: 0/8 筆..."));
    EXPECT_EQ(shown[1], QStringLiteral("轉換 Access 資料庫,資料表 Table: 8/8 筆..."));
    EXPECT_TRUE(shown.last().contains(QStringLiteral("Tessarine-Access-"))) << shown.last().toStdString();
}

}  // namespace
