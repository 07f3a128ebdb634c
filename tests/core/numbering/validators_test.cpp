/*
 * Runs each validator over a table of input text, expected result and the message left afterwards.
 * Every validator takes the text and a message string by reference. RunTable starts the message as
 * "before", so a case expecting "before" shows that the validator left it untouched. The e-mail,
 * tax and PRC checks leave it untouched on success, while the TW and HK checks write their own
 * success text.
 */
#include "core/numbering/Validators.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Check = std::function<bool(const QString&, QString&)>;

// One row: the input text, whether it must pass, and the exact message text after the call.
struct Case {
    const char* text;
    bool valid;
    const char* message;  // the message after the call (it starts as "before")
};

// The name only labels failures. Each case gets a fresh message, so no case can see another's
// text.
void RunTable(const char* name, const Check& check, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        QString message = QStringLiteral("before");
        const bool ok = check(QString::fromUtf8(c.text), message);
        EXPECT_EQ(ok, c.valid) << name << " " << c.text;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << name << " " << c.text;
    }
}

// The forbidden set, then which character of the address it found.
#define FORBIDDEN(at) "含有不合法的字元，如 !#$%^&*()=+{}[]|\\;:'/?>,< \r\n" at "不可以用在位址中。"

}  // namespace

// Forbidden characters are reported with their 1-based position and the character. Text with no @
// gets the same message as an @ at either end, and a second @ has its own message. A domain of
// four numeric parts is checked as an address: the first part at most 239, the others at most 255.
// Any other domain is checked label by label and then by its top-level domain, which may be
// non-ASCII or an "xn--" form with more after the dash.
TEST(IsValidEmail, Table)
{
    RunTable("email", IsValidEmail,
             {
                 {"", false, "before"},
                 {"   ", false, "before"},
                 {"john@example.com", true, "before"},
                 {"Mary.Lin@Mail.Example.COM.TW", true, "before"},
                 {"a@b.tw", true, "before"},
                 {"john smith@example.com", false, FORBIDDEN("第 5 個字元「 」")},
                 {" john@example.com", false, FORBIDDEN("第 1 個字元「 」")},
                 {"o'brien@example.com", false, FORBIDDEN("第 2 個字元「'」")},
                 {"a,b@example.com", false, FORBIDDEN("第 2 個字元「,」")},
                 {"example.com", false, "字串首字或尾字含有 @ 字元。"},
                 {"@example.com", false, "字串首字或尾字含有 @ 字元。"},
                 {"john@", false, "字串首字或尾字含有 @ 字元。"},
                 {"a@b@example.com", false, "字串含有第二個 @ 字元。"},
                 {"john@239.1.2.3", true, "before"},
                 {"john@240.1.2.3", false, "第一數字字串應小於等於 239。"},
                 {"john@10.256.0.1", false, "第二至第四數字字串應小於等於 255。"},
                 {"john@10.0.0.256", false, "第二至第四數字字串應小於等於 255。"},
                 {"john@10.0.0.255", true, "before"},
                 // Four parts, not all numbers: the last part decides as a top-level domain.
                 {"john@mail.a.b.tw", true, "before"},
                 // Today's top-level domains, in any letter case, and internationalised ones.
                 {"x@y.info", true, "before"},
                 {"john@example.BIZ", true, "before"},
                 {"sales@firm.asia", true, "before"},
                 {"me@mail.a.b.museum", true, "before"},
                 {"dev@tools.app", true, "before"},
                 {"shop@store.online", true, "before"},
                 {"wang@例子.台灣", true, "before"},
                 {"wang@example.xn--kpry57d", true, "before"},
                 // Refused, naming the part in doubt.
                 {"abc@localhost", false, "最高層級網域(如 com, tw...)有誤：「localhost」後面沒有最高層級網域。"},
                 {"john@example.", false, "最高層級網域(如 com, tw...)有誤：「example.」後面沒有最高層級網域。"},
                 {"x@y.c0m", false, "最高層級網域(如 com, tw...)有誤：「c0m」。"},
                 {"x@y.c", false, "最高層級網域(如 com, tw...)有誤：「c」。"},
                 {"x@y.123", false, "最高層級網域(如 com, tw...)有誤：「123」。"},
                 {"x@y.co_m", false, "最高層級網域(如 com, tw...)有誤：「co_m」。"},
                 {"x@y.xn--", false, "最高層級網域(如 com, tw...)有誤：「xn--」。"},
                 {"x@1.2.3.com-", false, "最高層級網域(如 com, tw...)有誤：「com-」。"},
                 // Every part of the domain: 1 to 63 letters, digits or hyphens, no hyphen at either end.
                 {"x@.tw", false, "網域名稱有誤：「.tw」中兩個點之間或第一個點之前沒有名稱。"},
                 {"x@a..tw", false, "網域名稱有誤：「a..tw」中兩個點之間或第一個點之前沒有名稱。"},
                 {"x@-.tw", false, "網域名稱有誤：「-.tw」中「-」不可以用連字號 (-) 開頭或結尾。"},
                 {"x@-mail.example.tw", false, "網域名稱有誤：「-mail.example.tw」中「-mail」不可以用連字號 (-) 開頭或結尾。"},
                 {"x@mail.example-.tw", false, "網域名稱有誤：「mail.example-.tw」中「example-」不可以用連字號 (-) 開頭或結尾。"},
                 {"x@ma_il.tw", false, "網域名稱有誤：「ma_il.tw」中「ma_il」只能用字母、數字和連字號 (-)。"},
                 {"x@1.2..3", false, "網域名稱有誤：「1.2..3」中兩個點之間或第一個點之前沒有名稱。"},
                 {"x@my-firm.com.tw", true, "before"},
                 {"x@a.b-c.d9.tw", true, "before"},
                 {"x@3com.com", true, "before"},
                 {"x@台北-商行.tw", true, "before"},
             });
    // A 63-character label passes and a 64-character one fails with a message naming the limit;
    // longMessage is read only after the failing call.
    const QString longLabel(63, u'a');
    QString longMessage;
    EXPECT_TRUE(IsValidEmail(QStringLiteral("x@") + longLabel + QStringLiteral(".tw"), longMessage));
    EXPECT_FALSE(IsValidEmail(QStringLiteral("x@") + longLabel + QStringLiteral("a.tw"), longMessage));
    EXPECT_TRUE(longMessage.contains(QStringLiteral("超過 63 個字元"))) << longMessage.toStdString();
    // 63 letters is the longest name a domain can end in.
    QString message;
    EXPECT_TRUE(IsValidEmail(QStringLiteral("a@b.") + QString(63, u'q'), message));
    // Only the result is checked here; the message of the 64-character case is not compared.
    EXPECT_FALSE(IsValidEmail(QStringLiteral("a@b.") + QString(64, u'q'), message));
}

// Tax numbers must be exactly eight ASCII digits and pass the checksum. An empty string gets the
// length message, and full-width digits, a sign, a dot or a blank all get the non-digit message.
// Only eight ASCII digits that fail the checksum get the last message.
TEST(IsValidTaxNo, Table)
{
    RunTable("tax", IsValidTaxNo,
             {
                 {"22099131", true, "before"},
                 {"04595257", true, "before"},
                 {"10458574", true, "before"},  // passes only because its seventh digit is 7
                 {"10458584", false, "輸入錯誤，請再檢查。"},
                 {"12345678", false, "輸入錯誤，請再檢查。"},
                 {"1234567", false, "營利事業統一編號必須是八碼。"},
                 {"123456789", false, "營利事業統一編號必須是八碼。"},
                 {"", false, "營利事業統一編號必須是八碼。"},
                 {"2209913A", false, "輸入之編號中有非數字。"},
                 {"-2209913", false, "輸入之編號中有非數字。"},
                 {"2209.131", false, "輸入之編號中有非數字。"},
                 {"2209 131", false, "輸入之編號中有非數字。"},
                 {"１２３４５６７８", false, "輸入之編號中有非數字。"},
             });
}

// Ten characters: a letter in either case, then 1 or 2, then eight digits, and a checksum. Unlike
// the e-mail check, success writes its own message here, so no row leaves "before".
TEST(IsValidTWID, Table)
{
    RunTable("tw", IsValidTWID,
             {
                 {"A123456789", true, "輸入正確"},
                 {"a123456789", true, "輸入正確"},
                 {"A123456788", false, "輸入錯誤，請再檢查。"},
                 {"A12345678", false, "國民身份證號碼必須是十碼。"},
                 {"A1234567890", false, "國民身份證號碼必須是十碼。"},
                 {"1123456789", false, "國民身份證號碼第一碼必須是英文字母。"},
                 {"A323456789", false, "第二碼只能是數字 1(男) 或 2(女)。"},
                 {"A1234.6789", false, "第三碼至第十碼不是全部為數字。"},
                 {"A12345678X", false, "第三碼至第十碼不是全部為數字。"},
             });
}

// Eight characters: a letter in either case and seven digits with a checksum. Success writes its
// own message, as in the TW check.
TEST(IsValidHKID, Table)
{
    RunTable("hk", IsValidHKID,
             {
                 {"A1234563", true, "資料正確！"},
                 {"a1234563", true, "資料正確！"},
                 {"A1234564", false, "輸入錯誤，請再檢查。"},
                 {"A123456A", false, "第二碼至第八碼不是全部為數字。"},
                 {"A123456", false, "香港身份證號碼必須是八碼。"},
                 {"A12345678", false, "香港身份證號碼必須是八碼。"},
                 {"11234563", false, "香港身份證號碼首碼不是英文字母。"},
             });
}

// Eighteen characters: the first seventeen digits and a check character that may be X in either
// case. Success leaves the message as it was, while a wrong check character gets the verify
// message.
TEST(IsValidPRCID, Table)
{
    RunTable("prc", IsValidPRCID,
             {
                 {"11010519491231002X", true, "before"},
                 {"11010519491231002x", true, "before"},
                 {"110105194912310021", false, "驗證錯誤。"},
                 {"11010519491231002", false, "大陸身份證號碼總數是18碼。"},
                 {"1101051949123100.X", false, "大陸身份證號碼1-17碼是數字。"},
                 {"X1010519491231002X", false, "大陸身份證號碼1-17碼是數字。"},
             });
}
