#include "core/DataFile.h"

#include "core/AccessImport.h"
#include "core/Paths.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

QString kindOf(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("一個資料夾");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("一個具名管道 (FIFO)");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("一個裝置");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("一個通訊端 (socket)");
    return {};
}

// The entry of the folder named like the database: the exact name first, else letter case
// ignored, the first by name.  "" when there is none.
QString findEntry(const QString& folder)
{
    const QString exact = JoinPath(folder, kDatabaseName);
    struct stat st {};
    if (::lstat(QFile::encodeName(exact).constData(), &st) == 0)
        return exact;
    const QDir dir(FolderText(folder));
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(kDatabaseName, Qt::CaseInsensitive) == 0)
            return FolderText(folder) + entry;
    return {};
}

}  // namespace

QString DescribeNonFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat own {};
    if (::lstat(name.constData(), &own) != 0)
        return {};
    if (!S_ISLNK(own.st_mode))
        return kindOf(own);
    const QString target = QFile::symLinkTarget(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return QStringLiteral("一個連結，指向不存在或無法讀取的 %1").arg(QDir::toNativeSeparators(target));
    const QString kind = kindOf(st);
    if (kind.isEmpty())
        return {};
    return QStringLiteral("一個連結，指向 %1（%2）").arg(QDir::toNativeSeparators(target), kind);
}

DataFile ExamineDataFile(const QString& folder)
{
    DataFile file;
    file.path = findEntry(folder);
    if (file.path.isEmpty()) {
        file.path = JoinPath(folder, kDatabaseName);
        return file;
    }
    file.what = DescribeNonFile(file.path);
    if (!file.what.isEmpty()) {
        file.kind = DataFileKind::Other;
        return file;
    }
    // An ordinary file (or a link to one): its first bytes say what it holds.  A pipe put in
    // its place meanwhile is not waited on.
    const int fd = ::open(QFile::encodeName(file.path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Unreadable here (no permission): opening it as a database says so with its number.
        file.kind = DataFileKind::Ours;
        return file;
    }
    struct stat st {};
    char head[32] = {};
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    if (n < 0) {
        file.kind = DataFileKind::Ours;
        return file;
    }
    const QByteArray bytes(head, int(n));
    if (st.st_size == 0 && n == 0)
        file.kind = DataFileKind::Empty;
    else if (bytes.startsWith(kSqliteHeader))
        file.kind = DataFileKind::Ours;
    else if (IsAccessFile(file.path))
        file.kind = DataFileKind::Access;
    else {
        file.kind = DataFileKind::Other;
        file.what = QStringLiteral("一個 %1 位元組的檔案，內容不是資料庫的格式（可能已經損壞，或者是別的檔案用了這個名稱）")
                        .arg(QLocale(QLocale::Chinese, QLocale::Taiwan).toString(qlonglong(st.st_size)));
    }
    return file;
}

QString NotADataFileMessage(const DataFile& file)
{
    return QStringLiteral("資料庫檔案 %1 不是本程式的資料庫，也不是 Access 資料庫檔案：它是%2。\r\n"
                          "這個檔案沒有被更動，程式不會在它上面啟動。\r\n"
                          "請結束程式，把它移出資料夾 %3 或改名，再把您的資料庫檔案（或最近一次的備份）"
                          "複製到這個資料夾並命名為 %4，然後重新啟動程式。")
        .arg(QDir::toNativeSeparators(file.path), file.what,
             QDir::toNativeSeparators(QFileInfo(file.path).absolutePath()), kDatabaseName);
}

QString KeptFileName(const QString& folder, const QString& tag)
{
    const QString stem = QStringLiteral("Tessarine-%1-").arg(tag) + ui::Today().toString(QStringLiteral("yyyyMMdd"));
    QString name = stem + QStringLiteral(".mdb");
    for (int n = 2; QFileInfo::exists(JoinPath(folder, name)) || QFileInfo(JoinPath(folder, name)).isSymLink(); ++n)
        name = QStringLiteral("%1-%2.mdb").arg(stem).arg(n);
    return name;
}

QString NewDatabaseName()
{
    return kDatabaseName + QStringLiteral(".creating");
}

void RemoveNewDatabaseLeftovers(const QString& folder)
{
    const QString path = JoinPath(folder, NewDatabaseName());
    // The database engine's journal goes first: alone it is harmless, beside the file it
    // would be read back into it.
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path);
}

DataFolderLock::DataFolderLock(const QString& folder)
{
    fd_ = ::open(QFile::encodeName(FolderText(folder)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

DataFolderLock::~DataFolderLock()
{
    release();
    if (fd_ >= 0)
        ::close(fd_);
}

bool DataFolderLock::tryTake()
{
    if (held_)
        return true;
    if (fd_ < 0) {
        held_ = true;  // nothing to lock (the folder is not there): whoever makes it goes first
        return true;
    }
    int rc;
    do
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0 || errno != EWOULDBLOCK)
        held_ = true;  // a file system without locks: as before, nothing to wait for
    return held_;
}

void DataFolderLock::release()
{
    if (held_ && fd_ >= 0)
        ::flock(fd_, LOCK_UN);
    held_ = false;
}
