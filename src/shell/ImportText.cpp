/*
 * Reads a delimited text file into lines and appends its rows to a database table inside one
 * transaction. ReadTextLines opens only regular files up to kMostTextFileBytes and hands the bytes
 * to SplitTextLines. SplitTextLines decodes every line in one encoding for the whole file and
 * refuses lines it cannot decode or that hold control characters; the line ends it records let
 * ReadRecord rebuild quoted columns that span lines. FirstTooWideLine checks the file against the
 * preview's column limit before import. ImportLines maps columns to fields by caption, cuts values
 * to field widths, gives each row a new RV120 code from CustomerNumbering, and on any failure
 * rolls everything back.
 */
#include "shell/ImportText.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "core/numbering/Numbering.h"
#include "platform/text/VbText.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace textimport {

namespace {

struct Caption {
    const char* column;
    const char* caption;
};

// Each table column name is paired with the caption shown for it in the column choosers.
const Caption kCaptions[] = {
    {"RV120", "客戶代號"},  {"RV121", "客戶簡稱"},   {"客戶全銜", "客戶全銜"}, {"RV123", "電話"},
    {"RV124", "傳真"},      {"RV125", "郵遞區號"},   {"RV126", "負責人"},     {"RV127", "統一編號"},
    {"RV128", "公司地址"},  {"RV129", "發票地址"},   {"RV1210", "業務"},      {"RV1211", "應收帳款"},
    {"RV1212", "結帳日"},   {"RV1213", "備註說明"},  {"RV1214", "請款方式"},  {"RV1217", "網址"},
};

bool IsNumericType(int type)
{
    // Values of these types are written as numbers through vb::Val; every other type is written as
    // text.
    return type == db::adSmallInt || type == db::adInteger || type == db::adSingle || type == db::adCurrency
           || type == db::adBoolean;
}

// A failure of the run that is not the database's own.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

[[noreturn]] void MissingField()
{
    // Raised when a mapped field or RV120 is not in the recordset being filled; it is raised as a
    // db::DbError rather than an ImportError.
    throw db::DbError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}


}  // namespace

QString CheangChineseName(const QString& name)
{
    // The match is on the upper-cased name, so "rv120" also finds its caption. A name not in the
    // table is returned as given.
    const QString upper = vb::UCase(name);
    for (const Caption& c : kCaptions)
        if (upper == QString::fromUtf8(c.column))
            return QString::fromUtf8(c.caption);
    return name;
}

int FieldWidth(int adoType, int definedSize)
{
    // The width is the most a value may take in ImportLines. Dates get 10, fixed numeric types 8,
    // booleans 0, long text 255 and unsigned tiny integers 1; any other type gets the size the
    // recordset reports.
    switch (adoType) {
    case db::adDate:
        return 10;
    case db::adSmallInt:
    case db::adInteger:
    case db::adSingle:
    case db::adCurrency:
        return 8;
    case db::adBoolean:
        return 0;
    case db::adLongVarWChar:
        return 255;
    case db::adDouble:
        return 8;  // the provider's defined size of a double
    case db::adUnsignedTinyInt:
        return 1;
    default:
        return definedSize;
    }
}

QVector<ImportField> GetFields(db::Connection& conn, const QString& table)
{
    // A forward-only read: the field list needs no row of a long table.
    db::Recordset rs = conn.ExecuteQuery(QStringLiteral("SELECT *FROM ") + table);
    QVector<ImportField> fields;
    fields.reserve(rs.FieldCount());
    for (int i = 0; i < rs.FieldCount(); ++i) {
        ImportField f;
        f.name = rs.FieldName(i);
        f.type = rs.FieldType(i);
        f.caption = CheangChineseName(f.name);
        f.width = FieldWidth(f.type, rs.FieldSize(i));
        fields.push_back(f);
    }
    rs.Close();
    return fields;
}

QString PreviewTable(const QString& target)
{
    // Maps the chosen target to its table; any other target gives an empty name.
    if (target == QStringLiteral("客戶資料管理"))
        return QStringLiteral("RV12");
    if (target == QStringLiteral("廠商資料管理"))
        return QStringLiteral("RV11");
    if (target == QStringLiteral("員工資料管理"))
        return QStringLiteral("RV17A");
    return {};
}

QString RunTable(const QString& target)
{
    const QString table = PreviewTable(target);
    // The employee table can be previewed but not imported: for it, RunTable gives an empty name.
    return table == QStringLiteral("RV17A") ? QString() : table;
}

QString DelimiterOf(const QString& choice)
{
    // The choices <space> and <tab> stand for those characters; any other choice is used as the
    // delimiter as typed, which may be several characters long.
    if (choice == QStringLiteral("<space>"))
        return QStringLiteral(" ");
    if (choice == QStringLiteral("<tab>"))
        return QStringLiteral("\t");
    return choice;
}

Record ReadRecord(const QStringList& lines, qsizetype at, const QString& delimiter, bool withColumns,
                  const QList<LineEnd>& ends)
{
    // Reads one record starting at line `at`. Columns are split by `delimiter`; a column opened by
    // a quote runs to its closing quote, across line breaks if needed, and a doubled quote inside
    // it is read as one. nextLine ends up past the last line used. With withColumns false only the
    // count is kept, which FirstTooWideLine uses.
    Record r;
    r.firstLine = at;
    r.nextLine = at + 1;
    const QString* line = &lines[at];
    // An empty line gives a record with no columns, which ImportLines skips.
    if (line->isEmpty())
        return r;
    if (delimiter.isEmpty()) {
        // With no delimiter, the whole line is one column.
        r.columnCount = 1;
        if (withColumns)
            r.columns << *line;
        return r;
    }
    // The line break after line i, as the file had it.
    const auto lineBreak = [&ends](qsizetype i) {
        // A line with no recorded end, as when ends is empty, is taken as ending in CRLF.
        switch (i < ends.size() ? ends[i] : LineEnd::CrLf) {
        case LineEnd::Lf: return QStringLiteral("\n");
        case LineEnd::Cr: return QStringLiteral("\r");
        case LineEnd::None: return QString();
        default: return QStringLiteral("\r\n");
        }
    };
    const QChar quote = QLatin1Char('"');
    // When the delimiter itself contains a quote, quotes get no special meaning, so splitting on
    // the delimiter still works.
    const bool quoting = !delimiter.contains(quote);
    qsizetype from = 0;
    // Each pass reads one column, beginning at `from`.
    while (from < line->size()) {
        ++r.columnCount;
        QString value;
        // Only a quote at the very start of a column opens a quoted run; a quote anywhere else is
        // plain text.
        if (quoting && line->at(from) == quote) {
            ++from;
            for (;;) {
                const qsizetype q = line->indexOf(quote, from);
                if (q < 0) {
                    // The column goes on over the line break.
                    if (r.nextLine >= lines.size()) {
                        r.unclosed = true;
                        r.columns.clear();
                        return r;
                    }
                    if (withColumns) {
                        value += QStringView(*line).mid(from);
                        value += lineBreak(r.nextLine - 1);
                    }
                    line = &lines[r.nextLine++];
                    from = 0;
                    continue;
                }
                if (withColumns)
                    value += QStringView(*line).mid(from, q - from);
                // Two quotes in a row inside a quoted run stand for one literal quote: "a""b"
                // reads as a"b.
                if (q + 1 < line->size() && line->at(q + 1) == quote) {
                    if (withColumns)
                        value += quote;
                    from = q + 2;
                    continue;
                }
                from = q + 1;
                break;
            }
        }
        // Text after the closing quote, up to the next delimiter, is kept as well, so "ab"c
        // followed by a comma reads as abc.
        const qsizetype p = line->indexOf(delimiter, from);
        const qsizetype end = p < 0 ? line->size() : p;
        if (withColumns) {
            value += QStringView(*line).mid(from, end - from);
            r.columns << value;
        }
        // A trailing delimiter leaves `from` at the line's end, so the loop stops there: the line
        // "a,b," gives two columns, not three.
        if (p < 0)
            break;
        from = p + delimiter.size();
    }
    return r;
}

std::optional<WideLine> FirstTooWideLine(const QStringList& lines, const QString& delimiter)
{
    // Stops at the first record that is unclosed or wider than kMostPreviewColumns and reports its
    // first line, counted from 1.
    for (qsizetype i = 0; i < lines.size();) {
        const Record r = ReadRecord(lines, i, delimiter, false);
        if (r.unclosed || r.columnCount > kMostPreviewColumns)
            return WideLine{long(i + 1), r.columnCount, r.unclosed};
        i = r.nextLine;
    }
    return std::nullopt;
}

QString TooWideLineMessage(const WideLine& wide)
{
    if (wide.unclosed)
        return QStringLiteral("第 %1 行的欄位以引號開頭，到檔案結尾都沒有對應的結束引號，無法轉換。").arg(wide.line);
    return QStringLiteral("第 %1 行有 %2 個欄位，預覽最多只能對應 %3 個欄位，無法轉換。")
        .arg(wide.line)
        .arg(wide.columns)
        .arg(kMostPreviewColumns);
}

QString GetWord(const QString& text, short& position, short count)
{
    // Takes up to count bytes, as vb::LeftBytes counts them, starting at the 1-based position,
    // then moves position past the characters taken. A count of zero or less, or a position below
    // 1, returns empty and leaves position unchanged.
    if (count <= 0 || position < 1)
        return {};
    const QString word = vb::LeftBytes(text.mid(position - 1), count);
    position = short(position + word.size());
    return word;
}

QStringList ChooserCaptions(const QVector<ImportField>& fields, const QStringList& taken)
{
    QStringList captions;
    // The loop stops one short of the end, so the last field is never offered. Captions already
    // taken by other columns are left out.
    for (qsizetype i = 0; i + 1 < fields.size(); ++i)
        if (!taken.contains(fields[i].caption))
            captions << fields[i].caption;
    return captions;
}

short GetFieldID(const QVector<ImportField>& fields, const QString& caption)
{
    for (qsizetype i = 0; i + 1 < fields.size(); ++i)
        if (fields[i].caption == caption)
            return short(i);
    // 1000 means no field matched, and ImportLines turns it into -1. As in ChooserCaptions, the
    // last field is never matched.
    return 1000;
}

QString EncodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Big5");
}

namespace {

// The first control character of the line other than tab (C0, DEL and C1).
std::optional<char16_t> FirstControlCharacter(const QString& line)
{
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // Tab is allowed; other C0 characters, DEL and the C1 range 0x80 to 0x9F are refused.
        if ((u < 0x20 && u != u'\t') || (u >= 0x7f && u <= 0x9f))
            return u;
    }
    return std::nullopt;
}

// The 1-based number of the first line of the bytes that is not valid UTF-8.
long FirstLineNotUtf8(const QByteArray& bytes)
{
    // Lines are counted as SplitTextLines counts them: a CRLF is one break, and a lone CR or LF is
    // one each. The result is 0 when every line is valid.
    long lineNo = 1;
    qsizetype at = 0;
    const qsizetype n = bytes.size();
    while (at < n) {
        qsizetype end = at;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        if (!vb::IsValidUtf8(QByteArray::fromRawData(bytes.constData() + at, end - at)))
            return lineNo;
        ++lineNo;
        at = end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n' ? end + 2 : end + 1;
    }
    return 0;
}

}  // namespace

TextLines SplitTextLines(const QByteArray& bytes, const Progress& progress, std::optional<TextEncoding> encoding)
{
    TextLines out;
    // A UTF-8 byte order mark is skipped when lines are read, but the guess is made on the whole
    // bytes.
    out.byteOrderMark = vb::HasUtf8ByteOrderMark(bytes);
    qsizetype at = out.byteOrderMark ? 3 : 0;
    const QByteArray body = QByteArray::fromRawData(bytes.constData() + at, bytes.size() - at);
    // One encoding for the whole file: a line of Big5 that happens to be valid UTF-8 is still Big5.
    const TextEncoding guess = vb::GuessTextEncoding(bytes);
    out.encoding = encoding.value_or(guess);
    // chosen is true only when the caller's encoding differs from the guess; ReadFailureMessage
    // picks its wording by it.
    out.chosen = out.encoding != guess;
    // notUtf8Line is filled only when the body as a whole is not valid UTF-8; the message that
    // names both encodings uses it.
    if (!vb::IsValidUtf8(body))
        out.notUtf8Line = FirstLineNotUtf8(body);
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    long lineNo = 0;
    // A refusal empties lines and ends, so no part of the file can be imported. badLine and
    // control are kept for the message.
    const auto refuse = [&out](TextLines::Status status) {
        out.status = status;
        out.lines.clear();
        out.ends.clear();
        return out;
    };
    while (at < n) {
        qsizetype end = at;
        bool ascii = true;
        while (end < n && data[end] != '\n' && data[end] != '\r') {
            ascii = ascii && quint8(data[end]) < 0x80;
            ++end;
        }
        const QByteArray line = QByteArray::fromRawData(data + at, end - at);
        ++lineNo;
        QString text;
        // A line of pure ASCII reads the same in either encoding, so it is taken as Latin-1
        // without decoding.
        if (ascii) {
            text = QString::fromLatin1(line);
        } else if (std::optional<QString> read = vb::DecodeTextExact(line, out.encoding)) {
            text = std::move(*read);
        } else {
            out.badLine = lineNo;
            return refuse(TextLines::BadLine);
        }
        if (const std::optional<char16_t> c = FirstControlCharacter(text)) {
            out.badLine = lineNo;
            out.control = *c;
            return refuse(TextLines::ControlCharacter);
        }
        out.lines << text;
        at = end;
        LineEnd ending = LineEnd::None;
        if (at < n) {
            // A CRLF counts as one line end, and a CR without an LF after it is an end of its own.
            // A last line with no break gets LineEnd::None.
            const bool crLf = data[at] == '\r' && at + 1 < n && data[at + 1] == '\n';
            ending = crLf ? LineEnd::CrLf : data[at] == '\r' ? LineEnd::Cr : LineEnd::Lf;
            at += crLf ? 2 : 1;
        }
        out.ends << ending;
        // Progress is told every 2048 lines, with the byte position; a false return cancels and
        // discards the lines.
        if (progress && lineNo % 2048 == 0 && !progress(at, n))
            return refuse(TextLines::Cancelled);
    }
    return out;
}

TextLines ReadTextLines(const QString& path, const Progress& progress, std::optional<TextEncoding> encoding)
{
    TextLines out;
    out.status = TextLines::CannotOpen;
    if (path.isEmpty())
        return out;
    // Not blocking in the open: a named pipe with no writer would hold the window for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return out;
    QFile f;
    struct stat st {};
    // Only an ordinary file has an end: a pipe, a device or a folder is no text file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return out;
    }
    // The size that fstat gave is checked before reading, so a file that is too large is never
    // loaded.
    if (st.st_size > kMostTextFileBytes) {
        out.status = TextLines::TooLarge;
        return out;
    }
    // What the file held when it was opened, and no more: a file that keeps growing is read to
    // that size.
    QByteArray bytes = f.read(st.st_size);
    return SplitTextLines(bytes, progress, encoding);
}

QString ReadFailureMessage(const TextLines& read)
{
    switch (read.status) {
    case TextLines::BadLine:
        // A chosen UTF-8 suggests Big5 and a chosen Big5 suggests UTF-8. The last message names
        // both lines: the first that is not UTF-8 and the one Big5 could not decode.
        if (read.chosen && read.encoding == TextEncoding::Utf8)
            return QStringLiteral("第 %1 行的文字不是 UTF-8，無法以 UTF-8 讀取。請改選 Big5 再試一次。").arg(read.badLine);
        if (read.chosen)
            return QStringLiteral("第 %1 行的文字不是 Big5，無法以 Big5 讀取。請改選 UTF-8 再試一次。").arg(read.badLine);
        if (read.encoding == TextEncoding::Utf8)
            return QStringLiteral("文字檔以 UTF-8 標記開頭，但第 %1 行的文字不是 UTF-8，無法轉換。").arg(read.badLine);
        return QStringLiteral("文字檔不是 UTF-8（第 %1 行不是），也不是 Big5（第 %2 行不是），無法轉換。")
            .arg(read.notUtf8Line)
            .arg(read.badLine);
    case TextLines::ControlCharacter:
        return QStringLiteral("第 %1 行有控制字元 (0x%2)，無法轉換。")
            .arg(read.badLine)
            .arg(uint(read.control), 2, 16, QLatin1Char('0'));
    case TextLines::TooLarge:
        // The shift gives whole megabytes, rounded down.
        return QStringLiteral("文字檔超過 %1 MB，無法轉換。").arg(kMostTextFileBytes >> 20);
    default:
        return {};
    }
}

ImportOutcome ImportLines(db::Recordset& rs, const QVector<ImportField>& fields, const QStringList& lines,
                          const QString& delimiter, const QStringList& columnCaptions, const Progress& progress,
                          const QList<LineEnd>& ends)
{
    ImportOutcome out;
    // Where each column goes, settled once: -1 dropped, else the field's index.
    QVector<int> target(columnCaptions.size(), -1);
    QVector<bool> mapped(columnCaptions.size(), false);
    QVector<int> fieldOf(columnCaptions.size(), -1);  // the recordset's field of each mapped column
    // Columns are mapped once, before any row. A blank caption leaves its column unmapped, and
    // that column is skipped. A caption that names no field stays mapped with target -1 and fails
    // the run on the first row long enough to reach that column.
    for (qsizetype col = 0; col < columnCaptions.size(); ++col) {
        if (vb::Trim(columnCaptions[col]).isEmpty())
            continue;
        mapped[col] = true;
        const short idx = GetFieldID(fields, columnCaptions[col]);
        target[col] = idx == 1000 ? -1 : idx;
        if (target[col] >= 0)
            fieldOf[col] = rs.FieldIndex(fields[target[col]].name);
    }
    // RV120 is written after the columns, so the number from numbering overrides any value a
    // mapped column put into it.
    const int codeField = rs.FieldIndex(QStringLiteral("RV120"));
    const qint64 total = lines.size();

    // began tells the catch whether BeginTrans succeeded, so a begin that failed is never rolled
    // back.
    bool began = false;
    try {
        gConn.BeginTrans();
        began = true;
        CustomerNumbering numbering(gConn);
        qint64 reported = 0;  // the lines read when progress was last told
        for (qsizetype at = 0; at < lines.size();) {
            const Record record = ReadRecord(lines, at, delimiter, true, ends);
            at = record.nextLine;
            const long lineNo = long(record.firstLine + 1);
            // Progress is told each time 256 more lines have been read. A false return cancels,
            // and the throw rolls back every row added so far.
            if (progress && at - reported >= 256) {
                reported = at;
                if (!progress(at, total)) {
                    out.cancelled = true;
                    throw ImportError(QStringLiteral("使用者取消轉換"));
                }
            }
            if (record.unclosed)
                throw ImportError(TooWideLineMessage(WideLine{lineNo, record.columnCount, true}));
            const QStringList& values = record.columns;
            if (values.isEmpty())
                continue;
            // A row wider than the preview fails the whole run rather than losing its extra
            // columns.
            if (values.size() > columnCaptions.size())
                throw ImportError(QStringLiteral("第 %1 行有 %2 個欄位，比預覽的 %3 個欄位多")
                                      .arg(lineNo).arg(values.size()).arg(columnCaptions.size()));
            rs.AddNew();
            for (qsizetype col = 0; col < values.size(); ++col) {
                if (!mapped[col])
                    continue;
                if (target[col] < 0)
                    throw ImportError(QStringLiteral("「%1」不是資料庫的欄位").arg(columnCaptions[col]));
                const ImportField& f = fields[target[col]];
                if (fieldOf[col] < 0)
                    MissingField();
                // Too long: a column a delimiter follows is cut to the width in bytes, the
                // line's last column to the width in characters.
                QString value = values[col];
                // A value longer than f.width is cut to that width: with width 4, "abcdef" gives
                // "abcd" either way. The two cuts differ only for multi-byte characters.
                if (vb::ByteLen(value) > f.width)
                    value = col + 1 < values.size() ? vb::LeftBytes(value, f.width) : vb::Left(value, f.width);
                if (IsNumericType(f.type))
                    rs.setValue(fieldOf[col], vb::Val(value));
                else
                    rs.setValue(fieldOf[col], value);
            }
            if (codeField < 0)
                MissingField();
            rs.setValue(codeField, numbering.next());
            rs.Update();
            ++out.added;
        }
        if (progress && !progress(total, total)) {
            out.cancelled = true;
            throw ImportError(QStringLiteral("使用者取消轉換"));
        }
        gConn.CommitTrans();
        out.ok = true;
    } catch (const std::exception& e) {
        // A row begun with AddNew but not yet updated is cancelled before the rollback.
        if (rs.IsOpen() && rs.EditMode() != db::adEditNone) {
            try {
                rs.CancelUpdate();
            } catch (const std::exception&) {
                // The rollback below drops the half-written row anyway; the first error is the one told.
            }
        }
        if (began && gConn.InTransaction())
            gConn.RollbackTrans();
        out.ok = false;
        // added is reset because the rollback removed every row it counted.
        out.added = 0;
        out.error = ErrorText(e);
    }
    return out;
}

QString ResultMessage(const ImportOutcome& outcome)
{
    return QStringLiteral("新增 %1 筆記錄。失敗%2 筆記錄。").arg(outcome.added).arg(outcome.failed);
}

QString FailureMessage(const QString& error)
{
    // The error and the request to fix it are joined by "\n\r", the same separator
    // ReminderQuestion uses.
    return error + QStringLiteral("\n\r請修正後再試一次");
}

}  // namespace textimport
