/*
 * Tests the database backup: the question asked on exit, how a typed folder becomes a folder path,
 * copying a database that is open, locked or reached by another name, and the backup window driven
 * by scripted user answers. The free helpers build and inspect SQLite files through their own
 * connections, so each check sees what is on disk rather than what the program's connection holds.
 * The window tests share a fixture that points the global program, data and database paths at
 * temporary folders and pins the clock, so a recorded backup stamp has a known text. The last test
 * runs the program's startup twice to show that a backup copied back is the file that gets opened.
 */
#include "core/AboutBox.h"
#include "core/Globals.h"
#include "core/Startup.h"
#include "platform/db/Db.h"
#include "core/Settings.h"
#include "platform/ui/Ui.h"
#include "shell/Backup.h"
#include "shell/bkmdbfrm.h"
#include "support/OtherProgram.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QApplication>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using testsupport::OtherProgram;
using testsupport::ScriptedResponder;
using testsupport::TempDir;

namespace {

// Settings section from which the backup window reads its folder and dates in these tests, and to
// which it writes them.
const QString kSection = QStringLiteral("Tessarine");

// A small database with rows, written through its own connection.
void MakeDatabase(const QString& path, int rows)
{
    // sqlite3_open creates the file when it does not exist yet, which is how each test gets a new
    // database.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // All rows go in through one transaction and a single exec. The table and column names match
    // the queries in Inspect and in the restore test.
    QString sql = QStringLiteral("BEGIN; CREATE TABLE RV12 (RV120 TEXT PRIMARY KEY, RV121 TEXT);");
    // Keys are zero padded to six digits, so row 7 gets key 000007. Keys stay unique for up to a
    // million rows.
    for (int i = 0; i < rows; ++i)
        sql += QStringLiteral("INSERT INTO RV12 VALUES ('%1', '客戶%1');").arg(i, 6, 10, QLatin1Char('0'));
    sql += QStringLiteral("COMMIT;");
    // A failed exec, such as a duplicate key, fails the test here.
    ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// (integrity_check result, row count of RV12) of a database file.
std::pair<QString, int> Inspect(const QString& path)
{
    sqlite3* db = nullptr;
    // The file is opened read-only, so inspecting a backup cannot change it. If the file is
    // missing, the prepares below fail and the result stays an empty check text with a count of
    // -1.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QString check;
    // -1 marks a file where the count query could not run, such as a file that is not a database
    // or one that lacks the table.
    int count = -1;
    sqlite3_stmt* st = nullptr;
    // For a sound file, integrity_check returns the single row "ok". Only the first row is read.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        check = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // sqlite3_finalize accepts a null statement, so it is called whether or not the prepare
    // succeeded.
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM RV12", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        count = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return {check, count};
}

// Days are counted in calendar days between the stamp's date and today, and the time of day is
// ignored. stamp2 is two days back, late in the evening, and stamp3 is three days back, just after
// midnight.
TEST(BackupReminder, AsksWhenNoCopyNoDateOrTooOld)
{
    // The expected first-time question is two resource strings joined by a line feed followed by a
    // carriage return, and it must match exactly.
    const QString first = LoadResString(str::NeverBackedUpAsk) + QStringLiteral("\n\r") + LoadResString(str::BackupSetInOptions);
    const QString before = LoadResString(str::DaysSinceBackupBefore), after = LoadResString(str::DaysSinceBackupAfter);
    // Pinning the resource texts means the expectations built below rest on known strings.
    ASSERT_EQ(before, QStringLiteral("上次備份距離現在 "));
    ASSERT_EQ(after, QStringLiteral(" 天,是否要備份?"));
    const QDate today(2026, 12, 10);
    const QString stamp2 = backup::FormatBackupDate(QDateTime(QDate(2026, 12, 8), QTime(23, 59, 59)));
    const QString stamp3 = backup::FormatBackupDate(QDateTime(QDate(2026, 12, 7), QTime(0, 0, 1)));
    // backupDate is the recorded stamp, backDate is the reminder interval in days as typed, and
    // question is the expected text, or nullopt when nothing is asked.
    struct Case {
        const char* what;
        bool copy;
        QString backupDate, backDate;
        std::optional<QString> question;
    } cases[] = {
        {"no copy in the folder", false, stamp2, "2", first},
        {"copy but no date recorded", true, "  ", "2", first},
        {"date not readable", true, "someday", "2", before + "0" + after},
        {"two days old, interval 2", true, stamp2, "2", std::nullopt},
        {"three days old, interval 2", true, stamp3, "2", before + "3" + after},
        {"empty interval means 2", true, stamp3, "", before + "3" + after},
        {"interval 0 means 2", true, stamp2, "0", std::nullopt},
        {"interval 5", true, stamp3, " 5 ", std::nullopt},
        {"leading digits of the interval", true, stamp3, "3天", std::nullopt},
        {"old date-only text", true, "2026/12/1", "2", before + "9" + after},
        {"old text with time after a blank", true, "2026/12/7 下午 03:00:00", "2", before + "3" + after},
    };
    // For example, stamp3 with interval 2 is 3 days old, which is more than 2, so the question
    // carries 3. The interval " 5 " is trimmed to 5, and "3天" is read from its leading digits as
    // 3, so a 3-day-old copy is not too old. An unreadable date asks with 0 days, and an empty or
    // 0 interval falls back to 2.
    for (const Case& c : cases)
        EXPECT_EQ(backup::ReminderQuestion(c.backupDate, c.backDate, c.copy, today), c.question) << c.what;
}

// Backslashes become slashes, doubled separators collapse, blanks are trimmed and a trailing slash
// is added. An empty entry, or a drive root in either slash style, becomes the home folder.
TEST(BackupFolder, TypedFolderBecomesOneFolderText)
{
    // The home folder is expected with a trailing slash, the same form every other result takes.
    const QString home = QDir::homePath() + QLatin1Char('/');
    struct Case {
        QString typed, folder;
    } cases[] = {
        {"", home},
        {"  ", home},
        {"C:\\", home},
        {"c:/", home},
        {"/srv/backup", "/srv/backup/"},
        {" /srv/backup/ ", "/srv/backup/"},
        {"\\srv\\backup\\", "/srv/backup/"},
        {"/srv//backup", "/srv/backup/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backup::BackupFolder(c.typed), c.folder) << c.typed.toStdString();
}

TEST(CopyDatabase, CopiesLiveDatabaseAndReplacesCopyOfAnyLetterCase)
{
    // Each TempDir is a fresh folder, so the file listings below see only what the test and the
    // copy wrote.
    TempDir data, target;
    const QString source = data.file(QStringLiteral("Tessarine.mdb"));
    MakeDatabase(source, 500);
    // The program keeps the database open while it is copied.
    sqlite3* live = nullptr;
    // A second connection stays open during the copy. Its autocommit insert is written before the
    // copy starts, so the copy must hold 501 rows.
    ASSERT_EQ(sqlite3_open(source.toUtf8().constData(), &live), SQLITE_OK);
    sqlite3_exec(live, "INSERT INTO RV12 VALUES ('999999', 'x')", nullptr, nullptr, nullptr);

    // The copy takes the live file's own name and replaces an earlier copy of any letter case.
    target.write(QStringLiteral("TESSARINE.MDB"), "an old copy");
    // The two earlier copies differ only in letter case, so on a case-sensitive file system both
    // exist side by side.
    target.write(QStringLiteral("tessarine.mdb"), "an older copy");
    // BackupTarget joins the folder with the source's own file name and keeps its letter case.
    const QString dest = backup::BackupTarget(target.path(), source);
    EXPECT_EQ(dest, target.file(QStringLiteral("Tessarine.mdb")));
    backup::CopyDatabase(source, dest);
    sqlite3_close(live);

    // The copy must pass integrity_check and hold the 500 built rows plus the live insert.
    EXPECT_EQ(Inspect(dest), std::make_pair(QStringLiteral("ok"), 501));
    // Both differently cased earlier copies are gone, leaving a single file.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")});
    // With no copy sharing the name, the target follows the letter case of whatever source name is
    // given.
    EXPECT_EQ(backup::BackupTarget(target.path(), data.file(QStringLiteral("tessarine.MDB"))),
              target.file(QStringLiteral("tessarine.MDB")));
}

// A copy that cannot be made throws BackupFailed and must leave the target folder as it was.
TEST(CopyDatabase, FailureLeavesEarlierCopyAndNoPartialFile)
{
    TempDir data, target;
    const QString source = data.file(QStringLiteral("Tessarine.mdb"));
    MakeDatabase(source, 3);
    // The target's folder does not exist; the copy must throw rather than create it.
    EXPECT_THROW(backup::CopyDatabase(source, target.file(QStringLiteral("missing/tessarine.mdb"))),
                 backup::BackupFailed);
    // A source that is not a database: the earlier copy stays as it was.
    target.write(QStringLiteral("tessarine.mdb"), "earlier copy");
    // 4096 bytes of 'x' do not form a SQLite header, so reading this file as a database fails.
    const QString junk = data.write(QStringLiteral("junk.mdb"), QByteArray(4096, 'x'));
    EXPECT_THROW(backup::CopyDatabase(junk, target.file(QStringLiteral("tessarine.mdb"))), backup::BackupFailed);
    // The test expects the earlier copy's bytes to be unchanged and no partial file beside it.
    EXPECT_EQ(target.read(QStringLiteral("tessarine.mdb")), QByteArray("earlier copy"));
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QStringLiteral("tessarine.mdb")});
}

// A backup aimed at the database itself, under any spelling, link or letter case, is refused
// and the open database goes on working.
TEST(CopyDatabase, TheDatabaseItselfIsNeverTheTarget)
{
    TempDir data, other;
    const QString source = data.file(QStringLiteral("Tessarine.mdb"));
    MakeDatabase(source, 10);
    sqlite3* live = nullptr;
    ASSERT_EQ(sqlite3_open(source.toUtf8().constData(), &live), SQLITE_OK);
    // QFile::link makes a symbolic link on this platform, giving a second path to the data folder.
    ASSERT_TRUE(QFile::link(data.path(), other.file(QStringLiteral("linked"))));
    // ::link makes a hard link: the same file under another name and letter case, which comparing
    // paths cannot catch.
    ASSERT_EQ(::link(source.toUtf8().constData(), other.file(QStringLiteral("tessarine.mdb")).toUtf8().constData()), 0);
    // data.path() ends in a slash, so the second entry spells the folder with an extra "./"
    // segment.
    const QStringList targets{
        backup::BackupTarget(backup::BackupFolder(data.path()), source),                           // the data folder
        data.path() + QStringLiteral("./Tessarine.mdb"),                                           // another spelling
        backup::BackupTarget(backup::BackupFolder(other.file(QStringLiteral("linked"))), source),  // through a folder link
        other.file(QStringLiteral("tessarine.mdb")),                                       // a hard link
    };
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        try {
            backup::CopyDatabase(source, target);
            // Reaching this line means the copy did not refuse the target.
            ADD_FAILURE() << "copied over the database";
        } catch (const backup::BackupFailed& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("資料庫檔案本身"))) << e.what();
        }
        // After each refusal the live connection must still be able to write. hex(randomblob(8))
        // gives a fresh key each time, so the four inserts take the table from 10 to 14 rows.
        EXPECT_EQ(sqlite3_exec(live, "INSERT INTO RV12 VALUES (hex(randomblob(8)), 'still open')", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // A folder holding a link to the database under another letter case: the copy goes in
    // beside it, and the link, being the database, is not replaced as an earlier copy.
    backup::CopyDatabase(source, backup::BackupTarget(other.path(), source));
    // SameFile confirms the lower-case name still points at the database, so it was neither
    // removed nor overwritten.
    EXPECT_TRUE(backup::SameFile(other.file(QStringLiteral("tessarine.mdb")), source));
    sqlite3_close(live);
    // 14 rows: the 10 built plus one insert per refused target. The copy made beside the link
    // holds the same rows.
    EXPECT_EQ(Inspect(source), std::make_pair(QStringLiteral("ok"), 14));
    EXPECT_EQ(Inspect(other.file(QStringLiteral("Tessarine.mdb"))).second, 14);
    // None of the refused attempts left a temporary or partial file in the data folder.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tessarine.mdb")});
}

// What a killed backup left in the folder is gone after the next one.
TEST(CopyDatabase, LeftoversOfAKilledBackupAreRemoved)
{
    TempDir data, target;
    const QString source = data.file(QStringLiteral("Tessarine.mdb"));
    MakeDatabase(source, 10);
    // The leftovers are a partial copy, its journal and an upper-case spelling of the partial
    // copy.
    for (const char* name : {"tessarine.mdb.part", "tessarine.mdb.part-journal", "TESSARINE.MDB.part"})
        target.write(QString::fromLatin1(name), "half a copy");
    // A file unrelated to the backup, which must survive the cleanup.
    target.write(QStringLiteral("notes.txt"), "mine");
    backup::CopyDatabase(source, backup::BackupTarget(target.path(), source));
    // QDir::Name sorts case-sensitively here, so the copy's upper-case T comes before notes.txt.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Tessarine.mdb"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(Inspect(target.file(QStringLiteral("Tessarine.mdb"))).second, 10);
}

// Another program writing the database: the copy waits a bounded time, keeps its caller
// informed all along (a stop is heard at once), and leaves nothing behind.
TEST(CopyDatabase, AWriteLockIsWaitedOutForABoundedTimeAndCanBeStopped)
{
    TempDir data, target;
    const QString source = data.file(QStringLiteral("Tessarine.mdb"));
    MakeDatabase(source, 10);
    // The other program holds an exclusive transaction, so the copy cannot read the file until
    // that program lets go.
    OtherProgram other(source, "BEGIN EXCLUSIVE; INSERT INTO RV12 VALUES ('x', 'y');");
    ASSERT_TRUE(other.holding());
    const QString dest = target.file(QStringLiteral("tessarine.mdb"));
    int calls = 0;
    backup::CopyOptions options;
    // The copy waits at most 0.7 seconds for the lock.
    options.lockWaitMs = 700;
    // The callback counts its calls and always answers true, meaning go on.
    options.progress = [&](int, int) { return ++calls > 0; };
    QElapsedTimer clock;
    clock.start();
    try {
        backup::CopyDatabase(source, dest, options);
        ADD_FAILURE() << "copied a locked database";
    } catch (const backup::BackupCancelled&) {
        ADD_FAILURE() << "not cancelled";
    } catch (const backup::BackupFailed& e) {
        // The failure message must name the other program as the cause.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("其他程式"))) << e.what();
    }
    // The copy gave up no sooner than the wait allows, and well within 5 seconds.
    EXPECT_GE(clock.elapsed(), 700);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GT(calls, 5);  // the caller was called while waiting

    // A 60-second wait with a callback that answers false: the copy must stop at the first call,
    // far short of the wait.
    options.lockWaitMs = 60000;
    options.progress = [&](int, int) { return false; };
    clock.restart();
    EXPECT_THROW(backup::CopyDatabase(source, dest, options), backup::BackupCancelled);
    EXPECT_LT(clock.elapsed(), 2000);
    // Neither attempt left a file in the target folder.
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty());

    other.letGo();
    // An empty callback is allowed. Once the lock is released, the copy holds the 10 built rows,
    // and the insert the other program held is not among them.
    options.progress = {};
    backup::CopyDatabase(source, dest, options);
    EXPECT_EQ(Inspect(dest), std::make_pair(QStringLiteral("ok"), 10));
}

// Points the program's global paths at fresh temporary folders holding a 20-row database, and pins
// now and today so the stamp recorded by the window is known.
class BackupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // saved holds the three globals in this order. TearDown restores them by index, so the two
        // orders must match.
        saved = {gProgramPath, gDataPath, gDatabaseFile};
        gProgramPath = program.path();
        gDataPath = data.path();
        gDatabaseFile = data.file(QStringLiteral("Tessarine.mdb"));
        MakeDatabase(gDatabaseFile, 20);
        // A successful backup writes its stamp from this fixed time, which gives the exact text
        // checked below.
        ui::SetNow(QDateTime(QDate(2026, 12, 10), QTime(9, 30, 0)));
        ui::SetToday(QDate(2026, 12, 10));
    }
    void TearDown() override
    {
        gProgramPath = saved[0];
        gDataPath = saved[1];
        gDatabaseFile = saved[2];
        // Empty values clear the pinned clock before other tests run.
        ui::SetNow(QDateTime());
        ui::SetToday(QDate());
    }
    // program, data and backupDir are new folders for every test.
    TempDir program, data, backupDir;
    QStringList saved;
};

TEST_F(BackupWindowTest, BacksUpIntoFolderTypedWithoutSeparatorAndRecordsTheDate)
{
    QString folder = backupDir.path();
    folder.chop(1);  // no trailing "/"
    WriteSetting(QStringLiteral("pack_path"), folder, kSection);

    // The responder answers the single message box the backup shows; texts() lists every text that
    // was shown.
    ScriptedResponder user;
    user.answer(ui::Answer::OK);
    bkmdbfrm window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("資料備份系統"));
    // No BackupDate is stored yet, so the last-backup label shows the unknown text.
    EXPECT_EQ(window.SkinLabel1[2]->text(), LoadResString(str::LastBackupUnknown));
    // The folder box shows the stored folder as it was typed, with no trailing slash added.
    EXPECT_EQ(window.Text1->text(), folder);
    window.Command1[bkmdbfrm::kStart]->click();

    // Exactly one completion message is shown, and nothing else.
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("備份完畢")});
    EXPECT_TRUE(window.backedUp());
    EXPECT_EQ(Inspect(backupDir.file(QStringLiteral("Tessarine.mdb"))).first, QStringLiteral("ok"));
    const QString stamp = ReadSetting(QStringLiteral("BackupDate"), kSection);
    // The stamp is year/month/day followed by 24-hour time, taken from the pinned clock.
    EXPECT_EQ(stamp, QStringLiteral("2026/12/10 09:30:00"));
    // The next exit finds the copy and the fresh date: no question.
    EXPECT_EQ(backup::ReminderQuestion(stamp, ReadSetting(QStringLiteral("BackDate"), kSection),
                                       backup::BackupExists(backup::BackupFolder(folder)), ui::Today()),
              std::nullopt);
}

TEST_F(BackupWindowTest, FailedCopyIsReportedRetriedAndRecordsNothing)
{
    // A folder that does not exist makes every copy attempt fail.
    WriteSetting(QStringLiteral("pack_path"), backupDir.file(QStringLiteral("nowhere")), kSection);
    WriteSetting(QStringLiteral("BackupDate"), QStringLiteral("2026/11/01 08:00:00"), kSection);

    ScriptedResponder user;
    // Retry and then Cancel: the copy is tried twice, and each failure is shown with Retry and
    // Cancel buttons.
    user.answer(ui::Answer::Retry).answer(ui::Answer::Cancel);
    bkmdbfrm window;
    // With a stamp stored, the label shows it after a fixed prefix.
    EXPECT_EQ(window.SkinLabel1[2]->text(), QStringLiteral("資料備份系統: 2026/11/01 08:00:00"));
    window.show();
    window.Command1[bkmdbfrm::kStart]->click();

    ASSERT_EQ(user.messages.size(), 2u);
    for (const ui::MessageCall& m : user.messages) {
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("備份發生錯誤...."))) << m.text.toStdString();
        EXPECT_EQ(m.buttons, ui::Buttons::RetryCancel);
    }
    // Nothing is recorded: backedUp stays false and the earlier stamp is kept.
    EXPECT_FALSE(window.backedUp());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ReadSetting(QStringLiteral("BackupDate"), kSection), QStringLiteral("2026/11/01 08:00:00"));
}

TEST_F(BackupWindowTest, EmptyOrOldDefaultFolderMeansHomeAndBrowseCancelKeepsIt)
{
    // An empty setting and the old drive-root default both show the home folder.
    for (const QString& stored : {QString(), QStringLiteral("C:\\")}) {
        WriteSetting(QStringLiteral("pack_path"), stored, kSection);
        ScriptedResponder user;
        // The folder dialog returns an empty path, as it does on cancel, and the box must keep its
        // text.
        user.folder(QString());
        bkmdbfrm window;
        EXPECT_EQ(window.Text1->text(), QDir::homePath() + QLatin1Char('/'));
        window.Command2->click();
        EXPECT_EQ(window.Text1->text(), QDir::homePath() + QLatin1Char('/'));
    }
    ScriptedResponder user;
    // A chosen folder goes into the box exactly as returned, without a trailing slash.
    user.folder(QStringLiteral("/srv/chosen"));
    bkmdbfrm window;
    window.Command2->click();
    EXPECT_EQ(window.Text1->text(), QStringLiteral("/srv/chosen"));
}

// While another program holds the database the window stays alive: 取消 stops the copy at
// once, without a message, and the window stays open for another try; a lock that outlasts the
// wait is reported like any failed copy.
TEST_F(BackupWindowTest, TheWindowStaysAliveAndCancelStopsTheCopy)
{
    WriteSetting(QStringLiteral("pack_path"), backupDir.path(), kSection);
    // BEGIN EXCLUSIVE alone holds the lock without writing anything.
    OtherProgram other(gDatabaseFile, "BEGIN EXCLUSIVE;");
    ASSERT_TRUE(other.holding());
    ScriptedResponder user;
    bkmdbfrm window;
    // With a one-minute wait, only the cancel can end the first attempt quickly.
    window.lockWaitMs = 60000;
    window.show();
    int ticks = 0;
    // A 20 ms heartbeat counts event-loop turns while the start click is still running.
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
    heartbeat.start(20);
    // The cancel click is queued for 400 ms later. It can only run if the copy keeps processing
    // events while it waits.
    QTimer::singleShot(400, window.Command1[bkmdbfrm::kCancel], &QPushButton::click);
    QElapsedTimer clock;
    clock.start();
    window.Command1[bkmdbfrm::kStart]->click();
    // The cancel ended the wait long before the minute was up.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_GT(ticks, 5);  // events ran all along
    // A cancel shows no message box, only the status label.
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(window.SkinLabel1[0]->text(), QStringLiteral("備份已取消"));
    EXPECT_TRUE(window.isVisible());
    // The window is ready for another try: it is not copying, start is enabled, nothing is
    // recorded and no file was written.
    EXPECT_FALSE(window.copying());
    EXPECT_TRUE(window.Command1[bkmdbfrm::kStart]->isEnabled());
    EXPECT_FALSE(window.backedUp());
    EXPECT_TRUE(QDir(backupDir.path()).entryList(QDir::Files).isEmpty());

    // A 0.3-second wait that the held lock outlasts is reported as a failed copy, and the scripted
    // Cancel closes that message.
    window.lockWaitMs = 300;
    user.answer(ui::Answer::Cancel);
    window.Command1[bkmdbfrm::kStart]->click();
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.last().text.startsWith(QStringLiteral("備份發生錯誤...."))) << user.last().text.toStdString();
    EXPECT_TRUE(window.isVisible());

    // With the lock released, the third try succeeds and the copy holds all 20 rows.
    other.letGo();
    user.answer(ui::Answer::OK);
    window.Command1[bkmdbfrm::kStart]->click();
    EXPECT_TRUE(window.backedUp());
    EXPECT_EQ(Inspect(backupDir.file(QStringLiteral("Tessarine.mdb"))).second, 20);
}

// A backup aimed at the database itself is refused once: the folder box takes the focus with its
// text selected, and Enter (which would press the start button) does not repeat the refusal;
// another folder typed in makes the start work again.
TEST_F(BackupWindowTest, AfterARefusalTheFolderBoxHasTheFocusAndEnterDoesNotRepeatIt)
{
    // The backup folder is the data folder, so the target is the database itself.
    WriteSetting(QStringLiteral("pack_path"), data.path(), kSection);
    ScriptedResponder user;
    user.answer(ui::Answer::Cancel);
    bkmdbfrm window;
    window.show();
    // The window must be active for key clicks to reach the widget that has the focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Command1[bkmdbfrm::kStart]->setFocus();
    // Return on the focused start button starts the backup.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.last().text.contains(QStringLiteral("這就是資料庫檔案本身"))) << user.last().text.toStdString();

    // After the refusal the folder box has the focus with all its text selected.
    EXPECT_EQ(QApplication::focusWidget(), window.Text1);
    EXPECT_EQ(window.Text1->selectedText(), window.Text1->text());
    // Four more Returns in the folder box must not show the refusal again.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(window.isVisible());

    // Because the old text is selected, the typed path replaces it instead of extending it.
    QTest::keyClicks(window.Text1, backupDir.path());
    EXPECT_TRUE(window.Command1[bkmdbfrm::kStart]->isEnabled());
    user.answer(ui::Answer::OK);
    // Return in the folder box now starts a backup that succeeds.
    QTest::keyClick(window.Text1, Qt::Key_Return);
    EXPECT_EQ(user.last().text, QStringLiteral("備份完畢"));
    EXPECT_TRUE(window.backedUp());
}

// A backup is restored by copying it back into the data folder while the program is closed: the
// copy is the file the next start opens, with the data it held, and nothing else is said.
TEST_F(BackupWindowTest, ABackupCopiedBackIsTheFileTheProgramOpens)
{
    // App_path tells startup to open the database in the data folder.
    WriteSetting(QStringLiteral("App_path"), data.path(), kSection);
    WriteSetting(QStringLiteral("pack_path"), backupDir.path(), kSection);
    StartupEnv env;
    env.programFolder = program.path();
    // Each start runs SubMain with a responder that dismisses the splash. Any message box shown
    // during startup fails the check.
    const auto start = [&] {
        ScriptedResponder user;
        user.modal(0);  // the splash
        EXPECT_TRUE(SubMain(env, {}));
        EXPECT_TRUE(user.messages.empty()) << user.texts().join(" / ").toStdString();
    };
    // Closing releases the connection, the about box and the single-copy lock, so the second start
    // begins from the same state as the first.
    const auto close = [] {
        gConn.Close();
        UnloadAboutBox();
        ReleaseSingleCopyLock();
    };
    start();
    ASSERT_EQ(gDatabaseFile, data.file(QStringLiteral("Tessarine.mdb")));
    {
        ScriptedResponder user;
        user.answer(ui::Answer::OK);
        // The window lives in its own scope, so it is destroyed before the data is deleted.
        bkmdbfrm window;
        window.Command1[bkmdbfrm::kStart]->click();
        ASSERT_TRUE(window.backedUp());
    }
    // Later the data is lost.
    gConn.Execute(QStringLiteral("Delete From RV12"));
    // The program is closed before the files are touched, as the restore requires.
    close();

    // The user copies what the backup folder holds into the data folder, as a file manager or
    // cp does: a file of the same name is replaced.
    for (const QString& name : QDir(backupDir.path()).entryList(QDir::Files)) {
        // QFile::copy does not overwrite an existing file, so the old file is removed first,
        // matching a file manager that replaces it.
        QFile::remove(data.file(name));
        ASSERT_TRUE(QFile::copy(backupDir.file(name), data.file(name)));
    }
    // The data folder holds a single database file, the one copied from the backup.
    EXPECT_EQ(QDir(data.path()).entryList(QStringList{QStringLiteral("*.mdb")}, QDir::Files),
              QStringList{QStringLiteral("Tessarine.mdb")});
    start();
    EXPECT_EQ(gDatabaseFile, data.file(QStringLiteral("Tessarine.mdb")));
    db::Recordset rs = gConn.ExecuteQuery(QStringLiteral("Select Count(*) From RV12"));
    // All 20 rows are back, although they were deleted before the program closed.
    EXPECT_EQ(rs.value(0).toInt(), 20);
    rs.Close();
    close();
}

}  // namespace
