// The customer text import: splitting, cutting and reading lines, the field list, the run in one
// transaction, and the wizard window driven end to end.
#include "core/Globals.h"
#include "core/numbering/Numbering.h"
#include "platform/text/VbText.h"
#include "shell/ImportText.h"
#include "shell/MDIForm1.h"
#include "shell/frmImpDB2.h"
#include "support/CustomerDb.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressDialog>
#include <QStackedWidget>
#include <QTimer>
#include <QTableView>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QTest>

using namespace textimport;
using testsupport::CustomerDb;
using testsupport::ScriptedResponder;
using testsupport::TempDir;

namespace {

// The columns of one line, read in full and counted only: both must agree.
QStringList ColumnsOf(const QString& line, const QString& delimiter)
{
    const Record counted = ReadRecord({line}, 0, delimiter, false);
    const Record read = ReadRecord({line}, 0, delimiter);
    EXPECT_EQ(counted.columnCount, read.columns.size()) << line.toStdString();
    EXPECT_EQ(read.columnCount, read.columns.size()) << line.toStdString();
    return read.columns;
}

TEST(ImportText, SplitsLinesLikeThePreview)
{
    struct Case {
        QString line, delimiter;
        QStringList columns;
    };
    const Case cases[] = {
        {"甲公司", ",", {"甲公司"}},
        {"a,b,", ",", {"a", "b"}},                 // a trailing delimiter gives no empty column
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,b,,", ",", {"a", "b", ""}},
        {"a\tb,c\"d", "\t", {"a", "b,c\"d"}},      // a quote inside a column is text; so are commas
        {"a  b", " ", {"a", "", "b"}},             // each blank separates
        {"a::b::", "::", {"a", "b"}},
        {"", ",", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnsOf(c.line, c.delimiter), c.columns) << c.line.toStdString();
    }

    EXPECT_EQ(DelimiterOf("<space>"), " ");
    EXPECT_EQ(DelimiterOf("<tab>"), "\t");
    EXPECT_EQ(DelimiterOf(";;"), ";;");
    EXPECT_EQ(DelimiterOf(""), "");
}

// Quoted columns, as Outlook Express and spreadsheets write them: a column that begins with a
// quote runs to its closing quote, delimiters and line breaks inside are its text, "" is one
// quote, and the quotes are not stored.
TEST(ImportText, AQuotedColumnRunsToItsClosingQuote)
{
    struct Case {
        QString line, delimiter;
        QStringList columns;
    };
    const Case cases[] = {
        {"\"甲,公司\",02-1111", ",", {"甲,公司", "02-1111"}},
        {"a,\"他說\"\"好\"\"\",b", ",", {"a", "他說\"好\"", "b"}},
        {"a,\"\",b", ",", {"a", "", "b"}},
        {"a,\"\"", ",", {"a", ""}},
        {"\"a,b\",", ",", {"a,b"}},               // a trailing delimiter still gives no empty column
        {"a,\"x\"y,b", ",", {"a", "xy", "b"}},       // text after the closing quote is kept
        {"a,b\"c,d\"", ",", {"a", "b\"c", "d\""}},  // a quote inside a column is text
        {" \"a,b\"", ",", {" \"a", "b\""}},          // so is one after a blank
        {"\"a\tb\"\tc", "\t", {"a\tb", "c"}},
        {"\"a b\" c", " ", {"a b", "c"}},
        {"\"a::b\"::c", "::", {"a::b", "c"}},
        {"a\"b\"c", "\"", {"a", "b", "c"}},        // a quote as the delimiter: no quoting
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnsOf(c.line, c.delimiter), c.columns) << c.line.toStdString();
    }

    // A line break inside quotes continues the column on the next line.
    const QStringList lines = {"1,\"台北市", "", "信義路\",02", "2,\"x\"", "3,\"never closed", "4"};
    const Record first = ReadRecord(lines, 0, ",");
    EXPECT_EQ(first.columns, (QStringList{"1", "台北市\r\n\r\n信義路", "02"}));  // line ends unknown: CR LF
    EXPECT_EQ(first.nextLine, 3);
    const Record second = ReadRecord(lines, 3, ",");
    EXPECT_EQ(second.columns, (QStringList{"2", "x"}));
    const Record third = ReadRecord(lines, 4, ",");
    EXPECT_TRUE(third.unclosed);
    EXPECT_EQ(FirstTooWideLine(lines, ",").value().line, 5);
    EXPECT_TRUE(FirstTooWideLine(lines, ",").value().unclosed);
    EXPECT_EQ(TooWideLineMessage({5, 2, true}), "第 5 行的欄位以引號開頭，到檔案結尾都沒有對應的結束引號，無法轉換。");
}

// A line may have at most 1000 columns: far more than the customer table can take, and the
// count of a wide line is found at once.
TEST(ImportText, TheFirstLineWiderThanAPreviewIsFound)
{
    const auto columns = [](qsizetype n) { return QString(n - 1, QLatin1Char(',')) + QLatin1Char('x'); };
    struct Case {
        QStringList lines;
        long line;  // 0: none too wide
        qsizetype count;
    };
    const Case cases[] = {
        {{"a,b", columns(1000), columns(1000) + ","}, 0, 0},
        {{"a,b", "", columns(1001), columns(40000)}, 3, 1001},
        {{"\"a,\",\"b", "c\"," + columns(1000)}, 1, 1002},  // a record over two lines, counted whole
        {{columns(32000)}, 1, 32000},
        {{columns(74490)}, 1, 74490},
    };
    for (const Case& c : cases) {
        QElapsedTimer clock;
        clock.start();
        const std::optional<WideLine> wide = FirstTooWideLine(c.lines, ",");
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(wide ? wide->line : 0, c.line);
        EXPECT_EQ(wide ? wide->columns : 0, c.count);
    }
    EXPECT_EQ(TooWideLineMessage({1, 32000}), "第 1 行有 32000 個欄位，預覽最多只能對應 1000 個欄位，無法轉換。");
}

TEST(ImportText, GetWordCountsBytesAndNeverSplitsACharacter)
{
    struct Case {
        QString text;
        short position, count;
        QString word;
        short after;
    };
    const Case cases[] = {
        {"abcdef", 1, 4, "abcd", 5},
        {"台北市", 1, 4, "台北", 3},
        {"台北市", 1, 5, "台北", 3},     // half a character is left out
        {"A台北", 1, 2, "A", 2},
        {"A台北", 2, 4, "台北", 4},
        {"台北", 1, 0, "", 1},
        {"ab", 1, 8, "ab", 3},
    };
    for (const Case& c : cases) {
        short position = c.position;
        EXPECT_EQ(GetWord(c.text, position, c.count), c.word) << c.text.toStdString() << " " << c.count;
        EXPECT_EQ(position, c.after) << c.text.toStdString() << " " << c.count;
    }
}

TEST(ImportText, ReadsUtf8OrCodePage950WithAnyLineEnd)
{
    const QString text = QStringLiteral("台北,02-1234\r\n\r\n高雄,07-5678\n最後一行");
    const QStringList expected = {"台北,02-1234", "", "高雄,07-5678", "最後一行"};
    EXPECT_EQ(SplitTextLines(vb::ToCp950(text)).lines, expected);
    EXPECT_EQ(SplitTextLines(text.toUtf8()).lines, expected);
    EXPECT_EQ(SplitTextLines(QByteArray("\xEF\xBB\xBF") + text.toUtf8() + "\r\n").lines, expected);
    // CR alone ends a line too, in either encoding.
    const QString crOnly = QStringLiteral("甲公司,1\r乙公司,2\r\r丙公司,3\r");
    const QStringList three = {"甲公司,1", "乙公司,2", "", "丙公司,3"};
    EXPECT_EQ(SplitTextLines(vb::ToCp950(crOnly)).lines, three);
    EXPECT_EQ(SplitTextLines(crOnly.toUtf8()).lines, three);
}

// The encoding is decided once for the whole file.  A Big5 line whose bytes happen to be valid
// UTF-8 (羅蘇簡0 is C3 B9 C4 AC C2 B2 30 in Big5) is still Big5 in a Big5 file.
TEST(ImportText, AFileIsReadInOneEncoding)
{
    QStringList customers;
    for (int i = 1; i <= 300; ++i)
        customers << (i == 201 ? QStringLiteral("羅蘇簡0,聶羅") : i == 202 ? QStringLiteral("聶羅,羅") : QStringLiteral("客戶%1,台北市").arg(i));
    const QByteArray big5 = vb::ToCp950(customers.join("\r\n") + "\r\n");
    ASSERT_TRUE(vb::IsValidUtf8(vb::ToCp950(customers[200])));
    const TextLines read = SplitTextLines(big5);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.encoding, TextEncoding::Big5);
    EXPECT_EQ(read.lines, customers);
    EXPECT_EQ(EncodingName(read.encoding), "Big5");

    struct Case {
        QByteArray bytes;
        TextEncoding encoding;
        QStringList lines;
    };
    const Case cases[] = {
        {QStringLiteral("台北,1\n羅蘇簡0").toUtf8(), TextEncoding::Utf8, {"台北,1", "羅蘇簡0"}},
        {QByteArray("\xEF\xBB\xBF") + QStringLiteral("聶羅").toUtf8(), TextEncoding::Utf8, {"聶羅"}},
        {QByteArray("a,b\nc"), TextEncoding::Utf8, {"a,b", "c"}},
        // A small Big5 file whose bytes are all valid UTF-8: its UTF-8 reading ("ùĬ²0") is no
        // name list, its Big5 reading is, so it is Big5.
        {vb::ToCp950(QStringLiteral("羅蘇簡0\n聶羅")), TextEncoding::Big5, {"羅蘇簡0", "聶羅"}},
        {vb::ToCp950(QStringLiteral("羅蘇簡0,羅蘇簡0,02,聶羅,羅蘇簡,簡")), TextEncoding::Big5, {"羅蘇簡0,羅蘇簡0,02,聶羅,羅蘇簡,簡"}},
        // User-defined characters (造字) of a Big5 file.
        {QByteArray("\xA4\xFD\xFA\xA1\xA9\xFA" "g,\xB3\xAF\x8E\x41\xB5\xD8"), TextEncoding::Big5, {"王\uE03F明g,陳\uE312華"}},
    };
    for (const Case& c : cases) {
        const TextLines r = SplitTextLines(c.bytes);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.encoding, c.encoding) << c.bytes.toHex().toStdString();
        EXPECT_EQ(r.lines, c.lines);
    }
    EXPECT_EQ(EncodingName(TextEncoding::Utf8), "UTF-8");

    // A line pasted from a UTF-8 file into a Big5 one is not read as UTF-8 on its own: refused,
    // never stored garbled; and a file marked UTF-8 with a line that is not.
    const QByteArray mixed = vb::ToCp950(QStringLiteral("台北市,忠孝東路\r\n")) + QStringLiteral("高雄市,中山路\r\n").toUtf8();
    const TextLines refused = SplitTextLines(mixed);
    EXPECT_EQ(refused.status, TextLines::BadLine);
    EXPECT_TRUE(refused.lines.isEmpty());
    EXPECT_EQ(ReadFailureMessage(refused), "文字檔不是 UTF-8（第 1 行不是），也不是 Big5（第 2 行不是），無法轉換。");
    // The encoding the user chose: read in it, or refused naming the line and the other choice.
    const TextLines asUtf8 = SplitTextLines(vb::ToCp950(QStringLiteral("羅蘇簡0")), {}, TextEncoding::Utf8);
    ASSERT_TRUE(asUtf8.ok());
    EXPECT_EQ(asUtf8.lines, QStringList{QStringLiteral("ùĬ²0")});
    const TextLines notUtf8 = SplitTextLines(vb::ToCp950(QStringLiteral("台北市")), {}, TextEncoding::Utf8);
    EXPECT_EQ(notUtf8.status, TextLines::BadLine);
    EXPECT_EQ(ReadFailureMessage(notUtf8), "第 1 行的文字不是 UTF-8，無法以 UTF-8 讀取。請改選 Big5 再試一次。");
    const TextLines notBig5 = SplitTextLines(QStringLiteral("ok\n高雄市").toUtf8(), {}, TextEncoding::Big5);
    EXPECT_EQ(notBig5.status, TextLines::BadLine);
    EXPECT_EQ(ReadFailureMessage(notBig5), "第 2 行的文字不是 Big5，無法以 Big5 讀取。請改選 UTF-8 再試一次。");
    const TextLines guessedAgain = SplitTextLines(vb::ToCp950(QStringLiteral("台北市")), {}, TextEncoding::Big5);
    ASSERT_TRUE(guessedAgain.ok());
    EXPECT_FALSE(guessedAgain.chosen);
    const TextLines marked = SplitTextLines(QByteArray("\xEF\xBB\xBF") + "ok\n" + vb::ToCp950(QStringLiteral("台北市")));
    EXPECT_EQ(marked.status, TextLines::BadLine);
    EXPECT_EQ(ReadFailureMessage(marked), "文字檔以 UTF-8 標記開頭，但第 2 行的文字不是 UTF-8，無法轉換。");

    // Reading can be stopped part way.
    QByteArray many;
    for (int i = 0; i < 5000; ++i)
        many += "a,b\n";
    int calls = 0;
    const TextLines stopped = SplitTextLines(many, [&](qint64 done, qint64 total) {
        EXPECT_LE(done, total);
        return ++calls < 2;
    });
    EXPECT_EQ(stopped.status, TextLines::Cancelled);
    EXPECT_EQ(calls, 2);
}

// A control character other than tab (a NUL from a UTF-16 file or a damaged one, an escape, a
// C1 code) is refused with its line, in either encoding; tabs are text.
TEST(ImportText, ControlCharactersAreRefusedWithTheirLine)
{
    struct Case {
        QByteArray bytes;
        long line;
        QString message;
    };
    const Case cases[] = {
        {QByteArray("\xE7\x94\xB2,1\n\xE4\xB8\x99\xE5\x85\xAC\x00\xE5\x8F\xB8,2\n", 19), 2, "第 2 行有控制字元 (0x00)，無法轉換。"},
        {vb::ToCp950(QStringLiteral("台北,1\r\n")) + "x\x1b[0m,2", 2, "第 2 行有控制字元 (0x1b)，無法轉換。"},
        {QByteArray("a,\x7f"), 1, "第 1 行有控制字元 (0x7f)，無法轉換。"},
        {QByteArray("ok\n\xC2\x85\n"), 2, "第 2 行有控制字元 (0x85)，無法轉換。"},
        {QByteArray("a\0,\0b\0", 7), 1, "第 1 行有控制字元 (0x00)，無法轉換。"},  // UTF-16 without its mark
        {QByteArray("a\x0c"), 1, "第 1 行有控制字元 (0x0c)，無法轉換。"},
    };
    for (const Case& c : cases) {
        const TextLines r = SplitTextLines(c.bytes);
        EXPECT_EQ(r.status, TextLines::ControlCharacter) << c.bytes.toHex().toStdString();
        EXPECT_EQ(r.badLine, c.line);
        EXPECT_TRUE(r.lines.isEmpty());
        EXPECT_EQ(ReadFailureMessage(r), c.message);
    }
    EXPECT_EQ(SplitTextLines(QByteArray("a\tb\n")).lines, QStringList{"a\tb"});
    // A UTF-16 file with its mark is neither UTF-8 nor Big5.
    EXPECT_EQ(SplitTextLines(QByteArray("\xFF\xFE" "a\0,\0", 6)).status, TextLines::BadLine);
}

namespace {

// Runs fn in a child process that may use at most 1 GB (where no sanitizer has reserved its
// shadow memory) and is ended after `ms`: its exit code, or -1 when it had to be ended (it hung)
// or died.
int InChildWithin(int ms, const std::function<int()>& fn)
{
    const pid_t pid = fork();
    if (pid == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
        setrlimit(RLIMIT_AS, &limit);
#endif
        _exit(fn());
    }
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > ms) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Only an ordinary file is read: a named pipe, an endless device and a folder are refused at
// once, as a missing file is; a file is read to the size it had when opened.
TEST(ImportText, OnlyOrdinaryFilesAreOpenedAndReadToAnEnd)
{
    TempDir dir;
    const QString fifo = dir.file("pipe.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir.path(), dir.file("missing.txt"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(InChildWithin(5000, [&] { return int(ReadTextLines(path).status); }), int(TextLines::CannotOpen));
    }
    // A file larger than any customer list (sparse: it takes no room) is refused unread.
    QFile huge(dir.file("huge.txt"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(kMostTextFileBytes + 1));
    huge.close();
    const TextLines tooLarge = ReadTextLines(huge.fileName());
    EXPECT_EQ(tooLarge.status, TextLines::TooLarge);
    EXPECT_EQ(ReadFailureMessage(tooLarge), "文字檔超過 512 MB，無法轉換。");

    const QString file = dir.write("ok.txt", vb::ToCp950(QStringLiteral("台北,1\n")));
    const TextLines read = ReadTextLines(file);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.lines, QStringList{"台北,1"});
    EXPECT_EQ(read.encoding, TextEncoding::Big5);
}

class ImportRun : public CustomerDb {
protected:
    // Runs the import of the lines with one caption per previewed column.
    ImportOutcome run(const QStringList& lines, const QStringList& captions, const QString& delimiter = ",",
                      const QList<LineEnd>& ends = {})
    {
        fields = GetFields(gConn, QStringLiteral("RV12"));
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT *FROM RV12"), gConn, db::adOpenDynamic, db::adLockPessimistic);
        return ImportLines(rs, fields, lines, delimiter, captions, {}, ends);
    }
    QVector<ImportField> fields;
};

TEST_F(ImportRun, FieldListCaptionsWidthsAndTheChooser)
{
    fields = GetFields(gConn, QStringLiteral("RV12"));
    ASSERT_EQ(fields.last().name, QStringLiteral("總序"));
    auto field = [&](const QString& name) {
        for (const ImportField& f : fields)
            if (f.name == name)
                return f;
        return ImportField{};
    };
    EXPECT_EQ(field("RV121").caption, "客戶簡稱");
    EXPECT_EQ(field("RV121").width, 10);
    EXPECT_EQ(field("RV1213").width, 255);   // memo
    EXPECT_EQ(field("發票狀況").width, 8);   // small integer
    EXPECT_EQ(field("類別").caption, "類別");
    EXPECT_EQ(CheangChineseName("rv1217"), "網址");

    const QStringList all = ChooserCaptions(fields);
    EXPECT_EQ(all.size(), fields.size() - 1);
    EXPECT_FALSE(all.contains("總序"));
    const QStringList rest = ChooserCaptions(fields, {"客戶簡稱", "電話"});
    EXPECT_EQ(rest.size(), all.size() - 2);
    EXPECT_FALSE(rest.contains("客戶簡稱"));

    EXPECT_EQ(GetFieldID(fields, "客戶代號"), 0);
    EXPECT_EQ(GetFieldID(fields, "總序"), 1000);
    EXPECT_EQ(GetFieldID(fields, "電話 "), 1000);
}

TEST_F(ImportRun, MapsCutsConvertsAndNumbersEveryLine)
{
    gConn.Execute(QStringLiteral("Insert Into RV12 (RV120, RV121) Values ('000007', '舊客戶')"));
    const QStringList lines = {
        // code (overwritten), short name (over-long Chinese), dropped, a Long number, address
        "X1\t台灣大哥大股份有限公司\tskip\t12abc\t台北市\"信義\"路, 5 段",
        "",
        "X2\t甲乙\tskip\t123456789",     // fewer columns: the address keeps its default
        "X3\tA台北市政府\t\tno number\t高雄市",
        "X4\tA台北市政府都市發展局",  // the last column of its line: cut to 10 characters
    };
    const ImportOutcome outcome = run(lines, {"客戶代號", "客戶簡稱", "", "建檔日", "公司地址"}, "\t");
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.added, 4);
    EXPECT_EQ(ResultMessage(outcome), "新增 4 筆記錄。失敗0 筆記錄。");
    EXPECT_FALSE(gConn.InTransaction());
    EXPECT_EQ(rows("Select RV120, RV121, 建檔日, RV128 From RV12 Where RV120 > '000007' Order By RV120"),
              (QStringList{"000008|台灣大哥大|12|台北市\"信義\"路, 5 段",
                           "000009|甲乙|12345678|",
                           "000010|A台北市政|0|高雄市",
                           "000011|A台北市政府都市發展||"}));
}

// An Outlook Express export: quoted columns are stored without their quotes, a doubled quote as
// one, a line break inside quotes as a line of the memo.
// A line break inside quotes is kept as the file has it: CR LF in a Windows file.
TEST_F(ImportRun, QuotedColumnsAreStoredWithoutTheirQuotes)
{
    const QStringList lines = {
        "\"王小明,經理\",02-2345-6789,\"台北市信義區\"\"101\"\"大樓\",\"第一行",
        "第二行",
        "第三行\"",
        "乙公司,\"\",桃園市,",
        "",
        "丙公司,03-1111,\"新竹市, 東區\"",
    };
    const struct {
        const char* what;
        QByteArray bytes;
        const char* note;
    } files[] = {
        {"CR LF", vb::ToCp950(lines.join("\r\n") + "\r\n"), "第一行\r\n第二行\r\n第三行"},
        {"LF", lines.join("\n").toUtf8(), "第一行\n第二行\n第三行"},
        {"CR", vb::ToCp950(lines.join("\r")), "第一行\r第二行\r第三行"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        gConn.Execute(QStringLiteral("Delete From RV12"));
        const TextLines read = SplitTextLines(file.bytes);
        ASSERT_TRUE(read.ok());
        const ImportOutcome outcome = run(read.lines, {"客戶全銜", "電話", "公司地址", "備註說明"}, ",", read.ends);
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        EXPECT_EQ(outcome.added, 3);
        EXPECT_EQ(rows("Select 客戶全銜, RV123, RV128, RV1213 From RV12 Order By RV120"),
                  (QStringList{QStringLiteral("王小明,經理|02-2345-6789|台北市信義區\"101\"大樓|") + QString::fromUtf8(file.note),
                               "乙公司||桃園市|", "丙公司|03-1111|新竹市, 東區|"}));
    }
}

TEST_F(ImportRun, AnyFailingLineRollsTheWholeFileBack)
{
    struct Case {
        QStringList lines;
        QStringList captions;
        QString error;
    };
    const Case cases[] = {
        {{"甲,02", "乙,03,多一欄"}, {"客戶簡稱", "電話"}, "第 2 行有 3 個欄位，比預覽的 2 個欄位多"},
        {{"甲,02"}, {"客戶簡稱", "手機"}, "「手機」不是資料庫的欄位"},
        {{"甲,02"}, {"客戶簡稱", "總序"}, "「總序」不是資料庫的欄位"},
        // Columns are counted as read: a quoted delimiter is no column, and a record over two
        // lines is named by its first.
        {{"\"甲,公司\",02", "乙,\"03,04\",多"}, {"客戶簡稱", "電話"}, "第 2 行有 3 個欄位，比預覽的 2 個欄位多"},
        {{"1,\"a", "b\",2", "x,y,z,w"}, {"客戶簡稱", "電話", "公司地址"}, "第 3 行有 4 個欄位，比預覽的 3 個欄位多"},
        {{"甲,02", "乙,\"03"}, {"客戶簡稱", "電話"}, "第 2 行的欄位以引號開頭，到檔案結尾都沒有對應的結束引號，無法轉換。"},
    };
    for (const Case& c : cases) {
        const ImportOutcome outcome = run(c.lines, c.captions);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(count("RV12"), 0);
        EXPECT_FALSE(gConn.InTransaction());
    }
    EXPECT_EQ(FailureMessage("錯誤"), "錯誤\n\r請修正後再試一次");
}

TEST_F(ImportRun, AStoppedRunRollsBackAndReportsItsProgress)
{
    gConn.Execute(QStringLiteral("Insert Into RV12 (RV120, RV121) Values ('000007', '舊客戶')"));
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("客戶%1").arg(i);
    fields = GetFields(gConn, QStringLiteral("RV12"));
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT *FROM RV12"), gConn, db::adOpenDynamic, db::adLockPessimistic);
    qint64 last = 0;
    const ImportOutcome stopped = ImportLines(rs, fields, lines, ",", {"客戶簡稱"}, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 1000);
        EXPECT_GT(done, last);
        last = done;
        return done < 512;
    });
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(last, 512);
    EXPECT_FALSE(gConn.InTransaction());
    EXPECT_EQ(rows("Select RV120 From RV12"), QStringList{"000007"});

    // Run to the end, the last call reports the whole file.
    rs.Requery();
    const ImportOutcome done = ImportLines(rs, fields, lines, ",", {"客戶簡稱"}, [&](qint64 d, qint64) {
        last = d;
        return true;
    });
    ASSERT_TRUE(done.ok) << done.error.toStdString();
    EXPECT_EQ(last, 1000);
    EXPECT_EQ(count("RV12"), 1001);
    EXPECT_EQ(GetCustomerNewNo(), "01008");
}

TEST_F(ImportRun, TenThousandLinesInCodePage950AndUtf8GiveTheSameRows)
{
    QStringList lines;
    for (int i = 1; i <= 10000; ++i)
        lines << QStringLiteral("捷錄%1號科技股份有限公司,(02)2345-%1,台北市中正區重慶南路一段%1號,備註：第%1筆")
                     .arg(i);
    const QStringList captions = {"客戶簡稱", "電話", "公司地址", "備註說明"};
    const QString select = QStringLiteral("Select RV120, RV121, RV123, RV128, RV1213 From RV12 Order By RV120");

    TempDir dir;
    const QString big5 = dir.write("big5.txt", vb::ToCp950(lines.join("\r\n") + "\r\n"));
    const QString utf8 = dir.write("utf8.txt", (lines.join("\n")).toUtf8());

    QStringList first;
    for (const QString& file : {big5, utf8}) {
        gConn.Execute(QStringLiteral("Delete From RV12"));
        const TextLines read = ReadTextLines(file);
        ASSERT_TRUE(read.ok());
        QElapsedTimer timer;
        timer.start();
        const ImportOutcome outcome = run(read.lines, captions);
        const qint64 ms = std::max<qint64>(timer.elapsed(), 1);
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        EXPECT_EQ(outcome.added, 10000);
        std::cout << "[ import ] " << file.section('/', -1).toStdString() << ": 10000 rows in " << ms << " ms, "
                  << (10000 * 1000 / ms) << " rows/s\n";
        const QStringList got = rows(select);
        if (first.isEmpty())
            first = got;
        else
            EXPECT_EQ(got, first);
    }
    ASSERT_EQ(first.size(), 10000);
    EXPECT_EQ(first.first(), "000001|捷錄1號科|(02)2345-1|台北市中正區重慶南路一段1號|備註：第1筆");
    EXPECT_EQ(first.last().section('|', 0, 1), "10000|捷錄10000");
    for (const QString& row : first)
        ASSERT_LE(vb::ByteLen(row.section('|', 1, 1)), 10) << row.toStdString();
}

// ---- The window -------------------------------------------------------------------------------

class ImportWindow : public CustomerDb {};

TEST_F(ImportWindow, PreviewMapAndRun)
{
    ScriptedResponder user;
    frmImpDB2 window;
    EXPECT_EQ(window.txtTextFile->text(), folder.file("test1.txt"));
    EXPECT_EQ(window.cboDelimiter->currentText(), ",");
    EXPECT_EQ(window.Combo2->currentText(), "客戶資料管理");
    EXPECT_EQ(window.Pages->currentIndex(), 0);

    // Browse: a cancel keeps the path, a choice replaces it.
    const QString file = folder.write("customers.txt", vb::ToCp950("\"甲公司\",02-1111,台北市\r\n乙公司,03-2222\r\n"));
    user.openFile("");
    window.Command4->click();
    EXPECT_EQ(window.txtTextFile->text(), folder.file("test1.txt"));
    user.openFile(file);
    window.Command4->click();
    EXPECT_EQ(window.txtTextFile->text(), file);
    EXPECT_EQ(user.fileDialogTitles, QStringList(2, "選取要轉換的文字檔"));

    window.Command1->click();
    EXPECT_TRUE(window.Command1->isHidden());
    EXPECT_EQ(window.cboEncoding->currentText(), "Big5");
    ASSERT_EQ(window.Text1.size(), 3u);
    EXPECT_EQ(window.Text1[0]->text(), "甲公司");  // its quotes are not part of it
    EXPECT_EQ(window.Text1[2]->text(), "台北市");
    EXPECT_EQ(window.LastColumnIndex, 2);

    // The chooser offers what no other column took, never the identity column.
    window.Text2[0]->setText("客戶簡稱");
    window.Text2_GotFocus(1);
    QStringList offered;
    for (int i = 0; i < window.Combo1->count(); ++i)
        offered << window.Combo1->itemText(i);
    EXPECT_FALSE(offered.contains("客戶簡稱"));
    EXPECT_FALSE(offered.contains("總序"));
    EXPECT_TRUE(offered.contains("電話"));
    window.Combo1->setEditText("電話");
    window.Combo1_LostFocus();
    EXPECT_EQ(window.Text2[1]->text(), "電話");

    user.answer(ui::Answer::OK);
    window.cmdImport->click();
    EXPECT_EQ(user.texts(), QStringList{"新增 2 筆記錄。失敗0 筆記錄。"});
    EXPECT_EQ(rows("Select RV120, RV121, RV123, RV128 From RV12 Order By RV120"),
              (QStringList{"000001|甲公司|02-1111|", "000002|乙公司|03-2222|"}));
    EXPECT_EQ(window.Pages->currentIndex(), 3);
    EXPECT_TRUE(window.cmdImport->isHidden());
    EXPECT_FALSE(window.Command5->isHidden());
    EXPECT_EQ(window.DataGrid2->model()->rowCount(), 2);
    EXPECT_EQ(ui::WaitCursorDepth(), 0);
}

// The preview names the encoding it read the file in, and lets the user choose the other: the
// preview is read again at once, and 開始轉換 reads the file in the encoding chosen.
TEST_F(ImportWindow, TheEncodingIsChosenInThePreview)
{
    const QString line = QStringLiteral("羅蘇簡0,羅蘇簡0,02,聶羅,羅蘇簡,簡");
    const QString file = folder.write("names.txt", vb::ToCp950(line + "\r\n"));
    const QString utf8Reading = QString::fromUtf8(vb::ToCp950(QStringLiteral("羅蘇簡0")));
    const auto choose = [](frmImpDB2& window, const char* name) {
        const int index = window.cboEncoding->findText(QString::fromUtf8(name));
        window.cboEncoding->setCurrentIndex(index);
        emit window.cboEncoding->activated(index);
    };
    for (const char* runIn : {"Big5", "UTF-8"}) {
        SCOPED_TRACE(runIn);
        gConn.Execute(QStringLiteral("Delete From RV12"));
        ScriptedResponder user;
        frmImpDB2 window;
        EXPECT_FALSE(window.cboEncoding->isEnabled());
        window.txtTextFile->setText(file);
        window.Command1->click();
        EXPECT_EQ(window.lblEncoding->text(), "文字檔編碼：");
        EXPECT_TRUE(window.cboEncoding->isEnabled());
        EXPECT_EQ(window.cboEncoding->currentText(), "Big5");
        ASSERT_EQ(window.Text1.size(), 6u);
        EXPECT_EQ(window.Text1[0]->text(), "羅蘇簡0");
        EXPECT_EQ(window.Text1[3]->text(), "聶羅");
        choose(window, "UTF-8");
        EXPECT_EQ(window.Text1[0]->text(), utf8Reading);
        choose(window, "Big5");
        EXPECT_EQ(window.Text1[0]->text(), "羅蘇簡0");
        choose(window, runIn);
        window.Text2[0]->setText("客戶簡稱");
        user.answer(ui::Answer::OK);
        window.cmdImport->click();
        EXPECT_EQ(user.texts(), QStringList{"新增 1 筆記錄。失敗0 筆記錄。"});
        EXPECT_EQ(rows("Select RV121 From RV12"), QStringList{runIn == std::string("Big5") ? QStringLiteral("羅蘇簡0") : utf8Reading});
    }

    // A file the other encoding cannot read: said, and the preview stays as it was.
    const QString big5Only = folder.write("big5.txt", vb::ToCp950(QStringLiteral("台北市,1\r\n")));
    ScriptedResponder user;
    frmImpDB2 window;
    window.txtTextFile->setText(big5Only);
    window.Command1->click();
    EXPECT_EQ(window.cboEncoding->currentText(), "Big5");
    user.answer(ui::Answer::OK);
    choose(window, "UTF-8");
    EXPECT_EQ(user.texts(), QStringList{"第 1 行的文字不是 UTF-8，無法以 UTF-8 讀取。請改選 Big5 再試一次。"});
    EXPECT_EQ(window.cboEncoding->currentText(), "Big5");
    EXPECT_EQ(window.Text1[0]->text(), "台北市");
}

TEST_F(ImportWindow, FailuresAreReportedAndLeaveTheRunButton)
{
    const QString file = folder.write("c.txt", QByteArray("甲,1\n乙,2,3\n"));
    struct Case {
        QString path, delimiter;
        QString message;
    };
    const Case cases[] = {
        {file, "", "請選擇分隔符號。"},
        {folder.file("missing.txt"), ",", "開啟文字檔錯誤。"},
        {folder.path(), ",", "開啟文字檔錯誤。"},
        {file, ",", "第 2 行有 3 個欄位，比預覽的 2 個欄位多\n\r請修正後再試一次"},
        {folder.write("nul.txt", QByteArray("甲,1\n丙公\0司,2\n", 19)), ",", "第 2 行有控制字元 (0x00)，無法轉換。"},
        {folder.write("quote.txt", QByteArray("甲,1\n\"乙,2\n")), ",", "第 2 行的欄位以引號開頭，到檔案結尾都沒有對應的結束引號，無法轉換。"},
    };
    for (const Case& c : cases) {
        ScriptedResponder user;
        frmImpDB2 window;
        window.txtTextFile->setText(file);
        window.Command1->click();
        window.Text2[0]->setText("客戶簡稱");
        window.txtTextFile->setText(c.path);
        window.cboDelimiter->setEditText(c.delimiter);
        user.answer(ui::Answer::OK);
        window.cmdImport->click();
        EXPECT_EQ(user.texts(), QStringList{c.message});
        EXPECT_FALSE(window.cmdImport->isHidden());
        EXPECT_EQ(count("RV12"), 0);
        EXPECT_EQ(ui::WaitCursorDepth(), 0);
    }
}

TEST_F(ImportWindow, TheRunCanBeStoppedFromItsProgressWindow)
{
    QByteArray text;
    for (int i = 0; i < 600; ++i)
        text += vb::ToCp950(QStringLiteral("客戶%1,02-%1\r").arg(i));  // CR alone ends each line
    const QString file = folder.write("many.txt", text);
    ScriptedResponder user;
    frmImpDB2 window;
    window.txtTextFile->setText(file);
    window.Command1->click();
    window.Text2[0]->setText("客戶簡稱");
    QTimer::singleShot(0, &window, [&] {
        ASSERT_TRUE(window.Progress1);
        window.Progress1->cancel();
    });
    user.answer(ui::Answer::OK);
    window.cmdImport->click();
    EXPECT_EQ(user.texts(), QStringList{"轉換已取消，資料並未轉入。"});
    EXPECT_EQ(count("RV12"), 0);
    EXPECT_FALSE(window.cmdImport->isHidden());
    EXPECT_FALSE(window.Progress1->isVisible());

    // Run again to the end: every CR-ended line is a customer.
    user.answer(ui::Answer::OK);
    window.cmdImport->click();
    EXPECT_EQ(user.texts().last(), "新增 600 筆記錄。失敗0 筆記錄。");
    EXPECT_EQ(count("RV12"), 600);
}

// A responder that keeps the event loop running while a message is up, as a real message box
// does, and notes whether a progress window came up meanwhile (over the message, hiding it).
class LingeringResponder : public ScriptedResponder {
public:
    ui::Answer onMessage(const ui::MessageCall& call) override
    {
        QTest::qWait(700);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
                progressOverMessage = true;
        return ScriptedResponder::onMessage(call);
    }
    bool progressOverMessage = false;
};

// A file of random bytes is refused at once, by preview and by run, and no progress window
// stays up over the refusal waiting for 取消.
TEST_F(ImportWindow, AFileOfRandomBytesIsRefusedAtOnce)
{
    std::mt19937 random(41);
    QByteArray bytes("\xff\x80");
    for (int i = 0; i < 200000; ++i)
        bytes += char(random() & 0xff);
    const QString file = folder.write("random.bin", bytes);
    const QString good = folder.write("good.txt", QByteArray("甲,1\n"));
    for (bool run : {false, true}) {
        LingeringResponder user;
        frmImpDB2 window;
        window.show();
        window.txtTextFile->setText(run ? good : file);
        if (run) {
            window.Command1->click();
            window.Text2[0]->setText("客戶簡稱");
            window.txtTextFile->setText(file);
        }
        user.answer(ui::Answer::OK);
        QElapsedTimer clock;
        clock.start();
        (run ? window.cmdImport : window.Command1)->click();
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(user.texts(), QStringList{"文字檔不是 UTF-8（第 1 行不是），也不是 Big5（第 1 行不是），無法轉換。"});
        EXPECT_FALSE(user.progressOverMessage) << (run ? "run" : "preview");
        EXPECT_FALSE(window.Progress1 && window.Progress1->isVisible());
        EXPECT_EQ(run ? window.cmdImport->isHidden() : window.Command1->isHidden(), false);
        EXPECT_EQ(count("RV12"), 0);
    }
}

namespace {

// The resident memory of this process, in kB.
long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

// A line of 74,490 columns (1.5 MB of commas and text), first or further down the file: the
// preview and the run refuse the file at once, naming the line and its count; no box is made
// for it and memory stays where it was.
TEST_F(ImportWindow, ALineWiderThanThePreviewIsRefusedAtOnce)
{
    QByteArray wide;
    for (int i = 1; i < 74490; ++i)
        wide += "abcdefghijklmnopqrs,";
    wide += "end";
    ASSERT_GT(wide.size(), 1400000);
    const QString first = folder.write("wide1.txt", wide + "\n甲,1\n");
    const QString third = folder.write("wide3.txt", "甲,1\n乙,2\n" + wide + "\n");
    const QString good = folder.write("good.txt", QByteArray("甲,1\n"));
    // 32,000 columns: below what the preview could once hold, far above what any mapping uses.
    const QString wide32k = folder.write("wide32k.txt", QByteArray(31999, ',') + "x\n");
    struct Case {
        QString file;
        bool run;
        int line;
        qsizetype columns = 74490;
    };
    const Case cases[] = {{first, false, 1}, {third, false, 3}, {third, true, 3}, {wide32k, false, 1, 32000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + (c.run ? " run" : " preview"));
        ScriptedResponder user;
        frmImpDB2 window;
        window.show();
        window.txtTextFile->setText(c.run ? good : c.file);
        if (c.run) {
            window.Command1->click();
            window.Text2[0]->setText("客戶簡稱");
            window.txtTextFile->setText(c.file);
        }
        const long before = ResidentKb();
        user.answer(ui::Answer::OK);
        QElapsedTimer clock;
        clock.start();
        (c.run ? window.cmdImport : window.Command1)->click();
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_LT(ResidentKb() - before, 100 * 1024);
        EXPECT_EQ(user.texts(), QStringList{TooWideLineMessage({c.line, c.columns})});
        EXPECT_LE(window.Text1.size(), 2u);
        EXPECT_FALSE((c.run ? window.cmdImport : window.Command1)->isHidden());
        EXPECT_EQ(count("RV12"), 0);
    }
}

// A preview of a few hundred columns builds at once, every column with its boxes.
TEST_F(ImportWindow, APreviewOfHundredsOfColumnsIsQuick)
{
    for (int columns : {300, 1000}) {
        QStringList line;
        for (int i = 1; i <= columns; ++i)
            line << QStringLiteral("欄%1").arg(i);
        const QString file = folder.write(QStringLiteral("cols%1.txt").arg(columns), vb::ToCp950(line.join(',') + "\r\n"));
        ScriptedResponder user;
        frmImpDB2 window;
        window.show();
        window.txtTextFile->setText(file);
        QElapsedTimer clock;
        clock.start();
        window.Command1->click();
        QCoreApplication::processEvents();
        const qint64 ms = clock.elapsed();
        std::cout << "[ preview ] " << columns << " columns in " << ms << " ms\n";
        EXPECT_LT(ms, columns == 300 ? 1500 : 5000);
        ASSERT_EQ(window.Text1.size(), size_t(columns));
        EXPECT_EQ(window.Text1.back()->text(), line.last());
        EXPECT_EQ(window.LastColumnIndex, columns - 1);
        EXPECT_TRUE(user.messages.empty());
    }
}

// Each opening from the menu is a fresh window, also when the one closed a moment ago has not
// been deleted yet: the preview and the run button are back, no old preview.
TEST_F(ImportWindow, EveryOpeningIsAFreshWindow)
{
    const QString file = folder.write("one.txt", QByteArray("甲,1\n"));
    ScriptedResponder user;
    MDIForm1 main;
    const auto shown = [&] {
        frmImpDB2* found = nullptr;
        for (frmImpDB2* w : main.findChildren<frmImpDB2*>())
            if (w->isVisible())
                found = w;
        return found;
    };
    main.ShowImport();
    frmImpDB2* first = shown();
    ASSERT_NE(first, nullptr);
    first->txtTextFile->setText(file);
    first->Command1->click();
    first->Text2[0]->setText("客戶簡稱");
    user.answer(ui::Answer::OK);
    first->cmdImport->click();
    ASSERT_FALSE(first->Command5->isHidden());
    first->Command5->click();
    EXPECT_EQ(shown(), nullptr);

    main.ShowImport();
    frmImpDB2* second = shown();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->Command1->isHidden());
    EXPECT_FALSE(second->cmdImport->isHidden());
    EXPECT_EQ(second->Text1.size(), 1u);
    EXPECT_TRUE(second->Text1[0]->text().isEmpty());
    EXPECT_EQ(second->Pages->currentIndex(), 0);
}

}  // namespace
