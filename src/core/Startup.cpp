#include "core/Startup.h"

#include "core/AboutBox.h"
#include "core/AccessImport.h"
#include "core/DataFile.h"
#include "core/ErrorText.h"
#include "core/Globals.h"
#include "core/Paths.h"
#include "core/ProgramTables.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/db/Db.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {

std::unique_ptr<QLockFile> gLock;
std::function<bool(const QString&, const QStringList&)> gStartProcess;

// Shows the error of an unusable database file and ends the process.
void reportAndEnd(const QString& text)
{
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Critical);
    ui::EndProcess(1);
}

// Runs one schema pass; false when it did not complete.  The passes say their own failures;
// anything escaping them is shown here.
bool runPass(const std::function<bool()>& pass)
{
    if (!pass)
        return true;
    try {
        return pass();
    } catch (const std::exception& e) {
        ui::MsgBox(ErrorText(e), ui::Buttons::OK, ui::Icon::Critical);
    }
    return false;
}

bool runPasses(const StartupHooks& hooks)
{
    // Each pass runs whatever the one before it did, as start-up always has.
    const bool fileVer = runPass(hooks.checkFileVer);
    const bool factory = runPass(hooks.checkFactoryTables);
    const bool members = runPass(hooks.checkMemberTable);
    return fileVer && factory && members;
}

// Opens gConn on the database file; an existing file that cannot be opened is reported and
// left untouched.
bool openConnection(const QString& path)
{
    gDatabaseFile = path;
    if (gConn.IsOpen())
        gConn.Close();
    try {
        gConn.Open(db::ConnectionText(path));
        gConn.TableNames();  // reads the file's catalogue: a damaged file fails here, not later
    } catch (const std::exception& e) {
        if (gConn.IsOpen())
            gConn.Close();
        reportAndEnd(ErrorText(e));
        return false;
    }
    return true;
}

// Renames without taking the place of a file that is there: false with EEXIST when one is.
bool renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse in the rename itself: a link can, and a plain rename
    // where links are not had either.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    if (QFileInfo::exists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(f.constData(), t.constData()) == 0;
}

// Waits for the data folder's lock that another copy (started from another program folder)
// holds while it makes or converts the database there: a moment quietly, then asking the
// user to retry or to end.  False when the process has been ended.
bool takeFolderLock(DataFolderLock& lock, const DataFile& file)
{
    QElapsedTimer clock;
    clock.start();
    while (!lock.tryTake()) {
        if (clock.elapsed() < 2000) {
            ui::DoEvents();
            QThread::msleep(50);
            continue;
        }
        const QString text =
            QStringLiteral("另一個 Tessarine（從別的程式資料夾啟動的）正在轉換或建立資料夾 %1 裡的資料庫檔案 %2。\r\n"
                           "請等它完成後按「重試」，程式就會開啟它做好的資料庫；按「取消」結束程式。")
                .arg(QDir::toNativeSeparators(gDataPath), QFileInfo(file.path).fileName());
        if (ui::MsgBox(text, ui::Buttons::RetryCancel, ui::Icon::Exclamation) != ui::Answer::Retry) {
            ui::EndProcess(1);
            return false;
        }
        clock.restart();
    }
    return true;
}

enum class Made { Whole, Taken, Failed };

// Makes a new database whole for the name `file.path` (missing, or an empty file): under a
// name of its own, the base tables, then the first start's upgrade (which adds the tables and
// sample rows the base tables lack); only then does it take the name.  An empty file is kept
// beside it under a name of its own (`kept`).  A start ended on the way leaves no
// Tessarine.mdb, only the file under its own name, which the next start removes.  Taken: a file
// took the name meanwhile (nothing else changed).  Failed: nothing left behind, and `problem`
// says what to tell the user.
Made makeNewDatabase(const DataFile& file, const StartupHooks& hooks, QString* kept, QString* problem)
{
    const QString folder = gDataPath;
    const QString temp = JoinPath(folder, NewDatabaseName());
    RemoveNewDatabaseLeftovers(folder);
    const QString notMade = QStringLiteral("資料夾 %1 裡沒有建立新的資料庫檔案。").arg(QDir::toNativeSeparators(folder));
    const auto fail = [&](const QString& text) {
        if (gConn.IsOpen())
            gConn.Close();
        RemoveNewDatabaseLeftovers(folder);
        *problem = text;
        return Made::Failed;
    };
    try {
        db::Connection::CreateDatabase(temp, BaseTablesScript());
        gConn.Open(db::ConnectionText(temp));
    } catch (const std::exception& e) {
        return fail(ErrorText(e));
    }
    if (!runPasses(hooks))
        return fail(notMade + QStringLiteral("請確認資料夾可以寫入、磁碟還有空間，再重新啟動程式。"));
    gConn.Close();
    if (file.kind == DataFileKind::Empty) {
        *kept = JoinPath(folder, KeptFileName(folder, QStringLiteral("Empty")));
        if (!renameNoReplace(file.path, *kept))
            return fail(notMade + QStringLiteral("空的檔案 %1 無法改名為 %2，請確認資料夾可以寫入，再重新啟動程式。")
                                      .arg(QDir::toNativeSeparators(file.path), QFileInfo(*kept).fileName()));
    }
    if (!renameNoReplace(temp, file.path)) {
        const int failed = errno;
        if (file.kind == DataFileKind::Empty)
            renameNoReplace(*kept, file.path);  // the empty file back where it was
        if (failed == EEXIST) {
            RemoveNewDatabaseLeftovers(folder);
            return Made::Taken;
        }
        return fail(notMade + QStringLiteral("新的檔案無法命名為 %1，請確認資料夾可以寫入，再重新啟動程式。")
                                  .arg(QFileInfo(file.path).fileName()));
    }
    return Made::Whole;
}

// Brings the data folder's database to a state the program can open, and opens gConn on it.
// What the folder holds is examined first: a database of ours is opened; an Access file is
// converted; none, or an empty file, gets a new database made whole (`upgraded`: the schema
// passes have run on it); anything else is said and left as it is.  Making and converting run
// under the folder's lock, so that two copies sharing a data folder never do it at once.
// `settingsRead` false: the settings file could not be read, so the data folder may not be
// the user's: no new database is made there.
bool openDatabase(const StartupHooks& hooks, bool settingsRead, bool* upgraded)
{
    *upgraded = false;
    for (int round = 0;; ++round) {
        DataFile file = ExamineDataFile(gDataPath);
        if (file.kind == DataFileKind::Other) {
            reportAndEnd(NotADataFileMessage(file));
            return false;
        }
        if (file.kind == DataFileKind::Ours) {
            DataFolderLock lock(gDataPath);
            if (lock.tryTake())  // what a start ended while it made a database left behind
                RemoveNewDatabaseLeftovers(gDataPath);
            lock.release();
            return openConnection(file.path);
        }
        const bool makesNew = file.kind == DataFileKind::Missing || file.kind == DataFileKind::Empty;
        if (makesNew && !settingsRead) {
            reportAndEnd(QStringLiteral("因為設定檔 %1 無法讀取，程式不知道您的資料放在哪一個資料夾。\r\n"
                                        "為了不讓一個新的、空白的資料庫被當成您的資料，程式不會在資料夾 %2 建立新的資料庫檔案。\r\n"
                                        "請讓設定檔可以讀取（或把它移走），再重新啟動程式。")
                             .arg(QDir::toNativeSeparators(SettingsFilePath(settings::kMain, 0)),
                                  QDir::toNativeSeparators(gDataPath)));
            return false;
        }
        // A data folder that is not there yet (a new installation, a folder removed) is made;
        // one that cannot be made is named.
        if (!QFileInfo(gDataPath).isDir() && !QDir().mkpath(gDataPath)) {
            reportAndEnd(LoadResString(str::ErrorNoDataFolder).arg(QDir::toNativeSeparators(gDataPath)));
            return false;
        }
        DataFolderLock lock(gDataPath);
        if (!takeFolderLock(lock, file))
            return false;
        // Another copy may have made or converted the database while this one waited.
        file = ExamineDataFile(gDataPath);
        switch (file.kind) {
        case DataFileKind::Other:
        case DataFileKind::Ours:
            continue;
        case DataFileKind::Access: {
            // The Windows program's file, in Access format: read once into a file of ours,
            // which then holds its name and goes through the upgrade as any older file does.
            // The splash stands while the file is read, table by table; the user acknowledges the end.
            ShowSplashNow();
            const AccessImportResult result =
                BringOverAccessFile(file.path, SetSplashMessage, std::chrono::seconds(60), {}, hooks.checkConvertedFile);
            lock.release();
            if (!result.done) {
                reportAndEnd(result.text);
                return false;
            }
            ui::MsgBox(result.text, ui::Buttons::OK, ui::Icon::Information);
            return openConnection(file.path);
        }
        case DataFileKind::Missing:
        case DataFileKind::Empty: {
            QString kept, problem;
            const Made made = makeNewDatabase(file, hooks, &kept, &problem);
            lock.release();
            if (made == Made::Failed) {
                reportAndEnd(problem);
                return false;
            }
            if (made == Made::Taken && round < 3)
                continue;
            if (made == Made::Taken) {
                reportAndEnd(QStringLiteral("資料夾 %1 裡的資料庫檔案一再被別的程式換掉，請確認沒有其他程式在使用這個資料夾，再重新啟動程式。")
                                 .arg(QDir::toNativeSeparators(gDataPath)));
                return false;
            }
            if (!openConnection(file.path))
                return false;
            *upgraded = true;
            if (file.kind == DataFileKind::Empty)
                ui::MsgBox(QStringLiteral("資料庫檔案 %1 是空的（0 位元組），裡面沒有任何資料；通常是複製檔案時沒有複製完成。\r\n"
                                          "程式已經建立了一個新的資料庫檔案（只有範例資料），空的檔案保留為 %2。\r\n"
                                          "如果您有完整的資料庫檔案或備份，請結束程式，把它複製到資料夾 %3 並命名為 %4，再重新啟動程式。")
                               .arg(QDir::toNativeSeparators(file.path), QFileInfo(kept).fileName(),
                                    QDir::toNativeSeparators(gDataPath), QFileInfo(file.path).fileName()),
                           ui::Buttons::OK, ui::Icon::Exclamation);
            return true;
        }
        }
    }
}

}  // namespace

QString DataFolderFor(const QString& appPath, const QString& programFolder)
{
    QString folder = vb::Trim(appPath);
    if (folder.isEmpty())
        folder = programFolder;
    folder = FolderText(folder);
    // Whatever stands there under that name (even what is no database) makes it the data
    // folder: it is said at the opening, not passed over for another folder.
    if (ExamineDataFile(folder).kind != DataFileKind::Missing)
        return folder;
    return FolderText(programFolder);
}

QString DatabaseNameClashMessage(const QString& folder, const QString& opened)
{
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (name.compare(kDatabaseName, Qt::CaseInsensitive) == 0)
            names << name;
    if (names.size() < 2)
        return {};
    return QStringLiteral("資料夾 %1 裡有 %2 個檔案的名稱只差在英文字母大小寫：%3。\r\n"
                          "程式開啟的是 %4，其他的檔案不會被讀取。\r\n"
                          "要改用其他的檔案，請先結束程式，把不用的檔案移出這個資料夾，再把要用的檔案命名為 %5。")
        .arg(QDir::toNativeSeparators(folder), QString::number(names.size()), names.join(QStringLiteral("、")),
             QFileInfo(opened).fileName(), kDatabaseName);
}

short LanguageOffsetFor(const QString& languageId)
{
    return vb::Val(languageId) == 0 ? 0 : 10000;
}

void GetWindowsInfo()
{
    gComputerName = QSysInfo::machineHostName();
    QString user;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        user = QString::fromLocal8Bit(pw->pw_name);
    if (user.isEmpty())
        user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    gWinUserName = user;
}

QString SingleCopyLockPath(const QString& programFolder)
{
    const QString folder = FolderText(programFolder);
    const QFileInfo info(folder);
    if (info.isDir() && info.isWritable())
        return JoinPath(folder, QStringLiteral(".tessarine.lock"));
    // A program folder no user may write in (one installation for everybody): the lock goes
    // into the user's own runtime folder, named after the program folder.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QByteArray key = QCryptographicHash::hash(QDir::cleanPath(info.absoluteFilePath()).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return JoinPath(base, QStringLiteral("tessarine-%1.lock").arg(QString::fromLatin1(key)));
}

bool AcquireSingleCopyLock(const QString& programFolder)
{
    ReleaseSingleCopyLock();
    const QString path = SingleCopyLockPath(programFolder);
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);  // a lock is stale only when its process has gone
    if (lock->tryLock(0)) {
        gLock = std::move(lock);
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return false;
    // No lock could be made anywhere: the program starts, but not without saying so.
    ui::MsgBox(QStringLiteral("無法建立執行記號 %1，無法確認Tessarine是否已經在執行中。").arg(path), ui::Buttons::OK,
               ui::Icon::Exclamation);
    return true;
}

void ReleaseSingleCopyLock()
{
    if (gLock) {
        gLock->unlock();
        gLock.reset();
    }
}

bool StartSuccessorProcess(const QString& program, const QStringList& args)
{
    ReleaseSingleCopyLock();
    if (gStartProcess)
        return gStartProcess(program, args);
    return QProcess::startDetached(program, args);
}

bool SubMain(const StartupEnv& env, const StartupHooks& hooks)
{
    gStartProcess = env.startProcess;
    gProgramPath = FolderText(env.programFolder.isEmpty() ? DefaultProgramFolder() : env.programFolder);
    gCommandLine = env.arguments.join(QLatin1Char(' '));

    // 1. Single copy.
    if (!AcquireSingleCopyLock(gProgramPath)) {
        ui::MsgBox(QStringLiteral("Tessarine已經在執行中..."), ui::Buttons::OK, ui::Icon::None);
        ui::EndProcess(0);
        return false;
    }

    // The settings file that is there but cannot be read is said now: read as missing, it
    // would send the program to another data folder.  Abort ends here, before any database
    // is opened or made; Ignore goes on without the settings, but makes no new database.
    const SettingsFileCheck settingsCheck = CheckSettingsFileReadable(settings::kMain, 0);
    if (settingsCheck == SettingsFileCheck::Abort) {
        ui::EndProcess(1);
        return false;
    }
    const bool settingsRead = settingsCheck == SettingsFileCheck::Readable;

    // 2. Data folder.
    gDataPath = DataFolderFor(ReadSetting(settings::App_path, settings::kMain, 0), gProgramPath);
    gDataPathCopy = gDataPath;

    // 3. Language.
    UseLanguage(LanguageOffsetFor(ReadSetting(settings::LanguageID, settings::kMain, 0)));

    // 4, 5. Computer and user names; gCrLf is fixed at compile time.
    GetWindowsInfo();

    // 6. The shared connection, on a database the program can use; a new one has had the
    // schema passes already.
    bool upgraded = false;
    if (!openDatabase(hooks, settingsRead, &upgraded))
        return false;
    if (const QString clash = DatabaseNameClashMessage(gDataPath, gDatabaseFile); !clash.isEmpty())
        ui::MsgBox(clash, ui::Buttons::OK, ui::Icon::Exclamation);

    // 7. Schema passes, writing their progress into the hidden about window.
    if (!upgraded)
        runPasses(hooks);

    // 8.
    SetSplashMessage(QStringLiteral("載入系統中，請捎待..."));

    // 9. The main window, loaded hidden under the hourglass.
    QWidget* mainWindow = nullptr;
    {
        ui::WaitCursor wait;
        if (hooks.loadMainWindow)
            mainWindow = hooks.loadMainWindow();
    }

    // 10. The splash, modal; it closes itself five seconds after it was loaded.
    ShowSplashModal();

    // 11.
    gKeyinChinese = vb::Val(ReadSetting(settings::KeyinChinese, settings::kMain, 0)) != 0;

    // 12, 13. Self-update.
    if (hooks.finishSelfUpdate && !hooks.finishSelfUpdate())
        return false;
    if (hooks.installNewVersion && !hooks.installNewVersion())
        return false;

    // 14. The main window.
    if (mainWindow) {
        if (hooks.showMainWindow)
            hooks.showMainWindow(mainWindow);
        else
            mainWindow->show();
    }

    // 15.
    if (hooks.checkVersionReminder)
        hooks.checkVersionReminder();
    return true;
}
