// The employee window's plain rules: numbering, dates, identity checks, the save check, the
// list query and the checklist.
#include "staff/PersonnelRules.h"
#include "staff/PersonnelFrm.h"

#include "core/Globals.h"
#include "support/CustomerDb.h"

#include <QWidget>
#include <array>
#include <map>

using P = PersonnelFrm;

namespace {

class Employees : public testsupport::CustomerDb {
protected:
    // Inserts one RV17A row of department, number, name and date left, with an empty `left` stored
    // as NULL, so a row with no date left counts as still employed in the list tests.
    static void employee(const QString& dept, const QString& number, const QString& name = QStringLiteral("王小明"),
                         const QString& left = QString())
    {
        // Every value goes in as a bound parameter, so codes holding a quote, such as "A'1" and
        // "O'K", reach the table unchanged.
        gConn.Execute(QStringLiteral("Insert Into RV17A (RV17A0, RV17A1, RV17A2, RV17A13) Values (?, ?, ?, ?)"),
                      {dept, number, name, left.isEmpty() ? QVariant() : QVariant(left)});
    }
};

// Builds a BoxTextFn from a map of box index to text; any box missing from the map reads as an
// empty QString, so each case lists only the boxes it needs.
BoxTextFn Texts(std::map<int, QString> texts)
{
    // The map is captured by value, so the returned function stays valid after the argument is
    // gone.
    return [texts](int i) {
        const auto it = texts.find(i);
        return it == texts.end() ? QString() : it->second;
    };
}

}  // namespace

// The next number is one more than the greatest numeric serial of the department.
TEST_F(Employees, NextNumberWithinTheDepartment)
{
    // With no rows for the department the serial starts at 1, padded to three digits.
    EXPECT_EQ(GetWorkmanNewNo(gConn, "003"), QStringLiteral("003-001"));
    employee("003", "003-001");
    employee("003", "003-002");
    employee("003", "003-010");
    employee("004", "004-050");
    // The code is trimmed, " 003 " counting as "003"; 004-050 belongs to another department and is
    // ignored, so the greatest serial 010 gives 011.
    EXPECT_EQ(GetWorkmanNewNo(gConn, " 003 "), QStringLiteral("003-011"));
    employee("003", "003-099");
    EXPECT_EQ(GetWorkmanNewNo(gConn, "003"), QStringLiteral("003-100"));
    // Past 999 the serial keeps counting instead of repeating 1000.
    employee("003", "003-999");
    EXPECT_EQ(GetWorkmanNewNo(gConn, "003"), QStringLiteral("003-1000"));
    employee("003", "003-1000");
    EXPECT_EQ(GetWorkmanNewNo(gConn, "003"), QStringLiteral("003-1001"));
    // Numbers typed by hand without a serial do not count; a quote in a code is only a value.
    employee("A'1", "A'1");
    employee("A'1", "A'1-00X");
    EXPECT_EQ(GetWorkmanNewNo(gConn, "A'1"), QStringLiteral("A'1-001"));
    // With the flag false the text is only the department code and the separator, with no serial.
    EXPECT_EQ(NewWorkmanNumberText(gConn, "003", false), QStringLiteral("003-"));
}

TEST(PersonnelDates, NormalisedOrRefused)
{
    // A null expectation means ReadDate refuses the text: 2004 is a leap year but 2003 is not, a
    // two-digit year and unfilled mask underscores are refused, and "-" or "." separators are
    // accepted and padded to two digits.
    const std::pair<const char*, const char*> cases[] = {
        {"2004/2/5", "2004/02/05"}, {"2004/02/29", "2004/02/29"}, {"2004-2-29", "2004/02/29"},
        {" 2004.12.1 ", "2004/12/01"}, {"2004/2/30", nullptr},   {"2003/02/29", nullptr},
        {"2004/02/__", nullptr},    {"____/__/__", nullptr},    {"93/2/5", nullptr},
        {"2004/2", nullptr},        {"abc", nullptr},           {"2004/13/01", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        const auto date = ReadDate(QString::fromUtf8(text), kEmployeeDateForm);
        const auto result = date ? std::optional<QString>(DateText(*date)) : std::nullopt;
        if (expected)
            EXPECT_EQ(result.value_or(QStringLiteral("(none)")), QString::fromUtf8(expected)) << text;
        else
            EXPECT_FALSE(result.has_value()) << text;
    }
    // Today is fixed so the age is repeatable; 1980/12/31 gives 46 although that birthday has not
    // come by 12/10, so the tip is the difference of the years.
    const QDate today(2026, 12, 10);
    EXPECT_EQ(AgeTip("1980/12/31", kEmployeeDateForm, today), QStringLiteral("46 歲"));
    EXPECT_EQ(AgeTip("", kEmployeeDateForm, today), DateFormatTip());
    // Neither an empty date nor a year below 1000 gives an age; both give the format tip instead.
    EXPECT_EQ(AgeTip("0999/01/01", kEmployeeDateForm, today), DateFormatTip());
}

// iDCardNO chooses the check: 0 Taiwan, 1 Hong Kong, 2 mainland, anything else none.
TEST(PersonnelIdCheck, ModeChoosesTheValidator)
{
    // The expected messages below are the texts given at language offset 0.
    gLangOffset = 0;
    struct Case {
        int mode;
        const char* id;
        bool ok;
        const char* message;
    };
    // A message is compared only where one is given; modes 3 and 7 accept any text.
    const Case cases[] = {
        {0, "A123456789", true, nullptr},
        {0, "A123456788", false, "輸入錯誤，請再檢查。"},
        {0, "A323456789", false, "第二碼只能是數字 1(男) 或 2(女)。"},
        {0, "A12345678", false, "國民身份證號碼必須是十碼。"},
        {1, "A1234563", true, nullptr},
        {1, "A123456789", false, "香港身份證號碼必須是八碼。"},
        {2, "11010519491231002X", true, nullptr},
        {2, "110105194912310021", false, "驗證錯誤。"},
        {3, "anything", true, nullptr},
        {7, "A123", true, nullptr},
    };
    for (const Case& c : cases) {
        QString message;
        EXPECT_EQ(CheckIdNumber(c.mode, c.id, message), c.ok) << c.mode << " " << c.id;
        if (c.message)
            EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.id;
    }
}

// The save check: number prefix, the three dates, then the widths (title and e-nglish name are not width-tested).
TEST(PersonnelSaveCheck, PrefixDatesWidths)
{
    gLangOffset = 0;
    // Six Chinese characters count as 12 at two per character, over the Chinese name's limit of
    // 10, while the job title accepts the same text.
    const QString sixChinese = QStringLiteral("歐陽中華民國");
    struct Case {
        std::map<int, QString> texts;
        const char* message;
        int box;
    };
    // An empty message with box -1 means the save may go ahead. Date refusals name no box. A blank
    // birth date passes, and " 003" is trimmed before the prefix test. 26 Chinese characters count
    // 52, over the address limit of 50.
    const Case cases[] = {
        {{{P::kDeptCode, "003"}, {P::kNumber, "003-001"}, {P::kChineseName, "王"}}, "", -1},
        {{{P::kDeptCode, "003"}, {P::kNumber, "003001"}}, "編號的開頭必須是以部門編號+[_]", P::kNumber},
        {{{P::kDeptCode, "003"}, {P::kNumber, "004-001"}}, "編號的開頭必須是以部門編號+[_]", P::kNumber},
        {{{P::kDeptCode, "003"}, {P::kNumber, "X003-1"}}, "編號的開頭必須是以部門編號+[_]", P::kNumber},
        {{{P::kDeptCode, " 003"}, {P::kNumber, "003-1"}, {P::kBirthDate, "2004/2/30"}}, "日期欄位必須輸入正確", -1},
        {{{P::kDeptCode, "003"}, {P::kNumber, "003-1"}, {P::kLeaveDate, "2004/02/__"}}, "日期欄位必須輸入正確", -1},
        {{{P::kDeptCode, "003"}, {P::kNumber, "003-1"}, {P::kBirthDate, "  "}, {P::kHireDate, "2004/2/5"}}, "", -1},
        {{{P::kDeptCode, "003"}, {P::kNumber, "003-1"}, {P::kChineseName, sixChinese}}, "欄位資料過長,請不要超過10個字元(一個中文字算2個字元)", P::kChineseName},
        {{{P::kDeptCode, "003"}, {P::kNumber, "003-1"}, {P::kJobTitle, sixChinese}}, "", -1},
        {{{P::kDeptCode, "003"}, {P::kNumber, "003-1"}, {P::kRegisteredAddress, QString(26, QChar(0x8DEF))}},
         "欄位資料過長,請不要超過50個字元(一個中文字算2個字元)", P::kRegisteredAddress},
    };
    // The box lookup hands back the address of an element of this array, so the refused box is
    // checked by pointer; at() throws for an index of 18 or more.
    std::array<QWidget, 18> boxes;
    for (const Case& c : cases) {
        const std::optional<SaveRefusal> r =
            WorkmanBoxRefusal(Texts(c.texts), [&](int box) { return &boxes.at(size_t(box)); });
        EXPECT_EQ(r ? r->text : QString(), QString::fromUtf8(c.message)) << c.texts.at(P::kNumber).toStdString();
        EXPECT_EQ(r ? r->box : nullptr, c.box >= 0 ? &boxes.at(size_t(c.box)) : nullptr) << c.message;
        // Only refusals of a box after the number box carry the question icon; prefix and date
        // refusals carry none.
        EXPECT_EQ(r ? r->icon : ui::Icon::None, c.box > P::kNumber ? ui::Icon::Question : ui::Icon::None);
    }
    // A Chinese name of spaces alone leaves the save button disabled.
    EXPECT_FALSE(SaveButtonEnabled(Texts({{P::kDeptCode, "003"}, {P::kNumber, "003-001"}, {P::kChineseName, "  "}})));
    EXPECT_TRUE(SaveButtonEnabled(Texts({{P::kDeptCode, "003"}, {P::kNumber, "003-001"}, {P::kChineseName, "王"}})));
}

// The list: grouping x resigned x sort, the department code always a bound value.
TEST_F(Employees, ListQueryVariants)
{
    // Only 001-002 has a date left; 001-001 is named "B" and 001-002 "A".
    employee("001", "001-001", "B");
    employee("001", "001-002", "A", "2020/01/01");
    employee("002", "002-001", "丙");
    employee("O'K", "O'K-001", "丁");
    // Runs the statement with its bound parameters and gathers each row's number in the order
    // returned.
    auto names = [](const db::Statement& q) {
        db::Recordset rs;
        rs.Open(q.sql, gConn, db::adOpenStatic, db::adLockReadOnly, q.params);
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.value(QStringLiteral("RV17A1")).toString();
        return out;
    };
    // With grouping on, every department is listed whatever code is passed, and the employee with
    // a date left is left out unless the third argument is true.
    EXPECT_EQ(names(WorkmanListQuery(true, "001", false, false)), (QStringList{"001-001", "002-001", "O'K-001"}));
    EXPECT_EQ(names(WorkmanListQuery(true, "001", true, false)),
              (QStringList{"001-001", "001-002", "002-001", "O'K-001"}));
    // With grouping off only the given department is listed.
    EXPECT_EQ(names(WorkmanListQuery(false, "001", false, false)), QStringList{"001-001"});
    // The fourth argument changes the order: 001-002 (name "A") now comes before 001-001 (name
    // "B").
    EXPECT_EQ(names(WorkmanListQuery(false, "001", true, true)), (QStringList{"001-002", "001-001"}));
    EXPECT_EQ(names(WorkmanListQuery(false, "O'K", false, true)), QStringList{"O'K-001"});
    // Grouping on, resigned employees included and no code give a query with no filter at all.
    EXPECT_FALSE(WorkmanListQuery(true, "", true, true).sql.contains(QStringLiteral("where"), Qt::CaseInsensitive));
}

TEST(PersonnelChecklist, AdviceAndEmptyBoxes)
{
    // Each piece of advice and each missing box is preceded by this gap.
    const QString gap = QStringLiteral("\r\n\r\n");
    // The first argument true gives the must-enter advice; the Chinese name is missing from the
    // map, so it is listed as not entered.
    EXPECT_EQ(PersonnelChecklist(true, Texts({{P::kNumber, "003-001"}, {P::kIdNumber, "A1"}, {P::kPhone, "1"}, {P::kRegisteredAddress, "a"}, {P::kCurrentAddress, "b"}})),
              gap + "※ 中文姓名以及編號一定要輸入才能存檔" + gap + "◆ 中文姓名 未輸入");
    // The first argument false gives the edit and add advice instead, and a name of one space is
    // not listed as missing, only the absent current address.
    EXPECT_EQ(PersonnelChecklist(false, Texts({{P::kNumber, "x"}, {P::kChineseName, " "}, {P::kIdNumber, "A1"}, {P::kPhone, "1"}, {P::kRegisteredAddress, "a"}})),
              gap + "※ 要編輯資料,要先按修改按鈕" + gap + "※ 要新增資料,請直接按新增按鈕" + gap + "◆ 現在住址 未輸入");
}

TEST(PersonnelEntryRules, MovesAndAids)
{
    gLangOffset = 0;
    // A move returns the same box where no move up is possible, or -1 where there is none, as down
    // from the remarks; Enter wraps from the remarks back to the number.
    EXPECT_EQ(NextOnUp(BoxArray::Text1, P::kNumber), P::kNumber);
    EXPECT_EQ(NextOnUp(BoxArray::Text1, P::kEnglishName), P::kJobTitle);
    EXPECT_EQ(NextOnDown(BoxArray::Text1, P::kCurrentAddress), P::kRemarks);
    EXPECT_EQ(NextOnDown(BoxArray::Text1, P::kRemarks), -1);
    EXPECT_EQ(NextOnEnter(BoxArray::Text1, P::kRemarks), P::kNumber);
    EXPECT_EQ(NextOnEnter(BoxArray::Text1, P::kPhotoPath), -1);
    EXPECT_EQ(NextOnEnter(BoxArray::Text2, P::kBackground), P::kMarital);
    EXPECT_EQ(NextOnUp(BoxArray::Text2, P::kEmployment), P::kEmployment);
    EXPECT_EQ(NextOnDown(BoxArray::Text3, P::kBankAccount), P::kAllowance);
    // The text lookup returns the registered address for any box, which is what F5 copies.
    const auto stock = [](int box, int key, const QString& registeredAddress) {
        return StockTextFor(PersonnelStockTexts(), box, key, [&](int) { return registeredAddress; });
    };
    // F3 or F4 inserts the address wording into either address box; F5 copies the registered
    // address only into the current address, and a box with no stock text gives nothing.
    EXPECT_EQ(stock(P::kRegisteredAddress, Qt::Key_F3, ""), QStringLiteral("縣市區街路段巷弄號樓之"));
    EXPECT_EQ(stock(P::kCurrentAddress, Qt::Key_F4, ""), QStringLiteral("縣市區街路段巷弄號樓之"));
    EXPECT_EQ(stock(P::kEmail, Qt::Key_F3, ""), QStringLiteral(".com.tw"));
    EXPECT_EQ(stock(P::kCurrentAddress, Qt::Key_F5, "台北市"), QStringLiteral("台北市"));
    EXPECT_FALSE(stock(P::kRegisteredAddress, Qt::Key_F5, "台北市").has_value());
    EXPECT_FALSE(stock(P::kChineseName, Qt::Key_F3, "").has_value());
    // A blank list gives the three default grades; otherwise the text is trimmed at its ends and
    // inner blank lines stay.
    EXPECT_EQ(JobGradeListText("  "), QStringLiteral("正職職員\r\n約聘人員\r\n臨時人員"));
    EXPECT_EQ(JobGradeListText("經理\r\n\r\n課長 "), QStringLiteral("經理\r\n\r\n課長"));
}
