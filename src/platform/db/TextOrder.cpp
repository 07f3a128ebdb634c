// The stroke order of texts: ICU's collator for Traditional Chinese, ties by NOCASE.
#include "platform/db/TextOrder.h"

#include <unicode/ucol.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace db {

namespace {

// One collator for the program: zh_TW's stroke collation at the second level (letter case and
// width left to NOCASE), digits and Latin letters ahead of Han as Windows puts them.  Comparing
// and making keys do not change it, so every caller shares it.
const UCollator* strokeCollator()
{
    static const std::unique_ptr<UCollator, void (*)(UCollator*)> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("zh_TW@collation=stroke", &status);
        if (U_FAILURE(status))
            qFatal("The Traditional-Chinese stroke collation of ICU cannot be opened: %s", u_errorName(status));
        ucol_setStrength(c, UCOL_SECONDARY);
        static const int32_t kLatinFirst[] = {USCRIPT_LATIN, USCRIPT_HAN, USCRIPT_BOPOMOFO};
        status = U_ZERO_ERROR;
        ucol_setReorderCodes(c, kLatinFirst, 3, &status);
        if (U_FAILURE(status))
            qFatal("The order of scripts cannot be set on ICU's collator: %s", u_errorName(status));
        return std::unique_ptr<UCollator, void (*)(UCollator*)>(c, ucol_close);
    }();
    return collator.get();
}

inline unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

}  // namespace

int CompareNocase(const char* a, int an, const char* b, int bn)
{
    int n = std::min(an, bn);
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    int r = 0;
    while (n-- > 0 && *x != 0 && foldAscii(*x) == foldAscii(*y)) {
        ++x;
        ++y;
    }
    if (n >= 0)
        r = int(foldAscii(*x)) - int(foldAscii(*y));
    return r != 0 ? r : an - bn;
}

int CompareStroke(const char* a, int an, const char* b, int bn)
{
    if (an == bn && std::memcmp(a, b, size_t(an)) == 0)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(strokeCollator(), a, an, b, bn, &status);
    if (U_SUCCESS(status) && r != UCOL_EQUAL)
        return r == UCOL_LESS ? -1 : 1;
    return CompareNocase(a, an, b, bn);
}

quint64 StrokePrefix(const char* p, int n)
{
    // The text as UTF-16 (an ill-formed byte read as U+FFFD, as the comparison reads it), then
    // its key; keys hold no zero byte but their last, so a shorter key packs as a smaller number.
    UChar near[128];
    std::vector<UChar> far;
    UChar* text = near;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(near, 128, &length, p, n, 0xFFFD, nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        far.resize(size_t(length) + 1);
        status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(far.data(), int32_t(far.size()), &length, p, n, 0xFFFD, nullptr, &status);
        text = far.data();
    }
    if (U_FAILURE(status))
        return 0;
    uint8_t key[256];
    std::vector<uint8_t> bigger;
    uint8_t* k = key;
    const int32_t needed = ucol_getSortKey(strokeCollator(), text, length, key, int32_t(sizeof key));
    if (needed > int32_t(sizeof key)) {
        bigger.resize(size_t(needed));
        ucol_getSortKey(strokeCollator(), text, length, bigger.data(), needed);
        k = bigger.data();
    }
    quint64 prefix = 0;
    for (int j = 0; j < 8 && j < needed; ++j)
        prefix |= quint64(k[j]) << (8 * (7 - j));
    return prefix;
}

}  // namespace db
