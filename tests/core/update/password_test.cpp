/*
 * Tests CheckPassword's password-age rules and the change-password window against a throwaway .mdb
 * database that the fixture opens as gOutsideTables. The fixture seeds it with users whose last
 * change lies a known number of days before a pinned today. Dialogs go through a
 * ScriptedResponder, which hands out queued answers and records each message, modal window and
 * button set shown. The window tests fill the form's Text1 boxes, click its Command1 buttons or
 * send focus and key events, then read the stored row back through row(). gUserName is shared
 * state: CheckPassword fills it when the user agrees to a change, and the window takes its user
 * from it, so the fixture clears it around every test.
 */
#include "core/Globals.h"
#include "core/update/Password.h"
#include "core/update/變更密碼Frm.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedResponder;
using testsupport::TempDir;

namespace {

// Every age in these tests is counted back from this date, which SetUp installs as the program's
// today.
const QDate kToday(2026, 12, 10);

// Formats the date `days` before kToday as stored in the table, e.g. DaysAgo(51) gives
// "2026/10/20".
QString DaysAgo(int days)
{
    return kToday.addDays(-days).toString(QStringLiteral("yyyy/MM/dd"));
}

// A users table standing in for the one behind gOutsideTables, which the program never opens itself.
class PasswordTest : public ::testing::Test {
protected:
    // Holds the database file; it lives as long as the fixture, so each test gets a fresh table.
    TempDir dir;

    void SetUp() override
    {
        const QString path = dir.file(QStringLiteral("users.mdb"));
        // The date column is text, so rows can hold a missing, empty or unparseable date as well
        // as a real one.
        db::Connection::CreateDatabase(path, QStringLiteral("CREATE TABLE 權限主表 (姓名 Text(20), 密碼 Text(20), 變更日期 Text(10))"));
        gOutsideTables.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        // Seeded ages 50, 51, 60 and 61 sit on both sides of the two limits the expiry cases
        // probe; the last four rows cover a null date, an empty date, a non-date and a second
        // null.
        const struct {
            QString name, password;
            QVariant changed;
        } users[] = {
            {QStringLiteral("王小明"), QStringLiteral("pw50"), DaysAgo(50)},
            {QStringLiteral("陳大文"), QStringLiteral("pw51"), DaysAgo(51)},
            {QStringLiteral("林美玲"), QStringLiteral("pw60"), DaysAgo(60)},
            {QStringLiteral("張志強"), QStringLiteral("pw61"), DaysAgo(61)},
            {QStringLiteral("李四"), QStringLiteral("none"), QVariant()},
            {QStringLiteral("趙五"), QStringLiteral("blank"), QStringLiteral("")},
            {QStringLiteral("孫六"), QStringLiteral("junk"), QStringLiteral("不是日期")},
            {QStringLiteral("總管家"), QStringLiteral("boss"), QVariant()},
        };
        // Values are bound as parameters, so names and passwords go in exactly as written.
        for (const auto& u : users)
            gOutsideTables.Execute(QStringLiteral("INSERT INTO 權限主表 (姓名, 密碼, 變更日期) VALUES (?, ?, ?)"),
                             {u.name, u.password, u.changed});
        // Pins today so the ages seeded above stay fixed whatever day the suite runs.
        ui::SetToday(kToday);
        gUserName.clear();
    }
    void TearDown() override
    {
        // A null QDate hands today back to the program's real clock for later tests.
        ui::SetToday(QDate());
        gOutsideTables.Close();
        gUserName.clear();
    }

    // Hands CheckPassword local copies, so anything it does to its arguments stays inside this
    // helper.
    bool check(const QString& name, const QString& password, bool askToChange)
    {
        QString n = name, p = password;
        return CheckPassword(n, p, askToChange);
    }
    // Returns the stored password and change date for one user, in that order, as the window tests
    // compare them.
    QVariantList row(const QString& name)
    {
        db::Recordset rs;
        rs.Open(QStringLiteral("Select 密碼, 變更日期 From 權限主表 Where 姓名 = ?"), gOutsideTables, db::adOpenStatic,
                db::adLockReadOnly, {name});
        return {rs.value(0), rs.value(1)};
    }
};

}  // namespace

// Worked numbers: a 51-day-old password gets "expires in 9 days" (60 - 51), a 60-day-old one gets
// 0 days, and a 61-day-old one is refused. A null or empty date is refused with a different text,
// and a wrong password or an unknown name fails with no message at all.
TEST_F(PasswordTest, ExpiryRules)
{
    // The warning text; %1 is the number of days left before expiry.
    const QString soon = QStringLiteral("您的密碼將於%1天後到期,是否現在變更");
    const struct {
        QString name, password;
        bool askToChange, result;
        QString message;  // "" = none
    } cases[] = {
        {QStringLiteral("王小明"), QStringLiteral("pw50"), true, true, {}},
        {QStringLiteral("陳大文"), QStringLiteral("pw51"), true, true, soon.arg(9)},
        {QStringLiteral("陳大文"), QStringLiteral("pw51"), false, true, {}},
        {QStringLiteral("林美玲"), QStringLiteral("pw60"), true, true, soon.arg(0)},
        {QStringLiteral("張志強"), QStringLiteral("pw61"), true, false, QStringLiteral("密碼過期,請洽系統管理員")},
        {QStringLiteral("張志強"), QStringLiteral("pw61"), false, false, QStringLiteral("密碼過期,請洽系統管理員")},
        {QStringLiteral("李四"), QStringLiteral("none"), true, false, QStringLiteral("密碼過期或未設定,請洽系統管理員")},
        {QStringLiteral("趙五"), QStringLiteral("blank"), true, false, QStringLiteral("密碼過期或未設定,請洽系統管理員")},
        {QStringLiteral("孫六"), QStringLiteral("junk"), true, true, soon.arg(9)},
        {QStringLiteral("總管家"), QStringLiteral("boss"), true, true, {}},
        {QStringLiteral("王小明"), QStringLiteral("wrong"), true, false, {}},
        {QStringLiteral("nobody"), QStringLiteral("pw50"), true, false, {}},
        {QStringLiteral("' OR '1'='1"), QStringLiteral("' OR '1'='1"), true, false, {}},
        {QStringLiteral("王小明"), QStringLiteral("x' OR 密碼 <> '"), true, false, {}},
    };
    // Each case gets its own responder, so an unanswered or unexpected message stays with that
    // case.
    for (const auto& c : cases) {
        ScriptedResponder r;
        // Only cases that expect a message queue an answer. No declines the change, so gUserName
        // is never set here.
        if (!c.message.isEmpty())
            r.answer(ui::Answer::No);
        EXPECT_EQ(check(c.name, c.password, c.askToChange), c.result) << c.name.toStdString();
        EXPECT_EQ(r.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name.toStdString();
        // The warning is a Yes/No question; the refusal messages are not checked for buttons.
        if (!r.messages.empty() && c.message.startsWith(QStringLiteral("您的")))
            EXPECT_EQ(r.last().buttons, ui::Buttons::YesNo);
    }
    // After every case was declined or refused, no user has been taken on as the one changing a
    // password.
    EXPECT_TRUE(gUserName.isEmpty());
}

// Saying Yes to the warning makes CheckPassword open the change window modally. The handler reads
// the user box from that window and returns 0 to close it.
TEST_F(PasswordTest, AgreeingToChangeOpensTheWindowForThatUser)
{
    ScriptedResponder r;
    r.answer(ui::Answer::Yes);
    QString seenUser;
    r.modal([&](QDialog* d) {
        seenUser = static_cast<變更密碼Frm*>(d)->Text1[變更密碼Frm::kUser]->text();
        return 0;
    });
    EXPECT_TRUE(check(QStringLiteral("陳大文"), QStringLiteral("pw51"), true));
    EXPECT_EQ(gUserName, QStringLiteral("陳大文"));
    EXPECT_EQ(seenUser, QStringLiteral("陳大文"));
    // Exactly one modal window was opened for the accepted warning.
    EXPECT_EQ(r.modals.size(), 1u);
}

// After a change the row holds the new password and today's date, so the next check counts from 0
// days.
TEST_F(PasswordTest, ChangingThePasswordStartsTheCountAgain)
{
    gUserName = QStringLiteral("陳大文");
    變更密碼Frm w;
    EXPECT_EQ(w.Text1[變更密碼Frm::kUser]->text(), QStringLiteral("陳大文"));
    w.Text1[變更密碼Frm::kOld]->setText(QStringLiteral("pw51"));
    w.Text1[變更密碼Frm::kNew]->setText(QStringLiteral("新密碼1"));
    // With only one new box filled the change button stays disabled, and Label1[4] reports the
    // mismatch.
    EXPECT_FALSE(w.Command1[變更密碼Frm::kChange]->isEnabled());
    EXPECT_EQ(w.Label1[4]->text(), QStringLiteral("密碼不符"));
    w.Text1[變更密碼Frm::kNewAgain]->setText(QStringLiteral("新密碼1"));
    EXPECT_TRUE(w.Command1[變更密碼Frm::kChange]->isEnabled());
    EXPECT_EQ(w.Label1[4]->text(), QStringLiteral("密碼相符"));

    // The window is shown first so the later check can prove the click hid it again.
    w.show();
    ScriptedResponder r;
    r.answer(ui::Answer::OK);
    w.Command1[變更密碼Frm::kChange]->click();
    EXPECT_EQ(r.texts(), QStringList{QStringLiteral("您的密碼已經變更")});
    EXPECT_FALSE(w.isVisible());
    // The date written is kToday in the table's yyyy/MM/dd form.
    EXPECT_EQ(row(QStringLiteral("陳大文")), (QVariantList{QStringLiteral("新密碼1"), QStringLiteral("2026/12/10")}));

    ScriptedResponder quiet;  // 0 days old now: no question
    EXPECT_TRUE(check(QStringLiteral("陳大文"), QStringLiteral("新密碼1"), true));
}

// A wrong old password, a quote-laden old password or two differing new passwords must each leave
// the row as seeded. Each case clicks one of the two buttons by index, and in every case the
// window ends hidden.
TEST_F(PasswordTest, NothingIsStoredWithoutTheRightOldPasswordOrMatchingNewOnes)
{
    gUserName = QStringLiteral("陳大文");
    const struct {
        QString old, fresh, again;
        int button;
        QString message;
    } cases[] = {
        {QStringLiteral("bad"), QStringLiteral("n1"), QStringLiteral("n1"), 0, QStringLiteral("原密碼錯誤")},
        {QStringLiteral("' OR '1'='1"), QStringLiteral("n1"), QStringLiteral("n1"), 0, QStringLiteral("原密碼錯誤")},
        {QStringLiteral("pw51"), QStringLiteral("n1"), QStringLiteral("n2"), 0, QStringLiteral("密碼不符合")},
        {QStringLiteral("pw51"), QStringLiteral("n1"), QStringLiteral("n2"), 1, QStringLiteral("密碼不符合")},
        {QStringLiteral("pw51"), QStringLiteral("n1"), QStringLiteral("n1"), 1, {}},
    };
    for (const auto& c : cases) {
        變更密碼Frm w;
        w.Text1[變更密碼Frm::kOld]->setText(c.old);
        w.Text1[變更密碼Frm::kNew]->setText(c.fresh);
        w.Text1[變更密碼Frm::kNewAgain]->setText(c.again);
        w.show();
        ScriptedResponder r;
        if (!c.message.isEmpty())
            r.answer(ui::Answer::OK);
        // A disabled button cannot be clicked; its click handler is what runs if it were.
        w.Command1[c.button]->setEnabled(true);
        w.Command1[c.button]->click();
        EXPECT_EQ(r.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.old.toStdString();
        EXPECT_FALSE(w.isVisible());
        // The row keeps its seeded password and its 51-day-old date after every case.
        EXPECT_EQ(row(QStringLiteral("陳大文")), (QVariantList{QStringLiteral("pw51"), DaysAgo(51)}));
    }
}

// The old password is checked each time its box loses focus, and the window closes on the third
// wrong entry. A right entry shows nothing; wrong entries "a" and "b" each show a message but keep
// the window open.
TEST_F(PasswordTest, TheThirdWrongOldPasswordClosesTheWindow)
{
    gUserName = QStringLiteral(" 王小明 ");  // trimmed for the check
    變更密碼Frm w;
    w.show();
    ScriptedResponder r;
    // Three OK answers, one for each wrong entry expected below.
    r.answer(ui::Answer::OK).answer(ui::Answer::OK).answer(ui::Answer::OK);
    // Sets the old-password text, then sends a focus-out event straight to that box, which is what
    // triggers the check.
    auto leave = [&](const QString& typed) {
        w.Text1[變更密碼Frm::kOld]->setText(typed);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w.Text1[變更密碼Frm::kOld], &out);
    };
    leave(QStringLiteral("pw50 "));  // right, once trimmed
    EXPECT_TRUE(r.messages.empty());
    leave(QStringLiteral("a"));
    leave(QStringLiteral("b"));
    EXPECT_TRUE(w.isVisible());
    // The third wrong entry gives the third message and closes the window.
    leave(QStringLiteral("c"));
    EXPECT_EQ(r.texts(), QStringList(3, QStringLiteral("密碼錯誤")));
    EXPECT_FALSE(w.isVisible());
}

// Return in each password box moves focus to the next one, and from the last box back to the
// first.
TEST_F(PasswordTest, EnterMovesAroundTheThreePasswordBoxes)
{
    變更密碼Frm w;
    w.show();
    // The window must be active for setFocus and focusWidget to reflect the key handling.
    QApplication::setActiveWindow(&w);
    const struct {
        int from, to;
    } cases[] = {{變更密碼Frm::kOld, 變更密碼Frm::kNew}, {變更密碼Frm::kNew, 變更密碼Frm::kNewAgain},
                 {變更密碼Frm::kNewAgain, 變更密碼Frm::kOld}};
    ScriptedResponder r;
    r.allowUnused().answer(ui::Answer::OK);  // leaving the old-password box checks it
    for (const auto& c : cases) {
        w.Text1[c.from]->setFocus();
        // Leaving the empty old-password box may raise a wrong-password message, which the queued
        // OK answers.
        QTest::keyClick(w.Text1[c.from], Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w.Text1[c.to]) << c.from;
    }
}
