/*
 * Tests for the spreadsheet layer, which reads typed cells and sheet names from .xls workbooks and
 * writes .xlsx workbooks. XlsxBook is built on a target path, takes Write and WriteHeading calls
 * by zero-based row and column, and writes the file only on Save. Failures come out as
 * SpreadsheetError, which carries a number and a user-facing description; the helpers below turn a
 * throwing call into one of these. The xlsx checks read the saved parts back with the unzip
 * program and match their XML text.
 */
#include "platform/spreadsheet/Spreadsheet.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace spreadsheet;
using testsupport::TempDir;

namespace {

const QString kFirms = QStringLiteral(TESS_FIXTURES "/firms.xls");  // saved by LibreOffice Calc

// Runs f and returns the error number it threw, or 0 if it threw nothing, so callers must rely on
// every error number being nonzero. Each caught error must also carry a non-empty description.
long ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const SpreadsheetError& e) {
        EXPECT_FALSE(e.Description().isEmpty());
        return e.Number();
    }
    return 0;
}

// What a failure tells the user.
QString DescriptionOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const SpreadsheetError& e) {
        return e.Description();
    }
    // An empty string means f did not throw.
    return {};
}

// One part of a zip file, through the unzip program.
QString ZipPart(const QString& zip, const QString& part)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, part});
    // Waits at most ten seconds. A missing unzip program or a missing part gives an empty string,
    // which the callers treat as a failed check.
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(XlsReader, ReadsEveryCellOfASpreadsheetProgramsWorkbookTyped)
{
    const SheetRows s = ReadXlsSheet(kFirms, QStringLiteral("Sheet1"));
    ASSERT_EQ(s.columns, 8);
    ASSERT_EQ(s.rows.size(), 3u);
    for (const QVariantList& row : s.rows)
        ASSERT_EQ(row.size(), 8);

    const QVariantList& first = s.rows[0];
    EXPECT_EQ(first[0].toString(), QStringLiteral("台灣精密工業股份有限公司"));
    EXPECT_EQ(first[3].toString(), QStringLiteral("台北市中正區重慶南路一段122號"));
    // Numbers, dates and text each keep their own variant type, and the leading zeros of "000123"
    // survive because it stays a string.
    EXPECT_EQ(first[4].metaType().id(), QMetaType::Double);
    EXPECT_EQ(first[4].toDouble(), 12.0);
    EXPECT_EQ(first[5].metaType().id(), QMetaType::QDateTime);
    EXPECT_EQ(first[5].toDateTime().date(), QDate(2026, 1, 15));
    EXPECT_EQ(first[6].metaType().id(), QMetaType::QString);
    EXPECT_EQ(first[6].toString(), QStringLiteral("000123"));

    EXPECT_TRUE(s.rows[1][1].isNull());  // the empty chairman cell
    EXPECT_EQ(s.rows[1][4].toDouble(), 3.5);
    EXPECT_EQ(s.rows[1][7].toString(), QStringLiteral("五"));
    EXPECT_EQ(s.rows[2][4].toDouble(), -7.0);
    EXPECT_EQ(s.rows[2][5].toDateTime().date(), QDate(1999, 2, 28));
    EXPECT_TRUE(s.rows[2][7].isNull());
}

TEST(XlsReader, FindsSheetsByNameWhateverTheLetterCase)
{
    EXPECT_EQ(XlsSheetNames(kFirms), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("客戶")}));
    const SheetRows other = ReadXlsSheet(kFirms, QStringLiteral("客戶"));
    ASSERT_EQ(other.rows.size(), 1u);
    EXPECT_EQ(other.rows[0], (QVariantList{QStringLiteral("甲"), QStringLiteral("乙")}));
    // "SHEET1" finds "Sheet1", so sheet lookup ignores letter case.
    EXPECT_EQ(ReadXlsSheet(kFirms, QStringLiteral("SHEET1")).rows.size(), 3u);
}

TEST(XlsReader, ReportsWhatCannotBeRead)
{
    TempDir dir;
    // A CSV text under an .xls name, so the file exists but is not a workbook.
    const QString text = dir.write(QStringLiteral("list.xls"), "code,name\r\n001,甲\r\n");
    const struct {
        QString path, sheet;
        long error;
    } cases[] = {
        {dir.file(QStringLiteral("missing.xls")), QStringLiteral("Sheet1"), kFileNotFound},
        {text, QStringLiteral("Sheet1"), kNotAWorkbook},
        {kFirms, QStringLiteral("Sheet9"), kSheetNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { ReadXlsSheet(c.path, c.sheet); }), c.error) << c.path.toStdString();
}

TEST(XlsxBook, WritesTypedCellsAndAFormattedHeading)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) << "scripts/setup installs unzip";
    TempDir dir;
    const QString path = dir.file(QStringLiteral("list.xlsx"));
    XlsxBook book(path);
    book.WriteHeading(0, 0, QStringLiteral("客戶編號"));
    book.WriteHeading(0, 1, QStringLiteral("金額"));
    book.WriteHeading(0, 2, QStringLiteral("建檔日"));
    book.Write(1, 0, QStringLiteral("000123"));
    book.Write(1, 1, 12.5);
    book.Write(1, 2, QDate(2026, 1, 15));
    book.Write(2, 0, QVariant());        // Null: no cell
    book.Write(2, 1, qint64(7));
    book.Save();

    const QString sheet = ZipPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString styles = ZipPart(path, QStringLiteral("xl/styles.xml"));
    // Guards against a missing unzip, which would make every later contains check fail for the
    // wrong reason.
    ASSERT_FALSE(sheet.isEmpty());
    // The code is a text cell, so its leading zeros survive.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"A2\"[^>]*t=\"inlineStr\"><is><t>000123</t>"))));
    EXPECT_TRUE(sheet.contains(QStringLiteral("客戶編號")));
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"B2\"[^>]*><v>12.5</v>"))));
    // Dates are stored as day numbers from 1899-12-30, so 2026-01-15 is 46037, and they carry a
    // style index that points at the date format checked below.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"C2\" s=\"\\d+\"><v>46037</v>"))));
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"B3\"[^>]*><v>7</v>"))));
    // A null QVariant leaves no cell element at all, not an empty one.
    EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"A3\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("FF00CCFF")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<b/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("yyyy/mm/dd")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<left style=\"thin\">")));
}

TEST(XlsxBook, ColumnsAreAsWideAsTheirLongestText)
{
    TempDir dir;
    XlsxBook book(dir.file(QStringLiteral("list.xlsx")));
    book.WriteHeading(0, 0, QStringLiteral("No"));
    book.WriteHeading(0, 1, QStringLiteral("名稱"));
    book.WriteHeading(0, 2, QStringLiteral("備註"));
    book.Write(1, 0, QStringLiteral("1234567890"));
    book.Write(1, 1, QStringLiteral("台灣精密工業"));  // six wide characters
    book.Write(2, 1, QStringLiteral("abc"));
    // Ten narrow characters need a width above 10.
    EXPECT_GT(book.ColumnWidth(0), 10.0);
    // The expected width counts each wide character as two, so six of them must exceed 12.
    EXPECT_GT(book.ColumnWidth(1), 12.0);
    // Column 2 holds only its two-character heading.
    EXPECT_LT(book.ColumnWidth(2), book.ColumnWidth(1));
    EXPECT_EQ(book.ColumnWidth(3), 0.0);  // never written
}

TEST(XlsxBook, AFailedSaveLeavesTheExistingFileAlone)
{
    TempDir dir;
    const QString path = dir.write(QStringLiteral("list.xlsx"), "earlier export");
    const auto tooLong = [&] {
        XlsxBook book(path);
        // Cell text is limited to 32767 characters, so this must fail at Save.
        book.Write(0, 0, QString(40000, QLatin1Char('x')));  // longer than a cell may hold
        book.Save();
    };
    EXPECT_NE(ErrorOf(tooLong), 0);
    // The old file keeps its bytes because Save failed before replacing it.
    EXPECT_EQ(dir.read(QStringLiteral("list.xlsx")), QByteArray("earlier export"));
    // QDir::Hidden is needed because temporaries are dot files. Exactly one file left means the
    // failed save's temporary was removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left

    // The constructor alone must throw when the folder does not exist.
    const auto noFolder = [&] { XlsxBook none(dir.file(QStringLiteral("no/such/folder/list.xlsx"))); };
    EXPECT_NE(ErrorOf(noFolder), 0);

    // Said in the user's words, with what to do.
    EXPECT_TRUE(DescriptionOf(tooLong).contains(QStringLiteral("32767")));
    EXPECT_TRUE(DescriptionOf(noFolder).startsWith(QStringLiteral("無法建立 Excel 檔案")));
}

// A write that was killed leaves its temporary; the next write into that folder removes it and
// any other workbook's a killed write left, whatever the name, but not the temporary of a write
// still going on, nor a file that only looks alike.
TEST(XlsxBook, TheNextWriteRemovesWhatAKilledWriteLeft)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("big.xlsx"));
    dir.write(QStringLiteral(".big.xlsx.lSdxzg"), QByteArray(4096, 'x'));  // left by a killed export
    dir.write(QStringLiteral(".other.xlsx.abcdef"), "");                    // killed before its first byte
    // This file's expected removal shows the .xlsx match ignores case.
    dir.write(QStringLiteral(".客戶.XLSX.Ab12Cd"), "PK\x03\x04 half");
    // This file is expected to be removed for its zip signature even though its name lacks .xlsx.
    dir.write(QStringLiteral(".list.2026.q7Rt0P"), "PK\x03\x04 a workbook named without .xlsx");
    dir.write(QStringLiteral(".big.xlsx.keep"), "not ours");
    // This file is kept even though its suffix fits, since it has neither an .xlsx name nor a zip
    // signature.
    dir.write(QStringLiteral(".notes.txt.abcdef"), "a text file's, not a workbook");
    dir.write(QStringLiteral(".other.xlsx.abc-ef"), "not six letters or digits");
    // Constructing the book is expected to create its temporary at once, and that file must
    // survive the cleanup below.
    XlsxBook running(dir.file(QStringLiteral("running.xlsx")));  // an export under way holds its temporary
    {
        XlsxBook book(path);
        book.Write(0, 0, QStringLiteral("甲"));
        book.Save();
    }
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    // Five files are expected: the three look-alikes, big.xlsx and the running temporary. The four
    // leftovers are gone.
    ASSERT_EQ(left.size(), 5) << left.join(QLatin1Char(' ')).toStdString();
    // The running temporary ends in six characters, like the killed ones.
    EXPECT_EQ(left.filter(QRegularExpression(QStringLiteral("^\\.running\\.xlsx\\.......$"))).size(), 1);
    left.removeIf([](const QString& name) { return name.startsWith(QStringLiteral(".running.xlsx.")); });
    EXPECT_EQ(left, (QStringList{QStringLiteral(".big.xlsx.keep"), QStringLiteral(".notes.txt.abcdef"),
                                 QStringLiteral(".other.xlsx.abc-ef"), QStringLiteral("big.xlsx")}));
}

// Rows go to disk as they are written: the memory a long list takes does not grow with it.
TEST(XlsxBook, MemoryStaysFlatWhateverTheRowCount)
{
    const auto peakGrowthKb = [](int rows) {
        TempDir dir;
        const auto rssKb = [] {
            // Linux reports the resident set size in kB on the VmRSS line of this file.
            QFile status(QStringLiteral("/proc/self/status"));
            status.open(QIODevice::ReadOnly);
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmRSS:"))
                    return line.mid(6).trimmed().split(' ').value(0).toLong();
            // Returns 0 when the line is absent, which makes every growth measure zero.
            return 0L;
        };
        const long before = rssKb();
        long peak = before;
        XlsxBook book(dir.file(QStringLiteral("rows.xlsx")));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < 10; ++c)
                book.Write(r, c, QStringLiteral("新竹食品五金股份有限公司 %1-%2").arg(r).arg(c));
            // Sampling every 5000 rows, starting at row 0, catches growth during writing as well
            // as at the end.
            if (r % 5000 == 0)
                peak = std::max(peak, rssKb());
        }
        book.Save();
        return std::max(peak, rssKb()) - before;
    };
    // The result is discarded. This run only absorbs first-use allocations so they do not inflate
    // the small measurement.
    peakGrowthKb(2000);  // the library's one-time allocations
    const long small = peakGrowthKb(10000);
    const long large = peakGrowthKb(100000);
    // Held in memory, 100,000 rows of ten cells would take several hundred megabytes.
    EXPECT_LT(large, small + 40 * 1024) << small << " kB for 10,000 rows, " << large << " kB for 100,000";
}
