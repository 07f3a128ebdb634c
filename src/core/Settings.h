// The settings store: one small key/value text file per section ("<section>.dat").
//
// Location 0: the program folder; location 2: the data folder.  A folder given explicitly
// wins over the location.  Records are `"key","value"` lines (CR LF); a value may hold line
// breaks inside its quotes, and a double quote inside a key or value is written doubled.
// Files are written as UTF-8 and read in one encoding for the whole file, decided on its lines of
// text as for every text file (platform/text/TextEncoding.h).  A line that holds no text at all
// (control bytes) is kept byte for byte.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// The trimmed value of the first record whose key matches exactly; "" when the file or key is missing.
QString ReadSetting(const QString& key, const QString& section, int location = 0,
                    const QString& folder = QString());
// Stores the value unchanged under the key (every record holding the key, else appended),
// creating the file when missing.  The ".dat" file is replaced atomically; when a key was
// replaced, the scratch copy "<section>.new" stays beside it.  Errors say in Chinese what
// happened, the file and what to do, and ask Abort/Retry/Ignore (title "環境設定"); the old
// file is never lost.
void WriteSetting(const QString& key, const QString& value, const QString& section, int location = 0,
                  const QString& folder = QString());
// The most a settings file may hold: a larger one is no file of ours and is never read.
inline constexpr qint64 kMostSettingsFileBytes = 1 << 20;

// Whether a section's file can be read, asked at start before any setting is used: a file that
// is there but cannot be read whole (no permission, a folder, a pipe, a device, a link to
// nothing, over kMostSettingsFileBytes) is said with what it is and Abort / Retry / Ignore
// (title "環境設定"), as a failing write is.  A missing file is readable (every setting empty).
enum class SettingsFileCheck { Readable, Abort, Ignore };
SettingsFileCheck CheckSettingsFileReadable(const QString& section, int location = 0,
                                            const QString& folder = QString());

// True when the path names an existing, non-hidden ordinary file (name matched without letter case).
bool FileExists(const QString& path);

// The path of a section's ".dat" file for a location (resolved without letter case).
QString SettingsFilePath(const QString& section, int location = 0, const QString& folder = QString());

// Test seam: the rename that puts a freshly written ".dat" file in place (nullptr = the real one).
// Returns true on success, else false with the system's error number (errno) in *errnum.
using SettingsRenameFn = std::function<bool(const QString& from, const QString& to, int* errnum)>;
void SetSettingsRenameForTest(SettingsRenameFn rename);
