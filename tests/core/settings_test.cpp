/*
 * Tests the settings store: ReadSetting and WriteSetting on a file of quoted "key","value" records
 * named after the section (kSection gives Tessarine.dat), found in the program folder
 * (gProgramPath) or the data folder (gDataPath), and FileExists. The fixture points both global
 * folders at fresh temporary directories before each test and puts the old values back after, so
 * each test works on files of its own. Reading is checked across line ends, quoting, broken lines
 * and the code page 950 and UTF-8 forms. Writing is checked for record order, the scratch copy,
 * encoding and permission bits. Failure prompts are answered by a ScriptedResponder, which also
 * records each message.
 */
#include "core/Globals.h"
#include "core/Settings.h"
#include "platform/text/VbText.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QDir>
#include <cerrno>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::ScriptedResponder;
using testsupport::TempDir;

namespace {

// Section name given to every call here except the Factory and Unitdata cases; it selects the file
// Tessarine.dat, which dat() reads back.
const QString kSection = QStringLiteral("Tessarine");

// Gives each test an empty program folder (dir) and data folder (dataDir), and holds on to the
// global paths it replaces.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // gProgramPath and gDataPath are process-wide, so they are saved here and restored in
        // TearDown; otherwise a later test would find them pointing at a deleted temporary folder.
        savedProgram = gProgramPath;
        savedData = gDataPath;
        gProgramPath = dir.path();
        gDataPath = dataDir.path();
    }
    void TearDown() override
    {
        gProgramPath = savedProgram;
        gDataPath = savedData;
        // Clears any rename hook a test installed, so the next test's writes use the normal rename
        // and not a failing one left behind.
        SetSettingsRenameForTest(nullptr);
    }
    // Raw bytes, not parsed values, so tests can check the exact encoding, byte order mark and CR
    // LF line ends.
    QByteArray dat() const { return dir.read(QStringLiteral("Tessarine.dat")); }

    // dir is the program folder, where location 0 looks; dataDir is the data folder, where
    // location 2 looks (see LocationsAndFileNamesWithoutLetterCase).
    TempDir dir, dataDir;
    QString savedProgram, savedData;
};

TEST_F(SettingsTest, ReadsFirstExactKeyTrimmedFromEveryFileForm)
{
    // One file body and the value that reading key from it must give; an empty expected value
    // means the key is not found.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString key;
        QString expected;
    };
    // Builds the code page 950 bytes of a record from Unicode text, so the case does not depend on
    // the source file's own encoding.
    const QByteArray cp950 = vb::ToCp950(QStringLiteral("\"CustomType\",\"甲級\"\r\n"));
    // Keys match exactly and with letter case ("languageid" finds nothing), the first of two equal
    // keys wins, values come back trimmed, a quoted value may span CR LF, a key without a value
    // reads as empty, and blank lines are skipped.
    const std::vector<Case> cases = {
        {"exact key", "\"LanguageID\",\"10000\"\r\n", "LanguageID", "10000"},
        {"letter case counts", "\"LanguageID\",\"10000\"\r\n", "languageid", ""},
        {"first of two", "\"k\",\"1\"\r\n\"k\",\"2\"\r\n", "k", "1"},
        {"value trimmed", "\"k\",\"  a b  \"\r\n", "k", "a b"},
        {"LF line ends", "\"a\",\"1\"\n\"b\",\"2\"\n", "b", "2"},
        {"unquoted fields", "a , 1\r\nb,  two words \r\n", "b", "two words"},
        {"list value with CR LF", "\"CustomType\",\"甲\r\n乙\"\r\n\"x\",\"y\"\r\n", "x", "y"},
        {"code page 950 file", cp950, "CustomType", "甲級"},
        // Big5 whose bytes happen to be valid UTF-8 (羅 is C3 B9, "ù" in UTF-8), and a
        // user-defined character (造字, FAA1), as the text import reads them.
        {"code page 950 file that is valid UTF-8", vb::ToCp950(QStringLiteral("\"CustomType\",\"羅蘇簡\"\r\n")), "CustomType", "羅蘇簡"},
        {"code page 950 file with a user-defined character", QByteArray("\"CustomType\",\"\xA4\xFD\xFA\xA1\xA9\xFA\"\r\n"),
         "CustomType", "王\uE03F明"},
        {"UTF-8 file", QStringLiteral("\"CustomType\",\"甲級\"\r\n").toUtf8(), "CustomType", "甲級"},
        {"dangling key after the match", "\"a\",\"1\"\r\n\"b\"\r\n", "a", "1"},
        {"dangling key itself", "\"a\",\"1\"\r\n\"b\"\r\n", "b", ""},
        {"missing key", "\"a\",\"1\"\r\n", "z", ""},
        {"blank lines between records", "\"a\",\"1\"\r\n\r\n\"b\",\"2\"\r\n", "b", "2"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, so no case sees records left by the one before it.
        dir.write(QStringLiteral("Tessarine.dat"), c.bytes);
        EXPECT_EQ(ReadSetting(c.key, kSection), c.expected) << c.name;
    }
    // Once the file is gone, reading any key gives an empty QString instead of an error.
    QFile::remove(dir.file(QStringLiteral("Tessarine.dat")));
    EXPECT_EQ(ReadSetting(QStringLiteral("a"), kSection), QString()) << "missing file";
}

// A line that holds no readable record (an unescaped quote, garbage, a key without a value,
// a quote never closed) is skipped on reading, and written back as it was: the keys after it
// keep their values, and no write shifts them.
TEST_F(SettingsTest, AnUnreadableLineNeverShiftsTheKeysAfterIt)
{
    // Five kinds of line with no readable record; each is tried alone between the same good
    // records.
    const QByteArray bad[] = {
        "\"pack_path\",\"D:\\my \"backup\" folder\\\"",  // a quote inside the value, not doubled
        "garbage without a comma",
        "\"lonely key\"",
        "\"a\",\"b\",\"c\"",
        "\"App_path\",\"never closed",
    };
    for (const QByteArray& line : bad) {
        SCOPED_TRACE(line.toStdString());
        // The bad line sits after the first record and before a value that spans CR LF, so the
        // test covers both a simple record and a multi-line one after it.
        const QByteArray before = "\"LanguageID\",\"10000\"\r\n" + line + "\r\n\"CustomType\",\"甲\r\n乙\"\r\n\"BackDate\",\"5\"\r\n";
        dir.write(QStringLiteral("Tessarine.dat"), before);
        EXPECT_EQ(ReadSetting(QStringLiteral("LanguageID"), kSection), QStringLiteral("10000"));
        EXPECT_EQ(ReadSetting(QStringLiteral("CustomType"), kSection), QStringLiteral("甲\r\n乙"));
        EXPECT_EQ(ReadSetting(QStringLiteral("BackDate"), kSection), QStringLiteral("5"));
        // One write replaces an existing key and the next adds a new key, so both the rewrite path
        // and the append path pass over the bad line.
        WriteSetting(QStringLiteral("BackDate"), QStringLiteral("7"), kSection);
        WriteSetting(QStringLiteral("KeyinChinese"), QStringLiteral("1"), kSection);
        // Expected file: the bad line and the multi-line value are unchanged byte for byte, only
        // BackDate's value changes, and the new key goes at the end with CR LF.
        QByteArray after = before;
        after.replace("\"BackDate\",\"5\"", "\"BackDate\",\"7\"");
        EXPECT_EQ(dat(), after + "\"KeyinChinese\",\"1\"\r\n");
        EXPECT_EQ(ReadSetting(QStringLiteral("CustomType"), kSection), QStringLiteral("甲\r\n乙"));
        EXPECT_EQ(ReadSetting(QStringLiteral("BackDate"), kSection), QStringLiteral("7"));
    }
}

// A write keeps the file's permission bits; a new file gets those of any new file.
TEST_F(SettingsTest, WritingKeepsThePermissionBits)
{
    // write() returns the full path, which the permission calls below need.
    const QString path = dir.write(QStringLiteral("Tessarine.dat"), "\"a\",\"1\"\r\n");
    // For each of two permission sets, a replacing write and an appending write must both leave
    // the file's bits as they were set.
    for (const QFileDevice::Permissions p : {QFileDevice::Permissions(0x6644), QFileDevice::Permissions(0x6640)}) {
        ASSERT_TRUE(QFile::setPermissions(path, p));
        WriteSetting(QStringLiteral("a"), QStringLiteral("2"), kSection);
        WriteSetting(QStringLiteral("b"), QStringLiteral("3"), kSection);
        EXPECT_EQ(QFile::permissions(path), p);
    }
    // The umask is fixed at 0022 so the bits of a newly made file are known; the old mask is put
    // back at once so no later test runs under this one.
    const mode_t mask = ::umask(0022);
    WriteSetting(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("Factory"));
    ::umask(mask);
    // The section Factory writes Factory.dat, which did not exist before, so its bits come from
    // the umask above.
    EXPECT_EQ(QFile::permissions(dir.file(QStringLiteral("Factory.dat"))), QFileDevice::Permissions(0x6644));
}

TEST_F(SettingsTest, WriteIntoMissingFileMakesOneRecordAndNoScratchCopy)
{
    WriteSetting(QStringLiteral("CheckNewVer"), QStringLiteral("3"), kSection);
    // An ASCII-only value is written as a single CR LF record with no UTF-8 mark in front.
    EXPECT_EQ(dat(), QByteArray("\"CheckNewVer\",\"3\"\r\n"));
    EXPECT_FALSE(dir.exists(QStringLiteral("Tessarine.new")));
    // Hidden entries are listed too, so a dot-named temporary file left behind would make the
    // count 2.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

TEST_F(SettingsTest, ReplacingRewritesEveryMatchDropsBlankKeysAndLeavesScratchCopy)
{
    // k appears twice and one record has a key of a single blank, which trims to an empty key.
    dir.write(QStringLiteral("Tessarine.dat"), "\"k\",\"1\"\r\n\" \",\"orphan\"\r\n\"other\",\"x\"\r\n\"k\",\"2\"\r\n");
    WriteSetting(QStringLiteral("k"), QStringLiteral("9"), kSection);
    // Both k records take the new value in their own places, and the blank-key record is dropped.
    const QByteArray expected("\"k\",\"9\"\r\n\"other\",\"x\"\r\n\"k\",\"9\"\r\n");
    EXPECT_EQ(dat(), expected);
    // After a replacement the scratch copy Tessarine.new stays, with the same bytes as the new
    // .dat.
    EXPECT_EQ(dir.read(QStringLiteral("Tessarine.new")), expected);
}

TEST_F(SettingsTest, AppendingKeepsRecordsAndRemovesScratchCopy)
{
    // A record with an empty key is dropped on the append path as well.
    dir.write(QStringLiteral("Tessarine.dat"), "\"a\",\"1\"\r\n\"\",\"orphan\"\r\n");
    // A stale scratch copy from earlier is removed once the key has been appended.
    dir.write(QStringLiteral("Tessarine.new"), "stale");
    WriteSetting(QStringLiteral("b"), QStringLiteral("2"), kSection);
    EXPECT_EQ(dat(), QByteArray("\"a\",\"1\"\r\n\"b\",\"2\"\r\n"));
    EXPECT_FALSE(dir.exists(QStringLiteral("Tessarine.new")));
}

TEST_F(SettingsTest, ValuesRoundTrip)
{
    // Values with leading and trailing blanks, CR LF inside, quotes (including doubled ones), a
    // comma and an empty value, plus a key in Chinese.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("blanks"), QStringLiteral("  padded  ")},
        {QStringLiteral("CustomType"), QStringLiteral("甲級\r\n乙級\r\n丙級")},
        {QStringLiteral("quote"), QStringLiteral("say \"hi\", \"\"twice\"\"")},
        {QStringLiteral("comma"), QStringLiteral("a,b")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("顯示報告列"), QStringLiteral("2235")},
    };
    for (const auto& [key, value] : cases)
        WriteSetting(key, value, kSection);
    for (const auto& [key, value] : cases)
        EXPECT_EQ(ReadSetting(key, kSection), vb::Trim(value)) << key.toStdString();
    // The file keeps the blanks as written; only reading trims them.
    EXPECT_TRUE(dat().contains("\"blanks\",\"  padded  \"\r\n")) << "stored unchanged";
    // A rewrite of another key keeps them all.
    WriteSetting(QStringLiteral("blanks"), QStringLiteral("x"), kSection);
    for (const auto& [key, value] : cases) {
        if (key != QStringLiteral("blanks"))
            EXPECT_EQ(ReadSetting(key, kSection), vb::Trim(value)) << key.toStdString();
    }
}

// Values whose UTF-8 bytes alone would pass for Big5 (Latin-1 letters only) read back as
// written: the file then carries the UTF-8 mark.  A file of Chinese text needs none.
TEST_F(SettingsTest, LatinLettersAloneReadBackAsWritten)
{
    // Latin-1 letters only, whose UTF-8 bytes could also be read as Big5.
    WriteSetting(QStringLiteral("Printer"), QStringLiteral("Café Müller"), kSection);
    // A private-use character, the form that a user-defined Big5 character is read as.
    WriteSetting(QStringLiteral("Name"), QStringLiteral("王\uE03F明"), kSection);
    EXPECT_EQ(ReadSetting(QStringLiteral("Printer"), kSection), QStringLiteral("Café Müller"));
    EXPECT_EQ(ReadSetting(QStringLiteral("Name"), kSection), QStringLiteral("王\uE03F明"));
    // Starting from no file, so the new file holds only the Latin value and the UTF-8 mark is
    // needed.
    QFile::remove(dir.file(QStringLiteral("Tessarine.dat")));
    WriteSetting(QStringLiteral("Printer"), QStringLiteral("Café"), kSection);
    // The bytes EF BB BF, the UTF-8 byte order mark, come first, followed by the record in UTF-8.
    EXPECT_EQ(dat(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("\"Printer\",\"Café\"\r\n").toUtf8());
    EXPECT_EQ(ReadSetting(QStringLiteral("Printer"), kSection), QStringLiteral("Café"));
    // Adding Chinese text to the same file must not change how the Latin value reads.
    WriteSetting(QStringLiteral("CustomType"), QStringLiteral("甲級"), kSection);
    EXPECT_EQ(ReadSetting(QStringLiteral("Printer"), kSection), QStringLiteral("Café"));
}

TEST_F(SettingsTest, CodePage950FileIsRewrittenAsUtf8)
{
    dir.write(QStringLiteral("Tessarine.dat"), vb::ToCp950(QStringLiteral("\"CustomType\",\"甲級\"\r\n")));
    // Writing any key writes the whole file again in UTF-8, including the record that was read
    // from code page 950.
    WriteSetting(QStringLiteral("LanguageID"), QStringLiteral("0"), kSection);
    // No UTF-8 mark is expected here, since the file holds Chinese text.
    EXPECT_EQ(dat(), QStringLiteral("\"CustomType\",\"甲級\"\r\n\"LanguageID\",\"0\"\r\n").toUtf8());
}

TEST_F(SettingsTest, FailedRenameKeepsOldFileAndAsksAbortRetryIgnore)
{
    const QByteArray old("\"LanguageID\",\"0\"\r\n");
    dir.write(QStringLiteral("Tessarine.dat"), old);
    int calls = 0;
    // Every rename of the scratch file onto Tessarine.dat fails with ENOSPC, so the write can
    // never finish; calls counts the attempts.
    SetSettingsRenameForTest([&](const QString&, const QString&, int* errnum) {
        ++calls;
        *errnum = ENOSPC;
        return false;
    });
    {
        // The responder answers Abort to the first prompt; its scope ends before the second part
        // sets up a new one.
        ScriptedResponder r;
        r.answer(ui::Answer::Abort);
        WriteSetting(QStringLiteral("LanguageID"), QStringLiteral("10000"), kSection);
        ASSERT_EQ(r.messages.size(), 1u);
        // The no-space message names the full path of the settings file.
        EXPECT_EQ(r.last().text, QStringLiteral("設定檔無法寫入：磁碟已滿，檔案沒有寫完。\r\n%1\r\n"
                                                "請清出磁碟空間，或換一個磁碟或資料夾再試一次。")
                                     .arg(dir.file(QStringLiteral("Tessarine.dat"))));
        EXPECT_EQ(r.last().title, QStringLiteral("環境設定"));
        EXPECT_EQ(r.last().buttons, ui::Buttons::AbortRetryIgnore);
    }
    // After Abort the old file is untouched and still reads as before.
    EXPECT_EQ(dat(), old);
    EXPECT_EQ(ReadSetting(QStringLiteral("LanguageID"), kSection), QStringLiteral("0"));
    // The ".*" filter with Hidden counts only dot-named files, where a left-over temporary file
    // would show up.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).size(), 0)
        << "temporary file removed";

    // Retry after the cause has gone puts the new content in place.
    SetSettingsRenameForTest([&](const QString& from, const QString& to, int* errnum) {
        // calls is already 1 from the first part, so the first rename here fails with EBUSY and
        // the one after the Retry does a real remove and rename.
        if (++calls == 2) {
            *errnum = EBUSY;
            return false;
        }
        return QFile::remove(to) && QFile::rename(from, to);
    });
    ScriptedResponder r;
    // Retry makes the store try the rename again.
    r.answer(ui::Answer::Retry);
    WriteSetting(QStringLiteral("LanguageID"), QStringLiteral("10000"), kSection);
    ASSERT_EQ(r.messages.size(), 1u);
    // EBUSY gives the path and file access message, not the disk-full one.
    EXPECT_TRUE(r.last().text.startsWith(QStringLiteral("設定檔無法寫入：路徑/檔案存取錯誤。"))) << r.last().text.toStdString();
    EXPECT_EQ(ReadSetting(QStringLiteral("LanguageID"), kSection), QStringLiteral("10000"));
}

// A line of no text (control bytes, bytes no encoding reads) is kept byte for byte through a
// rewrite, and the lines of text around it keep their own encoding's reading.
TEST_F(SettingsTest, ALineOfNoTextIsKeptByteForByte)
{
    // 12 bytes with NULs inside, so the length is given explicitly; without it the array would
    // stop at the first NUL byte.
    const QByteArray binary("\x00\x01\xff\xfe\x80" "binary\x00", 12);
    // The same binary line, once among UTF-8 text and once among code page 950 text.
    const struct {
        const char* name;
        QByteArray before;
    } files[] = {
        {"UTF-8", "\"CustomType\",\"甲級\"\r\n" + binary + "\r\n\"BackDate\",\"5\"\r\n"},
        {"code page 950", vb::ToCp950(QStringLiteral("\"CustomType\",\"甲級\"\r\n")) + binary
                              + "\r\n\"BackDate\",\"5\"\r\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        dir.write(QStringLiteral("Tessarine.dat"), f.before);
        EXPECT_EQ(ReadSetting(QStringLiteral("CustomType"), kSection), QStringLiteral("甲級"));
        WriteSetting(QStringLiteral("BackDate"), QStringLiteral("7"), kSection);
        // Both files end up as UTF-8 text with the binary line unchanged, so the code page 950
        // text line is converted while the binary line next to it is not.
        EXPECT_EQ(dat(), "\"CustomType\",\"甲級\"\r\n" + binary + "\r\n\"BackDate\",\"7\"\r\n");
        EXPECT_EQ(ReadSetting(QStringLiteral("BackDate"), kSection), QStringLiteral("7"));
    }
}

// A settings file or its scratch copy that is a folder: said in Chinese with what to do, and
// the other file left as it was.
TEST_F(SettingsTest, AFolderInPlaceOfTheFileIsSaidInChinese)
{
    const struct {
        const char* folder;
        const char* verb;
    } cases[] = {{"Tessarine.dat", "設定檔無法讀取："}, {"Tessarine.new", "設定檔無法寫入："}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Each case gets a folder of its own; gProgramPath is pointed at it, and TearDown restores
        // it.
        TempDir d;
        gProgramPath = d.path();
        // In the scratch case a real .dat is provided, so the failure comes when the store writes
        // and not when it reads.
        if (QString::fromUtf8(c.folder) == QStringLiteral("Tessarine.new"))
            d.write(QStringLiteral("Tessarine.dat"), "\"LanguageID\",\"0\"\r\n");
        ASSERT_TRUE(QDir(d.path()).mkdir(QString::fromUtf8(c.folder)));
        ScriptedResponder r;
        r.answer(ui::Answer::Abort);
        WriteSetting(QStringLiteral("LanguageID"), QStringLiteral("10000"), kSection);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.last().title, QStringLiteral("環境設定"));
        // The message gives the cause, the full path of the folder and what to do, on separate CR
        // LF lines.
        EXPECT_EQ(r.last().text, QString::fromUtf8(c.verb) + QStringLiteral("這個名稱是一個資料夾，不是檔案。\r\n")
                                     + d.file(QString::fromUtf8(c.folder))
                                     + QStringLiteral("\r\n請把這個資料夾移走或改名，再試一次。"));
        if (QString::fromUtf8(c.folder) == QStringLiteral("Tessarine.new"))
            EXPECT_EQ(d.read(QStringLiteral("Tessarine.dat")), QByteArray("\"LanguageID\",\"0\"\r\n"));
    }
}

TEST_F(SettingsTest, MissingFolderReportsAndWritesNothing)
{
    ScriptedResponder r;
    r.answer(ui::Answer::Ignore);
    const QString missing = dir.file(QStringLiteral("no/such/folder"));
    // Location 2 with an explicit folder that does not exist; the prompt is answered Ignore.
    WriteSetting(QStringLiteral("a"), QStringLiteral("1"), kSection, 2, missing);
    EXPECT_EQ(r.messages.size(), 1u);
    // The store does not make the missing folders.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(SettingsTest, LocationsAndFileNamesWithoutLetterCase)
{
    // The file name is upper case in the data folder.
    dataDir.write(QStringLiteral("UNITDATA.DAT"), "\"Unit\",\"個\r\n箱\"\r\n");
    // The section Unitdata finds UNITDATA.DAT regardless of letter case; the value keeps its CR
    // LF.
    EXPECT_EQ(ReadSetting(QStringLiteral("Unit"), QStringLiteral("Unitdata"), 2), QStringLiteral("個\r\n箱"));
    // Location 0 looks in the program folder, where there is no such file, so the value is empty.
    EXPECT_EQ(ReadSetting(QStringLiteral("Unit"), QStringLiteral("Unitdata"), 0), QString());
    WriteSetting(QStringLiteral("Unit"), QStringLiteral("件"), QStringLiteral("Unitdata"), 2);
    // The write goes into the existing upper-case file, and no second file with the section's own
    // spelling is made.
    EXPECT_EQ(dataDir.read(QStringLiteral("UNITDATA.DAT")), QStringLiteral("\"Unit\",\"件\"\r\n").toUtf8());
    EXPECT_FALSE(dataDir.exists(QStringLiteral("Unitdata.dat")));
}

TEST_F(SettingsTest, FileExists)
{
    dir.write(QStringLiteral("Tessarine.mdb"), "x");
    dir.write(QStringLiteral(".hidden"), "x");
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    EXPECT_TRUE(FileExists(dir.file(QStringLiteral("Tessarine.mdb"))));
    // A regular file is found when the letter case of the name differs.
    EXPECT_TRUE(FileExists(dir.file(QStringLiteral("tessarine.MDB"))));
    // A folder, a dot-named file, a missing file, an empty path and a path through a missing
    // folder all count as absent.
    EXPECT_FALSE(FileExists(dir.file(QStringLiteral("folder"))));
    EXPECT_FALSE(FileExists(dir.file(QStringLiteral(".hidden"))));
    EXPECT_FALSE(FileExists(dir.file(QStringLiteral("missing.mdb"))));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FileExists(dir.file(QStringLiteral("no/such/Tessarine.mdb"))));
}

}  // namespace
