// What a data folder holds under the database's name, told before anything opens, changes or
// makes it: nothing, an empty file, a database of ours, the Windows program's Access file, or
// something else (a folder, a device, a pipe, a file of other content), which is never
// replaced.  Also the lock that lets one copy at a time make or convert the database of a
// folder, and the names files are kept under beside a new database.
#pragma once

#include <QString>

// The database file's name in the data folder.
inline const QString kDatabaseName = QStringLiteral("Tessarine.mdb");

enum class DataFileKind {
    Missing,  // no entry of that name (a dangling link is Other)
    Empty,    // an ordinary file of no bytes
    Ours,     // a database file of ours (or one that cannot be read: opening it says why)
    Access,   // an Access (Jet) file
    Other,    // anything else: `what` says what it is
};

struct DataFile {
    DataFileKind kind = DataFileKind::Missing;
    QString path;  // the entry found (its own letter case), or where a new database goes
    QString what;  // Other: what the entry is, in Chinese ("一個資料夾")
};

// The entry named "Tessarine.mdb" in the folder (an exact name first, else letter case
// ignored, the first by name) and what it is.  Reads at most the first bytes of an ordinary
// file; a device or a pipe is never opened.
DataFile ExamineDataFile(const QString& folder);

// What the entry at `path` is when it is not an ordinary file ("一個資料夾", "一個具名管道
// (FIFO)", "一個連結，指向 /dev/zero（一個裝置）", ...); "" for an ordinary file or a link to
// one, and for a path that does not exist.
QString DescribeNonFile(const QString& path);

// The message for an entry of kind Other: what it is, that it was left as it was and that the
// program does not start on it, and what to do.
QString NotADataFileMessage(const DataFile& file);

// "Tessarine-<tag>-<yyyyMMdd>.mdb" of today's date in the folder; "-2", "-3", ... added when
// that name is taken.
QString KeptFileName(const QString& folder, const QString& tag);

// The name a new database is made under in the data folder before it takes its own name.
QString NewDatabaseName();
// Removes what a start killed while it made a new database left in the folder.  Only while
// the folder's lock is held.
void RemoveNewDatabaseLeftovers(const QString& folder);

// Held by the copy that makes or converts the database of a data folder, so that a copy from
// another program folder sharing that data folder waits for it.  Lives as long as the object
// (and dies with the process, however it ends).  Where the folder cannot be locked at all (a
// file system without locks) it counts as held.
class DataFolderLock {
public:
    explicit DataFolderLock(const QString& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock without waiting; true when this object holds it now.
    bool tryTake();
    bool held() const { return held_; }
    void release();

private:
    int fd_ = -1;
    bool held_ = false;
};
