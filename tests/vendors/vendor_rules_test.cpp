// The vendor window's plain rules: list query, find condition, numbering, the widths the save measures, contact
// statements, checklist and entry rules, against a real database file where they touch one.
#include "core/Globals.h"
#include "platform/text/VbText.h"
#include "records/FieldTable.h"
#include "vendors/FactorFrm.h"
#include "vendors/VendorDb.h"
#include "vendors/VendorEntryRules.h"
#include "vendors/VendorFields.h"
#include "vendors/VendorList.h"
#include "vendors/VendorNumbering.h"
#include "vendors/VendorSave.h"

#include <gtest/gtest.h>

namespace {

class VendorRules : public testsupport::VendorDb {
protected:
    // Runs the statement with its bound parameters on gConn and returns RV111 of every row in the
    // order the query gives them, so the tests check the Order By as well as which rows match.
    static QStringList listed(const db::Statement& q)
    {
        db::Recordset rs;
        rs.Open(q.sql, gConn, db::adOpenDynamic, db::adLockOptimistic, q.params);
        QStringList out;
        while (!rs.Eof()) {
            out << rs.value(QStringLiteral("RV111")).toString();
            rs.MoveNext();
        }
        return out;
    }
};

}  // namespace

// The expected SQL strings are exact, spacing included. An empty code adds no RV110 test, and
// neither does a code of only blanks. A code is trimmed before binding, so " 001 " binds "001". A
// sort name without a column, such as "名稱", leaves no Order By and keeps the trailing blank after
// RV11.
TEST(VendorListQuery, StatementByCategoryExclusionAndSort)
{
    const struct {
        QString code;
        bool exclude;
        QString sort;
        QString sql;
        db::Params params;
    } cases[] = {
        {"", false, "廠商編號", "select *from RV11 Order By rv111", {}},
        {" ", true, "廠商簡稱",
         "select *from RV11 where  (廠商狀況 Is Null Or 廠商狀況 <> '已無往來') Order By rv112", {}},
        {"001", false, "類別編號", "select *from RV11 where RV110=? Order By rv110", {"001"}},
        {" 001 ", true, "廠商編號",
         "select *from RV11 where RV110=? And (廠商狀況 Is Null Or 廠商狀況 <> '已無往來') Order By rv111", {"001"}},
        {"", false, "名稱", "select *from RV11 ", {}},
    };
    // Both the text and the bound values must match; a code spliced into the text would pass
    // neither check.
    for (const auto& c : cases) {
        const db::Statement q = LinkGridData1Query(c.code, c.exclude, c.sort);
        EXPECT_EQ(q.sql, c.sql);
        EXPECT_EQ(q.params, c.params);
    }
}

// Rows from before the status column existed have no status: they stay in the list.
TEST_F(VendorRules, ExclusionKeepsVendorsWithoutStatusAndCodesAreBound)
{
    addVendor("001", "001-001", "甲", "現用廠商");
    addVendor("001", "001-002", "乙", "已無往來");
    addVendor("001", "001-003", "丙", QString());
    // A category with a quote in it shows that codes are bound, not pasted into the SQL.
    addVendor("0'1", "0'1-001", "丁", QString());
    EXPECT_EQ(listed(LinkGridData1Query("001", true, "廠商編號")), QStringList({"001-001", "001-003"}));
    EXPECT_EQ(listed(LinkGridData1Query("001", false, "廠商編號")), QStringList({"001-001", "001-002", "001-003"}));
    // With no category every code is listed; "0'1-001" comes first because the quote character
    // sorts before the digit.
    EXPECT_EQ(listed(LinkGridData1Query("", true, "廠商編號")), QStringList({"0'1-001", "001-001", "001-003"}));
    EXPECT_EQ(listed(LinkGridData1Query("0'1", true, "廠商編號")), QStringList({"0'1-001"}));
}

TEST(VendorFindCondition, TextAsShownAndValuesBound)
{
    // The blank value for RV113 is dropped, while the single space for RV114 is kept untrimmed.
    // The clauses join with "AND" and no space before it, in both the shown text and the SQL.
    const FindCondition c = BuildFindCondition({{"RV111", "A1"}, {"RV112", "abc"}, {"RV113", ""}, {"RV114", " "}},
                                               VendorFindWording());
    EXPECT_EQ(c.text, QStringLiteral("RV111 LIKE '%A1%'AND RV112 LIKE '%abc%'AND RV114 LIKE '% %'"));
    // The SQL carries one placeholder per kept field, and each bound value is wrapped in percent
    // signs.
    EXPECT_EQ(c.sql, QStringLiteral("RV111 LIKE ?AND RV112 LIKE ?AND RV114 LIKE ?"));
    EXPECT_EQ(c.params, db::Params({"%A1%", "%abc%", "% %"}));
    EXPECT_EQ(FindSubQuery(c).sql, QStringLiteral("select *from RV11 where ") + c.sql);
}

TEST_F(VendorRules, FindByShortNameWithAQuote)
{
    addVendor("001", "001-001", "O'Neil");
    addVendor("001", "001-002", "Neil");
    const FindCondition c = BuildFindCondition({{"RV112", "O'Ne"}}, VendorFindWording());
    // The shown text keeps the quote as typed. The query still finds "O'Neil" because the value is
    // bound, and "Neil" does not match "%O'Ne%".
    EXPECT_EQ(c.text, QStringLiteral("RV112 LIKE '%O'Ne%'"));
    EXPECT_EQ(listed(FindSubQuery(c)), QStringList({"001-001"}));
}

TEST_F(VendorRules, NextNumberFollowsTheGreatestNumericSerialOfTheCategory)
{
    // The category is trimmed, and a category with no vendors starts at serial 001.
    EXPECT_EQ(GetfactoryNewNo(" 003 "), QStringLiteral("003-001"));
    // Each step stores one more number and expects the greatest numeric serial plus one. Serials
    // are padded to three digits, so 009 gives 010, and a longer serial is not cut, so 999 gives
    // 1000. "12A" is not numeric, so 1000 stays the greatest and the next is 1001.
    const struct {
        QString stored;
        QString next;
    } steps[] = {
        {"003-001", "003-002"}, {"003-009", "003-010"}, {"003-099", "003-100"},
        {"003-999", "003-1000"}, {"003-1000", "003-1001"}, {"003-12A", "003-1001"},
    };
    for (const auto& s : steps) {
        addVendor("003", s.stored, "x");
        EXPECT_EQ(GetfactoryNewNo("003"), s.next) << s.stored.toStdString();
    }
    // Another category's numbers, and numbers without a hyphen, play no part.
    addVendor("004", "004-5000", "y");
    // "005" has no hyphen and no serial, so category 005 still starts at 005-001.
    addVendor("005", "005", "z");
    EXPECT_EQ(GetfactoryNewNo("005"), QStringLiteral("005-001"));
    // A quote in the category does not break the lookup: 0'6-004 leads to 0'6-005.
    addVendor("0'6", "0'6-004", "q");
    EXPECT_EQ(GetfactoryNewNo("0'6"), QStringLiteral("0'6-005"));
}

TEST(VendorSaveWidths, TheNumberToTheClosingDayWithoutTheCategoryName)
{
    using W = FactorFrm;
    // Each case fills one box and expects that box back from FirstTooWideBox, or -1 when every
    // checked box fits. The category code and name are not measured, so 11 characters pass there.
    // Sixteen characters fit the cheque term and last trade day but not the closing day. Remarks
    // take 150 of the CJK character and reject 151.
    const struct {
        int box;
        QString text;
        int tooWide;
    } cases[] = {
        {W::kCategoryCode, "12345678901", -1},
        {W::kCategoryName, "12345678901", -1},
        {W::kChequeTerm, QString(16, 'x'), -1},
        {W::kLastTradeDay, QString(16, 'x'), -1},
        {W::kNumber, "12345678901", W::kNumber},
        {W::kPayables, "123456789", W::kPayables},
        {W::kClosingDay, QString(16, 'x'), W::kClosingDay},
        {W::kRemarks, QString(150, QChar(0x5927)), -1},
        {W::kRemarks, QString(151, QChar(0x5927)), W::kRemarks},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstTooWideBox(VendorFields(), VendorWidthCheckedBoxes(),
                                  [&](int b) { return b == c.box ? c.text : QString(); }),
                  c.tooWide)
            << c.box;
}

// The contacts grid's statements: a stored contact updated by its key, a new one inserted (a
// quote stored as typed the first time), a new one without a name skipped, a removed one
// deleted; the delete of a vendor takes every contact of its trimmed number.
TEST_F(VendorRules, ContactStatementsWriteRowsBound)
{
    addContact("001-001", "舊");
    addContact("001-001", "刪");
    const QStringList keys = rows(QStringLiteral("Select 總序 From 廠商聯絡人 Order By 總序"));
    // The first row carries the key of the stored "舊" contact, so it becomes an update. The second
    // has no key and is inserted. The third has only a blank name and is skipped. The removed-key
    // list holds the "刪" contact, which is deleted.
    DetailRowSet contacts{{{"1", "王大明", "業務", "經理", "101", "02", "0912", "w@x.tw", "備", keys[0]},
                                {"2", "O'Neil", "", "", "", "", "", "", "", ""},
                                {"3", " ", "", "", "", "", "", "", "", ""}},
                               {keys[1].toLongLong()}};
    for (const db::Statement& s : DetailStatements(VendorContactsDef(), "001-001", contacts))
        gConn.Execute(s.sql, s.params);
    EXPECT_EQ(rows(QStringLiteral("Select 項次, 聯絡人, 部門, 職銜, 分機, 電話, 行動電話, e_mail, 備註, 廠商編號 "
                                  "From 廠商聯絡人 Order By 總序")),
              QStringList({"1|王大明|業務|經理|101|02|0912|w@x.tw|備|001-001", "2|O'Neil||||||||001-001"}));
    // The number is trimmed before binding, so every contact stored under "001-001" goes.
    const db::Statement del = VendorContactsDeleteStatement(" 001-001 ");
    gConn.Execute(del.sql, del.params);
    EXPECT_EQ(count(QStringLiteral("廠商聯絡人")), 0);
}

TEST(VendorReport, BrowseAndEditLinesThenTheEmptyBoxes)
{
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    auto all = [](int) { return QStringLiteral("x"); };
    // When not editing, the text is the two hints, each after a blank line, whatever the boxes
    // hold.
    EXPECT_EQ(VendorReportText(false, all),
              crlf2 + QStringLiteral("※ 要編輯資料,要先按修改按鈕") + crlf2 + QStringLiteral("※ 要新增資料,請直接按新增按鈕"));
    // While editing with only the category code and short name filled, the text has the
    // required-field hint and then one "◆" line for each of seven empty boxes, from the full name
    // to the closing day.
    const QString editing = VendorReportText(true, [](int b) {
        return b == FactorFrm::kCategoryCode || b == FactorFrm::kShortName ? QStringLiteral("x") : QString();
    });
    EXPECT_TRUE(editing.startsWith(crlf2 + QStringLiteral("※ 中文姓名以及編號一定要輸入才能存檔") + crlf2 +
                                   QStringLiteral("◆廠商全銜 未輸入")));
    EXPECT_TRUE(editing.endsWith(QStringLiteral("◆廠商狀況未輸入: 相關系統有時候不顯示非現用廠商") + crlf2 +
                                 QStringLiteral("◆廠商結帳日位輸入")));
    EXPECT_EQ(editing.count(QStringLiteral("◆")), 7);
}

// Enter from the number, following each box's next box or its pick list's, walks the cycle.
TEST(VendorEntry, EnterCycleArrowsAndPickLists)
{
    using W = FactorFrm;
    QList<int> cycle;
    int box = W::kNumber;
    do {
        cycle << box;
        // A box with a pick list moves on through the list's own next box; any other box follows
        // the Enter map.
        box = VendorPickOf(box) != VendorPick::None ? VendorPickNextBox(box) : VendorEnterMap()(box);
    } while (box != W::kNumber && cycle.size() < 40);
    EXPECT_EQ(cycle, QList<int>({W::kNumber, W::kShortName, W::kFullName, W::kContact, W::kPersonInCharge, W::kMobile,
                                 W::kTaxNumber, W::kPaymentMethod, W::kCompanyAddress, W::kFactoryAddress,
                                 W::kTelephone, W::kFax, W::kWebSite, W::kEmail, W::kRemarks, W::kPayables,
                                 W::kStatus, W::kTaxKind, W::kBankAccount, W::kClosingDay, W::kChequeTerm,
                                 W::kDueDay}));
    // The last trade day and the category code lie off the cycle, but Enter from either returns to
    // the number.
    EXPECT_EQ(VendorEnterMap()(W::kLastTradeDay), W::kNumber);
    EXPECT_EQ(VendorEnterMap()(W::kCategoryCode), W::kNumber);
    // -1 marks a direction in which the map gives no box.
    const struct {
        int box, up, down;
    } arrows[] = {
        {W::kCategoryCode, W::kNumber, W::kNumber},
        {W::kNumber, W::kNumber, W::kShortName},
        {W::kBankAccount, -1, W::kCompanyAddress},
        {W::kPaymentMethod, W::kTaxNumber, -1},
        {W::kRemarks, W::kEmail, W::kClosingDay},
        {W::kClosingDay, -1, -1},
        {W::kLastTradeDay, W::kTaxKind, -1},
    };
    for (const auto& a : arrows) {
        EXPECT_EQ(VendorUpMap()(a.box), a.up) << a.box;
        EXPECT_EQ(VendorDownMap()(a.box), a.down) << a.box;
    }
    // The expected items are those for gLangOffset 0, a global, so it is set before the lists are
    // read.
    gLangOffset = 0;
    EXPECT_EQ(VendorPickItems(W::kStatus).first(), QStringLiteral("尚未核准"));
    EXPECT_EQ(VendorPickItems(W::kClosingDay).size(), 31);
    EXPECT_EQ(VendorPickItems(W::kChequeTerm).last(), QStringLiteral("六個月"));
    EXPECT_EQ(VendorPickItems(W::kTaxKind), QStringList({"應稅", "內含", "零稅率"}));
}

TEST(VendorEntry, StockTextsKeysAndAddresses)
{
    gLangOffset = 0;
    using W = FactorFrm;
    // The address callback returns the given company address for any box it is asked about.
    const auto stock = [](int box, int key, const QString& companyAddress) {
        return StockTextFor(VendorStockTexts(), box, key, [&](int) { return companyAddress; });
    };
    EXPECT_EQ(stock(W::kFullName, Qt::Key_F3, ""), QStringLiteral("股份有限公司"));
    EXPECT_EQ(stock(W::kFullName, Qt::Key_F5, ""), QStringLiteral("科技股份有限公司"));
    EXPECT_EQ(stock(W::kCompanyAddress, Qt::Key_F4, ""), QStringLiteral("縣市區街路段巷弄號樓之"));
    // F5 in the factory address copies the company address. The same key in the company address
    // gives nothing.
    EXPECT_EQ(stock(W::kFactoryAddress, Qt::Key_F5, "台北市"), QStringLiteral("台北市"));
    EXPECT_FALSE(stock(W::kCompanyAddress, Qt::Key_F5, "台北市"));
    EXPECT_EQ(stock(W::kEmail, Qt::Key_F3, ""), QStringLiteral(".com.tw"));
    EXPECT_FALSE(stock(W::kContact, Qt::Key_F3, ""));

    EXPECT_TRUE(VendorBoxFull(QStringLiteral("大同電子股"), 10));  // five Chinese characters
    EXPECT_FALSE(VendorBoxFull(QStringLiteral("大同電子 "), 10));   // the blank is trimmed
    // A width of 0 never counts as full, however long the text.
    EXPECT_FALSE(VendorBoxFull(QString(400, 'x'), 0));
    // Backspace, carriage return and tab are dropped, while the plain space stays.
    EXPECT_EQ(PrintableOnly(QStringLiteral("a\bb\r\t c")), QStringLiteral("ab c"));

    EXPECT_EQ(WithScheme(" www.x.com.tw ", "http://"), QStringLiteral("http://www.x.com.tw"));
    EXPECT_EQ(WithScheme("https://x.tw", "http://"), QStringLiteral("https://x.tw"));
    EXPECT_EQ(WithScheme("a@x.tw", "mailto:"), QStringLiteral("mailto:a@x.tw"));
    EXPECT_EQ(WithScheme("MAILTO:a@x.tw", "mailto:"), QStringLiteral("MAILTO:a@x.tw"));
}
