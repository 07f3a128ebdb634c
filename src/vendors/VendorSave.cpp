/*
 * Supplies the save-time pieces for a vendor: the number's prefix and uniqueness checks, the boxes
 * to measure, the width message, the contacts delete and the empty-field checklist. Box texts come
 * through a BoxTextFn callback, so the checks work from any source of texts. RefuseVendorNumber
 * returns at the first problem it finds.
 */
#include "vendors/VendorSave.h"

#include "core/Globals.h"
#include "core/numbering/Numbering.h"
#include "platform/text/VbText.h"
#include "records/RecordExtras.h"
#include "vendors/FactorFrm.h"
#include "vendors/VendorFields.h"

bool VendorNumberPrefixOk(const QString& categoryCode, const QString& number)
{
    // Category " A1 " with number "A1-003" passes, while "A1003" fails. An empty category requires
    // the number to start with "-".
    return number.startsWith(vb::Trim(categoryCode) + QStringLiteral("-"));
}

const std::vector<int>& VendorWidthCheckedBoxes()
{
    // From the number to the closing day in box order, the category name aside.
    static const std::vector<int> boxes = [] {
        std::vector<int> out;
        // Relies on box numbering: every box numbered from kNumber to kClosingDay is measured.
        for (int box = FactorFrm::kNumber; box <= FactorFrm::kClosingDay; ++box)
            if (box != FactorFrm::kCategoryName)
                out.push_back(box);
        return out;
    }();
    return boxes;
}

QString VendorTooWideMessage(int maxLength)
{
    return LoadResString(str::FieldTooLong) + QString::number(maxLength) + LoadResString(str::FieldTooLongUnit);
}

std::optional<SaveRefusal> RefuseVendorNumber(const BoxTextFn& text, qint32 ownSerial)
{
    const QString number = text(FactorFrm::kNumber);
    // The duplicate test runs first, so a number already held by another row is reported as a
    // duplicate even when its prefix is also wrong.
    if (auto taken = DuplicateNumberMessage(QStringLiteral("rv11"), QStringLiteral("RV111"), vb::Trim(number), ownSerial))
        return SaveRefusal{.text = *taken};
    if (!VendorNumberPrefixOk(text(FactorFrm::kCategoryCode), number))
        return SaveRefusal{.text = LoadResString(str::VendorCodeStartsWithCategory)};
    return std::nullopt;
}

db::Statement VendorContactsDeleteStatement(const QString& vendorNumber)
{
    // The number is trimmed so that it matches the stored vendor number.
    return {QStringLiteral("Delete  廠商聯絡人.* From 廠商聯絡人 Where 廠商編號=?"), {vb::Trim(vendorNumber)}};
}

QString VendorReportText(bool editing, const BoxTextFn& text)
{
    using W = FactorFrm;
    static const std::vector<BoxNote> kNotes = {
        {W::kCategoryCode, "◆廠商代號 未輸入"},
        {W::kShortName, "◆廠商簡稱 未輸入"},
        {W::kFullName, "◆廠商全銜 未輸入,這會影響郵寄名單,以及支票開立等功能"},
        {W::kTelephone, "◆電話 未輸入"},
        {W::kFax, "◆傳真 未輸入"},
        {W::kCompanyAddress, "◆廠商的公司地址未輸入"},
        {W::kFactoryAddress, "◆廠商的工廠地址未輸入"},
        {W::kStatus, "◆廠商狀況未輸入: 相關系統有時候不顯示非現用廠商"},
        {W::kClosingDay, "◆廠商結帳日位輸入"},
    };
    return RecordNotesText(editing, kNotes, text);
}
