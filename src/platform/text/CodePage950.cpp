// Code page 950 (VbText.h).
#include "platform/text/VbText.h"

#include <QStringDecoder>
#include <QtGlobal>
#include <array>
#include <memory>
#include <unicode/ucnv.h>

namespace vb {

namespace {

// The two tables, made once from ICU's copy of Windows' own: for each pair of bytes its
// character, and for each character of the Basic Multilingual Plane its bytes.
struct Cp950Tables {
    static constexpr int kLeadFirst = 0x81;
    static constexpr int kLeadLast = 0xFE;
    // [lead - 0x81][trail]: the character, 0 for none.
    std::array<std::array<char16_t, 0x100>, kLeadLast - kLeadFirst + 1> decode{};
    // The bytes of each character (high byte 0 for a one-byte character), 0 for none; NUL is
    // kNul, a byte of its own.
    std::array<quint16, 0x10000> encode{};
    static constexpr quint16 kNul = 0x100;

    Cp950Tables()
    {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<UConverter, void (*)(UConverter*)> cnv(ucnv_open("windows-950-2000", &status), ucnv_close);
        if (U_FAILURE(status))
            qFatal("ICU has no windows-950-2000 converter: %s", u_errorName(status));
        ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(cnv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFallback(cnv.get(), false);  // Windows writes no best-fit character unasked
        for (int lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail > 0x7E && trail < 0xA1)
                    continue;
                const char in[2] = {char(lead), char(trail)};
                UChar out[4];
                status = U_ZERO_ERROR;
                const int32_t n = ucnv_toUChars(cnv.get(), out, 4, in, 2, &status);
                if (U_SUCCESS(status) && n == 1)
                    decode[size_t(lead - kLeadFirst)][size_t(trail)] = out[0];
            }
        }
        for (unsigned u = 0x80; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            const UChar in = UChar(u);
            char out[4];
            status = U_ZERO_ERROR;
            const int32_t n = ucnv_fromUChars(cnv.get(), out, 4, &in, 1, &status);
            if (U_FAILURE(status) || n != 2)
                continue;  // a single byte above 7F is no character of the table as published
            const quint16 code = quint16(quint8(out[0]) << 8 | quint8(out[1]));
            // Only a pair that reads back as the character: the one a character is written as.
            if (quint8(out[0]) >= kLeadFirst && decode[size_t(quint8(out[0]) - kLeadFirst)][quint8(out[1])] == u)
                encode[u] = code;
        }
        for (unsigned u = 1; u < 0x80; ++u)
            encode[u] = quint16(u);
        encode[0] = kNul;
    }
};

const Cp950Tables& tables()
{
    static const Cp950Tables t;
    return t;
}

// Calls f(code, width) for each character of s: code its CP950 bytes (kNul for NUL), 0 for
// "cannot hold"; width its UTF-16 units.
template <typename F>
void forEachCp950(const QString& s, F f)
{
    const Cp950Tables* t = nullptr;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            f(c == 0 ? Cp950Tables::kNul : quint16(c), 1);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            f(0, 2);
            ++i;
            continue;
        }
        if (!t)
            t = &tables();
        f(t->encode[c], 1);
    }
}

// Bytes of one character: 2 for a double-byte character, 1 for one the code page cannot hold
// ("?"), except that a character needing two UTF-16 units counts 2, as a text column counts it.
int CharBytes(quint16 code, int width)
{
    return code > 0xFF && code != Cp950Tables::kNul ? 2 : width;
}

std::optional<QString> DecodeCp950(const QByteArray& bytes, bool exact, qsizetype* badAt)
{
    QString out;
    out.reserve(bytes.size());
    const Cp950Tables* t = nullptr;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const quint8 b = quint8(bytes[i]);
        if (b < 0x80) {
            out.append(QChar(b));
            ++i;
            continue;
        }
        if (!t)
            t = &tables();
        const bool lead = b >= Cp950Tables::kLeadFirst && b <= Cp950Tables::kLeadLast;
        const bool pair = lead && i + 1 < n && IsCp950TrailByte(quint8(bytes[i + 1]));
        if (pair) {
            if (const char16_t c = t->decode[size_t(b - Cp950Tables::kLeadFirst)][quint8(bytes[i + 1])]) {
                out.append(QChar(c));
                i += 2;
                continue;
            }
        }
        if (exact) {
            if (badAt)
                *badAt = i;
            return std::nullopt;
        }
        out.append(QChar(QChar::ReplacementCharacter));
        i += pair ? 2 : 1;
    }
    return out;
}

}  // namespace

int ByteLen(const QString& s)
{
    int n = 0;
    forEachCp950(s, [&](quint16 code, int width) { n += CharBytes(code, width); });
    return n;
}

QString LeftBytes(const QString& s, int maxBytes)
{
    int bytes = 0;
    qsizetype units = 0;
    bool full = false;
    forEachCp950(s, [&](quint16 code, int width) {
        if (full)
            return;
        const int b = CharBytes(code, width);
        if (bytes + b > maxBytes) {
            full = true;
            return;
        }
        bytes += b;
        units += width;
    });
    return s.left(units);
}

QByteArray ToCp950(const QString& s)
{
    QByteArray out;
    out.reserve(s.size() * 2);
    forEachCp950(s, [&](quint16 code, int) {
        if (code == Cp950Tables::kNul)
            out.append('\0');
        else if (code == 0)
            out.append('?');
        else if (code > 0xFF) {
            out.append(char(code >> 8));
            out.append(char(code & 0xFF));
        } else
            out.append(char(code));
    });
    return out;
}

QString FromCp950(const QByteArray& bytes) { return *DecodeCp950(bytes, false, nullptr); }

std::optional<QString> FromCp950Exact(const QByteArray& bytes, qsizetype* badAt) { return DecodeCp950(bytes, true, badAt); }

bool IsCp950TrailByte(quint8 b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE); }

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec(bytes);
    Q_UNUSED(s);
    return !dec.hasError();
}

}  // namespace vb
