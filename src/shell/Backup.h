// Database backup: where the copy goes, the copy itself, and the reminder shown at exit.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace backup {

// The name the backup folder's copy is looked for under (without letter case) by the reminder.
extern const QString kBackupFileName;  // "tessarine.mdb"

// A folder as typed or stored: trimmed, "\" read as "/", ending in one "/".
// Empty, and the old default "C:\", mean the user's home folder.
QString BackupFolder(const QString& typed);

// The path of the copy inside the folder: the folder followed by the live database file's own
// name, so that the copy, put back into the data folder, is the file the program opens.
QString BackupTarget(const QString& folder, const QString& databaseFile);
// Whether the folder holds a copy (name matched without letter case).
bool BackupExists(const QString& folder);

class BackupFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The chosen folder itself is the fault (missing, the database's own folder and name, not
    // writable): the same backup fails again until the folder is changed.
    bool folderRefused = false;
};

// A failure of the chosen folder.
BackupFailed FolderRefused(const QString& text);

// The copy was stopped by the caller.
class BackupCancelled : public BackupFailed {
public:
    using BackupFailed::BackupFailed;
};

struct CopyOptions {
    int pagesPerStep = 256;   // copied between two calls of progress
    int lockWaitMs = 30000;   // how long a write lock held by another program is waited out
    // Called between steps and while waiting for a lock (done and total pages); false stops
    // the copy (BackupCancelled).  The caller keeps its window alive here.
    std::function<bool(int done, int total)> progress;
};

// Whether two paths name the same file (by identity: links and spellings count as one).
bool SameFile(const QString& a, const QString& b);
// Copies the live SQLite database at source into target with SQLite's online backup, in
// steps: the copy is written beside the target under a temporary name and renamed over it
// only when complete, so a failed or stopped run leaves an earlier copy intact and no
// temporary file; what a killed backup left beside the target ("<name>.part" and its journal
// files) is removed first.  A complete copy replaces an earlier one whose name differs from the
// target's only by letter case (never the database itself).  A target that is the database
// itself is refused.  Throws BackupFailed.
void CopyDatabase(const QString& source, const QString& target, const CopyOptions& options = {});

// The text stored in BackupDate, and the date read back from it (also accepts a bare
// "yyyy/m/d" date and one followed by other text after a blank).
QString FormatBackupDate(const QDateTime& when);
std::optional<QDate> ParseBackupDate(const QString& text);

// The question the exit sequence asks, or nothing when no backup is due.
//   backupDate, backDate: the settings BackupDate and BackDate as read;
//   copyExists: whether the backup folder (pack_path) holds a copy.
std::optional<QString> ReminderQuestion(const QString& backupDate, const QString& backDate,
                                        bool copyExists, const QDate& today);

}  // namespace backup
