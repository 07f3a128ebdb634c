#include "platform/strings/Strings.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using strings::LoadResString;

TEST(StringTable, TraditionalAndGeneratedSimplifiedHalves)
{
    EXPECT_EQ(LoadResString(str::CustomerManagement), QStringLiteral("客戶資料管理"));
    EXPECT_EQ(LoadResString(str::CustomerManagement + 10000), QStringLiteral("客户资料管理"));
    EXPECT_TRUE(strings::HasResString(str::CustomerManagement + 10000));
    EXPECT_EQ(strings::Caption(str::CustomerManagement), LoadResString(str::CustomerManagement));

    // Every Traditional line has its Simplified twin at id + 10000.
    QFile tw(QStringLiteral(":/strings/zh_TW.tsv"));
    ASSERT_TRUE(tw.open(QIODevice::ReadOnly));
    int lines = 0;
    for (const QByteArray& line : tw.readAll().split('\n')) {
        const int tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        const int id = line.left(tab).toInt();
        EXPECT_TRUE(strings::HasResString(id + 10000)) << id;
        ++lines;
    }
    EXPECT_GT(lines, 0);
}

TEST(StringTable, MissingIdIsAnErrorNotAnEmptyText)
{
    const int missing = 9999;
    ASSERT_FALSE(strings::HasResString(missing));
    try {
        LoadResString(missing);
        FAIL() << "no error for a missing id";
    } catch (const strings::ResourceNotFound& e) {
        EXPECT_EQ(e.id, missing);
    }
    EXPECT_EQ(strings::Caption(missing), QString());
}

// The conversion the build runs over the table, checked on words a regional conversion would
// reword (新增 to 添加, 存檔 to 存盘 ...): the Simplified half changes characters only, and the
// system's own Simplified texts stand.
TEST(StringTable, SimplifiedConversionChangesCharactersOnly)
{
    QFile samples(QStringLiteral(TESS_SOURCE_DIR "/tests/platform/text/opencc_samples.tsv"));
    ASSERT_TRUE(samples.open(QIODevice::ReadOnly));
    QStringList traditional, expected;
    for (const QByteArray& line : samples.readAll().split('\n')) {
        const QList<QByteArray> cols = line.split('\t');
        if (cols.size() == 2) {
            traditional << QString::fromUtf8(cols[0]);
            expected << QString::fromUtf8(cols[1]);
        }
    }
    ASSERT_FALSE(traditional.isEmpty());

    QProcess opencc;
    opencc.start(QStringLiteral("opencc"), {QStringLiteral("-c"), QStringLiteral(TESS_SOURCE_DIR "/resources/opencc/tw2s.json")});
    ASSERT_TRUE(opencc.waitForStarted()) << "opencc is not installed";
    opencc.write(traditional.join(u'\n').toUtf8() + '\n');
    opencc.closeWriteChannel();
    ASSERT_TRUE(opencc.waitForFinished(30000));
    const QStringList got = QString::fromUtf8(opencc.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << traditional[i].toStdString();

    // The table built into the program.
    const std::pair<int, const char*> built[] = {
        {str::CustomerAddButton, "新增(&N)"}, {str::CustomerSaveButton, "存档(&S)"}, {str::CustomerContactsTab, "联络人"},
        {str::ReportPrintingItem, "报表列印"}, {str::DatabaseBackupItem, "资料库备份"},
        {str::DevelopmentHomePageItem, "软体开发部首页"}, {str::FileMenu, "档案(&F)"}, {str::UserNameCaption, "使用者"},
        {str::VendorFind, "厂商资料查询"}, {str::OkButton, "确定(&Y)"}, {str::CancelButton, "取消(&C)"},
    };
    for (const auto& [id, text] : built)
        EXPECT_EQ(LoadResString(id + 10000), QString::fromUtf8(text)) << id;
}

namespace {

struct IdsRun {
    int exitCode = -1;
    QString errors;
    QString header;
};

// The build's generator of the ids' names run over a table and a names file.
IdsRun RunStringIds(const char* table, const char* names)
{
    QTemporaryDir dir;
    const QString tablePath = dir.filePath(QStringLiteral("zh_TW.tsv")), namesPath = dir.filePath(QStringLiteral("names.tsv"));
    const QString headerPath = dir.filePath(QStringLiteral("out/StringIds.h"));
    for (const auto& [path, text] : {std::pair{tablePath, table}, std::pair{namesPath, names}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != qint64(qstrlen(text)))
            return {};
    }
    // The system's Python (scripts/setup installs python3) starts at once; a version manager's
    // shim first found on the path takes a second or two.
    const QString debian = QStringLiteral("/usr/bin/python3");
    QProcess python;
    python.start(QFileInfo(debian).isExecutable() ? debian : QStringLiteral("python3"),
                 {QStringLiteral(TESS_SOURCE_DIR "/cmake/StringIds.py"), tablePath, namesPath, headerPath});
    if (!python.waitForStarted() || !python.waitForFinished(30000))
        return {};
    IdsRun run{python.exitCode(), QString::fromUtf8(python.readAllStandardError()), {}};
    QFile header(headerPath);
    if (header.open(QIODevice::ReadOnly))
        run.header = QString::fromUtf8(header.readAll());
    return run;
}

}  // namespace

// Each id gets its name as a constant with its text beside it; where two lines share an id the
// later text stands, as the program reads the table.
TEST(StringIds, EveryIdOfTheTableByItsName)
{
    const IdsRun run = RunStringIds("132\t客戶資料管理\n"
                                    "# not an entry\n"
                                    "227\t舊的\r\n"
                                    "2004\t正在傳送第 %1 封\\\n"
                                    "227\t新的\n",
                                    "# notes\n132\tCustomerManagement\n\n227\tAboutUsLine1\n2004\tSendingProgress\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.header.contains(QStringLiteral("inline constexpr int CustomerManagement = 132;  // \"客戶資料管理\"\n")));
    EXPECT_TRUE(run.header.contains(QStringLiteral("inline constexpr int AboutUsLine1 = 227;  // \"新的\"\n")));
    // A text ending in a backslash cannot join the next line to its comment.
    EXPECT_TRUE(run.header.contains(QStringLiteral("inline constexpr int SendingProgress = 2004;  // \"正在傳送第 %1 封\\\"\n")));
    EXPECT_EQ(run.header.count(QStringLiteral("inline constexpr int ")), 3);
}

// A faulty names file stops the build, saying the file, the line and what is wrong, and writes
// no header.
TEST(StringIds, AMissingOrTwiceGivenNameStopsTheBuild)
{
    const struct {
        const char* fault;
        const char* table;
        const char* names;
        const char* said;
    } cases[] = {
        {"an id without a name", "1\tA\n2\tB\n3\tC\n", "1\tFirst\n3\tThird\n",
         "zh_TW.tsv:2: id 2 (\"B\") has no name"},
        {"a name given twice", "1\tA\n2\tB\n", "1\tSame\n2\tSame\n",
         "names.tsv:2: duplicate name Same (id 1 on line 1, id 2 here)"},
        {"an id named twice", "1\tA\n", "1\tFirst\n1\tAgain\n", "names.tsv:2: id 1 is named twice"},
        {"a name for an id the table lacks", "1\tA\n", "1\tFirst\n9\tNinth\n", "names.tsv:2: id 9 (Ninth) is not in"},
        {"not an identifier", "1\tA\n", "1\tfirst-one\n", "names.tsv:1: 'first-one' is not a name"},
        {"no tab", "1\tA\n", "1 First\n", "names.tsv:1: expected an id, a tab and a name"},
    };
    for (const auto& c : cases) {
        const IdsRun run = RunStringIds(c.table, c.names);
        EXPECT_EQ(run.exitCode, 1) << c.fault;
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.said))) << c.fault << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.header.isEmpty()) << c.fault;
    }
}
