// A record being typed when the program is ended from outside (logout, shutdown): what the user
// typed is written to a note beside the settings, and the next start says which record was not
// saved and where the note is.
//
//     std::optional<TypedRecord> Typing() const override   // in a record window
//     { return TypedRecordOf(this, EditMode); }               // none while browsing or finding
#pragma once

#include "records/RecordMode.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

struct TypedRecord {
    QString window;  // the window's caption
    QString action;  // "新增" or "修改"
    QString record;  // what names the record: its first box with a text ("客戶代號 000001")
    std::vector<std::pair<QString, QString>> boxes;  // caption and text of every box with a text
};

// The record `window` shows, as typed into its boxes (every field table of the window, then
// `more` boxes); none unless `mode` adds or changes a record.
std::optional<TypedRecord> TypedRecordOf(const QWidget* window, const ModeText& mode,
                                         const std::vector<std::pair<QString, QString>>& more = {});

// The note's name beside the settings.
inline constexpr const char* kUnsavedNote = "tessarine-unsaved.txt";
// The note of the records, ended at `when`.
QByteArray UnsavedNoteText(const std::vector<TypedRecord>& records, const QDateTime& when);
// Writes the note when there is a record (nothing otherwise).
void WriteUnsavedNote(const std::vector<TypedRecord>& records);
// At start: when the last run left a note, says which records were not saved and where the
// note is; the note is kept under a name of its own time, so that it is said once.
void ReportUnsavedRecords();
