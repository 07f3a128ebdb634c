// The note of the records being typed when the program was ended from outside, and what the next
// start says of it.
#include "core/Globals.h"
#include "records/UnsavedRecords.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

// Notes are written to and read from gProgramPath, so the test points it at a scratch folder and
// puts the saved path back as its last step.
TEST(UnsavedRecords, TheNoteNamesEachRecordAndTheNextStartSaysItOnce)
{
    testsupport::TempDir program;
    const QString saved = gProgramPath;
    gProgramPath = program.path();
    // The first record is being changed and has a caption and two fields, one holding a CRLF line
    // break. The second is being added and has neither, so it must give a heading line only.
    const std::vector<TypedRecord> records = {
        {QStringLiteral("客戶資料管理"), QStringLiteral("修改"), QStringLiteral("客戶代號 000001"),
         {{QStringLiteral("客戶代號"), QStringLiteral("000001")}, {QStringLiteral("備註說明"), QStringLiteral("第一行\r\n第二行")}}},
        {QStringLiteral("廠商資料管理"), QStringLiteral("新增"), QString(), {}},
    };
    const QString text = QString::fromUtf8(UnsavedNoteText(records, QDateTime(QDate(2026, 12, 13), QTime(4, 30))));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Tessarine 在 2026/12/13 04:30:00 被系統結束"))) << text.toStdString();
    // A CRLF inside a value becomes a newline plus a four-space indent, below the field's own
    // two-space indent.
    EXPECT_TRUE(text.contains(QStringLiteral("■ 「客戶資料管理」修改中的記錄：客戶代號 000001\n  客戶代號：000001\n"
                                             "  備註說明：第一行\n    第二行\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("■ 「廠商資料管理」新增中的記錄\n"))) << text.toStdString();

    // An empty list writes no note file at all.
    WriteUnsavedNote({});  // nothing typed: no note
    EXPECT_FALSE(program.exists(QString::fromLatin1(kUnsavedNote)));
    WriteUnsavedNote(records);
    ASSERT_TRUE(program.exists(QString::fromLatin1(kUnsavedNote)));
    {
        testsupport::ScriptedResponder user;
        user.answer(ui::Answer::OK);
        // After the OK answer, the message lists only the record headings, with CRLF line ends. It
        // ends with the path of the single tessarine-unsaved-*.txt file left in the folder, and
        // the kUnsavedNote file is gone.
        ReportUnsavedRecords();
        const QStringList kept = QDir(program.path()).entryList({QStringLiteral("tessarine-unsaved-*.txt")});
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(user.last().text, QStringLiteral("上次程式被系統結束時（登出或關機），下列記錄正在輸入，沒有存檔：\r\n"
                                                   "■ 「客戶資料管理」修改中的記錄：客戶代號 000001\r\n"
                                                   "■ 「廠商資料管理」新增中的記錄\r\n\r\n輸入的內容記在：\r\n")
                                        + program.file(kept.first()));
        EXPECT_EQ(user.last().icon, ui::Icon::Exclamation);
        EXPECT_FALSE(program.exists(QString::fromLatin1(kUnsavedNote)));
    }
    {
        // No answer is scripted here: with the note gone, a second report must show nothing.
        testsupport::ScriptedResponder user;  // said once
        ReportUnsavedRecords();
        EXPECT_TRUE(user.messages.empty());
    }
    gProgramPath = saved;
}
