/*
 * Replaces the running executable in two steps and provides the version probe those steps rely on.
 * Every build embeds a version marker made at compile time; ReadFileVersion checks that a file is
 * a complete ELF image and then finds and parses that marker. InstallNewVersion copies a newer
 * dropped build beside the executable as the updater and starts it with "S". The updater's
 * FinishSelfUpdate copies it over the program and restarts that with "S1", which deletes the
 * updater and reports. Every copy goes through ReplaceExecutable, which installs only a whole
 * build newer than a given version, while SelfUpdateEnv lets start-up or tests supply the process
 * actions.
 */
#include "core/update/SelfUpdate.h"

#include "core/Globals.h"
#include "core/Paths.h"
#include "core/Startup.h"
#include "platform/files/WholeFile.h"
#include "platform/ui/Ui.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <array>

namespace update {

namespace {

// Every build carries its version in this text; ReadFileVersion finds it in another build's
// file.  The text is made at compile time from the version constants.
constexpr char kMarkerPrefix[] = "@(#)Tessarine file version ";

// Counts decimal digits, with 0 counting as one digit: 146 gives 3.
constexpr int DigitCount(int v)
{
    int n = 1;
    for (; v >= 10; v /= 10)
        ++n;
    return n;
}

// The prefix without its NUL, three numbers, two dots and a closing NUL: for 2.2.146 that is the
// prefix plus 8 bytes.
constexpr std::size_t kMarkerSize = sizeof(kMarkerPrefix) - 1 + DigitCount(kVersionMajor) + 1
    + DigitCount(kVersionMinor) + 1 + DigitCount(kVersionRevision) + 1;

constexpr std::array<char, kMarkerSize> MakeMarker()
{
    std::array<char, kMarkerSize> out{};
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < sizeof(kMarkerPrefix); ++i)
        out[at++] = kMarkerPrefix[i];
    const int parts[3] = {kVersionMajor, kVersionMinor, kVersionRevision};
    for (int p = 0; p < 3; ++p) {
        const int n = DigitCount(parts[p]);
        // Digits are written from the part's last position backwards, dividing by ten at each
        // step.
        for (int i = n - 1, v = parts[p]; i >= 0; --i, v /= 10)
            out[at + i] = static_cast<char>('0' + v % 10);
        at += n;
        out[at++] = p < 2 ? '.' : '\0';
    }
    return out;
}

// gnu::used keeps this otherwise unreferenced array in the binary, so the marker is there for
// other copies of the program to find.
[[gnu::used]] constexpr std::array<char, kMarkerSize> kMarker = MakeMarker();

// "12.3.456" followed by NUL, each part at most 65535.
std::optional<FileVersion> ParseVersion(QByteArrayView text)
{
    int parts[3] = {0, 0, 0};
    qsizetype i = 0;
    for (int p = 0; p < 3; ++p) {
        const qsizetype start = i;
        long v = 0;
        // At most six digits per part keeps v in range; the 0xFFFF check then limits each part.
        while (i < text.size() && i - start < 6 && text[i] >= '0' && text[i] <= '9')
            v = v * 10 + (text[i++] - '0');
        if (i == start || v > 0xFFFF)
            return std::nullopt;
        parts[p] = static_cast<int>(v);
        const char end = p < 2 ? '.' : '\0';
        // Each part must end with its own separator: "2.2.146" followed by NUL parses, while
        // "2.2.146x", or a text cut off before the NUL, gives nothing.
        if (i >= text.size() || text[i] != end)
            return std::nullopt;
        ++i;
    }
    return FileVersion{parts[0], parts[1], parts[2]};
}

// The file in folder whose name matches without regard to letter case ("" when none).
QString FindNoCase(const QString& folder, const QString& name)
{
    // The exact name is tried first; only then is the folder listed, hidden and system files
    // included, for a case-insensitive match.
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(n);
    return {};
}

struct CopyFailed {
    QString description;
};

// Copies source over target as ReplaceExecutable does; throws CopyFailed.
void CopyExecutable(const QString& source, const QString& target, const FileVersion& than)
{
    const QString failed = ReplaceExecutable(
        target,
        [&](QIODevice& out) -> QString {
            QFile in(source);
            if (!in.open(QIODevice::ReadOnly))
                return QStringLiteral("%1: %2").arg(source, in.errorString());
            // Copies in 1 MiB chunks; the lambda returns the failure text, or an empty text once
            // the end of file is reached.
            QByteArray buffer(1 << 20, Qt::Uninitialized);
            for (;;) {
                const qint64 n = in.read(buffer.data(), buffer.size());
                if (n < 0)
                    return QStringLiteral("%1: %2").arg(source, in.errorString());
                if (n == 0)
                    return {};
                if (out.write(buffer.constData(), n) != n)
                    return QStringLiteral("%1: %2").arg(target, out.errorString());
            }
        },
        than);
    if (!failed.isEmpty())
        throw CopyFailed{failed};
}

void Wait(const SelfUpdateEnv& env, int ms)
{
    if (env.wait)
        env.wait(ms);
    else
        WaitWithEvents(ms);
}

// Releases the lock and starts the successor, then ends this process.  A start that fails
// is reported the same way as a failed copy.
Outcome HandOver(const SelfUpdateEnv& env, const QString& program, const QString& word)
{
    if (env.releaseSingleCopyLock)
        env.releaseSingleCopyLock();
    const QStringList args{word};
    const bool started = env.start ? env.start(program, args) : QProcess::startDetached(program, args);
    if (!started)
        ui::MsgBox(QStringLiteral("%1: 無法啟動程式").arg(program));
    // The process ends either way: with 0 after a successful start, and with 1 after the message.
    ui::EndProcess(started ? 0 : 1);
    return Outcome::Ended;
}

Outcome Fail(const CopyFailed& e)
{
    ui::MsgBox(e.description);
    ui::EndProcess(1);
    return Outcome::Ended;
}

}  // namespace

namespace {

// Whether the bytes are a whole ELF executable: every part its headers place in the file lies
// inside it, so a copy or download cut short anywhere after the first bytes is refused.
bool IsWholeElf(QByteArrayView d)
{
    // 52 bytes is the size of a 32-bit ELF header, the smallest header checked.
    if (d.size() < 52 || !d.startsWith(QByteArrayView("\x7f" "ELF", 4)))
        return false;
    // The identification bytes: class 1 or 2 (32- or 64-bit) and data encoding 1 or 2 (little- or
    // big-endian); any other value is refused.
    const bool wide = d[4] == 2;
    const bool little = d[5] == 1;
    if ((d[4] != 1 && !wide) || (d[5] != 1 && d[5] != 2))
        return false;
    const quint64 size = quint64(d.size());
    // Reads an unsigned field of 2, 4 or 8 bytes at a file offset, in the file's byte order, and
    // fails rather than read past the end.
    auto num = [&](quint64 at, int bytes, quint64* out) {
        if (at + quint64(bytes) > size)
            return false;
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i) {
            const quint64 b = quint8(d[qsizetype(at) + (little ? bytes - 1 - i : i)]);
            v = (v << 8) | b;
        }
        *out = v;
        return true;
    };
    const int word = wide ? 8 : 4;
    quint64 phoff = 0, shoff = 0, phent = 0, phnum = 0, shent = 0, shnum = 0;
    // The ELF header's program and section header table offsets, entry sizes and counts, each read
    // at its 32- or 64-bit position.
    if (!num(wide ? 32 : 28, word, &phoff) || !num(wide ? 40 : 32, word, &shoff) || !num(wide ? 54 : 42, 2, &phent)
        || !num(wide ? 56 : 44, 2, &phnum) || !num(wide ? 58 : 46, 2, &shent) || !num(wide ? 60 : 48, 2, &shnum))
        return false;
    // Written as len <= size - off so that a huge length cannot wrap the sum.
    auto inside = [&](quint64 off, quint64 len) { return off <= size && len <= size - off; };
    if ((phnum && !inside(phoff, phent * phnum)) || (shnum && !inside(shoff, shent * shnum)))
        return false;
    // Each program header's file offset and file size must lie inside the data.
    for (quint64 i = 0; i < phnum; ++i) {
        const quint64 h = phoff + i * phent;
        quint64 off = 0, len = 0;
        if (!num(h + (wide ? 8 : 4), word, &off) || !num(h + (wide ? 32 : 16), word, &len) || !inside(off, len))
            return false;
    }
    // The same check for sections, except those whose type occupies no bytes in the file.
    for (quint64 i = 0; i < shnum; ++i) {
        const quint64 h = shoff + i * shent;
        quint64 type = 0, off = 0, len = 0;
        if (!num(h + 4, 4, &type) || !num(h + (wide ? 24 : 16), word, &off) || !num(h + (wide ? 32 : 20), word, &len))
            return false;
        if (type != 8 /* no bits in the file */ && !inside(off, len))
            return false;
    }
    return true;
}

}  // namespace

QString VersionString(const FileVersion& v)
{
    return QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Revision);
}

QString ReplaceExecutable(const QString& target, const std::function<QString(QIODevice& out)>& fill, const FileVersion& than)
{
    const QFileInfo to(target);
    files::WriteOptions options;
    options.permissions = 0755;
    // The executable may be running, and is then replaced by its name only.
    options.refuseUnwritableTarget = false;
    files::WholeFile out(to.absoluteFilePath(), options);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("無法在資料夾 %1 寫入新程式檔，程式沒有更新。(%2)").arg(to.absolutePath(), out.errorString());
    // A failure reported by fill returns before commit, so the target is left as it was.
    if (QString failed = fill(out); !failed.isEmpty())
        return failed;
    // Nothing takes the target's name, nor is started, unless it is a whole Tessarine build
    // newer than the one it replaces.
    const std::optional<FileVersion> v = ReadFileVersion(out.temporaryPath());
    if (!v)
        return QStringLiteral("%1: 不是完整的 Tessarine 程式檔，未安裝。").arg(target);
    // Strictly newer: an equal version is refused as well.
    if (!(*v > than))
        return QStringLiteral("%1: 版本 %2 並不比 %3 新，未安裝。").arg(target, VersionString(*v), VersionString(than));
    if (!out.commit())
        return QStringLiteral("%1: %2").arg(target, out.errorString());
    return {};
}

std::optional<FileVersion> ReadFileVersion(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = f.size();
    if (size <= 0)
        return std::nullopt;
    QByteArray owned;
    QByteArrayView data;
    // Memory-maps the file where possible and otherwise reads it whole; either way the view covers
    // the entire file.
    if (uchar* mapped = f.map(0, size)) {
        data = QByteArrayView(reinterpret_cast<const char*>(mapped), size);
    } else {
        owned = f.readAll();
        data = owned;
    }
    if (!IsWholeElf(data))
        return std::nullopt;
    const QByteArrayView prefix(kMarkerPrefix, sizeof(kMarkerPrefix) - 1);
    // Every occurrence of the prefix is tried: the bare prefix text in a build is followed by NUL
    // rather than digits, so it fails to parse and the search moves on to the real marker.
    for (qsizetype at = data.indexOf(prefix); at >= 0; at = data.indexOf(prefix, at + 1)) {
        if (auto v = ParseVersion(data.sliced(at + prefix.size())))
            return v;
    }
    return std::nullopt;
}

bool IsNewerFileVersion(const QString& path)
{
    // A blank path returns false without showing the message.
    if (path.trimmed().isEmpty())
        return false;
    const std::optional<FileVersion> v = ReadFileVersion(path);
    if (!v) {
        ui::MsgBox(QStringLiteral("Not a 32-bit executable!"));
        return false;
    }
    // The defaulted <=> compares major, then minor, then revision.
    return *v > kOwnVersion;
}

int HiWordHex(qint32 value)
{
    // The result is sign-extended through qint16: 0x00020005 gives 2 high and 5 low, and
    // 0xFFFF0000 gives -1 high and 0 low.
    return static_cast<qint16>((static_cast<quint32>(value) >> 16) & 0xFFFF);
}

int LoWordHex(qint32 value)
{
    return static_cast<qint16>(static_cast<quint32>(value) & 0xFFFF);
}

QString RunningExecutable()
{
    return gRunningExecutable.isEmpty() ? QCoreApplication::applicationFilePath() : gRunningExecutable;
}

QString ExecutableFolder()
{
    return FolderText(QFileInfo(RunningExecutable()).absolutePath());
}

QString ExecutableFolderProblem(const QString& folder, const FileVersion& offered)
{
    // Written the way the update writes: a new file beside the executable.
    if (files::CanWriteBeside(JoinPath(folder, kUpdaterName)))
        return {};
    return QStringLiteral("有新版本 %1 的程式，但程式所在的資料夾 %2 無法寫入，程式沒有更新。")
               .arg(VersionString(offered), folder)
           + gCrLf
           + QStringLiteral("請由可以寫入這個資料夾的使用者(例如系統管理員)執行更新，或請系統管理員安裝新版程式。");
}

QString OfferedVersionLine(const FileVersion& offered)
{
    return QStringLiteral("新版本: %1　目前版本: %2").arg(VersionString(offered), VersionString(kOwnVersion));
}

QString ProgramExecutable(const QString& runningFile, const QString& executableFolder)
{
    // The name is matched without regard to case, so an updater run as update.exe still resolves
    // to the program beside it.
    if (QFileInfo(runningFile).fileName().compare(kUpdaterName, Qt::CaseInsensitive) == 0)
        return QDir(executableFolder).filePath(kExecutableName);
    return runningFile;
}

void WaitWithEvents(int ms)
{
    QElapsedTimer t;  // monotonic: a wait across midnight still ends
    t.start();
    while (t.elapsed() < ms) {
        ui::DoEvents();
        // Events are run once every 10 ms, so a wait can overshoot ms by about that much.
        QThread::msleep(10);
    }
}

SelfUpdateEnv SelfUpdateEnvFromStartup(const QStringList& arguments)
{
    SelfUpdateEnv env;
    // The arguments are joined by single spaces, and FinishSelfUpdate acts only when the result is
    // exactly "S" or "S1".
    env.commandLine = arguments.join(QLatin1Char(' '));
    env.executableFolder = ExecutableFolder();
    env.dataFolder = gDataPath;
    env.programExecutable = ProgramExecutable(RunningExecutable(), env.executableFolder);
    // wait is left empty, so Wait falls back to WaitWithEvents.
    env.start = StartSuccessorProcess;
    env.releaseSingleCopyLock = ReleaseSingleCopyLock;
    return env;
}

bool FinishSelfUpdateHook(const QStringList& arguments)
{
    return FinishSelfUpdate(SelfUpdateEnvFromStartup(arguments)) == Outcome::GoOn;
}

bool InstallNewVersionHook(const QStringList& arguments)
{
    return InstallNewVersion(SelfUpdateEnvFromStartup(arguments)) == Outcome::GoOn;
}

Outcome FinishSelfUpdate(const SelfUpdateEnv& env)
{
    if (env.commandLine == QLatin1String("S")) {
        Wait(env, 3000);
        const QString found = FindNoCase(env.executableFolder, kUpdaterName);
        // When no case-insensitive match exists, the expected path is still used, so the copy
        // fails with a message that names it.
        const QString updater = found.isEmpty() ? QDir(env.executableFolder).filePath(kUpdaterName) : found;
        try {
            // Only a newer build replaces the program.
            CopyExecutable(updater, env.programExecutable, ReadFileVersion(env.programExecutable).value_or(FileVersion{}));
        } catch (const CopyFailed& e) {
            return Fail(e);
        }
        // Started with S1, so the new program deletes the updater and reports the result.
        return HandOver(env, env.programExecutable, QStringLiteral("S1"));
    }
    if (env.commandLine == QLatin1String("S1")) {
        Wait(env, 3000);
        const QString updater = FindNoCase(env.executableFolder, kUpdaterName);
        if (!updater.isEmpty())
            QFile::remove(updater);
        // Done only when the program file in place is the build now running.
        const std::optional<FileVersion> installed = ReadFileVersion(env.programExecutable);
        // A file whose version cannot be read gives nullopt, which never equals a version, so it
        // is reported as unfinished with "?".
        if (installed == env.runningVersion)
            ui::MsgBox(QStringLiteral("更新完畢 !"));
        else
            ui::MsgBox(QStringLiteral("更新未完成: %1 的版本是 %2，執行中的是 %3。")
                           .arg(env.programExecutable, installed ? VersionString(*installed) : QStringLiteral("?"),
                                VersionString(env.runningVersion)));
    }
    return Outcome::GoOn;
}

Outcome InstallNewVersion(const SelfUpdateEnv& env)
{
    const QString dropped = FindNoCase(env.dataFolder, kDropName);
    if (dropped.isEmpty())
        return Outcome::GoOn;
    // IsNewerFileVersion shows its own message for a file with no readable version.
    if (!IsNewerFileVersion(dropped))
        return Outcome::GoOn;
    // Read again so the messages can name the offered version.
    const FileVersion offered = ReadFileVersion(dropped).value_or(FileVersion{});
    if (const QString problem = ExecutableFolderProblem(env.executableFolder, offered); !problem.isEmpty()) {
        ui::MsgBox(problem, ui::Buttons::OK, ui::Icon::Exclamation);
        return Outcome::GoOn;
    }
    if (ui::MsgBox(QStringLiteral("有新版本的程式,是否更新") + gCrLf + OfferedVersionLine(offered), ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return Outcome::GoOn;
    const QString updater = QDir(env.executableFolder).filePath(kUpdaterName);
    try {
        // The updater must be newer than the running build; an older UPDATE.EXE already in the
        // folder plays no part in the comparison.
        CopyExecutable(dropped, updater, env.runningVersion);
    } catch (const CopyFailed& e) {
        return Fail(e);
    }
    return HandOver(env, updater, QStringLiteral("S"));
}

}  // namespace update
