// The program and its tests write Chinese captions and messages as literals in UTF-8 sources:
// the compiler must read them as UTF-8, or every such text would come out garbled.
#include <QString>
#include <gtest/gtest.h>

TEST(SourceEncoding, ChineseLiteralsAreReadAsUtf8)
{
    EXPECT_EQ(QStringLiteral("客戶"), QString::fromUtf8("\xE5\xAE\xA2\xE6\x88\xB6"));
    EXPECT_EQ(QString::fromUtf8("客戶"), QString::fromUtf16(u"\u5BA2\u6236"));
    EXPECT_EQ(QStringLiteral("客戶").size(), 2);
}
