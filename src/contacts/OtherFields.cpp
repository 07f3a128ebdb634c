/*
 * Describes the personal-contact record as function-local tables and small lookups used by the
 * contact window. Each entry ties a box of OtherFrm::Box to its RV18A column, a caption string id
 * with a fallback caption, and a byte limit. Only the remarks entry is multi-line. OtherFrm builds
 * its boxes from OtherFields, checks byte limits on save against OtherWidthBoxes, and chooses each
 * box's tab page with OtherPageOf, which depends on the boxes being numbered in the order listed
 * here.
 */
#include "contacts/OtherFields.h"

#include "contacts/OtherFrm.h"
#include "platform/strings/StringIds.h"

using B = OtherFrm::Box;

const std::vector<RecordField>& OtherFields()
{
    // The table is built on the first call and kept, so the returned reference stays valid for the
    // program's life. The entries run in box order, from kCategory to kRemarks, which callers that
    // index by box rely on.
    static const std::vector<RecordField> fields = {
        {B::kCategory, "類別", 14, str::ContactCategoryLabel, "類別", 14, true, ""},
        {B::kNumber, "RV18A1", 15, str::ContactCodeLabel, "* 編號", 10, true, ""},
        {B::kChineseName, "RV18A2", 16, str::ContactChineseNameLabel, "* 中文姓名", 8, true, ""},
        {B::kEnglishName, "RV18A3", 17, str::ContactEnglishNameLabel, "英文姓名", 25, true, ""},
        {B::kBirthday, "RV18A4", 4, str::ContactBirthDateLabel, "出生日期", 10, true, ""},
        {B::kSex, "性別", 0, str::ContactSexLabel, "性    別", 10, true, ""},
        {B::kRelationship, "RV18A8", 7, str::ContactRelationLabel, "關    係", 10, true, ""},
        {B::kIdNumber, "RV18A7", 6, str::ContactIdNumberLabel, "身份證號", 20, true, ""},
        {B::kPhone, "RV18A9", 8, str::ContactPhoneLabel, "聯絡電話", 30, true, ""},
        {B::kMobile, "RV18A11", 10, str::ContactMobileLabel, "行動電話", 30, true, ""},
        {B::kOfficePhone, "RV18A12", 11, str::ContactWorkPhoneLabel, "公司電話", 30, true, ""},
        {B::kFax, "RV18A13", 12, str::ContactFaxLabel, "傳真", 30, true, ""},
        {B::kMessenger, "RV18A10", 9, str::ContactSkypeLabel, "Skype/Msn", 30, true, ""},
        {B::kEmail, "RV18A6", 5, str::ContactEmailLabel, "E-mail", 50, true, ""},
        {B::kHomePage, "RV18Ahttp", 1, str::ContactHomePageLabel, "個人首頁", 50, true, ""},
        {B::kPhotoFile, "RV18A14", 13, str::ContactPictureNameLabel, "圖片名稱", 0, true, ""},
        {B::kRegisteredAddress, "RV18A15", 2, str::ContactRegisteredAddressLabel, "戶籍地址", 50, true, ""},
        {B::kCurrentAddress, "RV18A16", 3, str::ContactCurrentAddressLabel, "現在地址", 50, true, ""},
        {B::kRemarks, "RV18A17", 18, str::ContactNotesLabel, "備註說明", 255, true, "", RecordField::kMultiLine},
    };
    return fields;
}

const std::vector<int>& OtherWidthBoxes()
{
    // These are the entries of the field table in box order with kSex left out, so the sex box is
    // never measured against a byte limit.
    static const std::vector<int> boxes = {
        B::kCategory, B::kNumber, B::kChineseName, B::kEnglishName, B::kBirthday, B::kRelationship,
        B::kIdNumber, B::kPhone, B::kMobile, B::kOfficePhone, B::kFax, B::kMessenger, B::kEmail,
        B::kHomePage, B::kPhotoFile, B::kRegisteredAddress, B::kCurrentAddress, B::kRemarks};
    return boxes;
}

// Depends on box numbering: kPhotoFile and every box before it land on page 1, and
// kRegisteredAddress, kCurrentAddress and kRemarks land on page 2.
int OtherPageOf(int box) { return box < B::kRegisteredAddress ? 1 : 2; }

// A new list is returned on each call, so a caller may change it without affecting other callers.
QStringList SexPickItems() { return {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("其他")}; }
