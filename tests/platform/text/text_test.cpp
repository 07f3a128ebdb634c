#include "platform/text/TextEncoding.h"
#include "platform/text/VbText.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vb;

TEST(Trim, OnlyBlanksAreStripped)
{
    const struct { const char* in; const char* trim; const char* ltrim; const char* rtrim; } cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"\tx\t", "\tx\t", "\tx\t", "\tx\t"},
        {" x\r\n", "x\r\n", "x\r\n", " x\r\n"},
        {"\u3000客戶\u3000", "\u3000客戶\u3000", "\u3000客戶\u3000", "\u3000客戶\u3000"},  // ideographic space kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(QString::fromUtf8(c.in)), QString::fromUtf8(c.trim)) << c.in;
        EXPECT_EQ(LTrim(QString::fromUtf8(c.in)), QString::fromUtf8(c.ltrim)) << c.in;
        EXPECT_EQ(RTrim(QString::fromUtf8(c.in)), QString::fromUtf8(c.rtrim)) << c.in;
    }
}

TEST(Val, LeadingNumber)
{
    const struct { const char* in; double out; } cases[] = {
        {"12abc", 12}, {" 1 2", 12}, {"", 0}, {"-1", -1}, {"0.5", 0.5}, {".5", 0.5},
        {"1e3", 1000}, {"1.5E-2", 0.015}, {"2e", 2}, {"3d2", 300}, {" -3 ", -3}, {"- 3", -3},
        {"+7", 7}, {"\t4\n2", 42}, {"abc", 0}, {"-", 0}, {"1.2.3", 1.2}, {"1,000", 1},
        {"&H10", 16}, {"&H1F", 31}, {"&h1f", 31}, {"&HFFFF", -1}, {"&H10000", 65536},
        {"&HFFFFFFFF", -1}, {"&O17", 15}, {"&17", 15}, {"&H", 0}, {"&Hxyz", 0}, {"&X1", 0},
        {"１２", 0},  // full-width digits are not a number
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.in)), c.out) << '"' << c.in << '"';
}

TEST(ByteLen, CountsCodePage950Bytes)
{
    const struct { const char* in; int bytes; } cases[] = {
        {"", 0}, {"abc", 3}, {"客戶", 4}, {"A001客戶資料", 12}, {"台北市,1樓", 10},
        {"\u00e9", 1},              // é: not in code page 950, written as "?"
        {"\U0001F600", 2},          // outside the BMP: two UTF-16 units, as a text column counts it
        {"A\U00020000B", 4},        // 𠀀 (CJK extension B) is not in Big5 either
        {"\u4e2d\u20ac", 4},        // 中 and the euro sign (both in CP950)
        {"\u4eec", 1},              // 们 (Simplified) is not in Big5
        {"\r\n", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteLen(QString::fromUtf8(c.in)), c.bytes) << c.in;
}

TEST(Cp950, LeftBytesNeverSplitsACharacter)
{
    const QString s = QStringLiteral("A客戶B");
    const struct { int max; const char* out; } cases[] = {{0, ""}, {1, "A"}, {2, "A"}, {3, "A客"}, {4, "A客"}, {5, "A客戶"}, {6, "A客戶B"}, {99, "A客戶B"}};
    for (const auto& c : cases)
        EXPECT_EQ(LeftBytes(s, c.max), QString::fromUtf8(c.out)) << c.max;
    // A character outside the BMP counts two and is never split.
    const QString wide = QString::fromUtf8("A\U00020000B");
    EXPECT_EQ(LeftBytes(wide, 2), QStringLiteral("A"));
    EXPECT_EQ(LeftBytes(wide, 3), QString::fromUtf8("A\U00020000"));
}

TEST(Cp950, EncodeDecodeRoundTripAndUnmappable)
{
    const QString text = QStringLiteral("客戶A001,台北市\r\n");
    const QByteArray bytes = ToCp950(text);
    EXPECT_EQ(bytes, QByteArray("\xab\xc8\xa4\xe1" "A001,\xa5\x78\xa5\x5f\xa5\xab\r\n"));
    EXPECT_EQ(FromCp950(bytes), text);
    EXPECT_EQ(ToCp950(QStringLiteral("a\u00e9\U0001F600b")), QByteArray("a??b"));
    // A lone lead byte at the end, and a byte the code page does not use.
    EXPECT_EQ(FromCp950(QByteArray("A\xab")), QStringLiteral("A\uFFFD"));
    EXPECT_EQ(FromCp950(QByteArray("\xff" "B")), QStringLiteral("\uFFFD" "B"));
}

// The user-defined rows (造字) read as a Traditional-Chinese Windows reads them: each row's first
// and last code at its place in the Private Use Area, and a whole text around them intact.
TEST(Cp950, UserDefinedRowsAreThePrivateUseAreaOfWindows)
{
    const struct { quint16 code; char16_t unicode; } cases[] = {
        {0xFA40, 0xE000}, {0xFA7E, 0xE03E}, {0xFAA1, 0xE03F}, {0xFAFE, 0xE09C}, {0xFB40, 0xE09D}, {0xFEFE, 0xE310},
        {0x8E40, 0xE311}, {0x8E41, 0xE312}, {0xA0FE, 0xEEB7},
        {0x8140, 0xEEB8}, {0x81A1, 0xEEF7}, {0x8DFE, 0xF6B0},
        {0xC6A1, 0xF6B1}, {0xC6FE, 0xF70E}, {0xC740, 0xF70F}, {0xC7FE, 0xF7AB}, {0xC840, 0xF7AC}, {0xC8FE, 0xF848},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = QByteArray(1, char(c.code >> 8)) + char(c.code & 0xFF);
        const QString one(QChar(c.unicode));
        EXPECT_EQ(FromCp950Exact(bytes).value_or(QStringLiteral("(none)")), one) << std::hex << c.code;
        EXPECT_EQ(ToCp950(one), bytes) << std::hex << c.code;
        EXPECT_EQ(ByteLen(one), 2) << std::hex << c.code;
    }
    // Every code of every user-defined row: one character each, in order, each written back as itself.
    int codes = 0;
    for (int lead : {0x81, 0x8D, 0x8E, 0xA0, 0xC6, 0xC7, 0xC8, 0xFA, 0xFE}) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if ((trail > 0x7E && trail < 0xA1) || (lead == 0xC6 && trail < 0xA1))
                continue;
            const QByteArray bytes = QByteArray(1, char(lead)) + char(trail);
            const std::optional<QString> one = FromCp950Exact(bytes);
            ASSERT_TRUE(one && one->size() == 1) << std::hex << lead << ' ' << trail;
            EXPECT_TRUE(one->at(0).unicode() >= 0xE000 && one->at(0).unicode() <= 0xF848) << std::hex << lead << ' ' << trail;
            EXPECT_EQ(ToCp950(*one), bytes) << std::hex << lead << ' ' << trail;
            ++codes;
        }
    }
    EXPECT_EQ(codes, 8 * 157 + 94);
    // 王, a user-defined character, 明, g; 陳, one whose trail byte is "A", 華: nothing skipped.
    EXPECT_EQ(FromCp950(QByteArray("\xA4\xFD\xFA\xA1\xA9\xFA" "g")), QStringLiteral("王\uE03F明g"));
    EXPECT_EQ(FromCp950(QByteArray("\xB3\xAF\x8E\x41\xB5\xD8")), QStringLiteral("陳\uE312華"));
    EXPECT_EQ(ToCp950(QStringLiteral("陳\uE312華")), QByteArray("\xB3\xAF\x8E\x41\xB5\xD8"));
}

// A sequence the table has no character for is never dropped and never eats a character of
// its own: one U+FFFD for a lead byte and its trail byte, a lead byte alone leaves the next byte
// to be read.  The exact decoding refuses it and says where it stands.
TEST(Cp950, NoCharacterIsOneReplacementOrARefusal)
{
    const struct { QByteArray bytes; const char* lossy; qsizetype badAt; } cases[] = {
        {QByteArray("A\xA3\xC0" "B"), "A\uFFFD" "B", 1},      // an unassigned pair
        {QByteArray("\xC6\x7F" "C"), "\uFFFD\u007F" "C", 0},  // 7F is no trail byte: read on its own
        {QByteArray("\xA4" "0\xA4\x40"), "\uFFFD" "0一", 0},    // a lead byte before a digit (no trail byte)
        {QByteArray("xy\xAB"), "xy\uFFFD", 2},                // cut off at the end
        {QByteArray("\x80" "a"), "\uFFFD" "a", 0},
        {QByteArray("\xFF" "B"), "\uFFFD" "B", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromCp950(c.bytes), QString::fromUtf8(c.lossy)) << c.bytes.toHex().constData();
        qsizetype at = -1;
        EXPECT_FALSE(FromCp950Exact(c.bytes, &at).has_value()) << c.bytes.toHex().constData();
        EXPECT_EQ(at, c.badAt) << c.bytes.toHex().constData();
    }
}

// One encoding for a whole file.  Big5 whose bytes happen to be valid UTF-8 (羅 is C3 B9, read
// as UTF-8 "ù") is Big5; UTF-8 that is no plain Big5 stays UTF-8.
TEST(TextEncoding, GuessForTheWholeFile)
{
    const QString names = QStringLiteral("羅蘇簡0,羅蘇簡0,02,聶羅,羅蘇簡,簡");
    const struct { const char* what; QByteArray bytes; TextEncoding encoding; } cases[] = {
        {"Big5 that is valid UTF-8", ToCp950(names + "\r\n"), TextEncoding::Big5},
        {"the same without a line end", ToCp950(names), TextEncoding::Big5},
        {"Big5 that is not UTF-8", ToCp950(QStringLiteral("客戶資料,台北市\r\n")), TextEncoding::Big5},
        {"UTF-8", QStringLiteral("客戶資料,台北市\r\n").toUtf8(), TextEncoding::Utf8},
        {"UTF-8 of the same names", names.toUtf8(), TextEncoding::Utf8},
        {"UTF-8 with a mark, Big5-looking", "\xEF\xBB\xBF" + ToCp950(names), TextEncoding::Utf8},
        {"ASCII", QByteArray("plain,text\r\n"), TextEncoding::Utf8},
        {"empty", QByteArray(), TextEncoding::Utf8},
        // Valid in both, but the Big5 reading is a user-defined character (C7A1): no plain Big5.
        {"UTF-8 Latin letter", QStringLiteral("\u01E1").toUtf8(), TextEncoding::Utf8},
        // Valid in both, but the UTF-8 reading holds nothing out of place in a name list.
        {"UTF-8 Greek", QStringLiteral("αβγ").toUtf8(), TextEncoding::Utf8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuessTextEncoding(c.bytes), c.encoding) << c.what;
    EXPECT_TRUE(IsValidUtf8(ToCp950(names)));
}

TEST(Format, DatePatterns)
{
    const QDate d(2024, 3, 7);
    const QDateTime dt(d, QTime(9, 5, 4));
    const struct { const char* pattern; const char* out; } cases[] = {
        {"yyyy/mm/dd", "2024/03/07"}, {"YYYYMMDD", "20240307"}, {"mmdd", "0307"}, {"yyyy", "2024"},
        {"mm", "03"}, {"dd", "07"}, {"hh:nn:ss", "09:05:04"}, {"hh:mm", "09:05"}, {"yyyy/mm/dd hh:nn", "2024/03/07 09:05"},
        {"m/d", "3/7"}, {"yy", "24"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(dt, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.out)) << c.pattern;
    EXPECT_EQ(Format(d, QStringLiteral("yyyy/mm/dd")), QStringLiteral("2024/03/07"));
    EXPECT_EQ(DateNumber(d), 20240307);
    EXPECT_EQ(DateNumber(QDate(1999, 12, 31)), 19991231);
}

TEST(Numbers, BankersRoundingAndTwips)
{
    const struct { double in; int out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768, -32768},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CInt(c.in), c.out) << c.in;
        EXPECT_EQ(CLng(c.in), c.out) << c.in;
    }
    EXPECT_THROW(CInt(32767.5), std::overflow_error);
    EXPECT_EQ(CLng(32767.5), 32768);
    EXPECT_THROW(CLng(3e9), std::overflow_error);

    EXPECT_EQ(TwipsToPixels(1500), 100);
    EXPECT_EQ(TwipsToPixels(7), 0);
    EXPECT_EQ(TwipsToPixels(8), 1);
    EXPECT_EQ(PixelsToTwips(100), 1500);
}

TEST(Strings, NzLeftRightMidAndCrLf)
{
    EXPECT_EQ(Nz(QVariant()), QString());
    EXPECT_EQ(Nz(QVariant(QMetaType::fromType<QString>())), QString());
    EXPECT_EQ(Nz(QVariant(QStringLiteral("x"))), QStringLiteral("x"));
    EXPECT_EQ(Nz(QVariant(12)), QStringLiteral("12"));
    // NzValue keeps the value as it is; only Null becomes "".
    EXPECT_EQ(NzValue(QVariant()), QVariant(QString()));
    EXPECT_EQ(NzValue(QVariant(0)), QVariant(0));
    EXPECT_EQ(NzValue(QVariant(QStringLiteral("x"))), QVariant(QStringLiteral("x")));
    EXPECT_EQ(gCrLf, QStringLiteral("\r\n"));

    const QString s = QStringLiteral("客戶資料");
    EXPECT_EQ(Left(s, 2), QStringLiteral("客戶"));
    EXPECT_EQ(Left(s, 9), s);
    EXPECT_EQ(Left(s, -1), QString());
    EXPECT_EQ(Right(s, 2), QStringLiteral("資料"));
    EXPECT_EQ(Mid(s, 2, 2), QStringLiteral("戶資"));
    EXPECT_EQ(Mid(s, 3), QStringLiteral("資料"));
    EXPECT_EQ(Mid(s, 9), QString());
    EXPECT_EQ(UCase(QStringLiteral("a1b")), QStringLiteral("A1B"));
}
