// The Jet functions the program's statements call (Trim, Left, Mid, Nz, IIf, Year, Format,
// InStr, CLng, ...), registered on every handle the layer opens, with Jet's answers for Null
// and for text that is no number or date.
#include "platform/db/DbImpl.h"

#include "platform/text/VbText.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace db::detail {

namespace {

// SQLite hands back numbers and blobs as text here. The byte count is asked for after the text, so
// it measures the UTF-8 form just made. A Null argument gives a null QString.
QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

bool argNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

void resultText(sqlite3_context* c, const QString& s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because `b` is destroyed when this function
    // returns.
    sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* c, double d)
{
    // A whole, finite value under 9e15 in size goes back as an integer, so 3.0 reads as 3. 2.5,
    // 1e16 and infinities stay doubles. The bound keeps within the range where a double holds
    // every integer exactly.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(c, qint64(d));
    else
        sqlite3_result_double(c, d);
}

double argNumber(sqlite3_value* v)
{
    // Null counts as 0. Text and blobs are read through vb::Val.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return 0;
    default: return vb::Val(argText(v));
    }
}

QDateTime argDate(sqlite3_value* v, bool* ok)
{
    bool good = false;
    // The 'T' of ISO text becomes a space before jet::CanonicalDate reads it. Only its canonical
    // "yyyy-MM-dd HH:mm:ss" text is parsed, and a failure gives an invalid QDateTime with *ok
    // false.
    const QString canon = jet::CanonicalDate(argText(v).replace(QChar('T'), QChar(' ')), &good);
    if (ok)
        *ok = good;
    return good ? QDateTime::fromString(canon, QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QDateTime();
}

// Defines a one-argument function that answers Null for Null and otherwise applies `expr` to the
// argument's text `s`.
#define TEXT_FN(name, expr)                                                                   \
    void name(sqlite3_context* c, int argc, sqlite3_value** a)                               \
    {                                                                                          \
        if (argNull(a[0])) { sqlite3_result_null(c); return; }                                \
        const QString s = argText(a[0]);                                                       \
        resultText(c, expr);                                                                   \
    }

// CStr returns text unchanged and a number as SQLite's text form of it.
TEXT_FN(fnTrim, vb::Trim(s))
TEXT_FN(fnLTrim, vb::LTrim(s))
TEXT_FN(fnRTrim, vb::RTrim(s))
TEXT_FN(fnUCase, vb::UCase(s))
TEXT_FN(fnLCase, vb::LCase(s))
TEXT_FN(fnCStr, s)
#undef TEXT_FN

void fnLeft(sqlite3_context* c, int, sqlite3_value** a)
{
    if (argNull(a[0])) return sqlite3_result_null(c);
    // The length goes through argNumber, so a Null length counts as 0 and a fraction is cut toward
    // zero by the int cast.
    resultText(c, vb::Left(argText(a[0]), int(argNumber(a[1]))));
}

void fnRight(sqlite3_context* c, int, sqlite3_value** a)
{
    if (argNull(a[0])) return sqlite3_result_null(c);
    resultText(c, vb::Right(argText(a[0]), int(argNumber(a[1]))));
}

void fnMid(sqlite3_context* c, int argc, sqlite3_value** a)
{
    if (argNull(a[0])) return sqlite3_result_null(c);
    // With no third argument, -1 is passed as the length.
    resultText(c, vb::Mid(argText(a[0]), int(argNumber(a[1])), argc > 2 ? int(argNumber(a[2])) : -1));
}

void fnLen(sqlite3_context* c, int, sqlite3_value** a)
{
    if (argNull(a[0])) return sqlite3_result_null(c);
    // Counts UTF-16 units of the QString, so a character outside the Basic Multilingual Plane
    // counts 2.
    sqlite3_result_int64(c, argText(a[0]).size());
}

void fnVal(sqlite3_context* c, int, sqlite3_value** a)
{
    // Val(Null) is 0, not Null. An integer is returned as it is, keeping 64-bit values a double
    // would round.
    if (argNull(a[0])) return resultNumber(c, 0);
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) return sqlite3_result_int64(c, sqlite3_value_int64(a[0]));
    resultNumber(c, vb::Val(argText(a[0])));
}

// Decides IIf's condition. Null is false and a number is true when nonzero. Text is true when,
// trimmed, it is "true" in any case, or when vb::Val of it is nonzero.
bool truth(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0;
    default: {
        const QString t = argText(v).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        return vb::Val(t) != 0;
    }
    }
}

// SQLite evaluates all three arguments before the call. The chosen one is returned with its own
// type, and a Null condition picks the third.
void fnIIf(sqlite3_context* c, int, sqlite3_value** a) { sqlite3_result_value(c, truth(a[0]) ? a[1] : a[2]); }

void fnNz(sqlite3_context* c, int argc, sqlite3_value** a)
{
    if (!argNull(a[0])) return sqlite3_result_value(c, a[0]);
    if (argc > 1) return sqlite3_result_value(c, a[1]);
    // Nz with no default turns Null into empty text.
    sqlite3_result_text(c, "", 0, SQLITE_STATIC);
}

void fnYear(sqlite3_context* c, int, sqlite3_value** a)
{
    bool ok = false;
    const QDateTime d = argDate(a[0], &ok);
    // A value argDate cannot read, Null included, gives Null rather than an error. The same holds
    // for Month and Day.
    if (!ok) return sqlite3_result_null(c);
    sqlite3_result_int(c, d.date().year());
}

void fnMonth(sqlite3_context* c, int, sqlite3_value** a)
{
    bool ok = false;
    const QDateTime d = argDate(a[0], &ok);
    if (!ok) return sqlite3_result_null(c);
    sqlite3_result_int(c, d.date().month());
}

void fnDay(sqlite3_context* c, int, sqlite3_value** a)
{
    bool ok = false;
    const QDateTime d = argDate(a[0], &ok);
    if (!ok) return sqlite3_result_null(c);
    sqlite3_result_int(c, d.date().day());
}

void fnNow(sqlite3_context* c, int, sqlite3_value**)
{
    resultText(c, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fnDate(sqlite3_context* c, int, sqlite3_value**)
{
    // Date() carries a midnight time part, so it matches stored dates written as "yyyy-MM-dd
    // 00:00:00".
    resultText(c, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
}

void fnTime(sqlite3_context* c, int, sqlite3_value**)
{
    // Time() is dated 1899-12-30, Jet's day zero, so it carries no date of its own.
    resultText(c, QStringLiteral("1899-12-30 ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

// A number through a VB pattern of digits ("0", "000", "0.00", "#,##0.00", "#") or one of the
// named formats; nothing when the pattern is none of these.
std::optional<QString> formatNumber(double n, QString pattern)
{
    // Named formats are matched in any case. "General Number" becomes the empty pattern, printed
    // plainly below.
    const QString named = pattern.toLower();
    if (named == QLatin1String("fixed"))
        pattern = QStringLiteral("0.00");
    else if (named == QLatin1String("standard"))
        pattern = QStringLiteral("#,##0.00");
    else if (named == QLatin1String("general number"))
        pattern.clear();
    // Only '0', '#' and ',' before an optional dot, and '0' or '#' after it. Any other pattern
    // ("Currency", "yyyy") gives nothing, and the caller returns the argument's text.
    static const QRegularExpression digits(QStringLiteral("^[0#,]*(\\.[0#]*)?$"));
    if (!pattern.isEmpty() && !digits.match(pattern).hasMatch())
        return {};
    if (pattern.isEmpty())
        return (n == std::floor(n) && std::fabs(n) < 9e15) ? QString::number(qint64(n)) : QString::number(n, 'g', 15);
    const int dot = pattern.indexOf(QChar('.'));
    const QString whole = dot < 0 ? pattern : pattern.left(dot);
    const QString frac = dot < 0 ? QString() : pattern.mid(dot + 1);
    // For "#,##0.00": minWhole 1, maxFrac 2, minFrac 2, group true.
    const int minWhole = int(whole.count(QChar('0')));
    const int maxFrac = int(frac.size());
    const int minFrac = int(frac.count(QChar('0')));
    const bool group = whole.contains(QChar(','));
    // Half away from zero, as Format rounds.
    const double scale = std::pow(10.0, maxFrac);
    // The magnitude is rounded and the sign is added at the end. Trace -1234.567 with "#,##0.00":
    // rounded 1234.57, intPart "1234" grouped to "1,234", fracPart "57", giving "-1,234.57".
    const double rounded = std::round(std::fabs(n) * scale) / scale;
    QString text = QString::number(rounded, 'f', maxFrac);
    QString intPart = text.section(QChar('.'), 0, 0);
    QString fracPart = maxFrac > 0 ? text.section(QChar('.'), 1) : QString();
    // Trailing zeros beyond the count of '0's after the dot are dropped. With "0.##", 2.50 gives
    // "2.5" and 2.00 gives "2".
    while (fracPart.size() > minFrac && fracPart.endsWith(QChar('0')))
        fracPart.chop(1);
    // An all-'#' whole part prints a zero as nothing: "#.00" with 0.5 gives ".50".
    if (intPart == QLatin1String("0") && minWhole == 0)
        intPart.clear();
    // Pads to the count of '0's, so "000" with 7 gives "007".
    intPart = intPart.rightJustified(minWhole, QChar('0'));
    if (group)
        for (int k = int(intPart.size()) - 3; k > 0; k -= 3)
            intPart.insert(k, QChar(','));
    QString out = intPart;
    if (!fracPart.isEmpty() || (dot >= 0 && minFrac > 0))
        out += QChar('.') + fracPart;
    else if (dot >= 0 && maxFrac == 0)
        out += QChar('.');
    // The sign is added only when the rounded value is nonzero, so -0.004 with "0.00" gives
    // "0.00".
    if (n < 0 && rounded != 0)
        out.prepend(QChar('-'));
    return out;
}

void fnFormat(sqlite3_context* c, int argc, sqlite3_value** a)
{
    if (argNull(a[0])) return sqlite3_result_null(c);
    const QString pattern = argc > 1 ? argText(a[1]) : QString();
    const int type = sqlite3_value_type(a[0]);
    if (type == SQLITE_TEXT) {
        bool ok = false;
        const QDateTime d = argDate(a[0], &ok);
        if (ok && !pattern.isEmpty())
            return resultText(c, vb::Format(d, pattern));
        bool number = false;
        argText(a[0]).trimmed().toDouble(&number);
        if (!number)
            return resultText(c, argText(a[0]));
    }
    const std::optional<QString> text = formatNumber(argNumber(a[0]), pattern);
    resultText(c, text ? *text : argText(a[0]));
}

void fnInStr(sqlite3_context* c, int argc, sqlite3_value** a)
{
    int start = 1;
    int k = 0;
    // With three arguments the start position comes first and is 1-based. A Null start reads as 0
    // and is raised to 1.
    if (argc == 3) {
        start = int(argNumber(a[0]));
        k = 1;
    }
    if (argNull(a[k]) || argNull(a[k + 1])) return sqlite3_result_null(c);
    const QString s = argText(a[k]), f = argText(a[k + 1]);
    if (start < 1) start = 1;
    if (start > s.size() + 1) return sqlite3_result_int(c, 0);
    // indexOf gives -1 on a miss, so the result is 0. InStr(3, "abcabc", "a") searches from index
    // 2, finds 3 and returns 4.
    sqlite3_result_int(c, int(s.indexOf(f, start - 1)) + 1);
}

void fnCLng(sqlite3_context* c, int, sqlite3_value** a)
{
    if (argNull(a[0])) return sqlite3_result_null(c);
    sqlite3_result_int64(c, vb::CLng(argNumber(a[0])));
}

void fnCDbl(sqlite3_context* c, int, sqlite3_value** a)
{
    if (argNull(a[0])) return sqlite3_result_null(c);
    sqlite3_result_double(c, argNumber(a[0]));
}

void fnStr(sqlite3_context* c, int, sqlite3_value** a)
{
    if (argNull(a[0])) return sqlite3_result_null(c);
    const double n = argNumber(a[0]);
    // Str puts a space before a number that is not negative: 2 gives " 2", -2 gives "-2".
    QString t = (n == std::floor(n)) ? QString::number(qint64(n)) : QString::number(n, 'g', 15);
    resultText(c, n >= 0 ? QStringLiteral(" ") + t : t);
}

// Jet's "&": Null reads as an empty text; only when every part is Null is the result Null.
void fnCat(sqlite3_context* c, int argc, sqlite3_value** a)
{
    QString out;
    bool any = false;
    for (int k = 0; k < argc; ++k) {
        switch (sqlite3_value_type(a[k])) {
        case SQLITE_NULL:
            continue;
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(a[k]);
            // A whole double prints without ".0", so 3.0 joins as "3". Integers and text join as
            // SQLite's text of them.
            out += (d == std::floor(d) && std::fabs(d) < 9e15) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
            break;
        }
        default:
            out += argText(a[k]);
        }
        any = true;
    }
    // Null only when every argument was Null, or there were none.
    if (!any)
        return sqlite3_result_null(c);
    resultText(c, out);
}
}  // namespace

void RegisterJetFunctions(sqlite3* db)
{
    struct F { const char* name; int argc; void (*fn)(sqlite3_context*, int, sqlite3_value**); bool det; };
    // Each name and argument count is a separate SQLite function, so mid, nz, jet_format and
    // jet_instr appear twice. An argc of -1 lets jet_cat take any number of arguments. cint shares
    // fnCLng.
    static const F fns[] = {
        {"jet_trim", 1, fnTrim, true},   {"jet_ltrim", 1, fnLTrim, true}, {"jet_rtrim", 1, fnRTrim, true},
        {"ucase", 1, fnUCase, true},     {"lcase", 1, fnLCase, true},     {"cstr", 1, fnCStr, true},
        {"jet_left", 2, fnLeft, true},   {"jet_right", 2, fnRight, true}, {"mid", 2, fnMid, true},
        {"mid", 3, fnMid, true},         {"len", 1, fnLen, true},         {"val", 1, fnVal, true},
        {"iif", 3, fnIIf, true},         {"nz", 1, fnNz, true},           {"nz", 2, fnNz, true},
        {"year", 1, fnYear, true},       {"month", 1, fnMonth, true},     {"day", 1, fnDay, true},
        {"jet_now", 0, fnNow, false},    {"jet_date", 0, fnDate, false},  {"jet_time", 0, fnTime, false},
        {"jet_format", 1, fnFormat, true}, {"jet_format", 2, fnFormat, true},
        {"jet_instr", 2, fnInStr, true}, {"jet_instr", 3, fnInStr, true},
        {"clng", 1, fnCLng, true},       {"cint", 1, fnCLng, true},       {"cdbl", 1, fnCDbl, true},
        {"jet_str", 1, fnStr, true},     {"jet_cat", -1, fnCat, true},
    };
    // The clock functions are left non-deterministic, so SQLite calls them afresh rather than
    // treating them as constant. The others may be used where SQLite requires deterministic
    // functions.
    for (const F& f : fns)
        sqlite3_create_function_v2(db, f.name, f.argc, SQLITE_UTF8 | (f.det ? SQLITE_DETERMINISTIC : 0), nullptr,
                                   f.fn, nullptr, nullptr, nullptr);
}

}  // namespace db::detail
