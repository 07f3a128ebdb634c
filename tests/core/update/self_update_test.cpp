/*
 * Tests the self-update chain: reading version markers from executables, offering a newer build
 * dropped in the data folder, and the updater and program steps that swap it into place.
 * InstallNewVersion copies a newer dropped build beside the executable as UPDATE.EXE and starts it
 * with "S". FinishSelfUpdate with "S" copies UPDATE.EXE over the program and starts it with "S1",
 * and with "S1" it removes UPDATE.EXE and confirms. HandOverFixture gives each unit test a
 * SelfUpdateEnv whose start, lock release and wait callbacks only record what they are asked. The
 * last test runs the whole chain with real processes made from copies of this test binary.
 */
#include "core/update/SelfUpdate.h"
#include "support/FakeBuild.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace update;
using testsupport::ScriptedResponder;
using testsupport::TempDir;

namespace {

// The text that precedes a version number inside a build; ReadFileVersion looks for it.
const QByteArray kPrefix("@(#)Tessarine file version ");

// The bytes of an executable stand-in carrying the given version marker.
QByteArray Build(const char* version)
{
    return testsupport::FakeBuild(version);
}

// True only when owner, group and others may all execute the file, the mode the installed files
// are expected to end with.
bool IsExecutable(const QString& path)
{
    const auto p = QFileInfo(path).permissions();
    return (p & QFileDevice::ExeOwner) && (p & QFileDevice::ExeGroup) && (p & QFileDevice::ExeOther);
}

// The folder beside the executable and a data folder, with a launcher and lock that only write
// down what happens.
struct HandOverFixture {
    // Two separate temporary folders, so a test can check what ends up in each one.
    TempDir beside, data;  // the folder beside the executable, the data folder
    QStringList log;
    std::vector<int> waits;
    SelfUpdateEnv env;

    HandOverFixture()
    {
        env.executableFolder = beside.path();
        env.dataFolder = data.path();
        env.programExecutable = beside.file(QStringLiteral("tessarine"));
        // Records the started program's file name and arguments instead of launching anything, and
        // reports success.
        env.start = [this](const QString& prog, const QStringList& args) {
            log << QStringLiteral("start ") + QFileInfo(prog).fileName() + QLatin1Char(' ') + args.join(QLatin1Char(' '));
            return true;
        };
        env.releaseSingleCopyLock = [this] { log << QStringLiteral("release lock"); };
        env.wait = [this](int ms) { waits.push_back(ms); };
    }
    // Sorted by name and including hidden files, so a stray temporary file would show up in the
    // comparison.
    QStringList filesBesideExecutable() const
    {
        return QDir(beside.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

}  // namespace

// Versions compare as numbers, part by part, against kOwnVersion 2.2.146. So 2.3.0 and 3.0.0 are
// newer while 2.1.999 and 1.99.999 are not. The revision 1460 is newer than 146 because it is
// compared as a number, not as text.
TEST(FileVersion, NewerOnlyWhenTheMarkerSaysSo)
{
    ASSERT_EQ(kOwnVersion, (FileVersion{2, 2, 146}));
    TempDir dir;
    const struct {
        const char* version;
        bool newer;
    } cases[] = {
        {"2.2.147", true},  {"2.2.146", false}, {"2.1.999", false}, {"2.3.0", true},
        {"3.0.0", true},    {"1.99.999", false}, {"2.2.1460", true},
    };
    for (const auto& c : cases) {
        const QString path = dir.write(QStringLiteral("TESSARINE.exe"), Build(c.version));
        EXPECT_EQ(IsNewerFileVersion(path), c.newer) << c.version;
    }
}

// Any file that is not a whole build yields false plus one OK message. This covers no or malformed
// marker, wrong kind of file, a missing file, or a build cut anywhere short of its full length.
// Only a blank path yields false silently.
TEST(FileVersion, AFileWithoutAMarkerIsNotAnExecutable)
{
    TempDir dir;
    const QString plain = dir.write(QStringLiteral("plain.exe"), "MZ just some bytes " + kPrefix + "x.y");
    const QString cut = dir.write(QStringLiteral("cut.exe"), kPrefix + "2.2");
    // Not taken for a build either: a script or a web page carrying a marker, and a real build
    // cut short anywhere after its first bytes (a copy or a download that ended early).
    const QString script = dir.write(QStringLiteral("script.exe"), "#!/bin/sh\n# " + kPrefix + "9.9.9" + '\0' + "\nrm -rf ~\n");
    const QString page = dir.write(QStringLiteral("page.exe"), "<html>" + kPrefix + "9.9.9" + '\0' + "</html>");
    // The running test binary is a real build, so its truncated copies below carry a genuine
    // marker.
    QFile self(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    const QByteArray whole = self.readAll();
    ASSERT_EQ(ReadFileVersion(self.fileName()), kOwnVersion);
    QStringList paths{plain, cut, script, page, dir.file(QStringLiteral("missing.exe"))};
    paths << dir.write(QStringLiteral("half.exe"), whole.left(whole.size() / 2));
    // Proves the marker survives the one-byte cut, so the rejection comes from the truncation and
    // not from a missing marker.
    ASSERT_GT(whole.left(whole.size() - 1).indexOf(kPrefix), 0);  // the marker is still there
    paths << dir.write(QStringLiteral("short-by-one.exe"), whole.left(whole.size() - 1));
    for (const QString& path : paths) {
        SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
        ScriptedResponder r;
        r.answer(ui::Answer::OK);
        EXPECT_FALSE(IsNewerFileVersion(path));
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.last().text, QStringLiteral("Not a 32-bit executable!"));
        EXPECT_EQ(r.last().buttons, ui::Buttons::OK);
    }
    EXPECT_FALSE(IsNewerFileVersion(QStringLiteral("   ")));  // no message
}

TEST(FileVersion, EveryBuildCarriesItsOwnVersion)
{
    EXPECT_EQ(ReadFileVersion(QCoreApplication::applicationFilePath()), kOwnVersion);
    // The build's project version says the same.
    QFile cmake(QStringLiteral(TESS_SOURCE_DIR "/CMakeLists.txt"));
    ASSERT_TRUE(cmake.open(QIODevice::ReadOnly));
    // The trailing space forces a whole-version match: "2.2.14" must not pass by prefixing
    // "2.2.146".
    EXPECT_TRUE(cmake.readAll().contains("project(Tessarine VERSION " + VersionText().toLatin1() + ' '));
}

// Upper and lower 16 bits of a 32-bit value; 0x00000092 is 146, the own revision.
TEST(FileVersion, WordHalves)
{
    EXPECT_EQ(HiWordHex(0x00020003), 2);
    EXPECT_EQ(LoWordHex(0x00020003), 3);
    EXPECT_EQ(HiWordHex(0x7FFF0000), 0x7FFF);
    EXPECT_EQ(LoWordHex(0x00000092), 146);
}

TEST(InstallNewVersion, HandsANewerDroppedBuildToTheUpdater)
{
    HandOverFixture f;
    const QByteArray newer = Build("2.2.147");
    f.data.write(QStringLiteral("TESSARINE.exe"), newer);
    ScriptedResponder r;
    r.answer(ui::Answer::Yes);

    EXPECT_EQ(InstallNewVersion(f.env), Outcome::Ended);

    ASSERT_EQ(r.messages.size(), 1u);
    // The question names both versions; the line break is \r\n and the separator is a full-width
    // space.
    EXPECT_EQ(r.last().text, QStringLiteral("有新版本的程式,是否更新\r\n新版本: 2.2.147　目前版本: 2.2.146"));
    EXPECT_EQ(r.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(f.log, (QStringList{QStringLiteral("release lock"), QStringLiteral("start UPDATE.EXE S")}));
    // The program is asked to end with code 0 after the hand-over.
    EXPECT_EQ(r.endCodes, std::vector<int>{0});
    EXPECT_EQ(f.beside.read(QStringLiteral("UPDATE.EXE")), newer);
    EXPECT_TRUE(IsExecutable(f.beside.file(QStringLiteral("UPDATE.EXE"))));
    EXPECT_EQ(f.filesBesideExecutable(), QStringList{QStringLiteral("UPDATE.EXE")});  // no temporary left
}

// No drop, a drop that is not newer, or a No answer each leave the program running with nothing
// copied, started or ended. Only the newer drop asks the question.
TEST(InstallNewVersion, LeavesEverythingAloneOtherwise)
{
    const struct {
        const char* name;
        QByteArray drop;  // empty: nothing dropped
        bool asked;
        ui::Answer answer;
    } cases[] = {
        {"nothing dropped", {}, false, ui::Answer::No},
        {"same version", Build("2.2.146"), false, ui::Answer::No},
        {"older version", Build("2.1.999"), false, ui::Answer::No},
        {"user says no", Build("2.2.147"), true, ui::Answer::No},
    };
    for (const auto& c : cases) {
        HandOverFixture f;
        // An empty drop means no file is written at all, rather than an empty file.
        if (!c.drop.isEmpty())
            f.data.write(QStringLiteral("TESSARINE.exe"), c.drop);
        ScriptedResponder r;
        if (c.asked)
            r.answer(c.answer);
        EXPECT_EQ(InstallNewVersion(f.env), Outcome::GoOn) << c.name;
        EXPECT_EQ(r.messages.size(), c.asked ? 1u : 0u) << c.name;
        EXPECT_TRUE(f.log.isEmpty()) << c.name;
        EXPECT_TRUE(f.filesBesideExecutable().isEmpty()) << c.name;
        EXPECT_TRUE(r.endCodes.empty()) << c.name;
    }
}

// A folder beside the executable that nobody may write in (here one of the kernel's, which not even root can
// write): the newer build is named, the user told why it cannot be installed, nothing copied.
TEST(InstallNewVersion, AnExecutableFolderThatCannotBeWrittenIsSaidAndNothingInstalled)
{
    // /sys/ is used because not even root can write there, so the copy fails on every test
    // machine.
    HandOverFixture f;
    f.env.executableFolder = QStringLiteral("/sys/");
    f.env.programExecutable = QStringLiteral("/sys/tessarine");
    f.data.write(QStringLiteral("TESSARINE.exe"), Build("2.2.147"));
    ScriptedResponder r;
    r.answer(ui::Answer::OK);
    EXPECT_EQ(InstallNewVersion(f.env), Outcome::GoOn);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(r.last().text.startsWith(QStringLiteral("有新版本 2.2.147 的程式，但程式所在的資料夾 /sys/ 無法寫入，程式沒有更新。")))
        << r.last().text.toStdString();
    EXPECT_EQ(r.last().icon, ui::Icon::Exclamation);
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_TRUE(r.endCodes.empty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/sys/UPDATE.EXE")));
}

// A dropped file named with other letter casing is still found and installed.
TEST(InstallNewVersion, FindsTheDroppedBuildWhateverItsLetterCase)
{
    HandOverFixture f;
    f.data.write(QStringLiteral("tessarine.EXE"), Build("2.2.147"));
    ScriptedResponder r;
    r.answer(ui::Answer::Yes);
    EXPECT_EQ(InstallNewVersion(f.env), Outcome::Ended);
    EXPECT_TRUE(f.beside.exists(QStringLiteral("UPDATE.EXE")));
}

// With "S" the updater waits 3000 ms, copies UPDATE.EXE over the program and keeps it executable.
// It then releases the lock, starts the program with "S1" and ends with 0. UPDATE.EXE is left for
// the next step to remove.
TEST(FinishSelfUpdate, TheUpdaterCopiesItselfOverTheProgramAndStartsIt)
{
    HandOverFixture f;
    const QByteArray newer = Build("2.2.147");
    f.beside.write(QStringLiteral("tessarine"), Build("2.2.146"));
    f.beside.write(QStringLiteral("UPDATE.EXE"), newer);
    f.env.commandLine = QStringLiteral("S");
    ScriptedResponder r;

    EXPECT_EQ(FinishSelfUpdate(f.env), Outcome::Ended);

    EXPECT_EQ(f.waits, std::vector<int>{3000});
    EXPECT_EQ(f.beside.read(QStringLiteral("tessarine")), newer);
    EXPECT_TRUE(IsExecutable(f.beside.file(QStringLiteral("tessarine"))));
    EXPECT_EQ(f.log, (QStringList{QStringLiteral("release lock"), QStringLiteral("start tessarine S1")}));
    EXPECT_EQ(r.endCodes, std::vector<int>{0});
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(f.filesBesideExecutable(), (QStringList{QStringLiteral("UPDATE.EXE"), QStringLiteral("tessarine")}));
}

// With "S1" the new program, running 2.2.147 like the file in place, waits the same 3000 ms,
// deletes UPDATE.EXE and confirms with one OK message. It then carries on without starting or
// ending anything.
TEST(FinishSelfUpdate, TheNewProgramRemovesTheUpdater)
{
    HandOverFixture f;
    f.beside.write(QStringLiteral("tessarine"), Build("2.2.147"));
    f.beside.write(QStringLiteral("UPDATE.EXE"), Build("2.2.147"));
    f.env.commandLine = QStringLiteral("S1");
    f.env.runningVersion = FileVersion{2, 2, 147};
    ScriptedResponder r;
    r.answer(ui::Answer::OK);

    EXPECT_EQ(FinishSelfUpdate(f.env), Outcome::GoOn);

    EXPECT_EQ(f.waits, std::vector<int>{3000});
    EXPECT_EQ(f.filesBesideExecutable(), QStringList{QStringLiteral("tessarine")});
    EXPECT_EQ(r.texts(), QStringList{QStringLiteral("更新完畢 !")});
    EXPECT_EQ(r.last().buttons, ui::Buttons::OK);
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_TRUE(r.endCodes.empty());
}

// "更新完畢 !" is said only when the program file in place is the build that is running.
TEST(FinishSelfUpdate, DoneOnlyWhenTheNewBuildIsTheOneInPlace)
{
    // Both an older build and a non-build in place must produce the "update not finished" message
    // instead of the confirmation.
    for (const QByteArray& inPlace : {Build("2.2.146"), QByteArray("#!/bin/sh\n")}) {
        HandOverFixture f;
        f.beside.write(QStringLiteral("tessarine"), inPlace);
        f.env.commandLine = QStringLiteral("S1");
        f.env.runningVersion = FileVersion{2, 2, 147};
        ScriptedResponder r;
        r.answer(ui::Answer::OK);
        EXPECT_EQ(FinishSelfUpdate(f.env), Outcome::GoOn);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_TRUE(r.last().text.startsWith(QStringLiteral("更新未完成"))) << r.last().text.toStdString();
    }
}

// The updater puts nothing in the program's place that is not a whole build newer than it.
TEST(FinishSelfUpdate, TheUpdaterRefusesAReplacementThatIsNotNewer)
{
    // The updater compares itself with the program it would replace. The same version, an older
    // one, a script or a page with a marker text are each refused with a message and end code 1;
    // nothing is started or overwritten, and both files stay.
    const struct {
        const char* name;
        QByteArray updater;
    } cases[] = {
        {"same version", Build("2.2.147")},
        {"older version", Build("2.2.100")},
        {"a script", "#!/bin/sh\ntouch /tmp/owned\n"},
        {"a web page", "<html>@(#)Tessarine file version 9.9.9</html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HandOverFixture f;
        const QByteArray old = Build("2.2.147");
        f.beside.write(QStringLiteral("tessarine"), old);
        f.beside.write(QStringLiteral("UPDATE.EXE"), c.updater);
        f.env.commandLine = QStringLiteral("S");
        ScriptedResponder r;
        r.answer(ui::Answer::OK);
        EXPECT_EQ(FinishSelfUpdate(f.env), Outcome::Ended);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_TRUE(r.last().text.contains(QStringLiteral("未安裝"))) << r.last().text.toStdString();
        EXPECT_EQ(r.endCodes, std::vector<int>{1});
        EXPECT_TRUE(f.log.isEmpty());  // nothing started
        EXPECT_EQ(f.beside.read(QStringLiteral("tessarine")), old);
        EXPECT_EQ(f.filesBesideExecutable(), (QStringList{QStringLiteral("UPDATE.EXE"), QStringLiteral("tessarine")}));
    }
}

TEST(FinishSelfUpdate, OnlyTheExactWordsCount)
{
    // Only exactly "S" or "S1" trigger a step. Case, spacing, extra words or other arguments make
    // FinishSelfUpdate return GoOn without waiting, deleting or speaking.
    for (const char* line : {"", "s", "s1", "S2", " S", "S S1", "1/000123"}) {
        HandOverFixture f;
        f.beside.write(QStringLiteral("UPDATE.EXE"), Build("2.2.147"));
        f.env.commandLine = QString::fromLatin1(line);
        ScriptedResponder r;
        EXPECT_EQ(FinishSelfUpdate(f.env), Outcome::GoOn) << line;
        EXPECT_TRUE(f.waits.empty()) << line;
        EXPECT_TRUE(f.beside.exists(QStringLiteral("UPDATE.EXE"))) << line;
        EXPECT_TRUE(r.messages.empty()) << line;
    }
}

// With no UPDATE.EXE to copy from, the updater names that file in its message, ends with 1 and
// leaves the old program untouched.
TEST(FinishSelfUpdate, AFailedCopyKeepsTheOldProgramAndEnds)
{
    HandOverFixture f;
    const QByteArray old = Build("2.2.146");
    f.beside.write(QStringLiteral("tessarine"), old);  // no UPDATE.EXE to copy from
    f.env.commandLine = QStringLiteral("S");
    ScriptedResponder r;
    r.answer(ui::Answer::OK);

    EXPECT_EQ(FinishSelfUpdate(f.env), Outcome::Ended);

    EXPECT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(r.last().text.contains(QStringLiteral("UPDATE.EXE")));
    EXPECT_EQ(r.endCodes, std::vector<int>{1});
    EXPECT_TRUE(f.log.isEmpty());  // nothing started
    EXPECT_EQ(f.beside.read(QStringLiteral("tessarine")), old);
    EXPECT_EQ(f.filesBesideExecutable(), QStringList{QStringLiteral("tessarine")});
}

TEST(FinishSelfUpdate, AProgramThatCannotBeStartedIsReported)
{
    HandOverFixture f;
    f.beside.write(QStringLiteral("UPDATE.EXE"), Build("2.2.147"));
    f.env.commandLine = QStringLiteral("S");
    // A start callback that fails leads to one message and end code 1.
    f.env.start = [](const QString&, const QStringList&) { return false; };
    ScriptedResponder r;
    r.answer(ui::Answer::OK);
    EXPECT_EQ(FinishSelfUpdate(f.env), Outcome::Ended);
    EXPECT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.endCodes, std::vector<int>{1});
}

// From the updater's path, in either case, the program is "tessarine" in the given executable
// folder. Any other running path is returned as it is.
TEST(ProgramExecutable, TheUpdaterReplacesTheProgramBesideIt)
{
    EXPECT_EQ(ProgramExecutable(QStringLiteral("/opt/tess/UPDATE.EXE"), QStringLiteral("/opt/tess/")),
              QStringLiteral("/opt/tess/tessarine"));
    EXPECT_EQ(ProgramExecutable(QStringLiteral("/opt/tess/update.exe"), QStringLiteral("/opt/tess/")),
              QStringLiteral("/opt/tess/tessarine"));
    EXPECT_EQ(ProgramExecutable(QStringLiteral("/usr/bin/tessarine"), QStringLiteral("/home/u/tess/")),
              QStringLiteral("/usr/bin/tessarine"));
}

// ---- The whole hand-over with real processes ------------------------------------------------
//
// This test binary stands in for the program: copies of it run the step below as "UPDATE.EXE S"
// and "tessarine S1", writing what they show into a log file.

namespace {

const char kChainLog[] = "TESS_UPDATE_CHAIN_LOG";

// Stands in for the dialogs in the child processes. Each message is answered OK and, like each end
// request, appended as one line to the shared log file.
class LogResponder : public ui::Responder {
public:
    explicit LogResponder(QString path) : path_(std::move(path)) {}
    ui::Answer onMessage(const ui::MessageCall& call) override
    {
        append(QStringLiteral("message ") + call.text);
        return ui::Answer::OK;
    }
    void onEndProcess(int code) override { append(QStringLiteral("end %1").arg(code)); }
    void append(const QString& line)
    {
        QFile f(path_);
        // Appending lets both processes write to the same log; if the file cannot be opened the
        // line is dropped.
        if (f.open(QIODevice::Append))
            f.write((line + QLatin1Char('\n')).toUtf8());
    }

private:
    QString path_;
};

QByteArray WithVersion(QByteArray binary, const FileVersion& from, const FileVersion& to)
{
    const QByteArray a = kPrefix + QByteArray::number(from.Major) + '.' + QByteArray::number(from.Minor) + '.'
                       + QByteArray::number(from.Revision) + '\0';
    const QByteArray b = kPrefix + QByteArray::number(to.Major) + '.' + QByteArray::number(to.Minor) + '.'
                       + QByteArray::number(to.Revision) + '\0';
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(binary.contains(a));
    return binary.replace(a, b);
}

}  // namespace

// Runs only in child processes started by the chain test, which set the log variable and ask gtest
// to run disabled tests. Without that variable it is skipped.
TEST(SelfUpdateChain, DISABLED_Step)
{
    const QString logPath = qEnvironmentVariable(kChainLog);
    if (logPath.isEmpty())
        GTEST_SKIP();
    LogResponder log(logPath);
    ui::Responder* previous = ui::SetResponder(&log);
    // As start-up makes it (TESSARINE_HOME names the folder of settings, apart from the executable).
    SelfUpdateEnv env = SelfUpdateEnvFromStartup(QCoreApplication::arguments().mid(1));
    // Real detached processes replace the recording callback, so each step really starts the next
    // one.
    env.start = [](const QString& program, const QStringList& args) { return QProcess::startDetached(program, args); };
    // There is no single-copy lock in these children to release.
    env.releaseSingleCopyLock = nullptr;
    // The copies carry the version their marker was given.
    env.runningVersion = ReadFileVersion(QCoreApplication::applicationFilePath()).value_or(kOwnVersion);
    log.append(QStringLiteral("run %1 %2").arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                               env.commandLine));
    // The responder is swapped back afterwards, so later code in this process uses the previous
    // one again.
    FinishSelfUpdate(env);
    ui::SetResponder(previous);
}

// An installed copy: the executable in a folder of its own, TESSARINE_HOME naming the folder of
// settings and data.  The new build takes the executable's place, byte for byte; the data folder
// gets nothing.
TEST(SelfUpdateChain, ThreeProcessesLeaveTheNewBuildInPlace)
{
    TempDir beside, data;  // the folder beside the executable, the data folder
    QFile self(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    const QByteArray current = self.readAll();
    // One revision above the running build, which InstallNewVersion accepts as newer.
    const FileVersion next{kOwnVersion.Major, kOwnVersion.Minor, kOwnVersion.Revision + 1};
    const QString exe = beside.write(QStringLiteral("tessarine"), current);
    // The copy must be executable so the updater can later start it as the program.
    QFile::setPermissions(exe, QFileInfo(exe).permissions() | QFileDevice::ExeOwner);
    data.write(QStringLiteral("TESSARINE.exe"), WithVersion(current, kOwnVersion, next));
    const QString logPath = data.file(QStringLiteral("chain.log"));

    SelfUpdateEnv env;
    env.executableFolder = beside.path();
    env.dataFolder = data.path();
    env.programExecutable = exe;
    // Launches a child copy of this binary running only the step test. The child gets the log path
    // and the data folder in its environment, and its output is discarded.
    env.start = [&](const QString& prog, const QStringList& args) {
        QProcess p;
        p.setProgram(prog);
        p.setArguments(args);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QString::fromLatin1(kChainLog), logPath);
        e.insert(QStringLiteral("TESSARINE_HOME"), data.path());
        e.insert(QStringLiteral("GTEST_FILTER"), QStringLiteral("SelfUpdateChain.DISABLED_Step"));
        // Without removing sharding, the child could be handed a shard that excludes the step test
        // and run nothing.
        e.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));  // the step runs in whichever share of the suite this is
        e.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        e.insert(QStringLiteral("GTEST_ALSO_RUN_DISABLED_TESTS"), QStringLiteral("1"));
        p.setProcessEnvironment(e);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        return p.startDetached();
    };
    ScriptedResponder r;
    r.answer(ui::Answer::Yes);
    // The parent does the first hand-over itself through InstallNewVersion, answering Yes, which
    // starts the updater process.
    ASSERT_EQ(InstallNewVersion(env), Outcome::Ended);
    ASSERT_EQ(r.texts().size(), 1);
    EXPECT_TRUE(r.texts()[0].startsWith(QStringLiteral("有新版本的程式,是否更新\r\n新版本: %1").arg(VersionString(next))));

    QElapsedTimer t;
    t.start();
    QStringList lines;
    // Polls the log every 100 ms for up to 60 seconds until the new program's confirmation
    // appears. On timeout the checks below report what was logged.
    while (t.elapsed() < 60000) {
        QFile f(logPath);
        if (f.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.contains(QStringLiteral("message 更新完畢 !")))
            break;
        QThread::msleep(100);
    }
    // The updater's own end and its successor's start may come in either order.
    const QStringList expected{QStringLiteral("run UPDATE.EXE S"), QStringLiteral("end 0"),
                               QStringLiteral("run tessarine S1"), QStringLiteral("message 更新完畢 !")};
    // Exactly four lines: the updater's run and end, then the new program's run and its
    // confirmation.
    EXPECT_EQ(lines.size(), 4)
        << lines.join(QLatin1Char('|')).toStdString();
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // Only these orders are fixed: the updater runs before the new program, which runs before its
    // confirmation.
    EXPECT_LT(lines.indexOf(expected[0]), lines.indexOf(expected[2]));
    EXPECT_LT(lines.indexOf(expected[2]), lines.indexOf(expected[3]));
    EXPECT_EQ(ReadFileVersion(exe), next);
    QFile installed(exe);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    // The installed executable is the patched build byte for byte.
    EXPECT_TRUE(installed.readAll() == WithVersion(current, kOwnVersion, next));
    EXPECT_TRUE(IsExecutable(exe));
    EXPECT_FALSE(beside.exists(QStringLiteral("UPDATE.EXE")));
    // The data folder holds only the dropped build and the log; the chain wrote nothing else
    // there.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("TESSARINE.exe"), QStringLiteral("chain.log")}));
}
