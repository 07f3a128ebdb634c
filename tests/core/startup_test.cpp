/*
 * Tests SubMain, the program's start-up, together with the helpers it uses: the one-copy lock, the
 * data folder rule (App_path), the language offset, and the opening, making or converting of the
 * database in the data folder. StartupTest points env.programFolder at a temporary home folder and
 * resets the globals that start-up sets; TearDown releases the lock, closes gConn, unloads the
 * splash and deletes the main window. recordingHooks replaces the schema passes and window steps
 * with lambdas that append to calls, so a test can check their order or make one of them fail.
 * Messages, modal dialogs and process ends go through a ScriptedResponder. Tests that loop over
 * cases give each case its own folders and clean up at the end of each pass, since TearDown runs
 * only once per test.
 */
#include "core/AboutBox.h"
#include "core/DataFile.h"
#include "core/Globals.h"
#include "core/Paths.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "support/LayerFaults.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using testsupport::ScriptedResponder;
using testsupport::TempDir;

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary home folder is the program folder, where the settings file and, with no
        // App_path, the database are looked for.
        env.programFolder = home.path();
        // SubMain sets these from the settings, so they start from known values in every test.
        gKeyinChinese = false;
        gLangOffset = 0;
    }
    void TearDown() override
    {
        // Frees the one-copy lock, so the next test's SubMain does not take itself for a second
        // copy.
        ReleaseSingleCopyLock();
        if (gConn.IsOpen())
            gConn.Close();
        UnloadAboutBox();
        // The main window is made only by the loadMainWindow hook; deleting a null pointer does
        // nothing when no hook made one.
        delete mainWindow;
        gProgramPath = gDataPath = gDataPathCopy = gDatabaseFile = QString();
        gLangOffset = 0;
    }

    // Hooks that record the order in which start-up reaches them.
    StartupHooks recordingHooks()
    {
        // Each hook appends its name to calls and succeeds, so a test can compare the whole
        // start-up order with one list.
        StartupHooks h;
        h.checkFileVer = [this] {
            calls << "checkfilever";
            // Sets a splash message at this point, the way the real file version check does.
            SetSplashMessage(QStringLiteral("檢查客戶資料表"));
            return true;
        };
        h.checkFactoryTables = [this] {
            calls << "CheckFactoryTables";
            return true;
        };
        h.checkMemberTable = [this] {
            calls << "CheckMemberTable";
            return true;
        };
        h.loadMainWindow = [this] {
            calls << "load MDIForm1";
            // The window is owned by the fixture and deleted in TearDown; showMainWindow checks
            // that SubMain passes this same window on.
            mainWindow = new QMainWindow;
            return mainWindow;
        };
        h.finishSelfUpdate = [this] { calls << "FinishSelfUpdate"; return true; };
        h.installNewVersion = [this] { calls << "InstallNewVersion"; return true; };
        h.showMainWindow = [this](QWidget* w) { calls << "show MDIForm1"; EXPECT_EQ(w, mainWindow); };
        h.checkVersionReminder = [this] { calls << "CheckVersionReminder"; };
        return h;
    }

    // A database with no creation script, which is enough for start-up to open it.
    static void makeDatabase(const QString& path) { db::Connection::CreateDatabase(path, QString()); }

    TempDir home;
    StartupEnv env;
    QStringList calls;
    QMainWindow* mainWindow = nullptr;
};

TEST_F(StartupTest, NewUserFolderGetsDatabaseAndStartsInOrder)
{
    ScriptedResponder r;
    // Called when the splash dialog is shown modally; returning 0 closes it. Recording "splash"
    // places it in the order after the main window is loaded and before the update steps.
    r.modal([&](QDialog* dialog) {
        calls << "splash";
        auto* about = qobject_cast<AboutBox*>(dialog);
        EXPECT_NE(about, nullptr);
        if (about)
            EXPECT_EQ(about->MessageLabel->text(), QStringLiteral("載入系統中，請捎待..."));
        EXPECT_FALSE(mainWindow->isVisible()) << "main window loaded hidden";
        // KeyinChinese is written while the splash is up; gKeyinChinese being true at the end
        // shows the setting is read after the splash.
        WriteSetting(QStringLiteral("KeyinChinese"), QStringLiteral("1"), settings::kMain);  // read after the splash
        return 0;
    });

    ASSERT_TRUE(SubMain(env, recordingHooks()));

    // The schema passes run before the main window is loaded, and the window is shown only after
    // both update steps.
    EXPECT_EQ(calls, (QStringList{"checkfilever", "CheckFactoryTables", "CheckMemberTable", "load MDIForm1", "splash",
                                  "FinishSelfUpdate", "InstallNewVersion", "show MDIForm1", "CheckVersionReminder"}));
    EXPECT_TRUE(r.messages.empty());
    // No message and no process end on a normal start.
    EXPECT_TRUE(r.endCodes.empty());
    EXPECT_EQ(gProgramPath, home.path());
    // With no App_path, the data folder is the program folder, and gDataPathCopy equals it.
    EXPECT_EQ(gDataPath, home.path());
    EXPECT_EQ(gDataPathCopy, gDataPath);
    EXPECT_EQ(gDatabaseFile, home.file(QStringLiteral("Tessarine.mdb")));
    EXPECT_TRUE(home.exists(QStringLiteral("Tessarine.mdb")));
    EXPECT_TRUE(gConn.IsOpen());
    EXPECT_EQ(gConn.DataSource(), gDatabaseFile);
    // The base tables are checked only when the schema script is built into the resources.
    if (QFile::exists(QStringLiteral(":/schema/base_tables.sql")))
        EXPECT_TRUE(gConn.TableExists(QStringLiteral("RV12"))) << "base tables created";
    EXPECT_TRUE(gKeyinChinese);
    EXPECT_EQ(gLangOffset, 0);
    // The splash is unloaded once start-up has finished.
    EXPECT_EQ(LoadedAboutBox(), nullptr) << "splash unloaded";
    EXPECT_FALSE(gComputerName.isEmpty());
}

TEST_F(StartupTest, DataFolderRule)
{
    TempDir other;
    // The other folder holds the database under an upper-case name only.
    makeDatabase(other.file(QStringLiteral("TESSARINE.MDB")));
    TempDir empty;
    // TempDir paths end with '/', so chopped(1) gives the same folder without its trailing slash.
    const QString otherNoSlash = other.path().chopped(1);
    struct Case {
        QString appPath;
        QString expected;
    };
    // An empty App_path, a folder with or without its slash, with blanks around it, or written
    // with backslashes and a doubled one at the end all give the other folder, always with a
    // trailing '/'. A folder without a database, or a Windows drive path, falls back to home.
    const std::vector<Case> cases = {
        {QString(), home.path()},
        {other.path(), other.path()},
        {otherNoSlash, other.path()},
        {QStringLiteral("  ") + otherNoSlash + QStringLiteral("  "), other.path()},
        {QString(otherNoSlash).replace('/', '\\') + QStringLiteral("\\\\"), other.path()},
        {empty.path(), home.path()},
        {QStringLiteral("c:\\Tessarine\\"), home.path()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataFolderFor(c.appPath, home.path()), c.expected) << c.appPath.toStdString();
}

TEST_F(StartupTest, AppPathWithUpperCaseDatabaseIsUsedAndMissingOneFallsBack)
{
    TempDir other;
    makeDatabase(other.file(QStringLiteral("TESSARINE.MDB")));
    // Location 0 with an explicit folder writes App_path into home's Tessarine.dat, where SubMain
    // reads it.
    WriteSetting(QStringLiteral("App_path"), other.path(), settings::kMain, 0, home.path());
    {
        ScriptedResponder r;
        r.modal(0);
        // An empty StartupHooks lets SubMain run without the recording lambdas.
        ASSERT_TRUE(SubMain(env, {}));
        EXPECT_EQ(gDataPath, other.path());
        EXPECT_EQ(gDatabaseFile, other.file(QStringLiteral("TESSARINE.MDB")));
        // The upper-case database is opened; no Tessarine.mdb is made in either folder.
        EXPECT_FALSE(home.exists(QStringLiteral("Tessarine.mdb")));
        EXPECT_FALSE(other.exists(QStringLiteral("Tessarine.mdb")));
    }
    // TearDown is called here to release the lock, close the database and clear the globals before
    // the second start.
    TearDown();

    TempDir empty;
    WriteSetting(QStringLiteral("App_path"), empty.path(), settings::kMain, 0, home.path());
    // Saved to show that falling back does not rewrite App_path.
    const QByteArray settings = home.read(QStringLiteral("Tessarine.dat"));
    ScriptedResponder r;
    r.modal(0);
    ASSERT_TRUE(SubMain(env, {}));
    EXPECT_EQ(gDataPath, home.path());
    EXPECT_TRUE(home.exists(QStringLiteral("Tessarine.mdb")));
    // The folder App_path names stays empty: the new database goes into home.
    EXPECT_TRUE(QDir(empty.path()).isEmpty());
    EXPECT_EQ(home.read(QStringLiteral("Tessarine.dat")), settings) << "App_path left as it was";
}

// Names differing only by letter case are different files here: when the data folder holds
// more than one Tessarine.mdb, start-up says which files there are and which one it opened.
TEST_F(StartupTest, DatabaseFilesDifferingOnlyByCaseAreNamed)
{
    makeDatabase(home.file(QStringLiteral("Tessarine.mdb")));
    // Two names that differ only by letter case, each a real database.
    ASSERT_TRUE(QFile::copy(home.file(QStringLiteral("Tessarine.mdb")), home.file(QStringLiteral("tessarine.mdb"))));
    // Its name goes on after ".MDB", so it is not counted as one of the clashing files.
    home.write(QStringLiteral("TESSARINE.MDB.bak"), "not one of them");
    ScriptedResponder r;
    r.answer(ui::Answer::OK);
    r.modal(0);
    ASSERT_TRUE(SubMain(env, {}));
    // The exact name Tessarine.mdb is the one opened when it is there.
    EXPECT_EQ(gDatabaseFile, home.file(QStringLiteral("Tessarine.mdb")));
    ASSERT_EQ(r.messages.size(), 1u);
    // The message gives the folder, the number of clashing files, their names in order and which
    // one was opened.
    EXPECT_EQ(r.messages[0].text,
              QStringLiteral("資料夾 %1 裡有 2 個檔案的名稱只差在英文字母大小寫：Tessarine.mdb、tessarine.mdb。\r\n"
                             "程式開啟的是 Tessarine.mdb，其他的檔案不會被讀取。\r\n"
                             "要改用其他的檔案，請先結束程式，把不用的檔案移出這個資料夾，再把要用的檔案命名為 Tessarine.mdb。")
                  .arg(home.path()));
    EXPECT_EQ(r.messages[0].icon, ui::Icon::Exclamation);
    // The warning does not end the program.
    EXPECT_TRUE(r.endCodes.empty());

    // Without an exact "Tessarine.mdb" the first by name is opened, and named.
    gConn.Close();
    // Now neither name is exactly Tessarine.mdb.
    ASSERT_TRUE(QFile::rename(home.file(QStringLiteral("Tessarine.mdb")), home.file(QStringLiteral("TESSARINE.mdb"))));
    // FindFileNoCase picks TESSARINE.mdb, the first by name ('T' sorts before 't'), and the
    // message names it as the one opened.
    EXPECT_TRUE(DatabaseNameClashMessage(home.path(), FindFileNoCase(home.path(), QStringLiteral("Tessarine.mdb")))
                    .contains(QStringLiteral("TESSARINE.mdb、tessarine.mdb。\r\n程式開啟的是 TESSARINE.mdb，")));
    QFile::remove(home.file(QStringLiteral("TESSARINE.mdb")));
    // With a single matching file left, there is no clash and the message is empty.
    EXPECT_EQ(DatabaseNameClashMessage(home.path(), home.file(QStringLiteral("tessarine.mdb"))), QString());
}

TEST_F(StartupTest, LanguageOffset)
{
    // Empty text, non-numbers and zero, with or without blanks around it, give 0; any other
    // number, negative ones included, gives 10000.
    const std::vector<std::pair<QString, short>> cases = {
        {QString(), 0}, {"0", 0}, {"abc", 0}, {" 0 ", 0}, {"1", 10000}, {"10000", 10000}, {"-3", 10000},
    };
    for (const auto& [text, offset] : cases)
        EXPECT_EQ(LanguageOffsetFor(text), offset) << text.toStdString();

    // LanguageID is set and KeyinChinese is not, so after start-up the offset is 10000 and
    // gKeyinChinese stays false.
    WriteSetting(QStringLiteral("LanguageID"), QStringLiteral("10000"), settings::kMain, 0, home.path());
    ScriptedResponder r;
    r.modal(0);
    ASSERT_TRUE(SubMain(env, {}));
    EXPECT_EQ(gLangOffset, 10000);
    EXPECT_FALSE(gKeyinChinese) << "KeyinChinese missing";
}

TEST_F(StartupTest, SecondCopyOnlySaysSoAndEnds)
{
    QLockFile first(home.file(QStringLiteral(".tessarine.lock")));
    // Taking the lock here makes SubMain find a copy already running in this program folder.
    ASSERT_TRUE(first.tryLock(0));
    ScriptedResponder r;
    r.answer(ui::Answer::OK);
    // SubMain returns false after one OK message and a process end, before any hook runs or any
    // data path is set.
    EXPECT_FALSE(SubMain(env, recordingHooks()));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.last().text, QStringLiteral("Tessarine已經在執行中..."));
    EXPECT_EQ(r.last().buttons, ui::Buttons::OK);
    EXPECT_EQ(r.endCodes.size(), 1u);
    EXPECT_TRUE(calls.isEmpty());
    // No database is made by the copy that did not start.
    EXPECT_FALSE(home.exists(QStringLiteral("Tessarine.mdb")));
    EXPECT_TRUE(gDataPath.isEmpty());
}

// A program folder nobody may write in still admits one copy only, counted per folder.
TEST_F(StartupTest, SingleCopyHoldsInAReadOnlyProgramFolder)
{
    const QString readOnly = QStringLiteral("/proc/1/");  // no file can be made here, not even by root
    ASSERT_FALSE(QFileInfo(readOnly).isWritable());
    // For a folder where no file can be made, the lock goes elsewhere, but its path still depends
    // on the folder: another folder gets another path.
    const QString lockPath = SingleCopyLockPath(readOnly);
    EXPECT_FALSE(lockPath.startsWith(readOnly));
    EXPECT_NE(SingleCopyLockPath(QStringLiteral("/proc/1/task/")), lockPath);
    // In a folder that can be written to, the lock is the dot-named file inside it.
    EXPECT_EQ(SingleCopyLockPath(home.path()), home.file(QStringLiteral(".tessarine.lock")));
    ScriptedResponder r;
    ASSERT_TRUE(AcquireSingleCopyLock(readOnly));
    EXPECT_TRUE(QFileInfo::exists(lockPath));
    QLockFile second(lockPath);
    // While the lock is held a second QLockFile cannot take it; once it is released, it can.
    EXPECT_FALSE(second.tryLock(0)) << "a second copy would start";
    ReleaseSingleCopyLock();
    EXPECT_TRUE(second.tryLock(0));
    second.unlock();
    EXPECT_TRUE(r.messages.empty());
}

// A database file of no bytes (a copy cut short, as a rule) holds nothing to open: a new
// database is made whole, the empty file is kept beside it, and the user is told both.
TEST_F(StartupTest, EmptyDatabaseFileIsSaidKeptAndMadeAnew)
{
    // Today is fixed so the name that keeps the empty file has a known date.
    ui::SetToday(QDate(2026, 12, 12));
    home.write(QStringLiteral("tessarine.mdb"), QByteArray());
    // The plain dated name is already taken, so the empty file is kept as the "-2" name and the
    // file already there keeps its bytes.
    home.write(QStringLiteral("Tessarine-Empty-20261212.mdb"), "taken");
    ScriptedResponder r;
    r.answer(ui::Answer::OK).modal(0);
    StartupHooks hooks = recordingHooks();
    bool sawTables = false;
    // Replaces the version check to see, at that moment, whether the new database already has its
    // base tables.
    hooks.checkFileVer = [&] {
        sawTables = gConn.TableExists(QStringLiteral("RV12"));
        return true;
    };
    ASSERT_TRUE(SubMain(env, hooks));
    // Puts the date back before the checks, so a failed assertion does not leave it fixed.
    ui::SetToday(QDate());
    EXPECT_TRUE(sawTables) << "the upgrade found the base tables";
    ASSERT_EQ(r.messages.size(), 1u);
    // The message names the empty file, the name it is kept under, and where to copy a full
    // database so it takes the lowercase name.
    EXPECT_EQ(r.last().text,
              QStringLiteral("資料庫檔案 %1tessarine.mdb 是空的（0 位元組），裡面沒有任何資料；通常是複製檔案時沒有複製完成。\r\n"
                             "程式已經建立了一個新的資料庫檔案（只有範例資料），空的檔案保留為 Tessarine-Empty-20261212-2.mdb。\r\n"
                             "如果您有完整的資料庫檔案或備份，請結束程式，把它複製到資料夾 %1 並命名為 tessarine.mdb，再重新啟動程式。")
                  .arg(home.path()));
    // The new database takes the name the empty file had, lowercase included.
    EXPECT_EQ(gDatabaseFile, home.file(QStringLiteral("tessarine.mdb")));
    EXPECT_GT(QFileInfo(gDatabaseFile).size(), 0);
    EXPECT_TRUE(home.exists(QStringLiteral("Tessarine-Empty-20261212-2.mdb")));
    EXPECT_EQ(QFileInfo(home.file(QStringLiteral("Tessarine-Empty-20261212-2.mdb"))).size(), 0);
    EXPECT_EQ(home.read(QStringLiteral("Tessarine-Empty-20261212.mdb")), QByteArray("taken"));
    // Exactly three files in name order: nothing else was made and nothing removed.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"Tessarine-Empty-20261212-2.mdb", "Tessarine-Empty-20261212.mdb", "tessarine.mdb"}));
}

// A new database takes its name only once the first start's upgrade has completed on it: a pass
// that fails leaves no Tessarine.mdb (and nothing else) behind, and the program does not start.
TEST_F(StartupTest, NewDatabaseWhoseUpgradeFailsIsNotPutInPlace)
{
    ScriptedResponder r;
    r.answer(ui::Answer::OK);
    StartupHooks hooks = recordingHooks();
    bool underItsOwnName = false;
    // This pass fails; underItsOwnName records whether the connection was then on a file named
    // other than Tessarine.mdb.
    hooks.checkMemberTable = [&] {
        underItsOwnName = QFileInfo(gConn.DataSource()).fileName() != QStringLiteral("Tessarine.mdb");
        // The failing pass reports nothing itself, so the one expected message comes from SubMain.
        return false;  // said by the pass itself
    };
    EXPECT_FALSE(SubMain(env, hooks));
    EXPECT_TRUE(underItsOwnName) << "the upgrade ran on the file under its own name";
    ASSERT_EQ(r.messages.size(), 1u);
    // The message says no new database file was made.
    EXPECT_TRUE(r.last().text.contains(QStringLiteral("沒有建立新的資料庫檔案"))) << r.last().text.toStdString();
    EXPECT_EQ(r.endCodes.size(), 1u);
    EXPECT_FALSE(calls.contains("load MDIForm1"));
    EXPECT_FALSE(gConn.IsOpen());
    // No files are left; QDir::Files without Hidden does not list the dot-named lock file.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList());
}

// A data folder whose name holds ";" and "Data Source=" opens the database in that folder.
TEST_F(StartupTest, DataFolderNamedLikeAConnectionTextOpensItsOwnFile)
{
    TempDir elsewhere;
    // The database in the elsewhere folder has a Decoy table, so opening the wrong file would
    // show.
    db::Connection::CreateDatabase(elsewhere.file(QStringLiteral("Tessarine.mdb")), QStringLiteral("CREATE TABLE Decoy (x Text(5))"));
    // A folder name holding ";Data Source=" followed by another path, as a connection text would.
    const QString tricky = home.file(QStringLiteral("x;Data Source=") + elsewhere.path());
    ASSERT_TRUE(QDir().mkpath(tricky));
    makeDatabase(JoinPath(tricky, QStringLiteral("Tessarine.mdb")));
    WriteSetting(QStringLiteral("App_path"), tricky, settings::kMain, 0, home.path());
    ScriptedResponder r;
    r.modal(0);
    ASSERT_TRUE(SubMain(env, {}));
    // gDataPath is the folder in FolderText's form.
    EXPECT_EQ(gDataPath, FolderText(tricky));
    EXPECT_EQ(gConn.DataSource(), JoinPath(tricky, QStringLiteral("Tessarine.mdb")));
    // No Decoy table: the tricky folder's own database was opened, not the one its name points at.
    EXPECT_FALSE(gConn.TableExists(QStringLiteral("Decoy")));
    // File names with quotes, semicolons and "Data Source=" go through ConnectionText and come
    // back unchanged from DataSource.
    for (const QString& quoteInName : {QStringLiteral("a\"b;c"), QStringLiteral("'q';Data Source=x")}) {
        const QString path = home.file(quoteInName + QStringLiteral(".mdb"));
        makeDatabase(path);
        db::Connection c;
        c.Open(db::ConnectionText(path));
        EXPECT_EQ(c.DataSource(), path);
    }
}

TEST_F(StartupTest, LockIsReleasedBeforeASuccessorStarts)
{
    QStringList started;
    // At the moment the successor is started, the lock must already be free for it to take.
    env.startProcess = [&](const QString& program, const QStringList& args) {
        QLockFile successor(home.file(QStringLiteral(".tessarine.lock")));
        EXPECT_TRUE(successor.tryLock(0)) << "the successor can take the lock";
        started << program << args;
        return true;
    };
    ScriptedResponder r;
    r.modal(0);
    StartupHooks hooks;
    // The update step starts the successor and ends the process; returning false stops start-up.
    hooks.installNewVersion = [&] {
        StartSuccessorProcess(home.file(QStringLiteral("UPDATE.EXE")), {QStringLiteral("S")});
        ui::EndProcess(0);
        return false;
    };
    // Nothing after the ended update step may run.
    hooks.checkVersionReminder = [&] { ADD_FAILURE() << "start-up went on after the process ended"; };
    EXPECT_FALSE(SubMain(env, hooks));
    EXPECT_EQ(started, (QStringList{home.file(QStringLiteral("UPDATE.EXE")), QStringLiteral("S")}));
    // One process end: the one asked for by the hook.
    EXPECT_EQ(r.endCodes.size(), 1u);
}

TEST_F(StartupTest, UnusableDatabaseIsReportedAndNeverReplaced)
{
    const QByteArray garbage("this is not a database file, it must stay as it is");
    // A file that is not a database, under the lowercase name.
    home.write(QStringLiteral("tessarine.mdb"), garbage);
    ScriptedResponder r;
    r.answer(ui::Answer::OK);
    // Start-up stops with one message and a process end, before any hook runs.
    EXPECT_FALSE(SubMain(env, recordingHooks()));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.endCodes.size(), 1u);
    EXPECT_TRUE(calls.isEmpty()) << "no schema pass, no main window";
    EXPECT_EQ(home.read(QStringLiteral("tessarine.mdb")), garbage);
    // The file keeps its bytes and no other .mdb appears next to it, so the garbage file is never
    // replaced by a new database.
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name),
              QStringList{QStringLiteral("tessarine.mdb")});
    EXPECT_FALSE(gConn.IsOpen());
}

TEST_F(StartupTest, SchemaPassThatThrowsIsReportedAndStartupGoesOn)
{
    makeDatabase(home.file(QStringLiteral("Tessarine.mdb")));
    ScriptedResponder r;
    r.answer(ui::Answer::OK).modal(0);
    StartupHooks hooks = recordingHooks();
    // A database error thrown from a schema pass.
    hooks.checkFactoryTables = []() -> bool { throw db::DbError(3260, QStringLiteral("locked")); };
    // The error is reported in one message, the later passes still run, and start-up succeeds.
    EXPECT_TRUE(SubMain(env, hooks));
    EXPECT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(calls.contains("CheckMemberTable"));
    EXPECT_TRUE(calls.contains("CheckVersionReminder"));
}

// What start-up meets in the data folder instead of a usable database is told in Chinese (what
// happened, what to do, the Jet number where the database layer refused), and nothing there is
// removed; a data folder not there yet is made and the program starts.
// Each entry of the folder: its name, its type and size, and where a link points.
QStringList entries(const QString& folder)
{
    QStringList out;
    // Hidden and system entries are listed too, in name order, so a dot file or special file that
    // appears or goes away changes the list.
    for (const QFileInfo& e : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (e.fileName() == QStringLiteral(".tessarine.lock"))
            continue;  // the running copy's own
        // lstat describes a link itself and not its target; mode in octal, size and link target
        // together show any change of type, bits, size or target.
        struct stat st {};
        ::lstat(QFile::encodeName(e.absoluteFilePath()).constData(), &st);
        out << QStringLiteral("%1 %2 %3 %4").arg(e.fileName()).arg(st.st_mode, 0, 8).arg(qlonglong(st.st_size)).arg(e.symLinkTarget());
    }
    return out;
}

// What start-up meets in the data folder under the database's name decides what it does: a file
// of ours opens, none is made; anything that is neither ours nor an Access file (a folder, a
// device, a pipe, a link to nothing, other content) is named for what it is and left exactly as
// it was, and the program does not start on it.
TEST_F(StartupTest, AnUnusableDataFolderIsToldInChineseAndAMissingOneIsMade)
{
    // A named pipe that were opened would hold the start for ever: the test ends instead.
    ::alarm(120);
    // One thing left in the data folder under the database's name, and how start-up must react to
    // it.
    struct Case {
        const char* name;
        std::function<void(TempDir&, StartupEnv&)> arrange;
        QString number;  // "" = starts without a message
        // Text the message must contain; empty means start-up must succeed without any message.
        QString says;
    };
    // A folder, foreign content, links to a device and to a missing file, a named pipe, a damaged
    // database, a folder that cannot be made, and one that does not exist yet.
    const Case cases[] = {
        {"folder named like the database",
         [](TempDir& home, StartupEnv&) { QDir(home.path()).mkdir(QStringLiteral("Tessarine.mdb")); }, "",
         QStringLiteral("它是一個資料夾")},
        {"not a database", [](TempDir& home, StartupEnv&) { home.write(QStringLiteral("tessarine.mdb"), "not a database file at all"); },
         "", QStringLiteral("內容不是資料庫的格式（可能已經損壞")},
        {"link to /dev/zero",
         [](TempDir& home, StartupEnv&) { QFile::link(QStringLiteral("/dev/zero"), home.file(QStringLiteral("Tessarine.mdb"))); },
         "", QStringLiteral("它是一個連結，指向 /dev/zero（一個裝置）")},
        {"link to nothing",
         [](TempDir& home, StartupEnv&) { QFile::link(home.file(QStringLiteral("gone.mdb")), home.file(QStringLiteral("Tessarine.mdb"))); },
         "", QStringLiteral("gone.mdb")},
        {"named pipe",
         [](TempDir& home, StartupEnv&) { ::mkfifo(QFile::encodeName(home.file(QStringLiteral("TESSARINE.MDB"))).constData(), 0600); },
         "", QStringLiteral("它是一個具名管道 (FIFO)")},
        {"damaged database",
         [](TempDir& home, StartupEnv&) {
             QFile script(QStringLiteral(":/schema/base_tables.sql"));
             ASSERT_TRUE(script.open(QIODevice::ReadOnly));
             // A database made whole from the base schema script and then damaged, so the database
             // layer itself refuses it.
             db::Connection::CreateDatabase(home.file(QStringLiteral("Tessarine.mdb")), QString::fromUtf8(script.readAll()));
             testsupport::DamageDatabaseFile(home.file(QStringLiteral("Tessarine.mdb")));
         },
         "3049", QStringLiteral("損壞")},
        {"folder that cannot be made",
         [](TempDir& home, StartupEnv& env) {
             home.write(QStringLiteral("plain-file"), "x");
             // The program folder is set under a plain file, so it cannot be made.
             env.programFolder = home.file(QStringLiteral("plain-file/Tessarine/"));
         },
         "", QStringLiteral("請建立這個資料夾")},
        {"missing folder", [](TempDir& home, StartupEnv& env) { env.programFolder = home.file(QStringLiteral("new/Tessarine/")); },
         "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder and StartupEnv, so nothing carries over between cases.
        TempDir folder;
        StartupEnv here;
        here.programFolder = folder.path();
        c.arrange(folder, here);
        const QStringList before = entries(folder.path());
        ScriptedResponder r;
        // A case that starts only has its splash to answer; the others answer OK to one message.
        if (c.says.isEmpty())
            r.modal(0);
        else
            r.answer(ui::Answer::OK);
        const bool started = SubMain(here, {});
        if (c.says.isEmpty()) {
            EXPECT_TRUE(started);
            EXPECT_TRUE(r.messages.empty());
            // The missing folder was made, with a database file in it.
            EXPECT_TRUE(QFileInfo(here.programFolder + QStringLiteral("Tessarine.mdb")).isFile());
        } else {
            EXPECT_FALSE(started);
            ASSERT_EQ(r.messages.size(), 1u);
            const QString text = r.last().text;
            EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
            // number is empty except for the damaged database, and every text contains the empty
            // string, so only that case checks a number.
            EXPECT_TRUE(text.contains(c.number)) << text.toStdString();
            EXPECT_TRUE(testsupport::HasChinese(text)) << text.toStdString();
            EXPECT_FALSE(testsupport::HasEnglishSentence(text)) << text.toStdString();
            // Cases whose expected text names what the entry is, or a missing .mdb target, must
            // also say the file was not changed and the program will not start on it.
            if (c.says.startsWith(QStringLiteral("它是")) || c.says.endsWith(QStringLiteral(".mdb")))
                EXPECT_TRUE(text.contains(QStringLiteral("這個檔案沒有被更動，程式不會在它上面啟動"))) << text.toStdString();
            EXPECT_EQ(r.endCodes.size(), 1u);
            // Nothing in the folder changed: same names, types, bits, sizes and link targets.
            EXPECT_EQ(entries(folder.path()), before) << "left as it was";
            EXPECT_FALSE(gConn.IsOpen());
        }
        // Per-case cleanup, since TearDown runs only once, at the end of the test.
        ReleaseSingleCopyLock();
        if (gConn.IsOpen())
            gConn.Close();
        UnloadAboutBox();
    }
    ::alarm(0);
}

QByteArray accessFixture(const char* name)
{
    // The fixture file's bytes, or an empty array when it cannot be opened, which callers check
    // with ASSERT_FALSE(isEmpty()).
    QFile f(QStringLiteral(TESS_FIXTURES "/jet/") + QString::fromUtf8(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The Windows program's Tessarine.mdb, in Access format, copied into the data folder: read into
// a file of ours under the splash, shown before the reading starts with each table and its
// rows; checked before it takes the name, then through the schema passes; the Access file is
// kept beside it under a dated name that takes no other file's place, and the end is said once.
TEST_F(StartupTest, AccessFileFromWindowsIsReadInAndKeptBeside)
{
    ui::SetToday(QDate(2026, 12, 12));
    const QByteArray access = accessFixture("testV2000.mdb");
    ASSERT_FALSE(access.isEmpty());
    home.write(QStringLiteral("Tessarine.mdb"), access);
    // The plain dated name is taken, so the Access file must be kept as the "-2" name.
    home.write(QStringLiteral("Tessarine-Access-20261212.mdb"), "an earlier copy, kept as it is");
    ScriptedResponder r;
    r.answer(ui::Answer::OK);
    r.modal(0);
    StartupHooks hooks = recordingHooks();
    long rows = -1;
    QString splash, splashWhileConverting;
    bool splashShownWhileConverting = false;
    // Runs on the converted file before it takes the database's name, so the path must differ from
    // Tessarine.mdb; it also records whether the splash is showing. An empty result lets start-up
    // go on, as the successful start below shows.
    hooks.checkConvertedFile = [&](const QString& path) {
        calls << "check converted";
        EXPECT_NE(path, home.file(QStringLiteral("Tessarine.mdb")));
        if (AboutBox* about = LoadedAboutBox()) {
            splashShownWhileConverting = about->isVisible();
            splashWhileConverting = about->MessageLabel->text();
        }
        return QString();
    };
    // Counts Table1's rows in the file now in place, and reads the splash text at that point.
    hooks.checkFileVer = [&] {
        calls << "checkfilever";
        db::Recordset rs = gConn.ExecuteQuery(QStringLiteral("SELECT Count(*) FROM Table1"));
        rows = rs.value(0).toLongLong();
        if (AboutBox* about = LoadedAboutBox())
            splash = about->MessageLabel->text();
        return true;
    };
    ASSERT_TRUE(SubMain(env, hooks));
    ui::SetToday(QDate());
    // The converted file is checked before the first schema pass.
    EXPECT_EQ(calls.mid(0, 2), (QStringList{"check converted", "checkfilever"}));
    EXPECT_TRUE(splashShownWhileConverting) << "the splash stands while the file is read";
    EXPECT_TRUE(splashWhileConverting.startsWith(QStringLiteral("轉換 Access 資料庫,資料表 "))) << splashWhileConverting.toStdString();
    ASSERT_EQ(r.messages.size(), 1u);
    const QString said = r.last().text;
    // The closing message gives the number of tables and rows and the name the Access file was
    // kept under.
    EXPECT_TRUE(said.contains(QStringLiteral("4 個資料表，共 2 筆資料"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Tessarine-Access-20261212-2.mdb"))) << said.toStdString();
    EXPECT_EQ(rows, 2) << "the schema passes ran on the new file";
    // The splash during the schema passes names the kept Access file.
    EXPECT_TRUE(splash.contains(QStringLiteral("Tessarine-Access-20261212-2.mdb"))) << splash.toStdString();
    // The Access file is kept byte for byte under the free dated name; the earlier copy is
    // unchanged.
    EXPECT_EQ(home.read(QStringLiteral("Tessarine-Access-20261212-2.mdb")), access);
    EXPECT_EQ(home.read(QStringLiteral("Tessarine-Access-20261212.mdb")), QByteArray("an earlier copy, kept as it is"));
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("Tessarine*")}, QDir::Files, QDir::Name),
              (QStringList{"Tessarine-Access-20261212-2.mdb", "Tessarine-Access-20261212.mdb", "Tessarine.mdb"}));
    // The first 16 bytes differ from the Access file's, so the file now named Tessarine.mdb is the
    // converted one.
    EXPECT_NE(home.read(QStringLiteral("Tessarine.mdb")).left(16), access.left(16)) << "the file in place is ours";
    EXPECT_EQ(gDatabaseFile, home.file(QStringLiteral("Tessarine.mdb")));
}

// An Access file libmdb cannot read whole is named for what it is, with what to do; nothing
// in the data folder changes and the program does not start on it.
TEST_F(StartupTest, UnreadableAccessFileIsToldAndLeftAsItIs)
{
    const QByteArray whole = accessFixture("testV2000.mdb");
    // A 21-byte header with embedded NULs, so the length is given; padded with zeros to 4096 * 4 =
    // 16384 bytes.
    QByteArray ace = QByteArray("\x00\x01\x00\x00Standard ACE DB\x00\x03", 21);
    ace.append(QByteArray(4096 * 4 - ace.size(), '\0'));
    const struct {
        const char* name;
        QByteArray bytes;
        QString says;
    } cases[] = {
        {"cut short", whole.left(whole.size() / 3), QStringLiteral("Access 2000-2003 格式")},
        {"a later Access format", ace, QStringLiteral("是 Access 2007 或更新版本的資料庫，本程式無法讀取。")},
        // Bytes that are no character of code page 950: the table, row and column named.
        {"a text of no character", accessFixture("noCharacterV1997.mdb"),
         QStringLiteral("資料表「Table1」第 2 筆的欄位「B」有無法辨識的文字（位元組 A3 C0 不是 Big5 的任何字）")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        StartupEnv here;
        here.programFolder = folder.path();
        folder.write(QStringLiteral("Tessarine.mdb"), c.bytes);
        ScriptedResponder r;
        r.answer(ui::Answer::OK);
        EXPECT_FALSE(SubMain(here, recordingHooks()));
        ASSERT_EQ(r.messages.size(), 1u);
        const QString text = r.last().text;
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        // The message must not contain this wording, must say the file was not changed, must not
        // show 3343, and must hold no English sentence.
        EXPECT_FALSE(text.contains(QStringLiteral("格式的 Access"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("沒有被更動"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("3343"))) << text.toStdString();
        EXPECT_FALSE(testsupport::HasEnglishSentence(text)) << text.toStdString();
        EXPECT_EQ(r.endCodes.size(), 1u);
        EXPECT_TRUE(calls.isEmpty());
        // The folder holds only the Access file, with its bytes unchanged.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")});
        EXPECT_EQ(folder.read(QStringLiteral("Tessarine.mdb")), c.bytes);
        // Per-case cleanup, as in the loop above.
        ReleaseSingleCopyLock();
        UnloadAboutBox();
    }
}

}  // namespace

namespace {

// A settings file that is there but cannot be read: App_path pointing at the user's data
// folder is lost with it.
struct UnreadableSettings {
    const char* name;
    // Turns the settings file's path into something that exists but cannot be read as a settings
    // file.
    std::function<void(const QString& path)> arrange;
    // Text the read prompt must contain for this kind of file.
    QString says;
};

const UnreadableSettings kUnreadableSettings[] = {
    {"a folder", [](const QString& path) { QDir().mkpath(path); }, QStringLiteral("這個名稱是一個資料夾，不是檔案")},
    {"a named pipe", [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); },
     QStringLiteral("這個名稱不是一般的檔案，而是一個具名管道 (FIFO)")},
    {"a link to /dev/zero", [](const QString& path) { QFile::link(QStringLiteral("/dev/zero"), path); },
     QStringLiteral("這個名稱不是一般的檔案，而是一個連結，指向 /dev/zero（一個裝置）")},
    {"a link to nothing", [](const QString& path) { QFile::link(path + QStringLiteral(".gone"), path); },
     QStringLiteral("一個連結，指向不存在或無法讀取的")},
    {"over 1 MB",
     [](const QString& path) {
         QFile f(path);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("\"App_path\",\"/somewhere\"\r\n");
         // One byte over kMostSettingsFileBytes, the size the settings reader refuses.
         ASSERT_TRUE(f.resize(kMostSettingsFileBytes + 1));  // sparse: takes no room
     },
     QStringLiteral("檔案超過 1 MB")},
};

}  // namespace

// Said at start, before any database is opened or made, with the settings store's Abort /
// Retry / Ignore: Abort ends there; Ignore goes on without the settings but never makes a new
// database (one would be taken for the user's data, gone); it opens one that is there.
TEST_F(StartupTest, UnreadableSettingsFileIsSaidBeforeAnyDatabaseIsOpenedOrMade)
{
    ::alarm(120);  // a named pipe that were read would hold the start for ever
    TempDir data;
    // A real database that no readable App_path points to, so it cannot be reached while the
    // settings file is unreadable.
    makeDatabase(data.file(QStringLiteral("Tessarine.mdb")));
    for (const UnreadableSettings& c : kUnreadableSettings) {
        SCOPED_TRACE(c.name);
        // Each unreadable kind is answered once with Abort and once with Ignore, each time in a
        // fresh folder.
        for (const ui::Answer answer : {ui::Answer::Abort, ui::Answer::Ignore}) {
            TempDir folder;
            StartupEnv here;
            here.programFolder = folder.path();
            c.arrange(folder.file(QStringLiteral("Tessarine.dat")));
            const QStringList before = entries(folder.path());
            ScriptedResponder r;
            r.answer(answer);
            // After Ignore, a second message follows, answered OK.
            if (answer == ui::Answer::Ignore)
                r.answer(ui::Answer::OK);
            // No database is in the program folder and Ignore never makes one, so start-up fails
            // either way.
            EXPECT_FALSE(SubMain(here, recordingHooks()));
            ASSERT_GE(r.messages.size(), 1u);
            // The first message is the settings store's read prompt, with its title, its buttons,
            // the cause and the file's path.
            const ui::MessageCall& first = r.messages[0];
            EXPECT_EQ(first.title, QStringLiteral("環境設定"));
            EXPECT_EQ(first.buttons, ui::Buttons::AbortRetryIgnore);
            EXPECT_TRUE(first.text.startsWith(QStringLiteral("設定檔無法讀取："))) << first.text.toStdString();
            EXPECT_TRUE(first.text.contains(c.says)) << first.text.toStdString();
            EXPECT_TRUE(first.text.contains(folder.file(QStringLiteral("Tessarine.dat")))) << first.text.toStdString();
            if (answer == ui::Answer::Ignore) {
                ASSERT_EQ(r.messages.size(), 2u);
                // The second message says no database will be made in the folder.
                EXPECT_TRUE(r.last().text.contains(QStringLiteral("不會在資料夾"))) << r.last().text.toStdString();
            } else {
                EXPECT_EQ(r.messages.size(), 1u);
            }
            EXPECT_EQ(r.endCodes.size(), 1u);
            EXPECT_TRUE(calls.isEmpty());
            EXPECT_FALSE(gConn.IsOpen());
            // Neither answer made a database, and the settings entry is as it was.
            EXPECT_EQ(entries(folder.path()), before) << "no database made, the settings file as it was";
            ReleaseSingleCopyLock();
            UnloadAboutBox();
        }
    }
    ::alarm(0);

    // Ignore, with a database in the program folder: the program starts on it.
    makeDatabase(home.file(QStringLiteral("Tessarine.mdb")));
    // A folder named Tessarine.dat, next to a database that is already in the program folder.
    QDir().mkpath(home.file(QStringLiteral("Tessarine.dat")));
    ScriptedResponder r;
    r.answer(ui::Answer::Ignore).modal(0);
    // With Ignore, start-up opens the database that is there, after the single settings message.
    EXPECT_TRUE(SubMain(env, recordingHooks()));
    EXPECT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(gDatabaseFile, home.file(QStringLiteral("Tessarine.mdb")));
}

// Retry reads the file again: once it can be read, its App_path leads to the user's data.
TEST_F(StartupTest, UnreadableSettingsFileReadAgainOnRetry)
{
    TempDir data;
    makeDatabase(data.file(QStringLiteral("Tessarine.mdb")));
    const QString dat = home.file(QStringLiteral("Tessarine.dat"));
    ASSERT_TRUE(QDir().mkpath(dat));
    // When the first message arrives, runs mend once (std::exchange clears it first), then answers
    // as scripted.
    struct Mending : ScriptedResponder {
        std::function<void()> mend;
        ui::Answer onMessage(const ui::MessageCall& call) override
        {
            if (mend)
                std::exchange(mend, nullptr)();
            return ScriptedResponder::onMessage(call);
        }
    } r;
    // The folder in place of the settings file is removed and a real file is written, with
    // App_path pointing to the data folder.
    r.mend = [&] {
        QDir().rmdir(dat);
        WriteSetting(QStringLiteral("App_path"), data.path(), settings::kMain, 0, home.path());
    };
    // Retry reads the settings again; the splash is then answered.
    r.answer(ui::Answer::Retry).modal(0);
    EXPECT_TRUE(SubMain(env, recordingHooks()));
    EXPECT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(gDataPath, data.path());
    // App_path was followed, so no database was made in home.
    EXPECT_FALSE(home.exists(QStringLiteral("Tessarine.mdb")));
}

// A file its owner alone may not read (mode 000; as root, read by another user): the same.
TEST(SettingsAtStart, AFileThatMayNotBeReadIsSaid)
{
    TempDir folder;
    const QString dat = folder.write(QStringLiteral("Tessarine.dat"), "\"App_path\",\"/data\"\r\n");
    // Mode 000 on the file; the folder is 0755 so another user can still get to the file.
    ASSERT_EQ(::chmod(QFile::encodeName(dat).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    // The check runs in a child process, so dropping to another user does not affect the test
    // process.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Running as root, the child switches to another user id and group, where mode 000 denies
        // reading; exit code 3 means the switch failed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ScriptedResponder r;
        r.answer(ui::Answer::Ignore);
        // Main settings, location 0, with the folder given explicitly.
        const SettingsFileCheck check = CheckSettingsFileReadable(settings::kMain, 0, folder.path());
        const bool said = r.messages.size() == 1 && r.messages[0].text.contains(QStringLiteral("沒有讀取的權限"));
        ::_exit(check == SettingsFileCheck::Ignore && said ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal, or exiting with 1 or 3, fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Two copies started from different program folders share one data folder: while one makes or
// converts the database there (it holds the folder's lock), the other waits for it, and after a
// moment says so and lets the user retry or end; it never works on the same file at once.
TEST_F(StartupTest, ASecondCopyWaitsForTheOneConvertingTheDataFolder)
{
    const QByteArray access = accessFixture("testV2000.mdb");
    ASSERT_FALSE(access.isEmpty());
    struct Case {
        const char* name;
        int releaseAfterMs;  // -1: at the message
        ui::Answer answer;
        bool starts;
    };
    // The other copy lets go during the wait, or when the message comes and the user answers
    // Retry, or the user answers Cancel and the program ends.
    const Case cases[] = {
        {"the other finishes while it waits", 300, ui::Answer::OK, true},
        {"the user retries once the other is done", -1, ui::Answer::Retry, true},
        {"the user ends", -1, ui::Answer::Cancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Separate data and program folders, the way two copies started from different program
        // folders share one data folder.
        TempDir data, program;
        data.write(QStringLiteral("Tessarine.mdb"), access);
        // App_path in the program folder's settings leads to the data folder, which holds an
        // Access file to convert.
        WriteSetting(QStringLiteral("App_path"), data.path(), settings::kMain, 0, program.path());
        StartupEnv here;
        here.programFolder = program.path();
        // Holding the data folder's lock here makes SubMain find another copy working in that
        // folder; reset() releases it.
        auto other = std::make_unique<DataFolderLock>(data.path());
        ASSERT_TRUE(other->tryTake());
        // Releases the lock as soon as any message comes, before answering it.
        struct Releasing : ScriptedResponder {
            std::function<void()> release;
            ui::Answer onMessage(const ui::MessageCall& call) override
            {
                if (release)
                    release();
                return ScriptedResponder::onMessage(call);
            }
        } r;
        // For this case to start without a wait message, the timer must fire while SubMain is
        // waiting.
        if (c.releaseAfterMs >= 0)
            QTimer::singleShot(c.releaseAfterMs, [&] { other.reset(); });
        else
            r.release = [&] { other.reset(); };
        // The answer to the wait message is queued before the conversion's closing OK.
        if (c.answer != ui::Answer::OK)
            r.answer(c.answer);
        if (c.starts) {
            // A start converts the Access file, which ends with one OK message; the splash is
            // answered with 0.
            r.answer(ui::Answer::OK);  // the conversion's closing message
            r.modal(0);
        }
        EXPECT_EQ(SubMain(here, {}), c.starts);
        // One closing message when the program starts, none when it ends.
        const size_t closing = c.starts ? 1 : 0;
        if (c.answer == ui::Answer::OK) {
            EXPECT_EQ(r.messages.size(), closing);
        } else {
            ASSERT_EQ(r.messages.size(), 1u + closing);
            // The wait message offers Retry and Cancel and says another copy is converting or
            // making the folder's database.
            EXPECT_EQ(r.messages.front().buttons, ui::Buttons::RetryCancel);
            EXPECT_TRUE(r.messages.front().text.contains(QStringLiteral("另一個 Tessarine（從別的程式資料夾啟動的）正在轉換或建立資料夾")))
                << r.messages.front().text.toStdString();
        }
        if (c.starts)
            EXPECT_TRUE(r.last().text.startsWith(QStringLiteral("Access 資料庫檔案已經轉換完成"))) << r.last().text.toStdString();
        if (c.starts) {
            EXPECT_EQ(gDatabaseFile, data.file(QStringLiteral("Tessarine.mdb")));
            // The file in place is no longer the Access file, so this copy did the conversion
            // after the lock was released.
            EXPECT_NE(data.read(QStringLiteral("Tessarine.mdb")).left(16), access.left(16)) << "converted";
        } else {
            EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")});
            // On Cancel the data folder holds only the untouched Access file.
            EXPECT_EQ(data.read(QStringLiteral("Tessarine.mdb")), access);
        }
        // Per-case cleanup, since TearDown runs only once.
        ReleaseSingleCopyLock();
        if (gConn.IsOpen())
            gConn.Close();
        UnloadAboutBox();
    }
}

// The copy that waited finds the database the other copy made: it opens it, converting nothing.
TEST_F(StartupTest, ACopyThatWaitedOpensWhatTheOtherMade)
{
    const QByteArray access = accessFixture("testV2000.mdb");
    home.write(QStringLiteral("Tessarine.mdb"), access);
    auto other = std::make_unique<DataFolderLock>(home.path());
    ASSERT_TRUE(other->tryTake());
    // After 200 ms, the other copy puts a database of ours in place of the Access file and then
    // releases the lock.
    QTimer::singleShot(200, [&] {
        QFile::remove(home.file(QStringLiteral("Tessarine.mdb")));
        makeDatabase(home.file(QStringLiteral("Tessarine.mdb")));
        other.reset();
    });
    ScriptedResponder r;
    r.modal(0);
    // SubMain waits for the lock, then finds a database it can open.
    ASSERT_TRUE(SubMain(env, {}));
    EXPECT_TRUE(r.messages.empty());
    // Only Tessarine.mdb is there and nothing was said, so no conversion ran in this copy.
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")})
        << "no Access file kept: nothing was converted here";
}
