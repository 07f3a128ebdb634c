/*
 * Lays out the printed member list: a title block with print date and page counts, a ruled caption
 * band, and a three-line block per member. The columns print a 出生日期 field that member rows may not
 * carry. SetMembers accepts a recordset, a snapshot or any row source, and wraps a source lacking
 * 出生日期 so each row read gets that date composed from 生日_年 and 月日. Instance returns the report kept
 * by report::KeptInstance.
 */
#include "contacts/MemberListRpt.h"

#include "contacts/MemberBirthday.h"

using report::Align;
using report::Placed;

namespace {

// Matched without regard to case, both when SetMembers decides whether to wrap a source and when a
// cursor sorts out the columns asked of it.
const QString kBirthDate = QStringLiteral("出生日期");

constexpr Placed kMemberHead[] = {
    Placed::Title("Label14", 7680, 90, 3285, 390),
    Placed::Text("Label16", "列印日期:", 150, 720, 855, 225),
    Placed::Text("Label15", "%d", 1050, 690, 885, 240),
    Placed::Text("Label19", "列印頁數:", 9210, 720, 855, 225),
    Placed::Text("Label17", "%p", 10125, 720, 300, 240, Align::Right),
    Placed::Text("Label20", "／", 10470, 720, 225, 225, Align::Center),
    Placed::Text("Label18", "%P", 10710, 720, 315, 240),
    Placed::Rule("Line3", 45, 1020, 10935),
};

// Three lines of columns; the fields are wider than their captions.  No field stands under
// "身份證號": the list does not print identity numbers.
constexpr report::Column kMemberColumns[] = {
    {"Label1", "會員編號", {45, 30, 1095}, "txtRV120", "會員編號", {45, 45, 1140}},
    {"Label2", "中文姓名", {1395, 0, 1875}, "Text1", "中文姓名", {1290, 60, 1995}},
    {"Label3", "英文姓名", {3420, 30, 3840}, "Text3", "英文姓名", {3390, 30, 3825}},
    {"Label4", "電話", {7395, 30, 615}, "Text4", "聯絡電話", {7275, 30, 3615}},
    {"Label6", "類別", {1380, 345, 1080}, "Text2", "類別", {1305, 330, 1110}},
    {"Label11", "出生日期", {3405, 360, 1080}, "Text6", "出生日期", {3390, 345, 3825}},
    {"Label5", "傳真", {7395, 375, 630}, "Text5", "公司傳真", {7290, 345, 3600}},
    {"Label9", "通訊地址", {60, 645, 1290}, "Text7", "通訊地址", {105, 690, 4830}},
    {"Label10", "戶籍地址", {5220, 675, 1290}, "Text8", "戶籍住址", {5130, 660, 5790}},
};

constexpr Placed kCaptionRules[] = {Placed::Caption("Label8", "身份證號", 45, 345, 1200),
                                    Placed::Rule("Line2", 75, 960, 10890), Placed::Rule("Line4", 75, 1005, 10890)};
constexpr Placed kMemberBlockRule[] = {Placed::Rule("Line1", 0, 1140, 10980)};

// Captions and fields print at the same size; every other font setting keeps ListFonts' defaults.
report::ListFonts MemberFonts()
{
    report::ListFonts fonts;
    fonts.caption.pointSize = 11.25;
    fonts.field.pointSize = 11.25;
    return fonts;
}

}  // namespace

會員資料管理Rpt::會員資料管理Rpt()
    : ListReport({.title = QStringLiteral("會員資料列表"),
                  .width = 11115,
                  .fonts = MemberFonts(),
                  .reportHeader = {1035, kMemberHead},
                  .pageHeader = {1050, kCaptionRules},
                  .detail = {1200, kMemberBlockRule},
                  .columns = kMemberColumns,
                  .normalStateOnClose = true,
                  .reportHeaderName = kReportHeader,
                  .detailName = kDetail})
{
}

namespace {

// The members' rows with the birth date composed from 生日_年 and 月日 as each row is read.
class WithBirthDate : public report::RowSource {
public:
    explicit WithBirthDate(std::shared_ptr<const report::RowSource> rows) : rows_(std::move(rows)) {}
    // The composed date is listed after the source's own columns, so a report can ask for it by
    // name like any other column.
    QStringList columns() const override { return rows_->columns() + QStringList{kBirthDate}; }
    std::unique_ptr<report::RowCursor> read(const QStringList& wanted) const override
    {
        return std::make_unique<Cursor>(*rows_, wanted);
    }

private:
    std::shared_ptr<const report::RowSource> rows_;

    class Cursor : public report::RowCursor {
    public:
        // Example: wanted {會員編號, 出生日期, 類別} gives slot_ {0, -1, 1} and reads {會員編號, 類別, 生日_年, 月日}
        // from the source, with year_ = 2.
        Cursor(const report::RowSource& rows, const QStringList& wanted)
        {
            // The columns asked for, then the two the date is made of; the date's place among
            // those asked for, when it is asked for.
            QStringList read;
            for (const QString& name : wanted) {
                const bool date = name.compare(kBirthDate, Qt::CaseInsensitive) == 0;
                slot_.push_back(date ? -1 : int(read.size()));
                if (!date)
                    read << name;
            }
            // year_ is where 生日_年 lands among the columns read; 月日 always follows at year_ + 1,
            // which next relies on.
            year_ = int(read.size());
            read << QStringLiteral("生日_年") << QStringLiteral("月日");
            rows_ = rows.read(read);
        }
        void seek(long row) override { rows_->seek(row); }
        // values is cleared first, so at the end of the source it comes back empty along with
        // false.
        bool next(QVariantList& values) override
        {
            values.clear();
            if (!rows_->next(read_))
                return false;
            // A slot of -1 takes the composed date; any other slot copies the read value at that
            // index, keeping the order of wanted.
            for (int s : slot_)
                values << (s >= 0 ? read_.value(s) : QVariant(MemberBirthDate(read_.value(year_), read_.value(year_ + 1))));
            return true;
        }
        void pause() override { rows_->pause(); }
        bool changed() const override { return rows_->changed(); }

    private:
        std::unique_ptr<report::RowCursor> rows_;
        std::vector<int> slot_;
        int year_ = 0;
        QVariantList read_;
    };
};

}  // namespace

void 會員資料管理Rpt::SetMembers(const db::Recordset& rs)
{
    SetMembers(report::RecordsetRows(rs));
}

void 會員資料管理Rpt::SetMembers(report::Snapshot rows)
{
    SetMembers(report::SnapshotRows(std::move(rows)));
}

void 會員資料管理Rpt::SetMembers(std::shared_ptr<const report::RowSource> rows)
{
    // A source that already has 出生日期 in any case is used as is, so the date is neither composed
    // twice nor listed twice.
    if (rows->columns().contains(kBirthDate, Qt::CaseInsensitive))
        setDataSource(std::move(rows));
    else
        setDataSource(std::make_shared<WithBirthDate>(std::move(rows)));
}

會員資料管理Rpt& 會員資料管理Rpt::Instance()
{
    return report::KeptInstance<會員資料管理Rpt>();
}
