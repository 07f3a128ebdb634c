/*
 * Tests the export of a recordset to an Excel workbook and the import of a spreadsheet sheet into
 * a new Access table. Each test builds a Jet database in a temporary folder and scripts the
 * message responder to answer OK. It then checks the path the export settles on, the messages
 * shown and the workbook contents. Contents are read back by a Python openpyxl script and, where
 * LibreOffice is installed, by its CSV conversion. The long-export test watches the progress
 * dialog from a timer, and the ended-export test runs a disabled step in a child process and
 * signals it.
 */
#include "core/Globals.h"
#include "core/update/Excel.h"
#include "platform/ui/Application.h"
#include "support/StepProcess.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QElapsedTimer>
#include <QApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>

using testsupport::ScriptedResponder;
using testsupport::TempDir;

namespace {

// TESS_FIXTURES is a string-literal macro, joined with the file name at compile time.
const QString kFirms = QStringLiteral(TESS_FIXTURES "/firms.xls");  // saved by LibreOffice Calc

// The second customer has every nullable field NULL but a zero count, so an empty cell can be told
// apart from a written zero. The statements are separated by semicolons and run together by
// CreateDatabase.
const char kCustomers[] =
    "CREATE TABLE RV12 (RV120 Text(10), RV121 Text(40), 金額 Currency, 建檔日 Date, 備註 Memo, 數量 Long);"
    "INSERT INTO RV12 VALUES ('000123', '台灣精密工業', 12.5, #2026/01/15#, 'memo text', 3);"
    "INSERT INTO RV12 VALUES ('000456', NULL, NULL, NULL, NULL, 0);"
    "CREATE TABLE 備忘 (內容 Memo);"
    "INSERT INTO 備忘 VALUES ('x');"
    // User-defined characters (造字) in the Private Use Area, as an Access 97 file brings them.
    "CREATE TABLE 造字 (名稱 Text(20));"
    "INSERT INTO 造字 VALUES ('王\uE03F明,陳\uE312華\uF848');";

// Members are built in declaration order, and path needs dir, so dir must stay first and conn
// last.
struct Database {
    TempDir dir;
    QString path = dir.file(QStringLiteral("Tessarine.mdb"));
    db::Connection conn;

    // Tests that need other tables pass their own script instead of the customers.
    explicit Database(const QString& script = QString::fromUtf8(kCustomers))
    {
        db::Connection::CreateDatabase(path, script);
        conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    }
    db::Recordset open(const QString& sql)
    {
        db::Recordset rs;
        rs.Open(sql, conn);
        return rs;
    }
};

// The first sheet of each workbook as a spreadsheet reader sees it, one CSV-like line per row:
// texts as they are, whole numbers without a decimal point, dates as yyyy/mm/dd, an empty cell
// as nothing.  A code written as a number would come back without its leading zeros.
// The reader is openpyxl on the system's Python (scripts/setup installs python3-openpyxl).
const char kReadBack[] = R"(
import sys, datetime, openpyxl
def text(v):
    if v is None: return ''
    if isinstance(v, bool): return 'TRUE' if v else 'FALSE'
    if isinstance(v, datetime.datetime): return v.strftime('%Y/%m/%d')
    if isinstance(v, float) and v.is_integer(): return str(int(v))
    return str(v)
for path in sys.argv[1:]:
    ws = openpyxl.load_workbook(path).worksheets[0]
    for row in ws.iter_rows(values_only=True):
        if any(v is not None for v in row):
            print(','.join(text(v) for v in row))
    print('\f')
)";

// Preferring the Debian interpreter keeps the packaged openpyxl in reach even when PATH finds
// another python3; the fallback yields an empty string if none is found.
QString SystemPython()
{
    const QString debian = QStringLiteral("/usr/bin/python3");  // where Debian's packages go
    return QFileInfo(debian).isExecutable() ? debian : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// One Python process reads every workbook and prints each sheet followed by a form-feed line.
// Output "a\nb\n\f\nc\n\f\n" splits into "a\nb\n", "c\n" and a trailing empty piece, which is
// dropped. If Python fails, the single empty piece is dropped too, so the caller's size check
// fails.
std::vector<QStringList> ReadBack(const QStringList& workbooks)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without this, Python would encode the Chinese texts by the locale instead of as UTF-8.
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    p.setProcessEnvironment(env);
    p.start(SystemPython(), QStringList{QStringLiteral("-c"), QString::fromUtf8(kReadBack)} + workbooks);
    // The wait is bounded at 60 seconds; a failure shows up as a non-zero exit code with Python's
    // stderr in the message.
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<QStringList> sheets;
    for (const QString& sheet : QString::fromUtf8(p.readAllStandardOutput()).split(QStringLiteral("\f\n")))
        sheets.push_back(sheet.split(u'\n', Qt::SkipEmptyParts));
    sheets.pop_back();  // after the last sheet's mark
    return sheets;
}

// The workbooks as LibreOffice reads them, where it is installed (one run converts them all;
// each start of LibreOffice takes seconds).
std::optional<std::vector<QStringList>> AsCsv(const QStringList& workbooks)
{
    // With no LibreOffice the caller skips this comparison entirely.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return std::nullopt;
    TempDir out;
    QProcess p;
    // A profile in the temporary folder gives this run a LibreOffice user installation of its own.
    p.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + out.file(QStringLiteral("profile")),
                                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                 QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                                 out.path()}
                         + workbooks);
    p.waitForFinished(180000);
    std::vector<QStringList> sheets;
    for (const QString& workbook : workbooks) {
        // LibreOffice names each output after the workbook's base name. A workbook it did not
        // convert gets a marker line, so the mismatch is visible per workbook and the indexes stay
        // aligned.
        QFile f(out.file(QFileInfo(workbook).completeBaseName() + QStringLiteral(".csv")));
        sheets.push_back(f.open(QIODevice::ReadOnly)
                             ? QString::fromUtf8(f.readAll()).split(QStringLiteral("\n"), Qt::SkipEmptyParts)
                             : QStringList{QStringLiteral("<not converted>")});
    }
    return sheets;
}

}  // namespace

TEST(ExportRsToExcel, WritesEveryRowUnderAHeadingAndKeepsCodesAsText)
{
    Database d;
    // Expected rows as the reader prints them. A result with no rows still has its heading, and a
    // table whose only column is a memo comes back with no lines at all.
    const struct {
        QString sql, name;
        QStringList csv;
    } cases[] = {
        {QStringLiteral("Select RV12.* From RV12 Order By RV120"), QStringLiteral("customers"),
         {QStringLiteral("RV120,RV121,金額,建檔日,數量"),  // the memo field is left out
          QStringLiteral("000123,台灣精密工業,12.5,2026/01/15,3"), QStringLiteral("000456,,,,0")}},
        {QStringLiteral("Select RV120, RV121 From RV12 Where RV120 = 'none'"), QStringLiteral("empty"),
         {QStringLiteral("RV120,RV121")}},
        {QStringLiteral("Select * From 備忘"), QStringLiteral("memos"), {}},
        {QStringLiteral("Select * From 造字"), QStringLiteral("eudc"), {QStringLiteral("名稱"), QStringLiteral("王\uE03F明,陳\uE312華\uF848")}},
    };
    QStringList written;
    for (const auto& c : cases) {
        db::Recordset rs = d.open(c.sql);
        QString path = d.dir.file(c.name);
        // A dotless name is what makes the export append its own extension here.
        ASSERT_FALSE(path.contains(QLatin1Char('.')));
        ScriptedResponder r;
        r.answer(ui::Answer::OK);

        // The path is passed by reference and comes back rewritten with the extension.
        ExportRsToExcel(rs, path);

        EXPECT_EQ(path, d.dir.file(c.name + QStringLiteral(".Xlsx")));
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_EQ(r.texts(), QStringList{QStringLiteral("轉存完畢")});
        EXPECT_EQ(r.last().icon, ui::Icon::None);
        EXPECT_EQ(r.last().title, ui::DefaultTitle());
        // Every wait cursor shown during the export must have been taken down again.
        EXPECT_EQ(ui::WaitCursorDepth(), 0);
        written << path;
    }

    // All four workbooks are read in one Python run, in the order written, so sheets[i] matches
    // cases[i].
    const std::vector<QStringList> sheets = ReadBack(written);
    ASSERT_EQ(sheets.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sheets[i], cases[i].csv) << cases[i].name.toStdString();
    if (const auto calc = AsCsv(written))
        for (std::size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ((*calc)[i], cases[i].csv) << "LibreOffice: " << cases[i].name.toStdString();
}

// A dot anywhere in the path counts, even in a folder name, so "a.b/list" is saved without an
// extension.
TEST(ExportRsToExcel, ExtensionOnlyWhenThePathHasNoDotAtAll)
{
    Database d;
    // The folder must exist for the export into it to succeed.
    QDir(d.dir.path()).mkpath(QStringLiteral("a.b"));
    const struct {
        QString given, saved;
    } cases[] = {
        {QStringLiteral("list"), QStringLiteral("list.Xlsx")},
        {QStringLiteral("list.xls"), QStringLiteral("list.xls")},
        {QStringLiteral("a.b/list"), QStringLiteral("a.b/list")},
    };
    for (const auto& c : cases) {
        db::Recordset rs = d.open(QStringLiteral("Select RV120 From RV12"));
        QString path = d.dir.file(c.given);
        ScriptedResponder r;
        r.answer(ui::Answer::OK);
        ExportRsToExcel(rs, path);
        EXPECT_EQ(path, d.dir.file(c.saved));
        EXPECT_TRUE(QFileInfo(path).isFile()) << c.given.toStdString();
    }
}

// A missing target folder makes the export fail. Exactly one message is expected, the failure,
// with no "done" message after it.
TEST(ExportRsToExcel, AFailureIsReportedAndNotCalledDone)
{
    Database d;
    db::Recordset rs = d.open(QStringLiteral("Select * From RV12"));
    QString path = d.dir.file(QStringLiteral("no/such/folder/list.xlsx"));
    ScriptedResponder r;
    r.answer(ui::Answer::OK);

    ExportRsToExcel(rs, path);

    ASSERT_EQ(r.messages.size(), 1u);
    const ui::MessageCall& m = r.last();
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("匯出失敗，原因如下：\r\n\r\n"))) << m.text.toStdString();
    // The error is shown as a number, a colon and a non-blank text after an empty line.
    EXPECT_TRUE(m.text.contains(QRegularExpression(QStringLiteral("\r\n\r\n\\d+: \\S"))));
    EXPECT_TRUE(m.text.endsWith(QStringLiteral("\r\n您可能需要安裝 Office 2000 ")));
    EXPECT_EQ(m.icon, ui::Icon::Critical);
    EXPECT_EQ(m.title, QStringLiteral("匯出失敗"));
    EXPECT_EQ(ui::WaitCursorDepth(), 0);
}

namespace {

// A list of `rows` customers held in memory.
db::Recordset LongList(int rows)
{
    // Three wide text columns held in memory, with no database behind them.
    db::Recordset rs;
    rs.Append(QStringLiteral("RV120"), db::adVarWChar, 10);
    rs.Append(QStringLiteral("RV121"), db::adVarWChar, 40);
    rs.Append(QStringLiteral("RV128"), db::adVarWChar, 80);
    rs.Open();
    for (int i = 0; i < rows; ++i) {
        rs.AddNew();
        // Codes are zero-padded to six digits, e.g. 42 becomes "000042".
        rs.setValue(0, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        rs.setValue(1, QStringLiteral("台灣精密工業股份有限公司 %1").arg(i));
        rs.setValue(2, QStringLiteral("台北市中山區南京東路二段 %1 號").arg(i));
        rs.Update();
    }
    // The export starts from the current row, so the list is rewound before it is handed over.
    rs.MoveFirst();
    return rs;
}

// Carries the target path to the child step; when it is unset, the step skips itself.
const char kExportTarget[] = "TESS_TEST_EXPORT_TARGET";

}  // namespace

// A long export says how many rows it has written, and the windows keep painting while it
// writes them and while it finishes the file.
TEST(ExportRsToExcel, ALongExportShowsTheRowsWrittenAndKeepsPainting)
{
    TempDir dir;
    const int total = 60000;
    db::Recordset rs = LongList(total);
    QWidget window;
    window.resize(200, 100);
    window.show();
    int paints = 0;
    // Counts paint events on the window and returns false, so painting still happens.
    struct Painted : QObject {
        int* count;
        explicit Painted(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } painted(&paints);
    window.installEventFilter(&painted);
    QStringList said;
    // Every 5 ms the timer records the progress dialog's label whenever it changes and asks for a
    // repaint. It can only fire while the export lets the event loop turn.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && w->objectName() == QStringLiteral("ExportProgress")
                                                             && (said.isEmpty() || said.last() != p->labelText()))
                said << p->labelText();
        window.update();  // something to paint whenever the loop turns
    });
    look.start(5);
    QString path = dir.file(QStringLiteral("long.xlsx"));
    ScriptedResponder r;
    r.answer(ui::Answer::OK);
    // Counting restarts here so that only paints during the export are asked for.
    paints = 0;
    ExportRsToExcel(rs, path);
    look.stop();
    EXPECT_EQ(r.texts(), QStringList{QStringLiteral("轉存完畢")});
    ASSERT_GE(said.size(), 2) << said.join(u'\n').toStdString();
    const QRegularExpression written(QStringLiteral("^轉存 Excel 中… 已寫入 (\\d+) / 60000 筆$"));
    long before = -1;
    int counts = 0;
    for (const QString& text : said) {
        const QRegularExpressionMatch m = written.match(text);
        if (!m.hasMatch())
            continue;
        // Each reported count must be strictly greater than the one before.
        EXPECT_GT(m.captured(1).toLong(), before) << text.toStdString();
        before = m.captured(1).toLong();
        ++counts;
    }
    EXPECT_GE(counts, 1) << said.join(u'\n').toStdString();
    EXPECT_EQ(said.last(), QStringLiteral("轉存 Excel 中… 60000 筆都已寫入，正在完成檔案"));
    // At least two paints show the loop turned while rows were written and again while the file
    // was finished.
    EXPECT_GE(paints, 2);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QStringLiteral("ExportProgress"));  // gone with the export
}

// The step of the test below, run in a child process: a long export the parent ends.
TEST(ExportEnded, DISABLED_Step)
{
    // Run alone by a filter, without the parent, the step does nothing.
    const QString target = qEnvironmentVariable(kExportTarget);
    if (target.isEmpty())
        GTEST_SKIP();
    // With no responder, the program handles the end request itself, and it exits with code 0,
    // which the parent sees as a normal exit.
    ui::SetResponder(nullptr);  // the program's own end
    ui::OnEndRequest([] { ui::EndProcess(0); });
    // 400000 rows keep the export running long enough for the parent's signal to arrive mid-write.
    db::Recordset rs = LongList(400000);
    QString path = target;
    ExportRsToExcel(rs, path);
}

// Asked to end from outside while it writes (logout, shutdown), an export ends at once and leaves
// nothing behind: no workbook, no temporary.
TEST(ExportEnded, AnExportEndedFromOutsideEndsPromptlyLeavingNothing)
{
    // Each signal gets its own folder and child process.
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        const QString target = dir.file(QStringLiteral("big.xlsx"));
        QProcess child;
        testsupport::StartStep(child, QStringLiteral("ExportEnded.DISABLED_Step"), {{QString::fromLatin1(kExportTarget), target}});
        ASSERT_EQ(child.state(), QProcess::Running);
        const auto inFolder = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
        QElapsedTimer clock;
        clock.start();
        // Waits up to 300 seconds for the export's temporary file to appear, and stops early if
        // the child has already exited.
        while (inFolder().isEmpty() && clock.elapsed() < 300000 && child.state() == QProcess::Running)
            QThread::msleep(10);
        ASSERT_EQ(inFolder().size(), 1) << "the export never started";
        // The temporary is a dot file, which is why entryList includes QDir::Hidden.
        ASSERT_TRUE(inFolder().first().startsWith(QStringLiteral(".big.xlsx.")));
        QThread::msleep(200);  // well into its rows
        ASSERT_EQ(child.state(), QProcess::Running) << "the export ended before it was asked to";
        clock.restart();
        ::kill(pid_t(child.processId()), sig);
        ASSERT_TRUE(child.waitForFinished(20000));
        // The child must be gone within 3 seconds of the signal.
        EXPECT_LT(clock.elapsed(), 3000) << "it took that long to end";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        // Neither the workbook nor the temporary may remain.
        EXPECT_EQ(inFolder(), QStringList{}) << inFolder().join(u' ').toStdString();
    }
}

// The fixture's sheet lands in a new table whose columns are named F1 to F8, with three rows.
TEST(ImportExcelSheet, CopiesASpreadsheetProgramsSheetIntoANewTable)
{
    Database d(QStringLiteral("CREATE TABLE RV1 (RV10 Text(10))"));
    ScriptedResponder r;
    r.answer(ui::Answer::OK);

    ImportExcelSheet(QStringLiteral("Sheet1"), kFirms, QStringLiteral("服務業"), d.path);

    EXPECT_EQ(r.texts(), QStringList{QStringLiteral("匯入成功.")});
    EXPECT_EQ(r.last().icon, ui::Icon::Information);

    QStringList names;
    QList<int> types;
    for (const db::ColumnInfo& c : d.conn.Columns(QStringLiteral("服務業"))) {
        names << c.name;
        types << c.adoType;
    }
    EXPECT_EQ(names, (QStringList{"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"}));
    // Names and addresses are texts, F5 numbers, F6 dates, F7 codes (texts), F8 a mix (texts).
    EXPECT_EQ(types, (QList<int>{db::adVarWChar, db::adVarWChar, db::adVarWChar, db::adVarWChar, db::adDouble,
                                 db::adDate, db::adVarWChar, db::adVarWChar}));

    db::Recordset rs = d.open(QStringLiteral("Select 服務業.* From 服務業 "));
    ASSERT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.value(QStringLiteral("F1")).toString(), QStringLiteral("台灣精密工業股份有限公司"));
    EXPECT_EQ(rs.value(QStringLiteral("F4")).toString(), QStringLiteral("台北市中正區重慶南路一段122號"));
    EXPECT_EQ(rs.value(QStringLiteral("F5")).toDouble(), 12.0);
    EXPECT_EQ(rs.value(QStringLiteral("F6")).toDate(), QDate(2026, 1, 15));
    // F7 is imported as text, so its code keeps its leading zeros.
    EXPECT_EQ(rs.value(QStringLiteral("F7")).toString(), QStringLiteral("000123"));
    EXPECT_EQ(rs.value(QStringLiteral("F8")).toString(), QStringLiteral("5"));
    rs.MoveNext();
    EXPECT_TRUE(rs.value(QStringLiteral("F2")).isNull());
    EXPECT_EQ(rs.value(QStringLiteral("F3")).toString(), QStringLiteral("陳志強"));
    // A column mixing numbers and texts becomes text: "5" in the first row, "五" in the second.
    EXPECT_EQ(rs.value(QStringLiteral("F8")).toString(), QStringLiteral("五"));
}

// Each case pairs a bad input with the DbError number expected: an existing table, a missing file,
// a missing sheet and a file that is not a workbook.
TEST(ImportExcelSheet, FailuresReachTheCallerAndChangeNothing)
{
    Database d(QStringLiteral("CREATE TABLE 製造業 (F1 Text(255));INSERT INTO 製造業 VALUES ('earlier')"));
    TempDir other;
    const QString text = other.write(QStringLiteral("製造業.xls"), "not a workbook");
    const struct {
        QString sheet, workbook, table;
        long error;
    } cases[] = {
        {QStringLiteral("Sheet1"), kFirms, QStringLiteral("製造業"), 3010},
        {QStringLiteral("Sheet1"), other.file(QStringLiteral("missing.xls")), QStringLiteral("服務業"), 3024},
        {QStringLiteral("Sheet9"), kFirms, QStringLiteral("服務業"), 3011},
        {QStringLiteral("Sheet1"), text, QStringLiteral("服務業"), 3274},
    };
    for (const auto& c : cases) {
        // No answers are scripted, so a failure must not show any message.
        ScriptedResponder r;  // no message at all
        long error = 0;
        try {
            ImportExcelSheet(c.sheet, c.workbook, c.table, d.path);
        } catch (const db::DbError& e) {
            error = e.Number();
        }
        EXPECT_EQ(error, c.error) << c.workbook.toStdString();
    }
    // No failed import created 服務業, and 製造業 still holds its one earlier row.
    EXPECT_EQ(d.conn.TableNames(), QStringList{QStringLiteral("製造業")});
    db::Recordset rs = d.open(QStringLiteral("Select * From 製造業"));
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("earlier"));
}
