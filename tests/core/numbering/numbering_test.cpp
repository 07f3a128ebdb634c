/*
 * Checks the numbering helpers against the database fixture. Most cases empty a table, store the
 * listed codes with insertValues, then compare the helper's next code with the expected text. The
 * tests cover plain codes, customer codes, year-month numbers, P numbers and die numbers. They
 * also check that the in-memory CustomerNumbering agrees with GetCustomerNewNo after each store,
 * and they cover the taken-value and duplicate checks. Tests that expect a message script a
 * ScriptedResponder first, then check how many messages it saw and their text and title.
 */
#include "Fixture.h"

#include "core/numbering/Numbering.h"
#include "support/StatementSteps.h"

namespace {

// One table row: the codes stored before the call, where a null QVariant stores a NULL, and the
// code expected next as UTF-8 text.
struct CodeCase {
    QList<QVariant> stored;
    const char* next;
};

// Lets a case store a NULL code; {Null()} must number as an empty table does, starting at "001".
QVariant Null() { return QVariant(); }

}  // namespace

using Numbering = DbFixture;

// The next code keeps the greatest code's prefix and width and widens only on a carry: "099" gives
// "100" and "999" gives "1000". The greatest is chosen by number, so "1000" beats "999". A dash
// prefix gets a three-digit serial ("A-07" gives "A-008"), and a prefix with no number gets "001"
// appended. The letter case comes from the greatest code, so "d02" leads to "d003".
TEST_F(Numbering, NextCodeFollowsTheGreatestCode)
{
    const CodeCase cases[] = {
        {{}, "001"},
        {{Null()}, "001"},
        {{"001", "009"}, "010"},
        {{"099"}, "100"},
        {{"999"}, "1000"},
        {{"999", "1000"}, "1001"},  // "999" is the greater text; the code must still move on
        {{"1000", "999", "1001"}, "1002"},
        {{"A-07"}, "A-008"},
        {{"A-07", "A-008"}, "A-009"},
        {{"AB"}, "AB001"},
        {{"D01", "d02"}, "d003"},
    };
    for (const CodeCase& c : cases) {
        // Every case shares the Codes table, so it is emptied first; otherwise one case's codes
        // would raise the next case's greatest.
        empty(QStringLiteral("Codes"));
        insertValues(QStringLiteral("Codes"), QStringLiteral("代號"), c.stored);
        EXPECT_EQ(GetNextCode(gConn, QStringLiteral("Codes"), QStringLiteral("代號")), QString::fromUtf8(c.next))
            << c.next;
    }
}

// Customer codes start at six digits. A code past "000999" counts on at five digits: "000998" and
// "000999" give "01000". Once stored, "01000" is the greatest even though shorter, so "01001"
// follows. Numbers past 32 bits are carried in full. A letter prefix pads the number to six
// digits, so "C00012" gives "C000013".
TEST_F(Numbering, CustomerCodes)
{
    // The same codes whether the greatest is read through the code-order index the start-up
    // upgrade makes or without it.
    for (const bool indexed : {false, true}) {
    // The index is made on the second pass only and stays for the rest of the test, so the first
    // pass reads without it.
    if (indexed)
        gConn.Execute(CodeOrderIndexSql(QStringLiteral("RV12"), QStringLiteral("RV120")));
    const CodeCase cases[] = {
        {{}, "000001"},
        {{"000009"}, "000010"},
        {{"000998", "000999"}, "01000"},
        {{"000999", "01000"}, "01001"},  // the shorter code is the newer one
        {{"09999"}, "10000"},
        {{"99999", "100000"}, "100001"},
        {{"C00012"}, "C000013"},
        {{"2147483647"}, "2147483648"},  // past 2^31
        {{"99999999999999"}, "100000000000000"},
        {{"C4294967296"}, "C4294967297"},
        // Mixed prefixes: the longest code past its leading zeros wins, then text order with
        // letter case ignored.
        {{"C00012", "000999", "B7"}, "C000013"},
        {{"10", "A9", "009"}, "A000010"},
        {{"A12", "a13", "a9"}, "a000014"},
        {{"A12", "00a13"}, "000001"},  // a leading digit ends the prefix: 0 numbers on
        {{"X", "0"}, "X000001"},
    };
    for (const CodeCase& c : cases) {
        // Emptied per case and per pass, so only c.stored decides the greatest.
        empty(QStringLiteral("RV12"));
        insertValues(QStringLiteral("RV12"), QStringLiteral("RV120"), c.stored);
        EXPECT_EQ(GetCustomerNewNo(), QString::fromUtf8(c.next)) << c.next << (indexed ? " indexed" : "");
    }
    }
}

// Stores 3000 codes of each kind, then counts statement steps while each helper finds its next
// code. The bounds hold only if the greatest code comes from the index and not from a read of
// every row.
TEST_F(Numbering, NextCodesReadOneIndexEntryNotEveryCode)
{
    // A window numbers every add: with the code-order index, the greatest code is one step down
    // it, whatever the table holds.
    gConn.Execute(CodeOrderIndexSql(QStringLiteral("RV12"), QStringLiteral("RV120")));
    gConn.Execute(CodeOrderIndexSql(QStringLiteral("Codes"), QStringLiteral("代號")));
    // One transaction around all 6000 inserts, committed before any step is counted.
    gConn.BeginTrans();
    for (int i = 1; i <= 3000; ++i) {
        // Codes "000001" to "003000". The greatest, "003000", gives "03001" by the same five-digit
        // rule as "000999" giving "01000".
        insert(QStringLiteral("RV12"), {QStringLiteral("RV120")}, {{QString::number(i).rightJustified(6, u'0')}});
        // Unpadded dash codes "A-1" to "A-3000". "A-3000" is the greatest by number and already
        // wider than three digits, so the next code is "A-3001".
        insert(QStringLiteral("Codes"), {QStringLiteral("代號")}, {{QStringLiteral("A-%1").arg(i)}});
    }
    gConn.CommitTrans();
    // This counter is not reset, so the bound of 2000 below covers both GetCustomerNewNo and the
    // CustomerNumbering run together.
    testsupport::StatementSteps customer(gConn);
    EXPECT_EQ(GetCustomerNewNo(), QStringLiteral("03001"));
    EXPECT_LT(customer.steps(), 1000);  // a read of every code takes over 10,000
    CustomerNumbering run(gConn);
    EXPECT_EQ(run.next(), QStringLiteral("03001"));
    EXPECT_LT(customer.steps(), 2000);
    testsupport::StatementSteps code(gConn);
    EXPECT_EQ(GetNextCode(gConn, QStringLiteral("Codes"), QStringLiteral("代號")), QStringLiteral("A-3001"));
    EXPECT_LT(code.steps(), 1000);
}

// Each round compares next() with GetCustomerNewNo and then stores that code. The in-memory count
// must therefore follow the same width rules, e.g. "000997" runs to "000998", "000999", "01000"
// and "01001", and "09998" runs to "09999", "10000" and "10001".
TEST_F(Numbering, ARunOfCustomerCodesCountsOnAsStoringEachWould)
{
    // The import numbers in memory; every code must be the one GetCustomerNewNo gives once the
    // codes before it are stored.
    const QList<QVariant> starts[] = {{}, {"000997"}, {"09998"}, {"C00012"}, {"000999", "01000"}, {"ZZ"}};
    for (const QList<QVariant>& start : starts) {
        empty(QStringLiteral("RV12"));
        insertValues(QStringLiteral("RV12"), QStringLiteral("RV120"), start);
        // Made after the starting codes are stored and kept for all four rounds; the rows stored
        // between rounds come from the helper, never from the object.
        CustomerNumbering numbering(gConn);
        for (int i = 0; i < 4; ++i) {
            const QString expected = GetCustomerNewNo();
            EXPECT_EQ(numbering.next(), expected);
            insertValues(QStringLiteral("RV12"), QStringLiteral("RV120"), {expected});
        }
    }
}

// Year-month numbers are ten digits. A nine-character number and one whose first six digits are
// lower than the expected ones are ignored, so the count starts at 0001. Each case must give the
// same result under mode 0 and mode 1.
TEST_F(Numbering, YearMonthNumbers)
{
    struct Case {
        QList<QVariant> stored;
        const char* next;
    } cases[] = {
        {{}, "2026120001"},
        {{"2026120007"}, "2026120008"},
        {{"2026110007"}, "2026120001"},
        {{"202612007"}, "2026120001"},          // nine characters
        {{"2027010003"}, "2027010004"},         // a later month stays in its own count
    };
    for (const auto& c : cases) {
        for (short mode : {0, 1}) {
            empty(QStringLiteral("會員管理"));
            insertValues(QStringLiteral("會員管理"), QStringLiteral("會員編號"), c.stored);
            EXPECT_EQ(GetYearMonthNo(QStringLiteral("會員管理"), QStringLiteral("會員編號"), gConn, mode),
                      QString::fromUtf8(c.next));
        }
    }
    // GetDocumentNo takes no column name and returns the number as an integer; after "2026120041"
    // is stored it counts on to 2026120042.
    EXPECT_EQ(GetDocumentNo(QStringLiteral("應付帳款管理"), gConn), 2026120001);
    insertValues(QStringLiteral("應付帳款管理"), QStringLiteral("單據編號"), {"2026120041"});
    EXPECT_EQ(GetDocumentNo(QStringLiteral("應付帳款管理"), gConn), 2026120042);
}

// P numbers are "P", six digits and a three-digit serial. Only a stored value of exactly that
// shape and the same six digits counts on; a "Q" prefix, another six digits, or a two- or
// four-digit serial all start again at 001.
TEST_F(Numbering, PNumbers)
{
    struct Case {
        QList<QVariant> stored;
        const char* next;
    } cases[] = {
        {{}, "P202612001"},
        {{"P202612007"}, "P202612008"},
        {{"P202611007"}, "P202612001"},
        {{"Q202612007"}, "P202612001"},
        {{"P20261207"}, "P202612001"},
        {{"P2026120070"}, "P202612001"},
    };
    for (const auto& c : cases) {
        empty(QStringLiteral("會員管理"));
        insertValues(QStringLiteral("會員管理"), QStringLiteral("版號"), c.stored);
        EXPECT_EQ(GetPNo(QStringLiteral("會員管理"), QStringLiteral("版號"), gConn), QString::fromUtf8(c.next));
    }
}

// When the serial part is all nines, each helper returns an empty string or 0 and shows one
// message. All four messages must contain "999" and carry the default title.
TEST_F(Numbering, SerialsUsedUpGiveAMessageAndNoNumber)
{
    testsupport::ScriptedResponder user;
    // One OK answer for each of the four messages asserted below.
    user.answer(ui::Answer::OK).answer(ui::Answer::OK).answer(ui::Answer::OK).answer(ui::Answer::OK);

    insertValues(QStringLiteral("會員管理"), QStringLiteral("會員編號"), {"2026129999"});
    EXPECT_EQ(GetYearMonthNo(QStringLiteral("會員管理"), QStringLiteral("會員編號"), gConn, 1), QString());
    insertValues(QStringLiteral("應付帳款管理"), QStringLiteral("單據編號"), {"2026129999"});
    EXPECT_EQ(GetDocumentNo(QStringLiteral("應付帳款管理"), gConn), 0);
    insertValues(QStringLiteral("會員管理"), QStringLiteral("版號"), {"P202612999"});
    EXPECT_EQ(GetPNo(QStringLiteral("會員管理"), QStringLiteral("版號"), gConn), QString());
    // The outside tables are opened before GetProductNo, which returns 0 with a message when they
    // are closed, as the next test shows.
    openOutsideTables();
    insertValues(QStringLiteral("產品管理"), QStringLiteral("品號"), {"2026129999"});
    EXPECT_EQ(GetProductNo(), 0);

    ASSERT_EQ(user.messages.size(), 4u);
    for (const ui::MessageCall& m : user.messages) {
        EXPECT_TRUE(m.text.contains(QStringLiteral("999"))) << m.text.toStdString();
        EXPECT_EQ(m.title, ui::DefaultTitle());
    }
}

// With gOutsideTables closed, the product, taken-value and die-number lookups return 0, false and
// empty. Only one message is shown, the die lookup's, and its text ends with a CRLF and its own
// line.
TEST_F(Numbering, ClosedOutsideTablesGiveEmptyResults)
{
    testsupport::ScriptedResponder user;
    user.answer(ui::Answer::OK);
    ASSERT_FALSE(gOutsideTables.IsOpen());
    EXPECT_EQ(GetProductNo(), 0);
    EXPECT_FALSE(IsValueTaken(QStringLiteral("產品管理"), QStringLiteral("X"), QStringLiteral("品號"), 0));
    EXPECT_EQ(GetDieNo(QStringLiteral("大同")), QString());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.last().text.endsWith(gCrLf + QStringLiteral("無法編刀模號"))) << user.last().text.toStdString();
}

// Product numbers follow the year-month rule: "2026110041" leaves the count at 0001, while
// "2026120041" counts on to 0042.
TEST_F(Numbering, ProductNumbersThroughTheOutsideTables)
{
    openOutsideTables();
    EXPECT_EQ(GetProductNo(), 2026120001);
    insertValues(QStringLiteral("產品管理"), QStringLiteral("品號"), {"2026110041"});
    EXPECT_EQ(GetProductNo(), 2026120001);
    insertValues(QStringLiteral("產品管理"), QStringLiteral("品號"), {"2026120041"});
    EXPECT_EQ(GetProductNo(), 2026120042);
}

// A die number is the vendor's RV111 code past its dash ("003-012" gives "012"), a dash and a
// four-digit serial. A code with no dash is used whole with blanks dropped. A stored die number
// with no dash ("15") counts on bare. "-0041" has an empty prefix and gives "0042".
TEST_F(Numbering, DieNumbers)
{
    openOutsideTables();
    // The third vendor's code is empty, so its lookup fails like an unknown vendor's, as the end
    // of the test checks.
    insert(QStringLiteral("RV11"), {QStringLiteral("RV111"), QStringLiteral("RV112")},
           {{"003-012", "大同"}, {"O 77", "O'Brien"}, {"", "空號"}});
    struct Case {
        const char* vendor;
        QList<QVariant> stored;
        const char* next;
    } cases[] = {
        {"大同", {}, "012-0001"},
        {"大同", {"012-0001"}, "012-0002"},  // the serial is padded to four digits
        {"大同", {"012-0009"}, "012-0010"},
        {"大同", {"012-0099"}, "012-0100"},
        {"大同", {"012-0999"}, "012-1000"},
        {"大同", {"15"}, "16"},
        {"大同", {"-0041"}, "0042"},
        {"O'Brien", {}, "O77-0001"},  // blanks dropped, no dash: the whole number
    };
    for (const auto& c : cases) {
        empty(QStringLiteral("刀模號管理"));
        for (const QVariant& v : c.stored)
            insert(QStringLiteral("刀模號管理"), {QStringLiteral("刀模號"), QStringLiteral("軋盒廠")},
                   {{v, QString::fromUtf8(c.vendor)}});
        // Another vendor's die numbers play no part.
        insert(QStringLiteral("刀模號管理"), {QStringLiteral("刀模號"), QStringLiteral("軋盒廠")}, {{"999-9999", "別家"}});
        EXPECT_EQ(GetDieNo(QString::fromUtf8(c.vendor)), QString::fromUtf8(c.next)) << c.next;
    }

    // Two answers: an unknown vendor and a vendor with an empty code each return an empty string
    // and show the same message.
    testsupport::ScriptedResponder user;
    user.answer(ui::Answer::OK).answer(ui::Answer::OK);
    EXPECT_EQ(GetDieNo(QStringLiteral("沒有這家")), QString());
    EXPECT_EQ(GetDieNo(QStringLiteral("空號")), QString());
    EXPECT_EQ(user.texts(), QStringList(2, QStringLiteral("刀模廠或軋盒廠廠商編號不正確")));
    EXPECT_EQ(user.last().title, ui::DefaultTitle());
}

// The name must match a whole stored name; a leading part of one returns an empty string. The wait
// cursor must be back to depth 0 after the calls.
TEST_F(Numbering, VendorNumberByName)
{
    insert(QStringLiteral("RV11"), {QStringLiteral("RV111"), QStringLiteral("RV112")},
           {{"003-012", "大同"}, {"004", "O'Brien"}});
    EXPECT_EQ(GetVendorNoByName(QStringLiteral("O'Brien")), QStringLiteral("004"));
    EXPECT_EQ(GetVendorNoByName(QStringLiteral("大")), QString());
    EXPECT_EQ(ui::WaitCursorDepth(), 0);
}

// A value is taken when any row other than own holds it; own 0 checks every row. A value held by
// two rows is taken whichever of their 總序 is passed. A value held by one row is free only for that
// row's own 總序 (3).
TEST_F(Numbering, ValueTakenByAnotherRecord)
{
    openOutsideTables();
    insert(QStringLiteral("會員管理"), {QStringLiteral("版號")}, {{"P1"}, {"P1"}, {"O'Brien"}});  // 總序 1, 2, 3
    struct Case {
        const char* value;
        qint32 own;
        bool taken;
    } cases[] = {
        {"P1", 0, true}, {"P1", 1, true}, {"P1", 2, true}, {"O'Brien", 3, false},
        {"O'Brien", 0, true}, {"P2", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValueTaken(QStringLiteral("會員管理"), QString::fromUtf8(c.value), QStringLiteral("版號"), c.own),
                  c.taken)
            << c.value << " " << c.own;
}

// DuplicateNumberMessage returns text only when another row holds the trimmed value, and it shows
// nothing itself. CheckDuplicate returns true on a duplicate and shows the column name, "重複: " and
// the value as typed.
TEST_F(Numbering, DuplicateChecks)
{
    // 總序 1 and 2 share a code: whichever record is edited, the code is held by the other.
    insert(QStringLiteral("RV12"), {QStringLiteral("RV120"), QStringLiteral("RV121")},
           {{"A001", "大同"}, {"A001", "大華"}, {"O'B", "O'Brien"}});
    struct Case {
        const char* value;
        qint32 own;
        const char* message;  // "" = no duplicate
    } cases[] = {
        {"A001", 0, "編號重複A001"},
        {" A001 ", 0, "編號重複 A001 "},  // searched trimmed, shown as typed
        {"A001", 1, "編號重複A001"},
        {"A001", 2, "編號重複A001"},
        {"O'B", 3, ""},
        {"O'B", 0, "編號重複O'B"},
        {"A002", 0, ""},
    };
    for (const auto& c : cases) {
        testsupport::ScriptedResponder user;  // nothing is shown: the caller says it
        const std::optional<QString> message =
            DuplicateNumberMessage(QStringLiteral("RV12"), QStringLiteral("RV120"), QString::fromUtf8(c.value), c.own);
        EXPECT_EQ(message.value_or(QString()), QString::fromUtf8(c.message)) << c.value << " " << c.own;
        // Presence and text are checked separately, so an empty message cannot pass for "no
        // duplicate".
        EXPECT_EQ(message.has_value(), *c.message != '\0') << c.value << " " << c.own;
        EXPECT_TRUE(user.messages.empty());
    }

    testsupport::ScriptedResponder user;
    user.answer(ui::Answer::OK);
    // Row 2 is the editing row and the value has a trailing blank; it still matches row 1 once
    // trimmed, while own 1 finds no other holder.
    EXPECT_TRUE(CheckDuplicate(QString(), QStringLiteral("RV12"), QStringLiteral("RV121"), QStringLiteral("大同 "), 2));
    EXPECT_FALSE(CheckDuplicate(QString(), QStringLiteral("RV12"), QStringLiteral("RV121"), QStringLiteral("大同"), 1));
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("RV121重複: 大同 ")});
}
