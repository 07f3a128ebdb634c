/*
 * Holds the customer window's entry rules as data and small functions: the pick-list kind of each
 * box, the fixed pick items, focus moves for Enter and the arrow keys, the F-key stock texts, and
 * conversions between stored codes and shown texts for the invoice status and billing method. The
 * fixed lists are built once in function-local statics. InvoiceStatusText, InvoiceStatusCode and
 * StockPickItems therefore all read the same four invoice texts, and a text's position fixes its
 * code.
 */
#include "customers/CustomerEntryRules.h"

#include "core/Globals.h"
#include "customers/CustomFrom.h"
#include "platform/text/VbText.h"

namespace {

// Converts each UTF-8 literal to a QString, keeping the given order.
QStringList Items(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

const QStringList& InvoiceStatuses()
{
    // A text's position in this list is its stored code minus one, so reordering the list changes
    // what every saved code means.
    static const QStringList list = Items({"隨貨附發票", "月結開發票", "隨訂單開發票", "不開發票"});
    return list;
}

}  // namespace

PickKind PickKindOf(int box)
{
    switch (box) {
    case CustomFrom::kSalesperson: return PickKind::Salespeople;
    case CustomFrom::kGrade: return PickKind::Grades;
    case CustomFrom::kInvoiceRecipient: return PickKind::Unchanged;
    case CustomFrom::kInvoiceStatus:
    case CustomFrom::kBillingMethod:
    case CustomFrom::kPaymentTerms: return PickKind::Stock;
    case CustomFrom::kCategory: return PickKind::Categories;
    case CustomFrom::kAccount: return PickKind::Accounts;
    default: return PickKind::None;
    }
}

QStringList StockPickItems(int box)
{
    switch (box) {
    case CustomFrom::kInvoiceStatus: return InvoiceStatuses();
    case CustomFrom::kBillingMethod: return Items({"一次請款", "分批請款"});
    case CustomFrom::kPaymentTerms: return Items({"次月結", "月結", "即期", "電匯", "現金", "其他"});
    default: return {};
    }
}

QString GradeListText(const QString& customTypeSetting)
{
    // The setting is returned untrimmed once it holds any non-blank character; otherwise the stock
    // grades are loaded by ascending resource id and joined with gCrLf, one per line.
    if (!vb::Trim(customTypeSetting).isEmpty())
        return customTypeSetting;
    QStringList grades;
    for (int id = str::CustomerGradeProspect; id <= str::CustomerGradeLost; ++id)
        grades << LoadResString(id);
    return grades.join(gCrLf);
}

bool PickListOverStrip(int box) { return box == CustomFrom::kCategory || box == CustomFrom::kAccount; }

const BoxMap& CustomerEnterMap()
{
    using W = CustomFrom;
    // A box listed in the pairs jumps to its paired box; every other box moves to the next one,
    // wrapping to kFullName after kPaymentDays.
    static const BoxMap map{{{W::kFullName, W::kCategory},
                             {W::kInvoiceAddress, W::kWebSite},
                             {W::kWebSite, W::kCategory},
                             {W::kRemarks, W::kShortName},
                             {W::kCategory, W::kSalesperson}},
                            [](int box) { return box + 1 > W::kPaymentDays ? W::kFullName : box + 1; }};
    return map;
}

const BoxMap& CustomerDownMap()
{
    using W = CustomFrom;
    // Down gives none (-1) from kAccount onward and from kRemarks, while kGrade leads back to
    // kShortName.
    static const BoxMap map{{{W::kGrade, W::kShortName}, {W::kRemarks, -1}},
                            [](int box) { return box >= W::kAccount ? -1 : box + 1; }};
    return map;
}

const BoxMap& CustomerUpMap()
{
    using W = CustomFrom;
    // Up steps back one box, except at the three listed boxes, where kRemarks gives none.
    static const BoxMap map{{{W::kCode, W::kShortName}, {W::kWebSite, W::kGrade}, {W::kRemarks, -1}},
                            [](int box) { return box - 1; }};
    return map;
}

const std::vector<struct StockText>& CustomerStockTexts()
{
    using W = CustomFrom;
    // The last two entries give 0 as the text id and instead carry a box to copy from or a literal
    // text.
    static const std::vector<struct StockText> texts = {
        {W::kFullName, Qt::Key_F3, str::CompanyLimitedByShares},
        {W::kFullName, Qt::Key_F4, str::LimitedCompany},
        {W::kFullName, Qt::Key_F5, str::TechnologyCompanyLimitedByShares},
        {W::kCompanyAddress, Qt::Key_F3, str::AddressWords},
        {W::kCompanyAddress, Qt::Key_F4, str::AddressWords},
        {W::kInvoiceAddress, Qt::Key_F3, str::AddressWords},
        {W::kInvoiceAddress, Qt::Key_F4, str::AddressWords},
        {W::kInvoiceAddress, Qt::Key_F5, 0, W::kCompanyAddress},
        {W::kWebSite, Qt::Key_F3, 0, -1, QStringLiteral(".com.tw")},
    };
    return texts;
}

bool ClosingDayAccepted(const QString& text)
{
    const double v = vb::Val(text);
    // Val turns the text into a number, so text that reads as 0 passes, while negatives, values
    // between 0 and 1, and values over 31 fail. Example: '15' and '1.5' pass; '0.5', '-3' and '32'
    // fail.
    return !((v != 0 && v < 1) || v > 31);
}

QString InvoiceStatusText(int code)
{
    // Codes outside 1 to 4, including 0, show 不詳; for example, 2 gives 月結開發票.
    return code >= 1 && code <= 4 ? InvoiceStatuses().at(code - 1) : QStringLiteral("不詳");
}

std::optional<int> InvoiceStatusCode(const QString& text)
{
    const int i = int(InvoiceStatuses().indexOf(text));
    // The match is exact, so a text with extra blanks has no code.
    return i >= 0 ? std::optional<int>(i + 1) : std::nullopt;
}

std::optional<QString> NotAListItemMessage(int box, const QString& text)
{
    // The texts that stand for a stored code: only the list's items (and the invoice status's
    // "不詳", shown for a code the list does not know, kept as it is).  A box left empty keeps
    // the code it has (a new customer's billing method is "分批請款").
    const bool status = box == CustomFrom::kInvoiceStatus;
    // Only the invoice status and billing method are checked, and blank text passes so that the
    // stored code stays.
    if ((!status && box != CustomFrom::kBillingMethod) || vb::Trim(text).isEmpty())
        return std::nullopt;
    const QStringList items = StockPickItems(box);
    // The comparison is exact, so a list text with a leading blank is refused.
    if (items.contains(text) || (status && text == InvoiceStatusText(0)))
        return std::nullopt;
    const QString name = status ? QStringLiteral("發票狀況") : QStringLiteral("請款方式");
    return QStringLiteral("%1只能是清單中的一項: %2").arg(name, items.join(QStringLiteral("、")));
}

QString BillingMethodText(const QString& code)
{
    // Only a value of -1 means 一次請款; 0, empty text or any other value shows 分批請款.
    return vb::Val(code) == -1 ? QStringLiteral("一次請款") : QStringLiteral("分批請款");
}

QString BillingMethodCode(const QString& text)
{
    // The inverse of BillingMethodText for its two texts; any other text is stored as 0.
    return text == QStringLiteral("一次請款") ? QStringLiteral("-1") : QStringLiteral("0");
}
