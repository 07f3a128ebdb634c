// Writing a file whole or not at all: the bytes go to a temporary file beside the target,
// which takes the target's name only once every byte is on disk.  A failure at any point
// removes the temporary and leaves an earlier file of that name as it was.  The system's error
// number of the first failure is kept, and turned into the VB runtime's file error numbers the
// messages show.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace files {

// The VB runtime's file error numbers.
inline constexpr long kDiskFull = 61;
inline constexpr long kPermissionDenied = 70;
inline constexpr long kPathFileAccessError = 75;
inline constexpr long kPathNotFound = 76;
inline constexpr long kDeviceIoError = 57;

// The VB file error number for a system error number (errno); 0 for 0.
long VbFileError(int errnum);
// What happened, in Chinese ("磁碟已滿"), and what the user can do about it.
QString VbFileErrorText(long number);
QString VbFileErrorAdvice(long number);
// "61: 磁碟已滿，檔案沒有寫完", a line break, then the file.
QString WriteFailureText(const QString& path, long number);

// Which files of the target's folder an earlier write of the target left behind, by the name of
// the file in the folder and the target's own name.  Empty: the temporaries
// CreateTemporaryBeside names.
using LeftoverRule = std::function<bool(const QString& name, const QString& target)>;

// What a writer needs beyond the usual: the defaults write an ordinary file of ours.
struct WriteOptions {
    // The temporary's own name beside the target, for a writer whose temporary another run
    // looks for by name ("Tessarine.mdb.part"); empty: CreateTemporaryBeside's.
    QString temporaryName;
    // The leftovers removed before the temporary is made (empty: CreateTemporaryBeside's).
    LeftoverRule leftovers;
    // The new file's permissions; none: those of the target, or those a new file gets.
    std::optional<mode_t> permissions;
    // The bytes and the rename reach the disk before commit() returns.
    bool durable = true;
    // A target that exists but cannot itself be written is refused (permission denied), as an
    // ordinary write to it would be.  Off: it is replaced by its name, as a running executable
    // (which cannot be opened for writing) must be.
    bool refuseUnwritableTarget = true;
    // The rename that puts the temporary in place (empty: the system's); true when done, else
    // false with the system's error number in *errnum.  Tests put a failing one here.
    std::function<bool(const QString& from, const QString& to, int* errnum)> rename;
};

// A write-only device over the temporary file of `path`.  open() creates the temporary (in
// the target's folder, with the permissions a new file gets there, or those of the existing
// target); commit() puts it on disk and renames it over the target.  Destroyed without a
// successful commit() the temporary is removed.  A symbolic link is followed: its target is
// the file replaced.  A writer that writes the temporary by its name (a library given a file
// name) takes it from temporaryPath() while the device is open, and commits the same way.
class WholeFile : public QIODevice {
public:
    explicit WholeFile(const QString& path, WriteOptions options = {});
    ~WholeFile() override;
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool open(OpenMode mode) override;  // WriteOnly (Truncate implied); anything else fails
    bool commit();
    void cancel();  // removes the temporary; commit() then fails

    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 size() const override;

    QString fileName() const { return path_; }
    // The temporary being written; "" while none is open.
    QString temporaryPath() const { return QFile::decodeName(temp_); }
    // errno of the first failure, 0 while there is none.
    int errorNumber() const { return errno_; }
    long vbError() const { return VbFileError(errno_); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int errnum);
    void discard();

    QString path_;    // as given
    WriteOptions options_;
    QString target_;  // the file replaced: path_, its link followed
    QByteArray temp_;
    int fd_ = -1;
    int errno_ = 0;
};

// A temporary file beside `target`, named "." + its name + "." + six characters, with the
// permissions of the existing target (or those a new file gets), held locked for as long as
// `fd` stays open.  errnum is the system's error number when it could not be made (fd -1).
struct Temporary {
    int fd = -1;
    QByteArray name;
    int errnum = 0;
};
Temporary CreateTemporaryBeside(const QString& target);

// Whether a file can be made beside `target` the way a whole file is written there.
bool CanWriteBeside(const QString& target);

// Removes the leftovers of `target` (those `rule` names; empty: the temporaries of
// CreateTemporaryBeside) that nobody holds locked: what a program ended while it wrote
// (killed, or the power gone) left behind.  One being written by another program stays.
void RemoveLeftovers(const QString& target, const LeftoverRule& rule = {});
// The same for every file of `folder` whose temporaries `ours` recognises, by the name of the
// file they were to become and their first bytes (up to 8): what a killed write of any name left.
void RemoveLeftoversIn(const QString& folder, const std::function<bool(const QString& target, const QByteArray& head)>& ours);

// The whole of bytes into path.  False on failure, with errno in *errnum when given.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, int* errnum = nullptr, const WriteOptions& options = {});

}  // namespace files
