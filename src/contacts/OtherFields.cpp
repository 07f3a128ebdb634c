#include "contacts/OtherFields.h"

#include "contacts/OtherFrm.h"

using B = OtherFrm::Box;

const std::vector<RecordField>& OtherFields()
{
    static const std::vector<RecordField> fields = {
        {B::kCategory, "類別", 14, 554, "類別", 14, true, ""},
        {B::kNumber, "RV18A1", 15, 555, "* 編號", 10, true, ""},
        {B::kChineseName, "RV18A2", 16, 556, "* 中文姓名", 8, true, ""},
        {B::kEnglishName, "RV18A3", 17, 557, "英文姓名", 25, true, ""},
        {B::kBirthday, "RV18A4", 4, 544, "出生日期", 10, true, ""},
        {B::kSex, "性別", 0, 540, "性    別", 10, true, ""},
        {B::kRelationship, "RV18A8", 7, 547, "關    係", 10, true, ""},
        {B::kIdNumber, "RV18A7", 6, 546, "身份證號", 20, true, ""},
        {B::kPhone, "RV18A9", 8, 548, "聯絡電話", 30, true, ""},
        {B::kMobile, "RV18A11", 10, 550, "行動電話", 30, true, ""},
        {B::kOfficePhone, "RV18A12", 11, 551, "公司電話", 30, true, ""},
        {B::kFax, "RV18A13", 12, 552, "傳真", 30, true, ""},
        {B::kMessenger, "RV18A10", 9, 549, "Skype/Msn", 30, true, ""},
        {B::kEmail, "RV18A6", 5, 545, "E-mail", 50, true, ""},
        {B::kHomePage, "RV18Ahttp", 1, 541, "個人首頁", 50, true, ""},
        {B::kPhotoFile, "RV18A14", 13, 553, "圖片名稱", 0, true, ""},
        {B::kRegisteredAddress, "RV18A15", 2, 542, "戶籍地址", 50, true, ""},
        {B::kCurrentAddress, "RV18A16", 3, 543, "現在地址", 50, true, ""},
        {B::kRemarks, "RV18A17", 18, 558, "備註說明", 255, true, "", RecordField::kMultiLine},
    };
    return fields;
}

const std::vector<int>& OtherWidthBoxes()
{
    static const std::vector<int> boxes = {
        B::kCategory, B::kNumber, B::kChineseName, B::kEnglishName, B::kBirthday, B::kRelationship,
        B::kIdNumber, B::kPhone, B::kMobile, B::kOfficePhone, B::kFax, B::kMessenger, B::kEmail,
        B::kHomePage, B::kPhotoFile, B::kRegisteredAddress, B::kCurrentAddress, B::kRemarks};
    return boxes;
}

int OtherPageOf(int box) { return box < B::kRegisteredAddress ? 1 : 2; }

QStringList SexPickItems() { return {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("其他")}; }
