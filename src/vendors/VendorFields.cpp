/*
 * Holds the vendor window's fixed tables: the record boxes, the trade flags, the contacts grid,
 * the list columns and the find boxes. Each is a function-local static built on first use and
 * handed out by reference. VendorMaxLength reads the byte limits from the record table through
 * FieldOfBox, so each limit is set in one place only. The column names here are the same ones that
 * the list query and the contacts delete write into their SQL, so a rename must be made in both.
 */
#include "vendors/VendorFields.h"

#include "platform/strings/StringIds.h"
#include "vendors/FactorFrm.h"

namespace {

// Shared by the closing day, cheque term, due day and last trade day.
const QString kDayTip = QStringLiteral("跟廠商協議的結帳日期，通常是25 號或31號");
// Shared by the bank account and the tax kind.
const QString kAccountTip =
    QStringLiteral("如果您不開支票而是用匯款來支付貨款的話.這裡輸入廠商的銀行帳號");

}  // namespace

const std::vector<RecordField>& VendorFields()
{
    using W = FactorFrm;
    // The category name has an empty column, so it is shown but not stored. The status and the
    // four day boxes use Chinese column names instead of RV11x codes. The byte limits range from 8
    // for the payables and status up to 300 for the multi-line remarks.
    static const std::vector<RecordField> fields = {
        {W::kCategoryCode, "RV110", 18, str::VendorCategoryCodeLabel, "類別編號*", 10, true, ""},
        {W::kNumber, "RV111", 0, str::VendorCodeLabel, "廠商編號*", 10, true, "廠商編號是以類別編號開頭"},
        {W::kShortName, "RV112", 5, str::VendorShortNameLabel, "廠商簡稱*", 10, true, "廠商的簡稱"},
        {W::kFullName, "RV113", 1, str::VendorFullNameLabel, "廠商全銜*", 50, true,
         "輸入廠商的全銜,或者是支票抬頭,按下 F3: 股份有限公司 / F4: 有限公司 /F5 科技股份有限公司\""},
        {W::kContact, "RV114", 2, str::VendorContactLabel, "聯 絡 人", 20, true, "廠商的聯絡人"},
        {W::kPersonInCharge, "RV115", 6, str::VendorPrincipalLabel, "負 責 人", 10, true, "廠商負責人姓名"},
        {W::kMobile, "RV116", 11, str::VendorMobileLabel, "行動電話", 50, true, "聯絡人的行動電話"},
        {W::kTaxNumber, "RV117", 12, str::VendorBusinessNumberLabel, "統一編號", 10, true, "可以在選項中關閉檢查統一編號"},
        {W::kPaymentMethod, "RV118", 13, str::VendorPaymentMethodLabel, "付款方式", 10, true, "例如 現金交易或是月結30天"},
        {W::kCategoryName, "", 19, str::VendorCategoryNameLabel, "類別名稱", 10, false, ""},
        {W::kBankAccount, "RV1110", 15, str::VendorBankAccountLabel, "匯款帳號", 15, true, kAccountTip},
        {W::kCompanyAddress, "RV1111", 3, str::VendorCompanyAddressLabel, "公司地址*", 50, true, "按下F3: 縣市區街路段巷弄號樓之\""},
        {W::kFactoryAddress, "RV1112", 4, str::VendorFactoryAddressLabel, "工廠地址", 50, true, "按下 F5 : 複製公司地址 / F3: 縣市區街路段巷弄號樓之\""},
        {W::kTelephone, "RV1113", 7, str::VendorPhoneLabel, "電    話", 30, true, "輸入廠商的聯絡電話"},
        {W::kFax, "RV1114", 35, 0, "傳真", 30, true, "廠商的傳真機號碼"},
        {W::kPayables, "RV1115", 9, str::VendorPayablesLabel, "應付帳款", 8, true, ""},
        {W::kStatus, "廠商狀況", 20, str::VendorStatusLabel, "狀態:", 8, true, ""},
        {W::kWebSite, "RV1116", 16, str::VendorWebsiteLabel, "網    址", 50, true, "廠商的首頁,按下F3 : .com.tw"},
        {W::kEmail, "RV1117", 17, str::VendorEmailLabel, "e-mail", 50, true, "廠商聯絡的e-mail帳號,按下 F3 : .com.tw"},
        {W::kRemarks, "RV1118", 10, str::VendorNotesLabel, "備註說明", 300, true, "記載備註說明", RecordField::kMultiLine},
        {W::kClosingDay, "結帳日", 21, 0, "結帳日", 15, true, kDayTip},
        {W::kChequeTerm, "付款票期", 22, 0, "付款票期", 15, true, kDayTip},
        {W::kDueDay, "到期日", 8, str::VendorDueDayLabel, "到期日", 15, true, kDayTip},
        {W::kTaxKind, "RV119", 14, str::VendorTaxTypeLabel, "稅    別", 15, true, kAccountTip},
        {W::kLastTradeDay, "最後交易日", 23, 0, "最後交易日", 15, true, kDayTip},
    };
    return fields;
}

VendorPage VendorPageOf(int box)
{
    using W = FactorFrm;
    // Only these five boxes sit in the top strip. Every other box, including one the table does
    // not hold, counts as page 1.
    const bool header = box == W::kCategoryCode || box == W::kNumber || box == W::kShortName || box == W::kCategoryName ||
                        box == W::kStatus;
    return header ? VendorPage::Top : VendorPage::Basic;
}

int VendorMaxLength(int box)
{
    const RecordField* f = FieldOfBox(VendorFields(), box);
    // A box missing from the table gives 0, which VendorBoxFull takes as no limit.
    return f ? f->maxLength : 0;
}

const std::array<VendorFlag, kVendorFlags>& VendorFlags()
{
    // The array length is fixed by kVendorFlags, so adding a flag means changing both. Captions
    // are longer than the column only where they list what the trade covers.
    static const std::array<VendorFlag, kVendorFlags> flags = {{
        {"印前", "印前(設計、攝影、分色)"},
        {"製版", "製版"},
        {"紙行", "紙行"},
        {"印刷", "印刷"},
        {"上光", "上光"},
        {"刀模", "刀模"},
        {"裱紙", "裱紙(瓦愣、對裱)"},
        {"軋型", "軋型"},
        {"貼糊", "貼糊"},
        {"裝裁", "裝裁(裝訂、裁切、摺紙)"},
        {"其他", "其他"},
        {"貨運", "貨運"},
    }};
    return flags;
}

const DetailGridDef& VendorContactsDef()
{
    // The immediately invoked lambda runs once, on the first call.
    static const DetailGridDef def = [] {
        DetailGridDef s;
        s.gridName = QStringLiteral("ManGrid");
        s.editorName = QStringLiteral("ManGridTxt");
        s.table = QStringLiteral("廠商聯絡人");
        s.linkColumn = QStringLiteral("廠商編號");
        s.keyField = QStringLiteral("總序");
        // Caption and stored column differ only for e-mail, whose column is e_mail.
        s.columns = {
            {"項次", 500, 0, "項次"},         {"聯絡人", 1300, 16, "聯絡人"}, {"部門", 1100, 10, "部門"},
            {"職銜", 1100, 10, "職銜"},       {"分機", 1000, 10, "分機"},     {"電話", 1000, 10, "電話"},
            {"行動電話", 1200, 12, "行動電話"}, {"e-mail", 4000, 50, "e_mail"}, {"備註", 4000, 0, "備註"},
        };
        // This is the position of e-mail in the columns above, counting 項次 as 0.
        s.emailColumn = 7;
        // A blank second row stays counted; the limits hold once stored rows were read.
        s.rules = DetailGridDef::kKeepBlankSecondRow | DetailGridDef::kLimitsOnlyWithRows;
        return s;
    }();
    return def;
}

const std::vector<VendorListColumn>& VendorListColumns()
{
    // The short-name column takes the string table's short-name caption.
    static const std::vector<VendorListColumn> columns = {
        {"RV111", 0, "廠商編號", 1200},
        {"RV112", str::VendorShortNameColumn, "廠商簡稱", 1380},
    };
    return columns;
}

const std::vector<FindBox>& VendorFindBoxes()
{
    // Every box has a limit of 14. Only the payables box sets the last flag.
    static const std::vector<FindBox> boxes = {
        {"RV111", "廠商編號", 14, false, false}, {"RV112", "廠商簡稱", 14, false, false},
        {"RV113", "廠商全銜", 14, false, false}, {"RV114", "聯絡人", 14, false, false},
        {"RV115", "負責人", 14, false, false},   {"RV1111", "公司地址", 14, false, false},
        {"RV1112", "工廠地址", 14, false, false}, {"RV1113", "電話", 14, false, false},
        {"RV1114", "傳真", 14, false, false},     {"RV1115", "應付帳款", 14, false, true},
        {"RV1118", "備註說明", 14, false, false},
    };
    return boxes;
}
