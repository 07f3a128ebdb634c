/*
 * Moves data between recordsets or worksheets and files. ExportRsToExcel writes every displayable
 * column of a recordset into a new xlsx book: one heading row, then one row per record. It shows a
 * modal progress window while writing, and the final save runs on a worker thread so the windows
 * keep painting. ImportExcelSheet reads one sheet, picks each column's SQL type from the kinds of
 * value it holds, and rebuilds a table F1…Fn inside one transaction. KindOf classifies cell values
 * for both steps, and AsText turns the values of mixed columns into text for the import.
 */
#include "core/update/Excel.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UndoAtEnd.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QProgressDialog>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

namespace {

// Field types a cell cannot show: GUID, binary, memo and long binary.
bool IsSkipped(int adoType)
{
    return adoType == 72 || adoType == db::adBinary || adoType == db::adLongVarWChar
        || adoType == db::adLongVarBinary;
}

// None marks a null cell; a column whose cells are all None stays None and is created as
// Text(255).
enum class Kind { None, Number, Date, Text };

Kind KindOf(const QVariant& v)
{
    if (v.isNull())
        return Kind::None;
    // Only a double counts as a number and only a QDateTime as a date; integers, booleans and
    // every other type fall to Text.
    switch (v.metaType().id()) {
    case QMetaType::Double:
        return Kind::Number;
    case QMetaType::QDateTime:
        return Kind::Date;
    default:
        return Kind::Text;
    }
}

// A value of a column that holds more than one kind, as the text the sheet showed.
QString AsText(const QVariant& v)
{
    // 15 significant digits in 'g' form: 0.1 stays "0.1", while 1e20 comes out in exponent form as
    // "1e+20".
    if (KindOf(v) == Kind::Number)
        return QString::number(v.toDouble(), 'g', 15);
    if (KindOf(v) == Kind::Date) {
        const QDateTime dt = v.toDateTime();
        // A value whose time is exactly midnight keeps only its date part; any other time is
        // written to the second.
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("yyyy/MM/dd")
                                                     : QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    }
    return v.toString();
}

}  // namespace

namespace {

// The progress of an export in a window of its own over the program: the rows written so far.
// While it is up the other windows take no input, and they keep painting.
class ExportProgress {
public:
    explicit ExportProgress(long total) : total_(total)
    {
        // Parented to the active window so it stays over the program; the QPointer member lets the
        // destructor cope with a dialog its parent has already deleted.
        dialog_ = new QProgressDialog(QApplication::activeWindow());
        dialog_->setObjectName(QStringLiteral("ExportProgress"));
        dialog_->setWindowTitle(QStringLiteral("轉存 Excel"));
        dialog_->setWindowModality(Qt::ApplicationModal);
        // With no cancel button an export cannot be stopped here, and with auto close and auto
        // reset off the dialog stays up through Finishing until the destructor.
        dialog_->setCancelButton(nullptr);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        // Qt shows the dialog only once the work is expected to last longer than 300 ms.
        dialog_->setMinimumDuration(300);
        // An unknown total gives the range 0..0, which Qt shows as a busy bar; otherwise progress
        // is counted in thousandths.
        dialog_->setRange(0, total > 0 ? 1000 : 0);
        Rows(0);
        shown_.start();
    }
    ~ExportProgress() { delete dialog_; }

    // After each row: said a few times a second.
    void Rows(long written)
    {
        // Row 0 always updates; later calls within 100 ms of the last update return at once, so a
        // long export repaints about ten times a second rather than once per row.
        if (written > 0 && shown_.elapsed() < 100)
            return;
        shown_.restart();
        dialog_->setLabelText(total_ > 0 ? QStringLiteral("轉存 Excel 中… 已寫入 %1 / %2 筆").arg(written).arg(total_)
                                         : QStringLiteral("轉存 Excel 中… 已寫入 %1 筆").arg(written));
        if (total_ > 0)
            dialog_->setValue(int(std::min<qint64>(1000, qint64(written) * 1000 / total_)));
        Paint();
    }
    // While the file is finished: every row is written.
    void Finishing()
    {
        dialog_->setLabelText(QStringLiteral("轉存 Excel 中… %1 筆都已寫入，正在完成檔案").arg(total_));
        // The range 0..0 turns the bar into a busy indicator while the save, which reports no
        // progress, runs.
        dialog_->setRange(0, 0);
        Paint();
    }
    static void Paint() { ui::RepaintOnly(); }

private:
    QPointer<QProgressDialog> dialog_;
    long total_;
    QElapsedTimer shown_;
};

// Finishes the book on a thread of its own, the windows painting meanwhile.
void SaveWhilePainting(spreadsheet::XlsxBook& book)
{
    // done is atomic because the worker sets it while this thread polls it; failed is read only
    // after join, so it needs no lock.
    std::atomic<bool> done = false;
    std::exception_ptr failed;
    std::thread saving([&] {
        try {
            book.Save();
        } catch (...) {
            // The exception is carried across threads and rethrown below, so a failed save reaches
            // ExportRsToExcel's handlers as if it had been thrown there.
            failed = std::current_exception();
        }
        done = true;
    });
    // Paints every 20 ms until the worker has finished.
    while (!done) {
        ExportProgress::Paint();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    saving.join();
    if (failed)
        std::rethrow_exception(failed);
}

}  // namespace

void ExportRsToExcel(db::Recordset& rs, QString& path)
{
    // Stays empty on success; only once the wait cursor is gone does it decide which message is
    // shown.
    QString failure;
    {
        ui::WaitCursor busy;
        try {
            // fields maps sheet column c to recordset field fields[c], so skipped field types
            // leave no gap in the sheet.
            std::vector<int> fields;
            for (int i = 0; i < rs.FieldCount(); ++i)
                if (!IsSkipped(rs.FieldType(i)))
                    fields.push_back(i);

            // A path with no dot gets ".Xlsx"; path is an in/out parameter, so the caller sees the
            // name actually written.
            if (!path.contains(QLatin1Char('.')))
                path += QStringLiteral(".Xlsx");
            spreadsheet::XlsxBook book(path);
            // Ended from outside (logout, shutdown) before the book is whole: nothing of it stays.
            const ui::UndoAtEnd abandon([&book] { book.Abandon(); });
            for (int c = 0; c < int(fields.size()); ++c)
                book.WriteHeading(0, c, rs.FieldName(fields[c]));
            // BOF and EOF together mean no records: the heading row is still written and the book
            // saved.
            const bool empty = rs.Bof() && rs.Eof();
            ExportProgress progress(empty ? 0 : rs.RecordCount());
            if (!empty) {
                rs.MoveFirst();
                // Sheet row 0 holds the headings, so record n lands on row n, and r doubles as the
                // count of rows written for the progress text.
                for (int r = 1; !rs.Eof(); ++r) {
                    for (int c = 0; c < int(fields.size()); ++c)
                        book.Write(r, c, rs.value(fields[c]));
                    rs.MoveNext();
                    progress.Rows(r);
                }
            }
            progress.Finishing();
            SaveWhilePainting(book);
        } catch (const spreadsheet::SpreadsheetError& e) {
            // Spreadsheet errors are reported as "number: description"; other standard exceptions
            // go through ErrorText.
            failure = QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
        } catch (const std::exception& e) {
            failure = ErrorText(e);
        }
    }
    if (failure.isEmpty()) {
        ui::MsgBox(QStringLiteral("轉存完畢"));
        return;
    }
    ui::ExportFailed(failure, QStringLiteral("您可能需要安裝 Office 2000 "));
}

void ImportExcelSheet(const QString& sheet, const QString& workbook, const QString& table,
                      const QString& database, bool replaceExisting)
{
    spreadsheet::SheetRows data;
    try {
        data = spreadsheet::ReadXlsSheet(workbook, sheet);
    } catch (const spreadsheet::SpreadsheetError& e) {
        // Spreadsheet failures leave as db::DbError carrying the workbook path; a missing file, a
        // missing sheet and every other failure each get their own number.
        const long number = e.Number() == spreadsheet::kFileNotFound  ? 3024
                          : e.Number() == spreadsheet::kSheetNotFound ? 3011
                                                                      : 3274;
        throw db::DbError(number, e.Description(), workbook);
    }

    // Each column's type: one kind of value throughout, or text.
    const int columns = std::max(1, data.columns);
    std::vector<Kind> kinds(columns, Kind::None);
    std::vector<bool> longText(columns, false);
    for (const QVariantList& row : data.rows) {
        for (int c = 0; c < data.columns; ++c) {
            const Kind k = KindOf(row[c]);
            if (k == Kind::None)
                continue;
            // The first non-null kind sets the column's kind, and any later different kind turns
            // it to Text for good: cells 3.5, null, "abc" give Number, then Text.
            kinds[c] = kinds[c] == Kind::None || kinds[c] == k ? k : Kind::Text;
        }
    }
    // A second pass, once the kinds are final: a Text column with any value longer than 255
    // characters, as AsText renders it, becomes Memo.
    for (const QVariantList& row : data.rows)
        for (int c = 0; c < data.columns; ++c)
            if (kinds[c] == Kind::Text && AsText(row[c]).size() > 255)
                longText[c] = true;

    QStringList defs, names, marks;
    for (int c = 0; c < columns; ++c) {
        // Columns are named F1, F2, … by position; the sheet's own headings are not used as names.
        const QString name = QStringLiteral("F%1").arg(c + 1);
        const QString type = kinds[c] == Kind::Number ? QStringLiteral("Double")
                           : kinds[c] == Kind::Date   ? QStringLiteral("DateTime")
                           : longText[c]              ? QStringLiteral("Memo")
                                                      : QStringLiteral("Text(255)");
        defs << name + QLatin1Char(' ') + type;
        names << name;
        marks << QStringLiteral("?");
    }

    db::Connection conn;
    conn.Open(db::ConnectionText(database));
    const bool exists = conn.TableExists(table);
    // Refused before the transaction starts, so nothing has been changed.
    if (exists && !replaceExisting)
        throw db::DbError(3010, QStringLiteral("資料表 '%1' 已經存在。").arg(table));
    // Drop, create and every insert share one transaction: a failure anywhere rolls all of them
    // back and is rethrown.
    conn.BeginTrans();
    try {
        if (exists)
            conn.Execute(QStringLiteral("DROP TABLE [%1]").arg(table));
        conn.Execute(QStringLiteral("CREATE TABLE [%1] (%2)").arg(table, defs.join(QStringLiteral(", "))));
        const QString insert = QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                                   .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        for (const QVariantList& row : data.rows) {
            db::Params values;
            for (int c = 0; c < data.columns; ++c)
                values << (kinds[c] == Kind::Text && !row[c].isNull() ? QVariant(AsText(row[c])) : row[c]);
            conn.Execute(insert, values);
        }
        conn.CommitTrans();
    } catch (...) {
        conn.RollbackTrans();
        throw;
    }
    conn.Close();
    ui::MsgBox(QStringLiteral("匯入成功."), ui::Buttons::OK, ui::Icon::Information);
}
