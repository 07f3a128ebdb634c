/*
 * Writes a file whole through a temporary beside its target, which is then renamed over it. open
 * resolves links to the file being replaced, removes unlocked leftover temporaries, and creates a
 * locked temporary with the target's permissions. writeData writes to that temporary. commit
 * optionally syncs it, renames it (or hands it to a given rename), closes it and syncs the folder,
 * while discard, the destructor or a failure unlinks it. The first error is kept, and later writes
 * and commit refuse after it. An exclusive flock marks each temporary as in use, and leftover
 * removal takes only those it can lock. Free functions turn errno into the numbers used here and
 * their user texts.
 */
#include "platform/files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

long VbFileError(int errnum)
{
    // No error gives 0; space, permission, missing-path and I/O errors each get their number, and
    // every other errno becomes kPathFileAccessError.
    switch (errnum) {
    case 0:
        return 0;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return kPermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return kPathNotFound;
    case EIO:
        return kDeviceIoError;
    default:
        return kPathFileAccessError;
    }
}

QString VbFileErrorText(long number)
{
    switch (number) {
    case kDiskFull:
        return QStringLiteral("磁碟已滿，檔案沒有寫完");
    case kPermissionDenied:
        return QStringLiteral("沒有寫入的權限（資料夾或磁碟是唯讀的）");
    case kPathNotFound:
        return QStringLiteral("找不到路徑");
    case kDeviceIoError:
        return QStringLiteral("裝置 I/O 錯誤");
    default:
        return QStringLiteral("路徑/檔案存取錯誤");
    }
}

QString VbFileErrorAdvice(long number)
{
    switch (number) {
    case kDiskFull:
        return QStringLiteral("請清出磁碟空間，或換一個磁碟或資料夾再試一次。");
    case kPermissionDenied:
        return QStringLiteral("請換一個可以寫入的資料夾再試一次。");
    case kPathNotFound:
        return QStringLiteral("請確認資料夾存在，或換一個資料夾再試一次。");
    case kDeviceIoError:
        return QStringLiteral("請檢查磁碟或隨身碟是否接好，再試一次。");
    default:
        return QStringLiteral("請換一個資料夾或檔名再試一次。");
    }
}

QString WriteFailureText(const QString& path, long number)
{
    // Number, colon and text, then the path on the next line: "N: <text>\r\n<path>".
    return QStringLiteral("%1: %2\r\n%3").arg(number).arg(VbFileErrorText(number), path);
}

namespace {

// The permissions a new file gets: everyone may read and write, less the process's mask.
mode_t NewFileMode()
{
    // Read without changing it where the system tells it, so no other thread ever sees a
    // changed mask.
    QFile status(QStringLiteral("/proc/self/status"));
    // The Umask line is octal: "Umask:\t0022" gives 0666 & ~022 = 0644.
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            bool ok = false;
            const uint mask = line.startsWith("Umask:") ? line.mid(6).trimmed().toUInt(&ok, 8) : 0;
            if (ok)
                return 0666 & ~mode_t(mask);
        }
    }
    // Fallback: the mask is set and put back, briefly changing it for the whole process.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a write to path replaces: links followed, even to a target not there yet.
QString ReplacedFile(const QString& path)
{
    QString file = QFileInfo(path).absoluteFilePath();
    // At most 40 links are followed, so a loop of links ends; the last path reached is used.
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(file);
        if (!info.isSymLink())
            break;
        file = info.symLinkTarget();
    }
    return file;
}

// Whether a name is one of CreateTemporaryBeside's for a file named `file`.
bool IsTemporaryOf(const QString& name, const QString& file)
{
    const QString prefix = QLatin1Char('.') + file + QLatin1Char('.');
    // Dot, the file name, a dot and exactly six characters: for "a.txt", ".a.txt.AbC123" is 7 + 6
    // = 13 characters.
    return name.size() == prefix.size() + 6 && name.startsWith(prefix);
}

}  // namespace

namespace {

// A temporary beside `target`: under `name` when given (made anew, never an existing file's),
// else CreateTemporaryBeside's; with `mode`, or the permissions of the existing target (or
// those a new file gets); held locked.
Temporary MakeTemporary(const QString& target, const QString& name, std::optional<mode_t> mode)
{
    Temporary t;
    const QByteArray path = QFile::encodeName(target);
    struct stat existing {};
    const bool exists = ::stat(path.constData(), &existing) == 0;
    const QFileInfo info(target);
    if (name.isEmpty()) {
        // A hidden name whose six X are replaced by mkostemp.
        t.name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
        t.fd = ::mkostemp(t.name.data(), O_CLOEXEC);
    } else {
        t.name = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + name);
        // O_EXCL: a given name must not exist yet; the file is created as 0600 until fchmod.
        t.fd = ::open(t.name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (t.fd < 0) {
        t.errnum = errno;
        t.name.clear();
        return t;
    }
    if (!mode)
        mode = exists ? (existing.st_mode & 07777) : NewFileMode();
    // The lock does not wait; on failure the file is removed and the caller sees fd -1 with
    // errnum.
    if (::flock(t.fd, LOCK_EX | LOCK_NB) != 0 || ::fchmod(t.fd, *mode) != 0) {
        t.errnum = errno;
        ::close(t.fd);
        ::unlink(t.name.constData());
        t.fd = -1;
        t.name.clear();
    }
    return t;
}

}  // namespace

Temporary CreateTemporaryBeside(const QString& target)
{
    return MakeTemporary(target, {}, {});
}

bool CanWriteBeside(const QString& target)
{
    const Temporary probe = CreateTemporaryBeside(target);
    if (probe.fd < 0)
        return false;
    ::unlink(probe.name.constData());
    ::close(probe.fd);
    return true;
}

namespace {

// Removes the temporary `path` when nobody holds it locked and `ours` (when given) takes it.
void RemoveUnheld(const QByteArray& path, const QString& target,
                  const std::function<bool(const QString&, const QByteArray&)>& ours)
{
    // O_NOFOLLOW: a symlink named like a temporary fails to open and is left alone.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    // A lock taken means nobody writes it any more.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        bool take = true;
        if (ours) {
            char head[8];
            ssize_t n;
            do
                n = ::read(fd, head, sizeof head);
            while (n < 0 && errno == EINTR);
            // Up to eight head bytes, retried on EINTR; a failed read passes no bytes.
            take = ours(target, QByteArray(head, n > 0 ? int(n) : 0));
        }
        if (take)
            ::unlink(path.constData());
    }
    ::close(fd);
}

// The file a temporary of CreateTemporaryBeside was to become ("" for any other name).
QString TargetOfTemporary(const QString& name)
{
    // At least ".x." plus six ASCII letters or digits; ".a.txt.AbC123" gives mid(1, 5) = "a.txt".
    if (name.size() < 9 || !name.startsWith(QLatin1Char('.')) || name.at(name.size() - 7) != QLatin1Char('.'))
        return {};
    for (qsizetype i = name.size() - 6; i < name.size(); ++i)
        if (!name.at(i).isLetterOrNumber() || name.at(i).unicode() > 127)
            return {};
    return name.mid(1, name.size() - 8);
}

}  // namespace

void RemoveLeftovers(const QString& target, const LeftoverRule& rule)
{
    const QFileInfo info(target);
    const QDir dir = info.absoluteDir();
    // An empty rule falls back to IsTemporaryOf.
    const LeftoverRule& left = rule ? rule : LeftoverRule(IsTemporaryOf);
    // Hidden is needed because temporaries start with a dot.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (left(name, info.fileName()))
            RemoveUnheld(QFile::encodeName(dir.filePath(name)), info.fileName(), {});
}

void RemoveLeftoversIn(const QString& folder, const std::function<bool(const QString&, const QByteArray&)>& ours)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString target = TargetOfTemporary(name);
        if (!target.isEmpty())
            RemoveUnheld(QFile::encodeName(dir.filePath(name)), target, ours);
    }
}

WholeFile::WholeFile(const QString& path, WriteOptions options) : path_(path), options_(std::move(options)) {}

WholeFile::~WholeFile() { discard(); }

bool WholeFile::fail(int errnum)
{
    // Only the first error is kept, a zero becomes EIO, and the error string follows the kept
    // error.
    if (errno_ == 0)
        errno_ = errnum != 0 ? errnum : EIO;
    setErrorString(QString::fromLocal8Bit(std::strerror(errno_)));
    return false;
}

void WholeFile::discard()
{
    // The descriptor is closed, which drops the lock, then the temporary is unlinked and the
    // device closed.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(temp_.constData());
        temp_.clear();
    }
    if (isOpen())
        QIODevice::close();
}

bool WholeFile::open(OpenMode mode)
{
    // Only write-only without append; reading, appending or a second open fails with EINVAL.
    if (isOpen() || (mode & ReadOnly) || (mode & Append) || !(mode & WriteOnly))
        return fail(EINVAL);
    // The link's target is replaced, so the link itself stays.
    target_ = ReplacedFile(path_);
    const QByteArray target = QFile::encodeName(target_);
    // An existing target that cannot be written fails with access's errno.
    if (options_.refuseUnwritableTarget && ::access(target.constData(), F_OK) == 0
        && ::access(target.constData(), W_OK) != 0)
        return fail(errno);
    // Leftovers go before the new temporary exists, so it is never taken for one.
    RemoveLeftovers(target_, options_.leftovers);
    Temporary t = MakeTemporary(target_, options_.temporaryName, options_.permissions);
    if (t.fd < 0)
        return fail(t.errnum);
    fd_ = t.fd;
    temp_ = t.name;
    // Unbuffered, so each write reaches writeData at once.
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 WholeFile::readData(char*, qint64) { return -1; }

qint64 WholeFile::writeData(const char* data, qint64 size)
{
    if (fd_ < 0 || errno_ != 0)
        return -1;
    qint64 done = 0;
    // Partial writes continue, EINTR retries, and a zero-byte write counts as ENOSPC.
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return -1;
        }
        if (n == 0) {
            fail(ENOSPC);
            return -1;
        }
        done += n;
    }
    return done;
}

bool WholeFile::seek(qint64 pos)
{
    if (fd_ < 0 || ::lseek(fd_, off_t(pos), SEEK_SET) < 0)
        return false;
    return QIODevice::seek(pos);
}

qint64 WholeFile::size() const
{
    struct stat st {};
    // The temporary's size so far, or 0 when nothing is open.
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : 0;
}

void WholeFile::cancel()
{
    discard();
    // A later commit then fails with ECANCELED, unless an earlier error is kept.
    fail(ECANCELED);
}

bool WholeFile::commit()
{
    // After any failure, or without open, the temporary is removed and the kept error or EBADF is
    // reported.
    if (fd_ < 0 || errno_ != 0) {
        discard();
        return fail(errno_ != 0 ? errno_ : EBADF);
    }
    int e = 0;
    // The data reaches the disk before the rename exposes it.
    if (options_.durable && ::fsync(fd_) != 0)
        e = errno;
    // Renamed while still locked, so no other program takes it for a leftover.
    if (e == 0) {
        if (options_.rename) {
            // A rename that fails without setting an error reports EIO.
            if (!options_.rename(QFile::decodeName(temp_), target_, &e) && e == 0)
                e = EIO;
        } else if (std::rename(temp_.constData(), QFile::encodeName(target_).constData()) != 0) {
            e = errno;
        }
    }
    // A close error counts only when nothing failed before.
    if (::close(fd_) != 0 && e == 0)
        e = errno;
    fd_ = -1;
    if (e != 0) {
        discard();
        return fail(e);
    }
    // Cleared so the destructor does not unlink the file now at the target.
    temp_.clear();
    // The rename itself reaches the disk with the folder.
    const int dir = options_.durable
                        ? ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY)
                        : -1;
    // A folder that cannot be opened is skipped.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // fd_ is -1 now, so a second commit reports EBADF.
    QIODevice::close();
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, int* errnum, const WriteOptions& options)
{
    WholeFile file(path, options);
    // All bytes must be written; the first failure stops the chain, and the destructor removes an
    // uncommitted temporary.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    // errnum gets errorNumber() whether the write worked or not.
    if (errnum)
        *errnum = file.errorNumber();
    return ok;
}

}  // namespace files
