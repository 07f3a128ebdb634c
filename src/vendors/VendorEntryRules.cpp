/*
 * Turns FactorFrm box numbers into editing rules: which pick list a box opens and what it holds,
 * where Enter, Up and Down lead, the F3/F4/F5 stock texts, which keys a box refuses, the
 * byte-limit test and the scheme put in front of an address. Each table is a function-local static
 * that is built on the first call and returned by reference. The functions keep no other state and
 * may be called in any order. The range tests treat the box constants as ordered numbers, so
 * moving a box in FactorFrm changes which rules it falls under.
 */
#include "vendors/VendorEntryRules.h"

#include "core/Globals.h"
#include "vendors/FactorFrm.h"
#include "platform/text/VbText.h"

#include <QRegularExpression>

namespace {

// Builds the texts "1" to "31" for every month alike; the closing-day and due-day lists both use
// them.
QStringList Days()
{
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << QString::number(d);
    return days;
}

}  // namespace

VendorPick VendorPickOf(int box)
{
    using W = FactorFrm;
    if (box == W::kStatus)
        return VendorPick::Status;
    // This is a range test, so any box numbered between kClosingDay and kTaxKind gets the shared
    // list.
    if (box >= W::kClosingDay && box <= W::kTaxKind)
        return VendorPick::Shared;
    return VendorPick::None;
}

QStringList VendorPickItems(int box)
{
    using W = FactorFrm;
    switch (box) {
    case W::kStatus:
        // The last entry must match the text the list query compares against when it leaves out
        // inactive vendors; if it is renamed here alone, those vendors stay listed.
        return {QStringLiteral("尚未核准"), QStringLiteral("現用廠商"), QStringLiteral("次常用"), QStringLiteral("已無往來")};
    case W::kClosingDay:
    case W::kDueDay:
        return Days();
    case W::kChequeTerm:
        return {QStringLiteral("即期票"), QStringLiteral("一個月"), QStringLiteral("二個月"), QStringLiteral("三個月"),
                QStringLiteral("四個月"), QStringLiteral("五個月"), QStringLiteral("六個月")};
    case W::kTaxKind:
        // These come from the string table, so they follow the loaded language, unlike the fixed
        // lists above.
        return {LoadResString(str::TaxTaxable), LoadResString(str::TaxIncluded), LoadResString(str::TaxZeroRate)};
    default:
        return {};
    }
}

// After a pick, the shared boxes lead on in a chain: closing day, then cheque term, then due day,
// then back to the number. The status leads to the tax kind and then to the bank account.
int VendorPickNextBox(int box)
{
    using W = FactorFrm;
    switch (box) {
    case W::kStatus: return W::kTaxKind;
    case W::kClosingDay: return W::kChequeTerm;
    case W::kChequeTerm: return W::kDueDay;
    case W::kDueDay: return W::kNumber;
    case W::kTaxKind: return W::kBankAccount;
    default: return -1;
    }
}

QString UnknownCategoryMessage(const QString& typed)
{
    return QStringLiteral("找不到類別 ") + typed + QStringLiteral("。請輸入類別代號或是類別名稱。");
}

const BoxMap& VendorEnterMap()
{
    using W = FactorFrm;
    // The fallback moves one box on and wraps to kNumber from kClosingDay or any box after it.
    static const BoxMap map{{{W::kPaymentMethod, W::kCompanyAddress},
                             {W::kBankAccount, W::kClosingDay},
                             {W::kFax, W::kWebSite},
                             {W::kRemarks, W::kPayables}},
                            [](int box) { return box + 1 > W::kClosingDay ? W::kNumber : box + 1; }};
    return map;
}

// The arrows never lead into the category name nor out of the closing day.
const BoxMap& VendorUpMap()
{
    using W = FactorFrm;
    static const BoxMap map{{{W::kBankAccount, -1}, {W::kClosingDay, -1}},
                            [](int box) { return std::max<int>(W::kNumber, box - 1); }};
    return map;
}

const BoxMap& VendorDownMap()
{
    using W = FactorFrm;
    static const BoxMap map{{{W::kPaymentMethod, -1}, {W::kClosingDay, -1}},
                            [](int box) { return box + 1 > W::kLastTradeDay ? -1 : box + 1; }};
    return map;
}

const std::vector<StockText>& VendorStockTexts()
{
    using W = FactorFrm;
    // F3 and F4 give the same address words in both address boxes. Entries with id 0 carry either
    // a box to copy from or a literal text instead of a string-table text.
    static const std::vector<StockText> texts = {
        {W::kFullName, Qt::Key_F3, str::CompanyLimitedByShares},
        {W::kFullName, Qt::Key_F4, str::LimitedCompany},
        {W::kFullName, Qt::Key_F5, str::TechnologyCompanyLimitedByShares},
        {W::kCompanyAddress, Qt::Key_F3, str::AddressWords},
        {W::kCompanyAddress, Qt::Key_F4, str::AddressWords},
        {W::kFactoryAddress, Qt::Key_F3, str::AddressWords},
        {W::kFactoryAddress, Qt::Key_F4, str::AddressWords},
        {W::kFactoryAddress, Qt::Key_F5, 0, W::kCompanyAddress},
        {W::kWebSite, Qt::Key_F3, 0, -1, QStringLiteral(".com.tw")},
        {W::kEmail, Qt::Key_F3, 0, -1, QStringLiteral(".com.tw")},
    };
    return texts;
}

bool VendorDigitsOnly(int box) { return box == FactorFrm::kCategoryName || box == FactorFrm::kPayables; }

bool VendorRefusesEveryKey(int box) { return box == FactorFrm::kLastTradeDay; }

bool VendorBoxFull(const QString& text, int maxLength)
{
    // The text is trimmed first, so trailing spaces don't count. With a limit of 10, "印刷加工廠" takes
    // 10 bytes, so the box is full.
    return maxLength > 0 && vb::ByteLen(vb::Trim(text)) >= maxLength;
}

QString PrintableOnly(const QString& typed)
{
    // QChar::isPrint drops control characters such as tabs and line breaks.
    QString out;
    for (QChar c : typed)
        if (c.isPrint())
            out += c;
    return out;
}

QString WithScheme(const QString& address, const QString& scheme)
{
    static const QRegularExpression named(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://|^mailto:"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString a = vb::Trim(address);
    return named.match(a).hasMatch() ? a : scheme + a;
}
