/*
 * Collects what the user has typed into a record window that is adding or changing a record,
 * writes it as a UTF-8 note through leftnote, and at the next start reads that note back to tell
 * the user. TypedRecordOf walks the window's direct children that are RecordBoxes, keeping each
 * box with non-blank text and then the extra pairs. UnsavedNoteText puts the records under a
 * header with the end time, each headed by kRecordMark. ReportUnsavedRecords takes only the lines
 * that start with that mark for its message box, after KeepAside has moved the note; the path
 * KeepAside returns is the one shown.
 */
#include "records/UnsavedRecords.h"

#include "core/Globals.h"
#include "core/LeftNotes.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "records/FieldTable.h"

#include <QLabel>
#include <QWidget>

namespace {

// A record's line in the note, and in what the next start says.
const QString kRecordMark = QStringLiteral("■ ");

// The text of the field's label widget when f.label indexes a non-null label, else the field's own
// caption. Asterisks are stripped and the rest trimmed, so a label "*客戶代號" gives "客戶代號"; when
// nothing is left, the column name is used.
QString Caption(const RecordBoxes& boxes, const RecordField& f)
{
    const auto& labels = boxes.Labels();
    QString caption = f.label >= 0 && size_t(f.label) < labels.size() && labels[size_t(f.label)] ? labels[size_t(f.label)]->text() : f.caption;
    caption.remove(QLatin1Char('*'));
    caption = vb::Trim(caption);
    return caption.isEmpty() ? f.column : caption;
}

// A box's text on one line of the note: its line breaks and control characters shown as such.
QString OneLine(const QString& text)
{
    // Carriage returns are dropped, so a CRLF counts as one break. Each LF starts a new line
    // indented by four blanks, so the continuation stays under its record. Other C0 characters
    // except tab appear as two-digit hex escapes, so U+0007 becomes \x07.
    QString out;
    for (const QChar c : text) {
        if (c == u'\r')
            continue;
        if (c == u'\n')
            out += QStringLiteral("\n    ");
        else if (c.unicode() < 0x20 && c != u'\t')
            out += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString Headline(const TypedRecord& r)
{
    // When record is empty no colon is added, so a window with no typed box still gets a headline.
    return QStringLiteral("「%1」%2中的記錄%3").arg(r.window, r.action, r.record.isEmpty() ? QString() : QStringLiteral("：") + r.record);
}

}  // namespace

std::optional<TypedRecord> TypedRecordOf(const QWidget* window, const ModeText& mode,
                                         const std::vector<std::pair<QString, QString>>& more)
{
    // Browsing, finding and any other mode yield no record, so such windows are left out of the
    // note.
    if (mode != ModeText::AddNew && mode != ModeText::Change && mode != ModeText::Edit)
        return std::nullopt;
    TypedRecord r;
    r.window = window->windowTitle();
    // AddNew is reported as adding; Change and Edit are both reported as changing.
    r.action = mode == ModeText::AddNew ? QStringLiteral("新增") : QStringLiteral("修改");
    for (const QObject* child : window->findChildren<QObject*>(Qt::FindDirectChildrenOnly)) {
        // dynamic_cast is used because RecordBoxes has no meta-object of its own. Only direct
        // children are searched, so a field table nested deeper is not found.
        const auto* boxes = dynamic_cast<const RecordBoxes*>(child);  // no meta-object of its own
        if (!boxes)
            continue;
        for (const RecordField& f : boxes->Fields())
            if (!vb::Trim(boxes->Text(f.box)).isEmpty())
                r.boxes.emplace_back(Caption(*boxes, f), boxes->Text(f.box));
    }
    for (const auto& [caption, text] : more)
        if (!vb::Trim(text).isEmpty())
            r.boxes.emplace_back(caption, text);
    // The first kept box names the record, with field tables before `more`. When no box has text,
    // record stays empty.
    if (!r.boxes.empty())
        r.record = r.boxes.front().first + QLatin1Char(' ') + OneLine(r.boxes.front().second);
    return r;
}

QByteArray UnsavedNoteText(const std::vector<TypedRecord>& records, const QDateTime& when)
{
    QString text = QStringLiteral("Tessarine 在 %1 被系統結束（登出或關機），下列記錄正在輸入，沒有存檔。\n"
                                  "要留下的內容請再輸入一次並存檔。\n")
                       .arg(when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    for (const TypedRecord& r : records) {
        text += QLatin1Char('\n') + kRecordMark + Headline(r) + QLatin1Char('\n');
        for (const auto& [caption, value] : r.boxes)
            text += QStringLiteral("  %1：%2\n").arg(caption, OneLine(value));
    }
    return text.toUtf8();
}

void WriteUnsavedNote(const std::vector<TypedRecord>& records)
{
    // An empty list calls nothing, so the function leaves any note already on disk as it is.
    if (!records.empty())
        leftnote::Write(kUnsavedNote, UnsavedNoteText(records, ui::Now()));
}

void ReportUnsavedRecords()
{
    const std::optional<QByteArray> note = leftnote::Read(kUnsavedNote);
    if (!note)
        return;
    QStringList lines;
    // Only headlines carry kRecordMark; box lines start with blanks and stay out of the message.
    for (const QString& line : QString::fromUtf8(*note).split(QLatin1Char('\n')))
        if (line.startsWith(kRecordMark))
            lines << line;
    // The note is set aside before the box is shown, so the path in the message is where the note
    // now lives.
    const QString kept = leftnote::KeepAside(kUnsavedNote);
    ui::MsgBox(QStringLiteral("上次程式被系統結束時（登出或關機），下列記錄正在輸入，沒有存檔：") + gCrLf
                   + lines.join(QStringLiteral("\r\n")) + gCrLf + gCrLf
                   + QStringLiteral("輸入的內容記在：") + gCrLf + kept,
               ui::Buttons::OK, ui::Icon::Exclamation);
}
