// The audit strip: who created and who last changed the record, and when, read from the window's
// own columns, started by an add or a change, and written back into the row by the save.
#include "platform/text/VbText.h"
#include "records/RecordExtras.h"
#include "support/CustomerDb.h"
#include "support/Utf8.h"

#include <QLabel>
#include <array>
#include <gtest/gtest.h>

namespace {

// Gathers the text of each value label in the strip's order, so that one list comparison checks
// all four values at once.
QStringList Values(const AuditStrip& a)
{
    QStringList out;
    for (const QLabel* l : a.Values)
        out << l->text();
    return out;
}

class AuditStripTest : public testsupport::CustomerDb {
protected:
    void SetUp() override
    {
        CustomerDb::SetUp();
        // Row 000001 fills all four audit columns; row 000002 below gives only the creation pair,
        // so its change columns stay Null.
        gConn.Execute(K("Insert Into RV12 (RV120, 建檔者, 建檔日, 修改者, 修改日期) "
                        "Values ('000001', '甲', 20240102, '乙', 20250304)"));
        gConn.Execute(K("Insert Into RV12 (RV120, 建檔者, 建檔日) Values ('000002', '丙', 20260101)"));
        // Ordering by RV120 makes 000001 the current row after Open and 000002 the next; the
        // keyset cursor with optimistic locking lets the tests call Update and AddNew.
        rs.Open(K("Select * From RV12 Order By RV120"), gConn, db::adOpenKeyset, db::adLockOptimistic);
    }
    void TearDown() override
    {
        rs.Close();
        CustomerDb::TearDown();
    }

    QWidget window;
    // The four columns are given in the order the inserts name them, so a value's position in the
    // strip matches that column.
    AuditStrip strip{&window, {K("建檔者"), K("建檔日"), K("修改者"), K("修改日期")}};
    db::Recordset rs;
};

}  // namespace

TEST_F(AuditStripTest, ShowsEachColumnUnderItsCaptionAndNothingWithoutARow)
{
    const QStringList captions{K("建檔者:"), K("建檔日期:"), K("修改者:"), K("修改日期:")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(strip.Captions[size_t(i)]->text(), captions[i]);
    strip.LoadRecord(rs);
    EXPECT_EQ(Values(strip), (QStringList{K("甲"), "20240102", K("乙"), "20250304"}));
    rs.MoveNext();
    strip.LoadRecord(rs);
    EXPECT_EQ(Values(strip), (QStringList{K("丙"), "20260101", "", ""}));  // Null shows as ""
    rs.MoveNext();
    // After the second MoveNext the recordset is past its last row, and LoadRecord then shows all
    // four values empty rather than keeping the previous row's.
    strip.LoadRecord(rs);
    EXPECT_EQ(Values(strip), (QStringList{"", "", "", ""}));
}

TEST_F(AuditStripTest, AnAddAndAChangeAreWrittenIntoTheRow)
{
    // A change keeps who created the record and when.
    strip.LoadRecord(rs);
    // StartChange fills only the change pair; the creation pair loaded from 000001 stays as it
    // was.
    strip.StartChange(K("丁"), "20261210");
    EXPECT_EQ(Values(strip), (QStringList{K("甲"), "20240102", K("丁"), "20261210"}));
    strip.StoreRecord(rs);
    rs.Update();
    // An add has no change yet: the change date is left as the row has it.
    rs.AddNew();
    rs.setValue(K("RV120"), K("000003"));
    // StartAdd fills the creation pair and empties the change pair, which StoreRecord then leaves
    // Null in the new row.
    strip.StartAdd(K("戊"), "20261211");
    EXPECT_EQ(Values(strip), (QStringList{K("戊"), "20261211", "", ""}));
    strip.StoreRecord(rs);
    rs.Update();
    EXPECT_EQ(rows(K("Select RV120, 建檔者, 建檔日, 修改者, 修改日期 From RV12 Order By RV120")),
              (QStringList{K("000001|甲|20240102|丁|20261210"), K("000002|丙|20260101||"),
                           K("000003|戊|20261211||")}));
}

TEST_F(AuditStripTest, SideBySideUnlessTheWindowPlacesIt)
{
    const auto px = [](int twips) { return vb::TwipsToPixels(twips); };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each caption and value pair sits 2700 twips right of the one before; for i = 1 the
        // caption starts at 2760 and the value at 3790.
        EXPECT_EQ(strip.Captions[size_t(i)]->geometry(), QRect(px(60 + i * 2700), px(15), px(1000), px(300)));
        EXPECT_EQ(strip.Values[size_t(i)]->geometry(), QRect(px(1090 + i * 2700), px(15), px(1500), px(300)));
    }
    const std::array<AuditPlace, 4> places = {
        {{100, 1200, 1400}, {2700, 3900, 1300}, {5300, 6300, 1200}, {7900, 9100, 1100}}};
    strip.Place(places, 240, 280);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const AuditPlace& p = places[size_t(i)];
        // The caption's width is the gap up to its value; for the first place that is 1200 - 100 =
        // 1100 twips.
        EXPECT_EQ(strip.Captions[size_t(i)]->geometry(),
                  QRect(px(p.captionLeft), px(240), px(p.valueLeft - p.captionLeft), px(280)));
        EXPECT_EQ(strip.Values[size_t(i)]->geometry(), QRect(px(p.valueLeft), px(240), px(p.valueWidth), px(280)));
    }
}
