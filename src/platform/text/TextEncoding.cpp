// The encoding of a text file (TextEncoding.h).
#include "platform/text/TextEncoding.h"

#include "platform/text/VbText.h"

#include <QStringDecoder>

namespace vb {

namespace {

// A character of the UTF-8 reading that no Chinese name list holds: C1 controls, Latin-1's
// letters and symbols, the Latin letters after them (what two Big5 bytes read as UTF-8 give).
bool outOfPlaceInUtf8(char16_t c) { return c >= 0x80 && c <= 0x24F; }

// Every double-byte character of the Big5 reading a name list holds: punctuation and symbols
// (A140-A3BF) and the Han characters of Big5 (A440-C67E, C940-F9D5).
bool plainBig5(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const quint8 b = quint8(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= n)
            return false;
        const int code = b << 8 | quint8(bytes[i + 1]);
        const bool plain = (code >= 0xA140 && code <= 0xA3BF) || (code >= 0xA440 && code <= 0xC67E)
                           || (code >= 0xC940 && code <= 0xF9D5);
        if (!plain || !IsCp950TrailByte(quint8(bytes[i + 1])))
            return false;
        i += 2;
    }
    return true;
}

}  // namespace

bool HasUtf8ByteOrderMark(const QByteArray& bytes) { return bytes.startsWith(kUtf8ByteOrderMark); }

TextEncoding GuessTextEncoding(const QByteArray& bytes)
{
    if (HasUtf8ByteOrderMark(bytes))
        return TextEncoding::Utf8;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString utf8 = dec(bytes);
    if (dec.hasError())
        return TextEncoding::Big5;
    bool outOfPlace = false;
    for (const QChar c : utf8)
        if (outOfPlaceInUtf8(c.unicode())) {
            outOfPlace = true;
            break;
        }
    if (outOfPlace && plainBig5(bytes) && FromCp950Exact(bytes))
        return TextEncoding::Big5;
    return TextEncoding::Utf8;
}

QString DecodeText(const QByteArray& bytes, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? QString::fromUtf8(bytes) : FromCp950(bytes);
}

std::optional<QString> DecodeTextExact(const QByteArray& bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Big5)
        return FromCp950Exact(bytes);
    if (!IsValidUtf8(bytes))
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

}  // namespace vb
