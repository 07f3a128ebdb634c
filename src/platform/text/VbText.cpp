/*
 * VB-style string and number helpers over QString. They cover space-only trimming, 1-based Mid,
 * and a Val that reads a leading decimal or &H/&O literal. There are also Nz helpers, date
 * formatting by VB-style pattern letters, CLng and CInt with half-to-even rounding and overflow
 * exceptions, and twips/pixels conversion at 15 twips per pixel. Each function stands alone and
 * keeps no state.
 */
#include "platform/text/VbText.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vb {

const QString gCrLf = QStringLiteral("\r\n");

// ---- Blanks and case -------------------------------------------------------------------------

QString LTrim(const QString& s)
{
    // Only U+0020 is stripped; tabs and other whitespace stay, unlike QString::trimmed.
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

QString Trim(const QString& s) { return RTrim(LTrim(s)); }
QString UCase(const QString& s) { return s.toUpper(); }
QString LCase(const QString& s) { return s.toLower(); }

// Zero or negative n gives an empty string; an n beyond the length gives the whole string.
QString Left(const QString& s, int n) { return n <= 0 ? QString() : s.left(n); }
QString Right(const QString& s, int n) { return n <= 0 ? QString() : s.right(n); }

// start1 is 1-based and clamped up to 1, and a start past the end gives an empty string. A
// negative length reads to the end: Mid("abcdef", 3, 2) is "cd".
QString Mid(const QString& s, int start1, int length)
{
    if (start1 < 1)
        start1 = 1;
    if (start1 > s.size())
        return {};
    return length < 0 ? s.mid(start1 - 1) : s.mid(start1 - 1, length);
}

// ---- Val -------------------------------------------------------------------------------------

namespace {

bool isValBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Hex and octal literals: up to 4 digits are a 16-bit Integer, up to 8 a 32-bit Long, both
// signed as VB reads them ("&HFFFF" is -1).
double radixValue(const QString& digits, int radix)
{
    quint64 v = 0;
    int count = 0;
    for (QChar c : digits) {
        // Reading stops at the first character that is not a digit of the radix, so 8 or 9 ends an
        // octal literal.
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (radix == 16 && c.toLower() >= u'a' && c.toLower() <= u'f')
            d = c.toLower().unicode() - u'a' + 10;
        if (d < 0 || d >= radix)
            break;
        v = v * radix + d;
        ++count;
        // The loop stops once the value passes 32 bits, so v * radix cannot overflow the 64-bit
        // accumulator.
        if (v > 0xFFFFFFFFull)
            break;
    }
    if (count == 0)
        return 0;
    // The result is a 16-bit Integer for hex of at most 4 digits, or for octal up to 0177777:
    // "&HFFFF" gives -1, while "&H0FFFF" (5 digits) gives 65535 as a Long.
    if (v <= 0xFFFF && (radix == 16 ? count <= 4 : v <= 0177777))
        return static_cast<qint16>(static_cast<quint16>(v));
    // The low 32 bits are read as signed: "&HFFFFFFFF" gives -1. "&H100000000" stops at the ninth
    // digit and masks to 0.
    return static_cast<qint32>(static_cast<quint32>(v & 0xFFFFFFFFull));
}

}  // namespace

double Val(const QString& input)
{
    // Blanks, tabs and line breaks are ignored wherever they stand.
    QString s;
    // Blanks are removed before parsing, so "1 2 3" reads as 123.
    s.reserve(input.size());
    for (QChar c : input)
        if (!isValBlank(c))
            s.append(c);

    // &H is hex; &O, or & followed by a digit, is octal; any other letter after &, as in "&X1",
    // gives 0.
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar k = s[1].toUpper();
        if (k == u'H')
            return radixValue(s.mid(2), 16);
        if (k == u'O')
            return radixValue(s.mid(2), 8);
        if (k.isDigit())
            return radixValue(s.mid(1), 8);
        return 0;
    }

    // An ASCII copy of the sign, digits, point and exponent is built for strtod; parsing stops at
    // the first other character, so "12abc" gives 12.
    QByteArray num;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        num.append(static_cast<char>(s[i++].unicode()));
    bool digits = false;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        num.append(static_cast<char>(s[i++].unicode()));
        digits = true;
    }
    if (i < s.size() && s[i] == u'.') {
        num.append('.');
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            num.append(static_cast<char>(s[i++].unicode()));
            digits = true;
        }
    }
    // A sign or point with no digits, such as "-" or ".", gives 0.
    if (!digits)
        return 0;
    // D is accepted as an exponent marker and rewritten as e: "1.5D2" gives 150.
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        QByteArray exp("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+'))
            exp.append(static_cast<char>(s[j++].unicode()));
        bool expDigits = false;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') {
            exp.append(static_cast<char>(s[j++].unicode()));
            expDigits = true;
        }
        // An exponent letter with no digits is dropped: "3e" gives 3.
        if (expDigits)
            num.append(exp);
    }
    return std::strtod(num.constData(), nullptr);
}

// ---- Values, dates and numbers ---------------------------------------------------------------

QString Nz(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

QVariant NzValue(const QVariant& v)
{
    // Only a null value is replaced, by an empty QString; any other value is returned with its
    // type kept.
    if (v.isNull())
        return QString();
    return v;
}

// The pattern is read in runs of one letter, with case ignored. In "yyyy/mm/dd hh:mm", the first
// mm is the month and the one after hh is the minutes.
QString Format(const QDateTime& dt, const QString& pattern)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    // The flag survives ':' and ' ', so both "hh:mm" and "h mm" read mm as minutes; any other run
    // clears it.
    bool afterHour = false;  // "mm" right after an hour means minutes
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i].toLower();
        qsizetype j = i;
        while (j < pattern.size() && pattern[j].toLower() == c)
            ++j;
        const qsizetype run = j - i;
        auto num = [&](int v, int width) { out += QString::number(v).rightJustified(width, u'0'); };
        // A run of 3 or more y's gives four digits; a shorter run gives year % 100 in two digits,
        // so a year ending in 05 shows "05".
        if (c == u'y') {
            if (run >= 3)
                num(d.year(), 4);
            else
                num(d.year() % 100, 2);
        } else if (c == u'm') {
            if (afterHour)
                num(t.minute(), run >= 2 ? 2 : 1);
            else
                num(d.month(), run >= 2 ? 2 : 1);
        } else if (c == u'd') {
            num(d.day(), run >= 2 ? 2 : 1);
        } else if (c == u'h') {
            num(t.hour(), run >= 2 ? 2 : 1);
        } else if (c == u'n') {
            num(t.minute(), run >= 2 ? 2 : 1);
        } else if (c == u's') {
            num(t.second(), run >= 2 ? 2 : 1);
        } else {
            // Any other run is copied as it stands, letters included.
            out += pattern.mid(i, run);
        }
        if (c == u'h')
            afterHour = true;
        else if (c != u':' && c != u' ')
            afterHour = false;
        i = j;
    }
    return out;
}

QString Format(const QDate& d, const QString& pattern) { return Format(QDateTime(d, QTime(0, 0)), pattern); }

// year*10000 + month*100 + day, so the numbers sort as the dates do; an invalid date gives 0.
int DateNumber(const QDate& d) { return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0; }

long long CLng(double v)
{
    // With half to even, 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(v);  // the default rounding mode: half to even
    // The test is negated so that NaN also throws.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw std::overflow_error("Overflow");
    return static_cast<long long>(r);
}

int CInt(double v)
{
    const double r = std::nearbyint(v);
    // The same check as CLng, over the 16-bit range.
    if (!(r >= -32768.0 && r <= 32767.0))
        throw std::overflow_error("Overflow");
    return static_cast<int>(r);
}

// Rounds half away from zero: 22 twips is 1.47 and gives 1; 23 is 1.53 and gives 2.
int TwipsToPixels(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }
int PixelsToTwips(int pixels) { return pixels * 15; }

}  // namespace vb
