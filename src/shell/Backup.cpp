/*
 * Works out where a backup copy goes, makes the copy with SQLite's online backup API, and reads
 * back the stored date for the exit reminder. CopyDatabase opens the live file read-only and
 * copies it in page steps into a temporary file held by files::WholeFile. It waits out lock errors
 * itself for up to lockWaitMs while still calling progress, and commits the temporary over the
 * target only after SQLITE_DONE. Failures are thrown as BackupFailed, with folderRefused set
 * through FolderRefused when the folder is at fault, or as BackupCancelled when progress returns
 * false.
 */
#include "shell/Backup.h"

#include "core/Globals.h"
#include "core/Paths.h"
#include "platform/files/WholeFile.h"
#include "platform/text/VbText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <sqlite3.h>
#include <sys/stat.h>

namespace backup {

const QString kBackupFileName = QStringLiteral("tessarine.mdb");

QString BackupFolder(const QString& typed)
{
    QString f = vb::Trim(typed);
    // Backslashes become slashes first, so "C:\" and "c:/" both match the old default and fall
    // back to the home folder.
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (f.isEmpty() || f.compare(QLatin1String("c:/"), Qt::CaseInsensitive) == 0
        || f.compare(QLatin1String("c:"), Qt::CaseInsensitive) == 0)
        f = QDir::homePath();
    return FolderText(f);
}

QString BackupTarget(const QString& folder, const QString& databaseFile)
{
    const QString name = QFileInfo(databaseFile).fileName();
    // A databaseFile with no file-name part, either empty or ending in a slash, falls back to
    // kBackupFileName.
    return JoinPath(folder, name.isEmpty() ? kBackupFileName : name);
}

bool BackupExists(const QString& folder)
{
    // The match ignores letter case, so a copy named TESSARINE.MDB also counts.
    return !FindFileNoCase(folder, kBackupFileName).isEmpty();
}

namespace {

// Owns one connection; the destructor closes it on every way out of the block, including the
// throws from Fail and giveUp. Code that closes the connection itself sets db to null first.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { if (db) sqlite3_close_v2(db); }
};

// What a user reads for an engine result code; the engine's own English goes to the log.
QString EngineText(int rc, sqlite3* db)
{
    if (db)
        qWarning("backup: %s", sqlite3_errmsg(db));
    // rc & 0xff reduces an extended result code to its primary one; for example,
    // SQLITE_IOERR_WRITE (778) becomes SQLITE_IOERR (10).
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁碟已滿，請清出空間或選擇其他資料夾。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("資料庫檔案已經損壞，無法備份，請用以前的備份還原。");
    case SQLITE_IOERR:
        return QStringLiteral("讀寫磁碟時發生錯誤，請檢查磁碟後再試一次。");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return QStringLiteral("無法開啟檔案，請確認檔案存在而且可以讀寫。");
    default:
        return QStringLiteral("無法完成備份（錯誤代號: %1），請稍後再試一次。").arg(rc);
    }
}

[[noreturn]] void Fail(sqlite3* db, int rc, const QString& what)
{
    // `what` is usually the path involved, so the message names the file before the user text.
    throw BackupFailed((what + QStringLiteral(": ") + EngineText(rc, db)).toStdString());
}

}  // namespace

BackupFailed FolderRefused(const QString& text)
{
    BackupFailed e(text.toStdString());
    e.folderRefused = true;
    return e;
}

bool SameFile(const QString& a, const QString& b)
{
    // Device and inode are compared, so two spellings of one file, or a symbolic link to it,
    // match. A path that cannot be stat'ed, such as a target not yet created, never matches.
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// What a killed backup left beside its target: "<name>.part" and its journal files, under
// any letter case.
bool IsBackupLeftover(const QString& name, const QString& target)
{
    // Both the target's own name with ".part" and the default name with ".part" count. Because
    // this is a prefix match, SQLite's journal files named after the temporary are covered as
    // well.
    return name.startsWith(target + QStringLiteral(".part"), Qt::CaseInsensitive)
           || name.startsWith(kBackupFileName + QStringLiteral(".part"), Qt::CaseInsensitive);
}

}  // namespace

void CopyDatabase(const QString& source, const QString& target, const CopyOptions& options)
{
    // Checked before anything is created beside the target, so a missing source leaves the folder
    // untouched.
    if (!QFileInfo(source).isFile())
        throw BackupFailed(QStringLiteral("%1: 找不到檔案").arg(source).toStdString());
    const QFileInfo targetInfo(target);
    if (!targetInfo.absoluteDir().exists())
        throw FolderRefused(QStringLiteral("%1: 路徑不存在").arg(targetInfo.absolutePath()));
    // The database itself, under whatever name or link: replacing it would take the open
    // database away from under the program.
    if (SameFile(source, target))
        throw FolderRefused(QStringLiteral("%1: 這就是資料庫檔案本身，不能備份到它上面，請選擇其他資料夾。").arg(target));

    // Copied into "<name>.part" beside the target, where a killed backup's leftover is looked
    // for, and put in place in one step when complete.  A backup replaces an earlier one by its
    // name, as it always has, however that one's permissions read.
    files::WriteOptions whole;
    whole.temporaryName = targetInfo.fileName() + QStringLiteral(".part");
    whole.leftovers = IsBackupLeftover;
    // With this off, an earlier copy that is read-only is still replaced.
    whole.refuseUnwritableTarget = false;
    files::WholeFile part(target, whole);

    {
        Handle src, dst;
        if (const int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &src.db, SQLITE_OPEN_READONLY, nullptr);
            rc != SQLITE_OK)
            Fail(src.db, rc, source);
        // A lock held by another program is waited out here, with the caller kept informed,
        // not inside SQLite.
        sqlite3_busy_timeout(src.db, 0);
        // The temporary is opened first so that WholeFile creates it, and SQLite then opens that
        // same path read-write. A failure here is taken as the folder's: the temporary is
        // cancelled and FolderRefused is thrown.
        if (!part.open(QIODevice::WriteOnly)
            || sqlite3_open_v2(QFile::encodeName(part.temporaryPath()).constData(), &dst.db, SQLITE_OPEN_READWRITE,
                               nullptr)
                   != SQLITE_OK) {
            if (dst.db)
                qWarning("backup: %s", sqlite3_errmsg(dst.db));
            part.cancel();
            throw FolderRefused(QStringLiteral("%1: 無法在這個資料夾寫入檔案，請選擇其他資料夾。").arg(targetInfo.absolutePath()));
        }
        // The destination has no journal. A failed copy is thrown away whole, so it never needs a
        // rollback.
        sqlite3_exec(dst.db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
        sqlite3_backup* b = nullptr;
        // Finishes the backup handle and closes the destination before cancelling the temporary,
        // so no open connection holds the file being removed. It then removes leftovers and always
        // throws; BackupCancelled is thrown only when cancelled is true.
        auto giveUp = [&](const QString& msg, bool cancelled = false) {
            if (b)
                sqlite3_backup_finish(b);
            b = nullptr;
            sqlite3_close_v2(dst.db);
            dst.db = nullptr;
            part.cancel();
            files::RemoveLeftovers(target, IsBackupLeftover);
            if (cancelled)
                throw BackupCancelled(msg.toStdString());
            throw BackupFailed(msg.toStdString());
        };
        b = sqlite3_backup_init(dst.db, "main", src.db, "main");
        if (!b)
            giveUp(EngineText(sqlite3_errcode(dst.db), dst.db));
        QElapsedTimer busySince;
        int rc;
        for (;;) {
            // Each step copies up to pagesPerStep pages. SQLITE_OK means pages remain; SQLITE_DONE
            // and any real error leave the loop through the else branch.
            rc = sqlite3_backup_step(b, options.pagesPerStep);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                // The clock starts at the first busy result and is reset by any successful step,
                // so lockWaitMs limits one continuous lock, not the total of all waits. With the
                // default 30000, the message says 30 seconds.
                if (!busySince.isValid())
                    busySince.start();
                if (busySince.elapsed() >= options.lockWaitMs)
                    giveUp(QStringLiteral("%1: 資料庫正被其他程式寫入，等候 %2 秒後仍未釋放，請稍後再試。")
                               .arg(source)
                               .arg(options.lockWaitMs / 1000.0));
                // Sleeps 20 ms between tries. Progress is still called below while waiting, so the
                // user can cancel during a lock.
                sqlite3_sleep(20);
            } else if (rc == SQLITE_OK) {
                busySince.invalidate();
            } else {
                break;
            }
            const int total = sqlite3_backup_pagecount(b);
            // done is total minus remaining; for example, 1000 pages with 744 left reports 256 of
            // 1000.
            if (options.progress && !options.progress(total - sqlite3_backup_remaining(b), total))
                giveUp(QStringLiteral("備份已取消"), true);
        }
        sqlite3_backup_finish(b);
        b = nullptr;
        // The rc left by the loop decides failure, not the result of finish.
        if (rc != SQLITE_DONE)
            giveUp(EngineText(rc, nullptr));
        // sqlite3_close reports a connection it cannot close; the copy is then dropped instead of
        // committed.
        if (sqlite3_close(dst.db) != SQLITE_OK)
            giveUp(QStringLiteral("%1: 無法關閉").arg(part.temporaryPath()));
        dst.db = nullptr;
    }
    // The copy is complete: put it in place in one step.
    if (!part.commit())
        throw FolderRefused(QStringLiteral("%1: 無法寫入").arg(target));
    // An earlier copy under another letter case would be a second file beside this one, and
    // the one put back might be the older.
    const QDir dir = targetInfo.absoluteDir();
    // Hidden and system files are listed too, so a hidden name that differs only in case is found.
    // The source and the new target are never removed, even when their names match without case.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        if (name != targetInfo.fileName() && name.compare(targetInfo.fileName(), Qt::CaseInsensitive) == 0
            && !SameFile(path, source) && !SameFile(path, target))
            QFile::remove(path);
    }
}

QString FormatBackupDate(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

std::optional<QDate> ParseBackupDate(const QString& text)
{
    const QString t = vb::Trim(text);
    if (t.isEmpty())
        return std::nullopt;
    // Only the text before the first blank is read, so the time part that FormatBackupDate writes
    // is ignored. Both patterns accept one- or two-digit months and days.
    const QString first = t.section(QLatin1Char(' '), 0, 0);
    for (const char* pattern : {"yyyy/M/d", "yyyy-M-d"}) {
        const QDate d = QDate::fromString(first, QLatin1String(pattern));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<QString> ReminderQuestion(const QString& backupDate, const QString& backDate,
                                        bool copyExists, const QDate& today)
{
    if (!copyExists || vb::Trim(backupDate).isEmpty())
        return LoadResString(str::NeverBackedUpAsk) + QStringLiteral("\n\r") + LoadResString(str::BackupSetInOptions);
    long interval = static_cast<long>(vb::Val(vb::Trim(backDate)));
    // A BackDate of 0, or one that Val cannot read, counts as two days.
    if (interval == 0)
        interval = 2;
    const std::optional<QDate> last = ParseBackupDate(backupDate);
    if (!last)
        return LoadResString(str::DaysSinceBackupBefore) + QStringLiteral("0") + LoadResString(str::DaysSinceBackupAfter);
    const qint64 days = last->daysTo(today);
    // Asked only when strictly more days than the interval have passed: with an interval of 2, a
    // backup three days old asks and one two days old does not.
    if (days > interval)
        return LoadResString(str::DaysSinceBackupBefore) + QString::number(days) + LoadResString(str::DaysSinceBackupAfter);
    return std::nullopt;
}

}  // namespace backup
