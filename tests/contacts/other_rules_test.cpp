// The personal-contact window's rules without the window: checklist, save checks, the find
// condition, the birthday reading and the key walks.
#include "contacts/OtherFields.h"
#include "contacts/OtherFindFrm.h"
#include "contacts/OtherFrm.h"
#include "contacts/OtherRules.h"
#include "contacts/OtherSave.h"
#include "core/Globals.h"
#include "core/numbering/Numbering.h"
#include "support/CustomerDb.h"
#include "support/Responder.h"

#include <QMap>
#include <gtest/gtest.h>

using testsupport::ScriptedResponder;
using B = OtherFrm::Box;

namespace {

// Builds the report text the checklist is expected to give: each line is preceded by a blank line
// written as two CRLF pairs, so {"a","b"} becomes "\r\n\r\na\r\n\r\nb". An empty list gives an
// empty string.
QString Lines(const QStringList& items)
{
    QString s;
    for (const QString& i : items)
        s += QStringLiteral("\r\n\r\n") + i;
    return s;
}

// Turns a box-to-text map into the reader the rules take. The map is captured by value, so the
// reader outlives its argument. QMap::value returns an empty QString for any box not in the map,
// which stands for an empty box.
BoxTextFn Texts(const QMap<int, QString>& m)
{
    return [m](int box) { return m.value(box); };
}

using ContactDb = testsupport::CustomerDb;

// Only the number and the Chinese name are given; every other column takes the table's own
// default.
void AddContact(const QString& number, const QString& name)
{
    gConn.Execute(QStringLiteral("Insert Into RV18A (RV18A1, RV18A2) Values (?, ?)"), {number, name});
}

// Reads the contact's 總序 so a check can be told "this is the contact being saved", not a different
// one.
qint32 SerialOf(const QString& number)
{
    return qint32(gConn.ExecuteQuery(QStringLiteral("Select 總序 From RV18A Where RV18A1 = ?"), {number})
                      .value(0)
                      .toLongLong());
}

}  // namespace

// Editing starts with one hint line and browsing with two. The number line appears only when the
// number box is empty. In these cases a phone of 4 characters and a mobile of 7 count as odd,
// while 5 and 8 pass. A single blank counts as a filled name here, though the save check at 383
// refuses it.
TEST(OtherReport, LinesFollowTheModeAndTheEmptyOrOddBoxes)
{
    const QString edit = QStringLiteral("※ 中文姓名以及編號一定要輸入才能存檔");
    const QString browse1 = QStringLiteral("※ 要編輯資料,要先按修改按鈕");
    const QString browse2 = QStringLiteral("※ 要新增資料,請直接按新增按鈕");
    const QString name = QStringLiteral("◆ 中文姓名 未輸入"), number = QStringLiteral("◆ 編號未輸入");
    const QString phone = QStringLiteral("◆ 電話 未輸入"), oddPhone = QStringLiteral("◆ 電話號碼很奇怪");
    const QString mobile = QStringLiteral("◆ 行動電話未輸入"), oddMobile = QStringLiteral("◆ 行動面話號碼很奇怪");
    const QString home = QStringLiteral("◆ 戶籍地址 未輸入"), now = QStringLiteral("◆ 現在住址 未輸入");
    const struct {
        bool editing;
        QMap<int, QString> boxes;
        QStringList lines;
    } cases[] = {
        {true, {{B::kNumber, "001"}}, {edit, name, phone, mobile, home, now}},
        {false, {}, {browse1, browse2, name, number, phone, mobile, home, now}},
        // Lengths count characters; blanks make a box non-empty.
        {true, {{B::kNumber, "001"}, {B::kChineseName, " "}, {B::kPhone, "1234"}, {B::kMobile, "0912345"}, {B::kRegisteredAddress, "台北"}, {B::kCurrentAddress, "台中"}},
         {edit, oddPhone, oddMobile}},
        {true, {{B::kNumber, "001"}, {B::kChineseName, "王"}, {B::kPhone, "12345"}, {B::kMobile, "09123456"}, {B::kRegisteredAddress, "a"}, {B::kCurrentAddress, "b"}}, {edit}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OtherReportText(c.editing, Texts(c.boxes)), Lines(c.lines)) << c.lines.join(',').toStdString();
}

// The save check trims blanks, so number or name made only of blanks counts as missing.
TEST(OtherSaveChecks, SaveNeedsANumberAndANameBeyondBlanks)
{
    EXPECT_TRUE(OtherSaveAllowed(Texts({{B::kNumber, "001"}, {B::kChineseName, "王"}})));
    EXPECT_FALSE(OtherSaveAllowed(Texts({{B::kNumber, "  "}, {B::kChineseName, "王"}})));
    EXPECT_FALSE(OtherSaveAllowed(Texts({{B::kNumber, "001"}, {B::kChineseName, " "}})));
}

TEST(OtherSaveChecks, WidthsFromTheFieldTableSexAndPictureBoxesSkipped)
{
    // This is a global that other tests may change, so it is fixed at 0 before the field table is
    // read.
    gLangOffset = 0;
    const struct {
        int box;
        QString text;
        int tooWide;
    } cases[] = {
        {B::kEnglishName, QString(25, QChar('a')), -1},
        {B::kEnglishName, QString(26, QChar('a')), B::kEnglishName},
        {B::kEnglishName, QString(13, QChar(0x738B)), B::kEnglishName},  // 13 Chinese characters: 26 bytes of 25
        {B::kChineseName, QStringLiteral("王大明小"), -1},  // 8 bytes
        {B::kChineseName, QStringLiteral("王大明小A"), B::kChineseName},
        {B::kSex, QStringLiteral("男男男男男男"), -1},  // the sex box takes no part
        {B::kPhotoFile, QString(400, QChar('p')), -1},  // nor a box without a limit
        {B::kRemarks, QString(128, QChar(0x738B)), B::kRemarks},
    };
    // Only the box under test has text. FirstTooWideBox gives -1 when nothing exceeds its width,
    // otherwise the offending box. Widths are counted in bytes: the 4 Chinese characters of the
    // name make 8 bytes and fit, and one more letter makes 9 and fails.
    for (const auto& c : cases)
        EXPECT_EQ(FirstTooWideBox(OtherFields(), OtherWidthBoxes(),
                                  [&](int box) { return box == c.box ? c.text : QString(); }),
                  c.tooWide)
            << c.box;
}

TEST_F(ContactDb, NumberHeldByAnotherContactIsRefusedWithTwoMessages)
{
    AddContact(QStringLiteral("001"), QStringLiteral("王"));
    {
        ScriptedResponder r;  // the check shows nothing: the save says it
        // The number is compared after trimming, so " 001 " collides with 001. A serial of 0 means
        // the contact is new.
        const auto refusal = OtherNumberTaken(QStringLiteral(" 001 "), 0);  // a new contact taking 001
        ASSERT_TRUE(refusal);
        EXPECT_EQ(QStringList({refusal->text, refusal->then}), QStringList({"編號重複001", "編號重複"}));
        EXPECT_TRUE(r.messages.empty());
    }
    // When the holder of the number is the contact itself, nothing is refused, and a free number
    // is never refused.
    EXPECT_FALSE(OtherNumberTaken(QStringLiteral("001"), SerialOf(QStringLiteral("001"))));  // its own
    EXPECT_FALSE(OtherNumberTaken(QStringLiteral("002"), 0));
}

// The empty table starts at "001". After 041 and 007 the next is 042: the highest number plus one,
// padded to three digits.
TEST_F(ContactDb, NextNumberIsThreeDigitsAtLeast)
{
    EXPECT_EQ(GetNextCode(gConn, QStringLiteral("RV18A"), QStringLiteral("RV18A1")), QStringLiteral("001"));
    AddContact(QStringLiteral("041"), QStringLiteral("王"));
    AddContact(QStringLiteral("007"), QStringLiteral("林"));
    EXPECT_EQ(GetNextCode(gConn, QStringLiteral("RV18A"), QStringLiteral("RV18A1")), QStringLiteral("042"));
}

TEST(OtherFind, ConditionJoinsFilledBoxesAndBindsTheirTexts)
{
    // An empty text drops its column. A blank-only text is kept and searched literally. Terms are
    // joined by " and  " with two spaces.
    const FindCondition c = BuildFindCondition(
        {{"類別", ""}, {"RV18A2", "王"}, {"RV18A3", "  "}, {"RV18A17", "台北"}}, OtherFindWording());
    EXPECT_EQ(c.text, QStringLiteral("RV18A2 LIKE '%王%' and  RV18A3 LIKE '%  %' and  RV18A17 LIKE '%台北%'"));
    // The sql form binds "%text%" parameters in place of the quoted literals that the text form
    // shows on the status line.
    EXPECT_EQ(c.sql, QStringLiteral("RV18A2 LIKE ? and  RV18A3 LIKE ? and  RV18A17 LIKE ?"));
    EXPECT_EQ(c.params, QVariantList({"%王%", "%  %", "%台北%"}));
    EXPECT_TRUE(BuildFindCondition({{"RV18A2", ""}}, OtherFindWording()).isEmpty());
}

// A quote is a character; "%" and "_" typed in a box match as wildcards.
TEST_F(ContactDb, FindConditionRunsWithQuotesAndWildcards)
{
    // Because the typed text is bound as a parameter, the quote in O'N needs no escaping. "_"
    // matches exactly one character, and "%" matches any run of characters.
    AddContact(QStringLiteral("001"), QStringLiteral("O'Neil"));
    AddContact(QStringLiteral("002"), QStringLiteral("Oxeil"));
    AddContact(QStringLiteral("003"), QStringLiteral("王"));
    auto found = [](const QString& typed) {
        const FindCondition c = BuildFindCondition({{"RV18A2", typed}}, OtherFindWording());
        db::Recordset rs = gConn.ExecuteQuery(
            QStringLiteral("select RV18A1 from RV18a Where ") + c.sql + QStringLiteral(" Order By RV18A1"), c.params);
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    };
    EXPECT_EQ(found(QStringLiteral("O'N")), QStringList({"001"}));
    EXPECT_EQ(found(QStringLiteral("O_eil")), QStringList({"002"}));
    EXPECT_EQ(found(QStringLiteral("O%il")), QStringList({"001", "002"}));
}

// The year must have four digits and be 1000 or later. Month and day take one or two digits, and
// "/" or "-" may be used but not mixed. Surrounding blanks are trimmed. The date must exist on the
// calendar, so 1900/02/29 fails because 1900 is no leap year, while 2000/02/29 passes.
TEST(OtherBirthday, FourDigitYearAndARealCalendarDate)
{
    const struct {
        const char* text;
        const char* stored;  // "" = not a date
    } cases[] = {
        {"2004/02/03", "2004/02/03"}, {"2008/9/3", "2008/09/03"}, {"2004-2-3", "2004/02/03"},
        {" 2000/02/29 ", "2000/02/29"},
        {"1900/02/29", ""},  {"2004/13/01", ""}, {"2004/02/30", ""}, {"93/02/03", ""},
        {"02/03/2004", ""},  {"2004/02", ""},    {"2004/2-3", ""},   {"20040203", ""},
        {"2004/002/03", ""}, {"abc", ""},        {"", ""},           {"0999/01/01", ""},
        {"2004.12.1", ""},
    };
    for (const auto& c : cases) {
        const auto d = ReadDate(QString::fromUtf8(c.text), kBirthdayForm);
        EXPECT_EQ(d ? DateText(*d) : QString(), QString::fromUtf8(c.stored)) << c.text;
    }
    // With the day given, born 2004/02/03 and already past that day in 2026, the age is 2026 -
    // 2004 = 22. An unreadable birthday gives the format hint instead.
    EXPECT_EQ(AgeTip(QStringLiteral("2004/02/03"), kBirthdayForm, QDate(2026, 12, 10)), QStringLiteral("22 歲"));
    EXPECT_TRUE(AgeTip(QStringLiteral("93/02/03"), kBirthdayForm, QDate(2026, 12, 10)).startsWith(QStringLiteral("日期輸入格式")));
}

TEST(OtherKeys, EnterUpDownAndFunctionKeys)
{
    // Enter walks number -> category -> Chinese name -> English name ... -> remarks -> number.
    QList<int> walk{B::kNumber};
    // 19 steps from box 1 give 20 entries, ending back at box 1, which shows that the walk closes
    // on itself.
    for (int i = 0; i < 19; ++i)
        walk << OtherEnterMap()(walk.last());
    EXPECT_EQ(walk, QList<int>({1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 1}));
    EXPECT_EQ(OtherBoxOnUp(B::kNumber, true), B::kNumber);
    // A result of -1 means the caret stays put. This happens while editing when the box above is
    // the sex box.
    EXPECT_EQ(OtherBoxOnUp(B::kRelationship, true), -1);  // onto the sex box while editing: stays
    EXPECT_EQ(OtherBoxOnUp(B::kRelationship, false), B::kSex);
    EXPECT_EQ(OtherDownMap()(B::kCurrentAddress), B::kRemarks);
    // The last box maps to itself on Down.
    EXPECT_EQ(OtherDownMap()(B::kRemarks), B::kRemarks);
    gLangOffset = 0;
    const auto text = [](int box) { return box == B::kRegisteredAddress ? QStringLiteral("台北市") : QStringLiteral("x"); };
    // F3 in the registered address gives fixed address characters. F5 in the current address
    // copies the registered address. Other key and box pairs give no text.
    EXPECT_EQ(StockTextFor(OtherStockTexts(), B::kRegisteredAddress, Qt::Key_F3, text), QStringLiteral("縣市區街路段巷弄號樓之"));
    EXPECT_EQ(StockTextFor(OtherStockTexts(), B::kCurrentAddress, Qt::Key_F5, text), QStringLiteral("台北市"));
    EXPECT_FALSE(StockTextFor(OtherStockTexts(), B::kRegisteredAddress, Qt::Key_F5, text).has_value());
    EXPECT_FALSE(StockTextFor(OtherStockTexts(), B::kCurrentAddress, Qt::Key_F4, text).has_value());
}
