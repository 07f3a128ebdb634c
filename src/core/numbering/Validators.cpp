/*
 * Checks typed e-mail addresses, business numbers and identity numbers by their form and check
 * digits. Each returns false with a reason in message. IsValidEmail screens the characters and the
 * @ sign, then hands the domain to CheckEmailDomain. That function checks each label, treats four
 * all-digit parts as a dotted number and sends any other last part to CheckTopLevelDomain. The
 * identity checks upper-case ASCII letters, test length and character classes, then a weighted
 * sum; CheckIdNumber picks one by the mode that IdCheckMode reads from the settings.
 */
#include "core/numbering/Validators.h"

#include "core/Globals.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/text/VbText.h"

#include <QStringList>

namespace {

bool AllDigits(const QString& s)
{
    // Empty text is not all digits.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Expects an ASCII digit; any other character gives a value outside 0 to 9.
int Digit(QChar c) { return c.unicode() - u'0'; }

// Upper case for ASCII letters only, as the checks compare against A to Z.
QString AsciiUpper(const QString& s)
{
    // Only a to z change; full-width and other letters stay as they are, so they fail the A to Z
    // tests that follow.
    QString r = s;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

// Characters refused anywhere in an address, the space included. The list itself is shown in the
// message.
const QString kForbidden = QStringLiteral("!#$%^&*()=+{}[]|\\;:'/?>,< ");

const QString kBadTopLevel = QStringLiteral("最高層級網域(如 com, tw...)有誤");

// A name that can stand last in a domain: 2 to 63 letters (".tw", ".info", ".台灣"), or an
// internationalised name in its ASCII form ("xn--" and letters, digits, hyphens).  New names
// come every year, so no list of them decides: only a last part no domain can end in is doubted.
bool IsTopLevelName(const QString& label)
{
    // Length counts UTF-16 units, so the 2 to 63 bound applies to those.
    if (label.size() < 2 || label.size() > 63)
        return false;
    if (label.startsWith(QLatin1String("xn--"), Qt::CaseInsensitive)) {
        // A bare "xn--" and a name ending in a hyphen are refused.
        if (label.size() == 4 || label.endsWith(u'-'))
            return false;
        for (QChar c : label)
            if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'))
                return false;
        return true;
    }
    // Outside the xn-- form only letters pass, in any script by QChar::isLetter; digits and
    // hyphens are refused.
    for (QChar c : label)
        if (!c.isLetter())
            return false;
    return true;
}

const QString kBadDomain = QStringLiteral("網域名稱有誤");

// A part of a domain before its last: 1 to 63 letters (any script), digits or hyphens, not
// beginning or ending with a hyphen.  The reason it is not, or "".
QString DomainLabelFault(const QString& label)
{
    // An empty label comes from two dots in a row or a leading dot: ".com" splits into "" and
    // "com".
    if (label.isEmpty())
        return QStringLiteral("兩個點之間或第一個點之前沒有名稱");
    if (label.size() > 63)
        return QStringLiteral("「%1」超過 63 個字元").arg(label);
    if (label.startsWith(u'-') || label.endsWith(u'-'))
        return QStringLiteral("「%1」不可以用連字號 (-) 開頭或結尾").arg(label);
    for (QChar c : label)
        if (!(c.isLetter() || (c >= u'0' && c <= u'9') || c == u'-'))
            return QStringLiteral("「%1」只能用字母、數字和連字號 (-)").arg(label);
    return {};
}

}  // namespace

bool IsValidEmail(const QString& address, QString& message)
{
    // A blank address gives false with message left as it was.
    if (vb::Trim(address).isEmpty())
        return false;
    // The first forbidden character stops the check; its place is reported counting from 1.
    for (qsizetype i = 0; i < address.size(); ++i) {
        if (kForbidden.contains(address[i])) {
            message = QStringLiteral("含有不合法的字元，如 ") + kForbidden + gCrLf
                      + QStringLiteral("第 %1 個字元「%2」不可以用在位址中。").arg(i + 1).arg(address[i]);
            return false;
        }
    }
    const int at = address.indexOf(u'@');
    // indexOf gives -1 when there is no @ and 0 for a leading one; both get this message.
    if (at <= 0) {
        message = QStringLiteral("字串首字或尾字含有 @ 字元。");
        return false;
    }
    const QString domain = address.mid(at + 1);
    // Searching only after the first @ finds any second one.
    if (domain.contains(u'@')) {
        message = QStringLiteral("字串含有第二個 @ 字元。");
        return false;
    }
    if (domain.isEmpty()) {
        // An address ending in "@" is refused like one beginning with it.
        message = QStringLiteral("字串首字或尾字含有 @ 字元。");
        return false;
    }
    QString domainMessage;
    const bool ok = CheckEmailDomain(domain, domainMessage);
    // The reason is copied only when non-empty. A passing domain clears its own local message, so
    // the caller's message keeps what it had.
    if (!domainMessage.isEmpty())
        message = domainMessage;
    return ok;
}

bool CheckEmailDomain(const QString& domain, QString& message)
{
    // split keeps empty parts, so "a..b" yields an empty middle label for DomainLabelFault to
    // name.
    const QStringList parts = domain.split(u'.');
    if (parts.size() < 2 || parts.last().isEmpty()) {
        // "abc@localhost", "abc@example.": nothing stands after the last dot.
        message = kBadTopLevel + QStringLiteral("：「%1」後面沒有最高層級網域。").arg(domain);
        return false;
    }
    // Every part but the last is a label; the last is judged later, either as a top-level name or
    // as a number.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString fault = DomainLabelFault(parts[i]);
        if (!fault.isEmpty()) {
            message = kBadDomain + QStringLiteral("：「%1」").arg(domain) + QStringLiteral("中") + fault + QStringLiteral("。");
            return false;
        }
    }
    // Only four parts can be a dotted number. "mail.example.com" has three, so it goes straight to
    // the top-level check of "com".
    if (parts.size() != 4)
        return CheckTopLevelDomain(parts.last(), message);
    for (const QString& part : parts) {
        if (!AllDigits(part)) {
            // Set before the top-level check, which clears it on a pass ("a.b.c.com") or replaces
            // it on a refusal.
            message = QStringLiteral("不是純數字。");
            return CheckTopLevelDomain(parts.last(), message);
        }
    }
    if (vb::Val(parts[0]) > 239) {
        message = QStringLiteral("第一數字字串應小於等於 239。");
        return false;
    }
    for (int i = 1; i < 4; ++i) {
        if (vb::Val(parts[i]) > 255) {
            message = QStringLiteral("第二至第四數字字串應小於等於 255。");
            return false;
        }
    }
    return true;
}

bool CheckTopLevelDomain(const QString& label, QString& message)
{
    if (IsTopLevelName(label)) {
        message.clear();
        return true;
    }
    message = kBadTopLevel + QStringLiteral("：「%1」。").arg(label);
    return false;
}

bool IsValidTaxNo(const QString& number, QString& message)
{
    if (number.size() != 8) {
        message = QStringLiteral("營利事業統一編號必須是八碼。");
        return false;
    }
    if (!AllDigits(number)) {
        message = QStringLiteral("輸入之編號中有非數字。");
        return false;
    }
    // Each digit is multiplied by its weight, and a two-digit product adds its two digits: 9 × 4 =
    // 36 adds 3 + 6 = 9.
    static const int weights[8] = {1, 2, 1, 2, 1, 2, 4, 1};
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        const int product = Digit(number[i]) * weights[i];
        sum += product / 10 + product % 10;  // the plain products are all below 10
    }
    // When the seventh digit is 7, a sum one below a multiple of ten also passes.
    const bool seventhIsSeven = number[6] == u'7';
    if (sum % 10 == 0 || (seventhIsSeven && (sum + 1) % 10 == 0))
        return true;
    message = QStringLiteral("輸入錯誤，請再檢查。");
    return false;
}

bool IsValidTWID(const QString& idText, QString& message)
{
    // Lower-case letters are accepted as their upper case.
    const QString id = AsciiUpper(idText);
    if (id.size() != 10) {
        message = LoadResString(str::TaiwanIdTenCharacters);
        return false;
    }
    if (id[0] < u'A' || id[0] > u'Z') {
        message = LoadResString(str::TaiwanIdFirstLetter);
        return false;
    }
    if (id[1] != u'1' && id[1] != u'2') {
        message = LoadResString(str::TaiwanIdSexDigit);
        return false;
    }
    if (!AllDigits(id.mid(2))) {
        message = LoadResString(str::TaiwanIdDigitsThreeToTen);
        return false;
    }
    // The letter's position in this string, plus 10, gives a two-digit number from 10 to 35 that
    // replaces the letter: "A" gives 0 + 1 + 9 = 10. Each letter A to Z stands once in the string,
    // so indexOf finds it.
    const int code = int(QStringLiteral("ABCDEFGHJKLMNPQRSTUVXYWZIO").indexOf(id[0])) + 1 + 9;
    const QString s = QString::number(code) + id.mid(1);  // eleven digits
    // Both s[0] and s[10] have weight 1. s[1] to s[9] have weights 9 down to 1, so the letter's
    // second digit has weight 9 and the sex digit weight 8.
    int sum = Digit(s[0]) + Digit(s[10]);
    for (int k = 1; k <= 9; ++k)
        sum += Digit(s[k]) * (10 - k);
    if (sum % 10 == 0) {
        message = LoadResString(str::TaiwanIdCorrect);
        return true;
    }
    message = LoadResString(str::TaiwanIdWrong);
    return false;
}

bool IsValidHKID(const QString& idText, QString& message)
{
    const QString id = AsciiUpper(idText);
    if (id.size() != 8) {
        message = LoadResString(str::HongKongIdEightCharacters);
        return false;
    }
    if (id[0] < u'A' || id[0] > u'Z') {
        message = LoadResString(str::HongKongIdFirstLetter);
        return false;
    }
    if (!AllDigits(id.mid(1))) {
        message = LoadResString(str::HongKongIdDigitsTwoToEight);
        return false;
    }
    // The letter counts as its place in A to Z (A = 1) at weight 8. The seven digits follow at
    // weights 7 down to 1, and the total must divide by 11.
    int sum = (id[0].unicode() - 64) * 8;
    for (int i = 1; i < 8; ++i)
        sum += Digit(id[i]) * (8 - i);
    if (sum % 11 == 0) {
        message = QStringLiteral("資料正確！");
        return true;
    }
    message = LoadResString(str::HongKongIdWrong);
    return false;
}

bool IsValidPRCID(const QString& idText, QString& message)
{
    const QString id = AsciiUpper(idText);
    if (id.size() != 18) {
        message = LoadResString(str::MainlandIdEighteenCharacters);
        return false;
    }
    // Only the first seventeen must be digits; the eighteenth is matched against the check
    // character, and upper-casing lets a lower-case x pass.
    if (!AllDigits(id.left(17))) {
        message = LoadResString(str::MainlandIdDigitsOneToSeventeen);
        return false;
    }
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[11] = {'1', '0', 'X', '9', '8', '7', '6', '5', '4', '3', '2'};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += Digit(id[i]) * weights[i];
    // The check character is taken from the table at position sum mod 11 and compared with the
    // last character.
    if (id[17] != QLatin1Char(checks[sum % 11])) {
        message = LoadResString(str::MainlandIdWrong);
        return false;
    }
    return true;
}

bool CheckIdNumber(int mode, const QString& id, QString& message)
{
    switch (mode) {
    case 0:
        return IsValidTWID(id, message);
    case 1:
        return IsValidHKID(id, message);
    case 2:
        return IsValidPRCID(id, message);
    // Any other mode passes every number and leaves message as it was.
    default:
        return true;
    }
}

// The default passed to ReadSetting is 0, which CheckIdNumber maps to the Taiwan check.
int IdCheckMode() { return int(vb::Val(ReadSetting(settings::iDCardNO, settings::kMain, 0))); }
