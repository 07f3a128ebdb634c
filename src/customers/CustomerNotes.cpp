/*
 * Builds the customer record's notes text. The box notes come from RecordNotesText over the fixed
 * list below, in that list's order, and a customer without contacts gets one more note.
 */
#include "customers/CustomerNotes.h"

#include "customers/CustomFrom.h"
#include "records/RecordExtras.h"

QString CustomerNotesText(bool editing, const BoxTextFn& boxText, int contactRows)
{
    // In the order the notes list them.
    static const std::vector<BoxNote> notes = {
        {CustomFrom::kCode, QStringLiteral("◆ 客戶代號 未輸入")},
        {CustomFrom::kShortName, QStringLiteral("◆ 客戶名稱 未輸入")},
        {CustomFrom::kFullName, QStringLiteral("◆ 客戶全銜 未輸入,這會影響郵寄名單,以及報價等功能")},
        {CustomFrom::kTelephone, QStringLiteral("◆ 電話 未輸入")},
        {CustomFrom::kFax, QStringLiteral("◆ 傳真 未輸入")},
        {CustomFrom::kPostcode, QStringLiteral("◆ 郵遞區號 未輸入")},
        {CustomFrom::kCompanyAddress, QStringLiteral("◆ 客戶的地址未輸入")},
        {CustomFrom::kCategory, QStringLiteral("◆ 客戶分類未輸入,如果資料量多.分類會更方便日後的資料處理")},
        {CustomFrom::kSalesperson, QStringLiteral("◆ 負責業務未輸入,相關系統可能需要計算業務業績等")},
        {CustomFrom::kClosingDay, QStringLiteral("◆ 結帳日期未輸入,讓出貨系統自動判斷結帳日期")},
        {CustomFrom::kInvoiceStatus, QStringLiteral("◆ 發票狀況未輸入,讓發票管理系統知道客戶開立發票的方式")},
    };
    QString s = RecordNotesText(editing, notes, boxText);
    // A count of zero or less adds the no-contact note after the box notes, so it always comes
    // last.
    if (contactRows <= 0)
        AppendNote(s, QStringLiteral("◆沒有聯絡人的紀錄"));
    return s;
}
