/*
 * Writes a one-sheet .xlsx through libxlsxwriter in constant-memory mode into a locked temporary
 * file beside the target, then renames that file over the target in Save. Each Write and
 * WriteHeading records, per column, the width of the text the cell shows, counting CJK and
 * full-width characters as two. Save turns those widths into column widths before it closes the
 * workbook. Writer error codes become SpreadsheetError through Check, with a message for the user.
 * A failure in Save, or destruction without Save, discards the temporary. The order is: construct,
 * write cells in row order, then call Save once; after that the book pointer is null and any
 * further write throws.
 */
#include "platform/spreadsheet/Spreadsheet.h"
#include "platform/files/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <xlsxwriter.h>

namespace spreadsheet {

// The writer's code is kept as the number, and the same text also becomes what().
SpreadsheetError::SpreadsheetError(long number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description)
{
}

namespace {

// Characters a spreadsheet draws about two digits wide: the CJK blocks and full-width forms.
bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Width of the widest line of a multi-line text: "ab\n中文字" has lines of width 2 and 6, so the
// result is 6.
int DisplayWidth(const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        int w = 0;
        // toUcs4 joins surrogate pairs, so a character from the supplementary planes counts once,
        // and as 2 when it falls in the wide ranges.
        for (char32_t c : line.toUcs4())
            w += IsWide(c) ? 2 : 1;
        widest = std::max(widest, w);
    }
    return widest;
}

bool IsDateType(const QVariant& v)
{
    // Only these two types are dates; a QTime, or a string that holds a date, is not.
    const int t = v.metaType().id();
    return t == QMetaType::QDate || t == QMetaType::QDateTime;
}

bool IsNumberType(const QVariant& v)
{
    switch (v.metaType().id()) {
    // Only numeric type ids count, so a QString of digits is written as a text cell.
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QDateTime AsDateTime(const QVariant& v)
{
    // A QDate becomes a QDateTime at midnight, so both types go through the same date path.
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

bool HasTime(const QDateTime& dt)
{
    // An invalid time or exactly 00:00:00 counts as date-only, so such a value gets the date
    // format, not the date-and-time one.
    return dt.time().isValid() && dt.time() != QTime(0, 0);
}

// The text the cell shows, for the column width.
QString ShownText(const QVariant& v)
{
    if (IsDateType(v)) {
        const QDateTime dt = AsDateTime(v);
        // These patterns match the cell formats set in the constructor, so the width is measured
        // on 10 or 19 characters, as the cell shows them.
        return dt.toString(HasTime(dt) ? QStringLiteral("yyyy/MM/dd hh:mm:ss") : QStringLiteral("yyyy/MM/dd"));
    }
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // 15 significant digits: 1.0/3 gives "0.333333333333333", which is 17 characters wide.
    if (IsNumberType(v))
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// The writer's failures said to the user in words of their own, with what to do.
QString WriterErrorText(lxw_error err)
{
    // Any code not listed falls to the last message, which shows its number.
    switch (err) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("無法建立 Excel 檔案,請確認資料夾存在並可以寫入,且檔案沒有被其他程式開啟。");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("記憶體不足,無法建立 Excel 檔案。");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("無法使用暫存檔,請確認暫存資料夾可以寫入。");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("寫入 Excel 檔案時發生錯誤,請確認磁碟空間足夠。");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("有資料的文字太長,一格最多只能存入 32767 個字。");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("資料超出工作表的範圍 (最多 1048576 列、16384 欄)。");
    default:
        return QStringLiteral("建立 Excel 檔案時發生錯誤 (%1)。").arg(int(err));
    }
}

void Check(lxw_error err)
{
    // The lxw_error value becomes the exception's Number, so callers can compare it with the
    // writer's codes.
    if (err != LXW_NO_ERROR)
        throw SpreadsheetError(err, WriterErrorText(err));
}

}  // namespace

// book and temp live until Save or Discard; a null book means the book is finished or given up.
struct XlsxBook::Impl {
    QString path;
    files::Temporary temp;  // held locked while the book is written
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* heading = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
    // An ordered map, so Save sets widths in ascending column order; only columns that were
    // written have an entry.
    std::map<int, int> widest;  // column -> display width of its longest text

    void Note(int col, const QString& shown, int extra)
    {
        // operator[] creates a 0 entry the first time a column is seen.
        int& w = widest[col];
        w = std::max(w, DisplayWidth(shown) + extra);
    }

    // Gives up the file: nothing of it is left.
    void Discard()
    {
        // The book is freed first, then the temporary's name is removed and its descriptor closed.
        // Setting fd to -1 makes a second call, such as the destructor's after a failed Save, do
        // nothing to the file.
        if (book) {
            lxw_workbook_free(book);
            book = nullptr;
        }
        if (temp.fd >= 0) {
            ::unlink(temp.name.constData());
            ::close(temp.fd);
            temp.fd = -1;
        }
    }
};

XlsxBook::XlsxBook(const QString& path) : d(std::make_unique<Impl>())
{
    // An absolute path, so the folder searched for leftovers and the rename target do not depend
    // on a later change of working directory.
    d->path = QFileInfo(path).absoluteFilePath();
    // What an export killed while it wrote left in this folder goes, whatever its name: a
    // temporary of a workbook, or one that holds a zip archive as a workbook does.
    files::RemoveLeftoversIn(QFileInfo(d->path).absolutePath(), [](const QString& target, const QByteArray& head) {
        // A leftover goes when its target ends in .xlsx, or when its first bytes are a zip
        // local-file header.
        return target.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) || head.startsWith("PK\x03\x04");
    });
    d->temp = files::CreateTemporaryBeside(d->path);
    // A negative descriptor means no temporary was made; this is reported as a failure to create
    // the file.
    if (d->temp.fd < 0)
        throw SpreadsheetError(LXW_ERROR_CREATING_XLSX_FILE, WriterErrorText(LXW_ERROR_CREATING_XLSX_FILE));
    // The library writes the finished book into the temporary by its name (the same file,
    // still locked through our descriptor); each row goes to its own scratch file as it ends.
    lxw_workbook_options options{};
    // Constant-memory mode flushes each row when the next one starts, so the writer rejects a cell
    // in an earlier row. Zip64 lets very large files be written.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    d->book = workbook_new_opt(d->temp.name.constData(), &options);
    // A null workbook is reported as out of memory, and the temporary is removed before the throw.
    if (!d->book) {
        d->Discard();
        throw SpreadsheetError(LXW_ERROR_MEMORY_MALLOC_FAILED, WriterErrorText(LXW_ERROR_MEMORY_MALLOC_FAILED));
    }
    // The heading and the two date formats are made once and shared by every cell that uses them.
    d->sheet = workbook_add_worksheet(d->book, nullptr);
    d->heading = workbook_add_format(d->book);
    format_set_bold(d->heading);
    format_set_pattern(d->heading, LXW_PATTERN_SOLID);
    format_set_bg_color(d->heading, 0x00CCFF);
    format_set_border(d->heading, LXW_BORDER_THIN);
    d->date = workbook_add_format(d->book);
    format_set_num_format(d->date, "yyyy/mm/dd");
    d->dateTime = workbook_add_format(d->book);
    format_set_num_format(d->dateTime, "yyyy/mm/dd hh:mm:ss");
}

// Without Save this removes the temporary. After a successful Save the book is null and fd is -1,
// so nothing is done.
XlsxBook::~XlsxBook() { d->Discard(); }

// Only unlinks the name: it frees nothing and leaves the descriptor and Impl state as they are.
void XlsxBook::Abandon()
{
    // Only the name goes: Save may be running on another thread, and the process is ending.
    if (!d->temp.name.isEmpty())
        ::unlink(d->temp.name.constData());
}

void XlsxBook::WriteHeading(int row, int col, const QString& text)
{
    // After Save, or after a failure, the book is null and any further write throws the
    // create-file error.
    if (!d->book)
        Check(LXW_ERROR_CREATING_XLSX_FILE);
    Check(worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), d->heading));
    d->Note(col, text, 1);  // bold text runs a little wider
}

void XlsxBook::Write(int row, int col, const QVariant& v)
{
    if (!d->book)
        Check(LXW_ERROR_CREATING_XLSX_FILE);
    // Null and invalid values write nothing and record no width, so empty cells never widen a
    // column.
    if (v.isNull() || !v.isValid())
        return;
    if (v.metaType().id() == QMetaType::QString && v.toString().isEmpty())
        return;
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(col);
    if (IsDateType(v)) {
        const QDateTime dt = AsDateTime(v);
        // Milliseconds become a fraction of the seconds: a time of 12:30:05.250 gives second 5.25.
        lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(),
                       dt.time().hour(), dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
        Check(worksheet_write_datetime(d->sheet, r, c, &x, HasTime(dt) ? d->dateTime : d->date));
    } else if (v.metaType().id() == QMetaType::Bool) {
        Check(worksheet_write_boolean(d->sheet, r, c, v.toBool(), nullptr));
    } else if (IsNumberType(v)) {
        Check(worksheet_write_number(d->sheet, r, c, v.toDouble(), nullptr));
    } else {
        // Every type not handled above is written as text through toString.
        Check(worksheet_write_string(d->sheet, r, c, v.toString().toUtf8().constData(), nullptr));
    }
    d->Note(col, ShownText(v), 0);
}

// Longest shown text plus 2, capped at 255: a longest text of 10 gives 12. A column never written
// gives 0.
double XlsxBook::ColumnWidth(int col) const
{
    auto it = d->widest.find(col);
    if (it == d->widest.end())
        return 0;
    return std::min(255.0, it->second + 2.0);
}

// The steps are: set widths, close (the writer fills the temporary by its name), fsync through the
// held descriptor, rename over path, close the descriptor. If any step fails, the temporary is
// discarded.
void XlsxBook::Save()
{
    if (!d->book || d->temp.fd < 0)
        throw SpreadsheetError(LXW_ERROR_CREATING_XLSX_FILE, WriterErrorText(LXW_ERROR_CREATING_XLSX_FILE));
    try {
        // Widths must be set while the book is still open, before workbook_close.
        for (const auto& [col, w] : d->widest) {
            (void)w;
            Check(worksheet_set_column(d->sheet, lxw_col_t(col), lxw_col_t(col), ColumnWidth(col), nullptr));
        }
    } catch (...) {
        // A width failure discards the temporary and rethrows the same SpreadsheetError.
        d->Discard();
        throw;
    }
    // The book is freed by the close even when it fails, so the pointer is nulled before Discard
    // could free it again.
    const lxw_error closed = workbook_close(d->book);  // frees the book
    d->book = nullptr;
    // Short-circuit evaluation: fsync runs only after a good close, and rename only after a good
    // fsync.
    if (closed == LXW_NO_ERROR && ::fsync(d->temp.fd) == 0
        && std::rename(d->temp.name.constData(), QFile::encodeName(d->path).constData()) == 0) {
        ::close(d->temp.fd);
        d->temp.fd = -1;
        return;
    }
    d->Discard();
    // A close error keeps its own code; a failed fsync or rename is reported as the create-file
    // error.
    Check(closed != LXW_NO_ERROR ? closed : LXW_ERROR_CREATING_XLSX_FILE);
}

}  // namespace spreadsheet
