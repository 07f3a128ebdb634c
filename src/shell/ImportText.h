// The customer text import without its window: the target table's field list, the delimiter
// choice, reading and splitting the lines of a text file, cutting values to a column's width
// and the run that appends one row per line in one transaction.
#pragma once

#include "platform/db/Db.h"
#include "platform/text/TextEncoding.h"
#include "platform/text/VbText.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace textimport {

// One column of the target table as the import sees it.
struct ImportField {
    QString name;     // FieldNames
    int type = 0;     // FieldTypes: the ADO type code
    QString caption;  // FieldCaptions
    int width = 0;    // FieldWidths: the widest value in code-page-950 bytes
};

// The caption of a customer column ("RV121" -> "客戶簡稱"); any other name is its own caption.
QString CheangChineseName(const QString& name);
// The input width of a column of the ADO type with the given defined size.
int FieldWidth(int adoType, int definedSize);
// The columns of the table in field order ("SELECT *FROM " + table on conn).
QVector<ImportField> GetFields(db::Connection& conn, const QString& table);

// The table behind an entry of the target list ("客戶資料管理" -> "RV12"); "" for any other text.
// The preview knows the vendor and employee tables as well; the run only the first two.
QString PreviewTable(const QString& target);
QString RunTable(const QString& target);

// The delimiter a choice stands for: "<space>" one blank, "<tab>" one tab, anything else itself.
QString DelimiterOf(const QString& choice);

// How a line of a text file ended: the line break a quoted column running over it keeps.
enum class LineEnd : char { CrLf = 'W', Lf = '\n', Cr = '\r', None = 0 };

// The columns of a line are the text before each delimiter, the rest being the last column.  A
// line ending in the delimiter gives no empty last column; an empty line gives no column.  A
// column that begins with a double quote runs to its closing quote: delimiters inside it are
// its text, "" inside it is one quote, and the quotes themselves are not kept (text after the
// closing quote, up to the next delimiter, is kept as it is).  A delimiter holding a quote
// turns quoting off.  A record is the columns of a line, or of several lines when a quoted
// column holds line breaks, each kept as the file had it (`ends`, one per line; CR LF, the
// Windows line break, where they are not known).
struct Record {
    QStringList columns;
    qsizetype columnCount = 0;
    qsizetype firstLine = 0;  // 0-based index of its first line in the file's lines
    qsizetype nextLine = 0;   // the line after its last one
    bool unclosed = false;    // a quoted column that no quote closes before the end of the file
};
// The record that begins at lines[at]; with columns left out only its columns are counted.
Record ReadRecord(const QStringList& lines, qsizetype at, const QString& delimiter, bool withColumns = true,
                  const QList<LineEnd>& ends = {});

// The most columns a line may have: far more than the customer table has fields to map them
// onto, and few enough for the preview to show them all at once.
constexpr qsizetype kMostPreviewColumns = 1000;
// The first record the import cannot take: one with more columns than kMostPreviewColumns, or
// one with a quote that nothing closes.  Its 1-based line number and its columns.
struct WideLine {
    long line = 0;
    qsizetype columns = 0;
    bool unclosed = false;
};
std::optional<WideLine> FirstTooWideLine(const QStringList& lines, const QString& delimiter);
// "第 n 行有 m 個欄位，預覽最多只能對應 1000 個欄位，無法轉換。", or for an unclosed quote
// "第 n 行的欄位以引號開頭，到檔案結尾都沒有對應的結束引號，無法轉換。"
QString TooWideLineMessage(const WideLine& wide);

// Up to `count` code-page-950 bytes of text from the 1-based position on, a double-byte
// character counting two and never split; position moves past the characters copied.
QString GetWord(const QString& text, short& position, short count);

// The field offered or matched: the last column of the table (its identity column) never is.
QStringList ChooserCaptions(const QVector<ImportField>& fields, const QStringList& taken = {});
// The index of the first field whose caption equals caption exactly, 1000 when none does.
short GetFieldID(const QVector<ImportField>& fields, const QString& caption);

// Progress of a long step: done out of total; returning false asks the step to stop.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// The encoding of a text file, decided once for the whole file (vb::GuessTextEncoding), or as
// the user chose it in the preview.
using TextEncoding = vb::TextEncoding;
// Its name in the preview's choice of encodings: "UTF-8" or "Big5".
QString EncodingName(TextEncoding encoding);

// The most bytes a text file may hold to be imported.
constexpr qint64 kMostTextFileBytes = qint64(512) << 20;

// The lines of a text file.  Lines end in CR LF, LF or CR alone.  A line the file's encoding
// cannot read, or one holding a control character other than tab, is refused, never stored.
struct TextLines {
    enum Status { Ok, CannotOpen, BadLine, ControlCharacter, TooLarge, Cancelled } status = Ok;
    QStringList lines;
    QList<LineEnd> ends;  // how each line ended
    TextEncoding encoding = TextEncoding::Utf8;
    bool chosen = false;     // the encoding was the user's choice, not the guess
    bool byteOrderMark = false;
    long notUtf8Line = 0;  // 1-based number of the first line that is not UTF-8 (none: 0)
    long badLine = 0;      // 1-based number of the line refused
    char16_t control = 0;  // the control character found on badLine
    bool ok() const { return status == Ok; }
};
// Opens only an ordinary file (never a pipe, a device or a folder: CannotOpen) and reads no more
// than the size it had when opened, at most kMostTextFileBytes (else TooLarge).  The file is
// read in `encoding` when given, else in the one guessed for it.
TextLines ReadTextLines(const QString& path, const Progress& progress = {}, std::optional<TextEncoding> encoding = {});
TextLines SplitTextLines(const QByteArray& bytes, const Progress& progress = {}, std::optional<TextEncoding> encoding = {});
// The message for a file refused as BadLine, ControlCharacter or TooLarge.
QString ReadFailureMessage(const TextLines& read);

struct ImportOutcome {
    bool ok = false;
    bool cancelled = false;  // the user stopped the run: nothing of the file stays
    long added = 0;     // rows added
    short failed = 0;   // a failing line ends the run, so this stays 0
    QString error;      // the error's description when !ok
};

// Appends one row of rs (opened for update on the target table of gConn) per non-empty record
// (ReadRecord) of the lines, in one transaction on gConn: column `col` of a record feeds the
// field whose caption columnCaptions[col] holds (blank = dropped), RV120 gets the next customer
// code (what GetCustomerNewNo gives, counted on in memory from the greatest code read once
// inside the transaction).  A record with more columns than columnCaptions, an unclosed quote,
// or a caption that names no field, is an error, named by the record's first line.  On any
// error, and when progress asks to stop, the transaction is rolled back and nothing of the file
// stays.
ImportOutcome ImportLines(db::Recordset& rs, const QVector<ImportField>& fields, const QStringList& lines,
                          const QString& delimiter, const QStringList& columnCaptions,
                          const Progress& progress = {}, const QList<LineEnd>& ends = {});

// The run's closing message: "新增 n 筆記錄。失敗m 筆記錄。".
QString ResultMessage(const ImportOutcome& outcome);
// The message after a failed run: the error, LF, CR, "請修正後再試一次".
QString FailureMessage(const QString& error);

}  // namespace textimport
