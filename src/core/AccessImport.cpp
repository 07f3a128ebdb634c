/*
 * Converts an Access database file into the program's own format without touching the original
 * until a whole, checked copy exists. The conversion runs in a forked child process that reports
 * over a pipe in tab-separated lines. The parent polls the pipe, passes progress on, collects lost
 * indexes and the summary, and kills the child after a silence. The outcome is judged from the
 * child's exit status and its last unrecognised line. BringOverAccessFile then checks the result,
 * keeps the original under a dated name and renames the new file over the old path. Any failing
 * step removes what it made.
 */
#include "core/AccessImport.h"

#include "core/DataFile.h"
#include "core/ErrorText.h"
#include "core/Paths.h"
#include "core/ProgramTables.h"
#include "platform/access/AccessFile.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The converting file lives in the same folder as the Access file, so the final std::rename stays
// within one file system.
const QString kConvertingName = QStringLiteral("Tessarine.mdb.converting");

QString formatName(accessdb::FileKind kind)
{
    // Only Jet 3 and Jet 4 get their own names; every other kind is described as a newer Access
    // format.
    switch (kind) {
    case accessdb::FileKind::Jet3: return QStringLiteral("Access 97 格式");
    case accessdb::FileKind::Jet4: return QStringLiteral("Access 2000-2003 格式");
    default: return QStringLiteral("Access 2007 或更新版本");
    }
}

QString unreadableText(const QString& path, accessdb::FileKind kind)
{
    const QString file = QDir::toNativeSeparators(path);
    // A newer format gets instructions to save it as an older one into its folder; other kinds are
    // described as damaged, encrypted or incomplete.
    if (kind == accessdb::FileKind::Ace)
        return QStringLiteral("資料庫檔案 %1 是 Access 2007 或更新版本的資料庫，本程式無法讀取。\n"
                              "檔案沒有被更動。請在 Windows 上用 Access 開啟它，以「另存新檔」存成"
                              "「Access 2002-2003 資料庫 (*.mdb)」，再把存好的檔案複製到資料夾 %2，然後重新執行本程式。")
            .arg(file, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    return QStringLiteral("資料庫檔案 %1 是 Windows 版的 Access 資料庫檔案（%2），但是無法完整讀取：檔案可能已經損壞、"
                          "加了密或者不完整。\n"
                          "檔案沒有被更動。請在 Windows 上用 Access 的「壓縮及修復資料庫」修復它後再複製過來，"
                          "或者改用最近一次備份的資料庫檔案。")
        .arg(file, formatName(kind));
}

// A text of the file that holds bytes no character of code page 950: the file is refused
// rather than read with a character lost.
QString unreadableTextText(const QString& path, const QString& table, const QString& row, const QString& column, const QString& bytes)
{
    return QStringLiteral("資料庫檔案 %1 是 Windows 版的 Access 資料庫檔案（Access 97 格式），但是資料表「%2」第 %3 筆的"
                          "欄位「%4」有無法辨識的文字（位元組 %5 不是 Big5 的任何字），無法轉換。\n"
                          "檔案沒有被更動。請在 Windows 上用 Access 開啟這個資料表，更正這個欄位的文字後再複製過來。")
        .arg(QDir::toNativeSeparators(path), table, row, column, bytes);
}

// The Access file under a second name: a hard link where the file system has them, else a copy.
bool keepBeside(const QString& path, const QString& kept)
{
    // A hard link costs no space, and the original data stays reachable under the kept name after
    // the rename replaces the path. The link fails when the name is taken or the file system
    // refuses it, and a copy is tried instead.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
        return true;
    return QFile::copy(path, kept);
}

// libmdb may meet a damaged file with a loop that does not end or a crash, which nothing can stop
// from outside its call: the file is read by a child process of its own, watched from here.
// The child writes a line per progress step and one last line when it fails; its end says how
// it went.
struct ReadOutcome {
    // Defaults to Unreadable, so an outcome that no case sets counts as a failure.
    enum Kind { Whole, Unreadable, NotWritten, KeyBroken } kind = Unreadable;
    long number = 0;  // NotWritten: the data layer's error number
    QString detail;
    QStringList noCharacter;  // Unreadable for a text's bytes: table, row, column, bytes
    accessdb::ConversionReport report;  // Whole
    QString keyTable;                   // KeyBroken: the table, the key's columns and the value
    QStringList keyColumns, keyValue;
    bool keyNull = false;
};

// Fields of the child's lines that may hold any text (names, values) travel percent-encoded.
QByteArray field(const QString& text)
{
    // Percent-encoding escapes tabs and newlines, so "a\tb" travels as "a%09b" and cannot split a
    // line's fields.
    return text.toUtf8().toPercentEncoding();
}
QByteArray field(const QStringList& texts)
{
    // A list is joined with the unit separator 0x1f before encoding, and textsOf splits on the
    // same character.
    return texts.join(QChar(0x1f)).toUtf8().toPercentEncoding();
}
QString textOf(const QByteArray& f)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(f));
}
QStringList textsOf(const QByteArray& f)
{
    return textOf(f).split(QChar(0x1f));
}

void writeLine(int fd, QByteArray line)
{
    // Newlines become spaces so that each message stays on one line. The loop resumes after
    // partial writes and EINTR; any other error drops the rest of the line.
    line.replace('\n', ' ');
    line.append('\n');
    for (qsizetype done = 0; done < line.size();) {
        const ssize_t n = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            done += n;
    }
}

[[noreturn]] void readAsChild(int fd, const QString& path, const QString& converting, const AccessReader& reader)
{
    // libmdb says what it cannot read in English on the standard outputs: not to the user's terminal.
    if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    int code = 0;
    // An empty reader falls back to the library conversion with the program's own options.
    const AccessReader read = reader ? reader : [](const QString& source, const QString& target, const accessdb::ConvertProgress& progress) {
        return accessdb::ConvertToDatabase(source, target, progress, ProgramConvertOptions());
    };
    try {
        const accessdb::ConversionReport report = read(path, converting, [fd](const QString& table, long done, long total) {
            writeLine(fd, "P\t" + table.toUtf8() + '\t' + QByteArray::number(qlonglong(done)) + '\t' + QByteArray::number(qlonglong(total)));
        });
        for (const auto& lost : report.lostIndexes)
            writeLine(fd, "I\t" + field(lost.table) + '\t' + field(lost.index) + '\t' + QByteArray::number(int(lost.reason)));
        writeLine(fd, "S\t" + QByteArray::number(report.tables) + '\t' + QByteArray::number(qlonglong(report.rows)));
    } catch (const accessdb::KeyConflict& e) {
        writeLine(fd, "K\t" + field(e.table) + '\t' + field(e.columns) + '\t' + field(e.value) + '\t' + (e.null ? "1" : "0"));
        code = 4;
    } catch (const accessdb::UnreadableText& e) {
        // The bytes travel as upper-case hex pairs separated by spaces. what() comes last because
        // it may hold tabs, which the parent joins back together.
        writeLine(fd, "T\t" + e.table.toUtf8() + '\t' + QByteArray::number(qlonglong(e.row)) + '\t' + e.column.toUtf8() + '\t'
                          + e.bytes.toHex(' ').toUpper() + '\t' + e.what());
        code = 2;
    } catch (const accessdb::ReadError& e) {
        writeLine(fd, QByteArray("R\t") + e.what());
        code = 2;
    } catch (const db::DbError& e) {
        writeLine(fd, "D\t" + QByteArray::number(qlonglong(e.Number())) + '\t' + e.Description().toUtf8());
        code = 3;
    } catch (const std::exception& e) {
        // Any other exception is reported as a data-layer error numbered 0.
        writeLine(fd, QByteArray("D\t0\t") + e.what());
        code = 3;
    }
    ::_exit(code);
}

// While it lives, the requests to end (SIGTERM, SIGHUP, SIGINT) end the process as they do by
// default, whatever the program set up for them.
class EndsAtOnce {
public:
    EndsAtOnce()
    {
        // Each previous action is saved in saved_ and put back by the destructor, so the program's
        // own handlers return after the read.
        struct sigaction byDefault {};
        sigemptyset(&byDefault.sa_mask);
        byDefault.sa_handler = SIG_DFL;
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &byDefault, &saved_[i]);
    }
    ~EndsAtOnce()
    {
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &saved_[i], nullptr);
    }
    EndsAtOnce(const EndsAtOnce&) = delete;
    EndsAtOnce& operator=(const EndsAtOnce&) = delete;

private:
    static constexpr int kSignals[3] = {SIGTERM, SIGHUP, SIGINT};
    struct sigaction saved_[3] {};
};

ReadOutcome readInChild(const QString& path, const QString& converting, std::chrono::milliseconds quiet,
                        const AccessReader& reader, const accessdb::ConvertProgress& progress)
{
    ReadOutcome out;
    int fds[2];
    // The pipe is close-on-exec, so programs started later do not inherit its ends.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        out.kind = ReadOutcome::NotWritten;
        out.detail = QString::fromLocal8Bit(std::strerror(errno));
        return out;
    }
    // Asked to end while the file is read (a logout, a shutdown), the program ends at once: there
    // is nothing typed to keep, and the reading process ends with it.
    const EndsAtOnce endsAtOnce;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The reading ends with the program, however the program ends (killed included).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, in which case the death signal would
        // never come; a changed parent id means this, and the child quits at once.
        if (::getppid() != parent)
            ::_exit(4);
        ::close(fds[0]);
        readAsChild(fds[1], path, converting, reader);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        out.kind = ReadOutcome::NotWritten;
        out.detail = QString::fromLocal8Bit(std::strerror(errno));
        return out;
    }
    QByteArray pending, last;
    // The time of the last byte heard; the silence limit counts from here.
    auto heard = std::chrono::steady_clock::now();
    bool open = true;
    while (open) {
        pollfd p{fds[0], POLLIN, 0};
        // The 100 ms timeout keeps DoEvents running about ten times a second even while the child
        // is silent.
        const int ready = ::poll(&p, 1, 100);
        ui::DoEvents();  // the splash repaints and moves while the child reads
        if (ready > 0) {
            char buf[4096];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            // Zero means the child closed the pipe, normally by ending. A real error ends the loop
            // too; EINTR just polls again.
            if (n <= 0 && !(n < 0 && errno == EINTR)) {
                open = false;
                continue;
            }
            if (n > 0) {
                heard = std::chrono::steady_clock::now();
                pending.append(buf, int(n));
            }
            // Only complete lines are handled; a partial line stays in pending until its newline
            // arrives.
            for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0; pending.remove(0, nl + 1)) {
                const QByteArray line = pending.left(nl);
                const QList<QByteArray> f = line.split('\t');
                if (f.size() == 4 && f[0] == "P") {
                    if (progress)
                        progress(QString::fromUtf8(f[1]), f[2].toLong(), f[3].toLong());
                } else if (f.size() == 4 && f[0] == "I") {
                    out.report.lostIndexes.append(
                        {textOf(f[1]), textOf(f[2]), accessdb::ConversionReport::LostIndex::Reason(f[3].toInt())});
                } else if (f.size() == 3 && f[0] == "S") {
                    out.report.tables = f[1].toInt();
                    out.report.rows = f[2].toLong();
                } else {
                    // Any other line is kept as last, so only the final unrecognised line decides
                    // the failure.
                    last = line;
                }
            }
        } else if (std::chrono::steady_clock::now() - heard > quiet) {
            ::kill(pid, SIGKILL);
            last = "R\tlibmdb stopped answering while reading the file";
            open = false;
        }
    }
    ::close(fds[0]);
    int status = 0;
    // Waiting reaps the child, so no zombie remains, and gives the exit status judged below.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Success needs both exit code 0 and no stray line. A child killed by a signal is not
    // WIFEXITED and falls through.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && last.isEmpty()) {
        out.kind = ReadOutcome::Whole;
        return out;
    }
    const QList<QByteArray> f = last.split('\t');
    // Fields 1 to 4 are table, row, column and hex bytes. The rest is joined back with tabs as the
    // detail.
    if (f.size() >= 6 && f[0] == "T") {
        out.kind = ReadOutcome::Unreadable;
        for (int i = 1; i <= 4; ++i)
            out.noCharacter << QString::fromUtf8(f[i]);
        out.detail = QString::fromUtf8(f.mid(5).join('\t'));
    } else if (f.size() == 5 && f[0] == "K") {
        out.kind = ReadOutcome::KeyBroken;
        out.keyTable = textOf(f[1]);
        out.keyColumns = textsOf(f[2]);
        out.keyValue = textsOf(f[3]);
        out.keyNull = f[4] == "1";
    } else if (f.size() >= 3 && f[0] == "D") {
        out.kind = ReadOutcome::NotWritten;
        out.number = f[1].toLong();
        out.detail = QString::fromUtf8(f.mid(2).join('\t'));
    } else {
        // This covers R lines and silent endings. An empty last splits into one empty field, so a
        // crash without a line reports its raw wait status. The child's early exit with code 4
        // also lands here.
        out.kind = ReadOutcome::Unreadable;
        out.detail = f.size() >= 2 ? QString::fromUtf8(f[1])
                                   : QStringLiteral("the reading process ended with status %1").arg(status);
    }
    return out;
}

}  // namespace

bool IsAccessFile(const QString& path)
{
    return accessdb::KindOf(path) != accessdb::FileKind::Other;
}

QString KeptAccessFileName(const QString& folder)
{
    return KeptFileName(folder, QStringLiteral("Access"));
}

accessdb::ConvertOptions ProgramConvertOptions()
{
    // Table names are stored in lower case. The first loop's operator[] creates an empty key list
    // for each program table, so each one appears even when it has no keys.
    accessdb::ConvertOptions options;
    for (const ProgramTable& t : ProgramTables())
        options.declaredKeys[t.name.toLower()];  // a table of ours without keys gets none
    for (const ProgramKey& k : ProgramKeys())
        options.declaredKeys[k.table.toLower()].append({k.name, k.columns, k.disallowNull});
    return options;
}

namespace {

QString keyBrokenText(const QString& path, const ReadOutcome& read)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString columns = read.keyColumns.join(QStringLiteral("、"));
    // A null key value and duplicate values get different explanations; the columns and the values
    // are joined with the Chinese list comma.
    const QString why =
        read.keyNull
            ? QStringLiteral("資料表 %1 有資料的 %2 是空白的，但本程式的 %1 每一筆資料都必須有 %2。").arg(read.keyTable, columns)
            : QStringLiteral("資料表 %1 有兩筆以上的資料 %2 都是「%3」，但本程式的 %1 不能有 %2 相同的資料。")
                  .arg(read.keyTable, columns, read.keyValue.join(QStringLiteral("、")));
    return QStringLiteral("資料庫檔案 %1 是 Windows 版的 Access 資料庫檔案，但是無法轉換：%2\n"
                          "檔案沒有被更動。請在 Windows 上用 Access 修改這些資料後再把檔案複製過來。")
        .arg(file, why);
}

QString notOurDataText(const QString& path, const QString& problem)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    return QStringLiteral("資料庫檔案 %1 是 Access 資料庫檔案，但不是 Tessarine 的資料檔：%2\n"
                          "檔案沒有被更動。請把 Windows 版 Tessarine 資料夾裡的 Tessarine.mdb 複製到資料夾 %3 取代它；"
                          "或者把這個檔案移出資料夾 %3，本程式會建立新的資料庫。")
        .arg(QDir::toNativeSeparators(path), problem, folder);
}

QString lostIndexReason(accessdb::ConversionReport::LostIndex::Reason reason)
{
    switch (reason) {
    case accessdb::ConversionReport::LostIndex::ColumnsUnknown: return QStringLiteral("檔案裡找不到它的欄位");
    case accessdb::ConversionReport::LostIndex::DuplicateValues: return QStringLiteral("資料裡有重複的值");
    default: return QStringLiteral("無法建立");
    }
}

QString closingText(const accessdb::ConversionReport& report, const QString& folder, const QString& kept)
{
    // The Taiwan locale groups digits, so 12345 rows read as "12,345".
    const QLocale numbers(QLocale::Chinese, QLocale::Taiwan);
    QString text = QStringLiteral("Access 資料庫檔案已經轉換完成：%1 個資料表，共 %2 筆資料。\n"
                                  "原來的 Access 檔案沒有被更動，保留在資料夾 %3，檔名是 %4。")
                       .arg(numbers.toString(report.tables), numbers.toString(qlonglong(report.rows)),
                            QDir::toNativeSeparators(QDir::cleanPath(folder)), kept);
    if (!report.lostIndexes.isEmpty()) {
        text += QStringLiteral("\n\n下列索引無法轉換，轉換後的資料表沒有這些索引：");
        for (const auto& lost : report.lostIndexes)
            text += QStringLiteral("\n資料表 %1 的索引 %2（%3）").arg(lost.table, lost.index, lostIndexReason(lost.reason));
    }
    return text;
}

}  // namespace

AccessImportResult BringOverAccessFile(const QString& path, const std::function<void(const QString&)>& progress,
                                       std::chrono::milliseconds quiet, const AccessReader& reader,
                                       const ConvertedFileCheck& check)
{
    // The kind is read before conversion only to word the failure message.
    const accessdb::FileKind kind = accessdb::KindOf(path);
    const QString folder = FolderText(QFileInfo(path).absolutePath());
    const QString converting = JoinPath(folder, kConvertingName);
    // Clears what an earlier, unfinished start left in the folder.
    QFile::remove(converting);  // what an earlier start that never finished left behind
    const QLocale numbers(QLocale::Chinese, QLocale::Taiwan);
    // Progress arrives from the child as P lines and is turned into one splash text per step here
    // in the parent.
    const ReadOutcome read = readInChild(path, converting, quiet, reader, [&](const QString& table, long done, long total) {
        if (progress)
            progress(QStringLiteral("轉換 Access 資料庫,資料表 %1: %2/%3 筆...")
                         .arg(table, numbers.toString(qlonglong(done)), numbers.toString(qlonglong(total))));
    });
    // On every failure the half-written file is removed first, so only the untouched Access file
    // remains.
    if (read.kind != ReadOutcome::Whole) {
        QFile::remove(converting);
        if (read.kind == ReadOutcome::KeyBroken)
            return {false, keyBrokenText(path, read)};
        if (read.kind == ReadOutcome::Unreadable) {
            // The child's own detail goes to stderr for diagnosis; the user sees only the
            // translated message.
            std::fprintf(stderr, "tessarine: %s cannot be read: %s\n", qPrintable(path), qPrintable(read.detail));
            // Four fields come only from a T line; other unreadable outcomes get the general
            // message by file kind.
            if (read.noCharacter.size() == 4)
                return {false, unreadableTextText(path, read.noCharacter[0], read.noCharacter[1], read.noCharacter[2], read.noCharacter[3])};
            return {false, unreadableText(path, kind)};
        }
        // Reached for a data-layer error reported by the child, or for a failed pipe or fork whose
        // number stays 0 and whose detail is the system's text.
        return {false, QStringLiteral("無法在資料夾 %1 寫入轉換後的資料庫檔案，Access 資料庫檔案 %2 沒有被更動。\n%3")
                           .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(path),
                                ErrorText(db::DbError(read.number, read.detail)))};
    }
    // The converted file is checked and brought up to date before it takes the name: a file that
    // is not the program's data never stands in for the Access file.
    if (check) {
        const QString problem = check(converting);
        if (!problem.isEmpty()) {
            QFile::remove(converting);
            return {false, notOurDataText(path, problem)};
        }
    }
    // KeptAccessFileName picks a name not yet present, so the link or copy never overwrites an
    // existing file.
    const QString kept = JoinPath(folder, KeptAccessFileName(folder));
    if (!keepBeside(path, kept)) {
        QFile::remove(converting);
        return {false, QStringLiteral("無法把 Access 資料庫檔案另存為 %1，檔案沒有被更動。請確認資料夾可以寫入，再重新執行本程式。")
                           .arg(QDir::toNativeSeparators(kept))};
    }
    // One step puts the new file in place: the name holds the Access file or the whole new one.
    if (std::rename(QFile::encodeName(converting).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(converting);
        // The kept name is also removed, so a failed rename leaves the folder as it was before the
        // call.
        QFile::remove(kept);
        return {false, QStringLiteral("無法把轉換後的資料庫檔案放到 %1，Access 資料庫檔案沒有被更動。請確認資料夾可以寫入，再重新執行本程式。")
                           .arg(QDir::toNativeSeparators(path))};
    }
    if (progress)
        progress(QStringLiteral("Access 資料庫已轉換,原來的檔案保留為 %1").arg(QFileInfo(kept).fileName()));
    // The message names only the kept file, since the folder is already given separately in the
    // text.
    return {true, closingText(read.report, folder, QFileInfo(kept).fileName())};
}
