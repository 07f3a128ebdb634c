// The customer save and delete without the window: the checks, the detail statements and the
// one transaction, against a real database file.
#include "core/Globals.h"
#include "customers/CustomFrom.h"
#include "customers/CustomerEntryRules.h"
#include "customers/CustomerSave.h"
#include "platform/db/Db.h"
#include "support/CustomerDb.h"

#include <gtest/gtest.h>

namespace {

// Adds readers for the two detail tables to the shared customer database fixture, which supplies
// gConn, rows() and the file path. Each reader returns one string per row with the selected
// columns joined by '|'. The rows are ordered by 序號, so the expectations below follow insertion
// order.
class SaveDb : public testsupport::CustomerDb {
protected:
    static QStringList contacts()
    {
        // The column order is RV12A0 through RV12A6 with 稱謂 and 備註 placed between them. The save
        // test shows that grid column 7 (Skype) lands in RV12A4, column 5 (mobile) in RV12A5 and
        // column 6 in RV12A6.
        return rows(QStringLiteral("Select RV12A0, RV12A1, 稱謂, RV12A2, RV12A3, RV12A4, RV12A5, RV12A6, 備註 "
                                   "From RV12A Order By 序號"));
    }
    static QStringList deliveries()
    {
        return rows(QStringLiteral("Select RV12B0, 送貨名稱, RV12B2, RV12B3, RV12B4, RV12B5, RV12B6 From RV12B Order By 序號"));
    }
    // Finds the stored key of a detail row by its name, so tests can send that key back as an
    // existing row. It returns an empty QString when no row matches and the first row read when
    // several do. The table and column are spliced into the SQL text, so only the fixed names used
    // here go in; the name itself is a bound parameter.
    static QString keyOf(const QString& table, const QString& nameColumn, const QString& name)
    {
        db::Recordset rs = gConn.ExecuteQuery(
            QStringLiteral("Select 序號 From %1 Where %2 = ?").arg(table, nameColumn), {name});
        return rs.Eof() ? QString() : rs.value(0).toString();
    }
};

}  // namespace

// Each case gives the texts of some boxes, and any other box reads as an empty QString. The
// expected message lists each missing field with a trailing CRLF, in box order. A short name of
// only spaces counts as missing, and a complete entry gives an empty message.
TEST(CustomerSaveChecks, MissingFieldsInOneMessageInBoxOrder)
{
    // The global is reset here because the expected texts below depend on it being 0, whatever an
    // earlier test left in it.
    gLangOffset = 0;
    using W = CustomFrom;
    const struct {
        QMap<int, QString> texts;
        QString message;
    } cases[] = {
        {{}, "客戶代號必須輸入\r\n客戶簡稱必須輸入\r\n客戶全銜必須輸入\r\n客戶電話必須輸入\r\n負責的業務必須輸入\r\n"},
        {{{W::kCode, "000001"}, {W::kShortName, "  "}, {W::kFullName, "大同股份有限公司"}, {W::kTelephone, "02"},
          {W::kSalesperson, "王"}},
         "客戶簡稱必須輸入\r\n"},
        {{{W::kCode, "000001"}, {W::kShortName, "大同"}, {W::kFullName, "大同股份有限公司"}, {W::kTelephone, "02"},
          {W::kSalesperson, "王"}},
         ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissingFieldsMessage([&](int box) { return c.texts.value(box); }), c.message);
}

// FirstTooWideBox returns the first measured box whose byte width exceeds its limit, or -1. A
// Chinese character counts as two bytes, so six of them make 12, which is over the short name's
// 10. Only boxes up to the closing day are in WidthCheckedBoxes. That is why a 24-byte grade and a
// 600-byte remark still give -1.
TEST(CustomerSaveChecks, WidthsCountChineseAsTwoBytesFromTheCodeToTheClosingDay)
{
    gLangOffset = 0;
    using W = CustomFrom;
    const struct {
        int box;
        QString text;
        int tooWide;
    } cases[] = {
        {W::kShortName, "大同電子股份", W::kShortName},    // six Chinese characters: 12 bytes of 10
        {W::kShortName, "大同電子股", -1},                 // 10 bytes
        {W::kCode, "ABCDEFGHIJKLMNO", W::kCode},           // 15 of 14
        {W::kClosingDay, "12345678901", W::kClosingDay},
        {W::kGrade, "潛在新客戶潛在新客戶潛在", -1},        // boxes past the closing day are not measured here
        {W::kRemarks, QString(300, QChar(0x5927)), -1},
    };
    // Only the case's own box has text; every other box is empty, so no other box can be the one
    // reported.
    for (const auto& c : cases)
        EXPECT_EQ(FirstTooWideBox(CustomerFields(), WidthCheckedBoxes(),
                                  [&](int box) { return box == c.box ? c.text : QString(); }),
                  c.tooWide)
            << c.box;
    // The limit passed in is written into the message.
    EXPECT_EQ(TooWideMessage(10), QStringLiteral("'欄位資料過長,請不要超過10個字元(一個中文字算2個字元)"));
    EXPECT_EQ(SaveWidthTitle(), QStringLiteral("取消存檔"));
}

// A first save inserts the named rows; a second one updates stored rows by key (grid column 5 is
// the mobile number, 7 the Skype name), inserts the new named row, skips a new blank one, keeps a
// stored row whose name was blanked, and deletes the removed keys.  Quotes are stored as typed.
TEST_F(SaveDb, DetailRowsInsertUpdateAndDeleteByKey)
{
    // A DetailRowSet holds the grid rows and the keys removed from the grid. These rows have nine
    // cells and no key, so each is new. Cell 0 is only the row number and is not stored. Row 3 has
    // a name of one space, so it counts as blank and is not inserted.
    DetailRowSet man{{{"1", "王大明", "先生", "經理", "101", "0912", "w@x.tw", "wang.skype", "老客戶"},
                      {"2", "林淑芬", "", "會計", "102", "", "", "", ""},
                      {"3", " ", "", "", "", "", "", "", ""}},
                     {}};
    DetailRowSet dlv{{{"1", "大同總公司", "王", "02-1", "02-2", "台北市", "後門"}}, {}};
    // Empty callbacks are accepted for both hooks. The later tests show that the fifth runs before
    // the customer write and the sixth is the customer write.
    SaveOutcome first = SaveCustomerRows(gConn, "000001", man, dlv, {}, {});
    ASSERT_TRUE(first.saved) << first.message.toStdString();
    EXPECT_EQ(contacts(), (QStringList{"000001|王大明|先生|經理|101|wang.skype|0912|w@x.tw|老客戶",
                                       "000001|林淑芬||會計|102||||"}));
    EXPECT_EQ(deliveries(), QStringList{"000001|大同總公司|王|02-1|02-2|台北市|後門"});

    // These keys are read back so that the second save can address the stored rows by key (cell 9
    // for contacts, cell 7 for deliveries).
    const QString wang = keyOf("RV12A", "RV12A1", "王大明");
    const QString lin = keyOf("RV12A", "RV12A1", "林淑芬");
    const QString head = keyOf("RV12B", "送貨名稱", "大同總公司");
    // The rows are, in order: Wang's row with its key and a blanked name, which is still updated
    // and kept; a new named row whose quote must survive the SQL; and a new blank row, which is
    // skipped. Lin's key is listed as removed, so that row is deleted.
    DetailRowSet man2{{{"1", "", "先生", "經理", "101", "0912", "w@x.tw", "wang.skype", "老客戶", wang},
                       {"2", "O'Neil", "Mr", "", "", "", "", "", "", ""},
                       {"3", "", "", "", "", "", "", "", "", ""}},
                      {lin.toLongLong()}};
    DetailRowSet dlv2{{{"1", "大同倉庫", "", "", "", "新北市", "", head}}, {}};
    // The save uses a different code from the first one. The expectations show that updated and
    // inserted rows all carry 000009, so rows updated by key also take the new code.
    SaveOutcome second = SaveCustomerRows(gConn, "000009", man2, dlv2, {}, {});
    ASSERT_TRUE(second.saved) << second.message.toStdString();
    EXPECT_EQ(contacts(), (QStringList{"000009||先生|經理|101|wang.skype|0912|w@x.tw|老客戶",
                                       "000009|O'Neil|Mr||||||"}));
    // Updating by key overwrites every column, so the cells left empty now clear the contact,
    // phones and note stored before.
    EXPECT_EQ(deliveries(), QStringList{"000009|大同倉庫||||新北市|"});
}

// Any failure inside the transaction leaves every table as it was and says nothing was saved:
// a refused customer row after the detail statements ran, and a database another process holds.
TEST_F(SaveDb, FailureRollsEverythingBack)
{
    // The stored contact is written directly, outside SaveCustomerRows, so its key exists before
    // the failing save.
    gConn.Execute(QStringLiteral("Insert Into RV12A (RV12A0, RV12A1) Values ('000001', '王大明')"));
    const QString wang = keyOf("RV12A", "RV12A1", "王大明");
    const DetailRowSet man{{{"1", "王小明", "", "", "", "", "", "", "", wang}, {"2", "林淑芬", "", "", "", "", "", "", "", ""}},
                           {}};
    const DetailRowSet dlv{{{"1", "倉庫", "", "", "", "", ""}}, {}};
    bool before = false;
    // The detail statements run first: Wang's row is renamed and Lin's row inserted. Then the
    // customer callback throws DbError 3022. The outcome carries that number and a message ending
    // in the not-saved line, and the transaction is closed again. Both detail changes are rolled
    // back, so the table holds only the seeded row.
    SaveOutcome refused = SaveCustomerRows(gConn, "000001", man, dlv, [&] { before = true; },
                                           [] { throw db::DbError(3022, QStringLiteral("duplicate")); });
    EXPECT_TRUE(before);
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.errorNumber, 3022);
    EXPECT_EQ(refused.message, QStringLiteral("這個編號（或其他不能重複的資料）已經存在。請改用另一個編號再存檔。"
                                              "（錯誤代號: 3022）\r\n資料並未存檔。"));
    EXPECT_FALSE(gConn.InTransaction());
    EXPECT_EQ(contacts(), QStringList{"000001|王大明|||||||"});
    EXPECT_TRUE(deliveries().isEmpty());

    // A second connection on the same file keeps a transaction open with a pending insert into
    // RV12B. The save on gConn then fails with 3260 and changes nothing. The other transaction is
    // rolled back afterwards, which keeps its row out of the later checks.
    db::Connection other;
    other.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    other.BeginTrans();
    other.Execute(QStringLiteral("Insert Into RV12B (RV12B0, 送貨名稱) Values ('X', 'Y')"));
    SaveOutcome locked = SaveCustomerRows(gConn, "000001", man, dlv, {}, {});
    other.RollbackTrans();
    EXPECT_FALSE(locked.saved);
    EXPECT_EQ(locked.errorNumber, 3260);
    EXPECT_TRUE(locked.message.endsWith(gCrLf + QStringLiteral("資料並未存檔。")));
    EXPECT_EQ(contacts(), QStringList{"000001|王大明|||||||"});
}

// Another computer on the shared data folder deleted a contact (or a delivery address) after
// this window read it: changing or removing that row is refused as a whole, never "saved".
TEST_F(SaveDb, DetailRowDeletedByAnotherUserRefusesTheSave)
{
    // Seeds one contact and one address. The second connection then deletes both outside any
    // transaction, so the keys read here no longer exist when each case saves.
    gConn.Execute(QStringLiteral("Insert Into RV12A (RV12A0, RV12A1) Values ('000001', '王大明')"));
    gConn.Execute(QStringLiteral("Insert Into RV12B (RV12B0, 送貨名稱) Values ('000001', '倉庫')"));
    const QString wang = keyOf("RV12A", "RV12A1", "王大明");
    const QString store = keyOf("RV12B", "送貨名稱", "倉庫");
    db::Connection other;
    other.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    other.Execute(QStringLiteral("Delete From RV12A"));
    other.Execute(QStringLiteral("Delete From RV12B"));
    const DetailRowSet newMan{{{"1", "林淑芬", "", "", "", "", "", "", "", ""}}, {}};
    // A default DetailRowSet has no rows and no removed keys, so that table gets no statements.
    const DetailRowSet noRows;
    const struct {
        const char* what;
        DetailRowSet man, dlv;
    } cases[] = {
        {"contact changed", {{{"1", "王小明", "", "", "", "", "", "", "", wang}}, {}}, noRows},
        {"contact removed", {{}, {wang.toLongLong()}}, noRows},
        {"address changed", newMan, {{{"1", "新倉庫", "", "", "", "", "", store}}, {}}},
        {"address removed", newMan, {{}, {store.toLongLong()}}},
    };
    // Every case ends in 3197, and the customer callback is never reached, so the stale-key check
    // fails before the customer row is written. In the address cases, the new contact from newMan
    // is rolled back too, which leaves both tables empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool customerWritten = false;
        const SaveOutcome out = SaveCustomerRows(gConn, "000001", c.man, c.dlv, {}, [&] { customerWritten = true; });
        EXPECT_FALSE(out.saved);
        EXPECT_FALSE(customerWritten);
        EXPECT_EQ(out.errorNumber, 3197);
        EXPECT_TRUE(out.message.endsWith(gCrLf + QStringLiteral("資料並未存檔。")));
        EXPECT_FALSE(gConn.InTransaction());
        EXPECT_TRUE(contacts().isEmpty());
        EXPECT_TRUE(deliveries().isEmpty());
    }
}

// Both codes get one contact and one address, so the test can show that only rows of the deleted
// code go.
TEST_F(SaveDb, DeleteRemovesTheDetailsOfTheCodeOnlyOrNothing)
{
    gConn.Execute(QStringLiteral("Insert Into RV12 (RV120, RV121) Values ('000001', '大同')"));
    for (const char* code : {"000001", "000002"}) {
        gConn.Execute(QStringLiteral("Insert Into RV12A (RV12A0, RV12A1) Values (?, '王')"), {QString::fromUtf8(code)});
        gConn.Execute(QStringLiteral("Insert Into RV12B (RV12B0, 送貨名稱) Values (?, '倉')"), {QString::fromUtf8(code)});
    }
    // The callback deletes the customer row and then throws 3260. The whole transaction is rolled
    // back, so the customer row and both codes' details are still there. The message ends with the
    // delete-specific line instead of the save one.
    DeleteOutcome failed = DeleteCustomerRows(gConn, "000001", [] {
        gConn.Execute(QStringLiteral("Delete From RV12 Where RV120 = '000001'"));
        throw db::DbError(3260, QStringLiteral("locked"));
    });
    EXPECT_FALSE(failed.deleted);
    EXPECT_EQ(failed.message, QStringLiteral("資料庫正被另一部電腦或另一個程式使用，暫時無法寫入。請稍後再試一次。"
                                             "（錯誤代號: 3260）\r\n刪除失敗，資料並未刪除。"));
    EXPECT_EQ(rows("Select RV120 From RV12"), QStringList{"000001"});
    EXPECT_EQ(contacts().size(), 2);

    // When the callback succeeds, the customer row and the details of 000001 are gone, and those
    // of 000002 stay.
    DeleteOutcome done = DeleteCustomerRows(gConn, "000001", [] {
        gConn.Execute(QStringLiteral("Delete From RV12 Where RV120 = '000001'"));
    });
    EXPECT_TRUE(done.deleted);
    EXPECT_TRUE(rows("Select RV120 From RV12").isEmpty());
    EXPECT_EQ(contacts(), QStringList{"000002|王|||||||"});
    EXPECT_EQ(deliveries(), QStringList{"000002|倉|||||"});
}

// Each map turns a box into the box that Enter, Down or Up moves to, and -1 means no move.
// Examples: Enter on the remarks wraps to the short name, and Down from the grade goes back to the
// short name.
TEST(CustomerEntryRules, EnterAndArrowMaps)
{
    using W = CustomFrom;
    const struct {
        int box, enter, down, up;
    } cases[] = {
        {W::kCode, W::kShortName, W::kShortName, W::kShortName},
        {W::kShortName, W::kFullName, W::kFullName, W::kCode},
        {W::kFullName, W::kCategory, W::kTelephone, W::kShortName},
        {W::kInvoiceAddress, W::kWebSite, W::kSalesperson, W::kCompanyAddress},
        {W::kReceivables, W::kClosingDay, W::kClosingDay, W::kSalesperson},
        {W::kGrade, W::kBillingCode, W::kShortName, W::kClosingDay},
        {W::kWebSite, W::kCategory, W::kRemarks, W::kGrade},
        {W::kRemarks, W::kShortName, -1, -1},
        {W::kCategory, W::kSalesperson, W::kBillingMethod, W::kInvoiceStatus},
        {W::kPaymentDays, W::kFullName, W::kAccount, W::kPaymentTerms},
        {W::kAccount, W::kFullName, -1, W::kPaymentDays},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CustomerEnterMap()(c.box), c.enter) << c.box;
        EXPECT_EQ(CustomerDownMap()(c.box), c.down) << c.box;
        EXPECT_EQ(CustomerUpMap()(c.box), c.up) << c.box;
    }
}

TEST(CustomerEntryRules, StockTextsClosingDayAndCodes)
{
    gLangOffset = 0;
    using W = CustomFrom;
    const struct {
        int box, key;
        std::optional<QString> text;
    } keys[] = {
        {W::kFullName, Qt::Key_F3, "股份有限公司"},
        {W::kFullName, Qt::Key_F4, "有限公司"},
        {W::kFullName, Qt::Key_F5, "科技股份有限公司"},
        {W::kCompanyAddress, Qt::Key_F3, "縣市區街路段巷弄號樓之"},
        {W::kCompanyAddress, Qt::Key_F4, "縣市區街路段巷弄號樓之"},
        {W::kCompanyAddress, Qt::Key_F5, std::nullopt},
        {W::kInvoiceAddress, Qt::Key_F5, "台北市中山北路"},
        {W::kWebSite, Qt::Key_F3, ".com.tw"},
        {W::kWebSite, Qt::Key_F4, std::nullopt},
        {W::kShortName, Qt::Key_F3, std::nullopt},
    };
    // StockTextFor gives the stock text for a box and function key, or nullopt when none is set.
    // F5 in the invoice address returns what the supplied reader gives, here the same text for any
    // box.
    for (const auto& k : keys)
        EXPECT_EQ(StockTextFor(CustomerStockTexts(), k.box, k.key, [](int) { return QStringLiteral("台北市中山北路"); }),
                  k.text)
            << k.box << " " << k.key;

    // An empty text, whole days 0 to 31, and a number followed by 日 are accepted. Fractions, 32
    // and negatives are refused.
    for (const char* ok : {"", "0", "1", "31", "25日"})
        EXPECT_TRUE(ClosingDayAccepted(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"0.5", "32", "-1"})
        EXPECT_FALSE(ClosingDayAccepted(QString::fromUtf8(bad))) << bad;

    // Codes 1 to 4 survive a trip to text and back. Code 0 shows as 不詳, which reads back as no
    // code, and 5 does not come back either.
    for (int code = 0; code <= 5; ++code) {
        const QString text = InvoiceStatusText(code);
        EXPECT_EQ(InvoiceStatusCode(text), code >= 1 && code <= 4 ? std::optional<int>(code) : std::nullopt) << code;
    }
    EXPECT_EQ(InvoiceStatusText(0), QStringLiteral("不詳"));
    // A box whose list stands for a stored code takes the list's texts only ("不詳" kept as
    // shown) or nothing; any other text would be stored as nothing, so it is refused.  Other
    // boxes take any.
    const struct {
        int box;
        const char* text;
        bool refused;
    } listTexts[] = {
        {W::kInvoiceStatus, "月結開發票", false},
        {W::kInvoiceStatus, "不詳", false},
        {W::kInvoiceStatus, "月結開發票隨貨附發票", true},
        {W::kInvoiceStatus, "", false},
        {W::kInvoiceStatus, "月結開發票 ", true},
        {W::kBillingMethod, "分批請款", false},
        {W::kBillingMethod, "分批", true},
        {W::kPaymentTerms, "隨便", false},
        {W::kCategory, "任何類別", false},
    };
    // A message means the text is refused. Refusal needs an exact list item, so a trailing space
    // or a joined pair fails.
    for (const auto& t : listTexts)
        EXPECT_EQ(NotAListItemMessage(t.box, QString::fromUtf8(t.text)).has_value(), t.refused) << t.box << t.text;
    EXPECT_EQ(NotAListItemMessage(W::kBillingMethod, "X"), QStringLiteral("請款方式只能是清單中的一項: 一次請款、分批請款"));
    // Stored grade text is returned as it is. Text of only spaces gives the built-in list of five
    // grades.
    EXPECT_EQ(GradeListText(QStringLiteral("甲\r\n乙\r\n丙")), QStringLiteral("甲\r\n乙\r\n丙"));
    EXPECT_EQ(GradeListText(QStringLiteral("  ")),
              QStringLiteral("潛在新客戶\r\nA級客戶\r\nB級客戶\r\nC級客戶\r\n失聯客戶"));
}
