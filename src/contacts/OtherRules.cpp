/*
 * These are the personal-contact window's entry rules, written as functions over box indexes that
 * read texts through a BoxTextFn, so no widget is touched here. Each map and the stock-text list
 * is built once, on its first call, and the same object is returned after that.
 */
#include "contacts/OtherRules.h"

#include "contacts/OtherFields.h"
#include "contacts/OtherFrm.h"
#include "core/Globals.h"
#include "records/RecordExtras.h"
#include "platform/text/VbText.h"

using B = OtherFrm::Box;

QString OtherReportText(bool editing, const BoxTextFn& text)
{
    // The name and the number are the checklist's required items. After them come the phone,
    // mobile and address notes.
    QString out = RecordNotesText(
        editing, {{B::kChineseName, QStringLiteral("◆ 中文姓名 未輸入")}, {B::kNumber, QStringLiteral("◆ 編號未輸入")}}, text);
    const QString phone = text(B::kPhone);
    if (phone.isEmpty())
        AppendNote(out, QStringLiteral("◆ 電話 未輸入"));
    else if (phone.size() < 5)
        AppendNote(out, QStringLiteral("◆ 電話號碼很奇怪"));
    const QString mobile = text(B::kMobile);
    if (mobile.isEmpty())
        AppendNote(out, QStringLiteral("◆ 行動電話未輸入"));
    else if (mobile.size() < 8)
        AppendNote(out, QStringLiteral("◆ 行動面話號碼很奇怪"));
    if (text(B::kRegisteredAddress).isEmpty())
        AppendNote(out, QStringLiteral("◆ 戶籍地址 未輸入"));
    if (text(B::kCurrentAddress).isEmpty())
        AppendNote(out, QStringLiteral("◆ 現在住址 未輸入"));
    return out;
}

bool OtherSaveAllowed(const BoxTextFn& text)
{
    return !vb::Trim(text(B::kNumber)).isEmpty() && !vb::Trim(text(B::kChineseName)).isEmpty();
}

const BoxMap& OtherEnterMap()
{
    // Every box not listed goes to the next one. For example, the English name (3) goes to the
    // birthday (4).
    static const BoxMap map{{{B::kCategory, B::kChineseName}, {B::kNumber, B::kCategory}, {B::kRemarks, B::kNumber}}, [](int box) { return box + 1; }};
    return map;
}

int OtherBoxOnUp(int box, bool editing)
{
    // Up from the category (0) gives max(1, -1) = 1, the number. Up from the relationship (6)
    // while editing lands on the sex box (5), so it gives -1.
    const int target = std::max<int>(B::kNumber, box - 1);
    if (editing && target == B::kSex)
        return -1;
    return target;
}

const BoxMap& OtherDownMap()
{
    // Down from the remarks stays on the remarks.
    static const BoxMap map{{}, [](int box) { return std::min<int>(B::kRemarks, box + 1); }};
    return map;
}

const std::vector<StockText>& OtherStockTexts()
{
    static const std::vector<StockText> texts = {
        {B::kRegisteredAddress, Qt::Key_F3, str::ContactAddressWords},
        {B::kCurrentAddress, Qt::Key_F3, str::ContactAddressWords},
        {B::kCurrentAddress, Qt::Key_F5, 0, B::kRegisteredAddress},
    };
    return texts;
}
